/*
 * These tests pin down how a widget asks for, loses and announces focus, and how it finds its
 * navigation area and owning player. Input services that only write down what they are asked stand
 * in for real ones, so a test reads the recorded strings to see which calls a widget made.
 * Deferred requests live in the world's timer manager, which the tests tick by hand. Announcements
 * go through a UI application that a scope object creates and shuts down. Tests without a world
 * use widgets with a null outer.
 */
#include "Core/Components/VessaWidgetNavigation.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIInputServices.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "TimerManager.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

namespace
{
// Services of the focus test worlds: no users, every request recorded; they accept a focus
// request only when told to.
class URecordingInputServices : public UVessaUIInputServices
{
	UCLASS_BODY(URecordingInputServices, UVessaUIInputServices, VessaGUITests)

public:
	// Matching on the outer's name keeps these services out of worlds made by other tests:
	// "FocusWorldRetry" gets them, "OwningPlayerWorld" does not. A null outer is refused before
	// its name is read.
	bool ShouldCreateSubsystem(UObject* Outer) const override
	{
		return Outer && Outer->GetFName().ToString().StartsWith(TEXT("FocusWorld"));
	}
	// The request is written down before the answer is given, so refused requests show up too.
	// User 0 with pointer 3 on Button is recorded as "Button/0/3".
	bool SetFocusedWidgetForPointer(UVessaWidget* Widget, int32 UserIndex, int32 PointerID) override
	{
		Requests.Add(FString::Printf(TEXT("%s/%d/%d"), *Widget->GetDisplayName(), UserIndex, PointerID));
		return bAccept;
	}
	void ClearFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerID) override
	{
		Clears.Add(FString::Printf(TEXT("%s/%d/%d"), *Widget->GetDisplayName(), UserIndex, PointerID));
	}
	// Only user 0 with a UserRecord set gets a filled token; everyone else gets a default one. A
	// test that leaves UserRecord null therefore runs its retries with tokens that do not differ.
	FVessaUIFocusToken GetFocusToken(int32 UserIndex) const override
	{
		FVessaUIFocusToken Token;
		if (UserIndex == 0 && UserRecord)
		{
			Token.InputRecord = UserRecord;
			Token.FocusChangeCounter = FocusChanges;
		}
		return Token;
	}
	TArray<FString> Requests;
	TArray<FString> Clears;
	bool bAccept = false;
	// A stand-in for user 0's input record and its focus-change counter.
	UObject* UserRecord = nullptr;
	// Raised by hand in a test to play the part of focus moving elsewhere between a request and
	// its retry.
	int64 FocusChanges = 0;
};

// Hears a widget's focus events.
class UFocusListener : public UObject
{
	UCLASS_BODY(UFocusListener, UObject, VessaGUITests)

public:
	// Packs both arguments into one number so that a swap would show: user 1 with pointer 2 gives
	// 102. This stays unambiguous while pointer ids are below 100.
	UFUNCTION(HandleFocusReceived, FUNC_None, "UserIndex", "PointerId")
	void HandleFocusReceived(int32 UserIndex, int32 PointerId) { Received.Add(UserIndex * 100 + PointerId); }
	TArray<int32> Received;
};

// A world with the recording services, destroyed with the fixture. The name must start with
// "FocusWorld", otherwise the cast leaves Services null and the tests that use it would crash. The
// fixture does not begin play, so a test drives the timers itself.
struct FFocusWorld
{
	explicit FFocusWorld(const TCHAR* Name)
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(Name));
		Services = Cast<URecordingInputServices>(UVessaUIInputServices::Get(World));
	}
	~FFocusWorld() { World->DestroyWorld(false); }
	UVessaWidget* Widget(const TCHAR* Name)
	{
		UVessaWidget* W = MakeWidget(World, Name);
		// Registered as a root of its own; a test that needs a parent has to add one.
		UVessaWidget::RegisterHierarchy(W);
		return W;
	}
	UWorld* World = nullptr;
	URecordingInputServices* Services = nullptr;
};

// Every case starts and ends without a running UI application.
struct FSlateScope
{
	FSlateScope() { FSlateApplication::Create(); }
	~FSlateScope() { FSlateApplication::Shutdown(); }
	// The list belongs to the running application, so the reference must not be kept beyond this
	// scope.
	const TArray<FString>& Spoken() const { return FSlateApplication::Get().GetAccessibleMessageHandler().GetAnnouncements(); }
};
}

