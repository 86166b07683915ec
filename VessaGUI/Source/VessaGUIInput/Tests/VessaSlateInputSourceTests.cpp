/*
 * Feeds Slate mouse, wheel, key and stick events to the UI's input source and checks what it
 * queues for the user and what it tells the application it consumed. A fixture builds the test
 * world on a running Slate application and replaces the source's questions about the viewport with
 * simple functions. The source's handlers answer at once with a consumed flag, while the queued
 * presses and releases turn into widget events when the world runs a frame. Many tests therefore
 * run a frame before they read the journal. The last test stands apart and checks which input
 * subsystems a world creates while a commandlet runs.
 */
#include "Core/VessaGUISettings.h"
#include "Core/VessaUISettings.h"
#include "Event/VessaPointerEventData.h"
#include "Framework/Application/SlateApplication.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Misc/App.h"
#include "VessaUIActionRouter.h"
#include "VessaUIDragDrop.h"
#include "VessaUIModalSubsystem.h"
#include "VessaUINavigationStack.h"
#include "VessaUITooltipSubsystem.h"
#include "VessaUIVirtualCursorSubsystem.h"
#include "VessaInputTestWorld.h"
#include "VessaSettingRestore.h"
#include "VessaUISlateInputSource.h"

#include <gtest/gtest.h>

namespace
{
// The input world with a running application whose pre-processor is the UI's Slate source.
// The game viewport sits at (100, 50) on the screen, 800 x 600 pixels; a flag stands for an
// application widget over it. A button with a press handler and a plain panel lie on it.
struct FSlateSourceFixture
{
	FSlateSourceFixture()
	{
		// The application is one per process and may already be running. The fixture creates it
		// when it is absent and shuts down just what it created itself.
		if (!FSlateApplication::IsInitialized())
		{
			FSlateApplication::Create();
			bOwnsApplication = true;
		}
		W = MakeUnique<FVessaInputTestWorld>();
		// Enabling registers the source with the application, so the application has to exist
		// before this point.
		W->Subsystem->SetSlateInputSourceEnabled(true);
		Source = W->Subsystem->GetSlateInputSource();
		Source->ScreenToViewport = [](const FVector2D& Screen, FVector2D& Out) {
			// Out is filled in even when the answer is false: screen (20, 20) gives (-80, -30) and
			// false. The upper edges are exclusive, so viewport x 799 is inside and 800 is not.
			Out = Screen - FVector2D(100, 50);
			return Out.X >= 0 && Out.Y >= 0 && Out.X < 800 && Out.Y < 600;
		};
		// Captures the fixture itself to read the flag at call time, so a test can flip bBlocked
		// between events. The fixture must therefore stay where it was built.
		Source->IsBlockedByWidget = [this](const FVector2D&, int32) { return bBlocked; };
		Button = W->Widget(TEXT("Button"));
		Plain = W->Widget(TEXT("Plain"), nullptr, false);
		W->Raycaster->AddRect(Button, 0, 0, 200, 100);
		// The numbers are two corners, not a corner and a size: the panel covers x 300 to 500, so
		// a press at x 700 lies over nothing.
		W->Raycaster->AddRect(Plain, 300, 0, 500, 100);
	}
	~FSlateSourceFixture()
	{
		// The world and its source go before the application they are registered with is shut
		// down.
		W.reset();
		if (bOwnsApplication)
		{
			FSlateApplication::Shutdown();
		}
	}
	FSlateApplication& App() const { return FSlateApplication::Get(); }
	// Screen positions: the viewport's (X, Y) lies at (X + 100, Y + 50).
	FPointerEvent Mouse(double X, double Y, const FKey& Button = FKey(), float Wheel = 0.f) const
	{
		return App().MakeMouseEvent(FVector2D(X + 100, Y + 50), Button, Wheel);
	}
	bool Move(double X, double Y) { return Source->HandleMouseMoveEvent(App(), Mouse(X, Y)); }
	bool Press(double X, double Y) { return Source->HandleMouseButtonDownEvent(App(), Mouse(X, Y, EKeys::LeftMouseButton)); }
	bool Release(double X, double Y) { return Source->HandleMouseButtonUpEvent(App(), Mouse(X, Y, EKeys::LeftMouseButton)); }
	bool Key(const FKey& Key, bool bDown, bool bRepeat = false)
	{
		const FKeyEvent Event(Key, FModifierKeysState(), 0, bRepeat);
		return bDown ? Source->HandleKeyDownEvent(App(), Event) : Source->HandleKeyUpEvent(App(), Event);
	}
	FVector Pointer() const
	{
		const UVessaPointerEventData* Data = W->User()->FindPointerEventData(0);
		// A position that no test expects, so a missing pointer cannot be mistaken for one parked
		// at (-1, -1, 0).
		return Data ? Data->PointerPosition : FVector(-9, -9, -9);
	}

