/*
 * Draws a background with an optional outline around a content area, using two parts, a face and a
 * content node inside it. Style setters store their value and run ApplyStyle, which resolves the
 * style and pushes it to both parts, while alignment and content tint go straight to the content
 * node. Mouse events come from a trigger on the face that is held only while reporting is on.
 * Either node can be null, so a setter keeps its value first and touches the node only if it is
 * there.
 */
#include "Controls/VessaBorder.h"

#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Core/VessaControlNames.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Engine/Texture2D.h"
#include "Layout/VessaPanelSlot.h"
#include "Library/VessaNamedSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "UIEventTrigger.h"

#include <utility>

namespace
{
// Treats 255 as one: 255 leaves the other value unchanged and 0 gives 0. The product is formed in
// 32 bits, as 255 * 255 = 65025 does not fit a byte, and the division truncates.
uint8 Multiply(uint8 A, uint8 B)
{
	return static_cast<uint8>((static_cast<uint32>(A) * static_cast<uint32>(B)) / 255u);
}
}

TArray<FName> UVessaBorder::GetNativeSlotNames() const
{
	return {VessaControlNames::BorderContentSlot};
}

FName UVessaBorder::GetDefaultSlotName() const
{
	return VessaControlNames::BorderContentSlot;
}

void UVessaBorder::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	// The addresses of the members are handed over, so that binding can fill in FaceNode and
	// ContentNode. The names are those given to the nodes in BuildDefaultParts.
	OutParts.Add({FName(TEXT("Face")), &FaceNode, true});
	OutParts.Add({FName(TEXT("Content")), &ContentNode, true});
}

// Content is built as a child of the face, so the face's clipping to its bounds applies to it too.
// Both specs are moved from at the end and must not be used after that.
void UVessaBorder::BuildDefaultParts()
{
	FVessaWidgetSpec Face;
	Face.Name = FName(TEXT("Face"));
	Face.VisualClass = UVessaRectBlock::StaticClass();
	Face.OnWidgetCreated(&VessaPartInit::StretchToParent).OnWidgetCreated(&VessaPartInit::ClipToBounds).WithOverlayLayout();
	FVessaWidgetSpec Content;
	Content.Name = FName(TEXT("Content"));
	Content.WithOverlayLayout()
		.WithNamedSlot([](UVessaNamedSlot* Slot) { Slot->bAcceptsSeveral = true; })
		.OnLayoutElementCreated(&VessaPartInit::SlotFillFill);
	UVessaWidget::BuildFromSpec(this, std::move(Face.AddChild(std::move(Content))));
}

// Applies what was set while the nodes did not exist yet: the setters could only store the tint
// and the event options.
void UVessaBorder::OnPartsBound()
{
	UpdateEventTrigger();
	if (ContentNode)
	{
		// The node itself stays fully opaque; the opacity of the content is part of the tint.
		ContentNode->SetRenderOpacity(1.0f);
		ContentNode->SetContentTint(ContentColorAndOpacity);
	}
}

FVessaBorderStyle UVessaBorder::ResolveBorderStyle() const
{
	FVessaBorderStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupBorderStyle);
	return Resolved;
}

void UVessaBorder::ApplyStyle_Implementation()
{
	const FVessaBorderStyle Resolved = ResolveBorderStyle();
	UVessaRectBlock* Block = FaceNode ? Cast<UVessaRectBlock>(FaceNode->GetVisual()) : nullptr;
	if (Block)
	{
		// The unit mode goes first, so the radius is taken as a plain value. All four corners get
		// the same one.
		Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Block->SetCornerRadius(FVector4f(Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius));
	}
	VessaControls::ApplyFaceBrush(FaceNode, Resolved.BackgroundBrush);
	// Fetched again after the brush was applied, and as the base type, so a face whose visual is
	// not a rect block still gets its colour.
	if (UVessaVisual* Visual = FaceNode ? FaceNode->GetVisual() : nullptr)
	{
		const FColor& Background = Resolved.Background;
		// The border's own colour tints the style's background: 128 over 200 gives 25600 / 255,
		// cut to 100. A white BrushColor leaves the background as it is.
		Visual->SetColor(FColor(Multiply(BrushColor.R, Background.R), Multiply(BrushColor.G, Background.G), Multiply(BrushColor.B, Background.B),
			Multiply(BrushColor.A, Background.A)));
	}
	if (Block)
	{
		// A thickness of 0.0001 or less counts as no outline; width and colour are then left
		// alone, as the outline is switched off.
		const bool bBorder = Resolved.BorderThickness > 0.0001f;
		Block->SetEnableBorder(bBorder);
		if (bBorder)
		{
			Block->SetBorderWidthUnitMode(EVessaRectBlockUnitMode::Value);
			Block->SetBorderWidth(Resolved.BorderThickness);
			Block->SetBorderColor(Resolved.BorderColor);
		}
	}
	if (UVessaPanelSlot* Slot = ContentNode ? ContentNode->GetPanelSlot() : nullptr)
	{
		Slot->SetPadding(Resolved.Padding);
		Slot->SetHorizontalAlignment(HorizontalAlignment);
		Slot->SetVerticalAlignment(VerticalAlignment);
	}
}

