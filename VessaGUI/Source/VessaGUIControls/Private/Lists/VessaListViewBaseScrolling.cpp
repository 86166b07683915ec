// The list's scroll view: offsets along the list axis, the scroll notices the list turns into
// its own events, the room the scroll bar takes beside the viewport, the edge shadows and the
// settings the list hands on to its scroll view.
#include "Lists/VessaListViewBase.h"

#include "Core/VessaControlUtilities.h"
#include "Engine/World.h"
#include "Interaction/UIScrollView.h"
#include "Lists/VessaListViewBaseInternal.h"
#include "Shapes/VessaRectBlock.h"

using namespace VessaListViewBaseInternal;

float UVessaListViewBase::GetScrollOffsetAlongAxis() const
{
	if (!ScrollBehaviour)
	{
		return 0.0f;
	}
	const FVector2D Offset = ScrollBehaviour->GetScrollOffset();
	return static_cast<float>(Orientation == EVessaPanelOrientation::Vertical ? Offset.Y : Offset.X);
}

void UVessaListViewBase::SetScrollOffsetAlongAxis(float InOffset)
{
	if (ScrollBehaviour)
	{
		// The other axis is always written as zero, so any offset across the list is reset.
		ScrollBehaviour->SetScrollOffset(Orientation == EVessaPanelOrientation::Vertical ? FVector2D(0.0, InOffset) : FVector2D(InOffset, 0.0));
	}
}

void UVessaListViewBase::EndInertialScrolling()
{
	if (ScrollBehaviour)
	{
		ScrollBehaviour->EndInertialScrolling();
	}
}

float UVessaListViewBase::GetViewFraction() const
{
	if (!ScrollBehaviour)
	{
		return 1.0f;
	}
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const FVector2D Content = ScrollBehaviour->GetContentSize();
	const FVector2D Viewport = ScrollBehaviour->GetViewportSize();
	const double ContentLength = bVertical ? Content.Y : Content.X;
	const double ViewportLength = bVertical ? Viewport.Y : Viewport.X;
	// A viewport of 300 over content of 1200 gives 0.25; content that fits gives 1. The small
	// lower bound rules out dividing by a length of zero.
	if (ContentLength > ViewportLength && ContentLength > 1e-8)
	{
		return static_cast<float>(FMath::Max(FMath::Min(ViewportLength / ContentLength, 1.0), 0.0));
	}
	return 1.0f;
}

bool UVessaListViewBase::IsContentLongerThanViewport() const
{
	// Until both nodes exist the content counts as too long, so UpdateViewportLayout keeps room
	// for the bar, and an auto-hiding bar shows.
	if (!IsLiveObject(ColumnNode) || !IsLiveObject(ViewportNode))
	{
		return true;
	}
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const float Column = bVertical ? ColumnNode->GetHeight() : ColumnNode->GetWidth();
	const float Viewport = GetViewportLength(true);
	return Column - Viewport > 0.0001f;
}

void UVessaListViewBase::BroadcastScrollEvent(FNativeScrolledEvent& Native, FVessaListScrolledEvent& Script)
{
	// Both values are read once, so script listeners get the same numbers as native ones even if a
	// native listener scrolls the list again.
	const float Offset = GetScrollOffsetAlongAxis();
	const float Fraction = GetViewFraction();
	Native.Broadcast(Offset, Fraction);
	Script.Broadcast(Offset, Fraction);
}

void UVessaListViewBase::HandleScrollProgressChanged(FVector2D Progress)
{
	(void)Progress;
	// Rows and shadows are brought up to the new offset before the event goes out, so listeners
	// see the list as it now stands.
	if (bVirtualizing)
	{
		UpdateVisibleRows(false);
	}
	if (bEnableShadowBrush)
	{
		FVessaListStyle ListStyle;
		GetListStyle(ListStyle);
		UpdateScrollShadows(ListStyle);
	}
	BroadcastScrollEvent(OnListViewScrolledNative, OnListViewScrolled);
	// A drag, an edge scroll or a glide still moving says nothing about coming to rest.
	if (bPointerInteractionActive || bApplyingEdgeScroll || (ScrollBehaviour && ScrollBehaviour->IsScrolling()))
	{
		return;
	}
	// Reached only when nothing is moving the list any more. A direct jump to an offset with no
	// motion behind it therefore raises both the scrolled and the finished event from one notice.
	bAnimatedScrollActive = false;
	BroadcastScrollEvent(OnListViewFinishedScrollingNative, OnListViewFinishedScrolling);
}

