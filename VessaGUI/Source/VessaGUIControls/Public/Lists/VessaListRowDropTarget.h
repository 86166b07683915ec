#pragma once
// UVessaListRowDropTarget: the drop target the list puts on its rows. It accepts drops only while
// the list allows them and tells the list which row a drag enters, crosses or leaves and where on
// the row a drop lands.
#include "CoreMinimal.h"
#include "VessaUIDragDrop.h"

class UVessaListViewBase;

class UVessaListRowDropTarget : public UVessaUIDropTarget
{
	UCLASS_BODY(UVessaListRowDropTarget, UVessaUIDropTarget, VessaGUIControls)

public:
	UVessaListRowDropTarget() = default;

	bool CanAcceptDrop_Implementation(UVessaDragDropOperation* Operation) override;
	bool OnPointerDragDrop_Implementation(UVessaPointerEventData* EventData) override;

	// Bound by name to the target's own drag events.
	UFUNCTION(HandleDragEnter, FUNC_BlueprintCallable, "Operation")
	void HandleDragEnter(UVessaDragDropOperation* Operation);
	UFUNCTION(HandleDragLeave, FUNC_BlueprintCallable, "Operation")
	void HandleDragLeave(UVessaDragDropOperation* Operation);
	UFUNCTION(HandleDragOver, FUNC_BlueprintCallable, "Operation")
	void HandleDragOver(UVessaDragDropOperation* Operation);

	UPROPERTY(OwningList, CPF_Transient)
	TObjectPtr<UVessaListViewBase> OwningList;
	UPROPERTY(PoolIndex, CPF_Transient)
	int32 PoolIndex = -1;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Lists/VessaListViewBase.h"
