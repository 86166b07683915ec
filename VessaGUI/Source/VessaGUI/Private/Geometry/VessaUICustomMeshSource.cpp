/*
 * Fills the bound geometry of a UI batch mesh with custom shapes and maps hits on them back to
 * UVs. The base class hands its fill, hit and batching questions to script events and otherwise
 * keeps inert defaults, while the cylinder and curvy plane write vertices and 16-bit indices
 * themselves. Positions and attributes live in two parallel arrays that share one index. Hit tests
 * read those same arrays, three indices to a face, so they depend on the geometry that the last
 * fill left behind.
 */
#include "Geometry/VessaUICustomMeshSource.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaWidget.h"
#include "UObject/ParamBlock.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <cmath>
#include <cstring>

namespace
{
// Script events run only for script classes: a native class without an override keeps the
// native default.
UFunction* FindScriptEventUICustomMeshSource(UObject* Object, const TCHAR* Name)
{
	if (Object->GetClass()->IsNative())
	{
		return nullptr;
	}
	return Object->FindFunction(FName(Name));
}

// Adds one entry to each of the two vertex arrays, which keeps them the same length; one index
// must name the same vertex in both.
void AppendRecord(FVessaUIGeometry& G, const FVector3f& Position, const FVector2f& UV, FColor Color, const FVector3f& Normal)
{
	FVessaUILocalVertex& L = G.LocalVertices.AddDefaulted_GetRef();
	L.Position = Position;
	L.Normal = Normal;
	// The tangent is the normal turned a quarter within the (depth, x) plane.
	L.Tangent = FVector3f(-Normal.Y, Normal.X, 0.0f);
	FVessaUIVertexAttribute& A = G.VertexAttributes.AddDefaulted_GetRef();
	// The whole record is cleared first, so everything besides UV0 and Color holds zeros and not
	// leftover bytes.
	std::memset(static_cast<void*>(&A), 0, sizeof(A));
	A.UV0 = UV;
	A.Color = Color;
}
}

// Base ----------------------------------------------------------------------------------------

void UVessaUICustomMeshSource::OnFillMesh(UVessaVisualBatchMesh* InVessaMesh, bool InTriangleChanged, bool InVertexPositionChanged,
	bool InVertexUVChanged, bool InVertexColorChanged)
{
	using namespace UE::CoreUObject::Private;
	if (UFunction* Event = FindScriptEventUICustomMeshSource(this, TEXT("ReceiveOnFillMesh")))
	{
		// The event reads its parameters straight from this block, so the types and their order
		// must match the script event's signature.
		TParamBlock<UVessaVisualBatchMesh*, bool, bool, bool, bool> Block(InVessaMesh, InTriangleChanged, InVertexPositionChanged, InVertexUVChanged,
			InVertexColorChanged);
		ProcessEvent(Event, Block.GetData());
	}
}

bool UVessaUICustomMeshSource::GetHitUV(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, const FVector& InHitPoint, const FVector& InLineStart,
	const FVector& InLineEnd, FVector2D& OutHitUV)
{
	using namespace UE::CoreUObject::Private;
	if (UFunction* Event = FindScriptEventUICustomMeshSource(this, TEXT("ReceiveGetHitUV")))
	{
		// The last two slots are the output UV and the return value. The latter starts as false,
		// so a script that never sets it reports no hit.
		TParamBlock<UVessaVisualBatchMesh*, int32, FVector, FVector, FVector, FVector2D, bool> Block(InVessaMesh, InHitFaceIndex, InHitPoint, InLineStart,
			InLineEnd, OutHitUV, false);
		ProcessEvent(Event, Block.GetData());
		// The block holds its own copy of the UV; without this read the script's result would not
		// reach the caller.
		OutHitUV = Block.Get<5>();
		return Block.Get<6>();
	}
	return false;
}

bool UVessaUICustomMeshSource::SupportDrawcallBatching()
{
	using namespace UE::CoreUObject::Private;
	if (UFunction* Event = FindScriptEventUICustomMeshSource(this, TEXT("ReceiveSupportDrawcallBatching")))
	{
		TParamBlock<bool> Block(false);
		ProcessEvent(Event, Block.GetData());
		return Block.Get<0>();
	}
	return false;
}

