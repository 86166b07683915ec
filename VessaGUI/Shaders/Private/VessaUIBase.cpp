// The built-in UI shader: what every section drawn without a material goes through.
//
// Contract, held by the renderer's pictures:
// - the vertex stage places the UI vertex by position × VessaUI_MVP and hands on its colour and
//   its four UV sets;
// - the pixel stage writes premultiplied colour: vertex colour × main texture at UV0, the colour
//   raised to VessaUI_GammaValues.x (a gamma-2.2 view takes colours as stored with x = 1, a linear
//   target gets them linearised with x = 2.2) and multiplied by alpha;
// - a vertex whose widget-data row (UV1.x) names a row of VessaUI_RenderLayerTable in column 15
//   is kept in its render layer's space; that row's matrix places it in the canvas before
//   VessaUI_MVP, so a moving layer draws where its row says without new vertices;
// - the pixel's alpha is scaled by the clip of the widget: the row of VessaUI_ClipDataTex that
//   column 1 of its widget-data row names, evaluated at the pixel's point in the canvas with a
//   one-pixel soft edge (rectangles with their corners, masks, underlay shapes), its textured
//   levels sampling VessaUI_MaskTex0/1 (VessaUIDataReading);
// - VessaUI_BlendParams.x is the blend mode as drawn: with a backdrop bound, modes 4 to 26 of
//   EVessaUIBlendMode blend against the backdrop at pixel − VessaUI_BlendParams.zw with the
//   standard separable and non-separable formulas, the backdrop taken as opaque when
//   VessaUI_BlendParams.y says the draw goes straight into the view's own target; mode 3
//   (Dissolve) keeps a pixel whole or drops it by a noise threshold on its alpha; a backdrop
//   bound with mode 1 or 2 comes with premultiplied blending (the draw reads its backdrop for a
//   block's outer effects), so Additive and Multiply are blended here too;
// - a rounded rectangle whose drop shadows and outer glows sit in channels of modes other than
//   alpha, drawn with a backdrop, lays its plain outer shadow, each channel by its mode and then
//   itself by the draw's mode over the backdrop; without one the channels lie under it as plain
//   layers;
// - the world-space variants test against the scene depth and, with depth fade, fade alpha
//   over VessaUI_SceneDepthBlend units in front of it.
// - an element whose widget-data row carries 0x3F04 in the high half of column 0 is a rounded
//   rectangle: its whole shape is read from its row of VessaUI_RectBlockDataTex (the row named
//   by the int32 in vertex bytes 40-43) and evaluated per pixel from the signed distance to the
//   box: body (texture at UV2, nine-sliced or fitted as the row's draw and scale modes say), corners, the one-unit soft edge, border, inner and outer shadow
//   and the pie fill; body and border take their gradients from their rows of
//   VessaUI_PaintDataTex (texel 2 w and texel 4 w of the block's row) when the row says so.
// - a particle vertex (shader kind 5, 0x3F05) takes its sub-image blend and intensity from UV3.x
//   (ShadeParticle);
// - an element whose widget row carries a text's render kind (0x3F01-0x3F03) is a text glyph,
//   shaded from its font atlas, its style block and its paint row (VessaUITextShading.cpp).
#include "VessaUIShaders.h"
#include "VessaUIDataReading.h"
#include "VessaUIShaderMath.h"
#include "VessaUITextShading.h"
#include "VessaPaintEvaluation.h"
#include "PixelFormat.h"
#include "RHIQuadShading.h"
#include "RHIResources.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
uint32 FloatBits(float V)
{
	uint32 Bits = 0;
	std::memcpy(&Bits, &V, 4);
	return Bits;
}

FVector4f UnpackColor(float Word)
{
	const uint32 C = FloatBits(Word);
	return FVector4f(float((C >> 16) & 0xFF) / 255.f, float((C >> 8) & 0xFF) / 255.f, float(C & 0xFF) / 255.f, float(C >> 24) / 255.f);
}

// Signed distance to a box of half size H with the corner radius of the point's quadrant
// (X bottom-right, Y top-right, Z top-left, W bottom-left; local y up).
float RoundedBoxDistance(FVector2f P, FVector2f H, const FVector4f& Radii)
{
	float R = P.X >= 0.f ? (P.Y < 0.f ? Radii.X : Radii.Y) : (P.Y >= 0.f ? Radii.Z : Radii.W);
	R = FMath::Clamp(R, 0.f, FMath::Max(FMath::Min(H.X, H.Y), 0.f));
	const float Qx = FMath::Abs(P.X) - H.X + R;
	const float Qy = FMath::Abs(P.Y) - H.Y + R;
	const float Outside = FMath::Sqrt(FMath::Square(FMath::Max(Qx, 0.f)) + FMath::Square(FMath::Max(Qy, 0.f)));
	return Outside + FMath::Min(FMath::Max(Qx, Qy), 0.f) - R;
}

// The colour, as the shader holds colours (sRGB-encoded, straight alpha), of the paint-data row
// at a point of the box; false when the row holds no paint.
// A paint-data row as read, kept for the draw: one for the body's row and one for the border's.
struct FUIBaseReadPaint
{
	FVessaPreparedPaint Paint;
	bool bValid = false;
};

bool ShadePaintRow(const FRHITexture* PaintRows, float RowIndex, FVector2f BoxPoint, float Aspect, int32 Slot, FVector4f& OutColor)
{
	if (!PaintRows || !(RowIndex >= 0.f))
	{
		return false;
	}
	const int32 Row = FMath::RoundToInt(RowIndex);
	thread_local VessaUIDataReading::TDrawRowMemo<FUIBaseReadPaint> Memos[2] RHI_STARTUP_THREAD_LOCAL;
	VessaUIDataReading::TDrawRowMemo<FUIBaseReadPaint>& Memo = Memos[Slot & 1];
	if (!Memo.Holds(PaintRows, Row))
	{
		FVector4f Texels[FVessaPreparedPaint::RowTexels];
		for (int32 K = 0; K < FVessaPreparedPaint::RowTexels; ++K)
		{
			Texels[K] = RHIShader::Load(PaintRows, FIntPoint(K, Row));
		}
		Memo.Value.Paint = FVessaPreparedPaint();
		Memo.Value.bValid = VessaPaint::ReadRow(Texels, FVessaPreparedPaint::RowTexels, Memo.Value.Paint);
	}
	if (!Memo.Value.bValid)
	{
		return false;
	}
	const FLinearColor C = VessaPaint::Evaluate(Memo.Value.Paint, BoxPoint, Aspect);
	OutColor = FVector4f(VessaPaint::SrgbEncode(C.R), VessaPaint::SrgbEncode(C.G), VessaPaint::SrgbEncode(C.B), FMath::Clamp(C.A, 0.f, 1.f));
	return true;
}

// A over B, both premultiplied.
FVector4f Over(const FVector4f& A, const FVector4f& B)
{
	const float K = 1.f - A.W;
	return FVector4f(A.X + B.X * K, A.Y + B.Y * K, A.Z + B.Z * K, A.W + B.W * K);
}

FVector4f Premultiply(const FVector4f& C, float Coverage)
{
	const float A = C.W * Coverage;
	return FVector4f(C.X * A, C.Y * A, C.Z * A, A);
}

// The straight colour of a rounded-rectangle block at this pixel, or false when the element is
// not one.
// One axis of a nine-slice: the margins keep their local size (P and the sizes in local units,
// measured from the start edge), the middle stretches; the answer is the texture coordinate.
float SliceAxis(float Position, float Size, float StartMargin, float EndMargin, float StartUV, float EndUV, bool& bOutMiddle)
{
	bOutMiddle = false;
	if (Position < StartMargin)
	{
		return StartMargin > 0.f ? Position / StartMargin * StartUV : 0.f;
	}
	if (Position > Size - EndMargin)
	{
		return EndMargin > 0.f ? 1.f - (Size - Position) / EndMargin * EndUV : 1.f;
	}
	bOutMiddle = true;
	const float Middle = Size - StartMargin - EndMargin;
	const float Along = Middle > 1e-4f ? (Position - StartMargin) / Middle : 0.5f;
	return StartUV + Along * (1.f - StartUV - EndUV);
}

// Where the body texture is read for this pixel of the block (UV runs 0..1 over the block from
// its top left): nine-slice Box and Border keep the margins of texels 9-11 at their size, Border
// leaving the middle empty; FitIn and Envelop keep the texture's aspect, centred, FitIn leaving
// the rest of the block empty. The row writes a draw mode only for a plain texture; the scale
// modes apply when the body reads a whole texture (its UV centre, texel 2 yz, at the middle),
// since a packed sprite's own size is not in the row. False where the body shows no texture.
bool BodyTextureUV(uint32 Flags, const FVector4f& T2, const FVector4f& T9, const FVector4f& T10, const FVector4f& T11, float W, float H,
	const FRHITexture* Texture, FVector2f& InOutUV)
{
	const uint32 DrawMode = Flags & 0xffu;
	const uint32 ScaleMode = (Flags >> 8) & 0xffu;
	const bool bWholeTexture = T2.Y == 0.5f && T2.Z == 0.5f;
	const float X = InOutUV.X * W, Y = InOutUV.Y * H;
	if (DrawMode == 1 || DrawMode == 2)
	{
		bool bMiddleX = false, bMiddleY = false;
		InOutUV.X = SliceAxis(X, W, T10.W, T11.Y, T9.W, T10.Y, bMiddleX);
		InOutUV.Y = SliceAxis(Y, H, T11.X, T11.Z, T10.X, T10.Z, bMiddleY);
		return !(DrawMode == 2 && bMiddleX && bMiddleY);
	}
	if ((ScaleMode == 1 || ScaleMode == 2) && Texture && bWholeTexture)
	{
		const FIntPoint Size = VessaUIShaderMath::ExtentOf(Texture);
		const float TW = float(FMath::Max(Size.X, 1)), TH = float(FMath::Max(Size.Y, 1));
		const float Scale = ScaleMode == 1 ? FMath::Min(W / TW, H / TH) : FMath::Max(W / TW, H / TH);
		if (Scale <= 0.f)
		{
			return false;
		}
		InOutUV = FVector2f(0.5f + (X - W * 0.5f) / (TW * Scale), 0.5f + (Y - H * 0.5f) / (TH * Scale));
		return InOutUV.X >= 0.f && InOutUV.X <= 1.f && InOutUV.Y >= 0.f && InOutUV.Y <= 1.f;
	}
	return true;
}

// A rounded block whose outer effects blend by modes of their own, as separate layers from the
// bottom up (premultiplied, as shaded: before gamma and clip): its plain outer shadow, its outer
// channels, then the block itself. The pixel stage composites them over the backdrop when the
// draw has one.
struct FUIBaseBlockLayers
{
	static constexpr int32 MaxLayers = 5;
	FVector4f Layer[MaxLayers];
	int32 Mode[MaxLayers] = {};
	int32 Count = 0;
	// Some outer channel blends by a mode that reads what lies under it.
	bool bReadsBelow = false;

	void Add(const FVector4f& Color, int32 InMode)
	{
		if (Count < MaxLayers)
		{
			Layer[Count] = Color;
			Mode[Count] = InMode;
			++Count;
		}
	}
};

// Whether an outer channel of this mode needs what lies under it: every mode but plain alpha
// and dissolve, which lay it over like any layer.
bool UIBaseModeReadsBelow(int32 Mode) { return Mode != 0 && Mode != 3; }

