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

#ifndef TARNNET_API
#define TARNNET_API
#endif

enum class ETarnAccountResult : uint8
{
	Success = 0,
	ServerOnly = 1,
	InvalidInput = 2,
	UnknownUser = 3,
	WrongPassword = 4,
	UserExists = 5,
	Banned = 6,
	StorageError = 7,
	TokenInvalid = 8,
};
TARNNET_API const TCHAR* LexToString(ETarnAccountResult Value);

// A login token issued to an account.
struct FTarnAccountToken
{
	FString Value;
	FDateTime IssuedAt;
	FDateTime ExpiresAt;
};

// One stored account.
struct FTarnAccountRecord
{
	FString User;
	FString PasswordHash;
	FGuid PlayerId;
	FDateTime CreatedAt;
	FDateTime LastLoginAt;
	FString LastIp;
	bool bBanned = false;
	FString BanReason;
	TArray<FTarnAccountToken> Tokens;
};

// Result of a login or registration. Callers set both Result and bSuccess.
struct FTarnLoginOutcome
{
	ETarnAccountResult Result = ETarnAccountResult::Success;
	bool bSuccess = false;
	// Text for the user.
	FString Message;
	FGuid PlayerId;
	FString User;
	// The token to present at the next login.
	FString Token;
};

// What a client reports about its device.
struct FTarnDeviceEvidence
{
	// 64 hexadecimal digits.
	FString HardwareKey;
	FString CompositeKey;
	TArray<FString> Candidates;
	FString Platform;
	int32 Version = 1;
	// None of the primary identifying sources was found.
	bool bWeak = false;
};

// What the lobby keeps per device key.
struct FTarnDeviceRecord
{
	FString Key;
	FString CompositeKey;
	TArray<FString> Candidates;
	FString Platform;
	// Player ids as 32 lower-case hexadecimal digits.
	TArray<FString> Accounts;
	TArray<FString> LastIps;
	int64 FirstSeen = 0;
	int64 LastSeen = 0;
	bool bWeak = false;
	int32 Version = 1;
	bool bBanned = false;
	FString BanReason;
	FString BanOperator;
	int64 BanUntil = 0;
};

// One archived season.
struct FTarnSeasonRecord
{
	int32 SeasonId = 0;
	int32 StartElo = 1000;
	int32 EndElo = 1000;
	int32 PeakElo = 1000;
	int32 Matches = 0;
	int32 Wins = 0;
	int32 Losses = 0;
};

// Profile block "Basic".
struct FTarnBasicProfile
{
	int32 Elo = 1000;
	FString DisplayName;
	FDateTime CreatedAt;
	int32 Level = 1;
	int32 Wins = 0;
	int32 Losses = 0;
	int32 Draws = 0;
	int32 Matches = 0;
	int32 RatingVersion = 1;
	int32 Forfeits = 0;
	int32 SeasonId = 1;
	int32 SeasonStartElo = 1000;
	int64 LastRatedAtUnix = 0;
	int32 SeasonMatches = 0;
	int32 SeasonWins = 0;
	int32 SeasonLosses = 0;
	int32 SeasonPeakElo = 1000;
	TArray<FTarnSeasonRecord> SeasonHistory;
	int32 BehaviorScore = 100;
	int32 NegativeReputation = 0;
	int32 LeaverCount = 0;
	bool bBanned = false;
	FString BanReason;
};

// Rank display derived from a rating.
struct FTarnRankInfo
{
	int32 Elo = 1000;
	FString TierName;
	FString Division;
	int32 Stars = 1;
	int32 NextThreshold = 0;
	// Toward the next tier, 0 to 1.
	float Progress = 0.f;
};

// Profile block "MatchHistory".
struct FTarnMatchHistoryProfile
{
	TArray<FTarnMatchRecord> Matches;
};

// Profile block "Test".
struct FTarnTestProfileBlock
{
	TArray<uint8> Data;
};

// Profile block "Indi".
struct FTarnIndiProfile
{
	FString Signature;
	FString Avatar;
	FString AvatarFrame;
	FString Background;
	FString Music;
};

// Profile block "Inventory".
struct FTarnInventoryProfile
{
	TArray<FName> Items;
	int32 Gold = 0;
};

// Profile block "World".
struct FTarnWorldProfile
{
	int32 WorldLevel = 1;
	TArray<FName> Unlocked;
};

// Profile block "Guild".
struct FTarnGuildProfile
{
	FGuid GuildId;
	FString GuildName;
	FString Rank;
};

// Describes one profile block.
struct FTarnProfileBlockHeader
{
	FName BlockId;
	// The block's content version.
	int32 Version = 0;
	// Version of the block's record layout.
	int32 SchemaVersion = 1;
	int32 SizeBytes = 0;
};

// One profile block with its bytes.
struct FTarnProfileBlock
{
	FTarnProfileBlockHeader Header;
	// Not visible to scripts.
	TArray<uint8> Payload;
};

// A room announced on the local network.
struct FTarnLANRoomInfo
{
	FString HostId;
	FString RoomName;
	FString HostName;
	FString Map;
	FString Mode;
	// Where the announcement came from.
	FString Address;
	int32 GamePort = 0;
	int32 Players = 0;
	int32 MaxPlayers = 0;
	bool bPassword = false;
	FString BuildVersion;
	// Engine clock seconds of the latest announcement.
	double LastSeen = 0.0;
};

// What a player sets to host a LAN room.
struct FTarnLANHostSettings
{
	FString RoomName = TEXT("LAN Room");
	FString Map = TEXT("/Game/Maps/PlotMap");
	FString Mode = TEXT("1v1");
	int32 MaxPlayers = 2;
	int32 GamePort = 0;
	bool bPassword = false;
	FString Password;
};

// An editor-play account, stored in configuration.
struct FTarnPieAccountEntry
{
	FString User;
	FString Password;
	bool bEnabled = true;
};

// An editor-play session, stored in configuration only.
struct FTarnEditorSessionSlot
{
	// -1 = no editor instance.
	int32 PieIndex = -1;
	FString User;
	FString Token;
	// The player id as text.
	FString PlayerId;
};
