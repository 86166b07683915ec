// Player slots the lobby holds on a room for players still travelling to it.
#include "TarnEventLog.h"
#include "TarnSessionSubsystem.h"

#include "HAL/PlatformTime.h"

bool UTarnSessionSubsystem::AdjustReservedSlots(const FGuid& InstanceId, int32 Delta)
{
	FTarnRoomInstance* Entry = RoomInstances.Find(InstanceId);
	if (!Entry || Delta == 0)
	{
		return false;
	}
	const TCHAR* Session = TEXT("Session");
	const FString Instance = InstanceId.ToString(EGuidFormats::Digits);
	FTarnInstanceRecord& Record = Entry->Record;
	if (Delta > 0)
	{
		Record.ReservedPlayers += Delta;
		const double Now = FPlatformTime::Seconds();
		for (int32 Index = 0; Index < Delta; ++Index)
		{
			Entry->ReservationTimes.Add(Now);
		}
		TarnLogEvent(Session, FString::Printf(TEXT("[%s] event=%s instance=%s reserved=%d current=%d"), Session, TEXT("SlotReserved"), *Instance,
			Record.ReservedPlayers, Record.CurrentPlayers));
		return true;
	}
	const int32 Released = FMath::Min(-Delta, Record.ReservedPlayers);
	Record.ReservedPlayers -= Released;
	for (int32 Index = 0; Index < Released && Entry->ReservationTimes.Num() > 0; ++Index)
	{
		Entry->ReservationTimes.Pop();
	}
	TrimTravellingPlayers(*Entry);
	TarnLogEvent(Session, FString::Printf(TEXT("[%s] event=%s instance=%s released=%d reserved=%d"), Session, TEXT("SlotReleased"), *Instance, Released,
		Record.ReservedPlayers));
	return true;
}

bool UTarnSessionSubsystem::ReserveSlotForPlayer(const FGuid& InstanceId, const FGuid& PlayerId, const FString& Address)
{
	if (!AdjustReservedSlots(InstanceId, 1))
	{
		return false;
	}
	RoomInstances.FindChecked(InstanceId).TravellingPlayers.Add(FTarnTravellingPlayer{PlayerId, Address});
	return true;
}

bool UTarnSessionSubsystem::ReleaseSlotOfPlayer(const FGuid& InstanceId, const FGuid& PlayerId, const FString& Address)
{
	// The report comes from the client: only a place accepted by that player is given back, or any
	// client could empty any room's reservations. The report arrives on the connection of the way
	// back, whose player id is new until the guest identity is restored, so a place accepted from
	// the same host is taken when none carries the id.
	FTarnRoomInstance* Entry = RoomInstances.Find(InstanceId);
	if (!Entry)
	{
		return false;
	}
	TArray<FTarnTravellingPlayer>& Travelling = Entry->TravellingPlayers;
	int32 Index = PlayerId.IsValid() ? Travelling.IndexOfByPredicate([&PlayerId](const FTarnTravellingPlayer& Held) { return Held.PlayerId == PlayerId; }) : INDEX_NONE;
	if (Index == INDEX_NONE && !Address.IsEmpty())
	{
		Index = Travelling.IndexOfByPredicate([&Address](const FTarnTravellingPlayer& Held) { return Held.Address.Equals(Address, ESearchCase::IgnoreCase); });
	}
	if (Index == INDEX_NONE)
	{
		return false;
	}
	Travelling.RemoveAt(Index);
	return AdjustReservedSlots(InstanceId, -1);
}

void UTarnSessionSubsystem::TrimTravellingPlayers(FTarnRoomInstance& Entry)
{
	const int32 Excess = Entry.TravellingPlayers.Num() - FMath::Max(Entry.Record.ReservedPlayers, 0);
	if (Excess > 0)
	{
		Entry.TravellingPlayers.RemoveAt(0, Excess);
	}
}
