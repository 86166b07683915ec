#pragma once
// Blueprint helpers for the owner's public room addresses.
#include "Kismet/BlueprintFunctionLibrary.h"

#ifndef TARNSESSIONV1_API
#define TARNSESSIONV1_API
#endif

class UEbbrookSessionLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UEbbrookSessionLibrary, UBlueprintFunctionLibrary, TarnSessionV1)

public:
	UFUNCTION(GetSessionServerIP, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TARNSESSIONV1_API static FString GetSessionServerIP();
	UFUNCTION(IsLocalTestMode, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TARNSESSIONV1_API static bool IsLocalTestMode();
	// "<public address>:<Port>"; empty without an address or for a port outside 1..65535.
	UFUNCTION(MakeSessionServerAddress, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "Port")
	TARNSESSIONV1_API static FString MakeSessionServerAddress(int32 Port);
};
