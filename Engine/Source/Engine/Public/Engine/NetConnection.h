#pragma once
// One end of a game connection: on a server, one per remote player; on a client, the one to
// its server. Messages travel framed over a TCP stream, so every call arrives once and in order.
#include "CoreMinimal.h"
#include "Engine/URL.h"
#include "UObject/Object.h"

class FSocket;
class UNetDriver;
class APlayerController;

enum class ENetConnectionState : uint8
{
	Pending,	// connected, not logged in yet
	Open,		// logged in
	Closed,
};

class UNetConnection : public UObject
{
	UCLASS_BODY(UNetConnection, UObject, Engine)

public:
	// "ip:port" of the other end (or "ip" without the port); "local" when there is none.
	FString LowLevelGetRemoteAddress(bool bAppendPort = true) const;
	// When the last message arrived, on the FPlatformTime::Seconds clock.
	double LastReceiveTime = 0.0;
	ENetConnectionState GetConnectionState() const { return State; }
	// The options the client joined with ("Key=Value" or switches), kept for the game to read
	// after login.
	FURL URL;
	// The controller this connection plays through (the owning client's own on both ends).
	UPROPERTY(PlayerController, CPF_Transient)
	TObjectPtr<APlayerController> PlayerController;
	UNetDriver* Driver = nullptr;
	// Bytes written to and read from the stream so far.
	uint64 OutBytes = 0;
	uint64 InBytes = 0;

	~UNetConnection() override;

private:
	friend class UNetDriver;
	friend struct FNetDriverAccess;
	FSocket* Socket = nullptr;
	FString RemoteIp;
	int32 RemotePort = 0;
	ENetConnectionState State = ENetConnectionState::Pending;
	TArray<uint8> RecvBuffer;
	TArray<uint8> SendBuffer;
	FString CloseReason;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "GameFramework/PlayerController.h"
