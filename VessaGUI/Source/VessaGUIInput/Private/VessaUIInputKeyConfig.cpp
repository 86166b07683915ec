/*
 * Turns the key lists of the settings into cleaned lookup lists and answers what a key means for
 * the UI. Get hands out one shared table and rebuilds it when the settings differ from the copies
 * kept in the Source members. Matches and Build must therefore cover the same settings, or an edit
 * would go unnoticed.
 */
#include "VessaUIInputKeyConfig.h"

namespace
{
void AddUniqueValid(TArray<FKey>& Into, const FKey& Key)
{
	if (Key.IsValid())
	{
		Into.AddUnique(Key);
	}
}

bool SameKeys(const TArray<FKey>& A, const TArray<FKey>& B)
{
	if (A.Num() != B.Num())
	{
		return false;
	}
	// Order counts: the same keys in another order are a difference. The lookups take the first
	// matching entry, so a reorder can change the answer.
	for (int32 I = 0; I < A.Num(); ++I)
	{
		if (A[I].GetFName() != B[I].GetFName())
		{
			return false;
		}
	}
	return true;
}

template <typename T, typename FEqual>
bool SameEntries(const TArray<T>& A, const TArray<T>& B, FEqual Equal)
{
	if (A.Num() != B.Num())
	{
		return false;
	}
	for (int32 I = 0; I < A.Num(); ++I)
	{
		if (A[I].Key.GetFName() != B[I].Key.GetFName() || !Equal(A[I], B[I]))
		{
			return false;
		}
	}
	return true;
}
}

const FVessaUIInputKeyConfig& FVessaUIInputKeyConfig::Get()
{
	static FVessaUIInputKeyConfig Table;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	// Each call compares the whole configuration, so edits made at run time take effect on the
	// next lookup. Without settings the table is returned as it stands, which is empty if it was
	// never built.
	if (Settings && (!Table.bBuilt || !Table.Matches(*Settings)))
	{
		Table.Build(*Settings);
	}
	return Table;
}

bool FVessaUIInputKeyConfig::Matches(const UVessaGUISettings& S) const
{
	return bSourceUsePlatformAcceptBack == S.bUsePlatformAcceptBack && bSourceTabNavigation == S.bTabNavigation
		&& SameKeys(SourceConfirmKeys, S.ConfirmKeys) && SameKeys(SourceBackKeys, S.BackKeys)
		&& SameKeys(SourcePreviousTabKeys, S.PreviousTabKeys) && SameKeys(SourceNextTabKeys, S.NextTabKeys)
		&& SameEntries(SourceDirectionKeys, S.DirectionKeys, [](const FVessaUIDirectionKey& A, const FVessaUIDirectionKey& B) { return A.Direction == B.Direction; })
		&& SameEntries(SourcePageKeys, S.PageKeys, [](const FVessaUIPageKey& A, const FVessaUIPageKey& B) { return A.Pages == B.Pages; })
		&& SameEntries(SourceExtentKeys, S.ExtentKeys, [](const FVessaUIExtentKey& A, const FVessaUIExtentKey& B) { return A.bToStart == B.bToStart; });
}

