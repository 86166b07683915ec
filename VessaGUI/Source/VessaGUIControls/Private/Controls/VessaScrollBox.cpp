/*
 * Scrolls a stack of child widgets inside a clipped viewport, with an optional bar beside it. The
 * scroll view component on the viewport moves the content and reports through OnViewValueChanged,
 * which stores the progress and tells listeners. ApplyStyle is the full pass: it pushes settings,
 * measures, makes room for the bar and applies any waiting progress. RefreshContentExtent is the
 * lighter measuring step, and it starts a full pass itself when the bar's visibility or reserved
 * room would change. The flags bApplyingStyle, bApplyingProgress and bInternalScroll mark work the
 * box started, so that its own callbacks do not restart it or mistake it for user input.
 */
#include "Controls/VessaScrollBox.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidgetSpec.h"
#include "Library/VessaNamedSlot.h"
#include "Shapes/VessaRectBlock.h"

#include <utility>

namespace VessaScrollBoxInternal
{
const FName ContentSlotName(TEXT("Content"));
// Content longer than the viewport by more than this scrolls.
constexpr double ScrollableMargin = 0.0001;
// A scrollable extent at or below this cannot take a progress yet.
constexpr double NoScrollableExtent = 0.0001;
// Guards the division in GetViewFraction.
constexpr double NoContentLength = 1e-8;
constexpr float IntoViewAnimationDuration = 0.25f;

double Axis(const FVector2D& Vector, bool bVertical)
{
	return bVertical ? Vector.Y : Vector.X;
}
}

// The slot carries the same name as the content part, which BuildDefaultParts turns into a named
// slot.
TArray<FName> UVessaScrollBox::GetNativeSlotNames() const
{
	return {VessaScrollBoxInternal::ContentSlotName};
}

FName UVessaScrollBox::GetDefaultSlotName() const
{
	return VessaScrollBoxInternal::ContentSlotName;
}

// Gives the widget that carries the scroll view component, or null while there is none.
UVessaWidget* UVessaScrollBox::GetScrollableRedirect()
{
	return ScrollView ? ScrollView->GetWidget() : nullptr;
}

// The bar is not declared here; OnPartsBound looks it up by name, and the code that uses it copes
// with its absence.
void UVessaScrollBox::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Face")), &FaceNode, true});
	OutParts.Add({FName(TEXT("Viewport")), &ViewportNode, true});
	OutParts.Add({FName(TEXT("Content")), &ContentNode, true});
}

void UVessaScrollBox::BuildDefaultParts()
{
	FVessaWidgetSpec Content;
	Content.Name = FName(TEXT("Content"));
	// The slot takes several children, and the stack container on the same widget lays them out
	// along the scrolling axis.
	Content.WithComponent<UVessaLayoutContainerStackBox>().WithNamedSlot([](UVessaNamedSlot* Slot) { Slot->bAcceptsSeveral = true; });

	FVessaWidgetSpec Viewport;
	Viewport.Name = FName(TEXT("Viewport"));
	Viewport.VisualClass = UVessaRectBlock::StaticClass();
	Viewport.OnWidgetCreated(&VessaPartInit::StretchToParent).OnWidgetCreated(&VessaPartInit::ClipToBounds);
	Viewport.AddChild(std::move(Content));

	FVessaWidgetSpec Bar;
	Bar.Name = FName(TEXT("ScrollBar"));
	Bar.WidgetClass = UVessaScrollBar::StaticClass();

	FVessaWidgetSpec Face;
	Face.Name = FName(TEXT("Face"));
	Face.VisualClass = UVessaRectBlock::StaticClass();
	Face.OnWidgetCreated(&VessaPartInit::StretchToParent).OnWidgetCreated(&VessaPartInit::ClipToBounds);
	// The bar is a sibling of the viewport, not a child, so it neither scrolls with the content
	// nor gets clipped by the viewport.
	Face.AddChildren(std::move(Viewport), std::move(Bar));
	UVessaWidget::BuildFromSpec(this, std::move(Face));
}

