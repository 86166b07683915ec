// The backdrop composite: draws an element's first quad over the current layer and writes the
// final pixel itself (the blend state is opaque), mixing the backdrop copy at the pixel with what
// the element's kind makes of it, by the element's coverage.
//
// - The copy's texel for layer pixel p is p − VessaUI_BackdropOrigin.xy; the levels cover the same
//   region at their own sizes, so they are read at the same normalized place.
// - Coverage: the element mask's alpha at the first UV (mask permutation), the element's clip
//   (the row of ClipDataTex its UV1.x names, at the pixel's point in the canvas, with its masks in
//   VessaUI_MaskTex0/1; outside it the pixel is not written), and the scene depth (dropped behind it; faded over
//   SceneDepthBlend units with depth fade).
// - Effect (kind 0): level 0, the effect's result.
// - Blur (kind 1): the levels blended at BlurStrength × the map's strength × the level count. The
//   map is read at the element's first UV: none 1; texture its channel (VessaUI_StrengthParams.w,
//   4 luminance); linear along start → end; radial from the inner to the outer radius;
//   procedural the clip-mask pattern (VessaUI_StrengthRange.z) at its frequency with the seed's
//   bits; each mapped from the start to the end strength.
// - Glass (kind 2): a rounded rectangle of the corner radii (top left, top right, bottom right,
//   bottom left) over the element's pixel size. Inside, the edge band of EdgeWidth curves by the
//   profile (squircle, circle, linear) and bends the backdrop inwards by Refraction (red and blue
//   spread by Dispersion), read from the pyramid at Frost × 5; then tint, saturation, brightness;
//   a highlight of HighlightWidth on the rim facing the light (LightAngle degrees, clockwise from
//   +x on screen) and an inner shadow of ShadowWidth on the rim facing away; all by Opacity and
//   anti-aliased at the rim. The shape-rows permutation takes the body's outline from
//   VessaUI_GlassShapeRows instead: the shape blend group's shapes merged as its hit test merges
//   them, relative to the element's centre.
#include "VessaUIShaders.h"
#include "VessaUIClipShading.h"
#include "VessaUIDataReading.h"
#include "VessaUIShaderMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using FParameters = FVessaUIBackdropCompositePS::FParameters;

void MainVS(const FVertexShaderInput& In, FVertexShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIBackdropCompositeVS::FParameters& P = Bindings.As<FVessaUIBackdropCompositeVS::FParameters>();
	const FVector4f& Position = In.Attributes[0];
	Out.Position = P.LocalToClip.TransformFVector4(FVector4f(Position.X, Position.Y, Position.Z, 1.f));
	Out.Interpolants[0] = FVector4f(In.Attributes[1].X, In.Attributes[1].Y, In.Attributes[2].X, In.Attributes[2].Y);
	// The element's mesh stands in its canvas: the pixel stage clips at this point.
	Out.Interpolants[1] = FVector4f(Position.X, Position.Y, Position.Z, 1.f);
	Out.NumInterpolants = 2;
}

float Saturate(float V) { return std::clamp(V, 0.f, 1.f); }

FVector4f Lerp(const FVector4f& A, const FVector4f& B, float T) { return A + (B - A) * T; }

FVector4f ReadLevel(const FParameters& P, int32 Level, FVector2f UV)
{
	const FRHITexture* Levels[6] = {P.VessaUI_Level0, P.VessaUI_Level1, P.VessaUI_Level2, P.VessaUI_Level3, P.VessaUI_Level4, P.VessaUI_Level5};
	return RHIShader::SampleLevel(Levels[std::clamp(Level, 0, 5)], P.VessaUI_LevelSampler, UV, 0.f);
}

FVector4f ReadLevels(const FParameters& P, float Level, FVector2f UV)
{
	Level = std::clamp(Level, 0.f, 5.f);
	const int32 Low = int32(std::floor(Level));
	const float T = Level - float(Low);
	const FVector4f A = ReadLevel(P, Low, UV);
	return T <= 0.f ? A : Lerp(A, ReadLevel(P, Low + 1, UV), T);
}

float ValueNoise(FVector2f X, uint32 Seed)
{
	auto Hash = [Seed](int32 I, int32 J) {
		uint32 H = uint32(I) * 374761393u + uint32(J) * 668265263u + Seed * 2246822519u;
		H = (H ^ (H >> 13)) * 1274126177u;
		return float((H ^ (H >> 16)) & 0xffffffu) / float(0x1000000);
	};
	const float FX = std::floor(X.X), FY = std::floor(X.Y), TX = X.X - FX, TY = X.Y - FY;
	const int32 I = int32(FX), J = int32(FY);
	const float SX = TX * TX * (3.f - 2.f * TX), SY = TY * TY * (3.f - 2.f * TY);
	const float A = Hash(I, J) + (Hash(I + 1, J) - Hash(I, J)) * SX;
	const float B = Hash(I, J + 1) + (Hash(I + 1, J + 1) - Hash(I, J + 1)) * SX;
	return A + (B - A) * SY;
}

