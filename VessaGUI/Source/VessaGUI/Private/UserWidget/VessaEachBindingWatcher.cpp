/*
 * Carries values and events between the copies of a repeated widget and the item each copy shows.
 * The free functions do the single steps: gathering widgets, indexing them by display name,
 * writing one item member into a target, adding or removing one event route. The watcher keeps one
 * record per copy with its item, the routes it bound and a field observer. Track creates a record
 * or points it at another item; the observer then reports changes through OnEntryBindingChanged,
 * and the watcher writes no values itself. Bind comes before Track, because it drops earlier
 * records and sets the owner that the observer callbacks check.
 */
#include "UserWidget/VessaEachBindingWatcher.h"
#include "Core/VessaWidget.h"
#include "Event/VessaUIEventDelegate.h"
#include "Library/VessaFieldPathObserver.h"
#include "UObject/FieldNotification.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaBindingValues.h"
#include "UserWidget/VessaUserWidget.h"

using namespace VessaUI::BindingValues;

namespace
{
// A return value also carries CPF_Parm, so it is excluded here: a function that takes nothing but
// returns a bool counts as taking no parameters.
bool TakesParameters(const UFunction* Function)
{
	for (const FProperty* Property : Function->GetPropertyLink())
	{
		if (Property->HasAnyPropertyFlags(CPF_Parm) && !Property->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			return true;
		}
	}
	return false;
}

// Whether a delegate of that signature can call the function. Native delegate properties carry
// no signature function here; their calls refuse a function whose parameter block has another
// size, so an unknown signature is taken as fitting.
bool SignatureFits(const UFunction* Signature, const UFunction* Function)
{
	if (!Signature)
	{
		return true;
	}
	TArray<const FProperty*> Expected;
	TArray<const FProperty*> Given;
	for (const FProperty* Property : Signature->GetPropertyLink())
	{
		if (Property->HasAnyPropertyFlags(CPF_Parm))
		{
			Expected.Add(Property);
		}
	}
	for (const FProperty* Property : Function->GetPropertyLink())
	{
		if (Property->HasAnyPropertyFlags(CPF_Parm))
		{
			Given.Add(Property);
		}
	}
	// Return values are counted too: a signature with one int32 does not fit a function that takes
	// an int32 and returns a bool, as 1 differs from 2.
	if (Expected.Num() != Given.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		if (Expected[Index]->HasAnyPropertyFlags(CPF_ReturnParm) != Given[Index]->HasAnyPropertyFlags(CPF_ReturnParm)
			|| !VessaUI::IsSamePropertyType(Expected[Index], Given[Index]))
		{
			return false;
		}
	}
	return true;
}

// An unknown signature counts as returning nothing, which lets BindRoute attach a function without
// parameters to it.
bool SignatureReturnsNothing(const UFunction* Signature)
{
	return !Signature || !Signature->GetReturnProperty();
}

// The result points into Target's own memory, so Property must belong to Target's class. Null
// tells the callers to try the script delegate kinds instead.
FVessaUIEventDelegate* TypedEventOf(UObject* Target, const FProperty* Property)
{
	const FStructProperty* Struct = CastField<FStructProperty>(Property);
	if (!Struct || !Struct->Struct || !Struct->Struct->IsChildOf(FVessaUIEventDelegate::StaticStruct()))
	{
		return nullptr;
	}
	return Struct->ContainerPtrToValuePtr<FVessaUIEventDelegate>(Target);
}

UObject* ResolveEntryTarget(const TMap<FName, UVessaWidget*>& NameMap, FName DisplayName, EVessaWidgetBindingTarget Target, int32 Index)
{
	UVessaWidget* const* Found = NameMap.Find(DisplayName);
	if (!Found || !IsValid(*Found))
	{
		return nullptr;
	}
	return VessaUI::ResolveBindingTarget(*Found, Target, Index);
}

// The name of a display name: an empty text gives the empty name.
FName DisplayNameKey(const UVessaWidget* Widget)
{
	const FString Name = Widget->GetDisplayName();
	return Name.IsEmpty() ? FName() : FName(*Name);
}
}

