/*
 * Lays out items as wedges of a ring and turns pointer hits, stick directions and steps into a
 * highlight, a selection and an activation. Styling sizes the ring and hub and then rebuilds the
 * wedges, which are cloned from an inactive template and reused by index; angles come from the
 * item weights and run clockwise from the top. Highlight and selection are indices with -1 for
 * none, and a change repaints the wedges and hub before listeners are called. Listeners may
 * destroy the menu or rebuild it, so the code checks a weak pointer between broadcasts. Opening
 * and closing share one pair of tweens.
 */
#include "Controls/VessaRingMenu.h"

#include "Components/UIButton.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaLayoutSelfAuthoredSurface.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaWidgetTree.h"
#include "VessaTweenBPLibrary.h"
#include "Visuals/VessaRingSectorRaycast.h"
#include "Visuals/VessaText.h"

#include <cmath>
#include <utility>

namespace VessaRingMenuInternal
{
constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;

// The floating remainder; a vanishing divisor gives 0.
double Modulo(double Value, double Divisor)
{
	// fmod keeps the sign of the value: -30 over 360 stays -30, and NormalizeDegrees adds the
	// missing turn.
	return FMath::Abs(Divisor) <= 1e-8 ? 0.0 : std::fmod(Value, Divisor);
}

// A widget can still be a valid object after its lifecycle has reached Destroyed, so both are
// tested.
bool IsLiveWidget(const UVessaWidget* Widget)
{
	return Widget && IsValid(Widget) && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}

UVessaRectBlock* BlockOf(UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaRectBlock>(Widget->GetVisual()) : nullptr;
}

UVessaText* TextOf(UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
}

// Pivot and both anchors sit in the middle, so Position is an offset from the parent's centre and,
// as the anchors coincide, the size delta is the full size.
void Centre(UVessaWidget* Widget, FVector2D Position, FVector2D Size)
{
	Widget->SetPivot(FVector2D(0.5, 0.5));
	Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false);
	Widget->SetAnchoredPositionAndSizeDelta(Position, Size);
}

void NotRaycastTarget(UVessaVisual* Visual)
{
	Visual->SetRaycastTarget(false);
}

// At least 1, so a zero or negative style radius still gives a ring with some extent.
float OuterRadiusOf(const FVessaRingMenuStyle& Style)
{
	return FMath::Max(Style.OuterRadius, 1.0f);
}

// Kept between 0 and the outer radius: with an outer radius of 100, an inner one of 120 becomes
// 100 and the ring has no thickness.
float InnerRadiusOf(const FVessaRingMenuStyle& Style)
{
	return FMath::Clamp(Style.InnerRadius, 0.0f, OuterRadiusOf(Style));
}

// The angle brought into [0, 360), whatever its sign or size.
double NormalizeDegrees(double Angle)
{
	// -30 becomes 330, and 770 becomes 50.
	const double Wrapped = Modulo(Angle, 360.0);
	return Wrapped < 0.0 ? Wrapped + 360.0 : Wrapped;
}

// The start belongs to the arc and the end does not, so an angle on the border of two neighbours
// falls to the later one. With start 350 and sweep 40, angle 10 lies 20 in and matches, while
// angle 30 lies 40 in and does not.
bool IsAngleInArc(double Angle, double Start, double Sweep)
{
	// Normalised rather than offset by a fixed 720: start angles past 720 (a start of 500 puts
	// the fourth wedge's start at 770) would otherwise leave a negative remainder that every
	// sweep takes in.
	return Sweep > 0.0 && (Sweep >= 360.0 || NormalizeDegrees(Angle - Start) < Sweep);
}
}

namespace VessaControls
{
void SetRingShape(UVessaWidget* Widget, float OuterRadius, float InnerRadius)
{
	UVessaRectBlock* Block = VessaRingMenuInternal::BlockOf(Widget);
	if (!Block)
	{
		return;
	}
	// The floor keeps the division below defined when the radius is 0, which happens for a hub
	// without a hole to fill.
	const float Outer = FMath::Max(OuterRadius, 0.0001f);
	Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Percentage);
	Block->SetCornerRadius(FVector4f(1.0f, 1.0f, 1.0f, 1.0f));
	// The ring is the border of a circle, so the visual's colour paints it.
	Block->SetEnableBody(false);
	Block->SetEnableBorder(true);
	Block->SetBorderWidthUnitMode(EVessaRectBlockUnitMode::Percentage);
	// The border width is a share of the outer radius: outer 100 and inner 40 give 0.6, and inner
	// 0 gives 1, a full disc, which is how the hub is drawn.
	Block->SetBorderWidth((Outer - FMath::Clamp(InnerRadius, 0.0f, Outer)) / Outer);
	Block->SetBorderColor(FColor(255, 255, 255, 255));
}

void SetRadialFillArc(UVessaWidget* Widget, float Start, float Sweep)
{
	UVessaRectBlock* Block = VessaRingMenuInternal::BlockOf(Widget);
	if (!Block)
	{
		return;
	}
	// A sweep of 360 or more switches the radial fill off, leaving the whole ring drawn.
	const float Clamped = FMath::Clamp(Sweep, 0.0f, 360.0f);
	Block->SetEnableRadialFill(Clamped < 360.0f);
	Block->SetRadialFillCenterUnitMode(EVessaRectBlockUnitMode::Percentage);
	Block->SetRadialFillCenter(FVector2f(0.5f, 0.5f));
	// The block's fill starts from its own zero; -90 lines it up with the compass.
	Block->SetRadialFillRotation(Start - 90.0f);
	Block->SetRadialFillAngle(Clamped);
}
}

