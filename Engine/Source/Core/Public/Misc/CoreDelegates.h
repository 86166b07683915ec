#pragma once
// Process-wide moments that modules hook into.
#include "CoreTypes.h"
#include "Delegates/Delegate.h"

class FCoreDelegates
{
public:
	DECLARE_MULTICAST_DELEGATE(FSimpleMulticastDelegate);

	// After the engine object exists and has started.
	CORE_API static FSimpleMulticastDelegate& GetOnPostEngineInit();
	// Before the engine starts shutting down (world teardown follows).
	CORE_API static FSimpleMulticastDelegate& GetOnEnginePreExit();
	// After the frame loop has ended, before modules shut down.
	CORE_API static FSimpleMulticastDelegate& GetOnPreExit();
	CORE_API static FSimpleMulticastDelegate& GetOnExit();

	// The platform's safe area (or the title-safe frame) changed.
	CORE_API static FSimpleMulticastDelegate& GetOnSafeFrameChangedEvent();

	// The engine trims its allocator: caches that can be rebuilt give their memory back.
	CORE_API static FSimpleMulticastDelegate& GetMemoryTrimDelegate();

	CORE_API static FSimpleMulticastDelegate& OnPostEngineInit;
	CORE_API static FSimpleMulticastDelegate& OnSafeFrameChangedEvent;
	CORE_API static FSimpleMulticastDelegate& OnEnginePreExit;
	CORE_API static FSimpleMulticastDelegate& OnPreExit;
	CORE_API static FSimpleMulticastDelegate& OnExit;
};
