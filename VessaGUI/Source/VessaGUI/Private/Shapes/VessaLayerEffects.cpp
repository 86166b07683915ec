/*
 * Flattens a bundle of layer styles into rows of four floats, together with the blend channels,
 * textures and outer reach that go with them. ResolveLayerEffects clears the record, leaves early
 * if nothing is active, and otherwise lets FResolver do the work in two steps. Run walks the
 * effects in a fixed order and collects one block for each, sharing equal contours and gradients
 * through tables. Write must come after it, because the header rows need the final counts.
 * Channels and texture slots go straight into the record during Run, so the record has to be reset
 * beforehand.
 */
#include "Shapes/VessaLayerEffects.h"

#include <cmath>

namespace
{
float Clamp01(float V) { return FMath::Clamp(V, 0.f, 1.f); }

// Scales the colour bytes to 0..1. The colour's own alpha is ignored; W is free for whatever the
// caller stores there.
FVector4f ColorRow(FColor C, float W) { return FVector4f(C.R / 255.f, C.G / 255.f, C.B / 255.f, W); }

// Where the light puts an effect: the shadow falls away from the light's direction.
FVector2f LightOffset(float AngleDegrees, float Distance)
{
	// An angle of 90 and a distance of 10 give about (0, -10). The callers negate Y, so the row
	// then holds +10.
	const float A = FMath::DegreesToRadians(AngleDegrees);
	return FVector2f(-Distance * std::cos(A), -Distance * std::sin(A));
}

// Packs alpha into the highest byte, then red, green and blue. Opaque red becomes 0xFFFF0000.
uint32 PackColorWord(const FLinearColor& C)
{
	auto Byte = [](float V) { return uint32(FMath::RoundToInt(Clamp01(V) * 255.f)); };
	return (Byte(C.A) << 24) | (Byte(C.R) << 16) | (Byte(C.G) << 8) | Byte(C.B);
}

bool PatternHasTexture(const FVessaStylePatternFill& Fill) { return Fill.Pattern != nullptr; }

// Builds the record while the resolver walks the bundle.
struct FResolver
{
	FResolver(const FVessaLayerEffects& InEffects, const FVessaLayerStyleLightInput* InLight, FVessaResolvedLayerEffects& InRecord)
		: Effects(InEffects), Light(InLight), Record(InRecord)
	{
	}

	const FVessaLayerEffects& Effects;
	const FVessaLayerStyleLightInput* Light;
	FVessaResolvedLayerEffects& Record;
	// Scale applied to sizes and distances; ResolveLayerEffects sets it before Run and keeps it at
	// 0.01 or more.
	float O = 1.f;
	TArray<FVector4f> Blocks;
	TArray<FVessaStyleContour> Contours;
	TArray<FVessaStyleGradient> Gradients;
	// Farthest reach beyond the shape so far, already scaled but without the margin that Write
	// adds.
	float Extent = 0.f;
	bool bSamplesTextures = false;
	int32 Count = 0;

	// Must be asked before Begin, which doesn't check the limit itself.
	bool IsFull() const { return Count * FVessaResolvedLayerEffects::RowsPerEffect >= FVessaResolvedLayerEffects::MaxRows; }

	// A new block: zeros but for the three "none" indices.
	FVector4f* Begin(int32 Kind, EVessaUIBlendMode Mode, float Opacity, int32 Flags)
	{
		const int32 First = Blocks.Num();
		Blocks.AddZeroed(FVessaResolvedLayerEffects::RowsPerEffect);
		// The pointer leads into Blocks and is good only until the next Begin, which may
		// reallocate the array.
		FVector4f* R = Blocks.GetData() + First;
		R[0] = FVector4f(float(Kind), float(uint8(Mode)), Clamp01(Opacity), float(Flags));
		R[3].W = -1.f;
		R[4].X = -1.f;
		R[5].Z = -1.f;
		++Count;
		return R;
	}

	// Equal contours share one table. The result is -1 for a linear contour, and also when the
	// tables are full, because INDEX_NONE is -1 as well.
	float ContourIndex(const FVessaStyleContour& Contour)
	{
		if (Contour.IsLinear())
		{
			return -1.f;
		}
		int32 Index = Contours.IndexOfByKey(Contour);
		if (Index == INDEX_NONE && Contours.Num() < FVessaResolvedLayerEffects::MaxTables)
		{
			Index = Contours.Add(Contour);
		}
		return float(Index);
	}

