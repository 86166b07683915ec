/*
 * These tests cover the widget tree's structure: child order and indices, parenting rules,
 * capacity, lookup by display name, copying of subtrees, and the components and panel slots that
 * come and go with a layout container. They build small trees with a null outer or in a package,
 * change them through the public calls, then compare pointers, indices and recorded events. Change
 * events are observed through lambdas that write to locals of the test, so those locals must
 * outlive the calls that raise the events. The small layout and component classes declared here
 * exist to make the container rules visible.
 */
#include "VessaWidgetTestTypes.h"
#include "Layout/VessaLayoutContainerScaleBox.h"
#include "Layout/VessaPanelSlot.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

namespace
{
// Three children A, B, C under a root.
struct FThreeChildren
{
	FThreeChildren()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		for (const TCHAR* Name : {TEXT("A"), TEXT("B"), TEXT("C")})
		{
			UVessaWidget* Child = MakeWidget(nullptr, Name);
			Root->AddChild(Child);
			Kids.Add(Child);
		}
	}
	UVessaWidget* Root;
	// Kept in creation order, A, B, C, even after a test has reordered the root's own children.
	TArray<UVessaWidget*> Kids;
};
}

TEST(VessaWidgetHierarchy, InsertingMovesLaterSiblingsThenAnnouncesTheNewcomer)
{
	FThreeChildren Tree;
	TArray<FString> Order;
	UVessaWidget* New = MakeWidget(nullptr, TEXT("New"));
	for (UVessaWidget* W : {Tree.Kids[0], Tree.Kids[1], Tree.Kids[2], New})
	{
		// The index is read inside the event, so each entry shows what a listener would see at
		// that moment, and the list shows the order of the events.
		W->OnSiblingIndexChangedEvent.AddLambda([&Order, W]() { Order.Add(FString::Printf(TEXT("%s=%d"), *W->GetDisplayName(), W->GetSiblingIndex())); });
	}
	Tree.Root->AddChild(New, 1);
	// Inserting at 1 pushes B from 1 to 2 and C from 2 to 3, and the new widget reports last. A
	// stays at 0 and gets no event.
	EXPECT_EQ(Order, (TArray<FString>{TEXT("B=2"), TEXT("C=3"), TEXT("New=1")}));
	EXPECT_EQ(Tree.Root->GetChildren(), (TArray<UVessaWidget*>{Tree.Kids[0], New, Tree.Kids[1], Tree.Kids[2]}));

	UVessaWidget* Far = MakeWidget(nullptr, TEXT("Far"));
	Tree.Root->AddChild(Far, 10);
	// The root has four children by now, so an index of 10 is cut down to 4, the end of the list.
	EXPECT_EQ(Far->GetSiblingIndex(), 4);
}

TEST(VessaWidgetHierarchy, SiblingIndexClampsAndSkipsEqualValues)
{
	struct FCase
	{
		int32 Value;
		int32 Expected;
	};
	// With three children the valid indices are 0 to 2: -5 becomes 0 and 99 becomes 2.
	for (const FCase& Case : {FCase{-5, 0}, FCase{99, 2}, FCase{1, 1}})
	{
		// Built afresh for each case, because the move changes the order the next case would start
		// from.
		FThreeChildren Tree;
		UVessaWidget* C = Tree.Kids[2];
		C->SetSiblingIndex(Case.Value);
		EXPECT_EQ(C->GetSiblingIndex(), Case.Expected) << Case.Value;
		EXPECT_EQ(Tree.Root->GetChildByIndex(Case.Expected), C) << Case.Value;
	}
	FThreeChildren Tree;
	int32 Events = 0;
	Tree.Kids[1]->OnSiblingIndexChangedEvent.AddLambda([&Events]() { ++Events; });
	// B is already at 1 and, in the next call, C is already last. Neither call changes anything,
	// so B's listener must stay silent.
	Tree.Kids[1]->SetSiblingIndex(1);
	Tree.Kids[2]->SetAsLastSibling();
	EXPECT_EQ(Events, 0);
	// A widget without a parent has no siblings: the call does nothing and the index stays -1.
	Tree.Root->SetAsLastSibling();
	EXPECT_EQ(Tree.Root->GetSiblingIndex(), -1);
}

