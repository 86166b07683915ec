#pragma once
// FVessaUIEventDelegate: the event slot that controls and behaviour components expose as a
// reflected property. It declares the one value type its event carries and calls two kinds of
// receivers when the owner fires it: script targets (the entries of EventList, called first)
// and, on the typed variants FVessaUIEventDelegate_<Type>, native listeners registered from
// code or scripts. Firing with nothing bound costs one emptiness test. Game thread only; a
// target or listener may fire the same delegate again, add and remove targets and listeners.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Event/VessaUIEventDelegateData.h"
#include "Math/Color.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "UObject/ScriptDelegates.h"

class UVessaWidget;
class UVessaPointerEventData;

struct FVessaUIEventDelegate
{
	USTRUCT_BODY(FVessaUIEventDelegate, VessaGUI)

	FVessaUIEventDelegate() = default;
	explicit FVessaUIEventDelegate(EVessaUIEventDelegateParameterType InType) : SupportParameterType(InType) {}

	// Calls the script targets with the value; a value of another type than the declared one
	// calls nothing and is reported.
	void FireEvent();
	void FireEvent(bool Value);
	void FireEvent(float Value);
	void FireEvent(double Value);
	void FireEvent(uint8 Value);
	void FireEvent(int32 Value);
	void FireEvent(int64 Value);
	void FireEvent(const FVector2D& Value);
	void FireEvent(const FVector& Value);
	void FireEvent(const FVector4& Value);
	void FireEvent(const FColor& Value);
	void FireEvent(const FLinearColor& Value);
	void FireEvent(const FQuat& Value);
	void FireEvent(const FString& Value);
	void FireEvent(UObject* Value);
	void FireEvent(UVessaWidget* Value);
	void FireEvent(UVessaPointerEventData* Value);
	void FireEvent(UClass* Value);
	void FireEvent(const FRotator& Value);
	void FireEvent(const FName& Value);
	void FireEvent(const FText& Value);

	// Binds a function of a live object at run time; once per object and function.
	void AddTarget(UObject* Target, FName FunctionName);
	// With bWithoutParameter the function takes nothing and is called without the value.
	void AddTarget(UObject* Target, FName FunctionName, bool bWithoutParameter);
	// Removes the run-time entries of the function (of Target, or of any target when it is
	// null); entries bound through a binding path stay. While firing, matching entries are
	// cleared in place and removed by the next removal made outside firing.
	int32 RemoveTargets(UObject* Target, FName FunctionName);
	void ReportParameterTypeMismatch(EVessaUIEventDelegateParameterType FiredType) const;

	UPROPERTY(EventList, CPF_Edit)
	TArray<FVessaUIEventDelegateData> EventList;
	// Set by the owner's constructor; never loaded.
	UPROPERTY(SupportParameterType, CPF_Transient)
	EVessaUIEventDelegateParameterType SupportParameterType = EVessaUIEventDelegateParameterType::Empty;
	// How many firings of this delegate are running.
	int32 FiringDepth = 0;

	// The firing of a value of type code Code (used by the typed variants that have no public
	// overload here).
	template <typename ValueType>
	void FireValue(EVessaUIEventDelegateParameterType Code, const ValueType& Value);
};

// The handle of one registered native listener, for scripts to keep and pass back.
struct FVessaUIDelegateHandleWrapper
{
	USTRUCT_BODY(FVessaUIDelegateHandleWrapper, VessaGUI)

	FVessaUIDelegateHandleWrapper() = default;
	explicit FVessaUIDelegateHandleWrapper(FDelegateHandle InHandle) : DelegateHandle(InHandle) {}
	FDelegateHandle DelegateHandle;
};

