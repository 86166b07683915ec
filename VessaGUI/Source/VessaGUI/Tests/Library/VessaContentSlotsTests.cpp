/*
 * Checks the components that give a widget's children a role: a content widget with one content, a
 * named slot that takes its name from its owner, and a host that keeps several contents by name.
 * The child list of the owner decides in all of them, so the tests change it both through the
 * components and behind their back, then ask again. Refused calls are followed by a look at the
 * old state, which must be untouched.
 */
#include "Layout/VessaLayoutTestWorld.h"
#include "Library/VessaContentWidget.h"
#include "Library/VessaNamedSlot.h"
#include "Library/VessaNamedSlotHost.h"
#include "UserWidget/VessaWidgetTree.h"

#include <gtest/gtest.h>

using VessaLayoutTests::FLayoutWorld;

TEST(VessaContentWidget, SetContentReplacesTheOnlyChildAndRefusesWhatCannotBeIt)
{
	FLayoutWorld W;
	UVessaWidget* Owner = W.Make(TEXT("Owner"));
	UVessaContentWidget* Holder = Owner->AddComponent<UVessaContentWidget>();
	UVessaWidget* First = W.Make(TEXT("First"));
	UVessaWidget* Second = W.Make(TEXT("Second"));
	ASSERT_TRUE(Holder->SetContent(First));
	EXPECT_EQ(Holder->GetContent(), First);
	EXPECT_EQ(First->GetParent(), Owner);
	EXPECT_TRUE(Holder->SetContent(First)) << "the current content changes nothing";
	// Setting the current content again must not add it a second time.
	EXPECT_EQ(Owner->GetChildrenCount(), 1);
	ASSERT_TRUE(Holder->SetContent(Second));
	EXPECT_EQ(Holder->GetContent(), Second);
	EXPECT_EQ(First->GetParent(), nullptr) << "the old content is detached";
	// CanAcceptChild does not count on a replacement: while Second is held it says no to First,
	// although SetContent would swap the two.
	EXPECT_TRUE(Holder->CanAcceptChild(Second));
	EXPECT_FALSE(Holder->CanAcceptChild(First));

	// An ancestor of the owner, or the owner itself.
	UVessaWidget* Above = W.Make(TEXT("Above"));
	// With Owner under Above, taking Above as content would close a loop in the hierarchy.
	Owner->SetParent(Above);
	EXPECT_FALSE(Holder->SetContent(Above));
	EXPECT_FALSE(Holder->SetContent(Owner));
	EXPECT_FALSE(Holder->CanAcceptChild(Above));
	// The refusals come before the old content is let go, so Second is still in place.
	EXPECT_EQ(Holder->GetContent(), Second);

	ASSERT_TRUE(Holder->SetContent(nullptr));
	EXPECT_EQ(Holder->GetContent(), nullptr);
	EXPECT_EQ(Second->GetParent(), nullptr);
}

TEST(VessaContentWidget, TheContentFollowsTheChildrenAndClearingMayKeepIt)
{
	FLayoutWorld W;
	UVessaWidget* Owner = W.Make(TEXT("Owner"));
	UVessaContentWidget* Holder = Owner->AddComponent<UVessaContentWidget>();
	UVessaWidget* A = W.Make(TEXT("A"), Owner);
	EXPECT_EQ(Holder->GetContent(), A) << "added by other means than SetContent";
	UVessaWidget* B = W.Make(TEXT("B"), Owner);
	// The content widget does not limit the owner to one child by itself, so two can be there.
	// SetContent then refuses and detaches neither.
	EXPECT_FALSE(Holder->SetContent(W.Make(TEXT("C")))) << "two children already";
	EXPECT_EQ(A->GetParent(), Owner);
	EXPECT_EQ(B->GetParent(), Owner);

	B->SetParent(nullptr);
	// False forgets the content without detaching it. As A is still the first child, the next
	// GetContent finds it again, so only true really empties the owner.
	Holder->ClearContent(false);
	EXPECT_EQ(A->GetParent(), Owner);
	EXPECT_EQ(Holder->GetContent(), A) << "found again as the first child";
	Holder->ClearContent(true);
	EXPECT_EQ(A->GetParent(), nullptr);
	EXPECT_EQ(Holder->GetContent(), nullptr);
	EXPECT_EQ(Holder->GetContentSlot(), nullptr);
}

TEST(VessaContentWidget, ASingleChildOwnerRefusesAReplacementUntilCleared)
{
	FLayoutWorld W;
	UVessaWidget* Owner = W.Make(TEXT("Owner"));
	Owner->AddComponent<UVessaNamedSlot>();
	UVessaContentWidget* Holder = Owner->AddComponent<UVessaContentWidget>();
	// The limit comes from the named slot. Without that component the same replacement succeeds,
	// as in the first test.
	ASSERT_EQ(Owner->GetMaxChildrenCapacity(), 1);
	UVessaWidget* Old = W.Make(TEXT("Old"));
	UVessaWidget* New = W.Make(TEXT("New"));
	ASSERT_TRUE(Holder->SetContent(Old));
	EXPECT_FALSE(Holder->SetContent(New)) << "the old content still counts while attached";
	EXPECT_EQ(Holder->GetContent(), Old);
	// Clearing first frees the one place, so the order for a swap on such an owner is
	// ClearContent, then SetContent.
	Holder->ClearContent(true);
	EXPECT_TRUE(Holder->SetContent(New));
}

