/*
 * Reads and writes an object's property, named by a dotted path, through one intermediate value
 * that can hold every supported type. The path is resolved against the object's class and the
 * result is cached, then turned into a container address for the particular object. The property's
 * type maps to a value kind, and that kind decides how raw memory is converted to and from the
 * intermediate value. Writes try a native setter, then a setter function, then the property's
 * memory. An unresolved path or an unsupported type makes reads and writes return false.
 */
#include "TrackInstancePropertyBindings.h"

#include "Math/Color.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "UObject/NoExportTypes.h"

#include <cstring>

namespace UE::MovieScene
{
namespace
{
// The null pointer only carries the type T into overload resolution; there is no object behind it.
template <typename T>
UScriptStruct* StructOf()
{
	return UE_StaticStruct(static_cast<T*>(nullptr));
}

float ToFloat(double Value) { return static_cast<float>(Value); }
}

// Structs are matched by identity, so a struct merely derived from a supported one gives None. A
// null property also gives None, which lets callers pass in an unresolved property and test the
// kind alone.
EPropertyValueKind GetPropertyValueKind(const FProperty* Property)
{
	if (!Property)
	{
		return EPropertyValueKind::None;
	}
	if (CastField<FFloatProperty>(Property)) return EPropertyValueKind::Float;
	if (CastField<FDoubleProperty>(Property)) return EPropertyValueKind::Double;
	if (CastField<FBoolProperty>(Property)) return EPropertyValueKind::Bool;
	const FStructProperty* Struct = CastField<FStructProperty>(Property);
	if (!Struct)
	{
		return EPropertyValueKind::None;
	}
	if (Struct->Struct == StructOf<FRotator>()) return EPropertyValueKind::Rotator;
	if (Struct->Struct == StructOf<FVector2D>()) return EPropertyValueKind::Vector2d;
	if (Struct->Struct == StructOf<FVector>()) return EPropertyValueKind::Vector3d;
	if (Struct->Struct == StructOf<FVector4>()) return EPropertyValueKind::Vector4d;
	if (Struct->Struct == StructOf<FVector2f>()) return EPropertyValueKind::Vector2f;
	if (Struct->Struct == StructOf<FVector3f>()) return EPropertyValueKind::Vector3f;
	if (Struct->Struct == StructOf<FVector4f>()) return EPropertyValueKind::Vector4f;
	if (Struct->Struct == StructOf<FLinearColor>()) return EPropertyValueKind::LinearColor;
	if (Struct->Struct == StructOf<FColor>()) return EPropertyValueKind::Color;
	return EPropertyValueKind::None;
}

// Byte count of the C++ type that ReadPropertyValue and WritePropertyValue cast to for the same
// kind, so the three switches must stay in step. None gives 0.
int32 GetPropertyValueSize(EPropertyValueKind Kind)
{
	switch (Kind)
	{
	case EPropertyValueKind::Float: return sizeof(float);
	case EPropertyValueKind::Double: return sizeof(double);
	case EPropertyValueKind::Bool: return sizeof(bool);
	case EPropertyValueKind::Rotator: return sizeof(FRotator);
	case EPropertyValueKind::Vector2d: return sizeof(FVector2D);
	case EPropertyValueKind::Vector3d: return sizeof(FVector);
	case EPropertyValueKind::Vector4d: return sizeof(FVector4);
	case EPropertyValueKind::Vector2f: return sizeof(FVector2f);
	case EPropertyValueKind::Vector3f: return sizeof(FVector3f);
	case EPropertyValueKind::Vector4f: return sizeof(FVector4f);
	case EPropertyValueKind::LinearColor: return sizeof(FLinearColor);
	case EPropertyValueKind::Color: return sizeof(FColor);
	default: return 0;
	}
}

// Widens the value at Data to doubles, or sets Bool for a bool. Data must be aligned for the
// kind's type, since it is dereferenced directly. Components that the kind lacks keep their
// initial values.
FIntermediateValue ReadPropertyValue(EPropertyValueKind Kind, const void* Data)
{
	FIntermediateValue Out;
	if (!Data)
	{
		// Without data, four-component vectors still get W = 1; the other kinds, LinearColor and
		// Color included, return the initial value.
		if (Kind == EPropertyValueKind::Vector4d || Kind == EPropertyValueKind::Vector4f)
		{
			Out.Components[3] = 1.0;
		}
		return Out;
	}
	double* C = Out.Components;
	switch (Kind)
	{
	case EPropertyValueKind::Float: C[0] = *static_cast<const float*>(Data); break;
	case EPropertyValueKind::Double: C[0] = *static_cast<const double*>(Data); break;
	case EPropertyValueKind::Bool: Out.Bool = *static_cast<const bool*>(Data) ? 1 : 0; break;
	case EPropertyValueKind::Rotator:
	{
		const FRotator& R = *static_cast<const FRotator*>(Data);
		// Component order is roll, pitch, yaw, which is not the order of FRotator's constructor.
		// WritePropertyValue relies on the same order.
		C[0] = R.Roll;
		C[1] = R.Pitch;
		C[2] = R.Yaw;
		break;
	}
	case EPropertyValueKind::Vector2d: { const FVector2D& V = *static_cast<const FVector2D*>(Data); C[0] = V.X; C[1] = V.Y; break; }
	case EPropertyValueKind::Vector3d: { const FVector& V = *static_cast<const FVector*>(Data); C[0] = V.X; C[1] = V.Y; C[2] = V.Z; break; }
	case EPropertyValueKind::Vector4d: { const FVector4& V = *static_cast<const FVector4*>(Data); C[0] = V.X; C[1] = V.Y; C[2] = V.Z; C[3] = V.W; break; }
	case EPropertyValueKind::Vector2f: { const FVector2f& V = *static_cast<const FVector2f*>(Data); C[0] = V.X; C[1] = V.Y; break; }
	case EPropertyValueKind::Vector3f: { const FVector3f& V = *static_cast<const FVector3f*>(Data); C[0] = V.X; C[1] = V.Y; C[2] = V.Z; break; }
	case EPropertyValueKind::Vector4f: { const FVector4f& V = *static_cast<const FVector4f*>(Data); C[0] = V.X; C[1] = V.Y; C[2] = V.Z; C[3] = V.W; break; }
	case EPropertyValueKind::LinearColor: { const FLinearColor& V = *static_cast<const FLinearColor*>(Data); C[0] = V.R; C[1] = V.G; C[2] = V.B; C[3] = V.A; break; }
	case EPropertyValueKind::Color:
	{
		// Animation runs in linear space: the bytes are decoded through the sRGB table.
		const FColor& V = *static_cast<const FColor*>(Data);
		C[0] = FLinearColor::sRGBToLinearTable[V.R];
		C[1] = FLinearColor::sRGBToLinearTable[V.G];
		C[2] = FLinearColor::sRGBToLinearTable[V.B];
		// Alpha is not gamma encoded, so it is only scaled: 51 becomes 0.2.
		C[3] = static_cast<double>(V.A) / 255.0;
		break;
	}
	default: break;
	}
	return Out;
}

// Inverse of ReadPropertyValue. Float kinds lose precision here because the components are
// doubles. None writes nothing.
void WritePropertyValue(EPropertyValueKind Kind, const FIntermediateValue& Value, void* Data)
{
	if (!Data)
	{
		return;
	}
	const double* C = Value.Components;
	switch (Kind)
	{
	case EPropertyValueKind::Float: *static_cast<float*>(Data) = ToFloat(C[0]); break;
	case EPropertyValueKind::Double: *static_cast<double*>(Data) = C[0]; break;
	case EPropertyValueKind::Bool: *static_cast<bool*>(Data) = Value.Bool != 0; break;
	// The constructor takes pitch, yaw, roll, hence the indices 1, 2, 0 for components stored as
	// roll, pitch, yaw.
	case EPropertyValueKind::Rotator: *static_cast<FRotator*>(Data) = FRotator(C[1], C[2], C[0]); break;
	case EPropertyValueKind::Vector2d: *static_cast<FVector2D*>(Data) = FVector2D(C[0], C[1]); break;
	case EPropertyValueKind::Vector3d: *static_cast<FVector*>(Data) = FVector(C[0], C[1], C[2]); break;
	case EPropertyValueKind::Vector4d: *static_cast<FVector4*>(Data) = FVector4(C[0], C[1], C[2], C[3]); break;
	case EPropertyValueKind::Vector2f: *static_cast<FVector2f*>(Data) = FVector2f(ToFloat(C[0]), ToFloat(C[1])); break;
	case EPropertyValueKind::Vector3f: *static_cast<FVector3f*>(Data) = FVector3f(ToFloat(C[0]), ToFloat(C[1]), ToFloat(C[2])); break;
	case EPropertyValueKind::Vector4f: *static_cast<FVector4f*>(Data) = FVector4f(ToFloat(C[0]), ToFloat(C[1]), ToFloat(C[2]), ToFloat(C[3])); break;
	case EPropertyValueKind::LinearColor: *static_cast<FLinearColor*>(Data) = FLinearColor(ToFloat(C[0]), ToFloat(C[1]), ToFloat(C[2]), ToFloat(C[3])); break;
	// Components are linear, so they are encoded back to sRGB bytes, undoing the table lookup done
	// on reading.
	case EPropertyValueKind::Color:
		*static_cast<FColor*>(Data) = FLinearColor(ToFloat(C[0]), ToFloat(C[1]), ToFloat(C[2]), ToFloat(C[3])).ToFColorSRGB();
		break;
	default: break;
	}
}
}

