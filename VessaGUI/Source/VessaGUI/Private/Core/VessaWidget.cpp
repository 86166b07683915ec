// The widget's data model, its rectangle and its transforms. Hierarchy, state, lifecycle,
// components and canvas lookup live in the sibling files of this directory.
#include "Core/VessaWidget.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaGeometryStamp.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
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
constexpr uint32 DirtyWidth = 1u << 0;
constexpr uint32 DirtyHeight = 1u << 1;
constexpr uint32 DirtyLeft = 1u << 2;
constexpr uint32 DirtyRight = 1u << 3;
constexpr uint32 DirtyTop = 1u << 4;
constexpr uint32 DirtyBottom = 1u << 5;
constexpr uint32 DirtyOffsets = DirtyLeft | DirtyRight | DirtyTop | DirtyBottom;
constexpr uint32 DirtyAllRect = 0x3f;

// A float counts as changed only when it is less or greater than the stored one, so a NaN
// never applies.
bool DiffersWidget(double A, double B)
{
	return A < B || A > B;
}
bool DiffersWidget(const FVector2D& A, const FVector2D& B)
{
	return DiffersWidget(A.X, B.X) || DiffersWidget(A.Y, B.Y);
}
bool DiffersWidget(const FVector& A, const FVector& B)
{
	return DiffersWidget(A.X, B.X) || DiffersWidget(A.Y, B.Y) || DiffersWidget(A.Z, B.Z);
}
bool DiffersWidget(const FRotator& A, const FRotator& B)
{
	return DiffersWidget(A.Pitch, B.Pitch) || DiffersWidget(A.Yaw, B.Yaw) || DiffersWidget(A.Roll, B.Roll);
}
bool DiffersWidget(const FQuat& A, const FQuat& B)
{
	return DiffersWidget(A.X, B.X) || DiffersWidget(A.Y, B.Y) || DiffersWidget(A.Z, B.Z) || DiffersWidget(A.W, B.W);
}

float ToFloat(double Value)
{
	return static_cast<float>(Value);
}

// The render transform's "no change" threshold is the single-precision 0.0001 widened.
const double RenderEpsilon = static_cast<double>(0.0001f);

double NormaliseAxis(double Angle)
{
	double A = std::fmod(Angle, 360.0);
	if (A < 0.0)
	{
		A += 360.0;
	}
	if (A > 180.0)
	{
		A -= 360.0;
	}
	return A;
}

// Writes the relative rotation and its rotator view together, so the invariant between the
// two holds after every store.
FRotator RotatorFromQuat(const FQuat& Q)
{
	return Q.Rotator();
}

int32 QuietRenderLayers()
{
	return CVarVessaUIQuietRenderLayers.GetValueOnGameThread();
}
}

UVessaWidget::UVessaWidget()
{
	VessaGUI::NoteInheritedChange(this);
}

UVessaWidget::~UVessaWidget() = default;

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
	UVessaWidget* Self = const_cast<UVessaWidget*>(this);
	Self->AnimatableWidth = RectCache[RectWidth];
	Self->AnimatableHeight = RectCache[RectHeight];
	Self->AnimatableAnchorLeft = RectCache[RectLeft];
	Self->AnimatableAnchorRight = RectCache[RectRight];
	Self->AnimatableAnchorTop = RectCache[RectTop];
	Self->AnimatableAnchorBottom = RectCache[RectBottom];
}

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
	return FMargin(GetAnchorOffsetLeft(), GetAnchorOffsetTop(), GetAnchorOffsetRight(), GetAnchorOffsetBottom());
}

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

