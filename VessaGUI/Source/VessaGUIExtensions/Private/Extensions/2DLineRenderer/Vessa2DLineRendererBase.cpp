/*
 * Turns a list of points into a flat ribbon of triangles, two vertices to a point. Before a
 * geometry update CalculatePoints refreshes the points, and a changed count marks all vertex data
 * dirty. OnUpdateGeometry then sizes the buffers and rewrites the parts flagged as changed, with
 * WritePositions working out joins, ends and caps. Indices, positions and UVs must agree on the
 * numbering: for point i, vertex 2i lies right of the direction of travel and 2i + 1 left of it,
 * and cap vertices follow from 2N on.
 */
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"

#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "VessaGUIExtensionsModule.h"
#include "VessaTweenBPLibrary.h"
#include "VessaValueTweeners.h"

#include <cmath>

namespace
{
// Travel along (1, 0) gives (0, -1), the right-hand side with Y up.
FVector2D RightNormal(const FVector2D& T)
{
	return FVector2D(T.Y, -T.X);
}

// Inside a join: no direction at all for a vanishing vector.
FVector2D NormaliseInJoin(const FVector2D& D)
{
	const double SizeSquared = D.X * D.X + D.Y * D.Y;
	return SizeSquared <= 1e-8 ? FVector2D(0.0, 0.0) : D / std::sqrt(SizeSquared);
}

// At an end: the fallback stands for a segment too short to have a direction.
FVector2D NormaliseAtEnd(const FVector2D& D, const FVector2D& Fallback)
{
	const double Size = std::sqrt(D.X * D.X + D.Y * D.Y);
	return static_cast<float>(Size) < 1e-4f ? Fallback : D / Size;
}

UVessaUISpriteData_BaseObject* AttachedSprite(const UVessaImage* Image)
{
	UVessaUISpriteData_BaseObject* Sprite = Cast<UVessaUISpriteData_BaseObject>(Image->GetBrush().ResourceObject.Get());
	return IsValid(Sprite) ? Sprite : nullptr;
}
}

void UVessa2DLineRendererBase::SetLineWidth(float newValue)
{
	newValue = FMath::Max(newValue, 0.0f);
	if (LineWidth != newValue)
	{
		LineWidth = newValue;
		// A new width moves vertices but does not change their number, so indices, UVs and colours
		// can stay.
		MarkVertexPositionDirty();
	}
}

void UVessa2DLineRendererBase::SetEndType(EVessa2DLineRenderer_EndType newValue)
{
	if (EndType != newValue)
	{
		EndType = newValue;
		// Caps add vertices and closing adds indices, so everything is rebuilt: 4 points go from 8
		// vertices to 12 when caps are turned on.
		MarkVerticesDirty(true, true, true, true);
	}
}

void UVessa2DLineRendererBase::SetLineWidthOffset(float newValue)
{
	newValue = FMath::Clamp(newValue, 0.0f, 1.0f);
	if (LineWidthOffset != newValue)
	{
		LineWidthOffset = newValue;
		MarkVertexPositionDirty();
	}
}

void UVessa2DLineRendererBase::SetEndCapSizeAffectByLineWidth(bool Value)
{
	if (bEndCapSizeAffectByLineWidth != Value)
	{
		bEndCapSizeAffectByLineWidth = Value;
		MarkVertexPositionDirty();
	}
}

UVessaTweener* UVessa2DLineRendererBase::LineWidthTo(float endValue, float duration, float delay, EVessaTweenEase easeType)
{
	// Both functions are bound weakly, so a tween that outlives the line does not call into it.
	// Going through SetLineWidth keeps the clamp at 0 and marks the positions dirty as the value
	// changes.
	return MakeVisualFloatTween(this, FVessaTweenFloatGetterFunction::CreateWeakLambda(this, [this]() { return GetLineWidth(); }),
		FVessaTweenFloatSetterFunction::CreateWeakLambda(this, [this](float Value) { SetLineWidth(Value); }), endValue, duration, delay, easeType,
		&LineWidthTweenKey);
}

UVessaTweener* UVessa2DLineRendererBase::MakeVisualFloatTween(UVessaVisual* Visual, const FVessaTweenFloatGetterFunction& Getter,
	const FVessaTweenFloatSetterFunction& Setter, float EndValue, float Duration, float Delay, EVessaTweenEase Ease, const uint64* ReplaceKey)
{
	UVessaTweener* Tweener = UVessaTweenBPLibrary::FloatTo(Visual, Getter, Setter, EndValue, Duration);
	if (!Tweener)
	{
		return nullptr;
	}
	if (ReplaceKey)
	{
		Tweener->SetReplaceTarget(Visual, *ReplaceKey);
	}
	Tweener->SetEase(Ease);
	Tweener->SetDelay(Delay);
	UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(Visual->GetWidget(), Tweener);
	return Tweener;
}

