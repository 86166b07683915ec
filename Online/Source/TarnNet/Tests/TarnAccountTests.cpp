/*
 * GoogleTest cases that drive the account service the way a server process would and check three
 * things: the returned outcome, the files on disk and the event lines logged for the day. A test
 * usually sets the clock and the command-line switches first, then builds a world with its service
 * on a private folder, then writes an accounts file by hand for the service to read when it first
 * needs it. A server restart is played by a second service pointed at the first one's file. Tests
 * that count event lines each use a calendar day of their own, so one test's lines don't add to
 * another's counts. Settings are changed on the shared default object, so a test that alters one
 * puts the old value back before it ends.
 */
#include "TarnAccountSettings.h"
#include "TarnAccountSubsystem.h"
#include "TarnPlayerController.h"
#include "TarnSessionSubsystem.h"
#include "TarnStoreFiles.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Engine/Engine.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CommandLine.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
std::string U8(const FString& S) { return S.ToUTF8(); }

// SHA-1 of "TarnNet:v1:alice:secret1", made with sha1sum.
const char* const AliceHashAccount = "98b9c416d0479b537e024b869e081f84203b23ba";
const FGuid AliceIdAccount(0xA11CE, 1, 2, 3);

// Counts lines that contain the text, not occurrences, and matches case exactly. A short needle
// also matches longer lines, so callers spell out enough fields to single out the event they mean.
size_t CountAccount(const std::vector<std::string>& Lines, const std::string& Needle)
{
	return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Needle) != std::string::npos; }));
}

// The process's command line for one test, with the account switches decided afresh.
struct FScopedSwitches
{
	// The switches are added to the existing command line, not put in its place. The reset has to
	// follow the Set, so that the next decision about the store is taken from the new line.
	explicit FScopedSwitches(const TCHAR* Switches) : Old(FCommandLine::Get())
	{
		FCommandLine::Set(*(Old + TEXT(" ") + Switches));
		UTarnAccountSubsystem::ResetProcessStateForTests();
	}
	// Puts the line back before resetting, so a test that declares no switches isn't left with
	// this one's choice. Scopes have to end in reverse order of creation, because each restores
	// the text it found.
	~FScopedSwitches()
	{
		FCommandLine::Set(*Old);
		UTarnAccountSubsystem::ResetProcessStateForTests();
	}
	// An owned copy: the constructor and the destructor both need the earlier text after Set has
	// changed the process's line.
	FString Old;
};

// A dedicated server's account service whose three files live in a folder of the test's own.
struct FAccounts
{
	// The net mode is set before the service is fetched, and the paths before the two loads, so
	// session and remembered names come from this folder. The accounts file isn't loaded here,
	// which leaves room to seed it or point AccountsFilePath elsewhere after construction.
	explicit FAccounts(const std::string& Name, ENetMode Mode = NM_DedicatedServer) : Dir(TarnSharedTestProject() / ("Accounts/" + Name))
	{
		// Clears what an earlier run left behind. Two live objects with the same name would share
		// a folder and the second would wipe the first, so tests that need several services give
		// each its own name.
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir);
		Fixture.World->SetNetMode(Mode);
		Service = UTarnAccountSubsystem::GetForGameInstance(Fixture.GameInstance);
		Service->AccountsFilePath = FString::FromUTF8(Dir + "/Accounts.json");
		Service->SessionFilePath = FString::FromUTF8(Dir + "/Session.json");
		Service->LocalAccountsFilePath = FString::FromUTF8(Dir + "/LocalAccounts.json");
		Service->LoadClientSession();
		Service->LoadRememberedAccounts();
	}
	// Writes the file directly, replacing its content without the service knowing. The temporary
	// stream closes at the end of the statement, so the bytes are on disk on return. Reason goes
	// into the JSON unescaped and must hold no quotes or backslashes.
	void SeedAlice(bool bBanned = false, const char* Reason = "")
	{
		std::ofstream(Dir + "/Accounts.json", std::ios::binary)
			<< "{\"version\":1,\"accounts\":[{\"user\":\"alice\",\"hash\":\"" << AliceHashAccount << "\",\"playerId\":\"" << U8(TarnStoreIdText(AliceIdAccount))
			<< "\",\"created\":\"\",\"lastLogin\":\"\",\"ip\":\"\",\"banned\":" << (bBanned ? "true" : "false") << ",\"banReason\":\"" << Reason << "\"}]}";
	}
	std::string File(const char* Name) const { return FTarnTestProject::ReadBytes(Dir + "/" + Name); }

	// Declared first, so the world and game instance exist before the constructor body asks for
	// the service, and are destroyed after the other members.
	FTarnWorldFixture Fixture;
	std::string Dir;
	// Borrowed from the game instance; nothing here deletes it.
	UTarnAccountSubsystem* Service = nullptr;
};
}

// Pins the hash to a digest computed outside the code. Accounts already on disk can log in only
// while the hashed text keeps exactly this form.
TEST(TarnAccounts, PasswordHashFollowsItsFormAndCompareIgnoresOnlyCase)
{
	EXPECT_EQ(U8(TarnPasswordHash(TEXT("alice"), TEXT("secret1"))), AliceHashAccount);
	// The user is trimmed and folded, the password is not.
	EXPECT_EQ(U8(TarnPasswordHash(TEXT("  ALICE "), TEXT("secret1"))), AliceHashAccount);
	EXPECT_NE(U8(TarnPasswordHash(TEXT("alice"), TEXT("Secret1"))), AliceHashAccount);
	// Hex digests may be stored in either letter case, so the comparison folds case but still
	// requires equal length: "abc" against "abcd" fails although one begins the other.
	EXPECT_TRUE(TarnDigestEquals(TEXT("abcDEF"), TEXT("ABCdef")));
	EXPECT_FALSE(TarnDigestEquals(TEXT("abcdef"), TEXT("abcdeg")));
	EXPECT_FALSE(TarnDigestEquals(TEXT("abc"), TEXT("abcd")));
	// The key lowers every script; the hash folds A-Z only, as stored hashes were made.
	EXPECT_EQ(U8(TarnAccountKey(TEXT(" Al\u00C9X "))), "al\u00E9x");
	EXPECT_EQ(U8(TarnAccountKey(TEXT("\u0410\u043D\u0434\u0440\u0435\u0439"))), "\u0430\u043D\u0434\u0440\u0435\u0439");
	EXPECT_EQ(U8(TarnPasswordHash(TEXT(" Al\u00C9X "), TEXT("secret1"))), "b399341bc0e50e69190b623e14550ed6ab28fff6");
}

