/*
 * Checks the value, handle and fill arithmetic of a scrollbar, a slider and a progress bar, each
 * added by a test to the same 200 x 20 area. Tests that send pointer or navigation input start the
 * tree and run a frame first, then call the handlers directly. Pointer positions come from
 * PointerAt, measured from the area's edges. Listeners append strings to a log that Take returns
 * and empties, so one comparison checks the number, the order and the values of the events.
 */
#include "Interaction/UIProgressBar.h"
#include "Interaction/UIScrollbar.h"
#include "Interaction/UISlider.h"

#include "Event/VessaPointerEventData.h"
#include "VessaInteractionTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// An area of 200 x 20 (centre pivot) under the root with a handle and a fill inside it.
class FUIRangeTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Area = AddWidget(TEXT("Area"));
		Area->SetWidth(200.f);
		Area->SetHeight(20.f);
		Handle = AddWidget(TEXT("Handle"), Area);
		Handle->SetWidth(10.f);
		Handle->SetHeight(10.f);
		FillPart = AddWidget(TEXT("Fill"), Area);
	}

	// Pointer data lying at a point of the area given from its left and bottom edges.
	UVessaPointerEventData* PointerAt(float FromLeft, float FromBottom, int32 PointerId = 0)
	{
		UVessaPointerEventData* Data = Pointer(PointerId);
		const FVector2D Pivot = Area->GetPivot();
		// Local Y runs along the width and local Z up the height, both measured from the pivot.
		// With the centre pivot a FromLeft of 50 becomes 50 - 0.5 * 200 = -50.
		Data->WorldPoint = Area->GetWorldTransform().TransformPosition(
			FVector(0, FromLeft - Pivot.X * Area->GetWidth(), FromBottom - Pivot.Y * Area->GetHeight()));
		// Press and current point start out equal, so a drag has no movement until a test changes
		// WorldPoint.
		Data->PressWorldPoint = Data->WorldPoint;
		return Data;
	}

	UVessaWidget* Area = nullptr;
	UVessaWidget* Handle = nullptr;
	UVessaWidget* FillPart = nullptr;
};

const TCHAR* ScrollbarDirectionName(EUIScrollbarDirectionType Direction)
{
	switch (Direction)
	{
	case EUIScrollbarDirectionType::LeftToRight: return TEXT("LeftToRight");
	case EUIScrollbarDirectionType::RightToLeft: return TEXT("RightToLeft");
	case EUIScrollbarDirectionType::BottomToTop: return TEXT("BottomToTop");
	default: return TEXT("TopToBottom");
	}
}
}

