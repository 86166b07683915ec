/*
 * Creates tweeners for native and script callers and answers whether one is still running. Each
 * creation path comes down to CreateRegistered, which finds the manager for the context object,
 * makes the tweener and registers it; its values are filled in afterwards. The script forms wrap
 * their delegate and start value into native delegates and then call the native function of the
 * same name. If no manager is found, creation gives null, and that null travels back to the caller
 * through helpers that check for it.
 */
#include "VessaTweenBPLibrary.h"

#include "CoreGlobals.h"
#include "Templates/SharedPointer.h"
#include "VessaTweenManager.h"

// The context object both leads to the manager and becomes the outer of the new tweener.
// Registration comes before the tweener has its values, so a caller in this class must fill them
// in before it returns. The template is defined in this source file, which is enough because its
// uses are here too.
template <typename TweenerType>
TweenerType* UVessaTweenBPLibrary::CreateRegistered(UObject* WorldContextObject)
{
	UVessaTweenManager* Manager = UVessaTweenManager::FindForObject(WorldContextObject);
	if (!Manager) return nullptr;
	TweenerType* Tweener = NewObject<TweenerType>(WorldContextObject);
	if (Tweener) Manager->RegisterTweener(Tweener);
	return Tweener;
}

namespace
{
// The native creation functions all read: make, initialise, register, return.
template <typename TweenerType, typename... ArgTypes>
TweenerType* InitialiseIfMade(TweenerType* Tweener, ArgTypes&&... Args)
{
	// Forwarding lets one helper serve SetInitialValue signatures of different lengths. A null
	// tweener skips the call and is handed back as null.
	if (Tweener) Tweener->SetInitialValue(std::forward<ArgTypes>(Args)...);
	return Tweener;
}

// Script forms: a getter that always answers the start value, and a setter that calls the
// script's delegate while it is bound.
template <typename GetterType, typename ValueType>
GetterType MakeConstantGetter(const ValueType& Value)
{
	// Captured by copy: the getter runs when the tween reads its start, and by then the caller's
	// reference may be gone.
	return GetterType::CreateLambda([Value]() { return Value; });
}

template <typename SetterType, typename DynamicType>
SetterType MakeScriptSetter(const DynamicType& Script)
{
	// The lambda holds its own copy of the script delegate. ExecuteIfBound makes the call a no-op
	// once the bound object has gone, and the auto parameter fits whichever value type the setter
	// has.
	return SetterType::CreateLambda([Script](auto Value) { Script.ExecuteIfBound(Value); });
}

UVessaTweener* WithDelayAndEase(UVessaTweener* Tweener, float Delay, EVessaTweenEase Ease)
{
	// Creation gives null without a manager, and the chain below would dereference it.
	if (!Tweener) return nullptr;
	return Tweener->SetDelay(Delay)->SetEase(Ease);
}
}

// Native value tweens -------------------------------------------------------------------------

// Template arguments first, then the two delegate types of the value: every native form reads
// the same.
#define VESSA_NATIVE_VALUE_TWEEN(Name, TweenerType, GetterType, SetterType, ValueParam) \
	TweenerType* UVessaTweenBPLibrary::Name(UObject* WorldContextObject, const GetterType& getter, const SetterType& setter, ValueParam endValue, float duration) \
	{ \
		return InitialiseIfMade(CreateRegistered<TweenerType>(WorldContextObject), getter, setter, endValue, duration); \
	}
