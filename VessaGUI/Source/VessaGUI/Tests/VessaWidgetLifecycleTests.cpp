#include "VessaWidgetTestTypes.h"
#include "Core/VessaUISettings.h"
#include "UObject/ScriptClass.h"
#include "UObject/UnrealType.h"
#include "Engine/World.h"
#include "Components/ActorComponent.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "UserWidget/VessaWidgetTree.h"

#include <gtest/gtest.h>

using VessaWidgetTests::Journal;
using VessaWidgetTests::MakeWidget;
using VessaWidgetTests::StartTree;

namespace
{
int32 IndexOf(const FString& Entry)
{
	return Journal().Find(Entry);
}

class UChildRemovedWatcher : public UVessaUIBehaviour
{
	UCLASS_BODY(UChildRemovedWatcher, UVessaUIBehaviour, VessaGUITests)

public:
	void OnWidgetChildRemoved(UVessaWidget* Child) override
	{
		if (OnChildRemovedHook)
		{
			OnChildRemovedHook(Child);
		}
	}
	TFunction<void(UVessaWidget*)> OnChildRemovedHook;
};
}

TEST(VessaWidgetLifecycle, DestroyTearsDownComponentsAndSubObjectsParentsFirst)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Root->AddChild(Child);
	Root->AddComponent<UTestBehaviour>();
	Child->AddComponent<UTestBehaviour>();
	Child->CreateNewVisual(UTestVisual::StaticClass());
	StartTree(Root);
	Journal().Reset();

	Root->DestroyWidget();
	for (const TCHAR* Who : {TEXT("Root"), TEXT("Child")})
	{
		const FString W(Who);
		EXPECT_LT(IndexOf(W + TEXT(":OnDisable")), IndexOf(W + TEXT(":OnDestroy"))) << TCHAR_TO_UTF8(Who);
		EXPECT_LT(IndexOf(W + TEXT(":OnDestroy")), IndexOf(W + TEXT(":OnUnregister"))) << TCHAR_TO_UTF8(Who);
	}
	EXPECT_LT(IndexOf(TEXT("Root:OnDisable")), IndexOf(TEXT("Child:OnDisable")));
	EXPECT_NE(IndexOf(TEXT("Child:Stopped")), INDEX_NONE);
	EXPECT_LT(IndexOf(TEXT("Child:Stopped")), IndexOf(TEXT("Child:Detached")));
	EXPECT_EQ(Root->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
	EXPECT_EQ(Child->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
	EXPECT_FALSE(IsValid(Root));
	EXPECT_FALSE(IsValid(Child));

	// A second call finds nothing live.
	Journal().Reset();
	Root->DestroyWidget();
	EXPECT_EQ(Journal().Num(), 0);
}

TEST(VessaWidgetLifecycle, CallbacksMayAddAndRemoveChildrenWhileDestroying)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Leaving = MakeWidget(nullptr, TEXT("Leaving"));
	Root->AddChild(Leaving);
	UVessaWidget* Elsewhere = MakeWidget(nullptr, TEXT("Elsewhere"));
	StartTree(Elsewhere);
	UVessaWidget* Late = nullptr;
	UTestBehaviour* Maker = Root->AddComponent<UTestBehaviour>();
	Maker->OnDisableHook = [&Late, Root](UTestBehaviour*)
	{
		Late = MakeWidget(nullptr, TEXT("Late"));
		Root->AddChild(Late);
	};
	Maker->OnDestroyHook = [Leaving, Elsewhere](UTestBehaviour*) { Leaving->SetParent(Elsewhere); };
	StartTree(Root);

	Root->DestroyWidget();
	ASSERT_NE(Late, nullptr);
	EXPECT_EQ(Late->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
	EXPECT_FALSE(IsValid(Late));
	EXPECT_TRUE(IsValid(Leaving));
	EXPECT_EQ(Leaving->GetParent(), Elsewhere);
	EXPECT_EQ(Leaving->GetLifecycleState(), EVessaWidgetLifecycleState::Awake);
}

// Handlers may tear down other trees, and widgets of the running teardown, while a teardown
// runs: every widget is torn down once, by whichever teardown reaches it first, and a teardown
// after them all lists its own widgets afresh.
TEST(VessaWidgetLifecycle, TeardownsStartedByHandlersEndEveryWidgetOnce)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Root->AddChild(Child);
	UVessaWidget* Other = MakeWidget(nullptr, TEXT("Other"));
	UVessaWidget* OtherChild = MakeWidget(nullptr, TEXT("OtherChild"));
	Other->AddChild(OtherChild);
	UVessaWidget* Third = MakeWidget(nullptr, TEXT("Third"));
	UVessaWidget* All[] = {Root, Child, Other, OtherChild, Third};
	TArray<UTestBehaviour*> Components;
	for (UVessaWidget* W : All)
	{
		Components.Add(W->AddComponent<UTestBehaviour>());
	}
	Components[0]->OnDisableHook = [Other](UTestBehaviour*) { Other->DestroyWidget(); };
	Components[3]->OnDestroyHook = [Third, Child](UTestBehaviour*)
	{
		Third->DestroyWidget();
		Child->DestroyWidget();
	};
	for (UVessaWidget* W : {Root, Other, Third})
	{
		StartTree(W);
	}
	Journal().Reset();

	Root->DestroyWidget();
	for (UVessaWidget* W : All)
	{
		const FString Name = W->GetDisplayName();
		SCOPED_TRACE(TCHAR_TO_UTF8(*Name));
		int32 Destroys = 0;
		for (const FString& Entry : Journal())
		{
			Destroys += Entry == Name + TEXT(":OnDestroy") ? 1 : 0;
		}
		EXPECT_EQ(Destroys, 1);
		EXPECT_EQ(W->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
		EXPECT_FALSE(IsValid(W));
	}

	UVessaWidget* Fresh = MakeWidget(nullptr, TEXT("Fresh"));
	UVessaWidget* FreshChild = MakeWidget(nullptr, TEXT("FreshChild"));
	Fresh->AddChild(FreshChild);
	FreshChild->AddComponent<UTestBehaviour>();
	StartTree(Fresh);
	Journal().Reset();
	Fresh->DestroyWidget();
	EXPECT_NE(IndexOf(TEXT("FreshChild:OnDestroy")), INDEX_NONE);
	EXPECT_EQ(FreshChild->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
}

// A widget a handler moves deeper into the subtree being torn down, below widgets listed after
// it, still ends with the subtree: whether a widget is inside is settled for every widget
// before any of them is marked as garbage.
TEST(VessaWidgetLifecycle, AWidgetMovedBelowALaterListedOneStillEndsWithTheSubtree)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Moved = MakeWidget(nullptr, TEXT("Moved"));
	UVessaWidget* Branch = MakeWidget(nullptr, TEXT("Branch"));
	UVessaWidget* Leaf = MakeWidget(nullptr, TEXT("Leaf"));
	Root->AddChild(Moved);
	Root->AddChild(Branch);
	Branch->AddChild(Leaf);
	UTestBehaviour* Mover = Moved->AddComponent<UTestBehaviour>();
	Mover->OnDisableHook = [Moved, Leaf](UTestBehaviour*) { Moved->SetParent(Leaf); };
	StartTree(Root);

	Root->DestroyWidget();
	for (UVessaWidget* W : {Root, Moved, Branch, Leaf})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*W->GetDisplayName()));
		EXPECT_EQ(W->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
		EXPECT_FALSE(IsValid(W));
	}
}

