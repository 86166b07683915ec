// The glass pane: its settings packed into the renderer's glass block, and the blended outline of
// a shape blend group followed once per UI update, before the canvases draw.
#include "Extensions/VessaGlass.h"

#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Shapes/VessaShapeBlendGroup.h"
#include "Shapes/VessaShapeBlendSet.h"
#include "VessaUIClipShading.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// Stricter than IsValid alone: an object the garbage collector has already found unreachable is
// refused as well.
bool IsLiveGlassObject(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

// Scales each byte by 1/255 and drops alpha. No sRGB-to-linear step takes place, so a byte of 128
// becomes about 0.502.
FVector3f GlassColorRgb(const FColor& C)
{
	return FVector3f(C.R / 255.f, C.G / 255.f, C.B / 255.f);
}

// Rows from a blend group count only when their header names at least one shape.
bool GlassRowsHaveShapes(const TArray<FVector4f>& Rows)
{
	// The shape count sits in a float, so it is rounded before the test: 0.4 counts as none, 1.0
	// as one. The Num check has to come first because an empty array has no row 0.
	return Rows.Num() > 0 && std::lround(Rows[0].X) != 0;
}
}

UVessaGlass::~UVessaGlass() = default;

// Setters ---------------------------------------------------------------------------------------

void UVessaGlass::SetShape(EVessaGlassShape InShape)
{
	if (Shape == InShape)
	{
		return;
	}
	Shape = InShape;
	// This also refreshes the blend rows, so the push below packs the outline that goes with the
	// new shape. That push is still needed, as the refresh skips its own when the outline and rows
	// are unchanged.
	UpdateShapeBlendSubscription();
	Push();
}

void UVessaGlass::SetShapeBlendGroup(UVessaWidget* InWidget)
{
	if (ShapeBlendGroup.Get() == InWidget)
	{
		return;
	}
	ShapeBlendGroup = InWidget;
	// The subscription can stay as it is: it depends on the manager of this glass's own widget,
	// not on the widget that holds the group.
	RefreshShapeBlend();
}

void UVessaGlass::SetCornerRadius(FVector4f InRadius)
{
	CornerRadius = InRadius;
	Push();
}

void UVessaGlass::SetCornerRadiusUnitMode(EVessaRectBlockUnitMode InMode)
{
	CornerRadiusUnitMode = InMode;
	Push();
}

void UVessaGlass::SetEdgeWidth(float InWidth)
{
	EdgeWidth = FMath::Max(InWidth, 0.5f);
	Push();
}

void UVessaGlass::SetRefraction(float InRefraction)
{
	Refraction = InRefraction;
	Push();
	if (UVessaWidget* Widget = GetWidget())
	{
		// Push only hands new parameters to the proxy. Refraction also marks the widget dirty,
		// with false where VessaLayerEffectRouting::Route passes true to ask for a draw-call
		// rebuild.
		Widget->MarkWidgetDirty(false);
	}
}

void UVessaGlass::SetProfile(EVessaGlassProfile InProfile)
{
	Profile = InProfile;
	Push();
}

void UVessaGlass::SetDispersion(float InDispersion)
{
	Dispersion = FMath::Max(InDispersion, 0.f);
	Push();
}

void UVessaGlass::SetFrost(float InFrost)
{
	Frost = FMath::Clamp(InFrost, 0.f, 1.f);
	Push();
}

void UVessaGlass::SetGlassTint(FColor InColor, float InStrength)
{
	GlassTint = InColor;
	GlassTintStrength = FMath::Clamp(InStrength, 0.f, 1.f);
	Push();
}

void UVessaGlass::SetSaturation(float InSaturation)
{
	Saturation = FMath::Max(InSaturation, 0.f);
	Push();
}

void UVessaGlass::SetBrightness(float InBrightness)
{
	Brightness = InBrightness;
	Push();
}

