#include "Lists/VessaListRowDragSource.h"
#include "Lists/VessaListRowDropTarget.h"
#include "Lists/VessaListTestWorld.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

class FVessaListDragDropTest : public FVessaListViewBaseTest
{
protected:
	void SetUp() override
	{
		FVessaListViewBaseTest::SetUp();
		List->OnItemDragDetectedNative.AddLambda([this](int32 Item, UObject*, UVessaDragDropOperation*) { Events.Add(FString::Printf(TEXT("detected:%d"), Item)); });
		List->OnItemAcceptDropNative.AddLambda([this](int32 Item, UObject*, UVessaDragDropOperation*, EVessaItemDropZone Zone) {
			Events.Add(FString::Printf(TEXT("drop:%d:%d"), Item, static_cast<int32>(Zone)));
		});
		List->OnItemDragCancelledNative.AddLambda([this](int32 Item, UObject*, UVessaDragDropOperation*) { Events.Add(FString::Printf(TEXT("cancelled:%d"), Item)); });
		List->OnDraggingStateChangedNative.AddLambda([this](bool bDragging) { Events.Add(bDragging ? TEXT("dragging") : TEXT("done")); });
		List->OnListViewFinishedScrollingNative.AddLambda([this](float, float) { Events.Add(TEXT("rest")); });
	}

	TArray<FString> DragEvents()
	{
		return Take().FilterByPredicate([](const FString& E) {
			return !E.StartsWith(TEXT("bind:")) && !E.StartsWith(TEXT("release:")) && !E.StartsWith(TEXT("rows:")) && !E.StartsWith(TEXT("seen:")) && !E.StartsWith(TEXT("selection:"));
		});
	}

	UVessaListRowDragSource* Source(int32 ItemIndex) { return List->GetRowWidget(ItemIndex)->GetComponent<UVessaListRowDragSource>(); }
	UVessaListRowDropTarget* Target(int32 ItemIndex) { return List->GetRowWidget(ItemIndex)->GetComponent<UVessaListRowDropTarget>(); }

	// A point of the widget's plane given from its top edge and left edge, y going down.
	FVector PointIn(const UVessaWidget* Widget, double FromLeft, double FromTop) const
	{
		return Widget->GetWorldTransform().TransformPosition(FVector(0.0, Widget->GetLocalSpaceLeft() + FromLeft, Widget->GetLocalSpaceTop() - FromTop));
	}

	// The pointer starts dragging the item's row.
	UVessaPointerEventData* BeginDrag(int32 ItemIndex, int32 PointerId = 0)
	{
		UVessaPointerEventData* Data = Pointer(PointerId);
		Source(ItemIndex)->OnPointerBeginDrag_Implementation(Data);
		Data->bIsDragging = Data->DragOperation != nullptr;
		return Data;
	}

	// The world's pointer 0 of user 0, dragging the operation at the point.
	void PointerAt(UVessaDragDropOperation* Operation, const FVector& Point)
	{
		UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(World);
		ASSERT_NE(Input, nullptr);
		UVessaUIInputUser* User = Input->FindOrCreateInputUser(0);
		ASSERT_NE(User, nullptr);
		UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);
		Data->bIsDragging = true;
		Data->DragOperation = Operation;
		Data->WorldPoint = Point;
	}
};

TEST(VessaListDropZone, EdgesTakeTheirFractionOfTheRowClampedToHalf)
{
	struct FCase
	{
		float Along;
		float Edge;
		EVessaItemDropZone Zone;
	};
	const FCase Cases[] = {
		{0.1f, 0.25f, EVessaItemDropZone::AboveItem},
		{0.5f, 0.25f, EVessaItemDropZone::OntoItem},
		{0.9f, 0.25f, EVessaItemDropZone::BelowItem},
		{0.25f, 0.25f, EVessaItemDropZone::OntoItem}, // the edge itself belongs to the middle
		{0.5f, 0.9f, EVessaItemDropZone::OntoItem},   // edges wider than half count as half
		{0.1f, 0.0f, EVessaItemDropZone::OntoItem},
		{0.95f, -1.0f, EVessaItemDropZone::OntoItem},
		{-3.0f, 0.25f, EVessaItemDropZone::AboveItem},
		{7.0f, 0.25f, EVessaItemDropZone::BelowItem},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UVessaListViewBase::ResolveDropZone(Case.Along, Case.Edge), Case.Zone) << Case.Along << " " << Case.Edge;
	}
}

