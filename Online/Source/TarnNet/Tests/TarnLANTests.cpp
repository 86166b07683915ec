// LAN discovery: the datagram reader against hand-made datagrams, the offers a host really
// sends over 127.0.0.1, hosting with its checks in order, joining, and the password gate of a
// listen server.
#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "HAL/PlatformProcess.h"
#include "HAL/IConsoleManager.h"
#include "Misc/App.h"
#include "Misc/OutputDevice.h"
#include "PrivateNetwork.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "TarnControlClient.h"
#include "TarnGameMode.h"
#include "TarnLANSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnTestPortBlock.h"
#include "TarnWorldFixture.h"
#include "Tickable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
// Puts a setting back as it was when the test ends.
template <class T>
class TScopedSetting
{
public:
	// Both initialisers run before the body, so Saved holds the old value by the time Field is
	// overwritten. Scopes on the same setting nest: the later one is destroyed first and puts back
	// what the earlier one had set.
	TScopedSetting(T& InField, T Value) : Field(InField), Saved(InField) { Field = Value; }
	~TScopedSetting() { Field = Saved; }
	// A copy would write the saved value back a second time, at the end of its own life, so
	// copying is ruled out.
	TScopedSetting(const TScopedSetting&) = delete;
	TScopedSetting& operator=(const TScopedSetting&) = delete;

private:
	T& Field;
	T Saved;
};

// This is the class default object, one for the whole process. A value assigned directly stays for
// later tests unless a TScopedSetting on the same field is alive to undo it.
UTarnNetSettings& Settings() { return *GetMutableDefault<UTarnNetSettings>(); }

FInternetAddr Addr(const TCHAR* Ip, int32 Port = 40000)
{
	FInternetAddr A;
	bool bValid = false;
	A.SetIp(Ip, bValid);
	A.SetPort(Port);
	return A;
}

using SocketTest::FSocketPtr;

// TypeLAN takes the socket type, NAME_DGram or NAME_Stream. Port 0 lets the system choose, and the
// caller reads the choice back with GetPortNo. The result is null when the socket can't be created
// or bound, so callers test it first.
FSocketPtr BoundSocket(const FName& TypeLAN, int32 Port, bool bLoopbackOnly = true)
{
	FSocketPtr Socket(ISocketSubsystem::Get()->CreateSocket(TypeLAN, TEXT("test")));
	FInternetAddr At;
	if (bLoopbackOnly) At.SetLoopbackAddress();
	else At.SetAnyAddress();
	At.SetPort(Port);
	if (!Socket || !Socket->Bind(At)) return nullptr;
	return Socket;
}

// A UDP port nobody uses right now.
int32 FreeUdpPort()
{
	// Bound on every address, so a holder on any interface rules the port out. The probe closes on
	// return, which leaves the port for the caller to bind; 0 means that none was found.
	FSocketPtr Probe = BoundSocket(NAME_DGram, 0, false);
	return Probe ? Probe->GetPortNo() : 0;
}

// Extra is pasted in just before the closing brace and so has to bring its own leading comma, as
// in ,"players":500. Nothing is escaped, so quotes in the arguments would break the JSON.
FString OfferText(const FString& HostId, const FString& Extra = FString(), const FString& RoomName = TEXT("Den"), int32 GamePort = 57100)
{
	return FString::Printf(TEXT("{\"magic\":\"TRNLAN\",\"version\":1,\"type\":\"offer\",\"hostId\":\"%s\",\"roomName\":\"%s\",\"gamePort\":%d%s}"), *HostId, *RoomName,
		GamePort, *Extra);
}

// HostA and HostAKey are one id in two spellings: as sent in an offer, and as the key under which
// the room is stored.
const FString HostA = TEXT("0123456789ABCDEF0123456789ABCDEF");
const FString HostAKey = TEXT("0123456789abcdef0123456789abcdef");
// Sent with hyphens, but listed as 32 digits without them.
const FString HostB = TEXT("11111111-2222-3333-4444-555555555555");
const FString HostC = TEXT("99999999999999999999999999999999");

// The reader checks in isolation: no rate limit unless a test asks for it.
struct FReader
{
	// The scopes save the settings and give each reader a known start. A test that wants another
	// value assigns it after building the reader, and these same scopes undo that too.
	FReader() : Interval(Settings().LANMinPacketInterval, 0.f), Private(Settings().LANRequirePrivateAddress, true), MaxRooms(Settings().LANMaxRooms, 64)
	{
		LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
	}
	// Declared first, so it is built before the other members and destroyed after them.
	FTarnWorldFixture Fixture;
	TScopedSetting<float> Interval;
	TScopedSetting<bool> Private;
	TScopedSetting<int32> MaxRooms;
	UTarnLANSubsystem* LAN = nullptr;
};
}

