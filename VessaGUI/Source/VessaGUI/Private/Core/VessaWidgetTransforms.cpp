// The widget's local, world and render transforms: relative location, rotation and scale, the
// render transform and shear, perspective, and the marking and notices of transform changes.
#include "Core/VessaWidget.h"
#include "Core/VessaWidgetValueRules.h"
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
using VessaWidgetValueRules::DiffersWidget;
using VessaWidgetValueRules::ParentHasContainer;
using VessaWidgetValueRules::RotatorFromQuat;
using VessaWidgetValueRules::ToFloat;

// The render transform's "no change" threshold is the single-precision 0.0001 widened.
const double RenderEpsilon = static_cast<double>(0.0001f);

// Folds an angle into the range above -180 up to 180. The remainder keeps the sign of its input,
// so negatives are lifted first: -350 becomes 10, 359 becomes -1, and 540 becomes 180.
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

// Read on the game thread. A non-zero value lets MarkTransformDirty and FlushTransformNotices move
// a whole render layer without visiting its children.
int32 QuietRenderLayers()
{
	return CVarVessaUIQuietRenderLayers.GetValueOnGameThread();
}
}

FTransform UVessaWidget::GetRelativeTransform() const
{
	// A widget lies in the YZ plane, so the layout's X scale multiplies the Y component and its Y
	// scale the Z component; depth, the X component, is untouched by layout.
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
	// The offset runs from the anchor pivot, where the local origin sits, to the render pivot.
	// With a width of 200, a render pivot of 0.5 and an anchor pivot of 0, DY is 100.
	const double DY = W * RenderTransformPivot.X - ToFloat(W * AnchorData.Pivot.X);
	const double DZ = H * RenderTransformPivot.Y - ToFloat(H * AnchorData.Pivot.Y);
	const FTransform ToPivot(FVector(0, -DY, -DZ));
	const FTransform RotateScale(RenderRotation.Quaternion(), FVector::ZeroVector, RenderScale);
	const FTransform FromPivot(FVector(0, DY, DZ));
	const FTransform Offset(RenderTranslation);
	// FTransform products apply the left side first: move the render pivot to the origin, turn and
	// scale there, move back, and translate last so that the translation is neither turned nor
	// scaled.
	return ToPivot * RotateScale * FromPivot * Offset;
}

FTransform UVessaWidget::GetLocalTransform() const
{
	const FTransform Relative = GetRelativeTransform();
	// The render transform acts first, in the widget's own space, so the relative location,
	// rotation and scale keep their values while it is in force.
	return bHasRenderTransform ? GetRenderTransform() * Relative : Relative;
}

// Refreshes the cached world transform, first bringing stale ancestors up to date by recursion, so
// that the parent's cache can be used as it stands.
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
		// This child is no longer stale, so the parent may not go on claiming that its whole
		// subtree is marked. If the flag stayed set, the next MarkSubtreeTransformStale on the
		// parent would skip its children and leave this cache out of date.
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

// Gives the same product as UpdateWorldTransform but writes no cache and clears no flag. The walk
// up ends at the first ancestor whose cache is current.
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

// Chains relative transforms only, leaving render transforms out, and works without the caches.
// The visited set ends the walk if the parent links ever form a loop.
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
	// The world transform is worked out on demand: a setter only marks it stale, and several
	// changes in a row can cost one computation here.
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
	// When the location and the anchors describe the same placement, a directly written location
	// has to be carried back into the anchored position, or the two would disagree. A parent with
	// a layout container also needs its layout marked.
	if (bLocationFollowsAnchors)
	{
		UpdateAnchoredPositionFromLocation();
		if (ParentHasContainer(this))
		{
			MarkLayoutDirty(this, true);
		}
	}
}

// Writes both values before marking, so a combined move and turn causes one transform change
// instead of two.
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
	// The stored rotator is rebuilt from the quaternion, so whole turns kept by an earlier
	// SetRelativeRotationEuler are not carried over.
	RelativeRotationEuler = RotatorFromQuat(Value);
	MarkTransformDirty();
}

