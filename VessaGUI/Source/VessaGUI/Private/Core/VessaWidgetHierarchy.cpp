// The widget tree: parent links, child order, re-parenting and its follow-up work, queries,
// and subtree duplication.
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaHierarchyStamp.h"
#include "Core/VessaGeometryStamp.h"
#include "Layout/VessaPanelSlot.h"
#include "Layout/VessaLayoutContainerScaleBox.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Components/SceneComponent.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <cmath>

namespace
{
// Writes a relative transform, keeping the scale axis a collapsed layout scale cannot recover.
void ApplyRelative(FVector& Location, FQuat& Rotation, FVector& Scale, const FTransform& Relative, float LayoutX, float LayoutY)
{
	Location = Relative.GetTranslation();
	Rotation = Relative.GetRotation();
	const FVector S = Relative.GetScale3D();
	Scale.X = S.X;
	// Layout X scales the widget's Y axis and layout Y its Z axis. With LayoutX 0 and LayoutY 1,
	// Scale.Y keeps the value it had and Scale.Z is taken from the relative transform. No layout
	// scale acts on X, so that axis is written unconditionally.
	if (std::abs(LayoutX) > 1e-8)
	{
		Scale.Y = S.Y;
	}
	if (std::abs(LayoutY) > 1e-8)
	{
		Scale.Z = S.Z;
	}
}
}

// A strict test up the parent links: a widget is not its own child, and a null target gives false.
// A dead parent ends the walk as the root does.
bool UVessaWidget::IsChildOf(const UVessaWidget* InTarget) const
{
	if (!InTarget)
	{
		return false;
	}
	// A parent loop ends the walk. The parents seen are kept on the stack while the chain is as
	// short as trees are, and in a set only past that: teardown asks this of every widget.
	constexpr int32 KeptOnStack = 32;
	const UVessaWidget* Near[KeptOnStack];
	int32 NumNear = 0;
	TSet<const UVessaWidget*> Far;
	for (const UVessaWidget* P = Parent.Get(); ; P = P->Parent.Get())
	{
		// Only the first NumNear entries of the array are initialised, so the search must stop
		// there. With 32 parents kept in it, the 33rd is the first to go into the set.
		if (!IsValid(P) || std::find(Near, Near + NumNear, P) != Near + NumNear || (!Far.IsEmpty() && Far.Contains(P)))
		{
			return false;
		}
		if (P == InTarget)
		{
			return true;
		}
		if (NumNear < KeptOnStack)
		{
			Near[NumNear++] = P;
		}
		else
		{
			Far.Add(P);
		}
	}
}

// Null detaches. Otherwise checks that can refuse run before anything changes, then the widget is
// detached, listed under the new parent, linked, placed, refreshed by OnAttachedToParent, and
// given its panel slot. The parent's behaviours are told last and so meet a child that is fully
// set up.
bool UVessaWidget::TrySetParent(UVessaWidget* InParent, bool InKeepWorldPosition, int32 InSiblingIndex)
{
	if (!IsValid(InParent))
	{
		return DetachFromParent(InKeepWorldPosition);
	}
	if (InParent == this)
	{
		return false;
	}
	// Already the parent: a negative index keeps the place, and the slot is refreshed without
	// forcing a new capture. This still counts as success.
	if (Parent.Get() == InParent)
	{
		if (InSiblingIndex >= 0)
		{
			SetSiblingIndex(InSiblingIndex);
		}
		InParent->RefreshChildPanelSlot(this, false);
		return true;
	}
	// Refuses a parent that lies below this widget, which would close a loop, and one that already
	// lists the widget although the parent link says otherwise, which would list it twice.
	if (InParent->IsChildOf(this) || InParent->Children.Contains(this))
	{
		return false;
	}
	if (!InParent->CanAcceptChildren({this}))
	{
		return false;
	}
	// Read before the detach, which takes back the container's geometry and resets the layout
	// scale to 1.
	const FTransform ToRoot = GetTransformToRootCanvas();
	const float OldLayoutX = LayoutScaleX;
	const float OldLayoutY = LayoutScaleY;
	// While this is set, DetachFromParent leaves out the refresh of canvas, hierarchy states and
	// free roots; OnAttachedToParent does that work for the new place, so doing it here would do
	// it twice.
	bReparenting = true;
	if (GetLiveParent())
	{
		DetachFromParent(false);
	}
	bReparenting = false;
	InParent->bSubtreeMarkedStale = false;

	TArray<TObjectPtr<UVessaWidget>>& Siblings = InParent->Children;
	// A negative index, or one at or past the end, appends. Inserting at 1 into [A, B, C] gives
	// [A, this, B, C]: A is untouched, B goes from 1 to 2 and C from 2 to 3, with an event for B
	// and for C. This widget's own event is sent once, after the list is done.
	if (InSiblingIndex < 0 || InSiblingIndex >= Siblings.Num())
	{
		Siblings.Add(this);
		SiblingIndex = Siblings.Num() - 1;
	}
	else
	{
		Siblings.Insert(this, InSiblingIndex);
		for (int32 Index = InSiblingIndex; Index < Siblings.Num(); ++Index)
		{
			UVessaWidget* Entry = Siblings[Index];
			if (!IsValid(Entry) || Entry->SiblingIndex == Index)
			{
				continue;
			}
			Entry->SiblingIndex = Index;
			if (Entry != this)
			{
				Entry->OnSiblingIndexChangedEvent.Broadcast();
			}
		}
	}
	OnSiblingIndexChangedEvent.Broadcast();
	Parent = InParent;
	VessaGUI::BumpHierarchyStamp();
	if (InKeepWorldPosition)
	{
		// Both transforms lead to the root canvas, so their difference is the place under the new
		// parent. A widget at Y 100 under a parent at Y 30, with no rotation or scale, gets a
		// relative Y of 70.
		const FTransform Relative = ToRoot.GetRelativeTransform(InParent->GetTransformToRootCanvas());
		ApplyRelative(RelativeLocation, RelativeRotation, RelativeScale, Relative, OldLayoutX, OldLayoutY);
		RelativeRotationEuler = RelativeRotation.Rotator();
	}
	MarkTransformDirty();
	OnAttachedToParent();
	InParent->RefreshChildPanelSlot(this, true);
	InParent->OnChildAdded(this);
	return true;
}