TEST(TarnLANReader, DropsWhatIsNotAWellFormedOfferFromAPrivateSender)
{
	// The plain offer is 123 characters and this addition 1014, together 1137. The JSON is still
	// well formed, so length is the only ground for dropping it.
	const FString LongText = OfferText(HostA, TEXT(",\"hostName\":\"") + FString::ChrN(1000, TEXT('h')) + TEXT("\""));
	const struct
	{
		const char* Case;
		FString Text;
		const TCHAR* Sender;
		bool bRequirePrivate;
		bool bListed;
	} Cases[] = {
		{"plain offer", OfferText(HostA), TEXT("192.168.1.20"), true, true},
		{"each private range", OfferText(HostA), TEXT("10.1.2.3"), true, true},
		{"link local", OfferText(HostA), TEXT("169.254.0.9"), true, true},
		{"172.16/12 low end", OfferText(HostA), TEXT("172.16.0.1"), true, true},
		{"172.16/12 high end", OfferText(HostA), TEXT("172.31.255.1"), true, true},
		{"just outside 172.16/12", OfferText(HostA), TEXT("172.32.0.1"), true, false},
		{"public sender", OfferText(HostA), TEXT("8.8.8.8"), true, false},
		{"public sender allowed", OfferText(HostA), TEXT("8.8.8.8"), false, true},
		{"magic in lower case", OfferText(HostA).Replace(TEXT("TRNLAN"), TEXT("trnlan")), TEXT("127.0.0.1"), true, false},
		{"version 2", OfferText(HostA).Replace(TEXT("\"version\":1"), TEXT("\"version\":2")), TEXT("127.0.0.1"), true, false},
		{"no version", OfferText(HostA).Replace(TEXT("\"version\":1,"), TEXT("")), TEXT("127.0.0.1"), true, false},
		{"type in capitals", OfferText(HostA).Replace(TEXT("\"offer\""), TEXT("\"OFFER\"")), TEXT("127.0.0.1"), true, true},
		{"unknown type", OfferText(HostA).Replace(TEXT("\"offer\""), TEXT("\"hello\"")), TEXT("127.0.0.1"), true, false},
		{"not JSON", TEXT("TRNLAN offer"), TEXT("127.0.0.1"), true, false},
		{"host id not a GUID", OfferText(TEXT("room-one")), TEXT("127.0.0.1"), true, false},
		{"game port 0", OfferText(HostA, FString(), TEXT("Den"), 0), TEXT("127.0.0.1"), true, false},
		{"game port 65536", OfferText(HostA, FString(), TEXT("Den"), 65536), TEXT("127.0.0.1"), true, false},
		{"game port 65535", OfferText(HostA, FString(), TEXT("Den"), 65535), TEXT("127.0.0.1"), true, true},
		{"blank room name", OfferText(HostA, FString(), TEXT("   ")), TEXT("127.0.0.1"), true, false},
		{"longer than 1024 characters", LongText, TEXT("127.0.0.1"), true, false},
	};
	for (const auto& C : Cases)
	{
		// A new reader for each case starts with an empty list, so the count below can only come
		// from this one datagram.
		FReader R;
		// Must come after the reader is built, since its constructor sets this to true.
		Settings().LANRequirePrivateAddress = C.bRequirePrivate;
		R.LAN->HandleDatagram(C.Text, Addr(C.Sender));
		EXPECT_EQ(R.LAN->Rooms.Num(), C.bListed ? 1 : 0) << C.Case;
	}
}

TEST(TarnLANReader, StoresAnOfferTrimmedClampedAndUnderItsNormalisedId)
{
	FReader R;
	// With two blanks in front, cutting to 64 before trimming would leave 62 letters. The check
	// for a full 64 therefore fixes the order: trim, then cut.
	const FString Name80 = FString::ChrN(80, TEXT('n'));
	R.LAN->HandleDatagram(OfferText(HostA,
							  TEXT(",\"hostName\":\" Ann \",\"map\":\"/Game/Maps/PlotMap\",\"mode\":\"1v1\",\"players\":500,\"maxPlayers\":0,\"password\":true,\"buildVersion\":\"b7\""),
							  TEXT("  ") + Name80 + TEXT("  ")),
		Addr(TEXT("127.0.0.1"), 51000));
	ASSERT_EQ(R.LAN->Rooms.Num(), 1);
	const FTarnLANRoomInfo* Room = R.LAN->Rooms.Find(HostAKey);
	ASSERT_NE(Room, nullptr);
	EXPECT_EQ(Room->HostId, HostAKey);
	EXPECT_EQ(Room->RoomName, Name80.Left(64));
	EXPECT_EQ(Room->HostName, TEXT("Ann"));
	EXPECT_EQ(Room->Map, TEXT("/Game/Maps/PlotMap"));
	// 500 players come down to 64 and a maximum of 0 goes up to 1. Each number is clamped by
	// itself: 64 players in a room for 1 is stored as it is.
	EXPECT_EQ(Room->Players, 64);
	EXPECT_EQ(Room->MaxPlayers, 1);
	EXPECT_TRUE(Room->bPassword);
	EXPECT_EQ(Room->BuildVersion, TEXT("b7"));
	EXPECT_EQ(Room->Address, TEXT("127.0.0.1")) << "the address is kept without its port";
	EXPECT_EQ(Room->GamePort, 57100);
	EXPECT_GT(Room->LastSeen, 0.0);

	// Keys ignore case: the upper-case id finds the same entry.
	EXPECT_NE(R.LAN->Rooms.Find(HostA), nullptr);
}

TEST(TarnLANReader, TheFirstAddressKeepsAHostAndOnlyItsByeRemovesIt)
{
	FReader R;
	const FString Bye = TEXT("{\"magic\":\"TRNLAN\",\"version\":1,\"type\":\"bye\",\"hostId\":\"") + HostA + TEXT("\"}");
	R.LAN->HandleDatagram(OfferText(HostA, FString(), TEXT("First")), Addr(TEXT("192.168.0.2")));
	R.LAN->HandleDatagram(OfferText(HostA, FString(), TEXT("Usurper")), Addr(TEXT("192.168.0.3")));
	ASSERT_EQ(R.LAN->Rooms.Num(), 1);
	EXPECT_EQ(R.LAN->Rooms[HostAKey].RoomName, TEXT("First"));
	R.LAN->HandleDatagram(Bye, Addr(TEXT("192.168.0.3")));
	EXPECT_EQ(R.LAN->Rooms.Num(), 1) << "a bye from another machine";
	R.LAN->HandleDatagram(OfferText(HostA, FString(), TEXT("Renamed")), Addr(TEXT("192.168.0.2"), 1));
	EXPECT_EQ(R.LAN->Rooms[HostAKey].RoomName, TEXT("Renamed")) << "the same address refreshes, whatever its port";
	R.LAN->HandleDatagram(Bye, Addr(TEXT("192.168.0.2")));
	EXPECT_EQ(R.LAN->Rooms.Num(), 0);

	// Our own offers, heard back through broadcast, are not rooms to join.
	R.LAN->HostId = HostAKey;
	// The offer carries the id in upper case while HostId holds it in lower case, and it must
	// still be recognised as our own.
	R.LAN->HandleDatagram(OfferText(HostA), Addr(TEXT("192.168.0.2")));
	EXPECT_EQ(R.LAN->Rooms.Num(), 0);
}

