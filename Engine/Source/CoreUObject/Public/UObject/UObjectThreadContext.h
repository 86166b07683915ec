#pragma once
// What the calling thread is constructing: a struct's default constructor that runs inside an
// object's constructor can tell whether that object is a class default object.
#include "UObject/UObjectGlobals.h"

class FUObjectThreadContext
{
public:
	static FUObjectThreadContext& Get();
	// The initializer of the innermost object whose constructor runs on this thread; null
	// outside every object constructor.
	FObjectInitializer* TopInitializer() const;
};
