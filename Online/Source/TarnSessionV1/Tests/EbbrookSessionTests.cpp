// The session module in one process: settings and addresses, the port pool, the health replies
// and the reaper's rules on real child processes, the stale-file sweep, a room's own exit rules,
// the status line a real listener sends, the owner's poll of it, and the connect check.
#include "EbbrookConnectCheckAsync.h"
#include "EbbrookSessionLibrary.h"
#include "EbbrookSessionPrivate.h"
#include "EbbrookSessionTestProject.h"
#include "Engine/NetDriver.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <thread>
#include <functional>
#include <limits>

namespace
{
// Lets a unique_ptr own a socket made by the subsystem, which has to destroy what it created.
// Tests lean on the timing: a port is held while the pointer lives and is given back when it is
// reset or leaves scope.
struct FSocketDeleter
{
	void operator()(FSocket* S) const
	{
		if (S) ISocketSubsystem::Get()->DestroySocket(S);
	}
};
using FSocketPtr = std::unique_ptr<FSocket, FSocketDeleter>;

// Serves two uses: the returned socket holds a port, and a null result tells that the port could
// not be bound. Port 0 lets the system choose one, which the caller then reads with GetPortNo.
FSocketPtr Bound(const FName& Type, int32 Port)
{
	FSocketPtr Socket(ISocketSubsystem::Get()->CreateSocket(Type, TEXT("test")));
	FInternetAddr Any;
	Any.SetAnyAddress();
	Any.SetPort(Port);
	// On a failed bind the local pointer still owns the socket and destroys it on return, so a
	// probe that fails leaves nothing open.
	if (!Socket || !Socket->Bind(Any)) return nullptr;
	return Socket;
}

// A process that runs until it is ended, standing in for a room.
FProcHandle Sleeper(uint32& Pid) { return FPlatformProcess::CreateProc(TEXT("/bin/sleep"), TEXT("30"), false, true, true, &Pid, 0, nullptr, nullptr); }

// The id of a process that has ended.
int32 DeadPid()
{
	// The wait comes before the id is handed out, so callers get an id whose process has already
	// ended rather than one that is still finishing.
	uint32 Pid = 0;
	FProcHandle Handle = FPlatformProcess::CreateProc(TEXT("/bin/true"), TEXT(""), false, true, true, &Pid, 0, nullptr, nullptr);
	FPlatformProcess::WaitForProc(Handle);
	FPlatformProcess::CloseProc(Handle);
	return static_cast<int32>(Pid);
}

bool Alive(uint32 Pid) { return FPlatformProcess::IsApplicationRunning(Pid); }
}

namespace
{
// A session world whose room announcements are collected as text, "<process id> <reason>". A
// dynamic delegate does not keep its listener alive, so the recorder is rooted against garbage
// collection for the life of the fixture.
struct FRecorded : FSessionWorld
{
	FRecorded()
	{
		Recorder = NewObject<UEbbrookClosedRecorder>();
		Recorder->AddToRoot();
		Manager->OnRoomClosed.AddDynamic(Recorder, &UEbbrookClosedRecorder::HandleClosed);
	}
	// Runs before the base destructor, so the recorder leaves the root set first and the game
	// instance is shut down after that.
	~FRecorded() { Recorder->RemoveFromRoot(); }
	UEbbrookClosedRecorder* Recorder = nullptr;
};
}

TEST(EbbrookSessionSettings, PublicAddressAndRoomProgramFollowLocalTestMode)
{
	FSessionWorld W;
	UEbbrookSessionProject& S = SessionSettings();
	// Blanks around the address must be trimmed before the port is joined on. Ports 0 and 65536
	// lie just outside 1..65535 and give an empty string, not a malformed address.
	S.PublicIP = TEXT("  10.0.0.5 ");
	EXPECT_EQ(UEbbrookSessionLibrary::MakeSessionServerAddress(7777), TEXT("10.0.0.5:7777"));
	EXPECT_EQ(UEbbrookSessionLibrary::MakeSessionServerAddress(0), TEXT(""));
	EXPECT_EQ(UEbbrookSessionLibrary::MakeSessionServerAddress(65536), TEXT(""));
	EXPECT_EQ(W.Manager->GetPublicIP(), TEXT("10.0.0.5"));
	// Without an address the result is empty as a whole; ":7777" would look usable to a caller
	// that only tests for emptiness.
	S.PublicIP.Empty();
	EXPECT_EQ(UEbbrookSessionLibrary::MakeSessionServerAddress(7777), TEXT(""));

	S.ServerProgramPath = TEXT(" /srv/Server ");
	S.LocalTestServerProgramPath = TEXT("/tmp/Local");
	EXPECT_FALSE(UEbbrookSessionLibrary::IsLocalTestMode());
	EXPECT_EQ(EbbrookSessionRoomProgram(), TEXT("/srv/Server"));
	S.bForceLocalTestMode = true;
	// A public address is set again to show that local test mode does not fall back to it: with
	// the local address empty the answer is loopback.
	S.PublicIP = TEXT("10.0.0.5");
	S.LocalTestPublicIP.Empty();
	EXPECT_TRUE(UEbbrookSessionLibrary::IsLocalTestMode());
	EXPECT_EQ(UEbbrookSessionLibrary::GetSessionServerIP(), TEXT("127.0.0.1"));
	S.LocalTestPublicIP = TEXT(" 192.168.1.2 ");
	EXPECT_EQ(UEbbrookSessionLibrary::GetSessionServerIP(), TEXT("192.168.1.2"));
	EXPECT_EQ(EbbrookSessionRoomProgram(), TEXT("/tmp/Local"));
	// A path of blanks counts as unset, so even in local test mode the room program falls back to
	// the normal server path.
	S.LocalTestServerProgramPath = TEXT("  ");
	EXPECT_EQ(EbbrookSessionRoomProgram(), TEXT("/srv/Server"));

	const UEbbrookSessionProject* Defaults = GetDefault<UEbbrookSessionProject>();
	EXPECT_EQ(Defaults->GetCategoryName(), FName(TEXT("Ebbrook插件设置")));
	EXPECT_EQ(Defaults->GetSectionName(), FName(TEXT("Ebbrook会话系统")));

	// Non-finite intervals fall back to 2 seconds, while a finite but tiny one is raised to 0.5.
	// NaN needs its own handling because every ordered comparison with it is false, so a clamp
	// built on comparisons may let it through.
	S.RoomReaperIntervalSeconds = std::numeric_limits<float>::quiet_NaN();
	EXPECT_EQ(EbbrookPollInterval(), 2.0);
	S.RoomReaperIntervalSeconds = std::numeric_limits<float>::infinity();
	EXPECT_EQ(EbbrookPollInterval(), 2.0);
	S.RoomReaperIntervalSeconds = 0.1f;
	EXPECT_EQ(EbbrookPollInterval(), 0.5);
}