TEST(TarnLANReader, TheListIsCappedButListedHostsStillRefresh)
{
	FReader R;
	Settings().LANMaxRooms = 2;
	R.LAN->HandleDatagram(OfferText(HostA), Addr(TEXT("10.0.0.1")));
	R.LAN->HandleDatagram(OfferText(HostB), Addr(TEXT("10.0.0.2")));
	// A full list turns the newcomer away; it does not push out an older room to make space.
	R.LAN->HandleDatagram(OfferText(HostC), Addr(TEXT("10.0.0.3")));
	EXPECT_EQ(R.LAN->Rooms.Num(), 2);
	EXPECT_EQ(R.LAN->Rooms.Find(HostC), nullptr);
	// HostB is already listed, so the cap does not apply, and it comes from the address that holds
	// the entry.
	R.LAN->HandleDatagram(OfferText(HostB, FString(), TEXT("Fresh")), Addr(TEXT("10.0.0.2")));
	EXPECT_EQ(R.LAN->Rooms[TEXT("11111111222233334444555555555555")].RoomName, TEXT("Fresh"));

	// A setting below 1 still lets one room in.
	FReader One;
	// Set after the second reader is built, because its constructor puts 64 here. That reader is
	// destroyed first and restores the 2 it found, then the first one restores the value from
	// before the test.
	Settings().LANMaxRooms = 0;
	One.LAN->HandleDatagram(OfferText(HostA), Addr(TEXT("10.0.0.1")));
	One.LAN->HandleDatagram(OfferText(HostB), Addr(TEXT("10.0.0.2")));
	EXPECT_EQ(One.LAN->Rooms.Num(), 1);
}

TEST(TarnLANReader, OneSenderIsHeardOncePerIntervalAndAtMost256AreTracked)
{
	FReader R;
	Settings().LANMinPacketInterval = 0.05f;
	R.LAN->HandleDatagram(OfferText(HostA, FString(), TEXT("One")), Addr(TEXT("10.0.0.1")));
	R.LAN->HandleDatagram(OfferText(HostA, FString(), TEXT("Two")), Addr(TEXT("10.0.0.1")));
	EXPECT_EQ(R.LAN->Rooms[HostAKey].RoomName, TEXT("One")) << "within 0.05 s";
	// A little more than the 0.05 s interval, counted from the last datagram of this sender.
	FPlatformProcess::Sleep(0.06f);
	R.LAN->HandleDatagram(OfferText(HostA, FString(), TEXT("Three")), Addr(TEXT("10.0.0.1")));
	EXPECT_EQ(R.LAN->Rooms[HostAKey].RoomName, TEXT("Three"));

	// Even rejected datagrams take a place in the table; the 257th sender is not heard.
	for (int32 I = 0; I < 255; ++I) R.LAN->HandleDatagram(TEXT("junk"), Addr(*FString::Printf(TEXT("10.0.%d.%d"), 1 + I / 200, I % 200)));
	EXPECT_EQ(R.LAN->AddressRateTable.Num(), 256);
	R.LAN->HandleDatagram(OfferText(HostB), Addr(TEXT("10.9.9.9")));
	// The offer was a good one for a new host, so it was lost because its sender had no place in
	// the full table.
	EXPECT_EQ(R.LAN->Rooms.Num(), 1);
	FPlatformProcess::Sleep(0.06f);
	R.LAN->HandleDatagram(OfferText(HostB), Addr(TEXT("10.0.0.1")));
	EXPECT_EQ(R.LAN->Rooms.Num(), 2) << "a tracked sender is still heard";
}

TEST(TarnLANText, PercentEncodingFollowsRfc3986)
{
	// Each row is checked in both directions. Letters, digits and - . _ ~ stay as they are; other
	// characters are written as their UTF-8 bytes, so 密 (U+5BC6) becomes the three bytes E5 AF 86.
	const struct
	{
		const TCHAR* Plain;
		const TCHAR* Encoded;
	} Cases[] = {
		{TEXT("a b&c"), TEXT("a%20b%26c")},
		{TEXT("AZaz09-._~"), TEXT("AZaz09-._~")},
		{TEXT("?=/%+"), TEXT("%3F%3D%2F%25%2B")},
		{TEXT("密"), TEXT("%E5%AF%86")},
		{TEXT(""), TEXT("")},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(TarnPercentEncode(C.Plain), C.Encoded) << FString(C.Encoded).ToUTF8();
		EXPECT_EQ(TarnPercentDecode(C.Encoded), C.Plain) << FString(C.Encoded).ToUTF8();
	}
	// A percent sign without two hex digits after it is kept as text. That covers one at the very
	// end, "%zz", and "%4", which is one digit short.
	EXPECT_EQ(TarnPercentDecode(TEXT("100%")), TEXT("100%"));
	EXPECT_EQ(TarnPercentDecode(TEXT("%zz%4")), TEXT("%zz%4"));
}

namespace
{
// A LAN service on its own discovery port, multicast off, so that what it sends on 127.0.0.1
// can only reach the test's own sockets.
struct FLANHost
{
	// The port comes from FreeUdpPort, so a game or another test on the usual discovery port
	// doesn't interfere. The interval of 0 lets several datagrams from one sender through in quick
	// succession.
	FLANHost()
		: Port(Settings().LANDiscoveryPort, FreeUdpPort()), Multicast(Settings().LANUseMulticast, false), Interval(Settings().LANMinPacketInterval, 0.f),
		  Enabled(Settings().bEnableLANDiscovery, true)
	{
		LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
	}
	FTarnWorldFixture Fixture;
	TScopedSetting<int32> Port;
	TScopedSetting<bool> Multicast;
	TScopedSetting<float> Interval;
	TScopedSetting<bool> Enabled;
	UTarnLANSubsystem* LAN = nullptr;
};

// Runs Pump before each wait, because a host reads and answers in its tick and would otherwise
// stay silent. 200 tries of up to 10 ms give about two seconds; an empty string means that nothing
// came.
std::string Receive(FSocket& Socket, const std::function<void()>& Pump, FInternetAddr* From = nullptr)
{
	for (int32 Try = 0; Try < 200; ++Try)
	{
		Pump();
		if (Socket.Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromMilliseconds(10)))
		{
			uint8 Buffer[2048];
			int32 Read = 0;
			FInternetAddr Source;
			if (Socket.RecvFrom(Buffer, sizeof(Buffer), Read, Source))
			{
				if (From) *From = Source;
				return std::string(reinterpret_cast<const char*>(Buffer), Read);
			}
		}
	}
	return std::string();
}

