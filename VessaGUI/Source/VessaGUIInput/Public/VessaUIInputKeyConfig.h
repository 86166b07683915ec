#pragma once
// The UI's key configuration: the key lists of the UI settings turned into the table the
// event-system actors bind and the key routing reads. One table serves the process; it is
// rebuilt whenever the settings no longer match the copy it was built from, so a changed
// setting takes effect at the next lookup.
#include "CoreMinimal.h"
#include "Core/VessaGUISettings.h"
#include "InputCoreTypes.h"

class FVessaUIInputKeyConfig
{
public:
	// The table for the current settings.
	static const FVessaUIInputKeyConfig& Get();

	bool IsConfirmKey(const FKey& Key) const;
	bool IsBackKey(const FKey& Key) const;
	// The direction of the first entry with that key; None when there is none.
	EVessaUINavigationDirection GetDirectionForKey(const FKey& Key) const;
	// The same with Next and Prev swapped when bSwap is set.
	EVessaUINavigationDirection GetDirectionForKey(const FKey& Key, bool bSwap) const;
	bool HasDirectionEntry(const FKey& Key) const;
	const FVessaUIPageKey* FindPageEntry(const FKey& Key) const;
	const FVessaUIExtentKey* FindExtentEntry(const FKey& Key) const;
	// -1 for a previous-tab key (tested first), 1 for a next-tab key, else 0.
	int32 GetTabKeyStep(const FKey& Key) const;
	// The effective confirm keys, read-only; the interactive controls read them.
	const TArray<FKey>& GetConfirmKeys() const { return ConfirmKeys; }
	static FKey GetPlatformAcceptKey();

	const TArray<FKey>& GetBackKeys() const { return BackKeys; }
	const TArray<FVessaUIDirectionKey>& GetDirectionEntries() const { return DirectionEntries; }
	const TArray<FVessaUIPageKey>& GetPageEntries() const { return PageEntries; }
	const TArray<FVessaUIExtentKey>& GetExtentEntries() const { return ExtentEntries; }
	const TArray<FKey>& GetPreviousTabKeys() const { return PreviousTabKeys; }
	const TArray<FKey>& GetNextTabKeys() const { return NextTabKeys; }

private:
	bool Matches(const UVessaGUISettings& Settings) const;
	void Build(const UVessaGUISettings& Settings);

	bool bBuilt = false;
	// What the table was built from, kept only to notice a change.
	TArray<FKey> SourceConfirmKeys;
	TArray<FKey> SourceBackKeys;
	TArray<FVessaUIDirectionKey> SourceDirectionKeys;
	TArray<FVessaUIPageKey> SourcePageKeys;
	TArray<FVessaUIExtentKey> SourceExtentKeys;
	TArray<FKey> SourcePreviousTabKeys;
	TArray<FKey> SourceNextTabKeys;
	bool bSourceUsePlatformAcceptBack = false;
	bool bSourceTabNavigation = false;

	TArray<FKey> ConfirmKeys;
	TArray<FKey> BackKeys;
	TArray<FVessaUIDirectionKey> DirectionEntries;
	TArray<FVessaUIPageKey> PageEntries;
	TArray<FVessaUIExtentKey> ExtentEntries;
	TArray<FKey> PreviousTabKeys;
	TArray<FKey> NextTabKeys;
};
