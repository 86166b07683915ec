/*
 * Builds, runs and tears down a world with its levels, actors, controllers and game mode.
 * CreateWorld makes the object and InitializeNewWorld gives it the persistent level that
 * SpawnActor falls back on, a scene and its subsystems. Tick advances the clocks, then drives tick
 * functions, tickable objects, timers, latent actions and life spans, in that order. CleanupWorld
 * does its work once and raises bIsTearingDown, after which Tick does nothing and SpawnActor
 * refuses. Several loops walk copies, since the code they call may add or remove levels and
 * actors.
 */
#include "Engine/World.h"
#include "SceneInterface.h"

#include "Components/PrimitiveComponent.h"
#include "Misc/App.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "Logging/LogMacros.h"
#include "Tickable.h"
#include "UObject/GCObject.h"

DEFINE_LOG_CATEGORY_STATIC(LogWorld, Log, All);

namespace
{
template <typename T>
T& MakeEvent()
{
	static T* Event = new T;
	return *Event;
}
}

FWorldDelegates::FWorldEvent& FWorldDelegates::OnPostWorldCreation = MakeEvent<FWorldDelegates::FWorldEvent>();
FWorldDelegates::FWorldEvent& FWorldDelegates::OnPostWorldInitialization = MakeEvent<FWorldDelegates::FWorldEvent>();
FWorldDelegates::FWorldEvent& FWorldDelegates::OnWorldBeginTearDown = MakeEvent<FWorldDelegates::FWorldEvent>();
FWorldDelegates::FWorldCleanupEvent& FWorldDelegates::OnWorldCleanup = MakeEvent<FWorldDelegates::FWorldCleanupEvent>();
FWorldDelegates::FWorldCleanupEvent& FWorldDelegates::OnPostWorldCleanup = MakeEvent<FWorldDelegates::FWorldCleanupEvent>();
FWorldDelegates::FWorldEvent& FWorldDelegates::OnPreWorldFinishDestroy = MakeEvent<FWorldDelegates::FWorldEvent>();
FWorldDelegates::FWorldEvent& FWorldDelegates::OnWorldPreSendAllEndOfFrameUpdates = MakeEvent<FWorldDelegates::FWorldEvent>();
FWorldDelegates::FOnLevelChanged& FWorldDelegates::LevelAddedToWorld = MakeEvent<FWorldDelegates::FOnLevelChanged>();
FWorldDelegates::FOnLevelChanged& FWorldDelegates::LevelRemovedFromWorld = MakeEvent<FWorldDelegates::FOnLevelChanged>();
FWorldDelegates::FOnWorldTickStart& FWorldDelegates::OnWorldTickStart = MakeEvent<FWorldDelegates::FOnWorldTickStart>();

UWorld::UWorld() : TimerManager(MakeUnique<FTimerManager>()) {}

UWorld* UWorld::CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName, UGameInstance* InOwningGameInstance)
{
	(void)bInformEngineOfWorld;
	// An unnamed world gets a unique name, which also names its package under /Temp/.
	if (WorldName.IsNone()) WorldName = MakeUniqueObjectName(nullptr, UWorld::StaticClass(), FName(TEXT("Untitled")));
	UPackage* Package = CreatePackage(*(FString(TEXT("/Temp/")) + WorldName.ToString()));
	UWorld* World = NewObject<UWorld>(Package, UWorld::StaticClass(), WorldName);
	if (!World) return nullptr;
	World->WorldType = InWorldType;
	World->OwningGameInstance = InOwningGameInstance;
	FWorldDelegates::OnPostWorldCreation.Broadcast(World);
	World->InitializeNewWorld();
	return World;
}

void UWorld::InitializeNewWorld()
{
	if (bIsWorldInitialized) return;
	if (!PersistentLevel)
	{
		PersistentLevel = NewObject<ULevel>(this, ULevel::StaticClass(), FName(TEXT("PersistentLevel")));
		PersistentLevel->OwningWorld = this;
		Levels.Add(PersistentLevel);
	}
	// A scene when a renderer is present; a dedicated server draws nothing.
	if (IRendererModule* Renderer = GetRendererModule(); Renderer && !Scene && !IsRunningDedicatedServer()) Scene = Renderer->AllocateScene(this);
	// Comes after the level and scene are set, so a subsystem can reach both while it starts;
	// Scene stays null on a dedicated server or without a renderer.
	SubsystemCollection.Initialize(this);
	bIsWorldInitialized = true;
	FWorldDelegates::OnPostWorldInitialization.Broadcast(this);
}

