// The page registry and the per-player page stacks. Page events and the widgets' own state
// changes run handlers that may change the pages again: every step that can run a handler is
// followed by a fresh look-up, never by a kept entry pointer.
#include "Core/VessaCanvas.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UObject/ObjectValiditySerial.h"
#include "UObject/UObjectArray.h"

namespace
{
// True when the widget stands on the root exactly as a screen placement leaves it, so that
// placing it again would change nothing.
template <typename FCanvasOf>
bool ScreenStackIsPlaced(const UVessaWidget* Widget, const UVessaWidget* Root, int32 SortOrder, bool bCustomPlacement, FCanvasOf CanvasOf)
{
	if (!IsValid(Widget) || Widget == Root || Widget->GetParent() != Root)
	{
		return false;
	}
	if (!bCustomPlacement
		&& (Widget->GetAnchorMin() != FVector2D(0, 0) || Widget->GetAnchorMax() != FVector2D(1, 1) || Widget->GetAnchoredPosition() != FVector2D(0, 0)
			|| Widget->GetSizeDelta() != FVector2D(0, 0)))
	{
		return false;
	}
	const UVessaCanvas* Canvas = CanvasOf();
	return Canvas && Canvas->GetOverrideSorting() && Canvas->GetSortOrder() == FMath::Clamp(SortOrder, -32768, 32767);
}

// What IsLiveWidgetOfWorld answers, with the subsystem's world looked up once by the caller.
bool ScreenStackIsLive(const UVessaWidget* Widget, const UWorld* World)
{
	// A widget made directly in the world answers from its outer; others take the outer walk.
	return IsValid(Widget) && Widget->IsAwakeOrStarted()
		&& ((World && Widget->GetOuter() == World && !Widget->HasAnyFlags(RF_ClassDefaultObject)) || Widget->GetWorld() == World);
}

// Ascending by text, with ASCII letters folded to one case.
bool NameTextLess(const FName& A, const FName& B)
{
	const FString TextA = A.ToString();
	const FString TextB = B.ToString();
	const int32 Common = FMath::Min(TextA.Len(), TextB.Len());
	for (int32 Index = 0; Index < Common; ++Index)
	{
		TCHAR CharA = TextA[Index];
		TCHAR CharB = TextB[Index];
		if (CharA >= 'A' && CharA <= 'Z')
		{
			CharA = static_cast<TCHAR>(CharA - 'A' + 'a');
		}
		if (CharB >= 'A' && CharB <= 'Z')
		{
			CharB = static_cast<TCHAR>(CharB - 'A' + 'a');
		}
		if (CharA != CharB)
		{
			return static_cast<uint32>(CharA) < static_cast<uint32>(CharB);
		}
	}
	return TextA.Len() < TextB.Len();
}
}

namespace VessaUI
{
void SortNamesByFoldedText(TArray<FName>& Names)
{
	Names.StableSort(NameTextLess);
}
}

bool UVessaScreenUISubsystem::IsPageShowing(const UVessaWidget* Widget) const
{
	if (!IsLiveWidgetOfWorld(Widget) || !Widget->GetWidgetActive())
	{
		return false;
	}
	const EVessaWidgetVisibility Visibility = Widget->GetVisibility();
	return Visibility != EVessaWidgetVisibility::Hidden && Visibility != EVessaWidgetVisibility::Collapsed;
}

FName UVessaScreenUISubsystem::FindPageNameOfWidget(const UVessaWidget* Widget) const
{
	if (!Widget)
	{
		return NAME_None;
	}
	for (const auto& Pair : Pages)
	{
		if (Pair.Value.Widget.Get() == Widget)
		{
			return Pair.Key;
		}
	}
	return NAME_None;
}

TArray<FName> UVessaScreenUISubsystem::GetPlayerStack(int32 PlayerIndex) const
{
	TArray<FName> Stack;
	for (const FName& Name : UIStack)
	{
		const FVessaUIScreenPage* Page = Pages.Find(Name);
		if (Page && Page->PlayerIndex == PlayerIndex)
		{
			Stack.Add(Name);
		}
	}
	return Stack;
}

FName UVessaScreenUISubsystem::GetTopPageName(int32 PlayerIndex) const
{
	for (int32 Index = UIStack.Num() - 1; Index >= 0; --Index)
	{
		const FVessaUIScreenPage* Page = Pages.Find(UIStack[Index]);
		if (Page && Page->PlayerIndex == PlayerIndex && IsLiveWidgetOfWorld(Page->Widget.Get()))
		{
			return UIStack[Index];
		}
	}
	return NAME_None;
}

int32 UVessaScreenUISubsystem::GetPagePlayerIndex(FName InName) const
{
	const FVessaUIScreenPage* Page = Pages.Find(InName);
	return Page ? Page->PlayerIndex : GetPrimaryPlayerIndex();
}

