#pragma once
// Reflection of the input key, so that reflected records and settings can hold one. It lives
// here because the input types themselves do not know the object system.
#include "InputCoreTypes.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/DeclarationMacros.h"

UE_REFLECT_EXTERNAL_STRUCT(FKey, InputCore, KeyName)