// Handlers run widget by widget in the order of a depth-first walk: each widget before its
// children, and a widget's whole subtree before its next sibling. The tree is one where a
// walk level by level would reach them in another order.
TEST(VessaWidgetLifecycle, HandlersRunDepthFirstWhateverTheTreesShape)
{
	struct FNode
	{
		const TCHAR* Name;
		int32 Parent;
	};
	// Listed depth first; parents by their place in the table.
	const FNode Tree[] = {
		{TEXT("Root"), -1}, {TEXT("A"), 0}, {TEXT("A1"), 1}, {TEXT("A1a"), 2}, {TEXT("A2"), 1},
		{TEXT("B"), 0}, {TEXT("B1"), 5}, {TEXT("C"), 0}, {TEXT("C1"), 7}, {TEXT("C1a"), 8}, {TEXT("C1b"), 8},
	};
	TArray<UVessaWidget*> Widgets;
	for (const FNode& Node : Tree)
	{
		UVessaWidget* W = MakeWidget(nullptr, Node.Name);
		W->AddComponent<UTestBehaviour>();
		if (Node.Parent >= 0)
		{
			Widgets[Node.Parent]->AddChild(W);
		}
		Widgets.Add(W);
	}
	StartTree(Widgets[0]);
	Journal().Reset();

	Widgets[0]->DestroyWidget();
	for (const TCHAR* Event : {TEXT(":OnDisable"), TEXT(":OnDestroy"), TEXT(":OnUnregister")})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Event));
		TArray<FString> Expected;
		for (const FNode& Node : Tree)
		{
			Expected.Add(FString(Node.Name) + Event);
		}
		TArray<FString> Seen;
		for (const FString& Entry : Journal())
		{
			if (Entry.EndsWith(Event))
			{
				Seen.Add(Entry);
			}
		}
		EXPECT_EQ(Seen, Expected);
	}
	for (UVessaWidget* W : Widgets)
	{
		EXPECT_EQ(W->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed) << TCHAR_TO_UTF8(*W->GetDisplayName());
	}
}

