/*
 * Holds process-wide application state and answers queries about it. The project name is a string,
 * so a mutex guards it, while the run-mode flags are independent atomics that are read and written
 * without that lock. Both version strings are formatted from the one instance that
 * FEngineVersion::Current() returns.
 */
#include "Misc/App.h"

#include "Tasks/Task.h"

#include <atomic>
#include <mutex>

namespace
{
std::mutex GAppMutex;
FString GProjectName(u"UnrealGame");
std::atomic<bool> GUnattended{false};
std::atomic<bool> GCanEverRender{true};
std::atomic<bool> GDedicatedServer{false};
std::atomic<bool> GCommandlet{false};
}

FString FApp::GetProjectName()
{
	std::lock_guard Lock(GAppMutex);
	// The returned string is constructed before Lock is released, so it cannot be read halfway
	// through a SetProjectName.
	return GProjectName;
}

void FApp::SetProjectName(const FString& Name)
{
	std::lock_guard Lock(GAppMutex);
	GProjectName = Name;
}

FString FApp::GetBuildVersion()
{
	const FEngineVersion& V = FEngineVersion::Current();
	return FString::Printf(u"++%s-CL-%u", *V.Branch, V.Changelist);
}

bool FApp::IsUnattended() { return GUnattended.load(); }
void FApp::SetUnattended(bool bValue) { GUnattended.store(bValue); }
bool FApp::CanEverRender() { return GCanEverRender.load(); }
void FApp::SetCanEverRender(bool bValue) { GCanEverRender.store(bValue); }
bool FApp::ShouldUseThreadingForPerformance() { return ::ShouldUseThreadingForPerformance(); }

FString FEngineVersion::ToString() const
{
	return FString::Printf(u"%u.%u.%u-%u+%s", Major, Minor, Patch, Changelist, *Branch);
}

const FEngineVersion& FEngineVersion::Current()
{
	// Built on the first call; C++ makes that initialisation thread-safe, so no lock is needed
	// here.
	static const FEngineVersion Version{5, 3, 2, 29314046, FString(u"++UE5+Release-5.3")};
	return Version;
}

bool IsRunningDedicatedServer() { return GDedicatedServer.load(); }
bool IsRunningCommandlet() { return GCommandlet.load(); }
bool IsRunningClientOnly() { return false; }
void SetRunningDedicatedServer(bool bValue) { GDedicatedServer.store(bValue); }
void SetRunningCommandlet(bool bValue) { GCommandlet.store(bValue); }
