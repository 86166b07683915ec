#pragma once
// A world's timers. Time advances only through Tick, so a test drives it exactly.
//
// A timer set with rate R fires first after R (or after its first delay when that is >= 0),
// then every R while it loops; when one tick spans several periods a looping timer fires once
// for each of them. A timer set while timers run starts counting at the next tick.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Delegates/Delegate.h"

DECLARE_DELEGATE(FTimerDelegate);

struct FTimerHandle
{
	FTimerHandle() = default;
	bool IsValid() const { return Handle != 0; }
	void Invalidate() { Handle = 0; }
	friend bool operator==(const FTimerHandle& A, const FTimerHandle& B) { return A.Handle == B.Handle; }
	friend bool operator!=(const FTimerHandle& A, const FTimerHandle& B) { return A.Handle != B.Handle; }
	friend uint32 GetTypeHash(const FTimerHandle& H) { return static_cast<uint32>(H.Handle ^ (H.Handle >> 32)); }

private:
	friend class FTimerManager;
	explicit FTimerHandle(uint64 InHandle) : Handle(InHandle) {}
	uint64 Handle = 0;
};

class FTimerManager
{
public:
	FTimerManager() = default;
	FTimerManager(const FTimerManager&) = delete;
	FTimerManager& operator=(const FTimerManager&) = delete;

	// A rate <= 0 clears the timer the handle names.
	void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& Delegate, float InRate, bool bInLoop, float InFirstDelay = -1.0f);
	template <typename F>
		requires(!std::is_convertible_v<F, const FTimerDelegate&>)
	void SetTimer(FTimerHandle& InOutHandle, F&& Function, float InRate, bool bInLoop, float InFirstDelay = -1.0f)
	{
		SetTimer(InOutHandle, FTimerDelegate::CreateLambda(std::forward<F>(Function)), InRate, bInLoop, InFirstDelay);
	}
	FTimerHandle SetTimerForNextTick(const FTimerDelegate& Delegate);
	template <typename F>
		requires(!std::is_convertible_v<F, const FTimerDelegate&>)
	FTimerHandle SetTimerForNextTick(F&& Function) { return SetTimerForNextTick(FTimerDelegate::CreateLambda(std::forward<F>(Function))); }

	// Safe from inside any timer's delegate, its own included.
	void ClearTimer(FTimerHandle& InOutHandle);
	void ClearAllTimers();
	void PauseTimer(FTimerHandle Handle);
	void UnPauseTimer(FTimerHandle Handle);

	bool TimerExists(FTimerHandle Handle) const;
	bool IsTimerActive(FTimerHandle Handle) const;
	bool IsTimerPaused(FTimerHandle Handle) const;
	bool IsTimerPending(FTimerHandle Handle) const;
	// Seconds until the next fire; -1 when the handle names no timer.
	float GetTimerRemaining(FTimerHandle Handle) const;
	float GetTimerElapsed(FTimerHandle Handle) const;
	float GetTimerRate(FTimerHandle Handle) const;

	void Tick(float DeltaTime);
	double GetTime() const { return InternalTime; }
	bool HasBeenTickedThisFrame(uint64 FrameCounter) const { return LastTickedFrame == FrameCounter; }
	void SetLastTickedFrame(uint64 FrameCounter) { LastTickedFrame = FrameCounter; }
	int32 GetNumTimers() const { return Timers.Num(); }

private:
	enum class EStatus : uint8 { Pending, Active, Paused, Executing };
	struct FTimerData
	{
		uint64 Id = 0;
		FTimerDelegate Delegate;
		double ExpireTime = 0; // absolute for active timers, remaining for pending and paused
		float Rate = 0;
		bool bLoop = false;
		bool bNextTick = false;
		EStatus Status = EStatus::Pending;
		EStatus StatusBeforePause = EStatus::Pending;
	};
	FTimerData* Find(FTimerHandle Handle);
	const FTimerData* Find(FTimerHandle Handle) const;
	void Remove(uint64 Id);

	TArray<FTimerData> Timers;
	double InternalTime = 0;
	uint64 NextId = 1;
	uint64 LastTickedFrame = ~0ull;
	uint64 ExecutingId = 0;
	bool bExecutingCleared = false;
	bool bInTick = false;
};
