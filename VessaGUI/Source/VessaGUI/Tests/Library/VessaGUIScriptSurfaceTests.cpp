// What a script or a data-driven binding sees of the UI core: the libraries' and components'
// functions found by name with their parameter names and marks, a few of them called through
// ProcessEvent, and the field flags that decide what is saved, duplicated and shown.
#include "Core/Components/VessaWidgetNavigation.h"
#include "Core/VessaMeshModifierBase.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Event/UINavigationInputSelectionHandler.h"
#include "Event/VessaBaseRaycaster.h"
#include "Event/VessaPointerEventData.h"
#include "Event/VessaUIEventDelegate.h"
#include "Event/VessaUIEventDelegateData.h"
#include "Library/VessaContentWidget.h"
#include "Library/VessaGradientAsset.h"
#include "Library/VessaImageSequencePlayer.h"
#include "Library/VessaResponsiveBehaviour.h"
#include "Library/VessaTextPaintLibrary.h"
#include "Library/VessaUIBPLibrary.h"
#include "Library/VessaUICaptureLibrary.h"
#include "Library/VessaUILayoutLibrary.h"
#include "Library/VessaUIPlayTween.h"
#include "Library/VessaUIPlayTweenComponent.h"
#include "Library/VessaUIPlayTween_Float.h"
#include "Library/VessaUIPopupLayer.h"
#include "Library/VessaUIWidgetGeometryLibrary.h"
#include "Library/VessaUIWidgetLibrary.h"
#include "Library/VessaViewModel.h"
#include "ScriptSurfaceTest.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaWidgetTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each row names a class, a function, its parameters in order, the flags it must carry and the
// flags it must not. Bindings hold these names as text, so renaming a C++ function or parameter
// compiles and still breaks them; this table is where that shows.
TEST(VessaGUIScriptSurfaceLibraries, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	// Static is for library functions, which need no instance of their own. Call is the plain form
	// on an object.
	const EFunctionFlags Static = FUNC_Static | FUNC_BlueprintCallable;
	const EFunctionFlags Call = FUNC_BlueprintCallable;
	// Getter asks for const as well, so a script can rely on the call being declared not to change
	// the object.
	const EFunctionFlags Getter = FUNC_BlueprintCallable | FUNC_Const;
	const EFunctionFlags Pure = FUNC_BlueprintCallable | FUNC_BlueprintPure;
	// ScriptEvent is for the Receive functions, which a script implements and native code calls.
	// It does not ask for BlueprintCallable.
	const EFunctionFlags ScriptEvent = FUNC_Event | FUNC_BlueprintEvent;
	// The forbidden column matters in a few rows. ConstructWidget must not be pure: a pure node
	// has no execution pin and may run again for each use of its result, which does not suit a
	// call that creates something. Elevate and Restore must not be static, since they are called
	// on a layer object. Where nothing is forbidden, the column holds FUNC_None.
	const ScriptSurface::FFunctionCase Cases[] = {
		{UVessaUIBPLibrary::StaticClass(), "ConstructWidget", {"WorldContextObject", "DisplayName", "VisualClass"}, Static, FUNC_BlueprintPure},
		{UVessaUIBPLibrary::StaticClass(), "BeginDeferredCreateVessaWidget", {"WorldContextObject", "WidgetType", "OwningPlayer"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "AddWidgetOfClassToScreen", {"WorldContextObject", "InWidgetClass", "InCallbackBeforeAlive", "SortOrder"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "DuplicateWidget", {"WorldContextObject", "Target", "Parent"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "GetComponentInParent", {"InActor", "ComponentClass", "IncludeSelf", "InStopNode"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "K2_VessaUICompRef_GetComponent", {"InVessaUICompRef", "OutResult"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "GetSpriteUV", {"InSpriteInfo", "UV0X", "UV0Y", "UV3X", "UV3Y"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "VessaGUIExecuteControllerInputAction", {"inputKey", "pressOrRelease"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "VessaUIEventDelegateExecuteEmpty", {"InEvent"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "VessaUIEventDelegateExecuteActor", {"InEvent", "InParameter"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "VessaUIEventDelegate_Float_Register", {"InEvent", "InDelegate"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "VessaUIEventDelegate_Empty_Unregister", {"InEvent", "InDelegateHandle"}, Static, FUNC_None},
		{UVessaUIBPLibrary::StaticClass(), "VessaUIEventDelegate_Object_Execute", {"InEvent", "InParameter"}, Static, FUNC_None},
		{UVessaUIWidgetLibrary::StaticClass(), "GetAllWidgetsWithInterface", {"WorldContextObject", "InInterface", "OutFoundWidgets", "bTopLevelOnly"}, Static, FUNC_None},
		{UVessaUIWidgetLibrary::StaticClass(), "CreateDragDropOperation", {"InOperationClass"}, Static, FUNC_None},
		{UVessaUIWidgetGeometryLibrary::StaticClass(), "LocalToViewport", {"WorldContextObject", "InGeometry", "InLocalCoordinate", "OutPixelPosition", "OutViewportPosition"}, Static, FUNC_None},
		{UVessaUILayoutLibrary::StaticClass(), "ProjectWorldLocationToWidgetPositionWithDistance", {"InPlayer", "InWorldLocation", "OutScreenPosition", "OutDistance", "bPlayerViewportRelative"}, Static, FUNC_None},
		{UVessaUICaptureLibrary::StaticClass(), "CaptureAll", {"InWorldContextObject", "InDirectory"}, Static, FUNC_None},
		{UVessaUICaptureLibrary::StaticClass(), "SaveRenderTargetToPng", {"InTarget", "InFilePath"}, Static, FUNC_None},
		{UVessaTextPaintLibrary::StaticClass(), "PaintPhaseTo", {"Text", "Layer", "To", "Duration", "Delay", "Ease"}, Static, FUNC_None},
		{UVessaGradientAsset::StaticClass(), "GetGradient", {}, Pure | FUNC_Const, FUNC_None},
		{UVessaUIPopupLayer::StaticClass(), "Elevate", {"InWidget"}, Call, FUNC_Static},
		{UVessaUIPopupLayer::StaticClass(), "Restore", {"InWidget"}, Call, FUNC_Static},
		{UVessaViewModelSubsystem::StaticClass(), "FindOrCreate", {"Class", "Name"}, Call, FUNC_None},
		{UVessaViewModelSubsystem::StaticClass(), "Unregister", {"ViewModel"}, Call, FUNC_None},
		{UVessaViewModel::StaticClass(), "K2_AddFieldValueChangedDelegate", {"FieldId", "Delegate"}, Call, FUNC_None},
		{UVessaPointerEventData::StaticClass(), "GetWorldPointInPlane", {}, Getter, FUNC_None},
		{UVessaPointerEventData::StaticClass(), "SetHighlightedWidgetForNavigation", {"InWidget"}, Call, FUNC_None},
		{UUINavigationInputSelectionHandler::StaticClass(), "SelectWidget", {"InSelected"}, Call, FUNC_None},
		{UUINavigationInputSelectionHandler::StaticClass(), "ReceiveSelectWidget", {"InSelected"}, ScriptEvent, FUNC_None},
		{UVessaBaseRaycaster::StaticClass(), "SetUserIndex", {"InUserIndex"}, Call, FUNC_None},
		{UVessaWidgetNavigation::StaticClass(), "SetExplicitTarget", {"InDirection", "InTarget"}, Call, FUNC_None},
		{UVessaWidgetNavigation::StaticClass(), "SetAllNavigationRules", {"InRule", "InWidgetToFocus"}, Call, FUNC_None},
		{UVessaWidgetTree::StaticClass(), "FindWidgetByVariableName", {"InVariableName"}, Call, FUNC_None},
		{UVessaWorldWidgetComponent::StaticClass(), "SetUseDesignSize", {"bInUse"}, Call, FUNC_None},
		{UVessaContentWidget::StaticClass(), "SetContent", {"NewContent"}, Call, FUNC_None},
		{UVessaContentWidget::StaticClass(), "ClearContent", {"bDetach"}, Call, FUNC_None},
		{UVessaImageSequencePlayer::StaticClass(), "SeekFrame", {"frameNumber"}, Call, FUNC_None},
		{UVessaMeshModifierBase::StaticClass(), "ReceiveModifyUIGeometry", {"InGeometryModifierHelper"}, ScriptEvent, FUNC_None},
		{UVessaUIPlayTween::StaticClass(), "GetTweener", {}, Getter, FUNC_None},
		{UVessaResponsiveBehaviour::StaticClass(), "EvaluateResponsiveRules", {}, Call, FUNC_None},
	};
	// Letter case is left free, which fits FName: its comparison ignores case, so inputKey and
	// InputKey are one name to a lookup.
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);
}

// The table of names catches a function that is lost or changed but not one that is added; the
// exact counts catch both. Whoever adds or removes a script function in one of these classes has
// to change its number here.
TEST(VessaGUIScriptSurfaceLibraries, EachLibraryHoldsExactlyItsScriptFunctions)
{
	// An extra or a missing script function changes what data-driven bindings can name.
	EXPECT_EQ(UVessaUIBPLibrary::StaticClass()->GetOwnFunctions().Num(), 110);
	EXPECT_EQ(UVessaUIWidgetLibrary::StaticClass()->GetOwnFunctions().Num(), 22);
	EXPECT_EQ(UVessaUIWidgetGeometryLibrary::StaticClass()->GetOwnFunctions().Num(), 16);
	EXPECT_EQ(UVessaUILayoutLibrary::StaticClass()->GetOwnFunctions().Num(), 10);
	// The popup layer reaches scripts through its two calls only.
	EXPECT_EQ(UVessaUIPopupLayer::StaticClass()->GetOwnFunctions().Num(), 2);
	// The iterator walks inherited fields as well, so the owner check keeps those of the base
	// classes out of the count. What is left are the fields the layer itself shows to reflection,
	// and there must be none.
	int32 PopupFields = 0;
	for (TFieldIterator<FProperty> It(UVessaUIPopupLayer::StaticClass()); It; ++It)
		if (It->GetOwnerStruct() == UVessaUIPopupLayer::StaticClass()) ++PopupFields;
	EXPECT_EQ(PopupFields, 0);
}

// ProcessEvent takes its arguments from a raw block of memory and writes results back into it.
// Each local struct must therefore repeat the function's parameters in type and order, with the
// return value last. The compiler cannot check this: a field out of place would simply be read as
// another parameter.
TEST(VessaGUIScriptSurfaceLibraries, CallsByNameAnswerAsTheNativeForms)
{
	// The functions are static, but ProcessEvent is a method and needs an object to be called on.
	// The class default object serves, as no instance is made.
	UObject* Library = UVessaUIBPLibrary::StaticClass()->GetDefaultObject();

	// Out parameters come back through the parameter block; the margins are truncated toward zero.
	struct FBorderParms
	{
		FVessaUISpriteInfo InSpriteInfo;
		// None of the expected results is -1, so a parameter that the call did not write would
		// show.
		int32 borderLeft = -1;
		int32 borderRight = -1;
		int32 borderTop = -1;
		int32 borderBottom = -1;
	};
	FBorderParms Border;
	// FMargin takes left, top, right, bottom, while the function's parameters run left, right,
	// top, bottom. So -4.7 is the right margin and becomes -4, where rounding down would give -5,
	// and 3.1 is the top margin and becomes 3.
	Border.InSpriteInfo.Border = FMargin(2.9f, 3.1f, -4.7f, 5.0f);
	UFunction* GetSpriteBorderSize = ScriptSurface::Find(UVessaUIBPLibrary::StaticClass(), TEXT("GetSpriteBorderSize"));
	// The test must stop here if the name is not found, since the pointer goes straight into
	// ProcessEvent.
	ASSERT_NE(GetSpriteBorderSize, nullptr);
	Library->ProcessEvent(GetSpriteBorderSize, &Border);
	EXPECT_EQ(Border.borderLeft, 2);
	EXPECT_EQ(Border.borderRight, -4);
	EXPECT_EQ(Border.borderTop, 3);
	EXPECT_EQ(Border.borderBottom, 5);

	struct FScreenParms
	{
		FVector2D InScreenPosition;
		FVector2D OutAbsoluteCoordinate;
		bool ReturnValue = false;
	};
	// The output starts at zero and the return value at false, so both checks need the call to
	// have written them.
	FScreenParms Screen{FVector2D(12.5, -3.0), FVector2D::ZeroVector, false};
	UFunction* ScreenToWidgetAbsolute = ScriptSurface::Find(UVessaUIWidgetGeometryLibrary::StaticClass(), TEXT("ScreenToWidgetAbsolute"));
	ASSERT_NE(ScreenToWidgetAbsolute, nullptr);
	UVessaUIWidgetGeometryLibrary::StaticClass()->GetDefaultObject()->ProcessEvent(ScreenToWidgetAbsolute, &Screen);
	EXPECT_TRUE(Screen.ReturnValue);
	// The position comes through unchanged, a negative coordinate included. Both numbers are exact
	// in binary, so they can be compared without a tolerance.
	EXPECT_EQ(Screen.OutAbsoluteCoordinate, FVector2D(12.5, -3.0));

	// A component's rules set and read back by name, as a binding entry would.
	UVessaWidgetNavigation* Navigation = NewObject<UVessaWidgetNavigation>();
	// The direction comes first in both blocks, as in the functions' parameter lists. The second
	// block ends with the return value.
	struct FSetRuleParms
	{
		EVessaUINavigationDirection InDirection;
		EVessaUINavigationRule InRule;
	};
	struct FHasRuleParms
	{
		EVessaUINavigationDirection InDirection;
		bool ReturnValue = false;
	};
	UFunction* SetRule = ScriptSurface::Find(UVessaWidgetNavigation::StaticClass(), TEXT("SetRule"));
	UFunction* HasRuleFor = ScriptSurface::Find(UVessaWidgetNavigation::StaticClass(), TEXT("HasRuleFor"));
	ASSERT_NE(SetRule, nullptr);
	ASSERT_NE(HasRuleFor, nullptr);
	// The answer is preset to the opposite of what is expected, here true and in the later check
	// false. A call that wrote nothing would leave the preset value and fail the check.
	FHasRuleParms Before{EVessaUINavigationDirection::Left, true};
	Navigation->ProcessEvent(HasRuleFor, &Before);
	EXPECT_FALSE(Before.ReturnValue);
	// Stop is a rule like the others, so once it is set the direction has to count as having one.
	FSetRuleParms Set{EVessaUINavigationDirection::Left, EVessaUINavigationRule::Stop};
	Navigation->ProcessEvent(SetRule, &Set);
	FHasRuleParms After{EVessaUINavigationDirection::Left, false};
	Navigation->ProcessEvent(HasRuleFor, &After);
	EXPECT_TRUE(After.ReturnValue);
	// The rule was set for Left alone. Asking for Right shows that rules are kept for each
	// direction separately.
	FHasRuleParms Other{EVessaUINavigationDirection::Right, true};
	Navigation->ProcessEvent(HasRuleFor, &Other);
	EXPECT_FALSE(Other.ReturnValue);

	// The gradient asset's pair of accessors carries the whole record.
	UVessaGradientAsset* Asset = NewObject<UVessaGradientAsset>();
	// One block fits both accessors because each has a single parameter: for SetGradient it is the
	// argument, for GetGradient the return value, and either way it sits at the start.
	struct FGradientParms
	{
		FVessaGradient Value;
	};
	FGradientParms Written;
	Written.Value.Type = EVessaPaintType::Conic;
	Written.Value.Angle = 42.f;
	Asset->ProcessEvent(ScriptSurface::Find(UVessaGradientAsset::StaticClass(), TEXT("SetGradient")), &Written);
	// A fresh block, so the values found in it can only have come back through the asset.
	FGradientParms Read;
	Asset->ProcessEvent(ScriptSurface::Find(UVessaGradientAsset::StaticClass(), TEXT("GetGradient")), &Read);
	EXPECT_EQ(Read.Value.Type, EVessaPaintType::Conic);
	EXPECT_EQ(Read.Value.Angle, 42.f);
}

// Each row gives a field, the flags it must carry and the flags it must not. A wrong flag breaks
// nothing at compile time; it shows later as a value lost on saving, or as run-time state written
// into an asset.
TEST(VessaGUIScriptSurfaceLibraries, FieldsCarryTheirSaveDuplicateAndDisplayFlags)
{
	// Transient fields are left out when an object is saved. FunctionName has to be saved, while
	// TargetObject and CacheFunction beside it must not be. CPF_Edit shows a field in the editor,
	// and CPF_EditConst makes it read-only there: HelperComponentName can be seen but not changed,
	// HelperActor can be changed. WidgetOpacity also needs CPF_Interp, which lets an animation
	// track drive it.
	const ScriptSurface::FFieldCase Cases[] = {
		{FVessaUIComponentReference::StaticStruct(), TEXT("TargetComp"), CPF_Transient, CPF_Edit},
		{FVessaUIComponentReference::StaticStruct(), TEXT("HelperComponentName"), CPF_Edit | CPF_EditConst, CPF_Transient},
		{FVessaUIComponentReference::StaticStruct(), TEXT("HelperActor"), CPF_Edit, CPF_Transient | CPF_EditConst},
		{FVessaUIEventDelegateData::StaticStruct(), TEXT("TargetObject"), CPF_Transient, CPF_None},
		{FVessaUIEventDelegateData::StaticStruct(), TEXT("CacheFunction"), CPF_Transient, CPF_None},
		{FVessaUIEventDelegateData::StaticStruct(), TEXT("FunctionName"), CPF_None, CPF_Transient},
		{FVessaUIEventDelegate::StaticStruct(), TEXT("SupportParameterType"), CPF_Transient, CPF_None},
		{UVessaWidgetPresenterComponentBase::StaticClass(), TEXT("OwnedTree"), CPF_Transient, CPF_Edit},
		{UVessaWidgetPresenterComponentBase::StaticClass(), TEXT("WidgetOpacity"), CPF_Edit | CPF_Interp, CPF_Transient},
		{UVessaContentWidget::StaticClass(), TEXT("Content"), CPF_Transient | CPF_EditConst, CPF_None},
		{UVessaResponsiveBehaviour::StaticClass(), TEXT("ActiveRule"), CPF_Transient | CPF_Edit | CPF_EditConst, CPF_None},
		{UVessaViewModelSubsystem::StaticClass(), TEXT("Entries"), CPF_Transient, CPF_None},
		{UVessaUIPlayTween::StaticClass(), TEXT("Tweener"), CPF_Transient, CPF_Edit},
		{UVessaUIPlayTweenComponent::StaticClass(), TEXT("PlayTween"), CPF_Edit | CPF_Instanced, CPF_Transient},
		{UVessaMeshModifierBase::StaticClass(), TEXT("GeometryModifierHelper"), CPF_Transient, CPF_Edit},
		{UVessaMeshModifierBase::StaticClass(), TEXT("bEnable"), CPF_Edit, CPF_Transient},
		{UVessaWidgetTree::StaticClass(), TEXT("RootWidget"), CPF_Instanced, CPF_Transient},
	};
	// PlayTween and RootWidget are asked for CPF_Instanced: the object they point to belongs to
	// its holder, so a duplicate of the holder gets its own copy instead of sharing one.
	ScriptSurface::ExpectFields(Cases);

	// The presenter's highlight class is a user widget class, as its field says.
	const auto* Highlight = dynamic_cast<const FClassProperty*>(
		UVessaWidgetPresenterComponentBase::StaticClass()->FindPropertyByName(FName(TEXT("NavigationSelectionClass"))));
	// The cast gives null if the field is missing or is not a class property, and the test must
	// stop before MetaClass is read through it.
	ASSERT_NE(Highlight, nullptr);
	// MetaClass limits what the field accepts to this class and those derived from it.
	EXPECT_EQ(Highlight->MetaClass, UVessaUserWidget::StaticClass());
	EXPECT_TRUE(Highlight->HasAllPropertyFlags(CPF_Edit));

	// A play tween is made inline in the component that holds it, and a written subclass keeps that.
	EXPECT_TRUE(UVessaUIPlayTween::StaticClass()->HasAllClassFlags(CLASS_EditInlineNew | CLASS_DefaultToInstanced | CLASS_Abstract));
	// HasAllClassFlags needs every flag in the list. The float tween is not asked for
	// CLASS_Abstract, because it is a class to be created, but the two inline flags have to reach
	// it from the base.
	EXPECT_TRUE(UVessaUIPlayTween_Float::StaticClass()->HasAllClassFlags(CLASS_EditInlineNew | CLASS_DefaultToInstanced));
}
