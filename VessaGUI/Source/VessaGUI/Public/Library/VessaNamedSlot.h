#pragma once
// UVessaNamedSlot: marks a widget of a user widget's tree as a named slot. The slot's name is
// the widget's variable name; the content an outer tree supplies becomes its child.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"

class UVessaWidget;

class VESSAGUI_API UVessaNamedSlot : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaNamedSlot, UVessaUIBehaviour, VessaGUI)

public:
	UVessaNamedSlot();

	int32 GetChildCapacityLimit() const override { return bAcceptsSeveral ? -1 : 1; }

	// The owner's first live child.
	UFUNCTION(GetSlotContent, FUNC_BlueprintCallable)
	UVessaWidget* GetSlotContent() const;
	// The owner's variable name; none without a live owner.
	FName GetSlotName() const;

	UPROPERTY(bAcceptsSeveral, CPF_Edit)
	bool bAcceptsSeveral = false;
	UPROPERTY(bIsDefaultSlot, CPF_Edit)
	bool bIsDefaultSlot = false;
};
