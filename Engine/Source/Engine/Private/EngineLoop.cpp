#include "EngineLoop.h"

#include "Async/Async.h"
#include "Containers/Ticker.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "CoreGlobals.h"
#include "HAL/IConsoleManager.h"
#include "Internationalization/TextLocalizationManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformOutputDevices.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/CoreDelegates.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "Interfaces/IPluginManager.h"
#include "ProjectDescriptor.h"

#include <utility>
#include "Tasks/Task.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "Engine/NetDriver.h"
#include "Engine/URL.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/SavePackage.h"
#include "UObject/UObjectGlobals.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

DEFINE_LOG_CATEGORY_STATIC(LogEngineLoop, Log, All);

namespace
{
// How often a client tries its first connection, a second apart, before it gives up on the server.
constexpr int32 FirstConnectTries = 30;
TAutoConsoleVariable<float> CVarMaxFPS(TEXT("t.MaxFPS"), 60.0f,
	TEXT("Caps the frame rate of a real-time run (frames per second); 0 leaves it uncapped. Fixed-step runs are never capped."));

FAutoConsoleCommand QuitCommand(TEXT("quit"), TEXT("Ends the program after this frame."),
	FConsoleCommandDelegate::CreateLambda([] { FPlatformMisc::RequestExit(false, TEXT("quit")); }));
FAutoConsoleCommand ExitCommand(TEXT("exit"), TEXT("Ends the program after this frame."),
	FConsoleCommandDelegate::CreateLambda([] { FPlatformMisc::RequestExit(false, TEXT("exit")); }));

// What a console line prints goes to the log and, unless the log already echoes to standard
// output, to standard output as well: someone typing at the program sees the answer.
class FConsoleResponseDevice : public FOutputDevice
{
public:
	explicit FConsoleResponseDevice(bool bInEcho) : bEcho(bInEcho) {}
	void Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category) override
	{
		GLog->Serialize(Message, Verbosity, Category);
		if (bEcho)
		{
			std::fputs(TCHAR_TO_UTF8(Message), stdout);
			std::fputc('\n', stdout);
			std::fflush(stdout);
		}
	}

private:
	bool bEcho;
};

// A numeric option that is present must be a number in its range; the program refuses to start
// otherwise rather than run with a value it guessed.
bool ReadNumberOption(const TCHAR* CmdLine, const TCHAR* Key, double Min, bool bInteger, double& Out, bool& bPresent)
{
	FString Text;
	bPresent = FParse::Value(CmdLine, Key, Text);
	if (!bPresent) return true;
	const bool bNumeric = Text.IsNumeric() && (!bInteger || !Text.Contains(TEXT(".")));
	const double Value = bNumeric ? FCString::Atod(*Text) : 0.0;
	if (!bNumeric || Value < Min)
	{
		std::fprintf(stderr, "Marrowvale: bad value for -%s\"%s\": expected %s of at least %g\n",
			TCHAR_TO_UTF8(Key), TCHAR_TO_UTF8(*Text), bInteger ? "a whole number" : "a number", Min);
		return false;
	}
	Out = Value;
	return true;
}
}

