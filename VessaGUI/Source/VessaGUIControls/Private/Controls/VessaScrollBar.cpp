/*
 * Builds a scroll bar from a track, a handle and two optional arrows, and keeps it in step with a
 * scroll view. Input on the bar component reaches OnBarValueChanged, which moves the view and then
 * tells listeners; movement of the view comes back through RefreshFromScrollView, which updates
 * the bar silently so that the two do not chase each other. Value and HandleSize hold the state,
 * and PushValueAndSize clamps them and hands them to the component. ApplyStyle colours and places
 * whatever parts are bound, so binding has to come first for it to have an effect.
 */
#include "Controls/VessaScrollBar.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaText.h"

#include <utility>

namespace VessaScrollBarInternal
{
// At or above this share of the content in view there is nothing to scroll.
constexpr float WholeContentFraction = 0.9999f;
// A content length at or below this counts as none.
constexpr double NoContentLength = 0.0001;

// The arrow starts deactivated, and ArrangeParts switches it on when bShowArrows is set. The glyph
// is a named child of its own, so TurnGlyph can rotate it without turning the arrow's face.
FVessaWidgetSpec MakeArrow(const TCHAR* Name, const TCHAR* GlyphName)
{
	FVessaWidgetSpec Glyph;
	Glyph.Name = FName(GlyphName);
	Glyph.VisualClass = UVessaText::StaticClass();
	Glyph.OnWidgetCreated(&VessaPartInit::StretchToParent).OnVisualCreated<UVessaText>([](UVessaText* Text) {
		// Points down while unturned; the arrangement turns it towards its end of the bar.
		Text->SetText(FText::FromString(FString(TEXT("\u25BC"))));
		VessaPartInit::TextCentered(Text);
	});
	FVessaWidgetSpec Arrow;
	Arrow.Name = FName(Name);
	Arrow.VisualClass = UVessaRectBlock::StaticClass();
	Arrow.OnWidgetCreated(&VessaPartInit::Deactivate);
	Arrow.AddChild(std::move(Glyph));
	return Arrow;
}

// Serves the bar component and both arrow buttons, so handle and arrows react with the same
// colours. Which visual gets tinted is decided by SetTransitionTarget in OnPartsBound.
void PaintHandleStates(UUISelectable* Selectable, const FVessaScrollBarStyle& Resolved)
{
	Selectable->SetNormalColor(Resolved.HandleNormal);
	Selectable->SetHoveredColor(Resolved.HandleHovered);
	Selectable->SetPressedColor(Resolved.HandlePressed);
	Selectable->SetDisabledColor(Resolved.HandleDisabled);
	Selectable->SetFocusedColor(Resolved.HandleFocused);
	Selectable->SetUseFocusedVisuals(true);
	Selectable->SetAnimDuration(Resolved.TransitionDuration);
}

// Point is used as pivot and as anchor, which pins the arrow flush against that edge of the bar.
// With Point (0.5, 1.0) and Thickness 12, a 12 by 12 square sits at the top, centred across the
// bar.
void PlaceArrow(UVessaWidget* Arrow, FVector2D Point, float Thickness)
{
	if (!Arrow)
	{
		return;
	}
	Arrow->SetPivot(Point);
	Arrow->SetHorizontalAndVerticalAnchorMinMax(Point, Point, false, false);
	Arrow->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, 0.0), FVector2D(Thickness, Thickness));
}

// Degrees becomes the roll of the glyph. The glyph takes the track colour, while the arrow face
// behind it uses the handle's brush and state colours.
void TurnGlyph(UVessaWidget* Glyph, float Degrees, const FVessaScrollBarStyle& Resolved)
{
	if (!Glyph)
	{
		return;
	}
	Glyph->SetRelativeRotationEuler(FRotator(0.0, 0.0, Degrees));
	if (UVessaText* Text = Cast<UVessaText>(Glyph->GetVisual()))
	{
		Text->SetColor(Resolved.TrackColor);
		// Half the thickness, so 12 gives a font size of 6. The floor of 1 keeps a bar of zero
		// thickness from asking for a zero size.
		Text->SetFontSize(FMath::Max(Resolved.Thickness * 0.5f, 1.0f));
	}
}
}