float MapStrength(const FParameters& P, FVector2f UV)
{
	const int32 Kind = int32(P.VessaUI_StrengthParams.Y);
	const FVector4f& Pts = P.VessaUI_StrengthPoints;
	float T = 1.f;
	switch (Kind)
	{
	case 1:
	{
		const FVector4f V = RHIShader::SampleLevel(P.VessaUI_StrengthTex, P.VessaUI_StrengthSampler, UV, 0.f);
		const int32 Channel = int32(P.VessaUI_StrengthParams.W);
		T = Channel == 0 ? V.X : Channel == 1 ? V.Y : Channel == 2 ? V.Z : Channel == 3 ? V.W : VessaUIShaderMath::Luminance(V.X, V.Y, V.Z);
		break;
	}
	case 2:
	{
		const FVector2f D(Pts.Z - Pts.X, Pts.W - Pts.Y);
		const float Length2 = D.X * D.X + D.Y * D.Y;
		T = Length2 > 1e-10f ? ((UV.X - Pts.X) * D.X + (UV.Y - Pts.Y) * D.Y) / Length2 : 0.f;
		break;
	}
	case 3:
	{
		const float Distance = std::sqrt((UV.X - Pts.X) * (UV.X - Pts.X) + (UV.Y - Pts.Y) * (UV.Y - Pts.Y));
		T = (Distance - Pts.Z) / std::max(Pts.W - Pts.Z, 1e-5f);
		break;
	}
	case 4:
	{
		uint32 Seed;
		std::memcpy(&Seed, &Pts.X, sizeof(Seed));
		const float F = P.VessaUI_StrengthRange.W;
		const float DX = UV.X - 0.5f, DY = UV.Y - 0.5f;
		switch (int32(P.VessaUI_StrengthRange.Z))
		{
		case 0: T = UV.X; break;
		case 1: T = 2.f * std::sqrt(DX * DX + DY * DY); break;
		case 2: T = std::atan2(DY, DX) / 6.2831853f + 0.5f; break;
		case 3: T = std::abs(DX) + std::abs(DY); break;
		case 4: T = UV.Y * F - std::floor(UV.Y * F); break;
		case 5: T = float((int32(std::floor(UV.X * F)) + int32(std::floor(UV.Y * F))) & 1); break;
		default: T = ValueNoise(FVector2f(UV.X * F, UV.Y * F), Seed); break;
		}
		break;
	}
	default: return 1.f;
	}
	T = Saturate(T);
	return P.VessaUI_StrengthRange.X + (P.VessaUI_StrengthRange.Y - P.VessaUI_StrengthRange.X) * T;
}

// Signed distance to the rounded rectangle over Size (negative inside).
float RoundedRect(FVector2f Q, FVector2f Size, const FVector4f& Radii)
{
	const FVector2f Half(Size.X * 0.5f, Size.Y * 0.5f);
	float R = Q.X < Half.X ? (Q.Y < Half.Y ? Radii.X : Radii.W) : (Q.Y < Half.Y ? Radii.Y : Radii.Z);
	R = std::clamp(R, 0.f, std::min(Half.X, Half.Y));
	const float PX = std::abs(Q.X - Half.X) - (Half.X - R), PY = std::abs(Q.Y - Half.Y) - (Half.Y - R);
	const float OX = std::max(PX, 0.f), OY = std::max(PY, 0.f);
	return std::sqrt(OX * OX + OY * OY) + std::min(std::max(PX, PY), 0.f) - R;
}

