#include "Engine/NetDriver.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformTime.h"
#include "Logging/LogMacros.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/NetworkVersion.h"
#include "Misc/Parse.h"
#include "Misc/Timespan.h"
#include "PortProbe.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "Sockets.h"
#include "SocketSubsystem.h"
#include "UObject/UnrealType.h"

#include <map>
#include <unordered_map>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogNet, Log, All);

FNetworkVersion::FGetLocalNetworkVersionOverride FNetworkVersion::GetLocalNetworkVersionOverride;
FNetworkVersion::FIsNetworkCompatibleOverride FNetworkVersion::IsNetworkCompatibleOverride;

uint32 FNetworkVersion::GetLocalNetworkVersion()
{
	if (GetLocalNetworkVersionOverride.IsBound()) return GetLocalNetworkVersionOverride.Execute();
	return 0x4D560001u;
}

bool FNetworkVersion::IsNetworkCompatible(uint32 LocalNetworkVersion, uint32 RemoteNetworkVersion)
{
	if (IsNetworkCompatibleOverride.IsBound()) return IsNetworkCompatibleOverride.Execute(LocalNetworkVersion, RemoteNetworkVersion);
	return LocalNetworkVersion == RemoteNetworkVersion;
}

namespace
{
enum class EMessage : uint8
{
	Hello = 1,		// client: version, options, unique id
	Failure,		// server: why the connection ends
	Welcome,		// server: the map
	Spawn,			// server: id, class path, owned by this client, owner id
	Destroy,		// server: id
	Property,		// server: id, property name, value
	Call,			// both: id, function name, parameters
	Ping,			// server: its clock
	Pong,			// client: the server's clock back
	Travel,			// server: a URL the client is to travel to
	ReturnToMainMenu,	// server: the reason
};

// A frame longer than this is a broken or hostile peer, not a message.
constexpr uint32 MaxFrameBytes = 16u << 20;
// What a server's connection that has not logged in yet may hold before its message is whole,
// and what all such connections may hold together. Anyone can open a connection and start a
// message of the largest size, so past either bound the connection (for the second, the one
// holding most) is refused. A logged-in connection holds at most one whole message more.
constexpr int64 MaxPendingConnectionBytes = 256 * 1024;
constexpr int64 MaxPendingBytesTotal = 16 * 1024 * 1024;

FSocket* MakeSocket(const FName& Type, const TCHAR* Description)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	return Sockets ? Sockets->CreateSocket(Type, Description) : nullptr;
}

void DestroySocket(FSocket*& Socket)
{
	if (!Socket) return;
	Socket->Close();
	if (ISocketSubsystem* Sockets = ISocketSubsystem::Get()) Sockets->DestroySocket(Socket);
	Socket = nullptr;
}

// Only plain values travel: object references have no meaning on the other end.
bool IsNetSerializable(const FProperty* Property)
{
	return !Property->ContainsObjectReference();
}

UFunction* FindRepNotify(UObject* Object, const FProperty* Property)
{
	FString Name = Property->GetName();
	if (UFunction* F = Object->FindFunction(FName(*(TEXT("OnRep_") + Name)))) return F;
	if (Name.EndsWith(TEXT("Private")))
		if (UFunction* F = Object->FindFunction(FName(*(TEXT("OnRep_") + Name.LeftChop(7))))) return F;
	return nullptr;
}

bool IsParameter(const FProperty* Property)
{
	return Property->HasAnyPropertyFlags(CPF_Parm) && !Property->HasAnyPropertyFlags(CPF_ReturnParm);
}

FString DefaultMapURL()
{
	FString Map;
	if (!GConfig || !GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameDefaultMap"), Map, GEngineIni))
		Map = TEXT("/Game/Maps/Entry");
	return Map;
}

// Timeouts come from [/Script/Engine.NetDriver] of the engine's configuration.
void LoadTimeouts(UNetDriver* Driver)
{
	if (!GConfig) return;
	float Value = 0.0f;
	if (GConfig->GetFloat(TEXT("/Script/Engine.NetDriver"), TEXT("ConnectionTimeout"), Value, GEngineIni) && Value > 0.0f) Driver->ConnectionTimeout = Value;
	if (GConfig->GetFloat(TEXT("/Script/Engine.NetDriver"), TEXT("InitialConnectTimeout"), Value, GEngineIni) && Value > 0.0f) Driver->InitialConnectTimeout = Value;
}

TArray<UNetDriver*>& LiveDrivers()
{
	static TArray<UNetDriver*> Drivers;
	return Drivers;
}

void WatchWorldCleanup()
{
	static bool bWatching = false;
	if (bWatching) return;
	bWatching = true;
	// A world that goes takes its driver with it: the connection closes, the peer sees it.
	FWorldDelegates::OnWorldCleanup.AddLambda([](UWorld* World, bool, bool) {
		if (UNetDriver* Driver = World ? World->GetNetDriver() : nullptr)
		{
			Driver->Shutdown();
			World->SetNetDriver(nullptr);
		}
	});
}
}

struct UNetDriver::FImpl
{
	struct FActorEntry
	{
		TWeakObjectPtr<AActor> Actor;
	};
	std::map<uint32, TWeakObjectPtr<AActor>> Actors;
	std::unordered_map<const AActor*, uint32> Ids;
	uint32 NextId = 1;
	// What each connection was last sent of each actor's properties.
	struct FSentState
	{
		std::unordered_map<uint32, std::unordered_map<const FProperty*, std::vector<uint8>>> Values;
		std::unordered_map<uint32, bool> Spawned;
	};
	std::unordered_map<UNetConnection*, FSentState> Sent;
	double LastPingTime = 0.0;
	double ConnectStartTime = 0.0;
};

// The driver's inner workings, kept out of the header.
struct FNetDriverAccess
{
	static void SetPending(UNetDriver* D, FWorldContext* Context) { D->PendingContext = Context; }