	// Works like ContourIndex but has no shortcut for a plain gradient, so -1 means that the
	// tables are full.
	float GradientIndex(const FVessaStyleGradient& Gradient)
	{
		int32 Index = Gradients.IndexOfByKey(Gradient);
		if (Index == INDEX_NONE && Gradients.Num() < FVessaResolvedLayerEffects::MaxTables)
		{
			Index = Gradients.Add(Gradient);
		}
		return float(Index);
	}

	// Looks for the texture in both slots before taking an empty one, so a texture used twice
	// fills one slot. A third texture gets -1. Callers make sure the texture isn't null, since
	// null would match an empty slot.
	float TextureSlot(UTexture* Texture)
	{
		for (int32 Slot = 0; Slot < 2; ++Slot)
		{
			if (Record.Textures[Slot].Get() == Texture)
			{
				return float(Slot);
			}
		}
		for (int32 Slot = 0; Slot < 2; ++Slot)
		{
			if (!Record.Textures[Slot].IsValid())
			{
				Record.Textures[Slot] = Texture;
				bSamplesTextures = true;
				return float(Slot);
			}
		}
		return -1.f;
	}

	// Neighbouring Alpha effects share a channel; any other mode opens a new one, and so does
	// Alpha after another mode. Alpha, Alpha, a different mode, Alpha gives 0, 0, 1, 2. With three
	// channels open, later effects all land in the last one, whatever their mode.
	float Channel(EVessaUIBlendMode Mode)
	{
		if (Record.ChannelCount == 0)
		{
			Record.ChannelBlendModes[0] = uint8(Mode);
			Record.ChannelCount = 1;
			return 0.f;
		}
		const uint8 Last = Record.ChannelBlendModes[Record.ChannelCount - 1];
		const bool bOpens = Mode != EVessaUIBlendMode::Alpha || Last != uint8(EVessaUIBlendMode::Alpha);
		if (bOpens && Record.ChannelCount < 3)
		{
			Record.ChannelBlendModes[Record.ChannelCount] = uint8(Mode);
			++Record.ChannelCount;
		}
		return float(Record.ChannelCount - 1);
	}

	FVector4f PatternRow(const FVessaStylePatternFill& Fill) const
	{
		// The floor keeps the tile size above zero. A texture 64 wide with O at 2 and Scale at 0.5
		// gives a tile 64 wide.
		const float U = FMath::Max(O * Fill.Scale, 0.01f);
		const UTexture* T = Fill.Pattern;
		const float TW = FMath::Max(T ? T->GetSurfaceWidth() : 1.f, 1.f);
		const float TH = FMath::Max(T ? T->GetSurfaceHeight() : 1.f, 1.f);
		return FVector4f(TW * U, TH * U, O * Fill.Offset.X, O * Fill.Offset.Y);
	}

	// Writes only X and Y of the last row, so the texture index in Z stays at -1.
	void GradientRows(FVector4f* R, const FVessaStyleGradientFill& Fill)
	{
		R[4] = FVector4f(GradientIndex(Fill.Gradient), float(uint8(Fill.Type)), FMath::DegreesToRadians(Fill.Angle), FMath::Max(Fill.Scale, 0.1f));
		R[5].X = Fill.Offset.X;
		R[5].Y = Fill.Offset.Y;
	}

	float LightAngle(bool bGlobal, float Angle) const { return bGlobal ? Effects.GlobalLightAngle : Angle; }

