/*
 * Keeps delayed and repeating delegates and fires them from Tick, on a clock that only Tick
 * advances. A new timer waits as Pending, turns Active at the start of the next Tick, is Executing
 * during its calls, then goes back to Active or is removed. ExpireTime changes meaning with the
 * status: a duration while Pending or Paused, a point on InternalTime while Active. Delegates may
 * set, clear or pause timers while Tick runs, so Tick looks the timer up by Id again after each
 * call.
 */
#include "TimerManager.h"

#include <algorithm>
#include <cmath>

// The result points into the Timers array, so it must not be kept across anything that adds or
// removes a timer.
FTimerManager::FTimerData* FTimerManager::Find(FTimerHandle Handle)
{
	if (!Handle.IsValid()) return nullptr;
	for (FTimerData& T : Timers)
		if (T.Id == Handle.Handle) return &T;
	return nullptr;
}

const FTimerManager::FTimerData* FTimerManager::Find(FTimerHandle Handle) const { return const_cast<FTimerManager*>(this)->Find(Handle); }

void FTimerManager::Remove(uint64 Id)
{
	// Tells Tick to stop the remaining calls of the timer whose delegate is running now.
	if (Id == ExecutingId) bExecutingCleared = true;
	Timers.RemoveAll([Id](const FTimerData& T) { return T.Id == Id; });
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float InRate, bool bInLoop, float InFirstDelay)
{
	if (InOutHandle.IsValid()) ClearTimer(InOutHandle);
	// The old timer is already gone here, so a rate of zero or below, or an unbound delegate,
	// amounts to clearing the handle.
	if (InRate <= 0.0f || !Delegate.IsBound())
	{
		InOutHandle.Invalidate();
		return;
	}
	FTimerData T;
	T.Id = NextId++;
	T.Delegate = Delegate;
	T.Rate = InRate;
	T.bLoop = bInLoop;
	// A negative first delay falls back to one full period; zero makes the timer due at the next
	// tick.
	T.ExpireTime = InFirstDelay >= 0.0f ? InFirstDelay : InRate;
	T.Status = EStatus::Pending;
	InOutHandle.Handle = T.Id;
	Timers.Add(std::move(T));
}

FTimerHandle FTimerManager::SetTimerForNextTick(const FTimerDelegate& Delegate)
{
	FTimerHandle Handle;
	if (!Delegate.IsBound()) return Handle;
	FTimerData T;
	T.Id = NextId++;
	T.Delegate = Delegate;
	T.bNextTick = true;
	T.Status = EStatus::Pending;
	Handle.Handle = T.Id;
	Timers.Add(std::move(T));
	return Handle;
}

void FTimerManager::ClearTimer(FTimerHandle& InOutHandle)
{
	if (Find(InOutHandle)) Remove(InOutHandle.Handle);
	InOutHandle.Invalidate();
}

void FTimerManager::ClearAllTimers()
{
	if (ExecutingId) bExecutingCleared = true;
	Timers.Reset();
}

void FTimerManager::PauseTimer(FTimerHandle Handle)
{
	FTimerData* T = Find(Handle);
	if (!T || T->Status == EStatus::Paused) return;
	// An active timer keeps what was left of its period.
	if (T->Status == EStatus::Active || T->Status == EStatus::Executing) T->ExpireTime = std::max(0.0, T->ExpireTime - InternalTime);
	T->StatusBeforePause = T->Status == EStatus::Executing ? EStatus::Active : T->Status;
	T->Status = EStatus::Paused;
}

// ExpireTime holds the time that was left: a timer due at 12 and paused at 10 keeps 2, and if
// unpaused at 50 it is due at 52.
void FTimerManager::UnPauseTimer(FTimerHandle Handle)
{
	FTimerData* T = Find(Handle);
	if (!T || T->Status != EStatus::Paused) return;
	// It counts again from the next tick, like a newly set timer.
	T->Status = EStatus::Pending;
}

bool FTimerManager::TimerExists(FTimerHandle Handle) const { return Find(Handle) != nullptr; }

