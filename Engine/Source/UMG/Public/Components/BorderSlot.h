#pragma once
// The slot of a border's one child: the padding inside the border's frame.
#include "CoreMinimal.h"
#include "Components/PanelSlot.h"
#include "Layout/Margin.h"

class UBorderSlot : public UPanelSlot
{
	UCLASS_BODY(UBorderSlot, UPanelSlot, UMG)

public:
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "InPadding")
	void SetPadding(FMargin InPadding);
	FMargin GetPadding() const { return Padding; }
	void SynchronizeProperties() override;

	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
};
