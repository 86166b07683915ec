#pragma once
// The current culture and what derives from it. Culture data comes from ICU.
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Internationalization/Culture.h"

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
	CORE_API FCulturePtr GetCulture(const FString& Name) const;
	CORE_API bool IsCultureKnown(const FString& Name) const;
	// The culture's fallback chain, most specific first. A culture that ICU does not know
	// answers with the default culture's chain ("en").
	CORE_API TArray<FString> GetPrioritizedCultureNames(const FString& Name) const;
	FCultureChangedEvent& OnCultureChanged() { return CultureChangedEvent; }

private:
	FInternationalization();
	FCultureRef CurrentCulture;
	FCultureRef DefaultCulture;
	FCultureChangedEvent CultureChangedEvent;
};

// Localized texts change revision when the culture or the loaded resources change.
class FTextLocalizationManager
{
public:
	DECLARE_MULTICAST_DELEGATE(FTextRevisionChangedEvent);

	CORE_API static FTextLocalizationManager& Get();
	uint16 GetTextRevision() const { return TextRevision; }
	CORE_API void BumpTextRevision();
	FTextRevisionChangedEvent OnTextRevisionChangedEvent;

private:
	uint16 TextRevision = 1;
};
