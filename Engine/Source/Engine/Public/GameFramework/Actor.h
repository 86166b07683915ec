#pragma once
// An object placed in a level: it owns components, may have a root scene component that gives
// it a place, and is started (BeginPlay), ticked and ended (EndPlay) with its world.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "Components/SceneComponent.h"

class ULevel;
class UWorld;
class UActorComponent;
class UInputComponent;
class APlayerController;

class AActor : public UObject
{
	UCLASS_BODY(AActor, UObject, Engine)

public:
	AActor();

	FActorTickFunction PrimaryActorTick;

	UPROPERTY(AutoReceiveInput)
	uint8 AutoReceiveInput = EAutoReceiveInput::Disabled;
	UPROPERTY(InputPriority)
	int32 InputPriority = 0;
	UPROPERTY(Tags)
	TArray<FName> Tags;
	UPROPERTY(CustomTimeDilation)
	float CustomTimeDilation = 1.0f;
	UPROPERTY(bReplicates)
	bool bReplicates = false;
	UPROPERTY(bAlwaysRelevant)
	bool bAlwaysRelevant = false;
	UPROPERTY(InputComponent, CPF_Transient)
	TObjectPtr<UInputComponent> InputComponent;

	UWorld* GetWorld() const override;
	// A remote function (FUNC_Net) goes to the other end when the world's net driver says so.
	void ProcessEvent(UFunction* Function, void* Parms) override;
	ULevel* GetLevel() const;

	// Life cycle -------------------------------------------------------------------------------
	// Registers every component, then PostInitializeComponents; the world calls it at spawn.
	void PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, bool bDeferConstruction);
	void FinishSpawning(const FTransform& Transform);
	// Takes the input of the player AutoReceiveInput names (now, or once that player exists).
	virtual void PreInitializeComponents();
	virtual void PostInitializeComponents();
	bool IsActorInitialized() const { return bActorInitialized; }
	// BeginPlay once; the world dispatches it when it starts play and at spawn afterwards.
	void DispatchBeginPlay();
	virtual void BeginPlay();
	virtual void EndPlay(EEndPlayReason::Type EndPlayReason);
	bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
	bool IsActorBeginningPlay() const { return bActorBeginningPlay; }
	virtual void Tick(float DeltaSeconds);
	virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction);
	// Ends play, unregisters the components and marks the actor garbage; false when it could
	// not be destroyed (already being destroyed).
	virtual bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
	bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
	// A destroyed actor stays addressable until the collector frees it.
	virtual void Destroyed() {}
	void SetActorTickEnabled(bool bEnabled);
	bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
	void SetActorTickInterval(float Seconds) { PrimaryActorTick.TickInterval = Seconds; }
	void SetLifeSpan(float InLifespan);
	float GetLifeSpan() const;

	// Components -------------------------------------------------------------------------------
	USceneComponent* GetRootComponent() const { return RootComponent; }
	bool SetRootComponent(USceneComponent* NewRootComponent);
	void AddOwnedComponent(UActorComponent* Component);
	void RemoveOwnedComponent(UActorComponent* Component);
	void AddInstanceComponent(UActorComponent* Component);
	void RemoveInstanceComponent(UActorComponent* Component);
	const TArray<TObjectPtr<UActorComponent>>& GetInstanceComponents() const { return InstanceComponents; }
	// Every component the actor owns, in the order they were added.
	const TArray<TObjectPtr<UActorComponent>>& GetComponents() const { return OwnedComponents; }
	template <typename T>
	void GetComponents(TArray<T*>& OutComponents, bool bIncludeFromChildActors = false) const
	{
		(void)bIncludeFromChildActors;
		OutComponents.Reset();
		for (UActorComponent* C : OwnedComponents)
			if (T* Typed = Cast<T>(C)) OutComponents.Add(Typed);
	}
	UActorComponent* FindComponentByClass(const UClass* ComponentClass) const;
	template <typename T>
	T* FindComponentByClass() const { return static_cast<T*>(FindComponentByClass(T::StaticClass())); }
	void RegisterAllComponents();
	void UnregisterAllComponents();
	// Creates a component of the class owned by this actor (not registered).
	template <typename T>
	T* CreateComponent(FName Name = NAME_None, UClass* Class = nullptr)
	{
		T* Component = NewObject<T>(this, Class ? Class : T::StaticClass(), Name);
		if (Component) AddOwnedComponent(Component);
		return Component;
	}

	// Placement through the root component (identity without one) -----------------------------
	FTransform GetActorTransform() const;
	FVector GetActorLocation() const;
	FRotator GetActorRotation() const;
	FQuat GetActorQuat() const;
	FVector GetActorScale3D() const;
	bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorScale3D(const FVector& NewScale3D);
	void SetActorRelativeLocation(const FVector& NewRelativeLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// Ownership and attachment ----------------------------------------------------------------
	AActor* GetOwner() const { return Owner; }
	virtual void SetOwner(AActor* NewOwner);
	AActor* GetAttachParentActor() const;
	bool AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
	void GetAttachedActors(TArray<AActor*>& OutActors, bool bResetArray = true) const;

	// Collision and visibility ------------------------------------------------------------------
	void SetActorEnableCollision(bool bNewActorEnableCollision);
	bool GetActorEnableCollision() const { return bActorEnableCollision; }
	void SetActorHiddenInGame(bool bNewHidden);
	bool IsHidden() const { return bHidden; }

	// Input -----------------------------------------------------------------------------------
	virtual void EnableInput(APlayerController* PlayerController);
	virtual void DisableInput(APlayerController* PlayerController);

	bool ActorHasTag(FName Tag) const { return Tags.Contains(Tag); }
	bool HasAuthority() const;
	ENetMode GetNetMode() const;

	// Script events.
	UEVENT(ReceiveBeginPlay)
	virtual void ReceiveBeginPlay_Implementation() {}
	UEVENT(ReceiveEndPlay, "EndPlayReason")
	virtual void ReceiveEndPlay_Implementation(uint8 EndPlayReason) { (void)EndPlayReason; }
	UEVENT(ReceiveTick, "DeltaSeconds")
	virtual void ReceiveTick_Implementation(float DeltaSeconds) { (void)DeltaSeconds; }
	UEVENT(ReceiveDestroyed)
	virtual void ReceiveDestroyed_Implementation() {}

	DECLARE_MULTICAST_DELEGATE_OneParam(FActorDestroyedSignature, AActor*);
	FActorDestroyedSignature OnDestroyed;
	DECLARE_MULTICAST_DELEGATE_TwoParams(FActorEndPlaySignature, AActor*, EEndPlayReason::Type);
	FActorEndPlaySignature OnEndPlay;

protected:
	virtual void RegisterActorTickFunctions(bool bRegister);

	UPROPERTY(RootComponent)
	TObjectPtr<USceneComponent> RootComponent;
	UPROPERTY(Owner)
	TObjectPtr<AActor> Owner;
	UPROPERTY(OwnedComponents, CPF_Transient)
	TArray<TObjectPtr<UActorComponent>> OwnedComponents;
	UPROPERTY(InstanceComponents)
	TArray<TObjectPtr<UActorComponent>> InstanceComponents;

private:
	bool bActorInitialized = false;
	bool bActorHasBegunPlay = false;
	bool bActorBeginningPlay = false;
	bool bActorIsBeingDestroyed = false;
	bool bActorEnableCollision = true;
	bool bHidden = false;
	double LifeSpanExpireTime = 0.0;
	friend class UWorld;
};

#include "Components/InputComponent.h"
