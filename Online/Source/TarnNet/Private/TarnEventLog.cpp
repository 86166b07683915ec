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

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
// Held for the life of the process and never destroyed: threads may still log while static
// objects are being torn down at exit.
TMap<FString, FTarnDailyLogState>& GetLogStates()
{
	static TMap<FString, FTarnDailyLogState>* States = new TMap<FString, FTarnDailyLogState>();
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

// One O_APPEND write of the whole line to a file opened for it and closed after. The folder is
// made when the day's path is resolved; one removed since is made again.
bool AppendLineToFile(const std::string& Path, const std::string& Bytes)
{
	const int Flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
	int Fd = open(Path.c_str(), Flags, 0666);
	if (Fd < 0 && errno == ENOENT)
	{
		const size_t Slash = Path.find_last_of('/');
		if (Slash != std::string::npos && Slash > 0)
		{
			IFileManager::Get().MakeDirectory(*FString::FromUTF8(Path.substr(0, Slash)), true);
		}
		Fd = open(Path.c_str(), Flags, 0666);
	}
	if (Fd < 0)
	{
		return false;
	}
	bool bOk = true;
	size_t Done = 0;
	while (Done < Bytes.size())
	{
		const ssize_t Put = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
		if (Put < 0 && errno == EINTR)
		{
			continue;
		}
		if (Put <= 0)
		{
			bOk = false;
			break;
		}
		Done += static_cast<size_t>(Put);
	}
	if (close(Fd) != 0)
	{
		bOk = false;
	}
	return bOk;
}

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

	FScopeLock Guard(&TarnLogWriterLock());
	// The time is taken under the lock so that a file's lines are in time order.
	const FString Stamp = FDateTime::UtcNow().ToIso8601();
	FTarnDailyLogState& State = GetLogStates().FindOrAdd(Clean);
	if (State.bFailed) return;

	const FString Path = TarnResolveDailyLogPath(State, Clean);
	if (Path.IsEmpty())
	{
		State.bFailed = true;
		return;
	}
	if (State.Size > TarnLogRollOverSize)
	{
		// Replaces an older file of that name, read-only or not; a failed move is ignored and
		// writing goes on under the same name.
		const FString Aside = FString::Printf(TEXT("%s.%lld"), *Path, static_cast<long long>(State.Size));
		IFileManager::Get().Move(*Aside, *Path, /*Replace=*/true, /*EvenIfReadOnly=*/true);
		State.Size = 0;
	}
	// One O_APPEND write per line: processes sharing the file never tear each other's lines.
	// The last path in the file system's form, under the lock; never destroyed, like the states.
	static FString* NativeFor = new FString();
	static std::string* Native = new std::string();
	if (!NativeFor->Equals(Path, ESearchCase::CaseSensitive))
	{
		*NativeFor = Path;
		FString Normal = Path;
		FPaths::NormalizeFilename(Normal);
		*Native = Normal.ToUTF8();
	}
	const std::string LineBytes = Stamp.ToUTF8() + TailBytes;
	if (AppendLineToFile(*Native, LineBytes))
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
