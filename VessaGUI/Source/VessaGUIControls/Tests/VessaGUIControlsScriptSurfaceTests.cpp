// What a script, a widget designer or a data-driven binding sees of the controls: the functions
// found by name with their parameter names and marks, a few called through ProcessEvent, the
// whole function list of the controls whose script surface is fixed, and the flags of the
// properties that decide what is saved, shown and typed.
#include "Controls/VessaEditableText.h"
#include "Controls/VessaNativeWidgetHost.h"
#include "Controls/VessaRichTextBlock.h"
#include "Controls/VessaTextInput.h"
#include "Controls/VessaTextInputCustomValidation.h"
#include "Interaction/UIDropdown.h"
#include "Interaction/UIListView.h"
#include "Interaction/UIScrollView.h"
#include "Interaction/UITextHyperlink.h"
#include "Interaction/UITextInput.h"
#include "Lists/VessaListViewBase.h"
#include "ScriptSurfaceTest.h"
#include "Style/VessaUIStyleSheet.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A tree item that answers its children natively.
class USurfaceTestTreeItem : public UObject, public IUITreeViewItem
{
	UCLASS_BODY(USurfaceTestTreeItem, UObject, VessaGUIControlsTests)
	IMPLEMENTS_INTERFACE(IUITreeViewItem)

public:
	void GetTreeChildren_Implementation(TArray<UObject*>& OutChildren) const override { OutChildren.Add(Child); }
	UObject* Child = nullptr;
};

// A validator written on top of the native one, as a project would.
class USurfaceTestValidation : public UVessaTextInputCustomValidation
{
	UCLASS_BODY(USurfaceTestValidation, UVessaTextInputCustomValidation, VessaGUIControlsTests)
};

using ScriptSurface::PureQuery;

