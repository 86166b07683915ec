/*
 * Drives a progress value from 0 to 1 through a tweener and hands it to ApplyProgress, while the
 * tweener's start, update, cycle and completion callbacks are passed on to three kinds of
 * listeners. Start replaces a running tweener with a new one. If none can be made,
 * CompleteInstantly raises the same events at once, inside the Start call, so listeners must be
 * subscribed before Start.
 */
#include "Library/VessaUIPlayTween.h"

#include "VessaTweenBPLibrary.h"
#include "VessaTweenEase.h"

#include <cmath>

namespace
{
// Instant starts may start further tweens (a sequence of them); past this depth a start does
// nothing, so a long or circular chain cannot exhaust the stack. One counter for the process,
// as tweens run on the game thread only.
constexpr int32 PlayTweenMaxInstantNesting = 32;
int32 GPlayTweenInstantNesting = 0;
}

void UVessaUIPlayTween::RaiseStart()
{
	OnStart.FireEvent();
	OnStartNative.Broadcast();
	OnStartBP.Broadcast();
}

void UVessaUIPlayTween::RaiseUpdate(float Progress)
{
	OnUpdateProgress.FireEvent(Progress);
	OnUpdateProgressNative.Broadcast(Progress);
	OnUpdateProgressBP.Broadcast(Progress);
}

void UVessaUIPlayTween::RaiseCycleComplete(int32 Cycles)
{
	OnCycleComplete.FireEvent(Cycles);
	OnCycleCompleteNative.Broadcast(Cycles);
	OnCycleCompleteBP.Broadcast(Cycles);
}

void UVessaUIPlayTween::RaiseComplete()
{
	OnComplete.FireEvent();
	OnCompleteNative.Broadcast();
	OnCompleteBP.Broadcast();
}

void UVessaUIPlayTween::Stop()
{
	if (Tweener)
	{
		UVessaTweenBPLibrary::KillIfIsTweening(this, Tweener, false);
	}
}

void UVessaUIPlayTween::Start()
{
	// Without this, a restart would leave two tweeners feeding ApplyProgress.
	Stop();
	// The setter may outlive this object; through the weak pointer it then does nothing.
	TWeakObjectPtr<UVessaUIPlayTween> WeakThis(this);
	UVessaTweenerFloat* Made = UVessaTweenBPLibrary::FloatTo(this, FVessaTweenFloatGetterFunction::CreateLambda([]() { return 0.0f; }),
		FVessaTweenFloatSetterFunction::CreateLambda([WeakThis](float Value) {
			if (UVessaUIPlayTween* Self = WeakThis.Get())
			{
				Self->ApplyProgress(Value);
			}
		}),
		1.0f, Duration);
	// Stored before the null check, so a failed creation also clears the old tweener.
	Tweener = Made;
	if (!Made)
	{
		CompleteInstantly();
		return;
	}
	Made->SetDelay(StartDelay);
	Made->SetLoop(LoopType, LoopCount);
	Made->SetEase(EaseType);
	if (EaseType == EVessaTweenEase::CurveFloat)
	{
		Made->SetCurveFloat(EaseCurve);
	}
	Made->onStartDelegate.AddWeakLambda(this, [this]() { RaiseStart(); });
	Made->onUpdateDelegate.AddWeakLambda(this, [this](float Value) { RaiseUpdate(Value); });
	TWeakObjectPtr<UVessaTweener> WeakTweener(Made);
	Made->onCycleCompleteDelegate.AddWeakLambda(this, [this, WeakTweener]() {
		const UVessaTweener* Running = WeakTweener.Get();
		RaiseCycleComplete(Running ? Running->GetLoopCycleCount() : 0);
	});
	Made->onCompleteDelegate.AddWeakLambda(this, [this]() { RaiseComplete(); });
	Made->SetAffectByGamePause(bAffectByGamePause);
	Made->SetAffectByTimeDilation(bAffectByTimeDilation);
}

void UVessaUIPlayTween::CompleteInstantly()
{
	if (GPlayTweenInstantNesting >= PlayTweenMaxInstantNesting)
	{
		return;
	}
	// Lowers the counter on every way out; listeners that start further tweens run while it is
	// raised.
	struct FNestingScope
	{
		FNestingScope() { ++GPlayTweenInstantNesting; }
		~FNestingScope() { --GPlayTweenInstantNesting; }
	} Scope;

	bool bEndless = false;
	int32 Cycles = 1;
	// Once ignores LoopCount. A negative count gives a single pass without the completion event,
	// and 0 is treated as 1.
	if (LoopType != EVessaTweenLoop::Once)
	{
		if (LoopCount < 0)
		{
			bEndless = true;
		}
		else
		{
			Cycles = FMath::Max(LoopCount, 1);
		}
	}
	const FVessaEaseFunction Ease = EaseType == EVessaTweenEase::CurveFloat ? FVessaEaseFunction() : MakeEaseFunction(EaseType);
	RaiseStart();
	bool bBackward = false;
	float Base = 0.0f;
	for (int32 Cycle = 1; Cycle <= Cycles; ++Cycle)
	{
		const float Elapsed = bBackward ? 0.0f : Duration;
		float End;
		if (EaseType == EVessaTweenEase::CurveFloat)
		{
			// Without a curve the progress is linear. Below 1e-4 seconds nothing is divided and
			// the cycle ends at Base + 1.
			End = Duration >= 1e-4f ? (EaseCurve ? EaseCurve->GetFloatValue(Elapsed / Duration) : Elapsed / Duration) + Base : Base + 1.0f;
		}
		else if (Ease)
		{
			End = Ease(1.0f, Base, Elapsed, Duration);
		}
		else
		{
			const float T = Elapsed / Duration - 1.0f;
			// Cubic ease-out: a full cycle has T = 0 and ends at Base + 1, a backward one has T =
			// -1 and ends at Base.
			End = Duration >= 1e-4f ? T * T * T + 1.0f + Base : Base + 1.0f;
		}
		ApplyProgress(End);
		// Listeners get the cycle's plain progress, not the eased End: in the third Incremental
		// cycle ApplyProgress receives about 3, this still 1.
		RaiseUpdate(bBackward ? 0.0f : 1.0f);
		RaiseCycleComplete(Cycle);
		if (LoopType == EVessaTweenLoop::Yoyo)
		{
			bBackward = !bBackward;
		}
		else if (LoopType == EVessaTweenLoop::Incremental)
		{
			Base += 1.0f;
		}
	}
	if (!bEndless)
	{
		RaiseComplete();
	}
}