TEST_F(FUIRangeTest, ScrollbarLaysItsHandleOutFromValueSizeAndDirection)
{
	UUIScrollbar* Bar = Area->AddComponent<UUIScrollbar>();
	Bar->SetHandle(Handle);
	struct FCase
	{
		EUIScrollbarDirectionType Direction;
		float Size, Value, MinHandle, Padding;
		float Length, Position, Cross;
	};
	// Length is the size times the 200 track, but at least MinHandle. Position is the value times
	// the travel left over, and Cross is the height of 20 less the padding on both sides. In the
	// third row 0.1 * 200 = 20 is raised to 40, the travel is 160, value 1 puts the handle at 160,
	// and the cross size is 20 - 2 * 3 = 14. In the fourth the padding of 30 exceeds the height,
	// so Cross stops at 0, and a full-size handle has no travel, so the value does not matter.
	const FCase Cases[] = {
		{EUIScrollbarDirectionType::LeftToRight, 0.5f, 0.25f, 0.f, 0.f, 100.f, 25.f, 20.f},
		{EUIScrollbarDirectionType::RightToLeft, 0.5f, 0.25f, 0.f, 0.f, 100.f, 75.f, 20.f},
		{EUIScrollbarDirectionType::LeftToRight, 0.1f, 1.f, 40.f, 3.f, 40.f, 160.f, 14.f},
		{EUIScrollbarDirectionType::LeftToRight, 1.f, 0.5f, 0.f, 15.f, 200.f, 0.f, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		// All rows share one bar, so each sets every input again; the minimum and padding of one
		// row would otherwise carry into the next.
		Bar->SetDirectionType(Case.Direction);
		Bar->SetMinHandleSize(Case.MinHandle);
		Bar->SetHandlePadding(Case.Padding);
		Bar->SetValueAndSize(Case.Value, Case.Size, false);
		const FString What = FString::Printf(TEXT("%s size %g value %g"), ScrollbarDirectionName(Case.Direction), Case.Size, Case.Value);
		EXPECT_FLOAT_EQ(Handle->GetWidth(), Case.Length) << TCHAR_TO_UTF8(*What);
		EXPECT_FLOAT_EQ(Handle->GetHeight(), Case.Cross) << TCHAR_TO_UTF8(*What);
		EXPECT_FLOAT_EQ(static_cast<float>(Handle->GetAnchoredPosition().X), Case.Position) << TCHAR_TO_UTF8(*What);
		// The anchor stays at the left edge for RightToLeft too. That is why the second row
		// expects 100 - 25 = 75 and not 25.
		EXPECT_EQ(Handle->GetAnchorMin(), FVector2D(0, 0.5));
	}

	// Vertical bars run along the height.
	Area->SetWidth(20.f);
	Area->SetHeight(200.f);
	Bar->SetMinHandleSize(0.f);
	Bar->SetHandlePadding(0.f);
	Bar->SetValueAndSize(0.25f, 0.5f, false);
	// The direction is set last, so the handle must be laid out again by this call alone. The
	// travel is 100 and positions count from the bottom edge, so 0.25 from the top is 100 - 25 =
	// 75.
	Bar->SetDirectionType(EUIScrollbarDirectionType::TopToBottom);
	EXPECT_FLOAT_EQ(Handle->GetHeight(), 100.f);
	EXPECT_FLOAT_EQ(static_cast<float>(Handle->GetAnchoredPosition().Y), 75.f);
	EXPECT_EQ(Handle->GetPivot(), FVector2D(0.5, 0));
}

TEST_F(FUIRangeTest, ScrollbarPressesJumpTheHandleAndDragsAndNavigationMoveIt)
{
	UUIScrollbar* Bar = Area->AddComponent<UUIScrollbar>();
	Handle->SetIsFocusable(true);
	Area->SetIsFocusable(true);
	StartTree();
	Frame();
	EXPECT_FALSE(Bar->GetCanNavigateHere());
	// Area was made focusable before the tree started, so the false here comes from the bar and
	// not from a default.
	EXPECT_FALSE(Area->GetIsFocusable()) << "a bar that cannot be navigated to takes no focus";
	Bar->SetHandle(Handle);
	Bar->SetValueAndSize(0.5f, 0.5f, false);
	Bar->OnValueChangedNative.AddLambda([this](float V) { Events.Add(FString::Printf(TEXT("native:%g"), V)); });
	Listen(Bar->OnValueChangedBP, TEXT("BP"), TEXT("OnFloat"));

	// With size 0.5 the handle is 100 long and has 100 of travel. A press gives (point - 50) /
	// 100: point 0 gives -0.5, clamped to 0, point 200 gives 1.5, clamped to 1, and point 125
	// gives 0.75.
	Bar->OnPointerDown_Implementation(PointerAt(0.f, 10.f));
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.f) << "the very start of the track";
	Bar->OnPointerDown_Implementation(PointerAt(200.f, 10.f));
	EXPECT_FLOAT_EQ(Bar->GetValue(), 1.f);
	Bar->OnPointerDown_Implementation(PointerAt(125.f, 10.f));
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.75f) << "the handle centre goes under the pointer";
	UVessaPointerEventData* OnHandle = PointerAt(10.f, 10.f);
	// EnterWidget is what marks this as a press on the handle. The handle now spans 75 to 175, so
	// point 10 lies outside it and would give 0 as a press on the track.
	OnHandle->EnterWidget = Handle;
	Bar->OnPointerDown_Implementation(OnHandle);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.75f) << "pressing the handle does not move it";
	// Each change tells the native listener before the script one, and the press on the handle
	// adds no entry.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0"), TEXT("BP:0"), TEXT("native:1"), TEXT("BP:1"), TEXT("native:0.75"), TEXT("BP:0.75")}));

	// A drag adds its movement over the travel (100) to the value at its start.
	UVessaPointerEventData* Drag = PointerAt(100.f, 10.f);
	// PointerAt does not set this transform. The drag needs it to read the movement in the area's
	// local space.
	Drag->PressWorldToLocalTransform = Area->GetWorldTransform().Inverse();
	Bar->SetValue(0.2f);
	Bar->OnPointerBeginDrag_Implementation(Drag);
	// Point 100 from the left is local 0, so the pointer has moved by 30. 30 / 100 = 0.3, added to
	// the starting 0.2, gives 0.5.
	Drag->WorldPoint = Area->GetWorldTransform().TransformPosition(FVector(0, 30.f, 0));
	Bar->OnPointerDrag_Implementation(Drag);
	EXPECT_NEAR(Bar->GetValue(), 0.5f, 1e-5f);
	// Turning the bar round in mid-drag shows that the end of the drag counts from the value at
	// its start: 0.2 - 0.3 is clamped to 0, while counting from the current 0.5 would give 0.2.
	Bar->SetDirectionType(EUIScrollbarDirectionType::RightToLeft);
	Bar->OnPointerEndDrag_Implementation(Drag);
	EXPECT_NEAR(Bar->GetValue(), 0.f, 1e-5f) << "reversed bars move the other way";
	Take();

	// Along the bar navigation moves the value and keeps the focus; at the end nothing changes.
	Bar->SetDirectionType(EUIScrollbarDirectionType::LeftToRight);
	Bar->SetValue(1.f);
	// Drops the events of the setup, so the next check sees only what navigation raises.
	Take();
	TScriptInterface<IVessaNavigationInterface> Target;
	EXPECT_TRUE(Bar->OnNavigate_Implementation(EVessaUINavigationDirection::Right, Target));
	EXPECT_EQ(Target.GetObject(), nullptr);
	EXPECT_TRUE(Take().IsEmpty());
	// One navigation step is 0.1 here, so 1 becomes 0.9.
	Bar->OnNavigate_Implementation(EVessaUINavigationDirection::Left, Target);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.9f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0.9"), TEXT("BP:0.9")}));
}

