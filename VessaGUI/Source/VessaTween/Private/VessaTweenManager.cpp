#include "VessaTweenManager.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/ObjectValiditySerial.h"
#include "UObject/UObjectGlobals.h"

#include <cmath>

namespace
{
TAutoConsoleVariable<float> CVarVessaTweenMaxStepSeconds(TEXT("VessaTween.MaxStepSeconds"), 0.0f,
	TEXT("The longest step, in seconds, one frame moves the tweens the world ticks; a longer frame moves them this far only. 0 (default) takes every frame's whole delta. Manual ticks are never capped."),
	ECVF_Default);

bool IsLiveTweener(const UVessaTweener* Tweener) { return Tweener && !Tweener->IsInvalidTweener(); }

bool IsOrphaned(const UVessaTweener* Tweener)
{
	const UObject* Outer = Tweener->GetOuter();
	return !::IsValid(Outer);
}

constexpr int32 TweenWalkPrefetchDistance = 8;

struct FTweenerGeneration
{
	UVessaTweener* Tweener;
	int32 Generation;
};
}

UVessaTweenManager::FOnTweenManagerInitialized UVessaTweenManager::OnTweenManagerInitialized;

void UVessaTweenManager::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	OnTweenManagerInitialized.Broadcast(this);
}

void UVessaTweenManager::Deinitialize()
{
	KillAllTweens(false);
	NoteListReshaped();
	tweenerList.Empty();
	Super::Deinitialize();
}

UVessaTweenManager* UVessaTweenManager::FindForGameInstance(const UGameInstance* GameInstance)
{
	UVessaTweenManager* Manager = UGameInstance::GetSubsystem<UVessaTweenManager>(GameInstance);
	return (Manager && ::IsValid(Manager)) ? Manager : nullptr;
}

UVessaTweenManager* UVessaTweenManager::FindForObject(const UObject* WorldContextObject)
{
	return FindForGameInstance(UGameplayStatics::GetGameInstance(WorldContextObject));
}

float UVessaTweenManager::ClampStepSeconds(float Delta)
{
	const float MaxStep = CVarVessaTweenMaxStepSeconds.GetValueOnGameThread();
	return MaxStep > 0.0f ? FMath::Min(MaxStep, Delta) : Delta;
}

void UVessaTweenManager::GetWorldDeltas(float DeltaTime, float& OutDilated, float& OutReal) const
{
	if (const UWorld* World = GetWorld())
	{
		OutDilated = ClampStepSeconds(World->GetDeltaSeconds());
		OutReal = ClampStepSeconds(World->GetDeltaRealTimeSeconds());
		return;
	}
	OutDilated = OutReal = ClampStepSeconds(DeltaTime);
}

void UVessaTweenManager::TickForType(EVessaTweenTickType TickType, float DeltaTime)
{
	if (tickDisabled) return;
	if (TickType == EVessaTweenTickType::Manual)
	{
		TickTweens(TickType, DeltaTime, DeltaTime);
		return;
	}
	float Dilated = 0.0f, Real = 0.0f;
	GetWorldDeltas(DeltaTime, Dilated, Real);
	TickTweens(TickType, Dilated, Real);
}

void UVessaTweenManager::ManualTick(float DeltaTime)
{
	if (!tickDisabled) TickTweens(EVessaTweenTickType::Manual, DeltaTime, DeltaTime);
}

bool UVessaTweenManager::TryClaimFrame(EVessaTweenTickType TickType)
{
	const uint8 Type = static_cast<uint8>(TickType);
	if (Type >= 8) return true;
	if (lastTickedFrame[Type] == GFrameCounter + 1) return false;
	lastTickedFrame[Type] = GFrameCounter + 1;
	return true;
}

