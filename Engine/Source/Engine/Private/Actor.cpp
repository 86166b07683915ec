/*
 * Carries an actor from spawning through initialization and play to its end, and routes its
 * transform, attachment and visibility through the root component. PostSpawnInitialize leads to
 * FinishSpawning, which registers the components, initializes them and begins play if the world
 * already has. State flags such as bActorInitialized and bActorHasBegunPlay keep these steps from
 * running twice. Loops that call into components walk a copy of OwnedComponents, since such calls
 * may add or remove entries. Input wanted for a player who is not there yet waits on the level
 * until ULevel::PushPendingAutoReceiveInput hands it over.
 */
#include "GameFramework/Actor.h"

#include "Components/ActorComponent.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Components/InputComponent.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"

AActor::AActor()
{
	PrimaryActorTick.Target = this;
	// Registration and SetActorTickEnabled do nothing while this is false, so a ticking subclass
	// has to set it before FinishSpawning.
	PrimaryActorTick.bCanEverTick = false;
	PrimaryActorTick.TickGroup = TG_PrePhysics;
}

ULevel* AActor::GetLevel() const { return GetTypedOuter<ULevel>(); }

UWorld* AActor::GetWorld() const
{
	// A level in the outer chain settles the answer, even if its OwningWorld is null; the UObject
	// lookup serves only actors outside a level.
	if (ULevel* Level = GetLevel()) return Level->OwningWorld;
	return UObject::GetWorld();
}

void AActor::PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, bool bDeferConstruction)
{
	SetOwner(InOwner);
	if (RootComponent) RootComponent->SetWorldTransform(SpawnTransform);
	// With deferred construction the caller must call FinishSpawning itself; until then this path
	// has neither registered components nor begun play.
	if (!bDeferConstruction) FinishSpawning(SpawnTransform);
}

