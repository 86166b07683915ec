#pragma once
// Facts about the machine and the request to end the program. The machine facts can be
// replaced by tests so that what is derived from them is checkable.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/Optional.h"

struct FPlatformMisc
{
	// Ends the frame loop in order (bForce ends the process at once).
	CORE_API static void RequestExit(bool bForce, const TCHAR* CallSite = nullptr);
	CORE_API static bool IsRequestingExit();
	CORE_API static void CancelRequestExit();
	CORE_API static int32 GetRequestedExitCode();
	CORE_API static void RequestExitWithStatus(bool bForce, uint8 ReturnCode);

	// Hardware address of the first network adapter that reports one; empty when none does.
	CORE_API static TArray<uint8> GetMacAddress();
	// The machine's login identifier: 32 hexadecimal digits, empty when there is none.
	CORE_API static FString GetLoginId();
	CORE_API static FString GetPlatformName();
	// The platform's own device identifier; Linux has none, so it is empty.
	CORE_API static FString GetDeviceId();

	struct FTestOverrides
	{
		TOptional<TArray<uint8>> MacAddress;
		TOptional<FString> LoginId;
		TOptional<FString> PlatformName;
		TOptional<FString> DeviceId;
	};
	// Tests replace the machine facts; an unset field keeps the real one.
	CORE_API static void SetTestOverrides(const FTestOverrides& Overrides);
	CORE_API static void ClearTestOverrides();
};

struct FPlatformProperties
{
	static const char* PlatformName() { return "Linux"; }
	static const char* IniPlatformName() { return "Linux"; }
	static bool IsServerOnly() { return false; }
	static bool RequiresCookedData() { return false; }
};
