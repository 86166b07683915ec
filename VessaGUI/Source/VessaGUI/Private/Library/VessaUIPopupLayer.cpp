#include "Library/VessaUIPopupLayer.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Layout/VessaPanelSlot.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <utility>

namespace
{
bool IsLiveUIPopupLayer(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

uint64 KeyOf(const UObject* Object)
{
	const FWeakObjectPtr Weak(Object);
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
	if (!Source || !Target || Target->GetClass() != Source->GetClass())
	{
		return;
	}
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
	if (Placement.SavedPanelSlot)
	{
		Placement.SavedPanelSlot->RemoveFromRoot();
		Placement.SavedPanelSlot = nullptr;
	}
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
	Collection.InitializeDependency<UVessaUIManagerWorldSubsystem>();
	UVessaUIManagerWorldSubsystem::AddShutdownListener(GetWorld(), this, this);
}

void UVessaUIPopupLayer::Deinitialize()
{
	if (!bTornDown && GetWorld())
	{
		OnUIManagerTeardown(GetWorld());
	}
	Super::Deinitialize();
}

void UVessaUIPopupLayer::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	if (bTornDown)
	{
		return;
	}
	bTornDown = true;
	TArray<FVessaPopupEntry> Taken = std::move(Popups);
	Popups.Reset();
	UpdatePostTickBinding();
	for (int32 Index = Taken.Num() - 1; Index >= 0; --Index)
	{
		Taken[Index].OnClosed.ExecuteIfBound(Taken[Index].Widget.Get(), static_cast<uint8>(EVessaPopupDismissReason::WorldTeardown));
	}
	for (TPair<TWeakObjectPtr<UVessaWidget>, FVessaPopupPlacement>& Pair : Placements)
	{
		ReleaseSavedSlot(Pair.Value);
	}
	Placements.Reset();
}

FVessaPopupPlacement* UVessaUIPopupLayer::FindPlacement(UVessaWidget* Widget)
{
	return Placements.Find(TWeakObjectPtr<UVessaWidget>(Widget));
}

int32 UVessaUIPopupLayer::FindEntryByKey(uint64 Key) const
{
	for (int32 Index = 0; Index < Popups.Num(); ++Index)
	{
		if (Popups[Index].Key == Key)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

int32 UVessaUIPopupLayer::FindPopupIndex(UVessaWidget* Widget) const
{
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
		if (!Entry.bClosing && (UserIndex < 0 || Entry.UserIndex == UserIndex) && IsSameOrInside(Widget, Popup))
		{
			return Popup;
		}
	}
	return nullptr;
}

UVessaWidget* UVessaUIPopupLayer::GetTopPopupWidget(int32 UserIndex) const
{
	for (int32 Index = Popups.Num() - 1; Index >= 0; --Index)
	{
		const FVessaPopupEntry& Entry = Popups[Index];
		if (!Entry.bClosing && Entry.UserIndex == UserIndex && IsLiveUIPopupLayer(Entry.Widget.Get()))
		{
			return Entry.Widget.Get();
		}
	}
	return nullptr;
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
	}
}

UVessaPanelSlot* UVessaUIPopupLayer::GetSavedPanelSlot(UVessaWidget* Widget) const
{
	const FVessaPopupPlacement* Placement = Placements.Find(TWeakObjectPtr<UVessaWidget>(Widget));
	return Placement ? Placement->SavedPanelSlot : nullptr;
}

bool UVessaUIPopupLayer::Elevate(UVessaWidget* InWidget)
{
	if (FindPlacement(InWidget))
	{
		return true;
	}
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
		return true;
	}
	UVessaWidget* Opener = nullptr;
	UVessaWidget* Parent = nullptr;
	if (IsLiveUIPopupLayer(Request.Opener) && !IsSameOrInside(Request.Opener, Widget))
	{
		Opener = Request.Opener;
		Parent = FindPopupContaining(Opener, Request.UserIndex);
	}
	UVessaWidget* Host = FindPopupHost(Widget, Opener ? Opener : Widget);
	if (!ElevateInto(Widget, Host))
	{
		return false;
	}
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
		if (!Entry.bClosing && Entry.UserIndex == Request.UserIndex && Entry.Widget.Get() != Widget
			&& (Parent ? (!Entry.bIsRoot && Entry.ParentPopup == ParentKey) : Entry.bIsRoot))
		{
			Replaced.Add(Entry.Key);
		}
	}
	for (const uint64 Key : Replaced)
	{
		ClosePopup(Key, EVessaPopupDismissReason::Replaced);
	}
	// Their callbacks may have done anything.
	if (!IsLiveUIPopupLayer(Widget) || IsPopupOpen(Widget))
	{
		return IsLiveUIPopupLayer(Widget) && IsPopupOpen(Widget);
	}
	if (Widget->GetParent() != Home)
	{
		if (FVessaPopupPlacement* Placement = FindPlacement(Widget))
		{
			ReleaseSavedSlot(*Placement);
		}
		Placements.Remove(TWeakObjectPtr<UVessaWidget>(Widget));
		return false;
	}
	const bool bParentOpen = Parent && IsPopupOpen(Parent);
	PreparePopupCanvas(Widget, Home);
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
	Entry.OnReposition = Request.OnReposition;
	Entry.OnClosed = Request.OnClosed;
	Entry.OpenerOffset = Opener ? ComputeOpenerOffset(Opener, Home) : FVector2D(0, 0);
	UpdatePostTickBinding();
	if (Request.OnReposition.IsBound())
	{
		Request.OnReposition.Execute(Widget);
	}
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
	Popups[Index].bClosing = true;
	TArray<uint64> Children;
	for (int32 Other = Popups.Num() - 1; Other >= 0; --Other)
	{
		if (!Popups[Other].bClosing && !Popups[Other].bIsRoot && Popups[Other].ParentPopup == Key)
		{
			Children.Add(Popups[Other].Key);
		}
	}
	for (const uint64 Child : Children)
	{
		ClosePopup(Child, EVessaPopupDismissReason::ParentClosed);
	}
	Index = FindEntryByKey(Key);
	if (Index == INDEX_NONE)
	{
		return;
	}
	FVessaPopupEntry Entry = std::move(Popups[Index]);
	Popups.RemoveAt(Index);
	UpdatePostTickBinding();
	UVessaWidget* Widget = Entry.Widget.Get();
	if (!IsLiveUIPopupLayer(Widget))
	{
		// A weak key still names the record after its widget died.
		if (FVessaPopupPlacement* Placement = Placements.Find(Entry.Widget))
		{
			ReleaseSavedSlot(*Placement);
			Placements.Remove(Entry.Widget);
		}
		Widget = nullptr;
	}
	else if (Entry.bRestoreOnClose && !IsPopupOpen(Widget))
	{
		RestoreWidget(Widget);
	}
	Entry.OnClosed.ExecuteIfBound(Widget, static_cast<uint8>(Reason));
}

