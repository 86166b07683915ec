/*
 * Covers drags from their start to a drop or a cancel, and the lookup of running drags by user and
 * pointer. Some tests broadcast hand-made pointer events on the input subsystem's delegate and so
 * skip raycasting; two others move a test pointer over rectangles, which brings sources, targets
 * and the back key into play. Notices from targets and operations go into the shared journal,
 * which is emptied before the step under test. A frame follows each pointer step, so that it is
 * worked off before the next.
 */
#include "Core/VessaCanvas.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaInputTestWorld.h"
#include "VessaUIDragDrop.h"
#include "VessaUIInputKeyConfig.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "Library/VessaUIWidgetLibrary.h"

#include <gtest/gtest.h>

// Writes a drop target's and an operation's notices into the journal as "Name:What".
class UDropJournal : public UObject
{
	UCLASS_BODY(UDropJournal, UObject, VessaGUIInputTests)

public:
	// The handlers are reflected because AddDynamic binds by function name; each ignores the
	// operation and notes a fixed word.
	UFUNCTION(Enter, FUNC_None, "Operation")
	void Enter(UVessaDragDropOperation*) { Note(TEXT("DragEnter")); }
	UFUNCTION(Over, FUNC_None, "Operation")
	void Over(UVessaDragDropOperation*) { Note(TEXT("DragOver")); }
	UFUNCTION(Leave, FUNC_None, "Operation")
	void Leave(UVessaDragDropOperation*) { Note(TEXT("DragLeave")); }
	UFUNCTION(Accepted, FUNC_None, "Operation")
	void Accepted(UVessaDragDropOperation*) { Note(TEXT("DropAccepted")); }
	UFUNCTION(Cancelled, FUNC_None, "Operation")
	void Cancelled(UVessaDragDropOperation*) { Note(TEXT("Cancelled")); }
	void Note(const TCHAR* What) { VessaInputTests::Journal().Add(Name + TEXT(":") + What); }

	// Binds the four notices of a target. Cancelled is left out, as that notice comes from the
	// operation, which does not exist until a drag begins; the tests bind it there themselves.
	static UDropJournal* Watch(UVessaUIDropTarget* Target, const TCHAR* Name)
	{
		UDropJournal* Journal = NewObject<UDropJournal>(Target);
		Journal->Name = Name;
		Target->OnDragEnter.AddDynamic(Journal, &UDropJournal::Enter);
		Target->OnDragOver.AddDynamic(Journal, &UDropJournal::Over);
		Target->OnDragLeave.AddDynamic(Journal, &UDropJournal::Leave);
		Target->OnDropAccepted.AddDynamic(Journal, &UDropJournal::Accepted);
		return Journal;
	}
	FString Name;
};

// A drag visual 40 x 30.
class UTestDragVisual : public UVessaUserWidget
{
	UCLASS_BODY(UTestDragVisual, UVessaUserWidget, VessaGUIInputTests)

public:
	void NativeOnInitialized() override
	{
		Super::NativeOnInitialized();
		// The drag visual's holder takes on this size, which the sort order test reads back as a
		// width of 40.
		SetWidth(40);
		SetHeight(30);
	}
};

// Has nothing of its own: its class alone is what a target's payload filter looks at.
class UTestPayload : public UObject
{
	UCLASS_BODY(UTestPayload, UObject, VessaGUIInputTests)
};

namespace
{
// Hands the subsystem one pointer event as the input subsystem broadcasts it.
UVessaPointerEventData* Broadcast(FVessaInputTestWorld& W, int32 User, int32 Pointer, EVessaUIPointerEventType Type,
	UVessaDragDropOperation* Operation, UVessaPointerEventData* Data = nullptr)
{
	// Without Data a new event is made for this user and pointer. With Data the event is reused as
	// it stands, and User and Pointer are ignored.
	if (!Data)
	{
		Data = NewObject<UVessaPointerEventData>(W.World);
		Data->UserIndex = User;
		Data->PointerID = Pointer;
	}
	Data->EventType = Type;
	Data->DragOperation = Operation;
	// An EndDrag event already counts as not dragging, while other types are sent with the drag
	// still on.
	Data->bIsDragging = Type != EVessaUIPointerEventType::EndDrag;
	W.Subsystem->NativeInputEvent.Broadcast(Data);
	return Data;
}

UVessaDragDropOperation* Operation(FVessaInputTestWorld& W, FName Tag = NAME_None, UObject* Payload = nullptr)
{
	UVessaDragDropOperation* Made = NewObject<UVessaDragDropOperation>(W.World);
	Made->Tag = Tag;
	Made->Payload = Payload;
	// The visual class gives a drag its holder widget, which the sort order test looks up.
	Made->DragVisualClass = UTestDragVisual::StaticClass();
	return Made;
}
}

