/*
 * Scans the global object array by index and yields the objects that pass the class and flag
 * tests. FObjectIterator does the scan, TObjectIterator adds the static type and can insist on the
 * exact class, and TObjectRange adapts that to a range-based for. The array length is read again
 * at each step, so an object appended during a walk can still be reached, while one placed in a
 * slot already passed is not.
 */
#pragma once
// Iterates live objects of a class (and its children), skipping default objects, archetypes
// and what is garbage or unreachable. Objects made during the walk may or may not be visited.
#include "UObject/Object.h"
#include "UObject/UObjectArray.h"

class FObjectIterator
{
public:
	explicit FObjectIterator(UClass* InClass = UObject::StaticClass(), bool bOnlyGCedObjects = false,
		EObjectFlags AdditionalExclusionFlags = RF_NoFlags, EInternalObjectFlags InInternalExclusionFlags = EInternalObjectFlags::None)
		: Class(InClass), ExclusionFlags((EObjectFlags)(AdditionalExclusionFlags | RF_ClassDefaultObject | RF_ArchetypeObject)),
		  InternalExclusionFlags(InInternalExclusionFlags | EInternalObjectFlags::Garbage | EInternalObjectFlags::Unreachable)
	{
		(void)bOnlyGCedObjects;
		Advance();
	}
	explicit operator bool() const { return Current != nullptr; }
	UObject* operator*() const { return Current; }
	UObject* operator->() const { return Current; }
	FObjectIterator& operator++() { Advance(); return *this; }

private:
	void Advance()
	{
		Current = nullptr;
		// Index starts at -1 and is raised before the test, so the first slot looked at is 0. Once
		// the end is reached, Current stays null.
		while (++Index < GUObjectArray.GetObjectArrayNum())
		{
			FUObjectItem* Item = GUObjectArray.IndexToObject(Index);
			// The slot is tested before the object behind it is touched, because an empty slot has
			// no object to ask for flags or class.
			if (!Item->Object || Item->HasAnyFlags(InternalExclusionFlags)) continue;
			UObject* Object = static_cast<UObject*>(Item->Object);
			if (Object->HasAnyFlags(ExclusionFlags) || !Object->IsA(Class)) continue;
			Current = Object;
			return;
		}
	}
	UClass* Class;
	EObjectFlags ExclusionFlags;
	EInternalObjectFlags InternalExclusionFlags;
	int32 Index = -1;
	UObject* Current = nullptr;
};

template <typename T>
class TObjectIterator
{
public:
	explicit TObjectIterator(EObjectFlags AdditionalExclusionFlags = RF_NoFlags, bool bIncludeDerivedClasses = true,
		EInternalObjectFlags InternalExclusionFlags = EInternalObjectFlags::None)
		: It(T::StaticClass(), false, AdditionalExclusionFlags, InternalExclusionFlags), bDerived(bIncludeDerivedClasses)
	{
		SkipOthers();
	}
	explicit operator bool() const { return static_cast<bool>(It); }
	T* operator*() const { return static_cast<T*>(*It); }
	T* operator->() const { return static_cast<T*>(*It); }
	TObjectIterator& operator++() { ++It; SkipOthers(); return *this; }

private:
	void SkipOthers()
	{
		while (!bDerived && It && (*It)->GetClass() != T::StaticClass()) ++It;
	}
	FObjectIterator It;
	bool bDerived;
};

// for (UFoo* Foo : TObjectRange<UFoo>()) { ... }
template <typename T>
class TObjectRange
{
public:
	explicit TObjectRange(EObjectFlags AdditionalExclusionFlags = RF_NoFlags, bool bIncludeDerivedClasses = true)
		: It(AdditionalExclusionFlags, bIncludeDerivedClasses) {}
	struct FEnd {};
	struct FIter
	{
		// Points at the range's own iterator, so copies of FIter share one position, begin() does
		// not rewind, and the range must outlive the loop.
		TObjectIterator<T>* It;
		T* operator*() const { return **It; }
		FIter& operator++() { ++*It; return *this; }
		bool operator!=(FEnd) const { return static_cast<bool>(*It); }
	};
	FIter begin() { return FIter{&It}; }
	FEnd end() { return {}; }

private:
	TObjectIterator<T> It;
};
