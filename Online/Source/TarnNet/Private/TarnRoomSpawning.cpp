// How the lobby brings a room into being: the checks, the two ports, the room's command line,
// the per-room log file and the new entry of the instance table.
#include "TarnControlFrame.h"
#include "TarnControlClient.h"
#include "TarnEventLog.h"
#include "TarnNetSettings.h"
#include "TarnRoomSpawner.h"
#include "TarnSessionSubsystem.h"

#include "Engine/World.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace
{
const TCHAR* const SessionCategoryRoomSpawning = TEXT("Session");

void LogSessionRoomSpawning(const FString& Line) { TarnLogEvent(SessionCategoryRoomSpawning, Line); }

// Goes to the room as -TarnApiVersion. StartRoom exits the process when this number differs from
// its own RoomApiVersionRoomStart, so the two constants must be changed together.
constexpr int32 RoomApiVersion = 1;
constexpr uint32 MockPid = 999999;

bool HasArgumentBreak(const FString& Text)
{
	for (const TCHAR Char : Text)
	{
		if (Char == u' ' || Char == u'\t' || Char == u'"')
		{
			return true;
		}
	}
	return false;
}

FString InstanceLogDirectory() { return FPaths::ProjectSavedDir() / TEXT("TarnNet") / TEXT("Logs"); }

// The lowest port of the range that is neither handed out nor held by an open room and that
// Probe finds free, as the room will bind it.
// A port a room holds or was handed is taken for either use: the two ranges may be set to
// overlap, and a room's health port is not bound yet when its game port is probed (nor the
// other way round), so only the books keep one number from serving twice.
int32 PickPort(const FIntPoint& Range, const TSet<int32>& UsedGame, const TSet<int32>& UsedHealth,
	const TMap<FGuid, FTarnRoomInstance>& Instances, bool (*Probe)(int32))
{
	// Min and Max make a range that was entered backwards work: 7800 to 7777 is walked as 7777 up
	// to 7800, both ends included.
	for (int32 Port = FMath::Min(Range.X, Range.Y); Port <= FMath::Max(Range.X, Range.Y); ++Port)
	{
		// These sets cover the gap before an instance record exists: SpawnInstance puts a port
		// here as soon as it is picked, well before the room enters the table.
		if (UsedGame.Contains(Port) || UsedHealth.Contains(Port))
		{
			continue;
		}
		bool bHeld = false;
		for (const auto& Pair : Instances)
		{
			const FTarnInstanceRecord& Record = Pair.Value.Record;
			// A closed room may still sit in the table, but its record no longer blocks its ports.
			if (Record.State != ETarnInstanceState::Closed && (Record.GamePort == Port || Record.HealthPort == Port))
			{
				bHeld = true;
				break;
			}
		}
		// The probe runs last, so a port the books already rule out is not probed at all.
		if (!bHeld && Probe(Port))
		{
			return Port;
		}
	}
	// Zero stands for "none found"; SpawnInstance turns it into an error and does not start the
	// room.
	return 0;
}

// Moves the port's previous log aside, so each room start begins a log of its own.
void RotateInstanceLog(const FString& Directory, const FString& LogPath, int32 GamePort)
{
	IFileManager& Files = IFileManager::Get();
	if (!Files.FileExists(*LogPath))
	{
		return;
	}
	// The second underscore and the time stamp set an archive apart from the live file:
	// instance_7777.log becomes instance_7777_, then date, underscore and time.
	// CleanupInstanceLogs finds archives by that shape, so both patterns must change together.
	const FString Archived = Directory / FString::Printf(TEXT("instance_%d_%s.log"), GamePort, *FDateTime::Now().ToString(TEXT("%Y%m%d_%H%M%S")));
	// The destination comes first in Move. Replacing is allowed, so a second rotation of one port
	// within the same second overwrites the archive instead of failing. A failed move is only
	// logged and the room still starts.
	if (Files.Move(*Archived, *LogPath, true))
	{
		LogSessionRoomSpawning(FString::Printf(TEXT("[%s] event=%s port=%d archived=%s"), SessionCategoryRoomSpawning, TEXT("LogRotated"), GamePort, *Archived));
	}
	else
	{
		LogSessionRoomSpawning(FString::Printf(TEXT("[%s] event=%s port=%d"), SessionCategoryRoomSpawning, TEXT("LogRotateFailed"), GamePort));
	}
}
}

