/*
 * Runs the UI of one world. Canvases, widgets, behaviours and hosts are kept in lists that hold
 * weak pointers for the most part, and the manager walks those lists in two stages of the frame.
 * Tick starts and ticks behaviours, lays out dirty widgets, announces moves and prepares root
 * canvases; OnPreEndOfFrameUpdates then finishes the canvases and submits their drawing. Kept
 * raw-pointer copies of the canvas lists are rebuilt when the canvas revision or the object
 * deletion epoch changes. Shutdown runs once, from world cleanup or Deinitialize, and notifies
 * listeners before hosts and hosts before the remaining widgets go.
 */
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaWidgetTreeHost.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaPaintRows.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Shapes/VessaRectBlock.h"
#include "Library/VessaStyleFunctions.h"
#include "Components/ActorComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Event/VessaBaseRaycaster.h"
#include "Event/VessaEventDispatch.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "HAL/PlatformTime.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationManager.h"
#include "RenderingThread.h"
#include "SceneViewExtension.h"
#include "Async/ParallelFor.h"
#include "Misc/App.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetTree.h"
#include "VessaUIRendererViewExtension.h"
#include "VessaUIStats.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace
{
// One counter serves every world, so a canvas change in one world also makes the managers of other
// worlds rebuild their kept lists on next use.
std::atomic<int64> GCanvasRevision{1};
const FName NAME_OnCultureChanged(TEXT("OnCultureChanged"));

// Drops entries whose object is gone or garbage and keeps the order of the rest. Walking from the
// end means a removal shifts only entries that were already checked.
template <typename T>
void RemoveStale(TArray<TWeakObjectPtr<T>>& List)
{
	for (int32 Index = List.Num() - 1; Index >= 0; --Index)
	{
		if (!List[Index].IsValid())
		{
			List.RemoveAt(Index);
		}
	}
}

// Linear search that reads entries with Get(true), so an object already marked as garbage is still
// found and can be taken out while it is being destroyed. A collected entry reads as null, so a
// null Object would match the first such entry.
template <typename T>
int32 IndexOfEntry(const TArray<TWeakObjectPtr<T>>& List, const T* Object)
{
	for (int32 Index = 0; Index < List.Num(); ++Index)
	{
		if (List[Index].Get(true) == Object)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

// Stricter than IsValid: it also refuses an object the garbage collector has found unreachable but
// not yet freed.
bool IsUsable(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

// The list a root canvas sits in: declaration order of the modes, not their values.
int32 RootListOf(EVessaRenderMode Mode)
{
	// Must agree with RootListModes below, which maps the index back to the mode: RenderTarget
	// gives 3 here, and RootListModes[3] is RenderTarget. ForEachRootCanvas skips a canvas when
	// the two differ. A mode with no case gets INDEX_NONE and its canvas enters no root list.
	switch (Mode)
	{
	case EVessaRenderMode::ScreenSpaceOverlay: return 0;
	case EVessaRenderMode::WorldSpace: return 1;
	case EVessaRenderMode::WorldSpace_VessaUI: return 2;
	case EVessaRenderMode::RenderTarget: return 3;
	default: return INDEX_NONE;
	}
}
constexpr EVessaRenderMode RootListModes[4] = {EVessaRenderMode::ScreenSpaceOverlay, EVessaRenderMode::WorldSpace,
	EVessaRenderMode::WorldSpace_VessaUI, EVessaRenderMode::RenderTarget};

std::mutex GPIEPackagesLock;
// The set is built on first use and has no lock of its own: hold GPIEPackagesLock for as long as
// the returned reference is used.
TSet<FName>& PIEPackages()
{
	static TSet<FName> Packages;
	return Packages;
}
}

int64 VessaGetCanvasRevision()
{
	// Relaxed order is enough because callers compare the number for equality and read no other
	// memory on the strength of it.
	return GCanvasRevision.load(std::memory_order_relaxed);
}

void VessaBumpCanvasRevision()
{
	GCanvasRevision.fetch_add(1, std::memory_order_relaxed);
}

void IVessaUICultureChangedInterface::Execute_OnCultureChanged(UObject* Object)
{
	VessaEventDispatch::Dispatch<IVessaUICultureChangedInterface, void>(Object, NAME_OnCultureChanged,
		&IVessaUICultureChangedInterface::OnCultureChanged_Implementation);
}

// Null is an ordinary answer, since ShouldCreateSubsystem refuses commandlets and dedicated
// servers and DoesSupportWorldType refuses several kinds of world. Callers have to test for it.
UVessaUIManagerWorldSubsystem* UVessaUIManagerWorldSubsystem::Get(const UWorld* World)
{
	if (!IsUsable(World))
	{
		return nullptr;
	}
	return World->GetSubsystem<UVessaUIManagerWorldSubsystem>();
}

// Asks the object's world first and falls back to the outer chain, so an object whose world gives
// no manager can still reach the one it was created inside.
UVessaUIManagerWorldSubsystem* UVessaUIManagerWorldSubsystem::GetForObject(const UObject* Object)
{
	if (!Object)
	{
		return nullptr;
	}
	if (UVessaUIManagerWorldSubsystem* Manager = Get(Object->GetWorld()))
	{
		return Manager;
	}
	// Widgets made through a manager live inside it.
	UVessaUIManagerWorldSubsystem* Outer = Object->GetTypedOuter<UVessaUIManagerWorldSubsystem>();
	return IsValid(Outer) ? Outer : nullptr;
}

void UVessaUIManagerWorldSubsystem::BumpRevision(const UObject* Object)
{
	if (UVessaUIManagerWorldSubsystem* Manager = Object ? Get(Object->GetWorld()) : nullptr)
	{
		// Counts changes for this manager alone, next to the process-wide canvas revision. It is a
		// plain increment, so unlike that one it must not be raced from several threads.
		++Manager->Revision;
	}
}

// Canvases ---------------------------------------------------------------------------------

void UVessaUIManagerWorldSubsystem::AddCanvas(UVessaCanvas* Canvas)
{
	if (!IsUsable(Canvas))
	{
		return;
	}
	// Adding the same canvas twice leaves one entry here, though the steps below run again.
	if (IndexOfEntry(AllCanvasArray, Canvas) == INDEX_NONE)
	{
		AllCanvasArray.Add(Canvas);
	}
	Canvas->OwningManager = this;
	// The flag may be left over from another manager's resort list, so it is cleared first and set
	// again only if this manager queues the canvas. RunResorts ignores an entry without the flag,
	// and clears it on the first visit, so a second entry for the same canvas does nothing.
	Canvas->ClearDirtyFlags(EVessaCanvasDirtyFlags::InResortList);
	if (Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort))
	{
		Canvas->AddDirtyFlags(EVessaCanvasDirtyFlags::InResortList);
		ResortCanvases.Add(Canvas);
	}
	// Picks up a draw that was requested before the canvas had this manager.
	if (Canvas->bRenderTargetDrawPending)
	{
		RenderTargetCanvases.Add(Canvas);
	}
	VessaBumpCanvasRevision();
	++Revision;
}

// Entries in ResortCanvases and RenderTargetCanvases are left behind on purpose of cost: both
// walks skip a canvas whose OwningManager is no longer this manager.
void UVessaUIManagerWorldSubsystem::RemoveCanvas(UVessaCanvas* Canvas)
{
	if (!Canvas)
	{
		return;
	}
	const int32 Index = IndexOfEntry(AllCanvasArray, Canvas);
	if (Index != INDEX_NONE)
	{
		AllCanvasArray.RemoveAt(Index);
	}
	// The canvas may have joined another manager already; its owner and resort flag then belong to
	// that one and must stay.
	if (Canvas->OwningManager == this)
	{
		Canvas->ClearDirtyFlags(EVessaCanvasDirtyFlags::InResortList);
		Canvas->OwningManager = nullptr;
	}
	VessaBumpCanvasRevision();
	++Revision;
}

// Queuing alone is not enough: the canvas must also carry InResortList by the time RunResorts
// reaches it, or the entry is skipped.
void UVessaUIManagerWorldSubsystem::AddCanvasToResort(UVessaCanvas* Canvas)
{
	if (Canvas)
	{
		ResortCanvases.Add(Canvas);
	}
}

void UVessaUIManagerWorldSubsystem::AddRenderTargetCanvas(UVessaCanvas* Canvas)
{
	if (Canvas)
	{
		RenderTargetCanvases.Add(Canvas);
	}
}

// Returns raw pointers in the same order and number as AllCanvasArray, so a canvas that is gone
// shows up as null and callers must test each entry. The reference is to the manager's own array,
// which a later call may refill; copy it before doing anything that adds or removes canvases.
const TArray<UVessaCanvas*>& UVessaUIManagerWorldSubsystem::GetRegisteredCanvases()
{
	const int64 CanvasRevision = VessaGetCanvasRevision();
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	// Both keys are needed: the revision catches canvases being added, removed or changed, and the
	// epoch catches objects deleted without such a call, whose raw pointers would otherwise dangle
	// here.
	if (KeptRegisteredCanvasesRevision == CanvasRevision && KeptRegisteredCanvasesEpoch == Epoch
		&& KeptRegisteredCanvases.Num() == AllCanvasArray.Num())
	{
		// In verifying mode each kept pointer is checked against its weak entry. The index is
		// valid in both arrays because the lengths were compared above.
		if (VessaGUI::IsVerifyingKeptPointers())
		{
			for (int32 Index = 0; Index < KeptRegisteredCanvases.Num(); ++Index)
			{
				VessaGUI::VerifyKeptPointer(KeptRegisteredCanvases[Index], AllCanvasArray[Index].Get(), TEXT("a registered canvas"));
			}
		}
		return KeptRegisteredCanvases;
	}
	KeptRegisteredCanvases.Reset(AllCanvasArray.Num());
	for (const TWeakObjectPtr<UVessaCanvas>& Entry : AllCanvasArray)
	{
		KeptRegisteredCanvases.Add(Entry.Get());
	}
	KeptRegisteredCanvasesRevision = CanvasRevision;
	KeptRegisteredCanvasesEpoch = Epoch;
	return KeptRegisteredCanvases;
}

// Sorts the registered root canvases into four lists by their set render mode. Nothing happens
// while the canvas revision stands still, so a change of mode or of root status has to bump the
// revision to be seen.
void UVessaUIManagerWorldSubsystem::RefreshRootCanvasLists()
{
	const int64 CanvasRevision = VessaGetCanvasRevision();
	if (CanvasRevision == RootCanvasListsRevision)
	{
		return;
	}
	RootCanvasListsRevision = CanvasRevision;
	for (TArray<TWeakObjectPtr<UVessaCanvas>>& List : RootCanvasLists)
	{
		List.Reset();
	}
	for (const TWeakObjectPtr<UVessaCanvas>& Entry : AllCanvasArray)
	{
		UVessaCanvas* Canvas = Entry.Get();
		if (Canvas && Canvas->IsRootCanvas())
		{
			const int32 List = RootListOf(Canvas->GetRenderMode());
			if (List != INDEX_NONE)
			{
				RootCanvasLists[List].Add(Canvas);
			}
		}
	}
	// Makes ForEachRootCanvas refill its raw copies. Without this they would still mirror the old
	// lists if no object had been deleted in between. It relies on 0 not being a current epoch.
	KeptRootCanvasEpoch = 0;
}

// Visits root canvases list by list in the order of RootListModes. The lists are built from the
// set render mode, so with bUseActualRenderMode a canvas whose actual mode differs is skipped, not
// moved: one set to ScreenSpaceOverlay sits in list 0, and if its actual mode is WorldSpace it
// fails the test there and is absent from list 1.
void UVessaUIManagerWorldSubsystem::ForEachRootCanvas(bool bUseActualRenderMode, TFunctionRef<void(UVessaCanvas*)> Callback)
{
	RefreshRootCanvasLists();
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	if (Epoch != KeptRootCanvasEpoch)
	{
		for (int32 List = 0; List < 4; ++List)
		{
			KeptRootCanvasLists[List].Reset(RootCanvasLists[List].Num());
			for (const TWeakObjectPtr<UVessaCanvas>& Entry : RootCanvasLists[List])
			{
				KeptRootCanvasLists[List].Add(Entry.Get());
			}
		}
		KeptRootCanvasEpoch = Epoch;
	}
	else if (VessaGUI::IsVerifyingKeptPointers())
	{
		for (int32 List = 0; List < 4; ++List)
		{
			if (KeptRootCanvasLists[List].Num() != RootCanvasLists[List].Num())
			{
				VessaGUI::VerifyKeptPointer(nullptr, this, TEXT("the UI manager's root canvases, a kept list of another length"));
				continue;
			}
			for (int32 Index = 0; Index < KeptRootCanvasLists[List].Num(); ++Index)
			{
				VessaGUI::VerifyKeptPointer(KeptRootCanvasLists[List][Index], RootCanvasLists[List][Index].Get(), TEXT("one of the UI manager's root canvases"));
			}
		}
	}
	for (int32 List = 0; List < 4; ++List)
	{
		// The callback may add or remove canvases or start another walk, which can refill the kept
		// list under this loop, so the loop runs over a copy.
		const TArray<UVessaCanvas*> Copy = KeptRootCanvasLists[List];
		for (UVessaCanvas* Canvas : Copy)
		{
			// Checked again here because an earlier callback may have unregistered this canvas or
			// put it under another one.
			if (!Canvas || Canvas->OwningManager != this || !Canvas->IsRootCanvas())
			{
				continue;
			}
			const EVessaRenderMode Mode = bUseActualRenderMode ? Canvas->GetActualRenderMode() : Canvas->GetRenderMode();
			if (Mode == RootListModes[List])
			{
				Callback(Canvas);
			}
		}
	}
}

// Behaviour components ---------------------------------------------------------------------

void UVessaUIManagerWorldSubsystem::AddTickingBehaviour(UVessaUIBehaviour* Behaviour)
{
	// Static entry point: the manager is found from the behaviour itself, and a behaviour without
	// one is silently ignored.
	UVessaUIManagerWorldSubsystem* Manager = IsUsable(Behaviour) ? GetForObject(Behaviour) : nullptr;
	if (Manager && IndexOfEntry(Manager->VessaUIBehavioursForTick, Behaviour) == INDEX_NONE)
	{
		Manager->VessaUIBehavioursForTick.Add(Behaviour);
	}
}

void UVessaUIManagerWorldSubsystem::AddBehaviourToStart(UVessaUIBehaviour* Behaviour)
{
	UVessaUIManagerWorldSubsystem* Manager = IsUsable(Behaviour) ? GetForObject(Behaviour) : nullptr;
	if (Manager && IndexOfEntry(Manager->VessaUIBehavioursForStart, Behaviour) == INDEX_NONE)
	{
		Manager->VessaUIBehavioursForStart.Add(Behaviour);
	}
}

void UVessaUIManagerWorldSubsystem::RemoveTickingBehaviour(UVessaUIBehaviour* Behaviour)
{
	// Only null is refused here, not garbage, so that a behaviour can leave the list while it is
	// being destroyed.
	UVessaUIManagerWorldSubsystem* Manager = Behaviour ? GetForObject(Behaviour) : nullptr;
	if (!Manager)
	{
		return;
	}
	TArray<TWeakObjectPtr<UVessaUIBehaviour>>& List = Manager->VessaUIBehavioursForTick;
	const int32 Index = IndexOfEntry(List, Behaviour);
	if (Index != INDEX_NONE)
	{
		// With the walk at index 3, removing entry 2 or 3 is put off until
		// RemoveDeferredTickEntries, while entry 5 goes at once because the entries that move down
		// have not been reached. A deferred behaviour lies at or behind the walk, so this walk
		// does not tick it again.
		if (Manager->bTickingBehaviours && Manager->CurrentTickIndex >= Index)
		{
			// The walk is at or past it: taking it out now would shift the walk's place.
			Manager->VessaUIBehavioursNeedToRemoveFromTick.Add(Behaviour);
		}
		else
		{
			List.RemoveAt(Index);
		}
	}
	// Stale entries are cleaned only outside the walk, since one in front of the walk's index
	// would shift it just the same.
	if (!Manager->bTickingBehaviours)
	{
		RemoveStale(List);
	}
}

void UVessaUIManagerWorldSubsystem::RemoveBehaviour(UVessaUIBehaviour* Behaviour)
{
	UVessaUIManagerWorldSubsystem* Manager = Behaviour ? GetForObject(Behaviour) : nullptr;
	if (!Manager)
	{
		return;
	}
	TArray<TWeakObjectPtr<UVessaUIBehaviour>>& List = Manager->VessaUIBehavioursForStart;
	const int32 Index = IndexOfEntry(List, Behaviour);
	// During the start walk a started behaviour stays in the list. Taking it out would move the
	// later entries down one place and the walk would step over one of them; RunStartWalk empties
	// the whole list when it ends.
	if (Index != INDEX_NONE && !(Manager->bWalkingStartList && Behaviour->IsStarted()))
	{
		List.RemoveAt(Index);
	}
	if (!Manager->bWalkingStartList)
	{
		RemoveStale(List);
	}
}

// Widgets ----------------------------------------------------------------------------------

namespace
{
// This file's own: a function the library exports is called through the library's table even
// from inside it, and that call was a fifth of forgetting each widget of a teardown.
namespace VessaManagerWidgetSlots
{
// The slot of Key's entry in Entries, or INDEX_NONE. Slots are kept by object index, so a
// teardown of thousands of widgets finds each entry with one array read instead of a hash
// probe; a slot left behind by an earlier object of the same index names another entry, or none.
[[gnu::always_inline]] inline int32 Find(const TArray<int32>& Slots, const TArray<TWeakObjectPtr<UVessaWidget>>& Entries, const FWeakObjectPtr& Key)
{
	const int32 Index = Key.ObjectIndex;
	if (Index < 0 || Index >= Slots.Num())
	{
		return INDEX_NONE;
	}
	const int32 Slot = Slots[Index];
	// The whole weak pointer is compared, serial number included, so a new widget that reuses an
	// old object index is not taken for the old one. A hole does not match a live widget either.
	return Slot >= 0 && Slot < Entries.Num() && Entries[Slot].GetWeakPtr() == Key ? Slot : INDEX_NONE;
}

// Records where Key's entry sits. Call it whenever an entry is added or moved, or Find will miss
// the widget and it can be entered twice.
void Set(TArray<int32>& Slots, const FWeakObjectPtr& Key, int32 Slot)
{
	const int32 Index = Key.ObjectIndex;
	// A null weak pointer may have no index to file under.
	if (Index < 0)
	{
		return;
	}
	if (Index >= Slots.Num())
	{
		// Any value is safe in the new room: a slot counts only where its entry is the widget.
		Slots.SetNum(FMath::Max(Index + 1, 2 * Slots.Num()));
	}
	Slots[Index] = Slot;
}
}
}

void UVessaUIManagerWorldSubsystem::RegisterWidget(UVessaWidget* Widget)
{
	if (!Widget)
	{
		return;
	}
	const FWeakObjectPtr Key(Widget);
	if (VessaManagerWidgetSlots::Find(RegisteredWidgetSlots, RegisteredWidgets, Key) == INDEX_NONE)
	{
		// Add returns the position of the new entry, which goes straight into the slot table.
		VessaManagerWidgetSlots::Set(RegisteredWidgetSlots, Key, RegisteredWidgets.Add(Widget));
	}
	// Runs for a widget that is already registered too, so one that was refused as a free root
	// before it was awake can become one on a later call.
	AddFreeRoot(Widget);
}

// Blanks the entry instead of removing it, because removal would shift later entries and make
// their recorded slots wrong. The blank is counted as a hole and closed in bulk.
void UVessaUIManagerWorldSubsystem::ForgetRegisteredWidget(const UVessaWidget* Widget)
{
	if (const int32 Slot = VessaManagerWidgetSlots::Find(RegisteredWidgetSlots, RegisteredWidgets, FWeakObjectPtr(Widget)); Slot != INDEX_NONE)
	{
		RegisteredWidgets[Slot].Reset();
		++RegisteredWidgetHoles;
	}
	CloseRegisteredWidgetHoles();
}

void UVessaUIManagerWorldSubsystem::CloseRegisteredWidgetHoles()
{
	// Closing waits for at least 32 holes that fill at least half the list, which spreads the cost
	// of the walk over many removals. With 100 entries, 32 holes stay (64 < 100) and 50 are
	// closed.
	if (RegisteredWidgetHoles < 32 || RegisteredWidgetHoles * 2 < RegisteredWidgets.Num())
	{
		return;
	}
	// Closing the holes keeps the registration order; entries of widgets that are gone or
	// garbage go with them.
	TArray<TWeakObjectPtr<UVessaWidget>> Kept;
	Kept.Reserve(RegisteredWidgets.Num() - RegisteredWidgetHoles);
	for (const TWeakObjectPtr<UVessaWidget>& Entry : RegisteredWidgets)
	{
		if (Entry.Get())
		{
			// Each kept entry gets its new position in the slot table. Old slots of dropped
			// widgets are left as they are, since Find checks the entry and rejects them.
			VessaManagerWidgetSlots::Set(RegisteredWidgetSlots, Entry.GetWeakPtr(), Kept.Add(Entry));
		}
	}
	RegisteredWidgets = std::move(Kept);
	RegisteredWidgetHoles = 0;
}

// A snapshot in registration order with holes and dead widgets left out, so callers may register
// or destroy widgets while they walk it. The pointers are raw: test them again after destroying
// anything.
TArray<UVessaWidget*> UVessaUIManagerWorldSubsystem::GetRegisteredWidgets() const
{
	TArray<UVessaWidget*> Widgets;
	Widgets.Reserve(RegisteredWidgets.Num());
	for (const TWeakObjectPtr<UVessaWidget>& Entry : RegisteredWidgets)
	{
		if (UVessaWidget* Widget = Entry.Get())
		{
			Widgets.Add(Widget);
		}
	}
	return Widgets;
}

// Tells whether something other than the UI itself holds the widget, in which case AddFreeRoot
// leaves it alone. The root of a tree whose outer is a component gives true; a widget inside that
// tree that is not the root gives false, as does one directly under this manager, a world, a
// package or another widget.
bool UVessaUIManagerWorldSubsystem::IsOwnedElsewhere(const UVessaWidget* Widget) const
{
	const UObject* Owner = Widget ? Widget->GetOuter() : nullptr;
	if (const UVessaWidgetTree* Tree = Cast<UVessaWidgetTree>(Owner))
	{
		// A tree keeps its widgets alive; its root belongs to whatever holds the tree, which
		// may be a component or controller that keeps it alive in turn.
		if (Tree->GetRootWidget() != Widget)
		{
			return false;
		}
		Owner = Tree->GetOuter();
	}
	if (!Owner || Owner == this || Cast<UWorld>(Owner) || Cast<UVessaWidget>(Owner) || Cast<UPackage>(Owner))
	{
		return false;
	}
	return true;
}

void UVessaUIManagerWorldSubsystem::AddFreeRoot(UVessaWidget* Widget)
{
	// A free root is usable, has no parent, is awake or started and is not held elsewhere. The
	// search for duplicates is linear, so it comes last and runs only for widgets that pass the
	// other tests.
	if (!IsUsable(Widget) || Widget->GetParent() || !Widget->IsAwakeOrStarted() || IsOwnedElsewhere(Widget) || FreeRoots.Contains(Widget))
	{
		return;
	}
	FreeRoots.Add(Widget);
}

void UVessaUIManagerWorldSubsystem::RemoveFreeRoot(UVessaWidget* Widget)
{
	const int32 Index = FreeRoots.Find(Widget);
	if (Index != INDEX_NONE)
	{
		FreeRoots.RemoveAt(Index);
	}
}

void UVessaUIManagerWorldSubsystem::AddPendingWidget(UVessaWidget* Widget)
{
	if (!IsUsable(Widget))
	{
		return;
	}
	// Building a subtree marks each of its widgets several times before any layout runs: the
	// answer to "already queued" must not grow with the queue.
	const TWeakObjectPtr<UVessaWidget> Key(Widget);
	// RunLayoutPasses moves the queue out before it lays anything out, so a widget marked again
	// during its own layout is not found here and is queued for the next cycle.
	if (VessaManagerWidgetSlots::Find(LayoutDirtySlots, LayoutDirtyWidgetArray, Key.GetWeakPtr()) == INDEX_NONE)
	{
		VessaManagerWidgetSlots::Set(LayoutDirtySlots, Key.GetWeakPtr(), LayoutDirtyWidgetArray.Add(Key));
	}
}

void UVessaUIManagerWorldSubsystem::ForgetLayoutDirtyWidget(UVessaWidget* Widget)
{
	const int32 Slot = VessaManagerWidgetSlots::Find(LayoutDirtySlots, LayoutDirtyWidgetArray, FWeakObjectPtr(Widget));
	if (Slot == INDEX_NONE)
	{
		return;
	}
	// A hole, as in ForgetRegisteredWidget: later entries keep the positions their slots record.
	LayoutDirtyWidgetArray[Slot].Reset();
	++LayoutDirtyHoles;
	CloseLayoutDirtyHoles();
}

void UVessaUIManagerWorldSubsystem::CloseLayoutDirtyHoles()
{
	if (LayoutDirtyHoles < 32 || LayoutDirtyHoles * 2 < LayoutDirtyWidgetArray.Num())
	{
		return;
	}
	// Closing the holes keeps the marking order. Entries of garbage or collected widgets go with
	// them: a widget being destroyed can be marked again while it is taken off its parent, after
	// it left the queue, and a pass would skip it anyway.
	TArray<TWeakObjectPtr<UVessaWidget>> Kept;
	Kept.Reserve(LayoutDirtyWidgetArray.Num() - LayoutDirtyHoles);
	for (const TWeakObjectPtr<UVessaWidget>& Entry : LayoutDirtyWidgetArray)
	{
		if (Entry.Get())
		{
			// Recorded positions must follow the entries into the new array, or AddPendingWidget
			// would queue the same widget a second time.
			VessaManagerWidgetSlots::Set(LayoutDirtySlots, Entry.GetWeakPtr(), Kept.Add(Entry));
		}
	}
	LayoutDirtyWidgetArray = std::move(Kept);
	LayoutDirtyHoles = 0;
}

// Lays out at once through LayoutWidget and does not touch the dirty queue. It climbs from the
// widget for as long as the next parent has a layout container and starts at the highest one
// reached.
void UVessaUIManagerWorldSubsystem::QueueLayoutRoot(UVessaWidget* Widget)
{
	if (!IsUsable(Widget))
	{
		return;
	}
	UVessaWidget* Reached = Widget;
	bool bMoved = false;
	// For A > B > C where A and B have containers, starting at C reaches B and then A, and stops
	// there if A's parent has none. A gap ends the climb, so a container above a plain parent is
	// not reached.
	for (UVessaWidget* P = Reached->GetLiveParent(); IsUsable(P) && P->GetLayoutContainer(); P = Reached->GetLiveParent())
	{
		Reached = P;
		bMoved = true;
		// Ends the climb if the parent chain loops back to the starting widget.
		if (Reached == Widget)
		{
			break;
		}
	}
	// A widget that has no container and whose parent has none needs no layout, so nothing runs.
	if (bMoved || Widget->GetLayoutContainer())
	{
		LayoutWidget(Reached);
	}
}

// Parks a widget taken off its parent, so that ExpireParkedWidgets can destroy it if nobody takes
// it back in time. A widget is parked at most once; parking it again does not restart its time.
void UVessaUIManagerWorldSubsystem::QueueRemovedChild(UVessaWidget* Widget)
{
	if (!IsUsable(Widget) || IsWidgetParked(Widget))
	{
		return;
	}
	FVessaParkedWidgetEntry Entry;
	Entry.Widget = Widget;
	// A widget parked without a world never ages.
	Entry.ParkedAtSeconds = GetWorld() ? GetWorldTimeSeconds() : 0.0;
	ParkedWidgets.Add(Entry);
	Widget->SetParked(true);
}

// Returns true if the widget was parked and is now released. Stopping at the first match is enough
// because QueueRemovedChild refuses a second entry.
bool UVessaUIManagerWorldSubsystem::UnqueueRemovedChild(UVessaWidget* Widget)
{
	if (!Widget)
	{
		return false;
	}
	for (int32 Index = 0; Index < ParkedWidgets.Num(); ++Index)
	{
		if (ParkedWidgets[Index].Widget == Widget)
		{
			ParkedWidgets.RemoveAt(Index);
			Widget->SetParked(false);
			return true;
		}
	}
	return false;
}

bool UVessaUIManagerWorldSubsystem::IsWidgetParked(const UVessaWidget* Widget) const
{
	for (const FVessaParkedWidgetEntry& Entry : ParkedWidgets)
	{
		if (Entry.Widget == Widget)
		{
			// An entry whose pointer has been cleared equals a null Widget; null must still not
			// count as parked.
			return Widget != nullptr;
		}
	}
	return false;
}

// Inline: only this file calls it, and a teardown calls it for every widget.
[[gnu::always_inline]] inline void UVessaUIManagerWorldSubsystem::ForgetDestroyedWidgetLeavingHoles(UVessaWidget* Widget)
{
	// Goes from the end because it removes as it goes, and also drops entries whose widget pointer
	// has become null.
	for (int32 Index = ParkedWidgets.Num() - 1; Index >= 0; --Index)
	{
		if (!ParkedWidgets[Index].Widget || ParkedWidgets[Index].Widget == Widget)
		{
			ParkedWidgets.RemoveAt(Index);
		}
	}
	const FWeakObjectPtr Key(Widget);
	if (const int32 Slot = VessaManagerWidgetSlots::Find(RegisteredWidgetSlots, RegisteredWidgets, Key); Slot != INDEX_NONE)
	{
		RegisteredWidgets[Slot].Reset();
		++RegisteredWidgetHoles;
	}
	// RemoveFreeRoot, here without its call through the library's table.
	if (const int32 Root = FreeRoots.Find(Widget); Root != INDEX_NONE)
	{
		FreeRoots.RemoveAt(Root);
	}
	// A destroyed widget needs no layout; kept in the queue until the next pass, every view
	// destroyed between frames would lengthen it.
	if (const int32 Slot = VessaManagerWidgetSlots::Find(LayoutDirtySlots, LayoutDirtyWidgetArray, Key); Slot != INDEX_NONE)
	{
		LayoutDirtyWidgetArray[Slot].Reset();
		++LayoutDirtyHoles;
	}
	// The class test is a walk up the class chain: a teardown of thousands asks it of every
	// widget, though there is rarely a polled widget to take out.
	if (BindingPollWidgets.Num() > 0)
	{
		if (UVessaUserWidget* User = Cast<UVessaUserWidget>(Widget))
		{
			// Leaves the poll list here, so RunBindingPoll does not evaluate a widget that is
			// being destroyed.
			RemoveBindingPollWidget(User);
		}
	}
}

// The form for a single widget. For many, ForgetDestroyedWidgets checks for holes to close once at
// the end instead of after each.
void UVessaUIManagerWorldSubsystem::ForgetDestroyedWidget(UVessaWidget* Widget)
{
	ForgetDestroyedWidgetLeavingHoles(Widget);
	CloseRegisteredWidgetHoles();
	CloseLayoutDirtyHoles();
}

// The widgets must still be readable memory: the loop reads the unique index of widgets up to 8
// places ahead of the one it is forgetting.
void UVessaUIManagerWorldSubsystem::ForgetDestroyedWidgets(const TArray<UVessaWidget*>& Widgets)
{
	// Closing the holes after each widget walked the lists' live entries again and again, about
	// twice their length over a large teardown. Nothing looks at the lists in between, and a
	// hole reads as no widget, so closing them once after the last leaves the same widgets
	// registered and queued, in the same order.
	// A large teardown hands over thousands of widgets that its passes have pushed out of the
	// caches. Each widget is asked for some places ahead, then its object slot and its places
	// in the slot tables, then the entries those name, so that the reads of many widgets
	// overlap where each forget waited on its own.
	constexpr int32 WidgetAhead = 12;
	// The distances must fall in this order, because each step reads what the one before it
	// fetched. At position 0 the loop fetches widget 12, reads the index of widget 8 to fetch its
	// slots, and reads the slots of widget 4 to fetch its entries.
	constexpr int32 SlotsAhead = 8;
	constexpr int32 EntriesAhead = 4;
	const int32 Num = Widgets.Num();
	UVessaWidget* const* Data = Widgets.GetData();
	auto EntryAhead = [](const TArray<int32>& Slots, const auto& Entries, int32 Index)
	{
		// The unsigned cast turns a negative index into a huge one, so one comparison checks both
		// ends. The slot is not checked against the widget: a stale one merely fetches an unneeded
		// entry, and the real lookup is made later by Find.
		if (static_cast<uint32>(Index) < static_cast<uint32>(Slots.Num()))
		{
			const int32 Slot = Slots.GetData()[Index];
			if (static_cast<uint32>(Slot) < static_cast<uint32>(Entries.Num()))
			{
				__builtin_prefetch(Entries.GetData() + Slot, 0, 0);
			}
		}
	};
	for (int32 At = 0; At < Num; ++At)
	{
		if (At + WidgetAhead < Num && Data[At + WidgetAhead])
		{
			__builtin_prefetch(Data[At + WidgetAhead], 0, 0);
		}
		if (At + SlotsAhead < Num && Data[At + SlotsAhead])
		{
			const int32 Index = Data[At + SlotsAhead]->GetUniqueID();
			if (const FUObjectItem* Item = GUObjectArray.IndexToObject(Index))
			{
				__builtin_prefetch(Item, 0, 0);
			}
			if (static_cast<uint32>(Index) < static_cast<uint32>(RegisteredWidgetSlots.Num()))
			{
				__builtin_prefetch(RegisteredWidgetSlots.GetData() + Index, 0, 0);
			}
			if (static_cast<uint32>(Index) < static_cast<uint32>(LayoutDirtySlots.Num()))
			{
				__builtin_prefetch(LayoutDirtySlots.GetData() + Index, 0, 0);
			}
		}
		if (At + EntriesAhead < Num && Data[At + EntriesAhead])
		{
			const int32 Index = Data[At + EntriesAhead]->GetUniqueID();
			EntryAhead(RegisteredWidgetSlots, RegisteredWidgets, Index);
			EntryAhead(LayoutDirtySlots, LayoutDirtyWidgetArray, Index);
		}
		ForgetDestroyedWidgetLeavingHoles(Data[At]);
	}
	CloseRegisteredWidgetHoles();
	CloseLayoutDirtyHoles();
}

// Turned off by shutdown, which empties the notice queue. Reads the console variable's game-thread
// value, so call it from the game thread.
bool UVessaUIManagerWorldSubsystem::ShouldDeferTransformNotifications() const
{
	return !bShutDown && CVarVessaUIDeferTransformNotifications.GetValueOnGameThread() != 0;
}

// Takes duplicates without searching for them. FlushTransformNotifications skips an entry whose
// widget no longer has a notice pending, so a second entry costs one test.
void UVessaUIManagerWorldSubsystem::QueueTransformNotice(UVessaWidget* Widget)
{
	TransformNoticeQueue.Add(Widget);
}

void UVessaUIManagerWorldSubsystem::FlushTransformNotifications()
{
	// An announcement may lead back here. The nested call returns at once and the running flush
	// picks up what was queued, so the work list is not swapped while it is being walked.
	if (bFlushingTransformNotices || TransformNoticeQueue.Num() == 0)
	{
		return;
	}
	bFlushingTransformNotices = true;
	TArray<UVessaWidget*> PutAside;
	// The limit stops widgets that keep moving each other from holding up the frame. Notices still
	// queued after 32 cycles wait for the next flush.
	for (int32 Cycle = 0; Cycle < 32 && TransformNoticeQueue.Num() > 0; ++Cycle)
	{
		// Moves made while announcing land in the queue, for the next cycle.
		std::swap(TransformNoticeQueue, TransformNoticeWorkList);
		PutAside.Reset();
		for (const TWeakObjectPtr<UVessaWidget>& Entry : TransformNoticeWorkList)
		{
			UVessaWidget* Widget = Entry.Get();
			if (!Widget || !Widget->IsTransformNoticePending())
			{
				continue;
			}
			UVessaWidget* Parent = Widget->GetLiveParent();
			// With a parent and its child both pending and the child queued first, the child is
			// put aside, the parent announces, and the child announces afterwards only if the
			// parent's notice did not settle it.
			if (Parent && Parent->IsTransformNoticePending())
			{
				// The parent's announcement covers it; whatever it leaves pending goes after.
				PutAside.Add(Widget);
				continue;
			}
			Widget->FlushTransformNotices();
		}
		for (UVessaWidget* Widget : PutAside)
		{
			// Checked again, because the announcements since it was put aside may have destroyed
			// the widget or cleared its notice.
			if (IsValid(Widget) && Widget->IsTransformNoticePending())
			{
				Widget->FlushTransformNotices();
			}
		}
		TransformNoticeWorkList.Reset();
	}
	bFlushingTransformNotices = false;
}

// Forgets the subtree orders that LayoutWidget keeps per root. Needed when the hierarchy changes,
// since LayoutWidget otherwise goes on using the order it first collected.
void UVessaUIManagerWorldSubsystem::InvalidateLayoutOrderCache()
{
	// While layout runs the cache is left alone and just marked; RunLayoutPasses empties it before
	// its next cycle or at its end.
	if (bLayoutInProgress)
	{
		bLayoutOrderCacheResetPending = true;
		return;
	}
	LayoutOrderCache.Empty(128);
}

void UVessaUIManagerWorldSubsystem::InvalidateLayoutOrderOf(UVessaWidget* Widget)
{
	if (bLayoutInProgress)
	{
		// During layout a request for a single root turns into a reset of the whole cache, because
		// the pending flag records no widget.
		bLayoutOrderCacheResetPending = true;
		return;
	}
	LayoutOrderCache.Remove(TWeakObjectPtr<UVessaWidget>(Widget));
}

void UVessaUIManagerWorldSubsystem::ApplyLayoutOrderCacheReset()
{
	if (bLayoutOrderCacheResetPending)
	{
		bLayoutOrderCacheResetPending = false;
		LayoutOrderCache.Empty(128);
	}
}

// Applies layout to Root's subtree in an order that is collected on first use and then reused. An
// empty order counts as not collected yet and is gathered again.
void UVessaUIManagerWorldSubsystem::LayoutWidget(UVessaWidget* Root)
{
	if (!IsUsable(Root))
	{
		return;
	}
	TArray<TWeakObjectPtr<UVessaWidget>>& Order = LayoutOrderCache.FindOrAdd(TWeakObjectPtr<UVessaWidget>(Root));
	if (Order.Num() == 0)
	{
		TArray<UVessaWidget*> Subtree;
		Root->CollectDescendants(Subtree, true);
		Order.Reserve(Subtree.Num());
		for (UVessaWidget* Widget : Subtree)
		{
			Order.Add(Widget);
		}
	}
	// ApplyLayout may lead to another LayoutWidget call, and its FindOrAdd can move the cache's
	// storage and leave Order dangling. From here on the loop uses the copy alone.
	const TArray<TWeakObjectPtr<UVessaWidget>> Copy = Order;
	for (const TWeakObjectPtr<UVessaWidget>& Entry : Copy)
	{
		UVessaWidget* Widget = Entry.Get();
		// Activity and lifecycle are tested at each run and not when the order is collected, so
		// switching a widget on or off does not require clearing the cache.
		if (!IsUsable(Widget) || !Widget->GetWidgetActiveInHierarchy() || !Widget->IsAwakeOrStarted())
		{
			continue;
		}
		if (UVessaLayoutContainer* Container = Widget->GetLayoutContainer())
		{
			const TWeakObjectPtr<UObject> Key(Container);
			// A container is captured once per round, before its first layout in that round.
			// Capturing again in a later cycle would replace the starting state with a
			// half-finished one.
			if (!LayoutRoundObjects.Contains(Key))
			{
				Container->CaptureAnimationSnapshots();
				LayoutRoundObjects.Add(Key);
			}
		}
		Widget->ApplyLayout();
	}
}

// Works off the dirty queue in cycles, since laying out one widget can dirty others. PassCounter
// carries the numbering between calls in a frame: if the first call takes 2 cycles they are
// numbered 1 and 2, and the second call starts at 3.
void UVessaUIManagerWorldSubsystem::RunLayoutPasses(int32& PassCounter)
{
	if (LayoutDirtyWidgetArray.Num() == 0)
	{
		return;
	}
	bLayoutInProgress = true;
	LayoutPassNumber = PassCounter;
	LayoutRoundObjects.Empty();
	int32 Cycle = 0;
	// Two widgets that keep dirtying each other would loop without end. After 32 cycles, whatever
	// is still queued stays there for the next call.
	for (; Cycle < 32 && LayoutDirtyWidgetArray.Num() > 0; ++Cycle)
	{
		LayoutPassNumber = PassCounter + Cycle + 1;
		// Between cycles no cached order is in use, so a reset asked for during the last cycle can
		// take effect, and this cycle collects fresh subtrees.
		ApplyLayoutOrderCacheReset();
		// Widgets made dirty during this cycle land in the next one.
		TArray<TWeakObjectPtr<UVessaWidget>> Taken = std::move(LayoutDirtyWidgetArray);
		LayoutDirtyWidgetArray.Reset();
		// The holes moved away with the old queue and the new one starts empty, so the count must
		// follow.
		LayoutDirtyHoles = 0;
		TArray<UVessaWidget*> Kept;
		TSet<const UVessaWidget*> KeptSet;
		for (const TWeakObjectPtr<UVessaWidget>& Entry : Taken)
		{
			UVessaWidget* Widget = Entry.Get();
			// Get returns null for holes and dead widgets, which drops them here; the set drops
			// duplicates while Kept preserves the marking order.
			if (Widget && !KeptSet.Contains(Widget))
			{
				KeptSet.Add(Widget);
				Kept.Add(Widget);
			}
		}
		for (UVessaWidget* Widget : Kept)
		{
			bool bCoveredByAncestor = false;
			int32 Steps = 0;
			// Laying out an ancestor already walks its subtree, so only the topmost queued widgets
			// are started. With a panel and a button inside it both queued, only the panel is. The
			// step limit ends the climb if the parent chain loops.
			for (UVessaWidget* A = Widget->GetParent(); A && Steps < 1024; A = A->GetParent(), ++Steps)
			{
				// A parent that is being destroyed will not be laid out, so nothing above it can
				// cover this widget.
				if (!IsUsable(A))
				{
					break;
				}
				if (KeptSet.Contains(A))
				{
					bCoveredByAncestor = true;
					break;
				}
			}
			if (!bCoveredByAncestor)
			{
				LayoutWidget(Widget);
			}
		}
	}
	PassCounter += Cycle;
	// Animations start after the last cycle, so they run from the captured state to the settled
	// layout and not to one a later cycle would change.
	for (const TWeakObjectPtr<UObject>& Entry : LayoutRoundObjects)
	{
		if (UVessaLayoutContainer* Container = Cast<UVessaLayoutContainer>(Entry.Get()))
		{
			Container->PlayLayoutAnimation();
		}
	}
	bLayoutInProgress = false;
	// Applies a reset asked for during the last cycle or by the animations just started, which
	// still saw the layout as running.
	ApplyLayoutOrderCacheReset();
}

// Raycasters and selectables --------------------------------------------------------------

void UVessaUIManagerWorldSubsystem::AddRaycaster(UVessaBaseRaycaster* Raycaster)
{
	const TWeakObjectPtr<UVessaBaseRaycaster> Entry(Raycaster);
	if (!AllRaycasterArray.Contains(Entry))
	{
		AllRaycasterArray.Add(Entry);
	}
	// Bumped even when the raycaster was already listed; selectables below do not touch the
	// revision.
	BumpRevision();
}

void UVessaUIManagerWorldSubsystem::RemoveRaycaster(UVessaBaseRaycaster* Raycaster)
{
	AllRaycasterArray.Remove(TWeakObjectPtr<UVessaBaseRaycaster>(Raycaster));
	BumpRevision();
}

void UVessaUIManagerWorldSubsystem::AddSelectable(UVessaUIBehaviour* Selectable)
{
	const TWeakObjectPtr<UVessaUIBehaviour> Entry(Selectable);
	if (!AllSelectableArray.Contains(Entry))
	{
		AllSelectableArray.Add(Entry);
	}
}

void UVessaUIManagerWorldSubsystem::RemoveSelectable(UVessaUIBehaviour* Selectable)
{
	AllSelectableArray.Remove(TWeakObjectPtr<UVessaUIBehaviour>(Selectable));
}

// Hosts, polls, listeners ------------------------------------------------------------------

void UVessaUIManagerWorldSubsystem::AddBindingPollWidget(UVessaUserWidget* Widget)
{
	if (Widget && IndexOfEntry(BindingPollWidgets, Widget) == INDEX_NONE)
	{
		BindingPollWidgets.Add(Widget);
	}
}

void UVessaUIManagerWorldSubsystem::RunBindingPoll()
{
	// From the end, so that a widget leaving the list during its evaluation moves only entries
	// already visited.
	for (int32 Index = BindingPollWidgets.Num() - 1; Index >= 0; --Index)
	{
		// One evaluation can remove several widgets. If the walk is at index 5 of 6 and three
		// widgets leave, 3 remain, and indexes 4 and 3 are passed over.
		if (Index >= BindingPollWidgets.Num())
		{
			continue;
		}
		UVessaUserWidget* Widget = BindingPollWidgets[Index].Get();
		if (!Widget)
		{
			// The last entry is swapped into this place. The walk comes from the end, so that
			// entry has been visited already.
			BindingPollWidgets.RemoveAtSwap(Index);
			continue;
		}
		Widget->EvaluatePolledBindings();
	}
}

void UVessaUIManagerWorldSubsystem::RemoveBindingPollWidget(UVessaUserWidget* Widget)
{
	const int32 Index = IndexOfEntry(BindingPollWidgets, Widget);
	if (Index != INDEX_NONE)
	{
		// Swapping is cheaper than shifting but does not keep the order, so nothing may depend on
		// the order in which widgets are polled.
		BindingPollWidgets.RemoveAtSwap(Index);
	}
}

void UVessaUIManagerWorldSubsystem::RegisterVessaUICultureChangedEvent(UObject* InItem)
{
	UVessaUIManagerWorldSubsystem* Manager = IsUsable(InItem) ? Get(InItem->GetWorld()) : nullptr;
	if (Manager && IndexOfEntry(Manager->AllCultureChangedArray, static_cast<const UObject*>(InItem)) == INDEX_NONE)
	{
		Manager->AllCultureChangedArray.Add(InItem);
	}
}

void UVessaUIManagerWorldSubsystem::UnregisterVessaUICultureChangedEvent(UObject* InItem)
{
	UVessaUIManagerWorldSubsystem* Manager = IsUsable(InItem) ? Get(InItem->GetWorld()) : nullptr;
	if (Manager)
	{
		const int32 Index = IndexOfEntry(Manager->AllCultureChangedArray, static_cast<const UObject*>(InItem));
		if (Index != INDEX_NONE)
		{
			Manager->AllCultureChangedArray.RemoveAt(Index);
		}
	}
}

void UVessaUIManagerWorldSubsystem::HandleCultureChanged()
{
	// Both the culture event and the text revision event end up here. Setting a flag merges
	// several of them into one round of notices at the next tick.
	bCultureChanged = true;
}

void UVessaUIManagerWorldSubsystem::SendCultureNotices()
{
	if (!bCultureChanged)
	{
		return;
	}
	// Cleared before the notices go out, so a culture change made by a listener is kept for the
	// next tick and not lost.
	bCultureChanged = false;
	RemoveStale(AllCultureChangedArray);
	// Listeners may register or unregister themselves while they are being called, so the walk
	// uses a copy.
	const TArray<TWeakObjectPtr<UObject>> Copy = AllCultureChangedArray;
	for (const TWeakObjectPtr<UObject>& Entry : Copy)
	{
		if (UObject* Object = Entry.Get())
		{
			IVessaUICultureChangedInterface::Execute_OnCultureChanged(Object);
		}
	}
}

// Data owners ------------------------------------------------------------------------------

TSharedPtr<FVessaUIRendererViewExtension> UVessaUIManagerWorldSubsystem::GetRendererViewExtension(UWorld* World, bool bCreate)
{
	UVessaUIManagerWorldSubsystem* Manager = Get(World);
	if (!Manager)
	{
		return nullptr;
	}
	// Created on first demand. With bCreate false the answer is null until some other caller has
	// created it.
	if (!Manager->RendererViewExtension && bCreate)
	{
		Manager->RendererViewExtension = FSceneViewExtensions::NewExtension<FVessaUIRendererViewExtension>(World, FVessaUIRendererViewExtension::ModeWorld);
	}
	return Manager->RendererViewExtension;
}

UTexture* UVessaUIManagerWorldSubsystem::GetPaintRowsTexture() const
{
	return IsUsable(PaintRows) ? PaintRows->GetTexture() : nullptr;
}

void UVessaUIManagerWorldSubsystem::CreatePaintRows()
{
	// Calling it again does nothing while usable rows exist, and after shutdown none are created.
	if (bShutDown || IsUsable(PaintRows))
	{
		return;
	}
	PaintRows = NewObject<UVessaUIDataAsTexture>(this, NAME_None, RF_Transient);
	PaintRows->InitializeLayout(FVessaPaintRows::RowBytes, EVessaUIDataAsTexturePixelFormat::R32G32B32A32, 32);
	// A batch is open from the start: row writes gather in it until UpdateCanvasesEndOfFrame
	// flushes them ahead of drawing.
	PaintRows->BeginBatch();
	PaintRowTable = MakeShared<FVessaPaintRows>(this);
}

UTexture* UVessaUIManagerWorldSubsystem::GetDefaultRectBlockDataTexture() const
{
	// Most worlds never lay out a rect block: answer without loading the settings entry.
	if (RectBlockDataRows.Num() == 0)
	{
		return nullptr;
	}
	UVessaRectBlockData* Default = UVessaRectBlockData::LoadProjectDefault();
	if (!Default)
	{
		return nullptr;
	}
	// Looks the rows up without creating them. They exist once FindOrCreateRectBlockDataRows has
	// been called for the default asset.
	const TObjectPtr<UVessaUIDataAsTexture>* Rows = RectBlockDataRows.Find(Default);
	return Rows && IsUsable(*Rows) ? (*Rows)->GetTexture() : nullptr;
}

UVessaUIRenderLayerTable* UVessaUIManagerWorldSubsystem::GetRenderLayerTable()
{
	// Made on first use and made again if the old table has become unusable, so fetch it when
	// needed instead of storing the pointer.
	if (!IsUsable(RenderLayerTable))
	{
		RenderLayerTable = NewObject<UVessaUIRenderLayerTable>(this, UVessaUIRenderLayerTable::StaticClass(), NAME_None,
			RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
	}
	return RenderLayerTable;
}

UVessaUIDataAsTexture* UVessaUIManagerWorldSubsystem::FindOrCreateRectBlockDataRows(UObject* Asset, int32 RowBytes, uint8 Format)
{
	if (!Asset)
	{
		return nullptr;
	}
	// There is one set of rows per asset. RowBytes and Format matter on the first call only; a
	// later call with other values gets the existing rows unchanged.
	if (TObjectPtr<UVessaUIDataAsTexture>* Found = RectBlockDataRows.Find(Asset); Found && IsUsable(*Found))
	{
		return *Found;
	}
	UVessaUIDataAsTexture* Rows = NewObject<UVessaUIDataAsTexture>(this, NAME_None, RF_Transient);
	Rows->InitializeLayout(RowBytes, static_cast<EVessaUIDataAsTexturePixelFormat>(Format), 32);
	RectBlockDataRows.Add(Asset, Rows);
	return Rows;
}

// Frame ------------------------------------------------------------------------------------

void UVessaUIManagerWorldSubsystem::ExpireParkedWidgets()
{
	const float Lifetime = GetDefault<UVessaUISettings>()->ParkedWidgetLifetimeSeconds;
	// Written as a negated comparison so that NaN also counts as off, together with zero and
	// negative lifetimes.
	if (!(Lifetime > 0.f) || ParkedWidgets.Num() == 0 || !GetWorld())
	{
		return;
	}
	// World time stands still while the world is paused, so parked widgets do not age during a
	// pause.
	const double Now = GetWorldTimeSeconds();
	TArray<UVessaWidget*> Expired;
	for (const FVessaParkedWidgetEntry& Entry : ParkedWidgets)
	{
		// With a lifetime of 5 seconds, a widget parked at 10 expires once the time reaches 15,
		// the boundary included.
		if (Entry.Widget && Lifetime <= Now - Entry.ParkedAtSeconds)
		{
			Expired.Add(Entry.Widget);
		}
	}
	// The expired widgets are collected first because forgetting a destroyed widget removes
	// entries from ParkedWidgets. Each is tested again, since destroying one may have taken
	// another down with it.
	for (UVessaWidget* Widget : Expired)
	{
		if (IsUsable(Widget))
		{
			Widget->DestroyWidget();
		}
	}
}

void UVessaUIManagerWorldSubsystem::RunStartWalk()
{
	if (VessaUIBehavioursForStart.Num() == 0)
	{
		return;
	}
	bWalkingStartList = true;
	// By index: behaviours enabled here start in the same walk.
	for (int32 Index = 0; Index < VessaUIBehavioursForStart.Num(); ++Index)
	{
		UVessaUIBehaviour* Behaviour = VessaUIBehavioursForStart[Index].Get();
		if (!Behaviour)
		{
			continue;
		}
		Behaviour->StartComponent();
		// StartComponent may disable or destroy the behaviour, so its state is read again
		// afterwards. One that qualifies joins the tick list here and gets its first tick in the
		// same frame, because RunTickWalk comes next.
		if (IsValid(Behaviour) && Behaviour->IsEnabled() && Behaviour->CanExecuteTick() && Behaviour->IsTickingEligible()
			&& IndexOfEntry(VessaUIBehavioursForTick, Behaviour) == INDEX_NONE)
		{
			VessaUIBehavioursForTick.Add(Behaviour);
		}
	}
	// Empties the list in one go, including the started entries that RemoveBehaviour left in place
	// during the walk.
	VessaUIBehavioursForStart.Reset();
	bWalkingStartList = false;
}

// Without a pause everything ticks. During a pause a behaviour with no widget follows its own
// setting, while one with a widget follows the project setting for screen or world space UI and
// its own setting is not consulted.
bool UVessaUIManagerWorldSubsystem::ShouldTick(UVessaUIBehaviour* Behaviour, bool bPaused) const
{
	if (!bPaused)
	{
		return true;
	}
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	UVessaWidget* Widget = Behaviour->GetWidget();
	if (!Widget)
	{
		return Behaviour->GetTickEvenWhenPaused();
	}
	UVessaCanvas* Canvas = Widget->GetRenderCanvas();
	// A widget without a usable canvas is treated as world space UI.
	const bool bScreen = IsUsable(Canvas) && Canvas->IsScreenSpaceOverlay();
	return !(bScreen ? Settings->bScreenSpaceUIAffectByGamePause : Settings->bWorldSpaceUIAffectByGamePause);
}

void UVessaUIManagerWorldSubsystem::RunTickWalk(float DeltaTime)
{
	bTickingBehaviours = true;
	const bool bPaused = IsWorldPaused();
	// The length is read again at each step, so behaviours added by a tick are ticked in the same
	// walk.
	for (int32 Index = 0; Index < VessaUIBehavioursForTick.Num(); ++Index)
	{
		// RemoveTickingBehaviour compares against this to decide whether an entry may leave at
		// once. It must be set before the behaviour is called.
		CurrentTickIndex = Index;
		UVessaUIBehaviour* Behaviour = VessaUIBehavioursForTick[Index].Get();
		if (Behaviour && ShouldTick(Behaviour, bPaused))
		{
			Behaviour->Tick(DeltaTime);
		}
	}
	bTickingBehaviours = false;
	CurrentTickIndex = -1;
}

void UVessaUIManagerWorldSubsystem::RemoveDeferredTickEntries()
{
	for (UVessaUIBehaviour* Removed : VessaUIBehavioursNeedToRemoveFromTick)
	{
		for (int32 Index = VessaUIBehavioursForTick.Num() - 1; Index >= 0; --Index)
		{
			// Get(true) also matches a behaviour that has become garbage since its removal was
			// asked for. The removed pointers are compared and not dereferenced.
			if (VessaUIBehavioursForTick[Index].Get(true) == Removed)
			{
				VessaUIBehavioursForTick.RemoveAt(Index);
			}
		}
	}
	VessaUIBehavioursNeedToRemoveFromTick.Reset();
	RemoveStale(VessaUIBehavioursForTick);
}

void UVessaUIManagerWorldSubsystem::RunCanvasPass()
{
	const uint64 Start = FPlatformTime::Cycles64();
	// This tick has changed the canvases, so the next end-of-frame pass must run even if one
	// already ran under the same frame number.
	bForceEndOfFramePass = true;
	{
		FRenderCommandRecordingScope Recording;
		ForEachRootCanvas(true, [](UVessaCanvas* Canvas)
			{
				Canvas->RefreshClipData();
				Canvas->PrepareRootCanvasUpdate();
			});
	}
	FVessaUIStats::AddStageTime(EVessaUIStatStage::CanvasUpdate, FPlatformTime::Cycles64() - Start);
}

void UVessaUIManagerWorldSubsystem::RunResorts()
{
	if (ResortCanvases.Num() == 0)
	{
		return;
	}
	// The list is taken whole, so canvases queued while resorting go to a fresh list for the next
	// run and do not extend this one.
	TArray<TWeakObjectPtr<UVessaCanvas>> Taken = std::move(ResortCanvases);
	ResortCanvases.Reset();
	TArray<UVessaCanvas*> Retry;
	for (const TWeakObjectPtr<UVessaCanvas>& Entry : Taken)
	{
		UVessaCanvas* Canvas = Entry.Get();
		// Leaves out canvases that died or moved to another manager, as well as second entries for
		// a canvas already handled in this run.
		if (!Canvas || Canvas->OwningManager != this || !Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::InResortList))
		{
			continue;
		}
		// Cleared before the resort, so that the canvas can queue itself again while it is being
		// resorted.
		Canvas->ClearDirtyFlags(EVessaCanvasDirtyFlags::InResortList);
		Canvas->ApplyPendingResort();
		if (Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort))
		{
			Retry.Add(Canvas);
		}
	}
	// Canvases that still need a resort wait for the next run, so one that cannot settle does not
	// loop here. The flag test avoids a second entry for a canvas that already queued itself.
	for (UVessaCanvas* Canvas : Retry)
	{
		if (!Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::InResortList))
		{
			Canvas->AddDirtyFlags(EVessaCanvasDirtyFlags::InResortList);
			ResortCanvases.Add(Canvas);
		}
	}
}

