/*
 * Runs the server side of a player's first calls after connecting: resuming a guest identity,
 * reporting ping, asking for a late join or a spectator's place, and joining an automatic party.
 * Most tests build a dedicated server's world in this process, call a controller's Server
 * functions directly and then compare the new event lines and the player state. Time comes from a
 * test clock, so a repeated call gets past its throttle only after the test has advanced it.
 * Errors and ping changes reach a catcher object that keeps them as text in order of arrival.
 */
#include "TarnEventsSubsystem.h"
#include "TarnGameMode.h"
#include "TarnIdentityProvider.h"
#include "TarnIdentitySubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnProfileSubsystem.h"
#include "TarnSessionSubsystem.h"
#include "TarnLobbyTestFixture.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnRoomSubsystem.h"

#include "GameFramework/GameStateBase.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The form in which event lines write an id: 32 hex digits without hyphens.
std::string Digits(const FGuid& Id) { return FString(Id.ToString(EGuidFormats::Digits)).ToUTF8(); }

// Dynamic delegates bind to reflected functions of a UObject, so a lambda or a plain struct would
// not do. Each handler turns its arguments into one string, which lets a test compare content and
// order at once.
class UTarnStartupCatcherForTest : public UObject
{
	UCLASS_BODY(UTarnStartupCatcherForTest, UObject, TarnNet)

public:
	UFUNCTION(HandlePing, FUNC_None, "PlayerId", "PingMs")
	void HandlePing(FGuid PlayerId, int32 PingMs) { Seen.Add(FString::Printf(TEXT("%s %d"), *PlayerId.ToString(EGuidFormats::Digits), PingMs)); }
	UFUNCTION(HandleError, FUNC_None, "Code", "Message")
	void HandleError(int32 Code, const FString& Message) { Seen.Add(FString::Printf(TEXT("error %d %s"), Code, *Message)); }

	TArray<FString> Seen;
};

// Always succeeds and hands out a new id each time. All that matters to the resume test is that
// its name is not the guest provider's.
class FOtherProvider : public ITarnIdentityProvider
{
public:
	FString GetName() const override { return TEXT("Steamish"); }
	bool ProvideIdentity(const FString&, FGuid& OutPlayerId, FString& OutDisplayName, int32& OutErrorCode) override
	{
		OutPlayerId = FGuid::NewGuid();
		OutDisplayName = TEXT("Other");
		OutErrorCode = 0;
		return true;
	}
};

// Lobby-side players of a dedicated server's world, each with its controller and player state.
struct FServerFixture
{
	// The net mode is what the ping lines report as netmode=1, and the game state has to exist
	// before Player() appends to its PlayerArray.
	FServerFixture()
	{
		TarnSharedTestProject();
		World.World->SetNetMode(NM_DedicatedServer);
		World.World->SetGameState(World.World->SpawnActor<AGameStateBase>());
	}
	// The state is spawned with the controller as its owner and is linked from the controller too,
	// so each can be reached from the other. The controller is not added to the world's list; the
	// flood test does that itself.
	ATarnPlayerController* Player(const FGuid& Id)
	{
		ATarnPlayerController* Controller = World.World->SpawnActor<ATarnPlayerController>();
		FActorSpawnParameters Params;
		Params.Owner = Controller;
		ATarnPlayerState* State = World.World->SpawnActor<ATarnPlayerState>(nullptr, Params);
		State->TarnPlayerId = Id;
		Controller->PlayerState = State;
		World.World->GetGameState()->PlayerArray.Add(State);
		return Controller;
	}
	// Declared before World, so the faked time is in force while the world is built and while it
	// is torn down.
	UE::Test::FTestClock Clock;
	FTarnWorldFixture World;
	// Next() hands over the lines gained since the call before, so every step of a test sees its
	// own lines only.
	FTarnNewLines Profile{"Profile"};
};
}