// Returns true when there is no parent, since the widget is then already detached. With
// bKeepWorldPosition the widget stays where it was seen; without it, the relative transform is
// kept.
bool UVessaWidget::DetachFromParent(bool bKeepWorldPosition)
{
	VessaGUI::NoteInheritedChange(this);
	UVessaWidget* OldParent = GetLiveParent();
	if (!OldParent)
	{
		return true;
	}
	const FTransform ToRoot = GetTransformToRootCanvas();
	const float OldLayoutX = LayoutScaleX;
	const float OldLayoutY = LayoutScaleY;
	// The slot is released while the parent is still linked, because ReleasePanelSlot asks that
	// parent for the rebuild. It also puts the authored layout back, so the values copied below
	// are the widget's own and not the container's.
	ReleasePanelSlot();
	SetCollapsedByLayout(false);
	SetLayoutScale(1.f, 1.f);
	const FVector KeptLocation = RelativeLocation;
	const FQuat KeptRotation = RelativeRotation;
	const FVector KeptScale = RelativeScale;
	OldParent->Children.Remove(this);
	Parent = nullptr;
	VessaGUI::BumpHierarchyStamp();
	if (!bReparenting)
	{
		// With null for both, a widget that has a canvas of its own keeps using it, and
		// SetRootWidget makes the widget its own root now that the parent link is cleared.
		UpdateRenderCanvasRecursive(nullptr, nullptr);
		UpdateActiveInHierarchy();
		UpdateVisibleInHierarchy();
		UpdateRaycastableInHierarchy();
		UpdateInteractableInHierarchy();
		MarkClipDirty(true);
		if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
		{
			Manager->InvalidateLayoutOrderCache();
			if (IsAwakeOrStarted())
			{
				Manager->AddFreeRoot(this);
			}
		}
	}
	if (bKeepWorldPosition)
	{
		// A widget that now roots a canvas following a scene component stands in that
		// component's frame: its kept place is taken relative to the component.
		FTransform Kept = ToRoot;
		if (USceneComponent* Attached = GetAttachedRootSceneComponent())
		{
			Kept = ToRoot.GetRelativeTransform(Attached->GetComponentTransform());
		}
		ApplyRelative(RelativeLocation, RelativeRotation, RelativeScale, Kept, OldLayoutX, OldLayoutY);
	}
	else
	{
		// The refresh above can move the widget through its anchors, so the copied values are
		// written back.
		RelativeLocation = KeptLocation;
		RelativeRotation = KeptRotation;
		RelativeScale = KeptScale;
	}
	RelativeRotationEuler = RelativeRotation.Rotator();
	MarkTransformDirty();
	if (IsAwakeOrStarted())
	{
		UpdateAnchoredPositionFromLocation();
	}
	// The callbacks above may have destroyed the old parent, so it is checked again before it
	// renumbers its children and tells its behaviours.
	if (IsValid(OldParent))
	{
		OldParent->OnChildRemoved(this);
	}
	return true;
}

void UVessaWidget::OnAttachedToParent()
{
	VessaGUI::NoteInheritedChange(this);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		// RemoveChild queues a detached child with the manager, and DetachFromParent may list it
		// as a free root. A widget that has a parent again must leave both lists.
		Manager->UnqueueRemovedChild(this);
		Manager->RemoveFreeRoot(this);
	}
	UpdatePerspectiveInHierarchy();
	UpdateShearInHierarchy();
	if (IsAwakeOrStarted())
	{
		// With a transform notice already pending, the event is not sent from here.
		if (!IsTransformNoticePending())
		{
			OnTransformChangedEvent.Broadcast();
		}
		UpdateAnchoredPositionFromLocation();
	}
	UVessaWidget* NewParent = GetLiveParent();
	// The search starts at the new parent, so this finds the canvas from above. A canvas on the
	// widget itself is taken into account by UpdateRenderCanvasRecursive.
	UVessaCanvas* Canvas = FindCanvasInParents(NewParent, true);
	UpdateRenderCanvasRecursive(Canvas, NewParent ? NewParent->RootWidget.Get() : nullptr);
	UpdateActiveInHierarchy();
	UpdateVisibleInHierarchy();
	UpdateRaycastableInHierarchy();
	UpdateInteractableInHierarchy();
	MarkClipDirty(true);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->InvalidateLayoutOrderCache();
	}
}

// Null does not prove failure: a child added under a widget with no panel layout has no panel
// slot, so null is returned although the child was added. Check HasChild to tell the two apart.
UVessaPanelSlot* UVessaWidget::AddChild(UVessaWidget* InChild, int32 InSiblingIndex)
{
	if (!IsValid(InChild) || InChild == this)
	{
		return nullptr;
	}
	if (InChild->Parent.Get() == this)
	{
		if (InSiblingIndex >= 0)
		{
			InChild->SetSiblingIndex(InSiblingIndex);
		}
		RefreshChildPanelSlot(InChild, false);
	}
	else if (!InChild->TrySetParent(this, false, InSiblingIndex))
	{
		return nullptr;
	}
	return InChild->PanelSlot;
}

// Detaches, keeping the relative transform, and then queues the child with the manager. Giving it
// a new parent through TrySetParent takes it off that queue again.
bool UVessaWidget::RemoveChild(UVessaWidget* InChild)
{
	if (!IsValid(InChild) || InChild->Parent.Get() != this)
	{
		return false;
	}
	if (!InChild->DetachFromParent(false))
	{
		return false;
	}
	if (UVessaUIManagerWorldSubsystem* Manager = InChild->GetWorldUIManager())
	{
		Manager->QueueRemovedChild(InChild);
	}
	return true;
}

bool UVessaWidget::RemoveChildAt(int32 InIndex)
{
	EnsureChildrenSorted();
	if (InIndex < 0 || InIndex >= Children.Num())
	{
		return false;
	}
	return RemoveChild(Children[InIndex]);
}

bool UVessaWidget::RemoveFromParent()
{
	// A page taken off its screen root leaves the page registry, but is neither hidden nor
	// destroyed: the caller decides what becomes of it.
	if (UVessaScreenUISubsystem* Screen = UVessaScreenUISubsystem::GetForWorld(GetWorld()); Screen && Screen->IsInViewport(this))
	{
		Screen->ForgetPage(this);
	}
	UVessaWidget* P = GetLiveParent();
	return P ? P->RemoveChild(this) : false;
}

