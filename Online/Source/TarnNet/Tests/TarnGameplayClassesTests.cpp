/*
 * Builds the gameplay classes in a small world from FTarnWorldFixture, or with NewObject where no
 * world is wanted, and checks their defaults, replication flags, error reporting, throttling and
 * player lookups. The checks read reflection data and public fields directly, so a changed default
 * or a renamed property shows up here. The error test needs its clock set before anything is
 * logged, because the log file is found by its date. The lookup test fills the game state's
 * PlayerArray by hand before it asks the controller about players.
 */
#include "TarnEventsSubsystem.h"
#include "TarnGameMode.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerState.h"
#include "Misc/TestClock.h"
#include "UObject/Object.h"

#include <gtest/gtest.h>

namespace
{
// A dynamic delegate calls its listener through reflection, so the handler has to be a UFUNCTION
// on a UObject. Each call is kept as one "code:message" string, so a single array comparison
// checks number, order and content of the events.
class UTarnErrorCatcherForTest : public UObject
{
	UCLASS_BODY(UTarnErrorCatcherForTest, UObject, TarnNet)

public:
	UFUNCTION(HandleError, FUNC_None, "Code", "Message")
	void HandleError(int32 Code, const FString& Message) { Seen.Add(FString::Printf(TEXT("%d:%s"), Code, *Message)); }

	TArray<FString> Seen;
};
}

TEST(TarnGameplayClasses, FreshPlayerStateAndWhatReplicates)
{
	FTarnWorldFixture Fixture;
	const ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
	ASSERT_NE(State, nullptr);
	EXPECT_EQ(State->Elo, 1000);
	// GetFaction also returns -1 when it finds nobody, so a player still at this default looks the
	// same to its callers as a missing one.
	EXPECT_EQ(State->FactionId, -1);
	EXPECT_EQ(State->Seat, -1);
	EXPECT_EQ(State->TeamId, -1);
	EXPECT_EQ(State->DesiredTeamId, -1);
	EXPECT_TRUE(State->bAllowBots);
	EXPECT_FALSE(State->TarnPlayerId.IsValid());
	EXPECT_FALSE(State->TokenInstanceId.IsValid());
	EXPECT_EQ(State->JoinRole, ETarnJoinRole::Player);
	EXPECT_FALSE(State->bJoinTokenValid);
	EXPECT_EQ(State->MatchStats.Score, 0);

	// Exactly these are sent to clients, two of them with a notification.
	TArray<FString> Replicated, Notified;
	// The iterator walks the parent classes too, which is why engine fields are dropped by name
	// below.
	for (TFieldIterator<FProperty> It(ATarnPlayerState::StaticClass()); It; ++It)
	{
		// The engine's own player state fields are not this class's business.
		if (APlayerState::StaticClass()->FindPropertyByName(It->GetFName())) continue;
		if (It->HasAnyPropertyFlags(CPF_Net)) Replicated.Add(It->GetName());
		if (It->HasAnyPropertyFlags(CPF_RepNotify)) Notified.Add(It->GetName());
	}
	// Array equality includes the order, and the iterator gives the fields as they are declared,
	// so moving a field fails this check too. Join data such as TokenInstanceId, DesiredTeamId and
	// bJoinTokenValid is not in the list, so replicating one of them also fails here.
	EXPECT_EQ(Replicated, (TArray<FString>{TEXT("TarnPlayerId"), TEXT("TarnDisplayName"), TEXT("Elo"), TEXT("MatchStats"), TEXT("FactionId"),
							  TEXT("TarnTraceId"), TEXT("Seat"), TEXT("TeamId"), TEXT("bAllowBots"), TEXT("bReady"), TEXT("bRoomMaster")}));
	EXPECT_EQ(Notified, (TArray<FString>{TEXT("MatchStats"), TEXT("FactionId")}));
}

