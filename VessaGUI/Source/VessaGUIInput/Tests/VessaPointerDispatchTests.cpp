/*
 * Plays pointer input into a test world and checks which widget or actor gets which event, and in
 * what order. Rectangles given to a test raycaster say what lies under the pointer; Move, Press
 * and Release supply the input, and Frame lets it be processed. Recorders write "Name:Event" lines
 * into one shared journal, which TakeJournal hands over and empties, so tests call it once after
 * the set-up to drop events they do not compare. Some tests skip the input and call the user, the
 * event system or the raycaster directly.
 */
#include "Components/ActorComponent.h"
#include "Event/VessaPointerEventData.h"
#include "VessaInputTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using FJournalPointerDispatch = TArray<FString>;

// A button (with a non-interactable label inside) over a background, 1920x1080 of screen.
struct FClickFixture
{
	// Leaves the pointer at (1000, 800), over the background alone, with that Enter already
	// dropped. Later journals therefore hold no Background:Enter when the pointer goes on to a
	// button.
	FClickFixture()
	{
		Background = W.Widget(TEXT("Background"));
		Button = W.Widget(TEXT("Button"), Background);
		Other = W.Widget(TEXT("Other"), Background);
		W.Raycaster->AddRect(Background, 0, 0, 1920, 1080);
		// Button covers x from 100 to 300 and Other from 500 to 700, so (150, 150) hits Button,
		// (600, 150) hits Other and the gap between them hits the background.
		W.Raycaster->AddRect(Button, 100, 100, 300, 200);
		W.Raycaster->AddRect(Other, 500, 100, 700, 200);
		W.Move(1000, 800);
		W.Frame();
		W.TakeJournal();
	}
	// Press and release fall into separate frames. HoldSeconds adds a longer frame between them,
	// which is how a long press comes about. The journal is taken at the end, so two clicks in a
	// row do not mix.
	FJournalPointerDispatch Click(float X, float Y, float HoldSeconds = 0.f, EVessaUIMouseButtonType Button = EVessaUIMouseButtonType::Left)
	{
		W.Move(X, Y);
		W.Press(X, Y, Button);
		W.Frame();
		if (HoldSeconds > 0.f)
		{
			W.Frame(HoldSeconds);
		}
		W.Release(X, Y, Button);
		W.Frame();
		return W.TakeJournal();
	}
	FVessaInputTestWorld W;
	UVessaWidget* Background = nullptr;
	UVessaWidget* Button = nullptr;
	UVessaWidget* Other = nullptr;
};
}

TEST(VessaPointerDispatch, ClicksCountPressesAndTheThirdQuickPressIsAPlainPressAgain)
{
	FClickFixture F;
	EXPECT_EQ(F.Click(150, 150), FJournalPointerDispatch({TEXT("Button:Enter"), TEXT("Button:Down"), TEXT("Button:Up"), TEXT("Button:Click")}))
		<< "the background, entered before, is the common parent";
	// The second quick press sends DoubleClick in place of Down, not after it, while Up and Click
	// follow as usual.
	EXPECT_EQ(F.Click(150, 150), FJournalPointerDispatch({TEXT("Button:DoubleClick"), TEXT("Button:Up"), TEXT("Button:Click")}));
	EXPECT_EQ(F.Click(150, 150), FJournalPointerDispatch({TEXT("Button:Down"), TEXT("Button:Up"), TEXT("Button:Click")}));
	EXPECT_EQ(F.Click(150, 150), FJournalPointerDispatch({TEXT("Button:DoubleClick"), TEXT("Button:Up"), TEXT("Button:Click")}));
	EXPECT_EQ(F.Click(150, 150, 0.f, EVessaUIMouseButtonType::Right), FJournalPointerDispatch({TEXT("Button:Down"), TEXT("Button:Up"), TEXT("Button:Click")}))
		<< "another button starts counting anew";
	F.W.Frame(1.0f);
	EXPECT_EQ(F.Click(150, 150), FJournalPointerDispatch({TEXT("Button:Down"), TEXT("Button:Up"), TEXT("Button:Click")})) << "too late for a double click";
}

TEST(VessaPointerDispatch, ADoubleClickTimeOfZeroMakesEveryPressAPlainOne)
{
	FClickFixture F;
	// With no time allowed between the presses, even two clicks in neighbouring frames do not pair
	// up.
	F.W.EventSystem->SetDoubleClickTime(0.f);
	F.Click(150, 150);
	EXPECT_EQ(F.Click(150, 150), FJournalPointerDispatch({TEXT("Button:Down"), TEXT("Button:Up"), TEXT("Button:Click")}));
}

