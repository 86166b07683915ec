#pragma once
// A child's slot in an overlay: the padding around the child.
#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Layout/Margin.h"

class UOverlaySlot : public UPanelSlot
{
	UCLASS_BODY(UOverlaySlot, UPanelSlot, UMG)

public:
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "InPadding")
	void SetPadding(FMargin InPadding);
	FMargin GetPadding() const { return Padding; }
	void SynchronizeProperties() override;

	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
};