	static void Send(UNetConnection* C, EMessage Type, TFunctionRef<void(FArchive&)> Body)
	{
		if (!C || C->State == ENetConnectionState::Closed) return;
		TArray<uint8> Payload;
		FMemoryWriter Ar(Payload);
		uint8 TypeByte = static_cast<uint8>(Type);
		Ar << TypeByte;
		Body(Ar);
		uint32 Length = static_cast<uint32>(Payload.Num());
		const uint8* L = reinterpret_cast<const uint8*>(&Length);
		C->SendBuffer.Append(L, 4);
		C->SendBuffer.Append(Payload.GetData(), Payload.Num());
		C->OutBytes += 4 + Payload.Num();
	}

	// False when the stream has failed: nothing more will leave.
	static bool Flush(UNetConnection* C)
	{
		if (!C->Socket || C->SendBuffer.Num() == 0) return true;
		int32 Sent = 0;
		if (!C->Socket->Send(C->SendBuffer.GetData(), C->SendBuffer.Num(), Sent))
		{
			if (C->Socket->GetConnectionState() != ESocketConnectionState::SCS_ConnectionError) return true;
			MarkClosed(C, TEXT("The connection failed while sending"));
			return false;
		}
		if (Sent > 0) C->SendBuffer.RemoveAt(0, Sent);
		return true;
	}

	// Blocks briefly so a last message (a refusal) leaves before the socket closes; a peer that
	// has already gone is not waited for.
	static void FlushBeforeClose(UNetConnection* C)
	{
		const double Until = FPlatformTime::Seconds() + 1.0;
		while (C->Socket && C->SendBuffer.Num() > 0 && FPlatformTime::Seconds() < Until)
		{
			const int32 Before = C->SendBuffer.Num();
			if (!Flush(C)) break;
			if (C->SendBuffer.Num() == Before) C->Socket->Wait(ESocketWaitConditions::WaitForWrite, FTimespan::FromSeconds(0.05));
		}
	}

	static void MarkClosed(UNetConnection* C, const FString& Reason)
	{
		if (C->State == ENetConnectionState::Closed) return;
		C->State = ENetConnectionState::Closed;
		C->CloseReason = Reason;
	}

	// The connection object lives on until the collector takes it; its buffers must not.
	static void CloseSocket(UNetConnection* C)
	{
		FlushBeforeClose(C);
		DestroySocket(C->Socket);
		C->RecvBuffer.Empty();
		C->SendBuffer.Empty();
	}

	// What the server's connections that have not logged in hold, over one tick.
	struct FPendingBytes
	{
		int64 Total = 0;
	};

	static bool CountsAsPending(const UNetConnection* C) { return C->Driver && C->Driver->IsServer() && C->State == ENetConnectionState::Pending; }

	// The bytes the connection may hold: before logging in a little, after it one whole message.
	static int64 ReceiveLimit(const UNetConnection* C)
	{
		const int64 Whole = 4 + static_cast<int64>(MaxFrameBytes);
		return CountsAsPending(C) ? MaxPendingConnectionBytes : Whole;
	}

	static void RefuseForSize(UNetConnection* C, const TCHAR* What)
	{
		UE_LOG(LogNet, Warning, TEXT("Refused %s: %s"), *C->LowLevelGetRemoteAddress(true), What);
		FString Text = What;
		Send(C, EMessage::Failure, [&](FArchive& Ar) { Ar << Text; });
		MarkClosed(C, What);
		C->RecvBuffer.Empty();
	}

	// Makes room for Incoming more bytes among the connections that have not logged in: refuses
	// the one holding most until they fit, so that a few connections sending much cannot keep
	// others (which send little) out. False when C itself was refused.
	static bool ReservePending(UNetConnection* C, int64 Incoming, FPendingBytes& Pending)
	{
		UNetDriver* D = C->Driver;
		while (Pending.Total + Incoming > MaxPendingBytesTotal)
		{
			UNetConnection* Largest = C;
			int64 LargestHeld = C->RecvBuffer.Num() + Incoming;
			for (UNetConnection* Other : D->ClientConnections)
			{
				if (Other && Other != C && CountsAsPending(Other) && Other->RecvBuffer.Num() > LargestHeld)
				{
					Largest = Other;
					LargestHeld = Other->RecvBuffer.Num();
				}
			}
			Pending.Total -= Largest->RecvBuffer.Num();
			RefuseForSize(Largest, TEXT("The connections that have not logged in hold too much"));
			if (Largest == C) return false;
		}
		return true;
	}

	// Reads what has arrived into the buffer, up to the connection's limit (the rest waits in
	// the stream); false when the stream has ended. A connection that would go past its limit
	// before its message is whole is refused.
	static bool Receive(UNetConnection* C, FPendingBytes& Pending)
	{
		if (!C->Socket) return false;
		uint8 Chunk[16384];
		const int64 Limit = ReceiveLimit(C);
		for (;;)
		{
			const int64 Held = C->RecvBuffer.Num();
			if (Held >= 4)
			{
				uint32 Length = 0;
				std::memcpy(&Length, C->RecvBuffer.GetData(), 4);
				// A first message that can never fit: no use waiting for the rest of it. (Lengths
				// past the largest message are refused as malformed when the frames are taken.)
				if (Length <= MaxFrameBytes && Held < 4 + static_cast<int64>(Length) && 4 + static_cast<int64>(Length) > Limit)
				{
					if (CountsAsPending(C)) Pending.Total -= Held;
					RefuseForSize(C, TEXT("The message is too long for a connection that has not logged in"));
					return true;
				}
			}
			// Full: the rest waits in the stream until the messages held are taken.
			if (Held >= Limit) return true;
			const int32 Want = static_cast<int32>(FMath::Min<int64>(sizeof(Chunk), Limit - Held));
			int32 Read = 0;
			// A stream reports its end (or a failure) as false; nothing to read yet is true with no bytes.
			if (!C->Socket->Recv(Chunk, Want, Read)) return false;
			if (Read == 0) return true;
			if (CountsAsPending(C))
			{
				if (!ReservePending(C, Read, Pending)) return true;
				Pending.Total += Read;
			}
			C->RecvBuffer.Append(Chunk, Read);
			C->InBytes += Read;
			if (Read < Want) return true;
		}
	}

