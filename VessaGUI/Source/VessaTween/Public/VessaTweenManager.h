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

	void RegisterTweener(UVessaTweener* Tweener) { tweenerList.Add(Tweener); }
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
	TArray<UVessaTweener*> tickSnapshot;
	int32 tickDepth = 0;
	// The first trustedCount entries of tweenerList were live, each with a valid outer, when the
	// object validity serial read trustedSerial: while it still does, a tick skips their checks.
	int32 trustedCount = 0;
	uint64 trustedSerial = 0;
	// Counts the times entries were taken out of tweenerList or it was reordered, so that a tick
	// can tell its walk still matches the list's first entries.
	uint32 listReshapes = 0;

	// Before anything takes entries out of tweenerList or reorders it.
	void NoteListReshaped();
};
