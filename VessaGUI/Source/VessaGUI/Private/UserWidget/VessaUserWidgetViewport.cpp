// A user widget's side of the viewport: it hands itself to the world's screen UI and marks its
// page as placed by hand while game code positions it.
#include "Screen/VessaScreenUISubsystem.h"
#include "UserWidget/VessaUserWidget.h"

namespace
{
void MarkCustomPlacement(UVessaUserWidget* Widget, bool bCustom)
{
	if (UVessaScreenUISubsystem* Screen = UVessaScreenUISubsystem::GetForWorld(Widget->GetWorld()))
	{
		Screen->SetPageHasCustomPlacement(Widget, bCustom);
	}
}
}

void UVessaUserWidget::AddToViewport(int32 ZOrder)
{
	UVessaScreenUISubsystem* Screen = UVessaScreenUISubsystem::GetForWorld(GetWorld());
	if (!Screen)
	{
		return;
	}
	// A widget inside another one stays where it is unless it is a page already.
	if (!IsValid(GetParent()) || Screen->IsInViewport(this))
	{
		Screen->AddToViewport(this, ZOrder);
	}
}

bool UVessaUserWidget::AddToPlayerScreen(int32 ZOrder)
{
	if (!GetOwningPlayer())
	{
		return false;
	}
	AddToViewport(ZOrder);
	const UVessaScreenUISubsystem* Screen = UVessaScreenUISubsystem::GetForWorld(GetWorld());
	return Screen && Screen->IsInViewport(this);
}

void UVessaUserWidget::SetPositionInViewport(FVector2D InPosition)
{
	MarkCustomPlacement(this, true);
	SetAnchoredPosition(InPosition);
}

void UVessaUserWidget::SetDesiredSizeInViewport(FVector2D InSize)
{
	MarkCustomPlacement(this, true);
	SetSizeDelta(InSize);
}

void UVessaUserWidget::SetAnchorsInViewport(FVector2D InAnchorMin, FVector2D InAnchorMax)
{
	MarkCustomPlacement(this, true);
	SetHorizontalAndVerticalAnchorMinMax(InAnchorMin, InAnchorMax, false, false);
}

void UVessaUserWidget::SetAlignmentInViewport(FVector2D InAlignment)
{
	MarkCustomPlacement(this, true);
	SetPivot(InAlignment);
}

void UVessaUserWidget::ClearPlacementInViewport()
{
	MarkCustomPlacement(this, false);
}
