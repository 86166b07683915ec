/*
 * Insets a single content child by the sum of the platform's safe zone, a fixed padding and a
 * padding given as a fraction of the widget's size. ArrangeChildren applies that sum from
 * ComputeSafePadding, while MeasureContent works backwards from the content to the outer size it
 * needs. The platform part is read in pixels, snapped to whole widget units and then scaled per
 * side. While attached, the container listens for safe frame changes and asks for a new layout,
 * and the setters clean their input before comparing and storing it.
 */
#include "Layout/VessaLayoutContainerSafeZone.h"
#include "VessaSingleContent.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/CoreDelegates.h"
#include "Widgets/Layout/SSafeZone.h"

using namespace VessaLayout;

namespace
{
// NaN and infinity become 0, as do negative values, so stored margins stay finite and comparable.
float NonNegativeSide(float Value)
{
	return std::isfinite(Value) ? FMath::Max(Value, 0.f) : 0.f;
}

FMargin NonNegativeMargin(const FMargin& M)
{
	return FMargin(NonNegativeSide(M.Left), NonNegativeSide(M.Top), NonNegativeSide(M.Right), NonNegativeSide(M.Bottom));
}

// Each side in [0, 0.499], and the two sides of an axis together at most 0.998.
FMargin NormalizeFractions(const FMargin& Value)
{
	// An input of 0.7 becomes 0.499. Keeping the two sides of an axis below 1 leaves room for
	// content and keeps the divisor in MeasureContent positive.
	FMargin M(FMath::Clamp(Safe(Value.Left), 0.f, 0.499f), FMath::Clamp(Safe(Value.Top), 0.f, 0.499f), FMath::Clamp(Safe(Value.Right), 0.f, 0.499f),
		FMath::Clamp(Safe(Value.Bottom), 0.f, 0.499f));
	if (M.Left + M.Right > 0.998f)
	{
		const float Scale = 0.998f / (M.Left + M.Right);
		M.Left *= Scale;
		M.Right *= Scale;
	}
	if (M.Top + M.Bottom > 0.998f)
	{
		const float Scale = 0.998f / (M.Top + M.Bottom);
		M.Top *= Scale;
		M.Bottom *= Scale;
	}
	return M;
}

void RebuildLayoutContainerSafeZone(UVessaWidget* Owner)
{
	if (Owner)
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}
}

void UVessaLayoutContainerSafeZone::CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const
{
	AddContentWidgetClass(InOutClasses);
}

FVessaLayoutControlAnchor UVessaLayoutContainerSafeZone::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	return ContentControls(GetWidget(), Widget);
}

// Returns screen pixels per local unit for each axis. A canvas 960 units wide on a 1920 pixel
// viewport gives 2, and a widget at half the canvas scale gives 1. World-space canvases and
// unusable sizes fall back to 1, which leaves pixel values unchanged.
FVector2D UVessaLayoutContainerSafeZone::GetPixelScale(const UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return FVector2D(1, 1);
	}
	UVessaCanvas* Canvas = Widget->GetRootCanvas();
	if (!IsValid(Canvas) || Canvas->IsWorldSpace())
	{
		return FVector2D(1, 1);
	}
	const UVessaWidget* CanvasWidget = Canvas->GetWidget();
	const FIntPoint Pixels = Canvas->GetViewportSize();
	if (!IsValid(CanvasWidget) || Pixels.X <= 0 || Pixels.Y <= 0 || CanvasWidget->GetWidth() <= 0.0001f || CanvasWidget->GetHeight() <= 0.0001f)
	{
		return FVector2D(1, 1);
	}
	const FVector WidgetScale = Widget->GetWorldTransform().GetScale3D();
	const FVector CanvasScale = CanvasWidget->GetWorldTransform().GetScale3D();
	// The widget's Y is the layout x and its Z the layout y. A zero canvas scale gives 0 here,
	// which the final check turns into 1.
	const double RelX = CanvasScale.Y != 0.0 ? FMath::Abs(WidgetScale.Y / CanvasScale.Y) : 0.0;
	const double RelY = CanvasScale.Z != 0.0 ? FMath::Abs(WidgetScale.Z / CanvasScale.Z) : 0.0;
	const double X = RelX * Pixels.X / CanvasWidget->GetWidth();
	const double Y = RelY * Pixels.Y / CanvasWidget->GetHeight();
	return FVector2D(X > 0.0001 ? X : 1.0, Y > 0.0001 ? Y : 1.0);
}