TEST(VessaDragDrop, EntriesPerUserAndPointerSortTheirVisualsByPointer)
{
	FVessaInputTestWorld W;
	UVessaUIDragDropSubsystem* Drags = UVessaUIDragDropSubsystem::Get(W.World);
	ASSERT_NE(Drags, nullptr);
	UVessaDragDropOperation* First = Operation(W);
	UVessaDragDropOperation* Second = Operation(W);
	Broadcast(W, 0, 0, EVessaUIPointerEventType::BeginDrag, First);
	Broadcast(W, 1, 0, EVessaUIPointerEventType::BeginDrag, Second);
	EXPECT_EQ(Drags->GetDragCount(), 2);
	// Both users drag with pointer 0. Asking by pointer alone gives user 0's operation; user 1's
	// is found by asking with the user as well.
	EXPECT_EQ(Drags->GetDragOperationForPointer(0), First);
	EXPECT_EQ(Drags->GetDragOperationForUserPointer(1, 0), Second);
	EXPECT_TRUE(Drags->IsDragInProgressForUser(1));
	EXPECT_EQ(W.Subsystem->GetDragOperation(0), First);

	// User 0 has a screen root for the visuals; its pointers sort their visuals apart.
	const struct
	{
		int32 Pointer;
		int32 SortOrder;
	} Cases[] = {{0, 29000}, {5, 29005}, {1000, 29900}, {-3, 29000}};
	// The expected order is 29000 plus the pointer number held between 0 and 900: 5 gives 29005,
	// 1000 gives 29900 and -3 gives 29000.
	for (const auto& Case : Cases)
	{
		// Pointer 0 of this user is already dragging from above.
		if (Case.Pointer != 0)
		{
			Broadcast(W, 0, Case.Pointer, EVessaUIPointerEventType::BeginDrag, Operation(W));
		}
		const FVessaUIDragEntry* Entry = Drags->FindDrag(0, Case.Pointer);
		ASSERT_NE(Entry, nullptr);
		UVessaWidget* Holder = Entry->DragVisualHolder.Get();
		ASSERT_NE(Holder, nullptr) << Case.Pointer;
		EXPECT_EQ(Holder->GetDisplayName(), TEXT("VessaUIDragVisual"));
		EXPECT_EQ(Holder->GetComponent<UVessaCanvas>()->GetSortOrder(), Case.SortOrder) << Case.Pointer;
		EXPECT_FLOAT_EQ(Holder->GetWidth(), 40.f);
	}

	// A destroyed operation ends its drag and its visual at the next tick.
	TWeakObjectPtr<UVessaWidget> Holder = Drags->FindDrag(0, 5)->DragVisualHolder;
	UVessaDragDropOperation* Doomed = Drags->GetDragOperationForUserPointer(0, 5);
	// No EndDrag is sent: the operation just dies, and the next frame has to notice that, drop the
	// entry and remove the holder.
	Doomed->MarkAsGarbage();
	W.Frame();
	EXPECT_EQ(Drags->FindDrag(0, 5), nullptr);
	EXPECT_FALSE(Holder.IsValid());
	EXPECT_NE(Drags->FindDrag(0, 0), nullptr);
}