// Wraps the text in quotes so that the child reads it back as one argument. Text without blanks,
// tabs or quotes comes back unchanged, while empty text becomes a pair of quotes, since otherwise
// the argument would vanish from the command line.
FString TarnQuoteProcessArgument(const FString& Text)
{
	if (!Text.IsEmpty() && !HasArgumentBreak(Text))
	{
		return Text;
	}
	FString Out(TEXT("\""));
	int32 Backslashes = 0;
	for (const TCHAR Char : Text)
	{
		// Backslashes are held back until the next character shows whether they need doubling.
		// With one pending, a quote gets 1 * 2 + 1 = 3 backslashes before it, and a letter gets
		// just the one.
		if (Char == u'\\')
		{
			++Backslashes;
			continue;
		}
		// Backslashes count only before a quote: there each needs its twin, and the quote its own.
		const int32 Copies = Char == u'"' ? Backslashes * 2 + 1 : Backslashes;
		for (int32 Index = 0; Index < Copies; ++Index)
		{
			Out.AppendChar(u'\\');
		}
		Backslashes = 0;
		Out.AppendChar(Char);
	}
	for (int32 Index = 0; Index < Backslashes * 2; ++Index)
	{
		Out.AppendChar(u'\\');
	}
	Out.AppendChar(u'"');
	return Out;
}

// --- Spawners.

FTarnProcessSpawner::FTarnProcessSpawner() { EnsureJobObject(); }

// Runs from the constructor and again before each Spawn. Once a job exists the call does nothing;
// after a failed creation the next start tries again.
void FTarnProcessSpawner::EnsureJobObject()
{
	if (Job)
	{
		return;
	}
	// The job is built in a local and moved into the member only after Create succeeds, so a set
	// Job means a usable one. Spawn relies on that when it tests the pointer.
	TUniquePtr<FProcessJob> NewJob = MakeUnique<FProcessJob>();
	// Without the job rooms still start; they just may outlive the lobby.
	if (NewJob->Create())
	{
		Job = std::move(NewJob);
	}
}

namespace
{
// The token goes into this process's environment only for the moment of the start: the child
// takes a copy of the environment as it starts, and nothing else this process runs (nor any
// other room's start) should see it.
class FTarnScopedSpawnEnvironment
{
public:
	// Takes the lock before touching the environment and keeps it for the object's whole life, so
	// two starts cannot mix up their tokens or restore each other's value.
	explicit FTarnScopedSpawnEnvironment(const FString& Token) : Lock(Mutex())
	{
		// The old value is copied into a string because the pointer from getenv may no longer be
		// valid once setenv or unsetenv has changed the variable.
		if (const char* Old = getenv(TarnControlTokenEnvironmentVariable))
		{
			bHadOld = true;
			OldValue = Old;
		}
		// An empty token removes the variable, so the child does not inherit a value this process
		// happened to have.
		if (Token.IsEmpty())
			unsetenv(TarnControlTokenEnvironmentVariable);
		else
			setenv(TarnControlTokenEnvironmentVariable, Token.ToUTF8().c_str(), 1);
	}
	// Puts the earlier state back while the lock is still held: members are destroyed after this
	// body has run, so the next start cannot read the environment half restored.
	~FTarnScopedSpawnEnvironment()
	{
		if (bHadOld)
			setenv(TarnControlTokenEnvironmentVariable, OldValue.c_str(), 1);
		else
			unsetenv(TarnControlTokenEnvironmentVariable);
	}
	FTarnScopedSpawnEnvironment(const FTarnScopedSpawnEnvironment&) = delete;
	FTarnScopedSpawnEnvironment& operator=(const FTarnScopedSpawnEnvironment&) = delete;

private:
	static std::mutex& Mutex()
	{
		// A function-local static, so all instances of the class share one mutex and its creation
		// is thread-safe.
		static std::mutex Instance;
		return Instance;
	}
	std::lock_guard<std::mutex> Lock;
	// Tells a variable that was not set from one that was set to empty text; the first is unset
	// again, the second is written back.
	bool bHadOld = false;
	std::string OldValue;
};
}

