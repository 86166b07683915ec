/*
 * Carries a visual's local vertices into canvas space and works out their 2D bounds. Build reads
 * what is needed from the canvas, the visual and its widget chain into a context;
 * ApplyVertexTransformContext then works from that context and the geometry, and
 * TransformGeometryToCanvas runs both in turn. Positions take one of three routes: the widget's
 * render matrix, the transform relative to a render layer root, or the world transform times the
 * canvas inverse. The remaining functions tell whether normals are needed and whether a transform
 * stays within a set limit.
 */
#include "Geometry/VessaUIVertexTransform.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <cstring>

namespace
{
FTransform VessaTransformInverseUncached(const FTransform& T)
{
	const FVector S = T.GetScale3D();
	// A scale of nearly zero on all three axes has no usable inverse, so identity stands in. A
	// scale that is flat on only one or two axes still goes to Inverse.
	if (FMath::Abs(S.X) <= 1e-8 && FMath::Abs(S.Y) <= 1e-8 && FMath::Abs(S.Z) <= 1e-8)
	{
		return FTransform();
	}
	return T.Inverse();
}

bool VessaSameTransformBits(const FTransform& A, const FTransform& B)
{
	const FQuat& RA = A.GetRotation();
	const FQuat& RB = B.GetRotation();
	// The ten values are copied out so that memcmp sees no unused bytes of the transform. The test
	// is strict: 0.0 and -0.0 count as different, which costs only a new inversion.
	const double LA[10] = {RA.X, RA.Y, RA.Z, RA.W, A.GetTranslation().X, A.GetTranslation().Y, A.GetTranslation().Z, A.GetScale3D().X,
		A.GetScale3D().Y, A.GetScale3D().Z};
	const double LB[10] = {RB.X, RB.Y, RB.Z, RB.W, B.GetTranslation().X, B.GetTranslation().Y, B.GetTranslation().Z, B.GetScale3D().X,
		B.GetScale3D().Y, B.GetScale3D().Z};
	return std::memcmp(LA, LB, sizeof(LA)) == 0;
}

FTransform InverseOrIdentity(const FTransform& T)
{
	// Every visual of a canvas inverts the same canvas transform; the last one is kept per
	// thread and reused while the transform is bit for bit the same.
	struct FKeptInverse
	{
		bool bValid = false;
		FTransform Source;
		FTransform Inverse;
	};
	static thread_local FKeptInverse Kept;
	// There is one slot per thread, so switching between canvases inverts again at each switch.
	// bValid keeps the first call from matching the default Source.
	if (Kept.bValid && VessaSameTransformBits(Kept.Source, T))
	{
		return Kept.Inverse;
	}
	Kept.Source = T;
	Kept.Inverse = VessaTransformInverseUncached(T);
	Kept.bValid = true;
	return Kept.Inverse;
}

FVector3f ToFloat(const FVector& V) { return FVector3f(float(V.X), float(V.Y), float(V.Z)); }
}

FVessaUIVertexTransformContext FVessaUIVertexTransformContext::Build(UVessaCanvas* Canvas, const UVessaVisual* Visual)
{
	FVessaUIVertexTransformContext Context;
	if (UVessaWidget* CanvasWidget = IsValid(Canvas) ? Canvas->GetWidget() : nullptr)
	{
		Context.CanvasInverse = InverseOrIdentity(CanvasWidget->GetWorldTransform());
	}
	UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
	if (Widget)
	{
		Context.WidgetTransform = Widget->GetWorldTransform();
		Context.bUseMatrix = Widget->NeedsRenderMatrix();
		// The render matrix takes precedence: with it no layer root is recorded, and the vertices
		// go straight to the canvas.
		if (Context.bUseMatrix)
		{
			Context.WidgetMatrix = Widget->GetRenderMatrix();
		}
		else if (UVessaWidget* Root = Widget->GetRenderLayerRoot())
		{
			Context.LayerRoot = Root;
			Context.LayerId = Root->GetRenderLayerRow();
			// The layer draws its content in the root's own space, so the chain stops below it.
			FTransform Relative;
			// Multiplying on the right applies the child before its parent, so a widget inside a
			// panel inside the root gives widget * panel. The guard ends the walk after 4096 steps
			// should the parents form a loop. A widget that is the root itself gives identity.
			int32 Guard = 0;
			for (UVessaWidget* W = Widget; W && W != Root && Guard < 4096; W = W->GetParent(), ++Guard)
			{
				Relative = Relative * W->GetLocalTransform();
			}
			Context.RelativeTransform = Relative;
		}
	}
	if (Visual)
	{
		Visual->GetLocalRect(Context.LocalRectMin, Context.LocalRectMax);
	}
	Context.bPackNormals = IsValid(Canvas) && Canvas->GetActualRequireNormalAndTangent();
	return Context;
}