TEST(VessaPointerDispatch, ADragBeyondTheThresholdDropsOnWhatLiesBelowAndSendsNoClick)
{
	FClickFixture F;
	F.W.Move(150, 150);
	F.W.Frame();
	F.W.TakeJournal();
	F.W.Press(150, 150);
	F.W.Frame();
	F.W.Move(154, 150);
	F.W.Frame();
	EXPECT_EQ(F.W.TakeJournal(), FJournalPointerDispatch({TEXT("Button:Down")})) << "4 px is within the 5 px threshold";
	// 450 px from the press, far over the threshold, and onto Other. Button stays the dragged
	// widget although the pointer has left it.
	F.W.Move(600, 150);
	F.W.Frame();
	F.W.Frame();
	EXPECT_EQ(F.W.TakeJournal(), FJournalPointerDispatch({TEXT("Button:Exit"), TEXT("Other:Enter"), TEXT("Button:BeginDrag"), TEXT("Button:Drag")}));
	F.W.Release(600, 150);
	F.W.Frame();
	// The pressed widget gets Swipe, Up and EndDrag, the widget under the pointer gets DragDrop,
	// and the drop comes before the end of the drag so that both sides can still work together.
	EXPECT_EQ(F.W.TakeJournal(), FJournalPointerDispatch({TEXT("Button:Swipe"), TEXT("Button:Up"), TEXT("Other:DragDrop"), TEXT("Button:EndDrag")}))
		<< "450 px within a quarter second is also a swipe";
}

TEST(VessaPointerDispatch, AHeldPressSendsOneLongPressAndAReleaseElsewhereOnlyUp)
{
	FClickFixture F;
	// The first click also enters the button, so Enter and Exit are filtered out to leave the
	// press events. The click still follows the long press.
	EXPECT_EQ(F.Click(150, 150, 0.6f).FilterByPredicate([](const FString& E) { return !E.Contains(TEXT("Enter")) && !E.Contains(TEXT("Exit")); }),
		FJournalPointerDispatch({TEXT("Button:Down"), TEXT("Button:LongPress"), TEXT("Button:Up"), TEXT("Button:Click")}));

	// The pointer stays within the drag threshold while the UI under it changes.
	F.W.Frame(1.0f);
	F.W.Press(150, 150);
	F.W.Frame();
	// Puts Other under the resting pointer at (150, 150) during the press. The release then finds
	// a different widget from the one pressed, so Button gets Up without Click.
	F.W.Raycaster->AddRect(F.Other, 140, 140, 160, 160);
	F.W.Release(150, 150);
	F.W.Frame();
	EXPECT_EQ(F.W.TakeJournal(), FJournalPointerDispatch({TEXT("Button:Down"), TEXT("Button:Exit"), TEXT("Other:Enter"), TEXT("Button:Up")}));
}

TEST(VessaPointerDispatch, AReparentedPressedWidgetGetsUpInTheNextFrame)
{
	FClickFixture F;
	F.W.Move(150, 150);
	F.W.Press(150, 150);
	F.W.Frame();
	F.W.TakeJournal();
	// Changes the parent between press and release. The press is ended by the next frame, with no
	// release from the pointer.
	F.Button->SetParent(F.Other);
	F.W.Frame();
	const FJournalPointerDispatch Events = F.W.TakeJournal();
	ASSERT_GT(Events.Num(), 0);
	// Only the first event is pinned; what follows depends on where the button now stands.
	EXPECT_EQ(Events[0], TEXT("Button:Up"));
	EXPECT_FALSE(Events.Contains(TEXT("Button:Click")));
}

