/*
 * Presents a list of text options behind a face with a caption and arrow, on top of a dropdown
 * component that owns opening, rows and value. Options, icons, style and selection are stored in
 * the control; RefreshOptions and ApplyStyle_Implementation push them into the component, whose
 * callbacks come back through the Handle methods. The list starts as a child of the face, placed
 * below it by ApplyDefaultListPlacement and resized on opening. Once the popup layer asks for a
 * position, PositionList takes over and bPlacedByPopup keeps restyling from moving the list until
 * HandleListHidden resets it. Serial counters stop an outdated event from reaching later
 * listeners.
 */
#include "Controls/VessaDropdown.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Interaction/UIScrollView.h"
#include "Interaction/UIToggle.h"
#include "Layout/VessaPanelSlot.h"
#include "Library/VessaUIPopupLayer.h"
#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaText.h"

#include <utility>

namespace VessaDropdownInternal
{
// A placement this close to the wanted one is left alone, so that the popup layer's per-frame
// call does not dirty the list's transform for nothing.
constexpr double DropdownPlacementTolerance = 0.01;
// Icon side as a share of the row height: a 30-high row gets an 18 by 18 icon.
constexpr float DropdownIconScale = 0.6f;

bool DropdownControlIsLive(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

// Also rejects a widget whose lifecycle has ended although its object has not been collected yet.
bool DropdownControlIsLiveWidget(const UVessaWidget* Widget)
{
	return DropdownControlIsLive(Widget) && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}

UVessaText* DropdownControlTextOf(const UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
}

void DropdownControlSetCornerRadius(UVessaWidget* Widget, float Radius)
{
	if (UVessaRectBlock* Block = Widget ? Cast<UVessaRectBlock>(Widget->GetVisual()) : nullptr)
	{
		Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Block->SetCornerRadius(FVector4f(Radius, Radius, Radius, Radius));
	}
}

// Matches by display name without regard to case, so renaming "Column", "ItemLabel" or "ItemCheck"
// makes the methods that look for them skip those widgets.
bool DropdownControlIsNamed(const UVessaWidget* Widget, const TCHAR* Name)
{
	return Widget && Widget->GetDisplayName().Equals(Name, ESearchCase::IgnoreCase);
}
}

using namespace VessaDropdownInternal;

// Parts --------------------------------------------------------------------------------------------

void UVessaDropdown::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Face")), &FaceNode, true});
	OutParts.Add({FName(TEXT("Caption")), &CaptionNode, true});
	OutParts.Add({FName(TEXT("ListRoot")), &ListNode, true});
	OutParts.Add({FName(TEXT("ItemTemplate")), &ItemTemplateNode, true});
	OutParts.Add({FName(TEXT("Arrow")), &ArrowNode, false});
}