// Two kinds of refusal are told apart: a widget that is not focusable fails for good, while a
// focusable one turned down by the services gets one more try.
TEST(VessaWidgetFocus, AWidgetThatIsNotFocusableRefusesAtOnceAndSchedulesNothing)
{
	FFocusWorld Fixture(TEXT("FocusWorldRefuse"));
	ASSERT_NE(Fixture.Services, nullptr);
	UVessaWidget* Button = Fixture.Widget(TEXT("Button"));
	// Compared with a count taken beforehand, so timers the world may already hold do not matter.
	const int32 TimersBefore = Fixture.World->GetTimerManager().GetNumTimers();
	EXPECT_FALSE(Button->SetFocus(0, 0));
	EXPECT_EQ(Fixture.World->GetTimerManager().GetNumTimers(), TimersBefore);
	EXPECT_TRUE(Fixture.Services->Requests.IsEmpty());

	// Focusable but refused by the services: deferred, retried once on the next tick.
	Button->SetIsFocusable(true);
	// Pointer 3 instead of 0 shows that the retry repeats the original pointer id.
	EXPECT_FALSE(Button->SetFocus(0, 3));
	EXPECT_EQ(Fixture.Services->Requests, TArray<FString>({TEXT("Button/0/3")}));
	Fixture.World->GetTimerManager().Tick(0.016f);
	// The second tick shows that a retry that is refused as well does not schedule another: two
	// requests in all, not three.
	Fixture.World->GetTimerManager().Tick(0.016f);
	EXPECT_EQ(Fixture.Services->Requests, TArray<FString>({TEXT("Button/0/3"), TEXT("Button/0/3")}));

	Fixture.Services->bAccept = true;
	EXPECT_TRUE(Button->SetFocus(1, 0));
}

// The clear belongs to the change from focusable to not focusable. Switching off a widget that is
// already off records nothing, nor does switching it on; the last call leaves a single entry, for
// user 0 and pointer 0.
TEST(VessaWidgetFocus, TurningFocusabilityOffClearsOnlyTheFirstUsersKeyboardFocus)
{
	FFocusWorld Fixture(TEXT("FocusWorldFocusable"));
	UVessaWidget* Button = Fixture.Widget(TEXT("Button"));
	Button->SetIsFocusable(false);
	EXPECT_TRUE(Fixture.Services->Clears.IsEmpty());
	Button->SetIsFocusable(true);
	EXPECT_TRUE(Fixture.Services->Clears.IsEmpty());
	Button->SetIsFocusable(false);
	EXPECT_EQ(Fixture.Services->Clears, TArray<FString>({TEXT("Button/0/0")}));
	EXPECT_FALSE(Button->SupportsKeyboardFocus());
}

TEST(VessaWidgetFocus, WithoutUsersTheQueriesAnswerNoAndTheBaseShowsFocusUnlessKeysOnly)
{
	FFocusWorld Fixture(TEXT("FocusWorldQueries"));
	UVessaWidget* Panel = Fixture.Widget(TEXT("Panel"));
	EXPECT_FALSE(Panel->HasAnyUserFocus());
	EXPECT_FALSE(Panel->HasFocusedDescendants());
	EXPECT_FALSE(Panel->HasKeyboardFocus());
	EXPECT_FALSE(Panel->IsHovered());
	EXPECT_FALSE(Panel->HasMouseCapture());
	// From here to the event data lookup the answers come from the base services class, since the
	// recording class overrides none of these methods.
	EXPECT_EQ(Fixture.Services->GetFocusCause(0), EVessaUIFocusCause::None);
	// The expected value is worked out from the setting, so the test holds whichever way the
	// setting stands.
	EXPECT_EQ(Fixture.Services->IsFocusVisible(0), !UVessaGUISettings::Get()->bFocusVisibleOnlyFromKeys);
	EXPECT_EQ(Fixture.Services->RegisterAction(Panel, FDataTableRowHandle(), FVessaUIActionExecutedDelegate(), 0, true).Id, -1);
	EXPECT_EQ(Fixture.Services->FindPointerEventData(0, 0), nullptr);

	// Without any services at all the widget answers the same.
	UVessaWidget* Loose = MakeWidget(nullptr, TEXT("Loose"));
	Loose->SetIsFocusable(true);
	EXPECT_FALSE(Loose->SetFocus(0, 0));
	EXPECT_FALSE(Loose->HasFocus(0, 0));
}

