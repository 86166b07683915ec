/*
 * Pins down the on-disk form of each store: accounts, devices, the client session, local account
 * names, the player id and profiles. Tests write below the shared test project's Saved folder,
 * then either read back through the loaders or compare the raw bytes. For accounts and devices the
 * expected text is built with the general JSON writer and must equal the store's own writer
 * exactly, so member order counts. The registry tests share one Devices.json, which the device
 * subsystem reads when a fixture's game instance comes up; the file therefore has to be in place
 * before the fixture and removed afterwards.
 */
#include "TarnAccountSubsystem.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnSha256.h"
#include "TarnStoreFiles.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Dom/JsonObject.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <gtest/gtest.h>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
FString Path(const std::string& Relative) { return FString::FromUTF8(TarnSharedTestProject() / Relative); }

void WriteBytes(const std::string& File, const std::string& Bytes)
{
	// The parent folder is made first, because an output stream creates a file but not its
	// directories, and would fail without a word.
	std::filesystem::create_directories(std::filesystem::path(File).parent_path());
	// Binary mode keeps line ends and zero bytes as given. The temporary stream is closed at the
	// end of this statement, so the whole file is there for the next read.
	std::ofstream(File, std::ios::binary) << Bytes;
}

// Fills the fields the tests compare with fixed values. Two accounts differ in name and in the
// first word of the id; ban, last login and tokens stay at their defaults.
FTarnAccountRecord Account(const TCHAR* User, uint32 Id)
{
	FTarnAccountRecord R;
	R.User = User;
	R.PasswordHash = TEXT("0123456789abcdef0123456789abcdef01234567");
	R.PlayerId = FGuid(Id, 2, 3, 4);
	R.CreatedAt = FDateTime(2025, 3, 4, 5, 6, 7, 890);
	R.LastIp = TEXT("10.0.0.7");
	return R;
}

void ExpectSameAccounts(const TMap<FString, FTarnAccountRecord>& A, const TMap<FString, FTarnAccountRecord>& B)
{
	// Equal counts plus every key of A found in B means the two key sets are the same. An ASSERT
	// here leaves this helper, not the calling test.
	ASSERT_EQ(A.Num(), B.Num());
	for (const auto& Pair : A)
	{
		const FTarnAccountRecord* Other = B.Find(Pair.Key);
		ASSERT_NE(Other, nullptr) << TCHAR_TO_UTF8(*Pair.Key);
		EXPECT_EQ(Other->User, Pair.Value.User);
		EXPECT_EQ(Other->PasswordHash, Pair.Value.PasswordHash);
		EXPECT_EQ(Other->PlayerId, Pair.Value.PlayerId);
		EXPECT_EQ(Other->CreatedAt, Pair.Value.CreatedAt);
		EXPECT_EQ(Other->LastIp, Pair.Value.LastIp);
		EXPECT_EQ(Other->bBanned, Pair.Value.bBanned);
		EXPECT_EQ(Other->BanReason, Pair.Value.BanReason);
		// Only the number of tokens is compared, because the reader replaces a plain token by its
		// digest and the values may rightly differ.
		EXPECT_EQ(Other->Tokens.Num(), Pair.Value.Tokens.Num());
	}
}

// Points the per-user key at a folder of the test's own.
struct FScopedConfigHome
{
	FScopedConfigHome() : Folder(TarnSharedTestProject() / "ConfigHome")
	{
		const char* Old = std::getenv("XDG_CONFIG_HOME");
		// The text is copied before setenv runs, since the pointer from getenv may not outlive a
		// change to the environment. The flag tells a variable that was set but empty from one
		// that was not set.
		if (Old) OldValue = Old, bHadOld = true;
		setenv("XDG_CONFIG_HOME", Folder.c_str(), 1);
	}
	~FScopedConfigHome()
	{
		if (bHadOld) setenv("XDG_CONFIG_HOME", OldValue.c_str(), 1);
		else unsetenv("XDG_CONFIG_HOME");
	}
	std::string Folder;
	std::string OldValue;
	bool bHadOld = false;
};

// Repeats one character 64 times. Callers also pass characters that are not hex digits where the
// text is not used as a device key.
std::string Hex64(char Digit) { return std::string(64, Digit); }
}

TEST(TarnStoreFiles, UserNameRuleAndTokenDigest)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bValid;
	};
	// The length limit lies between the two alphabet runs: a to x is 24 characters and passes, a
	// to y is 25 and fails. Blanks around a name are trimmed before the check, while a blank
	// inside it, a path separator or a colon makes it invalid.
	const FCase Cases[] = {
		{TEXT("alice"), true}, {TEXT("  bob  "), true}, {TEXT("李雷"), true}, {TEXT("a.b-c_d!"), true},
		{TEXT("abcdefghijklmnopqrstuvwx"), true}, {TEXT("abcdefghijklmnopqrstuvwxy"), false}, {TEXT(""), false}, {TEXT("   "), false},
		{TEXT("a b"), false}, {TEXT("a/b"), false}, {TEXT("a:b"), false}, {TEXT("a\\b"), false}, {TEXT("a\tb"), false},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(TarnIsValidUserName(Case.Name), Case.bValid) << TCHAR_TO_UTF8(Case.Name);

	// The digest ignores the letter case of the token and is 64 lower-case hex digits.
	const FString Digest = TarnTokenDigest(TEXT("0a1b2c3d-aaaa"));
	// The token is hashed in upper case: digesting "0a1b2c3d-aaaa" gives the plain SHA-256 of
	// "0A1B2C3D-AAAA".
	EXPECT_EQ(Digest, TarnSha256Hex(TEXT("0A1B2C3D-AAAA")));
	EXPECT_EQ(Digest, TarnTokenDigest(TEXT("0A1B2C3D-aaaa")));
	EXPECT_TRUE(TarnIsHexKey64(Digest));
	EXPECT_EQ(Digest, Digest.ToLower());
}

TEST(TarnStoreFiles, AccountsFileIsSingleByteUntilATextNeedsMoreAndReadsBackTheSame)
{
	const FString File = Path("Saved/TarnNet/Accounts.json");
	TMap<FString, FTarnAccountRecord> Accounts;
	// The map key is the lower-case name, while the record keeps the spelling the user chose.
	Accounts.Add(TEXT("alice"), Account(TEXT("Alice"), 1));
	Accounts.Add(TEXT("bob"), Account(TEXT("bob"), 2));
	ASSERT_TRUE(TarnSaveAccountsFile(File, Accounts));
	std::string Bytes = FTarnTestProject::ReadBytes(TCHAR_TO_UTF8(*File));
	ASSERT_GE(Bytes.size(), 2u);
	EXPECT_EQ(Bytes[0], '{');
	// No token: no "tokens" key at all.
	EXPECT_EQ(Bytes.find("tokens"), std::string::npos);
	EXPECT_NE(Bytes.find("\"playerId\""), std::string::npos);
	// Alice's id is the four words 1, 2, 3, 4. The second and third are split by the dashes, so
	// 00000002 and 00000003 appear as 0000-0002-0000-0003, run together with the last word.
	EXPECT_NE(Bytes.find("00000001-0000-0002-0000-000300000004"), std::string::npos);
	// The save goes through a temporary file beside the target, which must be gone once the save
	// has succeeded.
	EXPECT_FALSE(FTarnTestProject::Exists(TCHAR_TO_UTF8(*(File + TEXT(".tmp")))));
	TMap<FString, FTarnAccountRecord> Read;
	ASSERT_TRUE(TarnLoadAccountsFile(File, Read));
	ExpectSameAccounts(Accounts, Read);
	EXPECT_EQ(Read.Find(TEXT("alice"))->Tokens.Num(), 0);

	Accounts.Find(TEXT("bob"))->bBanned = true;
	// One text outside ASCII changes the encoding of the whole file, so even the opening brace
	// takes two bytes, '{' and 0, after the FF FE mark.
	Accounts.Find(TEXT("bob"))->BanReason = TEXT("作弊");
	ASSERT_TRUE(TarnSaveAccountsFile(File, Accounts));
	Bytes = FTarnTestProject::ReadBytes(TCHAR_TO_UTF8(*File));
	ASSERT_GE(Bytes.size(), 4u);
	EXPECT_EQ(static_cast<unsigned char>(Bytes[0]), 0xFF);
	EXPECT_EQ(static_cast<unsigned char>(Bytes[1]), 0xFE);
	EXPECT_EQ(Bytes[2], '{');
	EXPECT_EQ(Bytes[3], '\0');
	// Read still holds the earlier accounts here; a load replaces what is in the map.
	ASSERT_TRUE(TarnLoadAccountsFile(File, Read));
	ExpectSameAccounts(Accounts, Read);
	EXPECT_EQ(Read.Find(TEXT("bob"))->BanReason, TEXT("作弊"));
}

