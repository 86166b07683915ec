/*
 * Checks the client's call throttle against a clock moved by hand, then two helpers that turn
 * party refusal reasons into error codes and trim and shorten text. The throttle keeps the time of
 * the last accepted call per key, and each refusal leaves a line in the client log.
 */
#include "TarnRpcThrottle.h"
#include "TarnStringUtils.h"
#include "TarnTestProject.h"

#include "Misc/TestClock.h"

#include <gtest/gtest.h>

TEST(TarnRpcThrottle, OneCallPerIntervalCountedFromTheLastCallLetThrough)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	// Fixes the date as well as the time: the log file read at the end is named after 2026.12.18.
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 10, 0, 0));
	FTarnRpcThrottle Throttle;

	// At 0, 0.1, 0.25 and 0.4 s: the second is dropped, the third passes, the fourth comes too
	// soon after the third.
	EXPECT_TRUE(Throttle.Check(TEXT("party_ready"), 0.2f));
	Clock.AdvanceSeconds(0.1);
	EXPECT_FALSE(Throttle.Check(TEXT("party_ready"), 0.2f));
	Clock.AdvanceSeconds(0.15);
	EXPECT_TRUE(Throttle.Check(TEXT("party_ready"), 0.2f));
	Clock.AdvanceSeconds(0.15);
	// Only 0.15 s after the accepted call at 0.25 s. The upper-case spelling shares the entry of
	// party_ready, yet the log keeps the spelling it was called with.
	EXPECT_FALSE(Throttle.Check(TEXT("PARTY_READY"), 0.2f));

	// A refused call does not restart the interval; exactly the interval later is enough.
	EXPECT_TRUE(Throttle.Check(TEXT("surrender"), 2.0f));
	Clock.AdvanceSeconds(1.5);
	EXPECT_FALSE(Throttle.Check(TEXT("surrender"), 2.0f));
	Clock.AdvanceSeconds(0.5);
	EXPECT_TRUE(Throttle.Check(TEXT("surrender"), 2.0f));

	// Keys do not limit each other.
	EXPECT_TRUE(Throttle.Check(TEXT("party_mode"), 0.5f));
	EXPECT_TRUE(Throttle.Check(TEXT("party_ranked"), 0.5f));
	// The entries are party_ready, surrender, party_mode and party_ranked; PARTY_READY added none.
	EXPECT_EQ(Throttle.RpcLastCallTimes.Num(), 4);

	const std::string Log = FTarnTestProject::ReadBytes(Project / "Saved/Logs/TarnNet/Client/Marrowvale-Client-2026.12.18.log");
	EXPECT_NE(Log.find("| [Client] event=RpcThrottled key=party_ready min=0.2s\r\n"), std::string::npos);
	EXPECT_NE(Log.find("| [Client] event=RpcThrottled key=PARTY_READY min=0.2s\r\n"), std::string::npos);
	EXPECT_NE(Log.find("| [Client] event=RpcThrottled key=surrender min=2.0s\r\n"), std::string::npos);
}

TEST(TarnRpcThrottle, ReasonWordsToErrorCodes)
{
	struct FCase { const TCHAR* Reason; int32 Code; };
	// Words are looked for inside the reason, whatever their case, and a reason without a known
	// word, including an empty one, gives 9001.
	const FCase Cases[] = {
		{TEXT("party_full"), 7002}, {TEXT("PARTY_FULL"), 7002}, {TEXT("not_leader"), 7003}, {TEXT("already_in_party"), 7005},
		{TEXT("party_not_found"), 7001}, {TEXT("not_in_party"), 7001},
		// "full" is looked for first.
		{TEXT("not_leader_full"), 7002},
		{TEXT(""), 9001}, {TEXT("party_not_idle"), 9001}, {TEXT("member_not_ready:abc"), 9001}, {TEXT("party_elo_spread:300>200"), 9001},
		{TEXT("invite_expired"), 9001}, {TEXT("match_mismatch"), 9001},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(TarnPartyReasonToErrorCode(Case.Reason), Case.Code) << FString(Case.Reason).ToUTF8();
}

TEST(TarnStringUtils, TrimAndClamp)
{
	struct FCase { const TCHAR* Text; int32 Limit; const TCHAR* Result; };
	// Trimming comes before the limit, so "  hello  " with 2 gives "he" and not two spaces. A
	// limit of zero or less gives an empty string.
	const FCase Cases[] = {
		{TEXT("  hello  "), 2, TEXT("he")}, {TEXT("  hello  "), 0, TEXT("")}, {TEXT("  hello  "), -3, TEXT("")},
		{TEXT("\thi\r\n"), 64, TEXT("hi")}, {TEXT("hello"), 5, TEXT("hello")}, {TEXT("   "), 4, TEXT("")},
		{TEXT("a b c"), 3, TEXT("a b")},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(TarnTrimAndClamp(Case.Text, Case.Limit).ToUTF8(), FString(Case.Result).ToUTF8());
}