bool FTarnProcessSpawner::Spawn(const FString& ExePath, const FString& Args, const FString& ControlToken, uint32& OutPid, FProcHandle& OutHandle,
	FString& OutError)
{
	EnsureJobObject();
	// Cleared first, because a non-zero pid is later part of the test for putting the child into
	// the job.
	OutPid = 0;
	int32 Slash = INDEX_NONE;
	int32 Backslash = INDEX_NONE;
	ExePath.FindLastChar(u'/', Slash);
	ExePath.FindLastChar(u'\\', Backslash);
	// Whichever separator comes last ends the directory. For /srv/room/GameServer the last slash
	// is at index 9, so the working directory is /srv/room. A bare file name gives -1 and an empty
	// directory, which is passed as null.
	const int32 Cut = FMath::Max(Slash, Backslash);
	const FString WorkingDirectory = Cut > 0 ? ExePath.Left(Cut) : FString();
	FProcHandle Handle;
	{
		// The inner block ends right after CreateProc, so the token leaves this process's
		// environment before the result is even looked at.
		const FTarnScopedSpawnEnvironment Environment(ControlToken);
		Handle = FPlatformProcess::CreateProc(*ExePath, *Args, true, true, true, &OutPid, 0, WorkingDirectory.IsEmpty() ? nullptr : *WorkingDirectory,
			nullptr);
	}
	if (!Handle.IsValid())
	{
		OutError = FString::Printf(TEXT("CreateProc failed: %s"), *ExePath);
		return false;
	}
	// A room that could not get a job object is still reported as started; the job is an extra,
	// not a condition.
	if (Job && OutPid != 0)
	{
		Job->AssignProcess(Handle);
	}
	OutHandle = Handle;
	return true;
}

bool FTarnProcessSpawner::IsRunning(FProcHandle& Handle) { return Handle.IsValid() && FPlatformProcess::IsProcRunning(Handle); }

// Ends the process if it still runs, then releases the handle in either case. The reset makes a
// second call on the same handle return at once.
void FTarnProcessSpawner::Terminate(FProcHandle& Handle)
{
	if (!Handle.IsValid())
	{
		return;
	}
	if (FPlatformProcess::IsProcRunning(Handle))
	{
		// The second argument asks for the whole process tree, so helpers the room started go down
		// with it.
		FPlatformProcess::TerminateProc(Handle, true);
	}
	FPlatformProcess::CloseProc(Handle);
	Handle.Reset();
}

// Answers -1 when the handle is invalid or no return code can be had, so callers cannot tell these
// cases from a process that itself ended with -1.
int32 FTarnProcessSpawner::GetExitCode(FProcHandle& Handle)
{
	int32 Code = -1;
	if (!Handle.IsValid() || !FPlatformProcess::GetProcReturnCode(Handle, &Code))
	{
		return -1;
	}
	return Code;
}

// Refuses each start with a fixed reason. SpawnInstance has done its checks and picked ports by
// then, so it gives the ports back and logs SpawnFailed with this text.
bool FTarnLogOnlySpawner::Spawn(const FString&, const FString&, const FString&, uint32& OutPid, FProcHandle& OutHandle, FString& OutError)
{
	OutPid = 0;
	OutHandle.Reset();
	OutError = TEXT("log_only_spawner");
	return false;
}

// Reports success without starting a process: the handle stays invalid and the pid is a
// placeholder. SpawnInstance then builds a full table entry and marks it as a mock by the
// spawner's name.
bool FTarnMockSpawner::Spawn(const FString&, const FString&, const FString&, uint32& OutPid, FProcHandle& OutHandle, FString& OutError)
{
	OutPid = MockPid;
	OutHandle.Reset();
	OutError.Empty();
	return true;
}

// Case does not matter. Anything but "Log" or "Mock", including the empty text StartLobby passes
// when its switch is absent, gives the spawner that starts real processes.
TUniquePtr<ITarnRoomSpawner> TarnMakeRoomSpawner(const FString& Kind)
{
	if (Kind.Equals(TEXT("Log"), ESearchCase::IgnoreCase))
	{
		return MakeUnique<FTarnLogOnlySpawner>();
	}
	if (Kind.Equals(TEXT("Mock"), ESearchCase::IgnoreCase))
	{
		return MakeUnique<FTarnMockSpawner>();
	}
	return MakeUnique<FTarnProcessSpawner>();
}

// --- The session service's side.

int32 UTarnSessionSubsystem::PickGamePort()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// Without settings the answer is 0, the same as for a range with nothing free, so the caller
	// has one failure to handle.
	return Settings ? PickPort(Settings->GamePortRange, UsedGamePorts, UsedHealthPorts, RoomInstances, &TarnProbeGamePortFree) : 0;
}

// Searches its own range with its own probe but consults the same books as PickGamePort. It must
// run after the game port has been reserved, or overlapping ranges could give one number twice.
int32 UTarnSessionSubsystem::PickHealthPort()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	return Settings ? PickPort(Settings->HealthPortRange, UsedGamePorts, UsedHealthPorts, RoomInstances, &TarnProbePortFree) : 0;
}

