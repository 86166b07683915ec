/*
 * Sets up the online module at start-up and undoes its global hooks at shut-down. StartupModule
 * opens the text log, replaces the engine's network version checks, validates the settings, runs
 * the start-up self-tests and registers the console commands. The forced version, the self-test
 * flag and the handles needed for clean-up live in file-level globals, which the hooks and the
 * free accessor functions read.
 */
#include "TarnNetModule.h"

#include "Containers/Set.h"
#include "Containers/Ticker.h"
#include "HAL/IConsoleManager.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/NetworkVersion.h"
#include "Misc/Parse.h"
#include "Modules/ModuleManager.h"
#include "TarnEventLog.h"
#include "Engine/Engine.h"
#include "Misc/CoreDelegates.h"
#include "TarnGameMode.h"
#include "TarnMatchPolicy.h"
#include "TarnNetSettings.h"
#include "TarnServerTextLog.h"

#include <atomic>

IMPLEMENT_MODULE(FTarnNetModule, TarnNet)

namespace
{
const TCHAR* const ModuleCategory = TEXT("Module");

// Written once at start-up before the hooks that read it are bound.
std::atomic<uint32> GForcedApiVersion{0};
// Set when the self-test switch is on the command line; TarnDisarmSelfTest clears it.
std::atomic<bool> GSelfTestArmed{false};
// Kept so that ShutdownModule can unregister the commands; null means there is nothing to
// unregister.
IConsoleObject* GDebugAssignCommand = nullptr;
IConsoleObject* GStatusCommand = nullptr;

void LogModule(const FString& Line) { TarnLogEvent(ModuleCategory, Line); }

// The engine calls this through its override delegate. With no forced value (0) it gives
// TarnApiVersion; with 7 forced it gives 7, which lets one build pose as another to exercise the
// refusal.
uint32 LocalNetworkVersion()
{
	const uint32 Forced = GForcedApiVersion.load(std::memory_order_relaxed);
	return Forced != 0 ? Forced : static_cast<uint32>(TarnApiVersion);
}

// Any difference refuses the peer: the engine's own idea of compatible versions is not used.
bool IsNetworkCompatible(uint32 Local, uint32 Remote) { return Local == Remote; }

// Names are lower-cased first, so two that differ only in case count once.
int32 CountMatchPolicies()
{
	TSet<FString> Names;
	for (const FString& Name : TarnMatchPolicyRegistry().GetNames()) Names.Add(Name.ToLower());
	return Names.Num();
}
}

namespace
{
FDelegateHandle GDefaultGameModeHandle;

// Maps that name no game mode of their own play with the online one, so every world of the
// executable gets the online controller and player state.
void UseOnlineGameModeByDefault()
{
	// Runs from OnPostEngineInit, when the engine object exists. A game mode class that is already
	// configured is left alone.
	if (GEngine && !GEngine->GameModeClass) GEngine->GameModeClass = ATarnGameMode::StaticClass();
}
}

// Relaxed order is enough for these accessors: each value stands alone and no other data is
// published through it.
uint32 TarnGetForcedApiVersion() { return GForcedApiVersion.load(std::memory_order_relaxed); }
bool TarnIsSelfTestArmed() { return GSelfTestArmed.load(std::memory_order_relaxed); }
void TarnDisarmSelfTest() { GSelfTestArmed.store(false, std::memory_order_relaxed); }

