/*
 * Lays out an anchor child at the container's full size and shows a second child as a menu beside
 * it, either arranged in place or handed to the popup layer. SetIsOpen drives both routes: it
 * finds or creates the menu, then OpenAsPopup may register it with the layer. ArrangeChildren and
 * the layer's reposition callback PlacePopup share ComputeMenuRect, so both routes use the same
 * placement rules. A popup closes through HandlePopupClosed, which resets the open state.
 * PopupWidget holds the menu given to the layer, while CreatedMenu holds the one to destroy on
 * closing.
 */
#include "Layout/VessaLayoutContainerMenuAnchor.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Library/VessaUIPopupLayer.h"
#include "Engine/World.h"
#include "UserWidget/VessaUserWidget.h"

using namespace VessaLayout;

namespace
{
// Accepts null and answers false, so callers can pass a lookup result without testing it first.
bool IsLaidOut(const UVessaWidget* Widget)
{
	return IsValid(Widget) && Widget->GetWidgetActive() && Widget->GetVisibility() != EVessaWidgetVisibility::Collapsed && !Widget->GetIgnoreLayout();
}

// A child that starts to ignore layout gets its authored geometry back here. Other children are
// left alone, since the arrange pass places them.
void RestoreIfIgnoring(UVessaWidget* Widget)
{
	if (IsValid(Widget) && Widget->GetIgnoreLayout())
	{
		if (UVessaPanelSlot* Slot = Widget->GetPanelSlot(); IsValid(Slot))
		{
			Slot->RestoreAuthoredLayout(false);
		}
	}
}
}

// The role goes by child order among valid children. A collapsed or layout-ignoring first child
// still counts as the anchor, so hiding it does not turn the menu into the anchor.
UVessaWidget* UVessaLayoutContainerMenuAnchor::GetAnchorContent() const
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return nullptr;
	}
	for (UVessaWidget* Child : Owner->GetChildren())
	{
		if (IsValid(Child))
		{
			return Child;
		}
	}
	return nullptr;
}

UVessaWidget* UVessaLayoutContainerMenuAnchor::GetSecondChild() const
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return nullptr;
	}
	int32 Seen = 0;
	for (UVessaWidget* Child : Owner->GetChildren())
	{
		// The count rises for valid children alone, because the validity test comes first. With
		// the children null, A, B the result is B, and with A alone it is null.
		if (IsValid(Child) && ++Seen == 2)
		{
			return Child;
		}
	}
	return nullptr;
}

// A menu handed to the popup layer takes precedence over the second child, so it is still
// recognised if it no longer sits under this widget.
UVessaWidget* UVessaLayoutContainerMenuAnchor::GetMenuContent() const
{
	UVessaWidget* Popup = PopupWidget.Get();
	return IsValid(Popup) ? Popup : GetSecondChild();
}

FVessaLayoutControlAnchor UVessaLayoutContainerMenuAnchor::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	if (!IsValid(Widget) || Widget->GetIgnoreLayout() || (Widget != GetAnchorContent() && Widget != GetMenuContent()))
	{
		return FVessaLayoutControlAnchor();
	}
	return FVessaLayoutControlAnchor::All();
}

// Returns the menu's top-left corner in a y-down frame. For a 100 by 30 anchor at the origin and a
// 160 by 200 menu, BelowRightAnchor gives (-60, 30), which lines up the right edges, and
// AboveAnchor gives (0, -200). Placements without a case hang below the anchor's left edge, here
// at (0, 30).
FVector2D UVessaLayoutContainerMenuAnchor::ComputeMenuPlacement(EVessaMenuPlacement InPlacement, FVector2D AnchorOrigin, FVector2D AnchorSize, FVector2D MenuSize)
{
	const double AW = AnchorSize.X;
	const double AH = AnchorSize.Y;
	const double MW = MenuSize.X;
	const double MH = MenuSize.Y;
	FVector2D P(0, AH);
	switch (InPlacement)
	{
	case EVessaMenuPlacement::CenteredBelowAnchor: P = FVector2D((AW - MW) * 0.5, AH); break;
	case EVessaMenuPlacement::BelowRightAnchor:
	case EVessaMenuPlacement::ComboBoxRight: P = FVector2D(AW - MW, AH); break;
	case EVessaMenuPlacement::AboveAnchor: P = FVector2D(0, -MH); break;
	case EVessaMenuPlacement::CenteredAboveAnchor: P = FVector2D((AW - MW) * 0.5, -MH); break;
	case EVessaMenuPlacement::AboveRightAnchor: P = FVector2D(AW - MW, -MH); break;
	case EVessaMenuPlacement::MenuRight: P = FVector2D(AW, 0); break;
	case EVessaMenuPlacement::MenuLeft: P = FVector2D(-MW, 0); break;
	case EVessaMenuPlacement::Center: P = FVector2D((AW - MW) * 0.5, (AH - MH) * 0.5); break;
	default: break;
	}
	return AnchorOrigin + P;
}

