/*
 * Supplies what layout containers share: which child geometry they control, a fallback child size
 * and the animation cycle around a layout pass. CaptureAnimationSnapshots has to run before the
 * pass moves anything and PlayLayoutAnimation after it. PendingSnapshots carries the old geometry
 * between the two, and RunningTweeners remembers what to stop next time. The dirty check of the
 * self-layout rule is here as well.
 */
#include "Layout/VessaLayoutContainer.h"
#include "Layout/VessaLayoutSelf.h"
#include "Core/VessaWidget.h"
#include "VessaTweenManager.h"
#include "VessaTweener.h"

bool UVessaLayoutSelf::ConsumeLayoutDirty()
{
	// While bApplied is unset the rule counts as dirty even without a mark, so it runs at least
	// once. Answering true clears the mark, so one change is reported once.
	if (!bLayoutDirty && bApplied)
	{
		return false;
	}
	bLayoutDirty = false;
	bApplied = true;
	return true;
}

FVessaLayoutControlAnchor UVessaLayoutContainer::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	const UVessaWidget* Owner = GetWidget();
	// Control covers direct children of the container's widget that take part in layout; for other
	// widgets the default anchor is returned.
	if (!IsValid(Widget) || !IsValid(Owner) || Widget->GetParent() != Owner || Widget->GetIgnoreLayout())
	{
		return FVessaLayoutControlAnchor();
	}
	return FVessaLayoutControlAnchor::All();
}

FVector2D UVessaLayoutContainer::GetChildDesiredSize(UVessaWidget* Child)
{
	return IsValid(Child) ? FVector2D(Child->GetWidth(), Child->GetHeight()) : FVector2D(0, 0);
}

void UVessaLayoutContainer::OnAttached()
{
	if (UVessaWidget* Owner = GetWidget())
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}

void UVessaLayoutContainer::OnDetached()
{
	KillAnimationTweeners(false);
	RunningTweeners.Reset();
	PendingSnapshots.Reset();
}

UVessaLayoutAnimation* UVessaLayoutContainer::CreateNewLayoutAnimation(UClass* Class)
{
	// Anything but a concrete layout-animation class gives no handler.
	if (!Class || !IsValid(Class) || !Class->IsChildOf(UVessaLayoutAnimation::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	// The container becomes the outer, which is how the handler finds it again. The transactional
	// flag is carried over so that undo can record the handler as it does the container.
	UVessaLayoutAnimation* Created = NewObject<UVessaLayoutAnimation>(this, Class, NAME_None, RF_Public | (HasAnyFlags(RF_Transactional) ? RF_Transactional : RF_NoFlags));
	if (IsValid(Created))
	{
		AnimationHandler = Created;
	}
	return Created;
}

void UVessaLayoutContainer::KillAnimationTweeners(bool bComplete)
{
	UVessaWidget* Owner = GetWidget();
	UVessaTweenManager* Manager = UVessaTweenManager::FindForObject(IsValid(Owner) ? static_cast<UObject*>(Owner) : this);
	if (!Manager)
	{
		return;
	}
	// The loop runs over a copy, so a callback fired by a kill may change RunningTweeners without
	// upsetting the iteration.
	const TArray<TWeakObjectPtr<UVessaTweener>> Running = RunningTweeners;
	for (const TWeakObjectPtr<UVessaTweener>& Entry : Running)
	{
		if (UVessaTweener* Tweener = Entry.Get())
		{
			Manager->KillIfRegistered(Tweener, bComplete);
		}
	}
}

void UVessaLayoutContainer::CaptureAnimationSnapshots()
{
	if (!bUseAnimation || !AnimationHandler)
	{
		return;
	}
	// Old tweens are stopped before geometry is read; otherwise they would go on writing to
	// widgets that the new pass is placing.
	KillAnimationTweeners(false);
	RunningTweeners.Reset();
	PendingSnapshots.Reset();
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	for (UVessaWidget* Child : Owner->GetChildren())
	{
		if (IsValid(Child))
		{
			PendingSnapshots.Add(FLayoutAnimationSnapshotData{Child, Child->GetAnchoredPosition(), FVector2D(Child->GetWidth(), Child->GetHeight())});
		}
	}
	// A widget sized by its own rule under a parent without a container moves too.
	UVessaWidget* Parent = Owner->GetParent();
	if (IsValid(Parent) && !IsValid(Parent->GetLayoutContainer()) && IsValid(Owner->GetLayoutSelf()))
	{
		PendingSnapshots.Add(FLayoutAnimationSnapshotData{Owner, Owner->GetAnchoredPosition(), FVector2D(Owner->GetWidth(), Owner->GetHeight())});
	}
}

void UVessaLayoutContainer::PlayLayoutAnimation()
{
	if (!bUseAnimation || !AnimationHandler)
	{
		return;
	}
	// The snapshots are used up by one play, so a second call without a new capture passes an
	// empty array.
	AnimationHandler->OnApplyLayoutResults(PendingSnapshots, RunningTweeners);
	PendingSnapshots.Reset();
}
