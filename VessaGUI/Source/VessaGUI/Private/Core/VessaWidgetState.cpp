// The widget's inherited state: active, visible, raycastable, interactable and enabled in
// hierarchy, opacity and tint, pixel snapping and flow direction.
#include "UObject/ObjectValiditySerial.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaParentWalkGuard.h"
#include "Core/VessaGeometryStamp.h"
#include "Core/VessaHierarchyStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"

// Settles what a widget's own settings amount to once its ancestors are taken into account. A
// typical setter notes the change, leaves if the value is the same, stores it and starts an update
// that walks down the subtree, so a child reads a parent state that is already settled. Opacity,
// tint, pixel snapping and flow direction work the other way: getters walk up the parents when
// asked. Visibility reads the active flag, so the active update has to run first. Focus is
// released only after a walk has ended.
void UVessaWidget::SetWidgetActive(bool Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == bWidgetActive)
	{
		return;
	}
	bWidgetActive = Value;
	UpdateActiveInHierarchy();
	UpdateVisibleInHierarchy();
}

// Runs the walk even without a manager; only the revision and the layout order cache depend on
// one. The flag gathers changes from the whole subtree, so this call drops the cache once at the
// end and not per widget.
void UVessaWidget::UpdateActiveInHierarchy()
{
	VessaGUI::NoteInheritedChange(this);
	UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager();
	if (Manager)
	{
		Manager->BumpRevision();
	}
	bool bChanged = false;
	UpdateActiveRecursive(bChanged);
	if (bChanged && Manager)
	{
		Manager->InvalidateLayoutOrderCache();
	}
}

void UVessaWidget::UpdateActiveRecursive(bool& bChanged)
{
	const UVessaWidget* P = GetLiveParent();
	// The parent's answer already includes its own ancestors, so one step up is enough. If a
	// grandparent is parked, the parent has turned inactive earlier in the walk and this widget
	// follows, whatever its own flag says.
	const bool bValue = bWidgetActive && !bParked && (!P || P->GetWidgetActiveInHierarchy());
	if (bValue != GetWidgetActiveInHierarchy())
	{
		SetState(EVessaHierarchyState::ActiveInHierarchy, bValue);
		bChanged = true;
		// The event fires before the children are walked: a handler sees this widget's new state,
		// but its descendants still hold their old ones.
		OnActiveInHierarchyChangedEvent.Broadcast(bValue);
		MarkWidgetDirty(true);
		MarkLayoutDirty(this, false);
	}
	// Handlers may add or remove children; walk what the list held at this point.
	const TArray<TObjectPtr<UVessaWidget>> Snapshot = Children;
	// Children are visited even if this widget did not change, as their own stored state may be
	// out of date. One that a handler moved elsewhere still gets the right value, because it asks
	// its own live parent.
	for (UVessaWidget* Child : Snapshot)
	{
		if (IsValid(Child))
		{
			Child->UpdateActiveRecursive(bChanged);
		}
	}
}

void UVessaWidget::UpdateVisibleInHierarchy()
{
	VessaGUI::NoteInheritedChange(this);
	UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager();
	if (Manager)
	{
		Manager->BumpRevision();
	}
	bool bLayoutChanged = false;
	bool bBecameInvisible = false;
	UpdateVisibleRecursive(bLayoutChanged, bBecameInvisible);
	if (bLayoutChanged && Manager)
	{
		Manager->InvalidateLayoutOrderCache();
	}
	// Waits for the end of the walk, because the focus check reads the stored states of
	// descendants, which are final only now.
	if (bBecameInvisible)
	{
		ReleaseFocusOfHiddenDescendants();
	}
}