TEST(TarnAccounts, NamesBeyondAsciiKeepTheirAccountAcrossARestart)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 3, 5, 9, 0, 0));
	FScopedSwitches Switches(TEXT("-TarnAccountsWritable"));
	FAccounts A("NonAscii");
	// A file as written before: a name with a capital beyond A-Z, its hash folding A-Z only.
	const FString Stored = TEXT("\u00C9lodie");
	// The entry has no created, lastLogin, ip or banReason field, so it also checks that a record
	// without them still loads and logs in.
	std::ofstream(A.Dir + "/Accounts.json", std::ios::binary)
		<< "{\"version\":1,\"accounts\":[{\"user\":\"" << U8(Stored) << "\",\"hash\":\"" << U8(TarnPasswordHash(Stored, TEXT("secret1")))
		<< "\",\"playerId\":\"" << U8(TarnStoreIdText(AliceIdAccount)) << "\",\"banned\":false}]}";
	const FString Andrei = TEXT("\u0410\u043D\u0434\u0440\u0435\u0439");
	const FTarnLoginOutcome Registered = A.Service->RegisterAccount(Andrei, TEXT("secret2"));
	ASSERT_TRUE(Registered.bSuccess);

	// A restart: a new service reads the file the first one wrote.
	FAccounts Again("NonAscii2");
	// Redirected before the first account call, since that call is what reads the file. The
	// session files stay in this object's own folder.
	Again.Service->AccountsFilePath = A.Service->AccountsFilePath;
	struct FCase
	{
		FString User;
		FString Password;
		FGuid Id;
	};
	// Each name is tried as stored, in small letters and in capitals, and all three spellings must
	// lead to the same player id.
	const FCase Cases[] = {
		{Stored, TEXT("secret1"), AliceIdAccount},
		{TEXT("\u00E9lodie"), TEXT("secret1"), AliceIdAccount},
		{TEXT(" \u00C9LODIE "), TEXT("secret1"), AliceIdAccount},
		{Andrei, TEXT("secret2"), Registered.PlayerId},
		{TEXT("\u0430\u043D\u0434\u0440\u0435\u0439"), TEXT("secret2"), Registered.PlayerId},
		{TEXT("\u0410\u041D\u0414\u0420\u0415\u0419"), TEXT("secret2"), Registered.PlayerId},
	};
	for (const FCase& C : Cases)
	{
		const FTarnLoginOutcome Out = Again.Service->Login(nullptr, C.User, C.Password);
		EXPECT_EQ(Out.Result, ETarnAccountResult::Success) << U8(C.User);
		EXPECT_EQ(Out.PlayerId, C.Id) << U8(C.User);
	}
	// Neither name passes to a second player, in any letter case.
	EXPECT_EQ(Again.Service->RegisterAccount(TEXT("\u00E9LODIE"), TEXT("other1")).Result, ETarnAccountResult::UserExists);
	EXPECT_EQ(Again.Service->RegisterAccount(Andrei, TEXT("other1")).Result, ETarnAccountResult::UserExists);
	EXPECT_EQ(Again.Service->GetAccountCount(), 2);

	// The logins above issued tokens and so wrote the file again. A third start checks that this
	// second rewrite kept both accounts and the hash of the stored spelling.
	FAccounts Third("NonAscii3");
	Third.Service->AccountsFilePath = A.Service->AccountsFilePath;
	EXPECT_EQ(Third.Service->GetAccountCount(), 2);
	EXPECT_EQ(Third.Service->Login(nullptr, Stored, TEXT("secret1")).PlayerId, AliceIdAccount);
}

