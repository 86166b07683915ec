#pragma once
// UPanelWidget: a widget with children, each held through a slot of the panel's slot class.
#include "CoreMinimal.h"
#include "Components/Widget.h"

class UPanelWidget : public UWidget
{
	UCLASS_BODY(UPanelWidget, UWidget, UMG, CLASS_Abstract)

public:
	// Adds the child in a new slot (a child of another panel moves); none for a null child or
	// when a single-child panel is full.
	UPanelSlot* AddChild(UWidget* Content);
	bool RemoveChild(UWidget* Content);
	int32 GetChildrenCount() const { return Slots.Num(); }
	UWidget* GetChildAt(int32 Index) const;
	const TArray<TObjectPtr<UPanelSlot>>& GetSlots() const { return Slots; }
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	virtual UClass* GetSlotClass() const;
	virtual bool CanHaveMultipleChildren() const { return true; }
	// The panel's Slate widget learns of a slot added or removed.
	virtual void OnSlotAdded(UPanelSlot* InSlot) { (void)InSlot; }
	virtual void OnSlotRemoved(UPanelSlot* InSlot) { (void)InSlot; }

	UPROPERTY(Slots, CPF_Transient)
	TArray<TObjectPtr<UPanelSlot>> Slots;
};