namespace
{
struct FDescribedStartup
{
	TArray<FString> Modules;
	// The enabled plug-ins, in the order their modules start.
	TArray<FString> Plugins;
};

FDescribedStartup GatherDescribedStartup()
{
	FDescribedStartup Startup;
	TArray<FString>& Order = Startup.Modules;
	Order = {TEXT("CoreUObject"), TEXT("Engine"), TEXT("Net"), TEXT("RHI"), TEXT("Renderer"), TEXT("Slate"), TEXT("UMG")};
	// A run in a project folder of its own (tests, parallel runs) still starts the shipped modules.
	FString ProjectFile = FProjectDescriptor::FindProjectFile(FPaths::ProjectDir());
	if (ProjectFile.IsEmpty()) ProjectFile = FProjectDescriptor::FindProjectFile(FPaths::RootDir());
	if (ProjectFile.IsEmpty())
	{
		UE_LOG(LogEngineLoop, Warning, TEXT("No project descriptor (*.uproject) in %s or %s: modules start in registration order"), *FPaths::ProjectDir(), *FPaths::RootDir());
		return Startup;
	}
	FProjectDescriptor Project;
	FString Reason;
	if (!Project.Load(ProjectFile, Reason))
	{
		UE_LOG(LogEngineLoop, Error, TEXT("Project descriptor %s: %s"), *ProjectFile, *Reason);
		return Startup;
	}

	struct FDescribedPlugin
	{
		FString Name;
		FPluginDescriptor Descriptor;
	};
	TArray<FDescribedPlugin> Found;
	for (const TPair<FString, EPluginType>& File : IPluginManager::FindPluginDescriptorFiles(FPaths::GetPath(ProjectFile)))
	{
		if (File.Value == EPluginType::Mod) continue;
		FDescribedPlugin Plugin{FPaths::GetBaseFilename(File.Key), FPluginDescriptor()};
		if (!Plugin.Descriptor.Load(File.Key, Reason))
		{
			UE_LOG(LogEngineLoop, Error, TEXT("Plug-in descriptor %s: %s"), *File.Key, *Reason);
			continue;
		}
		Found.Add(std::move(Plugin));
	}
	TArray<const FDescribedPlugin*> Enabled;
	auto FindFound = [&Found](const FString& Name) -> const FDescribedPlugin* {
		for (const FDescribedPlugin& P : Found)
			if (P.Name.Equals(Name, ESearchCase::IgnoreCase)) return &P;
		return nullptr;
	};
	for (const FPluginReferenceDescriptor& Ref : Project.Plugins)
	{
		const FDescribedPlugin* Plugin = FindFound(Ref.Name);
		if (!Plugin)
		{
			if (Ref.bEnabled) UE_LOG(LogEngineLoop, Error, TEXT("Project %s enables plug-in %s, which has no descriptor"), *ProjectFile, *Ref.Name);
			continue;
		}
		if (Ref.bEnabled && !Enabled.Contains(Plugin)) Enabled.Add(Plugin);
	}
	for (const FDescribedPlugin& Plugin : Found)
	{
		bool bNamed = false;
		for (const FPluginReferenceDescriptor& Ref : Project.Plugins) bNamed |= Ref.Name.Equals(Plugin.Name, ESearchCase::IgnoreCase);
		if (!bNamed && Plugin.Descriptor.bEnabledByDefault) Enabled.Add(&Plugin);
	}

	auto AddModules = [&Order](const TArray<FModuleDescriptor>& Modules, ELoadingPhase::Type Phase) {
		for (const FModuleDescriptor& Module : Modules)
		{
			const FString Name = Module.Name.ToString();
			if (Module.LoadingPhase == Phase && Module.IsLoadedInCurrentConfiguration() && !Order.Contains(Name)) Order.Add(Name);
		}
	};
	for (int32 Phase = ELoadingPhase::EarliestPossible; Phase < ELoadingPhase::None; ++Phase)
	{
		for (const FDescribedPlugin* Plugin : Enabled) AddModules(Plugin->Descriptor.Modules, static_cast<ELoadingPhase::Type>(Phase));
		AddModules(Project.Modules, static_cast<ELoadingPhase::Type>(Phase));
	}
	for (const FDescribedPlugin* Plugin : Enabled) Startup.Plugins.Add(Plugin->Name);
	return Startup;
}
}

TArray<FString> FEngineLoop::GetModuleStartupOrder() { return GatherDescribedStartup().Modules; }

FEngineLoop::FEngineLoop() : Input(std::make_shared<FInputQueue>()) {}

FEngineLoop::~FEngineLoop()
{
	if (bInitialized && !bExited) Exit();
}