// The names tie the specs of BuildDefaultParts to the node fields, so a part renamed in one place
// must be renamed in the other.
void UVessaScrollBar::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Track")), &TrackNode, true});
	OutParts.Add({FName(TEXT("Handle")), &HandleNode, true});
	OutParts.Add({FName(TEXT("ArrowStart")), &ArrowStartNode, false});
	OutParts.Add({FName(TEXT("ArrowEnd")), &ArrowEndNode, false});
	OutParts.Add({FName(TEXT("ArrowStartGlyph")), &ArrowStartGlyphNode, false});
	OutParts.Add({FName(TEXT("ArrowEndGlyph")), &ArrowEndGlyphNode, false});
}

void UVessaScrollBar::BuildDefaultParts()
{
	FVessaWidgetSpec Handle;
	Handle.Name = FName(TEXT("Handle"));
	Handle.VisualClass = UVessaRectBlock::StaticClass();

	FVessaWidgetSpec Track;
	Track.Name = FName(TEXT("Track"));
	Track.VisualClass = UVessaRectBlock::StaticClass();
	Track.OnWidgetCreated(&VessaPartInit::StretchToParent);
	// The child is moved into its parent here, so it must be complete by now; later changes to the
	// local spec would not reach the tree.
	Track.AddChild(std::move(Handle));

	FVessaWidgetSpec Root;
	Root.Name = FName(TEXT("BarRoot"));
	Root.OnWidgetCreated(&VessaPartInit::StretchToParent);
	Root.AddChildren(VessaScrollBarInternal::MakeArrow(TEXT("ArrowStart"), TEXT("ArrowStartGlyph")), std::move(Track),
		VessaScrollBarInternal::MakeArrow(TEXT("ArrowEnd"), TEXT("ArrowEndGlyph")));
	UVessaWidget::BuildFromSpec(this, std::move(Root));
}

// Finds or adds the components that give the bound parts their behaviour and connects their events
// to this bar. Colours, direction and sizes are left to ApplyStyle.
void UVessaScrollBar::OnPartsBound()
{
	ArrowStartBehaviour = VessaControls::FindOrAddButtonComponent(ArrowStartNode);
	if (ArrowStartBehaviour)
	{
		ArrowStartBehaviour->SetTransitionTarget(ArrowStartNode->GetVisual());
		ArrowStartBehaviour->OnClickNative.AddUObject(this, &UVessaScrollBar::OnArrowStartClicked);
		// Keeps navigation from landing on the arrow; it still answers clicks.
		ArrowStartBehaviour->SetCanNavigateHere(false);
	}
	ArrowEndBehaviour = VessaControls::FindOrAddButtonComponent(ArrowEndNode);
	if (ArrowEndBehaviour)
	{
		ArrowEndBehaviour->SetTransitionTarget(ArrowEndNode->GetVisual());
		ArrowEndBehaviour->OnClickNative.AddUObject(this, &UVessaScrollBar::OnArrowEndClicked);
		ArrowEndBehaviour->SetCanNavigateHere(false);
	}
	BarBehaviour = nullptr;
	if (TrackNode)
	{
		// A scrollbar component already on the track is reused, so the track does not end up with
		// two of them.
		BarBehaviour = TrackNode->GetComponent<UUIScrollbar>();
		if (!BarBehaviour)
		{
			BarBehaviour = TrackNode->AddComponent<UUIScrollbar>();
		}
	}
	if (BarBehaviour)
	{
		BarBehaviour->SetHandle(HandleNode);
		BarBehaviour->SetTransitionTarget(HandleNode ? HandleNode->GetVisual() : nullptr);
		BarBehaviour->OnValueChangedNative.AddUObject(this, &UVessaScrollBar::OnBarValueChanged);
	}
}