// A store file's document: its version and its one list of entries, as the JSON writer prints it.
FString StoreDocumentText(const TCHAR* ListName, const TArray<TSharedPtr<FJsonValue>>& Entries)
{
	TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
	// Members are printed in the order they are set, so the version comes before the list, and the
	// store writers have to follow the same order.
	Root->SetNumberField(TEXT("version"), 1);
	Root->SetArrayField(ListName, Entries);
	FString Out;
	FJsonSerializer::Serialize(Root, TJsonWriterFactory<TCHAR>::Create(&Out));
	return Out;
}

// The accounts text, as a JSON document of the same members in the same order would print it.
FString AccountsAsDocument(const TMap<FString, FTarnAccountRecord>& Accounts)
{
	TArray<TSharedPtr<FJsonValue>> Entries;
	// Walks the same map the store writer is given, so the entries come out in the same order on
	// both sides.
	for (const auto& Pair : Accounts)
	{
		const FTarnAccountRecord& R = Pair.Value;
		// The order of these calls is the member order of the file. Adding or moving a member in
		// the store writer needs the same change here, or each comparison with this text fails.
		TSharedRef<FJsonObject> E = MakeShared<FJsonObject>();
		E->SetStringField(TEXT("user"), R.User);
		E->SetStringField(TEXT("hash"), R.PasswordHash);
		E->SetStringField(TEXT("playerId"), TarnStoreIdText(R.PlayerId));
		E->SetStringField(TEXT("created"), TarnStoreTimeText(R.CreatedAt));
		E->SetStringField(TEXT("lastLogin"), TarnStoreTimeText(R.LastLoginAt));
		E->SetStringField(TEXT("ip"), R.LastIp);
		E->SetBoolField(TEXT("banned"), R.bBanned);
		E->SetStringField(TEXT("banReason"), R.BanReason);
		// An account without tokens has no "tokens" member at all, not an empty list.
		if (R.Tokens.Num() > 0)
		{
			TArray<TSharedPtr<FJsonValue>> Tokens;
			for (const FTarnAccountToken& Token : R.Tokens)
			{
				TSharedRef<FJsonObject> T = MakeShared<FJsonObject>();
				T->SetStringField(TEXT("value"), Token.Value);
				T->SetStringField(TEXT("issued"), TarnStoreTimeText(Token.IssuedAt));
				T->SetStringField(TEXT("expires"), TarnStoreTimeText(Token.ExpiresAt));
				Tokens.Add(MakeShared<FJsonValueObject>(T));
			}
			E->SetArrayField(TEXT("tokens"), Tokens);
		}
		Entries.Add(MakeShared<FJsonValueObject>(E));
	}
	return StoreDocumentText(TEXT("accounts"), Entries);
}

TEST(TarnStoreFiles, AccountsTextIsTheDocumentFormOfTheRecords)
{
	TMap<FString, FTarnAccountRecord> Accounts;
	EXPECT_EQ(TarnWriteAccountsJson(Accounts), AccountsAsDocument(Accounts)) << "no accounts";

	Accounts.Add(TEXT("alice"), Account(TEXT("alice"), 1));
	FTarnAccountRecord Bob = Account(TEXT("bob"), 2);
	Bob.bBanned = true;
	// Quotes, a line feed, a tab and a backslash need escaping, while the two Chinese characters
	// go into the text as they are.
	Bob.BanReason = TEXT("said \"hi\"\n\t作弊 \\ done");
	for (int32 Index = 0; Index < 2; ++Index)
	{
		FTarnAccountToken Token;
		Token.Value = FString::Printf(TEXT("token%d"), Index);
		Token.IssuedAt = FDateTime(2025, 6, 1 + Index);
		// Covers both kinds of expiry: the largest time there is, standing for a token that does
		// not expire, and an ordinary date.
		Token.ExpiresAt = Index == 0 ? FDateTime::MaxValue() : FDateTime(2099, 1, 1);
		Bob.Tokens.Add(Token);
	}
	Accounts.Add(TEXT("bob"), Bob);
	const FString Text = TarnWriteAccountsJson(Accounts);
	EXPECT_EQ(Text, AccountsAsDocument(Accounts));
	TMap<FString, FTarnAccountRecord> Read;
	ASSERT_TRUE(TarnReadAccountsJson(Text, Read));
	ExpectSameAccounts(Accounts, Read);
}

