/*
 * Builds join tokens with TarnBuildJoinToken and checks that TarnValidateJoinToken, or its variant
 * with a previous key, accepts them or refuses them with the right error code. A token is six
 * pieces joined by dots: instance id, player id, role, team, expiry, and a hex HMAC-SHA256 taken
 * over "v2|" and the first five pieces. The fixture pins the clock, which fixes both expiry and
 * the log's timestamps. Its Sign makes validly signed payloads that the builder would not write,
 * and its Check seeds the outputs so that a write on failure shows.
 */
#include "TarnJoinToken.h"
#include "TarnSha256.h"
#include "TarnTestProject.h"
#include "TarnUnixTime.h"

#include "Misc/TestClock.h"

#include <gtest/gtest.h>

namespace
{
std::string U8JoinToken(const FString& S) { return S.ToUTF8(); }

const FString TokenSecret(TEXT("0123456789abcdef0123456789abcdef"));
const FGuid TokenInstance(0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u);
const FGuid TokenPlayer(0xAAAAAAAAu, 0xBBBBBBBBu, 0xCCCCCCCCu, 0xDDDDDDDDu);

struct FJoinTokenTest : ::testing::Test
{
	// The project is shared by the tests of the process, so its log files grow from test to test
	// and a log check can't assume that it starts with an empty file.
	FTarnTestProject& Project = TarnSharedTestProject();
	// Now() follows this clock, so "a second ago" and "equal to now" are exact in the tables below
	// and don't depend on how fast a test runs.
	UE::Test::FTestClock Clock{FDateTime(2026, 12, 18, 12, 0, 0)};
	int64 Now() const { return TarnNowUnixSeconds(); }

	// The "v2|" prefix goes into the HMAC but not into the token text. Payload "I.P.01.0.0" gives
	// "I.P.01.0.0." plus the digest of "v2|I.P.01.0.0", so a refusal of such a token is due to its
	// spelling and not to a wrong key.
	FString Sign(const FString& Key, const FString& Payload) const { return Payload + TEXT(".") + TarnHmacSha256Hex(Key, TEXT("v2|") + Payload); }

	struct FResult
	{
		bool bOk = false;
		FString Error;
		FGuid InstanceId, PlayerId;
		// 0xFF lies outside the accepted roles (4 is already refused) and no token here uses team
		// 12345, so finding these values after a call shows that the validator left them alone.
		uint8 Role = 0xFF;
		int32 TeamId = 12345;
	};
	// An all-zero Expected switches the instance comparison off: the table accepts the good token
	// both with FGuid() and with its own instance.
	FResult Check(const FString& Token, const FGuid& Expected = FGuid(), const FString& Key = TokenSecret) const
	{
		FResult R;
		// A leftover error must be cleared on success, since the accepted cases compare Error with
		// an empty string.
		R.Error = TEXT("stale");
		R.bOk = TarnValidateJoinToken(Key, Token, Expected, R.InstanceId, R.PlayerId, R.Role, R.TeamId, R.Error);
		return R;
	}
};
}

TEST(TarnJoinToken, SignatureMatchesAnIndependentComputation)
{
	// The digest is a literal, so a change made alike in the builder and the validator, which
	// would still agree with each other, fails here. It also pins the layout: ids as 32 upper-case
	// digits without hyphens, numbers in plain decimal.
	EXPECT_EQ(U8JoinToken(TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 0, 1, 0)),
		"11111111222222223333333344444444.AAAAAAAABBBBBBBBCCCCCCCCDDDDDDDD.0.1.0."
		"eb8168eb15bb3d41fb97d722c5c9279b0857f11c2b00433fd31b301f4b9030e1");
}

