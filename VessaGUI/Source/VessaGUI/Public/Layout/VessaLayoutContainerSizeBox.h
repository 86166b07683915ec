// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSIZEBOX_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSIZEBOX_H
// UVessaLayoutContainerSizeBox: one content child, sized by width and height overrides,
// minimum and maximum desired sizes and aspect-ratio limits.
#include "CoreMinimal.h"
#include "Layout/VessaPanelLayoutBase.h"

// Sizes and places a single content child by combining optional fixed lengths, desired-size limits
// and ratio limits with the layout pass inherited from the base. Measuring enters through the
// base's GetDesiredSize and ends in MeasureContent, while placing runs through ArrangeChildren.
// Both draw on the settings held at the bottom of the class. The setters and clears for one axis
// rebuild the whole vector and hand it to the two-axis setter, so each pair of desired-size limits
// changes through one function.
class UVessaLayoutContainerSizeBox : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerSizeBox, UVessaPanelLayoutBase, VessaGUI)

public:
	int32 GetMaxChildren() const override { return 1; }
	void CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const override;
	// The four flags returned say which of x, y, width and height this container owns for the
	// given widget. A self-sizing rule on that widget applies itself only to the parts left
	// unclaimed.
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	// Runs inside the base's PerformLayout while a placement batch is installed, so the child's
	// rectangle is written after this returns, not during it.
	void ArrangeChildren() override;
	// Either axis may arrive unconstrained: the base's GetDesiredSize without arguments passes no
	// limit for both. The result includes the padding.
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;

	// The size within the limit whose ratio lies inside [MinRatio, MaxRatio].
	static FVector2D ApplyAspectLimits(FVector2D Size, FVector2D Limit, float MinRatio, float MaxRatio, bool bFillX, bool bFillY);

	bool GetOverrideWidth() const { return bOverrideWidth; }
	bool GetOverrideHeight() const { return bOverrideHeight; }
	// Returns the stored number even while bOverrideWidth is false, so check GetOverrideWidth
	// before using it as a length.
	float GetWidthOverride() const { return WidthOverride; }
	float GetHeightOverride() const { return HeightOverride; }
	FVector2D GetMinDesiredSize() const { return MinDesiredSize; }
	FVector2D GetMaxDesiredSize() const { return MaxDesiredSize; }
	UFUNCTION(GetMinDesiredWidth, FUNC_BlueprintCallable)
	float GetMinDesiredWidth() const { return static_cast<float>(MinDesiredSize.X); }
	UFUNCTION(GetMinDesiredHeight, FUNC_BlueprintCallable)
	float GetMinDesiredHeight() const { return static_cast<float>(MinDesiredSize.Y); }
	UFUNCTION(GetMaxDesiredWidth, FUNC_BlueprintCallable)
	float GetMaxDesiredWidth() const { return static_cast<float>(MaxDesiredSize.X); }
	UFUNCTION(GetMaxDesiredHeight, FUNC_BlueprintCallable)
	float GetMaxDesiredHeight() const { return static_cast<float>(MaxDesiredSize.Y); }
	// Zero and negative ratios mean no limit. The negated comparison also makes NaN count as a
	// limit, since NaN <= 0 is false: 0 gives false, 1.5 gives true, NaN gives true.
	UFUNCTION(IsMinAspectRatioOverride, FUNC_BlueprintCallable)
	bool IsMinAspectRatioOverride() const { return !(MinAspectRatio <= 0.f); }
	UFUNCTION(IsMaxAspectRatioOverride, FUNC_BlueprintCallable)
	bool IsMaxAspectRatioOverride() const { return !(MaxAspectRatio <= 0.f); }

	UFUNCTION(ClearWidthOverride, FUNC_BlueprintCallable)
	void ClearWidthOverride() { SetOverrideWidth(false); }
	UFUNCTION(ClearHeightOverride, FUNC_BlueprintCallable)
	void ClearHeightOverride() { SetOverrideHeight(false); }
	UFUNCTION(ClearMinAspectRatio, FUNC_BlueprintCallable)
	void ClearMinAspectRatio();
	UFUNCTION(ClearMaxAspectRatio, FUNC_BlueprintCallable)
	void ClearMaxAspectRatio();
	// Zeroes X and passes Y through unchanged, so a minimum of (120, 40) becomes (0, 40).
	UFUNCTION(ClearMinDesiredWidth, FUNC_BlueprintCallable)
	void ClearMinDesiredWidth() { SetMinDesiredSize(FVector2D(0, MinDesiredSize.Y)); }
	UFUNCTION(ClearMinDesiredHeight, FUNC_BlueprintCallable)
	void ClearMinDesiredHeight() { SetMinDesiredSize(FVector2D(MinDesiredSize.X, 0)); }
	// Zero is the cleared state for a maximum, matching the field's default, and not a request for
	// zero width.
	UFUNCTION(ClearMaxDesiredWidth, FUNC_BlueprintCallable)
	void ClearMaxDesiredWidth() { SetMaxDesiredSize(FVector2D(0, MaxDesiredSize.Y)); }
	UFUNCTION(ClearMaxDesiredHeight, FUNC_BlueprintCallable)
	void ClearMaxDesiredHeight() { SetMaxDesiredSize(FVector2D(MaxDesiredSize.X, 0)); }

	UFUNCTION(SetHeightOverride, FUNC_BlueprintCallable, "Value")
	void SetHeightOverride(float Value);
	UFUNCTION(SetWidthOverride, FUNC_BlueprintCallable, "Value")
	void SetWidthOverride(float Value);
	UFUNCTION(SetOverrideHeight, FUNC_BlueprintCallable, "Value")
	void SetOverrideHeight(bool Value);
	// Takes the flag, while SetWidthOverride takes the length. The names differ only in word
	// order, and a float passed here converts silently to bool, so 50 would arrive as true.
	UFUNCTION(SetOverrideWidth, FUNC_BlueprintCallable, "Value")
	void SetOverrideWidth(bool Value);
	UFUNCTION(SetMaxAspectRatio, FUNC_BlueprintCallable, "Value")
	void SetMaxAspectRatio(float Value);
	UFUNCTION(SetMinAspectRatio, FUNC_BlueprintCallable, "Value")
	void SetMinAspectRatio(float Value);
	UFUNCTION(SetMinDesiredSize, FUNC_BlueprintCallable, "Value")
	void SetMinDesiredSize(FVector2D Value);
	UFUNCTION(SetMaxDesiredSize, FUNC_BlueprintCallable, "Value")
	void SetMaxDesiredSize(FVector2D Value);
	UFUNCTION(SetMinDesiredWidth, FUNC_BlueprintCallable, "InMinDesiredWidth")
	void SetMinDesiredWidth(float InMinDesiredWidth) { SetMinDesiredSize(FVector2D(InMinDesiredWidth, MinDesiredSize.Y)); }
	UFUNCTION(SetMinDesiredHeight, FUNC_BlueprintCallable, "InMinDesiredHeight")
	void SetMinDesiredHeight(float InMinDesiredHeight) { SetMinDesiredSize(FVector2D(MinDesiredSize.X, InMinDesiredHeight)); }
	UFUNCTION(SetMaxDesiredWidth, FUNC_BlueprintCallable, "InMaxDesiredWidth")
	void SetMaxDesiredWidth(float InMaxDesiredWidth) { SetMaxDesiredSize(FVector2D(InMaxDesiredWidth, MaxDesiredSize.Y)); }
	UFUNCTION(SetMaxDesiredHeight, FUNC_BlueprintCallable, "InMaxDesiredHeight")
	void SetMaxDesiredHeight(float InMaxDesiredHeight) { SetMaxDesiredSize(FVector2D(MaxDesiredSize.X, InMaxDesiredHeight)); }
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);

protected:
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(bOverrideWidth, CPF_Edit)
	bool bOverrideWidth = false;
	// Holds 100 from the start, so switching the flag on without setting a width first puts 100 in
	// force.
	UPROPERTY(WidthOverride, CPF_Edit)
	float WidthOverride = 100.f;
	UPROPERTY(bOverrideHeight, CPF_Edit)
	bool bOverrideHeight = false;
	UPROPERTY(HeightOverride, CPF_Edit)
	float HeightOverride = 100.f;
	UPROPERTY(MinDesiredSize, CPF_Edit)
	FVector2D MinDesiredSize = FVector2D(0, 0);
	UPROPERTY(MaxDesiredSize, CPF_Edit)
	FVector2D MaxDesiredSize = FVector2D(0, 0);
	UPROPERTY(MinAspectRatio, CPF_Edit)
	float MinAspectRatio = 0.f;
	UPROPERTY(MaxAspectRatio, CPF_Edit)
	float MaxAspectRatio = 0.f;
};

#endif
