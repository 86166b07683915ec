// The blur pyramid's steps. Each texel of the target is found at SvPosition × TargetTexel in
// the source. The down step averages the centre (weight 4) and the four diagonal samples one
// source texel away (VessaUI_FilterTexel = one source texel); the up step takes the tent of
// four edge samples two half-texels away (weight 1) and four diagonal ones one half-texel away
// (weight 2; VessaUI_FilterTexel = half a source texel).
//
// The adjustment, stylize and mix passes share VessaUI_EffectFlags = (linear target, outermost,
// opacity, blend mode). They work on straight (not premultiplied) colour in display encoding: a
// linear target's colour is encoded with gamma 2.2 first and decoded after, and the layer's
// premultiplied colour is divided by its alpha unless the target is the view's own (outermost),
// whose alpha is not coverage. The result is mixed with the source by opacity in the blend mode
// and keeps the source's alpha.
//
// Adjustments (row 4v.x is the type; every range is the packed one, 0..1 for levels):
// brightness adds, contrast scales about 0.5 by 1 + contrast; levels maps the input range, applies
// 1 / gamma and maps to the output range; curves read each channel through ramp row v; exposure
// works in linear light (× 2^exposure, + offset, ^ 1 / gamma); hue and saturation rotate the hue
// by degrees, scale saturation and lightness by 1 + value (colorize sets hue and saturation);
// vibrance raises the saturation of the less saturated colours most; colour balance adds the
// shadow, midtone and highlight shifts by luminance weight; black and white mixes a grey from the
// six hue weights and tints it; photo filter multiplies by the filter colour by density; the
// channel mixer forms each channel from the mix rows plus a constant; invert is 1 − rgb; posterize
// rounds to its levels; threshold compares luminance; the gradient map reads ramp row v (stored
// sRGB-encoded) at the luminance; the lookup table reads a strip of N × N cells of N × N texels
// (N = the texture's height) and blends by its intensity: a one-texel texture is no table.
//
// Stylize layers (rows 3g..3g+2; sizes in the element's local units, × VessaUI_StylizeParams.x
// for pixels; VessaUI_StylizeFrame is the element's rectangle in the source's texels): CRT bends
// the frame by its curvature, darkens scanlines, masks phosphor columns and flickers with time;
// glitch shifts blocks and lines by a hash of the row and the time step (rate per second) and
// splits red from blue, scaled by its intensity plus a burst's while it lasts; chromatic
// aberration moves red and blue apart along the angle or away from the centre (radial); halftone
// draws dots (or lines) on the paper colour per rotated cell, sized by darkness (per channel with
// CMYK); dither quantizes blocks to its levels through a Bayer matrix; film grain adds hashed noise
// per grain (re-seeded 24 times a second when animated); vignette blends towards its colour
// outside its radius over its softness, elliptic or round by its roundness; posterize rounds to
// its levels.
#include "RenderGraphResources.h"
#include "VessaUIShaders.h"
#include "VessaUIShaderMath.h"

namespace
{
FVector4f SampleSource(const FVessaUIPyramidParameters& P, FVector2f UV)
{
	return RHIShader::SampleLevel(P.VessaUI_SourceTex ? P.VessaUI_SourceTex->GetRHI() : nullptr, P.VessaUI_SourceSampler, UV, 0.f);
}

FVector2f TargetUV(const FPixelShaderInput& In, const FVessaUIPyramidParameters& P)
{
	return FVector2f(In.SvPosition.X * P.VessaUI_TargetTexel.X, In.SvPosition.Y * P.VessaUI_TargetTexel.Y);
}

bool DownPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIPyramidParameters& P = Bindings.As<FVessaUIPyramidParameters>();
	const FVector2f UV = TargetUV(In, P);
	const FVector2f T(P.VessaUI_FilterTexel.X, P.VessaUI_FilterTexel.Y);
	FVector4f Sum = SampleSource(P, UV) * 4.f;
	Sum += SampleSource(P, UV + FVector2f(-T.X, -T.Y));
	Sum += SampleSource(P, UV + FVector2f(T.X, -T.Y));
	Sum += SampleSource(P, UV + FVector2f(-T.X, T.Y));
	Sum += SampleSource(P, UV + FVector2f(T.X, T.Y));
	Out.Color[0] = Sum / 8.f;
	return true;
}

