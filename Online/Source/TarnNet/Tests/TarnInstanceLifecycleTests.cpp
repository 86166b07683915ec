/*
 * Follows the lobby's rooms from spawning through Ready and Playing to Closed and their removal,
 * with the slots, warm pool, log lines and events that go with it. Most tests use mock rooms or a
 * scripted FTarnFakeRoom, and F.Tick and F.ProbeRound move the lobby's time forward, so the limits
 * can be checked to a fraction of a second. Two tests start real server processes and have to wait
 * in real time as well. F.Lines.Next() hands out the lines logged since it was last called, so the
 * order of those calls decides which step a line belongs to.
 */
#include "TarnEventsSubsystem.h"
#include "TarnLobbyTestFixture.h"

#include "HAL/PlatformProcess.h"

#include <gtest/gtest.h>

namespace
{
std::string DigitsInstanceLifecycle(const FGuid& Id) { return FString(Id.ToString(EGuidFormats::Digits)).ToUTF8(); }

// A room the test answers for: spawned by the mock spawner (so it counts as running) but probed
// like a real one, at a health port where the test listens.
struct FProbedRoom
{
	// The comma expression runs from left to right: it turns off the mock flag, so that probes
	// really connect, and then yields the health port for Room to listen on. Both steps look up
	// the entry by Id, so Id must stay declared before Room; members are initialised in the order
	// of declaration, not in the order written here.
	explicit FProbedRoom(FTarnLobbyFixture& L, bool bWarm = false)
		: Id(L.Spawn(TEXT("1v1"), 4, bWarm)), Room((L.Entry(Id).bMock = false, L.Entry(Id).Record.HealthPort))
	{
	}
	FGuid Id;
	FTarnFakeRoom Room;
};

// Polls (in real time) until the condition holds; false after the limit.
template <typename F>
bool WaitUntil(F&& Condition, double Seconds = 20.0)
{
	// With the default of 20 s this makes about 400 checks. The time the condition itself takes
	// comes on top, so a slow condition waits longer than the limit.
	for (int Step = 0; Step < int(Seconds / 0.05); ++Step)
	{
		if (Condition()) return true;
		FPlatformProcess::Sleep(0.05f);
	}
	// One more check, since the condition may have come true during the last sleep.
	return Condition();
}
}

TEST(TarnInstanceLifecycle, AMockRoomIsReadyOnTheNextTickAndAClosedOneIsPurgedAfterItsRetention)
{
	FTarnLobbyFixture F;
	// One second is below the floor of five, so the purge has to come at 5 s and not at 1 s.
	F.Settings->ClosedRetentionSeconds = 1.f;
	const FGuid Id = F.Spawn();
	F.Tick(0.25);
	EXPECT_EQ(F.Entry(Id).Record.State, ETarnInstanceState::Ready);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=HealthFirstOK instance=" + DigitsInstanceLifecycle(Id) + " state=READY elapsed=0.25s mock=1"));
	// False means that there is no such room. Closing a room that is already closed returns true
	// and keeps the first reason.
	EXPECT_FALSE(F.Session->CloseInstance(FGuid(9, 9, 9, 9), ETarnCloseReason::ClosedByOwner));
	ASSERT_TRUE(F.Session->CloseInstance(Id, ETarnCloseReason::ClosedByOwner));
	// Closing twice changes nothing.
	EXPECT_TRUE(F.Session->CloseInstance(Id, ETarnCloseReason::Unresponsive));
	EXPECT_EQ(F.Entry(Id).Record.CloseReason, ETarnCloseReason::ClosedByOwner);
	const std::vector<std::string> Close = F.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Close, "[Session] event=StopCommand instance=" + DigitsInstanceLifecycle(Id)));
	// aliveBeforeStop=1 says that the room was still running when it was closed, unlike a room
	// that ended by itself, which logs 0.
	EXPECT_TRUE(TarnHasLine(Close, "[Session] event=ProcessExit instance=" + DigitsInstanceLifecycle(Id) + " pid=999999 exitCode=-1 aliveBeforeStop=1"));
	EXPECT_TRUE(TarnHasLine(Close, "[Session] event=RoomReap instance=" + DigitsInstanceLifecycle(Id) + " from=Ready reason=ClosedByOwner port="));
	FTarnInstanceRecord Record;
	// The retention is never below 5 s.
	F.Tick(4.9);
	EXPECT_TRUE(F.Session->GetInstance(Id, Record));
	EXPECT_EQ(F.Session->GetInstances().Num(), 1);
	// Now 4.9 + 0.2 = 5.1 s have passed since the close.
	F.Tick(0.2);
	EXPECT_FALSE(F.Session->GetInstance(Id, Record));
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=InstancePurged instance=" + DigitsInstanceLifecycle(Id)));
	F.Settings->ClosedRetentionSeconds = 60.f;
}