TEST(EbbrookSessionPorts, ThePoolSpansTheRangeEitherWayRound)
{
	FSessionWorld W;
	// Both ends count and the range is cut to valid ports. 10000..65500 gives 65500 - 10000 + 1 =
	// 55501, 0..3 leaves 1, 2 and 3, and 65534..70000 leaves 65534 and 65535.
	const struct
	{
		FIntPoint Range;
		int32 Ports;
	} Cases[] = {{{10000, 65500}, 55501}, {{65500, 10000}, 55501}, {{5, 5}, 1}, {{0, 3}, 3}, {{65534, 70000}, 2}};
	for (const auto& C : Cases)
	{
		SessionSettings().GamePortRange = C.Range;
		// The pool is built from the setting at this call, so changing GamePortRange has to be
		// followed by another init before the count means anything.
		W.Manager->InitSessionManager();
		EXPECT_EQ(W.Manager->GetAvailablePortCount(), C.Ports) << C.Range.X << ".." << C.Range.Y;
	}
	// A one-port pool never yields a pair.
	SessionSettings().GamePortRange = FIntPoint(5, 5);
	W.Manager->InitSessionManager();
	// Both start at 1 so that the zeros checked below prove that a failed pick clears its outputs
	// instead of leaving them as they were.
	int32 Game = 1, Health = 1;
	EXPECT_FALSE(W.Manager->PickPortPair(Game, Health));
	EXPECT_EQ(Game, 0);
	EXPECT_EQ(Health, 0);
}

TEST(EbbrookSessionPorts, APairSkipsPortsHeldByOtherPrograms)
{
	FSessionWorld W;
	// A pool of 64 ports, one of them held (UDP and TCP) by someone else. Each pick tries every
	// free port once at most, so a pool this size always yields a pair.
	FSocketPtr HeldUdp, HeldTcp;
	int32 Middle = 0;
	// The system picks a free UDP port, but the same number may be taken for TCP. Both must be
	// held at once, so the search starts over with a new port, up to 50 times.
	for (int32 Try = 0; Try < 50 && !HeldTcp; ++Try)
	{
		HeldUdp = Bound(NAME_DGram, 0);
		Middle = HeldUdp ? HeldUdp->GetPortNo() : 0;
		// The bounds keep the whole pool inside the valid ports: the lowest accepted middle, 41,
		// reaches down to 10, and the highest, 65499, reaches up to 65531.
		HeldTcp = Middle > 40 && Middle < 65500 ? Bound(NAME_Stream, Middle) : nullptr;
	}
	ASSERT_TRUE(HeldTcp);
	// Given high end first on purpose. A middle of 40000 gives 39969..40032, which is 64 ports
	// with the held one among them.
	SessionSettings().GamePortRange = FIntPoint(Middle + 32, Middle - 31);
	W.Manager->InitSessionManager();
	for (int32 Round = 0; Round < 20; ++Round)
	{
		int32 Game = 0, Health = 0;
		ASSERT_TRUE(W.Manager->PickPortPair(Game, Health));
		EXPECT_NE(Game, Health);
		EXPECT_NE(Game, Middle);
		EXPECT_NE(Health, Middle);
	}
	EXPECT_EQ(W.Manager->GetAvailablePortCount(), 64) << "picking marks nothing";
}

// The held ports leave a single valid answer. With a first port of 40000, 40000 fails for both
// roles, 40001 can serve TCP health checks but not the game, and 40002 suits either; so the game
// must get 40002 and health 40001.
TEST(EbbrookSessionPorts, TheGamePortIsFreeForBothProtocolsAndTheHealthPortForTcp)
{
	FSessionWorld W;
	// Three ports: the first held for TCP only (as an outgoing connection holds its port), the
	// second for UDP only, the third free. The room's net driver listens on TCP and UDP at its
	// game port, and its health server on TCP: only one pair can start.
	FSocketPtr TcpOnly, UdpOnly;
	int32 First = 0;
	for (int32 Try = 0; Try < 50 && !UdpOnly; ++Try)
	{
		TcpOnly = Bound(NAME_Stream, 0);
		First = TcpOnly ? TcpOnly->GetPortNo() : 0;
		// The two ports after the first are needed as well, so the first may be at most 65533.
		if (First < 1 || First > 65533) continue;
		UdpOnly = Bound(NAME_DGram, First + 1);
		// The sockets that probe the third port are temporaries, destroyed at the end of this
		// statement. The port is therefore shown to be free for both protocols and is free again
		// when the pool is used.
		const bool bThirdFree = UdpOnly && Bound(NAME_Stream, First + 2) && Bound(NAME_DGram, First + 2);
		// Dropping the UDP socket is what sends the loop round again, since its condition looks at
		// this pointer.
		if (!bThirdFree) UdpOnly.reset();
	}
	ASSERT_TRUE(UdpOnly);
	SessionSettings().GamePortRange = FIntPoint(First, First + 2);
	W.Manager->InitSessionManager();
	// Picks draw on the random generator, so one right answer could be luck; twenty in a row show
	// that the rule decides.
	for (int32 Round = 0; Round < 20; ++Round)
	{
		int32 Game = 0, Health = 0;
		ASSERT_TRUE(W.Manager->PickPortPair(Game, Health));
		EXPECT_EQ(Game, First + 2) << "round " << Round;
		EXPECT_EQ(Health, First + 1) << "round " << Round;
	}
}