// Binds in dependency order: the view gets its content first, and then the bar gets the view,
// because SetScrollView reads sizes and progress from it straight away.
void UVessaScrollBox::OnPartsBound()
{
	OnDimensionsChangedEvent.AddWeakLambda(this, [this](bool, bool bWidthChanged, bool bHeightChanged) {
		// Only a change of size matters here; a box that merely moved has the same content extent.
		if (bWidthChanged || bHeightChanged)
		{
			RefreshContentExtent();
		}
	});
	ScrollView = nullptr;
	if (ViewportNode)
	{
		ScrollView = ViewportNode->GetComponent<UUIScrollView>();
		if (!ScrollView)
		{
			ScrollView = ViewportNode->AddComponent<UUIScrollView>();
		}
	}
	if (ScrollView)
	{
		// A starting direction only; ApplyStyle sets the axes again from the orientation.
		ScrollView->SetHorizontal(false);
		ScrollView->SetVertical(true);
		ScrollView->SetCoordinateMode(EVessaScrollCoordinateMode::AnchoredPosition);
	}
	ContentStack = ContentNode ? Cast<UVessaLayoutContainerStackBox>(ContentNode->GetLayoutContainer()) : nullptr;
	ScrollBarNode = Cast<UVessaScrollBar>(FindPart(FName(TEXT("ScrollBar"))));
	if (ScrollView)
	{
		ScrollView->SetContent(ContentNode);
		ScrollView->OnValueChangedNative.AddUObject(this, &UVessaScrollBox::OnViewValueChanged);
	}
	if (ScrollBarNode)
	{
		// The bar must have its own parts bound before it is linked, since its component is
		// fetched just below and is created during that binding.
		ScrollBarNode->Initialize();
		ScrollBarNode->SetScrollView(ScrollView);
		// Together with SetCanNavigateHere below, this keeps tab and directional navigation off
		// the bar.
		ScrollBarNode->SetTabNavigation(EVessaWidgetTabNavigation::None);
		if (UUIScrollbar* BarComponent = ScrollBarNode->GetBarBehaviour())
		{
			BarComponent->SetCanNavigateHere(false);
			// The handle is remembered so that binding again does not subscribe a second time and
			// run the callback twice per change.
			if (!BarStateHandle.IsValid())
			{
				BarStateHandle = BarComponent->OnSelectionStateChanged.AddUObject(this, &UVessaScrollBox::OnBarStateChanged);
			}
		}
	}
}

