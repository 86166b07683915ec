// The widget's own lifecycle (None, Awake, Started, Destroyed) and the destruction of a subtree.
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaHierarchyStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "UserWidget/VessaWidgetTree.h"
#include "Components/ActorComponent.h"
#include "HAL/ThreadScratch.h"
#include "UObject/GarbageMarks.h"
#include "UObject/UObjectHash.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace
{
bool IsBeingDestroyed(const UObject* Object)
{
	return Object->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed);
}

bool IsUsable(const UObject* Object)
{
	return Object && !IsBeingDestroyed(Object) && !Object->IsUnreachable();
}

// IsValid that also hands back the object's slot (null for none), for a teardown pass that asks
// more of the slot than validity and would otherwise look it up again.
[[gnu::always_inline]] inline bool IsValidInPass(const UObject* Object, const FUObjectItem*& OutSlot)
{
	OutSlot = nullptr;
	if (!Object)
	{
		return false;
	}
	OutSlot = GUObjectArray.IndexToObject(Object->GetUniqueID());
	return !OutSlot || !OutSlot->HasAnyFlags(EInternalObjectFlags::Garbage | EInternalObjectFlags::Unreachable);
}
}

namespace
{
namespace VessaTeardownForgets
{
// The widgets a running teardown has unregistered and its manager not yet forgotten. Handing
// them over together spares the manager's lists a walk per widget; they are handed over before
// any code that could look at those lists runs: a handler, a detach, the end of a pass.
struct FPending
{
	UVessaUIManagerWorldSubsystem* Manager = nullptr;
	TArray<UVessaWidget*> Widgets;
	// The widget the teardown is unregistering: only its own forget waits. One that a handler
	// unregisters is forgotten at once, after those waiting.
	const UVessaWidget* Armed = nullptr;
};
constinit thread_local TThreadScratch<FPending> Pending;

void Flush(FPending& P)
{
	if (P.Widgets.Num() == 0)
	{
		return;
	}
	UVessaUIManagerWorldSubsystem* Manager = P.Manager;
	P.Manager = nullptr;
	// Taken out first, so that the list is empty whatever the manager does; its room is kept
	// for the next batch.
	TArray<UVessaWidget*> Widgets = std::move(P.Widgets);
	P.Widgets.Reset();
	Manager->ForgetDestroyedWidgets(Widgets);
	if (P.Widgets.Num() == 0)
	{
		Widgets.Reset();
		P.Widgets = std::move(Widgets);
	}
}

void Flush()
{
	Flush(Pending.Get());
}

void Forget(UVessaUIManagerWorldSubsystem* Manager, UVessaWidget* Widget)
{
	FPending& P = Pending.Get();
	if (P.Armed != Widget || (P.Manager && P.Manager != Manager))
	{
		Flush(P);
	}
	if (P.Armed != Widget)
	{
		Manager->ForgetDestroyedWidget(Widget);
		return;
	}
	P.Manager = Manager;
	P.Widgets.Add(Widget);
}

// Held by a teardown's unregistering pass; hands over what waits when it ends.
class FScope
{
public:
	FScope() : P(Pending.Get()) {}
	~FScope() { Flush(); }
	FScope(const FScope&) = delete;
	FScope& operator=(const FScope&) = delete;
	void Flush() { VessaTeardownForgets::Flush(P); }
	void Unregister(UVessaWidget* Widget)
	{
		const UVessaWidget* Outer = P.Armed;
		P.Armed = Widget;
		Widget->Unregister();
		P.Armed = Outer;
	}
	// What Forget does with the widget the teardown is unregistering, for a widget whose
	// unregistering the teardown does in place.
	// True when it handed over what waited for another manager first.
	bool Hold(UVessaUIManagerWorldSubsystem* Manager, UVessaWidget* Widget)
	{
		bool bFlushed = false;
		if (P.Manager && P.Manager != Manager)
		{
			VessaTeardownForgets::Flush(P);
			bFlushed = true;
		}
		P.Manager = Manager;
		// Within room the pass made: Add keeps its growth inline, and for that the compiler
		// leaves it out of line, a call for every widget of a teardown.
		if (P.Widgets.Num() < P.Widgets.Max())
		{
			P.Widgets.GetData()[P.Widgets.AddUninitialized()] = Widget;
		}
		else
		{
			P.Widgets.Add(Widget);
		}
		return bFlushed;
	}
	void Reserve(int32 Count) { P.Widgets.Reserve(P.Widgets.Num() + Count); }

private:
	FPending& P;
};
}
}

