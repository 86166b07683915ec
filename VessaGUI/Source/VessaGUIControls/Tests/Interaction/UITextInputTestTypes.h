#pragma once
// A started world with one 400 x 40 field: a DejaVu Sans text visual on "Field" and its text
// input, which selects nothing on activation so that the caret lands at the end of the text.
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Interaction/UITextInput.h"
#include "VessaInteractionTestTypes.h"
#include "Visuals/VessaText.h"

class UTextInputTestListener : public UObject
{
	UCLASS_BODY(UTextInputTestListener, UObject, VessaGUIControlsTests)

public:
	UFUNCTION(OnString, FUNC_None, "Value")
	void OnString(const FString& Value);

	TArray<FString>* Events = nullptr;
	FString Tag;
};

class FTextInputWorld : public FInteractionWorld
{
protected:
	static constexpr uint8 Shift = 1;
	static constexpr uint8 Ctrl = 4;

	void SetUp() override;
	void TearDown() override;

	void Key(const TCHAR* Name, uint8 Bits = 0) { Input->HandleKeyWithModifierBits(FKey(Name), Bits); }
	void Type(const FString& Characters) { Input->HandleCharacterInputString(Characters); }
	// Text set without events, then activated with the caret at its end.
	void Start(const FString& Initial);
	int32 Caret() { return Input->GetCaretCharIndex(); }
	FString Shown() const { return Visual->GetText().ToString(); }
	FString Clipboard() const
	{
		FString Out;
		FPlatformApplicationMisc::ClipboardPaste(Out);
		return Out;
	}
	// Writes "change:value", "submit:value" and "active:true|false" from the script delegates.
	void ListenToEvents();

	UVessaUIFontData_Bitmap* Font = nullptr;
	UVessaWidget* Field = nullptr;
	UVessaText* Visual = nullptr;
	UUITextInput* Input = nullptr;
};
