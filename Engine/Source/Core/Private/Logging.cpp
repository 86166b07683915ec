/*
 * Routes log lines to the output devices that have been added. LogLine and FatalLogLine pass a
 * message to the one redirector, which takes its lock, stores the line while the backlog is
 * enabled and hands it to each device in turn. Adding a device does not replay earlier lines;
 * SerializeBacklog is a separate step. The formatting helpers build a line's text form.
 */
#include "CoreGlobals.h"
#include "Misc/AssertionMacros.h"
#include "Misc/OutputDeviceRedirector.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

uint64 GFrameCounter = 0;
bool GIsRunning = false;
uint32 GFrameNumber = 0;
// Set during static initialisation, so code that runs earlier can still see null here; LogLine and
// FatalLogLine call Get() and do not depend on that order.
FOutputDeviceRedirector* GLog = FOutputDeviceRedirector::Get();

DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogCore);
DEFINE_LOG_CATEGORY(LogInit);
DEFINE_LOG_CATEGORY(LogExit);
DEFINE_LOG_CATEGORY(LogExec);
DEFINE_LOG_CATEGORY(LogConsoleResponse);
DEFINE_LOG_CATEGORY(LogConsoleManager);
DEFINE_LOG_CATEGORY(LogConfig);
DEFINE_LOG_CATEGORY(LogOutputDevice);
DEFINE_LOG_CATEGORY(LogHAL);

namespace
{
// Indexed by numeric verbosity in both directions, so the order must match the enum values.
const TCHAR* const VerbosityNames[] = {
	TEXT("NoLogging"), TEXT("Fatal"), TEXT("Error"), TEXT("Warning"), TEXT("Display"), TEXT("Log"), TEXT("Verbose"), TEXT("VeryVerbose"),
};

// Start-up lines kept for devices added later; a bound so a run that never sets up its
// devices does not grow without end.
constexpr int32 MaxBacklogLines = 16384;
}

const TCHAR* ToString(ELogVerbosity::Type Verbosity)
{
	const uint32 Index = Verbosity & ELogVerbosity::VerbosityMask;
	return Index < UE_ARRAY_COUNT(VerbosityNames) ? VerbosityNames[Index] : TEXT("Unknown");
}

ELogVerbosity::Type ParseLogVerbosityFromString(const TCHAR* Text)
{
	const FString Wanted(Text ? Text : TEXT(""));
	for (uint32 Index = 0; Index < UE_ARRAY_COUNT(VerbosityNames); ++Index)
	{
		if (Wanted.Equals(VerbosityNames[Index], ESearchCase::IgnoreCase)) return static_cast<ELogVerbosity::Type>(Index);
	}
	if (Wanted.Equals(TEXT("All"), ESearchCase::IgnoreCase)) return ELogVerbosity::All;
	// Text that matches nothing, null included, also lands here, so a caller cannot tell a typo
	// from "NoLogging".
	return ELogVerbosity::NoLogging;
}

FLogCategoryBase::FLogCategoryBase(const TCHAR* InCategoryName, ELogVerbosity::Type InDefaultVerbosity, ELogVerbosity::Type InCompileTimeVerbosity)
	: Verbosity(static_cast<uint8>(InDefaultVerbosity))
	, DefaultVerbosity(InDefaultVerbosity)
	, CompileTimeVerbosity(InCompileTimeVerbosity)
	, CategoryName(InCategoryName)
{
	SetVerbosity(InDefaultVerbosity);
}

void FLogCategoryBase::SetVerbosity(ELogVerbosity::Type InVerbosity)
{
	uint8 Value = static_cast<uint8>(InVerbosity & ELogVerbosity::VerbosityMask);
	Value = std::min<uint8>(Value, static_cast<uint8>(CompileTimeVerbosity));
	Value = std::min<uint8>(Value, static_cast<uint8>(ELogVerbosity::All));
	// The floor comes last and wins over the limits above: asking for NoLogging (0) stores Fatal
	// (1). With a compile-time limit of Warning (3), asking for Verbose (6) stores 3.
	Value = std::max<uint8>(Value, static_cast<uint8>(ELogVerbosity::Fatal));
	Verbosity.store(Value, std::memory_order_relaxed);
}

namespace UE::Logging::Private
{
void LogLine(const FLogCategoryBase& Category, ELogVerbosity::Type Verbosity, const FString& Message)
{
	FOutputDeviceRedirector::Get()->Serialize(*Message, Verbosity, Category.GetCategoryName());
}

void FatalLogLine(const FLogCategoryBase& Category, const FString& Message)
{
	// The order matters: abort runs no destructors and need not flush stdio, so the devices are
	// flushed first. The copy on stderr shows the message even when no device has been added.
	FOutputDeviceRedirector* Log = FOutputDeviceRedirector::Get();
	Log->Serialize(*Message, ELogVerbosity::Fatal, Category.GetCategoryName());
	Log->Flush();
	const std::string Utf8 = FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Fatal, Category.GetCategoryName(), *Message, false).ToUTF8();
	std::fprintf(stderr, "%s\n", Utf8.c_str());
	std::fflush(stderr);
	std::abort();
}
}

