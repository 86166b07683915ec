/*
 * Keeps the popups opened by all users: it moves a popup's widget under a host, gives it a canvas
 * sorted above the host's others, and on close can put it back where it was. Popups is in opening
 * order, so scans from the end meet the newest first. Placements remembers where raised widgets
 * came from, and Sheets holds a click-catching widget per user. Opening raises the widget, closes
 * its siblings, then adds the entry; closing takes children first. Callbacks may re-enter in
 * between, so entries are named by key and looked up again.
 */
#include "Library/VessaUIPopupLayer.h"
#include "Core/Components/VessaNavigationSearch.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Layout/VessaPanelSlot.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UObject/GCObject.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "Visuals/VessaVisualEmpty.h"

#include <utility>

namespace
{
bool IsLiveUIPopupLayer(const UObject* Object)
{
	// An object the garbage collector has already found unreachable may still have memory; it
	// counts as dead here.
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

uint64 KeyOf(const UObject* Object)
{
	const FWeakObjectPtr Weak(Object);
	// Object index in the upper half, serial number in the lower: index 5 with serial 9 gives
	// 0x0000000500000009. The serial tells a new object from an earlier one that used the same
	// index, so a key never comes to mean another widget.
	return (static_cast<uint64>(static_cast<uint32>(Weak.ObjectIndex)) << 32) | static_cast<uint32>(Weak.ObjectSerialNumber);
}

bool IsSameOrInside(const UVessaWidget* Widget, const UVessaWidget* Other)
{
	return IsLiveUIPopupLayer(Widget) && IsLiveUIPopupLayer(Other) && (Widget == Other || Widget->IsChildOf(Other));
}

// A position of the root canvas's space in the local space of Parent: the inverse rotation,
// then the scale divided out (a vanishing scale gives 0 on its axis).
FVector ToLocalOf(const UVessaWidget* Parent, const FVector& RootPosition)
{
	const FTransform ParentToRoot = Parent->GetTransformToRootCanvas();
	// Undoes the parent's transform in reverse order. Without rotation, a parent at 100 with scale
	// 2 turns root position 300 into (300 - 100) / 2 = 100.
	FVector Local = ParentToRoot.GetRotation().UnrotateVector(RootPosition - ParentToRoot.GetTranslation());
	const FVector Scale = ParentToRoot.GetScale3D();
	Local.X = FMath::Abs(Scale.X) <= 1e-8 ? 0.0 : Local.X / Scale.X;
	Local.Y = FMath::Abs(Scale.Y) <= 1e-8 ? 0.0 : Local.Y / Scale.Y;
	Local.Z = FMath::Abs(Scale.Z) <= 1e-8 ? 0.0 : Local.Z / Scale.Z;
	return Local;
}

// Every reflected, non-transient property a panel slot class adds, from Source to Target.
void CopyPanelSlotProperties(const UVessaPanelSlot* Source, UVessaPanelSlot* Target)
{
	// Only identical classes are copied, because the walk below uses the source's properties to
	// address memory in the target.
	if (!Source || !Target || Target->GetClass() != Source->GetClass())
	{
		return;
	}
	// Goes from the concrete class up to UVessaPanelSlot itself; whatever lies above that keeps
	// the target's values.
	for (UClass* Class = Source->GetClass(); Class && Class->IsChildOf(UVessaPanelSlot::StaticClass()); Class = Class->GetSuperClass())
	{
		for (FProperty* Property : Class->GetOwnProperties())
		{
			if (!Property->HasAnyPropertyFlags(CPF_Transient))
			{
				Property->CopyCompleteValue(Property->ContainerPtrToValuePtr<void>(Target), Property->ContainerPtrToValuePtr<void>(Source));
			}
		}
	}
}

void ReleaseSavedSlot(FVessaPopupPlacement& Placement)
{
	// AddReferencedObjects stops reporting a cleared pointer, which leaves the copy to the garbage
	// collector.
	Placement.SavedPanelSlot = nullptr;
}
} // namespace

UVessaUIPopupLayer* UVessaUIPopupLayer::Get(const UObject* WorldContextObject)
{
	if (!IsLiveUIPopupLayer(WorldContextObject))
	{
		return nullptr;
	}
	UWorld* World = WorldContextObject->GetWorld();
	return World ? World->GetSubsystem<UVessaUIPopupLayer>() : nullptr;
}

void UVessaUIPopupLayer::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The manager must exist before the shutdown listener is registered with it.
	Collection.InitializeDependency<UVessaUIManagerWorldSubsystem>();
	UVessaUIManagerWorldSubsystem::AddShutdownListener(GetWorld(), this, this);
}

void UVessaUIPopupLayer::Deinitialize()
{
	// Usually the manager's shutdown has already run the teardown; this covers a layer that goes
	// first.
	if (!bTornDown && GetWorld())
	{
		OnUIManagerTeardown(GetWorld());
	}
	Super::Deinitialize();
}

void UVessaUIPopupLayer::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UVessaUIPopupLayer* This = static_cast<UVessaUIPopupLayer*>(InThis);
	for (TPair<TWeakObjectPtr<UVessaWidget>, FVessaPopupPlacement>& Pair : This->Placements)
	{
		// The saved slot of a widget that died raised is never put back.
		if (Pair.Value.SavedPanelSlot && Pair.Key.IsValid())
		{
			// ElevateInto creates these copies in the transient package, so this report is what
			// keeps them alive until RestoreWidget needs them.
			Collector.AddReferencedObject(Pair.Value.SavedPanelSlot, This);
		}
	}
	Super::AddReferencedObjects(InThis, Collector);
}

