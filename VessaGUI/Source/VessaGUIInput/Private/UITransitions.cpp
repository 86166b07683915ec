/*
 * Two bases for UI transitions: one gathers tweeners so that they can be stopped together, the
 * other hands the states of a selectable to script subclasses. Neither starts with tick enabled.
 */
#include "UISelectable.h"
#include "UISelectableTransition.h"
#include "UITransition.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweener.h"

UUITransition::UUITransition()
{
	SetStartWithTickEnabled(false);
}

void UUITransition::StopTransition()
{
	// Entries may be null, since collecting does not check them. Tweeners that have already ended
	// are passed over, and the collection is emptied either way, so a second stop finds nothing to
	// do.
	for (UVessaTweener* Tweener : TweenerCollection)
	{
		if (Tweener && UVessaTweenBPLibrary::IsTweening(this, Tweener))
		{
			UVessaTweenBPLibrary::KillIfIsTweening(this, Tweener, false);
		}
	}
	TweenerCollection.Reset();
}

void UUITransition::CollectTweener(UVessaTweener* InItem)
{
	TweenerCollection.Add(InItem);
}

void UUITransition::CollectTweeners(const TSet<UVessaTweener*>& InItems)
{
	TweenerCollection.Reserve(TweenerCollection.Num() + InItems.Num());
	for (UVessaTweener* Item : InItems)
	{
		TweenerCollection.Add(Item);
	}
}

UUISelectableTransition::UUISelectableTransition()
{
	SetStartWithTickEnabled(false);
}

// Only script classes answer the states; a native transition overrides the operations.
void UUISelectableTransition::OnNormal(bool InImmediateSet)
{
	if (IsBlueprintClass())
	{
		ReceiveOnNormal(InImmediateSet);
	}
}

void UUISelectableTransition::OnHovered(bool InImmediateSet)
{
	if (IsBlueprintClass())
	{
		ReceiveOnHovered(InImmediateSet);
	}
}

void UUISelectableTransition::OnPressed(bool InImmediateSet)
{
	if (IsBlueprintClass())
	{
		ReceiveOnPressed(InImmediateSet);
	}
}

void UUISelectableTransition::OnDisabled(bool InImmediateSet)
{
	if (IsBlueprintClass())
	{
		ReceiveOnDisabled(InImmediateSet);
	}
}

void UUISelectableTransition::OnFocused(bool InImmediateSet)
{
	if (IsBlueprintClass())
	{
		ReceiveOnFocused(InImmediateSet);
	}
}

UUISelectable* UUISelectableTransition::GetSelectableComponent()
{
	// The cached selectable is looked up again once it is no longer valid. A failed lookup is not
	// remembered, so the next call tries again.
	if (IsValid(UISelectableComp))
	{
		return UISelectableComp;
	}
	UISelectableComp = UUISelectable::GetSelectableOfWidget(GetWidget());
	return UISelectableComp;
}
