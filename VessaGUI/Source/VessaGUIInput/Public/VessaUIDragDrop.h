#pragma once
// Drag and drop: a drag source makes the operation when the pointer starts dragging its
// widget, drop targets filter and accept operations, and the world's drag-and-drop subsystem
// follows every drag of every user's pointer: it shows the drag visual under the pointer,
// tells the drop targets under it, and cancels drags on request.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Event/VessaDragDropOperation.h"
#include "Event/VessaEventDispatch.h"
#include "Event/VessaPointerDragDropInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "Subsystems/WorldSubsystem.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

class UVessaBaseEventData;
class UVessaPointerEventData;
class UVessaUserWidget;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUIDragDropOperationEvent, UVessaDragDropOperation*, Operation);

class UVessaUIDragSource : public UVessaUIBehaviour, public IVessaPointerDragInterface
{
	UCLASS_BODY(UVessaUIDragSource, UVessaUIBehaviour, VessaGUIInput)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)

public:
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;

	// The native answer: a new operation carrying this source's fields.
	UEVENT(CreateDragOperation, "EventData")
	virtual UVessaDragDropOperation* CreateDragOperation_Implementation(UVessaPointerEventData* EventData);

	UPROPERTY(Tag, CPF_Edit)
	FName Tag;
	UPROPERTY(Payload, CPF_Edit)
	TObjectPtr<UObject> Payload;
	UPROPERTY(DragVisualClass, CPF_Edit)
	TSubclassOf<UVessaWidget> DragVisualClass;
	UPROPERTY(DragVisualOffset, CPF_Edit)
	FVector2D DragVisualOffset = FVector2D(0, 0);
	UPROPERTY(bAllowEventBubbleUp, CPF_Edit)
	bool bAllowEventBubbleUp = false;
};

class UVessaUIDropTarget : public UVessaUIBehaviour, public IVessaPointerDragDropInterface
{
	UCLASS_BODY(UVessaUIDropTarget, UVessaUIBehaviour, VessaGUIInput)
	IMPLEMENTS_INTERFACE(IVessaPointerDragDropInterface)

public:
	bool OnPointerDragDrop_Implementation(UVessaPointerEventData* EventData) override;
	void OnDestroy() override;

	// By tag and payload class; none of either accepts any.
	UEVENT(CanAcceptDrop, "Operation")
	virtual bool CanAcceptDrop_Implementation(UVessaDragDropOperation* Operation);
	UEVENT(HandleAcceptedDrop, "Operation")
	virtual void HandleAcceptedDrop_Implementation(UVessaDragDropOperation* Operation) { (void)Operation; }
	UFUNCTION(IsDragHovered, FUNC_BlueprintCallable)
	bool IsDragHovered() const;

	// An operation came over the target; false when it was there already.
	bool AddHoveringOperation(UVessaDragDropOperation* Operation);
	// The operation left: forgotten, and OnDragLeave told when it was hovering.
	void LeaveOperation(UVessaDragDropOperation* Operation);
	bool IsHoveredBy(const UVessaDragDropOperation* Operation) const;
	void PruneStaleOperations();

	UPROPERTY(RequiredTag, CPF_Edit)
	FName RequiredTag;
	UPROPERTY(RequiredPayloadClass, CPF_Edit)
	TSubclassOf<UObject> RequiredPayloadClass;
	UPROPERTY(OnDropAccepted)
	FVessaUIDragDropOperationEvent OnDropAccepted;
	UPROPERTY(OnDragEnter)
	FVessaUIDragDropOperationEvent OnDragEnter;
	UPROPERTY(OnDragOver)
	FVessaUIDragDropOperationEvent OnDragOver;
	UPROPERTY(OnDragLeave)
	FVessaUIDragDropOperationEvent OnDragLeave;

private:
	TArray<TWeakObjectPtr<UVessaDragDropOperation>> HoveringOperations;
};

// A widget used as a drag visual hears when it was made for an operation.
class UVessaUIDragVisual : public UInterface
{
	UINTERFACE_BODY(UVessaUIDragVisual, VessaGUIInput)
};