void UVessaDropdown::BuildDefaultParts()
{
	// Specs are written from the innermost part outwards, because each one is moved into its
	// parent and must be complete by then.
	FVessaWidgetSpec ItemLabel;
	ItemLabel.Name = FName(TEXT("ItemLabel"));
	ItemLabel.VisualClass = UVessaText::StaticClass();
	ItemLabel.OnVisualCreated(&VessaPartInit::TextLeftMiddle).OnLayoutElementCreated(&VessaPartInit::SlotFillPad10And24);

	FVessaWidgetSpec ItemIcon;
	ItemIcon.Name = FName(TEXT("ItemIcon"));
	ItemIcon.VisualClass = UVessaRectBlock::StaticClass();
	ItemIcon.OnWidgetCreated(&VessaPartInit::Deactivate).OnLayoutElementCreated(&VessaPartInit::SlotLeftCenterPadLeft8);

	FVessaWidgetSpec ItemCheck;
	ItemCheck.Name = FName(TEXT("ItemCheck"));
	ItemCheck.VisualClass = UVessaText::StaticClass();
	ItemCheck.OnVisualCreated(&VessaPartInit::TextCheckMark).OnLayoutElementCreated(&VessaPartInit::SlotRightCenterPadRight8);

	FVessaWidgetSpec Item;
	Item.Name = FName(TEXT("ItemTemplate"));
	Item.VisualClass = UVessaRectBlock::StaticClass();
	Item.WithOverlayLayout().WithComponent<UUIToggle>().WithComponent<UUIDropdownItemComponent>();
	Item.AddChildren(std::move(ItemLabel), std::move(ItemIcon), std::move(ItemCheck));

	FVessaWidgetSpec Column;
	Column.Name = FName(TEXT("Column"));
	// These anchors stretch the column across the list's top edge, so its width follows the list
	// while its height is set by LayoutColumns.
	Column.OnWidgetCreated(VessaPartInit::SetAnchors(FVector2D(0.0, 1.0), FVector2D(1.0, 1.0)))
		.OnWidgetCreated(&VessaPartInit::PivotHalfOne)
		.WithVerticalBox();
	Column.AddChild(std::move(Item));

	FVessaWidgetSpec List;
	List.Name = FName(TEXT("ListRoot"));
	List.VisualClass = UVessaRectBlock::StaticClass();
	// Both anchors sit at the middle of the face's bottom edge, the point from which
	// ApplyDefaultListPlacement measures the list's offset.
	List.OnWidgetCreated(VessaPartInit::SetAnchors(FVector2D(0.5, 0.0), FVector2D(0.5, 0.0)))
		.OnWidgetCreated(&VessaPartInit::IgnoreLayoutAndClip)
		.WithScrollView(&VessaPartInit::ScrollVerticalOnly);
	List.AddChild(std::move(Column));

	FVessaWidgetSpec Caption;
	Caption.Name = FName(TEXT("Caption"));
	Caption.VisualClass = UVessaText::StaticClass();
	Caption.OnVisualCreated(&VessaPartInit::TextLeftMiddle).OnLayoutElementCreated(&VessaPartInit::SlotFillPad10And24);

	FVessaWidgetSpec Arrow;
	Arrow.Name = FName(TEXT("Arrow"));
	Arrow.VisualClass = UVessaText::StaticClass();
	Arrow.OnVisualCreated(&VessaPartInit::TextDropArrow).OnLayoutElementCreated(&VessaPartInit::SlotRightFillPadRight8);

	FVessaWidgetSpec Face;
	Face.Name = FName(TEXT("Face"));
	Face.VisualClass = UVessaRectBlock::StaticClass();
	Face.OnWidgetCreated(&VessaPartInit::StretchToParent).WithOverlayLayout();
	Face.AddChildren(std::move(Caption), std::move(Arrow), std::move(List));
	UVessaWidget::BuildFromSpec(this, std::move(Face));
}