// The expected id is a fixed constant on purpose. Any change to the prefix, to the digits or to
// the cut would give returning guests a different id, and with it a different profile.
TEST(TarnGuestResume, ThePublicIdIsTheLeadingHalfOfTheSaltedDigest)
{
	// SHA-256("TarnNet:guest:0000000100000002000000030000000A"), first 16 bytes.
	EXPECT_EQ(TarnGuestPublicId(FGuid(1, 2, 3, 10)), FGuid(0x0AA0CB7Au, 0x2EEB315Au, 0x5C20981Fu, 0xFCE339B5u));
	// Only the last word of the secret differs, by one.
	EXPECT_NE(TarnGuestPublicId(FGuid(1, 2, 3, 11)), TarnGuestPublicId(FGuid(1, 2, 3, 10)));
}

TEST(TarnGuestResume, ASentIdIsASecretSoAnotherPlayersIdTakesNothingFromHim)
{
	FServerFixture F;
	const FGuid SecretA(0xA, 0xA, 0xA, 0xA);
	const FGuid PublicA = TarnGuestPublicId(SecretA);
	ATarnPlayerController* A = F.Player(FGuid(1, 0, 0, 0));
	// The client sends the secret, and the player ends up with the id derived from it. Only the
	// derived id goes into the log.
	A->ServerSetGuestId(SecretA);
	EXPECT_EQ(A->GetTarnPlayerState()->TarnPlayerId, PublicA);
	std::vector<std::string> Lines = F.Profile.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Profile] event=GuestIdResumed player=" + FString(A->GetName()).ToUTF8() + " id=" + Digits(PublicA)));
	EXPECT_TRUE(TarnHasLine(Lines, "[Profile] event=BasicLoaded player=" + Digits(PublicA) + " elo=1000 level=1 season="));

	// The thief knows A's public id, and sends it as its own guest id.
	ATarnPlayerController* Thief = F.Player(FGuid(2, 0, 0, 0));
	// What arrives is hashed whatever it is, so sending a public id yields the hash of that id, a
	// third identity, and not the player it belongs to.
	Thief->ServerSetGuestId(PublicA);
	EXPECT_EQ(Thief->GetTarnPlayerState()->TarnPlayerId, TarnGuestPublicId(PublicA));
	EXPECT_EQ(A->GetTarnPlayerState()->TarnPlayerId, PublicA);
	EXPECT_TRUE(IsValid(A));
	Lines = F.Profile.Next();
	// A SessionReplaced line would mean that the second player had pushed A off the server.
	for (const std::string& Line : Lines) EXPECT_EQ(Line.find("SessionReplaced"), std::string::npos) << Line;

	// Resuming the same id again changes nothing; the secret itself is written nowhere.
	A->ServerSetGuestId(SecretA);
	EXPECT_TRUE(F.Profile.Next().empty());
	// Searches the whole log of each category, not just the new lines, for the secret's digits.
	for (const char* Category : {"Profile", "Identity", "Session"})
		EXPECT_EQ(TarnCategoryLog(TarnSharedTestProject().Path, Category).find(Digits(SecretA)), std::string::npos) << Category;
}

TEST(TarnGuestResume, TheSameSecretOnASecondConnectionReplacesTheFirst)
{
	FServerFixture F;
	const FGuid Secret(0xB, 0xB, 0xB, 0xB);
	ATarnPlayerController* First = F.Player(FGuid(1, 0, 0, 0));
	ATarnPlayerController* Second = F.Player(FGuid(2, 0, 0, 0));
	UTarnStartupCatcherForTest* Catcher = NewObject<UTarnStartupCatcherForTest>();
	UTarnEventsSubsystem::Get(First)->OnError.AddDynamic(Catcher, &UTarnStartupCatcherForTest::HandleError);
	// The order decides who goes: First already holds the derived id when Second claims it, so the
	// older connection is closed.
	First->ServerSetGuestId(Secret);
	Second->ServerSetGuestId(Secret);
	EXPECT_TRUE(TarnHasLine(F.Profile.Next(), "[Profile] event=SessionReplaced player=" + Digits(TarnGuestPublicId(Secret)) + " old=" + FString(First->GetName()).ToUTF8() +
		" new=" + FString(Second->GetName()).ToUTF8()));
	// The old connection must be told why, and is removed as well; the error alone would leave two
	// controllers with one id.
	EXPECT_TRUE(Catcher->Seen.Contains(TEXT("error 4003 session replaced by new login")));
	EXPECT_FALSE(IsValid(First));
	EXPECT_TRUE(IsValid(Second));
}

