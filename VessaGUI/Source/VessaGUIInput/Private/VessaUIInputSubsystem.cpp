/*
 * Owns the UI input of one world: an input user per player index, the event systems and raycasters
 * that serve them, and the hooks into Slate and the game viewport. Users are made when play
 * begins, when a local player joins or when an event system registers, and the tick function then
 * processes each of them once per frame. Focus, hover, press, action and drag queries are answered
 * by finding the user and asking it or a sibling subsystem. Teardown runs once, after which
 * bShuttingDown keeps new users, actors and hooks from being made.
 */
#include "UISelectable.h"
#include "VessaUIActionRouter.h"
#include "VessaUIDragDrop.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "VessaUINestedSurface.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "VessaUIInputSubsystem.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Misc/App.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "GameFramework/InputDeviceSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "VessaBaseInputModule.h"
#include "VessaEventSystem.h"
#include "VessaScreenSpaceRaycaster.h"
#include "VessaWorldSpaceRaycaster.h"
#include "VessaUIInputUser.h"
#include "VessaUISlateInputSource.h"

#include <utility>

void FVessaUIInputTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	(void)DeltaTime;
	(void)TickType;
	// Target is weak, so a tick that comes after the subsystem is gone does nothing.
	if (UVessaUIInputSubsystem* Subsystem = Target.Get())
	{
		Subsystem->TickInput();
	}
}

UVessaUIInputSubsystem::~UVessaUIInputSubsystem() = default;

UVessaUIInputSubsystem* UVessaUIInputSubsystem::Get(const UObject* Object)
{
	const UWorld* World = Object ? Object->GetWorld() : nullptr;
	return World ? Cast<UVessaUIInputSubsystem>(World->GetSubsystemBase(UVessaUIInputSubsystem::StaticClass())) : nullptr;
}

bool UVessaUIInputSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	// A commandlet has no players to take input from.
	return !IsRunningCommandlet() && Super::ShouldCreateSubsystem(Outer);
}

void UVessaUIInputSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The manager has to exist before the shutdown listener is added to it on the next statement.
	Collection.InitializeDependency<UVessaUIManagerWorldSubsystem>();
	// The world's UI goes away in one ordered run; the input services leave before the widgets.
	UVessaUIManagerWorldSubsystem::AddShutdownListener(GetWorld(), this, this);
}

void UVessaUIInputSubsystem::Deinitialize()
{
	// The UI manager normally starts the teardown earlier through OnUIManagerTeardown; this covers
	// a world that ends without it.
	if (!bShuttingDown)
	{
		TeardownWorldUI(GetWorld());
	}
	if (InputTickFunction.IsTickFunctionRegistered())
	{
		InputTickFunction.UnRegisterTickFunction();
	}
	Super::Deinitialize();
}

void UVessaUIInputSubsystem::OnUIManagerTeardown(UWorld* World)
{
	TeardownWorldUI(World);
}

void UVessaUIInputSubsystem::TeardownWorldUI(UWorld* World)
{
	(void)World;
	if (bShuttingDown)
	{
		return;
	}
	TArray<UVessaUIInputUser*> All;
	GetAllInputUsers(All);
	for (UVessaUIInputUser* User : All)
	{
		// Listeners hear of the removal while the user is still whole and registered; Teardown
		// stops it only afterwards.
		NativeInputUserRemovedEvent.Broadcast(User);
		User->Teardown();
	}
	SetSlateInputSourceEnabled(false);
	UnhookViewport();
	// The stopped users and their registrations go: nothing may find them after teardown.
	Users.Empty();
	MapUserIndexToEventSystem.Empty();
	ImplicitEventSystems.Empty();
	KnownPlayers.Empty();
	// From here on FindOrCreateInputUser returns null for new indices and TickInput returns at
	// once.
	bShuttingDown = true;
	if (InputTickFunction.IsTickFunctionRegistered())
	{
		InputTickFunction.UnRegisterTickFunction();
	}
	UWorld* Own = GetWorld();
	if (UGameInstance* GameInstance = Own ? Own->GetGameInstance() : nullptr)
	{
		GameInstance->OnLocalPlayerAddedEvent.Remove(LocalPlayerAddedHandle);
		GameInstance->OnLocalPlayerRemovedEvent.Remove(LocalPlayerRemovedHandle);
	}
	LocalPlayerAddedHandle.Reset();
	LocalPlayerRemovedHandle.Reset();
	// Only actors this subsystem spawned are in these two maps; event systems placed in the level
	// are left to their own actors.
	for (auto& Pair : InteractionHosts)
	{
		if (IsValid(Pair.Value.Get()))
		{
			Pair.Value->Destroy();
		}
	}
	for (auto& Pair : CreatedEventSystemActors)
	{
		if (IsValid(Pair.Value.Get()))
		{
			Pair.Value->Destroy();
		}
	}
	InteractionHosts.Empty();
	CreatedEventSystemActors.Empty();
}

void UVessaUIInputSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
	Super::OnWorldBeginPlay(InWorld);
	if (bShuttingDown || !InWorld.IsGameWorld())
	{
		return;
	}
	if (!InputTickFunction.IsTickFunctionRegistered() && InWorld.PersistentLevel)
	{
		InputTickFunction.Target = this;
		// Input runs after physics, and bTickEvenWhenPaused keeps it running in a paused game, so
		// a pause menu still answers.
		InputTickFunction.TickGroup = TG_PostPhysics;
		InputTickFunction.bTickEvenWhenPaused = true;
		InputTickFunction.bCanEverTick = true;
		InputTickFunction.bStartWithTickEnabled = true;
		InputTickFunction.RegisterTickFunction(InWorld.PersistentLevel);
		InputTickFunction.SetTickFunctionEnable(true);
	}
	UGameInstance* GameInstance = InWorld.GetGameInstance();
	if (GameInstance)
	{
		// Players who joined before play began sent their added event too early for the handler
		// below, so their users are made here.
		const TArray<TObjectPtr<ULocalPlayer>>& Players = GameInstance->GetLocalPlayers();
		for (int32 Index = 0; Index < Players.Num(); ++Index)
		{
			if (Players[Index])
			{
				FindOrCreateInputUser(Index);
			}
		}
	}
	if (GameInstance && !LocalPlayerAddedHandle.IsValid())
	{
		// The game instance outlives the world, so the lambdas hold the subsystem weakly and do
		// nothing once it is gone.
		const TWeakObjectPtr<UVessaUIInputSubsystem> WeakThis(this);
		LocalPlayerAddedHandle = GameInstance->OnLocalPlayerAddedEvent.AddLambda([WeakThis](ULocalPlayer* Player) {
			UVessaUIInputSubsystem* Self = WeakThis.Get();
			UGameInstance* Instance = Self && Self->GetWorld() ? Self->GetWorld()->GetGameInstance() : nullptr;
			const int32 Index = Instance ? Instance->GetLocalPlayers().IndexOfByKey(Player) : INDEX_NONE;
			if (Index != INDEX_NONE)
			{
				Self->FindOrCreateInputUser(Index);
			}
		});
		LocalPlayerRemovedHandle = GameInstance->OnLocalPlayerRemovedEvent.AddLambda([WeakThis](ULocalPlayer* Player) {
			UVessaUIInputSubsystem* Self = WeakThis.Get();
			int32 Index = INDEX_NONE;
			// The index comes from KnownPlayers and not from the game instance, whose list may no
			// longer hold the leaving player. The removal waits until the loop has ended, since it
			// changes KnownPlayers.
			for (const auto& Pair : Self ? Self->KnownPlayers : TMap<int32, TWeakObjectPtr<ULocalPlayer>>())
			{
				if (Pair.Value.Get() == Player)
				{
					Index = Pair.Key;
				}
			}
			if (Index != INDEX_NONE)
			{
				Self->KnownPlayers.Remove(Index);
				Self->RemoveInputUser(Index);
				// Goes after the user's removal; it destroys the raycaster host and the spawned
				// event system actor of that index, so a player who joins there later starts with
				// new ones.
				Self->DestroyUserActors(Index);
			}
		});
	}
	if (const UVessaGUISettings* Settings = UVessaGUISettings::Get(); Settings && Settings->bUseSlateInputSource)
	{
		SetSlateInputSourceEnabled(true);
	}
	HookViewport();
}

void UVessaUIInputSubsystem::HookViewport()
{
	// The engine's viewport shows the world of its game instance; another world's UI does not
	// own its navigation.
	const UWorld* World = GetWorld();
	UGameViewportClient* Client = GEngine ? GEngine->GetGameViewport() : nullptr;
	// Hooks only the viewport of this world's own game instance, and only once per client. Hooking
	// the same client twice would store our own handler as the previous one, which would then call
	// itself.
	if (bShuttingDown || !World || !IsValid(Client) || Client->GetGameInstance() != World->GetGameInstance()
		|| HookedViewportClient.Get() == Client)
	{
		return;
	}
	// When the client was replaced, the old one gets its handler back before
	// PreviousNavigationHandler is overwritten.
	UnhookViewport();
	PreviousNavigationHandler = Client->OnNavigation();
	HookedViewportClient = Client;
	Client->SetCustomNavigationEvent(FCustomNavigationHandler::CreateWeakLambda(this,
		[this](const uint32 SlateUserIndex, TSharedPtr<SWidget> Destination) {
			// Returning true tells Slate that the navigation is dealt with. When the UI does not
			// want it, the handler that was there before us is asked, so hooking does not switch
			// it off.
			if (ShouldConsumeNavigation(static_cast<int32>(SlateUserIndex)))
			{
				return true;
			}
			return PreviousNavigationHandler.IsBound() && PreviousNavigationHandler.Execute(SlateUserIndex, Destination);
		}));
}

void UVessaUIInputSubsystem::UnhookViewport()
{
	// A handler someone bound after ours is theirs to keep.
	if (UGameViewportClient* Client = HookedViewportClient.Get(); IsValid(Client) && Client->OnNavigation().IsBoundToObject(this))
	{
		Client->SetCustomNavigationEvent(std::move(PreviousNavigationHandler));
	}
	// Cleared even if the handler was not given back, so it cannot be put on another client later.
	PreviousNavigationHandler.Unbind();
	HookedViewportClient.Reset();
}

void UVessaUIInputSubsystem::TickInput()
{
	// bTicking stops a nested tick, for instance when a click handler pumps input again, from
	// processing the same frame's input twice.
	if (bShuttingDown || bTicking)
	{
		return;
	}
	bTicking = true;
	// The viewport client may come after the world began play, or be replaced later.
	if (!HookedViewportClient.IsValid())
	{
		HookViewport();
	}
	const TWeakObjectPtr<UVessaUIInputSubsystem> WeakThis(this);
	// Handlers may add or remove users during the loop, so it walks a list taken beforehand and
	// checks each user again.
	TArray<UVessaUIInputUser*> All;
	GetAllInputUsers(All);
	for (UVessaUIInputUser* User : All)
	{
		if (!IsValid(User) || User->IsStopped() || !User->bRayEventEnable)
		{
			continue;
		}
		// An input module, when the user has one, takes over the whole processing. Otherwise the
		// user processes its own input, with bProcessing guarding against being entered again.
		if (UVessaBaseInputModule* Module = User->CurrentInputModule.Get(); IsValid(Module))
		{
			Module->ProcessInput();
		}
		else if (!User->bProcessing)
		{
			const TWeakObjectPtr<UVessaUIInputUser> WeakUser(User);
			User->bProcessing = true;
			User->ProcessFrameInput();
			// ProcessFrameInput runs widget code that may destroy the user; the flag is cleared
			// only if the user survived.
			if (WeakUser.IsValid())
			{
				User->bProcessing = false;
			}
		}
		// If a handler destroyed the subsystem, not even bTicking may be written any more.
		if (!WeakThis.IsValid())
		{
			return;
		}
	}
	bTicking = false;
}

// Users --------------------------------------------------------------------------------------

UVessaUIInputUser* UVessaUIInputSubsystem::FindInputUser(int32 UserIndex) const
{
	const TObjectPtr<UVessaUIInputUser>* Found = Users.Find(UserIndex);
	return Found ? Found->Get() : nullptr;
}

UVessaUIInputUser* UVessaUIInputSubsystem::FindOrCreateInputUser(int32 UserIndex)
{
	if (UVessaUIInputUser* Existing = FindInputUser(UserIndex))
	{
		return Existing;
	}
	// An existing user is still returned during shutdown and only the making of new ones is
	// refused. Callers have to handle null.
	if (bShuttingDown || UserIndex < 0)
	{
		return nullptr;
	}
	UVessaUIInputUser* User = NewObject<UVessaUIInputUser>(this);
	User->UserIndex = UserIndex;
	ULocalPlayer* Player = GetLocalPlayerForUser(this, UserIndex);
	// An index without a local player gives a script user, which ResolveControllerIndex later maps
	// to the first player.
	User->bIsScriptUser = Player == nullptr;
	if (Player)
	{
		KnownPlayers.Add(UserIndex, Player);
	}
	User->bFocusVisible = User->IsFocusVisible();
	Users.Add(UserIndex, User);
	// Sent after the user is in the map, so a listener can already find it by index.
	NativeInputUserCreatedEvent.Broadcast(User);
	return User;
}

