#include "TarnLANSubsystem.h"

#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonWriter.h"
#include "SocketSubsystem.h"
#include "Sockets.h"
#include "TarnCoreTicker.h"
#include "TarnNetSettings.h"

TArray<FTarnLANRoomInfo> UTarnLANSubsystem::GetRooms() const
{
	TArray<FTarnLANRoomInfo> Result;
	Rooms.GenerateValueArray(Result);
	return Result;
}

void UTarnLANSubsystem::SendDatagram(const FString& Text, const FInternetAddr* Destination)
{
	if (!DiscoverySocket) return;
	const std::string Bytes = Text.ToUTF8();
	const uint8* Data = reinterpret_cast<const uint8*>(Bytes.data());
	const int32 Count = static_cast<int32>(Bytes.size());
	int32 Sent = 0;
	if (Destination)
	{
		DiscoverySocket->SendTo(Data, Count, Sent, *Destination);
		return;
	}
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const int32 Port = Settings ? Settings->LANDiscoveryPort : 57350;
	FInternetAddr Broadcast;
	Broadcast.SetBroadcastAddress();
	Broadcast.SetPort(Port);
	DiscoverySocket->SendTo(Data, Count, Sent, Broadcast);
	if (Settings && Settings->LANUseMulticast && !Settings->LANMulticastAddress.IsEmpty())
	{
		FInternetAddr Group;
		bool bValid = false;
		Group.SetIp(*Settings->LANMulticastAddress, bValid);
		if (bValid)
		{
			Group.SetPort(Port);
			DiscoverySocket->SendTo(Data, Count, Sent, Group);
		}
	}
}

void UTarnLANSubsystem::StopAdvertise()
{
	if (!bAdvertising) return;
	FString Bye;
	const TSharedRef<TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>> Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Bye);
	Writer->WriteObjectStart();
	Writer->WriteValue(TEXT("magic"), TEXT("TRNLAN"));
	Writer->WriteValue(TEXT("version"), 1);
	Writer->WriteValue(TEXT("type"), TEXT("bye"));
	Writer->WriteValue(TEXT("hostId"), HostId);
	Writer->WriteObjectEnd();
	Writer->Close();
	SendDatagram(Bye);
	bAdvertising = false;
}

void UTarnLANSubsystem::StopDiscovery()
{
	bHostPending = false;
	StopAdvertise();
	TarnRemoveCoreTicker(LANTickerHandle);
	if (DiscoverySocket)
	{
		DiscoverySocket->Close();
		if (ISocketSubsystem* Sockets = ISocketSubsystem::Get()) Sockets->DestroySocket(DiscoverySocket);
		else delete DiscoverySocket;
		DiscoverySocket = nullptr;
	}
	Rooms.Empty();
	OnRoomsUpdated.Broadcast();
}

void UTarnLANSubsystem::Deinitialize()
{
	StopDiscovery();
	Super::Deinitialize();
}