// A children list read from data may name a widget that already has its place elsewhere in the
// tree. Each widget is still torn down once, where a depth-first walk first meets it: here X
// under A1, before B, whose list names it too and is nearer the root.
TEST(VessaWidgetLifecycle, AWidgetNamedTwiceInTheTreeIsTornDownOnceWhereTheWalkFirstMeetsIt)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* A = MakeWidget(nullptr, TEXT("A"));
	UVessaWidget* A1 = MakeWidget(nullptr, TEXT("A1"));
	UVessaWidget* X = MakeWidget(nullptr, TEXT("X"));
	UVessaWidget* B = MakeWidget(nullptr, TEXT("B"));
	Root->AddChild(A);
	A->AddChild(A1);
	A1->AddChild(X);
	Root->AddChild(B);
	for (UVessaWidget* W : {Root, A, A1, X, B})
	{
		W->AddComponent<UTestBehaviour>();
	}
	StartTree(Root);
	FProperty* ChildrenProperty = UVessaWidget::StaticClass()->FindPropertyByName(FName(TEXT("Children")));
	ASSERT_NE(ChildrenProperty, nullptr);
	ChildrenProperty->ContainerPtrToValuePtr<TArray<TObjectPtr<UVessaWidget>>>(B)->Add(X);
	Journal().Reset();

	Root->DestroyWidget();
	const TArray<FString> Expected = {TEXT("Root:OnDisable"), TEXT("A:OnDisable"), TEXT("A1:OnDisable"), TEXT("X:OnDisable"), TEXT("B:OnDisable")};
	TArray<FString> Seen;
	for (const FString& Entry : Journal())
	{
		if (Entry.EndsWith(TEXT(":OnDisable")))
		{
			Seen.Add(Entry);
		}
	}
	EXPECT_EQ(Seen, Expected);
	for (UVessaWidget* W : {Root, A, A1, X, B})
	{
		EXPECT_EQ(W->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed) << TCHAR_TO_UTF8(*W->GetDisplayName());
	}
}

TEST(VessaWidgetLifecycle, OwnedObjectsGoWithTheWidget)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Owned = NewObject<UVessaWidget>(Root);
	UTestBehaviour* Loose = NewObject<UTestBehaviour>(Root);
	Root->DestroyWidget();
	EXPECT_FALSE(IsValid(Loose));
	// A widget inside it is handled as a widget, not as an owned object.
	EXPECT_TRUE(IsValid(Owned));
}

