#include "Core/VessaUIControl.h"

#include "Controls/VessaBorder.h"
#include "Engine/DataAsset.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/UnrealType.h"
#include "VessaControlsTestTypes.h"
#include "VessaControlsTestWorld.h"

#include <functional>


using FVessaUIControlTest = FControlsWorld;

TEST_F(FVessaUIControlTest, InitialisationRunsScriptHooksAroundBindingAndStyling)
{
	UClass* Class = UE::CoreUObject::CreateScriptClass(UTestPartsControl::StaticClass(), TEXT("WBP_Recorded"));
	VessaControlsTests::RecordScriptEvents(Class);
	UTestPartsControl* Control = static_cast<UTestPartsControl*>(UVessaUserWidget::CreateWidget(World, Class));
	Control->SetDisplayName(TEXT("C"));
	UVessaUserWidget::FinishDeferredBuild(Control);

	const TArray<FString> Expected = {
		TEXT("OnInitialized:C"),
		TEXT("BuildDefaultParts:C"),
		TEXT("OnPartsBound:C Face=Face Label=Label"),
		TEXT("PopulateParts:C"),
		TEXT("ApplyStyle:C"),
		TEXT("OnControlReady:C"),
	};
	EXPECT_EQ(VessaControlsTests::Journal(), Expected);
	EXPECT_EQ(Control->ApplyCount, 1);
	// The root of the default parts is both the tree's root and the control's child.
	ASSERT_NE(Control->GetWidgetTree(), nullptr);
	EXPECT_EQ(Control->GetWidgetTree()->GetRootWidget(), Control->Face.Get());
	EXPECT_EQ(Control->Face->GetParent(), Control);
	// Required parts without a widget are reported in order; a part without a member never is.
	EXPECT_EQ(Control->GetUnboundRequiredParts(), TArray<FName>({FName(TEXT("Icon"))}));
}

TEST_F(FVessaUIControlTest, DesignedTreeWinsOverTemplateAndBindsItsWidgets)
{
	UClass* TemplateClass = VessaControlsTests::MakeDesignedClass(TEXT("WBP_Template"), UVessaUserWidget::StaticClass(), {TEXT("Label")});
	UVessaWidgetGeneratedClass* Designed = VessaControlsTests::MakeDesignedClass(TEXT("WBP_Designed"), UTestPartsControl::StaticClass(), {TEXT("Face")});
	static_cast<UTestPartsControl*>(Designed->GetDefaultObject())->SetTemplate(TemplateClass);

	UTestPartsControl* Control = MakeControl<UTestPartsControl>(Designed);
	ASSERT_NE(Control, nullptr);
	for (const FString& Line : VessaControlsTests::Journal())
	{
		EXPECT_FALSE(Line.StartsWith(TEXT("BuildDefaultParts"))) << TCHAR_TO_UTF8(*Line);
	}
	EXPECT_EQ(VessaControlsTests::NameOf(Control->Face), TEXT("Face"));
	EXPECT_EQ(Control->Label.Get(), nullptr);
	EXPECT_EQ(Control->GetUnboundRequiredParts(), TArray<FName>({FName(TEXT("Icon"))}));
}

