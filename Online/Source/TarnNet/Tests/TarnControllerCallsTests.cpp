// The remote calls of the online player controller: their declared surface, their bodies run in
// this process, and the real thing between a lobby server and clients on 127.0.0.1, each a
// TarnNetTestPeer writing what it sees to a file of its own.
#include "TarnEventsSubsystem.h"
#include "TarnPartySubsystem.h"
#include "TarnClientSubsystem.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"
#include "NetPeerTestFixture.h"

#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/TestClock.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Listens to the controller's and the event service's dynamic delegates, which need a UObject with
// reflected handlers. Everything lands in the single list Seen, so the order between different
// events can be compared as well.
class UTarnCallsCatcherForTest : public UObject
{
	UCLASS_BODY(UTarnCallsCatcherForTest, UObject, TarnNet)

public:
	UFUNCTION(HandleError, FUNC_None, "Code", "Message")
	void HandleError(int32 Code, const FString& Message) { Seen.Add(FString::Printf(TEXT("error %d:%s"), Code, *Message)); }
	UFUNCTION(HandleStats, FUNC_None, "PlayerId", "Stats")
	void HandleStats(FGuid PlayerId, const FTarnMatchStats& Stats) { Seen.Add(FString::Printf(TEXT("stats %s %d"), *PlayerId.ToString(), Stats.Kills)); }
	UFUNCTION(HandleFaction, FUNC_None, "PlayerId", "FactionId")
	void HandleFaction(FGuid PlayerId, int32 FactionId) { Seen.Add(FString::Printf(TEXT("faction %s %d"), *PlayerId.ToString(), FactionId)); }
	UFUNCTION(HandleExpired, FUNC_None, "InviteId")
	void HandleExpired(FGuid InviteId) { Seen.Add(TEXT("expired ") + InviteId.ToString()); }
	UFUNCTION(HandleResult, FUNC_None, "InviteId", "bAccepted", "Reason")
	void HandleResult(FGuid InviteId, bool bAccepted, const FString& Reason)
	{
		Seen.Add(FString::Printf(TEXT("result %s %d %s"), *InviteId.ToString(), bAccepted ? 1 : 0, *Reason));
	}

	TArray<FString> Seen;
};

// Counts every place where the needle starts, inside lines too, and moves on by one character, so
// overlapping finds count. Needles that must match a line's end carry the \r\n themselves.
size_t CountControllerCalls(const std::string& Text, const std::string& Needle)
{
	size_t N = 0;
	for (size_t At = Text.find(Needle); At != std::string::npos; At = Text.find(Needle, At + 1)) ++N;
	return N;
}
}

