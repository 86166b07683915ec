#include "TarnEventLog.h"

#include "Containers/Map.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/App.h"
#include "Misc/CString.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Misc/TestClock.h"
#include "Math/UnrealMathUtility.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What the writer keeps per category beyond the published state: its path in the file system's
// form, made again only when the path changes.
struct FTarnEventLogEntry
{
	FTarnDailyLogState State;
	// The state's path this native form was made for.
	FString NativeFor;
	std::string Native;
};

// Held for the life of the process and never destroyed: threads may still log while static
// objects are being torn down at exit.
TMap<FString, FTarnEventLogEntry>& GetLogStates()
{
	static TMap<FString, FTarnEventLogEntry>* States = new TMap<FString, FTarnEventLogEntry>();
	return *States;
}

FString FormatLocalDateKey()
{
	const FDateTime Now = FDateTime::Now();
	return FString::Printf(TEXT("%04d.%02d.%02d"), Now.GetYear(), Now.GetMonth(), Now.GetDay());
}

// Called for every line under the writer lock. The system's local offset changes only on a
// whole second, so the date is worked out again once a second; a test clock may move its
// offset at any time and is read for each line.
FString LocalDateKey()
{
	if (UE::Test::GetActiveTestClock())
	{
		return FormatLocalDateKey();
	}
	// Never destroyed, like the states: threads may log while statics are torn down at exit.
	static int64 CachedSecond = -1;
	static FString* CachedKey = new FString();
	const int64 Second = FDateTime::UtcNow().GetTicks() / ETimespan::TicksPerSecond;
	if (Second != CachedSecond)
	{
		*CachedKey = FormatLocalDateKey();
		CachedSecond = Second;
	}
	return *CachedKey;
}

// The stamp "YYYY-MM-DDTHH:MM:SS.mmmZ" in UTF-8, as FDateTime::ToIso8601 writes it. Called under
// the writer lock; the part up to the seconds is made once a second.
void AppendEventLogStamp(const FDateTime& Now, std::string& Out)
{
	static int64 CachedSecond = -1;
	static char CachedPrefix[32] = {};
	static int CachedLength = 0;
	const int64 Second = Now.GetTicks() / ETimespan::TicksPerSecond;
	if (Second != CachedSecond)
	{
		int32 Year = 0, Month = 0, Day = 0;
		Now.GetDate(Year, Month, Day);
		CachedLength = std::snprintf(CachedPrefix, sizeof(CachedPrefix), "%04d-%02d-%02dT%02d:%02d:%02d.", Year, Month, Day, Now.GetHour(),
			Now.GetMinute(), Now.GetSecond());
		CachedLength = CachedLength < 0 ? 0 : FMath::Min(CachedLength, static_cast<int>(sizeof(CachedPrefix)) - 1);
		CachedSecond = Second;
	}
	const int32 Milli = Now.GetMillisecond();
	const char Tail[5] = {static_cast<char>('0' + Milli / 100), static_cast<char>('0' + Milli / 10 % 10), static_cast<char>('0' + Milli % 10), 'Z', 0};
	Out.append(CachedPrefix, static_cast<size_t>(CachedLength));
	Out.append(Tail, 4);
}

// Descriptors kept open between lines, so that a line costs a path check and one append rather
// than an open, an append and a close (which alone stays under the lines a second that many
// threads logging at once need). Each stays an O_APPEND descriptor: every line is still one whole write, and
// processes sharing a file still never tear each other's lines. Only a few are kept (a process
// that logs to many categories reopens the least recently used), and one whose file was removed,
// or moved away by another process or a rotator, is replaced by a descriptor for the file now at
// the path, which is made again as a per-line open would have made it.
struct FTarnEventLogFile
{
	std::string Native;
	int Fd = -1;
	// The file's folder and its name there: the check before each line looks the name up in the
	// folder rather than walking the whole path.
	int DirFd = -1;
	std::string BaseName;
	uint32 DeviceMajor = 0;
	uint32 DeviceMinor = 0;
	uint64 Inode = 0;
	uint64 LastUse = 0;
	double PathCheckedAt = 0.0;
};
constexpr int32 TarnEventLogKeptFiles = 16;
// Before every line the name in its folder is checked against the kept descriptor, so that a file
// another process rolled over or moved away gets no line of ours after the move; the whole path
// (a folder moved too) is checked this often. A removed file is seen by its link count. The
// checks ask for no time stamp: a query of a file's times makes the file system stamp every later
// write to it finely, which costs more than the write.
constexpr double TarnEventLogPathCheckSeconds = 1.0;