FMargin UVessaLayoutContainerSafeZone::GetPlatformSafeMargin(bool bUsePlatform, bool bLeft, bool bTop, bool bRight, bool bBottom, FVector2D Size, const FMargin& Scale)
{
	if (!bUsePlatform || !FSlateApplication::IsInitialized())
	{
		return FMargin();
	}
	FMargin Margin;
	FSlateApplication::Get().GetSafeZoneSize(Margin, Size);
	// The global scale, when set, multiplies the platform's margins before the per-side switches
	// and scales apply.
	if (const TOptional<float> Override = SSafeZone::GetGlobalSafeZoneScale(); Override.IsSet())
	{
		const float K = SafeNonNegative(Override.GetValue());
		Margin = FMargin(Margin.Left * K, Margin.Top * K, Margin.Right * K, Margin.Bottom * K);
	}
	// A side that is switched off contributes 0 whatever the platform reports.
	Margin = FMargin(bLeft ? Margin.Left * SafeNonNegative(Scale.Left) : 0.f, bTop ? Margin.Top * SafeNonNegative(Scale.Top) : 0.f,
		bRight ? Margin.Right * SafeNonNegative(Scale.Right) : 0.f, bBottom ? Margin.Bottom * SafeNonNegative(Scale.Bottom) : 0.f);
	return SafeNonNegativeMargin(Margin);
}

FMargin UVessaLayoutContainerSafeZone::SnapSafeMargin(const FMargin& Margin, const FVector2D& PixelScale, const FMargin& ScaleMargin)
{
	auto Units = [](float Pixels, double Scale)
	{
		const double S = std::isfinite(Scale) && Scale > 1e-8 ? Scale : 1.0;
		return FMath::FloorToDouble(Safe(Pixels) / S + 0.5);
	};
	const FMargin Result(static_cast<float>(Units(Margin.Left, PixelScale.X) * FMath::Max(0.f, Safe(ScaleMargin.Left))),
		static_cast<float>(Units(Margin.Top, PixelScale.Y) * FMath::Max(0.f, Safe(ScaleMargin.Top))),
		static_cast<float>(Units(Margin.Right, PixelScale.X) * FMath::Max(0.f, Safe(ScaleMargin.Right))),
		static_cast<float>(Units(Margin.Bottom, PixelScale.Y) * FMath::Max(0.f, Safe(ScaleMargin.Bottom))));
	return SafeNonNegativeMargin(Result);
}

// Applies the limits again on reading, so they hold even for a stored value that did not come
// through SetNormalizedSafePadding.
FMargin UVessaLayoutContainerSafeZone::NormalizedPadding() const
{
	return NormalizeFractions(NormalizedSafePadding);
}

FMargin UVessaLayoutContainerSafeZone::ComputeSafePadding() const
{
	const UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return FMargin();
	}
	const FVector2D Size(SafeNonNegative(Owner->GetWidth()), SafeNonNegative(Owner->GetHeight()));
	const FMargin Fixed = SafeNonNegativeMargin(SafePadding);
	const FMargin Normalized = NormalizedPadding();
	// The scale passed to the platform query is 1 because SafeAreaScale is applied after snapping.
	// Passing it in both places would count it twice.
	const FMargin Platform = SnapSafeMargin(GetPlatformSafeMargin(bUsePlatformSafeZone, bPadLeft, bPadTop, bPadRight, bPadBottom, Size, FMargin(1, 1, 1, 1)),
		GetPixelScale(Owner), SafeAreaScale);
	// On a 1000 wide widget, a platform margin of 40, a fixed padding of 10 and a fraction of 0.05
	// add up to 40 + 10 + 50 = 100.
	return FMargin(Platform.Left + Fixed.Left + Normalized.Left * Size.X, Platform.Top + Fixed.Top + Normalized.Top * Size.Y,
		Platform.Right + Fixed.Right + Normalized.Right * Size.X, Platform.Bottom + Fixed.Bottom + Normalized.Bottom * Size.Y);
}

void UVessaLayoutContainerSafeZone::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	const FMargin Pad = ComputeSafePadding();
	UVessaWidget* Content = ApplySingleContentRule(Owner, false);
	if (IsContentLaidOut(Content))
	{
		// Padding larger than the widget leaves the content with zero size rather than a negative
		// one.
		ArrangeChildInSlot(Content, FVector2D(Pad.Left, Pad.Top),
			FVector2D(FMath::Max(0.0, Owner->GetWidth() - HorizontalTotal(Pad)), FMath::Max(0.0, Owner->GetHeight() - VerticalTotal(Pad))));
	}
	else
	{
		RestoreIgnoringContent(Content);
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

// The fractional padding depends on the outer size being sought, so it is solved by division
// instead of being added. Content of 400 with 100 of other padding and fractions of 0.1 on both
// sides needs 500 / 0.8 = 625, and 625 - 125 - 100 is 400 again.
FVector2D UVessaLayoutContainerSafeZone::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	UVessaWidget* Content = FindContent(GetWidget());
	FVector2D ContentSize(0, 0);
	if (IsContentLaidOut(Content))
	{
		// The constraint passed to the content is reduced by the padding at the widget's current
		// size.
		const FMargin Pad = ComputeSafePadding();
		const FMargin& SP = GetSlotOrDefault(Content)->GetPadding();
		ContentSize = MeasureChild(Content, Reduced(Width, HorizontalTotal(SP) + HorizontalTotal(Pad)), Reduced(Height, VerticalTotal(SP) + VerticalTotal(Pad)))
			+ FVector2D(HorizontalTotal(SP), VerticalTotal(SP));
	}
	const FMargin Fixed = SafeNonNegativeMargin(SafePadding);
	const FMargin Normalized = NormalizedPadding();
	// Asks with a zero size, so the query does not take the widget's current size as input, unlike
	// the one in ComputeSafePadding.
	const FMargin Platform = SnapSafeMargin(GetPlatformSafeMargin(bUsePlatformSafeZone, bPadLeft, bPadTop, bPadRight, bPadBottom, FVector2D(0, 0), FMargin(1, 1, 1, 1)),
		GetPixelScale(GetWidget()), SafeAreaScale);
	const double W = (FMath::Max(0.f, Safe(Platform.Left + Fixed.Left) + Safe(Platform.Right + Fixed.Right)) + ContentSize.X)
		/ FMath::Max(1.0 - (Normalized.Left + Normalized.Right), 0.001);
	const double H = (FMath::Max(0.f, Safe(Platform.Top + Fixed.Top) + Safe(Platform.Bottom + Fixed.Bottom)) + ContentSize.Y)
		/ FMath::Max(1.0 - (Normalized.Top + Normalized.Bottom), 0.001);
	return FVector2D(W, H);
}