// What a save puts on disk is the document form of the records in the store's encoding, byte
// for byte, whichever way the file is written: single bytes while every text is ASCII (escapes
// and all), UTF-16 with its mark as soon as one text is not.
TEST(TarnStoreFiles, SavedAccountsFileHoldsTheEncodedDocumentForm)
{
	// Takes the record by value and returns the changed copy, so the caller's record is untouched.
	// The values are numbers padded to 64 digits, index 2 giving 63 zeros and a 2, which already
	// has the shape of a digest.
	auto WithTokens = [](FTarnAccountRecord Record, int32 Count) {
		for (int32 Index = 0; Index < Count; ++Index)
		{
			FTarnAccountToken Token;
			Token.Value = FString::Printf(TEXT("%064d"), Index);
			Token.IssuedAt = FDateTime(2025, 6, 1 + Index, 1, 2, 3, 4);
			Token.ExpiresAt = Index == 0 ? FDateTime::MaxValue() : FDateTime();
			Record.Tokens.Add(Token);
		}
		return Record;
	};
	struct FCase
	{
		const char* Label;
		TArray<FTarnAccountRecord> Records;
		bool bWide;
		// Entries without a player id are skipped on reading.
		int32 ReadBack;
	};
	FTarnAccountRecord Escapes = Account(TEXT("quoted"), 7);
	Escapes.bBanned = true;
	// Mixes the short escapes with control characters that have none. The blank after \x1f ends
	// the hex escape; without it the compiler would take the 'e' of "end" as a further digit.
	Escapes.BanReason = TEXT("said \"hi\"\n\t\\ \r\b\f \x01\x1f end/");
	// With no player id set, this record is written like the others but dropped on reading, so its
	// case expects 0 accounts back.
	FTarnAccountRecord Bare;
	Bare.User = TEXT("bare");
	FTarnAccountRecord WideReason = Account(TEXT("wide"), 9);
	WideReason.BanReason = TEXT("作弊");
	FTarnAccountRecord WideIp = WithTokens(Account(TEXT("ipv"), 10), 1);
	WideIp.LastIp = TEXT("10.0.0.\u00e9");
	// The first tick of the calendar, a time before it and the last millisecond of a day.
	FTarnAccountRecord Edges = WithTokens(Account(TEXT("edges"), 12), 2);
	Edges.CreatedAt = FDateTime(1);
	// Negative ticks lie before the calendar's first day, so the expected text and the store
	// writer must agree even on a time outside the normal range.
	Edges.LastLoginAt = FDateTime(-3 * ETimespan::TicksPerHour);
	Edges.Tokens[1].IssuedAt = FDateTime(2024, 2, 29, 23, 59, 59, 999);
	FTarnAccountRecord WideToken = WithTokens(Account(TEXT("tok"), 11), 2);
	// This character would fit in one byte, but it is past ASCII and so must still switch the file
	// to UTF-16. It stands in the second token of the last account, after a good deal of plain
	// text has gone by.
	WideToken.Tokens[1].Value = TEXT("\u00ff");
	const FCase Cases[] = {
		{"no accounts", {}, false, 0},
		{"one account, no token", {Account(TEXT("alice"), 1)}, false, 1},
		{"tokens and a ban", {Account(TEXT("alice"), 1), WithTokens(Account(TEXT("bob"), 2), 3), Escapes}, false, 3},
		{"empty texts, no id, no dates", {Bare}, false, 0},
		{"times at the calendar's edges", {Edges}, false, 1},
		{"a ban reason past ASCII", {Account(TEXT("alice"), 1), WideReason}, true, 2},
		{"an address past ASCII", {WideIp}, true, 1},
		{"a later token past ASCII", {Account(TEXT("alice"), 1), WideToken}, true, 2},
	};
	const FString File = Path("Saved/TarnNet/EncodedAccounts.json");
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		TMap<FString, FTarnAccountRecord> Accounts;
		for (const FTarnAccountRecord& Record : Case.Records) Accounts.Add(Record.User.ToLower(), Record);
		// All cases save to the same file, and some are shorter than the one before, so the byte
		// comparison would also show a tail left from the earlier contents.
		ASSERT_TRUE(TarnSaveAccountsFile(File, Accounts));
		// The expected bytes come from the general JSON writer followed by the store's encoder,
		// which has a test of its own at the end of these tests.
		const TArray<uint8> Expected = TarnEncodeStoreText(AccountsAsDocument(Accounts));
		const std::string Bytes = FTarnTestProject::ReadBytes(TCHAR_TO_UTF8(*File));
		EXPECT_EQ(Bytes, std::string(reinterpret_cast<const char*>(Expected.GetData()), static_cast<size_t>(Expected.Num())));
		ASSERT_GE(Bytes.size(), 2u);
		// The FF FE mark must be there exactly when the case holds a text past ASCII, so an
		// all-ASCII file that carries the mark fails too.
		EXPECT_EQ(static_cast<unsigned char>(Bytes[0]) == 0xFF && static_cast<unsigned char>(Bytes[1]) == 0xFE, Case.bWide);
		TMap<FString, FTarnAccountRecord> Read;
		ASSERT_TRUE(TarnLoadAccountsFile(File, Read));
		EXPECT_EQ(Read.Num(), Case.ReadBack);
	}
}

// The device text, as a JSON document of the same members in the same order would print it.
FString DevicesAsDocument(const TMap<FString, FTarnDeviceRecord>& Devices)
{
	const auto Texts = [](const TArray<FString>& From) {
		TArray<TSharedPtr<FJsonValue>> Values;
		for (const FString& Text : From) Values.Add(MakeShared<FJsonValueString>(Text));
		return Values;
	};
	TArray<TSharedPtr<FJsonValue>> Entries;
	for (const auto& Pair : Devices)
	{
		const FTarnDeviceRecord& D = Pair.Value;
		TSharedRef<FJsonObject> E = MakeShared<FJsonObject>();
		E->SetStringField(TEXT("key"), D.Key);
		E->SetStringField(TEXT("composite"), D.CompositeKey);
		E->SetStringField(TEXT("platform"), D.Platform);
		E->SetBoolField(TEXT("weak"), D.bWeak);
		E->SetNumberField(TEXT("version"), D.Version);
		// JSON numbers pass through a double, so a large value is rounded here and the store
		// writer must print the same rounded number.
		E->SetNumberField(TEXT("firstSeen"), static_cast<double>(D.FirstSeen));
		E->SetNumberField(TEXT("lastSeen"), static_cast<double>(D.LastSeen));
		E->SetBoolField(TEXT("banned"), D.bBanned);
		E->SetStringField(TEXT("reason"), D.BanReason);
		E->SetStringField(TEXT("operator"), D.BanOperator);
		E->SetNumberField(TEXT("until"), static_cast<double>(D.BanUntil));
		// The three lists are written even when empty, unlike the tokens of an account.
		E->SetArrayField(TEXT("candidates"), Texts(D.Candidates));
		E->SetArrayField(TEXT("accounts"), Texts(D.Accounts));
		E->SetArrayField(TEXT("ips"), Texts(D.LastIps));
		Entries.Add(MakeShared<FJsonValueObject>(E));
	}
	return StoreDocumentText(TEXT("devices"), Entries);
}

TEST(TarnStoreFiles, DevicesTextIsTheDocumentFormOfTheRecords)
{
	TMap<FString, FTarnDeviceRecord> Devices;
	EXPECT_EQ(TarnWriteDevicesJson(Devices), DevicesAsDocument(Devices)) << "no devices";

	// One with every list empty, and one with everything set: texts that need escaping, a time
	// a double cannot hold exactly.
	FTarnDeviceRecord Bare;
	Bare.Key = FString::FromUTF8(Hex64('a'));
	Devices.Add(Bare.Key, Bare);
	FTarnDeviceRecord Full;
	Full.Key = FString::FromUTF8(Hex64('b'));
	Full.CompositeKey = TEXT("composite");
	Full.Platform = TEXT("Linux");
	Full.bWeak = true;
	Full.Version = 3;
	Full.FirstSeen = 1700000000;
	// This is 2^53 + 1, the first whole number a double cannot hold; it rounds to
	// 9007199254740992.
	Full.LastSeen = 9007199254740993LL;
	Full.bBanned = true;
	Full.BanReason = TEXT("said \"hi\"\n\t作弊 \\ done");
	Full.BanOperator = TEXT("op");
	Full.BanUntil = -1;
	Full.Candidates = {TEXT("c1"), TEXT("c2")};
	Full.Accounts = {TEXT("0123456789abcdef0123456789abcdef")};
	Full.LastIps = {TEXT("127.0.0.1"), TEXT("::1")};
	Devices.Add(Full.Key, Full);
	const FString Text = TarnWriteDevicesJson(Devices);
	EXPECT_EQ(Text, DevicesAsDocument(Devices));
	TMap<FString, FTarnDeviceRecord> Read;
	ASSERT_TRUE(TarnReadDevicesJson(Text, Read));
	ASSERT_EQ(Read.Num(), 2);
	// The fields checked here are ones that survive exactly. LastSeen is left out because the text
	// holds it rounded.
	const FTarnDeviceRecord* Back = Read.Find(Full.Key);
	ASSERT_NE(Back, nullptr);
	EXPECT_EQ(Back->BanReason, Full.BanReason);
	EXPECT_EQ(Back->LastIps, Full.LastIps);
	EXPECT_TRUE(Back->bBanned && Back->bWeak);
}

