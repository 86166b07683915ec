#pragma once
// The base of every tween: a delay, then cycles of `duration` seconds repeated by a loop mode,
// an ease, six callback lists and the replacing of earlier tweens on the same properties. The
// typed subclasses own the values through four hooks; the manager steps the live ones.
#include "CoreMinimal.h"
#include "CoreGlobals.h"
#include "Curves/CurveFloat.h"
#include "Misc/AssertionMacros.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweenEase.h"
#include "VessaTweenTickState.h"
#include "VessaTweenTypes.h"

class UVessaTweenManager;

class VESSATWEEN_API UVessaTweener : public UObject
{
	UCLASS_BODY(UVessaTweener, UObject, VessaTween, CLASS_Abstract)

private:
	// First of all members: the timing members below are references into this slot's records.
	int32 tickSlot = FVessaTweenTickPool::Get().Allocate();
	FVessaTweenTickKey& tickKey = FVessaTweenTickPool::Get().Key(tickSlot);

protected:
	FVessaTweenTickState& tickState = FVessaTweenTickPool::Get().State(tickSlot);

public:
	UVessaTweener();
	~UVessaTweener() override;

	// Timing and state. Public so that the manager, sequences and the typed tweeners of other
	// modules can drive them; callers outside the package use the setters below. They live in
	// the tick records the manager walks every frame; the four a record's flags tell of are
	// written through it.
	TVessaTweenStateField<float, &FVessaTweenTickState::GetDuration, &FVessaTweenTickState::SetDuration> duration{tickState};
	TVessaTweenStateField<float, &FVessaTweenTickState::GetDelay, &FVessaTweenTickState::SetDelay> delay{tickState};
	float& elapsedTime = tickState.elapsedTime;
	TVessaTweenStateField<EVessaTweenLoop, &FVessaTweenTickState::GetLoopType, &FVessaTweenTickState::SetLoopType> loopType{tickState};
	TVessaTweenStateField<int32, &FVessaTweenTickState::GetLoopCount, &FVessaTweenTickState::SetLoopCount> loopCount{tickState};
	int32& loopCycleCount = tickState.loopCycleCount;
	int32& loopCycleBase = tickState.loopCycleBase;
	EVessaTweenTickType& tickType = tickKey.tickType;
	bool& reversed = tickState.reversed;
	bool& started = tickState.started;
	bool& killed = tickKey.killed;
	bool& paused = tickState.paused;
	bool& affectByGamePause = tickState.affectByGamePause;
	bool& affectByTimeDilation = tickState.affectByTimeDilation;
	bool& autoKill = tickState.autoKill;
	bool replacesEarlierTweens = true;
	uint64 replaceKey = 0;
	TWeakObjectPtr<UObject> replaceTarget;
	// The sequence that last took this tweener as a child; a second sequence refuses it while
	// that one still holds it, so the child is not advanced twice a frame.
	TWeakObjectPtr<UObject> owningSequence;
	uint64 creationSerial = 0;
	bool isFrom = false;
	bool speedBased = false;
	float& timeScale = tickState.timeScale;
	int32& generation = tickState.generation;
	bool& removedFromManager = tickKey.removedFromManager;
	EVessaTweenEase easeType = EVessaTweenEase::OutCubic;
	FVessaEaseFunction easeFunction;
	UPROPERTY(curveFloat)
	TObjectPtr<UCurveFloat> curveFloat;
	UPROPERTY(runtimeExternalCurve)
	TObjectPtr<UCurveFloat> runtimeExternalCurve;

	FVessaTweenSimpleCallbackList onCompleteDelegate;
	// A tick's record tells whether these two have callbacks, for the cycle ends it does alone.
	TVessaTweenMarkedCallbackList<> onCycleStartDelegate{tickState.bCycleCallbacks};
	TVessaTweenMarkedCallbackList<> onCycleCompleteDelegate{tickState.bCycleCallbacks};
	FVessaTweenFloatCallbackList& onUpdateDelegate = tickState.onUpdate;
	FVessaTweenSimpleCallbackList onStartDelegate;
	FVessaTweenSimpleCallbackList onKillDelegate;

