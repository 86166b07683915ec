#pragma once
// Reflection of the core value types that live in Core and so cannot declare themselves:
// GUIDs, integer points and intervals, date-times, timespans and soft object paths, and the math types. Their fields are reflected as the engine names them,
// so configuration and struct text read "(A=1,B=2,C=3,D=4)", "(X=57000,Y=57100)" and
// "(Ticks=...)".
#include "Math/IntPoint.h"
#include "Math/Interval.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/Timespan.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/SoftObjectPath.h"

#include <type_traits>

UE_REFLECT_EXTERNAL_STRUCT(FGuid, CoreUObject, A, B, C, D)
UE_REFLECT_EXTERNAL_STRUCT(FIntPoint, CoreUObject, X, Y)
UE_REFLECT_EXTERNAL_STRUCT(FInt32Interval, CoreUObject, Min, Max)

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

// FTimespan is laid out like FDateTime: one private int64 of ticks.
static_assert(sizeof(FTimespan) == sizeof(int64) && std::is_standard_layout_v<FTimespan>);
inline UScriptStruct* UE_StaticStruct(FTimespan*)
{
	static UScriptStruct* Registered = nullptr;
	if (!Registered)
	{
		::UE::CoreUObject::Private::RegisterNativeStruct<FTimespan>(Registered, TEXT("FTimespan"), TEXT("CoreUObject"),
			[](::UE::CoreUObject::Private::FMemberBuilder& Builder) { Builder.AddProperty<FTimespan, int64>(TEXT("Ticks"), 0); });
	}
	return Registered;
}
inline const ::UE::CoreUObject::Private::FTypeAutoRegister UE_ExternalStructAutoRegister_FTimespan{
	[] { return ::UE::CoreUObject::Private::AsStruct(UE_StaticStruct(static_cast<FTimespan*>(nullptr))); }};

// A soft object path has no reflected fields: it reads and writes itself as its path text.
inline UScriptStruct* UE_StaticStruct(FSoftObjectPath*)
{
	static UScriptStruct* Registered = nullptr;
	if (!Registered) ::UE::CoreUObject::Private::RegisterNativeStruct<FSoftObjectPath>(Registered, TEXT("FSoftObjectPath"), TEXT("CoreUObject"));
	return Registered;
}
inline const ::UE::CoreUObject::Private::FTypeAutoRegister UE_ExternalStructAutoRegister_FSoftObjectPath{
	[] { return ::UE::CoreUObject::Private::AsStruct(UE_StaticStruct(static_cast<FSoftObjectPath*>(nullptr))); }};

// The math types, with the engine's field names, so struct text reads "(X=1.0,Y=2.0,Z=3.0)",
// "(Pitch=..,Yaw=..,Roll=..)", "(R=..,G=..,B=..,A=..)". The templates live in UE::Math, where
// the lookup of their reflection is made.
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "Math/Rotator.h"
#include "Math/Quat.h"
#include "Math/Transform.h"
#include "Math/Box.h"
#include "Math/Box2D.h"
#include "Math/Matrix.h"
#include "Math/Plane.h"
#include "Math/Color.h"
#include "Math/IntVector.h"
#include "Layout/Margin.h"

namespace UE::Math
{
using ::FVector;
using ::FVector3f;
using ::FVector2D;
using ::FVector2f;
using ::FVector4;
using ::FVector4f;
using ::FRotator;
using ::FQuat;
using ::FTransform;
using ::FBox;
using ::FBox2D;
using ::FPlane;
using ::FMatrix;
UE_REFLECT_EXTERNAL_STRUCT(FVector, CoreUObject, X, Y, Z)
UE_REFLECT_EXTERNAL_STRUCT(FVector3f, CoreUObject, X, Y, Z)
UE_REFLECT_EXTERNAL_STRUCT(FVector2D, CoreUObject, X, Y)
UE_REFLECT_EXTERNAL_STRUCT(FVector2f, CoreUObject, X, Y)
UE_REFLECT_EXTERNAL_STRUCT(FVector4, CoreUObject, X, Y, Z, W)
UE_REFLECT_EXTERNAL_STRUCT(FVector4f, CoreUObject, X, Y, Z, W)
UE_REFLECT_EXTERNAL_STRUCT(FRotator, CoreUObject, Pitch, Yaw, Roll)
UE_REFLECT_EXTERNAL_STRUCT(FQuat, CoreUObject, X, Y, Z, W)
UE_REFLECT_EXTERNAL_STRUCT(FTransform, CoreUObject, Rotation, Translation, Scale3D)
UE_REFLECT_EXTERNAL_STRUCT(FBox, CoreUObject, Min, Max, IsValid)
UE_REFLECT_EXTERNAL_STRUCT(FBox2D, CoreUObject, Min, Max, bIsValid)
UE_REFLECT_EXTERNAL_STRUCT(FPlane, CoreUObject, X, Y, Z, W)

// A matrix is reflected as its four rows, each a plane, so struct text reads
// "(XPlane=(X=..,Y=..,Z=..,W=..),YPlane=..,ZPlane=..,WPlane=..)". The rows are laid out back to
// back in M, exactly as four planes would be.
static_assert(sizeof(FPlane) == 4 * sizeof(double) && sizeof(FMatrix) == 4 * sizeof(FPlane), "a matrix row is a plane");
inline UScriptStruct* UE_StaticStruct(FMatrix*)
{
	static UScriptStruct* Registered = nullptr;
	if (!Registered)
	{
		::UE::CoreUObject::Private::RegisterNativeStruct<FMatrix>(Registered, TEXT("FMatrix"), TEXT("CoreUObject"),
			[](::UE::CoreUObject::Private::FMemberBuilder& Builder)
			{
				Builder.AddProperty<FMatrix, FPlane>(TEXT("XPlane"), 0 * sizeof(FPlane));
				Builder.AddProperty<FMatrix, FPlane>(TEXT("YPlane"), 1 * sizeof(FPlane));
				Builder.AddProperty<FMatrix, FPlane>(TEXT("ZPlane"), 2 * sizeof(FPlane));
				Builder.AddProperty<FMatrix, FPlane>(TEXT("WPlane"), 3 * sizeof(FPlane));
			});
	}
	return Registered;
}
inline const ::UE::CoreUObject::Private::FTypeAutoRegister UE_ExternalStructAutoRegister_FMatrix{
	[] { return ::UE::CoreUObject::Private::AsStruct(UE_StaticStruct(static_cast<FMatrix*>(nullptr))); }};
}

UE_REFLECT_EXTERNAL_STRUCT(FLinearColor, CoreUObject, R, G, B, A)
UE_REFLECT_EXTERNAL_STRUCT(FColor, CoreUObject, B, G, R, A)
UE_REFLECT_EXTERNAL_STRUCT(FIntVector, CoreUObject, X, Y, Z)
UE_REFLECT_EXTERNAL_STRUCT(FMargin, CoreUObject, Left, Top, Right, Bottom)