// A widget tree is not gathered with the widget it lives in: its widgets' fates are settled by
// the widget walk, so a root a handler moved out of the subtree keeps the tree it belongs to.
TEST(VessaWidgetLifecycle, AWidgetTreeOutlivesTheWidgetItLivesInWhileItsRootIsSpared)
{
	UVessaWidget* Outside = MakeWidget(nullptr, TEXT("Outside"));
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Host = MakeWidget(Root, TEXT("Host"));
	Root->AddChild(Host);
	UVessaWidgetTree* HostTree = NewObject<UVessaWidgetTree>(Host);
	UVessaWidget* TreeRoot = MakeWidget(HostTree, TEXT("TreeRoot"));
	HostTree->RootWidget = TreeRoot;
	Host->AddChild(TreeRoot);
	UVessaWidgetTree* RootTree = NewObject<UVessaWidgetTree>(Root);
	UTestBehaviour* Mover = Host->AddComponent<UTestBehaviour>();
	StartTree(Outside);
	StartTree(Root);
	Mover->OnDestroyHook = [TreeRoot, Outside](UTestBehaviour*) { TreeRoot->SetParent(Outside); };

	Root->DestroyWidget();
	EXPECT_FALSE(IsValid(Host));
	EXPECT_TRUE(IsValid(TreeRoot));
	EXPECT_EQ(TreeRoot->GetParent(), Outside);
	EXPECT_TRUE(IsValid(HostTree)) << "the spared root's outer was marked as garbage";
	EXPECT_TRUE(IsValid(RootTree));
}

TEST(VessaBehaviour, EventsBeforeAwakeKeepOnlyTheLatestOfEachKind)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UTestBehaviour* Component = Root->AddComponent<UTestBehaviour>();
	UVessaWidget::RegisterHierarchy(Root);
	ASSERT_TRUE(Component->IsRegistered());
	Root->SetWidth(10.f);
	Root->SetHeight(20.f);
	Root->SetWidth(30.f);
	EXPECT_EQ(Component->DimensionCalls, 0);
	Journal().Reset();
	Root->Start();
	EXPECT_EQ(Component->DimensionCalls, 1);
	EXPECT_TRUE(Component->bLastWidthChanged);
	EXPECT_FALSE(Component->bLastHeightChanged);
	EXPECT_FALSE(Component->bAwakeWhenLastDimension);
	EXPECT_EQ(Journal()[0], FString(TEXT("Root:Awake")));
	// Awake now: events arrive at once.
	Root->SetHeight(5.f);
	EXPECT_EQ(Component->DimensionCalls, 2);
}

// A test behaviour that does not tick from the start.
class ULazyTickBehaviour : public UTestBehaviour
{
	UCLASS_BODY(ULazyTickBehaviour, UTestBehaviour, VessaGUITests)

public:
	ULazyTickBehaviour() { SetStartWithTickEnabled(false); }
};

TEST(VessaBehaviour, ActiveChangesDisableAndEnableAndStartRunsOnce)
{
	UVessaUIManagerWorldSubsystem* Manager = NewObject<UVessaUIManagerWorldSubsystem>();
	UVessaWidget* Root = MakeWidget(Manager, TEXT("Root"));
	UTestBehaviour* Component = Root->AddComponent<UTestBehaviour>();
	StartTree(Root);
	Manager->Tick(0.016f);
	EXPECT_TRUE(Component->IsStarted());
	EXPECT_EQ(Component->Ticks, 1);
	Journal().Reset();
	Root->SetWidgetActive(false);
	EXPECT_FALSE(Component->IsEnabled());
	Root->SetWidgetActive(true);
	Manager->Tick(0.016f);
	EXPECT_EQ(Journal(), (TArray<FString>{TEXT("Root:OnDisable"), TEXT("Root:OnEnable")}));
	EXPECT_EQ(Component->Ticks, 2);

	// Added to a started widget: awake and enabled before AddComponent returns.
	bool bReadyWhenAnnounced = false;
	UTestBehaviour* Late = nullptr;
	Root->OnComponentsChangedEvent.AddLambda([&](EVessaComponentsChange) { bReadyWhenAnnounced = Late == nullptr && Root->GetComponents(UTestBehaviour::StaticClass()).Last()->IsEnabled(); });
	Late = Root->AddComponent<UTestBehaviour>();
	EXPECT_TRUE(bReadyWhenAnnounced);
	EXPECT_TRUE(Late->IsAwake() && Late->IsEnabled());

	// Without the start-with-tick flag it starts but never ticks until asked to.
	ULazyTickBehaviour* Lazy = Root->AddComponent<ULazyTickBehaviour>();
	ASSERT_NE(Lazy, nullptr);
	EXPECT_TRUE(Lazy->IsEnabled());
	Manager->Tick(0.016f);
	Manager->Tick(0.016f);
	EXPECT_TRUE(Lazy->IsStarted());
	EXPECT_EQ(Lazy->Ticks, 0);
	Lazy->SetCanExecuteTick(true);
	Manager->Tick(0.016f);
	EXPECT_EQ(Lazy->Ticks, 1);
	Root->RemoveComponent(Late);
	EXPECT_FALSE(Late->IsAwake());
}

