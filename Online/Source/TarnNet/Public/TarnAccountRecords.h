#pragma once
// The value records of accounts, devices, profile blocks, LAN rooms and editor play. The
// conventions of TarnRecords.h hold.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "TarnRecords.h"
#include "UObject/NameTypes.h"
#include "UObject/NoExportTypes.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

UENUM(ETarnAccountResult, uint8, TarnNet, Success = 0, ServerOnly = 1, InvalidInput = 2, UnknownUser = 3, WrongPassword = 4, UserExists = 5, Banned = 6, StorageError = 7, TokenInvalid = 8)
TARNNET_API const TCHAR* LexToString(ETarnAccountResult Value);

// A login token issued to an account.
struct FTarnAccountToken
{
	USTRUCT_BODY(FTarnAccountToken, TarnNet)

	UPROPERTY(Value, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Value;
	UPROPERTY(IssuedAt, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FDateTime IssuedAt;
	UPROPERTY(ExpiresAt, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FDateTime ExpiresAt;
};

// One stored account.
struct FTarnAccountRecord
{
	USTRUCT_BODY(FTarnAccountRecord, TarnNet)

	UPROPERTY(User, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString User;
	UPROPERTY(PasswordHash, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString PasswordHash;
	UPROPERTY(PlayerId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid PlayerId;
	UPROPERTY(CreatedAt, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FDateTime CreatedAt;
	UPROPERTY(LastLoginAt, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FDateTime LastLoginAt;
	UPROPERTY(LastIp, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString LastIp;
	UPROPERTY(bBanned, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bBanned = false;
	UPROPERTY(BanReason, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString BanReason;
	UPROPERTY(Tokens, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FTarnAccountToken> Tokens;
};

// Result of a login or registration. Callers set both Result and bSuccess.
struct FTarnLoginOutcome
{
	USTRUCT_BODY(FTarnLoginOutcome, TarnNet)

	UPROPERTY(Result, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	ETarnAccountResult Result = ETarnAccountResult::Success;
	UPROPERTY(bSuccess, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bSuccess = false;
	// Text for the user.
	UPROPERTY(Message, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Message;
	UPROPERTY(PlayerId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid PlayerId;
	UPROPERTY(User, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString User;
	// The token to present at the next login.
	UPROPERTY(Token, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Token;
};

// What a client reports about its device.
struct FTarnDeviceEvidence
{
	USTRUCT_BODY(FTarnDeviceEvidence, TarnNet)

	// 64 hexadecimal digits.
	UPROPERTY(HardwareKey, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString HardwareKey;
	UPROPERTY(CompositeKey, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString CompositeKey;
	UPROPERTY(Candidates, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FString> Candidates;
	UPROPERTY(Platform, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Platform;
	UPROPERTY(Version, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Version = 1;
	// None of the primary identifying sources was found.
	UPROPERTY(bWeak, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bWeak = false;
};

// What the lobby keeps per device key.
struct FTarnDeviceRecord
{
	USTRUCT_BODY(FTarnDeviceRecord, TarnNet)

	UPROPERTY(Key, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Key;
	UPROPERTY(CompositeKey, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString CompositeKey;
	UPROPERTY(Candidates, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FString> Candidates;
	UPROPERTY(Platform, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Platform;
	// Player ids as 32 lower-case hexadecimal digits.
	UPROPERTY(Accounts, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FString> Accounts;
	UPROPERTY(LastIps, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FString> LastIps;
	UPROPERTY(FirstSeen, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int64 FirstSeen = 0;
	UPROPERTY(LastSeen, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int64 LastSeen = 0;
	UPROPERTY(bWeak, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bWeak = false;
	UPROPERTY(Version, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Version = 1;
	UPROPERTY(bBanned, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bBanned = false;
	UPROPERTY(BanReason, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString BanReason;
	UPROPERTY(BanOperator, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString BanOperator;
	UPROPERTY(BanUntil, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int64 BanUntil = 0;

	// The most a record keeps of each list; the oldest entries (at the front) go first.
	static constexpr int32 MaxCandidates = 8;
	static constexpr int32 MaxAccounts = 8;
	static constexpr int32 MaxLastIps = 4;
	TARNNET_API static void TrimLists(FTarnDeviceRecord& Record);
};

// One archived season.
struct FTarnSeasonRecord
{
	USTRUCT_BODY(FTarnSeasonRecord, TarnNet)

	UPROPERTY(SeasonId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SeasonId = 0;
	UPROPERTY(StartElo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 StartElo = 1000;
	UPROPERTY(EndElo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 EndElo = 1000;
	UPROPERTY(PeakElo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 PeakElo = 1000;
	UPROPERTY(Matches, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Matches = 0;
	UPROPERTY(Wins, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Wins = 0;
	UPROPERTY(Losses, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Losses = 0;
};

// Profile block "Basic".
struct FTarnBasicProfile
{
	USTRUCT_BODY(FTarnBasicProfile, TarnNet)

	UPROPERTY(Elo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Elo = 1000;
	UPROPERTY(DisplayName, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString DisplayName;
	UPROPERTY(CreatedAt, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FDateTime CreatedAt;
	UPROPERTY(Level, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Level = 1;
	UPROPERTY(Wins, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Wins = 0;
	UPROPERTY(Losses, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Losses = 0;
	UPROPERTY(Draws, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Draws = 0;
	UPROPERTY(Matches, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Matches = 0;
	UPROPERTY(RatingVersion, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 RatingVersion = 1;
	UPROPERTY(Forfeits, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Forfeits = 0;
	UPROPERTY(SeasonId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SeasonId = 1;
	UPROPERTY(SeasonStartElo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SeasonStartElo = 1000;
	UPROPERTY(LastRatedAtUnix, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int64 LastRatedAtUnix = 0;
	UPROPERTY(SeasonMatches, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SeasonMatches = 0;
	UPROPERTY(SeasonWins, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SeasonWins = 0;
	UPROPERTY(SeasonLosses, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SeasonLosses = 0;
	UPROPERTY(SeasonPeakElo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SeasonPeakElo = 1000;
	UPROPERTY(SeasonHistory, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FTarnSeasonRecord> SeasonHistory;
	UPROPERTY(BehaviorScore, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 BehaviorScore = 100;
	UPROPERTY(NegativeReputation, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 NegativeReputation = 0;
	UPROPERTY(LeaverCount, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 LeaverCount = 0;
	UPROPERTY(bBanned, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bBanned = false;
	UPROPERTY(BanReason, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString BanReason;
};

// Rank display derived from a rating.
struct FTarnRankInfo
{
	USTRUCT_BODY(FTarnRankInfo, TarnNet)

	UPROPERTY(Elo, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Elo = 1000;
	UPROPERTY(TierName, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString TierName;
	UPROPERTY(Division, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Division;
	UPROPERTY(Stars, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Stars = 1;
	UPROPERTY(NextThreshold, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 NextThreshold = 0;
	// Toward the next tier, 0 to 1.
	UPROPERTY(Progress, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float Progress = 0.f;
};

// Profile block "MatchHistory".
struct FTarnMatchHistoryProfile
{
	USTRUCT_BODY(FTarnMatchHistoryProfile, TarnNet)

	UPROPERTY(Matches, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FTarnMatchRecord> Matches;
};

// Profile block "Test".
struct FTarnTestProfileBlock
{
	USTRUCT_BODY(FTarnTestProfileBlock, TarnNet)

	UPROPERTY(Data, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<uint8> Data;
};

// Profile block "Indi".
struct FTarnIndiProfile
{
	USTRUCT_BODY(FTarnIndiProfile, TarnNet)

	UPROPERTY(Signature, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Signature;
	UPROPERTY(Avatar, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Avatar;
	UPROPERTY(AvatarFrame, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString AvatarFrame;
	UPROPERTY(Background, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Background;
	UPROPERTY(Music, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Music;
};

// Profile block "Inventory".
struct FTarnInventoryProfile
{
	USTRUCT_BODY(FTarnInventoryProfile, TarnNet)

	UPROPERTY(Items, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FName> Items;
	UPROPERTY(Gold, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Gold = 0;
};

// Profile block "World".
struct FTarnWorldProfile
{
	USTRUCT_BODY(FTarnWorldProfile, TarnNet)

	UPROPERTY(WorldLevel, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 WorldLevel = 1;
	UPROPERTY(Unlocked, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<FName> Unlocked;
};

// Profile block "Guild".
struct FTarnGuildProfile
{
	USTRUCT_BODY(FTarnGuildProfile, TarnNet)

	UPROPERTY(GuildId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FGuid GuildId;
	UPROPERTY(GuildName, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString GuildName;
	UPROPERTY(Rank, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Rank;
};

// Describes one profile block.
struct FTarnProfileBlockHeader
{
	USTRUCT_BODY(FTarnProfileBlockHeader, TarnNet)

	UPROPERTY(BlockId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FName BlockId;
	// The block's content version.
	UPROPERTY(Version, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Version = 0;
	// Version of the block's record layout.
	UPROPERTY(SchemaVersion, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SchemaVersion = 1;
	UPROPERTY(SizeBytes, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 SizeBytes = 0;
};

// One profile block with its bytes.
struct FTarnProfileBlock
{
	USTRUCT_BODY(FTarnProfileBlock, TarnNet)

	UPROPERTY(Header, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FTarnProfileBlockHeader Header;
	// Not visible to scripts.
	UPROPERTY(Payload)
	TArray<uint8> Payload;
};

// A room announced on the local network.
struct FTarnLANRoomInfo
{
	USTRUCT_BODY(FTarnLANRoomInfo, TarnNet)

	UPROPERTY(HostId, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString HostId;
	UPROPERTY(RoomName, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString RoomName;
	UPROPERTY(HostName, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString HostName;
	UPROPERTY(Map, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Map;
	UPROPERTY(Mode, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Mode;
	// Where the announcement came from.
	UPROPERTY(Address, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Address;
	UPROPERTY(GamePort, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 GamePort = 0;
	UPROPERTY(Players, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 Players = 0;
	UPROPERTY(MaxPlayers, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 MaxPlayers = 0;
	UPROPERTY(bPassword, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bPassword = false;
	UPROPERTY(BuildVersion, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString BuildVersion;
	// Engine clock seconds of the latest announcement.
	UPROPERTY(LastSeen, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	double LastSeen = 0.0;
};

// What a player sets to host a LAN room.
struct FTarnLANHostSettings
{
	USTRUCT_BODY(FTarnLANHostSettings, TarnNet)

	UPROPERTY(RoomName, CPF_Edit | CPF_BlueprintVisible)
	FString RoomName = TEXT("LAN Room");
	UPROPERTY(Map, CPF_Edit | CPF_BlueprintVisible)
	FString Map = TEXT("/Game/Maps/PlotMap");
	UPROPERTY(Mode, CPF_Edit | CPF_BlueprintVisible)
	FString Mode = TEXT("1v1");
	UPROPERTY(MaxPlayers, CPF_Edit | CPF_BlueprintVisible)
	int32 MaxPlayers = 2;
	UPROPERTY(GamePort, CPF_Edit | CPF_BlueprintVisible)
	int32 GamePort = 0;
	UPROPERTY(bPassword, CPF_Edit | CPF_BlueprintVisible)
	bool bPassword = false;
	UPROPERTY(Password, CPF_Edit | CPF_BlueprintVisible)
	FString Password;
};

// An editor-play account, stored in configuration.
struct FTarnPieAccountEntry
{
	USTRUCT_BODY(FTarnPieAccountEntry, TarnNet)

	UPROPERTY(User, CPF_Edit | CPF_Config)
	FString User;
	UPROPERTY(Password, CPF_Edit | CPF_Config)
	FString Password;
	UPROPERTY(bEnabled, CPF_Edit | CPF_Config)
	bool bEnabled = true;
};

// An editor-play session, stored in configuration only.
struct FTarnEditorSessionSlot
{
	USTRUCT_BODY(FTarnEditorSessionSlot, TarnNet)

	// -1 = no editor instance.
	UPROPERTY(PieIndex, CPF_Config)
	int32 PieIndex = -1;
	UPROPERTY(User, CPF_Config)
	FString User;
	UPROPERTY(Token, CPF_Config)
	FString Token;
	// The player id as text.
	UPROPERTY(PlayerId, CPF_Config)
	FString PlayerId;
};
