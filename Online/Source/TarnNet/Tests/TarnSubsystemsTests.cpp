/*
 * Checks that the networking subsystems can be found from a game instance and that their stored
 * state starts and changes as expected. Every test builds its own FTarnWorldFixture, fetches a
 * subsystem from that fixture's game instance and then works on its public fields directly, so
 * subsystem state does not carry over between tests. Two things do outlive a fixture: the default
 * UTarnNetSettings object and the settlement log in the shared test project. Tests that touch them
 * restore or clear them.
 */
#include "TarnAccountSubsystem.h"
#include "TarnAdminSubsystem.h"
#include "TarnClientSubsystem.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnEventsSubsystem.h"
#include "TarnIdentitySubsystem.h"
#include "TarnJoinToken.h"
#include "TarnLANSubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnPartySubsystem.h"
#include "TarnProfileSubsystem.h"
#include "TarnRoomSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "GameFramework/Actor.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

namespace
{
// Takes the answer of GetSubsystem as the reference and compares every static lookup with it by
// pointer. Context must live in the fixture's world. The ASSERT returns from this helper alone, so
// when one service is missing the caller still goes on to check the next.
template <typename T>
void ExpectLookups(FTarnWorldFixture& Fixture, UObject* Context, UObject* Orphan, UWorld* Lonely, const char* Name)
{
	// A world that no game instance owns.
	EXPECT_EQ(T::Get(Lonely), nullptr) << Name;
	T* Own = Fixture.GameInstance->GetSubsystem<T>();
	ASSERT_NE(Own, nullptr) << Name;
	EXPECT_EQ(T::Get(Context), Own) << Name;
	EXPECT_EQ(T::Get(Fixture.World), Own) << Name;
	EXPECT_EQ(T::GetForGameInstance(Fixture.GameInstance), Own) << Name;
	EXPECT_EQ(T::Get(nullptr), nullptr) << Name;
	EXPECT_EQ(T::Get(Orphan), nullptr) << Name;
	EXPECT_EQ(T::GetForGameInstance(nullptr), nullptr) << Name;
}
}

TEST(TarnSubsystems, EveryServiceIsReachedThroughItsGameInstanceAndMissingLinksGiveNull)
{
	FTarnWorldFixture Fixture;
	AActor* Actor = Fixture.World->SpawnActor<AActor>();
	// A failed spawn must stop the test here, since a null Actor would turn the Context lookup
	// into the null case.
	ASSERT_NE(Actor, nullptr);
	// An object in no world at all.
	UObject* Orphan = NewObject<UTarnLANSubsystem>();
	UWorld* Lonely = UWorld::CreateWorld(EWorldType::Game, false);
	// Opened after the actor and both worlds exist, so that log output from setting them up is not
	// counted against the lookups.
	FOutputDeviceCapture Capture;
	ExpectLookups<UTarnAccountSubsystem>(Fixture, Actor, Orphan, Lonely, "Account");
	ExpectLookups<UTarnAdminSubsystem>(Fixture, Actor, Orphan, Lonely, "Admin");
	ExpectLookups<UTarnClientSubsystem>(Fixture, Actor, Orphan, Lonely, "Client");
	ExpectLookups<UTarnDeviceRegistrySubsystem>(Fixture, Actor, Orphan, Lonely, "DeviceRegistry");
	ExpectLookups<UTarnEventsSubsystem>(Fixture, Actor, Orphan, Lonely, "Events");
	ExpectLookups<UTarnIdentitySubsystem>(Fixture, Actor, Orphan, Lonely, "Identity");
	ExpectLookups<UTarnLANSubsystem>(Fixture, Actor, Orphan, Lonely, "LAN");
	ExpectLookups<UTarnMatcherSubsystem>(Fixture, Actor, Orphan, Lonely, "Matcher");
	ExpectLookups<UTarnPartySubsystem>(Fixture, Actor, Orphan, Lonely, "Party");
	ExpectLookups<UTarnProfileSubsystem>(Fixture, Actor, Orphan, Lonely, "Profile");
	ExpectLookups<UTarnRoomSubsystem>(Fixture, Actor, Orphan, Lonely, "Room");
	ExpectLookups<UTarnSessionSubsystem>(Fixture, Actor, Orphan, Lonely, "Session");
	// The world was created by hand and no game instance owns it, so the test has to destroy it.
	// This runs before the entry count is read, while the capture is still open.
	Lonely->DestroyWorld(false);
	EXPECT_EQ(Capture.GetEntries().Num(), 0) << "lookups never log";
}

