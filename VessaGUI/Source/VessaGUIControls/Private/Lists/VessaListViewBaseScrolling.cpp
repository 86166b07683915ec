// The list's scroll view: offsets along the list axis and the scroll notices the list turns into
// its own events.
#include "Lists/VessaListViewBase.h"

#include "Interaction/UIScrollView.h"
#include "Lists/VessaListViewBaseInternal.h"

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
	if (ContentLength > ViewportLength && ContentLength > 1e-8)
	{
		return static_cast<float>(FMath::Max(FMath::Min(ViewportLength / ContentLength, 1.0), 0.0));
	}
	return 1.0f;
}

bool UVessaListViewBase::IsContentLongerThanViewport() const
{
	if (!IsLiveObject(ColumnNode) || !IsLiveObject(ViewportNode))
	{
		return true;
	}
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const float Column = bVertical ? ColumnNode->GetHeight() : ColumnNode->GetWidth();
	const float Viewport = bVertical ? ViewportNode->GetHeight() : ViewportNode->GetWidth();
	return Column - Viewport > 0.0001f;
}

void UVessaListViewBase::BroadcastScrollEvent(FNativeScrolledEvent& Native, FVessaListScrolledEvent& Script)
{
	const float Offset = GetScrollOffsetAlongAxis();
	const float Fraction = GetViewFraction();
	Native.Broadcast(Offset, Fraction);
	Script.Broadcast(Offset, Fraction);
}

void UVessaListViewBase::HandleScrollProgressChanged(FVector2D Progress)
{
	(void)Progress;
	if (bVirtualizing)
	{
		UpdateVisibleRows(false);
	}
	BroadcastScrollEvent(OnListViewScrolledNative, OnListViewScrolled);
	// A drag, an edge scroll or a glide still moving says nothing about coming to rest.
	if (bPointerInteractionActive || bApplyingEdgeScroll || (ScrollBehaviour && ScrollBehaviour->IsScrolling()))
	{
		return;
	}
	bAnimatedScrollActive = false;
	BroadcastScrollEvent(OnListViewFinishedScrollingNative, OnListViewFinishedScrolling);
}

void UVessaListViewBase::HandleScrollInteraction(uint8 Phase, bool bTouch)
{
	bPointerInteractionActive = Phase != 2;
	if (Phase == 0)
	{
		bAnimatedScrollActive = false;
	}
	if (Phase == 2 && !(ScrollBehaviour && ScrollBehaviour->IsScrolling()))
	{
		BroadcastScrollEvent(OnListViewFinishedScrollingNative, OnListViewFinishedScrolling);
	}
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