// Converts the position to root units, clamps it there and converts back to the anchor's units.
// With a root width of 1000, an origin of 900, a scale of 1 and a 200 wide menu at 0, X becomes
// min(800, 900) - 900 = -100, so the menu slides left. The outer Max wins when the menu is larger
// than the root, which pins it to the left or top edge.
FVector2D UVessaLayoutContainerMenuAnchor::FitMenuInWindow(FVector2D Position, FVector2D MenuSize, FVector2D Origin, double AnchorWidth, FVector2D RootSize, bool bRightToLeft, FVector2D Scale)
{
	// A zero or tiny scale is replaced by 1, because both axes divide by it below.
	const double SX = Scale.X <= 1e-8 ? 1.0 : Scale.X;
	const double SY = Scale.Y <= 1e-8 ? 1.0 : Scale.Y;
	// Right-to-left positions are logical, so the clamp must run on the mirrored position. An
	// anchor 100 wide with a 160 wide menu at 0 really starts at -60. The result is mirrored back
	// afterwards, because the caller mirrors it again when placing.
	const double Mirrored = bRightToLeft ? AnchorWidth - (Position.X + MenuSize.X) : Position.X;
	double X = (FMath::Max(0.0, FMath::Min(RootSize.X - MenuSize.X * SX, Mirrored * SX + Origin.X)) - Origin.X) / SX;
	if (bRightToLeft)
	{
		X = AnchorWidth - (X + MenuSize.X);
	}
	const double Y = (FMath::Max(0.0, FMath::Min(RootSize.Y - SY * MenuSize.Y, Position.Y * SY + Origin.Y)) - Origin.Y) / SY;
	return FVector2D(X, Y);
}

// Returns false and leaves the outputs unset when there is no usable root canvas or the owner is
// itself the root. Callers must check the result before reading them.
bool UVessaLayoutContainerMenuAnchor::GetRootGeometry(FVector2D& OutRootSize, FVector2D& OutOrigin, FVector2D& OutScale) const
{
	const UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return false;
	}
	UVessaCanvas* Canvas = Owner->GetRootCanvas();
	const UVessaWidget* Root = IsValid(Canvas) ? Canvas->GetWidget() : nullptr;
	if (!IsValid(Root) || Root == Owner)
	{
		return false;
	}
	OutRootSize = FVector2D(SafeNonNegative(Root->GetWidth()), SafeNonNegative(Root->GetHeight()));
	const FTransform OwnerWorld = Owner->GetWorldTransform();
	const FTransform RootWorld = Root->GetWorldTransform();
	const FVector OwnerScale = OwnerWorld.GetScale3D();
	const FVector RootScale = RootWorld.GetScale3D();
	// Widgets lie in the Y/Z plane, so world Y gives the layout x scale and world Z the layout y
	// scale. The root's own scale is divided out, and a zero root scale counts as a ratio of 1.
	OutScale = FVector2D(RootScale.Y != 0.0 ? FMath::Abs(OwnerScale.Y / RootScale.Y) : 1.0, RootScale.Z != 0.0 ? FMath::Abs(OwnerScale.Z / RootScale.Z) : 1.0);
	// The owner's top-left corner in the root's top-left, y-down frame.
	const FVector2D Pivot = Owner->GetPivot();
	// Local space has its origin at the pivot with z up. A 100 by 40 owner with a centred pivot
	// has its top-left corner at (0, -50, 20).
	const FVector TopLeft(0, -Pivot.X * Owner->GetWidth(), (1.0 - Pivot.Y) * Owner->GetHeight());
	const FVector InRoot = RootWorld.InverseTransformPosition(OwnerWorld.TransformPosition(TopLeft));
	const FVector2D RootPivot = Root->GetPivot();
	// Moves the origin from the root's pivot to its top-left corner and flips the vertical axis.
	// In a 1000 by 800 root with a centred pivot, a point at Y -450 and Z 380 becomes (50, 20).
	OutOrigin = FVector2D(InRoot.Y + RootPivot.X * Root->GetWidth(), (1.0 - RootPivot.Y) * Root->GetHeight() - InRoot.Z);
	return true;
}