// A plain relink for widgets that are not awake yet: it sends no events, does not check capacity
// and does not refresh canvas or hierarchy state. The widget is appended as last child, and null
// just unlinks it. On an awake widget, on itself or on a descendant the call does nothing.
void UVessaWidget::SetParentBeforeAwake(UVessaWidget* NewParent)
{
	VessaGUI::NoteInheritedChange(this);
	if (IsAwakeOrStarted() || NewParent == this)
	{
		return;
	}
	if (IsValid(NewParent) && NewParent->IsChildOf(this))
	{
		return;
	}
	if (Parent.Get() == NewParent)
	{
		return;
	}
	UVessaWidget* OldParent = GetLiveParent();
	// The slot object stays on the widget, but its hold on the layout is undone and its stored
	// geometry reset, since both belonged to the old parent.
	if (OldParent && IsValid(PanelSlot))
	{
		PanelSlot->RestoreAuthoredLayout(false);
		PanelSlot->ResetAuthoredGeometry();
	}
	if (OldParent)
	{
		OldParent->Children.Remove(this);
	}
	Parent = NewParent;
	VessaGUI::BumpHierarchyStamp();
	if (IsValid(NewParent))
	{
		NewParent->bSubtreeMarkedStale = false;
		NewParent->Children.Add(this);
		SiblingIndex = NewParent->Children.Num() - 1;
		// A parent whose transform notice is pending was marked before this child joined it, so
		// the child's subtree is marked here, unless it is already both stale and pending.
		if (NewParent->IsTransformNoticePending())
		{
			bOwnTransformChanged = true;
			if (!(bWorldTransformStale && IsTransformNoticePending()))
			{
				MarkSubtreeTransformStale();
			}
		}
	}
}

// Walks backwards so that a removal does not shift entries still to be visited. Sibling indexes
// are left as they are; callers that need them renumber afterwards.
void UVessaWidget::CompactChildren()
{
	for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
	{
		if (!IsValid(Children[Index]))
		{
			Children.RemoveAt(Index);
		}
	}
}

// Sorting is put off until the order is needed; SetSiblingIndexRaw and RelinkChildrenRecursive
// just set the flag. The sort is stable, so indexes 2, 0, 2 become 0, 2, 2 with the two equal
// entries in their former order. A null entry counts as 0.
void UVessaWidget::EnsureChildrenSorted()
{
	if (!bChildrenUnsorted)
	{
		return;
	}
	bChildrenUnsorted = false;
	std::stable_sort(Children.begin(), Children.end(), [](const TObjectPtr<UVessaWidget>& A, const TObjectPtr<UVessaWidget>& B)
	{
		const int32 IA = A ? A->SiblingIndex : 0;
		const int32 IB = B ? B->SiblingIndex : 0;
		return IA < IB;
	});
}

// The list position decides and the stored index follows it. Events go only to entries whose
// number changed. bAnyChanged is set to true but not reset, so the caller must start it at false.
void UVessaWidget::RenumberChildren(bool bBroadcast, bool& bAnyChanged)
{
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		UVessaWidget* Entry = Children[Index];
		if (Entry && Entry->SiblingIndex != Index)
		{
			Entry->SiblingIndex = Index;
			bAnyChanged = true;
			if (bBroadcast)
			{
				Entry->OnSiblingIndexChangedEvent.Broadcast();
			}
		}
	}
}

// Moves the widget to its stored SiblingIndex within the parent's list. Dead entries are dropped
// and the list is sorted first, so the index refers to live siblings in order.
void UVessaWidget::ApplySiblingIndex()
{
	VessaGUI::NoteInheritedChange(this);
	UVessaWidget* P = GetLiveParent();
	if (P)
	{
		if (P->Children.Num() == 0)
		{
			P->bSubtreeMarkedStale = false;
			P->Children.Add(this);
		}
		else
		{
			P->CompactChildren();
			P->EnsureChildrenSorted();
			P->Children.Remove(this);
			// The clamp uses the count without this widget. In [A, B, C] with A set to 9, two
			// remain, so A goes to 2 and the list becomes [B, C, A]. B and C are renumbered with
			// events; A's number already fits, so its event is left to SetSiblingIndex.
			SiblingIndex = std::clamp(SiblingIndex, 0, P->Children.Num());
			P->Children.Insert(this, SiblingIndex);
			bool bAnyChanged = false;
			P->RenumberChildren(true, bAnyChanged);
			if (bAnyChanged)
			{
				MarkHierarchyDirty();
				P->RefreshChildrenClip();
			}
			return;
		}
	}
	if (SiblingIndex != 0)
	{
		SiblingIndex = 0;
		OnSiblingIndexChangedEvent.Broadcast();
	}
}

void UVessaWidget::SetSiblingIndex(int32 Value)
{
	VessaGUI::NoteInheritedChange(this);
	if (Value == SiblingIndex)
	{
		return;
	}
	SiblingIndex = Value;
	ApplySiblingIndex();
	OnSiblingIndexChangedEvent.Broadcast();
	UVessaWidget* P = GetLiveParent();
	MarkLayoutForRebuild(P ? P : this);
}

// Stores the number alone, with no move, range check or event. The parent's list is sorted by it
// the next time EnsureChildrenSorted runs.
void UVessaWidget::SetSiblingIndexRaw(int32 Value)
{
	VessaGUI::NoteInheritedChange(this);
	SiblingIndex = Value;
	if (UVessaWidget* P = GetLiveParent())
	{
		P->bChildrenUnsorted = true;
	}
}

void UVessaWidget::SetAsFirstSibling()
{
	if (SiblingIndex != 0)
	{
		SetSiblingIndex(0);
	}
}

void UVessaWidget::SetAsLastSibling()
{
	UVessaWidget* P = GetLiveParent();
	if (!P || SiblingIndex + 1 == P->Children.Num())
	{
		return;
	}
	// The parent's count includes this widget, so with four children the last place is 3.
	SetSiblingIndex(P->Children.Num() - 1);
}

void UVessaWidget::OnChildAdded(UVessaWidget* Child)
{
	// Works on a copy of the list, since a behaviour may add or remove components in its callback,
	// and checks validity again because an earlier callback may have destroyed a later one.
	for (UVessaUIBehaviour* Component : TArray<TObjectPtr<UVessaUIBehaviour>>(Components))
	{
		if (IsValid(Component))
		{
			Component->OnWidgetChildAdded(Child);
		}
	}
	RefreshChildrenClip();
	MarkWidgetDirty(false);
}

// Closes the gap before the behaviours are told, so they see the remaining children numbered from
// 0. Layout is then marked only if the lost child can matter to a layout.
void UVessaWidget::OnChildRemoved(UVessaWidget* Child)
{
	CompactChildren();
	bool bAnyChanged = false;
	RenumberChildren(true, bAnyChanged);
	for (UVessaUIBehaviour* Component : TArray<TObjectPtr<UVessaUIBehaviour>>(Components))
	{
		if (IsValid(Component))
		{
			Component->OnWidgetChildRemoved(Child);
		}
	}
	RefreshChildrenClip();
	TSet<const UVessaWidget*> Visited;
	bool bAffected = false;
	// Climbs from this widget to the first layout. It gives up at a widget that ignores its
	// parent's layout, at the top, or at a parent seen before. A plain widget inside a laid-out
	// list is thus affected, because its own size may depend on its children.
	for (const UVessaWidget* W = this; ; W = W->Parent.Get())
	{
		if (!IsValid(W) || Visited.Contains(W))
		{
			break;
		}
		// A layout on the widget counts before its own ignore flag: that flag takes the widget
		// out of its parent's layout, not its children out of its own.
		if (IsValid(W->LayoutContainer) || IsValid(W->LayoutSelf))
		{
			bAffected = true;
			break;
		}
		if (W->bIgnoreLayout)
		{
			break;
		}
		Visited.Add(W);
	}
	if (bAffected)
	{
		MarkLayoutForRebuild(this);
	}
}