// Checks come first and reserve nothing. After that the two ports are taken, and each later
// failure returns what was taken so far. The table gets its entry only once the spawner reports
// success, so a failed call leaves no half-made instance behind.
bool UTarnSessionSubsystem::SpawnInstance(const FString& Mode, FGuid& OutInstanceId, int32& OutPort, FString& OutError, int32 MaxPlayersOverride,
	int32 BotCount, FGuid MatchId, int32 TeamCount, bool bWarmPool, const FString& MapOverride)
{
	// Outputs are cleared before the first check, so every failing return leaves an invalid id and
	// port 0 together with its error text.
	OutInstanceId = FGuid();
	OutPort = 0;
	OutError.Empty();
	const UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_Client)
	{
		OutError = TEXT("SpawnInstance 只能在服务端调用");
		return false;
	}
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings)
	{
		OutError = TEXT("TarnNet 配置缺失");
		return false;
	}
	const FString Map = ResolveRoomMap(Mode, MapOverride);
	if (Map.IsEmpty())
	{
		OutError = TEXT("房间地图未配置：给模式配地图池，或在 Project Settings -> TarnNet 里填全局房间地图");
		return false;
	}
	// Zero or a negative limit means no cap. With a limit of 3, three open rooms and two closed
	// ones count as 3 active, and the request is refused as "at_capacity (3/3)".
	if (Settings->MaxInstances > 0)
	{
		int32 Active = 0;
		for (const auto& Pair : RoomInstances)
		{
			Active += Pair.Value.Record.State != ETarnInstanceState::Closed ? 1 : 0;
		}
		if (Active >= Settings->MaxInstances)
		{
			OutError = FString::Printf(TEXT("at_capacity (%d/%d)"), Active, Settings->MaxInstances);
			LogSessionRoomSpawning(FString::Printf(TEXT("[%s] event=%s active=%d max=%d"), SessionCategoryRoomSpawning, TEXT("CapacityReached"), Active, Settings->MaxInstances));
			return false;
		}
	}
	const FString Exe = !Settings->ServerExePath.IsEmpty()
		? Settings->ServerExePath
		: FPaths::ProjectDir() / TEXT("Binaries") / TEXT("Linux") / (FApp::GetProjectName() + TEXT("Server"));
	if (!FPaths::FileExists(Exe))
	{
		OutError = FString::Printf(TEXT("服务端可执行文件不存在: %s"), *Exe);
		return false;
	}
	const int32 GamePort = PickGamePort();
	if (GamePort == 0)
	{
		OutError = TEXT("端口范围内没有可用端口");
		return false;
	}
	// Reserved before the health port is picked. If both ranges are 7777 to 7780 and all are free,
	// the game port is 7777 and the health search skips it and takes 7778.
	UsedGamePorts.Add(GamePort);
	const int32 HealthPort = PickHealthPort();
	if (HealthPort == 0)
	{
		UsedGamePorts.Remove(GamePort);
		OutError = TEXT("健康端口范围内没有可用端口");
		return false;
	}
	UsedHealthPorts.Add(HealthPort);

	const FString LogDirectory = InstanceLogDirectory();
	IFileManager::Get().MakeDirectory(*LogDirectory, true);
	// The name depends on the port alone, so a later room on the same port writes to the same
	// path. That is why the old file is moved away before the start.
	const FString LogPath = LogDirectory / FString::Printf(TEXT("instance_%d.log"), GamePort);
	if (Settings->bEnableLogRotation)
	{
		RotateInstanceLog(LogDirectory, LogPath, GamePort);
	}

	const FGuid InstanceId = FGuid::NewGuid();
	// An override of 1 or more wins; otherwise the setting counts, raised to at least 1. Override
	// 0 with a setting of 0 gives one seat.
	const int32 Capacity = MaxPlayersOverride >= 1 ? MaxPlayersOverride : FMath::Max(Settings->RoomMaxPlayers, 1);
	// The mode comes from players: a blank in it would start options of its own, which the room
	// would read before the real ones. Such a map-and-mode part goes as one quoted argument.
	const FString MapAndMode = TarnQuoteProcessArgument(FString::Printf(TEXT("%s?TarnMode=%s"), *Map, *Mode));
	auto BuildArgs = [&]() {
		FString Args = Settings->ServerArgsPrefix;
		if (!Args.IsEmpty())
		{
			Args += TEXT(" ");
		}
		// The token is left out on purpose of these arguments, which are logged in full below; it
		// travels through the spawner's environment instead. The names must match what StartRoom
		// and the Initialize methods parse.
		Args += FString::Printf(TEXT("%s -PORT=%d -TarnHealthPort=%d -TarnMaxPlayers=%d -TarnBotFill=%d -TarnTeamCount=%d -TarnApiVersion=%d ")
								TEXT("-TarnBuildVersion=%s -TarnMatchId=%s -TarnInstanceId=%s -TarnLobbyControl=%s -log -abslog=\"%s\""),
			*MapAndMode, GamePort, HealthPort, Capacity, BotCount, FMath::Max(TeamCount, 2), RoomApiVersion, *FApp::GetBuildVersion(),
			*MatchId.ToString(EGuidFormats::Digits), *InstanceId.ToString(EGuidFormats::Digits), *Settings->LobbyControlAddress, *LogPath);
		if (!Settings->ExtraServerArgs.IsEmpty())
		{
			Args += TEXT(" ") + Settings->ExtraServerArgs;
		}
		return Args;
	};
	const FString Args = BuildArgs();

	uint32 Pid = 0;
	FProcHandle Handle;
	FString SpawnError;
	// A missing spawner fails here too, with an empty SpawnError, and is then reported as
	// "spawner_failed".
	if (!Spawner || !Spawner->Spawn(Exe, Args, TarnLobbyControlToken(), Pid, Handle, SpawnError))
	{
		UsedGamePorts.Remove(GamePort);
		UsedHealthPorts.Remove(HealthPort);
		OutError = SpawnError.IsEmpty() ? FString(TEXT("spawner_failed")) : SpawnError;
		LogSessionRoomSpawning(FString::Printf(TEXT("[%s] event=%s exe=%s reason=%s"), SessionCategoryRoomSpawning, TEXT("SpawnFailed"), *Exe, *OutError));
		return false;
	}

	// The reference points into the map's own storage, so nothing may be added to or removed from
	// RoomInstances while Entry and Record are in use.
	FTarnRoomInstance& Entry = RoomInstances.Add(InstanceId,
		FTarnRoomInstance(FPlatformTime::Seconds(), bWarmPool, Spawner->GetName().Equals(TEXT("Mock"), ESearchCase::IgnoreCase)));
	Entry.ProcessHandle = Handle;
	FTarnInstanceRecord& Record = Entry.Record;
	Record.InstanceId = InstanceId;
	Record.Pid = int32(Pid);
	Record.GamePort = GamePort;
	Record.HealthPort = HealthPort;
	// Only the process start is known to have worked at this point, so the room is not yet entered
	// as ready.
	Record.State = ETarnInstanceState::Spawning;
	Record.CloseReason = ETarnCloseReason::None;
	Record.CurrentPlayers = 0;
	Record.ReservedPlayers = 0;
	Record.MaxPlayers = Capacity;
	Record.Mode = Mode;
	Record.MapPackage = Map;
	Record.SpawnedAt = FDateTime::UtcNow();
	Record.LastWinnerTeam = -1;
	Record.bLastRated = false;
	Entry.HeldMatchId = MatchId;
	OutInstanceId = InstanceId;
	OutPort = GamePort;
	LogSessionRoomSpawning(FString::Printf(TEXT("[%s] event=%s instance=%s pid=%d port=%d healthPort=%d capacity=%d mode=%s map=%s args=%s"), SessionCategoryRoomSpawning,
		TEXT("SpawnStart"), *InstanceId.ToString(EGuidFormats::Digits), Record.Pid, GamePort, HealthPort, Capacity, *Mode, *Map,
		*Args));
	return true;
}