void UVessaWidget::Awake()
{
	VessaGUI::NoteInheritedChange(this);
	if (LifecycleState != EVessaWidgetLifecycleState::None)
	{
		return;
	}
	LifecycleState = EVessaWidgetLifecycleState::Awake;
	UpdateHasRenderTransform();
	UpdatePerspectiveInHierarchy();
	UpdateShearInHierarchy();

	bool bCreatedSlot = false;
	UVessaWidget* P = GetLiveParent();
	if (P && IsValid(P->LayoutContainer) && P->LayoutContainer->IsA<UVessaPanelLayoutBase>())
	{
		if (IsValid(PanelSlot))
		{
			PanelSlot->CaptureAuthoredLayout(false);
		}
		else
		{
			bCreatedSlot = P->EnsureChildPanelSlot(this, false);
		}
	}
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
	{
		OwningUIManager = Manager;
		Manager->RegisterWidget(this);
	}
	SetRootWidget(nullptr);
	if (!P)
	{
		UpdateActiveInHierarchy();
		UpdateVisibleInHierarchy();
		UpdateRaycastableInHierarchy();
		UpdateInteractableInHierarchy();
	}
	if (IsValid(LayoutContainer))
	{
		LayoutContainer->Attach();
	}
	if (IsValid(LayoutSelf))
	{
		LayoutSelf->Attach();
	}
	if (IsValid(PanelSlot) && !bCreatedSlot)
	{
		PanelSlot->Attach();
	}
	if (IsValid(Visual))
	{
		Visual->Attach();
		if (UVessaCanvas* Canvas = RenderCanvas.Get())
		{
			Canvas->RegisterWidgetDataRow(Visual);
		}
	}
	for (int32 Index = Components.Num() - 1; Index >= 0; --Index)
	{
		if (!Components[Index])
		{
			Components.RemoveAt(Index);
		}
	}
	const TArray<TObjectPtr<UVessaUIBehaviour>> Snapshot = Components;
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsValid(Component) && Components.Contains(Component) && !Component->IsRegistered())
		{
			Component->EnsureRegistered();
		}
	}
}

void UVessaWidget::Start()
{
	VessaGUI::NoteInheritedChange(this);
	if (LifecycleState != EVessaWidgetLifecycleState::Awake)
	{
		return;
	}
	LifecycleState = EVessaWidgetLifecycleState::Started;
	const TArray<TObjectPtr<UVessaUIBehaviour>> Snapshot = Components;
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsValid(Component) && Components.Contains(Component) && Component->GetWidget())
		{
			Component->ActivateWithWidget();
		}
	}
	UVessaWidgetSubObjectBehaviour* SubObjects[] = {LayoutContainer, LayoutSelf, PanelSlot, Visual};
	for (UVessaWidgetSubObjectBehaviour* SubObject : SubObjects)
	{
		if (IsValid(SubObject))
		{
			SubObject->OnWidgetStarted();
		}
	}
}

void UVessaWidget::Stop()
{
	VessaGUI::NoteInheritedChange(this);
	if (LifecycleState != EVessaWidgetLifecycleState::Started)
	{
		return;
	}
	LifecycleState = EVessaWidgetLifecycleState::Awake;
	const TArray<TObjectPtr<UVessaUIBehaviour>> Snapshot = Components;
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsValid(Component) && Components.Contains(Component))
		{
			Component->TeardownLifecycle();
		}
	}
	UVessaWidgetSubObjectBehaviour* SubObjects[] = {LayoutContainer, LayoutSelf, PanelSlot, Visual};
	for (UVessaWidgetSubObjectBehaviour* SubObject : SubObjects)
	{
		if (IsValid(SubObject))
		{
			SubObject->OnWidgetStopped();
		}
	}
}

