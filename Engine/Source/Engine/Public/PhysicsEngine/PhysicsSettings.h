#pragma once
// The project's physics settings ([/Script/Engine.PhysicsSettings] of the Engine configuration).
#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"

class UPhysicsSettings : public UDeveloperSettings
{
	UCLASS_BODY(UPhysicsSettings, UDeveloperSettings, Engine, CLASS_DefaultConfig, TEXT("Engine"))

public:
	static UPhysicsSettings* Get() { return GetMutableDefault<UPhysicsSettings>(); }

	// Keeps the UVs of complex collision, so that a hit can be turned into a texture position
	// (UGameplayStatics::FindCollisionUV). Off by default: the data costs memory.
	UPROPERTY(bSupportUVFromHitResults, CPF_Config)
	bool bSupportUVFromHitResults = false;
};
