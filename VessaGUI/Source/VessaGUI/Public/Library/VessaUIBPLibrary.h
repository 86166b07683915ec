#pragma once
// UVessaUIBPLibrary: the UI's script functions. Here: firing UI event delegates from scripts,
// and registering script delegates as native listeners of the typed variants.
#include "CoreMinimal.h"
#include "Event/VessaUIEventDelegate.h"
#include "GameFramework/Actor.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "UObject/ScriptDelegates.h"

DECLARE_DYNAMIC_DELEGATE(FVessaUIEventDelegate_Empty_DynamicDelegate);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Asset_DynamicDelegate, UObject*, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Bool_DynamicDelegate, bool, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Class_DynamicDelegate, UClass*, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Color_DynamicDelegate, FColor, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Double_DynamicDelegate, double, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_VessaWidget_DynamicDelegate, UVessaWidget*, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Float_DynamicDelegate, float, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Int32_DynamicDelegate, int32, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Int64_DynamicDelegate, int64, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_LinearColor_DynamicDelegate, FLinearColor, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Name_DynamicDelegate, FName, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_PointerEvent_DynamicDelegate, UVessaPointerEventData*, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Quaternion_DynamicDelegate, FQuat, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Rotator_DynamicDelegate, FRotator, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_String_DynamicDelegate, FString, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Text_DynamicDelegate, FText, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_UInt8_DynamicDelegate, uint8, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Vector2_DynamicDelegate, FVector2D, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Vector3_DynamicDelegate, FVector, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIEventDelegate_Vector4_DynamicDelegate, FVector4, Value);

class UVessaUIBPLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaUIBPLibrary, UBlueprintFunctionLibrary, VessaGUI)