void UVessaUIManagerWorldSubsystem::Tick(float DeltaTime)
{
	// A behaviour's tick that asks for a whole UI tick (a scripted capture, say) would run the
	// walk it stands in again, skip the behaviours after it and end the outer walk's state early:
	// the running tick finishes the frame instead.
	if (bTickingBehaviours)
	{
		UE_LOG(LogVessaGUI, Warning, TEXT("A UI tick was asked for from inside the behaviours' tick of world '%s'; the running tick finishes the frame instead."),
			GetWorld() ? *GetWorld()->GetName() : TEXT("none"));
		return;
	}
	const uint64 Start = FPlatformTime::Cycles64();
	// Expiry runs first, so widgets destroyed by it take no part in the rest of the tick.
	ExpireParkedWidgets();
	SendCultureNotices();
	RunBindingPoll();
	// Starting must come before ticking: it is what moves newly started behaviours into the tick
	// list.
	RunStartWalk();
	RunTickWalk(DeltaTime);
	// Has to follow the tick walk directly, while the postponed removals are fresh and no index
	// into the list is in use.
	RemoveDeferredTickEntries();
	if (OnPostBehaviourTick.IsBound())
	{
		OnPostBehaviourTick.Broadcast();
	}
	int32 PassCounter = 0;
	RunLayoutPasses(PassCounter);
	if (OnLayoutPassCompleted.IsBound())
	{
		OnLayoutPassCompleted.Broadcast();
		// Listeners may have dirtied widgets again, so layout runs once more and continues the
		// pass numbers. With nothing queued it returns at once.
		RunLayoutPasses(PassCounter);
	}
	// Comes after layout, so that several moves of one widget during the tick can go out as one
	// announcement, and before the canvas pass, so canvases see the results.
	FlushTransformNotifications();
	if (OnTransformNotificationsFlushed.IsBound())
	{
		OnTransformNotificationsFlushed.Broadcast();
	}
	if (OnBeforeCanvasUpdate.IsBound())
	{
		OnBeforeCanvasUpdate.Broadcast();
	}
	RunCanvasPass();
	// Glyphs asked for during the tick reach their atlas textures before anything draws.
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	// After the canvas pass, so resorts queued by it are handled in the same tick.
	RunResorts();
	FVessaUIStats::AddStageTime(EVessaUIStatStage::ManagerTick, FPlatformTime::Cycles64() - Start);
}