// Pointer presses --------------------------------------------------------------------------------

bool UVessaUIPopupLayer::HandlePointerPress(int32 UserIndex, UVessaWidget* Pressed)
{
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
	const int32 Containing = Widgets.Find(FindPopupContaining(Pressed, UserIndex));
	bool bConsumed = false;
	for (int32 Index = Listed.Num() - 1; Index > Containing; --Index)
	{
		const int32 EntryIndex = FindEntryByKey(Listed[Index]);
		if (EntryIndex == INDEX_NONE || Popups[EntryIndex].bClosing || Popups[EntryIndex].OutsideClick == EVessaPopupOutsideClick::Ignore)
		{
			continue;
		}
		const FVessaPopupEntry& Entry = Popups[EntryIndex];
		UVessaWidget* Popup = Entry.Widget.Get();
		if (Entry.OutsideClick == EVessaPopupOutsideClick::Consume && !IsAbovePopup(Pressed, Popup, this))
		{
			bConsumed = true;
		}
		else if (IsLiveUIPopupLayer(Pressed) && IsSameOrInside(Pressed, Entry.Opener.Get()))
		{
			// A press on the opener closes its menu and does not open it again.
			bConsumed = true;
		}
		ClosePopup(Listed[Index], EVessaPopupDismissReason::OutsideClick);
	}
	return bConsumed;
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
		return true;
	}
	const FTransform ToRoot = Widget->GetTransformToRootCanvas();
	const float Width = Widget->GetWidth();
	const float Height = Widget->GetHeight();
	const FVector2D Pivot = Widget->GetPivot();
	const int32 SiblingIndex = Widget->GetSiblingIndex();
	UVessaPanelSlot* Saved = nullptr;
	if (UVessaPanelSlot* Slot = Widget->GetPanelSlot(); IsLiveUIPopupLayer(Slot))
	{
		Saved = NewObject<UVessaPanelSlot>(GetTransientPackage(), Slot->GetClass());
		Saved->AddToRoot();
		CopyPanelSlotProperties(Slot, Saved);
	}
	if (!Widget->TrySetParent(Host, false, -1))
	{
		if (Saved)
		{
			Saved->RemoveFromRoot();
		}
		return false;
	}
	Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false);
	Widget->SetWidth(Width);
	Widget->SetHeight(Height);
	Widget->SetPivot(Pivot);
	const FVector Local = ToLocalOf(Host, ToRoot.GetTranslation());
	Widget->SetAnchoredPosition(FVector2D(Local.Y, Local.Z));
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
	if (!Placements.RemoveAndCopyValue(TWeakObjectPtr<UVessaWidget>(Widget), Placement))
	{
		return;
	}
	UVessaWidget* Home = Placement.HomeParent.Get();
	if (IsLiveUIPopupLayer(Home))
	{
		Widget->SetParent(Home, false, Placement.HomeSiblingIndex);
		if (Widget->GetParent() == Home)
		{
			UVessaCanvas* Canvas = Placement.PopupCanvas.Get();
			if (IsLiveUIPopupLayer(Canvas) && Canvas->GetWidget() == Widget)
			{
				Canvas->SetSortOrder(Placement.SavedSortOrder, true);
				if (Placement.bCanvasAdded)
				{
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
				if (Slot->GetClass() != Placement.SavedPanelSlot->GetClass())
				{
					Slot = Widget->CreateNewPanelSlot(Placement.SavedPanelSlot->GetClass());
				}
				CopyPanelSlotProperties(Placement.SavedPanelSlot, Slot);
				UVessaWidget::MarkLayoutDirty(Widget, true);
			}
		}
	}
	ReleaseSavedSlot(Placement);
}