TEST(EbbrookSessionPorts, APairComesFromOutsideTheOutgoingRangeWhileThePoolHasOne)
{
	FSessionWorld W;
	std::ifstream In("/proc/sys/net/ipv4/ip_local_port_range");
	int32 Low = 0, High = 0;
	// The file exists on Linux; elsewhere the read fails and the test is skipped. The bounds leave
	// room for two ports below the range and for the sixty from its start without leaving
	// 1..65535.
	if (!(In >> Low >> High) || Low < 3 || High > 65535 - 60) GTEST_SKIP() << "no outgoing range to stay out of";
	// Two ports below the range, sixty inside it. The two below must be free for the check to
	// mean anything; a machine whose programs hold one of them proves nothing either way.
	if (!Bound(NAME_Stream, Low - 2) || !Bound(NAME_DGram, Low - 2) || !Bound(NAME_Stream, Low - 1)) GTEST_SKIP() << "the ports below the range are in use";
	// For a range starting at 32768 the pool is 32766..32827, 62 ports of which two lie below it.
	// An even draw would take both low ports about once in 1891 picks, so twenty rounds clearly
	// tell preference from chance.
	SessionSettings().GamePortRange = FIntPoint(Low - 2, Low + 59);
	W.Manager->InitSessionManager();
	for (int32 Round = 0; Round < 20; ++Round)
	{
		int32 Game = 0, Health = 0;
		ASSERT_TRUE(W.Manager->PickPortPair(Game, Health));
		EXPECT_LT(Game, Low) << "round " << Round;
		EXPECT_LT(Health, Low) << "round " << Round;
	}
}

// A reply is read as a status word, a player count, a serving flag and an age in seconds, parted
// by semicolons. The table shows how much disorder is tolerated before the count is left alone.
TEST(EbbrookSessionHealth, RepliesUpdateTheRecordOnlyWhenWellFormed)
{
	const struct
	{
		const TCHAR* Reply;
		int32 Players;
		bool bHadPlayer;
		bool bEmpty;
	} Cases[] = {
		{TEXT("OK;3;1;125\n"), 3, true, false},
		{TEXT("ok;0;1;5"), 0, false, true},
		{TEXT(" OK;;2;1;9 "), 2, true, false},
		{TEXT("OK;1.5;1;9"), 1, true, false},
		{TEXT("BUSY;2"), -1, false, false},
		{TEXT("OK;two"), -1, false, false},
		{TEXT("OK"), -1, false, false},
	};
	for (const auto& C : Cases)
	{
		// A fresh record per case, so -1 means that no count was ever read. Even "BUSY;2" and
		// "OK;two" mark the room as having answered and set the reply time; they just leave the
		// player fields untouched. Empty fields are skipped, so "OK;;2;1;9" reads as 2 players,
		// and "1.5" reads as 1.
		FSessionRoomRecord Record;
		UEbbrookSessionManager::ApplyHealthReply(Record, C.Reply, 100.0);
		EXPECT_TRUE(Record.bAnswered);
		EXPECT_EQ(Record.LastReplyAt, 100.0);
		EXPECT_EQ(Record.PlayerCount, C.Players) << FString(C.Reply).ToUTF8();
		EXPECT_EQ(Record.bHadPlayer, C.bHadPlayer) << FString(C.Reply).ToUTF8();
		EXPECT_EQ(Record.EmptySince > 0.0, C.bEmpty) << FString(C.Reply).ToUTF8();
	}
	// Empty since the first empty report, not the latest; a player clears it.
	FSessionRoomRecord Record;
	// If each empty report moved the start, a room polled every few seconds would never reach its
	// empty limit. Here the start stays at 10 after the report at 20, and the player seen at 30
	// sets it back to 0.
	UEbbrookSessionManager::ApplyHealthReply(Record, TEXT("OK;0;1;1"), 10.0);
	UEbbrookSessionManager::ApplyHealthReply(Record, TEXT("OK;0;1;2"), 20.0);
	EXPECT_EQ(Record.EmptySince, 10.0);
	UEbbrookSessionManager::ApplyHealthReply(Record, TEXT("OK;1;1;3"), 30.0);
	EXPECT_EQ(Record.EmptySince, 0.0);
}