TEST_F(FVessaListDragDropTest, ADropOnARowIsAcceptedThereAndARowReleasedElsewhereIsCancelled)
{
	const TArray<UObject*> Cards = Objects(5);
	List->SetItemObjects(Cards);
	EXPECT_EQ(List->GetRowWidget(0)->GetComponent<UVessaListRowDragSource>(), nullptr) << "no components until allowed";
	List->SetAllowDragging(true);
	List->SetAllowDragDrop(true);
	ASSERT_NE(Source(1), nullptr);
	ASSERT_NE(Target(3), nullptr);
	DragEvents();

	UVessaPointerEventData* Drag = BeginDrag(1);
	UVessaDragDropOperation* Operation = Drag->DragOperation;
	ASSERT_NE(Operation, nullptr);
	EXPECT_EQ(Operation->Payload, Cards[1]);
	EXPECT_EQ(Operation->SourceWidget.Get(), List->GetRowWidget(1));
	EXPECT_TRUE(List->GetIsDraggingListItem());
	EXPECT_EQ(List->GetDraggedItemIndex(), 1);
	// An insert before the dragged item moves it along.
	List->AddItemAt(Objects(1, TEXT("New"))[0], 0);
	EXPECT_EQ(List->GetDraggedItemIndex(), 2);
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("detected:1"), TEXT("dragging")}));

	// Dropped a tenth of the way down item 3's row (now showing item 3 at index 3): above it.
	UVessaWidget* Row = List->GetRowWidget(3);
	Drag->WorldPoint = PointIn(Row, 50.0, 4.0);
	EXPECT_FALSE(Target(3)->OnPointerDragDrop_Implementation(Drag)) << "the drop is taken here";
	EXPECT_TRUE(Operation->bDropWasHandled);
	Source(2)->OnPointerEndDrag_Implementation(Drag);
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("drop:3:0"), TEXT("done")}));
	EXPECT_FALSE(List->GetIsDraggingListItem());

	// The middle and the bottom quarter of a row.
	for (const TPair<double, FString>& Case : {TPair<double, FString>(20.0, TEXT("drop:4:1")), TPair<double, FString>(36.0, TEXT("drop:4:2"))})
	{
		UVessaPointerEventData* Again = BeginDrag(0);
		Again->WorldPoint = PointIn(List->GetRowWidget(4), 50.0, Case.Key);
		Target(4)->OnPointerDragDrop_Implementation(Again);
		Source(0)->OnPointerEndDrag_Implementation(Again);
		EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("detected:0"), TEXT("dragging"), Case.Value, TEXT("done")}));
	}

	// Released over nothing: cancelled, and the operation hears it too.
	UVessaPointerEventData* Lost = BeginDrag(0);
	Source(0)->OnPointerEndDrag_Implementation(Lost);
	EXPECT_TRUE(Lost->DragOperation->bCancelAnnounced);
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("detected:0"), TEXT("dragging"), TEXT("cancelled:0"), TEXT("done")}));

	// With drops switched off the rows refuse them and the event goes on to the parents.
	UVessaPointerEventData* Refused = BeginDrag(0);
	List->SetAllowDragDrop(false);
	EXPECT_TRUE(Target(3)->OnPointerDragDrop_Implementation(Refused));
	Source(0)->OnPointerEndDrag_Implementation(Refused);
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("detected:0"), TEXT("dragging"), TEXT("cancelled:0"), TEXT("done")}));
}

// Two pointers dragging rows at once: the list records the first, whose end it reports, and the
// second's end leaves that record alone.
TEST_F(FVessaListDragDropTest, ASecondDragAtOnceLeavesTheFirstOnesRecord)
{
	List->SetItemObjects(Objects(5));
	List->SetAllowDragging(true);
	DragEvents();
	UVessaPointerEventData* First = BeginDrag(1, 0);
	UVessaPointerEventData* Second = BeginDrag(3, 1);
	ASSERT_TRUE(First->DragOperation && Second->DragOperation);
	EXPECT_EQ(List->GetDraggedItemIndex(), 1);
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("detected:1"), TEXT("dragging")}));
	Source(3)->OnPointerEndDrag_Implementation(Second);
	EXPECT_TRUE(List->GetIsDraggingListItem());
	EXPECT_EQ(List->GetDraggedItemIndex(), 1);
	EXPECT_TRUE(DragEvents().IsEmpty());
	Source(1)->OnPointerEndDrag_Implementation(First);
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("cancelled:1"), TEXT("done")}));
	EXPECT_FALSE(List->GetIsDraggingListItem());
}

