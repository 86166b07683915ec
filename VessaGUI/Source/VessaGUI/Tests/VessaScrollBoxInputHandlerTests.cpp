/*
 * Drives a scroll box's input handler with hand-made pointer events and checks the offset,
 * velocity, overscroll and user-scroll notifications that result. Each fixture builds its own
 * world, starts a scroll box with three items and ticks one frame; its helpers then fill one
 * shared event object and call the handler's interface functions. Those functions return true when
 * the event should pass on to others and false when the handler consumed it, which is what most of
 * the bare EXPECT_TRUE and EXPECT_FALSE checks mean.
 */
#include "Core/Components/VessaScrollBoxInputHandler.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Engine/World.h"
#include "Event/VessaPointerEventData.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// Records the offsets broadcast by OnUserScrolled, in order. It is a UObject with a UFUNCTION
// because a dynamic delegate binds by object and function name.
class UScrollListener : public UObject
{
	UCLASS_BODY(UScrollListener, UObject, VessaGUITests)

public:
	UFUNCTION(HandleScrolled, FUNC_None, "Offset")
	void HandleScrolled(float Offset) { Heard.Add(Offset); }
	TArray<float> Heard;
};

// A started scroll box in a game world: a 100 by 100 window over 300 units of content along
// its axis, with the handler it put on its widget.
struct FScrollFixture
{
	explicit FScrollFixture(EVessaPanelOrientation Orientation = EVessaPanelOrientation::Vertical, bool bRightToLeft = false)
	{
		// Counts across all fixtures, so every world gets a name of its own.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("ScrollWorld%d"), ++Serial)));
		Box = VessaWidgetTests::MakeWidget(World, TEXT("Box"));
		Box->SetWidth(100.f);
		Box->SetHeight(100.f);
		if (bRightToLeft)
		{
			Box->SetFlowDirectionPreference(EVessaFlowDirectionPreference::RightToLeft);
		}
		ScrollBox = Cast<UVessaLayoutContainerScrollBox>(Box->CreateNewLayoutContainer(UVessaLayoutContainerScrollBox::StaticClass()));
		// The orientation is written through reflection, and before StartTree, so the box starts
		// with the right axis.
		ScrollBox->GetClass()->FindPropertyByName(TEXT("Orientation"))->SetValue_InContainer(ScrollBox, &Orientation);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			UVessaWidget* Item = VessaWidgetTests::MakeWidget(World, TEXT("Item"));
			Item->SetWidth(100.f);
			Item->SetHeight(100.f);
			Box->AddChild(Item);
		}
		VessaWidgetTests::StartTree(Box);
		// Arranging measures the content: three items of 100 in a window of 100 leave 300 - 100 =
		// 200 units to scroll.
		ScrollBox->ArrangeChildren();
		// Looked up only after the tree has started, since starting the widget is what adds the
		// handler.
		Handler = Box->GetComponent<UVessaScrollBoxInputHandler>();
		Data = NewObject<UVessaPointerEventData>();
		Listener = NewObject<UScrollListener>();
		ScrollBox->OnUserScrolled.AddDynamic(Listener, &UScrollListener::HandleScrolled);
		// One frame at 60 frames per second, so that drags see a frame time.
		World->Tick(LEVELTICK_All, 1.f / 60.f);
	}
	~FScrollFixture() { World->DestroyWorld(false); }

	// A drag step to a point of the press plane (no press raycaster: the hit point is used).
	bool DragTo(double Y, double Z, double X = 0)
	{
		// The point is absolute, not a delta. Begin presses at the origin, so DragTo(0, 20)
		// followed by DragTo(0, 40) makes two steps of 20.
		Data->WorldPoint = FVector(X, Y, Z);
		return IVessaPointerDragInterface::Execute_OnPointerDrag(Handler, Data);
	}
	// Starts a drag at the origin and returns whether the event passes on, so false means the drag
	// was accepted.
	bool Begin(EVessaUIMouseButtonType Button = EVessaUIMouseButtonType::Left, int32 PointerID = 0)
	{
		Data->MouseButtonType = Button;
		Data->PointerID = PointerID;
		Data->WorldPoint = FVector(0, 0, 0);
		return IVessaPointerDragInterface::Execute_OnPointerBeginDrag(Handler, Data);
	}
	// One unit of Amount is one wheel turn, put on the Y axis of the scroll value or, with
	// bVerticalAxis false, on X.
	bool Wheel(double Amount, bool bVerticalAxis = true)
	{
		Data->ScrollAxisValue = bVerticalAxis ? FVector2D(0, Amount) : FVector2D(Amount, 0);
		return IVessaPointerScrollInterface::Execute_OnPointerScroll(Handler, Data);
	}

	UWorld* World = nullptr;
	UVessaWidget* Box = nullptr;
	UVessaLayoutContainerScrollBox* ScrollBox = nullptr;
	UVessaScrollBoxInputHandler* Handler = nullptr;
	UVessaPointerEventData* Data = nullptr;
	UScrollListener* Listener = nullptr;
};
}