UVessaWidget* UVessaUIPopupLayer::FindPopupHost(UVessaWidget* Widget, UVessaWidget* Reference) const
{
	UVessaCanvas* Root = IsLiveUIPopupLayer(Reference) ? Reference->GetRootCanvas() : nullptr;
	if (IsLiveUIPopupLayer(Root))
	{
		const EVessaRenderMode Mode = Root->GetActualRenderMode();
		UVessaWidget* Owner = Root->GetWidget();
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
			if (!Canvas || (IsLiveUIPopupLayer(Owner) && IsSameOrInside(Owner, Popup)))
			{
				continue;
			}
			const int32 Order = Canvas->GetActualSortOrder();
			if (Order < 29000 && Order > Highest)
			{
				Highest = Order;
			}
		}
	}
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
	if (Placement && Placement->PopupCanvas.Get() != Canvas)
	{
		Placement->PopupCanvas = Canvas;
		Placement->bCanvasAdded = bAdded;
		Placement->bSavedOverrideSorting = Canvas->GetOverrideSorting();
		Placement->SavedSortOrder = Canvas->GetSortOrder();
		Placement->SavedTraceChannel = Canvas->GetTraceChannel();
	}
	Canvas->SetOverrideSorting(true);
	Canvas->SetSortOrder(ComputePopupSortOrder(Parent, Widget), true);
	if (UVessaCanvas* ParentRoot = Parent ? Parent->GetRootCanvas() : nullptr)
	{
		Canvas->SetTraceChannel(ParentRoot->GetTraceChannel());
	}
}

// Per frame ----------------------------------------------------------------------------------------

void UVessaUIPopupLayer::UpdatePostTickBinding()
{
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
		ClosePopup(Key, EVessaPopupDismissReason::Explicit);
	}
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
		if (Entry.bHasOpener && !IsWidgetLive(Opener))
		{
			ClosePopup(Entry.Key, EVessaPopupDismissReason::OpenerLost);
		}
		else if (Entry.OnReposition.IsBound())
		{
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
				Widget->SetAnchoredPosition(Widget->GetAnchoredPosition() + Delta);
			}
		}
	}
}

// Queries ----------------------------------------------------------------------------------------

bool UVessaUIPopupLayer::IsAbovePopup(UVessaWidget* Widget, UVessaWidget* Popup, const UVessaUIPopupLayer* Layer)
{
	if (!IsLiveUIPopupLayer(Widget) || !IsLiveUIPopupLayer(Popup) || Layer->FindPopupContaining(Widget, -1))
	{
		return false;
	}
	UVessaCanvas* WidgetCanvas = Widget->GetRenderCanvas();
	UVessaCanvas* PopupCanvas = Popup->GetRenderCanvas();
	if (!IsLiveUIPopupLayer(WidgetCanvas) || !IsLiveUIPopupLayer(PopupCanvas) || WidgetCanvas->GetRootCanvas() != PopupCanvas->GetRootCanvas())
	{
		return false;
	}
	return PopupCanvas->GetActualSortOrder() < WidgetCanvas->GetActualSortOrder();
}

bool UVessaUIPopupLayer::IsWidgetLive(UVessaWidget* Widget)
{
	if (!IsLiveUIPopupLayer(Widget))
	{
		return false;
	}
	for (UVessaWidget* Step = Widget; Step; Step = Step->GetParent())
	{
		if (!Step->IsAwakeOrStarted())
		{
			return false;
		}
	}
	return Widget->GetWidgetActiveInHierarchy() && Widget->GetRenderVisibleInHierarchy() && Widget->GetInteractableInHierarchy();
}

FVector2D UVessaUIPopupLayer::ComputeOpenerOffset(UVessaWidget* Opener, UVessaWidget* Parent)
{
	const FVector Local = ToLocalOf(Parent, Opener->GetTransformToRootCanvas().GetTranslation());
	return FVector2D(Local.Y, Local.Z);
}
