// The client side of a profile block download, run in a client world of this process: chunks
// fill the buffer by this client's own chunk size, misfits are dropped, and time-outs ask again
// until the retries are spent.
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Turns each event into one line of text, in order of arrival. It is a UObject because dynamic
// delegates bind to the reflected functions of such objects.
class UTarnTransferCatcherForTest : public UObject
{
	UCLASS_BODY(UTarnTransferCatcherForTest, UObject, TarnNet)

public:
	UFUNCTION(HandleError, FUNC_None, "Code", "Message")
	void HandleError(int32 Code, const FString& Message) { Seen.Add(FString::Printf(TEXT("error %d:%s"), Code, *Message)); }
	UFUNCTION(HandleUpdated, FUNC_None, "BlockId", "Version", "SizeBytes")
	void HandleUpdated(FName BlockId, int32 Version, int32 SizeBytes) { Seen.Add(FString::Printf(TEXT("updated %s %d %d"), *BlockId.ToString(), Version, SizeBytes)); }

	// Tests compare the whole array, so an extra or repeated event fails them as well as a missing
	// one.
	TArray<FString> Seen;
};

size_t Count(const std::vector<std::string>& Lines, const std::string& Needle)
{
	// Looks for the text anywhere in a line and counts lines, not occurrences. A line with two
	// matches counts once.
	return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Needle) != std::string::npos; }));
}

// A client world with one controller, its player state and a catcher bound to the events. There is
// no server, so the tests call the client functions themselves and nothing answers a request.
struct FClient
{
	FClient()
	{
		// Set before the actors are spawned, so they start out in a client world.
		Fixture.World->SetNetMode(NM_Client);
		Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
		State = Fixture.World->SpawnActor<ATarnPlayerState>();
		// A finished download is stored in the profile of this id, so it must be valid before the
		// first chunk arrives.
		State->TarnPlayerId = FGuid::NewGuid();
		Controller->PlayerState = State;
		Catcher = NewObject<UTarnTransferCatcherForTest>();
		// The collector does not see the raw pointer held by this plain struct; without the root
		// the catcher could be collected in mid-test.
		Catcher->AddToRoot();
		UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(Controller);
		Events->OnError.AddDynamic(Catcher, &UTarnTransferCatcherForTest::HandleError);
		Events->OnProfileUpdated.AddDynamic(Catcher, &UTarnTransferCatcherForTest::HandleUpdated);
	}
	// The body runs before the members are destroyed, so the catcher is unrooted while the fixture
	// still stands.
	~FClient() { Catcher->RemoveFromRoot(); }

	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = nullptr;
	ATarnPlayerState* State = nullptr;
	UTarnTransferCatcherForTest* Catcher = nullptr;
};

TArray<uint8> Bytes(int32 Count, uint8 Value)
{
	TArray<uint8> Out;
	// Init takes the value first and the count second, the reverse of this helper's own
	// parameters.
	Out.Init(Value, Count);
	return Out;
}
}

