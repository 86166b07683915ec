#pragma once
// The platform's clipboard. There is no desktop here: the clipboard is the process's own, so
// that copy and paste between fields behave as they would, and tests can read what was copied.
#include "CoreMinimal.h"

struct FPlatformApplicationMisc
{
	SLATE_API static void ClipboardCopy(const TCHAR* Str);
	SLATE_API static void ClipboardPaste(FString& Dest);
};
