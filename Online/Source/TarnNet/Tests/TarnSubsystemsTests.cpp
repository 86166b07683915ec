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
template <typename T>
void ExpectLookups(FTarnWorldFixture& Fixture, UObject* Context, UObject* Orphan, const char* Name)
{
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
	ASSERT_NE(Actor, nullptr);
	// An object in no world at all.
	UObject* Orphan = NewObject<UTarnLANSubsystem>();
	FOutputDeviceCapture Capture;
	ExpectLookups<UTarnAccountSubsystem>(Fixture, Actor, Orphan, "Account");
	ExpectLookups<UTarnAdminSubsystem>(Fixture, Actor, Orphan, "Admin");
	ExpectLookups<UTarnClientSubsystem>(Fixture, Actor, Orphan, "Client");
	ExpectLookups<UTarnDeviceRegistrySubsystem>(Fixture, Actor, Orphan, "DeviceRegistry");
	ExpectLookups<UTarnEventsSubsystem>(Fixture, Actor, Orphan, "Events");
	ExpectLookups<UTarnIdentitySubsystem>(Fixture, Actor, Orphan, "Identity");
	ExpectLookups<UTarnLANSubsystem>(Fixture, Actor, Orphan, "LAN");
	ExpectLookups<UTarnMatcherSubsystem>(Fixture, Actor, Orphan, "Matcher");
	ExpectLookups<UTarnPartySubsystem>(Fixture, Actor, Orphan, "Party");
	ExpectLookups<UTarnProfileSubsystem>(Fixture, Actor, Orphan, "Profile");
	ExpectLookups<UTarnRoomSubsystem>(Fixture, Actor, Orphan, "Room");
	ExpectLookups<UTarnSessionSubsystem>(Fixture, Actor, Orphan, "Session");
	// A world without a game instance.
	UWorld* Lonely = UWorld::CreateWorld(EWorldType::Game, false);
	EXPECT_EQ(UTarnSessionSubsystem::Get(Lonely), nullptr);
	EXPECT_EQ(UTarnEventsSubsystem::Get(Lonely), nullptr);
	Lonely->DestroyWorld(false);
	EXPECT_EQ(Capture.GetEntries().Num(), 0) << "lookups never log";
}