void UVessaBorder::SetStyle(const FVessaBorderStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

void UVessaBorder::SetBrush(const FVessaUIFaceBrush& InBrush)
{
	// Changes this border's own style only; the resolved style is worked out again in ApplyStyle.
	Style.BackgroundBrush = InBrush;
	ApplyStyle();
}

void UVessaBorder::SetBrushFromTexture(UTexture2D* InTexture)
{
	Style.BackgroundBrush.Image = InTexture;
	ApplyStyle();
}

void UVessaBorder::SetBrushFromSprite(UVessaUISpriteData_BaseObject* InSprite)
{
	Style.BackgroundBrush.Image = InSprite;
	ApplyStyle();
}

FVessaUIFaceBrush UVessaBorder::GetBrush() const
{
	// Returns the resolved brush, the one in use, which need not equal the one stored in Style.
	return ResolveBorderStyle().BackgroundBrush;
}

void UVessaBorder::SetPadding(FMargin InPadding)
{
	Style.Padding = InPadding;
	ApplyStyle();
}

FMargin UVessaBorder::GetPadding() const
{
	return ResolveBorderStyle().Padding;
}

void UVessaBorder::SetBrushColor(FColor InBrushColor)
{
	BrushColor = InBrushColor;
	ApplyStyle();
}

// Only the slot depends on the alignment, so the style is not applied again. Without a slot the
// value waits for the next ApplyStyle.
void UVessaBorder::SetHorizontalAlignment(EVessaPanelHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UVessaPanelSlot* Slot = ContentNode ? ContentNode->GetPanelSlot() : nullptr)
	{
		Slot->SetHorizontalAlignment(HorizontalAlignment);
	}
}

void UVessaBorder::SetVerticalAlignment(EVessaPanelVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UVessaPanelSlot* Slot = ContentNode ? ContentNode->GetPanelSlot() : nullptr)
	{
		Slot->SetVerticalAlignment(VerticalAlignment);
	}
}

void UVessaBorder::SetContentColorAndOpacity(FLinearColor InContentColorAndOpacity)
{
	ContentColorAndOpacity = InContentColorAndOpacity;
	if (ContentNode)
	{
		ContentNode->SetContentTint(ContentColorAndOpacity);
	}
}

void UVessaBorder::SetReportMouseEvents(bool bInReportMouseEvents)
{
	// Without a change there is no reason to destroy the trigger or bind its handlers again.
	if (bReportMouseEvents == bInReportMouseEvents)
	{
		return;
	}
	bReportMouseEvents = bInReportMouseEvents;
	UpdateEventTrigger();
}

void UVessaBorder::SetConsumeMouseEvents(bool bInConsumeMouseEvents)
{
	bConsumeMouseEvents = bInConsumeMouseEvents;
	// While no trigger exists the flag is just kept; UpdateEventTrigger reads it when it makes
	// one.
	if (EventTrigger)
	{
		EventTrigger->SetAllowEventBubbleUp(!bConsumeMouseEvents);
	}
}

// Brings the trigger in line with bReportMouseEvents and may be called repeatedly: it drops the
// trigger when reporting is off, and otherwise finds or adds one and binds one handler for each
// event.
void UVessaBorder::UpdateEventTrigger()
{
	if (!bReportMouseEvents)
	{
		if (EventTrigger)
		{
			EventTrigger->DestroyComponent();
		}
		EventTrigger = nullptr;
		return;
	}
	if (!FaceNode)
	{
		// There is nothing to attach to yet; OnPartsBound calls this again once the parts are
		// bound.
		return;
	}
	EventTrigger = VessaControls::FindOrAddEventTrigger(FaceNode);
	if (!EventTrigger)
	{
		return;
	}
	EventTrigger->SetAllowEventBubbleUp(!bConsumeMouseEvents);
	// A trigger kept from before already carries this border's handlers.
	EventTrigger->NativeOnPointerDown.RemoveAll(this);
	EventTrigger->NativeOnPointerUp.RemoveAll(this);
	EventTrigger->NativeOnPointerDrag.RemoveAll(this);
	EventTrigger->NativeOnPointerDoubleClick.RemoveAll(this);
	// Bound weakly to this border, so the handler is not run once the border is gone. The binding
	// also names it as owner, which is how RemoveAll(this) finds it.
	EventTrigger->NativeOnPointerDown.AddWeakLambda(this, [this](UVessaPointerEventData* Data) {
		OnMouseButtonDownEventNative.Broadcast(Data);
		OnMouseButtonDownEvent.Broadcast(Data);
	});
	EventTrigger->NativeOnPointerUp.AddWeakLambda(this, [this](UVessaPointerEventData* Data) {
		OnMouseButtonUpEventNative.Broadcast(Data);
		OnMouseButtonUpEvent.Broadcast(Data);
	});
	// Move is reported only while a drag is in progress.
	EventTrigger->NativeOnPointerDrag.AddWeakLambda(this, [this](UVessaPointerEventData* Data) {
		OnMouseMoveEventNative.Broadcast(Data);
		OnMouseMoveEvent.Broadcast(Data);
	});
	EventTrigger->NativeOnPointerDoubleClick.AddWeakLambda(this, [this](UVessaPointerEventData* Data) {
		OnMouseDoubleClickEventNative.Broadcast(Data);
		OnMouseDoubleClickEvent.Broadcast(Data);
	});
}
