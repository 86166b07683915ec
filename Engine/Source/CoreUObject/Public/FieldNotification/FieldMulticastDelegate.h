#pragma once
// The list of field-change listeners an object keeps: delegates by field, each with a handle.
#include "FieldNotification/FieldId.h"
#include "Delegates/Delegate.h"

class UObject;

namespace UE::FieldNotification
{
class FFieldMulticastDelegate
{
public:
	using FDelegate = TDelegate<void(UObject*, FFieldId)>;

	// Invalid handle (nothing added) for an unbound delegate or an invalid field.
	FDelegateHandle Add(const UObject* InObject, FFieldId InFieldId, FDelegate InNewDelegate);
	bool Remove(FFieldId InFieldId, FDelegateHandle InHandle);
	bool Remove(FDelegateHandle InHandle);
	// Listeners of the field (or of every field) bound to that user object; returns how many.
	int32 RemoveAll(FFieldId InFieldId, const void* InUserObject);
	int32 RemoveAll(const void* InUserObject);
	bool IsBound(FFieldId InFieldId) const;
	int32 Num() const { return Entries.Num(); }
	void Reset() { Entries.Empty(); }
	// Calls the field's listeners in the order added. One removed during the broadcast is not
	// called if not yet reached; one added is called from the next broadcast.
	void Broadcast(UObject* InObject, FFieldId InFieldId);

private:
	struct FEntry
	{
		FFieldId Field;
		FDelegate Delegate;
		FDelegateHandle Handle;
	};
	TArray<FEntry> Entries;
};
}