TEST_F(FVessaUIControlTest, TemplateSuppliesContentUnlessItIsTheControlsOwnKind)
{
	UClass* TemplateClass = VessaControlsTests::MakeDesignedClass(TEXT("WBP_Look"), UVessaUserWidget::StaticClass(), {TEXT("face"), TEXT("Label")});
	UClass* Subclass = UE::CoreUObject::CreateScriptClass(UTestPartsControl::StaticClass(), TEXT("WBP_Sub"));
	struct FCase
	{
		UClass* Template;
		bool bBuildsDefaults;
	};
	for (const FCase& Case : {FCase{TemplateClass, false}, FCase{UTestPartsControl::StaticClass(), true}, FCase{Subclass, true}, FCase{nullptr, true}})
	{
		VessaControlsTests::Journal().Reset();
		UTestPartsControl* Control = static_cast<UTestPartsControl*>(UVessaUserWidget::CreateWidget(World, UTestPartsControl::StaticClass()));
		Control->SetTemplate(Case.Template);
		UVessaUserWidget::FinishDeferredBuild(Control);
		const FString Name = Case.Template ? Case.Template->GetName() : FString(TEXT("none"));
		EXPECT_EQ(VessaControlsTests::Journal()[0].StartsWith(TEXT("BuildDefaultParts")), Case.bBuildsDefaults) << TCHAR_TO_UTF8(*Name);
		// "face" in the template is found by the part name "Face".
		ASSERT_NE(Control->Face.Get(), nullptr) << TCHAR_TO_UTF8(*Name);
		EXPECT_EQ(Control->Face->GetDisplayName(), Case.bBuildsDefaults ? TEXT("Face") : TEXT("face"));
		EXPECT_NE(Control->Label.Get(), nullptr);
	}
}

TEST_F(FVessaUIControlTest, TemplateThatLeadsBackToItselfFallsBackToDefaultParts)
{
	// WBP_Loop holds a control whose Template is WBP_Loop again, so instantiating it into a
	// control would nest the same tree forever.
	UVessaWidgetGeneratedClass* Loop = VessaControlsTests::MakeDesignedClass(TEXT("WBP_Loop"), UVessaUserWidget::StaticClass(), {TEXT("Label")});
	UVessaWidget* LoopRoot = Loop->WidgetTree->RootWidget;
	UTestPartsControl* Nested = static_cast<UTestPartsControl*>(
		VessaControlsTests::MakeArchetypeWidget(Loop->WidgetTree, TEXT("Nested"), LoopRoot, UTestPartsControl::StaticClass()));
	Nested->SetTemplate(Loop);

	UTestPartsControl* Control = static_cast<UTestPartsControl*>(UVessaUserWidget::CreateWidget(World, UTestPartsControl::StaticClass()));
	Control->SetDisplayName(TEXT("Outer"));
	Control->SetTemplate(Loop);
	UVessaUserWidget::FinishDeferredBuild(Control);

	// The outer control took the template; the nested one, already inside it, built defaults.
	EXPECT_EQ(VessaControlsTests::NameOf(Control->Label), TEXT("Label"));
	UTestPartsControl* Inner = Cast<UTestPartsControl>(Control->FindPart(TEXT("Nested")));
	ASSERT_NE(Inner, nullptr);
	EXPECT_EQ(VessaControlsTests::NameOf(Inner->Face), TEXT("Face"));
	EXPECT_TRUE(VessaControlsTests::Journal().Contains(TEXT("BuildDefaultParts:Nested")));
	EXPECT_FALSE(VessaControlsTests::Journal().Contains(TEXT("BuildDefaultParts:Outer")));
}

