// Text glyphs in the built-in UI shader.
//
// Distances are kept in ems (fractions of the font size), the unit of every style field: an
// atlas texel of a distance-field font is 1 / SampleFontSize em, and its texel value v stands for
// (v - 0.5) x 2 x SDFRadius texels inside the outline (VessaUI_FontAtlasInfo's z and w hold
// +-2 x SDFRadius and +-SampleFontSize). A pixel's size in ems comes from the atlas UV's
// screen derivatives, so edges stay one pixel soft at every scale.
//
// Layers (the geometry draws every underlay below every outline below every face):
// - face (mode 0, or mode 2 without field effects): the vertex colour over the outline grown by
//   FaceDilate plus the glyph's bold dilation, softened by FaceSoftness;
// - outline-or-glow (mode 1): OutlineColor over the outline grown by OutlineWidth more
//   (softened by OutlineSoftness), over GlowColor fading out GlowWidth x (1 + glow boost) beyond
//   it with exponent GlowPower;
// - underlay (mode 3): UnderlayColor over the outline (grown as the outline's, plus
//   UnderlayDilate) moved by UnderlayOffset (right and down), softened by UnderlaySoftness.
// Effect colours take the vertex alpha (the text's alpha); all layers dim to FillDimAlpha past
// the fill progress, over FillFadeWidth of the fill coordinate. Bitmap fonts, colour glyphs and
// small-text faces read their atlas texel as colour x vertex colour.
//
// Paints: a layer code of 128 x s and more names paint slot s; the text's paint row holds, per
// column (slot - 1), the shared gradient rows of face, outline and overlay, their phases, the
// box aspect and the placement offsets. Face and outline colours are multiplied by their
// gradient in linear light, as the CPU paints baked vertices; the overlay covers the face
// (Normal) or adds to it (Add).
#include "VessaUITextShading.h"
#include "VessaPaintEvaluation.h"
#include "VessaUIDataReading.h"
#include "VessaUIShaderMath.h"
#include "PixelFormat.h"
#include "RHIQuadShading.h"
#include "RHIResources.h"
#include "RHIShader.h"
#include "RHIShadingDraw.h"

#include <cmath>
#include <cstring>

namespace
{
uint32 Bits(float V)
{
	uint32 B = 0;
	std::memcpy(&B, &V, 4);
	return B;
}

FVector4f ByteGroupColor(float Word)
{
	const uint32 C = Bits(Word);
	return FVector4f(float((C >> 16) & 0xFF) / 255.f, float((C >> 8) & 0xFF) / 255.f, float(C & 0xFF) / 255.f, float(C >> 24) / 255.f);
}

FVector2f HalfPair(float Word)
{
	const uint32 C = Bits(Word);
	return FVector2f(FFloat16::FromBits(uint16(C >> 16)).GetFloat(), FFloat16::FromBits(uint16(C & 0xFFFF)).GetFloat());
}

float Finite(float V, float Fallback) { return std::isfinite(V) ? V : Fallback; }

// The text's style block, columns 4-12 of its widget row.
struct FTextStyleBlock
{
	float FaceSoftness = 0.f, FaceDilate = 0.f;
	FVector4f OutlineColor;
	float OutlineWidth = 0.f, OutlineSoftness = 0.f;
	FVector4f UnderlayColor;
	FVector2f UnderlayOffset;
	float UnderlaySoftness = 0.f, UnderlayDilate = 0.f;
	FVector4f GlowColor;
	float GlowWidth = 0.f, GlowPower = 1.f;
	float FillDimAlpha = 1.f, FillFadeWidth = 0.f;