TEST(TarnGuestResume, ATokenForAnotherPlayerOrAProviderOtherThanGuestRefusesTheResume)
{
	FServerFixture F;
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	// Puts the setting back when the test ends, also after a failed assertion.
	TTarnScopedValue<bool> Require(Settings->bRequireJoinToken, true);
	const FGuid Secret(0xC, 0xC, 0xC, 0xC);
	ATarnPlayerController* Player = F.Player(FGuid(1, 0, 0, 0));
	UTarnStartupCatcherForTest* Catcher = NewObject<UTarnStartupCatcherForTest>();
	UTarnEventsSubsystem::Get(Player)->OnError.AddDynamic(Catcher, &UTarnStartupCatcherForTest::HandleError);
	// The token names the id the player has now, not the one the secret derives to, so the two
	// disagree and the resume is refused.
	Player->GetTarnPlayerState()->TokenPlayerId = FGuid(1, 0, 0, 0);
	Player->ServerSetGuestId(Secret);
	EXPECT_TRUE(TarnHasLine(F.Profile.Next(), "[Profile] event=GuestIdRejected reason=token_mismatch tokenPlayer=00000001000000000000000000000000 guest=" +
		Digits(TarnGuestPublicId(Secret))));
	// Compared as a whole list, so a second error for the same refusal would fail too.
	EXPECT_EQ(Catcher->Seen, TArray<FString>{TEXT("error 4002 identity does not match join token")});
	// Refused, but still connected and still itself.
	EXPECT_TRUE(IsValid(Player));
	EXPECT_EQ(Player->GetTarnPlayerState()->TarnPlayerId, FGuid(1, 0, 0, 0));

	// A token naming the derived id lets the resume through (a second apart: the call is throttled).
	Player->GetTarnPlayerState()->TokenPlayerId = TarnGuestPublicId(Secret);
	F.Clock.AdvanceSeconds(1.0);
	Player->ServerSetGuestId(Secret);
	EXPECT_EQ(Player->GetTarnPlayerState()->TarnPlayerId, TarnGuestPublicId(Secret));

	// The token still names the earlier secret's id and would not fit this guest id either. The
	// reason expected is the provider, so that is what decides here.
	UTarnIdentitySubsystem::Get(Player)->Provider = MakeShared<FOtherProvider>();
	F.Clock.AdvanceSeconds(1.0);
	Player->ServerSetGuestId(FGuid(0xD, 0xD, 0xD, 0xD));
	EXPECT_TRUE(TarnHasLine(F.Profile.Next(), "[Profile] event=GuestIdRejected reason=non_guest_provider"));
	// After this refusal the player keeps the id from the last successful resume.
	EXPECT_EQ(Player->GetTarnPlayerState()->TarnPlayerId, TarnGuestPublicId(Secret));
}