// UnknownUser means the input passed the limits and reached the lookup; InvalidInput means it was
// turned away before. Names are trimmed first and then may have 1 to 24 characters, passwords 4 to
// 32: 24 and 25 n's, 3 and 4 letters, 32 and 33 p's sit on either side of each edge.
TEST(TarnAccounts, NameAndPasswordLimitsComeBeforeTheLookup)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 3, 1, 9, 0, 0));
	FScopedSwitches Switches(TEXT("-TarnAccountsWritable"));
	FAccounts A("Limits");
	A.SeedAlice();
	struct FCase
	{
		FString User;
		FString Password;
		ETarnAccountResult Expected;
	};
	const FString Name24 = FString::ChrN(24, TEXT('n'));
	const FCase Cases[] = {
		{Name24, TEXT("secret1"), ETarnAccountResult::UnknownUser},
		{Name24 + TEXT("n"), TEXT("secret1"), ETarnAccountResult::InvalidInput},
		{TEXT("  alice  "), TEXT("secret1"), ETarnAccountResult::Success},
		{TEXT("ALICE"), TEXT("secret1"), ETarnAccountResult::Success},
		{TEXT("al ice"), TEXT("secret1"), ETarnAccountResult::InvalidInput},
		{TEXT("al/ice"), TEXT("secret1"), ETarnAccountResult::InvalidInput},
		{TEXT("al:ice"), TEXT("secret1"), ETarnAccountResult::InvalidInput},
		{TEXT("al\\ice"), TEXT("secret1"), ETarnAccountResult::InvalidInput},
		{TEXT("nobody"), TEXT("abc"), ETarnAccountResult::InvalidInput},
		{TEXT("nobody"), FString::ChrN(33, TEXT('p')), ETarnAccountResult::InvalidInput},
		{TEXT("nobody"), TEXT("abcd"), ETarnAccountResult::UnknownUser},
		{TEXT("nobody"), FString::ChrN(32, TEXT('p')), ETarnAccountResult::UnknownUser},
		{TEXT("alice"), TEXT("Secret1"), ETarnAccountResult::WrongPassword},
	};
	for (const FCase& C : Cases)
	{
		const FTarnLoginOutcome Out = A.Service->Login(nullptr, C.User, C.Password);
		EXPECT_EQ(Out.Result, C.Expected) << U8(C.User) << " / " << U8(C.Password);
		EXPECT_EQ(Out.bSuccess, C.Expected == ETarnAccountResult::Success);
		// The outcome returns the name as typed, only trimmed: "ALICE" comes back as "ALICE" even
		// though the account is stored as alice. This holds for failures too.
		EXPECT_EQ(Out.User, C.User.TrimStartAndEnd());
	}
	// The expected counts come from the table: one wrong password for alice, two badly sized
	// passwords for nobody, and two successes, typed "  alice  " and "ALICE", which are both
	// logged as user=alice.
	const std::vector<std::string> Lines = TarnEventLines("Account", "2026.03.01");
	EXPECT_EQ(CountAccount(Lines, "[Account] event=LoginFailed user=alice result=4 message=密码错误"), 1u);
	EXPECT_EQ(CountAccount(Lines, "[Account] event=LoginFailed user=nobody result=2 message=账号或密码格式不正确"), 2u);
	// A login without a controller is "local" and skips identity, device and duplicates.
	EXPECT_EQ(CountAccount(Lines, "[Account] event=LoginOk user=alice id=" + U8(TarnStoreIdText(AliceIdAccount)) + " ip=local"), 2u);
}

// The steps depend on each other, as every login changes the list of five tokens that later checks
// and the event counts at the end rely on.
TEST(TarnAccounts, TokensKeepFiveMatchInAnyCaseExpireAndAreReReadOnAMiss)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 3, 2, 9, 0, 0));
	FScopedSwitches Switches(TEXT("-TarnAccountsWritable"));
	UTarnAccountSettings* Settings = GetMutableDefault<UTarnAccountSettings>();
	// The first logins run with the lifetime as configured, which has to mean no expiry: their
	// events are expected to say expires=never.
	const int32 OldLifetime = Settings->TokenLifetimeDays;
	FAccounts A("Tokens");
	A.SeedAlice();

	TArray<FString> Issued;
	// Six logins against a limit of five: the sixth pushes out the oldest, so Issued[0] is the
	// dead token used below and Issued[5] the newest live one.
	for (int I = 0; I < 6; ++I) Issued.Add(A.Service->Login(nullptr, TEXT("alice"), TEXT("secret1")).Token);
	for (const FString& T : Issued)
	{
		ASSERT_EQ(T.Len(), 36);
		EXPECT_EQ(T, T.ToUpper());
		EXPECT_EQ(T[8], TEXT('-'));
	}
	EXPECT_EQ(A.Service->FindAccountRecord(TEXT("alice"))->Tokens.Num(), 5);
	// The file holds digests only, never the token text.
	const std::string File = A.File("Accounts.json");
	// Looks for the text of the newest token, which is certainly still on the account, then for
	// its digest, to show that the login was saved and in which form.
	EXPECT_EQ(File.find(U8(Issued[5])), std::string::npos);
	EXPECT_NE(File.find(U8(TarnTokenDigest(Issued[5]))), std::string::npos);
	EXPECT_NE(File.find("\"lastLogin\""), std::string::npos);

	// Not in memory, so the file is read again, and it isn't there either. This is the one
	// mismatch logged on the first day with five tokens that are all ok.
	EXPECT_EQ(A.Service->LoginWithToken(nullptr, TEXT("alice"), Issued[0]).Result, ETarnAccountResult::TokenInvalid);
	const FTarnLoginOutcome Lower = A.Service->LoginWithToken(nullptr, TEXT(" Alice "), Issued[5].ToLower());
	EXPECT_TRUE(Lower.bSuccess);
	// Matching ignores case, but the outcome and the cache hold the token just as the caller sent
	// it, not in the upper case it was issued in.
	EXPECT_EQ(Lower.Token, Issued[5].ToLower());
	EXPECT_EQ(Lower.PlayerId, AliceIdAccount);
	EXPECT_EQ(A.Service->GetCachedToken(), Issued[5].ToLower());

	// A token another server wrote to the file is found by the re-read.
	{
		// The second service adds its token to the shared file while the first still holds its
		// older list in memory. The first login with that token therefore misses, reloads and
		// hits, which gives the single hit=1 event counted below.
		FAccounts Other("Tokens2");
		Other.Service->AccountsFilePath = A.Service->AccountsFilePath;
		const FString Elsewhere = Other.Service->Login(nullptr, TEXT("alice"), TEXT("secret1")).Token;
		EXPECT_TRUE(A.Service->LoginWithToken(nullptr, TEXT("alice"), Elsewhere).bSuccess);
	}

	// One day: expires exactly 24 hours after issue; the expired token goes at the next password login.
	Settings->TokenLifetimeDays = 1;
	const FString Daily = A.Service->Login(nullptr, TEXT("alice"), TEXT("secret1")).Token;
	// FTimespan(1) is one tick of 100 nanoseconds. The token works at 24 hours less a tick and is
	// refused at exactly 24 hours, so the expiry moment itself no longer counts as valid.
	Clock.Advance(FTimespan::FromHours(24) - FTimespan(1));
	EXPECT_TRUE(A.Service->LoginWithToken(nullptr, TEXT("alice"), Daily).bSuccess);
	Clock.Advance(FTimespan(1));
	EXPECT_EQ(A.Service->LoginWithToken(nullptr, TEXT("alice"), Daily).Result, ETarnAccountResult::TokenInvalid);
	// Five before and five after, for different reasons: first the expired token is still listed,
	// then the password login drops it, leaving four, and adds a new one.
	EXPECT_EQ(A.Service->FindAccountRecord(TEXT("alice"))->Tokens.Num(), 5);
	A.Service->Login(nullptr, TEXT("alice"), TEXT("secret1"));
	EXPECT_EQ(A.Service->FindAccountRecord(TEXT("alice"))->Tokens.Num(), 5);
	Settings->TokenLifetimeDays = OldLifetime;

	// An empty name or token is rejected as bad input before any token is looked up, so it answers
	// differently from a token that doesn't match.
	EXPECT_EQ(A.Service->LoginWithToken(nullptr, TEXT(""), Daily).Message, TEXT("缺少账号或登录令牌"));
	EXPECT_EQ(A.Service->LoginWithToken(nullptr, TEXT("alice"), TEXT("")).Result, ETarnAccountResult::InvalidInput);

	const std::vector<std::string> Lines = TarnEventLines("Account", "2026.03.02");
	EXPECT_EQ(CountAccount(Lines, "event=TokenIssued user=alice len=36 tokens=4 expires=never"), 1u);
	// Three events: the fifth and sixth logins, and the login on the second service, which started
	// from the five tokens in the file and ended with five again.
	EXPECT_EQ(CountAccount(Lines, "event=TokenIssued user=alice len=36 tokens=5 expires=never"), 3u);
	EXPECT_EQ(CountAccount(Lines, "event=TokenIssued user=alice len=36 tokens=5 expires=2026-03-03T09:00:00.000Z"), 1u);
	EXPECT_EQ(CountAccount(Lines, "[Account] event=TokenReloaded user=alice len=36 hit=1 tokens=5"), 1u);
	EXPECT_EQ(CountAccount(Lines, "[Account] event=TokenMismatch user=alice len=36 tokens=[ok, ok, ok, ok, ok]"), 1u);
	// Events give a token's length but not its text, so a log can't be used to log in.
	for (const FString& T : Issued) EXPECT_EQ(CountAccount(Lines, U8(T)), 0u);
	// A day later: the expired token is listed as such, and the next token expires a day on.
	const std::vector<std::string> Later = TarnEventLines("Account", "2026.03.03");
	EXPECT_EQ(CountAccount(Later, "[Account] event=TokenReloaded user=alice len=36 hit=0 tokens=5"), 1u);
	EXPECT_EQ(CountAccount(Later, "[Account] event=TokenMismatch user=alice len=36 tokens=[ok, ok, ok, ok, expired]"), 1u);
	EXPECT_EQ(CountAccount(Later, "event=TokenIssued user=alice len=36 tokens=5 expires=2026-03-04T09:00:01.000Z"), 0u);
	EXPECT_EQ(CountAccount(Later, "event=TokenIssued user=alice len=36 tokens=5 expires=2026-03-04T09:00:00.000Z"), 1u);
}