namespace VessaUI
{
// Adds a parent before its children. BuildNameMap relies on this order to settle duplicate names.
// Null slot contents end at the first check.
void CollectBindableWidgets(UVessaWidget* Widget, TArray<UVessaWidget*>& Out)
{
	if (!IsValid(Widget))
	{
		return;
	}
	Out.Add(Widget);
	UVessaUserWidget* User = Cast<UVessaUserWidget>(Widget);
	if (!User)
	{
		// Sorting first keeps the collected order, and so the winner among equal names, tied to
		// the sorted child order.
		Widget->EnsureChildrenSorted();
		for (UVessaWidget* Child : Widget->GetChildren())
		{
			CollectBindableWidgets(Child, Out);
		}
		return;
	}
	// A nested widget still waiting for its tree is not walked into; its own tree never is.
	if (User->GetContentRoot() && !User->IsInitialized())
	{
		return;
	}
	for (const FName SlotName : User->K2_GetDeclaredSlotNames())
	{
		CollectBindableWidgets(User->FindSlotWidget(SlotName), Out);
	}
}

// The first widget with a name wins: for "Row", "Label", "Label" the second "Label" is left out.
// Widgets without a display name share the empty name, so the first of them answers to it. The map
// holds raw pointers and must not outlive the widgets.
TMap<FName, UVessaWidget*> BuildNameMap(const TArray<UVessaWidget*>& Widgets)
{
	TMap<FName, UVessaWidget*> Map;
	for (UVessaWidget* Widget : Widgets)
	{
		if (!IsValid(Widget))
		{
			continue;
		}
		const FName Key = DisplayNameKey(Widget);
		if (!Map.Contains(Key))
		{
			Map.Add(Key, Widget);
		}
	}
	return Map;
}

// Returns true only when something was written or a setter was called. The setter path returns
// early; the field broadcast and the dirty mark belong to the property path.
bool ApplyEntryBinding(const FVessaWidgetEntryBinding& Binding, UObject* Target, UObject* Item, TSet<UVessaUserWidget*>& DirtyUserWidgets)
{
	if (!IsValid(Target) || !IsValid(Item))
	{
		return false;
	}
	const FProperty* Source = Item->GetClass()->FindPropertyByName(Binding.ItemMember);
	if (!Source)
	{
		return false;
	}
	// Read through the getter when there is one: the item sees the value its callers see.
	FValueBlock SourceValue(Source);
	Source->GetValue_InContainer(Item, SourceValue.Get());
	if (!Binding.SetterName.IsNone())
	{
		UFunction* Setter = Target->FindFunction(Binding.SetterName);
		const FProperty* Parameter = Setter ? FirstParameterOf(Setter) : nullptr;
		if (!Parameter)
		{
			return false;
		}
		// The block covers the whole function, so further parameters and a return value start as
		// their type's empty value and are destroyed with the block.
		FValueBlock Parms(Setter);
		if (!ConvertPropertyValue(Source, SourceValue.Get(), Parameter, Parameter->ContainerPtrToValuePtr<void>(Parms.Get())))
		{
			return false;
		}
		Target->ProcessEvent(Setter, Parms.Get());
		return true;
	}
	const FProperty* Property = Target->GetClass()->FindPropertyByName(Binding.PropertyName);
	// An unchanged value of the same type also ends here, so it causes neither a broadcast nor a
	// refresh.
	if (!Property || !WriteBoundValue(Source, SourceValue.Get(), Property, Target))
	{
		return false;
	}
	if (UVessaUserWidget* User = Cast<UVessaUserWidget>(Target))
	{
		const UE::FieldNotification::FFieldId Field = User->GetFieldNotificationDescriptor().GetField(User->GetClass(), Binding.PropertyName);
		if (Field.IsValid())
		{
			User->BroadcastFieldValueChanged(Field);
		}
		// As a set, this holds a widget once even when several entry bindings write to it, so
		// FlushDirtyUserWidgets refreshes it once.
		DirtyUserWidgets.Add(User);
	}
	return true;
}

void FlushDirtyUserWidgets(const TSet<UVessaUserWidget*>& DirtyUserWidgets)
{
	TArray<TWeakObjectPtr<UVessaUserWidget>> Widgets;
	for (UVessaUserWidget* Widget : DirtyUserWidgets)
	{
		Widgets.Add(Widget);
	}
	// Each refresh may run script code that destroys the others.
	for (const TWeakObjectPtr<UVessaUserWidget>& Weak : Widgets)
	{
		UVessaUserWidget* Widget = Weak.Get();
		if (IsValid(Widget) && Widget->IsInitialized())
		{
			Widget->EvaluatePropertyBindings();
			// The evaluation can destroy this very widget, so it is checked again before the
			// second refresh.
			if (IsValid(Widget))
			{
				Widget->RefreshEachBindings();
			}
		}
	}
}

// Three kinds of event are handled: the typed struct, multicast and single delegates. An item
// function that takes parameters is refused when bCallWithoutArguments is set; one without
// parameters can attach to events that do pass arguments.
bool BindRoute(UObject* Target, const FProperty* EventProperty, UObject* Item, const UFunction* ItemFunction, bool bCallWithoutArguments)
{
	if (!IsValid(Target) || !EventProperty || !IsValid(Item) || !ItemFunction)
	{
		return false;
	}
	const bool bTakesParameters = TakesParameters(ItemFunction);
	const FName FunctionName = ItemFunction->GetFName();
	if (FVessaUIEventDelegate* Typed = TypedEventOf(Target, EventProperty))
	{
		if (!bTakesParameters)
		{
			Typed->AddTarget(Item, FunctionName, true);
			return true;
		}
		if (bCallWithoutArguments || !VessaUIEventDelegate::IsFunctionCompatibleWithParameterType(ItemFunction, Typed->SupportParameterType))
		{
			return false;
		}
		Typed->AddTarget(Item, FunctionName);
		return true;
	}
	const FMulticastDelegateProperty* Multi = CastField<FMulticastDelegateProperty>(EventProperty);
	const FDelegateProperty* Single = CastField<FDelegateProperty>(EventProperty);
	if (!Multi && !Single)
	{
		return false;
	}
	const UFunction* Signature = Multi ? Multi->SignatureFunction : Single->SignatureFunction;
	// A function without parameters fits a delegate that passes a float and returns nothing. If
	// the delegate returns a bool, the first half fails and the function must match in full, which
	// is tried only without bCallWithoutArguments.
	const bool bFits = (!bTakesParameters && SignatureReturnsNothing(Signature))
		|| (!bCallWithoutArguments && SignatureFits(Signature, ItemFunction));
	if (!bFits)
	{
		return false;
	}
	FScriptDelegate Delegate;
	Delegate.BindUFunction(Item, FunctionName);
	if (Multi)
	{
		// AddUnique keeps a repeated bind of the same object and function from being called twice.
		// A single delegate has one place, so its former binding is replaced.
		Multi->ContainerPtrToValuePtr<FMulticastScriptDelegate>(Target)->AddUnique(Delegate);
	}
	else
	{
		*Single->ContainerPtrToValuePtr<FScriptDelegate>(Target) = Delegate;
	}
	return true;
}

// Matches by function name alone, whatever object is bound, because a duplicated copy may carry
// bindings to an object that is not its item. Single delegates are not touched; a successful
// BindRoute overwrites them.
void UnbindRoutesNamed(UObject* Target, const FProperty* EventProperty, FName FunctionName)
{
	if (!IsValid(Target) || !EventProperty)
	{
		return;
	}
	if (FVessaUIEventDelegate* Typed = TypedEventOf(Target, EventProperty))
	{
		Typed->RemoveTargets(nullptr, FunctionName);
	}
	else if (const FMulticastDelegateProperty* Multi = CastField<FMulticastDelegateProperty>(EventProperty))
	{
		FMulticastScriptDelegate* Delegate = Multi->ContainerPtrToValuePtr<FMulticastScriptDelegate>(Target);
		// Iterates over a copy, because Remove changes the delegate's own list during the loop.
		const TArray<FScriptDelegate> Bindings = Delegate->GetInvocationList();
		for (const FScriptDelegate& Binding : Bindings)
		{
			if (Binding.GetFunctionName() == FunctionName)
			{
				Delegate->Remove(Binding);
			}
		}
	}
}

void UnbindRoute(UObject* Target, const FProperty* EventProperty, UObject* Item, FName FunctionName)
{
	if (!IsValid(Target) || !EventProperty)
	{
		return;
	}
	const bool bItemLive = IsValid(Item);
	if (FVessaUIEventDelegate* Typed = TypedEventOf(Target, EventProperty))
	{
		if (bItemLive)
		{
			Typed->RemoveTargets(Item, FunctionName);
		}
	}
	else if (const FMulticastDelegateProperty* Multi = CastField<FMulticastDelegateProperty>(EventProperty))
	{
		if (bItemLive)
		{
			Multi->ContainerPtrToValuePtr<FMulticastScriptDelegate>(Target)->Remove(Item, FunctionName);
		}
	}
	else if (const FDelegateProperty* Single = CastField<FDelegateProperty>(EventProperty))
	{
		FScriptDelegate* Delegate = Single->ContainerPtrToValuePtr<FScriptDelegate>(Target);
		// Another function may have been bound since; that binding is left in place.
		if (Delegate->GetFunctionName() != FunctionName)
		{
			return;
		}
		// With a live item the bound object must be that item. With a dead one there is nothing to
		// compare, so the delegate is cleared only if it no longer leads to an object.
		if (bItemLive ? Delegate->GetUObject() == Item : !Delegate->IsBound())
		{
			Delegate->Clear();
		}
	}
}
}

