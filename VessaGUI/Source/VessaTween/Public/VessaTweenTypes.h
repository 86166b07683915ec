#pragma once
// The enumerations, callback types and getter and setter delegates every tween shares.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Engine/EngineTypes.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"

#ifndef VESSATWEEN_API
#define VESSATWEEN_API
#endif

UENUM(EVessaTweenLoop, uint8, VessaTween, Once = 0, Restart = 1, Yoyo = 2, Incremental = 3)

// The values are the engine's tick groups, so that a helper ticking in a group names its type.
UENUM(EVessaTweenTickType, uint8, VessaTween, PrePhysics = 0, DuringPhysics = 2, PostPhysics = 4, PostUpdateWork = 5, Manual = 6)

UENUM(EVessaTweenEase, uint8, VessaTween, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart,
	InOutQuart, InSine, OutSine, InOutSine, InExpo, OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc, InElastic, OutElastic,
	InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce, InOutBounce, CurveFloat)

DECLARE_DYNAMIC_DELEGATE(FVessaTweenSimpleDynamicDelegate);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenFloatDynamicDelegate, float, InProgress);

// Native getters (read the value when a tween starts) and setters (take every new value).
DECLARE_DELEGATE_RetVal(float, FVessaTweenFloatGetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenFloatSetterFunction, float);
DECLARE_DELEGATE_RetVal(int32, FVessaTweenIntGetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenIntSetterFunction, int32);
DECLARE_DELEGATE_RetVal(double, FVessaTweenDoubleGetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenDoubleSetterFunction, double);
DECLARE_DELEGATE_RetVal(FVector2D, FVessaTweenVector2GetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenVector2SetterFunction, const FVector2D&);
DECLARE_DELEGATE_RetVal(FVector, FVessaTweenVector3GetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenVector3SetterFunction, const FVector&);
DECLARE_DELEGATE_RetVal(FVector4, FVessaTweenVector4GetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenVector4SetterFunction, const FVector4&);
DECLARE_DELEGATE_RetVal(FColor, FVessaTweenColorGetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenColorSetterFunction, FColor);
DECLARE_DELEGATE_RetVal(FLinearColor, FVessaTweenLinearColorGetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenLinearColorSetterFunction, const FLinearColor&);
DECLARE_DELEGATE_RetVal(FRotator, FVessaTweenRotatorGetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenRotatorSetterFunction, const FRotator&);
DECLARE_DELEGATE_RetVal(FQuat, FVessaTweenQuaternionGetterFunction);
DECLARE_DELEGATE_OneParam(FVessaTweenQuaternionSetterFunction, const FQuat&);

// Scene-component moves: the value, the sweep flag, where a sweep writes its hit (or null) and
// the teleport mode.
DECLARE_DELEGATE_RetVal(FVector, FVessaTweenPositionGetterFunction);
DECLARE_DELEGATE_FourParams(FVessaTweenPositionSetterFunction, const FVector&, bool, FHitResult*, ETeleportType);
DECLARE_DELEGATE_RetVal(FQuat, FVessaTweenRotationQuatGetterFunction);
DECLARE_DELEGATE_FourParams(FVessaTweenRotationQuatSetterFunction, const FQuat&, bool, FHitResult*, ETeleportType);

// Material parameters: the getter fills the value and says whether the parameter exists; the
// setter writes by parameter index.
DECLARE_DELEGATE_RetVal_OneParam(bool, FVessaTweenMaterialScalarGetterFunction, float&);
DECLARE_DELEGATE_RetVal_TwoParams(bool, FVessaTweenMaterialScalarSetterFunction, int32, float);
DECLARE_DELEGATE_RetVal_OneParam(bool, FVessaTweenMaterialVectorGetterFunction, FLinearColor&);
DECLARE_DELEGATE_RetVal_TwoParams(bool, FVessaTweenMaterialVectorSetterFunction, int32, const FLinearColor&);

