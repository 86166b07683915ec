#include "TarnEventLog.h"

#include "Containers/Map.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/App.h"
#include "Misc/CString.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"

namespace
{
// Held for the life of the process and never destroyed: threads may still log while static
// objects are being torn down at exit.
TMap<FString, FTarnDailyLogState>& GetLogStates()
{
	static TMap<FString, FTarnDailyLogState>* States = new TMap<FString, FTarnDailyLogState>();
	return *States;
}

FString LocalDateKey()
{
	const FDateTime Now = FDateTime::Now();
	return FString::Printf(TEXT("%04d.%02d.%02d"), Now.GetYear(), Now.GetMonth(), Now.GetDay());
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

	FScopeLock Guard(&TarnLogWriterLock());
	// The time is taken under the lock so that a file's lines are in time order.
	FString Text = FDateTime::UtcNow().ToIso8601();
	Text.Reserve(Text.Len() + Escaped.Len() + 5);
	Text += TEXT(" | ");
	Text += Escaped;
	Text += TEXT("\r\n");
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
	if (FFileHelper::SaveStringToFile(Text, *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, &IFileManager::Get(),
			FILEWRITE_Append | FILEWRITE_Silent))
	{
		// The bytes on disk, as the starting size counts them: a line of wide text is longer
		// in the file than in characters.
		State.Size += static_cast<int64>(Text.ToUTF8().size());
	}
	else
	{
		State.bFailed = true;
	}
}