void UVessaWidget::Unregister()
{
	VessaGUI::NoteInheritedChange(this);
	if (LifecycleState != EVessaWidgetLifecycleState::Awake)
	{
		return;
	}
	LifecycleState = EVessaWidgetLifecycleState::None;
	VessaGUI::BumpObjectDeletionEpoch();
	UVessaUIManagerWorldSubsystem* Manager = OwningUIManager.Get();
	OwningUIManager.Reset();
	if (Components.Num() > 0 || LayoutContainer || LayoutSelf || PanelSlot || Visual)
	{
		VessaTeardownForgets::Flush();
	}
	const TArray<TObjectPtr<UVessaUIBehaviour>> Snapshot = Components;
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsUsable(Component) && Components.Contains(Component))
		{
			Component->TeardownLifecycle();
		}
	}
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsUsable(Component) && Components.Contains(Component) && Component->IsRegistered())
		{
			Component->EnsureUnregistered();
		}
	}
	UVessaWidgetSubObjectBehaviour* SubObjects[] = {LayoutContainer, LayoutSelf, PanelSlot};
	for (UVessaWidgetSubObjectBehaviour* SubObject : SubObjects)
	{
		if (IsUsable(SubObject))
		{
			SubObject->Detach();
		}
	}
	if (IsUsable(Visual))
	{
		Visual->Detach();
		UVessaCanvas* Canvas = RenderCanvas.Get(true);
		if (IsUsable(Canvas))
		{
			Canvas->MarkVisualDirty(Visual);
			Canvas->UnregisterWidgetDataRow(Visual);
		}
	}
	if (!Manager)
	{
		Manager = UVessaUIManagerWorldSubsystem::GetForObject(this);
	}
	if (Manager)
	{
		VessaTeardownForgets::Forget(Manager, this);
	}
}

void UVessaWidget::RegisterHierarchy(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return;
	}
	TArray<UVessaWidget*> Subtree;
	Widget->CollectDescendants(Subtree, true);
	for (UVessaWidget* W : Subtree)
	{
		if (IsValid(W))
		{
			W->Awake();
		}
	}
	UVessaWidget* P = Widget->GetLiveParent();
	if (P)
	{
		Widget->RefreshAllInHierarchyStates();
	}
	else
	{
		Widget->MarkTransformDirty(true);
	}
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Widget);
	if (Manager)
	{
		// Hand the ancestors to the manager's bookkeeping: they may need a layout pass for the
		// newcomer.
		int32 Count = 0;
		TSet<const UVessaWidget*> Visited;
		for (UVessaWidget* A = P; A && Count < 256 && !Visited.Contains(A); A = A->GetLiveParent(), ++Count)
		{
			Visited.Add(A);
			Manager->InvalidateLayoutOrderOf(A);
		}
		if (P)
		{
			Manager->AddPendingWidget(P);
		}
	}
	if (Manager && Manager->HasBegunPlay())
	{
		for (UVessaWidget* W : Subtree)
		{
			if (IsValid(W) && W->LifecycleState == EVessaWidgetLifecycleState::Awake)
			{
				W->Start();
			}
		}
	}
}

namespace
{
void GatherOwnedObjects(UObject* Outer, TArray<UObject*>& Out, TSet<UObject*>& Seen)
{
	TArray<UObject*> Inner;
	GetObjectsWithOuter(Outer, Inner, false);
	for (UObject* Object : Inner)
	{
		if (!Object || Seen.Contains(Object))
		{
			continue;
		}
		Seen.Add(Object);
		// Child widgets go through the widget walk, and a widget tree holds widgets whose fate
		// that walk settles: one a handler moved out of the subtree must not lose its tree.
		// What the world has registered is the world's to remove.
		if (Object->IsA<UVessaWidget>() || Object->IsA<UVessaWidgetTree>() || Object->IsRooted() || Object->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)
			|| IsBeingDestroyed(Object) || !IsValid(Object))
		{
			continue;
		}
		if (const UActorComponent* Component = Cast<UActorComponent>(Object))
		{
			if (Component->IsRegistered())
			{
				continue;
			}
		}
		Out.Add(Object);
		GatherOwnedObjects(Object, Out, Seen);
	}
}
}