// Each line defines one native function. Scalars go by value and structs by const reference, and
// the parameter type has to agree with the declaration in the header.
VESSA_NATIVE_VALUE_TWEEN(FloatTo, UVessaTweenerFloat, FVessaTweenFloatGetterFunction, FVessaTweenFloatSetterFunction, float)
VESSA_NATIVE_VALUE_TWEEN(IntTo, UVessaTweenerInteger, FVessaTweenIntGetterFunction, FVessaTweenIntSetterFunction, int32)
VESSA_NATIVE_VALUE_TWEEN(DoubleTo, UVessaTweenerDouble, FVessaTweenDoubleGetterFunction, FVessaTweenDoubleSetterFunction, double)
VESSA_NATIVE_VALUE_TWEEN(Vector2To, UVessaTweenerVector2D, FVessaTweenVector2GetterFunction, FVessaTweenVector2SetterFunction, const FVector2D&)
VESSA_NATIVE_VALUE_TWEEN(Vector3To, UVessaTweenerVector, FVessaTweenVector3GetterFunction, FVessaTweenVector3SetterFunction, const FVector&)
VESSA_NATIVE_VALUE_TWEEN(Vector4To, UVessaTweenerVector4, FVessaTweenVector4GetterFunction, FVessaTweenVector4SetterFunction, const FVector4&)
VESSA_NATIVE_VALUE_TWEEN(ColorTo, UVessaTweenerColor, FVessaTweenColorGetterFunction, FVessaTweenColorSetterFunction, const FColor&)
VESSA_NATIVE_VALUE_TWEEN(LinearColorTo, UVessaTweenerLinearColor, FVessaTweenLinearColorGetterFunction, FVessaTweenLinearColorSetterFunction, const FLinearColor&)
VESSA_NATIVE_VALUE_TWEEN(RotatorTo, UVessaTweenerRotator, FVessaTweenRotatorGetterFunction, FVessaTweenRotatorSetterFunction, const FRotator&)
VESSA_NATIVE_VALUE_TWEEN(QuaternionTo, UVessaTweenerQuaternion, FVessaTweenQuaternionGetterFunction, FVessaTweenQuaternionSetterFunction, const FQuat&)
#undef VESSA_NATIVE_VALUE_TWEEN

UVessaTweenerPosition* UVessaTweenBPLibrary::PositionTo(UObject* WorldContextObject, const FVessaTweenPositionGetterFunction& getter, const FVessaTweenPositionSetterFunction& setter,
	const FVector& endValue, float duration, bool sweep, const FHitResult* sweepHitResult, bool teleport)
{
	// Moves take sweep, hit record and teleport after the duration, which does not fit the macro's
	// signature, so they are written out.
	return InitialiseIfMade(CreateRegistered<UVessaTweenerPosition>(WorldContextObject), getter, setter, endValue, duration, sweep, sweepHitResult, teleport);
}

UVessaTweenerRotationQuat* UVessaTweenBPLibrary::RotationQuatTo(UObject* WorldContextObject, const FVessaTweenRotationQuatGetterFunction& getter,
	const FVessaTweenRotationQuatSetterFunction& setter, const FQuat& endValue, float duration, bool sweep, const FHitResult* sweepHitResult, bool teleport)
{
	return InitialiseIfMade(CreateRegistered<UVessaTweenerRotationQuat>(WorldContextObject), getter, setter, endValue, duration, sweep, sweepHitResult, teleport);
}

UVessaTweenerRotationEuler* UVessaTweenBPLibrary::RotationEulerTo(UObject* WorldContextObject, const FVessaTweenRotationQuatGetterFunction& getter,
	const FVessaTweenRotationQuatSetterFunction& setter, const FVector& eulerAngle, float duration, bool sweep, const FHitResult* sweepHitResult, bool teleport)
{
	// eulerAngle is the turn to add to the start rotation, whereas RotationQuatTo takes the
	// rotation to end at.
	return InitialiseIfMade(CreateRegistered<UVessaTweenerRotationEuler>(WorldContextObject), getter, setter, eulerAngle, duration, sweep, sweepHitResult, teleport);
}

UVessaTweenerMaterialScalar* UVessaTweenBPLibrary::MaterialScalarTo(UObject* WorldContextObject, const FVessaTweenMaterialScalarGetterFunction& getter,
	const FVessaTweenMaterialScalarSetterFunction& setter, float endValue, float duration, int32 parameterIndex)
{
	// The tweener hands parameterIndex back to the setter with every value; the getter is not
	// given it.
	return InitialiseIfMade(CreateRegistered<UVessaTweenerMaterialScalar>(WorldContextObject), getter, setter, endValue, duration, parameterIndex);
}

