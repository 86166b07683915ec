// Line traces against what visuals draw: the widget rectangle, the visual's triangles, the
// triangles filtered by the transparency of the texel hit, or a pluggable strategy object.
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Event/VessaBaseRaycaster.h"
#include "Library/VessaUIUtils.h"
#include "Visuals/VessaRingSectorRaycast.h"
#include "Visuals/VessaUIGeometry.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "Visuals/VessaVisualDirectMesh.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIMeshComponent.h"
#include "VessaVisualSpace.h"
#include "Visuals/VessaVisualPostProcess.h"
#include "Visuals/VessaVisualCustomRaycast.h"
#include <cmath>

namespace
{
// Widget, canvas and strategy pointers pass through this check before use. Object is tested for
// null first, so the member call on it is reached with a non-null pointer, and an object already
// marked unreachable by garbage collection is refused as well.
bool IsLiveVisualRaycasts(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

// The widget's local frame for a trace: its render matrix under perspective, else its world
// transform (the identity for a transform scaled to nothing).
struct FTraceFrame
{
	// Reads the widget once, so both ends of a trace and the hit coming back use the same frame.
	// Widget must be live; callers check that before building one.
	explicit FTraceFrame(const UVessaWidget& Widget)
	{
		if (Widget.HasPerspectiveInHierarchy())
		{
			bMatrix = true;
			Matrix = Widget.GetRenderMatrix();
			Inverse = Matrix.Inverse();
		}
		else
		{
			Transform = Widget.GetWorldTransform();
			const FVector Scale = Transform.GetScale3D();
			// All three scale axes must be near zero for the identity to step in. A widget
			// flattened on one axis, such as scale (1, 0, 1), still goes through its transform.
			bIdentity = FMath::Abs(Scale.X) <= 1e-8 && FMath::Abs(Scale.Y) <= 1e-8 && FMath::Abs(Scale.Z) <= 1e-8;
		}
	}
	FVector ToLocal(const FVector& P) const
	{
		if (bMatrix)
		{
			const FVector4 L = Inverse.TransformPosition(P);
			return FVector(L.X, L.Y, L.Z);
		}
		return bIdentity ? P : Transform.InverseTransformPosition(P);
	}
	FVector ToWorld(const FVector& P) const
	{
		if (bMatrix)
		{
			const FVector4 W = Matrix.TransformPosition(P);
			return FVector(W.X, W.Y, W.Z);
		}
		return bIdentity ? P : Transform.TransformPosition(P);
	}
	FVector NormalToWorld(const FVector& N) const
	{
		FVector W = N;
		if (bMatrix)
		{
			const FVector4 V = Matrix.TransformVector(N);
			W = FVector(V.X, V.Y, V.Z);
		}
		else if (!bIdentity)
		{
			W = Transform.TransformVector(N);
		}
		// The length is normalised away because scale in the frame would stretch the normal. A
		// vector too short to normalise comes back as zero.
		return W.GetSafeNormal(1e-8);
	}

	bool bMatrix = false;
	bool bIdentity = false;
	FMatrix Matrix;
	FMatrix Inverse;
	FTransform Transform;
};

// Whether the segment crosses the widget plane, and where along it.
bool CrossesPlane(const FVector& LocalStart, const FVector& LocalEnd, double& OutT)
{
	// Sign gives -1, 0 or 1, so a segment lying in the plane (0 and 0) is refused, while one that
	// starts on it and leaves (0 and 1) crosses at T = 0. Unequal signs also mean unequal X
	// values, which keeps the division below from dividing by zero.
	if (FMath::Sign(LocalStart.X) == FMath::Sign(LocalEnd.X))
	{
		return false;
	}
	// From X = 10 to X = -30 this gives (0 - 10) / (-30 - 10) = 0.25, a quarter of the way along.
	// T stays within 0 to 1 because the ends are not on the same side.
	OutT = (0.0 - LocalStart.X) / (LocalEnd.X - LocalStart.X);
	return true;
}

// Takes the hit in the widget's local space and the trace in world space, and stores world-space
// results. FaceIndex is left alone, so a caller that knows the triangle sets it itself. The result
// is true in every case, which lets callers return it directly as their own success.
bool FillHit(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End, UVessaWidget* Widget, const FTraceFrame& Frame,
	const FVector& LocalPoint, const FVector& LocalNormal)
{
	OutHit.TraceStart = Start;
	OutHit.TraceEnd = End;
	OutHit.HitWidget = Widget;
	OutHit.Location = Frame.ToWorld(LocalPoint);
	OutHit.ImpactPoint = OutHit.Location;
	OutHit.Normal = Frame.NormalToWorld(LocalNormal);
	// Measured in world units after the conversion, so hits on widgets with different scales can
	// be compared.
	OutHit.Distance = static_cast<float>((OutHit.Location - Start).Size());
	return true;
}

// The first triangle in index order that the segment crosses: not the nearest.
int32 FirstHitTriangle(const FVessaUIGeometry& G, const FVector& LocalStart, const FVector& LocalEnd, FVector& OutPoint, FVector& OutNormal)
{
	// Whole triangles only: 8 indices give 2 faces and the last two indices are ignored.
	const int32 Triangles = G.Indices.Num() / 3;
	for (int32 Face = 0; Face < Triangles; ++Face)
	{
		const int32 I0 = G.Indices[Face * 3];
		const int32 I1 = G.Indices[Face * 3 + 1];
		const int32 I2 = G.Indices[Face * 3 + 2];
		// A triangle that points past the vertex array is skipped, and the search goes on with the
		// next one.
		if (I0 >= G.LocalVertices.Num() || I1 >= G.LocalVertices.Num() || I2 >= G.LocalVertices.Num())
		{
			continue;
		}
		const FVector A(G.LocalVertices[I0].Position);
		const FVector B(G.LocalVertices[I1].Position);
		const FVector C(G.LocalVertices[I2].Position);
		if (FMath::SegmentTriangleIntersection(LocalStart, LocalEnd, A, B, C, OutPoint, OutNormal))
		{
			// The triangle's number, not an index position: face 2 starts at Indices[6].
			// InterpolatedUV multiplies by 3 again to find the corners.
			return Face;
		}
	}
	return INDEX_NONE;
}

// Weights the UVs of the three corners by the barycentric coordinates of Point. With weights 0.5,
// 0.25, 0.25 and corner U values 0, 1, 1 the result is U = 0.5. Face must come from a search that
// has already checked its indices, because the positions are read here without a range check.
FVector2D InterpolatedUV(const FVessaUIGeometry& G, int32 Face, const FVector& Point)
{
	const int32 I[3] = {G.Indices[Face * 3], G.Indices[Face * 3 + 1], G.Indices[Face * 3 + 2]};
	const FVector Weights = FMath::ComputeBaryCentric2D(Point, FVector(G.LocalVertices[I[0]].Position), FVector(G.LocalVertices[I[1]].Position),
		FVector(G.LocalVertices[I[2]].Position));
	FVector2D UV(0.0, 0.0);
	const double W[3] = {Weights.X, Weights.Y, Weights.Z};
	for (int32 K = 0; K < 3; ++K)
	{
		// Attributes may be fewer than positions; a corner without one adds (0, 0) instead of
		// reading past the array.
		const FVector2f Source = I[K] < G.VertexAttributes.Num() ? G.VertexAttributes[I[K]].UV0 : FVector2f(0.0f, 0.0f);
		UV += FVector2D(Source.X, Source.Y) * W[K];
	}
	return UV;
}

// The first triangle of the geometry that a world-space segment crosses, once it reaches the widget's plane.
int32 TraceFirstTriangle(const FTraceFrame& Frame, const FVessaUIGeometry& G, const FVector& Start, const FVector& End, FVector& OutPoint,
	FVector& OutNormal)
{
	const FVector S = Frame.ToLocal(Start);
	const FVector E = Frame.ToLocal(End);
	double T = 0.0;
	// The plane test comes first even for geometry that stands off the plane: a segment that ends
	// before X = 0 misses, whatever triangles it passed through. OutPoint and OutNormal are
	// meaningful only when a face is returned.
	return CrossesPlane(S, E, T) ? FirstHitTriangle(G, S, E, OutPoint, OutNormal) : INDEX_NONE;
}

} // namespace

// Visual base -------------------------------------------------------------------------------------

bool UVessaVisual::RaycastRect(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	UVessaWidget* Widget = GetWidget();
	if (!IsLiveVisualRaycasts(Widget))
	{
		return false;
	}
	const FTraceFrame Frame(*Widget);
	const FVector S = Frame.ToLocal(Start);
	const FVector E = Frame.ToLocal(End);
	double T = 0.0;
	if (!CrossesPlane(S, E, T))
	{
		return false;
	}
	const FVector P = S + (E - S) * T;
	// The bounds are strict, so a point exactly on an edge misses and a widget of zero width or
	// height cannot be hit. Writing the test as a negated "inside" also turns a NaN coordinate
	// into a miss.
	if (!(Widget->GetLocalSpaceLeft() < P.Y && P.Y < Widget->GetLocalSpaceRight() && Widget->GetLocalSpaceBottom() < P.Z
			&& P.Z < Widget->GetLocalSpaceTop()))
	{
		return false;
	}
	// X is set to exactly 0 to drop the rounding left by the interpolation. The normal is local +X
	// whichever side the trace came from.
	return FillHit(OutHit, Start, End, Widget, Frame, FVector(0.0, P.Y, P.Z), FVector(1.0, 0.0, 0.0));
}

// Gives the crossing point without comparing it to the widget's rectangle, so the caller does its
// own shape test. OutLocal is written only on success.
bool UVessaVisual::TraceToLocalPlane(const FVector& Start, const FVector& End, FVector& OutLocal) const
{
	const UVessaWidget* Widget = GetWidget();
	if (!IsLiveVisualRaycasts(Widget))
	{
		return false;
	}
	const FTraceFrame Frame(*Widget);
	const FVector S = Frame.ToLocal(Start);
	const FVector E = Frame.ToLocal(End);
	double T = 0.0;
	if (!CrossesPlane(S, E, T))
	{
		return false;
	}
	OutLocal = S + (E - S) * T;
	OutLocal.X = 0.0;
	return true;
}

// The closing step for a shape test done in local space, for instance on a point from
// TraceToLocalPlane. It builds the frame afresh from the widget, so the widget must not move
// between the two calls.
bool UVessaVisual::FillHitFromLocal(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End, const FVector& LocalPoint,
	const FVector& LocalNormal) const
{
	UVessaWidget* Widget = GetWidget();
	if (!IsLiveVisualRaycasts(Widget))
	{
		return false;
	}
	return FillHit(OutHit, Start, End, Widget, FTraceFrame(*Widget), LocalPoint, LocalNormal);
}

bool UVessaVisual::RaycastMesh(const FVessaUIGeometry& InGeometry, FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	UVessaWidget* Widget = GetWidget();
	if (!IsLiveVisualRaycasts(Widget))
	{
		return false;
	}
	const FTraceFrame Frame(*Widget);
	FVector Point, Normal;
	const int32 Face = TraceFirstTriangle(Frame, InGeometry, Start, End, Point, Normal);
	if (Face == INDEX_NONE)
	{
		return false;
	}
	// Set only once a triangle is found, so a miss leaves the caller's OutHit untouched.
	OutHit.FaceIndex = Face;
	return FillHit(OutHit, Start, End, Widget, Frame, Point, Normal);
}

// The strategy works purely in local space; conversion in and out happens here. Without a live
// strategy object the trace misses, with no fallback to the rectangle.
bool UVessaVisual::RaycastCustom(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	UVessaWidget* Widget = GetWidget();
	UVessaVisualCustomRaycast* Strategy = CustomRaycastObject;
	if (!IsLiveVisualRaycasts(Widget) || !IsLiveVisualRaycasts(Strategy))
	{
		return false;
	}
	const FTraceFrame Frame(*Widget);
	const FVector S = Frame.ToLocal(Start);
	const FVector E = Frame.ToLocal(End);
	double T = 0.0;
	// Strategies may rely on the two ends having different X values: UVessaRingSectorRaycast
	// divides by that difference without testing it.
	if (!CrossesPlane(S, E, T))
	{
		return false;
	}
	// Defaults for a strategy that reports a hit but fills in nothing: the local origin, facing
	// +X.
	FVector Point(0.0, 0.0, 0.0);
	FVector Normal(1.0, 0.0, 0.0);
	if (!Strategy->Raycast(this, S, E, Point, Normal))
	{
		return false;
	}
	return FillHit(OutHit, Start, End, Widget, Frame, Point, Normal);
}

bool UVessaVisual::LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	return RaycastRect(OutHit, Start, End);
}