void UVessaScreenUISubsystem::RegisterPageInternal(FName InName, UVessaWidget* Widget, int32 SortOrder, EVessaUIScreenPageCachePolicy CachePolicy,
	const TSoftClassPtr<UVessaUserWidget>& PageClass, bool bActivate, int32 PlayerIndex)
{
	if (InName.IsNone() || !IsLiveWidgetOfWorld(Widget) || IsScreenRoot(Widget))
	{
		return;
	}
	const FName OtherName = FindPageNameOfWidget(Widget);
	if (!OtherName.IsNone() && OtherName != InName)
	{
		UIStack.Remove(OtherName);
		Pages.Remove(OtherName);
		++PageEntriesStamp;
		OnPageRemoved.Broadcast(OtherName, Widget);
	}
	if (FVessaUIScreenPage* Same = Pages.Find(InName); Same && Same->Widget.Get() == Widget)
	{
		Same->SortOrder = SortOrder;
		Same->CachePolicy = CachePolicy;
		Same->PlayerIndex = PlayerIndex;
		if (!PageClass.IsNull())
		{
			Same->PageClass = PageClass;
		}
		const bool bCustomPlacement = Same->bCustomPlacement;
		PlaceOnScreenRoot(Widget, SortOrder, PlayerIndex, bCustomPlacement);
		SetPageActive(InName, bActivate);
		return;
	}
	if (Pages.Contains(InName))
	{
		UIStack.Remove(InName);
		RemovePageEntry(InName);
	}
	// The handlers of the old page's removal may have ended this widget too.
	if (!IsLiveWidgetOfWorld(Widget))
	{
		return;
	}
	PlaceOnScreenRoot(Widget, SortOrder, PlayerIndex, false);
	FVessaUIScreenPage& Page = Pages.FindOrAdd(InName);
	++PageEntriesStamp;
	Page = FVessaUIScreenPage();
	Page.Widget = Widget;
	Page.PageClass = PageClass;
	Page.SortOrder = SortOrder;
	Page.CachePolicy = CachePolicy;
	Page.State = EVessaUIScreenPageState::Inactive;
	Page.bHidePrevious = true;
	Page.PlayerIndex = PlayerIndex;
	Page.bCustomPlacement = false;
	Page.Serial = ++ChangeSerial;
	if (Widget->GetVisibility() != EVessaWidgetVisibility::Collapsed)
	{
		Widget->SetVisibility(EVessaWidgetVisibility::Collapsed);
	}
	OnPageCreated.Broadcast(InName, Widget);
	if (bActivate)
	{
		SetPageActive(InName, true);
	}
}

void UVessaScreenUISubsystem::SetPageActive(FName InName, bool bActive)
{
	FVessaUIScreenPage* Page = Pages.Find(InName);
	UVessaWidget* Widget = Page ? Page->Widget.Get() : nullptr;
	if (!Page || !IsLiveWidgetOfWorld(Widget))
	{
		return;
	}
	const EVessaUIScreenPageState Target = bActive ? EVessaUIScreenPageState::Active : EVessaUIScreenPageState::Inactive;
	const EVessaWidgetVisibility Visibility = bActive ? EVessaWidgetVisibility::Visible : EVessaWidgetVisibility::Collapsed;
	// Already so (every page of a stack but the one pushed or popped): nothing to set, no
	// handler to run and nothing to announce; the change still counts, as it always did.
	if (Page->State == Target && Widget->GetWidgetActive() == bActive && Widget->GetVisibility() == Visibility)
	{
		Page->Serial = ++ChangeSerial;
		return;
	}
	const bool bChanges = !(Page->State == Target && IsPageShowing(Widget) == bActive);
	const int64 Serial = ++ChangeSerial;
	Page->Serial = Serial;
	auto StillThisChange = [this, InName, Widget, Serial]() -> FVessaUIScreenPage*
	{
		FVessaUIScreenPage* Current = Pages.Find(InName);
		return Current && Current->Widget.Get() == Widget && Current->Serial == Serial && IsLiveWidgetOfWorld(Widget) ? Current : nullptr;
	};
	if (Widget->GetWidgetActive() != bActive)
	{
		Widget->SetWidgetActive(bActive);
	}
	if (!StillThisChange())
	{
		return;
	}
	if (Widget->GetVisibility() != Visibility)
	{
		Widget->SetVisibility(Visibility);
	}
	Page = StillThisChange();
	if (!Page)
	{
		return;
	}
	Page->State = Target;
	if (bChanges)
	{
		(bActive ? OnPageShown : OnPageHidden).Broadcast(InName, Widget);
	}
}

