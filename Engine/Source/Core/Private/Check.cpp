/*
 * Reports failed assertions. CheckFailed logs and ends the process, while EnsureFailed counts,
 * logs and returns false so that its caller can carry on.
 */
#include "CoreGlobals.h"
#include "Misc/OutputDeviceRedirector.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace UE::Core::Private
{
std::atomic<int32> GEnsureCount{0};

void CheckFailed(const char* Expr, const char* File, int Line, const char* Message)
{
	const FString Text = FString::Printf(TEXT("Assertion failed: %s [File:%s] [Line: %d] %s"), Expr, File, Line, Message ? Message : "");
	FOutputDeviceRedirector::Get()->Serialize(*Text, ELogVerbosity::Error, LogCore.GetCategoryName());
	// abort() skips normal shutdown, so buffered log output has to be written out first.
	FOutputDeviceRedirector::Get()->Flush();
	std::fprintf(stderr, "Fatal error: %s\n", Text.ToUTF8().c_str());
	std::fflush(stderr);
	std::abort();
}

bool EnsureFailed(const char* Expr, const char* File, int Line)
{
	// Relaxed order is enough for a plain count that guards no other data.
	GEnsureCount.fetch_add(1, std::memory_order_relaxed);
	UE_LOG(LogOutputDevice, Error, TEXT("Ensure condition failed: %s [File:%s] [Line: %d]"), Expr, File, Line);
	return false;
}
}