TEST(TarnClientStartup, PingSamplesRaiseEveryChangeAndLogAtMostEveryFiveSeconds)
{
	FServerFixture F;
	FTarnNewLines Ping{"Ping"};
	ATarnPlayerController* Player = F.Player(FGuid(5, 0, 0, 0));
	ATarnPlayerController* Other = F.Player(FGuid(6, 0, 0, 0));
	UTarnStartupCatcherForTest* Catcher = NewObject<UTarnStartupCatcherForTest>();
	Player->OnPingUpdated.AddDynamic(Catcher, &UTarnStartupCatcherForTest::HandlePing);
	ATarnPlayerState* State = Player->GetTarnPlayerState();
	const std::string Id = Digits(State->TarnPlayerId);

	// The fraction is cut off, not rounded: 42.7 is logged and raised as 42.
	State->UpdatePing(42.7f);
	Player->SamplePing();
	EXPECT_EQ(Ping.Next(), std::vector<std::string>{"[Ping] event=PingSample player=" + Id + " ping=42 netmode=1"});
	// One second after the last line, the change to 50 is raised at once but not logged. The
	// second sample brings no new value and raises nothing.
	F.Clock.AdvanceSeconds(1.0);
	State->UpdatePing(50.f);
	Player->SamplePing();
	Player->SamplePing();
	EXPECT_TRUE(Ping.Next().empty());
	// 1 + 4 seconds complete the five, so a line is due although the ping has not changed since
	// the previous sample.
	F.Clock.AdvanceSeconds(4.0);
	Player->SamplePing();
	EXPECT_EQ(Ping.Next(), std::vector<std::string>{"[Ping] event=PingSample player=" + Id + " ping=50 netmode=1"});
	// Four samples gave two events, one for each new value.
	EXPECT_EQ(Catcher->Seen, (TArray<FString>{FString(Id.c_str()) + TEXT(" 42"), FString(Id.c_str()) + TEXT(" 50")}));

	// A server sees every connected player's sample; unknown players read 0.
	Other->GetTarnPlayerState()->UpdatePing(80.f);
	Other->SamplePing();
	EXPECT_EQ(Player->GetPingMs(), 50);
	EXPECT_EQ(Player->GetPlayerPing(FGuid(6, 0, 0, 0)), 80);
	EXPECT_EQ(Player->GetPlayerPing(FGuid(7, 0, 0, 0)), 0);
	// This controller was never given a player state, and its ping reads 0 instead of failing.
	EXPECT_EQ(F.World.World->SpawnActor<ATarnPlayerController>()->GetPingMs(), 0);
}

TEST(TarnClientStartup, BuildInfoAndTheTestGameModesRole)
{
	FServerFixture F;
	const std::string Info = F.World.World->SpawnActor<ATarnPlayerController>()->GetBuildInfo().ToUTF8();
	// Only the start and the end are fixed; the engine's version in the middle may change without
	// breaking the test.
	EXPECT_EQ(Info.rfind("build=" + FApp::GetBuildVersion().ToUTF8() + " engine=", 0), 0u) << Info;
	EXPECT_EQ(Info.substr(Info.size() - 6), " api=1");

	FTarnNewLines Test{"Test"};
	// The option string alone decides the role: without TarnMode the game mode is a lobby, with it
	// a room of that mode.
	for (const auto& [Options, Role, Mode] : {std::tuple{"", "Lobby", ""}, std::tuple{"?TarnMode=2v2", "Room", "2v2"}})
	{
		AGM_TarnTest* GameMode = F.World.World->SpawnActor<AGM_TarnTest>();
		GameMode->OptionsString = FString(Options);
		GameMode->BeginPlay();
		EXPECT_EQ(GameMode->GetTarnRole().ToUTF8(), Role);
		EXPECT_EQ(GameMode->GetTarnMode().ToUTF8(), Mode);
		const std::vector<std::string> Lines = Test.Next();
		ASSERT_EQ(Lines.size(), 1u);
		// Compared up to "map=", since the map's name depends on the world the fixture made.
		EXPECT_EQ(Lines[0].rfind(std::string("[Test] event=RoleBoot role=") + Role + " mode=" + Mode + " map=", 0), 0u) << Lines[0];
		// A login without a controller has to be logged with None in both places, not crash.
		GameMode->PostLogin(nullptr);
		EXPECT_EQ(Test.Next(), std::vector<std::string>{std::string("[Test] event=PostLogin role=") + Role + " pc=None ps=None"});
	}
}

