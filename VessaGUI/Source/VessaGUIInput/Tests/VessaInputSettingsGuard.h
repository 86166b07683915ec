/*
 * Snapshots the shared default UVessaGUISettings object on construction and writes the snapshot
 * back on destruction, so changes made through operator-> last only for the guard's scope. Capture
 * and Restore are the two halves of that round trip. A field added to FSaved has to be added to
 * both, or its change would leak into later tests.
 */
#pragma once
// Tests change the UI settings' key lists, switches and highlight class; the guard puts them
// back.
#include "Core/VessaGUISettings.h"
#include "UObject/UObjectGlobals.h"

class FVessaInputSettingsGuard
{
public:
	FVessaInputSettingsGuard() : Settings(GetMutableDefault<UVessaGUISettings>()), Saved(Capture(*Settings)) {}
	~FVessaInputSettingsGuard() { Restore(*Settings, Saved); }
	UVessaGUISettings* operator->() const { return Settings; }

private:
	struct FSaved
	{
		TArray<FKey> ConfirmKeys, BackKeys, PreviousTabKeys, NextTabKeys;
		TArray<FVessaUIDirectionKey> DirectionKeys;
		TArray<FVessaUIPageKey> PageKeys;
		TArray<FVessaUIExtentKey> ExtentKeys;
		bool bUsePlatformAcceptBack, bTabNavigation, bHideCursorOnGamepad, bFocusVisibleOnlyFromKeys;
		EVessaUITabOrder TabOrder;
		EVessaUIScopeInputMode InputModeWithoutScope;
		TSoftClassPtr<UVessaUserWidget> NavigationSelectionClass;
	};
	static FSaved Capture(const UVessaGUISettings& S)
	{
		// Aggregate initialisation goes by position, so this list must follow the order of
		// FSaved's members. Neighbours share types, such as the four FKey arrays, so a swapped
		// pair would still compile.
		return {S.ConfirmKeys, S.BackKeys, S.PreviousTabKeys, S.NextTabKeys, S.DirectionKeys, S.PageKeys, S.ExtentKeys, S.bUsePlatformAcceptBack,
			S.bTabNavigation, S.bHideCursorOnGamepad, S.bFocusVisibleOnlyFromKeys, S.TabOrder, S.InputModeWithoutScope, S.NavigationSelectionClass};
	}
	static void Restore(UVessaGUISettings& S, const FSaved& V)
	{
		S.ConfirmKeys = V.ConfirmKeys;
		S.BackKeys = V.BackKeys;
		S.PreviousTabKeys = V.PreviousTabKeys;
		S.NextTabKeys = V.NextTabKeys;
		S.DirectionKeys = V.DirectionKeys;
		S.PageKeys = V.PageKeys;
		S.ExtentKeys = V.ExtentKeys;
		S.bUsePlatformAcceptBack = V.bUsePlatformAcceptBack;
		S.bTabNavigation = V.bTabNavigation;
		S.bHideCursorOnGamepad = V.bHideCursorOnGamepad;
		S.bFocusVisibleOnlyFromKeys = V.bFocusVisibleOnlyFromKeys;
		S.TabOrder = V.TabOrder;
		S.InputModeWithoutScope = V.InputModeWithoutScope;
		S.NavigationSelectionClass = V.NavigationSelectionClass;
	}

	// Declared before Saved because members initialise in declaration order and Saved is captured
	// through this pointer.
	UVessaGUISettings* Settings;
	FSaved Saved;
};
