/*
 * Creates the GPU objects used for UI drawing: blend states, vertex layouts, full-screen quad
 * geometry and a vertex buffer filled from CPU data. The work happens in the InitRHI overrides,
 * which build one RHI object and store it in the resource's own member. Blend states go through
 * Target and Create, layouts through MakeDeclaration, and the quad buffers through
 * MakeStaticBuffer. The shared objects are globals at the end of the file, while
 * FVessaUIVertexBuffer depends on the vertices its owner supplies before initialisation.
 */
#include "VessaUIRenderResources.h"

namespace
{
FBlendStateInitializerRHI::FRenderTarget Target(EBlendFactor ColorSrc, EBlendFactor ColorDest, EBlendFactor AlphaSrc, EBlendFactor AlphaDest)
{
	FBlendStateInitializerRHI::FRenderTarget Out;
	Out.ColorBlendOp = BO_Add;
	Out.ColorSrcBlend = ColorSrc;
	Out.ColorDestBlend = ColorDest;
	Out.AlphaBlendOp = BO_Add;
	Out.AlphaSrcBlend = AlphaSrc;
	Out.AlphaDestBlend = AlphaDest;
	Out.ColorWriteMask = CW_RGBA;
	return Out;
}

FVertexDeclarationRHIRef MakeDeclaration(std::initializer_list<std::pair<EVertexElementType, uint8>> Elements, uint16 Stride)
{
	FVertexDeclarationElementList List;
	uint8 Attribute = 0;
	// Attribute numbers come from list position, so reordering a list changes which shader input
	// receives which data. All elements read from stream 0.
	for (const auto& [Type, Offset] : Elements) List.Add(FVertexElement(0, Offset, Type, Attribute++, Stride));
	return RHICreateVertexDeclaration(List);
}

template <typename T>
FBufferRHIRef MakeStaticBuffer(const TCHAR* Name, const T* Data, uint32 Count, bool bIndex)
{
	FRHIResourceCreateInfo CreateInfo(Name, Data, uint32(sizeof(T) * Count));
	// The element size doubles as the index stride, so uint16 data makes a 16-bit index buffer.
	return bIndex ? RHICreateIndexBuffer(sizeof(T), sizeof(T) * Count, BUF_Static | BUF_IndexBuffer, CreateInfo)
				  : RHICreateVertexBuffer(sizeof(T) * Count, BUF_Static | BUF_VertexBuffer, CreateInfo);
}

// Field order has to agree with FVessaUIQuadVertexDeclaration: position at byte 0, U and V at 12,
// U1 and V1 at 20, with a stride of 28.
struct FQuadVertex
{
	float X, Y, Z, U, V, U1, V1;
};
static_assert(sizeof(FQuadVertex) == 28);
}

void FVessaUIBlendStateResource::Create(const FBlendStateInitializerRHI::FRenderTarget& Target0)
{
	FBlendStateInitializerRHI Initializer;
	Initializer.RenderTargets[0] = Target0;
	// The other targets are plain overwrite (source times one, destination times zero), so only
	// target 0 blends.
	for (int32 Index = 1; Index < MaxSimultaneousRenderTargets; ++Index) Initializer.RenderTargets[Index] = Target(BF_One, BF_Zero, BF_One, BF_Zero);
	// Without this flag the settings of target 0 would apply to all bound targets.
	Initializer.bUseIndependentRenderTargetBlendStates = true;
	Initializer.bUseAlphaToCoverage = false;
	BlendStateRHI = RHICreateBlendState(Initializer);
}

// Source plus destination times (1 - source): 0.5 over 0.5 gives 0.5 + 0.25 = 0.75.
void FVessaUIScreenBlendState::InitRHI(FRHICommandListBase&) { Create(Target(BF_One, BF_InverseSourceColor, BF_One, BF_InverseSourceAlpha)); }
// Colours multiply, so 0.5 over 0.5 gives 0.25; the alpha factors of zero and one leave
// destination alpha as it was.
void FVessaUIMultiplyBlendState::InitRHI(FRHICommandListBase&) { Create(Target(BF_DestColor, BF_Zero, BF_Zero, BF_One)); }
// White over a destination of 0.25 gives 0.75 + 0 = 0.75, and black leaves the destination colour
// unchanged.
void FVessaUIExclusionBlendState::InitRHI(FRHICommandListBase&) { Create(Target(BF_InverseDestColor, BF_InverseSourceColor, BF_One, BF_InverseSourceAlpha)); }
// Alpha accumulates as coverage: 0.5 over 0.5 gives 0.5 * 0.5 + 0.5 = 0.75.
void FVessaUIMaterialTranslucentBlendState::InitRHI(FRHICommandListBase&) { Create(Target(BF_SourceAlpha, BF_InverseSourceAlpha, BF_InverseDestAlpha, BF_One)); }
void FVessaUIMaterialAdditiveBlendState::InitRHI(FRHICommandListBase&) { Create(Target(BF_SourceAlpha, BF_One, BF_Zero, BF_InverseSourceAlpha)); }

void FVessaUIVertexDeclaration::InitRHI(FRHICommandListBase&)
{
	// Offsets leave no gaps: 12 bytes of position, 4 of colour, four pairs of floats up to 48, two
	// packed normals up to 56, and a last pair ending at the stride of 64.
	VertexDeclarationRHI = MakeDeclaration({{VET_Float3, 0}, {VET_Color, 12}, {VET_Float2, 16}, {VET_Float2, 24}, {VET_Float2, 32},
		{VET_Float2, 40}, {VET_PackedNormal, 48}, {VET_PackedNormal, 52}, {VET_Float2, 56}}, 64);
}

