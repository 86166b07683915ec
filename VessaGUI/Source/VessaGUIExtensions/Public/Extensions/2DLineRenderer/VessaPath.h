#pragma once
// A line along a curve through control points, straight or Catmull-Rom, open or closed, sampled
// once per change into an arc-length table. It can also stay undrawn as a guide for others.
#include "CoreMinimal.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"
#include "Extensions/2DLineRenderer/VessaPathSampler.h"

UENUM(EVessaPathCurve, uint8, VessaGUIExtensions, Linear = 0, Smooth = 1)

class UVessaPath : public UVessa2DLineRendererBase
{
	UCLASS_BODY(UVessaPath, UVessa2DLineRendererBase, VessaGUIExtensions)

public:
	static constexpr int32 MaxSegmentsPerSpan = 64;
	DECLARE_MULTICAST_DELEGATE(FOnPathChanged);

	UVessaPath();

	UFUNCTION(GetPoints, FUNC_BlueprintCallable)
	TArray<FVector2D> GetPoints() const { return Points; }
	UFUNCTION(SetPoints, FUNC_BlueprintCallable, "Value")
	void SetPoints(const TArray<FVector2D>& Value);
	// Out of range: ignored.
	UFUNCTION(SetPoint, FUNC_BlueprintCallable, "InIndex", "InPoint")
	void SetPoint(int32 InIndex, const FVector2D& InPoint);
	UFUNCTION(GetCurveType, FUNC_BlueprintCallable)
	EVessaPathCurve GetCurveType() const { return Curve; }
	UFUNCTION(SetCurveType, FUNC_BlueprintCallable, "Value")
	void SetCurveType(EVessaPathCurve Value);
	UFUNCTION(GetSegmentsPerSpan, FUNC_BlueprintCallable)
	int32 GetSegmentsPerSpan() const { return SegmentsPerSpan; }
	// At most 64; anything below 2 is 1.
	UFUNCTION(SetSegmentsPerSpan, FUNC_BlueprintCallable, "Value")
	void SetSegmentsPerSpan(int32 Value);
	UFUNCTION(GetClosed, FUNC_BlueprintCallable)
	bool GetClosed() const { return bClosed; }
	// Closing joins the ends; opening gives back the caps a closed path had given up.
	UFUNCTION(SetClosed, FUNC_BlueprintCallable, "Value")
	void SetClosed(bool Value);
	UFUNCTION(GetDrawLine, FUNC_BlueprintCallable)
	bool GetDrawLine() const { return bDrawLine; }
	UFUNCTION(SetDrawLine, FUNC_BlueprintCallable, "Value")
	void SetDrawLine(bool Value);
	UFUNCTION(GetLength, FUNC_BlueprintCallable)
	float GetLength();
	UFUNCTION(GetPointAtDistance, FUNC_BlueprintCallable, "InDistance", "OutPoint", "OutDirection")
	void GetPointAtDistance(float InDistance, FVector2D& OutPoint, FVector2D& OutDirection);

	// The sampled curve, rebuilt first when its definition changed.
	const FVessaPathSampler& GetSampler();
	// Raised after every change of the curve's definition.
	FOnPathChanged OnPathChanged;

	const TArray<FVector2D>& GetCalcaultedPointArray() override { return CurrentPointArray; }
	void CalculatePoints() override;

protected:
	void CurveChanged();
	void RebuildSampler();

	UPROPERTY(Points, CPF_Edit)
	TArray<FVector2D> Points = {FVector2D(-100.0, -20.0), FVector2D(0.0, 40.0), FVector2D(100.0, -20.0)};
	UPROPERTY(Curve, CPF_Edit)
	EVessaPathCurve Curve = EVessaPathCurve::Smooth;
	UPROPERTY(SegmentsPerSpan, CPF_Edit)
	int32 SegmentsPerSpan = 12;
	UPROPERTY(bClosed, CPF_Edit)
	bool bClosed = false;
	UPROPERTY(bDrawLine, CPF_Edit)
	bool bDrawLine = true;
	FVessaPathSampler Sampler;
	TArray<FVector2D> CurrentPointArray;
	bool bSamplerDirty = true;
};
