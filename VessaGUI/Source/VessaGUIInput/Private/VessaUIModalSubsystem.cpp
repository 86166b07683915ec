/*
 * Keeps a stack of modal dialogs for each user in a world and tells the opener how its dialog
 * ended. Opening builds a scrim under the user's screen root, puts a navigation scope and the
 * dialog on it, and adds an entry to that user's stack in ModalStacks. Closing takes the entry off
 * the stack first, then removes the scope, destroys the scrim and reports the result last. A back
 * action joins the same path through the scope. Once bTornDown is set, new requests are refused
 * with the result Invalid.
 */
#include "VessaUIModalSubsystem.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Library/VessaUIPopupLayer.h"
#include "Misc/App.h"
#include "VessaUIServiceLifecycle.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Shapes/VessaRectBlock.h"
#include "UIEventBlocker.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaUINavigationStack.h"

namespace
{
const FName ResultInvalid(TEXT("Invalid"));
const FName ResultBack(TEXT("Back"));

// Modals sort above the screens, each 100 above the one below; from the 40th on they share
// the last band under the drag visuals.
int32 ModalSortOrder(int32 Depth)
{
	// Depth is the number of modals already open: the first gets 25000, the second 25100. Depth 39
	// gives 28900; depth 40 would give 29000, which the cap brings back to 28900.
	return FMath::Min(25000 + 100 * Depth, 28900);
}
}

// Scope --------------------------------------------------------------------------------------------

UVessaUIModalScope::UVessaUIModalScope()
{
	// OpenModal pushes the scope itself once the user index and the owning subsystem are set; a
	// push on enable could come before either is known.
	bActivateWhenEnabled = false;
	// Closing on back would just take the scope off the navigation stack and leave scrim and
	// dialog standing, so HandleBackAction closes the modal instead.
	bCloseOnBack = false;
}

bool UVessaUIModalScope::HandleBackAction_Implementation()
{
	UVessaUIModalSubsystem* Subsystem = OwningModalSubsystem.Get();
	if (!Subsystem)
	{
		return false;
	}
	// Closes whatever is on top of this user's stack; back counts as handled even when that stack
	// turns out to be empty.
	Subsystem->CloseTopModal(ResultBack, GetUserIndex());
	return true;
}

// Subsystem ----------------------------------------------------------------------------------------

UVessaUIModalSubsystem* UVessaUIModalSubsystem::Get(const UObject* WorldContextObject)
{
	return VessaUIServiceLifecycle::FindInWorld<UVessaUIModalSubsystem>(WorldContextObject);
}

bool UVessaUIModalSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	return !IsRunningCommandlet() && Super::ShouldCreateSubsystem(Outer);
}

void UVessaUIModalSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	VessaUIServiceLifecycle::Start(this, Collection, false);
}

void UVessaUIModalSubsystem::Deinitialize()
{
	TeardownWorldUI();
	Super::Deinitialize();
}

void UVessaUIModalSubsystem::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	TeardownWorldUI();
}

void UVessaUIModalSubsystem::TeardownWorldUI()
{
	if (bTornDown)
	{
		return;
	}
	bTornDown = true;
	// The openers go with the world: nobody is told a result.
	TMap<int32, TArray<FVessaUIModalEntry>> Stacks = std::move(ModalStacks);
	// Leaves the member empty whatever the move left in it, so code that runs during the
	// destruction below finds no modals.
	ModalStacks.Reset();
	for (TPair<int32, TArray<FVessaUIModalEntry>>& Pair : Stacks)
	{
		for (int32 Index = Pair.Value.Num() - 1; Index >= 0; --Index)
		{
			FVessaUIModalEntry& Entry = Pair.Value[Index];
			if (UVessaWidget* Scrim = Entry.Scrim.Get())
			{
				Scrim->DestroyWidget();
			}
			Entry.Scrim.Reset();
			Entry.Dialog.Reset();
			Entry.Scope.Reset();
		}
	}
}

UVessaUserWidget* UVessaUIModalSubsystem::ShowModal(UClass* InDialogClass, FVessaUIModalResultDynamicDelegate OnResult, int32 InUserIndex)
{
	FVessaUIModalEntry Request;
	Request.OnResult = std::move(OnResult);
	return OpenModal(InDialogClass, std::move(Request), InUserIndex);
}