	TUniquePtr<FVessaInputTestWorld> W;
	// Borrowed from the subsystem, which drops its source when disabled; use it while the source
	// is enabled.
	FVessaUISlateInputSource* Source = nullptr;
	UVessaWidget* Button = nullptr;
	UVessaWidget* Plain = nullptr;
	bool bBlocked = false;
	bool bOwnsApplication = false;
};
} // namespace

TEST(VessaSlateInputSource, IsTheApplicationsPreProcessorUntilDisabled)
{
	FSlateSourceFixture F;
	EXPECT_EQ(FString(F.Source->GetDebugName()), TEXT("VessaUISlateInputSource"));
	EXPECT_TRUE(F.W->Subsystem->HasSlateInputSource());
	// The fixture has already enabled the source, so this count includes it. That is why a second
	// enabling must leave the number alone and disabling must lower it by one.
	const int32 Registered = F.App().GetNumInputPreProcessors();
	EXPECT_GE(Registered, 1);
	F.W->Subsystem->SetSlateInputSourceEnabled(true);
	EXPECT_EQ(F.App().GetNumInputPreProcessors(), Registered) << "enabling twice registers once";
	F.W->Subsystem->SetSlateInputSourceEnabled(false);
	EXPECT_FALSE(F.W->Subsystem->HasSlateInputSource());
	EXPECT_EQ(F.App().GetNumInputPreProcessors(), Registered - 1);
}

TEST(VessaSlateInputSource, OnlyAReleaseOfAPressItForwardedReachesTheUser)
{
	FSlateSourceFixture F;
	UVessaUIInputUser* User = F.W->User();
	EXPECT_FALSE(F.Release(50, 50));
	EXPECT_EQ(User->GetQueuedPointerInput().Num(), 0) << "no press was taken";
	// A press that began outside the viewport is not tracked, nor is its release.
	EXPECT_FALSE(F.Source->HandleMouseButtonDownEvent(F.App(), F.App().MakeMouseEvent(FVector2D(20, 20), EKeys::LeftMouseButton)));
	// This release lies inside the viewport, but its press at screen (20, 20) fell outside and was
	// not taken, so nothing is queued.
	EXPECT_FALSE(F.Release(50, 50));
	EXPECT_EQ(User->GetQueuedPointerInput().Num(), 0);
	// A button other than left, right or middle is nobody's.
	EXPECT_FALSE(F.Source->HandleMouseButtonDownEvent(F.App(), F.Mouse(50, 50, EKeys::ThumbMouseButton)));
	EXPECT_EQ(User->GetQueuedPointerInput().Num(), 0);

	F.Press(50, 50);
	EXPECT_TRUE(F.Source->IsPressTracked(0, 0));
	F.Release(60, 70);
	EXPECT_FALSE(F.Source->IsPressTracked(0, 0));
	// Entry 0 is the press and entry 1 the release. The attempts before them left nothing in the
	// queue, so the indexes hold.
	ASSERT_EQ(User->GetQueuedPointerInput().Num(), 2);
	const FVessaUIQueuedPointerInput& Up = User->GetQueuedPointerInput()[1];
	EXPECT_FALSE(Up.bPressed);
	// The event was made at screen (160, 120); less the viewport's corner (100, 50) that gives
	// (60, 70).
	EXPECT_EQ(Up.Position, FVector(60, 70, 0)) << "in viewport pixels";
	F.W->Frame();
	// No move came before the press, so the button is entered in this same frame. The release at
	// (60, 70) is still within its 200 x 100 area, which makes it a click.
	EXPECT_EQ(F.W->TakeJournal(), (TArray<FString>{TEXT("Button:Enter"), TEXT("Button:Down"), TEXT("Button:Up"), TEXT("Button:Click")}));
}

