#pragma once
// The current culture and what derives from it. Culture data comes from ICU.
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Internationalization/Culture.h"
#include "Internationalization/TextLocalizationManager.h"

#include <mutex>

class FInternationalization
{
public:
	DECLARE_MULTICAST_DELEGATE(FCultureChangedEvent);

	CORE_API static FInternationalization& Get();

	CORE_API FCultureRef GetCurrentCulture() const;
	CORE_API FCultureRef GetDefaultCulture() const;
	// Changes the current culture and broadcasts the change; false for a culture ICU does not
	// know (nothing changes then).
	CORE_API bool SetCurrentCulture(const FString& Name);
	// Tests only: a current culture without a name, which no real culture has. Broadcasts
	// nothing; the next SetCurrentCulture replaces it.
	CORE_API void SetEmptyCurrentCultureForTests();
	CORE_API FCulturePtr GetCulture(const FString& Name) const;
	CORE_API bool IsCultureKnown(const FString& Name) const;
	// The culture's fallback chain, most specific first. A culture that ICU does not know
	// answers with the default culture's chain ("en").
	CORE_API TArray<FString> GetPrioritizedCultureNames(const FString& Name) const;
	// Every locale ICU has data for, written with '-' and with their scripts ("fr-CA", "zh-Hans").
	CORE_API void GetCultureNames(TArray<FString>& OutCultureNames) const;
	FCultureChangedEvent& OnCultureChanged() { return CultureChangedEvent; }

private:
	FInternationalization();
	mutable std::mutex CultureMutex;
	FCultureRef CurrentCulture;
	FCultureRef DefaultCulture;
	FCultureChangedEvent CultureChangedEvent;
};
