/*
 * Shows a clickable header above a content panel and opens or closes that panel, either at once or
 * over a set duration. A header click goes to SetIsExpanded, which flips the state, may start an
 * animation and then tells the listeners. RefreshExpansion brings the parts in line with the state
 * and ends in UpdateHeight, which measures the content and sets the height of the whole area.
 * While an animation runs, NativeTick moves ExpansionAlpha between 0 (closed) and 1 (open) and
 * calls RefreshExpansion again. Restyling ends in RefreshExpansion too, so it also resizes the
 * area.
 */
#include "Controls/VessaExpandableArea.h"

#include "Core/VessaControlNames.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Layout/VessaPanelSlot.h"
#include "Library/VessaFocusSnapshot.h"
#include "Library/VessaNamedSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaText.h"

#include <utility>

namespace VessaExpandableAreaInternal
{
// A duration at or below this switches at once.
constexpr float NoDuration = 0.0001f;
// An image size component at or below this is not stated.
constexpr double UnstatedSize = 0.0001;
// Slot limits closer than this count as equal. It lies far below NoDuration, the smallest limit
// set during an animation, so a change from 0 to that floor is still written.
constexpr double SlotLimitTolerance = 1e-8;

bool IsLiveObject(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

UVessaText* TextOf(UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
}

UVessaLayoutContainerStackBox* StackBoxOf(UVessaWidget* Widget)
{
	return Widget ? Cast<UVessaLayoutContainerStackBox>(Widget->GetLayoutContainer()) : nullptr;
}

// Changes the height limit and keeps the width limit as it is. A height of 0 stands for no limit,
// and a limit that is already in place is not written again.
void SetSlotMaxHeight(UVessaPanelSlot* Slot, double Height)
{
	const FVector2D Current = Slot->GetMaxDesiredSize();
	if (FMath::Abs(Current.Y - Height) > SlotLimitTolerance)
	{
		Slot->SetMaxDesiredSize(FVector2D(Current.X, Height));
	}
}

void SetCornerRadius(UVessaWidget* Widget, float Radius)
{
	if (UVessaRectBlock* Block = Widget ? Cast<UVessaRectBlock>(Widget->GetVisual()) : nullptr)
	{
		Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Block->SetCornerRadius(FVector4f(Radius, Radius, Radius, Radius));
	}
}
}

TArray<FName> UVessaExpandableArea::GetNativeSlotNames() const
{
	return {VessaControlNames::ExpandableAreaContentSlot, VessaControlNames::ExpandableAreaHeaderSlot};
}

FName UVessaExpandableArea::GetDefaultSlotName() const
{
	return VessaControlNames::ExpandableAreaContentSlot;
}

// Pairs each part name with the member that holds it. The names are the ones BuildDefaultParts
// gives its specs, so a rename has to be made in both places.
void UVessaExpandableArea::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("ExpandableArea")), &RootNode, true});
	OutParts.Add({FName(TEXT("HeaderFace")), &HeaderNode, true});
	OutParts.Add({FName(TEXT("HeaderRow")), &HeaderRowNode, true});
	OutParts.Add({FName(TEXT("Content")), &ContentNode, true});
	OutParts.Add({FName(TEXT("Label")), &LabelNode, true});
	OutParts.Add({FName(TEXT("Arrow")), &ArrowNode, false});
	OutParts.Add({FName(TEXT("ArrowMark")), &ArrowMarkNode, false});
	OutParts.Add({FName(TEXT("Header")), &HeaderSlotNode, false});
}

