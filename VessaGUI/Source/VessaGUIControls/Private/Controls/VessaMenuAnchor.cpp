/*
 * Opens a menu in a popup beside an anchor widget, keeps it placed, and closes it again. Open
 * takes a new generation number, prepares the content, places and activates the popup, then asks
 * the popup layer to raise it; if that does not happen, the popup stays under the anchor and focus
 * is saved here. Close and the layer's dismissal callback normally both end in FinishClose, which
 * hides the popup, places it again and tells listeners. Calls to widgets, the layer and delegates
 * can re-enter or destroy the anchor, so the code rechecks OpenGeneration and bIsOpen before it
 * continues. bPopupElevated selects which placement path applies.
 */
#include "Controls/VessaMenuAnchor.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaWidgetSpec.h"
#include "Event/VessaPointerEventData.h"
#include "Layout/VessaPanelSlot.h"
#include "Library/VessaNamedSlot.h"
#include "Library/VessaUIPopupLayer.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaTweenBPLibrary.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

#include <cmath>

namespace VessaMenuAnchorInternal
{
const TCHAR* const MenuSlotName = TEXT("Menu");

// A valid object is not enough: a widget can reach the Destroyed state while its object still
// exists, and such a widget must not be reused or parented.
bool IsLiveWidget(const UVessaWidget* Widget)
{
	return Widget && IsValid(Widget) && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}

void FillSlot(UVessaWidget* Widget)
{
	if (UVessaPanelSlot* Slot = Widget ? Widget->GetPanelSlot() : nullptr)
	{
		VessaPartInit::SlotFillFill(Slot);
	}
}

// Gives the direction in which the style's Offset pushes the menu away from the anchor, with y
// growing downwards. AboveAnchor with an Offset of 4 moves the menu by (0, -4); the default covers
// the placements below the anchor, including both combo box ones.
FVector2D PlacementDirection(EVessaMenuPlacement Placement)
{
	switch (Placement)
	{
	case EVessaMenuPlacement::AboveAnchor:
	case EVessaMenuPlacement::CenteredAboveAnchor:
	case EVessaMenuPlacement::AboveRightAnchor: return FVector2D(0.0, -1.0);
	case EVessaMenuPlacement::MenuRight: return FVector2D(1.0, 0.0);
	case EVessaMenuPlacement::MenuLeft: return FVector2D(-1.0, 0.0);
	case EVessaMenuPlacement::Center: return FVector2D(0.0, 0.0);
	default: return FVector2D(0.0, 1.0);
	}
}

// NaN and infinity become 0 and large values are capped, so the fitting arithmetic stays finite.
// An extent of 0 makes the fit push the menu to the root's left or top edge.
double FiniteWindowExtent(double Value)
{
	return std::isfinite(Value) ? FMath::Clamp(Value, 0.0, 1e9) : 0.0;
}

// Without a settings object an outside click closes the menu and passes through.
EVessaPopupOutsideClick OutsideClickMode(bool bCloseOnClickOutside)
{
	if (!bCloseOnClickOutside)
	{
		return EVessaPopupOutsideClick::Ignore;
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	return Settings && Settings->bMenusConsumeOutsideClick ? EVessaPopupOutsideClick::Consume : EVessaPopupOutsideClick::PassThrough;
}
}

TArray<FName> UVessaMenuAnchor::GetNativeSlotNames() const
{
	return {FName(VessaMenuAnchorInternal::MenuSlotName)};
}

FName UVessaMenuAnchor::GetDefaultSlotName() const
{
	return FName(VessaMenuAnchorInternal::MenuSlotName);
}

void UVessaMenuAnchor::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Popup")), &PopupNode, true});
	OutParts.Add({FName(TEXT("Menu")), &MenuNode, true});
}

