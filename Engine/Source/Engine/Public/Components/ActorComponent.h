#pragma once
// A part of an actor: registered with its actor's world, started and ended with it, and
// optionally ticked in its group.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"

class AActor;
class UWorld;

class UActorComponent : public UObject
{
	UCLASS_BODY(UActorComponent, UObject, Engine)

public:
	UActorComponent();

	FActorComponentTickFunction PrimaryComponentTick;

	UPROPERTY(bAutoActivate)
	bool bAutoActivate = false;
	UPROPERTY(bWantsInitializeComponent)
	bool bWantsInitializeComponent = false;
	UPROPERTY(ComponentTags)
	TArray<FName> ComponentTags;

	// The actor this component belongs to: the one that added it, else its nearest actor outer.
	AActor* GetOwner() const;
	UWorld* GetWorld() const override;
	template <typename T>
	T* GetOwner() const { return Cast<T>(GetOwner()); }

	// Registration with the owner's world: OnRegister, the tick function, and (when the owner
	// has begun play) InitializeComponent and BeginPlay.
	void RegisterComponent();
	void RegisterComponentWithWorld(UWorld* InWorld);
	void UnregisterComponent();
	bool IsRegistered() const { return bRegistered; }
	// Unregisters, ends play and removes the component from its owner.
	virtual void DestroyComponent(bool bPromoteChildren = false);
	bool IsBeingDestroyed() const { return bIsBeingDestroyed; }

	virtual void InitializeComponent();
	virtual void UninitializeComponent();
	bool HasBeenInitialized() const { return bHasBeenInitialized; }
	virtual void BeginPlay();
	virtual void EndPlay(EEndPlayReason::Type Reason);
	bool HasBegunPlay() const { return bHasBegunPlay; }
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction);

	virtual void Activate(bool bReset = false);
	virtual void Deactivate();
	void SetActive(bool bNewActive, bool bReset = false);
	bool IsActive() const { return bIsActive; }

	void SetComponentTickEnabled(bool bEnabled);
	bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
	void SetComponentTickInterval(float Seconds) { PrimaryComponentTick.TickInterval = Seconds; }

	bool ComponentHasTag(FName Tag) const { return ComponentTags.Contains(Tag); }

	// Script events.
	UEVENT(ReceiveBeginPlay)
	virtual void ReceiveBeginPlay_Implementation() {}
	UEVENT(ReceiveEndPlay, "EndPlayReason")
	virtual void ReceiveEndPlay_Implementation(uint8 EndPlayReason) { (void)EndPlayReason; }
	UEVENT(ReceiveTick, "DeltaSeconds")
	virtual void ReceiveTick_Implementation(float DeltaSeconds) { (void)DeltaSeconds; }

	// Engine-internal: the owner an actor sets when it adds the component.
	void SetOwnerPrivate(AActor* InOwner) { OwnerPrivate = InOwner; }
	void BeginDestroy() override;

protected:
	virtual void OnRegister();
	virtual void OnUnregister();
	virtual void OnComponentCreated() {}
	virtual void OnComponentDestroyed(bool bDestroyingHierarchy) { (void)bDestroyingHierarchy; }
	virtual void RegisterComponentTickFunctions(bool bRegister);

private:
	AActor* OwnerPrivate = nullptr;
	UWorld* WorldPrivate = nullptr;
	bool bRegistered = false;
	bool bHasBegunPlay = false;
	bool bHasBeenInitialized = false;
	bool bIsActive = false;
	bool bIsBeingDestroyed = false;
	friend class AActor;
};