// Builds ExpandableArea with HeaderFace above Content; HeaderFace holds HeaderRow, which holds
// Arrow, ArrowMark, Label and Header. Children are described before their parents because each
// finished spec is moved into its parent and must not be used afterwards.
void UVessaExpandableArea::BuildDefaultParts()
{
	FVessaWidgetSpec Arrow;
	Arrow.Name = FName(TEXT("Arrow"));
	Arrow.VisualClass = UVessaText::StaticClass();
	Arrow.OnVisualCreated(&VessaPartInit::TextCentered).OnLayoutElementCreated(&VessaPartInit::SlotAutoCenterPadRight8);

	FVessaWidgetSpec ArrowMark;
	ArrowMark.Name = FName(TEXT("ArrowMark"));
	ArrowMark.VisualClass = UVessaRectBlock::StaticClass();
	// The image mark starts inactive; RefreshExpansion later shows either it or the text arrow,
	// depending on whether the brush has an image.
	ArrowMark.OnWidgetCreated(&VessaPartInit::Deactivate).OnLayoutElementCreated(&VessaPartInit::SlotAutoCenterPadRight8);

	FVessaWidgetSpec LabelSpec;
	LabelSpec.Name = FName(TEXT("Label"));
	LabelSpec.VisualClass = UVessaText::StaticClass();
	LabelSpec.OnVisualCreated(&VessaPartInit::TextLeftMiddle).OnLayoutElementCreated(&VessaPartInit::SlotGrowFillVertical);

	FVessaWidgetSpec Header;
	Header.Name = FName(TEXT("Header"));
	Header.WithNamedSlot().OnLayoutElementCreated(&VessaPartInit::SlotGrowFillVertical);

	FVessaWidgetSpec HeaderRow;
	HeaderRow.Name = FName(TEXT("HeaderRow"));
	HeaderRow.WithHorizontalBox().OnLayoutElementCreated(&VessaPartInit::SlotFillFill);
	HeaderRow.AddChildren(std::move(Arrow), std::move(ArrowMark), std::move(LabelSpec), std::move(Header));

	FVessaWidgetSpec HeaderFace;
	HeaderFace.Name = FName(TEXT("HeaderFace"));
	HeaderFace.VisualClass = UVessaRectBlock::StaticClass();
	HeaderFace.WithSizeBox(&VessaPartInit::SizeBoxOverrideHeight).OnLayoutElementCreated(&VessaPartInit::SlotAutoFillHorizontal);
	HeaderFace.AddChild(std::move(HeaderRow));

	FVessaWidgetSpec Content;
	Content.Name = FName(TEXT("Content"));
	Content.VisualClass = UVessaRectBlock::StaticClass();
	Content.WithVerticalBox()
		.WithNamedSlot([](UVessaNamedSlot* Slot) { Slot->bAcceptsSeveral = true; })
		.OnLayoutElementCreated(&VessaPartInit::SlotGrowFillHorizontal);

	FVessaWidgetSpec Root;
	Root.Name = FName(TEXT("ExpandableArea"));
	Root.OnWidgetCreated(&VessaPartInit::StretchToParent).WithVerticalBox();
	Root.AddChildren(std::move(HeaderFace), std::move(Content));
	UVessaWidget::BuildFromSpec(this, std::move(Root));
}

void UVessaExpandableArea::OnPartsBound()
{
	HeaderBehaviour = VessaControls::FindOrAddButtonComponent(HeaderNode);
	if (HeaderBehaviour && HeaderNode)
	{
		HeaderBehaviour->SetTransitionTarget(HeaderNode->GetVisual());
		// A weak binding does not keep the area alive and is not called once the area has been
		// destroyed.
		HeaderBehaviour->OnClickNative.AddWeakLambda(this, [this] { SetIsExpanded(!bIsExpanded); });
	}
	if (ContentNode)
	{
		ContentNode->OnChildDimensionsChangedEvent.AddWeakLambda(this, [this](UVessaWidget*, bool, bool, bool bHeightChanged) {
			// During an animation the flag already holds the target state, so the alpha tells
			// whether any content is showing. A closed area ignores height changes in its content,
			// since they cannot alter its own height.
			const bool bOpen = bExpansionAnimating ? ExpansionAlpha > 0.0f : bIsExpanded;
			if (bHeightChanged && bOpen)
			{
				UpdateHeight();
			}
		});
	}
}