FVessaUIPlanarTransform FVessaUIPlanarTransform::FromTransform(const FTransform& T)
{
	const FMatrix M = T.ToMatrixWithScale();
	FVessaUIPlanarTransform P;
	// Keeps only the Y and Z parts, the plane the UI is laid out in: Y is the planar X and Z the
	// planar Y. Row 3 holds the translation, as Unreal matrices multiply row vectors.
	P.XX = float(M.M[1][1]);
	P.XY = float(M.M[1][2]);
	P.YX = float(M.M[2][1]);
	P.YY = float(M.M[2][2]);
	P.TX = float(M.M[3][1]);
	P.TY = float(M.M[3][2]);
	return P;
}

void MapPlanarBounds(const FVector2D& LocalMin, const FVector2D& LocalMax, const FVessaUIPlanarTransform& Planar, FVector2D& OutMin, FVector2D& OutMax)
{
	// Rotation can make any corner the outermost one, so all four are mapped. A square from -1 to
	// 1 turned by 45 degrees in the plane gets bounds of about -1.414 to 1.414.
	const FVector2D Corners[4] = {Planar.Map(LocalMin), Planar.Map(FVector2D(LocalMax.X, LocalMin.Y)), Planar.Map(FVector2D(LocalMin.X, LocalMax.Y)),
		Planar.Map(LocalMax)};
	OutMin = Corners[0];
	OutMax = Corners[0];
	for (int32 i = 1; i < 4; ++i)
	{
		OutMin.X = FMath::Min(OutMin.X, Corners[i].X);
		OutMin.Y = FMath::Min(OutMin.Y, Corners[i].Y);
		OutMax.X = FMath::Max(OutMax.X, Corners[i].X);
		OutMax.Y = FMath::Max(OutMax.Y, Corners[i].Y);
	}
}

int8 PackUINormalComponent(double Value)
{
	// 1.0 gives 254.5, rounds to 254 and halves to 127; -1.0 gives -253.5, rounds to -254 and
	// halves to -127. The clamp is needed because a scaled transform lengthens the vector: 2.0
	// would give 254.
	const int32 K = int32(FMath::RoundHalfToEven(Value * 254.0 + 0.5)) >> 1;
	return int8(FMath::Clamp(K, -128, 127));
}

void ApplyVertexTransformContext(const FVessaUIVertexTransformContext& Context, FVessaUIGeometry& Geometry)
{
	// The attribute count decides. Local vertices are cut or filled up with default ones to match,
	// so the loops below can index both arrays.
	const int32 Count = Geometry.VertexAttributes.Num();
	if (Geometry.LocalVertices.Num() > Count)
	{
		Geometry.LocalVertices.SetNum(Count);
	}
	while (Geometry.LocalVertices.Num() < Count)
	{
		Geometry.LocalVertices.Add(FVessaUILocalVertex());
	}
	Geometry.RenderLayerOwner = Context.LayerRoot;
	Geometry.RenderLayerValue = Context.LayerId;
	// IsExplicitlyNull asks whether a root was recorded, not whether it is still alive, so a
	// context built for a layer keeps to its relative transform.
	const FTransform T = Context.LayerRoot.IsExplicitlyNull() ? Context.WidgetTransform * Context.CanvasInverse : Context.RelativeTransform;
	Geometry.LocalToCanvas = T;

	FVector2D BoundsMin, BoundsMax;
	// These bounds come from the visual's local rectangle, not its vertices. The matrix route
	// replaces them below, unless there are no vertices.
	MapPlanarBounds(Context.LocalRectMin, Context.LocalRectMax, FVessaUIPlanarTransform::FromTransform(T), BoundsMin, BoundsMax);

	if (Context.bUseMatrix)
	{
		const FMatrix M = Context.WidgetMatrix * Context.CanvasInverse.ToMatrixWithScale();
		for (int32 i = 0; i < Count; ++i)
		{
			const FVector3f& L = Geometry.LocalVertices[i].Position;
			const FVector4 P = M.TransformPosition(FVector(L.X, L.Y, L.Z));
			Geometry.VertexAttributes[i].Position = FVector3f(float(P.X), float(P.Y), float(P.Z));
			if (i == 0)
			{
				// The first vertex replaces the rectangle's bounds, which would otherwise widen
				// the result.
				BoundsMin = BoundsMax = FVector2D(P.Y, P.Z);
			}
			else
			{
				BoundsMin = FVector2D(FMath::Min(BoundsMin.X, double(P.Y)), FMath::Min(BoundsMin.Y, double(P.Z)));
				BoundsMax = FVector2D(FMath::Max(BoundsMax.X, double(P.Y)), FMath::Max(BoundsMax.Y, double(P.Z)));
			}
		}
	}
	else
	{
		for (int32 i = 0; i < Count; ++i)
		{
			const FVector3f& L = Geometry.LocalVertices[i].Position;
			Geometry.VertexAttributes[i].Position = ToFloat(T.TransformPosition(FVector(L.X, L.Y, L.Z)));
		}
	}
	Geometry.CanvasBounds = FBox2D(BoundsMin, BoundsMax);

	if (Context.bPackNormals)
	{
		for (int32 i = 0; i < Count; ++i)
		{
			const FVessaUILocalVertex& L = Geometry.LocalVertices[i];
			const FVector N = T.TransformVector(FVector(L.Normal.X, L.Normal.Y, L.Normal.Z));
			const FVector Tg = T.TransformVector(FVector(L.Tangent.X, L.Tangent.Y, L.Tangent.Z));
			FVessaUIVertexAttribute& A = Geometry.VertexAttributes[i];
			A.TangentZ.X = PackUINormalComponent(N.X);
			A.TangentZ.Y = PackUINormalComponent(N.Y);
			A.TangentZ.Z = PackUINormalComponent(N.Z);
			// -127 and 127 are what PackUINormalComponent gives for -1 and 1.
			A.TangentZ.W = -127;
			A.TangentX.X = PackUINormalComponent(Tg.X);
			A.TangentX.Y = PackUINormalComponent(Tg.Y);
			A.TangentX.Z = PackUINormalComponent(Tg.Z);
			A.TangentX.W = 127;
		}
	}
}