// A token miss reads the accounts file again; a file that has not changed since it was read
// is not parsed again, with the same results as if it were.
TEST(TarnAccounts, AMissOnAnUnchangedFileUsesTheKeptParse)
{
	// No switch means a read-only store, so the token issued next exists only in this service's
	// memory and not in the file. The check on Mine depends on that.
	FScopedSwitches Switches(TEXT(""));
	FAccounts A("KeptParse");
	A.SeedAlice();
	const std::string Path = A.Dir + "/Accounts.json";
	const FString Mine = A.Service->Login(nullptr, TEXT("alice"), TEXT("secret1")).Token;
	ASSERT_FALSE(Mine.IsEmpty());

	// The same file as far as size, time and inode tell, but bytes no parse could read: only a
	// store rebuilt from the kept parse still knows alice.
	struct stat Before;
	// Size and times are taken before the overwrite, because they must be put back exactly for the
	// file to look unchanged.
	ASSERT_EQ(stat(Path.c_str(), &Before), 0);
	{
		// Opening for both reading and writing doesn't truncate, so the same inode keeps its
		// length. The inner block closes the stream before the times are set; a later flush would
		// move the modification time again.
		std::fstream Junk(Path, std::ios::in | std::ios::out | std::ios::binary);
		Junk << std::string(static_cast<size_t>(Before.st_size), '#');
	}
	const struct timespec Times[2] = {Before.st_atim, Before.st_mtim};
	// Restores access and modification time to the nanosecond. The inode's change time can't be
	// set this way and does move, so the test holds only while the comparison leaves that field
	// out.
	ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
	// TokenInvalid, not UnknownUser, is the point: the account was still found after the re-read.
	const FTarnLoginOutcome Miss = A.Service->LoginWithToken(nullptr, TEXT("alice"), TEXT("not-a-token"));
	EXPECT_EQ(Miss.Result, ETarnAccountResult::TokenInvalid) << U8(Miss.Message);
	// As after a parse of the file: this read-only server's own token is gone with the re-read.
	EXPECT_EQ(A.Service->LoginWithToken(nullptr, TEXT("alice"), Mine).Result, ETarnAccountResult::TokenInvalid);

	// A changed file is parsed again.
	A.SeedAlice(true, "changed");
	// In memory alice isn't banned when this call starts; the ban arrives with the re-read, and
	// the miss still answers TokenInvalid. The new file is 6 bytes longer, "true" for "false" and
	// 7 letters of reason, so it differs in size whatever the clock says.
	EXPECT_EQ(A.Service->LoginWithToken(nullptr, TEXT("alice"), TEXT("not-a-token")).Result, ETarnAccountResult::TokenInvalid);
	ASSERT_NE(A.Service->FindAccountRecord(TEXT("alice")), nullptr);
	EXPECT_TRUE(A.Service->FindAccountRecord(TEXT("alice"))->bBanned);
}

