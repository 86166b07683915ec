/*
 * Builds two lookup tables once, inside the single manager that Get creates on its first call: one
 * from key to virtual key code, one from key to character. GetCodesFromKey returns pointers into
 * those tables, which stay valid because only the constructor fills them.
 */
#include "InputKeyManager.h"

FInputKeyManager& FInputKeyManager::Get()
{
	static FInputKeyManager Manager;
	return Manager;
}

FInputKeyManager::FInputKeyManager()
{
	// Letters and digits type their own (upper-case) character; the platform's character event
	// carries the case.
	for (TCHAR Letter = 'A'; Letter <= 'Z'; ++Letter)
	{
		// The trailing zero ends the one-letter string that names the key.
		const TCHAR Name[2] = {Letter, 0};
		KeyCodes.Add(FKey(Name), Letter);
		CharCodes.Add(FKey(Name), Letter);
	}
	static const TCHAR* const Digits[] = {TEXT("Zero"), TEXT("One"), TEXT("Two"), TEXT("Three"), TEXT("Four"), TEXT("Five"), TEXT("Six"),
		TEXT("Seven"), TEXT("Eight"), TEXT("Nine")};
	for (uint32 Digit = 0; Digit < 10; ++Digit)
	{
		// The table index is the digit, so "Seven" gets '0' + 7 = 55 in both maps.
		KeyCodes.Add(FKey(Digits[Digit]), '0' + Digit);
		CharCodes.Add(FKey(Digits[Digit]), '0' + Digit);
	}
	KeyCodes.Add(EKeys::SpaceBar, ' ');
	CharCodes.Add(EKeys::SpaceBar, ' ');
	KeyCodes.Add(EKeys::BackSpace, 0x08);
	KeyCodes.Add(EKeys::Tab, 0x09);
	KeyCodes.Add(EKeys::Enter, 0x0D);
	KeyCodes.Add(EKeys::Escape, 0x1B);
	KeyCodes.Add(EKeys::Left, 0x25);
	KeyCodes.Add(EKeys::Up, 0x26);
	KeyCodes.Add(EKeys::Right, 0x27);
	KeyCodes.Add(EKeys::Down, 0x28);
	KeyCodes.Add(EKeys::Delete, 0x2E);
}

void FInputKeyManager::GetCodesFromKey(const FKey Key, const uint32*& KeyCode, const uint32*& CharCode) const
{
	KeyCode = KeyCodes.Find(Key);
	CharCode = CharCodes.Find(Key);
}
