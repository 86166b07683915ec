/*
 * Defines the engine's keys and answers questions about them from one static table of names, kind
 * flags and display names. On first use the table is turned into a registry with lookups by name
 * and an ordered key list, and the FKey queries go through it. An FKey itself carries only a name,
 * so a key outside the table can exist and be compared, but it is not valid and has no kind. The
 * text import and export deal in that bare name, and FModifierKeysState tracks modifiers by
 * comparing keys with the EKeys constants.
 */
#include "InputCoreTypes.h"

#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogInputKeys, Log, All);

namespace
{
// Bits that combine, one set per key: Gamepad_LeftX is KF_Gamepad | KF_Axis1D, or 1 + 16 = 17.
enum EKeyFlags : uint16
{
	// An ordinary keyboard key has no flag, so by flags alone it looks the same as an unregistered
	// key; FKey::IsValid tells them apart.
	KF_None = 0,
	KF_Gamepad = 1 << 0,
	KF_Mouse = 1 << 1,
	KF_Touch = 1 << 2,
	KF_Modifier = 1 << 3,
	// A table entry carries at most one of the two axis flags. GetAxisType tests this one first,
	// so it would win if both were set.
	KF_Axis1D = 1 << 4,
	KF_Axis2D = 1 << 5,
};

// The pointers refer to string literals, which live as long as the program, so the registry can
// keep them without copying.
struct FKeyEntry
{
	const TCHAR* Name;
	uint16 Flags;
	// The source text of the key's long display name, localised under "InputKeys" by key name.
	const TCHAR* DisplayName;
};

// Every key the engine knows. A key's kind never changes, so the table is built once.
const FKeyEntry GKeyTable[] = {
	{TEXT("AnyKey"), KF_None, TEXT("Any Key")},
	{TEXT("MouseX"), KF_Mouse | KF_Axis1D, TEXT("Mouse X")},
	{TEXT("MouseY"), KF_Mouse | KF_Axis1D, TEXT("Mouse Y")},
	{TEXT("Mouse2D"), KF_Mouse | KF_Axis2D, TEXT("Mouse XY 2D-Axis")},
	{TEXT("MouseScrollUp"), KF_Mouse, TEXT("Mouse Wheel Up")},
	{TEXT("MouseScrollDown"), KF_Mouse, TEXT("Mouse Wheel Down")},
	{TEXT("MouseWheelAxis"), KF_Mouse | KF_Axis1D, TEXT("Mouse Wheel Axis")},
	{TEXT("LeftMouseButton"), KF_Mouse, TEXT("Left Mouse Button")},
	{TEXT("RightMouseButton"), KF_Mouse, TEXT("Right Mouse Button")},
	{TEXT("MiddleMouseButton"), KF_Mouse, TEXT("Middle Mouse Button")},
	{TEXT("ThumbMouseButton"), KF_Mouse, TEXT("Thumb Mouse Button")},
	{TEXT("ThumbMouseButton2"), KF_Mouse, TEXT("Thumb Mouse Button 2")},
	{TEXT("BackSpace"), KF_None, TEXT("Backspace")},
	{TEXT("Tab"), KF_None, TEXT("Tab")},
	{TEXT("Enter"), KF_None, TEXT("Enter")},
	{TEXT("Pause"), KF_None, TEXT("Pause")},
	{TEXT("CapsLock"), KF_None, TEXT("Caps Lock")},
	{TEXT("Escape"), KF_None, TEXT("Escape")},
	{TEXT("SpaceBar"), KF_None, TEXT("Space Bar")},
	{TEXT("PageUp"), KF_None, TEXT("Page Up")},
	{TEXT("PageDown"), KF_None, TEXT("Page Down")},
	{TEXT("End"), KF_None, TEXT("End")},
	{TEXT("Home"), KF_None, TEXT("Home")},
	{TEXT("Left"), KF_None, TEXT("Left")},
	{TEXT("Up"), KF_None, TEXT("Up")},
	{TEXT("Right"), KF_None, TEXT("Right")},
	{TEXT("Down"), KF_None, TEXT("Down")},
	{TEXT("Insert"), KF_None, TEXT("Insert")},
	{TEXT("Delete"), KF_None, TEXT("Delete")},
	{TEXT("Zero"), KF_None, TEXT("0")},
	{TEXT("One"), KF_None, TEXT("1")},
	{TEXT("Two"), KF_None, TEXT("2")},
	{TEXT("Three"), KF_None, TEXT("3")},
	{TEXT("Four"), KF_None, TEXT("4")},
	{TEXT("Five"), KF_None, TEXT("5")},
	{TEXT("Six"), KF_None, TEXT("6")},
	{TEXT("Seven"), KF_None, TEXT("7")},
	{TEXT("Eight"), KF_None, TEXT("8")},
	{TEXT("Nine"), KF_None, TEXT("9")},
	{TEXT("A"), KF_None, TEXT("A")},
	{TEXT("B"), KF_None, TEXT("B")},
	{TEXT("C"), KF_None, TEXT("C")},
	{TEXT("D"), KF_None, TEXT("D")},
	{TEXT("E"), KF_None, TEXT("E")},
	{TEXT("F"), KF_None, TEXT("F")},
	{TEXT("G"), KF_None, TEXT("G")},
	{TEXT("H"), KF_None, TEXT("H")},
	{TEXT("I"), KF_None, TEXT("I")},
	{TEXT("J"), KF_None, TEXT("J")},
	{TEXT("K"), KF_None, TEXT("K")},
	{TEXT("L"), KF_None, TEXT("L")},
	{TEXT("M"), KF_None, TEXT("M")},
	{TEXT("N"), KF_None, TEXT("N")},
	{TEXT("O"), KF_None, TEXT("O")},
	{TEXT("P"), KF_None, TEXT("P")},
	{TEXT("Q"), KF_None, TEXT("Q")},
	{TEXT("R"), KF_None, TEXT("R")},
	{TEXT("S"), KF_None, TEXT("S")},
	{TEXT("T"), KF_None, TEXT("T")},
	{TEXT("U"), KF_None, TEXT("U")},
	{TEXT("V"), KF_None, TEXT("V")},
	{TEXT("W"), KF_None, TEXT("W")},
	{TEXT("X"), KF_None, TEXT("X")},
	{TEXT("Y"), KF_None, TEXT("Y")},
	{TEXT("Z"), KF_None, TEXT("Z")},
	{TEXT("F1"), KF_None, TEXT("F1")},
	{TEXT("F2"), KF_None, TEXT("F2")},
	{TEXT("F3"), KF_None, TEXT("F3")},
	{TEXT("F4"), KF_None, TEXT("F4")},
	{TEXT("F5"), KF_None, TEXT("F5")},
	{TEXT("F6"), KF_None, TEXT("F6")},
	{TEXT("F7"), KF_None, TEXT("F7")},
	{TEXT("F8"), KF_None, TEXT("F8")},
	{TEXT("F9"), KF_None, TEXT("F9")},
	{TEXT("F10"), KF_None, TEXT("F10")},
	{TEXT("F11"), KF_None, TEXT("F11")},
	{TEXT("F12"), KF_None, TEXT("F12")},
	{TEXT("NumPadZero"), KF_None, TEXT("Num 0")},
	{TEXT("NumPadOne"), KF_None, TEXT("Num 1")},
	{TEXT("NumPadTwo"), KF_None, TEXT("Num 2")},
	{TEXT("NumPadThree"), KF_None, TEXT("Num 3")},
	{TEXT("NumPadFour"), KF_None, TEXT("Num 4")},
	{TEXT("NumPadFive"), KF_None, TEXT("Num 5")},
	{TEXT("NumPadSix"), KF_None, TEXT("Num 6")},
	{TEXT("NumPadSeven"), KF_None, TEXT("Num 7")},
	{TEXT("NumPadEight"), KF_None, TEXT("Num 8")},
	{TEXT("NumPadNine"), KF_None, TEXT("Num 9")},
	{TEXT("Multiply"), KF_None, TEXT("Num *")},
	{TEXT("Add"), KF_None, TEXT("Num +")},
	{TEXT("Subtract"), KF_None, TEXT("Num -")},
	{TEXT("Decimal"), KF_None, TEXT("Num .")},
	{TEXT("Divide"), KF_None, TEXT("Num /")},
	{TEXT("Semicolon"), KF_None, TEXT(";")},
	{TEXT("Equals"), KF_None, TEXT("=")},
	{TEXT("Comma"), KF_None, TEXT(",")},
	{TEXT("Underscore"), KF_None, TEXT("_")},
	{TEXT("Hyphen"), KF_None, TEXT("-")},
	{TEXT("Period"), KF_None, TEXT(".")},
	{TEXT("Slash"), KF_None, TEXT("/")},
	{TEXT("Tilde"), KF_None, TEXT("`")},
	{TEXT("LeftBracket"), KF_None, TEXT("[")},
	{TEXT("Backslash"), KF_None, TEXT("\\")},
	{TEXT("RightBracket"), KF_None, TEXT("]")},
	{TEXT("Apostrophe"), KF_None, TEXT("'")},
	{TEXT("Ampersand"), KF_None, TEXT("&")},
	{TEXT("Asterix"), KF_None, TEXT("*")},
	{TEXT("Caret"), KF_None, TEXT("^")},
	{TEXT("Colon"), KF_None, TEXT(":")},
	{TEXT("Dollar"), KF_None, TEXT("$")},
	{TEXT("Exclamation"), KF_None, TEXT("!")},
	{TEXT("LeftParantheses"), KF_None, TEXT("(")},
	{TEXT("RightParantheses"), KF_None, TEXT(")")},
	{TEXT("Quote"), KF_None, TEXT("\"")},
	{TEXT("LeftShift"), KF_Modifier, TEXT("Left Shift")},
	{TEXT("RightShift"), KF_Modifier, TEXT("Right Shift")},
	{TEXT("LeftControl"), KF_Modifier, TEXT("Left Ctrl")},
	{TEXT("RightControl"), KF_Modifier, TEXT("Right Ctrl")},
	{TEXT("LeftAlt"), KF_Modifier, TEXT("Left Alt")},
	{TEXT("RightAlt"), KF_Modifier, TEXT("Right Alt")},
	{TEXT("LeftCommand"), KF_Modifier, TEXT("Left Cmd")},
	{TEXT("RightCommand"), KF_Modifier, TEXT("Right Cmd")},
	{TEXT("Gamepad_Left2D"), KF_Gamepad | KF_Axis2D, TEXT("Gamepad Left Thumbstick 2D-Axis")},
	{TEXT("Gamepad_LeftX"), KF_Gamepad | KF_Axis1D, TEXT("Gamepad Left Thumbstick X-Axis")},
	{TEXT("Gamepad_LeftY"), KF_Gamepad | KF_Axis1D, TEXT("Gamepad Left Thumbstick Y-Axis")},
	{TEXT("Gamepad_Right2D"), KF_Gamepad | KF_Axis2D, TEXT("Gamepad Right Thumbstick 2D-Axis")},
	{TEXT("Gamepad_RightX"), KF_Gamepad | KF_Axis1D, TEXT("Gamepad Right Thumbstick X-Axis")},
	{TEXT("Gamepad_RightY"), KF_Gamepad | KF_Axis1D, TEXT("Gamepad Right Thumbstick Y-Axis")},
	{TEXT("Gamepad_LeftTriggerAxis"), KF_Gamepad | KF_Axis1D, TEXT("Gamepad Left Trigger Axis")},
	{TEXT("Gamepad_RightTriggerAxis"), KF_Gamepad | KF_Axis1D, TEXT("Gamepad Right Trigger Axis")},
	{TEXT("Gamepad_LeftThumbstick"), KF_Gamepad, TEXT("Gamepad Left Thumbstick Button")},
	{TEXT("Gamepad_RightThumbstick"), KF_Gamepad, TEXT("Gamepad Right Thumbstick Button")},
	{TEXT("Gamepad_Special_Left"), KF_Gamepad, TEXT("Gamepad Special Left")},
	{TEXT("Gamepad_Special_Right"), KF_Gamepad, TEXT("Gamepad Special Right")},
	{TEXT("Gamepad_FaceButton_Bottom"), KF_Gamepad, TEXT("Gamepad Face Button Bottom")},
	{TEXT("Gamepad_FaceButton_Right"), KF_Gamepad, TEXT("Gamepad Face Button Right")},
	{TEXT("Gamepad_FaceButton_Left"), KF_Gamepad, TEXT("Gamepad Face Button Left")},
	{TEXT("Gamepad_FaceButton_Top"), KF_Gamepad, TEXT("Gamepad Face Button Top")},
	{TEXT("Gamepad_LeftShoulder"), KF_Gamepad, TEXT("Gamepad Left Shoulder")},
	{TEXT("Gamepad_RightShoulder"), KF_Gamepad, TEXT("Gamepad Right Shoulder")},
	{TEXT("Gamepad_LeftTrigger"), KF_Gamepad, TEXT("Gamepad Left Trigger")},
	{TEXT("Gamepad_RightTrigger"), KF_Gamepad, TEXT("Gamepad Right Trigger")},
	{TEXT("Gamepad_DPad_Up"), KF_Gamepad, TEXT("Gamepad D-pad Up")},
	{TEXT("Gamepad_DPad_Down"), KF_Gamepad, TEXT("Gamepad D-pad Down")},
	{TEXT("Gamepad_DPad_Right"), KF_Gamepad, TEXT("Gamepad D-pad Right")},
	{TEXT("Gamepad_DPad_Left"), KF_Gamepad, TEXT("Gamepad D-pad Left")},
	{TEXT("Gamepad_LeftStick_Up"), KF_Gamepad, TEXT("Gamepad Left Thumbstick Up")},
	{TEXT("Gamepad_LeftStick_Down"), KF_Gamepad, TEXT("Gamepad Left Thumbstick Down")},
	{TEXT("Gamepad_LeftStick_Right"), KF_Gamepad, TEXT("Gamepad Left Thumbstick Right")},
	{TEXT("Gamepad_LeftStick_Left"), KF_Gamepad, TEXT("Gamepad Left Thumbstick Left")},
	{TEXT("Gamepad_RightStick_Up"), KF_Gamepad, TEXT("Gamepad Right Thumbstick Up")},
	{TEXT("Gamepad_RightStick_Down"), KF_Gamepad, TEXT("Gamepad Right Thumbstick Down")},
	{TEXT("Gamepad_RightStick_Right"), KF_Gamepad, TEXT("Gamepad Right Thumbstick Right")},
	{TEXT("Gamepad_RightStick_Left"), KF_Gamepad, TEXT("Gamepad Right Thumbstick Left")},
	{TEXT("Touch1"), KF_Touch, TEXT("Touch 1")},
	{TEXT("Touch2"), KF_Touch, TEXT("Touch 2")},
	{TEXT("Touch3"), KF_Touch, TEXT("Touch 3")},
	{TEXT("Touch4"), KF_Touch, TEXT("Touch 4")},
	{TEXT("Touch5"), KF_Touch, TEXT("Touch 5")},
	{TEXT("Touch6"), KF_Touch, TEXT("Touch 6")},
	{TEXT("Touch7"), KF_Touch, TEXT("Touch 7")},
	{TEXT("Touch8"), KF_Touch, TEXT("Touch 8")},
	{TEXT("Touch9"), KF_Touch, TEXT("Touch 9")},
	{TEXT("Touch10"), KF_Touch, TEXT("Touch 10")},
	{TEXT("Touch11"), KF_Touch, TEXT("Touch 11")},
};

// Three views of the key table: two maps for lookups by name, and an array for listing. It is
// filled in the constructor and reached only through a const reference afterwards, so readers need
// no lock.
struct FKeyRegistry
{
	TMap<FName, uint16> FlagsByName;
	TMap<FName, const TCHAR*> DisplayNameByName;
	// Keeps the order of the table, which GetAllKeys passes on to its callers.
	TArray<FKey> Ordered;