// Rooms are placed straight into the manager's tables with back-dated times, so one reaper run
// meets every rule at once without waiting. The processes are real because closing a room has to
// end one.
TEST(EbbrookSessionReaper, EachRuleClosesAndAnnouncesOnceInItsOrder)
{
	FRecorded W;
	UEbbrookSessionProject& S = SessionSettings();
	// One minute lets a 61-second room run over. The other limits keep their configured values,
	// and the ages in the table are chosen around them, so a change to those settings calls for
	// new ages here.
	S.RoomMaxLifetimeMinutes = 1.f;
	const double Now = FPlatformTime::Seconds();
	// Order matters where several rules could hold. The room silent for 100 seconds is past the
	// one-minute lifetime yet stays, because lifetime is not applied before a first answer; at 121
	// seconds it closes as a startup timeout. Emptiness closes a room only if it once had a
	// player.
	const struct
	{
		const char* Case;
		bool bAnswered;
		double SpawnedAgo, RepliedAgo, EmptyAgo;
		bool bHadPlayer;
		int32 Players;
		const TCHAR* Reason;
	} Cases[] = {
		{"new and quiet", false, 100.0, 0.0, 0.0, false, -1, nullptr},
		{"never answered", false, 121.0, 0.0, 0.0, false, -1, TEXT("StartupTimeout")},
		{"never answered, long ago, not unresponsive", false, 5000.0, 5000.0, 0.0, false, -1, TEXT("StartupTimeout")},
		{"went silent", true, 30.0, 21.0, 0.0, false, 0, TEXT("Unresponsive")},
		{"ran too long", true, 61.0, 1.0, 0.0, false, 0, TEXT("LifetimeExceeded")},
		{"empty after players", true, 50.0, 1.0, 61.0, true, 0, TEXT("EmptyRoom")},
		{"empty, never had one", true, 50.0, 1.0, 61.0, false, 0, nullptr},
		{"empty, not yet past the limit", true, 50.0, 1.0, 55.0, true, 0, nullptr},
	};
	TMap<int32, const char*> Cases_;
	TArray<uint32> Pids;
	for (const auto& C : Cases)
	{
		uint32 Pid = 0;
		FProcHandle Handle = Sleeper(Pid);
		ASSERT_TRUE(Handle.IsValid());
		Pids.Add(Pid);
		// The handle and the record are entered under the same process id, which is how the
		// manager finds the process belonging to a room.
		W.Manager->ProcessTable.Add(static_cast<int32>(Pid), Handle);
		FSessionRoomRecord Record;
		Record.ProcessId = static_cast<int32>(Pid);
		Record.bAnswered = C.bAnswered;
		Record.SpawnedAt = Now - C.SpawnedAgo;
		// A room that never answered keeps a reply time of 0, whatever the table says, so its
		// silence must not be measured from that value.
		Record.LastReplyAt = C.bAnswered ? Now - C.RepliedAgo : 0.0;
		Record.EmptySince = C.EmptyAgo > 0.0 ? Now - C.EmptyAgo : 0.0;
		Record.bHadPlayer = C.bHadPlayer;
		Record.PlayerCount = C.Players;
		W.Manager->RoomTable.Add(Record.ProcessId, Record);
	}
	// One whose process is gone.
	const int32 Gone = DeadPid();
	// Recorded as spawned just now and given no handle, so no time limit can apply and only the
	// missing process can close it.
	FSessionRoomRecord Dead;
	Dead.ProcessId = Gone;
	Dead.SpawnedAt = Now;
	W.Manager->RoomTable.Add(Gone, Dead);

	W.Manager->RunReaper();
	TArray<FString> Expected;
	Expected.Add(FString::Printf(TEXT("%d ProcessExited"), Gone));
	for (int32 I = 0; I < static_cast<int32>(UE_ARRAY_COUNT(Cases)); ++I)
	{
		const bool bClosed = Cases[I].Reason != nullptr;
		if (bClosed) Expected.Add(FString::Printf(TEXT("%u %s"), Pids[I], Cases[I].Reason));
		EXPECT_EQ(W.Manager->RoomTable.Contains(static_cast<int32>(Pids[I])), !bClosed) << Cases[I].Case;
		FPlatformProcess::Sleep(0.f);
	}
	// Rooms may be closed in another order than the table lists them, so both lists are sorted.
	// Comparing whole lists also catches a room announced twice: six entries are expected, five
	// from the table and the dead one.
	Expected.Sort();
	TArray<FString> Got = W.Recorder->Closed;
	Got.Sort();
	EXPECT_EQ(Got, Expected);
	// A closed room's process tree is ended.
	for (int32 Try = 0; Try < 100; ++Try)
	{
		bool bAnyClosedAlive = false;
		for (int32 I = 0; I < static_cast<int32>(UE_ARRAY_COUNT(Cases)); ++I)
			if (Cases[I].Reason && Alive(Pids[I])) bAnyClosedAlive = true;
		if (!bAnyClosedAlive) break;
		FPlatformProcess::Sleep(0.01f);
	}
	for (int32 I = 0; I < static_cast<int32>(UE_ARRAY_COUNT(Cases)); ++I)
	{
		if (!Cases[I].Reason) continue;
		EXPECT_FALSE(Alive(Pids[I])) << Cases[I].Case;
	}

	// A second run finds nothing new to close; the rest go without a word at shutdown.
	W.Recorder->Closed.Reset();
	W.Manager->RunReaper();
	EXPECT_TRUE(W.Recorder->Closed.IsEmpty());
	// Three rooms are still recorded here. Shutdown ends their processes and empties the table
	// without announcing them.
	W.Manager->Deinitialize();
	EXPECT_TRUE(W.Recorder->Closed.IsEmpty());
	EXPECT_TRUE(W.Manager->RoomTable.IsEmpty());
	for (const uint32 Pid : Pids)
	{
		for (int32 Try = 0; Try < 100 && Alive(Pid); ++Try) FPlatformProcess::Sleep(0.01f);
		EXPECT_FALSE(Alive(Pid));
	}
}

TEST(EbbrookSessionReaper, CloseFreesPortsAndIsFalseForAnUnknownRoom)
{
	FRecorded W;
	SessionSettings().GamePortRange = FIntPoint(20000, 20009);
	W.Manager->InitSessionManager();
	const int32 Gone = DeadPid();
	FSessionRoomRecord Record;
	Record.ProcessId = Gone;
	Record.GamePort = 20001;
	Record.HealthPort = 20002;
	W.Manager->RoomTable.Add(Gone, Record);
	// Marked by hand as taken, since no room was really started. In the pool true means in use.
	W.Manager->PortPool[20001] = W.Manager->PortPool[20002] = true;
	// The rebuild has to take the marks from the room table again: ten ports in the range less the
	// two recorded ones leaves 8.
	W.Manager->InitSessionManager();
	EXPECT_EQ(W.Manager->GetAvailablePortCount(), 8) << "a rebuilt pool keeps recorded rooms' ports";
	EXPECT_EQ(W.Manager->GetRoomPlayerCount(Gone), -1);
	int32 Game = 0, Check = 0;
	EXPECT_FALSE(W.Manager->CloseRoom(Gone + 1000000));
	// Closing succeeds although the process ended long ago and has no handle; having a record is
	// what counts. The record goes and its ports return, which brings the count back to 10.
	EXPECT_TRUE(W.Manager->CloseRoom(Gone));
	EXPECT_EQ(W.Manager->GetAvailablePortCount(), 10);
	EXPECT_FALSE(W.Manager->QueryProcessPort(Gone, Game, Check));
	EXPECT_EQ(W.Recorder->Closed, TArray<FString>({FString::Printf(TEXT("%d ClosedByOwner"), Gone)}));
}