// Post-process ------------------------------------------------------------------------------------

bool UVessaVisualPostProcess::LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	// Rectangle is the default for every type not named here. Custom and VisiblePixel both need a
	// live strategy object to produce a hit.
	switch (RaycastType)
	{
	case EVessaVisualRaycastType::Mesh:
		return RaycastMesh(*Geometry, OutHit, Start, End);
	case EVessaVisualRaycastType::Custom:
	case EVessaVisualRaycastType::VisiblePixel:
		// The effect has no pixels of its own to look at.
		return RaycastCustom(OutHit, Start, End);
	default:
		return RaycastRect(OutHit, Start, End);
	}
}

// Direct mesh -------------------------------------------------------------------------------------

bool UVessaVisualDirectMesh::LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	switch (RaycastType)
	{
	case EVessaVisualRaycastType::Mesh:
		break;
	case EVessaVisualRaycastType::Custom:
	case EVessaVisualRaycastType::VisiblePixel:
		return RaycastCustom(OutHit, Start, End);
	default:
		return RaycastRect(OutHit, Start, End);
	}
	// The section's vertices are in the root canvas widget's space.
	TSharedPtr<FVessaUIMeshSection> Pinned = Section.Pin();
	// Each step yields null when the one before it is null or not live, so the single check on
	// RootWidget below covers the whole chain.
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = IsLiveVisualRaycasts(Widget) ? Widget->GetRenderCanvas() : nullptr;
	UVessaCanvas* Root = IsLiveVisualRaycasts(Canvas) ? Canvas->GetRootCanvas() : nullptr;
	UVessaWidget* RootWidget = IsLiveVisualRaycasts(Root) ? Root->GetWidget() : nullptr;
	// With no section or root to test against, the rectangle stands in. That differs from a
	// section that was tested and not crossed, which is a miss.
	if (!Pinned || !IsLiveVisualRaycasts(RootWidget))
	{
		return RaycastRect(OutHit, Start, End);
	}
	const FVessaUIMeshSection& S = *Pinned;
	// The count in use and the array length can differ; the smaller of the two keeps the reads
	// below inside both.
	const int32 Vertices = FMath::Min(S.VertexCount, S.Vertices.Num());
	const int32 Indices = FMath::Min(S.IndexCount, S.Indices.Num());
	if (Indices < 3)
	{
		return RaycastRect(OutHit, Start, End);
	}
	const FTransform Space = RootWidget->GetWorldTransform();
	const FVector LocalStart = InverseTransformPositionSafe(Space, Start);
	const FVector LocalEnd = InverseTransformPositionSafe(Space, End);
	// Takes the first crossed triangle in index order, like FirstHitTriangle, but without
	// requiring the segment to cross the widget's plane.
	for (int32 Face = 0; Face < Indices / 3; ++Face)
	{
		const int32 I0 = S.Indices[Face * 3];
		const int32 I1 = S.Indices[Face * 3 + 1];
		const int32 I2 = S.Indices[Face * 3 + 2];
		if (I0 >= Vertices || I1 >= Vertices || I2 >= Vertices)
		{
			continue;
		}
		FVector Point;
		FVector Normal;
		if (FMath::SegmentTriangleIntersection(LocalStart, LocalEnd, FVector(S.Vertices[I0].Position), FVector(S.Vertices[I1].Position),
				FVector(S.Vertices[I2].Position), Point, Normal))
		{
			OutHit.TraceStart = Start;
			OutHit.TraceEnd = End;
			// The hit belongs to this visual's own widget, although the points were tested and
			// converted in the root widget's space.
			OutHit.HitWidget = Widget;
			OutHit.Location = Space.TransformPosition(Point);
			OutHit.ImpactPoint = OutHit.Location;
			OutHit.Normal = Space.TransformVector(Normal).GetSafeNormal(1e-8);
			OutHit.Distance = static_cast<float>((OutHit.Location - Start).Size());
			OutHit.FaceIndex = Face;
			return true;
		}
	}
	return false;
}

