/*
 * Watches chains of object members from a root object and calls back with a listener number when a
 * link in a chain announces a change. A path has one hop per member, and hops that watch the same
 * field of the same object share one reference-counted subscription. A notice carries the
 * subscription's integer handle: OnFieldChanged finds the hops that hold it, rebinds what lies
 * beyond them, then calls the listeners. Configure merely stores its values, so it comes before
 * Activate. The free functions at the end check and walk such paths without subscribing.
 */
#include "Library/VessaFieldPathObserver.h"

#include "Templates/Casts.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <limits>
#include <cstring>
#include <utility>
#include <new>

namespace
{
using UE::FieldNotification::FFieldId;

// Calls Visit with the property's value in the container, read through its getter when it
// has one (into a temporary of the property's type).
template <typename VisitType>
void VisitPropertyValue(const FProperty* Property, const void* Container, VisitType&& Visit)
{
	if (!Property->HasGetter())
	{
		Visit(Property->ContainerPtrToValuePtr<void>(Container));
		return;
	}
	const std::align_val_t Alignment{static_cast<size_t>(Property->GetMinAlignment())};
	// This is raw storage, so the value is initialised before the getter writes to it and
	// destroyed before the memory is freed. The pointer given to Visit dies with it, so Visit must
	// copy out what it wants to keep.
	void* Value = ::operator new(static_cast<size_t>(Property->ElementSize), Alignment);
	Property->InitializeValue(Value);
	Property->GetValue_InContainer(Container, Value);
	Visit(static_cast<const void*>(Value));
	Property->DestroyValue(Value);
	::operator delete(Value, Alignment);
}

void CollectObjects(const FArrayProperty* Array, const void* ArrayValue, TArray<UObject*>& OutObjects)
{
	// An array of anything but object properties adds nothing. Null elements are added as null, so
	// the output follows the array's order and length.
	const FObjectProperty* Inner = CastField<FObjectProperty>(Array->Inner);
	if (!Inner) return;
	FScriptArrayHelper Helper(Array, ArrayValue);
	const int32 Num = Helper.Num();
	OutObjects.Reserve(OutObjects.Num() + Num);
	for (int32 Index = 0; Index < Num; ++Index) OutObjects.Add(Inner->GetObjectPropertyValue(Helper.GetRawPtr(Index)));
}

// The class of the object a member holds: an object property's class, else the class of an
// object returned by the function of that name.
const UClass* ClassHeldBy(const UClass* Class, FName Member)
{
	if (const FObjectProperty* Property = FindFProperty<FObjectProperty>(Class, Member)) return Property->PropertyClass;
	if (const UFunction* Function = Class->FindFunctionByName(Member))
	{
		if (const FObjectProperty* Result = CastField<FObjectProperty>(Function->GetReturnProperty())) return Result->PropertyClass;
	}
	return nullptr;
}
}

// Observer -------------------------------------------------------------------------------------

void FVessaFieldPathObserver::BumpGeneration()
{
	// Only compared for equality, so wrapping round is harmless; signed overflow would not be.
	Generation = static_cast<int32>(static_cast<uint32>(Generation) + 1u);
}

// Runs through the int32 range and round again but leaves out 0, which a hop uses for no
// subscription. 5 gives 6, the maximum gives the minimum without signed overflow, and -1 gives 1.
int32 FVessaFieldPathObserver::HandleAfter(int32 Handle)
{
	if (Handle == -1) return 1;
	if (Handle == std::numeric_limits<int32>::max()) return std::numeric_limits<int32>::min();
	return Handle + 1;
}

void FVessaFieldPathObserver::AddPath(const TArray<FName>& Members, int32 Listener)
{
	if (Members.Num() == 0) return;
	for (FVessaFieldPath& Path : Paths)
	{
		// An equal path already has its hops, so it gains a listener and nothing is bound again.
		if (Path.Members == Members)
		{
			Path.Listeners.AddUnique(Listener);
			return;
		}
	}
	FVessaFieldPath& Path = Paths.AddDefaulted_GetRef();
	Path.Members = Members;
	Path.Listeners.Add(Listener);
	Path.Hops.SetNum(Members.Num());
	// While inactive the hops stay empty, and Activate binds them later.
	if (bActive) RebindPath(Paths.Num() - 1, 0, Root.Get());
}

