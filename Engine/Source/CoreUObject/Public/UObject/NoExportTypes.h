#pragma once
// Reflection of the core value types that live in Core and so cannot declare themselves:
// GUIDs, integer points, date-times and soft object paths. Their fields are reflected as the engine names them,
// so configuration and struct text read "(A=1,B=2,C=3,D=4)", "(X=57000,Y=57100)" and
// "(Ticks=...)".
#include "Math/IntPoint.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/SoftObjectPath.h"

#include <type_traits>

UE_REFLECT_EXTERNAL_STRUCT(FGuid, CoreUObject, A, B, C, D)
UE_REFLECT_EXTERNAL_STRUCT(FIntPoint, CoreUObject, X, Y)

// FDateTime keeps its ticks private; it is exactly one int64, so the field sits at offset 0.
static_assert(sizeof(FDateTime) == sizeof(int64) && std::is_standard_layout_v<FDateTime>);
inline UScriptStruct* UE_StaticStruct(FDateTime*)
{
	static UScriptStruct* Registered = nullptr;
	if (!Registered)
	{
		::UE::CoreUObject::Private::RegisterNativeStruct<FDateTime>(Registered, TEXT("FDateTime"), TEXT("CoreUObject"),
			[](::UE::CoreUObject::Private::FMemberBuilder& Builder) { Builder.AddProperty<FDateTime, int64>(TEXT("Ticks"), 0); });
	}
	return Registered;
}
inline const ::UE::CoreUObject::Private::FTypeAutoRegister UE_ExternalStructAutoRegister_FDateTime{
	[] { return ::UE::CoreUObject::Private::AsStruct(UE_StaticStruct(static_cast<FDateTime*>(nullptr))); }};

// A soft object path has no reflected fields: it reads and writes itself as its path text.
inline UScriptStruct* UE_StaticStruct(FSoftObjectPath*)
{
	static UScriptStruct* Registered = nullptr;
	if (!Registered) ::UE::CoreUObject::Private::RegisterNativeStruct<FSoftObjectPath>(Registered, TEXT("FSoftObjectPath"), TEXT("CoreUObject"));
	return Registered;
}
inline const ::UE::CoreUObject::Private::FTypeAutoRegister UE_ExternalStructAutoRegister_FSoftObjectPath{
	[] { return ::UE::CoreUObject::Private::AsStruct(UE_StaticStruct(static_cast<FSoftObjectPath*>(nullptr))); }};
