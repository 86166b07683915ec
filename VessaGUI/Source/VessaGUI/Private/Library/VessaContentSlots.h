#pragma once
// What the content widget and the named slot host share: children in sibling order, and the
// moves in and out of the owner.
#include "Core/VessaWidget.h"

namespace VessaContentSlots
{
inline bool IsChildOfOwner(const UVessaWidget* Widget, const UVessaWidget* Owner)
{
	return IsValid(Widget) && Widget->GetParent() == Owner;
}

inline UVessaWidget* FirstLiveChild(UVessaWidget* Owner)
{
	if (!IsValid(Owner))
	{
		return nullptr;
	}
	Owner->EnsureChildrenSorted();
	for (int32 Index = 0; Index < Owner->GetChildrenCount(); ++Index)
	{
		if (UVessaWidget* Child = Owner->GetChildByIndex(Index); IsValid(Child))
		{
			return Child;
		}
	}
	return nullptr;
}

// The world position stays where it is, so that a detached widget does not jump.
inline bool Detach(UVessaWidget* Widget)
{
	return Widget->TrySetParent(nullptr, true, -1);
}

inline bool Attach(UVessaWidget* Widget, UVessaWidget* Owner, int32 SiblingIndex)
{
	return Widget->TrySetParent(Owner, false, SiblingIndex);
}

// Whether the owner's limit leaves room for NewContent next to its live children and Current.
inline bool FitsCapacity(UVessaWidget* Owner, UVessaWidget* Current, UVessaWidget* NewContent)
{
	const int32 Max = Owner->GetMaxChildrenCapacity();
	if (Max == -1)
	{
		return true;
	}
	TSet<UVessaWidget*> Held;
	Owner->EnsureChildrenSorted();
	for (int32 Index = 0; Index < Owner->GetChildrenCount(); ++Index)
	{
		if (UVessaWidget* Child = Owner->GetChildByIndex(Index); IsValid(Child))
		{
			Held.Add(Child);
		}
	}
	if (IsChildOfOwner(Current, Owner))
	{
		Held.Add(Current);
	}
	Held.Add(NewContent);
	return Held.Num() <= Max;
}
} // namespace VessaContentSlots