void UVessaScreenUISubsystem::RemovePageEntry(FName InName)
{
	FVessaUIScreenPage Removed;
	if (!Pages.RemoveAndCopyValue(InName, Removed))
	{
		return;
	}
	++PageEntriesStamp;
	UVessaWidget* Widget = Removed.Widget.Get();
	const bool bWasShowing = IsPageShowing(Widget);
	if (IsLiveWidgetOfWorld(Widget))
	{
		if (Widget->GetWidgetActive())
		{
			Widget->SetWidgetActive(false);
		}
		if (IsValid(Widget) && Widget->GetVisibility() != EVessaWidgetVisibility::Collapsed)
		{
			Widget->SetVisibility(EVessaWidgetVisibility::Collapsed);
		}
	}
	if (bWasShowing || Removed.State == EVessaUIScreenPageState::Active)
	{
		OnPageHidden.Broadcast(InName, Widget);
	}
	OnPageRemoved.Broadcast(InName, Widget);
	DestroyPageWidget(Widget);
}

void UVessaScreenUISubsystem::DestroyPageWidget(UVessaWidget* Widget)
{
	if (!IsValid(Widget) || !Widget->IsAwakeOrStarted() || IsScreenRoot(Widget))
	{
		return;
	}
	Widget->DestroyWidget();
}

bool UVessaScreenUISubsystem::PurgeDeadPages()
{
	// A page widget stops being live when it is torn down or deleted, both of which move the
	// deletion epoch: while it and the entries read as when every page was last found live,
	// every page still is. (A widget only marked as garbage is found by the stack refresh.)
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	if (Epoch != 0 && Epoch == PurgedCleanEpoch && PageEntriesStamp == PurgedCleanEntries)
	{
		return false;
	}
	TArray<FName> Dead;
	const UWorld* World = GetWorld();
	for (const auto& Pair : Pages)
	{
		if (!ScreenStackIsLive(Pair.Value.Widget.Get(), World))
		{
			Dead.Add(Pair.Key);
		}
	}
	if (Dead.IsEmpty())
	{
		PurgedCleanEpoch = Epoch;
		PurgedCleanEntries = PageEntriesStamp;
		return false;
	}
	PurgedCleanEntries = -1;
	for (const FName& Name : Dead)
	{
		FVessaUIScreenPage Removed;
		if (!Pages.RemoveAndCopyValue(Name, Removed))
		{
			continue;
		}
		++PageEntriesStamp;
		UIStack.Remove(Name);
		OnPageRemoved.Broadcast(Name, Removed.Widget.Get());
	}
	return true;
}