TEST(TarnSubsystems, ConstructionDefaults)
{
	FTarnWorldFixture Fixture;
	const UTarnLANSubsystem* LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
	for (const FTarnLANHostSettings* Host : {&LAN->AdvertisedSettings, &LAN->PendingHostSettings})
	{
		EXPECT_EQ(Host->RoomName.ToUTF8(), "LAN Room");
		EXPECT_EQ(Host->Map.ToUTF8(), "/Game/Maps/PlotMap");
		EXPECT_EQ(Host->MaxPlayers, 2);
		EXPECT_FALSE(Host->bPassword);
	}
	const UTarnRoomSubsystem* Room = UTarnRoomSubsystem::GetForGameInstance(Fixture.GameInstance);
	EXPECT_EQ(Room->RoomMode.ToUTF8(), "1v1");
	EXPECT_EQ(Room->RoomMaxPlayers, 2);
	EXPECT_EQ(Room->RoomTeamCount, 2);
	EXPECT_EQ(Room->RoomTeamSize, 1);
	EXPECT_EQ(Room->RoomBotFill, 0);
	EXPECT_EQ(Room->HealthPort, 0);
	EXPECT_EQ(Room->SeriesState.BestOf, 1);
	EXPECT_EQ(Room->SeriesState.WinnerTeam, -1);
	EXPECT_FALSE(Room->bPaused);
	EXPECT_EQ(Room->PausedTeam, -1);
	EXPECT_EQ(Room->SavedTurnRemaining, -1.f);
	EXPECT_EQ(Room->SavedPauseRemaining, -1.f);
	EXPECT_TRUE(UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance)->bLobbySideEnabled);
	EXPECT_EQ(UTarnClientSubsystem::GetForGameInstance(Fixture.GameInstance)->TravelTimeoutSeconds, 20.f);

	// The events object carries all 35 events for scripts.
	int32 Events = 0;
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
	Invite.InviteeId = Invitee;
	Parties->Invites.Add(InviteA, Invite);
	Parties->InviteOfInvitee.Add(Invitee, InviteA);
	Parties->InviteOfInvitee.Add(Other, InviteB);
	Invite.InviteeId = Other;
	Parties->Invites.Add(InviteB, Invite);

	Parties->RemoveInvite(InviteA);
	EXPECT_FALSE(Parties->Invites.Contains(InviteA));
	EXPECT_FALSE(Parties->InviteOfInvitee.Contains(Invitee));
	// The invitee's entry already gone: the invite still goes.
	Parties->InviteOfInvitee.Remove(Other);
	Parties->RemoveInvite(InviteB);
	EXPECT_EQ(Parties->Invites.Num(), 0);
	Parties->RemoveInvite(FGuid(7, 7, 7, 7));

	FTarnParty Party;
	for (uint32 Id : {1u, 2u, 1u, 3u})
	{
		FTarnPartyMember Member;
		Member.PlayerId = FGuid(Id, 0, 0, 0);
		Party.Members.Add(Member);
	}
	Parties->PartyOfPlayer.Add(FGuid(1, 0, 0, 0), FGuid(100, 0, 0, 0));
	EXPECT_TRUE(Parties->RemovePartyMember(Party, FGuid(1, 0, 0, 0)));
	ASSERT_EQ(Party.Members.Num(), 2);
	EXPECT_EQ(Party.Members[0].PlayerId, FGuid(2, 0, 0, 0));
	EXPECT_EQ(Party.Members[1].PlayerId, FGuid(3, 0, 0, 0));
	EXPECT_FALSE(Parties->RemovePartyMember(Party, FGuid(2, 0, 0, 0)));
	EXPECT_EQ(Party.Members.Num(), 1);

	const FGuid P1(11, 0, 0, 0), P2(12, 0, 0, 0), P3(13, 0, 0, 0), P4(14, 0, 0, 0);
	for (const FGuid& Id : {P1, P2, P3}) Parties->Parties.Add(Id, FTarnParty());
	Parties->Parties.Remove(P1);
	Parties->Parties.Add(P4, FTarnParty());
	EXPECT_EQ(Parties->GetPartyIds(), (TArray<FGuid>{P4, P2, P3}));
}

TEST(TarnSubsystems, SessionTokensMapsAndJournal)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 5, 0, 0));
	FTarnWorldFixture Fixture;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);

	const FString Token = Session->CreateJoinToken(FGuid(1, 2, 3, 4), FGuid(5, 6, 7, 8), ETarnJoinRole::LateJoinPlayer, 1);
	FGuid Instance, Player;
	uint8 Role = 0;
	int32 Team = 0;
	FString Error;
	EXPECT_TRUE(TarnValidateJoinToken(UTarnNetSettings::Get()->JoinTokenSecret, Token, FGuid(1, 2, 3, 4), Instance, Player, Role, Team, Error));
	EXPECT_EQ(Role, 1);

	// Without mode configurations every room starts on the global map (empty by default).
	EXPECT_TRUE(Session->ResolveRoomMap(TEXT("1v1"), TEXT("")).IsEmpty());
	EXPECT_EQ(Session->ResolveRoomMap(TEXT("1v1"), TEXT("/Game/Maps/X")).ToUTF8(), "/Game/Maps/X");

	std::filesystem::remove(Project / "Saved/TarnNet/Settlements.log");
	Session->LoadSettlementJournal();
	EXPECT_EQ(Session->SettlementJournal.JournalLines.Num(), 0);
	EXPECT_EQ(Session->SettlementJournal.JournalPath.ToUTF8(), Project / "Saved/TarnNet/Settlements.log");
}
