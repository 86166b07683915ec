// The net driver between real processes on 127.0.0.1: a server and its clients are each a
// NetTestPeer, and each writes what it sees to its own file, which the tests read.
#include "NetPeerTestFixture.h"

#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/NetworkVersion.h"
#include "Misc/Timespan.h"
#include "Serialization/MemoryWriter.h"
#include "Templates/Function.h"
#include "Sockets.h"
#include "SocketSubsystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class FNetPeers : public FNetPeerTestFixture
{
protected:
	FNetPeers() : FNetPeerTestFixture(MV_NET_TEST_PEER, "NetDriverTests") {}

	int StartServer(const std::string& Name) { return FNetPeerTestFixture::StartServer(Name, "Arena?game=NetTestGameMode"); }

	std::string Client(int Port, const std::string& Options) const { return "127.0.0.1:" + std::to_string(Port) + Options; }
};
}

TEST_F(FNetPeers, TwoClientsLogInCallBothWaysSeeEachOthersStateAndLogOut)
{
	const int Port = StartServer("server");
	ASSERT_GT(Port, 0);
	{
		// The game port is held for UDP too, so a probe by UDP bind sees it taken.
		ISocketSubsystem* Sockets = ISocketSubsystem::Get();
		FSocket* Probe = Sockets->CreateSocket(NAME_DGram, TEXT("port probe"));
		TSharedRef<FInternetAddr> Addr = Sockets->CreateInternetAddr();
		Addr->SetAnyAddress();
		Addr->SetPort(Port);
		EXPECT_FALSE(Probe->Bind(*Addr));
		Sockets->DestroySocket(Probe);
	}
	const size_t Alice = Start("alice", Client(Port, "?Name=Alice"));
	EXPECT_EQ(WaitFor("server", "server PostLogin Alice"), "server PostLogin Alice remote=1");
	Start("bob", Client(Port, "?Name=Bob"));
	WaitFor("server", "server PostLogin Bob");

	for (const char* Name : {"alice", "bob"})
	{
		// The client owns its controller, which is local there.
		EXPECT_EQ(WaitFor(Name, "client BeginPlay controller"), "client BeginPlay controller local=1 gamestate=1");
		// A struct, an array of structs, an enum, bytes and a bool go to the server and back.
		EXPECT_EQ(WaitFor(Name, "client ClientEcho"),
			"client ClientEcho 00000001000000020000000300000004 Ember \xC3\xA9 42 2.50 [ card0:0 card1:10 card2:20 ] colour 2 blob 0 255 7 true");
		// Every player state reaches every client, with its notification.
		WaitFor(Name, "client OnRep_PlayerName Alice");
		WaitFor(Name, "client OnRep_PlayerName Bob");
	}
	WaitFor("alice", "client OnRep_Score Alice 42");
	WaitFor("server", "server Ping Alice");
	EXPECT_EQ(WaitFor("server", "server ServerSubmit"),
		"server ServerSubmit 00000001000000020000000300000004 Ember \xC3\xA9 41 2.50 [ card0:0 card1:10 card2:20 ] colour 2 blob 0 255 7 true");

	// A client that dies is logged out.
	FPlatformProcess::TerminateProc(Procs[Alice], true);
	WaitFor("server", "server Logout Alice");
	EXPECT_FALSE(Logged("server", "server Logout Bob"));
}

// A server that dies and is started again on its port, as a crashed lobby is: the connections of
// the first one linger on that port until their clients close them and for a while after.
TEST_F(FNetPeers, AServerStartedAgainOnItsPortListensWhileTheOldConnectionsLinger)
{
	// A port the kernel gives out for a bind: a lobby is told its port, and one it chose itself
	// would not show the fault.
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	FSocket* Probe = Sockets->CreateSocket(NAME_Stream, TEXT("port probe"));
	TSharedRef<FInternetAddr> Addr = Sockets->CreateInternetAddr();
	Addr->SetAnyAddress();
	Addr->SetPort(0);
	ASSERT_TRUE(Probe->Bind(*Addr));
	const int Port = Probe->GetPortNo();
	Sockets->DestroySocket(Probe);
	Start("first", "Arena?game=NetTestGameMode -server -PORT=" + std::to_string(Port));
	ASSERT_EQ(WaitFor("first", "server listening "), "server listening " + std::to_string(Port));
	// Once the login's exchange is over the server has read all its connection sent, so its
	// death closes the connection in order, not by a reset: the closed connection then stays on
	// the port a while.
	Start("client", Client(Port, "?Name=Ann"));
	WaitFor("client", "client OnRep_Score Ann 42");
	FPlatformProcess::TerminateProc(Procs[0], true);
	FPlatformProcess::WaitForProc(Procs[0]);

	Start("second", "Arena?game=NetTestGameMode -server -PORT=" + std::to_string(Port));
	EXPECT_EQ(WaitFor("second", "server listening "), "server listening " + std::to_string(Port));
	// The UDP port is still a server's own: a second one cannot share it.
	Probe = Sockets->CreateSocket(NAME_DGram, TEXT("port probe"));
	Probe->SetReuseAddr(true);
	Addr->SetPort(Port);
	EXPECT_FALSE(Probe->Bind(*Addr));
	Sockets->DestroySocket(Probe);
}

