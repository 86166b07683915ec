/*
 * Checks the application singleton from outside: input routing, hit testing, focus, modifier
 * state, text input contexts and the on-screen keyboard. The input tests share a fixture that
 * creates the application with one full-size viewport; probes and pre-processors then write what
 * reaches them into one journal. Comparing that journal with an exact list proves the order of
 * delivery as well as who was left out. The application is global state, so each test finishes
 * with Shutdown, from its own body or from the fixture.
 */
#include "Framework/Application/SlateApplication.h"
#include "GenericPlatform/GenericTextInputMethodSystem.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Widgets/Input/IVirtualKeyboardEntry.h"

#include <gtest/gtest.h>

TEST(SlateApplication, AnnouncementsReachTheSinkOnlyWhileAnApplicationRuns)
{
	EXPECT_FALSE(FSlateApplication::IsInitialized());
	FSlateApplication::Create();
	ASSERT_TRUE(FSlateApplication::IsInitialized());
	FSlateApplication::Get().GetAccessibleMessageHandler().MakeAccessibleAnnouncement(TEXT("Play"));
	// Create on a running application keeps it: a replacement would come with an empty list and
	// lose the announcement made above.
	FSlateApplication::Create();
	EXPECT_EQ(FSlateApplication::Get().GetAccessibleMessageHandler().GetAnnouncements(), TArray<FString>({TEXT("Play")}));
	FSlateApplication::Shutdown();
	EXPECT_FALSE(FSlateApplication::IsInitialized());
}

namespace
{
// Writes each event it sees into a shared journal; consumes what it is told to.
class FJournalProcessor : public IInputProcessor
{
public:
	// Keeps a reference to the journal, which therefore has to outlive the processor.
	FJournalProcessor(FString InName, TArray<FString>& InJournal) : Name(std::move(InName)), Journal(InJournal) {}
	void Tick(const float, FSlateApplication&, TSharedRef<ICursor> Cursor) override
	{
		// The cast drops the fraction, so a cursor at X = 42 gives "A:Tick@42" for a processor
		// named A.
		Journal.Add(Name + TEXT(":Tick@") + FString::FromInt(static_cast<int32>(Cursor->GetPosition().X)));
	}
	bool HandleKeyDownEvent(FSlateApplication&, const FKeyEvent& E) override { return Note(TEXT("KeyDown ") + E.GetKey().ToString()); }
	bool HandleKeyUpEvent(FSlateApplication&, const FKeyEvent& E) override { return Note(TEXT("KeyUp ") + E.GetKey().ToString()); }
	bool HandleMouseButtonDownEvent(FSlateApplication&, const FPointerEvent& E) override
	{
		// Touches arrive through the mouse handlers too, so the event itself has to tell the two
		// apart.
		return Note(E.IsTouchEvent() ? TEXT("TouchDown ") + FString::FromInt(static_cast<int32>(E.GetPointerIndex())) : FString(TEXT("MouseDown")));
	}
	bool HandleMouseButtonUpEvent(FSlateApplication&, const FPointerEvent& E) override
	{
		return Note(E.IsTouchEvent() ? FString(TEXT("TouchUp")) : FString(TEXT("MouseUp")));
	}
	const TCHAR* GetDebugName() const override { return TEXT("Journal"); }

