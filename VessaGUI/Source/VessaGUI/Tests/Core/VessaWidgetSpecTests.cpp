/*
 * Builds small widget trees from FVessaWidgetSpec values and checks what comes out: the order in
 * which the spec's callables run, the shape and ownership of the tree, and the inputs for which
 * nothing is built. The callables report into local logs and counters captured by reference, so a
 * wrong order or an extra call shows up as a plain value mismatch. One test builds through a
 * control, which also owns a widget tree object; the other mostly builds under a bare outer with
 * an optional parent.
 */
#include "Core/VessaWidgetSpec.h"

#include "VessaWidgetTestTypes.h"

#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaLayoutSelfSpacer.h"
#include "Layout/VessaPanelSlot.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetTree.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// Gives a missing object the text "null", so a callable handed no visual or slot shows in the log
// comparison instead of crashing the test.
FString ClassOf(const UObject* Object)
{
	return Object ? Object->GetClass()->GetName() : FString(TEXT("null"));
}

// A spec whose every initialiser writes "<Tag>.<step>" into Log.
FVessaWidgetSpec RecordingSpec(const TCHAR* Tag, TArray<FString>& Log)
{
	// Each callable copies T, because Tag is only a pointer, but keeps a reference to Log. The log
	// must therefore outlive every build that uses the spec.
	const FString T(Tag);
	FVessaWidgetSpec Spec;
	Spec.Name = FName(Tag);
	Spec.WidgetInitializers.Add([&Log, T](UVessaWidget*) { Log.Add(T + TEXT(".Widget")); });
	Spec.VisualInitializers.Add([&Log, T](UVessaVisual* V) { Log.Add(T + TEXT(".Visual:") + ClassOf(V)); });
	// Logs the widget's display name rather than the tag alone, so "Face.Reference:Face" also
	// proves that the name was applied before this step.
	Spec.WidgetReferenceInitializers.Add([&Log, T](UVessaWidget*& W) { Log.Add(T + TEXT(".Reference:") + W->GetDisplayName()); });
	Spec.PanelSlotInitializers.Add([&Log, T](UVessaPanelSlot* S) { Log.Add(T + TEXT(".Slot:") + ClassOf(S)); });
	// The child count shows how much of the tree exists at the call: Face must log 2, with Content
	// and Footer both attached.
	Spec.PostBuildInitializers.Add([&Log, T](UVessaWidget* W) { Log.Add(T + TEXT(".PostBuild:") + FString::FromInt(W->GetChildrenCount())); });
	return Spec;
}
}