	// Takes the next whole frame off the buffer.
	static bool NextFrame(UNetConnection* C, TArray<uint8>& Out, bool& bBad)
	{
		bBad = false;
		if (C->RecvBuffer.Num() < 4) return false;
		uint32 Length = 0;
		std::memcpy(&Length, C->RecvBuffer.GetData(), 4);
		if (Length == 0 || Length > MaxFrameBytes)
		{
			bBad = true;
			return false;
		}
		if (static_cast<uint32>(C->RecvBuffer.Num()) < 4 + Length) return false;
		Out.Reset();
		Out.Append(C->RecvBuffer.GetData() + 4, static_cast<int32>(Length));
		C->RecvBuffer.RemoveAt(0, 4 + static_cast<int32>(Length));
		// One large message must not keep its room for the connection's whole life.
		if (C->RecvBuffer.Num() == 0 && C->RecvBuffer.Max() > 64 * 1024) C->RecvBuffer.Empty();
		return true;
	}

	static UNetConnection* NewConnection(UNetDriver* Driver, FSocket* Socket, const FInternetAddr& Peer)
	{
		UNetConnection* C = NewObject<UNetConnection>(Driver);
		C->Driver = Driver;
		C->Socket = Socket;
		C->RemoteIp = Peer.ToString(false);
		C->RemotePort = Peer.GetPort();
		C->LastReceiveTime = FPlatformTime::Seconds();
		return C;
	}

	static uint32 Register(UNetDriver* D, AActor* Actor)
	{
		auto It = D->Impl->Ids.find(Actor);
		if (It != D->Impl->Ids.end()) return It->second;
		const uint32 Id = D->Impl->NextId++;
		D->Impl->Ids[Actor] = Id;
		D->Impl->Actors[Id] = Actor;
		return Id;
	}

	static void Forget(UNetDriver* D, uint32 Id)
	{
		auto It = D->Impl->Actors.find(Id);
		if (It == D->Impl->Actors.end()) return;
		for (auto P = D->Impl->Ids.begin(); P != D->Impl->Ids.end();)
			P = P->second == Id ? D->Impl->Ids.erase(P) : std::next(P);
		D->Impl->Actors.erase(It);
	}

	static AActor* Find(UNetDriver* D, uint32 Id)
	{
		auto It = D->Impl->Actors.find(Id);
		return It == D->Impl->Actors.end() ? nullptr : It->second.Get();
	}

	// ---- Server ----

	static void Refuse(UNetConnection* C, const FString& Reason)
	{
		UE_LOG(LogNet, Log, TEXT("Refused %s: %s"), *C->LowLevelGetRemoteAddress(true), *Reason);
		FString Text = Reason;
		Send(C, EMessage::Failure, [&](FArchive& Ar) { Ar << Text; });
		MarkClosed(C, Reason);
	}

	static void HandleHello(UNetDriver* D, UNetConnection* C, FArchive& Ar)
	{
		uint32 Version = 0;
		FString Options, UniqueId;
		Ar << Version << Options << UniqueId;
		if (Ar.IsError() || C->State != ENetConnectionState::Pending)
		{
			Refuse(C, TEXT("The hello message is malformed"));
			return;
		}
		const uint32 Local = FNetworkVersion::GetLocalNetworkVersion();
		if (!FNetworkVersion::IsNetworkCompatible(Local, Version))
		{
			Refuse(C, FString::Printf(TEXT("Incompatible network version: the server has %u, the client %u"), Local, Version));
			return;
		}
		AGameModeBase* GameMode = D->World ? D->World->GetAuthGameMode() : nullptr;
		if (!GameMode)
		{
			Refuse(C, TEXT("The server has no game to join"));
			return;
		}
		C->URL.Host = C->RemoteIp;
		C->URL.Port = C->RemotePort;
		C->URL.Op.Reset();
		Options.ParseIntoArray(C->URL.Op, TEXT("?"), true);
		if (UniqueId.IsEmpty()) UniqueId = TEXT("remote-") + C->LowLevelGetRemoteAddress(true);
		FString Error;
		GameMode->PreLogin(Options, C->LowLevelGetRemoteAddress(false), UniqueId, Error);
		if (!Error.IsEmpty())
		{
			Refuse(C, Error);
			return;
		}
		APlayerController* PC = GameMode->Login(C, FString(), Options, UniqueId, Error);
		if (!PC)
		{
			Refuse(C, Error.IsEmpty() ? FString(TEXT("Login failed")) : Error);
			return;
		}
		PC->SetPlayer(C);
		C->PlayerController = PC;
		C->State = ENetConnectionState::Open;
		FString Map = D->World->GetMapName();
		Send(C, EMessage::Welcome, [&](FArchive& Out) { Out << Map; });
		UE_LOG(LogNet, Log, TEXT("Player joined from %s"), *C->LowLevelGetRemoteAddress(true));
		Replicate(D, C);
		// A first ping at once, so the player's ping is known before the first interval ends.
		double Stamp = FPlatformTime::Seconds();
		Send(C, EMessage::Ping, [&](FArchive& Out) { Out << Stamp; });
		GameMode->PostLogin(PC);
	}

	static bool IsRelevant(const AActor* Actor, UNetConnection* C, UNetDriver* D)
	{
		if (const APlayerController* PC = Cast<APlayerController>(Actor)) return C->PlayerController.Get() == PC;
		(void)D;
		// The game state always goes: a client's player list lives on it.
		return Actor->bReplicates || Actor->IsA(AGameStateBase::StaticClass());
	}

	static void SendSpawn(UNetDriver* D, UNetConnection* C, AActor* Actor, uint32 Id)
	{
		FString ClassPath = Actor->GetClass()->GetPathName();
		uint8 bOwned = D->GetOwningConnection(Actor) == C ? 1 : 0;
		uint32 OwnerId = Actor->GetOwner() ? D->GetNetId(Actor->GetOwner()) : 0;
		Send(C, EMessage::Spawn, [&](FArchive& Ar) { Ar << Id << ClassPath << bOwned << OwnerId; });
	}

