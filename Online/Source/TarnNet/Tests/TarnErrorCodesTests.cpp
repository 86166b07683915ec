/*
 * Compares the text of every listed error code, and of numbers outside the table, with the exact
 * "number name" form that TarnErrorCodeName returns.
 */
#include "TarnErrorCodes.h"

#include <gtest/gtest.h>

TEST(TarnErrorCodes, EveryCodeOfTheTableHasItsText)
{
	struct FCase { int32 Code; const char* Text; };
	// A number outside the table turns into the whole text "9001 Unknown", so the original number
	// is lost. The outsiders include the one just after a group (6010) and a negated valid code
	// (-6007), which must not be read as 6007.
	const FCase Table[] = {
		{0, "0 None"}, {1001, "1001 VersionMismatch"}, {1002, "1002 ClientTooOld"},
		{2001, "2001 ConnectTimeout"}, {2002, "2002 PortUnreachable"}, {2003, "2003 ResolveFailed"},
		{3001, "3001 RoomNotFound"}, {3002, "3002 RoomFull"}, {3003, "3003 RoomStarted"}, {3004, "3004 BadPassword"},
		{3005, "3005 RoomClosed"}, {4001, "4001 NotLoggedIn"}, {4002, "4002 BadToken"}, {4003, "4003 DuplicateLogin"},
		{4004, "4004 Banned"}, {5001, "5001 MessageTooLarge"}, {5002, "5002 DataCorrupt"}, {5003, "5003 ChunkFailed"},
		{5004, "5004 ChunkTimeout"}, {5005, "5005 ProfileVersionMismatch"}, {6001, "6001 MatchTimeout"},
		{6002, "6002 MatchCanceled"}, {6003, "6003 NoInstance"}, {6004, "6004 EloMismatch"}, {6005, "6005 TeamSizeInvalid"},
		{6006, "6006 PenaltyCooldown"}, {6007, "6007 ReadyTimeout"}, {6008, "6008 ReadyDeclined"},
		{6009, "6009 ReadyDisconnected"}, {7001, "7001 PartyNotFound"}, {7002, "7002 PartyFull"},
		{7003, "7003 NotPartyLeader"}, {7004, "7004 PartyClosed"}, {7005, "7005 PartyPlayerBusy"},
		{9001, "9001 Unknown"},
		// Outside the table.
		{6010, "9001 Unknown"}, {-1, "9001 Unknown"}, {1, "9001 Unknown"}, {-6007, "9001 Unknown"}, {INT32_MAX, "9001 Unknown"},
	};
	for (const FCase& Case : Table)
	{
		EXPECT_EQ(TarnErrorCodeName(Case.Code).ToUTF8(), Case.Text) << Case.Code;
	}
	// The enumerator gives the same text as its number does in the table.
	EXPECT_EQ(TarnErrorCodeName(ETarnErrorCode::ReadyTimeout).ToUTF8(), "6007 ReadyTimeout");
}