	FKeyRegistry()
	{
		// Names in the table must be unique, also when case is ignored, as FName compares that
		// way. A second entry of the same name would replace the first one's flags and display
		// name but still appear twice in Ordered.
		for (const FKeyEntry& Entry : GKeyTable)
		{
			const FName Name(Entry.Name);
			FlagsByName.Add(Name, Entry.Flags);
			DisplayNameByName.Add(Name, Entry.DisplayName);
			Ordered.Add(FKey(Name));
		}
	}
};

const FKeyRegistry& Registry()
{
	// Built on the first call rather than at program start, so a query made while other globals
	// are being constructed still finds a filled registry. The language guarantees that only one
	// thread builds it.
	static const FKeyRegistry Instance;
	return Instance;
}

// Unregistered keys have no kind at all.
uint16 FlagsOf(const FKey& Key)
{
	// The empty key is answered without touching the registry.
	if (Key.KeyName.IsNone())
	{
		return 0;
	}
	const uint16* Flags = Registry().FlagsByName.Find(Key.KeyName);
	// Find returns null for a name that is not in the table. The resulting 0 makes every kind
	// query false and the axis type None.
	return Flags ? *Flags : 0;
}
}

// The key's name is made from the constant's own identifier, so the two cannot drift apart. The
// same spelling must also be in GKeyTable, or the constant would be a key that IsValid rejects.
#define MV_DEFINE_KEY(Name) const FKey EKeys::Name(TEXT(#Name))
MV_DEFINE_KEY(AnyKey);
MV_DEFINE_KEY(MouseX);
MV_DEFINE_KEY(MouseY);
MV_DEFINE_KEY(Mouse2D);
MV_DEFINE_KEY(MouseScrollUp);
MV_DEFINE_KEY(MouseScrollDown);
MV_DEFINE_KEY(MouseWheelAxis);
MV_DEFINE_KEY(LeftMouseButton);
MV_DEFINE_KEY(RightMouseButton);
MV_DEFINE_KEY(MiddleMouseButton);
MV_DEFINE_KEY(ThumbMouseButton);
MV_DEFINE_KEY(ThumbMouseButton2);
MV_DEFINE_KEY(BackSpace);
MV_DEFINE_KEY(Tab);
MV_DEFINE_KEY(Enter);
MV_DEFINE_KEY(Pause);
MV_DEFINE_KEY(CapsLock);
MV_DEFINE_KEY(Escape);
MV_DEFINE_KEY(SpaceBar);
MV_DEFINE_KEY(PageUp);
MV_DEFINE_KEY(PageDown);
MV_DEFINE_KEY(End);
MV_DEFINE_KEY(Home);
MV_DEFINE_KEY(Left);
MV_DEFINE_KEY(Up);
MV_DEFINE_KEY(Right);
MV_DEFINE_KEY(Down);
MV_DEFINE_KEY(Insert);
MV_DEFINE_KEY(Delete);
// Only some of the table's keys get a constant here. Others, such as B or F2, are made from their
// name, as in FKey(TEXT("B")), and are just as valid.
MV_DEFINE_KEY(A);
MV_DEFINE_KEY(C);
MV_DEFINE_KEY(V);
MV_DEFINE_KEY(X);
MV_DEFINE_KEY(Z);
MV_DEFINE_KEY(F1);
MV_DEFINE_KEY(LeftShift);
MV_DEFINE_KEY(RightShift);
MV_DEFINE_KEY(LeftControl);
MV_DEFINE_KEY(RightControl);
MV_DEFINE_KEY(LeftAlt);
MV_DEFINE_KEY(RightAlt);
MV_DEFINE_KEY(LeftCommand);
MV_DEFINE_KEY(RightCommand);
MV_DEFINE_KEY(Gamepad_Left2D);
MV_DEFINE_KEY(Gamepad_LeftX);
MV_DEFINE_KEY(Gamepad_LeftY);
MV_DEFINE_KEY(Gamepad_Right2D);
MV_DEFINE_KEY(Gamepad_RightX);
MV_DEFINE_KEY(Gamepad_RightY);
MV_DEFINE_KEY(Gamepad_LeftTriggerAxis);
MV_DEFINE_KEY(Gamepad_RightTriggerAxis);
MV_DEFINE_KEY(Gamepad_LeftThumbstick);
MV_DEFINE_KEY(Gamepad_RightThumbstick);
MV_DEFINE_KEY(Gamepad_Special_Left);
MV_DEFINE_KEY(Gamepad_Special_Right);
MV_DEFINE_KEY(Gamepad_FaceButton_Bottom);
MV_DEFINE_KEY(Gamepad_FaceButton_Right);
MV_DEFINE_KEY(Gamepad_FaceButton_Left);
MV_DEFINE_KEY(Gamepad_FaceButton_Top);
MV_DEFINE_KEY(Gamepad_LeftShoulder);
MV_DEFINE_KEY(Gamepad_RightShoulder);
MV_DEFINE_KEY(Gamepad_LeftTrigger);
MV_DEFINE_KEY(Gamepad_RightTrigger);
MV_DEFINE_KEY(Gamepad_DPad_Up);
MV_DEFINE_KEY(Gamepad_DPad_Down);
MV_DEFINE_KEY(Gamepad_DPad_Right);
MV_DEFINE_KEY(Gamepad_DPad_Left);
MV_DEFINE_KEY(Gamepad_LeftStick_Up);
MV_DEFINE_KEY(Gamepad_LeftStick_Down);
MV_DEFINE_KEY(Gamepad_LeftStick_Right);
MV_DEFINE_KEY(Gamepad_LeftStick_Left);
MV_DEFINE_KEY(Gamepad_RightStick_Up);
MV_DEFINE_KEY(Gamepad_RightStick_Down);
MV_DEFINE_KEY(Gamepad_RightStick_Right);
MV_DEFINE_KEY(Gamepad_RightStick_Left);
#undef MV_DEFINE_KEY