	// When true, the handlers report the event as consumed; Tick returns nothing and is not
	// affected.
	bool bConsume = false;

private:
	// Writes first and answers afterwards, so a consumed event still leaves its entry.
	bool Note(const FString& What)
	{
		Journal.Add(Name + TEXT(":") + What);
		return bConsume;
	}
	FString Name;
	TArray<FString>& Journal;
};

// A widget that answers the events it notes with Handled and signs its entries with its tag.
class SProbe : public SWidget
{
public:
	explicit SProbe(TArray<FString>& InJournal, bool bInFocusable = true) : Journal(InJournal), bFocusable(bInFocusable) {}
	bool SupportsKeyboardFocus() const override { return bFocusable; }
	FReply OnKeyDown(const FGeometry&, const FKeyEvent& E) override { return Note(TEXT("KeyDown ") + E.GetKey().ToString()); }
	FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("MouseDown")); }
	FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("MouseUp")); }
	FReply OnMouseMove(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("MouseMove")); }
	FReply OnTouchStarted(const FGeometry&, const FPointerEvent&) override { return Note(TEXT("TouchStarted")); }
	// The entry names the user but not the cause; a test that cares about the cause asks
	// HasUserFocus.
	void OnFocusReceived(int32 UserIndex, EFocusCause) override { Journal.Add(GetTag().ToString() + TEXT(":Focus ") + FString::FromInt(UserIndex)); }
	void OnFocusLost(int32 UserIndex, EFocusCause) override { Journal.Add(GetTag().ToString() + TEXT(":Lost ") + FString::FromInt(UserIndex)); }

private:
	FReply Note(const FString& What)
	{
		// The tag is read when the event arrives, so it has to be set before input is sent.
		Journal.Add(GetTag().ToString() + TEXT(":") + What);
		return FReply::Handled();
	}
	TArray<FString>& Journal;
	bool bFocusable;
};

class FSlateInputTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FSlateApplication::Create();
		App = &FSlateApplication::Get();
		// It has no interface yet, so it leaves input unhandled and writes nothing to the journal.
		Viewport = MakeShared<SViewport>().ToSharedPtr();
		// Nothing lays widgets out here, so the size is set by hand. It is also what places X =
		// 1920 just outside the window's content.
		Viewport->SetCachedGeometry(FGeometry(FVector2D(0, 0), FVector2D(1920, 1080), 1.0f));
		Viewport->SetTag(FName(TEXT("Viewport")));
		App->RegisterGameViewport(Viewport.ToSharedRef());
	}
	// Runs before the fixture's members are destroyed, so a widget notified during Shutdown can
	// still write to Journal.
	void TearDown() override { FSlateApplication::Shutdown(); }

	// Puts a probe on top of the widgets added so far, because the window keeps its overlays
	// bottom to top and appends new ones.
	TSharedRef<SProbe> AddOverlay(const TCHAR* Tag, const FVector2D& Position, const FVector2D& Size, bool bFocusable = true)
	{
		const TSharedRef<SProbe> Probe = MakeShared<SProbe>(Journal, bFocusable);
		Probe->SetTag(FName(Tag));
		Probe->SetCachedGeometry(FGeometry(Position, Size, 1.0f));
		// The cast is unchecked: the first top-level window has to be an SWindow.
		StaticCastSharedRef<SWindow>(App->GetInteractiveTopLevelWindows()[0])->AddOverlay(Probe);
		return Probe;
	}

	// Valid from SetUp until TearDown shuts the application down.
	FSlateApplication* App = nullptr;
	TSharedPtr<SViewport> Viewport;
	TArray<FString> Journal;
};
}