TEST(VessaPointerDispatch, TheEnterExitWalkLeavesAndEntersOnlyWhatChanged)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Widget(TEXT("Root"));
	UVessaWidget* Parent = W.Widget(TEXT("Parent"), Root);
	UVessaWidget* Child = W.Widget(TEXT("Child"), Parent);
	UVessaWidget* Sibling = W.Widget(TEXT("Sibling"), Parent);
	UVessaWidget* OtherRoot = W.Widget(TEXT("OtherRoot"));
	UVessaWidget* OtherLeaf = W.Widget(TEXT("OtherLeaf"), OtherRoot);
	UVessaUIInputUser* User = W.User();
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);
	struct FStep
	{
		UVessaWidget* To;
		FJournalPointerDispatch Expected;
	};
	// The steps build on one another, as each starts from the widget entered last. From Child to
	// Sibling the common Parent hears nothing; from Sibling to OtherLeaf no ancestor is shared, so
	// three widgets are left and two entered. Both Exit and Enter run from the leaf up.
	const FStep Steps[] = {
		{Parent, {TEXT("Parent:Enter"), TEXT("Root:Enter")}},
		{Child, {TEXT("Child:Enter")}},
		{Parent, {TEXT("Child:Exit")}},
		{Child, {TEXT("Child:Enter")}},
		{Sibling, {TEXT("Child:Exit"), TEXT("Sibling:Enter")}},
		{Sibling, {}},
		{OtherLeaf, {TEXT("Sibling:Exit"), TEXT("Parent:Exit"), TEXT("Root:Exit"), TEXT("OtherLeaf:Enter"), TEXT("OtherRoot:Enter")}},
		{nullptr, {TEXT("OtherLeaf:Exit"), TEXT("OtherRoot:Exit")}},
	};
	for (const FStep& Step : Steps)
	{
		Data->bPointerExitDelivered = false;
		User->UpdateEnterExit(Data, Data->EnterWidget.Get(), Step.To);
		EXPECT_EQ(W.TakeJournal(), Step.Expected) << "to " << (Step.To ? TCHAR_TO_UTF8(*Step.To->GetDisplayName()) : "nothing");
		if (Step.To == OtherLeaf)
		{
			ASSERT_EQ(Data->EnterWidgetStack.Num(), 2);
			// The stack is kept from the root down, the reverse of the order in which the Enter
			// events are sent.
			EXPECT_EQ(Data->EnterWidgetStack[0].Get(), OtherRoot);
			EXPECT_EQ(Data->EnterWidgetStack[1].Get(), OtherLeaf);
		}
	}
	EXPECT_EQ(Data->EnterWidget.Get(), nullptr);
	EXPECT_EQ(Data->EnterWidgetStack.Num(), 0);
}

TEST(VessaPointerDispatch, AWidgetThatDiesInItsOwnEnterIsNotRecordedAndItsAncestorsAreNotEntered)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Widget(TEXT("Root"));
	UVessaWidget* Leaf = W.Widget(TEXT("Leaf"), Root);
	UVessaWidget* Other = W.Widget(TEXT("Other"), Root);
	UEventRecorder* Recorder = W.Recorder(Leaf);
	Recorder->HookEvent = TEXT("Enter");
	// Destroys the leaf while its own Enter is still being delivered, before the walk gets to
	// Root.
	Recorder->Hook = [Leaf](UVessaBaseEventData*) { Leaf->DestroyWidget(); };
	UVessaUIInputUser* User = W.User();
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);

	User->UpdateEnterExit(Data, nullptr, Leaf);
	EXPECT_EQ(W.TakeJournal(), FJournalPointerDispatch({TEXT("Leaf:Enter")}));
	// Root must not be on the stack either: it got no Enter, so a record of it would later cause
	// an Exit without one.
	EXPECT_EQ(Data->EnterWidgetStack.Num(), 0);
	EXPECT_NE(Data->GetHighlightedComponentForNavigation(), Leaf);

	// The next move starts from nothing: the root is entered then, once.
	Data->bPointerExitDelivered = false;
	User->UpdateEnterExit(Data, Data->EnterWidget.Get(), Other);
	EXPECT_EQ(W.TakeJournal(), FJournalPointerDispatch({TEXT("Other:Enter"), TEXT("Root:Enter")}));
	ASSERT_EQ(Data->EnterWidgetStack.Num(), 2);
	EXPECT_EQ(Data->EnterWidgetStack[0].Get(), Root);
	EXPECT_EQ(Data->EnterWidgetStack[1].Get(), Other);
}