void UVessaWidget::UpdateLocationFromAnchors(bool& bOutYChanged, bool& bOutZChanged)
{
	VessaGUI::NoteInheritedChange(this);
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

void UVessaWidget::OnRectChangedByLayoutAnimation(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged, bool bMarkDirty, bool bRecurse)
{
	RunRectCascade(bPivotChanged, bWidthChanged, bHeightChanged, bMarkDirty, bRecurse, true);
}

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
	const TArray<TObjectPtr<UVessaWidget>> Snapshot = Children;
	for (UVessaWidget* Child : Snapshot)
	{
		if (!IsValid(Child) || Child->Parent.Get() != this)
		{
			continue;
		}
		const bool bChildWidth = bWidthChanged && Child->XAnchorsStretch();
		const bool bChildHeight = bHeightChanged && Child->YAnchorsStretch();
		if (bByLayoutAnimation)
		{
			Child->OnRectChangedByLayoutAnimation(false, bChildWidth, bChildHeight, true, true);
			continue;
		}
		Child->OnRectChanged(false, bChildWidth, bChildHeight, true, true);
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
	MarkRectDirty(DirtyAllRect);
	OnRectChanged(true, true, true, false, true);
	MarkLayoutDirty(this, false);
}

namespace
{
bool ParentHasContainer(const UVessaWidget* Widget)
{
	const UVessaWidget* P = Widget->GetParent();
	return IsValid(P) && IsValid(P->GetLayoutContainer());
}
}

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
	MarkRectDirty(DirtyTop | DirtyBottom);
	OnRectChanged(false, false, false, false, true);
	if (ParentHasContainer(this))
	{
		MarkLayoutDirty(this, true);
	}
}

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
	OnRectChanged(false, true, true, true, true);
	MarkLayoutDirty(this, false);
}

void UVessaWidget::SetWidth(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	const float V = Value > 0.f ? Value : 0.f;
	if (!DiffersWidget(V, GetWidth()))
	{
		return;
	}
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

void UVessaWidget::SetAnchorOffsetLeft(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
	if (DiffersWidget(Value, RectCache[RectLeft]) || (RectDirtyMask & DirtyLeft))
	{
		RectDirtyMask &= ~DirtyLeft;
		CopyRectCacheToAnimatable();
		RectCache[RectLeft] = Value;
		AnimatableAnchorLeft = Value;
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
		AnchorData.AnchoredPosition.Y = ToFloat((-Value - B) * AnchorData.Pivot.Y + B);
		OnRectChanged(false, false, true, false, true);
		MarkLayoutDirty(this, false);
	}
	RectDirtyMask &= ~DirtyTop;
	CopyRectCacheToAnimatable();
}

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

void UVessaWidget::SetAnchorOffset(FMargin Value)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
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
	RectDirtyMask = 0;
	AnchorData.SizeDelta.X = RectCache[RectWidth] - SpanX;
	AnchorData.SizeDelta.Y = RectCache[RectHeight] - SpanY;
	AnchorData.AnchoredPosition.X = ToFloat((-Value.Right - Value.Left) * AnchorData.Pivot.X + Value.Left);
	AnchorData.AnchoredPosition.Y = ToFloat((-Value.Top - Value.Bottom) * AnchorData.Pivot.Y + Value.Bottom);
	CopyRectCacheToAnimatable();
	OnRectChanged(false, bX, bY, false, true);
	MarkLayoutDirty(this, false);
}

void UVessaWidget::SetAnchorRange(int32 Axis, FVector2D Value, bool bKeepSize, bool bKeepRelativeLocation)
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	if (!P)
	{
		return;
	}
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
		SetWidth(OldWidth);
		SetHeight(OldHeight);
	}
	if (bKeepRelativeLocation)
	{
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
	OnRectChangedByLayoutAnimation(false, true, true, true, true);
}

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
		return;
	}
	UVessaWidget* TopMost = nullptr;
	TVessaParentWalkGuard<UVessaWidget, 16> Visited;
	for (UVessaWidget* E = Widget; IsValid(E); E = E->GetLiveParent())
	{
		if (Visited.Contains(E))
		{
			break;
		}
		Visited.Add(E);
		if (Queue.IsArranging(E))
		{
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
		if (E->bIgnoreLayout)
		{
			break;
		}
	}
	if (Manager)
	{
		Manager->AddPendingWidget(TopMost ? TopMost : Widget);
	}
}

