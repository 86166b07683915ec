#pragma once
// The asset manager: the process's one owner of the streamable manager that game code and
// plug-ins load soft references through. It is made on first use and lives until the process
// ends.
#include "CoreMinimal.h"
#include "Engine/StreamableManager.h"
#include "UObject/Object.h"

class UAssetManager : public UObject
{
	UCLASS_BODY(UAssetManager, UObject, Engine)

public:
	static UAssetManager& Get();
	static bool IsInitialized() { return Instance != nullptr; }
	FStreamableManager& GetStreamableManager() { return StreamableManager; }

private:
	static UAssetManager* Instance;
	FStreamableManager StreamableManager;
};