// Backdrop, hub and hub label, declared with false, are checked for null before use, so the menu
// also runs without them. Wedge root and template are needed for wedges to appear.
void UVessaRingMenu::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Ring")), &RingNode, true});
	OutParts.Add({FName(TEXT("Wedges")), &WedgeRootNode, true});
	OutParts.Add({FName(TEXT("WedgeTemplate")), &WedgeTemplateNode, true});
	OutParts.Add({FName(TEXT("Backdrop")), &BackdropNode, false});
	OutParts.Add({FName(TEXT("Hub")), &HubNode, false});
	OutParts.Add({FName(TEXT("HubLabel")), &HubLabelNode, false});
}

// Specs are put together from the leaves up, because each is moved into its parent and has to be
// complete by then.
void UVessaRingMenu::BuildDefaultParts()
{
	using namespace VessaRingMenuInternal;
	FVessaWidgetSpec Icon;
	Icon.Name = FName(TEXT("Icon"));
	Icon.VisualClass = UVessaRectBlock::StaticClass();
	// Icon and label take no hits, which leaves the wedge beneath them, the one with the button,
	// to receive the pointer.
	Icon.OnVisualCreated<UVessaVisual>(&NotRaycastTarget);

	FVessaWidgetSpec Label;
	Label.Name = FName(TEXT("Label"));
	Label.VisualClass = UVessaText::StaticClass();
	Label.OnVisualCreated(&VessaPartInit::TextCentered).OnVisualCreated<UVessaVisual>(&NotRaycastTarget);

	FVessaWidgetSpec Content;
	// LayoutWedge and RefreshWedgeColors find "Content", "Icon" and "Label" by these names, so a
	// rename has to be made there too.
	Content.Name = FName(TEXT("Content"));
	Content.AddChildren(std::move(Icon), std::move(Label));

	FVessaWidgetSpec Template;
	Template.Name = FName(TEXT("WedgeTemplate"));
	Template.VisualClass = UVessaRectBlock::StaticClass();
	// The template itself stays inactive; CreateWedge switches each clone on.
	Template.WithButton().OnWidgetCreated(&VessaPartInit::Deactivate);
	Template.AddChild(std::move(Content));

	FVessaWidgetSpec Wedges;
	Wedges.Name = FName(TEXT("Wedges"));
	Wedges.OnWidgetCreated(&VessaPartInit::StretchToParent);
	Wedges.AddChild(std::move(Template));

	FVessaWidgetSpec Backdrop;
	Backdrop.Name = FName(TEXT("Backdrop"));
	Backdrop.VisualClass = UVessaRectBlock::StaticClass();
	Backdrop.OnWidgetCreated(&VessaPartInit::StretchToParent).OnVisualCreated<UVessaVisual>(&NotRaycastTarget);

	FVessaWidgetSpec HubLabel;
	HubLabel.Name = FName(TEXT("HubLabel"));
	HubLabel.VisualClass = UVessaText::StaticClass();
	HubLabel.OnVisualCreated(&VessaPartInit::TextCentered).OnVisualCreated<UVessaVisual>(&NotRaycastTarget);

	FVessaWidgetSpec Hub;
	Hub.Name = FName(TEXT("Hub"));
	Hub.VisualClass = UVessaRectBlock::StaticClass();
	Hub.OnVisualCreated<UVessaVisual>(&NotRaycastTarget);
	Hub.AddChild(std::move(HubLabel));

	FVessaWidgetSpec Ring;
	Ring.Name = FName(TEXT("Ring"));
	Ring.OnWidgetCreated(&VessaPartInit::StretchToParent);
	Ring.AddChildren(std::move(Backdrop), std::move(Wedges), std::move(Hub));
	UVessaWidget::BuildFromSpec(this, std::move(Ring));
}

void UVessaRingMenu::OnPartsBound()
{
	// A layout self that is already present is kept.
	if (!GetLayoutSelf())
	{
		CreateNewLayoutSelf(UVessaLayoutSelfAuthoredSurface::StaticClass());
	}
}

// Resolved anew on each call and not cached, so the angle getters follow a style change at once.
FVessaRingMenuStyle UVessaRingMenu::ResolvedStyle() const
{
	FVessaRingMenuStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupRingMenuStyle);
	return Resolved;
}

void UVessaRingMenu::ApplyStyle_Implementation()
{
	using namespace VessaRingMenuInternal;
	const FVessaRingMenuStyle Resolved = ResolvedStyle();
	const float R = OuterRadiusOf(Resolved);
	const float Inner = InnerRadiusOf(Resolved);

	// The widget is a square as wide as the ring's diameter; the growth of a highlighted wedge
	// reaches beyond it.
	SetWidth(2.0f * R);
	SetHeight(2.0f * R);
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
	if (BackdropNode)
	{
		VessaControls::SetRingShape(BackdropNode, R, Inner);
		VessaControls::SetRadialFillArc(BackdropNode, Resolved.StartAngle, Resolved.SweepAngle);
		if (UVessaVisual* Visual = BackdropNode->GetVisual())
		{
			Visual->SetColor(Resolved.BackdropColor);
		}
		Centre(BackdropNode, FVector2D(0.0, 0.0), FVector2D(2.0 * R, 2.0 * R));
	}
	if (HubNode)
	{
		// The hub is a disc that fills the hole exactly, and it is hidden below when the inner
		// radius leaves no hole.
		VessaControls::SetRingShape(HubNode, Inner, 0.0f);
		VessaControls::SetRadialFillArc(HubNode, 0.0f, 360.0f);
		if (UVessaVisual* Visual = HubNode->GetVisual())
		{
			Visual->SetColor(Resolved.HubColor);
		}
		Centre(HubNode, FVector2D(0.0, 0.0), FVector2D(2.0 * Inner, 2.0 * Inner));
		HubNode->SetWidgetActive(Inner > 0.0001f);
	}
	if (HubLabelNode)
	{
		if (UVessaText* Text = TextOf(HubLabelNode))
		{
			Text->SetColor(Resolved.HubTextColor);
			Text->SetFontSize(Resolved.HubFontSize);
			if (Resolved.Font)
			{
				Text->SetFont(Resolved.Font);
			}
		}
		// The label's square is the hole's diameter less one font size: inner radius 60 and font
		// size 20 give 100. It never goes below 0.
		const double Side = FMath::Max(2.0 * Inner - Resolved.HubFontSize, 0.0);
		Centre(HubLabelNode, FVector2D(0.0, 0.0), FVector2D(Side, Side));
	}
	// Comes last because it broadcasts for the wedges, and a listener may destroy this menu. It
	// also means that a restyle raises the wedge events again.
	RebuildItems();
}

