/*
 * Tests two components that change a widget from outside data: a binding that copies a property of
 * a source object to a target, and a responsive behaviour that applies the first rule fitting the
 * parent's width. The binding tests change names, objects and modes and look at where the value
 * lands. The responsive tests resize or replace the parent and read the active rule at once,
 * without running a frame. Where awake behaviour matters, properties are set first and
 * RegisterHierarchy is called last, because registering is what wakes the components.
 */
#include "../VessaWidgetTestTypes.h"
#include "Engine/World.h"
#include "Library/VessaDataBinding.h"
#include "Library/VessaResponsiveBehaviour.h"

#include <gtest/gtest.h>

// What bindings read from.
class UDataBindingTests_Source : public UObject
{
	UCLASS_BODY(UDataBindingTests_Source, UObject, VessaGUITests)

public:
	UPROPERTY(Opacity)
	float Opacity = 0.25f;
	UPROPERTY(bActive)
	bool bActive = false;
	UPROPERTY(Shown)
	EVessaWidgetVisibility Shown = EVessaWidgetVisibility::Hidden;
	UPROPERTY(Label)
	FString Label = TEXT("seven");
};

// A target that is not a widget, with a property of a widget setter's name.
class UDataBindingTests_Target : public UObject
{
	UCLASS_BODY(UDataBindingTests_Target, UObject, VessaGUITests)

public:
	// Starts at 0, which differs from the source values used below, so a write can be told from no
	// write.
	UPROPERTY(RenderOpacity)
	float RenderOpacity = 0.0f;
	UPROPERTY(Caption)
	FString Caption;
};

// Adds nothing of its own, so a property named on it can only be found through its parent class.
class UDataBindingTests_DerivedTarget : public UDataBindingTests_Target
{
	UCLASS_BODY(UDataBindingTests_DerivedTarget, UDataBindingTests_Target, VessaGUITests)
};

namespace
{
using VessaWidgetTests::MakeWidget;

// A playing world whose UI manager ticks behaviours.
struct FDataBindingTests_World
{
	FDataBindingTests_World()
	{
		// Counts up over the whole run, so that worlds made by different tests do not share a
		// name.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("DataBindingWorld%d"), ++Serial)));
		World->BeginPlay();
	}
	// The world lives as long as this object. Widgets made in it should not be used after the end
	// of the test that holds it.
	~FDataBindingTests_World() { World->DestroyWorld(false); }
	void Frame() { World->Tick(LEVELTICK_All, 0.016f); }
	UWorld* World = nullptr;
};
}

TEST(VessaDataBinding, WidgetSettersForTheirFiveNamesAndARawCopyForEverythingElse)
{
	UVessaWidget* Widget = MakeWidget(nullptr, TEXT("Bound"));
	UDataBindingTests_Source* Source = NewObject<UDataBindingTests_Source>();
	UDataBindingTests_Target* Plain = NewObject<UDataBindingTests_Target>();
	UDataBindingTests_DerivedTarget* Derived = NewObject<UDataBindingTests_DerivedTarget>();
	UVessaDataBinding* Binding = Widget->AddComponent<UVessaDataBinding>();
	Binding->SourceObject = Source;
	// Outside the range of an opacity on purpose: the widget's setter must turn 3 into 1, while a
	// raw copy must leave it at 3.
	Source->Opacity = 3.0f;
	const struct
	{
		UObject* Target;
		const TCHAR* From;
		const TCHAR* To;
		bool bWritten;
		const char* What;
	} Cases[] = {
		{nullptr, TEXT("Opacity"), TEXT("RenderOpacity"), true, "the widget's setter clamps to 1"},
		{nullptr, TEXT("Opacity"), TEXT("Visibility"), false, "a float is no visibility"},
		{nullptr, TEXT("Shown"), TEXT("Visibility"), true, "visibility through its setter"},
		{nullptr, TEXT("bActive"), TEXT("bWidgetActive"), true, "activity through its setter"},
		{Plain, TEXT("Opacity"), TEXT("RenderOpacity"), true, "not a widget: copied raw, unclamped"},
		{Derived, TEXT("Label"), TEXT("Caption"), true, "an inherited property"},
		{Plain, TEXT("Missing"), TEXT("Caption"), false, "no such source property"},
		{Plain, TEXT("Label"), TEXT(""), false, "no target property named"},
	};
	// One binding runs through all cases, so it also has to let go of the previous case's objects
	// and names.
	for (const auto& C : Cases)
	{
		// A null target stands for the widget that owns the binding, which is how the first four
		// cases reach its setters.
		Binding->TargetObject = C.Target;
		Binding->SourceProperty = FName(C.From);
		Binding->TargetProperty = FName(C.To);
		EXPECT_EQ(Binding->ApplyBinding(), C.bWritten) << C.What;
	}
	EXPECT_EQ(Widget->GetRenderOpacity(), 1.0f);
	// The case before this one tried to write a float here and failed; Hidden comes from the Shown
	// property.
	EXPECT_EQ(Widget->GetVisibility(), EVessaWidgetVisibility::Hidden);
	EXPECT_FALSE(Widget->GetWidgetActive());
	EXPECT_FALSE(Widget->GetWidgetActiveInHierarchy()) << "the setter updated the hierarchy state";
	EXPECT_EQ(Plain->RenderOpacity, 3.0f);
	EXPECT_EQ(Derived->Caption, FString(TEXT("seven")));
	// The two cases that failed on this object wrote nothing to it.
	EXPECT_TRUE(Plain->Caption.IsEmpty());

	Binding->SourceObject = nullptr;
	Binding->TargetObject = Plain;
	EXPECT_FALSE(Binding->ApplyBinding()) << "no source";
}