TEST(TarnSubsystems, ConstructionDefaults)
{
	FTarnWorldFixture Fixture;
	const UTarnLANSubsystem* LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
	// The advertised and the pending settings are separate objects that must start out equal.
	for (const FTarnLANHostSettings* Host : {&LAN->AdvertisedSettings, &LAN->PendingHostSettings})
	{
		EXPECT_EQ(Host->RoomName.ToUTF8(), "LAN Room");
		EXPECT_EQ(Host->Map.ToUTF8(), "/Game/Maps/PlotMap");
		EXPECT_EQ(Host->MaxPlayers, 2);
		EXPECT_FALSE(Host->bPassword);
	}
	const UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
	EXPECT_EQ(Room->RoomMode.ToUTF8(), "1v1");
	// The three sizes agree with the mode: 2 teams of 1 player give 2 players. A change to one
	// default needs the others changed with it.
	EXPECT_EQ(Room->RoomMaxPlayers, 2);
	EXPECT_EQ(Room->RoomTeamCount, 2);
	EXPECT_EQ(Room->RoomTeamSize, 1);
	EXPECT_EQ(Room->RoomBotFill, 0);
	EXPECT_EQ(Room->HealthPort, 0);
	EXPECT_EQ(Room->SeriesState.BestOf, 1);
	// Team and remaining-time fields start at -1, because 0 could be read as a real team index or
	// as a clock that has run out.
	EXPECT_EQ(Room->SeriesState.WinnerTeam, -1);
	EXPECT_FALSE(Room->bPaused);
	EXPECT_EQ(Room->PausedTeam, -1);
	EXPECT_EQ(Room->SavedTurnRemaining, -1.f);
	EXPECT_EQ(Room->SavedTimeLimitRemaining, -1.f);
	EXPECT_TRUE(UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance)->bLobbySideEnabled);
	EXPECT_EQ(UTarnClientSubsystem::GetForGameInstance(Fixture.GameInstance)->TravelTimeout, 20.f);
	EXPECT_FALSE(UTarnClientSubsystem::GetForGameInstance(Fixture.GameInstance)->IsTravelPending());

	// The events object carries all 35 events for scripts.
	int32 Events = 0;
	// Walks the reflected properties and counts the multicast delegates. A delegate declared
	// without UPROPERTY is not seen here, and adding or removing an event means changing the
	// expected number.
	for (TFieldIterator<FProperty> It(UTarnEventsSubsystem::StaticClass()); It; ++It)
		if (CastField<FMulticastDelegateProperty>(*It)) ++Events;
	EXPECT_EQ(Events, 35);
}