// Watcher -----------------------------------------------------------------------------------------

FVessaEachBindingWatcher::~FVessaEachBindingWatcher()
{
	// Destroys directly instead of through ReleaseWatch, since no later dispatch would empty the
	// deferred list. An observer is in a record or in that list, not in both, so each is freed
	// once.
	for (TPair<TWeakObjectPtr<UVessaWidget>, FVessaEachBindingCopyRecord>& Entry : CopyRecords)
	{
		FVessaFieldPathObserverHolder::Destroy(Entry.Value.FieldWatch);
		Entry.Value.FieldWatch = nullptr;
	}
	for (FVessaFieldPathObserverHolder* Watch : DeferredWatchDeletes)
	{
		FVessaFieldPathObserverHolder::Destroy(Watch);
	}
}

// Deactivates all observers before releasing any. Routes already bound on the targets stay there;
// UntrackAll with bUnbindRoutes is what removes them.
void FVessaEachBindingWatcher::Bind(UObject* InOwnerObject, FVessaOnEntryBindingChanged&& InOnEntryBindingChanged)
{
	StopAll();
	for (TPair<TWeakObjectPtr<UVessaWidget>, FVessaEachBindingCopyRecord>& Entry : CopyRecords)
	{
		ReleaseWatch(Entry.Value.FieldWatch);
	}
	CopyRecords.Empty();
	OwnerObject = InOwnerObject;
	OnEntryBindingChanged = std::move(InOnEntryBindingChanged);
	// The cached answer depends on the binding as well as the class, so it is dropped here.
	CachedItemClass.Reset();
	bCachedItemClassNotifies = false;
}

