#pragma once
// The engine object: the game instance, the world contexts and their worlds, the viewport, the
// engine subsystems, and the frame's tick of every world.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineTypes.h"
#include "Engine/URL.h"
#include "Subsystems/EngineSubsystem.h"

class UWorld;
class UGameInstance;
class UGameViewportClient;
class UGameUserSettings;

struct FWorldContext
{
	EWorldType::Type WorldType = EWorldType::None;
	FName ContextHandle;
	UGameInstance* OwningGameInstance = nullptr;
	FURL LastURL;
	// The play-in-editor instance number of a PIE world; -1 for every other world.
	int32 PIEInstance = -1;
	UWorld* World() const { return ThisCurrentWorld; }
	void SetCurrentWorld(UWorld* World) { ThisCurrentWorld = World; }

private:
	UWorld* ThisCurrentWorld = nullptr;
};

class UNetDriver;

namespace ETravelFailure
{
enum Type
{
	NoLevel,
	LoadMapFailure,
	InvalidURL,
	PackageMissing,
	PackageVersion,
	NoDownload,
	TravelFailure,
	CheatCommands,
	PendingNetGameCreateFailure,
	CloudSaveFailure,
	ServerTravelFailure,
	ClientTravelFailure,
};
}

namespace ENetworkFailure
{
enum Type
{
	NetDriverAlreadyExists,
	NetDriverCreateFailure,
	NetDriverListenFailure,
	ConnectionLost,
	ConnectionTimeout,
	FailureReceived,
	OutdatedClient,
	OutdatedServer,
	PendingConnectionFailure,
	NetGuidMismatch,
	NetChecksumMismatch,
};
}

DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnTravelFailure, UWorld*, ETravelFailure::Type, const FString&);
using FOnNetworkFailure = TMulticastDelegate<void(UWorld*, UNetDriver*, ENetworkFailure::Type, const FString&)>;

enum class EGetWorldErrorMode : uint8
{
	ReturnNull,
	LogAndReturnNull,
	Assert,
};

struct FOnScreenDebugMessage
{
	uint64 Key = 0;
	float TimeToDisplay = 0.0f;
	FColor DisplayColor;
	FString Message;
};

class UEngine : public UObject
{
	UCLASS_BODY(UEngine, UObject, Engine)

public:
	// Makes the engine subsystems; the program calls it once.
	virtual void Init();
	// Makes the game instance and its local player and loads the start URL's world.
	virtual bool Start(const FURL& StartURL, bool bDedicatedServer, FString& OutError);
	// One frame of every world: tick, then the end-of-frame notice.
	virtual void Tick(float DeltaSeconds);
	// Deinitialises everything in order: game instance, worlds, subsystems.
	virtual void PreExit();

	// Worlds.
	FWorldContext& CreateNewWorldContext(EWorldType::Type WorldType);
	void DestroyWorldContext(UWorld* InWorld);
	FWorldContext* GetWorldContextFromWorld(const UWorld* InWorld);
	const TArray<FWorldContext*>& GetWorldContexts() const { return WorldContexts; }
	UWorld* GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode = EGetWorldErrorMode::ReturnNull) const;
	UWorld* GetCurrentPlayWorld() const;
	// Replaces the context's world by the world of the URL's map: the old one is cleaned up,
	// the new one gets its game mode, begins play and receives the local players.
	bool LoadMap(FWorldContext& Context, const FURL& URL, FString& OutError);
	UGameInstance* GetGameInstance() const { return GameInstance; }
	UGameViewportClient* GetGameViewport() const { return GameViewport; }
	// The settings object (its class default object, loaded from its configuration).
	UGameUserSettings* GetGameUserSettings() const;

	// A travel that did not happen (a refused or failed connection among them), with its reason.
	FOnTravelFailure& OnTravelFailure() { return TravelFailureEvent; }
	void BroadcastTravelFailure(UWorld* InWorld, ETravelFailure::Type FailureType, const FString& ErrorString);
	// A connection lost after it had been made.
	FOnNetworkFailure& OnNetworkFailure() { return NetworkFailureEvent; }
	void BroadcastNetworkFailure(UWorld* InWorld, UNetDriver* NetDriver, ENetworkFailure::Type FailureType, const FString& ErrorString);
	// Why the server last sent this client back to the main menu.
	FText LastReturnToMainMenuReason;

	// Subsystems.
	template <typename T>
	T* GetEngineSubsystem() const { return SubsystemCollection.GetSubsystem<T>(); }
	USubsystem* GetEngineSubsystemBase(UClass* Class) const { return SubsystemCollection.GetSubsystem(Class); }

	// Runs a console line on the world as a typed line does; false when no command took it.
	bool Exec(UWorld* InWorld, const TCHAR* Cmd, FOutputDevice& Ar);

	// On-screen messages: recorded (one per key; key -1 always adds) and logged.
	void AddOnScreenDebugMessage(uint64 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage, bool bNewerOnTop = true,
		const FVector2D& TextScale = FVector2D(1, 1));
	const TArray<FOnScreenDebugMessage>& GetOnScreenDebugMessages() const { return OnScreenMessages; }
	void ClearOnScreenDebugMessages() { OnScreenMessages.Reset(); }

	// The classes the engine makes; settable before Start.
	UPROPERTY(GameInstanceClass)
	TSubclassOf<UGameInstance> GameInstanceClass;
	UPROPERTY(GameModeClass)
	TSubclassOf<UObject> GameModeClass;
	UPROPERTY(GameInstance, CPF_Transient)
	TObjectPtr<UGameInstance> GameInstance;
	UPROPERTY(GameViewport, CPF_Transient)
	TObjectPtr<UGameViewportClient> GameViewport;

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

private:
	TArray<FWorldContext*> WorldContexts;
	FSubsystemCollection<UEngineSubsystem> SubsystemCollection;
	TArray<FOnScreenDebugMessage> OnScreenMessages;
	FOnTravelFailure TravelFailureEvent;
	FOnNetworkFailure NetworkFailureEvent;
	int32 NextContextId = 0;
	bool bExited = false;
};

class UGameEngine : public UEngine
{
	UCLASS_BODY(UGameEngine, UEngine, Engine)
};

extern ENGINE_API UEngine* GEngine;

#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/GameUserSettings.h"