	// The process-wide stamp SetReplaceTarget takes: which of two tweens came first.
	static uint64 ReplaceSerialCounter;

	// Virtual operations ------------------------------------------------------------------------
	UFUNCTION(SetDelay, FUNC_BlueprintCallable, "newDelay")
	virtual UVessaTweener* SetDelay(float newDelay);
	UFUNCTION(SetLoop, FUNC_BlueprintCallable, "newLoopType", "newLoopCount")
	virtual UVessaTweener* SetLoop(EVessaTweenLoop newLoopType, int32 newLoopCount);
	// One frame; false tells the manager to drop the tweener.
	virtual bool Advance(float dilatedDeltaTime, float realDeltaTime);
	UFUNCTION(Kill, FUNC_BlueprintCallable, "callComplete")
	virtual void Kill(bool callComplete);
	UFUNCTION(ForceComplete, FUNC_BlueprintCallable)
	virtual void ForceComplete();
	UFUNCTION(Restart, FUNC_BlueprintCallable)
	virtual void Restart();
	UFUNCTION(Goto, FUNC_BlueprintCallable, "timePoint")
	virtual void Goto(float timePoint);
	UFUNCTION(GetProgress, FUNC_BlueprintCallable)
	virtual float GetProgress() const;
	virtual void SwapStartAndEnd() {}
	virtual float GetChangeMagnitude() const { return 0.0f; }
	virtual void OnStartGetValue() PURE_VIRTUAL(UVessaTweener::OnStartGetValue, );
	virtual void TweenAndApplyValue(float localTime) PURE_VIRTUAL(UVessaTweener::TweenAndApplyValue, (void)localTime;);
	virtual void SetValueForIncremental() PURE_VIRTUAL(UVessaTweener::SetValueForIncremental, );
	virtual void SetOriginValueForRestart() PURE_VIRTUAL(UVessaTweener::SetOriginValueForRestart, );
	virtual void OnYoyoLoopEnd() {}
	virtual void OnRestartLoopEnd() {}

	// The seek every time change goes through; true while the tween still runs.
	bool SeekTo(float newElapsedTime);
	// The rest of a seek's cycle end once the cycle's last value is applied: the callbacks and the
	// loop's turn. Generation is the one before the value was applied.
	bool FinishCycle(int32 Generation, bool bLast);
	// The start: replacing, start value, from and speed, the start callbacks. False when a
	// callback changed the tween under it.
	bool BeginTween();
	bool IsStillRunning() const;
	void SanitizeTimings();
	// Marked as garbage or unreachable (the validity test covers both).
	bool IsInvalidTweener() const { return !::IsValid(this); }
	bool IsBeforeStart() const { return !(elapsedTime > 0.0f) && !started; }
	// The world of the context object the tweener was made for.
	UWorld* GetWorld() const override;

