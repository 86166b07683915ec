/*
 * Feeds pointer, touch and key input to interaction components and checks what the hosted Slate
 * widgets receive. MakeHost puts two probes side by side in a host, and each probe adds lines such
 * as "A:move" to the fixture's journal, which the tests compare in full and in order. Presses,
 * releases, enters and exits are called straight on the component, while Frame lets it follow
 * moved or vanished pointers. Slate has to be created before a host is made.
 */
#include "Event/VessaPointerEventData.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/TouchMoveEvent.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "UMG/VessaUMGWidgetInteraction.h"
#include "VessaWorldSpaceRaycaster.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SCanvas.h"

namespace
{
// A Slate widget that notes every event it gets as "name:what", and handles keys.
class SVessaUMGWidgetInteractionTests_Probe : public SBox
{
public:
	SVessaUMGWidgetInteractionTests_Probe(const TCHAR* InName, TArray<FString>& InJournal) : Name(InName), Journal(InJournal) {}
	// Lets a press move the user's focus to the probe; without it the key test would have no
	// receiver.
	bool SupportsKeyboardFocus() const override { return true; }
	bool IsInteractable() const override { return true; }
	FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& E) override
	{
		LastMousePointerIndex = E.GetPointerIndex();
		return Note(TEXT("down ") + E.GetEffectingButton().ToString());
	}
	// Static, so both probes of every host share it and it outlives a test. Whoever reads it must
	// first set a value that no case expects.
	static inline uint32 LastMousePointerIndex = 0;
	FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent& E) override { return Note(TEXT("up ") + E.GetEffectingButton().ToString()); }
	FReply OnMouseMove(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("move")); }
	FReply OnTouchStarted(const FGeometry&, const FPointerEvent& E) override { return Note(FString::Printf(TEXT("touch-down %u"), E.GetPointerIndex())); }
	FReply OnTouchEnded(const FGeometry&, const FPointerEvent& E) override { return Note(FString::Printf(TEXT("touch-up %u"), E.GetPointerIndex())); }
	FReply OnTouchMoved(const FGeometry&, const FPointerEvent& E) override
	{
		// The suffix tells apart the two calls that a finger's first move causes.
		return Note(FString::Printf(TEXT("touch-move %u%s"), E.GetPointerIndex(), FTouchMoveEvent::IsFirstTouchMove(E) ? TEXT(" first") : TEXT("")));
	}
	FReply OnKeyDown(const FGeometry&, const FKeyEvent& E) override { return Note(TEXT("key ") + E.GetKey().ToString()); }
	// Notes the character by its code, so that control characters such as 10 can be seen in the
	// journal.
	FReply OnKeyChar(const FGeometry&, const FCharacterEvent& E) override { return Note(FString::Printf(TEXT("char %d"), int32(E.GetCharacter()))); }
	// A leave has no reply to give, so it writes to the journal directly and not through Note.
	void OnMouseLeave(const FPointerEvent&) override { Journal.Add(Name + TEXT(":leave")); }

private:
	FReply Note(const FString& What)
	{
		Journal.Add(Name + TEXT(":") + What);
		// Handled ends the event's way up the widget tree and lets the calls that send keys report
		// success.
		return FReply::Handled();
	}
	FString Name;
	// Refers to the fixture's list, which must therefore outlive the probe.
	TArray<FString>& Journal;
};