void AActor::FinishSpawning(const FTransform& Transform)
{
	// The flag is raised in PostInitializeComponents, so a second call after a finished spawn
	// changes nothing, not even the transform.
	if (bActorInitialized) return;
	// Applied again because a deferred spawn may pass another transform here, or may have gained
	// its root since PostSpawnInitialize.
	if (RootComponent) RootComponent->SetWorldTransform(Transform);
	PreInitializeComponents();
	RegisterAllComponents();
	// While bActorInitialized is still false, registration leaves initialization to this loop.
	// Components registered after the flag is up initialize themselves in
	// RegisterComponentWithWorld.
	for (UActorComponent* C : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
		if (IsValid(C) && C->IsRegistered() && C->bWantsInitializeComponent && !C->HasBeenInitialized()) C->InitializeComponent();
	PostInitializeComponents();
	UWorld* World = GetWorld();
	if (World && World->HasBegunPlay() && !bActorHasBegunPlay) DispatchBeginPlay();
}

void AActor::PostInitializeComponents()
{
	bActorInitialized = true;
	RegisterActorTickFunctions(true);
}

void AActor::RegisterActorTickFunctions(bool bRegister)
{
	if (!bRegister)
	{
		PrimaryActorTick.UnRegisterTickFunction();
		return;
	}
	if (PrimaryActorTick.bCanEverTick && GetLevel())
	{
		// A tick enabled before registration stays enabled, but an earlier
		// SetActorTickEnabled(false) is overridden when bStartWithTickEnabled is true.
		PrimaryActorTick.SetTickFunctionEnable(PrimaryActorTick.bStartWithTickEnabled || PrimaryActorTick.IsTickFunctionEnabled());
		PrimaryActorTick.RegisterTickFunction(GetLevel());
	}
}

void AActor::DispatchBeginPlay()
{
	if (bActorHasBegunPlay || bActorIsBeingDestroyed) return;
	// True only while BeginPlay runs, which lets code called from it tell a start in progress from
	// a finished one.
	bActorBeginningPlay = true;
	BeginPlay();
	bActorBeginningPlay = false;
}

void AActor::BeginPlay()
{
	// Raised before the loop so that a component registered during it, and thus missing from the
	// copy, begins play on registration. HasBegunPlay keeps the others from starting twice.
	bActorHasBegunPlay = true;
	for (UActorComponent* C : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
		if (IsValid(C) && C->IsRegistered() && !C->HasBegunPlay()) C->BeginPlay();
	ReceiveBeginPlay();
}

void AActor::EndPlay(EEndPlayReason::Type Reason)
{
	if (!bActorHasBegunPlay) return;
	// Cleared first, so a nested EndPlay returns at once. The script event and the delegate run
	// before the components end play, so listeners still find them in play.
	bActorHasBegunPlay = false;
	ReceiveEndPlay(static_cast<uint8>(Reason));
	OnEndPlay.Broadcast(this, Reason);
	for (UActorComponent* C : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
		if (IsValid(C) && C->HasBegunPlay()) C->EndPlay(Reason);
}

void AActor::Tick(float DeltaSeconds) { ReceiveTick(DeltaSeconds); }

void AActor::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction&)
{
	if (TickType == LEVELTICK_ViewportsOnly) return;
	Tick(DeltaTime);
}

bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
	// A repeated request counts as success; otherwise the world's DestroyActor decides the result.
	if (bActorIsBeingDestroyed) return true;
	if (UWorld* World = GetWorld()) return World->DestroyActor(this, bNetForce, bShouldModifyLevel);
	// Outside any world: nothing to leave but itself.
	bActorIsBeingDestroyed = true;
	UnregisterAllComponents();
	MarkAsGarbage();
	return true;
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
	if (PrimaryActorTick.bCanEverTick) PrimaryActorTick.SetTickFunctionEnable(bEnabled);
}

void AActor::SetLifeSpan(float InLifespan)
{
	UWorld* World = GetWorld();
	// Kept as an absolute world time: 5 seconds asked for at time 12 stores 17. A zero or negative
	// span, or no world, stores 0, which means no limit.
	LifeSpanExpireTime = (InLifespan > 0.0f && World) ? World->GetTimeSeconds() + InLifespan : 0.0;
}

float AActor::GetLifeSpan() const
{
	UWorld* World = GetWorld();
	if (LifeSpanExpireTime <= 0.0 || !World) return 0.0f;
	// Zero is reserved for "no life span", so an overdue actor reports a tiny positive rest:
	// expiry 17 at time 18 gives max(-1, 0.0001) = 0.0001.
	return static_cast<float>(FMath::Max(LifeSpanExpireTime - World->GetTimeSeconds(), 0.0001));
}

bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
	// A component of another owner is refused and the old root stays. Null is accepted and leaves
	// the actor without a root; a replaced root remains an owned component.
	if (NewRootComponent && NewRootComponent->GetOwner() != this) return false;
	RootComponent = NewRootComponent;
	if (NewRootComponent) AddOwnedComponent(NewRootComponent);
	return true;
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
	if (!Component) return;
	Component->SetOwnerPrivate(this);
	OwnedComponents.AddUnique(Component);
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
	OwnedComponents.RemoveSingle(Component);
	InstanceComponents.RemoveSingle(Component);
	// Clearing the root here keeps it from pointing at a component the actor no longer owns. No
	// other component is promoted in its place.
	if (RootComponent == Component) RootComponent = nullptr;
}

void AActor::AddInstanceComponent(UActorComponent* Component)
{
	if (!Component) return;
	// An instance component is thereby also an owned one. The reverse call,
	// RemoveInstanceComponent, drops only the instance entry and leaves ownership alone.
	AddOwnedComponent(Component);
	InstanceComponents.AddUnique(Component);
}

void AActor::RemoveInstanceComponent(UActorComponent* Component) { InstanceComponents.RemoveSingle(Component); }

UActorComponent* AActor::FindComponentByClass(const UClass* ComponentClass) const
{
	for (UActorComponent* C : OwnedComponents)
		if (IsValid(C) && C->IsA(ComponentClass)) return C;
	return nullptr;
}