// A bar that cannot be used keeps its value under presses, drags and navigation alike.
TEST_F(FUIRangeTest, ADisabledScrollbarKeepsItsValue)
{
	UUIScrollbar* Bar = Area->AddComponent<UUIScrollbar>();
	StartTree();
	Frame();
	Bar->SetHandle(Handle);
	// The middle value leaves room both ways, so a handler that ignored the flag would show: the
	// press would give 0, the drag 0.5 + 0.3 = 0.8, and a step to the right adds 0.1.
	Bar->SetValueAndSize(0.5f, 0.5f, false);
	Bar->SetInteractable(false);
	Bar->OnValueChangedNative.AddLambda([this](float V) { Events.Add(FString::Printf(TEXT("native:%g"), V)); });

	Bar->OnPointerDown_Implementation(PointerAt(0.f, 10.f));
	UVessaPointerEventData* Drag = PointerAt(100.f, 10.f);
	Drag->PressWorldToLocalTransform = Area->GetWorldTransform().Inverse();
	Bar->OnPointerBeginDrag_Implementation(Drag);
	Drag->WorldPoint = Area->GetWorldTransform().TransformPosition(FVector(0, 30.f, 0));
	Bar->OnPointerDrag_Implementation(Drag);
	Bar->OnPointerEndDrag_Implementation(Drag);
	TScriptInterface<IVessaNavigationInterface> Target;
	Bar->OnNavigate_Implementation(EVessaUINavigationDirection::Right, Target);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.5f);
	EXPECT_TRUE(Take().IsEmpty());

	// The same press now moves the bar, which shows that the flag held the value above and not
	// unsuitable pointer data.
	Bar->SetInteractable(true);
	Bar->OnPointerDown_Implementation(PointerAt(0.f, 10.f));
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.f) << "enabled again, it answers";
}

// Through the scroll bar interface the caller says whether the move is told: a box mirroring
// itself is silent, a notifying call raises the value events.
TEST_F(FUIRangeTest, TheScrollbarInterfaceNotifiesOnlyWhenAsked)
{
	UUIScrollbar* Bar = Area->AddComponent<UUIScrollbar>();
	StartTree();
	Frame();
	Bar->SetHandle(Handle);
	Bar->OnValueChangedNative.AddLambda([this](float V) { Events.Add(FString::Printf(TEXT("native:%g"), V)); });
	IVessaUIScrollbarInterface* Interface = Bar;
	Interface->SetScrollbarValueAndSize(0.25f, 0.5f, false);
	EXPECT_FLOAT_EQ(Bar->GetValue(), 0.25f);
	EXPECT_TRUE(Take().IsEmpty());
	Interface->SetScrollbarValueAndSize(0.75f, 0.5f, true);
	// Only 0.75 is logged: the silent change is not kept back and told with the next notifying
	// call.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0.75")}));
}