// The block's own layer-effect entries, the resolved rows from texel 12 of its row (row 0 the
// header: effect count, textures, fill opacity, reach; row 1 the tables; then blocks of seven
// rows), shaped from the block's own rounded-box distance where the layer-style composite reads
// its distance field: the content (premultiplied) is scaled by the fill opacity, the overlays,
// satin, inner glow, inner shadows and bevels are blended over where it has coverage, strokes lie
// in their bands, and drop shadows and outer glows, gathered by their channel, go under it.
// The block takes this path only while its style needs no texture, so pattern overlays and
// pattern strokes have nothing to tile here and draw nothing, as the composite does without one.
// Each channel blends by the mode of the effect that opened it. With Layers given, the channels
// (in their order) and the block are handed out apart, so that a draw with a copy of its backdrop
// can blend each channel with what lies under the block by its mode; the result returned lays
// the channels under the block as plain layers, all a draw without that copy can do.
// Box is the pixel's point in block units from the top left, y down; Size the block's size.
template <typename FTexelOfRow>
FVector4f ShadeBlockLayerEffects(const FTexelOfRow& Texel, const FVector4f& Content, FVector2f Box, FVector2f Size, const FVector4f& Radii,
	const FVector4f& SvPosition, FUIBaseBlockLayers* Layers)
{

	constexpr int32 FirstTexel = 12;
	const FVector4f Header = Texel(FirstTexel);
	const int32 EffectCount = FMath::Clamp(int32(Header.X), 0, 10);
	const float Coverage = FMath::Clamp(Content.W, 0.f, 1.f);
	FVector4f Main = Content * FMath::Clamp(Header.Z, 0.f, 1.f);
	FVector4f Outer[3] = {FVector4f(0.f, 0.f, 0.f, 0.f), FVector4f(0.f, 0.f, 0.f, 0.f), FVector4f(0.f, 0.f, 0.f, 0.f)};
	int32 OuterMode[3] = {-1, -1, -1};
	const FVector2f Half(Size.X * 0.5f, Size.Y * 0.5f);
	// The block's point from its centre, y up, as its distance is taken.
	const FVector2f Point(Box.X - Half.X, Half.Y - Box.Y);
	auto RowOf = [&Texel](int32 Row) { return Texel(FirstTexel + Row); };
	const int32 ContourRow = int32(Texel(FirstTexel + 1).X);
	const float Noise = VessaUIShaderMath::PixelNoise(SvPosition);
	const float Noise2 = VessaUIShaderMath::PixelNoise(FVector4f(SvPosition.Y + 7919.f, SvPosition.X + 104729.f, 0.f, 0.f));
	// The distance where the shape moved by a downward offset reaches.
	auto MovedDistance = [&](float OffsetX, float OffsetY) { return RoundedBoxDistance(Point - FVector2f(OffsetX, -OffsetY), Half, Radii); };
	for (int32 Effect = 0; Effect < EffectCount; ++Effect)
	{
		const int32 Base = FirstTexel + 2 + 7 * Effect;
		const FVector4f R0 = Texel(Base);
		const int32 Kind = int32(R0.X), Flags = int32(R0.W);
		FVector4f Color;
		if (Kind == 1 || Kind == 2)
		{
			// Drop shadow (the shape moved by its offset) and outer glow, fading out past the edge
			// over their size from the spread; a knocked-out shadow leaves the block's own pixels.
			const FVector4f R1 = Texel(Base + 1), R2 = Texel(Base + 2), R3 = Texel(Base + 3);
			const float Distance = Kind == 1 ? MovedDistance(R2.Z, R2.W) : RoundedBoxDistance(Point, Half, Radii);
			const float Shape = VessaUIShaderMath::StyleFalloff(Distance, R2.X, R2.Y);
			float Alpha = VessaUIShaderMath::StyleShapeFalloff(RowOf, ContourRow, R3, Shape, Noise) * FMath::Clamp(R0.Z, 0.f, 1.f);
			if (Kind == 1 && (Flags & 2)) Alpha *= 1.f - Coverage;
			Color = FVector4f(R1.X, R1.Y, R1.Z, 1.f);
			if (Kind == 2 && (Flags & 128))
			{
				const float Jitter = FMath::Clamp(R3.Z, 0.f, 1.f) * (Noise2 - 0.5f);
				const int32 FirstGradientRow = int32(Texel(FirstTexel + 1).Y);
				Color = VessaUIShaderMath::StyleGradientColor(RowOf, FirstGradientRow + 8 * int32(Texel(Base + 4).X), 1.f - Shape + Jitter);
				Alpha *= Color.W;
			}
			const int32 ChannelIndex = FMath::Clamp(int32(R1.W), 0, 2);
			if (OuterMode[ChannelIndex] < 0) OuterMode[ChannelIndex] = int32(R0.Y);
			FVector4f& Channel = Outer[ChannelIndex];
			Channel = Over(FVector4f(Color.X * Alpha, Color.Y * Alpha, Color.Z * Alpha, Alpha), Channel);
			continue;
		}
		if (Kind == 6)
		{
			// Satin: where the shape moved by its offset one way and the other differ, through its
			// contour, inverted when asked.
			const FVector4f R1 = Texel(Base + 1), R2 = Texel(Base + 2), R3 = Texel(Base + 3);
			const float Soft = FMath::Max(R2.X, 1.f);
			auto Covered = [&](float OX, float OY) { return FMath::Clamp(0.5f - MovedDistance(OX, OY) / Soft, 0.f, 1.f); };
			float Amount = VessaUIShaderMath::StyleContourAt(RowOf, ContourRow, R3.W, std::abs(Covered(R2.Z, R2.W) - Covered(-R2.Z, -R2.W)));
			if (Flags & 4) Amount = 1.f - Amount;
			Color = FVector4f(R1.X, R1.Y, R1.Z, Amount);
		}
		else if (Kind == 10)
		{
			// Bevel and emboss, lit from the surface the block's own distance raises; an inner
			// bevel lies on the block, the other styles reach past its edge.
			auto SignedAt = [&](int32 DX, int32 DY) { return RoundedBoxDistance(Point + FVector2f(float(DX), -float(DY)), Half, Radii); };
			const FVector2f Shading =
				VessaUIShaderMath::StyleBevelShading(RowOf, SignedAt, ContourRow, Base - FirstTexel, Flags, FVector4f(Half.X, Half.Y, Half.X, Half.Y), 1.f, Box.X, Box.Y);
			const FVector4f R1 = Texel(Base + 1), R4 = Texel(Base + 4), R5 = Texel(Base + 5);
			const float Mask = int32(R5.Z) == 0 ? Coverage : 1.f;
			const float ShadowAlpha = Shading.Y * FMath::Clamp(R4.W, 0.f, 1.f) * Mask;
			Main = VessaUIShaderMath::BlendEffectInto(int32(R5.X), FVector4f(R4.X * ShadowAlpha, R4.Y * ShadowAlpha, R4.Z * ShadowAlpha, ShadowAlpha), Main);
			const float LightAlpha = Shading.X * FMath::Clamp(R0.Z, 0.f, 1.f) * Mask;
			Main = VessaUIShaderMath::BlendEffectInto(int32(R0.Y), FVector4f(R1.X * LightAlpha, R1.Y * LightAlpha, R1.Z * LightAlpha, LightAlpha), Main);
			continue;
		}
		else if (Kind == 5)
		{
			Color = Texel(Base + 1);
			Color.W = 1.f;
		}
		else if (Kind == 4)
		{
			const FVector4f R4 = Texel(Base + 4), R5 = Texel(Base + 5);
			const FVector4f Frame(Size.X * 0.5f, Size.Y * 0.5f, Size.X * 0.5f, Size.Y * 0.5f);
			float T = VessaUIShaderMath::StyleGradientPosition(R4, R5, Frame, 1.f, Box.X, Box.Y);
			if (Flags & 32) T = 1.f - T;
			const int32 FirstGradientRow = int32(Texel(FirstTexel + 1).Y);
			Color = VessaUIShaderMath::StyleGradientColor([&Texel](int32 Row) { return Texel(FirstTexel + Row); }, FirstGradientRow + 8 * int32(R4.X), T);
			if (Flags & 64) Color = VessaUIShaderMath::DitheredColor(Color, VessaUIShaderMath::PixelNoise(SvPosition));
		}
		else if (Kind == 7 || Kind == 8)
		{
			// Inner glow and inner shadow, from the box's own distance (y up here, so the row's
			// downward offset turns over): the glow fades inward from the edge, or out from the
			// centre, over its size past the choke; the shadow lies where the shape moved by its
			// offset does not reach.
			const FVector4f R1 = Texel(Base + 1), R2 = Texel(Base + 2), R3 = Texel(Base + 3);
			float Shape;
			if (Kind == 7)
			{
				Shape = VessaUIShaderMath::StyleFalloff(-RoundedBoxDistance(Point, Half, Radii), R2.X, R2.Y);
				if (Flags & 16) Shape = 1.f - Shape;
			}
			else
			{
				Shape = VessaUIShaderMath::StyleFalloff(-MovedDistance(R2.Z, R2.W), R2.X, R2.Y);
			}
			const float Amount = VessaUIShaderMath::StyleShapeFalloff(RowOf, ContourRow, R3, Shape, Noise);
			Color = FVector4f(R1.X, R1.Y, R1.Z, Amount);
			if (Kind == 7 && (Flags & 128))
			{
				const float Jitter = FMath::Clamp(R3.Z, 0.f, 1.f) * (Noise2 - 0.5f);
				const int32 FirstGradientRow = int32(Texel(FirstTexel + 1).Y);
				const FVector4f Shaded = VessaUIShaderMath::StyleGradientColor(RowOf, FirstGradientRow + 8 * int32(Texel(Base + 4).X), 1.f - Shape + Jitter);
				Color = FVector4f(Shaded.X, Shaded.Y, Shaded.Z, Amount * Shaded.W);
			}
		}
		else if (Kind == 9 && !(Flags & 256))
		{
			// A stroke in its band outside, inside or across the edge, softened by half a unit
			// each side, in its colour or gradient; it reaches past the content, so coverage does
			// not hold it back.
			const FVector4f R2 = Texel(Base + 2);
			const float Here = RoundedBoxDistance(Point, Half, Radii);
			const int32 Position = int32(R2.Y);
			const float Low = Position == 0 ? 0.f : Position == 1 ? -R2.X : -R2.X * 0.5f;
			const float Band = FMath::Clamp(FMath::Min(Here - Low, Low + R2.X - Here) + 0.5f, 0.f, 1.f);
			const FVector4f R1 = Texel(Base + 1);
			Color = FVector4f(R1.X, R1.Y, R1.Z, 1.f);
			if (Flags & 128)
			{
				const FVector4f R4 = Texel(Base + 4), R5 = Texel(Base + 5);
				float T = VessaUIShaderMath::StyleGradientPosition(R4, R5, FVector4f(Half.X, Half.Y, Half.X, Half.Y), 1.f, Box.X, Box.Y);
				if (Flags & 32) T = 1.f - T;
				const int32 FirstGradientRow = int32(Texel(FirstTexel + 1).Y);
				Color = VessaUIShaderMath::StyleGradientColor([&Texel](int32 Row) { return Texel(FirstTexel + Row); }, FirstGradientRow + 8 * int32(R4.X), T);
				if (Flags & 64) Color = VessaUIShaderMath::DitheredColor(Color, VessaUIShaderMath::PixelNoise(SvPosition));
			}
			const float Alpha = Color.W * Band * FMath::Clamp(R0.Z, 0.f, 1.f);
			Main = VessaUIShaderMath::BlendEffectInto(int32(R0.Y), FVector4f(Color.X * Alpha, Color.Y * Alpha, Color.Z * Alpha, Alpha), Main);
			continue;
		}
		else
		{
			continue;
		}
		const float Alpha = Color.W * FMath::Clamp(R0.Z, 0.f, 1.f) * Coverage;
		Main = VessaUIShaderMath::BlendEffectInto(int32(R0.Y), FVector4f(Color.X * Alpha, Color.Y * Alpha, Color.Z * Alpha, Alpha), Main);
	}
	if (Layers)
	{
		for (int32 Channel = 0; Channel < 3; ++Channel)
		{
			if (OuterMode[Channel] < 0) continue;
			Layers->Add(Outer[Channel], OuterMode[Channel]);
			Layers->bReadsBelow |= UIBaseModeReadsBelow(OuterMode[Channel]);
		}
		Layers->Add(Main, 0);
	}
	return Over(Main, Over(Outer[2], Over(Outer[1], Outer[0])));
}

