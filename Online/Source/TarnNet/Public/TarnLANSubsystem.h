#pragma once
// LAN discovery, hosting and joining.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
#include "TarnRecords.h"
#include "TarnAccountRecords.h"
#include "Containers/Ticker.h"
#include "IPAddress.h"

class FSocket;

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;

class UTarnLANSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnLANSubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnLANSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnLANSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnRoomsUpdated, CPF_BlueprintAssignable)
	FLANRoomsUpdated OnRoomsUpdated;

	// The settings of the room being advertised and of the one waiting to be hosted.
	FTarnLANHostSettings AdvertisedSettings;
	FTarnLANHostSettings PendingHostSettings;

	// UDP, bound to the discovery port; null while closed.
	FSocket* DiscoverySocket = nullptr;
	// Reads the socket while it is open.
	FTSTicker::FDelegateHandle LANTickerHandle;
	// Rooms heard recently, by host id.
	TMap<FString, FTarnLANRoomInfo> Rooms;
	// Per sender address, engine clock seconds of its last datagram that was heard.
	TMap<FString, double> AddressRateTable;
	// Offers are being announced under HostId.
	bool bAdvertising = false;
	FString HostId;
	// A listen server was asked for and is not announced yet.
	bool bHostPending = false;

	// Every heard room, in storage order.
	UFUNCTION(GetRooms, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API TArray<FTarnLANRoomInfo> GetRooms() const;
	// Says goodbye when advertising and stops advertising.
	UFUNCTION(StopAdvertise, FUNC_BlueprintCallable)
	TARNNET_API void StopAdvertise();
	// Shuts everything down: the pending host, advertising, the ticker, the socket and the
	// room list (raising OnRoomsUpdated). The listen-server map stays.
	UFUNCTION(StopDiscovery, FUNC_BlueprintCallable)
	TARNNET_API void StopDiscovery();
	// Best effort, ignoring send errors, and only while the socket is open: to Destination, or
	// without one to the broadcast address and, when multicast is on and its address parses,
	// to that group, both at the discovery port.
	TARNNET_API void SendDatagram(const FString& Text, const FInternetAddr* Destination = nullptr);

	TARNNET_API void Deinitialize() override;
};