TEST(VessaSlateInputSource, EachConsumePolicyDecidesWhichPressesTheApplicationLoses)
{
	struct FCase
	{
		EVessaUIInputConsumePolicy Policy;
		double X;
		bool bConsumed;
		const char* Where;
	};
	// X 50 lies on the button, 400 on the panel without handlers and 700 on neither. The panel is
	// where WhenOverUI and WhenHandled part: it is UI, but nothing on it handles a press.
	const FCase Cases[] = {
		{EVessaUIInputConsumePolicy::Never, 50, false, "over the button"},
		{EVessaUIInputConsumePolicy::WhenOverUI, 50, true, "over the button"},
		{EVessaUIInputConsumePolicy::WhenOverUI, 400, true, "over the plain panel"},
		{EVessaUIInputConsumePolicy::WhenOverUI, 700, false, "over nothing"},
		{EVessaUIInputConsumePolicy::WhenHandled, 50, true, "over the button"},
		{EVessaUIInputConsumePolicy::WhenHandled, 400, false, "over the plain panel"},
	};
	for (const FCase& Case : Cases)
	{
		// Each case gets a new fixture, so no hover or tracked press carries over from the one
		// before.
		FSlateSourceFixture F;
		F.Source->ConsumePolicy = Case.Policy;
		F.Move(Case.X, 50);
		// A press is answered before the next frame, so the pointer has to be over its widget
		// already when the press comes in.
		F.W->Frame();
		EXPECT_EQ(F.Press(Case.X, 50), Case.bConsumed) << Case.Where << ", policy " << static_cast<int32>(Case.Policy);
		EXPECT_EQ(F.Release(Case.X, 50), Case.bConsumed) << "the release follows its press";
		// A wheel step follows the press rule.
		EXPECT_EQ(F.Source->HandleMouseWheelOrGestureEvent(F.App(), F.Mouse(Case.X, 50, FKey(), 1.f), nullptr), Case.bConsumed);
	}
}

TEST(VessaSlateInputSource, AWheelStepQueuesItsDeltaOnBothAxes)
{
	FSlateSourceFixture F;
	UVessaUIInputUser* User = F.W->User();
	EXPECT_FALSE(F.Source->HandleMouseWheelOrGestureEvent(F.App(), F.Mouse(50, 50, FKey(), 1e-9f), nullptr));
	FPointerEvent Gesture = F.Mouse(50, 50);
	// The wheel value of 2 would count by itself; the gesture passed along with it is what turns
	// the event away.
	Gesture.SetGesture(EGestureEvent::Magnify, FVector2D(1, 1));
	F.Source->HandleMouseWheelOrGestureEvent(F.App(), F.Mouse(50, 50, FKey(), 2.f), &Gesture);
	EXPECT_EQ(User->GetQueuedScrollInput().Num(), 0) << "a vanishing step and a gesture are no wheel steps";
	F.Source->HandleMouseWheelOrGestureEvent(F.App(), F.Mouse(50, 50, FKey(), -2.5f), nullptr);
	ASSERT_EQ(User->GetQueuedScrollInput().Num(), 1);
	// The wheel has one value, and it is queued for both axes, so widgets that scroll either way
	// can use it.
	EXPECT_EQ(User->GetQueuedScrollInput()[0].AxisValue, FVector2D(-2.5, -2.5));
	// The test made no move, so this position was taken from a wheel event.
	EXPECT_EQ(F.Pointer(), FVector(50, 50, 0));
}