TEST(VessaScrollBoxInputHandler, TheScrollBoxPutsItsHandlerOnItsWidgetWhenTheWidgetStarts)
{
	FScrollFixture Fixture;
	ASSERT_NE(Fixture.Handler, nullptr);
	// The link is checked from both ends: the handler knows its scroll box and the box knows its
	// handler.
	EXPECT_EQ(Fixture.Handler->TargetLayout.Get(), Fixture.ScrollBox);
	EXPECT_EQ(Fixture.ScrollBox->GetInputHandler(), Fixture.Handler);
	EXPECT_EQ(Fixture.ScrollBox->GetMaxScrollOffset(), 200.f);
	EXPECT_TRUE(Fixture.ScrollBox->IsScrollNeeded());
}

TEST(VessaScrollBoxInputHandler, AFirstDragStepAtSixtyFramesGivesItsSpeedAndReleaseHandsItOverAsInertia)
{
	FScrollFixture Fixture;
	EXPECT_FALSE(Fixture.Begin());
	EXPECT_TRUE(Fixture.ScrollBox->IsDragging());
	EXPECT_FALSE(Fixture.DragTo(0, 10));
	// The step covers 10 units in 1/60 s, which is 600 units per second, yet 300 is expected. That
	// fits averaging with the previous speed: (0 + 600) / 2.
	EXPECT_NEAR(Fixture.Handler->GetDragVelocity(), 300.f, 1e-3f);
	EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetScrollOffset(), 10.f);
	EXPECT_EQ(Fixture.Listener->Heard, TArray<float>({10.f}));

	// A drag only along the depth axis does not scroll.
	EXPECT_FALSE(Fixture.DragTo(0, 10, 50));
	EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetScrollOffset(), 10.f);

	EXPECT_FALSE(IVessaPointerDragInterface::Execute_OnPointerEndDrag(Fixture.Handler, Fixture.Data));
	EXPECT_FALSE(Fixture.ScrollBox->IsDragging());
	// The motionless depth step also counts towards the speed: (300 + 0) / 2 = 150 is what the
	// release hands over, after which the handler's own velocity is zero.
	EXPECT_NEAR(Fixture.ScrollBox->GetScrollVelocity(), 150.f, 1e-3f);
	EXPECT_EQ(Fixture.Handler->GetDragVelocity(), 0.f);
	// The handler's tick keeps the physics going while the content moves.
	Fixture.Handler->Tick(1.f / 60.f);
	EXPECT_GT(Fixture.ScrollBox->GetScrollOffset(), 10.f);
	// An end without a drag changes nothing.
	EXPECT_TRUE(IVessaPointerDragInterface::Execute_OnPointerEndDrag(Fixture.Handler, Fixture.Data));
}

TEST(VessaScrollBoxInputHandler, EndingADragWithoutInertiaLeavesTheVelocityTheBeginCleared)
{
	FScrollFixture Fixture;
	Fixture.ScrollBox->bEnableInertia = false;
	// A leftover velocity of 500 makes the final zero meaningful: it shows that beginning the drag
	// cleared it and that ending did not write a new one.
	Fixture.ScrollBox->SetScrollVelocity(500.f);
	Fixture.Begin();
	Fixture.DragTo(0, 20);
	Fixture.DragTo(0, 40);
	IVessaPointerDragInterface::Execute_OnPointerEndDrag(Fixture.Handler, Fixture.Data);
	EXPECT_EQ(Fixture.ScrollBox->GetScrollVelocity(), 0.f);
}