// Covers the rules for a chunk: the version must match, the index must not be taken, and the bytes
// must lie inside the buffer. The transfer ends when all distinct indices are in, whatever their
// order.
TEST(TarnProfileTransfer, ChunksThatDoNotFitAreDroppedAndTheLastOneFinishes)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 8, 1, 9, 0, 0));
	FClient C;
	const FName Test(TEXT("Test"));
	// With chunks of 6000 bytes, 12001 bytes need three: 6000, 6000 and 1. Chunk 2 therefore
	// starts at offset 12000, the last byte of the buffer.
	C.Controller->ClientProfileBlockDef(Test, 77, 1, 12001, 3);
	ASSERT_TRUE(C.Controller->PendingProfileBlocks.Contains(Test));
	EXPECT_EQ(C.Controller->PendingProfileBlocks[Test].Buffer.Num(), 12001);
	EXPECT_TRUE(C.Fixture.World->GetTimerManager().IsTimerActive(C.Controller->PendingProfileBlocks[Test].TimeoutTimer));

	C.Controller->ClientProfileBlockChunk(Test, 78, 0, Bytes(6000, 9));	  // another version
	C.Controller->ClientProfileBlockChunk(Test, 77, 0, Bytes(6000, 1));
	C.Controller->ClientProfileBlockChunk(Test, 77, 0, Bytes(6000, 5));	  // a repeat
	// Two bytes from offset 12000 would end at 12002, one past the buffer's 12001.
	C.Controller->ClientProfileBlockChunk(Test, 77, 2, Bytes(2, 3));	  // runs past the end
	C.Controller->ClientProfileBlockChunk(Test, 77, -1, Bytes(1, 3));	  // before the start
	// Chunk 2 is accepted although chunk 1 has not come yet.
	C.Controller->ClientProfileBlockChunk(Test, 77, 2, Bytes(1, 3));
	const FTarnPendingBlockTransfer& Pending = C.Controller->PendingProfileBlocks[Test];
	EXPECT_EQ(Pending.ReceivedChunks.Num(), 2);
	// The 1 shows that the repeat filled with 5 was ignored. The 0 after it is the gap left for
	// chunk 1, and the 3 is the single byte of chunk 2.
	EXPECT_EQ(Pending.Buffer[5999], 1);
	EXPECT_EQ(Pending.Buffer[6000], 0);
	EXPECT_EQ(Pending.Buffer[12000], 3);
	// Copied out because the next chunk completes the transfer and removes the map entry, after
	// which Pending no longer refers to anything.
	const FTimerHandle Timer = Pending.TimeoutTimer;

	C.Controller->ClientProfileBlockChunk(Test, 77, 1, Bytes(6000, 2));
	EXPECT_FALSE(C.Controller->PendingProfileBlocks.Contains(Test));
	EXPECT_FALSE(C.Fixture.World->GetTimerManager().IsTimerActive(Timer));
	EXPECT_EQ(C.Catcher->Seen, (TArray<FString>{TEXT("updated Test 77 12001")}));
	// The block reached this client's own profile.
	FTarnProfileData* Profile = UTarnProfileSubsystem::Get(C.Controller)->FindCachedProfile(C.State->TarnPlayerId);
	ASSERT_NE(Profile, nullptr);
	const FTarnProfileBlock* Block = Profile->Find(Test);
	ASSERT_NE(Block, nullptr);
	EXPECT_EQ(Block->Header.Version, 77);
	EXPECT_EQ(Block->Payload.Num(), 12001);
	EXPECT_EQ(Block->Payload[6000], 2);

	// An empty block is one empty chunk.
	C.Controller->ClientProfileBlockDef(FName(TEXT("Indi")), 5, 1, 0, 1);
	// Completion is counted in chunks, not bytes, so even a block of size 0 needs this one call to
	// finish.
	C.Controller->ClientProfileBlockChunk(FName(TEXT("Indi")), 5, 0, TArray<uint8>());
	EXPECT_FALSE(C.Controller->PendingProfileBlocks.Contains(FName(TEXT("Indi"))));

	const std::vector<std::string> Lines = TarnEventLines("Profile", "2026.08.01");
	EXPECT_EQ(Count(Lines, "[Profile] event=BlockRequested block=Test version=77 schema=1 size=12001 chunks=3"), 1u);
	EXPECT_EQ(Count(Lines, "[Profile] event=BlockLoaded block=Test version=77 size=12001"), 1u);
	EXPECT_EQ(Count(Lines, "[Profile] event=BlockLoaded block=Indi version=5 size=0"), 1u);
	// The acknowledgement ran here: this world has no server to send it to.
	EXPECT_EQ(Count(Lines, "[Profile] event=BlockAck player=" + C.Controller->GetName().ToUTF8() + " block=Test version=77"), 1u);
}