TEST_F(FNetPeers, RefusedJoinsReachTheClientWithTheirReason)
{
	const int Port = StartServer("server");
	ASSERT_GT(Port, 0);
	struct FCase
	{
		const char* Name;
		std::string Args;
		const char* Expected;
	};
	const FCase Cases[] = {
		{"refused", Client(Port, "?Name=Dora?Refuse"), "client TravelFailure The table is full"},
		{"version", Client(Port, "?Name=Eve") + " -NetVersion=9", "client TravelFailure Incompatible network version"},
		// A second a frame: the client's tries of its first connection run out at once.
		{"nobody", "127.0.0.1:1?Name=Finn -FixedDeltaTime=1", "client TravelFailure Cannot connect to 127.0.0.1:1"},
	};
	for (const FCase& Case : Cases) Start(Case.Name, Case.Args);
	for (const FCase& Case : Cases)
	{
		WaitFor(Case.Name, Case.Expected);
		EXPECT_FALSE(Logged(Case.Name, "client BeginPlay")) << Case.Name;
	}
	EXPECT_FALSE(Logged("server", "server PostLogin"));
}

TEST_F(FNetPeers, AClientTravelsFromOneServerToAnother)
{
	const int First = StartServer("first");
	const int Second = StartServer("second");
	ASSERT_GT(First, 0);
	ASSERT_GT(Second, 0);
	Start("traveller", Client(First, "?Name=Gus") + " -TravelTo=127.0.0.1:" + std::to_string(Second) + "?Name=Gus");
	WaitFor("first", "server PostLogin Gus");
	WaitFor("second", "server PostLogin Gus");
	WaitFor("first", "server Logout Gus");
	// One BeginPlay of a client controller in each server's world.
	WaitFor("second", "server ServerSubmit");
	int BeginPlays = 0;
	for (const std::string& L : Lines("traveller")) BeginPlays += L.rfind("client BeginPlay controller local=1 gamestate=1", 0) == 0;
	EXPECT_EQ(BeginPlays, 2);
}

TEST_F(FNetPeers, TheServerEndsAPlayersGame)
{
	const int Port = StartServer("server");
	ASSERT_GT(Port, 0);
	// Destroying the controller drops the connection; the menu return carries its reason.
	Start("kicked", Client(Port, "?Name=Kicked"));
	Start("menu", Client(Port, "?Name=Menu"));
	WaitFor("server", "server Logout Kicked");
	WaitFor("kicked", "client NetworkFailure");
	WaitFor("menu", "client ReturnToMainMenu The room has closed");
	WaitFor("server", "server Logout Menu");
}

TEST_F(FNetPeers, SilentPeersTimeOut)
{
	const std::string Timeouts = " -ini:Engine:[/Script/Engine.NetDriver]:ConnectionTimeout=1,[/Script/Engine.NetDriver]:InitialConnectTimeout=1";
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	ASSERT_NE(Sockets, nullptr);

	// A server drops a connection that never says hello.
	Start("server", "Arena?game=NetTestGameMode -server -PORT=0" + Timeouts);
	const std::string Line = WaitFor("server", "server listening ");
	ASSERT_FALSE(Line.empty());
	TSharedRef<FInternetAddr> Server = Sockets->CreateInternetAddr();
	Server->SetLoopbackAddress();
	Server->SetPort(std::stoi(Line.substr(std::string("server listening ").size())));
	FSocket* Silent = Sockets->CreateSocket(NAME_Stream, TEXT("silent client"));
	ASSERT_TRUE(Silent->Connect(*Server));
	const double Began = FPlatformTime::Seconds();
	uint8 Byte = 0;
	int32 Read = 0;
	ASSERT_TRUE(Silent->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(10)));
	EXPECT_FALSE(Silent->Recv(&Byte, 1, Read)) << "the server closes the stream";
	EXPECT_LT(FPlatformTime::Seconds() - Began, 8.0);
	Sockets->DestroySocket(Silent);

	// A client gives up on a server that accepts and never answers; its old world stays.
	FSocket* Mute = Sockets->CreateSocket(NAME_Stream, TEXT("mute server"));
	TSharedRef<FInternetAddr> Any = Sockets->CreateInternetAddr();
	Any->SetLoopbackAddress();
	Any->SetPort(0);
	ASSERT_TRUE(Mute->Bind(*Any));
	ASSERT_TRUE(Mute->Listen(4));
	Start("client", Client(Mute->GetPortNo(), "?Name=Hal") + Timeouts);
	WaitFor("client", "client TravelFailure The connection timed out");
	EXPECT_FALSE(Logged("client", "client BeginPlay"));
	Sockets->DestroySocket(Mute);
}

