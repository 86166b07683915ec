/*
 * Registers two small test modules that log their start-up and shutdown to one shared list, then
 * checks that list for order and for repeated starts.
 */
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

namespace
{
TArray<FString> GEvents;

struct FModuleA : IModuleInterface
{
	void StartupModule() override { GEvents.Add(u"A up"); }
	void ShutdownModule() override { GEvents.Add(u"A down"); }
};
struct FModuleB : IModuleInterface
{
	void StartupModule() override
	{
		GEvents.Add(u"B up");
		// A dependency loaded from a start-up is started first, and so shut down last.
		FModuleManager::Get().LoadModule(u"TestModuleA");
	}
	void ShutdownModule() override { GEvents.Add(u"B down"); }
};
}

IMPLEMENT_MODULE(FModuleA, TestModuleA)
IMPLEMENT_MODULE(FModuleB, TestModuleB)

TEST(ModuleManagerTest, StartsOnceAndShutsDownInReverse)
{
	GEvents.Reset();
	FModuleManager& M = FModuleManager::Get();
	// The lookup ignores letter case, since the module is registered as TestModuleA.
	EXPECT_TRUE(M.IsModuleRegistered(u"testmodulea"));
	EXPECT_FALSE(M.IsModuleLoaded(u"TestModuleA"));
	EXPECT_EQ(M.LoadModule(u"NoSuchModule"), nullptr);
	IModuleInterface* A = M.LoadModule(u"TestModuleA");
	M.LoadModule(u"TestModuleB");
	// A gets three load requests, one from inside B's start-up, yet "A up" may appear once.
	EXPECT_EQ(M.LoadModule(u"TestModuleA"), A);
	M.UnloadModulesAtShutdown();
	const TArray<FString> Expected = {u"A up", u"B up", u"B down", u"A down"};
	EXPECT_EQ(GEvents, Expected);
	EXPECT_FALSE(M.IsModuleLoaded(u"TestModuleA"));
}