bool UpPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIPyramidParameters& P = Bindings.As<FVessaUIPyramidParameters>();
	const FVector2f UV = TargetUV(In, P);
	const FVector2f T(P.VessaUI_FilterTexel.X, P.VessaUI_FilterTexel.Y);
	FVector4f Sum = SampleSource(P, UV + FVector2f(-2.f * T.X, 0.f));
	Sum += SampleSource(P, UV + FVector2f(2.f * T.X, 0.f));
	Sum += SampleSource(P, UV + FVector2f(0.f, -2.f * T.Y));
	Sum += SampleSource(P, UV + FVector2f(0.f, 2.f * T.Y));
	Sum += SampleSource(P, UV + FVector2f(-T.X, -T.Y)) * 2.f;
	Sum += SampleSource(P, UV + FVector2f(T.X, -T.Y)) * 2.f;
	Sum += SampleSource(P, UV + FVector2f(-T.X, T.Y)) * 2.f;
	Sum += SampleSource(P, UV + FVector2f(T.X, T.Y)) * 2.f;
	Out.Color[0] = Sum / 12.f;
	return true;
}

using VessaUIShaderMath::FRGB;

float Saturate(float V) { return std::clamp(V, 0.f, 1.f); }
FRGB Saturate(FRGB C) { return {Saturate(C.R), Saturate(C.G), Saturate(C.B)}; }
float Lum(FRGB C) { return VessaUIShaderMath::Luminance(C.R, C.G, C.B); }
FRGB Lerp(FRGB A, FRGB B, float T) { return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T}; }
FRGB Grey(float V) { return {V, V, V}; }
float Encode(float V) { return std::pow(std::max(V, 0.f), 1.f / 2.2f); }
float Decode(float V) { return std::pow(std::max(V, 0.f), 2.2f); }
float SrgbToLinear(float V) { return V <= 0.04045f ? V / 12.92f : std::pow((V + 0.055f) / 1.055f, 2.4f); }

// The source pixel as straight display-encoded colour and its alpha.
struct FEffectPixel
{
	FRGB Color;
	float Alpha;
};

FEffectPixel ReadEffectPixel(const FVector4f& Texel, const FVector4f& Flags)
{
	FEffectPixel P{{Texel.X, Texel.Y, Texel.Z}, Texel.W};
	if (Flags.Y < 0.5f && P.Alpha > 0.f && P.Alpha < 1.f) P.Color = {P.Color.R / P.Alpha, P.Color.G / P.Alpha, P.Color.B / P.Alpha};
	if (Flags.X > 0.5f) P.Color = {Encode(P.Color.R), Encode(P.Color.G), Encode(P.Color.B)};
	return P;
}

FVector4f WriteEffectPixel(FRGB C, float Alpha, const FVector4f& Flags)
{
	if (Flags.X > 0.5f) C = {Decode(C.R), Decode(C.G), Decode(C.B)};
	if (Flags.Y < 0.5f) C = {C.R * Alpha, C.G * Alpha, C.B * Alpha};
	return FVector4f(C.R, C.G, C.B, Alpha);
}

// The effect's colour E over the source colour S in the blend mode, then by opacity.
FRGB MixEffect(FRGB S, FRGB E, const FVector4f& Flags, const FVector4f& SvPosition)
{
	const int32 Mode = int32(Flags.W);
	const float Opacity = Saturate(Flags.Z);
	FRGB Blended = E;
	switch (Mode)
	{
	case 0: break;
	case 1: Blended = {S.R + E.R, S.G + E.G, S.B + E.B}; break;
	case 2: Blended = {S.R * E.R, S.G * E.G, S.B * E.B}; break;
	case 3: return VessaUIShaderMath::PixelNoise(SvPosition) < Opacity ? E : S;
	default:
	{
		const FVector4f M = VessaUIShaderMath::BlendWithBackdrop(Mode, FVector4f(E.R, E.G, E.B, 1.f), FVector4f(S.R, S.G, S.B, 1.f));
		Blended = {M.X, M.Y, M.Z};
	}
	}
	return Lerp(S, Saturate(Blended), Opacity);
}

FVector4f ReadTable(const FRHITexture* Table, const FRHISamplerState* Sampler, float Row, float T)
{
	return RHIShader::SampleLevel(Table, Sampler, FVector2f((Saturate(T) * 255.f + 0.5f) / 256.f, (Row + 0.5f) / 8.f), 0.f);
}