// Signed distance of a shape blend group's rows at a point relative to the element's centre (y
// down, as the rows are built for the glass widget): the rows' shapes merged by their operations
// with the header's smoothness, as the glass's hit test evaluates them.
float GlassShapeRowsDistance(const FVector4f* Rows, int32 NumRows, FVector2f Point)
{
	constexpr int32 RowsPerShape = 4, MaxShapes = 32;
	const int32 Count = std::min(std::clamp(int32(std::floor(Rows[0].X + 0.5f)), 0, MaxShapes), (NumRows - 1) / RowsPerShape);
	if (Count == 0) return 1e6f;
	const float K = std::max(Rows[0].Y, 1e-4f);
	float D = 0.f;
	for (int32 I = 0; I < Count; ++I)
	{
		const FVector4f* Row = &Rows[1 + RowsPerShape * I];
		const FVector2f Rel(Point.X - Row[1].X, Point.Y - Row[1].Y);
		const FVector2f Local(Row[0].X * Rel.X + Row[0].Y * Rel.Y, Row[0].Z * Rel.X + Row[0].W * Rel.Y);
		const float Dist = VessaRoundedRectDistance(Local, FVector2f(Row[1].Z, Row[1].W), Row[2]);
		const int32 Op = int32(std::floor(Row[3].X + 0.5f));
		if (I == 0)
		{
			D = Op == 1 ? 1e6f : Dist;
			continue;
		}
		if (Op == 1)
		{
			const float H = Saturate(0.5f + 0.5f * (Dist + D) / K);
			D = H * (Dist + D) - Dist + K * H * (1.f - H);
		}
		else if (Op == 2)
		{
			const float H = Saturate(0.5f + 0.5f * (D - Dist) / K);
			D = Dist + H * (D - Dist) + K * H * (1.f - H);
		}
		else
		{
			const float H = Saturate(0.5f + 0.5f * (Dist - D) / K);
			D = Dist + H * (D - Dist) - K * H * (1.f - H);
		}
	}
	return D;
}

// The glass body's signed distance at Q (element units from its top left, y down): the shape blend
// group's outline with the shape-rows permutation, else the rounded rectangle of its corners.
float GlassDistance(const FParameters& P, bool bShapeRows, FVector2f Q, FVector2f Size)
{
	if (bShapeRows) return GlassShapeRowsDistance(P.VessaUI_GlassShapeRows, 129, FVector2f(Q.X - Size.X * 0.5f, Q.Y - Size.Y * 0.5f));
	return RoundedRect(Q, Size, P.VessaUI_GlassCorners);
}

FVector4f Glass(const FParameters& P, bool bShapeRows, FVector2f UV, FVector2f DUVDX, FVector2f BackdropUV, float& InOutCoverage)
{
	const FVector2f Size(std::max(P.VessaUI_BackdropFlags.Z, 1e-3f), std::max(P.VessaUI_BackdropFlags.W, 1e-3f));
	const FVector2f Q(UV.X * Size.X, UV.Y * Size.Y);
	auto Distance = [&](FVector2f At) { return GlassDistance(P, bShapeRows, At, Size); };
	const float D = Distance(Q);
	const float Step = 0.5f;
	FVector2f N(Distance(Q + FVector2f(Step, 0.f)) - Distance(Q - FVector2f(Step, 0.f)), Distance(Q + FVector2f(0.f, Step)) - Distance(Q - FVector2f(0.f, Step)));
	const float NLength = std::sqrt(N.X * N.X + N.Y * N.Y);
	N = NLength > 1e-6f ? FVector2f(N.X / NLength, N.Y / NLength) : FVector2f(0.f, 0.f);

	// Screen pixels per element unit, from how fast the element's coordinate runs across pixels.
	const float UnitsPerPixel = std::sqrt(DUVDX.X * Size.X * DUVDX.X * Size.X + DUVDX.Y * Size.Y * DUVDX.Y * Size.Y);
	const float PixelsPerUnit = UnitsPerPixel > 1e-6f ? 1.f / UnitsPerPixel : 1.f;

	const FVector4f& Refraction = P.VessaUI_GlassRefraction;
	const float E = Saturate(-D / std::max(Refraction.X, 0.5f));
	float H = E;
	switch (int32(Refraction.Z))
	{
	case 0: H = 1.f - std::pow(1.f - E, 4.f); break;
	case 1: H = std::sqrt(std::max(0.f, 1.f - (1.f - E) * (1.f - E))); break;
	default: break;
	}
	const FVector4f& Tone = P.VessaUI_GlassTone;
	const float Bend = Refraction.Y * (1.f - H) * PixelsPerUnit;
	const FVector2f Texel(1.f / std::max(P.VessaUI_BackdropOrigin.Z, 1.f), 1.f / std::max(P.VessaUI_BackdropOrigin.W, 1.f));
	auto At = [&](float Spread) {
		return FVector2f(BackdropUV.X - N.X * Bend * Spread * Texel.X, BackdropUV.Y - N.Y * Bend * Spread * Texel.Y);
	};
	const float Level = Refraction.W * 5.f;
	const float Dispersion = std::max(Tone.W, 0.f);
	FVector4f C = ReadLevels(P, Level, At(1.f));
	if (Dispersion > 0.f)
	{
		C.X = ReadLevels(P, Level, At(1.f + Dispersion)).X;
		C.Z = ReadLevels(P, Level, At(std::max(1.f - Dispersion, 0.f))).Z;
	}

	const FVector4f& Tint = P.VessaUI_GlassTint;
	const float TS = Saturate(Tint.W);
	C = FVector4f(C.X + (Tint.X - C.X) * TS, C.Y + (Tint.Y - C.Y) * TS, C.Z + (Tint.Z - C.Z) * TS, C.W);
	const float L = VessaUIShaderMath::Luminance(C.X, C.Y, C.Z);
	C = FVector4f(L + (C.X - L) * Tone.X + Tone.Y, L + (C.Y - L) * Tone.X + Tone.Y, L + (C.Z - L) * Tone.X + Tone.Y, C.W);

	const FVector4f& Light = P.VessaUI_GlassLight;
	const float Angle = Light.Y * 3.14159265f / 180.f;
	const float Facing = N.X * std::cos(Angle) + N.Y * std::sin(Angle);
	const float Rim = Saturate(1.f - (-D) / std::max(Light.X, 1e-3f)) * std::max(Facing, 0.f) * Saturate(P.VessaUI_GlassHighlight.W);
	C = FVector4f(C.X + P.VessaUI_GlassHighlight.X * Rim, C.Y + P.VessaUI_GlassHighlight.Y * Rim, C.Z + P.VessaUI_GlassHighlight.Z * Rim, C.W);
	const float Shade = 1.f - Saturate(Light.W) * Saturate(1.f - (-D) / std::max(Light.Z, 1e-3f)) * std::max(-Facing, 0.f);
	C = FVector4f(Saturate(C.X * Shade), Saturate(C.Y * Shade), Saturate(C.Z * Shade), C.W);

	InOutCoverage *= Saturate(0.5f - D * PixelsPerUnit) * Saturate(Tone.Z);
	return C;
}

