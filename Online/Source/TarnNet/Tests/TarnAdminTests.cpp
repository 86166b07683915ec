// The operator's console commands against a real server world: real controllers and player
// states, the file profile store and the device registry's file in the test project.
#include "TarnAdminSubsystem.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnStoreFiles.h"
#include "TarnTestProject.h"
#include "TarnUnixTime.h"
#include "TarnWorldFixture.h"
#include "TarnSha256.h"
#include "TarnSessionSubsystem.h"
#include "GameFramework/GameStateBase.h"
#include "Misc/CommandLine.h"
#include "TimerManager.h"

#include "HAL/IConsoleManager.h"
#include "Misc/OutputDevice.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
// Lets the tests compare engine strings with std::string values, so a failed EXPECT_EQ prints
// readable text.
std::string U8Admin(const FString& S) { return S.ToUTF8(); }

// Counts lines equal to the whole needle. A longer line that merely starts with it does not count,
// so every expected text must be spelled out to its end.
size_t CountAdmin(const std::vector<std::string>& Lines, const std::string& Needle)
{
	return static_cast<size_t>(std::count(Lines.begin(), Lines.end(), Needle));
}

// A server world whose profiles go to files and whose devices file is a folder of its own.
struct FAdminServer
{
	// Members are built in the order they are declared below, so the profile store setting is
	// already "File" when Fixture builds its world. The net mode is set before the device registry
	// is fetched, and tests of client behaviour pass NM_Client here.
	explicit FAdminServer(const std::string& Name, ENetMode Mode = NM_DedicatedServer)
		: Store(GetMutableDefault<UTarnNetSettings>()->ProfileStoreName, TEXT("File")), Dir(TarnSharedTestProject() / ("Admin/" + Name))
	{
		// Wiped first, so that a Devices.json from an earlier run cannot be loaded a few lines
		// below.
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir);
		Fixture.World->SetNetMode(Mode);
		Devices = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
		// The path has to be set before LoadDevices, which would otherwise work on the registry's
		// previous file instead of this test's own.
		Devices->DevicesFilePath = FString::FromUTF8(Dir + "/Devices.json");
		Devices->LoadDevices();
		Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
	}

	// Builds a player by hand, without a login or a guest id, so the test itself picks the id that
	// the commands and Online look for.
	ATarnPlayerController* Join(const FGuid& Id)
	{
		ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
		ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = Id;
		Controller->PlayerState = State;
		// As a login does.
		Fixture.World->AddController(Controller);
		return Controller;
	}

	// Takes the line the way an operator types it, so the lookup of the command and the parsing of
	// its arguments are tested too. Printed output is thrown away; the tests judge by event lines
	// and by state.
	void Run(const FString& Line)
	{
		FOutputDeviceNull Ar;
		IConsoleManager::Get().ProcessUserConsoleInput(*Line, Ar, Fixture.World);
	}

	// Searches the world's controllers by player id instead of keeping a pointer, because a kicked
	// controller is destroyed. Null entries and controllers without a Tarn player state are passed
	// over.
	bool Online(const FGuid& Id) const
	{
		for (APlayerController* C : Fixture.World->GetPlayerControllers())
		{
			const ATarnPlayerState* S = C ? C->GetPlayerState<ATarnPlayerState>() : nullptr;
			if (S && S->TarnPlayerId == Id) return true;
		}
		return false;
	}

	// Must stay above Fixture: it is set before the world exists and, since destruction runs
	// bottom up, restored only after the world is gone.
	TTarnScopedValue<FString> Store;
	std::string Dir;
	FTarnWorldFixture Fixture;
	// Both subsystems belong to Fixture's game instance, so these pointers are good only while
	// Fixture lives.
	UTarnDeviceRegistrySubsystem* Devices = nullptr;
	UTarnProfileSubsystem* Profiles = nullptr;
};

const FGuid Cheater(0x0A, 0x0B, 0x0C, 0x0D);
// Cheater as the event lines write it: each of the four words becomes eight hex digits, so 0x0A
// gives 0000000A. Change both constants together.
const std::string CheaterPlain = "0000000A0000000B0000000C0000000D";
}

