/*
 * Keeps one child of the owning widget as its content. The Content field is a cache that
 * RefreshContent rebuilds on registration and whenever a child is added or removed, and GetContent
 * falls back to a search when the cache no longer fits. SetContent swaps children by detaching the
 * old one before attaching the new one, and tries to undo that on failure.
 */
#include "Library/VessaContentWidget.h"
#include "Core/VessaWidget.h"
#include "Library/VessaContentSlots.h"

UVessaContentWidget::UVessaContentWidget()
{
	Content = nullptr;
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

void UVessaContentWidget::OnRegister()
{
	Super::OnRegister();
	RefreshContent();
}

void UVessaContentWidget::OnWidgetChildAdded(UVessaWidget*)
{
	RefreshContent();
}

void UVessaContentWidget::OnWidgetChildRemoved(UVessaWidget*)
{
	RefreshContent();
}

void UVessaContentWidget::RefreshContent()
{
	Content = nullptr;
	Content = VessaContentSlots::FirstLiveChild(GetWidget());
}

UVessaWidget* UVessaContentWidget::GetContent() const
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return nullptr;
	}
	// The cached widget may have died or moved to another parent since the last refresh, so its
	// parent is checked before it is returned.
	if (VessaContentSlots::IsChildOfOwner(Content, Owner))
	{
		return Content;
	}
	return VessaContentSlots::FirstLiveChild(Owner);
}

UVessaPanelSlot* UVessaContentWidget::GetContentSlot() const
{
	const UVessaWidget* Current = GetContent();
	return Current ? Current->GetPanelSlot() : nullptr;
}

bool UVessaContentWidget::CanAcceptChild(UVessaWidget* Child) const
{
	const UVessaWidget* Owner = GetWidget();
	// Refuses the owner itself and its ancestors, since parenting one of those here would form a
	// cycle.
	if (!IsValid(Owner) || !IsValid(Child) || Child == Owner || Owner->IsChildOf(Child))
	{
		return false;
	}
	const UVessaWidget* Current = GetContent();
	return !IsValid(Current) || Current == Child;
}

bool UVessaContentWidget::SetContent(UVessaWidget* NewContent)
{
	using namespace VessaContentSlots;
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return false;
	}
	if (!IsValid(NewContent))
	{
		ClearContent(true);
		return true;
	}
	UVessaWidget* Current = GetContent();
	if (NewContent == Current)
	{
		return true;
	}
	if (NewContent == Owner || Owner->IsChildOf(NewContent))
	{
		return false;
	}
	Owner->EnsureChildrenSorted();
	// Any live child besides the old and new content blocks the swap. This check and the capacity
	// check come before the detach, so a refusal leaves the hierarchy untouched.
	for (int32 Index = 0; Index < Owner->GetChildrenCount(); ++Index)
	{
		const UVessaWidget* Child = Owner->GetChildByIndex(Index);
		if (IsValid(Child) && Child != Current && Child != NewContent)
		{
			return false;
		}
	}
	if (!FitsCapacity(Owner, Current, NewContent))
	{
		return false;
	}
	if (IsChildOfOwner(Current, Owner) && !Detach(Current))
	{
		return false;
	}
	Content = NewContent;
	if (Attach(NewContent, Owner, 0))
	{
		RefreshContent();
		UVessaWidget::MarkLayoutForRebuild(Owner);
		return true;
	}
	// Put the old content back where it was rather than leave the owner empty.
	Content = Current;
	// Reattaches only if the old content really left the owner; it keeps its world position, as it
	// did when detached.
	if (IsValid(Current) && !IsChildOfOwner(Current, Owner))
	{
		Current->TrySetParent(Owner, true, 0);
	}
	RefreshContent();
	return false;
}

void UVessaContentWidget::ClearContent(bool bDetach)
{
	UVessaWidget* Owner = GetWidget();
	if (bDetach)
	{
		UVessaWidget* Current = GetContent();
		if (VessaContentSlots::IsChildOfOwner(Current, Owner))
		{
			VessaContentSlots::Detach(Current);
		}
	}
	Content = nullptr;
	RefreshContent();
	if (IsValid(Owner))
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}