// Wires the bound parts to the dropdown component. A missing face, or a failure to add the
// component, ends it early, which is why other methods test DropdownBehaviour first.
void UVessaDropdown::OnPartsBound()
{
	if (!FaceNode)
	{
		return;
	}
	DropdownBehaviour = FaceNode->GetComponent<UUIDropdown>();
	if (!DropdownBehaviour)
	{
		DropdownBehaviour = FaceNode->AddComponent<UUIDropdown>();
	}
	if (!DropdownBehaviour)
	{
		return;
	}
	DropdownBehaviour->SetTransitionTarget(FaceNode->GetVisual());
	DropdownBehaviour->SetAcceptedMouseButtons(1);
	BindInteractiveFace(DropdownBehaviour, FaceNode, CaptionNode);
	DropdownBehaviour->SetListRoot(ListNode);
	DropdownBehaviour->SetTabCommitsHighlightedRow(bTabCommitsHighlightedRow);
	if (UUIScrollView* Scroll = VessaControls::FindScrollViewComponent(ListNode))
	{
		// The column is not among the declared parts, so it is looked up by name here.
		Scroll->SetContent(FindPart(FName(TEXT("Column"))));
	}
	DropdownBehaviour->SetCaptionText(DropdownControlTextOf(CaptionNode));

	if (ItemTemplateNode)
	{
		UUIDropdownItemComponent* Item = ItemTemplateNode->GetComponent<UUIDropdownItemComponent>();
		// A custom template may lack the item component or the toggle, so each is added when
		// absent.
		if (!Item)
		{
			Item = ItemTemplateNode->AddComponent<UUIDropdownItemComponent>();
		}
		UUIToggle* Toggle = VessaControls::FindToggleComponent(ItemTemplateNode);
		if (!Toggle)
		{
			Toggle = ItemTemplateNode->AddComponent<UUIToggle>();
		}
		UVessaWidget* Check = FindPart(FName(TEXT("ItemCheck")));
		UVessaWidget* Label = FindPart(FName(TEXT("ItemLabel")));
		if (Item)
		{
			Item->SetText(DropdownControlTextOf(Label));
			Item->SetToggle(Toggle);
		}
		if (Toggle && Check)
		{
			// One toggle drives two visuals: the row background follows hover and press, while the
			// check mark follows the on and off state.
			Toggle->SetTransitionTarget(ItemTemplateNode->GetVisual());
			Toggle->SetToggleTransitionTarget(Check->GetVisual());
		}
		DropdownBehaviour->SetItemTemplate(Item);
		// The template is only a pattern for rows, so it stays hidden. The list is hidden below as
		// well until the dropdown opens.
		ItemTemplateNode->SetWidgetActive(false);
	}
	if (ListNode)
	{
		ListNode->SetWidgetActive(false);
	}

	// All these bindings are weak, so a callback arriving after the control is destroyed does
	// nothing.
	DropdownBehaviour->ItemCustomDataFunction.BindWeakLambda(
		this, [this](int32 Index, UUIDropdownItemComponent*, UVessaWidget* Row) { HandleItemCreated(Index, Row); });
	DropdownBehaviour->OnValueChangedNative.AddWeakLambda(this, [this](int32 Value) { HandleValueChanged(Value); });
	DropdownBehaviour->OnListVisibilityChanged.AddWeakLambda(this, [this](bool bOpen) { HandleOpenChanged(bOpen); });
	DropdownBehaviour->OnListHidden.AddWeakLambda(this, [this] { HandleListHidden(); });
	DropdownBehaviour->PopupRequestCallback.BindWeakLambda(this, [this](UVessaWidget* List) { PositionList(List); });
}

// Style --------------------------------------------------------------------------------------------

void UVessaDropdown::ApplyStyle_Implementation()
{
	FVessaDropdownStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupDropdownStyle);

	DropdownControlSetCornerRadius(FaceNode, Resolved.CornerRadius);
	DropdownControlSetCornerRadius(ListNode, Resolved.CornerRadius);
	VessaControls::ApplyFaceBrush(ListNode, Resolved.ListBrush);
	if (UVessaText* Text = DropdownControlTextOf(CaptionNode))
	{
		Text->SetColor(Resolved.TextColor);
		Text->SetFontSize(Resolved.FontSize);
	}
	if (UVessaText* Text = DropdownControlTextOf(ArrowNode))
	{
		Text->SetColor(Resolved.ArrowColor);
		Text->SetFontSize(Resolved.FontSize);
	}
	if (UVessaPanelSlot* Slot = CaptionNode ? CaptionNode->GetPanelSlot() : nullptr)
	{
		Slot->SetPadding(Resolved.ContentPadding);
	}
	ApplyFaceStyle(Resolved.StateFaces, Resolved.FaceBrush);
	if (ArrowNode)
	{
		ArrowNode->SetWidgetActive(bHasDownArrow);
	}
	if (UVessaVisual* Visual = ListNode ? ListNode->GetVisual() : nullptr)
	{
		Visual->SetColor(Resolved.ListBackground);
	}
	// While the popup layer holds the list, default placement would pull it away from the position
	// PositionList worked out.
	if (!bPlacedByPopup)
	{
		ApplyDefaultListPlacement(Resolved);
	}
	// Both are needed: the template carries the style to rows made later, and the loop updates
	// rows that already exist.
	StyleRow(ItemTemplateNode, Resolved);
	for (UVessaWidget* Row : CollectRows())
	{
		StyleRow(Row, Resolved);
	}
	if (DropdownBehaviour)
	{
		DropdownBehaviour->SetNormalColor(Resolved.FaceNormal);
		DropdownBehaviour->SetHoveredColor(Resolved.FaceHovered);
		DropdownBehaviour->SetPressedColor(Resolved.FacePressed);
		DropdownBehaviour->SetDisabledColor(Resolved.FaceDisabled);
		DropdownBehaviour->SetFocusedColor(Resolved.FaceFocused);
		DropdownBehaviour->SetUseFocusedVisuals(true);
		DropdownBehaviour->SetAnimDuration(Resolved.TransitionDuration);
		// Caps the open list, for example 8 visible items of height 30 give 240.
		DropdownBehaviour->SetMaxHeight(static_cast<float>(MaxVisibleItems) * Resolved.ItemHeight);
	}
	SetHeight(Resolved.Height);
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
}