void UVessaScreenUISubsystem::RefreshStack(int32 PlayerIndex, FName PreviousTop)
{
	if (bRefreshingStack)
	{
		PendingStackRefreshes.Add(PlayerIndex);
		// The deferred refresh must still announce the change this request made: its top
		// before the change is kept, the first one asked for winning.
		if (!DeferredPreviousTops.Contains(PlayerIndex))
		{
			DeferredPreviousTops.Add(PlayerIndex, PreviousTop);
		}
		return;
	}
	bRefreshingStack = true;
	do
	{
		PendingStackRefreshes.Remove(PlayerIndex);
		// This refresh announces from its own previous top.
		DeferredPreviousTops.Remove(PlayerIndex);
		bool bPurged = PurgeDeadPages();
		const UWorld* World = GetWorld();
		// One pass drops the names whose pages are gone and gathers this player's stack. When
		// the purge removed nothing it ran no handler, so every page it just saw is still live.
		// A name still at the place the last refresh found it, with no entry added or removed
		// since, keeps the entry that refresh found, and its widget while no object was deleted
		// or torn down since.
		// Slots still standing where the last refresh left them stay in place (a push or a pop
		// changes only the end of the stack); from the first place that differs on, the slots
		// are gathered anew.
		TArray<FVessaUIScreenStackEntry>& Stack = StackEntriesScratch;
		// The epoch and validity serial the gathered widgets were found live at.
		int64 GatheredEpoch = 0;
		uint64 GatheredSerial = 0;
		for (int32 Attempt = 0; Attempt < 2; ++Attempt)
		{
			const bool bSlotsHold = StackSlotsStamp == PageEntriesStamp;
			const int64 GatherEpoch = VessaGUI::EnsureObjectDeletionTracking();
			// Read before any widget is checked, so that a mark made after the check moves it.
			const uint64 ValiditySerial = UE::CoreUObject::GetObjectValiditySerial();
			GatheredEpoch = GatherEpoch;
			GatheredSerial = ValiditySerial;
			TArray<FVessaUIScreenStackSlot>& Tail = StackSlotsScratch;
			Tail.Reset();
			Stack.Reset();
			Stack.Reserve(UIStack.Num());
			bool bInPlace = bSlotsHold;
			int32 InPlace = 0;
			int32 Kept = 0;
			bool bFoundGarbage = false;
			for (int32 Index = 0; Index < UIStack.Num(); ++Index)
			{
				const FName Name = UIStack[Index];
				FVessaUIScreenStackSlot* Before = bSlotsHold && Index < StackSlots.Num() && StackSlots[Index].Name == Name ? &StackSlots[Index] : nullptr;
				FVessaUIScreenPage* Page = Before ? Before->Page : Pages.Find(Name);
				UVessaWidget* Widget = nullptr;
				int32 WidgetIndex = INDEX_NONE;
				if (Before && Before->Widget && GatherEpoch != 0 && Before->WidgetEpoch == GatherEpoch)
				{
					Widget = Before->Widget;
					WidgetIndex = Before->WidgetIndex;
				}
				else if (Page)
				{
					Widget = Page->Widget.Get();
					WidgetIndex = Widget ? Widget->GetUniqueID() : INDEX_NONE;
				}
				if (!Page || (bPurged && !ScreenStackIsLive(Widget, World)))
				{
					bInPlace = false;
					continue;
				}
				// Marked as garbage without being torn down: the purge that trusted the epoch
				// missed it, so the pages are purged in full and gathered again. A widget found
				// clean at the serial that still reads is clean without asking its object entry.
				const bool bKnownClean = Before && Widget && Before->Widget == Widget && Before->LiveSerial == ValiditySerial + 1;
				bool bWidgetClean = bKnownClean;
				if (!bPurged && Widget && !bKnownClean)
				{
					const FUObjectItem* Item = GUObjectArray.IndexToObject(WidgetIndex);
					bWidgetClean = Item && !Item->HasAnyFlags(EInternalObjectFlags::Garbage | EInternalObjectFlags::Unreachable);
					bFoundGarbage = bFoundGarbage || !bWidgetClean;
				}
				FVessaUIScreenStackSlot* Slot = nullptr;
				if (bInPlace && Before && Index == Kept)
				{
					Slot = Before;
					InPlace = Kept + 1;
				}
				else
				{
					bInPlace = false;
					Slot = &Tail.AddDefaulted_GetRef();
					if (Before)
					{
						*Slot = *Before;
					}
					else
					{
						Slot->Name = Name;
						Slot->Page = Page;
					}
				}
				Slot->Widget = Widget;
				Slot->WidgetIndex = WidgetIndex;
				Slot->WidgetEpoch = GatherEpoch;
				Slot->LiveSerial = bWidgetClean ? ValiditySerial + 1 : 0;
				if (Page->PlayerIndex == PlayerIndex)
				{
					Stack.Add({Name, Page, Widget, Kept});
				}
				++Kept;
			}
			if (bFoundGarbage && Attempt == 0)
			{
				PurgedCleanEntries = -1;
				PurgeDeadPages();
				bPurged = true;
				continue;
			}
			StackSlots.SetNum(InPlace);
			StackSlots.Append(Tail);
			if (Kept != UIStack.Num())
			{
				UIStack.SetNum(Kept);
				for (int32 Index = 0; Index < Kept; ++Index)
				{
					UIStack[Index] = StackSlots[Index].Name;
				}
			}
			break;
		}
		StackSlotsStamp = PageEntriesStamp;
		// The entries and widgets found above stay put until a handler runs; from then on each
		// is looked up again. Placing a page and changing its activity are the steps that can
		// run one.
		const int64 FoundAt = PageEntriesStamp;
		bool bHandlersMayHaveRun = false;
		// While no object was deleted or torn down, a widget found above is still the one its
		// entry names, though a handler may have changed what it is: it is checked again, not
		// looked up again.
		const int64 FoundEpoch = VessaGUI::EnsureObjectDeletionTracking();
		auto WidgetOf = [&Stack, &bHandlersMayHaveRun, FoundEpoch](int32 Index, const FVessaUIScreenPage& Page) -> UVessaWidget*
		{
			return !bHandlersMayHaveRun || VessaGUI::GetObjectDeletionEpoch() == FoundEpoch ? Stack[Index].Widget : Page.Widget.Get();
		};
		auto EntryOf = [this, &Stack, FoundAt](int32 Index) -> FVessaUIScreenPage*
		{
			return PageEntriesStamp == FoundAt ? Stack[Index].Page : Pages.Find(Stack[Index].Name);
		};
		// The page's canvas as the slot kept it while no object was deleted or torn down since
		// (removing a component tears it down), else looked up and kept again.
		auto CanvasOf = [this, &Stack, FoundAt](int32 Index, const UVessaWidget* Widget) -> UVessaCanvas*
		{
			FVessaUIScreenStackSlot* Slot = PageEntriesStamp == FoundAt && StackSlots.IsValidIndex(Stack[Index].Slot) ? &StackSlots[Stack[Index].Slot] : nullptr;
			const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
			if (Slot && Slot->CanvasOwner == Widget && Slot->CanvasEpoch == Epoch && Slot->Canvas)
			{
				return Slot->Canvas;
			}
			UVessaCanvas* Canvas = Widget->GetComponent<UVessaCanvas>();
			if (Slot)
			{
				Slot->CanvasOwner = Widget;
				Slot->Canvas = Canvas;
				Slot->CanvasEpoch = Epoch;
			}
			return Canvas;
		};
		// The root the pages are placed on, made first when the player has none (which runs the
		// new root's handlers). A page that already stands on it exactly as a placement would
		// leave it is passed over: placing it again would set nothing and run no handler.
		UVessaWidget* PlacedOn = nullptr;
		if (Stack.Num() > 0)
		{
			const TObjectPtr<UVessaWidget>* Existing = ScreenRoots.Find(PlayerIndex);
			UVessaWidget* Before = Existing ? Existing->Get() : nullptr;
			UVessaWidget* Root = GetOrCreateScreenRootInternal(PlayerIndex);
			bHandlersMayHaveRun = Root != Before;
			PlacedOn = IsLiveWidgetOfWorld(Root) ? Root : nullptr;
		}
		// The slot of a page whose entry is the one gathered, with the widget it names.
		auto KeptSlotOf = [this, &Stack, FoundAt](int32 Index, const UVessaWidget* Widget) -> FVessaUIScreenStackSlot*
		{
			FVessaUIScreenStackSlot* Slot = PageEntriesStamp == FoundAt && StackSlots.IsValidIndex(Stack[Index].Slot) ? &StackSlots[Stack[Index].Slot] : nullptr;
			return Slot && Widget && Slot->Widget == Widget ? Slot : nullptr;
		};
		// The highest page that hides those below it, as the entries read before any handler ran.
		int32 TopHider = INDEX_NONE;
		for (int32 Index = 0; Index < Stack.Num(); ++Index)
		{
			// Until a handler runs, the entries, widgets and slots gathered hold as they are.
			if (!bHandlersMayHaveRun && PlacedOn)
			{
				FVessaUIScreenPage& Kept = *Stack[Index].Page;
				const FVessaUIScreenStackSlot& Slot = StackSlots[Stack[Index].Slot];
				const int32 SortOrder = 1000 + 10 * Index;
				const uint64 Stamp = VessaGUI::GetChangeStampAt(Slot.WidgetIndex);
				Stack[Index].ReadStamp = Stamp;
				if (Slot.PlacedStamp != 0 && Slot.PlacedRoot == PlacedOn && Slot.PlacedSortOrder == SortOrder && Slot.bPlacedCustom == Kept.bCustomPlacement
					&& Slot.PlacedStamp == Stamp)
				{
					TopHider = Kept.bHidePrevious ? Index : TopHider;
					Kept.SortOrder = SortOrder;
					continue;
				}
			}
			FVessaUIScreenPage* Page = EntryOf(Index);
			if (!Page)
			{
				continue;
			}
			if (Page->bHidePrevious && !bHandlersMayHaveRun)
			{
				TopHider = Index;
			}
			Page->SortOrder = 1000 + 10 * Index;
			UVessaWidget* Widget = WidgetOf(Index, *Page);
			const int32 SortOrder = Page->SortOrder;
			const int32 PagePlayer = Page->PlayerIndex;
			const bool bCustomPlacement = Page->bCustomPlacement;
			// A page found placed exactly so at the widget's present stamp still is: every change
			// of its place, anchors, size, parent, components or canvas moves the stamp.
			FVessaUIScreenStackSlot* Slot = KeptSlotOf(Index, Widget);
			if (PlacedOn && Slot && Slot->PlacedStamp != 0 && Slot->PlacedStamp == VessaGUI::GetChangeStampAt(Slot->WidgetIndex) && Slot->PlacedRoot == PlacedOn
				&& Slot->PlacedSortOrder == SortOrder && Slot->bPlacedCustom == bCustomPlacement && (!bHandlersMayHaveRun || IsValid(Widget)))
			{
				continue;
			}
			if (PlacedOn && ScreenStackIsPlaced(Widget, PlacedOn, SortOrder, bCustomPlacement, [&]() { return CanvasOf(Index, Widget); }))
			{
				if (Slot)
				{
					Slot->PlacedStamp = VessaGUI::GetChangeStampAt(Slot->WidgetIndex);
					Slot->PlacedRoot = PlacedOn;
					Slot->PlacedSortOrder = SortOrder;
					Slot->bPlacedCustom = bCustomPlacement;
				}
				continue;
			}
			bHandlersMayHaveRun = true;
			PlaceOnScreenRoot(Widget, SortOrder, PagePlayer, bCustomPlacement);
			const TObjectPtr<UVessaWidget>* Root = ScreenRoots.Find(PagePlayer);
			PlacedOn = Root && IsLiveWidgetOfWorld(Root->Get()) ? Root->Get() : nullptr;
		}
		// A page is active unless a page above it hides what lies below. When a placement ran a
		// handler, the entries are read again now.
		TArray<bool>& Activity = ActivityScratch;
		const bool bActivityRead = bHandlersMayHaveRun;
		if (bActivityRead)
		{
			Activity.SetNum(Stack.Num());
			bool bBelowHider = false;
			for (int32 Index = Stack.Num() - 1; Index >= 0; --Index)
			{
				Activity[Index] = !bBelowHider;
				const FVessaUIScreenPage* Page = EntryOf(Index);
				if (Page && Page->bHidePrevious)
				{
					bBelowHider = true;
				}
			}
		}
		// Once a handler ran, the entries, widgets and slots gathered still hold while no entry
		// was added or removed and no object was deleted, torn down or marked as garbage since
		// they were found live; only a widget's stamp is read again, as a handler may have
		// changed the widget. Handlers run only where an activity is set below, so this is
		// asked again after each.
		auto GatheredStillHold = [this, FoundAt, GatheredEpoch, GatheredSerial]()
		{
			return PageEntriesStamp == FoundAt && GatheredEpoch != 0 && VessaGUI::GetObjectDeletionEpoch() == GatheredEpoch
				&& UE::CoreUObject::GetObjectValiditySerial() == GatheredSerial;
		};
		bool bGatheredHold = !bHandlersMayHaveRun || GatheredStillHold();
		for (int32 Index = Stack.Num() - 1; Index >= 0; --Index)
		{
			if (bGatheredHold)
			{
				FVessaUIScreenPage& Kept = *Stack[Index].Page;
				const FVessaUIScreenStackSlot& Slot = StackSlots[Stack[Index].Slot];
				const bool bActive = bActivityRead ? Activity[Index] : Index >= TopHider;
				const uint64 Stamp = bHandlersMayHaveRun ? VessaGUI::GetChangeStampAt(Slot.WidgetIndex) : Stack[Index].ReadStamp;
				if (Slot.SettledStamp != 0 && Slot.bSettledActive == bActive
					&& Kept.State == (bActive ? EVessaUIScreenPageState::Active : EVessaUIScreenPageState::Inactive) && Slot.SettledStamp == Stamp)
				{
					Kept.Serial = ++ChangeSerial;
					continue;
				}
			}
			// A page already as it should be (all but the ones pushed or popped) is settled here
			// as SetPageActive would settle it, without a look-up by name: only its change counts.
			// Until a handler runs, every page gathered is the live one found above.
			FVessaUIScreenPage* Page = EntryOf(Index);
			UVessaWidget* Widget = Page ? WidgetOf(Index, *Page) : nullptr;
			const bool bActive = bActivityRead ? Activity[Index] : Index >= TopHider;
			const EVessaUIScreenPageState Target = bActive ? EVessaUIScreenPageState::Active : EVessaUIScreenPageState::Inactive;
			// Activity and visibility found settled at the widget's present stamp still are.
			FVessaUIScreenStackSlot* Slot = Page ? KeptSlotOf(Index, Widget) : nullptr;
			if (Slot && Slot->SettledStamp != 0 && Slot->SettledStamp == VessaGUI::GetChangeStampAt(Slot->WidgetIndex) && Slot->bSettledActive == bActive
				&& Page->State == Target && (!bHandlersMayHaveRun || IsValid(Widget)))
			{
				Page->Serial = ++ChangeSerial;
			}
			else if (!Page || (bHandlersMayHaveRun && !ScreenStackIsLive(Widget, World)))
			{
				// Nothing to set.
			}
			else if (Page->State == Target && Widget->GetWidgetActive() == bActive
				&& Widget->GetVisibility() == (bActive ? EVessaWidgetVisibility::Visible : EVessaWidgetVisibility::Collapsed))
			{
				Page->Serial = ++ChangeSerial;
				if (Slot && ScreenStackIsLive(Widget, World))
				{
					Slot->SettledStamp = VessaGUI::GetChangeStampAt(Slot->WidgetIndex);
					Slot->bSettledActive = bActive;
				}
			}
			else
			{
				bHandlersMayHaveRun = true;
				SetPageActive(Stack[Index].Name, bActive);
				bGatheredHold = GatheredStillHold();
			}
			if (PendingStackRefreshes.Num() > 0 && PendingStackRefreshes.Contains(PlayerIndex))
			{
				break;
			}
		}
	} while (PendingStackRefreshes.Contains(PlayerIndex));
	bRefreshingStack = false;

	const FName NewTop = GetTopPageName(PlayerIndex);
	if (NewTop != PreviousTop)
	{
		OnStackChanged.Broadcast(PreviousTop, NewTop);
	}
	while (PendingStackRefreshes.Num() > 0)
	{
		const int32 Next = *PendingStackRefreshes.begin();
		PendingStackRefreshes.Remove(Next);
		FName NextPreviousTop = GetTopPageName(Next);
		DeferredPreviousTops.RemoveAndCopyValue(Next, NextPreviousTop);
		RefreshStack(Next, NextPreviousTop);
	}
}