TEST(VessaWidgetSpec, BuildRunsInitialisersInOrderAndPostBuildAfterTheWholeTree)
{
	UVessaUserWidget* Control = NewObject<UVessaUserWidget>(GetTransientPackage(), NAME_None, RF_Transactional);
	TArray<FString> Log;
	FVessaWidgetSpec Face = RecordingSpec(TEXT("Face"), Log);
	// UTestVisual is given twice, here and as an object entry below. Only this one yields a
	// visual, which the single "Face.Visual:TestVisual" entry confirms.
	Face.VisualClass = UTestVisual::StaticClass();
	for (UClass* Class : {UTestPanel::StaticClass(), UTestBehaviour::StaticClass(), UVessaLayoutSelfSpacer::StaticClass(), UTestVisual::StaticClass()})
	{
		Face.ObjectInitializers.Add({Class, [&Log](UObject* Made) { Log.Add(TEXT("Face.Object:") + ClassOf(Made)); }});
	}
	Face.ObjectInitializers.Add({nullptr, [&Log](UObject*) { Log.Add(TEXT("an entry without a class is skipped")); }});
	Face.Children.Add(RecordingSpec(TEXT("Content"), Log));
	Face.Children.Add(RecordingSpec(TEXT("Footer"), Log));
	// Inner goes in through the array because Content's spec now lives there. With Footer already
	// its sibling, the log can tell depth-first building (Content, Inner, Footer) from level by
	// level.
	Face.Children[0].Children.Add(RecordingSpec(TEXT("Inner"), Log));

	UVessaWidget* Root = UVessaWidget::BuildFromSpec(Control, std::move(Face));
	ASSERT_NE(Root, nullptr);
	// The root's parent lays out through no slots, so its slot initialiser is skipped; children
	// of the panel get a slot made for them; no visual, no visual initialiser.
	const TArray<FString> Expected = {
		TEXT("Face.Object:TestPanel"),
		TEXT("Face.Object:TestBehaviour"),
		TEXT("Face.Object:VessaLayoutSelfSpacer"),
		// The visual class is of no component kind: nothing is made, and its initialiser is not called.
		TEXT("Face.Widget"),
		TEXT("Face.Visual:TestVisual"),
		TEXT("Face.Reference:Face"),
		TEXT("Content.Widget"),
		TEXT("Content.Reference:Content"),
		TEXT("Content.Slot:VessaPanelSlot"),
		TEXT("Inner.Widget"),
		TEXT("Inner.Reference:Inner"),
		TEXT("Footer.Widget"),
		TEXT("Footer.Reference:Footer"),
		TEXT("Footer.Slot:VessaPanelSlot"),
		TEXT("Inner.PostBuild:0"),
		TEXT("Content.PostBuild:1"),
		TEXT("Footer.PostBuild:0"),
		TEXT("Face.PostBuild:2"),
	};
	// Comparing the whole array fixes the order and also rejects extra calls. The post-build part
	// runs children before their parent: Inner, Content, Footer, then Face.
	EXPECT_EQ(Log, Expected);

	UVessaWidgetTree* Tree = Control->WidgetTree;
	ASSERT_NE(Tree, nullptr);
	EXPECT_EQ(Tree->GetOuter(), Control);
	EXPECT_FALSE(Tree->GetFName().IsNone());
	EXPECT_TRUE(Tree->HasAnyFlags(RF_Transactional)) << "the tree carries the control's transactional flag";
	EXPECT_EQ(Tree->GetRootWidget(), Root);
	// Outer and parent differ: the tree object owns the root, while the control is its parent in
	// the hierarchy. Inner, two levels further down, has the same outer.
	EXPECT_EQ(Root->GetOuter(), Tree);
	EXPECT_EQ(Root->GetParent(), Control);
	EXPECT_TRUE(Control->HasChild(Root));
	EXPECT_FALSE(Root->IsAwakeOrStarted()) << "built widgets wake with the control's tree";
	EXPECT_TRUE(Root->GetWidgetGuid().IsValid());
	UVessaWidget* Content = Root->FindChildByDisplayName(TEXT("Content"));
	UVessaWidget* Footer = Root->FindChildByDisplayName(TEXT("Footer"));
	ASSERT_TRUE(Content && Footer);
	EXPECT_EQ(Root->GetChildren()[0], Content);
	EXPECT_EQ(Root->GetChildren()[1], Footer);
	EXPECT_NE(Content->GetWidgetGuid(), Footer->GetWidgetGuid());
	EXPECT_EQ(Content->FindChildByDisplayName(TEXT("Inner"))->GetOuter(), Tree);
	EXPECT_EQ(ClassOf(Root->GetLayoutSelf()), TEXT("VessaLayoutSelfSpacer"));
	EXPECT_EQ(Root->GetComponents(UTestBehaviour::StaticClass()).Num(), 1);

	// A second build keeps the tree and makes the new root its root.
	UVessaWidget* Second = UVessaWidget::BuildFromSpec(Control, FVessaWidgetSpec());
	EXPECT_EQ(Control->WidgetTree, Tree);
	EXPECT_EQ(Tree->GetRootWidget(), Second);
}

