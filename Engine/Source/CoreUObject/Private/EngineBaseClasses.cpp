// The engine base classes this module declares are registered with it, so that assets and
// class paths find them even where no code names them.
#include "Engine/DataAsset.h"
#include "Engine/DeveloperSettings.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "UObject/FieldNotification.h"
