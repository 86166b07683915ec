// Parties, the queue and the matcher across real processes on 127.0.0.1: a lobby (the test peer
// as a dedicated server), its clients, and the room processes the lobby starts for the matches.
#include "NetPeerTestFixture.h"
#include "TarnTestPortBlock.h"
#include "TarnTestProject.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{
class FTarnMatchPeers : public FNetPeerTestFixture
{
protected:
	FTarnMatchPeers() : FNetPeerTestFixture(TARN_NET_TEST_PEER, "TarnMatchPeers") {}

	// The lobby, set up to start real rooms for "2v2" (two teams of two) and for every mode
	// without a configuration (one against one); the rooms write into a folder of the test's.
	// Its push listener and its rooms take the ports of the test's own block: another lobby on
	// the machine would give its rooms the same first free ports of a shared range, and two rooms
	// started at once on one port leave one of the matches without a room.
	int StartLobby()
	{
		if (Ports.Base == 0)
		{
			ADD_FAILURE() << "no block of ports was free";
			return 0;
		}
		ControlPort = Ports.Base + 1;
		std::filesystem::create_directories(Dir("server") + "/Config");
		std::ofstream Ini(Dir("server") + "/Config/DefaultGame.ini");
		Ini << "[/Script/TarnNet.TarnNetSettings]\n"
			   "+ModeConfigs=(Mode=\"2v2\",TeamSize=2,TeamCount=2)\n"
			   "ServerExePath="
			<< TARN_MARROWVALE_SERVER << "\n"
			<< "RoomMapPackage=/Game/Maps/Room\n"
			   "ExtraServerArgs=-ProjectDir="
			<< Dir("rooms") << "\n"
			<< "LobbyControlPort=" << ControlPort << "\n"
			<< "LobbyControlAddress=127.0.0.1:" << ControlPort << "\n"
			<< "GamePortRange=(X=" << Ports.Base + 2 << ",Y=" << Ports.Base + 20 << ")\n"
			<< "HealthPortRange=(X=" << Ports.Base + 21 << ",Y=" << Ports.Base + 40 << ")\n"
			<< "MatchTickSeconds=0.2\n"
			   "ProbeIntervalSeconds=0.2\n";
		Ini.close();
		return FNetPeerTestFixture::StartServer("server", "Lobby?game=TarnNetTestGameMode");
	}
	void StartClient(int Port, const std::string& Name, const std::string& Args)
	{
		Start(Name, "127.0.0.1:" + std::to_string(Port) + "?Name=" + Name + " " + Args);
		WaitFor(Name, "client Bound");
	}
	// Waits for a line of a peer's category log that matches Pattern; returns the whole log.
	std::string WaitForEvent(const std::string& Name, const std::string& Category, const std::string& Pattern, double Seconds = 20.0) const
	{
		const std::regex Wanted(Pattern);
		const double Until = FPlatformTime::Seconds() + Seconds;
		std::string Log;
		do
		{
			Log = TarnCategoryLog(Dir(Name), Category);
			if (std::regex_search(Log, Wanted)) return Log;
			FPlatformProcess::Sleep(0.05f);
		} while (FPlatformTime::Seconds() < Until);
		ADD_FAILURE() << Name << " never wrote /" << Pattern << "/ under " << Category << ":\n" << Log << Story();
		return Log;
	}
	// What the lobby matched and spawned and what its rooms said, for a failure's message: the
	// waited-for line alone does not tell where the match stopped.
	std::string Story() const
	{
		std::string Out;
		const auto Tail = [&Out](const std::string& Title, const std::string& Text) {
			std::vector<std::string> Lines;
			std::stringstream In(Text);
			for (std::string Line; std::getline(In, Line);)
				if (Line.find("event=Metrics") == std::string::npos) Lines.push_back(Line);
			Out += "--- " + Title + "\n";
			for (size_t I = Lines.size() > 25 ? Lines.size() - 25 : 0; I < Lines.size(); ++I) Out += Lines[I] + "\n";
		};
		Tail("lobby Match", TarnCategoryLog(Dir("server"), "Match"));
		Tail("lobby Session", TarnCategoryLog(Dir("server"), "Session"));
		Tail("rooms Room", TarnCategoryLog(Dir("rooms"), "Room"));
		std::error_code Ignored;
		for (const auto& Entry : std::filesystem::directory_iterator(Dir("server") + "/Saved/TarnNet/Logs", Ignored))
			Tail("room log " + Entry.path().filename().string(), FTarnTestProject::ReadBytes(Entry.path().string()));
		return Out;
	}
	static std::string Capture(const std::string& Text, const std::string& Pattern)
	{
		std::smatch Match;
		return std::regex_search(Text, Match, std::regex(Pattern)) && Match.size() > 1 ? Match[1].str() : std::string();
	}

	FTarnTestPortBlock Ports;
	int ControlPort = 0;
};

const std::string Hex32 = "[0-9A-F]{32}";
}