void AActor::RegisterAllComponents()
{
	UWorld* World = GetWorld();
	if (!World) return;
	// The root first, so children attach to a placed parent.
	if (RootComponent && !RootComponent->IsRegistered()) RootComponent->RegisterComponentWithWorld(World);
	for (UActorComponent* C : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
		if (IsValid(C) && !C->IsRegistered()) C->RegisterComponentWithWorld(World);
}

void AActor::UnregisterAllComponents()
{
	// Tests for null rather than IsValid, so components already marked as garbage are unregistered
	// too.
	for (UActorComponent* C : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
		if (C && C->IsRegistered()) C->UnregisterComponent();
}

// Without a root, this getter and the four below report the identity: origin, no rotation, unit
// scale.
FTransform AActor::GetActorTransform() const { return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity; }
FVector AActor::GetActorLocation() const { return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector; }
FRotator AActor::GetActorRotation() const { return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator; }
FQuat AActor::GetActorQuat() const { return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity; }
FVector AActor::GetActorScale3D() const { return RootComponent ? RootComponent->GetComponentScale() : FVector::OneVector; }

bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	// Reset first, so that a caller without a root does not read a stale hit. The return value
	// only says there was a root to move; a sweep that stops short still returns true.
	if (OutHit) OutHit->Reset(1.0f);
	if (!RootComponent) return false;
	RootComponent->SetWorldLocation(NewLocation, bSweep, OutHit, Teleport);
	return true;
}

bool AActor::SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport)
{
	if (!RootComponent) return false;
	RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
	return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	if (OutHit) OutHit->Reset(1.0f);
	if (!RootComponent) return false;
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutHit, Teleport);
	return true;
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	if (OutHit) OutHit->Reset(1.0f);
	if (!RootComponent) return false;
	RootComponent->SetWorldTransform(NewTransform, bSweep, OutHit, Teleport);
	return true;
}

void AActor::SetActorScale3D(const FVector& NewScale3D)
{
	if (RootComponent) RootComponent->SetWorldScale3D(NewScale3D);
}

void AActor::SetActorRelativeLocation(const FVector& NewRelativeLocation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	if (OutHit) OutHit->Reset(1.0f);
	if (RootComponent) RootComponent->SetRelativeLocation(NewRelativeLocation, bSweep, OutHit, Teleport);
}

void AActor::SetOwner(AActor* NewOwner)
{
	// An actor never owns itself, directly or through its owners.
	for (AActor* Check = NewOwner; Check; Check = Check->GetOwner())
		if (Check == this) return;
	// Reached only when the walk up the owners ends at null. If A owns B, A->SetOwner(B) visits B,
	// then A, and returns with A's old owner kept. A null owner skips the walk and clears the
	// field.
	Owner = NewOwner;
}

AActor* AActor::GetAttachParentActor() const
{
	if (RootComponent && RootComponent->GetAttachParent()) return RootComponent->GetAttachParent()->GetOwner();
	return nullptr;
}

bool AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& Rules, FName SocketName)
{
	// Attachment joins the two root components, so both actors need one.
	if (!ParentActor || ParentActor == this || !RootComponent || !ParentActor->GetRootComponent()) return false;
	return RootComponent->AttachToComponent(ParentActor->GetRootComponent(), Rules, SocketName);
}

bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName SocketName)
{
	return RootComponent && RootComponent->AttachToComponent(Parent, Rules, SocketName);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& Rules)
{
	if (RootComponent) RootComponent->DetachFromComponent(Rules);
}

void AActor::GetAttachedActors(TArray<AActor*>& OutActors, bool bResetArray) const
{
	// Without the reset, finds are added to what the caller's array already holds, still without
	// duplicates.
	if (bResetArray) OutActors.Reset();
	if (!RootComponent) return;
	TArray<USceneComponent*> Stack = {RootComponent.Get()};
	while (!Stack.IsEmpty())
	{
		USceneComponent* C = Stack.Pop();
		for (USceneComponent* Child : C->GetAttachChildren())
		{
			if (!IsValid(Child)) continue;
			AActor* ChildOwner = Child->GetOwner();
			// A child of another actor is recorded and not searched further, so only direct
			// attachments are listed. Own or ownerless children are descended into: a sword on
			// this actor's mesh is found, a gem attached to the sword is not.
			if (ChildOwner && ChildOwner != this) OutActors.AddUnique(ChildOwner);
			else Stack.Add(Child);
		}
	}
}

void AActor::SetActorEnableCollision(bool bNewActorEnableCollision) { bActorEnableCollision = bNewActorEnableCollision; }

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
	// An unchanged value returns early, so this call does not undo visibility set directly on
	// components.
	if (bHidden == bNewHidden) return;
	bHidden = bNewHidden;
	if (RootComponent) RootComponent->SetHiddenInGame(bNewHidden, true);
}

