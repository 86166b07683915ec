#include "../VessaWidgetTestTypes.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaUISettings.h"
#include "Components/ActorComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/App.h"
#include "UserWidget/VessaWidgetTree.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationManager.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

namespace
{
class UCountingLayout : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UCountingLayout, UVessaPanelLayoutBase, VessaGUITests)

public:
	void ArrangeChildren() override
	{
		++Arranges;
		if (OnArrange)
		{
			OnArrange();
		}
		Super::ArrangeChildren();
	}
	TFunction<void()> OnArrange;
	void CaptureAnimationSnapshots() override { ++CycleBegins; }
	void PlayLayoutAnimation() override { ++CycleEnds; }
	int32 Arranges = 0;
	int32 CycleBegins = 0;
	int32 CycleEnds = 0;
};

class UCultureListener : public UObject, public IVessaUICultureChangedInterface
{
	UCLASS_BODY(UCultureListener, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(IVessaUICultureChangedInterface)

public:
	void OnCultureChanged_Implementation() override { ++Notices; }
	int32 Notices = 0;
};

// Runs its hook when its widget unregisters it: in a teardown's second pass, after the
// widgets listed before its widget have been unregistered.
class UUnregisterWatcher : public UVessaUIBehaviour
{
	UCLASS_BODY(UUnregisterWatcher, UVessaUIBehaviour, VessaGUITests)

public:
	void OnUnregister() override
	{
		if (OnUnregisterHook)
		{
			OnUnregisterHook();
		}
		Super::OnUnregister();
	}
	TFunction<void()> OnUnregisterHook;
};

struct FManagerWorld
{
	FManagerWorld()
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("ManagerTickWorld%d"), ++Serial)));
		Manager = UVessaUIManagerWorldSubsystem::Get(World);
		World->BeginPlay();
	}
	~FManagerWorld() { World->DestroyWorld(false); }
	UVessaWidget* Started(const TCHAR* Name, UVessaWidget* Parent = nullptr)
	{
		UVessaWidget* Widget = MakeWidget(World, Name);
		if (Parent)
		{
			Parent->AddChild(Widget);
		}
		UVessaWidget::RegisterHierarchy(Widget);
		return Widget;
	}
	UWorld* World = nullptr;
	UVessaUIManagerWorldSubsystem* Manager = nullptr;
};
}

TEST(VessaUIManagerTick, DisablingDuringTheWalkTakesLaterBehavioursAtOnceAndEarlierOnesAfterTheWalk)
{
	FManagerWorld W;
	UVessaWidget* Root = W.Started(TEXT("Root"));
	UTestBehaviour* First = Root->AddComponent<UTestBehaviour>();
	UTestBehaviour* Second = Root->AddComponent<UTestBehaviour>();
	UTestBehaviour* Third = Root->AddComponent<UTestBehaviour>();
	W.World->Tick(LEVELTICK_All, 0.1f);
	ASSERT_EQ(W.Manager->GetTickList().Num(), 3);
	const int32 Before[3] = {First->Ticks, Second->Ticks, Third->Ticks};

	// The second disables itself (at the walk's index) and the third (after it).
	Second->OnTickHook = [Third](UTestBehaviour* Self)
	{
		Self->DisableComponent();
		Third->DisableComponent();
	};
	W.World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(First->Ticks, Before[0] + 1);
	EXPECT_EQ(Second->Ticks, Before[1] + 1);
	EXPECT_EQ(Third->Ticks, Before[2]);
	EXPECT_EQ(W.Manager->GetTickList(), (TArray<TWeakObjectPtr<UVessaUIBehaviour>>{First}));
}

