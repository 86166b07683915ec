#pragma once
// The net driver of a world: a server's listens on its URL port (a TCP stream for the
// connections, a UDP socket held on the same port so port probes see it taken); a client's
// holds its one connection to the server.
//
// On each message stream: a client says hello with its network version and login options; the
// server refuses (the reason reaches the client and the stream closes) or welcomes it with the
// map, then keeps its client told of the replicated actors (a player controller to its owner
// only), their CPF_Net properties as they change, and remote calls both ways. A client world
// starts only once the server has welcomed it; until then the old world stays.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ReflectionBuilder.h"
#include "Engine/URL.h"
#include "Engine/NetConnection.h"
#include "Tickable.h"

#include <memory>

class FSocket;
class ISocketSubsystem;
class UWorld;
class AActor;
class UFunction;
struct FWorldContext;

class UNetDriver : public UObject, public FTickableGameObject
{
	UCLASS_BODY(UNetDriver, UObject, Engine)

public:
	~UNetDriver() override;

	// Server: listens on Port (0 picks a free one; GetListenPort tells which).
	bool InitListen(UWorld* InWorld, int32 Port, FString& OutError);
	// Whether InitListen would find Port free right now, for both its TCP and its UDP socket on
	// every address; for whoever picks a port that a server started later is to listen on.
	static bool CanListenOnPortNow(ISocketSubsystem& Sockets, int32 Port);
	// Client: opens the stream to the URL's host and port and sends the hello with its options.
	bool InitConnect(const FURL& InURL, FString& OutError);
	int32 GetListenPort() const { return ListenPort; }
	bool IsServer() const { return ServerConnection == nullptr; }

	// Sends a remote call when Function must run on the other end; false when it runs here.
	bool ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms);
	// Closes everything; a client driver tells its world context it has lost the server.
	void Shutdown();

	UWorld* GetWorld() const override { return World; }
	void SetWorld(UWorld* InWorld) { World = InWorld; }

	UPROPERTY(ServerConnection, CPF_Transient)
	TObjectPtr<UNetConnection> ServerConnection;
	UPROPERTY(ClientConnections, CPF_Transient)
	TArray<TObjectPtr<UNetConnection>> ClientConnections;
	// Seconds without a message before a connection is given up.
	float ConnectionTimeout = 60.0f;
	float InitialConnectTimeout = 30.0f;
	// Seconds between pings from the server.
	float PingInterval = 1.0f;

	// Ticked with the engine's tickable objects: reads, then replicates and flushes.
	void Tick(float DeltaTime) override;
	bool IsTickable() const override { return !bShutdown; }

	// The connection through which Actor is owned (its owner chain reaching a remote controller).
	UNetConnection* GetOwningConnection(const AActor* Actor) const;
	uint32 GetNetId(const AActor* Actor) const;

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

	struct FImpl;

private:
	FImpl* Impl = nullptr;
	UWorld* World = nullptr;
	FSocket* ListenSocket = nullptr;
	FSocket* UdpSocket = nullptr;
	int32 ListenPort = 0;
	bool bShutdown = false;
	FURL ConnectURL;
	FWorldContext* PendingContext = nullptr;
	friend struct FNetDriverAccess;
};

namespace UE::Net
{
// Client travel: connects the context to URL's server; the context's world stays until the
// login succeeds (a new client world then begins play) or fails (the travel-failure event).
ENGINE_API bool BrowseToServer(FWorldContext& Context, const FURL& URL, FString& OutError);

// Calls the remote function Name on Actor through ProcessEvent: on the other end when the
// function is a server or client call and the other end owns it, else here.
template <auto Method, typename ActorType, typename... ArgTypes>
void CallRemote(ActorType* Actor, FName Name, ArgTypes&&... Args)
{
	if (!Actor) return;
	if (UFunction* Function = Actor->FindFunction(Name))
		::UE::CoreUObject::Private::CallThroughProcessEvent<Method>(Actor, Function, std::forward<ArgTypes>(Args)...);
}
}

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "GameFramework/PlayerController.h"