	void Read(const FRHITexture* Rows, int32 Row)
	{
		float W[9];
		for (int32 K = 0; K < 9; ++K) W[K] = RHIShader::Load(Rows, FIntPoint(4 + K, Row)).X;
		const FVector2f P1 = HalfPair(W[0]), P2 = HalfPair(W[2]), P3 = HalfPair(W[4]), P4 = HalfPair(W[5]), P5 = HalfPair(W[7]), P6 = HalfPair(W[8]);
		FaceSoftness = FMath::Max(Finite(P1.X, 0.f), 0.f);
		FaceDilate = Finite(P1.Y, 0.f);
		OutlineColor = ByteGroupColor(W[1]);
		OutlineWidth = FMath::Max(Finite(P2.X, 0.f), 0.f);
		OutlineSoftness = FMath::Max(Finite(P2.Y, 0.f), 0.f);
		UnderlayColor = ByteGroupColor(W[3]);
		UnderlayOffset = FVector2f(Finite(P3.X, 0.f), Finite(P3.Y, 0.f));
		UnderlaySoftness = FMath::Max(Finite(P4.X, 0.f), 0.f);
		UnderlayDilate = Finite(P4.Y, 0.f);
		GlowColor = ByteGroupColor(W[6]);
		GlowWidth = FMath::Max(Finite(P5.X, 0.f), 0.f);
		GlowPower = FMath::Max(Finite(P5.Y, 1.f), 1e-3f);
		FillDimAlpha = FMath::Clamp(Finite(P6.X, 1.f), 0.f, 1.f);
		FillFadeWidth = FMath::Max(Finite(P6.Y, 0.f), 0.f);
	}
};

// The layer code: paint slot, mode and bold dilation.
struct FLayer
{
	enum EKind : uint8 { Face, OutlineGlow, Underlay, Texel, SmallText };
	EKind Kind = Face;
	int32 Slot = 0;
	// The quarter-pixel phase a small-text face was placed at (0-3).
	int32 Phase = 0;
	float Dilation = 0.f;

	explicit FLayer(float Code)
	{
		if (!(Code > -0.5f))
		{
			// Colour glyphs (-1 face, -17 copies) are never painted.
			Kind = Texel;
			return;
		}
		// The code is the same at every vertex of a quad, but interpolating it across the quad
		// leaves it a few units in the last place off: 32 arrives as 31.999996 here and there,
		// which read as is would turn single pixels of a face into outline pixels. Every band
		// starts at a whole number, so the code is read with a margin far above that error and
		// far below any dilation.
		constexpr float Margin = 1.f / 256.f;
		Slot = int32((Code + Margin) / 128.f);
		const float Rest = FMath::Max(Code - 128.f * float(Slot), 0.f);
		const float Band = Rest + Margin;
		if (Band < 16.f) { Kind = Face; Dilation = Rest; }
		else if (Band < 32.f) { Kind = OutlineGlow; Dilation = Rest - 16.f; }
		else if (Band < 48.f) { Kind = Face; Dilation = Rest - 32.f; }
		else if (Band < 56.f)
		{
			Kind = SmallText;
			Phase = FMath::Clamp(int32(Rest - 48.f + 0.5f), 0, 3);
		}
		else { Kind = Underlay; Dilation = Rest - 56.f; }
		Dilation = FMath::Max(Dilation, 0.f);
	}
};

float Coverage(float Distance, float Width) { return FMath::Clamp(Distance / FMath::Max(Width, 1e-5f) + 0.5f, 0.f, 1.f); }

FVector4f Mul(const FVector4f& A, const FVector4f& B) { return FVector4f(A.X * B.X, A.Y * B.Y, A.Z * B.Z, A.W * B.W); }

// Straight A over straight B, straight result.
FVector4f OverUITextShading(const FVector4f& A, const FVector4f& B)
{
	const float Alpha = A.W + B.W * (1.f - A.W);
	if (Alpha <= 0.f) return FVector4f(0.f, 0.f, 0.f, 0.f);
	auto Mix = [&](float Ca, float Cb) { return (Ca * A.W + Cb * B.W * (1.f - A.W)) / Alpha; };
	return FVector4f(Mix(A.X, B.X), Mix(A.Y, B.Y), Mix(A.Z, B.Z), Alpha);
}

// The slot's column of the text's paint row: which shared rows paint which layer, and how.
struct FPaintColumn
{
	FVector4f Entries = FVector4f(-1.f, -1.f, -1.f, -1.f);
	FVector4f Phases;
	FVector4f Placement = FVector4f(0.f, 0.f, 0.f, 1.f);
	bool bValid = false;

	FPaintColumn() = default;