// The size comes from the other side, so it is held against this client's own limit before any
// memory is set aside for it.
TEST(TarnProfileTransfer, ADefinitionLargerThanThisClientAppliesIsRefusedBeforeItsBufferIsMade)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 8, 3, 9, 0, 0));
	FClient C;
	TTarnScopedValue<int32> Max(GetMutableDefault<UTarnNetSettings>()->ProfileMaxBlockBytes, 2048);
	const FName Test(TEXT("Test"));
	// A size equal to the limit is accepted: 2048 against 2048.
	C.Controller->ClientProfileBlockDef(Test, 7, 1, 2048, 1);
	ASSERT_TRUE(C.Controller->PendingProfileBlocks.Contains(Test));
	// A later, oversized definition of the block also ends the download that was under way.
	for (const int32 Size : {2049, INT32_MAX})
	{
		// 2049 ends the pending version 7. INT32_MAX then comes with nothing pending and is
		// refused in the same way; a buffer made first would take about 2 GiB.
		C.Controller->ClientProfileBlockDef(Test, 8, 1, Size, 1);
		EXPECT_FALSE(C.Controller->PendingProfileBlocks.Contains(Test)) << Size;
	}
	EXPECT_EQ(C.Catcher->Seen, (TArray<FString>{TEXT("error 5001:block too large"), TEXT("error 5001:block too large")}));
	const std::vector<std::string> Lines = TarnEventLines("Profile", "2026.08.03");
	EXPECT_EQ(Count(Lines, "[Profile] event=BlockTooLarge block=Test size=2049 max=2048"), 1u);
}

// Calls the timeout handler directly, so no test time is spent waiting for the timer.
TEST(TarnProfileTransfer, TimeOutsAskAgainUntilTheRetriesAreSpent)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 8, 2, 9, 0, 0));
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	const int32 OldRetries = Settings->ProfileMaxRetries;
	FClient C;
	const FName Test(TEXT("Test"));
	C.Controller->ClientProfileBlockDef(Test, 77, 1, 12001, 3);
	C.Controller->ClientProfileBlockChunk(Test, 77, 0, Bytes(6000, 1));
	C.Controller->OnProfileBlockTimeout(Test);
	// The re-request was not answered (no server here): the download waits without a new timer.
	ASSERT_TRUE(C.Controller->PendingProfileBlocks.Contains(Test));
	EXPECT_EQ(C.Controller->PendingProfileBlocks[Test].Retries, 1);
	EXPECT_TRUE(C.Catcher->Seen.IsEmpty());

	// With no retries allowed, the next timeout has to give up at once.
	Settings->ProfileMaxRetries = 0;
	C.Controller->ClientProfileBlockDef(Test, 77, 1, 12001, 3);
	// A new definition of the same block starts over: the retry counted before is forgotten.
	EXPECT_EQ(C.Controller->PendingProfileBlocks[Test].Retries, 0);
	C.Controller->OnProfileBlockTimeout(Test);
	Settings->ProfileMaxRetries = OldRetries;
	EXPECT_FALSE(C.Controller->PendingProfileBlocks.Contains(Test));
	EXPECT_EQ(C.Catcher->Seen, (TArray<FString>{TEXT("error 5004:profile block timeout: Test")}));

	const std::vector<std::string> Lines = TarnEventLines("Profile", "2026.08.02");
	// The two fractions differ in meaning: the first is retry 1 of the 3 allowed by the setting,
	// the second is 1 of the 3 chunks received.
	EXPECT_EQ(Count(Lines, "[Profile] event=ChunkRetry block=Test retry=1/3 received=1/3"), 1u);
	// The expiring timeout is counted before the limit is checked: 0 becomes 1, which exceeds the
	// limit of 0, so the line says retries=1.
	EXPECT_EQ(Count(Lines, "[Profile] event=ChunkTimeout block=Test retries=1"), 1u);
}