void UVessaUIPopupLayer::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	if (bTornDown)
	{
		return;
	}
	// Set before any callback runs: an OpenPopup made from OnClosed is then refused, and a second
	// teardown returns at once.
	bTornDown = true;
	// The entries are taken out first, so callbacks see a layer without popups and cannot disturb
	// the loop.
	TArray<FVessaPopupEntry> Taken = std::move(Popups);
	Popups.Reset();
	UpdatePostTickBinding();
	for (int32 Index = Taken.Num() - 1; Index >= 0; --Index)
	{
		// Newest first. At teardown only OnClosed is raised: there is no OnClosing, no focus
		// restore and no move back home.
		Taken[Index].OnClosed.ExecuteIfBound(Taken[Index].Widget.Get(), static_cast<uint8>(EVessaPopupDismissReason::WorldTeardown));
	}
	// The sheets stay where they are: the world takes its widgets down itself.
	Placements.Reset();
	Sheets.Reset();
}

FVessaPopupPlacement* UVessaUIPopupLayer::FindPlacement(UVessaWidget* Widget)
{
	return Placements.Find(TWeakObjectPtr<UVessaWidget>(Widget));
}

int32 UVessaUIPopupLayer::FindEntryByKey(uint64 Key) const
{
	for (int32 Index = 0; Index < Popups.Num(); ++Index)
	{
		// Comparing keys and not pointers also finds the entry of a widget that has died.
		if (Popups[Index].Key == Key)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

int32 UVessaUIPopupLayer::FindPopupIndex(UVessaWidget* Widget) const
{
	// The weak pointer of a dead popup reads as null too, so a null search would match such an
	// entry.
	if (!Widget)
	{
		return INDEX_NONE;
	}
	for (int32 Index = 0; Index < Popups.Num(); ++Index)
	{
		if (Popups[Index].Widget.Get() == Widget)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

bool UVessaUIPopupLayer::IsPopupOpen(UVessaWidget* Widget) const
{
	const int32 Index = FindPopupIndex(Widget);
	// An entry in the middle of closing is still listed but no longer counts as open.
	return Index != INDEX_NONE && !Popups[Index].bClosing;
}

UVessaWidget* UVessaUIPopupLayer::FindPopupContaining(UVessaWidget* Widget, int32 UserIndex) const
{
	if (!IsLiveUIPopupLayer(Widget))
	{
		return nullptr;
	}
	for (int32 Index = Popups.Num() - 1; Index >= 0; --Index)
	{
		const FVessaPopupEntry& Entry = Popups[Index];
		UVessaWidget* Popup = Entry.Widget.Get();
		// A negative UserIndex accepts any user's popup. Going newest first returns the innermost
		// popup when one is nested inside another.
		if (!Entry.bClosing && (UserIndex < 0 || Entry.UserIndex == UserIndex) && IsSameOrInside(Widget, Popup))
		{
			return Popup;
		}
	}
	return nullptr;
}

UVessaWidget* UVessaUIPopupLayer::GetTopPopupWidget(int32 UserIndex) const
{
	const int32 Index = FindTopOpenEntry(UserIndex);
	return Index == INDEX_NONE ? nullptr : Popups[Index].Widget.Get();
}

int32 UVessaUIPopupLayer::FindTopOpenEntry(int32 UserIndex) const
{
	for (int32 Index = Popups.Num() - 1; Index >= 0; --Index)
	{
		const FVessaPopupEntry& Entry = Popups[Index];
		if (!Entry.bClosing && Entry.UserIndex == UserIndex && IsLiveUIPopupLayer(Entry.Widget.Get()))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

EVessaPopupTabBehavior UVessaUIPopupLayer::GetTopPopupTabBehavior(int32 UserIndex) const
{
	const int32 Index = FindTopOpenEntry(UserIndex);
	// Cycle is also the answer when the user has no open popup.
	return Index == INDEX_NONE ? EVessaPopupTabBehavior::Cycle : Popups[Index].TabBehavior;
}

int32 UVessaUIPopupLayer::GetNumPopups() const
{
	int32 Count = 0;
	for (const FVessaPopupEntry& Entry : Popups)
	{
		Count += Entry.bClosing ? 0 : 1;
	}
	return Count;
}

bool UVessaUIPopupLayer::IsOtherUsersSheet(const UVessaWidget* Widget, int32 UserIndex) const
{
	if (!Widget)
	{
		return false;
	}
	for (const TPair<int32, TWeakObjectPtr<UVessaWidget>>& Pair : Sheets)
	{
		if (Pair.Key != UserIndex && Pair.Value.Get() == Widget)
		{
			return true;
		}
	}
	return false;
}

void UVessaUIPopupLayer::GetOpenPopupWidgets(int32 UserIndex, TArray<UVessaWidget*>& OutWidgets) const
{
	OutWidgets.Reset();
	for (const FVessaPopupEntry& Entry : Popups)
	{
		if (!Entry.bClosing && Entry.UserIndex == UserIndex && IsLiveUIPopupLayer(Entry.Widget.Get()))
		{
			OutWidgets.Add(Entry.Widget.Get());
		}
	}
}

void UVessaUIPopupLayer::SetPopupDismissOnOutsideClick(UVessaWidget* Widget, EVessaPopupOutsideClick Value)
{
	const int32 Index = FindPopupIndex(Widget);
	if (Index != INDEX_NONE && !Popups[Index].bClosing)
	{
		Popups[Index].OutsideClick = Value;
		// Whether the sheet exists depends on some popup of the user having Consume, which may
		// just have changed.
		RefreshClickBlocker(Popups[Index].UserIndex);
	}
}

UVessaPanelSlot* UVessaUIPopupLayer::GetSavedPanelSlot(UVessaWidget* Widget) const
{
	const FVessaPopupPlacement* Placement = Placements.Find(TWeakObjectPtr<UVessaWidget>(Widget));
	// This is the layer's copy, not the slot in use. It is null for a widget that is not raised or
	// had no slot.
	return Placement ? Placement->SavedPanelSlot : nullptr;
}

bool UVessaUIPopupLayer::Elevate(UVessaWidget* InWidget)
{
	if (FindPlacement(InWidget))
	{
		return true;
	}
	// The host is derived from the widget's own tree, so it has to be found before the move.
	return ElevateInto(InWidget, FindPopupHost(InWidget, InWidget));
}

void UVessaUIPopupLayer::Restore(UVessaWidget* InWidget)
{
	if (!IsLiveUIPopupLayer(InWidget))
	{
		return;
	}
	if (IsPopupOpen(InWidget))
	{
		// If the entry asks for it, closing already restores the widget; the call below then finds
		// no record and does nothing. Otherwise that call does the restoring.
		ClosePopup(KeyOf(InWidget), EVessaPopupDismissReason::Explicit);
	}
	RestoreWidget(InWidget);
}

// Opening and closing ------------------------------------------------------------------------

bool UVessaUIPopupLayer::OpenPopup(const FVessaPopupRequest& Request)
{
	UVessaWidget* Widget = Request.Widget;
	if (!IsLiveUIPopupLayer(Widget) || bTornDown)
	{
		return false;
	}
	if (IsPopupOpen(Widget))
	{
		// A widget that is already open keeps its entry, and the new request's settings and
		// callbacks are not applied.
		return true;
	}
	UVessaWidget* Opener = nullptr;
	UVessaWidget* Parent = nullptr;
	// An opener inside the popup itself is dropped: it would move along with the popup and give no
	// fixed point to follow.
	if (IsLiveUIPopupLayer(Request.Opener) && !IsSameOrInside(Request.Opener, Widget))
	{
		Opener = Request.Opener;
		Parent = FindPopupContaining(Opener, Request.UserIndex);
	}
	UVessaWidget* Host = FindPopupHost(Widget, Opener ? Opener : Widget);
	// Following the opener's tree puts the popup on the same screen or world canvas as the widget
	// that opened it.
	if (!ElevateInto(Widget, Host))
	{
		return false;
	}
	// After elevation this is the raised parent, not the place the widget came from.
	UVessaWidget* Home = Widget->GetParent();
	if (!IsLiveUIPopupLayer(Home))
	{
		RestoreWidget(Widget);
		return false;
	}
	// Siblings of the new popup make way for it, with their own children.
	const uint64 ParentKey = Parent ? KeyOf(Parent) : 0;
	TArray<uint64> Replaced;
	for (int32 Index = Popups.Num() - 1; Index >= 0; --Index)
	{
		const FVessaPopupEntry& Entry = Popups[Index];
		// Siblings share a parent popup, or are all roots. With submenu B open under menu A,
		// opening C from A closes B; opening D from outside closes A, and B with it.
		if (!Entry.bClosing && Entry.UserIndex == Request.UserIndex && Entry.Widget.Get() != Widget
			&& (Parent ? (!Entry.bIsRoot && Entry.ParentPopup == ParentKey) : Entry.bIsRoot))
		{
			Replaced.Add(Entry.Key);
		}
	}
	// Keys were gathered first because each close removes entries from Popups. One that has gone
	// meanwhile is simply not found.
	for (const uint64 Key : Replaced)
	{
		ClosePopup(Key, EVessaPopupDismissReason::Replaced);
	}
	// Their callbacks may have done anything.
	if (!IsLiveUIPopupLayer(Widget) || IsPopupOpen(Widget))
	{
		return IsLiveUIPopupLayer(Widget) && IsPopupOpen(Widget);
	}
	// A callback moved the widget elsewhere. That new place wins, so the record is dropped and
	// nothing is restored.
	if (Widget->GetParent() != Home)
	{
		if (FVessaPopupPlacement* Placement = FindPlacement(Widget))
		{
			ReleaseSavedSlot(*Placement);
		}
		Placements.Remove(TWeakObjectPtr<UVessaWidget>(Widget));
		return false;
	}
	// The parent may have been closed by one of those callbacks; the popup then opens as a root.
	const bool bParentOpen = Parent && IsPopupOpen(Parent);
	// The canvas comes before the entry, since the click blocker reads the sort order of every
	// listed popup.
	PreparePopupCanvas(Widget, Home);
	// This reference holds only until Popups changes, so the entry is filled completely before any
	// request callback runs.
	FVessaPopupEntry& Entry = Popups.AddDefaulted_GetRef();
	Entry.Widget = Widget;
	Entry.Key = KeyOf(Widget);
	Entry.Opener = Opener;
	Entry.bHasOpener = Opener != nullptr;
	Entry.ParentPopup = bParentOpen ? ParentKey : 0;
	Entry.bIsRoot = !bParentOpen;
	Entry.UserIndex = Request.UserIndex;
	Entry.OutsideClick = Request.OutsideClick;
	Entry.bRestoreOnClose = Request.bRestoreOnClose;
	Entry.TabBehavior = Request.TabBehavior;
	Entry.OnReposition = Request.OnReposition;
	Entry.OnClosed = Request.OnClosed;
	Entry.OnClosing = Request.OnClosing;
	// Starting point for OnPostTick, which moves the popup by however far the opener has moved
	// since.
	Entry.OpenerOffset = Opener ? ComputeOpenerOffset(Opener, Home) : FVector2D(0, 0);
	Entry.FocusSnapshot.Capture(Opener ? Opener : Widget);
	const int32 UserIndex = Request.UserIndex;
	UpdatePostTickBinding();
	RefreshClickBlocker(UserIndex);
	if (Request.OnReposition.IsBound())
	{
		// Run once now, so the popup is in place without waiting for the first tick.
		Request.OnReposition.Execute(Widget);
	}
	if (Request.bFocusOnOpen)
	{
		TWeakObjectPtr<UVessaUIInputServices> Services = UVessaUIInputServices::Get(Widget);
		if (Services.IsValid())
		{
			// Taken after the reposition callback, so only focus changes from here on stop the
			// fallback to the first navigable widget.
			const FVessaUIFocusToken Before = Services->GetFocusToken(UserIndex);
			bool bFocused = false;
			if (IsSameOrInside(Request.InitialFocus, Widget))
			{
				bFocused = Services->SetFocusedWidget(Request.InitialFocus, UserIndex);
			}
			// Someone who moved the focus meanwhile (a callback, the popup itself) keeps it.
			if (!bFocused && IsLiveUIPopupLayer(this) && IsLiveUIPopupLayer(Widget) && Services.IsValid()
				&& Services->GetFocusToken(UserIndex) == Before && IsPopupOpen(Widget))
			{
				if (UVessaWidget* First = FindFirstNavigable(Widget))
				{
					Services->SetFocusedWidget(First, UserIndex);
				}
			}
		}
	}
	// Focus changes may run foreign code that closes the popup or destroys the widget or this
	// layer, so success is checked anew.
	return IsLiveUIPopupLayer(this) && IsLiveUIPopupLayer(Widget) && IsPopupOpen(Widget);
}

void UVessaUIPopupLayer::ClosePopupOf(UVessaWidget* Widget, EVessaPopupDismissReason Reason)
{
	const int32 Index = FindPopupIndex(Widget);
	if (Index != INDEX_NONE)
	{
		ClosePopup(Popups[Index].Key, Reason);
	}
}

void UVessaUIPopupLayer::CloseAllPopupsOfUser(int32 UserIndex, EVessaPopupDismissReason Reason)
{
	TArray<uint64> Keys;
	for (int32 Index = Popups.Num() - 1; Index >= 0; --Index)
	{
		if (!Popups[Index].bClosing && Popups[Index].UserIndex == UserIndex)
		{
			Keys.Add(Popups[Index].Key);
		}
	}
	// Newest first. A child that its parent's close already took away is no longer found, and its
	// key does nothing.
	for (const uint64 Key : Keys)
	{
		ClosePopup(Key, Reason);
	}
}

void UVessaUIPopupLayer::ClosePopup(uint64 Key, EVessaPopupDismissReason Reason)
{
	int32 Index = FindEntryByKey(Key);
	if (Index == INDEX_NONE || Popups[Index].bClosing)
	{
		return;
	}
	// Marked before anything else runs: a nested close of the same popup returns at once, and
	// queries stop seeing it.
	Popups[Index].bClosing = true;
	TArray<uint64> Children;
	for (int32 Other = Popups.Num() - 1; Other >= 0; --Other)
	{
		if (!Popups[Other].bClosing && !Popups[Other].bIsRoot && Popups[Other].ParentPopup == Key)
		{
			Children.Add(Popups[Other].Key);
		}
	}
	// Children close before their parent's own callbacks, and are collected first because each
	// close shrinks Popups.
	for (const uint64 Child : Children)
	{
		ClosePopup(Child, EVessaPopupDismissReason::ParentClosed);
	}
	// Closing the children may have shifted or removed entries, so the earlier index is worthless.
	Index = FindEntryByKey(Key);
	if (Index == INDEX_NONE)
	{
		return;
	}
	// Moved out before callbacks run, so they may change Popups freely while this entry's
	// delegates stay alive.
	FVessaPopupEntry Entry = std::move(Popups[Index]);
	Popups.RemoveAt(Index);
	UpdatePostTickBinding();
	RefreshClickBlocker(Entry.UserIndex);
	UVessaWidget* Widget = Entry.Widget.Get();
	if (!IsLiveUIPopupLayer(Widget))
	{
		Widget = nullptr;
	}
	Entry.OnClosing.ExecuteIfBound(Widget, static_cast<uint8>(Reason));
	// Focus goes back after OnClosing and before the widget moves home, so OnClosing still finds
	// the popup raised.
	Entry.FocusSnapshot.Restore(Widget);
	// OnClosing or the focus change may have destroyed the widget, so it is checked again.
	if (!IsLiveUIPopupLayer(Entry.Widget.Get()))
	{
		// A weak key still names the record after its widget died.
		Placements.Remove(Entry.Widget);
		Widget = nullptr;
	}
	else if (Entry.bRestoreOnClose && !IsPopupOpen(Widget))
	{
		// Not reached if a callback has opened the widget again, because it must then stay raised.
		RestoreWidget(Widget);
	}
	// Last of all: the widget is home by now if the entry asked for that, and null if it died.
	Entry.OnClosed.ExecuteIfBound(Widget, static_cast<uint8>(Reason));
}

// Pointer presses --------------------------------------------------------------------------------

bool UVessaUIPopupLayer::HandlePointerPress(int32 UserIndex, UVessaWidget* Pressed)
{
	// A snapshot of the user's popups, oldest first, with both arrays in step; the closes below
	// change Popups itself.
	TArray<uint64> Listed;
	TArray<UVessaWidget*> Widgets;
	for (const FVessaPopupEntry& Entry : Popups)
	{
		if (!Entry.bClosing && Entry.UserIndex == UserIndex && IsLiveUIPopupLayer(Entry.Widget.Get()))
		{
			Listed.Add(Entry.Key);
			Widgets.Add(Entry.Widget.Get());
		}
	}
	if (Listed.Num() == 0)
	{
		return false;
	}
	// The index of the pressed popup, or -1 for a press outside all of them. With A, B and C open,
	// a press in B gives 1, so only C is looked at; -1 lets the loop reach A.
	const int32 Containing = Widgets.Find(FindPopupContaining(Pressed, UserIndex));
	bool bConsumed = false;
	for (int32 Index = Listed.Num() - 1; Index > Containing; --Index)
	{
		const int32 EntryIndex = FindEntryByKey(Listed[Index]);
		// An earlier pass may have closed this one as well. Ignore keeps a popup open, but the
		// older ones beneath it are still examined.
		if (EntryIndex == INDEX_NONE || Popups[EntryIndex].bClosing || Popups[EntryIndex].OutsideClick == EVessaPopupOutsideClick::Ignore)
		{
			continue;
		}
		const FVessaPopupEntry& Entry = Popups[EntryIndex];
		UVessaWidget* Popup = Entry.Widget.Get();
		// A press on something drawn above the popup still closes it, but this test does not
		// consume it, so the pressed widget can react.
		if (Entry.OutsideClick == EVessaPopupOutsideClick::Consume && !IsAbovePopup(Pressed, Popup))
		{
			bConsumed = true;
		}
		else if (IsLiveUIPopupLayer(Pressed) && IsSameOrInside(Pressed, Entry.Opener.Get()))
		{
			// A press on the opener closes its menu and does not open it again.
			bConsumed = true;
		}
		// The entry reference is dead after this call, so both tests above must come first.
		ClosePopup(Listed[Index], EVessaPopupDismissReason::OutsideClick);
	}
	return bConsumed;
}

// Back and tab ------------------------------------------------------------------------------------

bool UVessaUIPopupLayer::HandleBack(int32 UserIndex)
{
	const int32 Index = FindTopOpenEntry(UserIndex);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	const uint64 Key = Popups[Index].Key;
	UVessaWidget* Popup = Popups[Index].Widget.Get();
	// A dialog shown over the menu takes the back action itself.
	if (const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this))
	{
		if (IsAbovePopup(Services->GetFocusedWidget(UserIndex), Popup))
		{
			return false;
		}
	}
	// Only the newest popup closes, along with its children, so each back action takes away one
	// level.
	ClosePopup(Key, EVessaPopupDismissReason::Back);
	return true;
}

UVessaWidget* UVessaUIPopupLayer::CloseForTab(int32 UserIndex)
{
	const int32 Top = FindTopOpenEntry(UserIndex);
	if (Top == INDEX_NONE || Popups[Top].TabBehavior != EVessaPopupTabBehavior::CloseAndContinue)
	{
		// Null means there is no widget to continue from; here nothing has been closed either.
		return nullptr;
	}
	TArray<uint64> Keys;
	TWeakObjectPtr<UVessaWidget> Opener;
	for (int32 Index = Popups.Num() - 1; Index >= 0; --Index)
	{
		const FVessaPopupEntry& Entry = Popups[Index];
		if (Entry.bClosing || Entry.UserIndex != UserIndex || !IsLiveUIPopupLayer(Entry.Widget.Get()))
		{
			continue;
		}
		if (Entry.TabBehavior != EVessaPopupTabBehavior::CloseAndContinue)
		{
			// A popup with another tab behaviour ends the run and stays open. With A cycling and B
			// and C both CloseAndContinue, C and B close and A remains.
			break;
		}
		Keys.Add(Entry.Key);
		// Overwritten on every pass, so the opener of the oldest closing popup remains; the newer
		// ones' openers may disappear with their popups.
		Opener = Entry.Opener;
	}
	for (const uint64 Key : Keys)
	{
		ClosePopup(Key, EVessaPopupDismissReason::Tab);
	}
	UVessaWidget* Continue = Opener.Get();
	if (!IsLiveUIPopupLayer(Continue))
	{
		return nullptr;
	}
	// The opener may be a group whose own item got the focus back: go on from that item.
	if (const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this))
	{
		UVessaWidget* Focused = Services->GetFocusedWidget(UserIndex);
		if (IsLiveUIPopupLayer(Focused) && Focused != Continue && Focused->IsChildOf(Continue))
		{
			return Focused;
		}
	}
	return Continue;
}

// Elevation --------------------------------------------------------------------------------------

bool UVessaUIPopupLayer::ElevateInto(UVessaWidget* Widget, UVessaWidget* Host)
{
	if (!IsLiveUIPopupLayer(Widget))
	{
		return false;
	}
	if (FindPlacement(Widget))
	{
		return true;
	}
	// Raising a widget into itself or its own descendant would make a loop in the tree.
	if (!IsLiveUIPopupLayer(Host) || Host == Widget || Host->IsChildOf(Widget))
	{
		return false;
	}
	UVessaWidget* Home = Widget->GetParent();
	if (!IsLiveUIPopupLayer(Home))
	{
		return false;
	}
	if (Home == Host)
	{
		// Already where it should be. No record is made, so a later RestoreWidget leaves it in
		// place.
		return true;
	}
	// Position, size, pivot and order are read before the move, since they depend on the present
	// parent and anchors.
	const FTransform ToRoot = Widget->GetTransformToRootCanvas();
	const float Width = Widget->GetWidth();
	const float Height = Widget->GetHeight();
	const FVector2D Pivot = Widget->GetPivot();
	const int32 SiblingIndex = Widget->GetSiblingIndex();
	UVessaPanelSlot* Saved = nullptr;
	if (UVessaPanelSlot* Slot = Widget->GetPanelSlot(); IsLiveUIPopupLayer(Slot))
	{
		// Copied because the widget may have a different slot under the host; RestoreWidget writes
		// these values back.
		Saved = NewObject<UVessaPanelSlot>(GetTransientPackage(), Slot->GetClass());
		CopyPanelSlotProperties(Slot, Saved);
	}
	if (!Widget->TrySetParent(Host, false, -1))
	{
		return false;
	}
	// Anchored to a single point, the widget no longer stretches with its parent, so the size
	// measured before can be set as it was.
	Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false);
	Widget->SetWidth(Width);
	Widget->SetHeight(Height);
	Widget->SetPivot(Pivot);
	const FVector Local = ToLocalOf(Host, ToRoot.GetTranslation());
	// Widgets lie in the Y-Z plane: Y becomes the horizontal and Z the vertical position, and X is
	// dropped.
	Widget->SetAnchoredPosition(FVector2D(Local.Y, Local.Z));
	// A widget that died raised never comes back for its record: drop such records here, so they
	// cannot pile up over a session.
	for (auto It = Placements.CreateIterator(); It; ++It)
	{
		if (!It.Key().IsValid()) It.RemoveCurrent();
	}
	// Recorded only once the move has succeeded, so a refused one leaves nothing to undo.
	FVessaPopupPlacement& Placement = Placements.Add(TWeakObjectPtr<UVessaWidget>(Widget));
	Placement.HomeParent = Home;
	Placement.HomeSiblingIndex = SiblingIndex;
	Placement.SavedPanelSlot = Saved;
	return true;
}

void UVessaUIPopupLayer::RestoreWidget(UVessaWidget* Widget)
{
	if (!IsLiveUIPopupLayer(Widget))
	{
		return;
	}
	FVessaPopupPlacement Placement;
	// Taken out before the widget moves, so a nested restore finds no record and cannot run twice.
	if (!Placements.RemoveAndCopyValue(TWeakObjectPtr<UVessaWidget>(Widget), Placement))
	{
		return;
	}
	UVessaWidget* Home = Placement.HomeParent.Get();
	// If the old parent has died, the widget stays under the host and only its record goes.
	if (IsLiveUIPopupLayer(Home))
	{
		Widget->SetParent(Home, false, Placement.HomeSiblingIndex);
		if (Widget->GetParent() == Home)
		{
			UVessaCanvas* Canvas = Placement.PopupCanvas.Get();
			// The canvas may have been replaced while the popup was raised; saved values belong
			// only to the one they were read from.
			if (IsLiveUIPopupLayer(Canvas) && Canvas->GetWidget() == Widget)
			{
				Canvas->SetSortOrder(Placement.SavedSortOrder, true);
				if (Placement.bCanvasAdded)
				{
					// A canvas made for the popup goes away again, while one the widget already
					// had gets its own settings back.
					Widget->RemoveComponent(Canvas);
				}
				else
				{
					Canvas->SetOverrideSorting(Placement.bSavedOverrideSorting);
					Canvas->SetTraceChannel(Placement.SavedTraceChannel);
				}
			}
			UVessaPanelSlot* Slot = Widget->GetPanelSlot();
			if (Placement.SavedPanelSlot && IsLiveUIPopupLayer(Slot))
			{
				// The home parent may have given the widget a slot of another class, and
				// CopyPanelSlotProperties refuses unequal classes.
				if (Slot->GetClass() != Placement.SavedPanelSlot->GetClass())
				{
					Slot = Widget->CreateNewPanelSlot(Placement.SavedPanelSlot->GetClass());
				}
				CopyPanelSlotProperties(Placement.SavedPanelSlot, Slot);
				// The copy writes the properties directly, so the layout has to be told about the
				// change.
				UVessaWidget::MarkLayoutDirty(Widget, true);
			}
		}
	}
	ReleaseSavedSlot(Placement);
}

UVessaWidget* UVessaUIPopupLayer::FindPopupHost(UVessaWidget* Widget, UVessaWidget* Reference) const
{
	// A canvas drawn into its own target inside another tree is still part of that tree's screen:
	// the popup goes to the outermost one.
	UVessaCanvas* Root = IsLiveUIPopupLayer(Reference) ? Reference->GetRootCanvas() : nullptr;
	TSet<const UVessaCanvas*> Visited;
	// Each step goes from a root canvas's widget to its parent's root canvas. Visited ends the
	// climb should the canvases form a loop.
	while (IsLiveUIPopupLayer(Root) && Root->GetParentCanvas() && !Visited.Contains(Root))
	{
		Visited.Add(Root);
		UVessaWidget* Owner = Root->GetWidget();
		UVessaWidget* Above = IsLiveUIPopupLayer(Owner) ? Owner->GetParent() : nullptr;
		UVessaCanvas* Next = IsLiveUIPopupLayer(Above) ? Above->GetRootCanvas() : nullptr;
		if (!IsLiveUIPopupLayer(Next) || Next == Root)
		{
			break;
		}
		Root = Next;
	}
	if (IsLiveUIPopupLayer(Root))
	{
		const EVessaRenderMode Mode = Root->GetActualRenderMode();
		UVessaWidget* Owner = Root->GetWidget();
		// Canvases in the world or in a render target host their own popups; anything else falls
		// through to the screen root.
		if ((Mode == EVessaRenderMode::WorldSpace || Mode == EVessaRenderMode::RenderTarget || Mode == EVessaRenderMode::WorldSpace_VessaUI) && IsLiveUIPopupLayer(Owner))
		{
			return Owner;
		}
	}
	UWorld* World = IsLiveUIPopupLayer(Widget) ? Widget->GetWorld() : nullptr;
	UVessaScreenUISubsystem* Screens = World ? World->GetSubsystem<UVessaScreenUISubsystem>() : nullptr;
	return IsLiveUIPopupLayer(Screens) ? Screens->GetOrCreateScreenRootForWidget(Widget) : nullptr;
}

int32 UVessaUIPopupLayer::ComputePopupSortOrder(UVessaWidget* Host, UVessaWidget* Popup)
{
	UVessaCanvas* Top = Host ? Host->GetRootCanvas() : nullptr;
	// A host that reports no root canvas may still carry one itself.
	if (!Top && Host)
	{
		Top = Host->GetComponent<UVessaCanvas>();
	}
	int32 Highest = 0;
	if (Top)
	{
		TArray<UVessaCanvas*> Canvases;
		Top->CollectCanvasesRecursive(Canvases, true);
		for (UVessaCanvas* Canvas : Canvases)
		{
			UVessaWidget* Owner = Canvas ? Canvas->GetWidget() : nullptr;
			// The popup's own canvases are left out, otherwise its order would climb each time it
			// is opened again.
			if (!Canvas || (IsLiveUIPopupLayer(Owner) && IsSameOrInside(Owner, Popup)))
			{
				continue;
			}
			const int32 Order = Canvas->GetActualSortOrder();
			// Orders of 29000 and up are ignored, so canvases up there stay above every popup.
			if (Order < 29000 && Order > Highest)
			{
				Highest = Order;
			}
		}
	}
	// The step of 2 leaves room for the click sheet: with 10 as the highest order the popup gets
	// 12 and the sheet 11. A popup opened over that one gets 14. Starting at 0 makes 2 the lowest
	// order a popup can get.
	return FMath::Min(Highest + 2, 28999);
}

void UVessaUIPopupLayer::PreparePopupCanvas(UVessaWidget* Widget, UVessaWidget* Parent)
{
	UVessaCanvas* Canvas = Widget->GetComponent<UVessaCanvas>();
	bool bAdded = false;
	if (!Canvas)
	{
		Canvas = Widget->AddCanvasComponent();
		bAdded = Canvas != nullptr;
	}
	if (!Canvas)
	{
		return;
	}
	FVessaPopupPlacement* Placement = FindPlacement(Widget);
	// Saved once per canvas. Opening a widget again while it is still raised would otherwise
	// record the popup's settings as the original ones.
	if (Placement && Placement->PopupCanvas.Get() != Canvas)
	{
		Placement->PopupCanvas = Canvas;
		Placement->bCanvasAdded = bAdded;
		Placement->bSavedOverrideSorting = Canvas->GetOverrideSorting();
		Placement->SavedSortOrder = Canvas->GetSortOrder();
		Placement->SavedTraceChannel = Canvas->GetTraceChannel();
	}
	// The canvas needs its own sorting switched on for the order below to count.
	Canvas->SetOverrideSorting(true);
	Canvas->SetSortOrder(ComputePopupSortOrder(Parent, Widget), true);
	if (UVessaCanvas* ParentRoot = Parent ? Parent->GetRootCanvas() : nullptr)
	{
		// Taking the root's trace channel lets the same pointer traces that hit the host's tree
		// hit the popup too.
		Canvas->SetTraceChannel(ParentRoot->GetTraceChannel());
	}
}

// Click blocker ---------------------------------------------------------------------------------------

void UVessaUIPopupLayer::RefreshClickBlocker(int32 UserIndex)
{
	UVessaWidget* Host = nullptr;
	bool bHostTaken = false;
	bool bFoundOrder = false;
	int32 Lowest = 0;
	bool bAnyConsume = false;
	for (const FVessaPopupEntry& Entry : Popups)
	{
		UVessaWidget* Popup = Entry.Widget.Get();
		if (Entry.bClosing || Entry.UserIndex != UserIndex || !IsLiveUIPopupLayer(Popup))
		{
			continue;
		}
		if (!bHostTaken)
		{
			// The user's oldest open popup decides the host; the sheet goes under that one's
			// parent.
			Host = Popup->GetParent();
			bHostTaken = true;
		}
		if (UVessaCanvas* Canvas = Popup->GetComponent<UVessaCanvas>())
		{
			const int32 Order = Canvas->GetActualSortOrder();
			Lowest = bFoundOrder ? FMath::Min(Lowest, Order) : Order;
			bFoundOrder = true;
		}
		bAnyConsume = bAnyConsume || Entry.OutsideClick == EVessaPopupOutsideClick::Consume;
	}
	// One popup with Consume is enough. With only other modes there is no sheet, and a press
	// reaches whatever lies below.
	const bool bNeeded = bAnyConsume && !bTornDown && IsLiveUIPopupLayer(Host) && bFoundOrder;

	const TWeakObjectPtr<UVessaWidget>* Found = Sheets.Find(UserIndex);
	UVessaWidget* Sheet = Found ? Found->Get() : nullptr;
	if (!IsLiveUIPopupLayer(Sheet))
	{
		Sheet = nullptr;
	}
	if (bNeeded && Sheet && Sheet->GetParent() == Host)
	{
		if (UVessaCanvas* Canvas = Sheet->GetComponent<UVessaCanvas>())
		{
			// Popups may have come or gone, so the sheet moves to just under the lowest: with
			// orders 12 and 14 it gets 11.
			Canvas->SetSortOrder(Lowest - 1, true);
		}
		return;
	}
	// Either unneeded now or under the wrong host; in the second case a new one is built below.
	if (Sheet)
	{
		Sheet->DestroyWidget();
	}
	Sheets.Remove(UserIndex);
	if (!bNeeded)
	{
		return;
	}
	// Invisible and host-wide, just under the user's popups: a press anywhere else of the host
	// lands on it and so counts as outside every popup.
	Sheet = NewObject<UVessaWidget>(Host->GetOuter());
	Sheet->SetDisplayName(TEXT("VessaUIPopupSheet"));
	Sheet->SetParent(Host, false, -1);
	UVessaWidget::RegisterHierarchy(Sheet);
	// Zero extra size with anchors from 0 to 1 makes the sheet cover the host and follow its size.
	Sheet->SetSizeDelta(FVector2D(0, 0));
	Sheet->SetAnchorMin(FVector2D(0, 0));
	Sheet->SetAnchorMax(FVector2D(1, 1));
	Sheet->CreateNewVisual(UVessaVisualEmpty::StaticClass());
	UVessaCanvas* Canvas = Sheet->AddCanvasComponent();
	if (Canvas)
	{
		Canvas->SetOverrideSorting(true);
		if (UVessaCanvas* HostRoot = Host->GetRootCanvas())
		{
			Canvas->SetTraceChannel(HostRoot->GetTraceChannel());
		}
	}
	Sheets.Add(UserIndex, Sheet);
	if (Canvas)
	{
		Canvas->SetSortOrder(Lowest - 1, true);
	}
}

// Per frame ----------------------------------------------------------------------------------------

void UVessaUIPopupLayer::UpdatePostTickBinding()
{
	// The tick is bound only while popups are listed, so an idle layer costs nothing per frame. If
	// no manager is found, the handle stays invalid and the next call tries again.
	const bool bWanted = !bTornDown && Popups.Num() > 0;
	if (bWanted && !PostTickHandle.IsValid())
	{
		if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld()))
		{
			PostTickHandle = Manager->OnPostBehaviourTick.AddUObject(this, &UVessaUIPopupLayer::OnPostTick);
			PostTickSource = Manager;
		}
	}
	else if (!bWanted && PostTickHandle.IsValid())
	{
		// Unbound from the manager that was bound, remembered weakly, and not from whichever one a
		// new lookup would give.
		if (UVessaUIManagerWorldSubsystem* Manager = PostTickSource.Get())
		{
			Manager->OnPostBehaviourTick.Remove(PostTickHandle);
		}
		PostTickHandle.Reset();
		PostTickSource.Reset();
	}
}

void UVessaUIPopupLayer::OnPostTick()
{
	TArray<uint64> Dead;
	for (int32 Index = Popups.Num() - 1; Index >= 0; --Index)
	{
		if (!Popups[Index].bClosing && !IsLiveUIPopupLayer(Popups[Index].Widget.Get()))
		{
			Dead.Add(Popups[Index].Key);
		}
	}
	for (const uint64 Key : Dead)
	{
		// The widget is gone, so the callbacks receive null; the close still clears the entry, its
		// children and its placement.
		ClosePopup(Key, EVessaPopupDismissReason::Explicit);
	}
	// Weak copies, because closes and reposition callbacks below may change Popups or destroy
	// widgets; each one is looked up afresh.
	TArray<TWeakObjectPtr<UVessaWidget>> Widgets;
	for (const FVessaPopupEntry& Entry : Popups)
	{
		Widgets.Add(Entry.Widget);
	}
	for (const TWeakObjectPtr<UVessaWidget>& Weak : Widgets)
	{
		UVessaWidget* Widget = Weak.Get();
		const int32 Index = FindPopupIndex(Widget);
		if (!IsLiveUIPopupLayer(Widget) || Index == INDEX_NONE || Popups[Index].bClosing)
		{
			continue;
		}
		FVessaPopupEntry& Entry = Popups[Index];
		UVessaWidget* Opener = Entry.Opener.Get();
		// bHasOpener tells an opener that has died from one that never existed; a popup without an
		// opener is not closed here.
		if (Entry.bHasOpener && !IsWidgetLive(Opener))
		{
			ClosePopup(Entry.Key, EVessaPopupDismissReason::OpenerLost);
		}
		else if (Entry.OnReposition.IsBound())
		{
			// Copied because the callback may close this popup, which would destroy the entry's
			// delegate while it runs.
			const TDelegate<void(UVessaWidget*)> Reposition = Entry.OnReposition;
			Reposition.Execute(Widget);
		}
		else if (IsLiveUIPopupLayer(Opener) && IsLiveUIPopupLayer(Widget->GetParent()))
		{
			const FVector2D Offset = ComputeOpenerOffset(Opener, Widget->GetParent());
			const FVector2D Delta = Offset - Entry.OpenerOffset;
			Entry.OpenerOffset = Offset;
			if (FMath::Abs(Delta.X) > 0.001 || FMath::Abs(Delta.Y) > 0.001)
			{
				// Adds only the movement: an opener going from 100 to 130 shifts the popup by 30
				// and keeps any offset it was given.
				Widget->SetAnchoredPosition(Widget->GetAnchoredPosition() + Delta);
			}
		}
	}
}

// Queries ----------------------------------------------------------------------------------------

bool UVessaUIPopupLayer::IsAbovePopup(UVessaWidget* Widget, UVessaWidget* Popup) const
{
	// Content of any user's popup does not count as lying above one; nesting decides there, not
	// sort order.
	if (!IsLiveUIPopupLayer(Widget) || !IsLiveUIPopupLayer(Popup) || FindPopupContaining(Widget, -1))
	{
		return false;
	}
	UVessaCanvas* WidgetCanvas = Widget->GetRenderCanvas();
	UVessaCanvas* PopupCanvas = Popup->GetRenderCanvas();
	// Sort orders compare only within the same root canvas.
	if (!IsLiveUIPopupLayer(WidgetCanvas) || !IsLiveUIPopupLayer(PopupCanvas) || WidgetCanvas->GetRootCanvas() != PopupCanvas->GetRootCanvas())
	{
		return false;
	}
	// An equal order is not above.
	return PopupCanvas->GetActualSortOrder() < WidgetCanvas->GetActualSortOrder();
}

bool UVessaUIPopupLayer::IsWidgetLive(UVessaWidget* Widget)
{
	if (!IsLiveUIPopupLayer(Widget))
	{
		return false;
	}
	// Before the UI manager starts its widgets, awake ones count as started.
	const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Widget);
	const bool bAwakeIsEnough = Manager && !Manager->HasBegunPlay();
	// Every ancestor must be running too, not just the widget.
	for (UVessaWidget* Step = Widget; Step; Step = Step->GetParent())
	{
		const EVessaWidgetLifecycleState State = Step->GetLifecycleState();
		if (State != EVessaWidgetLifecycleState::Started && !(bAwakeIsEnough && State == EVessaWidgetLifecycleState::Awake))
		{
			return false;
		}
	}
	// Hidden, inactive or non-interactable counts as lost as well, so OnPostTick closes a popup
	// whose opener becomes any of these.
	return Widget->GetWidgetActiveInHierarchy() && Widget->GetRenderVisibleInHierarchy() && Widget->GetInteractableInHierarchy();
}

UVessaWidget* UVessaUIPopupLayer::FindFirstNavigable(UVessaWidget* Widget)
{
	// An inactive widget ends the search for its whole subtree.
	if (!IsLiveUIPopupLayer(Widget) || !Widget->GetWidgetActiveInHierarchy())
	{
		return nullptr;
	}
	if (VessaNavigation::CanNavigateToComponent(VessaNavigation::FindNavigationComponent(Widget)))
	{
		return Widget;
	}
	// Sorted first so that the depth-first walk meets children in sibling order; the widget itself
	// was tried before them.
	Widget->EnsureChildrenSorted();
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		if (UVessaWidget* Found = FindFirstNavigable(Child))
		{
			return Found;
		}
	}
	return nullptr;
}

FVector2D UVessaUIPopupLayer::ComputeOpenerOffset(UVessaWidget* Opener, UVessaWidget* Parent)
{
	// The opener's position seen from Parent, in the same Y and Z as ElevateInto uses. Two results
	// for one Parent can therefore be subtracted to get the opener's movement.
	const FVector Local = ToLocalOf(Parent, Opener->GetTransformToRootCanvas().GetTranslation());
	return FVector2D(Local.Y, Local.Z);
}