TEST(TarnAdmin, UsageLinesAndRefusalsCallNothing)
{
	// Each test in this file sets the clock to a day of its own, and TarnEventLines is asked for
	// that day, so the exact line counts are not upset by lines from other tests.
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 3, 10, 0, 0));
	FAdminServer S("Usage");
	const FGuid Absent(1, 2, 3, 4);
	// An absent id and one that does not parse fail the same way, which is why two ban usage lines
	// are expected.
	S.Run(TEXT("TarnNet.Ban"));
	S.Run(TEXT("TarnNet.Ban not-a-guid cheating"));
	S.Run(TEXT("TarnNet.Unban"));
	S.Run(TEXT("TarnNet.Kick"));
	S.Run(TEXT("TarnNet.CloseInstance nope"));
	// The id is accepted with hyphens but logged as plain digits, and the trailing words do not
	// show up in the failure line.
	S.Run(TEXT("TarnNet.Kick ") + Absent.ToString(EGuidFormats::DigitsWithHyphens) + TEXT(" extra words"));
	// With "nope" above and the unknown id below, this makes three CloseInstance calls. Between
	// them they must yield one usage failure, one no_session failure and one logged CloseInstance.
	S.Run(TEXT("TarnNet.CloseInstance 00000000000000000000000000000000"));
	S.Run(TEXT("TarnNet.CloseInstance ") + Absent.ToString());
	const std::vector<std::string> Lines = TarnEventLines("Admin", "2027.01.03");
	EXPECT_EQ(CountAdmin(Lines, "[Admin] event=CommandFailed ban usage"), 2u);
	EXPECT_EQ(CountAdmin(Lines, "[Admin] event=CommandFailed unban usage"), 1u);
	EXPECT_EQ(CountAdmin(Lines, "[Admin] event=CommandFailed kick usage"), 1u);
	EXPECT_EQ(CountAdmin(Lines, "[Admin] event=CommandFailed close_instance usage"), 1u);
	EXPECT_EQ(CountAdmin(Lines, "[Admin] event=CommandFailed kick player=00000001000000020000000300000004 reason=not_online"), 1u);
	EXPECT_EQ(CountAdmin(Lines, "[Admin] event=CommandFailed close_instance reason=no_session"), 1u);
	// A well-formed id of no instance is logged and refused by the session service.
	EXPECT_EQ(CountAdmin(Lines, "[Admin] event=CloseInstance instance=00000001000000020000000300000004"), 1u);
	// Called directly, the methods have no console parser in front of them and must turn down a
	// zero id themselves. Lines was read before these calls, so an equal size afterwards means
	// that none of them logged.
	UTarnAdminSubsystem* Admin = UTarnAdminSubsystem::Get(S.Fixture.World);
	EXPECT_FALSE(Admin->BanPlayer(FGuid(), TEXT("x")));
	EXPECT_FALSE(Admin->UnbanPlayer(FGuid()));
	EXPECT_FALSE(Admin->KickPlayer(FGuid(), TEXT("x")));
	EXPECT_EQ(TarnEventLines("Admin", "2027.01.03").size(), Lines.size()) << "zero ids write nothing";
}