TEST(TarnInstanceLifecycle, ArrivalsUseUpReservationsAndTheRestLapse)
{
	FTarnLobbyFixture F;
	FProbedRoom R(F);
	F.ProbeRound();
	ASSERT_EQ(F.Entry(R.Id).Record.State, ETarnInstanceState::Ready);
	ASSERT_TRUE(F.Session->ReserveSlot(R.Id, 3));
	R.Room.Answer("OK;2;READY\n");
	F.ProbeRound();
	// A reference into the instance map, so the checks below read the current values after each
	// round. It holds only while no room is added, since adding may move the entries.
	const FTarnInstanceRecord& Record = F.Entry(R.Id).Record;
	// The answer reported 2 players, and they use up 2 of the 3 reservations. Of 4 places, 2 are
	// taken and 1 is still reserved, which leaves 1.
	EXPECT_EQ(Record.CurrentPlayers, 2);
	EXPECT_EQ(Record.ReservedPlayers, 1);
	EXPECT_EQ(F.Session->GetAvailableSlots(Record), 1);
	// Made 1 s before that answer; it lapses on the first good answer more than 60 s after it.
	F.ProbeRound(58.5);
	EXPECT_EQ(Record.ReservedPlayers, 1);
	// The reservation was 1 + 58.5 = 59.5 s old after the last round and is 60.5 s old after this
	// one.
	F.ProbeRound(1.0);
	EXPECT_EQ(Record.ReservedPlayers, 0);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=ReservationExpired instance=" + DigitsInstanceLifecycle(R.Id) + " healthPort=" +
		std::to_string(Record.HealthPort) + " reserved=0"));
	ASSERT_TRUE(F.Session->ReserveSlot(R.Id, 2));
	// A negative count gives slots back, but no more than are reserved: -5 with 2 held releases 2
	// and leaves 0.
	ASSERT_TRUE(F.Session->ReserveSlot(R.Id, -5));
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=SlotReleased instance=" + DigitsInstanceLifecycle(R.Id) + " released=2 reserved=0"));
	// Zero would neither take nor release anything, so it is refused.
	EXPECT_FALSE(F.Session->ReserveSlot(R.Id, 0));
}

