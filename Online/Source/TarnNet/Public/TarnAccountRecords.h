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

	UPROPERTY(Value)
	FString Value;
	UPROPERTY(IssuedAt)
	FDateTime IssuedAt;
	UPROPERTY(ExpiresAt)
	FDateTime ExpiresAt;
};

// One stored account.
struct FTarnAccountRecord
{
	USTRUCT_BODY(FTarnAccountRecord, TarnNet)

	UPROPERTY(User)
	FString User;
	UPROPERTY(PasswordHash)
	FString PasswordHash;
	UPROPERTY(PlayerId)
	FGuid PlayerId;
	UPROPERTY(CreatedAt)
	FDateTime CreatedAt;
	UPROPERTY(LastLoginAt)
	FDateTime LastLoginAt;
	UPROPERTY(LastIp)
	FString LastIp;
	UPROPERTY(bBanned)
	bool bBanned = false;
	UPROPERTY(BanReason)
	FString BanReason;
	UPROPERTY(Tokens)
	TArray<FTarnAccountToken> Tokens;
};

// Result of a login or registration. Callers set both Result and bSuccess.
struct FTarnLoginOutcome
{
	USTRUCT_BODY(FTarnLoginOutcome, TarnNet)

	UPROPERTY(Result)
	ETarnAccountResult Result = ETarnAccountResult::Success;
	UPROPERTY(bSuccess)
	bool bSuccess = false;
	// Text for the user.
	UPROPERTY(Message)
	FString Message;
	UPROPERTY(PlayerId)
	FGuid PlayerId;
	UPROPERTY(User)
	FString User;
	// The token to present at the next login.
	UPROPERTY(Token)
	FString Token;
};

// What a client reports about its device.
struct FTarnDeviceEvidence
{
	USTRUCT_BODY(FTarnDeviceEvidence, TarnNet)

	// 64 hexadecimal digits.
	UPROPERTY(HardwareKey)
	FString HardwareKey;
	UPROPERTY(CompositeKey)
	FString CompositeKey;
	UPROPERTY(Candidates)
	TArray<FString> Candidates;
	UPROPERTY(Platform)
	FString Platform;
	UPROPERTY(Version)
	int32 Version = 1;
	// None of the primary identifying sources was found.
	UPROPERTY(bWeak)
	bool bWeak = false;
};

// What the lobby keeps per device key.
struct FTarnDeviceRecord
{
	USTRUCT_BODY(FTarnDeviceRecord, TarnNet)

	UPROPERTY(Key)
	FString Key;
	UPROPERTY(CompositeKey)
	FString CompositeKey;
	UPROPERTY(Candidates)
	TArray<FString> Candidates;
	UPROPERTY(Platform)
	FString Platform;
	// Player ids as 32 lower-case hexadecimal digits.
	UPROPERTY(Accounts)
	TArray<FString> Accounts;
	UPROPERTY(LastIps)
	TArray<FString> LastIps;
	UPROPERTY(FirstSeen)
	int64 FirstSeen = 0;
	UPROPERTY(LastSeen)
	int64 LastSeen = 0;
	UPROPERTY(bWeak)
	bool bWeak = false;
	UPROPERTY(Version)
	int32 Version = 1;
	UPROPERTY(bBanned)
	bool bBanned = false;
	UPROPERTY(BanReason)
	FString BanReason;
	UPROPERTY(BanOperator)
	FString BanOperator;
	UPROPERTY(BanUntil)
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

	UPROPERTY(SeasonId)
	int32 SeasonId = 0;
	UPROPERTY(StartElo)
	int32 StartElo = 1000;
	UPROPERTY(EndElo)
	int32 EndElo = 1000;
	UPROPERTY(PeakElo)
	int32 PeakElo = 1000;
	UPROPERTY(Matches)
	int32 Matches = 0;
	UPROPERTY(Wins)
	int32 Wins = 0;
	UPROPERTY(Losses)
	int32 Losses = 0;
};