TEST(VessaDataBinding, UpdateModesDecideWhenTheValueIsWritten)
{
	FDataBindingTests_World W;
	UDataBindingTests_Source* Source = NewObject<UDataBindingTests_Source>();
	const EVessaDataBindingUpdateMode Modes[] = {EVessaDataBindingUpdateMode::OnAwake, EVessaDataBindingUpdateMode::EveryFrame, EVessaDataBindingUpdateMode::Manual};
	UDataBindingTests_Target* Targets[3];
	UVessaDataBinding* Bindings[3];
	UVessaWidget* Root = MakeWidget(W.World, TEXT("Root"));
	for (int32 i = 0; i < 3; ++i)
	{
		Targets[i] = NewObject<UDataBindingTests_Target>();
		Bindings[i] = Root->AddComponent<UVessaDataBinding>();
		Bindings[i]->SourceObject = Source;
		Bindings[i]->SourceProperty = TEXT("Opacity");
		Bindings[i]->TargetObject = Targets[i];
		Bindings[i]->TargetProperty = TEXT("RenderOpacity");
		Bindings[i]->UpdateMode = Modes[i];
	}
	// Set before registration, so 0.5 on a target proves that the value was read on awake and not
	// when the binding was set up, when it was still 0.25.
	Source->Opacity = 0.5f;
	UVessaWidget::RegisterHierarchy(Root);
	ASSERT_TRUE(Bindings[0]->IsAwake());
	EXPECT_EQ(Targets[0]->RenderOpacity, 0.5f) << "on awake";
	EXPECT_EQ(Targets[1]->RenderOpacity, 0.5f) << "every frame writes on awake too";
	EXPECT_EQ(Targets[2]->RenderOpacity, 0.0f) << "manual waits";
	// Only the every-frame binding asks for a tick; the other two cost nothing per frame.
	EXPECT_FALSE(Bindings[0]->CanExecuteTick());
	EXPECT_TRUE(Bindings[1]->CanExecuteTick());
	EXPECT_FALSE(Bindings[2]->CanExecuteTick());

	// Two frames, so that the repeated write is seen and not just a first one. The values are
	// exact in binary, so they can be compared with ==.
	for (const float Value : {0.75f, 0.125f})
	{
		Source->Opacity = Value;
		W.Frame();
		EXPECT_EQ(Targets[0]->RenderOpacity, 0.5f);
		EXPECT_EQ(Targets[1]->RenderOpacity, Value);
		EXPECT_EQ(Targets[2]->RenderOpacity, 0.0f);
	}
	// Manual writes on request and takes the value of that moment, 0.125, not one from an earlier
	// frame.
	EXPECT_TRUE(Bindings[2]->ApplyBinding());
	EXPECT_EQ(Targets[2]->RenderOpacity, 0.125f);
}

