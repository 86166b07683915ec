// Accounts, identity and profile blocks between real processes on 127.0.0.1: a lobby and its
// clients, each with a project folder of its own.
#include "NetPeerTestFixture.h"
#include "TarnTestProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{
// SHA-1 of "TarnNet:v1:alice:secret1" and of "TarnNet:v1:carol:secret3", made with sha1sum.
const char* const AliceHash = "98b9c416d0479b537e024b869e081f84203b23ba";
const char* const CarolHash = "4392d05f42607b2109d8d45231e85a3f8497b328";
const char* const AliceId = "0000A11C-0000-0001-0000-000200000003";
// zlib's CRC-32 of the bytes i mod 251 for i below 12001, as a signed number, made with Python.
const char* const TestVersion = "-500442105";

size_t Count(const std::string& Text, const std::string& Needle)
{
	size_t N = 0;
	for (size_t At = Text.find(Needle); At != std::string::npos; At = Text.find(Needle, At + Needle.size())) ++N;
	return N;
}

class FAccountPeers : public FNetPeerTestFixture
{
protected:
	FAccountPeers() : FNetPeerTestFixture(TARN_ACCOUNT_TEST_PEER, "TarnAccountPeers") {}

	std::string Saved(const std::string& Name, const std::string& File) const { return Dir(Name) + "/Saved/TarnNet/" + File; }

	void SeedAccounts(const std::string& Name) const
	{
		std::filesystem::create_directories(Dir(Name) + "/Saved/TarnNet");
		std::ofstream(Saved(Name, "Accounts.json"), std::ios::binary)
			<< "{\"version\":1,\"accounts\":[{\"user\":\"alice\",\"hash\":\"" << AliceHash << "\",\"playerId\":\"" << AliceId
			<< "\",\"banned\":false},{\"user\":\"carol\",\"hash\":\"" << CarolHash
			<< "\",\"playerId\":\"0000C0C0-0000-0000-0000-000000000001\",\"banned\":true,\"banReason\":\"cheat\"}]}";
	}

	int StartLobby(const std::string& Switches) { return StartServer("lobby", "Lobby?game=TarnAccountTestGameMode " + Switches); }
	void StartClient(int Port, const std::string& Name, const std::string& Args = "")
	{
		Start(Name, "127.0.0.1:" + std::to_string(Port) + "?Name=" + Name + " " + Args);
	}

	std::string CategoryLog(const std::string& Name, const std::string& Category) const { return TarnCategoryLog(Dir(Name), Category); }

	std::string WaitForEvent(const std::string& Name, const std::string& Category, const std::string& Needle, size_t Times = 1) const
	{
		const double Until = FPlatformTime::Seconds() + 15.0;
		do
		{
			const std::string Log = CategoryLog(Name, Category);
			if (Count(Log, Needle) >= Times) return Log;
			FPlatformProcess::Sleep(0.02f);
		} while (FPlatformTime::Seconds() < Until);
		ADD_FAILURE() << Name << " never wrote \"" << Needle << "\" under " << Category;
		return CategoryLog(Name, Category);
	}

	// The time stamps of the lines holding Needle, in order.
	std::vector<std::string> Stamps(const std::string& Log, const std::string& Needle) const
	{
		std::vector<std::string> Out;
		std::istringstream In(Log);
		for (std::string Line; std::getline(In, Line);)
			if (Line.find(Needle) != std::string::npos) Out.push_back(Line.substr(0, Line.find(" | ")));
		return Out;
	}
};
}