void UVessaUIManagerWorldSubsystem::OnPreEndOfFrameUpdates(UWorld* InWorld)
{
	// The delegate fires for each world, so calls for other worlds are filtered out.
	if (!InWorld || InWorld != GetWorld())
	{
		return;
	}
	// Catches widgets moved after the UI tick, so their canvases are finished with current
	// transforms.
	FlushTransformNotifications();
	// The pass runs once per frame number unless RunCanvasPass asked for another. If updates are
	// sent twice during frame 100, the second call skips the pass unless the UI ticked in between.
	if (GFrameCounter != LastEndOfFramePassFrame || bForceEndOfFramePass)
	{
		LastEndOfFramePassFrame = GFrameCounter;
		bForceEndOfFramePass = false;
		FVessaUIStageTimer Timer(EVessaUIStatStage::DrawCallSubmit);
		UpdateCanvasesEndOfFrame();
	}
	// Taken first: a call may run a pass of its own, or ask for another call.
	TArray<TFunction<void()>> Calls = std::move(AfterEndOfFramePass);
	AfterEndOfFramePass.Reset();
	// These run even when the canvas pass was skipped above.
	for (const TFunction<void()>& Call : Calls)
	{
		Call();
	}
}

// Finishes the canvases in stages: collect, refresh vertices, prepare layers, place layers, flush
// the layer table, flush meshes. The stages that touch one canvas at a time may spread over worker
// threads; the rest stay on the calling thread and in order.
void UVessaUIManagerWorldSubsystem::UpdateCanvasesEndOfFrame()
{
	// Repeated here for glyphs asked for after the tick did the same.
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	++EndOfFramePasses;
	if (IsValid(PaintRows))
	{
		// The writes queued since the last pass go up before any canvas draws with them.
		if (PaintRows->IsBatching())
		{
			PaintRows->FlushPendingRowUpdates();
		}
		// Opens the next batch at once, so writes made while finishing the canvases are gathered
		// for the following pass.
		PaintRows->BeginBatch();
	}
	{
		FRenderCommandRecordingScope Recording;
		TArray<UVessaCanvas*> Refresh;
		TArray<UVessaCanvas*> Finished;
		TArray<UVessaCanvas*> RefreshedFirst;
		TArray<UVessaCanvas*> Placing;
		ForEachRootCanvas(false, [&](UVessaCanvas* Canvas)
			{
				// The two lists are shared by all roots, so these marks limit the search below to
				// what this root has just added.
				const int32 FirstFinished = Finished.Num();
				const int32 FirstRefresh = Refresh.Num();
				Canvas->FinishCanvasUpdateRecursive(Refresh, Finished);
				for (int32 Index = FirstFinished; Index < Finished.Num(); ++Index)
				{
					UVessaCanvas* Done = Finished[Index];
					bool bRefreshed = false;
					for (int32 R = FirstRefresh; R < Refresh.Num() && !bRefreshed; ++R)
					{
						bRefreshed = Refresh[R] == Done;
					}
					// A canvas whose vertices are still to be refreshed cannot prepare its layers
					// yet and waits until the refresh below is done. The others prepare right
					// away.
					if (bRefreshed)
					{
						RefreshedFirst.Add(Done);
					}
					else if ((Done->OwningManager == this || IsValid(Done)) && Done->PrepareRenderLayers())
					{
						Placing.Add(Done);
					}
				}
			});
		const int32 RefreshThreshold = CVarVessaUIParallelVertexRefreshMinCanvases.GetValueOnGameThread();
		// A threshold below 1 turns the parallel path off. Work on one index must not touch
		// another canvas's state, because the indexes run at the same time in batches of 8.
		if (RefreshThreshold >= 1 && Refresh.Num() >= RefreshThreshold && FApp::ShouldUseThreadingForPerformance())
		{
			ParallelFor(TEXT("VessaUI_RefreshDrawCallVertices"), Refresh.Num(), 8, [&Refresh](int32 Index) { Refresh[Index]->RefreshDrawCallVertices(); });
		}
		else
		{
			for (UVessaCanvas* Canvas : Refresh)
			{
				Canvas->RefreshDrawCallVertices();
			}
		}
		for (UVessaCanvas* Canvas : RefreshedFirst)
		{
			if ((Canvas->OwningManager == this || IsValid(Canvas)) && Canvas->PrepareRenderLayers())
			{
				Placing.Add(Canvas);
			}
		}
		const int32 PlacementThreshold = CVarVessaUIParallelLayerPlacementMinCanvases.GetValueOnGameThread();
		if (PlacementThreshold > 0 && Placing.Num() >= PlacementThreshold && FApp::ShouldUseThreadingForPerformance())
		{
			// Placement runs on workers under the same rule, which is why PrepareRenderLayers was
			// called for each canvas beforehand on this thread.
			ParallelFor(TEXT("VessaUI_PlaceRenderLayers"), Placing.Num(), 16, [&Placing](int32 Index) { Placing[Index]->PlaceRenderLayers(); });
		}
		else
		{
			for (UVessaCanvas* Canvas : Placing)
			{
				Canvas->PlaceRenderLayers();
			}
		}
		// The table goes up once, after the last canvas has written its placement.
		if (IsUsable(RenderLayerTable))
		{
			RenderLayerTable->Flush();
		}
		// Mesh updates come last, in the order the canvases were finished, with vertices and
		// layers both settled.
		for (UVessaCanvas* Canvas : Finished)
		{
			if (Canvas->OwningManager == this || IsValid(Canvas))
			{
				Canvas->FlushMeshUpdates();
			}
		}
	}
	// Taken whole, because canvases that keep their request are added to the fresh list during the
	// walk.
	TArray<TWeakObjectPtr<UVessaCanvas>> Targets = std::move(RenderTargetCanvases);
	RenderTargetCanvases.Reset();
	for (const TWeakObjectPtr<UVessaCanvas>& Entry : Targets)
	{
		UVessaCanvas* Canvas = Entry.Get();
		if (!Canvas || Canvas->OwningManager != this)
		{
			continue;
		}
		if (Canvas->IsRootCanvas())
		{
			Canvas->DrawRenderTargetIfPending();
		}
		// A canvas that is not its own root keeps its request for a later pass.
		if (Canvas->bRenderTargetDrawPending)
		{
			RenderTargetCanvases.AddUnique(Canvas);
		}
	}
}

