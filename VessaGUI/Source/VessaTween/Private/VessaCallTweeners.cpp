/*
 * Advances two tweeners that drive callbacks rather than a value: one ends by the engine's frame
 * counter, the other broadcasts a delta time on each step until it is killed. Advance returns
 * false once the tweener is done for, and true while it runs or is merely paused.
 */
#include "VessaCallTweeners.h"

#include "CoreGlobals.h"

// Unsigned subtraction keeps this right when the counter wraps: start 4294967290, end 4 and now 5
// compare 11 with 10. The signed comparison makes a zero or negative span due at once.
bool UVessaTweenerFrame::IsDue(uint32 Now) const
{
	return static_cast<int32>(Now - startFrame) >= static_cast<int32>(endFrame - startFrame);
}

bool UVessaTweenerFrame::Advance(float, float)
{
	if (killed || removedFromManager || IsInvalidTweener()) return false;
	if (IsWorldPausedForMe()) return true;
	if (paused) return true;
	const auto Finish = [this]() {
		if (autoKill) return false;
		paused = true;
		return true;
	};
	if (HasFinishedCycles()) return Finish();
	// A callback can change this tweener. If generation has moved on after a broadcast, the rest
	// of the step is skipped and IsStillRunning gives the answer.
	const int32 Generation = generation;
	if (!started)
	{
		started = true;
		onStartDelegate.Broadcast();
		if (generation != Generation) return IsStillRunning();
	}
	const uint32 Now = GFrameNumber;
	if (IsDue(Now))
	{
		loopCycleCount = 1;
		onUpdateDelegate.Broadcast(1.0f);
		if (generation != Generation) return IsStillRunning();
		onCompleteDelegate.Broadcast();
		if (generation != Generation) return IsStillRunning();
		return Finish();
	}
	onUpdateDelegate.Broadcast(static_cast<float>(Now - startFrame) / static_cast<float>(endFrame - startFrame));
	if (generation != Generation) return IsStillRunning();
	return true;
}

void UVessaTweenerFrame::SetOriginValueForRestart()
{
	const uint32 Now = GFrameNumber;
	// The end moves first, while startFrame still holds the old start: 100 to 110 restarted at
	// frame 150 becomes 150 to 160.
	endFrame = endFrame - startFrame + Now;
	startFrame = Now;
}

bool UVessaTweenerUpdate::Advance(float dilatedDeltaTime, float realDeltaTime)
{
	if (killed) return false;
	if (IsWorldPausedForMe()) return true;
	if (paused) return true;
	onUpdateDelegate.Broadcast((affectByTimeDilation ? dilatedDeltaTime : realDeltaTime) * timeScale);
	return true;
}
