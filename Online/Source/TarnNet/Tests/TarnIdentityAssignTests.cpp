/*
 * Checks how AssignIdentity puts an online identity on a player state in three net modes: a
 * dedicated server makes a guest, a standalone game uses the id kept on the machine, and a client
 * refuses. Each test sets its own day on the test clock, because the event logs are read back by
 * day and their lines counted exactly. Two tests on one day would see each other's lines.
 */
#include "TarnIdentitySubsystem.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "GameFramework/PlayerState.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
std::string U8IdentityAssign(const FString& S) { return S.ToUTF8(); }

// Finds the needle anywhere in a line, so a caller may leave out the random end of an event, such
// as the rest of a guest name.
size_t CountIdentityAssign(const std::vector<std::string>& Lines, const std::string& Needle)
{
	return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Needle) != std::string::npos; }));
}
}

TEST(TarnIdentityAssignment, AServerGivesAGuestIdOnceWithTheRatingOfItsProfile)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 7, 1, 9, 0, 0));
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_DedicatedServer);
	UTarnIdentitySubsystem* Identity = UTarnIdentitySubsystem::GetForGameInstance(Fixture.GameInstance);
	ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
	// The state's own default is 1000 as well, so without this the check below would pass even if
	// the profile's rating were never copied.
	State->Elo = 1;
	ASSERT_TRUE(Identity->AssignIdentity(State));
	const FGuid Id = State->TarnPlayerId;
	EXPECT_TRUE(Id.IsValid());
	EXPECT_EQ(State->TarnDisplayName, TEXT("Guest_") + Id.ToString(EGuidFormats::Short).Left(6));
	// A new profile's "Basic" block is made with its defaults.
	EXPECT_EQ(State->Elo, 1000);
	EXPECT_EQ(Identity->GetPlayerId(State), Id);

	// A second call changes nothing.
	State->Elo = 7;
	// The state already has a valid id, so the call succeeds without loading the profile again,
	// and the 7 is not overwritten with 1000.
	EXPECT_TRUE(Identity->AssignIdentity(State));
	EXPECT_EQ(State->TarnPlayerId, Id);
	EXPECT_EQ(State->Elo, 7);

	// The engine's own player state has no online identity.
	APlayerState* Plain = Fixture.World->SpawnActor<APlayerState>();
	EXPECT_FALSE(Identity->AssignIdentity(Plain));
	EXPECT_FALSE(Identity->GetPlayerId(Plain).IsValid());
	EXPECT_FALSE(Identity->GetPlayerId(nullptr).IsValid());
	EXPECT_FALSE(Identity->AssignIdentity(nullptr));

	// Without a provider the assignment fails with the "no code" text.
	Identity->Provider.Reset();
	// The provider stays gone for the rest of the test, so the assignments that must succeed come
	// earlier.
	ATarnPlayerState* Unserved = Fixture.World->SpawnActor<ATarnPlayerState>();
	EXPECT_FALSE(Identity->AssignIdentity(Unserved));
	EXPECT_FALSE(Unserved->TarnPlayerId.IsValid());

	const std::string IdText = U8IdentityAssign(Id.ToString(EGuidFormats::Digits));
	// Exactly one load, although AssignIdentity was called twice for this player.
	EXPECT_EQ(CountIdentityAssign(TarnEventLines("Profile", "2026.07.01"), "[Profile] event=BasicLoaded player=" + IdText + " elo=1000 level=1"), 1u);
	const std::vector<std::string> Lines = TarnEventLines("Identity", "2026.07.01");
	EXPECT_EQ(CountIdentityAssign(Lines, "[Identity] event=Assigned player=" + U8IdentityAssign(State->GetName()) + " id=" + IdText + " name=Guest_"), 1u);
	EXPECT_EQ(CountIdentityAssign(Lines, "[Identity] event=PlayerStateClassMissing player=" + U8IdentityAssign(Plain->GetName()) + " hint=set GameMode PlayerStateClass to ATarnPlayerState"), 1u);
	EXPECT_EQ(CountIdentityAssign(Lines, "[Identity] event=AuthFailed code=0 None player=" + U8IdentityAssign(Unserved->GetName())), 1u);
}

TEST(TarnIdentityAssignment, AStandaloneGameIsAlwaysTheMachinesOwnPlayerAndAClientAssignsNothing)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 7, 2, 9, 0, 0));
	FGuid First;
	// Two fixtures in turn stand for two starts of the game. Run 0 records the id and run 1 has to
	// get the same one from a new subsystem, so the id must outlive the game instance.
	for (int Run = 0; Run < 2; ++Run)
	{
		FTarnWorldFixture Fixture;
		Fixture.World->SetNetMode(NM_Standalone);
		ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
		ASSERT_TRUE(UTarnIdentitySubsystem::GetForGameInstance(Fixture.GameInstance)->AssignIdentity(State));
		if (Run == 0) First = State->TarnPlayerId;
		EXPECT_EQ(State->TarnPlayerId, First);
		EXPECT_EQ(State->TarnPlayerId, TarnGetOrCreateLocalPlayerId());
	}
	// One line per run, though each run asks for the id twice, through AssignIdentity and
	// directly.
	EXPECT_EQ(CountIdentityAssign(TarnEventLines("Identity", "2026.07.02"), "[Identity] event=LocalPlayerId id=" + U8IdentityAssign(First.ToString(EGuidFormats::Digits))), 2u);

	FTarnWorldFixture Client;
	Client.World->SetNetMode(NM_Client);
	ATarnPlayerState* State = Client.World->SpawnActor<ATarnPlayerState>();
	// TarnPlayerId is replicated, so a client gets its id from the server and must not make one
	// up.
	EXPECT_FALSE(UTarnIdentitySubsystem::GetForGameInstance(Client.GameInstance)->AssignIdentity(State));
	EXPECT_FALSE(State->TarnPlayerId.IsValid());
}