// Read-only calls still report success where they can work in memory, so the proof lies in
// comparing the file's bytes before and after.
TEST(TarnAccounts, AReadOnlyStoreIsNeverWrittenAndSaysSoOnce)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 3, 13, 9, 0, 0));
	{
		// With both switches given, read-only wins. The inner block ends this scope before the
		// next one begins.
		FScopedSwitches Switches(TEXT("-TarnAccountsReadOnly -TarnAccountsWritable"));
		FAccounts A("ReadOnlyBoth");
		EXPECT_TRUE(A.Service->IsAccountsReadOnly());
	}
	FScopedSwitches Switches(TEXT(""));
	FAccounts A("ReadOnly");
	A.SeedAlice();
	const std::string Before = A.File("Accounts.json");
	EXPECT_TRUE(A.Service->IsAccountsReadOnly());
	const FTarnLoginOutcome Out = A.Service->Login(nullptr, TEXT("alice"), TEXT("secret1"));
	EXPECT_TRUE(Out.bSuccess);
	// Returns true although nothing is written: skipping the write isn't treated as a failure.
	// Callers can't tell from the result whether the file changed.
	EXPECT_TRUE(A.Service->SaveAccounts());
	EXPECT_TRUE(A.Service->SetAccountBanned(TEXT("alice"), true, TEXT("x")));
	EXPECT_EQ(A.File("Accounts.json"), Before);
	const FTarnLoginOutcome Reg = A.Service->RegisterAccount(TEXT("bob"), TEXT("secret2"));
	EXPECT_EQ(Reg.Result, ETarnAccountResult::StorageError);
	EXPECT_EQ(Reg.Message, TEXT("当前服务器账号库只读，请到登录服注册"));
	// The process that ran the login caches it, even a server.
	EXPECT_EQ(A.Service->GetCachedUser(), TEXT("alice"));
	// Read-only covers the accounts file alone; the client session file is still written.
	EXPECT_NE(A.File("Session.json").find("\"user\""), std::string::npos);

	// The settings do not make a store writable; only a switch does.
	UTarnAccountSettings* Settings = GetMutableDefault<UTarnAccountSettings>();
	Settings->bAccountsReadOnly = false;
	EXPECT_TRUE(A.Service->IsAccountsReadOnly());
	EXPECT_TRUE(A.Service->SaveAccounts());
	EXPECT_EQ(A.File("Accounts.json"), Before);
	Settings->bAccountsReadOnly = true;

	const std::vector<std::string> Lines = TarnEventLines("Account", "2026.03.13");
	// The save was asked for more than once, yet one line is logged. The path in the needle ties
	// the count to this folder.
	EXPECT_EQ(CountAccount(Lines, "[Account] event=SaveSkipped reason=readonly path=" + A.Dir + "/Accounts.json"), 1u);
	EXPECT_EQ(CountAccount(Lines, "[Account] event=RegisterRejected user=bob reason=readonly"), 1u);
}

// Input limits are checked before the name is looked up, and a badly sized name and a badly sized
// password share one message that doesn't say which was wrong.
TEST(TarnAccounts, RegistrationChecksInOrderAndFindingNeverShowsTheHash)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 3, 4, 9, 0, 0));
	FScopedSwitches Switches(TEXT("-TarnAccountsReadWrite"));
	FAccounts A("Register");
	A.SeedAlice();
	const FString Combined = TEXT("账号需 1-24 位、密码需 4-32 位，且不能含空格与路径符号");
	EXPECT_EQ(A.Service->RegisterAccount(FString::ChrN(25, TEXT('b')), TEXT("secret2")).Message, Combined);
	EXPECT_EQ(A.Service->RegisterAccount(TEXT("bob"), TEXT("abc")).Message, Combined);
	EXPECT_EQ(A.Service->RegisterAccount(TEXT("b:ob"), TEXT("secret2")).Result, ETarnAccountResult::InvalidInput);
	EXPECT_EQ(A.Service->RegisterAccount(TEXT("ALICE"), TEXT("secret2")).Message, TEXT("该账号已存在"));
	const FTarnLoginOutcome Bob = A.Service->RegisterAccount(TEXT(" Bob "), TEXT("secret2"));
	ASSERT_TRUE(Bob.bSuccess);
	EXPECT_EQ(Bob.Message, TEXT("注册成功"));
	// Registering creates the account but doesn't log in, so there is a player id and no token.
	EXPECT_TRUE(Bob.Token.IsEmpty());
	EXPECT_TRUE(Bob.PlayerId.IsValid());
	EXPECT_EQ(A.Service->GetAccountCount(), 2);

	FTarnAccountRecord Found;
	// FindAccount fills the caller's record with the hash blanked, while FindAccountRecord gives
	// the service's own record with the hash in it. The name is stored trimmed but in its typed
	// case, "Bob", and found in any case.
	ASSERT_TRUE(A.Service->FindAccount(TEXT("  BOB "), Found));
	EXPECT_EQ(Found.User, TEXT("Bob"));
	EXPECT_TRUE(Found.PasswordHash.IsEmpty());
	EXPECT_FALSE(A.Service->FindAccountRecord(TEXT("bob"))->PasswordHash.IsEmpty());
	EXPECT_TRUE(A.Service->HasAccount(TEXT("bob")));

	// A new service reads what was written.
	FAccounts Again("Register2");
	Again.Service->AccountsFilePath = A.Service->AccountsFilePath;
	EXPECT_TRUE(Again.Service->Login(nullptr, TEXT("bob"), TEXT("secret2")).bSuccess);

	ASSERT_TRUE(A.Service->SetAccountBanned(TEXT("alice"), true, TEXT("cheat")));
	// A password login tells the reason for the ban; a token login on the next line gives only the
	// bare message.
	EXPECT_EQ(A.Service->Login(nullptr, TEXT("alice"), TEXT("secret1")).Message, TEXT("该账号已被封禁：cheat"));
	EXPECT_EQ(A.Service->LoginWithToken(nullptr, TEXT("alice"), TEXT("whatever")).Message, TEXT("该账号已被封禁"));
	// Lifting a ban clears the stored reason and discards the one passed in.
	ASSERT_TRUE(A.Service->SetAccountBanned(TEXT("alice"), false, TEXT("ignored")));
	EXPECT_TRUE(A.Service->FindAccountRecord(TEXT("alice"))->BanReason.IsEmpty());
	EXPECT_FALSE(A.Service->SetAccountBanned(TEXT("nobody"), true, TEXT("x")));

	const std::vector<std::string> Lines = TarnEventLines("Account", "2026.03.04");
	EXPECT_EQ(CountAccount(Lines, "LoginFailed user=Bob"), 0u);
	EXPECT_EQ(CountAccount(Lines, "LoginFailed user=b:ob"), 0u);
}