TEST(VessaWidgetHierarchy, FlattenedIndicesArePreOrderFromTheRootsOwnIndex)
{
	FThreeChildren Tree;
	UVessaWidget* B1 = MakeWidget(nullptr, TEXT("B1"));
	UVessaWidget* B2 = MakeWidget(nullptr, TEXT("B2"));
	Tree.Kids[1]->AddChild(B1);
	Tree.Kids[1]->AddChild(B2);
	// The root is not numbered itself and reports -1, so its first child gets 0. A whole subtree
	// is counted before the next sibling: A 0, B 1, B1 2, B2 3, C 4.
	EXPECT_EQ(Tree.Root->GetFlattenHierarchyIndex(), -1);
	EXPECT_EQ(Tree.Kids[0]->GetFlattenHierarchyIndex(), 0);
	EXPECT_EQ(Tree.Kids[1]->GetFlattenHierarchyIndex(), 1);
	EXPECT_EQ(B1->GetFlattenHierarchyIndex(), 2);
	EXPECT_EQ(B2->GetFlattenHierarchyIndex(), 3);
	EXPECT_EQ(Tree.Kids[2]->GetFlattenHierarchyIndex(), 4);

	// Moving C to the front renumbers the whole tree: C 0, A 1, B 2, B1 3, B2 4.
	Tree.Kids[2]->SetAsFirstSibling();
	EXPECT_EQ(Tree.Kids[2]->GetFlattenHierarchyIndex(), 0);
	EXPECT_EQ(B2->GetFlattenHierarchyIndex(), 4);

	// A detached subtree keeps its root's index and numbers on from there.
	EXPECT_TRUE(Tree.Root->RemoveChild(Tree.Kids[1]));
	Tree.Kids[1]->MarkHierarchyDirty();
	// B was number 2 when it left and keeps that, so its first child is 3. A detached subtree does
	// not start again at -1 as a root that never had a parent does.
	EXPECT_EQ(Tree.Kids[1]->GetFlattenHierarchyIndex(), 2);
	EXPECT_EQ(B1->GetFlattenHierarchyIndex(), 3);
}

TEST(VessaWidgetHierarchy, RefusalsChangeNothing)
{
	FThreeChildren Tree;
	UVessaWidget* Grandchild = MakeWidget(nullptr, TEXT("G"));
	Tree.Kids[0]->AddChild(Grandchild);
	// Accepting this would make the root a descendant of itself, and walks up or down the tree
	// would not end. The next line tries the shortest such loop, a widget as its own parent.
	EXPECT_FALSE(Tree.Root->TrySetParent(Grandchild));
	EXPECT_FALSE(Tree.Root->TrySetParent(Tree.Root));
	EXPECT_EQ(Tree.Root->GetParent(), nullptr);
	EXPECT_EQ(Grandchild->GetParent(), Tree.Kids[0]);
	EXPECT_FALSE(Tree.Root->RemoveFromParent());
	// The grandchild is in the tree but is not a direct child of the root, so the root does not
	// remove it.
	EXPECT_FALSE(Tree.Root->RemoveChild(Grandchild));
	// Valid indices are 0 to 2 here, so -1 and 3 test both sides of the range.
	EXPECT_FALSE(Tree.Root->RemoveChildAt(-1));
	EXPECT_FALSE(Tree.Root->RemoveChildAt(3));
	EXPECT_EQ(Tree.Root->GetChildIndex(nullptr), -1);
	EXPECT_EQ(Tree.Root->GetChildByIndex(3), nullptr);
	EXPECT_EQ(Tree.Root->AddChild(nullptr), nullptr);
}