// The index is one less than the number in the name: TouchKeys[0] is Touch1 and TouchKeys[10] is
// Touch11. Adding a touch key means changing the array size here and in its declaration as well as
// the key table.
const FKey EKeys::TouchKeys[11] = {FKey(TEXT("Touch1")), FKey(TEXT("Touch2")), FKey(TEXT("Touch3")), FKey(TEXT("Touch4")),
	FKey(TEXT("Touch5")), FKey(TEXT("Touch6")), FKey(TEXT("Touch7")), FKey(TEXT("Touch8")), FKey(TEXT("Touch9")), FKey(TEXT("Touch10")),
	FKey(TEXT("Touch11"))};

// Accept is the bottom face button and back the right one. Both functions return references to the
// constants, which stay good for the whole run once those are constructed.
const FKey& EKeys::GetGamepadAcceptKey() { return Gamepad_FaceButton_Bottom; }
const FKey& EKeys::GetGamepadBackKey() { return Gamepad_FaceButton_Right; }

// Replaces what OutKeys held with a copy of the whole table in its order, including AnyKey and the
// axis keys, not just buttons.
void EKeys::GetAllKeys(TArray<FKey>& OutKeys) { OutKeys = Registry().Ordered; }

// Valid means listed in the key table; a key with any other name is not valid, even though it
// still has a name.
bool FKey::IsValid() const { return !KeyName.IsNone() && Registry().FlagsByName.Contains(KeyName); }