void UVessaMenuAnchor::BuildDefaultParts()
{
	FVessaWidgetSpec Menu;
	Menu.Name = FName(VessaMenuAnchorInternal::MenuSlotName);
	Menu.WithOverlayLayout().WithNamedSlot([](UVessaNamedSlot* Slot) { Slot->bAcceptsSeveral = true; }).OnLayoutElementCreated(&VessaPartInit::SlotFillFill);

	FVessaWidgetSpec Popup;
	Popup.Name = FName(TEXT("Popup"));
	Popup.VisualClass = UVessaRectBlock::StaticClass();
	Popup.OnWidgetCreated([](UVessaWidget* Widget) {
		Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 0.0), FVector2D(0.0, 0.0), false, false);
		// The popup's position is written by the placement code, so the parent's layout has to
		// leave it alone.
		Widget->SetIgnoreLayout(true);
		Widget->SetClipping(EVessaWidgetClipping::ClipToBounds);
	});
	Popup.WithOverlayLayout();
	// The menu goes inside the popup, so it has to be moved into the popup's spec before that spec
	// is handed over.
	Popup.AddChild(std::move(Menu));
	UVessaWidget::BuildFromSpec(this, std::move(Popup));
}

void UVessaMenuAnchor::OnPartsBound()
{
	if (PopupNode)
	{
		// A bound popup starts inactive, to match the closed state; Open activates it.
		PopupNode->SetWidgetActive(false);
	}
}

FVessaMenuAnchorStyle UVessaMenuAnchor::ResolvedStyle() const
{
	FVessaMenuAnchorStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupMenuAnchorStyle);
	return Resolved;
}

void UVessaMenuAnchor::ApplyStyle_Implementation()
{
	const FVessaMenuAnchorStyle Resolved = ResolvedStyle();
	if (PopupNode)
	{
		VessaControls::SetUniformCornerRadius(PopupNode, Resolved.CornerRadius);
		VessaControls::ApplyFaceBrush(PopupNode, Resolved.BackgroundBrush);
		if (UVessaVisual* Visual = PopupNode->GetVisual())
		{
			Visual->SetColor(Resolved.Background);
		}
	}
	// A raised popup sits under another parent, where a position relative to the anchor would put
	// it in the wrong place.
	if (!bPopupElevated)
	{
		ApplyPlacement(Resolved);
	}
}

