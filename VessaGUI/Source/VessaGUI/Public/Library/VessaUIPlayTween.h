#pragma once
// A designer-made value animation: runs from From to To over Duration with an ease and a loop
// and reports each value through its typed OnUpdateValue event, not knowing what it animates.
// The timing is a float tweener running from 0 to 1; without a tween manager the whole tween
// happens inside Start. Every event is raised to the event delegate first, then to native
// listeners, then to script listeners.
#include "CoreMinimal.h"
#include "Curves/CurveFloat.h"
#include "Event/VessaUIEventDelegate.h"
#include "UObject/ScriptDelegates.h"
#include "VessaTweenTypes.h"
#include "VessaTweener.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVessaUIPlayTweenDynamicEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUIPlayTweenProgressDynamicEvent, float, Progress);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUIPlayTweenCycleDynamicEvent, int32, CycleCount);

class UVessaUIPlayTween : public UObject
{
	UCLASS_BODY(UVessaUIPlayTween, UObject, VessaGUI, CLASS_Abstract | CLASS_DefaultToInstanced | CLASS_EditInlineNew)

public:
	// Starts over, killing a tween still running.
	UFUNCTION(Start, FUNC_BlueprintCallable)
	void Start();
	// Kills the running tween without its completion events.
	UFUNCTION(Stop, FUNC_BlueprintCallable)
	void Stop();
	UFUNCTION(GetTweener, FUNC_BlueprintCallable)
	UVessaTweener* GetTweener() const { return Tweener; }

	// Changes take effect at the next Start.
	UFUNCTION(GetLoopType, FUNC_BlueprintCallable)
	EVessaTweenLoop GetLoopType() const { return LoopType; }
	UFUNCTION(SetLoopType, FUNC_BlueprintCallable, "Value")
	void SetLoopType(EVessaTweenLoop Value) { LoopType = Value; }
	UFUNCTION(GetLoopCount, FUNC_BlueprintCallable)
	int32 GetLoopCount() const { return LoopCount; }
	UFUNCTION(SetLoopCount, FUNC_BlueprintCallable, "Value")
	void SetLoopCount(int32 Value) { LoopCount = Value; }
	UFUNCTION(GetEaseType, FUNC_BlueprintCallable)
	EVessaTweenEase GetEaseType() const { return EaseType; }
	UFUNCTION(SetEaseType, FUNC_BlueprintCallable, "Value")
	void SetEaseType(EVessaTweenEase Value) { EaseType = Value; }
	UFUNCTION(GetEaseCurve, FUNC_BlueprintCallable)
	UCurveFloat* GetEaseCurve() const { return EaseCurve; }
	UFUNCTION(SetEaseCurve, FUNC_BlueprintCallable, "Value")
	void SetEaseCurve(UCurveFloat* Value) { EaseCurve = Value; }
	UFUNCTION(GetDuration, FUNC_BlueprintCallable)
	float GetDuration() const { return Duration; }
	UFUNCTION(SetDuration, FUNC_BlueprintCallable, "Value")
	void SetDuration(float Value) { Duration = Value; }
	UFUNCTION(GetStartDelay, FUNC_BlueprintCallable)
	float GetStartDelay() const { return StartDelay; }
	UFUNCTION(SetStartDelay, FUNC_BlueprintCallable, "Value")
	void SetStartDelay(float Value) { StartDelay = Value; }
	UFUNCTION(GetAffectByGamePause, FUNC_BlueprintCallable)
	bool GetAffectByGamePause() const { return bAffectByGamePause; }
	UFUNCTION(SetAffectByGamePause, FUNC_BlueprintCallable, "Value")
	void SetAffectByGamePause(bool Value) { bAffectByGamePause = Value; }
	UFUNCTION(GetAffectByTimeDilation, FUNC_BlueprintCallable)
	bool GetAffectByTimeDilation() const { return bAffectByTimeDilation; }
	UFUNCTION(SetAffectByTimeDilation, FUNC_BlueprintCallable, "Value")
	void SetAffectByTimeDilation(bool Value) { bAffectByTimeDilation = Value; }

	// Own virtual operation: the value at a progress, fired through OnUpdateValue. The progress
	// may leave 0..1 (overshooting eases, incremental loops); the values then extrapolate.
	virtual void ApplyProgress(float Progress) PURE_VIRTUAL(UVessaGUIPlayTween::OnUpdate, (void)Progress;);

	UPROPERTY(LoopType, CPF_Edit)
	EVessaTweenLoop LoopType = EVessaTweenLoop::Once;
	// Negative: endless.
	UPROPERTY(LoopCount, CPF_Edit)
	int32 LoopCount = 1;
	UPROPERTY(EaseType, CPF_Edit)
	EVessaTweenEase EaseType = EVessaTweenEase::Linear;
	UPROPERTY(EaseCurve, CPF_Edit)
	TObjectPtr<UCurveFloat> EaseCurve;
	UPROPERTY(Duration, CPF_Edit)
	float Duration = 0.5f;
	UPROPERTY(StartDelay, CPF_Edit)
	float StartDelay = 0.0f;
	UPROPERTY(OnStart, CPF_Edit)
	FVessaUIEventDelegate OnStart = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Empty);
	UPROPERTY(OnUpdateProgress, CPF_Edit)
	FVessaUIEventDelegate OnUpdateProgress = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Float);
	UPROPERTY(OnComplete, CPF_Edit)
	FVessaUIEventDelegate OnComplete = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Empty);
	// Fired after each cycle with the number of cycles done.
	UPROPERTY(OnCycleComplete, CPF_Edit)
	FVessaUIEventDelegate OnCycleComplete = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Int32);
	UPROPERTY(bAffectByGamePause, CPF_Edit)
	bool bAffectByGamePause = false;
	UPROPERTY(bAffectByTimeDilation, CPF_Edit)
	bool bAffectByTimeDilation = false;

	TMulticastDelegate<void()> OnStartNative;
	UPROPERTY(OnStartBP, CPF_BlueprintAssignable)
	FVessaUIPlayTweenDynamicEvent OnStartBP;
	TMulticastDelegate<void(float)> OnUpdateProgressNative;
	UPROPERTY(OnUpdateProgressBP, CPF_BlueprintAssignable)
	FVessaUIPlayTweenProgressDynamicEvent OnUpdateProgressBP;
	TMulticastDelegate<void()> OnCompleteNative;
	UPROPERTY(OnCompleteBP, CPF_BlueprintAssignable)
	FVessaUIPlayTweenDynamicEvent OnCompleteBP;
	TMulticastDelegate<void(int32)> OnCycleCompleteNative;
	UPROPERTY(OnCycleCompleteBP, CPF_BlueprintAssignable)
	FVessaUIPlayTweenCycleDynamicEvent OnCycleCompleteBP;

protected:
	UPROPERTY(Tweener, CPF_Transient)
	TObjectPtr<UVessaTweener> Tweener;

private:
	// Without a tweener: every cycle at once, guarded against endless nesting.
	void CompleteInstantly();
	void RaiseStart();
	void RaiseUpdate(float Progress);
	void RaiseCycleComplete(int32 Cycles);
	void RaiseComplete();
};