FTarnEventLogFile* KeptEventLogFiles()
{
	static FTarnEventLogFile* Files = new FTarnEventLogFile[TarnEventLogKeptFiles];
	return Files;
}

void CloseEventLogFile(FTarnEventLogFile& File)
{
	if (File.Fd >= 0) close(File.Fd);
	if (File.DirFd >= 0) close(File.DirFd);
	File.Fd = -1;
	File.DirFd = -1;
	File.Native.clear();
	File.BaseName.clear();
}

void CloseKeptEventLogFile(const std::string& Path)
{
	FTarnEventLogFile* Files = KeptEventLogFiles();
	for (int32 I = 0; I < TarnEventLogKeptFiles; ++I)
	{
		if (Files[I].Fd >= 0 && Files[I].Native == Path) CloseEventLogFile(Files[I]);
	}
}

int OpenEventLogFile(const std::string& Path)
{
	const int Flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
	int Fd = open(Path.c_str(), Flags, 0666);
	if (Fd < 0 && errno == ENOENT)
	{
		// The folder is made when the day's path is resolved; one removed since is made again.
		const size_t Slash = Path.find_last_of('/');
		if (Slash != std::string::npos && Slash > 0)
		{
			IFileManager::Get().MakeDirectory(*FString::FromUTF8(Path.substr(0, Slash)), true);
		}
		Fd = open(Path.c_str(), Flags, 0666);
	}
	return Fd;
}