// Batch mesh --------------------------------------------------------------------------------------

bool UVessaVisualBatchMesh::LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	switch (RaycastType)
	{
	case EVessaVisualRaycastType::Mesh:
		return RaycastMesh(*Geometry, OutHit, Start, End);
	case EVessaVisualRaycastType::Custom:
		return RaycastCustom(OutHit, Start, End);
	case EVessaVisualRaycastType::VisiblePixel:
		return RaycastVisiblePixel(VisiblePixelThreshold, OutHit, Start, End);
	default:
		return RaycastRect(OutHit, Start, End);
	}
}

// Judges the first crossed triangle only: if its texel is too transparent the trace misses, even
// when a later triangle under the same point is opaque.
bool UVessaVisualBatchMesh::RaycastVisiblePixel(float Threshold, FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	UVessaWidget* Widget = GetWidget();
	if (!IsLiveVisualRaycasts(Widget))
	{
		return false;
	}
	const FTraceFrame Frame(*Widget);
	FVector Point, Normal;
	const int32 Face = TraceFirstTriangle(Frame, *Geometry, Start, End, Point, Normal);
	if (Face == INDEX_NONE)
	{
		return false;
	}
	// Alpha is scaled to 0..1 and must exceed the threshold. At 0.1, alpha 25 (about 0.098) misses
	// and 26 (about 0.102) hits. A threshold of 0 rejects only fully transparent texels, and 1
	// rejects every texel that can be read.
	FColor Pixel;
	// A texel that cannot be read counts as opaque: better a hit than a hole.
	if (GetPixelAtUV(InterpolatedUV(*Geometry, Face, Point), Pixel) && !(Pixel.A / 255.0f > Threshold))
	{
		return false;
	}
	return FillHit(OutHit, Start, End, Widget, Frame, Point, Normal);
}