void UVessaUIInputSubsystem::GetAllInputUsers(TArray<UVessaUIInputUser*>& OutUsers) const
{
	OutUsers.Reset();
	TArray<int32> Indices;
	for (const auto& Pair : Users)
	{
		if (Pair.Value)
		{
			Indices.Add(Pair.Key);
		}
	}
	// Map order is not dependable, so the indices are sorted: users 2, 0 and 1 are always returned
	// as 0, 1, 2. The output is a separate list, so callers may change Users while walking it.
	Indices.Sort();
	for (int32 Index : Indices)
	{
		OutUsers.Add(FindInputUser(Index));
	}
}

int32 UVessaUIInputSubsystem::GetFirstPlayerLocalIndex() const
{
	const UWorld* World = GetWorld();
	const APlayerController* First = World ? World->GetFirstPlayerController() : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	// Falls back to 0 if there is no world, controller or game instance, or if the controller has
	// no local player in the list.
	if (!First || !GameInstance)
	{
		return 0;
	}
	const int32 Index = GameInstance->GetLocalPlayers().IndexOfByKey(First->GetLocalPlayer());
	return Index == INDEX_NONE ? 0 : Index;
}

bool UVessaUIInputSubsystem::CanCreateInputUser(int32 UserIndex) const
{
	if (UserIndex < 0 || bShuttingDown)
	{
		return false;
	}
	// An index that already has a user or event system passes at once. Otherwise it needs a local
	// player or must be the first player's index: with one player at 0 and nothing registered, 0
	// passes and 3 does not.
	if (FindInputUser(UserIndex) || FindRegisteredEventSystem(UserIndex))
	{
		return true;
	}
	const UWorld* World = GetWorld();
	if (!World)
	{
		return UserIndex == 0;
	}
	if (GetLocalPlayerForUser(this, UserIndex))
	{
		return true;
	}
	return UserIndex == GetFirstPlayerLocalIndex();
}

void UVessaUIInputSubsystem::RemoveInputUser(int32 UserIndex)
{
	UVessaUIInputUser* User = FindInputUser(UserIndex);
	if (!User)
	{
		return;
	}
	NativeInputUserRemovedEvent.Broadcast(User);
	User->Teardown();
	// The user leaves the map only after Teardown, so code running during it can still find the
	// user. Its implicit event system goes too, as it is bound to this user.
	Users.Remove(UserIndex);
	ImplicitEventSystems.Remove(UserIndex);
}

// Event systems ------------------------------------------------------------------------------

void UVessaUIInputSubsystem::AddEventSystem(UVessaEventSystem* EventSystem)
{
	if (!IsValid(EventSystem))
	{
		return;
	}
	const int32 Index = EventSystem->GetUserIndex();
	if (const TWeakObjectPtr<UVessaEventSystem>* Entry = MapUserIndexToEventSystem.Find(Index))
	{
		UVessaEventSystem* Existing = Entry->Get();
		// The first live event system for an index keeps its place and the newcomer is refused
		// with an error. An entry whose event system has died does not count and is replaced.
		if (IsValid(Existing) && Existing != EventSystem)
		{
			const AActor* Owner = Existing->GetOwner();
			const UWorld* World = GetWorld();
			UE_LOG(LogVessaGUI, Error,
				TEXT("[%s].%d VessaEventSystem component is already exist in actor:%s, pathName:%s, world:%s, multiple VessaEventSystem with same UserIndex in same world is not allowed!"),
				TEXT("UVessaUIInputSubsystem::AddEventSystem"), __LINE__, Owner ? *Owner->GetName() : TEXT("(no owner)"),
				*Existing->GetPathName(), World ? *World->GetPathName() : TEXT(""));
			return;
		}
	}
	MapUserIndexToEventSystem.Add(Index, EventSystem);
	UVessaUIInputUser* User = FindOrCreateInputUser(Index);
	if (!User)
	{
		return;
	}
	User->RegisteredEventSystem = EventSystem;
	// The binding links both sides: the user knows its event system and the event system its user.
	// RemoveEventSystem undoes both.
	EventSystem->BindInputUser(User);
	// The event system's tuning is copied at this moment, with limits. A repeat interval of 0
	// becomes 0.01, so held navigation cannot repeat without pause, and a negative time or
	// distance becomes 0.
	User->NavigateInputIntervalForFirstTime = FMath::Max(EventSystem->NavigateInputIntervalForFirstTime, 0.01f);
	User->NavigateInputInterval = FMath::Max(EventSystem->NavigateInputInterval, 0.01f);
	User->DoubleClickTime = FMath::Max(EventSystem->DoubleClickTime, 0.f);
	User->LongPressTime = FMath::Max(EventSystem->LongPressTime, 0.f);
	User->SwipeMinDistance = FMath::Max(EventSystem->SwipeMinDistance, 0.f);
	User->SwipeMaxDuration = FMath::Max(EventSystem->SwipeMaxDuration, 0.f);
	User->PinchMinDistanceChange = FMath::Max(EventSystem->PinchMinDistanceChange, 0.f);
	User->bRayEventEnable = EventSystem->bRayEventEnable;
	User->bApplyHoverCursor = EventSystem->bApplyHoverCursor;
	User->DefaultInputType = EventSystem->DefaultInputType;
	User->bNavigationRepeatInGameTime = EventSystem->bNavigationRepeatInGameTime;
	User->bScrollNavigationTargetIntoView = EventSystem->bScrollNavigationTargetIntoView;
	User->bAnimateNavigationScroll = EventSystem->bAnimateNavigationScroll;
}