void UVessaScreenUISubsystem::RegisterUI(FName InName, UVessaWidget* InRoot, int32 InSortOrder)
{
	const int32 PlayerIndex = ResolvePlayerIndexForWidget(InRoot);
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	RegisterPageInternal(InName, InRoot, InSortOrder, EVessaUIScreenPageCachePolicy::DestroyOnPop, TSoftClassPtr<UVessaUserWidget>(), true, PlayerIndex);
	RefreshStack(PlayerIndex, PreviousTop);
}

void UVessaScreenUISubsystem::PushUI(FName InName, UVessaWidget* InRoot, EVessaUIScreenPageCachePolicy InCachePolicy, bool bHidePrevious)
{
	if (InName.IsNone() || !IsLiveWidgetOfWorld(InRoot))
	{
		return;
	}
	const int32 PlayerIndex = ResolvePlayerIndexForWidget(InRoot);
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	const FVessaUIScreenPage* Existing = Pages.Find(InName);
	if (!Existing || Existing->Widget.Get() != InRoot)
	{
		RegisterPageInternal(InName, InRoot, 1000 + 10 * GetPlayerStack(PlayerIndex).Num(), InCachePolicy, TSoftClassPtr<UVessaUserWidget>(), false,
			PlayerIndex);
	}
	FVessaUIScreenPage* Page = Pages.Find(InName);
	if (!Page)
	{
		return;
	}
	Page->bHidePrevious = bHidePrevious;
	Page->CachePolicy = InCachePolicy;
	UIStack.Remove(InName);
	UIStack.Add(InName);
	RefreshStack(PlayerIndex, PreviousTop);
}

