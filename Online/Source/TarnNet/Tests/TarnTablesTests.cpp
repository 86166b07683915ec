/*
 * Pins down the container behaviour that the networking tables rely on: how keys match, where a
 * new entry lands after a removal, how factories are replaced and when a queued completion is
 * destroyed. The tests use the maps, registries and queue directly, with no world or subsystem.
 * Several expectations depend on storage order, so swapping a container for one that orders its
 * entries differently would break them.
 */
#include "TarnAccountRecords.h"
#include "TarnRecords.h"
#include "TarnControlQueue.h"
#include "TarnRoomInstance.h"
#include "TarnTables.h"

#include <memory>

#include <gtest/gtest.h>

namespace
{
// Name records which factory built an instance, so a test can tell a replaced registration from
// the first one.
struct FPolicy
{
	FString Name;
};
}

TEST(TarnTables, TextKeysIgnoreAsciiCaseAndTakeTheNewSpellingInPlace)
{
	TMap<FString, FTarnAccountRecord> Accounts;
	FTarnAccountRecord First, Second, Other;
	First.LastIp = TEXT("1");
	Second.LastIp = TEXT("2");
	Accounts.Add(TEXT("ada"), First);
	Accounts.Add(TEXT("bea"), Other);
	// Matches the existing "ada" entry, so both its key and its value are overwritten in the first
	// slot and the count stays at 2.
	Accounts.Add(TEXT("ADA"), Second);
	ASSERT_EQ(Accounts.Num(), 2);
	TArray<FString> Keys;
	Accounts.GenerateKeyArray(Keys);
	// Plain FString equality ignores case and would accept "ada" too, so the spelling needs an
	// explicit case-sensitive comparison.
	EXPECT_TRUE(Keys[0].Equals(TEXT("ADA"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Accounts.FindChecked(TEXT("Ada")).LastIp.ToUTF8(), "2");

	// Case folding stops at ASCII: É and é are different keys.
	TMap<FString, FTarnDeviceRecord> Devices;
	Devices.Add(FString(u"clé"), FTarnDeviceRecord());
	EXPECT_EQ(Devices.Find(FString(u"CLÉ")), nullptr);
	EXPECT_NE(Devices.Find(FString(u"CLé")), nullptr);

	// Find-or-add makes a default record: version 1, no ban, the key field left to the caller.
	FTarnDeviceRecord& Added = Devices.FindOrAdd(TEXT("ABCDEF"));
	EXPECT_EQ(Added.Version, 1);
	EXPECT_FALSE(Added.bBanned);
	EXPECT_TRUE(Added.Key.IsEmpty());
	// Comparing addresses shows that the other spelling finds the same record. Nothing is inserted
	// by this call, so the storage does not move and the Added reference stays valid.
	EXPECT_EQ(&Devices.FindOrAdd(TEXT("abcdef")), &Added);
}

TEST(TarnTables, GuidTablesListInStorageOrderWithFreedSlotsReused)
{
	TMap<FGuid, FTarnParty> Parties;
	const FGuid A(1, 0, 0, 0), B(2, 0, 0, 0), C(3, 0, 0, 0), D(4, 0, 0, 0);
	Parties.Add(A, FTarnParty());
	Parties.Add(B, FTarnParty());
	Parties.Add(C, FTarnParty());
	EXPECT_EQ(Parties.Remove(A), 1);
	// Remove returns how many entries went, so repeating it gives 0 and does no harm.
	EXPECT_EQ(Parties.Remove(A), 0);
	Parties.Add(D, FTarnParty());
	TArray<FGuid> Ids;
	Parties.GenerateKeyArray(Ids);
	// D took the slot freed by A; B and C did not move.
	EXPECT_EQ(Ids, (TArray<FGuid>{D, B, C}));
	// The all-zero id is an ordinary key.
	Parties.Add(FGuid(), FTarnParty());
	EXPECT_TRUE(Parties.Contains(FGuid()));
}

TEST(TarnTables, FactoryRegistriesReplaceByNameAndIgnoreNamelessRegistrations)
{
	TTarnFactoryRegistry<FString, FPolicy> Policies;
	Policies.Register(TEXT("GreedyWindow"), [] { return MakeShared<FPolicy>(FPolicy{TEXT("GreedyWindow")}); });
	// Found keeps this instance alive through the later comparison, so a second instance cannot
	// turn up at the same address.
	const TSharedPtr<FPolicy> Found = Policies.Create(TEXT("greedywindow"));
	ASSERT_TRUE(Found.IsValid());
	EXPECT_EQ(Found->Name.ToUTF8(), "GreedyWindow");
	EXPECT_FALSE(Policies.Create(TEXT("Other")).IsValid());
	EXPECT_EQ(Policies.Find(TEXT("Other")), nullptr);
	EXPECT_NE(Policies.Find(TEXT("GREEDYWINDOW")), nullptr);
	// Each creation is a new instance.
	EXPECT_NE(Policies.Create(TEXT("GreedyWindow")).Get(), Found.Get());

	FTarnFactoryRegistry<FPolicy> Stores;
	// Both a missing name and a null factory are refused with false, and nothing is stored for
	// either.
	EXPECT_FALSE(Stores.RegisterIfValid(NAME_None, [] { return MakeShared<FPolicy>(); }));
	EXPECT_FALSE(Stores.RegisterIfValid(FName(TEXT("File")), nullptr));
	EXPECT_TRUE(Stores.IsEmpty());
	Stores.RegisterIfValid(FName(TEXT("File")), [] { return MakeShared<FPolicy>(FPolicy{TEXT("first")}); });
	Stores.RegisterIfValid(FName(TEXT("Memory")), [] { return MakeShared<FPolicy>(FPolicy{TEXT("memory")}); });
	// FName ignores case, so this replaces the "File" factory in its place: the count stays at 2
	// and "Memory" keeps index 1.
	Stores.RegisterIfValid(FName(TEXT("file")), [] { return MakeShared<FPolicy>(FPolicy{TEXT("second")}); });
	EXPECT_EQ(Stores.Num(), 2);
	EXPECT_EQ(Stores.Create(FName(TEXT("FILE")))->Name.ToUTF8(), "second");
	EXPECT_EQ(Stores.GetNames()[1], FName(TEXT("Memory")));
}

TEST(TarnTables, ANewRoomInstanceEntryStartsWithOnlyItsSpawnKnown)
{
	const FTarnRoomInstance Entry(12.5, /*bWarm=*/true, /*bMock=*/false);
	EXPECT_EQ(Entry.SpawnClock, 12.5);
	EXPECT_TRUE(Entry.bWarm);
	EXPECT_FALSE(Entry.bMock);
	// Starts at -1 while the other clocks start at 0, so code that tests for an unset clock cannot
	// use one value for all of them.
	EXPECT_EQ(Entry.EmptySince, -1.0);
	for (double Clock : {Entry.ReadyClock, Entry.LastPushClock, Entry.ClosedClock, Entry.MatchAckTime, Entry.LastProbeClock})
		EXPECT_EQ(Clock, 0.0);
	for (bool bFlag : {Entry.bHadPlayers, Entry.bPushHealth, Entry.bClaimed, Entry.bPlayed, Entry.bResultReceived, Entry.bMatchAcked})
		EXPECT_FALSE(bFlag);
	EXPECT_EQ(Entry.HealthFailures, 0);
	EXPECT_EQ(Entry.PushVersion, 0);
	EXPECT_EQ(Entry.ReservationTimes.Num(), 0);
	EXPECT_FALSE(Entry.ProcessHandle.IsValid());
	EXPECT_FALSE(Entry.PendingProbe.IsValid());
	EXPECT_FALSE(Entry.AckedMatchId.IsValid());
	EXPECT_TRUE(Entry.LastResultKey.IsEmpty());
	EXPECT_EQ(Entry.Record.State, ETarnInstanceState::Spawning);

	// A mock room made by the spawner, kept in the session's table by instance id.
	TMap<FGuid, FTarnRoomInstance> Instances;
	// The two flags are the reverse of those in the first entry, so a constructor that mixed them
	// up would be caught.
	Instances.Add(FGuid(1, 0, 0, 0), FTarnRoomInstance(3.0, false, true));
	EXPECT_TRUE(Instances.FindChecked(FGuid(1, 0, 0, 0)).bMock);
	EXPECT_FALSE(Instances.FindChecked(FGuid(1, 0, 0, 0)).bWarm);
}

TEST(TarnTables, TakingAControlRequestOutDestroysItsCompletionAndTheRestMoveUp)
{
	FTarnControlQueue Queue;
	// Every completion captures its own copy of this pointer, which makes use_count a count of
	// live completions plus one for this local.
	auto Held = std::make_shared<int>(0);
	TArray<int32> Answered;
	for (int32 Port : {1, 2, 3})
		Queue.Requests.Add(FTarnControlRequest{Port, FString::Printf(TEXT("SETMATCH;match=%d"), Port), TEXT("token"), [Held, Port, &Answered](bool) { Answered.Add(Port); }});
	Queue.Requests.Add(FTarnControlRequest{4, TEXT("STOP"), FString(), nullptr});
	// Three completions and the local make 4; the STOP request has no completion and adds nothing.
	ASSERT_EQ(Held.use_count(), 4);

	// Takes out the request for port 2 and keeps the order of the others, leaving ports 1, 3, 4.
	Queue.Requests.RemoveAt(1);
	EXPECT_EQ(Held.use_count(), 3) << "the removed request's completion is gone with it";
	ASSERT_EQ(Queue.Requests.Num(), 3);
	EXPECT_EQ(Queue.Requests[0].Port, 1);
	EXPECT_EQ(Queue.Requests[1].Port, 3);
	EXPECT_EQ(Queue.Requests[1].Command.ToUTF8(), "SETMATCH;match=3");
	EXPECT_EQ(Queue.Requests[2].Port, 4);
	EXPECT_FALSE(Queue.Requests[2].Completion);
	// A completion may be null, as it is for STOP, and must be tested before it is called. Port 2
	// never answers, because removing a request destroys its completion without calling it.
	for (FTarnControlRequest& Request : Queue.Requests)
		if (Request.Completion) Request.Completion(true);
	EXPECT_EQ(Answered, (TArray<int32>{1, 3}));
	Queue.Requests.Empty();
	// Emptying the array releases the last two completions, so the count falls from 3 to 1.
	EXPECT_EQ(Held.use_count(), 1);
	// Editing Requests directly starts no worker, so both flags keep their initial values.
	EXPECT_FALSE(Queue.bWorkerRunning);
	EXPECT_FALSE(Queue.bShuttingDown);
}
