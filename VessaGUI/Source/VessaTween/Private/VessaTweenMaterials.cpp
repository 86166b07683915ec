// The library's tweens of material parameters. A tween first gives the dynamic instance an
// override of the parameter holding its current value (nothing visible changes) and then
// writes that override by index every step. They follow the game's pause and dilation.
#include "Components/PrimitiveComponent.h"
#include "Materials/MaterialInterface.h"
#include "VessaTweenBPLibrary.h"

namespace
{
// Takes the tweener straight from the factory call, so a refused tween arrives here as null. The
// guard passes that null on to the caller instead of calling SetDelay through it.
UVessaTweener* WithDelayAndEaseTweenMaterials(UVessaTweener* Tweener, float Delay, EVessaTweenEase Ease)
{
	if (!Tweener) return nullptr;
	return Tweener->SetDelay(Delay)->SetEase(Ease);
}

// Any value of the parameter, the parent's included; false when the material has none.
bool ReadScalar(const UMaterialInstanceDynamic* Material, const FMaterialParameterInfo& Info, float& OutValue)
{
	// The cast makes overload lookup start at the base interface's getter. It reads the same
	// object and copies nothing.
	return static_cast<const UMaterialInterface*>(Material)->GetScalarParameterValue(Info, OutValue);
}

bool ReadVector(const UMaterialInstanceDynamic* Material, const FMaterialParameterInfo& Info, FLinearColor& OutValue)
{
	return static_cast<const UMaterialInterface*>(Material)->GetVectorParameterValue(Info, OutValue);
}

// The order matters: both objects are checked, the parameter is read, and only then is the
// instance written to. A parameter the material doesn't have ends the call with null and leaves
// the instance untouched.
UVessaTweener* ScalarTween(UObject* WorldContextObject, UMaterialInstanceDynamic* Target, FName ParameterName, float EndValue, float Duration, float Delay,
	EVessaTweenEase Ease)
{
	if (!::IsValid(WorldContextObject) || !::IsValid(Target)) return nullptr;
	const FMaterialParameterInfo Info(ParameterName);
	float Current = 0.0f;
	if (!ReadScalar(Target, Info, Current)) return nullptr;
	int32 Index = -1;
	// A failed call may leave anything in Index, so it is put back to -1, the same value it had
	// before the call.
	if (!Target->InitializeScalarParameterAndGetIndex(ParameterName, Current, Index)) Index = -1;
	// The weak binding doesn't keep Target alive; once Target is gone the delegate no longer
	// counts as bound. Info is captured by value because the local ends with this function.
	const auto Getter = FVessaTweenMaterialScalarGetterFunction::CreateWeakLambda(Target, [Target, Info](float& OutValue) { return ReadScalar(Target, Info, OutValue); });
	// The setter takes an index and not a name, so it depends on the Index handed over below. That
	// index is a position in this instance's own list of overrides and means nothing for another
	// instance.
	const auto Setter = FVessaTweenMaterialScalarSetterFunction::CreateUObject(Target, &UMaterialInstanceDynamic::SetScalarParameterByIndex);
	return WithDelayAndEaseTweenMaterials(UVessaTweenBPLibrary::MaterialScalarTo(WorldContextObject, Getter, Setter, EndValue, Duration, Index), Delay, Ease);
}

// Follows the same steps as ScalarTween with a colour in place of the float, so a change to the
// order of checks in one belongs in the other too.
UVessaTweener* VectorTween(UObject* WorldContextObject, UMaterialInstanceDynamic* Target, FName ParameterName, const FLinearColor& EndValue, float Duration,
	float Delay, EVessaTweenEase Ease)
{
	if (!::IsValid(WorldContextObject) || !::IsValid(Target)) return nullptr;
	const FMaterialParameterInfo Info(ParameterName);
	// The zeros are only a placeholder: either ReadVector overwrites them or the function returns
	// before Current is used.
	FLinearColor Current(0, 0, 0, 0);
	if (!ReadVector(Target, Info, Current)) return nullptr;
	int32 Index = -1;
	if (!Target->InitializeVectorParameterAndGetIndex(ParameterName, Current, Index)) Index = -1;
	const auto Getter = FVessaTweenMaterialVectorGetterFunction::CreateWeakLambda(Target, [Target, Info](FLinearColor& OutValue) { return ReadVector(Target, Info, OutValue); });
	const auto Setter = FVessaTweenMaterialVectorSetterFunction::CreateUObject(Target, &UMaterialInstanceDynamic::SetVectorParameterByIndex);
	return WithDelayAndEaseTweenMaterials(UVessaTweenBPLibrary::MaterialVectorTo(WorldContextObject, Getter, Setter, EndValue, Duration, Index), Delay, Ease);
}

// The element's dynamic instance, made from its material when it has none yet.
UMaterialInstanceDynamic* ElementInstance(UPrimitiveComponent* Target, int32 MaterialIndex)
{
	if (!::IsValid(Target)) return nullptr;
	// This changes the component: a newly made instance stays on the element even if the tween is
	// refused afterwards, for example because the parameter name is unknown.
	UMaterialInstanceDynamic* Instance = Target->CreateAndSetMaterialInstanceDynamic(MaterialIndex);
	// An instance that exists but is no longer valid becomes null too, so callers need only test
	// the pointer.
	return ::IsValid(Instance) ? Instance : nullptr;
}
}

UVessaTweener* UVessaTweenBPLibrary::MaterialScalarParameterTo(UObject* WorldContextObject, UMaterialInstanceDynamic* target, FName parameterName, float endValue,
	float duration, float delay, EVessaTweenEase ease)
{
	return ScalarTween(WorldContextObject, target, parameterName, endValue, duration, delay, ease);
}

UVessaTweener* UVessaTweenBPLibrary::MaterialVectorParameterTo(UObject* WorldContextObject, UMaterialInstanceDynamic* target, FName parameterName,
	const FLinearColor& endValue, float duration, float delay, EVessaTweenEase ease)
{
	return VectorTween(WorldContextObject, target, parameterName, endValue, duration, delay, ease);
}

UVessaTweener* UVessaTweenBPLibrary::MeshMaterialScalarParameterTo(UPrimitiveComponent* target, int32 materialIndex, FName parameterName, float endValue,
	float duration, float delay, EVessaTweenEase ease)
{
	UMaterialInstanceDynamic* Instance = ElementInstance(target, materialIndex);
	// The instance serves as its own world context, which is why this form asks the caller for
	// none.
	return Instance ? ScalarTween(Instance, Instance, parameterName, endValue, duration, delay, ease) : nullptr;
}

UVessaTweener* UVessaTweenBPLibrary::MeshMaterialVectorParameterTo(UPrimitiveComponent* target, int32 materialIndex, FName parameterName,
	const FLinearColor& endValue, float duration, float delay, EVessaTweenEase ease)
{
	UMaterialInstanceDynamic* Instance = ElementInstance(target, materialIndex);
	return Instance ? VectorTween(Instance, Instance, parameterName, endValue, duration, delay, ease) : nullptr;
}