// A binding keeps the properties it found; each change below between two calls must be
// followed by the very next one: other names, a target of another class (a widget, then a
// plain object again), a source whose property has another type.
TEST(VessaDataBinding, EachCallFollowsChangedNamesAndObjectsOfOtherClasses)
{
	FDataBindingTests_World W;
	UDataBindingTests_Source* Source = NewObject<UDataBindingTests_Source>();
	UDataBindingTests_Target* Target = NewObject<UDataBindingTests_Target>();
	UVessaWidget* Root = MakeWidget(W.World, TEXT("Root"));
	UVessaDataBinding* Binding = Root->AddComponent<UVessaDataBinding>();
	// Manual keeps awake and ticks from writing, so each result below comes from the ApplyBinding
	// call just before it.
	Binding->UpdateMode = EVessaDataBindingUpdateMode::Manual;
	Binding->SourceObject = Source;
	Binding->SourceProperty = TEXT("Opacity");
	Binding->TargetObject = Target;
	Binding->TargetProperty = TEXT("RenderOpacity");
	UVessaWidget::RegisterHierarchy(Root);
	ASSERT_TRUE(Binding->ApplyBinding());
	EXPECT_EQ(Target->RenderOpacity, 0.25f);

	Binding->SourceProperty = TEXT("Label");
	Binding->TargetProperty = TEXT("Caption");
	ASSERT_TRUE(Binding->ApplyBinding()) << "other names";
	EXPECT_EQ(Target->Caption, TEXT("seven"));

	Binding->TargetProperty = TEXT("RenderOpacity");
	// The call before this one had a working pair of strings. Had the binding kept that pair it
	// would return true here.
	EXPECT_FALSE(Binding->ApplyBinding()) << "a string into a float";

	Binding->SourceProperty = TEXT("Opacity");
	// Back to the owning widget. The property name is the same as on the plain object, but the
	// write has to go through the widget's setter.
	Binding->TargetObject = nullptr;
	Source->Opacity = 0.5f;
	ASSERT_TRUE(Binding->ApplyBinding()) << "the widget itself, through its setter";
	EXPECT_EQ(Root->GetRenderOpacity(), 0.5f);

	// The class differs although the properties are inherited, so what was found for the widget
	// cannot be used for this object.
	UDataBindingTests_DerivedTarget* Derived = NewObject<UDataBindingTests_DerivedTarget>();
	Binding->TargetObject = Derived;
	Source->Opacity = 0.75f;
	ASSERT_TRUE(Binding->ApplyBinding()) << "a target of a derived class";
	EXPECT_EQ(Derived->RenderOpacity, 0.75f);
	// The targets of the earlier calls keep their values: 0.5 on the widget and 0.25 on the first
	// object.
	EXPECT_EQ(Root->GetRenderOpacity(), 0.5f);
	EXPECT_EQ(Target->RenderOpacity, 0.25f);

	// The former target becomes the source, so both ends now read Caption, on two different
	// objects.
	Binding->SourceObject = Target;
	Binding->SourceProperty = TEXT("Caption");
	Binding->TargetProperty = TEXT("Caption");
	Target->Caption = TEXT("eight");
	ASSERT_TRUE(Binding->ApplyBinding()) << "a source of another class";
	EXPECT_EQ(Derived->Caption, TEXT("eight"));
}

namespace
{
// MinWidth is inclusive. A MaxWidth of 0 means that there is no upper bound.
FVessaResponsiveRule ResponsiveTests_Rule(const TCHAR* Name, float MinWidth, float MaxWidth, EVessaWidgetVisibility Visibility, float Opacity)
{
	FVessaResponsiveRule Rule;
	Rule.Name = FName(Name);
	Rule.MinWidth = MinWidth;
	Rule.MaxWidth = MaxWidth;
	Rule.Visibility = Visibility;
	Rule.RenderOpacity = Opacity;
	return Rule;
}

// A parent of 1200 x 300 holding the widget with the rules; the widget's own values are
// Visible and 0.9.
struct FResponsiveTests_Tree
{
	explicit FResponsiveTests_Tree(TArray<FVessaResponsiveRule> Rules)
	{
		Parent = MakeWidget(W.World, TEXT("Parent"));
		Parent->SetWidth(1200.0f);
		Parent->SetHeight(300.0f);
		Widget = MakeWidget(W.World, TEXT("Responsive"));
		Parent->AddChild(Widget);
		Widget->SetWidth(50.0f);
		Widget->SetHeight(50.0f);
		// Set before registration, since the rules may be applied on awake and the behaviour must
		// save 0.9, not a value that a rule has written.
		Widget->SetRenderOpacity(0.9f);
		Responsive = Widget->AddComponent<UVessaResponsiveBehaviour>();
		Responsive->Rules = std::move(Rules);
		// Comes last: waking evaluates the rules against the parent's width, so both have to be in
		// place.
		UVessaWidget::RegisterHierarchy(Parent);
	}
	FDataBindingTests_World W;
	UVessaWidget* Parent = nullptr;
	UVessaWidget* Widget = nullptr;
	UVessaResponsiveBehaviour* Responsive = nullptr;
};
}