// The result is a copy in sibling order, so the caller may change the tree while walking it. Null
// or dead entries are passed on and must be checked.
TArray<UVessaWidget*> UVessaWidget::GetChildren()
{
	EnsureChildrenSorted();
	TArray<UVessaWidget*> Result;
	Result.Reserve(Children.Num());
	for (UVessaWidget* Child : Children)
	{
		Result.Add(Child);
	}
	return Result;
}

UVessaWidget* UVessaWidget::GetChildByIndex(int32 Index)
{
	if (Index < 0 || Index >= Children.Num())
	{
		return nullptr;
	}
	EnsureChildrenSorted();
	return Children[Index];
}

int32 UVessaWidget::GetChildIndex(const UVessaWidget* InChild)
{
	if (!InChild)
	{
		return -1;
	}
	EnsureChildrenSorted();
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		if (Children[Index] == InChild)
		{
			return Index;
		}
	}
	return -1;
}

bool UVessaWidget::HasAnyChildren() const
{
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			return true;
		}
	}
	return false;
}

// Asks the child's parent link and does not search the list, so the cost does not grow with the
// number of children.
bool UVessaWidget::HasChild(const UVessaWidget* InChild) const
{
	return InChild && InChild->Parent.Get() == this;
}

bool UVessaWidget::DestroyChild(UVessaWidget* InChild)
{
	if (!IsValid(InChild) || InChild->Parent.Get() != this)
	{
		return false;
	}
	InChild->DestroyWidget();
	return true;
}

void UVessaWidget::DestroyAllChildren()
{
	EnsureChildrenSorted();
	// Destroying a child can change Children, so the loop runs over a copy and skips those that
	// died along the way.
	const TArray<TObjectPtr<UVessaWidget>> Snapshot = Children;
	for (UVessaWidget* Child : Snapshot)
	{
		if (IsValid(Child))
		{
			Child->DestroyWidget();
		}
	}
}

// The strictest limit wins, and -1 stands for none. A container limit of 5, a behaviour limit of 1
// and another of -1 give 1. A limit of 0 is a real one and admits no child.
int32 UVessaWidget::GetMaxChildrenCapacity() const
{
	int32 Result = -1;
	auto Combine = [&Result](int32 Limit)
	{
		if (Limit >= 0 && (Result == -1 || Result > Limit))
		{
			Result = Limit;
		}
	};
	if (IsValid(LayoutContainer))
	{
		Combine(LayoutContainer->GetMaxChildren());
	}
	for (UVessaUIBehaviour* Component : Components)
	{
		if (IsValid(Component))
		{
			Combine(Component->GetChildCapacityLimit());
		}
	}
	return Result;
}

// Answers for the whole group: one dead candidate, this widget or one of its ancestors refuses
// them all.
bool UVessaWidget::CanAcceptChildren(const TArray<UVessaWidget*>& Candidates) const
{
	for (const UVessaWidget* Candidate : Candidates)
	{
		if (!IsValid(Candidate) || Candidate == this || IsChildOf(Candidate))
		{
			return false;
		}
	}
	const int32 Capacity = GetMaxChildrenCapacity();
	if (Capacity == -1)
	{
		return true;
	}
	// A set counts a candidate once even if it is listed twice or is already a child. With a
	// capacity of 2 and children A and B, asking for B gives 2 and passes, while asking for C
	// gives 3 and fails.
	TSet<const UVessaWidget*> Distinct;
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			Distinct.Add(Child);
		}
	}
	for (const UVessaWidget* Candidate : Candidates)
	{
		Distinct.Add(Candidate);
	}
	return Distinct.Num() <= Capacity;
}

bool UVessaWidget::CanAcceptChild(UVessaWidget* InChild) const
{
	return CanAcceptChildren({InChild});
}

bool UVessaWidget::CanAcceptAdditionalChildren(int32 AdditionalChildCount) const
{
	if (AdditionalChildCount <= 0)
	{
		return true;
	}
	const int32 Capacity = GetMaxChildrenCapacity();
	if (Capacity == -1)
	{
		return true;
	}
	int32 Live = 0;
	for (UVessaWidget* Child : Children)
	{
		Live += IsValid(Child) ? 1 : 0;
	}
	// Subtracting after the first comparison avoids the overflow that adding a very large count to
	// Live could cause.
	return Capacity >= Live && Capacity - Live >= AdditionalChildCount;
}

bool UVessaWidget::HasPanelSlots() const
{
	return IsValid(LayoutContainer) && LayoutContainer->IsA<UVessaPanelLayoutBase>();
}

// A name with slashes is a path: "Panel/Row" looks for Panel among the direct children and then
// for Row among Panel's. On a path IncludeChildren has no effect. The first child that matches a
// step decides, so a second Panel is not tried if the first has no Row.
UVessaWidget* UVessaWidget::FindChildByDisplayName(const FString& InName, bool IncludeChildren) const
{
	const int32 Slash = InName.Find(TEXT("/"));
	if (Slash != INDEX_NONE)
	{
		const FString Head = InName.Left(Slash);
		const FString Tail = InName.Mid(Slash + 1);
		for (UVessaWidget* Child : Children)
		{
			if (IsValid(Child) && Child->DisplayName.Equals(Head, ESearchCase::CaseSensitive))
			{
				return Child->FindChildByDisplayName(Tail, false);
			}
		}
		return nullptr;
	}
	for (UVessaWidget* Child : Children)
	{
		if (!IsValid(Child))
		{
			continue;
		}
		if (Child->DisplayName.Equals(InName, ESearchCase::CaseSensitive))
		{
			return Child;
		}
		// Depth first: the whole subtree of one child is searched before its next sibling is
		// looked at.
		if (IncludeChildren)
		{
			if (UVessaWidget* Found = Child->FindChildByDisplayName(InName, true))
			{
				return Found;
			}
		}
	}
	return nullptr;
}

namespace
{
// Does not look below a match, so a Row nested inside another Row is left out.
void CollectByName(UVessaWidget* Widget, const FString& Name, TArray<UVessaWidget*>& Out)
{
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		if (!IsValid(Child))
		{
			continue;
		}
		if (Child->GetDisplayName().Equals(Name, ESearchCase::CaseSensitive))
		{
			Out.Add(Child);
		}
		else
		{
			CollectByName(Child, Name, Out);
		}
	}
}
}