// Order matters in this pass. The content is measured before the bar rules are computed, the rules
// fix the viewport's room, and the content is measured again in the resized viewport before any
// progress is applied.
void UVessaScrollBox::ApplyStyle_Implementation()
{
	// The earlier value is restored at the end, so a nested pass does not clear the flag for the
	// outer one. While it is set, RefreshContentExtent will not start another pass.
	const bool bWasApplyingStyle = bApplyingStyle;
	bApplyingStyle = true;
	FVessaScrollBoxStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupScrollBoxStyle);
	const bool bVertical = IsVertical();

	VessaControls::SetUniformCornerRadius(FaceNode, Resolved.CornerRadius);
	VessaControls::ApplyFaceBrush(FaceNode, Resolved.BackgroundBrush);
	if (UVessaVisual* FaceVisual = FaceNode ? FaceNode->GetVisual() : nullptr)
	{
		FaceVisual->SetColor(Resolved.Background);
	}
	if (UVessaVisual* ViewportVisual = ViewportNode ? ViewportNode->GetVisual() : nullptr)
	{
		// The viewport is fully transparent, so the background painted on the face shows through.
		ViewportVisual->SetColor(FColor(0, 0, 0, 0));
	}
	if (ScrollBarNode)
	{
		// The bar's fields are written directly because its setters would each restyle it. The
		// single ApplyStyle call on the bar further down picks them all up.
		ScrollBarNode->StyleSource = EVessaUIStyleSource::Inline;
		ScrollBarNode->Style = Resolved.Bar;
		ScrollBarNode->Direction = bVertical ? EUIScrollbarDirectionType::TopToBottom : EUIScrollbarDirectionType::LeftToRight;
	}
	if (ContentStack)
	{
		ContentStack->SetOrientation(Orientation);
		ContentStack->SetPadding(Resolved.Padding);
	}
	if (ScrollView)
	{
		ScrollView->SetHorizontal(!bVertical);
		ScrollView->SetVertical(bVertical);
		ScrollView->SetCoordinateMode(EVessaScrollCoordinateMode::AnchoredPosition);
		// This pass runs many times over the life of the box, so the subscription is made only
		// once.
		if (!FocusChangedHandle.IsValid())
		{
			FocusChangedHandle = ScrollView->OnFocusWidgetChanged.AddUObject(this, &UVessaScrollBox::OnViewFocusChanged);
		}
	}
	PushSettings();
	RefreshContentExtent();

	bool bShown = false;
	bool bReserved = false;
	ComputeBarRules(bShown, bReserved);
	const FMargin& BarPadding = Resolved.Bar.BarPadding;
	const float Thickness = Resolved.Bar.Thickness;
	// Thickness 10 with 2 of padding on either side reserves 14. The room is taken across the
	// scrolling axis, so the viewport length that IsScrollable compares is not shortened by it.
	const double Room = bReserved ? Thickness + (bVertical ? BarPadding.Left + BarPadding.Right : BarPadding.Top + BarPadding.Bottom) : 0.0;
	if (ViewportNode)
	{
		ViewportNode->SetPivot(FVector2D(0.5, 0.5));
		ViewportNode->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 0.0), FVector2D(1.0, 1.0), false, false);
		if (bVertical)
		{
			// The viewport is stretched around its centre, so shrinking alone would trim both
			// sides. Moving it by half the room keeps the left edge in place: with Room 14 it is
			// 14 narrower and shifted 7 to the left, which frees the right side.
			ViewportNode->SetAnchoredPositionAndSizeDelta(FVector2D(-Room / 2.0, 0.0), FVector2D(-Room, 0.0));
		}
		else
		{
			// Here the shift is upwards, so the top edge stays and the room opens at the bottom.
			ViewportNode->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, Room / 2.0), FVector2D(0.0, -Room));
		}
	}
	if (ScrollBarNode)
	{
		const double L = BarPadding.Left;
		const double T = BarPadding.Top;
		const double R = BarPadding.Right;
		const double B = BarPadding.Bottom;
		if (bVertical)
		{
			ScrollBarNode->SetPivot(FVector2D(1.0, 0.5));
			ScrollBarNode->SetHorizontalAndVerticalAnchorMinMax(FVector2D(1.0, 0.0), FVector2D(1.0, 1.0), false, false);
			// Uneven padding moves the centre as well as shortening the bar. With 4 above and 2
			// below, the bar is 6 shorter and its centre drops by 1, leaving exactly 4 and 2 at
			// its ends.
			ScrollBarNode->SetAnchoredPositionAndSizeDelta(FVector2D(-R, (B - T) / 2.0), FVector2D(Thickness, -(T + B)));
		}
		else
		{
			ScrollBarNode->SetPivot(FVector2D(0.5, 0.0));
			ScrollBarNode->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 0.0), FVector2D(1.0, 0.0), false, false);
			ScrollBarNode->SetAnchoredPositionAndSizeDelta(FVector2D((L - R) / 2.0, B), FVector2D(-(L + R), Thickness));
		}
		ScrollBarNode->ApplyStyle();
		ScrollBarNode->SetWidgetActive(bShown);
		if (UVessaWidget* Handle = ScrollBarNode->GetHandleNode())
		{
			Handle->SetWidgetActive(true);
		}
		RefreshTrackEmphasis();
	}
	// The viewport may have just changed size to make room for the bar, so the content must be
	// fitted to it again.
	RefreshContentExtent();
	InternalScroll([this, bVertical] {
		// A progress still waiting to be applied wins over the view's present position. Otherwise
		// the stored value is read back, since the new layout may have moved the view.
		if (bProgressPending)
		{
			ApplyScrollProgress();
		}
		else if (ScrollView)
		{
			ScrollProgress = static_cast<float>(VessaScrollBoxInternal::Axis(ScrollView->GetScrollProgress(), bVertical));
		}
	});
	bBarSpaceReserved = bReserved;
	// Listeners hear only of real changes, not of each restyle.
	if (bShown != bBarVisible)
	{
		bBarVisible = bShown;
		OnScrollBarVisibilityChangedNative.Broadcast(bShown);
		OnScrollBarVisibilityChanged.Broadcast(bShown);
	}
	bApplyingStyle = bWasApplyingStyle;
}

// While parts are missing, the answer is true. Otherwise the content must exceed the viewport by
// more than the margin; RefreshContentExtent makes short content exactly as long as the viewport,
// so equal lengths are the normal case of nothing to scroll.
bool UVessaScrollBox::IsScrollable() const
{
	if (!ContentNode || !ViewportNode)
	{
		return true;
	}
	if (IsVertical())
	{
		return ContentNode->GetHeight() > ViewportNode->GetHeight() + VessaScrollBoxInternal::ScrollableMargin;
	}
	return ContentNode->GetWidth() > ViewportNode->GetWidth() + VessaScrollBoxInternal::ScrollableMargin;
}