void UVessaUIInputSubsystem::RemoveEventSystem(UVessaEventSystem* EventSystem)
{
	if (!EventSystem || MapUserIndexToEventSystem.Num() == 0)
	{
		return;
	}
	// The entry is looked up by the index the event system reports now, so that index must still
	// be the one it was added under.
	const int32 Index = EventSystem->GetUserIndex();
	const TWeakObjectPtr<UVessaEventSystem>* Entry = MapUserIndexToEventSystem.Find(Index);
	if (!Entry)
	{
		return;
	}
	UVessaEventSystem* Registered = Entry->Get();
	// Another live event system holds this index, for example because this one was refused as a
	// duplicate; its registration stays untouched.
	if (IsValid(Registered) && Registered != EventSystem)
	{
		return;
	}
	const bool bWasThis = Registered == EventSystem;
	MapUserIndexToEventSystem.Remove(Index);
	// The entry was only a dead leftover. It is cleared, but there is no binding to undo for this
	// event system.
	if (!bWasThis)
	{
		return;
	}
	if (UVessaUIInputUser* User = FindInputUser(Index))
	{
		// The user itself lives on without an event system, but its pointers are forgotten so that
		// no press or hover carries over to the next one.
		User->ForgetAllPointers();
		if (User->RegisteredEventSystem.Get() == EventSystem)
		{
			User->RegisteredEventSystem.Reset();
		}
	}
	EventSystem->DetachFromInputUser();
}

void UVessaUIInputSubsystem::ForgetEventSystemEntry(UVessaEventSystem* EventSystem)
{
	if (!EventSystem)
	{
		return;
	}
	const int32 Index = EventSystem->GetUserIndex();
	if (const TWeakObjectPtr<UVessaEventSystem>* Entry = MapUserIndexToEventSystem.Find(Index))
	{
		// Removes the map entry alone, if it is this event system's or dead. User and binding stay
		// as they are, unlike in RemoveEventSystem.
		if (Entry->Get() == EventSystem || !Entry->IsValid())
		{
			MapUserIndexToEventSystem.Remove(Index);
		}
	}
}

UVessaEventSystem* UVessaUIInputSubsystem::FindRegisteredEventSystem(int32 UserIndex) const
{
	const TWeakObjectPtr<UVessaEventSystem>* Entry = MapUserIndexToEventSystem.Find(UserIndex);
	UVessaEventSystem* System = Entry ? Entry->Get() : nullptr;
	return IsValid(System) ? System : nullptr;
}

UVessaEventSystem* UVessaUIInputSubsystem::FindOrCreateImplicitEventSystem(int32 UserIndex)
{
	// Kept apart from the registered ones: an implicit event system has no actor and is not put in
	// MapUserIndexToEventSystem, so a placed one can still register for the same index.
	if (const TObjectPtr<UVessaEventSystem>* Found = ImplicitEventSystems.Find(UserIndex); Found && IsValid(Found->Get()))
	{
		return Found->Get();
	}
	if (!CanCreateInputUser(UserIndex))
	{
		return nullptr;
	}
	UVessaUIInputUser* User = FindOrCreateInputUser(UserIndex);
	if (!User)
	{
		return nullptr;
	}
	UVessaEventSystem* System = NewObject<UVessaEventSystem>(this);
	System->bCreatedBySubsystem = true;
	System->OwningInputSubsystem = this;
	System->UserIndex = UserIndex;
	System->BindInputUser(User);
	// Here the tuning flows from the user to the event system, the reverse of AddEventSystem, so a
	// new object's defaults do not replace what the user already has.
	System->CopyTuningFrom(*User);
	ImplicitEventSystems.Add(UserIndex, System);
	return System;
}

void UVessaUIInputSubsystem::EnsureEventSystemForUser(int32 UserIndex, bool bWorldSpace, UVessaCanvas* Host)
{
	UWorld* World = GetWorld();
	if (!World || bShuttingDown)
	{
		return;
	}
	// Works in two steps: first an event system for the user, found or spawned, then a raycaster
	// of the wanted kind. The second step runs even if the first spawned nothing.
	bool bExists = FindRegisteredEventSystem(UserIndex) != nullptr;
	if (!bExists)
	{
		// An event system in the level may not have registered yet. Searching the actors keeps a
		// second one from being spawned beside it, which AddEventSystem would then refuse.
		for (TActorIterator<AActor> It(World); It; ++It)
		{
			for (UActorComponent* Component : (*It)->GetComponents())
			{
				const UVessaEventSystem* System = Cast<UVessaEventSystem>(Component);
				if (System && System->GetUserIndex() == UserIndex)
				{
					bExists = true;
				}
			}
		}
	}
	const TObjectPtr<AActor>* Spawned = CreatedEventSystemActors.Find(UserIndex);
	if (!bExists && !(Spawned && IsValid(Spawned->Get())))
	{
		const int32 First = GetFirstPlayerLocalIndex();
		const bool bHasPlayer = GetLocalPlayerForUser(this, UserIndex) != nullptr;
		const UVessaGUISettings* Settings = UVessaGUISettings::Get();
		UClass* ActorClass = Settings ? Settings->EventSystemActorClass.LoadSynchronous() : nullptr;
		// The first player always qualifies; others need a local player and an index up to 7,
		// because EAutoReceiveInput ends at Player7 and the sum below must stay within it.
		if ((UserIndex == First || (bHasPlayer && UserIndex <= 7)) && ActorClass && ActorClass->IsChildOf(AActor::StaticClass()))
		{
			FActorSpawnParameters Params;
			Params.Name = MakeUniqueObjectName(World->PersistentLevel, ActorClass, FName(*FString::Printf(TEXT("VessaEventSystem_P%d"), UserIndex)));
			Params.ObjectFlags = RF_Transient;
			Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
			// Construction is deferred so that the user index is set on the components before
			// FinishSpawning completes the actor; otherwise they could register under their
			// default index.
			Params.bDeferConstruction = true;
			AActor* Actor = World->SpawnActor(ActorClass, nullptr, Params);
			if (IsValid(Actor))
			{
				if (UserIndex != First)
				{
					// Index 2 gives Player2, for example. The first player's actor keeps the
					// setting its class has.
					Actor->AutoReceiveInput = static_cast<uint8>(EAutoReceiveInput::Player0 + UserIndex);
				}
				for (UActorComponent* Component : Actor->GetComponents())
				{
					if (UVessaEventSystem* System = Cast<UVessaEventSystem>(Component))
					{
						System->SetUserIndex(UserIndex);
					}
				}
				Actor->FinishSpawning(FTransform::Identity);
				CreatedEventSystemActors.Add(UserIndex, Actor);
			}
		}
	}
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World))
	{
		for (const TWeakObjectPtr<UVessaBaseRaycaster>& Weak : Manager->GetAllRaycasterArray())
		{
			UVessaBaseRaycaster* Raycaster = Weak.Get();
			// Screen and world raycasters do not stand in for each other; a user who needs both
			// kinds gets one of each.
			const bool bWantedKind = bWorldSpace ? Cast<UVessaWorldSpaceRaycaster>(Raycaster) != nullptr : Cast<UVessaScreenSpaceRaycaster>(Raycaster) != nullptr;
			if (IsValid(Raycaster) && Raycaster->GetUserIndex() == UserIndex && bWantedKind)
			{
				return;
			}
		}
	}
	FindOrCreateInteractionRaycaster(UserIndex, bWorldSpace, Host);
}