// The device file on disk is the UTF-8 of the document form, byte for byte, however the save
// writes it: texts long and short with escapes at every place in a run of plain units, numbers a
// double rounds, and texts past ASCII anywhere in the store.
TEST(TarnStoreFiles, SavedDevicesFileHoldsTheDocumentFormInUtf8)
{
	// Builds a device whose texts derive from one character: 'e' gives a key of 64 e's, a
	// composite key of f's and candidates of g's and h's. The seed itself must be a hex digit,
	// because a device with any other key is dropped on reading.
	const auto Device = [](char Seed) {
		FTarnDeviceRecord D;
		D.Key = FString::FromUTF8(Hex64(Seed));
		D.CompositeKey = FString::FromUTF8(Hex64(Seed + 1));
		D.Platform = TEXT("Linux");
		D.Candidates = {FString::FromUTF8(Hex64(Seed + 2)), FString::FromUTF8(Hex64(Seed + 3))};
		D.Accounts = {TEXT("0123456789abcdef0123456789abcdef")};
		D.LastIps = {TEXT("10.0.0.1")};
		D.FirstSeen = 1760000000;
		D.LastSeen = 1770000000;
		return D;
	};
	// An escape at each place around the sixteen- and four-unit runs of a long text.
	FTarnDeviceRecord Escapes = Device('c');
	// The text has 41 units: two runs of sixteen, two of four and one left over. Positions 15 to
	// 17 lie around the end of the first long run, 3 and 4 around a short one, and 40 is the
	// single unit at the end.
	for (int32 At : {0, 3, 4, 15, 16, 17, 31, 40})
	{
		FString Text = FString::FromUTF8(Hex64('d')).Left(41);
		// Odd positions get a quote and even ones a backslash, so both escapes occur at several
		// places in a run.
		Text[At] = At % 2 ? TCHAR(u'"') : TCHAR(u'\\');
		Escapes.Candidates.Add(Text);
	}
	Escapes.BanReason = TEXT("said \"hi\"\n\t\\ \r\b\f \x01\x1f\x7f end/");
	// Sixteen plain units followed by a control character put the escape directly after one full
	// run.
	Escapes.BanOperator = FString(TEXT("0123456789abcdef")) + TCHAR(0x1f);
	Escapes.bBanned = true;
	Escapes.bWeak = true;
	FTarnDeviceRecord Numbers = Device('e');
	Numbers.Version = -7;
	Numbers.FirstSeen = 9007199254740993LL;
	// As a double the largest value rounds up to 2^63, one more than the integer type holds, while
	// the smallest is exactly -2^63. The writer has to print what the double holds, not the
	// integer.
	Numbers.LastSeen = INT64_MAX;
	Numbers.BanUntil = INT64_MIN;
	FTarnDeviceRecord Bare;
	Bare.Key = FString::FromUTF8(Hex64('f'));
	FTarnDeviceRecord WideReason = Device('1');
	WideReason.BanReason = TEXT("作弊");
	// Past ASCII deep in a long run, and as a unit whose high bit is set.
	FTarnDeviceRecord WideIp = Device('3');
	WideIp.LastIps.Add(FString::FromUTF8(Hex64('i')).Left(20) + TEXT("\u00e9"));
	FTarnDeviceRecord WideCandidate = Device('5');
	// The character takes two UTF-16 units, D83D and DE00, but is a single four-byte sequence in
	// UTF-8, so the writer has to join the pair and then carry on with the plain tail.
	WideCandidate.Candidates.Add(FString::FromUTF8(Hex64('k')).Left(24) + TEXT("\U0001F600") + TEXT("tail"));
	struct FCase
	{
		const char* Label;
		TArray<FTarnDeviceRecord> Records;
	};
	const FCase Cases[] = {
		{"no devices", {}},
		{"one device", {Device('a')}},
		{"every list empty, every text empty", {Bare}},
		{"escapes everywhere in a run", {Device('a'), Escapes}},
		{"numbers a double rounds", {Numbers}},
		{"a ban reason past ASCII", {Device('a'), WideReason}},
		{"an address past ASCII after a plain run", {Device('a'), Escapes, WideIp}},
		{"a candidate outside the first plane", {WideCandidate, Device('a')}},
	};
	const FString File = Path("Saved/TarnNet/EncodedDevices.json");
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		TMap<FString, FTarnDeviceRecord> Devices;
		for (const FTarnDeviceRecord& D : Case.Records) Devices.Add(D.Key, D);
		ASSERT_EQ(TarnSaveDevicesFile(File, Devices), ETarnStoreWrite::Written);
		const std::string Bytes = FTarnTestProject::ReadBytes(TCHAR_TO_UTF8(*File));
		// The device file is UTF-8 without a mark whatever it contains, whereas the accounts file
		// changes to UTF-16.
		EXPECT_EQ(Bytes, DevicesAsDocument(Devices).ToUTF8());
		FString Text;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *File));
		TMap<FString, FTarnDeviceRecord> Read;
		ASSERT_TRUE(TarnReadDevicesJson(Text, Read));
		EXPECT_EQ(Read.Num(), Devices.Num());
		for (const auto& Pair : Devices)
		{
			const FTarnDeviceRecord* Back = Read.Find(Pair.Key);
			ASSERT_NE(Back, nullptr);
			// Candidates are not compared: the record full of escapes holds ten of them, and
			// loading keeps the last eight.
			EXPECT_EQ(Back->BanReason, Pair.Value.BanReason);
			EXPECT_EQ(Back->LastIps, Pair.Value.LastIps);
		}
	}
}

