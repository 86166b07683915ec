/*
 * Runs the life of one tween: setters configure it, Advance moves its clock, SeekTo turns the
 * clock into an applied value and FinishCycle closes a cycle. Settings that shape the run are
 * ignored once the tween has started, while pause, time dilation and time scale stay open.
 * Callbacks may kill, restart or move the very tweener that is calling them. Kill, ForceComplete,
 * Restart and Goto therefore raise generation, and code that has just run a callback compares it
 * with the value it saved and gives way if it differs.
 */
#include "VessaTweener.h"

#include "Engine/World.h"
#include "VessaTweenManager.h"
#include "VessaTweenTickWatch.h"

#include <cmath>

uint64 UVessaTweener::ReplaceSerialCounter = 0;

UVessaTweener::UVessaTweener() : easeFunction(MakeEaseFunction(EVessaTweenEase::OutCubic))
{
	tickState.SetCurve(VessaTweenEase::GetBuiltInCurve(EVessaTweenEase::OutCubic));
	tickKey.ownerIndex = GetUniqueID();
	tickKey.outer = GetOuter();
}

// Release ignores a negative slot, so a tweener that holds none can be destroyed too.
UVessaTweener::~UVessaTweener() { FVessaTweenTickPool::Get().Release(tickSlot); }

// The callable and the tick state's curve are replaced together so that they never describe
// different eases. Curve is null for an ease made from a curve asset or a runtime curve.
void UVessaTweener::SetEaseFunction(FVessaEaseFunction Function, FVessaTweenCurveFunction Curve)
{
	easeFunction = std::move(Function);
	tickState.SetCurve(Curve);
}

UWorld* UVessaTweener::GetWorld() const
{
	const UObject* Outer = GetOuter();
	return Outer ? Outer->GetWorld() : nullptr;
}

// Setters ------------------------------------------------------------------------------------

UVessaTweener* UVessaTweener::SetDelay(float newDelay)
{
	// A negative, infinite or NaN delay becomes 0.
	if (IsBeforeStart()) delay = (std::isfinite(newDelay) && newDelay > 0.0f) ? newDelay : 0.0f;
	return this;
}

UVessaTweener* UVessaTweener::SetLoop(EVessaTweenLoop newLoopType, int32 newLoopCount)
{
	// A negative count loops without end, and 0 and 1 both give a single cycle. Type Once ignores
	// the count.
	if (IsBeforeStart())
	{
		loopType = newLoopType;
		loopCount = newLoopCount;
	}
	return this;
}

UVessaTweener* UVessaTweener::SetEase(EVessaTweenEase easetype)
{
	if (!IsBeforeStart()) return this;
	easeType = easetype;
	// CurveFloat keeps the curve in use until a curve setter provides one.
	if (FVessaEaseFunction Function = MakeEaseFunction(easetype)) SetEaseFunction(std::move(Function), VessaTweenEase::GetBuiltInCurve(easetype));
	return this;
}

UVessaTweener* UVessaTweener::SetCurveFloat(UCurveFloat* newCurveFloat)
{
	if (!IsBeforeStart()) return this;
	if (newCurveFloat)
	{
		curveFloat = newCurveFloat;
		SetEaseFunction(VessaTweenEase::MakeCurveAssetEase(newCurveFloat), nullptr);
	}
	else if (easeType == EVessaTweenEase::CurveFloat)
	{
		SetEaseFunction(MakeEaseFunction(EVessaTweenEase::Linear), VessaTweenEase::GetBuiltInCurve(EVessaTweenEase::Linear));
	}
	return this;
}

UVessaTweener* UVessaTweener::SetRuntimeFloatCurve(const FRuntimeFloatCurve& Value)
{
	if (!IsBeforeStart()) return this;
	// A curve without keys is treated like a null curve in SetCurveFloat.
	if (Value.GetRichCurveConst()->GetNumKeys() > 0)
	{
		runtimeExternalCurve = Value.ExternalCurve;
		SetEaseFunction(Value.ExternalCurve ? VessaTweenEase::MakeExternalCurveEase(Value.ExternalCurve)
											: VessaTweenEase::MakeCopiedCurveEase(Value.EditorCurveData),
			nullptr);
	}
	else if (easeType == EVessaTweenEase::CurveFloat)
	{
		SetEaseFunction(MakeEaseFunction(EVessaTweenEase::Linear), VessaTweenEase::GetBuiltInCurve(EVessaTweenEase::Linear));
	}
	return this;
}