FText FKey::GetDisplayName(bool bLongDisplayName) const
{
	// Every key has one name for people, the long one; the short form shows it as well.
	(void)bLongDisplayName;
	// Find yields a pointer to the stored literal pointer, hence the double indirection; null
	// stands for both the empty key and an unregistered one.
	const TCHAR* const* DisplayName = KeyName.IsNone() ? nullptr : Registry().DisplayNameByName.Find(KeyName);
	if (!DisplayName)
	{
		// A name nobody registered still shows what the file or the caller said.
		return FText::FromName(KeyName);
	}
	// The key name is the lookup key for a translation and the table's text is the source:
	// SpaceBar is looked up under "InputKeys" with "Space Bar" as its source text.
	return FText::AsLocalizable_Advanced(TEXT("InputKeys"), KeyName.ToString(), *DisplayName);
}
// True for everything the table marks as mouse, not only buttons: MouseX, Mouse2D and the wheel
// entries count too. A caller that wants real buttons must also rule out IsAnalog.
bool FKey::IsMouseButton() const { return (FlagsOf(*this) & KF_Mouse) != 0; }
bool FKey::IsGamepadKey() const { return (FlagsOf(*this) & KF_Gamepad) != 0; }
bool FKey::IsTouch() const { return (FlagsOf(*this) & KF_Touch) != 0; }
bool FKey::IsModifierKey() const { return (FlagsOf(*this) & KF_Modifier) != 0; }
// True for both one- and two-axis keys. Gamepad_LeftTriggerAxis is analog, while
// Gamepad_LeftTrigger is the button form of the same control and is not.
bool FKey::IsAnalog() const { return GetAxisType() != EInputAxisType::None; }