TEST_F(FNetPeers, AMalformedStreamIsDroppedAndTheServerGoesOn)
{
	const int Port = StartServer("server");
	ASSERT_GT(Port, 0);
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	TSharedRef<FInternetAddr> Server = Sockets->CreateInternetAddr();
	Server->SetLoopbackAddress();
	Server->SetPort(Port);
	struct FCase
	{
		const char* What;
		std::vector<uint8> Bytes;
	};
	const FCase Cases[] = {
		{"a frame longer than any message", {0xff, 0xff, 0xff, 0xff, 1}},
		{"an empty frame", {0, 0, 0, 0}},
		{"an unknown message", {1, 0, 0, 0, 0xee}},
		{"a hello cut short", {2, 0, 0, 0, 1, 7}},
		// Refused at once, not held until the rest (1 MiB) arrives: anyone may open a connection.
		{"a first message longer than one who has not logged in may send", {0, 0, 0x10, 0, 1}},
	};
	for (const FCase& Case : Cases)
	{
		FSocket* Bad = Sockets->CreateSocket(NAME_Stream, TEXT("bad client"));
		ASSERT_TRUE(Bad->Connect(*Server)) << Case.What;
		int32 Sent = 0;
		ASSERT_TRUE(Bad->Send(Case.Bytes.data(), static_cast<int32>(Case.Bytes.size()), Sent));
		// The server answers (a refusal at most) and closes the stream.
		uint8 Buffer[256];
		int32 Read = 0;
		bool bClosed = false;
		const double Until = FPlatformTime::Seconds() + 10.0;
		while (!bClosed && FPlatformTime::Seconds() < Until)
		{
			if (!Bad->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(1))) continue;
			bClosed = !Bad->Recv(Buffer, sizeof(Buffer), Read);
		}
		EXPECT_TRUE(bClosed) << Case.What;
		Sockets->DestroySocket(Bad);
	}
	Start("good", Client(Port, "?Name=Ivy"));
	WaitFor("server", "server PostLogin Ivy");
	WaitFor("good", "client ClientEcho");
}

namespace
{
// One frame of the stream as a client would write it.
std::vector<uint8> Frame(uint8 Type, TFunctionRef<void(FArchive&)> Body)
{
	TArray<uint8> Payload;
	FMemoryWriter Ar(Payload);
	Ar << Type;
	Body(Ar);
	const uint32 Length = static_cast<uint32>(Payload.Num());
	std::vector<uint8> Out;
	for (int32 Shift = 0; Shift < 32; Shift += 8) Out.push_back(static_cast<uint8>(Length >> Shift));
	for (uint8 B : Payload) Out.push_back(B);
	return Out;
}
}

TEST_F(FNetPeers, AClientCallsOnlyServerFunctionsOfWhatItOwns)
{
	const int Port = StartServer("server");
	ASSERT_GT(Port, 0);
	Start("alice", Client(Port, "?Name=Alice"));
	WaitFor("server", "server PostLogin Alice");

	// A hand-written client logs in, then calls by name on every actor id it might guess.
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	TSharedRef<FInternetAddr> Server = Sockets->CreateInternetAddr();
	Server->SetLoopbackAddress();
	Server->SetPort(Port);
	FSocket* Mallory = Sockets->CreateSocket(NAME_Stream, TEXT("hand-written client"));
	ASSERT_TRUE(Mallory->Connect(*Server));
	std::vector<uint8> Bytes = Frame(1, [](FArchive& Ar) {
		uint32 Version = FNetworkVersion::GetLocalNetworkVersion();
		FString Options = TEXT("?Name=Mallory"), UniqueId;
		Ar << Version << Options << UniqueId;
	});
	for (uint32 Id = 1; Id <= 20; ++Id)
		for (const TCHAR* Name : {TEXT("ServerPoke"), TEXT("Reveal"), TEXT("ClientEcho")})
		{
			std::vector<uint8> Call = Frame(7, [&](FArchive& Ar) {
				uint32 Target = Id;
				FString Function = Name;
				TArray<uint8> NoArguments;
				Ar << Target << Function << NoArguments;
			});
			for (uint8 B : Call) Bytes.push_back(B);
		}
	int32 Sent = 0;
	ASSERT_TRUE(Mallory->Send(Bytes.data(), static_cast<int32>(Bytes.size()), Sent));
	ASSERT_EQ(Sent, static_cast<int32>(Bytes.size()));
	WaitFor("server", "server Poke Mallory");
	// Alice's call still arrives after Mallory's, so everything Mallory sent has been handled.
	Start("bob", Client(Port, "?Name=Bob"));
	WaitFor("server", "server PostLogin Bob");
	EXPECT_FALSE(Logged("server", "server Poke Alice"));
	EXPECT_FALSE(Logged("server", "server Reveal"));
	EXPECT_FALSE(Logged("server", "server ClientEcho"));
	Sockets->DestroySocket(Mallory);
}