	// The order here is the order of the blocks, and once the rows are full the remaining effects
	// are dropped. Each kind has its own number, while the flag bits keep one meaning across
	// kinds. Writing the opacity test as !(x > 0) also skips NaN.
	void Run()
	{
		for (const FVessaStyleDropShadow& E : Effects.DropShadows)
		{
			if (!E.bEnabled || !(E.Opacity > 0.f)) continue;
			if (IsFull()) break;
			FVector4f* R = Begin(1, E.BlendMode, E.Opacity, E.bLayerKnocksOut ? 2 : 0);
			R[1] = ColorRow(E.Color, Channel(E.BlendMode));
			const FVector2f Off = LightOffset(LightAngle(E.bUseGlobalLight, E.Angle), O * E.Distance);
			R[2] = FVector4f(O * E.Size, Clamp01(E.Spread), Off.X, -Off.Y);
			R[3] = FVector4f(Clamp01(E.Noise), 1.f, 0.f, ContourIndex(E.Contour));
			// Size plus distance bounds the shadow whatever its angle: size 10, distance 5 and O
			// at 2 reach 30.
			Extent = FMath::Max(Extent, (E.Size + E.Distance) * O);
		}
		if (const FVessaStyleOuterGlow& E = Effects.OuterGlow; E.bEnabled && E.Opacity > 0.f && !IsFull())
		{
			const bool bGradient = E.Fill == EVessaStyleGlowFill::Gradient;
			FVector4f* R = Begin(2, E.BlendMode, E.Opacity, (E.Technique == EVessaStyleTechnique::Precise ? 8 : 0) | (bGradient ? 128 : 0));
			R[1] = ColorRow(E.Color, Channel(E.BlendMode));
			R[2] = FVector4f(O * E.Size, Clamp01(E.Spread), 0.f, 0.f);
			R[3] = FVector4f(Clamp01(E.Noise), FMath::Clamp(E.Range, 0.01f, 1.f), Clamp01(E.Jitter), ContourIndex(E.Contour));
			// A glow with a plain colour keeps the -1 that Begin stored.
			if (bGradient) R[4].X = GradientIndex(E.Gradient);
			Extent = FMath::Max(Extent, O * E.Size);
		}
		// Without a texture the overlay is skipped altogether, so it doesn't use up a block.
		if (const FVessaStylePatternOverlay& E = Effects.PatternOverlay; E.bEnabled && E.Opacity > 0.f && PatternHasTexture(E.Pattern) && !IsFull())
		{
			FVector4f* R = Begin(3, E.BlendMode, E.Opacity, 0);
			R[2] = PatternRow(E.Pattern);
			R[5].Z = TextureSlot(E.Pattern.Pattern);
		}
		for (const FVessaStyleGradientOverlay& E : Effects.GradientOverlays)
		{
			if (!E.bEnabled || !(E.Opacity > 0.f)) continue;
			if (IsFull()) break;
			FVector4f* R = Begin(4, E.BlendMode, E.Opacity, (E.Fill.bReverse ? 32 : 0) | (E.Fill.bDither ? 64 : 0));
			GradientRows(R, E.Fill);
		}
		for (const FVessaStyleColorOverlay& E : Effects.ColorOverlays)
		{
			if (!E.bEnabled || !(E.Opacity > 0.f)) continue;
			if (IsFull()) break;
			FVector4f* R = Begin(5, E.BlendMode, E.Opacity, 0);
			R[1] = ColorRow(E.Color, 0.f);
		}
		if (const FVessaStyleSatin& E = Effects.Satin; E.bEnabled && E.Opacity > 0.f && !IsFull())
		{
			FVector4f* R = Begin(6, E.BlendMode, E.Opacity, E.bInvert ? 4 : 0);
			R[1] = ColorRow(E.Color, 0.f);
			const float A = FMath::DegreesToRadians(E.Angle);
			// The offset runs along the angle, opposite in sign to that of the shadows.
			R[2] = FVector4f(O * E.Size, 0.f, O * E.Distance * std::cos(A), -O * E.Distance * std::sin(A));
			R[3].W = ContourIndex(E.Contour);
		}
		if (const FVessaStyleInnerGlow& E = Effects.InnerGlow; E.bEnabled && E.Opacity > 0.f && !IsFull())
		{
			const bool bGradient = E.Fill == EVessaStyleGlowFill::Gradient;
			const int32 Flags = (E.Technique == EVessaStyleTechnique::Precise ? 8 : 0) | (E.Source == EVessaStyleGlowSource::Center ? 16 : 0)
				| (bGradient ? 128 : 0);
			FVector4f* R = Begin(7, E.BlendMode, E.Opacity, Flags);
			R[1] = ColorRow(E.Color, 0.f);
			R[2] = FVector4f(O * E.Size, Clamp01(E.Choke), 0.f, 0.f);
			R[3] = FVector4f(Clamp01(E.Noise), FMath::Clamp(E.Range, 0.01f, 1.f), Clamp01(E.Jitter), ContourIndex(E.Contour));
			if (bGradient) R[4].X = GradientIndex(E.Gradient);
		}
		for (const FVessaStyleInnerShadow& E : Effects.InnerShadows)
		{
			if (!E.bEnabled || !(E.Opacity > 0.f)) continue;
			if (IsFull()) break;
			FVector4f* R = Begin(8, E.BlendMode, E.Opacity, 0);
			R[1] = ColorRow(E.Color, 0.f);
			const FVector2f Off = LightOffset(LightAngle(E.bUseGlobalLight, E.Angle), O * E.Distance);
			R[2] = FVector4f(O * E.Size, Clamp01(E.Choke), Off.X, -Off.Y);
			R[3] = FVector4f(Clamp01(E.Noise), 1.f, 0.f, ContourIndex(E.Contour));
		}
		for (const FVessaStyleStroke& E : Effects.Strokes)
		{
			if (!E.bEnabled || !(E.Opacity > 0.f) || !(E.Size > 0.f)) continue;
			if (IsFull()) break;
			int32 Flags = 0;
			const bool bGradient = E.Fill == EVessaStyleStrokeFill::Gradient;
			// A pattern stroke without a texture falls back to the plain colour, which is written
			// below in every case.
			const bool bPattern = E.Fill == EVessaStyleStrokeFill::Pattern && PatternHasTexture(E.Pattern);
			if (bGradient) Flags = 128 | (E.Gradient.bReverse ? 32 : 0) | (E.Gradient.bDither ? 64 : 0);
			if (bPattern) Flags = 256;
			FVector4f* R = Begin(9, E.BlendMode, E.Opacity, Flags);
			R[1] = ColorRow(E.Color, 0.f);
			R[2] = FVector4f(O * E.Size, float(uint8(E.Position)), 0.f, 0.f);
			if (bGradient)
			{
				GradientRows(R, E.Gradient);
			}
			else if (bPattern)
			{
				R[3] = PatternRow(E.Pattern);
				R[5].Z = TextureSlot(E.Pattern.Pattern);
			}
			const float S = O * E.Size;
			// For a scaled size of 8 the reach is 8 outside, 4 centred and 0 for the remaining
			// position.
			Extent = FMath::Max(Extent, E.Position == EVessaStyleStrokePosition::Outside ? S : E.Position == EVessaStyleStrokePosition::Center ? S * 0.5f : 0.f);
		}
		AddBevel();
	}