bool UVessaScreenUISubsystem::PopTopPage(int32 PlayerIndex)
{
	// Nothing runs a handler before the pop itself, so the shared stack is walked in place.
	for (int32 Index = UIStack.Num() - 1; Index >= 0; --Index)
	{
		const FName Name = UIStack[Index];
		const FVessaUIScreenPage* Page = Pages.Find(Name);
		if (!Page || Page->PlayerIndex != PlayerIndex)
		{
			continue;
		}
		// A name occurs at most once in the stack.
		UIStack.RemoveAt(Index);
		if (!IsLiveWidgetOfWorld(Page->Widget.Get()))
		{
			continue;
		}
		if (Page->CachePolicy == EVessaUIScreenPageCachePolicy::KeepAlive)
		{
			SetPageActive(Name, false);
		}
		else
		{
			RemovePageEntry(Name);
		}
		return true;
	}
	return false;
}

void UVessaScreenUISubsystem::PopUI(APlayerController* InOwningPlayer)
{
	const int32 PlayerIndex = ResolvePlayerIndex(InOwningPlayer);
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	PopTopPage(PlayerIndex);
	RefreshStack(PlayerIndex, PreviousTop);
}

bool UVessaScreenUISubsystem::PopToUI(FName InName)
{
	const FVessaUIScreenPage* Page = Pages.Find(InName);
	if (!UIStack.Contains(InName) || !Page || !IsLiveWidgetOfWorld(Page->Widget.Get()))
	{
		return false;
	}
	const int32 PlayerIndex = Page->PlayerIndex;
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	// Every pop takes at least one name off, so the stack's depth bounds the pops even when
	// handlers push pages meanwhile.
	const int32 MaxPops = GetPlayerStack(PlayerIndex).Num();
	for (int32 Pop = 0; Pop < MaxPops && GetTopPageName(PlayerIndex) != InName; ++Pop)
	{
		if (!PopTopPage(PlayerIndex))
		{
			break;
		}
	}
	// One refresh for the whole run: the pages between are not shown on the way down.
	RefreshStack(PlayerIndex, PreviousTop);
	return GetTopPageName(PlayerIndex) == InName;
}