namespace
{
namespace VessaTeardownMarks
{
// Which widgets the running teardown has listed, by object index: the number of the teardown
// that listed each. Asking a hash set was a quarter of tearing down a large tree, with every
// widget asked up to four times. A teardown started by a handler inside another keeps a set of
// its own.
struct FMarks
{
	TArray<uint32> Stamps;
	uint32 Current = 0;
	bool bInUse = false;
};
constinit thread_local TThreadScratch<FMarks> Marks;

// Each teardown takes two numbers: one for "listed", one for "doomed" (inside the torn-down
// subtree when the teardown ends).
class FVisited
{
public:
	// The thread's table is looked up once: in a shared library each look-up of a thread-local
	// is a call.
	FVisited() : Table(Unused(Marks.Get()))
	{
		if (!Table)
		{
			return;
		}
		Table->bInUse = true;
		if (Table->Current >= ~uint32(0) - 2)
		{
			std::fill(Table->Stamps.begin(), Table->Stamps.end(), 0u);
			Table->Current = 0;
		}
		Listed = Table->Current + 1;
		Doomed = Table->Current + 2;
		Table->Current = Doomed;
	}
	~FVisited()
	{
		if (Table)
		{
			Table->bInUse = false;
		}
	}
	FVisited(const FVisited&) = delete;
	FVisited& operator=(const FVisited&) = delete;

	// True the first time the widget is offered.
	bool Add(UVessaWidget* Widget)
	{
		const int32 Index = Table ? Widget->GetUniqueID() : INDEX_NONE;
		if (Index < 0)
		{
			bool bAlready = false;
			Nested.Add(Widget, &bAlready);
			return !bAlready;
		}
		uint32& Stamp = Slot(Index);
		if (Stamp == Listed || Stamp == Doomed)
		{
			return false;
		}
		Stamp = Listed;
		return true;
	}
	// Takes back an Add: the widget reads as never offered.
	void Unlist(UVessaWidget* Widget)
	{
		const int32 Index = Table ? Widget->GetUniqueID() : INDEX_NONE;
		if (Index < 0)
		{
			Nested.Remove(Widget);
			return;
		}
		Slot(Index) = 0;
	}
	// Whether Widget is Root or below it. Asked of the listed widgets parents first, with the
	// tree standing still: a widget whose parent was found inside is inside too, and only the
	// others walk their parent chain.
	bool MarkIfInside(UVessaWidget* Widget, const UVessaWidget* Root, const UVessaWidget* Parent)
	{
		const int32 Index = Table ? Widget->GetUniqueID() : INDEX_NONE;
		const int32 ParentIndex = Table && Parent ? Parent->GetUniqueID() : INDEX_NONE;
		const bool bParentInside = ParentIndex >= 0 && ParentIndex < Table->Stamps.Num() && Table->Stamps[ParentIndex] == Doomed;
		const bool bInside = Widget == Root || bParentInside || Widget->IsChildOf(Root);
		if (bInside && Index >= 0)
		{
			Slot(Index) = Doomed;
		}
		return bInside;
	}

private:
	static FMarks* Unused(FMarks& Thread) { return Thread.bInUse ? nullptr : &Thread; }
	// Asked twice for every widget of a large tree, and the table nearly always has room.
	[[gnu::always_inline]] uint32& Slot(int32 Index)
	{
		if (static_cast<uint32>(Index) < static_cast<uint32>(Table->Stamps.Num()))
		{
			return Table->Stamps.GetData()[Index];
		}
		return Grown(Index);
	}
	[[gnu::noinline]] uint32& Grown(int32 Index)
	{
		if (Index >= Table->Stamps.Num())
		{
			Table->Stamps.SetNumZeroed(FMath::Max(Index + 1, 2 * Table->Stamps.Num()));
		}
		return Table->Stamps[Index];
	}