// Pins the network surface of the controller. Lobby and client have to agree on names, parameter
// order and types, so a change here is a change of protocol.
TEST(TarnControllerCalls, EveryRemoteCallHasItsNameParametersAndFlags)
{
	struct FCall
	{
		const char* Name;
		bool bServer;
		std::vector<std::string> Params; // "Name:Type"
	};
	// One row per remote call, with its parameters in declared order. The loop goes from this
	// table to the class, so a new call is covered only once it has a row, and the two totals at
	// the end must be raised with it.
	const std::vector<FCall> Calls = {
		{"ClientJoinTokenAccepted", false, {}},
		{"ClientPartyInviteExpired", false, {"InviteId:FGuid"}},
		{"ClientPartyInviteResult", false, {"InviteId:FGuid", "bAccepted:bool", "Reason:FString"}},
		{"ClientPartyReadyChanged", false, {"PartyId:FGuid", "PlayerId:FGuid", "bReady:bool"}},
		{"ClientPartyRematchStarted", false, {"PartyId:FGuid"}},
		{"ClientPartyReturned", false, {"PartyId:FGuid", "MatchId:FGuid"}},
		{"ClientPartyStateChanged", false, {"PartyId:FGuid", "State:ETarnPartyState"}},
		{"ClientPartyUpdated", false, {"PartyId:FGuid", "Snapshot:FTarnPartySnapshot"}},
		{"ClientProfileBlockChunk", false, {"BlockId:FName", "Version:int32", "Index:int32", "Data:TArray<uint8>"}},
		{"ClientProfileBlockDef", false, {"BlockId:FName", "Version:int32", "SchemaVersion:int32", "TotalBytes:int32", "ChunkCount:int32"}},
		{"ClientProfileBlockError", false, {"BlockId:FName", "Code:int32", "Message:FString"}},
		{"ClientReceiveAssignment", false,
			{"Address:FString", "GamePort:int32", "InstanceId:FGuid", "LobbyAddress:FString", "TraceId:FGuid", "TeamId:int32", "JoinRole:ETarnJoinRole",
				"JoinToken:FString"}},
		{"ClientReceiveError", false, {"Code:int32", "Message:FString"}},
		{"ClientReceivePartyInvite", false, {"Invite:FTarnPartyInvite"}},
		{"ClientReturnToLobby", false, {"LobbyAddress:FString"}},
		{"ClientStartReadyCheck", false, {"TimeoutSeconds:float", "TraceId:FGuid"}},
		{"ServerAcceptPartyInvite", true, {"InviteId:FGuid"}},
		{"ServerAutoParty", true, {"PartySize:int32", "Mode:FString"}},
		{"ServerCancelMatch", true, {}},
		{"ServerClaimReconnect", true, {}},
		{"ServerConcede", true, {}},
		{"ServerCreateParty", true, {}},
		{"ServerDeclinePartyInvite", true, {"InviteId:FGuid"}},
		{"ServerEnqueueMatch", true, {"Mode:FString"}},
		{"ServerInvitePartyMember", true, {"PlayerId:FGuid"}},
		{"ServerJoinParty", true, {"PartyId:FGuid"}},
		{"ServerKickPartyMember", true, {"PlayerId:FGuid"}},
		{"ServerLeaveParty", true, {}},
		{"ServerPartyRematch", true, {}},
		{"ServerProfileBlockAck", true, {"BlockId:FName", "Version:int32"}},
		{"ServerReadyCheckReply", true, {"bAccept:bool"}},
		{"ServerReconnect", true, {}},
		{"ServerReportActivity", true, {}},
		{"ServerReportDeviceEvidence", true, {"Evidence:FTarnDeviceEvidence"}},
		{"ServerReportTravelFailed", true, {"InstanceId:FGuid"}},
		{"ServerRequestAssignment", true, {"Mode:FString"}},
		{"ServerRequestLateJoin", true, {"InstanceId:FGuid"}},
		{"ServerRequestProfileBlock", true, {"BlockId:FName", "KnownVersion:int32"}},
		{"ServerRequestSpectate", true, {"InstanceId:FGuid"}},
		{"ServerRequestSurrender", true, {}},
		{"ServerSetAllowBots", true, {"bAllow:bool"}},
		{"ServerSetGuestId", true, {"GuestId:FGuid"}},
		{"ServerSetPartyMode", true, {"Mode:FString"}},
		{"ServerSetPartyRanked", true, {"bRanked:bool"}},
		{"ServerSetPartyReady", true, {"bReady:bool"}},
		{"ServerSetReady", true, {"bReady:bool"}},
		{"ServerStartPartyMatch", true, {}},
		{"ServerSubmitJoinToken", true, {"Token:FString", "Trace:FString"}},
		{"ServerTestPartyMatchCycle", true, {}},
		{"ServerTransferPartyLeader", true, {"PlayerId:FGuid"}},
		{"ServerVoteSurrender", true, {"bYes:bool"}},
	};
	// Server calls that scripts may not start. With 35 server calls and these four taken out, 31
	// carry the callable flag; client calls never do.
	const std::vector<std::string> NotScriptCallable = {"ServerProfileBlockAck", "ServerReportDeviceEvidence", "ServerSubmitJoinToken", "ServerTestPartyMatchCycle"};
	int32 Servers = 0;
	for (const FCall& Call : Calls)
	{
		SCOPED_TRACE(Call.Name);
		const UFunction* F = ATarnPlayerController::StaticClass()->FindFunctionByName(FName(UTF8_TO_TCHAR(Call.Name)));
		ASSERT_NE(F, nullptr);
		EXPECT_TRUE(F->HasAllFunctionFlags(FUNC_Net));
		// Both directions are compared, so a call flagged for server and client at once fails, as
		// does one with neither flag.
		EXPECT_EQ(F->HasAnyFunctionFlags(FUNC_NetServer), Call.bServer);
		EXPECT_EQ(F->HasAnyFunctionFlags(FUNC_NetClient), !Call.bServer);
		// The activity report is the only call that may be lost on the way; the others must
		// arrive.
		EXPECT_EQ(F->HasAnyFunctionFlags(FUNC_NetReliable), std::string(Call.Name) != "ServerReportActivity");
		const bool bCallable = Call.bServer && std::find(NotScriptCallable.begin(), NotScriptCallable.end(), Call.Name) == NotScriptCallable.end();
		EXPECT_EQ(F->HasAnyFunctionFlags(FUNC_BlueprintCallable), bCallable);
		std::vector<std::string> Params;
		// A function's property list can hold more than its parameters, so the flag picks out
		// those, in declared order.
		for (TFieldIterator<FProperty> It(F); It; ++It)
			if (It->HasAnyPropertyFlags(CPF_Parm)) Params.push_back(It->GetName().ToUTF8() + ":" + It->GetCPPType().ToUTF8());
		EXPECT_EQ(Params, Call.Params);
		Servers += Call.bServer ? 1 : 0;
	}
	// A row added with the wrong direction, or added without thought for these numbers, shows up
	// here.
	EXPECT_EQ(Servers, 35);
	EXPECT_EQ(static_cast<int32>(Calls.size()) - Servers, 16);
}

