/*
 * Loads and unloads the TarnNet module inside the test process and checks what appears and
 * disappears with it: console commands, the network version overrides and the text log path. The
 * number of console objects under "TarnNet." is followed through the steps: 16 before, 18 while
 * running with one command taken out, 15 after unloading and 16 once that command is back. The
 * steps depend on each other and have to stay in this order.
 */
#include "TarnAdminSubsystem.h"
#include "TarnNetModule.h"
#include "TarnServerTextLog.h"
#include "TarnTestProject.h"

#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Misc/NetworkVersion.h"
#include "Misc/TestClock.h"
#include "Modules/ModuleManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Collects by prefix, so a new console object named "TarnNet." anything changes the counts
// expected below.
TArray<FString> TarnCommands()
{
	TArray<FString> Names;
	IConsoleManager::Get().ForEachConsoleObjectThatStartsWith(
		[&Names](const TCHAR* Name, IConsoleObject*) { Names.Add(Name); }, TEXT("TarnNet."));
	return Names;
}

bool Has(const TArray<FString>& Names, const TCHAR* Name) { return Names.Contains(FString(Name)); }

// Adds switches to the test project's command line for one scope.
struct FScopedSwitches
{
	// The whole line is saved and put back, so scopes have to nest, and a change made by other
	// code inside the scope is lost at its end.
	explicit FScopedSwitches(const TCHAR* Switches) : Saved(FCommandLine::Get()) { FCommandLine::Set(*(Saved + TEXT(" ") + Switches)); }
	~FScopedSwitches() { FCommandLine::Set(*Saved); }
	FString Saved;
};
}

TEST(TarnNetModule, StartsAndStopsInProcessLeavingTheLoadTimeCommands)
{
	const FName Module(TEXT("TarnNet"));
	ASSERT_TRUE(FModuleManager::Get().IsModuleRegistered(Module));
	const TArray<FString> AtLoad = TarnCommands();
	EXPECT_EQ(AtLoad.Num(), 16);
	EXPECT_FALSE(Has(AtLoad, TEXT("TarnNet.Status")));

	// The event lines further down are looked up under this date.
	UE::Test::FTestClock Clock(FDateTime(2026, 9, 1, 10, 0, 0));
	// The administration check of a process that lacks one of its commands.
	IConsoleObject* Ban = IConsoleManager::Get().FindConsoleObject(TEXT("TarnNet.Ban"));
	ASSERT_NE(Ban, nullptr);
	// The help text is copied first because unregistering destroys the console object, after which
	// Ban must not be used.
	const FString BanHelp = Ban->GetHelp();
	IConsoleManager::Get().UnregisterConsoleObject(TEXT("TarnNet.Ban"), false);
	{
		// The switches are needed only while the module loads: the forced version and the armed
		// self test are still seen after the scope has restored the command line.
		FScopedSwitches Switches(TEXT("-TarnNetTextLog -TarnNetAdminSelfTest -TarnNetForcedApiVersion=7 -TarnNetSelfTest"));
		ASSERT_NE(FModuleManager::Get().LoadModule(Module), nullptr);
	}
	EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 7u);
	EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(7, 1));
	EXPECT_TRUE(FNetworkVersion::IsNetworkCompatible(7, 7));
	EXPECT_EQ(TarnGetForcedApiVersion(), 7u);
	EXPECT_TRUE(TarnIsSelfTestArmed());
	const TArray<FString> Running = TarnCommands();
	EXPECT_EQ(Running.Num(), 18) << "15 at load (one unregistered), two of the module, the text log's";
	EXPECT_TRUE(Has(Running, TEXT("TarnNet.DebugAssign")));
	EXPECT_TRUE(Has(Running, TEXT("TarnNet.Status")));
	EXPECT_TRUE(Has(Running, TEXT("TarnNet.ServerLogPath")));
	EXPECT_FALSE(TarnGetServerTextLogPath().IsEmpty());

	const std::vector<std::string> Module_ = TarnEventLines("Module", "2026.09.01");
	// Only ban is 0, and that alone turns ok to 0.
	EXPECT_NE(std::find(Module_.begin(), Module_.end(), "[Module] event=AdminSelfTest ok=0 kick=1 ban=0 unban=1 settle=1 close=1"), Module_.end());
	EXPECT_NE(std::find(Module_.begin(), Module_.end(), "[Module] event=NetworkVersion api=1 forced=7 handshake=exact"), Module_.end());
	const std::vector<std::string> SelfTest = TarnEventLines("SelfTest", "2026.09.01");
	EXPECT_NE(std::find(SelfTest.begin(), SelfTest.end(), "[SelfTest] event=Armed waiting_for_server_world"), SelfTest.end());

	// Unloading takes away three of the 18 commands. TarnNet.Ban is still missing, hence 15 and
	// not 16.
	EXPECT_TRUE(FModuleManager::Get().UnloadModule(Module));
	const TArray<FString> After = TarnCommands();
	EXPECT_EQ(After.Num(), 15);
	EXPECT_FALSE(Has(After, TEXT("TarnNet.DebugAssign")));
	EXPECT_FALSE(Has(After, TEXT("TarnNet.Status")));
	EXPECT_FALSE(Has(After, TEXT("TarnNet.ServerLogPath")));
	EXPECT_TRUE(TarnGetServerTextLogPath().IsEmpty());
	// An override left bound would go on answering with version 7 for every later test in the
	// process.
	EXPECT_FALSE(FNetworkVersion::GetLocalNetworkVersionOverride.IsBound());
	EXPECT_FALSE(FNetworkVersion::IsNetworkCompatibleOverride.IsBound());

	// Put the command back, handler and all, for the rest of the process: the administration
	// tests ban through it.
	IConsoleManager::Get().RegisterConsoleCommand(TEXT("TarnNet.Ban"), *BanHelp, FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminBanCommand));
	EXPECT_EQ(TarnCommands().Num(), 16);
}