	FMarks* const Table;
	uint32 Listed = 0;
	uint32 Doomed = 0;
	TSet<UVessaWidget*> Nested;
};
}
}

namespace
{
// The collector's room for a breadth-first walk, kept between teardowns so that a large tree's
// walk does not allocate it afresh each time.
struct FBreadthScratch
{
	TArray<UVessaWidget*> Queue;
	TArray<int32> RunEnd;
};
constinit thread_local TThreadScratch<FBreadthScratch> BreadthScratch;

// Room every entry of which is written before it is read: an array would clear it first, a
// pass over as much memory as the list itself on every large teardown.
template <typename T>
struct TUnclearedRoom
{
	std::unique_ptr<T[]> Data;
	int32 Room = 0;

	TUnclearedRoom() = default;
	TUnclearedRoom(TUnclearedRoom&& Other) : Data(std::move(Other.Data)), Room(std::exchange(Other.Room, 0)) {}
	TUnclearedRoom& operator=(TUnclearedRoom&& Other)
	{
		Data = std::move(Other.Data);
		Room = std::exchange(Other.Room, 0);
		return *this;
	}
	T* Make(int32 Count)
	{
		if (Count > Room)
		{
			Data.reset(new T[Count]);
			Room = Count;
		}
		return Data.get();
	}
};
// Kept between teardowns; a teardown takes it out while it uses it, so that one started by a
// handler meanwhile makes its own.
constinit thread_local TThreadScratch<TUnclearedRoom<int32>> OpenRunsRoom;
constinit thread_local TThreadScratch<TUnclearedRoom<UObject*>> DoomedRoom;
}

