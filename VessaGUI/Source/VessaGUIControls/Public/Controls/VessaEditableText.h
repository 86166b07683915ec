#pragma once
// The frameless text inputs: they edit exactly like the text input but never show its field box,
// whatever the style says and in every interaction state.
#include "Controls/VessaTextInput.h"

class UVessaEditableText : public UVessaTextInput
{
	UCLASS_BODY(UVessaEditableText, UVessaTextInput, VessaGUIControls)

public:
	UVessaEditableText() = default;

	void ApplyStyle_Implementation() override;
};

class UVessaMultiLineEditableText : public UVessaEditableText
{
	UCLASS_BODY(UVessaMultiLineEditableText, UVessaEditableText, VessaGUIControls)

public:
	UVessaMultiLineEditableText() { bMultiLine = true; }
};