void UVessaGlass::SetHighlight(FColor InColor, float InStrength, float InWidth, float InLightAngle)
{
	HighlightColor = InColor;
	HighlightStrength = FMath::Clamp(InStrength, 0.f, 1.f);
	HighlightWidth = FMath::Max(InWidth, 0.f);
	LightAngle = InLightAngle;
	Push();
}

void UVessaGlass::SetInnerShadow(float InWidth, float InStrength)
{
	ShadowWidth = FMath::Max(InWidth, 0.f);
	ShadowStrength = FMath::Clamp(InStrength, 0.f, 1.f);
	Push();
}

// Packing ---------------------------------------------------------------------------------------

FVector4f UVessaGlass::GetEffectiveCornerRadii() const
{
	const UVessaWidget* Widget = GetWidget();
	if (CornerRadiusUnitMode != EVessaRectBlockUnitMode::Percentage || !Widget)
	{
		// Without a widget there is no size to scale by, so percentage values come back unscaled.
		return CornerRadius;
	}
	// A percentage radius is a fraction of half the shorter side. A 200 by 100 widget gives Half =
	// 50, so 0.5 becomes 25 and 1 becomes a full half-circle end of 50.
	const float Half = 0.5f * FMath::Min(Widget->GetWidth(), Widget->GetHeight());
	return FVector4f(Half * CornerRadius.X, Half * CornerRadius.Y, Half * CornerRadius.Z, Half * CornerRadius.W);
}

// Packing, the local rectangle and the quad all ask this one question, so they switch between
// outline and plain rectangle together.
bool UVessaGlass::HasBlendOutline() const
{
	return bBlendBoundsValid && GlassRowsHaveShapes(BlendRows);
}

FVessaGlassParams UVessaGlass::PackParameters() const
{
	FVessaGlassParams P;
	if (HasBlendOutline())
	{
		P.ShapeMode = 1;
		P.ShapeRows = BlendRows;
	}
	P.CornerRadii = GetEffectiveCornerRadii();
	// Values a saved asset may hold past the setters' rules are held to them again here.
	P.EdgeWidth = FMath::Max(EdgeWidth, 0.5f);
	P.Refraction = Refraction;
	P.Profile = int32(uint8(Profile));
	P.Dispersion = FMath::Max(Dispersion, 0.f);
	P.Frost = FMath::Clamp(Frost, 0.f, 1.f);
	P.GlassTint = GlassColorRgb(GlassTint);
	P.GlassTintStrength = FMath::Clamp(GlassTintStrength, 0.f, 1.f);
	P.Saturation = FMath::Max(Saturation, 0.f);
	P.Brightness = Brightness;
	P.HighlightColor = GlassColorRgb(HighlightColor);
	P.HighlightStrength = FMath::Clamp(HighlightStrength, 0.f, 1.f);
	P.HighlightWidth = FMath::Max(HighlightWidth, 0.f);
	P.LightAngle = LightAngle;
	P.ShadowWidth = FMath::Max(ShadowWidth, 0.f);
	P.ShadowStrength = FMath::Clamp(ShadowStrength, 0.f, 1.f);
	// Alpha is packed as a plain number at push time, so a later alpha change reaches the proxy
	// only through another Push, such as those in MarkAllDirty and UpdateRenderProxy.
	P.Opacity = GetWidget() ? GetFinalAlpha01() : 1.f;
	return P;
}

void UVessaGlass::Push()
{
	// Setters may run before a proxy exists. Nothing is lost then: the values stay in the fields,
	// and adopting a proxy pushes the full set.
	if (!RenderProxy.IsValid() || HasAnyFlags(RF_ClassDefaultObject))
	{
		return;
	}
	RenderProxy.UpdateParameters(PackParameters());
	// Counts the pushes that reached the proxy, not the calls that returned early.
	++PushCount;
}

// The blended outline -----------------------------------------------------------------------------