	// Tells one client what changed: new relevant actors, changed properties, gone actors.
	static void Replicate(UNetDriver* D, UNetConnection* C)
	{
		if (C->State != ENetConnectionState::Open || !D->World) return;
		UNetDriver::FImpl::FSentState& State = D->Impl->Sent[C];
		// In the order the client needs them: the game state (which its controller's BeginPlay
		// may read), the controller, then the rest (player states link to their controllers).
		TArray<AActor*> Candidates;
		if (AGameStateBase* GS = D->World->GetGameState()) Candidates.Add(GS);
		if (APlayerController* Own = C->PlayerController.Get()) Candidates.Add(Own);
		for (AActor* Actor : D->World->GetAllActors())
			if (Actor && !Candidates.Contains(Actor)) Candidates.Add(Actor);
		for (AActor* Actor : Candidates)
		{
			if (Actor->IsActorBeingDestroyed() || !IsRelevant(Actor, C, D)) continue;
			const uint32 Id = Register(D, Actor);
			if (!State.Spawned[Id])
			{
				SendSpawn(D, C, Actor, Id);
				State.Spawned[Id] = true;
			}
			auto& Values = State.Values[Id];
			for (TFieldIterator<FProperty> It(Actor->GetClass()); It; ++It)
			{
				const FProperty* Property = *It;
				if (!Property->HasAnyPropertyFlags(CPF_Net) || !IsNetSerializable(Property)) continue;
				TArray<uint8> Bytes;
				FMemoryWriter Ar(Bytes);
				Property->SerializeItem(Ar, const_cast<void*>(Property->ContainerPtrToValuePtr<void>(Actor)));
				std::vector<uint8> Now(Bytes.GetData(), Bytes.GetData() + Bytes.Num());
				auto Found = Values.find(Property);
				if (Found != Values.end() && Found->second == Now) continue;
				Values[Property] = Now;
				FString Name = Property->GetName();
				uint32 SendId = Id;
				Send(C, EMessage::Property, [&](FArchive& Out) { Out << SendId << Name << Bytes; });
			}
		}
		// Actors the client knows that are gone or no longer relevant.
		for (auto It = State.Spawned.begin(); It != State.Spawned.end();)
		{
			AActor* Actor = Find(D, It->first);
			if (It->second && (!Actor || Actor->IsActorBeingDestroyed() || !IsRelevant(Actor, C, D)))
			{
				uint32 Id = It->first;
				Send(C, EMessage::Destroy, [&](FArchive& Ar) { Ar << Id; });
				State.Values.erase(Id);
				It = State.Spawned.erase(It);
				continue;
			}
			++It;
		}
	}

	// A server's end of a connection that has ended: its controller goes (and with it, Logout).
	static void DropClient(UNetDriver* D, UNetConnection* C)
	{
		UE_LOG(LogNet, Log, TEXT("Connection from %s closed: %s"), *C->LowLevelGetRemoteAddress(true), *C->CloseReason);
		CloseSocket(C);
		D->Impl->Sent.erase(C);
		if (APlayerController* PC = C->PlayerController.Get())
		{
			C->PlayerController = nullptr;
			if (!PC->IsActorBeingDestroyed()) PC->Destroy();
		}
		D->ClientConnections.Remove(C);
		C->MarkAsGarbage();
	}

	static void TickServer(UNetDriver* D)
	{
		const double Now = FPlatformTime::Seconds();
		if (D->ListenSocket)
		{
			bool bPending = false;
			while (D->ListenSocket->HasPendingConnection(bPending) && bPending)
			{
				TSharedRef<FInternetAddr> Peer = ISocketSubsystem::Get()->CreateInternetAddr();
				FSocket* Socket = D->ListenSocket->Accept(*Peer, TEXT("NetConnection"));
				if (!Socket) break;
				Socket->SetNonBlocking(true);
				D->ClientConnections.Add(NewConnection(D, Socket, *Peer));
			}
		}
		// The UDP socket only holds the port; whatever arrives there is dropped.
		if (D->UdpSocket)
		{
			uint32 Size = 0;
			uint8 Junk[2048];
			while (D->UdpSocket->HasPendingData(Size))
			{
				int32 Read = 0;
				if (!D->UdpSocket->Recv(Junk, sizeof(Junk), Read) || Read == 0) break;
			}
		}
		const bool bPing = Now - D->Impl->LastPingTime >= D->PingInterval;
		if (bPing) D->Impl->LastPingTime = Now;
		FPendingBytes Pending;
		for (UNetConnection* C : D->ClientConnections)
			if (C) Pending.Total += PendingHeld(C);
		for (UNetConnection* C : TArray<TObjectPtr<UNetConnection>>(D->ClientConnections))
		{
			if (!C) continue;
			ReadMessages(D, C, Pending);
			if (C->State == ENetConnectionState::Open)
			{
				APlayerController* PC = C->PlayerController.Get();
				// Destroying a remote player's controller ends its connection.
				if (!PC || PC->IsActorBeingDestroyed()) MarkClosed(C, TEXT("The player's controller was destroyed"));
			}
			const double Limit = C->State == ENetConnectionState::Pending ? D->InitialConnectTimeout : D->ConnectionTimeout;
			if (C->State != ENetConnectionState::Closed && Now - C->LastReceiveTime > Limit)
				MarkClosed(C, TEXT("The connection timed out"));
			if (C->State == ENetConnectionState::Closed)
			{
				DropClient(D, C);
				continue;
			}
			if (bPing && C->State == ENetConnectionState::Open)
			{
				double Stamp = Now;
				Send(C, EMessage::Ping, [&](FArchive& Ar) { Ar << Stamp; });
			}
			Replicate(D, C);
			Flush(C);
		}
	}

	// ---- Client ----

