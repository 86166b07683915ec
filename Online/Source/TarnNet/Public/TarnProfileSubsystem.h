#pragma once
// Profiles and profile blocks.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnProfileStore.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;
class UTarnRoomSubsystem;
class ATarnPlayerState;

class UTarnProfileSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnProfileSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnProfileSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnProfileSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnBehaviorChanged, CPF_BlueprintAssignable)
	FTarnBehaviorChanged OnBehaviorChanged;
	UPROPERTY(OnMatchHistoryUpdated, CPF_BlueprintAssignable)
	FTarnMatchHistoryUpdated OnMatchHistoryUpdated;

	// The blocks a profile may hold, by block id.
	TMap<FName, FTarnProfileBlockDefinition> BlockDefinitions;
	// Owned; chosen when the service starts.
	TSharedPtr<ITarnProfileStore> Store;
	// Profiles loaded so far, by player id.
	TMap<FGuid, FTarnProfileData> Profiles;

	// Chooses the store by the settings' ProfileStoreName (unknown names fall back to "File")
	// and registers the built-in blocks.
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;
	// Drops the cache without saving (every change was saved when made), the store and the
	// block definitions.
	TARNNET_API void Deinitialize() override;

	// Puts the player's profile into the cache from the store when it is not there yet; a player
	// without a stored profile gets an empty one. False for the zero id or without a store.
	UFUNCTION(LoadProfile, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API bool LoadProfile(FGuid PlayerId);
	// Writes the cached profile through the store; false when it is not cached or has no store.
	UFUNCTION(SaveProfile, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API bool SaveProfile(FGuid PlayerId);
	// True only when the player's "Basic" block reads and says banned. A player without one
	// gets a default "Basic" block, saved.
	UFUNCTION(IsBanned, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API bool IsBanned(FGuid PlayerId);
	// The largest block payload the service accepts: the settings' ProfileMaxBlockBytes.
	UFUNCTION(GetMaxBlockBytes, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API int32 GetMaxBlockBytes() const;

	// Forgets the cached profile without saving; the next use reads the store again.
	TARNNET_API void UnloadProfile(const FGuid& PlayerId);
	// The cached profile, or null when it is not loaded.
	TARNNET_API FTarnProfileData* FindCachedProfile(const FGuid& PlayerId);
	// Puts the block into the cached profile under its id, replacing one of that id, and
	// returns the stored block; null when the profile is not cached. Nothing is saved.
	TARNNET_API FTarnProfileBlock* AddCachedBlock(const FGuid& PlayerId, FTarnProfileBlock Block);

	// Adds or replaces a block definition (schema at least 1). A None id or no type is ignored.
	TARNNET_API void RegisterBlock(FName BlockId, const UScriptStruct* StructType, int32 SchemaVersion, bool bRequired);
	// The block's version, schema and a copy of its payload. A missing block that has a
	// definition is made from the type's defaults ("Basic": Elo 1000, Level 1, created now) and
	// the profile saved. False when the profile cannot be loaded or the block has no definition.
	TARNNET_API bool GetOrCreateBlock(const FGuid& PlayerId, FName BlockId, int32& OutVersion, int32& OutSchemaVersion, TArray<uint8>& OutPayload);
	// Stores a block and saves the profile. Payloads above GetMaxBlockBytes are refused; a
	// Version below 1 becomes the payload's CRC-32, a SchemaVersion below 1 becomes 1.
	TARNNET_API bool ApplyBlock(const FGuid& PlayerId, FName BlockId, int32 Version, int32 SchemaVersion, const TArray<uint8>& Payload);

	// The block deserialised into Out (creating a default block first); OutVersion, when given,
	// receives the block's Version. False when the profile cannot be loaded, no type is
	// registered for the block, or Out is null.
	TARNNET_API bool ReadBasicBlock(const FGuid& PlayerId, FName BlockId, FTarnBasicProfile* Out, int32* OutVersion = nullptr);
	TARNNET_API bool ReadMatchHistoryBlock(const FGuid& PlayerId, FName BlockId, FTarnMatchHistoryProfile* Out, int32* OutVersion = nullptr);
	// Sets or clears the ban flag and reason of the "Basic" block. False when the block cannot
	// be read or written; the zero id is the callers' to refuse.
	UFUNCTION(BanPlayer, FUNC_BlueprintCallable, "PlayerId", "Reason")
	TARNNET_API bool BanPlayer(FGuid PlayerId, const FString& Reason);
	UFUNCTION(UnbanPlayer, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API bool UnbanPlayer(FGuid PlayerId);

	// Serialises Basic and stores it with ApplyBlock (version from the payload's CRC-32, schema 1).
	TARNNET_API bool WriteBasicBlock(const FGuid& PlayerId, FName BlockId, const FTarnBasicProfile& Basic);
	TARNNET_API bool WriteMatchHistoryBlock(const FGuid& PlayerId, FName BlockId, const FTarnMatchHistoryProfile& History);

	// --- Ratings, seasons, match history and behaviour.
	// Counts one rated match in the "Basic" block with its new rating. False when the block
	// cannot be read or written.
	TARNNET_API bool ApplyRating(const FGuid& PlayerId, int32 NewElo, bool bWin, bool bDraw, bool bForfeit);
	// One rated player's history record and behaviour change after a settlement.
	TARNNET_API void RecordMatchForPlayer(const UTarnRoomSubsystem* Room, const ATarnPlayerState* PlayerState, const FTarnSettlement& Settlement,
		ETarnMatchResult Result, ETarnPlayerOutcome Outcome, int32 EloDelta);
	// Appends at the end, keeping the newest 50.
	UFUNCTION(AppendMatchHistory, FUNC_BlueprintCallable, "PlayerId", "Record")
	TARNNET_API bool AppendMatchHistory(FGuid PlayerId, const FTarnMatchRecord& Record);
	// Newest first; MaxCount of 0 or at least the history's length gives all of it.
	UFUNCTION(GetMatchHistory, FUNC_BlueprintCallable, "PlayerId", "MaxCount", "OutRecords")
	TARNNET_API bool GetMatchHistory(FGuid PlayerId, int32 MaxCount, TArray<FTarnMatchRecord>& OutRecords);
	// Lowers the score (a negative Amount lowers nothing) and always counts a negative mark.
	UFUNCTION(ApplyBehaviorPenalty, FUNC_BlueprintCallable, "PlayerId", "Amount", "bLeaver", "Reason")
	TARNNET_API bool ApplyBehaviorPenalty(FGuid PlayerId, int32 Amount, bool bLeaver, const FString& Reason);
	// Raises the score; reaching 80 or more forgives one negative mark.
	UFUNCTION(ApplyBehaviorRecovery, FUNC_BlueprintCallable, "PlayerId", "Amount")
	TARNNET_API bool ApplyBehaviorRecovery(FGuid PlayerId, int32 Amount);
	// 100 when the block cannot be read.
	UFUNCTION(GetBehaviorScore, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API int32 GetBehaviorScore(FGuid PlayerId);
	// 0 when the block cannot be read.
	UFUNCTION(GetNegativeReputation, FUNC_BlueprintCallable, "PlayerId")
	TARNNET_API int32 GetNegativeReputation(FGuid PlayerId);
	// "Memory", "File" or "Json"; "None" without a store.
	UFUNCTION(GetStoreName, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetStoreName() const;
	// The tier of the player's rating by the RankMapperName mapper (the built-in one when that
	// name is not registered). False, OutInfo untouched, when the block cannot be read.
	UFUNCTION(GetRankInfo, FUNC_BlueprintCallable, "PlayerId", "OutInfo")
	TARNNET_API bool GetRankInfo(FGuid PlayerId, FTarnRankInfo& OutInfo);
	// The archived seasons, oldest first.
	UFUNCTION(GetSeasonHistory, FUNC_BlueprintCallable, "PlayerId", "OutHistory")
	TARNNET_API bool GetSeasonHistory(FGuid PlayerId, TArray<FTarnSeasonRecord>& OutHistory);
	// The running season; the default record when the block cannot be read.
	UFUNCTION(GetSeasonSummary, FUNC_BlueprintCallable, "PlayerId", "OutSummary")
	TARNNET_API bool GetSeasonSummary(FGuid PlayerId, FTarnSeasonRecord& OutSummary);
	UFUNCTION(GetCurrentSeasonId, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API int32 GetCurrentSeasonId() const;

	// Brings a resumed profile into the current season (archiving the last one with a soft
	// rating reset) and lowers the rating of a long-idle player; writes a changed profile back
	// to "Basic" and announces each change. Returns the resulting Elo.
	TARNNET_API int32 ApplySeasonRollAndDecay(const FGuid& PlayerId, FTarnBasicProfile& Basic);

private:
	// Serialises a value of the struct with the engine's struct serialiser.
	static TArray<uint8> SerializeStruct(const UScriptStruct* Type, const void* Value);
	bool ReadStructBlock(const FGuid& PlayerId, FName BlockId, const UScriptStruct* Type, void* Out, int32* OutVersion);
};
