/*
 * Keeps the axis, padding and spacing of a panel as editable properties with read-only getters; it
 * overrides no layout method, so the inherited child capacity of -1, no limit, stands.
 */
#pragma once
// UVessaLayoutContainerStackBox: lines its children up along one axis with a fixed spacing.
#include "CoreMinimal.h"
#include "Core/Layout/VessaLayoutContainer.h"
#include "Layout/Margin.h"

UENUM(EVessaPanelOrientation, uint8, VessaGUI, Horizontal, Vertical)

class UVessaLayoutContainerStackBox : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerStackBox, UVessaPanelLayoutBase, VessaGUI)

public:
	EVessaPanelOrientation GetOrientation() const { return Orientation; }
	// Refers to the member itself, so a caller that outlives this container must copy the margin.
	const FMargin& GetPadding() const { return Padding; }
	float GetSpacing() const { return Spacing; }

protected:
	UPROPERTY(Orientation, CPF_Edit)
	EVessaPanelOrientation Orientation = EVessaPanelOrientation::Vertical;
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(Spacing, CPF_Edit)
	float Spacing = 0.f;
};
