/*
 * Collects what a draw needs on one list object, then draws with it. A caller describes its
 * targets in an FRHIRenderPassInfo and opens a pass, lets ApplyCachedRenderTargets copy the pass's
 * formats and sample count into a pipeline initializer, sets that pipeline, binds streams and
 * shader values, and draws. Shader values are kept per shader and not in the pipeline. Texture and
 * buffer calls keep nothing on the list: they pass straight through to the global RHI functions.
 */
#pragma once
// The command list that render commands receive. On this RHI every call takes effect at once:
// a draw has written its pixels when it returns. The immediate list is the render thread's;
// passes of a render graph get their own lists.
#include "CoreTypes.h"
#include "RHI.h"
#include "RHIShader.h"

// The texture pointers are raw, so this structure keeps no target alive; whoever fills it must
// hold the references while it is in use.
struct FRHIRenderPassInfo
{
	struct FColorEntry
	{
		FRHITexture* RenderTarget = nullptr;
		FRHITexture* ResolveTarget = nullptr;
		int32 ArraySlice = -1;	// -1: slice 0
		uint8 MipIndex = 0;
		ERenderTargetActions Action = ERenderTargetActions::DontLoad_DontStore;
	};
	struct FDepthStencilEntry
	{
		FRHITexture* DepthStencilTarget = nullptr;
		EDepthStencilTargetActions Action = EDepthStencilTargetActions::DontLoad_DontStore;
		// An entry filled by hand starts with no depth or stencil access, whereas the constructors
		// below default to writing both.
		EExclusiveDepthStencil ExclusiveDepthStencil = EExclusiveDepthStencil::DepthNop_StencilNop;
	};
	FColorEntry ColorRenderTargets[MaxSimultaneousRenderTargets];
	FDepthStencilEntry DepthStencilRenderTarget;

	FRHIRenderPassInfo() = default;
	// The third texture's role depends on the argument count: (A, Action, B) makes B the resolve
	// target, while (A, Action, B, DepthActions) picks the next constructor and makes B the depth
	// target.
	FRHIRenderPassInfo(FRHITexture* ColorRT, ERenderTargetActions ColorAction, FRHITexture* ResolveRT = nullptr)
	{
		ColorRenderTargets[0].RenderTarget = ColorRT;
		ColorRenderTargets[0].ResolveTarget = ResolveRT;
		ColorRenderTargets[0].Action = ColorAction;
	}
	// Leaves the resolve target null; a pass that needs colour, resolve and depth must set
	// ResolveTarget afterwards.
	FRHIRenderPassInfo(FRHITexture* ColorRT, ERenderTargetActions ColorAction, FRHITexture* DepthRT,
		EDepthStencilTargetActions DepthActions, EExclusiveDepthStencil InExclusive = EExclusiveDepthStencil::DepthWrite_StencilWrite)
		: FRHIRenderPassInfo(ColorRT, ColorAction)
	{
		DepthStencilRenderTarget.DepthStencilTarget = DepthRT;
		DepthStencilRenderTarget.Action = DepthActions;
		DepthStencilRenderTarget.ExclusiveDepthStencil = InExclusive;
	}
	// Depth-only pass: every colour entry keeps its null target. The type of the second argument
	// selects this overload over the colour one.
	FRHIRenderPassInfo(FRHITexture* DepthRT, EDepthStencilTargetActions DepthActions,
		EExclusiveDepthStencil InExclusive = EExclusiveDepthStencil::DepthWrite_StencilWrite)
	{
		DepthStencilRenderTarget.DepthStencilTarget = DepthRT;
		DepthStencilRenderTarget.Action = DepthActions;
		DepthStencilRenderTarget.ExclusiveDepthStencil = InExclusive;
	}
	RHI_API int32 GetNumColorRenderTargets() const;
};

struct FBoundShaderStateInput
{
	FRHIVertexDeclaration* VertexDeclarationRHI = nullptr;
	FRHIVertexShader* VertexShaderRHI = nullptr;
	FRHIPixelShader* PixelShaderRHI = nullptr;
};

