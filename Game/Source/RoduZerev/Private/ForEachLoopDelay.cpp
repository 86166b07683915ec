#include "ForEachLoopDelay.h"

#include "Engine/Engine.h"
#include "Engine/World.h"

#include <limits>

UForEachLoopDelay* UForEachLoopDelay::Async_ForLoopDelay(UObject* WorldContextObject, int32 InStart, int32 InEnd, float InDuration, bool bInForce)
{
	UForEachLoopDelay* Node = NewObject<UForEachLoopDelay>(GetTransientPackage());
	Node->CurrentIndex = InStart;
	Node->EndIndex = InEnd;
	Node->LoopDuration = InDuration;
	Node->bForceFirst = bInForce;
	Node->LoopWorldContext = WorldContextObject;
	Node->RegisterWithGameInstance(WorldContextObject);
	return Node;
}

void UForEachLoopDelay::Activate()
{
	if (bForceFirst) LoopStep();
	// A loop that ended (or was broken) in its forced step needs no timer.
	if (bEnded || bBroken) return;
	UObject* Context = LoopWorldContext.Get();
	if (!Context || !Context->GetWorld()) return;
	UWorld* PlayWorld = GEngine ? GEngine->GetCurrentPlayWorld() : nullptr;
	if (!PlayWorld) return;
	TimerWorld = PlayWorld;
	PlayWorld->GetTimerManager().SetTimer(LoopTimerHandle, FTimerDelegate::CreateUObject(this, &UForEachLoopDelay::LoopStep), LoopDuration, true);
}

void UForEachLoopDelay::LoopStep()
{
	OnLoop.Broadcast(CurrentIndex);
	// Index arithmetic wraps like the engine's 32-bit integers instead of overflowing.
	CurrentIndex = static_cast<int32>(static_cast<uint32>(CurrentIndex) + 1u);
	if (CurrentIndex <= EndIndex && CurrentIndex != std::numeric_limits<int32>::min()) return;
	bEnded = true;
	StopTimer();
	OnFinish.Broadcast(EndIndex);
}

void UForEachLoopDelay::Break()
{
	bBroken = true;
	StopTimer();
}

void UForEachLoopDelay::StopTimer()
{
	// Only the manager the timer was set in knows its handle: timer ids are per manager, so the
	// same handle in another world's manager may name an unrelated timer.
	if (UWorld* World = TimerWorld.Get())
	{
		FTimerManager& Timers = World->GetTimerManager();
		if (Timers.TimerExists(LoopTimerHandle)) Timers.ClearTimer(LoopTimerHandle);
	}
	TimerWorld.Reset();
	LoopTimerHandle.Invalidate();
}
