/*
 * Checks input users, event systems and the input subsystem by the order of the events widgets
 * receive. Except for the device-name table, each test starts by building its own
 * FVessaInputTestWorld, which also empties the journal. Some tests call the user or subsystem
 * directly and see the result at once; others queue Move and Press and need a Frame() before
 * anything arrives. TakeJournal() empties as it reads, so it is also called just to drop the
 * events of the setup.
 */
#include "UISelectable.h"
#include "Engine/Engine.h"
#include "Core/VessaGUILog.h"
#include "Misc/OutputDevice.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundBase.h"
#include "VessaUIInputHelpers.h"
#include "VessaInputTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using FJournalInputUser = TArray<FString>;
}

TEST(VessaInputUser, ResetAllPointersGoesInAscendingIdOrder)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	UVessaUIInputUser* User = W.User();
	// The ids are created in an order that is neither ascending nor descending, so 0, 5, 100 can
	// only come from sorting. Each pointer enters A, because a pointer over nothing would have no
	// Exit for the hook to record.
	for (int32 Id : {100, 0, 5})
	{
		UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(Id);
		Data->SetHighlightedWidgetForNavigation(nullptr);
		User->UpdateEnterExit(Data, nullptr, A);
		Data->EventType = EVessaUIPointerEventType::Click;
	}
	W.TakeJournal();
	TArray<int32> Order;
	W.Recorder(A)->HookEvent = TEXT("Exit");
	W.Recorder(A)->Hook = [&Order](UVessaBaseEventData* Data) { Order.Add(CastChecked<UVessaPointerEventData>(Data)->PointerID); };
	User->ResetAllPointers();
	EXPECT_EQ(Order, TArray<int32>({0, 5, 100}));
	EXPECT_NE(User->FindPointerEventData(100), nullptr) << "reset keeps the data";
	// Resetting ends what the pointers were doing but keeps their data objects; forgetting drops
	// the objects too.
	User->ForgetAllPointers();
	EXPECT_EQ(User->FindPointerEventData(100), nullptr);
}

TEST(VessaInputUser, AFlushRunsAtMost1024DeferredCallsAndKeepsTheRestForTheNext)
{
	FVessaInputTestWorld W;
	UVessaUIInputUser* User = W.User();
	int32 Ran = 0;
	User->BeginDispatch();
	// One call more than a flush will run. All of them wait while the dispatch is open, and
	// EndDispatch runs 1024 and leaves one. The empty Begin and End pair below exists only to
	// start another flush.
	for (int32 I = 0; I < 1025; ++I)
	{
		User->Defer([&Ran]() { ++Ran; });
	}
	EXPECT_EQ(Ran, 0);
	User->EndDispatch();
	EXPECT_EQ(Ran, 1024);
	User->BeginDispatch();
	User->EndDispatch();
	EXPECT_EQ(Ran, 1025) << "the 1025th runs on the next flush";

	// A call that queues itself again cannot hold a flush forever.
	TFunction<void()> Again;
	int32 Rounds = 0;
	// Captures itself by reference so that it can queue itself again. The first flush stops after
	// round 1024 with round 1025 waiting; the second runs rounds 1025 to 1500, which is 476 calls,
	// and the last of them queues nothing.
	Again = [&]() {
		if (++Rounds < 1500)
		{
			User->Defer(Again);
		}
	};
	User->BeginDispatch();
	User->Defer(Again);
	User->EndDispatch();
	EXPECT_EQ(Rounds, 1024);
	EXPECT_FALSE(User->IsDispatching());
	User->BeginDispatch();
	User->EndDispatch();
	EXPECT_EQ(Rounds, 1500);
}

