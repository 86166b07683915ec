#pragma once
// UVessaProgressBar: shows a fraction as a "Fill" inside a "Track", filled from one of four
// edges, or as a ring filled by an angle. A bar can run a marquee instead: a segment that
// travels along the track in a loop, ticking only while it runs.
#include "Core/VessaUIControl.h"
#include "Math/Color.h"
#include "Style/VessaUIStyles.h"

UENUM(EVessaProgressShape, uint8, VessaGUIControls, Bar, Radial)
UENUM(EVessaProgressFillType, uint8, VessaGUIControls, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class UVessaProgressBar : public UVessaUIControl
{
	UCLASS_BODY(UVessaProgressBar, UVessaUIControl, VessaGUIControls)

public:
	UVessaProgressBar() = default;

	void NativeTick(float DeltaTime) override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(GetPercent, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetPercent() const { return Percent; }
	UFUNCTION(GetShape, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaProgressShape GetShape() const { return Shape; }
	UFUNCTION(GetFillType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaProgressFillType GetFillType() const { return FillType; }
	UFUNCTION(GetIsMarquee, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsMarquee() const { return bIsMarquee; }
	UFUNCTION(GetMarqueeFraction, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMarqueeFraction() const { return MarqueeFraction; }
	UFUNCTION(GetMarqueeDuration, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMarqueeDuration() const { return MarqueeDuration; }
	UFUNCTION(GetFillColorAndOpacity, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FColor GetFillColorAndOpacity() const { return FillColorAndOpacity; }
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaProgressBarStyle GetStyle() const { return Style; }

	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaProgressBarStyle& InStyle);
	// Stored as given; only what is shown is clamped to 0..1.
	UFUNCTION(SetPercent, FUNC_BlueprintCallable, "InPercent")
	void SetPercent(float InPercent);
	UFUNCTION(SetFillType, FUNC_BlueprintCallable, "InFillType")
	void SetFillType(EVessaProgressFillType InFillType);
	UFUNCTION(SetShape, FUNC_BlueprintCallable, "InShape")
	void SetShape(EVessaProgressShape InShape);
	// Restarts the marquee from its beginning; a ring never runs one.
	UFUNCTION(SetIsMarquee, FUNC_BlueprintCallable, "bInIsMarquee")
	void SetIsMarquee(bool bInIsMarquee);
	// Kept within 0.01..1.
	UFUNCTION(SetMarqueeFraction, FUNC_BlueprintCallable, "InMarqueeFraction")
	void SetMarqueeFraction(float InMarqueeFraction);
	UFUNCTION(SetMarqueeDuration, FUNC_BlueprintCallable, "InMarqueeDuration")
	void SetMarqueeDuration(float InMarqueeDuration);
	UFUNCTION(SetFillColorAndOpacity, FUNC_BlueprintCallable, "InFillColorAndOpacity")
	void SetFillColorAndOpacity(FColor InFillColorAndOpacity);

	// Lays the fill out from the percent, or from the marquee's time.
	void UpdateFill();
	float GetMarqueeTime() const { return MarqueeTime; }
	UVessaWidget* GetTrackNode() const { return TrackNode; }
	UVessaWidget* GetFillNode() const { return FillNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaProgressBarStyle Style;
	// Multiplied into the style's fill colour.
	UPROPERTY(FillColorAndOpacity, CPF_Edit | CPF_BlueprintVisible)
	FColor FillColorAndOpacity = FColor(255, 255, 255, 255);
	UPROPERTY(Percent, CPF_Edit | CPF_BlueprintVisible)
	float Percent = 0.0f;
	UPROPERTY(Shape, CPF_Edit | CPF_BlueprintVisible)
	EVessaProgressShape Shape = EVessaProgressShape::Bar;
	UPROPERTY(FillType, CPF_Edit | CPF_BlueprintVisible)
	EVessaProgressFillType FillType = EVessaProgressFillType::LeftToRight;
	UPROPERTY(bIsMarquee, CPF_Edit | CPF_BlueprintVisible)
	bool bIsMarquee = false;
	UPROPERTY(MarqueeFraction, CPF_Edit | CPF_BlueprintVisible)
	float MarqueeFraction = 0.25f;
	UPROPERTY(MarqueeDuration, CPF_Edit | CPF_BlueprintVisible)
	float MarqueeDuration = 1.5f;

protected:
	UPROPERTY(TrackNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TrackNode;
	UPROPERTY(FillNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FillNode;
	UPROPERTY(MarqueeTime, CPF_Transient)
	float MarqueeTime = 0.0f;

private:
	bool IsMarqueeRunning() const { return bIsMarquee && Shape == EVessaProgressShape::Bar; }
	void ApplyShapeToBlock(UVessaWidget* Part, const FVessaProgressBarStyle& Resolved);
};
