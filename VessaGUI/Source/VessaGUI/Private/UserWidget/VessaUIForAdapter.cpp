/*
 * Keeps one widget copy per object of an array read from an owner widget, placed right after the
 * template the copies are duplicated from. Initialize records the parties, takes over same-named
 * siblings as copies and runs Refresh, which repeats RefreshOnce when another refresh is asked for
 * meanwhile. A pass waits for readiness, gathers the items, reuses, creates or destroys copies,
 * orders them, then tracks each in Watcher and applies its entry bindings. Watcher calls back with
 * a copy and an entry index, and that one binding is applied again. Items and Copies are parallel
 * by index, and either may hold null in a slot.
 */
#include "UserWidget/VessaUIForAdapter.h"
#include "Core/VessaWidget.h"
#include "Library/VessaFieldPathObserver.h"
#include "Library/VessaUIBPLibrary.h"
#include "UserWidget/VessaUserWidget.h"

void UVessaUIForAdapter::Initialize(UVessaUserWidget* InOwner, const FVessaWidgetEachBinding& InBinding, UVessaWidget* InHost, UVessaWidget* InTemplate)
{
	// Destroys the copies of an earlier run and cancels its pending retry before the new parties
	// are stored, so the two runs never mix.
	Reset();
	Owner = InOwner;
	Binding = InBinding;
	Host = InHost;
	Template = InTemplate;
	bReady = false;
	RetryCount = 0;
	Watcher.Bind(this, FVessaOnEntryBindingChanged::CreateWeakLambda(this, [this](UVessaWidget* Copy, int32 Index) {
		RefreshEntryBinding(Copy, Index);
	}));
	if (!IsValid(InOwner) || !IsValid(InTemplate) || !IsValid(InTemplate->GetParent()))
	{
		return;
	}
	// The live template may already have been collapsed by an earlier pass, so the value in the
	// class's design tree wins when the template is found there.
	EVessaWidgetVisibility Visibility = InTemplate->GetVisibility();
	if (const UVessaWidgetTree* DesignTree = VessaUI::FindWidgetTreeInClassHierarchy(InOwner->GetClass()))
	{
		if (const UVessaWidget* Design = DesignTree->FindWidgetByVariableName(Binding.TemplateWidgetName))
		{
			Visibility = Design->GetVisibility();
		}
	}
	// The template is collapsed in use; its copies show unless it was designed hidden.
	CopyVisibility = Visibility == EVessaWidgetVisibility::Collapsed ? EVessaWidgetVisibility::Visible : Visibility;
	AdoptExistingCopies();
	Refresh();
}

// Siblings with the template's exact display name are paired with the items by position. With
// three siblings and two items the third gets a null item, and the next rebuild destroys it unless
// the array itself holds a null.
void UVessaUIForAdapter::AdoptExistingCopies()
{
	UVessaWidget* TemplateWidget = Template.Get();
	UVessaWidget* Parent = IsValid(TemplateWidget) ? TemplateWidget->GetParent() : nullptr;
	if (!IsValid(Parent))
	{
		return;
	}
	const FString& Name = TemplateWidget->GetDisplayName();
	TArray<UVessaWidget*> Adopted;
	for (UVessaWidget* Child : Parent->GetChildren())
	{
		if (IsValid(Child) && Child != TemplateWidget && Child->GetDisplayName().Equals(Name, ESearchCase::CaseSensitive))
		{
			Adopted.Add(Child);
		}
	}
	if (Adopted.Num() == 0)
	{
		return;
	}
	TArray<UObject*> Gathered;
	GatherItems(Gathered);
	for (int32 Index = 0; Index < Adopted.Num(); ++Index)
	{
		Copies.Add(Adopted[Index]);
		Items.Add(Gathered.IsValidIndex(Index) ? Gathered[Index] : nullptr);
	}
}

// Leaves OutItems empty when the owner is gone or the path leads nowhere; RefreshOnce then treats
// every copy as left over.
void UVessaUIForAdapter::GatherItems(TArray<UObject*>& OutItems) const
{
	UVessaUserWidget* OwnerWidget = Owner.Get();
	if (!IsValid(OwnerWidget))
	{
		return;
	}
	UObject* Source = OwnerWidget;
	if (Binding.SourcePath.Num() > 0)
	{
		// The object the path reaches is the one that holds the source member.
		TArray<FName> Path = Binding.SourcePath;
		Path.Add(Binding.SourceName);
		Source = ResolvePropertyPath(OwnerWidget, Path);
	}
	if (IsValid(Source))
	{
		GetObjectsOfNamedArray(Source, Binding.SourceName, Binding.bSourceIsFunction, OutItems);
	}
}

