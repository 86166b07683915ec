// The group composite: puts a group's texture back onto the layer below it.
//
// - The vertex stage makes one triangle that covers the whole viewport from the vertex id; the
//   pass's viewport is the group's rectangle in the parent's pixels, so only that is drawn.
// - The pixel at p reads the group texel at p − VessaUI_CompositeOrigins.xy. A ready-texture
//   group instead samples its texture at the UV of the pixel's point on the group's plane:
//   clip space → VessaUI_ClipToCanvas → VessaUI_CanvasToUV.
// - A dependent group is shown only where its underlay (the remembered group, texel
//   p − VessaUI_CompositeOrigins.zw) has coverage: colour × underlay alpha.
// - Colour × clamp(opacity) (VessaUI_CompositeParams.y); a masked group also × the coverage of
//   its clip-data row (VessaUI_MaskClipCoordinate names the row of VessaUI_ClipDataTex) at the
//   pixel's point in the canvas, through VessaUIClipShading as the widget hit test reads the same
//   row, its mask blocks sampling VessaUI_MaskTex0/1.
// - Modes 4 to 26 with a backdrop blend against the backdrop copy at p − VessaUI_CompositeFlags.yz
//   with VessaUIBase's formulas; Dissolve keeps or drops each pixel by its alpha.
// - The result is premultiplied; the blend state does the rest.
#include "VessaUIShaders.h"
#include "VessaUIShaderMath.h"
#include "VessaUIClipShading.h"

#include "PixelFormat.h"
#include "RHIQuadShading.h"
#include "RHIResources.h"
#include "RHIShadingDraw.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
void MainVSUIComposite(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings&)
{
	const float X = (In.VertexId & 1u) ? 3.f : -1.f;
	const float Y = (In.VertexId & 2u) ? 3.f : -1.f;
	Out.Position = FVector4f(X, Y, 0.f, 1.f);
	Out.NumInterpolants = 0;
}

// The point of the group's plane (local x = 0) under a pixel, in the group's local space.
bool PixelToLocal(const FVessaUICompositePS::FParameters& P, const FVector4f& SvPosition, FVector4f& OutLocal)
{
	const FVector4f& Rect = P.VessaUI_ViewportRect;
	const float NdcX = (SvPosition.X - Rect.X) / Rect.Z * 2.f - 1.f;
	const float NdcY = 1.f - (SvPosition.Y - Rect.Y) / Rect.W * 2.f;
	const FVector4f P0 = P.VessaUI_ClipToCanvas.TransformFVector4(FVector4f(NdcX, NdcY, 0.f, 1.f));
	const FVector4f P1 = P.VessaUI_ClipToCanvas.TransformFVector4(FVector4f(0.f, 0.f, 1.f, 0.f));
	const float Z = std::abs(P1.X) > 1e-12f ? -P0.X / P1.X : 0.f;
	const FVector4f Local(P0.X + Z * P1.X, P0.Y + Z * P1.Y, P0.Z + Z * P1.Z, P0.W + Z * P1.W);
	if (std::abs(Local.W) < 1e-12f) return false;
	OutLocal = FVector4f(Local.X / Local.W, Local.Y / Local.W, Local.Z / Local.W, 1.f);
	return true;
}

// The levels of one clip-data row, read only as far as the row goes.
int32 CompositeReadClipRow(const FRHITexture* Texture, int32 Row, FVector4f (&OutTexels)[VessaUIClip::MaskRowTexels])
{
	const FIntPoint Extent = VessaUIShaderMath::ExtentOf(Texture);
	if (!Texture || Row < 0 || Row >= Extent.Y) return 0;
	const int32 Width = std::min(Extent.X, VessaUIClip::MaskRowTexels);
	int32 Count = 0;
	for (int32 Level = 0; Level < VessaUIClip::MaxLevels && Count + 5 <= Width; ++Level)
	{
		for (int32 K = 0; K < 5; ++K) OutTexels[Count + K] = RHIShader::Load(Texture, FIntPoint(Count + K, Row));
		if (OutTexels[Count + 3].W != 1.f) break;
		const bool bBlock = OutTexels[Count + 3].Z != 0.f;
		if (bBlock && Count + 9 > Width) break;
		if (bBlock)
		{
			for (int32 K = 5; K < 9; ++K) OutTexels[Count + K] = RHIShader::Load(Texture, FIntPoint(Count + K, Row));
		}
		Count += bBlock ? 9 : 5;
	}
	return Count;
}