TEST(TarnAdmin, ABanStoresTheReasonAndKicksThePlayer)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 4, 10, 0, 0));
	FAdminServer S("Ban");
	// A second player is online to show that the kick picks its target by id and leaves others
	// connected.
	ATarnPlayerController* Bystander = S.Join(FGuid(7, 7, 7, 7));
	S.Join(Cheater);
	// Everything after the id is the reason, spaces included. It is put behind "console_ban",
	// giving "console_ban cheating twice" in the log and in the profile.
	S.Run(FString(TEXT("TarnNet.Ban ")) + Cheater.ToString(EGuidFormats::DigitsWithHyphens) + TEXT(" cheating twice"));
	const std::vector<std::string> Lines = TarnEventLines("Admin", "2027.01.04");
	// Exactly two lines, in this order: the ban is recorded with its result first, and the kick
	// follows.
	ASSERT_EQ(Lines.size(), 2u);
	EXPECT_EQ(Lines[0], "[Admin] event=Ban player=" + CheaterPlain + " ok=1 reason=console_ban cheating twice");
	EXPECT_EQ(Lines[1], "[Admin] event=Kick player=" + CheaterPlain + " reason=banned");
	EXPECT_FALSE(S.Online(Cheater));
	EXPECT_TRUE(IsValid(Bystander));
	EXPECT_TRUE(S.Profiles->IsBanned(Cheater));
	FTarnBasicProfile Basic;
	// Reads the stored block as well as asking IsBanned, since the reason text has to be kept
	// along with the ban itself.
	ASSERT_TRUE(S.Profiles->ReadBasicBlock(Cheater, TEXT("Basic"), &Basic));
	EXPECT_EQ(U8Admin(Basic.BanReason), "console_ban cheating twice");
	EXPECT_EQ(CountAdmin(TarnEventLines("Profile", "2027.01.04"), "[Profile] event=AdminBan player=" + CheaterPlain + " reason=console_ban cheating twice"), 1u);

	// This time the id goes in without hyphens, so both spellings are covered. Unbanning has to
	// clear the reason as well as lift the ban.
	S.Run(TEXT("TarnNet.Unban ") + Cheater.ToString());
	EXPECT_FALSE(S.Profiles->IsBanned(Cheater));
	ASSERT_TRUE(S.Profiles->ReadBasicBlock(Cheater, TEXT("Basic"), &Basic));
	EXPECT_TRUE(Basic.BanReason.IsEmpty());
	// The ban's lines carry the same date, so only the last line is the unban's.
	EXPECT_EQ(TarnEventLines("Admin", "2027.01.04").back(), "[Admin] event=Unban player=" + CheaterPlain + " ok=1");
	EXPECT_EQ(TarnEventLines("Profile", "2027.01.04").back(), "[Profile] event=AdminUnban player=" + CheaterPlain);
}

TEST(TarnAdmin, AnUnstoredBanStillKicks)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 5, 10, 0, 0));
	FAdminServer S("Unstored");
	S.Join(Cheater);
	// Without a store no profile can be read, so the ban cannot be kept.
	S.Profiles->Store.Reset();
	// Called directly and not through the console, because the return value matters here: false
	// for a ban that was not stored, although the kick still happens.
	EXPECT_FALSE(UTarnAdminSubsystem::Get(S.Fixture.World)->BanPlayer(Cheater, TEXT("console_ban")));
	const std::vector<std::string> Lines = TarnEventLines("Admin", "2027.01.05");
	ASSERT_EQ(Lines.size(), 2u);
	// ok=0 is the only trace in this line that the ban was not kept; the reason is logged as
	// given.
	EXPECT_EQ(Lines[0], "[Admin] event=Ban player=" + CheaterPlain + " ok=0 reason=console_ban");
	EXPECT_EQ(Lines[1], "[Admin] event=Kick player=" + CheaterPlain + " reason=banned");
	EXPECT_FALSE(S.Online(Cheater));
}

TEST(TarnAdmin, OnAClientEveryCommandIsSilent)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 6, 10, 0, 0));
	FAdminServer S("Client", NM_Client);
	S.Join(Cheater);
	const FString Id = Cheater.ToString();
	for (const TCHAR* Command : {TEXT("TarnNet.Ban"), TEXT("TarnNet.Unban"), TEXT("TarnNet.Kick"), TEXT("TarnNet.CloseInstance"), TEXT("TarnNet.DeviceBan"),
			 TEXT("TarnNet.DeviceUnban"), TEXT("TarnNet.DeviceInfo"), TEXT("TarnNet.DeviceList")})
	{
		// Without arguments the player commands would log a usage failure on a server. On a client
		// even that line must not appear.
		S.Run(Command);
		S.Run(FString(Command) + TEXT(" ") + Id + TEXT(" 30 x"));
	}
	EXPECT_TRUE(TarnEventLines("Admin", "2027.01.06").empty());
	EXPECT_TRUE(TarnEventLines("Device", "2027.01.06").empty());
	EXPECT_TRUE(S.Online(Cheater));
	// The direct call is refused too, so the restriction does not live in the console commands
	// alone.
	EXPECT_FALSE(UTarnAdminSubsystem::Get(S.Fixture.World)->KickPlayer(Cheater, TEXT("x")));
}

