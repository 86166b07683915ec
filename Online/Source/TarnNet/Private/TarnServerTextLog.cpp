/*
 * Copies the engine's log output into a time-stamped text file when the command line asks for it.
 * Start opens the file, hooks it into GLog and registers a console command that prints its path;
 * stop undoes all three. Both work on one process-wide state, so a second start while a log is
 * open does nothing and a stop without one is harmless.
 */
#include "TarnServerTextLog.h"

#include "CoreGlobals.h"
#include "HAL/FileManager.h"
#include "HAL/IConsoleManager.h"
#include "Misc/CommandLine.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "TarnNetLog.h"
#include "TarnUnixTime.h"

#include <memory>

DEFINE_LOG_CATEGORY(LogTarnNet);

namespace
{
// Seven days: 7 * 86400.
constexpr int64 TextLogRetentionSeconds = 604800;

// Owns the file device. GLog is handed only the raw pointer, so the device must be taken off GLog
// before it is destroyed.
struct FServerTextLog
{
	FString Path;
	std::unique_ptr<FOutputDeviceFile> Device;
	IConsoleObject* Command = nullptr;
};

FServerTextLog& State()
{
	static FServerTextLog Log;
	return Log;
}

void DeleteOldTextLogs(const FString& LogDir)
{
	TArray<FString> Names;
	// The search returns bare file names, which is why the directory is put in front again below.
	IFileManager::Get().FindFiles(Names, *(LogDir + TEXT("TarnServer_*.txt")), /*Files=*/true, /*Directories=*/false);
	const int64 Now = TarnNowUnixSeconds();
	for (const FString& Name : Names)
	{
		const FString Path = LogDir + Name;
		const int64 Modified = TarnToUnixSeconds(IFileManager::Get().GetTimeStamp(*Path));
		// A time that cannot be read is no reason to delete.
		if (Modified > 0 && Now - Modified > TextLogRetentionSeconds)
		{
			IFileManager::Get().Delete(*Path, /*RequireExists=*/false, /*EvenReadOnly=*/true, /*Quiet=*/true);
		}
	}
}
}

void TarnStartServerTextLog()
{
	const TCHAR* CommandLine = FCommandLine::Get();
	// The log is off unless asked for, and the switch against it wins when both are given.
	if (FParse::Param(CommandLine, TEXT("TarnNetNoTextLog")) || !FParse::Param(CommandLine, TEXT("TarnNetTextLog"))) return;
	FServerTextLog& Log = State();
	if (Log.Device) return;

	FString InstanceId;
	// An empty id counts as none, so the file is then named for the lobby.
	const bool bRoom = FParse::Value(CommandLine, TEXT("TarnInstanceId="), InstanceId) && !InstanceId.IsEmpty();
	const FString LogDir = FPaths::ProjectLogDir();
	IFileManager::Get().MakeDirectory(*LogDir, /*Tree=*/true);
	DeleteOldTextLogs(LogDir);

	Log.Path = LogDir + FString::Printf(TEXT("TarnServer_%s_%s.txt"), bRoom ? TEXT("Room") : TEXT("Lobby"),
		*FDateTime::Now().ToString(TEXT("%Y%m%d_%H%M%S")));
	Log.Device = std::make_unique<FOutputDeviceFile>(*Log.Path);
	if (GLog) GLog->AddOutputDevice(Log.Device.get());
	// The lambda captures nothing and reads the path when the command is run.
	Log.Command = IConsoleManager::Get().RegisterConsoleCommand(TEXT("TarnNet.ServerLogPath"), TEXT("Print the current TarnNet server text log path"),
		FConsoleCommandDelegate::CreateLambda([] { UE_LOG(LogTarnNet, Display, TEXT("TarnNet server text log: %s"), *State().Path); }));
}

void TarnStopServerTextLog()
{
	FServerTextLog& Log = State();
	if (Log.Command)
	{
		IConsoleManager::Get().UnregisterConsoleObject(Log.Command, /*bKeepState=*/false);
		Log.Command = nullptr;
	}
	if (Log.Device)
	{
		// Unhooked first, so no further log line is sent to a device that is being closed.
		if (GLog) GLog->RemoveOutputDevice(Log.Device.get());
		Log.Device->TearDown();
		Log.Device.reset();
	}
	Log.Path.Empty();
}

// Empty while no text log is running.
FString TarnGetServerTextLogPath() { return State().Path; }

// Replaced whole, so a reader (a scraper, a test) never sees a half-written document.
bool TarnWriteTextFileTask(const FString& Text, const FString& Path) { return FFileHelper::SaveStringToFileAtomic(Text, *Path); }
