/*
 * Stores the window resolution as two unsigned config properties and exposes them as one signed
 * point.
 */
#pragma once
// The player's settings of the game's window: its resolution here.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UGameUserSettings : public UObject
{
	UCLASS_BODY(UGameUserSettings, UObject, Engine, TEXT("GameUserSettings"))

public:
	FIntPoint GetScreenResolution() const { return FIntPoint(ResolutionSizeX, ResolutionSizeY); }
	void SetScreenResolution(FIntPoint Resolution)
	{
		// Clamped before the cast, as -1 would wrap to 4294967295; it becomes 0, which is
		// accepted.
		ResolutionSizeX = static_cast<uint32>(FMath::Max(Resolution.X, 0));
		ResolutionSizeY = static_cast<uint32>(FMath::Max(Resolution.Y, 0));
	}

	UPROPERTY(ResolutionSizeX, CPF_Config)
	uint32 ResolutionSizeX = 1920;
	UPROPERTY(ResolutionSizeY, CPF_Config)
	uint32 ResolutionSizeY = 1080;
};