void UVessaListViewBase::HandleScrollInteraction(uint8 Phase, bool bTouch)
{
	// Phase 0 is the start, 1 a move and 2 the end, as the touch events below show. While this
	// flag is set, HandleScrollProgressChanged holds back the finished event.
	bPointerInteractionActive = Phase != 2;
	if (Phase == 0)
	{
		bAnimatedScrollActive = false;
	}
	// If the list still glides after the release, the finish is left to
	// HandleScrollProgressChanged, which reports it once the scroll view is at rest. On a touch
	// release without a glide, the finished event comes before the touch end event.
	if (Phase == 2 && !(ScrollBehaviour && ScrollBehaviour->IsScrolling()))
	{
		BroadcastScrollEvent(OnListViewFinishedScrollingNative, OnListViewFinishedScrolling);
	}
	// Other pointers update the state above but raise no touch events.
	if (!bTouch)
	{
		return;
	}
	switch (Phase)
	{
	case 0: BroadcastScrollEvent(OnListViewTouchStartNative, OnListViewTouchStart); break;
	case 1: BroadcastScrollEvent(OnListViewTouchMoveNative, OnListViewTouchMove); break;
	case 2: BroadcastScrollEvent(OnListViewTouchEndNative, OnListViewTouchEnd); break;
	default: break;
	}
}

// Layout of viewport, scroll bar and shadows ----------------------------------------------------

void UVessaListViewBase::PushScrollSettings()
{
	// Without a scroll view the settings simply stay in the list's fields, and a later call hands
	// them all over together.
	if (!ScrollBehaviour)
	{
		return;
	}
	ScrollBehaviour->SetConsumeMouseWheel(ConsumeMouseWheel);
	ScrollBehaviour->SetAllowOverscroll(bAllowOverscroll);
	ScrollBehaviour->SetEnableTouchScrolling(bEnableTouchScrolling);
	ScrollBehaviour->SetAllowRightClickDragScrolling(bEnableRightClickScrolling);
	ScrollBehaviour->SetNavigationDestination(ScrollIntoViewDestination);
	ScrollBehaviour->SetIsPointerScrollingEnabled(bIsPointerScrollingEnabled);
	ScrollBehaviour->SetIsGamepadScrollingEnabled(bIsGamepadScrollingEnabled);
	ScrollBehaviour->SetAnimateWheelScrolling(bEnableScrollAnimation);
	// The duration is the inverse of the speed: 10 gives 0.1. The floor of 0.01 avoids a division
	// by zero and limits the duration to 100.
	ScrollBehaviour->SetWheelScrollAnimationDuration(FMath::Max(1.0f / FMath::Max(ScrollingAnimationInterpolationSpeed, 0.01f), 0.0f));
	// Touch scrolling is animated only when both flags are on.
	ScrollBehaviour->SetAnimateTouchScrolling(bEnableScrollAnimation && bEnableTouchAnimatedScrolling);
}

