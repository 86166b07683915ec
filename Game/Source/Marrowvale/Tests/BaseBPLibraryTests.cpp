/*
 * Exercises the library's helpers through their public functions and checks the defaults and
 * reflection data of the shared types. The command line and GConfig are process-wide, so the tests
 * that replace them put the old value back for the tests that follow. The version test reads real
 * configuration files from a temporary directory. The last test depends on linking: it passes when
 * the game module is part of the test program.
 */
#include "BaseBPLibrary.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "QirranSkillTask.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
TArray<FName> Names(std::initializer_list<const TCHAR*> In)
{
	TArray<FName> Out;
	for (const TCHAR* S : In) Out.Add(FName(S));
	return Out;
}

// Strings let gtest print readable differences, and comparing the vectors checks order and repeats
// as well as content.
std::vector<std::string> U8(const TArray<FName>& In)
{
	std::vector<std::string> Out;
	for (const FName& N : In) Out.push_back(TCHAR_TO_UTF8(*N.ToString()));
	return Out;
}

// Restores the process command line after a test that sets its own.
struct FCommandLineScope
{
	// Copies the text into an FString, because the pointer from Get refers to storage that a later
	// Set overwrites.
	FCommandLineScope() : Saved(FCommandLine::Get()) {}
	~FCommandLineScope() { FCommandLine::Set(*Saved); }
	FString Saved;
};
}

TEST(CompareCards, ReportsEveryOccurrenceWithoutAnEqualAndAppends)
{
	TArray<FName> Add, Removed;
	// B stands twice in Have and once in Last, yet is not reported: presence counts, not quantity.
	// That leaves A as added and C as removed.
	EXPECT_TRUE(UBaseBPLibrary::CompareCards(Names({TEXT("A"), TEXT("B"), TEXT("B")}), Names({TEXT("B"), TEXT("C")}), Add, Removed));
	EXPECT_EQ(U8(Add), (std::vector<std::string>{"A"}));
	EXPECT_EQ(U8(Removed), (std::vector<std::string>{"C"}));

	// Needed because CompareCards appends; without it A and C would still be in the outputs below.
	Add.Reset();
	Removed.Reset();
	EXPECT_TRUE(UBaseBPLibrary::CompareCards(Names({TEXT("A"), TEXT("A")}), {}, Add, Removed));
	EXPECT_EQ(U8(Add), (std::vector<std::string>{"A", "A"}));
	EXPECT_TRUE(Removed.IsEmpty());

	// Equal lists (names differing in case are equal) report nothing and leave the outputs.
	Add = Names({TEXT("Kept")});
	Removed = Names({TEXT("Also")});
	// Empty outputs for the first call, so it can return false; the second call passes the filled
	// ones and returns true although its lists are equal.
	TArray<FName> NoAdd, NoRemoved;
	EXPECT_FALSE(UBaseBPLibrary::CompareCards(Names({TEXT("card"), TEXT("X")}), Names({TEXT("Card"), TEXT("X")}), NoAdd, NoRemoved));
	EXPECT_TRUE(NoAdd.IsEmpty());
	EXPECT_TRUE(UBaseBPLibrary::CompareCards(Names({TEXT("X")}), Names({TEXT("X")}), Add, Removed)) << "true while the outputs hold entries";
	EXPECT_EQ(U8(Add), (std::vector<std::string>{"Kept"}));

	// A number suffix makes another name; new entries go behind the old ones.
	EXPECT_TRUE(UBaseBPLibrary::CompareCards(Names({TEXT("Card_1")}), Names({TEXT("Card_2")}), Add, Removed));
	EXPECT_EQ(U8(Add), (std::vector<std::string>{"Kept", "Card_1"}));
	EXPECT_EQ(U8(Removed), (std::vector<std::string>{"Also", "Card_2"}));
}

TEST(LocalHabitSlot, ComesFromTheCommandLineOption)
{
	FCommandLineScope Restore;
	const struct
	{
		const TCHAR* CommandLine;
		const char* Expected;
	} Cases[] = {
		{TEXT(""), "Habit"},
		{TEXT("-log"), "Habit"},
		{TEXT("-LocalHabitSlot=Slot2"), "Slot2"},
		{TEXT("/Game/Maps/Arena LocalHabitSlot=Slot2 -log"), "Slot2"},
		{TEXT("-LocalHabitSlot=\"My Slot\" -x"), "My Slot"},
		{TEXT("-LocalHabitSlot=A,B"), "A"},
		{TEXT("-LocalHabitSlot=A)B"), "A"},
	};
	for (const auto& C : Cases)
	{
		FCommandLine::Set(C.CommandLine);
		EXPECT_EQ(std::string(TCHAR_TO_UTF8(*UBaseBPLibrary::GetLocalHabitSlotName(nullptr))), C.Expected) << TCHAR_TO_UTF8(C.CommandLine);
	}
}