class VessaUMGWidgetInteraction : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		FSlateApplication::Create();
		Raycaster = NewObject<UVessaWorldSpaceRaycaster>(World);
	}
	void TearDown() override
	{
		// The world goes first, because components unregister their Slate users as they end and
		// need Slate running for that.
		FInteractionWorld::TearDown();
		FSlateApplication::Shutdown();
	}
	// A 100 x 50 host at scale 1 whose window shows probe "A" on its left half and "B" on its
	// right half, drawn once so that its hit-test grid is filled.
	UVessaUMGWidgetInteraction* MakeHost(int32 VirtualUserIndex = 0)
	{
		UVessaWidget* Widget = AddWidget(TEXT("Host"));
		Widget->SetWidth(100);
		Widget->SetHeight(50);
		UVessaUMGWidget* Host = static_cast<UVessaUMGWidget*>(Widget->CreateNewVisual(UVessaUMGWidget::StaticClass()));
		// Keeps the host updating without being seen, so the frames below draw its window.
		Host->SetTickWhenOffscreen(true);
		UVessaUMGWidgetInteraction* Interaction = static_cast<UVessaUMGWidgetInteraction*>(Widget->AddComponent(UVessaUMGWidgetInteraction::StaticClass()));
		// Hosts made with the same index share one Slate user, which the ownership tests depend
		// on.
		Interaction->SetVirtualUserIndex(VirtualUserIndex);
		StartTree();
		const TSharedRef<SCanvas> Canvas = MakeShared<SCanvas>();
		SCanvas::FSlot& Left = Canvas->AddSlot(MakeShared<SVessaUMGWidgetInteractionTests_Probe>(TEXT("A"), Journal));
		Left.Size = FVector2D(50, 50);
		SCanvas::FSlot& Right = Canvas->AddSlot(MakeShared<SVessaUMGWidgetInteractionTests_Probe>(TEXT("B"), Journal));
		// A covers x from 0 to 50 and B from 50 to 100, so a pointer at x = 10 meets A and one at
		// x = 60 meets B.
		Right.Position = FVector2D(50, 0);
		Right.Size = FVector2D(50, 50);
		Host->SetHostedSlateWidget(Canvas.ToSharedPtr());
		Frame();
		Frame();
		// Drops what the probes noted while the window was first drawn, so every test starts from
		// an empty journal.
		Journal.Reset();
		return Interaction;
	}
	// A pointer over window pixel (X, Y) of the interaction's host.
	UVessaPointerEventData* PointerAt(UVessaUMGWidgetInteraction* Interaction, int32 PointerId, double X, double Y)
	{
		UVessaPointerEventData* Data = Pointer(PointerId);
		MoveTo(Interaction, Data, X, Y);
		return Data;
	}
	void MoveTo(UVessaUMGWidgetInteraction* Interaction, UVessaPointerEventData* Data, double X, double Y)
	{
		UVessaWidget* Widget = Interaction->GetWidget();
		const double LocalX = Widget->GetLocalSpaceLeft() + X;
		// Window y runs down from the top and local y runs up from the bottom. With a height of
		// 50, window y 10 lies 40 above the bottom edge.
		const double LocalY = Widget->GetLocalSpaceBottom() + (50.0 - Y);
		// The widget lies in its local YZ plane, so the first component is 0 and X and Y go to the
		// other two.
		Data->WorldPoint = Widget->GetWorldTransform().TransformPosition(FVector(0, LocalX, LocalY));
		Data->PointerPosition = FVector(X, Y, 0);
		Data->Raycaster = Raycaster;
	}
	UVessaWorldSpaceRaycaster* Raycaster = nullptr;
	// Shared by the probes of every host in a test, so with two hosts the letter alone does not
	// tell which host was hit.
	TArray<FString> Journal;
};
}

