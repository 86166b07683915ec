/*
 * Offers tweens in three forms: native functions returning the concrete tweener class, script
 * functions that mostly return the base UVessaTweener, and target functions where a component,
 * material or widget stands in for the getter and setter. The class holds no data, so a caller who
 * wants to stop one particular tween must keep the returned pointer, while KillAllTweensOnTarget
 * works from an object instead. The UFUNCTION lines repeat parameter names and default values as
 * strings beside the C++ declarations, so a changed signature has to be changed in both places.
 * Two local macros produce the families of functions that differ only in name and type.
 */
#pragma once
// Where every tween is made. The native creation functions take a getter and a setter and are
// the library's interface to the rest of the program; the script forms take a start value and
// a script setter. Every tweener is made inside its context object, registered with the tween
// manager of that object's game instance and returned unstarted, so that the caller can still
// configure it; without a manager nothing is made and null comes back.
#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "VessaCallTweeners.h"
#include "VessaTransformTweeners.h"
#include "VessaTweenerSequence.h"
#include "VessaTweenerSpring.h"
#include "VessaValueTweeners.h"

#include "Blueprint/UserWidget.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/OverlaySlot.h"
#include "Components/PrimitiveComponent.h"
#include "Components/VerticalBoxSlot.h"
#include "Components/SceneComponent.h"
#include "Materials/MaterialInterface.h"

// Every member is static and no instance is needed. Because creation can give null, a caller that
// chains configuration onto the result has to check the pointer first.
class VESSATWEEN_API UVessaTweenBPLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaTweenBPLibrary, UBlueprintFunctionLibrary, VessaTween)

