#pragma once
// The platform's key mapping: the virtual key code and the character code of a key. Keys that
// type nothing by themselves (Tab, Enter, BackSpace, arrows) have a key code and no character.
#include "CoreMinimal.h"
#include "InputCoreTypes.h"

class FInputKeyManager
{
public:
	INPUTCORE_API static FInputKeyManager& Get();
	// Either pointer is null when the mapping has no such code for the key.
	INPUTCORE_API void GetCodesFromKey(const FKey Key, const uint32*& KeyCode, const uint32*& CharCode) const;

private:
	FInputKeyManager();
	TMap<FKey, uint32> KeyCodes;
	TMap<FKey, uint32> CharCodes;
};