void UVessaDropdown::StyleRow(UVessaWidget* Row, const FVessaDropdownStyle& Resolved) const
{
	// Covers a null template as well as rows destroyed since they were collected.
	if (!DropdownControlIsLiveWidget(Row))
	{
		return;
	}
	VessaControls::ApplyFaceBrush(Row, Resolved.ItemBrush);
	Row->SetHeight(Resolved.ItemHeight);
	Row->EnsureChildrenSorted();
	for (UVessaWidget* Child : Row->GetChildren())
	{
		UVessaText* Text = DropdownControlTextOf(Child);
		// The icon has no text visual, so it is passed over here; HandleItemCreated sizes it.
		if (!Text)
		{
			continue;
		}
		if (DropdownControlIsNamed(Child, TEXT("ItemLabel")))
		{
			Text->SetColor(Resolved.TextColor);
			Text->SetFontSize(Resolved.FontSize);
		}
		else if (DropdownControlIsNamed(Child, TEXT("ItemCheck")))
		{
			Text->SetFontSize(Resolved.FontSize);
		}
	}
	if (UUIToggle* Toggle = VessaControls::FindToggleComponent(Row))
	{
		// An idle row uses the list's own background colour and so blends into it until hovered,
		// pressed or focused.
		Toggle->SetNormalColor(Resolved.ListBackground);
		Toggle->SetHoveredColor(Resolved.ItemHovered);
		Toggle->SetPressedColor(Resolved.FacePressed);
		Toggle->SetDisabledColor(Resolved.ItemDisabled);
		Toggle->SetFocusedColor(Resolved.ItemFocused);
		Toggle->SetUseFocusedVisuals(true);
		Toggle->SetAnimDuration(Resolved.TransitionDuration);
		Toggle->SetOnColor(Resolved.CheckColor);
		FColor Off = Resolved.CheckColor;
		// Keeps the check colour and drops only its alpha, so the mark fades in and out without
		// shifting hue.
		Off.A = 0;
		Toggle->SetOffColor(Off);
	}
}

TArray<UVessaWidget*> UVessaDropdown::CollectRows() const
{
	TArray<UVessaWidget*> Rows;
	if (!DropdownControlIsLiveWidget(ListNode))
	{
		return Rows;
	}
	for (UVessaWidget* Column : ListNode->GetChildren())
	{
		if (!DropdownControlIsLiveWidget(Column) || !DropdownControlIsNamed(Column, TEXT("Column")))
		{
			continue;
		}
		for (UVessaWidget* Child : Column->GetChildren())
		{
			// The hidden template lives in the same column as the rows and must not be counted as
			// one.
			if (DropdownControlIsLiveWidget(Child) && Child != ItemTemplateNode)
			{
				Rows.Add(Child);
			}
		}
	}
	return Rows;
}