const FVessaEachBindingCopyRecord* FVessaEachBindingWatcher::FindRecord(const UVessaWidget* Copy) const
{
	return CopyRecords.Find(TWeakObjectPtr<UVessaWidget>(const_cast<UVessaWidget*>(Copy)));
}

// Does nothing when the copy already shows this item. Otherwise the order is: unbind old routes,
// store the new item, point the observer at it, bind new routes.
void FVessaEachBindingWatcher::Track(UVessaWidget* Copy, UObject* Item, const FVessaWidgetEachBinding& Binding, const TMap<FName, UVessaWidget*>& NameMap)
{
	if (!IsValid(Copy) || (Binding.EntryBindings.Num() == 0 && Binding.EntryRoutes.Num() == 0))
	{
		return;
	}
	UObject* LiveItem = IsValid(Item) ? Item : nullptr;
	const TWeakObjectPtr<UVessaWidget> Key(Copy);
	FVessaEachBindingCopyRecord* Record = CopyRecords.Find(Key);
	const bool bNewRecord = Record == nullptr;
	if (bNewRecord)
	{
		// Record points into CopyRecords, so entries must not be added or removed while it is in
		// use below.
		Record = &CopyRecords.Add(Key, FVessaEachBindingCopyRecord());
	}
	else
	{
		const bool bItemChanged = LiveItem != Record->Item.Get();
		// Catches an item that was destroyed and is now replaced by null. Both compare as null, so
		// bItemChanged is false, yet the weak pointer was once set, and the old routes still need
		// clearing.
		const bool bStaleItem = !LiveItem && !Record->Item.IsExplicitlyNull() && !Record->Item.IsValid();
		if (!bItemChanged && !bStaleItem)
		{
			return;
		}
	}
	Record->Copy = Copy;
	// Must run before Item is overwritten, because it reads the old item from the record.
	UnbindRecordedRoutes(*Record);
	Record->Item = LiveItem;
	if (!LiveItem)
	{
		// The observer is kept, only inactive, and is used again when the copy next gets a live
		// item.
		if (Record->FieldWatch)
		{
			Record->FieldWatch->Deactivate();
		}
		BindEntryRoutes(*Record, nullptr, Binding, NameMap, bNewRecord);
		return;
	}
	if (Record->FieldWatch)
	{
		Record->FieldWatch->SetRoot(LiveItem);
		if (!Record->FieldWatch->IsActive())
		{
			Record->FieldWatch->Activate();
		}
	}
	else if (CanWatchItemClass(LiveItem->GetClass(), Binding))
	{
		FVessaFieldPathObserverHolder* Watch = FVessaFieldPathObserverHolder::Create();
		TWeakObjectPtr<UVessaWidget> WeakCopy(Copy);
		TWeakObjectPtr<UObject> WeakOwner = OwnerObject;
		// Captures this as a raw pointer, so the observer must not outlive the watcher; the
		// destructor destroys them all. The copy is held weakly and serves as the key for finding
		// the record.
		TFunction<void(int32)> Callback = [this, WeakCopy, WeakOwner](int32 Index) {
			if (WeakOwner.IsValid())
			{
				OnItemFieldChanged(WeakCopy, Index);
			}
		};
		Watch->Configure(LiveItem, OwnerObject.Get(), Callback);
		// The path index equals the position in EntryBindings, so a change of the third binding's
		// member reaches OnEntryBindingChanged as 2.
		for (int32 Index = 0; Index < Binding.EntryBindings.Num(); ++Index)
		{
			Watch->AddPath({Binding.EntryBindings[Index].ItemMember}, Index);
		}
		Watch->Activate();
		Record->FieldWatch = Watch;
	}
	BindEntryRoutes(*Record, LiveItem, Binding, NameMap, bNewRecord);
}

