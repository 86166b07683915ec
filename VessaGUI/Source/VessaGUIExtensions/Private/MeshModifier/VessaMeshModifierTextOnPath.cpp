/*
 * Bends or places a widget's mesh, normally text, along a circle arc or along the path drawn by
 * another widget. On each regeneration the path is rebuilt in this widget's own plane, vertices
 * are grouped by glyph, and each vertex is moved to a sampled point and turned to the path's
 * direction there. Subscriptions to the path and to both widgets' transforms mark the mesh dirty
 * when the curve moves, and they are renewed whenever the bound objects differ from the current
 * ones. Ticking is needed only while the offset moves by itself.
 */
#include "MeshModifier/VessaMeshModifierTextOnPath.h"

#include "Core/VessaWidget.h"
#include "Extensions/2DLineRenderer/VessaPath.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <limits>

UVessaMeshModifierTextOnPath::UVessaMeshModifierTextOnPath()
{
	SkipNativeTransformNotify(StaticClass());
	bStartWithTickEnabled = false;
	RecordCanExecuteTick(false);
}

bool UVessaMeshModifierTextOnPath::IsOnText() const
{
	const UVessaWidget* Widget = GetWidget();
	return IsValid(Widget) && Cast<UVessaText>(Widget->GetVisual()) != nullptr;
}

void UVessaMeshModifierTextOnPath::MarkGeometryDirty()
{
	// This condition has to agree with GetModifiedChannels: rigid, unhidden text is the one case
	// where that method reports positions alone, so here too only one channel is marked.
	if (IsOnText() && !bBendGlyphs && !bHideOutside)
	{
		MarkMeshDirty(false, true, false, false);
	}
	else
	{
		MarkAllChannelsDirty();
	}
}

void UVessaMeshModifierTextOnPath::GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const
{
	if (!IsOnText() || bBendGlyphs)
	{
		// Bending subdivides the mesh, which adds vertices, so no channel can be kept. A mesh that
		// isn't text is bent whatever bBendGlyphs says.
		OutTriangles = OutPositions = OutUVs = OutColors = true;
		return;
	}
	OutTriangles = OutUVs = false;
	OutPositions = true;
	// Hiding writes zero alpha into the vertex colours, so colours count as modified even though
	// the text stays rigid.
	OutColors = bHideOutside;
}

// Fills Out with the curve in this widget's local plane. False means there is nothing to follow
// (no widget, no path visual or no length), and the callers then leave the mesh or the offset wrap
// alone.
bool UVessaMeshModifierTextOnPath::BuildSampler(FVessaPathSampler& Out) const
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return false;
	}
	Out.Reset();
	if (Source == EVessaTextPathSource::Circle)
	{
		const FVector2D Centre = Widget->GetLocalSpaceCenter() + CircleCentre;
		Out.Centre = FVector2f(float(Centre.X), float(Centre.Y));
		Out.Radius = FMath::Max(Radius, 0.0f);
		Out.StartAngle = StartAngle;
		// The clamp decides closedness too: a sweep of 400 becomes 360 and counts as closed, while
		// 270 stays an open arc with two ends.
		Out.SweepAngle = FMath::Clamp(SweepAngle, 0.0f, 360.0f);
		Out.bClockwise = bClockwise;
		Out.bClosed = Out.SweepAngle >= 360.0f;
		Out.bCircle = true;
		return Out.GetLength() > 0.0f;
	}
	UVessaWidget* Along = PathWidget.Get();
	UVessaPath* Path = IsValid(Along) ? Cast<UVessaPath>(Along->GetVisual()) : nullptr;
	if (!IsValid(Path))
	{
		return false;
	}
	const FVessaPathSampler& PathSampler = Path->GetSampler();
	// The path's points lie in its own widget's plane: through the world into this widget's.
	const FTransform PathToWorld = Along->GetWorldTransform();
	const FTransform WorldToOwn = Widget->GetWorldTransform().Inverse();
	TArray<FVector2f> Points;
	Points.Reserve(PathSampler.Samples.Num());
	for (const FVector2f& Sample : PathSampler.Samples)
	{
		// A UI plane has depth on X, so a 2D sample (x, y) becomes (0, x, y) and is read back from
		// Y and Z. Own.X is dropped, which flattens a path tilted out of this widget's plane onto
		// it.
		const FVector World = PathToWorld.TransformPosition(FVector(0.0, Sample.X, Sample.Y));
		const FVector Own = WorldToOwn.TransformPosition(World);
		Points.Add(FVector2f(float(Own.Y), float(Own.Z)));
	}
	Out.BuildFromPoints(Points, PathSampler.bClosed);
	return Out.GetLength() > 0.0f;
}

