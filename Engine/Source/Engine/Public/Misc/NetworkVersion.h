#pragma once
// The version a client and a server compare when a connection opens. A game may replace both
// the local version and the compatibility rule through the two hooks.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

struct FNetworkVersion
{
	DECLARE_DELEGATE_RetVal(uint32, FGetLocalNetworkVersionOverride);
	DECLARE_DELEGATE_RetVal_TwoParams(bool, FIsNetworkCompatibleOverride, uint32, uint32);

	ENGINE_API static FGetLocalNetworkVersionOverride GetLocalNetworkVersionOverride;
	ENGINE_API static FIsNetworkCompatibleOverride IsNetworkCompatibleOverride;

	// The hook's version when bound, else the engine's own.
	ENGINE_API static uint32 GetLocalNetworkVersion();
	// The hook's answer when bound, else equal versions only.
	ENGINE_API static bool IsNetworkCompatible(uint32 LocalNetworkVersion, uint32 RemoteNetworkVersion);
};