// Derives the setter names to look for: "Opacity" gives "SetOpacity", while "bHidden" gives
// "SetbHidden" and, as a second choice, "SetHidden". The length check keeps a property named just
// "b" from producing a bare "Set".
FTrackInstancePropertyBindings::FTrackInstancePropertyBindings(FName InPropertyName, const FString& InPropertyPath)
	: PropertyName(InPropertyName), PropertyPath(InPropertyPath)
{
	const FString Name = InPropertyName.ToString();
	FunctionName = FName(*(FString(TEXT("Set")) + Name));
	if (Name.Len() > 1 && Name[0] == TEXT('b'))
	{
		BoolFunctionName = FName(*(FString(TEXT("Set")) + Name.RightChop(1)));
	}
}

// Keeps the resolution of one class at a time: objects of the same class in a row reuse it, and
// another class overwrites it. The returned reference is to that shared member, so its contents
// change when a different class is resolved.
const FTrackInstancePropertyBindings::FClassResolution& FTrackInstancePropertyBindings::ResolveClass(const UClass* Class, UObject& Object) const
{
	if (Class && Resolution.Class.Get() == Class)
	{
		return Resolution;
	}
	Resolution = FClassResolution();
	// Recorded before the walk, so a path that fails is remembered too and is not searched again
	// for the same class.
	Resolution.Class = const_cast<UClass*>(Class);
	TArray<FString> Segments;
	PropertyPath.ParseIntoArray(Segments, TEXT("."), true);
	// An empty path, or one made only of dots, falls back to the property name.
	if (Segments.Num() == 0)
	{
		Segments.Add(PropertyName.ToString());
	}
	const UStruct* Owner = Class;
	// Each segment but the last must name a struct, whose type is searched for the next one. For
	// "A.B.C", the structs A and B are collected and C becomes the property.
	for (int32 Index = 0; Index < Segments.Num(); ++Index)
	{
		FProperty* Property = Owner ? Owner->FindPropertyByName(FName(*Segments[Index])) : nullptr;
		if (!Property)
		{
			Resolution.Structs.Reset();
			return Resolution;
		}
		if (Index + 1 == Segments.Num())
		{
			Resolution.Property = Property;
			break;
		}
		FStructProperty* Struct = CastField<FStructProperty>(Property);
		if (!Struct)
		{
			Resolution.Structs.Reset();
			return Resolution;
		}
		Resolution.Structs.Add(Struct);
		Owner = Struct->Struct;
	}
	// Setter functions are looked up on the object itself, so they apply only to its direct
	// properties, not to members nested in a struct.
	if (Resolution.Property && Segments.Num() == 1)
	{
		Resolution.SetterFunction = Object.FindFunction(FunctionName);
		if (!Resolution.SetterFunction && !BoolFunctionName.IsNone() && CastField<FBoolProperty>(Resolution.Property))
		{
			Resolution.SetterFunction = Object.FindFunction(BoolFunctionName);
		}
	}
	if (UFunction* Setter = Resolution.SetterFunction)
	{
		for (TFieldIterator<FProperty> It(Setter); It; ++It)
		{
			// The first parameter that is not the return value receives the new value.
			if (It->HasAnyPropertyFlags(CPF_Parm) && !It->HasAnyPropertyFlags(CPF_ReturnParm))
			{
				Resolution.SetterParameter = *It;
				break;
			}
		}
	}
	return Resolution;
}