void UVessaMenuAnchor::SetStyle(const FVessaMenuAnchorStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// Holds as long as no later open, close or dismissal has happened, since each of them increments
// OpenGeneration. Work begun for an older generation has to stop.
bool UVessaMenuAnchor::IsOpeningCurrent(int64 Generation) const
{
	return IsValid(this) && OpenGeneration == Generation && bIsOpen && VessaMenuAnchorInternal::IsLiveWidget(PopupNode);
}

// Opening and closing -----------------------------------------------------------------------------

void UVessaMenuAnchor::Open(bool bFocusMenu)
{
	using namespace VessaMenuAnchorInternal;
	// bOpenBlocked is set during teardown, so a listener reacting to the close cannot open the
	// menu again. The bIsOpen test makes a nested Open do nothing.
	if (!IsLiveWidget(this) || bOpenBlocked || !GetWidgetActiveInHierarchy() || bIsOpen || !IsLiveWidget(PopupNode))
	{
		return;
	}
	TWeakObjectPtr<UVessaMenuAnchor> Self(this);
	// With the counter at 4 this opening becomes 5. If a handler closes the menu on the way the
	// counter moves to 6, Current() turns false and the rest of this method is skipped.
	const int64 Generation = ++OpenGeneration;
	bIsOpen = true;
	DismissPointer = nullptr;
	// Self is tested first, so no member is read through an anchor that a handler has destroyed.
	auto Current = [&] { return Self.IsValid() && IsOpeningCurrent(Generation); };

	PrepareMenuContent(Generation);
	if (!Current())
	{
		return;
	}
	const FVessaMenuAnchorStyle Resolved = ResolvedStyle();
	ApplyPlacement(Resolved);
	if (!Current())
	{
		return;
	}
	PopupNode->SetWidgetActive(true);
	if (!Current())
	{
		return;
	}

	// The reposition callback may set this to true while OpenPopup is still running; the final
	// value is written once the layer has answered.
	bPopupElevated = false;
	bool bElevated = false;
	TWeakObjectPtr<UVessaWidget> Popup(PopupNode.Get());
	if (UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(this))
	{
		FVessaPopupRequest Request;
		Request.Widget = PopupNode;
		Request.Opener = this;
		Request.UserIndex = GetOwningPlayerIndex();
		Request.OutsideClick = OutsideClickMode(bCloseOnClickOutside);
		Request.bFocusOnOpen = bFocusMenu;
		if (bFocusMenu)
		{
			UUISelectable* First = UUISelectable::FindFirstSelectable(this, PopupNode);
			Request.InitialFocus = First ? First->GetWidget() : nullptr;
		}
		Request.bRestoreOnClose = true;
		Request.TabBehavior = EVessaPopupTabBehavior::CloseAndContinue;
		// Weak lambdas are tied to this anchor, so the layer may hold them longer than the anchor
		// lives.
		Request.OnReposition = TDelegate<void(UVessaWidget*)>::CreateWeakLambda(this, [this](UVessaWidget* Widget) { RepositionElevatedPopup(Widget); });
		// The generation is captured by value, so a late dismissal of this popup cannot close a
		// menu that was opened after it.
		Request.OnClosed = TDelegate<void(UVessaWidget*, uint8)>::CreateWeakLambda(
			this, [this, Generation](UVessaWidget* Widget, uint8 Reason) { HandlePopupDismissed(Widget, Reason, Generation); });
		bElevated = Layer->OpenPopup(Request);
	}

	if (!Current())
	{
		// A listener closed the menu while the layer raised it: give the popup back.
		if (Self.IsValid() && !bIsOpen && bElevated)
		{
			UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(this);
			if (Layer && Popup.IsValid() && Layer->IsPopupOpen(Popup.Get()))
			{
				// The dismissal callback this triggers carries the older generation, so
				// HandlePopupDismissed ignores it and the close is not processed twice.
				Layer->ClosePopupOf(Popup.Get(), EVessaPopupDismissReason::Explicit);
			}
		}
		return;
	}

	bPopupElevated = bElevated;
	if (!bElevated)
	{
		// The layer restores focus for popups it raises; here the anchor has to do it. The
		// snapshot is taken before focus moves into the menu, or Close would restore the menu's
		// own item.
		FocusSnapshot.Capture(this);
		if (bFocusMenu && PopupNode && GetWorld())
		{
			UUISelectable* First = UUISelectable::FindFirstSelectable(this, PopupNode);
			UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
			if (First && First->GetWidget() && Services)
			{
				Services->SetFocusedWidget(First->GetWidget(), GetOwningPlayerIndex());
				if (!Current())
				{
					return;
				}
			}
		}
	}

	const float Duration = Resolved.TransitionDuration;
	// A fade left from an earlier opening would keep writing opacity over the values set below.
	KillOpenTween();
	if (Duration > 0.0f)
	{
		PopupNode->SetRenderOpacity(0.0f);
		UVessaTweener* Tween = PopupNode->RenderOpacityTo(1.0f, Duration, 0.0f, EVessaTweenEase::OutCubic);
		OpenTween = Tween;
		// Without a tween nothing would raise the opacity from 0, and the open menu would stay
		// invisible.
		if (!Tween)
		{
			PopupNode->SetRenderOpacity(1.0f);
		}
	}
	else
	{
		PopupNode->SetRenderOpacity(1.0f);
	}

	// Listeners get one true for each false. If the menu is reopened while FinishClose is still
	// hiding the popup, that close was never announced, so this opening is not announced either.
	if (!bOpenStateRaised)
	{
		bOpenStateRaised = true;
		OnMenuOpenChangedNative.Broadcast(true);
		// A native listener may have destroyed the anchor.
		if (Self.IsValid())
		{
			OnMenuOpenChanged.Broadcast(true);
		}
	}
}

// Tries the sources in order: content already there, then the bound delegate, then MenuClass. If
// none yields a widget the popup still opens, just without new content.
void UVessaMenuAnchor::PrepareMenuContent(int64 Generation)
{
	using namespace VessaMenuAnchorInternal;
	TWeakObjectPtr<UVessaMenuAnchor> Self(this);
	auto Current = [&] { return Self.IsValid() && IsOpeningCurrent(Generation); };
	if (!Current() || !IsLiveWidget(MenuNode))
	{
		return;
	}
	// What is there stays: an earlier instance, provided content, or what the host placed.
	if (IsLiveWidget(MenuInstance) || IsLiveWidget(ProvidedMenuContent))
	{
		return;
	}
	if (const UVessaWidget* Hosted = FindSlotWidget(FName(MenuSlotName)); Hosted && Hosted->GetChildrenCount() > 0)
	{
		return;
	}

	if (OnGetUserMenuContentEvent.IsBound())
	{
		UVessaWidget* Content = OnGetUserMenuContentEvent.Execute();
		// The delegate runs foreign code that may have closed the menu or destroyed the anchor;
		// its widget is then left where it is.
		if (!Current() || !IsLiveWidget(MenuNode))
		{
			return;
		}
		if (IsLiveWidget(Content))
		{
			// Recorded before the parent changes, so an opening started from within SetParent
			// finds this content and does not ask the delegate again.
			ProvidedMenuContent = Content;
			TWeakObjectPtr<UVessaWidget> WeakContent(Content);
			Content->SetParent(MenuNode, false, -1);
			if (Current() && IsLiveWidget(WeakContent.Get()))
			{
				FillSlot(WeakContent.Get());
			}
			return;
		}
	}

	// Reached when no delegate is bound or when it returned no live widget.
	UClass* Class = MenuClass.Get();
	if (!Class || !Class->IsChildOf(UVessaUserWidget::StaticClass()) || !GetWorld())
	{
		return;
	}
	TWeakObjectPtr<UVessaUserWidget> Made;
	// The callback notes the widget in Made, so it can still be found if the call itself returns
	// null. MenuInstance is set there as well, but only while this opening is current.
	UVessaUserWidget* Instance = UVessaUserWidget::CreateWidgetInstance(GetWorld(), Class, MenuNode, [this, &Made, Generation, Self](UVessaUserWidget* Widget) {
		Made = Widget;
		if (Self.IsValid() && IsOpeningCurrent(Generation))
		{
			MenuInstance = Widget;
		}
	});
	if (!Instance)
	{
		Instance = Made.Get();
	}
	if (!Self.IsValid())
	{
		// An anchor that died while its menu was being made keeps no instance, so nothing would
		// ever place or destroy the one made for it.
		if (IsLiveWidget(Instance))
		{
			Instance->DestroyWidget();
		}
		return;
	}
	if (Current())
	{
		if (IsLiveWidget(Instance))
		{
			MenuInstance = Instance;
			Instance->SetDisplayName(TEXT("MenuContent"));
			FillSlot(Instance);
		}
		return;
	}
	// This opening was overtaken while the widget was being made. An instance the callback already
	// stored in MenuInstance is kept for the next opening; another one has no owner and is
	// destroyed.
	if (IsLiveWidget(Instance) && Instance != MenuInstance)
	{
		Instance->DestroyWidget();
	}
}

void UVessaMenuAnchor::Close()
{
	if (!VessaMenuAnchorInternal::IsLiveWidget(this) || !bIsOpen)
	{
		return;
	}
	TWeakObjectPtr<UVessaMenuAnchor> Self(this);
	// The generation and the flag change before the layer is called, so the dismissal callback
	// that follows no longer matches and returns early.
	const int64 Generation = ++OpenGeneration;
	bIsOpen = false;
	if (VessaMenuAnchorInternal::IsLiveWidget(PopupNode))
	{
		UVessaUIPopupLayer* Layer = bPopupElevated ? UVessaUIPopupLayer::Get(this) : nullptr;
		if (Layer && Layer->IsPopupOpen(PopupNode))
		{
			// The layer gives focus and the popup's place back; its dismissal callback is stale.
			Layer->ClosePopupOf(PopupNode, EVessaPopupDismissReason::Explicit);
		}
		else
		{
			// Gives back the focus that Open captured when the layer did not raise the popup.
			FocusSnapshot.Restore(PopupNode);
		}
	}
	// Giving focus back can run handlers that open the menu again; finishing the old close would
	// then hide the new menu.
	if (Self.IsValid() && OpenGeneration == Generation && !bIsOpen)
	{
		FinishClose(Generation);
	}
}

void UVessaMenuAnchor::ToggleOpen(bool bFocusOnOpen)
{
	if (bIsOpen)
	{
		Close();
	}
	else
	{
		Open(bFocusOnOpen);
	}
}

// Runs when the layer takes the popup down by itself, for instance after an outside click. A close
// started by this class has already advanced the generation and is filtered out here.
void UVessaMenuAnchor::HandlePopupDismissed(UVessaWidget* Popup, uint8 Reason, int64 Generation)
{
	(void)Popup;
	if (!IsValid(this) || OpenGeneration != Generation || !bIsOpen)
	{
		return;
	}
	bIsOpen = false;
	const int64 Closed = ++OpenGeneration;
	const EVessaPopupDismissReason Why = static_cast<EVessaPopupDismissReason>(Reason);
	if (Why == EVessaPopupDismissReason::OutsideClick)
	{
		// The press that closed the menu, so that the same press does not open it again.
		DismissPointer = nullptr;
		DismissPressTime = 0.0;
		const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(this);
		const UVessaUIInputUser* User = Input ? Input->FindInputUser(GetOwningPlayerIndex()) : nullptr;
		if (User)
		{
			for (const TPair<int32, TObjectPtr<UVessaPointerEventData>>& Pair : User->GetPointerEventDataMap())
			{
				UVessaPointerEventData* Data = Pair.Value;
				// Pressed now but not before marks the press that has just begun. Its pointer and
				// time are kept for ShouldOpenDueToClick; the first match is taken.
				if (IsValid(Data) && Data->bPressed && !Data->bWasPressed)
				{
					DismissPointer = Data;
					DismissPressTime = Data->PressTime;
					break;
				}
			}
		}
	}
	else if (Why == EVessaPopupDismissReason::WorldTeardown)
	{
		// During world teardown the flags are reset without touching widgets or tweens and without
		// telling listeners.
		bPopupElevated = false;
		bOpenStateRaised = false;
		return;
	}
	FinishClose(Closed);
}

void UVessaMenuAnchor::FinishClose(int64 Generation)
{
	TWeakObjectPtr<UVessaMenuAnchor> Self(this);
	auto Current = [&] { return Self.IsValid() && OpenGeneration == Generation && !bIsOpen; };
	if (!Current())
	{
		return;
	}
	// Cleared before the placement below, because the popup is then positioned relative to the
	// anchor again.
	bPopupElevated = false;
	KillOpenTween();
	if (VessaMenuAnchorInternal::IsLiveWidget(PopupNode))
	{
		PopupNode->SetWidgetActive(false);
		// Deactivating the popup may run handlers that reopen the menu, which must then not be
		// moved or reported as closed.
		if (!Current())
		{
			return;
		}
		ApplyPlacement(ResolvedStyle());
	}
	if (Current() && bOpenStateRaised)
	{
		// Cleared before the broadcast, so a listener that opens the menu again gets its own true
		// notification.
		bOpenStateRaised = false;
		OnMenuOpenChangedNative.Broadcast(false);
		if (Self.IsValid())
		{
			OnMenuOpenChanged.Broadcast(false);
		}
	}
}

void UVessaMenuAnchor::KillOpenTween()
{
	if (UVessaTweener* Tween = OpenTween.Get())
	{
		UVessaTweenBPLibrary::KillIfIsTweening(this, Tween, false);
	}
	OpenTween = nullptr;
}

// Tells a button whether a click should open the menu, so that the press which dismissed it does
// not reopen it. If that press began at 12.5, a click with press time 12.5 is refused and one from
// a press at 13.0 is accepted. The same press also counts as new if the widget it pressed is gone.
bool UVessaMenuAnchor::ShouldOpenDueToClick() const
{
	if (bIsOpen)
	{
		return false;
	}
	const UVessaPointerEventData* Pointer = DismissPointer.Get();
	if (!Pointer || Pointer->PressTime != DismissPressTime)
	{
		return true;
	}
	return !VessaMenuAnchorInternal::IsLiveWidget(Pointer->PressWidget);
}

// Reads the flag of each nested anchor found in the popup, so it does not matter where that
// anchor's own popup is parented while it is open.
bool UVessaMenuAnchor::HasOpenSubMenus() const
{
	if (!PopupNode)
	{
		return false;
	}
	TArray<UVessaWidget*> Descendants;
	PopupNode->CollectDescendants(Descendants, false);
	for (UVessaWidget* Widget : Descendants)
	{
		const UVessaMenuAnchor* Nested = Cast<UVessaMenuAnchor>(Widget);
		if (Nested && Nested->bIsOpen)
		{
			return true;
		}
	}
	return false;
}

// Placement --------------------------------------------------------------------------------------

void UVessaMenuAnchor::ComputeMenuPlacement(const FVessaMenuAnchorStyle& InStyle, FVector2D& OutPosition, FVector2D& OutSize) const
{
	using namespace VessaMenuAnchorInternal;
	// Positions are measured from the anchor's top left corner in the anchor's own units, with y
	// growing downwards; A and B are the anchor's width and height.
	const double A = GetWidth();
	const double B = GetHeight();
	// Each axis of MenuSize counts only when positive; otherwise the popup's present size on that
	// axis is used.
	const double H = MenuSize.Y > 0.0 ? MenuSize.Y : (PopupNode ? PopupNode->GetHeight() : 0.0);
	double W = MenuSize.X > 0.0 ? MenuSize.X : (PopupNode ? PopupNode->GetWidth() : 0.0);
	const EVessaMenuPlacement Placement = InStyle.Placement;
	// Combo box menus take the anchor's width, even over an explicit MenuSize.X.
	if (Placement == EVessaMenuPlacement::ComboBox || Placement == EVessaMenuPlacement::ComboBoxRight)
	{
		W = A;
	}
	// Left edges aligned, directly below the anchor; ComboBox and other placements without a case
	// keep this.
	FVector2D P(0.0, B);
	switch (Placement)
	{
	// With an anchor 100 wide and a menu 160 wide, x is (100 - 160) / 2 = -30, an overhang of 30
	// on both sides.
	case EVessaMenuPlacement::CenteredBelowAnchor: P = FVector2D((A - W) / 2.0, B); break;
	case EVessaMenuPlacement::BelowRightAnchor:
	case EVessaMenuPlacement::ComboBoxRight: P = FVector2D(A - W, B); break;
	case EVessaMenuPlacement::AboveAnchor: P = FVector2D(0.0, -H); break;
	case EVessaMenuPlacement::CenteredAboveAnchor: P = FVector2D((A - W) / 2.0, -H); break;
	case EVessaMenuPlacement::AboveRightAnchor: P = FVector2D(A - W, -H); break;
	case EVessaMenuPlacement::MenuRight: P = FVector2D(A, 0.0); break;
	case EVessaMenuPlacement::MenuLeft: P = FVector2D(-W, 0.0); break;
	case EVessaMenuPlacement::Center: P = FVector2D((A - W) / 2.0, (B - H) / 2.0); break;
	default: break;
	}
	P += PlacementDirection(Placement) * static_cast<double>(InStyle.Offset);

	const UVessaWidget* Root = GetRootWidgetInHierarchy();
	if (bFitInWindow && IsLiveWidget(this) && IsLiveWidget(Root) && Root != this)
	{
		const double WindowW = FiniteWindowExtent(Root->GetWidth());
		const double WindowH = FiniteWindowExtent(Root->GetHeight());
		const FTransform Own = GetWorldTransform();
		const FTransform RootWorld = Root->GetWorldTransform();
		// In local space Y runs to the right and Z upwards. The anchor's top left corner is taken
		// through world space into the root, then turned into distances from the root's left and
		// top edges.
		const FVector InRoot = RootWorld.InverseTransformPosition(Own.TransformPosition(FVector(0.0, GetLocalSpaceLeft(), GetLocalSpaceTop())));
		const double OX = InRoot.Y - Root->GetLocalSpaceLeft();
		const double OY = Root->GetLocalSpaceTop() - InRoot.Z;
		// Converts anchor units to root units. A scale near zero counts as 1, because the results
		// are used as divisors below.
		auto ScaleOf = [](double Own, double Of) {
			const double Ratio = FMath::Abs(Of) > 1e-8 ? FMath::Abs(Own / Of) : 1.0;
			return Ratio <= 1e-8 ? 1.0 : Ratio;
		};
		const double SX = ScaleOf(Own.GetScale3D().Y, RootWorld.GetScale3D().Y);
		const double SY = ScaleOf(Own.GetScale3D().Z, RootWorld.GetScale3D().Z);
		// Pushed back inside, never flipped; a menu larger than the window keeps to its left or top.
		P.X = (FMath::Max(FMath::Min(OX + P.X * SX, WindowW - W * SX), 0.0) - OX) / SX;
		// With a window height of 600, the anchor's top at 500, P.Y 40, H 100 and scale 1, the
		// menu would end at 640. Min(540, 500) gives 500, so P.Y becomes 0 and the menu ends at
		// 600.
		P.Y = (FMath::Max(FMath::Min(OY + P.Y * SY, WindowH - H * SY), 0.0) - OY) / SY;
	}
	OutPosition = P;
	OutSize = FVector2D(W, H);
}

void UVessaMenuAnchor::ApplyPlacement(const FVessaMenuAnchorStyle& InStyle)
{
	if (!PopupNode)
	{
		return;
	}
	FVector2D Position, Size;
	ComputeMenuPlacement(InStyle, Position, Size);
	PopupNode->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 1.0), FVector2D(0.0, 1.0), false, false);
	PopupNode->SetPivot(FVector2D(0.0, 1.0));
	// Anchors and pivot are at the top left and anchored y grows upwards, so a menu 30 below the
	// anchor's top gets y = -30.
	PopupNode->SetAnchoredPositionAndSizeDelta(FVector2D(Position.X, -Position.Y), Size);
}