UVessaTweener* UVessaTweener::SetReplaceTarget(UObject* target, uint64 key)
{
	if (!IsBeforeStart()) return this;
	replaceTarget = target;
	// Without a target the key is forced to 0, which BeginTween reads as nothing to replace.
	replaceKey = target ? key : 0;
	// The shared counter only rises, so a tweener configured later carries a higher serial than
	// those before it.
	creationSerial = ++ReplaceSerialCounter;
	return this;
}

UVessaTweener* UVessaTweener::SetAffectByGamePause(bool value)
{
	affectByGamePause = value;
	return this;
}

UVessaTweener* UVessaTweener::SetAffectByTimeDilation(bool value)
{
	affectByTimeDilation = value;
	return this;
}

UVessaTweener* UVessaTweener::SetAutoKill(bool value)
{
	if (IsBeforeStart()) autoKill = value;
	return this;
}

UVessaTweener* UVessaTweener::SetAutoPlay(bool value)
{
	// This works after the start as well: false pauses a running tween and true lets it go on.
	paused = !value;
	return this;
}

UVessaTweener* UVessaTweener::SetFrom(bool value)
{
	if (IsBeforeStart()) isFrom = value;
	return this;
}

UVessaTweener* UVessaTweener::SetSpeedBased(bool value)
{
	if (IsBeforeStart()) speedBased = value;
	return this;
}

UVessaTweener* UVessaTweener::SetTickType(EVessaTweenTickType value)
{
	// Setting the same type again is not reported, because a report makes the per-type lists be
	// built anew.
	if (IsBeforeStart() && tickType != value)
	{
		tickType = value;
		VessaTweenTickWatch::NoteTypeChange();
	}
	return this;
}

UVessaTweener* UVessaTweener::SetTimeScale(float value)
{
	// A NaN or infinite value leaves the scale as it was, and a negative one becomes 0.
	if (std::isfinite(value)) timeScale = value > 0.0f ? value : 0.0f;
	return this;
}

UVessaTweener* UVessaTweener::SetReplacesEarlierTweens(bool value)
{
	replacesEarlierTweens = value;
	return this;
}

// Script callbacks -----------------------------------------------------------------------------

UVessaTweener* UVessaTweener::OnComplete(const FVessaTweenSimpleDynamicDelegate& newComplete)
{
	// The script delegate is captured by value and added, so a second call adds a callback and
	// does not replace the first. An unbound one is skipped when its turn comes.
	onCompleteDelegate.AddLambda([newComplete]() { newComplete.ExecuteIfBound(); });
	return this;
}

UVessaTweener* UVessaTweener::OnCycleComplete(const FVessaTweenSimpleDynamicDelegate& newCycleComplete)
{
	onCycleCompleteDelegate.AddLambda([newCycleComplete]() { newCycleComplete.ExecuteIfBound(); });
	return this;
}

UVessaTweener* UVessaTweener::OnCycleStart(const FVessaTweenSimpleDynamicDelegate& newCycleStart)
{
	onCycleStartDelegate.AddLambda([newCycleStart]() { newCycleStart.ExecuteIfBound(); });
	return this;
}

UVessaTweener* UVessaTweener::OnKill(const FVessaTweenSimpleDynamicDelegate& newKill)
{
	onKillDelegate.AddLambda([newKill]() { newKill.ExecuteIfBound(); });
	return this;
}

UVessaTweener* UVessaTweener::OnStart(const FVessaTweenSimpleDynamicDelegate& newStart)
{
	onStartDelegate.AddLambda([newStart]() { newStart.ExecuteIfBound(); });
	return this;
}

UVessaTweener* UVessaTweener::OnUpdate(const FVessaTweenFloatDynamicDelegate& newUpdate)
{
	onUpdateDelegate.AddLambda([newUpdate](float InProgress) { newUpdate.ExecuteIfBound(InProgress); });
	return this;
}

// Timing ------------------------------------------------------------------------------------

float UVessaTweener::EaseProgress(float localTime) const
{
	return easeFunction ? easeFunction(1.0f, 0.0f, localTime, duration) : 0.0f;
}

void UVessaTweener::SanitizeTimings()
{
	if (!std::isfinite(delay) || delay < 0.0f) delay = 0.0f;
	if (!std::isfinite(duration) || duration < 0.0f) duration = 0.0f;
}