// Shown and reserved are separate answers. With AutoHide, 400 of content in a viewport of 500
// gives neither, and 800 gives both; Permanent gives both for any length. Turning bShowScrollBar
// off overrules everything.
void UVessaScrollBox::ComputeBarRules(bool& bOutShown, bool& bOutReserved) const
{
	const bool bScrollable = IsScrollable();
	const bool bPermanent = ScrollBarVisibility == EVessaScrollBoxScrollbarVisibility::Permanent;
	const bool bAutoHide = ScrollBarVisibility == EVessaScrollBoxScrollbarVisibility::AutoHide;
	bOutShown = bShowScrollBar && (bPermanent || (bAutoHide && bScrollable));
	// Hidden still makes room while the content scrolls, so that the content does not jump when
	// the rule changes.
	bOutReserved = bShowScrollBar && (bPermanent || bScrollable);
}

// Sizes the content to fill the viewport across the scrolling axis and to be at least as long
// along it. In a vertical viewport of 300 by 500, a desired size of 280 by 1200 becomes 300 by
// 1200, and a desired height of 200 becomes 500. Call it after anything that alters the children
// or the viewport.
void UVessaScrollBox::RefreshContentExtent()
{
	if (!ContentNode || !ViewportNode)
	{
		return;
	}
	const bool bVertical = IsVertical();
	const double W = ViewportNode->GetWidth();
	const double H = ViewportNode->GetHeight();
	FVector2D Size(W, H);
	if (ContentStack)
	{
		const FVector2D Desired = ContentStack->GetDesiredSize();
		Size = bVertical ? FVector2D(W, FMath::Max(Desired.Y, H)) : FVector2D(FMath::Max(Desired.X, W), H);
	}
	// Content is pinned to the top when vertical and to the left when horizontal, so it grows away
	// from where scrolling starts.
	const FVector2D Point = bVertical ? FVector2D(0.5, 1.0) : FVector2D(0.0, 0.5);
	// The position is read before pivot and anchors change and is written back with the new size,
	// so the content keeps its scrolled place.
	const FVector2D Position = ContentNode->GetAnchoredPosition();
	ContentNode->SetPivot(Point);
	ContentNode->SetHorizontalAndVerticalAnchorMinMax(Point, Point, false, false);
	ContentNode->SetAnchoredPositionAndSizeDelta(Position, Size);
	if (ScrollView)
	{
		// The view must take in the new size before the bar refreshes, because the bar reads its
		// lengths and progress from the view.
		ScrollView->RectRangeChanged();
	}
	if (ScrollBarNode)
	{
		ScrollBarNode->RefreshFromScrollView();
	}
	if (!bApplyingStyle)
	{
		bool bShown = false;
		bool bReserved = false;
		ComputeBarRules(bShown, bReserved);
		// Content that has just become too long, or short enough, changes the bar rules and so
		// needs the full pass. That pass stores the new answers, so an unchanged layout does not
		// trigger it again.
		if (bShown != bBarVisible || bReserved != bBarSpaceReserved)
		{
			ApplyStyle();
		}
	}
}

// Copies the stored settings to the view, which is how values set before the view existed reach
// it.
void UVessaScrollBox::PushSettings()
{
	// The selectable is added only once the box is focusable, and only once. It stays if
	// focusability is later turned off, which is why OnFocusStateChanged checks that again.
	if (FaceNode && GetIsFocusable() && !FocusSelectable)
	{
		FocusSelectable = FaceNode->AddComponent<UUISelectable>();
		if (FocusSelectable)
		{
			FocusSelectable->OnSelectionStateChanged.AddUObject(this, &UVessaScrollBox::OnFocusStateChanged);
		}
	}
	if (!ScrollView)
	{
		return;
	}
	ScrollView->SetScrollSensitivity(ScrollSensitivity);
	ScrollView->SetDecelerateRate(DecelerateRate);
	ScrollView->bAnimateWheelScrolling = bAnimateWheelScrolling;
	// Clamped here as well as in the setter, since this pass sends the fields as they stand.
	ScrollView->WheelScrollAnimationDuration = FMath::Max(WheelScrollAnimationDuration, 0.0f);
	ScrollView->SetWheelScrollMultiplier(WheelScrollMultiplier);
	ScrollView->ConsumeMouseWheel = ConsumeMouseWheel;
	ScrollView->SetAllowOverscroll(bAllowOverscroll);
	ScrollView->SetBackPadScrolling(bBackPadScrolling);
	ScrollView->SetFrontPadScrolling(bFrontPadScrolling);
	ScrollView->bEnableTouchScrolling = bEnableTouchScrolling;
	ScrollView->bAllowRightClickDragScrolling = bAllowRightClickDragScrolling;
	// The two flags have opposite senses: consuming pointer input means not letting events bubble
	// up.
	ScrollView->AllowEventBubbleUp = !bConsumePointerInput;
	ScrollView->AnalogMouseWheelKey = AnalogMouseWheelKey;
	ScrollView->ScrollWhenFocusChanges = ScrollWhenFocusChanges;
	ScrollView->NavigationDestination = NavigationDestination;
	ScrollView->NavigationScrollPadding = FMath::Max(NavigationScrollPadding, 0.0f);
}