EInputAxisType FKey::GetAxisType() const
{
	const uint16 Flags = FlagsOf(*this);
	if (Flags & KF_Axis1D)
	{
		return EInputAxisType::Axis1D;
	}
	// Mouse2D carries 2 + 32 = 34: the test for 16 fails, the test for 32 succeeds, and the result
	// is Axis2D.
	return (Flags & KF_Axis2D) ? EInputAxisType::Axis2D : EInputAxisType::None;
}

void FModifierKeysState::SetKeyDown(const FKey& Key, bool bDown)
{
	// Left and right keys are tracked apart, so releasing one Shift leaves the other one down.
	// Caps Lock is a toggle: it flips on a press and ignores the release, so from off, press,
	// release, press gives on, on, off. Each further down event flips it again, so a repeat passed
	// in here counts as a press. Other keys change nothing.
	if (Key == EKeys::LeftShift) bLeftShift = bDown;
	else if (Key == EKeys::RightShift) bRightShift = bDown;
	else if (Key == EKeys::LeftControl) bLeftControl = bDown;
	else if (Key == EKeys::RightControl) bRightControl = bDown;
	else if (Key == EKeys::LeftAlt) bLeftAlt = bDown;
	else if (Key == EKeys::RightAlt) bRightAlt = bDown;
	else if (Key == EKeys::LeftCommand) bLeftCommand = bDown;
	else if (Key == EKeys::RightCommand) bRightCommand = bDown;
	else if (Key == EKeys::CapsLock && bDown) bCapsLocked = !bCapsLocked;
}

