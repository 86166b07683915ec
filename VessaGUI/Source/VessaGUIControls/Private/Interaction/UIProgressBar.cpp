/*
 * Shows progress by setting the anchor range of a fill widget, either from a stored percent or, as
 * a marquee, from a band that moves with each tick. Setters and tick change the state and leave
 * the drawing to UpdateFill, which maps one pair of edges to four directions.
 */
#include "Interaction/UIProgressBar.h"

#include "Core/VessaWidget.h"
#include "Interaction/UIInteractionMath.h"

UUIProgressBar::UUIProgressBar()
{
	SkipNativeTransformNotify(StaticClass());
}

void UUIProgressBar::Awake()
{
	Super::Awake();
	UpdateFill();
	// Enabling reads the start flag after this, so both say whether the marquee runs.
	SetStartWithTickEnabled(bIsMarquee);
	SetCanExecuteTick(bIsMarquee);
}

void UUIProgressBar::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	if (!bIsMarquee)
	{
		return;
	}
	// Wrapping at MarqueeWidth + 1 lets the band leave completely before it enters again. At width
	// 0.3 and phase 1.2 it covers 0.9 to 1.
	MarqueePhase = static_cast<float>(UIInteractionMath::FloatRemainder(MarqueePhase + DeltaTime * MarqueeSpeed, MarqueeWidth + 1.f));
	UpdateFill();
}

void UUIProgressBar::SetPercent(float Value)
{
	const float Clamped = FMath::Clamp(Value, 0.f, 1.f);
	// Compares the clamped value, so setting 1.5 on a full bar broadcasts nothing.
	if (FMath::Abs(Clamped - Percent) > 1e-8f)
	{
		Percent = Clamped;
		UpdateFill();
		OnPercentChanged.Broadcast(Percent);
	}
}

void UUIProgressBar::SetFillType(EUIProgressBarFillType Value)
{
	if (Value != FillType)
	{
		FillType = Value;
		UpdateFill();
	}
}

void UUIProgressBar::SetFillWidget(UVessaWidget* Value)
{
	FillWidget = Value;
	UpdateFill();
}

void UUIProgressBar::SetIsMarquee(bool Value)
{
	if (Value != bIsMarquee)
	{
		bIsMarquee = Value;
		SetCanExecuteTick(bIsMarquee);
		UpdateFill();
	}
}

void UUIProgressBar::UpdateFill()
{
	UVessaWidget* Fill = FillWidget.Get();
	// Without a live fill the state is still kept, and SetFillWidget draws it later.
	if (!IsValid(Fill))
	{
		return;
	}
	const float A = bIsMarquee ? FMath::Clamp(MarqueePhase - MarqueeWidth, 0.f, 1.f) : 0.f;
	const float B = bIsMarquee ? FMath::Clamp(MarqueePhase, 0.f, 1.f) : Percent;
	switch (FillType)
	{
	case EUIProgressBarFillType::LeftToRight:
		Fill->SetHorizontalAndVerticalAnchorMinMax(FVector2D(A, 0), FVector2D(B, 1), false, false);
		break;
	case EUIProgressBarFillType::RightToLeft:
		// Mirrored edges: 25 percent covers 0.75 to 1.
		Fill->SetHorizontalAndVerticalAnchorMinMax(FVector2D(1 - B, 0), FVector2D(1 - A, 1), false, false);
		break;
	case EUIProgressBarFillType::BottomToTop:
		Fill->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0, A), FVector2D(1, B), false, false);
		break;
	default:
		Fill->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0, 1 - B), FVector2D(1, 1 - A), false, false);
		break;
	}
}