int32 FEngineLoop::PreInit(int32 ArgC, const char* const* ArgV)
{
	SetGameThreadToCurrent();
	// Each run draws its own random numbers: processes started together (a lobby and its rooms,
	// several owners on one machine) would otherwise all pick the same "random" ports and maps.
	FMath::RandInit(static_cast<int32>(static_cast<uint32>(FPlatformTime::Cycles64()) ^ (FPlatformProcess::GetCurrentProcessId() * 2654435761u)));
	FCommandLine::Set(*FCommandLine::BuildFromArgV(nullptr, ArgC, ArgV, nullptr));
	const TCHAR* CmdLine = FCommandLine::Get();

	double Number = 0.0;
	bool bPresent = false;
	if (!ReadNumberOption(CmdLine, TEXT("Frames="), 1, true, Number, bPresent)) return 2;
	if (bPresent) MaxFrames = static_cast<int64>(Number);
	if (!ReadNumberOption(CmdLine, TEXT("FixedDeltaTime="), 1e-6, false, Number, bPresent)) return 2;
	if (bPresent) FixedDeltaTime = Number;
	for (const TCHAR* Key : {TEXT("ResX="), TEXT("ResY=")})
		if (!ReadNumberOption(CmdLine, Key, 1, true, Number, bPresent)) return 2;

	// The engine's own switch: render nothing, while resources still behave.
	GUsingNullRHI = FParse::Param(CmdLine, TEXT("nullrhi"));
	if (GUsingNullRHI) UE_LOG(LogEngineLoop, Log, TEXT("-nullrhi: frames render nothing"));
	const FString ExeName = FPlatformProcess::ExecutableName();
	SetRunningDedicatedServer(FParse::Param(CmdLine, TEXT("server")) || ExeName.Equals(TEXT("MarrowvaleServer"), ESearchCase::IgnoreCase));
	FApp::SetUnattended(FParse::Param(CmdLine, TEXT("unattended")) || IsRunningDedicatedServer());
	FPaths::ExportProjectDirToEnvironment();

	// The log file, then standard output with -log; lines logged before are replayed to both.
	FPlatformOutputDevices::SetupOutputDevices();
	FOutputDeviceFile* LogFile = FPlatformOutputDevices::GetLog();
	if (!LogFile || !LogFile->IsOpened())
	{
		std::fprintf(stderr, "Marrowvale: cannot open the log file %s\n", TCHAR_TO_UTF8(*FPlatformOutputDevices::GetAbsoluteLogFilename()));
		return 1;
	}
	bEchoConsoleResponses = !FParse::Param(CmdLine, TEXT("log"));

	// The settings files, then the console variables they set; -ExecCmds run later and win.
	FConfigCacheIni::InitializeConfigSystem();
	// Each enabled plug-in's settings file ("<Plugin>.ini") is read with the engine's own.
	for (const FString& Plugin : GatherDescribedStartup().Plugins) GConfig->FindConfigFile(Plugin);
	ApplyCVarSettingsFromIni(TEXT("ConsoleVariables"), *GEngineIni, ECVF_SetBySystemSettingsIni);

	FString ExecCmds;
	if (FParse::Value(CmdLine, TEXT("ExecCmds="), ExecCmds, false))
	{
		TArray<FString> Parts;
		ExecCmds.ParseIntoArray(Parts, TEXT(";"), true);
		for (FString& P : Parts)
		{
			P.TrimStartAndEndInline();
			if (!P.IsEmpty()) PendingExecCmds.Add(P);
		}
	}
	// The first word that is not a switch names the map (server) or the address (client).
	const TCHAR* Stream = CmdLine;
	FString Token;
	while (FParse::Token(Stream, Token, false))
	{
		// Map paths begin with '/', so only '-' marks a switch here.
		if (Token.StartsWith(TEXT("-"))) continue;
		StartURL = Token;
		break;
	}
	if (FParse::Value(CmdLine, TEXT("ResX="), Number)) { ViewportSize.X = static_cast<int32>(Number); bResolutionGiven = true; }
	if (FParse::Value(CmdLine, TEXT("ResY="), Number)) { ViewportSize.Y = static_cast<int32>(Number); bResolutionGiven = true; }
	UE_LOG(LogEngineLoop, Log, TEXT("Project %s, %s"), *FPaths::ProjectDir(), IsRunningDedicatedServer() ? TEXT("dedicated server") : TEXT("client"));
	return 0;
}