void UVessaMeshModifierTextOnPath::ModifyUIGeometry(FVessaUIGeometry& G, bool, bool, bool, bool)
{
	if (G.LocalVertices.Num() == 0)
	{
		return;
	}
	// The path widget may have been given another visual without any setter here being called, so
	// the binding is compared again on each regeneration.
	RefreshPathBinding();
	FVessaPathSampler Sampler;
	if (!BuildSampler(Sampler))
	{
		return;
	}
	const float L = Sampler.GetLength();

	// Which glyph each vertex belongs to; -1 for vertices of no character.
	const int32 N = G.LocalVertices.Num();
	TArray<int32> Glyph;
	int32 GlyphCount = 0;
	UVessaWidget* Widget = GetWidget();
	UVessaText* Text = IsValid(Widget) ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
	const bool bText = G.bIsTextGeometry && Text != nullptr;
	if (bText)
	{
		Glyph.Init(-1, N);
		for (const FVessaUITextCharProperty& Char : Text->GetCharPropertyArray())
		{
			// Characters without vertices, or whose range runs past the mesh, take no glyph
			// number. Letter spacing therefore counts drawn glyphs only: if the space in "A B" has
			// no vertices, A is 0, B is 1 and one gap is added.
			if (Char.VertCount > 0 && Char.StartVertIndex >= 0 && Char.StartVertIndex + Char.VertCount <= N)
			{
				for (int32 v = Char.StartVertIndex; v < Char.StartVertIndex + Char.VertCount; ++v)
				{
					Glyph[v] = GlyphCount;
				}
				++GlyphCount;
			}
		}
	}
	else
	{
		// A mesh that isn't text acts as one glyph, so it gets no letter spacing and is hidden or
		// shown as a whole.
		Glyph.Init(0, N);
		GlyphCount = 1;
	}

	const bool bBending = bBendGlyphs || !bText;
	if (bBending)
	{
		FVessaSubdivisionSettings Settings;
		Settings.CellLength = CellLength;
		Settings.VertexBudget = BendVertexBudget;
		Settings.bColumnsOnly = true;
		TArray<int32> SourceMap;
		G.Subdivide(Settings, &SourceMap);
		const int32 Before = Glyph.Num();
		// Vertices added by the subdivision take the glyph of the vertex they came from. Glyph
		// grows in index order, so an added vertex may itself be the source of a later one;
		// without a known source it gets -1.
		for (int32 v = Before; v < G.LocalVertices.Num(); ++v)
		{
			Glyph.Add(SourceMap.IsValidIndex(v) && Glyph.IsValidIndex(SourceMap[v]) ? Glyph[SourceMap[v]] : -1);
		}
	}

	// Measured after the subdivision so that the added vertices are included. The limits start
	// inverted, and lowest() is used because min() of a float is a small positive number.
	float MinY = std::numeric_limits<float>::max(), MaxY = std::numeric_limits<float>::lowest();
	float MinZ = std::numeric_limits<float>::max(), MaxZ = std::numeric_limits<float>::lowest();
	TArray<float> GlyphMinY, GlyphMaxY;
	GlyphMinY.Init(std::numeric_limits<float>::max(), GlyphCount);
	GlyphMaxY.Init(std::numeric_limits<float>::lowest(), GlyphCount);
	for (int32 v = 0; v < G.LocalVertices.Num(); ++v)
	{
		const FVector3f& P = G.LocalVertices[v].Position;
		MinY = FMath::Min(MinY, P.Y);
		MaxY = FMath::Max(MaxY, P.Y);
		MinZ = FMath::Min(MinZ, P.Z);
		MaxZ = FMath::Max(MaxZ, P.Z);
		if (Glyph[v] >= 0)
		{
			GlyphMinY[Glyph[v]] = FMath::Min(GlyphMinY[Glyph[v]], P.Y);
			GlyphMaxY[Glyph[v]] = FMath::Max(GlyphMaxY[Glyph[v]], P.Y);
		}
	}

	// The laid-out length is the mesh width plus one gap between neighbouring glyphs: width 100,
	// five glyphs and spacing 2 give 108. On a path of length 300, Centre then starts at 96 and
	// End at 192, before StartOffset is added.
	const float Total = (MaxY - MinY) + float(FMath::Max(GlyphCount - 1, 0)) * LetterSpacing;
	float Start = StartOffset;
	if (Align == EVessaTextPathAlign::Centre)
	{
		Start += (L - Total) * 0.5f;
	}
	else if (Align == EVessaTextPathAlign::End)
	{
		Start += L - Total;
	}
	// The height in the mesh that lands on the path when BaselineOffset is zero. With Bottom the
	// lowest vertex touches it and the rest stands on the up side.
	const float Baseline = Anchor == EVessaTextPathAnchor::Bottom ? MinZ : (Anchor == EVessaTextPathAnchor::Top ? MaxZ : (MinZ + MaxZ) * 0.5f);
	// A closed path has no ends to run past, so hiding applies to open ones only.
	const bool bHide = bHideOutside && !Sampler.bClosed;

	for (int32 v = 0; v < G.LocalVertices.Num(); ++v)
	{
		FVessaUILocalVertex& Vertex = G.LocalVertices[v];
		const int32 W = Glyph[v];
		const float Spacing = float(FMath::Max(W, 0)) * LetterSpacing;
		const float Y = Vertex.Position.Y;
		const float GlyphCentre = W >= 0 ? (GlyphMinY[W] + GlyphMaxY[W]) * 0.5f : Y;
		const bool bRigid = !bBending && W >= 0;
		// A rigid glyph is sampled once at its centre, so its vertices share one point and
		// direction and its shape survives; Alongside keeps each vertex's distance from that
		// centre. When bending, each vertex is sampled at its own Y and Alongside is zero.
		const float B = bRigid ? GlyphCentre : Y;
		const float Alongside = bRigid ? Y - B : 0.0f;
		// Distance along the path. With MinY -50, a glyph centre at -40, Start 96 and the third
		// glyph at spacing 2, it is 10 + 96 + 4 = 110.
		const float Distance = B - MinY + Start + Spacing;
		FVector2f Point, Direction;
		if (bFlip)
		{
			// Flipped text is measured from the far end, so 110 on a length of 300 samples at 190.
			// Negating the direction also moves the up side across the path.
			Sampler.SampleAt(L - Distance, Point, Direction);
			Direction = -Direction;
		}
		else
		{
			Sampler.SampleAt(Distance, Point, Direction);
		}
		const float Up = Vertex.Position.Z - Baseline + BaselineOffset;
		// Rotates (Alongside, Up) by the direction: (1, 0) leaves the offsets as they are, while
		// (0, 1) turns up towards negative Y. The glyph keeps its size as long as Direction has
		// unit length.
		Vertex.Position.Y = Point.X + Alongside * Direction.X - Up * Direction.Y;
		Vertex.Position.Z = Point.Y + Alongside * Direction.Y + Up * Direction.X;
		// Both components are copied first, because the second formula still needs the Y that the
		// first one overwrites.
		const float TY = Vertex.Tangent.Y, TZ = Vertex.Tangent.Z;
		Vertex.Tangent.Y = TY * Direction.X - TZ * Direction.Y;
		Vertex.Tangent.Z = TZ * Direction.X + TY * Direction.Y;
		if (bHide && v < G.VertexAttributes.Num())
		{
			// The test uses the glyph's centre, even when bending, so a glyph disappears whole. On
			// a length of 300 a centre at 299 still shows, though part of the glyph is past the
			// end, and one at 301 does not.
			const float Placed = GlyphCentre - MinY + Start + Spacing;
			if (Placed < 0.0f || Placed > L)
			{
				G.VertexAttributes[v].Color.A = 0;
			}
		}
	}
}