// Transforms --------------------------------------------------------------------------------------

FTransform UVessaWidget::GetRelativeTransform() const
{
	return FTransform(RelativeRotation, RelativeLocation, FVector(RelativeScale.X, RelativeScale.Y * LayoutScaleX, RelativeScale.Z * LayoutScaleY));
}

FTransform UVessaWidget::GetRenderTransform() const
{
	if (!bHasRenderTransform)
	{
		return FTransform::Identity;
	}
	const double W = GetWidth();
	const double H = GetHeight();
	const double DY = W * RenderTransformPivot.X - ToFloat(W * AnchorData.Pivot.X);
	const double DZ = H * RenderTransformPivot.Y - ToFloat(H * AnchorData.Pivot.Y);
	const FTransform ToPivot(FVector(0, -DY, -DZ));
	const FTransform RotateScale(RenderRotation.Quaternion(), FVector::ZeroVector, RenderScale);
	const FTransform FromPivot(FVector(0, DY, DZ));
	const FTransform Offset(RenderTranslation);
	return ToPivot * RotateScale * FromPivot * Offset;
}

FTransform UVessaWidget::GetLocalTransform() const
{
	const FTransform Relative = GetRelativeTransform();
	return bHasRenderTransform ? GetRenderTransform() * Relative : Relative;
}

void UVessaWidget::UpdateWorldTransform() const
{
	const FTransform Local = GetLocalTransform();
	if (UVessaWidget* P = Parent.Get())
	{
		if (P->bWorldTransformStale)
		{
			P->UpdateWorldTransform();
		}
		CachedWorldTransform = Local * P->CachedWorldTransform;
		P->bSubtreeMarkedStale = false;
	}
	else if (USceneComponent* Attached = GetAttachedRootSceneComponent())
	{
		// A root that follows a scene component (a screen placed in a level) stands in that
		// component's frame: the actor's location and turn carry the whole tree.
		CachedWorldTransform = Local * Attached->GetComponentTransform();
	}
	else
	{
		CachedWorldTransform = Local;
	}
	bWorldTransformStale = false;
}

FTransform UVessaWidget::ComputeWorldTransform() const
{
	const FTransform Local = GetLocalTransform();
	if (const UVessaWidget* P = Parent.Get())
	{
		return Local * (P->bWorldTransformStale ? P->ComputeWorldTransform() : P->CachedWorldTransform);
	}
	if (USceneComponent* Attached = GetAttachedRootSceneComponent())
	{
		return Local * Attached->GetComponentTransform();
	}
	return Local;
}

FTransform UVessaWidget::GetTransformToRootCanvas() const
{
	FTransform Result = GetRelativeTransform();
	TSet<const UVessaWidget*> Visited;
	Visited.Add(this);
	for (const UVessaWidget* P = GetLiveParent(); P && !Visited.Contains(P); P = P->GetLiveParent())
	{
		Visited.Add(P);
		Result = Result * P->GetRelativeTransform();
	}
	if (USceneComponent* Attached = GetAttachedRootSceneComponent())
	{
		Result = Result * Attached->GetComponentTransform();
	}
	return Result;
}

FTransform UVessaWidget::GetWorldTransform() const
{
	if (bWorldTransformStale)
	{
		UpdateWorldTransform();
	}
	return CachedWorldTransform;
}

FVector UVessaWidget::GetForwardVector() const
{
	return GetWorldTransform().GetRotation().RotateVector(FVector(1, 0, 0));
}

FVector UVessaWidget::GetRightVector() const
{
	return GetWorldTransform().GetRotation().RotateVector(FVector(0, 1, 0));
}

FVector UVessaWidget::GetUpVector() const
{
	return GetWorldTransform().GetRotation().RotateVector(FVector(0, 0, 1));
}

void UVessaWidget::SetRelativeLocation(FVector Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, RelativeLocation))
	{
		return;
	}
	RelativeLocation = Value;
	MarkTransformDirty();
	if (bLocationFollowsAnchors)
	{
		UpdateAnchoredPositionFromLocation();
		if (ParentHasContainer(this))
		{
			MarkLayoutDirty(this, true);
		}
	}
}