// The position is relative to the owner's top-left corner, and the size includes the menu's slot
// padding. Both callers have to allow for that padding when sizing the menu itself.
void UVessaLayoutContainerMenuAnchor::ComputeMenuRect(UVessaWidget* Menu, FVector2D& OutPosition, FVector2D& OutSize)
{
	const UVessaWidget* Owner = GetWidget();
	const FVector2D Anchor = IsValid(Owner) ? FVector2D(SafeNonNegative(Owner->GetWidth()), SafeNonNegative(Owner->GetHeight())) : FVector2D(0, 0);
	const UVessaPanelSlot* Slot = GetSlotOrDefault(Menu);
	FVector2D Desired = SafeNonNegativeVector(MeasureChild(Menu, FVessaLayoutConstraint(), FVessaLayoutConstraint()));
	// A menu without a slot of its own falls back to the default slot, whose size limits are
	// applied here.
	if (IsValid(Menu) && !IsValid(Menu->GetPanelSlot()))
	{
		Desired = Slot->ApplyDesiredSizeLimits(Desired);
	}
	OutSize = FVector2D(Desired.X + HorizontalTotal(Slot->GetPadding()), Desired.Y + VerticalTotal(Slot->GetPadding()));
	// A combo box menu takes the anchor's width whatever its content asks for. This must precede
	// the placement, which uses the final width for alignment.
	if (IsComboBoxPlacement(Placement))
	{
		OutSize.X = Anchor.X;
	}
	OutPosition = ComputeMenuPlacement(Placement, FVector2D(0, 0), Anchor, OutSize);
	FVector2D RootSize, Origin, Scale;
	if (bFitInWindow && GetRootGeometry(RootSize, Origin, Scale))
	{
		OutPosition = FitMenuInWindow(OutPosition, OutSize, Origin, Anchor.X, RootSize, IsRightToLeft(), Scale);
	}
}

void UVessaLayoutContainerMenuAnchor::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	UVessaWidget* Anchor = GetAnchorContent();
	UVessaWidget* Menu = GetSecondChild();
	const FVector2D Size(SafeNonNegative(Owner->GetWidth()), SafeNonNegative(Owner->GetHeight()));
	if (IsValid(Anchor))
	{
		// The collapse flag is settled before IsLaidOut is asked, because that test reads the
		// widget's visibility.
		Anchor->SetCollapsedByLayout(false);
		if (IsLaidOut(Anchor))
		{
			ArrangeChildInSlot(Anchor, FVector2D(0, 0), Size);
		}
		else
		{
			RestoreIfIgnoring(Anchor);
		}
	}
	if (IsValid(Menu))
	{
		// This pass handles the second child and does not consult PopupWidget. A closed menu is
		// collapsed rather than arranged.
		Menu->SetCollapsedByLayout(!bIsOpen);
		if (!bIsOpen)
		{
			RestoreIfIgnoring(Menu);
		}
		else if (IsLaidOut(Menu))
		{
			FVector2D Position, MenuSize;
			ComputeMenuRect(Menu, Position, MenuSize);
			// The content fills the menu rectangle inside its slot padding.
			ArrangeChildInSlot(Menu, Position, MenuSize, true);
		}
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

// The menu is left out of the measurement, so opening it does not change the size the container
// asks for. An anchor of 80 by 20 with slot padding of 5 on each side reports 90 by 30. Without a
// laid-out anchor the content size is zero.
FVector2D UVessaLayoutContainerMenuAnchor::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	UVessaWidget* Anchor = GetAnchorContent();
	if (!IsLaidOut(Anchor))
	{
		return FVector2D(0, 0);
	}
	const FMargin& SP = GetSlotOrDefault(Anchor)->GetPadding();
	return SafeNonNegativeVector(MeasureChild(Anchor, Reduced(Width, HorizontalTotal(SP)), Reduced(Height, VerticalTotal(SP)))
		+ FVector2D(HorizontalTotal(SP), VerticalTotal(SP)));
}

