/*
 * Fills the object properties that a user widget's class declares as view model slots.
 * ResolveViewModelSlots handles each slot by its source: it makes a new object, looks one up in
 * the registry, or notes that an ancestor's member is to be followed. What is not there yet stays
 * pending, in PendingParentViewModels with a watcher on the ancestor or in PendingGlobalViewModels
 * until the registry announces a registration. Values are written through SetViewModelInternal,
 * which also broadcasts the change, and SetViewModel lets the host take a slot out of both lists.
 */
#include "Engine/World.h"
#include "Library/VessaFieldPathObserver.h"
#include "Library/VessaViewModel.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaUserWidget.h"

namespace
{
// Ancestor user widgets are looked through at most this far.
constexpr int32 MaxViewModelAncestors = 256;

const FVessaWidgetViewModelSlot* FindSlot(const TArray<FVessaWidgetViewModelSlot>& Slots, FName Name)
{
	return Slots.FindByPredicate([Name](const FVessaWidgetViewModelSlot& Slot) { return Slot.VariableName == Name; });
}

FObjectPropertyBase* MemberProperty(const UObject* Object, FName Name)
{
	return Name.IsNone() ? nullptr : FindFProperty<FObjectPropertyBase>(Object->GetClass(), Name);
}

UObject* LiveMemberValue(const UObject* Object, const FObjectPropertyBase* Property)
{
	// A destroyed object still referenced by the property reads as null, so its slot counts as
	// empty and can be filled again.
	UObject* Value = Property ? Property->GetObjectPropertyValue_InContainer(Object) : nullptr;
	return IsValid(Value) ? Value : nullptr;
}

bool IsUsableClass(const UClass* Class)
{
	return Class && !Class->HasAnyClassFlags(CLASS_Abstract | CLASS_Deprecated | CLASS_NewerVersionExists);
}
}

UObject* UVessaUserWidget::GetViewModel(FName Name) const
{
	TArray<FVessaWidgetViewModelSlot> Slots;
	VessaUI::CollectViewModelEntries(GetClass(), Slots);
	// An object property that is not a declared slot gives null, even when it holds a value.
	return FindSlot(Slots, Name) ? LiveMemberValue(this, MemberProperty(this, Name)) : nullptr;
}

// Returns true only if the property was written. Null clears it, a wrong class is refused, and
// bForce writes and broadcasts even when the object is the one already held.
bool UVessaUserWidget::SetViewModelInternal(FName Name, UObject* Object, bool bForce)
{
	FObjectPropertyBase* Property = MemberProperty(this, Name);
	if (!Property || (Object && !Object->IsA(Property->PropertyClass)))
	{
		return false;
	}
	if (!bForce && Property->GetObjectPropertyValue_InContainer(this) == Object)
	{
		return false;
	}
	Property->SetObjectPropertyValue_InContainer(this, Object);
	BroadcastFieldValueChangedByName(Name);
	return true;
}

bool UVessaUserWidget::SetViewModel(FName Name, UObject* ViewModel)
{
	TArray<FVessaWidgetViewModelSlot> Slots;
	VessaUI::CollectViewModelEntries(GetClass(), Slots);
	const FVessaWidgetViewModelSlot* Slot = FindSlot(Slots, Name);
	FObjectPropertyBase* Property = MemberProperty(this, Name);
	if (!Slot || !Property)
	{
		return false;
	}
	if (ViewModel)
	{
		// The slot's class can be narrower than the property's, and the write below needs the
		// property's class, so both are tested.
		const UClass* Required = Slot->Class ? Slot->Class.Get() : Property->PropertyClass;
		if (!ViewModel->IsA(Required) || !ViewModel->IsA(Property->PropertyClass))
		{
			return false;
		}
	}
	// What the host sets is no longer taken from an ancestor or from the registry. The record is
	// cleared in place, not erased: every other record's watcher reports by its position.
	for (FPendingParentViewModel& Record : PendingParentViewModels)
	{
		if (Record.VariableName == Name)
		{
			Record.Watcher.reset();
			Record.Ancestor = nullptr;
			Record.FoundMember = NAME_None;
			// Without a class a later resolve leaves the record alone.
			Record.Class = nullptr;
		}
	}
	if (PendingGlobalViewModels.Remove(Name) > 0 && PendingGlobalViewModels.Num() == 0)
	{
		DropViewModelSubscription();
	}
	SetViewModelInternal(Name, ViewModel, true);
	return true;
}