int32 FEngineLoop::Init()
{
	FModuleManager& Modules = FModuleManager::Get();
	for (const FString& Name : GetModuleStartupOrder())
		if (Modules.IsModuleRegistered(FName(*Name))) Modules.LoadModule(FName(*Name));
	for (const FName& Name : Modules.GetRegisteredModuleNames())
		if (!Modules.IsModuleLoaded(Name)) Modules.LoadModule(Name);
	for (const FName& Name : Modules.GetLoadedModuleNames())
		UE_LOG(LogEngineLoop, Log, TEXT("Module %s started"), *Name.ToString());
	// Every text source has registered by now: the first frame already shows translated texts.
	FTextLocalizationManager::Get().RefreshResources();

	// Every class is registered by now: settings classes read their configuration.
	ProcessNewlyLoadedUObjects();

	// A client's input comes through the application (from the platform, or Input.Inject);
	// a dedicated server has none.
	if (!IsRunningDedicatedServer()) FSlateApplication::Create();
	GEngine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass(), FName(TEXT("GameEngine")));
	GEngine->AddToRoot();
	GEngine->Init();
	FCoreDelegates::OnPostEngineInit.Broadcast();

	if (StartURL.IsEmpty())
	{
		FString DefaultMap;
		if (!GConfig || !GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), IsRunningDedicatedServer() ? TEXT("ServerDefaultMap") : TEXT("GameDefaultMap"), DefaultMap, GEngineIni))
			DefaultMap = TEXT("/Game/Maps/Entry");
		StartURL = DefaultMap;
	}
	const FURL URL(*StartURL);
	if (!URL.IsValid())
	{
		std::fprintf(stderr, "Marrowvale: the start URL is not valid\n");
		return 2;
	}
	// An address as the first word: start on the default map and travel to the server from
	// there, so a refused or failed connection leaves a running client with the failure event.
	const bool bRemote = !URL.IsLocalInternal();
	FString EntryMap;
	if (bRemote && (!GConfig || !GConfig->GetString(TEXT("/Script/EngineSettings.GameMapsSettings"), TEXT("GameDefaultMap"), EntryMap, GEngineIni)))
		EntryMap = TEXT("/Game/Maps/Entry");
	FString Error;
	if (!GEngine->Start(bRemote ? FURL(*EntryMap) : URL, IsRunningDedicatedServer(), Error))
	{
		UE_LOG(LogEngineLoop, Error, TEXT("Could not start: %s"), *Error);
		std::fprintf(stderr, "Marrowvale: could not start: %s\n", TCHAR_TO_UTF8(*Error));
		return 1;
	}
	if (bRemote && !GEngine->GetWorldContexts().IsEmpty() && !UE::Net::BrowseToServer(*GEngine->GetWorldContexts()[0], URL, Error))
	{
		// A client is often started together with its server, which may not listen yet: a refused
		// connection is tried again every second for a while before the failure is told. Any other
		// failure (no sockets, an address that is no address) is told at the first frame, so that
		// listeners bound once the engine is up hear it too.
		const bool bRefused = Error.StartsWith(TEXT("Cannot connect to"));
		const int32 Tries = bRefused ? FirstConnectTries : 0;
		std::shared_ptr<int32> Done = std::make_shared<int32>(0);
		FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([URL, Error, Tries, Done](float) mutable {
			if (!GEngine || GEngine->GetWorldContexts().IsEmpty()) return false;
			FWorldContext& Context = *GEngine->GetWorldContexts()[0];
			if (*Done < Tries)
			{
				++*Done;
				UE_LOG(LogEngineLoop, Display, TEXT("%s: trying again (%d of %d)"), *Error, *Done, Tries);
				if (UE::Net::BrowseToServer(Context, URL, Error)) return false;
				if (*Done < Tries) return true;
			}
			GEngine->BroadcastTravelFailure(Context.World(), ETravelFailure::PendingNetGameCreateFailure, Error);
			return false;
		}), Tries > 0 ? 1.0f : 0.0f);
	}
	// The command line's resolution wins over the one the settings remember.
	if (bResolutionGiven) GEngine->GetGameUserSettings()->SetScreenResolution(ViewportSize);
	else ViewportSize = GEngine->GetGameUserSettings()->GetScreenResolution();
	if (UGameViewportClient* Viewport = GEngine->GetGameViewport()) Viewport->SetViewportSize(ViewportSize);
	StartStandardInputReader();
	LastTime = FPlatformTime::Seconds();
	bInitialized = true;
	return 0;
}

void FEngineLoop::StartStandardInputReader()
{
	// Lines are read on a thread of their own so the loop never waits for input; they are run
	// on the game thread. The reader is left to end with the process when input never closes.
	std::shared_ptr<FInputQueue> Queue = Input;
	std::thread([Queue] {
		std::string Line;
		while (std::getline(std::cin, Line))
		{
			std::lock_guard Lock(Queue->Mutex);
			Queue->Lines.Add(FString::FromUTF8(Line));
		}
		Queue->bClosed = true;
	}).detach();
}