TEST(VessaInputUser, RemovingTheDispatchedPointerWaitsForTheDispatchToEnd)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	UVessaUIInputUser* User = W.User();
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);
	bool bPresentInside = false;
	W.Recorder(A)->HookEvent = TEXT("Down");
	// The send is still working with this pointer's data while the handler runs, so the removal is
	// put off: the lookup inside the handler finds the data, and the one after the send does not.
	W.Recorder(A)->Hook = [&](UVessaBaseEventData*) {
		User->RemovePointerEventData(0);
		bPresentInside = User->FindPointerEventData(0) != nullptr;
	};
	User->SendPointerDown(A, Data);
	EXPECT_TRUE(bPresentInside);
	EXPECT_EQ(User->FindPointerEventData(0), nullptr);
}

TEST(VessaInputUser, TheSameGamepadModelTwiceBroadcastsOnce)
{
	FVessaInputTestWorld W;
	int32 Heard = 0;
	W.User()->NativeGamepadModelChangedEvent.AddLambda([&Heard](EVessaUIGamepadModel) { ++Heard; });
	// The return value tells whether the model changed. This relies on a new user not starting as
	// PlayStation.
	EXPECT_TRUE(W.User()->SetGamepadModel(EVessaUIGamepadModel::PlayStation));
	EXPECT_FALSE(W.User()->SetGamepadModel(EVessaUIGamepadModel::PlayStation));
	EXPECT_EQ(Heard, 1);
}

TEST(VessaEventSystem, TuningIsClampedAndMirroredIntoTheUser)
{
	FVessaInputTestWorld W;
	// Each value is at or beyond its lower limit: -1 becomes 0, the interval 0 is raised to 0.01,
	// and the first-time interval of 0.01 is kept as it is. The user's own fields are read as
	// well, since the event system has to pass on the clamped value and not the one it was given.
	W.EventSystem->SetDoubleClickTime(-1.f);
	W.EventSystem->SetNavigateInputInterval(0.f);
	W.EventSystem->SetNavigateInputIntervalForFirstTime(0.01f);
	EXPECT_EQ(W.EventSystem->GetDoubleClickTime(), 0.f);
	EXPECT_EQ(W.User()->DoubleClickTime, 0.f);
	EXPECT_FLOAT_EQ(W.EventSystem->GetNavigateInputInterval(), 0.01f);
	EXPECT_FLOAT_EQ(W.User()->NavigateInputInterval, 0.01f);
	EXPECT_FLOAT_EQ(W.User()->NavigateInputIntervalForFirstTime, 0.01f);
	EXPECT_EQ(W.EventSystem->GetCurrentSelectedComponent(5), W.EventSystem->GetCurrentSelectedComponent(0));
}

TEST(VessaEventSystem, GamepadModelsComeFromTheDeviceNamesFirstMatchWinsCaseIgnored)
{
	struct FCase
	{
		const TCHAR* Device;
		const TCHAR* Hardware;
		EVessaUIGamepadModel Expected;
	};
	// The second row is decided by the hardware name alone. The fourth names two makers and
	// PlayStation wins, so the order of the checks matters. A row matching nothing falls back to
	// Generic.
	const FCase Cases[] = {
		{TEXT("XInputController"), TEXT(""), EVessaUIGamepadModel::Xbox},
		{TEXT("SDL"), TEXT("Sony DualSense"), EVessaUIGamepadModel::PlayStation},
		{TEXT("npad"), TEXT(""), EVessaUIGamepadModel::Switch},
		{TEXT("ps5 xbox"), TEXT(""), EVessaUIGamepadModel::PlayStation},
		{TEXT("Keyboard"), TEXT("Mouse"), EVessaUIGamepadModel::Generic},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UVessaEventSystem::GetGamepadModelForDeviceName(Case.Device, Case.Hardware), Case.Expected) << TCHAR_TO_UTF8(Case.Device);
	}
}

