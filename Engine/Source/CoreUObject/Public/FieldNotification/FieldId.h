#pragma once
// A field-notification id: the field's name and its index in its class's descriptor. Indices
// are stable: a class's notify fields are numbered in declaration order, inherited first.
#include "CoreMinimal.h"

namespace UE::FieldNotification
{
struct FFieldId
{
	FFieldId() = default;
	FFieldId(FName InName, int32 InIndex) : FieldName(InName), FieldIndex(InIndex) {}
	bool IsValid() const { return FieldIndex != INDEX_NONE && !FieldName.IsNone(); }
	FName GetName() const { return FieldName; }
	int32 GetIndex() const { return FieldIndex; }
	friend bool operator==(const FFieldId& A, const FFieldId& B) { return A.FieldIndex == B.FieldIndex && A.FieldName == B.FieldName; }
	friend bool operator!=(const FFieldId& A, const FFieldId& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FFieldId& Id) { return HashCombineFast(GetTypeHash(Id.FieldName), GetTypeHash(Id.FieldIndex)); }

	FName FieldName;
	int32 FieldIndex = INDEX_NONE;
};
}