TEST(TarnInstanceLifecycle, ProbesFollowTheRoomsStateAndStopWhileItsPushesAreFresh)
{
	FTarnLobbyFixture F;
	FProbedRoom R(F);
	// A failed answer before the first good one counts for nothing.
	R.Room.Answer("BUSY\n");
	F.ProbeRound();
	EXPECT_EQ(F.Entry(R.Id).Record.State, ETarnInstanceState::Spawning);
	R.Room.Answer("OK;1;PLAYING\n");
	F.ProbeRound();
	FTarnRoomInstance& Entry = F.Entry(R.Id);
	// The first good answer sets the state it reports, so a room can go from Spawning to Playing
	// without being Ready in between.
	EXPECT_EQ(Entry.Record.State, ETarnInstanceState::Playing);
	EXPECT_TRUE(Entry.bPlayed);
	// Two rounds of 1 s give elapsed=2.00s: the BUSY round counts as time, though not as a
	// failure.
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=HealthFirstOK instance=" + DigitsInstanceLifecycle(R.Id) + " gamePort=" +
		std::to_string(Entry.Record.GamePort) + " healthPort=" + std::to_string(Entry.Record.HealthPort) + " players=1 state=PLAYING elapsed=2.00s"));
	R.Room.Answer("OK;0;READY\n");
	F.ProbeRound();
	EXPECT_EQ(Entry.Record.State, ETarnInstanceState::Ready);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=InstanceReadyAgain instance=" + DigitsInstanceLifecycle(R.Id) + " players=0 reserved=0"));

	// Failures count in a row; a good answer starts the count again.
	R.Room.Answer("ERR\n");
	// Four failures stay one short of the limit of five, at which the room would be closed as
	// unresponsive.
	for (int Round = 0; Round < 4; ++Round) F.ProbeRound();
	EXPECT_EQ(Entry.HealthFailures, 4);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=HealthProbeFailed instance=" + DigitsInstanceLifecycle(R.Id) + " failures=4/5"));
	R.Room.Answer("OK;0;READY\n");
	F.ProbeRound();
	EXPECT_EQ(Entry.HealthFailures, 0);

	// Fresh HEALTH pushes stand in for probes; five seconds after the last one probing resumes.
	Entry.bPushHealth = true;
	// With rounds of 1 s, the push is at most 3 s old in the next four rounds. The last round adds
	// 2 s, which makes it 5 s old, and one probe goes out.
	Entry.LastPushClock = FPlatformTime::Seconds() + 1.0;
	// Counted by the room itself, so an unchanged number means that no probe reached it.
	const int Before = R.Room.Probes.load();
	for (int Round = 0; Round < 4; ++Round) F.ProbeRound();
	EXPECT_EQ(R.Room.Probes.load(), Before);
	F.ProbeRound(2.0);
	EXPECT_EQ(R.Room.Probes.load(), Before + 1);
}

TEST(TarnInstanceLifecycle, TheEmptyReapWaitsOutItsGraceAndSparesUnclaimedWarmRooms)
{
	FTarnLobbyFixture F;
	F.Settings->bEnableEmptyReap = true;
	FProbedRoom Room(F);
	FProbedRoom Warm(F, true);
	F.ProbeRound();
	// One player and then none: the RoomEmpty line marks the change from occupied to empty.
	Room.Room.Answer("OK;1;READY\n");
	F.ProbeRound();
	Room.Room.Answer("OK;0;READY\n");
	F.ProbeRound();
	const std::vector<std::string> Empty = F.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Empty, "[Session] event=RoomEmpty instance=" + DigitsInstanceLifecycle(Room.Id) + " port="));
	// The warm room never had a player: no line, and no reap while unclaimed.
	EXPECT_FALSE(TarnHasLine(Empty, "[Session] event=RoomEmpty instance=" + DigitsInstanceLifecycle(Warm.Id)));
	F.ProbeRound(20.0);
	// A player in between starts the grace again.
	Room.Room.Answer("OK;1;READY\n");
	F.ProbeRound();
	Room.Room.Answer("OK;0;READY\n");
	F.ProbeRound();
	// The grace runs from the last time the room became empty: 29 s is still within it, 29 + 2 =
	// 31 s is past it. Counted from the first time, the room would be about 51 s empty by now and
	// already closed.
	F.ProbeRound(29.0);
	EXPECT_EQ(F.Entry(Room.Id).Record.State, ETarnInstanceState::Ready);
	F.ProbeRound(2.0);
	EXPECT_EQ(F.Entry(Room.Id).Record.State, ETarnInstanceState::Closed);
	EXPECT_EQ(F.Entry(Room.Id).Record.CloseReason, ETarnCloseReason::EmptyRoom);
	EXPECT_EQ(F.Entry(Warm.Id).Record.State, ETarnInstanceState::Ready);
}