TEST(VessaBehaviour, NativeComponentsSkipScriptWorkAndScriptClassesTick)
{
	UVessaUIManagerWorldSubsystem* Manager = NewObject<UVessaUIManagerWorldSubsystem>();
	UVessaWidget* Root = MakeWidget(Manager, TEXT("Root"));
	UTestBehaviour* Native = Root->AddComponent<UTestBehaviour>();
	EXPECT_FALSE(Native->IsBlueprintClass());

	UClass* Script = UE::CoreUObject::CreateScriptClass(UQuietBehaviour::StaticClass(), TEXT("QuietBehaviour_Ticking_C"));
	static int32 ScriptTicks = 0;
	ScriptTicks = 0;
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveTick"), [](UObject*, UFunction*, void*) { ++ScriptTicks; });
	UVessaUIBehaviour* Scripted = Root->AddComponentInternal(Script, nullptr);
	ASSERT_NE(Scripted, nullptr);
	EXPECT_TRUE(Scripted->IsBlueprintClass());
	EXPECT_TRUE(Scripted->IsTickingEligible());
	UQuietBehaviour* Quiet = Root->AddComponent<UQuietBehaviour>();
	EXPECT_FALSE(Quiet->IsTickingEligible());

	StartTree(Root);
	Manager->Tick(0.016f);
	Manager->Tick(0.016f);
	EXPECT_EQ(ScriptTicks, 2);
	EXPECT_FALSE(Manager->GetTickList().Contains(TWeakObjectPtr<UVessaUIBehaviour>(Quiet)));
}

TEST(VessaBehaviour, PausedWorldTicksScreenOverlayUIByDefaultButNotWorldUI)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("UITickWorld")));
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	ASSERT_NE(Manager, nullptr);
	World->BeginPlay();
	EXPECT_TRUE(Manager->HasBegunPlay());

	UVessaWidget* Screen = MakeWidget(World, TEXT("Screen"));
	Screen->AddCanvasComponent()->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	UTestBehaviour* OnScreen = Screen->AddComponent<UTestBehaviour>();
	UVessaWidget* InWorldWidget = MakeWidget(World, TEXT("World"));
	InWorldWidget->AddCanvasComponent()->SetRenderMode(EVessaRenderMode::WorldSpace);
	UTestBehaviour* InWorld = InWorldWidget->AddComponent<UTestBehaviour>();
	// Registration with a world that has begun play wakes and starts the tree at once.
	UVessaWidget::RegisterHierarchy(Screen);
	UVessaWidget::RegisterHierarchy(InWorldWidget);
	EXPECT_EQ(Screen->GetLifecycleState(), EVessaWidgetLifecycleState::Started);
	EXPECT_EQ(Screen->GetUIManager(), Manager);

	World->SetPaused(true);
	Manager->Tick(0.016f);
	Manager->Tick(0.016f);
	EXPECT_EQ(OnScreen->Ticks, 2);
	EXPECT_EQ(InWorld->Ticks, 0);
	World->SetPaused(false);
	Manager->Tick(0.016f);
	EXPECT_EQ(InWorld->Ticks, 1);
	World->DestroyWorld(false);
}