UVessaUserWidget* UVessaUIModalSubsystem::ShowModalNative(UClass* InDialogClass, TFunction<void(FName)> OnResult, int32 InUserIndex)
{
	FVessaUIModalEntry Request;
	Request.NativeOnResult = std::move(OnResult);
	return OpenModal(InDialogClass, std::move(Request), InUserIndex);
}

UVessaUserWidget* UVessaUIModalSubsystem::OpenModal(UClass* DialogClass, FVessaUIModalEntry&& Request, int32 UserIndex)
{
	if (bTornDown || !DialogClass || !DialogClass->IsChildOf(UVessaUserWidget::StaticClass()))
	{
		// A refused request still answers its opener: the callback gets Invalid before the null
		// return.
		Report(Request, ResultInvalid);
		return nullptr;
	}
	if (UVessaUIPopupLayer* Popups = UVessaUIPopupLayer::Get(this))
	{
		// Back asks the popups before the scopes, so a popup left open here would take the first
		// back meant for the modal.
		Popups->CloseAllPopupsOfUser(UserIndex, EVessaPopupDismissReason::Replaced);
	}
	UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(GetWorld());
	UVessaWidget* Root = Screens ? Screens->GetOrCreateScreenRootForUserIndex(UserIndex) : nullptr;
	if (!IsValid(Root))
	{
		Report(Request, ResultInvalid);
		return nullptr;
	}

	UVessaWidget* Scrim = NewObject<UVessaWidget>(this);
	Scrim->SetDisplayName(TEXT("VessaUIModalScrim"));
	if (UVessaVisual* Visual = Scrim->CreateNewVisual(UVessaRectBlock::StaticClass()))
	{
		const UVessaGUISettings* Settings = UVessaGUISettings::Get();
		Visual->SetColor(Settings ? Settings->ModalScrimColor : FColor(0, 0, 0, 160));
	}
	Scrim->SetParent(Root);
	UVessaWidget::RegisterHierarchy(Scrim);
	Scrim->SetAnchorMin(FVector2D(0, 0));
	// Anchors from 0 to 1 with a zero size delta stretch the scrim over the whole root, whatever
	// its size.
	Scrim->SetAnchorMax(FVector2D(1, 1));
	Scrim->SetSizeDelta(FVector2D(0, 0));
	Scrim->SetAnchoredPosition(FVector2D(0, 0));
	Scrim->AddComponent<UUIEventBlocker>();
	UVessaCanvas* Canvas = Scrim->GetComponent<UVessaCanvas>();
	if (!Canvas)
	{
		Canvas = Scrim->AddComponent<UVessaCanvas>();
	}
	if (Canvas)
	{
		Canvas->SetOverrideSorting(true);
		// The entry is added at the end of this method, so the depth read here does not count this
		// modal yet.
		Canvas->SetSortOrder(ModalSortOrder(GetModalDepth(UserIndex)), true);
	}

	UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this);
	UVessaUIModalScope* Scope = Scrim->AddComponent<UVessaUIModalScope>();
	if (Scope)
	{
		Scope->OwningModalSubsystem = this;
		Scope->SetUserIndex(UserIndex);
		if (Stack)
		{
			// This first push records the focus held before the dialog exists and deactivates the
			// scope below. The second push finds the scope active already and leaves that record
			// alone.
			Stack->PushScope(Scope);
		}
	}

	UVessaUserWidget* Dialog = UVessaUserWidget::CreateWidgetInstance(GetWorld(), DialogClass, Scrim);
	if (!IsValid(Dialog))
	{
		Scrim->DestroyWidget();
		Report(Request, ResultInvalid);
		return nullptr;
	}
	if (IsValid(Scope) && Stack)
	{
		// Focus can go into the dialog's selectables only now that they exist.
		Stack->PushScope(Scope);
	}
	// The map is looked up after the dialog's creation, so no reference into it is held while
	// creation code runs, and a failed dialog leaves no entry behind.
	FVessaUIModalEntry& Entry = ModalStacks.FindOrAdd(UserIndex).Emplace_GetRef(std::move(Request));
	Entry.Scrim = Scrim;
	Entry.Dialog = Dialog;
	Entry.Scope = Scope;
	return Dialog;
}