TEST_F(FSlateInputTest, PreProcessorsRunInRegistrationOrderAndTheFirstConsumerEndsTheEvent)
{
	const TSharedRef<FJournalProcessor> A = MakeShared<FJournalProcessor>(TEXT("A"), Journal);
	const TSharedRef<FJournalProcessor> B = MakeShared<FJournalProcessor>(TEXT("B"), Journal);
	const TSharedRef<FJournalProcessor> C = MakeShared<FJournalProcessor>(TEXT("C"), Journal);
	EXPECT_TRUE(App->RegisterInputPreProcessor(A.ToSharedPtr()));
	EXPECT_TRUE(App->RegisterInputPreProcessor(B.ToSharedPtr()));
	// Index 0 places C ahead of A and B although it is registered last.
	EXPECT_TRUE(App->RegisterInputPreProcessor(C.ToSharedPtr(), 0));
	// A duplicate is refused, and the lists below would show A twice if it were not.
	EXPECT_FALSE(App->RegisterInputPreProcessor(A.ToSharedPtr()));
	const TSharedRef<SProbe> Focused = AddOverlay(TEXT("Field"), FVector2D(0, 0), FVector2D(10, 10));
	App->SetUserFocus(0, Focused.ToSharedPtr());
	// Drops the "Field:Focus 0" entry that giving focus has just written.
	Journal.Reset();

	// Nobody consumes the key, so it passes C, A and B and ends at the focused widget, whose
	// Handled reply makes the result true.
	EXPECT_TRUE(App->ProcessKeyDownEvent(App->MakeKeyEvent(EKeys::A)));
	EXPECT_EQ(Journal, TArray<FString>({TEXT("C:KeyDown A"), TEXT("A:KeyDown A"), TEXT("B:KeyDown A"), TEXT("Field:KeyDown A")}));

	Journal.Reset();
	// C still sees the key because it runs before A; B and the focused widget do not. The result
	// stays true, as consumption counts as handling.
	A->bConsume = true;
	EXPECT_TRUE(App->ProcessKeyDownEvent(App->MakeKeyEvent(EKeys::A)));
	EXPECT_EQ(Journal, TArray<FString>({TEXT("C:KeyDown A"), TEXT("A:KeyDown A")}));

	Journal.Reset();
	App->UnregisterInputPreProcessor(C.ToSharedPtr());
	App->SetCursorPos(FVector2D(42, 7));
	// A still has bConsume set, yet B is ticked as well: consuming ends events, not ticks.
	App->Tick(0.016f);
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:Tick@42"), TEXT("B:Tick@42")}));
}

TEST_F(FSlateInputTest, TheTopmostHitTestableWidgetIsUnderAPositionAndRightBottomEdgesAreOutside)
{
	AddOverlay(TEXT("Panel"), FVector2D(100, 100), FVector2D(200, 100));
	// Covers Panel's corner from (100, 100) to (150, 150) and lies above it, so (120, 120) is
	// inside both. Only the hit-test flag lets Panel be found there.
	const TSharedRef<SProbe> Ghost = AddOverlay(TEXT("Ghost"), FVector2D(100, 100), FVector2D(50, 50));
	Ghost->SetHitTestVisible(false);

	// Gives the tag of the innermost widget on the path, or "none" for an empty path.
	const auto Under = [this](double X, double Y) {
		const TSharedPtr<SWidget> Last = App->LocateWindowUnderMouse(FVector2D(X, Y), App->GetInteractiveTopLevelWindows()).GetLastWidget();
		return Last ? Last->GetTag().ToString() : FString(TEXT("none"));
	};
	EXPECT_EQ(Under(120, 120), TEXT("Panel"));
	// Panel spans X from 100 up to but not including 300, and Y from 100 up to 200. Its left top
	// corner is thus a hit, X = 300 falls through to the viewport and 299.5 is still inside.
	EXPECT_EQ(Under(100, 100), TEXT("Panel"));
	EXPECT_EQ(Under(300, 150), TEXT("Viewport"));
	EXPECT_EQ(Under(299.5, 199.5), TEXT("Panel"));
	EXPECT_EQ(Under(5, 5), TEXT("Viewport"));
	EXPECT_EQ(Under(1920, 5), TEXT("none"));
	// Outside the window the path is empty, rather than holding the window alone.
	EXPECT_FALSE(App->LocateWindowUnderMouse(FVector2D(-1, -1), App->GetInteractiveTopLevelWindows()).IsValid());
}

