// Wireframe: a triangle's three edges as one-pixel lines within a tile, each pixel shaded at its
// centre and written sample by sample through the general writer. Edges bin as filled triangles
// do, so a line never leaves its triangle's box.
#include "RHIRasterWriter.h"

namespace RHIRaster
{
void RasterizeWireInTile(const FDrawContext& C, const FSetupTriangle& T, const FIntRect& Tile)
{
	FVector4f Interp[MaxShaderInterpolants];
	FVector4f Zero[MaxShaderInterpolants];
	for (FVector4f& Z : Zero) Z = FVector4f(0, 0, 0, 0);
	for (int32 I = 0; I < 3; ++I)
	{
		const int32 J = I == 2 ? 0 : I + 1;
		const float AX = float(T.X[I]) / SubPixelOne, AY = float(T.Y[I]) / SubPixelOne;
		const float BX = float(T.X[J]) / SubPixelOne, BY = float(T.Y[J]) / SubPixelOne;
		const int32 Steps = FMath::Max(1, int32(std::ceil(FMath::Max(std::fabs(BX - AX), std::fabs(BY - AY)))));
		for (int32 S = 0; S <= Steps; ++S)
		{
			const float F = float(S) / float(Steps);
			const int32 PX = int32(std::floor(AX + (BX - AX) * F)), PY = int32(std::floor(AY + (BY - AY) * F));
			if (!Tile.Contains(FIntPoint(PX, PY)) || PX < T.MinX || PX > T.MaxX || PY < T.MinY || PY > T.MaxY) continue;
			const float CX = float(PX * SubPixelOne + SubPixelOne / 2), CY = float(PY * SubPixelOne + SubPixelOne / 2);
			InterpolateAt(C, T, CX, CY, Interp);
			FPixelShaderInput In;
			In.Interpolants = Interp;
			In.DDX = In.DDY = Zero;
			In.NumInterpolants = C.NumInterpolants;
			In.bIsFrontFace = T.bFrontFace;
			const float Z = DepthAt(T, CX, CY);
			In.SvPosition = FVector4f(PX + 0.5f, PY + 0.5f, Z, 1.f);
			FPixelShaderOutput Out;
			if (C.PS && !C.PS(In, Out, *C.PSBindings)) continue;
			for (int32 Smp = 0; Smp < C.NumSamples; ++Smp)
				if (TestDepth(C, PX, PY, Smp, Z) && C.PS) WriteSample(C, Out, PX, PY, Smp);
		}
	}
}
}
