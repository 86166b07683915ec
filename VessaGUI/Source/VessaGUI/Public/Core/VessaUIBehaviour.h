#pragma once
// UVessaUIBehaviour: the base of the behaviour components attached to widgets.
//
// A component's lifecycle follows its widget (Awake, OnEnable, Start, Tick, OnDisable,
// OnDestroy). It hears the widget's events through weak bindings; until it is awake it keeps
// only the latest event of each kind and replays those just before its Awake. Every default
// hook raises the script event named "Receive" plus its name, but only for script classes, so
// native components pay nothing for it.
#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "UObject/Object.h"

class UVessaWidget;
class UVessaWidgetAnimationComponent;

class UVessaUIBehaviour : public UObject
{
	UCLASS_BODY(UVessaUIBehaviour, UObject, VessaGUI, CLASS_Abstract | CLASS_DefaultToInstanced | CLASS_HasInstancedReference)

public:
	UVessaUIBehaviour();

	void BeginDestroy() override;
	void PostDuplicate(bool bDuplicateForPIE) override;
	UWorld* GetWorld() const override;

	// Own virtual operations, in slot order.
	virtual int32 GetChildCapacityLimit() const { return -1; }
	virtual void OnRegister();
	virtual void OnUnregister();
	virtual void OnWidgetChildAdded(UVessaWidget* Child) { (void)Child; }
	virtual void OnWidgetChildRemoved(UVessaWidget* Child) { (void)Child; }
	virtual void Awake();
	virtual void OnEnable();
	virtual void Start();
	virtual void Tick(float DeltaTime);
	virtual void OnDisable();
	virtual void OnDestroy();
	virtual void OnTransformChanged();
	virtual void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged);
	virtual void OnChildDimensionsChanged(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged);
	virtual void OnAttachmentChanged();
	virtual void OnSiblingIndexChanged();
	virtual void OnInteractableChanged(bool Interactable);
	virtual void OnRaycastableChanged(bool Raycastable);

	// The script events the default hooks raise.
	UEVENT(ReceiveAwake)
	virtual void ReceiveAwake_Implementation() {}
	UEVENT(ReceiveOnEnable)
	virtual void ReceiveOnEnable_Implementation() {}
	UEVENT(ReceiveStart)
	virtual void ReceiveStart_Implementation() {}
	UEVENT(ReceiveTick, "DeltaTime")
	virtual void ReceiveTick_Implementation(float DeltaTime) { (void)DeltaTime; }
	UEVENT(ReceiveOnDisable)
	virtual void ReceiveOnDisable_Implementation() {}
	UEVENT(ReceiveOnDestroy)
	virtual void ReceiveOnDestroy_Implementation() {}
	UEVENT(ReceiveOnTransformChanged)
	virtual void ReceiveOnTransformChanged_Implementation() {}
	UEVENT(ReceiveOnDimensionsChanged, "PivotChanged", "WidthChanged", "HeightChanged")
	virtual void ReceiveOnDimensionsChanged_Implementation(bool PivotChanged, bool WidthChanged, bool HeightChanged)
	{
		(void)PivotChanged;
		(void)WidthChanged;
		(void)HeightChanged;
	}
	UEVENT(ReceiveOnChildDimensionsChanged, "Child", "PivotChanged", "WidthChanged", "HeightChanged")
	virtual void ReceiveOnChildDimensionsChanged_Implementation(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged)
	{
		(void)Child;
		(void)PivotChanged;
		(void)WidthChanged;
		(void)HeightChanged;
	}
	UEVENT(ReceiveOnAttachmentChanged)
	virtual void ReceiveOnAttachmentChanged_Implementation() {}
	UEVENT(ReceiveOnSiblingIndexChanged)
	virtual void ReceiveOnSiblingIndexChanged_Implementation() {}
	UEVENT(ReceiveOnInteractableChanged, "Interactable")
	virtual void ReceiveOnInteractableChanged_Implementation(bool Interactable) { (void)Interactable; }
	UEVENT(ReceiveOnRaycastableChanged, "Raycastable")
	virtual void ReceiveOnRaycastableChanged_Implementation(bool Raycastable) { (void)Raycastable; }

	UFUNCTION(GetWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetWidget() const;
	UFUNCTION(GetAnimationPlayer, FUNC_BlueprintCallable)
	UVessaWidgetAnimationComponent* GetAnimationPlayer();
	UFUNCTION(GetPathDisplayName, FUNC_BlueprintCallable)
	FString GetPathDisplayName() const;
	UFUNCTION(SetCanExecuteTick, FUNC_BlueprintCallable, "Value")
	void SetCanExecuteTick(bool Value);
	UFUNCTION(DestroyComponent, FUNC_BlueprintCallable)
	void DestroyComponent();

	// Lifecycle steps driven by the widget and the UI manager.
	void EnsureRegistered();
	void EnsureUnregistered();
	void ActivateWithWidget();
	void AwakeComponent();
	void EnableComponent();
	void DisableComponent();
	void StartComponent();
	void TeardownLifecycle();

	bool IsAwake() const { return bAwake; }
	bool IsStarted() const { return bStarted; }
	bool IsEnabled() const { return bEnabled; }
	bool CanExecuteTick() const { return bCanExecuteTick; }
	bool IsBlueprintClass() const { return bBlueprintClass; }
	bool IsRegistered() const { return bRegistered; }
	bool IsTickingEligible() const { return !bNativeTickUnneeded || bBlueprintTick; }
	bool GetStartWithTickEnabled() const { return bStartWithTickEnabled; }
	void SetStartWithTickEnabled(bool Value) { bStartWithTickEnabled = Value; }
	bool GetTickEvenWhenPaused() const { return bTickEvenWhenPaused; }

protected:
	// For native subclasses without per-frame work or without use for transform notices; each
	// applies only when the object's nearest native class is exactly the class given.
	void SkipNativeTick(UClass* Class);
	void SkipNativeTransformNotify(UClass* Class);
	// Records the can-tick bit without touching the tick list, for a component not enabled yet:
	// enabling it applies the bit.
	void RecordCanExecuteTick(bool Value) { bCanExecuteTick = Value; }

	UPROPERTY(bStartWithTickEnabled, CPF_Edit)
	bool bStartWithTickEnabled = true;
	UPROPERTY(bTickEvenWhenPaused, CPF_Edit)
	bool bTickEvenWhenPaused = false;
	UPROPERTY(CacheWidget, CPF_Transient)
	mutable TObjectPtr<UVessaWidget> CacheWidget;
	// The nearest animation component.
	UPROPERTY(AnimationPlayer, CPF_Transient)
	TObjectPtr<UVessaWidgetAnimationComponent> AnimationPlayer;

private:
	enum EPendingSlot : int32 { SlotTransform = 1, SlotDimensions, SlotChildDimensions, SlotAttachment, SlotSiblingIndex, SlotInteractable, SlotRaycastable, SlotCount };

	template <typename FunctorType>
	void Deliver(EPendingSlot Slot, FunctorType&& Call);
	void HandleActiveInHierarchyChanged(bool bActive);
	bool ShouldSubscribeToTransform() const;
	bool IsScriptDeclared(const TCHAR* FunctionName) const;
	class UVessaUIManagerWorldSubsystem* FindUIManager() const;

	// One deferred call per widget event kind; only the latest survives.
	TArray<TFunction<void()>> PendingEvents;
	bool bAwake = false;
	bool bStarted = false;
	bool bEnabled = false;
	bool bCanExecuteTick = true;
	bool bBlueprintClass = false;
	bool bBlueprintTick = false;
	bool bRegistered = false;
	bool bNativeTickUnneeded = false;
	bool bNativeTransformNoticeUnneeded = false;
	bool bSubscribedToTransform = false;
};

#include "Core/VessaWidget.h"
#include "Animation/VessaWidgetAnimationComponent.h"