	static void SpawnFromServer(UNetDriver* D, uint32 Id, const FString& ClassPath, bool bOwned, uint32 OwnerId)
	{
		if (!D->World || Find(D, Id)) return;
		UClass* Class = FindFirstClass(*ClassPath);
		if (!Class || !Class->IsChildOf(AActor::StaticClass()))
		{
			UE_LOG(LogNet, Warning, TEXT("The server named a class this client does not have: %s"), *ClassPath);
			return;
		}
		FActorSpawnParameters Params;
		Params.ObjectFlags = RF_Transient;
		Params.Owner = OwnerId ? Find(D, OwnerId) : nullptr;
		// Finished only once it is linked up: its BeginPlay may already call the server.
		Params.bDeferConstruction = true;
		AActor* Actor = D->World->SpawnActor(Class, nullptr, Params);
		if (!Actor) return;
		D->Impl->Ids[Actor] = Id;
		D->Impl->Actors[Id] = Actor;
		if (APlayerController* PC = Cast<APlayerController>(Actor); PC && bOwned)
		{
			D->ServerConnection->PlayerController = PC;
			UGameInstance* GI = GEngine ? GEngine->GetGameInstance() : nullptr;
			ULocalPlayer* LP = GI && GI->GetLocalPlayers().Num() > 0 ? GI->GetLocalPlayers()[0] : nullptr;
			if (LP)
			{
				PC->SetPlayer(LP);
				LP->PlayerController = PC;
			}
			D->World->AddController(PC);
		}
		if (APlayerState* PS = Cast<APlayerState>(Actor))
		{
			if (AController* Owner = Cast<AController>(PS->GetOwner())) Owner->PlayerState = PS;
			if (AGameStateBase* GS = D->World->GetGameState()) GS->AddPlayerState(PS);
		}
		if (AGameStateBase* GS = Cast<AGameStateBase>(Actor))
		{
			if (!D->World->GetGameState()) D->World->SetGameState(GS);
			for (AActor* Other : D->World->GetAllActors())
				if (APlayerState* PS = Cast<APlayerState>(Other)) GS->AddPlayerState(PS);
		}
		Actor->FinishSpawning(FTransform::Identity);
	}

	static void ApplyProperty(UNetDriver* D, uint32 Id, const FString& Name, const TArray<uint8>& Bytes)
	{
		AActor* Actor = Find(D, Id);
		if (!Actor) return;
		FProperty* Property = Actor->GetClass()->FindPropertyByName(FName(*Name));
		if (!Property || !Property->HasAnyPropertyFlags(CPF_Net) || !IsNetSerializable(Property)) return;
		// Read into a scratch value first: a malformed value must not touch the actor.
		TArray<uint8> Scratch;
		Scratch.SetNumZeroed(Property->GetSize());
		void* Temp = Scratch.GetData();
		Property->InitializeValue(Temp);
		FMemoryReader Ar(Bytes);
		Property->SerializeItem(Ar, Temp);
		void* Target = Property->ContainerPtrToValuePtr<void>(Actor);
		const bool bChanged = !Ar.IsError() && !Property->Identical(Target, Temp);
		if (!Ar.IsError()) Property->CopyCompleteValue(Target, Temp);
		else UE_LOG(LogNet, Warning, TEXT("A malformed value for %s was dropped"), *Name);
		Property->DestroyValue(Temp);
		if (bChanged && Property->HasAnyPropertyFlags(CPF_RepNotify))
			if (UFunction* Notify = FindRepNotify(Actor, Property))
				if (Notify->ParmsSize == 0) Actor->ProcessEvent(Notify, nullptr);
	}

	static void BecomeClientWorld(UNetDriver* D, const FString& MapName)
	{
		FWorldContext* Context = D->PendingContext;
		D->PendingContext = nullptr;
		if (!Context || !GEngine) return;
		UGameInstance* GI = Context->OwningGameInstance;
		if (UWorld* Old = Context->World())
		{
			if (GI)
				for (ULocalPlayer* LP : GI->GetLocalPlayers())
					if (LP) LP->PlayerController = nullptr;
			Old->CleanupWorld(false, true);
			Old->DestroyWorld(false);
			Context->SetCurrentWorld(nullptr);
		}
		FString Name = MapName.IsEmpty() ? FString(TEXT("Untitled")) : MapName;
		UWorld* World = UWorld::CreateWorld(Context->WorldType, true, MakeUniqueObjectName(nullptr, UWorld::StaticClass(), FName(*Name)), GI);
		if (!World) return;
		World->URL = D->ConnectURL;
		World->SetNetMode(NM_Client);
		World->SetNetDriver(D);
		D->World = World;
		D->RemoveFromRoot();
		Context->SetCurrentWorld(World);
		Context->LastURL = D->ConnectURL;
		if (GI) GI->SetWorld(World);
		if (UGameViewportClient* Viewport = GEngine->GetGameViewport()) Viewport->Init(GI, World);
		World->BeginPlay();
		UE_LOG(LogNet, Log, TEXT("Joined the server's map %s"), *Name);
	}

	static void ClientLost(UNetDriver* D, const FString& Reason)
	{
		UNetConnection* C = D->ServerConnection;
		const bool bPending = D->PendingContext != nullptr;
		UWorld* FailureWorld = bPending ? D->PendingContext->World() : D->World;
		UE_LOG(LogNet, Log, TEXT("Connection to the server closed: %s"), *Reason);
		if (C) CloseSocket(C);
		D->bShutdown = true;
		if (bPending)
		{
			D->PendingContext = nullptr;
			D->RemoveFromRoot();
			if (GEngine) GEngine->BroadcastTravelFailure(FailureWorld, ETravelFailure::PendingNetGameCreateFailure, Reason);
		}
		else if (GEngine)
		{
			GEngine->BroadcastNetworkFailure(FailureWorld, D, ENetworkFailure::ConnectionLost, Reason);
		}
	}