// Hue in degrees, saturation and lightness 0..1.
void ToHsl(FRGB C, float& H, float& S, float& L)
{
	const float Max = std::max({C.R, C.G, C.B}), Min = std::min({C.R, C.G, C.B}), D = Max - Min;
	L = (Max + Min) * 0.5f;
	S = D <= 1e-6f ? 0.f : D / (1.f - std::abs(2.f * L - 1.f) + 1e-6f);
	if (D <= 1e-6f) H = 0.f;
	else if (Max == C.R) H = 60.f * std::fmod((C.G - C.B) / D + 6.f, 6.f);
	else if (Max == C.G) H = 60.f * ((C.B - C.R) / D + 2.f);
	else H = 60.f * ((C.R - C.G) / D + 4.f);
}

FRGB FromHsl(float H, float S, float L)
{
	H = std::fmod(std::fmod(H, 360.f) + 360.f, 360.f);
	const float C = (1.f - std::abs(2.f * L - 1.f)) * S, X = C * (1.f - std::abs(std::fmod(H / 60.f, 2.f) - 1.f)), M = L - C * 0.5f;
	FRGB Out;
	if (H < 60.f) Out = {C, X, 0.f};
	else if (H < 120.f) Out = {X, C, 0.f};
	else if (H < 180.f) Out = {0.f, C, X};
	else if (H < 240.f) Out = {0.f, X, C};
	else if (H < 300.f) Out = {X, 0.f, C};
	else Out = {C, 0.f, X};
	return {Out.R + M, Out.G + M, Out.B + M};
}

FRGB Posterize(FRGB C, float Levels)
{
	const float N = std::max(Levels, 2.f) - 1.f;
	return {std::round(C.R * N) / N, std::round(C.G * N) / N, std::round(C.B * N) / N};
}

FRGB ApplyLut(const FRHITexture* Lut, const FRHISamplerState* Sampler, FRGB C, float Intensity)
{
	const FRHITexture* Data = Lut ? Lut->GetReferencedTexture() : nullptr;
	if (!Data) return C;
	const FIntPoint Size = Data->GetSizeXY();
	const int32 N = Size.Y;
	if (N < 2 || Size.X != N * N) return C;
	// Blue picks the cell (two cells blended), red and green the texel inside it.
	const float Cell = Saturate(C.B) * float(N - 1);
	const float Cell0 = std::floor(Cell), Cell1 = std::min(Cell0 + 1.f, float(N - 1)), T = Cell - Cell0;
	auto At = [&](float CellIndex) {
		const FVector2f UV((CellIndex * float(N) + 0.5f + Saturate(C.R) * float(N - 1)) / float(Size.X), (0.5f + Saturate(C.G) * float(N - 1)) / float(N));
		const FVector4f V = RHIShader::SampleLevel(Lut, Sampler, UV, 0.f);
		return FRGB{V.X, V.Y, V.Z};
	};
	return Lerp(C, Lerp(At(Cell0), At(Cell1), T), Saturate(Intensity));
}

