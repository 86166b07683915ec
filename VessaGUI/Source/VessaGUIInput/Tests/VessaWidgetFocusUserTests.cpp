#include "VessaInputTestWorld.h"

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
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(0), nullptr);
	F.W.Frame();
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(0), F.Target);
}

TEST(VessaWidgetFocusWithUsers, TheRetryDoesNothingWhenAnotherWidgetTookTheFocusMeanwhile)
{
	FFocusFixture F;
	EXPECT_FALSE(F.Target->SetFocus(0, 0));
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
	ASSERT_TRUE(F.Other->SetFocus(1, 0));
	EXPECT_FALSE(F.Other->HasFocusedDescendants()) << "only the widget itself is focused";
	F.Other->SetIsFocusable(false);
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(0), nullptr);
	EXPECT_EQ(F.W.Subsystem->GetFocusedWidget(1), F.Other);
}