void UVessaRingMenu::SetStyle(const FVessaRingMenuStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// Arc geometry -----------------------------------------------------------------------------------

float UVessaRingMenu::ItemWeight(int32 Index) const
{
	// A weight of 0 or less counts as 1, so no item vanishes from the ring. The index is not
	// checked here.
	const float Weight = Items[Index].Weight;
	return Weight > 0.0f ? Weight : 1.0f;
}

float UVessaRingMenu::TotalWeight() const
{
	float Total = 0.0f;
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		Total += ItemWeight(Index);
	}
	// Without items the sum is 0 and the result is 1, which keeps it usable as a divisor.
	return Total <= 0.0001f ? static_cast<float>(FMath::Max(Items.Num(), 1)) : Total;
}

// The item's share of the arc: weights 1, 2, 1 on a sweep of 360 give 90, 180 and 90 degrees.
float UVessaRingMenu::GetItemSweepAngle(int32 InIndex) const
{
	if (!Items.IsValidIndex(InIndex))
	{
		return 0.0f;
	}
	const float Sweep = FMath::Clamp(ResolvedStyle().SweepAngle, 0.0f, 360.0f);
	return ItemWeight(InIndex) / TotalWeight() * Sweep;
}

// Adds up the shares before the item: with weights 1, 2, 1, start 0 and sweep 360, item 2 starts
// at 3/4 of 360, which is 270. The result is not wrapped and may pass 360. An invalid index gives
// 0, which is also a real angle.
float UVessaRingMenu::GetItemStartAngle(int32 InIndex) const
{
	if (!Items.IsValidIndex(InIndex))
	{
		return 0.0f;
	}
	const FVessaRingMenuStyle Resolved = ResolvedStyle();
	const float Sweep = FMath::Clamp(Resolved.SweepAngle, 0.0f, 360.0f);
	float Before = 0.0f;
	for (int32 Index = 0; Index < InIndex; ++Index)
	{
		Before += ItemWeight(Index);
	}
	return Resolved.StartAngle + Before / TotalWeight() * Sweep;
}

float UVessaRingMenu::GetItemMidAngle(int32 InIndex) const
{
	return Items.IsValidIndex(InIndex) ? GetItemStartAngle(InIndex) + GetItemSweepAngle(InIndex) * 0.5f : 0.0f;
}

// Returns the first wedge that holds the angle, enabled or not, and -1 for the empty part of an
// open arc or an empty menu. Gaps between drawn wedges do not count, since the full sweep is
// tested.
int32 UVessaRingMenu::IndexAtAngle(float InAngleDegrees) const
{
	const double Angle = VessaRingMenuInternal::NormalizeDegrees(static_cast<double>(InAngleDegrees));
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		if (VessaRingMenuInternal::IsAngleInArc(Angle, GetItemStartAngle(Index), GetItemSweepAngle(Index)))
		{
			return Index;
		}
	}
	return -1;
}

// Highlight, selection, activation ---------------------------------------------------------------

void UVessaRingMenu::HighlightByDirection(FVector2D InDirection)
{
	const double Length = InDirection.Size();
	// The first test rules out a zero vector even when the dead zone is 0. A stick inside the dead
	// zone clears the highlight.
	if (Length > 0.0001 && Length >= StickDeadZone)
	{
		// X before Y measures from straight up and clockwise, matching the wedge angles: (1, 0)
		// gives 90, and (-1, 0) gives -90, then 270 after the added turn.
		const double Angle = VessaRingMenuInternal::Modulo(std::atan2(InDirection.X, InDirection.Y) / VessaRingMenuInternal::DegreesToRadians + 360.0, 360.0);
		HighlightByAngle(static_cast<float>(Angle));
	}
	else
	{
		SetHighlightedIndex(-1);
	}
}

void UVessaRingMenu::StepHighlight(int32 InDelta)
{
	const int32 Count = Items.Num();
	if (Count == 0 || InDelta == 0)
	{
		return;
	}
	const int32 Step = InDelta > 0 ? 1 : -1;
	// Only a closed circle wraps around; an open arc stops at its ends.
	const bool bWraps = ResolvedStyle().SweepAngle >= 360.0f;
	// With nothing highlighted the walk starts just outside the list, so among 6 items a forward
	// step tries 0 first and a backward step tries 5.
	int32 Base = HighlightedIndex != -1 ? HighlightedIndex : (InDelta > 0 ? -1 : Count);
	for (int32 Repeat = 0; Repeat < FMath::Abs(InDelta); ++Repeat)
	{
		int32 Candidate = Base;
		bool bFound = false;
		// Disabled items are passed over. At most Count tries are made, so a menu with no enabled
		// item ends the search instead of circling for ever.
		for (int32 Tried = 0; Tried < Count; ++Tried)
		{
			Candidate += Step;
			if (Candidate < 0 || Candidate >= Count)
			{
				if (!bWraps)
				{
					return;
				}
				// Brings the index back in from either side: with 6 items, -1 becomes 5 and 6
				// becomes 0.
				Candidate = (Candidate % Count + Count) % Count;
			}
			if (Items[Candidate].bEnabled)
			{
				bFound = true;
				break;
			}
		}
		if (!bFound)
		{
			return;
		}
		Base = Candidate;
	}
	SetHighlightedIndex(Base);
}

