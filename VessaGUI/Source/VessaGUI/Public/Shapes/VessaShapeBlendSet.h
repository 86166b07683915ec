#pragma once
// The rounded rectangles a shape blend group merges into one smooth shape: their bounding box,
// their packing into the float4 rows the group's shader reads, and the same evaluation on the CPU
// so that hit tests match what is drawn.
#include "CoreMinimal.h"
#include "Math/Box2D.h"
#include "Math/Vector4.h"
#include "UObject/NoExportTypes.h"

UENUM(EVessaShapeBlendOperation, uint8, VessaGUI, Union = 0, Subtract = 1, Intersect = 2)

struct FVessaShapeBlendShape
{
	FVector2f Center = FVector2f(0.f, 0.f);
	// The columns of the shape's 2x2 transform: where its local axes point, scaled.
	FVector2f AxisX = FVector2f(1.f, 0.f);
	FVector2f AxisY = FVector2f(0.f, 1.f);
	FVector2f HalfSize = FVector2f(0.f, 0.f);
	FVector4f CornerRadii = FVector4f(0.f, 0.f, 0.f, 0.f);
	EVessaShapeBlendOperation Operation = EVessaShapeBlendOperation::Union;
	// sRGB, alpha in the high byte, then red, green and blue.
	uint32 Color = 0xFFFFFFFFu;
};

struct FVessaShapeBlendSet
{
	// The shader's loop bound; shapes beyond it are neither packed nor evaluated.
	static constexpr int32 MaxShapes = 32;
	static constexpr int32 RowsPerShape = 4;

	// The gathered shapes in member order; the set only views them.
	const FVessaShapeBlendShape* Shapes = nullptr;
	int32 Num = 0;

	FVessaShapeBlendSet() = default;
	FVessaShapeBlendSet(const FVessaShapeBlendShape* InShapes, int32 InNum) : Shapes(InShapes), Num(InNum) {}
	explicit FVessaShapeBlendSet(const TArray<FVessaShapeBlendShape>& InShapes)
		: Shapes(InShapes.GetData()), Num(InShapes.Num())
	{
	}

	// The box of every shape that adds area, grown by the padding; invalid when none does.
	FBox2f ComputeBounds(float Padding) const;
	// Replaces the rows: a header (count, smoothness, 0, 0), then four rows per shape.
	void PackShapeRows(float Smoothness, TArray<FVector4f>& OutRows) const;
	// Signed distance of the packed shapes at the point; the colour is linear RGBA and the index
	// that of the nearest shape that adds area (-1 when none does).
	static float EvaluateDistance(const TArray<FVector4f>& Rows, const FVector2f& Point,
		FLinearColor* OutColor = nullptr, int32* OutNearestIndex = nullptr);
};
