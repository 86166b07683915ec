// The widget's data model and its rectangle (anchors, pivot, size and offsets). Its transforms are
// in VessaWidgetTransforms.cpp; hierarchy, state, lifecycle, components and canvas lookup live in
// the sibling files of this directory.
#include "Core/VessaWidget.h"
#include "Core/VessaWidgetValueRules.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaGeometryStamp.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaParentWalkGuard.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Math/UnrealMathUtility.h"
#include "UObject/Class.h"

#include <cmath>
namespace
{
using VessaWidgetValueRules::DiffersWidget;
using VessaWidgetValueRules::ParentHasContainer;
using VessaWidgetValueRules::RotatorFromQuat;
using VessaWidgetValueRules::ToFloat;

// One bit per RectCache entry; a raised bit makes the getter work that entry out again from
// AnchorData. DirtyAllRect is the six bits together, 0x3f or 63, so a seventh entry would need it
// widened.
constexpr uint32 DirtyWidth = 1u << 0;
constexpr uint32 DirtyHeight = 1u << 1;
constexpr uint32 DirtyLeft = 1u << 2;
constexpr uint32 DirtyRight = 1u << 3;
constexpr uint32 DirtyTop = 1u << 4;
constexpr uint32 DirtyBottom = 1u << 5;
constexpr uint32 DirtyOffsets = DirtyLeft | DirtyRight | DirtyTop | DirtyBottom;
constexpr uint32 DirtyAllRect = 0x3f;
}

UVessaWidget::UVessaWidget()
{
	VessaGUI::NoteInheritedChange(this);
}

UVessaWidget::~UVessaWidget() = default;

// A parent that is being destroyed counts as none, and the rectangle code then treats this widget
// as a root.
UVessaWidget* UVessaWidget::GetLiveParent() const
{
	UVessaWidget* P = Parent.Get();
	return IsValid(P) ? P : nullptr;
}

UWorld* UVessaWidget::GetWorld() const
{
	// Widgets live under a level, a world, the world's UI manager or another widget; the
	// engine's outer walk finds the world through any of them.
	return HasAnyFlags(RF_ClassDefaultObject) ? nullptr : UObject::GetWorld();
}

// The recorded manager wins, and the lookup by object serves a widget that has none recorded.
// GetUIManager has no such fallback and can return null for the same widget.
UVessaUIManagerWorldSubsystem* UVessaWidget::GetWorldUIManager() const
{
	if (UVessaUIManagerWorldSubsystem* Owning = OwningUIManager.Get())
	{
		return Owning;
	}
	return UVessaUIManagerWorldSubsystem::GetForObject(this);
}

UVessaUIManagerWorldSubsystem* UVessaWidget::GetUIManager() const
{
	return OwningUIManager.Get();
}

// Engine object hooks ----------------------------------------------------------------------------

void UVessaWidget::PostLoad()
{
	VessaGUI::NoteInheritedChange(this);
	Super::PostLoad();
	// The quaternion is the source here; the Euler angles are rebuilt from it at load, whatever
	// they held before.
	RelativeRotationEuler = RotatorFromQuat(RelativeRotation);
	if (!WidgetGuid.IsValid())
	{
		// Saved without an identity: the path gives the same one on every load.
		WidgetGuid = FGuid::NewDeterministicGuid(GetPathName(), 0);
	}
}

void UVessaWidget::BeginDestroy()
{
	VessaGUI::NoteInheritedChange(this);
	VessaGUI::BumpObjectDeletionEpoch();
	Super::BeginDestroy();
}

void UVessaWidget::PostDuplicate(bool bDuplicateForPIE)
{
	VessaGUI::NoteInheritedChange(this);
	Super::PostDuplicate(bDuplicateForPIE);
	if (bDuplicateForPIE)
	{
		UVessaUIManagerWorldSubsystem::NoteDuplicatedForPIE(this);
	}
}

// Rectangle ---------------------------------------------------------------------------------------

void UVessaWidget::CopyRectCacheToAnimatable() const
{
	// The const getters call this, hence the const_cast. It copies the cache as it stands, stale
	// entries included, so a setter such as SetWidth that writes an entry afterwards also writes
	// its animatable field.
	UVessaWidget* Self = const_cast<UVessaWidget*>(this);
	Self->AnimatableWidth = RectCache[RectWidth];
	Self->AnimatableHeight = RectCache[RectHeight];
	Self->AnimatableAnchorLeft = RectCache[RectLeft];
	Self->AnimatableAnchorRight = RectCache[RectRight];
	Self->AnimatableAnchorTop = RectCache[RectTop];
	Self->AnimatableAnchorBottom = RectCache[RectBottom];
}

// Works the width out on demand and keeps it until its bit is raised again. Stretched anchors add
// the parent's share, which can make the parent refresh its own cache: anchors 0 to 1 in an 800
// wide parent with SizeDelta -20 give 780. The cache may hold a negative width, for which callers
// get 0.
float UVessaWidget::GetWidth() const
{
	if (RectDirtyMask & DirtyWidth)
	{
		CopyRectCacheToAnimatable();
		RectDirtyMask &= ~DirtyWidth;
		bBoundsStale = true;
		const UVessaWidget* P = GetLiveParent();
		double Width = AnchorData.SizeDelta.X;
		if (P && XAnchorsStretch())
		{
			Width = (AnchorData.AnchorMax.X - AnchorData.AnchorMin.X) * P->GetWidth() + AnchorData.SizeDelta.X;
		}
		RectCache[RectWidth] = ToFloat(Width);
	}
	const float W = RectCache[RectWidth];
	return W > 0.f ? W : 0.f;
}