public:
	// Native value tweens -----------------------------------------------------------------------
	static UVessaTweenerFloat* FloatTo(UObject* WorldContextObject, const FVessaTweenFloatGetterFunction& getter, const FVessaTweenFloatSetterFunction& setter, float endValue, float duration);
	// Both ends are whole numbers but the ease curves work in float, so the values in between have
	// to become int32 before the setter can take them.
	static UVessaTweenerInteger* IntTo(UObject* WorldContextObject, const FVessaTweenIntGetterFunction& getter, const FVessaTweenIntSetterFunction& setter, int32 endValue, float duration);
	// Serves values that float cannot hold exactly: 16777217 fits a double but not a float. Only
	// the value is double; the duration remains a float.
	static UVessaTweenerDouble* DoubleTo(UObject* WorldContextObject, const FVessaTweenDoubleGetterFunction& getter, const FVessaTweenDoubleSetterFunction& setter, double endValue, float duration);
	static UVessaTweenerVector2D* Vector2To(UObject* WorldContextObject, const FVessaTweenVector2GetterFunction& getter, const FVessaTweenVector2SetterFunction& setter, const FVector2D& endValue, float duration);
	static UVessaTweenerVector* Vector3To(UObject* WorldContextObject, const FVessaTweenVector3GetterFunction& getter, const FVessaTweenVector3SetterFunction& setter, const FVector& endValue, float duration);
	static UVessaTweenerVector4* Vector4To(UObject* WorldContextObject, const FVessaTweenVector4GetterFunction& getter, const FVessaTweenVector4SetterFunction& setter, const FVector4& endValue, float duration);
	// FColor has 8-bit channels, so a fade from 10 to 12 has a single step between its ends.
	// LinearColorTo has float channels and suits small or slow changes better.
	static UVessaTweenerColor* ColorTo(UObject* WorldContextObject, const FVessaTweenColorGetterFunction& getter, const FVessaTweenColorSetterFunction& setter, const FColor& endValue, float duration);
	static UVessaTweenerLinearColor* LinearColorTo(UObject* WorldContextObject, const FVessaTweenLinearColorGetterFunction& getter, const FVessaTweenLinearColorSetterFunction& setter, const FLinearColor& endValue, float duration);
	// Works on pitch, yaw and roll as separate degrees, so yaw 10 and yaw 370 are different end
	// values although they show the same pose. QuaternionTo cannot make that distinction.
	static UVessaTweenerRotator* RotatorTo(UObject* WorldContextObject, const FVessaTweenRotatorGetterFunction& getter, const FVessaTweenRotatorSetterFunction& setter, const FRotator& endValue, float duration);
	static UVessaTweenerQuaternion* QuaternionTo(UObject* WorldContextObject, const FVessaTweenQuaternionGetterFunction& getter, const FVessaTweenQuaternionSetterFunction& setter, const FQuat& endValue, float duration);
	// The last three arguments travel with the tween to its setter. The defaults mean a plain
	// move: no sweep, no hit result and no teleport. The pointer may be left null, and a caller
	// who only wants teleport still has to fill in the two arguments before it.
	static UVessaTweenerPosition* PositionTo(UObject* WorldContextObject, const FVessaTweenPositionGetterFunction& getter, const FVessaTweenPositionSetterFunction& setter, const FVector& endValue, float duration,
		bool sweep = false, const FHitResult* sweepHitResult = nullptr, bool teleport = false);
	// Takes a finished orientation as its goal. An end equal to the start is no movement here,
	// even if the caller had a full turn in mind; RotationEulerTo is the form for that.
	static UVessaTweenerRotationQuat* RotationQuatTo(UObject* WorldContextObject, const FVessaTweenRotationQuatGetterFunction& getter, const FVessaTweenRotationQuatSetterFunction& setter, const FQuat& endValue,
		float duration, bool sweep = false, const FHitResult* sweepHitResult = nullptr, bool teleport = false);
	// Shares the quaternion getter and setter types with RotationQuatTo, so the same callbacks fit
	// both, but the vector is an amount to turn and not an orientation. With (0, 0, 90) the result
	// depends on where the target stands at the start: yaw 30 ends at yaw 120.
	static UVessaTweenerRotationEuler* RotationEulerTo(UObject* WorldContextObject, const FVessaTweenRotationQuatGetterFunction& getter, const FVessaTweenRotationQuatSetterFunction& setter,
		const FVector& eulerAngle, float duration, bool sweep = false, const FHitResult* sweepHitResult = nullptr, bool teleport = false);
	// Takes an index where the script forms take a parameter name, so a native caller has to look
	// the index up first, for the same material that its getter and setter use.
	static UVessaTweenerMaterialScalar* MaterialScalarTo(UObject* WorldContextObject, const FVessaTweenMaterialScalarGetterFunction& getter, const FVessaTweenMaterialScalarSetterFunction& setter,
		float endValue, float duration, int32 parameterIndex);
	static UVessaTweenerMaterialVector* MaterialVectorTo(UObject* WorldContextObject, const FVessaTweenMaterialVectorGetterFunction& getter, const FVessaTweenMaterialVectorSetterFunction& setter,
		const FLinearColor& endValue, float duration, int32 parameterIndex);
	// Has no duration, unlike the value tweens above: the movement is described by a target and
	// the spring parameters.
	static UVessaTweenerSpring* CreateSpringTweener(UObject* WorldContextObject, const FVessaTweenFloatGetterFunction& getter, const FVessaTweenFloatSetterFunction& setter, float target,
		const FVessaSpringParams& params);

	// Script value tweens: they start from startValue, whatever the target holds then --------
	UFUNCTION_OVERLOAD(FloatTo, UVessaTweener* (*)(UObject*, const FVessaTweenFloatSetterDynamic&, float, float, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* FloatTo(UObject* WorldContextObject, const FVessaTweenFloatSetterDynamic& setter, float startValue, float endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// UFUNCTION_OVERLOAD names the exact function pointer type because IntTo has two overloads and
	// its bare name would be ambiguous. The cast type must match the declaration below it,
	// parameter by parameter. In a call, IntTo(context, setter, 0, 10, 2) runs from 0 to 10 in 2
	// seconds with no delay and OutCubic.
	UFUNCTION_OVERLOAD(IntTo, UVessaTweener* (*)(UObject*, const FVessaTweenIntSetterDynamic&, int32, int32, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* IntTo(UObject* WorldContextObject, const FVessaTweenIntSetterDynamic& setter, int32 startValue, int32 endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// The registered defaults are text: "delay=0.000000" and "ease=OutCubic" stand beside the C++
	// defaults 0.0f and EVessaTweenEase::OutCubic. The compiler does not compare the two, so an
	// edit to one leaves the other as it was.
	UFUNCTION_OVERLOAD(DoubleTo, UVessaTweener* (*)(UObject*, const FVessaTweenDoubleSetterDynamic&, double, double, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* DoubleTo(UObject* WorldContextObject, const FVessaTweenDoubleSetterDynamic& setter, double startValue, double endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Both overloads share a name but not a return type: the native one gives
	// UVessaTweenerVector2D, this one the base class. The return type plays no part in choosing an
	// overload; the arguments after the context decide, a getter and a setter there, a setter and
	// a start value here.
	UFUNCTION_OVERLOAD(Vector2To, UVessaTweener* (*)(UObject*, const FVessaTweenVector2SetterDynamic&, const FVector2D&, const FVector2D&, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* Vector2To(UObject* WorldContextObject, const FVessaTweenVector2SetterDynamic& setter, const FVector2D& startValue, const FVector2D& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// startValue is an explicit argument because the script side supplies only a setter, so there
	// is nothing to read the current value with. If the target already holds another value, it
	// jumps to startValue when the tween begins to write.
	UFUNCTION_OVERLOAD(Vector3To, UVessaTweener* (*)(UObject*, const FVessaTweenVector3SetterDynamic&, const FVector&, const FVector&, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* Vector3To(UObject* WorldContextObject, const FVessaTweenVector3SetterDynamic& setter, const FVector& startValue, const FVector& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION_OVERLOAD(Vector4To, UVessaTweener* (*)(UObject*, const FVessaTweenVector4SetterDynamic&, const FVector4&, const FVector4&, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* Vector4To(UObject* WorldContextObject, const FVessaTweenVector4SetterDynamic& setter, const FVector4& startValue, const FVector4& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Start and end have the same type and stand side by side, so swapping them compiles and runs
	// the fade backwards.
	UFUNCTION_OVERLOAD(ColorTo, UVessaTweener* (*)(UObject*, const FVessaTweenColorSetterDynamic&, const FColor&, const FColor&, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* ColorTo(UObject* WorldContextObject, const FVessaTweenColorSetterDynamic& setter, const FColor& startValue, const FColor& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION_OVERLOAD(LinearColorTo, UVessaTweener* (*)(UObject*, const FVessaTweenLinearColorSetterDynamic&, const FLinearColor&, const FLinearColor&, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LinearColorTo(UObject* WorldContextObject, const FVessaTweenLinearColorSetterDynamic& setter, const FLinearColor& startValue, const FLinearColor& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Start and end are both given as rotators, and there is no shortestPath switch as in
	// LocalRotatorTo and WorldRotatorTo.
	UFUNCTION_OVERLOAD(RotatorTo, UVessaTweener* (*)(UObject*, const FVessaTweenRotatorSetterDynamic&, const FRotator&, const FRotator&, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* RotatorTo(UObject* WorldContextObject, const FVessaTweenRotatorSetterDynamic& setter, const FRotator& startValue, const FRotator& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION_OVERLOAD(QuaternionTo, UVessaTweener* (*)(UObject*, const FVessaTweenQuaternionSetterDynamic&, const FQuat&, const FQuat&, float, float, EVessaTweenEase),
		FUNC_BlueprintCallable, "WorldContextObject", "setter", "startValue", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* QuaternionTo(UObject* WorldContextObject, const FVessaTweenQuaternionSetterDynamic& setter, const FQuat& startValue, const FQuat& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// The order differs from the other script forms: start and target come before the setter.
	// There is no delay, ease or duration, and "params=()" is the text form of a
	// default-constructed FVessaSpringParams. It has no overload, so plain UFUNCTION is enough.
	UFUNCTION(SpringFloat, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "startValue", "target", "setter", "params=()")
	static UVessaTweenerSpring* SpringFloat(UObject* WorldContextObject, float startValue, float target, const FVessaTweenFloatSetterDynamic& setter, const FVessaSpringParams& params = FVessaSpringParams());

	// Calls, sequences and queries ------------------------------------------------------------
	UFUNCTION(DelayCall, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "delayTime", "delayComplete", "affectByGamePause=true", "affectByTimeDilation=true")
	static UVessaTweener* DelayCall(UObject* WorldContextObject, float delayTime, const FVessaTweenSimpleDynamicDelegate& delayComplete, bool affectByGamePause = true, bool affectByTimeDilation = true);
	// Counts frames instead of seconds, which is why it has a pause switch but no time dilation
	// switch: dilation alters the length of a frame's time step, not the number of frames.
	UFUNCTION(DelayFrameCall, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "frameCount", "delayComplete", "affectByGamePause=true")
	static UVessaTweener* DelayFrameCall(UObject* WorldContextObject, int32 frameCount, const FVessaTweenSimpleDynamicDelegate& delayComplete, bool affectByGamePause = true);
	// The delegate comes first here and is passed by value, whereas DelayCall takes it last and by
	// const reference. delayTime and interval are separate, so the wait before the first call can
	// differ from the gap between later ones.
	UFUNCTION(RepeatCall, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "callFunction", "delayTime", "interval", "repeatCount")
	static UVessaTweener* RepeatCall(UObject* WorldContextObject, FVessaTweenSimpleDynamicDelegate callFunction, float delayTime, float interval, int32 repeatCount);
	// Takes no duration or end condition, so whoever starts it should keep the returned tweener in
	// order to stop it.
	UFUNCTION(UpdateCall, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "update")
	static UVessaTweener* UpdateCall(UObject* WorldContextObject, const FVessaTweenFloatDynamicDelegate& update);
	// Animates no value of its own: it has no setter or end value, just a length and callbacks for
	// its start, progress and end. Note that duration stands before delay, while DelayCall has
	// only a delay.
	UFUNCTION(VirtualCall, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "duration", "delay", "start", "update", "complete")
	static UVessaTweener* VirtualCall(UObject* WorldContextObject, float duration, float delay, const FVessaTweenSimpleDynamicDelegate& start,
		const FVessaTweenFloatDynamicDelegate& update, const FVessaTweenSimpleDynamicDelegate& complete);
	UFUNCTION(CreateSequence, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static UVessaTweenerSequence* CreateSequence(UObject* WorldContextObject);
	// FUNC_BlueprintPure gives the node no execution pin, so a graph may evaluate it each time the
	// result is read. It must therefore stay a query without side effects.
	UFUNCTION(IsTweening, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject", "inTweener")
	static bool IsTweening(UObject* WorldContextObject, UVessaTweener* inTweener);
	// callComplete is false by default, so a caller whose follow-up work hangs on the completion
	// callback has to pass true.
	UFUNCTION(KillIfIsTweening, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "inTweener", "callComplete=false")
	static void KillIfIsTweening(UObject* WorldContextObject, UVessaTweener* inTweener, bool callComplete = false);
	// The array is a const reference, so its entries are still there after the call. A caller that
	// keeps the array should clear it, or it goes on holding pointers to tweeners that were
	// killed.
	UFUNCTION(ArrayKillIfIsTweening, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "inTweenerArray", "callComplete=false")
	static void ArrayKillIfIsTweening(UObject* WorldContextObject, const TArray<UVessaTweener*>& inTweenerArray, bool callComplete = false);
	// Takes two objects with different roles: the context leads to the tween manager, and Target
	// says whose tweens are meant.
	UFUNCTION(KillAllTweensOnTarget, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "Target", "callComplete=false")
	static void KillAllTweensOnTarget(UObject* WorldContextObject, UObject* Target, bool callComplete = false);

	// Natives for timed and per-frame callbacks of other code.
	static UVessaTweenerUpdate* CreateUpdateTweener(UObject* WorldContextObject);
	// This and its two neighbors return the concrete class, so native code can reach members that
	// the base tweener lacks. They take no callbacks; those have to be attached to the result.
	static UVessaTweenerVirtual* CreateVirtualTweener(UObject* WorldContextObject, float duration);
	static UVessaTweenerFrame* CreateFrameTweener(UObject* WorldContextObject, int32 frameCount);

	// Scene-component positions ---------------------------------------------------------------
	UFUNCTION(LocalPositionTo, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalPositionTo(USceneComponent* target, const FVector& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// There is no context argument, so the component itself has to lead to the manager. sweep and
	// teleport have no defaults and come before duration, and neither the parameters nor the
	// return type hand a hit result back to the caller.
	UFUNCTION(LocalPositionTo_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalPositionTo_Sweep(USceneComponent* target, const FVector& endValue, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Same parameters as LocalPositionTo, but endValue is in world space. For a component attached
	// to a parent at X 100 without rotation or scale, world X 150 is the place that local X 50
	// names.
	UFUNCTION(WorldPositionTo, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* WorldPositionTo(USceneComponent* target, const FVector& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(WorldPositionTo_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* WorldPositionTo_Sweep(USceneComponent* target, const FVector& endValue, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
// Each use declares two functions, since ## joins _Sweep to the name: LocalPositionXTo also gives
// LocalPositionXTo_Sweep. endValue is one double, because a single axis is tweened. Every line but
// the last needs its backslash, and a line comment inside would swallow the rest of the macro.
#define VESSA_AXIS_TWEEN(Name) \
	UFUNCTION(Name, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "duration", "delay=0.000000", "ease=OutCubic") \
	static UVessaTweener* Name(USceneComponent* target, double endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic); \
	UFUNCTION(Name##_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic") \
	static UVessaTweener* Name##_Sweep(USceneComponent* target, double endValue, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Six uses make twelve functions. No semicolon follows them, as the macro text already ends
	// with one. Searching for a _Sweep name finds no declaration here, because those names exist
	// only after expansion.
	VESSA_AXIS_TWEEN(LocalPositionXTo)
	VESSA_AXIS_TWEEN(LocalPositionYTo)
	VESSA_AXIS_TWEEN(LocalPositionZTo)
	VESSA_AXIS_TWEEN(WorldPositionXTo)
	VESSA_AXIS_TWEEN(WorldPositionYTo)
	VESSA_AXIS_TWEEN(WorldPositionZTo)
#undef VESSA_AXIS_TWEEN

	// Scene-component rotations and scale -----------------------------------------------------
	UFUNCTION(LocalRotateEulerAngleTo, FUNC_Static | FUNC_BlueprintCallable, "target", "eulerAngle", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalRotateEulerAngleTo(USceneComponent* target, const FVector& eulerAngle, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// eulerAngle uses X for roll, Y for pitch and Z for yaw, while the FRotator constructor takes
	// pitch, yaw, roll. Copying the three numbers across in order therefore turns the target about
	// the wrong axes.
	UFUNCTION(LocalRotateEulerAngleTo_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "eulerAngle", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalRotateEulerAngleTo_Sweep(USceneComponent* target, const FVector& eulerAngle, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(WorldRotateEulerAngleTo, FUNC_Static | FUNC_BlueprintCallable, "target", "eulerAngle", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* WorldRotateEulerAngleTo(USceneComponent* target, const FVector& eulerAngle, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(WorldRotateEulerAngleTo_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "eulerAngle", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* WorldRotateEulerAngleTo_Sweep(USceneComponent* target, const FVector& eulerAngle, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Goes to a given orientation, in contrast to the Euler forms, which turn by an amount. A
	// quaternion and its negative are the same rotation, so endValue alone does not say which way
	// round to go.
	UFUNCTION(LocalRotationQuaternionTo, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalRotationQuaternionTo(USceneComponent* target, const FQuat& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(LocalRotationQuaternionTo_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalRotationQuaternionTo_Sweep(USceneComponent* target, const FQuat& endValue, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(WorldRotationQuaternionTo, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* WorldRotationQuaternionTo(USceneComponent* target, const FQuat& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(WorldRotationQuaternionTo_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* WorldRotationQuaternionTo_Sweep(USceneComponent* target, const FQuat& endValue, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// shortestPath has no default, so each caller must choose. From yaw 350 to yaw 10 the short
	// way is 20 degrees forward, while plain interpolation of the numbers goes 340 degrees back.
	UFUNCTION(LocalRotatorTo, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "shortestPath", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalRotatorTo(USceneComponent* target, const FRotator& endValue, bool shortestPath, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Three bools stand in a row here: shortestPath, sweep, teleport. The compiler accepts them in
	// any order, so a mix-up shows only in how the target moves.
	UFUNCTION(LocalRotatorTo_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "shortestPath", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalRotatorTo_Sweep(USceneComponent* target, const FRotator& endValue, bool shortestPath, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(WorldRotatorTo, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "shortestPath", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* WorldRotatorTo(USceneComponent* target, const FRotator& endValue, bool shortestPath, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	UFUNCTION(WorldRotatorTo_Sweep, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "shortestPath", "sweep", "teleport", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* WorldRotatorTo_Sweep(USceneComponent* target, const FRotator& endValue, bool shortestPath, bool sweep, bool teleport, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// The one transform tween without a _Sweep partner, and there is no world-space form either:
	// the scale is relative to the parent.
	UFUNCTION(LocalScaleTo, FUNC_Static | FUNC_BlueprintCallable, "target", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* LocalScaleTo(USceneComponent* target, const FVector& endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);

	// Material parameters ---------------------------------------------------------------------
	UFUNCTION(MaterialScalarParameterTo, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "target", "parameterName", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* MaterialScalarParameterTo(UObject* WorldContextObject, UMaterialInstanceDynamic* target, FName parameterName, float endValue, float duration, float delay = 0.0f,
		EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Takes the context apart from the target, unlike the mesh forms below. The parameter is given
	// by name, while MaterialVectorTo and its tweener work with an index, so the name has to be
	// resolved on the way.
	UFUNCTION(MaterialVectorParameterTo, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "target", "parameterName", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* MaterialVectorParameterTo(UObject* WorldContextObject, UMaterialInstanceDynamic* target, FName parameterName, const FLinearColor& endValue, float duration,
		float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// The tween's context is the element's dynamic instance.
	UFUNCTION(MeshMaterialScalarParameterTo, FUNC_Static | FUNC_BlueprintCallable, "target", "materialIndex", "parameterName", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* MeshMaterialScalarParameterTo(UPrimitiveComponent* target, int32 materialIndex, FName parameterName, float endValue, float duration, float delay = 0.0f,
		EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// materialIndex selects the material element on the mesh and has nothing to do with
	// parameterIndex in the native forms, which selects a parameter inside one material.
	UFUNCTION(MeshMaterialVectorParameterTo, FUNC_Static | FUNC_BlueprintCallable, "target", "materialIndex", "parameterName", "endValue", "duration", "delay=0.000000", "ease=OutCubic")
	static UVessaTweener* MeshMaterialVectorParameterTo(UPrimitiveComponent* target, int32 materialIndex, FName parameterName, const FLinearColor& endValue, float duration,
		float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);

	// UMG widgets and slots: they run while the game is paused and in undilated time, and read
	// their start value when they start ---------------------------------------------------------
#define VESSA_UMG_TWEEN(Name, TargetType, ValueType) \
	UFUNCTION(Name, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "target", "endValue", "duration", "delay=0.000000", "ease=OutCubic") \
	static UVessaTweener* Name(UObject* WorldContextObject, TargetType* target, ValueType endValue, float duration, float delay = 0.0f, EVessaTweenEase ease = EVessaTweenEase::OutCubic);
	// Sixteen uses, each declaring one function. The macro adds the star to the target type, so it
	// is written bare, while the value type carries its own const and reference, which lets float
	// go by value. Two functions may share a target type, as the position and size tweens of
	// UCanvasPanelSlot do, so the names must differ.
	VESSA_UMG_TWEEN(UMG_BorderSlot_PaddingTo, UBorderSlot, const FMargin&)
	VESSA_UMG_TWEEN(UMG_ButtonSlot_PaddingTo, UButtonSlot, const FMargin&)
	VESSA_UMG_TWEEN(UMG_HorizontalBoxSlot_PaddingTo, UHorizontalBoxSlot, const FMargin&)
	VESSA_UMG_TWEEN(UMG_OverlaySlot_PaddingTo, UOverlaySlot, const FMargin&)
	VESSA_UMG_TWEEN(UMG_VerticalBoxSlot_PaddingTo, UVerticalBoxSlot, const FMargin&)
	VESSA_UMG_TWEEN(UMG_Border_ContentColorAndOpacityTo, UBorder, const FLinearColor&)
	VESSA_UMG_TWEEN(UMG_Button_ColorAndOpacityTo, UButton, const FLinearColor&)
	VESSA_UMG_TWEEN(UMG_Image_ColorAndOpacityTo, UImage, const FLinearColor&)
	VESSA_UMG_TWEEN(UMG_UserWidget_ColorAndOpacityTo, UUserWidget, const FLinearColor&)
	VESSA_UMG_TWEEN(UMG_CanvasPanelSlot_PositionTo, UCanvasPanelSlot, const FVector2D&)
	VESSA_UMG_TWEEN(UMG_CanvasPanelSlot_SizeTo, UCanvasPanelSlot, const FVector2D&)
	VESSA_UMG_TWEEN(UMG_RenderOpacityTo, UWidget, float)
	VESSA_UMG_TWEEN(UMG_RenderTransform_AngleTo, UWidget, float)
	VESSA_UMG_TWEEN(UMG_RenderTransform_ScaleTo, UWidget, const FVector2D&)
	VESSA_UMG_TWEEN(UMG_RenderTransform_ShearTo, UWidget, const FVector2D&)
	VESSA_UMG_TWEEN(UMG_RenderTransform_TranslationTo, UWidget, const FVector2D&)
#undef VESSA_UMG_TWEEN

private:
	// The shared first step for making a tweener of a given class. Only the declaration is in this
	// header, so the template can be instantiated only where its definition is visible; being
	// private, it is out of reach for other code, which has to go through the public functions.
	template <typename TweenerType>
	static TweenerType* CreateRegistered(UObject* WorldContextObject);
};