TEST_F(FAccountPeers, AWritableLobbyLogsAliceInAndSendsHerEarlierSessionAway)
{
	SeedAccounts("lobby");
	const int Port = StartLobby("-TarnAccountsWritable -TestMac=001122334455 -Login_A1=alice:secret1 -Login_A2=alice:secret1 -Login_W=alice:secret2 "
								"-Login_C=carol:secret3");
	ASSERT_GT(Port, 0);
	StartClient(Port, "A1");
	const std::string First = WaitFor("lobby", "server Login A1 ");
	EXPECT_NE(First.find("result=0 success=1 id=" + std::string(AliceId) + " token="), std::string::npos) << First;
	EXPECT_NE(First.find(" message=登录成功"), std::string::npos) << First;
	const std::string Token = First.substr(First.find("token=") + 6, 36);
	const std::string Controller1 = WaitFor("lobby", "server PostLogin A1 ");

	std::string Account = WaitForEvent("lobby", "Account", "event=LoginOk");
	EXPECT_TRUE(std::regex_search(Account, std::regex("\\| \\[Account\\] event=LoginOk user=alice id=" + std::string(AliceId) + " ip=127\\.0\\.0\\.1:[0-9]+\r\n")))
		<< Account;
	EXPECT_EQ(Count(Account, "[Account] event=TokenIssued user=alice len=36 tokens=1 expires=never\r\n"), 1u);
	EXPECT_EQ(Count(Account, Token), 0u);

	// The store gained the login time and a digest of the token, never the token itself.
	const std::string Stored = FTarnTestProject::ReadBytes(Saved("lobby", "Accounts.json"));
	EXPECT_TRUE(std::regex_search(Stored, std::regex("\"lastLogin\"\\s*:\\s*\"20[0-9-]+T")));
	EXPECT_TRUE(std::regex_search(Stored, std::regex("\"value\"\\s*:\\s*\"[0-9a-f]{64}\"")));
	EXPECT_EQ(Count(Stored, Token), 0u);
	// The device is registered with the account's id in 32 lower-case digits, once the client
	// has reported it.
	WaitForEvent("lobby", "Device", "event=Registered player=");
	const std::string Devices = FTarnTestProject::ReadBytes(Saved("lobby", "Devices.json"));
	EXPECT_NE(Devices.find("\"0000a11c000000010000000200000003\""), std::string::npos) << Devices;

	StartClient(Port, "A2");
	WaitFor("lobby", "server Login A2 ");
	const std::string Name1 = Controller1.substr(Controller1.find("controller=") + 11, Controller1.find(" id=") - Controller1.find("controller=") - 11);
	WaitForEvent("lobby", "Account", "[Account] event=Kicked user=alice old=" + Name1 + "\r\n");
	EXPECT_EQ(WaitFor("A1", "client ReturnToMenu "), "client ReturnToMenu 该账号已在别处登录");

	StartClient(Port, "W");
	StartClient(Port, "C");
	Account = WaitForEvent("lobby", "Account", "[Account] event=LoginFailed user=alice result=4 message=密码错误\r\n");
	Account = WaitForEvent("lobby", "Account", "[Account] event=LoginFailed user=carol result=6 message=该账号已被封禁：cheat\r\n");

	// Every connection: its rating read, then its identity, a guest's at first.
	WaitFor("lobby", "server Login C ");
	const std::string Profile = CategoryLog("lobby", "Profile");
	const std::string Identity = CategoryLog("lobby", "Identity");
	const std::vector<std::string> Loaded = Stamps(Profile, "event=BasicLoaded player=");
	const std::vector<std::string> Assigned = Stamps(Identity, "event=Assigned ");
	ASSERT_EQ(Loaded.size(), 4u);
	ASSERT_EQ(Assigned.size(), 4u);
	for (size_t I = 0; I < 4; ++I) EXPECT_LE(Loaded[I], Assigned[I]);
	EXPECT_EQ(Count(Profile, " elo=1000 level=1\r\n"), 4u);
	const std::regex GuestName(" name=Guest_[A-Za-z0-9_-]{6}\r\n");
	EXPECT_EQ(std::distance(std::sregex_iterator(Identity.begin(), Identity.end(), GuestName), std::sregex_iterator()), 4);
}

TEST_F(FAccountPeers, EachLoginRegistersTheDeviceItsClientReported)
{
	// The hardware keys of three machines told apart by their adapter address alone.
	const std::string LobbyKey = "d412a8d5df75bb085daf2e231774b9856282ef6e52faec0db5411c93b5d55818";
	const std::string FirstKey = "b992c06af72f2beaf52455bbc13c70a0c2c4ad9f8b75131cd0c368a3de3c4fa2";
	const std::string SecondKey = "6ccaa378024c01e62563624f263cf4f87baecc785ff1ae73159c655f88da640a";
	SeedAccounts("lobby");
	const int Port = StartLobby("-TarnAccountsWritable -TestMac=001122334455 -Login_A1=alice:secret1 -Login_A2=alice:secret1");
	ASSERT_GT(Port, 0);
	StartClient(Port, "A1", "-TestMac=aabbccddeeff");
	WaitFor("lobby", "server Login A1 ");
	WaitForEvent("lobby", "Device", " key=" + FirstKey + " ");
	StartClient(Port, "A2", "-TestMac=112233445566");
	WaitFor("lobby", "server Login A2 ");
	const std::string Device = WaitForEvent("lobby", "Device", " key=" + SecondKey + " ");
	EXPECT_EQ(Count(Device, "event=Registered player="), 2u) << Device;
	EXPECT_EQ(Count(Device, LobbyKey), 0u) << Device;
	const std::string Devices = FTarnTestProject::ReadBytes(Saved("lobby", "Devices.json"));
	EXPECT_NE(Devices.find(FirstKey), std::string::npos) << Devices;
	EXPECT_NE(Devices.find(SecondKey), std::string::npos) << Devices;
	EXPECT_EQ(Devices.find(LobbyKey), std::string::npos) << Devices;
}

