/*
 * Drives a profile subsystem through its named stores and compares three views of a player: the
 * cached profile, the bytes on disk and the event lines of the log. The helpers go round the
 * subsystem: they read a profile file directly and turn a Basic block's payload into a struct and
 * back, so a test can tell a cached change from a saved one. Each test sets the store name before
 * it builds the world fixture, because the subsystem takes its store from that setting. Tests that
 * read the log pin the clock to dates of their own and fetch the lines by date.
 */
#include "TarnNetSettings.h"
#include "TarnProfileStores.h"
#include "TarnProfileSubsystem.h"
#include "TarnStoreFiles.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Misc/Crc.h"
#include "Misc/FileHelper.h"
#include "Misc/TestClock.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
// Sets the store name for one test and puts the configured one back.
struct FScopedStoreName : TTarnScopedValue<FString>
{
	// The class default object is shared by the whole process, so the name has to be set before a
	// fixture is built. Declared ahead of the fixture, this object is also destroyed after it, and
	// the subsystem never sees the name change back.
	explicit FScopedStoreName(const TCHAR* Name) : TTarnScopedValue<FString>(GetMutableDefault<UTarnNetSettings>()->ProfileStoreName, Name) {}
};

// The id is written as 32 hex digits without hyphens, and the extension brings its own dot:
// FGuid(7, 7, 7, 7) with ".profile" ends in 00000007000000070000000700000007.profile. The file
// need not exist.
std::string ProfileFile(const FGuid& Id, const char* Extension)
{
	return TarnSharedTestProject() / ("Saved/TarnNet/Profiles/" + Id.ToString(EGuidFormats::Digits).ToUTF8() + Extension);
}

// Only the payload is decoded; version and schema live in the block's header and have to be
// checked there.
FTarnBasicProfile BasicOf(const FTarnProfileBlock& Block)
{
	FTarnBasicProfile Basic;
	FMemoryReader Reader(Block.Payload);
	FTarnBasicProfile::StaticStruct()->SerializeItem(Reader, &Basic);
	return Basic;
}

TArray<uint8> PayloadOf(const FTarnBasicProfile& Basic)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	// SerializeItem takes a non-const pointer because the same call loads and saves. With a writer
	// behind it the struct is only read, so the cast changes nothing in Basic.
	FTarnBasicProfile::StaticStruct()->SerializeItem(Writer, const_cast<FTarnBasicProfile*>(&Basic));
	return Bytes;
}

// Reads past the cache, straight from the binary file. Neither the load nor the parse is checked:
// a missing file shows only as a profile in which Find returns null.
FTarnProfileData ReadFileProfile(const FGuid& Id)
{
	TArray<uint8> Image;
	FTarnProfileData Profile;
	FFileHelper::LoadFileToArray(Image, *FString::FromUTF8(ProfileFile(Id, ".profile")));
	TarnReadBinaryProfile(Image, Profile);
	return Profile;
}

size_t CountStartingWith(const std::vector<std::string>& Lines, const std::string& Prefix)
{
	// rfind with position 0 can match at the start of the line only, so this is a prefix test and
	// does not scan the rest of the line.
	return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.rfind(Prefix, 0) == 0; }));
}
}

