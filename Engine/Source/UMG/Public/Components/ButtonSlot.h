#pragma once
// The slot of a button's one child: the padding inside the button.
#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Layout/Margin.h"

class UButtonSlot : public UPanelSlot
{
	UCLASS_BODY(UButtonSlot, UPanelSlot, UMG)

public:
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "InPadding")
	void SetPadding(FMargin InPadding);
	FMargin GetPadding() const { return Padding; }
	void SynchronizeProperties() override;

	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
};