UVessaTweenerMaterialVector* UVessaTweenBPLibrary::MaterialVectorTo(UObject* WorldContextObject, const FVessaTweenMaterialVectorGetterFunction& getter,
	const FVessaTweenMaterialVectorSetterFunction& setter, const FLinearColor& endValue, float duration, int32 parameterIndex)
{
	return InitialiseIfMade(CreateRegistered<UVessaTweenerMaterialVector>(WorldContextObject), getter, setter, endValue, duration, parameterIndex);
}

UVessaTweenerSpring* UVessaTweenBPLibrary::CreateSpringTweener(UObject* WorldContextObject, const FVessaTweenFloatGetterFunction& getter,
	const FVessaTweenFloatSetterFunction& setter, float target, const FVessaSpringParams& params)
{
	// A spring takes a target and its parameters where the other forms take an end value and a
	// duration.
	return InitialiseIfMade(CreateRegistered<UVessaTweenerSpring>(WorldContextObject), getter, setter, target, params);
}

// Script value tweens -------------------------------------------------------------------------

#define VESSA_SCRIPT_VALUE_TWEEN(Name, DynamicType, GetterType, SetterType, ValueParam) \
	UVessaTweener* UVessaTweenBPLibrary::Name(UObject* WorldContextObject, const DynamicType& setter, ValueParam startValue, ValueParam endValue, float duration, float delay, EVessaTweenEase ease) \
	{ \
		return WithDelayAndEase(Name(WorldContextObject, MakeConstantGetter<GetterType>(startValue), MakeScriptSetter<SetterType>(setter), endValue, duration), delay, ease); \
	}
// Inside the macro, Name is called with native delegates, so overload resolution picks the native
// function and not the script form again. The start value gets into the tween only through the
// constant getter: FloatTo from 2 to 8 passes 8 as endValue, and the getter answers 2.
VESSA_SCRIPT_VALUE_TWEEN(FloatTo, FVessaTweenFloatSetterDynamic, FVessaTweenFloatGetterFunction, FVessaTweenFloatSetterFunction, float)
VESSA_SCRIPT_VALUE_TWEEN(IntTo, FVessaTweenIntSetterDynamic, FVessaTweenIntGetterFunction, FVessaTweenIntSetterFunction, int32)
VESSA_SCRIPT_VALUE_TWEEN(DoubleTo, FVessaTweenDoubleSetterDynamic, FVessaTweenDoubleGetterFunction, FVessaTweenDoubleSetterFunction, double)
VESSA_SCRIPT_VALUE_TWEEN(Vector2To, FVessaTweenVector2SetterDynamic, FVessaTweenVector2GetterFunction, FVessaTweenVector2SetterFunction, const FVector2D&)
VESSA_SCRIPT_VALUE_TWEEN(Vector3To, FVessaTweenVector3SetterDynamic, FVessaTweenVector3GetterFunction, FVessaTweenVector3SetterFunction, const FVector&)
VESSA_SCRIPT_VALUE_TWEEN(Vector4To, FVessaTweenVector4SetterDynamic, FVessaTweenVector4GetterFunction, FVessaTweenVector4SetterFunction, const FVector4&)
VESSA_SCRIPT_VALUE_TWEEN(ColorTo, FVessaTweenColorSetterDynamic, FVessaTweenColorGetterFunction, FVessaTweenColorSetterFunction, const FColor&)
VESSA_SCRIPT_VALUE_TWEEN(LinearColorTo, FVessaTweenLinearColorSetterDynamic, FVessaTweenLinearColorGetterFunction, FVessaTweenLinearColorSetterFunction, const FLinearColor&)
VESSA_SCRIPT_VALUE_TWEEN(RotatorTo, FVessaTweenRotatorSetterDynamic, FVessaTweenRotatorGetterFunction, FVessaTweenRotatorSetterFunction, const FRotator&)
VESSA_SCRIPT_VALUE_TWEEN(QuaternionTo, FVessaTweenQuaternionSetterDynamic, FVessaTweenQuaternionGetterFunction, FVessaTweenQuaternionSetterFunction, const FQuat&)
#undef VESSA_SCRIPT_VALUE_TWEEN

