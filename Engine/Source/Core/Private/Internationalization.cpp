/*
 * Looks cultures up in ICU's data and holds the current culture of the process. A culture name is
 * parsed into language, script and region, rebuilt with hyphens, and turned back to underscores
 * for later ICU queries. SetCurrentCulture accepts only a name whose language ICU lists; it swaps
 * a shared reference under a mutex, then tells listeners and reloads the localized texts with the
 * mutex released.
 */
#include "Internationalization/Internationalization.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <mutex>
#include <string>

namespace
{
// ICU's own ids join their parts with underscores: "zh-Hans-CN" becomes "zh_Hans_CN".
std::string ToIcuName(const FString& Name)
{
	std::string S = Name.ToUTF8();
	for (char& C : S)
		if (C == '-') C = '_';
	return S;
}

FString FromIcu(const char* S) { return FString(S ? S : ""); }
}

FCulture::FCulture(const FString& InName)
{
	// ICU reads an empty name as its process default; an empty culture stays empty.
	if (InName.IsEmpty()) return;
	const icu::Locale Loc(ToIcuName(InName).c_str());
	Language = FromIcu(Loc.getLanguage());
	Script = FromIcu(Loc.getScript());
	Region = FromIcu(Loc.getCountry());
	// Rebuilt from the parsed parts, so case is normalized and a variant is dropped: "EN-us" gives
	// "en-US".
	Name = Language;
	if (!Script.IsEmpty()) Name += u"-" + Script;
	if (!Region.IsEmpty()) Name += u"-" + Region;
}

FString FCulture::GetDisplayName() const
{
	icu::UnicodeString Out;
	icu::Locale(ToIcuName(Name).c_str()).getDisplayName(icu::Locale::getEnglish(), Out);
	std::string Utf8;
	Out.toUTF8String(Utf8);
	return FString(Utf8.c_str());
}

FString FCulture::GetNativeName() const
{
	icu::UnicodeString Out;
	const icu::Locale Loc(ToIcuName(Name).c_str());
	Loc.getDisplayName(Loc, Out);
	std::string Utf8;
	Out.toUTF8String(Utf8);
	return FString(Utf8.c_str());
}

bool FCulture::IsRightToLeft() const { return uloc_isRightToLeft(ToIcuName(Name).c_str()) != 0; }

// Goes from the closest match to the widest: "zh-Hans-CN" gives zh-Hans-CN, zh-CN, zh-Hans, zh.
// The language is added last even when it is empty, so the list has at least one entry.
TArray<FString> FCulture::GetPrioritizedParentCultureNames() const
{
	TArray<FString> Names;
	if (!Script.IsEmpty() && !Region.IsEmpty()) Names.Add(Language + u"-" + Script + u"-" + Region);
	if (!Region.IsEmpty()) Names.Add(Language + u"-" + Region);
	if (!Script.IsEmpty()) Names.Add(Language + u"-" + Script);
	Names.Add(Language);
	return Names;
}

FInternationalization& FInternationalization::Get()
{
	// Never deleted, so static destructors can still use the reference.
	static FInternationalization* Instance = new FInternationalization;
	return *Instance;
}

FInternationalization::FInternationalization()
	: CurrentCulture(MakeShared<FCulture>(FString(u"en"))), DefaultCulture(MakeShared<FCulture>(FString(u"en")))
{
}

FCultureRef FInternationalization::GetCurrentCulture() const
{
	// Localization loads read it from any thread.
	std::lock_guard Lock(CultureMutex);
	return CurrentCulture;
}
FCultureRef FInternationalization::GetDefaultCulture() const { return DefaultCulture; }

bool FInternationalization::IsCultureKnown(const FString& Name) const
{
	if (Name.IsEmpty()) return false;
	const FCulture Probe(Name);
	const std::string Lang = Probe.GetTwoLetterISOLanguageName().ToUTF8();
	if (Lang.empty()) return false;
	// Known means ICU has data for the language itself.
	const int32 Count = uloc_countAvailable();
	for (int32 I = 0; I < Count; ++I)
	{
		const char* Avail = uloc_getAvailable(I);
		const char* End = Avail;
		while (*End && *End != '_') ++End;
		// Only the part before the first underscore is compared, so an unlisted region does not
		// make a listed language unknown.
		if (std::string(Avail, End) == Lang) return true;
	}
	return false;
}

FCulturePtr FInternationalization::GetCulture(const FString& Name) const
{
	if (!IsCultureKnown(Name)) return nullptr;
	return MakeShared<FCulture>(Name);
}

bool FInternationalization::SetCurrentCulture(const FString& Name)
{
	FCulturePtr Culture = GetCulture(Name);
	if (!Culture) return false;
	bool bChanged = false;
	{
		std::lock_guard Lock(CultureMutex);
		bChanged = !Culture->GetName().Equals(CurrentCulture->GetName());
		CurrentCulture = Culture.ToSharedRef();
	}
	if (bChanged)
	{
		// The lock is released by now, so a listener can call GetCurrentCulture, which takes the
		// same mutex.
		CultureChangedEvent.Broadcast();
		// The new culture's texts replace the old ones (and move the text revision on).
		FTextLocalizationManager::Get().RefreshResources();
	}
	return true;
}

// Goes round GetCulture, which refuses an empty name, and neither broadcasts nor reloads texts.
void FInternationalization::SetEmptyCurrentCultureForTests()
{
	std::lock_guard Lock(CultureMutex);
	CurrentCulture = MakeShared<FCulture>(FString());
}

void FInternationalization::GetCultureNames(TArray<FString>& OutCultureNames) const
{
	// Built on the first call and copied to the caller on each one.
	static const TArray<FString> Names = [] {
		TArray<FString> All;
		const int32 Count = uloc_countAvailable();
		for (int32 I = 0; I < Count; ++I)
		{
			std::string Name = uloc_getAvailable(I);
			for (char& C : Name)
				if (C == '_') C = '-';
			All.Add(FString(Name.c_str()));
		}
		return All;
	}();
	OutCultureNames = Names;
}

// An unknown or empty name gets the default culture's list.
TArray<FString> FInternationalization::GetPrioritizedCultureNames(const FString& Name) const
{
	if (!IsCultureKnown(Name)) return DefaultCulture->GetPrioritizedParentCultureNames();
	return FCulture(Name).GetPrioritizedParentCultureNames();
}