TEST(TarnAdmin, DeviceCommandsResolvePlayersAndListRecords)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 7, 10, 0, 0));
	FAdminServer S("Devices");
	// Hashes of made-up names serve as well-formed device keys. Other is never registered, so a
	// ban is the first the registry hears of it.
	const FString Old = TarnSha256Hex(TEXT("old device")), Latest = TarnSha256Hex(TEXT("latest device")), Other = TarnSha256Hex(TEXT("other"));
	FString Error;
	// Registered in this order without moving the clock in between. A ban by player id must then
	// hit Latest and leave Old alone.
	for (const FString& Key : {Old, Latest})
	{
		FTarnDeviceEvidence Evidence;
		Evidence.HardwareKey = Key;
		ASSERT_TRUE(S.Devices->RegisterDevice(Cheater, Evidence, TEXT("127.0.0.1:5"), Error));
	}
	// Taken before the ban and reused in the expected line: 30 minutes are 1800 seconds, so until
	// must equal Now + 1800 exactly. That works because nothing advances the test clock.
	const int64 Now = TarnNowUnixSeconds();
	S.Run(TEXT("TarnNet.DeviceBan ") + Cheater.ToString() + TEXT(" 30 two words"));
	// A device key may stand in place of a player id, even one without a record yet. "soon" is no
	// number, so it is dropped: the ban gets no end, and the reason falls back to "console".
	S.Run(TEXT("TarnNet.DeviceBan ") + Other + TEXT(" soon"));
	// Silent: no argument, and a player without a device.
	S.Run(TEXT("TarnNet.DeviceBan"));
	S.Run(TEXT("TarnNet.DeviceBan ") + FGuid(5, 5, 5, 5).ToString() + TEXT(" 10"));
	// A player id is no key for an unban.
	S.Run(TEXT("TarnNet.DeviceUnban ") + Cheater.ToString());

	const std::vector<std::string> Lines = TarnEventLines("Device", "2027.01.07");
	EXPECT_EQ(CountAdmin(Lines, "[Device] event=Banned key=" + U8Admin(Latest) + " until=" + std::to_string(Now + 1800) + " operator=console saved=1"), 1u);
	ASSERT_NE(S.Devices->FindDevice(Latest), nullptr);
	EXPECT_EQ(U8Admin(S.Devices->FindDevice(Latest)->BanReason), "two words");
	EXPECT_FALSE(S.Devices->FindDevice(Old)->bBanned);
	ASSERT_NE(S.Devices->FindDevice(Other), nullptr);
	EXPECT_EQ(S.Devices->FindDevice(Other)->BanUntil, 0) << "minutes that are not a number make the ban permanent";
	EXPECT_EQ(U8Admin(S.Devices->FindDevice(Other)->BanReason), "console");
	// rfind with position 0 tests for a prefix. Two Banned lines in all, for Latest and Other,
	// prove that the two silent calls banned nothing.
	EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L.rfind("[Device] event=Banned ", 0) == 0; }), 2);
	EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L.rfind("[Device] event=UnbanFailed", 0) == 0; }), 0)
		<< "an unknown key's unban is quiet";
	// The reason reached the file.
	EXPECT_NE(FTarnTestProject::ReadBytes(S.Dir + "/Devices.json").find("two words"), std::string::npos);

	// Three records: the two registered ones and the one that Other's ban created. The banned list
	// leaves out Old.
	const TArray<FTarnDeviceRecord> All = S.Devices->ListDevices(false);
	const TArray<FTarnDeviceRecord> Banned = S.Devices->ListDevices(true);
	EXPECT_EQ(All.Num(), 3);
	ASSERT_EQ(Banned.Num(), 2);
	EXPECT_EQ(Banned[0].Key, Latest);
	EXPECT_EQ(Banned[1].Key, Other);
	// Listing and looking up change nothing.
	const std::string Before = FTarnTestProject::ReadBytes(S.Dir + "/Devices.json");
	S.Run(TEXT("TarnNet.DeviceList BANNED"));
	S.Run(TEXT("TarnNet.DeviceInfo ") + Cheater.ToString());
	EXPECT_EQ(FTarnTestProject::ReadBytes(S.Dir + "/Devices.json"), Before);
	EXPECT_EQ(TarnEventLines("Device", "2027.01.07").size(), Lines.size());
}