// Script setters of the library's script forms.
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenFloatSetterDynamic, float, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenIntSetterDynamic, int32, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenDoubleSetterDynamic, double, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenVector2SetterDynamic, const FVector2D&, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenVector3SetterDynamic, const FVector&, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenVector4SetterDynamic, const FVector4&, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenColorSetterDynamic, const FColor&, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenLinearColorSetterDynamic, const FLinearColor&, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenRotatorSetterDynamic, const FRotator&, value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaTweenQuaternionSetterDynamic, const FQuat&, value);

// What a tweener's callback lists share. Unlike the engine's multicast delegate a list calls
// its callbacks in the order they were added, which the tween events promise. A callback added
// while the list is being called waits for the next call. Every add, of whatever form, goes
// through the Add of ListType, the list itself, so that a list which does more on an add (see the
// marked list) cannot be bypassed by one of them; this base has no Add of its own to bypass it by.
template <typename ListType, typename... ParamTypes>
class TVessaTweenCallbackListBase
{
public:
	using FCallback = TDelegate<void(ParamTypes...)>;

	template <typename FunctorType>
	void AddLambda(FunctorType&& Functor) { Self().Add(FCallback::CreateLambda(std::forward<FunctorType>(Functor))); }
	template <typename UserClass, typename FunctorType>
	void AddWeakLambda(UserClass* Object, FunctorType&& Functor) { Self().Add(FCallback::CreateWeakLambda(Object, std::forward<FunctorType>(Functor))); }
	template <typename UserClass, typename MethodType>
	void AddUObject(UserClass* Object, MethodType Method) { Self().Add(FCallback::CreateUObject(Object, Method)); }

	void Broadcast(ParamTypes... Params) const
	{
		const int32 Count = Callbacks.Num();
		// The list may grow inside a call (and move its elements); each entry's callable lives
		// on the heap, so the one running stays where it is.
		for (int32 Index = 0; Index < Count && Index < Callbacks.Num(); ++Index) Callbacks[Index].ExecuteIfBound(Params...);
	}
	bool IsBound() const
	{
		for (const FCallback& Callback : Callbacks)
			if (Callback.IsBound()) return true;
		return false;
	}
	int32 Num() const { return Callbacks.Num(); }

protected:
	// Keeps a bound callback; an unbound one is no callback.
	bool Keep(FCallback&& Callback)
	{
		if (!Callback.GetDelegateInstance()) return false;
		Callbacks.Add(std::move(Callback));
		return true;
	}

private:
	ListType& Self() { return static_cast<ListType&>(*this); }

	TArray<FCallback> Callbacks;
};

// A tweener's callback list.
template <typename... ParamTypes>
class TVessaTweenCallbackList : public TVessaTweenCallbackListBase<TVessaTweenCallbackList<ParamTypes...>, ParamTypes...>
{
	using FBase = TVessaTweenCallbackListBase<TVessaTweenCallbackList<ParamTypes...>, ParamTypes...>;

public:
	using typename FBase::FCallback;

	void Add(FCallback Callback) { this->Keep(std::move(Callback)); }
};

// A callback list that marks a flag once it has a callback, so that whoever holds the flag
// knows the list is empty without reading it. Callbacks are never taken away, so the flag stays.
template <typename... ParamTypes>
class TVessaTweenMarkedCallbackList : public TVessaTweenCallbackListBase<TVessaTweenMarkedCallbackList<ParamTypes...>, ParamTypes...>
{
	using FBase = TVessaTweenCallbackListBase<TVessaTweenMarkedCallbackList<ParamTypes...>, ParamTypes...>;

public:
	using typename FBase::FCallback;

	explicit TVessaTweenMarkedCallbackList(bool& InMark) : Mark(InMark) {}
	TVessaTweenMarkedCallbackList(const TVessaTweenMarkedCallbackList&) = delete;
	TVessaTweenMarkedCallbackList& operator=(const TVessaTweenMarkedCallbackList&) = delete;

	void Add(FCallback Callback)
	{
		if (this->Keep(std::move(Callback))) Mark = true;
	}

private:
	bool& Mark;
};

using FVessaTweenSimpleCallbackList = TVessaTweenCallbackList<>;
using FVessaTweenFloatCallbackList = TVessaTweenCallbackList<float>;