	// One block carries both halves of the bevel: the highlight uses the usual colour and opacity
	// fields, the shadow goes into row 4 and its mode into row 5. Either opacity above zero is
	// enough to add it.
	void AddBevel()
	{
		const FVessaStyleBevelEmboss& E = Effects.BevelEmboss;
		if (!E.bEnabled || !(E.HighlightOpacity > 0.f || E.ShadowOpacity > 0.f) || IsFull())
		{
			return;
		}
		// Takes the first enabled stroke, even one whose opacity or size is zero. The stroke
		// emboss style can't be built without one.
		const FVessaStyleStroke* Stroke = Effects.Strokes.FindByPredicate([](const FVessaStyleStroke& S) { return S.bEnabled; });
		const bool bStrokeEmboss = E.Style == EVessaStyleBevelStyle::StrokeEmboss;
		if (bStrokeEmboss && !Stroke)
		{
			return;
		}
		float Opacity = E.HighlightOpacity;
		if (Light)
		{
			// Light intensity changes only the highlight, and the result is clamped: 0.5 at
			// intensity 3 becomes 1.
			Opacity = Clamp01(Opacity * FMath::Max(Light->Intensity, 0.f));
		}
		const int32 Flags = (E.bContourAntiAliased ? 1 : 0) | (E.Direction == EVessaStyleBevelDirection::Down ? 512 : 0) | (E.bGlossAntiAliased ? 1024 : 0)
			| (Light ? 2048 : 0);
		const float Altitude = FMath::DegreesToRadians(FMath::Clamp(E.bUseGlobalLight ? Effects.GlobalLightAltitude : E.Altitude, 0.f, 90.f));
		const float Angle = FMath::DegreesToRadians(LightAngle(E.bUseGlobalLight, E.Angle));
		float S = O * E.Size;
		float Inset = 0.f;
		EVessaStyleBevelStyle Style = E.Style;
		if (bStrokeEmboss)
		{
			// Stroke emboss becomes an ordinary emboss as wide as the stroke and centred on its
			// middle line. For a scaled stroke of 8 the inset is 4 outside, 0 centred and -4
			// inside.
			S = O * Stroke->Size;
			const float Reach = Stroke->Position == EVessaStyleStrokePosition::Outside ? S : Stroke->Position == EVessaStyleStrokePosition::Center ? S * 0.5f : 0.f;
			Inset = Reach - S * 0.5f;
			Style = EVessaStyleBevelStyle::Emboss;
		}
		FVector4f* R = Begin(10, E.HighlightMode, Opacity, Flags);
		R[1] = ColorRow(E.HighlightColor, Inset);
		if (Light)
		{
			R[1].X *= Light->Color.R / 255.f;
			R[1].Y *= Light->Color.G / 255.f;
			R[1].Z *= Light->Color.B / 255.f;
		}
		// The last two values are the light direction in the plane and row 3 holds its height. At
		// an altitude of 90 the first pair is about 0 and the height 1.
		R[2] = FVector4f(S, O * E.Soften, std::cos(Angle) * std::cos(Altitude), -std::sin(Angle) * std::cos(Altitude));
		R[3] = FVector4f(FMath::Clamp(E.Depth, 0.01f, 10.f), FMath::Clamp(E.ContourRange, 0.01f, 1.f), std::sin(Altitude),
			E.bUseContour ? ContourIndex(E.Contour) : -1.f);
		// These two rows overwrite the gradient and texture indices set by Begin, so a reader must
		// look at the kind before using those fields.
		R[4] = ColorRow(E.ShadowColor, Clamp01(E.ShadowOpacity));
		R[5] = FVector4f(float(uint8(E.ShadowMode)), ContourIndex(E.GlossContour), float(uint8(Style)), float(uint8(E.Technique)));
		if (Light)
		{
			// Needs a seventh row, so RowsPerEffect can't be less than 7. Without a light the row
			// stays zero and flag 2048 is unset.
			R[6] = FVector4f(Light->Params[0], Light->Params[1], FMath::Max(Light->Params[2], 1.f), FMath::Max(Light->Params[3], 1.f));
		}
		// Tests the original style, not the replaced one, so stroke emboss counts half its width.
		// An outside stroke of 8 without softening gives 4 + 4 = 8, the stroke's own edge.
		const float StyleReach = E.Style == EVessaStyleBevelStyle::InnerBevel ? 0.f : E.Style == EVessaStyleBevelStyle::OuterBevel ? S : S * 0.5f;
		Extent = FMath::Max(Extent, O * E.Soften + Inset + StyleReach);
	}

