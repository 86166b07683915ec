#include "HAL/PlatformApplicationMisc.h"

namespace
{
FString& PlatformApplicationMisc_Clipboard()
{
	static FString Clipboard;
	return Clipboard;
}
}

void FPlatformApplicationMisc::ClipboardCopy(const TCHAR* Str)
{
	PlatformApplicationMisc_Clipboard() = Str ? FString(Str) : FString();
}

void FPlatformApplicationMisc::ClipboardPaste(FString& Dest)
{
	Dest = PlatformApplicationMisc_Clipboard();
}