void UVessaListViewBase::UpdateViewportLayout(const FVessaListStyle& InStyle)
{
	const float Thickness = InStyle.Bar.Thickness;
	bool bShowBar = false;
	float Reserved = 0.0f;
	// With the bar switched off altogether, it is neither shown nor given room, whatever its
	// visibility setting says.
	if (bShowScrollBar)
	{
		switch (ScrollBarVisibility)
		{
		case EVessaScrollBoxScrollbarVisibility::Permanent:
			bShowBar = true;
			Reserved = Thickness;
			break;
		case EVessaScrollBoxScrollbarVisibility::AutoHide:
			// Bar and room go together here: content that fits gets the full viewport.
			bShowBar = IsContentLongerThanViewport();
			Reserved = bShowBar ? Thickness : 0.0f;
			break;
		default:
			// A hidden bar still keeps its room, so rows do not shift when it is shown again.
			Reserved = IsContentLongerThanViewport() ? Thickness : 0.0f;
			break;
		}
	}

	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	// Taken before the viewport is resized, since the check further down needs the old count to
	// notice a change.
	const int32 PerLineBefore = GetItemsPerLine();
	if (IsLiveObject(ViewportNode))
	{
		ViewportNode->SetPivot(FVector2D(0.5, 0.5));
		ViewportNode->SetAnchorMin(FVector2D(0.0, 0.0));
		ViewportNode->SetAnchorMax(FVector2D(1.0, 1.0));
		// The anchors stretch the viewport over its parent, the size delta shrinks it, and moving
		// it by half as much keeps the opposite edge still. With 12 reserved in a vertical list,
		// it is 12 narrower and its centre moves 6 to the left, which frees a strip of 12 on the
		// right. A horizontal list frees the strip at the bottom.
		ViewportNode->SetAnchoredPosition(bVertical ? FVector2D(-Reserved / 2.0, 0.0) : FVector2D(0.0, Reserved / 2.0));
		ViewportNode->SetSizeDelta(bVertical ? FVector2D(-Reserved, 0.0) : FVector2D(0.0, -Reserved));
	}
	// A tile view's column count follows the viewport's width.
	if (GetItemsPerLine() != PerLineBefore)
	{
		UpdateColumnLayout(InStyle);
	}

	if (IsLiveObject(ScrollBarNode))
	{
		ScrollBarNode->SetDirection(bVertical ? EUIScrollbarDirectionType::TopToBottom : EUIScrollbarDirectionType::LeftToRight);
		// The pivot lies on the edge the bar is anchored to, so its thickness grows inwards and
		// fills the strip left free by the viewport.
		ScrollBarNode->SetPivot(bVertical ? FVector2D(1.0, 0.5) : FVector2D(0.5, 0.0));
		ScrollBarNode->SetAnchorMin(bVertical ? FVector2D(1.0, 0.0) : FVector2D(0.0, 0.0));
		ScrollBarNode->SetAnchorMax(bVertical ? FVector2D(1.0, 1.0) : FVector2D(1.0, 0.0));
		ScrollBarNode->SetSizeDelta(bVertical ? FVector2D(Thickness, 0.0) : FVector2D(0.0, Thickness));
		ScrollBarNode->SetAnchoredPosition(FVector2D(0.0, 0.0));
		ScrollBarNode->ApplyStyle();
		ScrollBarNode->SetWidgetActive(bShowBar);
	}

	UpdateScrollShadows(InStyle);
	if (ScrollBehaviour)
	{
		// The scroll view has to take in the new sizes before the bar is refreshed from it.
		ScrollBehaviour->RectRangeChanged();
	}
	if (IsLiveObject(ScrollBarNode))
	{
		ScrollBarNode->RefreshFromScrollView();
	}
}