TEST_F(FSlateInputTest, FocusIsPerUserAndAClickFocusesAFocusableWidget)
{
	// No test code has set focus yet: registering the game viewport gave it to user 0.
	EXPECT_EQ(App->GetUserFocusedWidget(0), Viewport);
	EXPECT_TRUE(Viewport->HasUserFocus(0).IsSet());
	const TSharedRef<SProbe> Field = AddOverlay(TEXT("Field"), FVector2D(0, 0), FVector2D(100, 100));
	const TSharedRef<SProbe> Label = AddOverlay(TEXT("Label"), FVector2D(200, 0), FVector2D(100, 100), false);

	EXPECT_TRUE(App->SetUserFocus(1, Field.ToSharedPtr()));
	// Label does not support focus, so the call fails and user 0 keeps the widget it had.
	EXPECT_FALSE(App->SetUserFocus(0, Label.ToSharedPtr()));
	EXPECT_EQ(App->GetUserFocusedWidget(0), Viewport);
	// Cleared is the fallback for an unset value, so missing focus fails the comparison instead of
	// passing unnoticed.
	EXPECT_EQ(Field->HasUserFocus(1).Get(EFocusCause::Cleared), EFocusCause::SetDirectly);
	EXPECT_FALSE(Field->HasUserFocus(0).IsSet());

	Journal.Reset();
	App->ProcessMouseButtonDownEvent(App->MakeMouseEvent(FVector2D(50, 50), EKeys::LeftMouseButton));
	// Focus arrives before the press, so a handler can rely on already having it. There is no
	// "Lost 1" entry: user 1 keeps the same widget focused.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Field:Focus 0"), TEXT("Field:MouseDown")}));
	EXPECT_EQ(Field->HasUserFocus(0).Get(EFocusCause::Cleared), EFocusCause::Mouse);

	// The press captured the pointer: the release outside still reaches the pressed widget.
	Journal.Reset();
	App->ProcessMouseButtonUpEvent(App->MakeMouseEvent(FVector2D(900, 500), EKeys::LeftMouseButton));
	// The release ended the capture, so this move goes by position to the viewport and Field gets
	// no MouseMove entry.
	App->ProcessMouseMoveEvent(App->MakeMouseEvent(FVector2D(901, 500)));
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Field:MouseUp")}));
	EXPECT_EQ(App->GetCursorPos(), FVector2D(901, 500));
	// The last position is that of the event before: the release at 900, then the move to 901.
	EXPECT_EQ(App->GetLastCursorPos(), FVector2D(900, 500));
}

TEST_F(FSlateInputTest, TouchesReachPreProcessorsAsPointerPressesAndWidgetsAsTouches)
{
	const TSharedRef<FJournalProcessor> A = MakeShared<FJournalProcessor>(TEXT("A"), Journal);
	App->RegisterInputPreProcessor(A.ToSharedPtr());
	// Not focusable, so no focus entry can mix with the touch entries.
	AddOverlay(TEXT("Pad"), FVector2D(0, 0), FVector2D(100, 100), false);
	Journal.Reset();
	App->ProcessTouchStartedEvent(FPointerEvent(0, ETouchIndex::Touch3, FVector2D(10, 10), FVector2D(10, 10), 1.0f, true));
	App->ProcessTouchEndedEvent(FPointerEvent(0, ETouchIndex::Touch3, FVector2D(10, 10), FVector2D(10, 10), 0.0f, true));
	// Touch3 has pointer index 2, as the indices count from zero. Pad has no entry for the release
	// because SProbe does not override OnTouchEnded.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("A:TouchDown 2"), TEXT("Pad:TouchStarted"), TEXT("A:TouchUp")}));
	// A touch is not the mouse: the cursor stays where it was.
	EXPECT_EQ(App->GetCursorPos(), FVector2D(0, 0));
}

