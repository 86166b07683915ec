// Blur, pixelate and pixel sort: each makes its renderer proxy when the canvas first asks for it,
// sends its whole state then, and every change afterwards as a render command.
#include "Core/VessaWidget.h"
#include "Extensions/VessaBackgroundBlur.h"
#include "Extensions/VessaBackgroundPixelate.h"
#include "Extensions/VessaPixelSort.h"

#include <cmath>

// Blur ---------------------------------------------------------------------------------------

void UVessaBackgroundBlur::SetBlurStrength(float newValue)
{
	if (BlurStrength != newValue)
	{
		BlurStrength = newValue;
		PushBlurParameters();
	}
}

void UVessaBackgroundBlur::SetApplyAlphaToBlur(bool newValue)
{
	if (ApplyAlphaToBlur != newValue)
	{
		ApplyAlphaToBlur = newValue;
		PushBlurParameters();
	}
}

void UVessaBackgroundBlur::SetMaxDownSampleLevel(int32 newValue)
{
	if (MaxDownSampleLevel != newValue)
	{
		MaxDownSampleLevel = newValue;
		PushBlurParameters();
	}
}

// Unlike the other blur setters this one does not compare first, so each call sends the map again.
void UVessaBackgroundBlur::SetStrengthMap(const FVessaBlurStrengthMap& newValue)
{
	StrengthMap = newValue;
	PushStrengthMap();
}

// With the alpha applied, a strength of 20 at a final alpha of 0.5 gives 10. The result depends on
// the widget's alpha as well as on the fields here, so UpdateRenderProxy has to send it again even
// when no setter ran.
float UVessaBackgroundBlur::GetEffectiveStrength() const
{
	return ApplyAlphaToBlur ? BlurStrength * GetFinalAlpha01() : BlurStrength;
}

// Turns the editable map into the plain values the renderer takes, bringing out-of-range settings
// into range on the way. The map itself keeps what the user entered.
FVessaBlurStrengthBlock UVessaBackgroundBlur::MakeStrengthBlock(const FVessaBlurStrengthMap& Map)
{
	FVessaBlurStrengthBlock Block;
	Block.Kind = Map.Kind;
	switch (Map.Kind)
	{
	case EVessaBlurStrengthMapKind::Linear:
		Block.Points = FVector4f(float(Map.Start.X), float(Map.Start.Y), float(Map.End.X), float(Map.End.Y));
		break;
	case EVessaBlurStrengthMapKind::Radial:
		// Four floats carry the centre and the two radii. The outer radius is raised to the inner
		// one if it is smaller, so the distance between them is never negative: inner 0.4 with
		// outer 0.2 is sent as 0.4 and 0.4.
		Block.Points = FVector4f(float(Map.Start.X), float(Map.Start.Y), Map.InnerRadius, FMath::Max(Map.OuterRadius, Map.InnerRadius));
		break;
	default:
		// The other kinds ignore the map's own points and get a fixed horizontal line at half
		// height.
		Block.Points = FVector4f(0.0f, 0.5f, 1.0f, 0.5f);
		break;
	}
	Block.StartStrength = Map.StartStrength;
	Block.EndStrength = Map.EndStrength;
	switch (Map.Channel)
	{
	case EVessaClipMaskChannel::Red: Block.Channel = 0; break;
	case EVessaClipMaskChannel::Green: Block.Channel = 1; break;
	case EVessaClipMaskChannel::Blue: Block.Channel = 2; break;
	case EVessaClipMaskChannel::Luminance: Block.Channel = 4; break;
	// Any channel not named above is read as index 3, next to red, green and blue at 0 to 2;
	// luminance has 4 because it is not a single stored channel.
	default: Block.Channel = 3; break;
	}
	Block.Pattern = int32(Map.Pattern);
	Block.Frequency = FMath::Max(Map.Frequency, 0.01f);
	Block.Seed = Map.Seed;
	// A texture left over from an earlier choice of kind is not passed on.
	Block.Texture = Map.Kind == EVessaBlurStrengthMapKind::Texture ? Map.Texture.Get() : nullptr;
	// Holds the level from 1 to 5, so 0 is sent as 1 and 9 as 5.
	Block.MaxLevel = FMath::Clamp(Map.MaxLevel, 1, 5);
	return Block;
}

