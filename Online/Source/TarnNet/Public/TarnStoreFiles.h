#pragma once
// The files the online layer keeps between runs, below <Saved>/TarnNet:
//   Accounts.json, Session.json, LocalAccounts.json, Devices.json   JSON
//   LocalPlayer.id, LocalPlayer_<slot>.id                          one player id as text
//   Profiles/<32 hex>.profile | .json                              a player's profile blocks
// Each reader here turns a file into records and each writer records into a file; when to read
// or write, and what a failure means to the service, belongs to the service that owns the file.
//
// Every file but the player id files is rewritten whole: the new bytes go to "<path>.tmp",
// which is then moved onto the path. What a writer reports differs per file (see each).
//
// Text files are written one byte per character while every character is ASCII, else as
// FF FE and UTF-16LE (the device file: always UTF-8 without a mark). Readers take any mark
// (UTF-16LE/BE, UTF-8) and read unmarked text as UTF-8.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "TarnAccountRecords.h"
#include "TarnProfileStore.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// <Saved>/TarnNet, with a trailing slash.
TARNNET_API FString TarnStoreDir();

// Value forms of the JSON files: ids 8-4-4-4-12 upper-case with hyphens (the zero id as ""),
// times as UTC ISO 8601 with milliseconds (the zero time as ""). Readers take every form the
// engine parses; anything else reads as zero.
TARNNET_API FString TarnStoreIdText(const FGuid& Id);
TARNNET_API FGuid TarnStoreParseId(const FString& Text);
TARNNET_API FString TarnStoreTimeText(const FDateTime& Time);
TARNNET_API FDateTime TarnStoreParseTime(const FString& Text);

// --- accounts ---
// Every account in map order; "tokens" only for an account that holds one.
TARNNET_API FString TarnWriteAccountsJson(const TMap<FString, FTarnAccountRecord>& Accounts);
// Fills Out (emptied first) keyed by the trimmed, lower-cased user name: entries with an invalid
// user name or a zero player id are skipped, a later duplicate replaces an earlier one, token
// values that are not digests are replaced by their digest, tokens without a value are dropped.
// False when the text is not a JSON object.
TARNNET_API bool TarnReadAccountsJson(const FString& Text, TMap<FString, FTarnAccountRecord>& Out);
// A missing file is an empty store (true); an unreadable or malformed one is empty and false.
TARNNET_API bool TarnLoadAccountsFile(const FString& Path, TMap<FString, FTarnAccountRecord>& Out);
// True only when the new file took the old one's place; a failed move deletes the temporary file.
TARNNET_API bool TarnSaveAccountsFile(const FString& Path, const TMap<FString, FTarnAccountRecord>& Accounts);

// --- client session ---
struct FTarnClientSessionFile
{
	FString User;
	FGuid PlayerId;
	FString Server;
	// The token in the clear in memory; in the file it is protected for this user of this machine.
	FString Token;
	FString SavedAt;
};
// Empties Out, then fills it from the file. True when a root object was read. A "token" that
// does not unprotect (an older file's plain token) is taken as the token itself.
TARNNET_API bool TarnLoadClientSessionFile(const FString& Path, FTarnClientSessionFile& Out);
// True once the temporary file is written (the move's outcome is not looked at). When the token
// cannot be protected it is written empty, never in the clear.
TARNNET_API bool TarnSaveClientSessionFile(const FString& Path, const FTarnClientSessionFile& Session);

// --- local accounts ---
// Names in file order, empty ones and repeats (ignoring case) skipped. True when a root object
// was read; a missing file leaves Out empty and is false.
TARNNET_API bool TarnLoadLocalAccountsFile(const FString& Path, TArray<FString>& Out);
// As the session file: true once the temporary file is written.
TARNNET_API bool TarnSaveLocalAccountsFile(const FString& Path, const TArray<FString>& Names);

// --- devices ---
TARNNET_API FString TarnWriteDevicesJson(const TMap<FString, FTarnDeviceRecord>& Devices);
// Fills Out (emptied first): keys trimmed and lower-cased, entries whose key is not 64 hex digits
// skipped, candidates and accounts trimmed, lower-cased and taken once, addresses taken once,
// lists cut to their limits; a later entry replaces an earlier one of the same key. False when
// the text is not a JSON object.
TARNNET_API bool TarnReadDevicesJson(const FString& Text, TMap<FString, FTarnDeviceRecord>& Out);

// --- local player ids ---
// A non-zero id in any form the engine parses, blanks around it allowed; else false.
TARNNET_API bool TarnReadPlayerIdFile(const FString& Path, FGuid& OutId);
// Writes the id as 32 upper-case hex digits straight to the file (no temporary file); the
// folder is made first. A failed write is not reported.
TARNNET_API void TarnWritePlayerIdFile(const FString& Path, const FGuid& Id);

// --- profiles ---
// A binary profile refuses more blocks than this and blocks larger than TarnProfileMaxFileBlockBytes.
inline constexpr int32 TarnProfileMaxFileBlocks = 1024;
inline constexpr uint32 TarnProfileMaxFileBlockBytes = 67108864;
// ... and a file whose blocks declare more than this in all (twice the largest block).
inline constexpr int64 TarnProfileMaxFileTotalBytes = 2 * int64(TarnProfileMaxFileBlockBytes);

// "FPRC", version 1, the block count, then each block: id (archive string), version, schema,
// size, payload. Integers little-endian.
TARNNET_API TArray<uint8> TarnSerializeBinaryProfile(const FTarnProfileData& Profile);
// Adds the blocks of the image to Profile. False for an image shorter than 12 bytes, another
// magic or version, more than 1024 blocks or a block above 64 MiB; blocks read before the
// refusal stay in Profile. Reading past the end is no refusal: what is missing reads as zero.
// An image whose blocks declare more than 128 MiB in all is refused before any block is read,
// so that a file cannot ask for far more than it holds.
TARNNET_API bool TarnReadBinaryProfile(const TArray<uint8>& Image, FTarnProfileData& Profile);
// {"player": <32 hex>, "blocks": {<id>: {"version", "schema", "payload": <Base64>}}}
TARNNET_API FString TarnWriteJsonProfile(const FGuid& PlayerId, const FTarnProfileData& Profile);
// Adds the blocks of the document to Profile. False when the text does not parse, the root is
// not an object or "blocks" is missing; members that are not objects are skipped.
TARNNET_API bool TarnReadJsonProfile(const FString& Text, FTarnProfileData& Profile);

// --- writing through a temporary file ---
enum class ETarnStoreWrite : uint8
{
	Written,
	// The temporary file could not be written.
	TempFailed,
	// The temporary file could not be moved onto the path (it is left where it is).
	MoveFailed,
};
// Writes Bytes to "<Path>.tmp" (making the folder), then renames the temporary file onto Path,
// replacing it (even when it is read-only) in one step.
TARNNET_API ETarnStoreWrite TarnWriteThroughTemp(const FString& Path, const TArray<uint8>& Bytes);
// Writes the UTF-8 of TarnWriteDevicesJson's text through the temporary file as TarnWriteThroughTemp does.
TARNNET_API ETarnStoreWrite TarnSaveDevicesFile(const FString& Path, const TMap<FString, FTarnDeviceRecord>& Devices);
// The text in the automatic encoding (ASCII as single bytes, else FF FE and UTF-16LE).
TARNNET_API TArray<uint8> TarnEncodeStoreText(const FString& Text);