	// The call's parameter bytes (an archive byte array: its count, then the bytes) are read in
	// place in the frame rather than copied out of it.
	static void HandleCall(UNetDriver* D, UNetConnection* C, FMemoryReader& Ar, const TArray<uint8>& Frame)
	{
		uint32 Id = 0;
		FString FunctionName;
		int32 ParamCount = 0;
		Ar << Id << FunctionName << ParamCount;
		if (Ar.IsError()) return;
		const int64 ParamStart = Ar.Tell();
		if (ParamCount < 0 || ParamCount > Frame.Num() - ParamStart)
		{
			Ar.SetError();
			return;
		}
		Ar.Seek(ParamStart + ParamCount);
		AActor* Actor = Find(D, Id);
		if (!Actor) return;
		UFunction* Function = Actor->FindFunction(FName(*FunctionName));
		// Only the calls meant for this end, and on a server only on what the caller owns.
		const EFunctionFlags Needed = D->IsServer() ? FUNC_NetServer : FUNC_NetClient;
		if (!Function || !Function->HasAllFunctionFlags(FUNC_Net) || !Function->HasAnyFunctionFlags(Needed))
		{
			UE_LOG(LogNet, Warning, TEXT("Dropped a call to %s: not a remote function of this side"), *FunctionName);
			return;
		}
		if (D->IsServer() && D->GetOwningConnection(Actor) != C)
		{
			UE_LOG(LogNet, Warning, TEXT("Dropped a call to %s on an actor the caller does not own"), *FunctionName);
			return;
		}
		TArray<uint8> Block;
		Block.SetNumZeroed(FMath::Max<int32>(Function->ParmsSize, 1));
		TArray<FProperty*> Params;
		for (TFieldIterator<FProperty> It(Function); It; ++It)
			if (It->HasAnyPropertyFlags(CPF_Parm)) Params.Add(*It);
		for (FProperty* P : Params) P->InitializeValue_InContainer(Block.GetData());
		FMemoryReader In(Frame.GetData() + ParamStart, ParamCount);
		for (FProperty* P : Params)
			if (IsParameter(P)) P->SerializeItem(In, P->ContainerPtrToValuePtr<void>(Block.GetData()));
		if (!In.IsError()) Actor->UObject::ProcessEvent(Function, Block.GetData());
		else UE_LOG(LogNet, Warning, TEXT("Dropped a call to %s with malformed arguments"), *FunctionName);
		for (FProperty* P : Params) P->DestroyValue_InContainer(Block.GetData());
	}

	static int64 PendingHeld(const UNetConnection* C) { return CountsAsPending(C) ? C->RecvBuffer.Num() : 0; }

	static void ReadMessages(UNetDriver* D, UNetConnection* C, FPendingBytes& Pending)
	{
		if (C->State == ENetConnectionState::Closed) return;
		const bool bOpen = Receive(C, Pending);
		// What Pending counts for this connection from here; messages taken and a login change it.
		const int64 Counted = PendingHeld(C);
		TArray<uint8> Frame;
		bool bBad = false;
		while (C->State != ENetConnectionState::Closed && NextFrame(C, Frame, bBad))
		{
			C->LastReceiveTime = FPlatformTime::Seconds();
			FMemoryReader Ar(Frame);
			uint8 TypeByte = 0;
			Ar << TypeByte;
			switch (static_cast<EMessage>(TypeByte))
			{
			case EMessage::Hello:
				if (D->IsServer()) HandleHello(D, C, Ar);
				break;
			case EMessage::Failure:
			{
				FString Reason;
				Ar << Reason;
				if (!D->IsServer()) MarkClosed(C, Reason);
				break;
			}
			case EMessage::Welcome:
			{
				FString Map;
				Ar << Map;
				if (!D->IsServer() && C->State == ENetConnectionState::Pending)
				{
					C->State = ENetConnectionState::Open;
					BecomeClientWorld(D, Map);
				}
				break;
			}
			case EMessage::Spawn:
			{
				uint32 Id = 0, OwnerId = 0;
				FString ClassPath;
				uint8 bOwned = 0;
				Ar << Id << ClassPath << bOwned << OwnerId;
				if (!Ar.IsError() && !D->IsServer()) SpawnFromServer(D, Id, ClassPath, bOwned != 0, OwnerId);
				break;
			}
			case EMessage::Destroy:
			{
				uint32 Id = 0;
				Ar << Id;
				if (!Ar.IsError() && !D->IsServer())
				{
					AActor* Actor = Find(D, Id);
					Forget(D, Id);
					if (Actor && !Actor->IsActorBeingDestroyed()) Actor->Destroy();
				}
				break;
			}
			case EMessage::Property:
			{
				uint32 Id = 0;
				FString Name;
				TArray<uint8> Bytes;
				Ar << Id << Name << Bytes;
				if (!Ar.IsError() && !D->IsServer()) ApplyProperty(D, Id, Name, Bytes);
				break;
			}
			case EMessage::Call:
				if (C->State == ENetConnectionState::Open) HandleCall(D, C, Ar, Frame);
				break;
			case EMessage::Ping:
			{
				double Stamp = 0.0;
				Ar << Stamp;
				if (!D->IsServer()) Send(C, EMessage::Pong, [&](FArchive& Out) { Out << Stamp; });
				break;
			}
			case EMessage::Pong:
			{
				double Stamp = 0.0;
				Ar << Stamp;
				if (D->IsServer() && !Ar.IsError())
					if (APlayerController* PC = C->PlayerController.Get())
						if (PC->PlayerState) PC->PlayerState->UpdatePing(static_cast<float>((FPlatformTime::Seconds() - Stamp) * 1000.0));
				break;
			}
			case EMessage::Travel:
			{
				FString URL;
				Ar << URL;
				if (!D->IsServer() && !Ar.IsError())
					if (APlayerController* PC = C->PlayerController.Get()) PC->ClientTravel(URL, TRAVEL_Absolute, false);
				break;
			}
			case EMessage::ReturnToMainMenu:
			{
				FString Reason;
				Ar << Reason;
				if (!D->IsServer() && !Ar.IsError())
					if (APlayerController* PC = C->PlayerController.Get()) PC->ClientReturnToMainMenuWithTextReason(FText::FromString(Reason));
				break;
			}
			default:
				bBad = true;
				break;
			}
			if (bBad) break;
		}
		if (bBad) MarkClosed(C, TEXT("The peer sent a malformed message"));
		else if (!bOpen) MarkClosed(C, TEXT("The peer closed the connection"));
		Pending.Total += PendingHeld(C) - Counted;
	}

	static void TickClient(UNetDriver* D)
	{
		UNetConnection* C = D->ServerConnection;
		if (!C) return;
		FPendingBytes Unbounded;
		ReadMessages(D, C, Unbounded);
		const double Now = FPlatformTime::Seconds();
		const double Limit = C->State == ENetConnectionState::Pending ? D->InitialConnectTimeout : D->ConnectionTimeout;
		if (C->State != ENetConnectionState::Closed && Now - C->LastReceiveTime > Limit) MarkClosed(C, TEXT("The connection timed out"));
		if (C->State == ENetConnectionState::Closed)
		{
			ClientLost(D, C->CloseReason);
			return;
		}
		Flush(C);
	}
};