void UVessaMeshModifierTextOnPath::OnRegister()
{
	Super::OnRegister();
	RefreshPathBinding();
	ApplyTicking();
}

void UVessaMeshModifierTextOnPath::OnUnregister()
{
	RemovePathBinding();
	Super::OnUnregister();
}

void UVessaMeshModifierTextOnPath::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	if (!bEnable || OffsetSpeed == 0.0f)
	{
		return;
	}
	StartOffset += OffsetSpeed * DeltaTime;
	FVessaPathSampler Sampler;
	// fmod keeps the sign, so a negative speed gives offsets between -L and 0: on a length of 100,
	// -130 becomes -30. The sampler is built here for its length and closedness only.
	if (BuildSampler(Sampler) && Sampler.bClosed && Sampler.GetLength() > 0.0f)
	{
		// Round a closed path the offset wraps; on an open one the text slides off the end.
		StartOffset = std::fmod(StartOffset, Sampler.GetLength());
	}
	MarkGeometryDirty();
}

void UVessaMeshModifierTextOnPath::RemovePathBinding()
{
	// Handles are removed from the objects they were added to, not from the current PathWidget,
	// which may already be another one. An object that has since been destroyed is skipped.
	if (UVessaPath* Path = BoundPath.Get())
	{
		Path->OnPathChanged.Remove(PathChangedHandle);
	}
	if (UVessaWidget* Along = BoundPathWidget.Get())
	{
		Along->GetTransformChangedEvent().Remove(PathTransformHandle);
	}
	if (UVessaWidget* Own = BoundOwnWidget.Get())
	{
		Own->GetTransformChangedEvent().Remove(OwnTransformHandle);
	}
	PathChangedHandle.Reset();
	PathTransformHandle.Reset();
	OwnTransformHandle.Reset();
	BoundPath.Reset();
	BoundPathWidget.Reset();
	BoundOwnWidget.Reset();
}

