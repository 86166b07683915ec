#pragma once
// Arithmetic shared by the UI's shader sources.
#include "RHIShader.h"
#include "VessaUIDrawMemo.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace VessaUIShaderMath
{
inline FVector4f ApplyGamma(const FVector4f& Color, float Exponent)
{
	if (Exponent == 1.f || Exponent <= 0.f) return Color;
	return FVector4f(std::pow(std::max(Color.X, 0.f), Exponent), std::pow(std::max(Color.Y, 0.f), Exponent),
		std::pow(std::max(Color.Z, 0.f), Exponent), Color.W);
}

// The size of the texels a texture holds. The draws bind the stable references of their textures,
// whose own description is a placeholder's, so the size is the referenced texture's (0 × 0
// without a texture).
inline FIntPoint ExtentOf(const FRHITexture* Texture)
{
	const FRHITexture* Data = Texture ? Texture->GetReferencedTexture() : nullptr;
	return Data ? Data->GetSizeXY() : FIntPoint(0, 0);
}

// A one-texel texture reads its texel wherever and however it is sampled (unless a border
// colour shows outside it); the default textures are all such, so most draws skip filtering.
inline bool IsSingleTexel(const FRHITexture* Texture, const FRHISamplerState* Sampler)
{
	if (ExtentOf(Texture) != FIntPoint(1, 1)) return false;
	return !Sampler || (Sampler->Initializer.AddressU != AM_Border && Sampler->Initializer.AddressV != AM_Border);
}

// Whether a texture reads as one texel, and that texel, kept for the draw: most UI pixels read
// the white default texture.
struct FSingleTexelRead
{
	const FRHISamplerState* Sampler = nullptr;
	bool bSingle = false;
	FVector4f Value = FVector4f(0.f, 0.f, 0.f, 0.f);
};

// How a (non-null) texture reads through a sampler in this draw.
inline const FSingleTexelRead& SingleTexelReadOf(const FRHITexture* Texture, const FRHISamplerState* Sampler)
{
	thread_local VessaUIShaderMemo::TDrawRowMemo<FSingleTexelRead> Memo RHI_STARTUP_THREAD_LOCAL;
	FSingleTexelRead& Read = Memo.Value;
	if (!Memo.Holds(Texture, 0) || Read.Sampler != Sampler)
	{
		Read.Sampler = Sampler;
		Read.bSingle = IsSingleTexel(Texture, Sampler);
		if (Read.bSingle) Read.Value = RHIShader::Load(Texture, FIntPoint(0, 0));
	}
	return Read;
}

inline FVector4f SampleTexture(const FRHITexture* Texture, const FRHISamplerState* Sampler, FVector2f UV, FVector2f DUVDX, FVector2f DUVDY)
{
	if (Texture)
	{
		const FSingleTexelRead& Read = SingleTexelReadOf(Texture, Sampler);
		if (Read.bSingle) return Read.Value;
	}
	return RHIShader::Sample(Texture, Sampler, UV, DUVDX, DUVDY);
}

// A mask without a texture clips nothing.
inline float SampleMask(const FRHITexture* Mask, const FRHISamplerState* Sampler, FVector2f ViewUV)
{
	if (!Mask) return 1.f;
	if (IsSingleTexel(Mask, Sampler)) return RHIShader::Load(Mask, FIntPoint(0, 0)).X;
	return RHIShader::SampleLevel(Mask, Sampler, ViewUV, 0.f).X;
}

// Hash noise in 0..1 per pixel, stable across frames.
inline float PixelNoise(const FVector4f& SvPosition)
{
	const uint32 X = uint32(SvPosition.X), Y = uint32(SvPosition.Y);
	uint32 H = X * 374761393u + Y * 668265263u;
	H = (H ^ (H >> 13)) * 1274126177u;
	return float((H ^ (H >> 16)) & 0xffffffu) / float(0x1000000);
}

// Dissolve: the pixel is kept whole where the noise lies under its alpha.
inline bool Dissolve(const FVector4f& SvPosition, float& Alpha)
{
	if (PixelNoise(SvPosition) >= Alpha) return false;
	Alpha = 1.f;
	return true;
}

// The world-space depth test: false hides the pixel behind the scene. With a fade distance the
// pixel fades out over that many units in front of the scene depth.
// Where the scene depth is read for a pixel.
inline FVector2f SceneDepthUV(const FVector4f& ScaleOffset, const FVector4f& SvPosition, const FVector2f& ViewSizeInv)
{
	return FVector2f(SvPosition.X * ViewSizeInv.X * ScaleOffset.X + ScaleOffset.Z, SvPosition.Y * ViewSizeInv.Y * ScaleOffset.Y + ScaleOffset.W);
}

// The test against a scene depth already read.
inline bool SceneDepthVisibleAt(float SceneDepth, const FVector4f& SvPosition, float FadeDistance, float& OutFade)
{
	OutFade = 1.f;
	// Reversed depth: nearer is larger.
	const float Gap = SvPosition.Z - SceneDepth;
	if (Gap < 0.f) return false;
	if (FadeDistance > 0.f) OutFade = std::min(Gap / FadeDistance, 1.f);
	return true;
}

inline bool SceneDepthVisible(const FRHITexture* Depth, const FRHISamplerState* Sampler, const FVector4f& ScaleOffset, const FVector4f& SvPosition,
	const FVector2f& ViewSizeInv, float FadeDistance, float& OutFade)
{
	OutFade = 1.f;
	if (!Depth) return true;
	return SceneDepthVisibleAt(RHIShader::SampleLevel(Depth, Sampler, SceneDepthUV(ScaleOffset, SvPosition, ViewSizeInv), 0.f).X, SvPosition, FadeDistance, OutFade);
}

inline float Luminance(float R, float G, float B) { return 0.3f * R + 0.59f * G + 0.11f * B; }

inline float BlendChannel(int32 Mode, float Cb, float Cs)
{
	switch (Mode)
	{
	case 4: return std::min(Cb, Cs);	// Darken
	case 5: return Cb >= 1.f ? 1.f : (Cs <= 0.f ? 0.f : 1.f - std::min(1.f, (1.f - Cb) / Cs));	// ColorBurn
	case 6: return std::max(Cb + Cs - 1.f, 0.f);	// LinearBurn
	case 8: return std::max(Cb, Cs);	// Lighten
	case 9: return Cb + Cs - Cb * Cs;	// Screen
	case 10: return Cb <= 0.f ? 0.f : (Cs >= 1.f ? 1.f : std::min(1.f, Cb / (1.f - Cs)));	// ColorDodge
	case 12: return Cb <= 0.5f ? 2.f * Cs * Cb : 1.f - 2.f * (1.f - Cs) * (1.f - Cb);	// Overlay
	case 13:	// SoftLight
	{
		if (Cs <= 0.5f) return Cb - (1.f - 2.f * Cs) * Cb * (1.f - Cb);
		const float D = Cb <= 0.25f ? ((16.f * Cb - 12.f) * Cb + 4.f) * Cb : std::sqrt(Cb);
		return Cb + (2.f * Cs - 1.f) * (D - Cb);
	}
	case 14: return Cs <= 0.5f ? 2.f * Cs * Cb : 1.f - 2.f * (1.f - Cs) * (1.f - Cb);	// HardLight
	case 15:	// VividLight
		return Cs <= 0.5f ? BlendChannel(5, Cb, 2.f * Cs) : BlendChannel(10, Cb, 2.f * Cs - 1.f);
	case 16: return std::clamp(Cb + 2.f * Cs - 1.f, 0.f, 1.f);	// LinearLight
	case 17: return Cs <= 0.5f ? std::min(Cb, 2.f * Cs) : std::max(Cb, 2.f * Cs - 1.f);	// PinLight
	case 18: return BlendChannel(15, Cb, Cs) < 0.5f ? 0.f : 1.f;	// HardMix
	case 19: return std::fabs(Cb - Cs);	// Difference
	case 20: return Cb + Cs - 2.f * Cb * Cs;	// Exclusion
	case 21: return std::max(Cb - Cs, 0.f);	// Subtract
	case 22: return Cs <= 0.f ? 1.f : std::min(Cb / Cs, 1.f);	// Divide
	default: return Cs;
	}
}

struct FRGB
{
	float R, G, B;
};
inline FRGB ClipColor(FRGB C)
{
	const float L = Luminance(C.R, C.G, C.B);
	const float N = std::min({C.R, C.G, C.B}), X = std::max({C.R, C.G, C.B});
	auto Fix = [&](float V) {
		if (N < 0.f) V = L + (V - L) * L / std::max(L - N, 1e-6f);
		if (X > 1.f) V = L + (V - L) * (1.f - L) / std::max(X - L, 1e-6f);
		return V;
	};
	return {Fix(C.R), Fix(C.G), Fix(C.B)};
}
inline FRGB SetLum(FRGB C, float L)
{
	const float D = L - Luminance(C.R, C.G, C.B);
	return ClipColor({C.R + D, C.G + D, C.B + D});
}
inline FRGB SetSat(FRGB C, float S)
{
	float* V[3] = {&C.R, &C.G, &C.B};
	std::sort(V, V + 3, [](float* A, float* B) { return *A < *B; });
	if (*V[2] > *V[0])
	{
		*V[1] = (*V[1] - *V[0]) * S / (*V[2] - *V[0]);
		*V[2] = S;
	}
	else
	{
		*V[1] = *V[2] = 0.f;
	}
	*V[0] = 0.f;
	return C;
}
inline float Sat(FRGB C) { return std::max({C.R, C.G, C.B}) - std::min({C.R, C.G, C.B}); }

// Blends premultiplied source colour over the premultiplied backdrop in one of the modes 4..26
// and returns what premultiplied over-blending must add: the caller's blend state adds the
// backdrop × (1 − source alpha).
inline FVector4f BlendWithBackdrop(int32 Mode, const FVector4f& Source, const FVector4f& Backdrop)
{
	const float As = Source.W, Ab = Backdrop.W;
	if (As <= 0.f) return Source;
	const FRGB Cs{Source.X / As, Source.Y / As, Source.Z / As};
	const FRGB Cb = Ab > 0.f ? FRGB{Backdrop.X / Ab, Backdrop.Y / Ab, Backdrop.Z / Ab} : FRGB{0, 0, 0};
	FRGB Mixed;
	switch (Mode)
	{
	case 7: Mixed = Luminance(Cs.R, Cs.G, Cs.B) < Luminance(Cb.R, Cb.G, Cb.B) ? Cs : Cb; break;	// DarkerColor
	case 11: Mixed = Luminance(Cs.R, Cs.G, Cs.B) > Luminance(Cb.R, Cb.G, Cb.B) ? Cs : Cb; break;	// LighterColor
	case 23: Mixed = SetLum(SetSat(Cs, Sat(Cb)), Luminance(Cb.R, Cb.G, Cb.B)); break;	// Hue
	case 24: Mixed = SetLum(SetSat(Cb, Sat(Cs)), Luminance(Cb.R, Cb.G, Cb.B)); break;	// Saturation
	case 25: Mixed = SetLum(Cs, Luminance(Cb.R, Cb.G, Cb.B)); break;	// Color
	case 26: Mixed = SetLum(Cb, Luminance(Cs.R, Cs.G, Cs.B)); break;	// Luminosity
	default: Mixed = {BlendChannel(Mode, Cb.R, Cs.R), BlendChannel(Mode, Cb.G, Cs.G), BlendChannel(Mode, Cb.B, Cs.B)}; break;
	}
	const float Own = As * (1.f - Ab), Both = As * Ab;
	return FVector4f(Cs.R * Own + Mixed.R * Both, Cs.G * Own + Mixed.G * Both, Cs.B * Own + Mixed.B * Both, As);
}

// The colour (straight) of a style gradient table (32 packed colours at j/31, four a row from
// FirstRow) at T; Row reads a row of the style's record.
template <typename FRowOf>
inline FVector4f StyleGradientColor(const FRowOf& Row, int32 FirstRow, float T)
{
	T = std::clamp(T, 0.f, 1.f) * 31.f;
	const int32 Lower = std::clamp(int32(std::floor(T)), 0, 31), Upper = std::min(Lower + 1, 31);
	auto Sample = [&](int32 Index) {
		const FVector4f Texel = Row(FirstRow + Index / 4);
		const float Lanes[4] = {Texel.X, Texel.Y, Texel.Z, Texel.W};
		const uint32 Word = std::bit_cast<uint32>(Lanes[Index % 4]);
		return FVector4f(float((Word >> 16) & 0xff) / 255.f, float((Word >> 8) & 0xff) / 255.f, float(Word & 0xff) / 255.f,
			float((Word >> 24) & 0xff) / 255.f);
	};
	const float F = T - float(Lower);
	return Sample(Lower) * (1.f - F) + Sample(Upper) * F;
}

// Where the point (X, Y), y down, lies along a gradient fill of the frame (centre, half size) in
// the same units (r4 = index, type, angle in radians, scale; r5.xy the offset in local units).
inline float StyleGradientPosition(const FVector4f& R4, const FVector4f& R5, const FVector4f& Frame, float PixelsPerUnit, float X, float Y)
{
	const float DX = X - (Frame.X + R5.X * PixelsPerUnit), DY = Y - (Frame.Y + R5.Y * PixelsPerUnit);
	const float Scale = std::max(R4.W, 0.1f);
	const float HalfW = std::max(Frame.Z, 1e-3f), HalfH = std::max(Frame.W, 1e-3f);
	const int32 Type = int32(R4.Y);
	if (Type == 1) return std::hypot(DX / HalfW, DY / HalfH) / Scale;
	const float CosA = std::cos(R4.Z), SinA = std::sin(R4.Z);
	if (Type == 2)
	{
		// A sweep around the centre, starting at the angle and turning counter-clockwise on screen.
		constexpr float Turn = 6.2831853f;
		const float Swept = std::atan2(-DY, DX) - R4.Z;
		const float Fraction = Swept / Turn;
		return Fraction - std::floor(Fraction);
	}
	// Angle 0 runs left to right, 90 bottom to top.
	const float Along = DX * CosA - DY * SinA;
	const float Extent = std::abs(HalfW * CosA) + std::abs(HalfH * SinA);
	if (Type == 4)
	{
		// Rhombus rings whose tip points along the angle, reaching 1 at the frame's edge on both axes.
		const float Across = DX * SinA + DY * CosA;
		const float AcrossExtent = std::abs(HalfW * SinA) + std::abs(HalfH * CosA);
		return (std::abs(Along) / std::max(Extent, 1e-3f) + std::abs(Across) / std::max(AcrossExtent, 1e-3f)) / Scale;
	}
	const float U = Along / std::max(Extent, 1e-3f) / Scale;
	if (Type == 3) return std::abs(U);
	return 0.5f + 0.5f * U;
}

// 1 up to Size × Spread from the edge, falling to 0 at Size.
inline float StyleFalloff(float Distance, float Size, float Spread)
{
	Distance = std::max(Distance, 0.f);
	const float Solid = Size * std::clamp(Spread, 0.f, 1.f);
	const float Soft = std::max(Size - Solid, 1e-3f);
	if (Size <= 0.f) return Distance <= 0.5f ? 1.f : 0.f;
	return std::clamp(1.f - (Distance - Solid) / Soft, 0.f, 1.f);
}

// The contour curve of table Index (64 samples at j/63, four a row from FirstRow) at T; a linear
// contour (index −1) is T itself.
template <typename FRowOf>
inline float StyleContourAt(const FRowOf& RowOf, int32 FirstRow, float Index, float T)
{
	T = std::clamp(T, 0.f, 1.f);
	if (Index < 0.f) return T;
	const int32 Base = FirstRow + 16 * int32(Index);
	auto Sample = [&](int32 J) {
		const FVector4f Row = RowOf(Base + J / 4);
		const float Lanes[4] = {Row.X, Row.Y, Row.Z, Row.W};
		return Lanes[J % 4];
	};
	const float At = T * 63.f;
	const int32 Lower = std::clamp(int32(std::floor(At)), 0, 63), Upper = std::min(Lower + 1, 63);
	const float F = At - float(Lower);
	return std::clamp(Sample(Lower) * (1.f - F) + Sample(Upper) * F, 0.f, 1.f);
}

// The shaping every shadow and glow shares (r3 = (noise, range, jitter, contour index)): the
// falloff is taken over the range (a smaller range reaches full strength sooner), run through the
// contour only where the effect reaches, and noise takes up to its amount away per pixel.
template <typename FRowOf>
inline float StyleShapeFalloff(const FRowOf& RowOf, int32 ContourRow, const FVector4f& R3, float Falloff, float Noise)
{
	if (Falloff <= 0.f) return 0.f;
	// Shadows always carry a range of 1; a row without one (0) counts as the full range too.
	const float Range = R3.Y > 0.f ? std::clamp(R3.Y, 0.01f, 1.f) : 1.f;
	const float Ranged = std::clamp(1.f - (1.f - Falloff) / Range, 0.f, 1.f);
	const float Shaped = StyleContourAt(RowOf, ContourRow, R3.W, Ranged);
	return Shaped * (1.f - std::clamp(R3.X, 0.f, 1.f) * Noise);
}

// The contour averaged over the span its input sweeps within about one pixel, so that the steps
// and corners of a sharp contour do not alias into hard rings.
template <typename FRowOf>
inline float StyleSmoothedContourAt(const FRowOf& RowOf, int32 FirstRow, float Index, float T, float Span)
{
	if (Index < 0.f || Span <= 0.f) return StyleContourAt(RowOf, FirstRow, Index, T);
	constexpr int32 Taps = 5;
	float Sum = 0.f;
	for (int32 K = 0; K < Taps; ++K) Sum += StyleContourAt(RowOf, FirstRow, Index, T + Span * ((float(K) + 0.5f) / float(Taps) - 0.5f));
	return Sum / float(Taps);
}

// The height (0..1) of a bevel's surface at signed distance D in pixels (positive outside), from
// its rows: r1.w the inset of the band (local units), r2.x its size, r3 = (depth, contour range,
// sin altitude, contour index), r5.zw the style and technique.
template <typename FRowOf>
inline float StyleBevelHeight(const FRowOf& RowOf, int32 ContourRow, const FVector4f& R1, const FVector4f& R2, const FVector4f& R3, const FVector4f& R5,
	float PixelsPerUnit, float D, bool bAntiAliased)
{
	const float S = std::max(R2.X * PixelsPerUnit, 1e-3f);
	const int32 Style5 = int32(R5.Z), Technique = int32(R5.W);
	auto Profile = [S, Style5, Technique](float At) {
		float T;
		switch (Style5)
		{
		case 1: T = At <= 0.f ? 1.f : 1.f - At / S; break;	// outer bevel: the surround rises to the edge
		case 2:
		case 4: T = 0.5f - At / S; break;	// emboss, centred on the edge
		case 3: T = std::abs(At) / (0.5f * S); break;	// pillow emboss: both sides sink into the edge
		default: T = -At / S; break;	// inner bevel
		}
		T = std::clamp(T, 0.f, 1.f);
		// Smooth rounds the profile, chisel hard keeps it straight, chisel soft lies between.
		constexpr float HalfPi = 1.5707963f;
		return Technique == 1 ? T : Technique == 2 ? 0.5f * (T + std::sin(T * HalfPi)) : std::sin(T * HalfPi);
	};
	D -= R1.W * PixelsPerUnit;
	const float H = Profile(D);
	if (R3.W < 0.f) return H;
	const float Range = std::clamp(R3.Y, 0.01f, 1.f);
	// Anti-aliased, the contour is averaged over what the profile sweeps across this pixel.
	const float Span = bAntiAliased ? std::abs(Profile(D + 0.5f) - Profile(D - 0.5f)) / Range : 0.f;
	return StyleSmoothedContourAt(RowOf, ContourRow, R3.W, H / Range, Span);
}

// A bevel's highlight (X) and shadow (Y) amounts at the pixel whose centre is (X, Y), y down: the
// surface's normal from the height around it (over the soften distance) against the light,
// relative to how a flat surface is lit. SignedAt(DX, DY) is the signed distance in pixels at the
// pixel DX, DY away (y down); Frame is the style's centre and half size in pixels.
template <typename FRowOf, typename FSignedAt>
inline FVector2f StyleBevelShading(const FRowOf& RowOf, const FSignedAt& SignedAt, int32 ContourRow, int32 Base, int32 Flags, const FVector4f& Frame,
	float PixelsPerUnit, float X, float Y)
{
	const FVector4f R1 = RowOf(Base + 1), R2 = RowOf(Base + 2), R3 = RowOf(Base + 3), R5 = RowOf(Base + 5);
	const int32 Step = std::max(1, int32(std::lround(R2.Y * PixelsPerUnit)));
	auto Height = [&](int32 DX, int32 DY) {
		return StyleBevelHeight(RowOf, ContourRow, R1, R2, R3, R5, PixelsPerUnit, SignedAt(DX, DY), (Flags & 1) != 0);
	};
	// Height in pixels: the band's size times the depth; down turns the slopes over.
	const float Scale = R2.X * PixelsPerUnit * std::clamp(R3.X, 0.01f, 10.f) * ((Flags & 512) ? -1.f : 1.f);
	const float SlopeX = (Height(Step, 0) - Height(-Step, 0)) * Scale / float(2 * Step);
	const float SlopeY = (Height(0, Step) - Height(0, -Step)) * Scale / float(2 * Step);
	const float NormalLength = std::sqrt(SlopeX * SlopeX + SlopeY * SlopeY + 1.f);
	const float NX = -SlopeX / NormalLength, NY = -SlopeY / NormalLength, NZ = 1.f / NormalLength;

	float LX = R2.Z, LY = R2.W, LZ = R3.Z, Reach = 1.f;
	if (Flags & 2048)
	{
		// A point light (relative to the style's centre, y down) with its height and radius.
		const FVector4f R6 = RowOf(Base + 6);
		const float ToX = Frame.X + R6.X * PixelsPerUnit - X, ToY = Frame.Y + R6.Y * PixelsPerUnit - Y;
		const float ToZ = std::max(R6.Z, 1.f) * PixelsPerUnit;
		const float Length = std::sqrt(ToX * ToX + ToY * ToY + ToZ * ToZ);
		LX = ToX / Length;
		LY = ToY / Length;
		LZ = ToZ / Length;
		const float Planar = std::hypot(ToX, ToY) / (std::max(R6.W, 1.f) * PixelsPerUnit);
		Reach = std::clamp(1.f - Planar, 0.f, 1.f);
	}
	const float Lit = NX * LX + NY * LY + NZ * LZ, Flat = std::clamp(LZ, 0.f, 1.f);
	float Highlight = std::clamp((Lit - Flat) / std::max(1.f - Flat, 1e-3f), 0.f, 1.f);
	float Shadow = std::clamp((Flat - Lit) / std::max(Flat, 1e-3f), 0.f, 1.f);
	// The gloss contour reshapes the lighting where there is some. Across the band the lighting
	// changes by about 1 / S per pixel, which the anti-aliased gloss averages over.
	const float GlossSpan = (Flags & 1024) ? 1.f / std::max(R2.X * PixelsPerUnit, 1.f) : 0.f;
	if (Highlight > 0.f) Highlight = StyleSmoothedContourAt(RowOf, ContourRow, R5.Y, Highlight, GlossSpan);
	if (Shadow > 0.f) Shadow = StyleSmoothedContourAt(RowOf, ContourRow, R5.Y, Shadow, GlossSpan);
	return FVector2f(Highlight * Reach, Shadow * Reach);
}

// Up to half a step of an 8-bit channel either way, so that a smooth gradient does not band.
inline FVector4f DitheredColor(const FVector4f& Color, float Noise)
{
	const float Offset = (Noise - 0.5f) / 255.f;
	return FVector4f(std::clamp(Color.X + Offset, 0.f, 1.f), std::clamp(Color.Y + Offset, 0.f, 1.f), std::clamp(Color.Z + Offset, 0.f, 1.f), Color.W);
}

// Puts an effect colour (premultiplied) over what is there (premultiplied), in the effect's blend
// mode: the layer-style composite and the rounded-rectangle block's own effects blend alike.
inline FVector4f BlendEffectInto(int32 Mode, const FVector4f& Effect, const FVector4f& Below)
{
	auto Over = [](const FVector4f& Top, const FVector4f& Under) { return Top + Under * (1.f - Top.W); };
	if (Effect.W <= 0.f) return Below;
	if (Mode == 1) return Below + FVector4f(Effect.X, Effect.Y, Effect.Z, 0.f);
	if (Mode == 2)
	{
		const float A = Effect.W;
		const FVector4f Straight(Effect.X / A, Effect.Y / A, Effect.Z / A, 1.f);
		const FVector4f Multiplied(Below.X * Straight.X, Below.Y * Straight.Y, Below.Z * Straight.Z, Below.W);
		return Multiplied * A + Below * (1.f - A) + FVector4f(Effect.X, Effect.Y, Effect.Z, A) * (1.f - Below.W);
	}
	if (Mode >= 4) return Over(BlendWithBackdrop(Mode, Effect, Below), Below);
	return Over(Effect, Below);
}
}