TEST(TarnControllerCalls, PartyCallsWithoutTheirSubjectsAnswerOnlyCreateAndJoin)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 19, 4, 0, 0));
	// The log file is named after the day, so the date given to the test clock and the one in this
	// path must stay the same.
	const std::string AssignLog = Project / "Saved/Logs/TarnNet/Assign/Marrowvale-Assign-2026.12.19.log";

	// No game instance, so no party service: create and join tell the caller, with an empty
	// message; a second create inside the interval is dropped without a word.
	ATarnPlayerController* Lonely = NewObject<ATarnPlayerController>();
	Lonely->ServerCreateParty();
	Lonely->ServerCreateParty();
	Lonely->ServerJoinParty(FGuid(1, 2, 3, 4));
	// Three calls, two failures: the repeated create was dropped. The line end directly behind
	// "message=" is what proves the message empty.
	EXPECT_EQ(CountControllerCalls(FTarnTestProject::ReadBytes(AssignLog), "| [Assign] event=Failed code=9001 Unknown message=\r\n"), 2u);

	// With the party service but no player state of ours, every other party call stays silent.
	FTarnWorldFixture Fixture;
	// Spawned without a player state, which is the subject the following calls lack.
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
	UTarnCallsCatcherForTest* Catcher = NewObject<UTarnCallsCatcherForTest>();
	UTarnEventsSubsystem::Get(Controller)->OnError.AddDynamic(Catcher, &UTarnCallsCatcherForTest::HandleError);
	// Makes sure that the silence below comes from the absent player state and not from an absent
	// service, which was the case above.
	ASSERT_NE(UTarnPartySubsystem::Get(Controller), nullptr);
	Controller->ServerLeaveParty();
	Controller->ServerKickPartyMember(FGuid(1, 1, 1, 1));
	Controller->ServerInvitePartyMember(FGuid(1, 1, 1, 1));
	Controller->ServerAcceptPartyInvite(FGuid(1, 1, 1, 1));
	Controller->ServerDeclinePartyInvite(FGuid(1, 1, 1, 1));
	Controller->ServerSetPartyMode(TEXT("2v2"));
	Controller->ServerSetPartyRanked(true);
	Controller->ServerSetPartyReady(true);
	Controller->ServerTransferPartyLeader(FGuid(1, 1, 1, 1));
	Controller->ServerStartPartyMatch();
	Controller->ServerPartyRematch();
	Controller->ServerTestPartyMatchCycle();
	EXPECT_TRUE(Catcher->Seen.IsEmpty());
	// Each passed its own key once.
	EXPECT_EQ(Controller->RpcThrottle.RpcLastCallTimes.Num(), 11);
}

TEST(TarnControllerCalls, BotPreferenceProfileAnswersAndTheTestCycle)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 20, 4, 0, 0));
	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
	ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
	UTarnCallsCatcherForTest* Catcher = NewObject<UTarnCallsCatcherForTest>();
	UTarnEventsSubsystem::Get(Controller)->OnError.AddDynamic(Catcher, &UTarnCallsCatcherForTest::HandleError);
	const FTarnCategoryLogMark MatchMark(Project.Path, "Match");

	// Without a player state the preference has nowhere to go, yet the key's interval starts.
	Controller->ServerSetAllowBots(false);
	Controller->PlayerState = State;
	// Half a second is enough for the key to be free again, so this call is the one that counts.
	Clock.AdvanceSeconds(0.5);
	Controller->ServerSetAllowBots(false);
	EXPECT_FALSE(State->bAllowBots);
	// Only 0.4 seconds after the last accepted call, so this one is dropped and the preference
	// stays false.
	Clock.AdvanceSeconds(0.4);
	Controller->ServerSetAllowBots(true);
	EXPECT_FALSE(State->bAllowBots) << "inside the interval the call is dropped";
	const std::string Name = Controller->GetName().ToUTF8();
	// Only what was logged since the mark, so one accepted call out of three has to show as
	// exactly one line.
	const std::string Match = MatchMark.Gained();
	EXPECT_EQ(CountControllerCalls(Match, "| [Match] event=BotPreference player=" + Name + " allowBots=0\r\n"), 1u);
	EXPECT_EQ(CountControllerCalls(Match, "allowBots=1"), 0u);

	// A profile block for a player without an identity is refused with its own error.
	Controller->ServerRequestProfileBlock(FName(TEXT("Basic")), 0);
	EXPECT_EQ(Catcher->Seen.Last(), TEXT("error 5002:profile unavailable"));
	EXPECT_NE(TarnCategoryLog(Project.Path, "Profile").find("| [Profile] event=BlockError block=Basic code=5002 DataCorrupt message=profile unavailable\r\n"),
		std::string::npos);
	// The error also ends a download of that block, and only of that one.
	Controller->PendingProfileBlocks.Add(FName(TEXT("Basic")), FTarnPendingBlockTransfer());
	Controller->PendingProfileBlocks.Add(FName(TEXT("Inventory")), FTarnPendingBlockTransfer());
	Fixture.World->GetTimerManager().SetTimer(Controller->PendingProfileBlocks[FName(TEXT("Basic"))].TimeoutTimer, [] {}, 5.0f, false);
	// Copied out before the error arrives: the entry that holds the handle is about to be removed,
	// and the timer could not be asked about afterwards.
	const FTimerHandle Timer = Controller->PendingProfileBlocks[FName(TEXT("Basic"))].TimeoutTimer;
	Controller->ClientProfileBlockError(FName(TEXT("Basic")), 5004, TEXT("late"));
	EXPECT_FALSE(Controller->PendingProfileBlocks.Contains(FName(TEXT("Basic"))));
	EXPECT_TRUE(Controller->PendingProfileBlocks.Contains(FName(TEXT("Inventory"))));
	// A timer left running would fire later for a download that no longer exists.
	EXPECT_FALSE(Fixture.World->GetTimerManager().IsTimerActive(Timer));
	// The acknowledgement is only logged here, with the controller's name, the block and the
	// version.
	Controller->ServerProfileBlockAck(FName(TEXT("Basic")), 12);
	EXPECT_NE(TarnCategoryLog(Project.Path, "Profile").find("| [Profile] event=BlockAck player=" + Name + " block=Basic version=12\r\n"), std::string::npos);

	// The test cycle runs only on a lobby started with its switch, and needs a party of the caller's.
	const FTarnCategoryLogMark PartyMark(Project.Path, "Party");
	// Without the switch the call must leave no trace and must not start an interval either: the
	// same call is made again below without advancing the clock, and has to get through.
	Controller->ServerTestPartyMatchCycle();
	EXPECT_EQ(PartyMark.Gained().find("TestCycle"), std::string::npos);
	const FString OldCommandLine = FCommandLine::Get();
	FCommandLine::Set(*(OldCommandLine + TEXT(" -TarnNetTestPartyCycle")));
	Controller->ServerTestPartyMatchCycle();
	// Restored before the assertion, so a failure there cannot hand the switch on to later tests.
	FCommandLine::Set(*OldCommandLine);
	EXPECT_NE(TarnCategoryLog(Project.Path, "Party").find("| [Party] event=TestCycleFailed reason=no_party\r\n"), std::string::npos);
}