// Derives four flags from the parent's four and the widget's own setting. Both result parameters
// are only ever raised, so they sum up the whole subtree.
void UVessaWidget::UpdateVisibleRecursive(bool& bLayoutChanged, bool& bBecameInvisible)
{
	UVessaWidget* P = GetLiveParent();
	const bool bParentLayout = !P || P->GetLayoutVisibleInHierarchy();
	const bool bParentRender = !P || P->GetRenderVisibleInHierarchy();
	const bool bParentChildrenHit = !P || P->GetChildrenHitTestVisibleInHierarchy();
	const bool bActive = GetWidgetActiveInHierarchy();
	const bool bCollapsed = Visibility == EVessaWidgetVisibility::Collapsed || IsCollapsedByLayout();
	// Hidden is missing from this test on purpose of the layout flag: a hidden widget keeps its
	// space but is not drawn, while a collapsed one loses both.
	const bool bLayoutVisible = bActive && bParentLayout && !bCollapsed;
	const bool bRenderVisible = bActive && bParentRender && Visibility != EVessaWidgetVisibility::Hidden && !bCollapsed;
	// HitTestInvisible shuts out the children as well, while the widget itself is hit only when
	// its setting is exactly Visible. Any other setting that still renders leaves the widget
	// unhittable and its children hittable.
	const bool bChildrenHit = bRenderVisible && bParentChildrenHit && Visibility != EVessaWidgetVisibility::HitTestInvisible;
	const bool bHit = bRenderVisible && bParentChildrenHit && Visibility == EVessaWidgetVisibility::Visible;

	// The differences have to be taken before the new flags are stored, since the getters read the
	// stored state.
	const bool bLayoutDiffers = bLayoutVisible != GetLayoutVisibleInHierarchy();
	const bool bRenderDiffers = bRenderVisible != GetRenderVisibleInHierarchy();
	const bool bHitDiffers = bHit != GetHitTestVisibleInHierarchy() || bChildrenHit != GetChildrenHitTestVisibleInHierarchy();
	SetState(EVessaHierarchyState::LayoutVisibleInHierarchy, bLayoutVisible);
	SetState(EVessaHierarchyState::RenderVisibleInHierarchy, bRenderVisible);
	SetState(EVessaHierarchyState::ChildrenHitTestVisibleInHierarchy, bChildrenHit);
	SetState(EVessaHierarchyState::HitTestVisibleInHierarchy, bHit);
	if (bLayoutDiffers)
	{
		bLayoutChanged = true;
		// The parent arranges this widget among its siblings, so it is the parent that needs a new
		// layout; a widget without one marks itself.
		MarkLayoutDirty(P ? P : this, false);
	}
	if (bHitDiffers)
	{
		VessaGUI::BumpHitTestStamp();
	}
	if (bRenderDiffers || bHitDiffers)
	{
		MarkWidgetDirty(true);
		if (bRenderDiffers && !bRenderVisible)
		{
			bBecameInvisible = true;
		}
	}
	// This walk broadcasts no event of its own, so it goes over the live list. An event added here
	// would call for a snapshot, as in the active walk.
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			Child->UpdateVisibleRecursive(bLayoutChanged, bBecameInvisible);
		}
	}
}

void UVessaWidget::UpdateRaycastableInHierarchy()
{
	VessaGUI::NoteInheritedChange(this);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->BumpRevision();
	}
	UpdateRaycastableRecursive();
}

void UVessaWidget::UpdateRaycastableRecursive()
{
	const UVessaWidget* P = GetLiveParent();
	bool bValue = true;
	// Only Inherit looks at the parent. Any setting other than Inherit and Disabled gives true, so
	// such a widget can be hit by rays even below a disabled parent.
	switch (Raycastable)
	{
	case EVessaWidgetRaycastableType::Inherit:
		bValue = !P || P->GetRaycastableInHierarchy();
		break;
	case EVessaWidgetRaycastableType::Disabled:
		bValue = false;
		break;
	default:
		bValue = true;
		break;
	}
	if (bValue != GetRaycastableInHierarchy())
	{
		SetState(EVessaHierarchyState::RaycastableInHierarchy, bValue);
		VessaGUI::BumpHitTestStamp();
		OnRaycastableChangedEvent.Broadcast(bValue);
	}
	// Handlers run at once and may add, remove or move children: walk what the list held here.
	const TArray<TObjectPtr<UVessaWidget>> Snapshot = Children;
	for (UVessaWidget* Child : Snapshot)
	{
		if (IsValid(Child))
		{
			Child->UpdateRaycastableRecursive();
		}
	}
}

void UVessaWidget::UpdateInteractableInHierarchy()
{
	VessaGUI::NoteInheritedChange(this);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->BumpRevision();
	}
	bool bLost = false;
	UpdateInteractableRecursive(bLost);
	if (bLost)
	{
		ReleaseFocusOfHiddenDescendants();
	}
}