// The target fields must describe the bound pass, so call ApplyCachedRenderTargets after the
// targets are bound and before setting the pipeline.
struct FGraphicsPipelineStateInitializer
{
	FBoundShaderStateInput BoundShaderState;
	FRHIBlendState* BlendState = nullptr;
	FRHIRasterizerState* RasterizerState = nullptr;
	FRHIDepthStencilState* DepthStencilState = nullptr;
	EPrimitiveType PrimitiveType = PT_TriangleList;
	uint32 RenderTargetsEnabled = 0;
	// The empty braces zero the array, and zero is PF_Unknown, so unused slots read as having no
	// format.
	EPixelFormat RenderTargetFormats[MaxSimultaneousRenderTargets] = {};
	EPixelFormat DepthStencilTargetFormat = PF_Unknown;
	uint16 NumSamples = 1;
};

struct FRHITransitionInfo
{
	FRHITransitionInfo() = default;
	FRHITransitionInfo(FRHITexture* InTexture, ERHIAccess InBefore, ERHIAccess InAfter) : Texture(InTexture), AccessBefore(InBefore), AccessAfter(InAfter) {}
	FRHITexture* Texture = nullptr;
	ERHIAccess AccessBefore = ERHIAccess::Unknown;
	ERHIAccess AccessAfter = ERHIAccess::Unknown;
};

class FRHICommandListBase
{
public:
	// Virtual so that deleting a list through this base also runs the derived destructor.
	virtual ~FRHICommandListBase() = default;
};

class FRHICommandList : public FRHICommandListBase
{
public:
	RHI_API void BeginRenderPass(const FRHIRenderPassInfo& Info, const TCHAR* Name);
	RHI_API void EndRenderPass();
	bool IsInsideRenderPass() const { return bInsideRenderPass; }
	// Called by a render graph whose pass already bound its targets: sets them without loads.
	RHI_API void SetRenderTargetsNoLoad(const FRHIRenderPassInfo& Info);

	RHI_API void SetViewport(float MinX, float MinY, float MinZ, float MaxX, float MaxY, float MaxZ);
	RHI_API void SetScissorRect(bool bEnable, uint32 MinX, uint32 MinY, uint32 MaxX, uint32 MaxY);
	// Fills the number of samples and target formats of the bound pass into a pipeline.
	RHI_API void ApplyCachedRenderTargets(FGraphicsPipelineStateInitializer& Init) const;
	// StencilRef is passed beside the initializer, so one description can serve draws with
	// different reference values.
	RHI_API void SetGraphicsPipelineState(const FGraphicsPipelineStateInitializer& Init, uint32 StencilRef = 0);
	RHI_API void SetStreamSource(uint32 StreamIndex, FRHIBuffer* VertexBuffer, uint32 Offset);

	// Parameters: a whole structure with its layout, or loose values by name.
	RHI_API void SetShaderParameters(FRHIResource* Shader, const FShaderParametersMetadata* Layout, const void* Parameters);
	// Value is untyped, so NumBytes must be the exact size of what it points to.
	RHI_API void SetShaderValue(FRHIResource* Shader, FName Name, const void* Value, uint32 NumBytes);
	RHI_API void SetShaderTexture(FRHIResource* Shader, FName Name, FRHITexture* Texture);
	RHI_API void SetShaderSampler(FRHIResource* Shader, FName Name, FRHISamplerState* Sampler);
	RHI_API void SetShaderUniformBuffer(FRHIResource* Shader, FName Name, FRHIUniformBuffer* Buffer);
	// Writes through the reference BindingsFor returns, so the id belongs to this shader's
	// bindings and not to the list as a whole.
	void SetShaderPermutation(FRHIResource* Shader, int32 PermutationId) { BindingsFor(Shader).PermutationId = PermutationId; }

	// Counts primitives, not vertices: a quad drawn as a triangle list passes 2 and uses 6
	// vertices per instance.
	RHI_API void DrawPrimitive(uint32 BaseVertexIndex, uint32 NumPrimitives, uint32 NumInstances);
	// BaseVertexIndex is signed here, unlike in DrawPrimitive, so the offset may be negative.
	RHI_API void DrawIndexedPrimitive(FRHIBuffer* IndexBuffer, int32 BaseVertexIndex, uint32 FirstInstance, uint32 NumVertices,
		uint32 StartIndex, uint32 NumPrimitives, uint32 NumInstances);