// Profile block "Basic".
struct FTarnBasicProfile
{
	USTRUCT_BODY(FTarnBasicProfile, TarnNet)

	UPROPERTY(Elo)
	int32 Elo = 1000;
	UPROPERTY(DisplayName)
	FString DisplayName;
	UPROPERTY(CreatedAt)
	FDateTime CreatedAt;
	UPROPERTY(Level)
	int32 Level = 1;
	UPROPERTY(Wins)
	int32 Wins = 0;
	UPROPERTY(Losses)
	int32 Losses = 0;
	UPROPERTY(Draws)
	int32 Draws = 0;
	UPROPERTY(Matches)
	int32 Matches = 0;
	UPROPERTY(RatingVersion)
	int32 RatingVersion = 1;
	UPROPERTY(Forfeits)
	int32 Forfeits = 0;
	UPROPERTY(SeasonId)
	int32 SeasonId = 1;
	UPROPERTY(SeasonStartElo)
	int32 SeasonStartElo = 1000;
	UPROPERTY(LastRatedAtUnix)
	int64 LastRatedAtUnix = 0;
	UPROPERTY(SeasonMatches)
	int32 SeasonMatches = 0;
	UPROPERTY(SeasonWins)
	int32 SeasonWins = 0;
	UPROPERTY(SeasonLosses)
	int32 SeasonLosses = 0;
	UPROPERTY(SeasonPeakElo)
	int32 SeasonPeakElo = 1000;
	UPROPERTY(SeasonHistory)
	TArray<FTarnSeasonRecord> SeasonHistory;
	UPROPERTY(BehaviorScore)
	int32 BehaviorScore = 100;
	UPROPERTY(NegativeReputation)
	int32 NegativeReputation = 0;
	UPROPERTY(LeaverCount)
	int32 LeaverCount = 0;
	UPROPERTY(bBanned)
	bool bBanned = false;
	UPROPERTY(BanReason)
	FString BanReason;
};

// Rank display derived from a rating.
struct FTarnRankInfo
{
	USTRUCT_BODY(FTarnRankInfo, TarnNet)

	UPROPERTY(Elo)
	int32 Elo = 1000;
	UPROPERTY(TierName)
	FString TierName;
	UPROPERTY(Division)
	FString Division;
	UPROPERTY(Stars)
	int32 Stars = 1;
	UPROPERTY(NextThreshold)
	int32 NextThreshold = 0;
	// Toward the next tier, 0 to 1.
	UPROPERTY(Progress)
	float Progress = 0.f;
};

// Profile block "MatchHistory".
struct FTarnMatchHistoryProfile
{
	USTRUCT_BODY(FTarnMatchHistoryProfile, TarnNet)

	UPROPERTY(Matches)
	TArray<FTarnMatchRecord> Matches;
};

// Profile block "Test".
struct FTarnTestProfileBlock
{
	USTRUCT_BODY(FTarnTestProfileBlock, TarnNet)

	UPROPERTY(Data)
	TArray<uint8> Data;
};

// Profile block "Indi".
struct FTarnIndiProfile
{
	USTRUCT_BODY(FTarnIndiProfile, TarnNet)

	UPROPERTY(Signature)
	FString Signature;
	UPROPERTY(Avatar)
	FString Avatar;
	UPROPERTY(AvatarFrame)
	FString AvatarFrame;
	UPROPERTY(Background)
	FString Background;
	UPROPERTY(Music)
	FString Music;
};

// Profile block "Inventory".
struct FTarnInventoryProfile
{
	USTRUCT_BODY(FTarnInventoryProfile, TarnNet)

	UPROPERTY(Items)
	TArray<FName> Items;
	UPROPERTY(Gold)
	int32 Gold = 0;
};

// Profile block "World".
struct FTarnWorldProfile
{
	USTRUCT_BODY(FTarnWorldProfile, TarnNet)

