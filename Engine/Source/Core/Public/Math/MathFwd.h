/*
 * Lets headers name the math types in pointers, references and function signatures without
 * including their full definitions. The templates are declared once in UE::Math, and the aliases
 * bind them to double or float. Aliases with the same arguments are one type: FVector and
 * FVector3d cannot be told apart by overloads, while FVector and FVector3f are unrelated types.
 */
#pragma once
// Forward declarations of the math types and the engine's short names for them.
// Double precision unless the name ends in f.
#include "CoreTypes.h"

namespace UE::Math
{
// These are incomplete here, so code that creates a value, reads a member or takes sizeof must
// include the header that defines the template.
template <typename T> struct TVector;
template <typename T> struct TVector2;
template <typename T> struct TVector4;
template <typename T> struct TRotator;
template <typename T> struct TQuat;
template <typename T> struct TMatrix;
template <typename T> struct TPlane;
template <typename T> struct TTransform;
template <typename T> struct TBox;
template <typename T> struct TBox2;
}

using FVector = UE::Math::TVector<double>;
using FVector3d = UE::Math::TVector<double>;
using FVector3f = UE::Math::TVector<float>;
using FVector2D = UE::Math::TVector2<double>;
using FVector2f = UE::Math::TVector2<float>;
using FVector4 = UE::Math::TVector4<double>;
using FVector4d = UE::Math::TVector4<double>;
using FVector4f = UE::Math::TVector4<float>;
using FRotator = UE::Math::TRotator<double>;
using FRotator3f = UE::Math::TRotator<float>;
using FQuat = UE::Math::TQuat<double>;
using FQuat4f = UE::Math::TQuat<float>;
using FMatrix = UE::Math::TMatrix<double>;
using FMatrix44d = UE::Math::TMatrix<double>;
using FMatrix44f = UE::Math::TMatrix<float>;
using FPlane = UE::Math::TPlane<double>;
using FPlane4f = UE::Math::TPlane<float>;
using FTransform = UE::Math::TTransform<double>;
using FTransform3f = UE::Math::TTransform<float>;
using FBox = UE::Math::TBox<double>;
using FBox3f = UE::Math::TBox<float>;
using FBox2D = UE::Math::TBox2<double>;
using FBox2f = UE::Math::TBox2<float>;

// Plain structs rather than templates, so they have no float and double variants to alias.
struct FIntPoint;
struct FIntVector;
struct FIntRect;
struct FColor;
struct FLinearColor;
struct FFloat16;
struct FPackedNormal;
struct FBoxSphereBounds;
struct FRandomStream;
struct FMargin;