TEST(VessaNamedSlot, TheNameIsTheOwnersVariableNameAndTheContentItsFirstChild)
{
	FLayoutWorld W;
	UVessaWidget* Header = W.Make(TEXT("Header"));
	UVessaNamedSlot* Slot = Header->AddComponent<UVessaNamedSlot>();
	EXPECT_EQ(Slot->GetSlotName(), VessaUI::MakeWidgetVariableName(Header));
	EXPECT_EQ(Slot->GetSlotName(), FName(TEXT("Header")));
	EXPECT_EQ(Slot->GetSlotContent(), nullptr);
	UVessaWidget* Content = W.Make(TEXT("Content"), Header);
	EXPECT_EQ(Slot->GetSlotContent(), Content);
	Slot->bAcceptsSeveral = true;
	// -1 stands for no limit; with the flag off the slot holds its owner to one child.
	EXPECT_EQ(Slot->GetChildCapacityLimit(), -1);
}

TEST(VessaNamedSlotHost, EachContentLivesUnderOneNameWhileItIsAChild)
{
	FLayoutWorld W;
	UVessaWidget* Owner = W.Make(TEXT("Owner"));
	UVessaNamedSlotHost* Host = Owner->AddComponent<UVessaNamedSlotHost>();
	UVessaWidget* Title = W.Make(TEXT("Title"));
	UVessaWidget* Body = W.Make(TEXT("Body"));
	const FName TitleSlot(TEXT("TitleSlot"));
	const FName BodySlot(TEXT("BodySlot"));
	ASSERT_TRUE(Host->SetContentForSlot(TitleSlot, Title));
	ASSERT_TRUE(Host->SetContentForSlot(BodySlot, Body));
	EXPECT_EQ(Host->GetContentForSlot(TitleSlot), Title);
	EXPECT_TRUE(Host->SetContentForSlot(TitleSlot, Title)) << "already there";
	// A content has to leave its old name first; it is not moved from one name to another by
	// setting it again.
	EXPECT_FALSE(Host->SetContentForSlot(BodySlot, Title)) << "held under another name";
	EXPECT_FALSE(Host->SetContentForSlot(NAME_None, W.Make(TEXT("X"))));
	EXPECT_FALSE(Host->SetContentForSlot(FName(TEXT("Self")), Owner));
	// The refused names left no entry. The comparison includes the order, which is that in which
	// the slots were filled.
	EXPECT_EQ(Host->GetSlotNames(), (TArray<FName>{TitleSlot, BodySlot}));

	// A new content replaces the slot's old one, which leaves the owner.
	UVessaWidget* NewBody = W.Make(TEXT("NewBody"));
	ASSERT_TRUE(Host->SetContentForSlot(BodySlot, NewBody));
	EXPECT_EQ(Body->GetParent(), nullptr);
	EXPECT_EQ(Host->GetContentForSlot(BodySlot), NewBody);

	// Moved elsewhere: the entry goes with it.
	Title->SetParent(W.Make(TEXT("Elsewhere")));
	EXPECT_EQ(Host->GetContentForSlot(TitleSlot), nullptr);
	EXPECT_EQ(Host->GetSlotNames(), (TArray<FName>{BodySlot}));
	// Looks into the map itself, to show that the entry is gone and not merely left out by the
	// getters.
	EXPECT_EQ(Host->NamedSlots.Find(TitleSlot), nullptr);

	Host->ClearSlot(BodySlot, false);
	// False gives up the name but keeps the widget as a child, so the owner now has a child that
	// belongs to no slot.
	EXPECT_EQ(NewBody->GetParent(), Owner);
	EXPECT_TRUE(Host->GetSlotNames().IsEmpty());
}

TEST(VessaNamedSlotHost, RegistrationPrunesStaleSavedEntries)
{
	FLayoutWorld W;
	// Created directly and filled by hand, so that the map already holds its entries, as saved
	// data would, when RegisterHierarchy runs.
	UVessaWidget* Owner = NewObject<UVessaWidget>(W.World);
	UVessaWidget* Kept = NewObject<UVessaWidget>(W.World);
	UVessaWidget* Stranger = NewObject<UVessaWidget>(W.World);
	Owner->AddChild(Kept);
	UVessaNamedSlotHost* Host = Owner->AddComponent<UVessaNamedSlotHost>();
	Host->NamedSlots.Add(FName(TEXT("A")), Kept);
	// One widget under two names: the entry added first stays and this one goes.
	Host->NamedSlots.Add(FName(TEXT("Again")), Kept);
	// This widget was not added to Owner, so its entry names something that is not a child.
	Host->NamedSlots.Add(FName(TEXT("Stranger")), Stranger);
	Host->NamedSlots.Add(NAME_None, Kept);
	Host->NamedSlots.Add(FName(TEXT("Dead")), nullptr);
	UVessaWidget::RegisterHierarchy(Owner);
	// Of the five entries a second name, a non-child, an empty name and a null widget are dropped.
	ASSERT_EQ(Host->NamedSlots.Num(), 1);
	EXPECT_EQ(Host->GetContentForSlot(FName(TEXT("A"))), Kept);
}