TEST(TarnControllerCalls, ClientSideOfInvitesKeepsThePendingInviteByItsId)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 21, 4, 0, 0));
	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
	UTarnCallsCatcherForTest* Catcher = NewObject<UTarnCallsCatcherForTest>();
	Controller->OnPartyInviteExpired.AddDynamic(Catcher, &UTarnCallsCatcherForTest::HandleExpired);
	Controller->OnPartyInviteResult.AddDynamic(Catcher, &UTarnCallsCatcherForTest::HandleResult);

	FTarnPartyInvite Out;
	// A marker value: when there is no pending invite, the function must return false and leave
	// the caller's struct as it was.
	Out.InviterName = TEXT("untouched");
	EXPECT_FALSE(Controller->GetPendingPartyInvite(Out));
	EXPECT_EQ(Out.InviterName.ToUTF8(), "untouched");

	FTarnPartyInvite First;
	First.InviteId = FGuid(1, 0, 0, 1);
	First.PartyId = FGuid(2, 0, 0, 2);
	First.InviterId = FGuid(3, 0, 0, 3);
	First.PartyMode = TEXT("3v3");
	First.RemainingSeconds = 30;
	// A copy with only the id changed, so whatever tells the two invites apart has to be the
	// invite id.
	FTarnPartyInvite Second = First;
	Second.InviteId = FGuid(1, 0, 0, 9);
	Controller->ClientReceivePartyInvite(First);
	Controller->ClientReceivePartyInvite(Second);
	ASSERT_TRUE(Controller->GetPendingPartyInvite(Out));
	EXPECT_EQ(Out.InviteId, Second.InviteId) << "a later invite replaces the earlier one";

	// Results and expiries of another invite are raised but keep the pending one.
	Controller->ClientPartyInviteResult(First.InviteId, false, TEXT("declined"));
	Controller->ClientPartyInviteExpired(First.InviteId);
	EXPECT_TRUE(Controller->GetPendingPartyInvite(Out));
	Controller->ClientPartyInviteExpired(Second.InviteId);
	EXPECT_FALSE(Controller->GetPendingPartyInvite(Out));
	// First is received once more and becomes the pending one, so that its accepted result can
	// clear it. Expiry and result are thus both shown to end an invite.
	Controller->ClientReceivePartyInvite(First);
	Controller->ClientPartyInviteResult(First.InviteId, true, TEXT("accepted"));
	EXPECT_FALSE(Controller->GetPendingPartyInvite(Out));
	// All four notifications in the order of the calls, whether or not they touched the pending
	// invite.
	EXPECT_EQ(Catcher->Seen, (TArray<FString>{TEXT("result 00000001000000000000000000000001 0 declined"), TEXT("expired 00000001000000000000000000000001"),
								 TEXT("expired 00000001000000000000000000000009"), TEXT("result 00000001000000000000000000000001 1 accepted")}));

	const std::string Party = TarnCategoryLog(Project.Path, "Party");
	// Second's line: its id ends in 9, while party, inviter, mode and the 30 seconds were copied
	// from First.
	EXPECT_NE(Party.find("| [Party] event=InviteReceived invite=00000001000000000000000000000009 party=00000002000000000000000000000002 "
						 "inviter=00000003000000000000000000000003 mode=3v3 ttl=30s\r\n"),
		std::string::npos);
	EXPECT_NE(Party.find("| [Party] event=InviteResult invite=00000001000000000000000000000001 accepted=0 reason=declined\r\n"), std::string::npos);
	EXPECT_NE(Party.find("| [Party] event=InviteExpiredClient invite=00000001000000000000000000000009\r\n"), std::string::npos);
}

