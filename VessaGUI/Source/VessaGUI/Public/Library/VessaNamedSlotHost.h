#pragma once
// UVessaNamedSlotHost: the widget holds several children, each under a slot name. A content is
// kept under one name at most, and only while it is a live child of the owner: stale entries of
// a saved asset are pruned on registration, and a child's entries go when it leaves.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"

class UVessaWidget;

class VESSAGUI_API UVessaNamedSlotHost : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaNamedSlotHost, UVessaUIBehaviour, VessaGUI)

public:
	UVessaNamedSlotHost();

	void OnRegister() override;
	void OnWidgetChildRemoved(UVessaWidget* Child) override;

	UFUNCTION(GetContentForSlot, FUNC_BlueprintCallable, "SlotName")
	UVessaWidget* GetContentForSlot(FName SlotName) const;
	UFUNCTION(GetSlotNames, FUNC_BlueprintCallable)
	TArray<FName> GetSlotNames() const;
	// False, with the slot's old content kept, when the content is unusable, is held under
	// another name, or the owner's capacity is reached.
	UFUNCTION(SetContentForSlot, FUNC_BlueprintCallable, "SlotName", "Content")
	bool SetContentForSlot(FName SlotName, UVessaWidget* Content);
	UFUNCTION(ClearSlot, FUNC_BlueprintCallable, "SlotName", "bDetach")
	void ClearSlot(FName SlotName, bool bDetach);
	void PruneNamedSlots();

	UPROPERTY(NamedSlots, CPF_Edit)
	TMap<FName, TObjectPtr<UVessaWidget>> NamedSlots;

private:
	bool IsLiveChild(const UVessaWidget* Widget) const;
};