// Moves the view to the stored progress on the scrolling axis and leaves the other axis alone. The
// request stays pending while there is nothing to scroll, so a progress of 0.5 set before any
// content exists is tried again by a later ApplyStyle.
void UVessaScrollBox::ApplyScrollProgress()
{
	if (!ScrollView)
	{
		return;
	}
	const bool bVertical = IsVertical();
	FVector2D Progress = ScrollView->GetScrollProgress();
	(bVertical ? Progress.Y : Progress.X) = FMath::Clamp(ScrollProgress, 0.0f, 1.0f);
	// While this is set, OnViewValueChanged leaves ScrollProgress and the pending flag alone.
	// Without it, a view with no extent yet could report its own position and overwrite the
	// request.
	bApplyingProgress = true;
	ScrollView->SetScrollProgress(Progress);
	bApplyingProgress = false;
	if (VessaScrollBoxInternal::Axis(ScrollView->GetScrollableExtent(), bVertical) > VessaScrollBoxInternal::NoScrollableExtent)
	{
		bProgressPending = false;
	}
}

void UVessaScrollBox::OnViewValueChanged(FVector2D Progress)
{
	const float P = static_cast<float>(VessaScrollBoxInternal::Axis(Progress, IsVertical()));
	// A move from elsewhere replaces the stored progress and cancels a waiting one, so an old
	// request cannot pull the view back later.
	if (!bApplyingProgress)
	{
		ScrollProgress = P;
		bProgressPending = false;
	}
	OnScrolledNative.Broadcast(P);
	OnScrolled.Broadcast(P);
	OnValueChangedBP.Broadcast(P);
	// User scroll listeners receive an offset, whereas the events above carry progress. Dragging
	// the bar counts as user scrolling too, because the bar moves the view without going through
	// InternalScroll.
	if (!bInternalScroll)
	{
		const float Offset = GetScrollOffset();
		OnUserScrolledNative.Broadcast(Offset);
		OnUserScrolled.Broadcast(Offset);
	}
}

void UVessaScrollBox::OnViewFocusChanged(UVessaWidget* Widget)
{
	// Focus on the box itself or its face is not focus on an item, so it is not passed on.
	if (!Widget || Widget == FaceNode || Widget == this)
	{
		return;
	}
	OnFocusUpdatedNative.Broadcast(Widget);
	OnFocusUpdated.Broadcast(Widget);
}

void UVessaScrollBox::OnBarStateChanged(EUISelectableSelectionState State, bool bInstant)
{
	(void)bInstant;
	const bool bEmphasized = State == EUISelectableSelectionState::Hovered || State == EUISelectableSelectionState::Pressed;
	if (bEmphasized != bBarEmphasized)
	{
		bBarEmphasized = bEmphasized;
		RefreshTrackEmphasis();
	}
}

// The event also fires for state changes that have nothing to do with focus, so the state is
// ignored and the selectable's actual focus is compared with bFocused. Listeners thus hear of each
// gain or loss once.
void UVessaScrollBox::OnFocusStateChanged(EUISelectableSelectionState State, bool bInstant)
{
	(void)State;
	(void)bInstant;
	if (!GetIsFocusable() || !FocusSelectable)
	{
		return;
	}
	const bool bNowFocused = FocusSelectable->IsFocused();
	if (bNowFocused == bFocused)
	{
		return;
	}
	bFocused = bNowFocused;
	const int32 PlayerIndex = GetOwningPlayerIndex();
	// Indices below 1, negative ones included, are reported as user 0.
	const int32 UserIndex = PlayerIndex < 1 ? 0 : PlayerIndex;
	if (bFocused)
	{
		BroadcastFocusReceived(UserIndex, -1);
	}
	else
	{
		BroadcastFocusLost(UserIndex, -1);
	}
}