// An invalid or disabled index clears the highlight instead of being refused. The new index is
// stored before the wedges and hub are refreshed, because those methods read it.
void UVessaRingMenu::SetHighlightedIndex(int32 InIndex)
{
	const int32 Index = Items.IsValidIndex(InIndex) && Items[InIndex].bEnabled ? InIndex : -1;
	if (Index == HighlightedIndex)
	{
		return;
	}
	const int32 Previous = HighlightedIndex;
	HighlightedIndex = Index;
	const FVessaRingMenuStyle Resolved = ResolvedStyle();
	// Either index can be -1 here; ResizeWedge finds no widget for it and does nothing.
	ResizeWedge(Previous, false, Resolved);
	ResizeWedge(Index, true, Resolved);
	RefreshWedgeColors();
	RefreshHubLabel();
	// A listener may destroy the menu, so the weak pointer is tested before members are touched
	// again.
	TWeakObjectPtr<UVessaRingMenu> Self(this);
	OnHighlightChangedNative.Broadcast(Index);
	if (!Self.IsValid())
	{
		return;
	}
	OnHighlightChanged.Broadcast(Index);
	if (Self.IsValid() && bSelectOnHighlight && Index != -1)
	{
		SetSelectedIndex(Index);
	}
}

// Unlike the highlight, a selection may rest on a disabled item; only the range is checked.
// Listeners hear nothing when the index stays the same.
void UVessaRingMenu::SetSelectedIndex(int32 InIndex)
{
	const int32 Index = Items.IsValidIndex(InIndex) ? InIndex : -1;
	if (Index == SelectedIndex)
	{
		return;
	}
	SelectedIndex = Index;
	RefreshWedgeColors();
	RefreshHubLabel();
	TWeakObjectPtr<UVessaRingMenu> Self(this);
	OnSelectionChangedNative.Broadcast(Index);
	if (Self.IsValid())
	{
		OnSelectionChanged.Broadcast(Index);
	}
	if (Self.IsValid())
	{
		OnValueChangedBP.Broadcast(Index);
	}
}

// Repaints even when the index is unchanged, and raises no selection event.
void UVessaRingMenu::SetSelectedIndexWithoutNotify(int32 InIndex)
{
	SelectedIndex = Items.IsValidIndex(InIndex) ? InIndex : -1;
	RefreshWedgeColors();
	RefreshHubLabel();
}

void UVessaRingMenu::ActivateHighlighted()
{
	if (Items.IsValidIndex(HighlightedIndex) && Items[HighlightedIndex].bEnabled)
	{
		ActivateItem(HighlightedIndex);
	}
}

void UVessaRingMenu::ActivateItem(int32 Index)
{
	if (!Items.IsValidIndex(Index))
	{
		return;
	}
	// Copied before the selection changes, since a selection listener may replace Items and the
	// activation event still has to carry this item's tag.
	const FName Tag = Items[Index].Tag;
	TWeakObjectPtr<UVessaRingMenu> Self(this);
	// With deselection allowed, activating selected item 2 sets the selection to -1. The
	// activation event below is raised with index 2 all the same.
	SetSelectedIndex(bAllowDeselect && Index == SelectedIndex ? -1 : Index);
	if (!Self.IsValid())
	{
		return;
	}
	OnItemActivatedNative.Broadcast(Index, Tag);
	if (Self.IsValid())
	{
		OnItemActivated.Broadcast(Index, Tag);
	}
}

UVessaWidget* UVessaRingMenu::GetWedgeWidget(int32 InIndex) const
{
	return WedgeNodes.IsValidIndex(InIndex) ? WedgeNodes[InIndex].Get() : nullptr;
}

void UVessaRingMenu::SetHubText(const FText& InHubText)
{
	HubText = InHubText;
	RefreshHubLabel();
}

void UVessaRingMenu::SetHubFollowsHighlight(bool bInHubFollowsHighlight)
{
	bHubFollowsHighlight = bInHubFollowsHighlight;
	RefreshHubLabel();
}

void UVessaRingMenu::SetShowLabels(bool bInShowLabels)
{
	// Showing or hiding labels changes the height and position of the wedge contents, hence the
	// full restyle. An unchanged value skips it, and with it the wedge events.
	if (bShowLabels != bInShowLabels)
	{
		bShowLabels = bInShowLabels;
		ApplyStyle();
	}
}

void UVessaRingMenu::SetLabelFacing(EVessaRingLabelFacing InFacing)
{
	if (LabelFacing != InFacing)
	{
		LabelFacing = InFacing;
		ApplyStyle();
	}
}

// Passing the menu's own Items is allowed and just rebuilds. The highlight is dropped without an
// event, while the selection survives as an index if that is still in range.
void UVessaRingMenu::SetItems(const TArray<FVessaRingMenuItem>& InItems)
{
	if (&InItems != &Items)
	{
		Items = InItems;
	}
	HighlightedIndex = -1;
	RebuildItems();
}