// Brings the hit point into widget space, finds the face's three vertices and blends their UVs by
// barycentric weight. OutHitUV is written only on success.
bool UVessaUICustomMeshSource::GetHitUVbyFaceIndex(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, FVector InHitPoint, FVector2D& OutHitUV)
{
	const FVessaUIGeometry* Target = GetBoundGeometry();
	if (InHitFaceIndex < 0 || !Target)
	{
		return false;
	}
	FVector Local = InHitPoint;
	if (UVessaWidget* Widget = IsValid(InVessaMesh) ? InVessaMesh->GetWidget() : nullptr)
	{
		const FTransform World = Widget->GetWorldTransform();
		const FVector S = World.GetScale3D();
		// A transform with practically no scale on all three axes has no useful inverse, so the
		// point is then used as it came.
		const bool bDegenerate = FMath::Abs(S.X) <= 1e-8 && FMath::Abs(S.Y) <= 1e-8 && FMath::Abs(S.Z) <= 1e-8;
		if (!bDegenerate)
		{
			Local = World.InverseTransformPosition(InHitPoint);
		}
	}
	// Widened before the multiplication: face 800000000 would need index 2400000000, which is
	// beyond int32. The check below then rejects it.
	const int64 First = int64(InHitFaceIndex) * 3;
	if (First + 2 >= Target->Indices.Num())
	{
		return false;
	}
	int32 Corner[3];
	for (int32 i = 0; i < 3; ++i)
	{
		Corner[i] = Target->Indices[int32(First) + i];
		// A script can store indices that name no vertex; such a face has no UV.
		if (Corner[i] >= Target->LocalVertices.Num() || Corner[i] >= Target->VertexAttributes.Num())
		{
			return false;
		}
	}
	auto Pos = [&](int32 I) {
		const FVector3f& P = Target->LocalVertices[Corner[I]].Position;
		return FVector(P.X, P.Y, P.Z);
	};
	// The weights follow the order of the corners and add up to 1. With 0.5, 0.25 and 0.25 on the
	// UVs (0,1), (1,1) and (0,0) the result is (0.25, 0.75).
	const FVector Weights = FMath::ComputeBaryCentric2D(Local, Pos(0), Pos(1), Pos(2));
	FVector2D UV(0.0, 0.0);
	for (int32 i = 0; i < 3; ++i)
	{
		const FVector2f& V = Target->VertexAttributes[Corner[i]].UV0;
		UV += FVector2D(V.X, V.Y) * Weights[i];
	}
	OutHitUV = UV;
	return true;
}

// Cylinder ------------------------------------------------------------------------------------

namespace
{
// 2N + 2 vertices stay below the 65535 a batch mesh can draw with 16-bit indices.
constexpr int32 MaxCylinderSegments = 32766;
}