TEST(TarnStoreFiles, AccountsReaderSkipsBadEntriesKeepsTheLaterOfTwoNamesAndDigestsOldTokens)
{
	// Two entries survive. "Carol" and "CAROL" share the key "carol", so the later one wins; "bad
	// name" breaks the name rule, an empty or unreadable id drops its entry, and the 7 is not an
	// object. The ids kept also show that dashes, braces and plain digits are all accepted.
	const std::string Old = std::string(R"({"version":1,"accounts":[
		{"user":"Carol","hash":"h1","playerId":"00000001-0000-0000-0000-000000000001"},
		{"user":"CAROL","hash":"h2","playerId":"{00000002-0000-0000-0000-000000000002}"},
		{"user":"bad name","playerId":"00000003-0000-0000-0000-000000000003"},
		{"user":"nobody","playerId":""},
		{"user":"zed","playerId":"junk"},
		7,
		{"user":"dave","playerId":"00000004000000000000000000000004","tokens":[
			{"value":"ABCDEF01-2345-6789-ABCD-EF0123456789","issued":"","expires":"9999-12-31T23:59:59.999Z"},
			{"value":"","expires":""},
			{"issued":"2025-01-01T00:00:00.000Z"},
			{"value":")") + Hex64('a') + R"(","expires":"2020-01-01T00:00:00.000Z"}
		]}]})";
	const FString File = Path("Saved/TarnNet/OldAccounts.json");
	WriteBytes(TCHAR_TO_UTF8(*File), Old);
	TMap<FString, FTarnAccountRecord> Read;
	ASSERT_TRUE(TarnLoadAccountsFile(File, Read));
	ASSERT_EQ(Read.Num(), 2);
	const FTarnAccountRecord* Carol = Read.Find(TEXT("carol"));
	ASSERT_NE(Carol, nullptr);
	EXPECT_EQ(Carol->User, TEXT("CAROL"));
	EXPECT_EQ(Carol->PasswordHash, TEXT("h2"));
	const FTarnAccountRecord* Dave = Read.Find(TEXT("dave"));
	ASSERT_NE(Dave, nullptr);
	// Of the four tokens, the one with an empty value and the one with no value are dropped. The
	// one that expired in 2020 stays, so reading does not clear out old tokens.
	ASSERT_EQ(Dave->Tokens.Num(), 2);
	// The token text an older file kept is now its digest; the token still matches by digest.
	EXPECT_EQ(Dave->Tokens[0].Value, TarnTokenDigest(TEXT("abcdef01-2345-6789-abcd-ef0123456789")));
	// Written never-expiring, read back in the year 9999: still in the future.
	EXPECT_EQ(Dave->Tokens[0].ExpiresAt.GetYear(), 9999);
	EXPECT_GT(Dave->Tokens[0].ExpiresAt, FDateTime::UtcNow());
	// A value of 64 hex digits is taken to be a digest already and is kept as it is; hashing it
	// again would stop the token from matching.
	EXPECT_EQ(Dave->Tokens[1].Value, FString::FromUTF8(Hex64('a')));

	// The next write holds digests only.
	ASSERT_TRUE(TarnSaveAccountsFile(File, Read));
	const std::string Written = FTarnTestProject::ReadBytes(TCHAR_TO_UTF8(*File));
	// The old token's text must be gone from the file, while its digest, checked next, must be
	// there.
	EXPECT_EQ(Written.find("ABCDEF01"), std::string::npos);
	EXPECT_NE(Written.find(TCHAR_TO_UTF8(*Dave->Tokens[0].Value)), std::string::npos);

	// A never-expiring token written by us reads back the same way.
	FTarnAccountRecord Erin = Account(TEXT("erin"), 9);
	FTarnAccountToken Token;
	Token.Value = TarnTokenDigest(TEXT("t"));
	Token.IssuedAt = FDateTime(2025, 1, 1);
	// The largest time is written as a date in 9999, so what comes back is not the identical value
	// but still lies in the future.
	Token.ExpiresAt = FDateTime::MaxValue();
	Erin.Tokens.Add(Token);
	TMap<FString, FTarnAccountRecord> One;
	One.Add(TEXT("erin"), Erin);
	ASSERT_TRUE(TarnSaveAccountsFile(File, One));
	ASSERT_TRUE(TarnLoadAccountsFile(File, Read));
	ASSERT_EQ(Read.Find(TEXT("erin"))->Tokens.Num(), 1);
	EXPECT_EQ(Read.Find(TEXT("erin"))->Tokens[0].ExpiresAt.GetYear(), 9999);
	EXPECT_GT(Read.Find(TEXT("erin"))->Tokens[0].ExpiresAt, FDateTime::UtcNow());

	// Not an object at the root: nothing, and a failure; a missing file is an empty store.
	WriteBytes(TCHAR_TO_UTF8(*File), "[1,2]");
	EXPECT_FALSE(TarnLoadAccountsFile(File, Read));
	EXPECT_EQ(Read.Num(), 0);
	EXPECT_TRUE(TarnLoadAccountsFile(Path("Saved/TarnNet/NoSuchAccounts.json"), Read));
}

TEST(TarnStoreFiles, SessionTokenIsStoredProtectedAndAnOldPlainOneStillReads)
{
	// Has to come before the first save, so that the key used for protecting the token is made in
	// the test's folder and not in the user's own configuration.
	FScopedConfigHome Home;
	const FString File = Path("Saved/TarnNet/Session.json");
	FTarnClientSessionFile Session;
	Session.User = TEXT("alice");
	Session.PlayerId = FGuid(5, 6, 7, 8);
	Session.Server = TEXT("127.0.0.1:7777");
	Session.Token = TEXT("5E1F0C2A-1111-2222-3333-444455556666");
	Session.SavedAt = TEXT("2025-05-05T05:05:05.005Z");
	ASSERT_TRUE(TarnSaveClientSessionFile(File, Session));
	const std::string Bytes = FTarnTestProject::ReadBytes(TCHAR_TO_UTF8(*File));
	// The start of the token is enough to look for: if it does not occur, the token was not
	// written as plain text.
	EXPECT_EQ(Bytes.find("5E1F0C2A"), std::string::npos);
	EXPECT_NE(Bytes.find("\"token\""), std::string::npos);

	FTarnClientSessionFile Read;
	ASSERT_TRUE(TarnLoadClientSessionFile(File, Read));
	EXPECT_EQ(Read.User, Session.User);
	EXPECT_EQ(Read.PlayerId, Session.PlayerId);
	EXPECT_EQ(Read.Server, Session.Server);
	EXPECT_EQ(Read.Token, Session.Token);
	EXPECT_EQ(Read.SavedAt, Session.SavedAt);

	// This older form has a plain token, an empty id and no "server" member. Loading accepts it,
	// with an id that is not valid and an empty server.
	WriteBytes(TCHAR_TO_UTF8(*File), R"({"user":"bob","playerId":"","token":"plain-old-token","savedAt":"x"})");
	ASSERT_TRUE(TarnLoadClientSessionFile(File, Read));
	EXPECT_EQ(Read.User, TEXT("bob"));
	EXPECT_FALSE(Read.PlayerId.IsValid());
	EXPECT_EQ(Read.Token, TEXT("plain-old-token"));
	EXPECT_TRUE(Read.Server.IsEmpty());
	// Written again, it is protected.
	ASSERT_TRUE(TarnSaveClientSessionFile(File, Read));
	EXPECT_EQ(FTarnTestProject::ReadBytes(TCHAR_TO_UTF8(*File)).find("plain-old-token"), std::string::npos);

	// A key others may read is not used: the token is written empty, never in the clear.
	std::filesystem::permissions(Home.Folder + "/Marrowvale/UserDataKey", std::filesystem::perms::others_read, std::filesystem::perm_options::add);
	// The save still succeeds. The user has to sign in again for want of a token, but the name is
	// kept.
	ASSERT_TRUE(TarnSaveClientSessionFile(File, Session));
	const std::string Unprotected = FTarnTestProject::ReadBytes(TCHAR_TO_UTF8(*File));
	EXPECT_EQ(Unprotected.find("5E1F0C2A"), std::string::npos);
	ASSERT_TRUE(TarnLoadClientSessionFile(File, Read));
	EXPECT_TRUE(Read.Token.IsEmpty());
	EXPECT_EQ(Read.User, TEXT("alice"));
	std::filesystem::remove_all(Home.Folder);
}

TEST(TarnStoreFiles, LocalAccountsKeepOrderWithoutEmptiesOrRepeats)
{
	const FString File = Path("Saved/TarnNet/LocalAccounts.json");
	// Matching ignores letter case and the first spelling stays, so "ZOE" is dropped in favour of
	// "Zoe"; in the accounts file it is the later entry that wins. The object and the null are
	// skipped.
	WriteBytes(TCHAR_TO_UTF8(*File), R"({"accounts":["Zoe","",{"a":1},"amy","ZOE",null,"Bob"]})");
	TArray<FString> Names;
	ASSERT_TRUE(TarnLoadLocalAccountsFile(File, Names));
	EXPECT_EQ(Names, (TArray<FString>{TEXT("Zoe"), TEXT("amy"), TEXT("Bob")}));
	// Names outside ASCII must survive the write and the read, and the order given is kept, not
	// sorted.
	ASSERT_TRUE(TarnSaveLocalAccountsFile(File, {TEXT("小明"), TEXT("amy")}));
	ASSERT_TRUE(TarnLoadLocalAccountsFile(File, Names));
	EXPECT_EQ(Names, (TArray<FString>{TEXT("小明"), TEXT("amy")}));
}