// Asks the OnGetMenuContent delegate first and falls back to MenuClass when that gives nothing
// usable. The result is a child of the owner, or null if neither source works.
UVessaWidget* UVessaLayoutContainerMenuAnchor::CreateMenuContent()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return nullptr;
	}
	UVessaWidget* Result = nullptr;
	if (OnGetMenuContent.IsBound())
	{
		UVessaWidget* Offered = OnGetMenuContent.Execute();
		// The anchor itself or one of its ancestors cannot be its own menu.
		if (IsValid(Offered) && Offered != Owner && !Owner->IsChildOf(Offered))
		{
			Result = Offered;
		}
	}
	if (!Result)
	{
		UClass* Class = MenuClass.Get();
		// Instantiating needs a concrete user widget class and a world, so a missing one ends the
		// attempt quietly.
		if (!Class || Class->HasAnyClassFlags(CLASS_Abstract) || !Class->IsChildOf(UVessaUserWidget::StaticClass()) || !Owner->GetWorld())
		{
			return nullptr;
		}
		Result = UVessaUserWidget::CreateWidgetInstance(Owner->GetWorld(), Class, Owner);
	}
	if (!IsValid(Result))
	{
		return nullptr;
	}
	if (Result->GetParent() != Owner)
	{
		Result->SetParent(Owner, false, -1);
		// Parenting can be refused, so the outcome is checked. A widget that did not end up under
		// the owner is destroyed, including one supplied by the delegate.
		if (Result->GetParent() != Owner)
		{
			Result->DestroyWidget();
			return nullptr;
		}
	}
	// Records delegate-supplied widgets as well as new instances, so CloseMenu(true) destroys
	// either kind. A menu authored as the second child is not recorded, because SetIsOpen calls
	// this method only when no such child exists.
	CreatedMenu = Result;
	return Result;
}

void UVessaLayoutContainerMenuAnchor::CloseMenu(bool bDestroyCreated)
{
	if (UVessaWidget* Menu = GetSecondChild())
	{
		Menu->SetCollapsedByLayout(true);
	}
	if (bDestroyCreated)
	{
		UVessaWidget* Created = CreatedMenu.Get();
		// Cleared before the destruction, so code that runs during DestroyWidget no longer finds a
		// created menu.
		CreatedMenu.Reset();
		if (IsValid(Created))
		{
			Created->DestroyWidget();
		}
	}
}