UNetConnection::~UNetConnection() { DestroySocket(Socket); }

FString UNetConnection::LowLevelGetRemoteAddress(bool bAppendPort) const
{
	if (RemoteIp.IsEmpty()) return TEXT("local");
	return bAppendPort ? FString::Printf(TEXT("%s:%d"), *RemoteIp, RemotePort) : RemoteIp;
}

UNetDriver::~UNetDriver()
{
	delete Impl;
	LiveDrivers().Remove(this);
	DestroySocket(ListenSocket);
	DestroySocket(UdpSocket);
}

void UNetDriver::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	Super::AddReferencedObjects(InThis, Collector);
}

bool UNetDriver::InitListen(UWorld* InWorld, int32 Port, FString& OutError)
{
	WatchWorldCleanup();
	LoadTimeouts(this);
	World = InWorld;
	if (!Impl) Impl = new FImpl();
	ListenSocket = MakeSocket(NAME_Stream, TEXT("NetDriverListen"));
	UdpSocket = MakeSocket(NAME_DGram, TEXT("NetDriverPort"));
	if (!ListenSocket || !UdpSocket)
	{
		OutError = TEXT("Sockets are not available");
		return false;
	}
	TSharedRef<FInternetAddr> Addr = ISocketSubsystem::Get()->CreateInternetAddr();
	Addr->SetAnyAddress();
	Addr->SetPort(Port);
	// A server started again on its port, after a crash or a kill, must listen while the old
	// one's connections still linger there; no second listener can take the port all the same.
	// The UDP socket keeps the port exclusive: with reuse, two of them could share it.
	// CanListenOnPortNow asks for these binds; the two change together.
	if (!ListenSocket->SetReuseAddr(true) || !ListenSocket->Bind(*Addr) || !ListenSocket->Listen(16))
	{
		OutError = FString::Printf(TEXT("Cannot listen on port %d"), Port);
		return false;
	}
	ListenPort = ListenSocket->GetPortNo();
	Addr->SetPort(ListenPort);
	if (!UdpSocket->Bind(*Addr))
	{
		OutError = FString::Printf(TEXT("Cannot hold the UDP port %d"), ListenPort);
		return false;
	}
	ListenSocket->SetNonBlocking(true);
	UdpSocket->SetNonBlocking(true);
	LiveDrivers().Add(this);
	UE_LOG(LogNet, Log, TEXT("Listening on port %d"), ListenPort);
	return true;
}

bool UNetDriver::CanListenOnPortNow(ISocketSubsystem& Sockets, int32 Port)
{
	// Bound as InitListen binds them. A port free for one protocol may be held for the other, for
	// instance by an outgoing connection, and one free on loopback may be held on another address.
	FInternetAddr Any;
	Any.SetAnyAddress();
	Any.SetPort(Port);
	return CanBindPortNow(Sockets, NAME_Stream, Any, true) && CanBindPortNow(Sockets, NAME_DGram, Any, false);
}

bool UNetDriver::InitConnect(const FURL& InURL, FString& OutError)
{
	WatchWorldCleanup();
	LoadTimeouts(this);
	if (!Impl) Impl = new FImpl();
	ConnectURL = InURL;
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	if (!Sockets)
	{
		OutError = TEXT("Sockets are not available");
		return false;
	}
	TSharedRef<FInternetAddr> Addr = Sockets->CreateInternetAddr();
	bool bValid = false;
	Addr->SetIp(*InURL.Host, bValid);
	if (!bValid)
	{
		OutError = TEXT("The server address is not a numeric IPv4 address");
		return false;
	}
	Addr->SetPort(InURL.Port);
	FSocket* Socket = MakeSocket(NAME_Stream, TEXT("NetConnection"));
	if (!Socket || !Socket->Connect(*Addr))
	{
		if (Socket) Sockets->DestroySocket(Socket);
		OutError = FString::Printf(TEXT("Cannot connect to %s"), *Addr->ToString(true));
		return false;
	}
	Socket->SetNonBlocking(true);
	ServerConnection = FNetDriverAccess::NewConnection(this, Socket, *Addr);
	FString Options = InURL.GetOptionsString();
	FString UniqueId = InURL.GetOption(TEXT("UniqueId="), TEXT(""));
	uint32 Version = FNetworkVersion::GetLocalNetworkVersion();
	FNetDriverAccess::Send(ServerConnection, EMessage::Hello, [&](FArchive& Ar) { Ar << Version << Options << UniqueId; });
	FNetDriverAccess::Flush(ServerConnection);
	LiveDrivers().Add(this);
	return true;
}

void UNetDriver::Tick(float)
{
	if (bShutdown || !Impl) return;
	if (IsServer()) FNetDriverAccess::TickServer(this);
	else FNetDriverAccess::TickClient(this);
}

void UNetDriver::Shutdown()
{
	if (bShutdown) return;
	bShutdown = true;
	for (UNetConnection* C : TArray<TObjectPtr<UNetConnection>>(ClientConnections))
	{
		if (!C) continue;
		FNetDriverAccess::CloseSocket(C);
		C->PlayerController = nullptr;
	}
	ClientConnections.Reset();
	if (ServerConnection) FNetDriverAccess::CloseSocket(ServerConnection);
	DestroySocket(ListenSocket);
	DestroySocket(UdpSocket);
	if (PendingContext)
	{
		PendingContext = nullptr;
		RemoveFromRoot();
	}
}

UNetConnection* UNetDriver::GetOwningConnection(const AActor* Actor) const
{
	for (const AActor* A = Actor; A; A = A->GetOwner())
	{
		if (const APlayerController* PC = Cast<APlayerController>(A))
		{
			if (ServerConnection) return ServerConnection->PlayerController.Get() == PC ? ServerConnection.Get() : nullptr;
			for (UNetConnection* C : ClientConnections)
				if (C && C->PlayerController.Get() == PC) return C;
			return nullptr;
		}
	}
	return nullptr;
}

uint32 UNetDriver::GetNetId(const AActor* Actor) const
{
	if (!Impl) return 0;
	auto It = Impl->Ids.find(Actor);
	return It == Impl->Ids.end() ? 0 : It->second;
}