TEST(TarnStoreFiles, PlayerIdFileTakesEveryEngineFormAndRefusesZero)
{
	const FGuid Id(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
	struct FCase
	{
		const char* Text;
		bool bRead;
	};
	const FCase Cases[] = {
		{"123456789ABCDEF00FEDCBA987654321", true},
		{"  12345678-9abc-def0-0fed-cba987654321\r\n", true},
		{"{12345678-9ABC-DEF0-0FED-CBA987654321}", true},
		{"00000000000000000000000000000000", false},
		{"not an id", false},
		{"", false},
	};
	const FString File = Path("Saved/TarnNet/IdCase.id");
	for (const FCase& Case : Cases)
	{
		WriteBytes(TCHAR_TO_UTF8(*File), Case.Text);
		// Starts as a non-zero id, so a refused file is seen to reset the result to zero and not
		// just leave it alone.
		FGuid Read(1, 1, 1, 1);
		EXPECT_EQ(TarnReadPlayerIdFile(File, Read), Case.bRead) << Case.Text;
		EXPECT_EQ(Read, Case.bRead ? Id : FGuid()) << Case.Text;
	}
	// The test does not make the "Fresh" folder, so the write has to. The file then holds the 32
	// upper-case digits with no line end.
	TarnWritePlayerIdFile(Path("Saved/TarnNet/Fresh/Written.id"), Id);
	EXPECT_EQ(FTarnTestProject::ReadBytes(TarnSharedTestProject() / "Saved/TarnNet/Fresh/Written.id"), "123456789ABCDEF00FEDCBA987654321");
}

TEST(TarnStoreFiles, BinaryProfileLimitsAndShortImages)
{
	// Builds the twelve bytes at the start of an image: the four-byte magic, the version 1 and the
	// block count, both 32-bit with the low byte first. A count of 1024 becomes 00 04 00 00.
	auto Header = [](int32 Count) {
		TArray<uint8> Image;
		Image.Append(reinterpret_cast<const uint8*>("FPRC"), 4);
		for (int32 V : {1, Count})
			for (int32 S = 0; S < 32; S += 8) Image.Add(static_cast<uint8>(V >> S));
		return Image;
	};
	// Appends the length of the id with its terminating zero, the id itself, three 32-bit values
	// and the payload. The last of the three is the declared size; it is separate from Filled so
	// that a block can claim more bytes than it brings.
	auto AppendBlock = [](TArray<uint8>& Image, const char* Id, uint32 Size, int32 Filled) {
		const int32 N = static_cast<int32>(std::strlen(Id)) + 1;
		for (int32 S = 0; S < 32; S += 8) Image.Add(static_cast<uint8>(N >> S));
		Image.Append(reinterpret_cast<const uint8*>(Id), N);
		for (uint32 V : {7u, 1u, Size})
			for (int32 S = 0; S < 32; S += 8) Image.Add(static_cast<uint8>(V >> S));
		for (int32 I = 0; I < Filled; ++I) Image.Add(0xAB);
	};

	// 1024 empty blocks load; 1025 are refused.
	for (int32 Count : {1024, 1025})
	{
		TArray<uint8> Image = Header(Count);
		for (int32 I = 0; I < Count; ++I) AppendBlock(Image, TCHAR_TO_UTF8(*FString::Printf(TEXT("B%d"), I)), 0, 0);
		FTarnProfileData Profile;
		// The refused image leaves the profile empty even though each of its blocks is well
		// formed, so the count is judged before any block is taken.
		EXPECT_EQ(TarnReadBinaryProfile(Image, Profile), Count == 1024) << Count;
		EXPECT_EQ(Profile.Num(), Count == 1024 ? 1024 : 0);
	}

	// A 64 MiB payload loads; one byte more is refused, and the block before it stays.
	for (uint32 Size : {67108864u, 67108865u})
	{
		TArray<uint8> Image = Header(2);
		AppendBlock(Image, "First", 3, 3);
		// The refused block brings no payload, because its declared size alone must be enough to
		// turn it down.
		AppendBlock(Image, "Big", Size, Size == 67108864u ? static_cast<int32>(Size) : 0);
		FTarnProfileData Profile;
		EXPECT_EQ(TarnReadBinaryProfile(Image, Profile), Size == 67108864u);
		// Reading returns false here yet leaves the first block in the profile. A caller has to go
		// by the result, not by whether the map holds something.
		ASSERT_NE(Profile.Find(FName(TEXT("First"))), nullptr);
		EXPECT_EQ(Profile.Find(FName(TEXT("First")))->Payload.Num(), 3);
		EXPECT_EQ(Profile.Contains(FName(TEXT("Big"))), Size == 67108864u);
	}

	// Sizes declared past 128 MiB in all: refused before any block is read, so before any of
	// them is allocated; the last one need not be there at all.
	{
		// Three times 48 MiB is 144 MiB. The first two payloads are really present, since the
		// check has to step over them to reach the third block's header.
		TArray<uint8> Image = Header(3);
		AppendBlock(Image, "A", 48u << 20, 48 << 20);
		AppendBlock(Image, "B", 48u << 20, 48 << 20);
		AppendBlock(Image, "C", 48u << 20, 0);
		FTarnProfileData Refused;
		EXPECT_FALSE(TarnReadBinaryProfile(Image, Refused));
		EXPECT_EQ(Refused.Num(), 0);
		// The third block is 18 bytes without its payload: 4 for the length, 2 for "C" with its
		// zero, and 12 for the three values. Cutting them off leaves two whole blocks and 96 MiB,
		// while the header still announces three; an image that ends between blocks is accepted.
		Image.SetNum(Image.Num() - 18);
		EXPECT_TRUE(TarnReadBinaryProfile(Image, Refused)) << "two blocks of 48 MiB stay within the bound";
	}
	// A tiny file of 64 headers each declaring 64 MiB: the first block's payload runs to the end
	// of the file and takes the other headers with it, so one block of 64 MiB is all it asks for.
	{
		// Each header is 4 + 5 + 12 = 21 bytes, so the image is 12 + 64 * 21 = 1356 bytes long.
		// Adding up all 64 declared sizes would give 4 GiB, but the headers after the first lie
		// inside its payload and are not read as blocks.
		TArray<uint8> Image = Header(64);
		for (int32 I = 0; I < 64; ++I) AppendBlock(Image, "Tiny", 64u << 20, 0);
		FTarnProfileData Tiny;
		EXPECT_TRUE(TarnReadBinaryProfile(Image, Tiny));
		size_t Held = 0;
		for (const auto& Pair : Tiny) Held += static_cast<size_t>(Pair.Value.Payload.Num());
		// The bound is on the bytes held after loading, not on the size of the image, which is why
		// the payloads are summed.
		EXPECT_LE(Held, size_t(64) << 20) << Image.Num() << " bytes";
	}

	// A payload that runs past the end is kept at its declared size, zero-filled.
	TArray<uint8> Short = Header(1);
	// Ten bytes are declared and four are there, so the last six must read as zero.
	AppendBlock(Short, "Cut", 10, 4);
	FTarnProfileData Profile;
	ASSERT_TRUE(TarnReadBinaryProfile(Short, Profile));
	const FTarnProfileBlock* Cut = Profile.Find(FName(TEXT("Cut")));
	ASSERT_NE(Cut, nullptr);
	EXPECT_EQ(Cut->Header.SizeBytes, 10);
	EXPECT_EQ(Cut->Header.Version, 7);
	EXPECT_EQ(Cut->Payload, (TArray<uint8>{0xAB, 0xAB, 0xAB, 0xAB, 0, 0, 0, 0, 0, 0}));

	// Too short, another magic, another version.
	TArray<uint8> Bad = Header(0);
	// Twelve bytes with a count of 0 are a complete, empty profile. Taking off one byte makes the
	// image too short.
	EXPECT_TRUE(TarnReadBinaryProfile(Bad, Profile));
	Bad.RemoveAt(11);
	EXPECT_FALSE(TarnReadBinaryProfile(Bad, Profile));
	Bad = Header(0);
	Bad[0] = 'X';
	EXPECT_FALSE(TarnReadBinaryProfile(Bad, Profile));
	Bad = Header(0);
	// Byte 4 is the low byte of the version, so this image claims version 2.
	Bad[4] = 2;
	EXPECT_FALSE(TarnReadBinaryProfile(Bad, Profile));
}

TEST(TarnStoreFiles, ProfilesRoundTripInBothFormats)
{
	FTarnProfileData Profile;
	auto Add = [&Profile](const TCHAR* Id, int32 Version, TArray<uint8> Payload) {
		FTarnProfileBlock Block;
		Block.Header.BlockId = FName(Id);
		Block.Header.Version = Version;
		Block.Header.SchemaVersion = 2;
		// The size is taken before the next line moves the payload away; read afterwards it could
		// be 0.
		Block.Header.SizeBytes = Payload.Num();
		Block.Payload = std::move(Payload);
		Profile.Add(Block.Header.BlockId, Block);
	};
	// A negative version and the byte values 0 and 255 would show a format that loses the sign or
	// treats the payload as text.
	Add(TEXT("Basic"), -5, {1, 2, 3, 0, 255});
	// An id outside ASCII together with an empty payload: the block must come back with size 0,
	// not go missing.
	Add(TEXT("公会"), 9, {});
	const FGuid Player(1, 2, 3, 4);
	for (int32 Format = 0; Format < 2; ++Format)
	{
		FTarnProfileData Read;
		// The first pass goes through the binary form and the second through JSON, and both must
		// satisfy the same checks.
		ASSERT_TRUE(Format == 0 ? TarnReadBinaryProfile(TarnSerializeBinaryProfile(Profile), Read)
								: TarnReadJsonProfile(TarnWriteJsonProfile(Player, Profile), Read));
		ASSERT_EQ(Read.Num(), 2);
		TArray<FName> Keys;
		Read.GenerateKeyArray(Keys);
		// The blocks come back in the order they were added.
		EXPECT_EQ(Keys[0], FName(TEXT("Basic")));
		for (const auto& Pair : Profile)
		{
			const FTarnProfileBlock* B = Read.Find(Pair.Key);
			ASSERT_NE(B, nullptr);
			EXPECT_EQ(B->Header.BlockId, Pair.Key);
			EXPECT_EQ(B->Header.Version, Pair.Value.Header.Version);
			EXPECT_EQ(B->Header.SchemaVersion, 2);
			EXPECT_EQ(B->Header.SizeBytes, Pair.Value.Payload.Num());
			EXPECT_EQ(B->Payload, Pair.Value.Payload);
		}
	}
	EXPECT_NE(TarnWriteJsonProfile(Player, Profile).Find(TEXT("\"00000001000000020000000300000004\"")), INDEX_NONE);

	// JSON: an empty payload has size 0; members that are not objects are skipped; no "blocks" fails.
	FTarnProfileData Read;
	// "N" is a number and is skipped, while the empty object "M" still makes a block with default
	// values, so two blocks are read.
	ASSERT_TRUE(TarnReadJsonProfile(TEXT(R"({"blocks":{"E":{"version":3,"payload":""},"N":5,"M":{}}})"), Read));
	ASSERT_EQ(Read.Num(), 2);
	EXPECT_EQ(Read.Find(FName(TEXT("E")))->Header.SizeBytes, 0);
	EXPECT_EQ(Read.Find(FName(TEXT("E")))->Header.Version, 3);
	EXPECT_EQ(Read.Find(FName(TEXT("M")))->Header.SchemaVersion, 0);
	EXPECT_FALSE(TarnReadJsonProfile(TEXT(R"({"player":"x"})"), Read));
	EXPECT_FALSE(TarnReadJsonProfile(TEXT("[]"), Read));
	EXPECT_FALSE(TarnReadJsonProfile(TEXT("{"), Read));
}

TEST(TarnStoreFiles, DeviceFileNormalisesKeysAndTrimsLists)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	const std::string File = Project / "Saved/TarnNet/Devices.json";
	std::string Upper(64, 'A');
	Upper[5] = '7';
	// Builds a JSON list of numbered texts: a prefix of "Ip" and a count of 2 give ["Ip0","Ip1"].
	// The numbers show afterwards which entries a trimmed list kept.
	auto List = [](const char* Prefix, int32 Count) {
		std::string Out = "[";
		for (int32 I = 0; I < Count; ++I) Out += std::string(I ? "," : "") + "\"" + Prefix + std::to_string(I) + "\"";
		return Out + "]";
	};
	std::string Nonhex = Hex64('b');
	Nonhex[10] = 'g';
	// Five devices, of which two survive. Keys of 63 and 65 characters and the one holding a 'g'
	// are dropped, while the first key passes after its blanks are trimmed and its letters
	// lowered.
	const std::string Text = std::string(R"({"version":1,"devices":[)") + R"({"key":"  )" + Upper + R"(  ","composite":"c","platform":"Linux","weak":true,"version":3.9,"firstSeen":100,"lastSeen":200,"banned":true,"reason":"r","operator":"op","until":300,)"
		+ R"("candidates":)" + List(" CAND", 10) + R"(,"accounts":)" + List("ACC", 10) + R"(,"ips":)" + List("Ip", 6) + "},"
		+ R"({"key":")" + std::string(63, 'c') + R"("},{"key":")" + std::string(65, 'c') + R"("},{"key":")" + Nonhex + R"("},)"
		+ R"({"key":")" + Hex64('d') + R"(","candidates":["x","X"," x "],"ips":["A","a"]}]})";
	// The file must be in place before the fixture, because the registry has already loaded it by
	// the time the test gets hold of it.
	WriteBytes(File, Text);
	{
		FTarnWorldFixture Fixture;
		UTarnDeviceRegistrySubsystem* Registry = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
		ASSERT_EQ(Registry->DevicesFilePath, FString::FromUTF8(File));
		ASSERT_EQ(Registry->Devices.Num(), 2);
		const FString Key = FString::FromUTF8(Upper).ToLower();
		const FTarnDeviceRecord* D = Registry->Devices.Find(Key);
		ASSERT_NE(D, nullptr);
		EXPECT_EQ(D->Key, Key);
		// The file says 3.9; the fraction is cut off, not rounded.
		EXPECT_EQ(D->Version, 3);
		EXPECT_TRUE(D->bWeak);
		EXPECT_EQ(D->FirstSeen, 100);
		EXPECT_EQ(D->BanUntil, 300);
		// Ten were listed and the last eight stay, so the list now starts at number 2, trimmed and
		// in lower case.
		ASSERT_EQ(D->Candidates.Num(), 8);
		EXPECT_EQ(D->Candidates[0], TEXT("cand2"));
		ASSERT_EQ(D->Accounts.Num(), 8);
		EXPECT_EQ(D->Accounts[7], TEXT("acc9"));
		// Addresses are held to the last four of the six, and unlike candidates and accounts they
		// keep their letter case.
		ASSERT_EQ(D->LastIps.Num(), 4);
		EXPECT_EQ(D->LastIps[0], TEXT("Ip2"));
		const FTarnDeviceRecord* Other = Registry->Devices.Find(FString::FromUTF8(Hex64('d')));
		ASSERT_NE(Other, nullptr);
		// "x", "X" and " x " are one candidate after trimming and lowering. Addresses also match
		// without regard to case, and the first spelling stays.
		EXPECT_EQ(Other->Candidates, TArray<FString>{TEXT("x")});
		EXPECT_EQ(Other->LastIps, TArray<FString>{TEXT("A")});
		EXPECT_EQ(Other->Version, 1);
		ASSERT_NE(Registry->AccountDevices.Find(TEXT("acc9")), nullptr);
		// AccountDevices is the way back from an account to its device keys. It is built on
		// loading and uses the normalised spelling of both.
		EXPECT_EQ(*Registry->AccountDevices.Find(TEXT("acc9")), TArray<FString>{Key});

		// Saved back: lower-cased key, the dropped entries gone, UTF-8 without a mark, flag cleared.
		Registry->bDevicesDirty = true;
		// Starts out non-empty to show that a successful save clears it.
		FString Error = TEXT("x");
		ASSERT_TRUE(Registry->SaveDevices(Error));
		EXPECT_TRUE(Error.IsEmpty());
		EXPECT_FALSE(Registry->bDevicesDirty);
		const std::string Saved = FTarnTestProject::ReadBytes(File);
		EXPECT_EQ(Saved[0], '{');
		EXPECT_NE(Saved.find(TCHAR_TO_UTF8(*Key)), std::string::npos);
		EXPECT_EQ(Saved.find(Upper), std::string::npos);
		EXPECT_EQ(Saved.find(std::string(63, 'c')), std::string::npos);
		EXPECT_FALSE(FTarnTestProject::Exists(File + ".tmp"));

		// Two devices of one account are both listed under it, once each.
		EXPECT_TRUE(Registry->LoadDevices());
	}

	// Left only as the whole temporary file (by a save that deleted the old file first): it is
	// read and moved back under the file's name, so that the next save cannot overwrite it.
	std::filesystem::rename(File, File + ".tmp");
	{
		FTarnWorldFixture Fixture;
		UTarnDeviceRegistrySubsystem* Registry = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
		EXPECT_EQ(Registry->Devices.Num(), 2);
		EXPECT_TRUE(FTarnTestProject::Exists(File));
		EXPECT_FALSE(FTarnTestProject::Exists(File + ".tmp"));
	}
	// A temporary file that does not parse is no registry.
	std::filesystem::remove(File);
	WriteBytes(File + ".tmp", "{\"devices\":[");
	{
		FTarnWorldFixture Fixture;
		EXPECT_EQ(UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance)->Devices.Num(), 0);
	}
	// Removed here so that the fixture created next does not come across it.
	std::filesystem::remove(File + ".tmp");

	// No "devices" is an empty registry; an array at the root is a failure.
	FTarnWorldFixture Fixture;
	UTarnDeviceRegistrySubsystem* Registry = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
	WriteBytes(File, "{\"version\":1}");
	// This registry exists already, so each new file content needs an explicit load.
	EXPECT_TRUE(Registry->LoadDevices());
	EXPECT_EQ(Registry->Devices.Num(), 0);
	WriteBytes(File, "[]");
	EXPECT_FALSE(Registry->LoadDevices());
	// What could not be read is kept aside, not written over, by the next save.
	FString SaveError;
	ASSERT_TRUE(Registry->SaveDevices(SaveError));
	EXPECT_EQ(FTarnTestProject::ReadBytes(File + ".refused"), "[]");
	EXPECT_NE(FTarnTestProject::ReadBytes(File).find("\"devices\""), std::string::npos);
	// The unreadable file is set aside once. A second save must not move the good file just
	// written over the copy that was kept.
	ASSERT_TRUE(Registry->SaveDevices(SaveError));
	EXPECT_EQ(FTarnTestProject::ReadBytes(File + ".refused"), "[]");
	std::filesystem::remove(File + ".refused");

	// A save that cannot write its temporary file keeps the flag and says why.
	Registry->bDevicesDirty = true;
	// Devices.json is an ordinary file, so nothing can be created below it and the write fails
	// without any change of permissions.
	Registry->DevicesFilePath = FString::FromUTF8(File) / TEXT("under-a-file.json");
	FString Error;
	EXPECT_FALSE(Registry->SaveDevices(Error));
	EXPECT_EQ(Error, TEXT("save_failed"));
	EXPECT_TRUE(Registry->bDevicesDirty);
	// The flag is cleared by hand, so that no change is left marked for saving when the fixture
	// goes away.
	Registry->bDevicesDirty = false;
	std::filesystem::remove(File);
}