TEST(VessaWidgetFocus, TheRestrictingWidgetIsTheNearestOneFromTheWidgetItselfUp)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Area = MakeWidget(nullptr, TEXT("Area"));
	UVessaWidget* Leaf = MakeWidget(nullptr, TEXT("Leaf"));
	Root->AddChild(Area);
	Area->AddChild(Leaf);
	// No widget in the chain restricts navigation yet, so the search runs out at the root and
	// gives null.
	EXPECT_EQ(Leaf->GetRestrictNavigationAreaWidget(), nullptr);
	Area->SetRestrictNavigationArea(true);
	EXPECT_EQ(Leaf->GetRestrictNavigationAreaWidget(), Area);
	EXPECT_EQ(Area->GetRestrictNavigationAreaWidget(), Area);
	// The search goes up and not down: Area lies below Root and does not count for it.
	EXPECT_EQ(Root->GetRestrictNavigationAreaWidget(), nullptr);
}

TEST(VessaWidgetFocus, NavigationRulesAreFoundOrAddedOnce)
{
	UVessaWidget* Widget = MakeWidget(nullptr, TEXT("Navigable"));
	EXPECT_EQ(Widget->GetNavigation(), nullptr);
	UVessaWidgetNavigation* Rules = Widget->GetOrCreateNavigation();
	ASSERT_NE(Rules, nullptr);
	EXPECT_EQ(Widget->GetOrCreateNavigation(), Rules);
	EXPECT_EQ(Widget->GetNavigation(), Rules);
	// One component after three lookups shows that the rules are stored as a component and were
	// not added twice.
	EXPECT_EQ(Widget->GetAllComponents().Num(), 1);
}

TEST(VessaWidgetFocus, ResettingTheCursorGivesTheDefaultCursorNotNone)
{
	UVessaWidget* Widget = MakeWidget(nullptr, TEXT("Cursor"));
	Widget->SetCursor(EMouseCursor::None);
	Widget->ResetCursor();
	EXPECT_EQ(Widget->GetCursor(), EMouseCursor::Default);
}

TEST(VessaWidgetFocus, AnnouncementsFallBackFromTheGivenTextToTheWidgetsOwnTexts)
{
	struct FCase
	{
		const TCHAR* Given;
		EVessaAccessibleBehavior Behavior;
		const TCHAR* Accessible;
		const TCHAR* Summary;
		const TCHAR* DisplayName;
		const TCHAR* Expected; // nullptr: nothing is spoken
	};
	// The behavior picks the first fallback and the display name is the last. In the third row
	// Summary finds an empty summary and goes on to "Name", passing over the accessible text
	// "Own". In the last row Custom finds an empty accessible text and also ends at "Name",
	// passing over "Sum".
	const FCase Cases[] = {
		{TEXT("Given"), EVessaAccessibleBehavior::Summary, TEXT("Own"), TEXT("Sum"), TEXT("Name"), TEXT("Given")},
		{TEXT(""), EVessaAccessibleBehavior::Summary, TEXT("Own"), TEXT("Sum"), TEXT("Name"), TEXT("Sum")},
		{TEXT(""), EVessaAccessibleBehavior::Summary, TEXT("Own"), TEXT(""), TEXT("Name"), TEXT("Name")},
		{TEXT(""), EVessaAccessibleBehavior::Summary, TEXT(""), TEXT(""), TEXT(""), nullptr},
		{TEXT(""), EVessaAccessibleBehavior::Auto, TEXT("Own"), TEXT("Sum"), TEXT("Name"), TEXT("Own")},
		{TEXT(""), EVessaAccessibleBehavior::Custom, TEXT(""), TEXT("Sum"), TEXT("Name"), TEXT("Name")},
	};
	for (const FCase& Case : Cases)
	{
		// A new application for each row, so that one row's announcement is not counted in the
		// next.
		FSlateScope Slate;
		UVessaWidget* Widget = MakeWidget(nullptr, Case.DisplayName);
		Widget->SetAccessibleBehavior(Case.Behavior);
		Widget->SetAccessibleText(FText::FromString(Case.Accessible));
		Widget->SetAccessibleSummaryText(FText::FromString(Case.Summary));
		Widget->AnnounceAccessibleText(FText::FromString(Case.Given));
		const TArray<FString> Expected = Case.Expected ? TArray<FString>({Case.Expected}) : TArray<FString>();
		EXPECT_EQ(Slate.Spoken(), Expected) << TCHAR_TO_UTF8(Case.Given) << "|" << TCHAR_TO_UTF8(Case.Accessible) << "|"
			<< TCHAR_TO_UTF8(Case.Summary) << "|" << TCHAR_TO_UTF8(Case.DisplayName);
	}
	// Without a running application nothing is spoken and nothing fails.
	MakeWidget(nullptr, TEXT("Silent"))->AnnounceAccessibleText(FText::FromString(TEXT("Hello")));
}