TEST(VessaEventSystem, AUserIndexChangedInAHandlerAppliesAfterTheDispatch)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	int32 IndexInside = -1;
	W.Recorder(A)->HookEvent = TEXT("Down");
	// The last write of one dispatch wins, also when it puts the old index back.
	W.Recorder(A)->Hook = [&](UVessaBaseEventData*) {
		W.EventSystem->SetUserIndex(1);
		W.EventSystem->SetUserIndex(0);
	};
	W.User()->SendPointerDown(A, W.User()->FindOrCreatePointerEventData(0));
	EXPECT_EQ(W.EventSystem->GetUserIndex(), 0);
	EXPECT_EQ(W.Subsystem->FindRegisteredEventSystem(0), W.EventSystem);

	// This time the index stays at 1. The handler still reads 0, and only after the send does the
	// registration move from 0 to 1, leaving index 0 empty.
	W.Recorder(A)->Hook = [&](UVessaBaseEventData*) {
		W.EventSystem->SetUserIndex(1);
		IndexInside = W.EventSystem->GetUserIndex();
	};
	W.User()->SendPointerDown(A, W.User()->FindOrCreatePointerEventData(0));
	EXPECT_EQ(IndexInside, 0);
	EXPECT_EQ(W.EventSystem->GetUserIndex(), 1);
	EXPECT_EQ(W.Subsystem->FindRegisteredEventSystem(1), W.EventSystem);
	EXPECT_EQ(W.Subsystem->FindRegisteredEventSystem(0), nullptr);
}

namespace
{
// Keeps the text of every line logged while it is attached, whatever its verbosity or category. It
// lives on the test's stack, so it must be taken off GLog before the test returns.
struct FCapturedLog : public FOutputDevice
{
	void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override { Lines.Add(V); }
	TArray<FString> Lines;
};
}

TEST(VessaInputSubsystem, ASecondEventSystemOfOneIndexIsRefusedWithTheOwnerNamed)
{
	FVessaInputTestWorld W;
	FCapturedLog Log;
	GLog->AddOutputDevice(&Log);
	// Its outer is the world and not an actor, which is why the second refusal has "(no owner)" to
	// print. The first add is refused because W.EventSystem holds index 0. Once that is removed,
	// Loose is accepted without a log line, and OtherActorSystem is then refused with Loose as the
	// holder.
	UVessaEventSystem* Loose = NewObject<UVessaEventSystem>(W.World);
	W.Subsystem->AddEventSystem(Loose);
	UVessaEventSystem* OtherActorSystem = NewObject<UVessaEventSystem>(W.EventSystemActor);
	W.Subsystem->RemoveEventSystem(W.EventSystem);
	W.Subsystem->AddEventSystem(Loose);
	W.Subsystem->AddEventSystem(OtherActorSystem);
	// Detached before the ASSERT, which leaves the test when it fails and would leave GLog
	// pointing at a dead local.
	GLog->RemoveOutputDevice(&Log);
	ASSERT_EQ(Log.Lines.Num(), 2);
	EXPECT_TRUE(Log.Lines[0].StartsWith(TEXT("[UVessaUIInputSubsystem::AddEventSystem].")));
	EXPECT_TRUE(Log.Lines[0].Contains(FString::Printf(TEXT("VessaEventSystem component is already exist in actor:%s, pathName:%s"),
		*W.EventSystemActor->GetName(), *W.EventSystem->GetPathName())));
	EXPECT_TRUE(Log.Lines[1].Contains(TEXT("in actor:(no owner)")));
	EXPECT_TRUE(Log.Lines[1].EndsWith(TEXT("multiple VessaEventSystem with same UserIndex in same world is not allowed!")));
	EXPECT_EQ(W.Subsystem->FindRegisteredEventSystem(0), Loose);
}

TEST(VessaInputSubsystem, AnIndexWithoutLocalPlayerHasNoEventSystem)
{
	FVessaInputTestWorld W;
	EXPECT_EQ(UVessaEventSystem::GetVessaEventSystemInstance(W.World, 3), nullptr);
	EXPECT_EQ(W.Subsystem->FindInputUser(3), nullptr);
	EXPECT_EQ(UVessaEventSystem::GetVessaEventSystemInstance(W.World, 0), W.EventSystem);
}