// Splits at the last slash, the part before it being a path to one holder. "List/Row" finds List
// among the direct children and collects the Rows in it; IncludeChildren then decides whether
// deeper levels under List count.
TArray<UVessaWidget*> UVessaWidget::FindChildArrayByDisplayName(const FString& InName, bool IncludeChildren)
{
	TArray<UVessaWidget*> Result;
	int32 Slash = INDEX_NONE;
	InName.FindLastChar(TEXT('/'), Slash);
	if (Slash != INDEX_NONE)
	{
		UVessaWidget* Holder = FindChildByDisplayName(InName.Left(Slash), false);
		if (IsValid(Holder))
		{
			return Holder->FindChildArrayByDisplayName(InName.Mid(Slash + 1), IncludeChildren);
		}
		return Result;
	}
	EnsureChildrenSorted();
	if (!IncludeChildren)
	{
		for (UVessaWidget* Child : Children)
		{
			if (IsValid(Child) && Child->DisplayName.Equals(InName, ESearchCase::CaseSensitive))
			{
				Result.Add(Child);
			}
		}
		return Result;
	}
	CollectByName(this, InName, Result);
	return Result;
}

// Gives the outer's path followed by the display names from the root down to this widget, as in
// Outer/Root/Button. The visited set ends the climb on a parent loop.
FString UVessaWidget::GetPathDisplayName(const UObject* StopOuter) const
{
	TArray<const UVessaWidget*> Chain;
	TSet<const UVessaWidget*> Visited;
	for (const UVessaWidget* W = this; IsValid(W) && !Visited.Contains(W); W = W->Parent.Get())
	{
		Visited.Add(W);
		Chain.Insert(W, 0);
	}
	FString Result = GetOuter() ? GetOuter()->GetPathName(StopOuter) : FString();
	for (const UVessaWidget* W : Chain)
	{
		Result += TEXT("/");
		Result += W->DisplayName;
	}
	return Result;
}

void UVessaWidget::AddTag(FName InTag)
{
	if (!InTag.IsNone() && !Tags.Contains(InTag))
	{
		Tags.Add(InTag);
	}
}

bool UVessaWidget::HasTag(FName InTag) const
{
	return !InTag.IsNone() && Tags.Contains(InTag);
}

bool UVessaWidget::RemoveTag(FName InTag)
{
	return Tags.Remove(InTag) > 0;
}

// NewOrder must hold exactly the present entries. False covers both a list that does not fit and
// one already in that order, so it does not by itself mean an error.
bool UVessaWidget::ReorderChildren(const TArray<UVessaWidget*>& NewOrder)
{
	VessaGUI::NoteInheritedChange(this);
	if (NewOrder.Num() != Children.Num() || NewOrder.Num() == 0)
	{
		return false;
	}
	bool bSame = true;
	for (int32 Index = 0; Index < NewOrder.Num(); ++Index)
	{
		bSame = bSame && NewOrder[Index] == Children[Index];
	}
	if (bSame)
	{
		return false;
	}
	// Sets on both sides keep a long child list from being searched once per entry.
	TSet<const UVessaWidget*> Current;
	Current.Reserve(Children.Num());
	for (const UVessaWidget* W : Children)
	{
		Current.Add(W);
	}
	TSet<const UVessaWidget*> Seen;
	Seen.Reserve(NewOrder.Num());
	// The counts are equal, so no repeats and no strangers together mean that nothing is missing
	// either. This finishes before the list is touched, and a bad order leaves it intact.
	for (UVessaWidget* W : NewOrder)
	{
		if (Seen.Contains(W) || !Current.Contains(W))
		{
			return false;
		}
		Seen.Add(W);
	}
	bSubtreeMarkedStale = false;
	Children.Reset();
	for (UVessaWidget* W : NewOrder)
	{
		Children.Add(W);
	}
	// The list is now in its final order while the stored indexes are still old; with the flag
	// left on, a sort started by a listener below would undo the reordering.
	bChildrenUnsorted = false;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		UVessaWidget* Entry = Children[Index];
		if (IsValid(Entry) && Entry->SiblingIndex != Index)
		{
			Entry->SiblingIndex = Index;
			Entry->OnSiblingIndexChangedEvent.Broadcast();
		}
	}
	MarkHierarchyDirty();
	return true;
}

// Canvas is the nearest one above. A widget's own canvas wins and is handed on to its children,
// while Root is passed down unchanged. Children are handled before the rest of this widget's own
// update, so their attachment events come before its own.
void UVessaWidget::UpdateRenderCanvasRecursive(UVessaCanvas* Canvas, UVessaWidget* Root)
{
	UVessaCanvas* Own = GetCanvasComponent();
	UVessaCanvas* C = IsValid(Own) ? Own : Canvas;
	if (RenderCanvas.Get() != C)
	{
		SetRenderCanvas(C);
	}
	SetRootWidget(Root);
	for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(Children))
	{
		if (IsValid(Child))
		{
			Child->UpdateRenderCanvasRecursive(C, Root);
		}
	}
	UVessaCanvas* Live = RenderCanvas.Get();
	if (!Live || CarriesCanvas())
	{
		MarkHierarchyDirty();
	}
	else
	{
		if (UVessaWidget* R = RootWidget.Get())
		{
			R->bFlattenHierarchyDirty = true;
		}
		Live->MarkWidgetStructureDirty(this);
	}
	VessaGUI::BumpGeometryStamp();
	VessaGUI::BumpHierarchyStamp();
	MarkRectDirty(0x3f);
	bool bY = false;
	bool bZ = false;
	UpdateLocationFromAnchors(bY, bZ);
	FVessaLayoutQueue& Queue = GetLayoutQueue();
	// A size its container gave the widget is not the widget's own: kept as authored, a row laid
	// out at zero width before its list moved would stay zero wide under the new parent, whose
	// layout asks the slot for the widget's own size.
	const bool bSizeDrivenByContainer = IsValid(PanelSlot) && PanelSlot->IsLayoutGeometryApplied() && (PanelSlot->GetLayoutGeometryControlMask() & 12) != 0;
	if (!Queue.IsLayoutPending() && IsValid(PanelSlot) && !bSizeDrivenByContainer)
	{
		PanelSlot->SyncAuthoredSize();
	}
	NotifyDimensionsChanged(false, true, true);
	MarkLayoutDirty(this, false);
	UVessaWidget* P = GetLiveParent();
	// A widget that arrives while layout is pending must not be missed. A parent with a container
	// is told and queued; a parent without one is queued only if the widget brings a layout of its
	// own.
	if (Root && P && Queue.IsLayoutPending())
	{
		UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager();
		if (IsValid(P->LayoutContainer))
		{
			P->LayoutContainer->OnChildArrivedDuringLayout();
			if (Manager)
			{
				Manager->AddPendingWidget(P);
			}
		}
		else if ((IsValid(LayoutContainer) || IsValid(LayoutSelf)) && Manager)
		{
			Manager->AddPendingWidget(P);
		}
	}
	OnAttachmentChangedEvent.Broadcast();
}