TEST_F(VessaUMGWidgetInteraction, TouchesReachSlateAsTheirFingersAndLiftOneByOne)
{
	UVessaUMGWidgetInteraction* I = MakeHost();
	// Ids 100 and 101 reach Slate as touches with finger indices 0 and 1, while ids 0 and 3 in the
	// other tests arrive as a mouse.
	UVessaPointerEventData* First = PointerAt(I, 100, 10, 10);
	UVessaPointerEventData* Second = PointerAt(I, 101, 60, 10);
	IVessaPointerDownUpInterface::Execute_OnPointerDown(I, First);
	IVessaPointerDownUpInterface::Execute_OnPointerDown(I, Second);
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:touch-down 0"), TEXT("B:touch-down 1")}));
	Journal.Reset();
	// The finger that came last lifts first, and this must not lift the other one, which moves
	// below.
	IVessaPointerDownUpInterface::Execute_OnPointerUp(I, Second);
	EXPECT_EQ(Journal, TArray<FString>({TEXT("B:touch-up 1")}));
	Journal.Reset();

	// The touch still down moves: its first move goes twice, flagged first; no move without motion.
	Frame();
	EXPECT_TRUE(Journal.IsEmpty()) << testing::PrintToString(Journal);
	MoveTo(I, First, 20, 10);
	Frame();
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:touch-move 0 first"), TEXT("A:touch-move 0")}));
	Journal.Reset();
	// A shift of 0.00001 of a pixel is too small to count as motion, so no move is sent.
	MoveTo(I, First, 20.00001, 10);
	Frame();
	EXPECT_TRUE(Journal.IsEmpty()) << testing::PrintToString(Journal);

	// A finger whose pointer data goes away while down is lifted at the next frame.
	First->MarkAsGarbage();
	// Nobody calls the release here. The frame finds the dead pointer, sends the lift and drops
	// its state, so Slate is not left with a finger down.
	Frame();
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:touch-up 0")}));
	EXPECT_FALSE(I->GetPointerStates().Contains(100));
}

TEST_F(VessaUMGWidgetInteraction, AnExitDuringAPressWaitsForTheRelease)
{
	UVessaUMGWidgetInteraction* I = MakeHost();
	UVessaPointerEventData* Mouse = PointerAt(I, 0, 10, 10);
	IVessaPointerEnterExitInterface::Execute_OnPointerEnter(I, Mouse);
	EXPECT_TRUE(I->OwnsVirtualUser());
	Frame();
	IVessaPointerDownUpInterface::Execute_OnPointerDown(I, Mouse);
	IVessaPointerEnterExitInterface::Execute_OnPointerExit(I, Mouse);
	// The state outlives the exit because the button is still down; dropping it now would leave
	// Slate without the release.
	EXPECT_EQ(I->GetPointerStates().Num(), 1);
	IVessaPointerDownUpInterface::Execute_OnPointerUp(I, Mouse);
	// The leave comes after the release, although the exit was called before it.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:move"), TEXT("A:down LeftMouseButton"), TEXT("A:up LeftMouseButton"), TEXT("A:leave")})) << testing::PrintToString(Journal);
	EXPECT_TRUE(I->GetPointerStates().IsEmpty());
	// The last pointer is gone, so the component gives up the virtual user as well.
	EXPECT_FALSE(I->OwnsVirtualUser());
}

TEST_F(VessaUMGWidgetInteraction, OnlyTheOwnerOfTheVirtualUserSendsHoverMoves)
{
	UVessaUMGWidgetInteraction* Owner = MakeHost(0);
	UVessaUMGWidgetInteraction* Other = MakeHost(0);
	// Both hosts drive one Slate user, so moves from both would pull its cursor back and forth
	// between them.
	EXPECT_EQ(Owner->GetVirtualUser()->GetUserIndex(), Other->GetVirtualUser()->GetUserIndex());
	UVessaPointerEventData* OwnerMouse = PointerAt(Owner, 0, 10, 10);
	IVessaPointerEnterExitInterface::Execute_OnPointerEnter(Owner, OwnerMouse);
	UVessaPointerEventData* OtherMouse = PointerAt(Other, 0, 60, 10);
	IVessaPointerEnterExitInterface::Execute_OnPointerEnter(Other, OtherMouse);
	Frame();
	// The second host's pointer is over its own B at x = 60, yet no "B:move" appears, because the
	// first host entered earlier and owns the user.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:move")})) << testing::PrintToString(Journal);
	EXPECT_TRUE(Owner->IsOverInteractableWidget());
	EXPECT_NEAR(Owner->Get2DHitLocation().X, 10.0, 1e-3);
	EXPECT_NEAR(Owner->Get2DHitLocation().Y, 10.0, 1e-3);
	// The second waits until the owner's pointers are gone.
	IVessaPointerEnterExitInterface::Execute_OnPointerExit(Owner, OwnerMouse);
	EXPECT_FALSE(Owner->OwnsVirtualUser());
	// The second host claims the freed user by being entered again.
	IVessaPointerEnterExitInterface::Execute_OnPointerEnter(Other, OtherMouse);
	EXPECT_TRUE(Other->OwnsVirtualUser());
}

