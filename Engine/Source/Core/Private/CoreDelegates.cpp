/*
 * Provides engine lifecycle and system events as process-wide multicast delegates, each created
 * the first time its accessor runs. The public static references further down are bound by calling
 * those accessors, so code using a reference and code calling the accessor reach the same object.
 * GetMemoryTrimDelegate has no such reference here and is reached through its accessor.
 */
#include "Misc/CoreDelegates.h"

FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::GetOnPostEngineInit()
{
	// Allocated on the heap and never deleted: no destructor runs at process exit, so late
	// broadcasts or unregistrations from other static destructors still find a live object. The
	// accessors below follow the same pattern.
	static FSimpleMulticastDelegate* D = new FSimpleMulticastDelegate;
	return *D;
}
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::GetOnEnginePreExit()
{
	static FSimpleMulticastDelegate* D = new FSimpleMulticastDelegate;
	return *D;
}
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::GetOnPreExit()
{
	static FSimpleMulticastDelegate* D = new FSimpleMulticastDelegate;
	return *D;
}
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::GetOnExit()
{
	static FSimpleMulticastDelegate* D = new FSimpleMulticastDelegate;
	return *D;
}
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::GetOnSafeFrameChangedEvent()
{
	static FSimpleMulticastDelegate* D = new FSimpleMulticastDelegate;
	return *D;
}
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::GetMemoryTrimDelegate()
{
	static FSimpleMulticastDelegate* D = new FSimpleMulticastDelegate;
	return *D;
}

// References bound to function-local statics, so modules that register during static
// initialisation never see an unconstructed delegate.
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::OnPostEngineInit = FCoreDelegates::GetOnPostEngineInit();
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::OnEnginePreExit = FCoreDelegates::GetOnEnginePreExit();
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::OnPreExit = FCoreDelegates::GetOnPreExit();
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::OnExit = FCoreDelegates::GetOnExit();
FCoreDelegates::FSimpleMulticastDelegate& FCoreDelegates::OnSafeFrameChangedEvent = FCoreDelegates::GetOnSafeFrameChangedEvent();