TEST(VessaGUIControlsScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	const ScriptSurface::FFunctionCase Cases[] = {
		// The tree item's children query is a pure, const script event.
		{UUITreeViewItem::StaticClass(), "GetTreeChildren", {"OutChildren"}, PureQuery | FUNC_BlueprintEvent, FUNC_None},
		// Every control's styling: a script may call it and override it.
		{UVessaUIControl::StaticClass(), "ApplyStyle", {}, FUNC_BlueprintCallable | FUNC_Event | FUNC_BlueprintEvent, FUNC_BlueprintPure | FUNC_Const},
		{UVessaListViewBase::StaticClass(), "GetRowTemplateClass", {}, PureQuery, FUNC_None},
		{UVessaListViewBase::StaticClass(), "SetRowTemplateClass", {"InClass"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UVessaTextInput::StaticClass(), "SetIsPassword", {"bInIsPassword"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UVessaTextInput::StaticClass(), "GetIsPassword", {}, PureQuery, FUNC_None},
		{UVessaTextInput::StaticClass(), "SetMinDesiredWidth", {"InMinDesiredWidth"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UVessaTextInput::StaticClass(), "SetMultiLineSubmitFunctionKeys", {"InKeys"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UVessaRichTextBlock::StaticClass(), "SetTagFilterFlags", {"InTagFilterFlags"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		// It may create the dynamic material, so it is no pure query.
		{UVessaRichTextBlock::StaticClass(), "GetDefaultDynamicMaterial", {}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UVessaNativeWidgetHost::StaticClass(), "SetWidgetClass", {"InWidgetClass"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UVessaNativeWidgetHost::StaticClass(), "GetHostedWidget", {}, PureQuery, FUNC_None},
		{UUIScrollView::StaticClass(), "ScrollWidgetIntoView", {"InChild", "InEaseAnimation", "InAnimationDuration", "InDestination", "InPadding"}, FUNC_BlueprintCallable, FUNC_None},
		{UUITextHyperlink::StaticClass(), "GetLinkStop", {"InTagIndex"}, FUNC_BlueprintCallable, FUNC_None},
	};
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);
}

TEST(VessaGUIControlsScriptSurface, ControlsOfferExactlyTheirScriptFunctions)
{
	// Getters a script has no setter partner for, and the part accessors, stay native.
	struct FCase
	{
		UClass* Class;
		int32 Count;
		std::vector<const char*> NativeOnly;
	};
	const FCase Cases[] = {
		{UVessaTextInput::StaticClass(), 81, {"GetMinDesiredWidth", "GetVirtualKeyboardOptions", "GetTextNode"}},
		{UVessaEditableText::StaticClass(), 0, {}},
		{UVessaMultiLineEditableText::StaticClass(), 0, {}},
		{UVessaRichTextBlock::StaticClass(), 38, {"GetTextNode"}},
		{UVessaNativeWidgetHost::StaticClass(), 5, {"GetResolutionScale", "GetBackgroundColor", "GetHostNode"}},
		{UUIScrollView::StaticClass(), 58, {"SetFlipDirectionInSmallSize"}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Class->GetName().ToUTF8());
		const std::vector<std::string> Names = ScriptSurface::OwnFunctionNames(Case.Class);
		EXPECT_EQ(static_cast<int32>(Names.size()), Case.Count) << ::testing::PrintToString(Names);
		for (const char* Name : Case.NativeOnly)
			EXPECT_EQ(Case.Class->FindFunctionByName(FName(UTF8_TO_TCHAR(Name))), nullptr) << Name;
	}
}

TEST(VessaGUIControlsScriptSurface, ComponentsReflectTheirPropertyGettersAndOnlyTheirListedSetters)
{
	struct FCase
	{
		UClass* Class;
		const char* Name;
		bool bReflected;
	};
	const FCase Cases[] = {
		{UUITextInput::StaticClass(), "GetContextMenuWidth", true},
		{UUITextInput::StaticClass(), "GetContextMenuLongPressTime", true},
		{UUITextInput::StaticClass(), "GetContextMenuBackgroundColor", true},
		{UUITextInput::StaticClass(), "GetContextMenuTextColor", true},
		{UUITextInput::StaticClass(), "GetCompositionUnderlineColor", true},
		{UUITextInput::StaticClass(), "GetCompositionUnderlineThickness", true},
		{UUITextInput::StaticClass(), "GetUndoHistoryLength", true},
		{UUITextInput::StaticClass(), "SetVirtualKeyboradOptions", true},
		{UUITextInput::StaticClass(), "SetUndoHistoryLength", false},
		{UUITextInput::StaticClass(), "SetAllowUndoRedo", false},
		{UUIDropdown::StaticClass(), "SetCaptionText", true},
		{UUIDropdown::StaticClass(), "GetCaptionImage", true},
		{UUIDropdown::StaticClass(), "SetCaptionImage", false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const UFunction* Function = Case.Class->FindFunctionByName(FName(UTF8_TO_TCHAR(Case.Name)));
		EXPECT_EQ(Function != nullptr, Case.bReflected);
		if (Function)
		{
			EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable));
		}
	}

	UUITextInput* Input = NewObject<UUITextInput>();
	struct FWidthParms
	{
		float ReturnValue = 0.0f;
	} Width;
	Input->ProcessEvent(Input->FindFunction(FName(TEXT("GetContextMenuWidth"))), &Width);
	EXPECT_FLOAT_EQ(Width.ReturnValue, Input->GetContextMenuWidth());
	EXPECT_FLOAT_EQ(Width.ReturnValue, 150.0f);
}

TEST(VessaGUIControlsScriptSurface, FunctionsCalledByNameAnswerAsTheirNativeForms)
{
	UVessaTextInput* Input = NewObject<UVessaTextInput>();
	struct FSetParms
	{
		bool bInIsPassword = false;
	} Set{true};
	Input->ProcessEvent(Input->FindFunction(FName(TEXT("SetIsPassword"))), &Set);
	EXPECT_EQ(Input->GetDisplayType(), EUITextInputDisplayType::Password);
	struct FGetParms
	{
		bool ReturnValue = false;
	} Get;
	Input->ProcessEvent(Input->FindFunction(FName(TEXT("GetIsPassword"))), &Get);
	EXPECT_TRUE(Get.ReturnValue);

	// The children query reaches a native item through the interface's function.
	USurfaceTestTreeItem* Item = NewObject<USurfaceTestTreeItem>();
	Item->Child = NewObject<USurfaceTestTreeItem>();
	struct FChildrenParms
	{
		TArray<UObject*> OutChildren;
	} Children;
	Item->ProcessEvent(UUITreeViewItem::StaticClass()->FindFunctionByName(FName(TEXT("GetTreeChildren"))), &Children);
	ASSERT_EQ(Children.OutChildren.Num(), 1);
	EXPECT_EQ(Children.OutChildren[0], Item->Child);
}

TEST(VessaGUIControlsScriptSurface, PropertiesCarryTheirFlags)
{
	const ScriptSurface::FFieldCase Cases[] = {
		// The row pool and its bookkeeping are rebuilt, never saved.
		{UVessaListViewBase::StaticClass(), TEXT("RowNodes"), CPF_Transient, CPF_Edit},
		{UVessaListViewBase::StaticClass(), TEXT("RowSourceIndices"), CPF_Transient, CPF_Edit},
		{UVessaListViewBase::StaticClass(), TEXT("VisibleItemIndices"), CPF_Transient, CPF_Edit},
		{UVessaListViewBase::StaticClass(), TEXT("bVirtualizing"), CPF_Transient, CPF_Edit},
		{UVessaListViewBase::StaticClass(), TEXT("WindowStart"), CPF_Transient, CPF_Edit},
		{UVessaListViewBase::StaticClass(), TEXT("PoolRowTemplateClass"), CPF_Transient, CPF_Edit},
		{UVessaListViewBase::StaticClass(), TEXT("RowTemplateClass"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		// Scroll view and text input settings are visible to scripts.
		{UUIScrollView::StaticClass(), TEXT("Horizontal"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UUIScrollView::StaticClass(), TEXT("Progress"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UUIScrollView::StaticClass(), TEXT("OnValueChanged"), CPF_Edit | CPF_BlueprintVisible, CPF_None},
		{UUIScrollView::StaticClass(), TEXT("ContentParent"), CPF_Transient | CPF_BlueprintVisible, CPF_Edit},
		{UUIScrollView::StaticClass(), TEXT("OnValueChangedBP"), CPF_BlueprintAssignable, CPF_None},
		{UUITextInput::StaticClass(), TEXT("Text"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UUITextInput::StaticClass(), TEXT("ContextMenuWidth"), CPF_Edit | CPF_BlueprintVisible, CPF_Transient},
		{UUITextInput::StaticClass(), TEXT("OnSubmit"), CPF_Edit | CPF_BlueprintVisible, CPF_None},
		{UUITextInput::StaticClass(), TEXT("CaretWidget"), CPF_Transient, CPF_Edit},
		{UUITextInput::StaticClass(), TEXT("SelectionMaskObjectArray"), CPF_Transient, CPF_Edit},
		{UUITextHyperlink::StaticClass(), TEXT("LinkStops"), CPF_Transient, CPF_Edit},
		{UUITextHyperlink::StaticClass(), TEXT("HoverColor"), CPF_Edit, CPF_Transient},
		{UVessaTextInput::StaticClass(), TEXT("CustomValidation"), CPF_Edit | CPF_Instanced, CPF_None},
		// A style sheet's records are edited in the asset and only read by scripts.
		{UVessaUIStyleSheet::StaticClass(), TEXT("Toggle"), CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_Transient},
		{UVessaUIStyleSheet::StaticClass(), TEXT("ButtonVariants"), CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_Transient},
		{UVessaUIStyleSheet::StaticClass(), TEXT("MenuAnchorVariants"), CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_Transient},
	};
	ScriptSurface::ExpectFields(Cases);

	// Class references that only a user widget class may fill say so to the editor and scripts.
	for (const TCHAR* Field : {TEXT("RowTemplateClass"), TEXT("PoolRowTemplateClass"), TEXT("DragDropVisualEntryClass")})
	{
		SCOPED_TRACE(FString(Field).ToUTF8());
		const FClassProperty* Property = CastField<FClassProperty>(UVessaListViewBase::StaticClass()->FindPropertyByName(FName(Field)));
		ASSERT_NE(Property, nullptr);
		EXPECT_EQ(Property->MetaClass, UVessaUserWidget::StaticClass());
	}
}

TEST(VessaGUIControlsScriptSurface, ValidatorsAreMadeInlineInTheirTextInput)
{
	EXPECT_TRUE(UVessaTextInputCustomValidation::StaticClass()->HasAnyClassFlags(CLASS_EditInlineNew));
	EXPECT_TRUE(UVessaTextInputCustomValidation::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
	EXPECT_TRUE(USurfaceTestValidation::StaticClass()->HasAnyClassFlags(CLASS_EditInlineNew));
	EXPECT_FALSE(UVessaTextInput::StaticClass()->HasAnyClassFlags(CLASS_EditInlineNew));
}

// Parameter defaults are checked against their types when a class is first used; using every
// class here keeps a slip in one no other test touches from reaching the game.
TEST(VessaGUIControlsScriptSurface, EveryClassRegistersWithParameterDefaultsThatReadAsTheirTypes)
{
	EXPECT_GT(ScriptSurface::RegisterEveryClassOf(TEXT("VessaGUIControls")), 0) << "no class of the module was found";
}