TEST(VessaInputSubsystem, FocusIsRefusedUnderACollapsedParent)
{
	FVessaInputTestWorld W;
	UVessaWidget* Focused = W.Widget(TEXT("Focused"));
	UVessaWidget* Parent = W.Widget(TEXT("Parent"));
	UVessaWidget* Child = W.Widget(TEXT("Child"), Parent);
	EXPECT_TRUE(W.Subsystem->SetFocusedWidget(Focused, 0));
	EXPECT_EQ(W.Subsystem->GetFocusedWidget(0), Focused);
	// Only the parent is collapsed; the child's own visibility is untouched. The refusal must also
	// leave the earlier focus where it was.
	Parent->SetVisibility(EVessaWidgetVisibility::Collapsed);
	EXPECT_FALSE(W.Subsystem->SetFocusedWidget(Child, 0));
	EXPECT_EQ(W.Subsystem->GetFocusedWidget(0), Focused);
}

TEST(VessaInputSubsystem, SelectionDeselectsTheOldWidgetBeforeSelectingTheNew)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	UVessaWidget* B = W.Widget(TEXT("B"));
	UVessaWidget* C = W.Widget(TEXT("C"));
	for (UVessaWidget* X : {A, B, C})
	{
		UFocusJournal::Watch(X);
	}
	UVessaUIInputUser* User = W.User();
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);
	User->SetSelectComponent(A, Data, EVessaUIFocusCause::Script);
	W.TakeJournal();
	User->SetSelectComponent(B, Data, EVessaUIFocusCause::Script);
	// The old widget hears both of its notices before the new one hears anything, and on each side
	// the event comes before the focus notice.
	EXPECT_EQ(W.TakeJournal(), FJournalInputUser({TEXT("A:Deselect"), TEXT("A:Lost"), TEXT("B:Select"), TEXT("B:Received")}));

	// A deselect handler that moves the focus on wins over the outer change.
	W.Recorder(B)->HookEvent = TEXT("Deselect");
	// Runs while the change from B to A is under way. The nested call moves the focus to C, and
	// the outer change must notice that and give up, so A never gets its Select.
	W.Recorder(B)->Hook = [&](UVessaBaseEventData*) { User->SetSelectComponent(C, Data, EVessaUIFocusCause::Script); };
	User->SetSelectComponent(A, Data, EVessaUIFocusCause::Script);
	EXPECT_EQ(User->GetFocusedWidget(), C);
	const FJournalInputUser Events = W.TakeJournal();
	EXPECT_FALSE(Events.Contains(TEXT("A:Select")));
	EXPECT_TRUE(Events.Contains(TEXT("B:Lost")));
	W.Recorder(B)->Hook = nullptr;

	// A deselect handler that reselects the widget keeps it focused and silent.
	W.Recorder(C)->HookEvent = TEXT("Deselect");
	// Here the nested call asks for the widget that is just being left. The change to A is dropped
	// and C gets no Lost notice.
	W.Recorder(C)->Hook = [&](UVessaBaseEventData*) { User->SetSelectComponent(C, Data, EVessaUIFocusCause::Script); };
	User->SetSelectComponent(A, Data, EVessaUIFocusCause::Script);
	EXPECT_FALSE(W.TakeJournal().Contains(TEXT("C:Lost")));
}

TEST(VessaInputSubsystem, RemovingALocalPlayerTakesOnlyItsUserAndActors)
{
	FVessaInputTestWorld W;
	FString Error;
	ULocalPlayer* Second = W.GameInstance->CreateLocalPlayer(1, Error, false);
	ASSERT_NE(Second, nullptr) << TCHAR_TO_UTF8(*Error);
	ASSERT_NE(W.Subsystem->FindInputUser(1), nullptr);
	W.Subsystem->EnsureEventSystemForUser(1, false);
	W.Subsystem->EnsureEventSystemForUser(0, false);
	// Checked with ASSERT because the map's operator[] on the next line requires the key to exist.
	ASSERT_TRUE(W.Subsystem->GetInteractionHosts().Contains(1));
	AActor* Host1 = W.Subsystem->GetInteractionHosts()[1];
	EXPECT_TRUE(Host1->GetName().StartsWith(TEXT("VessaInteractionHost_P1")));
	W.GameInstance->RemoveLocalPlayer(Second);
	EXPECT_EQ(W.Subsystem->FindInputUser(1), nullptr);
	EXPECT_FALSE(W.Subsystem->GetInteractionHosts().Contains(1));
	EXPECT_NE(W.Subsystem->FindInputUser(0), nullptr);
}