UVessaShapeBlendGroup* UVessaGlass::FindShapeBlendGroup() const
{
	if (Shape != EVessaGlassShape::ShapeBlend)
	{
		return nullptr;
	}
	// An explicitly set holder wins, and the glass's own widget is used only when that holder is
	// unset or no longer live. A live holder without an active group gives null, with no second
	// look at the own widget.
	UVessaWidget* Holder = ShapeBlendGroup.Get();
	if (!IsLiveGlassObject(Holder))
	{
		Holder = GetWidget();
	}
	if (!IsLiveGlassObject(Holder))
	{
		return nullptr;
	}
	UVessaShapeBlendGroup* Group = Holder->GetComponent<UVessaShapeBlendGroup>();
	return IsLiveGlassObject(Group) && Group->IsActive() ? Group : nullptr;
}

// Reads the group's rows and bounds, turns a failed read into one fixed empty state, and stores
// and pushes only what differs from last time. It runs on each canvas update while subscribed, so
// the early return keeps an unchanged outline from causing redraws.
void UVessaGlass::RefreshShapeBlend()
{
	TArray<FVector4f> Rows;
	FVector4f Bounds(0.f, 0.f, 0.f, 0.f);
	bool bValid = false;
	if (UVessaShapeBlendGroup* Group = FindShapeBlendGroup())
	{
		Group->GetShapeForTarget(GetWidget(), Rows, &Bounds);
		// The group reports no area with zero bounds.
		bValid = GlassRowsHaveShapes(Rows) && Bounds.Z > Bounds.X && Bounds.W > Bounds.Y;
		if (bValid)
		{
			// Widens the bounds by 2 on each side: (-10, -5, 10, 5) becomes (-12, -7, 12, 7). This
			// comes before the comparison below because the stored BlendBounds are already
			// widened.
			Bounds += FVector4f(-2.f, -2.f, 2.f, 2.f);
		}
	}
	// Rows without a usable area must not be kept, or they would be stored and compared as if they
	// described an outline.
	if (!bValid)
	{
		Rows.Reset();
		Bounds = FVector4f(0.f, 0.f, 0.f, 0.f);
	}
	// Bounds are compared only when the new ones are valid, so two failed reads in a row count as
	// no change.
	const bool bOutlineChanged = bValid != bBlendBoundsValid || (bValid && Bounds != BlendBounds);
	// The comparison is byte for byte, without tolerance. Testing the lengths first keeps memcmp
	// within both arrays.
	const bool bRowsChanged =
		Rows.Num() != BlendRows.Num() || (Rows.Num() > 0 && std::memcmp(Rows.GetData(), BlendRows.GetData(), sizeof(FVector4f) * Rows.Num()) != 0);
	if (!bOutlineChanged && !bRowsChanged)
	{
		return;
	}
	// The fields are stored before anything is marked or pushed, since PackParameters,
	// GetLocalRect and BuildQuad read them.
	BlendRows = std::move(Rows);
	BlendBounds = Bounds;
	bBlendBoundsValid = bValid;
	// The quad depends on the bounds alone. Rows that change inside the same bounds need just the
	// parameter push.
	if (bOutlineChanged && GetWidget())
	{
		MarkQuadDirty();
		MarkRenderDirty();
	}
	Push();
}

void UVessaGlass::UpdateShapeBlendSubscription()
{
	UVessaWidget* Widget = GetWidget();
	UVessaUIManagerWorldSubsystem* Wanted =
		Shape == EVessaGlassShape::ShapeBlend && Widget ? UVessaUIManagerWorldSubsystem::GetForObject(Widget) : nullptr;
	// The second half covers a manager that has been destroyed: the weak pointer then reads null
	// and equals a null Wanted, yet the old handle still has to be cleared.
	if (Wanted != SubscribedManager.Get() || (!Wanted && BeforeCanvasUpdateHandle.IsValid()))
	{
		RemoveShapeBlendSubscription();
		if (Wanted)
		{
			// The weak binding stops the callback once this object is gone, so the captured
			// pointer is not used after that.
			BeforeCanvasUpdateHandle = Wanted->OnBeforeCanvasUpdate.AddWeakLambda(this, [this] { RefreshShapeBlend(); });
			SubscribedManager = Wanted;
		}
	}
	// Needed even when the subscription did not change. On leaving ShapeBlend no further callback
	// arrives, so the old rows have to be dropped here.
	RefreshShapeBlend();
}