TEST(VessaUIManagerTick, AnAncestorAndItsDescendantDirtyGiveOneLayout)
{
	FManagerWorld W;
	UVessaWidget* Root = W.Started(TEXT("Root"));
	UVessaWidget* Child = W.Started(TEXT("Child"), Root);
	UCountingLayout* RootLayout = Cast<UCountingLayout>(Root->CreateNewLayoutContainer(UCountingLayout::StaticClass()));
	UCountingLayout* ChildLayout = Cast<UCountingLayout>(Child->CreateNewLayoutContainer(UCountingLayout::StaticClass()));
	ASSERT_TRUE(RootLayout && ChildLayout);
	W.World->Tick(LEVELTICK_All, 0.1f);
	RootLayout->Arranges = ChildLayout->Arranges = RootLayout->CycleBegins = RootLayout->CycleEnds = 0;

	RootLayout->InvalidateLayout();
	ChildLayout->InvalidateLayout();
	W.Manager->AddPendingWidget(Child);
	W.Manager->AddPendingWidget(Root);
	W.Manager->AddPendingWidget(Child);
	W.World->Tick(LEVELTICK_All, 0.1f);
	// The root's layout covers the child once, in the root's order.
	EXPECT_EQ(RootLayout->Arranges, 1);
	EXPECT_EQ(ChildLayout->Arranges, 1);
	EXPECT_EQ(RootLayout->CycleBegins, 1);
	EXPECT_EQ(RootLayout->CycleEnds, 1);
	EXPECT_EQ(W.Manager->GetLayoutDirtyWidgets().Num(), 0);
}

TEST(VessaUIManagerTick, LayoutMarksMadeDuringACycleRunInTheNextCycleAndThePassStopsAfter32)
{
	FManagerWorld W;
	UVessaWidget* Root = W.Started(TEXT("Root"));
	UVessaWidget* Other = W.Started(TEXT("Other"));
	UCountingLayout* RootLayout = Cast<UCountingLayout>(Root->CreateNewLayoutContainer(UCountingLayout::StaticClass()));
	UCountingLayout* OtherLayout = Cast<UCountingLayout>(Other->CreateNewLayoutContainer(UCountingLayout::StaticClass()));
	W.World->Tick(LEVELTICK_All, 0.1f);
	RootLayout->Arranges = OtherLayout->Arranges = 0;

	// The root marks the other widget once: it is laid out in the same tick.
	bool bMarked = false;
	RootLayout->OnArrange = [&]()
	{
		if (!bMarked)
		{
			bMarked = true;
			OtherLayout->InvalidateLayout();
			W.Manager->AddPendingWidget(Other);
		}
	};
	RootLayout->InvalidateLayout();
	W.Manager->AddPendingWidget(Root);
	W.World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(RootLayout->Arranges, 1);
	EXPECT_EQ(OtherLayout->Arranges, 1);
	EXPECT_EQ(W.Manager->GetLayoutPassNumber(), 2);

	// A layout that always marks itself again stops after 32 cycles and waits for the next tick.
	RootLayout->Arranges = 0;
	RootLayout->OnArrange = [&]()
	{
		RootLayout->InvalidateLayout();
		W.Manager->AddPendingWidget(Root);
	};
	RootLayout->InvalidateLayout();
	W.Manager->AddPendingWidget(Root);
	W.World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(RootLayout->Arranges, 32);
	EXPECT_EQ(W.Manager->GetLayoutDirtyWidgets().Num(), 1);
	RootLayout->OnArrange = nullptr;
}

namespace
{
// The widgets waiting for layout, without the empty entries of widgets destroyed meanwhile.
TArray<UVessaWidget*> VessaUIManagerTickTests_Queued(const UVessaUIManagerWorldSubsystem* Manager)
{
	TArray<UVessaWidget*> Out;
	for (const TWeakObjectPtr<UVessaWidget>& Entry : Manager->GetLayoutDirtyWidgets())
	{
		if (UVessaWidget* Widget = Entry.Get(true))
		{
			Out.Add(Widget);
		}
	}
	return Out;
}
}

