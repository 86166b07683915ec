#pragma once
// UVessaUIEachAdapter: the data source that an "each" binding of a user widget hands to a
// recyclable scroll view. It reads the items from the owner's member (or from an object a
// property path reaches), fills each cell the view shows by the binding's entry bindings, and
// re-applies one entry binding when the member of a shown item behind it changes.
#include "CoreMinimal.h"
#include "Interaction/UIRecyclableScrollView.h"
#include "UObject/Object.h"
#include "UserWidget/VessaEachBindingWatcher.h"
#include "UserWidget/VessaWidgetTree.h"

class UVessaUserWidget;

class UVessaUIEachAdapter : public UObject, public IUIRecyclableScrollViewDataSource
{
	UCLASS_BODY(UVessaUIEachAdapter, UObject, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IUIRecyclableScrollViewDataSource)

public:
	UVessaUIEachAdapter() = default;

	void Initialize(UVessaUserWidget* InOwner, const FVessaWidgetEachBinding& InBinding, UUIRecyclableScrollView* InView);
	// Reads the items again; the view recreates its cells only when their number changed and
	// re-binds them only when an item moved or was replaced.
	UFUNCTION(Refresh, FUNC_BlueprintCallable)
	void Refresh();
	const FVessaWidgetEachBinding& GetSpec() const { return Spec; }
	const FVessaEachBindingWatcher& GetWatches() const { return Watches; }

	int32 GetItemCount_Implementation() override { return Items.Num(); }
	void BeforeSetCell_Implementation() override;
	void SetCell_Implementation(UVessaUIBehaviour* Component, int32 Index) override;
	void BeginDestroy() override;

	UPROPERTY(Owner, CPF_Transient)
	TObjectPtr<UVessaUserWidget> Owner;
	UPROPERTY(View)
	TObjectPtr<UUIRecyclableScrollView> View;
	UPROPERTY(Items, CPF_Transient)
	TArray<TObjectPtr<UObject>> Items;

private:
	void CollectItems();
	void HandleBindingChanged(UVessaWidget* Cell, int32 EntryIndex);
	// Applies the entry bindings (all of them, or only Only) of the cell to the item.
	void ApplyCellBindings(UVessaWidget* Cell, UObject* Item, int32 Only);

	FVessaWidgetEachBinding Spec;
	FVessaEachBindingWatcher Watches;
};
