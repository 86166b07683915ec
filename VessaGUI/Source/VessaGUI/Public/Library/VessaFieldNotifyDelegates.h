#pragma once
// The listener bookkeeping of an object whose reflected field-notify properties announce their
// changes: the listeners per field, and a bit per field that is set while the field has any,
// so that a broadcast nobody listens to costs a bit test.
#include "CoreMinimal.h"
#include "Containers/BitArray.h"
#include "UObject/FieldNotification.h"

DECLARE_DYNAMIC_DELEGATE_TwoParams(FVessaFieldValueChangedDynamicDelegate, UObject*, Object, FFieldNotificationId, Field);

class VESSAGUI_API FVessaFieldNotifyDelegates
{
public:
	using FFieldId = UE::FieldNotification::FFieldId;
	using FDelegate = UE::FieldNotification::FFieldMulticastDelegate::FDelegate;

	FDelegateHandle Add(const UObject* Owner, FFieldId Field, FDelegate Delegate);
	// False, changing nothing, for an invalid field or handle or a field without listeners.
	bool Remove(FFieldId Field, FDelegateHandle Handle);
	int32 RemoveAll(const UObject* Owner, FFieldId Field, const void* UserObject);
	int32 RemoveAll(const UObject* Owner, const void* UserObject);
	// Calls the field's listeners with the owner, only while the field's bit is set.
	void Broadcast(UObject* Owner, FFieldId Field);

	// The script forms: the field is looked up by name among the owner's fields; a name that is
	// none or no field of the owner's class changes nothing.
	void AddScriptListener(UObject* Owner, const FFieldNotificationId& FieldId, const FVessaFieldValueChangedDynamicDelegate& Delegate);
	void RemoveScriptListener(const UObject* Owner, const FFieldNotificationId& FieldId, const FVessaFieldValueChangedDynamicDelegate& Delegate);
	void BroadcastByName(UObject* Owner, FName FieldName);

	static FFieldId FindField(const UObject* Owner, FName FieldName);
	bool IsEnabled(FFieldId Field) const { return Field.IsValid() && EnabledFields.IsValidIndex(Field.GetIndex()) && EnabledFields[Field.GetIndex()]; }

private:
	void RefreshEnabled(FFieldId Field);
	void DropDeadScriptListeners(FFieldId Field);

	UE::FieldNotification::FFieldMulticastDelegate Delegates;
	struct FDynamicListener
	{
		FFieldId Field;
		FVessaFieldValueChangedDynamicDelegate Delegate;
		FDelegateHandle Handle;
	};
	TArray<FDynamicListener> DynamicListeners;
	TBitArray<> EnabledFields;
};
