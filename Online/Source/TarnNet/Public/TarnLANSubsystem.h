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
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnLANSubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnLANSubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnRoomsUpdated, CPF_BlueprintAssignable)
	FLANRoomsUpdated OnRoomsUpdated;

	// The settings of the room being advertised and of the one waiting to be hosted.
	FTarnLANHostSettings AdvertisedSettings;
	FTarnLANHostSettings PendingHostSettings;
	// What the listen server admits by: the last room hosted or advertised. Kept when advertising
	// or the request ends, since the listen-server map stays up and must stay behind its password.
	FTarnLANHostSettings ListenGateSettings;

	// UDP, bound to the discovery port; null while closed.
	FSocket* DiscoverySocket = nullptr;
	// Reads the socket while it is open.
	FTSTicker::FDelegateHandle LANTickerHandle;
	// Rooms heard recently, by host id.
	TMap<FString, FTarnLANRoomInfo> Rooms;
	// Per sender address, platform seconds of its last datagram that was heard.
	TMap<FString, double> AddressRateTable;
	// Platform seconds of the last cleanup of AddressRateTable.
	double LastSenderSweep = 0.0;
	// Offers are being announced under HostId.
	bool bAdvertising = false;
	FString HostId;
	FString AdvertisedHostName;
	int32 AdvertisedGamePort = 0;
	// Platform seconds of the last periodic offer; 0 announces at the next tick.
	double LastAnnounceTime = 0.0;
	// A listen server was asked for and is not announced yet.
	bool bHostPending = false;
	FString PendingHostName;
	int32 PendingHostPort = 0;
	// Platform seconds of the host request; a map that is not up 20 s later is given up.
	double HostStartTime = 0.0;

	// Opens the socket and asks every host on the network for its offer.
	UFUNCTION(StartDiscovery, FUNC_BlueprintCallable, "OutError")
	TARNNET_API bool StartDiscovery(FString& OutError);
	// Announces a room that already runs on GamePort, under a new host id.
	UFUNCTION(StartAdvertise, FUNC_BlueprintCallable, "Settings", "GamePort", "HostName", "OutError")
	TARNNET_API bool StartAdvertise(const FTarnLANHostSettings& Settings, int32 GamePort, const FString& HostName, FString& OutError);
	// Opens the settings' map as a listen server and announces it once the map is up.
	UFUNCTION(StartHost, FUNC_BlueprintCallable, "Settings", "HostName", "OutError")
	TARNNET_API bool StartHost(const FTarnLANHostSettings& Settings, const FString& HostName, FString& OutError);
	// Forgets a pending host, then as StopAdvertise.
	UFUNCTION(StopHost, FUNC_BlueprintCallable)
	TARNNET_API void StopHost();
	// Drops expired rooms and tells listeners, whether or not any went.
	UFUNCTION(RefreshRooms, FUNC_BlueprintCallable)
	TARNNET_API void RefreshRooms();
	UFUNCTION(IsHosting, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API bool IsHosting() const { return bAdvertising || bHostPending; }
	UFUNCTION(GetHostId, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API FString GetHostId() const { return HostId; }
	UFUNCTION(GetHostGamePort, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const)
	TARNNET_API int32 GetHostGamePort() const { return AdvertisedGamePort; }
	// Travels the first local player to "ip[:port]" (57100 when no port is given).
	UFUNCTION(JoinDirect, FUNC_BlueprintCallable, "Address", "OutError")
	TARNNET_API bool JoinDirect(const FString& Address, FString& OutError);
	// Travels to a listed room, carrying the password percent-encoded when one is given.
	UFUNCTION(JoinRoom, FUNC_BlueprintCallable, "Room", "Password", "OutError")
	TARNNET_API bool JoinRoom(const FTarnLANRoomInfo& Room, const FString& Password, FString& OutError);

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
	// One received datagram. Anything unexpected (size, sender, rate, format, own host id) is
	// dropped without a trace: the port is open to the whole network.
	TARNNET_API void HandleDatagram(const FString& Text, const FInternetAddr& Sender);
	// Binds the discovery port once; later calls only report success.
	TARNNET_API bool OpenDiscoverySocket(FString& OutError);
	// Host start, receive, expiry, rate-table sweep and periodic offers.
	TARNNET_API bool TickLAN(float DeltaTime);
	// Drops rooms not heard of for the time to live; true when any went.
	TARNNET_API bool PruneRooms();
	// The current offer, to Destination or without one to broadcast and multicast.
	TARNNET_API void AnnounceOffer(const FInternetAddr* Destination = nullptr);
	// Whether a joining player's "TarnLANPassword" option (percent-encoded) lets it in: always
	// when the hosted room wants no password.
	TARNNET_API bool AcceptsJoinPassword(const FString& EncodedPassword) const;

	TARNNET_API void Deinitialize() override;
};

// The console's LAN commands. Each needs a world with a game instance; unlike the admin
// commands they work on clients too. Errors of the start operations are not shown.
class UWorld;
TARNNET_API void TarnLANHostCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnLANAdvertiseCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnLANDiscoverCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnLANJoinCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnLANStopCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnLANListCommand(const TArray<FString>& Args, UWorld* World);
TARNNET_API void TarnLANInfoCommand(const TArray<FString>& Args, UWorld* World);

// RFC 3986: every byte of the UTF-8 text but A-Z, a-z, 0-9, "-", ".", "_" and "~" as %XX.
TARNNET_API FString TarnPercentEncode(const FString& Text);
// The reverse; a "%" not followed by two hex digits stays as it is.
TARNNET_API FString TarnPercentDecode(const FString& Text);