TEST(TarnGameplayClasses, ControllerFindsOnlyItsOwnPlayerStateClass)
{
	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
	ASSERT_NE(Controller, nullptr);
	EXPECT_EQ(Controller->GetTarnPlayerState(), nullptr);
	Controller->PlayerState = Fixture.World->SpawnActor<APlayerState>();
	// A player state of the engine's class gives null, so callers have to handle null even when
	// PlayerState is set.
	EXPECT_EQ(Controller->GetTarnPlayerState(), nullptr);
	ATarnPlayerState* Tarn = Fixture.World->SpawnActor<ATarnPlayerState>();
	Controller->PlayerState = Tarn;
	EXPECT_EQ(Controller->GetTarnPlayerState(), Tarn);
}

TEST(TarnGameplayClasses, ErrorNoticeIsLoggedAndRaisedOnTheClient)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	// This date becomes part of the name of the log file read below.
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 4, 0, 0));
	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
	UTarnErrorCatcherForTest* Catcher = NewObject<UTarnErrorCatcherForTest>();
	UTarnEventsSubsystem::Get(Controller)->OnError.AddDynamic(Catcher, &UTarnErrorCatcherForTest::HandleError);

	Controller->ClientReceiveError(6007, TEXT("ready check timeout"));
	Controller->ClientReceiveError(4242, TEXT(""));
	EXPECT_EQ(Catcher->Seen, (TArray<FString>{TEXT("6007:ready check timeout"), TEXT("4242:")}));
	const std::string Log = FTarnTestProject::ReadBytes(Project / "Saved/Logs/TarnNet/Assign/Marrowvale-Assign-2026.12.18.log");
	EXPECT_NE(Log.find("| [Assign] event=Failed code=6007 ReadyTimeout message=ready check timeout\r\n"), std::string::npos);
	// Listeners get 4242 as it was sent, while the log writes a code it doesn't know as 9001
	// Unknown. The known code 6007 keeps its number and gains its name, ReadyTimeout.
	EXPECT_NE(Log.find("| [Assign] event=Failed code=9001 Unknown message=\r\n"), std::string::npos);

	// A controller outside any game instance still logs, and skips the event.
	ATarnPlayerController* Lonely = NewObject<ATarnPlayerController>();
	Lonely->ClientReceiveError(3004, TEXT("bad password"));
	EXPECT_EQ(Catcher->Seen.Num(), 2);
}

TEST(TarnGameplayClasses, ControllerThrottleIsPerController)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 4, 0, 0));
	ATarnPlayerController* A = NewObject<ATarnPlayerController>();
	ATarnPlayerController* B = NewObject<ATarnPlayerController>();
	EXPECT_TRUE(A->CheckRpcThrottle(TEXT("enqueue"), 0.5f));
	// The same key apart from its case, with no time advanced since the first call: the refusal
	// shows that throttle keys ignore case.
	EXPECT_FALSE(A->CheckRpcThrottle(TEXT("Enqueue"), 0.5f));
	// A's accepted call must not count against B; a table shared by all controllers would refuse
	// here.
	EXPECT_TRUE(B->CheckRpcThrottle(TEXT("enqueue"), 0.5f));
}

TEST(TarnGameplayClasses, GameModesHandOutTheOnlineClasses)
{
	// The class default object shows what the constructor sets, before any game mode is spawned or
	// initialised.
	const ATarnGameMode* Mode = GetDefault<ATarnGameMode>();
	EXPECT_EQ(Mode->PlayerControllerClass.Get(), ATarnPlayerController::StaticClass());
	EXPECT_EQ(Mode->PlayerStateClass.Get(), ATarnPlayerState::StaticClass());

	FTarnWorldFixture Fixture;
	AGM_TarnTest* Test = Fixture.World->SpawnActor<AGM_TarnTest>();
	ASSERT_NE(Test, nullptr);
	EXPECT_EQ(Test->PlayerControllerClass.Get(), ATarnPlayerController::StaticClass());
	EXPECT_EQ(Test->GetTarnRole().ToUTF8(), "Lobby");
	EXPECT_TRUE(Test->GetTarnMode().IsEmpty());
	FString Error;
	// The mode is empty until InitGame reads it from the options. TarnMode stands between two
	// other options, so its value has to end at the next question mark: "2v2", not
	// "2v2?TarnTrace=1".
	Test->InitGame(TEXT("/Game/Maps/Room"), TEXT("?listen?TarnMode=2v2?TarnTrace=1"), Error);
	EXPECT_EQ(Test->GetTarnMode().ToUTF8(), "2v2");
}