// The base class has no points of its own, so OnUpdateGeometry empties the mesh unless a subclass
// overrides this.
const TArray<FVector2D>& UVessa2DLineRendererBase::GetCalcaultedPointArray()
{
	return VessaGUIExtensions::GetEmptyPointArray();
}

void UVessa2DLineRendererBase::OnBeforeCreateOrUpdateGeometry()
{
	Super::OnBeforeCreateOrUpdateGeometry();
	// The points must be fresh before their count is compared. A caller that marked just the
	// positions dirty still gets indices, UVs and colours rebuilt when the count differs.
	CalculatePoints();
	const int32 Count = GetCalcaultedPointArray().Num();
	if (Count != CachedPointCount)
	{
		CachedPointCount = Count;
		MarkVerticesDirty(true, true, true, true);
	}
}

FVector4f UVessa2DLineRendererBase::GetUVRectOf(const UVessaImage* Image)
{
	if (UVessaUISpriteData_BaseObject* Sprite = AttachedSprite(Image))
	{
		const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
		return FVector4f(Info.MinUV.X, Info.MinUV.Y, Info.MaxUV.X, Info.MaxUV.Y);
	}
	const FVector4f R = Image->GetBrush().UVRegion;
	// Y and W change places to match the order of the sprite branch: a region of (0, 0, 1, 1)
	// comes back as (0, 1, 1, 0).
	return FVector4f(R.X, R.W, R.Z, R.Y);
}

FVector4f UVessa2DLineRendererBase::GetUVRect() const
{
	return GetUVRectOf(this);
}

void UVessa2DLineRendererBase::WriteDefaultNormalsIfRequired(FVessaUIGeometry& InGeometry, UVessaVisual* Visual)
{
	UVessaWidget* Widget = Visual->GetWidget();
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	if (!IsValid(Canvas) || !Canvas->GetActualRequireNormalAndTangent())
	{
		return;
	}
	// The ribbon is flat in the YZ plane, so one normal along -X and one tangent along +Y fit
	// every vertex.
	for (FVessaUILocalVertex& V : InGeometry.LocalVertices)
	{
		V.Normal = FVector3f(-1.0f, 0.0f, 0.0f);
		V.Tangent = FVector3f(0.0f, 1.0f, 0.0f);
	}
}

FVector2f UVessa2DLineRendererBase::GetWidgetPivotOffset(const UVessaVisual* Visual)
{
	const UVessaWidget* Widget = Visual->GetWidget();
	if (!Widget)
	{
		return FVector2f(0.0f, 0.0f);
	}
	const FVector2D Pivot = Widget->GetPivot();
	return FVessaUIImageGeometry::CalculatePivotOffset(Widget->GetWidth(), Widget->GetHeight(), FVector2f(float(Pivot.X), float(Pivot.Y)));
}

float UVessa2DLineRendererBase::GetCapLength() const
{
	float Length = 0.0f;
	float ReferenceWidth = 0.0f;
	if (UVessaUISpriteData_BaseObject* Sprite = AttachedSprite(this))
	{
		const FVessaUISpriteInfo& Info = Sprite->GetSpriteInfo();
		// A sprite with a border gives its bottom border as the cap; without one, half its height
		// is used.
		Length = Info.HasBorder() ? Info.Border.Bottom : Info.Height * 0.5f;
		ReferenceWidth = Info.Width;
	}
	else
	{
		Length = Brush.ImageSize.Y * 0.5f;
		ReferenceWidth = Brush.ImageSize.X * 0.5f;
	}
	// Scales the cap with the line: a sprite 32 wide and 64 high without a border has a length of
	// 32, which a line width of 8 turns into 32 * 8 / 32 = 8. A reference width near 0 leaves the
	// length as it is, avoiding the division.
	if (bEndCapSizeAffectByLineWidth && ReferenceWidth > 1e-4f)
	{
		Length *= LineWidth / ReferenceWidth;
	}
	return Length;
}

