#pragma once
// Finds a track's property on an object by its name and path, and reads and writes it the way
// animation does: through the property's native setter, else through the object's reflected
// function "Set" + name (for a bool also without its leading "b"), else straight into memory.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/UnrealType.h"
#include "UObject/WeakObjectPtr.h"

namespace UE::MovieScene
{
// How a property holds an animated value; the numbers are stable (callers store them).
enum class EPropertyValueKind : uint8
{
	Float = 0,
	Double = 1,
	Bool = 2,
	Rotator = 3,
	Vector2d = 4,
	Vector3d = 5,
	Vector4d = 6,
	Vector2f = 7,
	Vector3f = 8,
	Vector4f = 9,
	LinearColor = 10,
	Color = 11,
	None = 255,
};

// An animated value on its way between channels and a property: up to four components and a
// bool. A rotator's components are roll, pitch, yaw; a colour's R, G, B, A (linear).
struct FIntermediateValue
{
	double Components[4] = {0.0, 0.0, 0.0, 0.0};
	uint8 Bool = 0;
	bool operator==(const FIntermediateValue& Other) const = default;
};

// The kind of a property, or None for a type animation does not write.
MOVIESCENE_API EPropertyValueKind GetPropertyValueKind(const FProperty* Property);
// Reads the value at Data (the property's storage). Null Data gives the kind's neutral value
// ((0, 0, 0, 1) for the 4-D kinds).
MOVIESCENE_API FIntermediateValue ReadPropertyValue(EPropertyValueKind Kind, const void* Data);
// Writes Value into storage of the kind's C++ type.
MOVIESCENE_API void WritePropertyValue(EPropertyValueKind Kind, const FIntermediateValue& Value, void* Data);
// Bytes of the kind's C++ type (0 for None).
MOVIESCENE_API int32 GetPropertyValueSize(EPropertyValueKind Kind);
}

class MOVIESCENE_API FTrackInstancePropertyBindings
{
public:
	FTrackInstancePropertyBindings(FName InPropertyName, const FString& InPropertyPath);

	struct FResolvedProperty
	{
		// The property the path ends at, and the container it is read from (the object or a
		// nested struct inside it).
		FProperty* Property = nullptr;
		void* Container = nullptr;
		// The reflected "Set" function, when the property is top-level and has one.
		UFunction* SetterFunction = nullptr;
	};

	// Null property when the path names nothing on the object's class.
	FResolvedProperty ResolveProperty(UObject& Object) const;
	FProperty* GetProperty(const UObject& Object) const { return ResolveProperty(const_cast<UObject&>(Object)).Property; }
	UE::MovieScene::EPropertyValueKind GetValueKind(const UObject& Object) const
	{
		return UE::MovieScene::GetPropertyValueKind(GetProperty(Object));
	}
	bool GetCurrentValue(const UObject& Object, UE::MovieScene::FIntermediateValue& OutValue) const;
	// The routes in order: native setter, setter function, memory. False when nothing was written.
	bool SetCurrentValue(UObject& Object, const UE::MovieScene::FIntermediateValue& Value) const;
	// Writes through the function route or memory only, skipping the native setter.
	bool SetCurrentValueWithoutNativeSetter(UObject& Object, const UE::MovieScene::FIntermediateValue& Value) const;

	FName GetPropertyName() const { return PropertyName; }
	const FString& GetPropertyPath() const { return PropertyPath; }
	bool IsTopLevel() const { return PropertyName.ToString() == PropertyPath; }

private:
	bool Write(UObject& Object, const UE::MovieScene::FIntermediateValue& Value, bool bAllowNativeSetter) const;

	FName PropertyName;
	FString PropertyPath;
	FName FunctionName;
	FName BoolFunctionName;
	// What the path resolved to on the last class it was asked for: an animated value is read
	// and written every frame, and its class's properties and functions do not change.
	struct FClassResolution
	{
		// Weak: a class that goes away takes its properties with it.
		TWeakObjectPtr<UClass> Class;
		TArray<FStructProperty*> Structs;
		FProperty* Property = nullptr;
		UFunction* SetterFunction = nullptr;
		// The setter function's value parameter and whether its kind is the property's.
		const FProperty* SetterParameter = nullptr;
	};
	mutable FClassResolution Resolution;
	const FClassResolution& ResolveClass(const UClass* Class, UObject& Object) const;
};
