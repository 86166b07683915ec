/*
 * Holds a clipboard string and a virtual keyboard flag in function-local statics, each created on
 * first use and shared by the whole process; copied text stays in this string.
 */
#include "HAL/PlatformApplicationMisc.h"

namespace
{
FString& PlatformApplicationMisc_Clipboard()
{
	static FString Clipboard;
	return Clipboard;
}

bool& PlatformApplicationMisc_RequiresVirtualKeyboard()
{
	static bool bRequires = false;
	return bRequires;
}
}

void FPlatformApplicationMisc::ClipboardCopy(const TCHAR* Str)
{
	// A null string empties the clipboard.
	PlatformApplicationMisc_Clipboard() = Str ? FString(Str) : FString();
}

void FPlatformApplicationMisc::ClipboardPaste(FString& Dest)
{
	Dest = PlatformApplicationMisc_Clipboard();
}

bool FPlatformApplicationMisc::RequiresVirtualKeyboard()
{
	return PlatformApplicationMisc_RequiresVirtualKeyboard();
}

void FPlatformApplicationMisc::SetRequiresVirtualKeyboard(bool bRequires)
{
	PlatformApplicationMisc_RequiresVirtualKeyboard() = bRequires;
}