// Custom strategies -------------------------------------------------------------------------------

bool UVessaVisualCustomRaycast::Raycast(UVessaVisual* Visual, const FVector& LocalStart, const FVector& LocalEnd, FVector& OutLocalHitPoint,
	FVector& OutLocalHitNormal)
{
	return ReceiveRaycast(Visual, LocalStart, LocalEnd, OutLocalHitPoint, OutLocalHitNormal);
}

// A helper for strategies that decide by colour. It reports the texel and leaves judging its alpha
// to the caller. The ray must already be in the visual's local space, as RaycastCustom supplies
// it.
bool UVessaVisualCustomRaycast::GetRaycastPixelFromUIBatchMeshVisual(UVessaVisualBatchMesh* InVisual, const FVector& InLocalSpaceRayStart,
	const FVector& InLocalSpaceRayEnd, FVector2D& OutUV, FColor& OutPixel, FVector& OutHitPoint, FVector& OutHitNormal)
{
	if (!IsLiveVisualRaycasts(InVisual) || !InVisual->GetGeometry().IsValid())
	{
		return false;
	}
	const FVessaUIGeometry& G = *InVisual->GetGeometry();
	const int32 Triangles = G.Indices.Num() / 3;
	for (int32 Face = 0; Face < Triangles; ++Face)
	{
		const int32 I0 = G.Indices[Face * 3];
		const int32 I1 = G.Indices[Face * 3 + 1];
		const int32 I2 = G.Indices[Face * 3 + 2];
		if (I0 >= G.LocalVertices.Num() || I1 >= G.LocalVertices.Num() || I2 >= G.LocalVertices.Num())
		{
			continue;
		}
		FVector Point, Normal;
		if (!FMath::SegmentTriangleIntersection(InLocalSpaceRayStart, InLocalSpaceRayEnd, FVector(G.LocalVertices[I0].Position),
				FVector(G.LocalVertices[I1].Position), FVector(G.LocalVertices[I2].Position), Point, Normal))
		{
			continue;
		}
		// Written before the texel is read, so after a false return these outputs may still hold
		// the last triangle crossed. Only a true result makes all four valid.
		OutHitPoint = Point;
		OutHitNormal = Normal;
		OutUV = InterpolatedUV(G, Face, Point);
		UTexture* Texture = Cast<UTexture>(G.Texture.Get());
		// A texture that is not a UTexture2D fails here for every triangle. When the read itself
		// fails, the search moves on to the next crossed triangle.
		if (Cast<UTexture2D>(Texture) && ReadTexturePixel(Texture, OutUV, OutPixel))
		{
			return true;
		}
	}
	return false;
}