TEST(VessaWidgetHierarchy, CapacityCountsDistinctLiveChildren)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	// The limit of two comes from the container; the children below are added up to exactly that
	// limit.
	ASSERT_NE(Root->CreateNewLayoutContainer(UTwoChildContainer::StaticClass()), nullptr);
	UVessaWidget* A = MakeWidget(nullptr, TEXT("A"));
	UVessaWidget* B = MakeWidget(nullptr, TEXT("B"));
	UVessaWidget* C = MakeWidget(nullptr, TEXT("C"));
	Root->AddChild(A);
	Root->AddChild(B);
	// A already holds one of the two places, so asking for it again needs no further room. C would
	// be a third child and is refused.
	EXPECT_TRUE(Root->CanAcceptChild(A));
	EXPECT_FALSE(Root->CanAcceptChild(C));
	// A full widget still has room for no more children, so 0 is accepted and 1 is not.
	EXPECT_TRUE(Root->CanAcceptAdditionalChildren(0));
	EXPECT_FALSE(Root->CanAcceptAdditionalChildren(1));
	// A refused child is left as it was, without a parent.
	EXPECT_EQ(Root->AddChild(C), nullptr);
	EXPECT_EQ(C->GetParent(), nullptr);

	// A container that allows fewer children than the widget has is refused.
	UVessaWidget* Crowded = MakeWidget(nullptr, TEXT("Crowded"));
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Crowded->AddChild(MakeWidget(nullptr, TEXT("K")));
	}
	// Three children against a limit of two: the container is refused as a whole, and the widget
	// is left with no container instead of losing a child.
	EXPECT_EQ(Crowded->CreateNewLayoutContainer(UTwoChildContainer::StaticClass()), nullptr);
	EXPECT_EQ(Crowded->GetLayoutContainer(), nullptr);
}

// Two siblings share the name "A" and one "B" lies inside another, so the lookups have to settle
// which of several matches wins. In the path "A/B" the search enters A1, which has no children,
// and does not turn back to try A2, where a B exists.
TEST(VessaWidgetHierarchy, FindByPathResolvesThroughDisplayNames)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* A1 = MakeWidget(nullptr, TEXT("A"));
	UVessaWidget* A2 = MakeWidget(nullptr, TEXT("A"));
	UVessaWidget* B = MakeWidget(nullptr, TEXT("B"));
	UVessaWidget* BInB = MakeWidget(nullptr, TEXT("B"));
	Root->AddChild(A1);
	Root->AddChild(A2);
	A2->AddChild(B);
	B->AddChild(BInB);
	// Only the first "A" is followed.
	EXPECT_EQ(Root->FindChildByDisplayName(TEXT("A/B")), nullptr);
	EXPECT_EQ(Root->FindChildByDisplayName(TEXT("B"), true), B);
	// Names are compared with regard to case.
	EXPECT_EQ(Root->FindChildByDisplayName(TEXT("b"), true), nullptr);
	// A match nested inside a match is not collected.
	EXPECT_EQ(Root->FindChildArrayByDisplayName(TEXT("B"), true), (TArray<UVessaWidget*>{B}));
	// Without the deep search only direct children are looked at, and both that match are returned
	// in child order.
	EXPECT_EQ(Root->FindChildArrayByDisplayName(TEXT("A"), false), (TArray<UVessaWidget*>{A1, A2}));

	UVessaWidget* Path = MakeWidget(nullptr, TEXT("X"));
	UVessaWidget* Y = MakeWidget(nullptr, TEXT("Y"));
	Path->AddChild(Y);
	UVessaWidget* Z = MakeWidget(nullptr, TEXT("Z"));
	Y->AddChild(Z);
	EXPECT_EQ(Path->FindChildByDisplayName(TEXT("Y/Z")), Z);
	// A full path starts with the path of the object the topmost widget lives in, followed by the
	// display names down to the widget.
	const FString OuterPath = GetTransientPackage()->GetPathName();
	EXPECT_EQ(Path->GetPathDisplayName(), OuterPath + TEXT("/X"));
	EXPECT_EQ(Z->GetPathDisplayName(), OuterPath + TEXT("/X/Y/Z"));
}