void UTarnSessionSubsystem::CleanupInstanceLogs()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bEnableLogRotation)
	{
		return;
	}
	const FString Directory = InstanceLogDirectory();
	TArray<FString> Names;
	IFileManager& Files = IFileManager::Get();
	// The pattern needs two underscores, so instance_7777.log, which a room may be writing, is not
	// matched. FindFiles gives bare names, hence the directory is joined on again below.
	Files.FindFiles(Names, *(Directory / TEXT("instance_*_*.log")), true, false);
	// At least one day is kept: a setting of 0 or below still spares archives younger than 24
	// hours.
	const int32 RetentionDays = FMath::Max(Settings->LogRetentionDays, 1);
	const FDateTime Cutoff = FDateTime::UtcNow() - FTimespan::FromHours(24.0 * RetentionDays);
	int32 Removed = 0;
	for (const FString& Name : Names)
	{
		const FString Path = Directory / Name;
		// Only a deletion that succeeds is counted. Read-only files are deleted too, and one that
		// is already gone raises no error.
		if (Files.GetTimeStamp(*Path) < Cutoff && Files.Delete(*Path, false, true, true))
		{
			++Removed;
		}
	}
	LogSessionRoomSpawning(FString::Printf(TEXT("[%s] event=%s removed=%d retention=%dd dir=%s"), SessionCategoryRoomSpawning, TEXT("LogCleanup"), Removed, RetentionDays,
		*Directory));
}