TEST_F(FUIRangeTest, SliderValuesRoundHalfToEvenAndTheMinimumWins)
{
	UUISlider* Slider = Area->AddComponent<UUISlider>();
	struct FCase
	{
		float Min, Max;
		bool bWhole;
		float In, Out;
	};
	// In the first three rows the maximum lies below the minimum, and the result is the minimum of
	// 10 whatever comes in. With whole numbers an exact half goes to the even neighbour, so 2.5
	// gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.4999 and 2.6 go to the nearest. Without
	// whole numbers 0.25 passes unchanged.
	const FCase Cases[] = {
		{10.f, 0.f, false, 5.f, 10.f},  {10.f, 0.f, false, -3.f, 10.f}, {10.f, 0.f, false, 40.f, 10.f},
		{0.f, 10.f, true, 2.5f, 2.f},   {0.f, 10.f, true, 3.5f, 4.f},   {-10.f, 10.f, true, -2.5f, -2.f},
		{0.f, 10.f, true, 2.4999f, 2.f}, {0.f, 10.f, true, 2.6f, 3.f},  {0.f, 1.f, false, 0.25f, 0.25f},
	};
	for (const FCase& Case : Cases)
	{
		Slider->SetWholeNumbers(Case.bWhole);
		// The bounds are written to the fields and not through their setters, so
		// SetValueWithoutNotify alone has to apply them.
		Slider->MinValue = Case.Min;
		Slider->MaxValue = Case.Max;
		Slider->SetValueWithoutNotify(Case.In);
		EXPECT_FLOAT_EQ(Slider->GetValue(), Case.Out) << Case.Min << ".." << Case.Max << " in " << Case.In;
	}
}

TEST_F(FUIRangeTest, SliderBoundsKeepTheRelativeValueAndSkipTheScriptEvent)
{
	UUISlider* Slider = Area->AddComponent<UUISlider>();
	Slider->SetValue(0.5f);
	Slider->OnValueChangedNative.AddLambda([this](float V) { Events.Add(FString::Printf(TEXT("native:%g"), V)); });
	Listen(Slider->OnValueChangedBP, TEXT("BP"), TEXT("OnFloat"));
	// The first flag keeps the relative place: 0.5 in 0..1 is halfway, which is 1 in 0..2.
	Slider->SetMaxValue(2.f, true, true);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 1.f);
	// Without that flag the value stays at 1. Keeping its halfway place in -2..2 would have moved
	// it to 0.
	Slider->SetMinValue(-2.f, false, true);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 1.f);
	Slider->SetMinValue(-2.f, false, true);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:1"), TEXT("native:1")})) << "fired also when the value stays; an unchanged bound does nothing";
	// Both listeners hear a plain SetValue, so the script listener is bound and its absence above
	// is down to the bound setters.
	Slider->SetValue(0.f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0"), TEXT("BP:0")}));

	Slider->SetNavigationChangeInterval(7.f);
	EXPECT_FLOAT_EQ(Slider->GetNavigationChangeInterval(), 7.f) << "stored as given";
}

TEST_F(FUIRangeTest, SliderNavigationStepsWholeNumbersByOneOnlyWhileAControllerHoldsIt)
{
	UUISlider* Slider = Area->AddComponent<UUISlider>();
	StartTree();
	Frame();
	Slider->SetWholeNumbers(true);
	Slider->SetMaxValue(5.f, false, false);
	Slider->SetValue(2.f);
	TScriptInterface<IVessaNavigationInterface> Target;
	// By default a navigation step changes the value only while a controller has captured the
	// slider; SetRequiresControllerLock(false) lifts this further down.
	Slider->OnNavigate_Implementation(EVessaUINavigationDirection::Right, Target);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 2.f) << "no controller holds it";

	Slider->OnControllerCaptureBeginNative.AddLambda([this] { Events.Add(TEXT("controller on")); });
	Slider->OnControllerCaptureEndNative.AddLambda([this] { Events.Add(TEXT("controller off")); });
	UVessaPointerEventData* Submit = Pointer();
	// The input type decides which capture begins: a press of type Navigation raises the
	// controller events, a mouse press the mouse ones.
	Submit->InputType = EVessaUIPointerInputType::Navigation;
	Slider->OnPointerDown_Implementation(Submit);
	EXPECT_TRUE(Slider->IsControllerCaptured());
	Slider->OnNavigate_Implementation(EVessaUINavigationDirection::Right, Target);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 3.f) << "0.1 of 0..5 is 0.5, at least one whole step";
	Slider->OnNavigate_Implementation(EVessaUINavigationDirection::Left, Target);
	Slider->OnNavigate_Implementation(EVessaUINavigationDirection::Left, Target);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 1.f);
	EXPECT_EQ(Target.GetObject(), nullptr);
	// Losing the selection ends the controller capture, and the call needs no event data for that.
	Slider->OnPointerDeselect_Implementation(nullptr);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("controller on"), TEXT("controller off")}));

	// With the lock off the step from 1 to 2 works although the capture has ended.
	Slider->SetRequiresControllerLock(false);
	Slider->OnNavigate_Implementation(EVessaUINavigationDirection::Right, Target);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 2.f);
	Slider->OnNavigate_Implementation(EVessaUINavigationDirection::Up, Target);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 2.f) << "across the slider navigation moves on";
}