void UVessaBackgroundBlur::PushBlurParameters()
{
	RenderProxy.SetBlurStrengthAndLevel(GetEffectiveStrength(), MaxDownSampleLevel);
}

// Does nothing before the proxy exists. A map set that early is not lost, because GetRenderProxy
// sends the stored one right after making the proxy.
void UVessaBackgroundBlur::PushStrengthMap()
{
	if (!RenderProxy.IsValid())
	{
		return;
	}
	RenderProxy.SetStrengthMap(MakeStrengthBlock(StrengthMap));
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(false);
	}
}

TSharedPtr<FVessaPostProcessRenderElementProxy> UVessaBackgroundBlur::GetRenderProxy()
{
	if (!RenderProxy.IsValid())
	{
		AdoptRenderProxy(MakeShared<FVessaBackgroundBlurProxy>());
		PushBlurParameters();
		PushStrengthMap();
	}
	return RenderProxy.Get();
}

void UVessaBackgroundBlur::UpdateRenderProxy()
{
	Super::UpdateRenderProxy();
	RenderProxy.SetBlurStrength(GetEffectiveStrength());
}

// UpdateRenderProxy sends the strength alone, so the down-sample level and the strength map need
// the two pushes at the end.
void UVessaBackgroundBlur::MarkAllDirty()
{
	Super::MarkAllDirty();
	UpdateRenderProxy();
	SendMaskTextureToRenderer();
	PushBlurParameters();
	PushStrengthMap();
}

// Pixelate -----------------------------------------------------------------------------------

void UVessaBackgroundPixelate::SetPixelateStrength(float newValue)
{
	if (PixelateStrength != newValue)
	{
		PixelateStrength = newValue;
		RenderProxy.SetPixelateStrength(GetEffectiveStrength());
	}
}

// The flag is not sent itself; it changes the effective strength, which is therefore worked out
// and sent again.
void UVessaBackgroundPixelate::SetApplyAlphaToStrength(bool newValue)
{
	if (ApplyAlphaToStrength != newValue)
	{
		ApplyAlphaToStrength = newValue;
		RenderProxy.SetPixelateStrength(GetEffectiveStrength());
	}
}

TSharedPtr<FVessaPostProcessRenderElementProxy> UVessaBackgroundPixelate::GetRenderProxy()
{
	if (!RenderProxy.IsValid())
	{
		AdoptRenderProxy(MakeShared<FVessaBackgroundPixelateProxy>());
	}
	return RenderProxy.Get();
}

void UVessaBackgroundPixelate::UpdateRenderProxy()
{
	Super::UpdateRenderProxy();
	RenderProxy.SetPixelateStrength(GetEffectiveStrength());
}

void UVessaBackgroundPixelate::MarkAllDirty()
{
	Super::MarkAllDirty();
	UpdateRenderProxy();
	SendMaskTextureToRenderer();
}

// Pixel sort ---------------------------------------------------------------------------------

#define VESSA_PIXEL_SORT_SETTER(Type, Name, Field) \
	void UVessaPixelSort::Set##Name(Type newValue) \
	{ \
		if (Field != newValue) \
		{ \
			Field = newValue; \
			PushPixelSortParameters(); \
		} \
	}