void UVessaMeshModifierTextOnPath::RefreshPathBinding()
{
	if (!IsRegistered())
	{
		return;
	}
	// With a circle as source these three stay null, so switching away from a path drops the old
	// subscriptions through the same comparison.
	UVessaPath* Path = nullptr;
	UVessaWidget* Along = nullptr;
	UVessaWidget* Own = nullptr;
	if (Source == EVessaTextPathSource::Path)
	{
		Along = PathWidget.Get();
		Path = IsValid(Along) ? Cast<UVessaPath>(Along->GetVisual()) : nullptr;
		Own = GetWidget();
	}
	if (Path == BoundPath.Get() && Along == BoundPathWidget.Get() && Own == BoundOwnWidget.Get())
	{
		return;
	}
	RemovePathBinding();
	// The bound pointers are empty here, so a path that appears on the widget later is seen as a
	// change by the next call.
	if (!Path)
	{
		return;
	}
	// Moving either widget changes the path as seen from this one, hence the same reaction to
	// three events. Weak lambdas don't keep the modifier alive and don't run after it is gone.
	auto Notice = [this]() { MarkGeometryDirty(); };
	BoundPath = Path;
	BoundPathWidget = Along;
	BoundOwnWidget = Own;
	PathChangedHandle = Path->OnPathChanged.AddWeakLambda(this, Notice);
	PathTransformHandle = Along->GetTransformChangedEvent().AddWeakLambda(this, Notice);
	// When the path is drawn by this very widget, the subscription above already covers its
	// transform.
	if (IsValid(Own) && Own != Along)
	{
		OwnTransformHandle = Own->GetTransformChangedEvent().AddWeakLambda(this, Notice);
	}
}