// A block's own texels, read once per draw and thread; its layer effects, further along the row
// and rarer, are read as they are needed.
constexpr int32 RectBlockOwnTexels = 12;
const FVector4f* RectBlockTexels(const FRHITexture* BlockData, int32 Row)
{
	struct FBlockTexels
	{
		FVector4f T[RectBlockOwnTexels];
	};
	thread_local VessaUIDataReading::TDrawRowMemo<FBlockTexels> BlockMemo RHI_STARTUP_THREAD_LOCAL;
	if (!BlockMemo.Holds(BlockData, Row))
	{
		for (int32 K = 0; K < RectBlockOwnTexels; ++K) BlockMemo.Value.T[K] = RHIShader::Load(BlockData, FIntPoint(K, Row));
	}
	return BlockMemo.Value.T;
}

// What a block's pixels share of its row: flags, size and the colours its layers take, unpacked
// once for the pixel or for the quad.
struct FUIBaseBlockShape
{
	const FVector4f* T = nullptr;
	uint32 Flags = 0;
	float W = 0.f, H = 0.f;
	FVector2f Half = FVector2f(0.f, 0.f);
	FVector4f BodyColor, InnerShadowColor, BorderColor, OuterShadowColor;
	// The inner shadow's box: moved by its offset, shrunk by its size; the outer shadow's: moved
	// by its offset, grown by its spread, its corners too.
	FVector2f InnerOffset = FVector2f(0.f, 0.f), InnerHalf = FVector2f(0.f, 0.f);
	FVector2f OuterOffset = FVector2f(0.f, 0.f), OuterHalf = FVector2f(0.f, 0.f);
	FVector4f OuterRadii;

	explicit FUIBaseBlockShape(const FVector4f* Block)
		: T(Block), Flags(FloatBits(Block[0].X)), W(Block[0].Z), H(Block[0].W), Half(W * 0.5f, H * 0.5f), BodyColor(UnpackColor(Block[2].X)),
		  InnerShadowColor(UnpackColor(Block[6].Y)), BorderColor(UnpackColor(Block[4].Z)), OuterShadowColor(UnpackColor(Block[8].Z)),
		  InnerOffset(Block[7].X, Block[7].Y), InnerHalf(Half - FVector2f(Block[6].Z, Block[6].Z)), OuterOffset(Block[9].Y, Block[9].Z),
		  OuterHalf(Half + FVector2f(Block[8].W, Block[8].W)), OuterRadii(Block[1] + FVector4f(Block[8].W, Block[8].W, Block[8].W, Block[8].W))
	{
	}
	bool HasBody() const { return (Flags & (1u << 23)) != 0; }
	bool HasInnerShadow() const { return (Flags & (1u << 18)) != 0; }
	bool HasOuterShadow() const { return (Flags & (1u << 22)) != 0; }
};

// The block's body texture read at one pixel: where its draw and scale modes put UV2, or nothing.
FVector4f UIBaseBlockBodyTexel(const FVessaUIBasePS::FParameters& P, const FUIBaseBlockShape& B, const FPixelShaderInput& In)
{
	const FVector4f* T = B.T;
	FVector2f UV2 = In.UV(2);
	return BodyTextureUV(B.Flags, T[2], T[9], T[10], T[11], B.W, B.H, P.VessaUI_MainTex, UV2)
		? VessaUIShaderMath::SampleTexture(P.VessaUI_MainTex, P.VessaUI_MainTexSampler, UV2, In.DUVDX(2), In.DUVDY(2))
		: FVector4f(0.f, 0.f, 0.f, 0.f);
}

// The straight colour of a rounded-rectangle block at one pixel, from its body texel and its
// distances already taken: D to the box, Inner to the inner shadow's box and Outer to the outer
// shadow's (each read only where the block has that shadow). Texel reads the block's row.
template <typename FTexelOfRow>
FVector4f UIBaseBlockPixel(const FVessaUIBasePS::FParameters& P, const FUIBaseBlockShape& B, const FTexelOfRow& Texel, const FVector4f& Vertex,
	FVector2f UV0, const FVector4f& Body, float D, float Inner, float Outer, const FVector4f& SvPosition, FUIBaseBlockLayers* Layers)
{
	const FVector4f* T = B.T;
	const uint32 Flags = B.Flags;
	const float W = B.W, H = B.H;
	const FVector2f Point((UV0.X - 0.5f) * W, (0.5f - UV0.Y) * H);
	const FVector2f Half = B.Half;
	const float Coverage = FMath::Clamp(0.5f - D, 0.f, 1.f);
	auto Tinted = [&Vertex](FVector4f C) { return FVector4f(C.X * Vertex.X, C.Y * Vertex.Y, C.Z * Vertex.Z, C.W * Vertex.W); };

	FVector4f Fill(0.f, 0.f, 0.f, 0.f);
	if (B.HasBody())
	{
		FVector4f C = B.BodyColor;
		if (Flags & (1u << 21))
		{
			// The body gradient stands in for the body colour.
			ShadePaintRow(P.VessaUI_PaintDataTex, T[2].W, UV0, W / FMath::Max(H, 1e-3f), 0, C);
		}
		Fill = Tinted(FVector4f(C.X * Body.X, C.Y * Body.Y, C.Z * Body.Z, C.W * Body.W));
	}
	Fill = Premultiply(Fill, 1.f);
	if (B.HasInnerShadow())
	{
		// The shadow falls inside where the shape moved by the offset and shrunk by the size
		// does not reach.
		const FVector4f C = Tinted(B.InnerShadowColor);
		const float Amount = FMath::Clamp(0.5f + Inner / FMath::Max(T[6].W, 1.f), 0.f, 1.f);
		Fill = Over(Premultiply(C, Amount), Fill);
	}
	if (Flags & (1u << 20))
	{
		const float Band = FMath::Clamp(D + T[4].Y + 0.5f, 0.f, 1.f);
		FVector4f C = B.BorderColor;
		if (Flags & (1u << 19))
		{
			ShadePaintRow(P.VessaUI_PaintDataTex, T[4].W, UV0, W / FMath::Max(H, 1e-3f), 1, C);
		}
		Fill = Over(Premultiply(Tinted(C), Band), Fill);
	}
	float Shape = Coverage;
	if (Flags & (1u << 17))
	{
		// The pie keeps the swept angle clockwise on screen from its start direction (0 along +x),
		// so a start of compass angle - 90 lines a pie up with compass angles, as ring wedges and
		// radial progress bars place theirs.
		const FVector2f Centre(T[7].Z - Half.X, T[7].W - Half.Y);
		float Angle = FMath::RadiansToDegrees(std::atan2(Centre.Y - Point.Y, Point.X - Centre.X)) - T[8].X;
		Angle = std::fmod(Angle, 360.f);
		if (Angle < 0.f) Angle += 360.f;
		if (Angle > T[8].Y) Shape = 0.f;
	}
	FVector4f Result(Fill.X * Shape, Fill.Y * Shape, Fill.Z * Shape, Fill.W * Shape);
	FVector4f PlainShadow(0.f, 0.f, 0.f, 0.f);
	if (B.HasOuterShadow())
	{
		const FVector4f C = Tinted(B.OuterShadowColor);
		const float Blur = FMath::Max(T[9].X, 1e-3f);
		const float Amount = FMath::Clamp(0.5f - Outer / Blur, 0.f, 1.f);
		PlainShadow = Premultiply(C, Amount);
	}
	if (Flags & (1u << 16))
	{
		if (Layers) Layers->Add(PlainShadow, 0);
		Result = ShadeBlockLayerEffects(Texel, Result, FVector2f(UV0.X * W, UV0.Y * H), FVector2f(W, H), T[1], SvPosition, Layers);
	}
	Result = Over(Result, PlainShadow);
	return Result.W > 0.f ? FVector4f(Result.X / Result.W, Result.Y / Result.W, Result.Z / Result.W, Result.W) : FVector4f(0.f, 0.f, 0.f, 0.f);
}

bool ShadeRectBlock(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput& In, const FVector4f& Vertex, FVector4f& OutColor,
	FUIBaseBlockLayers* Layers)
{
	const FVector4f Rows = In.Get(3);
	if (!P.VessaUI_WidgetDataTex || !P.VessaUI_RectBlockDataTex || Rows.Y < 0.f)
	{
		return false;
	}
	const int32 WidgetRow = FMath::RoundToInt(Rows.X);
	if ((FloatBits(VessaUIDataReading::WidgetKindTexel(P.VessaUI_WidgetDataTex, WidgetRow).X) >> 16) != 0x3F04u)
	{
		return false;
	}
	const int32 Row = FMath::RoundToInt(Rows.Y);
	const FVector4f* Block = RectBlockTexels(P.VessaUI_RectBlockDataTex, Row);
	auto Texel = [&](int32 K) { return K >= 0 && K < RectBlockOwnTexels ? Block[K] : RHIShader::Load(P.VessaUI_RectBlockDataTex, FIntPoint(K, Row)); };
	const FUIBaseBlockShape B(Block);
	const FVector2f UV0 = In.UV(1);
	const FVector2f Point((UV0.X - 0.5f) * B.W, (0.5f - UV0.Y) * B.H);
	const float D = RoundedBoxDistance(Point, B.Half, Block[1]);
	const float Inner = B.HasInnerShadow() ? RoundedBoxDistance(Point - B.InnerOffset, B.InnerHalf, Block[1]) : 0.f;
	const float Outer = B.HasOuterShadow() ? RoundedBoxDistance(Point - B.OuterOffset, B.OuterHalf, B.OuterRadii) : 0.f;
	const FVector4f Body = B.HasBody() ? UIBaseBlockBodyTexel(P, B, In) : FVector4f(0.f, 0.f, 0.f, 0.f);
	OutColor = UIBaseBlockPixel(P, B, Texel, Vertex, UV0, Body, D, Inner, Outer, In.SvPosition, Layers);
	return true;
}