void UVessaGlass::RemoveShapeBlendSubscription()
{
	if (UVessaUIManagerWorldSubsystem* Manager = SubscribedManager.Get(); IsLiveGlassObject(Manager))
	{
		Manager->OnBeforeCanvasUpdate.Remove(BeforeCanvasUpdateHandle);
	}
	SubscribedManager.Reset();
	BeforeCanvasUpdateHandle.Reset();
}

// Visual hooks ------------------------------------------------------------------------------------

void UVessaGlass::OnAttached()
{
	Super::OnAttached();
	// The manager is looked up through the widget, so a ShapeBlend shape chosen before there was a
	// widget gets its subscription here.
	UpdateShapeBlendSubscription();
}

void UVessaGlass::OnDetached()
{
	// Only the callback is removed; the stored rows and bounds stay until the next refresh.
	RemoveShapeBlendSubscription();
	Super::OnDetached();
}

void UVessaGlass::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	Super::OnSizeChanged(bPivotChanged, bWidthChanged, bHeightChanged);
	// Percentage radii are derived from the widget's size and have to be packed again when it
	// changes.
	Push();
}

void UVessaGlass::MarkAllDirty()
{
	Super::MarkAllDirty();
	Push();
}

TSharedPtr<FVessaPostProcessRenderElementProxy> UVessaGlass::GetRenderProxy()
{
	if (!RenderProxy.IsValid())
	{
		// Adopting runs UpdateRenderProxy, which makes the first push.
		AdoptRenderProxy(MakeShared<FVessaGlassProxy>());
	}
	return RenderProxy.Get();
}

void UVessaGlass::UpdateRenderProxy()
{
	Super::UpdateRenderProxy();
	Push();
}

// Bounds are measured from the widget's centre with Y down, while local space has Y up, so the
// largest bounds Y gives the lowest edge. With the centre at (0, 0), bounds (-12, -7, 12, 9) give
// a minimum of (-12, -9) and a maximum of (12, 7). The caller must have checked that there is a
// widget.
void UVessaGlass::GetBlendRect(FVector2D& OutMin, FVector2D& OutMax) const
{
	const FVector2D C = GetWidget()->GetLocalSpaceCenter();
	OutMin = FVector2D(C.X + BlendBounds.X, C.Y - BlendBounds.W);
	OutMax = FVector2D(C.X + BlendBounds.Z, C.Y - BlendBounds.Y);
}

void UVessaGlass::GetLocalRect(FVector2D& OutMin, FVector2D& OutMax) const
{
	if (HasBlendOutline() && GetWidget() && !bUseFullSize)
	{
		GetBlendRect(OutMin, OutMax);
		return;
	}
	Super::GetLocalRect(OutMin, OutMax);
}

// Lets the base class build the quad, then moves its first four vertices onto the blended bounds.
// Topology and colours stay as the base made them.
void UVessaGlass::BuildQuad(bool bPositions, bool bUVs, bool bColor)
{
	Super::BuildQuad(bPositions, bUVs, bColor);
	UVessaWidget* Widget = GetWidget();
	FVessaUIGeometry& G = *Geometry;
	if (!bPositions || !HasBlendOutline() || !Widget || bUseFullSize || G.LocalVertices.Num() < 4 || G.VertexAttributes.Num() < 4)
	{
		return;
	}
	const FVector2D C = Widget->GetLocalSpaceCenter();
	// The floor keeps the UV divisions below finite for a widget of zero width or height.
	const float W = FMath::Max(Widget->GetWidth(), 0.001f), H = FMath::Max(Widget->GetHeight(), 0.001f);
	const float MinX = BlendBounds.X, MinY = BlendBounds.Y, MaxX = BlendBounds.Z, MaxY = BlendBounds.W;
	struct FCorner
	{
		float X, Y, U, V;
	};
	// UVs stay relative to the widget's rectangle, so they leave 0 to 1 where the outline reaches
	// past it: with W = 100, X from -60 to 60 gives U from -0.1 to 1.1. The corner order must
	// match the base quad's vertices, because the indices are not rewritten.
	const FCorner Corners[4] = {
		{MinX, MaxY, MinX / W + 0.5f, MaxY / H + 0.5f},
		{MaxX, MaxY, MaxX / W + 0.5f, MaxY / H + 0.5f},
		{MinX, MinY, MinX / W + 0.5f, MinY / H + 0.5f},
		{MaxX, MinY, MaxX / W + 0.5f, MinY / H + 0.5f},
	};
	for (int32 i = 0; i < 4; ++i)
	{
		G.LocalVertices[i].Position = FVector3f(0.f, float(C.X) + Corners[i].X, float(C.Y) - Corners[i].Y);
		G.VertexAttributes[i].UV0 = FVector2f(Corners[i].U, Corners[i].V);
	}
}