TEST(TarnControllerCalls, TestSwitchesAcceptTheLastInviteAndGetReadyOnAcceptance)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 24, 4, 0, 0));
	// Kept because the switches are put in by hand and have to be taken out again at the end of
	// the test.
	const FString OldCommandLine = FCommandLine::Get();
	FCommandLine::Set(*(OldCommandLine + TEXT(" -TarnNetTestPartyAutoAccept -TarnNetTestPartyReadyOnAccept")));
	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();

	// Two invites within a second: the second restarts the timer, so one accept goes out.
	FTarnPartyInvite Invite;
	Invite.InviteId = FGuid(1, 0, 0, 1);
	Controller->ClientReceivePartyInvite(Invite);
	// 0.6 seconds after the first invite nothing is due yet. The second invite starts the wait
	// anew, so after the next 0.6 the first has waited 1.2 but the second only 0.6.
	Fixture.World->GetTimerManager().Tick(0.6f);
	Invite.InviteId = FGuid(1, 0, 0, 2);
	Controller->ClientReceivePartyInvite(Invite);
	Fixture.World->GetTimerManager().Tick(0.6f);
	// The throttle notes the time of every call it lets through under its key, so a key's presence
	// tells whether the accept was sent without needing a party to accept into.
	EXPECT_FALSE(Controller->RpcThrottle.RpcLastCallTimes.Contains(TEXT("party_accept")));
	// Now 1.2 seconds have passed since the second invite, and the accept goes out.
	Fixture.World->GetTimerManager().Tick(0.6f);
	EXPECT_TRUE(Controller->RpcThrottle.RpcLastCallTimes.Contains(TEXT("party_accept")));
	Clock.AdvanceSeconds(5.0);
	Fixture.World->GetTimerManager().Tick(5.0f);
	EXPECT_EQ(TarnCategoryLog(Project.Path, "Client").find("key=party_accept"), std::string::npos) << "no second accept was tried";

	// An accepted result makes the player ready at once; a declined one does not.
	Controller->ClientPartyInviteResult(FGuid(1, 0, 0, 2), false, TEXT("declined"));
	// Tested before the accepted result is sent, since the key, once recorded, stays in the map.
	EXPECT_FALSE(Controller->RpcThrottle.RpcLastCallTimes.Contains(TEXT("party_ready")));
	Controller->ClientPartyInviteResult(FGuid(1, 0, 0, 2), true, TEXT("accepted"));
	EXPECT_TRUE(Controller->RpcThrottle.RpcLastCallTimes.Contains(TEXT("party_ready")));
	FCommandLine::Set(*OldCommandLine);
}

TEST(TarnControllerCalls, ClientCallsOfReadyCheckAndAdmissionLogAndClearTheirState)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 22, 4, 0, 0));
	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
	const std::string Name = Controller->GetName().ToUTF8();

	// The default settings answer a ready check by themselves one second later.
	Controller->ClientStartReadyCheck(12.0f, FGuid(7, 7, 7, 7));
	// The timeout is written with one decimal, so 12 seconds read "12.0s".
	EXPECT_NE(TarnCategoryLog(Project.Path, "Ready").find("| [Ready] event=ReadyCheckStart trace=00000007000000070000000700000007 client player=" + Name +
													  " timeout=12.0s\r\n"),
		std::string::npos);
	// Only the running timer is tested. The timers are not ticked here, so no reply is sent.
	EXPECT_TRUE(Fixture.World->GetTimerManager().IsTimerActive(Controller->ReadyCheckAutoAcceptTimer));

	UTarnClientSubsystem* Client = UTarnClientSubsystem::GetForGameInstance(Fixture.GameInstance);
	ASSERT_NE(Client, nullptr);
	// Both are filled in by hand as if a join were under way. Once the server has accepted the
	// token, neither may be left over for a later connection.
	Client->PendingJoinToken = TEXT("token");
	Client->PendingTrace = TEXT("trace");
	Controller->ClientJoinTokenAccepted();
	EXPECT_TRUE(Client->PendingJoinToken.IsEmpty());
	EXPECT_TRUE(Client->PendingTrace.IsEmpty());
	EXPECT_NE(TarnCategoryLog(Project.Path, "Room").find("| [Room] event=JoinTokenAccepted player=" + Name + "\r\n"), std::string::npos);

	// An empty lobby address only drops the pending token: the client stays.
	Client->PendingJoinToken = TEXT("token");
	// The token has to go even though there is nowhere to travel to, and the line is still
	// written, with nothing after "url=".
	Controller->ClientReturnToLobby(TEXT(""));
	EXPECT_TRUE(Client->PendingJoinToken.IsEmpty());
	EXPECT_NE(TarnCategoryLog(Project.Path, "Lobby").find("| [Lobby] event=ReturnToLobby url=\r\n"), std::string::npos);
	// Still in the fixture's world, so no travel was started.
	EXPECT_EQ(Controller->GetWorld(), Fixture.World);
}