	FPaintColumn(const FRHITexture* Rows, float RowReference, int32 Slot)
	{
		const int32 Row = int32(RowReference) - 1;
		const int32 Column = Slot - 1;
		if (!Rows || Row < 0 || Column < 0 || Column > 8) return;
		const int32 InUse = int32(RHIShader::Load(Rows, FIntPoint(0, Row)).X);
		if (Column >= InUse) return;
		Entries = RHIShader::Load(Rows, FIntPoint(1 + Column, Row));
		Phases = RHIShader::Load(Rows, FIntPoint(10 + Column, Row));
		Placement = RHIShader::Load(Rows, FIntPoint(19 + Column, Row));
		bValid = true;
	}

	// The column as read, kept for the draw.
	static const FPaintColumn& Of(const FRHITexture* Rows, float RowReference, int32 Slot)
	{
		thread_local VessaUIDataReading::TDrawRowMemo<FPaintColumn> Memo RHI_STARTUP_THREAD_LOCAL;
		// The reference is a whole number in a float; its bits tell one from another.
		if (!Memo.Holds(Rows, int32(Bits(RowReference)), Slot)) Memo.Value = FPaintColumn(Rows, RowReference, Slot);
		return Memo.Value;
	}

	// The gradient's linear colour at the paint coordinate; false without a gradient row. Layer
	// is which of the column's gradients this is (face, outline, overlay), so that each keeps its
	// row as read.
	bool Evaluate(const FRHITexture* Rows, float Entry, float Phase, FVector2f Point, int32 Layer, FLinearColor& Out) const
	{
		if (!bValid || !(Entry >= 0.f)) return false;
		const int32 GradientRow = FMath::RoundToInt(Entry);
		struct FReadPaint
		{
			FVessaPreparedPaint Paint;
			bool bValid = false;
		};
		thread_local VessaUIDataReading::TDrawRowMemo<FReadPaint> Memos[3] RHI_STARTUP_THREAD_LOCAL;
		VessaUIDataReading::TDrawRowMemo<FReadPaint>& Memo = Memos[FMath::Clamp(Layer, 0, 2)];
		if (!Memo.Holds(Rows, GradientRow))
		{
			FVector4f Texels[FVessaPreparedPaint::RowTexels];
			for (int32 K = 0; K < FVessaPreparedPaint::RowTexels; ++K) Texels[K] = RHIShader::Load(Rows, FIntPoint(K, GradientRow));
			Memo.Value.Paint = FVessaPreparedPaint();
			Memo.Value.bValid = VessaPaint::ReadRow(Texels, FVessaPreparedPaint::RowTexels, Memo.Value.Paint);
		}
		if (!Memo.Value.bValid) return false;
		const FVessaPreparedPaint& Paint = Memo.Value.Paint;
		FVessaPaintOffsets Offsets;
		Offsets.Phase = Finite(Phase, 0.f);
		Offsets.AngleOffset = Finite(Placement.X, 0.f);
		Offsets.CenterOffset = FVector2f(Finite(Placement.Y, 0.f), Finite(Placement.Z, 0.f));
		Offsets.Scale = Finite(Placement.W, 1.f);
		const float Aspect = Phases.W > 0.f && std::isfinite(Phases.W) ? Phases.W : 1.f;
		Out = VessaPaint::Evaluate(Paint, Point, Aspect, Offsets);
		return true;
	}
};

// An sRGB-encoded colour times a linear paint, in linear light.
FVector4f Painted(const FVector4f& Color, const FLinearColor& Paint)
{
	using namespace VessaPaint;
	return FVector4f(SrgbEncode(SrgbDecode(Color.X) * Paint.R), SrgbEncode(SrgbDecode(Color.Y) * Paint.G), SrgbEncode(SrgbDecode(Color.Z) * Paint.B),
		Color.W * FMath::Clamp(Paint.A, 0.f, 1.f));
}

FVector4f Overlaid(const FVector4f& Color, const FLinearColor& Overlay, bool bAdd)
{
	using namespace VessaPaint;
	const float A = FMath::Clamp(Overlay.A, 0.f, 1.f);
	auto Channel = [&](float C, float O) {
		const float L = SrgbDecode(C);
		return SrgbEncode(bAdd ? L + O * A : L + (O - L) * A);
	};
	return FVector4f(Channel(Color.X, Overlay.R), Channel(Color.Y, Overlay.G), Channel(Color.Z, Overlay.B), Color.W);
}

// The atlas texel at a point, or the one already read there.
FVector4f AtlasRead(const FVessaUIBasePS::FParameters& P, FVector2f UV, int32 Page, FVector2f DX, FVector2f DY, const FVector4f* Known)
{
	return Known ? *Known : RHIShader::Sample(P.VessaUI_FontTex, P.VessaUI_FontTexSampler, UV, DX, DY, Page);
}

// The distance in ems, inside positive, of the glyph outline at an atlas point.
float FieldDistance(const FVessaUIBasePS::FParameters& P, FVector2f UV, int32 Page, bool bMultiChannel, FVector2f DX, FVector2f DY,
	const FVector4f* Known = nullptr)
{
	const FVector4f T = AtlasRead(P, UV, Page, DX, DY, Known);
	const float V = bMultiChannel ? FMath::Max(FMath::Min(T.X, T.Y), FMath::Min(FMath::Max(T.X, T.Y), T.Z)) : T.X;
	// The sign of the range and of the em size carries the correction settings, not the field.
	const float Spread = FMath::Max(FMath::Abs(P.VessaUI_FontAtlasInfo.Z), 1e-3f);
	const float EmTexels = FMath::Max(FMath::Abs(P.VessaUI_FontAtlasInfo.W), 1.f);
	return (V - 0.5f) * Spread / EmTexels;
}

// A small-text face: hinted coverage made at the exact pixel size, one value per quarter-pixel
// phase in the four bytes of a texel (byte k shifted right by k quarters). The quad lands on
// the pixel grid texel for texel, so the texel under the pixel is read as it is: filtering it
// would mix in a neighbour's phase. Which channel holds byte k depends on the atlas's layout.
float SmallTextTexelCoverage(const FRHITexture* AtlasData, FVector2f UV, int32 Page, int32 Phase)
{
	const FIntPoint Size = AtlasData->GetSizeXY();
	const FIntPoint Texel(FMath::Clamp(int32(std::floor(UV.X * float(Size.X))), 0, FMath::Max(Size.X - 1, 0)),
		FMath::Clamp(int32(std::floor(UV.Y * float(Size.Y))), 0, FMath::Max(Size.Y - 1, 0)));
	const FVector4f T = RHIShader::Load(AtlasData, Texel, 0, Page);
	const bool bBgra = AtlasData->GetFormat() == PF_B8G8R8A8;
	switch (Phase)
	{
	case 0: return bBgra ? T.Z : T.X;
	case 1: return T.Y;
	case 2: return bBgra ? T.X : T.Z;
	default: return T.W;
	}
}

// The contrast curve of small-text coverage: an S-curve through (0.5, 0.5) that leaves 0 and 1
// in place, steeper for a contrast above 1 (crisper stems), flatter below; 1 changes nothing.
float SmallTextContrastCurve(float Coverage, float Contrast)
{
	const float C = FMath::Clamp(Coverage, 0.f, 1.f);
	if (Contrast == 1.f) return C;
	return C < 0.5f ? 0.5f * std::pow(2.f * C, Contrast) : 1.f - 0.5f * std::pow(2.f * (1.f - C), Contrast);
}

// The value the geometry writes beside a small-text face: its contrast, plus 16 when the canvas
// draws into a render target.
void DecodeSmallTextValue(float Value, float& OutContrast, bool& bOutRenderTarget)
{
	float V = Finite(Value, 1.f);
	bOutRenderTarget = V >= 16.f;
	if (bOutRenderTarget) V -= 16.f;
	OutContrast = V > 0.f ? FMath::Clamp(V, 0.25f, 4.f) : 1.f;
}

// Blending in the view's gamma-encoded target thins light strokes on dark ground and thickens
// dark ones on light ground, against what the coverage says; the face's brightness bends its
// coverage back. A render target's texels are blended again when the target is drawn, so there
// the coverage goes in unchanged.
float SmallTextBrightnessCorrection(float Coverage, const FVector4f& Color)
{
	const float Luma = FMath::Clamp(0.2126f * Color.X + 0.7152f * Color.Y + 0.0722f * Color.Z, 0.f, 1.f);
	const float Exponent = FMath::Lerp(1.25f, 0.8f, Luma);
	return std::pow(FMath::Clamp(Coverage, 0.f, 1.f), Exponent);
}
}

