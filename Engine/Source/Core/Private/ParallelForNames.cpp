/*
 * Counts how often each name is recorded, in one process-wide map whose mutex every function here
 * takes before touching it.
 */
#include "Async/ParallelFor.h"

#include <map>
#include <mutex>
#include <string>

namespace
{
std::mutex& NamesMutex()
{
	static std::mutex Mutex;
	return Mutex;
}

std::map<std::u16string, int32>& Names()
{
	static std::map<std::u16string, int32> Map;
	return Map;
}
}

void RecordParallelForName(const TCHAR* DebugName)
{
	std::lock_guard<std::mutex> Lock(NamesMutex());
	// A null name counts under the empty string, the same key that the lookup uses.
	++Names()[DebugName ? std::u16string(DebugName) : std::u16string()];
}

int32 GetParallelForNameCount(const TCHAR* DebugName)
{
	std::lock_guard<std::mutex> Lock(NamesMutex());
	const auto It = Names().find(DebugName ? std::u16string(DebugName) : std::u16string());
	return It == Names().end() ? 0 : It->second;
}

void ResetParallelForNames()
{
	std::lock_guard<std::mutex> Lock(NamesMutex());
	Names().clear();
}