void UVessaWidget::SetRelativeRotationEuler(FRotator Value)
{
	VessaGUI::NoteInheritedChange(this);
	// The rotator keeps what the user wrote (a roll of 370 stays 370); the quaternion is the truth.
	RelativeRotationEuler = Value;
	const FQuat Q = Value.Quaternion();
	// The rotator is already stored by now, so a value that describes the same turn changes only
	// the rotator and sends no transform change.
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
	// Infinite or NaN input becomes 1 and negative input becomes 0, so -0.5 gives 0. The finite
	// test comes first because NaN would fail the comparison with zero and pass through.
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
	// World setters end here: each fills in the parts it was not given from the current world
	// transform, then hands over a full transform to be made relative.
	SetWorldTransformInternal(FTransform(InRotation, InLocation, GetWorldTransform().GetScale3D()));
}

// Turns a world transform into relative values against the live parent, or against the attached
// scene component when there is no parent. It has no equality test, so each call marks the
// transform dirty.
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
	// GetRelativeTransform multiplies the layout scale back in, so it is divided out here: a scale
	// of 3 with a layout scale of 1.5 stores 2. With a layout scale near zero the old component is
	// kept, which avoids dividing by zero.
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

// Shared tail of the render setters; call it after the field is written. The flag has to be
// refreshed before MarkTransformDirty, since that may send notices at once and the world transform
// computed for them reads bHasRenderTransform.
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
	// The pivot alone does not switch the render transform on. It matters only once there is a
	// rotation or a scale to apply around it.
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
	// Roll turns around the X axis, which is the turn within the widget's own plane. Pitch and yaw
	// stay as they are.
	RenderRotation.Roll = InAngle;
	SetRenderValueCommon();
}

void UVessaWidget::SetRenderOffset(FVector2D InOffset)
{
	VessaGUI::NoteInheritedChange(this);
	// The 2D offset maps to Y and Z; the depth in X is carried over.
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
	// An FTransform cannot hold shear, so the value stays out of GetRenderTransform. Descendants
	// learn of it through the hierarchy flag, and the widget itself is marked dirty.
	UpdateShearInHierarchy();
	MarkTransformDirty();
	MarkWidgetDirty(true);
}

void UVessaWidget::ClearRenderTransform()
{
	VessaGUI::NoteInheritedChange(this);
	// The two halves are separate because bHasRenderTransform does not cover shear: a widget with
	// shear alone skips this block and is handled by the next. The render pivot is kept.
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
	// Angles are folded before the test, so a roll of 360 counts as no rotation and 359 as -1.
	// Scale is compared with 1, its neutral value.
	bHasRenderTransform = std::abs(T.X) > RenderEpsilon || std::abs(T.Y) > RenderEpsilon || std::abs(T.Z) > RenderEpsilon
		|| std::abs(NormaliseAxis(RenderRotation.Pitch)) > RenderEpsilon || std::abs(NormaliseAxis(RenderRotation.Yaw)) > RenderEpsilon
		|| std::abs(NormaliseAxis(RenderRotation.Roll)) > RenderEpsilon || std::abs(S.X - 1.0) > RenderEpsilon
		|| std::abs(S.Y - 1.0) > RenderEpsilon || std::abs(S.Z - 1.0) > RenderEpsilon;
}

// Keeps the flag equal to "own shear, or the parent's flag". Children depend only on that flag, so
// when it does not change the walk stops and the subtree needs no visit.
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
	// Reached only when the flag really flips, so the hit-test stamp moves once for each widget
	// whose inherited state changes, and not for repeated calls.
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
	// Held between 1 and 179 degrees. At 180 the half angle would be 90, where the tangent used by
	// GetPerspectiveDistance has no finite value.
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
	// Half the width over the tangent of half the angle; dividing by 360 turns degrees into
	// radians and halves them. A width of 200 at 90 degrees gives 100 / tan(45) = 100.
	return GetWidth() * 0.5f / std::tan(F * 3.14159265358979323846f / 360.f);
}

UVessaWidget::FTransformChanged& UVessaWidget::GetTransformChangedEvent()
{
	// Set when the event is handed out, before a handler is bound, and not taken back here. That
	// is why users of the flag also ask IsBound.
	bHasTransformListeners = true;
	VessaBumpChangeCounter();
	return OnTransformChangedEvent;
}

