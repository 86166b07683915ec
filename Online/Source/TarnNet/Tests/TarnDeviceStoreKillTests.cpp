// A real lobby banning devices from its console is killed at chosen moments of its device
// saves and started again: every device a log line reported as saved must still be in the store.
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnLobbyProcess.h"
#include "TarnLobbyTestFixture.h"
#include "TarnSha256.h"
#include "TarnStoreFiles.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace TarnDeviceKill
{
std::string DeviceKey(const std::string& Tag, int I) { return TarnSha256Hex(FString::Printf(TEXT("%s %d"), *FString::FromUTF8(Tag), I)).ToUTF8(); }

bool StartLobby(FTarnLobbyProcess& Lobby, const std::string& Dir, const std::vector<std::string>& Keys)
{
	std::string Commands;
	for (const std::string& Key : Keys) Commands += (Commands.empty() ? "" : ";") + std::string("TarnNet.DeviceBan ") + Key + " 0 kill test";
	return Lobby.Start(FTarnLobbyProcess::ServerProgram(),
		{"/Game/Maps/Lobby", "-PORT=" + std::to_string(TarnFreeLoopbackPort()), "-ProjectDir=" + Dir, "-TarnNetDisableControl", "-ExecCmds=" + Commands});
}

int64 FileSize(const std::string& Path)
{
	struct stat Info;
	return stat(Path.c_str(), &Info) == 0 ? static_cast<int64>(Info.st_size) : -1;
}

// The keys the lobby's device log reported as banned and saved.
std::set<std::string> SavedKeys(const std::string& Dir)
{
	std::set<std::string> Out;
	std::istringstream In(TarnCategoryLog(Dir, "Device"));
	const std::string Mark = "event=Banned key=";
	for (std::string Line; std::getline(In, Line);)
	{
		const size_t At = Line.find(Mark);
		if (At != std::string::npos && Line.find(" saved=1") != std::string::npos) Out.insert(Line.substr(At + Mark.size(), 64));
	}
	return Out;
}

// What the next start reads, read from copies so that the check itself changes nothing on disk.
std::set<std::string> StoredKeys(const std::string& Store, const std::string& Scratch)
{
	std::filesystem::remove_all(Scratch);
	std::filesystem::create_directories(Scratch);
	for (const char* Suffix : {"", ".tmp"})
		if (std::filesystem::exists(Store + Suffix)) std::filesystem::copy_file(Store + Suffix, Scratch + "/Devices.json" + Suffix);
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_DedicatedServer);
	UTarnDeviceRegistrySubsystem* Registry = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
	Registry->DevicesFilePath = FString::FromUTF8(Scratch + "/Devices.json");
	Registry->LoadDevices();
	std::set<std::string> Out;
	for (const auto& Pair : Registry->Devices) Out.insert(Pair.Key.ToUTF8());
	return Out;
}

enum class EKillAt
{
	// While the save's temporary file is shorter than a whole store.
	HalfWrittenTemp,
	// As soon as the log reports a save.
	AfterSavedLine,
	// After a fixed time.
	Delay,
};
}

TEST(TarnDeviceStoreKill, ALobbyKilledDuringDeviceSavesKeepsEverySavedDevice)
{
	using namespace TarnDeviceKill;
	const std::string Dir = TarnSharedTestProject() / "DeviceKill";
	std::filesystem::remove_all(Dir);
	FTarnLobbyProcess::WriteQuietConfig(Dir);
	const std::string Store = Dir + "/Saved/TarnNet/Devices.json";
	std::filesystem::create_directories(Dir + "/Saved/TarnNet");

	// The start: a store big enough for a save to take a while, left (as a kill between deleting
	// the old file and moving the new one in used to leave it) only as the whole temporary file.
	std::set<std::string> Expected;
	{
		TMap<FString, FTarnDeviceRecord> Seed;
		for (int I = 0; I < 20000; ++I)
		{
			FTarnDeviceRecord& Record = Seed.Add(FString::FromUTF8(DeviceKey("seed", I)));
			Record.Key = FString::FromUTF8(DeviceKey("seed", I));
			Record.bBanned = true;
			Record.BanReason = TEXT("seeded");
			Expected.insert(DeviceKey("seed", I));
		}
		const std::string Text = TarnWriteDevicesJson(Seed).ToUTF8();
		std::ofstream(Store + ".tmp", std::ios::binary) << Text;
	}
	const int64 SeedSize = FileSize(Store + ".tmp");
	ASSERT_GT(SeedSize, 1 << 20);

	struct FRound
	{
		const char* Name;
		EKillAt At;
		int Millis;
	};
	const FRound Rounds[] = {
		{"while the temporary file is half written", EKillAt::HalfWrittenTemp, 0},
		{"while the temporary file is half written again", EKillAt::HalfWrittenTemp, 0},
		{"right after a save was logged", EKillAt::AfterSavedLine, 0},
		{"early in the start", EKillAt::Delay, 150},
		{"a while into the bans", EKillAt::Delay, 900},
		{"later into the bans", EKillAt::Delay, 1700},
	};
	int RoundIndex = 0;
	for (const FRound& Round : Rounds)
	{
		std::vector<std::string> Keys;
		for (int I = 0; I < 60; ++I) Keys.push_back(DeviceKey("round" + std::to_string(RoundIndex), I));
		++RoundIndex;
		const size_t SavedBefore = SavedKeys(Dir).size();
		FTarnLobbyProcess Lobby;
		ASSERT_TRUE(StartLobby(Lobby, Dir, Keys)) << Round.Name;
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
		bool bAtPoint = false;
		while (!bAtPoint && std::chrono::steady_clock::now() < Deadline)
		{
			switch (Round.At)
			{
			case EKillAt::HalfWrittenTemp:
			{
				const int64 Size = FileSize(Store + ".tmp");
				bAtPoint = Size >= 0 && Size < SeedSize;
				break;
			}
			case EKillAt::AfterSavedLine:
				bAtPoint = SavedKeys(Dir).size() > SavedBefore;
				if (!bAtPoint) std::this_thread::sleep_for(std::chrono::microseconds(200));
				break;
			case EKillAt::Delay:
				std::this_thread::sleep_for(std::chrono::milliseconds(Round.Millis));
				bAtPoint = true;
				break;
			}
		}
		EXPECT_TRUE(bAtPoint) << Round.Name << ": the lobby never got there";
		EXPECT_TRUE(Lobby.Kill()) << Round.Name << ": the lobby ended before the kill";

		for (const std::string& Key : SavedKeys(Dir)) Expected.insert(Key);
		const std::set<std::string> Stored = StoredKeys(Store, TarnSharedTestProject() / "DeviceKillCheck");
		size_t Missing = 0;
		for (const std::string& Key : Expected) Missing += Stored.count(Key) ? 0 : 1;
		EXPECT_EQ(Missing, 0u) << Round.Name << ": " << Missing << " of " << Expected.size() << " saved devices lost, " << Stored.size()
							   << " stored";
	}
	std::filesystem::remove_all(Dir);
	std::filesystem::remove_all(TarnSharedTestProject() / "DeviceKillCheck");
}
