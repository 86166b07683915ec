#include "Library/VessaUIBPLibrary.h"

// Strings and texts are copied before firing: a target may change the caller's original.
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteActor(FVessaUIEventDelegate& InEvent, AActor* InParameter) { InEvent.FireEvent(static_cast<UObject*>(InParameter)); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteBool(FVessaUIEventDelegate& InEvent, bool InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteClass(FVessaUIEventDelegate& InEvent, UClass* InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteColor(FVessaUIEventDelegate& InEvent, const FColor& InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteEmpty(FVessaUIEventDelegate& InEvent) { InEvent.FireEvent(); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteFloat(FVessaUIEventDelegate& InEvent, float InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteInt32(FVessaUIEventDelegate& InEvent, int32 InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteLinearColor(FVessaUIEventDelegate& InEvent, const FLinearColor& InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteName(FVessaUIEventDelegate& InEvent, const FName& InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteObject(FVessaUIEventDelegate& InEvent, UObject* InParameter) { InEvent.FireEvent(static_cast<UObject*>(InParameter)); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecutePointerEvent(FVessaUIEventDelegate& InEvent, UVessaPointerEventData* InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteQuaternion(FVessaUIEventDelegate& InEvent, const FQuat& InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteRotator(FVessaUIEventDelegate& InEvent, const FRotator& InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteString(FVessaUIEventDelegate& InEvent, const FString& InParameter)
{
	const FString Copy = InParameter;
	InEvent.FireEvent(Copy);
}
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteText(FVessaUIEventDelegate& InEvent, const FText& InParameter)
{
	const FText Copy = InParameter;
	InEvent.FireEvent(Copy);
}
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteUInt8(FVessaUIEventDelegate& InEvent, uint8 InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteVector2(FVessaUIEventDelegate& InEvent, const FVector2D& InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteVector3(FVessaUIEventDelegate& InEvent, const FVector& InParameter) { InEvent.FireEvent(InParameter); }
void UVessaUIBPLibrary::VessaUIEventDelegateExecuteVector4(FVessaUIEventDelegate& InEvent, const FVector4& InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Asset_Register(FVessaUIEventDelegate_Asset& InEvent, const FVessaUIEventDelegate_Asset_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](UObject* Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Asset_Unregister(FVessaUIEventDelegate_Asset& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Object_Execute(FVessaUIEventDelegate_Asset& InEvent, UObject* InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Bool_Register(FVessaUIEventDelegate_Bool& InEvent, const FVessaUIEventDelegate_Bool_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](bool Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Bool_Unregister(FVessaUIEventDelegate_Bool& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Bool_Execute(FVessaUIEventDelegate_Bool& InEvent, bool InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Class_Register(FVessaUIEventDelegate_Class& InEvent, const FVessaUIEventDelegate_Class_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](UClass* Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Class_Unregister(FVessaUIEventDelegate_Class& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Class_Execute(FVessaUIEventDelegate_Class& InEvent, UClass* InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Color_Register(FVessaUIEventDelegate_Color& InEvent, const FVessaUIEventDelegate_Color_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FColor& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Color_Unregister(FVessaUIEventDelegate_Color& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Color_Execute(FVessaUIEventDelegate_Color& InEvent, const FColor& InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Double_Register(FVessaUIEventDelegate_Double& InEvent, const FVessaUIEventDelegate_Double_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](double Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Double_Unregister(FVessaUIEventDelegate_Double& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Double_Execute(FVessaUIEventDelegate_Double& InEvent, double InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_VessaWidget_Register(FVessaUIEventDelegate_VessaWidget& InEvent, const FVessaUIEventDelegate_VessaWidget_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](UVessaWidget* Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_VessaWidget_Unregister(FVessaUIEventDelegate_VessaWidget& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_VessaWidget_Execute(FVessaUIEventDelegate_VessaWidget& InEvent, UVessaWidget* InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Register(FVessaUIEventDelegate_Empty& InEvent, const FVessaUIEventDelegate_Empty_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate]() { InDelegate.ExecuteIfBound(); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Unregister(FVessaUIEventDelegate_Empty& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Execute(FVessaUIEventDelegate_Empty& InEvent) { InEvent.FireEvent(); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Float_Register(FVessaUIEventDelegate_Float& InEvent, const FVessaUIEventDelegate_Float_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](float Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Float_Unregister(FVessaUIEventDelegate_Float& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Float_Execute(FVessaUIEventDelegate_Float& InEvent, float InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Int32_Register(FVessaUIEventDelegate_Int32& InEvent, const FVessaUIEventDelegate_Int32_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](int32 Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Int32_Unregister(FVessaUIEventDelegate_Int32& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Int32_Execute(FVessaUIEventDelegate_Int32& InEvent, int32 InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Int64_Register(FVessaUIEventDelegate_Int64& InEvent, const FVessaUIEventDelegate_Int64_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](int64 Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Int64_Unregister(FVessaUIEventDelegate_Int64& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Int64_Execute(FVessaUIEventDelegate_Int64& InEvent, int64 InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_LinearColor_Register(FVessaUIEventDelegate_LinearColor& InEvent, const FVessaUIEventDelegate_LinearColor_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FLinearColor& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_LinearColor_Unregister(FVessaUIEventDelegate_LinearColor& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_LinearColor_Execute(FVessaUIEventDelegate_LinearColor& InEvent, const FLinearColor& InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Name_Register(FVessaUIEventDelegate_Name& InEvent, const FVessaUIEventDelegate_Name_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FName& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Name_Unregister(FVessaUIEventDelegate_Name& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Name_Execute(FVessaUIEventDelegate_Name& InEvent, const FName& InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_PointerEvent_Register(FVessaUIEventDelegate_PointerEvent& InEvent, const FVessaUIEventDelegate_PointerEvent_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](UVessaPointerEventData* Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_PointerEvent_Unregister(FVessaUIEventDelegate_PointerEvent& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_PointerEvent_Execute(FVessaUIEventDelegate_PointerEvent& InEvent, UVessaPointerEventData* InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Quaternion_Register(FVessaUIEventDelegate_Quaternion& InEvent, const FVessaUIEventDelegate_Quaternion_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FQuat& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Quaternion_Unregister(FVessaUIEventDelegate_Quaternion& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Quaternion_Execute(FVessaUIEventDelegate_Quaternion& InEvent, const FQuat& InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Rotator_Register(FVessaUIEventDelegate_Rotator& InEvent, const FVessaUIEventDelegate_Rotator_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FRotator& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Rotator_Unregister(FVessaUIEventDelegate_Rotator& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Rotator_Execute(FVessaUIEventDelegate_Rotator& InEvent, const FRotator& InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_String_Register(FVessaUIEventDelegate_String& InEvent, const FVessaUIEventDelegate_String_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FString& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_String_Unregister(FVessaUIEventDelegate_String& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_String_Execute(FVessaUIEventDelegate_String& InEvent, const FString& InParameter)
{
	const FString Copy = InParameter;
	InEvent.FireEvent(Copy);
}

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Text_Register(FVessaUIEventDelegate_Text& InEvent, const FVessaUIEventDelegate_Text_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FText& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Text_Unregister(FVessaUIEventDelegate_Text& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Text_Execute(FVessaUIEventDelegate_Text& InEvent, const FText& InParameter)
{
	const FText Copy = InParameter;
	InEvent.FireEvent(Copy);
}

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_UInt8_Register(FVessaUIEventDelegate_UInt8& InEvent, const FVessaUIEventDelegate_UInt8_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](uint8 Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_UInt8_Unregister(FVessaUIEventDelegate_UInt8& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_UInt8_Execute(FVessaUIEventDelegate_UInt8& InEvent, uint8 InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Vector2_Register(FVessaUIEventDelegate_Vector2& InEvent, const FVessaUIEventDelegate_Vector2_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FVector2D& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Vector2_Unregister(FVessaUIEventDelegate_Vector2& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Vector2_Execute(FVessaUIEventDelegate_Vector2& InEvent, const FVector2D& InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Vector3_Register(FVessaUIEventDelegate_Vector3& InEvent, const FVessaUIEventDelegate_Vector3_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FVector& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Vector3_Unregister(FVessaUIEventDelegate_Vector3& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Vector3_Execute(FVessaUIEventDelegate_Vector3& InEvent, const FVector& InParameter) { InEvent.FireEvent(InParameter); }

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Vector4_Register(FVessaUIEventDelegate_Vector4& InEvent, const FVessaUIEventDelegate_Vector4_DynamicDelegate& InDelegate)
{
	return FVessaUIDelegateHandleWrapper(InEvent.RegisterLambda([InDelegate](const FVector4& Value) { InDelegate.ExecuteIfBound(Value); }));
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Vector4_Unregister(FVessaUIEventDelegate_Vector4& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}
void UVessaUIBPLibrary::VessaUIEventDelegate_Vector4_Execute(FVessaUIEventDelegate_Vector4& InEvent, const FVector4& InParameter) { InEvent.FireEvent(InParameter); }
