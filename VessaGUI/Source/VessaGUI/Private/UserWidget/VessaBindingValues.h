#pragma once
// What the property bindings and the entry bindings of repeated copies share to move a value
// from one reflected property into another.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <cstring>
#include <new>

namespace VessaUI::BindingValues
{
// Raw memory for one value of a struct (a parameter block) or of one property, initialised as
// its type's own empty value: a block of zero bytes is no valid string or array.
class FValueBlock
{
public:
	explicit FValueBlock(const UStruct* InStruct)
		: Struct(InStruct), Size(FMath::Max(InStruct->GetPropertiesSize(), 1)), Alignment(FMath::Max(InStruct->GetMinAlignment(), 1))
	{
		Allocate();
		Struct->InitializeStruct(Data);
	}
	explicit FValueBlock(const FProperty* InProperty)
		: Property(InProperty), Size(FMath::Max(InProperty->ElementSize, 1)), Alignment(FMath::Max(InProperty->GetMinAlignment(), 1))
	{
		Allocate();
		Property->InitializeValue(Data);
	}
	~FValueBlock()
	{
		if (Struct)
		{
			Struct->DestroyStruct(Data);
		}
		else
		{
			Property->DestroyValue(Data);
		}
		::operator delete(Data, std::align_val_t{static_cast<size_t>(Alignment)});
	}
	FValueBlock(const FValueBlock&) = delete;
	FValueBlock& operator=(const FValueBlock&) = delete;

	void* Get() const { return Data; }

private:
	void Allocate()
	{
		Data = ::operator new(static_cast<size_t>(Size), std::align_val_t{static_cast<size_t>(Alignment)});
		std::memset(Data, 0, static_cast<size_t>(Size));
	}

	const UStruct* Struct = nullptr;
	const FProperty* Property = nullptr;
	int32 Size = 0;
	int32 Alignment = 1;
	void* Data = nullptr;
};

// The first property of a function when it is a parameter it takes (not its return value).
FProperty* FirstParameterOf(const UFunction* Function);
// Writes Value (of the source property's type) into the target's property, through its setter
// when it has one; false when the types neither match nor convert. Unchanged values of the same
// type are left alone and count as not written.
bool WriteBoundValue(const FProperty* Source, const void* Value, const FProperty* Property, UObject* Target);
}
