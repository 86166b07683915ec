/*
 * Plays an array of tweens one after another while listening only to the current one. Its native
 * cycle or completion event calls PlayNext, which unsubscribes, skips dead entries and starts the
 * next live tween, or raises completion after the last. TweenHandle belongs to the tween at
 * CurrentIndex, so the two must change together.
 */
#include "Library/VessaUIPlayTweenSequenceComponent.h"

UVessaUIPlayTween* UVessaUIPlayTweenSequenceComponent::LiveTweenAt(int32 Index) const
{
	if (!PlayTweenArray.IsValidIndex(Index))
	{
		return nullptr;
	}
	UVessaUIPlayTween* Tween = PlayTweenArray[Index];
	return IsValid(Tween) ? Tween : nullptr;
}

void UVessaUIPlayTweenSequenceComponent::Subscribe(UVessaUIPlayTween* Tween)
{
	if (bPlayNextWhenCycleComplete)
	{
		TweenHandle = Tween->OnCycleCompleteNative.AddWeakLambda(this, [this](int32) { PlayNext(); });
	}
	else
	{
		TweenHandle = Tween->OnCompleteNative.AddWeakLambda(this, [this]() { PlayNext(); });
	}
}

void UVessaUIPlayTweenSequenceComponent::Unsubscribe(UVessaUIPlayTween* Tween)
{
	// The flag must be the same as at Subscribe, since it selects the delegate that holds the
	// handle.
	if (bPlayNextWhenCycleComplete)
	{
		Tween->OnCycleCompleteNative.Remove(TweenHandle);
	}
	else
	{
		Tween->OnCompleteNative.Remove(TweenHandle);
	}
	TweenHandle.Reset();
}

void UVessaUIPlayTweenSequenceComponent::Play()
{
	if (bPlaying)
	{
		return;
	}
	for (int32 Index = 0; Index < PlayTweenArray.Num(); ++Index)
	{
		if (UVessaUIPlayTween* Tween = LiveTweenAt(Index))
		{
			bPlaying = true;
			CurrentIndex = Index;
			// State and subscription come before Start, which may complete inside the call and
			// re-enter PlayNext.
			Subscribe(Tween);
			Tween->Start();
			return;
		}
	}
}

void UVessaUIPlayTweenSequenceComponent::PlayNext()
{
	if (UVessaUIPlayTween* Current = LiveTweenAt(CurrentIndex))
	{
		// Its tweener keeps running: an endless tween goes on looping.
		Unsubscribe(Current);
	}
	int32 Next = CurrentIndex + 1;
	while (Next < PlayTweenArray.Num() && !LiveTweenAt(Next))
	{
		++Next;
	}
	Next = FMath::Min(Next, PlayTweenArray.Num());
	CurrentIndex = Next;
	if (UVessaUIPlayTween* Tween = LiveTweenAt(Next))
	{
		Subscribe(Tween);
		Tween->Start();
		return;
	}
	// Cleared before the listeners run, so that one of them can call Play again.
	bPlaying = false;
	OnComplete.FireEvent();
	OnCompleteNative.Broadcast();
	OnCompleteBP.Broadcast();
}

void UVessaUIPlayTweenSequenceComponent::Stop()
{
	if (!bPlaying)
	{
		return;
	}
	bPlaying = false;
	if (UVessaUIPlayTween* Current = LiveTweenAt(CurrentIndex))
	{
		Unsubscribe(Current);
		Current->Stop();
	}
}

void UVessaUIPlayTweenSequenceComponent::Awake()
{
	Super::Awake();
	if (bPlayOnStart)
	{
		Play();
	}
}

void UVessaUIPlayTweenSequenceComponent::OnDestroy()
{
	Stop();
	Super::OnDestroy();
}