void UVessaWidget::MarkTransformDirty(bool bUnused)
{
	VessaGUI::NoteInheritedChange(this);
	(void)bUnused;
	// Records that this widget changed by itself and was not merely carried along by an ancestor.
	// FlushTransformNotices needs the difference to tell real movement inside a render layer from
	// the layer's own movement.
	bOwnTransformChanged = true;
	// Stale and pending together mean that an earlier change already marked the subtree and
	// nothing has cleaned this widget since, so the walk can be skipped.
	const bool bAlreadyMarked = bWorldTransformStale && IsTransformNoticePending();
	if (!bAlreadyMarked)
	{
		MarkSubtreeTransformStale();
	}
	if (OwnsRenderLayer())
	{
		const bool bListeners = bHasTransformListeners && OnTransformChangedEvent.IsBound();
		// Cheap path for a render layer that can move as a whole: its new placement is requested
		// and no notices are sent. Descendants stay stale and pending, and GetWorldTransform
		// refreshes them when asked. A bound listener rules this out, as it has to be told.
		if (!bListeners && QuietRenderLayers() != 0 && IsSubtreeMovableInPlace())
		{
			ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::TransformNoticePending);
			bOwnTransformChanged = false;
			// A widget marked earlier may be counted in its parent's "subtree is marked" claim.
			// Its notice has just been cleared, so the claim must be dropped, or the next parent
			// move would pass it by.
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
		// While notices are deferred the widget is only queued. Otherwise they go out before the
		// setter returns, so listeners can run inside the call that changed the value.
		if (Manager->ShouldDeferTransformNotifications())
		{
			Manager->QueueTransformNotice(this);
			return;
		}
	}
	FlushTransformNotices();
}

// Only sets flags down the tree; no transform is computed and no listener is called.
void UVessaWidget::MarkSubtreeTransformStale()
{
	VessaGUI::BumpGeometryStamp();
	bWorldTransformStale = true;
	AddRenderLayerFlags(EVessaWidgetRenderLayerFlags::TransformNoticePending);
	bBoundsStale = true;
	if (CarriesCanvas())
	{
		// The canvas's view and projection follow the widget that carries it, so they are marked
		// along with it.
		if (UVessaCanvas* Canvas = RenderCanvas.Get())
		{
			Canvas->MarkViewProjectionDirty();
		}
	}
	// Set once the children have been walked, so further changes stop here until a child is
	// refreshed or notified. Each place that cleans a child therefore has to clear its parent's
	// flag.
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

// Delivers pending notices from this widget down, using its own stack instead of recursion. For
// each widget it clears the pending mark, decides how much the canvas must hear, refreshes the
// world transform if needed, calls back, and then queues the children.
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
	// The starting widget counts as moved, so it is not treated as merely carried along.
	Stack.Add({this, false, true, Parent.Get()});
	const bool bQuietLayers = QuietRenderLayers() != 0;
	while (Stack.Num() > 0)
	{
		const FEntry Entry = Stack.Pop();
		UVessaWidget* W = Entry.Widget;
		// Checked again on leaving the stack, because a handler run since the push may have
		// destroyed the widget or flushed it already.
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
		// A layer tells its children that nothing moved, since they keep their place within it. A
		// label in a moved layer is thus Quiet, but Plain if its own location changed as well. A
		// widget that carries a canvas starts afresh outside the layer.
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
			// When the whole subtree can move in place, the children are not visited. They remain
			// stale and pending for a later read or flush.
			bDescend = !(bQuietLayers && W->IsSubtreeMovableInPlace());
		}
		else if (Entry.bInsideLayer && !bMoved)
		{
			Kind = ENotice::Quiet;
		}
		// A Quiet widget without listeners keeps its stale transform until someone asks for it,
		// which saves the computation. Listeners may read the transform, so for them it is brought
		// up to date first.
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
		// Asked anew because the callbacks above run other code, which may have bound or unbound
		// handlers.
		if (W->bHasTransformListeners && W->OnTransformChangedEvent.IsBound())
		{
			W->OnTransformChangedEvent.Broadcast();
		}
		// A handler may have destroyed the widget, so it is tested again before its children are
		// read.
		if (bDescend && IsValid(W))
		{
			W->EnsureChildrenSorted();
			// Pushed in reverse because the stack hands back the last entry first: children A, B,
			// C are pushed as C, B, A and handled as A, B, C.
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

// Passes the change on in a fixed order: the layout that arranges the children, the widget's own
// layout, then the visual.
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
