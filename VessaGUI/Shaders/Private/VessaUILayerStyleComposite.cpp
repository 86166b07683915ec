// The layer-style composite: draws a group's layer style from its resolved rows against the
// group texture and its distance field (VessaUIJumpFlood's two seeds per texel).
//
// Rows: 0 = (effect count, samples textures, fill opacity, max extent); 1 = (first contour row,
// first gradient row, channel count, 0); then one block of 7 rows per effect, r0 = (kind,
// blend mode, opacity, flags). Sizes and offsets are in local units; VessaUI_StyleParams.x
// turns them into group-texture pixels.
//
// Target 0 is the styled group: the content times the fill opacity with the inner effects
// (overlays, inner shadow and glow, strokes) over it. Targets 1 to 3 are the outer channels
// (drop shadows and outer glows by their channel in r1.w), which the walk composites first
// with their own blend modes. All outputs are premultiplied.
//
// Distances come from the field: s(q) is the signed distance in pixels from the texel centre q
// to the coverage edge, negative inside. Drop shadows and outer glows fade from full at
// Size × Spread to nothing at Size outside the edge; inner shadows and inner glows do the same
// inward with Choke. A stroke covers the band [0, Size] outside, [−Size, 0] inside or
// [−Size/2, Size/2] centred on the edge, antialiased by half a pixel on each side.
// Pattern overlays and pattern strokes tile their texture from the offset in their rows. Shadows
// and glows are shaped by their range, contour table and noise; gradient glows jitter their
// gradient position. Satin shows where the shape and its offset copies differ. A bevel lights the
// surface its style raises along the edge, from the style's light or a point light; its contour and
// gloss contour may be anti-aliased, and gradient fills may dither.
#include "RenderGraphResources.h"
#include "VessaUIShaders.h"
#include "VessaUIShaderMath.h"

#include <bit>
#include <cmath>