// A typed variant: the declared type fixed by its constructor, and native listeners called
// after the script targets, last registered first.
#define VESSA_UI_EVENT_DELEGATE_TYPED(TypeName, ArgType) \
	struct FVessaUIEventDelegate_##TypeName : public FVessaUIEventDelegate \
	{ \
		USTRUCT_BODY(FVessaUIEventDelegate_##TypeName, VessaGUI, FVessaUIEventDelegate) \
		using FNativeListeners = TMulticastDelegate<void(ArgType)>; \
		FVessaUIEventDelegate_##TypeName() : FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::TypeName) {} \
		FDelegateHandle Register(typename FNativeListeners::FDelegate Listener) { return NativeListeners.Add(std::move(Listener)); } \
		template <typename FunctorType> \
		FDelegateHandle RegisterLambda(FunctorType&& Functor) { return NativeListeners.AddLambda(std::forward<FunctorType>(Functor)); } \
		void Unregister(FDelegateHandle Handle) { NativeListeners.Remove(Handle); } \
		void FireEvent(ArgType Value) \
		{ \
			FireValue(EVessaUIEventDelegateParameterType::TypeName, Value); \
			if (NativeListeners.IsBound()) \
			{ \
				NativeListeners.Broadcast(Value); \
			} \
		} \
		FNativeListeners NativeListeners; \
	};

struct FVessaUIEventDelegate_Empty : public FVessaUIEventDelegate
{
	USTRUCT_BODY(FVessaUIEventDelegate_Empty, VessaGUI, FVessaUIEventDelegate)
	using FNativeListeners = TMulticastDelegate<void()>;
	FVessaUIEventDelegate_Empty() : FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Empty) {}
	FDelegateHandle Register(FNativeListeners::FDelegate Listener) { return NativeListeners.Add(std::move(Listener)); }
	template <typename FunctorType>
	FDelegateHandle RegisterLambda(FunctorType&& Functor) { return NativeListeners.AddLambda(std::forward<FunctorType>(Functor)); }
	void Unregister(FDelegateHandle Handle) { NativeListeners.Remove(Handle); }
	void FireEvent()
	{
		FVessaUIEventDelegate::FireEvent();
		if (NativeListeners.IsBound())
		{
			NativeListeners.Broadcast();
		}
	}
	FNativeListeners NativeListeners;
};

VESSA_UI_EVENT_DELEGATE_TYPED(Bool, bool)
VESSA_UI_EVENT_DELEGATE_TYPED(Float, float)
VESSA_UI_EVENT_DELEGATE_TYPED(Double, double)
VESSA_UI_EVENT_DELEGATE_TYPED(Int8, int8)
VESSA_UI_EVENT_DELEGATE_TYPED(UInt8, uint8)
VESSA_UI_EVENT_DELEGATE_TYPED(Int16, int16)
VESSA_UI_EVENT_DELEGATE_TYPED(UInt16, uint16)
VESSA_UI_EVENT_DELEGATE_TYPED(Int32, int32)
VESSA_UI_EVENT_DELEGATE_TYPED(UInt32, uint32)
VESSA_UI_EVENT_DELEGATE_TYPED(Int64, int64)
VESSA_UI_EVENT_DELEGATE_TYPED(UInt64, uint64)
VESSA_UI_EVENT_DELEGATE_TYPED(Vector2, FVector2D)
VESSA_UI_EVENT_DELEGATE_TYPED(Vector3, FVector)
VESSA_UI_EVENT_DELEGATE_TYPED(Vector4, FVector4)
VESSA_UI_EVENT_DELEGATE_TYPED(Color, FColor)
VESSA_UI_EVENT_DELEGATE_TYPED(LinearColor, FLinearColor)
VESSA_UI_EVENT_DELEGATE_TYPED(Quaternion, FQuat)
VESSA_UI_EVENT_DELEGATE_TYPED(String, const FString&)
VESSA_UI_EVENT_DELEGATE_TYPED(Asset, UObject*)
VESSA_UI_EVENT_DELEGATE_TYPED(VessaWidget, UVessaWidget*)
VESSA_UI_EVENT_DELEGATE_TYPED(PointerEvent, UVessaPointerEventData*)
VESSA_UI_EVENT_DELEGATE_TYPED(Class, UClass*)
VESSA_UI_EVENT_DELEGATE_TYPED(Rotator, FRotator)
VESSA_UI_EVENT_DELEGATE_TYPED(Name, const FName&)
VESSA_UI_EVENT_DELEGATE_TYPED(Text, const FText&)

#undef VESSA_UI_EVENT_DELEGATE_TYPED

#include "Event/VessaPointerEventData.h"