// Lifecycle --------------------------------------------------------------------------------

bool UVessaUIManagerWorldSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	if (IsRunningCommandlet())
	{
		return false;
	}
	const UWorld* World = Cast<UWorld>(Outer);
	// The world learns its net mode only after its subsystems exist, so the process's own mode
	// answers for a world that is still standalone.
	if (World && (World->GetNetMode() == NM_DedicatedServer || IsRunningDedicatedServer()))
	{
		return false;
	}
	return Super::ShouldCreateSubsystem(Outer);
}

bool UVessaUIManagerWorldSubsystem::DoesSupportWorldType(EWorldType::Type WorldType) const
{
	// World kinds not listed here, such as inactive or game preview worlds, get no manager, so Get
	// returns null for them.
	return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE || WorldType == EWorldType::EditorPreview;
}

void UVessaUIManagerWorldSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The delegates are global and outlive this world. Each handle is kept so that Deinitialize
	// can remove exactly this binding.
	WorldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &UVessaUIManagerWorldSubsystem::HandleWorldCleanup);
	LevelRemovedHandle = FWorldDelegates::LevelRemovedFromWorld.AddUObject(this, &UVessaUIManagerWorldSubsystem::HandleLevelRemoved);
	CultureChangedHandle = FInternationalization::Get().OnCultureChanged().AddUObject(this, &UVessaUIManagerWorldSubsystem::HandleCultureChanged);
	TextRevisionHandle = FTextLocalizationManager::Get().OnTextRevisionChangedEvent.AddUObject(this, &UVessaUIManagerWorldSubsystem::HandleCultureChanged);
}