void UVessaUserWidget::ResolveViewModelSlots(bool bReinit)
{
	// Old watchers report by position, so they must go before the list is filled anew from index
	// 0.
	PendingParentViewModels.clear();
	PendingGlobalViewModels.Reset();
	DropViewModelSubscription();
	TArray<FVessaWidgetViewModelSlot> Slots;
	VessaUI::CollectViewModelEntries(GetClass(), Slots);
	const bool bDesignTime = IsDesignTime();
	for (const FVessaWidgetViewModelSlot& Slot : Slots)
	{
		FObjectPropertyBase* Property = MemberProperty(this, Slot.VariableName);
		if (!Property || !Slot.Class)
		{
			continue;
		}
		UObject* Current = LiveMemberValue(this, Property);
		switch (Slot.Source)
		{
		case EVessaViewModelSource::New:
		{
			// A clone's copied view model belongs to the widget it was copied from.
			const UVessaUserWidget* Holder = Current ? Cast<UVessaUserWidget>(Current->GetOuter()) : nullptr;
			// For example, a widget cloned from A holds a view model whose outer is A; on a reinit
			// it gets one of its own. An outer that is no user widget leaves Holder null and the
			// object is kept.
			const bool bMake = !Current || (bReinit && Holder && Holder != this);
			if (bMake && IsUsableClass(Slot.Class))
			{
				UObject* Made = NewObject<UObject>(this, Slot.Class, NAME_None, RF_Transient);
				if (UVessaViewModel* ViewModel = Cast<UVessaViewModel>(Made))
				{
					ViewModel->SetDesignTimeInstance(bDesignTime);
				}
				SetViewModelInternal(Slot.VariableName, Made, false);
			}
			break;
		}
		case EVessaViewModelSource::Global:
			if (!Current && !bDesignTime)
			{
				UVessaViewModelSubsystem* Registry = UVessaViewModelSubsystem::Get(this);
				UObject* Found = Registry ? Registry->Find(Slot.Class, Slot.SourceName) : nullptr;
				if (Found)
				{
					SetViewModelInternal(Slot.VariableName, Found, false);
				}
				else
				{
					PendingGlobalViewModels.Add(Slot.VariableName);
				}
			}
			break;
		case EVessaViewModelSource::Parent:
			if (!Current || bReinit)
			{
				// Only noted here: the search broadcasts values, and it runs once the list has
				// stopped growing.
				FPendingParentViewModel& Record = PendingParentViewModels.emplace_back();
				Record.VariableName = Slot.VariableName;
				Record.Class = Slot.Class.Get();
				Record.WantedMember = Slot.SourceName;
			}
			break;
		default:
			break;
		}
	}
	ResolvePendingParentViewModels();
	SubscribeForPendingGlobalViewModels();
}

void UVessaUserWidget::ResolvePendingParentViewModels()
{
	for (int32 Index = 0; Index < static_cast<int32>(PendingParentViewModels.size()); ++Index)
	{
		ResolvePendingParentViewModel(Index);
	}
}

// Looks for the nearest ancestor that declares a fitting slot and watches that member. With no
// WantedMember the first slot of a fitting class will do; with one, an ancestor lacking that name
// is passed over for the next one up.
void UVessaUserWidget::ResolvePendingParentViewModel(int32 Index)
{
	if (Index < 0 || Index >= static_cast<int32>(PendingParentViewModels.size()))
	{
		return;
	}
	const UClass* Class = PendingParentViewModels[Index].Class.Get();
	if (!Class)
	{
		return;
	}
	const FName Wanted = PendingParentViewModels[Index].WantedMember;
	UVessaUserWidget* Ancestor = FindParentUserWidget(this);
	for (int32 Step = 0; Step < MaxViewModelAncestors && Ancestor; ++Step, Ancestor = FindParentUserWidget(Ancestor))
	{
		if (!IsValid(Ancestor))
		{
			break;
		}
		TArray<FVessaWidgetViewModelSlot> Slots;
		VessaUI::CollectViewModelEntries(Ancestor->GetClass(), Slots);
		const FVessaWidgetViewModelSlot* Match = Slots.FindByPredicate([Class, Wanted](const FVessaWidgetViewModelSlot& Slot) {
			return Slot.Class && Slot.Class->IsChildOf(Class) && (Wanted.IsNone() || Slot.VariableName == Wanted);
		});
		if (!Match)
		{
			continue;
		}
		FPendingParentViewModel& Record = PendingParentViewModels[Index];
		// Already watching this very member, so the watcher is kept and the value is not read
		// again.
		if (Record.Ancestor.Get() == Ancestor && Record.FoundMember == Match->VariableName && Record.Watcher)
		{
			return;
		}
		Record.Ancestor = Ancestor;
		Record.FoundMember = Match->VariableName;
		Record.Watcher.reset(FVessaFieldPathObserverHolder::Create());
		TWeakObjectPtr<UVessaUserWidget> WeakThis(this);
		TFunction<void(int32)> Report = [WeakThis](int32 RecordIndex) {
			if (UVessaUserWidget* Widget = WeakThis.Get())
			{
				Widget->ApplyPendingParentViewModel(RecordIndex);
			}
		};
		Record.Watcher->Configure(Ancestor, this, Report);
		// Index is what Report hands back, which is why records must keep their positions.
		Record.Watcher->AddPath({Match->VariableName}, Index);
		Record.Watcher->Activate();
		// The match went by the declared class, so the member may be null for now; the watcher
		// brings a later value.
		ApplyPendingParentViewModel(Index);
		return;
	}
	// No ancestor fits any more. The names and the class stay in the record, so a later call can
	// search again.
	FPendingParentViewModel& Record = PendingParentViewModels[Index];
	Record.Watcher.reset();
	Record.Ancestor = nullptr;
	Record.FoundMember = NAME_None;
}

