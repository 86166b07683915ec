// Vertex fetch and shading. In come the draw's vertex streams, its vertex declaration and the
// vertex shader; out goes one FVertexShaderOutput per vertex index the primitives use, each shaded
// once. An attribute whose element lies past its buffer's end is left at (0, 0, 0, 1), as is every
// attribute the declaration does not feed; the outputs start at (0, 0, 0, 1) with no interpolants.
#include "RHIRasterStages.h"
#include "Async/ParallelFor.h"
#include "Math/Float16.h"
#include "Math/PackedNormal.h"

#include <cstring>

namespace RHIRaster
{
namespace
{
FVector4f FetchAttribute(EVertexElementType Type, const uint8* P)
{
	float F[4] = {0, 0, 0, 1};
	switch (Type)
	{
	case VET_Float1: std::memcpy(F, P, 4); break;
	case VET_Float2: std::memcpy(F, P, 8); break;
	case VET_Float3: std::memcpy(F, P, 12); break;
	case VET_Float4: std::memcpy(F, P, 16); break;
	case VET_PackedNormal:
		for (int32 I = 0; I < 4; ++I) F[I] = float(int8(P[I])) / 127.f;
		break;
	case VET_UByte4:
		for (int32 I = 0; I < 4; ++I) F[I] = float(P[I]);
		break;
	case VET_UByte4N:
		for (int32 I = 0; I < 4; ++I) F[I] = float(P[I]) / 255.f;
		break;
	case VET_Color:
		F[0] = P[2] / 255.f;
		F[1] = P[1] / 255.f;
		F[2] = P[0] / 255.f;
		F[3] = P[3] / 255.f;
		break;
	case VET_Half2:
	case VET_Half4:
	{
		uint16 H[4] = {0, 0, 0, 0};
		std::memcpy(H, P, Type == VET_Half2 ? 4 : 8);
		for (int32 I = 0; I < (Type == VET_Half2 ? 2 : 4); ++I) F[I] = FFloat16::FromBits(H[I]);
		break;
	}
	case VET_UInt: { uint32 U; std::memcpy(&U, P, 4); F[0] = float(U); break; }
	default: break;
	}
	return FVector4f(F[0], F[1], F[2], F[3]);
}

uint32 ElementBytes(EVertexElementType Type)
{
	switch (Type)
	{
	case VET_Float1: case VET_PackedNormal: case VET_UByte4: case VET_UByte4N: case VET_Color: case VET_Half2: case VET_UInt: return 4;
	case VET_Float2: case VET_Half4: return 8;
	case VET_Float3: return 12;
	case VET_Float4: return 16;
	default: return 0;
	}
}
}

void ShadeVertex(const FVertexShading& Job, uint32 Idx)
{
	FVertexShaderInput In;
	for (FVector4f& A : In.Attributes) A = FVector4f(0, 0, 0, 1);
	const int64 VertexId = int64(Job.BaseVertexIndex) + Idx;
	In.VertexId = uint32(VertexId);
	In.InstanceId = Job.Instance;
	if (Job.Elements)
		for (const FVertexElement& E : *Job.Elements)
		{
			const FVertexStream& Stream = Job.Streams[E.StreamIndex];
			if (!Stream.Buffer) continue;
			const uint64 Element = E.bUseInstanceIndex ? uint64(Job.FirstInstance + Job.Instance) : uint64(VertexId);
			const uint64 Offset = Stream.Offset + E.Offset + E.Stride * Element;
			if (Offset + ElementBytes(E.Type) > Stream.Buffer->GetSize()) continue;
			In.Attributes[E.AttributeIndex] = FetchAttribute(E.Type, Stream.Buffer->GetData() + Offset);
		}
	// Reset where it lies: assigning a fresh output builds it aside and copies it over,
	// twice the stores for the same bytes.
	FVertexShaderOutput& Out = Job.Outputs[Idx];
	Out.Position = FVector4f(0, 0, 0, 1);
	for (FVector4f& I : Out.Interpolants) I = FVector4f(0, 0, 0, 1);
	Out.NumInterpolants = 0;
	Job.VS->Function(In, Out, *Job.Bindings);
	Out.NumInterpolants = FMath::Clamp(Out.NumInterpolants, 0, MaxShaderInterpolants);
}

void ShadeVertexList(const FVertexShading& Job, const uint32* ToShade, int32 NumToShade, uint64 DrawId)
{
	// Each vertex writes its own output, so a large draw's vertices are shaded on the workers
	// in runs; a small one's are not worth handing over.
	constexpr int32 VerticesPerLane = 2048;
	if (NumToShade >= 2 * VerticesPerLane)
	{
		ParallelFor(TEXT("RHIVertexShading"), (NumToShade + VerticesPerLane - 1) / VerticesPerLane, 1, [&Job, ToShade, NumToShade, DrawId](int32 Run) {
			const FShadingDrawScope LaneScope(DrawId);
			const int32 End = FMath::Min(NumToShade, (Run + 1) * VerticesPerLane);
			for (int32 K = Run * VerticesPerLane; K < End; ++K) ShadeVertex(Job, ToShade[K]);
		});
	}
	else
		for (int32 K = 0; K < NumToShade; ++K) ShadeVertex(Job, ToShade[K]);
}
}
