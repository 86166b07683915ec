/*
 * Runs the engine object's life: Start brings up the game instance, a Game world context and, off
 * a dedicated server, the viewport and first local player, then LoadMap puts a world into that
 * context. Tick advances the worlds each frame, and PreExit tears them down again. The shared
 * state is WorldContexts, a list of heap objects that this class allocates and deletes, so code
 * that walks it must allow for a context without a world. The main loop calls Init before Start,
 * Tick once a frame after that, and PreExit at the end.
 */
#include "Engine/Engine.h"
#include "MapPackage.h"
#include "Misc/ConfigCacheIni.h"
#include "HAL/IConsoleManager.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"

#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Misc/App.h"
#include "RHI.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "Logging/LogMacros.h"
#include "Tickable.h"
#include "UObject/GCObject.h"

DEFINE_LOG_CATEGORY_STATIC(LogEngine, Log, All);

// Set by FEngineLoop::Init and cleared again in FEngineLoop::Exit, so code that can run outside
// that span has to test it for null.
UEngine* GEngine = nullptr;

// Hands out the class default object, so every caller reads and changes the same settings.
UGameUserSettings* UEngine::GetGameUserSettings() const { return GetMutableDefault<UGameUserSettings>(); }

void UEngine::Init()
{
	SubsystemCollection.Initialize(this);
}

// The context lives on the heap, so the returned reference stays good when WorldContexts grows. It
// ends in DestroyWorldContext or PreExit.
FWorldContext& UEngine::CreateNewWorldContext(EWorldType::Type WorldType)
{
	FWorldContext* Context = new FWorldContext;
	Context->WorldType = WorldType;
	// The counter only goes up here, so a handle is not reused after its context is destroyed: at
	// 3 this context is Context_3 and the next one Context_4.
	Context->ContextHandle = FName(*FString::Printf(TEXT("Context_%d"), NextContextId++));
	WorldContexts.Add(Context);
	return *Context;
}

// Frees only the context; tearing down the world itself is left to the caller. A null InWorld
// matches the first context that holds no world.
void UEngine::DestroyWorldContext(UWorld* InWorld)
{
	for (int32 I = 0; I < WorldContexts.Num(); ++I)
	{
		if (WorldContexts[I]->World() != InWorld) continue;
		delete WorldContexts[I];
		WorldContexts.RemoveAt(I);
		return;
	}
}

FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* InWorld)
{
	for (FWorldContext* C : WorldContexts)
		if (C->World() == InWorld) return C;
	return nullptr;
}

// The error mode matters only when no world is found. A null object counts as having none and is
// logged as "None".
UWorld* UEngine::GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const
{
	UWorld* World = Object ? Object->GetWorld() : nullptr;
	if (!World && ErrorMode == EGetWorldErrorMode::LogAndReturnNull)
		UE_LOG(LogEngine, Warning, TEXT("No world was found for object (%s)"), Object ? *Object->GetPathName() : TEXT("None"));
	if (!World && ErrorMode == EGetWorldErrorMode::Assert) checkf(false, "No world for a context object");
	return World;
}

// The result tells the caller whether the command was taken; a null command is refused before it
// reaches the console manager.
bool UEngine::Exec(UWorld* InWorld, const TCHAR* Cmd, FOutputDevice& Ar)
{
	return Cmd && IConsoleManager::Get().ProcessUserConsoleInput(Cmd, Ar, InWorld);
}

// The first game world in context order wins, and contexts still without a world are passed over.
UWorld* UEngine::GetCurrentPlayWorld() const
{
	for (FWorldContext* C : WorldContexts)
		if (C->World() && C->World()->IsGameWorld()) return C->World();
	return nullptr;
}