void UVessaScrollBar::ApplyStyle_Implementation()
{
	FVessaScrollBarStyle Resolved;
	// Everything below works from this resolved copy, which leaves the authored Style field
	// untouched.
	ResolveStyle(Resolved, Style, &VessaControls::LookupScrollBarStyle);
	if (IsHorizontal())
	{
		// Only the size across the bar comes from the style; the length along the scrolling axis
		// is left as it is.
		SetHeight(Resolved.Thickness);
	}
	else
	{
		SetWidth(Resolved.Thickness);
	}
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
	VessaControls::SetUniformCornerRadius(TrackNode, Resolved.CornerRadius);
	VessaControls::SetUniformCornerRadius(HandleNode, Resolved.CornerRadius);
	VessaControls::ApplyFaceBrush(TrackNode, Resolved.TrackBrush);
	VessaControls::ApplyFaceBrush(HandleNode, Resolved.HandleBrush);
	if (UVessaVisual* TrackVisual = TrackNode ? TrackNode->GetVisual() : nullptr)
	{
		TrackVisual->SetColor(Resolved.TrackColor);
	}
	if (BarBehaviour)
	{
		VessaScrollBarInternal::PaintHandleStates(BarBehaviour, Resolved);
		BarBehaviour->SetDirectionType(Direction);
		BarBehaviour->SetNavigationChangeInterval(NavigationChangeInterval);
		BarBehaviour->SetMinHandleSize(MinHandleLength);
		BarBehaviour->SetHandlePadding(Resolved.HandlePadding);
	}
	WriteAcceptedMouseButtons();
	ArrangeParts(Resolved);
	// Comes last, so that value and size are pushed after the direction, minimum handle length and
	// padding they depend on. It does not notify, since restyling is not a change of value.
	PushValueAndSize(false);
}

// Gives the track the full bar less one arrow's length at each end, then places and paints the
// arrows if they are shown.
void UVessaScrollBar::ArrangeParts(const FVessaScrollBarStyle& Resolved)
{
	const bool bHorizontal = IsHorizontal();
	const float ArrowLength = bShowArrows ? Resolved.Thickness : 0.0f;
	for (UVessaWidget* Arrow : {ArrowStartNode.Get(), ArrowEndNode.Get()})
	{
		if (Arrow)
		{
			Arrow->SetWidgetActive(bShowArrows);
		}
	}
	if (TrackNode)
	{
		TrackNode->SetPivot(FVector2D(0.5, 0.5));
		TrackNode->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 0.0), FVector2D(1.0, 1.0), false, false);
		// The track is stretched and centred, so a negative size delta trims both ends equally.
		// With a thickness of 12 and arrows shown, it is 24 shorter than the bar, 12 at each end.
		TrackNode->SetAnchoredPositionAndSizeDelta(
			FVector2D(0.0, 0.0), bHorizontal ? FVector2D(-2.0 * ArrowLength, 0.0) : FVector2D(0.0, -2.0 * ArrowLength));
	}
	// Hidden arrows are left unstyled. SetShowArrows runs ApplyStyle again, so they are brought up
	// to date when they appear.
	if (!bShowArrows)
	{
		return;
	}
	VessaScrollBarInternal::PlaceArrow(ArrowStartNode, bHorizontal ? FVector2D(0.0, 0.5) : FVector2D(0.5, 1.0), Resolved.Thickness);
	VessaScrollBarInternal::PlaceArrow(ArrowEndNode, bHorizontal ? FVector2D(1.0, 0.5) : FVector2D(0.5, 0.0), Resolved.Thickness);
	for (UVessaWidget* Arrow : {ArrowStartNode.Get(), ArrowEndNode.Get()})
	{
		VessaControls::SetUniformCornerRadius(Arrow, Resolved.CornerRadius);
		VessaControls::ApplyFaceBrush(Arrow, Resolved.HandleBrush);
	}
	for (UUIButton* Button : {ArrowStartBehaviour.Get(), ArrowEndBehaviour.Get()})
	{
		if (Button)
		{
			VessaScrollBarInternal::PaintHandleStates(Button, Resolved);
		}
	}
	// The unturned glyph points down, which already suits the end of a vertical bar, so that one
	// gets 0 degrees and the start gets a half turn.
	VessaScrollBarInternal::TurnGlyph(ArrowStartGlyphNode, bHorizontal ? -90.0f : 180.0f, Resolved);
	VessaScrollBarInternal::TurnGlyph(ArrowEndGlyphNode, bHorizontal ? 90.0f : 0.0f, Resolved);
}