void AActor::PreInitializeComponents()
{
	if (AutoReceiveInput == EAutoReceiveInput::Disabled) return;
	// Disabled is 0 and the players follow it, so value 1 becomes player index 0 and value 2
	// becomes index 1.
	const int32 PlayerIndex = static_cast<int32>(AutoReceiveInput) - 1;
	if (APlayerController* PC = UGameplayStatics::GetPlayerController(this, PlayerIndex))
	{
		EnableInput(PC);
	}
	else if (ULevel* Level = GetLevel())
	{
		Level->RegisterActorForAutoReceiveInput(this, PlayerIndex);
	}
}

void AActor::EnableInput(APlayerController* PlayerController)
{
	if (!PlayerController) return;
	if (!InputComponent)
	{
		InputComponent = NewObject<UInputComponent>(this, UInputSettings::GetDefaultInputComponentClass(),
			MakeUniqueObjectName(this, UInputComponent::StaticClass(), FName(TEXT("InputComponent"))));
		// Copied only on creation; a later change of InputPriority does not reach an existing
		// component.
		InputComponent->Priority = InputPriority;
		InputComponent->RegisterComponent();
	}
	else
	{
		// One entry per actor on the stack.
		PlayerController->PopInputComponent(InputComponent);
	}
	PlayerController->PushInputComponent(InputComponent);
}

void AActor::DisableInput(APlayerController* PlayerController)
{
	if (!InputComponent) return;
	if (PlayerController)
	{
		PlayerController->PopInputComponent(InputComponent);
		return;
	}
	// A null controller means all controllers of the world. The input component itself is kept, so
	// a later EnableInput reuses it.
	for (APlayerController* PC : GetWorld() ? GetWorld()->GetPlayerControllers() : TArray<APlayerController*>())
	{
		PC->PopInputComponent(InputComponent);
	}
}

void ULevel::RegisterActorForAutoReceiveInput(AActor* Actor, int32 PlayerIndex)
{
	// Drops entries of dead actors and this actor's earlier one, so an actor waits for one player
	// at most and the latest index wins.
	PendingAutoReceiveInputActors.RemoveAll([Actor](const FPendingAutoReceiveInput& P) { return !P.Actor.IsValid() || P.Actor.Get() == Actor; });
	PendingAutoReceiveInputActors.Add({Actor, PlayerIndex});
}

void ULevel::PushPendingAutoReceiveInput(APlayerController* PC)
{
	if (!PC || PendingAutoReceiveInputActors.Num() == 0) return;
	// The index counts local controllers only: in the list remote, local A, local B, controller B
	// gets 1. A controller that is not local or not in the world's list leaves the pending entries
	// untouched.
	int32 PlayerIndex = 0;
	bool bFound = false;
	for (APlayerController* Each : OwningWorld ? OwningWorld->GetPlayerControllers() : TArray<APlayerController*>())
	{
		if (!Each->IsLocalController()) continue;
		if (Each == PC)
		{
			bFound = true;
			break;
		}
		++PlayerIndex;
	}
	if (!bFound) return;
	// The loop runs on this copy, and matching entries leave the real list before EnableInput is
	// called, so registrations made during those calls neither disturb the loop nor get erased.
	const TArray<FPendingAutoReceiveInput> Pending = PendingAutoReceiveInputActors;
	PendingAutoReceiveInputActors.RemoveAll(
		[PlayerIndex](const FPendingAutoReceiveInput& P) { return !P.Actor.IsValid() || P.PlayerIndex == PlayerIndex; });
	for (const FPendingAutoReceiveInput& Entry : Pending)
	{
		if (Entry.PlayerIndex == PlayerIndex && IsValid(Entry.Actor.Get())) Entry.Actor->EnableInput(PC);
	}
}

ENetMode AActor::GetNetMode() const
{
	UWorld* World = GetWorld();
	// Without a world the actor counts as standalone, so HasAuthority returns true.
	return World ? World->GetNetMode() : NM_Standalone;
}

bool AActor::HasAuthority() const { return GetNetMode() != NM_Client; }