// Bends the widget's rectangle along an arc whose length is the widget's width. Vertices are
// appended but the indices count from zero, so the geometry must be empty on entry.
void UVessaCustomMeshSource_Cylinder::OnFillMesh(UVessaVisualBatchMesh* InVessaMesh, bool, bool, bool, bool)
{
	FVessaUIGeometry* G = GetBoundGeometry();
	UVessaWidget* Widget = IsValid(InVessaMesh) ? InVessaMesh->GetWidget() : nullptr;
	if (!G || !Widget)
	{
		return;
	}
	const float W = Widget->GetWidth();
	const float H = Widget->GetHeight();
	const FVector2D Pivot = Widget->GetPivot();
	const FColor Color = InVessaMesh->GetFinalColor();

	// The sign picks the side the arc bulges to. An angle of zero gives 0, which flattens every
	// depth.
	const float Sign = CylinderArcAngle > 0.0f ? 1.0f : (CylinderArcAngle < 0.0f ? -1.0f : 0.0f);
	// Degrees to radians. The floor of 0.01 keeps the radius W / Theta finite when the angle is
	// zero or tiny.
	const float Theta = FMath::Max(FMath::Abs(CylinderArcAngle) * 0.017453292f, 0.01f);
	// Checked before the conversion: a huge angle would overflow it, and past this many segments
	// the strip needs more vertices than 16-bit indices can name.
	const float Segments = Theta * 8.912677f + 4.0f;
	// Written as a negated less-than so that a NaN is turned away too; it would pass a plain
	// greater-or-equal test.
	if (!(Segments < float(MaxCylinderSegments + 1)))
	{
		UE_LOG(LogVessaGUI, Warning, TEXT("%s: a cylinder arc of %g degrees needs more than %d segments; the mesh is left empty."),
			*InVessaMesh->GetName(), double(CylinderArcAngle), MaxCylinderSegments);
		return;
	}
	// The fraction is dropped: 60 degrees gives 1.0472 * 8.9127 + 4 = 13.33, so 13 segments, 28
	// vertices and 26 triangles.
	const int32 N = int32(Segments);
	const float R = W / Theta;
	// The straight distance between the arc's ends. A width of 100 bent by 180 degrees has radius
	// 31.83 and chord 63.66.
	const float Chord = 2.0f * R * std::sin(Theta / 2.0f);
	// The pivot works on the chord, not on the arc length: 0.5 centres the shape, and 0 moves it
	// by half a chord so that it starts at x = 0.
	const float Ox = (0.5f - float(Pivot.X)) * Chord;
	// Distance from the cylinder's axis to the chord. Taking it off each column's depth puts both
	// ends of the arc at depth 0 and its middle at R - D.
	const float D = R * std::cos(Theta / 2.0f);
	const float Yb = -H * float(Pivot.Y);
	const float Yt = (1.0f - float(Pivot.Y)) * H;
	// Normals: the direction from the chord's right end to each column, which points back along
	// the arc; the first column, which is that end's opposite, points along the chord. Read only
	// when the canvas packs normals.
	const FVector2f RightEnd(0.0f, Chord / 2.0f + Ox);
	auto ColumnNormal = [&](int32 Column, float Depth, float X) {
		FVector2f V = Column == 0 ? FVector2f(0.0f, Chord > 1e-4f ? 1.0f : 0.0f) : FVector2f(Depth - RightEnd.X, X - RightEnd.Y);
		const float Len = std::sqrt(V.X * V.X + V.Y * V.Y);
		if (Column != 0)
		{
			// The last column falls on the right end itself, where the direction has almost no
			// length; it gets a zero normal instead of a division by nearly zero.
			V = Len > 1e-4f ? FVector2f(V.X / Len, V.Y / Len) : FVector2f(0.0f, 0.0f);
		}
		return FVector3f(V.X, V.Y, 0.0f);
	};

	G->LocalVertices.Reserve(2 * N + 2);
	G->VertexAttributes.Reserve(2 * N + 2);
	G->Indices.Reserve(6 * N);
	const float Step = Theta / float(N);
	const float UStep = 1.0f / float(N);
	float Phi = -Theta / 2.0f;
	float U = 0.0f;
	// N segments need N + 1 columns. Each column adds its bottom vertex and then its top, so
	// column J owns vertices 2J and 2J + 1, which the index loop relies on.
	for (int32 J = 0; J <= N; ++J)
	{
		const float X = R * std::sin(Phi) + Ox;
		const float Depth = J == 0 ? 0.0f : (R * std::cos(Phi) - D) * Sign;
		const FVector3f Normal = ColumnNormal(J, Depth, X);
		AppendRecord(*G, FVector3f(Depth, X, Yb), FVector2f(U, 1.0f), Color, Normal);
		AppendRecord(*G, FVector3f(Depth, X, Yt), FVector2f(U, 0.0f), Color, Normal);
		Phi += Step;
		U += UStep;
	}
	for (int32 J = 0; J < N; ++J)
	{
		const uint16 Nn = uint16(2 * J);
		// Two triangles per segment share the diagonal from this column's bottom to the next
		// column's top: 0, 3, 1 and 0, 2, 3 for the first. With the most segments allowed the
		// highest index is 65533, which still fits 16 bits.
		G->Indices.Append({Nn, uint16(Nn + 3), uint16(Nn + 1), Nn, uint16(Nn + 2), uint16(Nn + 3)});
	}
}

bool UVessaCustomMeshSource_Cylinder::GetHitUV(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, const FVector& InHitPoint, const FVector&,
	const FVector&, FVector2D& OutHitUV)
{
	return GetHitUVbyFaceIndex(InVessaMesh, InHitFaceIndex, InHitPoint, OutHitUV);
}