// Fraction is the share of the content in view. At 300 of 1200 it is 0.25 and both bar and handle
// show; at 1.0 the handle goes, and the bar stays only if its track is always shown. With
// bAlwaysShowScrollbar set, nothing is touched here.
void UVessaScrollBar::UpdateAutoHide(float Fraction)
{
	if (bAlwaysShowScrollbar)
	{
		return;
	}
	if (Fraction >= VessaScrollBarInternal::WholeContentFraction)
	{
		SetWidgetActive(bAlwaysShowScrollbarTrack);
		if (HandleNode)
		{
			HandleNode->SetWidgetActive(false);
		}
		return;
	}
	SetWidgetActive(true);
	if (HandleNode)
	{
		HandleNode->SetWidgetActive(true);
	}
}

// Clamps the fields themselves, so setters may store raw input: SetValue(1.4) ends with Value at
// 1. bNotify decides whether the component is asked to report the change, which is what leads to
// OnBarValueChanged.
void UVessaScrollBar::PushValueAndSize(bool bNotify)
{
	Value = FMath::Clamp(Value, 0.0f, 1.0f);
	HandleSize = FMath::Clamp(HandleSize, 0.0f, 1.0f);
	if (BarBehaviour)
	{
		BarBehaviour->SetValueAndSize(Value, HandleSize, bNotify);
	}
}

void UVessaScrollBar::WriteAcceptedMouseButtons()
{
	for (UUISelectable* Selectable : {static_cast<UUISelectable*>(BarBehaviour.Get()), static_cast<UUISelectable*>(ArrowStartBehaviour.Get()),
			 static_cast<UUISelectable*>(ArrowEndBehaviour.Get())})
	{
		if (Selectable)
		{
			Selectable->SetAcceptedMouseButtons(AcceptedMouseButtons);
		}
	}
}

// Prefers the component's value; the field answers only while no component is bound.
float UVessaScrollBar::GetValue() const
{
	return BarBehaviour ? BarBehaviour->GetValue() : Value;
}

void UVessaScrollBar::SetAcceptedMouseButtons(int32 InAcceptedMouseButtons)
{
	AcceptedMouseButtons = InAcceptedMouseButtons;
	WriteAcceptedMouseButtons();
}

void UVessaScrollBar::SetAlwaysShowScrollbar(bool bInAlwaysShow)
{
	if (bAlwaysShowScrollbar == bInAlwaysShow)
	{
		return;
	}
	bAlwaysShowScrollbar = bInAlwaysShow;
	if (bAlwaysShowScrollbar)
	{
		// A bar that hid itself before would otherwise stay hidden although it must now show.
		SetWidgetActive(true);
		if (HandleNode)
		{
			HandleNode->SetWidgetActive(true);
		}
		return;
	}
	// HandleSize holds the last known share in view, so the hiding rule can be applied at once
	// without waiting for the view to move.
	UpdateAutoHide(HandleSize);
}

void UVessaScrollBar::SetAlwaysShowScrollbarTrack(bool bInAlwaysShow)
{
	if (bAlwaysShowScrollbarTrack == bInAlwaysShow)
	{
		return;
	}
	bAlwaysShowScrollbarTrack = bInAlwaysShow;
	UpdateAutoHide(HandleSize);
}

void UVessaScrollBar::SetArrowStepSize(float InStep)
{
	ArrowStepSize = FMath::Clamp(InStep, 0.0f, 1.0f);
}

void UVessaScrollBar::SetDirection(EUIScrollbarDirectionType InDirection)
{
	if (Direction == InDirection)
	{
		return;
	}
	Direction = InDirection;
	ApplyStyle();
}

void UVessaScrollBar::SetShowArrows(bool bInShowArrows)
{
	if (bShowArrows == bInShowArrows)
	{
		return;
	}
	bShowArrows = bInShowArrows;
	ApplyStyle();
}

void UVessaScrollBar::SetMinHandleLength(float InLength)
{
	MinHandleLength = FMath::Max(InLength, 0.0f);
	ApplyStyle();
}

void UVessaScrollBar::SetNavigationChangeInterval(float InInterval)
{
	NavigationChangeInterval = FMath::Clamp(InInterval, 0.0f, 1.0f);
	ApplyStyle();
}

void UVessaScrollBar::SetHandleSize(float InFraction)
{
	HandleSize = InFraction;
	PushValueAndSize(false);
}

