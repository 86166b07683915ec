/*
 * Draws progress as a fill part inside a track part, either as a straight bar or as a ring.
 * ApplyStyle sets colours, shape and size, then calls UpdateFill, which derives the fill's
 * geometry from the percent, the padding and the track's current size. UpdateFill also runs when
 * the track is resized, because the lengths it writes are absolute. In marquee mode a segment of
 * fixed share slides along the bar instead, and NativeTick advances MarqueeTime and updates the
 * fill.
 */
#include "Controls/VessaProgressBar.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"

#include <cmath>
#include <utility>

namespace VessaProgressBarInternal
{
// A marquee duration at or below this counts as standing still, and NativeTick uses it as the
// smallest divisor.
constexpr float ShortestDuration = 1e-4f;
constexpr float ShortestFraction = 0.01f;

// The remainder with the dividend's sign; 0 for a divisor too small to divide by.
float Remainder(float Dividend, float Divisor)
{
	return FMath::Abs(Divisor) <= 1e-8f ? 0.0f : std::fmod(Dividend, Divisor);
}
}

void UVessaProgressBar::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Track")), &TrackNode, true});
	OutParts.Add({FName(TEXT("Fill")), &FillNode, true});
}

void UVessaProgressBar::BuildDefaultParts()
{
	FVessaWidgetSpec Fill;
	Fill.Name = FName(TEXT("Fill"));
	Fill.VisualClass = UVessaRectBlock::StaticClass();
	Fill.OnWidgetCreated(&VessaPartInit::StretchToParent);
	FVessaWidgetSpec Track;
	Track.Name = FName(TEXT("Track"));
	Track.VisualClass = UVessaRectBlock::StaticClass();
	Track.OnWidgetCreated(&VessaPartInit::StretchToParent);
	// The fill is a child of the track, so the anchors set in UpdateFill refer to the track's
	// edges.
	Track.AddChild(std::move(Fill));
	UVessaWidget::BuildFromSpec(this, std::move(Track));
}

void UVessaProgressBar::OnPartsBound()
{
	if (TrackNode)
	{
		TrackNode->OnDimensionsChangedEvent.AddWeakLambda(this, [this](bool, bool bWidthChanged, bool bHeightChanged) {
			if (bWidthChanged || bHeightChanged)
			{
				UpdateFill();
			}
		});
	}
}

void UVessaProgressBar::ApplyStyle_Implementation()
{
	FVessaProgressBarStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupProgressBarStyle);
	VessaControls::SetUniformCornerRadius(TrackNode, Resolved.CornerRadius);
	VessaControls::SetUniformCornerRadius(FillNode, Resolved.CornerRadius);
	VessaControls::ApplyFaceBrush(TrackNode, Resolved.TrackBrush);
	VessaControls::ApplyFaceBrush(FillNode, Resolved.FillBrush);
	if (UVessaVisual* TrackVisual = TrackNode ? TrackNode->GetVisual() : nullptr)
	{
		TrackVisual->SetColor(Resolved.TrackColor);
	}
	if (UVessaVisual* FillVisual = FillNode ? FillNode->GetVisual() : nullptr)
	{
		FillVisual->SetColor(VessaControls::MultiplyColors(Resolved.FillColor, FillColorAndOpacity));
	}
	ApplyShapeToBlock(TrackNode, Resolved);
	ApplyShapeToBlock(FillNode, Resolved);
	// A ring fixes both dimensions, while a bar fixes its height and leaves the width to the
	// layout.
	if (Shape == EVessaProgressShape::Radial)
	{
		SetWidth(static_cast<float>(Resolved.RadialSize.X));
		SetHeight(static_cast<float>(Resolved.RadialSize.Y));
	}
	else
	{
		SetHeight(Resolved.Height);
	}
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		// Has to follow the size changes above, so that the slot sees the new size.
		Slot->SyncAuthoredSize();
	}
	SetWantsTick(IsMarqueeRunning());
	UpdateFill();
}