// Expects at least two points and a vertex buffer already sized by OnUpdateGeometry, as it indexes
// both directly.
void UVessa2DLineRendererBase::WritePositions(FVessaUIGeometry& G, const TArray<FVector2D>& P)
{
	const int32 N = P.Num();
	// With two points the closing segment would lie on top of the first, so such a line stays
	// open.
	const bool bClosed = EndType == EVessa2DLineRenderer_EndType::ConnectStartAndEnd && N > 2;
	// The parts of the width right and left of the points: a width of 8 and an offset of 0.25 put
	// 2 on the right and 6 on the left.
	const double R = LineWidthOffset * LineWidth;
	const double L = (1.0f - LineWidthOffset) * LineWidth;
	const FVector2f PivotOffset = GetWidgetPivotOffset(this);
	auto Put = [&G, &PivotOffset](int32 Index, const FVector2D& V) {
		G.LocalVertices[Index].Position = FVector3f(0.0f, float(V.X) + PivotOffset.X, float(V.Y) + PivotOffset.Y);
	};
	// The direction of travel carried from point to point. Join falls back on it where a point
	// coincides with a neighbour and has no direction of its own.
	FVector2D Running(1.0, 0.0);
	auto Join = [&](int32 Index, const FVector2D& Prev, const FVector2D& Point, const FVector2D& Next) {
		if (Point == Prev || Point == Next)
		{
			Put(2 * Index, Point + R * RightNormal(Running));
			Put(2 * Index + 1, Point - L * RightNormal(Running));
			return;
		}
		const FVector2D A = NormaliseInJoin(Prev - Point);
		const FVector2D B = NormaliseInJoin(Next - Point);
		// On a straight run the directions to both neighbours cancel out and leave no bisector, so
		// the plain right normal serves.
		if (A == -B)
		{
			Put(2 * Index, Point + R * RightNormal(B));
			Put(2 * Index + 1, Point - L * RightNormal(B));
			Running = B;
			return;
		}
		const FVector2D Sum = A + B;
		FVector2D M = (Sum.X * Sum.X + Sum.Y * Sum.Y) <= 1e-8 ? RightNormal(B) : NormaliseInJoin(Sum);
		// M halves the angle between A and B, so C is the cosine of half that angle and S its
		// sine. Without the clamp, rounding could push C past 1 and acos would return NaN.
		const float C = FMath::Clamp(float(M.X * A.X + M.Y * A.Y), -1.0f, 1.0f);
		const float S = std::fabs(std::sin(std::acos(C)));
		// In a left turn the bisector points to the left of travel. Flipping it keeps vertex 2i on
		// the right, so the ribbon does not twist at the corner.
		if (A.X * B.Y - A.Y * B.X < 0.0)
		{
			M = -M;
		}
		// A corner must reach out by 1 / sin(half angle) to keep the ribbon's width even: a right
		// angle gives about 1.414. The limit of 4 takes over below about 29 degrees, where the
		// corner would otherwise grow into a long spike.
		const double K = S > 1e-8f ? FMath::Min(1.0f / S, 4.0f) : 4.0;
		Put(2 * Index, Point + R * K * M);
		Put(2 * Index + 1, Point - L * K * M);
		Running = B;
	};

	FVector2D StartDirection(1.0, 0.0);
	if (bClosed)
	{
		Join(0, P[N - 1], P[0], P[1]);
	}
	else
	{
		// A custom direction wins over the first segment, and (1, 0) stands in for a segment too
		// short to have one.
		StartDirection = HasCustomStartDirection() ? GetCustomStartDirection() : NormaliseAtEnd(P[1] - P[0], FVector2D(1.0, 0.0));
		Put(0, P[0] + R * RightNormal(StartDirection));
		Put(1, P[0] - L * RightNormal(StartDirection));
		Running = StartDirection;
	}
	for (int32 i = 1; i < N - 1; ++i)
	{
		Join(i, P[i - 1], P[i], P[i + 1]);
	}
	FVector2D EndDirection = Running;
	if (bClosed)
	{
		Join(N - 1, P[N - 2], P[N - 1], P[0]);
	}
	else
	{
		// Running still holds what the last join or the start left, and it serves here when the
		// final segment is too short.
		EndDirection = HasCustomEndDirection() ? GetCustomEndDirection() : NormaliseAtEnd(P[N - 1] - P[N - 2], Running);
		Put(2 * N - 2, P[N - 1] + R * RightNormal(EndDirection));
		Put(2 * N - 1, P[N - 1] - L * RightNormal(EndDirection));
	}
	if (EndType == EVessa2DLineRenderer_EndType::Cap)
	{
		const double Length = GetCapLength();
		const FVector2D EndPoint = P[N - 1] + Length * EndDirection;
		Put(2 * N, EndPoint + R * RightNormal(EndDirection));
		Put(2 * N + 1, EndPoint - L * RightNormal(EndDirection));
		// The caps extend the line outwards, so the start moves against its direction. The start
		// pair comes after the end pair, in the order the index code expects.
		const FVector2D StartPoint = P[0] - Length * StartDirection;
		Put(2 * N + 2, StartPoint + R * RightNormal(StartDirection));
		Put(2 * N + 3, StartPoint - L * RightNormal(StartDirection));
	}
}