void UVessaWidget::SetRenderCanvas(UVessaCanvas* NewCanvas)
{
	VessaGUI::NoteInheritedChange(this);
	UVessaCanvas* Old = RenderCanvas.Get();
	RenderCanvas = NewCanvas;
	// The kept pointer and the deletion epoch of this moment belong together and must be updated
	// as a pair.
	KeptRenderCanvas = NewCanvas;
	VessaGUI::BumpHierarchyStamp();
	KeptRenderCanvasEpoch = VessaGUI::GetObjectDeletionEpoch();
	// The old canvas gives up the widget's layers and the visual's row before the new one
	// registers the visual, so the two do not both hold it.
	if (OwnsRenderLayer() && Old)
	{
		Old->ReleaseWidgetRenderLayers(this);
	}
	if (Old)
	{
		Old->MarkWidgetStructureDirty(this);
		if (IsValid(Visual))
		{
			Old->MarkVisualDirty(Visual);
			Old->UnregisterWidgetDataRow(Visual);
		}
	}
	if (IsValid(NewCanvas))
	{
		NewCanvas->MarkWidgetStructureDirty(this);
		SetState(EVessaHierarchyState::ClipDirty, true);
		if (IsValid(Visual))
		{
			NewCanvas->RegisterWidgetDataRow(Visual);
		}
	}
	OnRenderCanvasChanged(Old, NewCanvas);
}

// A given root is taken as it is. With null, the widget climbs to its topmost live ancestor, and
// one with no parent becomes its own root; the visited set ends the climb on a loop.
void UVessaWidget::SetRootWidget(UVessaWidget* Root)
{
	VessaGUI::NoteInheritedChange(this);
	if (Root)
	{
		RootWidget = Root;
		return;
	}
	UVessaWidget* Top = this;
	TSet<const UVessaWidget*> Visited;
	Visited.Add(this);
	for (UVessaWidget* P = GetLiveParent(); P && !Visited.Contains(P); P = P->GetLiveParent())
	{
		Visited.Add(P);
		Top = P;
	}
	RootWidget = Top;
}

void UVessaWidget::MarkHierarchyDirty()
{
	if (UVessaWidget* R = RootWidget.Get())
	{
		R->bFlattenHierarchyDirty = true;
	}
	if (UVessaCanvas* Canvas = RenderCanvas.Get())
	{
		Canvas->MarkHierarchyChanged();
	}
	// A widget with its own canvas also has a place among the widgets of the canvas above, so that
	// one is told as well.
	if (CarriesCanvas())
	{
		if (UVessaCanvas* Own = GetCanvasComponent())
		{
			if (UVessaCanvas* ParentCanvas = Own->GetParentCanvas())
			{
				ParentCanvas->MarkHierarchyChanged();
			}
		}
	}
}

// Numbers the subtree parents first. Counter holds the last number given out, so it grows before
// each child: a root at 0 with children A, holding A1, and B gives A 1, A1 2 and B 3.
void UVessaWidget::AssignFlattenHierarchyIndices(int32& Counter)
{
	FlattenHierarchyIndex = Counter;
	EnsureChildrenSorted();
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			++Counter;
			Child->AssignFlattenHierarchyIndices(Counter);
		}
	}
}

// Numbers are renewed only when asked for. If the root's flag is set, its whole tree is numbered
// in one go, and later calls just read the stored value until MarkHierarchyDirty or a similar
// change sets the flag again.
int32 UVessaWidget::GetFlattenHierarchyIndex()
{
	UVessaWidget* R = RootWidget.Get();
	if (IsValid(R) && R->bFlattenHierarchyDirty)
	{
		R->bFlattenHierarchyDirty = false;
		int32 Counter = R->FlattenHierarchyIndex;
		// The root keeps whatever it holds; numbering of its tree starts from there.
		const int32 RootIndex = R->FlattenHierarchyIndex;
		R->AssignFlattenHierarchyIndices(Counter);
		R->FlattenHierarchyIndex = RootIndex;
	}
	return FlattenHierarchyIndex;
}

void UVessaWidget::RefreshChildPanelSlot(UVessaWidget* Child, bool bForceCapture)
{
	if (IsValid(LayoutContainer) && LayoutContainer->IsA<UVessaPanelLayoutBase>())
	{
		EnsureChildPanelSlot(Child, bForceCapture);
	}
	else if (IsValid(Child))
	{
		Child->ReleasePanelSlot();
	}
}

// Returns whether the child has a panel slot at the end. A slot already there keeps its alignment
// and is asked to capture again; only a newly made one is centred under a scale box, before its
// first capture.
bool UVessaWidget::EnsureChildPanelSlot(UVessaWidget* Child, bool bForceCapture)
{
	if (!IsValid(this) || !IsValid(Child) || !IsValid(LayoutContainer) || !LayoutContainer->IsA<UVessaPanelLayoutBase>())
	{
		return false;
	}
	if (IsValid(Child->PanelSlot))
	{
		Child->PanelSlot->CaptureAuthoredLayout(bForceCapture);
		return true;
	}
	UVessaPanelSlot* NewSlot = Child->CreateNewPanelSlot(UVessaPanelSlot::StaticClass());
	if (IsValid(NewSlot))
	{
		if (LayoutContainer->IsA<UVessaLayoutContainerScaleBox>())
		{
			NewSlot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Center);
			NewSlot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Center);
		}
		NewSlot->CaptureAuthoredLayout(bForceCapture);
	}
	return IsValid(Child->PanelSlot);
}

void UVessaWidget::ReleasePanelSlot()
{
	VessaGUI::NoteInheritedChange(this);
	if (!IsValid(this) || !IsValid(PanelSlot))
	{
		return;
	}
	UVessaPanelSlot* Slot = PanelSlot;
	// The authored layout is put back while the slot is still attached and in place. PanelSlot is
	// cleared before the rebuild is asked for, so the layout finds the child without its old slot.
	Slot->RestoreAuthoredLayout(false);
	if (LifecycleState == EVessaWidgetLifecycleState::Started)
	{
		Slot->OnWidgetStopped();
	}
	Slot->Detach();
	PanelSlot = nullptr;
	UVessaWidget* P = GetLiveParent();
	MarkLayoutForRebuild(P ? P : this);
}