// Settles two linked flags. Enabled is a strict AND down the chain, which no descendant can
// override. Interactable starts from enabled and can only be lowered from there.
void UVessaWidget::UpdateInteractableRecursive(bool& bLost)
{
	const UVessaWidget* P = GetLiveParent();
	const bool bOldEnabled = GetIsEnabledInHierarchy();
	const bool bEnabled = bIsEnabled && (!P || P->GetIsEnabledInHierarchy());
	SetState(EVessaHierarchyState::EnabledInHierarchy, bEnabled);
	bool bInteractableValue = bEnabled;
	if (Interactable == EVessaWidgetInteractableType::Disabled)
	{
		// With a parent set to Disabled, a child set to Inherit is not interactable, but a child
		// with another setting than Inherit or Disabled is, as long as the whole chain is enabled.
		bInteractableValue = false;
	}
	else if (Interactable == EVessaWidgetInteractableType::Inherit && P && !P->GetInteractableInHierarchy())
	{
		bInteractableValue = false;
	}
	if (bInteractableValue != GetInteractableInHierarchy())
	{
		SetState(EVessaHierarchyState::InteractableInHierarchy, bInteractableValue);
		if (!bInteractableValue)
		{
			bLost = true;
		}
		// Both flags are stored before either event fires, so handlers of the two events see a
		// consistent pair on this widget.
		OnInteractableChangedEvent.Broadcast(bInteractableValue);
	}
	if (bEnabled != bOldEnabled)
	{
		OnEnabledChangedEvent.Broadcast(bEnabled);
	}
	// As in the raycastable walk: handlers may change the list under the loop.
	const TArray<TObjectPtr<UVessaWidget>> Snapshot = Children;
	for (UVessaWidget* Child : Snapshot)
	{
		if (IsValid(Child))
		{
			Child->UpdateInteractableRecursive(bLost);
		}
	}
}

void UVessaWidget::SetVisibility(EVessaWidgetVisibility Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == Visibility)
	{
		return;
	}
	Visibility = Value;
	UpdateVisibleInHierarchy();
	// Fires after the subtree walk, so handlers can read the new states. It reports the widget's
	// own setting: a change that comes from an ancestor does not fire it here.
	OnVisibilityChanged.Broadcast(Value);
}

void UVessaWidget::SetShown(bool Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == GetShown())
	{
		return;
	}
	// Hiding uses Collapsed, so the widget also gives up its layout space. The earlier setting is
	// not remembered: one that was HitTestInvisible before it was hidden comes back as Visible.
	const EVessaWidgetVisibility Target = Value ? EVessaWidgetVisibility::Visible : EVessaWidgetVisibility::Collapsed;
	if (Visibility == Target)
	{
		return;
	}
	SetVisibility(Target);
}

// Tells whether anything can be seen, so nearly transparent counts as not rendered: opacities of
// 0.01 and 0.005 along the chain multiply to 0.00005, which is below the limit.
bool UVessaWidget::IsRendered() const
{
	return GetRenderVisibleInHierarchy() && GetFinalRenderOpacity() > 0.0001f;
}

void UVessaWidget::SetInteractable(EVessaWidgetInteractableType Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == Interactable)
	{
		return;
	}
	Interactable = Value;
	UpdateInteractableInHierarchy();
}

void UVessaWidget::SetIsEnabled(bool bInIsEnabled)
{
	VessaGUI::NoteInheritedChange(this);
	if (bInIsEnabled == bIsEnabled)
	{
		return;
	}
	bIsEnabled = bInIsEnabled;
	UpdateInteractableInHierarchy();
}

void UVessaWidget::SetRaycastable(EVessaWidgetRaycastableType Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == Raycastable)
	{
		return;
	}
	Raycastable = Value;
	UpdateRaycastableInHierarchy();
}

void UVessaWidget::SetIgnoreLayout(bool Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == bIgnoreLayout)
	{
		return;
	}
	bIgnoreLayout = Value;
	UVessaWidget* P = GetLiveParent();
	// The parent's layout decides whether this widget takes part, so the parent is marked where
	// there is one.
	MarkLayoutDirty(P ? P : this, false);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->InvalidateLayoutOrderCache();
	}
}

// Parking makes the subtree inactive without touching bWidgetActive, so taking the widget out of
// parking brings its own active setting back into effect.
void UVessaWidget::SetParked(bool bInParked)
{
	VessaGUI::NoteInheritedChange(this);
	if (bInParked == bParked)
	{
		return;
	}
	bParked = bInParked;
	UpdateActiveInHierarchy();
	UpdateVisibleInHierarchy();
}