TEST(TarnAccounts, NewNamesRefuseControlCharactersThatStoredNamesKeep)
{
	FScopedSwitches Switches(TEXT("-TarnAccountsReadWrite"));
	FAccounts A("ControlNames");
	// Builds names from single characters so that control codes can stand next to letters. In a
	// string literal "\x01b" would be read as the one character 0x1B, since b is a hex digit too.
	auto Named = [](std::initializer_list<TCHAR> Chars) {
		FString Name;
		for (const TCHAR C : Chars) Name.AppendChar(C);
		return Name;
	};
	// An account made before the rule, its name holding U+0001.
	const FString OldName = Named({u'o', u'l', u'd', 0x01, u'n', u'a', u'm', u'e'});
	// The file carries the control character as a JSON escape, while the hash is taken over the
	// real character, so login works only if reading turns the escape back into U+0001.
	std::ofstream(A.Dir + "/Accounts.json", std::ios::binary)
		<< "{\"version\":1,\"accounts\":[{\"user\":\"old\\u0001name\",\"hash\":\"" << U8(TarnPasswordHash(OldName, TEXT("secret1")))
		<< "\",\"playerId\":\"" << U8(TarnStoreIdText(AliceIdAccount)) << "\",\"banned\":false}]}";
	// Covers both ends of the range below the space, 0x00 and 0x1F, values within it, and 0x7F on
	// its own.
	const FString Refused[] = {
		Named({u'a', 0x00, u'b'}), Named({u'a', 0x01, u'b'}), Named({u'a', 0x1B, u'[', u'2', u'J'}), Named({u'a', 0x1F}), Named({0x7F}),
	};
	for (const FString& Name : Refused)
	{
		EXPECT_FALSE(TarnIsValidNewUserName(Name));
		const FTarnLoginOutcome Outcome = A.Service->RegisterAccount(Name, TEXT("secret2"));
		EXPECT_FALSE(Outcome.bSuccess);
		EXPECT_EQ(Outcome.Result, ETarnAccountResult::InvalidInput);
	}
	EXPECT_TRUE(TarnIsValidNewUserName(TEXT("李雷~!")));
	// Still one account, so none of the refused names was stored on the way to its error.
	EXPECT_EQ(A.Service->GetAccountCount(), 1);
	// The stored account is read and logs in as before.
	EXPECT_TRUE(A.Service->HasAccount(OldName));
	EXPECT_TRUE(A.Service->Login(nullptr, OldName, TEXT("secret1")).bSuccess);
}

TEST(TarnAccounts, SavingBeforeAnyReadKeepsTheStoredAccounts)
{
	FScopedSwitches Switches(TEXT("-TarnAccountsWritable"));
	FAccounts A("SaveFirst");
	A.SeedAlice();
	// Nothing has been read yet, so the service must load the file before saving; writing its
	// empty list straight out would erase alice.
	ASSERT_TRUE(A.Service->SaveAccounts());
	EXPECT_NE(A.File("Accounts.json").find("\"alice\""), std::string::npos);
}

