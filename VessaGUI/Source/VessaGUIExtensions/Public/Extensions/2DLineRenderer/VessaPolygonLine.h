#pragma once
// Outlines of a regular polygon inscribed in the widget's ellipse, or of an open pie slice that
// starts at the centre. Angles are degrees, 0 along +Y, growing towards +Z.
#include "CoreMinimal.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"

class UVessaPolygonLine : public UVessa2DLineRendererBase
{
	UCLASS_BODY(UVessaPolygonLine, UVessa2DLineRendererBase, VessaGUIExtensions)

public:
	// The start angle shares the width tween's key.
	static constexpr uint64 StartAngleTweenKey = 1;
	static constexpr uint64 EndAngleTweenKey = 2;

	UVessaPolygonLine();

	UFUNCTION(GetFullCycle, FUNC_BlueprintCallable)
	bool GetFullCycle() const { return FullCycle; }
	UFUNCTION(SetFullCycle, FUNC_BlueprintCallable, "value")
	void SetFullCycle(bool value);
	UFUNCTION(GetStartAngle, FUNC_BlueprintCallable)
	float GetStartAngle() const { return StartAngle; }
	UFUNCTION(SetStartAngle, FUNC_BlueprintCallable, "value")
	void SetStartAngle(float value);
	UFUNCTION(GetEndAngle, FUNC_BlueprintCallable)
	float GetEndAngle() const { return EndAngle; }
	UFUNCTION(SetEndAngle, FUNC_BlueprintCallable, "value")
	void SetEndAngle(float value);
	UFUNCTION(GetSides, FUNC_BlueprintCallable)
	int32 GetSides() const { return Sides; }
	UFUNCTION(SetSides, FUNC_BlueprintCallable, "value")
	void SetSides(int32 value);
	UFUNCTION(GetVertexOffsetArray, FUNC_BlueprintCallable)
	TArray<float> GetVertexOffsetArray() const { return VertexOffsetArray; }
	// Taken only with one factor per arc vertex.
	UFUNCTION(SetVertexOffsetArray, FUNC_BlueprintCallable, "value")
	void SetVertexOffsetArray(const TArray<float>& value);
	UFUNCTION(StartAngleTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "easeType=OutCubic")
	UVessaTweener* StartAngleTo(float endValue, float duration, float delay = 0.0f, EVessaTweenEase easeType = EVessaTweenEase::OutCubic);
	UFUNCTION(EndAngleTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "easeType=OutCubic")
	UVessaTweener* EndAngleTo(float endValue, float duration, float delay = 0.0f, EVessaTweenEase easeType = EVessaTweenEase::OutCubic);

	const TArray<FVector2D>& GetCalcaultedPointArray() override { return CurrentPointArray; }
	void CalculatePoints() override;
	bool HasCustomStartDirection() override { return true; }
	bool HasCustomEndDirection() override { return true; }
	FVector2D GetCustomStartDirection() override;
	FVector2D GetCustomEndDirection() override;

	// The tangent of the widget's ellipse at an angle, towards growing angle.
	static FVector2D EllipseTangent(const UVessaVisual* Visual, float AngleDegrees);
	// Arc vertices from Start in equal steps, the radians accumulated step by step in single
	// precision; each scaled by its radius factor.
	static void AppendArcPoints(TArray<FVector2D>& Out, const UVessaVisual* Visual, float Start, float Step, int32 Count, const TArray<float>& Factors);

protected:
	int32 MinimumSides() const { return FullCycle ? 3 : 1; }
	int32 ArcVertexCount() const { return Sides + (FullCycle ? 0 : 1); }

	UPROPERTY(FullCycle, CPF_Edit)
	bool FullCycle = true;
	UPROPERTY(StartAngle, CPF_Edit)
	float StartAngle = 0.0f;
	UPROPERTY(EndAngle, CPF_Edit)
	float EndAngle = 90.0f;
	UPROPERTY(Sides, CPF_Edit)
	int32 Sides = 3;
	UPROPERTY(VertexOffsetArray, CPF_Edit)
	TArray<float> VertexOffsetArray;
	UPROPERTY(CurrentPointArray, CPF_Transient)
	TArray<FVector2D> CurrentPointArray;
};