void UVessaRingMenu::SetWedgeTemplateClass(TSubclassOf<UVessaUserWidget> InWedgeTemplateClass)
{
	// Classes that are not user widgets count as none, so a change from one such class to another,
	// or to null, leaves the wedges alone.
	auto Resolve = [](UClass* Class) { return Class && Class->IsChildOf(UVessaUserWidget::StaticClass()) ? Class : nullptr; };
	if (Resolve(WedgeTemplateClass.Get()) == Resolve(InWedgeTemplateClass.Get()))
	{
		return;
	}
	WedgeTemplateClass = InWedgeTemplateClass;
	// Existing wedges have to go, because template content is created together with the wedge. The
	// loop runs over a copy, so changes to WedgeNodes during destruction cannot upset it.
	for (UVessaWidget* Wedge : TArray<TObjectPtr<UVessaWidget>>(WedgeNodes))
	{
		if (VessaRingMenuInternal::IsLiveWidget(Wedge))
		{
			Wedge->DestroyWidget();
		}
	}
	WedgeNodes.Reset();
	RebuildItems();
}

// Wedges -----------------------------------------------------------------------------------------

void UVessaRingMenu::RebuildItems()
{
	using namespace VessaRingMenuInternal;
	// Items set before the parts exist stay stored; ApplyStyle calls this again later.
	if (!IsLiveWidget(WedgeRootNode) || !IsLiveWidget(WedgeTemplateNode))
	{
		return;
	}
	const FVessaRingMenuStyle Resolved = ResolvedStyle();
	if (!Items.IsValidIndex(SelectedIndex))
	{
		SelectedIndex = -1;
	}
	if (!Items.IsValidIndex(HighlightedIndex))
	{
		HighlightedIndex = -1;
	}
	// Wedges are reused and the difference is made up at the end of the list: going from 5 items
	// to 3 destroys wedges 4 and 3 and keeps 0 to 2.
	while (WedgeNodes.Num() > Items.Num())
	{
		UVessaWidget* Last = WedgeNodes.Pop();
		if (IsLiveWidget(Last))
		{
			Last->DestroyWidget();
		}
	}
	while (WedgeNodes.Num() < Items.Num())
	{
		// A failed clone adds nothing to the list, so without the break this loop would not end.
		if (!CreateWedge(WedgeNodes.Num()))
		{
			break;
		}
	}
	for (int32 Index = 0; Index < WedgeNodes.Num(); ++Index)
	{
		LayoutWedge(Index, Resolved);
	}
	RefreshWedgeColors();
	RefreshHubLabel();

	TWeakObjectPtr<UVessaRingMenu> Self(this);
	// A listener may call SetItems and start another rebuild from inside the broadcast. The serial
	// then differs, and this loop stops instead of announcing wedges from an outdated list.
	const int64 Serial = ++RebuildSerial;
	for (int32 Index = 0; Index < WedgeNodes.Num(); ++Index)
	{
		UVessaWidget* Wedge = WedgeNodes[Index];
		OnWedgeGeneratedNative.Broadcast(Index, Wedge);
		if (!Self.IsValid() || RebuildSerial != Serial)
		{
			return;
		}
		OnWedgeGenerated.Broadcast(Index, Wedge);
		if (!Self.IsValid() || RebuildSerial != Serial || !WedgeNodes.IsValidIndex(Index + 1))
		{
			return;
		}
	}
}

// Index has to be the next free slot, because the wedge is appended and its callbacks capture the
// number. It stays right because wedges are added and removed at the end, or all dropped together.
bool UVessaRingMenu::CreateWedge(int32 Index)
{
	UObject* Outer = WidgetTree ? static_cast<UObject*>(WidgetTree.Get()) : static_cast<UObject*>(this);
	UVessaWidget* Wedge = UVessaUserWidget::CloneWidget(Outer, WedgeTemplateNode, WedgeRootNode);
	if (!Wedge)
	{
		return false;
	}
	Wedge->SetDisplayName(FString::Printf(TEXT("Wedge_%d"), Index));
	Wedge->SetWidgetActive(true);
	if (UUIButton* Button = VessaControls::FindButtonComponent(Wedge))
	{
		Button->SetTransitionTarget(Wedge->GetVisual());
		// Enabled state and range are read at click time, as Items may have changed since the
		// wedge was made.
		Button->OnClickNative.AddWeakLambda(this, [this, Index] {
			if (bOpen && Items.IsValidIndex(Index) && Items[Index].bEnabled)
			{
				ActivateItem(Index);
			}
		});
		Button->OnHoveredNative.AddWeakLambda(this, [this, Index] {
			if (bOpen)
			{
				SetHighlightedIndex(Index);
			}
		});
		// Clears the highlight only if this wedge still has it; if the hover on a neighbour is
		// reported first, that neighbour keeps it.
		Button->OnUnhoveredNative.AddWeakLambda(this, [this, Index] {
			if (Index == HighlightedIndex)
			{
				SetHighlightedIndex(-1);
			}
		});
	}
	UClass* ContentClass = WedgeTemplateClass.Get();
	if (ContentClass && ContentClass->IsChildOf(UVessaUserWidget::StaticClass()) && GetWorld())
	{
		if (UVessaUserWidget* Content = UVessaUserWidget::CreateWidgetInstance(GetWorld(), ContentClass, Wedge))
		{
			Content->SetDisplayName(TEXT("WedgeContent"));
		}
	}
	if (UVessaVisual* Visual = Wedge->GetVisual())
	{
		// Each wedge gets its own hit shape, since the square widgets overlap completely.
		// LayoutWedge and ResizeWedge fill in its radii and angles.
		Visual->SetCustomRaycastObject(NewObject<UVessaRingSectorRaycast>(Visual));
		Visual->SetRaycastType(EVessaVisualRaycastType::Custom);
	}
	WedgeNodes.Add(Wedge);
	return true;
}