// Each file holds one line: room process id, two numbers, owner process id and the room's program,
// parted by bars. A file is stale once its owner is dead, and the process it names is ended only
// if it still runs the recorded program.
TEST(EbbrookSessionSweep, StaleRoomFilesAreClearedAndOnlyTheirOwnProgramIsEnded)
{
	FSessionWorld W;
	const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("TarnSessions"));
	IFileManager::Get().MakeDirectory(*Folder, true);
	const int32 Dead = DeadPid();
	const uint32 Self = FPlatformProcess::GetCurrentProcessId();
	uint32 Stranger = 0, OurRoom = 0, Orphan = 0;
	FProcHandle StrangerHandle = Sleeper(Stranger);
	FProcHandle OurRoomHandle = Sleeper(OurRoom);
	FProcHandle OrphanHandle = Sleeper(Orphan);
	// The fourth field decides whether a file is stale and the fifth whether to end the process.
	// "D:/Rooms/Server.exe" does not match the sleeper holding that id, so only the file goes;
	// "/usr/bin/SLEEP" matches because folder and letter case are ignored. A line naming this very
	// process is kept even with a dead owner, or the sweep would end its own program.
	const struct
	{
		const char* Case;
		FString Name;
		FString Text;
		bool bFileStays;
	} Files[] = {
		{"comment", TEXT("room_1.txt"), TEXT("# nothing\n"), false},
		{"blank", TEXT("room_2.txt"), TEXT("  \n"), false},
		{"four fields", TEXT("room_3.txt"), TEXT("3|1|2|4\n"), false},
		{"owner alive", TEXT("room_4.txt"), FString::Printf(TEXT("%u|1|2|%u|/bin/sleep\n"), Orphan, Self), true},
		{"our own id", TEXT("room_5.txt"), FString::Printf(TEXT("%u|1|2|%d|/bin/sleep\n"), Self, Dead), true},
		{"id taken by another program", TEXT("room_6.txt"), FString::Printf(TEXT("%u|1|2|%d|D:/Rooms/Server.exe\n"), Stranger, Dead), false},
		{"our room, owner dead", TEXT("room_7.txt"), FString::Printf(TEXT("%u|1|2|%d|/usr/bin/SLEEP\n"), OurRoom, Dead), false},
		{"owner and room dead", TEXT("room_8.txt"), FString::Printf(TEXT("%d|1|2|%d|/bin/sleep\n"), Dead, Dead), false},
		{"not a room file", TEXT("other.txt"), TEXT("# keep\n"), true},
	};
	for (const auto& F : Files) ASSERT_TRUE(FFileHelper::SaveStringToFile(F.Text, *FPaths::Combine(Folder, F.Name)));

	W.Manager->SweepStaleRoomFiles();
	for (const auto& F : Files) EXPECT_EQ(FPaths::FileExists(FPaths::Combine(Folder, F.Name)), F.bFileStays) << F.Case;
	for (int32 Try = 0; Try < 100 && FPlatformProcess::IsProcRunning(OurRoomHandle); ++Try) FPlatformProcess::Sleep(0.01f);
	EXPECT_FALSE(FPlatformProcess::IsProcRunning(OurRoomHandle)) << "the recorded program, by file name in any case";
	EXPECT_TRUE(FPlatformProcess::IsProcRunning(StrangerHandle)) << "another program now holds the id";
	EXPECT_TRUE(FPlatformProcess::IsProcRunning(OrphanHandle)) << "its owner still runs";
	for (FProcHandle* H : {&StrangerHandle, &OurRoomHandle, &OrphanHandle})
	{
		FPlatformProcess::TerminateProc(*H);
		FPlatformProcess::WaitForProc(*H);
		FPlatformProcess::CloseProc(*H);
	}
	// The folder is shared by every test of the process, so the files that were kept must not
	// reach a later sweep. Those already swept are no error, as the file need not exist.
	for (const auto& F : Files) IFileManager::Get().Delete(*FPaths::Combine(Folder, F.Name), false, true, true);
}

