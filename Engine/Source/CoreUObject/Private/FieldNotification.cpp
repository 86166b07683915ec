/*
 * Lists the properties of a class that can notify on change, and keeps the delegates listening to
 * them. The descriptor's lookup and count both run through ForEachField, so they agree with its
 * order and its filter. FFieldMulticastDelegate holds one flat list of entries, matched by field,
 * handle or bound object.
 */
#include "ObjectSystem.h"
#include "UObject/FieldNotification.h"
#include "UObject/UnrealType.h"

namespace UE::FieldNotification
{
FFieldId IClassDescriptor::GetField(const UClass* Class, FName FieldName) const
{
	FFieldId Found;
	ForEachField(Class, [&](FFieldId Id)
	{
		// True means carry on and false stops the walk, so the first match wins.
		if (Id.GetName() != FieldName) return true;
		Found = Id;
		return false;
	});
	return Found;
}

int32 IClassDescriptor::GetNumberOfField(const UClass* Class) const
{
	int32 Count = 0;
	ForEachField(Class, [&](FFieldId) { ++Count; return true; });
	return Count;
}

void FReflectedClassDescriptor::ForEachField(const UClass* Class, TFunctionRef<bool(FFieldId FieldId)> Callback) const
{
	if (!Class) return;
	int32 Index = 0;
	for (FProperty* P : Class->GetPropertyLink())
	{
		if (!P->HasAnyPropertyFlags(CPF_FieldNotify)) continue;
		// Only notifying properties use up an index: if A and C notify but B between them does
		// not, A gets 0 and C gets 1.
		if (!Callback(FFieldId(P->GetFName(), Index++))) return;
	}
}

const FReflectedClassDescriptor& FReflectedClassDescriptor::Get()
{
	static const FReflectedClassDescriptor Descriptor;
	return Descriptor;
}

FDelegateHandle FFieldMulticastDelegate::Add(const UObject* InObject, FFieldId InFieldId, FDelegate InNewDelegate)
{
	(void)InObject;
	if (!InFieldId.IsValid() || !InNewDelegate.IsBound()) return FDelegateHandle();
	FEntry& Entry = Entries.AddDefaulted_GetRef();
	Entry.Field = InFieldId;
	// The handle is read before the move below, which may leave InNewDelegate empty.
	Entry.Handle = InNewDelegate.GetHandle();
	Entry.Delegate = std::move(InNewDelegate);
	return Entry.Handle;
}

bool FFieldMulticastDelegate::Remove(FFieldId InFieldId, FDelegateHandle InHandle)
{
	return Entries.RemoveAll([&](const FEntry& E) { return E.Field == InFieldId && E.Handle == InHandle; }) > 0;
}

bool FFieldMulticastDelegate::Remove(FDelegateHandle InHandle)
{
	return Entries.RemoveAll([&](const FEntry& E) { return E.Handle == InHandle; }) > 0;
}

int32 FFieldMulticastDelegate::RemoveAll(FFieldId InFieldId, const void* InUserObject)
{
	return Entries.RemoveAll([&](const FEntry& E) { return E.Field == InFieldId && E.Delegate.IsBoundToObject(InUserObject); });
}

int32 FFieldMulticastDelegate::RemoveAll(const void* InUserObject)
{
	return Entries.RemoveAll([&](const FEntry& E) { return E.Delegate.IsBoundToObject(InUserObject); });
}

bool FFieldMulticastDelegate::IsBound(FFieldId InFieldId) const
{
	for (const FEntry& E : Entries)
	{
		if (E.Field == InFieldId && E.Delegate.IsBound()) return true;
	}
	return false;
}

void FFieldMulticastDelegate::Broadcast(UObject* InObject, FFieldId InFieldId)
{
	// Handles are gathered first, so a listener added during the broadcast is not called until the
	// next one.
	TArray<FDelegateHandle> Targets;
	for (const FEntry& E : Entries)
	{
		if (E.Field == InFieldId) Targets.Add(E.Handle);
	}
	for (const FDelegateHandle& Handle : Targets)
	{
		// Look the entry up again: a listener may have removed others (or itself).
		const int32 Index = Entries.IndexOfByPredicate([&](const FEntry& E) { return E.Handle == Handle; });
		if (Index == INDEX_NONE) continue;
		// The copy keeps the delegate alive while it runs, since the listener may remove its own
		// entry or make Entries reallocate.
		const FDelegate Copy = Entries[Index].Delegate;
		if (Copy.IsBound()) Copy.Execute(InObject, InFieldId);
	}
}
}