TEST(VessaDragDrop, TargetsFilterByTagAndPayloadClass)
{
	FVessaInputTestWorld W;
	UVessaWidget* Slot = W.Widget(TEXT("Slot"));
	UVessaUIDropTarget* Target = Slot->AddComponent<UVessaUIDropTarget>();
	UTestPayload* Payload = NewObject<UTestPayload>(W.World);
	const struct
	{
		FName Required;
		UClass* PayloadClass;
		FName Tag;
		UObject* Carried;
		bool bAccepts;
	} Cases[] = {
		{NAME_None, nullptr, NAME_None, nullptr, true},
		{FName(TEXT("Card")), nullptr, FName(TEXT("Card")), nullptr, true},
		{FName(TEXT("Card")), nullptr, FName(TEXT("Coin")), nullptr, false},
		{NAME_None, UTestPayload::StaticClass(), NAME_None, nullptr, false},
		{NAME_None, UTestPayload::StaticClass(), NAME_None, Payload, true},
		{NAME_None, UVessaWidget::StaticClass(), NAME_None, Payload, false},
	};
	for (const auto& Case : Cases)
	{
		// One target serves all the cases, so both filters are written each time, including the
		// empty ones that make no demand.
		Target->RequiredTag = Case.Required;
		Target->RequiredPayloadClass = Case.PayloadClass;
		// Tag and payload class must both pass. A target that asks for a payload class refuses an
		// operation without payload as well as one with a payload of another class.
		EXPECT_EQ(Target->CanAcceptDrop(Operation(W, Case.Tag, Case.Carried)), Case.bAccepts)
			<< TCHAR_TO_UTF8(*Case.Required.ToString()) << " / " << TCHAR_TO_UTF8(*Case.Tag.ToString());
	}
	EXPECT_FALSE(Target->CanAcceptDrop(nullptr));
}

TEST(VessaDragDrop, APointerDragEntersLeavesAndDropsOnTheInnermostAcceptingTarget)
{
	FVessaInputTestWorld W;
	UVessaWidget* Card = W.Widget(TEXT("Card"));
	W.Raycaster->AddRect(Card, 0, 0, 100, 100);
	UVessaUIDragSource* Source = Card->AddComponent<UVessaUIDragSource>();
	Source->Tag = FName(TEXT("Card"));
	UVessaWidget* Hand = W.Widget(TEXT("Hand"));
	W.Raycaster->AddRect(Hand, 200, 0, 300, 100);
	UDropJournal::Watch(Hand->AddComponent<UVessaUIDropTarget>(), TEXT("Hand"));
	UVessaWidget* Board = W.Widget(TEXT("Board"));
	W.Raycaster->AddRect(Board, 400, 0, 700, 100);
	UDropJournal::Watch(Board->AddComponent<UVessaUIDropTarget>(), TEXT("Board"));
	// No recorder on the cell: it would stop the drop from bubbling to the board.
	UVessaWidget* Cell = W.Widget(TEXT("Cell"), Board, false);
	// The point x = 650 lies on both the cell and the board, so the innermost target is asked
	// first and its demand for Coin turns the Card away.
	W.Raycaster->AddRect(Cell, 600, 0, 700, 100);
	UVessaUIDropTarget* CellTarget = Cell->AddComponent<UVessaUIDropTarget>();
	CellTarget->RequiredTag = FName(TEXT("Coin"));
	UDropJournal::Watch(CellTarget, TEXT("Cell"));
	UVessaUIDragDropSubsystem* Drags = UVessaUIDragDropSubsystem::Get(W.World);

	W.Move(50, 50);
	W.Frame();
	W.Press(50, 50);
	W.Frame();
	W.Move(250, 50);
	W.Frame();
	UVessaDragDropOperation* Dragged = Drags->GetDragOperationForPointer(0);
	ASSERT_NE(Dragged, nullptr);
	UDropJournal* OperationJournal = NewObject<UDropJournal>(W.World);
	OperationJournal->Name = TEXT("Operation");
	// The cancel notice is bound here because the operation is made when the drag begins.
	Dragged->OnDragCancelled.AddDynamic(OperationJournal, &UDropJournal::Cancelled);
	EXPECT_EQ(Drags->GetHoveredTargetForPointer(0), Hand->GetComponent<UVessaUIDropTarget>());
	W.TakeJournal();
	W.Move(650, 50);
	W.Frame();
	TArray<FString> Journal = W.TakeJournal();
	// Recorders on the widgets write into the same journal, so everything but the three drag
	// notices is stripped before the order is checked.
	Journal.RemoveAll([](const FString& E)
	{
		return !E.EndsWith(TEXT(":DragEnter")) && !E.EndsWith(TEXT(":DragOver")) && !E.EndsWith(TEXT(":DragLeave"));
	});
	ASSERT_GE(Journal.Num(), 3);
	EXPECT_EQ(Journal[0], TEXT("Hand:DragLeave"));
	EXPECT_EQ(Journal[1], TEXT("Board:DragEnter")) << "the cell refuses cards: the board below it takes the drag";
	EXPECT_EQ(Journal[2], TEXT("Board:DragOver"));
	W.Release(650, 50);
	W.Frame();
	EXPECT_TRUE(Dragged->bDropWasHandled);
	Journal = W.TakeJournal();
	EXPECT_TRUE(Journal.Contains(TEXT("Board:DropAccepted")));
	EXPECT_FALSE(Journal.Contains(TEXT("Operation:Cancelled")));
	EXPECT_EQ(Drags->GetDragCount(), 0);

	// A drop on nothing cancels once.
	W.Move(50, 50);
	W.Frame();
	W.Press(50, 50);
	W.Frame();
	// This point lies on none of the rectangles, so no target can take the drop.
	W.Move(150, 300);
	W.Frame();
	Dragged = Drags->GetDragOperationForPointer(0);
	ASSERT_NE(Dragged, nullptr);
	// Each drag makes a new operation, so the binding from the first drag does not carry over.
	Dragged->OnDragCancelled.AddDynamic(OperationJournal, &UDropJournal::Cancelled);
	W.Release(150, 300);
	W.Frame();
	// The extra frame gives a second cancel the chance to show up.
	W.Frame();
	Journal = W.TakeJournal();
	EXPECT_EQ(Journal.FilterByPredicate([](const FString& E) { return E == TEXT("Operation:Cancelled"); }).Num(), 1);
	EXPECT_FALSE(Dragged->bDropWasHandled);
}