TEST_F(FJoinTokenTest, ValidationTable)
{
	const FGuid Other(1, 2, 3, 4);
	const FString Good = TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 2, 5, Now() + 60);
	const FString Payload = FString::Printf(TEXT("%s.%s"), *TokenInstance.ToString(), *TokenPlayer.ToString());
	int32 Dot = INDEX_NONE;
	Good.FindLastChar(u'.', Dot);
	// Only the text after the last dot is raised to upper case. The signed payload stays byte for
	// byte the same, so this tests the comparison of the digest and nothing else.
	const FString GoodUpper = Good.Left(Dot + 1) + Good.Mid(Dot + 1).ToUpper();

	// An empty Error stands for a token that must be accepted.
	struct FCase { const char* Name; FString Token; FGuid Expected; const char* Error; };
	// Most refused tokens break one thing. Pieces are counted before anything else is read:
	// "a.b.c" has three, the good token plus ".x" has seven. The one-digit-off case writes 0 over
	// the last digit, or 1 where it already is 0, so the digit really changes.
	const FCase Cases[] = {
		{"good", Good, FGuid(), ""},
		{"expected instance matches", Good, TokenInstance, ""},
		{"upper-case signature", GoodUpper, TokenInstance, ""},
		{"expiry equal to now", TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 0, 0, Now()), FGuid(), ""},
		{"expiry zero never expires", TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 0, 0, 0), FGuid(), ""},
		{"negative expiry never expires", TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 0, 0, -7), FGuid(), ""},
		{"zero player id", TarnBuildJoinToken(TokenSecret, TokenInstance, FGuid(), 0, 0, 0), FGuid(), ""},
		{"expired a second ago", TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 0, 0, Now() - 1), FGuid(), "token_expired"},
		{"three pieces", TEXT("a.b.c"), FGuid(), "token_parts"},
		{"seven pieces", Good + TEXT(".x"), FGuid(), "token_parts"},
		{"empty text", TEXT(""), FGuid(), "token_parts"},
		{"bad instance", TEXT("zz.") + TokenPlayer.ToString() + TEXT(".0.0.0.") + FString::ChrN(64, u'0'), FGuid(), "token_ids"},
		{"hyphenated ids parse", Sign(TokenSecret, TokenInstance.ToString(EGuidFormats::DigitsWithHyphens) + TEXT(".") + TokenPlayer.ToString() + TEXT(".0.0.0")), FGuid(), ""},
		// The role is refused before expiry and signature are looked at.
		{"role 4", Payload + TEXT(".4.0.1.") + FString::ChrN(64, u'0'), FGuid(), "token_role"},
		{"role -1", Payload + TEXT(".-1.0.1.") + FString::ChrN(64, u'0'), FGuid(), "token_role"},
		{"role 01 (signed as written)", Sign(TokenSecret, Payload + TEXT(".01.0.0")), FGuid(), "token_signature"},
		{"team +5", Sign(TokenSecret, Payload + TEXT(".0.+5.0")), FGuid(), "token_signature"},
		{"expiry with trailing text", Sign(TokenSecret, Payload + TEXT(".0.0.0x")), FGuid(), "token_signature"},
		{"empty signature", Payload + TEXT(".0.0.0."), FGuid(), "token_signature"},
		{"other key", TarnBuildJoinToken(TEXT("another key"), TokenInstance, TokenPlayer, 0, 0, 0), FGuid(), "token_signature"},
		{"signature one digit off", Good.LeftChop(1) + (Good.EndsWith(TEXT("0")) ? TEXT("1") : TEXT("0")), FGuid(), "token_signature"},
		{"another instance", Good, Other, "token_instance"},
	};
	for (const FCase& Case : Cases)
	{
		const FResult R = Check(Case.Token, Case.Expected);
		EXPECT_EQ(U8JoinToken(R.Error), Case.Error) << Case.Name;
		// The first character of an empty C string is its terminator, so this asks for success
		// exactly where no error is expected.
		EXPECT_EQ(R.bOk, *Case.Error == 0) << Case.Name;
		if (!R.bOk)
		{
			// Outputs are written only on success.
			EXPECT_FALSE(R.InstanceId.IsValid()) << Case.Name;
			EXPECT_EQ(R.Role, 0xFF) << Case.Name;
			EXPECT_EQ(R.TeamId, 12345) << Case.Name;
		}
	}

	const FResult R = Check(Good);
	EXPECT_EQ(R.InstanceId, TokenInstance);
	EXPECT_EQ(R.PlayerId, TokenPlayer);
	EXPECT_EQ(R.Role, 2);
	EXPECT_EQ(R.TeamId, 5);
}