void UVessaRingMenu::ResizeWedge(int32 Index, bool bHighlighted, const FVessaRingMenuStyle& Resolved)
{
	using namespace VessaRingMenuInternal;
	UVessaWidget* Wedge = GetWedgeWidget(Index);
	if (!IsLiveWidget(Wedge))
	{
		return;
	}
	const float R = OuterRadiusOf(Resolved);
	// Growth goes outwards only. With radius 100, inner 40 and growth 10, the widget becomes 220
	// wide and the border share rises from 0.6 to 70/110, so the inner edge stays at 40.
	const float Outer = R + (bHighlighted ? FMath::Max(Resolved.HighlightGrowth, 0.0f) : 0.0f);
	Centre(Wedge, FVector2D(0.0, 0.0), FVector2D(2.0 * Outer, 2.0 * Outer));
	VessaControls::SetRingShape(Wedge, Outer, InnerRadiusOf(Resolved));
	// In Slice mode radius 100 and scale 1.5 give a hit radius of 150, and a scale of 0 or less
	// passes 0. Otherwise the hit radius follows the drawn edge, growth included.
	if (UVessaRingSectorRaycast* Hit = Wedge->GetVisual() ? Cast<UVessaRingSectorRaycast>(Wedge->GetVisual()->GetCustomRaycastObject()) : nullptr)
	{
		// A slice reaches as far as its scale says, highlighted or not.
		Hit->OuterRadius = HitArea == EVessaRingHitArea::Slice ? (SliceHitRadiusScale > 0.0f ? R * SliceHitRadiusScale : 0.0f) : Outer;
	}
}

void UVessaRingMenu::LayoutWedge(int32 Index, const FVessaRingMenuStyle& Resolved)
{
	using namespace VessaRingMenuInternal;
	UVessaWidget* Wedge = GetWedgeWidget(Index);
	if (!IsLiveWidget(Wedge) || !Items.IsValidIndex(Index))
	{
		return;
	}
	const FVessaRingMenuItem& Item = Items[Index];
	const float R = OuterRadiusOf(Resolved);
	const float Inner = InnerRadiusOf(Resolved);
	const float Start = GetItemStartAngle(Index);
	const float Sweep = GetItemSweepAngle(Index);

	// Passes on the current highlight, so a rebuild does not shrink a highlighted wedge.
	ResizeWedge(Index, Index == HighlightedIndex, Resolved);
	// The gap is cut from the drawn arc only; the hit area keeps the whole sweep.
	const float Gap = FMath::Clamp(Resolved.ItemGapAngle, 0.0f, FMath::Max(Sweep - 0.5f, 0.0f));
	// Half the gap comes off each side: sweep 60 and gap 4 draw 56 degrees starting 2 later. The
	// gap is capped so that half a degree remains; sweep 3 with gap 5 uses a gap of 2.5.
	VessaControls::SetRadialFillArc(Wedge, Start + Gap / 2.0f, Sweep - Gap);
	if (UVessaRingSectorRaycast* Hit = Wedge->GetVisual() ? Cast<UVessaRingSectorRaycast>(Wedge->GetVisual()->GetCustomRaycastObject()) : nullptr)
	{
		// A positive dead zone radius replaces the ring's inner radius for hits, without changing
		// what is drawn.
		Hit->InnerRadius = DeadZoneRadius > 0.0f ? DeadZoneRadius : Inner;
		Hit->StartAngle = Start;
		Hit->SweepAngle = Sweep;
	}
	Wedge->SetInteractable(Item.bEnabled ? EVessaWidgetInteractableType::Enabled : EVessaWidgetInteractableType::Disabled);

	const bool bIconShown = Item.Icon.Image != nullptr;
	const bool bLabelShown = bShowLabels && !Item.Label.IsEmpty();
	const bool bIconSizeUnset = FMath::Abs(Item.Icon.ImageSize.X) <= 0.0001 && FMath::Abs(Item.Icon.ImageSize.Y) <= 0.0001;
	const FVector2D IconSize = bIconSizeUnset ? Resolved.IconSize : Item.Icon.ImageSize;
	const double B = bIconShown ? IconSize.Y : 0.0;
	// Without a stated height the label gets 2.6 font sizes, so font size 10 gives 26. A hidden
	// label takes no height.
	const double LabelH = bLabelShown ? (Resolved.LabelHeight > 0.0f ? Resolved.LabelHeight : Resolved.FontSize * 2.6) : 0.0;
	const double C = bIconShown && bLabelShown ? FMath::Max(Resolved.IconSpacing, 0.0f) : 0.0;
	// Height of the stacked content: a 32 high icon, spacing 4 and a 20 high label make 56. The
	// spacing counts only when both are shown.
	const double H = C + B + LabelH;

	// Without a stated radius the content sits halfway between the edges: 100 and 40 give 70. At a
	// mid angle of 90 that places it at (70, 0), right of the centre.
	const double D = Resolved.ContentRadius > 0.0f ? Resolved.ContentRadius : (R + Inner) * 0.5;
	const double Mid = GetItemMidAngle(Index);
	const FVector2D Centre2D(D * std::sin(Mid * DegreesToRadians), D * std::cos(Mid * DegreesToRadians));
	// Tangential turns the content by the wedge's mid angle and radial by 90 less, so a radial
	// label at 90 degrees has no rotation. Other facings stay upright.
	const double Rotation = LabelFacing == EVessaRingLabelFacing::Tangential ? Mid : LabelFacing == EVessaRingLabelFacing::Radial ? Mid - 90.0 : 0.0;

	UVessaWidget* WedgeContent = Wedge->FindChildByDisplayName(TEXT("WedgeContent"));
	UVessaUserWidget* UserContent = Cast<UVessaUserWidget>(WedgeContent);
	if (UserContent)
	{
		FVector2D Size(Resolved.ContentWidth, Resolved.ContentWidth);
		const UVessaWidget* TreeRoot = UserContent->GetWidgetTree() ? UserContent->GetWidgetTree()->GetRootWidget() : nullptr;
		// The size delta is a real size only when the root's anchors coincide. A stretched root,
		// or one with a zero side, gets a square of ContentWidth instead.
		if (TreeRoot && TreeRoot->GetAnchorMin() == TreeRoot->GetAnchorMax() && TreeRoot->GetSizeDelta().X > 0.0 && TreeRoot->GetSizeDelta().Y > 0.0)
		{
			Size = TreeRoot->GetSizeDelta();
		}
		Centre(UserContent, Centre2D, Size);
		UserContent->SetRenderRotation(FRotator(0.0, 0.0, Rotation));
	}
	UVessaWidget* Content = Wedge->FindChildByDisplayName(TEXT("Content"));
	if (!Content)
	{
		return;
	}
	// Any "WedgeContent" takes the wedge over, a plain widget as well as a user widget.
	Content->SetWidgetActive(WedgeContent == nullptr);
	Centre(Content, Centre2D, FVector2D(Resolved.ContentWidth, H));
	Content->SetRenderRotation(FRotator(0.0, 0.0, Rotation));
	if (UVessaWidget* Icon = Content->FindChildByDisplayName(TEXT("Icon")))
	{
		Icon->SetWidgetActive(bIconShown);
		VessaControls::ApplyFaceBrush(Icon, Item.Icon);
		VessaControls::SetUniformCornerRadius(Icon, 0.0f);
		// Stacked from the top: with a height of 56, a 32 high icon is centred at 28 - 16 = 12.
		Centre(Icon, FVector2D(0.0, H / 2.0 - B / 2.0), IconSize);
	}
	if (UVessaWidget* Label = Content->FindChildByDisplayName(TEXT("Label")))
	{
		Label->SetWidgetActive(bLabelShown);
		if (UVessaText* Text = TextOf(Label))
		{
			Text->SetText(Item.Label);
			Text->SetFontSize(Resolved.FontSize);
			if (Resolved.Font)
			{
				Text->SetFont(Resolved.Font);
			}
		}
		// Continues below the icon and spacing: 28 - 32 - 4 - 10 = -18, so a 20 high label ends at
		// -28, the lower edge.
		Centre(Label, FVector2D(0.0, H / 2.0 - B - C - LabelH / 2.0), FVector2D(Resolved.ContentWidth, LabelH));
	}
}