TEST(VessaDragDrop, BackDuringADragCancelsItAndClosesNoScope)
{
	FVessaInputTestWorld W;
	UVessaWidget* Panel = W.Root(TEXT("Panel"));
	UVessaUINavigationScope* Scope = Panel->AddComponent<UVessaUINavigationScope>();
	UVessaWidget* Card = W.Widget(TEXT("Card"), Panel);
	W.Raycaster->AddRect(Card, 0, 0, 100, 100);
	Card->AddComponent<UVessaUIDragSource>();
	UVessaWidget* Hand = W.Widget(TEXT("Hand"), Panel);
	W.Raycaster->AddRect(Hand, 200, 0, 300, 100);
	UDropJournal::Watch(Hand->AddComponent<UVessaUIDropTarget>(), TEXT("Hand"));
	UVessaUIDragDropSubsystem* Drags = UVessaUIDragDropSubsystem::Get(W.World);
	W.Move(50, 50);
	W.Frame();
	W.Press(50, 50);
	W.Frame();
	W.Move(250, 50);
	W.Frame();
	ASSERT_TRUE(Drags->IsDragInProgress());
	W.TakeJournal();
	bool bText = false;
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Escape, true, nullptr, bText));
	// The release comes first so that the next Escape counts as a new press and not as a repeat.
	W.User()->RouteSlateKey(EKeys::Escape, false, nullptr, bText);
	EXPECT_FALSE(Drags->IsDragInProgress());
	EXPECT_TRUE(W.TakeJournal().Contains(TEXT("Hand:DragLeave")));
	EXPECT_TRUE(Scope->IsScopeActive()) << "the back key went to the drag only";
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Escape, true, nullptr, bText));
	EXPECT_FALSE(Scope->IsScopeActive()) << "the next back reaches the scope";
}

// The library's query takes a pointer number, so a touch's drag is found as the mouse's is.
TEST(VessaDragDrop, TheLibraryFindsTheOperationOfEachPointer)
{
	FVessaInputTestWorld W;
	UVessaDragDropOperation* Mouse = Operation(W);
	UVessaDragDropOperation* Touch = Operation(W);
	Broadcast(W, 0, 0, EVessaUIPointerEventType::BeginDrag, Mouse);
	Broadcast(W, 0, 3, EVessaUIPointerEventType::BeginDrag, Touch);
	EXPECT_EQ(UVessaUIWidgetLibrary::GetDragDroppingContent(W.World, 0), Mouse);
	EXPECT_EQ(UVessaUIWidgetLibrary::GetDragDroppingContent(W.World, 3), Touch);
	// Pointer 1 began no drag, and the query gives null rather than another pointer's operation.
	EXPECT_EQ(UVessaUIWidgetLibrary::GetDragDroppingContent(W.World, 1), nullptr);
	// Ending the touch's drag removes that entry alone; the mouse's can still be found.
	Broadcast(W, 0, 3, EVessaUIPointerEventType::EndDrag, Touch);
	EXPECT_EQ(UVessaUIWidgetLibrary::GetDragDroppingContent(W.World, 3), nullptr);
	EXPECT_EQ(UVessaUIWidgetLibrary::GetDragDroppingContent(W.World, 0), Mouse);
}
