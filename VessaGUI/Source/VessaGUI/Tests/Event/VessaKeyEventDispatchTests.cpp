/*
 * Sends key events up a chain of widgets, each carrying a behaviour that counts what it hears. The
 * walk starts at the focused widget, climbs from parent to parent, and ends at the first handler
 * or after 256 widgets. The last test checks the text that pointer and gesture records print.
 */
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"
#include "Event/VessaGestureEventData.h"
#include "Event/VessaKeyEventDispatch.h"
#include "Event/VessaKeyInterface.h"
#include "Event/VessaPointerEventData.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Counts the key events it hears; handles them when told to.
class UKeyCounter : public UVessaUIBehaviour, public IVessaKeyInterface
{
	UCLASS_BODY(UKeyCounter, UVessaUIBehaviour, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaKeyInterface)

public:
	// Counts before handling, so the behaviour that ends the walk is included in the total.
	void OnKeyDown_Implementation(UVessaKeyEventData* EventData) override
	{
		++Heard;
		if (bHandle)
		{
			EventData->SetHandled();
		}
	}
	int32 Heard = 0;
	bool bHandle = false;
};

struct FChain
{
	// Builds from the leaf upwards: each new widget becomes the parent of the one before it, so
	// the last one made is the top.
	explicit FChain(int32 Length)
	{
		for (int32 I = 0; I < Length; ++I)
		{
			UVessaWidget* W = NewObject<UVessaWidget>(GetTransientPackage());
			// The arrays here are plain C++ members that garbage collection does not see, so
			// rooting keeps the widgets alive until the destructor unroots them.
			W->AddToRoot();
			Counters.Add(W->AddComponent<UKeyCounter>());
			if (Widgets.Num() > 0)
			{
				Widgets.Last()->SetParent(W);
			}
			Widgets.Add(W);
		}
	}
	~FChain()
	{
		for (UVessaWidget* W : Widgets)
		{
			W->RemoveFromRoot();
		}
	}
	int32 TotalHeard() const
	{
		int32 Sum = 0;
		for (const UKeyCounter* C : Counters)
		{
			Sum += C->Heard;
		}
		return Sum;
	}
	// The leaf first, then its ancestors.
	TArray<UVessaWidget*> Widgets;
	// Runs parallel to Widgets: the counter at an index sits on the widget at that index.
	TArray<UKeyCounter*> Counters;
};
}

TEST(VessaKeyEventDispatch, AKeyEventWalksAtMost256WidgetsUpTheChain)
{
	// Longer than the limit, so the walk has to stop before the top is reached.
	FChain Chain(300);
	UVessaKeyEventData* Event = NewObject<UVessaKeyEventData>();
	EXPECT_FALSE(VessaKeyEventDispatch::DispatchKeyEvent(Chain.Widgets[0], Event));
	// Widgets 0 to 255 hear the event and the 44 above them do not. Nobody handles it, hence the
	// false above.
	EXPECT_EQ(Chain.TotalHeard(), 256);
	// Holds the widget where the walk started, not the last one it reached.
	EXPECT_EQ(Event->FocusedWidget.Get(), Chain.Widgets[0]);
}

TEST(VessaKeyEventDispatch, TheFirstHandlerEndsTheWalkAndAHandledEventReachesNobody)
{
	FChain Chain(5);
	Chain.Counters[2]->bHandle = true;
	UVessaKeyEventData* Event = NewObject<UVessaKeyEventData>();
	EXPECT_TRUE(VessaKeyEventDispatch::DispatchKeyEvent(Chain.Widgets[0], Event));
	// Counters 0, 1 and 2 each hear it once; the two ancestors above the handler hear nothing.
	EXPECT_EQ(Chain.TotalHeard(), 3);

	UVessaKeyEventData* Handled = NewObject<UVessaKeyEventData>();
	Handled->bHandled = true;
	// An event handled beforehand answers true without a walk: the total stays at 3, but the
	// focused widget is still recorded.
	EXPECT_TRUE(VessaKeyEventDispatch::DispatchKeyEvent(Chain.Widgets[1], Handled));
	EXPECT_EQ(Chain.TotalHeard(), 3);
	EXPECT_EQ(Handled->FocusedWidget.Get(), Chain.Widgets[1]);
	EXPECT_FALSE(VessaKeyEventDispatch::DispatchKeyEvent(Chain.Widgets[0], nullptr));
}

TEST(VessaEventDataText, PointerAndGestureTextsNameTheirParts)
{
	UVessaWidget* Pressed = NewObject<UVessaWidget>(GetTransientPackage());
	Pressed->SetDisplayName(TEXT("Button"));
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	Data->PressWidget = Pressed;
	Data->WorldPoint = FVector(1, 2, 3);
	Data->MouseButtonType = EVessaUIMouseButtonType::Right;
	Data->EventType = EVessaUIPointerEventType::Down;
	const FString Text = Data->ToString();
	// The text is checked in pieces that stop at labels such as moveDelta, so values not tested
	// here may vary.
	EXPECT_TRUE(Text.StartsWith(TEXT("\n\t\tenterWidget is null\n\t\tenterWidgetStack empty\n\t\tdragWidget is null\n\t\tworldPoint:X=1.000 Y=2.000 Z=3.000\n\t\tmoveDelta:")));
	EXPECT_TRUE(Text.Contains(TEXT("\n\t\tscrollAxisValue:X=0.000 Y=0.000\n\t\traycaster:null\n\t\tmouseButtonType:Right\n\t\tpressWidget:Button\n\t\tpressWorldPoint:")));
	EXPECT_TRUE(Text.Contains(TEXT("\n\t\tisDragging:false\n\t\tdragWidget:null\n\t\teventType:Down\n\t\tpressHitWidget actor:Button, comp:")));

	Data->EventType = EVessaUIPointerEventType::DoubleClick;
	EXPECT_FALSE(Data->ToString().Contains(TEXT("eventType:"))) << "the later kinds add no line";

	UVessaGestureEventData* Gesture = NewObject<UVessaGestureEventData>();
	Gesture->GestureType = EVessaUIGestureType::Swipe;
	Gesture->SwipeDirection = EVessaUINavigationDirection::Down;
	Gesture->SwipeDelta = FVector2D(0, 90);
	Gesture->SwipeDuration = 0.25f;
	Gesture->PointerIDs = {100};
	// The swipe direction appears as its number, 4 for Down, while the gesture kind appears by
	// name. Of the pointers only the count is printed, not the ID 100.
	EXPECT_EQ(Gesture->ToString(), FString(TEXT("\n\t\tgesture:Swipe, direction:4, delta:(0.000000,90.000000), duration:0.250000"
		"\n\t\tuser:0, pointers:1, position:(0.000000,0.000000)\n\t\twidget is null")));
}