TEST(VessaPointerDispatch, HitsPreferTheHigherSortOrderAndSkipWhatCannotBeInteractedWith)
{
	FVessaInputTestWorld W;
	UVessaWidget* Low = W.Root(TEXT("Low"), 1);
	UVessaWidget* High = W.Root(TEXT("High"), 5);
	UVessaWidget* LowButton = W.Widget(TEXT("LowButton"), Low);
	UVessaWidget* HighButton = W.Widget(TEXT("HighButton"), High);
	UVessaWidget* Label = W.Widget(TEXT("Label"), HighButton);
	Label->SetInteractable(EVessaWidgetInteractableType::Disabled);
	// The two hits come from different raycasters, so they have to be weighed against each other
	// across raycasters.
	UTestRectRaycaster* Second = W.AddRaycaster();
	W.Raycaster->AddRect(LowButton, 0, 0, 100, 100, 10.f);
	// At distance 500 this hit is far behind the other at 10, yet it wins because its canvas has
	// sort order 5 against 1.
	Second->AddRect(Label, 0, 0, 100, 100, 500.f);
	UVessaUIInputUser* User = W.User();
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);
	Data->PointerPosition = FVector(50, 50, 0);
	FVessaPointerRaycastResult Result;
	ASSERT_TRUE(User->RaycastPointer(Data, Result));
	EXPECT_EQ(Result.Hit.GetWidget(), HighButton) << "the farther hit on the higher canvas wins; the disabled label passes to its button";
	// The raw widget keeps what was really hit, while Hit names the widget that takes the events.
	EXPECT_EQ(Result.RawWidget.Get(), Label);
	EXPECT_FALSE(Data->HoverComponentArray.Contains(Label));

	// A rectangle from 0 to 100 covers 0 but not 100.
	Data->PointerPosition = FVector(100, 50, 0);
	EXPECT_FALSE(User->RaycastPointer(Data, Result)) << "the right edge lies outside";
}

TEST(VessaPointerDispatch, ARestingMouseIsRaycastOnceUntilSomethingItHitDiesOrTheManagerChanges)
{
	FClickFixture F;
	F.W.Move(150, 150);
	F.W.Frame();
	// Taken after the frame that handled the move, so the following counts measure resting frames.
	const int32 Before = F.W.User()->RaycastCount;
	F.W.Frame();
	F.W.Frame();
	EXPECT_EQ(F.W.User()->RaycastCount, Before);
	// The new rectangle is nowhere near the pointer at (150, 150): the change to the raycaster is
	// what asks for a new raycast, not a change of the hit.
	F.W.Raycaster->AddRect(F.Other, 0, 0, 10, 10);
	F.W.Frame();
	EXPECT_EQ(F.W.User()->RaycastCount, Before + 1);
	F.Button->DestroyWidget();
	F.W.Frame();
	EXPECT_EQ(F.W.User()->RaycastCount, Before + 2);
}

TEST(VessaPointerDispatch, ADraggedWidgetIsNeverUnderThePointer)
{
	FClickFixture F;
	// Stretches the button over the whole screen, so the pointer is still above it at x = 400.
	// That the background is entered shows that the dragged widget is left out of the hits.
	F.W.Raycaster->AddRect(F.Button, 0, 0, 1920, 1080);
	F.W.Move(150, 150);
	F.W.Press(150, 150);
	F.W.Frame();
	F.W.Move(400, 150);
	F.W.Frame();
	F.W.Frame();
	UVessaPointerEventData* Data = F.W.User()->FindPointerEventData(0);
	ASSERT_TRUE(Data->bIsDragging);
	EXPECT_EQ(Data->EnterWidget.Get(), F.Background);
}

TEST(VessaPointerDispatch, TheDragThresholdScalesWithTheCanvasAndEqualsTheClickDistance)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UVessaCanvas* Canvas = Root->GetComponent<UVessaCanvas>();
	UVessaScreenSpaceRaycaster* Raycaster = NewObject<UVessaScreenSpaceRaycaster>(W.EventSystemActor);
	Raycaster->SetRootCanvas(Canvas);
	UVessaPointerEventData* Data = W.User()->FindOrCreatePointerEventData(0);
	const float Scale = Canvas->GetCanvasScale();
	// Five pixels times the canvas scale, so a scale of 2 would give 10. A scale of about zero
	// counts as 1, or the limit would vanish.
	const double Limit = 5.0 * (Scale > 1e-8f ? Scale : 1.f);
	Data->PressPointerPosition = FVector(100, 100, 0);
	Data->PointerPosition = FVector(100 + Limit, 100, 0);
	// Exactly at the limit is not yet a drag; 0.01 beyond it is.
	EXPECT_FALSE(Raycaster->ShouldStartDrag(Data));
	Data->PointerPosition = FVector(100 + Limit + 0.01, 100, 0);
	EXPECT_TRUE(Raycaster->ShouldStartDrag(Data));
	// Measured from the press at 100, not from the pointer, which now stands beyond the limit. The
	// distance between the two presses is exactly Limit.
	Data->LastClickPressPointerPosition = FVector(100 - Limit, 100, 0);
	EXPECT_TRUE(Raycaster->IsPointerWithinDragThreshold(Data)) << "exactly the threshold still counts towards a double click";

	Raycaster->SetHoldToDrag(true);
	// Back on the press point, so distance cannot start the drag and the hold time has to.
	Data->PointerPosition = Data->PressPointerPosition;
	// Read from the clock of the pointer events, so that the frame below counts as time held.
	Data->PressTime = UVessaEventSystem::GetPointerClockSeconds(W.World);
	W.Frame(0.6f);
	EXPECT_TRUE(Raycaster->ShouldStartDrag(Data)) << "held still for longer than the hold time";
}

