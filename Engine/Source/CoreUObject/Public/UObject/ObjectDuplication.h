#pragma once
// DuplicateObject: a deep copy of an object and its inner objects (instanced sub-objects and
// every other object inside it), with every reference between them pointing at the copies.
// Transient and duplicate-transient fields are not copied; objects flagged duplicate-transient
// are left out. PostDuplicate runs on each copy once all are made.
#include "UObject/Object.h"
#include "Containers/Map.h"

struct FObjectDuplicationParameters
{
	FObjectDuplicationParameters(UObject* InSource, UObject* InDestOuter) : SourceObject(InSource), DestOuter(InDestOuter) {}
	UObject* SourceObject;
	UObject* DestOuter;
	FName DestName;
	EObjectFlags FlagMask = RF_AllFlags;
	EObjectFlags ApplyFlags = RF_NoFlags;
	UClass* DestClass = nullptr;
	bool bDuplicateForPIE = false;
	// Filled with original -> copy for every object made.
	TMap<UObject*, UObject*>* CreatedObjects = nullptr;
};

UObject* StaticDuplicateObjectEx(FObjectDuplicationParameters& Parameters);
UObject* StaticDuplicateObject(const UObject* SourceObject, UObject* DestOuter, const FName DestName = NAME_None,
	EObjectFlags FlagMask = RF_AllFlags, UClass* DestClass = nullptr);

template <typename T>
T* DuplicateObject(const T* SourceObject, UObject* Outer, const FName Name = NAME_None)
{
	return SourceObject ? static_cast<T*>(StaticDuplicateObject(SourceObject, Outer, Name)) : nullptr;
}
template <typename T>
T* DuplicateObject(const TObjectPtr<T>& SourceObject, UObject* Outer, const FName Name = NAME_None)
{
	return DuplicateObject<T>(SourceObject.Get(), Outer, Name);
}