void UVessaRingMenu::RefreshWedgeColors()
{
	using namespace VessaRingMenuInternal;
	const FVessaRingMenuStyle Resolved = ResolvedStyle();
	// Both lists bound the loop, because a failed clone can leave fewer wedges than items.
	for (int32 Index = 0; Index < WedgeNodes.Num() && Index < Items.Num(); ++Index)
	{
		UVessaWidget* Wedge = WedgeNodes[Index];
		if (!IsLiveWidget(Wedge))
		{
			continue;
		}
		const FVessaRingMenuItem& Item = Items[Index];
		// Disabled beats selected, and selected beats the item's own colour. The result becomes
		// the button's normal colour, so a wedge returns to it when the pointer leaves.
		const FColor Normal = !Item.bEnabled ? Resolved.WedgeDisabled
			: Index == SelectedIndex		 ? Resolved.WedgeSelected
			: Item.bOverrideColor			 ? Item.Color
											 : Resolved.WedgeNormal;
		if (UUIButton* Button = VessaControls::FindButtonComponent(Wedge))
		{
			Button->SetNormalColor(Normal);
			Button->SetHoveredColor(Resolved.WedgeHovered);
			Button->SetPressedColor(Resolved.WedgePressed);
			Button->SetDisabledColor(Resolved.WedgeDisabled);
			Button->SetFocusedColor(Resolved.WedgeFocused);
			Button->SetUseFocusedVisuals(true);
			Button->SetAnimDuration(Resolved.TransitionDuration);
		}
		// The highlighted wedge's colour belongs to its button's state transition.
		if (UVessaVisual* Visual = Wedge->GetVisual(); Visual && !(Index == HighlightedIndex && Item.bEnabled))
		{
			Visual->SetColor(Normal);
		}
		// Reaches the label of the built-in content; colours inside a "WedgeContent" widget are
		// left to that widget.
		UVessaWidget* Content = Wedge->FindChildByDisplayName(TEXT("Content"));
		if (UVessaText* Text = TextOf(Content ? Content->FindChildByDisplayName(TEXT("Label")) : nullptr))
		{
			Text->SetColor(!Item.bEnabled ? Resolved.LabelDisabledColor : Index == SelectedIndex ? Resolved.LabelSelectedColor : Resolved.LabelColor);
		}
	}
}

// The highlight goes before the selection. An item with an empty label still replaces the hub
// text.
void UVessaRingMenu::RefreshHubLabel()
{
	UVessaText* Text = VessaRingMenuInternal::TextOf(HubLabelNode);
	if (!Text)
	{
		return;
	}
	// Following the highlight shows an item's label only while an index names one; with nothing
	// highlighted or selected the hub keeps its own text rather than going blank.
	FText Shown = HubText;
	if (bHubFollowsHighlight)
	{
		if (Items.IsValidIndex(HighlightedIndex))
		{
			Shown = Items[HighlightedIndex].Label;
		}
		else if (Items.IsValidIndex(SelectedIndex))
		{
			Shown = Items[SelectedIndex].Label;
		}
	}
	Text->SetText(Shown);
}