TEST(TarnGameplayClasses, ControllerQueriesReadThePlayerWithThatIdInTheWorld)
{
	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
	ASSERT_NE(Controller, nullptr);
	const FGuid Known(1, 2, 3, 4);
	// Without a game state there is nobody to find.
	EXPECT_EQ(Controller->GetFaction(Known), -1);
	Fixture.World->SetGameState(Fixture.World->SpawnActor<AGameStateBase>());
	const FGuid Other(5, 6, 7, 8);
	// Before anyone is in the world, and for an id nobody holds.
	FTarnMatchStats Stats;
	// A leftover value, to show that a failed query still resets its output: Kills goes from 9 to
	// 0 although GetMatchStats returns false.
	Stats.Kills = 9;
	EXPECT_EQ(Controller->GetFaction(Known), -1);
	EXPECT_FALSE(Controller->GetMatchStats(Known, Stats));
	EXPECT_EQ(Stats.Kills, 0);

	ATarnPlayerState* First = Fixture.World->SpawnActor<ATarnPlayerState>();
	First->TarnPlayerId = Known;
	First->FactionId = 2;
	First->MatchStats.Kills = 3;
	First->PingMs = 40;
	ATarnPlayerState* Second = Fixture.World->SpawnActor<ATarnPlayerState>();
	Second->TarnPlayerId = Other;
	// A player without an identity is nobody's answer, not even the zero id's.
	ATarnPlayerState* Nameless = Fixture.World->SpawnActor<ATarnPlayerState>();
	Nameless->FactionId = 5;
	// The nameless state goes in first, so a lookup that took the first entry or matched the zero
	// id would answer 5 below.
	for (APlayerState* State : {static_cast<APlayerState*>(Nameless), static_cast<APlayerState*>(First), static_cast<APlayerState*>(Second)})
		Fixture.World->GetGameState()->PlayerArray.Add(State);

	EXPECT_EQ(Controller->GetFaction(Known), 2);
	// Other is in the world but has no faction yet, so -1 doesn't mean that the player is missing.
	// The return value of GetMatchStats does tell the two apart.
	EXPECT_EQ(Controller->GetFaction(Other), -1);
	EXPECT_EQ(Controller->GetFaction(FGuid()), -1);
	EXPECT_EQ(Controller->GetFaction(FGuid(9, 9, 9, 9)), -1);
	ASSERT_TRUE(Controller->GetMatchStats(Known, Stats));
	EXPECT_EQ(Stats.Kills, 3);
	// Stats still holds First's 3 kills here and must be overwritten with Other's 0.
	EXPECT_TRUE(Controller->GetMatchStats(Other, Stats));
	EXPECT_EQ(Stats.Kills, 0);
	EXPECT_EQ(Controller->GetPlayerPing(Known), 40);
	// An unknown player gives a ping of 0, not -1 as with factions.
	EXPECT_EQ(Controller->GetPlayerPing(FGuid(9, 9, 9, 9)), 0);
	// Each query is what scripts see: pure and const.
	for (const TCHAR* Name : {TEXT("GetFaction"), TEXT("GetMatchStats"), TEXT("GetPlayerPing")})
	{
		// The lookup goes by name, so a renamed query gives null and stops the test with that name
		// in the message.
		const UFunction* Function = ATarnPlayerController::StaticClass()->FindFunctionByName(FName(Name));
		ASSERT_NE(Function, nullptr) << FString(Name).ToUTF8();
		EXPECT_TRUE(Function->HasAllFunctionFlags(FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)) << FString(Name).ToUTF8();
	}
}