TEST(VessaResponsiveBehaviour, TheFirstMatchingRuleWinsAndTheOwnValuesComeBackWhenNoneMatches)
{
	// The parent is 1200 wide, which fits both rules. A wins because it stands first, not because
	// it is narrower.
	FResponsiveTests_Tree T({ResponsiveTests_Rule(TEXT("A"), 1000.0f, 0.0f, EVessaWidgetVisibility::Hidden, 0.5f),
		ResponsiveTests_Rule(TEXT("B"), 200.0f, 0.0f, EVessaWidgetVisibility::Collapsed, 0.25f)});
	EXPECT_EQ(T.Responsive->GetActiveRule(), FName(TEXT("A"))) << "evaluated on awake";
	EXPECT_EQ(T.Widget->GetVisibility(), EVessaWidgetVisibility::Hidden);
	EXPECT_EQ(T.Widget->GetRenderOpacity(), 0.5f);

	// 500 fits only B; the values saved before A stay.
	T.Parent->SetWidth(500.0f);
	EXPECT_EQ(T.Responsive->GetActiveRule(), FName(TEXT("B")));
	EXPECT_EQ(T.Widget->GetVisibility(), EVessaWidgetVisibility::Collapsed);
	// Going from A to B must not save again, or A's 0.5 would be kept as the widget's own opacity.
	EXPECT_EQ(T.Responsive->GetSavedRenderOpacity(), 0.9f);

	// 100 is below both minimums. The widget is collapsed by B at this point and still has to
	// react to the parent, or it could not come back.
	T.Parent->SetWidth(100.0f);
	EXPECT_EQ(T.Responsive->GetActiveRule(), NAME_None);
	EXPECT_FALSE(T.Responsive->HasSavedValues());
	EXPECT_EQ(T.Widget->GetVisibility(), EVessaWidgetVisibility::Visible);
	EXPECT_EQ(T.Widget->GetRenderOpacity(), 0.9f);

	// An upper bound of 0 is none: 800 and up, 5000 included.
	T.Responsive->Rules = {ResponsiveTests_Rule(TEXT("Wide"), 800.0f, 0.0f, EVessaWidgetVisibility::Visible, 0.3f)};
	// Replacing the rules does not evaluate them; the change of width does.
	T.Parent->SetWidth(5000.0f);
	EXPECT_EQ(T.Responsive->GetActiveRule(), FName(TEXT("Wide")));
	// A bound above 0 holds.
	T.Responsive->Rules[0].MaxWidth = 4000.0f;
	// No size changes after this edit, so the evaluation is asked for. 5000 is above 4000, and the
	// rule lets go.
	T.Responsive->EvaluateResponsiveRules();
	EXPECT_EQ(T.Responsive->GetActiveRule(), NAME_None);
}

TEST(VessaResponsiveBehaviour, ThePivotAloneIsIgnoredAndAMoveFollowsTheNewParent)
{
	FResponsiveTests_Tree T({ResponsiveTests_Rule(TEXT("Big"), 1000.0f, 0.0f, EVessaWidgetVisibility::Hidden, 0.5f)});
	ASSERT_EQ(T.Responsive->GetActiveRule(), FName(TEXT("Big")));

	// Rules edited without an evaluation; a pivot change of the parent is not one.
	T.Responsive->Rules[0].Name = TEXT("Renamed");
	// The new name serves as a marker: as long as the active rule is still called Big, no
	// evaluation has taken place.
	T.Parent->SetPivot(FVector2D(0.0, 0.0));
	EXPECT_EQ(T.Responsive->GetActiveRule(), FName(TEXT("Big")));
	// The rules look at the width, yet a new height is a size change too and evaluates them, which
	// brings in the new name.
	T.Parent->SetHeight(310.0f);
	EXPECT_EQ(T.Responsive->GetActiveRule(), FName(TEXT("Renamed")));

	// A narrow new parent: evaluated at once, and the old parent no longer counts.
	UVessaWidget* Narrow = MakeWidget(T.W.World, TEXT("Narrow"));
	Narrow->SetWidth(300.0f);
	Narrow->SetHeight(300.0f);
	UVessaWidget::RegisterHierarchy(Narrow);
	// 300 is below the rule's 1000, so the rule must end with the move itself, without a later
	// resize.
	T.Widget->SetParent(Narrow, false, -1);
	EXPECT_EQ(T.Responsive->GetActiveRule(), NAME_None);
	T.Responsive->Rules[0].Name = TEXT("Again");
	// 2000 would fit the rule if the behaviour were still listening to the old parent.
	T.Parent->SetWidth(2000.0f);
	EXPECT_EQ(T.Responsive->GetActiveRule(), NAME_None) << "the old parent is not heard";
	// The new parent is heard: 1500 fits, and the rule returns under its latest name.
	Narrow->SetWidth(1500.0f);
	EXPECT_EQ(T.Responsive->GetActiveRule(), FName(TEXT("Again")));

	// Without a parent the widget measures itself.
	T.Widget->SetParent(nullptr, false, -1);
	EXPECT_EQ(T.Responsive->GetActiveRule(), NAME_None) << "50 wide";
	// Exactly the minimum, which counts as a match. It also shows that the widget now listens to
	// its own size.
	T.Widget->SetWidth(1000.0f);
	EXPECT_EQ(T.Responsive->GetActiveRule(), FName(TEXT("Again")));
}