// Opening and closing ----------------------------------------------------------------------------

void UVessaRingMenu::KillOpenTweens()
{
	// Loops over the addresses of the two members, so that clearing the pointer clears the member
	// itself and not a copy.
	for (TWeakObjectPtr<UVessaTweener>* Tween : {&OpenFadeTween, &OpenScaleTween})
	{
		if (UVessaTweener* Running = Tween->Get())
		{
			UVessaTweenBPLibrary::KillIfIsTweening(this, Running, false);
		}
		*Tween = nullptr;
	}
}

void UVessaRingMenu::Open()
{
	if (!VessaRingMenuInternal::IsLiveWidget(RingNode))
	{
		return;
	}
	// Focus is captured before the ring is shown. Calling Open on an open menu keeps the earlier
	// snapshot, so Close still leads back to where focus was at first.
	if (!bOpen || !FocusSnapshot.bCaptured)
	{
		FocusSnapshot.Capture(RingNode);
	}
	bOpen = true;
	// A fade-out may still be running; it has to stop before the start values below are set, or it
	// would go on changing them.
	KillOpenTweens();
	RingNode->SetWidgetActive(true);
	if (bRaycastSuspendedByClose)
	{
		bRaycastSuspendedByClose = false;
		RingNode->SetRaycastable(RaycastableBeforeClose);
	}
	const FVessaRingMenuStyle Resolved = ResolvedStyle();
	const float Duration = Resolved.OpenDuration;
	const float From = FMath::Max(Resolved.OpenScaleFrom, 0.01f);
	if (Duration > 0.0f)
	{
		RingNode->SetRenderOpacity(0.0f);
		RingNode->SetRelativeScale(FVector(1.0, From, From));
		UVessaTweener* Fade = RingNode->RenderOpacityTo(1.0f, Duration, 0.0f, EVessaTweenEase::OutCubic);
		UVessaTweener* Scale = RingNode->LocalScaleTo(FVector(1.0, 1.0, 1.0), Duration, 0.0f, EVessaTweenEase::OutCubic);
		OpenFadeTween = Fade;
		OpenScaleTween = Scale;
		// If either tween could not be made, the ring jumps to its final look instead of staying
		// invisible or small.
		if (!Fade || !Scale)
		{
			RingNode->SetRenderOpacity(1.0f);
			RingNode->SetRelativeScale(FVector(1.0, 1.0, 1.0));
		}
	}
	else
	{
		RingNode->SetRenderOpacity(1.0f);
		RingNode->SetRelativeScale(FVector(1.0, 1.0, 1.0));
	}
	TWeakObjectPtr<UVessaRingMenu> Self(this);
	OnOpenedNative.Broadcast(SelectedIndex);
	if (Self.IsValid())
	{
		OnOpened.Broadcast(SelectedIndex);
	}
}

void UVessaRingMenu::Close()
{
	if (!VessaRingMenuInternal::IsLiveWidget(RingNode))
	{
		return;
	}
	// Focus is moved away first, while the ring is still active.
	if (FocusSnapshot.bCaptured)
	{
		FocusSnapshot.Restore(RingNode);
	}
	else
	{
		VessaUIFocus::RelocateFocusFrom(RingNode, nullptr);
	}
	TWeakObjectPtr<UVessaRingMenu> Self(this);
	bOpen = false;
	SetHighlightedIndex(-1);
	// Clearing the highlight can call listeners, which may have destroyed the menu or its ring.
	if (!Self.IsValid() || !VessaRingMenuInternal::IsLiveWidget(RingNode))
	{
		return;
	}
	// Saved on the first close only. Closing again before an Open would otherwise record Disabled
	// as the value to restore, and the menu would stay deaf to hits.
	if (!bRaycastSuspendedByClose)
	{
		// A closing menu takes no hits, also while it fades out.
		bRaycastSuspendedByClose = true;
		RaycastableBeforeClose = RingNode->GetRaycastable();
		RingNode->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
	}
	KillOpenTweens();
	const FVessaRingMenuStyle Resolved = ResolvedStyle();
	const float Duration = Resolved.OpenDuration;
	const float From = FMath::Max(Resolved.OpenScaleFrom, 0.01f);
	bool bHidden = false;
	if (Duration > 0.0f)
	{
		UVessaTweener* Fade = RingNode->RenderOpacityTo(0.0f, Duration, 0.0f, EVessaTweenEase::OutCubic);
		UVessaTweener* Scale = RingNode->LocalScaleTo(FVector(1.0, From, From), Duration, 0.0f, EVessaTweenEase::OutCubic);
		OpenFadeTween = Fade;
		OpenScaleTween = Scale;
		if (Fade && Scale)
		{
			// The menu may have been reopened during the fade, so bOpen is read again before the
			// ring is hidden.
			Fade->onCompleteDelegate.AddWeakLambda(this, [this] {
				if (!bOpen && RingNode)
				{
					RingNode->SetWidgetActive(false);
				}
			});
			// From here the fade's completion does the hiding; without both tweens the ring is
			// hidden at once below.
			bHidden = true;
		}
	}
	if (!bHidden)
	{
		RingNode->SetWidgetActive(false);
	}
	// Raised straight away, so listeners may hear of the close while the ring is still fading.
	OnClosedNative.Broadcast(SelectedIndex);
	if (Self.IsValid())
	{
		OnClosed.Broadcast(SelectedIndex);
	}
}

void UVessaRingMenu::ToggleOpen()
{
	// bOpen turns false as soon as closing starts, so a toggle during the fade-out opens the menu
	// again.
	if (bOpen)
	{
		Close();
	}
	else
	{
		Open();
	}
}