FRGB Adjust(const FVessaUIAdjustPS::FParameters& P, int32 Slot, FRGB C)
{
	const FVector4f& R0 = P.VessaUI_AdjustRows[Slot * 4];
	const FVector4f& R1 = P.VessaUI_AdjustRows[Slot * 4 + 1];
	const FVector4f& R2 = P.VessaUI_AdjustRows[Slot * 4 + 2];
	const FVector4f& R3 = P.VessaUI_AdjustRows[Slot * 4 + 3];
	const float L = Lum(C);
	switch (int32(R0.X))
	{
	case 1:
	{
		auto F = [&](float V) { return (V - 0.5f) * (1.f + R0.Z) + 0.5f + R0.Y; };
		return {F(C.R), F(C.G), F(C.B)};
	}
	case 2:
	{
		const float Range = std::max(R0.Z - R0.Y, 1e-5f), InvGamma = 1.f / std::max(R0.W > 0.f ? R0.W : 1.f, 1e-3f);
		auto F = [&](float V) { return R1.X + (R1.Y - R1.X) * std::pow(Saturate((V - R0.Y) / Range), InvGamma); };
		return {F(C.R), F(C.G), F(C.B)};
	}
	case 3:
		return {ReadTable(P.VessaUI_AdjustTable, P.VessaUI_AdjustTableSampler, R0.Y, C.R).X,
			ReadTable(P.VessaUI_AdjustTable, P.VessaUI_AdjustTableSampler, R0.Y, C.G).Y,
			ReadTable(P.VessaUI_AdjustTable, P.VessaUI_AdjustTableSampler, R0.Y, C.B).Z};
	case 4:
	{
		const float Scale = std::pow(2.f, R0.Y), InvGamma = 1.f / std::max(R0.W > 0.f ? R0.W : 1.f, 1e-3f);
		auto F = [&](float V) { return Encode(std::pow(std::max(Decode(V) * Scale + R0.Z, 0.f), InvGamma)); };
		return {F(C.R), F(C.G), F(C.B)};
	}
	case 5:
	{
		float H, S, Li;
		ToHsl(C, H, S, Li);
		if (R1.X > 0.5f)
		{
			H = R0.Y;
			S = Saturate(R0.Z);
		}
		else
		{
			H += R0.Y;
			S = Saturate(S * (1.f + R0.Z));
		}
		Li = R0.W >= 0.f ? Li + (1.f - Li) * Saturate(R0.W) : Li * (1.f + std::max(R0.W, -1.f));
		return FromHsl(H, S, Li);
	}
	case 6:
	{
		const float Sat = std::max({C.R, C.G, C.B}) - std::min({C.R, C.G, C.B});
		C = Lerp(Grey(L), C, 1.f + R0.Y * (1.f - Sat));
		return Lerp(Grey(Lum(C)), C, 1.f + R0.Z);
	}
	case 7:
	{
		const float Shadow = (1.f - L) * (1.f - L), Highlight = L * L, Mid = std::max(1.f - Shadow - Highlight, 0.f);
		FRGB Out = {C.R + R0.Y * Shadow + R1.X * Mid + R2.X * Highlight, C.G + R0.Z * Shadow + R1.Y * Mid + R2.Y * Highlight,
			C.B + R0.W * Shadow + R1.Z * Mid + R2.Z * Highlight};
		return R1.W > 0.5f ? VessaUIShaderMath::SetLum(Saturate(Out), L) : Out;
	}
	case 8:
	{
		// The grey is the smallest channel plus the two steps above it, each by the weight of its hue.
		const float Values[3] = {C.R, C.G, C.B};
		int32 Order[3] = {0, 1, 2};
		std::sort(Order, Order + 3, [&](int32 A, int32 B) { return Values[A] > Values[B]; });
		const float Primary[3] = {R0.Y, R0.W, R1.Y};	// reds, greens, blues
		// Two top channels: red + green yellow, green + blue cyan, red + blue magenta.
		const int32 Pair = Order[0] + Order[1];
		const float Secondary = Pair == 1 ? R0.Z : (Pair == 3 ? R1.X : R1.Z);
		const float Grey = Values[Order[2]] + (Values[Order[1]] - Values[Order[2]]) * Secondary + (Values[Order[0]] - Values[Order[1]]) * Primary[Order[0]];
		const FRGB Tinted = VessaUIShaderMath::SetLum({R2.X, R2.Y, R2.Z}, Saturate(Grey));
		return Lerp({Grey, Grey, Grey}, Tinted, Saturate(R2.W));
	}
	case 9:
	{
		const FRGB Filtered = Lerp(C, {C.R * R0.Y, C.G * R0.Z, C.B * R0.W}, Saturate(R1.X));
		return R1.Y > 0.5f ? VessaUIShaderMath::SetLum(Filtered, L) : Filtered;
	}
	case 10:
	{
		const float Red = C.R * R0.Y + C.G * R0.Z + C.B * R0.W + R3.X;
		if (R3.W > 0.5f) return {Red, Red, Red};
		return {Red, C.R * R1.X + C.G * R1.Y + C.B * R1.Z + R3.Y, C.R * R2.X + C.G * R2.Y + C.B * R2.Z + R3.Z};
	}
	case 11: return {1.f - C.R, 1.f - C.G, 1.f - C.B};
	case 12: return Posterize(C, R0.Y);
	case 13: return Grey(L >= R0.Y ? 1.f : 0.f);
	case 14:
	{
		const FVector4f G = ReadTable(P.VessaUI_AdjustTable, P.VessaUI_AdjustTableSampler, R0.Y, R0.Z > 0.5f ? 1.f - L : L);
		return {Encode(SrgbToLinear(G.X)), Encode(SrgbToLinear(G.Y)), Encode(SrgbToLinear(G.Z))};
	}
	case 15: return ApplyLut(P.VessaUI_AdjustLut, P.VessaUI_AdjustLutSampler, C, R0.Y);
	default: return C;
	}
}