void UVessaUIModalSubsystem::Report(FVessaUIModalEntry& Entry, FName Result)
{
	// Both callbacks are taken out of the entry before either runs, so a second report on the same
	// entry calls nothing. If both are set, the dynamic one runs first.
	const FVessaUIModalResultDynamicDelegate OnResult = std::move(Entry.OnResult);
	const TFunction<void(FName)> Native = std::move(Entry.NativeOnResult);
	Entry.OnResult = FVessaUIModalResultDynamicDelegate();
	Entry.NativeOnResult = nullptr;
	OnResult.ExecuteIfBound(Result);
	if (Native)
	{
		Native(Result);
	}
}

void UVessaUIModalSubsystem::CloseEntry(FVessaUIModalEntry& Entry, FName Result)
{
	if (UVessaUIModalScope* Scope = Entry.Scope.Get())
	{
		if (UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this))
		{
			// The scope goes while its widget still stands, because the focus restore compares the
			// focused widget with the scope's area.
			Stack->RemoveScope(Scope);
		}
	}
	FVessaUIModalEntry Taken;
	// Takes the callbacks out before the scrim is destroyed, so that code run by the destruction
	// cannot report through this entry.
	Taken.OnResult = std::move(Entry.OnResult);
	Taken.NativeOnResult = std::move(Entry.NativeOnResult);
	Entry.OnResult = FVessaUIModalResultDynamicDelegate();
	Entry.NativeOnResult = nullptr;
	if (UVessaWidget* Scrim = Entry.Scrim.Get())
	{
		Scrim->DestroyWidget();
	}
	Entry.Scrim.Reset();
	Entry.Dialog.Reset();
	Entry.Scope.Reset();
	// Reported last: a handler that opens the next modal finds this one gone and its focus handed
	// back.
	Report(Taken, Result);
}

void UVessaUIModalSubsystem::CloseTopModal(FName InResult, int32 InUserIndex)
{
	TArray<FVessaUIModalEntry>* Stack = ModalStacks.Find(InUserIndex);
	if (!Stack || Stack->IsEmpty())
	{
		return;
	}
	// The entry leaves the stack before any callback runs. A handler may open a modal and change
	// the map, so Stack is not used after this block.
	FVessaUIModalEntry Top = std::move(Stack->Last());
	Stack->Pop();
	if (Stack->IsEmpty())
	{
		ModalStacks.Remove(InUserIndex);
	}
	CloseEntry(Top, InResult);
}

void UVessaUIModalSubsystem::CloseAllModals(FName InResult, int32 InUserIndex)
{
	TArray<FVessaUIModalEntry> Entries;
	// The whole stack is detached first, so a modal opened by one of the handlers lands on a fresh
	// stack and is not closed by this loop.
	if (!ModalStacks.RemoveAndCopyValue(InUserIndex, Entries))
	{
		return;
	}
	for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
	{
		// A handler may have torn the world's UI down; the remaining scrims are then destroyed
		// without a report, as in TeardownWorldUI.
		if (bTornDown)
		{
			if (UVessaWidget* Scrim = Entries[Index].Scrim.Get())
			{
				Scrim->DestroyWidget();
			}
			continue;
		}
		CloseEntry(Entries[Index], InResult);
	}
}

UVessaUserWidget* UVessaUIModalSubsystem::GetActiveModalWidget(int32 InUserIndex) const
{
	const TArray<FVessaUIModalEntry>* Stack = ModalStacks.Find(InUserIndex);
	return Stack && !Stack->IsEmpty() ? Stack->Last().Dialog.Get() : nullptr;
}

UVessaWidget* UVessaUIModalSubsystem::GetTopScrim(int32 InUserIndex) const
{
	const TArray<FVessaUIModalEntry>* Stack = ModalStacks.Find(InUserIndex);
	return Stack && !Stack->IsEmpty() ? Stack->Last().Scrim.Get() : nullptr;
}

int32 UVessaUIModalSubsystem::GetModalDepth(int32 InUserIndex) const
{
	const TArray<FVessaUIModalEntry>* Stack = ModalStacks.Find(InUserIndex);
	return Stack ? Stack->Num() : 0;
}

bool UVessaUIModalSubsystem::IsAnyModalActive() const
{
	for (const TPair<int32, TArray<FVessaUIModalEntry>>& Pair : ModalStacks)
	{
		if (!Pair.Value.IsEmpty())
		{
			return true;
		}
	}
	return false;
}