public:
	// Fire a plain event delegate with a value of any type it may declare; Actor and Object
	// fire the object form.
	UFUNCTION(VessaUIEventDelegateExecuteActor, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteActor(FVessaUIEventDelegate& InEvent, AActor* InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteBool, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteBool(FVessaUIEventDelegate& InEvent, bool InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteClass, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteClass(FVessaUIEventDelegate& InEvent, UClass* InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteColor, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteColor(FVessaUIEventDelegate& InEvent, const FColor& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteEmpty, FUNC_BlueprintCallable, "InEvent")
	static void VessaUIEventDelegateExecuteEmpty(FVessaUIEventDelegate& InEvent);
	UFUNCTION(VessaUIEventDelegateExecuteFloat, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteFloat(FVessaUIEventDelegate& InEvent, float InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteInt32, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteInt32(FVessaUIEventDelegate& InEvent, int32 InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteLinearColor, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteLinearColor(FVessaUIEventDelegate& InEvent, const FLinearColor& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteName, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteName(FVessaUIEventDelegate& InEvent, const FName& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteObject, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteObject(FVessaUIEventDelegate& InEvent, UObject* InParameter);
	UFUNCTION(VessaUIEventDelegateExecutePointerEvent, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecutePointerEvent(FVessaUIEventDelegate& InEvent, UVessaPointerEventData* InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteQuaternion, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteQuaternion(FVessaUIEventDelegate& InEvent, const FQuat& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteRotator, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteRotator(FVessaUIEventDelegate& InEvent, const FRotator& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteString, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteString(FVessaUIEventDelegate& InEvent, const FString& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteText, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteText(FVessaUIEventDelegate& InEvent, const FText& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteUInt8, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteUInt8(FVessaUIEventDelegate& InEvent, uint8 InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteVector2, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteVector2(FVessaUIEventDelegate& InEvent, const FVector2D& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteVector3, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteVector3(FVessaUIEventDelegate& InEvent, const FVector& InParameter);
	UFUNCTION(VessaUIEventDelegateExecuteVector4, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegateExecuteVector4(FVessaUIEventDelegate& InEvent, const FVector4& InParameter);

	// Per typed variant: register a script delegate as a native listener (it is called while
	// its object lives and has the function), unregister it by its handle, and fire.
	UFUNCTION(VessaUIEventDelegate_Asset_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Asset_Register(FVessaUIEventDelegate_Asset& InEvent, const FVessaUIEventDelegate_Asset_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Asset_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Asset_Unregister(FVessaUIEventDelegate_Asset& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Object_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Object_Execute(FVessaUIEventDelegate_Asset& InEvent, UObject* InParameter);
	UFUNCTION(VessaUIEventDelegate_Bool_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Bool_Register(FVessaUIEventDelegate_Bool& InEvent, const FVessaUIEventDelegate_Bool_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Bool_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Bool_Unregister(FVessaUIEventDelegate_Bool& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Bool_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Bool_Execute(FVessaUIEventDelegate_Bool& InEvent, bool InParameter);
	UFUNCTION(VessaUIEventDelegate_Class_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Class_Register(FVessaUIEventDelegate_Class& InEvent, const FVessaUIEventDelegate_Class_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Class_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Class_Unregister(FVessaUIEventDelegate_Class& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Class_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Class_Execute(FVessaUIEventDelegate_Class& InEvent, UClass* InParameter);
	UFUNCTION(VessaUIEventDelegate_Color_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Color_Register(FVessaUIEventDelegate_Color& InEvent, const FVessaUIEventDelegate_Color_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Color_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Color_Unregister(FVessaUIEventDelegate_Color& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Color_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Color_Execute(FVessaUIEventDelegate_Color& InEvent, const FColor& InParameter);
	UFUNCTION(VessaUIEventDelegate_Double_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Double_Register(FVessaUIEventDelegate_Double& InEvent, const FVessaUIEventDelegate_Double_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Double_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Double_Unregister(FVessaUIEventDelegate_Double& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Double_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Double_Execute(FVessaUIEventDelegate_Double& InEvent, double InParameter);
	UFUNCTION(VessaUIEventDelegate_VessaWidget_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_VessaWidget_Register(FVessaUIEventDelegate_VessaWidget& InEvent, const FVessaUIEventDelegate_VessaWidget_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_VessaWidget_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_VessaWidget_Unregister(FVessaUIEventDelegate_VessaWidget& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_VessaWidget_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_VessaWidget_Execute(FVessaUIEventDelegate_VessaWidget& InEvent, UVessaWidget* InParameter);
	UFUNCTION(VessaUIEventDelegate_Empty_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Empty_Register(FVessaUIEventDelegate_Empty& InEvent, const FVessaUIEventDelegate_Empty_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Empty_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Empty_Unregister(FVessaUIEventDelegate_Empty& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Empty_Execute, FUNC_BlueprintCallable, "InEvent")
	static void VessaUIEventDelegate_Empty_Execute(FVessaUIEventDelegate_Empty& InEvent);
	UFUNCTION(VessaUIEventDelegate_Float_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Float_Register(FVessaUIEventDelegate_Float& InEvent, const FVessaUIEventDelegate_Float_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Float_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Float_Unregister(FVessaUIEventDelegate_Float& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Float_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Float_Execute(FVessaUIEventDelegate_Float& InEvent, float InParameter);
	UFUNCTION(VessaUIEventDelegate_Int32_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Int32_Register(FVessaUIEventDelegate_Int32& InEvent, const FVessaUIEventDelegate_Int32_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Int32_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Int32_Unregister(FVessaUIEventDelegate_Int32& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Int32_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Int32_Execute(FVessaUIEventDelegate_Int32& InEvent, int32 InParameter);
	UFUNCTION(VessaUIEventDelegate_Int64_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Int64_Register(FVessaUIEventDelegate_Int64& InEvent, const FVessaUIEventDelegate_Int64_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Int64_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Int64_Unregister(FVessaUIEventDelegate_Int64& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Int64_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Int64_Execute(FVessaUIEventDelegate_Int64& InEvent, int64 InParameter);
	UFUNCTION(VessaUIEventDelegate_LinearColor_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_LinearColor_Register(FVessaUIEventDelegate_LinearColor& InEvent, const FVessaUIEventDelegate_LinearColor_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_LinearColor_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_LinearColor_Unregister(FVessaUIEventDelegate_LinearColor& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_LinearColor_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_LinearColor_Execute(FVessaUIEventDelegate_LinearColor& InEvent, const FLinearColor& InParameter);
	UFUNCTION(VessaUIEventDelegate_Name_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Name_Register(FVessaUIEventDelegate_Name& InEvent, const FVessaUIEventDelegate_Name_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Name_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Name_Unregister(FVessaUIEventDelegate_Name& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Name_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Name_Execute(FVessaUIEventDelegate_Name& InEvent, const FName& InParameter);
	UFUNCTION(VessaUIEventDelegate_PointerEvent_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_PointerEvent_Register(FVessaUIEventDelegate_PointerEvent& InEvent, const FVessaUIEventDelegate_PointerEvent_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_PointerEvent_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_PointerEvent_Unregister(FVessaUIEventDelegate_PointerEvent& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_PointerEvent_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_PointerEvent_Execute(FVessaUIEventDelegate_PointerEvent& InEvent, UVessaPointerEventData* InParameter);
	UFUNCTION(VessaUIEventDelegate_Quaternion_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Quaternion_Register(FVessaUIEventDelegate_Quaternion& InEvent, const FVessaUIEventDelegate_Quaternion_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Quaternion_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Quaternion_Unregister(FVessaUIEventDelegate_Quaternion& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Quaternion_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Quaternion_Execute(FVessaUIEventDelegate_Quaternion& InEvent, const FQuat& InParameter);
	UFUNCTION(VessaUIEventDelegate_Rotator_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Rotator_Register(FVessaUIEventDelegate_Rotator& InEvent, const FVessaUIEventDelegate_Rotator_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Rotator_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Rotator_Unregister(FVessaUIEventDelegate_Rotator& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Rotator_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Rotator_Execute(FVessaUIEventDelegate_Rotator& InEvent, const FRotator& InParameter);
	UFUNCTION(VessaUIEventDelegate_String_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_String_Register(FVessaUIEventDelegate_String& InEvent, const FVessaUIEventDelegate_String_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_String_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_String_Unregister(FVessaUIEventDelegate_String& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_String_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_String_Execute(FVessaUIEventDelegate_String& InEvent, const FString& InParameter);
	UFUNCTION(VessaUIEventDelegate_Text_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Text_Register(FVessaUIEventDelegate_Text& InEvent, const FVessaUIEventDelegate_Text_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Text_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Text_Unregister(FVessaUIEventDelegate_Text& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Text_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Text_Execute(FVessaUIEventDelegate_Text& InEvent, const FText& InParameter);
	UFUNCTION(VessaUIEventDelegate_UInt8_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_UInt8_Register(FVessaUIEventDelegate_UInt8& InEvent, const FVessaUIEventDelegate_UInt8_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_UInt8_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_UInt8_Unregister(FVessaUIEventDelegate_UInt8& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_UInt8_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_UInt8_Execute(FVessaUIEventDelegate_UInt8& InEvent, uint8 InParameter);
	UFUNCTION(VessaUIEventDelegate_Vector2_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Vector2_Register(FVessaUIEventDelegate_Vector2& InEvent, const FVessaUIEventDelegate_Vector2_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Vector2_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Vector2_Unregister(FVessaUIEventDelegate_Vector2& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Vector2_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Vector2_Execute(FVessaUIEventDelegate_Vector2& InEvent, const FVector2D& InParameter);
	UFUNCTION(VessaUIEventDelegate_Vector3_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Vector3_Register(FVessaUIEventDelegate_Vector3& InEvent, const FVessaUIEventDelegate_Vector3_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Vector3_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Vector3_Unregister(FVessaUIEventDelegate_Vector3& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Vector3_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Vector3_Execute(FVessaUIEventDelegate_Vector3& InEvent, const FVector& InParameter);
	UFUNCTION(VessaUIEventDelegate_Vector4_Register, FUNC_BlueprintCallable, "InEvent", "InDelegate")
	static FVessaUIDelegateHandleWrapper VessaUIEventDelegate_Vector4_Register(FVessaUIEventDelegate_Vector4& InEvent, const FVessaUIEventDelegate_Vector4_DynamicDelegate& InDelegate);
	UFUNCTION(VessaUIEventDelegate_Vector4_Unregister, FUNC_BlueprintCallable, "InEvent", "InDelegateHandle")
	static void VessaUIEventDelegate_Vector4_Unregister(FVessaUIEventDelegate_Vector4& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle);
	UFUNCTION(VessaUIEventDelegate_Vector4_Execute, FUNC_BlueprintCallable, "InEvent", "InParameter")
	static void VessaUIEventDelegate_Vector4_Execute(FVessaUIEventDelegate_Vector4& InEvent, const FVector4& InParameter);
};