void UVessaUIManagerWorldSubsystem::PostInitialize()
{
	Super::PostInitialize();
	PreEndOfFrameHandle = FWorldDelegates::OnWorldPreSendAllEndOfFrameUpdates.AddUObject(this, &UVessaUIManagerWorldSubsystem::OnPreEndOfFrameUpdates);
	CreatePaintRows();
}

void UVessaUIManagerWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
	Super::OnWorldBeginPlay(InWorld);
	bBegunPlay = true;
	// Starts widgets that woke before play began. The walk uses a snapshot, so a widget registered
	// by one of these Start calls is not visited here.
	for (UVessaWidget* Widget : GetRegisteredWidgets())
	{
		if (IsValid(Widget) && Widget->GetLifecycleState() == EVessaWidgetLifecycleState::Awake)
		{
			Widget->Start();
		}
	}
}

void UVessaUIManagerWorldSubsystem::HandleWorldCleanup(UWorld* InWorld, bool bSessionEnded, bool bCleanupResources)
{
	(void)bSessionEnded;
	// Cleanup that keeps the world's resources leaves the UI standing.
	if (InWorld && InWorld == GetWorld() && bCleanupResources)
	{
		Shutdown();
	}
}

void UVessaUIManagerWorldSubsystem::HandleLevelRemoved(ULevel* Level, UWorld* InWorld)
{
	if (Level && InWorld && InWorld == GetWorld())
	{
		// Only hosts in the removed level release their trees; the manager and the other hosts go
		// on.
		NotifyWidgetTreeHosts(IVessaWidgetTreeHost::ReleaseReasonLevelRemoved, Level);
	}
}

