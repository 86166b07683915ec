#pragma once
// The render resources every UI pass shares, made once as the program starts and released at
// its end: five blend states the hardware does alone, three vertex layouts, the full-screen
// quad, a nine-slice index list and the resolve pass's placeholder stream.
#include "Containers/Array.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "RenderResource.h"

// The 64-byte vertex of UI geometry.
struct FVessaUIVertex
{
	FVector3f Position = FVector3f(0, 0, 0);
	FColor Color = FColor(255, 255, 255, 255);
	FVector2f UV0 = FVector2f(0, 0);
	FVector2f UV1 = FVector2f(0, 0);
	FVector2f UV2 = FVector2f(0, 0);
	FVector2f UV3 = FVector2f(0, 0);
	uint32 PackedNormal = 0;
	uint32 PackedTangent = 0;
	FVector2f Extra = FVector2f(0, 0);
};
static_assert(sizeof(FVessaUIVertex) == 64, "UI vertices are 64 bytes without gaps");

class FVessaUIBlendStateResource : public FRenderResource
{
public:
	FBlendStateRHIRef BlendStateRHI;
	void ReleaseRHI() override { BlendStateRHI.SafeRelease(); }

protected:
	// Target 0 as given; targets 1..7 copy the source unblended.
	void Create(const FBlendStateInitializerRHI::FRenderTarget& Target0);
};

#define VESSAUI_DECLARE_BLEND_STATE(Name, Global) \
	class Name : public FVessaUIBlendStateResource \
	{ \
	public: \
		void InitRHI(FRHICommandListBase&) override; \
	}; \
	extern TGlobalResource<Name> Global;
VESSAUI_DECLARE_BLEND_STATE(FVessaUIScreenBlendState, GVessaUIScreenBlendState)
VESSAUI_DECLARE_BLEND_STATE(FVessaUIMultiplyBlendState, GVessaUIMultiplyBlendState)
VESSAUI_DECLARE_BLEND_STATE(FVessaUIExclusionBlendState, GVessaUIExclusionBlendState)
VESSAUI_DECLARE_BLEND_STATE(FVessaUIMaterialTranslucentBlendState, GVessaUIMaterialTranslucentBlendState)
VESSAUI_DECLARE_BLEND_STATE(FVessaUIMaterialAdditiveBlendState, GVessaUIMaterialAdditiveBlendState)
#undef VESSAUI_DECLARE_BLEND_STATE

#define VESSAUI_DECLARE_RESOURCE(Name, Base, Global) \
	class Name : public Base \
	{ \
	public: \
		void InitRHI(FRHICommandListBase&) override; \
	}; \
	extern TGlobalResource<Name> Global;
VESSAUI_DECLARE_RESOURCE(FVessaUIVertexDeclaration, FVertexDeclarationResource, GVessaUIVertexDeclaration)
VESSAUI_DECLARE_RESOURCE(FVessaUIQuadVertexDeclaration, FVertexDeclarationResource, GVessaUIQuadVertexDeclaration)
VESSAUI_DECLARE_RESOURCE(FVessaUIMeshRegionVertexDeclaration, FVertexDeclarationResource, GVessaUIMeshRegionVertexDeclaration)
VESSAUI_DECLARE_RESOURCE(FVessaUIFullScreenQuadVertexBuffer, FVertexBuffer, GVessaUIFullScreenQuadVertexBuffer)
VESSAUI_DECLARE_RESOURCE(FVessaUIFullScreenQuadIndexBuffer, FIndexBuffer, GVessaUIFullScreenQuadIndexBuffer)
VESSAUI_DECLARE_RESOURCE(FVessaUIFullScreenSlicedQuadIndexBuffer, FIndexBuffer, GVessaUIFullScreenSlicedQuadIndexBuffer)
VESSAUI_DECLARE_RESOURCE(FVessaUIDummySceneColorResolveBuffer, FVertexBuffer, GVessaUIDummySceneColorResolveBuffer)
#undef VESSAUI_DECLARE_RESOURCE

// The vertices of one UI mesh section on the GPU. Each initialisation makes a buffer of exactly
// the current vertices; an empty array makes none, and a section without a buffer draws nothing.
class FVessaUIVertexBuffer : public FVertexBuffer
{
public:
	TArray<FVessaUIVertex> Vertices;
	// Frees the CPU copy once it is on the GPU.
	bool bDropVerticesAfterUpload = false;

	void InitRHI(FRHICommandListBase& RHICmdList) override;
	FString GetFriendlyName() const override { return TEXT("FVessaUIVertexBuffer"); }
};
