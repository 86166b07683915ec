// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERWRAPBOX_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERWRAPBOX_H
// UVessaLayoutContainerWrapBox: places children along a line and starts a new line when the
// next child does not fit. Lines are rows for the horizontal orientation, columns otherwise.
// The world's layout queue is flushed before measuring when the line length can only come from
// the widget's own size.
#include "CoreMinimal.h"
#include "Layout/VessaPanelLayoutBase.h"

class UVessaLayoutContainerWrapBox : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerWrapBox, UVessaPanelLayoutBase, VessaGUI)

public:
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;

	UFUNCTION(GetInnerSlotPadding, FUNC_BlueprintCallable)
	FVector2D GetInnerSlotPadding() const { return Spacing; }
	UFUNCTION(SetExplicitWrapSize, FUNC_BlueprintCallable, "Value")
	void SetExplicitWrapSize(bool Value);
	UFUNCTION(SetHorizontalAlignment, FUNC_BlueprintCallable, "Value")
	void SetHorizontalAlignment(EVessaPanelHorizontalAlignment Value);
	UFUNCTION(SetInnerSlotPadding, FUNC_BlueprintCallable, "InPadding")
	void SetInnerSlotPadding(FVector2D InPadding) { SetSpacing(InPadding); }
	UFUNCTION(SetOrientation, FUNC_BlueprintCallable, "Value")
	void SetOrientation(EVessaPanelOrientation Value);
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	UFUNCTION(SetSpacing, FUNC_BlueprintCallable, "Value")
	void SetSpacing(FVector2D Value);
	UFUNCTION(SetWrapSize, FUNC_BlueprintCallable, "Value")
	void SetWrapSize(float Value);
	EVessaPanelHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	EVessaPanelOrientation GetOrientation() const { return Orientation; }

	// Runs the world's queued layout when no measure is running, so that sizes are current.
	void FlushDeferredInvalidations();

protected:
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(Spacing, CPF_Edit)
	FVector2D Spacing = FVector2D(0, 0);
	UPROPERTY(WrapSize, CPF_Edit)
	float WrapSize = 0.f;
	UPROPERTY(bExplicitWrapSize, CPF_Edit)
	bool bExplicitWrapSize = false;
	UPROPERTY(Orientation, CPF_Edit)
	EVessaPanelOrientation Orientation = EVessaPanelOrientation::Horizontal;
	UPROPERTY(HorizontalAlignment, CPF_Edit)
	EVessaPanelHorizontalAlignment HorizontalAlignment = EVessaPanelHorizontalAlignment::Left;
};

#endif
