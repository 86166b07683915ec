/*
 * Checks which widgets may take a user's focus and when that focus is given, kept or lost, with
 * one focused widget per user. The fixture starts with a focusable target under a hidden parent,
 * so a focus request on it fails but is remembered; showing the parent and running a frame lets it
 * be retried. The last test calls the static focus check directly on widgets that differ in their
 * selectable, and again while the manager holds their root.
 */
#include "VessaInputTestWorld.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "UISelectable.h"
#include "VessaUIInputSubsystem.h"

#include <gtest/gtest.h>

namespace
{
// A focusable widget under a hidden parent, in a world with a real input user.
struct FFocusFixture
{
	FFocusFixture()
	{
		Parent = W.Widget(TEXT("Parent"));
		Target = W.Widget(TEXT("Target"), Parent);
		Other = W.Widget(TEXT("Other"));
		Target->SetIsFocusable(true);
		Other->SetIsFocusable(true);
		Parent->SetVisibility(EVessaWidgetVisibility::Hidden);
	}
	FVessaInputTestWorld W;
	UVessaWidget* Parent = nullptr;
	UVessaWidget* Target = nullptr;
	UVessaWidget* Other = nullptr;
};
}

TEST(VessaWidgetFocusWithUsers, AHiddenWidgetThatBecomesVisibleGetsTheFocusOnTheNextTick)
{
	FFocusFixture F;
	EXPECT_FALSE(F.Target->SetFocus(0, 0));
	F.Parent->SetVisibility(EVessaWidgetVisibility::Visible);
	// Showing the parent does not move the focus by itself; the retry waits for the frame below.
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(0), nullptr);
	F.W.Frame();
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(0), F.Target);
}

TEST(VessaWidgetFocusWithUsers, TheRetryDoesNothingWhenAnotherWidgetTookTheFocusMeanwhile)
{
	FFocusFixture F;
	EXPECT_FALSE(F.Target->SetFocus(0, 0));
	// This successful request comes after the failed one and must win over the pending retry.
	EXPECT_TRUE(F.Other->SetFocus(0, 0));
	F.Parent->SetVisibility(EVessaWidgetVisibility::Visible);
	F.W.Frame();
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(0), F.Other);
}

TEST(VessaWidgetFocusWithUsers, NoLongerFocusableClearsUserZerosFocusOnly)
{
	FFocusFixture F;
	FString Error;
	ASSERT_NE(F.W.GameInstance->CreateLocalPlayer(1, Error, false), nullptr) << TCHAR_TO_UTF8(*Error);
	ASSERT_TRUE(F.Other->SetFocus(0, 0));
	// Both users focus the same widget, so the change below shows whose focus is cleared.
	ASSERT_TRUE(F.Other->SetFocus(1, 0));
	EXPECT_FALSE(F.Other->HasFocusedDescendants()) << "only the widget itself is focused";
	F.Other->SetIsFocusable(false);
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(0), nullptr);
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(1), F.Other);
}

TEST(VessaWidgetFocusWithUsers, FocusSkipsTreesBeingRemovedAndSelectablesThatRefuseIt)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Widget(TEXT("Root"));
	UVessaWidget* Plain = W.Widget(TEXT("Plain"), Root);
	UVessaWidget* Disabled = W.Widget(TEXT("Disabled"), Root);
	UVessaWidget* Unreachable = W.Widget(TEXT("Unreachable"), Root);
	UVessaWidget* Button = W.Widget(TEXT("Button"), Root);
	Disabled->AddComponent<UUISelectable>()->SetInteractable(false);
	Unreachable->AddComponent<UUISelectable>()->SetCanNavigateHere(false);
	Button->AddComponent<UUISelectable>();
	struct FCase
	{
		UVessaWidget* Widget;
		bool bExpected;
	};
	// A widget without a selectable can take focus; one with a selectable must be both
	// interactable and reachable by navigation.
	const FCase Cases[] = {{Plain, true}, {Disabled, false}, {Unreachable, false}, {Button, true}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UVessaUIInputSubsystem::CanTakeFocus(Case.Widget), Case.bExpected) << TCHAR_TO_UTF8(*Case.Widget->GetDisplayName());
	}

	// The manager holds the root for removal: nothing under it takes focus any more.
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(W.World);
	Manager->QueueRemovedChild(Root);
	ASSERT_TRUE(Manager->IsWidgetParked(Root));
	EXPECT_FALSE(UVessaUIInputSubsystem::CanTakeFocus(Plain));
	EXPECT_FALSE(UVessaUIInputSubsystem::CanTakeFocus(Button));
	EXPECT_FALSE(Button->SetFocus(0, 0));
	// Taking the root out of the queue makes its children focusable again, so being held leaves no
	// lasting mark on them.
	ASSERT_TRUE(Manager->UnqueueRemovedChild(Root));
	EXPECT_TRUE(UVessaUIInputSubsystem::CanTakeFocus(Button));
}