UVessaBaseRaycaster* UVessaUIInputSubsystem::FindOrCreateInteractionRaycaster(int32 UserIndex, bool bWorldSpace, UVessaCanvas* Host)
{
	UWorld* World = GetWorld();
	if (!World || bShuttingDown)
	{
		return nullptr;
	}
	// One host actor per user carries both kinds of raycaster. An entry whose actor was destroyed
	// is filled with a new one.
	TObjectPtr<AActor>& Entry = InteractionHosts.FindOrAdd(UserIndex);
	if (!IsValid(Entry.Get()))
	{
		FActorSpawnParameters Params;
		Params.Name = MakeUniqueObjectName(World->PersistentLevel, AActor::StaticClass(), FName(*FString::Printf(TEXT("VessaInteractionHost_P%d"), UserIndex)));
		Params.ObjectFlags = RF_Transient;
		Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		Entry = World->SpawnActor(AActor::StaticClass(), nullptr, Params);
		if (IsValid(Entry.Get()))
		{
			Entry->SetActorEnableCollision(false);
		}
	}
	AActor* HostActor = Entry.Get();
	if (!IsValid(HostActor))
	{
		return nullptr;
	}
	for (UActorComponent* Component : HostActor->GetComponents())
	{
		UVessaBaseRaycaster* Existing = Cast<UVessaBaseRaycaster>(Component);
		// A raycaster of the right kind is reused as it is. Host is not applied to it, so a caller
		// that needs a certain canvas has to set it, as EnsureScreenRaycasterForCanvas does.
		if (Existing && (bWorldSpace ? Existing->IsA<UVessaWorldSpaceRaycaster>() : Existing->IsA<UVessaScreenSpaceRaycaster>()))
		{
			return Existing;
		}
	}
	UVessaBaseRaycaster* Raycaster = nullptr;
	if (bWorldSpace)
	{
		Raycaster = NewObject<UVessaWorldSpaceRaycaster>(HostActor);
	}
	else
	{
		UVessaScreenSpaceRaycaster* Screen = NewObject<UVessaScreenSpaceRaycaster>(HostActor);
		Screen->SetRootCanvas(Host);
		Raycaster = Screen;
	}
	// The user index and root canvas are set before RegisterComponent, so the raycaster is
	// complete when it becomes active.
	Raycaster->SetUserIndex(UserIndex);
	HostActor->AddInstanceComponent(Raycaster);
	Raycaster->RegisterComponent();
	return Raycaster;
}

void UVessaUIInputSubsystem::DestroyUserActors(int32 UserIndex)
{
	TObjectPtr<AActor> Host;
	// The map entry is taken out before the actor is destroyed, so code that runs during Destroy
	// does not find a dying actor.
	if (InteractionHosts.RemoveAndCopyValue(UserIndex, Host) && IsValid(Host.Get()))
	{
		Host->Destroy();
	}
	TObjectPtr<AActor> Spawned;
	if (CreatedEventSystemActors.RemoveAndCopyValue(UserIndex, Spawned) && IsValid(Spawned.Get()))
	{
		Spawned->Destroy();
	}
}

// Players ------------------------------------------------------------------------------------

APlayerController* UVessaUIInputSubsystem::GetPlayerControllerForUser(const UObject* Object, int32 UserIndex)
{
	return UVessaEventSystem::GetPlayerControllerForUser(Object, UserIndex);
}

ULocalPlayer* UVessaUIInputSubsystem::GetLocalPlayerForUser(const UObject* Object, int32 UserIndex)
{
	const UWorld* World = Object ? Object->GetWorld() : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance && UserIndex >= 0 ? GameInstance->GetLocalPlayerByIndex(UserIndex) : nullptr;
}

int32 UVessaUIInputSubsystem::ResolveControllerIndex(int32 UserIndex) const
{
	const UVessaUIInputUser* User = FindInputUser(UserIndex);
	// With the first player at 0, a script user 5 resolves to 0, while a real player 1 stays 1. An
	// index with no user at all is returned unchanged.
	return User && User->IsScriptUser() ? GetFirstPlayerLocalIndex() : UserIndex;
}

void UVessaUIInputSubsystem::SetSlateInputSourceEnabled(bool bEnable)
{
	// SlateInputSource itself is the on or off state, so asking for the state already in force
	// does nothing and the preprocessor is never registered twice.
	if (bEnable == SlateInputSource.IsValid())
	{
		return;
	}
	if (!bEnable)
	{
		// Slate can be gone before the world at exit, or absent without a display, so it is asked
		// for only while initialized.
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().UnregisterInputPreProcessor(SlateInputSource);
		}
		SlateInputSource.Reset();
		return;
	}
	if (bShuttingDown)
	{
		return;
	}
	SlateInputSource = MakeShared<FVessaUISlateInputSource>(this);
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().RegisterInputPreProcessor(SlateInputSource);
	}
}

int32 UVessaUIInputSubsystem::UserIndexForSlateUser(int32 SlateUserIndex) const
{
	const UWorld* World = GetWorld();
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	if (!GameInstance)
	{
		return -1;
	}
	const TArray<TObjectPtr<ULocalPlayer>>& Players = GameInstance->GetLocalPlayers();
	for (int32 Index = 0; Index < Players.Num(); ++Index)
	{
		// One Slate user per controller here.
		if (Players[Index] && Players[Index]->GetControllerId() == SlateUserIndex)
		{
			return Index;
		}
	}
	// Without a matching controller a lone player still gets the input: Slate user 0 maps to
	// player 0 even if that player's controller ID is 1. With two or more players a guess could
	// reach the wrong one, so the result is -1.
	return Players.Num() == 1 ? 0 : -1;
}