namespace
{
// Finds the level by kind of host: an actor answers directly, a component through its owner,
// anything else through its outer chain. Null means no level was found, and such a host is not
// matched by a level removal.
ULevel* LevelOfHost(UObject* Object)
{
	if (const AActor* Actor = Cast<AActor>(Object))
	{
		return Actor->GetLevel();
	}
	if (const UActorComponent* Component = Cast<UActorComponent>(Object))
	{
		const AActor* Owner = Component->GetOwner();
		return Owner ? Owner->GetLevel() : nullptr;
	}
	return Object->GetTypedOuter<ULevel>();
}
}

// True means the host is registered, whether by this call or an earlier one. False means it is not
// valid or does not implement the host interface.
bool UVessaUIManagerWorldSubsystem::RegisterWidgetTreeHost(UObject* Host)
{
	if (!IsValid(Host) || !Host->GetClass()->ImplementsInterface(UVessaWidgetTreeHost::StaticClass()))
	{
		return false;
	}
	WidgetTreeHosts.RemoveAll([](const TWeakObjectPtr<UObject>& Entry) { return !Entry.IsValid(); });
	if (!WidgetTreeHosts.Contains(Host))
	{
		WidgetTreeHosts.Add(Host);
	}
	return true;
}

void UVessaUIManagerWorldSubsystem::UnregisterWidgetTreeHost(UObject* Host)
{
	WidgetTreeHosts.RemoveAll([Host](const TWeakObjectPtr<UObject>& Entry) { return !Entry.IsValid() || Entry.Get() == Host; });
}