float CompositeClipRowCoverage(const FVessaUICompositePS::FParameters& P, const FVector4f& SvPosition)
{
	FVector4f Local, Right;
	if (!PixelToLocal(P, SvPosition, Local)) return 0.f;
	// One pixel in canvas units softens the edges by as much as the element shader's.
	float PixelSize = 0.f;
	if (PixelToLocal(P, FVector4f(SvPosition.X + 1.f, SvPosition.Y, SvPosition.Z, SvPosition.W), Right))
	{
		PixelSize = FVector3f(Right.X - Local.X, Right.Y - Local.Y, Right.Z - Local.Z).Size();
	}
	FVector4f Texels[VessaUIClip::MaskRowTexels];
	const int32 Count = CompositeReadClipRow(P.VessaUI_ClipDataTex, int32(P.VessaUI_MaskClipCoordinate + 0.5f), Texels);
	auto Sample = [&P](int32 Slot, const FVector2f& UV, FLinearColor& OutColor) {
		const FRHITexture* Texture = Slot == 0 ? P.VessaUI_MaskTex0 : P.VessaUI_MaskTex1;
		if (!Texture) return false;
		OutColor = RHIShader::ToColor(RHIShader::SampleLevel(Texture, Slot == 0 ? P.VessaUI_MaskTexSampler0 : P.VessaUI_MaskTexSampler1, UV, 0.f));
		return true;
	};
	return VessaUIClip::RowCoverage(Texels, Count, FVector3f(Local.X, Local.Y, Local.Z), PixelSize, Sample);
}

bool MainPSUIComposite(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	using namespace VessaUIShaderMath;
	const FVessaUICompositePS::FParameters& P = Bindings.As<FVessaUICompositePS::FParameters>();
	const FVessaUICompositePS::FPermutationDomain Domain(Bindings.PermutationId);
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	const FVector4f& Origins = P.VessaUI_CompositeOrigins;

	FVector4f Color(0, 0, 0, 0);
	if (Domain.Get<FVessaUICompositePS::FReadyTexture>())
	{
		FVector4f Local;
		if (!PixelToLocal(P, In.SvPosition, Local)) return false;
		const FVector4f UV = P.VessaUI_CanvasToUV.TransformFVector4(Local);
		Color = RHIShader::SampleLevel(P.VessaUI_GroupTex, P.VessaUI_GroupTexSampler, FVector2f(UV.X, UV.Y), 0.f);
	}
	else
	{
		Color = RHIShader::Load(P.VessaUI_GroupTex, FIntPoint(Pixel.X - int32(Origins.X), Pixel.Y - int32(Origins.Y)));
	}

	if (P.VessaUI_CompositeFlags.X > 0.5f)
	{
		const float Coverage = RHIShader::Load(P.VessaUI_UnderlayTex, FIntPoint(Pixel.X - int32(Origins.Z), Pixel.Y - int32(Origins.W))).W;
		Color = Color * Coverage;
	}

	const float Opacity = std::clamp(P.VessaUI_CompositeParams.Y, 0.f, 1.f);
	float Scale = Opacity;
	if (Domain.Get<FVessaUICompositePS::FClip>())
	{
		Scale *= CompositeClipRowCoverage(P, In.SvPosition);
	}
	Color = Color * Scale;

	const int32 Mode = int32(P.VessaUI_CompositeParams.X);
	if (Mode == 3)
	{
		float Alpha = Color.W;
		if (Alpha <= 0.f || !Dissolve(In.SvPosition, Alpha)) return false;
		Color = FVector4f(Color.X / Color.W, Color.Y / Color.W, Color.Z / Color.W, 1.f);
	}
	else if (Domain.Get<FVessaUICompositePS::FBackdrop>() && Mode >= 4)
	{
		const FIntPoint BackdropPixel(Pixel.X - int32(P.VessaUI_CompositeFlags.Y), Pixel.Y - int32(P.VessaUI_CompositeFlags.Z));
		Color = BlendWithBackdrop(Mode, Color, RHIShader::Load(P.VessaUI_BackdropTex, BackdropPixel));
	}
	Out.Color[0] = Color;
	return true;
}

// What a composite's quads share, settled once per draw and thread: whether the group is plain
// (its own texture, no underlay, clip, dissolve or backdrop blend) and held as 8-bit linear
// texels that can be read in place, and where they lie.
struct FUICompositeDrawSetup
{
	const FRHIShaderBindings* Bindings = nullptr;
	uint64 Draw = 0;
	bool bInPlace = false;
	bool bBGRA = false;
	FIntPoint Extent = FIntPoint(0, 0);
	const uint8* Base = nullptr;
	uint64 TexelStride = 0;
	float Scale = 0.f;
	int32 OriginX = 0, OriginY = 0;
};