	void Write()
	{
		const int32 E = Count;
		const int32 C = Contours.Num();
		// Contour tables start after the two header rows and all effect blocks, and gradients
		// follow 16 rows later for each contour. Any change to the layout below must be matched
		// here and in the header.
		const float ContourRow = float(FVessaResolvedLayerEffects::RowsPerEffect * E + 2);
		// One extra unit of margin is added, but a bundle that stays inside its shape keeps 0.
		Record.MaxExtent = Extent > 0.f ? Extent + 1.f : 0.f;
		Record.Rows.Reset(2 + Blocks.Num() + 16 * C + 8 * Gradients.Num());
		Record.Rows.Add(FVector4f(float(E), bSamplesTextures ? 1.f : 0.f, Clamp01(Effects.FillOpacity), Record.MaxExtent));
		Record.Rows.Add(FVector4f(ContourRow, ContourRow + 16.f * C, float(Record.ChannelCount), 0.f));
		Record.Rows.Append(Blocks);
		for (const FVessaStyleContour& Contour : Contours)
		{
			for (int32 Row = 0; Row < 16; ++Row)
			{
				float V[4];
				// Sixteen rows of four make 64 samples, and dividing by 63 puts the last one
				// exactly at 1.
				for (int32 K = 0; K < 4; ++K) V[K] = Contour.Evaluate(float(Row * 4 + K) / 63.f);
				Record.Rows.Add(FVector4f(V[0], V[1], V[2], V[3]));
			}
		}
		for (const FVessaStyleGradient& Gradient : Gradients)
		{
			for (int32 Row = 0; Row < 8; ++Row)
			{
				float V[4];
				for (int32 K = 0; K < 4; ++K)
				{
					// Eight rows of four make 32 samples, the last at 31/31 = 1. Each float
					// carries the bits of a packed colour, not a number, so it has to be read back
					// as an integer; memcpy keeps the bits unchanged.
					const uint32 Word = PackColorWord(Gradient.Evaluate(float(Row * 4 + K) / 31.f));
					std::memcpy(&V[K], &Word, 4);
				}
				Record.Rows.Add(FVector4f(V[0], V[1], V[2], V[3]));
			}
		}
	}
};
}