// Boxes of texels found to hold one value, kept by a thread for the draw it shades, so that the
// quads after the first of a flat region (a cleared depth, a small sprite drawn large) find their
// reads' texel by a look at the box instead of comparing texels again. A box is either the
// footprints of a quad that was flat, or a 64-texel block around it found flat as a whole; the
// four entries hold the blocks of a 2 x 2 neighbourhood, so a tile's rows crossing a block edge
// do not push each other out. A draw's bound textures do not change while it is shaded.
class FFlatTexelBoxes
{
public:
	// The texel every bilinear footprint of the pixels of Mask lies on, as FindFlatFootprintTexel
	// finds it (the same bytes, where a box answers), or null.
	const uint8* Find(const uint8* Data, FIntPoint E, uint64 Stride, int32 TexelBytes, const FVector2f (&UV)[4], uint32 Mask)
	{
		if (!Data || TexelBytes < 1) return nullptr;
		const uint64 Now = RHIShader::GetShadingDrawId();
		if (Now == 0) return RHIShader::FindFlatFootprintTexel(Data, E, Stride, TexelBytes, UV, Mask);
		if (Draw != Now || Source != Data)
		{
			Draw = Now;
			Source = Data;
			bBlocks = true;
			for (FEntry& Entry : Entries) Entry.Texel = nullptr;
		}
		const uint32 Covered = Mask & 15u;
		if (!Covered) return nullptr;
		// A footprint starting at texel floor(P) of P = UV x extent - 1/2 covers that texel and the
		// next, so it lies in a box of texels X0 to X1 exactly where X0 <= P < X1: the look at the
		// boxes compares the four places as floats, without taking their floors.
#if defined(__SSE2__)
		// Gathered lane by lane: the callers have just stored the UVs one float at a time.
		const __m128 Half = _mm_set1_ps(0.5f);
		const __m128 PX = _mm_sub_ps(_mm_mul_ps(_mm_setr_ps(UV[0].X, UV[1].X, UV[2].X, UV[3].X), _mm_set1_ps(float(E.X))), Half);
		const __m128 PY = _mm_sub_ps(_mm_mul_ps(_mm_setr_ps(UV[0].Y, UV[1].Y, UV[2].Y, UV[3].Y), _mm_set1_ps(float(E.Y))), Half);
		for (const FEntry& Entry : Entries)
		{
			if (!Entry.Texel) continue;
			const __m128 Inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(PX, _mm_set1_ps(Entry.MinX)), _mm_cmplt_ps(PX, _mm_set1_ps(Entry.MaxX))),
				_mm_and_ps(_mm_cmpge_ps(PY, _mm_set1_ps(Entry.MinY)), _mm_cmplt_ps(PY, _mm_set1_ps(Entry.MaxY))));
			if ((uint32(_mm_movemask_ps(Inside)) & Covered) == Covered) return Entry.Texel;
		}
#else
		for (const FEntry& Entry : Entries)
		{
			if (!Entry.Texel) continue;
			bool bInside = true;
			for (int32 I = 0; I < 4; ++I)
			{
				if (!(Covered & (1u << I))) continue;
				const float X = UV[I].X * float(E.X) - 0.5f, Y = UV[I].Y * float(E.Y) - 0.5f;
				bInside &= X >= Entry.MinX && X < Entry.MaxX && Y >= Entry.MinY && Y < Entry.MaxY;
			}
			if (bInside) return Entry.Texel;
		}
#endif
		int32 MinX, MinY, MaxX, MaxY;
		RHIShader::FlatFootprintCorners(E, UV, Covered, MinX, MinY, MaxX, MaxY);
		if (MinX < 0 || MinY < 0) return nullptr;
		// The footprints cover texels MinX to MaxX + 1 across and MinY to MaxY + 1 down.
		const uint8* Texel = RHIShader::FindFlatFootprintTexel(Data, E, Stride, TexelBytes, UV, Mask);
		if (!Texel) return nullptr;
		FEntry& Entry = Entries[((MinX >> BlockShift) & 1) | (((MinY >> BlockShift) & 1) << 1)];
		Entry = FEntry(MinX, MinY, MaxX + 1, MaxY + 1, Texel);
		if (bBlocks)
		{
			// The block holding the footprints' corner, and the texels one past its right and
			// lower edges that footprints starting in it reach.
			const int32 X0 = MinX & ~(BlockSize - 1), Y0 = MinY & ~(BlockSize - 1);
			const int32 X1 = FMath::Min(X0 + BlockSize, E.X - 1), Y1 = FMath::Min(Y0 + BlockSize, E.Y - 1);
			if (X1 >= MaxX + 1 && Y1 >= MaxY + 1 && AllAlike(Data, E, Stride, TexelBytes, Texel, X0, Y0, X1, Y1)) Entry = FEntry(X0, Y0, X1, Y1, Texel);
			// Where a source is flat only in parts, the draw stops looking for blocks of it.
			else bBlocks = false;
		}
		return Texel;
	}

private:
	static constexpr int32 BlockShift = 6;
	static constexpr int32 BlockSize = 1 << BlockShift;

	// Texels X0 to X1 and Y0 to Y1, both ends in, as floats (exact: texture sizes are far below 2^24).
	struct FEntry
	{
		FEntry() = default;
		FEntry(int32 X0, int32 Y0, int32 X1, int32 Y1, const uint8* InTexel)
			: MinX(float(X0)), MinY(float(Y0)), MaxX(float(X1)), MaxY(float(Y1)), Texel(InTexel)
		{
		}
		float MinX = 0.f, MinY = 0.f, MaxX = 0.f, MaxY = 0.f;
		const uint8* Texel = nullptr;
	};

	static bool AllAlike(const uint8* Data, FIntPoint E, uint64 Stride, int32 TexelBytes, const uint8* Value, int32 X0, int32 Y0, int32 X1, int32 Y1)
	{
		for (int32 Y = Y0; Y <= Y1; ++Y)
		{
			const uint8* Row = Data + (uint64(Y) * uint64(E.X) + uint64(X0)) * Stride;
			if (TexelBytes == 4 && Stride == 4)
			{
				uint32 Word;
				std::memcpy(&Word, Value, 4);
				const int32 Count = X1 - X0 + 1;
				int32 K = 0;
				uint32 Differs = 0;
#if defined(__SSE2__)
				const __m128i Words = _mm_set1_epi32(int32(Word));
				__m128i Any = _mm_setzero_si128();
				for (; K + 4 <= Count; K += 4)
					Any = _mm_or_si128(Any, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + uint64(K) * 4u)), Words));
				Differs = uint32(_mm_movemask_epi8(_mm_cmpeq_epi8(Any, _mm_setzero_si128()))) ^ 0xffffu;
#endif
				for (; K < Count; ++K)
				{
					uint32 Other;
					std::memcpy(&Other, Row + uint64(K) * 4u, 4);
					Differs |= Other ^ Word;
				}
				if (Differs) return false;
				continue;
			}
			for (int32 K = 0; K <= X1 - X0; ++K)
				if (std::memcmp(Row + uint64(K) * Stride, Value, size_t(TexelBytes)) != 0) return false;
		}
		return true;
	}

	uint64 Draw = 0;
	const uint8* Source = nullptr;
	bool bBlocks = true;
	FEntry Entries[4];
};

// The main texture's flat quads as ReadFlatCopyQuad reads them, through this thread's boxes; the
// value of the last texel decoded is kept with it.
bool ReadFlatMainTexQuad(const RHIShader::FFlatCopySource& Source, const FVector2f (&UV)[4], uint32 Mask, FVector4f (&Out)[4])
{
	thread_local FFlatTexelBoxes Boxes RHI_STARTUP_THREAD_LOCAL;
	thread_local const uint8* LastTexel RHI_STARTUP_THREAD_LOCAL = nullptr;
	thread_local uint64 LastDraw RHI_STARTUP_THREAD_LOCAL = 0;
	thread_local FVector4f LastValue RHI_STARTUP_THREAD_LOCAL;
	thread_local bool bLastKept RHI_STARTUP_THREAD_LOCAL = false;
	const uint8* Texel = Boxes.Find(Source.Data, Source.Extent, Source.Stride, Source.TexelBytes, UV, Mask);
	if (!Texel) return false;
	const uint64 Now = RHIShader::GetShadingDrawId();
	if (Texel != LastTexel || LastDraw != Now || Now == 0)
	{
		bLastKept = RHIShader::BlendKeptTexelValue(Source.Format, Source.bSRGB, Texel, LastValue);
		LastTexel = Texel;
		LastDraw = Now;
	}
	if (!bLastKept) return false;
	for (int32 I = 0; I < 4; ++I)
		if (Mask & (1u << I)) Out[I] = LastValue;
	return true;
}

// The main texture at a quad's four pixels, read through texture coordinate Channel: a texture of
// one texel is its value everywhere, without sampling; so is a quad whose reads all fall on texels
// of one value a blend gives back (a small sprite drawn large over a block mostly does).
void SampleMainTexQuad(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput (&In)[4], uint32 Mask, int32 First, int32 Channel, FVector4f (&Out)[4])
{
	const VessaUIShaderMath::FSingleTexelRead* Single =
		P.VessaUI_MainTex ? &VessaUIShaderMath::SingleTexelReadOf(P.VessaUI_MainTex, P.VessaUI_MainTexSampler) : nullptr;
	if (Single && Single->bSingle)
	{
		for (FVector4f& Texel : Out) Texel = Single->Value;
		return;
	}
	const FVector2f UV[4] = {In[0].UV(Channel), In[1].UV(Channel), In[2].UV(Channel), In[3].UV(Channel)};
	if (P.VessaUI_MainTex && ReadFlatMainTexQuad(RHIShader::FlatCopySourceOf(P.VessaUI_MainTex, P.VessaUI_MainTexSampler, false), UV, Mask, Out))
		return;
	RHIShader::SampleQuad(P.VessaUI_MainTex, P.VessaUI_MainTexSampler, UV, In[First].DUVDX(Channel), In[First].DUVDY(Channel), Mask, Out);
}

// RoundedBoxDistance at a quad's four block points, each moved by Offset (subtracted), against a
// box of half size Half with corners Radii; each lane with the scalar's operations: FMath's
// Max(A, B) is B < A ? A : B and Min(A, B) A < B ? A : B, which are maxps and minps with A first;
// Abs keeps a negative zero as the scalar test does; the clamp to [0, the radius bound] is a max
// over a min, the bound never NaN. The points are those of UV1 over a W x H block.
void UIBaseRoundedBoxDistance4(const FVector2f (&UV)[4], float W, float H, FVector2f Offset, FVector2f Half, const FVector4f& Radii, float (&Out)[4])
{
#if defined(__SSE2__)
	const __m128 Zero = _mm_setzero_ps(), HalfPoint = _mm_set1_ps(0.5f);
	__m128 PX = _mm_mul_ps(_mm_sub_ps(_mm_setr_ps(UV[0].X, UV[1].X, UV[2].X, UV[3].X), HalfPoint), _mm_set1_ps(W));
	__m128 PY = _mm_mul_ps(_mm_sub_ps(HalfPoint, _mm_setr_ps(UV[0].Y, UV[1].Y, UV[2].Y, UV[3].Y)), _mm_set1_ps(H));
	if (Offset.X != 0.f || Offset.Y != 0.f || std::signbit(Offset.X) || std::signbit(Offset.Y))
	{
		PX = _mm_sub_ps(PX, _mm_set1_ps(Offset.X));
		PY = _mm_sub_ps(PY, _mm_set1_ps(Offset.Y));
	}
	auto Select = [](__m128 Mask, __m128 A, __m128 B) { return _mm_or_ps(_mm_and_ps(Mask, A), _mm_andnot_ps(Mask, B)); };
	const __m128 Right = _mm_cmpge_ps(PX, Zero);
	const __m128 RightR = Select(_mm_cmplt_ps(PY, Zero), _mm_set1_ps(Radii.X), _mm_set1_ps(Radii.Y));
	const __m128 LeftR = Select(_mm_cmpge_ps(PY, Zero), _mm_set1_ps(Radii.Z), _mm_set1_ps(Radii.W));
	const float Bound = FMath::Max(FMath::Min(Half.X, Half.Y), 0.f);
	const __m128 R = _mm_max_ps(Zero, _mm_min_ps(Select(Right, RightR, LeftR), _mm_set1_ps(Bound)));
	const __m128 Sign = _mm_set1_ps(-0.f);
	auto Abs = [&](__m128 V) { return Select(_mm_cmplt_ps(V, Zero), _mm_xor_ps(V, Sign), V); };
	const __m128 Qx = _mm_add_ps(_mm_sub_ps(Abs(PX), _mm_set1_ps(Half.X)), R);
	const __m128 Qy = _mm_add_ps(_mm_sub_ps(Abs(PY), _mm_set1_ps(Half.Y)), R);
	const __m128 Ox = _mm_max_ps(Qx, Zero), Oy = _mm_max_ps(Qy, Zero);
	const __m128 Outside = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(Ox, Ox), _mm_mul_ps(Oy, Oy)));
	_mm_storeu_ps(Out, _mm_sub_ps(_mm_add_ps(Outside, _mm_min_ps(_mm_max_ps(Qx, Qy), Zero)), R));