// Passes a size or pivot change on to the container, the self layout, the visual and the canvas,
// and tells listeners last, when the widget's own parts are up to date.
void UVessaWidget::NotifyDimensionsChanged(bool bPivot, bool bWidth, bool bHeight)
{
	bBoundsStale = true;
	const bool bAny = bPivot || bWidth || bHeight;
	// A render transform turns and scales about the pivot, so a new size or pivot moves the result
	// even if the relative transform is unchanged.
	if (bHasRenderTransform && bAny)
	{
		MarkTransformDirty();
	}
	if (IsValid(LayoutContainer))
	{
		LayoutContainer->OnDimensionsChanged(bWidth, bHeight, bPivot);
	}
	if (LayoutSelf)
	{
		LayoutSelf->OnDimensionsChanged(bWidth, bHeight, bPivot);
	}
	if (IsValid(Visual))
	{
		Visual->OnSizeChanged(bPivot, bWidth, bHeight);
	}
	if (UVessaCanvas* Canvas = RenderCanvas.Get())
	{
		Canvas->MarkWidgetDirty(this, bAny);
		if (CarriesCanvas())
		{
			if (UVessaCanvas* Own = GetCanvasComponent())
			{
				Own->MarkViewProjectionDirty();
			}
		}
	}
	BroadcastDimensionEvents(bPivot, bWidth, bHeight);
}

void UVessaWidget::BroadcastDimensionEvents(bool bPivot, bool bWidth, bool bHeight)
{
	OnDimensionsChangedEvent.Broadcast(bPivot, bWidth, bHeight);
	if (UVessaWidget* P = GetLiveParent())
	{
		P->OnChildDimensionsChangedEvent.Broadcast(this, bPivot, bWidth, bHeight);
	}
}

void UVessaWidget::CollectDescendants(TArray<UVessaWidget*>& Out, bool bIncludeSelf)
{
	if (!IsValid(this))
	{
		return;
	}
	// Depth first, parents before children, as a recursion would list them, but on a stack of
	// our own: a tree deep enough, or children lists that loop, must not exhaust the thread's.
	TArray<UVessaWidget*> Stack;
	TSet<const UVessaWidget*> Listed;
	Stack.Add(this);
	while (Stack.Num() > 0)
	{
		UVessaWidget* Widget = Stack.Pop(false);
		if (!IsValid(Widget) || Listed.Contains(Widget))
		{
			continue;
		}
		Listed.Add(Widget);
		if (Widget != this || bIncludeSelf)
		{
			Out.Add(Widget);
		}
		Widget->EnsureChildrenSorted();
		// Children go onto the stack in reverse so that the first comes off first. A root with A,
		// holding A1, and B lists A, A1, B.
		for (int32 Index = Widget->Children.Num() - 1; Index >= 0; --Index)
		{
			if (UVessaWidget* Child = Widget->Children[Index])
			{
				Stack.Add(Child);
			}
		}
	}
}

// Rebuilds parent links from the children lists, which are taken as the truth, and drops dead
// entries. Links are set from the top down, so the IsChildOf test on W climbs links already
// renewed.
void UVessaWidget::RelinkChildrenRecursive()
{
	TSet<UVessaWidget*> Visited;
	TSet<UVessaWidget*> Above;
	// Parents above the start are gathered first, because a damaged list could name one of them as
	// well.
	for (UVessaWidget* W = GetParent(); W && !Above.Contains(W) && W != this; W = W->GetParent())
	{
		Above.Add(W);
	}
	TArray<UVessaWidget*> Stack{this};
	while (Stack.Num() > 0)
	{
		UVessaWidget* W = Stack.Pop();
		if (!IsValid(W) || Visited.Contains(W))
		{
			continue;
		}
		Visited.Add(W);
		for (int32 Index = W->Children.Num() - 1; Index >= 0; --Index)
		{
			UVessaWidget* Child = W->Children[Index];
			if (!IsValid(Child))
			{
				W->Children.RemoveAt(Index);
				continue;
			}
			// A damaged asset can list a widget under its own descendant (or itself); linking it
			// would close a parent loop that every upward walk would circle for ever. Only a widget
			// already reached, or one above the start, can be such an ancestor, so a sound tree
			// pays one lookup per child.
			if ((Visited.Contains(Child) || Above.Contains(Child)) && (Child == W || W->IsChildOf(Child)))
			{
				UE_LOG(LogVessaGUI, Error, TEXT("Widget '%s' lists '%s' as a child, which is itself or one of its ancestors; the entry is dropped."),
					*W->GetPathName(), *Child->GetPathName());
				W->Children.RemoveAt(Index);
				continue;
			}
			Child->Parent = W;
			VessaGUI::BumpHierarchyStamp();
			Stack.Add(Child);
		}
		// The stored indexes may not fit the list order, so the children are sorted at next use.
		W->bChildrenUnsorted = true;
	}
}

namespace
{
// Source serves as the template, so the copy starts with its property values, including links to
// the original's children; ResetForDuplicate clears those before the copied children are appended.
// Each copy gets the same Outer. A source already in the map returns null, which ends a loop in
// the children lists.
UVessaWidget* CopyTree(UVessaWidget* Source, UObject* Outer, TMap<UObject*, UObject*>& Map)
{
	if (Map.Contains(Source))
	{
		return nullptr;
	}
	const EObjectFlags Flags = Source->GetMaskedFlags(RF_Public | RF_Transient | RF_DuplicateTransient | RF_TextExportTransient)
		| (Source->HasAnyFlags(RF_Transactional) && Outer->HasAnyFlags(RF_Transactional) ? RF_Transactional : RF_NoFlags);
	UVessaWidget* Copy = NewObject<UVessaWidget>(Outer, Source->GetClass(), NAME_None, Flags, Source);
	if (!IsValid(Copy))
	{
		return nullptr;
	}
	Map.Add(Source, Copy);
	Copy->ResetForDuplicate();
	for (UVessaWidget* Child : Source->GetChildren())
	{
		if (!IsValid(Child))
		{
			continue;
		}
		if (UVessaWidget* ChildCopy = CopyTree(Child, Outer, Map))
		{
			Copy->AppendChildForDuplicate(ChildCopy);
		}
	}
	return Copy;
}

// Walks both trees side by side and pairs original with copy. Components are paired by position,
// and only if their classes agree, so a list that differs does not link unrelated objects.
void PairSubObjects(UVessaWidget* Source, UVessaWidget* Copy, TMap<UObject*, UObject*>& Map)
{
	Map.Add(Source, Copy);
	if (Source->GetVisual() && Copy->GetVisual())
	{
		Map.Add(Source->GetVisual(), Copy->GetVisual());
	}
	if (Source->GetLayoutContainer() && Copy->GetLayoutContainer())
	{
		Map.Add(Source->GetLayoutContainer(), Copy->GetLayoutContainer());
	}
	if (Source->GetPanelSlot() && Copy->GetPanelSlot())
	{
		Map.Add(Source->GetPanelSlot(), Copy->GetPanelSlot());
	}
	const TArray<UVessaUIBehaviour*> SourceComponents = Source->GetAllComponents();
	const TArray<UVessaUIBehaviour*> CopyComponents = Copy->GetAllComponents();
	const int32 Count = std::min(SourceComponents.Num(), CopyComponents.Num());
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (SourceComponents[Index] && CopyComponents[Index] && SourceComponents[Index]->GetClass() == CopyComponents[Index]->GetClass())
		{
			Map.Add(SourceComponents[Index], CopyComponents[Index]);
		}
	}
	const TArray<UVessaWidget*> SourceChildren = Source->GetChildren();
	const TArray<UVessaWidget*> CopyChildren = Copy->GetChildren();
	int32 CopyIndex = 0;
	for (UVessaWidget* Child : SourceChildren)
	{
		if (!IsValid(Child))
		{
			continue;
		}
		if (CopyIndex >= CopyChildren.Num())
		{
			break;
		}
		// CopyIndex moves on only for valid children, because CopyTree skipped the others. Source
		// [A, null, B] and copy [A2, B2] pair A with A2 and B with B2.
		PairSubObjects(Child, CopyChildren[CopyIndex++], Map);
	}
}