void UVessaProgressBar::ApplyShapeToBlock(UVessaWidget* Part, const FVessaProgressBarStyle& Resolved)
{
	UVessaRectBlock* Block = Part ? Cast<UVessaRectBlock>(Part->GetVisual()) : nullptr;
	if (!Block)
	{
		return;
	}
	if (Shape == EVessaProgressShape::Radial)
	{
		// An ellipse drawn by its border only: a ring, tinted by the visual's colour.
		Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Percentage);
		Block->SetCornerRadius(FVector4f(1.0f, 1.0f, 1.0f, 1.0f));
		Block->SetEnableBody(false);
		Block->SetEnableBorder(true);
		Block->SetBorderWidthUnitMode(EVessaRectBlockUnitMode::Percentage);
		Block->SetBorderWidth(FMath::Clamp(Resolved.RadialThickness, 0.0f, 1.0f));
		Block->SetBorderColor(FColor(255, 255, 255, 255));
	}
	else
	{
		Block->SetEnableBody(true);
		Block->SetEnableBorder(false);
	}
	// Switched off for both parts; UpdateFill turns it on again for the fill of a ring. UpdateFill
	// must therefore run after this.
	Block->SetEnableRadialFill(false);
}

void UVessaProgressBar::UpdateFill()
{
	using namespace VessaProgressBarInternal;
	if (!FillNode)
	{
		return;
	}
	FVessaProgressBarStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupProgressBarStyle);
	// SetPercent stores its argument unchanged, so the limit is applied here: 1.4 draws as a full
	// bar.
	const float P = FMath::Clamp(Percent, 0.0f, 1.0f);
	const double W = TrackNode ? TrackNode->GetWidth() : 0.0;
	const double H = TrackNode ? TrackNode->GetHeight() : 0.0;
	if (Shape == EVessaProgressShape::Radial)
	{
		FillNode->SetPivot(FVector2D(0.5, 0.5));
		FillNode->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false);
		FillNode->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, 0.0), FVector2D(W, H));
		if (UVessaRectBlock* Block = Cast<UVessaRectBlock>(FillNode->GetVisual()))
		{
			Block->SetEnableRadialFill(true);
			Block->SetRadialFillCenterUnitMode(EVessaRectBlockUnitMode::Percentage);
			Block->SetRadialFillCenter(FVector2f(0.5f, 0.5f));
			// The style's start angle is shifted by a quarter turn, so 0 is passed on as -90. A
			// percent of 0.25 then fills 90 degrees.
			Block->SetRadialFillRotation(Resolved.RadialStartAngle - 90.0f);
			Block->SetRadialFillAngle(P * 360.0f);
		}
		return;
	}

	const bool bHorizontal = FillType == EVessaProgressFillType::LeftToRight || FillType == EVessaProgressFillType::RightToLeft;
	// Anchored y grows upwards, so bottom to top is the plain direction and top to bottom the
	// reversed one.
	const bool bReversed = FillType == EVessaProgressFillType::RightToLeft || FillType == EVessaProgressFillType::TopToBottom;
	const FMargin& Pad = Resolved.BorderPadding;
	double Leading = 0.0;
	double Trailing = 0.0;
	double MainLength = 0.0;
	double CrossLength = 0.0;
	double CrossOffset = 0.0;
	double CrossInset = 0.0;
	if (bHorizontal)
	{
		// Leading is the padding at the edge where the fill starts, so the two sides swap when the
		// direction is reversed.
		Leading = bReversed ? Pad.Right : Pad.Left;
		Trailing = bReversed ? Pad.Left : Pad.Right;
		MainLength = W;
		CrossLength = H;
		// The fill is centred across the bar, so uneven padding shifts it by half the difference.
		// With height 20, top 2 and bottom 6 it is 12 thick and sits 2 higher, leaving exactly
		// those gaps.
		CrossOffset = (Pad.Bottom - Pad.Top) / 2.0;
		CrossInset = Pad.Top + Pad.Bottom;
	}
	else
	{
		Leading = bReversed ? Pad.Top : Pad.Bottom;
		Trailing = bReversed ? Pad.Bottom : Pad.Top;
		MainLength = H;
		CrossLength = W;
		CrossOffset = (Pad.Left - Pad.Right) / 2.0;
		CrossInset = Pad.Left + Pad.Right;
	}
	// Padding larger than the track gives 0, not a negative length.
	const double Available = FMath::Max(MainLength - Leading - Trailing, 0.0);
	const double Thickness = FMath::Max(CrossLength - CrossInset, 0.0);
	double Length = P * Available;
	double Offset = 0.0;
	if (bIsMarquee)
	{
		// The marquee ignores the percent; its segment takes a share of the available length
		// between 0.01 and 1.
		Length = FMath::Max(FMath::Min(MarqueeFraction, 1.0f), ShortestFraction) * Available;
		// Phase runs from 0 up to 1 over one pass. With 200 available and a segment of 50, the
		// offset is -50 at phase 0, 75 at 0.5 and approaches 200 at the end.
		const float Phase = MarqueeDuration > ShortestDuration ? Remainder(MarqueeTime / MarqueeDuration, 1.0f) : 0.0f;
		// The segment enters before the leading edge and leaves past the trailing one.
		Offset = (Length + Available) * Phase - Length;
	}
	FVector2D Edge;
	if (bHorizontal)
	{
		Edge = bReversed ? FVector2D(1.0, 0.5) : FVector2D(0.0, 0.5);
	}
	else
	{
		Edge = bReversed ? FVector2D(0.5, 1.0) : FVector2D(0.5, 0.0);
	}
	// Moving inwards from the right or top edge means a negative coordinate.
	const double Along = bReversed ? -(Offset + Leading) : Offset + Leading;
	// Pivot and anchors share the starting edge, so a change in length moves the far end and
	// leaves the start in place.
	FillNode->SetPivot(Edge);
	FillNode->SetHorizontalAndVerticalAnchorMinMax(Edge, Edge, false, false);
	if (bHorizontal)
	{
		FillNode->SetAnchoredPositionAndSizeDelta(FVector2D(Along, CrossOffset), FVector2D(Length, Thickness));
	}
	else
	{
		FillNode->SetAnchoredPositionAndSizeDelta(FVector2D(CrossOffset, Along), FVector2D(Thickness, Length));
	}
}

