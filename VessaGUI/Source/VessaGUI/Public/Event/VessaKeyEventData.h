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
	UFUNCTION(SetHandled, FUNC_BlueprintCallable)
	void SetHandled() { bHandled = true; }

	UPROPERTY(KeyEventType)
	EVessaUIKeyEventType KeyEventType = EVessaUIKeyEventType::KeyDown;
	UPROPERTY(UserIndex)
	int32 UserIndex = 0;
	UPROPERTY(Key)
	FKey Key;
	UPROPERTY(bIsPressed)
	bool bIsPressed = false;
	UPROPERTY(bIsRepeat)
	bool bIsRepeat = false;
	UPROPERTY(bShiftDown)
	bool bShiftDown = false;
	UPROPERTY(bCtrlDown)
	bool bCtrlDown = false;
	UPROPERTY(bAltDown)
	bool bAltDown = false;
	UPROPERTY(bCmdDown)
	bool bCmdDown = false;
	UPROPERTY(AnalogValue)
	float AnalogValue = 0.f;
	UPROPERTY(Character)
	FString Character;
	UPROPERTY(bHandled, CPF_Edit)
	bool bHandled = false;
	UPROPERTY(FocusedWidget)
	TObjectPtr<UVessaWidget> FocusedWidget;
};