namespace
{
// The text's style block as read, kept for the draw.
const FTextStyleBlock& TextStyleOf(const FRHITexture* WidgetData, int32 WidgetRow)
{
	thread_local VessaUIDataReading::TDrawRowMemo<FTextStyleBlock> StyleMemo RHI_STARTUP_THREAD_LOCAL;
	if (!StyleMemo.Holds(WidgetData, WidgetRow))
	{
		StyleMemo.Value = FTextStyleBlock();
		StyleMemo.Value.Read(WidgetData, WidgetRow);
	}
	return StyleMemo.Value;
}

// The atlas texels' size as a glyph reads them: the referenced texture's, or the atlas info's.
FVector2f TextAtlasSizeNow(const FVessaUIBasePS::FParameters& P)
{
	const FRHITexture* AtlasData = P.VessaUI_FontTex->GetReferencedTexture();
	const FIntPoint AtlasExtent = AtlasData ? AtlasData->GetSizeXY() : FIntPoint(int32(P.VessaUI_FontAtlasInfo.X), int32(P.VessaUI_FontAtlasInfo.Y));
	return FVector2f(FMath::Max(float(AtlasExtent.X), 1.f), FMath::Max(float(AtlasExtent.Y), 1.f));
}

// The same, worked out once per draw and thread: a draw's atlas stays as it is while it is shaded.
FVector2f TextAtlasSize(const FVessaUIBasePS::FParameters& P)
{
	struct FKeptAtlasSize
	{
		const FVessaUIBasePS::FParameters* Parameters = nullptr;
		const FRHITexture* Atlas = nullptr;
		uint64 Draw = 0;
		float X = 1.f, Y = 1.f;
	};
	thread_local FKeptAtlasSize Kept RHI_STARTUP_THREAD_LOCAL;
	const uint64 Now = RHIShader::GetShadingDrawId();
	if (Now == 0 || Kept.Draw != Now || Kept.Parameters != &P || Kept.Atlas != P.VessaUI_FontTex)
	{
		const FVector2f Size = TextAtlasSizeNow(P);
		Kept.Parameters = &P;
		Kept.Atlas = P.VessaUI_FontTex;
		Kept.Draw = Now;
		Kept.X = Size.X;
		Kept.Y = Size.Y;
	}
	return FVector2f(Kept.X, Kept.Y);
}

// How far an underlay reads beside its glyph, in atlas UV.
FVector2f UnderlayShift(const FTextStyleBlock& Style, float EmTexels, FVector2f AtlasSize)
{
	return FVector2f(Style.UnderlayOffset.X * EmTexels / AtlasSize.X, Style.UnderlayOffset.Y * EmTexels / AtlasSize.Y);
}

// ShadeText, with the atlas already read at the pixel's own atlas point and page when Known is
// given (for an underlay, at the point beside it that it reads).
bool ShadeTextWith(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput& In, const FVector4f& Vertex, FVector4f& OutColor, const FVector4f* Known)
{
	if (!P.VessaUI_WidgetDataTex || !P.VessaUI_FontTex)
	{
		return false;
	}
	const FVector4f Rows = In.Get(3);
	const int32 WidgetRow = FMath::RoundToInt(Rows.X);
	const uint32 Column0 = Bits(VessaUIDataReading::WidgetKindTexel(P.VessaUI_WidgetDataTex, WidgetRow).X);
	const uint32 Kind = Column0 >> 16;
	if (Kind < 0x3F01u || Kind > 0x3F03u)
	{
		return false;
	}
	const FVector4f Atlas = In.Get(1);
	const FVector2f UV(Atlas.X, Atlas.Y);
	const int32 Page = FMath::Max(FMath::RoundToInt(Atlas.W), 0);
	const FVector2f DX = In.DUVDX(1), DY = In.DUVDY(1);
	const FVector4f Attributes = In.Get(2);
	const FLayer Layer(Attributes.X);

	const FTextStyleBlock& Style = TextStyleOf(P.VessaUI_WidgetDataTex, WidgetRow);
	// Past the fill progress the text dims; progress 0 dims all of it, 1 none.
	const float Fade = FMath::Max(Style.FillFadeWidth, 1e-4f);
	const float FillEdge = FMath::Clamp(Attributes.Z, 0.f, 1.f) * (1.f + Fade) - Fade;
	const float Fill = FMath::Lerp(1.f, Style.FillDimAlpha, FMath::Clamp((Attributes.Y - FillEdge) / Fade, 0.f, 1.f));

	const FPaintColumn& Paint = FPaintColumn::Of(P.VessaUI_PaintDataTex, float(Column0 & 0xFFFFu), Layer.Slot);
	const FVector2f PaintPoint(Rows.Z, Rows.W);
	FLinearColor Gradient;
	auto PaintFace = [&](FVector4f Color) {
		if (Paint.Evaluate(P.VessaUI_PaintDataTex, Paint.Entries.X, Paint.Phases.X, PaintPoint, 0, Gradient)) Color = Painted(Color, Gradient);
		if (Layer.Slot == 1 && Paint.Evaluate(P.VessaUI_PaintDataTex, Paint.Entries.Z, Paint.Phases.Z, PaintPoint, 2, Gradient))
		{
			Color = Overlaid(Color, Gradient, Paint.Entries.W >= 0.5f);
		}
		return Color;
	};

	if (Layer.Kind == FLayer::SmallText)
	{
		const FRHITexture* AtlasTexels = P.VessaUI_FontTex->GetReferencedTexture();
		if (!AtlasTexels) return false;
		float Contrast = 1.f;
		bool bRenderTarget = false;
		DecodeSmallTextValue(Attributes.W, Contrast, bRenderTarget);
		float Covered = SmallTextContrastCurve(SmallTextTexelCoverage(AtlasTexels, UV, Page, Layer.Phase), Contrast);
		OutColor = PaintFace(Vertex);
		if (!bRenderTarget) Covered = SmallTextBrightnessCorrection(Covered, OutColor);
		OutColor.W *= Covered * Fill;
		return true;
	}
	if (Kind == 0x3F01u || Layer.Kind == FLayer::Texel)
	{
		const FVector4f Texel = AtlasRead(P, UV, Page, DX, DY, Known);
		OutColor = Mul(PaintFace(Vertex), Texel);
		OutColor.W *= Fill;
		return true;
	}

	const bool bMultiChannel = Kind == 0x3F03u;
	const FVector2f AtlasSize = TextAtlasSize(P);
	const float EmTexels = FMath::Max(FMath::Abs(P.VessaUI_FontAtlasInfo.W), 1.f);
	const float TexelsPerPixel = 0.5f * (FVector2f(DX.X * AtlasSize.X, DX.Y * AtlasSize.Y).Size() + FVector2f(DY.X * AtlasSize.X, DY.Y * AtlasSize.Y).Size());
	const float Pixel = FMath::Max(TexelsPerPixel / EmTexels, 1e-5f);
	const float Grown = Style.FaceDilate + Layer.Dilation;

	FVector4f Color;
	if (Layer.Kind == FLayer::Underlay)
	{
		const FVector2f Shift = UnderlayShift(Style, EmTexels, AtlasSize);
		const float D = FieldDistance(P, UV - Shift, Page, bMultiChannel, DX, DY, Known);
		Color = Style.UnderlayColor;
		Color.W *= Vertex.W * Coverage(D + Grown + Style.OutlineWidth + Style.UnderlayDilate, Pixel + Style.UnderlaySoftness);
	}
	else if (Layer.Kind == FLayer::OutlineGlow)
	{
		const float D = FieldDistance(P, UV, Page, bMultiChannel, DX, DY, Known) + Grown;
		const bool bOutline = Style.OutlineColor.W > 0.f && Style.OutlineWidth > 0.f;
		FVector4f Outline(0.f, 0.f, 0.f, 0.f);
		if (bOutline)
		{
			Outline = Style.OutlineColor;
			if (Paint.Evaluate(P.VessaUI_PaintDataTex, Paint.Entries.Y, Paint.Phases.Y, PaintPoint, 1, Gradient)) Outline = Painted(Outline, Gradient);
			Outline.W *= Coverage(D + Style.OutlineWidth, Pixel + Style.OutlineSoftness);
		}
		FVector4f Glow(0.f, 0.f, 0.f, 0.f);
		if (Style.GlowColor.W > 0.f && Style.GlowWidth > 0.f)
		{
			const float Reach = Style.GlowWidth * (1.f + FMath::Max(Finite(Attributes.W, 0.f), 0.f));
			const float Beyond = FMath::Max(-(D + (bOutline ? Style.OutlineWidth : 0.f)), 0.f);
			Glow = Style.GlowColor;
			Glow.W *= std::pow(FMath::Clamp(1.f - Beyond / Reach, 0.f, 1.f), Style.GlowPower);
		}
		Color = OverUITextShading(Outline, Glow);
		Color.W *= Vertex.W;
	}
	else
	{
		const float D = FieldDistance(P, UV, Page, bMultiChannel, DX, DY, Known);
		Color = PaintFace(Vertex);
		Color.W *= Coverage(D + Grown, Pixel + Style.FaceSoftness);
	}
	Color.W *= Fill;
	OutColor = Color;
	return true;
}
}