// The element's clip: the row of ClipDataTex that its vertices name in UV1.x, at the pixel's point
// in the canvas.
float BackdropClip(const FParameters& P, const FPixelShaderInput& In)
{
	return VessaUIDataReading::ElementClipCoverage(P, In, 1);
}

bool MainPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FParameters& P = Bindings.As<FParameters>();
	const FVessaUIBackdropCompositePS::FPermutationDomain Domain(Bindings.PermutationId);
	const FVector2f UV = In.UV(0);
	const FVector4f& Origin = P.VessaUI_BackdropOrigin;
	const FVector2f BackdropUV((In.SvPosition.X - Origin.X) / std::max(Origin.Z, 1.f), (In.SvPosition.Y - Origin.Y) / std::max(Origin.W, 1.f));
	const FVector4f Backdrop = RHIShader::SampleLevel(P.VessaUI_BackdropTex, P.VessaUI_LevelSampler, BackdropUV, 0.f);

	float Coverage = 1.f;
	if (Domain.Get<FVessaUIBackdropCompositePS::FElementMask>()) Coverage *= RHIShader::SampleLevel(P.MaskTex, P.MaskTexSampler, UV, 0.f).W;
	const float Clip = BackdropClip(P, In);
	// Outside the clip the layer keeps what it holds: the copy is not written back either.
	if (Clip <= 0.f) return false;
	Coverage *= Clip;
	if (Domain.Get<FVessaUIBackdropCompositePS::FSceneDepth>())
	{
		float Fade = 1.f;
		const float FadeDistance = P.SceneDepthFade != 0 ? P.SceneDepthBlend : 0.f;
		if (!VessaUIShaderMath::SceneDepthVisible(P.SceneDepthTex, P.SceneDepthTexSampler, P.SceneDepthTextureScaleOffset, In.SvPosition, P.ViewSizeInv,
				FadeDistance, Fade))
			return false;
		Coverage *= Fade;
	}

	FVector4f Color;
	switch (Domain.Get<FVessaUIBackdropCompositePS::FBackdropKind>())
	{
	case 1:
	{
		const float Strength = std::max(P.VessaUI_StrengthParams.X, 0.f) * MapStrength(P, UV);
		Color = ReadLevels(P, Strength * P.VessaUI_StrengthParams.Z, BackdropUV);
		break;
	}
	case 2: Color = Glass(P, Domain.Get<FVessaUIBackdropCompositePS::FGlassShape>(), UV, In.DUVDX(0), BackdropUV, Coverage); break;
	default: Color = ReadLevel(P, 0, BackdropUV); break;
	}
	Out.Color[0] = Lerp(Backdrop, Color, Saturate(Coverage));
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIBackdropComposite", "MainVS", &MainVS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIBackdropComposite", "MainPS", &MainPS)