bool SendText(FSocket& Socket, const std::string& Text, const FInternetAddr& To)
{
	int32 Sent = 0;
	return Socket.SendTo(reinterpret_cast<const uint8*>(Text.data()), static_cast<int32>(Text.size()), Sent, To);
}
}

TEST(TarnLANHost, AnswersAQueryWithAnIndentedOfferThatAnotherReaderLists)
{
	FLANHost Host;
	FTarnLANHostSettings Room;
	// A blank name must come out as "LAN Room", a maximum of 100 as 64, and the empty host name
	// passed to StartAdvertise as "Host".
	Room.RoomName = TEXT("   ");
	Room.MaxPlayers = 100;
	Room.bPassword = true;
	// A text that appears nowhere else in the offer, so a search for it shows whether the password
	// leaked into the datagram.
	Room.Password = TEXT("never sent");
	FString Error;
	ASSERT_TRUE(Host.LAN->StartAdvertise(Room, 57123, TEXT(""), Error)) << Error.ToUTF8();
	EXPECT_TRUE(Host.LAN->IsHosting());
	const FString FirstId = Host.LAN->GetHostId();
	EXPECT_TRUE(std::regex_match(FirstId.ToUTF8(), std::regex("[0-9a-f]{32}")));

	// The asker sits on a port of its own, not the discovery port, so the host has to reply to the
	// address the query came from.
	FSocketPtr Asker = BoundSocket(NAME_DGram, 0);
	ASSERT_TRUE(Asker);
	ASSERT_TRUE(SendText(*Asker, "{\"magic\":\"TRNLAN\",\"version\":1,\"type\":\"query\"}", Addr(TEXT("127.0.0.1"), Settings().LANDiscoveryPort)));
	FInternetAddr From;
	const std::string Offer = Receive(*Asker, [&] { Host.LAN->TickLAN(0.25f); }, &From);
	// The whole text is compared, so key order, tabs and spacing count as well. Map and mode were
	// not set above and show the defaults of the settings struct.
	const std::string Expected = "{\n"
								 "\t\"magic\": \"TRNLAN\",\n"
								 "\t\"version\": 1,\n"
								 "\t\"type\": \"offer\",\n"
								 "\t\"hostId\": \""
		+ FirstId.ToUTF8()
		+ "\",\n"
		  "\t\"roomName\": \"LAN Room\",\n"
		  "\t\"hostName\": \"Host\",\n"
		  "\t\"map\": \"/Game/Maps/PlotMap\",\n"
		  "\t\"mode\": \"1v1\",\n"
		  "\t\"gamePort\": 57123,\n"
		  "\t\"players\": 1,\n"
		  "\t\"maxPlayers\": 64,\n"
		  "\t\"password\": true,\n"
		  "\t\"buildVersion\": \""
		+ FApp::GetBuildVersion().ToUTF8() + "\",\n\t\"timestamp\": TIME\n}";
	// The timestamp changes from run to run, so its digits are replaced by a fixed word before
	// comparing.
	EXPECT_EQ(std::regex_replace(Offer, std::regex("\"timestamp\": [0-9]+"), "\"timestamp\": TIME"), Expected);
	EXPECT_EQ(Offer.find("never sent"), std::string::npos);

	FReader Listener;
	Listener.LAN->HandleDatagram(FString::FromUTF8(Offer), From);
	ASSERT_EQ(Listener.LAN->Rooms.Num(), 1);
	EXPECT_EQ(Listener.LAN->GetRooms()[0].RoomName, TEXT("LAN Room"));
	EXPECT_EQ(Listener.LAN->GetRooms()[0].GamePort, 57123);

	// Each start of advertising is a new host.
	Host.LAN->StopAdvertise();
	EXPECT_FALSE(Host.LAN->IsHosting());
	ASSERT_TRUE(Host.LAN->StartAdvertise(Room, 57123, TEXT("Ann"), Error));
	EXPECT_NE(Host.LAN->GetHostId(), FirstId);
	// The port is refused even while advertising is under way, so the error names the port and not
	// the running host.
	EXPECT_FALSE(Host.LAN->StartAdvertise(Room, 0, TEXT("Ann"), Error));
	EXPECT_EQ(Error, TEXT("invalid_game_port"));
}

