#pragma once
// UVessaListRowDragSource: the drag source the list puts on its rows. It picks a row up only
// while the list allows dragging, and lets a finger drag through to the scroll view when the
// list scrolls under fingers; the list records the drag and hears when it ends.
#include "CoreMinimal.h"
#include "VessaUIDragDrop.h"

class UVessaListViewBase;

class UVessaListRowDragSource : public UVessaUIDragSource
{
	UCLASS_BODY(UVessaListRowDragSource, UVessaUIDragSource, VessaGUIControls)

public:
	UVessaListRowDragSource() = default;

	UVessaDragDropOperation* CreateDragOperation_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;

	UPROPERTY(OwningList, CPF_Transient)
	TObjectPtr<UVessaListViewBase> OwningList;
	UPROPERTY(PoolIndex, CPF_Transient)
	int32 PoolIndex = -1;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Lists/VessaListViewBase.h"
