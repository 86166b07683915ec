/*
 * Drives the reserved-slot counter of one room entry up and down and checks the count, the list of
 * reservation times and the log together. The entry is placed straight into the session's map, so
 * no room process is needed. The count and the number of times must stay equal after every change.
 */
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include <gtest/gtest.h>

TEST(TarnReservations, ReserveWithoutACapAndReleaseNewestFirst)
{
	TarnSharedTestProject();
	FTarnWorldFixture Fixture;
	UTarnSessionSubsystem& Session = *UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
	const FGuid Id(5, 6, 7, 8);
	FTarnRoomInstance Room(0.0, false, false);
	Room.Record.MaxPlayers = 2;
	Room.Record.CurrentPlayers = 1;
	Session.RoomInstances.Add(Id, Room);

	// An unknown room and a change of zero are both refused with false.
	EXPECT_FALSE(Session.AdjustReservedSlots(FGuid(1, 1, 1, 1), 1));
	EXPECT_FALSE(Session.AdjustReservedSlots(Id, 0));
	EXPECT_TRUE(Session.AdjustReservedSlots(Id, 2));
	// Two and then three more make five reserved in a room with one free place: the call doesn't
	// check capacity.
	EXPECT_TRUE(Session.AdjustReservedSlots(Id, 3));
	const FTarnRoomInstance& Entry = Session.RoomInstances[Id];
	EXPECT_EQ(Entry.Record.ReservedPlayers, 5);
	ASSERT_EQ(Entry.ReservationTimes.Num(), 5);
	EXPECT_LE(Entry.ReservationTimes[0], Entry.ReservationTimes[4]);
	EXPECT_TRUE(Session.AdjustReservedSlots(Id, -4));
	EXPECT_EQ(Entry.Record.ReservedPlayers, 1);
	EXPECT_EQ(Entry.ReservationTimes.Num(), 1);
	// Asking for nine back when one is left releases that one and still succeeds; the log says
	// released=1.
	EXPECT_TRUE(Session.AdjustReservedSlots(Id, -9));
	EXPECT_EQ(Entry.Record.ReservedPlayers, 0);
	EXPECT_TRUE(Entry.ReservationTimes.IsEmpty());
	const std::string Log = TarnCategoryLog(TarnSharedTestProject().Path, "Session");
	const std::string I = Id.ToString(EGuidFormats::Digits).ToUTF8();
	EXPECT_NE(Log.find("[Session] event=SlotReserved instance=" + I + " reserved=5 current=1"), std::string::npos);
	EXPECT_NE(Log.find("[Session] event=SlotReleased instance=" + I + " released=4 reserved=1"), std::string::npos);
	EXPECT_NE(Log.find("[Session] event=SlotReleased instance=" + I + " released=1 reserved=0"), std::string::npos);
}