// Each line makes a setter that stores the value as given and sends the whole parameter set if it
// changed. Limits are applied later in MakeParameters, so a field may hold a value outside the
// range the renderer gets. Name and Field are separate arguments because bDescending has a setter
// without the prefix.
VESSA_PIXEL_SORT_SETTER(EVessaPixelSortAxis, SortAxis, SortAxis)
VESSA_PIXEL_SORT_SETTER(EVessaPixelSortInterval, IntervalMode, IntervalMode)
VESSA_PIXEL_SORT_SETTER(int32, IntervalLength, IntervalLength)
VESSA_PIXEL_SORT_SETTER(float, Randomness, Randomness)
VESSA_PIXEL_SORT_SETTER(EVessaPixelSortKey, SortKey, SortKey)
VESSA_PIXEL_SORT_SETTER(float, SortStrength, SortStrength)
VESSA_PIXEL_SORT_SETTER(float, ThresholdMin, ThresholdMin)
VESSA_PIXEL_SORT_SETTER(float, ThresholdMax, ThresholdMax)
VESSA_PIXEL_SORT_SETTER(bool, Descending, bDescending)
#undef VESSA_PIXEL_SORT_SETTER

void UVessaPixelSort::SetMaxSortPasses(int32 newValue)
{
	newValue = FMath::Clamp(newValue, 1, MaxPasses);
	if (MaxSortPasses != newValue)
	{
		MaxSortPasses = newValue;
		PushPixelSortParameters();
	}
}

// Builds the set the renderer gets from the raw fields without changing them. The strength picks a
// share of the allowed passes: 0.5 of 5 passes is 2.5 and becomes 3, while 0.05 of 5 is 0.25 and
// becomes 0, so a weak setting can mean no pass at all.
FVessaPixelSortParameters UVessaPixelSort::MakeParameters() const
{
	FVessaPixelSortParameters P;
	const int32 MaxPassesStored = FMath::Max(MaxSortPasses, 0);
	// Halves round upward.
	const int32 Scaled = int32(std::floor(double(FMath::Clamp(SortStrength, 0.0f, 1.0f)) * double(MaxPassesStored) + 0.5));
	P.Passes = FMath::Clamp(Scaled, 0, MaxPassesStored);
	// The two thresholds may be entered in either order: 0.8 and 0.3 give a low of 0.3 and a high
	// of 0.8.
	P.LowThreshold = FMath::Clamp(FMath::Min(ThresholdMin, ThresholdMax), 0.0f, 1.0f);
	P.HighThreshold = FMath::Clamp(FMath::Max(ThresholdMin, ThresholdMax), 0.0f, 1.0f);
	P.Axis = uint8(SortAxis);
	P.Key = uint8(SortKey);
	P.IntervalMode = uint8(IntervalMode);
	P.IntervalLength = FMath::Max(IntervalLength, 2);
	P.Randomness = FMath::Clamp(Randomness, 0.0f, 1.0f);
	P.bDescending = bDescending ? 1 : 0;
	return P;
}

// Changes made before the proxy exists stay in the fields, and GetRenderProxy sends them all when
// it makes the proxy.
void UVessaPixelSort::PushPixelSortParameters()
{
	if (!RenderProxy.IsValid())
	{
		return;
	}
	const FVessaPixelSortParameters P = MakeParameters();
	RenderProxy.SetPixelSortParameters(P.Passes, FVector2f(P.LowThreshold, P.HighThreshold), P.Axis, P.Key, P.IntervalMode, P.IntervalLength, P.Randomness,
		P.bDescending != 0);
}

TSharedPtr<FVessaPostProcessRenderElementProxy> UVessaPixelSort::GetRenderProxy()
{
	if (!RenderProxy.IsValid())
	{
		AdoptRenderProxy(MakeShared<FVessaPixelSortProxy>());
		PushPixelSortParameters();
	}
	return RenderProxy.Get();
}

void UVessaPixelSort::UpdateRenderProxy()
{
	Super::UpdateRenderProxy();
	PushPixelSortParameters();
}

void UVessaPixelSort::MarkAllDirty()
{
	Super::MarkAllDirty();
	PushPixelSortParameters();
}

void UVessaPixelSort::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	PushPixelSortParameters();
}