void UVessaTweenManager::TickTweens(EVessaTweenTickType TickType, float DilatedDeltaTime, float RealDeltaTime)
{
	if (!std::isfinite(DilatedDeltaTime) || DilatedDeltaTime < 0.0f) DilatedDeltaTime = 0.0f;
	if (!std::isfinite(RealDeltaTime) || RealDeltaTime < 0.0f) RealDeltaTime = 0.0f;

	// The outermost tick reuses one snapshot; a tick started by a callback takes its own.
	TArray<UVessaTweener*> LocalSnapshot;
	TArray<UVessaTweener*>& Snapshot = tickDepth == 0 ? tickSnapshot : LocalSnapshot;
	++tickDepth;
	Snapshot.Reset(tweenerList.Num());
	for (UVessaTweener* Tweener : tweenerList) Snapshot.Add(Tweener);

	TArray<FTweenerGeneration, TInlineAllocator<16>> Candidates;
	bool bAnyInvalid = false;
	// While the object validity serial reads what it did when the first entries were last all
	// found live with valid outers, none of those can have been marked, freed or moved since:
	// their checks are skipped until a step's callbacks move the serial or reshape the list.
	const uint64 StartSerial = UE::CoreUObject::GetObjectValiditySerial();
	const uint32 ReshapesAtStart = listReshapes;
	int32 Trusted = trustedSerial == StartSerial ? trustedCount : 0;
	for (int32 Index = 0; Index < Snapshot.Num(); ++Index)
	{
		UVessaTweener* Tweener = Snapshot[Index];
		// The walk's cost is fetching each tweener's flags: ask for those of one a little ahead.
		if (Index + TweenWalkPrefetchDistance < Snapshot.Num())
			if (const UVessaTweener* Ahead = Snapshot[Index + TweenWalkPrefetchDistance])
			{
				__builtin_prefetch(&Ahead->killed);
				__builtin_prefetch(&Ahead->removedFromManager);
			}
		const bool bChecked = Index < Trusted && Tweener;
		if (!bChecked && !IsLiveTweener(Tweener))
		{
			bAnyInvalid = true;
			continue;
		}
		if (Tweener->removedFromManager)
		{
			bAnyInvalid = true;
			continue;
		}
		// A killed or orphaned tweener goes at the next tick of any type, without a step.
		if (Tweener->killed || (!bChecked && IsOrphaned(Tweener)))
		{
			Candidates.Add({Tweener, Tweener->generation});
			continue;
		}
		if (Tweener->tickType != TickType) continue;
		if (!Tweener->Advance(DilatedDeltaTime, RealDeltaTime)) Candidates.Add({Tweener, Tweener->generation});
		if (Trusted > 0 && (UE::CoreUObject::GetObjectValiditySerial() != StartSerial || listReshapes != ReshapesAtStart)) Trusted = 0;
	}
	// The whole walk saw live tweeners with valid outers at one serial, and the list still starts
	// with the walked entries: they are trusted until the serial moves.
	if (!bAnyInvalid && Candidates.Num() == 0 && UE::CoreUObject::GetObjectValiditySerial() == StartSerial && listReshapes == ReshapesAtStart)
	{
		trustedCount = trustedSerial == StartSerial ? FMath::Max(trustedCount, Snapshot.Num()) : Snapshot.Num();
		trustedSerial = StartSerial;
	}

	TArray<UVessaTweener*, TInlineAllocator<16>> Dropped;
	for (const FTweenerGeneration& Candidate : Candidates)
	{
		UVessaTweener* Tweener = Candidate.Tweener;
		if (!IsLiveTweener(Tweener) || Tweener->removedFromManager) continue;
		// One a later callback restarted in between stays.
		if (Tweener->generation == Candidate.Generation || Tweener->killed || IsOrphaned(Tweener))
		{
			Tweener->removedFromManager = true;
			Dropped.Add(Tweener);
		}
	}
	if (Dropped.Num() > 0 || bAnyInvalid)
	{
		NoteListReshaped();
		tweenerList.RemoveAll([](const TObjectPtr<UVessaTweener>& Entry) {
			UVessaTweener* Tweener = Entry.Get();
			return !IsLiveTweener(Tweener) || Tweener->removedFromManager;
		});
	}
	for (UVessaTweener* Tweener : Dropped) RetireTweener(Tweener);

	Snapshot.Reset();
	--tickDepth;
}