#else
	for (int32 I = 0; I < 4; ++I)
		Out[I] = RoundedBoxDistance(FVector2f((UV[I].X - 0.5f) * W, (0.5f - UV[I].Y) * H) - Offset, Half, Radii);
#endif
}

// The four pixels of a quad of one block with shadows, a pie, gradients, layer effects or a body
// placed by its draw and scale modes: its row, flags and colours are read once and its distances
// taken for the four side by side; each pixel then takes the pixel entry's steps from them.
void UIBaseShadeBlockQuadByPixel(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput (&In)[4], uint32 Mask, int32 First,
	const FVector4f* Block, int32 Row, FVector4f (&OutColor)[4])
{
	const FUIBaseBlockShape B(Block);
	auto Texel = [&](int32 K) { return K >= 0 && K < RectBlockOwnTexels ? Block[K] : RHIShader::Load(P.VessaUI_RectBlockDataTex, FIntPoint(K, Row)); };
	const FVector2f UV0[4] = {In[0].UV(1), In[1].UV(1), In[2].UV(1), In[3].UV(1)};
	float D[4], Inner[4] = {0.f, 0.f, 0.f, 0.f}, Outer[4] = {0.f, 0.f, 0.f, 0.f};
	UIBaseRoundedBoxDistance4(UV0, B.W, B.H, FVector2f(0.f, 0.f), B.Half, Block[1], D);
	if (B.HasInnerShadow()) UIBaseRoundedBoxDistance4(UV0, B.W, B.H, B.InnerOffset, B.InnerHalf, Block[1], Inner);
	if (B.HasOuterShadow()) UIBaseRoundedBoxDistance4(UV0, B.W, B.H, B.OuterOffset, B.OuterHalf, B.OuterRadii, Outer);
	const FVector4f None(0.f, 0.f, 0.f, 0.f);
	FVector4f Body[4] = {None, None, None, None};
	if (B.HasBody())
	{
		// Without a draw or scale mode the body reads UV2 as it comes, four reads at once.
		if (!(B.Flags & 0xffffu)) SampleMainTexQuad(P, In, Mask, First, 2, Body);
		else
			for (int32 I = 0; I < 4; ++I)
				if (Mask & (1u << I)) Body[I] = UIBaseBlockBodyTexel(P, B, In[I]);
	}
	for (int32 I = 0; I < 4; ++I)
		if (Mask & (1u << I))
			OutColor[I] = UIBaseBlockPixel(P, B, Texel, In[I].Get(0), UV0[I], Body[I], D[I], Inner[I], Outer[I], In[I].SvPosition, nullptr);
}

// The four pixels of a quad of one rounded block, with ShadeRectBlock's operations lane by lane:
// the block's texels, flags and colours are read once, the distances run over the four pixels
// side by side, and a plain block (body colour or texture, border, the soft edge; no gradients,
// shadows, pie or layer effects, the body drawn as a plain texture) takes its coverages and
// blends side by side too. False, with nothing written, for pixels of different blocks.
bool ShadeRectBlockQuad(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput (&In)[4], uint32 Mask, int32 First, FVector4f (&OutColor)[4])
{
	const int32 Row = FMath::RoundToInt(In[First].Get(3).Y);
	for (int32 I = First + 1; I < 4; ++I)
		if ((Mask & (1u << I)) && FMath::RoundToInt(In[I].Get(3).Y) != Row) return false;
	const FVector4f* Block = RectBlockTexels(P.VessaUI_RectBlockDataTex, Row);
	const FVector4f& T0 = Block[0];
	const FVector4f& T1 = Block[1];
	const FVector4f& T2 = Block[2];
	const FVector4f& T4 = Block[4];
	const uint32 Flags = FloatBits(T0.X);
	constexpr uint32 NeedsMore = (1u << 16) | (1u << 17) | (1u << 18) | (1u << 19) | (1u << 21) | (1u << 22) | 0xffffu;
	if (Flags & NeedsMore)
	{
		UIBaseShadeBlockQuadByPixel(P, In, Mask, First, Block, Row, OutColor);
		return true;
	}
	const bool bBody = (Flags & (1u << 23)) != 0;
	const bool bBorder = (Flags & (1u << 20)) != 0;
	const float W = T0.Z, H = T0.W;
	const FVector2f Half(W * 0.5f, H * 0.5f);

	FVector4f Body[4];
	if (bBody) SampleMainTexQuad(P, In, Mask, First, 2, Body);
	const FVector4f BodyColor = UnpackColor(T2.X);
	const FVector4f BorderColor = UnpackColor(T4.Z);

	float D[4];
	const FVector2f UV0[4] = {In[0].UV(1), In[1].UV(1), In[2].UV(1), In[3].UV(1)};
	UIBaseRoundedBoxDistance4(UV0, W, H, FVector2f(0.f, 0.f), Half, T1, D);
#if defined(__SSE2__)
	// The colours pixel by pixel with the four channels side by side: every step multiplies or
	// adds channel by channel as the scalar steps do, and the straight colour divides by alpha.
	const __m128 BodyColor4 = _mm_setr_ps(BodyColor.X, BodyColor.Y, BodyColor.Z, BodyColor.W);
	const __m128 BorderColor4 = _mm_setr_ps(BorderColor.X, BorderColor.Y, BorderColor.Z, BorderColor.W);
	const __m128 AlphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
	// C with its alpha lane replaced by A.
	auto WithAlpha = [AlphaLane](__m128 C, __m128 A) { return _mm_or_ps(_mm_andnot_ps(AlphaLane, C), _mm_and_ps(AlphaLane, A)); };
	auto Lanes = [](const FVector4f& V) { return _mm_loadu_ps(&V.X); };
	for (int32 I = 0; I < 4; ++I)
	{
		if (!(Mask & (1u << I))) continue;
		const __m128 Vertex = Lanes(In[I].Get(0));
		const float Coverage = FMath::Clamp(0.5f - D[I], 0.f, 1.f);
		__m128 Fill = _mm_setzero_ps();
		if (bBody) Fill = _mm_mul_ps(_mm_mul_ps(BodyColor4, Lanes(Body[I])), Vertex);
		// Premultiplied by its own alpha (times one, which leaves it as it is).
		const __m128 FillAlpha = _mm_shuffle_ps(Fill, Fill, _MM_SHUFFLE(3, 3, 3, 3));
		Fill = WithAlpha(_mm_mul_ps(Fill, FillAlpha), FillAlpha);
		if (bBorder)
		{
			const float Band = FMath::Clamp(D[I] + T4.Y + 0.5f, 0.f, 1.f);
			const __m128 Tint = _mm_mul_ps(BorderColor4, Vertex);
			alignas(16) float TintLanes[4];
			_mm_store_ps(TintLanes, Tint);
			const __m128 A = _mm_set1_ps(TintLanes[3] * Band);
			const __m128 Border = WithAlpha(_mm_mul_ps(Tint, A), A);
			const __m128 Keep = _mm_set1_ps(1.f - TintLanes[3] * Band);
			Fill = _mm_add_ps(Border, _mm_mul_ps(Fill, Keep));
		}
		const __m128 Result = _mm_mul_ps(Fill, _mm_set1_ps(Coverage));
		alignas(16) float R[4];
		_mm_store_ps(R, Result);
		if (R[3] > 0.f)
		{
			_mm_store_ps(R, WithAlpha(_mm_div_ps(Result, _mm_set1_ps(R[3])), Result));
			OutColor[I] = FVector4f(R[0], R[1], R[2], R[3]);
		}
		else
		{
			OutColor[I] = FVector4f(0.f, 0.f, 0.f, 0.f);
		}
	}
#else
	for (int32 I = 0; I < 4; ++I)
	{
		if (!(Mask & (1u << I))) continue;
		const FVector4f Vertex = In[I].Get(0);
		auto Tinted = [&Vertex](FVector4f C) { return FVector4f(C.X * Vertex.X, C.Y * Vertex.Y, C.Z * Vertex.Z, C.W * Vertex.W); };
		const float Coverage = FMath::Clamp(0.5f - D[I], 0.f, 1.f);
		FVector4f Fill(0.f, 0.f, 0.f, 0.f);
		if (bBody)
		{
			const FVector4f& B = Body[I];
			Fill = Tinted(FVector4f(BodyColor.X * B.X, BodyColor.Y * B.Y, BodyColor.Z * B.Z, BodyColor.W * B.W));
		}
		Fill = Premultiply(Fill, 1.f);
		if (bBorder)
		{
			const float Band = FMath::Clamp(D[I] + T4.Y + 0.5f, 0.f, 1.f);
			Fill = Over(Premultiply(Tinted(BorderColor), Band), Fill);
		}
		const FVector4f Result(Fill.X * Coverage, Fill.Y * Coverage, Fill.Z * Coverage, Fill.W * Coverage);
		OutColor[I] = Result.W > 0.f ? FVector4f(Result.X / Result.W, Result.Y / Result.W, Result.Z / Result.W, Result.W) : FVector4f(0.f, 0.f, 0.f, 0.f);
	}
#endif
	return true;
}

// The built-in particle material: a vertex of a direct mesh whose widget-data row carries shader
// kind 5 (0x3F05 in the high half of column 0). UV3.x packs the particle's intensity, sixteenths in
// its whole part (the vertex colour was divided by it to fit a byte), and in its fraction the
// blend towards the next sub-image, read at UV2; the straight sRGB colour comes back brightened
// by the intensity in linear light.
bool ShadeParticle(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput& In, const FVector4f& Vertex, FVector4f& OutColor)
{
	const int32 WidgetRow = FMath::RoundToInt(In.Get(3).X);
	if (!P.VessaUI_WidgetDataTex || WidgetRow < 0 || WidgetRow >= VessaUIShaderMath::ExtentOf(P.VessaUI_WidgetDataTex).Y
		|| (FloatBits(VessaUIDataReading::WidgetKindTexel(P.VessaUI_WidgetDataTex, WidgetRow).X) >> 16) != 0x3F05u)
	{
		return false;
	}
	const FVector4f UV23 = In.Get(2);
	const float Packed = FMath::Max(UV23.Z, 0.f);
	const float Whole = std::floor(Packed);
	const float Intensity = FMath::Max(Whole, 16.f) / 16.f;
	const float Blend = FMath::Clamp((Packed - Whole) / 0.99609375f, 0.f, 1.f);
	FVector4f Texel = VessaUIShaderMath::SampleTexture(P.VessaUI_MainTex, P.VessaUI_MainTexSampler, In.UV(1), In.DUVDX(1), In.DUVDY(1));
	if (Blend > 0.f)
	{
		const FVector2f Next(UV23.X, UV23.Y);
		const FVector2f NextDX(In.DDX[2].X, In.DDX[2].Y), NextDY(In.DDY[2].X, In.DDY[2].Y);
		Texel = Texel + (VessaUIShaderMath::SampleTexture(P.VessaUI_MainTex, P.VessaUI_MainTexSampler, Next, NextDX, NextDY) - Texel) * Blend;
	}
	auto Brighten = [Intensity](float C) { return VessaPaint::SrgbEncode(FMath::Min(VessaPaint::SrgbDecode(FMath::Max(C, 0.f)) * Intensity, 1.f)); };
	OutColor = FVector4f(Brighten(Vertex.X * Texel.X), Brighten(Vertex.Y * Texel.Y), Brighten(Vertex.Z * Texel.Z), Vertex.W * Texel.W);
	return true;
}