void UVessaExpandableArea::ApplyStyle_Implementation()
{
	using namespace VessaExpandableAreaInternal;
	FVessaExpandableAreaStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupExpandableAreaStyle);

	SetCornerRadius(HeaderNode, Resolved.CornerRadius);
	SetCornerRadius(ContentNode, Resolved.CornerRadius);
	VessaControls::ApplyFaceBrush(HeaderNode, Resolved.HeaderBrush);
	VessaControls::ApplyFaceBrush(ContentNode, Resolved.ContentBrush);
	if (UVessaVisual* Visual = ContentNode ? ContentNode->GetVisual() : nullptr)
	{
		Visual->SetColor(Resolved.ContentBackground);
	}

	UVessaWidget* HeaderHost = FindSlotWidget(VessaControlNames::ExpandableAreaHeaderSlot);
	// Content placed in the header slot replaces the plain label. The choice is made here, so it
	// is brought up to date each time the style is applied.
	const bool bHasHeaderContent = HeaderHost && HeaderHost->GetChildrenCount() > 0;
	if (LabelNode)
	{
		LabelNode->SetWidgetActive(!bHasHeaderContent);
	}
	if (HeaderSlotNode)
	{
		HeaderSlotNode->SetWidgetActive(bHasHeaderContent);
	}

	if (UVessaLayoutContainerSizeBox* SizeBox = HeaderNode ? Cast<UVessaLayoutContainerSizeBox>(HeaderNode->GetLayoutContainer()) : nullptr)
	{
		SizeBox->SetHeightOverride(Resolved.HeaderHeight);
	}
	if (UVessaLayoutContainerStackBox* Row = StackBoxOf(HeaderRowNode))
	{
		Row->SetPadding(Resolved.HeaderPadding);
	}
	if (UVessaLayoutContainerStackBox* Box = StackBoxOf(ContentNode))
	{
		Box->SetPadding(Resolved.ContentPadding);
	}

	if (UVessaText* Text = TextOf(LabelNode))
	{
		Text->SetText(Label);
		Text->SetColor(Resolved.LabelColor);
		Text->SetFontSize(Resolved.FontSize);
		// Without a font in the style, the text keeps the one it has.
		if (Resolved.Font)
		{
			Text->SetFont(Resolved.Font);
		}
	}
	if (UVessaText* Text = TextOf(ArrowNode))
	{
		Text->SetColor(Resolved.ArrowColor);
		Text->SetFontSize(static_cast<float>(Resolved.ArrowSize.Y));
	}

	if (HeaderBehaviour)
	{
		HeaderBehaviour->SetNormalColor(Resolved.HeaderNormal);
		HeaderBehaviour->SetHoveredColor(Resolved.HeaderHovered);
		HeaderBehaviour->SetPressedColor(Resolved.HeaderPressed);
		HeaderBehaviour->SetDisabledColor(Resolved.HeaderDisabled);
		HeaderBehaviour->SetFocusedColor(Resolved.HeaderFocused);
		HeaderBehaviour->SetUseFocusedVisuals(true);
		HeaderBehaviour->SetAnimDuration(Resolved.TransitionDuration);
	}
	RefreshExpansion();
}

// Can be called at any time, since it derives everything from the current state and changes
// neither bIsExpanded nor bExpansionAnimating.
void UVessaExpandableArea::RefreshExpansion()
{
	using namespace VessaExpandableAreaInternal;
	FVessaExpandableAreaStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupExpandableAreaStyle);

	if (ContentNode)
	{
		// While closing, bIsExpanded is already false, so the animation flag keeps the content
		// active until it has shrunk away.
		ContentNode->SetWidgetActive(bIsExpanded || bExpansionAnimating);
		// Clipping is needed whenever the panel can be shorter than its content, which is with a
		// height limit or during an animation. The condition reads as (limit or animating), then
		// the choice.
		ContentNode->SetClipping(MaxHeight > 0.0f || bExpansionAnimating ? EVessaWidgetClipping::ClipToBounds : EVessaWidgetClipping::Inherit);
	}

	const FVessaUIFaceBrush& Mark = bIsExpanded ? Resolved.ExpandedBrush : Resolved.CollapsedBrush;
	const bool bMarkHasImage = Mark.Image != nullptr;
	if (ArrowMarkNode)
	{
		ArrowMarkNode->SetWidgetActive(bMarkHasImage);
		if (bMarkHasImage)
		{
			VessaControls::ApplyFaceBrush(ArrowMarkNode, Mark);
			// ArrowSize is used only if both components are near zero: an image size of (0, 0)
			// takes it, while (16, 16) is used as given.
			const bool bSizeStated = FMath::Abs(Mark.ImageSize.X) > UnstatedSize || FMath::Abs(Mark.ImageSize.Y) > UnstatedSize;
			const FVector2D Size = bSizeStated ? Mark.ImageSize : Resolved.ArrowSize;
			ArrowMarkNode->SetWidth(static_cast<float>(Size.X));
			ArrowMarkNode->SetHeight(static_cast<float>(Size.Y));
			if (UVessaPanelSlot* Slot = ArrowMarkNode->GetPanelSlot())
			{
				Slot->CaptureAuthoredLayout(true);
			}
		}
	}
	if (ArrowNode)
	{
		ArrowNode->SetWidgetActive(!bMarkHasImage);
		if (UVessaText* Text = TextOf(ArrowNode))
		{
			Text->SetText(FText::FromString(bIsExpanded ? TEXT("-") : TEXT("+")));
		}
	}

	// At rest the alpha must sit on the end that matches the state. During an animation it belongs
	// to NativeTick and is left alone.
	if (!bExpansionAnimating)
	{
		ExpansionAlpha = bIsExpanded ? 1.0f : 0.0f;
	}
	UpdateHeight();
}

