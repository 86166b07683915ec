/*
 * Checks how focus is remembered when a popup opens and handed back when it closes, for two local
 * users at a time. Capture notes the opener and the users' focus; Restore gets the closing widget,
 * moves only users whose focus lies inside it, and returns how many it moved. It tries the opener,
 * then the recorded widget, then the scope's default, and otherwise clears the focus. Relocation
 * without a snapshot is checked on the same popup.
 */
#include "VessaInputTestWorld.h"
#include "Library/VessaFocusSnapshot.h"

#include <gtest/gtest.h>

namespace VessaFocusSnapshotTests
{
// Two local players; a popup with a focusable item, an opener and a bystander outside it.
struct FFocusScene
{
	FFocusScene()
	{
		FString Error;
		// The second player must exist before a test can set focus for user 1.
		W.GameInstance->CreateLocalPlayer(1, Error, false);
		Opener = Focusable(TEXT("Opener"));
		Outside = Focusable(TEXT("Outside"));
		Popup = W.Widget(TEXT("Popup"));
		// A child of the popup, so focus on it counts as inside.
		Item = Focusable(TEXT("Item"), Popup);
	}
	UVessaWidget* Focusable(const TCHAR* Name, UVessaWidget* Parent = nullptr)
	{
		UVessaWidget* Widget = W.Widget(Name, Parent, false);
		Widget->SetIsFocusable(true);
		return Widget;
	}
	UVessaWidget* Focused(int32 User) const { return W.Subsystem->GetFocusedWidget(User); }

	FVessaInputTestWorld W;
	UVessaWidget* Opener = nullptr;
	UVessaWidget* Outside = nullptr;
	UVessaWidget* Popup = nullptr;
	UVessaWidget* Item = nullptr;
};
} // namespace VessaFocusSnapshotTests

using VessaFocusSnapshotTests::FFocusScene;

TEST(VessaFocusSnapshot, ClosingGivesFocusBackToTheOpenerOnceAndLeavesOutsidersAlone)
{
	FFocusScene S;
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Opener, 0));
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Outside, 1));
	FVessaFocusSnapshot Snapshot;
	Snapshot.Capture(S.Opener);
	ASSERT_TRUE(Snapshot.bCaptured);
	EXPECT_EQ(Snapshot.Owner.Get(), S.Opener);
	EXPECT_GE(Snapshot.Users.Num(), 2);

	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Item, 0));
	EXPECT_EQ(Snapshot.Restore(S.Popup), 1) << "user 1 sat outside the popup";
	EXPECT_EQ(S.Focused(0), S.Opener);
	EXPECT_EQ(S.Focused(1), S.Outside);
	EXPECT_FALSE(Snapshot.bCaptured);

	// Focus goes back inside the popup, so only the spent snapshot can explain the 0 below.
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Item, 0));
	EXPECT_EQ(Snapshot.Restore(S.Popup), 0) << "a snapshot restores once";
	EXPECT_EQ(S.Focused(0), S.Item);
}

TEST(VessaFocusSnapshot, AnUnusableOpenerFallsBackToTheRecordThenTheScopeThenClears)
{
	FFocusScene S;
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Outside, 0));
	FVessaFocusSnapshot Snapshot;
	Snapshot.Capture(S.Opener);
	// Done after the capture: whether the opener can take focus is judged when restoring.
	S.Opener->SetIsFocusable(false);
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Item, 0));
	EXPECT_EQ(Snapshot.Restore(S.Popup), 1);
	EXPECT_EQ(S.Focused(0), S.Outside) << "the widget recorded at capture";

	// Neither opener nor record usable: the scope default, else cleared because it was inside.
	Snapshot.Capture(S.Opener);
	S.Outside->SetIsFocusable(false);
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Item, 0));
	// The scene does not fix which default the scope offers, so both outcomes are accepted below.
	// In either one the user has to leave Item and counts as moved.
	UVessaWidget* Default = S.W.Subsystem->GetScopeFocusTarget(0);
	const int32 Moved = Snapshot.Restore(S.Popup);
	EXPECT_EQ(Moved, 1);
	if (Default && Default != S.Item)
	{
		EXPECT_EQ(S.Focused(0), Default);
	}
	else
	{
		EXPECT_EQ(S.Focused(0), nullptr);
	}

	// No focus at capture and none now: untouched.
	S.W.Subsystem->ClearFocus(S.Focused(0), 0, 0);
	FVessaFocusSnapshot Empty;
	Empty.Capture(S.Opener);
	EXPECT_EQ(Empty.Restore(S.Popup), 0);
}

TEST(VessaFocusSnapshot, RelocationSkipsAFallbackInsideTheHiddenWidget)
{
	FFocusScene S;
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Item, 0));
	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Outside, 1));
	UVessaWidget* Inner = S.Focusable(TEXT("Inner"), S.Popup);
	// Inner can take focus, but it lies inside the widget passed as excluded.
	EXPECT_FALSE(VessaUIFocus::IsUsableFocusTarget(Inner, S.Popup));
	EXPECT_TRUE(VessaUIFocus::IsUsableFocusTarget(S.Opener, S.Popup));
	EXPECT_FALSE(VessaUIFocus::IsUsableFocusTarget(S.Popup, nullptr)) << "neither focusable nor navigable";

	EXPECT_EQ(VessaUIFocus::RelocateFocusFrom(S.Popup, Inner), 1) << "a cleared user counts too";
	// Inner was named as the fallback and must still be refused, since it disappears with the
	// popup.
	EXPECT_NE(S.Focused(0), Inner);
	EXPECT_NE(S.Focused(0), S.Item);
	EXPECT_EQ(S.Focused(1), S.Outside);

	ASSERT_TRUE(S.W.Subsystem->SetFocusedWidget(S.Item, 0));
	EXPECT_EQ(VessaUIFocus::RelocateFocusFrom(S.Popup, S.Opener), 1);
	EXPECT_EQ(S.Focused(0), S.Opener);
	// With no widget to leave, nobody is moved, even though the fallback is usable.
	EXPECT_EQ(VessaUIFocus::RelocateFocusFrom(nullptr, S.Opener), 0);
}