	UPROPERTY(WorldLevel)
	int32 WorldLevel = 1;
	UPROPERTY(Unlocked)
	TArray<FName> Unlocked;
};

// Profile block "Guild".
struct FTarnGuildProfile
{
	USTRUCT_BODY(FTarnGuildProfile, TarnNet)

	UPROPERTY(GuildId)
	FGuid GuildId;
	UPROPERTY(GuildName)
	FString GuildName;
	UPROPERTY(Rank)
	FString Rank;
};

// Describes one profile block.
struct FTarnProfileBlockHeader
{
	USTRUCT_BODY(FTarnProfileBlockHeader, TarnNet)

	UPROPERTY(BlockId)
	FName BlockId;
	// The block's content version.
	UPROPERTY(Version)
	int32 Version = 0;
	// Version of the block's record layout.
	UPROPERTY(SchemaVersion)
	int32 SchemaVersion = 1;
	UPROPERTY(SizeBytes)
	int32 SizeBytes = 0;
};

// One profile block with its bytes.
struct FTarnProfileBlock
{
	USTRUCT_BODY(FTarnProfileBlock, TarnNet)

	UPROPERTY(Header)
	FTarnProfileBlockHeader Header;
	// Not visible to scripts.
	UPROPERTY(Payload)
	TArray<uint8> Payload;
};

// A room announced on the local network.
struct FTarnLANRoomInfo
{
	USTRUCT_BODY(FTarnLANRoomInfo, TarnNet)

	UPROPERTY(HostId)
	FString HostId;
	UPROPERTY(RoomName)
	FString RoomName;
	UPROPERTY(HostName)
	FString HostName;
	UPROPERTY(Map)
	FString Map;
	UPROPERTY(Mode)
	FString Mode;
	// Where the announcement came from.
	UPROPERTY(Address)
	FString Address;
	UPROPERTY(GamePort)
	int32 GamePort = 0;
	UPROPERTY(Players)
	int32 Players = 0;
	UPROPERTY(MaxPlayers)
	int32 MaxPlayers = 0;
	UPROPERTY(bPassword)
	bool bPassword = false;
	UPROPERTY(BuildVersion)
	FString BuildVersion;
	// Engine clock seconds of the latest announcement.
	UPROPERTY(LastSeen)
	double LastSeen = 0.0;
};

// What a player sets to host a LAN room.
struct FTarnLANHostSettings
{
	USTRUCT_BODY(FTarnLANHostSettings, TarnNet)

	UPROPERTY(RoomName)
	FString RoomName = TEXT("LAN Room");
	UPROPERTY(Map)
	FString Map = TEXT("/Game/Maps/PlotMap");
	UPROPERTY(Mode)
	FString Mode = TEXT("1v1");
	UPROPERTY(MaxPlayers)
	int32 MaxPlayers = 2;
	UPROPERTY(GamePort)
	int32 GamePort = 0;
	UPROPERTY(bPassword)
	bool bPassword = false;
	UPROPERTY(Password)
	FString Password;
};

// An editor-play account, stored in configuration.
struct FTarnPieAccountEntry
{
	USTRUCT_BODY(FTarnPieAccountEntry, TarnNet)

	UPROPERTY(User)
	FString User;
	UPROPERTY(Password)
	FString Password;
	UPROPERTY(bEnabled)
	bool bEnabled = true;
};

// An editor-play session, stored in configuration only.
struct FTarnEditorSessionSlot
{
	USTRUCT_BODY(FTarnEditorSessionSlot, TarnNet)

	// -1 = no editor instance.
	UPROPERTY(PieIndex)
	int32 PieIndex = -1;
	UPROPERTY(User)
	FString User;
	UPROPERTY(Token)
	FString Token;
	// The player id as text.
	UPROPERTY(PlayerId)
	FString PlayerId;
};