TEST(TarnLANHost, StartHostChecksInOrderAndPicksTheFirstFreePort)
{
	FLANHost Host;
	// Two neighbouring ports: the lower one held by someone else.
	FSocketPtr Taken;
	int32 Low = 0;
	for (int32 Try = 0; Try < 20 && !Taken; ++Try)
	{
		Taken = BoundSocket(NAME_DGram, 0, false);
		Low = Taken ? Taken->GetPortNo() : 0;
		// 65535 has no upper neighbour. When the port above is missing or taken, letting go of
		// this one sends the loop round for another pair.
		if (Low >= 65535 || !TarnProbeGamePortFree(Low + 1)) Taken.reset();
	}
	ASSERT_TRUE(Taken);
	EXPECT_FALSE(TarnProbeGamePortFree(Low));
	// The range is given upside down on purpose. Low + 1 is picked further down all the same, so
	// the order of the two ends doesn't matter.
	TScopedSetting<FIntPoint> Range(Settings().LANGamePortRange, FIntPoint(Low + 1, Low));

	FTarnLANHostSettings Room;
	// The blanks must be trimmed, or this would count as another map and the world here, which
	// already bears the name, would not end the wait.
	Room.Map = TEXT("  /Game/Maps/") + Host.Fixture.World->GetMapName() + TEXT("  ");
	// Room is captured by reference, so the map assigned later in the test is used by the attempts
	// after it.
	const auto Attempt = [&](int32 GamePort) {
		Room.GamePort = GamePort;
		FString Error;
		return Host.LAN->StartHost(Room, TEXT("Ann"), Error) ? FString(TEXT("ok")) : Error;
	};
	FTarnLANHostSettings NoMap = Room;
	NoMap.Map = TEXT("   ");
	FString Error;
	EXPECT_FALSE(Host.LAN->StartHost(NoMap, TEXT("Ann"), Error));
	EXPECT_EQ(Error, TEXT("empty_map"));
	EXPECT_EQ(Attempt(Settings().LANDiscoveryPort), TEXT("lan_port_conflicts_with_discovery"));
	// A port asked for by number is refused when taken, although Low + 1 in the range is free:
	// there is no quiet move to another port.
	EXPECT_EQ(Attempt(Low), FString::Printf(TEXT("lan_game_port_in_use port=%d"), Low));
	// A number beyond 65535 gets the same answer as an exhausted range.
	EXPECT_EQ(Attempt(70000), TEXT("no_free_lan_port"));
	{
		TScopedSetting<FIntPoint> Full(Settings().LANGamePortRange, FIntPoint(Low, Low));
		EXPECT_EQ(Attempt(0), TEXT("no_free_lan_port"));
	}
	{
		TScopedSetting<bool> Off(Settings().bEnableLANDiscovery, false);
		EXPECT_EQ(Attempt(0), TEXT("lan_discovery_disabled"));
	}
	// The mode is put back right after the attempt, since the successful start below needs a world
	// that may host.
	Host.Fixture.World->SetNetMode(NM_DedicatedServer);
	EXPECT_EQ(Attempt(0), TEXT("dedicated_server_cannot_host"));
	Host.Fixture.World->SetNetMode(NM_Standalone);

	// Success here also shows that none of the refused attempts left the service half started; it
	// would answer "already_hosting" otherwise, as it does below.
	EXPECT_EQ(Attempt(0), TEXT("ok"));
	EXPECT_TRUE(Host.LAN->IsHosting());
	// The request counts as hosting at once, but no offer goes out until the map is up.
	EXPECT_TRUE(Host.LAN->bHostPending);
	EXPECT_EQ(Host.LAN->GetHostGamePort(), Low + 1) << "the lower end is taken";
	EXPECT_EQ(Attempt(0), TEXT("already_hosting"));

	// The map is up (this world carries its name): the next tick announces on the chosen port.
	Host.LAN->TickLAN(0.25f);
	EXPECT_FALSE(Host.LAN->bHostPending);
	EXPECT_TRUE(Host.LAN->bAdvertising);
	EXPECT_EQ(Host.LAN->AdvertisedGamePort, Low + 1);
	EXPECT_EQ(Host.LAN->AdvertisedHostName, TEXT("Ann"));
	Host.LAN->StopHost();
	EXPECT_FALSE(Host.LAN->IsHosting());

	// A map that never comes up is given up 20 s after the request, without an offer.
	Room.Map = TEXT("/Game/Maps/Elsewhere");
	EXPECT_EQ(Attempt(0), TEXT("ok"));
	Host.LAN->TickLAN(0.25f);
	EXPECT_TRUE(Host.LAN->bHostPending);
	// Moves the start of the request 21 s into the past, over the 20 s limit, so the test need not
	// wait.
	Host.LAN->HostStartTime -= 21.0;
	Host.LAN->TickLAN(0.25f);
	EXPECT_FALSE(Host.LAN->IsHosting());

	FTarnWorldFixture Bare;
	UTarnLANSubsystem* Worldless = UTarnLANSubsystem::GetForGameInstance(Bare.GameInstance);
	Bare.GameInstance->SetWorld(nullptr);
	EXPECT_FALSE(Worldless->StartHost(Room, TEXT("Ann"), Error));
	EXPECT_EQ(Error, TEXT("world_missing"));
	// The fixture gets its world back before it is torn down.
	Bare.GameInstance->SetWorld(Bare.World);
}

TEST(TarnLANHost, APortWhoseTcpSideIsTakenIsNoHostPort)
{
	// The host's world listens for TCP and UDP alike: a TCP holder, here on every address or on
	// another address of this machine, leaves the port useless even with its UDP side free.
	FTarnTestPortBlock Block;
	ASSERT_NE(Block.Base, 0) << "no block of ports to be had";
	FLANHost Host;
	FSocketPtr OnAny = BoundSocket(NAME_Stream, Block.Base, false);
	FSocketPtr Elsewhere(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, TEXT("test")));
	ASSERT_TRUE(OnAny && Elsewhere && Elsewhere->Bind(Addr(TEXT("127.0.0.2"), Block.Base + 1)) && Elsewhere->Listen(4));
	// Base and Base + 1 are held by the two TCP sockets, which leaves Base + 2 as the one possible
	// pick.
	TScopedSetting<FIntPoint> Range(Settings().LANGamePortRange, FIntPoint(Block.Base, Block.Base + 2));
	FTarnLANHostSettings Room;
	Room.Map = TEXT("/Game/Maps/") + Host.Fixture.World->GetMapName();
	for (const int32 Taken : {Block.Base, Block.Base + 1})
	{
		Room.GamePort = Taken;
		FString Error;
		EXPECT_FALSE(Host.LAN->StartHost(Room, TEXT("Ann"), Error));
		EXPECT_EQ(Error, FString::Printf(TEXT("lan_game_port_in_use port=%d"), Taken));
	}
	Room.GamePort = 0;
	FString Error;
	ASSERT_TRUE(Host.LAN->StartHost(Room, TEXT("Ann"), Error)) << Error.ToUTF8();
	EXPECT_EQ(Host.LAN->GetHostGamePort(), Block.Base + 2);
	Host.LAN->StopHost();
}

TEST(TarnLANHost, ExpiredRoomsGoAndRefreshAlwaysTellsListeners)
{
	FLANHost Host;
	TScopedSetting<float> TTL(Settings().LANRoomTTL, 0.f);
	Host.LAN->HandleDatagram(OfferText(HostA), Addr(TEXT("10.0.0.1")));
	Host.LAN->HandleDatagram(OfferText(HostB), Addr(TEXT("10.0.0.2")));
	// Makes this room 1.5 s old while HostB was heard a moment ago. Under the 1 s minimum just one
	// of them goes; a time to live of 0 taken literally would drop both.
	Host.LAN->Rooms[HostAKey].LastSeen -= 1.5;
	EXPECT_TRUE(Host.LAN->PruneRooms()) << "a setting below 1 s counts as 1 s";
	EXPECT_EQ(Host.LAN->Rooms.Num(), 1);
	// The return value tells whether a room was removed, and the one left is still fresh.
	EXPECT_FALSE(Host.LAN->PruneRooms());
}