void UVessaProgressBar::NativeTick(float DeltaTime)
{
	Super::NativeTick(DeltaTime);
	if (!IsMarqueeRunning())
	{
		return;
	}
	// Wrapping keeps the time small, so float precision does not fade over a long run. With a
	// duration of 2, going from 1.9 by 0.3 leaves 0.2.
	MarqueeTime = VessaProgressBarInternal::Remainder(MarqueeTime + DeltaTime, FMath::Max(MarqueeDuration, VessaProgressBarInternal::ShortestDuration));
	UpdateFill();
}

void UVessaProgressBar::SetStyle(const FVessaProgressBarStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

void UVessaProgressBar::SetPercent(float InPercent)
{
	Percent = InPercent;
	UpdateFill();
}

void UVessaProgressBar::SetFillType(EVessaProgressFillType InFillType)
{
	if (FillType != InFillType)
	{
		FillType = InFillType;
		UpdateFill();
	}
}

void UVessaProgressBar::SetShape(EVessaProgressShape InShape)
{
	if (Shape != InShape)
	{
		Shape = InShape;
		// The shape also changes the border, the body and the control's size, which UpdateFill
		// alone does not set.
		ApplyStyle();
	}
}

void UVessaProgressBar::SetIsMarquee(bool bInIsMarquee)
{
	if (bIsMarquee == bInIsMarquee)
	{
		return;
	}
	bIsMarquee = bInIsMarquee;
	// A marquee begins its pass from the start whenever the mode changes.
	MarqueeTime = 0.0f;
	SetWantsTick(IsMarqueeRunning());
	UpdateFill();
}

void UVessaProgressBar::SetMarqueeFraction(float InMarqueeFraction)
{
	const float Capped = FMath::Min(InMarqueeFraction, 1.0f);
	MarqueeFraction = Capped > VessaProgressBarInternal::ShortestFraction ? Capped : VessaProgressBarInternal::ShortestFraction;
	UpdateFill();
}

void UVessaProgressBar::SetMarqueeDuration(float InMarqueeDuration)
{
	// Zero or a negative duration is stored as 0, which keeps the segment at phase 0.
	MarqueeDuration = InMarqueeDuration > 0.0f ? InMarqueeDuration : 0.0f;
	UpdateFill();
}

void UVessaProgressBar::SetFillColorAndOpacity(FColor InFillColorAndOpacity)
{
	FillColorAndOpacity = InFillColorAndOpacity;
	// The tint is combined with the style's fill colour in ApplyStyle, so updating the geometry
	// would not show it.
	ApplyStyle();
}