void FEngineLoop::ExecuteConsoleLine(const FString& RawLine)
{
	FString Line = RawLine.TrimStartAndEnd();
	if (Line.IsEmpty()) return;
	UE_LOG(LogEngineLoop, Log, TEXT("Cmd: %s"), *Line);
	FConsoleResponseDevice Response(bEchoConsoleResponses);
	// A typed line acts on the game's world, as the game's own console would.
	const bool bTaken = GEngine ? GEngine->Exec(GEngine->GetCurrentPlayWorld(), *Line, Response) : IConsoleManager::Get().ProcessUserConsoleInput(*Line, Response, nullptr);
	if (!bTaken)
		Response.Logf(ELogVerbosity::Warning, TEXT("Command not recognized: %s"), *Line);
}

void FEngineLoop::Tick()
{
	// Clocks: a fixed step when asked, else real time (capped by t.MaxFPS).
	if (FixedDeltaTime > 0.0)
	{
		DeltaSeconds = FixedDeltaTime;
	}
	else
	{
		const float MaxFPS = CVarMaxFPS.GetValueOnGameThread();
		double Now = FPlatformTime::Seconds();
		if (MaxFPS > 0.0f && FramesRun > 0)
		{
			const double Wait = LastTime + 1.0 / MaxFPS - Now;
			if (Wait > 0.0) FPlatformProcess::Sleep(static_cast<float>(Wait));
			Now = FPlatformTime::Seconds();
		}
		DeltaSeconds = FramesRun == 0 ? 0.0 : Now - LastTime;
		LastTime = Now;
	}

	GIsRunning = true;
	FTSTicker::GetCoreTicker().Tick(static_cast<float>(DeltaSeconds));
	if (GEngine) GEngine->Tick(static_cast<float>(DeltaSeconds));
	if (FSlateApplication::IsInitialized()) FSlateApplication::Get().Tick(static_cast<float>(DeltaSeconds));
	// The frame ends when the render thread has done its work (it runs here without a thread).
	FlushRenderingCommands();
	FTaskGraphInterface::Get().ProcessThreadUntilIdle(ENamedThreads::GameThread);
	// Asynchronous loads answer on the game thread, a frame or more after they were asked for.
	ProcessAsyncLoading();

	if (FramesRun == 0)
	{
		for (const FString& Cmd : PendingExecCmds) ExecuteConsoleLine(Cmd);
		PendingExecCmds.Reset();
	}
	TArray<FString> Lines;
	{
		std::lock_guard Lock(Input->Mutex);
		Lines = std::move(Input->Lines);
		Input->Lines.Reset();
	}
	for (const FString& L : Lines) ExecuteConsoleLine(L);

	++GFrameCounter;
	GFrameNumber = static_cast<uint32>(GFrameCounter);
	++FramesRun;
}

bool FEngineLoop::ShouldContinue() const
{
	if (FPlatformMisc::IsRequestingExit()) return false;
	return MaxFrames < 0 || FramesRun < MaxFrames;
}

int32 FEngineLoop::GetExitCode() const { return FPlatformMisc::GetRequestedExitCode(); }

void FEngineLoop::Exit()
{
	if (bExited) return;
	bExited = true;
	GIsRunning = false;
	UE_LOG(LogEngineLoop, Log, TEXT("Exiting after %lld frames"), FramesRun);
	FCoreDelegates::OnEnginePreExit.Broadcast();
	if (GEngine)
	{
		GEngine->PreExit();
		GEngine->RemoveFromRoot();
		GEngine = nullptr;
	}
	FCoreDelegates::OnPreExit.Broadcast();
	FModuleManager::Get().UnloadModulesAtShutdown();
	CollectGarbage();
	FSlateApplication::Shutdown();
	FCoreDelegates::OnExit.Broadcast();
	GLog->Flush();
	FPlatformOutputDevices::TearDown();
}

int32 FEngineLoop::Run(int32 ArgC, const char* const* ArgV)
{
	if (const int32 Code = PreInit(ArgC, ArgV)) return Code;
	if (const int32 Code = Init()) return Code;
	while (ShouldContinue()) Tick();
	Exit();
	return GetExitCode();
}