// Names match without regard to case. The ready line carries both the store's own name and the
// spelling that was asked for, so "json" gives store=Json requested=json.
TEST(TarnProfileStores, TheStoreIsChosenByNameWithFileAsTheFallback)
{
	struct FCase
	{
		const TCHAR* Requested;
		// One day per case: the cases log into the same project, and the date is what keeps their
		// lines apart. "2026.11.04" is split into 2026, 11 and 4 to set the clock and is then used
		// again to fetch the lines.
		const char* Date;
		const char* Ready;
		// How many fallback lines the case must log: one for the unknown name, none for the
		// others.
		size_t Missing;
		const char* Store;
	};
	const FCase Cases[] = {
		{TEXT("Json"), "2026.11.01", "[Profile] event=StoreReady store=Json requested=Json blocks=7", 0, "Json"},
		{TEXT("json"), "2026.11.02", "[Profile] event=StoreReady store=Json requested=json blocks=7", 0, "Json"},
		{TEXT("Memory"), "2026.11.03", "[Profile] event=StoreReady store=Memory requested=Memory blocks=7", 0, "Memory"},
		{TEXT("Nope"), "2026.11.04", "[Profile] event=StoreReady store=File requested=Nope blocks=7", 1, "File"},
	};
	for (const FCase& Case : Cases)
	{
		int Y = 0, M = 0, D = 0;
		std::sscanf(Case.Date, "%d.%d.%d", &Y, &M, &D);
		UE::Test::FTestClock Clock(FDateTime(Y, M, D, 12, 0, 0));
		FScopedStoreName Name(Case.Requested);
		FTarnWorldFixture Fixture;
		UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
		ASSERT_TRUE(Profiles->Store.IsValid());
		EXPECT_EQ(Profiles->Store->GetName().ToUTF8(), Case.Store);
		const std::vector<std::string> Lines = TarnEventLines("Profile", Case.Date);
		EXPECT_EQ(CountStartingWith(Lines, "[Profile] event=StoreFactoryMissing requested=Nope fallback=File"), Case.Missing);
		// Has to stop the test here, since back() on an empty vector is undefined.
		ASSERT_FALSE(Lines.empty());
		EXPECT_EQ(Lines.back(), Case.Ready);
		// The seven blocks, in their order, before the ready line.
		EXPECT_EQ(CountStartingWith(Lines, "[Profile] event=BlockRegistered "), 7u);
		EXPECT_NE(std::find(Lines.begin(), Lines.end(), "[Profile] event=BlockRegistered block=Basic schema=1 required=1"), Lines.end());
		EXPECT_NE(std::find(Lines.begin(), Lines.end(), "[Profile] event=BlockRegistered block=Guild schema=1 required=0"), Lines.end());
	}
}

// Loading and creating are separate steps: a load caches an empty profile and writes nothing, and
// the first question about the player makes the Basic block and saves it.
TEST(TarnProfileStores, ANewPlayerIsNotBannedAndGetsASavedDefaultBasicBlock)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 11, 10, 9, 30, 0));
	FScopedStoreName Name(TEXT("File"));
	FTarnWorldFixture Fixture;
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);

	// A zero id is refused before anything is cached, so it cannot become an entry that unrelated
	// callers share.
	EXPECT_FALSE(Profiles->LoadProfile(FGuid()));
	EXPECT_EQ(Profiles->Profiles.Num(), 0);

	const FGuid Player = FGuid::NewGuid();
	// True means that a profile is now cached, not that a file was found. This player has none.
	ASSERT_TRUE(Profiles->LoadProfile(Player));
	ASSERT_NE(Profiles->FindCachedProfile(Player), nullptr);
	EXPECT_EQ(Profiles->FindCachedProfile(Player)->Num(), 0);
	EXPECT_FALSE(FTarnTestProject::Exists(ProfileFile(Player, ".profile")));

	// This query has a side effect: it needs the Basic block, finds none, and so creates the
	// default one and saves it. The file read next exists only because of this call.
	EXPECT_FALSE(Profiles->IsBanned(Player));
	const FTarnProfileData OnDisk = ReadFileProfile(Player);
	const FTarnProfileBlock* Block = OnDisk.Find(FName(TEXT("Basic")));
	ASSERT_NE(Block, nullptr);
	const FTarnBasicProfile Basic = BasicOf(*Block);
	EXPECT_EQ(Basic.Elo, 1000);
	EXPECT_EQ(Basic.Level, 1);
	// Exact equality holds because the clock is pinned to 09:30:00 for the whole test.
	EXPECT_EQ(Basic.CreatedAt, FDateTime(2026, 11, 10, 9, 30, 0));
	EXPECT_FALSE(Basic.bBanned);
	// The version of a created block is the CRC-32 of its payload, so equal bytes give equal
	// versions. Cast to int32 it can be negative, and the log line below prints it in that signed
	// form.
	EXPECT_EQ(Block->Header.Version, static_cast<int32>(FCrc::MemCrc32(Block->Payload.GetData(), Block->Payload.Num())));
	EXPECT_EQ(Block->Header.SchemaVersion, 1);
	const std::string Created = "[Profile] event=BlockCreated player=" + Player.ToString().ToUTF8() + " block=Basic version="
		+ std::to_string(Block->Header.Version) + " size=" + std::to_string(Block->Payload.Num());
	const std::vector<std::string> Lines = TarnEventLines("Profile", "2026.11.10");
	EXPECT_NE(std::find(Lines.begin(), Lines.end(), Created), Lines.end());

	// Each store reads only its own files.
	FTarnJsonProfileStore Json;
	EXPECT_FALSE(Json.HasProfile(Player));
	FTarnProfileData Empty;
	EXPECT_FALSE(Json.LoadProfile(Player, Empty));
	FTarnFileProfileStore File;
	EXPECT_TRUE(File.HasProfile(Player));
}