// Only the colour multiplier changes, so the track colour set by the bar's ApplyStyle is kept.
// Alpha is 1 while the bar is hovered or pressed, 0.5 when the track should always show, and 0
// otherwise.
void UVessaScrollBox::RefreshTrackEmphasis()
{
	UVessaWidget* Track = ScrollBarNode ? ScrollBarNode->GetTrackNode() : nullptr;
	UVessaVisual* TrackVisual = Track ? Track->GetVisual() : nullptr;
	if (!TrackVisual)
	{
		return;
	}
	// An auto-hiding bar shows only its handle until the pointer comes onto it.
	float Alpha = 0.0f;
	if (bBarEmphasized)
	{
		Alpha = 1.0f;
	}
	else if (bAlwaysShowScrollbarTrack || ScrollBarVisibility == EVessaScrollBoxScrollbarVisibility::Permanent)
	{
		Alpha = 0.5f;
	}
	TrackVisual->SetColorMultiplier(FLinearColor(1.0f, 1.0f, 1.0f, Alpha));
}

float UVessaScrollBox::GetScrollbarThickness() const
{
	FVessaScrollBoxStyle Resolved;
	// Resolved afresh, so the answer is the thickness the box really uses, which need not be the
	// one in its own Style field.
	ResolveStyle(Resolved, Style, &VessaControls::LookupScrollBoxStyle);
	return Resolved.Bar.Thickness;
}

FMargin UVessaScrollBox::GetScrollbarPadding() const
{
	FVessaScrollBoxStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupScrollBoxStyle);
	return Resolved.Bar.BarPadding;
}

bool UVessaScrollBox::GetIsScrolling() const
{
	return ScrollView && ScrollView->IsScrolling();
}

float UVessaScrollBox::GetScrollOffset() const
{
	return ScrollView ? static_cast<float>(VessaScrollBoxInternal::Axis(ScrollView->GetScrollOffset(), IsVertical())) : 0.0f;
}

// The scrollable extent is the offset at the far end, the counterpart to GetScrollOffset.
float UVessaScrollBox::GetScrollOffsetOfEnd() const
{
	return ScrollView ? static_cast<float>(VessaScrollBoxInternal::Axis(ScrollView->GetScrollableExtent(), IsVertical())) : 0.0f;
}

float UVessaScrollBox::GetOverscrollOffset() const
{
	return ScrollView ? static_cast<float>(VessaScrollBoxInternal::Axis(ScrollView->GetOverscrollOffset(), IsVertical())) : 0.0f;
}

float UVessaScrollBox::GetOverscrollPercentage() const
{
	return ScrollView ? static_cast<float>(VessaScrollBoxInternal::Axis(ScrollView->GetOverscrollPercentage(), IsVertical())) : 0.0f;
}

float UVessaScrollBox::GetScrollProgress() const
{
	// Without a view, the stored progress answers, so a value set early can already be read back.
	return ScrollView ? static_cast<float>(VessaScrollBoxInternal::Axis(ScrollView->GetScrollProgress(), IsVertical())) : ScrollProgress;
}

float UVessaScrollBox::GetViewFraction() const
{
	if (!ScrollView)
	{
		return 1.0f;
	}
	const bool bVertical = IsVertical();
	const double Viewport = VessaScrollBoxInternal::Axis(ScrollView->GetViewportSize(), bVertical);
	const double Content = VessaScrollBoxInternal::Axis(ScrollView->GetContentSize(), bVertical);
	// Content that fits returns 1 without dividing: 200 of content in a viewport of 500 gives 1,
	// while 1200 gives about 0.42.
	if (Viewport < Content && Content > VessaScrollBoxInternal::NoContentLength)
	{
		return FMath::Clamp(static_cast<float>(Viewport / Content), 0.0f, 1.0f);
	}
	return 1.0f;
}

// Needs the full pass, because the view's axes, the stack, the content's pinning and the bar's
// side all depend on the orientation.
void UVessaScrollBox::SetOrientation(EVessaPanelOrientation InOrientation)
{
	if (Orientation != InOrientation)
	{
		Orientation = InOrientation;
		ApplyStyle();
	}
}

