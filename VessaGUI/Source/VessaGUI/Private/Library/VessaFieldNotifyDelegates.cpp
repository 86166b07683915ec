/*
 * Holds the listeners for field changes, with one bit per field index that tells whether anyone
 * listens, so a broadcast without listeners ends early. Add sets the bit, and the removal paths
 * recompute it through RefreshEnabled. Script delegates are wrapped in native ones and also
 * recorded in DynamicListeners, which is how they are found again for removal and how dead ones
 * are cleared before a broadcast.
 */
#include "Library/VessaFieldNotifyDelegates.h"

using UE::FieldNotification::FFieldId;
using UE::FieldNotification::FReflectedClassDescriptor;

FFieldId FVessaFieldNotifyDelegates::FindField(const UObject* Owner, FName FieldName)
{
	// A null owner or an empty name gives an invalid field id, which AddScriptListener turns into
	// a silent return.
	return Owner && !FieldName.IsNone() ? FReflectedClassDescriptor::Get().GetField(Owner->GetClass(), FieldName) : FFieldId();
}

FDelegateHandle FVessaFieldNotifyDelegates::Add(const UObject* Owner, FFieldId Field, FDelegate Delegate)
{
	const FDelegateHandle Handle = Delegates.Add(Owner, Field, std::move(Delegate));
	if (Handle.IsValid())
	{
		const int32 Index = Field.GetIndex();
		// Grows the bits just far enough: with 3 bits and index 5 it adds 5 + 1 - 3 = 3 cleared
		// bits, then sets the last.
		if (EnabledFields.Num() <= Index)
		{
			EnabledFields.Add(false, Index + 1 - EnabledFields.Num());
		}
		EnabledFields[Index] = true;
	}
	return Handle;
}

bool FVessaFieldNotifyDelegates::Remove(FFieldId Field, FDelegateHandle Handle)
{
	if (!Handle.IsValid() || !IsEnabled(Field))
	{
		return false;
	}
	const bool bRemoved = Delegates.Remove(Field, Handle);
	RefreshEnabled(Field);
	return bRemoved;
}

int32 FVessaFieldNotifyDelegates::RemoveAll(const UObject* Owner, FFieldId Field, const void* UserObject)
{
	(void)Owner;
	const int32 Removed = Delegates.RemoveAll(Field, UserObject);
	RefreshEnabled(Field);
	return Removed;
}

int32 FVessaFieldNotifyDelegates::RemoveAll(const UObject* Owner, const void* UserObject)
{
	const int32 Removed = Delegates.RemoveAll(UserObject);
	if (Owner)
	{
		// Listeners of this object may have been on any field, so the bit of every field of the
		// owner's class is recomputed. Returning true keeps the walk going.
		FReflectedClassDescriptor::Get().ForEachField(Owner->GetClass(), [this](FFieldId Field) {
			RefreshEnabled(Field);
			return true;
		});
	}
	return Removed;
}

void FVessaFieldNotifyDelegates::RefreshEnabled(FFieldId Field)
{
	if (Field.IsValid() && EnabledFields.IsValidIndex(Field.GetIndex()))
	{
		// The bit follows the real binding state, so it stays set while another listener remains
		// on the field.
		EnabledFields[Field.GetIndex()] = Delegates.IsBound(Field);
	}
}

void FVessaFieldNotifyDelegates::Broadcast(UObject* Owner, FFieldId Field)
{
	if (IsEnabled(Field))
	{
		DropDeadScriptListeners(Field);
		// Tested again because dropping dead listeners may have removed the last one and cleared
		// the bit.
		if (IsEnabled(Field))
		{
			Delegates.Broadcast(Owner, Field);
		}
	}
}

void FVessaFieldNotifyDelegates::DropDeadScriptListeners(FFieldId Field)
{
	// A script listener is bound weakly and never removed when its object goes; a view model that
	// lives as long as the game would otherwise walk every listener it ever had at each change.
	bool bDropped = false;
	// Walks backwards so that RemoveAt does not shift entries still to be visited. The handle is
	// used before RemoveAt, as Listener refers into the array.
	for (int32 Index = DynamicListeners.Num() - 1; Index >= 0; --Index)
	{
		const FDynamicListener& Listener = DynamicListeners[Index];
		if (Listener.Field == Field && !Listener.Delegate.IsBound())
		{
			Delegates.Remove(Field, Listener.Handle);
			DynamicListeners.RemoveAt(Index);
			bDropped = true;
		}
	}
	if (bDropped)
	{
		RefreshEnabled(Field);
	}
}

void FVessaFieldNotifyDelegates::AddScriptListener(UObject* Owner, const FFieldNotificationId& FieldId, const FVessaFieldValueChangedDynamicDelegate& Delegate)
{
	const FFieldId Field = FindField(Owner, FieldId.GetFieldName());
	if (!Field.IsValid() || !Delegate.IsBound())
	{
		return;
	}
	// The lambda holds its own copy of the script delegate, so the caller's may go away after this
	// call.
	auto Call = [Delegate](UObject* Object, FFieldId Changed) { Delegate.ExecuteIfBound(Object, FFieldNotificationId(Changed.GetName())); };
	// Bound weakly to the listener, so that a listener that is gone is not called.
	UObject* Listener = Delegate.GetUObject();
	const FDelegateHandle Handle = Add(Owner, Field, Listener ? FDelegate::CreateWeakLambda(Listener, Call) : FDelegate::CreateLambda(Call));
	if (Handle.IsValid())
	{
		DynamicListeners.Add({Field, Delegate, Handle});
	}
}

void FVessaFieldNotifyDelegates::RemoveScriptListener(const UObject* Owner, const FFieldNotificationId& FieldId, const FVessaFieldValueChangedDynamicDelegate& Delegate)
{
	const FFieldId Field = FindField(Owner, FieldId.GetFieldName());
	if (!IsEnabled(Field))
	{
		return;
	}
	for (int32 Index = DynamicListeners.Num() - 1; Index >= 0; --Index)
	{
		// A copy, not a reference, because the handle is still needed after RemoveAt has taken the
		// entry out. The loop does not stop at the first match, so a delegate added twice to the
		// field is removed twice.
		const FDynamicListener Listener = DynamicListeners[Index];
		if (Listener.Field == Field && static_cast<const FScriptDelegate&>(Listener.Delegate) == static_cast<const FScriptDelegate&>(Delegate))
		{
			DynamicListeners.RemoveAt(Index);
			Remove(Field, Listener.Handle);
		}
	}
}

void FVessaFieldNotifyDelegates::BroadcastByName(UObject* Owner, FName FieldName)
{
	// An unknown name yields an invalid field, and Broadcast leaves the decision to IsEnabled.
	Broadcast(Owner, FindField(Owner, FieldName));
}