TEST(VessaBehaviour, AComponentTakenOffTheTickListMidWalkDoesNotTickThatFrame)
{
	UVessaUIManagerWorldSubsystem* Manager = NewObject<UVessaUIManagerWorldSubsystem>();
	UVessaWidget* Root = MakeWidget(Manager, TEXT("Root"));
	UTestBehaviour* First = Root->AddComponent<UTestBehaviour>();
	UTestBehaviour* Second = Root->AddComponent<UTestBehaviour>();
	StartTree(Root);
	Manager->Tick(0.016f);
	ASSERT_EQ(Second->Ticks, 1);
	First->OnTickHook = [Second](UTestBehaviour*) { Second->SetCanExecuteTick(false); };
	Manager->Tick(0.016f);
	EXPECT_EQ(First->Ticks, 2);
	EXPECT_EQ(Second->Ticks, 1);
	Manager->Tick(0.016f);
	EXPECT_EQ(Second->Ticks, 1);
}

namespace
{
// Input services of a test world: one user whose focus can be set directly.
class UTestInputServices : public UVessaUIInputServices
{
	UCLASS_BODY(UTestInputServices, UVessaUIInputServices, VessaGUITests)

public:
	// Only the world of the test below gets these services.
	bool ShouldCreateSubsystem(UObject* Outer) const override { return Outer && Outer->GetFName() == FName(TEXT("UIFocusWorld")); }
	void GetUserIndices(TArray<int32>& Out) const override { Out = {0}; }
	UVessaWidget* GetFocusedWidget(int32 UserIndex) const override { return UserIndex == 0 ? Focused.Get() : nullptr; }
	void ClearFocus(UVessaWidget* Widget, int32 UserIndex, int32) override
	{
		if (UserIndex == 0 && Focused.Get() == Widget)
		{
			Focused = nullptr;
		}
	}
	TWeakObjectPtr<UVessaWidget> Focused;
};
}

TEST(VessaWidgetState, HidingTheFocusedWidgetsAncestorClearsThatFocus)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("UIFocusWorld")));
	UTestInputServices* Input = Cast<UTestInputServices>(UVessaUIInputServices::Get(World));
	ASSERT_NE(Input, nullptr);
	UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
	UVessaWidget* Panel = MakeWidget(World, TEXT("Panel"));
	UVessaWidget* Sibling = MakeWidget(World, TEXT("Sibling"));
	UVessaWidget* Button = MakeWidget(World, TEXT("Button"));
	Root->AddChild(Panel);
	Root->AddChild(Sibling);
	Panel->AddChild(Button);
	UVessaWidget::RegisterHierarchy(Root);
	Input->Focused = Button;

	Sibling->SetVisibility(EVessaWidgetVisibility::Hidden);
	EXPECT_EQ(Input->Focused.Get(), Button);
	Panel->SetVisibility(EVessaWidgetVisibility::Hidden);
	EXPECT_EQ(Input->Focused.Get(), nullptr);

	Panel->SetVisibility(EVessaWidgetVisibility::Visible);
	Input->Focused = Button;
	Panel->SetIsEnabled(false);
	EXPECT_EQ(Input->Focused.Get(), nullptr);
	World->DestroyWorld(false);
}