void UVessaScrollBar::SetValue(float InValue)
{
	Value = InValue;
	PushValueAndSize(true);
}

void UVessaScrollBar::SetValueWithoutNotify(float InValue)
{
	Value = InValue;
	PushValueAndSize(false);
}

// Sets position and size together without notifying. Visibility is re-evaluated only on request;
// otherwise the bar stays shown or hidden as it was.
void UVessaScrollBar::SetState(float InOffsetFraction, float InThumbSizeFraction, bool bInCollapseIfNecessary)
{
	Value = InOffsetFraction;
	HandleSize = InThumbSizeFraction;
	PushValueAndSize(false);
	if (bInCollapseIfNecessary)
	{
		UpdateAutoHide(InThumbSizeFraction);
	}
}

void UVessaScrollBar::SetStyle(const FVessaScrollBarStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// Asks for notification, so a click takes the same route as a drag and moves the view too. At
// Value 0.95 a step of 0.1 stops at 1.
void UVessaScrollBar::StepByArrow(float Delta)
{
	Value = FMath::Clamp(Value + Delta, 0.0f, 1.0f);
	PushValueAndSize(true);
}

void UVessaScrollBar::OnArrowStartClicked()
{
	StepByArrow(-ArrowStepSize);
}

void UVessaScrollBar::OnArrowEndClicked()
{
	StepByArrow(ArrowStepSize);
}

void UVessaScrollBar::OnBarValueChanged(float NewValue)
{
	Value = NewValue;
	if (UUIScrollView* View = ScrollView.Get())
	{
		// Starts from the view's current progress, so that the axis this bar does not control
		// keeps its position.
		FVector2D Progress = View->GetScrollProgress();
		if (IsHorizontal())
		{
			Progress.X = Value;
		}
		else
		{
			Progress.Y = Value;
		}
		View->SetScrollProgress(Progress);
	}
	// Reads Value rather than NewValue: if the view reported back during the call above,
	// RefreshFromScrollView has already replaced it with the progress the view accepted.
	OnValueChangedNative.Broadcast(Value);
	OnValueChanged.Broadcast(Value);
	OnValueChangedBP.Broadcast(Value);
}

// Follows one view at a time. The subscription to the previous view is removed first, or that view
// would go on driving this bar. Passing null detaches the bar and leaves its value and size as
// they were.
void UVessaScrollBar::SetScrollView(UUIScrollView* InView)
{
	if (UUIScrollView* Previous = ScrollView.Get())
	{
		Previous->OnValueChangedNative.Remove(ScrollViewChangedHandle);
	}
	ScrollViewChangedHandle.Reset();
	ScrollView = InView;
	if (InView)
	{
		// The weak binding ends with this bar, so a view that outlives it does not call into a
		// destroyed object.
		ScrollViewChangedHandle = InView->OnValueChangedNative.AddWeakLambda(this, [this](FVector2D) { RefreshFromScrollView(); });
	}
	RefreshFromScrollView();
}

void UVessaScrollBar::RefreshFromScrollView()
{
	UUIScrollView* View = ScrollView.Get();
	if (!View)
	{
		return;
	}
	const bool bHorizontal = IsHorizontal();
	const FVector2D Viewport = View->GetViewportSize();
	const FVector2D Content = View->GetContentSize();
	const double ViewportLength = bHorizontal ? Viewport.X : Viewport.Y;
	const double ContentLength = bHorizontal ? Content.X : Content.Y;
	// A viewport of 300 over content of 1200 gives 0.25. Empty content counts as wholly in view,
	// which also avoids dividing by zero.
	const float Fraction = ContentLength > VessaScrollBarInternal::NoContentLength
		? FMath::Clamp(static_cast<float>(ViewportLength / ContentLength), 0.0f, 1.0f)
		: 1.0f;
	const FVector2D Progress = View->GetScrollProgress();
	Value = FMath::Clamp(static_cast<float>(bHorizontal ? Progress.X : Progress.Y), 0.0f, 1.0f);
	HandleSize = Fraction;
	// Silent on purpose: a notification would send the view's own progress back to it through
	// OnBarValueChanged.
	PushValueAndSize(false);
	UpdateAutoHide(Fraction);
}
