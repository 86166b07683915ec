#pragma once
// UUIListEntry: the component on each cell of a list view. It mirrors the item, index, depth and
// selection the cell shows, tells script when they change and reports clicks to its list.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaPointerClickInterface.h"
#include "Interaction/UIRecyclableScrollView.h"
#include "UObject/WeakObjectPtr.h"

class UUIListView;

class UUIListEntry : public UVessaUIBehaviour, public IUIRecyclableScrollViewCell, public IVessaPointerClickInterface
{
	UCLASS_BODY(UUIListEntry, UVessaUIBehaviour, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IUIRecyclableScrollViewCell)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)

public:
	// Lets the click go on to enclosing components as well.
	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;

	UFUNCTION(GetItem, FUNC_BlueprintCallable)
	UObject* GetItem() const { return Item; }
	UFUNCTION(GetItemIndex, FUNC_BlueprintCallable)
	int32 GetItemIndex() const { return ItemIndex; }
	UFUNCTION(GetTreeDepth, FUNC_BlueprintCallable)
	int32 GetTreeDepth() const { return TreeDepth; }
	UFUNCTION(IsSelected, FUNC_BlueprintCallable)
	bool IsSelected() const { return bSelected; }

	UEVENT(ReceiveOnListItemAssigned, "InItem", "InIndex", "bInSelected")
	virtual void ReceiveOnListItemAssigned_Implementation(UObject* InItem, int32 InIndex, bool bInSelected)
	{
		(void)InItem;
		(void)InIndex;
		(void)bInSelected;
	}
	UEVENT(ReceiveOnSelectionChanged, "bInSelected")
	virtual void ReceiveOnSelectionChanged_Implementation(bool bInSelected) { (void)bInSelected; }

	// Binds the entry to an item of its list.
	void Assign(UUIListView* InOwner, UObject* InItem, int32 InIndex, int32 InDepth, bool bInSelected);
	// A new cell: no item yet.
	void ResetForList(UUIListView* InOwner);
	UUIListView* GetOwnerList() const { return OwnerList.Get(); }

	UPROPERTY(Item, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UObject> Item;
	UPROPERTY(ItemIndex, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 ItemIndex = -1;
	UPROPERTY(TreeDepth, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 TreeDepth = 0;
	UPROPERTY(bSelected, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bSelected = false;

private:
	TWeakObjectPtr<UUIListView> OwnerList;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Interaction/UIListView.h"
