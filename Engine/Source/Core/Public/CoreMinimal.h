#pragma once
// The common include of the engine layer's value types.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/CString.h"
#include "UObject/NameTypes.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"
#include "Templates/Tuple.h"
#include "Misc/Optional.h"
#include "Containers/SparseArray.h"
#include "Containers/Set.h"
#include "Containers/Map.h"