void UVessaTweenManager::ReplaceEarlierTweens(UVessaTweener* Tweener)
{
	if (!IsLiveTweener(Tweener) || Tweener->replaceKey == 0 || !Tweener->replacesEarlierTweens) return;
	bool bFound = false;
	TArray<UVessaTweener*> Victims;
	for (UVessaTweener* Other : tweenerList)
	{
		if (Other == Tweener)
		{
			bFound = true;
			continue;
		}
		if (!IsLiveTweener(Other) || Other->removedFromManager || Other->killed || !Other->replacesEarlierTweens) continue;
		if ((Other->replaceKey & Tweener->replaceKey) == 0) continue;
		if (!(Other->replaceTarget == Tweener->replaceTarget)) continue;
		if (Other->creationSerial < Tweener->creationSerial || Other->started) Victims.Add(Other);
	}
	if (!bFound) return;
	for (UVessaTweener* Victim : Victims)
	{
		if (!IsLiveTweener(Victim) || Victim->removedFromManager || Victim->killed) continue;
		if (Victim->autoKill)
			Victim->Kill(false);
		else
			Victim->paused = true;
	}
}

void UVessaTweenManager::RemoveTweener(UVessaTweener* Tweener)
{
	NoteListReshaped();
	tweenerList.RemoveAll([Tweener](const TObjectPtr<UVessaTweener>& Entry) { return Entry.Get() == Tweener; });
}

void UVessaTweenManager::RemoveFromOwningManager(UVessaTweener* Tweener)
{
	if (!Tweener) return;
	if (UVessaTweenManager* Manager = FindForGameInstance(Tweener->GetWorld() ? Tweener->GetWorld()->GetGameInstance() : nullptr))
		Manager->RemoveTweener(Tweener);
}

void UVessaTweenManager::NoteListReshaped()
{
	trustedCount = 0;
	++listReshapes;
}

void UVessaTweenManager::RetireTweener(UVessaTweener* Tweener)
{
	if (!Tweener) return;
	Tweener->removedFromManager = true;
	if (!Tweener->IsRooted() && !IsGarbageCollecting()) Tweener->MarkAsGarbage();
}

void UVessaTweenManager::KillIfRegistered(UVessaTweener* Tweener, bool callComplete)
{
	if (IsLiveTweener(Tweener) && tweenerList.Contains(Tweener)) Tweener->Kill(callComplete);
}

void UVessaTweenManager::KillAllTweens(bool callComplete)
{
	NoteListReshaped();
	TArray<TObjectPtr<UVessaTweener>> Taken = std::move(tweenerList);
	tweenerList.Reset();
	for (UVessaTweener* Tweener : Taken)
	{
		if (!IsLiveTweener(Tweener)) continue;
		Tweener->Kill(callComplete);
		if (Tweener->killed)
			RetireTweener(Tweener);
		else if (!tweenerList.Contains(Tweener))
			tweenerList.Add(Tweener);
	}
}

void UVessaTweenManager::KillAllTweensOnTarget(UObject* WorldContextObject, UObject* TargetObject, bool callComplete)
{
	UVessaTweenManager* Manager = FindForObject(WorldContextObject);
	if (!Manager) return;
	const TArray<TObjectPtr<UVessaTweener>> Copy = Manager->tweenerList;
	for (UVessaTweener* Tweener : Copy)
	{
		if (!IsLiveTweener(Tweener)) continue;
		if (TargetObject && !Tweener->IsIn(TargetObject)) continue;
		Tweener->Kill(callComplete);
	}
}