void UVessaWidget::SetRelativeLocationAndRotation(FVector InLocation, FQuat InRotation)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(InLocation, RelativeLocation) && !DiffersWidget(InRotation, RelativeRotation))
	{
		return;
	}
	RelativeLocation = InLocation;
	RelativeRotation = InRotation;
	RelativeRotationEuler = RotatorFromQuat(InRotation);
	MarkTransformDirty();
	if (bLocationFollowsAnchors)
	{
		UpdateAnchoredPositionFromLocation();
		if (ParentHasContainer(this))
		{
			MarkLayoutDirty(this, true);
		}
	}
}

void UVessaWidget::SetRelativeRotation(FQuat Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, RelativeRotation))
	{
		return;
	}
	RelativeRotation = Value;
	RelativeRotationEuler = RotatorFromQuat(Value);
	MarkTransformDirty();
}

void UVessaWidget::SetRelativeRotationEuler(FRotator Value)
{
	VessaGUI::NoteInheritedChange(this);
	// The rotator keeps what the user wrote (a roll of 370 stays 370); the quaternion is the truth.
	RelativeRotationEuler = Value;
	const FQuat Q = Value.Quaternion();
	if (DiffersWidget(Q, RelativeRotation))
	{
		RelativeRotation = Q;
		MarkTransformDirty();
	}
}

void UVessaWidget::SetRelativeScale(FVector Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, RelativeScale))
	{
		return;
	}
	RelativeScale = Value;
	MarkTransformDirty();
}

void UVessaWidget::SetLayoutScale(float X, float Y)
{
	VessaGUI::NoteInheritedChange(this);
	auto Clean = [](float V) { return std::isfinite(V) ? (V < 0.f ? 0.f : V) : 1.f; };
	const float NX = Clean(X);
	const float NY = Clean(Y);
	if (!DiffersWidget(NX, LayoutScaleX) && !DiffersWidget(NY, LayoutScaleY))
	{
		return;
	}
	LayoutScaleX = NX;
	LayoutScaleY = NY;
	MarkTransformDirty();
}

void UVessaWidget::SetWorldLocation(FVector Value)
{
	VessaGUI::NoteInheritedChange(this);
	SetWorldLocationAndRotation(Value, GetWorldTransform().GetRotation());
}

void UVessaWidget::SetWorldRotation(FQuat Value)
{
	VessaGUI::NoteInheritedChange(this);
	SetWorldLocationAndRotation(GetWorldTransform().GetTranslation(), Value);
}

void UVessaWidget::SetWorldLocationAndRotation(FVector InLocation, FQuat InRotation)
{
	VessaGUI::NoteInheritedChange(this);
	SetWorldTransformInternal(FTransform(InRotation, InLocation, GetWorldTransform().GetScale3D()));
}

void UVessaWidget::SetWorldTransformInternal(const FTransform& WorldTransform)
{
	VessaGUI::NoteInheritedChange(this);
	FTransform Relative = WorldTransform;
	if (const UVessaWidget* P = GetLiveParent())
	{
		Relative = WorldTransform.GetRelativeTransform(P->GetTransformToRootCanvas());
	}
	else if (USceneComponent* Attached = GetAttachedRootSceneComponent())
	{
		Relative = WorldTransform.GetRelativeTransform(Attached->GetComponentTransform());
	}
	RelativeLocation = Relative.GetTranslation();
	RelativeRotation = Relative.GetRotation();
	RelativeRotationEuler = RotatorFromQuat(RelativeRotation);
	const FVector S = Relative.GetScale3D();
	RelativeScale.X = S.X;
	if (std::abs(LayoutScaleX) > 1e-8)
	{
		RelativeScale.Y = S.Y / LayoutScaleX;
	}
	if (std::abs(LayoutScaleY) > 1e-8)
	{
		RelativeScale.Z = S.Z / LayoutScaleY;
	}
	MarkTransformDirty();
	if (bLocationFollowsAnchors)
	{
		UpdateAnchoredPositionFromLocation();
		MarkLayoutDirty(this, false);
	}
}

