/*
 * Tests virtual users and the direct routing of pointer events along widget paths built by hand,
 * so no window, geometry or hit test is involved. Probes share one journal, whose order shows how
 * an event climbs from the inner widget to the outer one.
 */
#include "Framework/Application/SlateApplication.h"
#include "Widgets/Layout/SBox.h"

#include <gtest/gtest.h>

namespace
{
// Notes every pointer event it gets; handles what it is told to.
class SSlateVirtualRoutingTests_Probe : public SBox
{
public:
	// The journal is held by reference and has to outlive the probe.
	SSlateVirtualRoutingTests_Probe(FString InName, TArray<FString>& InJournal, bool bInHandles) : Name(std::move(InName)), Journal(InJournal), bHandles(bInHandles) {}
	bool SupportsKeyboardFocus() const override { return true; }
	FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& E) override { return Note(TEXT("down u") + FString::FromInt(int32(E.GetUserIndex()))); }
	FReply OnTouchEnded(const FGeometry&, const FPointerEvent& E) override { return Note(TEXT("touch-up p") + FString::FromInt(int32(E.GetPointerIndex()))); }
	FReply OnMouseMove(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("move")); }
	void OnMouseEnter(const FGeometry&, const FPointerEvent&) override { Journal.Add(Name + TEXT(":enter")); }
	void OnMouseLeave(const FPointerEvent&) override { Journal.Add(Name + TEXT(":leave")); }

private:
	FReply Note(const FString& What)
	{
		Journal.Add(Name + TEXT(":") + What);
		// Unhandled passes the event on to the parent; the entry is written either way.
		return bHandles ? FReply::Handled() : FReply::Unhandled();
	}
	FString Name;
	TArray<FString>& Journal;
	bool bHandles = false;
};

class SlateVirtualRouting : public testing::Test
{
protected:
	void SetUp() override { FSlateApplication::Create(); }
	void TearDown() override { FSlateApplication::Shutdown(); }
};
}

TEST_F(SlateVirtualRouting, VirtualUsersShareAnIndexWhileHeldAndGoWhenUnregistered)
{
	FSlateApplication& App = FSlateApplication::Get();
	const TSharedRef<FSlateVirtualUserHandle> First = App.FindOrCreateVirtualUser(0);
	const TSharedRef<FSlateVirtualUserHandle> Again = App.FindOrCreateVirtualUser(0);
	const TSharedRef<FSlateVirtualUserHandle> Other = App.FindOrCreateVirtualUser(3);
	// Asking again for the same virtual index returns the same handle, not an equal copy.
	EXPECT_EQ(&First.Get(), &Again.Get());
	EXPECT_NE(First->GetUserIndex(), Other->GetUserIndex());
	// The index asked for was 0, but virtual users get user indices from 8 upwards.
	EXPECT_GE(First->GetUserIndex(), 8);
	ASSERT_TRUE(App.GetUser(First->GetUserIndex()).IsValid());
	App.UnregisterUser(First->GetUserIndex());
	EXPECT_FALSE(App.GetUser(First->GetUserIndex()).IsValid());
	// First still holds the old handle, so its address cannot be reused and the comparison really
	// proves a new one.
	EXPECT_NE(&App.FindOrCreateVirtualUser(0).Get(), &First.Get());
}

TEST_F(SlateVirtualRouting, RoutedEventsBubbleFromTheLastWidgetAndMovesTellWhoLeftAndEntered)
{
	FSlateApplication& App = FSlateApplication::Get();
	TArray<FString> Journal;
	const TSharedRef<SSlateVirtualRoutingTests_Probe> Outer = MakeShared<SSlateVirtualRoutingTests_Probe>(TEXT("outer"), Journal, true);
	const TSharedRef<SSlateVirtualRoutingTests_Probe> Inner = MakeShared<SSlateVirtualRoutingTests_Probe>(TEXT("inner"), Journal, false);
	// Outermost first, so Inner is where bubbling starts.
	const FWidgetPath Both(TArray<TSharedRef<SWidget>>({Outer, Inner}));
	const int32 User = App.FindOrCreateVirtualUser(0)->GetUserIndex();
	const FPointerEvent Press(uint32(User), FVector2D(1, 1), FVector2D(1, 1), TSet<FKey>(), EKeys::LeftMouseButton, 0.0f, FModifierKeysState());
	EXPECT_TRUE(App.RoutePointerDownEvent(Both, Press).IsEventHandled());
	// Focus goes to the innermost widget, although it was Outer that handled the press.
	EXPECT_EQ(App.GetUserFocusedWidget(uint32(User)).Get(), &Inner.Get());
	EXPECT_TRUE(App.RoutePointerMoveEvent(Both, Press, false));
	// An empty path means the pointer left both widgets: they are told from the inside out, and
	// with no one to handle the move the result is false.
	EXPECT_FALSE(App.RoutePointerMoveEvent(FWidgetPath(), Press, false));
	// Entering runs the other way, outer before inner, and comes before the move itself.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("inner:down u8"), TEXT("outer:down u8"), TEXT("outer:enter"), TEXT("inner:enter"), TEXT("inner:move"),
						   TEXT("outer:move"), TEXT("inner:leave"), TEXT("outer:leave")}));
	Journal.Reset();
	// Built as a touch with pointer index 1, so the pointer-up route ends in OnTouchEnded.
	const FPointerEvent Lift(uint32(User), 1, FVector2D(1, 1), FVector2D(1, 1), 0.0f, true);
	EXPECT_TRUE(App.RoutePointerUpEvent(Both, Lift).IsEventHandled());
	EXPECT_EQ(Journal, TArray<FString>({TEXT("inner:touch-up p1"), TEXT("outer:touch-up p1")}));
}
