#include "Engine/AssetManager.h"
#include "UObject/UObjectGlobals.h"

UAssetManager* UAssetManager::Instance = nullptr;

UAssetManager& UAssetManager::Get()
{
	if (!Instance)
	{
		Instance = NewObject<UAssetManager>(GetTransientPackage(), UAssetManager::StaticClass(), FName(TEXT("AssetManager")));
		// Loads in flight hold what they loaded through their handles; the manager itself must
		// outlive every collection.
		Instance->AddToRoot();
	}
	return *Instance;
}