// Counts at least one row and at most MaxVisibleItems. With row height 30 and a limit of 8, no
// options give 30, three give 90 and twenty give 240.
float UVessaDropdown::GetListHeight(const FVessaDropdownStyle& Resolved) const
{
	const int32 Rows = FMath::Min(FMath::Max(1, Options.Num()), FMath::Max(1, MaxVisibleItems));
	return static_cast<float>(Rows) * Resolved.ItemHeight;
}

void UVessaDropdown::LayoutColumns(const FVessaDropdownStyle& Resolved) const
{
	if (!DropdownControlIsLiveWidget(ListNode))
	{
		return;
	}
	// Unlike GetListHeight this is not capped: twenty options of height 30 make a 600-high column,
	// which scrolls inside a list limited to 240.
	const float Height = static_cast<float>(FMath::Max(1, Options.Num())) * Resolved.ItemHeight;
	for (UVessaWidget* Column : ListNode->GetChildren())
	{
		if (!DropdownControlIsLiveWidget(Column) || !DropdownControlIsNamed(Column, TEXT("Column")))
		{
			continue;
		}
		Column->SetHeight(Height);
		for (UVessaWidget* Child : Column->GetChildren())
		{
			UVessaPanelSlot* Slot = DropdownControlIsLiveWidget(Child) && Child != ItemTemplateNode ? Child->GetPanelSlot() : nullptr;
			if (Slot)
			{
				// Equal weights divide the column evenly, and since its height is the option count
				// times the row height, each row comes out at about ItemHeight.
				Slot->SetSizeRule(EVessaPanelSizeRule::Fill);
				Slot->SetFillWeight(1.0f);
			}
		}
	}
}

// Resting placement, sized for the full MaxVisibleItems rather than the actual options. With the
// pivot in the centre, a 240-high list is offset by -120 so that its top edge meets the face's
// bottom edge. Its width is 0 until HandleOpenChanged or PositionList sets it.
void UVessaDropdown::ApplyDefaultListPlacement(const FVessaDropdownStyle& Resolved) const
{
	if (!ListNode)
	{
		return;
	}
	const float Height = static_cast<float>(MaxVisibleItems) * Resolved.ItemHeight;
	ListNode->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.0), FVector2D(0.5, 0.0), false, false);
	ListNode->SetPivot(FVector2D(0.5, 0.5));
	ListNode->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, -Height * 0.5), FVector2D(0.0, Height));
}

// Options and selection ----------------------------------------------------------------------------

void UVessaDropdown::SetOptions(const TArray<FText>& InOptions)
{
	// Icons are left as they are and go on matching options by index.
	Options = InOptions;
	RefreshOptions();
}

void UVessaDropdown::AddOption(const FText& InOption)
{
	Options.Add(InOption);
	RefreshOptions();
}

bool UVessaDropdown::RemoveOption(const FText& InOption)
{
	const int32 Index = FindOptionIndex(InOption);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	Options.RemoveAt(Index);
	// Removing the icon at the same index keeps the later icons lined up with their options. The
	// icon array may be shorter than the options, hence the test.
	if (OptionIcons.Num() > Index)
	{
		OptionIcons.RemoveAt(Index);
	}
	RefreshOptions();
	return true;
}

void UVessaDropdown::ClearOptions()
{
	Options.Reset();
	OptionIcons.Reset();
	RefreshOptions();
}

void UVessaDropdown::SetOptionIcons(const TArray<UObject*>& InIcons)
{
	OptionIcons.Reset();
	for (UObject* Icon : InIcons)
	{
		OptionIcons.Add(Icon);
	}
	RefreshOptions();
}