// Follows GetWidth on the other axis. SizeDelta.Y alone is the height when there is no live parent
// or the anchors do not stretch.
float UVessaWidget::GetHeight() const
{
	if (RectDirtyMask & DirtyHeight)
	{
		CopyRectCacheToAnimatable();
		RectDirtyMask &= ~DirtyHeight;
		bBoundsStale = true;
		const UVessaWidget* P = GetLiveParent();
		double Height = AnchorData.SizeDelta.Y;
		if (P && YAnchorsStretch())
		{
			Height = (AnchorData.AnchorMax.Y - AnchorData.AnchorMin.Y) * P->GetHeight() + AnchorData.SizeDelta.Y;
		}
		RectCache[RectHeight] = ToFloat(Height);
	}
	const float H = RectCache[RectHeight];
	return H > 0.f ? H : 0.f;
}

// Under a parent this is the inset from the left anchor: position 10, pivot 0.5 and SizeDelta -20
// give 20. A root has no anchor to measure from and returns its left edge seen from the pivot, -50
// for a width of 100 with pivot 0.5.
float UVessaWidget::GetAnchorOffsetLeft() const
{
	if (RectDirtyMask & DirtyLeft)
	{
		CopyRectCacheToAnimatable();
		RectDirtyMask &= ~DirtyLeft;
		const FVessaUIAnchorData& A = AnchorData;
		RectCache[RectLeft] = GetLiveParent() ? ToFloat(A.AnchoredPosition.X - A.Pivot.X * A.SizeDelta.X) : ToFloat(-(GetWidth() * A.Pivot.X));
	}
	return RectCache[RectLeft];
}

// The sign is turned so that a positive value is an inset from the right anchor: position 10,
// pivot 0.5 and SizeDelta -20 give 0. For a root it is the right edge seen from the pivot, and
// there positive points outward.
float UVessaWidget::GetAnchorOffsetRight() const
{
	if (RectDirtyMask & DirtyRight)
	{
		CopyRectCacheToAnimatable();
		RectDirtyMask &= ~DirtyRight;
		const FVessaUIAnchorData& A = AnchorData;
		RectCache[RectRight] = GetLiveParent() ? ToFloat(-((1.0 - A.Pivot.X) * A.SizeDelta.X + A.AnchoredPosition.X)) : ToFloat((1.0 - A.Pivot.X) * GetWidth());
	}
	return RectCache[RectRight];
}

// Y grows upward, so top is the high edge and takes the right-hand formula, using the part of the
// size above the pivot.
float UVessaWidget::GetAnchorOffsetTop() const
{
	if (RectDirtyMask & DirtyTop)
	{
		CopyRectCacheToAnimatable();
		RectDirtyMask &= ~DirtyTop;
		const FVessaUIAnchorData& A = AnchorData;
		RectCache[RectTop] = GetLiveParent() ? ToFloat(-((1.0 - A.Pivot.Y) * A.SizeDelta.Y + A.AnchoredPosition.Y)) : ToFloat((1.0 - A.Pivot.Y) * GetHeight());
	}
	return RectCache[RectTop];
}

// Bottom is the low edge of its axis and therefore matches the left-hand formula.
float UVessaWidget::GetAnchorOffsetBottom() const
{
	if (RectDirtyMask & DirtyBottom)
	{
		CopyRectCacheToAnimatable();
		RectDirtyMask &= ~DirtyBottom;
		const FVessaUIAnchorData& A = AnchorData;
		RectCache[RectBottom] = GetLiveParent() ? ToFloat(A.AnchoredPosition.Y - A.Pivot.Y * A.SizeDelta.Y) : ToFloat(-(GetHeight() * A.Pivot.Y));
	}
	return RectCache[RectBottom];
}

FMargin UVessaWidget::GetAnchorOffset() const
{
	// FMargin takes left, top, right, bottom, which differs from the left, right, top, bottom
	// order of the dirty bits.
	return FMargin(GetAnchorOffsetLeft(), GetAnchorOffsetTop(), GetAnchorOffsetRight(), GetAnchorOffsetBottom());
}

// Local space has its origin at the pivot: a width of 100 with pivot 0.25 runs from -25 to 75.
// GetWidth returns no negative size, so the left edge cannot pass the right one.
float UVessaWidget::GetLocalSpaceLeft() const
{
	return ToFloat(-AnchorData.Pivot.X * GetWidth());
}

float UVessaWidget::GetLocalSpaceRight() const
{
	return ToFloat((1.0 - AnchorData.Pivot.X) * GetWidth());
}

float UVessaWidget::GetLocalSpaceTop() const
{
	return ToFloat((1.0 - AnchorData.Pivot.Y) * GetHeight());
}

float UVessaWidget::GetLocalSpaceBottom() const
{
	return ToFloat(-AnchorData.Pivot.Y * GetHeight());
}

// Zero when the pivot is in the middle; a width of 100 with pivot 0.25 puts the centre at 25.
FVector2D UVessaWidget::GetLocalSpaceCenter() const
{
	return FVector2D((0.5 - AnchorData.Pivot.X) * GetWidth(), (0.5 - AnchorData.Pivot.Y) * GetHeight());
}