// Each row sets the limits and the room's state, then runs a single tick. A limit of 0 turns its
// rule off, and the player rules wait until the room serves, while the lifetime rule does not.
TEST(EbbrookSessionRoomRules, ARoomExitsByTheFirstRuleThatHoldsAndOnlyOnce)
{
	// Reasons carry whole seconds, cut down: an age of 180.4 against a limit of 180 gives
	// "age=180s", and 30.2 seconds empty gives "empty=30s". The owner's id differs from run to
	// run, so that row holds just the start of its reason.
	const struct
	{
		const char* Case;
		float Grace, FirstPlayer, LifetimeMinutes;
		bool bExitWhenOwnerGone;
		bool bServing, bHadPlayer;
		double Age, EmptyFor;
		const char* Reason;
	} Cases[] = {
		{"young and empty", 30.f, 180.f, 180.f, false, true, false, 10.0, 0.0, ""},
		{"no player came", 30.f, 180.f, 180.f, false, true, false, 180.4, 0.0, "NeverHadPlayer(age=180s)"},
		{"no player came, rule off", 30.f, 0.f, 180.f, false, true, false, 500.0, 0.0, ""},
		{"players left", 30.f, 180.f, 180.f, false, true, true, 100.0, 30.2, "EmptyRoom(empty=30s)"},
		{"players left, grace off", 0.f, 180.f, 180.f, false, true, true, 100.0, 500.0, ""},
		{"lifetime", 30.f, 180.f, 1.f, false, true, true, 60.0, 0.0, "LifetimeExceeded(age=60s)"},
		{"lifetime, not serving", 30.f, 180.f, 1.f, false, false, false, 61.0, 0.0, "LifetimeExceeded(age=61s)"},
		{"not serving, no player", 30.f, 1.f, 0.f, false, false, false, 61.0, 0.0, ""},
		{"owner gone", 30.f, 180.f, 180.f, true, true, false, 10.0, 0.0, "OwnerProcessGone(pid="},
	};
	for (const auto& C : Cases)
	{
		FSessionWorld W;
		UEbbrookSessionProject& S = SessionSettings();
		S.EmptyRoomGraceSeconds = C.Grace;
		S.FirstPlayerTimeoutSeconds = C.FirstPlayer;
		S.RoomMaxLifetimeMinutes = C.LifetimeMinutes;
		S.bExitWhenOwnerProcessGone = C.bExitWhenOwnerGone;
		S.PlayerSilenceTimeoutSeconds = 0.f;
		ASSERT_TRUE(W.Manager->StartSessionHealthServer(0) == false);
		FSocketPtr Probe = Bound(NAME_Stream, 0);
		const int32 Port = Probe->GetPortNo();
		// The probe must let go of the port before the health server can bind it.
		Probe.reset();
		ASSERT_TRUE(W.Manager->StartSessionHealthServer(Port)) << C.Case;
		FString Error;
		if (C.bServing)
		{
			// Listening gives the world a net driver, which is what makes the room count as
			// serving. Port 0 leaves the choice of game port to the system.
			ASSERT_TRUE(W.World->Listen(FURL(TEXT("Arena?listen?Port=0")), Error)) << Error.ToUTF8();
		}
		const double Now = FPlatformTime::Seconds();
		// The state is back-dated once the server runs, so limits of minutes can be tested at
		// once.
		W.Manager->HealthServerStartTime = Now - C.Age;
		W.Manager->bRoomHadPlayer = C.bHadPlayer;
		W.Manager->RoomEmptySince = C.EmptyFor > 0.0 ? Now - C.EmptyFor : 0.0;
		// The owner is dead in every row, so it is the setting alone that decides whether this
		// ends the room.
		W.Manager->OwnerPid = static_cast<uint32>(DeadPid());
		const bool bKeepsTicking = W.Manager->RoomTick(0.6f);
		const FString Expected = FString::FromUTF8(C.Reason);
		if (Expected.IsEmpty())
		{
			EXPECT_TRUE(bKeepsTicking) << C.Case;
			EXPECT_TRUE(W.Manager->ExitReason.IsEmpty()) << C.Case << ": " << W.Manager->ExitReason.ToUTF8();
		}
		else
		{
			EXPECT_FALSE(bKeepsTicking) << C.Case;
			EXPECT_TRUE(W.Manager->ExitReason.StartsWith(Expected)) << C.Case << ": " << W.Manager->ExitReason.ToUTF8();
			EXPECT_TRUE(W.Manager->bExiting);
			EXPECT_EQ(W.Manager->HealthListener, nullptr);
			EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
			// Nothing fires twice.
			const FString First = W.Manager->ExitReason;
			// The first reason must survive a second exit and another check of the rules, since it
			// says why the room really ended.
			W.Manager->ExitRoom(TEXT("again"));
			W.Manager->CheckRoomExit();
			EXPECT_EQ(W.Manager->ExitReason, First);
			EXPECT_FALSE(W.Manager->RoomTick(0.6f));
		}
		// The exit request belongs to the whole process, so left standing it would carry over into
		// the next row and the tests after it.
		FPlatformMisc::CancelRequestExit();
		if (UNetDriver* Driver = W.World->GetNetDriver()) Driver->Shutdown();
		W.Manager->StopSessionHealthServer();
	}
}

TEST(EbbrookSessionRoomRules, TheOwnerIsTheProcessThatRanItsProgramWhenTheWatchBegan)
{
	SessionSettings().bExitWhenOwnerProcessGone = true;
	uint32 SleeperPid = 0;
	FProcHandle SleeperHandle = Sleeper(SleeperPid);
	ASSERT_TRUE(SleeperHandle.IsValid());
	const uint32 Self = FPlatformProcess::GetCurrentProcessId();
	// A live id is not enough, as the system may give it to another program. The file name of the
	// running program is compared with the recorded one, without its folder; with no program
	// recorded, the id alone decides.
	const struct
	{
		const char* Case;
		uint32 Pid;
		FString Exe;
		bool bStays;
	} Cases[] = {
		{"the owner runs its program", Self, FPlatformProcess::ExecutablePath(), true},
		{"the name compares without its folder", Self, FString(TEXT("/elsewhere/")) + FPlatformProcess::ExecutableName(false), true},
		{"no program recorded", Self, FString(), true},
		{"another program holds the id", SleeperPid, FPlatformProcess::ExecutablePath(), false},
		{"nothing holds the id", static_cast<uint32>(DeadPid()), FString(), false},
	};
	// Clearing the time of the last check makes this one run now instead of waiting for its turn.
	const auto Check = [](UEbbrookSessionManager& Manager) {
		Manager.LastOwnerCheckTime = 0.0;
		Manager.CheckOwnerProcess();
		return Manager.ExitReason;
	};
	for (const auto& C : Cases)
	{
		FSessionWorld W;
		W.Manager->OwnerPid = C.Pid;
		W.Manager->OwnerExePath = C.Exe;
		EXPECT_EQ(Check(*W.Manager).IsEmpty(), C.bStays) << C.Case << ": " << W.Manager->ExitReason.ToUTF8();
		// The second look must agree with the first, both for an owner that was accepted and for
		// one already found gone.
		EXPECT_EQ(Check(*W.Manager).IsEmpty(), C.bStays) << C.Case << ", looked at again";
		FPlatformMisc::CancelRequestExit();
	}

	// The owner ends after the watch began: gone, even though it was alive at first.
	FSessionWorld W;
	W.Manager->OwnerPid = SleeperPid;
	W.Manager->OwnerExePath = TEXT("/bin/sleep");
	// This first look has to pass while the sleeper runs, so that the later exit can come only
	// from its end.
	EXPECT_TRUE(Check(*W.Manager).IsEmpty()) << W.Manager->ExitReason.ToUTF8();
	FPlatformProcess::TerminateProc(SleeperHandle);
	// An ended child can keep its id until its parent has waited for it, so the wait comes before
	// the next look.
	FPlatformProcess::WaitForProc(SleeperHandle);
	FPlatformProcess::CloseProc(SleeperHandle);
	EXPECT_EQ(Check(*W.Manager), FString::Printf(TEXT("OwnerProcessGone(pid=%u)"), SleeperPid));
	FPlatformMisc::CancelRequestExit();
}