TEST(TarnClientStartup, LateJoinAndSpectateRequestsAreServedOncePerLobbyConnection)
{
	FTarnLobbyFixture L;
	// Switched off so that an assignment ends with its log lines and does not send the test's
	// controller travelling.
	TTarnScopedValue<bool> NoTravel(L.Settings->bAutoTravelOnAssignment, false);
	FTarnNewLines Assign{"Assign"};
	const FGuid Spawning = L.Spawn();
	const FGuid Ready = L.Spawn();
	// Only this room is made Ready; the other keeps the state that Spawn() gave it.
	L.Entry(Ready).Record.State = ETarnInstanceState::Ready;
	ATarnPlayerController* Player = L.World.World->SpawnActor<ATarnPlayerController>();
	ATarnPlayerState* State = L.World.World->SpawnActor<ATarnPlayerState>();
	State->TarnPlayerId = FGuid(9, 0, 0, 0);
	Player->PlayerState = State;

	// No Playing room: the late joiner is refused silently, the spectator gets the Ready room.
	Player->ServerRequestLateJoin(FGuid());
	Player->ServerRequestSpectate(FGuid());
	std::vector<std::string> Lines = Assign.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Assign] event=LateJoinRejected reason=no_playing_slot"));
	EXPECT_TRUE(TarnHasLine(Lines, "[Assign] event=SpectateAssigned instance=" + Digits(Ready)));
	EXPECT_TRUE(TarnHasLine(Lines, "[Assign] event=Received trace="));
	// A refusal does not use up the connection's one late join, which the later request in this
	// test relies on.
	EXPECT_FALSE(Player->bLateJoinAssigned);
	EXPECT_TRUE(Player->bSpectateAssigned);

	// A second spectate request from this connection is ignored, even after the throttle.
	L.Clock.AdvanceSeconds(3.0);
	Player->ServerRequestSpectate(Spawning);
	EXPECT_TRUE(Assign.Next().empty());

	// A named room is served to a spectator in any state; a late joiner only into a match.
	ATarnPlayerController* Second = L.World.World->SpawnActor<ATarnPlayerController>();
	Second->ServerRequestSpectate(Spawning);
	EXPECT_TRUE(TarnHasLine(Assign.Next(), "[Assign] event=SpectateAssigned instance=" + Digits(Spawning)));
	L.Entry(Ready).Record.State = ETarnInstanceState::Playing;
	const int32 Reserved = L.Entry(Ready).Record.ReservedPlayers;
	// Set by hand to stand for a client that is still retrying; the successful assignment further
	// down has to clear it.
	Player->bLateJoinPending = true;
	L.Clock.AdvanceSeconds(3.0);
	// Another room is Playing by now, yet a request for this one is refused and not redirected
	// there.
	Player->ServerRequestLateJoin(Spawning);
	EXPECT_TRUE(TarnHasLine(Assign.Next(), "[Assign] event=LateJoinRejected reason=no_playing_slot"));
	L.Clock.AdvanceSeconds(3.0);
	Player->ServerRequestLateJoin(FGuid());
	Lines = Assign.Next();
	EXPECT_TRUE(TarnHasLine(Lines, "[Assign] event=LateJoinAssigned instance=" + Digits(Ready)));
	bool bRole = false;
	for (const std::string& Line : Lines) bRole |= Line.find(" role=1 token=1") != std::string::npos;
	EXPECT_TRUE(bRole);
	// The assignment answers the client's retry loop, and reserves nothing.
	EXPECT_FALSE(Player->bLateJoinPending);
	EXPECT_EQ(L.Entry(Ready).Record.ReservedPlayers, Reserved);
	// Now the late join is used up as well, so even a request past the throttle gets no line.
	L.Clock.AdvanceSeconds(3.0);
	Player->ServerRequestLateJoin(FGuid());
	EXPECT_TRUE(Assign.Next().empty());
}

