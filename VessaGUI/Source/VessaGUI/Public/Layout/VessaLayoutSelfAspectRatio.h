// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTSELFASPECTRATIO_H
#define VESSAGUI_LAYOUT_VESSALAYOUTSELFASPECTRATIO_H
// UVessaLayoutSelfAspectRatio: keeps its widget at a width-to-height ratio, driven by the
// width, by the height, or fitted inside or around the parent.
#include "CoreMinimal.h"
#include "Layout/VessaLayoutSelf.h"

UENUM(EVessaLayoutAspectRatioType, uint8, VessaGUI, None, WidthControlHeight, HeightControlWidth, FitInParent, EnvelopeParent)

class UVessaLayoutSelfAspectRatio : public UVessaLayoutSelf
{
	UCLASS_BODY(UVessaLayoutSelfAspectRatio, UVessaLayoutSelf, VessaGUI)

public:
	struct FResult
	{
		FVector2D DesiredSize = FVector2D(0, 0);
		bool bSetWidth = false;
		bool bSetHeight = false;
		bool bSetPosition = false;
		bool bSetSize = false;
		FVector2D Position = FVector2D(0, 0);
	};

	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	FVector2D GetDesiredSize(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	FVector2D GetDesiredSize() override { return FVector2D(CachedDesiredSize); }
	void ApplyLayoutRule() override;
	void OnDimensionsChanged(bool bWidthChanged, bool bHeightChanged, bool bOtherChanged) override;

	UFUNCTION(GetAspectRatio, FUNC_BlueprintCallable)
	float GetAspectRatio() const { return AspectRatio; }
	UFUNCTION(GetAspectRatioType, FUNC_BlueprintCallable)
	EVessaLayoutAspectRatioType GetAspectRatioType() const { return AspectRatioType; }
	UFUNCTION(SetAspectRatio, FUNC_BlueprintCallable, "Value")
	void SetAspectRatio(float Value);
	UFUNCTION(SetAspectRatioType, FUNC_BlueprintCallable, "Value")
	void SetAspectRatioType(EVessaLayoutAspectRatioType Value);

	static float SanitizeRatio(float Value);
	FResult ComputeAspectRatioResult() const;

protected:
	UPROPERTY(AspectRatioType, CPF_Edit)
	EVessaLayoutAspectRatioType AspectRatioType = EVessaLayoutAspectRatioType::None;
	UPROPERTY(AspectRatio, CPF_Edit)
	float AspectRatio = 1.f;

private:
	bool bApplying = false;
	FVector2f CachedDesiredSize = FVector2f(0.f, 0.f);
};

#endif
