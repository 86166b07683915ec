/*
 * Holds one selection among the registered toggles and reports it as an index, with -1 for none.
 * SetSelection records the new choice before it switches any toggle, since toggles consult
 * LastSelect when they call back. Indices follow the widget hierarchy and are worked out anew at
 * each lookup.
 */
#include "Interaction/UIToggleGroup.h"

#include "Core/VessaWidget.h"

UUIToggleGroup::UUIToggleGroup() : OnValueChanged(EVessaUIEventDelegateParameterType::Int32)
{
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

void UUIToggleGroup::RaiseIndex(int32 Index)
{
	OnValueChangedNative.Broadcast(Index);
	OnValueChangedBP.Broadcast(Index);
	OnValueChanged.FireEvent(Index);
}

void UUIToggleGroup::SetSelection(UUIToggle* Target)
{
	if (!IsValid(Target) || LastSelect.Get() == Target)
	{
		return;
	}
	UUIToggle* Previous = LastSelect.Get();
	// While still recorded as the selection, the previous toggle would refuse to go off or would
	// clear the selection itself. With the target recorded, its call back into this method ends at
	// the first check.
	LastSelect = Target;
	if (IsValid(Previous))
	{
		Previous->SetIsOn(false);
	}
	Target->SetIsOn(true);
	RaiseIndex(GetToggleIndex(Target));
}

void UUIToggleGroup::ClearSelection()
{
	UUIToggle* Selected = LastSelect.Get();
	if (!IsValid(Selected))
	{
		return;
	}
	if (bAllowNoneSelected)
	{
		// The toggle's own switch-off already reports -1; the group reports it once more.
		Selected->SetIsOn(false);
		LastSelect = nullptr;
		RaiseIndex(-1);
		return;
	}
	// A toggle that is still the selection refuses to go off in such a group, so the group lets it
	// go first; otherwise it would report no selection while the toggle stays on.
	LastSelect = nullptr;
	Selected->SetIsOn(false);
	RaiseIndex(-1);
}

void UUIToggleGroup::PruneAndSort()
{
	ToggleCollection.RemoveAll([](const TWeakObjectPtr<UUIToggle>& Entry) {
		const UUIToggle* Toggle = Entry.Get();
		return !Toggle || !IsValid(Toggle->GetWidget());
	});
	TArray<TPair<int32, TWeakObjectPtr<UUIToggle>>> Keyed;
	Keyed.Reserve(ToggleCollection.Num());
	for (const TWeakObjectPtr<UUIToggle>& Entry : ToggleCollection)
	{
		// Dead entries are already removed, so each can be dereferenced. Toggles at hierarchy
		// indices 7, 3 and 5 end up as 3, 5, 7, whatever their order of registration.
		Keyed.Emplace(Entry->GetWidget()->GetFlattenHierarchyIndex(), Entry);
	}
	Keyed.StableSort([](const TPair<int32, TWeakObjectPtr<UUIToggle>>& A, const TPair<int32, TWeakObjectPtr<UUIToggle>>& B) { return A.Key < B.Key; });
	for (int32 Index = 0; Index < Keyed.Num(); ++Index)
	{
		ToggleCollection[Index] = Keyed[Index].Value;
	}
}

int32 UUIToggleGroup::GetToggleIndex(UUIToggle* InComp)
{
	PruneAndSort();
	if (!IsValid(InComp))
	{
		return -1;
	}
	for (int32 Index = 0; Index < ToggleCollection.Num(); ++Index)
	{
		if (ToggleCollection[Index].Get() == InComp)
		{
			return Index;
		}
	}
	return -1;
}

UUIToggle* UUIToggleGroup::GetToggleByIndex(int32 InIndex)
{
	PruneAndSort();
	return ToggleCollection.IsValidIndex(InIndex) ? ToggleCollection[InIndex].Get() : nullptr;
}

void UUIToggleGroup::RegisterToggle(UUIToggle* Toggle)
{
	if (!IsValid(Toggle) || !IsValid(Toggle->GetWidget()))
	{
		return;
	}
	for (const TWeakObjectPtr<UUIToggle>& Entry : ToggleCollection)
	{
		if (Entry.Get() == Toggle)
		{
			return;
		}
	}
	ToggleCollection.Add(Toggle);
	// A toggle that joins while on takes over the selection, and the earlier one goes off.
	if (Toggle->GetValue())
	{
		SetSelection(Toggle);
	}
}

void UUIToggleGroup::UnregisterToggle(UUIToggle* Toggle, bool bNotify)
{
	const int32 Removed = ToggleCollection.RemoveAll([Toggle](const TWeakObjectPtr<UUIToggle>& Entry) { return Entry.Get() == Toggle; });
	if (Removed == 0)
	{
		return;
	}
	// Only the group's record is cleared; the toggle keeps its state.
	if (LastSelect.Get() == Toggle)
	{
		LastSelect = nullptr;
		if (bNotify)
		{
			RaiseIndex(-1);
		}
	}
}

void UUIToggleGroup::DeselectToggle(UUIToggle* Toggle)
{
	// Unlike ClearSelection, this does not switch the toggle off.
	if (Toggle && LastSelect.Get() == Toggle)
	{
		LastSelect = nullptr;
		RaiseIndex(-1);
	}
}