TEST(TarnControllerCalls, RepNotificationsLogAndRaiseTheOwningControllersEvent)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 23, 4, 0, 0));
	FTarnWorldFixture Fixture;
	ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
	FActorSpawnParameters Params;
	// The owner is the only thing that sets the two states apart: Owned leads to the controller,
	// Stray to nobody.
	Params.Owner = Controller;
	ATarnPlayerState* Owned = Fixture.World->SpawnActor<ATarnPlayerState>(nullptr, Params);
	ATarnPlayerState* Stray = Fixture.World->SpawnActor<ATarnPlayerState>();
	UTarnCallsCatcherForTest* Catcher = NewObject<UTarnCallsCatcherForTest>();
	Controller->OnMatchStatsUpdated.AddDynamic(Catcher, &UTarnCallsCatcherForTest::HandleStats);
	Controller->OnFactionAssigned.AddDynamic(Catcher, &UTarnCallsCatcherForTest::HandleFaction);

	for (ATarnPlayerState* S : {Owned, Stray})
	{
		// The ids differ in their last digit alone, 1 for Owned and 2 for Stray.
		S->TarnPlayerId = FGuid(0xA, 0, 0, S == Owned ? 1 : 2);
		// Every field gets a different number, so two fields swapped in the log line would be
		// noticed. Note that the line lists deaths before assists.
		S->MatchStats.Placement = 1;
		S->MatchStats.Kills = 2;
		S->MatchStats.Assists = 3;
		S->MatchStats.Deaths = 4;
		S->MatchStats.Score = 6;
		S->FactionId = 2;
		// Nothing is replicated within a single process, so the notifications are called by hand
		// after the values are set, the order in which a client would see them.
		S->OnRep_MatchStats();
		S->OnRep_FactionId();
	}
	// Only the state owned by a controller of ours raises an event; both log.
	EXPECT_EQ(Catcher->Seen, (TArray<FString>{TEXT("stats 0000000A000000000000000000000001 2"), TEXT("faction 0000000A000000000000000000000001 2")}));
	const std::string Stats = TarnCategoryLog(Project.Path, "Stats");
	// This is Stray's line, which shows that logging does not depend on having an owner.
	EXPECT_NE(Stats.find("| [Stats] event=StatsReplicatedClient player=0000000A000000000000000000000002 placement=1 kills=2 deaths=4 assists=3 score=6\r\n"),
		std::string::npos);
	// The id is cut before its last digit, so the needle matches the line of both states.
	EXPECT_EQ(CountControllerCalls(TarnCategoryLog(Project.Path, "Faction"), "event=FactionAssignedClient player=0000000A00000000000000000000000"), 2u);
	EXPECT_NE(TarnCategoryLog(Project.Path, "Faction").find("| [Faction] event=FactionAssignedClient player=0000000A000000000000000000000001 faction=2\r\n"),
		std::string::npos);
}

// ---- Across processes ----

namespace
{
// Starts a server and clients as separate processes and reads what each one wrote, once from its
// output lines and once from its category logs. The tests above run the bodies of the calls; these
// show that the calls cross the connection.
class FTarnPeers : public FNetPeerTestFixture
{
protected:
	FTarnPeers() : FNetPeerTestFixture(TARN_NET_TEST_PEER, "TarnControllerCalls") {}

	int StartServer() { return FNetPeerTestFixture::StartServer("server", "Lobby?game=TarnNetTestGameMode"); }
	// The player's name travels in the address as an option, while the scenario, which decides
	// what calls the peer makes, is a switch behind it. The name also identifies the process and
	// its folder in later lookups.
	void StartClient(int Port, const std::string& Name, const std::string& Scenario)
	{
		Start(Name, "127.0.0.1:" + std::to_string(Port) + "?Name=" + Name + " -Scenario=" + Scenario);
	}

	// Waits for an event line in a peer's category log.
	std::string WaitForEvent(const std::string& Name, const std::string& Category, const std::string& Needle) const
	{
		// Real time, not a test clock, since the other processes run on their own. The log is read
		// again every 20 ms for up to 15 seconds, and at least once.
		const double Until = FPlatformTime::Seconds() + 15.0;
		do
		{
			const std::string Log = TarnCategoryLog(Dir(Name), Category);
			if (Log.find(Needle) != std::string::npos) return Log;
			FPlatformProcess::Sleep(0.02f);
		} while (FPlatformTime::Seconds() < Until);
		// Not fatal: the test goes on with whatever the log holds, so its later comparisons can
		// show more of what went wrong.
		ADD_FAILURE() << Name << " never wrote \"" << Needle << "\" under " << Category;
		return TarnCategoryLog(Dir(Name), Category);
	}
};
}

TEST_F(FTarnPeers, ServerCallsReachTheCallersOwnControllerInOrder)
{
	const int Port = StartServer();
	ASSERT_GT(Port, 0);
	StartClient(Port, "Bob", "Create");
	// Alice is started only when Bob's call has arrived, so his controller and his party exist
	// before hers and the order on the server is fixed.
	WaitFor("server", "server Throttle Bob party_create");
	StartClient(Port, "Alice", "Order");
	// The bot preference is the last call of her scenario. Once it has arrived, the list of the
	// earlier ones is complete and can be compared exactly.
	WaitFor("server", "server AllowBots Alice 0");

	// Each call passed its own key on Alice's controller, in the order she sent them, the
	// unreliable activity report among them.
	std::vector<std::string> Alice = Matching("server", "server Throttle Alice ");
	EXPECT_EQ(Alice, (std::vector<std::string>{"server Throttle Alice enqueue", "server Throttle Alice party_create", "server Throttle Alice party_join",
						 "server Throttle Alice activity", "server Throttle Alice party_mode", "server Throttle Alice party_invite", "server Throttle Alice ready",
						 "server Throttle Alice vote", "server Throttle Alice jointoken", "server Throttle Alice spectate", "server Throttle Alice allowbots"}));
	// Bob made a single call. A second key under his name would mean that one of Alice's calls had
	// run on his controller.
	EXPECT_EQ(Matching("server", "server Throttle Bob "), (std::vector<std::string>{"server Throttle Bob party_create"}));
	EXPECT_TRUE(Matching("server", "server AllowBots Bob").empty());

	// The name and the number of the acknowledgement arrived; so did the bot preference.
	EXPECT_NE(WaitForEvent("server", "Profile", " block=Inventory version=3\r\n").find("| [Profile] event=BlockAck player="), std::string::npos);
	const std::string Match = WaitForEvent("server", "Match", "event=BotPreference");
	// One line in total, and that one with 0, so the server saw neither a repeat nor a default
	// value.
	EXPECT_EQ(CountControllerCalls(Match, "event=BotPreference player="), 1u);
	EXPECT_EQ(CountControllerCalls(Match, " allowBots=0\r\n"), 1u);
}