FVector2D UVessaWidget::GetLocalSpaceLeftBottomPoint() const
{
	return FVector2D(GetLocalSpaceLeft(), GetLocalSpaceBottom());
}

FVector2D UVessaWidget::GetLocalSpaceRightTopPoint() const
{
	return FVector2D(GetLocalSpaceRight(), GetLocalSpaceTop());
}

// The parent's container is asked only if it is a UVessaPanelLayoutBase; with another container or
// none, the present size is the answer. The const_cast is needed because the container takes a
// mutable child.
FVector2D UVessaWidget::GetDesiredSize() const
{
	const UVessaWidget* P = GetLiveParent();
	if (P)
	{
		UVessaLayoutContainer* Container = P->LayoutContainer;
		if (IsValid(Container) && Container->IsA<UVessaPanelLayoutBase>())
		{
			return Container->GetChildDesiredSize(const_cast<UVessaWidget*>(this));
		}
	}
	return FVector2D(GetWidth(), GetHeight());
}

// Turns the anchors into a location measured from the parent's pivot: anchored X goes to location
// Y, anchored Y to location Z, and location X is kept. In an 800 wide parent with pivot 0.5, both
// anchors at 0 and position 10 give 0 - 400 + 10 = -390. For a root the anchored position is the
// location.
void UVessaWidget::UpdateLocationFromAnchors(bool& bOutYChanged, bool& bOutZChanged)
{
	VessaGUI::NoteInheritedChange(this);
	// Held false while the location is written, so MarkTransformDirty runs with it down, and
	// raised again at the end.
	bLocationFollowsAnchors = false;
	const FVessaUIAnchorData& A = AnchorData;
	double Y = A.AnchoredPosition.X;
	double Z = A.AnchoredPosition.Y;
	if (const UVessaWidget* P = GetLiveParent())
	{
		const double PW = P->GetWidth();
		const double PH = P->GetHeight();
		const FVector2D PP = P->AnchorData.Pivot;
		Y = ToFloat((A.AnchorMax.X - A.AnchorMin.X) * PW * A.Pivot.X + ToFloat(PW * A.AnchorMin.X + ToFloat(-(PW * PP.X))) + A.AnchoredPosition.X);
		Z = ToFloat((A.AnchorMax.Y - A.AnchorMin.Y) * PH * A.Pivot.Y + ToFloat(PH * A.AnchorMin.Y + ToFloat(-(PH * PP.Y))) + A.AnchoredPosition.Y);
	}
	bOutYChanged = std::abs(RelativeLocation.Y - Y) > 0.0;
	bOutZChanged = std::abs(RelativeLocation.Z - Z) > 0.0;
	if (bOutYChanged || bOutZChanged)
	{
		const FVector NewLocation(RelativeLocation.X, Y, Z);
		if (NewLocation != RelativeLocation)
		{
			RelativeLocation = NewLocation;
			MarkTransformDirty();
		}
	}
	bLocationFollowsAnchors = true;
}

// Inverse of UpdateLocationFromAnchors: location -390 in that 800 wide parent gives -390 + 400 - 0
// = 10. The two formulas must change together. Sizes do not depend on the position, so only the
// offsets go stale, and no cascade starts here.
void UVessaWidget::UpdateAnchoredPositionFromLocation()
{
	VessaGUI::NoteInheritedChange(this);
	FVector2D AP(RelativeLocation.Y, RelativeLocation.Z);
	const FVessaUIAnchorData& A = AnchorData;
	if (const UVessaWidget* P = GetLiveParent())
	{
		const double PW = P->GetWidth();
		const double PH = P->GetHeight();
		const FVector2D PP = P->AnchorData.Pivot;
		AP.X = RelativeLocation.Y - ToFloat(PW * A.AnchorMin.X + ToFloat(-(PW * PP.X))) - (A.AnchorMax.X - A.AnchorMin.X) * PW * A.Pivot.X;
		AP.Y = RelativeLocation.Z - ToFloat(PH * A.AnchorMin.Y + ToFloat(-(PH * PP.Y))) - (A.AnchorMax.Y - A.AnchorMin.Y) * PH * A.Pivot.Y;
	}
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyOffsets);
	if (AP != AnchorData.AnchoredPosition)
	{
		AnchorData.AnchoredPosition = AP;
	}
}

void UVessaWidget::OnRectChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse)
{
	RunRectCascade(bPivotChanged, bWidthChanged, bHeightChanged, bMarkDirty, bRecurse, false);
}

// Children are updated as usual, but this path syncs no slot size and marks no layout, so playing
// a layout animation does not ask for another layout.
void UVessaWidget::OnRectChangedByLayoutAnimation(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse)
{
	RunRectCascade(bPivotChanged, bWidthChanged, bHeightChanged, bMarkDirty, bRecurse, true);
}

