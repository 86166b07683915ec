// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSTACKBOX_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSTACKBOX_H
// UVessaLayoutContainerStackBox: lines its children up along one axis. Each child gets its
// desired length (Auto) or a weighted share of what remains after the Auto children, the
// paddings and the spacing (Fill).
#include "CoreMinimal.h"
#include "Layout/VessaPanelLayoutBase.h"

class UVessaLayoutContainerStackBox : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerStackBox, UVessaPanelLayoutBase, VessaGUI)

public:
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;

	UFUNCTION(GetOrientation, FUNC_BlueprintCallable)
	EVessaPanelOrientation GetOrientation() const { return Orientation; }
	UFUNCTION(GetPadding, FUNC_BlueprintCallable)
	FMargin GetPadding() const { return Padding; }
	UFUNCTION(GetSpacing, FUNC_BlueprintCallable)
	float GetSpacing() const { return Spacing; }
	UFUNCTION(SetOrientation, FUNC_BlueprintCallable, "Value")
	void SetOrientation(EVessaPanelOrientation Value);
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	UFUNCTION(SetSpacing, FUNC_BlueprintCallable, "Value")
	void SetSpacing(float Value);

protected:
	bool IsVertical() const { return Orientation != EVessaPanelOrientation::Horizontal; }
	// Marks the container's widget for a full layout pass.
	void Rebuild();

	UPROPERTY(Orientation, CPF_Edit)
	EVessaPanelOrientation Orientation = EVessaPanelOrientation::Vertical;
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(Spacing, CPF_Edit)
	float Spacing = 0.f;
};

class UVessaLayoutContainerHorizontalBox : public UVessaLayoutContainerStackBox
{
	UCLASS_BODY(UVessaLayoutContainerHorizontalBox, UVessaLayoutContainerStackBox, VessaGUI)

public:
	UVessaLayoutContainerHorizontalBox() { Orientation = EVessaPanelOrientation::Horizontal; }
};

class UVessaLayoutContainerVerticalBox : public UVessaLayoutContainerStackBox
{
	UCLASS_BODY(UVessaLayoutContainerVerticalBox, UVessaLayoutContainerStackBox, VessaGUI)

public:
	UVessaLayoutContainerVerticalBox() { Orientation = EVessaPanelOrientation::Vertical; }
};

#endif