EVessaUIGamepadModel UVessaUIInputSubsystem::GamepadModelForInputDevice(FInputDeviceId InputDeviceId)
{
	const UInputDeviceSubsystem* Devices = UInputDeviceSubsystem::Get();
	// An invalid device ID or missing device subsystem ends as the Generic model.
	const FHardwareDeviceIdentifier Hardware =
		(Devices && InputDeviceId.IsValid()) ? Devices->GetInputDeviceHardwareIdentifier(InputDeviceId) : FHardwareDeviceIdentifier::Invalid;
	return Hardware.IsValid() ? UVessaEventSystem::GetGamepadModelForDeviceName(Hardware.InputClassName.ToString(), Hardware.HardwareDeviceIdentifier.ToString())
							  : EVessaUIGamepadModel::Generic;
}

UVessaWidget* UVessaUIInputSubsystem::GetUsableFocusedWidgetForUser(const UObject* Object, int32 UserIndex)
{
	const UVessaUIInputSubsystem* Subsystem = Get(Object);
	const UVessaUIInputUser* User = Subsystem ? Subsystem->FindInputUser(UserIndex) : nullptr;
	return User ? User->GetUsableFocusedWidget() : nullptr;
}

void UVessaUIInputSubsystem::ClearTextInputTarget(UObject* Object)
{
	UVessaUIInputSubsystem* Subsystem = Get(Object);
	if (!Subsystem || !Object)
	{
		return;
	}
	TArray<UVessaUIInputUser*> All;
	Subsystem->GetAllInputUsers(All);
	for (UVessaUIInputUser* User : All)
	{
		// An object may be the text target of several users, so all are checked; users typing into
		// something else keep their target and keys.
		if (User->TextInputTarget.Get() != Object)
		{
			continue;
		}
		User->TextInputTarget.Reset();
		User->PopTextInputKeys();
	}
}

void UVessaUIInputSubsystem::ActivateTextInputTarget(UObject* Target, int32 UserIndex)
{
	if (!IsValid(Target) || !Cast<IVessaUITextInputTarget>(Target))
	{
		return;
	}
	UVessaUIInputSubsystem* Subsystem = Get(Target);
	if (!Subsystem)
	{
		return;
	}
	// The target is taken from every user first, so at most one user types into it afterwards.
	ClearTextInputTarget(Target);
	// A negative index is treated as user 0.
	const int32 Index = FMath::Max(0, UserIndex);
	if (!Subsystem->CanCreateInputUser(Index))
	{
		return;
	}
	UVessaUIInputUser* User = Subsystem->FindOrCreateInputUser(Index);
	// Making the user broadcasts an event whose listeners may stop the user or destroy the target,
	// so both are checked again.
	if (IsValid(User) && !User->IsStopped() && IsValid(Target) && Cast<IVessaUITextInputTarget>(Target))
	{
		User->TextInputTarget = Target;
		User->RefreshTextInputKeys();
	}
}

bool UVessaUIInputSubsystem::ShouldConsumeNavigation(int32 SlateUserIndex) const
{
	if (bShuttingDown || !FSlateApplication::IsInitialized())
	{
		return false;
	}
	const UGameViewportClient* Client = GEngine ? GEngine->GetGameViewport() : nullptr;
	const TSharedPtr<SViewport> ViewportWidget = Client ? Client->GetGameViewportWidget() : nullptr;
	// Navigation is taken only while the game viewport itself has Slate's focus for this user. If
	// another Slate widget has it, such as a text box, Slate navigates as usual.
	if (!ViewportWidget || FSlateApplication::Get().GetUserFocusedWidget(static_cast<uint32>(SlateUserIndex)) != ViewportWidget)
	{
		return false;
	}
	const UVessaUIInputUser* User = FindInputUser(UserIndexForSlateUser(SlateUserIndex));
	if (!User || User->IsStopped())
	{
		return false;
	}
	// With neither a focused widget nor somewhere to navigate to, the key is left to Slate.
	return IsValid(User->GetFocusedWidget()) || User->HasNavigationTarget();
}

// Focus --------------------------------------------------------------------------------------

bool UVessaUIInputSubsystem::CanTakeFocus(const UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return false;
	}
	const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Widget);
	// Each ancestor has to pass as well: one hidden, collapsed, inactive or not yet awake parent
	// rules out the whole branch.
	for (const UVessaWidget* W = Widget; W; W = W->GetParent())
	{
		if (!IsValid(W) || !W->IsAwakeOrStarted() || !W->GetWidgetActive()
			|| W->GetVisibility() == EVessaWidgetVisibility::Hidden || W->GetVisibility() == EVessaWidgetVisibility::Collapsed)
		{
			return false;
		}
		// A tree the manager holds for removal is on its way out: nothing in it takes focus.
		if (Manager && Manager->IsWidgetParked(W))
		{
			return false;
		}
	}
	if (!Widget->GetInteractableInHierarchy())
	{
		return false;
	}
	// Render visibility is held against the widget only once it is active in its hierarchy.
	if (Widget->GetWidgetActiveInHierarchy() && !Widget->GetRenderVisibleInHierarchy())
	{
		return false;
	}
	const UUISelectable* Selectable = UUISelectable::GetSelectableOfWidget(Widget);
	// A widget without a selectable may take focus; if there is one, it must be interactable and
	// allow navigation to it.
	return !Selectable || (Selectable->GetInteractable() && Selectable->GetCanNavigateHere());
}

bool UVessaUIInputSubsystem::SetUserFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerID)
{
	UVessaUIInputUser* User = FindInputUser(UserIndex);
	// Unlike SetFocusedWidget, this neither creates a user nor asks CanTakeFocus, and a null
	// widget is passed on as well.
	if (!User || User->IsStopped() || bShuttingDown)
	{
		return false;
	}
	const bool bAlreadyFocused = User->GetFocusedWidget() == Widget;
	// The counter is read before the change, so that focus moves made by listeners during
	// SetSelectComponent can be told apart from this one.
	const int64 Serial = User->GetFocusChangeCounter();
	const TWeakObjectPtr<UVessaUIInputUser> WeakUser(User);
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(PointerID);
	if (!Data)
	{
		return false;
	}
	Data->SetHighlightedWidgetForNavigation(Widget);
	User->SetSelectComponent(Widget, Data, EVessaUIFocusCause::Script);
	if (WeakUser.IsValid() && FindInputUser(UserIndex) == User && !User->IsStopped()
		&& User->GetFocusChangeCounter() == Serial + (bAlreadyFocused ? 0 : 1) && User->GetFocusedWidget() == Widget)
	{
		if (UVessaPointerEventData* Current = User->FindPointerEventData(PointerID))
		{
			Current->SetHighlightedWidgetForNavigation(Widget);
		}
	}
	// True means that the request was carried out, not that the widget kept the focus.
	return true;
}