// True when at least one bound member is a notifying field. Only the last class is remembered, and
// not the binding, so calls between two Bind calls must pass the same binding.
bool FVessaEachBindingWatcher::CanWatchItemClass(const UClass* Class, const FVessaWidgetEachBinding& Binding)
{
	if (Class == CachedItemClass.Get())
	{
		return bCachedItemClassNotifies;
	}
	bool bNotifies = false;
	for (const FVessaWidgetEntryBinding& Entry : Binding.EntryBindings)
	{
		if (FindFieldNotifyId(Class, Entry.ItemMember).IsValid())
		{
			bNotifies = true;
			break;
		}
	}
	CachedItemClass = const_cast<UClass*>(Class);
	bCachedItemClassNotifies = bNotifies;
	return bNotifies;
}

// With a null item, this only strips the inherited bindings from a new copy and binds nothing.
void FVessaEachBindingWatcher::BindEntryRoutes(FVessaEachBindingCopyRecord& Record, UObject* Item, const FVessaWidgetEachBinding& Binding,
	const TMap<FName, UVessaWidget*>& NameMap, bool bNewRecord)
{
	for (const FVessaWidgetEntryRoute& Route : Binding.EntryRoutes)
	{
		UObject* Target = ResolveEntryTarget(NameMap, Route.TargetWidgetDisplayName, Route.Target, Route.BehaviourIndex);
		if (!IsValid(Target))
		{
			continue;
		}
		const FProperty* Event = Target->GetClass()->FindPropertyByName(Route.EventName);
		if (!Event)
		{
			continue;
		}
		// A copy duplicated from the template carries the template's bindings.
		if (bNewRecord)
		{
			VessaUI::UnbindRoutesNamed(Target, Event, Route.ItemFunction);
		}
		if (!IsValid(Item))
		{
			continue;
		}
		const UFunction* Function = Item->FindFunction(Route.ItemFunction);
		if (Function && VessaUI::BindRoute(Target, Event, Item, Function, Route.bCallWithoutArguments))
		{
			// Recorded only after a successful bind, so UnbindRecordedRoutes later removes no more
			// than was added here.
			Record.BoundRoutes.Add({Target, Route.EventName, Route.ItemFunction});
		}
	}
}

void FVessaEachBindingWatcher::UnbindRecordedRoutes(FVessaEachBindingCopyRecord& Record)
{
	UObject* Item = Record.Item.Get();
	// The routes are taken out first, so the record is already empty while the targets are being
	// changed.
	const TArray<FVessaBoundEntryRoute> Routes = std::move(Record.BoundRoutes);
	Record.BoundRoutes.Reset();
	for (const FVessaBoundEntryRoute& Route : Routes)
	{
		UObject* Target = Route.TargetObject.Get();
		if (!IsValid(Target))
		{
			continue;
		}
		if (const FProperty* Event = Target->GetClass()->FindPropertyByName(Route.EventName))
		{
			VessaUI::UnbindRoute(Target, Event, Item, Route.ItemFunction);
		}
	}
}