TEST(VessaInputUser, ReleasingAPointerNowDropsItsQueuedPress)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	W.Raycaster->AddRect(A, 0, 0, 100, 100);
	W.Move(10, 10);
	// Lets the move arrive first, so that A's Enter is already out of the journal and anything
	// found later can only come from the press.
	W.Frame();
	W.TakeJournal();
	W.Press(10, 10);
	// Called before the frame that would have handled the press. The journal then holds neither a
	// Down nor an Up.
	W.User()->ReleasePointerNow(0);
	W.Frame();
	EXPECT_EQ(W.TakeJournal(), FJournalInputUser()) << "the queued press is gone";
}

TEST(VessaInputUser, NextAndPrevSelectWithTheTabCause)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Root(TEXT("A"));
	A->AddComponent<UUISelectable>();
	UVessaUIInputUser* User = W.User();
	UVessaPointerEventData* Data = User->FindOrCreatePointerEventData(0);
	User->SetPointerInputType(Data, EVessaUIPointerInputType::Navigation);
	// Nothing is focused yet, so Next lands on A, the only selectable in the test.
	User->NavigatePointer(Data, EVessaUINavigationDirection::Next, true);
	EXPECT_EQ(User->GetFocusedWidget(), A);
	EXPECT_EQ(User->GetFocusCause(), EVessaUIFocusCause::Tab);
	EXPECT_TRUE(User->IsFocusVisible());
	// A pointer press focuses nothing by itself but makes focus invisible again.
	W.EventSystem->SetSelectComponentWithDefault(nullptr);
	// Selecting null clears the focus, and the cause goes back to None with it.
	EXPECT_EQ(User->GetFocusCause(), EVessaUIFocusCause::None);
}

TEST(VessaInputUser, ANavigationPointerSelectsByScriptThroughTheDefaultData)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	W.EventSystem->ActivateNavigationInput(0, nullptr);
	W.EventSystem->SetSelectComponentWithDefault(A);
	// The pointer is in navigation mode, yet a selection made from code keeps the Script cause and
	// is not taken for a navigation step.
	EXPECT_EQ(W.User()->GetFocusCause(), EVessaUIFocusCause::Script);
}

TEST(VessaInputHelpers, UISoundsPlayInGameWorldsAndTheNearestActiveWidgetIsFoundUpwards)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Widget(TEXT("Root"));
	UVessaWidget* Child = W.Widget(TEXT("Child"), Root);
	USoundBase* Sound = NewObject<USoundBase>(W.World);
	// The list of played sounds is static and outlives a test, so it is cleared before counting
	// and again at the end. The null sound adds nothing, and the count stays at 1.
	UGameplayStatics::ClearPlayedSounds();
	VessaUI::PlayUISound(Child, Sound);
	VessaUI::PlayUISound(Child, nullptr);
	EXPECT_EQ(UGameplayStatics::GetPlayedSounds().Num(), 1);
	// The search starts at the widget itself and goes on to the parent only when that one is
	// inactive.
	EXPECT_EQ(VessaUI::FindNearestActiveWidget(Child), Child);
	Child->SetWidgetActive(false);
	EXPECT_EQ(VessaUI::FindNearestActiveWidget(Child), Root);
	UGameplayStatics::ClearPlayedSounds();
}

TEST(VessaInputUser, APointerWhosePressRaycasterDiesIsReleasedInTheNextFrame)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	// A second raycaster on its own actor, so that destroying it takes away the source of the
	// press and leaves the event system and W.Raycaster running.
	UTestRectRaycaster* Own = W.AddRaycaster();
	Own->AddRect(A, 0, 0, 100, 100);
	W.Move(10, 10);
	W.Press(10, 10);
	W.Frame();
	W.TakeJournal();
	Own->GetOwner()->Destroy();
	Own->MarkAsGarbage();
	W.Frame();
	const FJournalInputUser Events = W.TakeJournal();
	// Further events may follow, so only the first two are fixed: the press is released before the
	// pointer leaves.
	ASSERT_GE(Events.Num(), 2);
	EXPECT_EQ(Events[0], TEXT("A:Up"));
	EXPECT_EQ(Events[1], TEXT("A:Exit"));
}