TEST_F(FVessaListDragDropTest, AFingerScrollsTheListUnlessRowsArePickedUpByFingers)
{
	List->SetItems(Texts(500));
	List->SetAllowDragging(true);
	DragEvents();
	UVessaPointerEventData* Finger = Pointer(150);
	EXPECT_TRUE(Source(0)->OnPointerBeginDrag_Implementation(Finger)) << "the drag goes up to the scroll view";
	EXPECT_EQ(Finger->DragOperation, nullptr);
	EXPECT_TRUE(DragEvents().IsEmpty());
	// The scroll view above the row takes that same drag and moves the list.
	UUIScrollView* Scroll = List->GetScrollView();
	UVessaWidget* Viewport = List->GetViewportNode();
	Finger->PressWorldPoint = PointIn(Viewport, 100.0, 200.0);
	Finger->WorldPoint = Finger->PressWorldPoint;
	Finger->PressWorldToLocalTransform = Viewport->GetWorldTransform().Inverse();
	Finger->DragWidget = Viewport;
	Finger->EnterWidget = Viewport;
	Scroll->OnPointerBeginDrag_Implementation(Finger);
	Finger->WorldPoint = PointIn(Viewport, 100.0, 80.0);
	Scroll->OnPointerDrag_Implementation(Finger);
	EXPECT_GT(List->GetScrollOffset(), 100.0f);

	List->SetFingerDrag(EVessaListFingerDrag::PickUpRow);
	UVessaPointerEventData* Picked = BeginDrag(1, 150);
	EXPECT_NE(Picked->DragOperation, nullptr);
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("detected:1"), TEXT("dragging")}));
	// Switching dragging off while a drag runs ends it as cancelled.
	List->SetAllowDragging(false);
	EXPECT_FALSE(List->GetIsDraggingListItem());
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("cancelled:1"), TEXT("done")}));
}

TEST_F(FVessaListDragDropTest, ADragRestingNearAnEdgeScrollsOneStepAFrameTowardsIt)
{
	List->SetItems(Texts(500));
	List->SetAllowDragging(true);
	List->SetAllowDragDrop(true);
	List->SetEnableDragEdgeScrolling(true);
	UVessaPointerEventData* Drag = BeginDrag(2);
	UVessaDragDropOperation* Operation = Drag->DragOperation;
	UVessaWidget* Viewport = List->GetViewportNode();
	DragEvents();

	// Ten units above the bottom edge, inside the band of 24: forward at 600 a second.
	PointerAt(Operation, PointIn(Viewport, 100.0, 290.0));
	Frame(0.05f);
	Target(2)->HandleDragOver(Operation);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 30.0f);
	Target(3)->HandleDragOver(Operation);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 30.0f) << "a second row in the same frame adds nothing";
	Frame(0.05f);
	Target(3)->HandleDragOver(Operation);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 60.0f);
	EXPECT_TRUE(List->IsEdgeScrollActive());
	EXPECT_TRUE(DragEvents().FilterByPredicate([](const FString& E) { return E == TEXT("rest"); }).IsEmpty()) << "edge steps are no rest";

	// Near the top it goes back; in the middle it stops and the list comes to rest.
	PointerAt(Operation, PointIn(Viewport, 100.0, 5.0));
	Frame(0.05f);
	Target(3)->HandleDragOver(Operation);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 30.0f);
	PointerAt(Operation, PointIn(Viewport, 100.0, 150.0));
	Frame(0.05f);
	Target(3)->HandleDragOver(Operation);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 30.0f);
	EXPECT_FALSE(List->IsEdgeScrollActive());
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("rest")}));

	// A short viewport: within the band of both edges the nearer one wins, the end on a tie.
	SetViewportLength(40.0f);
	const TPair<double, int32> Cases[] = {{20.0, 1}, {15.0, -1}, {25.0, 1}, {0.0, -1}, {40.0, 1}, {41.0, 0}, {-1.0, 0}};
	for (const TPair<double, int32>& Case : Cases)
	{
		EXPECT_EQ(List->GetDragEdgeScrollDirection(PointIn(Viewport, 100.0, Case.Key)), Case.Value) << Case.Key << " from the top";
	}
	EXPECT_EQ(List->GetDragEdgeScrollDirection(PointIn(Viewport, 201.0, 20.0)), 0) << "beside the viewport";
}

TEST_F(FVessaListDragDropTest, ADragWhoseRowThePoolDestroysEndsAsCancelled)
{
	List->SetItems(Texts(5));
	List->SetAllowDragging(true);
	BeginDrag(4);
	DragEvents();
	List->SetItems(Texts(3));
	EXPECT_FALSE(List->GetIsDraggingListItem());
	EXPECT_EQ(DragEvents(), TArray<FString>({TEXT("cancelled:4"), TEXT("done")}));
}
