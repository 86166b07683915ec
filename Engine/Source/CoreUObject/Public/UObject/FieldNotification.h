/*
 * Defines the contract between an object that announces field changes and its listeners. The
 * interface holds no delegates itself: the implementing class stores them, describes its fields
 * and broadcasts by field id. The reflected struct carries only a name, and nothing here converts
 * it to the FFieldId those methods take.
 */
#pragma once
// Field notification: INotifyFieldValueChanged lets a listener learn when a field of an object
// changes. FFieldNotificationId is its reflected form (a field name) for scripts.
#include "UObject/Object.h"
#include "FieldNotification/FieldId.h"
#include "FieldNotification/IClassDescriptor.h"
#include "FieldNotification/FieldMulticastDelegate.h"

struct FFieldNotificationId
{
	USTRUCT_BODY(FFieldNotificationId, FieldNotification)

	UPROPERTY(FieldName)
	FName FieldName;

	FFieldNotificationId() = default;
	explicit FFieldNotificationId(FName InName) : FieldName(InName) {}
	FName GetFieldName() const { return FieldName; }
	// Checks only that a name is set, not that some class has a field of that name.
	bool IsValid() const { return !FieldName.IsNone(); }
	friend bool operator==(const FFieldNotificationId& A, const FFieldNotificationId& B) { return A.FieldName == B.FieldName; }
};

class UNotifyFieldValueChanged : public UInterface
{
	UINTERFACE_BODY(UNotifyFieldValueChanged, FieldNotification)
};

class INotifyFieldValueChanged
{
	// Supplies the UClassType by which Cast recognizes a native interface, and _getUObject to get
	// back to the object.
	IINTERFACE_BODY(INotifyFieldValueChanged, UNotifyFieldValueChanged)
public:
	using FFieldValueChangedDelegate = UE::FieldNotification::FFieldMulticastDelegate::FDelegate;

	// Keep the returned handle: RemoveFieldValueChangedDelegate needs it together with the field
	// id.
	virtual FDelegateHandle AddFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FFieldValueChangedDelegate InNewDelegate) = 0;
	virtual bool RemoveFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FDelegateHandle InHandle) = 0;
	virtual int32 RemoveAllFieldValueChangedDelegates(UE::FieldNotification::FFieldId InFieldId, const void* InUserObject) = 0;
	virtual int32 RemoveAllFieldValueChangedDelegates(const void* InUserObject) = 0;
	// Returned by reference, so the descriptor must outlive the call.
	virtual const UE::FieldNotification::IClassDescriptor& GetFieldNotificationDescriptor() const = 0;
	virtual void BroadcastFieldValueChanged(UE::FieldNotification::FFieldId InFieldId) = 0;
};