bool FTimerManager::IsTimerActive(FTimerHandle Handle) const
{
	const FTimerData* T = Find(Handle);
	return T && T->Status != EStatus::Paused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle Handle) const
{
	const FTimerData* T = Find(Handle);
	return T && T->Status == EStatus::Paused;
}

bool FTimerManager::IsTimerPending(FTimerHandle Handle) const
{
	const FTimerData* T = Find(Handle);
	return T && T->Status == EStatus::Pending;
}

float FTimerManager::GetTimerRemaining(FTimerHandle Handle) const
{
	const FTimerData* T = Find(Handle);
	if (!T) return -1.0f;
	switch (T->Status)
	{
	case EStatus::Active: return static_cast<float>(T->ExpireTime - InternalTime);
	case EStatus::Executing: return 0.0f;
	default: return static_cast<float>(T->ExpireTime);
	}
}

float FTimerManager::GetTimerElapsed(FTimerHandle Handle) const
{
	const FTimerData* T = Find(Handle);
	if (!T) return -1.0f;
	return T->Rate - GetTimerRemaining(Handle);
}

float FTimerManager::GetTimerRate(FTimerHandle Handle) const
{
	const FTimerData* T = Find(Handle);
	return T ? T->Rate : -1.0f;
}

void FTimerManager::Tick(float DeltaTime)
{
	if (bInTick) return;
	bInTick = true;
	InternalTime += DeltaTime;

	// Timers set before this tick start now: their countdown began with this tick.
	for (FTimerData& T : Timers)
	{
		if (T.Status != EStatus::Pending) continue;
		T.Status = EStatus::Active;
		// Counts from the start of this tick: with InternalTime going from 10 to 10.1, a duration
		// of 0.05 expires at 10.05 and fires in this same tick.
		T.ExpireTime = T.bNextTick ? InternalTime - DeltaTime : InternalTime - DeltaTime + T.ExpireTime;
	}

	for (;;)
	{
		// The earliest due timer; ties in order of setting.
		int32 Best = INDEX_NONE;
		for (int32 I = 0; I < Timers.Num(); ++I)
		{
			const FTimerData& T = Timers[I];
			if (T.Status != EStatus::Active || T.ExpireTime > InternalTime + 1e-9) continue;
			if (Best == INDEX_NONE || T.ExpireTime < Timers[Best].ExpireTime) Best = I;
		}
		if (Best == INDEX_NONE) break;
		FTimerData& T = Timers[Best];
		const uint64 Id = T.Id;
		int32 Calls = 1;
		if (T.bLoop && !T.bNextTick)
		{
			// A long frame owes several calls: with a rate of 0.5, due at 1.0 and the clock at
			// 2.2, floor(2.4) + 1 gives 3 calls, and the next is due at 2.5.
			Calls = static_cast<int32>(std::floor((InternalTime - T.ExpireTime) / T.Rate + 1e-9)) + 1;
			T.ExpireTime += static_cast<double>(Calls) * T.Rate;
		}
		T.Status = EStatus::Executing;
		// A copy, since the delegate may change Timers and leave T dangling; T is not used past
		// this point.
		FTimerDelegate Delegate = T.Delegate;
		ExecutingId = Id;
		bExecutingCleared = false;
		for (int32 C = 0; C < Calls && !bExecutingCleared; ++C)
		{
			if (Delegate.IsBound()) Delegate.Execute();
			else break;
			// Paused from inside its own delegate: stop calling.
			const FTimerData* Now = Find(FTimerHandle(Id));
			if (!Now || Now->Status != EStatus::Executing) break;
		}
		ExecutingId = 0;
		FTimerData* After = Find(FTimerHandle(Id));
		if (!After) continue;
		if (After->Status != EStatus::Executing) continue; // paused or re-set meanwhile
		if (After->bLoop && !After->bNextTick && !bExecutingCleared && After->Delegate.IsBound()) After->Status = EStatus::Active;
		else Remove(Id);
	}
	bInTick = false;
}
