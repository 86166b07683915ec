#pragma once
// Animated emoji images a font draws in place of emoji characters. Fonts listen to its change
// event to pass the news on to their texts.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Delegates/Delegate.h"

class UVessaUIFontEmojiData : public UObject
{
	UCLASS_BODY(UVessaUIFontEmojiData, UObject, VessaGUI)

public:
	DECLARE_MULTICAST_DELEGATE(FOnDataChange);
	FOnDataChange OnDataChange;
};