TEST_F(FUIRangeTest, SliderPointersSetTheValueAndFingersCaptureOnlyWhenTheyDrag)
{
	UUISlider* Slider = Area->AddComponent<UUISlider>();
	StartTree();
	Frame();
	Slider->SetHandle(Handle);
	Slider->SetFill(FillPart);
	Slider->SetMaxValue(10.f, false, false);
	Slider->OnMouseCaptureBeginNative.AddLambda([this] { Events.Add(TEXT("capture")); });
	Slider->OnMouseCaptureEndNative.AddLambda([this] { Events.Add(TEXT("release")); });

	// 50 / 200 of the range 0..10 is 2.5. Unlike the scrollbar, the slider uses the full length of
	// the area, without taking off the handle's own 10, so the handle is placed at 50.
	UVessaPointerEventData* Mouse = PointerAt(50.f, 10.f);
	Slider->OnPointerDown_Implementation(Mouse);
	EXPECT_TRUE(Slider->IsMouseCaptured());
	EXPECT_FLOAT_EQ(Slider->GetValue(), 2.5f);
	EXPECT_FLOAT_EQ(static_cast<float>(Handle->GetAnchoredPosition().X), 50.f);
	EXPECT_FLOAT_EQ(Handle->GetWidth(), 10.f) << "the handle keeps its size";
	EXPECT_FLOAT_EQ(FillPart->GetWidth(), 50.f);
	EXPECT_FLOAT_EQ(FillPart->GetHeight(), 20.f);
	Slider->OnPointerUp_Implementation(Mouse);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("capture"), TEXT("release")}));

	// Pointer id 100 counts as a finger, whereas id 0, the default of PointerAt, is the mouse.
	UVessaPointerEventData* Finger = PointerAt(150.f, 10.f, 100);
	Slider->OnPointerDown_Implementation(Finger);
	EXPECT_FALSE(Slider->IsMouseCaptured());
	EXPECT_FLOAT_EQ(Slider->GetValue(), 2.5f) << "a finger press alone changes nothing";
	Slider->OnPointerBeginDrag_Implementation(Finger);
	EXPECT_TRUE(Slider->IsMouseCaptured());
	// Beginning the drag applies the point at once: 150 / 200 * 10 = 7.5.
	EXPECT_FLOAT_EQ(Slider->GetValue(), 7.5f);

	// Stepped pointer values, reversed direction, and a locked slider.
	Slider->SetMouseUsesStep(true);
	Slider->SetStepSize(2.f);
	// Only the point is taken from the new event, so the finger keeps its id and its capture. 110
	// / 200 * 10 = 5.5, which the step of 2 turns into 6.
	Finger->WorldPoint = PointerAt(110.f, 10.f)->WorldPoint;
	Slider->OnPointerDrag_Implementation(Finger);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 6.f);
	// From the right the same point is 0.45 of the way, so 4.5 is stepped to 4, and the fill is
	// now anchored at the right edge.
	Slider->SetDirectionType(EUISliderDirectionType::RightToLeft);
	Slider->OnPointerDrag_Implementation(Finger);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 4.f);
	EXPECT_EQ(FillPart->GetAnchorMin(), FVector2D(1, 0.5));
	Slider->SetLocked(true);
	// The left edge would mean 10 on this reversed slider, so the unchanged 4 shows that the lock
	// holds at the end of a drag as well.
	Finger->WorldPoint = PointerAt(0.f, 10.f)->WorldPoint;
	Slider->OnPointerEndDrag_Implementation(Finger);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 4.f);
}