void FVessaEachBindingWatcher::OnItemFieldChanged(const TWeakObjectPtr<UVessaWidget>& Copy, int32 EntryBindingIndex)
{
	const FVessaEachBindingCopyRecord* Record = CopyRecords.Find(Copy);
	if (!Record || !Record->Item.IsValid())
	{
		return;
	}
	// Counts nested dispatches. If a handler changes another item, depth goes from 1 to 2; an
	// observer released there waits through the return to 1 and is destroyed at 0. Record is not
	// used after the call, as the handler may untrack the copy.
	++DispatchDepth;
	OnEntryBindingChanged.ExecuteIfBound(Copy.Get(), EntryBindingIndex);
	if (--DispatchDepth == 0)
	{
		TArray<FVessaFieldPathObserverHolder*> Deferred = std::move(DeferredWatchDeletes);
		DeferredWatchDeletes.Reset();
		for (FVessaFieldPathObserverHolder* Watch : Deferred)
		{
			FVessaFieldPathObserverHolder::Destroy(Watch);
		}
	}
}

// Clears the caller's pointer through the reference, so the observer has one owner afterwards. It
// is deactivated at once even if its deletion has to wait.
void FVessaEachBindingWatcher::ReleaseWatch(FVessaFieldPathObserverHolder*& Watch)
{
	if (!Watch)
	{
		return;
	}
	FVessaFieldPathObserverHolder* Taken = Watch;
	Watch = nullptr;
	Taken->Deactivate();
	// Never deleted while its own callback runs.
	if (DispatchDepth < 1)
	{
		FVessaFieldPathObserverHolder::Destroy(Taken);
	}
	else
	{
		DeferredWatchDeletes.Add(Taken);
	}
}

// The record leaves the map before anything is unbound. Without bUnbindRoutes the delegates on the
// targets keep their bindings.
void FVessaEachBindingWatcher::Untrack(UVessaWidget* Copy, bool bUnbindRoutes)
{
	FVessaEachBindingCopyRecord Record;
	if (!CopyRecords.RemoveAndCopyValue(TWeakObjectPtr<UVessaWidget>(Copy), Record))
	{
		return;
	}
	if (bUnbindRoutes)
	{
		UnbindRecordedRoutes(Record);
	}
	ReleaseWatch(Record.FieldWatch);
}

void FVessaEachBindingWatcher::UntrackAll(bool bUnbindRoutes)
{
	// Works on a local map, so a call that reaches the watcher during the loop finds no records
	// and cannot disturb the iteration.
	TMap<TWeakObjectPtr<UVessaWidget>, FVessaEachBindingCopyRecord> Taken = std::move(CopyRecords);
	CopyRecords.Empty();
	for (TPair<TWeakObjectPtr<UVessaWidget>, FVessaEachBindingCopyRecord>& Entry : Taken)
	{
		if (bUnbindRoutes)
		{
			UnbindRecordedRoutes(Entry.Value);
		}
		ReleaseWatch(Entry.Value.FieldWatch);
	}
}

// Keys are gathered first and removed afterwards, so the map does not change while it is iterated.
// Routes are not unbound here.
void FVessaEachBindingWatcher::RemoveDeadCopies()
{
	TArray<TWeakObjectPtr<UVessaWidget>> Dead;
	for (TPair<TWeakObjectPtr<UVessaWidget>, FVessaEachBindingCopyRecord>& Entry : CopyRecords)
	{
		if (!Entry.Value.Copy.IsValid())
		{
			ReleaseWatch(Entry.Value.FieldWatch);
			Dead.Add(Entry.Key);
		}
	}
	for (const TWeakObjectPtr<UVessaWidget>& Key : Dead)
	{
		CopyRecords.Remove(Key);
	}
	if (Dead.Num() > 0)
	{
		CopyRecords.Compact();
	}
}

// Null means either that the copy is not tracked or that its item is null or gone.
UObject* FVessaEachBindingWatcher::FindItemOfCopy(const UVessaWidget* Copy) const
{
	const FVessaEachBindingCopyRecord* Record = FindRecord(Copy);
	return Record ? Record->Item.Get() : nullptr;
}

// Records and routes stay. Track activates an observer again only when it gets a different live
// item for that copy.
void FVessaEachBindingWatcher::StopAll()
{
	for (TPair<TWeakObjectPtr<UVessaWidget>, FVessaEachBindingCopyRecord>& Entry : CopyRecords)
	{
		if (Entry.Value.FieldWatch)
		{
			Entry.Value.FieldWatch->Deactivate();
		}
	}
	for (FVessaFieldPathObserverHolder* Watch : DeferredWatchDeletes)
	{
		Watch->Deactivate();
	}
}