bool OpenInto(FTarnEventLogFile& File, const std::string& Path, double Now)
{
	CloseEventLogFile(File);
	const int Fd = OpenEventLogFile(Path);
	if (Fd < 0) return false;
	struct statx Info;
	if (statx(Fd, "", AT_EMPTY_PATH, STATX_INO, &Info) != 0)
	{
		close(Fd);
		return false;
	}
	const size_t Slash = Path.find_last_of('/');
	const std::string Folder = Slash == std::string::npos ? std::string(".") : Slash == 0 ? std::string("/") : Path.substr(0, Slash);
	const int DirFd = open(Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	if (DirFd < 0)
	{
		close(Fd);
		return false;
	}
	File.Native = Path;
	File.Fd = Fd;
	File.DirFd = DirFd;
	File.BaseName = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
	File.DeviceMajor = Info.stx_dev_major;
	File.DeviceMinor = Info.stx_dev_minor;
	File.Inode = Info.stx_ino;
	File.PathCheckedAt = Now;
	return true;
}

// The kept descriptor for the path, opened (or opened again) when needed; nullptr when the file
// cannot be opened.
FTarnEventLogFile* FindEventLogFile(const std::string& Path)
{
	static uint64 UseCounter = 0;
	FTarnEventLogFile* Files = KeptEventLogFiles();
	// The machine's own clock: a test clock that stands still must not stop the check.
	const double Now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
	FTarnEventLogFile* Found = nullptr;
	FTarnEventLogFile* Oldest = &Files[0];
	for (int32 I = 0; I < TarnEventLogKeptFiles && !Found; ++I)
	{
		FTarnEventLogFile& File = Files[I];
		if (File.Fd >= 0 && File.Native == Path) Found = &File;
		else if (File.Fd < 0 ? Oldest->Fd >= 0 : (Oldest->Fd >= 0 && File.LastUse < Oldest->LastUse)) Oldest = &File;
	}
	if (Found)
	{
		const auto NamesAnother = [Found](int At, const char* Name) {
			struct statx Named;
			return statx(At, Name, 0, STATX_INO, &Named) != 0 || Named.stx_dev_major != Found->DeviceMajor || Named.stx_dev_minor != Found->DeviceMinor ||
				Named.stx_ino != Found->Inode;
		};
		// A removed file has no name left; one moved away leaves another file (or none) at its name.
		bool bStale = NamesAnother(Found->DirFd, Found->BaseName.c_str());
		if (!bStale && Now - Found->PathCheckedAt >= TarnEventLogPathCheckSeconds)
		{
			bStale = NamesAnother(AT_FDCWD, Path.c_str());
			Found->PathCheckedAt = Now;
		}
		if (bStale && !OpenInto(*Found, Path, Now)) return nullptr;
	}
	else
	{
		if (!OpenInto(*Oldest, Path, Now)) return nullptr;
		Found = Oldest;
	}
	Found->LastUse = ++UseCounter;
	return Found;
}

// One O_APPEND write of the whole line.
bool AppendLineToFile(const std::string& Path, const std::string& Bytes)
{
	FTarnEventLogFile* File = FindEventLogFile(Path);
	if (!File) return false;
	size_t Done = 0;
	while (Done < Bytes.size())
	{
		const ssize_t Put = write(File->Fd, Bytes.data() + Done, Bytes.size() - Done);
		if (Put < 0 && errno == EINTR)
		{
			continue;
		}
		if (Put <= 0)
		{
			CloseEventLogFile(*File);
			return false;
		}
		Done += static_cast<size_t>(Put);
	}
	return true;
}

// The writer lock is taken as a critical section with a spin count: a waiter tries again for a
// while before it sleeps, since the holder only formats a stamp and makes one write.
class FTarnEventLogWriterGuard
{
public:
	explicit FTarnEventLogWriterGuard(FCriticalSection& InLock) : Lock(InLock)
	{
		for (int32 Spin = 0; Spin < 4000; ++Spin)
		{
			if (Lock.TryLock()) return;
#if defined(__x86_64__) || defined(__i386__)
			__builtin_ia32_pause();
#endif
		}
		Lock.Lock();
	}
	~FTarnEventLogWriterGuard() { Lock.Unlock(); }
	FTarnEventLogWriterGuard(const FTarnEventLogWriterGuard&) = delete;
	FTarnEventLogWriterGuard& operator=(const FTarnEventLogWriterGuard&) = delete;

private:
	FCriticalSection& Lock;
};

bool NeedsEscape(TCHAR C) { return C < 0x20 || C == 0x7F || (C >= 0x80 && C <= 0x9F) || C == 0x2028 || C == 0x2029; }
}

FString TarnSanitizeLogCategory(const FString& Category)
{
	FString Result = Category.IsEmpty() ? FString(TEXT("Misc")) : Category;
	for (TCHAR& C : Result)
	{
		if (!FChar::IsAlnum(C) && C != u'_' && C != u'-') C = u'_';
	}
	return Result;
}

FString TarnGetGroupedLogDir()
{
	FString Dir = FPaths::Combine(FPaths::ProjectLogDir(), TEXT("TarnNet"));
	FPaths::NormalizeDirectoryName(Dir);
	return Dir;
}