bool UEngine::Start(const FURL& StartURL, bool bDedicatedServer, FString& OutError)
{
	UClass* InstanceClass = GameInstanceClass ? GameInstanceClass.Get() : UGameInstance::StaticClass();
	GameInstance = NewObject<UGameInstance>(this, InstanceClass, FName(TEXT("GameInstance")));
	if (!GameInstance)
	{
		OutError = TEXT("Cannot make the game instance");
		return false;
	}
	// The context must exist before LoadMap, which takes its world type and owning game instance
	// from it.
	FWorldContext& Context = CreateNewWorldContext(EWorldType::Game);
	Context.OwningGameInstance = GameInstance;
	if (!bDedicatedServer)
	{
		// The project may name its own viewport client class; one that does not load is reported
		// and the engine's own is used.
		UClass* ViewportClass = UGameViewportClient::StaticClass();
		FString ClassName;
		if (GConfig && GConfig->GetString(TEXT("/Script/Engine.Engine"), TEXT("GameViewportClientClassName"), ClassName, GEngineIni) && !ClassName.IsEmpty())
		{
			if (UClass* Configured = StaticLoadClass(UGameViewportClient::StaticClass(), nullptr, *ClassName))
			{
				ViewportClass = Configured;
			}
			else
			{
				UE_LOG(LogEngine, Warning, TEXT("GameViewportClientClassName '%s' is no game viewport client class; using the engine's own"), *ClassName);
			}
		}
		GameViewport = NewObject<UGameViewportClient>(this, ViewportClass, FName(TEXT("GameViewport")));
	}
	GameInstance->Init();
	// The local player is made while there is no world yet. LoadMap gives it a controller through
	// SpawnPlayActor once the world stands.
	if (!bDedicatedServer)
	{
		FString Error;
		if (!GameInstance->CreateLocalPlayer(0, Error, false))
		{
			OutError = Error;
			return false;
		}
	}
	if (LoadMap(Context, StartURL, OutError)) return true;
	// Only a map without a package leads to the default map. Other failures, such as a refused
	// game mode or a failed Listen, end the start with the error LoadMap wrote.
	if (!UE::Engine::Private::MapNamesNoPackage(StartURL.Map)) return false;
	// As a map that cannot be opened at start-up: the run goes on in the project's default map
	// when it names one that can be, so a mistyped name is told and not taken for a loaded map.
	FString DefaultMap;
	if (!GConfig || !GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), bDedicatedServer ? TEXT("ServerDefaultMap") : TEXT("GameDefaultMap"), DefaultMap, GEngineIni))
		DefaultMap = TEXT("/Game/Maps/Entry");
	const FURL Fallback(*DefaultMap);
	// Gives up when the default map could not help either: an invalid URL, the map that just
	// failed (compared without case), or another name without a package. OutError then still
	// describes the first map.
	if (!Fallback.IsValid() || Fallback.Map.Equals(StartURL.Map, ESearchCase::IgnoreCase) || UE::Engine::Private::MapNamesNoPackage(Fallback.Map)) return false;
	UE_LOG(LogEngine, Error, TEXT("%s: opening the default map %s instead"), *OutError, *Fallback.Map);
	// A fresh error: what the game mode reports is read from it, and the first one is not its.
	FString FallbackError;
	if (LoadMap(Context, Fallback, FallbackError)) return true;
	OutError = FallbackError;
	return false;
}

// Everything that can be checked without touching the old world comes first, and a failure there
// changes nothing. Once the old world is destroyed, a false return does not bring it back. The
// later order is world, game mode, placed actors, listening, players, BeginPlay.
bool UEngine::LoadMap(FWorldContext& Context, const FURL& URL, FString& OutError)
{
	if (!URL.IsValid())
	{
		OutError = TEXT("The URL is not valid");
		return false;
	}
	if (UE::Engine::Private::MapNamesNoPackage(URL.Map))
	{
		OutError = FString::Printf(TEXT("The map %s names no package"), *URL.Map);
		return false;
	}
	// Read before the old world goes, so a map that does not load leaves the player where it was.
	TArray<AActor*> Placed;
	if (!UE::Engine::Private::FindPlacedActors(URL.Map, Placed, OutError)) return false;
	if (UWorld* Old = Context.World())
	{
		// The local players' controllers go with the old world.
		if (GameInstance)
			for (ULocalPlayer* LP : GameInstance->GetLocalPlayers())
				if (LP) LP->PlayerController = nullptr;
		Old->CleanupWorld(false, true);
		Old->DestroyWorld(false);
		// Emptied at once, so the context does not point at the destroyed world if making the next
		// one fails.
		Context.SetCurrentWorld(nullptr);
	}
	FString MapName = URL.GetShortMapName();
	if (MapName.IsEmpty()) MapName = TEXT("Untitled");
	// The name is made unique because an object of the same name, such as the previous world of
	// this map, may still await garbage collection.
	UWorld* World = UWorld::CreateWorld(Context.WorldType, true, MakeUniqueObjectName(nullptr, UWorld::StaticClass(), FName(*MapName)), Context.OwningGameInstance);
	if (!World)
	{
		OutError = TEXT("Cannot make the world");
		return false;
	}
	World->URL = URL;
	// A dedicated server process ignores the listen option; elsewhere "?listen" makes a listen
	// server, and without it the world is standalone.
	World->SetNetMode(IsRunningDedicatedServer() ? NM_DedicatedServer : (URL.HasOption(TEXT("listen")) ? NM_ListenServer : NM_Standalone));
	Context.SetCurrentWorld(World);
	Context.LastURL = URL;
	if (GameInstance) GameInstance->SetWorld(World);
	if (GameViewport) GameViewport->Init(GameInstance, World);

	UClass* ModeClass = nullptr;
	// The URL's game option comes first, then GameModeClass, then AGameModeBase. A name that finds
	// no class falls through to the next choice.
	if (const TCHAR* GameOption = URL.GetOption(TEXT("game="), nullptr)) ModeClass = FindFirstClass(GameOption);
	if (!ModeClass) ModeClass = GameModeClass ? GameModeClass.Get() : AGameModeBase::StaticClass();
	if (!World->SetGameMode(ModeClass, OutError)) return false;
	// The level's own actors exist before the players arrive, as a loaded level's do.
	UE::Engine::Private::SpawnPlacedActors(World, Placed);
	if (World->GetNetMode() == NM_ListenServer || World->GetNetMode() == NM_DedicatedServer)
		if (!World->Listen(URL, OutError)) return false;
	if (GameInstance)
	{
		// Local players belong to the game instance and outlive the map, so each one needs a new
		// controller here. The first that fails ends the load.
		for (ULocalPlayer* LP : GameInstance->GetLocalPlayers())
		{
			FString Error;
			if (LP && !LP->SpawnPlayActor(FString(), Error, World))
			{
				OutError = Error;
				return false;
			}
		}
	}
	// Comes last, so that placed actors and the local players' controllers exist when play begins.
	World->BeginPlay();
	UE_LOG(LogEngine, Log, TEXT("Loaded map %s (%s)"), *MapName, ToString(World->GetNetMode()));
	return true;
}