constexpr int32 UIBaseClipInterpolant = 4;

// Whether the pixel's widget names a clip row.
inline bool UIBaseHasClipRow(const FPixelShaderInput& In)
{
	return UIBaseClipInterpolant < In.NumInterpolants && In.Interpolants[UIBaseClipInterpolant].W > 0.5f;
}

// The coverage of the widget's clip at this pixel (1 without a clip row).
float UIBaseClipOfPixel(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput& In)
{
	constexpr int32 ClipInterpolant = UIBaseClipInterpolant;
	if (!UIBaseHasClipRow(In)) return 1.f;
	const FVector4f Clip = In.Get(ClipInterpolant);
	const FVector4f& DX = In.DDX[ClipInterpolant];
	const FVector4f& DY = In.DDY[ClipInterpolant];
	VessaUIDataReading::FClipMasks Masks;
	Masks.Texture[0] = P.VessaUI_MaskTex0;
	Masks.Texture[1] = P.VessaUI_MaskTex1;
	Masks.Sampler[0] = P.VessaUI_MaskTexSampler0;
	Masks.Sampler[1] = P.VessaUI_MaskTexSampler1;
	return VessaUIDataReading::ClipRowCoverage(P.VessaUI_ClipDataTex, Clip.W, FVector3f(Clip.X, Clip.Y, Clip.Z), FVector3f(DX.X, DX.Y, DX.Z),
		FVector3f(DY.X, DY.Y, DY.Z), Masks);
}

// What lies under the pixel for a special blend mode. The view's own target holds the scene, whose
// alpha says nothing of coverage (VessaUI_BlendParams.y is 1 when the walk draws straight into it):
// there the backdrop is whole; a layer's target holds premultiplied coverage.
FVector4f BackdropBelow(const FVessaUIBasePS::FParameters& P, FIntPoint Pixel)
{
	FVector4f Below = RHIShader::Load(P.VessaUI_BackdropTex, Pixel);
	if (P.VessaUI_BlendParams.Y > 0.5f) Below.W = 1.f;
	return Below;
}

// Lays a block's layers over the backdrop from the bottom up, each outer channel by its own mode
// and the block (the last layer) by the draw's Mode, and returns what premultiplied blending must
// add to the backdrop for that result: every step keeps a share of what lay under it (all of it
// for Additive), so the result is the backdrop times the product of those shares plus the rest,
// and the rest, with one minus that product as its alpha, is what the blend state adds to.
FVector4f UIBaseCompositeOverBackdrop(const FUIBaseBlockLayers& Layers, int32 Mode, float Gamma, const FVector4f& SvPosition, const FVector4f& Below)
{
	FVector4f Result = Below;
	float Through = 1.f;
	for (int32 Index = 0; Index < Layers.Count; ++Index)
	{
		FVector4f Layer = Layers.Layer[Index];
		if (!(Layer.W > 0.f)) continue;
		int32 LayerMode = Layers.Mode[Index];
		const bool bBlock = Index == Layers.Count - 1;
		FVector4f Straight(Layer.X / Layer.W, Layer.Y / Layer.W, Layer.Z / Layer.W, FMath::Min(Layer.W, 1.f));
		Straight = VessaUIShaderMath::ApplyGamma(Straight, Gamma);
		if (bBlock)
		{
			LayerMode = Mode;
			// Dissolve keeps the block whole or leaves it out; its outer effects stay.
			if (Mode == 3 && !VessaUIShaderMath::Dissolve(SvPosition, Straight.W)) continue;
		}
		Layer = FVector4f(Straight.X * Straight.W, Straight.Y * Straight.W, Straight.Z * Straight.W, Straight.W);
		Result = VessaUIShaderMath::BlendEffectInto(LayerMode, Layer, Result);
		if (LayerMode != 1) Through *= 1.f - Layer.W;
	}
	return FVector4f(FMath::Max(Result.X - Through * Below.X, 0.f), FMath::Max(Result.Y - Through * Below.Y, 0.f),
		FMath::Max(Result.Z - Through * Below.Z, 0.f), 1.f - Through);
}

void MainVSUIBase(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIBaseVS::FParameters& P = Bindings.As<FVessaUIBaseVS::FParameters>();
	const int32 WidgetRow = VessaUIDataReading::WidgetRowOf(In.Attributes[3].X);
	const FVector3f Canvas = VessaUIDataReading::CanvasPosition(P.VessaUI_RenderLayerTable, P.VessaUI_RenderLayerWidgetData, WidgetRow,
		FVector3f(In.Attributes[0].X, In.Attributes[0].Y, In.Attributes[0].Z));
	Out.Position = P.VessaUI_MVP.TransformFVector4(FVector4f(Canvas.X, Canvas.Y, Canvas.Z, 1.f));
	Out.Interpolants[0] = In.Attributes[1];
	Out.Interpolants[1] = FVector4f(In.Attributes[2].X, In.Attributes[2].Y, In.Attributes[3].X, In.Attributes[3].Y);
	Out.Interpolants[2] = FVector4f(In.Attributes[4].X, In.Attributes[4].Y, In.Attributes[5].X, In.Attributes[5].Y);
	// The rows a rounded rectangle reads: the widget's (UV1.x) and the block's (the int32 in
	// UV3.x), handed on as plain floats so that interpolation keeps them whole.
	int32 BlockRow = 0;
	std::memcpy(&BlockRow, &In.Attributes[5].X, 4);
	// A painted text glyph's place in its paint box (the attribute's last two floats) rides along.
	Out.Interpolants[3] = FVector4f(In.Attributes[3].X, float(BlockRow), In.Attributes[8].X, In.Attributes[8].Y);
	// The pixel stage clips at the point in the canvas, by the row the widget's clip node holds.
	Out.Interpolants[4] = FVector4f(Canvas.X, Canvas.Y, Canvas.Z, VessaUIDataReading::ClipRowOf(P.VessaUI_RenderLayerWidgetData, WidgetRow));
	Out.NumInterpolants = 5;
}

// The pixel entry's steps after the element's colour: gamma, clip, the world-space depth test,
// the blend mode's alpha and the backdrop blend; false where the pixel is dropped. Layers, when
// given, are a rounded block's own layers, blended apart over the backdrop when they need it.
// SceneDepth, when given, is the scene depth already read at the pixel.
bool UIBaseFinishPixel(const FVessaUIBasePS::FParameters& P, const FVessaUIBasePS::FPermutationDomain& Domain, const FPixelShaderInput& In,
	FVector4f Color, FVector4f& Out, const FUIBaseBlockLayers* Layers = nullptr, const float* SceneDepth = nullptr)
{
	using namespace VessaUIShaderMath;
	Color = ApplyGamma(Color, P.VessaUI_GammaValues.X);

	// A pixel outside the clip is left alone whatever the blend mode does with a transparent one.
	const float Clip = UIBaseClipOfPixel(P, In);
	if (Clip <= 0.f) return false;
	Color.W *= Clip;

	float Fade = 1.f;
	if (Domain.Get<FVessaUIBasePS::FWorldSpace>())
	{
		const float FadeDistance = Domain.Get<FVessaUIBasePS::FDepthFade>() ? P.VessaUI_SceneDepthBlend : 0.f;
		const bool bVisible = SceneDepth && P.VessaUI_SceneDepthTex ? SceneDepthVisibleAt(*SceneDepth, In.SvPosition, FadeDistance, Fade)
			: SceneDepthVisible(P.VessaUI_SceneDepthTex, P.VessaUI_SceneDepthTexSampler, P.VessaUI_SceneDepthTextureScaleOffset, In.SvPosition,
				  P.VessaUI_ViewSizeInv, FadeDistance, Fade);
		if (!bVisible) return false;
		Color.W *= Fade;
	}

	const int32 Mode = static_cast<int32>(P.VessaUI_BlendParams.X);
	const bool bBackdrop = Domain.Get<FVessaUIBasePS::FBackdrop>() && P.VessaUI_BackdropTex;
	const FIntPoint BackdropPixel(int32(In.SvPosition.X - P.VessaUI_BlendParams.Z), int32(In.SvPosition.Y - P.VessaUI_BlendParams.W));
	if (bBackdrop && Layers && Layers->bReadsBelow)
	{
		// The layers are as shaded: they take the gamma, the clip and the fade here.
		const FVector4f Shown = UIBaseCompositeOverBackdrop(*Layers, Mode, P.VessaUI_GammaValues.X, In.SvPosition, BackdropBelow(P, BackdropPixel));
		const float Kept = Clip * Fade;
		Out = FVector4f(Shown.X * Kept, Shown.Y * Kept, Shown.Z * Kept, Shown.W * Kept);
		return true;
	}
	if (bBackdrop && (Mode == 1 || Mode == 2))
	{
		// A draw that reads its backdrop though its own mode has a blend state of its own
		// (Additive, Multiply) adds premultiplied, so its mode is worked out here.
		FUIBaseBlockLayers Whole;
		Whole.Add(FVector4f(Color.X * Color.W, Color.Y * Color.W, Color.Z * Color.W, Color.W), 0);
		Out = UIBaseCompositeOverBackdrop(Whole, Mode, 1.f, In.SvPosition, BackdropBelow(P, BackdropPixel));
		return true;
	}
	if (Mode == 3 && !Dissolve(In.SvPosition, Color.W)) return false;
	FVector4f Premultiplied(Color.X * Color.W, Color.Y * Color.W, Color.Z * Color.W, Color.W);
	if (bBackdrop && Mode >= 4)
	{
		Premultiplied = BlendWithBackdrop(Mode, Premultiplied, BackdropBelow(P, BackdropPixel));
	}
	Out = Premultiplied;
	return true;
}

bool MainPSUIBase(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	using namespace VessaUIShaderMath;
	const FVessaUIBasePS::FParameters& P = Bindings.As<FVessaUIBasePS::FParameters>();
	const FVessaUIBasePS::FPermutationDomain Domain(Bindings.PermutationId);

	const FVector4f Vertex = In.Get(0);
	FVector4f Color;
	// Only a draw with a backdrop can blend a block's layers apart.
	std::optional<FUIBaseBlockLayers> Layers;
	if (Domain.Get<FVessaUIBasePS::FBackdrop>() && P.VessaUI_BackdropTex) Layers.emplace();
	FUIBaseBlockLayers* BlockLayers = Layers ? &*Layers : nullptr;
	if (!ShadeRectBlock(P, In, Vertex, Color, BlockLayers) && !VessaUITextShading::ShadeText(P, In, Vertex, Color) && !ShadeParticle(P, In, Vertex, Color))
	{
		const FVector4f Texel = SampleTexture(P.VessaUI_MainTex, P.VessaUI_MainTexSampler, In.UV(1), In.DUVDX(1), In.DUVDY(1));
		Color = FVector4f(Vertex.X * Texel.X, Vertex.Y * Texel.Y, Vertex.Z * Texel.Z, Vertex.W * Texel.W);
	}
	return UIBaseFinishPixel(P, Domain, In, Color, Out.Color[0], BlockLayers);
}

// What an element is, from its widget row and whether it names a block row, in the order the
// pixel entry tries them.
enum class EUIBaseElement : uint8
{
	RectBlock,
	Text,
	Particle,
	Plain,
};