void UVessaWidget::SetRenderValueCommon()
{
	VessaGUI::NoteInheritedChange(this);
	UpdateHasRenderTransform();
	if (UVessaCanvas* Canvas = GetRenderCanvasKept())
	{
		Canvas->TrackWidgetForRenderLayerPromotion(this);
	}
	MarkTransformDirty();
}

void UVessaWidget::SetRenderTranslation(FVector Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, RenderTranslation))
	{
		return;
	}
	RenderTranslation = Value;
	SetRenderValueCommon();
}

void UVessaWidget::SetRenderRotation(FRotator Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, RenderRotation))
	{
		return;
	}
	RenderRotation = Value;
	SetRenderValueCommon();
}

void UVessaWidget::SetRenderScale(FVector Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, RenderScale))
	{
		return;
	}
	RenderScale = Value;
	SetRenderValueCommon();
}

void UVessaWidget::SetRenderTransformPivot(FVector2D Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, RenderTransformPivot))
	{
		return;
	}
	RenderTransformPivot = Value;
	SetRenderValueCommon();
}

void UVessaWidget::SetRenderTransformAngle(float InAngle)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(InAngle, RenderRotation.Roll))
	{
		return;
	}
	RenderRotation.Roll = InAngle;
	SetRenderValueCommon();
}

void UVessaWidget::SetRenderOffset(FVector2D InOffset)
{
	VessaGUI::NoteInheritedChange(this);
	SetRenderTranslation(FVector(RenderTranslation.X, InOffset.X, InOffset.Y));
}

void UVessaWidget::SetRenderShear(FVector2D Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!(std::abs(Value.X - RenderShear.X) > 0.0001 || std::abs(Value.Y - RenderShear.Y) > 0.0001))
	{
		return;
	}
	RenderShear = Value;
	UpdateShearInHierarchy();
	MarkTransformDirty();
	MarkWidgetDirty(true);
}

void UVessaWidget::ClearRenderTransform()
{
	VessaGUI::NoteInheritedChange(this);
	if (bHasRenderTransform)
	{
		RenderTranslation = FVector(0, 0, 0);
		RenderRotation = FRotator(0, 0, 0);
		RenderScale = FVector(1, 1, 1);
		SetRenderValueCommon();
	}
	if (HasOwnRenderShear())
	{
		RenderShear = FVector2D(0, 0);
		UpdateShearInHierarchy();
		MarkTransformDirty();
		MarkWidgetDirty(true);
	}
}

bool UVessaWidget::HasOwnRenderShear() const
{
	return std::abs(RenderShear.X) > 0.0001 || std::abs(RenderShear.Y) > 0.0001;
}

bool UVessaWidget::HasInheritedPerspective() const
{
	const UVessaWidget* P = GetLiveParent();
	return P && P->bPerspectiveInHierarchy;
}

void UVessaWidget::UpdateHasRenderTransform()
{
	VessaGUI::NoteInheritedChange(this);
	const FVector& T = RenderTranslation;
	const FVector& S = RenderScale;
	bHasRenderTransform = std::abs(T.X) > RenderEpsilon || std::abs(T.Y) > RenderEpsilon || std::abs(T.Z) > RenderEpsilon
		|| std::abs(NormaliseAxis(RenderRotation.Pitch)) > RenderEpsilon || std::abs(NormaliseAxis(RenderRotation.Yaw)) > RenderEpsilon
		|| std::abs(NormaliseAxis(RenderRotation.Roll)) > RenderEpsilon || std::abs(S.X - 1.0) > RenderEpsilon
		|| std::abs(S.Y - 1.0) > RenderEpsilon || std::abs(S.Z - 1.0) > RenderEpsilon;
}