TEST_F(FAccountPeers, WithoutASwitchTheStoreIsReadOnly)
{
	SeedAccounts("lobby");
	const std::string Before = FTarnTestProject::ReadBytes(Saved("lobby", "Accounts.json"));
	const int Port = StartLobby("-TestMac=001122334455 -Login_A1=alice:secret1 -Login_A2=alice:secret1 -Register_R=bob:secret2");
	ASSERT_GT(Port, 0);
	StartClient(Port, "A1");
	StartClient(Port, "R");
	EXPECT_NE(WaitFor("lobby", "server Register R ").find("result=7 success=0 message=当前服务器账号库只读，请到登录服注册"), std::string::npos);
	EXPECT_NE(WaitFor("lobby", "server Login A1 ").find("success=1"), std::string::npos);
	StartClient(Port, "A2");
	WaitFor("lobby", "server Login A2 ");
	const std::string Account = WaitForEvent("lobby", "Account", "event=LoginOk user=alice", 2);
	EXPECT_EQ(Count(Account, "event=SaveSkipped reason=readonly path="), 1u);
	EXPECT_EQ(Count(Account, "  账号库：只读\r\n"), 1u);
	EXPECT_EQ(FTarnTestProject::ReadBytes(Saved("lobby", "Accounts.json")), Before);
}

TEST_F(FAccountPeers, TheGameSettingsDoNotMakeTheStoreWritable)
{
	SeedAccounts("lobby");
	const std::string Before = FTarnTestProject::ReadBytes(Saved("lobby", "Accounts.json"));
	std::filesystem::create_directories(Dir("lobby") + "/Config");
	std::ofstream(Dir("lobby") + "/Config/DefaultGame.ini") << "[/Script/TarnNet.TarnAccountSettings]\nbAccountsReadOnly=False\n";
	const int Port = StartLobby("-TestMac=001122334455 -Register_R=bob:secret2");
	ASSERT_GT(Port, 0);
	StartClient(Port, "R");
	EXPECT_NE(WaitFor("lobby", "server Register R ").find("result=7 success=0 message=当前服务器账号库只读，请到登录服注册"), std::string::npos);
	EXPECT_EQ(FTarnTestProject::ReadBytes(Saved("lobby", "Accounts.json")), Before);
}

TEST_F(FAccountPeers, ABlockComesInChunksAndALostChunkIsAskedForAgain)
{
	const int Port = StartLobby("-TarnNetProfileTestBytes=12001 -TarnNetProfileDropChunk=1");
	ASSERT_GT(Port, 0);
	StartClient(Port, "P", "-RequestBlock=Test -ChunkTimeout=1");
	const std::string V = TestVersion;
	const std::string Client = WaitForEvent("P", "Profile", "[Profile] event=BlockLoaded block=Test version=" + V + " size=12001\r\n");
	EXPECT_EQ(Count(Client, "[Profile] event=BlockRequested block=Test version=" + V + " schema=1 size=12001 chunks=3\r\n"), 2u);
	EXPECT_EQ(Count(Client, "[Profile] event=ChunkRetry block=Test retry=1/3 received=2/3\r\n"), 1u);
	EXPECT_EQ(WaitFor("P", "client ProfileUpdated "), "client ProfileUpdated Test version=" + V + " size=12001");
	const std::string Lobby = WaitForEvent("lobby", "Profile", "event=BlockAck player=");
	EXPECT_EQ(Count(Lobby, "[Profile] event=ChunkDropped block=Test index=1\r\n"), 1u);
	EXPECT_EQ(Count(Lobby, " block=Test version=" + V + " size=12001 chunks=3\r\n"), 2u);
	EXPECT_EQ(Count(Lobby, "event=BlockServed player="), 2u);
	EXPECT_NE(Lobby.find(" block=Test version=" + V + "\r\n"), std::string::npos);

	// A client that knows the version gets no chunks, and acknowledges at once.
	StartClient(Port, "K", "-RequestBlock=Test -KnownVersion=" + V);
	const std::string Known = WaitForEvent("K", "Profile", "[Profile] event=BlockUpToDate block=Test version=" + V + "\r\n");
	EXPECT_EQ(Count(Known, "BlockRequested"), 0u);
	WaitForEvent("lobby", "Profile", "event=BlockAck player=", 2);
	EXPECT_EQ(Count(CategoryLog("lobby", "Profile"), "event=BlockUpToDate player="), 1u);
}

TEST_F(FAccountPeers, ABlockOverTheLimitIsRefused)
{
	const int Port = StartLobby("-TarnNetProfileTestBytes=262145");
	ASSERT_GT(Port, 0);
	StartClient(Port, "P", "-RequestBlock=Test");
	WaitForEvent("P", "Profile", "[Profile] event=BlockError block=Test code=5001 MessageTooLarge message=block too large\r\n");
	EXPECT_EQ(WaitFor("P", "client Error "), "client Error 5001 block too large");
	EXPECT_EQ(Count(CategoryLog("lobby", "Profile"), "[Profile] event=BlockTooLarge block=Test size=262145 max=262144\r\n"), 1u);
}