TEST(VessaUIManagerTick, ADestroyedWidgetLeavesTheLayoutQueueAndTheOthersKeepTheirPlaceAndLayoutOnce)
{
	FManagerWorld W;
	UVessaWidget* Root = W.Started(TEXT("Root"));
	UCountingLayout* RootLayout = Cast<UCountingLayout>(Root->CreateNewLayoutContainer(UCountingLayout::StaticClass()));
	ASSERT_NE(RootLayout, nullptr);
	W.World->Tick(LEVELTICK_All, 0.1f);
	ASSERT_TRUE(VessaUIManagerTickTests_Queued(W.Manager).IsEmpty());

	// Trees built and destroyed between two frames, as a screen that opens and closes views does:
	// what is left waiting is the same after each round, and only the living.
	TArray<UVessaWidget*> Kept;
	TArray<int32> QueuedAfterRound;
	for (int32 Round = 0; Round < 3; ++Round)
	{
		UVessaWidget* Doomed = W.Started(*FString::Printf(TEXT("Doomed%d"), Round));
		for (int32 Index = 0; Index < 60; ++Index)
		{
			UVessaWidget* Child = W.Started(*FString::Printf(TEXT("Child%d_%d"), Round, Index), Doomed);
			W.Manager->AddPendingWidget(Child);
		}
		W.Manager->AddPendingWidget(Doomed);
		UVessaWidget* Survivor = W.Started(*FString::Printf(TEXT("Survivor%d"), Round));
		W.Manager->AddPendingWidget(Survivor);
		Kept.Add(Survivor);
		Doomed->DestroyWidget();
		const TArray<UVessaWidget*> Queued = VessaUIManagerTickTests_Queued(W.Manager);
		for (UVessaWidget* Widget : Queued)
		{
			EXPECT_NE(Widget->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed) << TCHAR_TO_UTF8(*Widget->GetDisplayName());
		}
		QueuedAfterRound.Add(Queued.Num() - Kept.Num());
	}
	EXPECT_EQ(QueuedAfterRound[1], QueuedAfterRound[0]);
	EXPECT_EQ(QueuedAfterRound[2], QueuedAfterRound[0]);
	for (UVessaWidget* Survivor : Kept)
	{
		EXPECT_TRUE(VessaUIManagerTickTests_Queued(W.Manager).Contains(Survivor));
	}

	// Marking a widget that waits already, after the queue closed its holes, adds nothing; the
	// survivors stay in marking order.
	W.Manager->AddPendingWidget(Kept[0]);
	W.Manager->AddPendingWidget(Root);
	W.Manager->AddPendingWidget(Root);
	TArray<UVessaWidget*> Order;
	int32 RootEntries = 0;
	for (UVessaWidget* Widget : VessaUIManagerTickTests_Queued(W.Manager))
	{
		if (Kept.Contains(Widget))
		{
			Order.Add(Widget);
		}
		RootEntries += Widget == Root ? 1 : 0;
	}
	EXPECT_EQ(Order, Kept);
	EXPECT_EQ(RootEntries, 1);

	RootLayout->InvalidateLayout();
	RootLayout->Arranges = 0;
	W.World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(RootLayout->Arranges, 1);
	EXPECT_EQ(W.Manager->GetLayoutDirtyWidgets().Num(), 0);
}