	// Resources behave at once; these forward to the RHI's functions.
	void Transition(const FRHITransitionInfo&) {}
	// Discards its input like the single form, so wrong access states go unnoticed here.
	void Transition(std::initializer_list<FRHITransitionInfo>) {}
	bool CopyTexture(FRHITexture* Source, FRHITexture* Dest, const FRHICopyTextureInfo& Info) { return RHICopyTexture(Source, Dest, Info); }
	void UpdateTexture2D(FRHITexture* Texture, uint32 MipIndex, const FUpdateTextureRegion2D& Region, uint32 SourcePitch, const uint8* SourceData)
	{
		RHIUpdateTexture2D(Texture, MipIndex, Region, SourcePitch, SourceData);
	}
	// Step between rows by DestStride, not by width times texel size. Array slices need the global
	// RHILockTexture2DArray.
	void* LockTexture2D(FRHITexture* Texture, uint32 MipIndex, EResourceLockMode Mode, uint32& DestStride)
	{
		return RHILockTexture2D(Texture, MipIndex, Mode, DestStride);
	}
	void UnlockTexture2D(FRHITexture* Texture, uint32 MipIndex) { RHIUnlockTexture2D(Texture, MipIndex); }
	void* LockBuffer(FRHIBuffer* Buffer, uint32 Offset, uint32 Size, EResourceLockMode Mode) { return RHILockBuffer(Buffer, Offset, Size, Mode); }
	void UnlockBuffer(FRHIBuffer* Buffer) { RHIUnlockBuffer(Buffer); }
	FBufferRHIRef CreateVertexBuffer(uint32 Size, EBufferUsageFlags Usage, FRHIResourceCreateInfo& Info) { return RHICreateVertexBuffer(Size, Usage, Info); }
	// Stride comes before Size and both are uint32, so swapped arguments still compile.
	FBufferRHIRef CreateIndexBuffer(uint32 Stride, uint32 Size, EBufferUsageFlags Usage, FRHIResourceCreateInfo& Info)
	{
		return RHICreateIndexBuffer(Stride, Size, Usage, Info);
	}
	FTextureRHIRef CreateTexture(const FRHITextureCreateDesc& Desc) { return RHICreateTexture(Desc); }

	// Draws since creation, for tests and statistics.
	uint64 GetNumDraws() const { return NumDraws; }
	// Refers to the list's own member; copy it if the values must outlast a change of pass.
	const FRHIRenderPassInfo& GetRenderPassInfo() const { return RenderPass; }

	struct FState;
	RHI_API FRHICommandList();
	RHI_API ~FRHICommandList() override;
	// A memberwise copy would leave two lists pointing at one FState, so lists are passed by
	// reference.
	FRHICommandList(const FRHICommandList&) = delete;
	FRHICommandList& operator=(const FRHICommandList&) = delete;

private:
	RHI_API FRHIShaderBindings& BindingsFor(FRHIResource* Shader);
	void DrawInternal(FRHIBuffer* IndexBuffer, int32 BaseVertexIndex, uint32 FirstInstance, uint32 NumVertices, uint32 StartIndex,
		uint32 NumPrimitives, uint32 NumInstances);

	FRHIRenderPassInfo RenderPass;
	bool bInsideRenderPass = false;
	uint64 NumDraws = 0;
	// The only member without an initializer, so the constructor has to set it.
	FState* State;
};

class FRHICommandListImmediate : public FRHICommandList
{
public:
	RHI_API static FRHICommandListImmediate& Get();
};

// Forwards unchanged and does not fill in target formats.
inline void SetGraphicsPipelineState(FRHICommandList& RHICmdList, const FGraphicsPipelineStateInitializer& Init, uint32 StencilRef = 0)
{
	RHICmdList.SetGraphicsPipelineState(Init, StencilRef);
}