TEST(TarnInstanceLifecycle, AClosedRoomThatPlayedWithoutAResultCountsAMissingSettlement)
{
	FTarnLobbyFixture F;
	const FGuid Played = F.Spawn();
	const FGuid Stopped = F.Spawn();
	const FGuid Settled = F.Spawn();
	F.Tick(1.0);
	// The three rooms start out alike. What sets them apart is the reason for closing and the
	// journal entry, so each exception is tested by itself.
	for (const FGuid& Id : {Played, Stopped, Settled})
	{
		F.Entry(Id).bPlayed = true;
		F.Entry(Id).Record.State = ETarnInstanceState::Playing;
		F.Entry(Id).LastResultKey = TEXT("M1");
	}
	// The journal knows a room by its id in the Digits form; a key in another format would not
	// match, and Settled would be counted as missing too.
	F.Session->SettlementJournal.JournaledInstanceIds.Add(FString(DigitsInstanceLifecycle(Settled).c_str()));
	F.Session->CloseInstance(Played, ETarnCloseReason::Unresponsive);
	F.Session->CloseInstance(Stopped, ETarnCloseReason::StopAll);
	F.Session->CloseInstance(Settled, ETarnCloseReason::Unresponsive);
	// Only Played counts. Stopping all rooms is no lost result, and Settled has its result in the
	// journal.
	EXPECT_EQ(F.Session->MissingSettlements, 1);
	const std::vector<std::string> Lines = F.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=SettlementMissing instance=" + DigitsInstanceLifecycle(Played) + " match=M1 from=Playing reason=Unresponsive players=0"));
	EXPECT_FALSE(TarnHasLine(Lines, "[Session] event=SettlementMissing instance=" + DigitsInstanceLifecycle(Stopped)));
	EXPECT_FALSE(TarnHasLine(Lines, "[Session] event=SettlementMissing instance=" + DigitsInstanceLifecycle(Settled)));
}

