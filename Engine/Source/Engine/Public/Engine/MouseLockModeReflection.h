#pragma once
// Reflection of the mouse lock mode, so that reflected functions can take one. It lives apart
// from the player controller so that the controller's users need not see the object system's
// enumeration machinery.
#include "GameFramework/PlayerController.h"
#include "UObject/DeclarationMacros.h"
#include "UObject/ReflectionBuilder.h"

inline UEnum* UE_StaticEnum(EMouseLockMode*)
{
	static UEnum* Registered = nullptr;
	if (!Registered)
	{
		static const int64 Values[] = {0, 1, 2, 3};
		::UE::CoreUObject::Private::RegisterNativeEnum(Registered, TEXT("EMouseLockMode"), TEXT("Engine"),
			"DoNotLock, LockOnCapture, LockAlways, LockInFullscreen", Values, 4, sizeof(uint8), false);
	}
	return Registered;
}
inline const ::UE::CoreUObject::Private::FEnumAutoRegister UE_EnumAutoRegister_EMouseLockMode{[] { return UE_StaticEnum(static_cast<EMouseLockMode*>(nullptr)); }};