TEST_F(FVessaUIControlTest, FindPartWalksDepthFirstLastChildFirstAndStopsAtUserWidgets)
{
	UTestPartsControl* Control = MakeControl<UTestPartsControl>();
	ASSERT_NE(Control, nullptr);
	ASSERT_NE(Control->Label.Get(), nullptr);
	// Face holds a one-child size box that Label already fills, so the extra widgets go under
	// Label: Face → {Label → {Twin → {Deep}, Twin → {a nested control}, two names with
	// non-ASCII letters}}.
	UVessaWidget* Body = Control->Label;
	bool bAllAttached = true;
	auto Add = [this, &bAllAttached](const TCHAR* Name, UVessaWidget* Parent) {
		UVessaWidget* Widget = NewObject<UVessaWidget>(World);
		Widget->SetDisplayName(Name);
		Parent->AddChild(Widget);
		bAllAttached = bAllAttached && Widget->GetParent() == Parent;
		return Widget;
	};
	UVessaWidget* First = Add(TEXT("Twin"), Body);
	UVessaWidget* Deep = Add(TEXT("Deep"), First);
	UVessaWidget* Second = Add(TEXT("Twin"), Body);
	UTestPartsControl* Nested = static_cast<UTestPartsControl*>(UVessaUserWidget::CreateWidgetInstance(World, UTestPartsControl::StaticClass(), Second));
	ASSERT_NE(Nested, nullptr);
	Nested->SetDisplayName(TEXT("NestedControl"));
	Add(TEXT("\u00DCnit"), Body);
	UVessaWidget* Accented = Add(TEXT("\u00D6l"), Body);
	ASSERT_TRUE(bAllAttached);
	ASSERT_EQ(Nested->GetParent(), Second);
	StartTree();

	struct FCase
	{
		FName Name;
		UVessaWidget* Expected;
	};
	const FCase Cases[] = {
		{NAME_None, nullptr},
		{FName(TEXT("Twin")), Second},
		{FName(TEXT("deep")), Deep},
		{FName(TEXT("FACE")), Control->Face},
		// Only ASCII letters fold.
		{FName(TEXT("\u00FCnit")), nullptr},
		{FName(TEXT("\u00D6L")), Accented},
		{FName(TEXT("NestedControl")), Nested},
		// Inside a nested user widget nothing is found.
		{FName(TEXT("Label")), Control->Label},
		{FName(TEXT("Icon")), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Control->FindPart(Case.Name), Case.Expected) << TCHAR_TO_UTF8(*Case.Name.ToString());
	}
	// The nested control's own label exists but is never the outer control's part.
	EXPECT_NE(Nested->Label.Get(), nullptr);
	EXPECT_NE(Control->FindPart(TEXT("Label")), Nested->Label.Get());
}

TEST_F(FVessaUIControlTest, SlotContentRestylesOnlyControlsWithNativeSlots)
{
	UTestPartsControl* Plain = MakeControl<UTestPartsControl>();
	UTestSlotControl* Slotted = MakeControl<UTestSlotControl>();
	ASSERT_NE(Plain, nullptr);
	ASSERT_NE(Slotted, nullptr);
	EXPECT_EQ(Plain->ApplyCount, 1);
	EXPECT_EQ(Slotted->ApplyCount, 2);
	// The setters re-apply also without a change.
	Plain->SetStyleVariant(Plain->GetStyleVariant());
	Plain->SetStyleSource(Plain->GetStyleSource());
	EXPECT_EQ(Plain->ApplyCount, 3);
}

namespace
{
// Runs the reflected ApplyStyle by name, as a script's call node does.
void ApplyStyleByName(UVessaUIControl* Control)
{
	uint8 NoParms = 0;
	Control->ProcessEvent(Control->FindFunction(FName(TEXT("ApplyStyle"))), &NoParms);
}
}