// Rewrites every reference held in one value (a property's memory) through the map.
void RemapValue(const FProperty* Property, void* Value, const TMap<UObject*, UObject*>& Map)
{
	if (Property->HasAnyPropertyFlags(CPF_Transient | CPF_DuplicateTransient))
	{
		return;
	}
	if (const FObjectPropertyBase* ObjectProperty = CastField<FObjectPropertyBase>(Property))
	{
		// Soft references derive from the same property base, so they must be sorted out here to
		// stay unchanged.
		if (CastField<FSoftObjectProperty>(Property))
		{
			return;
		}
		UObject* Referenced = ObjectProperty->GetObjectPropertyValue(Value);
		// A reference to something outside the map is left alone, so the copy shares it with the
		// original.
		if (UObject* const* Found = Map.Find(Referenced))
		{
			ObjectProperty->SetObjectPropertyValue(Value, *Found);
		}
	}
	else if (const FStructProperty* StructProperty = CastField<FStructProperty>(Property))
	{
		for (TFieldIterator<FProperty> It(StructProperty->Struct); It; ++It)
		{
			for (int32 Index = 0; Index < It->ArrayDim; ++Index)
			{
				RemapValue(*It, It->ContainerPtrToValuePtr<void>(Value, Index), Map);
			}
		}
	}
	else if (const FArrayProperty* ArrayProperty = CastField<FArrayProperty>(Property))
	{
		FScriptArrayHelper Helper(ArrayProperty, Value);
		for (int32 Index = 0; Index < Helper.Num(); ++Index)
		{
			RemapValue(ArrayProperty->Inner, Helper.GetRawPtr(Index), Map);
		}
	}
	else if (const FMapProperty* MapProperty = CastField<FMapProperty>(Property))
	{
		// Values only: a key moved to another object would leave the map's hashing behind.
		MapProperty->MapOps->ForEach(Value, [&](void*, void* MapValue) { RemapValue(MapProperty->ValueProp, MapValue, Map); });
	}
}

// The iterator covers inherited properties too, and ArrayDim covers fixed-size arrays, of which an
// ordinary property is the case with one element.
void RemapReferences(UObject* Object, const TMap<UObject*, UObject*>& Map)
{
	if (!IsValid(Object))
	{
		return;
	}
	for (TFieldIterator<FProperty> It(Object->GetClass()); It; ++It)
	{
		for (int32 Index = 0; Index < It->ArrayDim; ++Index)
		{
			RemapValue(*It, It->ContainerPtrToValuePtr<void>(Object, Index), Map);
		}
	}
}
}

void UVessaWidget::ResetForDuplicate()
{
	VessaGUI::NoteInheritedChange(this);
	Children.Reset();
	Parent = nullptr;
	VessaGUI::BumpHierarchyStamp();
	// The template copied the original's id, and the two widgets must not share one.
	WidgetGuid = FGuid::NewGuid();
}

// Fills the list only; the child's parent link follows in RelinkChildrenRecursive.
void UVessaWidget::AppendChildForDuplicate(UVessaWidget* Child)
{
	VessaGUI::NoteInheritedChange(this);
	Children.Add(Child);
}

// Works in four steps: copy the widgets, link parents, pair originals with copies, and redirect
// references inside the copies. The result has no parent, so placing it in a tree is left to the
// caller.
UVessaWidget* UVessaWidget::DuplicateSubtree(UObject* NewOuter, UVessaWidget* Source)
{
	if (!NewOuter || !IsValid(Source))
	{
		return nullptr;
	}
	TMap<UObject*, UObject*> Map;
	UVessaWidget* Copy = CopyTree(Source, NewOuter, Map);
	if (!IsValid(Copy))
	{
		return nullptr;
	}
	Copy->RelinkChildrenRecursive();
	// The first map served to stop loops and holds widgets alone. PairSubObjects fills it anew
	// with sub-objects and components, and must finish before any reference is rewritten, since
	// one copied widget may refer to a part of another.
	Map.Reset();
	PairSubObjects(Source, Copy, Map);
	TArray<UObject*> Copies;
	for (const TPair<UObject*, UObject*>& Pair : Map)
	{
		Copies.Add(Pair.Value);
	}
	for (UObject* Copied : Copies)
	{
		UVessaWidget* CopiedWidget = Cast<UVessaWidget>(Copied);
		if (!CopiedWidget)
		{
			continue;
		}
		RemapReferences(CopiedWidget, Map);
		TArray<UObject*> Nested;
		GetObjectsWithOuter(CopiedWidget, Nested, true);
		for (UObject* Inner : Nested)
		{
			// Components too: a component of one copied widget often names a part of another (a
			// row's label, a toggle's check mark), and a copy must name the copied part.
			if (!IsValid(Inner) || Inner->IsA<UVessaWidget>())
			{
				continue;
			}
			// Nested objects are listed at every depth. Those whose nearest widget is another one
			// are skipped here and handled when that widget's turn comes, if it is among the
			// copies.
			if (Inner->GetTypedOuter<UVessaWidget>() == CopiedWidget)
			{
				RemapReferences(Inner, Map);
			}
		}
	}
	return Copy;
}