// Answers for a caller whose own step was overtaken by a callback, so it goes by the present state
// alone. With a loopCount of 3 it is true after two cycles and false after the third.
bool UVessaTweener::IsStillRunning() const
{
	if (killed || removedFromManager || IsInvalidTweener()) return false;
	if (loopCycleCount < 1) return true;
	if (loopType != EVessaTweenLoop::Once && (loopCount < 0 || loopCycleCount < loopCount)) return true;
	return false;
}

bool UVessaTweener::IsWorldPausedForMe() const
{
	if (!affectByGamePause) return false;
	const UWorld* World = GetWorld();
	return World && World->IsPaused();
}

bool UVessaTweener::Advance(float dilatedDeltaTime, float realDeltaTime)
{
	if (killed || removedFromManager || IsInvalidTweener()) return false;
	// Returning true keeps the tween alive with its clock standing still.
	if (IsWorldPausedForMe()) return true;
	if (paused) return true;
	// A finished tween that is kept can be set playing again from outside; it is only paused once
	// more, with no further cycle or callback.
	if (HasFinishedCycles())
	{
		if (autoKill) return false;
		paused = true;
		return true;
	}
	const float Time = tickState.AdvancedTime(dilatedDeltaTime, realDeltaTime, loopCycleBase);
	const bool bRunning = SeekTo(Time);
	// SeekTo returns true after its last onUpdate even if that callback killed the tweener, so
	// killed must be tested before bRunning.
	if (killed) return false;
	if (bRunning) return true;
	if (autoKill) return false;
	paused = true;
	return true;
}

bool UVessaTweener::SeekTo(float newElapsedTime)
{
	SanitizeTimings();
	if (!std::isfinite(newElapsedTime)) return true;
	elapsedTime = newElapsedTime;
	// The clock must pass the delay, not just reach it: with a delay of 1, a time of exactly 1
	// does not begin the tween.
	if (!(elapsedTime > delay)) return true;
	if (!started && !BeginTween()) return IsStillRunning();

	const int32 Generation = generation;
	float Local = tickState.CycleTime(elapsedTime, loopCycleBase);
	if (Local >= duration)
	{
		// One call closes one cycle at most, however far the clock has jumped.
		++loopCycleCount;
		const bool bLast = loopType == EVessaTweenLoop::Once || (loopCount >= 0 && loopCycleCount >= loopCount);
		// Applies the exact end of the cycle, not the point the step overshot to. A reversed cycle
		// ends at 0.
		TweenAndApplyValue(reversed ? 0.0f : duration);
		return FinishCycle(Generation, bLast);
	}
	if (reversed) Local = duration - Local;
	TweenAndApplyValue(Local);
	if (generation != Generation) return IsStillRunning();
	onUpdateDelegate.Broadcast(Local / duration);
	return true;
}

bool UVessaTweener::FinishCycle(int32 Generation, bool bLast)
{
	if (generation != Generation) return IsStillRunning();
	onUpdateDelegate.Broadcast(reversed ? 0.0f : 1.0f);
	if (generation != Generation) return IsStillRunning();
	onCycleCompleteDelegate.Broadcast();
	if (generation != Generation) return IsStillRunning();
	// A cycle that is not the last announces the start of the next one before the loop hook below
	// prepares its values.
	if (bLast)
		onCompleteDelegate.Broadcast();
	else
		onCycleStartDelegate.Broadcast();
	if (generation != Generation) return IsStillRunning();
	switch (loopType)
	{
	case EVessaTweenLoop::Restart: OnRestartLoopEnd(); break;
	case EVessaTweenLoop::Yoyo:
		// From here SeekTo mirrors the time: with a duration of 2, a point 0.5 into the way back
		// is applied as 1.5.
		reversed = !reversed;
		OnYoyoLoopEnd();
		break;
	case EVessaTweenLoop::Incremental: SetValueForIncremental(); break;
	case EVessaTweenLoop::Once: break;
	}
	if (generation != Generation) return IsStillRunning();
	return !bLast;
}

