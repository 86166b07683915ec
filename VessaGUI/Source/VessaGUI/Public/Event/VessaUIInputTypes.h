#pragma once
// Types the widget core exchanges with the input system: why a user's focus moved, the handle
// of a registered input action and the callback such an action runs.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"

UENUM(EVessaUIFocusCause, uint8, VessaGUI, None, Pointer, Navigation, Tab, Script)

struct FVessaUIActionHandle
{
	USTRUCT_BODY(FVessaUIActionHandle, VessaGUI)

	FVessaUIActionHandle() = default;
	explicit FVessaUIActionHandle(int32 InId) : Id(InId) {}
	bool IsValid() const { return Id != -1; }
	friend bool operator==(const FVessaUIActionHandle& A, const FVessaUIActionHandle& B) { return A.Id == B.Id; }

	// -1: no action.
	UPROPERTY(Id)
	int32 Id = -1;
};

DECLARE_DYNAMIC_DELEGATE(FVessaUIActionExecutedDelegate);