void UVessaScreenUISubsystem::ClearStack(bool bRemovePages, APlayerController* InOwningPlayer)
{
	const int32 PlayerIndex = ResolvePlayerIndex(InOwningPlayer);
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	const TArray<FName> Stack = GetPlayerStack(PlayerIndex);
	for (const FName& Name : Stack)
	{
		UIStack.Remove(Name);
	}
	for (const FName& Name : Stack)
	{
		if (bRemovePages)
		{
			RemovePageEntry(Name);
		}
		else
		{
			SetPageActive(Name, false);
		}
	}
	RefreshStack(PlayerIndex, PreviousTop);
}

bool UVessaScreenUISubsystem::ForgetPage(UVessaWidget* InRoot)
{
	const FName Name = FindPageNameOfWidget(InRoot);
	if (Name.IsNone())
	{
		return false;
	}
	const int32 PlayerIndex = GetPagePlayerIndex(Name);
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	FVessaUIScreenPage Removed;
	Pages.RemoveAndCopyValue(Name, Removed);
	++PageEntriesStamp;
	UIStack.Remove(Name);
	if (Removed.State == EVessaUIScreenPageState::Active)
	{
		OnPageHidden.Broadcast(Name, InRoot);
	}
	OnPageRemoved.Broadcast(Name, InRoot);
	RefreshStack(PlayerIndex, PreviousTop);
	return true;
}