TEST(VessaPointerDispatch, ANativeHandlerAnsweringFalseKeepsThePressFromTheParent)
{
	FClickFixture F;
	F.W.Recorder(F.Button)->bBubble = false;
	F.W.Recorder(F.Background)->bBubble = true;
	UVessaPointerEventData* Data = F.W.User()->FindOrCreatePointerEventData(0);
	UVessaEventSystem::ExecuteEvent_OnPointerDown(F.Button, Data, true);
	EXPECT_EQ(F.W.TakeJournal(), FJournalPointerDispatch({TEXT("Button:Down")}));
	// With true from the same recorder the press goes on to the background, this time sent through
	// the user.
	F.W.Recorder(F.Button)->bBubble = true;
	F.W.User()->SendPointerDown(F.Button, Data);
	EXPECT_EQ(F.W.TakeJournal(), FJournalPointerDispatch({TEXT("Button:Down"), TEXT("Background:Down")}));
}

TEST(VessaPointerDispatch, TwoReceiversOfOneWidgetBothHearAndTheFirstFalseStopsTheParent)
{
	FClickFixture F;
	F.Button->AddComponent<UEventRecorder>()->bBubble = true;
	// One receiver says true and the other false. Both still write their line, but the false wins
	// and the background hears nothing.
	F.W.Recorder(F.Button)->bBubble = false;
	UVessaEventSystem::ExecuteEvent_OnPointerClick(F.Button, F.W.User()->FindOrCreatePointerEventData(0), true);
	EXPECT_EQ(F.W.TakeJournal(), FJournalPointerDispatch({TEXT("Button:Click"), TEXT("Button:Click")}));
}

TEST(VessaPointerDispatch, ADragFollowsItsOwnPressRayWhileAnotherPointerUsesTheSameRaycaster)
{
	FClickFixture F;
	F.W.Move(150, 150);
	F.W.Press(150, 150);
	F.W.Frame();
	F.W.Move(400, 150);
	// A finger elsewhere goes through the same raycaster after the mouse.
	F.W.Module->InputTouchMoved(0, FVector(900, 700, 0));
	F.W.Frame();
	UVessaPointerEventData* Mouse = F.W.User()->FindPointerEventData(0);
	ASSERT_TRUE(Mouse->bIsDragging);
	ASSERT_EQ(F.W.Raycaster->GetRayOrigin(), FVector(900, 700, 0)) << "the finger traced last";
	// The mouse's event data keeps its own ray, so the drag does not jump to the finger's position
	// when the shared raycaster is used again.
	EXPECT_EQ(Mouse->GetDragRayOrigin(), FVector(400, 150, 0));
	EXPECT_EQ(Mouse->GetDragRayDirection(), FVector(0, 0, 1));
}

// A world actor's part that writes the pointer events its actor gets into the journal as
// "Actor:Event".
class UActorEventRecorder : public UActorComponent,
							public IVessaPointerEnterExitInterface,
							public IVessaPointerDownUpInterface,
							public IVessaPointerClickInterface,
							public IVessaPointerDoubleClickInterface
{
	UCLASS_BODY(UActorEventRecorder, UActorComponent, VessaGUIInputTests)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)

