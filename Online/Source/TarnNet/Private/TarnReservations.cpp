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
	TarnLogEvent(Session, FString::Printf(TEXT("[%s] event=%s instance=%s released=%d reserved=%d"), Session, TEXT("SlotReleased"), *Instance, Released,
		Record.ReservedPlayers));
	return true;
}
