/*
 * Describes one culture by its canonical name and the language, script and region strings kept
 * beside it, from which callers can also obtain display names, text direction and a list of
 * fallback names.
 */
#pragma once
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

class FCulture
{
public:
	// Canonical name with '-' separators, e.g. "zh-Hant-TW".
	CORE_API explicit FCulture(const FString& Name);

	// This and the next three getters return references into the object, so copy the string if it
	// must outlive the culture.
	const FString& GetName() const { return Name; }
	const FString& GetTwoLetterISOLanguageName() const { return Language; }
	const FString& GetScript() const { return Script; }
	const FString& GetRegion() const { return Region; }
	CORE_API FString GetDisplayName() const;
	CORE_API FString GetNativeName() const;
	CORE_API bool IsRightToLeft() const;
	// Language-script-region, language-region, language-script, language: the ones that apply.
	CORE_API TArray<FString> GetPrioritizedParentCultureNames() const;

private:
	FString Name;
	FString Language;
	FString Script;
	FString Region;
};

using FCulturePtr = TSharedPtr<FCulture>;
using FCultureRef = TSharedRef<FCulture>;