TEST_F(FTarnMatchPeers, TwoPartiesFormAMatchThatStartsWhenItsRoomIsReady)
{
	const int Port = StartLobby();
	ASSERT_GT(Port, 0);
	ASSERT_GT(ControlPort, 0);
	// The partners accept an invite by themselves and then say they are ready.
	StartClient(Port, "Ben1020", "-Scenario=Idle -TarnNetTestPartyAutoAccept -TarnNetTestPartyReadyOnAccept");
	StartClient(Port, "Dan1020", "-Scenario=Idle -TarnNetTestPartyAutoAccept -TarnNetTestPartyReadyOnAccept");
	StartClient(Port, "Ann980", "-Scenario=Lead -Partner=Ben1020 -PartyMode=2v2");
	StartClient(Port, "Cat980", "-Scenario=Lead -Partner=Dan1020 -PartyMode=2v2");

	// Create, invite and accept, as the lobby and the two clients of one party see them.
	const std::string Lobby = WaitForEvent("server", "Party", "event=Created party=(" + Hex32 + ") leader=" + Hex32 + " mode=1v1 size=1/5");
	const std::string Ben = WaitForEvent("Ben1020", "Party", "event=InviteResult invite=" + Hex32 + " accepted=1 reason=accepted");
	const std::string Party = Capture(Ben, "event=InviteReceived invite=" + Hex32 + " party=(" + Hex32 + ") inviter=" + Hex32 + " mode=1v1 ttl=30s");
	ASSERT_FALSE(Party.empty()) << Ben;
	const std::string Ann = WaitForEvent("Ann980", "Party", "event=InviteResult invite=" + Hex32 + " accepted=1 reason=accepted");
	for (const std::string* Log : {&Ann, &Ben})
	{
		const size_t Grown = Log->find("event=ClientUpdated party=" + Party + " leader=");
		const size_t Accepted = Log->find("accepted=1 reason=accepted");
		ASSERT_NE(Grown, std::string::npos) << *Log;
		EXPECT_NE(Log->find("members=2", Grown), std::string::npos);
		EXPECT_LT(Log->find(" members=2 state=0"), Accepted) << *Log;
	}
	(void)Lobby;

	// Both parties start rated 980 and 1020 and fill a team each.
	const std::string Quality = WaitForEvent("server", "Party", "(event=PartyMatchQuality .*\\r\\n[^]*){2}");
	std::regex QualityLine("event=PartyMatchQuality party=" + Hex32 + " mode=2v2 ranked=1 size=2 effectiveElo=1020 minElo=980 maxElo=1020 pool=full\\r\\n");
	EXPECT_EQ(std::distance(std::sregex_iterator(Quality.begin(), Quality.end(), QualityLine), std::sregex_iterator()), 2) << Quality;
	for (const char* Name : {"Ann980", "Ben1020", "Cat980", "Dan1020"}) WaitForEvent(Name, "Party", "event=ClientState party=" + Hex32 + " state=1\\r\\n");

	// One match of the two parties, in a room started for its four players.
	const std::string Match = WaitForEvent("server", "Match", "event=MatchTeams teamSize=2 humansA=2 humansB=2 bots=0 ");
	const std::string Pending = WaitForEvent("server", "Match", "event=MatchPendingInstance match=" + Hex32);
	const std::string MatchId = Capture(Pending, "event=MatchPendingInstance match=(" + Hex32 + ")");
	const std::string Session = WaitForEvent("server", "Session", "event=SpawnStart .*-TarnMaxPlayers=4 .*-TarnMatchId=" + MatchId);
	(void)Match;
	(void)Session;

	// Once the room is ready the parties are in the match, and every member hears it.
	const std::string Started = WaitForEvent("server", "Party", "(event=MatchStarted party=" + Hex32 + " match=" + MatchId + "\\r\\n[^]*){2}", 60.0);
	EXPECT_NE(Started.find("event=MatchStarted party=" + Party + " match=" + MatchId), std::string::npos);
	for (const char* Name : {"Ann980", "Ben1020", "Cat980", "Dan1020"}) WaitForEvent(Name, "Party", "event=ClientState party=" + Hex32 + " state=3\\r\\n");
}

TEST_F(FTarnMatchPeers, SolosOfOneModeTextMeetAndTheModeStaysInsideItsMapArgument)
{
	const int Port = StartLobby();
	ASSERT_GT(Port, 0);
	// A mode with a blank and a switch in it: it must reach the room as part of its map only.
	StartClient(Port, "Eve", "-Scenario=Solo -QueueMode=1v1_-TarnLobbyControl=127.0.0.1:9");
	StartClient(Port, "Fay", "-Scenario=Solo -QueueMode=1v1_-TarnLobbyControl=127.0.0.1:9");
	// Somebody of another mode queues twice: the second is refused.
	StartClient(Port, "Gus", "-Scenario=Solo -QueueMode=lonely -QueueTwice");

	const std::string Pending = WaitForEvent("server", "Match", "event=MatchPendingInstance match=" + Hex32 + " instance=" + Hex32);
	const std::string Instance = Capture(Pending, "event=MatchPendingInstance match=" + Hex32 + " instance=(" + Hex32 + ")");
	WaitForEvent("rooms", "Room", "event=PushArmed instance=" + Instance + " lobby=127.0.0.1:" + std::to_string(ControlPort) + "\\r\\n", 60.0);

	WaitForEvent("Gus", "Assign", "event=Failed code=6006 PenaltyCooldown message=enqueue rejected \\(dodge cooldown or already queued\\)");
	EXPECT_EQ(Matching("Eve", "client Error").size(), 0u);
}