// Measures the content, caps it by MaxHeight, scales it by the alpha while animating and adds the
// header. With a header of 30, content of 300 and MaxHeight of 120, the open area is 150 high, and
// 90 at alpha 0.5.
void UVessaExpandableArea::UpdateHeight()
{
	using namespace VessaExpandableAreaInternal;
	FVessaExpandableAreaStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupExpandableAreaStyle);
	UVessaPanelSlot* Slot = ContentNode ? ContentNode->GetPanelSlot() : nullptr;

	// This replaces the limit left by an animation before the content is measured. During an
	// animation the limit stays, and the remembered height below makes up for it.
	if (!bExpansionAnimating && Slot)
	{
		SetSlotMaxHeight(Slot, FMath::Max(MaxHeight, 0.0f));
	}

	float Measured = 0.0f;
	// Empty content counts as 0, so the open area is then just as high as its header.
	if (ContentNode && ContentNode->GetChildrenCount() > 0)
	{
		UVessaPanelLayoutBase* Layout = RootNode ? Cast<UVessaPanelLayoutBase>(RootNode->GetLayoutContainer()) : nullptr;
		Measured = Layout ? static_cast<float>(Layout->GetChildDesiredSize(ContentNode).Y) : ContentNode->GetHeight();
	}

	const double SlotMax = Slot ? Slot->GetMaxDesiredSize().Y : 0.0;
	// A measurement that reaches the slot limit may have been cut by it, so the last uncut height
	// is used if larger. For content of 200 at alpha 0.25 the limit is 50; the next measurement
	// gives 50, and without NaturalContentHeight the following step would scale 50 instead of 200.
	if (SlotMax > 0.0 && Measured >= SlotMax - 0.0001)
	{
		Measured = FMath::Max(Measured, NaturalContentHeight);
	}
	else
	{
		NaturalContentHeight = Measured;
	}

	float Visible = (MaxHeight > 0.0f && MaxHeight < Measured) ? MaxHeight : Measured;
	if (bExpansionAnimating)
	{
		Visible *= ExpansionAlpha;
		if (Slot)
		{
			// At alpha 0 the visible height is 0, which as a limit would mean none at all. The
			// small floor keeps the limit in force.
			SetSlotMaxHeight(Slot, FMath::Max(Visible, NoDuration));
		}
	}
	else if (!bIsExpanded)
	{
		Visible = 0.0f;
	}

	SetHeight(Resolved.HeaderHeight + Visible);
	if (UVessaPanelSlot* OwnSlot = GetPanelSlot())
	{
		OwnSlot->SyncAuthoredSize();
	}
}

// Hands focus from the content to the header, so that it does not stay on a widget that is about
// to become inactive.
void UVessaExpandableArea::MoveFocusOutOfContent()
{
	if (ContentNode)
	{
		VessaUIFocus::RelocateFocusFrom(ContentNode, HeaderNode);
	}
}