TEST(VessaWidgetFocus, FocusArrivingRaisesTheEventAndAnnouncesUnlessNotAccessible)
{
	FSlateScope Slate;
	UFocusListener* Listener = NewObject<UFocusListener>();
	UVessaWidget* Hidden = MakeWidget(nullptr, TEXT("Hidden"));
	// The event must still reach listeners; only the announcement is held back.
	Hidden->SetAccessibleBehavior(EVessaAccessibleBehavior::NotAccessible);
	Hidden->OnFocusReceived.AddDynamic(Listener, &UFocusListener::HandleFocusReceived);
	Hidden->BroadcastFocusReceived(1, 2);
	EXPECT_EQ(Listener->Received, TArray<int32>({102}));
	EXPECT_TRUE(Slate.Spoken().IsEmpty());

	UVessaWidget* Play = MakeWidget(nullptr, TEXT("PlayButton"));
	Play->SetAccessibleText(FText::FromString(TEXT("Play")));
	Play->BroadcastFocusReceived(0, 0);
	// Losing focus speaks nothing, so the list still holds the one entry from the focus arriving.
	Play->BroadcastFocusLost(0, 0);
	EXPECT_EQ(Slate.Spoken(), TArray<FString>({TEXT("Play")}));
}

TEST(VessaWidgetFocus, TheOwningPlayerIsTheNearestUserWidgetsOwnerElseTheFirstController)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("OwningPlayerWorld")));
	APlayerController* First = World->SpawnActor<APlayerController>();
	APlayerController* Second = World->SpawnActor<APlayerController>();
	World->BeginPlay();
	ASSERT_EQ(World->GetFirstPlayerController(), First);
	UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
	UVessaUserWidget* Screen = NewObject<UVessaUserWidget>(World);
	UVessaWidget* Button = MakeWidget(World, TEXT("Button"));
	Root->AddChild(Screen);
	Screen->AddChild(Button);
	// Screen has no owner set at this point, so the search falls through to the world's first
	// controller.
	EXPECT_EQ(Button->GetOwningPlayer(), First);
	Screen->SetOwningPlayer(Second);
	EXPECT_EQ(Button->GetOwningPlayer(), Second);
	EXPECT_EQ(Screen->GetOwningPlayer(), Second);
	// The widget itself is not asked: only its ancestors.
	EXPECT_EQ(Root->GetOwningPlayer(), First);
	// Without a world there is nobody.
	EXPECT_EQ(MakeWidget(nullptr, TEXT("Loose"))->GetOwningPlayer(), nullptr);
	World->DestroyWorld(false);
}

TEST(VessaWidgetFocus, ADeferredRequestIsRetriedOnlyWhileNobodyMovedThatUsersFocus)
{
	FFocusWorld Fixture(TEXT("FocusWorldRetry"));
	UVessaWidget* Button = Fixture.Widget(TEXT("Button"));
	Button->SetIsFocusable(true);
	// With a record set, the token for user 0 carries the counter, which lets the retry notice a
	// change. The starting value 4 has no meaning of its own.
	Fixture.Services->UserRecord = NewObject<UObject>(Fixture.World);
	Fixture.Services->FocusChanges = 4;

	EXPECT_FALSE(Button->SetFocus(0, 0));
	Fixture.World->GetTimerManager().Tick(0.016f);
	// Nothing moved the focus, so the refused request and its retry make two.
	EXPECT_EQ(Fixture.Services->Requests.Num(), 2);

	EXPECT_FALSE(Button->SetFocus(0, 0));
	// Moving the counter from 4 to 5 before the tick makes the pending retry out of date. The
	// third request is the direct call, and no fourth follows.
	Fixture.Services->FocusChanges = 5;
	Fixture.World->GetTimerManager().Tick(0.016f);
	EXPECT_EQ(Fixture.Services->Requests.Num(), 3);

	// A widget gone by the next tick cancels its retry.
	EXPECT_FALSE(Button->SetFocus(0, 0));
	Button->MarkAsGarbage();
	Fixture.World->GetTimerManager().Tick(0.016f);
	// The fourth request is again the direct call alone.
	EXPECT_EQ(Fixture.Services->Requests.Num(), 4);
}
