#pragma once
// UVessaTextInputCustomValidation: a script-written rule for the characters a text input with the
// Custom input type accepts. Only script classes decide; a native class has no rule to run and
// so accepts nothing.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UUITextInput;

class UVessaTextInputCustomValidation : public UObject
{
	UCLASS_BODY(UVessaTextInputCustomValidation, UObject, VessaGUIControls, CLASS_Abstract | CLASS_EditInlineNew)

public:
	// InString is the candidate text with the new character already at InIndexOfInsertedChar.
	bool ValidateInput(UUITextInput* InTextInput, const FString& InString, int32 InIndexOfInsertedChar);

	UEVENT(ReceiveOnValidateInput, "InTextInput", "InString", "InIndexOfInsertedChar")
	virtual bool ReceiveOnValidateInput_Implementation(UUITextInput* InTextInput, const FString& InString, int32 InIndexOfInsertedChar)
	{
		(void)InTextInput;
		(void)InString;
		(void)InIndexOfInsertedChar;
		return false;
	}
};

#include "Interaction/UITextInput.h"