// Places the popup while the layer holds it. The target is computed from the anchor, carried into
// root canvas space and then expressed in the space of the popup's current parent.
void UVessaMenuAnchor::RepositionElevatedPopup(UVessaWidget* Popup)
{
	UVessaWidget* Host = Popup ? Popup->GetParent() : nullptr;
	if (!Popup || Popup != PopupNode || !VessaMenuAnchorInternal::IsLiveWidget(Host))
	{
		return;
	}
	// The layer may call this before OpenPopup returns, so ApplyStyle must already know that the
	// popup has moved.
	bPopupElevated = true;
	FVector2D Position, Size;
	ComputeMenuPlacement(ResolvedStyle(), Position, Size);
	Popup->SetWidth(static_cast<float>(Size.X));
	Popup->SetHeight(static_cast<float>(Size.Y));

	const FVector Local(0.0, GetLocalSpaceLeft() + Position.X, GetLocalSpaceTop() - Position.Y);
	const FVector InCanvas = GetTransformToRootCanvas().TransformPosition(Local);
	const FTransform HostToCanvas = Host->GetTransformToRootCanvas();
	// Undoes the host's transform by hand: translation, then rotation, then scale.
	const FVector Unrotated = HostToCanvas.GetRotation().UnrotateVector(InCanvas - HostToCanvas.GetTranslation());
	const FVector Scale = HostToCanvas.GetScale3D();
	// A host scaled to zero on an axis yields 0 instead of a division by zero.
	auto Unscale = [](double Value, double Factor) { return FMath::Abs(Factor) <= 1e-8 ? 0.0 : Value / Factor; };
	const FVector2D Target(Unscale(Unrotated.Y, Scale.Y), Unscale(Unrotated.Z, Scale.Z));
	const FVector2D Current = Popup->GetAnchoredPosition();
	// Differences of up to 0.01 are treated as rounding, so repeated calls do not keep moving the
	// popup.
	if (FMath::Abs(Target.X - Current.X) > 0.01 || FMath::Abs(Target.Y - Current.Y) > 0.01)
	{
		Popup->SetAnchoredPosition(Target);
	}
}