// Three ways to drop or replace a cached login differ in which fields they clear and whether the
// file follows, so each starts from known values.
TEST(TarnAccounts, ClearingOperationsEachTouchTheirOwnFields)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 3, 5, 9, 0, 0));
	FAccounts A("Clearing");
	// Sets the fields directly instead of calling CacheLogin, whose own rules about keeping a
	// token would blur what is being checked.
	auto Fill = [&]() {
		A.Service->CachedUser = TEXT("alice");
		A.Service->CachedPlayerId = AliceIdAccount;
		A.Service->CachedServer = TEXT("10.0.0.1:7777");
		A.Service->CachedSavedAt = TEXT("2026-03-05T09:00:00.000Z");
		A.Service->CachedToken = TEXT("TOKEN-1");
	};
	Fill();
	// Clears all five fields in memory and writes the emptied session to the file as well.
	A.Service->ClearCachedLogin();
	EXPECT_FALSE(A.Service->HasCachedLogin());
	EXPECT_FALSE(A.Service->GetCachedPlayerId().IsValid());
	EXPECT_TRUE(A.Service->GetCachedServer().IsEmpty());
	EXPECT_TRUE(A.Service->CachedSavedAt.IsEmpty());
	EXPECT_TRUE(A.Service->GetCachedToken().IsEmpty());
	FTarnClientSessionFile File;
	ASSERT_TRUE(TarnLoadClientSessionFile(A.Service->SessionFilePath, File));
	EXPECT_TRUE(File.Token.IsEmpty());
	EXPECT_TRUE(File.User.IsEmpty());

	Fill();
	A.Service->SaveClientSession();
	// Clears the login and token in memory but keeps the server address and leaves the file alone,
	// which is why the later load brings alice and TOKEN-1 back.
	A.Service->ForgetClientSession();
	EXPECT_FALSE(A.Service->HasCachedLogin());
	EXPECT_TRUE(A.Service->GetCachedToken().IsEmpty());
	EXPECT_EQ(A.Service->GetCachedServer(), TEXT("10.0.0.1:7777"));
	ASSERT_TRUE(TarnLoadClientSessionFile(A.Service->SessionFilePath, File));
	EXPECT_EQ(File.Token, TEXT("TOKEN-1"));

	ASSERT_TRUE(A.Service->LoadClientSession());
	EXPECT_EQ(A.Service->GetCachedUser(), TEXT("alice"));
	EXPECT_EQ(A.Service->GetCachedPlayerId(), AliceIdAccount);
	EXPECT_EQ(A.Service->GetCachedToken(), TEXT("TOKEN-1"));

	// Caching a login keeps the token of the same user only.
	EXPECT_TRUE(A.Service->CacheLogin(TEXT(" ALICE "), AliceIdAccount, TEXT("")));
	// The name matches once trimmed and folded, so the token stays. The empty server argument
	// likewise leaves the known address in place; a different user, bob, loses the token.
	EXPECT_EQ(A.Service->GetCachedToken(), TEXT("TOKEN-1"));
	EXPECT_EQ(A.Service->GetCachedServer(), TEXT("10.0.0.1:7777"));
	EXPECT_TRUE(A.Service->CacheLogin(TEXT("bob"), FGuid(), TEXT("10.0.0.2:7777")));
	EXPECT_TRUE(A.Service->GetCachedToken().IsEmpty());
	EXPECT_EQ(A.Service->GetCachedServer(), TEXT("10.0.0.2:7777"));

	A.Service->RememberClientSession(TEXT(" carol "), TEXT("SECRET-TOKEN"), AliceIdAccount);
	EXPECT_EQ(A.Service->GetCachedUser(), TEXT("carol"));
	EXPECT_EQ(A.Service->GetCachedServer(), TEXT("10.0.0.2:7777"));

	const std::vector<std::string> Lines = TarnEventLines("Account", "2026.03.05");
	EXPECT_EQ(CountAccount(Lines, "[Account] event=ClientSessionCleared "), 1u);
	// len=12 is the length of "SECRET-TOKEN"; the text itself must not appear in the log.
	EXPECT_EQ(CountAccount(Lines, "[Account] event=ClientSessionCached user=carol hasToken=1 len=12 player=" + U8(AliceIdAccount.ToString(EGuidFormats::Digits))), 1u);
	EXPECT_EQ(CountAccount(Lines, "SECRET-TOKEN"), 0u);
}

// The list runs alice, then bob and alice, then ALICE and bob: a repeated name moves to the front
// and takes its newest spelling. The blank name is ignored.
TEST(TarnAccounts, RememberedNamesMoveToTheFrontAndAreCapped)
{
	UTarnAccountSettings* Settings = GetMutableDefault<UTarnAccountSettings>();
	FAccounts A("Remembered");
	A.Service->RememberLocalAccount(TEXT("alice"));
	A.Service->RememberLocalAccount(TEXT(" bob "));
	A.Service->RememberLocalAccount(TEXT("ALICE"));
	A.Service->RememberLocalAccount(TEXT("  "));
	EXPECT_EQ(A.Service->GetLocalAccounts(), (TArray<FString>{TEXT("ALICE"), TEXT("bob")}));
	EXPECT_EQ(A.Service->GetActiveAccountName(), TEXT("ALICE"));
	// Forgetting ignores case but doesn't trim, so " bob" removes nothing and "BOB" does.
	A.Service->ForgetLocalAccount(TEXT(" bob"));
	EXPECT_EQ(A.Service->GetLocalAccounts().Num(), 2);
	A.Service->ForgetLocalAccount(TEXT("BOB"));
	EXPECT_EQ(A.Service->GetLocalAccounts(), (TArray<FString>{TEXT("ALICE")}));
	ASSERT_TRUE(A.Service->LoadRememberedAccounts());
	EXPECT_EQ(A.Service->GetLocalAccounts(), (TArray<FString>{TEXT("ALICE")}));

	const int32 Old = Settings->MaxLocalAccounts;
	// A limit of zero still keeps one name, the newest, so the active account isn't lost.
	Settings->MaxLocalAccounts = 0;
	A.Service->RememberLocalAccount(TEXT("carol"));
	EXPECT_EQ(A.Service->GetLocalAccounts(), (TArray<FString>{TEXT("carol")}));
	Settings->MaxLocalAccounts = Old;
}