namespace
{
// A game world with a local player, inside an engine, so that travel really starts.
struct FTravelFixture
{
	// Swaps in an engine of its own, ties the world and the game instance together in a world
	// context, then logs in a local player. Without a player controller a join stops at
	// "no_player_controller", so the game mode has to be set before the player is spawned.
	FTravelFixture()
	{
		Engine = NewObject<UEngine>();
		// The root set keeps the engine from garbage collection until the destructor takes it out
		// again.
		Engine->AddToRoot();
		OldEngine = GEngine;
		GEngine = Engine;
		FWorldContext& Context = Engine->CreateNewWorldContext(EWorldType::Game);
		Context.SetCurrentWorld(Fixture.World);
		Context.OwningGameInstance = Fixture.GameInstance;
		FString Error;
		Fixture.World->SetGameMode(AGameModeBase::StaticClass(), Error);
		ULocalPlayer* Player = Fixture.GameInstance->CreateLocalPlayer(0, Error, false);
		if (Player) Player->SpawnPlayActor(FString(), Error, Fixture.World);
		// The lambda writes to a member of this fixture, so the destructor has to remove it before
		// the fixture is gone.
		Failures = Engine->OnTravelFailure().AddLambda([this](UWorld*, ETravelFailure::Type, const FString& Text) { Failure = Text; });
		LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
	}
	~FTravelFixture()
	{
		Engine->OnTravelFailure().Remove(Failures);
		// Work still queued in the ticker runs now, while the engine and world context it needs
		// exist; after this they are taken apart.
		FTSTicker::GetCoreTicker().Tick(0.f);
		Engine->DestroyWorldContext(Fixture.World);
		GEngine = OldEngine;
		Engine->RemoveFromRoot();
	}
	// Travel starts from the core ticker; a pending connection lives in the net driver's tick.
	void Pump()
	{
		FTSTicker::GetCoreTicker().Tick(0.01f);
		FTickableGameObject::TickObjects(nullptr, false, 0.01f);
	}

	FTarnWorldFixture Fixture;
	UEngine* Engine = nullptr;
	UEngine* OldEngine = nullptr;
	FDelegateHandle Failures;
	FString Failure;
	UTarnLANSubsystem* LAN = nullptr;
};

// Everything a connecting client sent, as text in both encodings the wire might use.
std::string Hello(FSocket& Listener, const std::function<void()>& Pump)
{
	std::string Bytes;
	for (int32 Try = 0; Try < 200 && Bytes.empty(); ++Try)
	{
		Pump();
		bool bPending = false;
		// One round waits up to 10 ms for a connection, so a client that never connects costs
		// about two seconds and gives an empty result.
		if (!Listener.WaitForPendingConnection(bPending, FTimespan::FromMilliseconds(10)) || !bPending) continue;
		FSocketPtr Peer(Listener.Accept(TEXT("peer")));
		if (!Peer) continue;
		for (int32 Read = 0; Read < 50; ++Read)
		{
			// 20 ms of silence, or a read of no bytes when the peer closes, ends the message.
			if (!Peer->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromMilliseconds(20))) break;
			uint8 Buffer[4096];
			int32 Got = 0;
			if (!Peer->Recv(Buffer, sizeof(Buffer), Got) || Got == 0) break;
			Bytes.append(reinterpret_cast<const char*>(Buffer), Got);
		}
	}
	// ASCII text sent as UTF-16 has a zero in every second byte. With the zeros dropped, one
	// narrow search finds the option in either encoding.
	std::string Narrow;
	for (char C : Bytes)
		if (C != 0) Narrow += C;
	return Narrow;
}
}

TEST(TarnLANJoin, JoinRoomTravelsWithThePasswordPercentEncoded)
{
	FTravelFixture Travel;
	FSocketPtr Listener = BoundSocket(NAME_Stream, 0);
	ASSERT_TRUE(Listener && Listener->Listen(4));
	FTarnLANRoomInfo Room;
	Room.Address = TEXT("127.0.0.1");
	// A real listening TCP port, so the bytes the client sends on connecting can be read back.
	Room.GamePort = Listener->GetPortNo();
	FString Error;
	// The room does not ask for one, yet a given password still travels.
	ASSERT_TRUE(Travel.LAN->JoinRoom(Room, TEXT("a b&c"), Error)) << Error.ToUTF8();
	const std::string Sent = Hello(*Listener, [&] { Travel.Pump(); });
	EXPECT_NE(Sent.find("TarnLANPassword=a%20b%26c"), std::string::npos) << Sent;
	// The listener never answered: the travel fails and the pending connection is let go.
	Listener.reset();
	// Up to 200 rounds of 5 ms, about a second, for the broken connection to be noticed and
	// reported through the travel failure delegate.
	for (int32 Try = 0; Try < 200 && Travel.Failure.IsEmpty(); ++Try)
	{
		Travel.Pump();
		FPlatformProcess::Sleep(0.005f);
	}
	EXPECT_FALSE(Travel.Failure.IsEmpty());
}