	// Setters ---------------------------------------------------------------------------------
	UFUNCTION(SetEase, FUNC_BlueprintCallable, "easetype")
	UVessaTweener* SetEase(EVessaTweenEase easetype);
	UFUNCTION(SetCurveFloat, FUNC_BlueprintCallable, "newCurveFloat")
	UVessaTweener* SetCurveFloat(UCurveFloat* newCurveFloat);
	UFUNCTION(SetRuntimeFloatCurve, FUNC_BlueprintCallable, "Value")
	UVessaTweener* SetRuntimeFloatCurve(const FRuntimeFloatCurve& Value);
	// Not reflected: no script passes a property key.
	UVessaTweener* SetReplaceTarget(UObject* target, uint64 key);
	UFUNCTION(SetAffectByGamePause, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetAffectByGamePause(bool value);
	UFUNCTION(SetAffectByTimeDilation, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetAffectByTimeDilation(bool value);
	UFUNCTION(SetAutoKill, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetAutoKill(bool value);
	UFUNCTION(SetAutoPlay, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetAutoPlay(bool value);
	UFUNCTION(SetFrom, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetFrom(bool value);
	UFUNCTION(SetSpeedBased, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetSpeedBased(bool value);
	UFUNCTION(SetTickType, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetTickType(EVessaTweenTickType value);
	UFUNCTION(SetTimeScale, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetTimeScale(float value);
	UFUNCTION(SetReplacesEarlierTweens, FUNC_BlueprintCallable, "value")
	UVessaTweener* SetReplacesEarlierTweens(bool value);
	UFUNCTION(Pause, FUNC_BlueprintCallable)
	void Pause() { paused = true; }
	UFUNCTION(Play, FUNC_BlueprintCallable)
	void Play() { paused = false; }
	UFUNCTION(Resume, FUNC_BlueprintCallable)
	void Resume() { Play(); }

	// Getters ---------------------------------------------------------------------------------
	UFUNCTION(GetAffectByGamePause, FUNC_BlueprintCallable)
	bool GetAffectByGamePause() const { return affectByGamePause; }
	UFUNCTION(GetAffectByTimeDilation, FUNC_BlueprintCallable)
	bool GetAffectByTimeDilation() const { return affectByTimeDilation; }
	UFUNCTION(GetAutoKill, FUNC_BlueprintCallable)
	bool GetAutoKill() const { return autoKill; }
	UFUNCTION(GetDuration, FUNC_BlueprintCallable)
	float GetDuration() const { return duration; }
	UFUNCTION(GetElapsedTime, FUNC_BlueprintCallable)
	float GetElapsedTime() const { return elapsedTime; }
	UFUNCTION(GetLoopCycleCount, FUNC_BlueprintCallable)
	int32 GetLoopCycleCount() const { return loopCycleCount; }
	UFUNCTION(GetReplacesEarlierTweens, FUNC_BlueprintCallable)
	bool GetReplacesEarlierTweens() const { return replacesEarlierTweens && replaceKey != 0; }
	UFUNCTION(GetTickType, FUNC_BlueprintCallable)
	EVessaTweenTickType GetTickType() const { return tickType; }
	UFUNCTION(GetTimeScale, FUNC_BlueprintCallable)
	float GetTimeScale() const { return timeScale; }

	// Script callbacks: added whether or not bound; called only while bound.
	UFUNCTION(OnComplete, FUNC_BlueprintCallable, "newComplete")
	UVessaTweener* OnComplete(const FVessaTweenSimpleDynamicDelegate& newComplete);
	UFUNCTION(OnCycleComplete, FUNC_BlueprintCallable, "newCycleComplete")
	UVessaTweener* OnCycleComplete(const FVessaTweenSimpleDynamicDelegate& newCycleComplete);
	UFUNCTION(OnCycleStart, FUNC_BlueprintCallable, "newCycleStart")
	UVessaTweener* OnCycleStart(const FVessaTweenSimpleDynamicDelegate& newCycleStart);
	UFUNCTION(OnKill, FUNC_BlueprintCallable, "newKill")
	UVessaTweener* OnKill(const FVessaTweenSimpleDynamicDelegate& newKill);
	UFUNCTION(OnStart, FUNC_BlueprintCallable, "newStart")
	UVessaTweener* OnStart(const FVessaTweenSimpleDynamicDelegate& newStart);
	UFUNCTION(OnUpdate, FUNC_BlueprintCallable, "newUpdate")
	UVessaTweener* OnUpdate(const FVessaTweenFloatDynamicDelegate& newUpdate);

protected:
	// The ease for the tweeners that interpolate an eased progress themselves.
	float EaseProgress(float localTime) const;
	// The finished-on-an-earlier-frame test of Advance.
	bool HasFinishedCycles() const { return tickState.HasFinishedCycles(); }
	bool IsWorldPausedForMe() const;
	// Keeps the tick record's built-in ease beside the callable.
	void SetEaseFunction(FVessaEaseFunction Function, FVessaTweenCurveFunction Curve);

	friend class UVessaTweenManager;
};