TEST(TarnProfileStores, UnloadThenLoadSeesTheFileAsChangedInBetween)
{
	FScopedStoreName Name(TEXT("File"));
	FTarnWorldFixture Fixture;
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
	const FGuid Player = FGuid::NewGuid();
	// Asked first for its side effect too: it creates the file that the next step reads and edits.
	EXPECT_FALSE(Profiles->IsBanned(Player));

	// Another process bans the player in the file.
	FTarnProfileData OnDisk = ReadFileProfile(Player);
	FTarnBasicProfile Banned = BasicOf(*OnDisk.Find(FName(TEXT("Basic"))));
	Banned.bBanned = true;
	// Only the payload is replaced; the header handed to the store still carries the version of
	// the old bytes. The ban is nevertheless seen after the reload.
	OnDisk.Find(FName(TEXT("Basic")))->Payload = PayloadOf(Banned);
	FTarnFileProfileStore().SaveProfile(Player, OnDisk);

	EXPECT_FALSE(Profiles->IsBanned(Player)) << "the cached profile answers until it is unloaded";
	// Drops the cached copy without writing it back. An unload that saved would overwrite the
	// edited file, and the ban would be lost.
	Profiles->UnloadProfile(Player);
	EXPECT_TRUE(Profiles->IsBanned(Player));
}

// A file that cannot be parsed counts as an empty profile, so the next save would destroy it. The
// store therefore renames it to .refused first, and the same rule is checked for both file
// formats.
TEST(TarnProfileStores, ARefusedFileIsMovedAsideBeforeTheNextWrite)
{
	for (const char* Extension : {".profile", ".json"})
	{
		FScopedStoreName Name(std::string(Extension) == ".json" ? TEXT("Json") : TEXT("File"));
		FTarnWorldFixture Fixture;
		UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
		const FGuid Player = FGuid::NewGuid();
		const std::string File = ProfileFile(Player, Extension);
		// The file is planted by hand before any store has written, and ofstream does not create
		// missing directories.
		std::filesystem::create_directories(std::filesystem::path(File).parent_path());
		// Occupies the target name, so the move has to replace an earlier refused file and not
		// fail on it.
		std::ofstream(File + ".refused") << "an older refused file";
		// The temporary stream closes at the end of the statement, so the bytes are on disk before
		// the load.
		std::ofstream(File, std::ios::binary) << "FPRX not a profile at all";

		ASSERT_TRUE(Profiles->LoadProfile(Player));
		EXPECT_EQ(Profiles->FindCachedProfile(Player)->Num(), 0);
		EXPECT_EQ(FTarnTestProject::ReadBytes(File), "FPRX not a profile at all") << "a load alone moves nothing";

		// Applying a block also saves the profile; this is the write that triggers the move.
		ASSERT_TRUE(Profiles->ApplyBlock(Player, FName(TEXT("Test")), 5, 1, {1, 2, 3}));
		EXPECT_EQ(FTarnTestProject::ReadBytes(File + ".refused"), "FPRX not a profile at all") << Extension;
		FTarnProfileData Reread;
		// A new store object reads the file itself, without the subsystem's cache. The gtest
		// macros are built so that the else below still belongs to this if.
		if (std::string(Extension) == ".json") EXPECT_TRUE(FTarnJsonProfileStore().LoadProfile(Player, Reread));
		else EXPECT_TRUE(FTarnFileProfileStore().LoadProfile(Player, Reread));
		ASSERT_NE(Reread.Find(FName(TEXT("Test"))), nullptr);
		EXPECT_EQ(Reread.Find(FName(TEXT("Test")))->Payload, (TArray<uint8>{1, 2, 3}));

		// Once moved aside, later writes leave the refused copy alone.
		ASSERT_TRUE(Profiles->ApplyBlock(Player, FName(TEXT("Test")), 6, 1, {4}));
		EXPECT_EQ(FTarnTestProject::ReadBytes(File + ".refused"), "FPRX not a profile at all");
	}
}