TEST_F(FTarnPeers, ClientCallsReachOnlyTheOwningClientAndReplicationNotifiesIt)
{
	const int Port = StartServer();
	ASSERT_GT(Port, 0);
	StartClient(Port, "Bob", "Create");
	// Bob must be listening before Alice's calls are made, or his silence at the end of the test
	// would prove nothing.
	WaitFor("Bob", "client Bound");
	StartClient(Port, "Alice", "Listen");
	// The last thing Alice writes in this scenario, so her calls are in by then.
	WaitFor("Alice", "client Fields after");

	const std::string Party = "00000022000000020000000200000002";
	const std::string Invite = "00000011000000010000000100000001";
	const std::string Inviter = "00000033000000030000000300000003";
	// What Alice's peer writes for each call, in sending order. The two bytes after "Bob" are an é
	// in UTF-8, so the name must arrive with more than plain ASCII intact. "pending=" is the
	// invite held after the event: a result for another invite keeps it, its own expiry clears it.
	const std::vector<std::string> Expected = {
		"client InviteReceived " + Invite + " party=" + Party + " inviter=" + Inviter + " invitee=0000000A000000000000000000000000 name=Bob \xC3\xA9 mode=2v2 "
			"expires=1800000000 remaining=30 pending=" + Invite,
		"client InviteResult 00000099000000090000000900000009 accepted=0 reason=declined pending=" + Invite,
		"client InviteExpired " + Invite + " pending=none",
		"client PartyUpdated " + Party + " valid=1 leader=" + Inviter + " mode=2v2 state=1 max=4 members Bob:1 Alice:0",
		"client PartyStateChanged " + Party + " InMatch",
		"client PartyReadyChanged " + Party + " " + Inviter + " 1",
		"client PartyReturned " + Party + " 00000044000000040000000400000004",
		"client PartyRematchStarted " + Party,
		"client Error 5001 block too large",
		"client Error 7002 party_full",
	};
	std::vector<std::string> Seen;
	// Lines about fields, binding, stats and faction are left out, because replication is not
	// ordered against the remote calls and could land anywhere between them.
	for (const std::string& L : Lines("Alice"))
		if (L.rfind("client ", 0) == 0 && L.rfind("client Fields", 0) != 0 && L.rfind("client Bound", 0) != 0 && L.rfind("client MatchStats", 0) != 0 &&
			L.rfind("client Faction", 0) != 0)
			Seen.push_back(L);
	// Drops what follows the expected calls. The minimum matters: resizing a shorter list upwards
	// would pad it with empty strings and blur the report of what is absent.
	Seen.resize(std::min(Seen.size(), Expected.size()));
	EXPECT_EQ(Seen, Expected);

	// The client's own log lines of the same calls, and the up-to-date block acknowledged back.
	const std::string AliceParty = TarnCategoryLog(Dir("Alice"), "Party");
	EXPECT_NE(AliceParty.find("| [Party] event=ClientUpdated party=" + Party + " leader=" + Inviter + " members=2 state=1\r\n"), std::string::npos);
	EXPECT_NE(AliceParty.find("| [Party] event=ClientState party=" + Party + " state=3\r\n"), std::string::npos);
	EXPECT_NE(TarnCategoryLog(Dir("Alice"), "Profile").find("| [Profile] event=BlockUpToDate block=Basic version=7\r\n"), std::string::npos);
	// A round trip: the server announced version 7, the client found it already had it and sent
	// the acknowledgement that is logged here.
	EXPECT_NE(WaitForEvent("server", "Profile", " block=Basic version=7\r\n").find("| [Profile] event=BlockAck player="), std::string::npos);

	// Replicated stats and faction ran their notifications; the events are the owner's.
	EXPECT_EQ(WaitFor("Alice", "client MatchStatsUpdated"), "client MatchStatsUpdated 0000000A000000000000000000000000 1 2 3 4 5 6");
	EXPECT_EQ(WaitFor("Alice", "client FactionAssigned"), "client FactionAssigned 0000000A000000000000000000000000 1");
	// Alice also receives Bob's faction, but a change to another player's state must not raise her
	// event.
	EXPECT_EQ(Matching("Alice", "client FactionAssigned").size(), 1u);
	// WaitForEvent reports a failure itself when the line does not come; the size test merely uses
	// its result.
	EXPECT_NE(WaitForEvent("Alice", "Stats", "event=StatsReplicatedClient player=0000000A000000000000000000000000 placement=1 kills=2 deaths=4 assists=3 score=6\r\n")
				  .size(),
		0u);

	// Only replicated fields arrived; the server-only ones show their defaults everywhere.
	std::vector<std::string> After = Matching("Alice", "client Fields after ");
	// One line for each player state Alice can see, her own and Bob's.
	ASSERT_EQ(After.size(), 2u);
	for (const std::string& L : After)
	{
		SCOPED_TRACE(L);
		// These fields are not sent to clients, so even Alice's own state shows defaults for them.
		EXPECT_NE(L.find(" desired=-1 role=0 tokenPlayer=00000000000000000000000000000000 tokenInstance=00000000000000000000000000000000 valid=0 raw="), std::string::npos);
		// A value that must stay on the server; seeing it on a client would mean that the field is
		// replicated.
		EXPECT_EQ(L.find("ping=4321"), std::string::npos);
	}
	// The two lines may come in either order, so they are told apart by name before they are
	// compared.
	const bool bAliceFirst = After[0].find(" Alice ") != std::string::npos;
	const std::string& Own = bAliceFirst ? After[0] : After[1];
	const std::string& Other = bAliceFirst ? After[1] : After[0];
	// Her own line and Bob's carry different values in every field compared, so a mix-up between
	// the two states would show.
	EXPECT_NE(Own.find("id=0000000A000000000000000000000000 elo=1234 seat=3 faction=1 "), std::string::npos);
	EXPECT_NE(Other.find(" Bob id=0000000B000000000000000000000000 elo=999 seat=1 faction=0 "), std::string::npos);

	// Bob heard none of Alice's calls (only his own party's update after his create); his own
	// faction change is his event, Alice's only a line.
	EXPECT_EQ(WaitFor("Bob", "client FactionAssigned"), "client FactionAssigned 0000000B000000000000000000000000 0");
	// Alice's faction has to have reached Bob before his lines are searched, so that the absence
	// of an event is not just a matter of time.
	WaitForEvent("Bob", "Faction", "player=0000000A000000000000000000000000 faction=1\r\n");
	// Looks through Bob's own output, not his category logs: Alice's id is allowed in the log, as
	// the wait above shows, but not in any event he was given.
	for (const std::string& L : Lines("Bob"))
	{
		EXPECT_EQ(L.find("Invite"), std::string::npos) << L;
		EXPECT_EQ(L.find(Party), std::string::npos) << L;
		// His create earns him an update of his own party. Any other party notification could only
		// have been meant for Alice.
		if (L.find("Party") != std::string::npos)
		{
			EXPECT_EQ(L.rfind("client PartyUpdated ", 0), 0u) << L;
		}
		EXPECT_EQ(L.find("client Error"), std::string::npos) << L;
		EXPECT_EQ(L.find("MatchStatsUpdated"), std::string::npos) << L;
		EXPECT_EQ(L.find("0000000A000000000000000000000000"), std::string::npos) << L;
	}
}