// A call made while a pass runs only sets a flag, and the outer loop runs again for it. After
// MaxPassesPerRefresh passes a request still open is dropped, so a binding that keeps asking for a
// refresh cannot loop forever.
void UVessaUIForAdapter::Refresh()
{
	if (bRefreshing)
	{
		bRefreshRequested = true;
		return;
	}
	bRefreshing = true;
	int32 Passes = 0;
	do
	{
		bRefreshRequested = false;
		RefreshOnce();
		++Passes;
	} while (bRefreshRequested && Passes < MaxPassesPerRefresh);
	bRefreshRequested = false;
	bRefreshing = false;
}

// Only a user widget that has a content root and is not initialized blocks the copy step; one
// without a root is ignored. Widget must not be null.
bool UVessaUIForAdapter::IsSubtreeReady(UVessaWidget* Widget) const
{
	TArray<UVessaWidget*> Widgets;
	Widget->CollectDescendants(Widgets, true);
	for (UVessaWidget* Each : Widgets)
	{
		const UVessaUserWidget* User = Cast<UVessaUserWidget>(Each);
		if (IsValid(User) && User->GetContentRoot() && !User->IsInitialized())
		{
			return false;
		}
	}
	return true;
}

void UVessaUIForAdapter::RefreshOnce()
{
	UVessaUserWidget* OwnerWidget = Owner.Get();
	UVessaWidget* TemplateWidget = Template.Get();
	UVessaWidget* Parent = IsValid(TemplateWidget) ? TemplateWidget->GetParent() : nullptr;
	if (!IsValid(OwnerWidget) || !IsValid(TemplateWidget) || !IsValid(Parent))
	{
		Reset();
		return;
	}
	// Until the template and the copies are ready the pass is put off to a later tick. Once
	// MaxReadinessRetries is used up it goes ahead regardless, and bReady then stays set until
	// Initialize.
	if (!bReady)
	{
		bool bAllReady = IsSubtreeReady(TemplateWidget);
		for (int32 Index = 0; bAllReady && Index < Copies.Num(); ++Index)
		{
			if (IsValid(Copies[Index]))
			{
				bAllReady = IsSubtreeReady(Copies[Index]);
			}
		}
		if (!bAllReady && RetryCount < MaxReadinessRetries)
		{
			++RetryCount;
			// At most one ticker is pending. A Refresh that comes in while it waits uses up a
			// retry but adds no second ticker.
			if (!RetryTickerHandle)
			{
				TWeakObjectPtr<UVessaUIForAdapter> WeakThis(this);
				RetryTickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakThis](float) {
					if (UVessaUIForAdapter* Adapter = WeakThis.Get())
					{
						// Cleared before Refresh so that this refresh can schedule the next retry;
						// returning false makes the ticker fire once.
						Adapter->RetryTickerHandle.reset();
						Adapter->Refresh();
					}
					return false;
				}));
			}
			return;
		}
		bReady = true;
	}
	if (TemplateWidget->GetVisibility() != EVessaWidgetVisibility::Collapsed)
	{
		TemplateWidget->SetVisibility(EVessaWidgetVisibility::Collapsed);
	}
	TArray<UObject*> NewItems;
	GatherItems(NewItems);

	// The rebuild is skipped only if items, order and parent all match. A null copy counts as a
	// change, so an item whose duplication failed is tried again on the next refresh.
	bool bUnchanged = Items.Num() == NewItems.Num() && Copies.Num() == NewItems.Num();
	for (int32 Index = 0; bUnchanged && Index < NewItems.Num(); ++Index)
	{
		bUnchanged = Items[Index] == NewItems[Index] && IsValid(Copies[Index]) && Copies[Index]->GetParent() == Parent;
	}
	if (!bUnchanged)
	{
		// The copies that still sit under the parent, listed by the item they show, in order.
		TMap<UObject*, TArray<UVessaWidget*>> ByItem;
		for (int32 Index = 0; Index < Copies.Num(); ++Index)
		{
			UVessaWidget* Copy = Copies[Index];
			if (!IsValid(Copy))
			{
				continue;
			}
			if (Copy->GetParent() == Parent)
			{
				ByItem.FindOrAdd(Items.IsValidIndex(Index) ? Items[Index].Get() : nullptr).Add(Copy);
			}
			else
			{
				Watcher.Untrack(Copy, true);
				Copy->DestroyWidget();
			}
		}
		TArray<UVessaWidget*> NewCopies;
		NewCopies.SetNumZeroed(NewItems.Num());
		for (int32 Index = 0; Index < NewItems.Num(); ++Index)
		{
			// An item may occur more than once, so its copies are handed out from the front. Old
			// items A, B, A with copies c0, c1, c2 and new items A, A, C give c0, c2 and null; c1
			// is destroyed and C gets a new copy.
			TArray<UVessaWidget*>* Kept = ByItem.Find(NewItems[Index]);
			if (Kept && Kept->Num() > 0)
			{
				NewCopies[Index] = (*Kept)[0];
				Kept->RemoveAt(0);
			}
		}
		for (TPair<UObject*, TArray<UVessaWidget*>>& Left : ByItem)
		{
			for (UVessaWidget* Copy : Left.Value)
			{
				Watcher.Untrack(Copy, true);
				Copy->DestroyWidget();
			}
		}
		for (int32 Index = 0; Index < NewItems.Num(); ++Index)
		{
			// If the parent takes no more children the slot stays null, which keeps the later
			// copies at their items' indices.
			if (NewCopies[Index] || !IsValid(Parent) || !Parent->CanAcceptAdditionalChildren(1))
			{
				continue;
			}
			UVessaWidget* Copy = UVessaUIBPLibrary::DuplicateWidget(OwnerWidget, TemplateWidget, Parent);
			if (IsValid(Copy) && Copy->GetParent() == Parent)
			{
				Copy->SetVisibility(CopyVisibility);
				NewCopies[Index] = Copy;
			}
		}
		OrderCopies(Parent, NewCopies);
		Items.Reset();
		for (UObject* Item : NewItems)
		{
			Items.Add(Item);
		}
		Copies.Reset();
		for (UVessaWidget* Copy : NewCopies)
		{
			Copies.Add(Copy);
		}
	}
	Watcher.RemoveDeadCopies();
	if (Binding.EntryBindings.Num() == 0 && Binding.EntryRoutes.Num() == 0)
	{
		return;
	}
	TSet<UVessaUserWidget*> Dirty;
	// Applying a binding may run script code that refreshes this adapter again: work on a copy.
	const TArray<TObjectPtr<UVessaWidget>> CurrentCopies = Copies;
	const TArray<TObjectPtr<UObject>> CurrentItems = Items;
	for (int32 Index = 0; Index < CurrentCopies.Num(); ++Index)
	{
		UVessaWidget* Copy = CurrentCopies[Index];
		if (!IsValid(Copy))
		{
			continue;
		}
		TArray<UVessaWidget*> Widgets;
		VessaUI::CollectBindableWidgets(Copy, Widgets);
		const TMap<FName, UVessaWidget*> NameMap = VessaUI::BuildNameMap(Widgets);
		UObject* Item = CurrentItems.IsValidIndex(Index) ? CurrentItems[Index].Get() : nullptr;
		Watcher.Track(Copy, Item, Binding, NameMap);
		if (!IsValid(Item))
		{
			continue;
		}
		for (const FVessaWidgetEntryBinding& Entry : Binding.EntryBindings)
		{
			UVessaWidget* const* Found = NameMap.Find(Entry.TargetWidgetDisplayName);
			UObject* Target = Found && IsValid(*Found) ? VessaUI::ResolveBindingTarget(*Found, Entry.Target, Entry.BehaviourIndex) : nullptr;
			if (IsValid(Target))
			{
				VessaUI::ApplyEntryBinding(Entry, Target, Item, Dirty);
			}
		}
	}
	VessaUI::FlushDirtyUserWidgets(Dirty);
}