// Does nothing before the component exists; the stored arrays keep their contents until then.
void UVessaDropdown::RefreshOptions()
{
	if (!DropdownBehaviour)
	{
		return;
	}
	TArray<FUIDropdownOptionData> Data;
	for (const FText& Option : Options)
	{
		FUIDropdownOptionData& Made = Data.AddDefaulted_GetRef();
		Made.Text = Option;
	}
	DropdownBehaviour->SetOptions(Data);
	// Set quietly, so replacing the options does not look like a selection made by the user.
	DropdownBehaviour->SetValueWithoutNotify(SelectedIndex);
	UVessaUIPopupLayer* Layer = DropdownControlIsLiveWidget(ListNode) ? UVessaUIPopupLayer::Get(ListNode) : nullptr;
	// An open popup is laid out again because its height depends on the number of options.
	if (bIsOpen && Layer && Layer->IsPopupOpen(ListNode))
	{
		PositionList(ListNode);
	}
}

// With duplicate texts the first match wins; INDEX_NONE means the text is not among the options.
int32 UVessaDropdown::FindOptionIndex(const FText& InOption) const
{
	for (int32 Index = 0; Index < Options.Num(); ++Index)
	{
		if (Options[Index].EqualTo(InOption))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

// An invalid index, including the INDEX_NONE of an empty selection, yields empty text.
FText UVessaDropdown::GetOptionAtIndex(int32 InIndex) const
{
	return Options.IsValidIndex(InIndex) ? Options[InIndex] : FText::GetEmpty();
}

void UVessaDropdown::SetSelectedIndex(int32 InIndex)
{
	// Stored first so that a choice made before binding survives; RefreshOptions hands it to the
	// component later.
	SelectedIndex = InIndex;
	if (DropdownBehaviour)
	{
		DropdownBehaviour->SetValue(InIndex);
	}
}

void UVessaDropdown::SetSelectedOption(const FText& InOption)
{
	const int32 Index = FindOptionIndex(InOption);
	// An unknown text leaves the current selection as it is.
	if (Index != INDEX_NONE)
	{
		SetSelectedIndex(Index);
	}
}

void UVessaDropdown::ClearSelection()
{
	SelectedIndex = INDEX_NONE;
	if (DropdownBehaviour)
	{
		DropdownBehaviour->SetValue(INDEX_NONE);
	}
}

int32 UVessaDropdown::GetSelectedIndex() const
{
	// The component's value wins once it exists, and the stored index stands in before that.
	return DropdownBehaviour ? DropdownBehaviour->GetValue() : SelectedIndex;
}

void UVessaDropdown::SetMaxVisibleItems(int32 InMaxVisibleItems)
{
	// Zero and negative limits become 1, so the list always has room for a row.
	const int32 Clamped = FMath::Max(1, InMaxVisibleItems);
	if (Clamped != MaxVisibleItems)
	{
		MaxVisibleItems = Clamped;
		ApplyStyle();
	}
}

void UVessaDropdown::SetHasDownArrow(bool bInHasDownArrow)
{
	if (bHasDownArrow != bInHasDownArrow)
	{
		bHasDownArrow = bInHasDownArrow;
		if (ArrowNode)
		{
			ArrowNode->SetWidgetActive(bHasDownArrow);
		}
	}
}

void UVessaDropdown::SetTabCommitsHighlightedRow(bool bInTabCommitsHighlightedRow)
{
	bTabCommitsHighlightedRow = bInTabCommitsHighlightedRow;
	if (DropdownBehaviour)
	{
		DropdownBehaviour->SetTabCommitsHighlightedRow(bInTabCommitsHighlightedRow);
	}
}

// A class that is not a user widget counts as no template, and rows then keep their built-in
// label.
UClass* UVessaDropdown::GetEffectiveItemTemplateClass() const
{
	UClass* Class = ItemTemplateClass.Get();
	return Class && Class->IsChildOf(UVessaUserWidget::StaticClass()) ? Class : nullptr;
}

void UVessaDropdown::SetItemTemplateClass(TSubclassOf<UObject> InItemTemplateClass)
{
	UClass* Wanted = InItemTemplateClass.Get();
	UClass* Effective = Wanted && Wanted->IsChildOf(UVessaUserWidget::StaticClass()) ? Wanted : nullptr;
	// Compares the usable classes, so swapping one unusable class for another changes nothing. A
	// real change needs the rows made again, hence the refresh.
	if (Effective == GetEffectiveItemTemplateClass())
	{
		return;
	}
	ItemTemplateClass = InItemTemplateClass;
	RefreshOptions();
	ApplyStyle();
}

void UVessaDropdown::SetStyle(const FVessaDropdownStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// Component events ---------------------------------------------------------------------------------

void UVessaDropdown::HandleValueChanged(int32 Value)
{
	SelectedIndex = Value;
	const TWeakObjectPtr<UVessaDropdown> Self(this);
	const int64 Serial = ++SelectionSerial;
	// Goes through the weak pointer first, because a listener may have destroyed this control, and
	// then checks that no newer change has begun. If a listener for value 2 selects 5, the nested
	// call reports 5 and the outer one stops, so later listeners do not receive the stale 2 last.
	auto Holds = [&Self, Serial] { return Self.IsValid() && Self->SelectionSerial == Serial; };
	OnSelectionChangedNative.Broadcast(Value);
	if (!Holds())
	{
		return;
	}
	OnSelectionChanged.Broadcast(Value);
	if (!Holds())
	{
		return;
	}
	OnValueChangedBP.Broadcast(Value);
}

void UVessaDropdown::HandleOpenChanged(bool bOpen)
{
	bIsOpen = bOpen;
	const TWeakObjectPtr<UVessaDropdown> Self(this);
	const int64 Serial = ++OpenSerial;
	auto Holds = [&Self, Serial] { return Self.IsValid() && Self->OpenSerial == Serial; };
	// Closing only announces itself here; the placement is reset in HandleListHidden, when the
	// list is actually hidden.
	if (!bOpen)
	{
		OnClosedNative.Broadcast();
		if (Holds())
		{
			OnClosed.Broadcast();
		}
		return;
	}
	OnOpeningNative.Broadcast();
	if (!Holds())
	{
		return;
	}
	OnOpening.Broadcast();
	// A listener may have destroyed the control or closed the list again.
	if (!Holds() || !bIsOpen || !IsValid(ListNode))
	{
		return;
	}
	FVessaDropdownStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupDropdownStyle);
	// Restores anchors and pivot, which the offset below relies on, before the size is replaced by
	// the real one.
	ApplyDefaultListPlacement(Resolved);
	const float Height = GetListHeight(Resolved);
	const UVessaWidget* WidthSource = FaceNode ? FaceNode.Get() : ListNode.Get();
	const float Width = WidthSource->GetWidth();
	// Three options of height 30 give a 90-high list centred 45 below the face's bottom edge, as
	// wide as the face.
	ListNode->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, -Height * 0.5), FVector2D(Width, Height));
	LayoutColumns(Resolved);
}