TEST_F(FTarnPeers, ThrottleDropsASecondCallInsideItsIntervalWithoutAReply)
{
	const int Port = StartServer();
	ASSERT_GT(Port, 0);
	StartClient(Port, "Alice", "Throttle");
	// The answer to the last call comes after any reply the earlier ones could have had.
	WaitFor("Alice", "client InviteReceived");

	// First and third ready went through; the second, 0.1 s after the first, was dropped.
	EXPECT_EQ(Matching("server", "server Throttle Alice "),
		(std::vector<std::string>{"server Throttle Alice party_ready", "server Throttle Alice party_ready", "server Throttle Alice party_mode",
			"server Throttle Alice party_ranked", "server Throttle Alice allowbots"}));
	const std::string Client = TarnCategoryLog(Dir("server"), "Client");
	// The drop is recorded on the server alone, exactly once, and with the interval: 0.1 seconds
	// is less than 0.2.
	EXPECT_EQ(CountControllerCalls(Client, "event=RpcThrottled"), 1u) << Client;
	EXPECT_NE(Client.find("| [Client] event=RpcThrottled key=party_ready min=0.2s\r\n"), std::string::npos);

	// Alice is in no party: each call let through was refused with its own reply, and the
	// dropped one got none. All came before the answer to the listening sign.
	std::vector<std::string> Replies;
	// Reading stops at the invite. The server sends it last, so whatever reply the earlier calls
	// had stands before it.
	for (const std::string& L : Lines("Alice"))
	{
		if (L.rfind("client InviteReceived", 0) == 0) break;
		if (L.rfind("client Error", 0) == 0) Replies.push_back(L);
	}
	// Four replies for five passed calls: two for ready, one for the mode and one for ranked. The
	// bot preference needs no party and is not refused, and a fifth error would mean that the
	// dropped call had been answered.
	EXPECT_EQ(Replies, (std::vector<std::string>{"client Error 7001 not_in_party", "client Error 7001 not_in_party", "client Error 7001 not_in_party",
						   "client Error 7001 not_in_party"}));
}