bool VessaUITextShading::ShadeText(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput& In, const FVector4f& Vertex, FVector4f& OutColor)
{
	return ShadeTextWith(P, In, Vertex, OutColor, nullptr);
}

uint32 VessaUITextShading::ShadeTextQuad(const FVessaUIBasePS::FParameters& P, const FPixelShaderInput (&In)[4], uint32 Mask, FVector4f (&OutColor)[4])
{
	// The atlas point and page a pixel reads, the same for every layer but small text (read texel
	// by texel): its own point, or for an underlay the point beside it by the style's offset. The
	// four are read together when they are of one page and all underlays or none.
	int32 First = 0;
	while (First < 4 && !(Mask & (1u << First))) ++First;
	bool bTogether = First < 4 && P.VessaUI_FontTex && P.VessaUI_WidgetDataTex;
	int32 Page = 0;
	bool bUnderlay = false;
	FVector2f UV[4];
	for (int32 I = 0; I < 4 && bTogether; ++I)
	{
		const FVector4f Atlas = In[I].Get(1);
		UV[I] = FVector2f(Atlas.X, Atlas.Y);
		if (!(Mask & (1u << I))) continue;
		const FLayer Layer(In[I].Get(2).X);
		const int32 PixelPage = FMath::Max(FMath::RoundToInt(Atlas.W), 0);
		const bool bPixelUnderlay = Layer.Kind == FLayer::Underlay;
		if (I == First)
		{
			Page = PixelPage;
			bUnderlay = bPixelUnderlay;
		}
		bTogether = Layer.Kind != FLayer::SmallText && PixelPage == Page && bPixelUnderlay == bUnderlay;
	}
	if (bTogether && bUnderlay)
	{
		// The pixels share their widget row (the quad entry keeps a quad of one element together),
		// and with it the style the shift comes from. Only a distance-field glyph reads beside
		// itself; a bitmap glyph reads its own point whatever its layer says.
		const int32 WidgetRow = FMath::RoundToInt(In[First].Get(3).X);
		const uint32 Kind = Bits(VessaUIDataReading::WidgetKindTexel(P.VessaUI_WidgetDataTex, WidgetRow).X) >> 16;
		if (Kind == 0x3F02u || Kind == 0x3F03u)
		{
			const FTextStyleBlock& Style = TextStyleOf(P.VessaUI_WidgetDataTex, WidgetRow);
			const FVector2f Shift = UnderlayShift(Style, FMath::Max(FMath::Abs(P.VessaUI_FontAtlasInfo.W), 1.f), TextAtlasSize(P));
			for (FVector2f& Point : UV) Point = Point - Shift;
		}
		else
		{
			bTogether = false;
		}
	}
	FVector4f Read[4];
	if (bTogether) RHIShader::SampleQuad(P.VessaUI_FontTex, P.VessaUI_FontTexSampler, UV, In[First].DUVDX(1), In[First].DUVDY(1), Mask, Read, Page);
	uint32 Shaded = 0;
	for (int32 I = 0; I < 4; ++I)
		if ((Mask & (1u << I)) && ShadeTextWith(P, In[I], In[I].Get(0), OutColor[I], bTogether ? &Read[I] : nullptr)) Shaded |= 1u << I;
	return Shaded;
}