TEST(VessaSlateInputSource, AWidgetOverTheViewportParksTheMouseUnlessItIsPressed)
{
	FSlateSourceFixture F;
	F.Move(50, 50);
	EXPECT_EQ(F.Pointer(), FVector(50, 50, 0));
	F.bBlocked = true;
	F.Move(60, 50);
	// The mouse at (60, 50) is inside the viewport, but the widget over it hides the UI, so the
	// pointer is parked at a spot off the viewport where nothing is hovered.
	EXPECT_EQ(F.Pointer(), FVector(-1, -1, 0));
	EXPECT_FALSE(F.Press(60, 50)) << "a press over another widget is not the UI's";
	EXPECT_FALSE(F.Source->IsPressTracked(0, 0));

	F.bBlocked = false;
	F.Move(50, 50);
	F.Press(50, 50);
	// The frame turns the queued press into a pressed pointer before the widget covers the
	// viewport again.
	F.W->Frame();
	F.bBlocked = true;
	F.Move(70, 80);
	EXPECT_EQ(F.Pointer(), FVector(70, 80, 0)) << "a pressed pointer keeps following the mouse";
	// Screen (5, 5) maps to (-95, -45). The conversion reports it as outside, yet a pressed
	// pointer still takes the position, so a drag can go on past the edge.
	F.Source->HandleMouseMoveEvent(F.App(), F.App().MakeMouseEvent(FVector2D(5, 5)));
	EXPECT_EQ(F.Pointer(), FVector(-95, -45, 0)) << "even outside the viewport";
}

TEST(VessaSlateInputSource, TheMouseLeavingTheViewportEndsItsHover)
{
	FSlateSourceFixture F;
	bool bInside = true;
	F.Source->IsMouseInsideViewport = [&bInside](int32) { return bInside; };
	F.Move(50, 50);
	F.W->Frame();
	F.W->TakeJournal();
	F.Source->CheckMouseLeave(0);
	EXPECT_EQ(F.Pointer(), FVector(50, 50, 0));
	bInside = false;
	// Whether a press is taken depends on its own position, not on bInside, so it is tracked even
	// though the mouse is reported as gone.
	F.Press(50, 50);
	F.Source->CheckMouseLeave(0);
	EXPECT_EQ(F.Pointer(), FVector(50, 50, 0)) << "a tracked press keeps the mouse";
	F.Release(50, 50);
	F.W->Frame();
	// Nobody calls CheckMouseLeave by hand this time: ticking the application has to reach it. The
	// Exit event then follows in the next world frame.
	F.App().Tick(0.016f);
	EXPECT_EQ(F.Pointer(), FVector(-1, -1, 0));
	F.W->Frame();
	EXPECT_TRUE(F.W->TakeJournal().Contains(TEXT("Button:Exit")));
}

TEST(VessaSlateInputSource, OnlyAFreeMousePointerIsParkedOffTheViewport)
{
	FSlateSourceFixture F;
	bool bInside = true;
	F.Source->IsMouseInsideViewport = [&bInside](int32) { return bInside; };
	F.Move(50, 50);
	F.W->Frame();
	F.W->TakeJournal();
	UVessaPointerEventData* Mouse = F.W->User()->FindPointerEventData(0);
	ASSERT_NE(Mouse, nullptr);

	// Pointer 0 driven by navigation keeps its place and its highlight either way out.
	F.W->EventSystem->SetPointerInputTypeByPointerID(0, EVessaUIPointerInputType::Navigation);
	// Both ways out are tried on a pointer driven by navigation: the mouse leaving the viewport,
	// then a move under a covering widget. Parking it would take the highlight from the button a
	// gamepad user is on.
	bInside = false;
	F.Source->CheckMouseLeave(0);
	F.bBlocked = true;
	F.Move(60, 50);
	F.W->Frame();
	EXPECT_EQ(F.Pointer(), FVector(50, 50, 0));
	EXPECT_EQ(Mouse->InputType, EVessaUIPointerInputType::Navigation);
	EXPECT_FALSE(F.W->TakeJournal().Contains(TEXT("Button:Exit")));

	// A module that overrides the mouse position stays in charge of it.
	F.W->EventSystem->SetPointerInputTypeByPointerID(0, EVessaUIPointerInputType::Pointer);
	F.W->Module->SetOverrideMousePosition(true);
	F.Source->CheckMouseLeave(0);
	EXPECT_EQ(F.Pointer(), FVector(50, 50, 0));

	// With the pointer back to mouse input and the override off, the same call parks it. This
	// shows that the two conditions above were what held it.
	F.W->Module->SetOverrideMousePosition(false);
	F.Source->CheckMouseLeave(0);
	EXPECT_EQ(F.Pointer(), FVector(-1, -1, 0));
}