void UVessaWidget::UpdateShearInHierarchy()
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	const bool bValue = HasOwnRenderShear() || (P && P->bShearInHierarchy);
	if (bValue == bShearInHierarchy)
	{
		return;
	}
	bShearInHierarchy = bValue;
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			Child->UpdateShearInHierarchy();
		}
	}
}

void UVessaWidget::UpdatePerspectiveInHierarchy()
{
	VessaGUI::NoteInheritedChange(this);
	const UVessaWidget* P = GetLiveParent();
	const bool bValue = bPerspective || (P && P->bPerspectiveInHierarchy);
	if (bValue == bPerspectiveInHierarchy)
	{
		return;
	}
	bPerspectiveInHierarchy = bValue;
	VessaGUI::BumpHitTestStamp();
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			Child->UpdatePerspectiveInHierarchy();
		}
	}
}

void UVessaWidget::SetPerspective(bool Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == bPerspective)
	{
		return;
	}
	bPerspective = Value;
	UpdatePerspectiveInHierarchy();
	MarkTransformDirty();
	MarkWidgetDirty(true);
}

void UVessaWidget::SetPerspectiveFieldOfView(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	float V = Value > 179.f ? 179.f : Value;
	V = V < 1.f ? 1.f : V;
	if (!DiffersWidget(V, PerspectiveFieldOfView))
	{
		return;
	}
	PerspectiveFieldOfView = V;
	UpdatePerspectiveInHierarchy();
	MarkTransformDirty();
	MarkWidgetDirty(true);
}

void UVessaWidget::SetPerspectiveOrigin(FVector2D Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (!DiffersWidget(Value, PerspectiveOrigin))
	{
		return;
	}
	PerspectiveOrigin = Value;
	UpdatePerspectiveInHierarchy();
	MarkTransformDirty();
	MarkWidgetDirty(true);
}

float UVessaWidget::GetPerspectiveDistance() const
{
	float F = PerspectiveFieldOfView;
	F = F < 1.f ? 1.f : (F > 179.f ? 179.f : F);
	return GetWidth() * 0.5f / std::tan(F * 3.14159265358979323846f / 360.f);
}

UVessaWidget::FTransformChanged& UVessaWidget::GetTransformChangedEvent()
{
	bHasTransformListeners = true;
	VessaBumpChangeCounter();
	return OnTransformChangedEvent;
}

void UVessaWidget::MarkTransformDirty(bool bUnused)
{
	VessaGUI::NoteInheritedChange(this);
	(void)bUnused;
	bOwnTransformChanged = true;
	const bool bAlreadyMarked = bWorldTransformStale && IsTransformNoticePending();
	if (!bAlreadyMarked)
	{
		MarkSubtreeTransformStale();
	}
	if (OwnsRenderLayer())
	{
		const bool bListeners = bHasTransformListeners && OnTransformChangedEvent.IsBound();
		if (!bListeners && QuietRenderLayers() != 0 && IsSubtreeMovableInPlace())
		{
			ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::TransformNoticePending);
			bOwnTransformChanged = false;
			if (bAlreadyMarked)
			{
				if (UVessaWidget* P = Parent.Get())
				{
					P->bSubtreeMarkedStale = false;
				}
			}
			if (UVessaCanvas* Canvas = GetRenderCanvasKept())
			{
				Canvas->RequestRenderLayerPlacement(this);
			}
			return;
		}
	}
	if (UVessaUIManagerWorldSubsystem* Manager = OwningUIManager.Get())
	{
		if (Manager->ShouldDeferTransformNotifications())
		{
			Manager->QueueTransformNotice(this);
			return;
		}
	}
	FlushTransformNotices();
}

void UVessaWidget::MarkSubtreeTransformStale()
{
	VessaGUI::BumpGeometryStamp();
	bWorldTransformStale = true;
	AddRenderLayerFlags(EVessaWidgetRenderLayerFlags::TransformNoticePending);
	bBoundsStale = true;
	if (CarriesCanvas())
	{
		if (UVessaCanvas* Canvas = RenderCanvas.Get())
		{
			Canvas->MarkViewProjectionDirty();
		}
	}
	if (!bSubtreeMarkedStale)
	{
		for (UVessaWidget* Child : Children)
		{
			if (Child && !(Child->bWorldTransformStale && Child->IsTransformNoticePending()))
			{
				Child->MarkSubtreeTransformStale();
			}
		}
		bSubtreeMarkedStale = true;
	}
}