class IVessaUIDragVisual
{
	IINTERFACE_BODY(IVessaUIDragVisual, UVessaUIDragVisual)

public:
	VESSA_INTERFACE_OPERATION(OnDragVisualCreated, "Operation")
	virtual void OnDragVisualCreated_Implementation(UVessaDragDropOperation* Operation) { (void)Operation; }
	static void Execute_OnDragVisualCreated(UObject* Object, UVessaDragDropOperation* Operation);
};

struct FVessaUIDragEntry
{
	TWeakObjectPtr<UVessaPointerEventData> PointerEventData;
	TWeakObjectPtr<UVessaDragDropOperation> Operation;
	TWeakObjectPtr<UVessaUIDropTarget> HoveredTarget;
	TWeakObjectPtr<UVessaWidget> DragVisualHolder;
	TWeakObjectPtr<UVessaUserWidget> DragVisual;
};

class UVessaUIDragDropSubsystem : public UTickableWorldSubsystem, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaUIDragDropSubsystem, UTickableWorldSubsystem, VessaGUIInput)

public:
	using FDragKey = TPair<int32, int32>;

	UFUNCTION(Get, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject")
	static UVessaUIDragDropSubsystem* Get(const UObject* WorldContextObject);

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	int32 GetTeardownPriority() const override { return 300; }
	void OnUIManagerTeardown(UWorld* World) override;
	void Tick(float DeltaTime) override;

	UFUNCTION(IsDragInProgress, FUNC_BlueprintCallable)
	bool IsDragInProgress() const;
	UFUNCTION(IsDragInProgressForUser, FUNC_BlueprintCallable, "InUserIndex")
	bool IsDragInProgressForUser(int32 InUserIndex) const;
	UFUNCTION(GetDragCount, FUNC_BlueprintCallable)
	int32 GetDragCount() const { return Drags.Num(); }
	UFUNCTION(GetDragOperationForPointer, FUNC_BlueprintCallable, "InPointerID")
	UVessaDragDropOperation* GetDragOperationForPointer(int32 InPointerID) const { return GetDragOperationForUserPointer(0, InPointerID); }
	UFUNCTION(GetDragOperationForUserPointer, FUNC_BlueprintCallable, "InUserIndex", "InPointerID")
	UVessaDragDropOperation* GetDragOperationForUserPointer(int32 InUserIndex, int32 InPointerID) const;
	UFUNCTION(GetHoveredTargetForPointer, FUNC_BlueprintCallable, "InPointerID")
	UVessaUIDropTarget* GetHoveredTargetForPointer(int32 InPointerID) const { return GetHoveredTargetForUserPointer(0, InPointerID); }
	UFUNCTION(GetHoveredTargetForUserPointer, FUNC_BlueprintCallable, "InUserIndex", "InPointerID")
	UVessaUIDropTarget* GetHoveredTargetForUserPointer(int32 InUserIndex, int32 InPointerID) const;
	UFUNCTION(CancelActiveDrag, FUNC_BlueprintCallable)
	bool CancelActiveDrag();
	UFUNCTION(CancelActiveDragForUser, FUNC_BlueprintCallable, "InUserIndex")
	bool CancelActiveDragForUser(int32 InUserIndex);

	// The drop target on the widget or above it that takes the operation; none when the
	// operation or the widget died while a target was asked.
	static UVessaUIDropTarget* FindDropTarget(UVessaWidget* Widget, UVessaDragDropOperation* Operation);
	const FVessaUIDragEntry* FindDrag(int32 UserIndex, int32 PointerID) const { return Drags.Find(FDragKey(UserIndex, PointerID)); }

	void CreateDragVisual(const FDragKey& Key);
	void RemoveDragEntry(const FDragKey& Key);

private:
	void HandleInputEvent(UVessaBaseEventData* EventData);
	bool IsDragging(const FVessaUIDragEntry& Entry) const;
	void UpdateDragVisualPosition(FVessaUIDragEntry& Entry);
	void UpdateHoveredTarget(const FDragKey& Key);
	void TeardownWorldUI();

	TWeakObjectPtr<UObject> InputSubsystem;
	FDelegateHandle InputEventHandle;
	TMap<FDragKey, FVessaUIDragEntry> Drags;
	bool bTornDown = false;
};