FString TarnResolveDailyLogPath(FTarnDailyLogState& State, const FString& SanitizedCategory)
{
	const FString DateKey = LocalDateKey();
	if (!State.Path.IsEmpty() && State.DateKey.Equals(DateKey, ESearchCase::IgnoreCase)) return State.Path;

	const FString Folder = FPaths::Combine(TarnGetGroupedLogDir(), SanitizedCategory);
	// A folder that cannot be made is not reported here; the write fails and silences the category.
	IFileManager::Get().MakeDirectory(*Folder, /*Tree=*/true);
	State.DateKey = DateKey;
	State.Path = FPaths::Combine(Folder,
		FString::Printf(TEXT("%s-%s-%s.log"), *FApp::GetProjectName(), *SanitizedCategory, *DateKey));
	// A file of the same day from an earlier run is continued and counted.
	State.Size = [&] { const int64 Bytes = IFileManager::Get().FileSize(*State.Path); return Bytes > 0 ? Bytes : 0; }();
	State.bFailed = false;
	return State.Path;
}

FCriticalSection& TarnLogWriterLock()
{
	// Never destroyed, like the states it guards.
	static FCriticalSection* Lock = new FCriticalSection();
	return *Lock;
}

FString TarnEscapeEventLine(const FString& Line)
{
	bool bAny = false;
	for (TCHAR C : Line) bAny |= NeedsEscape(C);
	if (!bAny) return Line;

	FString Out;
	Out.Reserve(Line.Len() + 16);
	for (TCHAR C : Line)
	{
		if (!NeedsEscape(C)) { Out.AppendChar(C); continue; }
		switch (C)
		{
		case u'\r': Out += TEXT("\\r"); break;
		case u'\n': Out += TEXT("\\n"); break;
		case u'\t': Out += TEXT("\\t"); break;
		default: Out += FString::Printf(TEXT("\\u%04x"), static_cast<uint32>(C)); break;
		}
	}
	return Out;
}

void TarnLogEvent(const FString& Category, const FString& Line)
{
	const FString Clean = TarnSanitizeLogCategory(Category);
	const FString Escaped = TarnEscapeEventLine(Line);
	// Everything but the time stamp is encoded before the lock, so that threads logging at once
	// wait only for each other's time stamps and writes.
	FString Tail;
	Tail.Reserve(Escaped.Len() + 5);
	Tail += TEXT(" | ");
	Tail += Escaped;
	Tail += TEXT("\r\n");
	const std::string TailBytes = Tail.ToUTF8();
	std::string LineBytes;
	LineBytes.reserve(TailBytes.size() + 24);

	FTarnEventLogWriterGuard Guard(TarnLogWriterLock());
	// The time is taken under the lock so that a file's lines are in time order.
	AppendEventLogStamp(FDateTime::UtcNow(), LineBytes);
	FTarnEventLogEntry& Entry = GetLogStates().FindOrAdd(Clean);
	FTarnDailyLogState& State = Entry.State;
	if (State.bFailed) return;

	const FString Path = TarnResolveDailyLogPath(State, Clean);
	if (Path.IsEmpty())
	{
		State.bFailed = true;
		return;
	}
	if (!Entry.NativeFor.Equals(Path, ESearchCase::CaseSensitive))
	{
		Entry.NativeFor = Path;
		FString Normal = Path;
		FPaths::NormalizeFilename(Normal);
		Entry.Native = Normal.ToUTF8();
	}
	if (State.Size > TarnLogRollOverSize)
	{
		// Replaces an older file of that name, read-only or not; a failed move is ignored and
		// writing goes on under the same name. The descriptor kept for the old file goes with it.
		CloseKeptEventLogFile(Entry.Native);
		const FString Aside = FString::Printf(TEXT("%s.%lld"), *Path, static_cast<long long>(State.Size));
		IFileManager::Get().Move(*Aside, *Path, /*Replace=*/true, /*EvenIfReadOnly=*/true);
		State.Size = 0;
	}
	// One O_APPEND write per line: processes sharing the file never tear each other's lines.
	LineBytes += TailBytes;
	if (AppendLineToFile(Entry.Native, LineBytes))
	{
		// The bytes on disk, as the starting size counts them: a line of wide text is longer
		// in the file than in characters.
		State.Size += static_cast<int64>(LineBytes.size());
	}
	else
	{
		State.bFailed = true;
	}
}
