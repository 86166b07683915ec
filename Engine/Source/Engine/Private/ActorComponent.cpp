/*
 * Runs a component's life from registration through initialization, play and activation to
 * destruction. RegisterComponentWithWorld is the entry point: it ties the component to its owner
 * and world, sets up ticking, and catches up on steps the owner has already passed.
 * DestroyComponent undoes these in turn and then leaves the owner. The state flags make repeated
 * calls harmless and decide which steps still apply.
 */
#include "Components/ActorComponent.h"

#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

UActorComponent::UActorComponent()
{
	PrimaryComponentTick.Target = this;
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.TickGroup = TG_DuringPhysics;
}

AActor* UActorComponent::GetOwner() const
{
	if (OwnerPrivate) return OwnerPrivate;
	return GetTypedOuter<AActor>();
}

UWorld* UActorComponent::GetWorld() const
{
	if (WorldPrivate) return WorldPrivate;
	if (AActor* Owner = GetOwner()) return Owner->GetWorld();
	return UObject::GetWorld();
}

void UActorComponent::RegisterComponent()
{
	AActor* Owner = GetOwner();
	UWorld* World = Owner ? Owner->GetWorld() : UObject::GetWorld();
	RegisterComponentWithWorld(World);
}

void UActorComponent::RegisterComponentWithWorld(UWorld* InWorld)
{
	if (bRegistered || !InWorld || !IsValid(this) || bIsBeingDestroyed) return;
	AActor* Owner = GetOwner();
	if (Owner && !Owner->GetComponents().Contains(this)) Owner->AddOwnedComponent(this);
	// World and flag are set before OnRegister, so overrides can use GetWorld, and a nested
	// registration returns at the top.
	WorldPrivate = InWorld;
	bRegistered = true;
	OnRegister();
	RegisterComponentTickFunctions(true);
	// Activation follows tick registration and enables the tick, so an auto-activated component
	// that can tick does so even with bStartWithTickEnabled false.
	if (bAutoActivate && !bIsActive) Activate(true);
	// A component registered after its actor started catches up at once.
	if (Owner && Owner->IsActorInitialized() && bWantsInitializeComponent && !bHasBeenInitialized) InitializeComponent();
	if (Owner && Owner->HasActorBegunPlay() && !bHasBegunPlay) BeginPlay();
}

void UActorComponent::UnregisterComponent()
{
	if (!bRegistered) return;
	RegisterComponentTickFunctions(false);
	OnUnregister();
	bRegistered = false;
	// Cleared last, so OnUnregister can still reach the world.
	WorldPrivate = nullptr;
}

void UActorComponent::OnRegister() {}
void UActorComponent::OnUnregister() {}

void UActorComponent::RegisterComponentTickFunctions(bool bRegister)
{
	if (!bRegister)
	{
		PrimaryComponentTick.UnRegisterTickFunction();
		return;
	}
	if (!PrimaryComponentTick.bCanEverTick) return;
	UWorld* World = GetWorld();
	AActor* Owner = GetOwner();
	// A component without an owner ticks with the world's persistent level.
	ULevel* Level = Owner ? Owner->GetLevel() : (World ? World->PersistentLevel.Get() : nullptr);
	if (!Level) return;
	PrimaryComponentTick.SetTickFunctionEnable(PrimaryComponentTick.bStartWithTickEnabled || PrimaryComponentTick.IsTickFunctionEnabled());
	PrimaryComponentTick.RegisterTickFunction(Level);
}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
	if (PrimaryComponentTick.bCanEverTick) PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
}

void UActorComponent::InitializeComponent() { bHasBeenInitialized = true; }
void UActorComponent::UninitializeComponent() { bHasBeenInitialized = false; }

void UActorComponent::BeginPlay()
{
	if (bHasBegunPlay) return;
	bHasBegunPlay = true;
	ReceiveBeginPlay();
}

void UActorComponent::EndPlay(EEndPlayReason::Type Reason)
{
	if (!bHasBegunPlay) return;
	ReceiveEndPlay(static_cast<uint8>(Reason));
	bHasBegunPlay = false;
}

void UActorComponent::TickComponent(float DeltaTime, ELevelTick, FActorComponentTickFunction*) { ReceiveTick(DeltaTime); }

void UActorComponent::Activate(bool bReset)
{
	// With bReset an active component passes too, which turns back on a tick that was disabled
	// separately.
	if (bReset || !bIsActive)
	{
		bIsActive = true;
		SetComponentTickEnabled(true);
	}
}

void UActorComponent::Deactivate()
{
	if (!bIsActive) return;
	bIsActive = false;
	SetComponentTickEnabled(false);
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
	if (bNewActive) Activate(bReset);
	else Deactivate();
}

void UActorComponent::DestroyComponent(bool)
{
	if (bIsBeingDestroyed) return;
	// Raised first: callbacks below that destroy the component again return at once, and
	// RegisterComponentWithWorld refuses it from here on.
	bIsBeingDestroyed = true;
	if (bHasBegunPlay) EndPlay(EEndPlayReason::Destroyed);
	if (bHasBeenInitialized) UninitializeComponent();
	UnregisterComponent();
	OnComponentDestroyed(false);
	if (AActor* Owner = GetOwner()) Owner->RemoveOwnedComponent(this);
	MarkAsGarbage();
}

void UActorComponent::BeginDestroy()
{
	// The tick function's Target points at this object, so it must be unregistered before the
	// object goes.
	PrimaryComponentTick.UnRegisterTickFunction();
	Super::BeginDestroy();
}
