/*
 * Passes validation to a script event when the object's class is a Blueprint or otherwise
 * non-native one, and rejects the input for native classes.
 */
#include "Controls/VessaTextInputCustomValidation.h"

#include "UObject/Class.h"
#include "Interaction/UITextInput.h"

bool UVessaTextInputCustomValidation::ValidateInput(UUITextInput* InTextInput, const FString& InString, int32 InIndexOfInsertedChar)
{
	const UClass* Class = GetClass();
	const bool bScriptClass = Class && (Cast<UBlueprintGeneratedClass>(Class) != nullptr || !Class->IsNative());
	return bScriptClass && ReceiveOnValidateInput(InTextInput, InString, InIndexOfInsertedChar);
}
