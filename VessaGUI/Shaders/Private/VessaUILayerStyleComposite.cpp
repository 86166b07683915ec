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

float ShapeFalloff(const FStyleReader& Style, int32 ContourRow, const FVector4f& R3, float Falloff, float Noise)
{
	return VessaUIShaderMath::StyleShapeFalloff([&Style](int32 Row) { return Style.Row(Row); }, ContourRow, R3, Falloff, Noise);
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
			auto SignedAt = [&Field, Pixel](int32 DX, int32 DY) { return Field.Signed(FIntPoint(Pixel.X + DX, Pixel.Y + DY)); };
			const FVector2f Shading = VessaUIShaderMath::StyleBevelShading([&Style](int32 Row) { return Style.Row(Row); }, SignedAt, int32(Tables.X), Base,
				Flags, P.VessaUI_StyleFrame, PixelsPerUnit, X, Y);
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