TEST(VessaScrollBoxInputHandler, WhichPointersAndButtonsMayDrag)
{
	struct FCase
	{
		EVessaUIMouseButtonType Button;
		int32 PointerID;
		bool bRightClickAllowed;
		bool bTouchAllowed;
		bool bContentFits;
		bool bAccepted;
	};
	using B = EVessaUIMouseButtonType;
	// The last five rows cover touch pointers. With touch scrolling off, IDs 100 and 999 are
	// refused while 99 and 1000 are accepted, so touch IDs run from 100 to 999 inclusive. A touch
	// ignores the button, which is why Middle drags with ID 100 but not with ID 0.
	const FCase Cases[] = {
		{B::Middle, 0, true, true, false, false},
		{B::Left, 0, true, true, false, true},
		{B::UserDefined3, 0, true, true, false, true},
		{B::Right, 0, true, true, false, true},
		{B::Right, 0, false, true, false, false},
		{B::Right, 0, true, true, true, false},
		{B::Middle, 100, true, true, false, true},
		{B::Left, 100, true, false, false, false},
		{B::Left, 999, true, false, false, false},
		{B::Left, 99, true, false, false, true},
		{B::Left, 1000, true, false, false, true},
	};
	for (const FCase& Case : Cases)
	{
		FScrollFixture Fixture;
		Fixture.ScrollBox->bAllowRightClickDragScrolling = Case.bRightClickAllowed;
		Fixture.ScrollBox->bEnableTouchScrolling = Case.bTouchAllowed;
		if (Case.bContentFits)
		{
			// A window of 400 holds the 300 units of content, so there is nothing to scroll and
			// the drag is refused.
			Fixture.Box->SetHeight(400.f);
			Fixture.ScrollBox->ArrangeChildren();
		}
		const bool bPassedOn = Fixture.Begin(Case.Button, Case.PointerID);
		const bool bMovedOn = Fixture.DragTo(0, 30);
		const bool bEndPassedOn = IVessaPointerDragInterface::Execute_OnPointerEndDrag(Fixture.Handler, Fixture.Data);
		const FString Label = FString::Printf(TEXT("button %d pointer %d"), static_cast<int32>(Case.Button), Case.PointerID);
		EXPECT_EQ(bPassedOn, !Case.bAccepted) << TCHAR_TO_UTF8(*Label);
		EXPECT_EQ(bEndPassedOn, !Case.bAccepted) << TCHAR_TO_UTF8(*Label);
		// After a refused begin, later moves and the end must pass on too, and the box must stay
		// untouched.
		if (!Case.bAccepted)
		{
			EXPECT_TRUE(bMovedOn) << TCHAR_TO_UTF8(*Label);
			EXPECT_EQ(Fixture.ScrollBox->GetScrollOffset(), 0.f) << TCHAR_TO_UTF8(*Label);
			EXPECT_FALSE(Fixture.ScrollBox->IsDragging()) << TCHAR_TO_UTF8(*Label);
		}
	}
}

TEST(VessaScrollBoxInputHandler, OnlyTheStepThatEndsAnOverscrollLetsTheDragGoOn)
{
	FScrollFixture Fixture;
	Fixture.Begin();
	// Pulling down at the start overscrolls.
	EXPECT_FALSE(Fixture.DragTo(0, -30));
	EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetOverscroll(), -30.f);
	EXPECT_FALSE(Fixture.DragTo(0, -40));
	// Only the direction is checked here: pulling further must deepen the overscroll, by whatever
	// amount.
	EXPECT_LT(Fixture.ScrollBox->GetOverscroll(), -30.f);
	// Back past the start: the overscroll is gone, the event goes on.
	EXPECT_TRUE(Fixture.DragTo(0, 60));
	// The step from -40 to 60 uses up the overscroll and has movement left over, which becomes a
	// positive offset. The next step is an ordinary drag and is consumed again.
	EXPECT_EQ(Fixture.ScrollBox->GetOverscroll(), 0.f);
	EXPECT_GT(Fixture.ScrollBox->GetScrollOffset(), 0.f);
	EXPECT_FALSE(Fixture.DragTo(0, 70));
}

TEST(VessaScrollBoxInputHandler, RightToLeftFlowMirrorsHorizontalDragsAndWheelsOnly)
{
	for (const bool bRightToLeft : {false, true})
	{
		FScrollFixture Fixture(EVessaPanelOrientation::Horizontal, bRightToLeft);
		// Starting in the middle of the 0 to 200 range leaves room to move either way.
		Fixture.ScrollBox->SetScrollOffset(100.f);
		Fixture.Begin();
		Fixture.DragTo(-20, 0);
		// Dragging 20 units towards negative Y adds 20 to the offset in left-to-right flow and
		// takes 20 away when mirrored.
		EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetScrollOffset(), bRightToLeft ? 80.f : 120.f);
		IVessaPointerDragInterface::Execute_OnPointerEndDrag(Fixture.Handler, Fixture.Data);
		// Clears the inertia the release handed over, so the wheel check starts from a box at
		// rest.
		Fixture.ScrollBox->SetScrollVelocity(0.f);
		Fixture.ScrollBox->SetScrollOffset(100.f);
		Fixture.Wheel(1.0, false);
		// One turn is worth 40 units: 100 - 40 = 60 normally, 100 + 40 = 140 when mirrored.
		EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetScrollOffset(), bRightToLeft ? 140.f : 60.f);
	}
	FScrollFixture Vertical(EVessaPanelOrientation::Vertical, true);
	EXPECT_FALSE(Vertical.ScrollBox->IsScrollGestureMirrored());
}