// A teardown notes a plain widget's stop and unregister in one call, inline where it can;
// readers must find the stamp and epoch that notes one after the other leave.
TEST(VessaWidgetLifecycle, InheritedChangesNotedTogetherLeaveWhatNotesOneByOneLeave)
{
	UVessaWidget* Sync = MakeWidget(nullptr, TEXT("Sync"));
	struct FLeft
	{
		uint64 Stamp;
		uint64 Epoch;
	};
	enum class EHow
	{
		OneByOne,
		Together,
		InlineAt,
	};
	// Each note's numbers, counted from an epoch that a note has just moved.
	auto Notes = [Sync](const UVessaWidget* Widget, int32 Count, EHow How)
	{
		VessaGUI::NoteInheritedChange(Sync);
		const uint64 Before = VessaGUI::GetInheritedChangeEpoch();
		if (How == EHow::Together)
		{
			VessaGUI::NoteInheritedChanges(Widget, Count);
		}
		else if (How == EHow::InlineAt)
		{
			VessaGUI::NoteInheritedChangesAt(Widget, Widget ? Widget->GetUniqueID() : INDEX_NONE, Count);
		}
		else
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				VessaGUI::NoteInheritedChange(Widget);
			}
		}
		const uint64 Stamp = VessaGUI::GetChangeStamp(Widget);
		return FLeft{Stamp > Before ? Stamp - Before : 0, VessaGUI::GetInheritedChangeEpoch() - Before};
	};
	for (const int32 Count : {0, 1, 2, 3})
	{
		for (const bool bWidget : {true, false})
		{
			const UVessaWidget* OneByOne = bWidget ? MakeWidget(nullptr, TEXT("OneByOne")) : nullptr;
			const FLeft A = Notes(OneByOne, Count, EHow::OneByOne);
			for (const EHow How : {EHow::Together, EHow::InlineAt})
			{
				if (How == EHow::InlineAt && Count == 0)
				{
					continue;
				}
				const UVessaWidget* Other = bWidget ? MakeWidget(nullptr, TEXT("Other")) : nullptr;
				// Noted once before, so that the stamp table has room for it: the inline note's
				// own path, not the exported one it falls back to.
				VessaGUI::NoteChange(Other);
				const FLeft B = Notes(Other, Count, How);
				const char* Way = How == EHow::Together ? " together" : " inline";
				EXPECT_EQ(A.Stamp, B.Stamp) << Count << (bWidget ? " notes of a widget" : " notes of none") << Way;
				EXPECT_EQ(A.Epoch, B.Epoch) << Count << (bWidget ? " notes of a widget" : " notes of none") << Way;
			}
		}
	}
}

TEST(VessaWidgetLifecycle, RegisteredActorComponentsOutliveTheWidgetTheyLiveIn)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("UIComponentWorld")));
	UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
	UActorComponent* Registered = NewObject<UActorComponent>(Root);
	Registered->RegisterComponentWithWorld(World);
	UActorComponent* Loose = NewObject<UActorComponent>(Root);
	ASSERT_TRUE(Registered->IsRegistered());
	Root->DestroyWidget();
	EXPECT_TRUE(IsValid(Registered));
	EXPECT_FALSE(IsValid(Loose));
	Registered->UnregisterComponent();
	World->DestroyWorld(false);
}

// Holders of kept pointers learn of a teardown through the deletion epoch: the first handler to
// run after a subtree of plain widgets is unregistered, its parent's as the subtree leaves it,
// finds the epoch moved.
TEST(VessaWidgetLifecycle, AHandlerAfterTheWidgetsAreUnregisteredFindsTheDeletionEpochMoved)
{
	VessaGUI::EnsureObjectDeletionTracking();
	UVessaWidget* Parent = MakeWidget(nullptr, TEXT("Parent"));
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	Parent->AddChild(Root);
	Root->AddChild(MakeWidget(nullptr, TEXT("Child")));
	UChildRemovedWatcher* Watcher = Parent->AddComponent<UChildRemovedWatcher>();
	StartTree(Parent);
	int64 Seen = 0;
	Watcher->OnChildRemovedHook = [&Seen](UVessaWidget*) { Seen = VessaGUI::GetObjectDeletionEpoch(); };
	const int64 Before = VessaGUI::GetObjectDeletionEpoch();

	Root->DestroyWidget();
	ASSERT_NE(Seen, 0);
	EXPECT_NE(Seen, Before);
}

