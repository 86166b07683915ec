/*
 * Fills a free-form polygon given by its points, which may be concave. SetPoints marks the
 * geometry dirty, and OnUpdateGeometry then triangulates by clipping ears, caches the indices and
 * writes one vertex per point. PointsTo animates by feeding interpolated arrays back through
 * SetPoints, so a moving shape is triangulated anew as it changes. Point units matter just for
 * positions and UVs; triangulation works on the raw values.
 */
#include "Extensions/2DLineRenderer/VessaShape.h"

#include "Core/VessaWidget.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"
#include "VessaTweenBPLibrary.h"
#include "VessaValueTweeners.h"

#include <cmath>

void UVessaShape::SetPoints(const TArray<FVector2D>& InPoints)
{
	// An exact comparison lets repeated calls with the same points skip a new triangulation.
	if (InPoints.Num() == Points.Num())
	{
		bool bSame = true;
		for (int32 i = 0; i < Points.Num() && bSame; ++i)
		{
			bSame = Points[i].X == InPoints[i].X && Points[i].Y == InPoints[i].Y;
		}
		if (bSame)
		{
			return;
		}
	}
	const bool bCountChanged = InPoints.Num() != Points.Num();
	Points = InPoints;
	// Triangles are marked even when the count is unchanged, since moving one point can turn a
	// convex corner into a concave one. Colours need rewriting just when vertices are added or
	// removed.
	MarkVerticesDirty(true, true, true, bCountChanged);
}

void UVessaShape::SetPointUnit(EVessaShapePointUnit InUnit)
{
	if (PointUnit != InUnit)
	{
		PointUnit = InUnit;
		MarkVerticesDirty(false, true, true, false);
	}
}

UVessaTweener* UVessaShape::PointsTo(const TArray<FVector2D>& InPoints, float Duration, float Delay, EVessaTweenEase EaseType)
{
	// Points can't be paired between lists of different lengths, so these cases jump straight to
	// the target. Callers must expect a null tweener then.
	if (InPoints.Num() != Points.Num() || Duration <= 0.0f)
	{
		SetPoints(InPoints);
		return nullptr;
	}
	// Interpolation starts from this copy, because SetPoints overwrites Points on the way.
	TweenFromPoints = Points;
	TweenToPoints = InPoints;
	TweenProgress = 0.0f;
	UVessaTweener* Tweener = UVessaTweenBPLibrary::FloatTo(this,
		FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [this]() { return TweenProgress; }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(this,
			[this](float Progress) {
				TweenProgress = Progress;
				if (TweenFromPoints.Num() != TweenToPoints.Num())
				{
					return;
				}
				TArray<FVector2D> Step;
				Step.SetNum(TweenFromPoints.Num());
				for (int32 i = 0; i < Step.Num(); ++i)
				{
					// From (0, 0) to (10, 20) at progress 0.25 gives (2.5, 5). An ease that
					// overshoots 1 carries the points past their target.
					Step[i] = TweenFromPoints[i] + (TweenToPoints[i] - TweenFromPoints[i]) * double(Progress);
				}
				SetPoints(Step);
			}),
		1.0f, Duration);
	if (Tweener)
	{
		Tweener->SetEase(EaseType);
		Tweener->SetDelay(Delay);
		UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(GetWidget(), Tweener);
	}
	return Tweener;
}

namespace
{
// Twice the signed area of the triangle spanned by A and B; positive when B lies counter-clockwise
// from A.
double Cross(const FVector2D& A, const FVector2D& B)
{
	return A.X * B.Y - A.Y * B.X;
}
}

// Appends index triples to Out and returns whether it added at least one. On false, Out is left as
// it was on entry.
bool UVessaShape::Triangulate(const TArray<FVector2D>& P, TArray<int32>& Out)
{
	const int32 N = P.Num();
	if (N <= 2)
	{
		return false;
	}
	double Area = 0.0;
	double Largest = 0.0;
	for (int32 i = 0; i < N; ++i)
	{
		const FVector2D& A = P[i];
		const FVector2D& B = P[(i + 1) % N];
		// Sums to twice the signed area, positive for counter-clockwise input: a unit square gives
		// 2.
		Area += A.X * B.Y - B.X * A.Y;
		Largest = FMath::Max(Largest, FMath::Max(std::fabs(A.X), std::fabs(A.Y)));
	}
	// The tolerance grows with the square of the coordinates, as cross products do. Coordinates up
	// to 100 give 1e-5.
	const double Epsilon = FMath::Max(Largest * Largest, 1e-12) * 1e-9;
	if (std::fabs(Area) <= Epsilon)
	{
		return false;
	}
	TArray<int32> Remaining;
	Remaining.Reserve(N);
	for (int32 i = 0; i < N; ++i)
	{
		// Clockwise input is read backwards, so the corner tests below can assume
		// counter-clockwise order.
		Remaining.Add(Area > 0.0 ? i : N - 1 - i);
	}
	const int32 FirstAppended = Out.Num();
	while (Remaining.Num() > 3)
	{
		const int32 Count = Remaining.Num();
		bool bClipped = false;
		for (int32 k = 0; k < Count && !bClipped; ++k)
		{
			const int32 Prev = Remaining[(k + Count - 1) % Count];
			const int32 Cur = Remaining[k];
			const int32 Next = Remaining[(k + 1) % Count];
			const FVector2D &A = P[Prev], &B = P[Cur], &C = P[Next];
			// Reflex and flat corners can't be ears.
			if (!(Cross(B - A, C - A) > Epsilon))
			{
				continue;
			}
			bool bEar = true;
			for (int32 Other : Remaining)
			{
				if (Other == Prev || Other == Cur || Other == Next)
				{
					continue;
				}
				const FVector2D& D = P[Other];
				// Just points strictly inside the candidate block it. A point on its border, such
				// as a duplicate of a corner, doesn't.
				if (Cross(B - A, D - A) > Epsilon && Cross(C - B, D - B) > Epsilon && Cross(A - C, D - C) > Epsilon)
				{
					bEar = false;
					break;
				}
			}
			if (bEar)
			{
				Out.Add(Prev);
				Out.Add(Cur);
				Out.Add(Next);
				Remaining.RemoveAt(k);
				bClipped = true;
			}
		}
		if (bClipped)
		{
			continue;
		}
		// No ear: a vertex on a straight run adds nothing and may be all that blocks the rest.
		bool bDropped = false;
		for (int32 k = 0; k < Count; ++k)
		{
			const FVector2D& A = P[Remaining[(k + Count - 1) % Count]];
			const FVector2D& B = P[Remaining[k]];
			const FVector2D& C = P[Remaining[(k + 1) % Count]];
			if (std::fabs(Cross(B - A, C - A)) <= Epsilon)
			{
				// The dropped point keeps its vertex in the buffer; later triangles simply don't
				// refer to it.
				Remaining.RemoveAt(k);
				bDropped = true;
				break;
			}
		}
		if (!bDropped)
		{
			// Removes the triangles clipped so far, so the caller's fallback doesn't overlap a
			// partial result.
			Out.SetNum(FirstAppended);
			return false;
		}
	}
	if (Cross(P[Remaining[1]] - P[Remaining[0]], P[Remaining[2]] - P[Remaining[0]]) > Epsilon)
	{
		Out.Add(Remaining[0]);
		Out.Add(Remaining[1]);
		Out.Add(Remaining[2]);
	}
	return Out.Num() > FirstAppended;
}