TEST(ProjectVersion, IsReadFromTheGameConfiguration)
{
	// The process id keeps test programs running at the same time out of each other's directory.
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("mvversion-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Config");
	FConfigCacheIni* const Saved = GConfig;
	// The first file has the section but no version key, which must give an empty string; the
	// second supplies the key.
	const char* Files[] = {"[/Script/EngineSettings.GeneralProjectSettings]\nProjectName=Marrowvale\n",
		"[/Script/EngineSettings.GeneralProjectSettings]\nProjectVersion=1.2.3\n"};
	const TCHAR* Expected[] = {TEXT(""), TEXT("1.2.3")};
	for (int32 I = 0; I < 2; ++I)
	{
		// The unnamed stream is destroyed at the end of this statement, which flushes and closes
		// the file before Config reads it.
		std::ofstream(Root / "Config" / "DefaultGame.ini") << Files[I];
		FConfigCacheIni Config(FString((Root / "Config").string()), FString((Root / "Saved" / "Config").string()), FString());
		GConfig = &Config;
		EXPECT_EQ(UBaseBPLibrary::GetProjectVersion(), Expected[I]);
		// Must happen before the iteration ends, because Config is a local and GConfig would be
		// left pointing at a destroyed object.
		GConfig = Saved;
	}
	std::filesystem::remove_all(Root);
}

TEST(MakeTravelOptions, JoinsCleanedKeysWithTheirValues)
{
	auto Pair = [](const TCHAR* Key, const TCHAR* Value)
	{
		FTravelOptionPair P;
		P.Key = Key;
		P.Value = Value;
		return P;
	};
	EXPECT_EQ(UBaseBPLibrary::MakeTravelOptions({}), TEXT(""));
	// " Map " and " Arena " are trimmed, the pair with an empty key is dropped, and "k?=y" is
	// cleaned to "ky" while its value keeps the "?".
	EXPECT_EQ(UBaseBPLibrary::MakeTravelOptions({Pair(TEXT(" Map "), TEXT(" Arena ")), Pair(TEXT(""), TEXT("x")), Pair(TEXT("k?=y"), TEXT("v?"))}),
		TEXT("Map=Arena?ky=v?"));
	// "?" is not empty when the key is tested, and cleaning then leaves nothing of it, so the pair
	// stays with an empty key.
	EXPECT_EQ(UBaseBPLibrary::MakeTravelOptions({Pair(TEXT("?"), TEXT("v"))}), TEXT("=v"));
	EXPECT_EQ(UBaseBPLibrary::MakeTravelOptions({Pair(TEXT("  "), TEXT("v")), Pair(TEXT("a"), TEXT(""))}), TEXT("a="));
}

TEST(MarrowvaleTypes, DefaultsAndReflection)
{
	const FPtopGMPlayerData Player;
	EXPECT_EQ(Player.Position, -1);
	EXPECT_EQ(Player.NickName, TEXT("NoneNameTOResetDaTa"));
	EXPECT_FALSE(Player.bIsAlive);
	EXPECT_EQ(FPlayerData().NickName, TEXT("NoneNameTOResetDaTa"));
	const FCardStruct Card;
	EXPECT_TRUE(Card.BeSelfUse);
	EXPECT_FALSE(Card.BeSelfTarget);
	EXPECT_EQ(Card.BaseUseLimit, -1);
	EXPECT_EQ(FResolutionFrame().State, EResolutionState::Collecting);

	EXPECT_EQ(FCardStruct::StaticStruct()->GetSuperStruct(), FTableRowBase::StaticStruct());
	EXPECT_EQ(FCharacterData::StaticStruct()->GetSuperStruct(), FTableRowBase::StaticStruct());
	EXPECT_EQ(FCardStruct::StaticStruct()->GetPathName(), TEXT("/Script/Marrowvale.CardStruct"));
	// The null pointer is never followed; its type alone selects the enumeration. The path keeps
	// the E prefix, while the struct's path above lacks its F.
	EXPECT_EQ(UE_StaticEnum(static_cast<EGameStateStage*>(nullptr))->GetPathName(), TEXT("/Script/Marrowvale.EGameStateStage"));
	static_assert(sizeof(EPokerType) == 1 && sizeof(EResolutionState) == 1);

	const FProperty* Password = FSessionData::StaticStruct()->FindPropertyByName(FName(TEXT("Password")));
	// Stops the test here on a missing property, since the next line dereferences the pointer.
	ASSERT_NE(Password, nullptr);
	EXPECT_TRUE(Password->HasAllPropertyFlags(CPF_Edit | CPF_DisableEditOnInstance));
	const FProperty* Request = FTriggerRequest::StaticStruct()->FindPropertyByName(FName(TEXT("Priority")));
	ASSERT_NE(Request, nullptr);
	// Trigger requests use the script-only flags, so Priority must be visible to scripts without
	// being editable.
	EXPECT_FALSE(Request->HasAnyPropertyFlags(CPF_Edit));
	EXPECT_TRUE(Request->HasAnyPropertyFlags(CPF_BlueprintVisible));

	// The skill task is a plain, makeable task.
	UClass* Skill = UQirranSkillTask::StaticClass();
	EXPECT_TRUE(Skill->IsChildOf(UVessaTask::StaticClass()));
	EXPECT_FALSE(Skill->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_NE(NewObject<UQirranSkillTask>(GetTransientPackage()), nullptr);
	EXPECT_NE(UBaseBPLibrary::StaticClass()->FindFunctionByName(FName(TEXT("MakeTravelOptions"))), nullptr);
}

TEST(MarrowvaleModule, NamesTheProjectOnceLinkedIn)
{
	EXPECT_EQ(FApp::GetProjectName(), TEXT("Marrowvale"));
}