void TransformGeometryToCanvas(UVessaCanvas* Canvas, const UVessaVisual* Visual, FVessaUIGeometry& Geometry)
{
	ApplyVertexTransformContext(FVessaUIVertexTransformContext::Build(Canvas, Visual), Geometry);
}

// Canvas queries the transform relies on ------------------------------------------------------

bool UVessaCanvas::GetActualRequireNormalAndTangent()
{
	// Every visual asks this on each transform; canvas chains are short and without loops, so
	// the walk is first tried without a visited set (no allocation). A chain that has not ended
	// after that many steps is walked again with the set, which stops at a loop as before.
	constexpr int32 VessaNormalWalkSteps = 64;
	UVessaCanvas* Walked = this;
	for (int32 Step = 0; Step < VessaNormalWalkSteps; ++Step)
	{
		// The nearest canvas that is a root, overrides this setting or has no valid parent
		// supplies the value.
		if (Walked->GetRootCanvas() == Walked
			|| (Walked->OverrideParameters & uint8(EVessaCanvasOverrideParameters::RequireNormalAndTangent)) != 0)
		{
			return Walked->bRequireNormalAndTangent;
		}
		UVessaCanvas* Parent = Walked->GetParentCanvas();
		if (!IsValid(Parent))
		{
			return Walked->bRequireNormalAndTangent;
		}
		if (Parent == Walked)
		{
			// A canvas that is its own parent: the set below would stop on it too.
			return Walked->bRequireNormalAndTangent;
		}
		Walked = Parent;
	}
	// Starts over from this canvas. In a chain A, B, C, B the walk ends with Current on B, the
	// first canvas met twice, and returns its value.
	UVessaCanvas* Current = this;
	TSet<const UVessaCanvas*> Visited;
	while (!Visited.Contains(Current))
	{
		Visited.Add(Current);
		if (Current->GetRootCanvas() == Current
			|| (Current->OverrideParameters & uint8(EVessaCanvasOverrideParameters::RequireNormalAndTangent)) != 0)
		{
			break;
		}
		UVessaCanvas* Parent = Current->GetParentCanvas();
		if (!IsValid(Parent))
		{
			break;
		}
		Current = Parent;
	}
	return Current->bRequireNormalAndTangent;
}

bool IsWithinUICoordinateLimit(const FTransform& Transform)
{
	// Read at the first call and kept, so a later change of the setting has no effect here.
	static const float Threshold = VessaUISettings::GetAutoBatchThreshold();
	if (FMath::Abs(Transform.GetTranslation().X) > Threshold)
	{
		return false;
	}
	const FRotator R = Transform.GetRotation().Rotator();
	return FMath::Abs(R.Yaw) <= Threshold && FMath::Abs(R.Pitch) <= Threshold;
}
