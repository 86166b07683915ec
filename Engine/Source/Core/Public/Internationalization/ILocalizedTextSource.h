#pragma once
// A provider of localized texts. The text localization manager asks every registered source, at
// each load, for its native culture, the cultures it can provide and its texts.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Internationalization/LocalizedTextSourceTypes.h"
#include "Internationalization/TextKey.h"

class FTextLocalizationResource;

class ILocalizedTextSource
{
public:
	virtual ~ILocalizedTextSource() = default;

	virtual int32 GetPriority() const { return ELocalizedTextSourcePriority::Normal; }
	// False when this source has no native culture for the category.
	virtual bool GetNativeCultureName(const ELocalizedTextSourceCategory InCategory, FString& OutNativeCultureName) = 0;
	virtual void GetLocalizedCultureNames(const ELocalizationLoadFlags InLoadFlags, TSet<FString>& OutLocalizedCultureNames) = 0;
	// Adds this source's texts for the cultures (most wanted first) to the two resources.
	virtual void LoadLocalizedResources(const ELocalizationLoadFlags InLoadFlags, const TArray<FString>& InPrioritizedCultures,
		FTextLocalizationResource& InOutNativeResource, FTextLocalizationResource& InOutLocalizedResource) = 0;
	// One text on demand, for sources that can find a single text cheaply.
	virtual EQueryLocalizedResourceResult QueryLocalizedResource(const ELocalizationLoadFlags InLoadFlags, const TArray<FString>& InPrioritizedCultures,
		const FTextId& InTextId, FTextLocalizationResource& InOutNativeResource, FTextLocalizationResource& InOutLocalizedResource) = 0;
};
