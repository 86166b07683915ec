#pragma once
// UVessaDragDropOperation: the payload of one drag and drop, from the drag's start to its drop
// or cancellation. The drag-and-drop service creates and places it; pointer event data carry
// it while the drag lasts.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

class UVessaDragDropOperation;
class UVessaWidget;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaDragDropOperationEvent, UVessaDragDropOperation*, Operation);

class UVessaDragDropOperation : public UObject
{
	UCLASS_BODY(UVessaDragDropOperation, UObject, VessaGUI)

public:
	// Tells the listeners once that the drag ended without a handled drop; a handled drop,
	// or a second cancel, announces nothing.
	UFUNCTION(Cancel, FUNC_BlueprintCallable)
	void Cancel();

	UPROPERTY(Payload, CPF_Edit)
	TObjectPtr<UObject> Payload;
	UPROPERTY(Tag, CPF_Edit)
	FName Tag;
	// A user widget class; typed by the widget base because this header sits below the user
	// widget's in the include order.
	UPROPERTY(DragVisualClass, CPF_Edit)
	TSubclassOf<UVessaWidget> DragVisualClass;
	UPROPERTY(DragVisualOffset, CPF_Edit)
	FVector2D DragVisualOffset = FVector2D(0, 0);
	UPROPERTY(SourceWidget)
	TWeakObjectPtr<UVessaWidget> SourceWidget;
	UPROPERTY(bDropWasHandled)
	bool bDropWasHandled = false;
	UPROPERTY(OnDropHandled)
	FVessaDragDropOperationEvent OnDropHandled;
	UPROPERTY(OnDragCancelled)
	FVessaDragDropOperationEvent OnDragCancelled;

	bool bCancelAnnounced = false;
};

#include "Core/VessaWidget.h"