TEST_F(FUIRangeTest, ProgressFillsByAnchorsAndTheMarqueeCyclesPastTheEnd)
{
	UUIProgressBar* Bar = Area->AddComponent<UUIProgressBar>();
	Bar->SetFillWidget(FillPart);
	Listen(Bar->OnPercentChanged, TEXT("percent"), TEXT("OnFloat"));
	struct FCase
	{
		EUIProgressBarFillType Type;
		FVector2D Min, Max;
	};
	// Four calls give three events: the repeated 0.3 is no change, and 7 is clamped to 1 before it
	// is told.
	Bar->SetPercent(0.3f);
	Bar->SetPercent(0.3f);
	Bar->SetPercent(7.f);
	Bar->SetPercent(0.3f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("percent:0.3"), TEXT("percent:1"), TEXT("percent:0.3")}));
	// Only one anchor edge follows the percent of 0.3. The two reversed types move the minimum to
	// 1 - 0.3 = 0.7 and leave the maximum at 1.
	const FCase Cases[] = {
		{EUIProgressBarFillType::LeftToRight, FVector2D(0, 0), FVector2D(0.3, 1)},
		{EUIProgressBarFillType::RightToLeft, FVector2D(0.7, 0), FVector2D(1, 1)},
		{EUIProgressBarFillType::BottomToTop, FVector2D(0, 0), FVector2D(1, 0.3)},
		{EUIProgressBarFillType::TopToBottom, FVector2D(0, 0.7), FVector2D(1, 1)},
	};
	for (const FCase& Case : Cases)
	{
		Bar->SetFillType(Case.Type);
		EXPECT_NEAR(FillPart->GetAnchorMin().X, Case.Min.X, 1e-6);
		EXPECT_NEAR(FillPart->GetAnchorMin().Y, Case.Min.Y, 1e-6);
		EXPECT_NEAR(FillPart->GetAnchorMax().X, Case.Max.X, 1e-6);
		EXPECT_NEAR(FillPart->GetAnchorMax().Y, Case.Max.Y, 1e-6);
	}
	// A fill authored to cover its track exactly shows the percent as its width.
	Bar->SetFillType(EUIProgressBarFillType::LeftToRight);
	// With a size delta of zero the width comes from the anchors alone: 0.3 * 200 = 60.
	FillPart->SetSizeDelta(FVector2D(0, 0));
	FillPart->SetAnchoredPosition(FVector2D(0, 0));
	EXPECT_FLOAT_EQ(FillPart->GetWidth(), 60.f);

	StartTree();
	Frame();
	Frame(1.f);
	EXPECT_FLOAT_EQ(Bar->GetMarqueePhase(), 0.f) << "no marquee, no tick";
	Bar->SetIsMarquee(true);
	// The phase grows by 0.75 a second and wraps at 1.25, which is the full track plus the 0.25
	// long span, so the span can leave at the end before it starts again. One-second frames give
	// 0.75, then 1.5 - 1.25 = 0.25, then 1.0, then 1.75 - 1.25 = 0.5.
	const float Phases[] = {0.75f, 0.25f, 1.0f, 0.5f};
	for (const float Phase : Phases)
	{
		Frame(1.f);
		EXPECT_NEAR(Bar->GetMarqueePhase(), Phase, 1e-5f);
	}
	// Adds 0.6 * 0.75 = 0.45. The phase is the leading edge of the span, which therefore covers
	// 0.95 - 0.25 = 0.7 to 0.95.
	Frame(0.6f);
	EXPECT_NEAR(Bar->GetMarqueePhase(), 0.95f, 1e-5f);
	EXPECT_NEAR(FillPart->GetAnchorMin().X, 0.7, 1e-5);
	EXPECT_NEAR(FillPart->GetAnchorMax().X, 0.95, 1e-5);
	Frame(0.4f);
	EXPECT_NEAR(Bar->GetMarqueePhase(), 0.0f, 1e-5f) << "1.25 wraps to 0";
	// The phase is 0.075, so the span would begin at -0.175; its start is cut to 0.
	Frame(0.1f);
	EXPECT_NEAR(FillPart->GetAnchorMin().X, 0.0, 1e-5);
	EXPECT_NEAR(FillPart->GetAnchorMax().X, 0.075, 1e-5) << "a partial span at the start";
}