// Widgets woken after others were queued, destroyed and collected, possibly in the collected
// ones' places in the object table, are queued once each however often they are marked, and
// no live entry of theirs stays once they are destroyed in turn.
TEST(VessaUIManagerTick, WidgetsInTheCollectedOnesPlacesQueueOnceAndLeaveTheQueue)
{
	FManagerWorld W;
	UVessaWidget* Root = W.Started(TEXT("Root"));
	W.World->Tick(LEVELTICK_All, 0.1f);
	for (int32 Round = 0; Round < 3; ++Round)
	{
		SCOPED_TRACE(Round);
		UVessaWidget* Doomed = W.Started(*FString::Printf(TEXT("Doomed%d"), Round), Root);
		TArray<UVessaWidget*> Marked{Doomed};
		for (int32 Index = 0; Index < 80; ++Index)
		{
			Marked.Add(W.Started(*FString::Printf(TEXT("Child%d_%d"), Round, Index), Doomed));
		}
		for (int32 Pass = 0; Pass < 2; ++Pass)
		{
			for (UVessaWidget* Widget : Marked)
			{
				W.Manager->AddPendingWidget(Widget);
			}
		}
		const TArray<UVessaWidget*> Queued = VessaUIManagerTickTests_Queued(W.Manager);
		for (UVessaWidget* Widget : Marked)
		{
			int32 Entries = 0;
			for (UVessaWidget* Entry : Queued)
			{
				Entries += Entry == Widget ? 1 : 0;
			}
			EXPECT_EQ(Entries, 1) << TCHAR_TO_UTF8(*Widget->GetDisplayName());
		}
		// Taken off its parent, the torn-down tree may be marked again: those entries are
		// garbage, skipped by the pass.
		Doomed->DestroyWidget();
		for (UVessaWidget* Entry : VessaUIManagerTickTests_Queued(W.Manager))
		{
			EXPECT_TRUE(!Marked.Contains(Entry) || !IsValid(Entry)) << TCHAR_TO_UTF8(*Entry->GetDisplayName());
		}
		W.World->AddToRoot();
		CollectGarbage();
		W.World->RemoveFromRoot();
	}
}

TEST(VessaUIManagerTick, CultureChangesBeforeATickGiveOneNoticePerListener)
{
	FManagerWorld W;
	UCultureListener* A = NewObject<UCultureListener>(W.World);
	UCultureListener* B = NewObject<UCultureListener>(W.World);
	UVessaUIManagerWorldSubsystem::RegisterVessaUICultureChangedEvent(A);
	UVessaUIManagerWorldSubsystem::RegisterVessaUICultureChangedEvent(B);
	UVessaUIManagerWorldSubsystem::RegisterVessaUICultureChangedEvent(B);
	FInternationalization::Get().OnCultureChanged().Broadcast();
	FInternationalization::Get().OnCultureChanged().Broadcast();
	FTextLocalizationManager::Get().OnTextRevisionChangedEvent.Broadcast();
	EXPECT_EQ(A->Notices, 0);
	W.World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(A->Notices, 1);
	EXPECT_EQ(B->Notices, 1);
	W.World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(A->Notices, 1);

	UVessaUIManagerWorldSubsystem::UnregisterVessaUICultureChangedEvent(A);
	FInternationalization::Get().OnCultureChanged().Broadcast();
	W.World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(A->Notices, 1);
	EXPECT_EQ(B->Notices, 2);
}

TEST(VessaUIManagerTick, TheEndOfFramePassRunsOncePerFramePlusOnceAfterEachTick)
{
	FManagerWorld W;
	const int32 Start = W.Manager->GetEndOfFramePassCount();
	W.Manager->Tick(0.1f);
	W.Manager->OnPreEndOfFrameUpdates(W.World);
	W.Manager->OnPreEndOfFrameUpdates(W.World);
	EXPECT_EQ(W.Manager->GetEndOfFramePassCount(), Start + 1);
	// Another world's notice is not ours.
	W.Manager->OnPreEndOfFrameUpdates(nullptr);
	EXPECT_EQ(W.Manager->GetEndOfFramePassCount(), Start + 1);
	// A tick in between forces one more in the same frame.
	W.Manager->Tick(0.1f);
	W.Manager->OnPreEndOfFrameUpdates(W.World);
	EXPECT_EQ(W.Manager->GetEndOfFramePassCount(), Start + 2);
	++GFrameCounter;
	W.Manager->OnPreEndOfFrameUpdates(W.World);
	W.Manager->OnPreEndOfFrameUpdates(W.World);
	EXPECT_EQ(W.Manager->GetEndOfFramePassCount(), Start + 3);
}