void UVessaDropdown::HandleListHidden()
{
	// Cleared so that later style changes may place the list again, starting with the reset below.
	bPlacedByPopup = false;
	FVessaDropdownStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupDropdownStyle);
	ApplyDefaultListPlacement(Resolved);
}

void UVessaDropdown::PositionList(UVessaWidget* List)
{
	UVessaWidget* Parent = DropdownControlIsLiveWidget(List) ? List->GetParent() : nullptr;
	// Only this control's own list is placed, and both its current parent and the face must be
	// alive, as their transforms are used below.
	if (List != ListNode || !DropdownControlIsLiveWidget(FaceNode) || !DropdownControlIsLiveWidget(Parent))
	{
		return;
	}
	// Set before any layout work, so that ApplyStyle_Implementation leaves the list's placement
	// alone from here on.
	bPlacedByPopup = true;
	FVessaDropdownStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupDropdownStyle);
	const float Height = GetListHeight(Resolved);
	List->SetWidth(FaceNode->GetWidth());
	List->SetHeight(Height);
	LayoutColumns(Resolved);

	// The list's centre goes half its height below the middle of the face's bottom edge. The
	// point is set as the list's location in its parent, whatever anchors the popup layer left it
	// with, so the list meets the face wherever the layer lifted it to.
	const double X = (FaceNode->GetLocalSpaceLeft() + FaceNode->GetLocalSpaceRight()) * 0.5;
	// With the face's bottom at -20 and a 90-high list, the centre lands at -65 and the list's top
	// at -20.
	const double Y = FaceNode->GetLocalSpaceBottom() - Height * 0.5;
	// The root canvas is the common space, because the list's parent need not be the face. Widgets
	// lie in the Y-Z plane here, so X is depth and stays 0.
	const FVector InRoot = FaceNode->GetTransformToRootCanvas().TransformPosition(FVector(0.0, X, Y));
	const FVector Target = Parent->GetTransformToRootCanvas().InverseTransformPosition(InRoot);
	const FVector Current = List->GetRelativeLocation();
	if (FMath::Abs(Current.Y - Target.Y) > DropdownPlacementTolerance || FMath::Abs(Current.Z - Target.Z) > DropdownPlacementTolerance)
	{
		// Only the in-plane position changes; the depth the list already had is kept.
		List->SetRelativeLocation(FVector(Current.X, Target.Y, Target.Z));
	}
}