void UVessaScreenUISubsystem::RemoveUI(FName InName)
{
	const int32 PlayerIndex = GetPagePlayerIndex(InName);
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	UIStack.Remove(InName);
	RemovePageEntry(InName);
	RefreshStack(PlayerIndex, PreviousTop);
}

void UVessaScreenUISubsystem::RemoveAllUI()
{
	TArray<FName> Loading;
	PendingPageLoads.GetKeys(Loading);
	for (const FName& Name : Loading)
	{
		CancelPageLoad(Name);
	}
	TArray<TPair<int32, FName>> Players;
	TArray<FName> Names;
	for (const auto& Pair : Pages)
	{
		Names.Add(Pair.Key);
		const int32 PlayerIndex = Pair.Value.PlayerIndex;
		if (!Players.ContainsByPredicate([PlayerIndex](const TPair<int32, FName>& Noted) { return Noted.Key == PlayerIndex; }))
		{
			Players.Add(TPair<int32, FName>(PlayerIndex, GetTopPageName(PlayerIndex)));
		}
	}
	UIStack.Reset();
	for (const FName& Name : Names)
	{
		RemovePageEntry(Name);
	}
	if (Players.IsEmpty())
	{
		Players.Add(TPair<int32, FName>(GetPrimaryPlayerIndex(), NAME_None));
	}
	for (const TPair<int32, FName>& Noted : Players)
	{
		RefreshStack(Noted.Key, Noted.Value);
	}
}

void UVessaScreenUISubsystem::SetUIVisible(FName InName, bool bVisible)
{
	SetPageActive(InName, bVisible);
}

UVessaWidget* UVessaScreenUISubsystem::GetUI(FName InName) const
{
	const FVessaUIScreenPage* Page = Pages.Find(InName);
	UVessaWidget* Widget = Page ? Page->Widget.Get() : nullptr;
	return IsLiveWidgetOfWorld(Widget) ? Widget : nullptr;
}

bool UVessaScreenUISubsystem::IsUIShowing(FName InName) const
{
	const FVessaUIScreenPage* Page = Pages.Find(InName);
	return Page && IsPageShowing(Page->Widget.Get());
}

bool UVessaScreenUISubsystem::IsUIInStack(FName InName) const
{
	return UIStack.Contains(InName);
}

TArray<FName> UVessaScreenUISubsystem::GetAllUINames() const
{
	TArray<FName> Names;
	for (const auto& Pair : Pages)
	{
		if (IsLiveWidgetOfWorld(Pair.Value.Widget.Get()))
		{
			Names.Add(Pair.Key);
		}
	}
	VessaUI::SortNamesByFoldedText(Names);
	return Names;
}

TArray<FName> UVessaScreenUISubsystem::GetUIStack(APlayerController* InOwningPlayer) const
{
	return GetPlayerStack(ResolvePlayerIndex(InOwningPlayer));
}

int32 UVessaScreenUISubsystem::GetStackDepth(APlayerController* InOwningPlayer) const
{
	return GetUIStack(InOwningPlayer).Num();
}

FName UVessaScreenUISubsystem::GetTopUI(APlayerController* InOwningPlayer) const
{
	return GetTopPageName(ResolvePlayerIndex(InOwningPlayer));
}

bool UVessaScreenUISubsystem::GetPageHasCustomPlacement(UVessaWidget* InRoot) const
{
	const FVessaUIScreenPage* Page = Pages.Find(FindPageNameOfWidget(InRoot));
	return Page && Page->bCustomPlacement;
}

bool UVessaScreenUISubsystem::SetPageHasCustomPlacement(UVessaWidget* InRoot, bool bInCustomPlacement)
{
	FVessaUIScreenPage* Page = Pages.Find(FindPageNameOfWidget(InRoot));
	if (!Page)
	{
		return false;
	}
	Page->bCustomPlacement = bInCustomPlacement;
	if (!bInCustomPlacement)
	{
		const FVessaUIScreenPage Placed = *Page;
		PlaceOnScreenRoot(InRoot, Placed.SortOrder, Placed.PlayerIndex, false);
	}
	return true;
}