namespace
{
struct FStyleReader
{
	const FRHITexture* Records = nullptr;
	int32 RecordCount = 0;
	FVector4f Row(int32 Index) const
	{
		if (Index < 0 || Index >= RecordCount) return FVector4f(0, 0, 0, 0);
		return RHIShader::Load(Records, FIntPoint(Index, 0));
	}
};

struct FCompositeField
{
	const FRHITexture* Texture = nullptr;
	FIntPoint Size;
	// Positive outside the coverage, negative inside, in pixels, at the centre of texel q.
	float Signed(FIntPoint Q) const
	{
		Q.X = std::clamp(Q.X, 0, Size.X - 1);
		Q.Y = std::clamp(Q.Y, 0, Size.Y - 1);
		const FVector4f Seeds = RHIShader::Load(Texture, Q);
		const float X = float(Q.X) + 0.5f, Y = float(Q.Y) + 0.5f;
		const bool bCovered = Seeds.X >= 0.f && std::abs(Seeds.X - X) < 0.01f && std::abs(Seeds.Y - Y) < 0.01f;
		if (bCovered)
		{
			if (Seeds.Z < 0.f) return -float(Size.X + Size.Y);
			return -(std::hypot(Seeds.Z - X, Seeds.W - Y) - 0.5f);
		}
		if (Seeds.X < 0.f) return float(Size.X + Size.Y);
		return std::hypot(Seeds.X - X, Seeds.Y - Y) - 0.5f;
	}
};

float Falloff(float Distance, float Size, float Spread) { return VessaUIShaderMath::StyleFalloff(Distance, Size, Spread); }

FVector4f Over(const FVector4f& Top, const FVector4f& Below) { return Top + Below * (1.f - Top.W); }

FVector4f Premultiplied(const FVector4f& Row, float Alpha) { return FVector4f(Row.X * Alpha, Row.Y * Alpha, Row.Z * Alpha, Alpha); }

// Puts an effect colour (premultiplied) over what is there, in the effect's blend mode.
FVector4f BlendInto(int32 Mode, const FVector4f& Effect, const FVector4f& Below) { return VessaUIShaderMath::BlendEffectInto(Mode, Effect, Below); }

FVector4f GradientColor(const FStyleReader& Style, int32 FirstRow, float T)
{
	return VessaUIShaderMath::StyleGradientColor([&Style](int32 Row) { return Style.Row(Row); }, FirstRow, T);
}

float GradientPosition(const FVector4f& R4, const FVector4f& R5, const FVector4f& Frame, float PixelsPerUnit, float X, float Y)
{
	return VessaUIShaderMath::StyleGradientPosition(R4, R5, Frame, PixelsPerUnit, X, Y);
}

float ContourAt(const FStyleReader& Style, int32 FirstRow, float Index, float T)
{
	return VessaUIShaderMath::StyleContourAt([&Style](int32 Row) { return Style.Row(Row); }, FirstRow, Index, T);
}

// The contour averaged over the span its input sweeps within about one pixel, so that the steps
// and corners of a sharp contour do not alias into hard rings.
float SmoothedContourAt(const FStyleReader& Style, int32 FirstRow, float Index, float T, float Span)
{
	if (Index < 0.f || Span <= 0.f) return ContourAt(Style, FirstRow, Index, T);
	constexpr int32 Taps = 5;
	float Sum = 0.f;
	for (int32 K = 0; K < Taps; ++K) Sum += ContourAt(Style, FirstRow, Index, T + Span * ((float(K) + 0.5f) / float(Taps) - 0.5f));
	return Sum / float(Taps);
}

float ShapeFalloff(const FStyleReader& Style, int32 ContourRow, const FVector4f& R3, float Falloff, float Noise)
{
	return VessaUIShaderMath::StyleShapeFalloff([&Style](int32 Row) { return Style.Row(Row); }, ContourRow, R3, Falloff, Noise);
}

// The height (0..1) of a bevel's surface at signed distance D in pixels (positive outside), from
// its rows: r1.w the inset of the band (local units), r2.x its size, r3 = (depth, contour range,
// sin altitude, contour index), r5.zw the style and technique.
float BevelHeight(const FStyleReader& Style, int32 ContourRow, const FVector4f& R1, const FVector4f& R2, const FVector4f& R3, const FVector4f& R5,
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
	return SmoothedContourAt(Style, ContourRow, R3.W, H / Range, Span);
}

// A bevel's highlight (X) and shadow (Y) amounts at a pixel: the surface's normal from the height
// around it (over the soften distance) against the light, relative to how a flat surface is lit.
FVector2f BevelShading(const FStyleReader& Style, const FCompositeField& Field, int32 ContourRow, int32 Base, int32 Flags, const FVector4f& Frame,
	float PixelsPerUnit, FIntPoint Pixel)
{
	const FVector4f R1 = Style.Row(Base + 1), R2 = Style.Row(Base + 2), R3 = Style.Row(Base + 3), R5 = Style.Row(Base + 5);
	const int32 Step = std::max(1, int32(std::lround(R2.Y * PixelsPerUnit)));
	auto Height = [&](int32 DX, int32 DY) {
		return BevelHeight(Style, ContourRow, R1, R2, R3, R5, PixelsPerUnit, Field.Signed(FIntPoint(Pixel.X + DX, Pixel.Y + DY)), (Flags & 1) != 0);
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
		const FVector4f R6 = Style.Row(Base + 6);
		const float X = float(Pixel.X) + 0.5f, Y = float(Pixel.Y) + 0.5f;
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
	// The gloss contour reshapes the lighting where there is some.
	// Across the band the lighting changes by about 1 / S per pixel, which the anti-aliased gloss
	// averages over.
	const float GlossSpan = (Flags & 1024) ? 1.f / std::max(R2.X * PixelsPerUnit, 1.f) : 0.f;
	if (Highlight > 0.f) Highlight = SmoothedContourAt(Style, ContourRow, R5.Y, Highlight, GlossSpan);
	if (Shadow > 0.f) Shadow = SmoothedContourAt(Style, ContourRow, R5.Y, Shadow, GlossSpan);
	return FVector2f(Highlight * Reach, Shadow * Reach);
}

// Up to half a step of an 8-bit channel either way, so a smooth gradient does not band.
FVector4f Dithered(const FVector4f& Color, float Noise) { return VessaUIShaderMath::DitheredColor(Color, Noise); }

// A pattern fill: tiles of r2.xy local units from the offset r2.zw, in the texture of slot r5.z.
FVector4f PatternColor(const FVessaUILayerStyleCompositePS::FParameters& P, const FVector4f& R2, const FVector4f& R5, float PixelsPerUnit, float X,
	float Y, bool& bOutHasTexture)
{
	const int32 Slot = int32(R5.Z);
	const FRHITexture* Texture = Slot == 0 ? P.VessaUI_StylePattern0 : Slot == 1 ? P.VessaUI_StylePattern1 : nullptr;
	const FRHISamplerState* Sampler = Slot == 0 ? P.VessaUI_StylePatternSampler0 : P.VessaUI_StylePatternSampler1;
	bOutHasTexture = Texture != nullptr;
	if (!Texture) return FVector4f(0, 0, 0, 0);
	const float TileX = std::max(R2.X * PixelsPerUnit, 1e-3f), TileY = std::max(R2.Y * PixelsPerUnit, 1e-3f);
	const FVector2f UV((X - R2.Z * PixelsPerUnit) / TileX, (Y - R2.W * PixelsPerUnit) / TileY);
	return RHIShader::SampleLevel(Texture, Sampler, UV, 0.f);
}

bool MainPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUILayerStyleCompositePS::FParameters& P = Bindings.As<FVessaUILayerStyleCompositePS::FParameters>();
	const FVessaUILayerStyleCompositePS::FPermutationDomain Domain(Bindings.PermutationId);
	const int32 Slots = std::clamp(Domain.Get<FVessaUILayerStyleCompositePS::FOuterSlots>(), 0, 3);
	const FRHITexture* Group = P.VessaUI_StyleGroup ? P.VessaUI_StyleGroup->GetRHI() : nullptr;
	FStyleReader Style{P.VessaUI_StyleRecord, P.VessaUI_StyleRecord ? P.VessaUI_StyleRecord->GetSizeXY().X : 0};
	FCompositeField Field{P.VessaUI_StyleField ? P.VessaUI_StyleField->GetRHI() : nullptr,
		FIntPoint(std::max(1, int32(P.VessaUI_StyleParams.Z)), std::max(1, int32(P.VessaUI_StyleParams.W)))};
	const float PixelsPerUnit = std::max(P.VessaUI_StyleParams.X, 0.001f);
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	const float X = float(Pixel.X) + 0.5f, Y = float(Pixel.Y) + 0.5f;

	const FVector4f Content = RHIShader::Load(Group, Pixel);
	const float Coverage = std::clamp(Content.W, 0.f, 1.f);
	const FVector4f Header = Style.Row(0);
	const FVector4f Tables = Style.Row(1);
	const int32 EffectCount = std::clamp(int32(Header.X), 0, 10);
	FVector4f Main = Content * std::clamp(Header.Z, 0.f, 1.f);
	FVector4f Outer[3] = {FVector4f(0, 0, 0, 0), FVector4f(0, 0, 0, 0), FVector4f(0, 0, 0, 0)};
	const float Here = Field.Signed(Pixel);
	// Two independent per-pixel values for noise and jitter.
	const float Noise = VessaUIShaderMath::PixelNoise(In.SvPosition);
	const float Noise2 = VessaUIShaderMath::PixelNoise(FVector4f(In.SvPosition.Y + 7919.f, In.SvPosition.X + 104729.f, 0.f, 0.f));

	for (int32 Effect = 0; Effect < EffectCount; ++Effect)
	{
		const int32 Base = 2 + 7 * Effect;
		const FVector4f R0 = Style.Row(Base), R1 = Style.Row(Base + 1), R2 = Style.Row(Base + 2);
		const int32 Kind = int32(R0.X), Mode = int32(R0.Y), Flags = int32(R0.W);
		const float Opacity = std::clamp(R0.Z, 0.f, 1.f);
		const float Size = R2.X * PixelsPerUnit;
		switch (Kind)
		{
		case 1:	// drop shadow
		case 2:	// outer glow
		{
			FIntPoint At = Pixel;
			if (Kind == 1) At = FIntPoint(int32(std::floor(X - R2.Z * PixelsPerUnit)), int32(std::floor(Y - R2.W * PixelsPerUnit)));
			const FVector4f R3 = Style.Row(Base + 3);
			const float Shape = Falloff(Field.Signed(At), Size, R2.Y);
			float Alpha = ShapeFalloff(Style, int32(Tables.X), R3, Shape, Noise) * Opacity;
			if (Kind == 1 && (Flags & 2)) Alpha *= 1.f - Coverage;
			const int32 Channel = std::clamp(int32(R1.W), 0, 2);
			FVector4f Color(R1.X, R1.Y, R1.Z, 1.f);
			if (Kind == 2 && (Flags & 128))
			{
				// A gradient glow runs from its start at the edge to its end where it fades out.
				const float Jitter = std::clamp(R3.Z, 0.f, 1.f) * (Noise2 - 0.5f);
				Color = GradientColor(Style, int32(Tables.Y) + 8 * int32(Style.Row(Base + 4).X), 1.f - Shape + Jitter);
				Alpha *= Color.W;
			}
			Outer[Channel] = Over(Premultiplied(Color, Alpha), Outer[Channel]);
			break;
		}
		case 3:	// pattern overlay
		{
			bool bHasTexture = false;
			const FVector4f Color = PatternColor(P, R2, Style.Row(Base + 5), PixelsPerUnit, X, Y, bHasTexture);
			if (bHasTexture) Main = BlendInto(Mode, Premultiplied(Color, Color.W * Opacity * Coverage), Main);
			break;
		}
		case 4:	// gradient overlay
		{
			const FVector4f R4 = Style.Row(Base + 4), R5 = Style.Row(Base + 5);
			float T = GradientPosition(R4, R5, P.VessaUI_StyleFrame, PixelsPerUnit, X, Y);
			if (Flags & 32) T = 1.f - T;
			FVector4f Color = GradientColor(Style, int32(Tables.Y) + 8 * int32(R4.X), T);
			if (Flags & 64) Color = Dithered(Color, Noise);
			Main = BlendInto(Mode, Premultiplied(Color, Color.W * Opacity * Coverage), Main);
			break;
		}
		case 5:	// colour overlay
			Main = BlendInto(Mode, Premultiplied(R1, Opacity * Coverage), Main);
			break;
		case 6:	// satin
		{
			// The shape moved by the offset both ways, each softened over Size: where the two
			// copies differ the satin shows, through its contour, inverted when asked.
			const FVector4f R3 = Style.Row(Base + 3);
			const float DX = R2.Z * PixelsPerUnit, DY = R2.W * PixelsPerUnit;
			const float Soft = std::max(Size, 1.f);
			auto Covered = [&](float OX, float OY) {
				const FIntPoint At(int32(std::floor(X - OX)), int32(std::floor(Y - OY)));
				return std::clamp(0.5f - Field.Signed(At) / Soft, 0.f, 1.f);
			};
			float Amount = ContourAt(Style, int32(Tables.X), R3.W, std::abs(Covered(DX, DY) - Covered(-DX, -DY)));
			if (Flags & 4) Amount = 1.f - Amount;
			Main = BlendInto(Mode, Premultiplied(R1, Amount * Opacity * Coverage), Main);
			break;
		}
		case 7:	// inner glow
		{
			const FVector4f R3 = Style.Row(Base + 3);
			float Shape = Falloff(-Here, Size, R2.Y);
			if (Flags & 16) Shape = 1.f - Shape;
			float Alpha = ShapeFalloff(Style, int32(Tables.X), R3, Shape, Noise);
			FVector4f Color(R1.X, R1.Y, R1.Z, 1.f);
			if (Flags & 128)
			{
				const float Jitter = std::clamp(R3.Z, 0.f, 1.f) * (Noise2 - 0.5f);
				Color = GradientColor(Style, int32(Tables.Y) + 8 * int32(Style.Row(Base + 4).X), 1.f - Shape + Jitter);
				Alpha *= Color.W;
			}
			Main = BlendInto(Mode, Premultiplied(Color, Alpha * Opacity * Coverage), Main);
			break;
		}
		case 8:	// inner shadow
		{
			const FVector4f R3 = Style.Row(Base + 3);
			const FIntPoint At(int32(std::floor(X - R2.Z * PixelsPerUnit)), int32(std::floor(Y - R2.W * PixelsPerUnit)));
			// Whole where the moved shape does not reach, fading over Size inside it past the choke.
			const float Shape = Falloff(-Field.Signed(At), Size, std::clamp(R2.Y, 0.f, 1.f));
			const float Alpha = ShapeFalloff(Style, int32(Tables.X), R3, Shape, Noise);
			Main = BlendInto(Mode, Premultiplied(R1, Alpha * Opacity * Coverage), Main);
			break;
		}
		case 9:	// stroke
		{
			const int32 Position = int32(R2.Y);
			const float Low = Position == 0 ? 0.f : Position == 1 ? -Size : -Size * 0.5f;
			const float High = Low + Size;
			const float Band = std::clamp(std::min(Here - Low, High - Here) + 0.5f, 0.f, 1.f);
			FVector4f Color(R1.X, R1.Y, R1.Z, 1.f);
			if (Flags & 256)
			{
				bool bHasTexture = false;
				Color = PatternColor(P, Style.Row(Base + 3), Style.Row(Base + 5), PixelsPerUnit, X, Y, bHasTexture);
			}
			else if (Flags & 128)
			{
				const FVector4f R4 = Style.Row(Base + 4), R5 = Style.Row(Base + 5);
				float T = GradientPosition(R4, R5, P.VessaUI_StyleFrame, PixelsPerUnit, X, Y);
				if (Flags & 32) T = 1.f - T;
				Color = GradientColor(Style, int32(Tables.Y) + 8 * int32(R4.X), T);
				if (Flags & 64) Color = Dithered(Color, Noise);
			}
			Main = BlendInto(Mode, Premultiplied(Color, Color.W * Band * Opacity), Main);
			break;
		}
		case 10:	// bevel and emboss
		{
			const FVector2f Shading = BevelShading(Style, Field, int32(Tables.X), Base, Flags, P.VessaUI_StyleFrame, PixelsPerUnit, Pixel);
			// An inner bevel lies on the shape; the other styles reach past its edge.
			const float Mask = int32(Style.Row(Base + 5).Z) == 0 ? Coverage : 1.f;
			const FVector4f R4 = Style.Row(Base + 4);
			Main = BlendInto(int32(Style.Row(Base + 5).X), Premultiplied(R4, Shading.Y * std::clamp(R4.W, 0.f, 1.f) * Mask), Main);
			Main = BlendInto(Mode, Premultiplied(R1, Shading.X * Opacity * Mask), Main);
			break;
		}
		default: break;
		}
	}

	Out.Color[0] = Main;
	for (int32 Slot = 0; Slot < Slots; ++Slot) Out.Color[Slot + 1] = Outer[Slot];
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUILayerStyleComposite", "MainPS", &MainPS)