public:
	static bool Note(const TCHAR* What)
	{
		// Writes to the journal that the widget recorders use, so TakeJournal returns actor events
		// as well.
		VessaInputTests::Journal().Add(FString::Printf(TEXT("Actor:%s"), What));
		return false;
	}
	bool OnPointerEnter_Implementation(UVessaPointerEventData*) override { return Note(TEXT("Enter")); }
	bool OnPointerExit_Implementation(UVessaPointerEventData*) override { return Note(TEXT("Exit")); }
	bool OnPointerDown_Implementation(UVessaPointerEventData*) override { return Note(TEXT("Down")); }
	bool OnPointerUp_Implementation(UVessaPointerEventData*) override { return Note(TEXT("Up")); }
	bool OnPointerClick_Implementation(UVessaPointerEventData*) override { return Note(TEXT("Click")); }
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData*) override { return Note(TEXT("DoubleClick")); }
};

// Hits the world part inside its rectangle, as a world trace would, wherever no widget is hit.
class UWorldPartRaycaster : public UTestRectRaycaster
{
	UCLASS_BODY(UWorldPartRaycaster, UTestRectRaycaster, VessaGUIInputTests, TEXT("Engine"))

public:
	void Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
		TArray<FVessaUIHitResult>& OutHits) override
	{
		// Widgets are tried first, and the part is added only if that left the hits empty, so a
		// widget in front hides it.
		UTestRectRaycaster::Raycast(EventData, OutRayOrigin, OutRayDirection, OutRayEnd, OutHits);
		const double X = EventData->PointerPosition.X;
		const double Y = EventData->PointerPosition.Y;
		if (OutHits.IsEmpty() && Part.IsValid() && X >= 100 && X < 300 && Y >= 100 && Y < 200)
		{
			FVessaUIHitResult Hit = FVessaUIHitResult::MakeForHit();
			Hit.Distance = 300.f;
			Hit.Location = FVector(X, Y, 300);
			// Hands over the component together with distance and place, as the hit itself is not
			// given the part here.
			RememberWorldHit(Part.Get(), Hit.Distance, Hit.Location);
			OutHits.Add(Hit);
		}
	}
	// Weak, so a part that has been destroyed is no longer hit.
	TWeakObjectPtr<UActorComponent> Part;
};

// A world actor pressed and released over it gets Up and Click, and that click counts towards
// a double click; released elsewhere it gets Up alone, and nothing of that press is taken for
// a click.
TEST(VessaPointerDispatch, AWorldActorReleasedOverItIsClickedAndReleasedElsewhereOnlyGetsUp)
{
	FVessaInputTestWorld W;
	AActor* Host = W.World->SpawnActor<AActor>();
	UWorldPartRaycaster* Raycaster = NewObject<UWorldPartRaycaster>(Host);
	Host->AddInstanceComponent(Raycaster);
	Raycaster->RegisterComponent();
	AActor* Crate = W.World->SpawnActor<AActor>();
	UActorEventRecorder* Part = NewObject<UActorEventRecorder>(Crate);
	Crate->AddInstanceComponent(Part);
	Part->RegisterComponent();
	Raycaster->Part = Part;
	W.Move(1000, 800);
	W.Frame();
	W.TakeJournal();

	// Each stage gets its own frame. A ReleaseX of 1000 lies outside the part's rectangle, 150
	// inside it.
	const auto PressAndRelease = [&W](float ReleaseX) {
		W.Move(150, 150);
		W.Press(150, 150);
		W.Frame();
		W.Move(ReleaseX, 150);
		W.Frame();
		W.Release(ReleaseX, 150);
		W.Frame();
		return W.TakeJournal();
	};
	EXPECT_EQ(PressAndRelease(1000), TArray<FString>({TEXT("Actor:Enter"), TEXT("Actor:Down"), TEXT("Actor:Exit"), TEXT("Actor:Up")}));
	// Starts with Down and not DoubleClick, although the presses follow closely: the first one did
	// not end in a click, so it does not count.
	EXPECT_EQ(PressAndRelease(150), TArray<FString>({TEXT("Actor:Enter"), TEXT("Actor:Down"), TEXT("Actor:Up"), TEXT("Actor:Click")}))
		<< "a release elsewhere leaves no click behind";
	// No Enter this time, because the pointer has rested on the actor since the last run.
	EXPECT_EQ(PressAndRelease(150), TArray<FString>({TEXT("Actor:DoubleClick"), TEXT("Actor:Up"), TEXT("Actor:Click")}));
	// The press record went with the release: a stray release reaches nobody.
	W.Release(150, 150);
	W.Frame();
	EXPECT_TRUE(W.TakeJournal().IsEmpty());
}