TEST(TarnProfileStores, ApplyBlockFillsVersionAndSchemaAndRefusesLargePayloads)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 11, 12, 1, 0, 0));
	FScopedStoreName Name(TEXT("Memory"));
	FTarnWorldFixture Fixture;
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	const int32 SavedMax = Settings->ProfileMaxBlockBytes;
	EXPECT_EQ(Profiles->GetMaxBlockBytes(), SavedMax);
	// The setting is read at each call, so the change reaches the running subsystem. A value of 10
	// lies below the floor and gives 1024.
	Settings->ProfileMaxBlockBytes = 10;
	EXPECT_EQ(Profiles->GetMaxBlockBytes(), 1024) << "the least applied limit";

	const FGuid Player(7, 7, 7, 7);
	TArray<uint8> Payload;
	Payload.SetNumZeroed(1024);
	// Zero for version and schema asks for them to be filled in: the version becomes the payload's
	// CRC-32 and the schema 1. The payload of 1024 bytes is exactly the limit and is accepted.
	ASSERT_TRUE(Profiles->ApplyBlock(Player, FName(TEXT("Inventory")), 0, 0, Payload));
	const FTarnProfileBlock* Block = Profiles->FindCachedProfile(Player)->Find(FName(TEXT("Inventory")));
	ASSERT_NE(Block, nullptr);
	EXPECT_EQ(Block->Header.Version, static_cast<int32>(FCrc::MemCrc32(Payload.GetData(), Payload.Num())));
	EXPECT_EQ(Block->Header.SchemaVersion, 1);
	EXPECT_EQ(Block->Header.SizeBytes, 1024);
	// Saved through the store as it was accepted.
	FTarnProfileData Stored;
	ASSERT_TRUE(Profiles->Store->LoadProfile(Player, Stored));
	EXPECT_EQ(Stored.Num(), 1);

	// One byte more makes 1025, which is refused. The block accepted before stays cached with its
	// 1024 bytes.
	Payload.Add(0);
	EXPECT_FALSE(Profiles->ApplyBlock(Player, FName(TEXT("Inventory")), 3, 2, Payload));
	EXPECT_EQ(Profiles->FindCachedProfile(Player)->Find(FName(TEXT("Inventory")))->Header.SizeBytes, 1024);
	const std::vector<std::string> Lines = TarnEventLines("Profile", "2026.11.12");
	EXPECT_NE(std::find(Lines.begin(), Lines.end(), "[Profile] event=BlockTooLarge player=" + Player.ToString().ToUTF8() + " block=Inventory size=1025 max=1024"),
		Lines.end());
	Settings->ProfileMaxBlockBytes = SavedMax;

	// A block without a definition is not made up; one with a definition is.
	int32 Version = 0, Schema = 0;
	TArray<uint8> Out;
	EXPECT_FALSE(Profiles->GetOrCreateBlock(Player, FName(TEXT("Unknown")), Version, Schema, Out));
	EXPECT_TRUE(Profiles->GetOrCreateBlock(Player, FName(TEXT("World")), Version, Schema, Out));
	EXPECT_EQ(Schema, 1);
	// With no struct to fill, the read answers false, for a known player and for a zero id alike.
	EXPECT_FALSE(Profiles->ReadBasicBlock(Player, FName(TEXT("Basic")), nullptr));
	EXPECT_FALSE(Profiles->ReadBasicBlock(FGuid(), FName(TEXT("Basic")), nullptr));

	// WriteBasicBlock then ReadBasicBlock gives the same profile back.
	FTarnBasicProfile Basic;
	Basic.Elo = 1234;
	// Text outside ASCII shows that the name survives the way into the payload and back.
	Basic.DisplayName = TEXT("名字");
	ASSERT_TRUE(Profiles->WriteBasicBlock(Player, FName(TEXT("Basic")), Basic));
	FTarnBasicProfile Read;
	int32 ReadVersion = 0;
	ASSERT_TRUE(Profiles->ReadBasicBlock(Player, FName(TEXT("Basic")), &Read, &ReadVersion));
	EXPECT_EQ(Read.Elo, 1234);
	EXPECT_EQ(Read.DisplayName, TEXT("名字"));
	// The write takes no version from the caller, so the one read back is held against the cached
	// header.
	EXPECT_EQ(ReadVersion, Profiles->FindCachedProfile(Player)->Find(FName(TEXT("Basic")))->Header.Version);
}