// Hit testing -------------------------------------------------------------------------------------

bool UVessaGlass::IsRectRaycast() const
{
	return Shape != EVessaGlassShape::ShapeBlend && Super::IsRectRaycast();
}

// Takes a point relative to the widget's centre with Y up; both distance functions work with Y
// down, hence the flip. A distance of exactly 0, on the edge, counts as inside.
bool UVessaGlass::IsPointInside(const FVector2f& Point) const
{
	const FVector2f Flipped(Point.X, -Point.Y);
	if (UVessaShapeBlendGroup* Group = FindShapeBlendGroup())
	{
		TArray<FVector4f> Rows;
		// The rows are fetched anew instead of read from BlendRows, so a hit test sees the group
		// as it is now and not as of the last canvas update. No bounds are needed for this.
		Group->GetShapeForTarget(GetWidget(), Rows, nullptr);
		if (GlassRowsHaveShapes(Rows))
		{
			return FVessaShapeBlendSet::EvaluateDistance(Rows, Flipped) <= 0.f;
		}
	}
	const UVessaWidget* Widget = GetWidget();
	const FVector2f Half = Widget ? FVector2f(Widget->GetWidth() * 0.5f, Widget->GetHeight() * 0.5f) : FVector2f(0.f, 0.f);
	return VessaRoundedRectDistance(Flipped, Half, GetEffectiveCornerRadii()) <= 0.f;
}

bool UVessaGlass::LineTraceUI(FVessaUIHitResult& OutHit, const FVector& Start, const FVector& End)
{
	UVessaWidget* Widget = GetWidget();
	if (!IsLiveGlassObject(Widget))
	{
		return false;
	}
	const bool bRectType = RaycastType == EVessaVisualRaycastType::Rect;
	// Local X is the plane's normal, so Y and Z become the point's two coordinates. Subtracting
	// the centre removes the pivot's offset: local Y 30 with the centre at 10 gives 20.
	auto Centred = [Widget](const FVector& Local) {
		const FVector2D C = Widget->GetLocalSpaceCenter();
		return FVector2f(float(Local.Y - C.X), float(Local.Z - C.Y));
	};
	if (bRectType && FindShapeBlendGroup())
	{
		// The blended outline may reach past the widget's rectangle: the plane decides, not the rectangle.
		FVector Local;
		if (!TraceToLocalPlane(Start, End, Local) || !IsPointInside(Centred(Local)))
		{
			return false;
		}
		return FillHitFromLocal(OutHit, Start, End, Local, FVector(1.0, 0.0, 0.0));
	}
	// For a plain shape the base class finds and fills the hit, and the test at the end only cuts
	// away the rounded corners. OutHit has been passed on by then, so the return value alone tells
	// whether there was a hit.
	if (!Super::LineTraceUI(OutHit, Start, End))
	{
		return false;
	}
	if (!bRectType)
	{
		return true;
	}
	FVector Local;
	return TraceToLocalPlane(Start, End, Local) && IsPointInside(Centred(Local));
}