TEST_F(FVessaUIControlTest, ScriptOverrideOfApplyStyleRunsFromEveryCaller)
{
	// The script keeps the native look (its parent call) and paints the face its own colour.
	const FColor Scripted(10, 20, 30, 255);
	UClass* Class = UE::CoreUObject::CreateScriptClass(UVessaBorder::StaticClass(), TEXT("WBP_ScriptStyledBorder"));
	VessaControlsTests::RecordScriptEvents(Class);
	ASSERT_NE(UE::CoreUObject::OverrideEvent(Class, TEXT("ApplyStyle"),
				  [Scripted](UObject* Object, UFunction* Function, void* Parms) {
					  Function->GetSuperFunction()->Invoke(Object, Parms);
					  UVessaBorder* Border = static_cast<UVessaBorder*>(Object);
					  VessaControlsTests::Journal().Add(TEXT("ApplyStyle:") + Border->GetStyleVariant().ToString());
					  if (UVessaWidget* Face = Border->GetFaceNode())
					  {
						  Face->GetVisual()->SetColor(Scripted);
					  }
				  }),
		nullptr);

	UVessaBorder* Border = MakeControl<UVessaBorder>(Class);
	ASSERT_NE(Border, nullptr);
	ASSERT_NE(Border->GetFaceNode(), nullptr);
	UVessaRectBlock* Face = Cast<UVessaRectBlock>(Border->GetFaceNode()->GetVisual());
	ASSERT_NE(Face, nullptr);
	// Initialisation styles once at its end and once more for the slot content, both through
	// the script.
	const FString Name = Border->GetDisplayName();
	EXPECT_EQ(VessaControlsTests::Journal(),
		TArray<FString>({TEXT("OnInitialized:") + Name, TEXT("ApplyStyle:None"), TEXT("OnControlReady:") + Name, TEXT("ApplyStyle:None")}));
	EXPECT_EQ(Face->GetColor(), Scripted);

	FVessaBorderStyle Style;
	Style.Background = FColor(200, 100, 50, 255);
	Style.BorderThickness = 3.0f;
	struct FCase
	{
		const char* Caller;
		std::function<void()> Call;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		{"SetStyleSource", [&] { Border->SetStyleSource(EVessaUIStyleSource::Inline); }, TEXT("ApplyStyle:None")},
		{"SetStyleVariant", [&] { Border->SetStyleVariant(TEXT("Danger")); }, TEXT("ApplyStyle:Danger")},
		{"the control's own setter", [&] { Border->SetStyle(Style); }, TEXT("ApplyStyle:Danger")},
		{"native call", [&] { Border->ApplyStyle(); }, TEXT("ApplyStyle:Danger")},
		{"call by name", [&] { ApplyStyleByName(Border); }, TEXT("ApplyStyle:Danger")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Caller);
		VessaControlsTests::Journal().Reset();
		Face->SetColor(FColor(0, 0, 0, 0));
		Case.Call();
		EXPECT_EQ(VessaControlsTests::Journal(), TArray<FString>({Case.Expected}));
		EXPECT_EQ(Face->GetColor(), Scripted);
	}
	// The parent call ran the border's own style: the outline comes from the inline style.
	EXPECT_TRUE(Face->GetEnableBorder());
	EXPECT_EQ(Face->GetBorderWidth(), 3.0f);
}

TEST_F(FVessaUIControlTest, ControlWithoutScriptOverrideKeepsItsNativeStyleForEveryCaller)
{
	UClass* PlainScript = UE::CoreUObject::CreateScriptClass(UVessaBorder::StaticClass(), TEXT("WBP_PlainBorder"));
	for (UClass* Class : {static_cast<UClass*>(UVessaBorder::StaticClass()), PlainScript})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Class->GetName()));
		UVessaBorder* Border = MakeControl<UVessaBorder>(Class);
		ASSERT_NE(Border, nullptr);
		ASSERT_NE(Border->GetFaceNode(), nullptr);
		UVessaRectBlock* Face = Cast<UVessaRectBlock>(Border->GetFaceNode()->GetVisual());
		ASSERT_NE(Face, nullptr);
		Border->SetStyleSource(EVessaUIStyleSource::Inline);
		// The inline style changes behind the control's back, as a designer's edit does; only an
		// ApplyStyle shows it.
		FVessaBorderStyle* Style = UVessaBorder::StaticClass()->FindPropertyByName(TEXT("Style"))->ContainerPtrToValuePtr<FVessaBorderStyle>(Border);
		Style->Background = FColor(200, 100, 50, 255);
		ApplyStyleByName(Border);
		EXPECT_EQ(Face->GetColor(), FColor(200, 100, 50, 255));
		Style->Background = FColor(40, 80, 120, 255);
		Border->ApplyStyle();
		EXPECT_EQ(Face->GetColor(), FColor(40, 80, 120, 255));
	}
}