void UVessaWidget::SetCollapsedByLayout(bool bCollapsed)
{
	VessaGUI::NoteInheritedChange(this);
	if (bCollapsed == IsCollapsedByLayout())
	{
		return;
	}
	SetState(EVessaHierarchyState::CollapsedByLayout, bCollapsed);
	// Sizes measured with the old state must not be reused.
	GetLayoutQueue().EmptyMeasureCache();
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		// Done here without condition, because the visible walk drops the cache only if the layout
		// flag differs, and it does not for a widget that is also Collapsed by its own setting.
		Manager->InvalidateLayoutOrderCache();
	}
	UpdateVisibleInHierarchy();
}

// Recomputes the stored states from scratch. The active walk has to come before the visible one,
// which reads its result.
void UVessaWidget::RefreshAllInHierarchyStates()
{
	VessaGUI::NoteInheritedChange(this);
	UpdateActiveInHierarchy();
	UpdateVisibleInHierarchy();
	UpdateRaycastableInHierarchy();
	UpdateInteractableInHierarchy();
	AssignRenderCanvasRecursive(FindCanvasInParents(this, true));
	MarkHierarchyDirty();
	MarkTransformDirty(true);
}

// Covers the whole subtree, since a child's colour depends on values above it. Widgets without a
// visual are passed through, not stopped at.
void UVessaWidget::MarkColorDirtyRecursive(bool bIncludeSelf)
{
	VessaGUI::NoteInheritedChange(this);
	if (bIncludeSelf && IsValid(Visual))
	{
		Visual->MarkColorDirty();
	}
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			Child->MarkColorDirtyRecursive(true);
		}
	}
}

void UVessaWidget::SetRenderOpacity(float Value)
{
	VessaGUI::NoteInheritedChange(this);
	float V = Value;
	// NaN is the only value unequal to itself. It becomes fully opaque here, as it would slip
	// through both comparisons of the clamp below.
	if (V != V)
	{
		V = 1.f;
	}
	V = V < 0.f ? 0.f : (V > 1.f ? 1.f : V);
	// Compared after clamping: setting 1.7 on a widget already at 1 gives 1 again and dirties
	// nothing.
	if (!(V < RenderOpacity || V > RenderOpacity))
	{
		return;
	}
	RenderOpacity = V;
	VessaGUI::BumpHierarchyStamp();
	MarkColorDirtyRecursive(true);
}

namespace VessaWidgetStateWalk
{
// The widgets a walk up the parents has passed: real hierarchies are shallow, so the first ones
// are kept inline and the walk asked for by every text refresh allocates nothing; a chain that
// loops still ends.
using FPassedWidgets = TVessaParentWalkGuard<UVessaWidget, 32>;
}

float UVessaWidget::GetFinalRenderOpacity() const
{
	float Result = RenderOpacity;
	VessaWidgetStateWalk::FPassedWidgets Visited;
	Visited.Add(this);
	for (const UVessaWidget* P = GetLiveParent(); P && !Visited.Contains(P); P = P->GetLiveParent())
	{
		Visited.Add(P);
		Result *= P->RenderOpacity;
	}
	return Result;
}

void UVessaWidget::SetContentTint(FLinearColor Value)
{
	VessaGUI::NoteInheritedChange(this);
	// A component changes only when it is less or greater than the stored one: a NaN keeps what
	// is stored, so it is never applied and never counts as a change.
	auto Differs = [](float New, float Old) { return New < Old || New > Old; };
	const bool bR = Differs(Value.R, ContentTint.R);
	const bool bG = Differs(Value.G, ContentTint.G);
	const bool bB = Differs(Value.B, ContentTint.B);
	const bool bA = Differs(Value.A, ContentTint.A);
	if (!(bR || bG || bB || bA))
	{
		return;
	}
	ContentTint = FLinearColor(bR ? Value.R : ContentTint.R, bG ? Value.G : ContentTint.G, bB ? Value.B : ContentTint.B, bA ? Value.A : ContentTint.A);
	// The stamp moves before the colours are marked, so a tint kept under the old stamp no longer
	// matches if one is asked for during the marking.
	VessaGUI::BumpHierarchyStamp();
	// The widget's own visual is left out, because a content tint acts on what lies below: the
	// getter starts its product at the parent.
	MarkColorDirtyRecursive(false);
}