TEST(TarnStoreFiles, TwoDevicesOfOneAccountAreIndexedOnceEach)
{
	const std::string File = TarnSharedTestProject() / "Saved/TarnNet/Devices.json";
	// The key of 1s occurs twice and counts as one device, and "p1" and "P1" are one account. The
	// index must therefore list that device once under "p1", followed by the device of 2s, and
	// "p2" must lead to the second device alone.
	const std::string Text = std::string(R"({"devices":[{"key":")") + Hex64('1') + R"(","accounts":["p1","P1"]},{"key":")" + Hex64('2')
		+ R"(","accounts":["p1","p2"]},{"key":")" + Hex64('1') + R"(","accounts":["p1"]}]})";
	WriteBytes(File, Text);
	FTarnWorldFixture Fixture;
	UTarnDeviceRegistrySubsystem* Registry = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
	ASSERT_EQ(Registry->Devices.Num(), 2);
	ASSERT_NE(Registry->AccountDevices.Find(TEXT("p1")), nullptr);
	EXPECT_EQ(*Registry->AccountDevices.Find(TEXT("p1")), (TArray<FString>{FString::FromUTF8(Hex64('1')), FString::FromUTF8(Hex64('2'))}));
	EXPECT_EQ(*Registry->AccountDevices.Find(TEXT("p2")), TArray<FString>{FString::FromUTF8(Hex64('2'))});
	// Other tests use the same file name, and a file left here would fill their registry.
	std::filesystem::remove(File);
}

TEST(TarnStoreFiles, StoreTextIsItsBytesWhenAsciiElseMarkedLittleEndianUtf16)
{
	struct FCase { FString Text; std::vector<uint8> Bytes; };
	// 0x7F is the last character stored as a single byte and 0x80 the first that needs UTF-16.
	// U+4F5C becomes 5C 4F with the low byte first, and U+1F600 becomes the pair D83D DE00, so 3D
	// D8 00 DE. An empty text gives no bytes, not even the mark.
	const FCase Cases[] = {
		{FString(), {}},
		{FString(TEXT("{}")), {'{', '}'}},
		{FString::Chr(0x7F), {0x7F}},
		{FString::Chr(0x80), {0xFF, 0xFE, 0x80, 0x00}},
		{FString(u"a\u4f5c"), {0xFF, 0xFE, 'a', 0x00, 0x5C, 0x4F}},
		{FString(u"\U0001F600"), {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}},
	};
	for (const FCase& Case : Cases)
	{
		const TArray<uint8> Bytes = TarnEncodeStoreText(Case.Text);
		EXPECT_EQ(std::vector<uint8>(Bytes.GetData(), Bytes.GetData() + Bytes.Num()), Case.Bytes) << Case.Text.ToUTF8();
	}
}