void FVessaFieldPathObserver::SetRoot(UObject* Object)
{
	Root = Object;
	// A new generation stops an OnFieldChanged loop that is still calling listeners when one of
	// them changes the root.
	BumpGeneration();
	if (!bActive) return;
	for (int32 Index = 0; Index < Paths.Num(); ++Index) RebindPath(Index, 0, Object);
}

void FVessaFieldPathObserver::Activate()
{
	if (bActive) return;
	BumpGeneration();
	bActive = true;
	UObject* Start = Root.Get();
	for (int32 Index = 0; Index < Paths.Num(); ++Index) RebindPath(Index, 0, Start);
}

void FVessaFieldPathObserver::Deactivate()
{
	BumpGeneration();
	bActive = false;
	for (FVessaFieldPath& Path : Paths)
	{
		// Hops are cleared directly, without Release, because the subscriptions all go below
		// whatever their counts.
		for (FVessaFieldPathHop& Hop : Path.Hops) Hop = FVessaFieldPathHop();
	}
	// The list is emptied before any call into the observed objects, so code reached from there
	// finds no subscription still listed.
	TArray<FVessaFieldSubscription> Taken = std::move(Subscriptions);
	Subscriptions.Empty();
	for (const FVessaFieldSubscription& Subscription : Taken)
	{
		if (INotifyFieldValueChanged* Notify = Cast<INotifyFieldValueChanged>(Subscription.Object.Get()))
		{
			Notify->RemoveFieldValueChangedDelegate(Subscription.Field, Subscription.DelegateHandle);
		}
	}
}

// Points the hops from FirstHop onwards at the chain that starts at Object. Once a link is null,
// the remaining hops get a null object and handle 0, and their old subscriptions are released. For
// members A, B, C and FirstHop 1, the hop for A stays while B and C are redone.
void FVessaFieldPathObserver::RebindPath(int32 PathIndex, int32 FirstHop, UObject* Object)
{
	if (!Paths.IsValidIndex(PathIndex)) return;
	UObject* Current = IsValid(Object) ? Object : nullptr;
	const int32 NumHops = Paths[PathIndex].Hops.Num();
	for (int32 HopIndex = FirstHop; HopIndex < NumHops; ++HopIndex)
	{
		const FName Member = Paths[PathIndex].Members[HopIndex];
		// Subscribing before releasing keeps a subscription the new object shares with the old.
		const int32 NewHandle = Current ? Subscribe(Current, Member) : 0;
		// Taken after Subscribe, and looked up by index on each turn, so no reference into Paths
		// is held across the calls that reach other objects.
		FVessaFieldPathHop& Hop = Paths[PathIndex].Hops[HopIndex];
		const int32 OldHandle = Hop.Handle;
		Hop.Object = Current;
		Hop.Handle = NewHandle;
		if (OldHandle != 0) Release(OldHandle);
		// The last member is watched but not read, so its value need not be an object.
		if (HopIndex + 1 < NumHops && Current) Current = GetObjectPropertyValue(Current, Member);
	}
}

// Returns 0 when the object lacks the interface, the field is not found or the delegate is not
// accepted. Object must not be null, because an expired weak pointer in the list would compare
// equal to it.
int32 FVessaFieldPathObserver::Subscribe(UObject* Object, FName Member)
{
	for (FVessaFieldSubscription& Subscription : Subscriptions)
	{
		if (Subscription.Object.Get() == Object && Subscription.Field.GetName() == Member)
		{
			++Subscription.RefCount;
			return Subscription.Handle;
		}
	}
	INotifyFieldValueChanged* Notify = Cast<INotifyFieldValueChanged>(Object);
	const FFieldId Field = Notify ? FindFieldNotifyId(Object->GetClass(), Member) : FFieldId();
	if (!Field.IsValid()) return 0;

	const int32 Handle = NextHandle;
	NextHandle = HandleAfter(NextHandle);
	// The lambda holds a weak reference and a number. Pinning keeps the observer alive until
	// OnFieldChanged returns, even if a listener drops the last other reference.
	auto OnChanged = [Self = SelfReference, Handle](UObject*, FFieldId)
	{
		if (TSharedPtr<FVessaFieldPathObserver> Pinned = Self.Pin()) Pinned->OnFieldChanged(Handle);
	};
	UObject* OwnerObject = Owner.Get();
	INotifyFieldValueChanged::FFieldValueChangedDelegate Delegate = OwnerObject
		? INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateWeakLambda(OwnerObject, OnChanged)
		: INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateLambda(OnChanged);
	const FDelegateHandle DelegateHandle = Notify->AddFieldValueChangedDelegate(Field, std::move(Delegate));
	if (!DelegateHandle.IsValid()) return 0;
	FVessaFieldSubscription& Subscription = Subscriptions.AddDefaulted_GetRef();
	Subscription.Handle = Handle;
	Subscription.Object = Object;
	Subscription.Field = Field;
	Subscription.DelegateHandle = DelegateHandle;
	Subscription.RefCount = 1;
	return Handle;
}