// Redirector --------------------------------------------------------------------------------

FOutputDeviceRedirector::FOutputDeviceRedirector() = default;

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
	// Never destroyed: static destructors of other modules may still log at exit.
	static FOutputDeviceRedirector* Instance = new FOutputDeviceRedirector;
	return Instance;
}

// The list does not own its devices; each must stay alive until it is removed or torn down. With
// the backlog enabled, a line logged between this call and SerializeBacklog reaches the device
// twice.
void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* Device)
{
	if (Device == nullptr) return;
	std::lock_guard Lock(Mutex);
	Devices.AddUnique(Device);
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* Device)
{
	// Shares the lock with Serialize, so a call from another thread waits until the line in
	// progress has gone to the devices.
	std::lock_guard Lock(Mutex);
	Devices.Remove(Device);
}

bool FOutputDeviceRedirector::IsRedirectingTo(FOutputDevice* Device) const
{
	std::lock_guard Lock(Mutex);
	return Devices.Contains(Device);
}

void FOutputDeviceRedirector::EnableBacklog(bool bEnable)
{
	std::lock_guard Lock(Mutex);
	bBacklogEnabled = bEnable;
	if (!bEnable) Backlog.Empty();
}

void FOutputDeviceRedirector::SerializeBacklog(FOutputDevice* Device)
{
	std::lock_guard Lock(Mutex);
	for (const FBacklogLine& Line : Backlog) Device->Serialize(*Line.Message, Line.Verbosity, Line.Category);
}

void FOutputDeviceRedirector::Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category)
{
	std::lock_guard Lock(Mutex);
	// The text is copied because the caller's pointer need only last for this call. A full backlog
	// keeps its earliest lines; later ones go to the devices only.
	if (bBacklogEnabled && Backlog.Num() < MaxBacklogLines) Backlog.Add(FBacklogLine{FString(Message), Verbosity, Category});
	// A device may remove itself (or log) while it writes; walk a copy.
	const TArray<FOutputDevice*> Current = Devices;
	for (FOutputDevice* Device : Current) Device->Serialize(Message, Verbosity, Category);
}

void FOutputDeviceRedirector::Flush()
{
	std::lock_guard Lock(Mutex);
	for (FOutputDevice* Device : Devices) Device->Flush();
}

void FOutputDeviceRedirector::TearDown()
{
	std::lock_guard Lock(Mutex);
	// The list is emptied before any device is torn down, so changes to it meanwhile do not
	// disturb this walk.
	const TArray<FOutputDevice*> Current = std::move(Devices);
	Devices.Empty();
	for (FOutputDevice* Device : Current)
	{
		Device->Flush();
		Device->TearDown();
	}
}

// Formatting --------------------------------------------------------------------------------

FString FOutputDeviceHelper::FormatTimeAndFrame()
{
	const auto Now = std::chrono::system_clock::now();
	const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
	const int32 Millis = static_cast<int32>(std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() % 1000);
	std::tm Utc{};
	gmtime_r(&Seconds, &Utc);
	// tm_year counts from 1900 and tm_mon from 0. The frame is reduced to its last three digits,
	// so frame 12345 prints as 345.
	return FString::Printf(TEXT("[%04d.%02d.%02d-%02d.%02d.%02d:%03d][%3d]"), Utc.tm_year + 1900, Utc.tm_mon + 1, Utc.tm_mday, Utc.tm_hour,
		Utc.tm_min, Utc.tm_sec, Millis, static_cast<int32>(GFrameCounter % 1000));
}

FString FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Type Verbosity, const FName& Category, const TCHAR* Message, bool bWithTimeAndFrame)
{
	FString Line;
	if (bWithTimeAndFrame) Line += FormatTimeAndFrame();
	if (!Category.IsNone())
	{
		Line += Category.ToString();
		Line += TEXT(": ");
	}
	// Flag bits are masked off before the comparison. The ordinary Log level gets no tag: LogInit
	// gives "LogInit: text" at Log and "LogInit: Error: text" at Error.
	const ELogVerbosity::Type Level = static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask);
	if (Level != ELogVerbosity::Log && Level != ELogVerbosity::NoLogging)
	{
		Line += ToString(Level);
		Line += TEXT(": ");
	}
	Line += Message ? Message : TEXT("");
	return Line;
}

// Ensures -------------------------------------------------------------------------------------

namespace UE::Core::Private
{
extern std::atomic<int32> GEnsureCount;
}

int32 FDebug::GetNumEnsureFailures()
{
	return UE::Core::Private::GEnsureCount.load(std::memory_order_relaxed);
}
