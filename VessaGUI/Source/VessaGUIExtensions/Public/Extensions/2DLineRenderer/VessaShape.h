#pragma once
// A filled simple polygon through points given in the widget's rectangle (from its lower-left
// corner), triangulated by ear clipping, the brush stretched over the rectangle.
#include "CoreMinimal.h"
#include "Visuals/VessaImage.h"
#include "VessaTweenTypes.h"

class UVessaTweener;

UENUM(EVessaShapePointUnit, uint8, VessaGUIExtensions, Normalized = 0, Pixels = 1)

class UVessaShape : public UVessaImage
{
	UCLASS_BODY(UVessaShape, UVessaImage, VessaGUIExtensions)

public:
	UFUNCTION(GetPoints, FUNC_BlueprintCallable)
	TArray<FVector2D> GetPoints() const { return Points; }
	UFUNCTION(SetPoints, FUNC_BlueprintCallable, "InPoints")
	void SetPoints(const TArray<FVector2D>& InPoints);
	UFUNCTION(GetPointUnit, FUNC_BlueprintCallable)
	EVessaShapePointUnit GetPointUnit() const { return PointUnit; }
	// The points keep their numbers: they are read in the new unit.
	UFUNCTION(SetPointUnit, FUNC_BlueprintCallable, "InUnit")
	void SetPointUnit(EVessaShapePointUnit InUnit);
	// Moves every point towards its partner; another count or no duration jumps at once and
	// gives no tween.
	UFUNCTION(PointsTo, FUNC_BlueprintCallable, "InPoints", "Duration", "Delay=0.000000", "EaseType=OutCubic")
	UVessaTweener* PointsTo(const TArray<FVector2D>& InPoints, float Duration, float Delay = 0.0f, EVessaTweenEase EaseType = EVessaTweenEase::OutCubic);

	// Ear clipping of a closed outline into counter-clockwise index triples appended to
	// OutTriangles; false (and nothing appended) when it finds no triangulation.
	static bool Triangulate(const TArray<FVector2D>& InPoints, TArray<int32>& OutTriangles);
	const TArray<int32>& GetCachedTriangles() const { return CachedTriangles; }

	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
		bool InVertexColorChanged) override;

protected:
	UPROPERTY(Points, CPF_Edit)
	TArray<FVector2D> Points = {FVector2D(0.0, 0.0), FVector2D(1.0, 0.0), FVector2D(0.0, 1.0)};
	UPROPERTY(PointUnit, CPF_Edit)
	EVessaShapePointUnit PointUnit = EVessaShapePointUnit::Normalized;
	UPROPERTY(TweenFromPoints)
	TArray<FVector2D> TweenFromPoints;
	UPROPERTY(TweenToPoints)
	TArray<FVector2D> TweenToPoints;
	UPROPERTY(TweenProgress)
	float TweenProgress = 1.0f;
	UPROPERTY(TriangulatedPointCount)
	int32 TriangulatedPointCount = -1;
	UPROPERTY(CachedTriangles)
	TArray<int32> CachedTriangles;
};