namespace
{
// The lobby's command line for one test, restored after it.
struct FScopedSwitchesAdmin
{
	// Old is a copy, made before Set replaces the line. The switches are appended, so those the
	// test program was started with stay in force. The destructor restores the line even when an
	// ASSERT leaves the test early.
	explicit FScopedSwitchesAdmin(const FString& Switches) : Old(FCommandLine::Get()) { FCommandLine::Set(*(Old + TEXT(" ") + Switches)); }
	~FScopedSwitchesAdmin() { FCommandLine::Set(*Old); }
	FString Old;
};

// Join alone does not put a player in the game state's PlayerArray; this does, and creates the
// game state for the first player. A test that skips it runs the hooks with no seated player.
ATarnPlayerState* Seat(FAdminServer& S, const FGuid& Id)
{
	ATarnPlayerController* Controller = S.Join(Id);
	if (!S.Fixture.World->GetGameState()) S.Fixture.World->SetGameState(S.Fixture.World->SpawnActor<AGameStateBase>());
	ATarnPlayerState* State = Controller->GetPlayerState<ATarnPlayerState>();
	S.Fixture.World->GetGameState()->PlayerArray.Add(State);
	return State;
}
}

TEST(TarnAdminTestHooks, CloseWaitsForAReadyRoomAndRunsOnce)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 8, 10, 0, 0));
	FScopedSwitchesAdmin Switches(TEXT("-TarnNetTestAdminClose"));
	FAdminServer S("HookClose");
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(S.Fixture.GameInstance);
	const FGuid Room(0x11, 0x22, 0x33, 0x44);
	// Entry refers to the value inside the map. It stays valid because the test adds no further
	// room.
	FTarnRoomInstance& Entry = Session->RoomInstances.Add(Room, FTarnRoomInstance(0.0, true, true));
	Entry.Record.InstanceId = Room;
	Entry.Record.State = ETarnInstanceState::Spawning;
	// The room is still Spawning, so the hook must neither act nor use up its single run;
	// otherwise the next call would find nothing left to do.
	Session->RunAdminTestHooks();
	EXPECT_TRUE(TarnEventLines("Admin", "2027.01.08").empty());
	Entry.Record.State = ETarnInstanceState::Ready;
	// The second call in a row must add nothing, hence two lines in total and not four.
	Session->RunAdminTestHooks();
	Session->RunAdminTestHooks();
	const std::vector<std::string> Lines = TarnEventLines("Admin", "2027.01.08");
	ASSERT_EQ(Lines.size(), 2u);
	// The hook logs the console line it is about to run, then the command logs its own event, so a
	// reader of the log can tell a test command from an operator's.
	EXPECT_EQ(Lines[0], "[Admin] event=TestCommand cmd=TarnNet.CloseInstance 00000011000000220000003300000044");
	EXPECT_EQ(Lines[1], "[Admin] event=CloseInstance instance=00000011000000220000003300000044");
	EXPECT_EQ(Session->RoomInstances[Room].Record.State, ETarnInstanceState::Closed);
}