bool AdjustPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIAdjustPS::FParameters& P = Bindings.As<FVessaUIAdjustPS::FParameters>();
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	const FVector4f Texel = RHIShader::Load(P.VessaUI_SourceTex ? P.VessaUI_SourceTex->GetRHI() : nullptr, Pixel);
	const FEffectPixel Source = ReadEffectPixel(Texel, P.VessaUI_EffectFlags);
	FRGB C = Source.Color;
	for (int32 Slot = 0; Slot < std::min(P.VessaUI_AdjustCount, 8); ++Slot) C = Saturate(Adjust(P, Slot, C));
	Out.Color[0] = WriteEffectPixel(MixEffect(Source.Color, C, P.VessaUI_EffectFlags, In.SvPosition), Source.Alpha, P.VessaUI_EffectFlags);
	return true;
}

bool MixPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIEffectMixPS::FParameters& P = Bindings.As<FVessaUIEffectMixPS::FParameters>();
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	const FEffectPixel Source = ReadEffectPixel(RHIShader::Load(P.VessaUI_SourceTex ? P.VessaUI_SourceTex->GetRHI() : nullptr, Pixel), P.VessaUI_EffectFlags);
	const FEffectPixel Effect = ReadEffectPixel(RHIShader::Load(P.VessaUI_EffectTex ? P.VessaUI_EffectTex->GetRHI() : nullptr, Pixel), P.VessaUI_EffectFlags);
	Out.Color[0] = WriteEffectPixel(MixEffect(Source.Color, Effect.Color, P.VessaUI_EffectFlags, In.SvPosition), Source.Alpha, P.VessaUI_EffectFlags);
	return true;
}

uint32 HashU(uint32 A, uint32 B, uint32 C)
{
	uint32 H = A * 374761393u + B * 668265263u + C * 2246822519u;
	H = (H ^ (H >> 13)) * 1274126177u;
	return H ^ (H >> 16);
}
float Hash01(float A, float B, float C)
{
	return float(HashU(uint32(int32(A)), uint32(int32(B)), uint32(int32(C))) & 0xffffffu) / float(0x1000000);
}

// The ordered-dither matrix of size N (4 or 8): the 2 × 2 pattern of each bit pair, the lowest
// bits weighing most.
float Bayer(int32 X, int32 Y, int32 N)
{
	const int32 K = N == 8 ? 3 : 2;
	int32 V = 0;
	for (int32 B = 0; B < K; ++B)
	{
		const int32 XBit = (X >> B) & 1, YBit = (Y >> B) & 1;
		V += (((XBit ^ YBit) << 1) | YBit) << (2 * (K - 1 - B));
	}
	return (float(V) + 0.5f) / float(N * N);
}

struct FStylizeContext
{
	const FVessaUIStylizePS::FParameters& P;
	FVector2f Size;
	FVector4f Sample(FVector2f Pixel) const
	{
		return RHIShader::SampleLevel(P.VessaUI_SourceTex ? P.VessaUI_SourceTex->GetRHI() : nullptr, P.VessaUI_SourceSampler,
			FVector2f(Pixel.X / Size.X, Pixel.Y / Size.Y), 0.f);
	}
	FRGB Color(FVector2f Pixel) const { return ReadEffectPixel(Sample(Pixel), P.VessaUI_EffectFlags).Color; }
};

FVector2f Rotate(FVector2f V, float Degrees)
{
	const float A = Degrees * 3.14159265f / 180.f, C = std::cos(A), S = std::sin(A);
	return FVector2f(V.X * C - V.Y * S, V.X * S + V.Y * C);
}