// Copies the same tree four times, each time with the root's Target naming another object. A
// target inside the subtree must turn into its counterpart in the copy, while one outside must
// stay the same object.
TEST(VessaWidgetHierarchy, DuplicateSubtreePairsAndRemapsReferences)
{
	UPackage* Outer = CreatePackage(TEXT("/Game/Tests/Duplicates"));
	UReferencingWidget* Root = NewObject<UReferencingWidget>(Outer);
	Root->SetDisplayName(TEXT("Root"));
	UVessaWidget* Child = MakeWidget(Outer, TEXT("Child"));
	Root->AddChild(Child);
	UTestVisual* Visual = static_cast<UTestVisual*>(Child->CreateNewVisual(UTestVisual::StaticClass()));
	UTestBehaviour* Component = Child->AddComponent<UTestBehaviour>();
	UVessaWidget* Outside = MakeWidget(Outer, TEXT("Outside"));

	struct FCase
	{
		UObject* Target;
		const TCHAR* Expected;
	};
	for (const FCase& Case : {FCase{Child, TEXT("copy of child")}, FCase{Visual, TEXT("copy of visual")}, FCase{Component, TEXT("copy of component")},
			 FCase{Outside, TEXT("outside stays")}})
	{
		// Set on the source before copying, since the copy takes its reference from there.
		Root->Target = Case.Target;
		UReferencingWidget* Copy = static_cast<UReferencingWidget*>(UVessaWidget::DuplicateSubtree(Outer, Root));
		ASSERT_NE(Copy, nullptr);
		ASSERT_EQ(Copy->GetChildrenCount(), 1);
		UVessaWidget* ChildCopy = Copy->GetChildByIndex(0);
		// Stops the test here if the child is shared, as the checks below would then compare the
		// source with itself.
		ASSERT_NE(ChildCopy, Child);
		EXPECT_EQ(ChildCopy->GetParent(), Copy);
		// The copy gets an identity of its own, so lookups by guid can tell the two apart.
		EXPECT_NE(Copy->GetWidgetGuid(), Root->GetWidgetGuid());
		EXPECT_EQ(Copy->GetParent(), nullptr);
		// The counterpart is found by position in the copy: its first child, that child's visual
		// or that child's first component.
		UObject* Expected = Case.Target == Child ? static_cast<UObject*>(ChildCopy)
			: Case.Target == Visual ? static_cast<UObject*>(ChildCopy->GetVisual())
			: Case.Target == Component ? static_cast<UObject*>(ChildCopy->GetAllComponents()[0])
			: static_cast<UObject*>(Outside);
		EXPECT_EQ(Copy->Target.Get(), Expected) << TCHAR_TO_UTF8(Case.Expected);
		EXPECT_NE(ChildCopy->GetVisual(), Visual);
	}
	EXPECT_EQ(UVessaWidget::DuplicateSubtree(nullptr, Root), nullptr);
	EXPECT_EQ(UVessaWidget::DuplicateSubtree(Outer, nullptr), nullptr);
}

// A component that names an object elsewhere in its tree.
class UHierarchyTestsReferencingBehaviour : public UVessaUIBehaviour
{
	UCLASS_BODY(UHierarchyTestsReferencingBehaviour, UVessaUIBehaviour, VessaGUITests)

public:
	UPROPERTY(Target)
	TWeakObjectPtr<UObject> Target;
};

TEST(VessaWidgetHierarchy, DuplicateSubtreeRemapsWhatComponentsNameInsideTheCopy)
{
	UPackage* Outer = CreatePackage(TEXT("/Game/Tests/ComponentDuplicates"));
	UVessaWidget* Root = MakeWidget(Outer, TEXT("Root"));
	UVessaWidget* Label = MakeWidget(Outer, TEXT("Label"));
	Root->AddChild(Label);
	UTestVisual* LabelVisual = static_cast<UTestVisual*>(Label->CreateNewVisual(UTestVisual::StaticClass()));
	UHierarchyTestsReferencingBehaviour* OnRoot = Root->AddComponent<UHierarchyTestsReferencingBehaviour>();
	UHierarchyTestsReferencingBehaviour* OnLabel = Label->AddComponent<UHierarchyTestsReferencingBehaviour>();
	UVessaWidget* Outside = MakeWidget(Outer, TEXT("Outside"));
	// The reference crosses from one widget's component to another widget's visual, so it can only
	// be resolved by a mapping that covers the whole subtree and not each widget alone.
	OnRoot->Target = LabelVisual;
	OnLabel->Target = Outside;

	UVessaWidget* Copy = UVessaWidget::DuplicateSubtree(Outer, Root);
	ASSERT_NE(Copy, nullptr);
	UVessaWidget* LabelCopy = Copy->GetChildByIndex(0);
	const auto* RootComponent = static_cast<UHierarchyTestsReferencingBehaviour*>(Copy->GetAllComponents()[0]);
	const auto* LabelComponent = static_cast<UHierarchyTestsReferencingBehaviour*>(LabelCopy->GetAllComponents()[0]);
	EXPECT_EQ(RootComponent->Target.Get(), LabelCopy->GetVisual()) << "a child's visual: the copied one";
	EXPECT_EQ(LabelComponent->Target.Get(), Outside) << "outside the subtree: kept";
	EXPECT_EQ(OnRoot->Target.Get(), LabelVisual) << "the source is untouched";
}

