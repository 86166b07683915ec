// The TarnNet.LAN* console commands. The reports of LANInfo and LANList go to the online log,
// one line per room, and never carry a room's password.
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/CString.h"
#include "TarnLANSubsystem.h"
#include "TarnNetLog.h"
#include "TarnNetSettings.h"

namespace
{
// Gives null without a world, so each command tests the result before using it.
UTarnLANSubsystem* LANOf(UWorld* World) { return World ? UTarnLANSubsystem::Get(World) : nullptr; }

int32 NumericArg(const TArray<FString>& Args, int32 Index)
{
	// A missing argument and one such as "abc" both give 0, which the callers take as "no port
	// named".
	return Args.IsValidIndex(Index) && FCString::IsNumeric(*Args[Index]) ? FCString::Atoi(*Args[Index]) : 0;
}
}

void TarnLANHostCommand(const TArray<FString>& Args, UWorld* World)
{
	UTarnLANSubsystem* LAN = LANOf(World);
	if (!LAN) return;
	FTarnLANHostSettings Settings;
	if (Args.IsValidIndex(0)) Settings.RoomName = Args[0];
	if (Args.IsValidIndex(1)) Settings.Map = Args[1];
	// Port 0 makes StartHost search the configured range for a free one.
	Settings.GamePort = NumericArg(Args, 2);
	FString Error;
	LAN->StartHost(Settings, TEXT("ConsoleHost"), Error);
}

void TarnLANAdvertiseCommand(const TArray<FString>& Args, UWorld* World)
{
	UTarnLANSubsystem* LAN = LANOf(World);
	if (!LAN) return;
	FTarnLANHostSettings Settings;
	if (Args.IsValidIndex(0)) Settings.RoomName = Args[0];
	int32 Port = NumericArg(Args, 1);
	// An absent port becomes 57100. One that is too high, such as 70000, goes through and is
	// refused by StartAdvertise. No map is opened here, unlike in the host command.
	if (Port < 1) Port = 57100;
	Settings.GamePort = Port;
	FString Error;
	LAN->StartAdvertise(Settings, Port, TEXT("ConsoleHost"), Error);
}

void TarnLANDiscoverCommand(const TArray<FString>&, UWorld* World)
{
	FString Error;
	// Sends one query and returns; rooms appear as later ticks read the offers, so an immediate
	// LANList may still show none.
	if (UTarnLANSubsystem* LAN = LANOf(World)) LAN->StartDiscovery(Error);
}

void TarnLANJoinCommand(const TArray<FString>& Args, UWorld* World)
{
	UTarnLANSubsystem* LAN = LANOf(World);
	if (!LAN || Args.IsEmpty()) return;
	FString Error;
	// JoinDirect does not consult the room list, so this works without discovery running. It adds
	// the default port when none is given.
	LAN->JoinDirect(Args[0], Error);
}

void TarnLANStopCommand(const TArray<FString>&, UWorld* World)
{
	UTarnLANSubsystem* LAN = LANOf(World);
	if (!LAN) return;
	LAN->bHostPending = false;
	// The bye has to leave while the socket is open, and StopDiscovery closes it.
	LAN->StopAdvertise();
	LAN->StopDiscovery();
}

void TarnLANListCommand(const TArray<FString>&, UWorld* World)
{
	UTarnLANSubsystem* LAN = LANOf(World);
	if (!LAN) return;
	const TArray<FTarnLANRoomInfo> Rooms = LAN->GetRooms();
	// The same clock that stamps LastSeen, so the difference is an age: seen at 100.0 and listed
	// at 102.5 prints seen=2.5s.
	const double Now = FPlatformTime::Seconds();
	UE_LOG(LogTarnNet, Display, TEXT("[LAN] rooms=%d"), Rooms.Num());
	for (const FTarnLANRoomInfo& Room : Rooms)
		UE_LOG(LogTarnNet, Display, TEXT("[LAN] room name=\"%s\" address=%s:%d host=\"%s\" map=%s mode=%s players=%d/%d password=%d build=%s id=%s seen=%.1fs"),
			*Room.RoomName, *Room.Address, Room.GamePort, *Room.HostName, *Room.Map, *Room.Mode, Room.Players, Room.MaxPlayers, Room.bPassword ? 1 : 0,
			*Room.BuildVersion, *Room.HostId, Now - Room.LastSeen);
}

void TarnLANInfoCommand(const TArray<FString>&, UWorld* World)
{
	UTarnLANSubsystem* LAN = LANOf(World);
	if (!LAN) return;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// StopAdvertise keeps the id and the advertised settings, so with advertising=0 the hostId and
	// room name may be those of the last advertised room.
	UE_LOG(LogTarnNet, Display, TEXT("[LAN] socket=%s port=%d advertising=%d pending=%d hostId=%s gamePort=%d room=\"%s\" rooms=%d"),
		LAN->DiscoverySocket ? TEXT("open") : TEXT("closed"), Settings ? Settings->LANDiscoveryPort : 0, LAN->bAdvertising ? 1 : 0, LAN->bHostPending ? 1 : 0,
		LAN->HostId.IsEmpty() ? TEXT("-") : *LAN->HostId, LAN->GetHostGamePort(), *LAN->AdvertisedSettings.RoomName, LAN->Rooms.Num());
}
