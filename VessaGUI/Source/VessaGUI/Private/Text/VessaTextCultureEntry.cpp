/*
 * Turns a culture name into an ordered list of names for picking faces, with script names added
 * for Chinese and the base language used where the engine offers only English. An empty name
 * stands for the current culture. The game thread keeps finished lists in a static map, while
 * other threads build theirs each time and leave the map alone, as it has no lock.
 */
#include "Text/VessaTextCultureEntry.h"

#include "Internationalization/Internationalization.h"
#include "Tasks/Task.h"

namespace VessaUI
{
namespace
{
bool IsAsciiLetter(TCHAR C)
{
	return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsAsciiDigit(TCHAR C)
{
	return C >= '0' && C <= '9';
}

// A script subtag: four characters, the first and the fourth letters ("Hant", "Latn").
bool IsScriptPart(const FString& Part)
{
	return Part.Len() == 4 && IsAsciiLetter(Part[0]) && IsAsciiLetter(Part[3]);
}

// Two letters, as in "TW", or three digits, as in "419".
bool IsRegionPart(const FString& Part)
{
	return (Part.Len() == 2 && IsAsciiLetter(Part[0]) && IsAsciiLetter(Part[1]))
		|| (Part.Len() == 3 && IsAsciiDigit(Part[0]) && IsAsciiDigit(Part[1]) && IsAsciiDigit(Part[2]));
}

// "zh_TW" and "zh-TW" give the same parts, and empty parts are dropped.
TArray<FString> SplitCultureName(const FString& Name)
{
	TArray<FString> Parts;
	Name.Replace(TEXT("_"), TEXT("-")).ParseIntoArray(Parts, TEXT("-"), true);
	return Parts;
}

bool ContainsIgnoringCase(const TArray<FString>& Names, const FString& Name)
{
	for (const FString& Existing : Names)
	{
		if (Existing.Equals(Name, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

// Keys compare and hash without regard to case.
TMap<FString, TArray<FString>>& CultureNameCache()
{
	static TMap<FString, TArray<FString>> Cache;
	return Cache;
}
} // namespace

// Does nothing if the language is not "zh" or a listed name already has a script as its second
// part. For "zh-TW" with the list "zh-TW", "zh", the region implies "Hant" and the result is
// "zh-Hant-TW", "zh-TW", "zh-Hant", "zh".
void AddChineseScriptFallback(const FString& Name, TArray<FString>& InOutNames)
{
	const TArray<FString> Parts = SplitCultureName(Name);
	if (Parts.Num() == 0 || !Parts[0].Equals(TEXT("zh"), ESearchCase::IgnoreCase))
	{
		return;
	}
	for (const FString& Existing : InOutNames)
	{
		const TArray<FString> ExistingParts = SplitCultureName(Existing);
		if (ExistingParts.Num() >= 2 && IsScriptPart(ExistingParts[1]))
		{
			return;
		}
	}
	FString Script;
	FString Region;
	for (int32 I = 1; I < Parts.Num(); ++I)
	{
		if (Script.IsEmpty() && IsScriptPart(Parts[I]))
		{
			Script = Parts[I];
		}
		else if (Region.IsEmpty() && IsRegionPart(Parts[I]))
		{
			Region = Parts[I].ToUpper();
		}
	}
	if (Script.IsEmpty())
	{
		const bool bTraditional = Region == TEXT("TW") || Region == TEXT("HK") || Region == TEXT("MO");
		Script = bTraditional ? TEXT("Hant") : TEXT("Hans");
	}
	const FString Language = Parts[0].ToLower();
	const FString LanguageScript = Language + TEXT("-") + Script;
	if (!Region.IsEmpty())
	{
		const FString Full = LanguageScript + TEXT("-") + Region;
		if (!ContainsIgnoringCase(InOutNames, Full))
		{
			InOutNames.Insert(Full, 0);
		}
	}
	if (ContainsIgnoringCase(InOutNames, LanguageScript))
	{
		return;
	}
	for (int32 I = 0; I < InOutNames.Num(); ++I)
	{
		if (InOutNames[I].Equals(Language, ESearchCase::IgnoreCase))
		{
			// The script name goes before the bare language, so that the more specific name is
			// tried first.
			InOutNames.Insert(LanguageScript, I);
			return;
		}
	}
	InOutNames.Add(LanguageScript);
}

TArray<FString> BuildPrioritizedCultureNames(const FString& Name)
{
	TArray<FString> Names = FInternationalization::Get().GetPrioritizedCultureNames(Name);
	int32 Separator = INDEX_NONE;
	for (int32 I = 0; I < Name.Len(); ++I)
	{
		if (Name[I] == '-' || Name[I] == '_')
		{
			Separator = I;
			break;
		}
	}
	const FString Base = Separator == INDEX_NONE ? Name : Name.Left(Separator);
	// The engine answers English for any culture it does not know; the culture's own base
	// language is the better guess for picking faces.
	if (Names.Num() == 1 && Names[0].Equals(TEXT("en"), ESearchCase::IgnoreCase) && !Base.Equals(TEXT("en"), ESearchCase::IgnoreCase))
	{
		// A name such as "sw-KE" answered with "en" alone becomes "sw-KE", "sw"; a name without a
		// separator is added once.
		Names.Reset();
		Names.Add(Name);
		if (!Base.IsEmpty() && !Base.Equals(Name, ESearchCase::IgnoreCase))
		{
			Names.Add(Base);
		}
	}
	AddChineseScriptFallback(Name, Names);
	return Names;
}

FVessaTextCultureEntry GetPrioritizedCultureNames(const FString& Name)
{
	FVessaTextCultureEntry Entry;
	Entry.Language = Name.IsEmpty() ? FInternationalization::Get().GetCurrentCulture()->GetName() : Name;
	if (Entry.Language.IsEmpty())
	{
		// With no language at all the list stays empty and nothing is cached.
		return Entry;
	}
	if (!IsInGameThread())
	{
		Entry.CultureNames = BuildPrioritizedCultureNames(Entry.Language);
		return Entry;
	}
	TMap<FString, TArray<FString>>& Cache = CultureNameCache();
	if (const TArray<FString>* Cached = Cache.Find(Entry.Language))
	{
		Entry.CultureNames = *Cached;
		return Entry;
	}
	Entry.CultureNames = BuildPrioritizedCultureNames(Entry.Language);
	// Emptied whole rather than evicted entry by entry: a program meets few cultures.
	if (Cache.Num() >= 64)
	{
		Cache.Empty();
	}
	Cache.Add(Entry.Language, Entry.CultureNames);
	return Entry;
}

int32 GetCachedCultureNameCount()
{
	// Reads the map without a lock, so it belongs on the game thread, where the map is filled.
	return CultureNameCache().Num();
}
} // namespace VessaUI