const FUICompositeDrawSetup& UICompositeDrawSetupOf(const FVessaUICompositePS::FParameters& P, const FRHIShaderBindings& Bindings)
{
	thread_local FUICompositeDrawSetup Setup RHI_STARTUP_THREAD_LOCAL;
	const uint64 Now = RHIShader::GetShadingDrawId();
	if (Now != 0 && Setup.Draw == Now && Setup.Bindings == &Bindings) return Setup;
	Setup = FUICompositeDrawSetup();
	Setup.Bindings = &Bindings;
	Setup.Draw = Now;
	const FVessaUICompositePS::FPermutationDomain Domain(Bindings.PermutationId);
	const int32 Mode = int32(P.VessaUI_CompositeParams.X);
	const FRHITexture* Group = P.VessaUI_GroupTex ? P.VessaUI_GroupTex->GetReferencedTexture() : nullptr;
	const EPixelFormat Format = Group ? Group->GetFormat() : PF_Unknown;
	const bool bPlain = !Domain.Get<FVessaUICompositePS::FReadyTexture>() && !Domain.Get<FVessaUICompositePS::FClip>()
		&& !(P.VessaUI_CompositeFlags.X > 0.5f) && Mode != 3 && !(Domain.Get<FVessaUICompositePS::FBackdrop>() && Mode >= 4);
	Setup.bInPlace = bPlain && Group && (Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8) && !Group->IsSRGB() && Group->GetNumMips() >= 1
		&& Group->GetBytesPerTexel() == 4;
	if (!Setup.bInPlace) return Setup;
	Setup.bBGRA = Format == PF_B8G8R8A8;
	Setup.Extent = Group->GetDesc().GetMipExtent(0);
	Setup.Base = Group->GetMipData(0, 0);
	Setup.TexelStride = uint64(Group->GetNumSamples()) * 4u;
	Setup.Scale = std::clamp(P.VessaUI_CompositeParams.Y, 0.f, 1.f);
	Setup.OriginX = int32(P.VessaUI_CompositeOrigins.X);
	Setup.OriginY = int32(P.VessaUI_CompositeOrigins.Y);
	return Setup;
}

// A plain group is its texel times the opacity: the quad entry reads the four texels of an 8-bit
// linear group texture in place, decoded as a load decodes them (code / 255, an IEEE division,
// channel by channel side by side); every other group goes through the pixel entry.
uint32 MainPSUICompositeQuad(const FPixelShaderInput (&In)[4], uint32 Mask, FPixelShaderOutput (&Out)[4], const FRHIShaderBindings& Bindings)
{
	const FVessaUICompositePS::FParameters& P = Bindings.As<FVessaUICompositePS::FParameters>();
	const FUICompositeDrawSetup& Setup = UICompositeDrawSetupOf(P, Bindings);
	uint32 Kept = 0;
	if (!Setup.bInPlace)
	{
		for (int32 I = 0; I < 4; ++I)
			if ((Mask & (1u << I)) && MainPSUIComposite(In[I], Out[I], Bindings)) Kept |= 1u << I;
		return Kept;
	}
	for (int32 I = 0; I < 4; ++I)
	{
		if (!(Mask & (1u << I))) continue;
		const int32 X = int32(In[I].SvPosition.X) - Setup.OriginX, Y = int32(In[I].SvPosition.Y) - Setup.OriginY;
		FVector4f Color(0, 0, 0, 0);
		if (X >= 0 && Y >= 0 && X < Setup.Extent.X && Y < Setup.Extent.Y)
		{
			const uint8* T = Setup.Base + (uint64(Y) * uint64(Setup.Extent.X) + uint64(X)) * Setup.TexelStride;
#if defined(__SSE2__)
			int32 Word = 0;
			std::memcpy(&Word, T, 4);
			if (Word != 0)
			{
				const __m128i Zero = _mm_setzero_si128();
				const __m128i Codes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(Word), Zero), Zero);
				__m128 Decoded = _mm_div_ps(_mm_cvtepi32_ps(Codes), _mm_set1_ps(255.f));
				// Memory order is B, G, R, A for BGRA texels: R and B trade places.
				if (Setup.bBGRA) Decoded = _mm_shuffle_ps(Decoded, Decoded, _MM_SHUFFLE(3, 0, 1, 2));
				_mm_storeu_ps(&Color.X, Decoded);
			}
#else
			Color = FVector4f(float(T[Setup.bBGRA ? 2 : 0]) / 255.f, float(T[1]) / 255.f, float(T[Setup.bBGRA ? 0 : 2]) / 255.f, float(T[3]) / 255.f);
#endif
		}
		Out[I].Color[0] = Color * Setup.Scale;
		Kept |= 1u << I;
	}
	return Kept;
}

const bool GVessaUICompositeQuadEntry = (RHIShader::RegisterQuadFunction(&MainPSUIComposite, &MainPSUICompositeQuad), true);
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIComposite", "MainVS", &MainVSUIComposite)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIComposite", "MainPS", &MainPSUIComposite)