// Carries a rectangle change down the tree: own location, cache marks, notification, then
// children. With bMarkDirty false the caller must already have marked or filled the cache, because
// children read this widget's size. A child's location depends on the parent's size and pivot, so
// valid children are visited even when their own size holds.
void UVessaWidget::RunRectCascade(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse, bool bByLayoutAnimation)
{
	VessaGUI::NoteInheritedChange(this);
	bool bYChanged = false;
	bool bZChanged = false;
	UpdateLocationFromAnchors(bYChanged, bZChanged);
	if (bMarkDirty)
	{
		VessaGUI::BumpGeometryStamp();
		MarkRectDirty((bWidthChanged ? DirtyWidth : 0u) | (bHeightChanged ? DirtyHeight : 0u) | DirtyOffsets);
	}
	// Skipped while the queue's Depth is above zero and during a layout animation, so sizes set
	// then do not reach the slot as authored ones.
	if (!bByLayoutAnimation && (bWidthChanged || bHeightChanged) && GetLayoutQueue().Depth <= 0 && IsValid(PanelSlot))
	{
		PanelSlot->SyncAuthoredSize();
	}
	NotifyDimensionsChanged(bPivotChanged, bWidthChanged, bHeightChanged);
	if (!bRecurse)
	{
		return;
	}
	EnsureChildrenSorted();
	// A copy of the list, because code run for one child may add, remove or move others during the
	// loop. The test below skips a child that has become invalid or has left this parent.
	const TArray<TObjectPtr<UVessaWidget>> Snapshot = Children;
	for (UVessaWidget* Child : Snapshot)
	{
		if (!IsValid(Child) || Child->Parent.Get() != this)
		{
			continue;
		}
		// Only an axis with stretched anchors takes its size from the parent. On the other axis
		// the child gets a new location and keeps its size.
		const bool bChildWidth = bWidthChanged && Child->XAnchorsStretch();
		const bool bChildHeight = bHeightChanged && Child->YAnchorsStretch();
		if (bByLayoutAnimation)
		{
			Child->OnRectChangedByLayoutAnimation(false, bChildWidth, bChildHeight, true, true);
			continue;
		}
		Child->OnRectChanged(false, bChildWidth, bChildHeight, true, true);
		// A child with its own LayoutSelf is marked on a size change of the parent even if its
		// anchors do not stretch.
		if (bChildWidth || bChildHeight || ((bWidthChanged || bHeightChanged) && IsValid(Child->LayoutSelf)))
		{
			MarkLayoutDirty(Child, false);
		}
	}
}

void UVessaWidget::SetAnchorData(const FVessaUIAnchorData& Value)
{
	VessaGUI::NoteInheritedChange(this);
	// Written whole and unconditionally: callers use it to force a full re-evaluation.
	AnchorData = Value;
	VessaGUI::BumpGeometryStamp();
	// Marked before the cascade, which is called with bMarkDirty false and would otherwise give
	// children a size worked out from the old anchors.
	MarkRectDirty(DirtyAllRect);
	OnRectChanged(true, true, true, false, true);
	MarkLayoutDirty(this, false);
}

// The pivot shifts the edges against the position but not the size, so only the offsets go stale.
// The cascade still runs, since the children's locations are measured from this pivot.
void UVessaWidget::SetPivot(FVector2D Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, AnchorData.Pivot))
	{
		return;
	}
	AnchorData.Pivot = Value;
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyOffsets);
	OnRectChanged(true, false, false, false, true);
	// No size changed, so the parent's container alone is asked to lay out again, not the chain
	// above it.
	if (ParentHasContainer(this))
	{
		MarkLayoutDirty(this, true);
	}
}

void UVessaWidget::SetAnchoredPosition(FVector2D Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, AnchorData.AnchoredPosition))
	{
		return;
	}
	AnchorData.AnchoredPosition = Value;
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyOffsets);
	// Both size flags are false: the children are visited, but none of them is told of a new size.
	OnRectChanged(false, false, false, false, true);
	if (ParentHasContainer(this))
	{
		MarkLayoutDirty(this, true);
	}
}

void UVessaWidget::SetHorizontalAnchoredPosition(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, AnchorData.AnchoredPosition.X))
	{
		return;
	}
	AnchorData.AnchoredPosition.X = Value;
	VessaGUI::BumpGeometryStamp();
	// The vertical offsets do not depend on this value, so their cached numbers stay valid.
	MarkRectDirty(DirtyLeft | DirtyRight);
	OnRectChanged(false, false, false, false, true);
	if (ParentHasContainer(this))
	{
		MarkLayoutDirty(this, true);
	}
}

void UVessaWidget::SetVerticalAnchoredPosition(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, AnchorData.AnchoredPosition.Y))
	{
		return;
	}
	AnchorData.AnchoredPosition.Y = Value;
	VessaGUI::BumpGeometryStamp();
	// Here the horizontal pair stays cached instead.
	MarkRectDirty(DirtyTop | DirtyBottom);
	OnRectChanged(false, false, false, false, true);
	if (ParentHasContainer(this))
	{
		MarkLayoutDirty(this, true);
	}
}

// SizeDelta feeds the size and, through the pivot, the offsets, so the whole cache goes stale.
// Ancestors may depend on the size, which is why the full upward layout mark is used.
void UVessaWidget::SetSizeDelta(FVector2D Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, AnchorData.SizeDelta))
	{
		return;
	}
	AnchorData.SizeDelta = Value;
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyAllRect);
	OnRectChanged(false, true, true, false, true);
	MarkLayoutDirty(this, false);
}

