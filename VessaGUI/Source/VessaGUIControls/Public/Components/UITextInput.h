#pragma once
// UUITextInput: the selectable that edits text on its widget. Only its place in the class tree
// exists so far: the styled text inputs bind it and set its state colours.
#include "CoreMinimal.h"
#include "UISelectable.h"

class UUITextInput : public UUISelectable
{
	UCLASS_BODY(UUITextInput, UUISelectable, VessaGUIControls)

public:
	UUITextInput() = default;
};