// Appends the bare name, without quotes or parentheses, to whatever ValueStr already holds. Names
// from the key table contain none of the characters that end an unquoted name, so ImportTextItem
// reads them back whole.
bool FKey::ExportTextItem(FString& ValueStr, const FKey&, UObject*, int32, UObject*) const
{
	ValueStr += KeyName.ToString();
	return true;
}

// Reads one key name, quoted or bare, and moves Buffer past what it consumed so the caller can go
// on from there. On failure KeyName keeps its old value, but Buffer may already have moved.
bool FKey::ImportTextItem(const TCHAR*& Buffer, int32, UObject*, FOutputDevice*)
{
	if (!Buffer)
	{
		return false;
	}
	while (*Buffer == u' ' || *Buffer == u'\t')
	{
		++Buffer;
	}
	FString Text;
	if (*Buffer == u'"')
	{
		// Everything up to the next quote belongs to the name, including commas, spaces and
		// parentheses. There are no escapes, so a backslash is an ordinary character.
		for (++Buffer; *Buffer && *Buffer != u'"'; ++Buffer)
		{
			Text.AppendChar(*Buffer);
		}
		// The text ended before the closing quote.
		if (*Buffer != u'"')
		{
			return false;
		}
		// Steps over the closing quote, so the caller does not meet it as the next character.
		++Buffer;
	}
	else
	{
		// The character that ends a bare name is left unread, because it belongs to the
		// surrounding struct text: from "SpaceBar,X" the name is SpaceBar and Buffer stops at the
		// comma.
		for (; *Buffer && *Buffer != u',' && *Buffer != u')' && *Buffer != u' ' && *Buffer != u'\t'; ++Buffer)
		{
			Text.AppendChar(*Buffer);
		}
	}
	// Covers an empty pair of quotes as well as a separator or the end of the text where a name
	// should be.
	if (Text.IsEmpty())
	{
		return false;
	}
	KeyName = FName(*Text);
	// The text "None" gives the empty name, which is a proper way to say no key, so it raises no
	// warning.
	if (!IsValid() && !KeyName.IsNone())
	{
		UE_LOG(LogInputKeys, Warning, TEXT("\"%s\" is not a key; it is kept but matches no input"), *Text);
	}
	// An unknown name still counts as read, so the text is not lost and can be exported again
	// unchanged.
	return true;
}
