#include "Library/VessaUIBPLibrary.h"
#include "Components/SceneComponent.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "UserWidget/VessaUserWidget.h"

namespace
{
// Strings and texts are copied before firing: a target may change the caller's original.
template <typename EventType, typename ValueType>
void FireCopy(EventType& Event, const ValueType& Value)
{
	const ValueType Copy = Value;
	Event.FireEvent(Copy);
}
template <typename EventType, typename ValueType>
void FireCopy(EventType& Event, ValueType* Value)
{
	Event.FireEvent(Value);
}
template <typename EventType>
void FireCopy(EventType& Event, AActor* Value)
{
	Event.FireEvent(static_cast<UObject*>(Value));
}

template <typename EventType, typename DynamicType>
FVessaUIDelegateHandleWrapper RegisterScript(EventType& Event, const DynamicType& Script)
{
	return FVessaUIDelegateHandleWrapper(Event.RegisterLambda([Script](auto&&... Value) { Script.ExecuteIfBound(Value...); }));
}
}

#define VESSA_UI_EXECUTE_FUNCTION(TypeName, ParamType) \
	void UVessaUIBPLibrary::VessaUIEventDelegateExecute##TypeName(FVessaUIEventDelegate& InEvent, ParamType InParameter) \
	{ \
		FireCopy(InEvent, InParameter); \
	}

#define VESSA_UI_TYPED_FUNCTIONS(TypeName, ExecuteName, ParamType) \
	FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_##TypeName##_Register(FVessaUIEventDelegate_##TypeName& InEvent, \
		const FVessaUIEventDelegate_##TypeName##_DynamicDelegate& InDelegate) \
	{ \
		return RegisterScript(InEvent, InDelegate); \
	} \
	void UVessaUIBPLibrary::VessaUIEventDelegate_##TypeName##_Unregister(FVessaUIEventDelegate_##TypeName& InEvent, \
		const FVessaUIDelegateHandleWrapper& InDelegateHandle) \
	{ \
		InEvent.Unregister(InDelegateHandle.DelegateHandle); \
	} \
	void UVessaUIBPLibrary::VessaUIEventDelegate_##ExecuteName##_Execute(FVessaUIEventDelegate_##TypeName& InEvent, ParamType InParameter) \
	{ \
		FireCopy(InEvent, InParameter); \
	}

void UVessaUIBPLibrary::VessaUIEventDelegateExecuteEmpty(FVessaUIEventDelegate& InEvent)
{
	InEvent.FireEvent();
}
VESSA_UI_EXECUTE_FUNCTION(Actor, AActor*)
VESSA_UI_EXECUTE_FUNCTION(Bool, bool)
VESSA_UI_EXECUTE_FUNCTION(Class, UClass*)
VESSA_UI_EXECUTE_FUNCTION(Color, const FColor&)
VESSA_UI_EXECUTE_FUNCTION(Float, float)
VESSA_UI_EXECUTE_FUNCTION(Int32, int32)
VESSA_UI_EXECUTE_FUNCTION(LinearColor, const FLinearColor&)
VESSA_UI_EXECUTE_FUNCTION(Name, const FName&)
VESSA_UI_EXECUTE_FUNCTION(Object, UObject*)
VESSA_UI_EXECUTE_FUNCTION(PointerEvent, UVessaPointerEventData*)
VESSA_UI_EXECUTE_FUNCTION(Quaternion, const FQuat&)
VESSA_UI_EXECUTE_FUNCTION(Rotator, const FRotator&)
VESSA_UI_EXECUTE_FUNCTION(String, const FString&)
VESSA_UI_EXECUTE_FUNCTION(Text, const FText&)
VESSA_UI_EXECUTE_FUNCTION(UInt8, uint8)
VESSA_UI_EXECUTE_FUNCTION(Vector2, const FVector2D&)
VESSA_UI_EXECUTE_FUNCTION(Vector3, const FVector&)
VESSA_UI_EXECUTE_FUNCTION(Vector4, const FVector4&)

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Register(FVessaUIEventDelegate_Empty& InEvent,
	const FVessaUIEventDelegate_Empty_DynamicDelegate& InDelegate)
{
	return RegisterScript(InEvent, InDelegate);
}

void UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Unregister(FVessaUIEventDelegate_Empty& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}

void UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Execute(FVessaUIEventDelegate_Empty& InEvent)
{
	InEvent.FireEvent();
}

VESSA_UI_FOR_EACH_TYPED_DELEGATE(VESSA_UI_TYPED_FUNCTIONS)

#undef VESSA_UI_EXECUTE_FUNCTION
#undef VESSA_UI_TYPED_FUNCTIONS

UVessaWidget* UVessaUIBPLibrary::DuplicateWidget(UObject*, UVessaWidget* Target, UVessaWidget* Parent)
{
	if (!IsValid(Parent) || !IsValid(Target))
	{
		return nullptr;
	}
	return UVessaUserWidget::CloneWidget(Parent->GetOuter(), Target, Parent);
}

bool UVessaUIBPLibrary::AttachWidgetToSceneComponent(UVessaWidget* InRoot, USceneComponent* InSceneComponent)
{
	if (!IsValid(InRoot) || !IsValid(InSceneComponent) || InRoot->GetParent())
	{
		return false;
	}
	UVessaCanvas* Canvas = InRoot->GetComponent<UVessaCanvas>();
	if (!IsValid(Canvas))
	{
		return false;
	}
	Canvas->SetAttachedRootSceneComponent(InSceneComponent);
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(InRoot))
	{
		Manager->UnqueueRemovedChild(InRoot);
	}
	return true;
}