void UVessaListViewBase::UpdateScrollShadows(const FVessaListStyle& InStyle)
{
	(void)InStyle;
	if (!bEnableShadowBrush)
	{
		// The shadows are only hidden, so the same widgets can be used when the brush is switched
		// on again.
		for (UVessaWidget* Shadow : {ShadowStartNode.Get(), ShadowEndNode.Get()})
		{
			if (IsLiveObject(Shadow))
			{
				Shadow->SetWidgetActive(false);
			}
		}
		return;
	}
	if (!IsLiveObject(ViewportNode))
	{
		return;
	}
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const double Thickness = FMath::Max(ShadowBrushThickness, 0.0f);
	const float Offset = GetScrollOffsetAlongAxis();
	// Without a scroll view both offset and extent are zero, and neither shadow shows.
	float Extent = 0.0f;
	if (ScrollBehaviour)
	{
		const FVector2D Scrollable = ScrollBehaviour->GetScrollableExtent();
		Extent = static_cast<float>(bVertical ? Scrollable.Y : Scrollable.X);
	}

	struct FEdge
	{
		// This points at the list's own member, so that a shadow created in the loop is stored
		// back there and found again next time.
		TObjectPtr<UVessaWidget>* Node;
		const TCHAR* Name;
		FVector2D Pivot;
		FVector2D AnchorMin;
		FVector2D AnchorMax;
		bool bActive;
	};
	// Each shadow shows while there is content beyond its edge. With an extent of 500, offset 0
	// shows only the end shadow, 250 shows both and 500 only the start one. The margin of 0.0001
	// keeps rounding from showing a shadow at rest against an edge.
	const FEdge Edges[] = {
		{&ShadowStartNode, TEXT("ShadowStart"), bVertical ? FVector2D(0.5, 1.0) : FVector2D(0.0, 0.5), bVertical ? FVector2D(0.0, 1.0) : FVector2D(0.0, 0.0),
			bVertical ? FVector2D(1.0, 1.0) : FVector2D(0.0, 1.0), Offset > 0.0001f},
		{&ShadowEndNode, TEXT("ShadowEnd"), bVertical ? FVector2D(0.5, 0.0) : FVector2D(1.0, 0.5), bVertical ? FVector2D(0.0, 0.0) : FVector2D(1.0, 0.0),
			bVertical ? FVector2D(1.0, 0.0) : FVector2D(1.0, 1.0), Offset < Extent - 0.0001f},
	};
	for (const FEdge& Edge : Edges)
	{
		UVessaWidget* Shadow = Edge.Node->Get();
		// A shadow is made the first time it is needed, and made again if the old one has been
		// destroyed.
		if (!IsLiveObject(Shadow))
		{
			Shadow = NewObject<UVessaWidget>(GetWorld() ? static_cast<UObject*>(GetWorld()) : static_cast<UObject*>(this));
			Shadow->SetParent(ViewportNode);
			Shadow->SetDisplayName(Edge.Name);
			// Without a rect block the brush would have nothing to paint. It only paints: the
			// rows beneath the strip keep their presses, clicks and hover.
			if (UVessaVisual* Visual = Shadow->CreateNewVisual(UVessaRectBlock::StaticClass()))
			{
				Visual->SetRaycastTarget(false);
			}
			*Edge.Node = Shadow;
			if (IsAwakeOrStarted())
			{
				UVessaWidget::RegisterHierarchy(Shadow);
			}
		}
		// Placement is set for old and new shadows alike, so a change of orientation or thickness
		// reaches the ones that already exist.
		Shadow->SetPivot(Edge.Pivot);
		Shadow->SetAnchorMin(Edge.AnchorMin);
		Shadow->SetAnchorMax(Edge.AnchorMax);
		Shadow->SetSizeDelta(bVertical ? FVector2D(0.0, Thickness) : FVector2D(Thickness, 0.0));
		Shadow->SetAnchoredPosition(FVector2D(0.0, 0.0));
		VessaControls::ApplyFaceBrush(Shadow, ShadowBrush);
		Shadow->SetWidgetActive(Edge.bActive);
	}
}

// Settings that reach the scroll view, the bar and the shadows ------------------------------------

void UVessaListViewBase::ScrollToTop()
{
	if (ScrollBehaviour)
	{
		// Zero on both axes is the start of the list in either orientation.
		ScrollBehaviour->SetScrollOffset(FVector2D(0.0, 0.0));
	}
}

void UVessaListViewBase::ScrollToBottom()
{
	if (ScrollBehaviour)
	{
		ScrollBehaviour->ScrollToEnd();
	}
}

float UVessaListViewBase::GetOverscroll() const
{
	if (!ScrollBehaviour)
	{
		return 0.0f;
	}
	const FVector2D Overscroll = ScrollBehaviour->GetOverscrollOffset();
	return static_cast<float>(Orientation == EVessaPanelOrientation::Vertical ? Overscroll.Y : Overscroll.X);
}

void UVessaListViewBase::SetShowScrollBar(bool bInShow)
{
	if (bShowScrollBar != bInShow)
	{
		bShowScrollBar = bInShow;
		ApplyStyle();
	}
}

void UVessaListViewBase::SetScrollBarVisibility(EVessaScrollBoxScrollbarVisibility InVisibility)
{
	if (ScrollBarVisibility != InVisibility)
	{
		ScrollBarVisibility = InVisibility;
		ApplyStyle();
	}
}

void UVessaListViewBase::SetWheelScrollMultiplier(float InMultiplier)
{
	// The clamped value is the one compared, so passing -1 when the multiplier is already 0
	// changes nothing and skips the restyle.
	const float Clamped = FMath::Max(InMultiplier, 0.0f);
	if (WheelScrollMultiplier != Clamped)
	{
		WheelScrollMultiplier = Clamped;
		ApplyStyle();
	}
}