UVessaTweenerSpring* UVessaTweenBPLibrary::SpringFloat(UObject* WorldContextObject, float startValue, float target, const FVessaTweenFloatSetterDynamic& setter,
	const FVessaSpringParams& params)
{
	// One cell shared by getter and setter: the spring reads back the last value it wrote, also
	// when the script's setter stores nothing.
	const TSharedRef<float> Cell = MakeShared<float>(startValue);
	// Both lambdas capture the shared reference by value, so the cell lives as long as either
	// delegate does, well past the end of this function.
	const auto Getter = FVessaTweenFloatGetterFunction::CreateLambda([Cell]() { return *Cell; });
	const auto Setter = FVessaTweenFloatSetterFunction::CreateLambda([Cell, setter](float Value) {
		*Cell = Value;
		setter.ExecuteIfBound(Value);
	});
	return CreateSpringTweener(WorldContextObject, Getter, Setter, target, params);
}

// Calls, sequences and queries ----------------------------------------------------------------

UVessaTweenerUpdate* UVessaTweenBPLibrary::CreateUpdateTweener(UObject* WorldContextObject) { return CreateRegistered<UVessaTweenerUpdate>(WorldContextObject); }

// Sets nothing but the duration. DelayCall, RepeatCall and VirtualCall build on it by attaching
// their callbacks to a tween that moves no value.
UVessaTweenerVirtual* UVessaTweenBPLibrary::CreateVirtualTweener(UObject* WorldContextObject, float duration)
{
	UVessaTweenerVirtual* Tweener = CreateRegistered<UVessaTweenerVirtual>(WorldContextObject);
	if (Tweener) Tweener->duration = duration;
	return Tweener;
}

UVessaTweenerFrame* UVessaTweenBPLibrary::CreateFrameTweener(UObject* WorldContextObject, int32 frameCount)
{
	UVessaTweenerFrame* Tweener = CreateRegistered<UVessaTweenerFrame>(WorldContextObject);
	if (!Tweener) return nullptr;
	Tweener->startFrame = GFrameNumber;
	// The sum may wrap past the largest uint32, which UVessaTweenerFrame::IsDue allows for. At
	// frame 1000 a count of 5 ends at 1005; a count of zero or less is due on the first step that
	// is not paused.
	Tweener->endFrame = GFrameNumber + static_cast<uint32>(frameCount);
	return Tweener;
}

UVessaTweener* UVessaTweenBPLibrary::DelayCall(UObject* WorldContextObject, float delayTime, const FVessaTweenSimpleDynamicDelegate& delayComplete,
	bool affectByGamePause, bool affectByTimeDilation)
{
	// The wait is the duration of an otherwise empty tween, not a SetDelay, so delayComplete is
	// simply its completion callback.
	UVessaTweenerVirtual* Tweener = CreateVirtualTweener(WorldContextObject, delayTime);
	if (!Tweener) return nullptr;
	Tweener->OnComplete(delayComplete);
	Tweener->SetAffectByGamePause(affectByGamePause);
	Tweener->SetAffectByTimeDilation(affectByTimeDilation);
	return Tweener;
}

// Takes no time dilation flag, unlike DelayCall, because the wait is counted in frames and not in
// seconds.
UVessaTweener* UVessaTweenBPLibrary::DelayFrameCall(UObject* WorldContextObject, int32 frameCount, const FVessaTweenSimpleDynamicDelegate& delayComplete,
	bool affectByGamePause)
{
	UVessaTweenerFrame* Tweener = CreateFrameTweener(WorldContextObject, frameCount);
	if (!Tweener) return nullptr;
	Tweener->OnComplete(delayComplete);
	Tweener->SetAffectByGamePause(affectByGamePause);
	return Tweener;
}

