#pragma once
// What a class says about its notify fields.
#include "FieldNotification/FieldId.h"
#include "Templates/Function.h"

class UClass;

namespace UE::FieldNotification
{
class IClassDescriptor
{
public:
	virtual ~IClassDescriptor() = default;
	// The id of the field of that name, invalid when the class declares no such notify field.
	virtual FFieldId GetField(const UClass* Class, FName FieldName) const;
	// Each notify field in index order; the callback returns false to stop.
	virtual void ForEachField(const UClass* Class, TFunctionRef<bool(FFieldId FieldId)> Callback) const = 0;
	int32 GetNumberOfField(const UClass* Class) const;
};

// The descriptor of reflected classes: their properties declared CPF_FieldNotify (native or
// added by a script class), in declaration order with inherited ones first.
class FReflectedClassDescriptor : public IClassDescriptor
{
public:
	void ForEachField(const UClass* Class, TFunctionRef<bool(FFieldId FieldId)> Callback) const override;
	static const FReflectedClassDescriptor& Get();
};
}