TEST(TarnInstanceLifecycle, TheWarmPoolTopsUpOneRoomPerCooldown)
{
	FTarnLobbyFixture F;
	F.Settings->bEnableWarmPool = true;
	F.Settings->WarmPoolSize = 2;
	F.Settings->WarmPoolCooldownSeconds = 0.f;
	FTarnModeConfig Duo;
	Duo.Mode = TEXT("2v2");
	Duo.TeamSize = 2;
	Duo.TeamCount = 2;
	TTarnScopedValue<TArray<FTarnModeConfig>> Modes(F.Settings->ModeConfigs, TArray<FTarnModeConfig>{Duo});
	// Written with a capital V, unlike the configuration above, to show that modes are matched
	// without regard to case. The rooms below get 2 teams of 2, so 4 places, where a mode that
	// wasn't found would give 2.
	TTarnScopedValue<FString> Mode(F.Settings->WarmPoolMode, TEXT("2V2"));
	// One call starts one room, even though the pool is two short.
	F.Session->TickWarmPool();
	ASSERT_EQ(F.Session->RoomInstances.Num(), 1);
	// The cooldown is never below 2 s.
	F.Tick(1.9);
	EXPECT_EQ(F.Session->RoomInstances.Num(), 1);
	// 1.9 + 0.2 = 2.1 s since the first start, past the floor of 2 s that replaces the configured
	// 0.
	F.Tick(0.2);
	ASSERT_EQ(F.Session->RoomInstances.Num(), 2);
	for (auto& Pair : F.Session->RoomInstances)
	{
		EXPECT_TRUE(Pair.Value.bWarm);
		EXPECT_EQ(Pair.Value.Record.MaxPlayers, 4);
	}
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=WarmPoolSpawn instance="));
	// Ready and idle, or still starting: the pool is full.
	F.Tick(5.0);
	EXPECT_EQ(F.Session->RoomInstances.Num(), 2);
	// A room with a reservation, or a claimed one, is no longer idle.
	F.Session->ReserveSlot(F.Session->RoomInstances.begin()->Key, 1);
	// The reserved room no longer counts, so one idle room is left for a pool of two and a third
	// one starts.
	F.Tick(2.0);
	EXPECT_EQ(F.Session->RoomInstances.Num(), 3);
	FGuid Claimed;
	int32 Port = 0;
	// Claiming takes a room out of the pool without closing it, so the next tick starts a fourth,
	// which the cap of 4 just allows.
	EXPECT_TRUE(F.Session->ClaimWarmInstance(TEXT("2v2"), 4, FGuid(), Claimed, Port));
	F.Settings->MaxInstances = 4;
	F.Tick(2.0);
	EXPECT_EQ(F.Session->RoomInstances.Num(), 4);
	// At the instance cap nothing starts, and a mode without a configuration gives rooms of 2.
	F.Session->ClaimWarmInstance(TEXT("2v2"), 0, FGuid(), Claimed, Port);
	F.Tick(2.0);
	EXPECT_EQ(F.Session->RoomInstances.Num(), 4);
	// Zero lifts the cap: a fifth room starts below.
	F.Settings->MaxInstances = 0;
	F.Settings->WarmPoolMode = TEXT("3v3");
	F.Tick(2.0);
	ASSERT_EQ(F.Session->RoomInstances.Num(), 5);
	FTarnInstanceRecord Last;
	// Leaves the last record of the list in Last, which is taken to be the room started just now.
	// Its 2 places are the fallback for the unconfigured "3v3"; the size is not worked out from
	// the name.
	for (const FTarnInstanceRecord& Record : F.Session->GetInstances()) Last = Record;
	EXPECT_EQ(Last.MaxPlayers, 2);
	// A failed start counts as an attempt.
	F.Session->Spawner = MakeUnique<FTarnLogOnlySpawner>();
	F.Settings->WarmPoolSize = 3;
	// The spawner refuses this start, but the cooldown begins all the same, so the tick 1 s later
	// doesn't try again. Otherwise a spawner that keeps failing would be called on every tick.
	F.Tick(2.0);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=WarmPoolFailed error=log_only_spawner"));
	F.Tick(1.0);
	EXPECT_FALSE(TarnHasLine(F.Lines.Next(), "[Session] event=WarmPoolFailed"));
	// These settings were assigned directly, not through a scoped value, so they are set back by
	// hand.
	F.Settings->bEnableWarmPool = false;
	F.Settings->WarmPoolSize = 1;
	F.Settings->WarmPoolCooldownSeconds = 15.f;
	F.Settings->MaxInstances = 8;
}

