/*
 * Lets a mesh modifier read and edit the vertices of single text characters in the bound geometry.
 * Each operation first resolves the character to a checked vertex range, then works on that range
 * in place. Positions and colours live in separate arrays that share vertex indices. Characters
 * are centred by their average Y, the horizontal axis of the text, and a failed lookup leaves
 * geometry and outputs untouched.
 */
#include "Library/VessaVisualBatchMeshModifierHelper.h"

#include "Core/VessaWidget.h"
#include "Library/VessaNumericConversion.h"
#include "Math/RotationMatrix.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUITextCharProperty.h"

// Succeeds with OutCount 0 for a character that has no vertices, so callers must cope with an
// empty range. The range end is summed in 64 bits, so large stored values cannot overflow past the
// check.
bool UVessaVisualBatchMeshModifierHelper::FindCharVertices(UVessaText* InUIText, int32 InCharIndex, int32& OutFirst, int32& OutCount) const
{
	const FVessaUIGeometry* Geometry = GetBoundGeometry();
	if (!Geometry || !IsValid(InUIText))
	{
		return false;
	}
	const TArray<FVessaUITextCharProperty>& Chars = InUIText->GetCharPropertyArray();
	if (!Chars.IsValidIndex(InCharIndex))
	{
		return false;
	}
	const FVessaUITextCharProperty& Char = Chars[InCharIndex];
	// Ranges of an older layout may reach past the geometry being edited.
	if (Char.StartVertIndex < 0 || Char.VertCount < 0 || int64(Char.StartVertIndex) + Char.VertCount > Geometry->LocalVertices.Num())
	{
		return false;
	}
	OutFirst = Char.StartVertIndex;
	OutCount = Char.VertCount;
	return true;
}

// Expects a range already checked by FindCharVertices, because neither the geometry nor the
// indices are tested here. An empty range gives 0 instead of dividing by zero; Y values 10, 20, 20
// and 10 give 15.
float UVessaVisualBatchMeshModifierHelper::MeanY(int32 First, int32 Count) const
{
	if (Count <= 0)
	{
		return 0.0f;
	}
	const TArray<FVessaUILocalVertex>& Vertices = GetBoundGeometry()->LocalVertices;
	float Sum = 0.0f;
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		Sum += Vertices[Index].Position.Y;
	}
	return Sum / float(Count);
}

void UVessaVisualBatchMeshModifierHelper::UITextHelperFunction_GetCharGeometry_AbsolutePosition(UVessaText* InUIText, int32 InCharIndex, FVector& OutPosition) const
{
	int32 First = 0, Count = 0;
	if (FindCharVertices(InUIText, InCharIndex, First, Count))
	{
		// Only the horizontal centre is reported; X and Z are always 0.
		OutPosition = FVector(0.0, double(MeanY(First, Count)), 0.0);
	}
}

void UVessaVisualBatchMeshModifierHelper::UITextHelperFunction_GetCharHorizontalPositionRatio01(UVessaText* InUIText, int32 InCharIndex, float& OutPosition) const
{
	int32 First = 0, Count = 0;
	if (!FindCharVertices(InUIText, InCharIndex, First, Count))
	{
		return;
	}
	UVessaWidget* Widget = InUIText->GetWidget();
	if (!IsValid(Widget))
	{
		return;
	}
	// With a left edge of -50 and a width of 200, a character centred on 0 gives 0.25. The ratio
	// is not clamped, so text overflowing the widget can fall outside 0 to 1.
	OutPosition = (MeanY(First, Count) - Widget->GetLocalSpaceLeft()) / Widget->GetWidth();
}

void UVessaVisualBatchMeshModifierHelper::UITextHelperFunction_ModifyCharGeometry_Alpha(UVessaText* InUIText, int32 InCharIndex, float InAlpha)
{
	int32 First = 0, Count = 0;
	if (!FindCharVertices(InUIText, InCharIndex, First, Count))
	{
		return;
	}
	TArray<FVessaUIVertexAttribute>& Attributes = GetBoundGeometry()->VertexAttributes;
	// InAlpha is on the 0 to 255 scale. It is truncated and only its low eight bits are kept, so
	// 128.9 stores 128 and 256 stores 0.
	const uint8 Alpha = uint8(uint32(VessaTruncToInt32Saturated(InAlpha)) & 0xFFu);
	// FindCharVertices checks the range against LocalVertices only, so the attribute array needs
	// its own bound.
	for (int32 Index = First; Index < First + Count && Index < Attributes.Num(); ++Index)
	{
		Attributes[Index].Color.A = Alpha;
	}
}

void UVessaVisualBatchMeshModifierHelper::UITextHelperFunction_ModifyCharGeometry_Color(UVessaText* InUIText, int32 InCharIndex, FColor InColor)
{
	int32 First = 0, Count = 0;
	if (!FindCharVertices(InUIText, InCharIndex, First, Count))
	{
		return;
	}
	TArray<FVessaUIVertexAttribute>& Attributes = GetBoundGeometry()->VertexAttributes;
	for (int32 Index = First; Index < First + Count && Index < Attributes.Num(); ++Index)
	{
		Attributes[Index].Color = InColor;
	}
}