bool UWorld::IsGameWorld() const
{
	return WorldType == EWorldType::Game || WorldType == EWorldType::PIE || WorldType == EWorldType::GamePreview || WorldType == EWorldType::GameRPC;
}

void UWorld::SetTimeDilation(float InTimeDilation)
{
	// The engine's bounds for a world's dilation.
	TimeDilation = FMath::Clamp(InTimeDilation, 0.0001f, 20.0f);
}

void UWorld::BeginPlay()
{
	if (bBegunPlay) return;
	// Subsystems hear of the start before StartPlay or NotifyBeginPlay is called. The loop walks a
	// copy, so a change to the collection does not disturb it.
	for (USubsystem* S : TArray<USubsystem*>(SubsystemCollection.GetSubsystemArray())) static_cast<UWorldSubsystem*>(S)->OnWorldBeginPlay(*this);
	if (AuthorityGameMode) AuthorityGameMode->StartPlay();
	else NotifyBeginPlay();
}

void UWorld::NotifyBeginPlay()
{
	if (bBegunPlay) return;
	// Set before the loop, so a nested call from an actor's begin play returns at once. Each actor
	// is still checked, because an earlier one may have started it already.
	bBegunPlay = true;
	for (AActor* Actor : GetAllActors())
		if (!Actor->HasActorBegunPlay()) Actor->DispatchBeginPlay();
}

bool UWorld::SetGameMode(UClass* GameModeClass, FString& OutError)
{
	// A client gets no game mode here, and an existing one is kept; both count as success.
	if (NetMode == NM_Client || AuthorityGameMode) return true;
	if (!GameModeClass || !GameModeClass->IsChildOf(AGameModeBase::StaticClass()))
	{
		OutError = FString::Printf(TEXT("%s is not a game mode class"), GameModeClass ? *GameModeClass->GetName() : TEXT("None"));
		return false;
	}
	FActorSpawnParameters Params;
	Params.ObjectFlags = RF_Transient;
	AuthorityGameMode = Cast<AGameModeBase>(SpawnActor(GameModeClass, nullptr, Params));
	if (!AuthorityGameMode)
	{
		OutError = FString::Printf(TEXT("Cannot spawn the game mode %s"), *GameModeClass->GetName());
		return false;
	}
	AuthorityGameMode->InitGame(GetMapName(), URL.GetOptionsString(), OutError);
	// InitGame reports failure through OutError, so the caller must pass it in empty: text left
	// from before would read as a failed start.
	if (!OutError.IsEmpty()) return false;
	AuthorityGameMode->InitGameState();
	return true;
}

void UWorld::AddController(APlayerController* Controller)
{
	if (!Controller) return;
	for (const TWeakObjectPtr<APlayerController>& P : PlayerControllers)
		if (P.Get() == Controller) return;
	PlayerControllers.Add(Controller);
}

void UWorld::RemoveController(APlayerController* Controller)
{
	// Also drops entries whose controller is already gone.
	PlayerControllers.RemoveAll([Controller](const TWeakObjectPtr<APlayerController>& P) { return !P.IsValid() || P.Get() == Controller; });
}

TArray<APlayerController*> UWorld::GetPlayerControllers() const
{
	TArray<APlayerController*> Result;
	for (const TWeakObjectPtr<APlayerController>& P : PlayerControllers)
		if (APlayerController* PC = P.Get()) Result.Add(PC);
	return Result;
}

APlayerController* UWorld::GetFirstPlayerController() const
{
	for (const TWeakObjectPtr<APlayerController>& P : PlayerControllers)
		if (APlayerController* PC = P.Get()) return PC;
	return nullptr;
}