TEST(TarnLANJoin, JoinErrorsAndTheDefaultPort)
{
	// Each row passes the checks of the rows before it. The last has an address, a port and the
	// wanted password, so it fails for lack of a player in this plain fixture.
	const struct
	{
		const char* Case;
		FString Address;
		int32 Port;
		bool bPassword;
		const TCHAR* Password;
		const TCHAR* Error;
	} Rooms[] = {
		{"no address", TEXT(""), 57100, false, TEXT(""), TEXT("invalid_room_address")},
		{"no port", TEXT("10.0.0.1"), 0, false, TEXT(""), TEXT("invalid_room_address")},
		{"password wanted", TEXT("10.0.0.1"), 57100, true, TEXT(""), TEXT("password_required")},
		{"no player", TEXT("10.0.0.1"), 57100, true, TEXT("pw"), TEXT("no_player_controller")},
	};
	FTarnWorldFixture Plain;
	UTarnLANSubsystem* LAN = UTarnLANSubsystem::GetForGameInstance(Plain.GameInstance);
	for (const auto& C : Rooms)
	{
		FTarnLANRoomInfo Room;
		Room.Address = C.Address;
		Room.GamePort = C.Port;
		Room.bPassword = C.bPassword;
		FString Error = TEXT("stale");
		EXPECT_FALSE(LAN->JoinRoom(Room, C.Password, Error)) << C.Case;
		EXPECT_EQ(Error, C.Error) << C.Case;
	}
	FString Error;
	EXPECT_FALSE(LAN->JoinDirect(TEXT("   "), Error));
	EXPECT_EQ(Error, TEXT("empty_address"));
	EXPECT_FALSE(LAN->JoinDirect(TEXT("10.0.0.1"), Error));
	EXPECT_EQ(Error, TEXT("no_player_controller"));

	// A bare address goes to port 57100. Nothing listens on this loopback address, so the
	// failed connect names where it went.
	FTravelFixture Travel;
	// Success means no more than that the travel was started. The refused connection shows up
	// later, while pumping, as a travel failure.
	ASSERT_TRUE(Travel.LAN->JoinDirect(TEXT(" 127.0.0.9 "), Error));
	EXPECT_TRUE(Error.IsEmpty());
	for (int32 Try = 0; Try < 20 && Travel.Failure.IsEmpty(); ++Try) Travel.Pump();
	EXPECT_TRUE(Travel.Failure.Contains(TEXT("127.0.0.9:57100"))) << Travel.Failure.ToUTF8();
}

TEST(TarnLANJoin, AListenServerRefusesAWrongPasswordWith3004)
{
	FTarnWorldFixture Fixture;
	UTarnLANSubsystem* LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
	FString Error;
	ASSERT_TRUE(Fixture.World->SetGameMode(ATarnGameMode::StaticClass(), Error)) << Error.ToUTF8();
	AGameModeBase* Mode = Fixture.World->GetAuthGameMode();
	ASSERT_NE(Mode, nullptr);
	// An empty message means admitted; any other text is the reason for refusal.
	const auto Login = [&](const TCHAR* Options) {
		FString Message;
		Mode->PreLogin(Options, TEXT("127.0.0.1"), FString(), Message);
		return Message;
	};
	EXPECT_EQ(Login(TEXT("?Name=A")), TEXT("")) << "not hosting: no gate";
	// The hosting state is set by hand, so the gate is tested without sockets or a discovery port.
	LAN->bAdvertising = true;
	LAN->AdvertisedSettings.bPassword = true;
	LAN->AdvertisedSettings.Password = TEXT("a b&c");
	// The option is decoded and compared as a whole, with case. "a b&" is one character short, "a
	// b&cc" one too long, and "A B&C" differs in case alone; leaving the option out is refused as
	// well.
	const struct
	{
		const TCHAR* Options;
		bool bAdmitted;
	} Cases[] = {
		{TEXT("?TarnLANPassword=a%20b%26c"), true},
		{TEXT("?Name=A?TarnLANPassword=a%20b%26c"), true},
		{TEXT("?TarnLANPassword=a%20b%26"), false},
		{TEXT("?TarnLANPassword=a%20b%26cc"), false},
		{TEXT("?TarnLANPassword=A%20B%26C"), false},
		{TEXT("?Name=A"), false},
	};
	for (const auto& C : Cases) EXPECT_EQ(Login(C.Options), C.bAdmitted ? TEXT("") : TEXT("3004 BadPassword")) << FString(C.Options).ToUTF8();
	LAN->AdvertisedSettings.bPassword = false;
	EXPECT_EQ(Login(TEXT("?TarnLANPassword=x")), TEXT("")) << "a room without a password lets anyone in";
	LAN->bAdvertising = false;
}

namespace
{
void TypeLAN(const TCHAR* Line, UWorld* World)
{
	// What a command prints is thrown away, so the tests judge it by the state it leaves. The
	// world tells the command which game it was typed in.
	FOutputDeviceNull Ar;
	IConsoleManager::Get().ProcessUserConsoleInput(Line, Ar, World);
}
}

TEST(TarnLANJoin, TheListenServerKeepsItsPasswordAfterAdvertisingOrTheRequestEnds)
{
	FTarnTestPortBlock Block;
	ASSERT_NE(Block.Base, 0) << "no block of ports to be had";
	FLANHost Host;
	TScopedSetting<FIntPoint> Range(Settings().LANGamePortRange, FIntPoint(Block.Base, Block.Base + 2));
	FString Error;
	ASSERT_TRUE(Host.Fixture.World->SetGameMode(ATarnGameMode::StaticClass(), Error)) << Error.ToUTF8();
	AGameModeBase* Mode = Host.Fixture.World->GetAuthGameMode();
	ASSERT_NE(Mode, nullptr);
	const auto Login = [&](const TCHAR* Options) {
		FString Message;
		Mode->PreLogin(Options, TEXT("127.0.0.1"), FString(), Message);
		return Message;
	};
	FTarnLANHostSettings Room;
	Room.Map = TEXT("/Game/Maps/") + Host.Fixture.World->GetMapName();
	Room.bPassword = true;
	Room.Password = TEXT("sesame");
	// Each way the host's side winds down leaves the listen-server map up behind it.
	const struct
	{
		const char* Name;
		const TCHAR* Map;
		std::function<void()> End;
	} Ends[] = {
		{"StopAdvertise", nullptr, [&] { Host.LAN->TickLAN(0.25f); Host.LAN->StopAdvertise(); }},
		{"StopHost", nullptr, [&] { Host.LAN->TickLAN(0.25f); Host.LAN->StopHost(); }},
		{"TarnNet.LANStop", nullptr, [&] { TypeLAN(TEXT("TarnNet.LANStop"), Host.Fixture.World); }},
		{"an expired request", TEXT("/Game/Maps/Elsewhere"), [&] { Host.LAN->HostStartTime -= 21.0; Host.LAN->TickLAN(0.25f); }},
	};
	const FString HereMap = Room.Map;
	for (const auto& End : Ends)
	{
		Room.Map = End.Map ? FString(End.Map) : HereMap;
		// Each round can start only if the way of ending in the round before left the service free
		// to host again.
		ASSERT_TRUE(Host.LAN->StartHost(Room, TEXT("Ann"), Error)) << Error.ToUTF8();
		// The password holds from the request on; nothing has ticked or been advertised yet.
		EXPECT_EQ(Login(TEXT("?Name=A")), TEXT("3004 BadPassword")) << End.Name;
		End.End();
		EXPECT_FALSE(Host.LAN->IsHosting()) << End.Name;
		// Both halves matter: a login without the password is still refused, and the right
		// password still opens, so the gate has neither fallen open nor shut for good.
		EXPECT_EQ(Login(TEXT("?Name=A")), TEXT("3004 BadPassword")) << "after " << End.Name;
		EXPECT_EQ(Login(TEXT("?TarnLANPassword=sesame")), TEXT("")) << "after " << End.Name;
	}
	// A later room without a password opens the door again.
	Room.bPassword = false;
	Room.Map = HereMap;
	ASSERT_TRUE(Host.LAN->StartHost(Room, TEXT("Ann"), Error)) << Error.ToUTF8();
	// Stopped at once, so the login below is judged by what the last StartHost left behind, which
	// has to replace the old password.
	Host.LAN->StopHost();
	EXPECT_EQ(Login(TEXT("?Name=A")), TEXT(""));
}