void UVessaUserWidget::ApplyPendingParentViewModel(int32 Index)
{
	if (Index < 0 || Index >= static_cast<int32>(PendingParentViewModels.size()))
	{
		return;
	}
	const FPendingParentViewModel& Record = PendingParentViewModels[Index];
	const UVessaUserWidget* Ancestor = Record.Ancestor.Get();
	const UClass* Class = Record.Class.Get();
	if (!Ancestor || !Class)
	{
		return;
	}
	UObject* Value = LiveMemberValue(Ancestor, MemberProperty(Ancestor, Record.FoundMember));
	// A value of the wrong class leaves the current one in place, while null passes on and clears
	// it.
	if (Value && !Value->IsA(Class))
	{
		return;
	}
	SetViewModelInternal(Record.VariableName, Value, false);
}

void UVessaUserWidget::SubscribeForPendingGlobalViewModels()
{
	if (PendingGlobalViewModels.Num() == 0 || (ViewModelSubscription.IsValid() && ViewModelSubsystem.IsValid()))
	{
		return;
	}
	const UWorld* World = GetWorld();
	UVessaViewModelSubsystem* Registry = World && World->IsGameWorld() ? UVessaViewModelSubsystem::Get(this) : nullptr;
	if (!Registry)
	{
		return;
	}
	ViewModelSubsystem = Registry;
	ViewModelSubscription = Registry->OnRegisteredNative.AddWeakLambda(this, [this](UObject*, FName) { HandleViewModelRegistered(); });
	// Looks once more right after subscribing, as a view model registered since the first lookup
	// would otherwise be missed until the next registration.
	HandleViewModelRegistered();
}

void UVessaUserWidget::HandleViewModelRegistered()
{
	UVessaViewModelSubsystem* Registry = ViewModelSubsystem.Get();
	if (!Registry)
	{
		return;
	}
	TArray<FVessaWidgetViewModelSlot> Slots;
	VessaUI::CollectViewModelEntries(GetClass(), Slots);
	// A copy, because names are removed from the set inside the loop and a listener may call
	// SetViewModel; the Contains test catches names that left that way.
	for (const FName Name : TArray<FName>(PendingGlobalViewModels))
	{
		if (!PendingGlobalViewModels.Contains(Name))
		{
			continue;
		}
		const FVessaWidgetViewModelSlot* Slot = FindSlot(Slots, Name);
		const FObjectPropertyBase* Property = MemberProperty(this, Name);
		if (!Slot || !Slot->Class || !Property || LiveMemberValue(this, Property))
		{
			PendingGlobalViewModels.Remove(Name);
			continue;
		}
		if (UObject* Found = Registry->Find(Slot->Class, Slot->SourceName))
		{
			// Removed before the write, so code run by the broadcast no longer finds the name
			// pending.
			PendingGlobalViewModels.Remove(Name);
			SetViewModelInternal(Name, Found, false);
		}
	}
	if (PendingGlobalViewModels.Num() == 0)
	{
		DropViewModelSubscription();
	}
}

void UVessaUserWidget::DropViewModelSubscription()
{
	if (UVessaViewModelSubsystem* Registry = ViewModelSubsystem.Get())
	{
		Registry->OnRegisteredNative.Remove(ViewModelSubscription);
	}
	ViewModelSubsystem = nullptr;
	ViewModelSubscription.Reset();
}