TEST(TarnSubsystems, PartyTableRemovals)
{
	FTarnWorldFixture Fixture;
	UTarnPartySubsystem* Parties = UTarnPartySubsystem::GetForGameInstance(Fixture.GameInstance);
	const FGuid InviteA(1, 0, 0, 0), InviteB(2, 0, 0, 0), Invitee(9, 0, 0, 0), Other(8, 0, 0, 0);
	FTarnPartyInvite Invite;
	// An invite is held in two tables: Invites by its own id, and InviteByInvitee from the invited
	// player back to that id. Both are filled by hand here and have to match.
	Invite.InviteeId = Invitee;
	Parties->Invites.Add(InviteA, Invite);
	Parties->InviteByInvitee.Add(Invitee, InviteA);
	Parties->InviteByInvitee.Add(Other, InviteB);
	// Add stored a copy, so the same local can be changed and reused for the second invite without
	// altering the first.
	Invite.InviteeId = Other;
	Parties->Invites.Add(InviteB, Invite);

	Parties->RemoveInvite(InviteA);
	EXPECT_FALSE(Parties->Invites.Contains(InviteA));
	EXPECT_FALSE(Parties->InviteByInvitee.Contains(Invitee));
	// The invitee's entry already gone: the invite still goes.
	Parties->InviteByInvitee.Remove(Other);
	Parties->RemoveInvite(InviteB);
	EXPECT_EQ(Parties->Invites.Num(), 0);
	// An unknown id has to be harmless; the check is simply that the call returns.
	Parties->RemoveInvite(FGuid(7, 7, 7, 7));

	FTarnParty Party;
	// Player 1 is listed twice on purpose, to show that a removal takes out every matching member
	// and not just the first.
	for (uint32 Id : {1u, 2u, 1u, 3u})
	{
		FTarnPartyMember Member;
		Member.PlayerId = FGuid(Id, 0, 0, 0);
		Party.Members.Add(Member);
	}
	// Only player 1 gets an entry in PartyByPlayer, which sets up the two different results below.
	Parties->PartyByPlayer.Add(FGuid(1, 0, 0, 0), FGuid(100, 0, 0, 0));
	// Members 1, 2, 1, 3 become 2, 3, with the order of the rest kept.
	EXPECT_TRUE(Parties->RemovePartyMember(Party, FGuid(1, 0, 0, 0)));
	ASSERT_EQ(Party.Members.Num(), 2);
	EXPECT_EQ(Party.Members[0].PlayerId, FGuid(2, 0, 0, 0));
	EXPECT_EQ(Party.Members[1].PlayerId, FGuid(3, 0, 0, 0));
	// Returns false although player 2 does leave the list, as the count of 1 shows. The result
	// therefore does not tell whether a member was removed; player 2 had no PartyByPlayer entry.
	EXPECT_FALSE(Parties->RemovePartyMember(Party, FGuid(2, 0, 0, 0)));
	EXPECT_EQ(Party.Members.Num(), 1);

	const FGuid P1(11, 0, 0, 0), P2(12, 0, 0, 0), P3(13, 0, 0, 0), P4(14, 0, 0, 0);
	for (const FGuid& Id : {P1, P2, P3}) Parties->Parties.Add(Id, FTarnParty());
	// Removing P1 frees the first slot and P4 then fills it, so the ids come out as P4, P2, P3 and
	// not in the order they were added.
	Parties->Parties.Remove(P1);
	Parties->Parties.Add(P4, FTarnParty());
	EXPECT_EQ(Parties->GetPartyIds(), (TArray<FGuid>{P4, P2, P3}));
}

TEST(TarnSubsystems, SessionTokensMapsAndJournal)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	// Declared before the fixture and so destroyed after it, which keeps the clock in place for
	// the fixture's whole life.
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 5, 0, 0));
	FTarnWorldFixture Fixture;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);

	const FString Token = Session->CreateJoinToken(FGuid(1, 2, 3, 4), FGuid(5, 6, 7, 8), ETarnJoinRole::LateJoinPlayer, 1);
	FGuid Instance, Player;
	uint8 Role = 0;
	int32 Team = 0;
	FString Error;
	EXPECT_TRUE(TarnValidateJoinToken(UTarnNetSettings::Get()->JoinTokenSecret, Token, FGuid(1, 2, 3, 4), Instance, Player, Role, Team, Error));
	// The role comes back as a plain number, 1 for LateJoinPlayer, so renumbering the enum fails
	// here.
	EXPECT_EQ(Role, 1);

	// Without mode configurations every room starts on the global map (empty by default).
	EXPECT_TRUE(Session->ResolveRoomMap(TEXT("1v1"), TEXT("")).IsEmpty());
	// A map given as the second argument comes back unchanged.
	EXPECT_EQ(Session->ResolveRoomMap(TEXT("1v1"), TEXT("/Game/Maps/X")).ToUTF8(), "/Game/Maps/X");

	// The project folder is shared, so a log left by an earlier run would add lines to the
	// journal. Removing a file that does not exist is not an error.
	std::filesystem::remove(Project / "Saved/TarnNet/Settlements.log");
	Session->LoadSettlementJournal();
	EXPECT_EQ(Session->SettlementJournal.JournalLines.Num(), 0);
	// The path is set even though there was no file to load.
	EXPECT_EQ(Session->SettlementJournal.JournalPath.ToUTF8(), Project / "Saved/TarnNet/Settlements.log");
}

