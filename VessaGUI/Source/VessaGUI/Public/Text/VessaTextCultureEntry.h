#pragma once
// A culture name turned into the list of names a face or a language system is matched against,
// most specific first.
#include "CoreMinimal.h"

struct FVessaTextCultureEntry
{
	// The culture name the entry was made for.
	FString Language;
	TArray<FString> CultureNames;
	// The shaper's resolved language for the entry; 0 until it has resolved it.
	uint64 ShaperLanguage = 0;
};

namespace VessaUI
{
// The entry for a culture name (the current culture when the name is empty). On the game thread
// the lists are kept in a small process-wide cache.
VESSAGUI_API FVessaTextCultureEntry GetPrioritizedCultureNames(const FString& Name);
// The engine's list for the name, with a culture the engine does not know falling back to its
// own base language rather than to English, and the Chinese script subtags added.
VESSAGUI_API TArray<FString> BuildPrioritizedCultureNames(const FString& Name);
// Adds the script forms of a Chinese culture ("zh-Hant-TW", "zh-Hant") that the engine's list
// lacks, so that faces declared for a script match.
VESSAGUI_API void AddChineseScriptFallback(const FString& Name, TArray<FString>& InOutNames);
// How many culture names the game thread's cache holds.
VESSAGUI_API int32 GetCachedCultureNameCount();
} // namespace VessaUI