void UVessaMeshModifierTextOnPath::ApplyTicking()
{
	const bool bTick = OffsetSpeed != 0.0f;
	bStartWithTickEnabled = bTick;
	if (IsEnabled())
	{
		SetCanExecuteTick(bTick);
	}
	else
	{
		RecordCanExecuteTick(bTick);
	}
}

void UVessaMeshModifierTextOnPath::SetSource(EVessaTextPathSource Value)
{
	Source = Value;
	RefreshPathBinding();
	ApplyTicking();
	MarkAllChannelsDirty();
}

void UVessaMeshModifierTextOnPath::SetCircle(float InRadius, FVector2D InCentre, float InStartAngle, float InSweepAngle, bool bInClockwise)
{
	Radius = FMath::Max(InRadius, 0.0f);
	CircleCentre = InCentre;
	StartAngle = InStartAngle;
	SweepAngle = FMath::Clamp(InSweepAngle, 0.0f, 360.0f);
	bClockwise = bInClockwise;
	MarkGeometryDirty();
}

void UVessaMeshModifierTextOnPath::SetPathWidget(UVessaWidget* Value)
{
	PathWidget = Value;
	RefreshPathBinding();
	MarkGeometryDirty();
}

void UVessaMeshModifierTextOnPath::SetAlign(EVessaTextPathAlign Value)
{
	Align = Value;
	MarkGeometryDirty();
}

void UVessaMeshModifierTextOnPath::SetAnchor(EVessaTextPathAnchor Value)
{
	Anchor = Value;
	MarkGeometryDirty();
}

void UVessaMeshModifierTextOnPath::SetFlip(bool Value)
{
	bFlip = Value;
	MarkGeometryDirty();
}

void UVessaMeshModifierTextOnPath::SetStartOffset(float Value)
{
	// An unchanged value, as an animation may send on each frame, costs no regeneration.
	if (StartOffset != Value)
	{
		StartOffset = Value;
		MarkGeometryDirty();
	}
}

void UVessaMeshModifierTextOnPath::SetLetterSpacing(float Value)
{
	if (LetterSpacing != Value)
	{
		LetterSpacing = Value;
		MarkGeometryDirty();
	}
}

void UVessaMeshModifierTextOnPath::SetBaselineOffset(float Value)
{
	if (BaselineOffset != Value)
	{
		BaselineOffset = Value;
		MarkGeometryDirty();
	}
}

void UVessaMeshModifierTextOnPath::SetBendGlyphs(bool Value)
{
	if (bBendGlyphs != Value)
	{
		bBendGlyphs = Value;
		MarkAllChannelsDirty();
	}
}

void UVessaMeshModifierTextOnPath::SetHideOutside(bool Value)
{
	if (bHideOutside != Value)
	{
		bHideOutside = Value;
		// Hiding only ever writes zero alpha and never puts the old value back, so the colours
		// have to be produced afresh when it is switched off.
		MarkAllChannelsDirty();
	}
}

void UVessaMeshModifierTextOnPath::SetOffsetSpeed(float Value)
{
	// Nothing is marked dirty, as the speed alone moves nothing. Setting it to zero stops the text
	// where it is, since StartOffset is kept.
	OffsetSpeed = Value;
	ApplyTicking();
}
