#pragma once
// Three native interfaces the input code asks widgets and their components about: a surface
// that continues a raycast into the UI it shows, a text field that takes keys while editing,
// and a widget that switches tabs with the tab keys.
#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "UObject/Object.h"
#include "VessaUIInputTypes.h"

class APlayerController;
class UVessaKeyEventData;
class UVessaPointerEventData;

class UVessaUINestedSurface : public UInterface
{
	UINTERFACE_BODY(UVessaUINestedSurface, VessaGUIInput)
};

class IVessaUINestedSurface
{
	IINTERFACE_BODY(IVessaUINestedSurface, UVessaUINestedSurface)

public:
	// Turns a hit on this surface into a hit inside the UI it shows; false when there is none.
	virtual bool RaycastNested(const FVessaPointerRaycastResult& OuterResult, UVessaPointerEventData* EventData,
		FVessaPointerRaycastResult& OutNestedResult) = 0;
};

class UVessaUITextInputTarget : public UInterface
{
	UINTERFACE_BODY(UVessaUITextInputTarget, VessaGUIInput)
};

class IVessaUITextInputTarget
{
	IINTERFACE_BODY(IVessaUITextInputTarget, UVessaUITextInputTarget)

public:
	virtual UObject* GetTextInputOwner() = 0;
	virtual bool IsEditingText() const = 0;
	virtual void StopEditingText() = 0;
	virtual void HandleTextCharacter(TCHAR Character) = 0;
	virtual void GetCapturedKeys(TArray<FKey>& OutKeys) const = 0;
	virtual void HandlePointerEvent(UVessaPointerEventData* EventData) = 0;
	virtual bool HandleCapturedKey(const FKey& Key, bool bPressed, APlayerController* Controller) = 0;
};

class UVessaUITabSwitchTarget : public UInterface
{
	UINTERFACE_BODY(UVessaUITabSwitchTarget, VessaGUIInput)
};

class IVessaUITabSwitchTarget
{
	IINTERFACE_BODY(IVessaUITabSwitchTarget, UVessaUITabSwitchTarget)

public:
	virtual bool CanSwitchTabs(int32 UserIndex) const = 0;
	virtual bool SwitchTab(int32 UserIndex, bool bForward) = 0;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
