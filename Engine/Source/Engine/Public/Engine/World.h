#pragma once
// A world: levels with their actors, a clock, timers and latent actions, world subsystems,
// and the game framework's authority objects. The engine ticks it once a frame.
#include "CoreMinimal.h"
#include "CollisionQueryParams.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "Engine/URL.h"
#include "LatentActions.h"
#include "Subsystems/WorldSubsystem.h"
#include "TimerManager.h"

class ULevel;
class AActor;
class UGameInstance;
class AGameModeBase;
class AGameStateBase;
class APlayerController;
class UPrimitiveComponent;
class UNetDriver;

class UWorld : public UObject
{
	UCLASS_BODY(UWorld, UObject, Engine)

public:
	UWorld();

	// Makes and initialises a world in its own package: persistent level, world subsystems,
	// the post-initialisation notice.
	static UWorld* CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld = true, FName WorldName = NAME_None,
		UGameInstance* InOwningGameInstance = nullptr);
	void InitializeNewWorld();
	// Ends play of every actor, deinitialises the subsystems and tells the world-cleanup listeners.
	void CleanupWorld(bool bSessionEnded = true, bool bCleanupResources = true);
	// Cleans up, then marks the world and everything in it as garbage.
	void DestroyWorld(bool bInformEngineOfWorld = true);

	// Play: the world subsystems first, then the game mode (or, without one, every actor).
	void BeginPlay();
	bool HasBegunPlay() const { return bBegunPlay; }
	bool IsTearingDown() const { return bIsTearingDown; }
	bool IsInitialized() const { return bIsWorldInitialized; }

	// One frame: tick groups, tickable objects, timers, latent actions, life spans.
	void Tick(ELevelTick TickType, float DeltaSeconds);
	// The notice to the world's listeners before the frame's changes go to the renderer.
	void SendAllEndOfFrameUpdates();
	void MarkComponentForEndOfFrameUpdate(UPrimitiveComponent* Component);
	// The world's scene (null without a renderer, and on a dedicated server).
	class FSceneInterface* Scene = nullptr;

	// Types and modes.
	EWorldType::Type WorldType = EWorldType::None;
	bool IsGameWorld() const;
	bool IsPlayInEditor() const { return WorldType == EWorldType::PIE; }
	ENetMode GetNetMode() const { return NetMode; }
	bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }
	void SetNetMode(ENetMode Mode) { NetMode = Mode; }
	// The world's net driver: a server's listens, a client's holds its server connection.
	UNetDriver* GetNetDriver() const;
	void SetNetDriver(UNetDriver* InDriver);
	// Starts listening on the URL's port (-PORT= on the command line wins).
	bool Listen(const FURL& InURL, FString& OutError);
	UPROPERTY(NetDriver, CPF_Transient)
	TObjectPtr<UObject> NetDriver;

	// Time.
	double GetTimeSeconds() const { return TimeSeconds; }
	double GetUnpausedTimeSeconds() const { return UnpausedTimeSeconds; }
	double GetRealTimeSeconds() const { return RealTimeSeconds; }
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	float GetDeltaRealTimeSeconds() const { return DeltaRealTimeSeconds; }
	bool IsPaused() const { return bPaused; }
	void SetPaused(bool bInPaused) { bPaused = bInPaused; }
	float GetTimeDilation() const { return TimeDilation; }
	void SetTimeDilation(float InTimeDilation);
	FTimerManager& GetTimerManager() const { return *TimerManager; }
	FLatentActionManager& GetLatentActionManager() { return LatentActionManager; }

	// Levels.
	ULevel* GetCurrentLevel() const { return PersistentLevel; }
	const TArray<TObjectPtr<ULevel>>& GetLevels() const { return Levels; }
	ULevel* AddLevel(FName LevelName);
	// Ends play of the level's actors and tells the level-removed listeners.
	void RemoveLevel(ULevel* Level);

	// Traces: the nearest blocking primitive (by its bounding box) along the segment, on the
	// channel; false, with OutHit reset, when nothing blocks.
	ENGINE_API bool LineTraceSingleByChannel(struct FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
		const FCollisionQueryParams& Params = FCollisionQueryParams::DefaultQueryParam) const;

	// Actors.
	AActor* SpawnActor(UClass* Class, const FTransform* Transform = nullptr, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	template <typename T>
	T* SpawnActor(UClass* Class = nullptr, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), nullptr, SpawnParameters));
	}
	template <typename T>
	T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation = FRotator::ZeroRotator,
		const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		const FTransform Transform(Rotation, Location);
		return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), &Transform, SpawnParameters));
	}
	// Made but not finished: set properties, then call FinishSpawning on it.
	template <typename T>
	T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		Params.bDeferConstruction = true;
		return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), &Transform, Params));
	}
	bool DestroyActor(AActor* Actor, bool bNetForce = false, bool bShouldModifyLevel = true);
	// Every live actor of every level, in level then placement order.
	TArray<AActor*> GetAllActors() const;

	// Game framework.
	UGameInstance* GetGameInstance() const { return OwningGameInstance; }
	void SetGameInstance(UGameInstance* InGameInstance) { OwningGameInstance = InGameInstance; }
	AGameModeBase* GetAuthGameMode() const { return AuthorityGameMode; }
	template <typename T>
	T* GetAuthGameMode() const { return Cast<T>(GetAuthGameMode()); }
	AGameStateBase* GetGameState() const { return GameState; }
	template <typename T>
	T* GetGameState() const { return Cast<T>(GetGameState()); }
	void SetGameState(AGameStateBase* NewGameState) { GameState = NewGameState; }
	// Spawns the game mode of the class (on worlds that are not clients) and lets it set up.
	bool SetGameMode(UClass* GameModeClass, FString& OutError);
	// Every actor begins play; the game state calls it when the game mode starts play.
	void NotifyBeginPlay();

	// Player controllers in the order they joined.
	void AddController(APlayerController* Controller);
	void RemoveController(APlayerController* Controller);
	TArray<APlayerController*> GetPlayerControllers() const;
	int32 GetNumPlayerControllers() const { return GetPlayerControllers().Num(); }
	APlayerController* GetFirstPlayerController() const;
	template <typename T>
	T* GetFirstPlayerController() const { return Cast<T>(GetFirstPlayerController()); }

	// URL.
	FURL URL;
	FString GetMapName() const;

	// Subsystems.
	template <typename T>
	T* GetSubsystem() const { return SubsystemCollection.GetSubsystem<T>(); }
	USubsystem* GetSubsystemBase(UClass* Class) const { return SubsystemCollection.GetSubsystem(Class); }
	const TArray<USubsystem*>& GetSubsystemArray() const { return SubsystemCollection.GetSubsystemArray(); }

	UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);
	void BeginDestroy() override;

	UPROPERTY(PersistentLevel, CPF_Transient)
	TObjectPtr<ULevel> PersistentLevel;