void FVessaFieldPathObserver::Release(int32 Handle)
{
	const int32 Index = Subscriptions.IndexOfByPredicate([Handle](const FVessaFieldSubscription& S) { return S.Handle == Handle; });
	// With two hops sharing a subscription, the first release takes the count from 2 to 1 and the
	// field stays watched; the second removes it.
	if (Index == INDEX_NONE || --Subscriptions[Index].RefCount > 0) return;
	// Copied because the slot is gone after RemoveAtSwap, while the call below still needs the
	// field and the delegate handle.
	const FVessaFieldSubscription Released = Subscriptions[Index];
	Subscriptions.RemoveAtSwap(Index);
	if (INotifyFieldValueChanged* Notify = Cast<INotifyFieldValueChanged>(Released.Object.Get()))
	{
		Notify->RemoveFieldValueChangedDelegate(Released.Field, Released.DelegateHandle);
	}
}

// Works in two passes, rebinding the affected paths before any listener is called, so a listener
// does not meet a path that still follows the old object.
void FVessaFieldPathObserver::OnFieldChanged(int32 Handle)
{
	if (!bActive) return;
	TArray<int32> Affected;
	for (int32 PathIndex = 0; PathIndex < Paths.Num(); ++PathIndex)
	{
		// The first match is enough. An object that links to itself can put one handle in several
		// hops of a path, and rebinding from the next hop covers the later ones.
		const int32 HopIndex = Paths[PathIndex].Hops.IndexOfByPredicate([Handle](const FVessaFieldPathHop& H) { return H.Handle == Handle; });
		if (HopIndex == INDEX_NONE) continue;
		Affected.Add(PathIndex);
		if (HopIndex + 1 < Paths[PathIndex].Hops.Num())
		{
			UObject* HopObject = Paths[PathIndex].Hops[HopIndex].Object.Get();
			UObject* Next = HopObject ? GetObjectPropertyValue(HopObject, Paths[PathIndex].Members[HopIndex]) : nullptr;
			RebindPath(PathIndex, HopIndex + 1, Next);
		}
	}
	TArray<int32> Listeners;
	for (int32 PathIndex : Affected)
	{
		for (int32 Listener : Paths[PathIndex].Listeners) Listeners.AddUnique(Listener);
	}
	const int32 StartGeneration = Generation;
	for (int32 Listener : Listeners)
	{
		// Checked before each call, since the listener before may have deactivated the observer,
		// changed its root or cleared the callback.
		if (!bActive || Generation != StartGeneration || !Callback) return;
		Callback(Listener);
	}
}

// Holder ---------------------------------------------------------------------------------------

FVessaFieldPathObserverHolder* FVessaFieldPathObserverHolder::Create()
{
	FVessaFieldPathObserverHolder* Holder = new FVessaFieldPathObserverHolder();
	Holder->Observer = MakeShared<FVessaFieldPathObserver>();
	// The lambdas made in Subscribe need this weak self-reference, which can be set once the
	// shared pointer exists.
	Holder->Observer->SelfReference = Holder->Observer;
	return Holder;
}

void FVessaFieldPathObserverHolder::Destroy(FVessaFieldPathObserverHolder* Holder)
{
	if (!Holder) return;
	// A running OnFieldChanged may still pin the observer after the Reset below; with bActive
	// false it stops calling listeners.
	Holder->Observer->Deactivate();
	Holder->Observer.Reset();
	delete Holder;
}

void FVessaFieldPathObserverHolder::Configure(UObject* InRoot, UObject* InOwner, TFunction<void(int32)>& InCallback)
{
	Observer->Root = InRoot;
	Observer->Owner = InOwner;
	Observer->Callback = std::move(InCallback);
	InCallback = nullptr;
}

// Path checks and walks --------------------------------------------------------------------------

