#pragma once
// Data assets: objects that hold data and live in packages under Content. Their classes are
// the engine's ("/Script/Engine.DataAsset"), so assets name them as the engine does.
#include "UObject/Object.h"

class UDataAsset : public UObject
{
	UCLASS_BODY(UDataAsset, UObject, Engine, CLASS_Abstract)
};

class UPrimaryDataAsset : public UDataAsset
{
	UCLASS_BODY(UPrimaryDataAsset, UDataAsset, Engine, CLASS_Abstract)
};