TEST(VessaUIManagerTick, ParkedWidgetsExpireAfterTheirLifetimeAndALifetimeOfZeroKeepsThem)
{
	FManagerWorld W;
	UVessaUISettings* Settings = GetMutableDefault<UVessaUISettings>();
	const float Saved = Settings->ParkedWidgetLifetimeSeconds;
	UVessaWidget* Root = W.Started(TEXT("Root"));
	UVessaWidget* Child = W.Started(TEXT("Child"), Root);
	ASSERT_TRUE(Root->RemoveChild(Child));
	EXPECT_TRUE(W.Manager->IsWidgetParked(Child));

	Settings->ParkedWidgetLifetimeSeconds = 0.f;
	W.World->Tick(LEVELTICK_All, 100.f);
	EXPECT_TRUE(IsValid(Child));

	Settings->ParkedWidgetLifetimeSeconds = 1.f;
	W.World->Tick(LEVELTICK_All, 0.5f);
	EXPECT_FALSE(IsValid(Child));
	EXPECT_FALSE(W.Manager->IsWidgetParked(Child));
	EXPECT_EQ(W.Manager->GetParkedWidgets().Num(), 0);
	Settings->ParkedWidgetLifetimeSeconds = Saved;
}

TEST(VessaUIManagerTick, MovesAreDeferredUntilShutdown)
{
	FManagerWorld W;
	EXPECT_TRUE(W.Manager->ShouldDeferTransformNotifications());
	W.Manager->Shutdown();
	EXPECT_FALSE(W.Manager->ShouldDeferTransformNotifications());
}

// The manager lists its widgets in the order they woke. Destroying many (enough that the list
// is closed up more than once), collecting them and waking new ones, possibly at the addresses
// the collected ones had, leaves exactly the live widgets in that order.
TEST(VessaUIManagerTick, RegisteredWidgetsStayInWakingOrderThroughManyDestructions)
{
	FManagerWorld W;
	const TArray<UVessaWidget*> Before = W.Manager->GetRegisteredWidgets();
	UVessaWidget* Root = W.Started(TEXT("Root"));
	TArray<UVessaWidget*> Expected = Before;
	Expected.Add(Root);
	TArray<UVessaWidget*> Doomed;
	for (int32 Index = 0; Index < 150; ++Index)
	{
		UVessaWidget* Child = W.Started(*FString::Printf(TEXT("Child%d"), Index), Root);
		(Index % 3 == 1 ? Doomed : Expected).Add(Child);
	}
	for (UVessaWidget* Widget : Doomed)
	{
		Widget->DestroyWidget();
	}
	EXPECT_EQ(W.Manager->GetRegisteredWidgets(), Expected);
	// The world is held for the collection; the destroyed widgets are not.
	W.World->AddToRoot();
	CollectGarbage();
	W.World->RemoveFromRoot();
	for (int32 Index = 0; Index < 60; ++Index)
	{
		Expected.Add(W.Started(*FString::Printf(TEXT("Late%d"), Index), Root));
	}
	EXPECT_EQ(W.Manager->GetRegisteredWidgets(), Expected);

	// A subtree's teardown takes its widgets out wherever they stand in the list.
	Expected = Before;
	Root->DestroyWidget();
	EXPECT_EQ(W.Manager->GetRegisteredWidgets(), Expected);
	UVessaWidget* Again = W.Started(TEXT("Again"));
	Expected.Add(Again);
	EXPECT_EQ(W.Manager->GetRegisteredWidgets(), Expected);
}

