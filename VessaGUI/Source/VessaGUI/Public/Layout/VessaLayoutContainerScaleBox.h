// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSCALEBOX_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSCALEBOX_H
// UVessaLayoutContainerScaleBox: shows its one content child at its desired size times a scale
// that fits, fills, follows a user value or the screen's safe zone. The scale reaches the child
// as its layout scale, so the child lays itself out at its unscaled size.
#include "CoreMinimal.h"
#include "Delegates/IDelegateInstance.h"
#include "Layout/VessaPanelLayoutBase.h"

UENUM(EVessaScaleBoxStretch, uint8, VessaGUI, None, Fill, ScaleToFit, ScaleToFill, ScaleToFitX, ScaleToFitY, UserSpecified, ScaleBySafeZone, UserSpecifiedWithClipping)
UENUM(EVessaScaleBoxStretchDirection, uint8, VessaGUI, Both, DownOnly, UpOnly)

class UVessaLayoutContainerScaleBox : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerScaleBox, UVessaPanelLayoutBase, VessaGUI)

public:
	int32 GetMaxChildren() const override { return 1; }
	void CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const override;
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	void GetDefaultSlotAlignment(EVessaPanelHorizontalAlignment& OutHorizontal, EVessaPanelVerticalAlignment& OutVertical) const override
	{
		OutHorizontal = EVessaPanelHorizontalAlignment::Center;
		OutVertical = EVessaPanelVerticalAlignment::Center;
	}
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	void OnAttached() override;
	void OnDetached() override;

	// Forces clipping for the stretches that can draw outside the box, releases it otherwise.
	void UpdateClipping();
	void RefreshSafeZoneScale();
	UFUNCTION(GetSafeZoneScale, FUNC_BlueprintCallable)
	float GetSafeZoneScale() const { return SafeZoneScale; }

	UFUNCTION(SetIgnoreInheritedScale, FUNC_BlueprintCallable, "Value")
	void SetIgnoreInheritedScale(bool Value);
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	UFUNCTION(SetStretch, FUNC_BlueprintCallable, "Value")
	void SetStretch(EVessaScaleBoxStretch Value);
	UFUNCTION(SetStretchDirection, FUNC_BlueprintCallable, "Value")
	void SetStretchDirection(EVessaScaleBoxStretchDirection Value);
	UFUNCTION(SetUserSpecifiedScale, FUNC_BlueprintCallable, "Value")
	void SetUserSpecifiedScale(float Value);
	EVessaScaleBoxStretch GetStretch() const { return Stretch; }
	EVessaScaleBoxStretchDirection GetStretchDirection() const { return StretchDirection; }
	float GetUserSpecifiedScale() const { return UserSpecifiedScale; }
	bool HasForcedClipping() const { return bClippingForced; }

protected:
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(Stretch, CPF_Edit)
	EVessaScaleBoxStretch Stretch = EVessaScaleBoxStretch::ScaleToFit;
	UPROPERTY(UserSpecifiedScale, CPF_Edit)
	float UserSpecifiedScale = 1.f;
	UPROPERTY(bIgnoreInheritedScale, CPF_Edit)
	bool bIgnoreInheritedScale = false;
	UPROPERTY(StretchDirection, CPF_Edit)
	EVessaScaleBoxStretchDirection StretchDirection = EVessaScaleBoxStretchDirection::Both;

private:
	float LimitByDirection(float Scale) const;
	float SafeZoneScale = 1.f;
	TWeakObjectPtr<UVessaWidget> LastContent;
	bool bClippingForced = false;
	FDelegateHandle SafeFrameHandle;
};

#endif