TEST(VessaWidgetComponents, AddMoveRemoveAndClassChecks)
{
	UVessaWidget* W = MakeWidget(nullptr, TEXT("W"));
	// A widget class is no component class and is refused. The next line shows that the plain
	// behaviour base class is refused as well.
	EXPECT_EQ(W->AddComponentInternal(UVessaWidget::StaticClass(), nullptr), nullptr);
	EXPECT_EQ(W->AddComponentInternal(UVessaUIBehaviour::StaticClass(), nullptr), nullptr);
	EXPECT_EQ(W->CreateNewVisual(nullptr), nullptr);
	UTestBehaviour* First = W->AddComponent<UTestBehaviour>();
	UTestBehaviour* Second = W->AddComponent<UTestBehaviour>();
	// With two components of one class, the lookup gives the one that comes first in the list,
	// which the moves below rely on.
	EXPECT_EQ(W->GetComponent<UTestBehaviour>(), First);
	int32 Moves = 0;
	// The comparison adds 1 for a move and 0 for any other kind of change.
	W->OnComponentsChangedEvent.AddLambda([&Moves](EVessaComponentsChange Change) { Moves += Change == EVessaComponentsChange::Moved; });
	// -3 is raised to 0, which puts Second before First and counts as one move. Moving it to 0
	// again changes nothing and raises no event; 100 is cut down to the end of the list and makes
	// the second move.
	W->MoveComponentToIndex(Second, -3);
	EXPECT_EQ(W->GetComponent<UTestBehaviour>(), Second);
	W->MoveComponentToIndex(Second, 0);
	W->MoveComponentToIndex(Second, 100);
	EXPECT_EQ(W->GetAllComponents().Last(), Second);
	EXPECT_EQ(Moves, 2);
	// A null class still yields a panel slot, unlike the null visual class above, which yields
	// nothing.
	EXPECT_NE(W->CreateNewPanelSlot(nullptr), nullptr);
}

namespace
{
class URequiredPart : public UVessaUIBehaviour
{
	UCLASS_BODY(URequiredPart, UVessaUIBehaviour, VessaGUITests)
};

// Derived from URequiredPart, so that a container can ask for a more specific class than the one a
// widget already has.
class URequiredPartVariant : public URequiredPart
{
	UCLASS_BODY(URequiredPartVariant, URequiredPart, VessaGUITests)
};

class UNeedsPartLayout : public UVessaLayoutContainer
{
	UCLASS_BODY(UNeedsPartLayout, UVessaLayoutContainer, VessaGUITests)

public:
	// Appends to the list, leaving what is already in it in place.
	void CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const override { InOutClasses.Add(URequiredPart::StaticClass()); }
};

class UNeedsVariantLayout : public UVessaLayoutContainer
{
	UCLASS_BODY(UNeedsVariantLayout, UVessaLayoutContainer, VessaGUITests)

public:
	void CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const override
	{
		InOutClasses.Add(URequiredPartVariant::StaticClass());
	}
};

class UNeedsNothingLayout : public UVessaLayoutContainer
{
	UCLASS_BODY(UNeedsNothingLayout, UVessaLayoutContainer, VessaGUITests)
};

int32 CountOf(const UVessaWidget* Widget, UClass* Class)
{
	return Widget->GetComponents(Class).Num();
}
}