bool UVessaUIInputSubsystem::SetFocusedWidgetForPointer(UVessaWidget* Widget, int32 UserIndex, int32 PointerID)
{
	return SetUserFocus(Widget, UserIndex, PointerID);
}

bool UVessaUIInputSubsystem::IsFocusedWidget(const UVessaWidget* Widget, int32 UserIndex) const
{
	const UVessaUIInputUser* User = FindInputUser(UserIndex);
	return Widget && User && User->GetFocusedWidget() == Widget;
}

void UVessaUIInputSubsystem::ClearFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerID)
{
	UVessaUIInputUser* User = FindInputUser(UserIndex);
	// Focus is cleared only for the widget that holds it, so a late call from a widget that
	// already lost it does not take it from the next one.
	if (!User || !Widget || User->GetFocusedWidget() != Widget)
	{
		return;
	}
	// Script focus uses pointer 0, so its highlight is checked besides the given pointer's. If
	// both are 0, the second pass finds the highlight already cleared and skips it.
	for (int32 Id : {0, PointerID})
	{
		UVessaPointerEventData* Data = User->FindPointerEventData(Id);
		if (Data && Data->GetHighlightedComponentForNavigation() == Widget)
		{
			Data->SetHighlightedWidgetForNavigation(nullptr);
		}
	}
	if (UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(PointerID))
	{
		User->SetSelectComponent(nullptr, Data, UVessaUIInputUser::CauseForEventData(Data));
	}
}

bool UVessaUIInputSubsystem::HasFocusWithin(const UVessaWidget* Widget, int32 UserIndex) const
{
	const UVessaUIInputUser* User = FindInputUser(UserIndex);
	const UVessaWidget* Focused = User ? User->GetFocusedWidget() : nullptr;
	// The widget itself does not count: this is true only when the focus is on a descendant.
	return IsValid(Focused) && Widget && Focused != Widget && Focused->IsChildOf(Widget);
}

bool UVessaUIInputSubsystem::IsHovered(const UVessaWidget* Widget, int32 UserIndex) const
{
	const UVessaUIInputUser* User = FindInputUser(UserIndex);
	if (!User || !Widget)
	{
		return false;
	}
	for (const auto& Pair : User->GetPointerEventDataMap())
	{
		const UVessaPointerEventData* Data = Pair.Value.Get();
		// The stack holds more than the innermost widget, so a parent counts as hovered while the
		// pointer is over its child.
		if (IsValid(Data) && (Data->EnterWidget.Get() == Widget || Data->EnterWidgetStack.Contains(Widget)))
		{
			return true;
		}
	}
	return false;
}

bool UVessaUIInputSubsystem::IsPressed(const UVessaWidget* Widget, int32 UserIndex, int32 PointerID) const
{
	const UVessaUIInputUser* User = FindInputUser(UserIndex);
	if (!User || !Widget)
	{
		return false;
	}
	for (const auto& Pair : User->GetPointerEventDataMap())
	{
		const UVessaPointerEventData* Data = Pair.Value.Get();
		// A negative PointerID matches any pointer. Unlike hover, a press counts only for the
		// pressed widget itself and not for its parents.
		if (IsValid(Data) && (PointerID < 0 || Pair.Key == PointerID) && Data->bPressed && Data->PressWidget.Get() == Widget)
		{
			return true;
		}
	}
	return false;
}

void UVessaUIInputSubsystem::GetUserIndices(TArray<int32>& OutUserIndices) const
{
	OutUserIndices.Reset();
	TArray<UVessaUIInputUser*> All;
	GetAllInputUsers(All);
	for (const UVessaUIInputUser* User : All)
	{
		if (IsValid(User) && !User->IsStopped())
		{
			OutUserIndices.Add(User->GetUserIndex());
		}
	}
}

UVessaWidget* UVessaUIInputSubsystem::GetFocusedWidget(int32 UserIndex) const
{
	const UVessaUIInputUser* User = FindInputUser(UserIndex);
	return User ? User->GetFocusedWidget() : nullptr;
}

FVessaUIFocusToken UVessaUIInputSubsystem::GetFocusToken(int32 UserIndex) const
{
	FVessaUIFocusToken Token;
	UVessaUIInputUser* User = FindInputUser(UserIndex);
	// A missing or stopped user gives a default token. Otherwise the token pairs the user with its
	// change counter, so a later comparison shows whether the focus moved in between.
	if (IsValid(User) && !User->IsStopped())
	{
		Token.InputRecord = User;
		Token.FocusChangeCounter = User->GetFocusChangeCounter();
	}
	return Token;
}

bool UVessaUIInputSubsystem::SetFocusedWidget(UVessaWidget* Widget, int32 UserIndex)
{
	if (!CanTakeFocus(Widget))
	{
		return false;
	}
	UVessaUIInputUser* User = FindInputUser(UserIndex);
	// A user is made on demand, but only for an index CanCreateInputUser allows, so a wrong index
	// does not leave a user behind.
	if (!User && CanCreateInputUser(UserIndex))
	{
		User = FindOrCreateInputUser(UserIndex);
	}
	if (!User || User->IsStopped())
	{
		return false;
	}
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);
	if (!Data)
	{
		return false;
	}
	const TWeakObjectPtr<UVessaUIInputUser> WeakUser(User);
	Data->SetHighlightedWidgetForNavigation(Widget);
	User->SetSelectComponent(Widget, Data, EVessaUIFocusCause::Script);
	// Focus listeners may have redirected the focus or removed the user, so the outcome is read
	// back; true means the widget really holds the focus now.
	return WeakUser.IsValid() && User->GetFocusedWidget() == Widget;
}

EVessaUIFocusCause UVessaUIInputSubsystem::GetFocusCause(int32 UserIndex) const
{
	const UVessaUIInputUser* User = FindInputUser(UserIndex);
	return User ? User->GetFocusCause() : EVessaUIFocusCause::None;
}

bool UVessaUIInputSubsystem::IsFocusVisible(int32 UserIndex) const
{
	if (const UVessaUIInputUser* User = FindInputUser(UserIndex))
	{
		return User->IsFocusVisible();
	}
	// Before a user exists the settings decide: focus shows unless it is limited to key input, and
	// it also shows without settings.
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	return !Settings || !Settings->bFocusVisibleOnlyFromKeys;
}

