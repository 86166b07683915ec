// The jump flood that turns a group's coverage into a distance field.
//
// Each seed texel holds two seeds: in xy the centre of the nearest covered texel found so far,
// in zw that of the nearest uncovered one, -1 where none is known yet. A texel counts as
// covered when its alpha is at least one half. The init pass (VessaUI_FloodParams.x = 0) plants
// every texel's own seed; a step of size s (VessaUI_FloodParams.x) looks at the eight texels s
// away and keeps, for each of the two, the nearest seed any of the nine holds. After the steps
// P/2 … 1 and one more 1, |p − seed| is the distance to the edge within a pixel.
#include "RenderGraphResources.h"
#include "VessaUIShaders.h"

#include <cmath>
#include <limits>

namespace
{
bool InitPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIJumpFloodInitPS::FParameters& P = Bindings.As<FVessaUIJumpFloodInitPS::FParameters>();
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	const float Alpha = RHIShader::Load(P.VessaUI_FloodSource ? P.VessaUI_FloodSource->GetRHI() : nullptr, Pixel).W;
	const float X = float(Pixel.X) + 0.5f, Y = float(Pixel.Y) + 0.5f;
	Out.Color[0] = Alpha >= 0.5f ? FVector4f(X, Y, -1.f, -1.f) : FVector4f(-1.f, -1.f, X, Y);
	return true;
}

float DistanceSquared(float X, float Y, float SeedX, float SeedY)
{
	if (SeedX < 0.f) return std::numeric_limits<float>::max();
	const float DX = SeedX - X, DY = SeedY - Y;
	return DX * DX + DY * DY;
}

bool StepPS(const FPixelShaderInput& In, FPixelShaderOutput& Out, const FRHIShaderBindings& Bindings)
{
	const FVessaUIJumpFloodStepPS::FParameters& P = Bindings.As<FVessaUIJumpFloodStepPS::FParameters>();
	const FRHITexture* Source = P.VessaUI_FloodSource ? P.VessaUI_FloodSource->GetRHI() : nullptr;
	const int32 Step = int32(P.VessaUI_FloodParams.X);
	const int32 W = int32(P.VessaUI_FloodParams.Y), H = int32(P.VessaUI_FloodParams.Z);
	const FIntPoint Pixel(int32(In.SvPosition.X), int32(In.SvPosition.Y));
	const float X = float(Pixel.X) + 0.5f, Y = float(Pixel.Y) + 0.5f;
	FVector4f Best(-1.f, -1.f, -1.f, -1.f);
	float BestInside = std::numeric_limits<float>::max(), BestOutside = std::numeric_limits<float>::max();
	for (int32 DY = -1; DY <= 1; ++DY)
	{
		for (int32 DX = -1; DX <= 1; ++DX)
		{
			const FIntPoint At(Pixel.X + DX * Step, Pixel.Y + DY * Step);
			if (At.X < 0 || At.Y < 0 || At.X >= W || At.Y >= H) continue;
			const FVector4f Seeds = RHIShader::Load(Source, At);
			const float Covered = DistanceSquared(X, Y, Seeds.X, Seeds.Y);
			if (Covered < BestInside)
			{
				BestInside = Covered;
				Best.X = Seeds.X;
				Best.Y = Seeds.Y;
			}
			const float Uncovered = DistanceSquared(X, Y, Seeds.Z, Seeds.W);
			if (Uncovered < BestOutside)
			{
				BestOutside = Uncovered;
				Best.Z = Seeds.Z;
				Best.W = Seeds.W;
			}
		}
	}
	Out.Color[0] = Best;
	return true;
}
}

IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIJumpFlood", "InitPS", &InitPS)
IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/VessaGUI/Private/VessaUIJumpFlood", "StepPS", &StepPS)