// A container brings the components it needs, a successor that needs a kind of the same keeps
// them (adding only what is missing), and one that needs nothing takes them away again.
TEST(VessaWidgetComponents, RequiredComponentsFollowTheLayoutContainer)
{
	UVessaWidget* W = MakeWidget(nullptr, TEXT("W"));
	// Started before any container is created, so that the component the container brings can be
	// seen to wake at once.
	VessaWidgetTests::StartTree(W);
	ASSERT_NE(W->CreateNewLayoutContainer(UNeedsPartLayout::StaticClass()), nullptr);
	ASSERT_EQ(CountOf(W, URequiredPart::StaticClass()), 1);
	URequiredPart* Brought = W->GetComponent<URequiredPart>();
	EXPECT_TRUE(Brought->IsAwake()) << "added to a started widget, it starts at once";

	// A second container that needs the same class adds no second component.
	ASSERT_NE(W->CreateNewLayoutContainer(UNeedsPartLayout::StaticClass()), nullptr);
	EXPECT_EQ(CountOf(W, URequiredPart::StaticClass()), 1);

	// The existing part is not a variant, so a variant has to be added; the part stays because the
	// class now needed derives from its class. The widget then holds both.
	ASSERT_NE(W->CreateNewLayoutContainer(UNeedsVariantLayout::StaticClass()), nullptr);
	EXPECT_EQ(W->GetComponents(URequiredPart::StaticClass())[0], Brought) << "the base-class component is kept";
	EXPECT_EQ(CountOf(W, URequiredPartVariant::StaticClass()), 1);

	int32 Removals = 0;
	// Attached after the earlier swaps, so the count covers just the change to the container that
	// needs nothing.
	W->OnComponentsChangedEvent.AddLambda([&Removals](EVessaComponentsChange Change) { Removals += Change == EVessaComponentsChange::Removed; });
	ASSERT_NE(W->CreateNewLayoutContainer(UNeedsNothingLayout::StaticClass()), nullptr);
	EXPECT_EQ(CountOf(W, URequiredPartVariant::StaticClass()), 0);
	EXPECT_EQ(Removals, 1) << "only what the old container needed goes";
	EXPECT_EQ(CountOf(W, URequiredPart::StaticClass()), 1) << "left by the variant's container, which asked only for the variant";

	// The part left over from before satisfies this container, and it goes when the container is
	// removed without a successor.
	ASSERT_NE(W->CreateNewLayoutContainer(UNeedsPartLayout::StaticClass()), nullptr);
	W->RemoveLayoutContainer();
	EXPECT_EQ(CountOf(W, URequiredPart::StaticClass()), 0);
}

// A scale box that replaces another kind of panel layout centres the slots its children bring;
// one scale box replacing another leaves the alignments the user chose.
TEST(VessaWidgetComponents, AScaleBoxCentresTheSlotsItInheritsOnlyWhenItArrives)
{
	UVessaWidget* W = MakeWidget(nullptr, TEXT("W"));
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	W->AddChild(Child);
	// The child was added before the container, so creating the container has to give a slot to
	// children that are already there.
	ASSERT_NE(W->CreateNewLayoutContainer(UTestPanel::StaticClass()), nullptr);
	UVessaPanelSlot* Slot = Child->GetPanelSlot();
	ASSERT_NE(Slot, nullptr);
	// Left and Top differ from the expected Center, so the check after the swap cannot pass by
	// leaving the values alone.
	Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Left);
	Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Top);

	ASSERT_NE(W->CreateNewLayoutContainer(UVessaLayoutContainerScaleBox::StaticClass()), nullptr);
	// The slot is asked for again after the swap, as the pointer taken earlier need not be the
	// slot in use now.
	ASSERT_NE(Child->GetPanelSlot(), nullptr);
	EXPECT_EQ(Child->GetPanelSlot()->GetHorizontalAlignment(), EVessaPanelHorizontalAlignment::Center);
	EXPECT_EQ(Child->GetPanelSlot()->GetVerticalAlignment(), EVessaPanelVerticalAlignment::Center);

	// Again values other than Center, this time to show that a second scale box does not centre
	// the slot once more.
	Child->GetPanelSlot()->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Right);
	Child->GetPanelSlot()->SetVerticalAlignment(EVessaPanelVerticalAlignment::Bottom);
	ASSERT_NE(W->CreateNewLayoutContainer(UVessaLayoutContainerScaleBox::StaticClass()), nullptr);
	EXPECT_EQ(Child->GetPanelSlot()->GetHorizontalAlignment(), EVessaPanelHorizontalAlignment::Right);
	EXPECT_EQ(Child->GetPanelSlot()->GetVerticalAlignment(), EVessaPanelVerticalAlignment::Bottom);
}
