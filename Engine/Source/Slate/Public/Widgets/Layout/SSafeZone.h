#pragma once
// The process-wide safe-zone scale override: when set, every safe margin is multiplied by it.
#include "CoreMinimal.h"
#include "Misc/Optional.h"

class SSafeZone
{
public:
	static void SetGlobalSafeZoneScale(TOptional<float> InScale) { GlobalSafeZoneScale() = InScale; }
	static TOptional<float> GetGlobalSafeZoneScale() { return GlobalSafeZoneScale(); }

private:
	static TOptional<float>& GlobalSafeZoneScale()
	{
		static TOptional<float> Scale;
		return Scale;
	}
};
