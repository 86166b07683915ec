#pragma once
// The keyed tables of the online layer are the engine's TMap and TSet: adding a present key
// replaces that entry in place (a text key takes the new spelling), removal frees a slot that
// the next addition may take, listing follows storage order. Text keys (user names, device
// keys, host ids, throttle keys, categories, mode names) ignore ASCII letter case only.
// This header names the tables' own records and the factory registries.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Misc/Guid.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "TimerManager.h"
#include "UObject/NameTypes.h"

// Player id to engine clock seconds (dodge cooldowns, spectator delays).
using FTarnPlayerDeadlineMap = TMap<FGuid, double>;
// Player ids (spectators and the like).
using FTarnPlayerIdSet = TSet<FGuid>;

// A disconnected player whose seat is held.
struct FTarnReconnectEntry
{
	// The room the player may return to.
	FGuid InstanceId;
	// The expiry the room reported, Unix seconds; 0 or less means none.
	double ExpiresAt = 0.0;
};

// The seat a room holds for a player who dropped out of its match.
struct FTarnDisconnectedSeat
{
	int32 Seat = -1;
	int32 TeamId = -1;
	// Platform seconds of the drop.
	double DisconnectTime = 0.0;
};

// A profile block the client is receiving in chunks.
struct FTarnPendingBlockTransfer
{
	int32 Version = 0;
	int32 SchemaVersion = 0;
	int32 SizeBytes = 0;
	int32 ChunkCount = 0;
	// SizeBytes bytes, zero-filled at creation.
	TArray<uint8> Buffer;
	TSet<int32> ReceivedChunks;
	FTimerHandle TimeoutTimer;
	// Time-outs so far; the transfer fails once this exceeds the allowed retries.
	int32 Retries = 0;
};

// A process-wide table from name to factory. Engine-name registries (identity providers,
// profile stores, rating rules, rank mappers) use FName keys; the match-policy registry uses
// text ignoring case. Registering a present name replaces its factory.
template <typename KeyType, typename InstanceType>
class TTarnFactoryRegistry
{
public:
	using FFactory = TFunction<TSharedPtr<InstanceType>()>;

	void Register(const KeyType& Name, FFactory Factory) { Factories.Add(Name, std::move(Factory)); }

	// The form of the rating-rule and profile-store registries: a registration without a name
	// or without a factory is ignored.
	bool RegisterIfValid(const KeyType& Name, FFactory Factory)
	{
		if (IsNoName(Name) || !Factory) return false;
		Register(Name, std::move(Factory));
		return true;
	}

	// Null when the registry is empty or holds no entry of that name.
	const FFactory* Find(const KeyType& Name) const { return Factories.Find(Name); }

	// A new instance from the named factory, or null when the name is not registered.
	TSharedPtr<InstanceType> Create(const KeyType& Name) const
	{
		const FFactory* Factory = Find(Name);
		return Factory && *Factory ? (*Factory)() : TSharedPtr<InstanceType>();
	}

	bool Contains(const KeyType& Name) const { return Factories.Contains(Name); }
	bool IsEmpty() const { return Factories.Num() == 0; }
	int32 Num() const { return Factories.Num(); }
	// In registration order.
	TArray<KeyType> GetNames() const
	{
		TArray<KeyType> Names;
		Factories.GenerateKeyArray(Names);
		return Names;
	}

private:
	static bool IsNoName(const FName& Name) { return Name.IsNone(); }
	static bool IsNoName(const FString& Name) { return Name.IsEmpty(); }

	TMap<KeyType, FFactory> Factories;
};

template <typename InstanceType>
using FTarnFactoryRegistry = TTarnFactoryRegistry<FName, InstanceType>;