UVessaPointerEventData* UVessaUIInputSubsystem::FindPointerEventData(int32 UserIndex, int32 PointerID) const
{
	const UVessaUIInputUser* User = FindInputUser(UserIndex);
	return User ? User->FindPointerEventData(PointerID) : nullptr;
}

bool UVessaUIInputSubsystem::HasActionRouter() const
{
	return UVessaUIActionRouter::Get(this) != nullptr;
}

FVessaUIActionHandle UVessaUIInputSubsystem::RegisterAction(UVessaWidget* Widget, const FDataTableRowHandle& Action,
	const FVessaUIActionExecutedDelegate& Callback, int32 UserIndex, bool bDisplayInActionBar)
{
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this);
	if (!Router)
	{
		// -1 is the handle for no registration, the same value UVessaUIActionTrigger tests for.
		return FVessaUIActionHandle(-1);
	}
	UVessaUINavigationScope* Scope = nullptr;
	// The nearest scope at or above the widget owns the action. If there is none, or the widget is
	// null, the action is registered with a null scope, as the trigger does for a global binding.
	for (UVessaWidget* Current = Widget; IsValid(Current) && !Scope; Current = Current->GetParent())
	{
		UVessaUINavigationScope* Found = Current->GetComponent<UVessaUINavigationScope>();
		Scope = IsValid(Found) ? Found : nullptr;
	}
	return Router->RegisterAction(Scope, Action, Callback, UserIndex, bDisplayInActionBar);
}

void UVessaUIInputSubsystem::UnregisterAction(FVessaUIActionHandle Handle)
{
	if (UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this))
	{
		Router->UnregisterAction(Handle);
	}
}

bool UVessaUIInputSubsystem::IsDragInProgress() const
{
	const UVessaUIDragDropSubsystem* Drags = UVessaUIDragDropSubsystem::Get(this);
	return Drags && Drags->IsDragInProgress();
}

UVessaDragDropOperation* UVessaUIInputSubsystem::GetDragOperation(int32 UserIndex) const
{
	const UVessaUIDragDropSubsystem* Drags = UVessaUIDragDropSubsystem::Get(this);
	// Looks at pointer 0 only; a drag by another pointer of the same user is not returned here.
	return Drags ? Drags->GetDragOperationForUserPointer(UserIndex, 0) : nullptr;
}

UVessaDragDropOperation* UVessaUIInputSubsystem::GetDragDroppingContent(int32 PointerID) const
{
	const UVessaUIDragDropSubsystem* Drags = UVessaUIDragDropSubsystem::Get(this);
	return Drags ? Drags->GetDragOperationForPointer(PointerID) : nullptr;
}

bool UVessaUIInputSubsystem::CancelActiveDrag()
{
	UVessaUIDragDropSubsystem* Drags = UVessaUIDragDropSubsystem::Get(this);
	return Drags && Drags->CancelActiveDrag();
}

void UVessaUIInputSubsystem::EnsureEventSystemForUser(int32 UserIndex, bool bWorldSpace)
{
	EnsureEventSystemForUser(UserIndex, bWorldSpace, nullptr);
}

void UVessaUIInputSubsystem::EnsureScreenRaycasterForCanvas(UVessaCanvas* Canvas, int32 UserIndex)
{
	if (!IsValid(Canvas))
	{
		return;
	}
	// This may itself make a screen raycaster without a canvas. The search below then finds it and
	// gives it this canvas, so the host is looked up only after this call.
	EnsureEventSystemForUser(UserIndex, false, nullptr);
	const TObjectPtr<AActor>* HostEntry = InteractionHosts.Find(UserIndex);
	AActor* Host = HostEntry ? HostEntry->Get() : nullptr;
	auto IsFree = [Canvas, Host](UVessaScreenSpaceRaycaster* Raycaster) {
		UVessaCanvas* Root = Raycaster->GetRootCanvas();
		// A raycaster is taken only if it serves another live root canvas in screen-space overlay
		// and does not sit on our own host actor. Those on the host can always be pointed at the
		// new canvas.
		const bool bTaken = IsValid(Root) && Root != Canvas && Root->IsRootCanvas()
			&& Root->GetActualRenderMode() == EVessaRenderMode::ScreenSpaceOverlay && Raycaster->GetOwner() != Host;
		return !bTaken;
	};
	bool bTook = false;
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld()))
	{
		for (const TWeakObjectPtr<UVessaBaseRaycaster>& Weak : Manager->GetAllRaycasterArray())
		{
			UVessaScreenSpaceRaycaster* Raycaster = Cast<UVessaScreenSpaceRaycaster>(Weak.Get());
			if (IsValid(Raycaster) && Raycaster->GetUserIndex() == UserIndex && IsFree(Raycaster))
			{
				Raycaster->SetRootCanvas(Canvas);
				bTook = true;
			}
		}
	}
	if (IsValid(Host))
	{
		// The host's components are searched directly too, so a raycaster on it is found even if
		// the manager's list does not have it. Setting the same canvas twice changes nothing.
		for (UActorComponent* Component : Host->GetComponents())
		{
			UVessaScreenSpaceRaycaster* Raycaster = Cast<UVessaScreenSpaceRaycaster>(Component);
			if (IsValid(Raycaster) && Raycaster->GetUserIndex() == UserIndex && IsFree(Raycaster))
			{
				Raycaster->SetRootCanvas(Canvas);
				bTook = true;
			}
		}
	}
	// All of the user's screen raycasters belong to other canvases, so one is made on the host for
	// this canvas.
	if (!bTook)
	{
		if (UVessaBaseRaycaster* Made = FindOrCreateInteractionRaycaster(UserIndex, false, Canvas))
		{
			Cast<UVessaScreenSpaceRaycaster>(Made)->SetRootCanvas(Canvas);
		}
	}
}

UVessaWidget* UVessaUIInputSubsystem::GetScopeFocusTarget(int32 UserIndex) const
{
	const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this);
	const UVessaUINavigationScope* Scope = Stack ? Stack->GetActiveScope(UserIndex) : nullptr;
	// Each step may come up empty: no stack, no active scope or no target in the scope all give
	// null.
	const UUISelectable* Target = Scope ? Scope->ResolveFocusTarget() : nullptr;
	return Target ? Target->GetWidget() : nullptr;
}