// Does with one cascade and one layout mark what two separate setters would do with two of each. A
// size change on a single axis is still reported for both.
void UVessaWidget::SetAnchoredPositionAndSizeDelta(FVector2D Position, FVector2D Size)
{
	VessaGUI::NoteInheritedChange(this);
	const bool bPositionChanged = DiffersWidget(Position, AnchorData.AnchoredPosition);
	const bool bSizeChanged = DiffersWidget(Size, AnchorData.SizeDelta);
	if (!bPositionChanged && !bSizeChanged)
	{
		return;
	}
	if (bPositionChanged)
	{
		AnchorData.AnchoredPosition = Position;
	}
	if (bSizeChanged)
	{
		AnchorData.SizeDelta = Size;
		VessaGUI::BumpGeometryStamp();
		MarkRectDirty(DirtyWidth | DirtyHeight);
	}
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyOffsets);
	OnRectChanged(false, bSizeChanged, bSizeChanged, false, true);
	MarkLayoutDirty(this, false);
}

// Anchors are fractions of the parent, so the call is ignored without a live one. SizeDelta is
// kept and the size moves instead: in an 800 wide parent with max 1 and SizeDelta -20, raising min
// from 0 to 0.5 takes the width from 780 to 380.
void UVessaWidget::SetAnchorMin(FVector2D Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!GetLiveParent() || !DiffersWidget(Value, AnchorData.AnchorMin))
	{
		return;
	}
	AnchorData.AnchorMin = Value;
	OnRectChanged(false, true, true, true, true);
	MarkLayoutDirty(this, false);
}

void UVessaWidget::SetAnchorMax(FVector2D Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!GetLiveParent() || !DiffersWidget(Value, AnchorData.AnchorMax))
	{
		return;
	}
	AnchorData.AnchorMax = Value;
	// The fourth argument makes the cascade mark size and offsets, so this setter does not mark
	// the cache itself.
	OnRectChanged(false, true, true, true, true);
	MarkLayoutDirty(this, false);
}

// Takes the resulting width, not a SizeDelta, and turns a negative value into 0. SizeDelta is
// solved backwards from it: 780 in an 800 wide parent with anchors 0 to 1 stores -20.
void UVessaWidget::SetWidth(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	const float V = Value > 0.f ? Value : 0.f;
	if (!DiffersWidget(V, GetWidth()))
	{
		return;
	}
	// The cached width is written directly and its bit cleared, so later reads return V itself and
	// not a value passed through SizeDelta. The cascade below gets bMarkDirty false to leave it
	// that way.
	RectDirtyMask &= ~DirtyWidth;
	CopyRectCacheToAnimatable();
	RectCache[RectWidth] = V;
	AnimatableWidth = V;
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyLeft | DirtyRight);
	const UVessaWidget* P = GetLiveParent();
	AnchorData.SizeDelta.X = (P && XAnchorsStretch()) ? V - (AnchorData.AnchorMax.X - AnchorData.AnchorMin.X) * P->GetWidth() : V;
	OnRectChanged(false, true, false, false, true);
	MarkLayoutDirty(this, false);
}

// Mirrors SetWidth: the height is cached directly, the top and bottom offsets go stale, and the
// horizontal entries stay valid.
void UVessaWidget::SetHeight(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	const float V = Value > 0.f ? Value : 0.f;
	if (!DiffersWidget(V, GetHeight()))
	{
		return;
	}
	RectDirtyMask &= ~DirtyHeight;
	CopyRectCacheToAnimatable();
	RectCache[RectHeight] = V;
	AnimatableHeight = V;
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyTop | DirtyBottom);
	const UVessaWidget* P = GetLiveParent();
	AnchorData.SizeDelta.Y = (P && YAnchorsStretch()) ? V - (AnchorData.AnchorMax.Y - AnchorData.AnchorMin.Y) * P->GetHeight() : V;
	OnRectChanged(false, false, true, false, true);
	MarkLayoutDirty(this, false);
}

// Moves the left edge and holds the right one, so the width changes. With a span of 800, right 0
// and pivot 0.5, a left of 50 gives width 750, SizeDelta -50 and position 25; GetAnchorOffsetLeft
// would return 25 + 25 = 50 from these. Ignored without a live parent.
void UVessaWidget::SetAnchorOffsetLeft(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
	// A stale entry says nothing about the real offset, so a raised bit counts as a change even if
	// the old number matches.
	if (DiffersWidget(Value, RectCache[RectLeft]) || (RectDirtyMask & DirtyLeft))
	{
		RectDirtyMask &= ~DirtyLeft;
		CopyRectCacheToAnimatable();
		RectCache[RectLeft] = Value;
		AnimatableAnchorLeft = Value;
		// Must be read before SizeDelta and AnchoredPosition are overwritten, because a stale
		// right offset is computed from both.
		const double R = GetAnchorOffsetRight();
		const double Span = (AnchorData.AnchorMax.X - AnchorData.AnchorMin.X) * P->GetWidth();
		const float Width = ToFloat(Span - R - Value);
		RectCache[RectWidth] = Width;
		RectDirtyMask &= ~DirtyWidth;
		AnchorData.SizeDelta.X = Width - Span;
		AnchorData.AnchoredPosition.X = ToFloat((-R - Value) * AnchorData.Pivot.X + Value);
		OnRectChanged(false, true, false, false, true);
		MarkLayoutDirty(this, false);
	}
	RectDirtyMask &= ~DirtyLeft;
	CopyRectCacheToAnimatable();
}

