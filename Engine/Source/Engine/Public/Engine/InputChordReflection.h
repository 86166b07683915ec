#pragma once
// Reflection of the key chord, so that reflected records and controls can hold one. Apart from
// the key's reflection because few users need it and the chord's header is widely included.
#include "Components/InputComponent.h"
#include "Engine/InputKeyReflection.h"
#include "UObject/DeclarationMacros.h"
#include "UObject/ReflectionBuilder.h"

UE_REFLECT_EXTERNAL_STRUCT(FInputChord, Engine, Key, bShift, bCtrl, bAlt, bCmd)
