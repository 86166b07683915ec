/*
 * Checks keys by name: which names are valid and what kind each key is, how modifier state
 * changes, how keys are read from and written to text, and what players see. Most tests run a
 * table of cases through one loop, so a new case is usually a new row.
 */
#include "InputCoreTypes.h"

#include <gtest/gtest.h>

TEST(InputCoreKeys, OnlyRegisteredKeysAreValidAndEachKnowsItsKind)
{
	struct FCase
	{
		FKey Key;
		bool bValid, bMouse, bGamepad, bTouch, bModifier;
		// None covers plain buttons as well as names that are not keys, so bValid is what tells
		// the two apart.
		EInputAxisType Axis;
	};
	// The flags follow the field order: valid, mouse, gamepad, touch, modifier. The rows built
	// from text check that a key made from its name behaves like a registered one; the misspelt
	// "Enterr" and the empty key must answer no to everything.
	const FCase Cases[] = {
		{EKeys::LeftMouseButton, true, true, false, false, false, EInputAxisType::None},
		{EKeys::Mouse2D, true, true, false, false, false, EInputAxisType::Axis2D},
		{EKeys::MouseWheelAxis, true, true, false, false, false, EInputAxisType::Axis1D},
		{EKeys::Gamepad_LeftX, true, false, true, false, false, EInputAxisType::Axis1D},
		{EKeys::Gamepad_DPad_Up, true, false, true, false, false, EInputAxisType::None},
		{EKeys::Gamepad_LeftShoulder, true, false, true, false, false, EInputAxisType::None},
		{EKeys::TouchKeys[3], true, false, false, true, false, EInputAxisType::None},
		{EKeys::LeftShift, true, false, false, false, true, EInputAxisType::None},
		{EKeys::RightCommand, true, false, false, false, true, EInputAxisType::None},
		{FKey(TEXT("PageUp")), true, false, false, false, false, EInputAxisType::None},
		{FKey(TEXT("Gamepad_LeftStick_Left")), true, false, true, false, false, EInputAxisType::None},
		{FKey(TEXT("Enterr")), false, false, false, false, false, EInputAxisType::None},
		{FKey(), false, false, false, false, false, EInputAxisType::None},
	};
	for (const FCase& Case : Cases)
	{
		// Names the key in a failure message, since the loop shares its expectations among all
		// rows.
		SCOPED_TRACE(TCHAR_TO_UTF8(*Case.Key.ToString()));
		EXPECT_EQ(Case.Key.IsValid(), Case.bValid);
		EXPECT_EQ(Case.Key.IsMouseButton(), Case.bMouse);
		EXPECT_EQ(Case.Key.IsGamepadKey(), Case.bGamepad);
		EXPECT_EQ(Case.Key.IsTouch(), Case.bTouch);
		EXPECT_EQ(Case.Key.IsModifierKey(), Case.bModifier);
		EXPECT_EQ(Case.Key.GetAxisType(), Case.Axis);
	}
	EXPECT_EQ(EKeys::GetGamepadAcceptKey(), EKeys::Gamepad_FaceButton_Bottom);
	EXPECT_EQ(EKeys::GetGamepadBackKey(), EKeys::Gamepad_FaceButton_Right);
	// Names are matched without regard to case, as configuration files write them.
	EXPECT_EQ(FKey(TEXT("spacebar")), EKeys::SpaceBar);
}

TEST(InputCoreKeys, ModifierStateFollowsEachSideSeparately)
{
	FModifierKeysState State;
	State.SetKeyDown(EKeys::LeftShift, true);
	State.SetKeyDown(EKeys::RightShift, true);
	// Releasing the left key must leave the right one held, so shift as a whole stays down.
	State.SetKeyDown(EKeys::LeftShift, false);
	EXPECT_TRUE(State.IsShiftDown());
	EXPECT_FALSE(State.IsLeftShiftDown());
	// A is not a modifier; had it been recorded, the check after the right shift is released would
	// still find something down.
	State.SetKeyDown(EKeys::A, true);
	State.SetKeyDown(EKeys::RightShift, false);
	EXPECT_FALSE(State.AnyModifiersDown());
	State.SetKeyDown(EKeys::LeftCommand, true);
	EXPECT_TRUE(State.IsCommandDown());
	EXPECT_FALSE(State.IsControlDown());
}