// The room takes each token once by its text: a second spelling of the same values under the
// same signature would let one token in again.
TEST_F(FJoinTokenTest, ASignedTokenVerifiesOnlyAsTheLobbyWroteIt)
{
	const int64 Expiry = Now() + 60;
	const FString Ids = TokenInstance.ToString() + TEXT(".") + TokenPlayer.ToString();
	// Signed over role 0 and team 1 as the builder writes them. The respelled tokens below all
	// carry this one signature.
	const FString Signature = TarnHmacSha256Hex(TokenSecret, FString::Printf(TEXT("v2|%s.0.1.%lld"), *Ids, static_cast<long long>(Expiry)));
	const FString Written = FString::Printf(TEXT("%lld"), static_cast<long long>(Expiry));
	// The plain spelling has to pass first, or the refusals below would prove nothing about
	// spelling.
	ASSERT_TRUE(Check(Ids + TEXT(".0.1.") + Written + TEXT(".") + Signature).bOk);
	ASSERT_TRUE(Check(TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 0, -1, -7)).bOk) << "negative values are written with their sign";

	// Each row respells one piece so that a lenient number reader would still get the signed
	// value. Team 4294967297 is 2^32 + 1, which cut to 32 bits is 1, the team that was signed.
	const struct
	{
		const char* Role;
		const char* Team;
		FString Expiry;
	} Respelled[] = {
		{"00", "1", Written},
		{"+0", "1", Written},
		{"0x", "1", Written},
		{"0", "+1", Written},
		{"0", "01", Written},
		{"0", "1x", Written},
		{"0", " 1", Written},
		{"0", "1", TEXT("0") + Written},
		{"0", "1", TEXT("+") + Written},
		{"0", "1", Written + TEXT(" ")},
		{"-0", "1", Written},
		{"0", "4294967297", Written},
	};
	for (const auto& Case : Respelled)
	{
		const FString Token = FString::Printf(TEXT("%s.%hs.%hs.%s.%s"), *Ids, Case.Role, Case.Team, *Case.Expiry, *Signature);
		const FResult R = Check(Token);
		EXPECT_FALSE(R.bOk) << U8JoinToken(Token);
		EXPECT_EQ(U8JoinToken(R.Error), "token_signature") << U8JoinToken(Token);
	}
	// Nor are such spellings good when signed as written: the lobby never writes them.
	EXPECT_EQ(U8JoinToken(Check(Sign(TokenSecret, Ids + TEXT(".0.01.") + Written)).Error), "token_signature");
}

TEST_F(FJoinTokenTest, ExpiryFollowsTheClock)
{
	const FString Token = TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 0, -1, Now() + 10);
	EXPECT_TRUE(Check(Token).bOk);
	// Now equals the expiry at this point and the token still holds; it is refused from the next
	// second on.
	Clock.AdvanceSeconds(10);
	EXPECT_TRUE(Check(Token).bOk);
	Clock.AdvanceSeconds(1);
	EXPECT_EQ(U8JoinToken(Check(Token).Error), "token_expired");
}