TEST(VessaScrollBoxInputHandler, AWheelTurnScrollsTowardsTheStartAndIsConsumedAsConfigured)
{
	{
		FScrollFixture Fixture;
		Fixture.ScrollBox->SetScrollOffset(100.f);
		EXPECT_FALSE(Fixture.Wheel(1.0));
		EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetScrollOffset(), 60.f);
		// Only the wheel's result is heard. The SetScrollOffset(100) before it is a programmatic
		// change and is not reported as a user scroll.
		EXPECT_EQ(Fixture.Listener->Heard, TArray<float>({60.f}));
		// At the start nothing moves: passed on, unless the box always consumes the wheel.
		Fixture.ScrollBox->SetScrollOffset(0.f);
		EXPECT_TRUE(Fixture.Wheel(1.0));
		Fixture.ScrollBox->ConsumeMouseWheel = EVessaScrollBoxConsumeMouseWheel::Always;
		EXPECT_FALSE(Fixture.Wheel(1.0));
		// A zero amount is no wheel turn, so it passes on even under Always.
		EXPECT_TRUE(Fixture.Wheel(0.0));
		Fixture.ScrollBox->ConsumeMouseWheel = EVessaScrollBoxConsumeMouseWheel::Never;
		// This turn points away from the start and would have room to scroll, so the unchanged
		// offset shows that Never disables the wheel itself, not just the consuming.
		EXPECT_TRUE(Fixture.Wheel(-1.0));
		EXPECT_EQ(Fixture.ScrollBox->GetScrollOffset(), 0.f);
	}
	{
		FScrollFixture Fixture;
		// With the default multiplier a turn of -1 from offset 0 would scroll towards the end;
		// with -2 the box stays put and the event passes on.
		Fixture.ScrollBox->WheelScrollMultiplier = -2.f;
		EXPECT_TRUE(Fixture.Wheel(-1.0));
		EXPECT_EQ(Fixture.ScrollBox->GetScrollOffset(), 0.f);
	}
}

TEST(VessaScrollBoxInputHandler, AnimatedWheelScrollingTellsTheOffsetNotTheTarget)
{
	FScrollFixture Fixture;
	Fixture.ScrollBox->bAnimateWheelScrolling = true;
	Fixture.ScrollBox->SetScrollOffset(100.f);
	EXPECT_FALSE(Fixture.Wheel(-1.0));
	EXPECT_TRUE(Fixture.ScrollBox->IsAnimatingScroll());
	EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetAnimatedScrollTarget(), 140.f);
	// The notification goes out as the turn arrives, before any tick has moved the content, so it
	// carries 100 and not the target of 140.
	EXPECT_EQ(Fixture.Listener->Heard, TArray<float>({100.f}));
	Fixture.Handler->Tick(1.f / 60.f);
	// One frame at 60 per second covers a quarter of the 40 units left.
	EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetScrollOffset(), 110.f);

	// A target within 0.05 of the offset is taken at once.
	Fixture.ScrollBox->StopScrolling();
	Fixture.ScrollBox->SetScrollOffset(100.f);
	// Shrinks a turn to 0.04 units, just inside the threshold, so the target becomes 100.04.
	Fixture.ScrollBox->ScrollSensitivity = 0.04f;
	Fixture.Listener->Heard.Reset();
	EXPECT_FALSE(Fixture.Wheel(-1.0));
	EXPECT_FALSE(Fixture.ScrollBox->IsAnimatingScroll());
	EXPECT_FLOAT_EQ(Fixture.ScrollBox->GetScrollOffset(), 100.04f);
	EXPECT_EQ(Fixture.Listener->Heard, TArray<float>({100.04f}));
}

TEST(VessaScrollBoxInputHandler, WithoutALiveScrollBoxOrEventDataEveryEventPassesOn)
{
	FScrollFixture Fixture;
	EXPECT_TRUE(IVessaPointerDragInterface::Execute_OnPointerBeginDrag(Fixture.Handler, nullptr));
	EXPECT_TRUE(IVessaPointerScrollInterface::Execute_OnPointerScroll(Fixture.Handler, nullptr));
	// Emptying the handler's reference stands in for a scroll box that is gone, while the event
	// data stays valid.
	Fixture.Handler->TargetLayout.Reset();
	EXPECT_TRUE(Fixture.Begin());
	EXPECT_TRUE(Fixture.DragTo(0, 10));
	EXPECT_TRUE(Fixture.Wheel(1.0));
	EXPECT_FALSE(Fixture.Handler->IsDragging());
}