bool VessaValidateBindingPath(const UClass* Class, const TArray<FName>& Path, FString& OutError)
{
	// An empty path passes, and OutError is written on failure alone.
	const UClass* Current = Class;
	for (int32 Index = 0; Index < Path.Num(); ++Index)
	{
		const FName Member = Path[Index];
		if (!Current)
		{
			OutError = FString::Printf(TEXT("'%s' follows a member that holds no object"), *Member.ToString());
			return false;
		}
		if (!Current->ImplementsInterface(UNotifyFieldValueChanged::StaticClass()))
		{
			OutError = FString::Printf(TEXT("%s does not implement INotifyFieldValueChanged, so its '%s' cannot announce a change"),
				*Current->GetName(), *Member.ToString());
			return false;
		}
		if (!FindFieldNotifyId(Current, Member).IsValid())
		{
			OutError = FString::Printf(TEXT("'%s' on %s is not FieldNotify"), *Member.ToString(), *Current->GetName());
			return false;
		}
		if (Index + 1 < Path.Num()) Current = ClassHeldBy(Current, Member);
	}
	return true;
}

UE::FieldNotification::FFieldId FindFieldNotifyId(const UClass* Class, FName Member)
{
	using UE::FieldNotification::FFieldId;
	if (!Class || !Class->ImplementsInterface(UNotifyFieldValueChanged::StaticClass())) return FFieldId();
	const INotifyFieldValueChanged* Defaults = Cast<INotifyFieldValueChanged>(Class->GetDefaultObject());
	return Defaults ? Defaults->GetFieldNotificationDescriptor().GetField(Class, Member) : FFieldId();
}

// A missing property, one of another type, an empty reference and an object being destroyed all
// give null, which callers take as the end of the chain.
UObject* GetObjectPropertyValue(const UObject* Object, FName Member)
{
	if (!IsValid(Object) || Member.IsNone()) return nullptr;
	const FObjectProperty* Property = FindFProperty<FObjectProperty>(Object->GetClass(), Member);
	if (!Property) return nullptr;
	UObject* Value = nullptr;
	VisitPropertyValue(Property, Object, [&](const void* Data) { Value = Property->GetObjectPropertyValue(Data); });
	return IsValid(Value) ? Value : nullptr;
}

// Reads each member but the last and returns the object that should hold the last one. For A, B, C
// it reads A and B; a path of one member or none returns Object itself.
UObject* ResolvePropertyPath(UObject* Object, const TArray<FName>& Path)
{
	if (!IsValid(Object)) return nullptr;
	UObject* Current = Object;
	for (int32 Index = 0; Index + 1 < Path.Num(); ++Index)
	{
		Current = GetObjectPropertyValue(Current, Path[Index]);
		if (!Current) return nullptr;
	}
	return Current;
}

bool IsPropertyPathResolvable(UObject* Object, const TArray<FName>& Path)
{
	return ResolvePropertyPath(Object, Path) != nullptr;
}

void GetObjectsOfNamedArray(UObject* Object, FName Name, bool bUseFunction, TArray<UObject*>& OutObjects)
{
	OutObjects.Reset();
	if (!IsValid(Object) || Name.IsNone()) return;
	if (!bUseFunction)
	{
		if (const FArrayProperty* Array = FindFProperty<FArrayProperty>(Object->GetClass(), Name))
		{
			VisitPropertyValue(Array, Object, [&](const void* Value) { CollectObjects(Array, Value, OutObjects); });
		}
		return;
	}
	UFunction* Function = Object->GetClass()->FindFunctionByName(Name);
	const FArrayProperty* Result = Function ? CastField<FArrayProperty>(Function->GetReturnProperty()) : nullptr;
	// A function that does not return an array is never called.
	if (!Result) return;
	// Every parameter starts as its type's own empty value: a block of zero bytes is no valid
	// string or array.
	const std::align_val_t Alignment{static_cast<size_t>(FMath::Max(Function->GetMinAlignment(), 1))};
	const size_t Size = static_cast<size_t>(FMath::Max<int32>(Function->ParmsSize, 1));
	void* Parms = ::operator new(Size, Alignment);
	std::memset(Parms, 0, Size);
	Function->InitializeStruct(Parms);
	Object->ProcessEvent(Function, Parms);
	// The returned array lives inside the parameter block, so its elements are copied out before
	// DestroyStruct.
	CollectObjects(Result, Result->ContainerPtrToValuePtr<void>(Parms), OutObjects);
	Function->DestroyStruct(Parms);
	::operator delete(Parms, Alignment);
}