void UVessa2DLineRendererBase::OnUpdateGeometry(FVessaUIGeometry& G, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
	bool InVertexColorChanged)
{
	const TArray<FVector2D>& Points = GetCalcaultedPointArray();
	const int32 N = Points.Num();
	// A single point makes no segment. Emptying the buffers also takes away a line drawn earlier.
	if (N <= 1)
	{
		G.LocalVertices.Reset();
		G.VertexAttributes.Reset();
		G.Indices.Reset();
		return;
	}
	const bool bCap = EndType == EVessa2DLineRenderer_EndType::Cap;
	const bool bClosed = EndType == EVessa2DLineRenderer_EndType::ConnectStartAndEnd && N > 2;
	// A segment takes two triangles, closing takes two more, and so does each cap. Four points
	// need 18 + 6 = 24 indices and 8 vertices when closed, or 18 + 12 = 30 indices and 12 vertices
	// with caps.
	const int32 IndexCount = 6 * (N - 1) + (bClosed ? 6 : 0) + (bCap ? 12 : 0);
	const int32 VertexCount = 2 * N + (bCap ? 4 : 0);
	G.Indices.SetNum(IndexCount);
	if (InTriangleChanged)
	{
		int32 W = 0;
		auto Tri = [&G, &W](int32 A, int32 B, int32 C) {
			// Vertex numbers are cut to 16 bits, so they must stay below 65536, which allows 32766
			// points with caps.
			G.Indices[W++] = uint16(A);
			G.Indices[W++] = uint16(B);
			G.Indices[W++] = uint16(C);
		};
		for (int32 j = 0; j < N - 1; ++j)
		{
			Tri(2 * j, 2 * j + 2, 2 * j + 3);
			Tri(2 * j, 2 * j + 3, 2 * j + 1);
		}
		if (bClosed)
		{
			// Joins the last pair back to the first and needs no vertices of its own.
			Tri(2 * N - 2, 0, 1);
			Tri(2 * N - 2, 1, 2 * N - 1);
		}
		if (bCap)
		{
			Tri(2 * N - 2, 2 * N, 2 * N + 1);
			Tri(2 * N - 2, 2 * N + 1, 2 * N - 1);
			Tri(2 * N + 2, 0, 1);
			Tri(2 * N + 2, 1, 2 * N + 3);
		}
	}
	G.LocalVertices.SetNum(VertexCount);
	G.VertexAttributes.SetNum(VertexCount);

	auto WriteUVs = [&]() {
		const FVector4f Rect = GetUVRect();
		// The pairs along the body all sample the middle row, so the image spans the line's width
		// and does not vary along its length.
		const float Mid = (Rect.Y + Rect.W) * 0.5f;
		for (int32 i = 0; i < N; ++i)
		{
			G.VertexAttributes[2 * i].UV0 = FVector2f(Rect.X, Mid);
			G.VertexAttributes[2 * i + 1].UV0 = FVector2f(Rect.Z, Mid);
		}
		if (bCap)
		{
			G.VertexAttributes[2 * N].UV0 = G.VertexAttributes[2 * N + 2].UV0 = FVector2f(Rect.X, Rect.Y);
			G.VertexAttributes[2 * N + 1].UV0 = G.VertexAttributes[2 * N + 3].UV0 = FVector2f(Rect.Z, Rect.W);
		}
	};
	auto WriteColors = [&]() {
		const FColor Color = GetFinalColor();
		for (FVessaUIVertexAttribute& A : G.VertexAttributes)
		{
			A.Color = Color;
		}
	};
	bool bWritten = false;
	if (InVertexPositionChanged)
	{
		WritePositions(G, Points);
		bWritten = true;
	}
	if (InVertexUVChanged)
	{
		WriteUVs();
		bWritten = true;
	}
	if (InVertexColorChanged)
	{
		WriteColors();
		bWritten = true;
	}
	// A change of indices alone leaves the vertices as they are, so their normals need no
	// rewriting.
	if (bWritten)
	{
		WriteDefaultNormalsIfRequired(G, this);
	}
}