void UVessaScrollBox::SetShowScrollBar(bool bInShowScrollBar)
{
	if (bShowScrollBar != bInShowScrollBar)
	{
		bShowScrollBar = bInShowScrollBar;
		ApplyStyle();
	}
}

void UVessaScrollBox::SetScrollBarVisibility(EVessaScrollBoxScrollbarVisibility InVisibility)
{
	if (ScrollBarVisibility != InVisibility)
	{
		ScrollBarVisibility = InVisibility;
		ApplyStyle();
	}
}

void UVessaScrollBox::SetAlwaysShowScrollbar(bool bInAlwaysShow)
{
	// Passing false selects AutoHide whatever the rule was before, so a bar that had been hidden
	// by rule can appear again.
	SetScrollBarVisibility(bInAlwaysShow ? EVessaScrollBoxScrollbarVisibility::Permanent : EVessaScrollBoxScrollbarVisibility::AutoHide);
}

void UVessaScrollBox::SetAlwaysShowScrollbarTrack(bool bInAlwaysShow)
{
	if (bAlwaysShowScrollbarTrack != bInAlwaysShow)
	{
		bAlwaysShowScrollbarTrack = bInAlwaysShow;
		// Only the track's alpha depends on this flag, so no new layout is needed.
		RefreshTrackEmphasis();
	}
}

void UVessaScrollBox::SetScrollbarThickness(float InThickness)
{
	// The edit goes into the box's own Style, which is therefore named as the source before
	// ApplyStyle resolves it.
	StyleSource = EVessaUIStyleSource::Inline;
	Style.Bar.Thickness = FMath::Max(InThickness, 0.0f);
	ApplyStyle();
}

void UVessaScrollBox::SetScrollbarPadding(const FMargin& InPadding)
{
	StyleSource = EVessaUIStyleSource::Inline;
	Style.Bar.BarPadding = InPadding;
	ApplyStyle();
}

void UVessaScrollBox::SetStyle(const FVessaScrollBoxStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// Like the setters that follow, it stores the value first and forwards it only if the view exists;
// PushSettings delivers it otherwise.
void UVessaScrollBox::SetScrollSensitivity(float InSensitivity)
{
	ScrollSensitivity = InSensitivity;
	if (ScrollView)
	{
		ScrollView->SetScrollSensitivity(InSensitivity);
	}
}

void UVessaScrollBox::SetDecelerateRate(float InRate)
{
	DecelerateRate = InRate;
	if (ScrollView)
	{
		ScrollView->SetDecelerateRate(InRate);
	}
}

void UVessaScrollBox::SetWheelScrollMultiplier(float InMultiplier)
{
	// A negative multiplier becomes 0. The clamped field, not the argument, is what goes to the
	// view.
	WheelScrollMultiplier = FMath::Max(InMultiplier, 0.0f);
	if (ScrollView)
	{
		ScrollView->SetWheelScrollMultiplier(WheelScrollMultiplier);
	}
}

void UVessaScrollBox::SetWheelScrollAnimationDuration(float InDuration)
{
	WheelScrollAnimationDuration = FMath::Max(InDuration, 0.0f);
	if (ScrollView)
	{
		ScrollView->WheelScrollAnimationDuration = WheelScrollAnimationDuration;
	}
}

void UVessaScrollBox::SetNavigationScrollPadding(float InPadding)
{
	NavigationScrollPadding = FMath::Max(InPadding, 0.0f);
	if (ScrollView)
	{
		ScrollView->NavigationScrollPadding = NavigationScrollPadding;
	}
}

void UVessaScrollBox::SetAnimateWheelScrolling(bool bInAnimate)
{
	bAnimateWheelScrolling = bInAnimate;
	if (ScrollView)
	{
		ScrollView->bAnimateWheelScrolling = bInAnimate;
	}
}

void UVessaScrollBox::SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel InConsume)
{
	ConsumeMouseWheel = InConsume;
	if (ScrollView)
	{
		ScrollView->ConsumeMouseWheel = InConsume;
	}
}

void UVessaScrollBox::SetEnableTouchScrolling(bool bInEnable)
{
	bEnableTouchScrolling = bInEnable;
	if (ScrollView)
	{
		ScrollView->bEnableTouchScrolling = bInEnable;
	}
}

void UVessaScrollBox::SetAllowRightClickDragScrolling(bool bInAllow)
{
	bAllowRightClickDragScrolling = bInAllow;
	if (ScrollView)
	{
		ScrollView->bAllowRightClickDragScrolling = bInAllow;
	}
}