// Passing X before Y puts 0 degrees along +Y and lets the angle grow towards +X. Adding 360 before
// the remainder removes negative values: (1, 0) gives 450, then 90, and (-1, 0) gives 270.
float UVessaRingSectorRaycast::AngleOfLocalPoint(FVector2D InLocalPoint)
{
	const float Degrees = static_cast<float>(std::atan2(InLocalPoint.X, InLocalPoint.Y)) * 57.295776f + 360.0f;
	return std::fmod(Degrees, 360.0f);
}

// The start angle is inside the sweep and the end is outside, so adjoining sectors do not both
// claim their shared edge. A sweep of zero, a negative one or NaN contains nothing.
bool UVessaRingSectorRaycast::IsAngleInSweep(float InAngle, float InStartAngle, float InSweepAngle)
{
	if (!(InSweepAngle > 0.0f))
	{
		return false;
	}
	if (InSweepAngle >= 360.0f)
	{
		return true;
	}
	// Brought into [0, 360) whatever the signs and sizes: a fixed +720 leaves a negative remainder
	// for start angles past 720, and every sweep would take it in.
	float Offset = std::fmod(InAngle - InStartAngle, 360.0f);
	// fmod keeps the sign of its first argument. For angle 10, start 350 and sweep 30 the
	// remainder is -340, which becomes 20 and lies inside the sweep.
	if (Offset < 0.0f)
	{
		Offset += 360.0f;
	}
	return Offset < InSweepAngle;
}