// Components of one virtual user index share its Slate user: destroying one leaves the user to
// the others, and only the last one's end unregisters it.
TEST_F(VessaUMGWidgetInteraction, TheSharedSlateUserOutlivesAllButTheLastOfItsComponents)
{
	UVessaUMGWidgetInteraction* First = MakeHost(3);
	UVessaUMGWidgetInteraction* Second = MakeHost(3);
	const int32 UserIndex = Second->GetVirtualUser()->GetUserIndex();
	// Makes sure the user exists at the start; otherwise the false at the end would prove nothing.
	ASSERT_TRUE(FSlateApplication::Get().GetUser(UserIndex).IsValid());
	First->GetWidget()->DestroyWidget();
	Frame();
	EXPECT_TRUE(FSlateApplication::Get().GetUser(UserIndex).IsValid()) << "the second component still drives it";
	UVessaPointerEventData* Mouse = PointerAt(Second, 0, 10, 10);
	// Being registered is not enough: a press through the second component must still arrive.
	IVessaPointerDownUpInterface::Execute_OnPointerDown(Second, Mouse);
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:down LeftMouseButton")})) << testing::PrintToString(Journal);
	Second->GetWidget()->DestroyWidget();
	Frame();
	EXPECT_FALSE(FSlateApplication::Get().GetUser(UserIndex).IsValid());
}

// A mouse pointer reaches Slate under its own pointer index: the cursor's for pointer 0, its
// own number for any other.
TEST_F(VessaUMGWidgetInteraction, MousePointersKeepTheirOwnSlatePointerIndex)
{
	UVessaUMGWidgetInteraction* I = MakeHost();
	for (const TPair<int32, uint32> Case : {TPair<int32, uint32>{0, 10u}, TPair<int32, uint32>{3, 3u}})
	{
		UVessaPointerEventData* Mouse = PointerAt(I, Case.Key, 10, 10);
		// 99 is neither expected index, so a press that never arrives cannot pass on a value left
		// from the case before.
		SVessaUMGWidgetInteractionTests_Probe::LastMousePointerIndex = 99;
		IVessaPointerDownUpInterface::Execute_OnPointerDown(I, Mouse);
		IVessaPointerDownUpInterface::Execute_OnPointerUp(I, Mouse);
		EXPECT_EQ(SVessaUMGWidgetInteractionTests_Probe::LastMousePointerIndex, Case.Value) << "pointer " << Case.Key;
	}
}

TEST_F(VessaUMGWidgetInteraction, MouseButtonsMapToTheirKeysAndOthersDoNothing)
{
	UVessaUMGWidgetInteraction* I = MakeHost();
	UVessaPointerEventData* Mouse = PointerAt(I, 0, 60, 10);
	Mouse->MouseButtonType = EVessaUIMouseButtonType::Right;
	IVessaPointerDownUpInterface::Execute_OnPointerDown(I, Mouse);
	IVessaPointerDownUpInterface::Execute_OnPointerUp(I, Mouse);
	// This button has no key, so its press and release add nothing and the journal keeps the two
	// lines of the right button.
	Mouse->MouseButtonType = EVessaUIMouseButtonType::UserDefined1;
	IVessaPointerDownUpInterface::Execute_OnPointerDown(I, Mouse);
	IVessaPointerDownUpInterface::Execute_OnPointerUp(I, Mouse);
	EXPECT_EQ(Journal, TArray<FString>({TEXT("B:down RightMouseButton"), TEXT("B:up RightMouseButton")})) << testing::PrintToString(Journal);
}