TEST(TarnSubsystems, RecentOpponentsGainEachOtherPlayerOnceAndForgetTheOldestBeyondTheMemory)
{
	FTarnWorldFixture Fixture;
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(Fixture.GameInstance);
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	// GetMutableDefault hands out the one settings object used by the whole process, so the old
	// value is kept and put back at the end.
	const int32 SavedMemory = Settings->RecentOpponentMemory;
	auto Id = [](uint32 N) { return FGuid(N, 0, 0, 0); };

	// Zero ids and repeats are skipped; teammates count as much as opponents.
	Settings->RecentOpponentMemory = 8;
	Matcher->RememberMatchPlayers({Id(1), Id(2), FGuid(), Id(2), Id(3)});
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(1)), (TArray<FGuid>{Id(2), Id(3)}));
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(3)), (TArray<FGuid>{Id(1), Id(2)}));
	EXPECT_FALSE(Matcher->RecentOpponents.Contains(FGuid()));
	// Meeting again appends only the new faces, in match order.
	Matcher->RememberMatchPlayers({Id(1), Id(4), Id(2)});
	// Player 2 was already known and keeps its earlier place; only 4 is added at the end.
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(1)), (TArray<FGuid>{Id(2), Id(3), Id(4)}));
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(4)), (TArray<FGuid>{Id(1), Id(2)}));

	// Past the memory the oldest go first.
	Settings->RecentOpponentMemory = 3;
	Matcher->RememberMatchPlayers({Id(1), Id(5), Id(6)});
	// Player 1 held 2, 3, 4 and gains 5 and 6; cutting the five down to 3 drops 2 and 3.
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(1)), (TArray<FGuid>{Id(4), Id(5), Id(6)}));
	// A memory below 1 still keeps one.
	Settings->RecentOpponentMemory = 0;
	Matcher->RememberMatchPlayers({Id(1), Id(7)});
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(1)), (TArray<FGuid>{Id(7)}));
	// A player alone meets nobody but is listed.
	Matcher->RememberMatchPlayers({Id(9)});
	// FindChecked halts on a missing key, so this proves the entry exists as well as being empty.
	EXPECT_EQ(Matcher->RecentOpponents.FindChecked(Id(9)).Num(), 0);
	Settings->RecentOpponentMemory = SavedMemory;
}

TEST(TarnSubsystems, LANRoomsListInStorageOrder)
{
	FTarnWorldFixture Fixture;
	UTarnLANSubsystem* LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
	for (const TCHAR* Host : {TEXT("a"), TEXT("b"), TEXT("c")})
	{
		FTarnLANRoomInfo Room;
		Room.HostId = Host;
		LAN->Rooms.Add(Host, Room);
	}
	// Text keys ignore case, so "A" removes the room stored under "a". Its slot goes to "d", which
	// is then listed first.
	LAN->Rooms.Remove(TEXT("A"));
	FTarnLANRoomInfo Room;
	Room.HostId = TEXT("d");
	LAN->Rooms.Add(TEXT("d"), Room);
	TArray<FString> Hosts;
	for (const FTarnLANRoomInfo& Listed : LAN->GetRooms()) Hosts.Add(Listed.HostId);
	EXPECT_EQ(Hosts, (TArray<FString>{TEXT("d"), TEXT("b"), TEXT("c")}));
}