// A handler that runs partway through a teardown finds the manager's lists as if each widget
// before it had been forgotten on its own: gone from the registered list, the free roots and
// the layout queue, and the rest still there.
TEST(VessaUIManagerTick, HandlersInATeardownSeeTheWidgetsTornDownBeforeThemForgotten)
{
	FManagerWorld W;
	UVessaWidget* Root = W.Started(TEXT("Root"));
	TArray<UVessaWidget*> Before;
	for (int32 Index = 0; Index < 40; ++Index)
	{
		Before.Add(W.Started(*FString::Printf(TEXT("Before%d"), Index), Root));
	}
	UVessaWidget* Watched = W.Started(TEXT("Watched"), Root);
	UUnregisterWatcher* Watcher = Watched->AddComponent<UUnregisterWatcher>();
	TArray<UVessaWidget*> After;
	for (int32 Index = 0; Index < 40; ++Index)
	{
		After.Add(W.Started(*FString::Printf(TEXT("After%d"), Index), Root));
	}
	for (UVessaWidget* Widget : Before)
	{
		W.Manager->AddPendingWidget(Widget);
	}
	for (UVessaWidget* Widget : After)
	{
		W.Manager->AddPendingWidget(Widget);
	}
	TArray<UVessaWidget*> SeenRegistered;
	TArray<UVessaWidget*> SeenQueued;
	int32 Calls = 0;
	Watcher->OnUnregisterHook = [&]()
	{
		++Calls;
		SeenRegistered = W.Manager->GetRegisteredWidgets();
		SeenQueued = VessaUIManagerTickTests_Queued(W.Manager);
	};

	Root->DestroyWidget();
	ASSERT_EQ(Calls, 1);
	EXPECT_FALSE(SeenRegistered.Contains(Root));
	for (const TArray<UVessaWidget*>* Group : {&Before, &After})
	{
		const bool bForgotten = Group == &Before;
		for (UVessaWidget* Widget : *Group)
		{
			SCOPED_TRACE(TCHAR_TO_UTF8(*Widget->GetDisplayName()));
			EXPECT_EQ(SeenRegistered.Contains(Widget), !bForgotten);
			EXPECT_EQ(SeenQueued.Contains(Widget), !bForgotten);
		}
	}
	for (UVessaWidget* Widget : W.Manager->GetRegisteredWidgets())
	{
		EXPECT_NE(Widget->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed) << TCHAR_TO_UTF8(*Widget->GetDisplayName());
	}
	for (UVessaWidget* Widget : VessaUIManagerTickTests_Queued(W.Manager))
	{
		EXPECT_NE(Widget->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed) << TCHAR_TO_UTF8(*Widget->GetDisplayName());
	}
	// The holes the teardown left are closed: a screen that opens and closes views between two
	// frames would otherwise lengthen the queue with every view.
	EXPECT_LT(W.Manager->GetLayoutDirtyWidgets().Num(), Before.Num());
}

// A torn-down tree's root leaves the free roots, wherever it stands among them; the other roots
// keep their order, and tearing down a widget below a root leaves the roots as they were.
TEST(VessaUIManagerTick, ATornDownRootLeavesTheFreeRootsAndTheOthersKeepTheirOrder)
{
	FManagerWorld W;
	const TArray<TObjectPtr<UVessaWidget>> Before = W.Manager->GetFreeRoots();
	TArray<UVessaWidget*> Roots;
	for (int32 Index = 0; Index < 5; ++Index)
	{
		UVessaWidget* Root = W.Started(*FString::Printf(TEXT("Root%d"), Index));
		for (int32 Child = 0; Child < 40; ++Child)
		{
			W.Started(*FString::Printf(TEXT("Child%d_%d"), Index, Child), Root);
		}
		Roots.Add(Root);
	}
	auto FreeRoots = [&]()
	{
		TArray<UVessaWidget*> Out;
		for (UVessaWidget* Widget : W.Manager->GetFreeRoots())
		{
			if (!Before.Contains(Widget))
			{
				Out.Add(Widget);
			}
		}
		return Out;
	};
	ASSERT_EQ(FreeRoots(), Roots);

	Roots[1]->GetChildren()[0]->DestroyWidget();
	EXPECT_EQ(FreeRoots(), Roots);
	for (const int32 Doomed : {3, 0, 2})
	{
		UVessaWidget* Root = Roots[Doomed];
		SCOPED_TRACE(TCHAR_TO_UTF8(*Root->GetDisplayName()));
		Root->DestroyWidget();
		Roots.Remove(Root);
		EXPECT_EQ(FreeRoots(), Roots);
	}
}