void UVessaMenuAnchor::Reposition()
{
	if (bPopupElevated)
	{
		RepositionElevatedPopup(PopupNode);
	}
	else
	{
		ApplyPlacement(ResolvedStyle());
	}
}

// The value is relative to the popup's current parent, so it changes frame when the layer raises
// the popup.
FVector2D UVessaMenuAnchor::GetMenuPosition() const
{
	return PopupNode ? PopupNode->GetAnchoredPosition() : FVector2D(0.0, 0.0);
}

void UVessaMenuAnchor::SetMenuSize(FVector2D InMenuSize)
{
	// A zero or negative axis falls back to the popup's own size. While closed, the value is
	// merely stored and the next Open applies it.
	MenuSize = InMenuSize;
	if (bIsOpen)
	{
		Reposition();
	}
}

EVessaMenuPlacement UVessaMenuAnchor::GetPlacement() const
{
	return ResolvedStyle().Placement;
}

void UVessaMenuAnchor::SetPlacement(EVessaMenuPlacement InPlacement)
{
	Style.Placement = InPlacement;
	ApplyStyle();
	// ApplyStyle skips placement for a raised popup, so an open menu has to be repositioned here.
	if (bIsOpen)
	{
		Reposition();
	}
}

void UVessaMenuAnchor::FitInWindow(bool bInFitInWindow)
{
	if (bFitInWindow == bInFitInWindow)
	{
		return;
	}
	bFitInWindow = bInFitInWindow;
	if (bIsOpen)
	{
		Reposition();
	}
}

