#pragma once
// What is left of the engine's assertion support beside check and ensure (CoreTypes.h).
#include "CoreGlobals.h"

struct FDebug
{
	// Every failed ensure of this run, for tests that must prove a path raised none (or one).
	CORE_API static int32 GetNumEnsureFailures();
};

// The body of a virtual that an abstract base cannot implement: it reports the programming
// error and returns the given value instead of stopping the program.
//   virtual bool InitFont() PURE_VIRTUAL(UFontData::InitFont, return false;);
#define PURE_VIRTUAL(Function, ...) \
	{ \
		UE_LOG(LogCore, Error, TEXT("Pure virtual not implemented (%s)"), TEXT(#Function)); \
		__VA_ARGS__ \
	}