void UVessaWidget::FlushTransformNotices()
{
	if (!IsValid(this) || !IsTransformNoticePending())
	{
		return;
	}
	struct FEntry
	{
		UVessaWidget* Widget;
		bool bInsideLayer;
		bool bAncestorMoved;
		UVessaWidget* Parent;
	};
	enum class ENotice { CanvasHost, Layer, Quiet, Plain };
	TArray<FEntry> Stack;
	Stack.Add({this, false, true, Parent.Get()});
	const bool bQuietLayers = QuietRenderLayers() != 0;
	while (Stack.Num() > 0)
	{
		const FEntry Entry = Stack.Pop();
		UVessaWidget* W = Entry.Widget;
		if (!IsValid(W) || !W->IsTransformNoticePending())
		{
			continue;
		}
		const bool bMoved = Entry.bAncestorMoved || W->bOwnTransformChanged;
		W->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::TransformNoticePending);
		W->bOwnTransformChanged = false;
		if (Entry.Parent)
		{
			Entry.Parent->bSubtreeMarkedStale = false;
		}
		const bool bListeners = W->bHasTransformListeners && W->OnTransformChangedEvent.IsBound();
		ENotice Kind = ENotice::Plain;
		bool bChildInsideLayer = Entry.bInsideLayer;
		bool bChildMoved = bMoved;
		bool bDescend = true;
		if (W->CarriesCanvas())
		{
			Kind = ENotice::CanvasHost;
			bChildInsideLayer = false;
		}
		else if (W->OwnsRenderLayer())
		{
			Kind = ENotice::Layer;
			bChildInsideLayer = true;
			bChildMoved = false;
			bDescend = !(bQuietLayers && W->IsSubtreeMovableInPlace());
		}
		else if (Entry.bInsideLayer && !bMoved)
		{
			Kind = ENotice::Quiet;
		}
		if (Kind != ENotice::Quiet || bListeners)
		{
			if (W->bWorldTransformStale)
			{
				W->UpdateWorldTransform();
			}
		}
		UVessaCanvas* Canvas = W->RenderCanvas.Get();
		switch (Kind)
		{
		case ENotice::CanvasHost:
			if (Canvas)
			{
				Canvas->MarkWidgetDirty(W, true);
				Canvas->MarkViewProjectionDirty();
			}
			W->OnWorldTransformChanged();
			break;
		case ENotice::Layer:
			if (Canvas)
			{
				Canvas->RequestRenderLayerPlacement(W);
			}
			break;
		case ENotice::Plain:
			if (Canvas)
			{
				Canvas->MarkWidgetMoved(W);
			}
			W->OnWorldTransformChanged();
			break;
		case ENotice::Quiet:
			break;
		}
		if (W->bHasTransformListeners && W->OnTransformChangedEvent.IsBound())
		{
			W->OnTransformChangedEvent.Broadcast();
		}
		if (bDescend && IsValid(W))
		{
			W->EnsureChildrenSorted();
			for (int32 Index = W->Children.Num() - 1; Index >= 0; --Index)
			{
				UVessaWidget* Child = W->Children[Index];
				if (IsValid(Child) && Child->IsTransformNoticePending())
				{
					Stack.Add({Child, bChildInsideLayer, bChildMoved, W});
				}
			}
		}
	}
}

void UVessaWidget::OnWorldTransformChanged()
{
	if (IsValid(LayoutContainer))
	{
		LayoutContainer->OnWidgetTransformChanged();
	}
	if (IsValid(LayoutSelf))
	{
		LayoutSelf->OnWidgetTransformChanged();
	}
	if (IsValid(Visual))
	{
		Visual->OnTransformUpdated();
	}
}