void UVessaMenuAnchor::SetCloseOnClickOutside(bool bInCloseOnClickOutside)
{
	bCloseOnClickOutside = bInCloseOnClickOutside;
	// A popup the layer does not hold needs no update; the next Open reads the stored flag.
	if (bIsOpen && bPopupElevated && PopupNode)
	{
		if (UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(this))
		{
			Layer->SetPopupDismissOnOutsideClick(PopupNode, VessaMenuAnchorInternal::OutsideClickMode(bCloseOnClickOutside));
		}
	}
}

void UVessaMenuAnchor::SetMenuClass(TSubclassOf<UVessaUserWidget> InMenuClass)
{
	// A class that is not a user widget compares as null, just as PrepareMenuContent would refuse
	// it.
	auto Resolve = [](UClass* Class) { return Class && Class->IsChildOf(UVessaUserWidget::StaticClass()) ? Class : nullptr; };
	if (Resolve(MenuClass.Get()) == Resolve(InMenuClass.Get()))
	{
		return;
	}
	TWeakObjectPtr<UVessaMenuAnchor> Self(this);
	if (bIsOpen)
	{
		// Closing runs listeners that may destroy the anchor, hence the check after it. The menu
		// is not reopened with the new class.
		Close();
		if (!Self.IsValid())
		{
			return;
		}
	}
	MenuClass = InMenuClass;
	if (UVessaUserWidget* Old = MenuInstance)
	{
		// The old instance has to go, since PrepareMenuContent keeps a live one and would never
		// create the new class. The field is cleared first, so nothing run by the destruction
		// finds it.
		MenuInstance = nullptr;
		if (VessaMenuAnchorInternal::IsLiveWidget(Old))
		{
			Old->DestroyWidget();
		}
	}
}

// User-widget hooks ------------------------------------------------------------------------------

void UVessaMenuAnchor::NativeConstruct()
{
	// Lifted before the base call, so construct handlers may already open the menu.
	bOpenBlocked = false;
	Super::NativeConstruct();
}

void UVessaMenuAnchor::NativeDestruct()
{
	// Blocked before closing, because Close notifies listeners that might call Open.
	bOpenBlocked = true;
	Close();
	Super::NativeDestruct();
}

void UVessaMenuAnchor::NativeOnDisable()
{
	// Disabling a started widget closes the menu but leaves the block alone, so it can open again
	// once active. In another state the block stays until NativeConstruct.
	if (GetLifecycleState() != EVessaWidgetLifecycleState::Started)
	{
		bOpenBlocked = true;
	}
	Close();
	Super::NativeOnDisable();
}
