// What a script or a data-driven binding sees of the UI input: functions found by name with
// their parameter names and marks, a few called through ProcessEvent, and the property flags
// that decide what scripts and editors may read, write and save.
#include "InputCoreTypes.h"
#include "ScriptSurfaceTest.h"
#include "UISelectable.h"
#include "UISelectableTransition.h"
#include "UITransition.h"
#include "UObject/UnrealType.h"
#include "VessaEventSystem.h"
#include "VessaEventSystemActor.h"
#include "VessaInputTestWorld.h"
#include "VessaScreenSpaceRaycaster.h"
#include "VessaStandaloneInputModule.h"
#include "VessaUIDragDrop.h"
#include "VessaUIInputModeLibrary.h"
#include "VessaUIModalSubsystem.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "VessaUITooltipSubsystem.h"
#include "VessaUIVirtualCursorSubsystem.h"
#include "VessaWorldSpaceRaycaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ScriptSurface::ScriptReadOnly;

TEST(VessaGUIInputScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	// The pair of marks for functions that scripts call without an instance. Rows for instance
	// functions leave out the static flag, and some forbid it outright.
	const EFunctionFlags StaticCall = FUNC_Static | FUNC_BlueprintCallable;
	// Each row gives the class, the function's name, its parameters in order, the flags it must
	// carry and the flags it must not. Scripts bind by these names, so renaming a parameter in C++
	// breaks them just as renaming the function does, and the row has to change with it.
	const ScriptSurface::FFunctionCase Cases[] = {
		{UVessaEventSystem::StaticClass(), "GetInputDeviceForKey", {"InKey"}, StaticCall, FUNC_None},
		{UVessaEventSystem::StaticClass(), "GetGamepadModelForDeviceName", {"InInputDeviceName", "InHardwareDeviceIdentifier"}, StaticCall, FUNC_None},
		{UVessaEventSystem::StaticClass(), "GetVessaEventSystemInstance", {"WorldContextObject", "UserIndex"}, StaticCall, FUNC_None},
		{UVessaEventSystem::StaticClass(), "ExecuteEvent_OnPointerSelect", {"TargetWidget", "EventData", "AllowEventBubbleUp"}, StaticCall, FUNC_None},
		{UVessaEventSystem::StaticClass(), "ExecuteEvent_OnPointerPinch", {"TargetWidget", "GestureEventData", "AllowEventBubbleUp"}, StaticCall, FUNC_None},
		{UVessaEventSystem::StaticClass(), "SetRaycastEnable", {"bEnable", "bClearEvent"}, FUNC_BlueprintCallable, FUNC_Static},
		{AVessaEventSystemActor::StaticClass(), "GetEventSystem", {}, FUNC_BlueprintCallable | FUNC_BlueprintPure, FUNC_None},
		{UVessaUIInputModeLibrary::StaticClass(), "SetInputModeGameAndUI",
			{"WorldContextObject", "InWidgetToFocus", "UserIndex", "MouseLockMode", "bHideCursorDuringCapture", "bFlushInput"}, StaticCall, FUNC_None},
		{UVessaStandaloneInputModule::StaticClass(), "InputTrigger", {"InMousePosition", "InTriggerPress", "InMouseButtonType"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaScreenSpaceRaycaster::StaticClass(), "SetRootCanvas", {"InRootCanvas"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaWorldSpaceRaycaster::StaticClass(), "SetTraceChannel", {"Value"}, FUNC_BlueprintCallable, FUNC_None},
		{UUISelectable::StaticClass(), "SetSelectionState", {"NewState"}, FUNC_BlueprintCallable, FUNC_None},
		{UUISelectable::StaticClass(), "GetNavigationPrevExplicit", {}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaUINavigationStack::StaticClass(), "GetActiveScope", {"InUserIndex"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaUIDragDropSubsystem::StaticClass(), "GetDragOperationForUserPointer", {"InUserIndex", "InPointerID"}, FUNC_BlueprintCallable, FUNC_None},
		{UVessaUIDragDropSubsystem::StaticClass(), "Get", {"WorldContextObject"}, StaticCall, FUNC_None},
		{UVessaUIVirtualCursorSubsystem::StaticClass(), "Get", {"WorldContextObject"}, StaticCall, FUNC_None},
		{UVessaUIModalSubsystem::StaticClass(), "Get", {"WorldContextObject"}, StaticCall, FUNC_None},
		{UVessaUITooltipSubsystem::StaticClass(), "Get", {"WorldContextObject"}, StaticCall, FUNC_None},
		{UVessaUIVirtualCursorSubsystem::StaticClass(), "SetConfirmPressedForUser", {"InUserIndex", "bInPressed"}, FUNC_BlueprintCallable, FUNC_Static},
	};
	// FName ignores case when comparing, so the spelling a name reports can differ in case from
	// the text in the table. Matching in any case keeps that from failing the test.
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);
}

TEST(VessaGUIInputScriptSurface, SelectableOffersItsAccessorsButNotItsNavigationLookups)
{
	// The lookups must be absent by name, which is stricter than merely lacking the callable mark.
	UClass* Class = UUISelectable::StaticClass();
	// The directional lookups are native navigation slots; scripts navigate through the
	// event system instead.
	for (const TCHAR* Name : {TEXT("FindSelectableOnLeft"), TEXT("FindSelectableOnRight"), TEXT("FindSelectableOnUp"),
			 TEXT("FindSelectableOnDown"), TEXT("FindSelectableOnNext"), TEXT("FindSelectableOnPrev")})
		EXPECT_EQ(Class->FindFunctionByName(FName(Name)), nullptr) << FString(Name).ToUTF8();

	// Every state query and every getter/setter pair of the tuning fields: 77 in all.
	int32 Callable = 0;
	// Functions without the callable mark are passed over, so adding one of those leaves the count
	// as it is.
	for (const UFunction* Function : Class->GetOwnFunctions())
		if (Function->HasAnyFunctionFlags(FUNC_BlueprintCallable)) ++Callable;
	// The number is exact: exposing or withdrawing a function on the selectable means updating it
	// here, which makes each such change a deliberate one.
	EXPECT_EQ(Callable, 77);
}

TEST(VessaGUIInputScriptSurface, CallsByNameAnswerAsTheNativeForms)
{
	// Mirrors the function's parameter block. ProcessEvent reads and writes this memory directly,
	// so the order and types of the members must match the signature, with the return value last.
	struct FDeviceParms
	{
		FKey InKey;
		EVessaUIInputDevice ReturnValue = EVessaUIInputDevice::MouseAndKeyboard;
	};
	UFunction* ForKey = UVessaEventSystem::StaticClass()->FindFunctionByName(FName(TEXT("GetInputDeviceForKey")));
	ASSERT_NE(ForKey, nullptr);
	// ProcessEvent needs an object even for a static function, and the class default object serves
	// without creating an event system.
	UObject* Defaults = UVessaEventSystem::StaticClass()->GetDefaultObject();
	const struct
	{
		FKey Key;
		EVessaUIInputDevice Device;
	} Keys[] = {
		{EKeys::Gamepad_FaceButton_Bottom, EVessaUIInputDevice::Gamepad},
		{EKeys::TouchKeys[0], EVessaUIInputDevice::Touch},
		{EKeys::LeftMouseButton, EVessaUIInputDevice::MouseAndKeyboard},
		{EKeys::SpaceBar, EVessaUIInputDevice::MouseAndKeyboard},
	};
	for (const auto& Row : Keys)
	{
		// The return value starts as Touch, so the gamepad and mouse rows can pass only if the
		// call really writes its answer.
		FDeviceParms Parms{Row.Key, EVessaUIInputDevice::Touch};
		Defaults->ProcessEvent(ForKey, &Parms);
		EXPECT_EQ(Parms.ReturnValue, Row.Device) << Row.Key.ToString().ToUTF8();
		// The script call and the direct C++ call must agree, besides both matching the table.
		EXPECT_EQ(Parms.ReturnValue, UVessaEventSystem::GetInputDeviceForKey(Row.Key));
	}

	FVessaInputTestWorld W;
	UVessaWidget* Widget = W.Widget(TEXT("Button"), W.Root(TEXT("Root")));
	UUISelectable* Selectable = Widget->AddComponent<UUISelectable>();
	// Parameter block for a function that takes a single bool. ProcessEvent goes by layout, so the
	// member's name does not matter.
	struct FBoolParms
	{
		bool Value = false;
	};
	FBoolParms Off{false};
	Selectable->ProcessEvent(Selectable->FindFunction(FName(TEXT("SetInteractable"))), &Off);
	// Set through the script and read natively; the state below is read through the script.
	// Together they show that both ways work on the same component.
	EXPECT_FALSE(Selectable->GetInteractable());
	struct FStateParms
	{
		EUISelectableSelectionState ReturnValue = EUISelectableSelectionState::Normal;
	};
	FStateParms State;
	Selectable->ProcessEvent(Selectable->FindFunction(FName(TEXT("GetSelectionState"))), &State);
	// Disabled follows from switching interaction off above. The block starts as Normal, so this
	// also shows that the return value was written.
	EXPECT_EQ(State.ReturnValue, EUISelectableSelectionState::Disabled);

	// The context object comes first and the returned subsystem last, as in the signature of Get.
	struct FGetParms
	{
		const UObject* WorldContextObject = nullptr;
		UVessaUIDragDropSubsystem* ReturnValue = nullptr;
	};
	UFunction* Get = UVessaUIDragDropSubsystem::StaticClass()->FindFunctionByName(FName(TEXT("Get")));
	ASSERT_NE(Get, nullptr);
	// The world itself serves as the context from which the subsystem is found.
	FGetParms Found{W.World, nullptr};
	UVessaUIDragDropSubsystem::StaticClass()->GetDefaultObject()->ProcessEvent(Get, &Found);
	ASSERT_NE(Found.ReturnValue, nullptr);
	// Not just any subsystem: the script must be given the same instance that native code gets for
	// this world.
	EXPECT_EQ(Found.ReturnValue, UVessaUIDragDropSubsystem::Get(W.World));
}

TEST(VessaGUIInputScriptSurface, PropertiesCarryTheirScriptEditorAndSaveFlags)
{
	// Each row lists the flags a property must have and those it must not. CPF_Edit alone means
	// editable, while CPF_EditConst beside it means shown but locked, as for the actor's
	// EventSystem. CPF_Transient keeps a property out of saved data, so DoubleClickTime forbids
	// it: a value tuned in the editor has to survive saving.
	const ScriptSurface::FFieldCase Cases[] = {
		// Notifications scripts bind at run time: never saved with the component.
		{UVessaEventSystem::StaticClass(), TEXT("RaycastHitEventBP"), CPF_BlueprintAssignable | CPF_Transient, CPF_Edit},
		{UVessaEventSystem::StaticClass(), TEXT("InputEventBP"), CPF_BlueprintAssignable | CPF_Transient, CPF_Edit},
		{UVessaEventSystem::StaticClass(), TEXT("InputDeviceChangedEventBP"), CPF_BlueprintAssignable | CPF_Transient, CPF_Edit},
		{UVessaEventSystem::StaticClass(), TEXT("GamepadModelChangedEventBP"), CPF_BlueprintAssignable | CPF_Transient, CPF_Edit},
		{UVessaEventSystem::StaticClass(), TEXT("DoubleClickTime"), CPF_Edit, CPF_Transient},
		{AVessaEventSystemActor::StaticClass(), TEXT("EventSystem"), CPF_Edit | CPF_EditConst | ScriptReadOnly, CPF_Transient},
		{UUITransition::StaticClass(), TEXT("TweenerCollection"), CPF_Edit | CPF_EditConst | ScriptReadOnly, CPF_None},
		{UUISelectableTransition::StaticClass(), TEXT("UISelectableComp"), ScriptReadOnly, CPF_Edit},
		{UUISelectable::StaticClass(), TEXT("TransitionTweener"), CPF_Transient, CPF_Edit},
		{UVessaUINavigationScope::StaticClass(), TEXT("bIsScopeActive"), ScriptReadOnly, CPF_Edit},
		{UVessaUINavigationScope::StaticClass(), TEXT("RememberedFocus"), ScriptReadOnly, CPF_Edit},
		{UVessaUITooltipSubsystem::StaticClass(), TEXT("UserStates"), CPF_Transient, CPF_Edit},
	};
	// Forbidden flags matter as much as required ones: a run-time notification that gained
	// CPF_Edit would still meet its required flags and fail only on the last column.
	ScriptSurface::ExpectFields(Cases);
}

// Parameter defaults are checked against their types when a class is first used; using every
// class here keeps a slip in one no other test touches from reaching the game.
TEST(VessaGUIInputScriptSurface, EveryClassRegistersWithParameterDefaultsThatReadAsTheirTypes)
{
	// The count must be above 0 because a module name that matches nothing would otherwise check
	// no class and still pass.
	EXPECT_GT(ScriptSurface::RegisterEveryClassOf(TEXT("VessaGUIInput")), 0) << "no class of the module was found";
}