// Real rooms: the built server executable, started as the lobby starts it.
TEST(TarnInstanceLifecycle, RealRoomsAnswerThenHangOrExit)
{
	FTarnLobbyFixture F;
	// Has to be replaced before the first Spawn, or the rooms would be mocks without a process.
	F.Session->Spawner = MakeUnique<FTarnProcessSpawner>();
	// This room stops answering three seconds after its start, while its process runs on.
	F.Settings->ExtraServerArgs = TEXT("-TarnNetStopHealthAfter=3");
	// The extra arguments are read when a room is spawned, so each room gets those set just before
	// its own Spawn.
	const FGuid Hung = F.Spawn();
	// This one exits after two frames, before anyone asks it anything.
	F.Settings->ExtraServerArgs = TEXT("-Frames=2");
	const FGuid Exits = F.Spawn();
	F.Settings->ExtraServerArgs.Empty();
	// Taken after both rooms exist, because adding the second could have moved the first one's
	// entry.
	FTarnRoomInstance& HungEntry = F.Entry(Hung);
	FTarnRoomInstance& ExitEntry = F.Entry(Exits);
	// The process has to be gone before the first probe round, so that the lobby finds it dead
	// without ever having had an answer.
	ASSERT_TRUE(WaitUntil([&] { return !F.Session->Spawner->IsRunning(ExitEntry.ProcessHandle); }));
	ASSERT_TRUE(WaitUntil([&] {
		// Each poll moves the lobby's time on by 0.5 s, while the server process starts up in real
		// time.
		F.ProbeRound(0.5);
		return HungEntry.Record.State != ETarnInstanceState::Spawning;
	}));
	EXPECT_EQ(HungEntry.Record.State, ETarnInstanceState::Ready);
	EXPECT_EQ(ExitEntry.Record.State, ETarnInstanceState::Closed);
	// A room that ends before its first good answer counts as a failed spawn, even with exit code
	// 0.
	EXPECT_EQ(ExitEntry.Record.CloseReason, ETarnCloseReason::SpawnFailed);
	std::vector<std::string> Lines = F.Lines.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=HealthFirstOK instance=" + DigitsInstanceLifecycle(Hung) + " gamePort="));
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=ProcessExit instance=" + DigitsInstanceLifecycle(Exits) + " pid=" + std::to_string(ExitEntry.Record.Pid) +
		" exitCode=0 aliveBeforeStop=0"));
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=RoomReap instance=" + DigitsInstanceLifecycle(Exits) + " from=Spawning reason=SpawnFailed"));

	ASSERT_TRUE(WaitUntil([&] {
		F.ProbeRound();
		return HungEntry.Record.State == ETarnInstanceState::Closed;
	}));
	Lines = F.Lines.Next();
	// The wait above ran many rounds without reading the log, so this batch holds the whole count
	// from 1 to 5. The room is closed at the fifth failure and not before.
	for (int Failures = 1; Failures <= 5; ++Failures)
		EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=HealthProbeFailed instance=" + DigitsInstanceLifecycle(Hung) + " failures=" + std::to_string(Failures) + "/5"));
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=RoomUnresponsive instance=" + DigitsInstanceLifecycle(Hung) + " failures=5 threshold=5"));
	// The process is still running when its room is closed, so it has to be ended by force.
	EXPECT_TRUE(TarnHasLine(Lines, "[Session] event=ProcessForced instance=" + DigitsInstanceLifecycle(Hung) + " pid=" + std::to_string(HungEntry.Record.Pid) + " reason=close"));
	EXPECT_EQ(HungEntry.Record.CloseReason, ETarnCloseReason::Unresponsive);
	EXPECT_FALSE(HungEntry.ProcessHandle.IsValid());
	// Both rooms are closed, so their ports must be free again; a port left in either set would be
	// lost to later rooms.
	EXPECT_TRUE(F.Session->UsedGamePorts.IsEmpty() && F.Session->UsedHealthPorts.IsEmpty());
}

TEST(TarnInstanceLifecycle, ARoomThatNeverAnswersIsClosedAfterTheStartupTimeout)
{
	FTarnLobbyFixture F;
	F.Session->Spawner = MakeUnique<FTarnProcessSpawner>();
	// The room closes its health port almost at once, so there is nothing to answer the lobby's
	// probes.
	F.Settings->ExtraServerArgs = TEXT("-TarnNetStopHealthAfter=0.01");
	// Wait in real time for the room to have closed its health port again.
	const auto Stops = [] {
		const std::string Log = TarnCategoryLog(TarnSharedTestProject().Path, "Room");
		size_t Count = 0;
		// Searching on from At + 1 steps past the match just counted, so the loop can't find it
		// twice.
		for (size_t At = Log.find("event=HealthServerStopped"); At != std::string::npos; At = Log.find("event=HealthServerStopped", At + 1)) ++Count;
		return Count;
	};
	// Counted before the spawn, since the log may already hold stops from rooms of earlier tests.
	const size_t StopsBefore = Stops();
	const FGuid Id = F.Spawn();
	F.Settings->ExtraServerArgs.Empty();
	FTarnRoomInstance& Entry = F.Entry(Id);
	// No probe may go out before the port is closed: a single good answer would make the room
	// Ready, and the startup timeout would no longer apply.
	ASSERT_TRUE(WaitUntil([&] { return Stops() > StopsBefore; }));
	F.ProbeRound(30.0);
	EXPECT_EQ(Entry.Record.State, ETarnInstanceState::Spawning);
	// 30.0 + 30.5 = 60.5 s since the start, just past the timeout of 60 s.
	F.ProbeRound(30.5);
	EXPECT_EQ(Entry.Record.State, ETarnInstanceState::Closed);
	EXPECT_EQ(Entry.Record.CloseReason, ETarnCloseReason::StartupTimeout);
	EXPECT_TRUE(TarnHasLine(F.Lines.Next(), "[Session] event=StartupTimeout instance=" + DigitsInstanceLifecycle(Id) + " port=" + std::to_string(Entry.Record.GamePort) +
		" timeout=60.0s"));
}

