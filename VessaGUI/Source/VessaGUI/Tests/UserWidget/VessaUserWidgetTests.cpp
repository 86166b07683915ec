/*
 * Exercises user widgets from creation to cloning: how the design tree of a generated class
 * becomes an instance, where host children and slot content end up, and which references follow
 * the copy. Most tests build a class with MakePanelClass, create a widget from it in a world of
 * their own, and compare names, parents and the lines in Events(). Where children or slot content
 * must be in place before the tree is built, the widget is made first and initialised afterwards.
 * The later tests cover the screen rectangle, a class loaded from a package on disk, and widgets
 * that share a name.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"

#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/World.h"
#include "Library/VessaNamedSlot.h"
#include "UObject/ScriptClass.h"
#include "Misc/PackageName.h"
#include "UObject/UObjectGlobals.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace VessaUserWidgetTests;

namespace
{
// Owns the world of one test. The destructor destroys it when the test's scope ends, so widgets
// made in it must not be used beyond that scope.
struct FUserWidgetWorldUserWidget
{
	UWorld* World = nullptr;
	explicit FUserWidgetWorldUserWidget(const TCHAR* Name, bool bBeginPlay = true)
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(Name));
		if (bBeginPlay)
		{
			World->BeginPlay();
		}
		// Done last, so that nothing recorded while the world was being set up is left in the
		// list.
		Events().Reset();
	}
	~FUserWidgetWorldUserWidget() { World->DestroyWorld(false); }
};

// Joins display names with commas in array order, for example "First,Second". An empty array gives
// an empty string, and a null entry is written as "null", so that it shows up in the failed
// comparison instead of being dereferenced.
FString Names(const TArray<UVessaWidget*>& Widgets)
{
	FString Result;
	for (const UVessaWidget* Widget : Widgets)
	{
		Result += (Result.IsEmpty() ? TEXT("") : TEXT(",")) + (Widget ? Widget->GetDisplayName() : FString(TEXT("null")));
	}
	return Result;
}
}

TEST(VessaUserWidget, CreationInstantiatesTheDesignTreeAndRaisesTheLifecycleInOrder)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetCreation"));
	UVessaWidgetGeneratedClass* Class = MakePanelClass(TEXT("WBP_Creation"), UTestPanelWidget::StaticClass(), false);
	bool bSetupSawTree = false;
	// The callback runs in the middle of the lifecycle: the tree is already instantiated, but
	// OnConstruct and OnEnable are still to come, so the name set here appears in those two lines
	// only.
	UVessaUserWidget* Made = UVessaUserWidget::CreateWidgetInstance(Setup.World, Class, nullptr, [&](UVessaUserWidget* Widget) {
		Widget->SetDisplayName(TEXT("Panel"));
		bSetupSawTree = Widget->GetContentRoot() != nullptr;
	});
	ASSERT_NE(Made, nullptr);
	UTestPanelWidget* Panel = static_cast<UTestPanelWidget*>(Made);
	EXPECT_TRUE(bSetupSawTree);
	EXPECT_TRUE(Panel->IsInitialized());
	// The events ran before the display name was set by the setup callback.
	ASSERT_EQ(Events().Num(), 5);
	// Compared by ending, since the prefix is whatever display name the widget had before the
	// callback. "no root" shows that PreConstruct runs before the design tree is instantiated.
	EXPECT_TRUE(Events()[0].EndsWith(TEXT(":PreConstruct(false) no root")));
	EXPECT_TRUE(Events()[1].EndsWith(TEXT(":OnInitialized")));
	EXPECT_TRUE(Events()[2].EndsWith(TEXT(":OnSlotContentAttached")));
	EXPECT_EQ(Events()[3], TEXT("Panel:OnConstruct"));
	EXPECT_EQ(Events()[4], TEXT("Panel:OnEnable"));
	EXPECT_TRUE(Panel->IsConstructed());
	EXPECT_NE(Panel->GetEventBridge(), nullptr);

	UVessaWidget* Root = Panel->GetContentRoot();
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(Root->GetParent(), Panel);
	// The content has to be a copy: if the instance used the class's own archetype widgets, a
	// change to one panel would reach the design tree and every later instance.
	EXPECT_FALSE(Root->HasAnyFlags(RF_ArchetypeObject));
	EXPECT_NE(Root, Class->WidgetTree->RootWidget);
	EXPECT_EQ(Panel->GetWidgetTree()->GetOuter(), Panel);
	// The order is parent first, then children in the order MakePanelClass attached them.
	EXPECT_EQ(Names(Panel->GetWidgetTree()->GetAllWidgets()), TEXT("Root,Title,Body,Footer"));
	ASSERT_NE(Panel->Title, nullptr);
	EXPECT_EQ(Panel->Title->GetParent(), Root);
	EXPECT_EQ(Panel->Body, Panel->GetWidgetFromName(TEXT("Body")));
	EXPECT_EQ(Panel->Footer, nullptr);
	EXPECT_EQ(Panel->GetLifecycleState(), EVessaWidgetLifecycleState::Started);
	EXPECT_EQ(Panel->Title->GetLifecycleState(), EVessaWidgetLifecycleState::Started);
	// The widget is the root of its own transient tree in the world's UI manager.
	UVessaWidgetTree* Outer = Cast<UVessaWidgetTree>(Panel->GetOuter());
	ASSERT_NE(Outer, nullptr);
	EXPECT_EQ(Outer->RootWidget, Panel);
	EXPECT_TRUE(Outer->HasAnyFlags(RF_Transient));
	EXPECT_EQ(Outer->GetOuter(), UVessaUIManagerWorldSubsystem::Get(Setup.World));

	// Initialising again raises nothing.
	Events().Reset();
	Panel->Initialize();
	EXPECT_EQ(Events().Num(), 0);
}

TEST(VessaUserWidget, CreationRefusesWhatCannotMakeAUserWidget)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetRefusals"));
	// Three separate refusals: no world context, a class that is not a user widget, and no class
	// at all.
	EXPECT_EQ(UVessaUserWidget::CreateWidgetInstance(nullptr, UVessaUserWidget::StaticClass()), nullptr);
	EXPECT_EQ(UVessaUserWidget::CreateWidgetInstance(Setup.World, UVessaWidget::StaticClass()), nullptr);
	EXPECT_EQ(UVessaUserWidget::CreateWidgetInstance(Setup.World, nullptr), nullptr);
	UVessaWidgetTree* Tree = nullptr;
	// This owner is created without an outer and so belongs to no world. The refused call must
	// also leave Tree null.
	EXPECT_EQ(UVessaUserWidget::CreateWidgetInstance(NewObject<UVessaWidget>(), UVessaUserWidget::StaticClass(), Tree), nullptr);
	EXPECT_EQ(Tree, nullptr);

	// The deferred form builds nothing until it is finished, and finishes once.
	UVessaUserWidget* Deferred = UVessaUserWidget::CreateWidget(Setup.World, MakePanelClass(TEXT("WBP_Deferred"), UVessaUserWidget::StaticClass(), false));
	ASSERT_NE(Deferred, nullptr);
	EXPECT_FALSE(Deferred->IsInitialized());
	EXPECT_EQ(Deferred->GetContentRoot(), nullptr);
	EXPECT_EQ(UVessaUserWidget::FinishDeferredBuild(Deferred), Deferred);
	EXPECT_NE(Deferred->GetContentRoot(), nullptr);
	// The second finish answers null although the widget exists and is built, so its result cannot
	// be used as a way to get hold of the widget.
	EXPECT_EQ(UVessaUserWidget::FinishDeferredBuild(Deferred), nullptr);
}

TEST(VessaUserWidget, HostChildrenMoveUnderTheDefaultSlotInOrder)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetHostChildren"));
	// The same two host children go through both kinds of class. The class names differ for each
	// pass, so that the second pass gets a class of its own.
	for (const bool bDefaultSlot : {true, false})
	{
		UVessaWidgetGeneratedClass* Class = MakePanelClass(bDefaultSlot ? TEXT("WBP_WithSlot") : TEXT("WBP_WithoutSlot"), UVessaUserWidget::StaticClass(), bDefaultSlot);
		// The deferred form is needed here: the children must already hang under the widget when
		// Initialize builds the tree and decides where they go.
		UVessaUserWidget* Widget = UVessaUserWidget::CreateWidget(Setup.World, Class);
		UVessaWidget* First = NewObject<UVessaWidget>(Widget->GetOuter());
		First->SetDisplayName(TEXT("First"));
		UVessaWidget* Second = NewObject<UVessaWidget>(Widget->GetOuter());
		Second->SetDisplayName(TEXT("Second"));
		First->SetParentBeforeAwake(Widget);
		Second->SetParentBeforeAwake(Widget);
		Widget->Initialize();
		UVessaWidget* Body = Widget->GetWidgetFromName(TEXT("Body"));
		ASSERT_NE(Body, nullptr);
		if (bDefaultSlot)
		{
			EXPECT_EQ(Widget->GetDefaultSlotName(), FName(TEXT("Body")));
			EXPECT_EQ(Names(Body->GetChildren()), TEXT("First,Second"));
			// First and Second have been moved, not duplicated, so the widget itself keeps only
			// its content root.
			EXPECT_EQ(Names(Widget->GetChildren()), TEXT("Root"));
		}
		else
		{
			EXPECT_TRUE(Widget->GetDefaultSlotName().IsNone());
			// Without a default slot the host children stay where they were, and Root is attached
			// after them.
			EXPECT_EQ(Names(Widget->GetChildren()), TEXT("First,Second,Root"));
		}
		// Holds in both passes: Body is a declared slot either way, and the default flag only
		// decides whether it receives the loose children.
		EXPECT_EQ(Widget->K2_GetDeclaredSlotNames(), TArray<FName>({FName(TEXT("Body"))}));
	}
}

TEST(VessaUserWidget, NamedSlotContentComesFromTheWidgetsOwnTree)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetSlots"));
	UVessaWidgetTree* OuterTree = NewObject<UVessaWidgetTree>(Setup.World);
	UVessaWidget* Screen = NewObject<UVessaWidget>(OuterTree);
	// Made directly in OuterTree rather than through CreateWidget, because slot content is
	// accepted only from the tree the panel itself lives in, and Content is created there too.
	UVessaUserWidget* Panel = NewObject<UVessaUserWidget>(OuterTree, MakePanelClass(TEXT("WBP_Slots"), UVessaUserWidget::StaticClass(), false));
	Panel->SetParentBeforeAwake(Screen);
	UVessaWidget* Content = NewObject<UVessaWidget>(OuterTree);
	Content->SetDisplayName(TEXT("Content"));
	UVessaWidget* Stranger = NewObject<UVessaWidget>(NewObject<UVessaWidgetTree>(Setup.World));

	// Four refusals: a widget of another tree, the panel itself, the panel's own parent, which
	// would close a loop, and a missing slot name.
	EXPECT_FALSE(Panel->SetContentForNamedSlot(TEXT("Body"), Stranger));
	EXPECT_FALSE(Panel->SetContentForNamedSlot(TEXT("Body"), Panel));
	EXPECT_FALSE(Panel->SetContentForNamedSlot(TEXT("Body"), Screen));
	EXPECT_FALSE(Panel->SetContentForNamedSlot(NAME_None, Content));
	// Null content is accepted even for a name that matches no slot.
	EXPECT_TRUE(Panel->SetContentForNamedSlot(TEXT("Nothing"), nullptr));
	// The panel has no instantiated tree yet, so the assignment is only remembered by name.
	// Initialize later attaches Content under the real Body.
	EXPECT_TRUE(Panel->SetContentForNamedSlot(TEXT("Body"), Content));
	EXPECT_EQ(Panel->GetContentForNamedSlot(TEXT("Body")), Content);

	Panel->Initialize();
	EXPECT_EQ(Content->GetParent(), Panel->GetWidgetFromName(TEXT("Body")));
	EXPECT_EQ(Panel->FindSlotWidget(TEXT("Body")), Panel->GetWidgetFromName(TEXT("Body")));
	// Title exists in the tree but carries no named slot component, so it does not count as a
	// slot.
	EXPECT_EQ(Panel->FindSlotWidget(TEXT("Title")), nullptr);
}

TEST(VessaUserWidget, TagsAreSoughtOnTheWidgetsOwnLevel)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetTags"));
	// Outer's tree: Root → {Inner (a nested panel), Mine}; Outer gives Inner's Body slot the
	// tagged Given. Inner's own Title is tagged and stays out; so does what a host gave Outer.
	UVessaWidgetGeneratedClass* InnerClass = MakePanelClass(TEXT("WBP_Inner"), UVessaUserWidget::StaticClass(), false);
	UVessaWidgetGeneratedClass* OuterClass = static_cast<UVessaWidgetGeneratedClass*>(
		UE::CoreUObject::CreateScriptClass(UVessaUserWidget::StaticClass(), TEXT("WBP_Outer"), nullptr, UVessaWidgetGeneratedClass::StaticClass()));
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(OuterClass, FName(TEXT("WidgetTree")), RF_ArchetypeObject);
	OuterClass->WidgetTree = Tree;
	UVessaWidget* Root = MakeArchetypeWidget(Tree, TEXT("Root"), nullptr);
	Tree->RootWidget = Root;
	UVessaUserWidget* Inner = static_cast<UVessaUserWidget*>(MakeArchetypeWidget(Tree, TEXT("Inner"), Root, InnerClass));
	MakeArchetypeWidget(Tree, TEXT("Mine"), Root)->AddTag(TEXT("Tagged"));
	UVessaWidget* Given = MakeArchetypeWidget(Tree, TEXT("Given"), nullptr);
	Given->AddTag(TEXT("Tagged"));
	// Inner and Given are both archetypes in the same design tree, which lets the assignment be
	// made on the class's tree before any instance exists.
	ASSERT_TRUE(Inner->SetContentForNamedSlot(TEXT("Body"), Given));

	UVessaUserWidget* Outer = UVessaUserWidget::CreateWidget(Setup.World, OuterClass);
	UVessaWidget* FromHost = NewObject<UVessaWidget>(Outer->GetOuter());
	FromHost->SetDisplayName(TEXT("FromHost"));
	FromHost->AddTag(TEXT("Tagged"));
	UVessaUserWidget::FinishDeferredBuild(Outer);
	// Given comes first because it is met through Inner's slot, and Inner precedes Mine under
	// Root.
	EXPECT_EQ(Names(Outer->GetWidgetsByTag(TEXT("Tagged"))), TEXT("Given,Mine"));
	// An empty tag matches nothing, rather than every untagged widget.
	EXPECT_TRUE(Outer->GetWidgetsByTag(NAME_None).IsEmpty());
}

TEST(VessaUserWidget, CloneInitialisesCopiesFromTheirCopiedRoots)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetClone"));
	UVessaWidget* Host = NewObject<UVessaWidget>(Setup.World);
	Host->SetDisplayName(TEXT("Host"));
	UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(Setup.World, MakePanelClass(TEXT("WBP_Clone"), UVessaUserWidget::StaticClass(), false));
	Panel->SetDisplayName(TEXT("Panel"));
	UVessaWidget* Dying = NewObject<UVessaWidget>(Setup.World);
	Dying->SetDisplayName(TEXT("Dying"));
	UVessaWidget* After = NewObject<UVessaWidget>(Setup.World);
	After->SetDisplayName(TEXT("After"));
	Host->SetParentBeforeAwake(nullptr);
	Dying->SetParentBeforeAwake(Host);
	Panel->SetParent(Host);
	After->SetParentBeforeAwake(Host);
	// Marked as garbage while still a child of Host and ahead of Panel. The copy's children are
	// therefore searched by type below, not by an index taken from the original.
	Dying->MarkAsGarbage();

	UVessaWidget* Copy = UVessaUserWidget::CloneWidget(Setup.World, Host);
	ASSERT_NE(Copy, nullptr);
	UVessaUserWidget* PanelCopy = nullptr;
	for (UVessaWidget* Child : Copy->GetChildren())
	{
		PanelCopy = PanelCopy ? PanelCopy : Cast<UVessaUserWidget>(Child);
	}
	ASSERT_NE(PanelCopy, nullptr);
	EXPECT_NE(PanelCopy, Panel);
	EXPECT_TRUE(PanelCopy->IsInitialized());
	ASSERT_NE(PanelCopy->GetContentRoot(), nullptr);
	// The copied panel must hold the copied root. Sharing the original's root would leave two
	// panels claiming one subtree.
	EXPECT_NE(PanelCopy->GetContentRoot(), Panel->GetContentRoot());
	EXPECT_EQ(PanelCopy->GetContentRoot()->GetParent(), PanelCopy);

	// A user widget whose tree root is not in the cloned subtree stays uninitialised.
	UVessaUserWidget* Rootless = NewObject<UVessaUserWidget>(Setup.World);
	Rootless->InitializeWithRoot(NewObject<UVessaWidget>(Setup.World));
	// Detaching the root after initialising takes it out of the subtree under Rootless, so cloning
	// that subtree makes no copy of it for the new widget to start from.
	Rootless->GetContentRoot()->SetParentBeforeAwake(nullptr);
	UVessaUserWidget* RootlessCopy = Cast<UVessaUserWidget>(UVessaUserWidget::CloneWidget(Setup.World, Rootless));
	ASSERT_NE(RootlessCopy, nullptr);
	EXPECT_FALSE(RootlessCopy->IsInitialized());
}

TEST(VessaUserWidget, InstantiationPointsTreeReferencesAtTheInstance)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetRemap"));
	UVessaWidgetGeneratedClass* Class = MakePanelClass(TEXT("WBP_Remap"), UVessaUserWidget::StaticClass(), true);
	UVessaWidgetTree* Design = Class->WidgetTree;
	UVessaWidget* Body = Design->FindWidgetByVariableName(TEXT("Body"));
	UTestLinkWidget* Link = static_cast<UTestLinkWidget*>(MakeArchetypeWidget(Design, TEXT("Link"), Design->RootWidget, UTestLinkWidget::StaticClass()));
	UObject* Outside = NewObject<UObject>();
	// The next three lines cover the forms of reference that have to be redirected: a widget, a
	// component of a widget, and a widget held as a map value.
	Link->Buddy = Body;
	Link->BuddySlot = Body->GetComponent<UVessaNamedSlot>();
	Link->ByName.Add(TEXT("Body"), Body);
	// Not part of the design tree, so the instance must keep pointing at this very object.
	Link->Outside = Outside;
	// Its outer is the design tree, but with no parent it cannot be reached from RootWidget and
	// therefore gets no copy.
	Link->Stray = MakeArchetypeWidget(Design, TEXT("Stray"), nullptr);

	UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(Setup.World, Class);
	ASSERT_NE(Panel, nullptr);
	UTestLinkWidget* Copy = Cast<UTestLinkWidget>(Panel->GetWidgetFromName(TEXT("Link")));
	UVessaWidget* BodyCopy = Panel->GetWidgetFromName(TEXT("Body"));
	ASSERT_NE(Copy, nullptr);
	// Checked before the references: if Body were not a copy, the comparisons below would pass
	// even with nothing redirected.
	ASSERT_NE(BodyCopy, Body);
	EXPECT_EQ(Copy->Buddy, BodyCopy);
	EXPECT_EQ(Copy->BuddySlot, BodyCopy->GetComponent<UVessaNamedSlot>());
	EXPECT_EQ(Copy->ByName[TEXT("Body")], BodyCopy);
	EXPECT_EQ(Copy->Outside, Outside);
	EXPECT_EQ(Copy->Stray, Link->Stray);
}

TEST(VessaUserWidget, CloneKeepsSlotContentOnTheCopiedContent)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetCloneSlots"));
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Setup.World);
	UVessaWidget* Host = NewObject<UVessaWidget>(Tree);
	Tree->RootWidget = Host;
	UVessaUserWidget* Panel = NewObject<UVessaUserWidget>(Tree, MakePanelClass(TEXT("WBP_CloneSlots"), UVessaUserWidget::StaticClass(), false));
	Panel->SetDisplayName(TEXT("Panel"));
	UVessaWidget* Content = NewObject<UVessaWidget>(Tree);
	Content->SetDisplayName(TEXT("Content"));
	Panel->SetParentBeforeAwake(Host);
	Content->SetParentBeforeAwake(Host);
	// Panel is never initialised in this test, so Content is not moved under Body and stays a
	// sibling. That is why the copy has two children: the panel at index 0 and the content at
	// index 1.
	ASSERT_TRUE(Panel->SetContentForNamedSlot(TEXT("Body"), Content));

	UVessaWidget* Copy = UVessaUserWidget::CloneWidget(Tree, Host);
	ASSERT_NE(Copy, nullptr);
	ASSERT_EQ(Copy->GetChildrenCount(), 2);
	UVessaUserWidget* PanelCopy = Cast<UVessaUserWidget>(Copy->GetChildByIndex(0));
	UVessaWidget* ContentCopy = Copy->GetChildByIndex(1);
	ASSERT_NE(PanelCopy, nullptr);
	ASSERT_NE(ContentCopy, Content);
	// The slot record must follow the copy. If it still named the original Content, initialising
	// the copied panel would work on a widget of the other hierarchy.
	EXPECT_EQ(PanelCopy->GetContentForNamedSlot(TEXT("Body")), ContentCopy);
	// The original's record must be left untouched by the cloning.
	EXPECT_EQ(Panel->GetContentForNamedSlot(TEXT("Body")), Content);
}

TEST(VessaUserWidget, ParentUserWidgetIsFoundThroughParentsAndTheTreeOuter)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetParent"));
	UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(Setup.World, MakePanelClass(TEXT("WBP_Parent"), UVessaUserWidget::StaticClass(), false));
	UVessaWidget* Title = Panel->GetWidgetFromName(TEXT("Title"));
	EXPECT_EQ(UVessaUserWidget::FindParentUserWidget(Title), Panel);
	UVessaWidget* Root = Panel->GetContentRoot();
	// With Root detached, the chain of parents from Title ends at Root without meeting Panel. The
	// search then has to go through the widget tree that owns Title, whose outer is Panel.
	Root->SetParent(nullptr);
	EXPECT_EQ(UVessaUserWidget::FindParentUserWidget(Title), Panel);
	// The search starts above the given widget, so a user widget is not its own parent.
	EXPECT_EQ(UVessaUserWidget::FindParentUserWidget(Panel), nullptr);
}

TEST(VessaUserWidget, InputActionsNeedServices)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetActions"));
	// A native class without a generated class or design tree is enough to create a widget.
	UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(Setup.World, UVessaUserWidget::StaticClass());
	ASSERT_NE(Panel, nullptr);
	const FVessaUIActionHandle Handle = Panel->ListenForInputAction(FDataTableRowHandle(), FVessaUIActionExecutedDelegate(), false);
	// A listen that could not be set up comes back as a handle with Id -1, and asking about that
	// handle answers false.
	EXPECT_EQ(Handle.Id, -1);
	EXPECT_FALSE(Panel->IsListeningForInputAction(Handle));
	// Here the panel has no rectangle to give, and bIsValid is what tells this apart from a real
	// box.
	EXPECT_EQ(Panel->GetScreenSpaceRect().bIsValid, false);
}

// The screen rectangle is the widget's rectangle on its own plane (Y right, Z up, X depth): a
// move in depth leaves it alone, a move across and up shifts it, a quarter turn in the plane
// swaps its width and height.
TEST(VessaUserWidget, TheScreenSpaceRectSpansTheWidgetsPlane)
{
	struct FRow
	{
		const char* Name;
		FVector Location;
		FRotator Rotation;
		FVector2D Pivot;
		FVector2D Min, Max;
	};
	// In place, a width of 200 with pivot 0.25 spans -50 to 150, and a height of 100 with pivot
	// 0.5 spans -50 to 50. The move adds 100 across and 50 up, giving 50 to 250 and 0 to 100,
	// while the depth of 30 changes nothing. The turned row has a centred pivot: its half height
	// of 50 now lies across, 100 ± 50, and its half width of 100 lies upright, 50 ± 100.
	const FRow Rows[] = {
		{"in place", FVector(0, 0, 0), FRotator(0, 0, 0), FVector2D(0.25, 0.5), FVector2D(-50, -50), FVector2D(150, 50)},
		{"moved in depth, across and up", FVector(30, 100, 50), FRotator(0, 0, 0), FVector2D(0.25, 0.5), FVector2D(50, 0), FVector2D(250, 100)},
		{"turned a quarter in its plane", FVector(0, 100, 50), FRotator(0, 0, 90), FVector2D(0.5, 0.5), FVector2D(50, -50), FVector2D(150, 150)},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetScreenRect"));
		UVessaWidget* Root = VessaWidgetTests::MakeWidget(Setup.World, TEXT("Root"));
		Root->AddComponent<UVessaCanvas>()->SetRenderMode(EVessaRenderMode::WorldSpace);
		UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(Setup.World, UVessaUserWidget::StaticClass());
		ASSERT_NE(Panel, nullptr);
		Root->AddChild(Panel);
		ASSERT_EQ(Panel->GetParent(), Root);
		// The expected numbers are measured from the root, so they hold only while the root's
		// transform is the identity.
		ASSERT_TRUE(Root->GetWorldTransform().Equals(FTransform::Identity)) << "the canvas root stays where it was made";
		Panel->SetWidth(200.f);
		Panel->SetHeight(100.f);
		Panel->SetPivot(Row.Pivot);
		Panel->SetRelativeLocation(Row.Location);
		Panel->SetRelativeRotationEuler(Row.Rotation);
		const FBox2D Box = Panel->GetScreenSpaceRect();
		ASSERT_TRUE(Box.bIsValid);
		// The sizes are floats and one row goes through a rotation, so the corners are compared
		// with a tolerance.
		EXPECT_NEAR(Box.Min.X, Row.Min.X, 1e-3);
		EXPECT_NEAR(Box.Min.Y, Row.Min.Y, 1e-3);
		EXPECT_NEAR(Box.Max.X, Row.Max.X, 1e-3);
		EXPECT_NEAR(Box.Max.Y, Row.Max.Y, 1e-3);
	}
}

TEST(VessaUserWidget, AHandWrittenPackageGivesAClassWithItsDesignTreeAndRecords)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetPackage"));
	// The process id in the folder name keeps test processes running at the same time from writing
	// into each other's content.
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("userwidget-content-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "UI");
	const FString Mount = FString(Root.string().c_str()) + TEXT("/");
	// Maps the package prefix to the folder, so that "/UserWidgetTests/UI/WBP_Hand" leads to
	// UI/WBP_Hand.json inside it.
	FPackageName::RegisterMountPoint(TEXT("/UserWidgetTests/"), Mount);
	// The stream is a temporary, so it is flushed and closed at the end of this statement, before
	// the class is loaded from the file.
	std::ofstream(Root / "UI" / "WBP_Hand.json") << R"({
	"Objects": [
		{
			"ParentClass": "/Script/VessaGUI.VessaUserWidget",
			"Class": "/Script/VessaGUI.VessaWidgetGeneratedClass",
			"Name": "WBP_Hand_C",
			"Properties":
			{
				"WidgetTree": "/UserWidgetTests/UI/WBP_Hand.WBP_Hand_C:WidgetTree",
				"EventBindings": [
					{
						"WidgetName": "Title",
						"EventName": "OnClicked",
						"FunctionName": "HandleClicked"
					}
				]
			},
			"SubObjects": [
				{
					"Class": "/Script/VessaGUI.VessaWidgetTree",
					"Name": "WidgetTree",
					"Properties":
					{
						"RootWidget": "/UserWidgetTests/UI/WBP_Hand.WBP_Hand_C:WidgetTree.Root"
					},
					"SubObjects": [
						{
							"Class": "/Script/VessaGUI.VessaWidget",
							"Name": "Root",
							"Properties":
							{
								"DisplayName": "Root",
								"Children": [
									"/UserWidgetTests/UI/WBP_Hand.WBP_Hand_C:WidgetTree.Title"
								]
							}
						},
						{
							"Class": "/Script/VessaGUI.VessaWidget",
							"Name": "Title",
							"Properties":
							{
								"DisplayName": "Title"
							}
						}
					]
				}
			]
		}
	]
}
)";
	// The path names the package, then after the dot the class object inside it, which matches the
	// "Name" entry of the JSON.
	UClass* Loaded = StaticLoadClass(UVessaUserWidget::StaticClass(), nullptr, TEXT("/UserWidgetTests/UI/WBP_Hand.WBP_Hand_C"));
	UVessaWidgetGeneratedClass* Class = Cast<UVessaWidgetGeneratedClass>(Loaded);
	ASSERT_NE(Class, nullptr);
	ASSERT_NE(Class->WidgetTree, nullptr);
	EXPECT_TRUE(Class->WidgetTree->HasAnyFlags(RF_ArchetypeObject));
	ASSERT_EQ(Class->EventBindings.Num(), 1);
	EXPECT_EQ(Class->EventBindings[0].EventName, FName(TEXT("OnClicked")));
	// The JSON sets no design size, so this is the value the class has by default.
	EXPECT_EQ(Class->DesignSize, FIntPoint(1920, 1080));
	UVessaUserWidget* Widget = UVessaUserWidget::CreateWidgetInstance(Setup.World, Class);
	ASSERT_NE(Widget, nullptr);
	UVessaWidget* Title = Widget->GetWidgetFromName(TEXT("Title"));
	ASSERT_NE(Title, nullptr);
	EXPECT_FALSE(Title->HasAnyFlags(RF_ArchetypeObject));
	// In the JSON only Root's "Children" list links the two widgets; Title names no parent itself.
	// The instance must still have the parent set.
	EXPECT_EQ(Title->GetParent(), Widget->GetContentRoot());
	FPackageName::UnRegisterMountPoint(TEXT("/UserWidgetTests/"), Mount);
	std::filesystem::remove_all(Root);
}

// Two widgets of one name: the member holds the later one, and so does the behaviour-target
// snapshot, so that a binding to a behaviour of that name has its target.
TEST(VessaUserWidget, ALaterWidgetOfTheSameNameIsTheBehaviourTargetAsItIsTheMember)
{
	FUserWidgetWorldUserWidget Setup(TEXT("UserWidgetDuplicateNames"));
	UVessaWidgetGeneratedClass* Class = MakePanelClass(TEXT("WBP_DuplicateNames"), UVessaUserWidget::StaticClass(), false);
	UVessaWidget* Root = Class->WidgetTree->RootWidget;
	// The object names must differ because both widgets share one outer. The display name "Dup" is
	// what they have in common, and DupSecond is attached later.
	for (const TCHAR* ObjectName : {TEXT("DupFirst"), TEXT("DupSecond")})
	{
		UVessaWidget* Dup = NewObject<UVessaWidget>(Class->WidgetTree, UVessaWidget::StaticClass(), FName(ObjectName), RF_ArchetypeObject);
		Dup->SetDisplayName(TEXT("Dup"));
		Dup->SetParentBeforeAwake(Root);
		// Gives each widget a component of its own, so that the recorded targets have something to
		// list.
		Dup->AddComponent<UVessaNamedSlot>()->SetFlags(RF_ArchetypeObject);
	}
	// The property has the same name as the widgets, so instantiation fills it as it would a
	// declared member.
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UVessaWidget>>(Class, TEXT("Dup"), CPF_None);
	FVessaWidgetPropertyBinding Binding;
	Binding.WidgetName = TEXT("Dup");
	Binding.Target = EVessaWidgetBindingTarget::Behaviour;
	Class->PropertyBindings.Add(Binding);

	UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(Setup.World, Class);
	ASSERT_NE(Panel, nullptr);
	// The member exists only as a reflected property added at run time, so it is found by name and
	// read through the property.
	FObjectPropertyBase* Member = FindFProperty<FObjectPropertyBase>(Panel->GetClass(), TEXT("Dup"));
	ASSERT_NE(Member, nullptr);
	UVessaWidget* Held = Cast<UVessaWidget>(Member->GetObjectPropertyValue_InContainer(Panel));
	ASSERT_NE(Held, nullptr);
	// Both copies display "Dup"; the object name, which carries over from the design widget, tells
	// which one was kept.
	EXPECT_EQ(Held->GetFName(), FName(TEXT("DupSecond")));
	const UVessaUserWidget::FBehaviourTargets* Recorded = Panel->GetBehaviourTargets().Find(TEXT("Dup"));
	ASSERT_NE(Recorded, nullptr);
	EXPECT_EQ(Recorded->Widget.Get(), Held);
	// If the components of both widgets had been gathered under the shared name, the count would
	// be higher than that of the held widget alone.
	ASSERT_EQ(Recorded->Components.Num(), Held->GetAllComponents().Num()) << "the later widget's own components only";
	EXPECT_EQ(Recorded->Components[0].Get(), Held->GetAllComponents()[0]);
}