TEST_F(FSlateInputTest, ModifiersFollowKeyEventsAndDeactivationForgetsThemOnce)
{
	int32 Deactivations = 0;
	// Counts changes to inactive and lets activations pass.
	App->OnApplicationActivationStateChanged().AddLambda([&Deactivations](const bool bActive) { Deactivations += bActive ? 0 : 1; });
	App->ProcessKeyDownEvent(App->MakeKeyEvent(EKeys::LeftShift));
	EXPECT_TRUE(App->GetModifierKeys().IsShiftDown());
	// MakeKeyEvent stamps the current modifiers on a new event, so Tab carries the shift pressed
	// before it.
	EXPECT_TRUE(App->MakeKeyEvent(EKeys::Tab).IsShiftDown());
	App->ProcessMouseButtonDownEvent(App->MakeMouseEvent(FVector2D(5, 5), EKeys::RightMouseButton));
	EXPECT_TRUE(App->GetPressedMouseButtons().Contains(EKeys::RightMouseButton));

	App->ProcessApplicationActivationEvent(false);
	// The application is already inactive, so this repeat must not notify the listeners again.
	App->ProcessApplicationActivationEvent(false);
	EXPECT_EQ(Deactivations, 1);
	EXPECT_FALSE(App->IsActive());
	// Shift and the right button were never released here; deactivation has to clear them, or they
	// would seem held afterwards.
	EXPECT_FALSE(App->GetModifierKeys().IsShiftDown());
	EXPECT_EQ(App->GetPressedMouseButtons().Num(), 0);
}

TEST_F(FSlateInputTest, UnhandledNavigationKeysAskTheGameViewportWhetherToKeepFocus)
{
	class FKeepingViewport : public ISlateViewport
	{
	public:
		bool OnNavigation(uint32 UserIndex, const TSharedPtr<SWidget>&) override
		{
			// Cast to match the signed array that the test compares with.
			Users.Add(static_cast<int32>(UserIndex));
			return true;
		}
		TArray<int32> Users;
	};
	// This local reference keeps the interface alive, since the viewport holds it weakly.
	const TSharedRef<FKeepingViewport> Interface = MakeShared<FKeepingViewport>();
	Viewport->SetViewportInterface(Interface.ToSharedPtr());
	// The interface inherits the declining OnKeyDown, so the key is left for navigation.
	// OnNavigation returns true, which makes the event handled.
	EXPECT_TRUE(App->ProcessKeyDownEvent(App->MakeKeyEvent(EKeys::Down)));
	// A is not a navigation key: nobody is asked, the event stays unhandled and Users keeps its
	// single entry.
	EXPECT_FALSE(App->ProcessKeyDownEvent(App->MakeKeyEvent(EKeys::A)));
	EXPECT_EQ(Interface->Users, TArray<int32>({0}));
}

namespace
{
// An inert, empty text field: the test needs its identity, not its text.
class FSlateTestImeContext : public ITextInputMethodContext
{
public:
	bool IsComposing() override { return false; }
	bool IsReadOnly() override { return false; }
	uint32 GetTextLength() override { return 0; }
	// The outputs are assigned even for empty text, so a caller does not read unset values.
	void GetSelectionRange(uint32& B, uint32& L, ECaretPosition& P) override { B = L = 0; P = ECaretPosition::Ending; }
	void SetSelectionRange(const uint32, const uint32, const ECaretPosition) override {}
	void GetTextInRange(const uint32, const uint32, FString& Out) override { Out.Reset(); }
	void SetTextInRange(const uint32, const uint32, const FString&) override {}
	int32 GetCharacterIndexFromPoint(const FVector2D&) override { return 0; }
	bool GetTextBounds(const uint32, const uint32, FVector2D&, FVector2D&) override { return false; }
	void GetScreenBounds(FVector2D&, FVector2D&) override {}
	TSharedPtr<SWindow> GetWindow() override { return nullptr; }
	void BeginComposition() override {}
	void UpdateCompositionRange(const int32, const uint32) override {}
	void EndComposition() override {}
};
}

