#pragma once
// Plays play tweens one after another: each starts when the one before completes, or, when
// asked, when it completes its first cycle (so an endless tween can lead into the next).
// Missing entries are skipped.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Delegates/IDelegateInstance.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTweenSequenceComponent : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaUIPlayTweenSequenceComponent, UVessaUIBehaviour, VessaGUI)

public:
	// Nothing while playing or without a live tween.
	UFUNCTION(Play, FUNC_BlueprintCallable)
	void Play();
	// Kills the current tween without its completion events; nothing unless playing.
	UFUNCTION(Stop, FUNC_BlueprintCallable)
	void Stop();

	bool IsPlaying() const { return bPlaying; }
	int32 GetCurrentIndex() const { return CurrentIndex; }

	UPROPERTY(bPlayOnStart, CPF_Edit)
	bool bPlayOnStart = true;
	UPROPERTY(bPlayNextWhenCycleComplete, CPF_Edit)
	bool bPlayNextWhenCycleComplete = false;
	UPROPERTY(PlayTweenArray, CPF_Edit | CPF_Instanced)
	TArray<TObjectPtr<UVessaUIPlayTween>> PlayTweenArray;
	UPROPERTY(OnComplete, CPF_Edit)
	FVessaUIEventDelegate OnComplete = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Empty);

	TMulticastDelegate<void()> OnCompleteNative;
	UPROPERTY(OnCompleteBP, CPF_BlueprintAssignable)
	FVessaUIPlayTweenDynamicEvent OnCompleteBP;

protected:
	void Awake() override;
	void OnDestroy() override;

private:
	UVessaUIPlayTween* LiveTweenAt(int32 Index) const;
	void Subscribe(UVessaUIPlayTween* Tween);
	// Off the event that the flag names now.
	void Unsubscribe(UVessaUIPlayTween* Tween);
	void PlayNext();

	bool bPlaying = false;
	int32 CurrentIndex = 0;
	FDelegateHandle TweenHandle;
};