void UEngine::Tick(float DeltaSeconds)
{
	// Walks a copy of the list, so a context added during a world's tick does not disturb the
	// loop; it is first ticked next frame.
	for (FWorldContext* C : TArray<FWorldContext*>(WorldContexts))
		if (UWorld* World = C->World()) World->Tick(LEVELTICK_All, DeltaSeconds);
	FTickableGameObject::TickObjects(nullptr, false, DeltaSeconds);
	// A second pass, so the updates include what the worlds and the tickable objects changed this
	// frame.
	for (FWorldContext* C : TArray<FWorldContext*>(WorldContexts))
		if (UWorld* World = C->World()) World->SendAllEndOfFrameUpdates();
	// The client's picture of this frame (nothing on a dedicated server or with -nullrhi).
	if (GameViewport && !IsRunningDedicatedServer() && !GUsingNullRHI) GameViewport->Draw();
	// Messages whose time is up go; those shown "forever" (time < 0) stay.
	OnScreenMessages.RemoveAll([DeltaSeconds](FOnScreenDebugMessage& M) {
		if (M.TimeToDisplay < 0.0f) return false;
		// With 0.02 s left, a 0.016 s frame leaves 0.004 and the message stays; the next such
		// frame takes it below zero and it goes.
		M.TimeToDisplay -= DeltaSeconds;
		return M.TimeToDisplay <= 0.0f;
	});
}

// Logs before broadcasting, so the failure is on record even when nothing is bound to the event.
void UEngine::BroadcastTravelFailure(UWorld* InWorld, ETravelFailure::Type FailureType, const FString& ErrorString)
{
	UE_LOG(LogEngine, Warning, TEXT("Travel failed: %s"), *ErrorString);
	TravelFailureEvent.Broadcast(InWorld, FailureType, ErrorString);
}

void UEngine::BroadcastNetworkFailure(UWorld* InWorld, UNetDriver* NetDriver, ENetworkFailure::Type FailureType, const FString& ErrorString)
{
	UE_LOG(LogEngine, Warning, TEXT("Network failure: %s"), *ErrorString);
	NetworkFailureEvent.Broadcast(InWorld, NetDriver, FailureType, ErrorString);
}

// A second call does nothing. The game instance shuts down while its worlds still exist, and the
// subsystems go last, so both remain available to the steps that follow them in use.
void UEngine::PreExit()
{
	if (bExited) return;
	bExited = true;
	if (GameInstance) GameInstance->Shutdown();
	for (FWorldContext* C : TArray<FWorldContext*>(WorldContexts))
	{
		if (UWorld* World = C->World())
		{
			World->CleanupWorld(true, true);
			World->DestroyWorld(false);
		}
		delete C;
	}
	// The loop above deleted the contexts but left their pointers in the list; they are dropped
	// here before anything walks it again.
	WorldContexts.Reset();
	SubsystemCollection.Deinitialize();
}

void UEngine::AddOnScreenDebugMessage(uint64 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage, bool, const FVector2D&)
{
	UE_LOG(LogEngine, Display, TEXT("Screen message: %s"), *DebugMessage);
	// The key with all bits set means no identity, so such messages pile up. Any other key updates
	// its existing message in place, with a new time, colour and text.
	if (Key != static_cast<uint64>(-1))
	{
		for (FOnScreenDebugMessage& M : OnScreenMessages)
		{
			if (M.Key != Key) continue;
			M.TimeToDisplay = TimeToDisplay;
			M.DisplayColor = DisplayColor;
			M.Message = DebugMessage;
			return;
		}
	}
	OnScreenMessages.Add({Key, TimeToDisplay, DisplayColor, DebugMessage});
}

// World contexts are plain C++ objects that the garbage collector does not look into, so their
// worlds are reported by hand.
void UEngine::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UEngine* This = static_cast<UEngine*>(InThis);
	for (FWorldContext* C : This->WorldContexts)
	{
		UWorld* World = C->World();
		Collector.AddReferencedObject(World, This);
		// The collector takes the pointer by reference and may change it, so the result is written
		// back to the context.
		C->SetCurrentWorld(World);
	}
	This->SubsystemCollection.AddReferencedObjects(Collector, This);
	Super::AddReferencedObjects(InThis, Collector);
}