// These tests mirror the conditions in Run. An effect added there must be added here too, or a
// bundle holding nothing else would be turned away before Run is reached.
bool FVessaLayerEffects::HasAnyActiveEffect() const
{
	if (!bEnabled) return false;
	// A faded fill is drawn by the effect pass even with no effect of its own.
	if (FillOpacity < 1.f) return true;
	auto Visible = [](bool bOn, float Opacity) { return bOn && Opacity > 0.f; };
	for (const FVessaStyleDropShadow& E : DropShadows)
		if (Visible(E.bEnabled, E.Opacity)) return true;
	for (const FVessaStyleInnerShadow& E : InnerShadows)
		if (Visible(E.bEnabled, E.Opacity)) return true;
	for (const FVessaStyleGradientOverlay& E : GradientOverlays)
		if (Visible(E.bEnabled, E.Opacity)) return true;
	for (const FVessaStyleColorOverlay& E : ColorOverlays)
		if (Visible(E.bEnabled, E.Opacity)) return true;
	for (const FVessaStyleStroke& E : Strokes)
		if (Visible(E.bEnabled, E.Opacity) && E.Size > 0.f) return true;
	return Visible(OuterGlow.bEnabled, OuterGlow.Opacity) || Visible(InnerGlow.bEnabled, InnerGlow.Opacity) || Visible(Satin.bEnabled, Satin.Opacity)
		|| (Visible(PatternOverlay.bEnabled, PatternOverlay.Opacity) && PatternHasTexture(PatternOverlay.Pattern))
		|| (BevelEmboss.bEnabled && (BevelEmboss.HighlightOpacity > 0.f || BevelEmboss.ShadowOpacity > 0.f));
}

float FVessaLayerEffects::GetEffectAltitude(bool bUseGlobalLight, float Own) const { return bUseGlobalLight ? GlobalLightAltitude : Own; }

float FVessaLayerEffects::GetEffectAngle(bool bUseGlobalLight, float Own) const { return bUseGlobalLight ? GlobalLightAngle : Own; }

void FVessaResolvedLayerEffects::Reset()
{
	// Keeps the allocated memory, so resolving into the same record again can reuse it.
	Rows.Reset();
	MaxExtent = 0.f;
	ChannelBlendModes[0] = ChannelBlendModes[1] = ChannelBlendModes[2] = 0;
	ChannelCount = 0;
	Textures[0] = nullptr;
	Textures[1] = nullptr;
}

// Returns false with an empty record when there is nothing to draw, and true when the rows are
// filled.
bool ResolveLayerEffects(const FVessaLayerEffects& Effects, FVessaResolvedLayerEffects& Record, const FVessaLayerStyleLightInput* Light)
{
	Record.Reset();
	if (!Effects.HasAnyActiveEffect())
	{
		return false;
	}
	FResolver Resolver(Effects, Light, Record);
	Resolver.O = FMath::Max(Effects.Scale, 0.01f);
	Resolver.Run();
	// Run can end without a block although the first test passed, for example for a stroke emboss
	// bevel with no enabled stroke. A faded fill still goes on, with just the two header rows.
	if (Resolver.Count == 0 && !(Effects.FillOpacity < 1.f))
	{
		Record.Reset();
		return false;
	}
	Resolver.Write();
	return true;
}