// Given children X, T, c1, Y, c0 with template T and copies c0, c1, the result is X, T, c0, c1, Y.
void UVessaUIForAdapter::OrderCopies(UVessaWidget* Parent, const TArray<UVessaWidget*>& NewCopies) const
{
	const auto LiveChildren = [Parent]() {
		TArray<UVessaWidget*> Live;
		for (UVessaWidget* Child : Parent->GetChildren())
		{
			if (IsValid(Child))
			{
				Live.Add(Child);
			}
		}
		return Live;
	};
	const TArray<UVessaWidget*> Children = LiveChildren();
	for (int32 Position = 0; Position < Children.Num(); ++Position)
	{
		// Sibling indices are first made to match the positions among the valid children, closing
		// gaps and repeats.
		if (Children[Position]->GetSiblingIndex() != Position)
		{
			Children[Position]->SetSiblingIndexRaw(Position);
		}
	}
	UVessaWidget* TemplateWidget = Template.Get();
	if (!Children.Contains(TemplateWidget))
	{
		return;
	}
	// The copies go right after the template in the given order, the other children keep theirs:
	// the new order is built in one walk and applied at once, instead of moving one copy at a time
	// through a child list read again for each.
	TSet<const UVessaWidget*> Placing;
	TArray<UVessaWidget*> Placed;
	Placed.Reserve(NewCopies.Num());
	for (UVessaWidget* Copy : NewCopies)
	{
		if (IsValid(Copy) && Copy->GetParent() == Parent && Copy != TemplateWidget && !Placing.Contains(Copy))
		{
			Placing.Add(Copy);
			Placed.Add(Copy);
		}
	}
	if (Placed.Num() == 0)
	{
		return;
	}
	TArray<UVessaWidget*> NewOrder;
	NewOrder.Reserve(Parent->GetChildren().Num());
	for (UVessaWidget* Child : Parent->GetChildren())
	{
		if (Placing.Contains(Child))
		{
			continue;
		}
		NewOrder.Add(Child);
		if (Child == TemplateWidget)
		{
			NewOrder.Append(Placed);
		}
	}
	if (Parent->ReorderChildren(NewOrder))
	{
		Parent->RefreshChildrenClip();
		UVessaWidget::MarkLayoutForRebuild(Parent);
	}
}