FRGB Stylize(const FStylizeContext& Ctx, FVector2f Pixel, FRGB C)
{
	const FVessaUIStylizePS::FParameters& P = Ctx.P;
	const FVector4f& R0 = P.VessaUI_StylizeRows[0];
	const FVector4f& R1 = P.VessaUI_StylizeRows[1];
	const FVector4f& R2 = P.VessaUI_StylizeRows[2];
	const FVector4f& F = P.VessaUI_StylizeFrame;
	const float Scale = std::max(P.VessaUI_StylizeParams.X, 1e-3f), Time = P.VessaUI_StylizeParams.Y;
	const FVector2f Min(F.X, F.Y), Extent(std::max(F.Z - F.X, 1.f), std::max(F.W - F.Y, 1.f));
	const FVector2f Q((Pixel.X - Min.X) / Extent.X, (Pixel.Y - Min.Y) / Extent.Y);
	constexpr float Pi = 3.14159265f;
	switch (int32(R0.X))
	{
	case 1:
	{
		FVector2f D(Q.X * 2.f - 1.f, Q.Y * 2.f - 1.f);
		const float Bend = 1.f + R0.W * 0.25f * (D.X * D.X + D.Y * D.Y);
		D = FVector2f(D.X * Bend, D.Y * Bend);
		if (std::abs(D.X) > 1.f || std::abs(D.Y) > 1.f) return Grey(0.f);
		C = Ctx.Color(FVector2f(Min.X + (D.X * 0.5f + 0.5f) * Extent.X, Min.Y + (D.Y * 0.5f + 0.5f) * Extent.Y));
		const float Spacing = std::max(R0.Z * Scale, 1.f);
		const float Scan = 1.f - Saturate(R0.Y) * 0.5f * (1.f - std::cos(2.f * Pi * (Pixel.Y - Min.Y) / Spacing));
		const int32 Column = int32(std::floor((Pixel.X - Min.X) / std::max(R1.Y * Scale, 1.f))) % 3;
		const float Phosphor = 1.f - Saturate(R1.X);
		const float Flicker = 1.f - Saturate(R1.Z) * 0.5f * (1.f + std::sin(2.f * Pi * R1.W * Time));
		const float K = Scan * Flicker;
		return {C.R * K * (Column == 0 ? 1.f : Phosphor), C.G * K * (Column == 1 ? 1.f : Phosphor), C.B * K * (Column == 2 ? 1.f : Phosphor)};
	}
	case 2:
	{
		const bool bBurst = Time >= R2.X && Time < R2.X + std::max(R2.Y, 0.f);
		const float I = std::max(R2.W, 0.f) + (bBurst ? std::max(R2.Z, 0.f) : 0.f);
		if (I <= 0.f) return C;
		const float Step = std::floor(Time * std::max(R0.W, 0.f));
		const float Row = std::floor((Pixel.Y - Min.Y) / std::max(R0.Y * Scale, 1.f));
		float Shift = 0.f;
		if (Hash01(Row, Step, R1.W) < std::min(I, 1.f) * 0.5f) Shift += (Hash01(Row, Step + 1.f, R1.W) * 2.f - 1.f) * R0.Z * Scale * I;
		if (Hash01(std::floor(Pixel.Y), Step, R1.W + 1.f) < Saturate(R1.Z))
			Shift += (Hash01(std::floor(Pixel.Y), Step, R1.W + 2.f) * 2.f - 1.f) * R1.Y * Scale * I;
		const float Split = R1.X * Scale * I;
		return {Ctx.Color(FVector2f(Pixel.X + Shift + Split, Pixel.Y)).R, Ctx.Color(FVector2f(Pixel.X + Shift, Pixel.Y)).G,
			Ctx.Color(FVector2f(Pixel.X + Shift - Split, Pixel.Y)).B};
	}
	case 3:
	{
		FVector2f Offset;
		if (R0.Z > 0.5f)
		{
			const FVector2f Centre(Min.X + Extent.X * 0.5f, Min.Y + Extent.Y * 0.5f);
			const float Half = std::max(0.5f * std::sqrt(Extent.X * Extent.X + Extent.Y * Extent.Y), 1.f);
			Offset = FVector2f((Pixel.X - Centre.X) / Half * R0.Y * Scale, (Pixel.Y - Centre.Y) / Half * R0.Y * Scale);
		}
		else
		{
			Offset = Rotate(FVector2f(R0.Y * Scale, 0.f), R0.W);
		}
		return {Ctx.Color(Pixel + Offset).R, C.G, Ctx.Color(Pixel - Offset).B};
	}
	case 4:
	{
		const float Cell = std::max(R0.Y * Scale, 2.f);
		const FRGB Paper{R1.Y, R1.Z, R1.W};
		auto Ink = [&](float Angle, int32 Channel) {
			const FVector2f Local = Rotate(Pixel - Min, -Angle);
			const FVector2f Centre((std::floor(Local.X / Cell) + 0.5f) * Cell, (std::floor(Local.Y / Cell) + 0.5f) * Cell);
			const FRGB At = Ctx.Color(Min + Rotate(Centre, Angle));
			const float Value = Channel == 0 ? At.R : (Channel == 1 ? At.G : (Channel == 2 ? At.B : Lum(At)));
			const float Dark = Saturate(1.f - Value);
			if (R1.X > 0.5f) return std::abs(Local.Y - Centre.Y) < Dark * Cell * 0.5f;
			const FVector2f D = Local - Centre;
			return std::sqrt(D.X * D.X + D.Y * D.Y) < std::sqrt(Dark) * Cell * 0.70710678f;
		};
		if (R0.W > 0.5f)
			return {Ink(R0.Z + 15.f, 0) ? 0.f : Paper.R, Ink(R0.Z + 75.f, 1) ? 0.f : Paper.G, Ink(R0.Z, 2) ? 0.f : Paper.B};
		return Ink(R0.Z + 45.f, 3) ? Grey(0.f) : Paper;
	}
	case 5:
	{
		const int32 N = R0.Y >= 8.f ? 8 : 4;
		const float Block = std::max(R0.W * Scale, 1.f);
		const FVector2f Cell(std::floor((Pixel.X - Min.X) / Block), std::floor((Pixel.Y - Min.Y) / Block));
		C = Ctx.Color(FVector2f(Min.X + (Cell.X + 0.5f) * Block, Min.Y + (Cell.Y + 0.5f) * Block));
		const float Threshold = Bayer(int32(Cell.X) & (N - 1), int32(Cell.Y) & (N - 1), N);
		const float L = std::max(R0.Z, 2.f) - 1.f;
		auto Q1 = [&](float V) { return std::min(std::floor(Saturate(V) * L + Threshold), L) / L; };
		return {Q1(C.R), Q1(C.G), Q1(C.B)};
	}
	case 6:
	{
		const float Grain = std::max(R0.Z * Scale, 1.f);
		const float Seed = R0.W > 0.5f ? std::floor(Time * 24.f) : 0.f;
		const float Noise = Hash01(std::floor((Pixel.X - Min.X) / Grain), std::floor((Pixel.Y - Min.Y) / Grain), Seed) - 0.5f;
		return {C.R + Noise * R0.Y, C.G + Noise * R0.Y, C.B + Noise * R0.Y};
	}
	case 7:
	{
		const FVector2f D(Q.X * 2.f - 1.f, Q.Y * 2.f - 1.f);
		const float Oval = std::sqrt(D.X * D.X + D.Y * D.Y);
		const float Short = std::max(std::min(Extent.X, Extent.Y) * 0.5f, 1.f);
		const FVector2f Px(D.X * Extent.X * 0.5f / Short, D.Y * Extent.Y * 0.5f / Short);
		const float Round = std::sqrt(Px.X * Px.X + Px.Y * Px.Y);
		const float Distance = Oval + (Round - Oval) * Saturate(R1.X);
		const float T = Saturate((Distance - R0.Z) / std::max(R0.W, 1e-3f));
		const float V = T * T * (3.f - 2.f * T);
		return Lerp(C, {R1.Y, R1.Z, R1.W}, Saturate(R0.Y) * V);
	}
	case 8: return Posterize(C, R0.Y);
	default: return C;
	}
}

bool StylizePS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIStylizePS::FParameters& P = Bindings.As<FVessaUIStylizePS::FParameters>();
	const FVector2f Size(std::max(P.VessaUI_EffectOrigin.Z, 1.f), std::max(P.VessaUI_EffectOrigin.W, 1.f));
	const FStylizeContext Ctx{P, Size};
	const FVector2f Pixel(In.SvPosition.X, In.SvPosition.Y);
	const FEffectPixel Source = ReadEffectPixel(Ctx.Sample(Pixel), P.VessaUI_EffectFlags);
	const FRGB C = Saturate(Stylize(Ctx, Pixel, Source.Color));
	Out.Color[0] = WriteEffectPixel(MixEffect(Source.Color, C, P.VessaUI_EffectFlags, In.SvPosition), Source.Alpha, P.VessaUI_EffectFlags);
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIImageEffect", "StylizePS", &StylizePS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIImageEffect", "AdjustPS", &AdjustPS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIImageEffect", "MixPS", &MixPS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIImageEffect", "DownPS", &DownPS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIImageEffect", "UpPS", &UpPS)