bool UVessaTweener::BeginTween()
{
	const int32 Generation = generation;
	// Set before any callback runs, so that a jump made from inside one does not begin the tween a
	// second time.
	started = true;
	if (replaceKey != 0 && replacesEarlierTweens)
	{
		// Earlier tweens are replaced before the start value is read below, so they can't move the
		// target after it was taken.
		if (UVessaTweenManager* Manager = UVessaTweenManager::FindForObject(this)) Manager->ReplaceEarlierTweens(this);
		if (generation != Generation) return false;
	}
	OnStartGetValue();
	if (generation != Generation) return false;
	if (isFrom)
	{
		// Cleared on use, because Restart leads through here again and a second swap would undo
		// the first.
		isFrom = false;
		SwapStartAndEnd();
	}
	if (speedBased)
	{
		// Until now duration held a speed in units per second. A change of 300 at a speed of 100
		// gives 3 seconds. The flag is cleared so that a restart does not take those seconds for a
		// speed.
		const float Speed = duration;
		speedBased = false;
		const float Change = GetChangeMagnitude();
		if (std::isfinite(Speed) && std::isfinite(Change) && Speed > 1e-8f && Change > 1e-8f) duration = Change / Speed;
	}
	// The division can overflow to infinity, which becomes a duration of 0 here.
	SanitizeTimings();
	onCycleStartDelegate.Broadcast();
	if (generation != Generation) return false;
	onStartDelegate.Broadcast();
	return generation == Generation;
}

// Jumps -------------------------------------------------------------------------------------

void UVessaTweener::Kill(bool callComplete)
{
	if (killed || removedFromManager || IsInvalidTweener()) return;
	++generation;
	killed = true;
	VessaTweenTickWatch::NoteChange();
	if (callComplete) onCompleteDelegate.Broadcast();
	// The completion callback may have called Restart, which clears killed; a revived tween must
	// not report its end.
	if (killed) onKillDelegate.Broadcast();
}

void UVessaTweener::ForceComplete()
{
	if (killed || removedFromManager || IsInvalidTweener()) return;
	// A tween that never began has no start value yet, so it is begun first and its start
	// callbacks run as well.
	if (!started && !BeginTween()) return;
	const int32 Generation = ++generation;
	elapsedTime = duration + delay;
	killed = true;
	VessaTweenTickWatch::NoteChange();
	// Completes the current cycle, not the remaining loops: a yoyo on its way back ends at its
	// start value.
	TweenAndApplyValue(reversed ? 0.0f : duration);
	if (generation != Generation) return;
	onUpdateDelegate.Broadcast(reversed ? 0.0f : 1.0f);
	if (generation != Generation) return;
	onCompleteDelegate.Broadcast();
	if (generation != Generation) return;
	if (killed) onKillDelegate.Broadcast();
}

// This also revives a killed tween, as long as it has not been removed from its manager.
void UVessaTweener::Restart()
{
	if (removedFromManager || IsInvalidTweener()) return;
	if (elapsedTime == 0.0f && !started) return;
	const int32 Generation = ++generation;
	killed = false;
	paused = false;
	loopCycleCount = loopCycleBase = 0;
	reversed = false;
	if (started)
	{
		// The origin is restored and applied before started is cleared. BeginTween reads the start
		// value afresh, and would otherwise take the place where the tween happened to stand.
		SetOriginValueForRestart();
		if (generation != Generation) return;
		TweenAndApplyValue(0.0f);
		if (generation != Generation) return;
	}
	started = false;
	// Time 0 is never past the delay, so this only resets the clock; the tween begins at a later
	// Advance.
	SeekTo(0.0f);
}

void UVessaTweener::Goto(float timePoint)
{
	if (killed || removedFromManager || IsInvalidTweener() || !std::isfinite(timePoint)) return;
	const float Point = FMath::Max(FMath::Min(GetDuration(), timePoint), 0.0f);
	const int32 Generation = ++generation;
	loopCycleCount = loopCycleBase = 0;
	reversed = false;
	// Point 0 needs its own path below: SeekTo(delay) would apply nothing, as the clock has to be
	// past the delay.
	if (Point > 0.0f)
	{
		const bool bRunning = SeekTo(delay + Point);
		// A jump to the very end finishes the cycle, and a kept tween is then paused just as
		// Advance would do it.
		if (!bRunning && !killed && !autoKill) paused = true;
		return;
	}
	elapsedTime = delay;
	if (!started && !BeginTween()) return;
	if (generation != Generation) return;
	TweenAndApplyValue(0.0f);
	if (generation != Generation) return;
	onUpdateDelegate.Broadcast(0.0f);
}

float UVessaTweener::GetProgress() const
{
	if (elapsedTime <= delay) return 0.0f;
	// With a delay of 1, a duration of 2 and two cycles done, an elapsed time of 5.5 gives 0.5.
	// That is a progress of 0.25, or 0.75 when reversed.
	const float Local = elapsedTime - delay - static_cast<float>(loopCycleCount - loopCycleBase) * duration;
	// A duration of 0 leaves here, before the division.
	if (Local >= duration) return 1.0f;
	return (reversed ? duration - Local : Local) / duration;
}