TEST(VessaSlateInputSource, LosingTheForegroundReleasesEveryPressAndKey)
{
	FSlateSourceFixture F;
	UVessaUIInputUser* User = F.W->User();
	F.Button->SetIsFocusable(true);
	// The button needs focus so that the key below reaches the user's key records.
	ASSERT_TRUE(F.Button->SetFocus(0, 0));
	F.Move(50, 50);
	F.Press(50, 50);
	F.W->Frame();
	ASSERT_TRUE(User->FindPointerEventData(0)->bPressed);
	F.Key(EKeys::A, true);
	EXPECT_TRUE(F.Source->IsKeyHeld(0, EKeys::A));
	EXPECT_TRUE(User->GetKeyRecords().Contains(EKeys::A));
	F.Source->HandleAnalogInputEvent(F.App(), FAnalogInputEvent(EKeys::Gamepad_RightY, FModifierKeysState(), 0, false, 0.7f));
	FVector2D Stick;
	EXPECT_TRUE(F.Source->GetRightStick(0, Stick));

	// One loss of the foreground drops the tracked press, the held key and the stick value
	// together. The matching up events would go to another application, and the input would
	// otherwise stay stuck down.
	F.App().ProcessApplicationActivationEvent(false);
	EXPECT_FALSE(F.Source->IsPressTracked(0, 0));
	EXPECT_FALSE(F.Source->IsKeyHeld(0, EKeys::A));
	EXPECT_FALSE(F.Source->GetRightStick(0, Stick));
	EXPECT_FALSE(User->GetKeyRecords().Contains(EKeys::A)) << "the key went up";
	// The key records are clean at once, but the pointer's release was queued and takes a frame to
	// clear bPressed.
	F.W->Frame();
	EXPECT_FALSE(User->FindPointerEventData(0)->bPressed);
	EXPECT_FALSE(F.Release(50, 50)) << "the old press is gone";

	F.App().ProcessApplicationActivationEvent(true);
	F.W->TakeJournal();
	F.Press(50, 50);
	F.Release(50, 50);
	F.W->Frame();
	// There is no Enter here, because the pointer was still over the button from before the loss.
	EXPECT_EQ(F.W->TakeJournal(), (TArray<FString>{TEXT("Button:Down"), TEXT("Button:Up"), TEXT("Button:Click")}));
}

TEST(VessaSlateInputSource, KeysAreConsumedOnlyWhenThePolicyAllowsAndTheirReleaseFollows)
{
	for (const EVessaUIInputConsumePolicy Policy : {EVessaUIInputConsumePolicy::Never, EVessaUIInputConsumePolicy::WhenHandled})
	{
		FSlateSourceFixture F;
		F.Source->ConsumePolicy = Policy;
		F.Button->SetIsFocusable(true);
		ASSERT_TRUE(F.Button->SetFocus(0, 0));
		const bool bExpected = Policy != EVessaUIInputConsumePolicy::Never;
		EXPECT_EQ(F.Key(EKeys::Enter, true), bExpected) << "a confirm key submits on the focused button";
		EXPECT_EQ(F.Key(EKeys::Enter, true, true), bExpected) << "its repeat";
		EXPECT_EQ(F.Key(EKeys::Enter, false), bExpected);
		// The source remembers that it took the press, so the first release gets the same answer
		// and then clears the entry. The second finds nothing and is left to the application.
		EXPECT_FALSE(F.Key(EKeys::Enter, false)) << "a second release holds nothing";
		EXPECT_FALSE(F.Key(EKeys::Enter, true, true)) << "a repeat of a key not held";
	}
}