TEST(VessaUIManagerTick, ATreesRootIsAFreeRootUnlessWhatHoldsTheTreeKeepsItAlive)
{
	FManagerWorld W;
	AActor* Actor = W.World->SpawnActor<AActor>();
	ASSERT_NE(Actor, nullptr);
	UActorComponent* Component = NewObject<UActorComponent>(Actor);
	struct FCase
	{
		const TCHAR* Name;
		UObject* TreeOuter;
		bool bRootIsFree;
	};
	const FCase Cases[] = {
		{TEXT("held by a component"), Component, false},
		{TEXT("held by an actor"), Actor, false},
		{TEXT("held by the world"), W.World, true},
		{TEXT("held by a widget"), MakeWidget(W.World, TEXT("TreeHolder")), true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Case.TreeOuter);
		Tree->RootWidget = MakeWidget(Tree, TEXT("TreeRoot"));
		UVessaWidget* Loose = MakeWidget(Tree, TEXT("LooseInTree"));
		UVessaWidget::RegisterHierarchy(Tree->RootWidget);
		UVessaWidget::RegisterHierarchy(Loose);
		EXPECT_EQ(W.Manager->GetFreeRoots().Contains(Tree->RootWidget.Get()), Case.bRootIsFree);
		// Any other parentless widget of a tree is the tree's alone, which the world holds.
		EXPECT_TRUE(W.Manager->GetFreeRoots().Contains(Loose));
	}
}

TEST(VessaUIManagerTick, OnlyWorldsThatDrawAUIHaveAManager)
{
	struct FCase
	{
		EWorldType::Type Type;
		bool bDedicatedServer;
		bool bCommandlet;
		bool bHasManager;
	};
	const FCase Cases[] = {
		{EWorldType::Game, false, false, true},
		{EWorldType::Editor, false, false, true},
		{EWorldType::PIE, false, false, true},
		{EWorldType::EditorPreview, false, false, true},
		{EWorldType::GamePreview, false, false, false},
		{EWorldType::Inactive, false, false, false},
		{EWorldType::Game, true, false, false},
		{EWorldType::Game, false, true, false},
	};
	static int32 Serial = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(::testing::Message() << "type " << int(Case.Type) << " server " << Case.bDedicatedServer << " commandlet " << Case.bCommandlet);
		SetRunningDedicatedServer(Case.bDedicatedServer);
		SetRunningCommandlet(Case.bCommandlet);
		UWorld* World = UWorld::CreateWorld(Case.Type, false, FName(*FString::Printf(TEXT("ManagerTypeWorld%d"), ++Serial)));
		SetRunningDedicatedServer(false);
		SetRunningCommandlet(false);
		ASSERT_NE(World, nullptr);
		EXPECT_EQ(UVessaUIManagerWorldSubsystem::Get(World) != nullptr, Case.bHasManager);
		World->DestroyWorld(false);
	}
}

// A behaviour's tick that asks for a whole UI tick (a scripted capture does) gets none: the walk
// it stands in is not run again inside itself, and goes on to the behaviours after it.
TEST(VessaUIManagerTick, ATickAskedForFromABehavioursTickIsRefusedAndTheWalkGoesOn)
{
	FManagerWorld W;
	UVessaWidget* Root = W.Started(TEXT("Root"));
	UTestBehaviour* First = Root->AddComponent<UTestBehaviour>();
	UTestBehaviour* Second = Root->AddComponent<UTestBehaviour>();
	W.World->Tick(LEVELTICK_All, 0.1f);
	const int32 Before[2] = {First->Ticks, Second->Ticks};
	int32 Asked = 0;
	First->OnTickHook = [&W, &Asked](UTestBehaviour*)
	{
		if (++Asked < 4)
		{
			W.Manager->Tick(0.f);
		}
	};
	W.World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(Asked, 1) << "the asked-for tick ran no walk";
	EXPECT_EQ(First->Ticks, Before[0] + 1);
	EXPECT_EQ(Second->Ticks, Before[1] + 1) << "the walk went on after the behaviour that asked";
}
