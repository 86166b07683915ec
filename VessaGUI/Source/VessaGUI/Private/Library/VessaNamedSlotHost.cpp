/*
 * Maps slot names to children of the owning widget, holding a given child under one name only.
 * Registration prunes bad entries, the removal of a child drops its entries, and the getters check
 * parenthood again, so a stale entry reads as empty. SetContentForSlot changes the hierarchy first
 * and the map after it.
 */
#include "Library/VessaNamedSlotHost.h"
#include "Core/VessaWidget.h"
#include "Library/VessaContentSlots.h"

UVessaNamedSlotHost::UVessaNamedSlotHost()
{
	NamedSlots.Reset();
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

bool UVessaNamedSlotHost::IsLiveChild(const UVessaWidget* Widget) const
{
	return VessaContentSlots::IsChildOfOwner(Widget, GetWidget());
}

void UVessaNamedSlotHost::OnRegister()
{
	Super::OnRegister();
	PruneNamedSlots();
}

void UVessaNamedSlotHost::OnWidgetChildRemoved(UVessaWidget* Child)
{
	// Keys are gathered first because the map must not lose entries while it is being iterated.
	TArray<FName> Stale;
	for (const auto& Entry : NamedSlots)
	{
		if (Entry.Value.Get() == Child)
		{
			Stale.Add(Entry.Key);
		}
	}
	for (const FName& Name : Stale)
	{
		NamedSlots.Remove(Name);
	}
	if (Stale.Num() > 0)
	{
		NamedSlots.Compact();
	}
}

void UVessaNamedSlotHost::PruneNamedSlots()
{
	TArray<FName> Stale;
	TSet<const UVessaWidget*> Seen;
	for (const auto& Entry : NamedSlots)
	{
		const UVessaWidget* Held = Entry.Value.Get();
		// When two names hold the same widget, the one met first in map order stays and the later
		// one goes.
		if (Entry.Key.IsNone() || !IsLiveChild(Held) || Seen.Contains(Held))
		{
			Stale.Add(Entry.Key);
			continue;
		}
		Seen.Add(Held);
	}
	for (const FName& Name : Stale)
	{
		NamedSlots.Remove(Name);
	}
	if (Stale.Num() > 0)
	{
		NamedSlots.Compact();
	}
}

UVessaWidget* UVessaNamedSlotHost::GetContentForSlot(FName SlotName) const
{
	const TObjectPtr<UVessaWidget>* Held = NamedSlots.Find(SlotName);
	return Held && IsLiveChild(Held->Get()) ? Held->Get() : nullptr;
}

TArray<FName> UVessaNamedSlotHost::GetSlotNames() const
{
	TArray<FName> Names;
	for (const auto& Entry : NamedSlots)
	{
		if (IsLiveChild(Entry.Value.Get()))
		{
			Names.Add(Entry.Key);
		}
	}
	return Names;
}

bool UVessaNamedSlotHost::SetContentForSlot(FName SlotName, UVessaWidget* Content)
{
	using namespace VessaContentSlots;
	UVessaWidget* Owner = GetWidget();
	// The last test refuses an ancestor of the owner, which would make the hierarchy a cycle.
	if (SlotName.IsNone() || !IsValid(Owner) || !IsValid(Content) || Content == Owner || Owner->IsChildOf(Content))
	{
		return false;
	}
	for (const auto& Entry : NamedSlots)
	{
		if (Entry.Key != SlotName && Entry.Value.Get() == Content)
		{
			return false;
		}
	}
	const TObjectPtr<UVessaWidget>* Found = NamedSlots.Find(SlotName);
	UVessaWidget* Existing = Found ? Found->Get() : nullptr;
	// The parent is compared as well: an entry whose widget has moved elsewhere still has to be
	// attached again.
	if (Existing == Content && Content->GetParent() == Owner)
	{
		return true;
	}
	// Tested before anything is detached, so a refusal leaves the slot as it was.
	if (!FitsCapacity(Owner, Existing, Content))
	{
		return false;
	}
	bool bDetached = false;
	if (IsChildOfOwner(Existing, Owner))
	{
		bDetached = Detach(Existing);
	}
	if (Attach(Content, Owner, -1))
	{
		NamedSlots.Add(SlotName, Content);
		UVessaWidget::MarkLayoutForRebuild(Owner);
		return true;
	}
	// The slot keeps what it had rather than end up empty.
	if (bDetached && Existing->TrySetParent(Owner, true, -1))
	{
		// OnWidgetChildRemoved drops the entries of a child it is told about, so the name is
		// written again.
		NamedSlots.Add(SlotName, Existing);
	}
	return false;
}

void UVessaNamedSlotHost::ClearSlot(FName SlotName, bool bDetach)
{
	const TObjectPtr<UVessaWidget>* Found = NamedSlots.Find(SlotName);
	if (!Found)
	{
		return;
	}
	// Copied out before the detach: should that reach OnWidgetChildRemoved, the entry behind Found
	// is gone, and the Remove below simply finds nothing.
	UVessaWidget* Held = Found->Get();
	if (bDetach && IsLiveChild(Held))
	{
		VessaContentSlots::Detach(Held);
	}
	NamedSlots.Remove(SlotName);
	if (UVessaWidget* Owner = GetWidget(); IsValid(Owner))
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}
