// LAN discovery datagrams as the discovery port receives them from the whole network. The input
// is one or more datagrams, split at NUL bytes, the first byte naming the sender on a private
// network. Whatever arrives, a listed room holds only what an offer may announce.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "FuzzSupport.h"
#include "IPAddress.h"
#include "TarnLANSubsystem.h"
#include "TarnNetSettings.h"
#include "UObject/UObjectGlobals.h"

namespace
{
UTarnLANSubsystem* LanFuzzSubsystem = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	MvFuzzUseTempProject();
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	Settings->LANMinPacketInterval = 0.f;
	Settings->LANRequirePrivateAddress = true;
	UGameInstance* GameInstance = NewObject<UGameInstance>();
	GameInstance->AddToRoot();
	GameInstance->Init();
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, /*bInformEngineOfWorld=*/false, NAME_None, GameInstance);
	World->AddToRoot();
	GameInstance->SetWorld(World);
	LanFuzzSubsystem = UTarnLANSubsystem::GetForGameInstance(GameInstance);
	MV_FUZZ_CHECK(LanFuzzSubsystem != nullptr, "the game instance has a LAN service");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size == 0)
	{
		return 0;
	}
	UTarnLANSubsystem& LAN = *LanFuzzSubsystem;
	LAN.Rooms.Empty();
	LAN.AddressRateTable.Empty();
	FInternetAddr Sender;
	bool bValid = false;
	Sender.SetIp(*FString::Printf(TEXT("192.168.%u.%u"), unsigned(Data[0] >> 4), unsigned(Data[0] & 15) + 1), bValid);
	Sender.SetPort(40000);
	MV_FUZZ_CHECK(bValid, "the sender's address reads");

	size_t Start = 1;
	while (Start <= Size)
	{
		size_t End = Start;
		while (End < Size && Data[End] != 0)
		{
			++End;
		}
		LAN.HandleDatagram(MvFuzzUtf8(Data + Start, End - Start), Sender);
		Start = End + 1;
	}

	for (const auto& Pair : LAN.Rooms)
	{
		const FTarnLANRoomInfo& Room = Pair.Value;
		MV_FUZZ_CHECK(Room.GamePort >= 1 && Room.GamePort <= 65535, "a listed room's game port is a port");
		MV_FUZZ_CHECK(!Room.RoomName.IsEmpty() && Room.RoomName.Len() <= 64, "a listed room has a name of at most 64 characters");
		MV_FUZZ_CHECK(Room.Players >= 0 && Room.Players <= 64 && Room.MaxPlayers >= 1 && Room.MaxPlayers <= 64, "a listed room's counts are in range");
		MV_FUZZ_CHECK(Room.HostName.Len() <= 32 && Room.Map.Len() <= 128 && Room.Mode.Len() <= 32 && Room.BuildVersion.Len() <= 64,
			"a listed room's texts are cut to their limits");
	}
	return 0;
}