void UVessaScrollBox::SetAnalogMouseWheelKey(FKey InKey)
{
	AnalogMouseWheelKey = InKey;
	if (ScrollView)
	{
		ScrollView->AnalogMouseWheelKey = InKey;
	}
}

void UVessaScrollBox::SetScrollWhenFocusChanges(EVessaUIScrollWhenFocusChanges InRule)
{
	ScrollWhenFocusChanges = InRule;
	if (ScrollView)
	{
		ScrollView->ScrollWhenFocusChanges = InRule;
	}
}

void UVessaScrollBox::SetNavigationDestination(EVessaUIScrollDestination InDestination)
{
	NavigationDestination = InDestination;
	if (ScrollView)
	{
		ScrollView->NavigationDestination = InDestination;
	}
}

void UVessaScrollBox::SetConsumePointerInput(bool bInConsume)
{
	bConsumePointerInput = bInConsume;
	if (ScrollView)
	{
		// Inverted in the same way as in PushSettings; the two must agree, or the next style pass
		// would undo this.
		ScrollView->AllowEventBubbleUp = !bInConsume;
	}
}

void UVessaScrollBox::SetAllowOverscroll(bool bInAllow)
{
	bAllowOverscroll = bInAllow;
	if (ScrollView)
	{
		ScrollView->SetAllowOverscroll(bInAllow);
	}
}

void UVessaScrollBox::SetBackPadScrolling(bool bInPad)
{
	bBackPadScrolling = bInPad;
	if (ScrollView)
	{
		ScrollView->SetBackPadScrolling(bInPad);
		// Padding affects how far the view can scroll, so the extent, the bar and the progress are
		// worked out again. Without a view only the field changes, and a later pass sends it.
		ApplyStyle();
	}
}

void UVessaScrollBox::SetFrontPadScrolling(bool bInPad)
{
	bFrontPadScrolling = bInPad;
	if (ScrollView)
	{
		ScrollView->SetFrontPadScrolling(bInPad);
		ApplyStyle();
	}
}

// An offset has no stored field, so without a view the call is dropped, unlike SetScrollProgress.
// The other axis keeps its offset.
void UVessaScrollBox::SetScrollOffset(float InOffset)
{
	if (!ScrollView)
	{
		return;
	}
	InternalScroll([this, InOffset] {
		FVector2D Offset = ScrollView->GetScrollOffset();
		(IsVertical() ? Offset.Y : Offset.X) = InOffset;
		ScrollView->SetScrollOffset(Offset);
	});
}

// The raw value is stored and marked pending first, then tried at once. Clamping happens on the
// way to the view, so 1.5 scrolls to the end.
void UVessaScrollBox::SetScrollProgress(float InProgress)
{
	InternalScroll([this, InProgress] {
		ScrollProgress = InProgress;
		bProgressPending = true;
		ApplyScrollProgress();
	});
}

void UVessaScrollBox::ScrollToStart()
{
	if (ScrollView)
	{
		InternalScroll([this] { ScrollView->ScrollToStart(); });
	}
}

void UVessaScrollBox::ScrollToEnd()
{
	if (ScrollView)
	{
		InternalScroll([this] { ScrollView->ScrollToEnd(); });
	}
}

bool UVessaScrollBox::ScrollWidgetIntoView(UVessaWidget* InWidget, bool bInAnimate, EVessaUIScrollDestination InDestination, float InPadding)
{
	if (!ScrollView)
	{
		return false;
	}
	// The lambda captures by reference, which works because its result is returned from this very
	// call, while the arguments are still alive.
	return InternalScroll([&] {
		return ScrollView->ScrollWidgetIntoView(InWidget, bInAnimate, VessaScrollBoxInternal::IntoViewAnimationDuration, InDestination, InPadding);
	});
}

void UVessaScrollBox::EndInertialScrolling()
{
	if (ScrollView)
	{
		ScrollView->EndInertialScrolling();
	}
}

// Returns false, without measuring, if the widget or content part is null or the widget refuses
// the new parent. The null checks must stay ahead of TrySetParent, which is called on the widget.
bool UVessaScrollBox::AddContent(UVessaWidget* InWidget)
{
	if (!InWidget || !ContentNode || !InWidget->TrySetParent(ContentNode, false))
	{
		return false;
	}
	// Measured at once so that the new child counts towards the extent; this may bring up the bar
	// and apply a progress that was waiting for content.
	RefreshContentExtent();
	return true;
}
