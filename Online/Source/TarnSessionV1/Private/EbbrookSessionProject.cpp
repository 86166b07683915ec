/*
 * Turns the module's settings into the address clients are given and the program rooms run, for
 * C++ callers and blueprints alike. Each call reads the class default object afresh and caches
 * nothing, so a changed setting counts from the next call. Callers must treat an empty string as
 * "not configured".
 */
#include "EbbrookSessionProject.h"

#include "EbbrookSessionLibrary.h"

const UEbbrookSessionProject* UEbbrookSessionProject::Get() { return GetDefault<UEbbrookSessionProject>(); }

FString EbbrookSessionPublicAddress()
{
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	if (!Settings) return FString();
	if (!Settings->bForceLocalTestMode) return Settings->PublicIP.TrimStartAndEnd();
	const FString Local = Settings->LocalTestPublicIP.TrimStartAndEnd();
	return Local.IsEmpty() ? FString(TEXT("127.0.0.1")) : Local;
}

FString EbbrookSessionRoomProgram()
{
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	if (!Settings) return FString();
	if (Settings->bForceLocalTestMode)
	{
		const FString Local = Settings->LocalTestServerProgramPath.TrimStartAndEnd();
		if (!Local.IsEmpty()) return Local;
	}
	return Settings->ServerProgramPath.TrimStartAndEnd();
}

FString UEbbrookSessionLibrary::GetSessionServerIP() { return EbbrookSessionPublicAddress(); }

bool UEbbrookSessionLibrary::IsLocalTestMode()
{
	const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
	return Settings && Settings->bForceLocalTestMode;
}

FString UEbbrookSessionLibrary::MakeSessionServerAddress(int32 Port)
{
	const FString Address = EbbrookSessionPublicAddress();
	// A failed StartSessionService gives port 0, which ends here as an empty string instead of an
	// address that looks usable.
	if (Address.IsEmpty() || Port < 1 || Port > 65535) return FString();
	return FString::Printf(TEXT("%s:%d"), *Address, Port);
}