void UVessaShape::OnUpdateGeometry(FVessaUIGeometry& G, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
	bool InVertexColorChanged)
{
	const int32 N = Points.Num();
	// The count check covers a point list whose size changed without the triangle flag, which
	// would leave cached indices that no longer fit.
	if (InTriangleChanged || N != TriangulatedPointCount)
	{
		CachedTriangles.Reset();
		// When clipping fails, a fan from point 0 is used: four points give (0,1,2) and (0,2,3).
		if (N > 2 && !Triangulate(Points, CachedTriangles))
		{
			for (int32 i = 2; i < N; ++i)
			{
				CachedTriangles.Add(0);
				CachedTriangles.Add(i - 1);
				CachedTriangles.Add(i);
			}
		}
		// Fewer than three points still get one triangle, which is why the vertex count below is
		// at least 3. The missing points sit at plane coordinate (0, 0).
		if (CachedTriangles.Num() == 0)
		{
			CachedTriangles = {0, 1, 2};
		}
		TriangulatedPointCount = N;
		G.Indices.SetNum(CachedTriangles.Num());
		for (int32 i = 0; i < CachedTriangles.Num(); ++i)
		{
			G.Indices[i] = uint16(CachedTriangles[i]);
		}
		// The vertex buffers may be resized below, so their contents are written again whatever
		// the caller asked for.
		InVertexPositionChanged = InVertexUVChanged = InVertexColorChanged = true;
	}
	else
	{
		G.Indices.SetNum(CachedTriangles.Num());
	}
	const int32 VertexCount = FMath::Max(N, 3);
	G.LocalVertices.SetNum(VertexCount);
	G.VertexAttributes.SetNum(VertexCount);
	const UVessaWidget* Widget = GetWidget();
	const float Width = Widget ? Widget->GetWidth() : 0.0f;
	const float Height = Widget ? Widget->GetHeight() : 0.0f;
	// Returns coordinates where 0 to 1 spans the widget. An absolute X of 50 in a width of 200
	// becomes 0.25, and a zero size gives 0 instead of a division by zero.
	auto PlaneCoordinates = [&](int32 i) {
		const FVector2D Point = i < N ? Points[i] : FVector2D(0.0, 0.0);
		if (PointUnit == EVessaShapePointUnit::Normalized)
		{
			return Point;
		}
		return FVector2D(Width > 0.0f ? Point.X / Width : 0.0, Height > 0.0f ? Point.Y / Height : 0.0);
	};
	if (InVertexPositionChanged)
	{
		const FVector2f Offset = UVessa2DLineRendererBase::GetWidgetPivotOffset(this);
		for (int32 i = 0; i < VertexCount; ++i)
		{
			const FVector2D ST = PlaneCoordinates(i);
			// Moves the origin from the corner to the middle: 0.25 in a width of 200 lies at -50
			// before the offset.
			G.LocalVertices[i].Position = FVector3f(0.0f, float((ST.X - 0.5) * Width) + Offset.X, float((ST.Y - 0.5) * Height) + Offset.Y);
		}
	}
	if (InVertexUVChanged)
	{
		const FVector4f Rect = UVessa2DLineRendererBase::GetUVRectOf(this);
		for (int32 i = 0; i < VertexCount; ++i)
		{
			const FVector2D ST = PlaneCoordinates(i);
			G.VertexAttributes[i].UV0 = FVector2f(Rect.X + (Rect.Z - Rect.X) * float(ST.X), Rect.Y + (Rect.W - Rect.Y) * float(ST.Y));
		}
	}
	if (InVertexColorChanged)
	{
		const FColor Color = GetFinalColor();
		for (FVessaUIVertexAttribute& A : G.VertexAttributes)
		{
			A.Color = Color;
		}
	}
	if (InVertexPositionChanged || InVertexUVChanged || InVertexColorChanged)
	{
		UVessa2DLineRendererBase::WriteDefaultNormalsIfRequired(G, this);
	}
}