TEST(VessaSlateInputSource, TheRightStickScrollsTheFocusedWidgetFromTheThreshold)
{
	FSlateSourceFixture F;
	TSettingRestore<bool> Pause(GetMutableDefault<UVessaUISettings>()->bScreenSpaceUIAffectByGamePause);
	// The default objects are shared by the whole process, so both values are saved before the
	// test changes them.
	TSettingRestore<float> Speed(GetMutableDefault<UVessaGUISettings>()->SlateInputStickScrollSpeed);
	F.Source->ConsumePolicy = EVessaUIInputConsumePolicy::Never;
	GetMutableDefault<UVessaGUISettings>()->SlateInputStickScrollSpeed = 100.f;
	UVessaWidget* List = F.W->Widget(TEXT("List"), nullptr, false);
	List->SetWidth(100.f);
	// Three items of 100 in a list of 100 leave room to scroll.
	List->SetHeight(100.f);
	auto* Box = Cast<UVessaLayoutContainerScrollBox>(List->CreateNewLayoutContainer(UVessaLayoutContainerScrollBox::StaticClass()));
	ASSERT_TRUE(Box);
	UVessaWidget* First = nullptr;
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UVessaWidget* Item = F.W->Widget(TEXT("Item"), List, false);
		Item->SetWidth(100.f);
		Item->SetHeight(100.f);
		First = First ? First : Item;
	}
	// The box is arranged before the first step so that it knows its content size.
	Box->ArrangeChildren();
	First->SetIsFocusable(true);
	ASSERT_TRUE(First->SetFocus(0, 0));
	F.W->Frame(0.1f);
	auto Stick = [&F](float Y) {
		F.Source->HandleAnalogInputEvent(F.App(), FAnalogInputEvent(EKeys::Gamepad_RightY, FModifierKeysState(), 0, false, Y));
		F.Source->TickStickScroll(0.1f);
	};
	const float Start = Box->GetScrollOffset();
	Stick(-0.19f);
	EXPECT_FLOAT_EQ(Box->GetScrollOffset(), Start) << "below the threshold";
	Stick(-0.2f);
	const float Moved = Box->GetScrollOffset();
	EXPECT_NE(Moved, Start) << "from the threshold on";
	// At the threshold the step is 100 x 0.2 x 0.1 = 2 units. The full stick value counts, not the
	// part above the threshold, which would give 0 here.
	EXPECT_NEAR(FMath::Abs(Moved - Start), 100.f * 0.2f * 0.1f, 1e-3f) << "speed x value x frame time";

	// A slowed game does not slow the menus: the step is the frame's real time.
	F.W->World->SetTimeDilation(0.25f);
	F.W->Frame(0.1f);
	const float BeforeDilated = Box->GetScrollOffset();
	Stick(-0.5f);
	// The step is 100 x 0.5 x 0.1 = 5; with dilated time it would be 1.25.
	EXPECT_NEAR(FMath::Abs(Box->GetScrollOffset() - BeforeDilated), 100.f * 0.5f * 0.1f, 1e-3f) << "real time, not dilated time";
	F.W->World->SetTimeDilation(1.f);
	const float Paused = Box->GetScrollOffset();

	F.W->World->SetPaused(true);
	GetMutableDefault<UVessaUISettings>()->bScreenSpaceUIAffectByGamePause = true;
	// The stick is pushed as far as in the step before, which moved the list by 5, so standing
	// still is due to the pause.
	Stick(-0.5f);
	EXPECT_FLOAT_EQ(Box->GetScrollOffset(), Paused) << "not while the game is paused for the UI";
}

TEST(VessaUIInputServices, NoInputServiceIsMadeInACommandlet)
{
	UClass* const Services[] = {UVessaUIActionRouter::StaticClass(), UVessaUIDragDropSubsystem::StaticClass(),
		UVessaUIInputSubsystem::StaticClass(), UVessaUIModalSubsystem::StaticClass(), UVessaUINavigationStack::StaticClass(),
		UVessaUITooltipSubsystem::StaticClass(), UVessaUIVirtualCursorSubsystem::StaticClass()};
	for (const bool bCommandlet : {false, true})
	{
		// The flag is raised just around the creation of the world, because that is when its
		// subsystems are made. It is lowered at once, so the checks and later tests do not run as
		// a commandlet.
		SetRunningCommandlet(bCommandlet);
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, false);
		SetRunningCommandlet(false);
		for (UClass* Class : Services)
		{
			EXPECT_EQ(World->GetSubsystemBase(Class) != nullptr, !bCommandlet) << TCHAR_TO_UTF8(*Class->GetName());
		}
		World->DestroyWorld(false);
	}
}