// Applies the cached class resolution to one object. The container is the address of the innermost
// struct holding the property, or the object itself for a one-segment path. Property stays null
// when the path did not resolve.
FTrackInstancePropertyBindings::FResolvedProperty FTrackInstancePropertyBindings::ResolveProperty(UObject& Object) const
{
	const FClassResolution& Resolved = ResolveClass(Object.GetClass(), Object);
	FResolvedProperty Result;
	if (!Resolved.Property)
	{
		return Result;
	}
	void* Container = &Object;
	for (const FStructProperty* Struct : Resolved.Structs)
	{
		// Each step moves from the enclosing container to the struct inside it, so the order of
		// Structs matters.
		Container = Struct->ContainerPtrToValuePtr<void>(Container);
	}
	Result.Property = Resolved.Property;
	Result.Container = Container;
	Result.SetterFunction = Resolved.SetterFunction;
	return Result;
}

// OutValue is left untouched when this returns false.
bool FTrackInstancePropertyBindings::GetCurrentValue(const UObject& Object, UE::MovieScene::FIntermediateValue& OutValue) const
{
	const FResolvedProperty Resolved = ResolveProperty(const_cast<UObject&>(Object));
	const UE::MovieScene::EPropertyValueKind Kind = UE::MovieScene::GetPropertyValueKind(Resolved.Property);
	if (Kind == UE::MovieScene::EPropertyValueKind::None)
	{
		return false;
	}
	TArray<uint8> Buffer;
	// The 16 spare bytes leave room to move the start forward by up to 15 bytes for alignment.
	Buffer.SetNumZeroed(UE::MovieScene::GetPropertyValueSize(Kind) + 16);
	// An address ending in 4 hexadecimal moves forward by 12; one already on a 16-byte boundary
	// gives 16 % 16 = 0 and stays put.
	void* Aligned = Buffer.GetData() + (16 - (reinterpret_cast<uintptr_t>(Buffer.GetData()) & 15)) % 16;
	Resolved.Property->GetValue_InContainer(Resolved.Container, Aligned);
	OutValue = UE::MovieScene::ReadPropertyValue(Kind, Aligned);
	return true;
}