// Holds the left edge and moves the right one. With a span of 800, left 20 and pivot 0.5, a right
// of 30 gives width 750, SizeDelta -50 and position -5, from which the left offset is again -5 +
// 25 = 20.
void UVessaWidget::SetAnchorOffsetRight(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
	if (DiffersWidget(Value, RectCache[RectRight]) || (RectDirtyMask & DirtyRight))
	{
		RectDirtyMask &= ~DirtyRight;
		CopyRectCacheToAnimatable();
		RectCache[RectRight] = Value;
		AnimatableAnchorRight = Value;
		// Fetched while AnchorData still describes the old rectangle; this is the edge to hold.
		const double L = GetAnchorOffsetLeft();
		const double Span = (AnchorData.AnchorMax.X - AnchorData.AnchorMin.X) * P->GetWidth();
		const float Width = ToFloat(Span - Value - L);
		RectCache[RectWidth] = Width;
		RectDirtyMask &= ~DirtyWidth;
		AnchorData.SizeDelta.X = Width - Span;
		AnchorData.AnchoredPosition.X = ToFloat((-Value - L) * AnchorData.Pivot.X + L);
		OnRectChanged(false, true, false, false, true);
		MarkLayoutDirty(this, false);
	}
	RectDirtyMask &= ~DirtyRight;
	CopyRectCacheToAnimatable();
}

// Holds the bottom edge. With a span of 600, bottom 10 and pivot 0.5, a top of 40 gives height
// 550, SizeDelta -50 and position -15.
void UVessaWidget::SetAnchorOffsetTop(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
	if (DiffersWidget(Value, RectCache[RectTop]) || (RectDirtyMask & DirtyTop))
	{
		RectDirtyMask &= ~DirtyTop;
		CopyRectCacheToAnimatable();
		RectCache[RectTop] = Value;
		AnimatableAnchorTop = Value;
		const double B = GetAnchorOffsetBottom();
		const double Span = (AnchorData.AnchorMax.Y - AnchorData.AnchorMin.Y) * P->GetHeight();
		const float Height = ToFloat(Span - Value - B);
		RectCache[RectHeight] = Height;
		RectDirtyMask &= ~DirtyHeight;
		AnchorData.SizeDelta.Y = Height - Span;
		// Position is counted from the low edge, so the bottom offset is the one added at the end,
		// both here and in SetAnchorOffsetBottom.
		AnchorData.AnchoredPosition.Y = ToFloat((-Value - B) * AnchorData.Pivot.Y + B);
		OnRectChanged(false, false, true, false, true);
		MarkLayoutDirty(this, false);
	}
	RectDirtyMask &= ~DirtyTop;
	CopyRectCacheToAnimatable();
}

// Holds the top edge, so raising the bottom offset shrinks the height by the same amount.
void UVessaWidget::SetAnchorOffsetBottom(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
	if (DiffersWidget(Value, RectCache[RectBottom]) || (RectDirtyMask & DirtyBottom))
	{
		RectDirtyMask &= ~DirtyBottom;
		CopyRectCacheToAnimatable();
		RectCache[RectBottom] = Value;
		AnimatableAnchorBottom = Value;
		// The top offset may still be stale, so it too is read before AnchorData changes.
		const double T = GetAnchorOffsetTop();
		const double Span = (AnchorData.AnchorMax.Y - AnchorData.AnchorMin.Y) * P->GetHeight();
		const float Height = ToFloat(Span - T - Value);
		RectCache[RectHeight] = Height;
		RectDirtyMask &= ~DirtyHeight;
		AnchorData.SizeDelta.Y = Height - Span;
		AnchorData.AnchoredPosition.Y = ToFloat((-T - Value) * AnchorData.Pivot.Y + Value);
		OnRectChanged(false, false, true, false, true);
		MarkLayoutDirty(this, false);
	}
	RectDirtyMask &= ~DirtyBottom;
	CopyRectCacheToAnimatable();
}

// Sets the four insets together with one cascade. Insets of 10 on each side of an 800 by 600 span
// give a size of 780 by 580, SizeDelta -20 on both axes and, with a centred pivot, position 0.
void UVessaWidget::SetAnchorOffset(FMargin Value)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
	// Each axis is judged by itself, and a raised bit counts as a difference. The results become
	// the size flags of the cascade, so an untouched axis does not resize the children.
	const bool bX = (RectDirtyMask & (DirtyLeft | DirtyRight)) || DiffersWidget(Value.Left, RectCache[RectLeft]) || DiffersWidget(Value.Right, RectCache[RectRight]);
	const bool bY = (RectDirtyMask & (DirtyTop | DirtyBottom)) || DiffersWidget(Value.Top, RectCache[RectTop]) || DiffersWidget(Value.Bottom, RectCache[RectBottom]);
	if (!bX && !bY)
	{
		return;
	}
	RectCache[RectLeft] = Value.Left;
	RectCache[RectRight] = Value.Right;
	RectCache[RectTop] = Value.Top;
	RectCache[RectBottom] = Value.Bottom;
	const double SpanX = (AnchorData.AnchorMax.X - AnchorData.AnchorMin.X) * P->GetWidth();
	const double SpanY = (AnchorData.AnchorMax.Y - AnchorData.AnchorMin.Y) * P->GetHeight();
	RectCache[RectWidth] = ToFloat(SpanX) - Value.Right - Value.Left;
	RectCache[RectHeight] = ToFloat(SpanY) - Value.Top - Value.Bottom;
	// Size and offsets were all filled just above from the same numbers, so nothing is left to
	// work out again.
	RectDirtyMask = 0;
	AnchorData.SizeDelta.X = RectCache[RectWidth] - SpanX;
	AnchorData.SizeDelta.Y = RectCache[RectHeight] - SpanY;
	AnchorData.AnchoredPosition.X = ToFloat((-Value.Right - Value.Left) * AnchorData.Pivot.X + Value.Left);
	AnchorData.AnchoredPosition.Y = ToFloat((-Value.Top - Value.Bottom) * AnchorData.Pivot.Y + Value.Bottom);
	CopyRectCacheToAnimatable();
	OnRectChanged(false, bX, bY, false, true);
	MarkLayoutDirty(this, false);
}