void FTarnNetModule::StartupModule()
{
	const TCHAR* CommandLine = FCommandLine::Get();
	// Started before the first event is logged here, and stopped as the last step of
	// ShutdownModule.
	TarnStartServerTextLog();

	LogModule(FString::Printf(TEXT("[%s] event=%s version=%d"), ModuleCategory, TEXT("ApiVersion"), TarnApiVersion));
	LogModule(FString::Printf(TEXT("[%s] event=%s build=%s engine=%s api=%d protocol=%d"), ModuleCategory, TEXT("BuildInfo"), *FApp::GetBuildVersion(),
		*FEngineVersion::Current().ToString(), TarnApiVersion, TarnProtocolVersion));
	LogModule(FString::Printf(TEXT("[%s] 分组日志目录：%s"), ModuleCategory, *TarnGetGroupedLogDir()));

	uint32 Forced = 0;
	// A missing or unreadable value goes back to 0, which LocalNetworkVersion takes as "not
	// forced".
	if (!FParse::Value(CommandLine, TEXT("TarnNetForcedApiVersion="), Forced)) Forced = 0;
	GForcedApiVersion.store(Forced, std::memory_order_relaxed);
	FNetworkVersion::GetLocalNetworkVersionOverride.BindStatic(&LocalNetworkVersion);
	FNetworkVersion::IsNetworkCompatibleOverride.BindStatic(&IsNetworkCompatible);
	LogModule(FString::Printf(TEXT("[%s] event=%s api=%d forced=%u handshake=exact"), ModuleCategory, TEXT("NetworkVersion"), TarnApiVersion, Forced));

	TarnValidateSettings();
	GDefaultGameModeHandle = FCoreDelegates::OnPostEngineInit.AddStatic(&UseOnlineGameModeByDefault);

	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// The name is only logged here and is not checked against the registry.
	const FString PolicyName = Settings && !Settings->MatchPolicyName.IsEmpty() ? Settings->MatchPolicyName : FString(TEXT("GreedyWindow"));
	LogModule(FString::Printf(TEXT("[%s] event=%s name=%s registered=%d"), ModuleCategory, TEXT("MatchPolicy"), *PolicyName, CountMatchPolicies()));

	TarnRunStartupSelfTests();

	IConsoleManager& Console = IConsoleManager::Get();
	GDebugAssignCommand = Console.RegisterConsoleCommand(TEXT("TarnNet.DebugAssign"), TEXT("调试用：跳过匹配直接分配一个对局实例。用法: TarnNet.DebugAssign [Mode]"),
		FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDebugAssign));
	GStatusCommand = Console.RegisterConsoleCommand(TEXT("TarnNet.Status"), TEXT("打印对局实例表与匹配队列（状态镜像）"),
		FConsoleCommandWithWorldDelegate::CreateStatic(&TarnLogStatusSnapshot));

	if (FParse::Param(CommandLine, TEXT("TarnNetSelfTest")))
	{
		// Armed before the ticker is added, so the first tick already sees the flag. The ticker
		// runs about once a second for as long as TarnSelfTestTick returns true.
		GSelfTestArmed.store(true, std::memory_order_relaxed);
		// Left on the ticker at shut-down: it ends itself once the test has finished.
		FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([](float) { return TarnSelfTestTick(); }), 1.0f);
		TarnLogEvent(TEXT("SelfTest"), FString::Printf(TEXT("[%s] event=%s waiting_for_server_world"), TEXT("SelfTest"), TEXT("Armed")));
	}
}

void FTarnNetModule::ShutdownModule()
{
	IConsoleManager& Console = IConsoleManager::Get();
	// Walks the addresses of the globals, not their values, so that the loop can also null them.
	for (IConsoleObject** Command : {&GDebugAssignCommand, &GStatusCommand})
	{
		if (*Command) Console.UnregisterConsoleObject(*Command, /*bKeepState=*/false);
		*Command = nullptr;
	}
	// These delegates hold pointers to functions of this module, so they must not outlive it.
	if (FNetworkVersion::GetLocalNetworkVersionOverride.IsBound()) FNetworkVersion::GetLocalNetworkVersionOverride.Unbind();
	if (FNetworkVersion::IsNetworkCompatibleOverride.IsBound()) FNetworkVersion::IsNetworkCompatibleOverride.Unbind();
	FCoreDelegates::OnPostEngineInit.Remove(GDefaultGameModeHandle);
	GDefaultGameModeHandle.Reset();
	TarnStopServerTextLog();
}