bool FTrackInstancePropertyBindings::SetCurrentValue(UObject& Object, const UE::MovieScene::FIntermediateValue& Value) const
{
	return Write(Object, Value, true);
}

// Skips only the property's native setter; a matching setter function is still called.
bool FTrackInstancePropertyBindings::SetCurrentValueWithoutNativeSetter(UObject& Object, const UE::MovieScene::FIntermediateValue& Value) const
{
	return Write(Object, Value, false);
}

bool FTrackInstancePropertyBindings::Write(UObject& Object, const UE::MovieScene::FIntermediateValue& Value, bool bAllowNativeSetter) const
{
	const FResolvedProperty Resolved = ResolveProperty(Object);
	const UE::MovieScene::EPropertyValueKind Kind = UE::MovieScene::GetPropertyValueKind(Resolved.Property);
	if (Kind == UE::MovieScene::EPropertyValueKind::None)
	{
		return false;
	}
	// Large enough for the biggest kind, four doubles in 32 bytes, and aligned for the casts in
	// WritePropertyValue.
	alignas(16) uint8 Storage[64] = {};
	UE::MovieScene::WritePropertyValue(Kind, Value, Storage);
	if (bAllowNativeSetter && Resolved.Property->HasSetter())
	{
		Resolved.Property->CallSetter(Resolved.Container, Storage);
		return true;
	}
	if (UFunction* Setter = Resolved.SetterFunction)
	{
		// ResolveProperty has just resolved this class, so this normally comes straight from the
		// cache.
		const FProperty* Parameter = ResolveClass(Object.GetClass(), Object).SetterParameter;
		// The value is copied as raw bytes, so the parameter must be of the same kind. A double
		// property whose setter takes a float skips the call and is written directly.
		if (Parameter && UE::MovieScene::GetPropertyValueKind(Parameter) == Kind)
		{
			// Small parameter blocks live on the stack: this runs for every animated value of every frame.
			alignas(16) uint8 Inline[128];
			TArray<uint8> Parms;
			uint8* Block = Inline;
			if (Setter->ParmsSize > static_cast<int32>(sizeof(Inline)))
			{
				Parms.SetNumZeroed(Setter->ParmsSize + 16);
				Block = Parms.GetData() + (16 - (reinterpret_cast<uintptr_t>(Parms.GetData()) & 15)) % 16;
			}
			else
			{
				// Zeroed so that parameters after the first, and a return value, do not start as
				// stack garbage.
				std::memset(Inline, 0, sizeof(Inline));
			}
			// The parameter's own offset places the value inside the block, which has the layout
			// ProcessEvent expects.
			std::memcpy(Parameter->ContainerPtrToValuePtr<void>(Block), Storage, UE::MovieScene::GetPropertyValueSize(Kind));
			Object.ProcessEvent(Setter, Block);
			return true;
		}
	}
	std::memcpy(Resolved.Property->ContainerPtrToValuePtr<void>(Resolved.Container), Storage, UE::MovieScene::GetPropertyValueSize(Kind));
	return true;
}
