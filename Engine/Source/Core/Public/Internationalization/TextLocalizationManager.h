#pragma once
// The display strings of localizable texts. Registered text sources (the engine's own .locres
// reader among them) are asked, highest priority first, for their texts at each load; the
// result replaces the display table whole, and the text revision moves on. Loads run after the
// modules have started, on RefreshResources and on every culture change; they may come from any
// thread and run one at a time.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"
#include "HAL/CriticalSection.h"
#include "Internationalization/ILocalizedTextSource.h"
#include "Templates/SharedPointer.h"

#include <atomic>

class FTextLocalizationManager
{
public:
	DECLARE_MULTICAST_DELEGATE(FTextRevisionChangedEvent);

	CORE_API static FTextLocalizationManager& Get();

	uint16 GetTextRevision() const { return TextRevision.load(); }
	CORE_API void BumpTextRevision();
	FTextRevisionChangedEvent OnTextRevisionChangedEvent;

	CORE_API void RegisterTextSource(const TSharedRef<ILocalizedTextSource>& InLocalizedTextSource, const bool bRefreshResources = true);
	// The first native culture a source gives, asking the sources by descending priority; empty
	// when none has one.
	CORE_API FString GetNativeCultureName(const ELocalizedTextSourceCategory InCategory) const;
	// Every culture any source can provide, sorted.
	CORE_API TArray<FString> GetLocalizedCultureNames(const ELocalizationLoadFlags InLoadFlags) const;
	// Loads the game's texts for the current culture and its parents.
	CORE_API void RefreshResources();
	CORE_API void LoadLocalizationResourcesForPrioritizedCultures(TArray<FString> PrioritizedCultureNames, const ELocalizationLoadFlags InLoadFlags);
	// The loaded display string of a text id, when the table has one made for this source string
	// (any, when SourceString is null). Strings handed out stay valid until the process ends.
	CORE_API const FString* FindDisplayString(const FTextKey& Namespace, const FTextKey& Key, const FString* SourceString = nullptr) const;

private:
	FTextLocalizationManager();
	TArray<TSharedRef<ILocalizedTextSource>> GetSourcesByPriority() const;

	std::atomic<uint16> TextRevision{1};
	mutable FCriticalSection SourcesLock;
	TArray<TSharedRef<ILocalizedTextSource>> TextSources;
	// Held for a whole load, so loads from several threads run one after another.
	FCriticalSection LoadLock;
};