EUIBaseElement UIBaseElementOf(const FVessaUIBasePS::FParameters& P, int32 WidgetRow, bool bBlockRow)
{
	if (!P.VessaUI_WidgetDataTex) return EUIBaseElement::Plain;
	const uint32 Kind = FloatBits(VessaUIDataReading::WidgetKindTexel(P.VessaUI_WidgetDataTex, WidgetRow).X) >> 16;
	if (P.VessaUI_RectBlockDataTex && bBlockRow && Kind == 0x3F04u) return EUIBaseElement::RectBlock;
	if (P.VessaUI_FontTex && Kind >= 0x3F01u && Kind <= 0x3F03u) return EUIBaseElement::Text;
	if (Kind == 0x3F05u && WidgetRow >= 0 && WidgetRow < VessaUIShaderMath::ExtentOf(P.VessaUI_WidgetDataTex).Y) return EUIBaseElement::Particle;
	return EUIBaseElement::Plain;
}

// What the quad entry settles once per draw and thread rather than per quad: the permutation's
// finishing steps, the blend mode and gamma, how the main texture reads, and which kind of element
// the last widget row seen is. A draw's bindings and data stay as they are while it is shaded;
// outside a draw nothing says when they change, so nothing is kept there.
struct FUIBaseQuadDrawSetup
{
	const FRHIShaderBindings* Bindings = nullptr;
	uint64 Draw = 0;
	bool bWorld = false;
	bool bBackdrop = false;
	bool bSceneDepths = false;
	bool bPlainFinish = false;
	float FadeDistance = 0.f;
	float Gamma = 1.f;
	// The main texture reads as this one texel wherever it is sampled.
	bool bMainSingle = false;
	FVector4f MainTexel = FVector4f(0.f, 0.f, 0.f, 0.f);
	// The scene depth's first mip as the depth reads find it, where its texels are 32-bit floats.
	const uint8* DepthData = nullptr;
	FIntPoint DepthExtent = FIntPoint(0, 0);
	uint64 DepthStride = 0;
	bool bElementKnown = false;
	float ElementRowValue = 0.f;
	int32 ElementRow = 0;
	bool bElementBlockRow = false;
	EUIBaseElement Element = EUIBaseElement::Plain;
	// The last element seen is plain, and its whole quads outside a clip row take the short path:
	// on screen, a single-texel main texture, the plain finish and a gamma that leaves colour as it is.
	bool bPlainQuads = false;

	// The element a widget row (as the interpolant carries it) names, and that row rounded; the
	// last one is kept by its very float, which spares rounding it again.
	EUIBaseElement ElementOf(const FVessaUIBasePS::FParameters& P, float RowValue, bool bBlockRow, int32& OutRow)
	{
		if (!bElementKnown || !(ElementRowValue == RowValue) || bElementBlockRow != bBlockRow)
		{
			ElementRow = FMath::RoundToInt(RowValue);
			Element = UIBaseElementOf(P, ElementRow, bBlockRow);
			ElementRowValue = RowValue;
			bElementBlockRow = bBlockRow;
			bElementKnown = Draw != 0;
		}
		OutRow = ElementRow;
		bPlainQuads = bElementKnown && Element == EUIBaseElement::Plain && bMainSingle && bPlainFinish && !bWorld && (Gamma == 1.f || Gamma <= 0.f);
		return Element;
	}
};

inline FUIBaseQuadDrawSetup& UIBaseQuadDrawSetupOfThread()
{
	thread_local FUIBaseQuadDrawSetup Setup RHI_STARTUP_THREAD_LOCAL;
	return Setup;
}

FUIBaseQuadDrawSetup& UIBaseQuadDrawSetupOf(const FVessaUIBasePS::FParameters& P, const FRHIShaderBindings& Bindings)
{
	FUIBaseQuadDrawSetup& Setup = UIBaseQuadDrawSetupOfThread();
	const uint64 Now = RHIShader::GetShadingDrawId();
	if (Now != 0 && Setup.Draw == Now && Setup.Bindings == &Bindings) return Setup;
	const FVessaUIBasePS::FPermutationDomain Domain(Bindings.PermutationId);
	Setup = FUIBaseQuadDrawSetup();
	Setup.Bindings = &Bindings;
	Setup.Draw = Now;
	Setup.bWorld = Domain.Get<FVessaUIBasePS::FWorldSpace>();
	Setup.bBackdrop = Domain.Get<FVessaUIBasePS::FBackdrop>() && P.VessaUI_BackdropTex;
	Setup.bSceneDepths = Setup.bWorld && P.VessaUI_SceneDepthTex;
	// A draw with nothing under it to read and no dissolve finishes a shaded pixel outside any
	// clip row by its gamma, the world-space depth test and fade against the depth read for its
	// quad, and premultiplication alone: the finishing steps' own operations, the clip's coverage
	// of 1 (and a screen-space fade of 1) left out as the multiplications by one they are there.
	Setup.bPlainFinish = (!Setup.bWorld || Setup.bSceneDepths) && !Setup.bBackdrop && static_cast<int32>(P.VessaUI_BlendParams.X) != 3;
	Setup.FadeDistance = Domain.Get<FVessaUIBasePS::FDepthFade>() ? P.VessaUI_SceneDepthBlend : 0.f;
	Setup.Gamma = P.VessaUI_GammaValues.X;
	const FRHITexture* Depth = Setup.bSceneDepths ? P.VessaUI_SceneDepthTex->GetReferencedTexture() : nullptr;
	if (Depth && Depth->GetNumMips() >= 1 && Depth->GetDesc().ArraySize >= 1 && Depth->GetBytesPerTexel() == 4
		&& (Depth->GetFormat() == PF_DepthStencil || Depth->GetFormat() == PF_R32_FLOAT))
	{
		Setup.DepthData = Depth->GetMipData(0, 0);
		Setup.DepthExtent = Depth->GetDesc().GetMipExtent(0);
		Setup.DepthStride = uint64(Depth->GetNumSamples()) * 4u;
	}
	if (P.VessaUI_MainTex)
	{
		const VessaUIShaderMath::FSingleTexelRead& Single = VessaUIShaderMath::SingleTexelReadOf(P.VessaUI_MainTex, P.VessaUI_MainTexSampler);
		Setup.bMainSingle = Single.bSingle;
		Setup.MainTexel = Single.Value;
	}
	return Setup;
}

// The scene depth under a quad's pixels where every one of their reads' footprints (the 2 x 2
// texels a bilinear read blends, placed as the sampler places them; a point read takes one of
// them) lies on texels of one depth that any filter gives back bit for bit: 0, the far plane of
// a cleared depth, or 1, since a blend of equal values by weights summing to one keeps either.
// False, with nothing written, anywhere else.
bool UIBaseFlatSceneDepths(const FUIBaseQuadDrawSetup& Setup, const FVector2f (&UV)[4], uint32 Mask, float (&Out)[4])
{
	if (!Setup.DepthData || !(Mask & 0xfu)) return false;
	thread_local FFlatTexelBoxes Boxes RHI_STARTUP_THREAD_LOCAL;
	const uint8* Texel = Boxes.Find(Setup.DepthData, Setup.DepthExtent, Setup.DepthStride, 4, UV, Mask);
	if (!Texel) return false;
	uint32 Bits = 0;
	std::memcpy(&Bits, Texel, 4);
	if (Bits != 0u && Bits != 0x3F800000u) return false;
	const float Value = Bits ? 1.f : 0.f;
	for (int32 I = 0; I < 4; ++I)
		if (Mask & (1u << I)) Out[I] = Value;
	return true;
}

// Vertex colour times texel, then the plain finish's gamma and premultiplication, with the four
// channels side by side: each lane takes the scalar steps' multiplications in their order.
inline FVector4f UIBasePlainFinished(const FVector4f& Vertex, const FVector4f& Texel, float Gamma)
{
#if defined(__SSE2__)
	if (Gamma == 1.f || Gamma <= 0.f)
	{
		const __m128 C = _mm_mul_ps(_mm_loadu_ps(&Vertex.X), _mm_loadu_ps(&Texel.X));
		const __m128 A = _mm_shuffle_ps(C, C, _MM_SHUFFLE(3, 3, 3, 3));
		const __m128 AlphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
		FVector4f Out;
		_mm_storeu_ps(&Out.X, _mm_or_ps(_mm_andnot_ps(AlphaLane, _mm_mul_ps(C, A)), _mm_and_ps(AlphaLane, A)));
		return Out;
	}
#endif
	const FVector4f Color =
		VessaUIShaderMath::ApplyGamma(FVector4f(Vertex.X * Texel.X, Vertex.Y * Texel.Y, Vertex.Z * Texel.Z, Vertex.W * Texel.W), Gamma);
	return FVector4f(Color.X * Color.W, Color.Y * Color.W, Color.Z * Color.W, Color.W);
}