TEST(TarnGuestResume, InARoomTheRestoredIdTakesBackTheSeatHeldForIt)
{
	FServerFixture F;
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(F.World.GameInstance);
	Room->HealthPort = 1;
	Room->bMatchStarted = true;
	const FGuid Secret(0xE, 0xE, 0xE, 0xE);
	FTarnDisconnectedSeat Held;
	Held.Seat = 1;
	Held.TeamId = 1;
	// The seat is kept under the derived id. It can be found only after the resume has turned the
	// secret into that id, so the order of those two steps matters.
	Room->DisconnectedSeats.Add(TarnGuestPublicId(Secret), Held);
	ATarnPlayerController* Player = F.Player(FGuid(3, 0, 0, 0));
	Player->ServerSetGuestId(Secret);
	EXPECT_EQ(Player->GetTarnPlayerState()->Seat, 1);
	EXPECT_EQ(Player->GetTarnPlayerState()->TeamId, 1);
	// The entry goes once the seat is taken, so the same seat cannot be handed out again.
	EXPECT_TRUE(Room->DisconnectedSeats.IsEmpty());
}

namespace
{
UWorld* World(FServerFixture& F) { return F.World.World; }
}

TEST(TarnClientFlood, OneClientsFloodOfStateMakingCallsStaysBoundedAndOthersStillPlay)
{
	FServerFixture F;
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	TTarnScopedValue<bool> Persist(Settings->bPersistGuestIdentity, true);
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(F.World.GameInstance);
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(F.World.GameInstance);
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(F.World.GameInstance);
	ASSERT_TRUE(Matcher && Session && Profiles);
	const std::string ProfilesDir = TarnSharedTestProject() / "Saved/TarnNet/Profiles";
	// With an error code passed in, a folder that does not exist gives the end iterator, so the
	// count is 0 and nothing is thrown.
	const auto CountFiles = [&ProfilesDir] {
		std::error_code Ignored;
		size_t N = 0;
		for (auto It = std::filesystem::directory_iterator(ProfilesDir, Ignored); It != std::filesystem::directory_iterator(); ++It) ++N;
		return N;
	};
	// The folder, the cache and the log are shared with other tests, so the limits below are set
	// against what was there before the flood.
	const size_t FilesBefore = CountFiles();
	const FTarnCategoryLogMark ProfileLog(TarnSharedTestProject().Path, "Profile");
	const int32 CachedBefore = Profiles->Profiles.Num();
	ATarnPlayerController* Flooder = F.Player(FGuid(0xF1, 0, 0, 0));
	World(F)->AddController(Flooder);
	// 100,000 calls of each, 10 ms apart: every one names something new.
	for (uint32 N = 0; N < 100000; ++N)
	{
		// N sits in the id's second word and in the mode's name, so no call repeats an earlier
		// one.
		Flooder->ServerSetGuestId(FGuid(0xF100, N, 1, 1));
		Flooder->ServerAutoParty(3, FString::Printf(TEXT("mode%u"), N));
		F.Clock.AdvanceSeconds(0.01);
	}
	EXPECT_LE(CountFiles(), FilesBefore + 4) << "a profile per identity, and a connection gets few";
	EXPECT_LE(Profiles->Profiles.Num(), CachedBefore + 2);
	EXPECT_LE(Session->ControllersByPlayer.Num(), 2);
	EXPECT_LE(Matcher->AutoPartyPools.Num(), 1);
	// Summed over the pools, so the flooder may wait in one place at most, whatever modes he has
	// named.
	int32 Waiting = 0;
	for (const auto& Pool : Matcher->AutoPartyPools) Waiting += Pool.Value.Num();
	EXPECT_LE(Waiting, 1);
	EXPECT_LE(ProfileLog.Gained().size(), size_t(16 * 1024)) << "refusals are not logged one by one";

	// Two other clients still make their automatic party and are queued.
	ATarnPlayerController* Ann = F.Player(FGuid(0xA1, 0, 0, 0));
	ATarnPlayerController* Ben = F.Player(FGuid(0xB1, 0, 0, 0));
	World(F)->AddController(Ann);
	World(F)->AddController(Ben);
	// Same size and same mode, so the second call fills the party of two. The queue then counts
	// both players, and the flooder, who asked for parties of three, is not among them.
	Ann->ServerAutoParty(2, TEXT("1v1"));
	Ben->ServerAutoParty(2, TEXT("1v1"));
	EXPECT_EQ(Matcher->GetQueueCount(), 2);
}
