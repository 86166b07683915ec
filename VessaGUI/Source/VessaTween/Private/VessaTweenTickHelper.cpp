/*
 * Drives the tween manager once per frame for each tick type. The world subsystem spawns an actor
 * in a game world, and at begin play that actor looks up the manager of its game instance or waits
 * for one to be announced. It then makes three components, one per tick type, and serves
 * DuringPhysics in its own Tick. Components and actor reach the manager through Target, do nothing
 * while that is empty, and must claim the frame before they advance a tween.
 */
#include "VessaTweenTickHelper.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "VessaTweenManager.h"

UVessaTweenTickHelperComponent::UVessaTweenTickHelperComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	// A helper that stopped with the game's pause would also stop the tweens that ignore it. Each
	// tweener checks the pause for itself.
	PrimaryComponentTick.bTickEvenWhenPaused = true;
	PrimaryComponentTick.TickGroup = TG_DuringPhysics;
}

void UVessaTweenTickHelperComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	UVessaTweenManager* Manager = Target.Get();
	if (!Manager) return;
	// The tick group doubles as the tick type: CreateTickHelperComponent casts the type to a group
	// and this line casts it back, so the values of the two enums must agree.
	const EVessaTweenTickType Type = static_cast<EVessaTweenTickType>(PrimaryComponentTick.TickGroup);
	// Several game worlds of one game instance each have a helper: the first to tick a type in
	// a frame advances it.
	if (!Manager->TryClaimFrame(Type)) return;
	Manager->TickForType(Type, DeltaTime);
}

AVessaTweenTickHelperActor::AVessaTweenTickHelperActor()
{
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.bStartWithTickEnabled = true;
	PrimaryActorTick.bTickEvenWhenPaused = true;
	PrimaryActorTick.TickGroup = TG_DuringPhysics;
}

UVessaTweenManager* AVessaTweenTickHelperActor::FindManager() const
{
	const UWorld* World = GetWorld();
	return UVessaTweenManager::FindForGameInstance(World ? World->GetGameInstance() : nullptr);
}

void AVessaTweenTickHelperActor::BeginPlay()
{
	Super::BeginPlay();
	if (UVessaTweenManager* Manager = FindManager())
	{
		CreateTickComponents(Manager);
		return;
	}
	// The game instance may make its manager after this world began play.
	managerInitializedHandle = UVessaTweenManager::OnTweenManagerInitialized.AddUObject(this, &AVessaTweenTickHelperActor::OnManagerInitialized);
}

void AVessaTweenTickHelperActor::OnManagerInitialized(UVessaTweenManager* Announced)
{
	UVessaTweenManager* Manager = FindManager();
	// The game instance lists its subsystem only once its initialisation has returned, so the
	// manager announcing itself is not found yet: take it when it is our game instance's.
	const UWorld* World = GetWorld();
	if (!Manager && ::IsValid(Announced) && World && World->GetGameInstance() && Announced->GetGameInstance() == World->GetGameInstance())
		Manager = Announced;
	// When another game instance's manager announced itself, Manager is still null and the
	// subscription stays in place for a later announcement.
	if (!Manager) return;
	CreateTickComponents(Manager);
	// With the handle left bound, the next announcement would make the three components a second
	// time.
	UVessaTweenManager::OnTweenManagerInitialized.Remove(managerInitializedHandle);
	managerInitializedHandle.Reset();
}

void AVessaTweenTickHelperActor::EndPlay(EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
	// The handle is valid only while the actor still waits, so this handles a world that ends
	// before its manager turned up.
	if (managerInitializedHandle.IsValid())
	{
		UVessaTweenManager::OnTweenManagerInitialized.Remove(managerInitializedHandle);
		managerInitializedHandle.Reset();
	}
}

void AVessaTweenTickHelperActor::CreateTickHelperComponent(UVessaTweenManager* Manager, EVessaTweenTickType TickType, const TCHAR* Name)
{
	UVessaTweenTickHelperComponent* Component = CreateComponent<UVessaTweenTickHelperComponent>(FName(Name));
	if (!Component) return;
	// This replaces the constructor's DuringPhysics before registration, so the component never
	// ticks under a type that the actor itself serves.
	Component->PrimaryComponentTick.TickGroup = static_cast<ETickingGroup>(TickType);
	Component->RegisterComponent();
	Component->Target = Manager;
	AddInstanceComponent(Component);
}

void AVessaTweenTickHelperActor::CreateTickComponents(UVessaTweenManager* Manager)
{
	CreateTickHelperComponent(Manager, EVessaTweenTickType::PrePhysics, TEXT("PrePhysics"));
	CreateTickHelperComponent(Manager, EVessaTweenTickType::PostPhysics, TEXT("PostPhysics"));
	CreateTickHelperComponent(Manager, EVessaTweenTickType::PostUpdateWork, TEXT("PostUpdateWork"));
	Target = Manager;
}

void AVessaTweenTickHelperActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UVessaTweenManager* Manager = Target.Get();
	if (!Manager) return;
	// The claim comes before the tickDisabled test, so a frame in which ticking is disabled counts
	// as claimed too.
	if (!Manager->TryClaimFrame(EVessaTweenTickType::DuringPhysics)) return;
	if (Manager->tickDisabled) return;
	// Both deltas are passed on because affectByTimeDilation is a setting of each tweener, not of
	// the tick.
	float Dilated = 0.0f, Real = 0.0f;
	Manager->GetWorldDeltas(DeltaSeconds, Dilated, Real);
	Manager->TickTweens(EVessaTweenTickType::DuringPhysics, Dilated, Real);
}

bool UVessaTweenTickHelperWorldSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	const UWorld* World = Cast<UWorld>(Outer);
	// Worlds that are not game worlds, such as the one open in the editor, get no subsystem and so
	// no helper actor.
	return World && World->IsGameWorld();
}

void UVessaTweenTickHelperWorldSubsystem::PostInitialize()
{
	Super::PostInitialize();
	UWorld* World = GetWorld();
	if (World && World->IsGameWorld()) World->SpawnActor<AVessaTweenTickHelperActor>();
}