// Disabled entries and entries without a name are skipped first, leaving p1, p2 and p3; the
// instance number then wraps over those three.
TEST(TarnAccounts, PlayInEditorInstancesWrapOntoTheEnabledAccounts)
{
	UTarnAccountSettings* Settings = GetMutableDefault<UTarnAccountSettings>();
	const TArray<FTarnPieAccountEntry> Old = Settings->PieAccounts;
	auto Entry = [](const TCHAR* User, const TCHAR* Password, bool bEnabled) {
		FTarnPieAccountEntry E;
		E.User = User;
		E.Password = Password;
		E.bEnabled = bEnabled;
		return E;
	};
	Settings->PieAccounts = {Entry(TEXT("p1"), TEXT("w1"), true), Entry(TEXT("off"), TEXT("x"), false), Entry(TEXT(""), TEXT("x"), true),
		Entry(TEXT("p2"), TEXT("w2"), true), Entry(TEXT("p3"), TEXT("w3"), true)};
	UEngine* Engine = NewObject<UEngine>();
	// Rooted so that garbage collection can't take it while GEngine points to it.
	Engine->AddToRoot();
	UEngine* const OldEngine = GEngine;
	GEngine = Engine;
	{
		FAccounts A("Pie");
		// Outside play-in-editor: the first entry, and the instance number reads -1.
		EXPECT_EQ(A.Service->GetPIEInstanceIndex(), -1);
		EXPECT_EQ(A.Service->GetAutoLoginUser(), TEXT("p1"));
		FWorldContext& Context = Engine->CreateNewWorldContext(EWorldType::PIE);
		Context.SetCurrentWorld(A.Fixture.World);
		const struct
		{
			int32 Instance;
			const TCHAR* User;
			const TCHAR* Password;
		} Cases[] = {{4, TEXT("p2"), TEXT("w2")}, {2, TEXT("p3"), TEXT("w3")}, {0, TEXT("p1"), TEXT("w1")}, {-1, TEXT("p3"), TEXT("w3")}};
		for (const auto& C : Cases)
		{
			Context.PIEInstance = C.Instance;
			EXPECT_EQ(A.Service->GetPIEInstanceIndex(), C.Instance);
			EXPECT_EQ(A.Service->GetAutoLoginUser(), C.User) << C.Instance;
			EXPECT_EQ(A.Service->GetAutoLoginPassword(), C.Password) << C.Instance;
		}
		EXPECT_TRUE(A.Service->ShouldAutoLogin());
		// Without enabled entries: the remembered name, with no password.
		for (FTarnPieAccountEntry& E : Settings->PieAccounts) E.bEnabled = false;
		EXPECT_FALSE(A.Service->ShouldAutoLogin());
		A.Service->RememberLocalAccount(TEXT("local"));
		EXPECT_EQ(A.Service->GetAutoLoginUser(), TEXT("local"));
		EXPECT_TRUE(A.Service->GetAutoLoginPassword().IsEmpty());
		EXPECT_TRUE(A.Service->ShouldAutoLogin());
		// ShouldAutoLogin says yes, yet the attempt is refused: having a name to use and being
		// allowed to log in with it are decided separately.
		const FTarnLoginOutcome Auto = A.Service->AutoLoginFromCache(nullptr);
		EXPECT_EQ(Auto.Result, ETarnAccountResult::ServerOnly);
		EXPECT_EQ(Auto.Message, TEXT("当前环境未启用持久调试登录"));
		// The context refers to the fixture's world, so it goes before the block ends and that
		// world is destroyed.
		Engine->DestroyWorldContext(A.Fixture.World);
	}
	GEngine = OldEngine;
	Engine->RemoveFromRoot();
	Settings->PieAccounts = Old;
}

// The store is writable and alice exists, so net mode is the one thing left that can cause these
// refusals. SaveAccounts returns false here, unlike on a read-only server, where it returns true.
TEST(TarnAccounts, ANetworkClientNeitherLogsInNorRegisters)
{
	FScopedSwitches Switches(TEXT("-TarnAccountsWritable"));
	FAccounts A("Client", NM_Client);
	A.SeedAlice();
	EXPECT_EQ(A.Service->Login(nullptr, TEXT("alice"), TEXT("secret1")).Message, TEXT("登录必须在服务器端执行"));
	EXPECT_EQ(A.Service->LoginWithToken(nullptr, TEXT("alice"), TEXT("t")).Result, ETarnAccountResult::ServerOnly);
	EXPECT_EQ(A.Service->RegisterAccount(TEXT("bob"), TEXT("secret2")).Message, TEXT("只能在服务器端注册账号"));
	EXPECT_FALSE(A.Service->SaveAccounts());
	EXPECT_FALSE(A.Service->CacheLogin(TEXT("alice"), AliceIdAccount, TEXT("")));
	EXPECT_FALSE(A.Service->IsServerSide());
}

// The claim returns the controller that was displaced, or null when there is none, so the caller
// knows whom to remove. Claiming again with the same controller displaces nobody; an invalid id
// isn't stored, and a null controller leaves the current holder in place.
TEST(TarnAccounts, OneControllerHoldsEachPlayerIdAndTheNewestWins)
{
	FTarnWorldFixture Fixture;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
	APlayerController* First = Fixture.World->SpawnActor<APlayerController>();
	APlayerController* Second = Fixture.World->SpawnActor<APlayerController>();
	const FGuid Id(1, 2, 3, 4);
	EXPECT_EQ(Session->ClaimPlayerController(Id, First), nullptr);
	EXPECT_EQ(Session->ClaimPlayerController(Id, Second), First);
	EXPECT_EQ(Session->ClaimPlayerController(Id, Second), nullptr);
	EXPECT_EQ(Session->ClaimPlayerController(FGuid(), First), nullptr);
	EXPECT_FALSE(Session->ControllersByPlayer.Contains(FGuid()));
	EXPECT_EQ(Session->ClaimPlayerController(Id, nullptr), nullptr);
	EXPECT_EQ(Session->ControllersByPlayer.FindRef(Id).Get(), Second);
}

// Joins the two halves: a login with a controller takes over the player id, and the earlier
// controller is destroyed.
TEST(TarnAccounts, ALoginOfTheSameAccountRemovesTheEarlierSession)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 3, 6, 9, 0, 0));
	FScopedSwitches Switches(TEXT("-TarnAccountsWritable"));
	FAccounts A("Duplicate");
	A.SeedAlice();
	ATarnPlayerController* First = A.Fixture.World->SpawnActor<ATarnPlayerController>();
	ATarnPlayerController* Second = A.Fixture.World->SpawnActor<ATarnPlayerController>();
	ASSERT_TRUE(A.Service->Login(First, TEXT("alice"), TEXT("secret1")).bSuccess);
	ASSERT_TRUE(A.Service->Login(Second, TEXT("alice"), TEXT("secret1")).bSuccess);
	EXPECT_TRUE(First->IsActorBeingDestroyed());
	EXPECT_FALSE(Second->IsActorBeingDestroyed());
	// The same controller again, and a login after the earlier one is gone, remove nobody.
	ASSERT_TRUE(A.Service->Login(Second, TEXT("alice"), TEXT("secret1")).bSuccess);
	EXPECT_FALSE(Second->IsActorBeingDestroyed());
	// Three logins but one Kicked line, naming the first controller: only the second login found
	// another session to remove.
	EXPECT_EQ(CountAccount(TarnEventLines("Account", "2026.03.06"), "[Account] event=Kicked user=alice old=" + U8(First->GetName())), 1u);
}
