/*
 * Supplies the points of an arc to the line base class, which turns them into a thick line.
 * CalculatePoints has to run before GetCalcaultedPointArray, which hands out the stored array
 * without working anything out. The ring also gives its own directions for both ends instead of
 * the base's defaults.
 */
#pragma once
// An elliptic arc of the widget's ellipse from StartAngle to EndAngle through Segment
// intermediate points. Angles are degrees, 0 along +Y, growing towards +Z.
#include "CoreMinimal.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"

class UVessaRing : public UVessa2DLineRendererBase
{
	UCLASS_BODY(UVessaRing, UVessa2DLineRendererBase, VessaGUIExtensions)

public:
	// Equal to the inherited LineWidthTweenKey, so start angle and line width tweens share one key
	// on a ring.
	static constexpr uint64 StartAngleTweenKey = 1;
	static constexpr uint64 EndAngleTweenKey = 2;

	UFUNCTION(GetStartAngle, FUNC_BlueprintCallable)
	float GetStartAngle() const { return StartAngle; }
	UFUNCTION(SetStartAngle, FUNC_BlueprintCallable, "newValue")
	void SetStartAngle(float newValue);
	UFUNCTION(GetEndAngle, FUNC_BlueprintCallable)
	float GetEndAngle() const { return EndAngle; }
	UFUNCTION(SetEndAngle, FUNC_BlueprintCallable, "newValue")
	void SetEndAngle(float newValue);
	UFUNCTION(GetSegment, FUNC_BlueprintCallable)
	int32 GetSegment() const { return Segment; }
	// Never below 0.
	UFUNCTION(SetSegment, FUNC_BlueprintCallable, "newValue")
	void SetSegment(int32 newValue);
	UFUNCTION(StartAngleTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "easeType=OutCubic")
	UVessaTweener* StartAngleTo(float endValue, float duration, float delay = 0.0f, EVessaTweenEase easeType = EVessaTweenEase::OutCubic);
	UFUNCTION(EndAngleTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "easeType=OutCubic")
	UVessaTweener* EndAngleTo(float endValue, float duration, float delay = 0.0f, EVessaTweenEase easeType = EVessaTweenEase::OutCubic);

	const TArray<FVector2D>& GetCalcaultedPointArray() override { return CurrentPointArray; }
	void CalculatePoints() override;
	// The base answers false and returns a zero direction, so this answer and
	// GetCustomStartDirection must be overridden together; the same holds for the end.
	bool HasCustomStartDirection() override { return true; }
	bool HasCustomEndDirection() override { return true; }
	FVector2D GetCustomStartDirection() override;
	FVector2D GetCustomEndDirection() override;

protected:
	UPROPERTY(StartAngle, CPF_Edit)
	float StartAngle = 0.0f;
	UPROPERTY(EndAngle, CPF_Edit)
	float EndAngle = 90.0f;
	// Counts only the points between the two ends: 12 gives 14 points, and 0 leaves a straight
	// line from start to end.
	UPROPERTY(Segment, CPF_Edit)
	int32 Segment = 12;
	UPROPERTY(CurrentPointArray, CPF_Transient)
	TArray<FVector2D> CurrentPointArray;
};