void UVessaListViewBase::SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel InConsume)
{
	// The value is stored even without a scroll view, so PushScrollSettings can hand it to one
	// later. The setters below that forward a single value work the same way.
	ConsumeMouseWheel = InConsume;
	if (ScrollBehaviour)
	{
		ScrollBehaviour->SetConsumeMouseWheel(InConsume);
	}
}

void UVessaListViewBase::SetAllowOverscroll(bool bInAllow)
{
	bAllowOverscroll = bInAllow;
	if (ScrollBehaviour)
	{
		ScrollBehaviour->SetAllowOverscroll(bInAllow);
	}
}

void UVessaListViewBase::SetEnableTouchScrolling(bool bInEnable)
{
	bEnableTouchScrolling = bInEnable;
	if (ScrollBehaviour)
	{
		ScrollBehaviour->SetEnableTouchScrolling(bInEnable);
	}
}

void UVessaListViewBase::SetEnableRightClickScrolling(bool bInEnable)
{
	bEnableRightClickScrolling = bInEnable;
	if (ScrollBehaviour)
	{
		ScrollBehaviour->SetAllowRightClickDragScrolling(bInEnable);
	}
}

void UVessaListViewBase::SetIsPointerScrollingEnabled(bool bInEnable)
{
	bIsPointerScrollingEnabled = bInEnable;
	if (ScrollBehaviour)
	{
		ScrollBehaviour->SetIsPointerScrollingEnabled(bInEnable);
	}
}

void UVessaListViewBase::SetIsGamepadScrollingEnabled(bool bInEnable)
{
	bIsGamepadScrollingEnabled = bInEnable;
	if (ScrollBehaviour)
	{
		ScrollBehaviour->SetIsGamepadScrollingEnabled(bInEnable);
	}
}

void UVessaListViewBase::SetScrollIntoViewDestination(EVessaUIScrollDestination InDestination)
{
	// The list places items itself; a destination taken from elsewhere means nothing here.
	if (InDestination == EVessaUIScrollDestination::Configured)
	{
		// The earlier destination stays in force.
		return;
	}
	ScrollIntoViewDestination = InDestination;
	if (ScrollBehaviour)
	{
		ScrollBehaviour->SetNavigationDestination(InDestination);
	}
}

void UVessaListViewBase::SetEnableScrollAnimation(bool bInEnable)
{
	bEnableScrollAnimation = bInEnable;
	// This flag feeds both the wheel and the touch setting, so all settings are pushed again
	// rather than one.
	PushScrollSettings();
}

void UVessaListViewBase::SetEnableTouchAnimatedScrolling(bool bInEnable)
{
	// On its own this animates nothing: the push combines it with bEnableScrollAnimation.
	bEnableTouchAnimatedScrolling = bInEnable;
	PushScrollSettings();
}

void UVessaListViewBase::SetScrollingAnimationInterpolationSpeed(float InSpeed)
{
	// Zero and negative speeds are stored as 0.01, so the field holds the speed that is really
	// used.
	ScrollingAnimationInterpolationSpeed = FMath::Max(InSpeed, 0.01f);
	PushScrollSettings();
}

void UVessaListViewBase::SetEnableShadowBrush(bool bInEnable)
{
	if (bEnableShadowBrush != bInEnable)
	{
		bEnableShadowBrush = bInEnable;
		ApplyStyle();
	}
}

void UVessaListViewBase::SetShadowBrush(const FVessaUIFaceBrush& InShadowBrush)
{
	// The brush is not compared with the old one, so every call restyles the list, even with an
	// equal brush.
	ShadowBrush = InShadowBrush;
	ApplyStyle();
}

void UVessaListViewBase::SetShadowBrushThickness(float InThickness)
{
	ShadowBrushThickness = FMath::Max(InThickness, 0.0f);
	ApplyStyle();
}

void UVessaListViewBase::SetAlternatingRowColors(bool bInAlternate)
{
	if (bAlternatingRowColors != bInAlternate)
	{
		// Only the colours depend on this, so the rows are recoloured without restyling the whole
		// list.
		bAlternatingRowColors = bInAlternate;
		RefreshRowColors();
	}
}