void UVessaLayoutContainerMenuAnchor::SetIsOpen(bool Value)
{
	if (Value == bIsOpen)
	{
		return;
	}
	// Stored before any menu work, so a nested call with the same value returns at once.
	// OpenAsPopup also reads it after the layer returns to notice a close that happened meanwhile.
	bIsOpen = Value;
	if (Value)
	{
		UVessaWidget* Menu = GetSecondChild();
		if (!IsValid(Menu))
		{
			Menu = CreateMenuContent();
		}
		// With nothing to show the anchor stays open and shows nothing.
		if (IsValid(Menu))
		{
			Menu->SetCollapsedByLayout(false);
			// If the layer declines, the menu stays an ordinary child and ArrangeChildren
			// positions it.
			if (bUseApplicationMenuStack)
			{
				OpenAsPopup(Menu);
			}
		}
	}
	else if (IsPopupOpenInLayer())
	{
		// The layer's closed callback hides the menu and forgets it.
		UVessaUIPopupLayer::Get(GetWidget())->ClosePopupOf(PopupWidget.Get(), EVessaPopupDismissReason::Explicit);
	}
	else
	{
		PopupWidget.Reset();
		CloseMenu(true);
	}
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

// Both the local pointer and the layer must agree, so a stale PopupWidget alone does not count as
// open.
bool UVessaLayoutContainerMenuAnchor::IsPopupOpenInLayer() const
{
	UVessaWidget* Popup = PopupWidget.Get();
	UVessaUIPopupLayer* Layer = IsValid(Popup) ? UVessaUIPopupLayer::Get(Popup) : nullptr;
	return Layer && Layer->IsPopupOpen(Popup);
}

bool UVessaLayoutContainerMenuAnchor::OpenAsPopup(UVessaWidget* Menu)
{
	UVessaWidget* Owner = GetWidget();
	UVessaUIPopupLayer* Layer = IsValid(Owner) ? UVessaUIPopupLayer::Get(Owner) : nullptr;
	if (!Layer || !IsValid(Menu))
	{
		return false;
	}
	FVessaPopupRequest Request;
	Request.Widget = Menu;
	Request.Opener = Owner;
	Request.UserIndex = Owner->GetOwningPlayerIndex();
	const UVessaGUISettings* Settings = GetDefault<UVessaGUISettings>();
	Request.OutsideClick = Settings && Settings->bMenusConsumeOutsideClick ? EVessaPopupOutsideClick::Consume : EVessaPopupOutsideClick::PassThrough;
	// Delegates made with CreateUObject hold this container weakly, so the request does not keep
	// it alive.
	Request.OnReposition = TDelegate<void(UVessaWidget*)>::CreateUObject(this, &UVessaLayoutContainerMenuAnchor::PlacePopup);
	Request.OnClosed = TDelegate<void(UVessaWidget*, uint8)>::CreateUObject(this, &UVessaLayoutContainerMenuAnchor::HandlePopupClosed);
	// Must be set before OpenPopup, because HandlePopupClosed ignores any widget other than
	// PopupWidget, even if the layer calls it while still opening.
	PopupWidget = Menu;
	if (Layer->OpenPopup(Request))
	{
		if (!bIsOpen)
		{
			// Closed again from inside the layer's callbacks.
			Layer->ClosePopupOf(Menu, EVessaPopupDismissReason::Explicit);
			return false;
		}
		return true;
	}
	// Forgets the menu after a failed opening, unless a callback has already put another popup in
	// its place or the layer does hold this one.
	if (PopupWidget.Get() == Menu && !Layer->IsPopupOpen(Menu))
	{
		PopupWidget.Reset();
	}
	return false;
}

void UVessaLayoutContainerMenuAnchor::HandlePopupClosed(UVessaWidget* Closed, uint8 Reason)
{
	// A notice about an earlier popup must not close the current one.
	if (Closed != PopupWidget.Get())
	{
		return;
	}
	PopupWidget.Reset();
	bIsOpen = false;
	// A menu kept through a world teardown is hidden for reuse, not destroyed.
	CloseMenu(Reason != static_cast<uint8>(EVessaPopupDismissReason::WorldTeardown) && !bDetaching);
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

// Sizes the menu and converts its place from the owner's space, through the root canvas, into the
// space of whatever parent it has now. That parent need not be the owner.
void UVessaLayoutContainerMenuAnchor::PlacePopup(UVessaWidget* Menu)
{
	UVessaWidget* Owner = GetWidget();
	UVessaWidget* Parent = IsValid(Menu) ? Menu->GetParent() : nullptr;
	if (!IsValid(Owner) || !IsValid(Parent))
	{
		return;
	}
	FVector2D Position, Size;
	ComputeMenuRect(Menu, Position, Size);
	const UVessaPanelSlot* Slot = GetSlotOrDefault(Menu);
	const FMargin& Padding = Slot->GetPadding();
	// ComputeMenuRect counts the slot padding in its size, so it is taken off again here and
	// floored at zero.
	const float Width = FMath::Max(Safe(Size.X - HorizontalTotal(Padding)), 0.f);
	const float Height = FMath::Max(Safe(Size.Y - VerticalTotal(Padding)), 0.f);
	Menu->SetWidth(Width);
	Menu->SetHeight(Height);
	double OffsetX = Safe(Padding.Left) + Safe(Position.X) + Safe(Slot->GetNudge().X);
	const double OffsetY = Safe(Padding.Top) + Safe(Position.Y) + Safe(Slot->GetNudge().Y);
	// Mirrors the offset within the owner's width. With an owner 100 wide, a menu 160 wide and an
	// offset of 0, the menu starts at -60.
	if (IsRightToLeft())
	{
		OffsetX = Owner->GetWidth() - (Width + OffsetX);
	}
	const FVector2D MenuPivot = Menu->GetPivot();
	// The menu's pivot in the anchor's local space, y up.
	const FVector PivotPoint(0, Owner->GetLocalSpaceLeft() + OffsetX + Width * MenuPivot.X, Owner->GetLocalSpaceTop() - OffsetY - (1.0 - MenuPivot.Y) * Height);
	const FVector InRoot = Owner->GetTransformToRootCanvas().TransformPosition(PivotPoint);
	const FTransform ParentToRoot = Parent->GetTransformToRootCanvas();
	// Undoes the parent's transform step by step: translation, then rotation, then scale. Doing
	// the scale by hand lets an axis with almost no scale yield 0 instead of a division by zero.
	FVector Local = ParentToRoot.GetRotation().UnrotateVector(InRoot - ParentToRoot.GetTranslation());
	const FVector Scale = ParentToRoot.GetScale3D();
	Local.Y = FMath::Abs(Scale.Y) <= 1e-8 ? 0.0 : Local.Y / Scale.Y;
	Local.Z = FMath::Abs(Scale.Z) <= 1e-8 ? 0.0 : Local.Z / Scale.Z;
	Menu->SetAnchoredPosition(FVector2D(Local.Y, Local.Z));
}

void UVessaLayoutContainerMenuAnchor::SetFitInWindow(bool Value)
{
	if (Value != bFitInWindow)
	{
		bFitInWindow = Value;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerMenuAnchor::SetPlacement(EVessaMenuPlacement Value)
{
	if (Value != Placement)
	{
		Placement = Value;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerMenuAnchor::SetMenuClass(UClass* Value)
{
	// A class that is not a user widget is stored as null, which leaves the delegate as the
	// remaining source of a new menu.
	UClass* Resolved = Value && Value->IsChildOf(UVessaUserWidget::StaticClass()) ? Value : nullptr;
	if (Resolved == MenuClass.Get())
	{
		return;
	}
	// An open menu built earlier is closed and not reopened, so the next opening uses the new
	// class. An authored menu stays open, since CreatedMenu is unset for it.
	if (bIsOpen && CreatedMenu.IsValid())
	{
		SetIsOpen(false);
	}
	MenuClass = Resolved;
}

void UVessaLayoutContainerMenuAnchor::SetUseApplicationMenuStack(bool Value)
{
	if (Value == bUseApplicationMenuStack)
	{
		return;
	}
	// The flag is read only while opening, so an open menu has to be closed and reopened to switch
	// routes. A created menu is destroyed on the way and made anew.
	if (bIsOpen)
	{
		SetIsOpen(false);
		bUseApplicationMenuStack = Value;
		SetIsOpen(true);
		return;
	}
	bUseApplicationMenuStack = Value;
}

void UVessaLayoutContainerMenuAnchor::OnDetached()
{
	// Makes HandlePopupClosed hide the menu instead of destroying it, so the child outlives the
	// container's removal.
	bDetaching = true;
	if (IsPopupOpenInLayer())
	{
		UVessaUIPopupLayer::Get(GetWidget())->ClosePopupOf(PopupWidget.Get(), EVessaPopupDismissReason::Explicit);
	}
	PopupWidget.Reset();
	CreatedMenu.Reset();
	// Lifts the collapse that closing may have left behind, since this container will no longer
	// manage the child. It has to follow the popup's closing, which collapses the menu again.
	if (UVessaWidget* Menu = GetSecondChild())
	{
		Menu->SetCollapsedByLayout(false);
	}
	bDetaching = false;
	Super::OnDetached();
}