void UWorld::Tick(ELevelTick TickType, float DeltaSeconds)
{
	if (bIsTearingDown) return;
	FWorldDelegates::OnWorldTickStart.Broadcast(this, TickType, DeltaSeconds);
	const float RealDelta = DeltaSeconds;
	// The reported delta is the dilated frame delta even while paused, as the engine's is:
	// code that ignores the pause but follows dilation reads it. Game time still stands still.
	const float DilatedDelta = DeltaSeconds * TimeDilation;
	// With a delta of 0.1 and a dilation of 0.5, the reported delta is 0.05; when paused,
	// GameDelta is 0 and the tick functions get 0.1.
	const float GameDelta = bPaused ? 0.0f : DilatedDelta;
	DeltaRealTimeSeconds = RealDelta;
	DeltaTimeSeconds = DilatedDelta;
	RealTimeSeconds += RealDelta;
	if (!bPaused)
	{
		TimeSeconds += GameDelta;
		UnpausedTimeSeconds += GameDelta;
	}
	// Functions that tick while paused get the real time that passed.
	const float TickDelta = bPaused ? RealDelta : GameDelta;
	const ELevelTick EffectiveType = bPaused ? LEVELTICK_PauseTick : TickType;
	// Groups form the outer loop, so all levels finish one group before the next begins. Levels is
	// copied afresh for each group, so a level added during one group joins in at the next.
	for (int32 Group = TG_PrePhysics; Group <= TG_PostUpdateWork; ++Group)
		for (ULevel* Level : TArray<TObjectPtr<ULevel>>(Levels))
			if (IsValid(Level)) Level->RunTickGroup(static_cast<ETickingGroup>(Group), TickDelta, EffectiveType, bPaused);

	FTickableGameObject::TickObjects(this, bPaused, TickDelta);
	if (!bPaused)
	{
		TimerManager->Tick(GameDelta);
		LatentActionManager.ProcessLatentActions(GameDelta);
		// A LifeSpanExpireTime of zero or below means no limit. It is compared with TimeSeconds,
		// so a pause does not use up an actor's life.
		for (AActor* Actor : GetAllActors())
			if (Actor->LifeSpanExpireTime > 0.0 && TimeSeconds >= Actor->LifeSpanExpireTime) Actor->Destroy();
	}
}

void UWorld::MarkComponentForEndOfFrameUpdate(UPrimitiveComponent* Component)
{
	if (Component) ComponentsForEndOfFrame.AddUnique(Component);
}

void UWorld::SendAllEndOfFrameUpdates()
{
	FWorldDelegates::OnWorldPreSendAllEndOfFrameUpdates.Broadcast(this);
	// Taken out of the member before sending, so a component marked again during SendRenderUpdates
	// lands in the next batch. Components destroyed since they were marked come back null from the
	// weak pointer and are skipped.
	const TArray<TWeakObjectPtr<UPrimitiveComponent>> Pending = std::move(ComponentsForEndOfFrame);
	ComponentsForEndOfFrame.Reset();
	for (const TWeakObjectPtr<UPrimitiveComponent>& C : Pending)
		if (UPrimitiveComponent* Component = C.Get()) Component->SendRenderUpdates();
}

ULevel* UWorld::AddLevel(FName LevelName)
{
	ULevel* Level = NewObject<ULevel>(this, ULevel::StaticClass(), LevelName);
	if (!Level) return nullptr;
	Level->OwningWorld = this;
	Levels.Add(Level);
	FWorldDelegates::LevelAddedToWorld.Broadcast(Level, this);
	return Level;
}

// Ends play for the level's actors and drops the level from Levels, which also stops its tick
// functions, as Tick walks that list. The level object itself is not destroyed here. The
// persistent level, or one that is not in this world, is left untouched.
void UWorld::RemoveLevel(ULevel* Level)
{
	if (!Level || Level == PersistentLevel || !Levels.Contains(Level)) return;
	for (AActor* Actor : TArray<TObjectPtr<AActor>>(Level->Actors))
	{
		if (!IsValid(Actor)) continue;
		Actor->EndPlay(EEndPlayReason::RemovedFromWorld);
		Actor->UnregisterAllComponents();
	}
	Levels.RemoveSingle(Level);
	FWorldDelegates::LevelRemovedFromWorld.Broadcast(Level, this);
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& Params)
{
	if (!Class || !Class->IsChildOf(AActor::StaticClass()))
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: %s is not an actor class"), Class ? *Class->GetName() : TEXT("null"));
		return nullptr;
	}
	if (Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: class %s is abstract"), *Class->GetName());
		return nullptr;
	}
	if (bIsTearingDown)
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: the world is being torn down"));
		return nullptr;
	}
	ULevel* Level = Params.OverrideLevel ? Params.OverrideLevel : PersistentLevel.Get();
	FName Name = Params.Name;
	// Checked up front so that a clash ends in a warning and null; a Name of None skips the test
	// and leaves the naming to NewObject.
	if (!Name.IsNone() && StaticFindObjectFast(nullptr, Level, Name))
	{
		UE_LOG(LogWorld, Warning, TEXT("SpawnActor failed: an object named %s already exists in the level"), *Name.ToString());
		return nullptr;
	}
	AActor* Actor = NewObject<AActor>(Level, Class, Name, Params.ObjectFlags, Params.Template);
	if (!Actor) return nullptr;
	// Listed before initialisation, so code run by PostSpawnInitialize already finds the actor
	// among the level's actors.
	Level->Actors.Add(Actor);
	Actor->PostSpawnInitialize(Transform ? *Transform : FTransform::Identity, Params.Owner, Params.bDeferConstruction);
	return Actor;
}