FLinearColor UVessaWidget::GetInheritedContentTint() const
{
	// The tint is the product up the parent's chain, and the children of one parent ask one
	// after another: the last parent's product is kept per thread while neither the hierarchy
	// stamp (parent links, tints) nor the deletion epoch has moved. Only a chain that ended
	// without meeting itself is kept: there no child of the parent lies on it, so every child
	// walks the same widgets.
	const UVessaWidget* Parent = GetLiveParent();
	struct FKeptContentTint
	{
		const UVessaWidget* Parent = nullptr;
		int64 Stamp = 0;
		int64 Epoch = 0;
		uint64 Validity = 0;
		FLinearColor Tint = FLinearColor(1, 1, 1, 1);
	};
	thread_local FKeptContentTint Kept;
	const int64 Stamp = VessaGUI::GetHierarchyStamp();
	// Zero stands for no usable tracking, and the lookup below refuses it. Without the epoch a new
	// widget at a deleted parent's address could match the kept pointer.
	const int64 Epoch = Parent ? VessaGUI::EnsureObjectDeletionTracking() : 0;
	// A garbage mark anywhere up the chain ends the walk there without moving the stamp or the
	// epoch: the validity serial moves with every mark.
	const uint64 Validity = UE::CoreUObject::GetObjectValiditySerial();
	if (Parent && Epoch != 0 && Kept.Parent == Parent && Kept.Stamp == Stamp && Kept.Epoch == Epoch && Kept.Validity == Validity)
	{
		return Kept.Tint;
	}
	FLinearColor Result(1, 1, 1, 1);
	VessaWidgetStateWalk::FPassedWidgets Visited;
	Visited.Add(this);
	const UVessaWidget* P = Parent;
	// With a red of 0.5 on the parent and 0.5 on the grandparent the result is 0.25; this widget's
	// own tint plays no part.
	for (; P && !Visited.Contains(P); P = P->GetLiveParent())
	{
		Visited.Add(P);
		Result.R *= P->ContentTint.R;
		Result.G *= P->ContentTint.G;
		Result.B *= P->ContentTint.B;
		Result.A *= P->ContentTint.A;
	}
	// The walk ended at the top only if P is null. A non-null P means that it met a widget twice,
	// and such a product depends on which child asked.
	if (Parent && !P)
	{
		Kept.Parent = Parent;
		Kept.Stamp = Stamp;
		Kept.Epoch = Epoch;
		Kept.Validity = Validity;
		Kept.Tint = Result;
	}
	return Result;
}

bool UVessaWidget::GetPixelSnappingInHierarchy() const
{
	// A widget with a setting of its own answers at once; its ancestors cannot change that.
	if (PixelSnapping == EWidgetPixelSnapping::SnapToPixel)
	{
		return true;
	}
	if (PixelSnapping == EWidgetPixelSnapping::Disabled)
	{
		return false;
	}
	// An inheriting widget answers what its parent's chain answers, and the children of one
	// parent ask one after another: the last parent's answer is kept per thread while neither
	// the hierarchy stamp (parent links, snapping settings) nor the deletion epoch has moved.
	const UVessaWidget* Parent = GetLiveParent();
	if (!Parent)
	{
		return false;
	}
	struct FKeptPixelSnapping
	{
		const UVessaWidget* Parent = nullptr;
		int64 Stamp = 0;
		int64 Epoch = 0;
		uint64 Validity = 0;
		bool bSnap = false;
	};
	thread_local FKeptPixelSnapping Kept;
	const int64 Stamp = VessaGUI::GetHierarchyStamp();
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	// As for the tint: a garbage mark up the chain moves only the validity serial.
	const uint64 Validity = UE::CoreUObject::GetObjectValiditySerial();
	if (Epoch != 0 && Kept.Parent == Parent && Kept.Stamp == Stamp && Kept.Epoch == Epoch && Kept.Validity == Validity)
	{
		return Kept.bSnap;
	}
	// The first widget up the chain that decides, cycles stopped.
	bool bSnap = false;
	VessaWidgetStateWalk::FPassedWidgets Visited;
	// The nearest widget that decides wins. A chain that has none, or that loops, leaves the
	// answer at false.
	for (const UVessaWidget* W = this; W && !Visited.Contains(W); W = W->GetLiveParent())
	{
		Visited.Add(W);
		if (W->PixelSnapping == EWidgetPixelSnapping::SnapToPixel || W->PixelSnapping == EWidgetPixelSnapping::Disabled)
		{
			bSnap = W->PixelSnapping == EWidgetPixelSnapping::SnapToPixel;
			break;
		}
	}
	Kept.Parent = Parent;
	Kept.Stamp = Stamp;
	Kept.Epoch = Epoch;
	Kept.bSnap = bSnap;
	return bSnap;
}