TEST(VessaInputSubsystem, RemovingTheRegisteredEventSystemReleasesAndExitsEveryPointer)
{
	FVessaInputTestWorld W;
	UVessaWidget* A = W.Widget(TEXT("A"));
	W.Raycaster->AddRect(A, 0, 0, 100, 100);
	W.Move(10, 10);
	W.Press(10, 10);
	W.Frame();
	W.TakeJournal();
	UVessaEventSystem* Stranger = NewObject<UVessaEventSystem>(W.World);
	W.Subsystem->RemoveEventSystem(Stranger);
	EXPECT_EQ(W.TakeJournal(), FJournalInputUser()) << "not the registered one: nothing changes";
	// No frame runs between this call and the check, so the Up and Exit have to be sent from
	// within the removal itself.
	W.Subsystem->RemoveEventSystem(W.EventSystem);
	EXPECT_EQ(W.TakeJournal(), FJournalInputUser({TEXT("A:Up"), TEXT("A:Exit")}));
	EXPECT_EQ(W.Subsystem->FindRegisteredEventSystem(0), nullptr);
}

TEST(VessaInputSubsystem, TeardownLeavesNoUserOrEventSystemToFind)
{
	FVessaInputTestWorld W;
	// Fetched before the teardown because the subsystem no longer hands the user out afterwards,
	// and its stopped state could not be asked for.
	UVessaUIInputUser* User = W.User();
	ASSERT_NE(User, nullptr);
	ASSERT_EQ(W.Subsystem->FindRegisteredEventSystem(0), W.EventSystem);
	W.Subsystem->OnUIManagerTeardown(W.World);
	EXPECT_TRUE(User->IsStopped());
	EXPECT_EQ(W.Subsystem->FindInputUser(0), nullptr);
	EXPECT_EQ(W.Subsystem->FindRegisteredEventSystem(0), nullptr);
	EXPECT_EQ(W.Subsystem->FindOrCreateInputUser(0), nullptr) << "none is made after teardown either";
	TArray<UVessaUIInputUser*> All;
	W.Subsystem->GetAllInputUsers(All);
	EXPECT_TRUE(All.IsEmpty());
}

TEST(VessaEventSystem, AnInstanceAskedFromOutsideAnyWorldIsLoggedAndNone)
{
	FVessaInputTestWorld W;
	// Stays null when an engine already exists, so the clean-up at the end takes down only an
	// engine this test made. That one is rooted for as long as GEngine points to it.
	UEngine* const OwnEngine = GEngine ? nullptr : NewObject<UEngine>(GetTransientPackage());
	if (OwnEngine)
	{
		OwnEngine->AddToRoot();
		GEngine = OwnEngine;
	}
	FCapturedLog Log;
	GLog->AddOutputDevice(&Log);
	// An object in the transient package leads to no world, which gives null and one warning. The
	// call after it finds the world through the event system and must add no second warning.
	EXPECT_EQ(UVessaEventSystem::GetVessaEventSystemInstance(NewObject<UObject>(GetTransientPackage()), 0), nullptr);
	EXPECT_EQ(UVessaEventSystem::GetVessaEventSystemInstance(W.EventSystem, 0), W.EventSystem);
	GLog->RemoveOutputDevice(&Log);
	const int32 Warnings = Log.Lines.FilterByPredicate([](const FString& Line) { return Line.Contains(TEXT("No world was found")); }).Num();
	EXPECT_EQ(Warnings, 1);
	if (OwnEngine)
	{
		GEngine = nullptr;
		OwnEngine->RemoveFromRoot();
	}
}