TEST(TarnProfileStores, ACachedBlockIsAddedOrReplacedButNotSavedUntilTheProfileIs)
{
	FScopedStoreName Name(TEXT("File"));
	FTarnWorldFixture Fixture;
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
	const FGuid Player = FGuid::NewGuid();
	FTarnProfileBlock Block;
	Block.Header.BlockId = FName(TEXT("Notes"));
	Block.Header.Version = 7;
	Block.Payload = {1, 2, 3};
	// Adding does not load the profile on demand; the null result tells the caller to load it
	// first.
	EXPECT_EQ(Profiles->AddCachedBlock(Player, Block), nullptr) << "the profile is not cached";

	ASSERT_TRUE(Profiles->LoadProfile(Player));
	FTarnProfileBlock* Stored = Profiles->AddCachedBlock(Player, Block);
	ASSERT_NE(Stored, nullptr);
	// The returned pointer leads into the cached profile itself and is not a copy.
	EXPECT_EQ(Stored, Profiles->FindCachedProfile(Player)->Find(FName(TEXT("Notes"))));
	Block.Header.Version = 8;
	Block.Payload = {9};
	// The result is taken anew because the earlier pointer is not promised to outlive the
	// replacement.
	Stored = Profiles->AddCachedBlock(Player, Block);
	ASSERT_EQ(Profiles->FindCachedProfile(Player)->Num(), 1) << "one block per id";
	EXPECT_EQ(Stored->Header.Version, 8);
	EXPECT_EQ(Stored->Payload, TArray<uint8>({9}));
	EXPECT_EQ(ReadFileProfile(Player).Find(FName(TEXT("Notes"))), nullptr) << "nothing saved yet";
	ASSERT_TRUE(Profiles->SaveProfile(Player));
	// Kept in a local because Find returns a pointer into the profile, which has to live as long
	// as the pointer is used.
	const FTarnProfileData OnDisk = ReadFileProfile(Player);
	ASSERT_NE(OnDisk.Find(FName(TEXT("Notes"))), nullptr);
	EXPECT_EQ(OnDisk.Find(FName(TEXT("Notes")))->Header.Version, 8);
}