void FVessaUIQuadVertexDeclaration::InitRHI(FRHICommandListBase&)
{
	VertexDeclarationRHI = MakeDeclaration({{VET_Float3, 0}, {VET_Float2, 12}, {VET_Float2, 20}}, 28);
}

void FVessaUIMeshRegionVertexDeclaration::InitRHI(FRHICommandListBase&)
{
	VertexDeclarationRHI = MakeDeclaration({{VET_Float3, 0}, {VET_Float3, 12}}, 24);
}

void FVessaUIFullScreenQuadVertexBuffer::InitRHI(FRHICommandListBase&)
{
	// Clip space with y up; texture coordinates from the top left.
	const FQuadVertex Vertices[4] = {{-1, -1, 0, 0, 1, 0, 0}, {1, -1, 0, 1, 1, 0, 0}, {-1, 1, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 0, 0, 0}};
	VertexBufferRHI = MakeStaticBuffer(TEXT("VessaUIFullScreenQuadVertexBuffer"), Vertices, 4, false);
}

void FVessaUIFullScreenQuadIndexBuffer::InitRHI(FRHICommandListBase&)
{
	// Vertices 0 and 1 are the bottom corners, 2 and 3 the top ones. Both triangles share the
	// diagonal 0-3 and wind clockwise with y up.
	const uint16 Indices[6] = {0, 2, 3, 0, 3, 1};
	IndexBufferRHI = MakeStaticBuffer(TEXT("VessaUIFullScreenQuadIndexBuffer"), Indices, 6, true);
}

void FVessaUIFullScreenSlicedQuadIndexBuffer::InitRHI(FRHICommandListBase&)
{
	// A 4×4 lattice numbered row by row; two triangles per cell.
	uint16 Indices[54];
	int32 Next = 0;
	for (uint16 Row = 0; Row < 3; ++Row)
	{
		for (uint16 Column = 0; Column < 3; ++Column)
		{
			const uint16 V = uint16(Row * 4 + Column);
			// V is the cell's first corner, V + 1 its neighbour in the row and V + 4 the same
			// column one row on. Row 1, column 2 gives V = 6 and triangles 6, 11, 10 and 6, 7, 11.
			// The last cell has V = 10 and reaches index 15, the end of the lattice.
			for (uint16 Index : {V, uint16(V + 5), uint16(V + 4), V, uint16(V + 1), uint16(V + 5)}) Indices[Next++] = Index;
		}
	}
	IndexBufferRHI = MakeStaticBuffer(TEXT("VessaUIFullScreenSlicedQuadIndexBuffer"), Indices, 54, true);
}

void FVessaUIDummySceneColorResolveBuffer::InitRHI(FRHICommandListBase&)
{
	FRHIResourceCreateInfo CreateInfo(TEXT("FVessaUIDummySceneColorResolveBuffer"));
	VertexBufferRHI = RHICreateVertexBuffer(48, BUF_Static | BUF_VertexBuffer, CreateInfo);
}

void FVessaUIVertexBuffer::InitRHI(FRHICommandListBase&)
{
	// Releasing first means that an empty vertex array leaves a null buffer, not the previous one.
	VertexBufferRHI.SafeRelease();
	if (Vertices.Num() > 0)
	{
		const uint32 Size = uint32(Vertices.Num()) * uint32(sizeof(FVessaUIVertex));
		FRHIResourceCreateInfo CreateInfo(TEXT("VessaUIVertexBuffer"), Vertices.GetData(), Size);
		VertexBufferRHI = RHICreateVertexBuffer(Size, BUF_Dynamic | BUF_VertexBuffer, CreateInfo);
	}
	// Once the CPU copy is dropped, Vertices must be refilled before another InitRHI, which would
	// otherwise leave the buffer null.
	if (bDropVerticesAfterUpload) Vertices.Empty();
}

TGlobalResource<FVessaUIScreenBlendState> GVessaUIScreenBlendState;
TGlobalResource<FVessaUIMultiplyBlendState> GVessaUIMultiplyBlendState;
TGlobalResource<FVessaUIExclusionBlendState> GVessaUIExclusionBlendState;
TGlobalResource<FVessaUIMaterialTranslucentBlendState> GVessaUIMaterialTranslucentBlendState;
TGlobalResource<FVessaUIMaterialAdditiveBlendState> GVessaUIMaterialAdditiveBlendState;
TGlobalResource<FVessaUIVertexDeclaration> GVessaUIVertexDeclaration;
TGlobalResource<FVessaUIQuadVertexDeclaration> GVessaUIQuadVertexDeclaration;
TGlobalResource<FVessaUIMeshRegionVertexDeclaration> GVessaUIMeshRegionVertexDeclaration;
TGlobalResource<FVessaUIFullScreenQuadVertexBuffer> GVessaUIFullScreenQuadVertexBuffer;
TGlobalResource<FVessaUIFullScreenQuadIndexBuffer> GVessaUIFullScreenQuadIndexBuffer;
TGlobalResource<FVessaUIFullScreenSlicedQuadIndexBuffer> GVessaUIFullScreenSlicedQuadIndexBuffer;
TGlobalResource<FVessaUIDummySceneColorResolveBuffer> GVessaUIDummySceneColorResolveBuffer;