void UVessaWidget::DestroyWidget()
{
	VessaGUI::NoteInheritedChange(this);
	TArray<UVessaWidget*> List;
	VessaTeardownMarks::FVisited Visited;
	// Each pass reads a few fields spread over every widget, and a large tree is far bigger
	// than the caches: asking for the fields of a widget some places ahead lets those reads
	// overlap, where each pass otherwise waited on every widget in turn.
	constexpr int32 Ahead = 16;
	auto Prefetch = [](const void* Address) { __builtin_prefetch(Address, 1, 0); };
	auto PrefetchLifecycle = [&](const UVessaWidget* W)
	{
		Prefetch(W);
		Prefetch(&W->LifecycleState);
	};
	// The sub-objects and the manager reference behind them lie together within one line's
	// length, so their two ends name every line they are on; the parent link and the state
	// share a line.
	auto PrefetchUnregister = [&](const UVessaWidget* W)
	{
		Prefetch(W);
		Prefetch(&W->Components);
		Prefetch(&W->LifecycleState);
		Prefetch(&W->Visual);
		Prefetch(&W->OwningUIManager);
	};
	auto PrefetchFate = [&](const UVessaWidget* W)
	{
		Prefetch(W);
		Prefetch(&W->Parent);
	};
	// Each widget once, parents before children, walking the children lists in place: the
	// passes below walk every widget's children up to four times, and a copy of each list each
	// time was most of the walk. Collecting runs no handler, so no list changes under it.
	struct FCollector
	{
		TArray<UVessaWidget*>& List;
		VessaTeardownMarks::FVisited& Visited;
		void Once(UVessaWidget* Widget)
		{
			if (!Widget || Widget->HasAnyFlags(RF_FinishDestroyed) || !Visited.Add(Widget))
			{
				return;
			}
			List.Add(Widget);
			Children(Widget);
		}
		void Children(UVessaWidget* Widget)
		{
			if (Widget->bChildrenUnsorted)
			{
				Widget->EnsureChildrenSorted();
			}
			// The children are read next, each before its own children: asked for together,
			// their reads overlap.
			for (int32 Index = 0; Index < Widget->Children.Num(); ++Index)
			{
				if (const UVessaWidget* Child = Widget->Children[Index])
				{
					__builtin_prefetch(Child, 0, 0);
					__builtin_prefetch(&Child->Children, 0, 0);
					__builtin_prefetch(&Child->bChildrenUnsorted, 0, 0);
				}
			}
			for (int32 Index = 0; Index < Widget->Children.Num(); ++Index)
			{
				Once(Widget->Children[Index]);
			}
		}
		// The same list as Once(Root), made breadth first. Walking depth first, each widget's
		// children are read right after they are asked for, before the reads arrive; breadth
		// first, the widgets a walk reaches next are known far ahead, and the depth-first order
		// is rebuilt from each widget's run of children. Only a tree is walked so: on meeting a
		// widget twice, what was listed is taken back and Once walks instead.
		void Breadth(UVessaWidget* Root)
		{
			if (!Root || Root->HasAnyFlags(RF_FinishDestroyed) || !Visited.Add(Root))
			{
				return;
			}
			// Taken out of the thread's room for the walk: each use of a thread-local in a shared
			// library is a call.
			FBreadthScratch& S = BreadthScratch.Get();
			TArray<UVessaWidget*> Queue = std::move(S.Queue);
			TArray<int32> RunEnd = std::move(S.RunEnd);
			TUnclearedRoom<int32> OpenRuns = std::move(OpenRunsRoom.Get());
			Queue.Reset();
			RunEnd.Reset();
			Queue.Add(Root);
			// Three steps ahead: a widget's own fields, then its children's list, then the
			// children themselves, each step once the one before it has arrived.
			constexpr int32 FieldsAhead = 24;
			constexpr int32 ListAhead = 12;
			constexpr int32 ChildrenAhead = 6;
			bool bTree = true;
			for (int32 At = 0; At < Queue.Num() && bTree; ++At)
			{
				if (At + FieldsAhead < Queue.Num())
				{
					const UVessaWidget* Ahead = Queue[At + FieldsAhead];
					__builtin_prefetch(&Ahead->Children, 0, 3);
					__builtin_prefetch(&Ahead->bChildrenUnsorted, 0, 3);
				}
				if (At + ListAhead < Queue.Num())
				{
					const UVessaWidget* Ahead = Queue[At + ListAhead];
					const int32 Num = Ahead->Children.Num();
					const char* Data = reinterpret_cast<const char*>(Ahead->Children.GetData());
					for (int32 Offset = 0; Offset < Num * int32(sizeof(void*)); Offset += 64)
					{
						__builtin_prefetch(Data + Offset, 0, 3);
					}
				}
				if (At + ChildrenAhead < Queue.Num())
				{
					const UVessaWidget* Ahead = Queue[At + ChildrenAhead];
					for (const UVessaWidget* Child : Ahead->Children)
					{
						if (Child)
						{
							__builtin_prefetch(Child, 0, 3);
						}
					}
				}
				UVessaWidget* Widget = Queue[At];
				if (Widget->bChildrenUnsorted)
				{
					Widget->EnsureChildrenSorted();
				}
				for (int32 Index = 0; Index < Widget->Children.Num(); ++Index)
				{
					UVessaWidget* Child = Widget->Children[Index];
					if (!Child || Child->HasAnyFlags(RF_FinishDestroyed))
					{
						continue;
					}
					if (!Visited.Add(Child))
					{
						bTree = false;
						break;
					}
					Queue.Add(Child);
				}
				RunEnd.Add(Queue.Num());
			}
			if (bTree)
			{
				// Widget At's children are Queue[RunEnd[At - 1] .. RunEnd[At]), the root's start
				// at 1. The depth-first order is walked over those runs, with each open widget's
				// next child and the end of its run on a stack, and listed as it comes: the list
				// only grows at its end, with nothing to clear or place first.
				const int32 Count = Queue.Num();
				const int32* End = RunEnd.GetData();
				int32* const Open = OpenRuns.Make(2 * Count);
				List.Reserve(List.Num() + Count);
				List.Add(Queue[0]);
				Open[0] = 1;
				Open[1] = End[0];
				for (int32 Depth = 1; Depth > 0;)
				{
					int32* const Top = Open + 2 * (Depth - 1);
					if (Top[0] == Top[1])
					{
						--Depth;
						continue;
					}
					const int32 At = Top[0]++;
					List.Add(Queue[At]);
					if (End[At - 1] != End[At])
					{
						Top[2] = End[At - 1];
						Top[3] = End[At];
						++Depth;
					}
				}
			}
			else
			{
				for (UVessaWidget* Widget : Queue)
				{
					Visited.Unlist(Widget);
				}
			}
			FBreadthScratch& Kept = BreadthScratch.Get();
			Kept.Queue = std::move(Queue);
			Kept.RunEnd = std::move(RunEnd);
			OpenRunsRoom.Get() = std::move(OpenRuns);
			if (!bTree)
			{
				Once(Root);
			}
		}
	};
	FCollector Collector{List, Visited};
	Collector.Breadth(this);
	auto Live = [](UVessaWidget* W) { return ::IsValid(W) && W->LifecycleState != EVessaWidgetLifecycleState::Destroyed; };
	// A child can only join a listed widget through a parent link, which moves the hierarchy
	// stamp: while it reads as it did when the list was made, walking the children again finds
	// nothing new, and the walks are skipped. Only code that can run a handler can link a
	// parent, so the stamp is read again only after such code; in between, the last answer holds.
	const int64 ListedAtStamp = VessaGUI::GetHierarchyStamp();
	bool bMayHaveNewChildren = false;
	auto ReadStamp = [&]() { bMayHaveNewChildren = VessaGUI::GetHierarchyStamp() != ListedAtStamp; };

	for (int32 Index = 0; Index < List.Num(); ++Index)
	{
		if (Index + Ahead < List.Num() && List[Index + Ahead])
		{
			PrefetchLifecycle(List[Index + Ahead]);
		}
		UVessaWidget* W = List[Index];
		if (!Live(W))
		{
			continue;
		}
		if (W->LifecycleState == EVessaWidgetLifecycleState::Started)
		{
			W->Stop();
			ReadStamp();
		}
		else
		{
			// All that Stop does to a widget that is not started.
			VessaGUI::NoteInheritedChangesAt(W, W->GetUniqueID(), 1);
		}
		if (bMayHaveNewChildren && Live(W))
		{
			Collector.Children(W);
		}
	}
	int32 Cursor = 0;
	VessaTeardownForgets::FScope Forgets;
	// The deletion epoch tells holders of kept pointers that something may have gone: it must
	// have moved before any code that could look runs, but not once for each of a run of
	// widgets between which none runs.
	bool bEpochMovedForRun = false;
	auto UnregisterPass = [&]()
	{
		bEpochMovedForRun = false;
		Forgets.Reserve(List.Num() - Cursor);
		for (; Cursor < List.Num(); ++Cursor)
		{
			if (Cursor + Ahead < List.Num() && List[Cursor + Ahead])
			{
				PrefetchUnregister(List[Cursor + Ahead]);
			}
			UVessaWidget* W = List[Cursor];
			if (!Live(W))
			{
				continue;
			}
			if (W->LifecycleState == EVessaWidgetLifecycleState::Awake && W->Components.Num() == 0 && !W->LayoutContainer
				&& !W->LayoutSelf && !W->PanelSlot && !W->Visual)
			{
				// Stop and Unregister of a widget that is not started and has no components,
				// sub-objects or visual: no handler runs, so they are done here in place.
				VessaGUI::NoteInheritedChangesAt(W, W->GetUniqueID(), 2);
				W->LifecycleState = EVessaWidgetLifecycleState::None;
				if (!bEpochMovedForRun)
				{
					VessaGUI::BumpObjectDeletionEpoch();
					bEpochMovedForRun = true;
				}
				UVessaUIManagerWorldSubsystem* Manager = W->OwningUIManager.Get();
				W->OwningUIManager.Reset();
				if (!Manager)
				{
					Manager = UVessaUIManagerWorldSubsystem::GetForObject(W);
					bEpochMovedForRun = false;
					ReadStamp();
				}
				if (Manager && Forgets.Hold(Manager, W))
				{
					ReadStamp();
				}
				if (bMayHaveNewChildren)
				{
					bEpochMovedForRun = false;
					Collector.Children(W);
				}
				continue;
			}
			bEpochMovedForRun = false;
			if (W->LifecycleState == EVessaWidgetLifecycleState::Started)
			{
				// Started again by a handler: stopping it runs handlers.
				Forgets.Flush();
			}
			W->Stop();
			Forgets.Unregister(W);
			ReadStamp();
			if (bMayHaveNewChildren && Live(W))
			{
				Collector.Children(W);
			}
		}
		Forgets.Flush();
		ReadStamp();
	};
	UnregisterPass();
	TrySetParent(nullptr, true, -1);
	SiblingIndex = -1;
	ReadStamp();
	for (int32 Index = 0, Count = bMayHaveNewChildren ? List.Num() : 0; Index < Count; ++Index)
	{
		if (IsValid(List[Index]))
		{
			Collector.Children(List[Index]);
		}
	}
	UnregisterPass();

	// From here until the widgets that left the subtree are woken again no handler runs. Every
	// widget's fate is settled before the first garbage mark (a mark ends the parent walks that
	// find it), with its state; then each doomed widget is marked with the objects it owns, in
	// one visit (a mark only flags the object).
	const bool bCollecting = IsGarbageCollecting();
	TArray<UVessaWidget*> Left;
	// The doomed widgets, written through a pointer into room for every listed one, and the
	// objects they own, gathered while the widget's slot is at hand: gathering reads nothing
	// the fates or the marks change, and no handler runs between here and the marks.
	TUnclearedRoom<UObject*> Doomed = std::move(DoomedRoom.Get());
	UObject** const DoomedOut = Doomed.Make(bCollecting ? 0 : List.Num());
	int32 NumDoomed = 0;
	TArray<UObject*> Owned;
	TSet<UObject*> Seen;
	for (int32 Index = 0; Index < List.Num(); ++Index)
	{
		if (Index + Ahead < List.Num() && List[Index + Ahead])
		{
			PrefetchFate(List[Index + Ahead]);
		}
		UVessaWidget* W = List[Index];
		// The widget's slot is read once for every test below: none of them changes it, and no
		// handler runs in this pass. Asked again, the look-ups were left out of line.
		const FUObjectItem* Slot;
		if (!IsValidInPass(W, Slot))
		{
			continue;
		}
		if (!Visited.MarkIfInside(W, this, W->Parent.Get()))
		{
			Left.Add(W);
			continue;
		}
		W->LifecycleState = EVessaWidgetLifecycleState::Destroyed;
		// IsRooted and HasObjectsWithOuter, from the slot read above.
		if (!bCollecting && !(Slot && Slot->IsRootSet()) && !IsBeingDestroyed(W))
		{
			DoomedOut[NumDoomed++] = W;
			if (Slot && Slot->HasAnyFlags(UE::CoreUObject::OuterOfObjectsSlotFlag))
			{
				GatherOwnedObjects(W, Owned, Seen);
			}
		}
	}
	// A mark only flags the object, so marking the widgets and then what they own gives what
	// marking each widget and its objects in turn gave.
	MarkObjectsAsGarbage(DoomedOut, NumDoomed);
	MarkObjectsAsGarbage(Owned.GetData(), Owned.Num());
	DoomedRoom.Get() = std::move(Doomed);
	if (bCollecting)
	{
		return;
	}
	VessaGUI::BumpObjectDeletionEpoch();
	// Only a widget that left the subtree can still be live and unregistered: the others are
	// destroyed.
	for (UVessaWidget* W : Left)
	{
		if (IsValid(W) && W->LifecycleState == EVessaWidgetLifecycleState::None)
		{
			UVessaWidget* P = W->GetLiveParent();
			if (P && P->IsAwakeOrStarted())
			{
				RegisterHierarchy(W);
			}
		}
	}
}
