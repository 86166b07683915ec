/*
 * Feeds a recyclable scroll view from a named array or function of a user widget. The items are
 * collected into a list, each cell is filled by applying the entry bindings from its item to the
 * named widgets inside it, and a set of watches reports later changes so that one binding can be
 * applied again by itself. The watches must be stopped or untracked when the adapter goes away or
 * loses the view.
 */
#include "Repeater/VessaUIEachAdapter.h"

#include "Core/VessaWidget.h"
#include "Library/VessaFieldPathObserver.h"
#include "UserWidget/VessaUserWidget.h"

namespace VessaUIEachAdapterInternal
{
bool EachAdapterIsLive(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}
}

using namespace VessaUIEachAdapterInternal;

void UVessaUIEachAdapter::Initialize(UVessaUserWidget* InOwner, const FVessaWidgetEachBinding& InBinding, UUIRecyclableScrollView* InView)
{
	Owner = InOwner;
	Spec = InBinding;
	View = InView;
	TWeakObjectPtr<UVessaUIEachAdapter> WeakThis(this);
	// The callback holds the adapter weakly, so a late change report after its destruction does
	// nothing.
	Watches.Bind(this, FVessaOnEntryBindingChanged::CreateLambda([WeakThis](UVessaWidget* Cell, int32 EntryIndex) {
		if (UVessaUIEachAdapter* Adapter = WeakThis.Get())
		{
			Adapter->HandleBindingChanged(Cell, EntryIndex);
		}
	}));
	CollectItems();
}

// Leaves the list empty when the owner or the object holding the source can't be reached.
void UVessaUIEachAdapter::CollectItems()
{
	Items.Reset();
	if (!EachAdapterIsLive(Owner))
	{
		return;
	}
	UObject* Source = Owner;
	if (Spec.SourcePath.Num() > 0)
	{
		// The path leads to the object that holds the source member.
		TArray<FName> Path = Spec.SourcePath;
		Path.Add(Spec.SourceName);
		Source = ResolvePropertyPath(Owner, Path);
	}
	if (!EachAdapterIsLive(Source))
	{
		return;
	}
	TArray<UObject*> Found;
	GetObjectsOfNamedArray(Source, Spec.SourceName, Spec.bSourceIsFunction, Found);
	for (UObject* Item : Found)
	{
		Items.Add(Item);
	}
}

// Does the least work the change needs. Going from A, B to A recreates the list because the count
// differs; going from A, B to A, C updates the cell data; an identical list leaves the view alone.
// Changes inside an item are not seen here, since only object identity is compared.
void UVessaUIEachAdapter::Refresh()
{
	TArray<TWeakObjectPtr<UObject>> Before;
	for (const TObjectPtr<UObject>& Item : Items)
	{
		Before.Add(Item.Get());
	}
	CollectItems();
	Watches.RemoveDeadCopies();
	if (!EachAdapterIsLive(View))
	{
		return;
	}
	if (Before.Num() != Items.Num())
	{
		View->RecreateList();
		return;
	}
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		if (Before[Index].Get() != Items[Index].Get())
		{
			View->UpdateCellData();
			return;
		}
	}
}

void UVessaUIEachAdapter::BeforeSetCell_Implementation()
{
	Watches.RemoveDeadCopies();
}

// With INDEX_NONE the cell is tracked again and all entry bindings are applied; otherwise only the
// binding at that index is, and the tracking stays untouched.
void UVessaUIEachAdapter::ApplyCellBindings(UVessaWidget* Cell, UObject* Item, int32 Only)
{
	TArray<UVessaWidget*> Widgets;
	Cell->CollectDescendants(Widgets, true);
	const TMap<FName, UVessaWidget*> NameMap = VessaUI::BuildNameMap(Widgets);
	if (Only == INDEX_NONE)
	{
		// Tracking comes before the item check, so a cell that has lost its item is registered
		// with null instead of being passed over.
		Watches.Track(Cell, Item, Spec, NameMap);
	}
	if (!EachAdapterIsLive(Item))
	{
		return;
	}
	TSet<UVessaUserWidget*> Touched;
	for (int32 Index = 0; Index < Spec.EntryBindings.Num(); ++Index)
	{
		if (Only != INDEX_NONE && Index != Only)
		{
			continue;
		}
		const FVessaWidgetEntryBinding& Entry = Spec.EntryBindings[Index];
		UVessaWidget* const* Named = NameMap.Find(Entry.TargetWidgetDisplayName);
		UObject* Target = Named && EachAdapterIsLive(*Named) ? VessaUI::ResolveBindingTarget(*Named, Entry.Target, Entry.BehaviourIndex) : nullptr;
		if (EachAdapterIsLive(Target))
		{
			VessaUI::ApplyEntryBinding(Entry, Target, Item, Touched);
		}
	}
	// User widgets touched by several bindings are gathered in a set and flushed together once the
	// loop is done.
	VessaUI::FlushDirtyUserWidgets(Touched);
}

void UVessaUIEachAdapter::SetCell_Implementation(UVessaUIBehaviour* Component, int32 Index)
{
	if (!EachAdapterIsLive(Component))
	{
		return;
	}
	UVessaWidget* Cell = Component->GetWidget();
	if (!EachAdapterIsLive(Cell))
	{
		return;
	}
	UObject* Item = Items.IsValidIndex(Index) ? Items[Index].Get() : nullptr;
	// Without an item, a cell still matters if there are bindings or routes, as its tracking must
	// be renewed; with neither, there is nothing to do.
	if (!EachAdapterIsLive(Item) && Spec.EntryBindings.IsEmpty() && Spec.EntryRoutes.IsEmpty())
	{
		return;
	}
	ApplyCellBindings(Cell, EachAdapterIsLive(Item) ? Item : nullptr, INDEX_NONE);
}

void UVessaUIEachAdapter::HandleBindingChanged(UVessaWidget* Cell, int32 EntryIndex)
{
	if (EachAdapterIsLive(View) && View->GetDataSource().GetObject() != this)
	{
		// Another source took the view over: these cells are no longer ours to fill.
		Watches.UntrackAll(true);
		return;
	}
	if (!EachAdapterIsLive(Cell) || !Spec.EntryBindings.IsValidIndex(EntryIndex))
	{
		return;
	}
	UObject* Item = Watches.FindItemOfCopy(Cell);
	if (!EachAdapterIsLive(Item))
	{
		return;
	}
	ApplyCellBindings(Cell, Item, EntryIndex);
}

void UVessaUIEachAdapter::BeginDestroy()
{
	// Watches stop before the base class begins its own teardown, so no change report arrives
	// halfway through.
	Watches.StopAll();
	Super::BeginDestroy();
}