TEST(TarnAdminTestHooks, KickThenBanTheFirstPlayerAndUnbanTwoSecondsLater)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 9, 10, 0, 0));
	// The switches combine a kick and a ban in one run. The ban id given here adds no line of its
	// own to Expected.
	FScopedSwitchesAdmin Switches(TEXT("-TarnNetTestAdminKick -TarnNetTestAdminBan -TarnNetTestAdminBanId=00000000000000000000000000000000"));
	FAdminServer S("HookBan");
	Seat(S, Cheater);
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(S.Fixture.GameInstance);
	Session->RunAdminTestHooks();
	Session->RunAdminTestHooks();
	std::vector<std::string> Lines = TarnEventLines("Admin", "2027.01.09");
	// The ban goes through although its player has just been kicked. Its own kick then finds
	// nobody, which is why the last line says not_online.
	const std::vector<std::string> Expected = {
		"[Admin] event=TestCommand cmd=TarnNet.Kick " + CheaterPlain,
		"[Admin] event=Kick player=" + CheaterPlain + " reason=console_kick",
		"[Admin] event=TestCommand cmd=TarnNet.Ban " + CheaterPlain + " audit_test",
		"[Admin] event=Ban player=" + CheaterPlain + " ok=1 reason=console_ban audit_test",
		"[Admin] event=CommandFailed kick player=" + CheaterPlain + " reason=not_online",
	};
	EXPECT_EQ(Lines, Expected);
	EXPECT_TRUE(S.Profiles->IsBanned(Cheater));
	// Timers run only when ticked by hand. At 1.9 seconds the unban is still waiting; another 0.2
	// makes 2.1, past the two seconds.
	S.Fixture.World->GetTimerManager().Tick(1.9f);
	EXPECT_EQ(TarnEventLines("Admin", "2027.01.09").size(), Expected.size());
	S.Fixture.World->GetTimerManager().Tick(0.2f);
	Lines = TarnEventLines("Admin", "2027.01.09");
	ASSERT_EQ(Lines.size(), Expected.size() + 2);
	// Five lines came before, so the unban's command and its result are at index 5 and 6.
	EXPECT_EQ(Lines[5], "[Admin] event=TestCommand cmd=TarnNet.Unban " + CheaterPlain);
	EXPECT_EQ(Lines[6], "[Admin] event=Unban player=" + CheaterPlain + " ok=1");
	EXPECT_FALSE(S.Profiles->IsBanned(Cheater));
}

TEST(TarnAdminTestHooks, ABanIdWithoutPlayersIsBannedAndUnbannedAfterThreeMinutes)
{
	UE::Test::FTestClock Clock(FDateTime(2027, 1, 10, 10, 0, 0));
	// No player is seated here, so the ban id is the target. The unban id does not parse and must
	// leave no line behind.
	FScopedSwitchesAdmin Switches(TEXT("-TarnNetTestAdminBanId=") + Cheater.ToString() + TEXT(" -TarnNetTestAdminBan -TarnNetTestUnbanId=junk"));
	FAdminServer S("HookGate");
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(S.Fixture.GameInstance);
	Session->RunAdminTestHooks();
	Session->RunAdminTestHooks();
	std::vector<std::string> Lines = TarnEventLines("Admin", "2027.01.10");
	// Steps 3 and 6 share one ban; the target without players is the ban id.
	const std::vector<std::string> Expected = {
		"[Admin] event=TestCommand cmd=TarnNet.Ban " + CheaterPlain + " audit_gate",
		"[Admin] event=Ban player=" + CheaterPlain + " ok=1 reason=console_ban audit_gate",
		"[Admin] event=CommandFailed kick player=" + CheaterPlain + " reason=not_online",
	};
	EXPECT_EQ(Lines, Expected);
	// 179 seconds are just short of the three minutes, and 1.5 more make 180.5.
	S.Fixture.World->GetTimerManager().Tick(179.f);
	EXPECT_EQ(TarnEventLines("Admin", "2027.01.10").size(), Expected.size());
	S.Fixture.World->GetTimerManager().Tick(1.5f);
	Lines = TarnEventLines("Admin", "2027.01.10");
	ASSERT_EQ(Lines.size(), Expected.size() + 2);
	EXPECT_EQ(Lines[3], "[Admin] event=TestCommand cmd=TarnNet.Unban " + CheaterPlain);
}
