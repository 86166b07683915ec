/*
 * Carries one input event to the IVessaKeyInterface handlers, from the focused widget up its
 * parent chain. Those handlers return nothing, so bHandled is their way to report back and end the
 * walk.
 */
#pragma once
// UVessaKeyEventData: one key, character or analog event. A handler consumes it by calling
// SetHandled; the key routing then stops and delivers it nowhere else.
#include "CoreMinimal.h"
#include "Event/VessaBaseEventData.h"
#include "InputCoreTypes.h"
#include "Engine/InputKeyReflection.h"

class UVessaKeyEventData : public UVessaBaseEventData
{
	UCLASS_BODY(UVessaKeyEventData, UVessaBaseEventData, VessaGUI)

public:
	// Only ever sets the flag. An object used for a second event needs bHandled cleared first,
	// because an event that arrives handled already counts as handled.
	UFUNCTION(SetHandled, FUNC_BlueprintCallable)
	void SetHandled() { bHandled = true; }

	// The default is a real kind, not a none value, so an unfilled object reads as a key down.
	UPROPERTY(KeyEventType, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	EVessaUIKeyEventType KeyEventType = EVessaUIKeyEventType::KeyDown;
	UPROPERTY(UserIndex, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 UserIndex = 0;
	UPROPERTY(Key, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FKey Key;
	UPROPERTY(bIsPressed, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bIsPressed = false;
	UPROPERTY(bIsRepeat, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bIsRepeat = false;
	UPROPERTY(bShiftDown, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bShiftDown = false;
	UPROPERTY(bCtrlDown, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bCtrlDown = false;
	UPROPERTY(bAltDown, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bAltDown = false;
	UPROPERTY(bCmdDown, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bCmdDown = false;
	UPROPERTY(AnalogValue, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float AnalogValue = 0.f;
	UPROPERTY(Character, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString Character;
	// The one field here that scripts may write, so they can also set it directly, even back to
	// false.
	UPROPERTY(bHandled, CPF_Edit | CPF_BlueprintVisible)
	bool bHandled = false;
	UPROPERTY(FocusedWidget, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaWidget> FocusedWidget;
};