bool UWorld::DestroyActor(AActor* Actor, bool, bool)
{
	if (!Actor || Actor->GetWorld() != this) return false;
	if (Actor->bActorIsBeingDestroyed) return true;
	// Raised before the callbacks: if one of them destroys the actor again, the nested call
	// returns true at the check above instead of repeating the teardown.
	Actor->bActorIsBeingDestroyed = true;
	Actor->Destroyed();
	Actor->ReceiveDestroyed();
	Actor->OnDestroyed.Broadcast(Actor);
	if (Actor->HasActorBegunPlay()) Actor->EndPlay(EEndPlayReason::Destroyed);
	// Children attached to it stay where they are in the world.
	TArray<AActor*> Attached;
	Actor->GetAttachedActors(Attached);
	for (AActor* Child : Attached) Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	Actor->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	// Clears the function's Level, so a RunTickGroup walk in progress skips this actor.
	Actor->PrimaryActorTick.UnRegisterTickFunction();
	Actor->UnregisterAllComponents();
	LatentActionManager.RemoveActionsForObject(Actor);
	if (ULevel* Level = Actor->GetLevel()) Level->Actors.RemoveSingle(Actor);
	Actor->SetOwner(nullptr);
	// Marked only after play has ended and the links are undone, since IsValid fails for the actor
	// from here on. The object itself remains until garbage collection.
	Actor->MarkAsGarbage();
	for (UActorComponent* C : Actor->GetComponents())
		if (C) C->MarkAsGarbage();
	return true;
}

// Builds a new array, so callers may spawn or destroy actors while walking it; an actor destroyed
// meanwhile stays in their copy.
TArray<AActor*> UWorld::GetAllActors() const
{
	TArray<AActor*> Result;
	for (ULevel* Level : Levels)
	{
		if (!IsValid(Level)) continue;
		for (AActor* Actor : Level->Actors)
			if (IsValid(Actor)) Result.Add(Actor);
	}
	return Result;
}

FString UWorld::GetMapName() const
{
	const FString Map = URL.GetShortMapName();
	return Map.IsEmpty() ? GetName() : Map;
}

void UWorld::CleanupWorld(bool bSessionEnded, bool bCleanupResources)
{
	if (bCleanedUp) return;
	bCleanedUp = true;
	bIsTearingDown = true;
	FWorldDelegates::OnWorldBeginTearDown.Broadcast(this);
	const EEndPlayReason::Type Reason = bSessionEnded ? EEndPlayReason::Quit : EEndPlayReason::LevelTransition;
	// All actors end play before the next loop unregisters components, so an EndPlay can still
	// work with those of other actors.
	for (AActor* Actor : GetAllActors())
		if (Actor->HasActorBegunPlay()) Actor->EndPlay(Reason);
	for (AActor* Actor : GetAllActors()) Actor->UnregisterAllComponents();
	TimerManager->ClearAllTimers();
	LatentActionManager.Clear();
	FWorldDelegates::OnWorldCleanup.Broadcast(this, bSessionEnded, bCleanupResources);
	// The scene goes after the actors' components are unregistered, and the pointer is cleared
	// even when no renderer is there to take it back.
	if (Scene)
	{
		if (IRendererModule* Renderer = GetRendererModule()) Renderer->RemoveScene(Scene);
		Scene = nullptr;
	}
	SubsystemCollection.Deinitialize();
	FWorldDelegates::OnPostWorldCleanup.Broadcast(this, bSessionEnded, bCleanupResources);
}

void UWorld::DestroyWorld(bool)
{
	CleanupWorld(true, true);
	TArray<UObject*> Inner;
	// The last argument takes in nested objects too, so what lives inside levels and actors is
	// marked as well.
	GetObjectsWithOuter(this, Inner, true);
	for (UObject* O : Inner) O->MarkAsGarbage();
	MarkAsGarbage();
}

void UWorld::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UWorld* This = static_cast<UWorld*>(InThis);
	// Reports what SubsystemCollection holds, so the collector keeps the subsystems alive along
	// with the world.
	This->SubsystemCollection.AddReferencedObjects(Collector, This);
	Super::AddReferencedObjects(InThis, Collector);
}

void UWorld::BeginDestroy()
{
	FWorldDelegates::OnPreWorldFinishDestroy.Broadcast(this);
	// Fallback for a world that is collected without DestroyWorld or CleanupWorld having been
	// called.
	if (!bCleanedUp) CleanupWorld(true, true);
	Super::BeginDestroy();
}