// Finishes one new row in order: custom content, then icon, then the generated events, so
// listeners receive a row that is already set up.
void UVessaDropdown::HandleItemCreated(int32 Index, UVessaWidget* Row)
{
	if (!DropdownControlIsLiveWidget(Row))
	{
		return;
	}
	if (UClass* ContentClass = GetEffectiveItemTemplateClass(); ContentClass && GetWorld())
	{
		if (UVessaUserWidget* Content = UVessaUserWidget::CreateWidgetInstance(GetWorld(), ContentClass, Row))
		{
			Content->SetDisplayName(TEXT("ItemContent"));
			if (UVessaPanelSlot* Slot = Content->GetPanelSlot())
			{
				Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Fill);
				Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Fill);
			}
			// The custom content takes over the display, so the built-in label is hidden rather
			// than removed.
			if (UVessaWidget* Label = Row->FindChildByDisplayName(TEXT("ItemLabel"), true))
			{
				Label->SetWidgetActive(false);
			}
		}
	}
	// Creating the user widget can run its own code, which may have destroyed the row.
	if (!DropdownControlIsLiveWidget(Row))
	{
		return;
	}
	if (UVessaWidget* Icon = Row->FindChildByDisplayName(TEXT("ItemIcon"), true))
	{
		UObject* Image = OptionIcons.IsValidIndex(Index) ? OptionIcons[Index].Get() : nullptr;
		// Rows without an icon hide the node, including those past the end of a shorter icon
		// array.
		Icon->SetWidgetActive(Image != nullptr);
		if (Image)
		{
			FVessaDropdownStyle Resolved;
			ResolveStyle(Resolved, Style, &VessaControls::LookupDropdownStyle);
			FVessaUIFaceBrush Brush;
			Brush.Image = Image;
			Brush.Tint = FColor(255, 255, 255, 255);
			Brush.ScaleMode = EVessaRectBlockTextureScaleMode::Stretch;
			Brush.DrawMode = EVessaRectBlockTextureDrawMode::Image;
			Brush.Margin = FMargin(0.0f, 0.0f, 0.0f, 0.0f);
			VessaControls::ApplyFaceBrush(Icon, Brush);
			const float Side = Resolved.ItemHeight * DropdownIconScale;
			Icon->SetWidth(Side);
			Icon->SetHeight(Side);
			if (UVessaPanelSlot* Slot = Icon->GetPanelSlot())
			{
				Slot->CaptureAuthoredLayout(true);
			}
		}
	}
	OnItemGeneratedNative.Broadcast(Index, Row);
	OnItemGenerated.Broadcast(Index, Row);
}
