#pragma once
// The platform's clipboard and what it says of its keyboard. There is no desktop here: the
// clipboard is the process's own, so that copy and paste between fields behave as they would,
// and tests can read what was copied.
#include "CoreMinimal.h"

struct FPlatformApplicationMisc
{
	SLATE_API static void ClipboardCopy(const TCHAR* Str);
	SLATE_API static void ClipboardPaste(FString& Dest);
	// True on a device without a hardware keyboard, where text fields open the on-screen one.
	// Off here; the executable (for a touch device) and tests switch it.
	SLATE_API static bool RequiresVirtualKeyboard();
	SLATE_API static void SetRequiresVirtualKeyboard(bool bRequires);
};