namespace
{
// Adds rooms to the instance map from inside the state-change event, as a script may.
class UTarnGrowingListenerForTest : public UObject
{
	UCLASS_BODY(UTarnGrowingListenerForTest, UObject, TarnNet)

public:
	UFUNCTION(HandleState, FUNC_None, "InstanceId", "NewState", "Reason")
	void HandleState(FGuid InstanceId, ETarnInstanceState NewState, ETarnCloseReason Reason)
	{
		(void)Reason;
		Heard.Add(InstanceId);
		// What the others look like when each announcement is heard.
		int32 StillSpawning = 0;
		// Counts the rooms still starting, leaving out those this listener added itself. A number
		// above 0 would mean that the event came while the lobby was still bringing rooms up.
		for (const TPair<FGuid, FTarnRoomInstance>& Pair : Session->RoomInstances)
			if (Pair.Value.Record.State == ETarnInstanceState::Spawning && !Added.Contains(Pair.Key)) ++StillSpawning;
		SpawningWhenHeard.Add(StillSpawning);
		if (NewState != ETarnInstanceState::Ready) return;
		// So many additions make the map grow and move its entries, which would break a walk over
		// it that was still under way in the caller.
		for (int32 I = 0; I < 64; ++I)
		{
			const FGuid Id = FGuid::NewGuid();
			Added.Add(Id);
			// Added as Closed, so that the new rooms are not brought up in turn and raise no Ready
			// events of their own.
			Session->RoomInstances.Add(Id, FTarnRoomInstance(0.0, false, true)).Record.State = ETarnInstanceState::Closed;
		}
	}

	// Set by the test before the listener is bound; the handler uses it without a check.
	UTarnSessionSubsystem* Session = nullptr;
	TArray<FGuid> Heard;
	TArray<int32> SpawningWhenHeard;
	TSet<FGuid> Added;
};
}

TEST(TarnInstanceLifecycle, StateEventsAreRaisedAfterTheWalkSoAListenerMayAddRooms)
{
	FTarnLobbyFixture F;
	const FGuid First = F.Spawn();
	const FGuid Second = F.Spawn();
	UTarnGrowingListenerForTest* Listener = NewObject<UTarnGrowingListenerForTest>();
	// The delegate holds its listener weakly, so the root is what keeps it alive.
	Listener->AddToRoot();
	Listener->Session = F.Session;
	UTarnEventsSubsystem::GetForGameInstance(F.Session->GetGameInstance())->OnInstanceStateChanged.AddDynamic(Listener, &UTarnGrowingListenerForTest::HandleState);
	F.Tick(0.25);
	EXPECT_EQ(Listener->Heard, (TArray<FGuid>{First, Second}));
	// Both rooms were brought up before anyone heard of either.
	EXPECT_EQ(Listener->SpawningWhenHeard, (TArray<int32>{0, 0}));
	EXPECT_EQ(F.Entry(First).Record.State, ETarnInstanceState::Ready);
	EXPECT_EQ(F.Entry(Second).Record.State, ETarnInstanceState::Ready);
	// Each of the two Ready events added 64 rooms, so 2 x 64 = 128 joined the original two.
	EXPECT_EQ(F.Session->RoomInstances.Num(), 2 + 128);
	// Unbound before it loses its root, so that no later event reaches the listener.
	UTarnEventsSubsystem::GetForGameInstance(F.Session->GetGameInstance())->OnInstanceStateChanged.RemoveAll(Listener);
	Listener->RemoveFromRoot();
}
