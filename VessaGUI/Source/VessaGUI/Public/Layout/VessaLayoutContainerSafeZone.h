// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSAFEZONE_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSAFEZONE_H
// UVessaLayoutContainerSafeZone: pads its one content child by the platform's unsafe screen
// margins, a fixed padding and a padding proportional to its own size.
#include "CoreMinimal.h"
#include "Delegates/IDelegateInstance.h"
#include "Layout/VessaPanelLayoutBase.h"

class UVessaLayoutContainerSafeZone : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerSafeZone, UVessaPanelLayoutBase, VessaGUI)

public:
	int32 GetMaxChildren() const override { return 1; }
	void CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const override;
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	void OnAttached() override;
	void OnDetached() override;

	FMargin ComputeSafePadding() const;
	// Layout units per pixel of the widget's screen canvas, per axis; (1, 1) in world space.
	static FVector2D GetPixelScale(const UVessaWidget* Widget);
	// The platform's unsafe margins in pixels for a screen of Size, by the flagged sides.
	static FMargin GetPlatformSafeMargin(bool bUsePlatform, bool bLeft, bool bTop, bool bRight, bool bBottom, FVector2D Size, const FMargin& Scale);
	// Pixels to whole layout units, times the per-side scale.
	static FMargin SnapSafeMargin(const FMargin& Margin, const FVector2D& PixelScale, const FMargin& ScaleMargin);

	UFUNCTION(SetNormalizedSafePadding, FUNC_BlueprintCallable, "Value")
	void SetNormalizedSafePadding(FMargin Value);
	UFUNCTION(SetPadBottom, FUNC_BlueprintCallable, "Value")
	void SetPadBottom(bool Value);
	UFUNCTION(SetPadLeft, FUNC_BlueprintCallable, "Value")
	void SetPadLeft(bool Value);
	UFUNCTION(SetPadRight, FUNC_BlueprintCallable, "Value")
	void SetPadRight(bool Value);
	UFUNCTION(SetPadTop, FUNC_BlueprintCallable, "Value")
	void SetPadTop(bool Value);
	UFUNCTION(SetSafeAreaScale, FUNC_BlueprintCallable, "Value")
	void SetSafeAreaScale(FMargin Value);
	UFUNCTION(SetSafePadding, FUNC_BlueprintCallable, "Value")
	void SetSafePadding(FMargin Value);
	UFUNCTION(SetSidesToPad, FUNC_BlueprintCallable, "bInPadLeft", "bInPadRight", "bInPadTop", "bInPadBottom")
	void SetSidesToPad(bool bInPadLeft, bool bInPadRight, bool bInPadTop, bool bInPadBottom);
	UFUNCTION(SetUsePlatformSafeZone, FUNC_BlueprintCallable, "Value")
	void SetUsePlatformSafeZone(bool Value);
	FMargin GetNormalizedSafePadding() const { return NormalizedSafePadding; }
	FMargin GetSafeAreaScale() const { return SafeAreaScale; }

protected:
	UPROPERTY(bUsePlatformSafeZone, CPF_Edit)
	bool bUsePlatformSafeZone = true;
	UPROPERTY(bPadLeft, CPF_Edit)
	bool bPadLeft = true;
	UPROPERTY(bPadTop, CPF_Edit)
	bool bPadTop = true;
	UPROPERTY(bPadRight, CPF_Edit)
	bool bPadRight = true;
	UPROPERTY(bPadBottom, CPF_Edit)
	bool bPadBottom = true;
	UPROPERTY(SafePadding, CPF_Edit)
	FMargin SafePadding;
	UPROPERTY(NormalizedSafePadding, CPF_Edit)
	FMargin NormalizedSafePadding;
	UPROPERTY(SafeAreaScale, CPF_Edit)
	FMargin SafeAreaScale = FMargin(1, 1, 1, 1);

private:
	FMargin NormalizedPadding() const;
	FDelegateHandle SafeFrameHandle;
};

#endif