// A widget a handler moves out of the subtree being torn down, with its children, is woken
// again under its new parent and registered with the manager, as any widget added to a live tree.
TEST(VessaWidgetLifecycle, WidgetsMovedOutOfATeardownAreRegisteredAgain)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("MovedOutOfTeardownWorld")));
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	ASSERT_NE(Manager, nullptr);
	World->BeginPlay();
	auto Started = [World](const TCHAR* Name, UVessaWidget* Parent)
	{
		UVessaWidget* Widget = MakeWidget(World, Name);
		if (Parent)
		{
			Parent->AddChild(Widget);
		}
		UVessaWidget::RegisterHierarchy(Widget);
		return Widget;
	};
	UVessaWidget* Outside = Started(TEXT("Outside"), nullptr);
	UVessaWidget* Root = Started(TEXT("Root"), nullptr);
	UVessaWidget* Mover = Started(TEXT("Mover"), Root);
	UVessaWidget* Leaving = Started(TEXT("Leaving"), Root);
	UVessaWidget* LeavingChild = Started(TEXT("LeavingChild"), Leaving);
	UVessaWidget* Staying = Started(TEXT("Staying"), Root);
	UTestBehaviour* Behaviour = Mover->AddComponent<UTestBehaviour>();
	Behaviour->OnDestroyHook = [Leaving, Outside](UTestBehaviour*) { Leaving->SetParent(Outside); };

	Root->DestroyWidget();
	const TArray<UVessaWidget*> Registered = Manager->GetRegisteredWidgets();
	for (UVessaWidget* Widget : {Leaving, LeavingChild})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Widget->GetDisplayName()));
		EXPECT_TRUE(IsValid(Widget));
		EXPECT_EQ(Widget->GetLifecycleState(), EVessaWidgetLifecycleState::Started);
		EXPECT_TRUE(Registered.Contains(Widget));
	}
	EXPECT_EQ(Leaving->GetParent(), Outside);
	for (UVessaWidget* Widget : {Root, Mover, Staying})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Widget->GetDisplayName()));
		EXPECT_FALSE(IsValid(Widget));
		EXPECT_FALSE(Registered.Contains(Widget));
	}
	World->DestroyWorld(false);
}

// A handler that runs while the teardown stops its widgets may add a widget that a playing
// world starts at once: that widget is stopped with the others, before any widget is
// unregistered.
TEST(VessaWidgetLifecycle, AWidgetStartedByAStopHandlerIsStoppedBeforeAnyWidgetIsUnregistered)
{
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("StartedDuringStopsWorld")));
	ASSERT_NE(UVessaUIManagerWorldSubsystem::Get(World), nullptr);
	World->BeginPlay();
	UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
	UVessaWidget* First = MakeWidget(World, TEXT("First"));
	UVessaWidget* Last = MakeWidget(World, TEXT("Last"));
	Root->AddChild(First);
	Root->AddChild(Last);
	UTestBehaviour* Adder = Root->AddComponent<UTestBehaviour>();
	First->AddComponent<UTestBehaviour>();
	UVessaWidget* Late = nullptr;
	Adder->OnDisableHook = [&Late, World, Last](UTestBehaviour*)
	{
		// Last is listed after Root and still started here.
		Late = MakeWidget(World, TEXT("Late"));
		Late->AddComponent<UTestBehaviour>();
		Last->AddChild(Late);
		UVessaWidget::RegisterHierarchy(Late);
	};
	UVessaWidget::RegisterHierarchy(Root);
	ASSERT_EQ(Last->GetLifecycleState(), EVessaWidgetLifecycleState::Started);
	Journal().Reset();

	Root->DestroyWidget();
	ASSERT_NE(Late, nullptr);
	ASSERT_NE(IndexOf(TEXT("Late:OnEnable")), INDEX_NONE) << "the playing world did not start the added widget";
	const int32 LateStopped = IndexOf(TEXT("Late:OnDisable"));
	ASSERT_NE(LateStopped, INDEX_NONE);
	for (const TCHAR* Who : {TEXT("Root"), TEXT("First"), TEXT("Late")})
	{
		const FString W(Who);
		EXPECT_LT(LateStopped, IndexOf(W + TEXT(":OnUnregister"))) << TCHAR_TO_UTF8(Who);
	}
	EXPECT_EQ(Late->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
	EXPECT_FALSE(IsValid(Late));
	World->DestroyWorld(false);
}
