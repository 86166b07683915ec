#include "CoreTypes.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace UE::Core::Private
{
std::atomic<int32> GEnsureCount{0};

void CheckFailed(const char* Expr, const char* File, int Line, const char* Message)
{
	std::fprintf(stderr, "Fatal error: Assertion failed: %s [%s:%d] %s\n", Expr, File, Line, Message ? Message : "");
	std::fflush(stderr);
	std::abort();
}

bool EnsureFailed(const char* Expr, const char* File, int Line)
{
	GEnsureCount.fetch_add(1, std::memory_order_relaxed);
	std::fprintf(stderr, "Ensure condition failed: %s [%s:%d]\n", Expr, File, Line);
	return false;
}
}