bool UVessaRingSectorRaycast::Raycast(UVessaVisual* Visual, const FVector& LocalStart, const FVector& LocalEnd, FVector& OutLocalHitPoint,
	FVector& OutLocalHitNormal)
{
	// Needs ends with different X values, which RaycastCustom ensures before it calls a strategy.
	const double T = (0.0 - LocalStart.X) / (LocalEnd.X - LocalStart.X);
	const FVector P = LocalStart + (LocalEnd - LocalStart) * T;
	double Cy = 0.0;
	double Cz = 0.0;
	if (const UVessaWidget* Widget = IsLiveVisualRaycasts(Visual) ? Visual->GetWidget() : nullptr)
	{
		const FVector2D Pivot = Widget->GetPivot();
		// The local origin sits at the pivot, so this finds the rectangle's centre from it. With
		// pivot X = 0 and width 200 the centre is at Y = 100; with pivot 0.5 it is at 0. Without a
		// widget the ring is centred on the origin.
		Cy = (0.5 - Pivot.X) * Widget->GetWidth();
		Cz = (0.5 - Pivot.Y) * Widget->GetHeight();
	}
	const double Dy = P.Y - Cy;
	const double Dz = P.Z - Cz;
	const double R = std::sqrt(Dy * Dy + Dz * Dz);
	// Both radii count as part of the ring, and an OuterRadius of 0 or less means no outer limit.
	// The exact centre is refused even with InnerRadius 0, since it has no direction to measure.
	if (R < InnerRadius || (OuterRadius > 0.0f && R > OuterRadius) || R <= 0.0001)
	{
		return false;
	}
	// The same convention as AngleOfLocalPoint, taken about the centre: 0 along local +Z, growing
	// towards +Y.
	const float Angle = std::fmod(static_cast<float>(std::atan2(Dy, Dz)) * 57.295776f + 360.0f, 360.0f);
	if (!IsAngleInSweep(Angle, StartAngle, SweepAngle))
	{
		return false;
	}
	OutLocalHitPoint = P;
	OutLocalHitNormal = FVector(1.0, 0.0, 0.0);
	return true;
}