void UVessaWidget::SetPixelSnapping(EWidgetPixelSnapping Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == PixelSnapping)
	{
		return;
	}
	PixelSnapping = Value;
	VessaGUI::BumpHierarchyStamp();
	TArray<UVessaWidget*> Subtree;
	CollectDescendants(Subtree, true);
	for (UVessaWidget* W : Subtree)
	{
		if (IsValid(W) && IsValid(W->Visual))
		{
			W->Visual->OnPixelSnappingChanged();
		}
	}
}

// The nearest ancestor-or-self with a preference other than inheriting wins. Culture is read at
// the time of the call and not stored, and a chain without any preference gives left to right.
EVessaFlowDirection UVessaWidget::GetResolvedFlowDirection() const
{
	TSet<const UVessaWidget*> Visited;
	for (const UVessaWidget* W = this; W && !Visited.Contains(W); W = W->GetLiveParent())
	{
		Visited.Add(W);
		switch (W->FlowDirectionPreference)
		{
		case EVessaFlowDirectionPreference::Culture:
			return FInternationalization::Get().GetCurrentCulture()->IsRightToLeft() ? EVessaFlowDirection::RightToLeft : EVessaFlowDirection::LeftToRight;
		case EVessaFlowDirectionPreference::LeftToRight:
			return EVessaFlowDirection::LeftToRight;
		case EVessaFlowDirectionPreference::RightToLeft:
			return EVessaFlowDirection::RightToLeft;
		default:
			break;
		}
	}
	return EVessaFlowDirection::LeftToRight;
}

// Invalidates the layouts that depend on this widget's direction. It uses its own stack instead of
// recursion, and the starting widget is handled whatever its preference.
void UVessaWidget::FlowDirectionWalk()
{
	UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager();
	TArray<UVessaWidget*> Stack{this};
	while (Stack.Num() > 0)
	{
		UVessaWidget* W = Stack.Pop();
		if (IsValid(W->LayoutContainer))
		{
			W->LayoutContainer->InvalidateLayout();
			if (Manager)
			{
				Manager->AddPendingWidget(W);
			}
		}
		// Pushed backwards, so that the stack gives them out in list order: A, B, C go on as C, B,
		// A and A comes off first.
		for (int32 Index = W->Children.Num() - 1; Index >= 0; --Index)
		{
			UVessaWidget* Child = W->Children[Index];
			// A child with its own preference does not take its direction from here, so its branch
			// is left alone.
			if (IsValid(Child) && Child->FlowDirectionPreference == EVessaFlowDirectionPreference::Inherit)
			{
				Stack.Add(Child);
			}
		}
	}
}

void UVessaWidget::SetFlowDirectionPreference(EVessaFlowDirectionPreference Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == FlowDirectionPreference)
	{
		return;
	}
	FlowDirectionPreference = Value;
	FlowDirectionWalk();
}

void UVessaWidget::RefreshCultureFlowDirection()
{
	VessaGUI::NoteInheritedChange(this);
	if (FlowDirectionPreference == EVessaFlowDirectionPreference::Culture)
	{
		FlowDirectionWalk();
		return;
	}
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			Child->RefreshCultureFlowDirection();
		}
	}
}

void UVessaWidget::ReleaseFocusOfHiddenDescendants()
{
	// The interactable walk broadcasts events before it gets here, and a handler may have
	// destroyed this widget.
	if (!IsValid(this))
	{
		return;
	}
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (!Services)
	{
		return;
	}
	TArray<int32> Users;
	Services->GetUserIndices(Users);
	TArray<TPair<UVessaWidget*, int32>> Collected;
	for (int32 User : Users)
	{
		// Each user has a focus of its own, so the same widget can be collected once for every
		// user focused on it. Being undrawn or not interactable is each enough to lose focus.
		UVessaWidget* Focused = Services->GetFocusedWidget(User);
		if (IsValid(Focused) && (Focused == this || Focused->IsChildOf(this))
			&& !(Focused->GetRenderVisibleInHierarchy() && Focused->GetInteractableInHierarchy()))
		{
			Collected.Add(TPair<UVessaWidget*, int32>(Focused, User));
		}
	}
	// Clearing starts only after every user has been asked, so it cannot affect what the loop
	// above finds.
	for (const TPair<UVessaWidget*, int32>& Entry : Collected)
	{
		Entry.Key->ClearFocus(Entry.Value, 0);
	}
}