bool UNetDriver::ProcessRemoteFunction(AActor* Actor, UFunction* Function, void* Parms)
{
	if (bShutdown || !Impl || !Function->HasAnyFunctionFlags(FUNC_Net)) return false;
	UNetConnection* Target = nullptr;
	if (IsServer() && Function->HasAnyFunctionFlags(FUNC_NetClient)) Target = GetOwningConnection(Actor);
	else if (!IsServer() && Function->HasAnyFunctionFlags(FUNC_NetServer) && GetOwningConnection(Actor)) Target = ServerConnection;
	if (!Target)
	{
		// A client call for a controller of this machine runs here; a server call from a
		// client that does not own the actor goes nowhere.
		return !IsServer() && Function->HasAnyFunctionFlags(FUNC_NetServer);
	}
	uint32 Id = IsServer() ? FNetDriverAccess::Register(this, Actor) : GetNetId(Actor);
	if (!Id) return true;
	if (IsServer() && !Impl->Sent[Target].Spawned[Id]) FNetDriverAccess::Replicate(this, Target);
	TArray<uint8> ParamBytes;
	FMemoryWriter Ar(ParamBytes);
	for (TFieldIterator<FProperty> It(Function); It; ++It)
		if (IsParameter(*It)) It->SerializeItem(Ar, It->ContainerPtrToValuePtr<void>(Parms));
	FString Name = Function->GetName();
	FNetDriverAccess::Send(Target, EMessage::Call, [&](FArchive& Out) { Out << Id << Name << ParamBytes; });
	FNetDriverAccess::Flush(Target);
	return true;
}

UNetDriver* UWorld::GetNetDriver() const { return Cast<UNetDriver>(NetDriver.Get()); }
void UWorld::SetNetDriver(UNetDriver* InDriver) { NetDriver = InDriver; }

bool UWorld::Listen(const FURL& InURL, FString& OutError)
{
	if (GetNetDriver()) return true;
	int32 Port = InURL.Port;
	FParse::Value(FCommandLine::Get(), TEXT("PORT="), Port);
	// A "Port=" option in the URL itself (a listen server opened by the game) names its port.
	if (const TCHAR* Option = InURL.GetOption(TEXT("Port="), nullptr)) Port = FCString::Atoi(Option);
	UNetDriver* Driver = NewObject<UNetDriver>(this);
	if (!Driver->InitListen(this, Port, OutError))
	{
		Driver->Shutdown();
		return false;
	}
	NetDriver = Driver;
	// The world's address names the port it is reached on, however that port was chosen.
	URL.Port = Driver->GetListenPort();
	return true;
}

void AActor::ProcessEvent(UFunction* Function, void* Parms)
{
	if (Function && Function->HasAnyFunctionFlags(FUNC_Net))
		if (UWorld* World = GetWorld())
			if (UNetDriver* Driver = World->GetNetDriver())
				if (Driver->ProcessRemoteFunction(this, Function, Parms)) return;
	Super::ProcessEvent(Function, Parms);
}

void APlayerController::ClientTravel(const FString& URL, ETravelType TravelType, bool bSeamless)
{
	(void)bSeamless;
	UWorld* World = GetWorld();
	if (!World) return;
	if (UNetDriver* Driver = World->GetNetDriver(); Driver && Driver->IsServer())
	{
		if (UNetConnection* C = Driver->GetOwningConnection(this))
		{
			FString Text = URL;
			FNetDriverAccess::Send(C, EMessage::Travel, [&](FArchive& Ar) { Ar << Text; });
			FNetDriverAccess::Flush(C);
			return;
		}
	}
	FWorldContext* Context = GEngine ? GEngine->GetWorldContextFromWorld(World) : nullptr;
	if (!Context) return;
	const FURL Target(&Context->LastURL, *URL, TravelType);
	// Travel happens between frames: this controller and its world may go with it.
	TWeakObjectPtr<UWorld> WeakWorld = World;
	FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakWorld, Target](float) {
		UWorld* W = WeakWorld.Get();
		FWorldContext* C = W && GEngine ? GEngine->GetWorldContextFromWorld(W) : nullptr;
		if (!C) return false;
		FString Error;
		if (!Target.IsLocalInternal())
		{
			if (!UE::Net::BrowseToServer(*C, Target, Error)) GEngine->BroadcastTravelFailure(W, ETravelFailure::ClientTravelFailure, Error);
		}
		else if (!GEngine->LoadMap(*C, Target, Error))
		{
			GEngine->BroadcastTravelFailure(nullptr, ETravelFailure::LoadMapFailure, Error);
		}
		return false;
	}));
}

void APlayerController::ClientReturnToMainMenuWithTextReason(const FText& ReturnReason)
{
	UWorld* World = GetWorld();
	if (!World) return;
	if (UNetDriver* Driver = World->GetNetDriver(); Driver && Driver->IsServer())
	{
		if (UNetConnection* C = Driver->GetOwningConnection(this))
		{
			FString Text = ReturnReason.ToString();
			FNetDriverAccess::Send(C, EMessage::ReturnToMainMenu, [&](FArchive& Ar) { Ar << Text; });
			FNetDriverAccess::Flush(C);
			return;
		}
	}
	UE_LOG(LogNet, Log, TEXT("Returning to the main menu: %s"), *ReturnReason.ToString());
	if (GEngine) GEngine->LastReturnToMainMenuReason = ReturnReason;
	ClientTravel(DefaultMapURL(), TRAVEL_Absolute, false);
}

bool UE::Net::BrowseToServer(FWorldContext& Context, const FURL& URL, FString& OutError)
{
	UNetDriver* Driver = NewObject<UNetDriver>(GetTransientPackage());
	// Nothing references a pending driver until its world exists.
	Driver->AddToRoot();
	if (!Driver->InitConnect(URL, OutError))
	{
		Driver->Shutdown();
		Driver->RemoveFromRoot();
		return false;
	}
	FNetDriverAccess::SetPending(Driver, &Context);
	UE_LOG(LogNet, Log, TEXT("Connecting to %s"), *URL.GetHostPortString());
	return true;
}