TEST_F(FJoinTokenTest, RotationAcceptsThePreviousKeyOnlyWhileItIsSet)
{
	const FString Old(TEXT("old-key-old-key-old-key-old-key-old"));
	const FString New(TEXT("new-key-new-key-new-key-new-key-new"));
	const FString Token = TarnBuildJoinToken(Old, TokenInstance, TokenPlayer, 3, 1, 0);
	FGuid I, P;
	uint8 Role = 0;
	int32 Team = 0;
	FString Error;
	// The token was signed with Old, so it can pass only by way of the second key, and the
	// mismatch under New must not remain in Error.
	EXPECT_TRUE(TarnValidateJoinTokenWithRotation(New, Old, Token, TokenInstance, I, P, Role, Team, Error));
	EXPECT_TRUE(Error.IsEmpty());
	EXPECT_EQ(Role, 3);
	EXPECT_FALSE(TarnValidateJoinTokenWithRotation(New, FString(), Token, TokenInstance, I, P, Role, Team, Error));
	EXPECT_EQ(U8JoinToken(Error), "token_signature");
	// Under the previous key the instance is still checked.
	EXPECT_FALSE(TarnValidateJoinTokenWithRotation(New, Old, Token, FGuid(9, 9, 9, 9), I, P, Role, Team, Error));
	// The reported reason comes from the key that matched, not from the failed try with New.
	EXPECT_EQ(U8JoinToken(Error), "token_instance");
}

TEST_F(FJoinTokenTest, CheckLogsTheOutcomeWithoutTheToken)
{
	const FString Token = TarnBuildJoinToken(TokenSecret, TokenInstance, TokenPlayer, 1, 2, 0);
	Check(Token);
	Check(Token, FGuid(), TEXT("wrong"));
	const std::string Log = FTarnTestProject::ReadBytes(Project / "Saved/Logs/TarnNet/Token/Marrowvale-Token-2026.12.18.log");
	// Both lines bear the same time because the clock stands still between the two calls. The
	// failure line gives the reason but no ids, and lines end in CR LF.
	const std::string Expected =
		"2026-12-18T12:00:00.000Z | [Token] event=ValidateOk instance=11111111222222223333333344444444 "
		"player=AAAAAAAABBBBBBBBCCCCCCCCDDDDDDDD role=1 team=2\r\n"
		"2026-12-18T12:00:00.000Z | [Token] event=ValidateFailed reason=token_signature\r\n";
	// Other tests of this process write to the same category.
	ASSERT_GE(Log.size(), Expected.size());
	// Compares the tail alone. The size check above keeps this unsigned subtraction from wrapping
	// round on a short log.
	EXPECT_EQ(Log.substr(Log.size() - Expected.size()), Expected);
}

TEST_F(FJoinTokenTest, SelfTestPassesAndWritesNoKeyOrToken)
{
	FString Error(TEXT("stale"));
	EXPECT_TRUE(TarnRunTokenSelfTest(Error)) << U8JoinToken(Error);
	EXPECT_TRUE(Error.IsEmpty());
	const std::string Log = FTarnTestProject::ReadBytes(Project / "Saved/Logs/TarnNet/Token/Marrowvale-Token-2026.12.18.log");
	EXPECT_EQ(Log.find("key"), std::string::npos);
	// "v2|" begins the text that is signed, so finding it would mean that a signing input had been
	// logged.
	EXPECT_EQ(Log.find("v2|"), std::string::npos);
}

TEST(TarnJoinToken, ConstantTimeComparisonFoldsAsciiCaseOnly)
{
	EXPECT_TRUE(TarnConstantTimeEqualsIgnoreCase(TEXT("abcDEF09"), TEXT("ABCdef09")));
	EXPECT_FALSE(TarnConstantTimeEqualsIgnoreCase(TEXT("abc"), TEXT("abcd")));
	EXPECT_FALSE(TarnConstantTimeEqualsIgnoreCase(TEXT("abc"), TEXT("abd")));
	// These two letters differ in case alone, but outside ASCII, so they must count as different.
	EXPECT_FALSE(TarnConstantTimeEqualsIgnoreCase(FString(u"é"), FString(u"É")));
	EXPECT_TRUE(TarnConstantTimeEqualsIgnoreCase(TEXT(""), TEXT("")));
}