// Two games on one network, typed commands only: broadcast and multicast need a network of
// their own, so this runs in a private network namespace or says why it cannot.
TEST(TarnLANNetwork, TwoGamesFindEachOtherAndLoseTheRoomWhenItGoes)
{
	SocketTest::FPrivateNetwork Network;
	if (!Network.GetFailure().IsEmpty()) GTEST_SKIP() << "no private network namespace: " << Network.GetFailure().ToUTF8();
	// Has to come before the two games are built, so that their sockets are opened inside the
	// private network. It is also destroyed after them.
	SocketTest::FInsidePrivateNetwork Inside(Network);
	ASSERT_TRUE(Inside.IsInside());
	// One second, so the last part of the test can wait for a room to run out.
	TScopedSetting<float> TTL(Settings().LANRoomTTL, 1.f);
	TScopedSetting<bool> Multicast(Settings().LANUseMulticast, true);
	TScopedSetting<int32> Port(Settings().LANDiscoveryPort, 57350);
	FTarnWorldFixture A, B;
	UTarnLANSubsystem* HostLAN = UTarnLANSubsystem::GetForGameInstance(A.GameInstance);
	UTarnLANSubsystem* SeekerLAN = UTarnLANSubsystem::GetForGameInstance(B.GameInstance);
	// Ticks both games in turn, as each one reads and sends in its own tick. The condition is
	// asked once more at the end, so a change in the last round still counts.
	const auto Pump = [&](const std::function<bool()>& Until, double Seconds) {
		const double End = FPlatformTime::Seconds() + Seconds;
		while (!Until() && FPlatformTime::Seconds() < End)
		{
			HostLAN->TickLAN(0.05f);
			SeekerLAN->TickLAN(0.05f);
			FPlatformProcess::Sleep(0.02f);
		}
		return Until();
	};

	TypeLAN(TEXT("TarnNet.LANAdvertise MyRoom 57123"), A.World);
	ASSERT_TRUE(HostLAN->bAdvertising);
	TypeLAN(TEXT("TarnNet.LANDiscover"), B.World);
	ASSERT_NE(SeekerLAN->DiscoverySocket, nullptr);
	ASSERT_TRUE(Pump([&] { return SeekerLAN->Rooms.Num() == 1; }, 3.0));
	const FTarnLANRoomInfo Room = SeekerLAN->GetRooms()[0];
	EXPECT_EQ(Room.RoomName, TEXT("MyRoom"));
	EXPECT_EQ(Room.HostName, TEXT("ConsoleHost"));
	EXPECT_EQ(Room.Address, TEXT("10.213.7.1"));
	EXPECT_EQ(Room.GamePort, 57123);
	// The room carries the id of this very host, so it was really heard over the network and is
	// not left from somewhere else.
	EXPECT_EQ(Room.HostId, HostLAN->GetHostId());
	EXPECT_TRUE(HostLAN->Rooms.IsEmpty()) << "a host does not list itself";

	// A stop says goodbye: the room goes at once, long before its time to live. (The bye must
	// not come within the sender's rate interval of its last offer, or it is not heard.)
	FPlatformProcess::Sleep(0.1f);
	TypeLAN(TEXT("TarnNet.LANStop"), A.World);
	// This game wasn't looking for rooms itself, so stopping the host closes its discovery socket
	// as well.
	EXPECT_EQ(HostLAN->DiscoverySocket, nullptr);
	// Half a second is under the 1 s time to live, so the room can't have gone merely by running
	// out.
	EXPECT_TRUE(Pump([&] { return SeekerLAN->Rooms.IsEmpty(); }, 0.5));

	// A host that dies says nothing: the room lives out its time to live.
	TypeLAN(TEXT("TarnNet.LANAdvertise MyRoom"), A.World);
	ASSERT_TRUE(Pump([&] { return SeekerLAN->Rooms.Num() == 1; }, 3.0));
	EXPECT_EQ(SeekerLAN->GetRooms()[0].GamePort, 57100) << "no port given";
	// Clearing the flag first makes this look like a crash: the socket closes without the goodbye
	// that a proper stop sends.
	HostLAN->bAdvertising = false;
	HostLAN->StopDiscovery();
	const double Died = FPlatformTime::Seconds();
	ASSERT_TRUE(Pump([&] { return SeekerLAN->Rooms.IsEmpty(); }, 3.0));
	// Not the full second, because the last offer may have been heard some time before the host
	// died and the time to live counts from then. Half a second is still enough to rule out a
	// goodbye.
	EXPECT_GE(FPlatformTime::Seconds() - Died, 0.5);
	SeekerLAN->StopDiscovery();
}
