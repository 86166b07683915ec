#pragma once
// What the gradient parse cache holds, for checks from inside the module.
#include "CoreMinimal.h"

namespace VessaGradientCache
{
int32 Num();
bool Contains(const FString& Text);
}