// Takes the item from Watcher, not from Items, and ignores a copy without a valid item or an index
// outside the entry list.
void UVessaUIForAdapter::RefreshEntryBinding(UVessaWidget* Copy, int32 Index)
{
	if (!IsValid(Copy))
	{
		return;
	}
	UObject* Item = Watcher.FindItemOfCopy(Copy);
	if (!IsValid(Item) || !Binding.EntryBindings.IsValidIndex(Index))
	{
		return;
	}
	TArray<UVessaWidget*> Widgets;
	VessaUI::CollectBindableWidgets(Copy, Widgets);
	const TMap<FName, UVessaWidget*> NameMap = VessaUI::BuildNameMap(Widgets);
	// Held by value, so it stays intact if code run by the binding replaces Binding.
	const FVessaWidgetEntryBinding Entry = Binding.EntryBindings[Index];
	UVessaWidget* const* Found = NameMap.Find(Entry.TargetWidgetDisplayName);
	UObject* Target = Found && IsValid(*Found) ? VessaUI::ResolveBindingTarget(*Found, Entry.Target, Entry.BehaviourIndex) : nullptr;
	if (!IsValid(Target))
	{
		return;
	}
	TSet<UVessaUserWidget*> Dirty;
	VessaUI::ApplyEntryBinding(Entry, Target, Item, Dirty);
	VessaUI::FlushDirtyUserWidgets(Dirty);
}

void UVessaUIForAdapter::CancelRetry()
{
	if (RetryTickerHandle)
	{
		FTSTicker::RemoveTicker(RetryTickerHandle);
		RetryTickerHandle.reset();
	}
}

void UVessaUIForAdapter::Reset()
{
	CancelRetry();
	// Moved out first, so anything that reaches this adapter while the copies are being destroyed
	// finds it empty.
	TArray<TObjectPtr<UVessaWidget>> Taken = std::move(Copies);
	Copies.Reset();
	Items.Reset();
	Watcher.UntrackAll(true);
	for (UVessaWidget* Copy : Taken)
	{
		if (IsValid(Copy))
		{
			Copy->DestroyWidget();
		}
	}
}

void UVessaUIForAdapter::BeginDestroy()
{
	// Unlike Reset, this destroys no copies.
	CancelRetry();
	Watcher.StopAll();
	Super::BeginDestroy();
}

namespace VessaUI
{
namespace
{
// Returned by reference so that the getter and the setter share one pointer. It starts null, and
// nothing here deletes the host.
FVessaUIAdapterHost*& AdapterHostSlot()
{
	static FVessaUIAdapterHost* Host = nullptr;
	return Host;
}
}

FVessaUIAdapterHost* GetAdapterHost()
{
	return AdapterHostSlot();
}

void SetAdapterHost(FVessaUIAdapterHost* Host)
{
	AdapterHostSlot() = Host;
}
}