// Curvy plane ---------------------------------------------------------------------------------

UVessaCustomMeshSource_CurvyPlane::UVessaCustomMeshSource_CurvyPlane()
{
	FRichCurve& Curve = ShapeCurve.EditorCurveData;
	for (const FVector2f& Key : {FVector2f(0.0f, 0.0f), FVector2f(0.5f, 1.0f), FVector2f(1.0f, 0.0f)})
	{
		Curve.AddKey(Key.X, Key.Y, RCIM_Cubic);
	}
	// Automatic tangents depend on neighbouring keys, so they are computed once all three are in
	// place.
	Curve.AutoSetTangents();
}

void UVessaCustomMeshSource_CurvyPlane::OnFillMesh(UVessaVisualBatchMesh* InVessaMesh, bool, bool, bool, bool)
{
	// The property itself is changed, not a copy, and this happens even when there is nothing to
	// fill. The range becomes 1 to 200, so the mesh never has more than 402 vertices.
	Segment = FMath::Min(Segment, 200);
	if (Segment < 2)
	{
		Segment = 1;
	}
	FVessaUIGeometry* G = GetBoundGeometry();
	UVessaWidget* Widget = IsValid(InVessaMesh) ? InVessaMesh->GetWidget() : nullptr;
	if (!G || !Widget)
	{
		return;
	}
	const int32 S = Segment;
	const float W = Widget->GetWidth();
	const float H = Widget->GetHeight();
	const FVector2D Pivot = Widget->GetPivot();
	const FColor Color = InVessaMesh->GetFinalColor();

	// The arrays are set to their exact size and written by position, so filling the same geometry
	// again overwrites it and does not grow it.
	G->Indices.SetNum(6 * S);
	for (int32 I = 0; I < S; ++I)
	{
		const uint16 Gi = uint16(2 * I);
		const uint16 Tri[6] = {Gi, uint16(Gi + 2), uint16(Gi + 3), Gi, uint16(Gi + 3), uint16(Gi + 1)};
		std::memcpy(G->Indices.GetData() + 6 * I, Tri, sizeof(Tri));
	}
	G->LocalVertices.SetNum(2 * S + 2);
	G->VertexAttributes.SetNum(2 * S + 2);
	const float UStep = 1.0f / float(S);
	const float XStep = W / float(S);
	float U = 0.0f;
	// Works out to -Pivot.X * W, the left edge relative to the pivot: width 200 and pivot 0.25
	// give -100 + 50 = -50. Base is the same for the bottom edge.
	float X = -W / 2.0f + (0.5f - float(Pivot.X)) * W;
	const float Base = (0.5f - float(Pivot.Y)) * H - H / 2.0f;
	for (int32 I = 0; I <= S; ++I)
	{
		// The curve moves the bottom and top of a column by the same amount, so the shape waves
		// but keeps height H. With CurveScale 10, a curve value of 1 lifts the column by 10.
		const float Y = Base + ShapeCurve.Eval(U, 0.0f) * CurveScale;
		for (int32 Top = 0; Top < 2; ++Top)
		{
			FVessaUILocalVertex& L = G->LocalVertices[2 * I + Top];
			L.Position = FVector3f(0.0f, X, Top ? Y + H : Y);
			// The bend stays within the widget's own plane at depth 0, so one normal and one
			// tangent fit all vertices.
			L.Normal = FVector3f(-1.0f, 0.0f, 0.0f);
			L.Tangent = FVector3f(0.0f, 1.0f, 0.0f);
			FVessaUIVertexAttribute& A = G->VertexAttributes[2 * I + Top];
			std::memset(static_cast<void*>(&A), 0, sizeof(A));
			A.UV0 = FVector2f(U, Top ? 0.0f : 1.0f);
			A.Color = Color;
		}
		U += UStep;
		X += XStep;
	}
}

bool UVessaCustomMeshSource_CurvyPlane::GetHitUV(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, const FVector& InHitPoint, const FVector&,
	const FVector&, FVector2D& OutHitUV)
{
	return GetHitUVbyFaceIndex(InVessaMesh, InHitFaceIndex, InHitPoint, OutHitUV);
}
