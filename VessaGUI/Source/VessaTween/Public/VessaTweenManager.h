#pragma once
// The tween manager of a game instance: owns every live tweener and steps each tick type at
// most once a frame, called by the tick helpers in every game world of that instance.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "VessaTweener.h"

class UGameInstance;

class VESSATWEEN_API UVessaTweenManager : public UGameInstanceSubsystem
{
	UCLASS_BODY(UVessaTweenManager, UGameInstanceSubsystem, VessaTween)

public:
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnTweenManagerInitialized, UVessaTweenManager*);
	static FOnTweenManagerInitialized OnTweenManagerInitialized;

	UPROPERTY(tweenerList)
	TArray<TObjectPtr<UVessaTweener>> tweenerList;
	bool tickDisabled = false;
	// Per tick type: the engine frame counter + 1 of the last frame a helper advanced it.
	uint64 lastTickedFrame[8] = {};

	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	static UVessaTweenManager* FindForGameInstance(const UGameInstance* GameInstance);
	// Context object -> its world -> the world's game instance -> its manager; a missing one,
	// or one marked as garbage or unreachable, gives null.
	static UVessaTweenManager* FindForObject(const UObject* WorldContextObject);

	void RegisterTweener(UVessaTweener* Tweener);
	void TickTweens(EVessaTweenTickType TickType, float DilatedDeltaTime, float RealDeltaTime);
	void TickForType(EVessaTweenTickType TickType, float DeltaTime);
	// The two deltas a world-ticked type moves by this frame, each capped by the step limit.
	void GetWorldDeltas(float DeltaTime, float& OutDilated, float& OutReal) const;
	static float ClampStepSeconds(float Delta);
	void ReplaceEarlierTweens(UVessaTweener* Tweener);
	void RemoveTweener(UVessaTweener* Tweener);
	static void RemoveFromOwningManager(UVessaTweener* Tweener);
	static void RetireTweener(UVessaTweener* Tweener);
	void KillIfRegistered(UVessaTweener* Tweener, bool callComplete);
	// The helper's frame guard: true (and noted) when the type was not yet ticked this frame.
	bool TryClaimFrame(EVessaTweenTickType TickType);

	UFUNCTION(DisableTick, FUNC_BlueprintCallable)
	void DisableTick() { tickDisabled = true; }
	UFUNCTION(EnableTick, FUNC_BlueprintCallable)
	void EnableTick() { tickDisabled = false; }
	UFUNCTION(GetVessaTweenInstance, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static UVessaTweenManager* GetVessaTweenInstance(UObject* WorldContextObject) { return FindForObject(WorldContextObject); }
	UFUNCTION(KillAllTweens, FUNC_BlueprintCallable, "callComplete")
	void KillAllTweens(bool callComplete);
	UFUNCTION(KillAllTweensOnTarget, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "TargetObject", "callComplete")
	static void KillAllTweensOnTarget(UObject* WorldContextObject, UObject* TargetObject, bool callComplete);
	UFUNCTION(ManualTick, FUNC_BlueprintCallable, "DeltaTime")
	void ManualTick(float DeltaTime);

private:
	// One listed tweener as a tick sees it: the object and the slot of its tick records.
	struct FTickEntry
	{
		UVessaTweener* Tweener;
		int32 Slot;
	};
	// A tick's view of the list as it was when the tick began. It reads the live lists until
	// something would reorder or shorten them (appends leave the first Count entries be); then
	// it takes a copy of them first.
	struct FTickWalk
	{
		int32 Count = 0;
		bool bCopied = false;
		TArray<FTickEntry>* Copy = nullptr;
	};
	// The tick record slot of each entry of tweenerList, in step with it, so that a tick walks
	// the records without reading the objects.
	TArray<int32> tickSlots;
	// The outermost tick's copy, kept so that a warm frame allocates nothing.
	TArray<FTickEntry> tickSnapshot;
	TArray<FTickWalk*, TInlineAllocator<4>> activeWalks;
	int32 tickDepth = 0;
	// Every listed tweener was live when the object validity serial read listLiveSerial, and
	// each one listed since was live when it came. listDoubts counts the times that stopped
	// holding, so that a tick can tell whether it stopped while the tick ran.
	bool bListKnownLive = false;
	uint64 listLiveSerial = 0;
	uint32 listDoubts = 0;
	// Per tick type, the list positions and tick records of the tweeners of that type in list
	// order, so that a tick steps its own without reading the others' records or the slot list.
	// Good until the list is reordered or shortened; appends add to them. A record stays where
	// it is for its tweener's life, so the entry holds its address rather than the slot.
	struct FTypeRunEntry
	{
		FVessaTweenTickPool::FRecord* Record;
		int32 Index;
	};
	TArray<FTypeRunEntry> typeRuns[8];
	bool bTypeRunsValid = false;
	uint64 typeRunsTypeSerial = 0;
	// The tick watch stamp at which no listed tweener was killed or orphaned: while it holds and
	// the list is known live, a tick has nothing to do with the tweeners of other types.
	uint64 cleanWatchSerial = 0;
	bool bWatchClean = false;

	// Before anything reorders or shortens the lists: ticks under way copy what they still walk.
	void DetachWalks();

	void AddListed(UVessaTweener* Tweener);
	// Rebuilds tickSlots should tweenerList have been changed behind the manager's back.
	void SyncTickSlots();
	// Drops the entries that are gone, garbage or taken off the manager, from both lists.
	void CompactList();
	void NoteListLive(uint64 ValiditySerial);
	void DoubtListLive();
	void RebuildTypeRuns();
};