namespace
{
// Client and server share one thread here, so Pump has to run the serving side between short
// waits; without it no reply would ever come. With 200 waits of 10 ms it gives up after about two
// seconds and returns what has arrived.
std::string ReadStatus(int32 Port, const std::function<void()>& Pump)
{
	FSocketPtr Client(ISocketSubsystem::Get()->CreateSocket(NAME_Stream, TEXT("test")));
	FInternetAddr Room;
	Room.SetLoopbackAddress();
	Room.SetPort(Port);
	// This succeeds before the room has accepted anything, because the system completes
	// connections for a listening socket by itself.
	if (!Client->Connect(Room)) return "no connect";
	std::string Got;
	for (int32 Try = 0; Try < 200; ++Try)
	{
		Pump();
		if (!Client->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromMilliseconds(10))) continue;
		uint8 Buffer[256];
		int32 Read = 0;
		// A read of zero bytes means the room has closed its end, which marks the end of the
		// reply. Earlier pieces are appended, as TCP may split a line.
		if (!Client->Recv(Buffer, sizeof(Buffer), Read) || Read == 0) break;
		Got.append(reinterpret_cast<const char*>(Buffer), Read);
	}
	return Got;
}

// The probe is gone on return, so nothing holds the port. Tests use it both as a place to listen
// and as a port where nothing answers.
int32 FreeTcpPort()
{
	FSocketPtr Probe = Bound(NAME_Stream, 0);
	return Probe ? Probe->GetPortNo() : 0;
}
}

TEST(EbbrookSessionHealth, TheStatusLineCountsPlayersAndTellsWhetherTheRoomServes)
{
	FSessionWorld W;
	const int32 Port = FreeTcpPort();
	ASSERT_TRUE(W.Manager->StartSessionHealthServer(Port));
	EXPECT_TRUE(W.Manager->StartSessionHealthServer(Port)) << "already listening there";
	const auto Serve = [&] { W.Manager->ServeHealthRequests(); };
	// Without a network driver, the world's player controllers count.
	for (int32 I = 0; I < 2; ++I) W.World->AddController(W.World->SpawnActor<APlayerController>());
	// The age is cut to whole seconds, not rounded: 125.9 is reported as 125. The 0 before it says
	// that the room is not serving yet.
	W.Manager->HealthServerStartTime = FPlatformTime::Seconds() - 125.9;
	EXPECT_EQ(ReadStatus(Port, Serve), "OK;2;0;125\n");
	FString Error;
	ASSERT_TRUE(W.World->Listen(FURL(TEXT("Arena?listen?Port=0")), Error)) << Error.ToUTF8();
	// A start time of 0 means not started and gives age 0. The two controllers are still in the
	// world, yet the count is 0, because with a net driver its connections are counted instead.
	W.Manager->HealthServerStartTime = 0.0;
	EXPECT_EQ(ReadStatus(Port, Serve), "OK;0;1;0\n");
	W.World->GetNetDriver()->Shutdown();
	W.Manager->StopSessionHealthServer();
	EXPECT_FALSE(W.Manager->bRoomMode);
	EXPECT_EQ(W.Manager->HealthServerPort, 0);
	EXPECT_FALSE(W.Manager->StartSessionHealthServer(70000));
}

TEST(EbbrookSessionHealth, TheOwnerPollsARoomAndSeesItsReplies)
{
	// Two managers in one process play owner and room. They share the settings object, so the
	// interval set below holds for both.
	FSessionWorld Owner, Room;
	const int32 Port = FreeTcpPort();
	SessionSettings().RoomReaperIntervalSeconds = 0.5f;
	ASSERT_TRUE(Room.Manager->StartSessionHealthServer(Port));
	FString Error;
	ASSERT_TRUE(Room.World->Listen(FURL(TEXT("Arena?listen?Port=0")), Error)) << Error.ToUTF8();
	uint32 Pid = 0;
	// The sleeper gives the record a living process, while its health port leads to the second
	// manager, which does the answering.
	FProcHandle Stand = Sleeper(Pid);
	FSessionRoomRecord Record;
	Record.ProcessId = static_cast<int32>(Pid);
	Record.HealthPort = Port;
	Record.SpawnedAt = Record.NextPollAt = FPlatformTime::Seconds();
	Owner.Manager->RoomTable.Add(Record.ProcessId, Record);
	Owner.Manager->ProcessTable.Add(Record.ProcessId, Stand);
	EXPECT_EQ(Owner.Manager->GetRoomPlayerCount(Record.ProcessId), -1);
	// Points into the map, so it stays good only while no room is added to the table or removed
	// from it.
	const FSessionRoomRecord& Polled = Owner.Manager->RoomTable[Record.ProcessId];
	// Polling does not block, so one exchange takes several turns: the owner connects, the room
	// replies and the owner reads. The loop alternates both sides until the answer is in.
	for (int32 Try = 0; Try < 300 && !Polled.bAnswered; ++Try)
	{
		Owner.Manager->PollRooms();
		Room.Manager->ServeHealthRequests();
		FPlatformProcess::Sleep(0.005f);
	}
	ASSERT_TRUE(Polled.bAnswered);
	EXPECT_EQ(Owner.Manager->GetRoomPlayerCount(Record.ProcessId), 0);
	EXPECT_GT(Polled.EmptySince, 0.0);
	// State 0 means no poll is under way, and its socket must be gone by then; 1, seen further
	// down, means one has begun.
	EXPECT_EQ(Polled.PollState, 0);
	EXPECT_EQ(Polled.PollSocket, nullptr);
	EXPECT_GE(Polled.NextPollAt - FPlatformTime::Seconds(), 0.4) << "the next poll waits an interval";

	// A room that stops listening: the poll ends at its deadline, and the next waits again.
	Room.Manager->StopSessionHealthServer();
	Owner.Manager->RoomTable[Record.ProcessId].NextPollAt = 0.0;
	Owner.Manager->PollRooms();
	EXPECT_EQ(Polled.PollState, 1);
	// Copied while the poll is running, because the loop below goes on until that poll has ended.
	const double Deadline = Polled.PollDeadline;
	for (int32 Try = 0; Try < 200 && Polled.PollState != 0; ++Try)
	{
		Owner.Manager->PollRooms();
		FPlatformProcess::Sleep(0.01f);
	}
	EXPECT_EQ(Polled.PollState, 0);
	EXPECT_LE(Polled.NextPollAt, Deadline + 1.2);
	Room.World->GetNetDriver()->Shutdown();
}