TEST_F(VessaUMGWidgetInteraction, KeysGoToTheVirtualUsersFocusWithTheirCharacters)
{
	UVessaUMGWidgetInteraction* I = MakeHost();
	// Nothing has the user's focus yet: nobody handles the key.
	EXPECT_FALSE(I->PressAndReleaseKey(EKeys::Enter));
	// A press gives the user's focus to the probe under it.
	UVessaPointerEventData* Mouse = PointerAt(I, 0, 10, 10);
	IVessaPointerDownUpInterface::Execute_OnPointerDown(I, Mouse);
	IVessaPointerDownUpInterface::Execute_OnPointerUp(I, Mouse);
	// The press and release were noted too; clearing them leaves key and character lines alone to
	// compare.
	Journal.Reset();
	EXPECT_FALSE(I->SendKeyChar(TEXT(""), false));
	EXPECT_TRUE(Journal.IsEmpty());
	// Enter has no character in the key mapping and still types its control character.
	EXPECT_TRUE(I->PressKey(EKeys::Enter, false));
	EXPECT_TRUE(I->SendKeyChar(TEXT("ok"), false));
	// Enter gives its key line and then character 10. The text "ok" follows one event per letter,
	// as codes 111 and 107.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:key Enter"), TEXT("A:char 10"), TEXT("A:char 111"), TEXT("A:char 107")})) << testing::PrintToString(Journal);
}

TEST_F(VessaUMGWidgetInteraction, APressedDragMapsThroughThePressPlaneBeyondTheHostsEdge)
{
	UVessaUMGWidgetInteraction* I = MakeHost();
	UVessaPointerEventData* Mouse = PointerAt(I, 0, 10, 10);
	IVessaPointerEnterExitInterface::Execute_OnPointerEnter(I, Mouse);
	UVessaWidget* Widget = I->GetWidget();
	const FTransform T = Widget->GetWorldTransform();
	const FVector Normal = T.GetUnitAxis(EAxis::X);
	// The press point and normal describe the plane that the drag is mapped onto, so they are set
	// before the press.
	Mouse->PressRaycaster = Raycaster;
	Mouse->PressWorldPoint = Mouse->WorldPoint;
	Mouse->PressWorldNormal = Normal;
	IVessaPointerDownUpInterface::Execute_OnPointerDown(I, Mouse);
	// The ray now points at window pixel (X, 10) of the host's plane; the last hit stays on A.
	auto AimAt = [&](double X) {
		// Bottom + 40 is window y 10, as in MoveTo. WorldPoint is left alone, so a component that
		// used the last hit would go on reporting x = 10.
		const FVector Target = T.TransformPosition(FVector(0, Widget->GetLocalSpaceLeft() + X, Widget->GetLocalSpaceBottom() + 40.0));
		Mouse->bUseDragRayOverride = true;
		// The ray starts 100 units in front of the plane and runs straight back along the normal,
		// so it meets the plane exactly at Target.
		Mouse->DragRayOrigin = Target + Normal * 100.0;
		Mouse->DragRayDirection = -Normal;
		Mouse->PointerPosition = FVector(X, 10, 0);
	};
	AimAt(60);
	Frame();
	EXPECT_NEAR(I->Get2DHitLocation().X, 60.0, 1e-3);
	AimAt(130);
	Frame();
	// 130 lies beyond the host's width of 100, so the position is neither clamped to the edge nor
	// lost there.
	EXPECT_NEAR(I->Get2DHitLocation().X, 130.0, 1e-3);
	EXPECT_NEAR(I->Get2DHitLocation().Y, 10.0, 1e-3);
	// Back over B, the release goes to the widget under the last mapped position.
	AimAt(70);
	Journal.Reset();
	// No frame runs between the last aim and this call, so the release has to map the ray itself:
	// x = 70 is over B, while at 130 there is no probe.
	IVessaPointerDownUpInterface::Execute_OnPointerUp(I, Mouse);
	EXPECT_EQ(Journal, TArray<FString>({TEXT("B:up LeftMouseButton")})) << testing::PrintToString(Journal);
}