TEST(SlateApplication, OnlyARegisteredContextBecomesTheActiveOneUntilItLeaves)
{
	FSlateApplication::Create();
	FGenericTextInputMethodSystem& System = FSlateApplication::Get().GetGenericTextInputMethodSystem();
	// The interface accessor and the concrete one must lead to the same object.
	EXPECT_EQ(FSlateApplication::Get().GetTextInputMethodSystem(), static_cast<ITextInputMethodSystem*>(&System));
	const TSharedRef<ITextInputMethodContext> First = MakeShared<FSlateTestImeContext>();
	const TSharedRef<ITextInputMethodContext> Second = MakeShared<FSlateTestImeContext>();

	System.ActivateContext(First);
	EXPECT_FALSE(System.IsActiveContext(First)) << "not registered";
	const TSharedPtr<ITextInputMethodChangeNotifier> Notifier = System.RegisterContext(First);
	ASSERT_TRUE(Notifier.IsValid());
	EXPECT_EQ(System.RegisterContext(First).Get(), Notifier.Get()) << "a second registration keeps the first";
	System.RegisterContext(Second);
	// First was registered twice but counts once, so with Second there are two.
	EXPECT_EQ(System.GetNumRegisteredContexts(), 2);
	System.ActivateContext(First);
	// One context is active at a time: activating Second displaces First without a deactivation
	// call.
	System.ActivateContext(Second);
	EXPECT_FALSE(System.IsActiveContext(First));
	EXPECT_TRUE(System.IsActiveContext(Second));
	System.DeactivateContext(First);
	EXPECT_TRUE(System.IsActiveContext(Second)) << "deactivating another leaves the active one";

	Notifier->NotifyLayoutChanged(ITextInputMethodChangeNotifier::ELayoutChangeType::Changed);
	// The notifier handed out at registration is the one found by the context's address, so the
	// change reported through it shows up here.
	EXPECT_EQ(System.GetNotifier(&First.Get())->GetLayoutChanges().Num(), 1);
	System.UnregisterContext(Second);
	EXPECT_FALSE(System.GetActiveContext().IsValid()) << "leaving ends its activity";
	EXPECT_FALSE(System.IsRegistered(&Second.Get()));
	EXPECT_TRUE(System.IsRegistered(&First.Get()));
	FSlateApplication::Shutdown();
}

TEST(SlateApplication, TheOnScreenKeyboardHoldsItsEntryOnlyWhileShown)
{
	FSlateApplication::Create();
	FSlateApplication& App = FSlateApplication::Get();
	EXPECT_FALSE(App.IsVirtualKeyboardShown());
	// The platform does not ask for an on-screen keyboard, yet an explicit request below still
	// shows one.
	EXPECT_FALSE(FPlatformApplicationMisc::RequiresVirtualKeyboard());
	// Fixed answers suffice, because the test follows who holds the entry and not what is typed.
	class FEntry : public IVirtualKeyboardEntry
	{
	public:
		void SetTextFromVirtualKeyboard(const FText&, ETextEntryType) override {}
		void SetSelectionFromVirtualKeyboard(int, int) override {}
		FText GetText() const override { return FText(); }
		bool GetSelection(int&, int&) override { return false; }
		FText GetHintText() const override { return FText(); }
		EVirtualKeyboardType GetVirtualKeyboardType() const override { return EVirtualKeyboardType::Default; }
		FVirtualKeyboardOptions GetVirtualKeyboardOptions() const override { return FVirtualKeyboardOptions(); }
		bool IsMultilineEntry() const override { return false; }
		bool IsVirtualKeyboardDismissedOnEnter() const override { return false; }
	};
	const TSharedPtr<IVirtualKeyboardEntry> Entry = MakeShared<FEntry>().ToSharedPtr();
	App.ShowVirtualKeyboard(true, 2, Entry);
	EXPECT_TRUE(App.IsVirtualKeyboardShown());
	EXPECT_EQ(App.GetVirtualKeyboardUserIndex(), 2);
	EXPECT_EQ(App.GetVirtualKeyboardEntry().Get(), Entry.Get());
	// Hiding needs no entry; the one stored by the call that showed the keyboard is released.
	App.ShowVirtualKeyboard(false, 2);
	EXPECT_FALSE(App.IsVirtualKeyboardShown());
	// The remaining reference is the local Entry; a count of 2 would mean the application still
	// held it.
	EXPECT_EQ(Entry.GetSharedReferenceCount(), 1) << "a hidden keyboard lets the entry go";
	FSlateApplication::Shutdown();
}