TEST(InputCoreKeys, KeysReadAndWriteAsTheirBareNames)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bRead;
		const TCHAR* Name;
		// What must remain in the buffer after the key, so that a caller parsing a list or struct
		// can carry on from there.
		const TCHAR* Rest;
	};
	// Leading spaces and surrounding quotes are consumed, while a comma or closing bracket ends
	// the name and is left over. "NoSuchKey" still reads successfully, because an unregistered
	// name is kept. A missing name or an unclosed quote fails.
	const FCase Cases[] = {
		{TEXT("Enter"), true, TEXT("Enter"), TEXT("")},
		{TEXT("  Gamepad_DPad_Up,Tab"), true, TEXT("Gamepad_DPad_Up"), TEXT(",Tab")},
		{TEXT("\"SpaceBar\")"), true, TEXT("SpaceBar"), TEXT(")")},
		{TEXT("NoSuchKey)"), true, TEXT("NoSuchKey"), TEXT(")")},
		{TEXT(")"), false, TEXT(""), TEXT(")")},
		{TEXT("\"Unclosed"), false, TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Text));
		FKey Key;
		const TCHAR* Buffer = Case.Text;
		EXPECT_EQ(Key.ImportTextItem(Buffer, 0, nullptr, nullptr), Case.bRead);
		// After a failed read neither the key nor the buffer position is checked, so Name and Rest
		// are only placeholders in those rows.
		if (Case.bRead)
		{
			EXPECT_EQ(Key.ToString(), FString(Case.Name));
			EXPECT_EQ(FString(Buffer), FString(Case.Rest));
		}
	}
	FString Written;
	EXPECT_TRUE(EKeys::PageDown.ExportTextItem(Written, FKey(), nullptr, 0, nullptr));
	EXPECT_EQ(Written, FString(TEXT("PageDown")));
}

// Players read keys by their display names: words and symbols rather than the registered name,
// each a localisable text of "InputKeys" under the key's name; an unregistered name shows as is.
TEST(InputCoreKeys, DisplayNamesAreTheLongLocalisableNamesPlayersRead)
{
	struct FCase
	{
		const TCHAR* Key;
		const TCHAR* Shown;
	};
	const FCase Cases[] = {
		{TEXT("SpaceBar"), TEXT("Space Bar")},
		{TEXT("LeftControl"), TEXT("Left Ctrl")},
		{TEXT("NumPadSeven"), TEXT("Num 7")},
		{TEXT("Zero"), TEXT("0")},
		{TEXT("Semicolon"), TEXT(";")},
		{TEXT("Backslash"), TEXT("\\")},
		{TEXT("BackSpace"), TEXT("Backspace")},
		{TEXT("Gamepad_DPad_Up"), TEXT("Gamepad D-pad Up")},
		{TEXT("Gamepad_FaceButton_Bottom"), TEXT("Gamepad Face Button Bottom")},
		{TEXT("Gamepad_LeftThumbstick"), TEXT("Gamepad Left Thumbstick Button")},
		{TEXT("Touch3"), TEXT("Touch 3")},
	};
	for (const FCase& Case : Cases)
	{
		const FText Shown = FKey(Case.Key).GetDisplayName();
		EXPECT_EQ(Shown.ToString(), FString(Case.Shown)) << TCHAR_TO_UTF8(Case.Key);
		// Namespace and key are what a translation is looked up by, so changing either would
		// detach existing translations even if the visible text stayed the same.
		EXPECT_EQ(FTextInspector::GetNamespace(Shown).Get(FString()), FString(TEXT("InputKeys"))) << TCHAR_TO_UTF8(Case.Key);
		EXPECT_EQ(FTextInspector::GetKey(Shown).Get(FString()), FString(Case.Key)) << TCHAR_TO_UTF8(Case.Key);
		EXPECT_EQ(FKey(Case.Key).GetDisplayName(false).ToString(), FString(Case.Shown)) << "one name serves both forms";
	}
	EXPECT_EQ(FKey(TEXT("NotAKey")).GetDisplayName().ToString(), FString(TEXT("NotAKey")));
	// Without a namespace the text is not localisable, which is how the loop below recognises a
	// registered key that lacks a display name.
	EXPECT_FALSE(FTextInspector::GetNamespace(FKey(TEXT("NotAKey")).GetDisplayName()).IsSet());
	// A default key holds the empty FName, which prints as "None".
	EXPECT_EQ(FKey().GetDisplayName().ToString(), FString(TEXT("None")));
	// Every registered key has a name of its own for players.
	TArray<FKey> All;
	EKeys::GetAllKeys(All);
	for (const FKey& Key : All)
	{
		EXPECT_TRUE(FTextInspector::GetNamespace(Key.GetDisplayName()).IsSet()) << TCHAR_TO_UTF8(*Key.ToString());
	}
}