TEST(EbbrookSessionConnectCheck, ReachableRoomsConnectAndOthersTimeOut)
{
	// The checks block the game thread while they wait, so the room answers from a thread of
	// its own here, as it would from its own process; the checking side has a world of its own.
	FSessionWorld Room, Client;
	const int32 Port = FreeTcpPort();
	ASSERT_TRUE(Room.Manager->StartSessionHealthServer(Port));
	std::atomic<bool> bServing{true};
	// From here until the join, only this thread uses the room's manager; the main thread keeps to
	// the client's world.
	std::thread Server([&] {
		while (bServing)
		{
			Room.Manager->ServeHealthRequests();
			FPlatformProcess::Sleep(0.002f);
		}
	});
	UEbbrookClosedRecorder* Recorder = NewObject<UEbbrookClosedRecorder>();
	Recorder->AddToRoot();
	// Both delegates are bound before Activate is called, since the first attempt may finish
	// inside it and its result would otherwise reach nobody.
	const auto Check = [&](const FString& IP, int32 CheckPort, float Timeout) {
		Recorder->Results.Reset();
		UEbbrookConnectCheckAsync* Action = UEbbrookConnectCheckAsync::CheckSessionServiceConnectableAsync(Client.World, IP, CheckPort, Timeout);
		Action->OnConnectable.AddDynamic(Recorder, &UEbbrookClosedRecorder::HandleConnectable);
		Action->OnTimeout.AddDynamic(Recorder, &UEbbrookClosedRecorder::HandleTimeout);
		return Action;
	};
	// Retries run on the client world's time, so it has to be ticked for them to happen. Joining
	// the results shows a double answer as well: both delegates firing would give
	// "connectable,timeout".
	const auto Run = [&](UEbbrookConnectCheckAsync* Action, double Seconds) {
		Action->Activate();
		const double End = FPlatformTime::Seconds() + Seconds;
		while (!Action->bFinished && FPlatformTime::Seconds() < End)
		{
			Client.World->Tick(LEVELTICK_All, 0.05f);
			FPlatformProcess::Sleep(0.01f);
		}
		return FString::Join(Recorder->Results, TEXT(","));
	};

	EXPECT_EQ(Run(Check(TEXT(" http://127.0.0.1:9/ "), Port, 0.f), 2.0), TEXT("connectable")) << "the scheme and the text's port are ignored";
	EXPECT_EQ(Run(Check(TEXT("127.0.0.1"), Port, -1.f), 2.0), TEXT("connectable"));
	double Start = FPlatformTime::Seconds();
	EXPECT_EQ(Run(Check(TEXT("127.0.0.1"), FreeTcpPort(), 0.f), 3.0), TEXT("timeout"));
	EXPECT_LT(FPlatformTime::Seconds() - Start, 1.2) << "Timeout 0 is one attempt";
	Start = FPlatformTime::Seconds();
	// The room does listen on loopback, so it is the name that fails here, not the connection. It
	// still takes the full limit to report, unlike the single attempt above.
	EXPECT_EQ(Run(Check(TEXT("localhost"), Port, 0.6f), 4.0), TEXT("timeout")) << "no name lookup";
	EXPECT_GE(FPlatformTime::Seconds() - Start, 0.5) << "retried until the limit";
	// An empty address and port 0 can never connect, but the caller must still hear a timeout
	// instead of waiting for an answer that does not come.
	EXPECT_EQ(Run(Check(TEXT(""), Port, 1.f), 1.0), TEXT("timeout"));
	EXPECT_EQ(Run(Check(TEXT("127.0.0.1"), 0, 1.f), 1.0), TEXT("timeout"));

	// Cancelled before its first retry: neither delegate, and later attempts do nothing.
	UEbbrookConnectCheckAsync* Cancelled = Check(TEXT("127.0.0.1"), FreeTcpPort(), 5.f);
	Cancelled->Activate();
	Cancelled->Cancel();
	// Ten ticks of 0.3 move the world on by 3 seconds, giving any retry left behind the chance to
	// show itself.
	for (int32 I = 0; I < 10; ++I) Client.World->Tick(LEVELTICK_All, 0.3f);
	Cancelled->Attempt();
	EXPECT_TRUE(Recorder->Results.IsEmpty());
	Recorder->RemoveFromRoot();
	// The flag is cleared before the join, or the thread would never end. The join has to come
	// before the worlds are destroyed, as the thread uses the room's manager.
	bServing = false;
	Server.join();
}