// Does nothing if the state is unchanged, so listeners hear only of real switches. The parts are
// refreshed before the broadcasts, so a handler sees the new state in place.
void UVessaExpandableArea::SetIsExpanded(bool bInIsExpanded)
{
	using namespace VessaExpandableAreaInternal;
	if (bInIsExpanded == bIsExpanded)
	{
		return;
	}
	if (!bInIsExpanded)
	{
		MoveFocusOutOfContent();
	}
	const bool bWasExpanded = bIsExpanded;
	bIsExpanded = bInIsExpanded;
	// Each switch takes a new number. If it has moved on after the broadcasts, a handler has
	// switched the state again from inside this call.
	const int64 Serial = ++ExpansionSerial;
	if (ExpansionDuration <= NoDuration)
	{
		// An animation already under way is not stopped here; its next tick finds the alpha at the
		// target and ends it.
		ExpansionAlpha = bIsExpanded ? 1.0f : 0.0f;
	}
	else
	{
		// Only a fresh animation starts from an end. Reversing one at alpha 0.6 goes on from 0.6,
		// so the panel does not jump.
		if (!bExpansionAnimating)
		{
			ExpansionAlpha = bWasExpanded ? 1.0f : 0.0f;
		}
		bExpansionAnimating = true;
		SetWantsTick(true);
	}
	RefreshExpansion();

	OnExpansionChangedNative.Broadcast(bIsExpanded);
	OnExpansionChanged.Broadcast(bIsExpanded);
	// A handler that switched the state again has told everyone the newer state already.
	if (!IsLiveObject(this) || ExpansionSerial != Serial)
	{
		return;
	}
	OnValueChangedBP.Broadcast(bIsExpanded);
}

// Moves the alpha towards the current state and, on arrival, stops ticking and settles the parts.
void UVessaExpandableArea::NativeTick(float DeltaTime)
{
	using namespace VessaExpandableAreaInternal;
	Super::NativeTick(DeltaTime);
	if (!bExpansionAnimating)
	{
		return;
	}
	// The step is the share of the full duration that has passed: 0.05 s of 0.2 s gives about
	// 0.25, so a full run takes about four such ticks. The floor prevents a division by zero if
	// the duration is set to 0 midway.
	const float Step = DeltaTime / FMath::Max(ExpansionDuration, NoDuration);
	ExpansionAlpha = FMath::Clamp(ExpansionAlpha + (bIsExpanded ? Step : -Step), 0.0f, 1.0f);
	const float Target = bIsExpanded ? 1.0f : 0.0f;
	if (FMath::Abs(ExpansionAlpha - Target) <= 1e-8f)
	{
		ExpansionAlpha = Target;
		// This has to be cleared before the refresh below, which then deactivates closed content
		// and puts the normal height limit back.
		bExpansionAnimating = false;
		SetWantsTick(false);
		// Focus may have entered the content again while it was closing, so it is moved out once
		// more before the content goes inactive.
		if (!bIsExpanded)
		{
			MoveFocusOutOfContent();
		}
	}
	RefreshExpansion();
}

// Negative values become 0, which means no limit.
void UVessaExpandableArea::SetMaxHeight(float InMaxHeight)
{
	const float Value = FMath::Max(InMaxHeight, 0.0f);
	if (Value != MaxHeight)
	{
		MaxHeight = Value;
		RefreshExpansion();
	}
}

// The tick reads the duration each time, so a change during an animation alters the speed of what
// remains.
void UVessaExpandableArea::SetExpansionDuration(float InExpansionDuration)
{
	ExpansionDuration = FMath::Max(InExpansionDuration, 0.0f);
}

void UVessaExpandableArea::SetLabel(const FText& InLabel)
{
	Label = InLabel;
	ApplyStyle();
}

void UVessaExpandableArea::SetStyle(const FVessaExpandableAreaStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// Replaces the children of the content panel with one widget; null just empties it. Old children
// are detached, not destroyed, and a widget that is already there stays in place.
void UVessaExpandableArea::SetContent(UVessaWidget* InContent)
{
	using namespace VessaExpandableAreaInternal;
	if (!ContentNode)
	{
		return;
	}
	for (UVessaWidget* Child : ContentNode->GetChildren())
	{
		if (IsLiveObject(Child) && Child != InContent)
		{
			Child->SetParent(nullptr);
		}
	}
	// A widget cannot go inside itself or its own descendant, so the content panel and its
	// ancestors are refused.
	if (IsLiveObject(InContent) && InContent != ContentNode && !ContentNode->IsChildOf(InContent))
	{
		InContent->SetParent(ContentNode);
	}
	RefreshExpansion();
}

// Returns the first child only, even if the panel holds several, and null if it is empty.
UVessaWidget* UVessaExpandableArea::GetContent() const
{
	return ContentNode && ContentNode->GetChildrenCount() > 0 ? ContentNode->GetChildByIndex(0) : nullptr;
}
