#pragma once
// UVessaStandaloneInputModule: the blueprint entry points for mouse, touch, scroll and
// navigation input. Positions are written at once; presses, releases and scroll steps are
// queued for the input user's next frame.
#include "CoreMinimal.h"
#include "VessaBaseInputModule.h"

class UVessaStandaloneInputModule : public UVessaBaseInputModule
{
	UCLASS_BODY(UVessaStandaloneInputModule, UVessaBaseInputModule, VessaGUIInput, TEXT("Engine"))

public:
	UFUNCTION(InputMouseMove, FUNC_BlueprintCallable, "InMousePosition")
	void InputMouseMove(const FVector& InMousePosition);
	UFUNCTION(InputTrigger, FUNC_BlueprintCallable, "InMousePosition", "InTriggerPress", "InMouseButtonType")
	void InputTrigger(const FVector& InMousePosition, bool InTriggerPress, EVessaUIMouseButtonType InMouseButtonType);
	UFUNCTION(InputTouchTrigger, FUNC_BlueprintCallable, "InTouchPress", "InTouchID", "InTouchPointPosition")
	void InputTouchTrigger(bool InTouchPress, int32 InTouchID, const FVector& InTouchPointPosition);
	UFUNCTION(InputTouchMoved, FUNC_BlueprintCallable, "InTouchID", "InTouchPointPosition")
	void InputTouchMoved(int32 InTouchID, const FVector& InTouchPointPosition);
	UFUNCTION(InputScroll, FUNC_BlueprintCallable, "InAxisValue", "InPointerID")
	void InputScroll(const FVector2D& InAxisValue, int32 InPointerID);
	UFUNCTION(InputNavigation, FUNC_BlueprintCallable, "InDirection", "InPressOrRelease", "InPointerID")
	void InputNavigation(EVessaUINavigationDirection InDirection, bool InPressOrRelease, int32 InPointerID);
	UFUNCTION(InputTriggerForNavigation, FUNC_BlueprintCallable, "InTriggerPress", "InPointerID")
	void InputTriggerForNavigation(bool InTriggerPress, int32 InPointerID);
	UFUNCTION(TapNavigation, FUNC_BlueprintCallable, "InDirection", "InPointerID")
	void TapNavigation(EVessaUINavigationDirection InDirection, int32 InPointerID);
	UFUNCTION(GetMousePosition, FUNC_BlueprintCallable, "OutMousePos")
	void GetMousePosition(FVector2D& OutMousePos) const;
	UFUNCTION(GetOverrideMousePosition, FUNC_BlueprintCallable)
	bool GetOverrideMousePosition() const { return bOverrideMousePosition; }
	UFUNCTION(SetOverrideMousePosition, FUNC_BlueprintCallable, "bInOverride")
	void SetOverrideMousePosition(bool bInOverride);
	UFUNCTION(SetOverridePointerPosition, FUNC_BlueprintCallable, "InPosition")
	void SetOverridePointerPosition(const FVector2D& InPosition);
	UFUNCTION(GetTouchPointerID, FUNC_BlueprintCallable | FUNC_Static, "InTouchID")
	static int32 GetTouchPointerID(int32 InTouchID) { return InTouchID + 100; }

	void QueueTrigger(const FVector& Position, bool bPress, int32 PointerID, EVessaUIMouseButtonType Button, bool bIsTouch);
	// A press from the virtual cursor is not held back by bIgnoreMouseUntilItMoves.
	void MarkMouseMoved() { bMouseHasMoved = true; }

	FVector2D OverrideMousePosition = FVector2D(0, 0);
	UPROPERTY(bIgnoreMouseUntilItMoves)
	bool bIgnoreMouseUntilItMoves = false;

protected:
	UPROPERTY(bOverrideMousePosition, CPF_Edit)
	bool bOverrideMousePosition = false;

private:
	FVector FirstMousePosition = FVector(0, 0, 0);
	bool bFirstMousePositionSeen = false;
	bool bMouseHasMoved = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "VessaEventSystem.h"
