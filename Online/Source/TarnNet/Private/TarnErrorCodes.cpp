/*
 * Turns a numeric error code into fixed text made of its number and name, for example "3002
 * RoomFull", through a single switch that keeps no state.
 */
#include "TarnErrorCodes.h"

// The number in each text is typed by hand and not printed from Code, so a changed enumerator
// value needs the same change in its string here, or the text would show the old number.
FString TarnErrorCodeName(int32 Code)
{
	// The cast lets callers pass a plain integer, and a value that matches no enumerator simply
	// falls through to the default.
	switch (static_cast<ETarnErrorCode>(Code))
	{
	case ETarnErrorCode::None: return TEXT("0 None");
	case ETarnErrorCode::VersionMismatch: return TEXT("1001 VersionMismatch");
	case ETarnErrorCode::ClientTooOld: return TEXT("1002 ClientTooOld");
	case ETarnErrorCode::ConnectTimeout: return TEXT("2001 ConnectTimeout");
	case ETarnErrorCode::PortUnreachable: return TEXT("2002 PortUnreachable");
	case ETarnErrorCode::ResolveFailed: return TEXT("2003 ResolveFailed");
	case ETarnErrorCode::RoomNotFound: return TEXT("3001 RoomNotFound");
	case ETarnErrorCode::RoomFull: return TEXT("3002 RoomFull");
	case ETarnErrorCode::RoomStarted: return TEXT("3003 RoomStarted");
	case ETarnErrorCode::BadPassword: return TEXT("3004 BadPassword");
	case ETarnErrorCode::RoomClosed: return TEXT("3005 RoomClosed");
	case ETarnErrorCode::NotLoggedIn: return TEXT("4001 NotLoggedIn");
	case ETarnErrorCode::BadToken: return TEXT("4002 BadToken");
	case ETarnErrorCode::DuplicateLogin: return TEXT("4003 DuplicateLogin");
	case ETarnErrorCode::Banned: return TEXT("4004 Banned");
	case ETarnErrorCode::MessageTooLarge: return TEXT("5001 MessageTooLarge");
	case ETarnErrorCode::DataCorrupt: return TEXT("5002 DataCorrupt");
	case ETarnErrorCode::ChunkFailed: return TEXT("5003 ChunkFailed");
	case ETarnErrorCode::ChunkTimeout: return TEXT("5004 ChunkTimeout");
	case ETarnErrorCode::ProfileVersionMismatch: return TEXT("5005 ProfileVersionMismatch");
	case ETarnErrorCode::MatchTimeout: return TEXT("6001 MatchTimeout");
	case ETarnErrorCode::MatchCanceled: return TEXT("6002 MatchCanceled");
	case ETarnErrorCode::NoInstance: return TEXT("6003 NoInstance");
	case ETarnErrorCode::EloMismatch: return TEXT("6004 EloMismatch");
	case ETarnErrorCode::TeamSizeInvalid: return TEXT("6005 TeamSizeInvalid");
	case ETarnErrorCode::PenaltyCooldown: return TEXT("6006 PenaltyCooldown");
	case ETarnErrorCode::ReadyTimeout: return TEXT("6007 ReadyTimeout");
	case ETarnErrorCode::ReadyDeclined: return TEXT("6008 ReadyDeclined");
	case ETarnErrorCode::ReadyDisconnected: return TEXT("6009 ReadyDisconnected");
	case ETarnErrorCode::PartyNotFound: return TEXT("7001 PartyNotFound");
	case ETarnErrorCode::PartyFull: return TEXT("7002 PartyFull");
	case ETarnErrorCode::NotPartyLeader: return TEXT("7003 NotPartyLeader");
	case ETarnErrorCode::PartyClosed: return TEXT("7004 PartyClosed");
	case ETarnErrorCode::PartyPlayerBusy: return TEXT("7005 PartyPlayerBusy");
	// Catches each value without a case of its own, including negative ones. The number passed in
	// is lost: an unlisted 1234 also reads "9001 Unknown", so a new enumerator needs its own case
	// to be told apart.
	default: return TEXT("9001 Unknown");
	}
}
