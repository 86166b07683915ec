#pragma once
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

namespace UE::Core::Private
{
// Splits a parameter string into arguments by the Windows rules described at CreateProc.
CORE_API TArray<FString> SplitProcessParameters(const TCHAR* Parms);
}
