#pragma once
// A panel whose children sit at given positions with given sizes (in the canvas's own units,
// from its top-left corner), later slots over earlier ones.
#include "CoreMinimal.h"
#include "Widgets/SLayoutWidget.h"

class SCanvas : public SLayoutWidget
{
public:
	struct FSlot
	{
		TSharedRef<SWidget> Widget;
		FVector2D Position = FVector2D(0, 0);
		FVector2D Size = FVector2D(0, 0);
	};

	// The slot of Widget, added at the end when missing.
	SLATE_API FSlot& AddSlot(const TSharedRef<SWidget>& Widget);
	SLATE_API FSlot* FindSlot(const SWidget* Widget);
	SLATE_API void RemoveSlot(const SWidget* Widget);
	const TArray<FSlot>& GetSlots() const { return Slots; }

	SLATE_API void GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const override;
	SLATE_API void ArrangeChildren(const FGeometry& AllottedGeometry, TArray<FGeometry>& OutChildGeometries) const override;
	// The box that holds every slot.
	SLATE_API FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

private:
	TArray<FSlot> Slots;
};