void UVessaUIManagerWorldSubsystem::NotifyWidgetTreeHosts(uint8 Reason, ULevel* Level)
{
	// A host may register, unregister or destroy others while it releases its tree.
	const TArray<TWeakObjectPtr<UObject>> Hosts = WidgetTreeHosts;
	for (const TWeakObjectPtr<UObject>& Entry : Hosts)
	{
		UObject* Object = Entry.Get();
		// Tested at its turn and not up front, since an earlier host may have destroyed this one.
		IVessaWidgetTreeHost* Host = IsValid(Object) ? Cast<IVessaWidgetTreeHost>(Object) : nullptr;
		if (!Host)
		{
			continue;
		}
		// A null Level means no filter: the release goes to every live host, as at shutdown.
		if (Level && LevelOfHost(Object) != Level)
		{
			continue;
		}
		Host->ReleaseWidgetTree(Reason);
	}
}

// The result tells whether the world has a manager, not whether something was added: a null object
// or listener, or an object already listed, also gives true.
bool UVessaUIManagerWorldSubsystem::AddShutdownListener(UWorld* World, UObject* Object, IVessaUIManagerTeardownListener* Listener)
{
	UVessaUIManagerWorldSubsystem* Manager = Get(World);
	if (!Manager)
	{
		return false;
	}
	if (!Object || !Listener)
	{
		return true;
	}
	for (const FShutdownListenerEntry& Entry : Manager->ShutdownListeners)
	{
		if (Entry.Object.Get(true) == Object)
		{
			return true;
		}
	}
	// Listener is a raw pointer, and the weak Object beside it stands for its lifetime. Object
	// must therefore be what keeps Listener alive, usually the same object.
	Manager->ShutdownListeners.Add({TWeakObjectPtr<UObject>(Object), Listener});
	return true;
}

