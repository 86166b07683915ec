/*
 * Holds the settings of a filled polygon or pie slice and writes its mesh in OnUpdateGeometry,
 * whose flags tell which parts of the geometry have changed. FullCycle chooses between the two
 * shapes, and with them the fewest sides that make sense and the number of vertices on the rim.
 * Either angle can also be animated through a tween.
 */
#pragma once
// A filled regular polygon or pie slice inscribed in the widget's ellipse, fanned from the
// centre, with three ways of spreading the brush over it.
#include "CoreMinimal.h"
#include "Visuals/VessaImage.h"
#include "VessaTweenTypes.h"

class UVessaTweener;

UENUM(EVessaPolygonUVType, uint8, VessaGUIExtensions, SpriteRect = 0, HeightCenter = 1, StretchSpriteHeight = 2)

class UVessaPolygon : public UVessaImage
{
	UCLASS_BODY(UVessaPolygon, UVessaImage, VessaGUIExtensions)

public:
	static constexpr uint64 StartAngleTweenKey = 1;
	// Differs from the start angle's key, so a tween of one angle does not count as a replacement
	// for a tween of the other.
	static constexpr uint64 EndAngleTweenKey = 2;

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
	UFUNCTION(GetUVType, FUNC_BlueprintCallable)
	EVessaPolygonUVType GetUVType() const { return UVType; }
	UFUNCTION(SetUVType, FUNC_BlueprintCallable, "value")
	void SetUVType(EVessaPolygonUVType value);
	// Returns a copy: changing the result leaves the polygon as it is until it is passed to
	// SetVertexOffsetArray.
	UFUNCTION(GetVertexOffsetArray, FUNC_BlueprintCallable)
	TArray<float> GetVertexOffsetArray() const { return VertexOffsetArray; }
	UFUNCTION(SetVertexOffsetArray, FUNC_BlueprintCallable, "value")
	void SetVertexOffsetArray(const TArray<float>& value);
	UFUNCTION(StartAngleTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "easeType=OutCubic")
	UVessaTweener* StartAngleTo(float endValue, float duration, float delay = 0.0f, EVessaTweenEase easeType = EVessaTweenEase::OutCubic);
	UFUNCTION(EndAngleTo, FUNC_BlueprintCallable, "endValue", "duration", "delay=0.000000", "easeType=OutCubic")
	UVessaTweener* EndAngleTo(float endValue, float duration, float delay = 0.0f, EVessaTweenEase easeType = EVessaTweenEase::OutCubic);

	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
		bool InVertexColorChanged) override;

protected:
	// A closed outline needs 3 sides to enclose an area, while a slice is already a triangle with
	// 1, its other two edges running to the centre. A slice of 2 sides is therefore below the
	// minimum once FullCycle is on.
	int32 MinimumSides() const { return FullCycle ? 3 : 1; }
	// On a full cycle the last side ends at the first rim vertex, so 3 sides use 3 vertices; a
	// slice of 3 sides needs 4, as its end is a point of its own. The centre is not counted.
	int32 RimVertexCount() const { return Sides + (FullCycle ? 0 : 1); }

	UPROPERTY(FullCycle, CPF_Edit)
	bool FullCycle = true;
	UPROPERTY(StartAngle, CPF_Edit)
	float StartAngle = 0.0f;
	UPROPERTY(EndAngle, CPF_Edit)
	float EndAngle = 90.0f;
	UPROPERTY(Sides, CPF_Edit)
	int32 Sides = 3;
	UPROPERTY(UVType, CPF_Edit)
	EVessaPolygonUVType UVType = EVessaPolygonUVType::SpriteRect;
	UPROPERTY(VertexOffsetArray, CPF_Edit)
	TArray<float> VertexOffsetArray;
};