TEST(VessaWidgetSpec, EdgeCasesOfCreateUnder)
{
	UVessaWidget* Parent = VessaWidgetTests::MakeWidget(nullptr, TEXT("Parent"));

	// An empty spec: a plain widget under the parent, its display name as construction left it.
	const FString DefaultName = NewObject<UVessaWidget>(GetTransientPackage())->GetDisplayName();
	FVessaWidgetSpec Empty;
	UVessaWidget* Plain = FVessaWidgetSpec::CreateUnder(GetTransientPackage(), std::move(Empty), Parent);
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Plain->GetClass(), UVessaWidget::StaticClass());
	EXPECT_EQ(Plain->GetDisplayName(), DefaultName);
	EXPECT_EQ(Plain->GetParent(), Parent);
	// Having a parent is not enough to get a slot; Face's children above did get one.
	EXPECT_EQ(Plain->GetPanelSlot(), nullptr);

	// No visual from the spec nor the class: visual initialisers do not run. The size box brings
	// its required components along with it.
	int32 VisualCalls = 0;
	UObject* SizeBox = nullptr;
	FVessaWidgetSpec NoVisual;
	NoVisual.Name = FName(TEXT("Box"));
	NoVisual.VisualInitializers.Add([&VisualCalls](UVessaVisual*) { ++VisualCalls; });
	NoVisual.ObjectInitializers.Add({UVessaLayoutContainerSizeBox::StaticClass(), [&SizeBox](UObject* Made) { SizeBox = Made; }});
	UVessaWidget* Box = FVessaWidgetSpec::CreateUnder(GetTransientPackage(), std::move(NoVisual), nullptr);
	ASSERT_NE(Box, nullptr);
	EXPECT_EQ(VisualCalls, 0);
	EXPECT_EQ(Box->GetDisplayName(), TEXT("Box"));
	EXPECT_EQ(Box->GetParent(), nullptr);
	ASSERT_NE(SizeBox, nullptr);
	EXPECT_EQ(Box->GetLayoutContainer(), SizeBox);
	// The list comes from the size box itself, so the check follows the class when its
	// requirements change.
	TArray<UClass*> Required;
	Cast<UVessaLayoutContainer>(SizeBox)->CollectRequiredComponentClasses(Required);
	for (UClass* Class : Required)
	{
		EXPECT_NE(Box->GetComponent(Class), nullptr) << Class->GetName().ToUTF8();
	}

	// A post-build callable whose widget an earlier callable destroyed is skipped.
	TArray<FString> Log;
	FVessaWidgetSpec Host;
	FVessaWidgetSpec Doomed;
	Doomed.Name = FName(TEXT("Doomed"));
	Doomed.PostBuildInitializers.Add([&Log](UVessaWidget*) { Log.Add(TEXT("Doomed")); });
	FVessaWidgetSpec Killer;
	// Killer is added before Doomed, and siblings' post-build callables run in child order, so it
	// runs first. It can already find Doomed because the whole tree exists by then. With the two
	// swapped, Doomed would log before being destroyed.
	Killer.PostBuildInitializers.Add([&Log](UVessaWidget* W) {
		Log.Add(TEXT("Killer"));
		W->GetParent()->FindChildByDisplayName(TEXT("Doomed"))->DestroyWidget();
	});
	Host.Children.Add(std::move(Killer));
	Host.Children.Add(std::move(Doomed));
	EXPECT_TRUE(Doomed.Name.IsNone() && Doomed.PostBuildInitializers.Num() == 0) << "a moved spec is left empty";
	UVessaWidget* HostWidget = FVessaWidgetSpec::CreateUnder(GetTransientPackage(), std::move(Host), nullptr);
	ASSERT_NE(HostWidget, nullptr);
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Killer")}));
	EXPECT_EQ(Host.Children.Num(), 0) << "the caller's spec was consumed";

	// Nothing is built for a dead outer or control.
	UVessaWidget* DeadOuter = NewObject<UVessaWidget>(GetTransientPackage());
	// A garbage-marked object still has a non-null pointer, so this case needs more than the null
	// check that the nullptr calls below exercise.
	DeadOuter->MarkAsGarbage();
	EXPECT_EQ(FVessaWidgetSpec::CreateUnder(DeadOuter, FVessaWidgetSpec(), nullptr), nullptr);
	EXPECT_EQ(FVessaWidgetSpec::CreateUnder(nullptr, FVessaWidgetSpec(), nullptr), nullptr);
	UVessaUserWidget* DeadControl = NewObject<UVessaUserWidget>(GetTransientPackage());
	DeadControl->MarkAsGarbage();
	EXPECT_EQ(UVessaWidget::BuildFromSpec(DeadControl, FVessaWidgetSpec()), nullptr);
	// The refusal comes before a tree is created, so the dead control is left untouched.
	EXPECT_EQ(DeadControl->WidgetTree, nullptr);
	EXPECT_EQ(UVessaWidget::BuildFromSpec(nullptr, FVessaWidgetSpec()), nullptr);

	// A transient control's tree carries no transactional flag.
	UVessaUserWidget* Plainly = NewObject<UVessaUserWidget>(GetTransientPackage());
	ASSERT_NE(UVessaWidget::BuildFromSpec(Plainly, FVessaWidgetSpec()), nullptr);
	// Counterpart of the first test, where the control was created with RF_Transactional and its
	// tree had the flag: together they show that it follows the control.
	EXPECT_FALSE(Plainly->WidgetTree->HasAnyFlags(RF_Transactional));
}