private:
	UPROPERTY(Levels, CPF_Transient)
	TArray<TObjectPtr<ULevel>> Levels;

	UPROPERTY(OwningGameInstance, CPF_Transient)
	TObjectPtr<UGameInstance> OwningGameInstance;
	UPROPERTY(AuthorityGameMode, CPF_Transient)
	TObjectPtr<AGameModeBase> AuthorityGameMode;
	UPROPERTY(GameState, CPF_Transient)
	TObjectPtr<AGameStateBase> GameState;

	FSubsystemCollection<UWorldSubsystem> SubsystemCollection;
	TUniquePtr<FTimerManager> TimerManager;
	FLatentActionManager LatentActionManager;
	TArray<TWeakObjectPtr<UPrimitiveComponent>> ComponentsForEndOfFrame;
	TArray<TWeakObjectPtr<APlayerController>> PlayerControllers;

	ENetMode NetMode = NM_Standalone;
	double TimeSeconds = 0.0;
	double UnpausedTimeSeconds = 0.0;
	double RealTimeSeconds = 0.0;
	float DeltaTimeSeconds = 0.0f;
	float DeltaRealTimeSeconds = 0.0f;
	float TimeDilation = 1.0f;
	bool bPaused = false;
	bool bBegunPlay = false;
	bool bIsTearingDown = false;
	bool bIsWorldInitialized = false;
	bool bCleanedUp = false;
};

class FWorldDelegates
{
public:
	DECLARE_MULTICAST_DELEGATE_OneParam(FWorldEvent, UWorld*);
	DECLARE_MULTICAST_DELEGATE_ThreeParams(FWorldCleanupEvent, UWorld*, bool /*bSessionEnded*/, bool /*bCleanupResources*/);
	DECLARE_MULTICAST_DELEGATE_TwoParams(FOnLevelChanged, ULevel*, UWorld*);
	DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnWorldTickStart, UWorld*, ELevelTick, float);

	ENGINE_API static FWorldEvent& OnPostWorldCreation;
	ENGINE_API static FWorldEvent& OnPostWorldInitialization;
	ENGINE_API static FWorldEvent& OnWorldBeginTearDown;
	ENGINE_API static FWorldCleanupEvent& OnWorldCleanup;
	ENGINE_API static FWorldCleanupEvent& OnPostWorldCleanup;
	ENGINE_API static FWorldEvent& OnPreWorldFinishDestroy;
	ENGINE_API static FWorldEvent& OnWorldPreSendAllEndOfFrameUpdates;
	ENGINE_API static FOnLevelChanged& LevelAddedToWorld;
	ENGINE_API static FOnLevelChanged& LevelRemovedFromWorld;
	// Each world tick, before anything of the frame ticks (the world, the tick type, the delta).
	ENGINE_API static FOnWorldTickStart& OnWorldTickStart;
};

// Everything the world's reflected references name is complete by the end of any file that
// includes the world.
#include "Components/PrimitiveComponent.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "Engine/GameInstance.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