void UVessaLayoutContainerSafeZone::OnAttached()
{
	Super::OnAttached();
	// Guards against a second subscription if the container is attached again without being
	// detached.
	if (!SafeFrameHandle.IsValid())
	{
		SafeFrameHandle = FCoreDelegates::OnSafeFrameChangedEvent.AddWeakLambda(this, [this]()
		{
			// Tested when the event fires, so switching the flag needs no change to the
			// subscription.
			if (bUsePlatformSafeZone)
			{
				RebuildLayoutContainerSafeZone(GetWidget());
			}
		});
	}
}

void UVessaLayoutContainerSafeZone::OnDetached()
{
	if (SafeFrameHandle.IsValid())
	{
		FCoreDelegates::OnSafeFrameChangedEvent.Remove(SafeFrameHandle);
		// Resetting the handle lets the next OnAttached subscribe again.
		SafeFrameHandle.Reset();
	}
	Super::OnDetached();
}

// Each generated setter asks for a layout only when its value really changes.
#define VESSA_SAFEZONE_FLAG_SETTER(Name, Field) \
	void UVessaLayoutContainerSafeZone::Name(bool Value) \
	{ \
		if (Value != Field) \
		{ \
			Field = Value; \
			RebuildLayoutContainerSafeZone(GetWidget()); \
		} \
	}
VESSA_SAFEZONE_FLAG_SETTER(SetUsePlatformSafeZone, bUsePlatformSafeZone)
VESSA_SAFEZONE_FLAG_SETTER(SetPadLeft, bPadLeft)
VESSA_SAFEZONE_FLAG_SETTER(SetPadTop, bPadTop)
VESSA_SAFEZONE_FLAG_SETTER(SetPadRight, bPadRight)
VESSA_SAFEZONE_FLAG_SETTER(SetPadBottom, bPadBottom)
#undef VESSA_SAFEZONE_FLAG_SETTER

void UVessaLayoutContainerSafeZone::SetSidesToPad(bool bInPadLeft, bool bInPadRight, bool bInPadTop, bool bInPadBottom)
{
	// The parameters run left, right, top, bottom, unlike FMargin's left, top, right, bottom, so
	// positional arguments need care. Each setter compares its own side, so unchanged sides
	// request nothing.
	SetPadLeft(bInPadLeft);
	SetPadRight(bInPadRight);
	SetPadTop(bInPadTop);
	SetPadBottom(bInPadBottom);
}

void UVessaLayoutContainerSafeZone::SetSafePadding(FMargin Value)
{
	// Cleaning comes before the comparison, because a NaN is unequal even to itself and would
	// trigger a rebuild on each call.
	const FMargin Clean = NonNegativeMargin(Value);
	if (!(Clean == SafePadding))
	{
		SafePadding = Clean;
		RebuildLayoutContainerSafeZone(GetWidget());
	}
}

void UVessaLayoutContainerSafeZone::SetSafeAreaScale(FMargin Value)
{
	// A side scale of 0 removes the platform margin on that side, while 1 keeps the snapped value.
	const FMargin Clean = NonNegativeMargin(Value);
	if (!(Clean == SafeAreaScale))
	{
		SafeAreaScale = Clean;
		RebuildLayoutContainerSafeZone(GetWidget());
	}
}

void UVessaLayoutContainerSafeZone::SetNormalizedSafePadding(FMargin Value)
{
	// Compares the limited value, so setting 0.7 twice stores 0.499 once and requests one layout.
	const FMargin Clean = NormalizeFractions(Value);
	if (!(Clean == NormalizedSafePadding))
	{
		NormalizedSafePadding = Clean;
		RebuildLayoutContainerSafeZone(GetWidget());
	}
}