// The quad entry: what is the same for the draw or the element (permutation, which kind of element
// the pixels belong to, the main texture's resolved view) is settled once for the four pixels, or
// for the draw; each pixel then takes the pixel entry's own operations, so the bytes are the same.
// A quad whose pixels belong to different elements goes pixel by pixel through the pixel entry.
uint32 MainPSUIBaseQuadAnyElement(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings& Bindings)
{
	const FVessaUIBasePS::FParameters& P = Bindings.As<FVessaUIBasePS::FParameters>();
	auto PixelByPixel = [&]() {
		RHIShader::CompleteQuadInterpolants(In);
		uint32 Kept = 0;
		for (int32 I = 0; I < 4; ++I)
			if ((Mask & (1u << I)) && MainPSUIBase(In[I], Out[I], Bindings)) Kept |= 1u << I;
		return Kept;
	};
	if (!(Mask & 0xfu)) return 0;
	const int32 First = std::countr_zero(Mask & 0xfu);
	const FVector4f Rows = In[First].Get(3);
	const bool bBlockRow = !(Rows.Y < 0.f);
	FUIBaseQuadDrawSetup& Setup = UIBaseQuadDrawSetupOf(P, Bindings);
	int32 WidgetRow = 0;
	const EUIBaseElement Element = Setup.ElementOf(P, Rows.X, bBlockRow, WidgetRow);
	for (int32 I = First + 1; I < 4; ++I)
	{
		if (!(Mask & (1u << I))) continue;
		const FVector4f Other = In[I].Get(3);
		// The row mostly arrives as the very same float; only a different one needs rounding.
		if ((Other.X != Rows.X && FMath::RoundToInt(Other.X) != WidgetRow) || !(Other.Y < 0.f) != bBlockRow) return PixelByPixel();
	}
	// A block drawn with a backdrop may blend its layers apart, which the pixel entry does.
	if (Element == EUIBaseElement::RectBlock && Setup.bBackdrop) return PixelByPixel();
	if (Element == EUIBaseElement::Plain && Setup.bMainSingle && Setup.bPlainFinish && !Setup.bWorld)
	{
		// The commonest quad of all: a plain element over the white default texture on screen.
		uint32 Kept = 0;
		for (int32 I = 0; I < 4; ++I)
		{
			if (!(Mask & (1u << I))) continue;
			if (UIBaseHasClipRow(In[I]))
			{
				// The clip reads the point's derivatives, and the finish may read the pixel's place.
				RHIShader::CompleteQuadInterpolants(In);
				const FVector4f Vertex = In[I].Get(0);
				const FVector4f& T = Setup.MainTexel;
				const FVector4f Color(Vertex.X * T.X, Vertex.Y * T.Y, Vertex.Z * T.Z, Vertex.W * T.W);
				if (!UIBaseFinishPixel(P, FVessaUIBasePS::FPermutationDomain(Bindings.PermutationId), In[I], Color, Out[I].Color[0])) continue;
			}
			else
			{
				Out[I].Color[0] = UIBasePlainFinished(In[I].Get(0), Setup.MainTexel, Setup.Gamma);
			}
			Kept |= 1u << I;
		}
		return Kept;
	}
	// Every path below may read the UV sets.
	RHIShader::CompleteQuadInterpolants(In);
	const FVessaUIBasePS::FPermutationDomain Domain(Bindings.PermutationId);
	FVector4f Colors[4];
	uint32 Shaded = Mask;
	switch (Element)
	{
	case EUIBaseElement::RectBlock:
		if (!ShadeRectBlockQuad(P, In, Mask, First, Colors))
		{
			for (int32 I = 0; I < 4; ++I)
				if (Mask & (1u << I)) ShadeRectBlock(P, In[I], In[I].Get(0), Colors[I], nullptr);
		}
		break;
	case EUIBaseElement::Text:
		Shaded = VessaUITextShading::ShadeTextQuad(P, In, Mask, Colors);
		break;
	case EUIBaseElement::Particle:
		for (int32 I = 0; I < 4; ++I)
			if (Mask & (1u << I)) ShadeParticle(P, In[I], In[I].Get(0), Colors[I]);
		break;
	case EUIBaseElement::Plain:
	{
		FVector4f Texels[4];
		if (Setup.bMainSingle)
			for (FVector4f& Texel : Texels) Texel = Setup.MainTexel;
		else
			SampleMainTexQuad(P, In, Mask, First, 1, Texels);
		for (int32 I = 0; I < 4; ++I)
		{
			if (!(Mask & (1u << I))) continue;
			const FVector4f Vertex = In[I].Get(0);
			Colors[I] = FVector4f(Vertex.X * Texels[I].X, Vertex.Y * Texels[I].Y, Vertex.Z * Texels[I].Z, Vertex.W * Texels[I].W);
		}
		break;
	}
	}
	// The world-space variants read the scene depth under the four pixels at once.
	float SceneDepths[4] = {0.f, 0.f, 0.f, 0.f};
	if (Setup.bSceneDepths)
	{
		FVector2f UV[4];
		for (int32 I = 0; I < 4; ++I)
			UV[I] = VessaUIShaderMath::SceneDepthUV(P.VessaUI_SceneDepthTextureScaleOffset, In[I].SvPosition, P.VessaUI_ViewSizeInv);
		if (!UIBaseFlatSceneDepths(Setup, UV, Shaded & Mask, SceneDepths))
		{
			FVector4f Read[4];
			RHIShader::SampleLevelQuad(P.VessaUI_SceneDepthTex, P.VessaUI_SceneDepthTexSampler, UV, 0.f, Shaded & Mask, Read);
			for (int32 I = 0; I < 4; ++I)
				if (Shaded & Mask & (1u << I)) SceneDepths[I] = Read[I].X;
		}
	}
	uint32 Kept = 0;
	for (int32 I = 0; I < 4; ++I)
	{
		if (!(Mask & (1u << I))) continue;
		if (Setup.bPlainFinish && (Shaded & (1u << I)) && !UIBaseHasClipRow(In[I]))
		{
			FVector4f Color = VessaUIShaderMath::ApplyGamma(Colors[I], Setup.Gamma);
			if (Setup.bWorld)
			{
				float Fade = 1.f;
				if (!VessaUIShaderMath::SceneDepthVisibleAt(SceneDepths[I], In[I].SvPosition, Setup.FadeDistance, Fade)) continue;
				Color.W *= Fade;
			}
			Out[I].Color[0] = FVector4f(Color.X * Color.W, Color.Y * Color.W, Color.Z * Color.W, Color.W);
			Kept |= 1u << I;
			continue;
		}
		// A glyph the text path turns down goes the pixel entry's whole way.
		const bool bKept = (Shaded & (1u << I))
			? UIBaseFinishPixel(P, Domain, In[I], Colors[I], Out[I].Color[0], nullptr, Setup.bSceneDepths ? &SceneDepths[I] : nullptr)
			: MainPSUIBase(In[I], Out[I], Bindings);
		if (bKept) Kept |= 1u << I;
	}
	return Kept;
}

// Most quads of a frame are quads of a plain element outside any clip row, on screen, over a
// single-texel main texture, with nothing to read under them and no gamma. The draw's setup knows
// when the last element seen is such a one; this says whether it may be trusted for these bindings.
inline bool UIBasePlainQuadsReady(const FUIBaseQuadDrawSetup& Setup, const FRHIShaderBindings& Bindings, const FPixelShaderInput& In)
{
	return Setup.bPlainQuads && Setup.Draw == RHIShader::GetShadingDrawId() && Setup.Bindings == &Bindings && Setup.Draw != 0
		&& In.NumInterpolants > UIBaseClipInterpolant;
}

#if defined(__SSE2__)
// What the plain quads' tests and finish take from the draw's setup, made ready once for a run of
// quads: the setup lies in floats a quad's outputs might alias, so a quad would read it again.
struct FUIBasePlainQuadKeys
{
	__m128 Row;
	__m128 BlockFlip;	// all ones where the element names a block row: then its rows must not be below 0
	__m128 Texel;
};

inline FUIBasePlainQuadKeys UIBasePlainQuadKeysOf(const FUIBaseQuadDrawSetup& Setup)
{
	return {_mm_set1_ps(Setup.ElementRowValue), _mm_castsi128_ps(_mm_set1_epi32(Setup.bElementBlockRow ? -1 : 0)), _mm_loadu_ps(&Setup.MainTexel.X)};
}
#else
struct FUIBasePlainQuadKeys
{
};

inline FUIBasePlainQuadKeys UIBasePlainQuadKeysOf(const FUIBaseQuadDrawSetup&) { return {}; }
#endif

// Such a quad is the last element seen again (the rows of its covered pixels the very float the
// draw's setup knows, their block-row sign alike) and takes that path's own operations in a few
// lines here, pixel by pixel; false, with nothing written, for any other quad.
[[gnu::always_inline]] inline bool UIBaseShadePlainQuad(const FUIBasePlainQuadKeys& Keys, const FPixelShaderInput (&In)[4], uint32 Mask,
	FPixelShaderOutput (&Out)[4], uint32& OutKept)
{
#if defined(__SSE2__)
	// A quad along an element's edge or its triangles' shared edge takes the same path for the
	// pixels it covers: the helpers' rows, read nowhere, may lie past the element's own. The four
	// pixels' tests side by side, a pixel a lane: its widget row is the very float (never for NaN),
	// its block row's sign is the element's, and it names no clip row.
	const uint32 Covered = Mask & 15u;
	const __m128 R0 = _mm_loadu_ps(&In[0].Interpolants[3].X), R1 = _mm_loadu_ps(&In[1].Interpolants[3].X);
	const __m128 R2 = _mm_loadu_ps(&In[2].Interpolants[3].X), R3 = _mm_loadu_ps(&In[3].Interpolants[3].X);
	const __m128 C0 = _mm_loadu_ps(&In[0].Interpolants[UIBaseClipInterpolant].X), C1 = _mm_loadu_ps(&In[1].Interpolants[UIBaseClipInterpolant].X);
	const __m128 C2 = _mm_loadu_ps(&In[2].Interpolants[UIBaseClipInterpolant].X), C3 = _mm_loadu_ps(&In[3].Interpolants[UIBaseClipInterpolant].X);
	const __m128 RowsXY01 = _mm_unpacklo_ps(R0, R1), RowsXY23 = _mm_unpacklo_ps(R2, R3);
	const __m128 WidgetRows = _mm_movelh_ps(RowsXY01, RowsXY23), BlockRows = _mm_movehl_ps(RowsXY23, RowsXY01);
	const __m128 ClipRows = _mm_movehl_ps(_mm_unpackhi_ps(C2, C3), _mm_unpackhi_ps(C0, C1));
	const __m128 Same = _mm_andnot_ps(_mm_cmpgt_ps(ClipRows, _mm_set1_ps(0.5f)),
		_mm_and_ps(_mm_cmpeq_ps(WidgetRows, Keys.Row), _mm_xor_ps(_mm_cmplt_ps(BlockRows, _mm_setzero_ps()), Keys.BlockFlip)));
	if (!Covered || (~uint32(_mm_movemask_ps(Same)) & Covered)) return false;
	// The helpers' outputs, made from their own colours, are read nowhere either.
	const __m128 AlphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
	for (int32 I = 0; I < 4; ++I)
	{
		// As UIBasePlainFinished: colour times texel, then premultiplied.
		const __m128 C = _mm_mul_ps(_mm_loadu_ps(&In[I].Interpolants[0].X), Keys.Texel);
		const __m128 A = _mm_shuffle_ps(C, C, _MM_SHUFFLE(3, 3, 3, 3));
		_mm_storeu_ps(&Out[I].Color[0].X, _mm_or_ps(_mm_andnot_ps(AlphaLane, _mm_mul_ps(C, A)), _mm_and_ps(AlphaLane, A)));
	}
	OutKept = Covered;
	return true;
#else
	(void)Keys, (void)In, (void)Mask, (void)Out, (void)OutKept;
	return false;
#endif
}

// The plain quad over a single-texel main texture reads the values of the colour, the rows and
// the clip point alone; their derivatives, the pixels' places and the UV sets are worked out only
// for the quads that go further. Any quad the short path turns down, or a draw not yet set up,
// goes the whole way.
uint32 MainPSUIBaseQuad(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings& Bindings)
{
	const FUIBaseQuadDrawSetup& Setup = UIBaseQuadDrawSetupOfThread();
	uint32 Kept = 0;
	if (UIBasePlainQuadsReady(Setup, Bindings, In[0]) && UIBaseShadePlainQuad(UIBasePlainQuadKeysOf(Setup), In, Mask, Out, Kept)) return Kept;
	return MainPSUIBaseQuadAnyElement(In, Mask, Out, Bindings);
}

// A run of one triangle's quads along a row: each quad takes the quad entry's steps, the draw's
// setup looked up once for the run and again only after a quad that went the whole way, which
// may have met another element. Every path of the quad entry writes each pixel it keeps (the
// pixel entry too), so the run's outputs need not start as a shader finds them.
void MainPSUIBaseQuadRun(const FPixelShaderQuadRun& Run, const FRHIShaderBindings& Bindings)
{
	const FUIBaseQuadDrawSetup& Setup = UIBaseQuadDrawSetupOfThread();
	bool bReady = Run.NumQuads > 0 && UIBasePlainQuadsReady(Setup, Bindings, Run.In[0][0]);
	FUIBasePlainQuadKeys Keys = UIBasePlainQuadKeysOf(Setup);
	for (int32 K = 0; K < Run.NumQuads; ++K)
	{
		if (bReady && UIBaseShadePlainQuad(Keys, Run.In[K], Run.Mask[K], Run.Out[K], Run.Kept[K])) continue;
		Run.Kept[K] = MainPSUIBaseQuadAnyElement(Run.In[K], Run.Mask[K], Run.Out[K], Bindings);
		bReady = UIBasePlainQuadsReady(Setup, Bindings, Run.In[K][0]);
		Keys = UIBasePlainQuadKeysOf(Setup);
	}
}

const bool GVessaUIBaseQuadEntry = (RHIShader::RegisterQuadFunction(&MainPSUIBase, &MainPSUIBaseQuad),
	RHIShader::RegisterQuadInterpolantReads(&MainPSUIBaseQuad, (1u << 0) | (1u << 3) | (1u << UIBaseClipInterpolant)),
	RHIShader::RegisterQuadValueReads(&MainPSUIBaseQuad), RHIShader::RegisterQuadRunFunction(&MainPSUIBaseQuad, &MainPSUIBaseQuadRun),
	RHIShader::RegisterQuadRunKeptOutputs(&MainPSUIBaseQuadRun), true);
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIBase", "MainVS", &MainVSUIBase)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIBase", "MainPS", &MainPSUIBase)