// Axis 0 is horizontal and any other value vertical; Value holds the new min in X and the new max
// in Y. Without bKeepSize the offsets are held and the size follows: offsets 20 and 0 in an 800
// wide parent, with anchors going from 0..1 to 0..0.5, take the width from 780 to 380. With it,
// the width stays 780 and SizeDelta becomes 380.
void UVessaWidget::SetAnchorRange(int32 Axis, FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
	// References into AnchorData, so assigning Min and Max changes the anchors at once. A size
	// that is to be kept must therefore be read before those assignments.
	double& Min = Axis == 0 ? AnchorData.AnchorMin.X : AnchorData.AnchorMin.Y;
	double& Max = Axis == 0 ? AnchorData.AnchorMax.X : AnchorData.AnchorMax.Y;
	if (!DiffersWidget(Value.X, Min) && !DiffersWidget(Value.Y, Max))
	{
		return;
	}
	const double Low = Axis == 0 ? GetAnchorOffsetLeft() : GetAnchorOffsetBottom();
	const double High = Axis == 0 ? GetAnchorOffsetRight() : GetAnchorOffsetTop();
	const double ParentSize = Axis == 0 ? P->GetWidth() : P->GetHeight();
	float Size = 0.f;
	FVector RememberedLocation;
	if (bKeepSize)
	{
		Size = Axis == 0 ? GetWidth() : GetHeight();
		RememberedLocation = RelativeLocation;
		Min = Value.X;
		Max = Value.Y;
	}
	else
	{
		RememberedLocation = RelativeLocation;
		Min = Value.X;
		Max = Value.Y;
		Size = ToFloat((Max - Min) * ParentSize - High - Low);
	}
	// The position formula further down uses the old offsets, whose sum is minus the old
	// SizeDelta, and so gives back the former anchored position: offsets 20 and 0 with pivot 0.5
	// give -10 + 20 = 10.
	const double Pivot = Axis == 0 ? AnchorData.Pivot.X : AnchorData.Pivot.Y;
	RectCache[Axis == 0 ? RectWidth : RectHeight] = Size;
	RectDirtyMask &= ~(Axis == 0 ? DirtyWidth : DirtyHeight);
	(Axis == 0 ? AnchorData.SizeDelta.X : AnchorData.SizeDelta.Y) = Size - (Max - Min) * ParentSize;
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(Axis == 0 ? (DirtyLeft | DirtyRight) : (DirtyTop | DirtyBottom));
	(Axis == 0 ? AnchorData.AnchoredPosition.X : AnchorData.AnchoredPosition.Y) = ToFloat((-High - Low) * Pivot + Low);
	if (bKeepRelativeLocation)
	{
		SetRelativeLocation(RememberedLocation);
	}
	// A kept size is reported as no size change, so stretched children are not resized, though
	// their locations are still refreshed.
	OnRectChanged(false, !bKeepSize, !bKeepSize, false, true);
	MarkLayoutDirty(this, false);
}

void UVessaWidget::SetHorizontalAnchorMinMax(FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation)
{
	VessaGUI::NoteInheritedChange(this);
	SetAnchorRange(0, Value, bKeepSize, bKeepRelativeLocation);
}

void UVessaWidget::SetVerticalAnchorMinMax(FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation)
{
	VessaGUI::NoteInheritedChange(this);
	SetAnchorRange(1, Value, bKeepSize, bKeepRelativeLocation);
}

void UVessaWidget::SetHorizontalAndVerticalAnchorMinMax(FVector2D MinValue, FVector2D MaxValue, bool bKeepSize, bool bKeepRelativeLocation)
{
	VessaGUI::NoteInheritedChange(this);
	if (!GetLiveParent() || (!DiffersWidget(MinValue, AnchorData.AnchorMin) && !DiffersWidget(MaxValue, AnchorData.AnchorMax)))
	{
		return;
	}
	const FVector RememberedLocation = RelativeLocation;
	// Both sizes are read while the old anchors are in place; after the cascades they would
	// already follow the new ones.
	const float OldWidth = GetWidth();
	const float OldHeight = GetHeight();
	if (DiffersWidget(MinValue, AnchorData.AnchorMin))
	{
		AnchorData.AnchorMin = MinValue;
		OnRectChanged(false, true, true, true, true);
		MarkLayoutDirty(this, false);
	}
	if (DiffersWidget(MaxValue, AnchorData.AnchorMax))
	{
		AnchorData.AnchorMax = MaxValue;
		OnRectChanged(false, true, true, true, true);
		MarkLayoutDirty(this, false);
	}
	if (bKeepSize)
	{
		// SetWidth and SetHeight solve SizeDelta against the new span, so they have to come after
		// both anchor corners are written.
		SetWidth(OldWidth);
		SetHeight(OldHeight);
	}
	if (bKeepRelativeLocation)
	{
		// Restored last, because each cascade above may rewrite RelativeLocation from the anchors.
		SetRelativeLocation(RememberedLocation);
	}
}