// The interval is the length of one cycle, and callFunction is attached to the start of a cycle
// rather than to its completion. The wait before the first cycle is therefore delayTime alone.
UVessaTweener* UVessaTweenBPLibrary::RepeatCall(UObject* WorldContextObject, FVessaTweenSimpleDynamicDelegate callFunction, float delayTime, float interval,
	int32 repeatCount)
{
	UVessaTweenerVirtual* Tweener = CreateVirtualTweener(WorldContextObject, interval);
	if (!Tweener) return nullptr;
	Tweener->SetDelay(delayTime);
	// Compared unsigned: every negative count loops without end.
	if (static_cast<uint32>(repeatCount) <= 1u)
	{
		// Reached for 0 and 1 only. A count of -1 turns into 4294967295 as unsigned and takes the
		// other branch together with 2 and above.
		Tweener->SetLoop(EVessaTweenLoop::Once, repeatCount);
		if (repeatCount == 0)
		{
			// For zero calls the tweener is killed without completing and returned before
			// callFunction is attached. The caller still gets an object, so null keeps meaning
			// that no tweener could be made.
			Tweener->Kill(false);
			return Tweener;
		}
	}
	else
	{
		Tweener->SetLoop(EVessaTweenLoop::Restart, repeatCount);
	}
	return Tweener->OnCycleStart(callFunction);
}

UVessaTweener* UVessaTweenBPLibrary::UpdateCall(UObject* WorldContextObject, const FVessaTweenFloatDynamicDelegate& update)
{
	UVessaTweenerUpdate* Tweener = CreateUpdateTweener(WorldContextObject);
	// This tweener has no end of its own: its Advance goes on until it is killed, so a caller who
	// wants the updates to stop should keep the returned pointer.
	return Tweener ? Tweener->OnUpdate(update) : nullptr;
}

UVessaTweener* UVessaTweenBPLibrary::VirtualCall(UObject* WorldContextObject, float duration, float delay, const FVessaTweenSimpleDynamicDelegate& start,
	const FVessaTweenFloatDynamicDelegate& update, const FVessaTweenSimpleDynamicDelegate& complete)
{
	UVessaTweenerVirtual* Tweener = CreateVirtualTweener(WorldContextObject, duration);
	if (!Tweener) return nullptr;
	// Here the delay is kept apart from the duration, in contrast to DelayCall. The null check
	// above has to come first because the chain dereferences the tweener at once.
	return Tweener->SetDelay(delay)->OnStart(start)->OnUpdate(update)->OnComplete(complete);
}

UVessaTweenerSequence* UVessaTweenBPLibrary::CreateSequence(UObject* WorldContextObject) { return CreateRegistered<UVessaTweenerSequence>(WorldContextObject); }

// The answer depends on the context object as well as on the tweener: a tweener registered with a
// different manager than the one found here gives false.
bool UVessaTweenBPLibrary::IsTweening(UObject* WorldContextObject, UVessaTweener* inTweener)
{
	UVessaTweenManager* Manager = UVessaTweenManager::FindForObject(WorldContextObject);
	// The order matters, since each pointer is tested for null before a method is called on it. An
	// unreachable manager is one that garbage collection has already marked for removal, so its
	// list is not consulted.
	if (!Manager || Manager->IsUnreachable() || !inTweener || inTweener->IsInvalidTweener()) return false;
	return Manager->tweenerList.Contains(inTweener);
}

void UVessaTweenBPLibrary::KillIfIsTweening(UObject* WorldContextObject, UVessaTweener* inTweener, bool callComplete)
{
	// The check keeps Kill away from null and from tweeners that the manager does not list, so
	// callers may pass a pointer without testing it.
	if (IsTweening(WorldContextObject, inTweener)) inTweener->Kill(callComplete);
}

void UVessaTweenBPLibrary::ArrayKillIfIsTweening(UObject* WorldContextObject, const TArray<UVessaTweener*>& inTweenerArray, bool callComplete)
{
	// Spares the walk through the array when there is no manager. Each entry is still checked on
	// its own in the loop, so a null or finished tweener is passed over and the rest are killed.
	if (!UVessaTweenManager::FindForObject(WorldContextObject)) return;
	for (UVessaTweener* Tweener : inTweenerArray) KillIfIsTweening(WorldContextObject, Tweener, callComplete);
}

void UVessaTweenBPLibrary::KillAllTweensOnTarget(UObject* WorldContextObject, UObject* Target, bool callComplete)
{
	// The context goes on unchanged to the manager's static function of the same name, without the
	// lookup that the functions above do themselves.
	UVessaTweenManager::KillAllTweensOnTarget(WorldContextObject, Target, callComplete);
}