void FVessaUIInputKeyConfig::Build(const UVessaGUISettings& S)
{
	bBuilt = true;
	// The raw lists are copied, invalid and duplicate keys included. Storing the cleaned ones
	// would make Matches fail each time and rebuild on every call.
	SourceConfirmKeys = S.ConfirmKeys;
	SourceBackKeys = S.BackKeys;
	SourceDirectionKeys = S.DirectionKeys;
	SourcePageKeys = S.PageKeys;
	SourceExtentKeys = S.ExtentKeys;
	SourcePreviousTabKeys = S.PreviousTabKeys;
	SourceNextTabKeys = S.NextTabKeys;
	bSourceUsePlatformAcceptBack = S.bUsePlatformAcceptBack;
	bSourceTabNavigation = S.bTabNavigation;

	ConfirmKeys.Reset();
	BackKeys.Reset();
	DirectionEntries.Reset();
	PageEntries.Reset();
	ExtentEntries.Reset();
	PreviousTabKeys.Reset();
	NextTabKeys.Reset();
	for (const FKey& Key : S.ConfirmKeys)
	{
		AddUniqueValid(ConfirmKeys, Key);
	}
	for (const FKey& Key : S.BackKeys)
	{
		AddUniqueValid(BackKeys, Key);
	}
	for (const FVessaUIDirectionKey& Entry : S.DirectionKeys)
	{
		// Next and Prev are the tab directions; they are left out when bTabNavigation is off,
		// while the other directions stay.
		const bool bTab = Entry.Direction == EVessaUINavigationDirection::Next || Entry.Direction == EVessaUINavigationDirection::Prev;
		if (Entry.Key.IsValid() && Entry.Direction != EVessaUINavigationDirection::None && (!bTab || S.bTabNavigation))
		{
			DirectionEntries.Add(Entry);
		}
	}
	for (const FVessaUIPageKey& Entry : S.PageKeys)
	{
		if (Entry.Key.IsValid())
		{
			PageEntries.Add(Entry);
		}
	}
	for (const FVessaUIExtentKey& Entry : S.ExtentKeys)
	{
		if (Entry.Key.IsValid())
		{
			ExtentEntries.Add(Entry);
		}
	}
	for (const FKey& Key : S.PreviousTabKeys)
	{
		AddUniqueValid(PreviousTabKeys, Key);
	}
	for (const FKey& Key : S.NextTabKeys)
	{
		AddUniqueValid(NextTabKeys, Key);
	}
	// The platform's accept and back buttons keep their meaning whatever the lists say.
	const FKey Accept = EKeys::GetGamepadAcceptKey();
	const FKey Back = EKeys::GetGamepadBackKey();
	// If the lists have Accept under back and Back under confirm, the two removals and additions
	// swap them, so neither key means both. When the platform reports one key for both roles the
	// step is skipped, since its additions would put that key in both lists.
	if (S.bUsePlatformAcceptBack && Accept != Back)
	{
		ConfirmKeys.Remove(Back);
		BackKeys.Remove(Accept);
		AddUniqueValid(ConfirmKeys, Accept);
		AddUniqueValid(BackKeys, Back);
	}
}

bool FVessaUIInputKeyConfig::IsConfirmKey(const FKey& Key) const
{
	return ConfirmKeys.Contains(Key);
}

bool FVessaUIInputKeyConfig::IsBackKey(const FKey& Key) const
{
	return BackKeys.Contains(Key);
}

EVessaUINavigationDirection FVessaUIInputKeyConfig::GetDirectionForKey(const FKey& Key) const
{
	for (const FVessaUIDirectionKey& Entry : DirectionEntries)
	{
		// The first match wins if a key is listed twice.
		if (Entry.Key.GetFName() == Key.GetFName())
		{
			return Entry.Direction;
		}
	}
	return EVessaUINavigationDirection::None;
}

EVessaUINavigationDirection FVessaUIInputKeyConfig::GetDirectionForKey(const FKey& Key, bool bSwap) const
{
	const EVessaUINavigationDirection Direction = GetDirectionForKey(Key);
	// Only Next and Prev trade places; Left, Right and the rest come back unchanged even with
	// bSwap set.
	if (bSwap && Direction == EVessaUINavigationDirection::Next)
	{
		return EVessaUINavigationDirection::Prev;
	}
	if (bSwap && Direction == EVessaUINavigationDirection::Prev)
	{
		return EVessaUINavigationDirection::Next;
	}
	return Direction;
}

bool FVessaUIInputKeyConfig::HasDirectionEntry(const FKey& Key) const
{
	return GetDirectionForKey(Key) != EVessaUINavigationDirection::None;
}

const FVessaUIPageKey* FVessaUIInputKeyConfig::FindPageEntry(const FKey& Key) const
{
	for (const FVessaUIPageKey& Entry : PageEntries)
	{
		if (Entry.Key.GetFName() == Key.GetFName())
		{
			// Points into PageEntries, so it must not be kept beyond a later Get, which may
			// rebuild the list.
			return &Entry;
		}
	}
	return nullptr;
}

const FVessaUIExtentKey* FVessaUIInputKeyConfig::FindExtentEntry(const FKey& Key) const
{
	for (const FVessaUIExtentKey& Entry : ExtentEntries)
	{
		if (Entry.Key.GetFName() == Key.GetFName())
		{
			return &Entry;
		}
	}
	return nullptr;
}

int32 FVessaUIInputKeyConfig::GetTabKeyStep(const FKey& Key) const
{
	// Gives -1 for previous, 1 for next and 0 for neither. A key found in both lists counts as
	// previous.
	if (PreviousTabKeys.Contains(Key))
	{
		return -1;
	}
	return NextTabKeys.Contains(Key) ? 1 : 0;
}

FKey FVessaUIInputKeyConfig::GetPlatformAcceptKey()
{
	return EKeys::GetGamepadAcceptKey();
}