void UVessaVisualBatchMeshModifierHelper::UITextHelperFunction_ModifyCharGeometry_Position(UVessaText* InUIText, int32 InCharIndex, FVector InPosition,
	EVessaUIMeshModifierHelper_TextPositionType InPositionType)
{
	int32 First = 0, Count = 0;
	// An empty range must stop here, since the average below divides by Count.
	if (!FindCharVertices(InUIText, InCharIndex, First, Count) || Count == 0)
	{
		return;
	}
	TArray<FVessaUILocalVertex>& Vertices = GetBoundGeometry()->LocalVertices;
	FVector3f Offset(InPosition);
	if (InPositionType == EVessaUIMeshModifierHelper_TextPositionType::Absolute)
	{
		FVector3f Sum(0.0f, 0.0f, 0.0f);
		for (int32 Index = First; Index < First + Count; ++Index)
		{
			Sum += Vertices[Index].Position;
		}
		// Absolute mode turns the target into an offset from the average of all three axes: a
		// centre of (0, 15, 5) and a target of (0, 40, 0) give (0, 25, -5). Any other mode adds
		// InPosition as it is.
		Offset = Offset - Sum / float(Count);
	}
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		Vertices[Index].Position += Offset;
	}
}

void UVessaVisualBatchMeshModifierHelper::UITextHelperFunction_ModifyCharGeometry_Rotate(UVessaText* InUIText, int32 InCharIndex, FRotator InRotator)
{
	int32 First = 0, Count = 0;
	if (!FindCharVertices(InUIText, InCharIndex, First, Count))
	{
		return;
	}
	TArray<FVessaUILocalVertex>& Vertices = GetBoundGeometry()->LocalVertices;
	// The pivot is taken once, before the loop starts moving vertices. It sits at the character's
	// horizontal centre but at zero on X and Z, so the character turns about the local Y axis line
	// rather than its own middle height.
	const FVector3f Centre(0.0f, MeanY(First, Count), 0.0f);
	const FMatrix Rotation = FRotationMatrix(InRotator);
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		FVector3f& P = Vertices[Index].Position;
		P = FVector3f(FVector(Rotation.TransformPosition(FVector(P - Centre)))) + Centre;
	}
}

void UVessaVisualBatchMeshModifierHelper::UITextHelperFunction_ModifyCharGeometry_Scale(UVessaText* InUIText, int32 InCharIndex, FVector InScale)
{
	int32 First = 0, Count = 0;
	if (!FindCharVertices(InUIText, InCharIndex, First, Count))
	{
		return;
	}
	TArray<FVessaUILocalVertex>& Vertices = GetBoundGeometry()->LocalVertices;
	// Stored before the loop, because an average taken during it would drift as vertices change.
	// With an average of 15 and a scale of 2, a vertex at Y 20 moves to 25, while X and Z scale
	// about zero.
	const float Ym = MeanY(First, Count);
	const FVector3f Scale(InScale);
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		FVector3f& P = Vertices[Index].Position;
		P.X *= Scale.X;
		P.Y = (P.Y - Ym) * Scale.Y + Ym;
		P.Z *= Scale.Z;
	}
}

// Applies translation, then rotation, then scale, with the last two pivoting on InPosition. The
// order matters: scaling unequally before rotating would give a different shape.
void UVessaVisualBatchMeshModifierHelper::UITextHelperFunction_ModifyCharGeometry_Transform(UVessaText* InUIText, int32 InCharIndex,
	EVessaUIMeshModifierHelper_TextPositionType InPositionType, FVector InPosition, FRotator InRotator, FVector InScale)
{
	int32 First = 0, Count = 0;
	if (!FindCharVertices(InUIText, InCharIndex, First, Count))
	{
		return;
	}
	TArray<FVessaUILocalVertex>& Vertices = GetBoundGeometry()->LocalVertices;
	const float Ym = MeanY(First, Count);
	const FVector3f Position(InPosition);
	// Absolute mode recentres only Y; X and Z shift by the full amount. An average of 15 and a
	// position of (0, 40, 5) give an offset of (0, 25, 5).
	const FVector3f Offset = InPositionType == EVessaUIMeshModifierHelper_TextPositionType::Absolute
		? FVector3f(Position.X, Position.Y - Ym, Position.Z)
		: Position;
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		Vertices[Index].Position += Offset;
	}
	// A zero rotation is skipped, which saves the matrix work and leaves the positions free of its
	// rounding.
	if (InRotator.Pitch != 0.0 || InRotator.Yaw != 0.0 || InRotator.Roll != 0.0)
	{
		const FMatrix Rotation = FRotationMatrix(InRotator);
		for (int32 Index = First; Index < First + Count; ++Index)
		{
			FVector3f& P = Vertices[Index].Position;
			P = FVector3f(FVector(Rotation.TransformPosition(FVector(P - Position)))) + Position;
		}
	}
	const FVector3f Scale(InScale);
	if (Scale != FVector3f(1.0f, 1.0f, 1.0f))
	{
		for (int32 Index = First; Index < First + Count; ++Index)
		{
			FVector3f& P = Vertices[Index].Position;
			// Scales each axis separately about Position: with Position Y at 40 and a scale of 2,
			// a vertex at Y 45 moves to 50.
			P = (P - Position) * Scale + Position;
		}
	}
}