void UVessaWidget::SetPositionForLayoutAnimation(FVector2D Position)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Position, AnchorData.AnchoredPosition))
	{
		return;
	}
	AnchorData.AnchoredPosition = Position;
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyOffsets);
	// The size flags are true although only the position moved, so the cascade also marks width
	// and height for recomputing.
	OnRectChangedByLayoutAnimation(false, true, true, true, true);
}

void UVessaWidget::SetSizeForLayoutAnimation(FVector2D Size)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Size, AnchorData.SizeDelta))
	{
		return;
	}
	AnchorData.SizeDelta = Size;
	VessaGUI::BumpGeometryStamp();
	// Only the offsets are marked at this point; width and height are marked in the cascade,
	// through its size flags and bMarkDirty.
	MarkRectDirty(DirtyOffsets);
	OnRectChangedByLayoutAnimation(false, true, true, true, true);
}

void UVessaWidget::SetPositionAndSizeForLayoutAnimation(FVector2D Position, FVector2D Size)
{
	VessaGUI::NoteInheritedChange(this);
	const bool bPosition = DiffersWidget(Position, AnchorData.AnchoredPosition);
	const bool bSize = DiffersWidget(Size, AnchorData.SizeDelta);
	if (!bPosition && !bSize)
	{
		return;
	}
	if (bPosition)
	{
		AnchorData.AnchoredPosition = Position;
	}
	if (bSize)
	{
		AnchorData.SizeDelta = Size;
	}
	VessaGUI::BumpGeometryStamp();
	MarkRectDirty(DirtyOffsets);
	// One cascade covers both values. As in the two setters above, the animation path is used, so
	// no layout mark follows.
	OnRectChangedByLayoutAnimation(false, true, true, true, true);
}

namespace
{
// One line per layout mark while "vessagui.LayoutTrace" is on: which widget asked, why, and the
// widget the mark queued (or stopped at), to follow where a relayout comes from.
void TraceLayoutMark(const UVessaWidget* Widget, const TCHAR* Reason, const UVessaWidget* Queued)
{
	// Leaves before the path names are built, so a mark costs little while tracing is off. The
	// variable is read for the game thread, so marks belong there.
	if (CVarVessaGUILayoutTrace.GetValueOnGameThread() == 0)
	{
		return;
	}
	UE_LOG(LogVessaGUI, Log, TEXT("Layout mark %s (%s): %s"), *Widget->GetPathDisplayName(), Reason,
		Queued ? *Queued->GetPathDisplayName() : TEXT("none"));
}
}

// Invalidates layout objects and queues one widget for the manager. The parent-only form stays one
// level up; the full form climbs and queues the highest widget with a layout object. If a widget's
// parent has a container, the grandparent none and the one above it another, both containers are
// invalidated and the last of the three is queued.
void UVessaWidget::MarkLayoutDirty(UVessaWidget* Widget, bool bParentOnly)
{
	if (!IsValid(Widget))
	{
		return;
	}
	FVessaLayoutQueue& Queue = Widget->GetLayoutQueue();
	UVessaUIManagerWorldSubsystem* Manager = Widget->GetWorldUIManager();
	if (bParentOnly)
	{
		UVessaWidget* P = Widget->GetLiveParent();
		// While the parent is arranging, changes to its children are its own layout results, and
		// marking it would queue the layout again.
		if (!P || !IsValid(P->LayoutContainer) || Queue.IsArranging(P))
		{
			return;
		}
		P->LayoutContainer->InvalidateLayout();
		if (IsValid(Widget->LayoutSelf))
		{
			Widget->LayoutSelf->InvalidateLayout();
		}
		if (Manager)
		{
			Manager->AddPendingWidget(P);
		}
		TraceLayoutMark(Widget, TEXT("slot change"), P);
		return;
	}
	UVessaWidget* TopMost = nullptr;
	// Remembers the widgets already climbed, so a loop in the parent links ends the walk instead
	// of hanging it.
	TVessaParentWalkGuard<UVessaWidget, 16> Visited;
	for (UVessaWidget* E = Widget; IsValid(E); E = E->GetLiveParent())
	{
		if (Visited.Contains(E))
		{
			break;
		}
		Visited.Add(E);
		// Stops without queueing anything, but the layout objects passed on the way up stay
		// invalidated.
		if (Queue.IsArranging(E))
		{
			TraceLayoutMark(Widget, TEXT("stopped at a widget receiving layout results"), E);
			return;
		}
		bool bMarked = false;
		if (IsValid(E->LayoutContainer))
		{
			E->LayoutContainer->InvalidateLayout();
			bMarked = true;
		}
		if (IsValid(E->LayoutSelf))
		{
			E->LayoutSelf->InvalidateLayout();
			bMarked = true;
		}
		if (bMarked)
		{
			TopMost = E;
		}
		// Tested after the widget's own layout objects were invalidated: a widget that ignores
		// layout can still be the one queued, but nothing above it is touched.
		if (E->bIgnoreLayout)
		{
			break;
		}
	}
	if (Manager)
	{
		// With no layout object found on the way, the widget that asked is queued itself.
		Manager->AddPendingWidget(TopMost ? TopMost : Widget);
	}
	TraceLayoutMark(Widget, TEXT("rebuild"), TopMost ? TopMost : Widget);
}