void UVessaUIManagerWorldSubsystem::Shutdown()
{
	if (bShutDown)
	{
		return;
	}
	// Set before any callback runs, so a nested call returns at once and paint rows and deferred
	// notices are already switched off.
	bShutDown = true;
	TArray<FShutdownListenerEntry> Listeners = std::move(ShutdownListeners);
	ShutdownListeners.Reset();
	TArray<IVessaUIManagerTeardownListener*> Live;
	for (const FShutdownListenerEntry& Entry : Listeners)
	{
		// The listener pointer is used only while its object is alive.
		if (Entry.Object.IsValid())
		{
			Live.Add(Entry.Listener);
		}
	}
	// Higher priority goes first and ties keep the order of registration: priorities 0, 10, 0 run
	// as second, first, third.
	std::stable_sort(Live.begin(), Live.end(), [](const IVessaUIManagerTeardownListener* A, const IVessaUIManagerTeardownListener* B)
		{ return A->GetTeardownPriority() > B->GetTeardownPriority(); });
	UWorld* World = GetWorld();
	for (IVessaUIManagerTeardownListener* Listener : Live)
	{
		// Listeners are told while the widgets still exist, so they can let go of them before the
		// hosts release their trees.
		Listener->OnUIManagerTeardown(World);
	}
	NotifyWidgetTreeHosts(IVessaWidgetTreeHost::ReleaseReasonShutdown, nullptr);
	WidgetTreeHosts.Reset();
	DestroyAllWidgets();
	// Clears what the teardown may have left or queued, as no later tick should work on it.
	ParkedWidgets.Reset();
	TransformNoticeQueue.Reset();
}

void UVessaUIManagerWorldSubsystem::DestroyAllWidgets()
{
	const TArray<UVessaWidget*> Registered = GetRegisteredWidgets();
	// Roots first, so that each tree goes down in one destroy walk; whatever a root's walk
	// did not reach is destroyed on its own afterwards.
	TArray<TWeakObjectPtr<UVessaWidget>> Roots;
	for (UVessaWidget* Widget : Registered)
	{
		UVessaWidget* Root = Widget->GetRootWidgetInHierarchy();
		// A widget without a reported root stands as its own.
		const TWeakObjectPtr<UVessaWidget> Weak(Root ? Root : Widget);
		if (!Roots.Contains(Weak))
		{
			Roots.Add(Weak);
		}
	}
	// Destroying one root may take another with it, so the roots are held weakly and looked up at
	// their turn.
	for (const TWeakObjectPtr<UVessaWidget>& Root : Roots)
	{
		if (UVessaWidget* Widget = Root.Get(); IsValid(Widget))
		{
			Widget->DestroyWidget();
		}
	}
	for (UVessaWidget* Widget : Registered)
	{
		if (IsValid(Widget) && Widget->IsAwakeOrStarted())
		{
			Widget->DestroyWidget();
		}
	}
	FreeRoots.Reset();
}

void UVessaUIManagerWorldSubsystem::Deinitialize()
{
	// Returns at once if world cleanup has already shut the manager down; otherwise the whole
	// teardown happens here.
	Shutdown();
	for (const TWeakObjectPtr<UVessaCanvas>& Entry : AllCanvasArray)
	{
		// Get(true) also reaches canvases that are garbage but not yet freed, so none of them
		// keeps a pointer to a manager that is going away.
		if (UVessaCanvas* Canvas = Entry.Get(true); Canvas && Canvas->OwningManager == this)
		{
			Canvas->OwningManager = nullptr;
		}
	}
	RenderTargetCanvases.Reset();
	ResortCanvases.Reset();
	AfterEndOfFramePass.Reset();
	// Drops this manager's share of the extension; it lives on while another holder still has one.
	RendererViewExtension.Reset();
	FInternationalization::Get().OnCultureChanged().Remove(CultureChangedHandle);
	FTextLocalizationManager::Get().OnTextRevisionChangedEvent.Remove(TextRevisionHandle);
	FWorldDelegates::OnWorldCleanup.Remove(WorldCleanupHandle);
	FWorldDelegates::LevelRemovedFromWorld.Remove(LevelRemovedHandle);
	FWorldDelegates::OnWorldPreSendAllEndOfFrameUpdates.Remove(PreEndOfFrameHandle);
	Super::Deinitialize();
}

bool UVessaUIManagerWorldSubsystem::IsWorldPaused() const
{
	const UWorld* World = GetWorld();
	return World && World->IsPaused();
}

double UVessaUIManagerWorldSubsystem::GetWorldTimeSeconds() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.0;
}

void UVessaUIManagerWorldSubsystem::NoteDuplicatedForPIE(const UObject* Object)
{
	if (!Object)
	{
		return;
	}
	// Held until the function returns, so that both the first-time building of the set and the
	// insertion happen under the lock.
	std::lock_guard<std::mutex> Guard(GPIEPackagesLock);
	PIEPackages().Add(Object->GetOutermost() ? Object->GetOutermost()->GetFName() : NAME_None);
}
