// The command list: its state (render pass, viewport, scissor, pipeline, streams and shader
// bindings) and its draws. A draw's work is done by the rasteriser's stages (RHIRasterStages.h
// names them; the module's README.md tells what passes between them); DrawInternal checks the
// draw, sets up its targets and joins the stages, instance by instance.
#include "RHICommandList.h"
#include "RHILanes.h"
#include "RHIPrivate.h"
#include "RHIRasterStages.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
// Starts at 1, so no early draw shares the 0 that each thread's GShadingDrawId begins with.
std::atomic<uint64> GRHINextShadingDrawId{1};

// What one shader has been given in this pass. Bindings.RootData points into RootStorage, so the
// two must change together.
struct FShaderSlot
{
	FRHIShaderBindings Bindings;
	std::vector<uint8> RootStorage;
};
}

// The draw scratch is a base, so its vectors keep their memory from draw to draw instead of being
// allocated anew.
struct FRHICommandList::FState : RHIRaster::FDrawScratch
{
	FGraphicsPipelineStateInitializer PSO;
	bool bHasPSO = false;
	RHIRaster::FViewportState Viewport;
	bool bScissor = false;
	FIntRect Scissor;
	RHIRaster::FVertexStream Streams[MaxVertexStreams];
	// Keyed by raw pointer, so an entry does not keep its shader alive. References to a slot stay
	// valid while others are added, until the pass start clears the map.
	std::unordered_map<FRHIResource*, FShaderSlot> Shaders;
};

constinit thread_local uint64 RHIShader::ShadingDrawPrivate::GShadingDrawId RHI_STARTUP_THREAD_LOCAL = 0;

// The list owns its state through a plain pointer; both functions stand here because FState is
// complete only in this file.
FRHICommandList::FRHICommandList() : State(new FState) {}
FRHICommandList::~FRHICommandList() { delete State; }

FRHICommandListImmediate& FRHICommandListImmediate::Get()
{
	static FRHICommandListImmediate Immediate;
	return Immediate;
}

// Counts the slots in use, gaps left out: with slots 0 and 2 set this gives 2, while a draw's
// NumTargets is 3.
int32 FRHIRenderPassInfo::GetNumColorRenderTargets() const
{
	int32 N = 0;
	for (const FColorEntry& E : ColorRenderTargets)
		if (E.RenderTarget) N++;
	return N;
}

// Makes an empty slot for a shader not seen before; the draw looks shaders up without making any.
FRHIShaderBindings& FRHICommandList::BindingsFor(FRHIResource* Shader) { return State->Shaders[Shader].Bindings; }

// Starts a pass without touching the targets' contents; BeginRenderPass adds the clears. Pipeline,
// scissor, streams and shader bindings are all dropped, so a caller has to set them again after
// this.
void FRHICommandList::SetRenderTargetsNoLoad(const FRHIRenderPassInfo& InInfo)
{
	// A copy, because each target is replaced by the texture it refers to; the caller's
	// description stays as it was.
	FRHIRenderPassInfo Info = InInfo;
	for (auto& E : Info.ColorRenderTargets)
		if (E.RenderTarget) E.RenderTarget = E.RenderTarget->GetReferencedTexture();
	if (Info.DepthStencilRenderTarget.DepthStencilTarget)
		Info.DepthStencilRenderTarget.DepthStencilTarget = Info.DepthStencilRenderTarget.DepthStencilTarget->GetReferencedTexture();
	RenderPass = Info;
	bInsideRenderPass = true;
	State->bHasPSO = false;
	State->bScissor = false;
	State->Shaders.clear();
	for (auto& S : State->Streams) S = {};
	// The viewport starts as the whole first colour target, or the depth target when there is no
	// colour, with depth 0 to 1. Without any target it is empty.
	FRHITexture* First = nullptr;
	for (const auto& E : Info.ColorRenderTargets)
		if (E.RenderTarget && !First) First = E.RenderTarget;
	if (!First) First = Info.DepthStencilRenderTarget.DepthStencilTarget;
	const FIntPoint E = First ? First->GetDesc().GetMipExtent(Info.ColorRenderTargets[0].MipIndex) : FIntPoint(0, 0);
	State->Viewport = {0.f, 0.f, 0.f, float(E.X), float(E.Y), 1.f};
}

void FRHICommandList::BeginRenderPass(const FRHIRenderPassInfo& Info, const TCHAR* Name)
{
	// Only reported: the new pass replaces the old one and goes on.
	if (bInsideRenderPass) UE_LOG(LogRHI, Error, TEXT("Render pass \"%s\" begun inside another; the other ends"), Name ? Name : TEXT(""));
	SetRenderTargetsNoLoad(Info);
	// Runs over the stored pass and not Info, since the stored one holds the resolved textures.
	for (const auto& E : RenderPass.ColorRenderTargets)
	{
		if (!E.RenderTarget || GetLoadAction(E.Action) != ERenderTargetLoadAction::EClear) continue;
		const FClearValueBinding& C = E.RenderTarget->GetClearBinding();
		// A target whose clear binding is not a colour is cleared to transparent.
		const FLinearColor Value = C.Kind == FClearValueBinding::EKind::Color ? C.Color : FLinearColor::Transparent;
		// A negative slice stands for no particular slice and clears slice 0; draws map it the
		// same way.
		E.RenderTarget->Fill(Value, E.MipIndex, FMath::Max(E.ArraySlice, 0));
	}
	const auto& D = RenderPass.DepthStencilRenderTarget;
	if (D.DepthStencilTarget
		&& (D.Action == EDepthStencilTargetActions::ClearDepthStencil_StoreDepthStencil
			|| D.Action == EDepthStencilTargetActions::ClearDepthStencil_DontStoreDepthStencil))
	{
		const FClearValueBinding& C = D.DepthStencilTarget->GetClearBinding();
		// Depth travels in the red channel, where the depth format's texel conversion also keeps
		// it. Without a depth binding the clear value is 0.
		D.DepthStencilTarget->Fill(FLinearColor(C.Kind == FClearValueBinding::EKind::DepthStencil ? C.Depth : 0.f, 0, 0, 0));
	}
}

void FRHICommandList::EndRenderPass()
{
	// Pipeline and bindings stay in State until the next pass begins; this flag is what refuses
	// draws in between.
	bInsideRenderPass = false;
	RenderPass = FRHIRenderPassInfo();
}

void FRHICommandList::SetViewport(float MinX, float MinY, float MinZ, float MaxX, float MaxY, float MaxZ)
{
	// Stored as given, even beyond the target; a draw clips it.
	State->Viewport = {MinX, MinY, MinZ, MaxX, MaxY, MaxZ};
}

void FRHICommandList::SetScissorRect(bool bEnable, uint32 MinX, uint32 MinY, uint32 MaxX, uint32 MaxY)
{
	State->bScissor = bEnable;
	// Kept even when disabled, but a draw looks at it only while bScissor is set.
	State->Scissor = FIntRect(int32(MinX), int32(MinY), int32(MaxX), int32(MaxY));
}

// Copies formats and sample count from the current pass, so it belongs after the pass has begun
// and before the pipeline is set.
void FRHICommandList::ApplyCachedRenderTargets(FGraphicsPipelineStateInitializer& Init) const
{
	Init.RenderTargetsEnabled = 0;
	Init.NumSamples = 1;
	for (int32 I = 0; I < MaxSimultaneousRenderTargets; ++I)
	{
		FRHITexture* T = RenderPass.ColorRenderTargets[I].RenderTarget;
		Init.RenderTargetFormats[I] = T ? T->GetFormat() : PF_Unknown;
		if (T)
		{
			// Holds the last used slot plus one and not a count: slots 0 and 2 give 3, with slot 1
			// as PF_Unknown.
			Init.RenderTargetsEnabled = uint32(I + 1);
			Init.NumSamples = uint16(T->GetNumSamples());
		}
	}
	FRHITexture* D = RenderPass.DepthStencilRenderTarget.DepthStencilTarget;
	Init.DepthStencilTargetFormat = D ? D->GetFormat() : PF_Unknown;
	// Depth decides the sample count only when there is no colour target.
	if (D && !Init.RenderTargetsEnabled) Init.NumSamples = uint16(D->GetNumSamples());
}

void FRHICommandList::SetGraphicsPipelineState(const FGraphicsPipelineStateInitializer& Init, uint32)
{
	// A copy, so later changes to Init do not reach the draws. Streams and parameters set before
	// stay in force.
	State->PSO = Init;
	State->bHasPSO = true;
	// Shaders learn their permutation from the object the pipeline binds.
	if (FRHIVertexShader* VS = Init.BoundShaderState.VertexShaderRHI) BindingsFor(VS).PermutationId = VS->PermutationId;
	if (FRHIPixelShader* PS = Init.BoundShaderState.PixelShaderRHI) BindingsFor(PS).PermutationId = PS->PermutationId;
}

void FRHICommandList::SetStreamSource(uint32 StreamIndex, FRHIBuffer* VertexBuffer, uint32 Offset)
{
	// A stream beyond the last is ignored without a message.
	if (StreamIndex >= uint32(MaxVertexStreams)) return;
	State->Streams[StreamIndex] = {VertexBuffer, Offset};
}

void FRHICommandList::SetShaderParameters(FRHIResource* Shader, const FShaderParametersMetadata* Layout, const void* Parameters)
{
	if (!Shader) return;
	FShaderSlot& Slot = State->Shaders[Shader];
	// Missing layout or parameters detach the root block alone; values set by name remain.
	if (!Layout || !Parameters)
	{
		Slot.Bindings.RootData = nullptr;
		Slot.Bindings.RootLayout = nullptr;
		return;
	}
	// Copies the block, so the caller may reuse or free Parameters at once. The copy can move the
	// storage, which is why RootData is taken again afterwards.
	Slot.RootStorage.assign(static_cast<const uint8*>(Parameters), static_cast<const uint8*>(Parameters) + Layout->GetSize());
	Slot.Bindings.RootData = Slot.RootStorage.data();
	Slot.Bindings.RootLayout = Layout;
}

void FRHICommandList::SetShaderValue(FRHIResource* Shader, FName Name, const void* Value, uint32 NumBytes)
{
	if (!Shader || !Value) return;
	// One entry per name is shared by value, texture, sampler and uniform buffer; setting one
	// leaves the others.
	FLooseShaderParameter& P = State->Shaders[Shader].Bindings.Loose.FindOrAdd(Name);
	// Longer values are cut to the entry's fixed size, and NumBytes tells how much was kept.
	P.NumBytes = FMath::Min(NumBytes, uint32(sizeof(P.Bytes)));
	std::memcpy(P.Bytes, Value, P.NumBytes);
}

void FRHICommandList::SetShaderTexture(FRHIResource* Shader, FName Name, FRHITexture* Texture)
{
	if (Shader) State->Shaders[Shader].Bindings.Loose.FindOrAdd(Name).Texture = Texture;
}

void FRHICommandList::SetShaderSampler(FRHIResource* Shader, FName Name, FRHISamplerState* Sampler)
{
	if (Shader) State->Shaders[Shader].Bindings.Loose.FindOrAdd(Name).Sampler = Sampler;
}

void FRHICommandList::SetShaderUniformBuffer(FRHIResource* Shader, FName Name, FRHIUniformBuffer* Buffer)
{
	if (Shader) State->Shaders[Shader].Bindings.Loose.FindOrAdd(Name).UniformBuffer = Buffer;
}

void FRHICommandList::DrawPrimitive(uint32 BaseVertexIndex, uint32 NumPrimitives, uint32 NumInstances)
{
	DrawInternal(nullptr, int32(BaseVertexIndex), 0, 0, 0, NumPrimitives, NumInstances);
}

void FRHICommandList::DrawIndexedPrimitive(FRHIBuffer* IndexBuffer, int32 BaseVertexIndex, uint32 FirstInstance, uint32 NumVertices,
	uint32 StartIndex, uint32 NumPrimitives, uint32 NumInstances)
{
	// Must be caught here: DrawInternal takes a null index buffer to mean a draw without indices.
	if (!IndexBuffer)
	{
		UE_LOG(LogRHI, Error, TEXT("Indexed draw without an index buffer"));
		return;
	}
	DrawInternal(IndexBuffer, BaseVertexIndex, FirstInstance, NumVertices, StartIndex, NumPrimitives, NumInstances);
}

// Both kinds of draw end here. Targets, depth and shaders are gathered into C once; then each
// instance is shaded, set up and rasterised in turn. Early returns leave the targets untouched.
void FRHICommandList::DrawInternal(FRHIBuffer* IndexBuffer, int32 BaseVertexIndex, uint32 FirstInstance, uint32 NumVertices,
	uint32 StartIndex, uint32 NumPrimitives, uint32 NumInstances)
{
	using namespace RHIRaster;
	FState& S = *State;
	if (!bInsideRenderPass || !S.bHasPSO || !S.PSO.BoundShaderState.VertexShaderRHI)
	{
		UE_LOG(LogRHI, Error, TEXT("Draw outside a render pass or without a pipeline and vertex shader"));
		return;
	}
	// An empty draw is no error and is not counted; one that is refused or clipped away below is.
	if (NumPrimitives == 0 || NumInstances == 0) return;
	NumDraws++;
	// Relaxed order is enough, as the number has to be unique and orders no other memory.
	const uint64 DrawId = GRHINextShadingDrawId.fetch_add(1, std::memory_order_relaxed);
	// Named, so that it lives until the draw returns and covers all its stages.
	const FShadingDrawScope DrawScope(DrawId);

	FDrawContext C;
	FIntPoint Extent(0, 0);
	bool bExtentSet = false;
	// Static, because targets without a blend state keep a pointer to it.
	static const FBlendStateInitializerRHI::FRenderTarget OpaqueBlend;
	for (int32 I = 0; I < MaxSimultaneousRenderTargets; ++I)
	{
		const auto& E = RenderPass.ColorRenderTargets[I];
		if (!E.RenderTarget) continue;
		FTarget& T = C.Targets[I];
		T.Texture = E.RenderTarget;
		T.Mip = E.MipIndex;
		T.Slice = FMath::Max(E.ArraySlice, 0);
		T.Blend = S.PSO.BlendState ? &S.PSO.BlendState->GetTarget(I) : &OpaqueBlend;
		T.bSRGB = T.Texture->IsSRGB();
		T.Bpp = T.Texture->GetBytesPerTexel();
		// The last used slot plus one; unused slots below it keep a null texture, which later
		// loops skip.
		C.NumTargets = I + 1;
		const FIntPoint TE = T.Texture->GetDesc().GetMipExtent(T.Mip);
		// Block-compressed targets cannot be written texel by texel. The texture is dropped only
		// after its size and format were read, so it still takes part in the size check.
		if (IsBlockCompressedFormat(T.Texture->GetFormat())) T.Texture = nullptr;
		if (!bExtentSet)
		{
			Extent = TE;
			C.NumSamples = int32(E.RenderTarget->GetNumSamples());
			bExtentSet = true;
		}
		else if (TE != Extent || int32(E.RenderTarget->GetNumSamples()) != C.NumSamples)
		{
			UE_LOG(LogRHI, Error, TEXT("Draw refused: render targets differ in size or samples"));
			return;
		}
	}
	const auto& DepthEntry = RenderPass.DepthStencilRenderTarget;
	const FDepthStencilStateInitializerRHI DepthInit = S.PSO.DepthStencilState ? S.PSO.DepthStencilState->Initializer : FDepthStencilStateInitializerRHI();
	// Depth that is neither tested nor written is left out altogether. It then cannot mismatch,
	// and a constant pixel shader keeps its shortcut below.
	if (DepthEntry.DepthStencilTarget && (DepthInit.DepthTest != CF_Always || DepthInit.bEnableDepthWrite))
	{
		FRHITexture* D = DepthEntry.DepthStencilTarget;
		// A depth-only pass: size and sample count come from the depth target.
		if (!bExtentSet)
		{
			Extent = D->GetSizeXY();
			C.NumSamples = int32(D->GetNumSamples());
			bExtentSet = true;
		}
		// Unlike colour targets that disagree, an unfitting depth target does not refuse the draw.
		if (D->GetSizeXY() == Extent && int32(D->GetNumSamples()) == C.NumSamples && D->GetFormat() == PF_DepthStencil)
		{
			C.Depth = D;
			C.DepthFunc = DepthInit.DepthTest;
			// Writing needs both the pipeline's wish and the pass's access to depth.
			C.bDepthWrite = DepthInit.bEnableDepthWrite && IsDepthWrite(DepthEntry.ExclusiveDepthStencil);
		}
		else UE_LOG(LogRHI, Error, TEXT("Depth target \"%s\" does not match the colour targets; drawn without depth"), *D->GetName());
	}
	if (!bExtentSet) return;
	RHIGetSamplePositions(C.NumSamples, C.SamplePositions);
	// One bit per sample, so 4 samples give 0xF. Shifting a 32-bit value by 32 is undefined, hence
	// the separate case.
	C.AllSamples = C.NumSamples >= 32 ? ~0u : (1u << C.NumSamples) - 1u;
	for (int32 Smp = 0; Smp < C.NumSamples; ++Smp)
	{
		// Sample positions count sixteenths of a pixel and are scaled to the rasteriser's
		// sub-pixel units. Sample 0 seeds the bounds, so their earlier values do not matter.
		const int64 SX = C.SamplePositions[Smp].X * (SubPixelOne / 16), SY = C.SamplePositions[Smp].Y * (SubPixelOne / 16);
		C.SampleMinX = Smp == 0 ? SX : FMath::Min(C.SampleMinX, SX);
		C.SampleMaxX = Smp == 0 ? SX : FMath::Max(C.SampleMaxX, SX);
		C.SampleMinY = Smp == 0 ? SY : FMath::Min(C.SampleMinY, SY);
		C.SampleMaxY = Smp == 0 ? SY : FMath::Max(C.SampleMaxY, SY);
	}
	for (int32 I = 0; I < C.NumTargets; ++I)
	{
		const FTarget& T = C.Targets[I];
		FTargetWriter& W = C.Writers[I];
		if (!T.Texture) continue;
		W.Base = T.Texture->GetMipData(T.Mip, T.Slice);
		W.RowTexels = T.Texture->GetDesc().GetMipExtent(T.Mip).X;
		W.Rows = T.Texture->GetDesc().GetMipExtent(T.Mip).Y;
		W.Bpp = T.Bpp;
		W.Format = T.Texture->GetFormat();
		W.bSRGB = T.bSRGB;
		// sRGB targets take the generic path whatever their format, since their bytes need the
		// transfer curve.
		W.Layout = T.bSRGB ? ETargetLayout::Generic
			: W.Format == PF_B8G8R8A8 ? ETargetLayout::B8G8R8A8
			: W.Format == PF_R8G8B8A8 ? ETargetLayout::R8G8B8A8
									  : ETargetLayout::Generic;
		W.Blend = T.Blend;
		const FBlendStateInitializerRHI::FRenderTarget& B = *T.Blend;
		// Premultiplied means source + target * (1 - source alpha) in all four channels: (0.5, 0,
		// 0, 0.5) over opaque white gives (1, 0.5, 0.5, 1). A partial write mask or any other
		// factor falls back to Generic.
		W.BlendKind = B.IsOpaque() ? ETargetBlend::Opaque
			: (B.ColorBlendOp == BO_Add && B.ColorSrcBlend == BF_One && B.ColorDestBlend == BF_InverseSourceAlpha && B.AlphaBlendOp == BO_Add
				  && B.AlphaSrcBlend == BF_One && B.AlphaDestBlend == BF_InverseSourceAlpha && B.ColorWriteMask == CW_RGBA)
			? ETargetBlend::Premultiplied
			: ETargetBlend::Generic;
	}
	// NumTargets == 1 means that slot 0 alone is used, so looking at Writers[0] is enough. The
	// multisampled shortcut below asks the same for 2 to 16 samples.
	C.bSingleFastTarget = C.NumTargets == 1 && C.NumSamples == 1 && C.Writers[0].Base && C.Writers[0].Layout != ETargetLayout::Generic
		&& C.Writers[0].BlendKind != ETargetBlend::Generic;
	C.bSamplesFastTarget = C.NumTargets == 1 && C.NumSamples > 1 && C.NumSamples <= 16 && C.Writers[0].Base
		&& C.Writers[0].Layout != ETargetLayout::Generic && C.Writers[0].BlendKind != ETargetBlend::Generic && C.Writers[0].Bpp == 4;
	const FRasterizerStateInitializerRHI Raster = S.PSO.RasterizerState ? S.PSO.RasterizerState->Initializer : FRasterizerStateInitializerRHI();
	C.bWireframe = Raster.FillMode == FM_Wireframe;
	C.bWideLanes = RHIShader::AreWideLanesEnabled();

	const FViewportState& VP = S.Viewport;
	// Rounded outwards, so partly covered pixels stay in: 0.5 to 99.5 becomes 0 to 100. The clip
	// to the target then keeps all later writes inside the mip.
	FIntRect Rect(int32(std::floor(VP.MinX)), int32(std::floor(VP.MinY)), int32(std::ceil(VP.MaxX)), int32(std::ceil(VP.MaxY)));
	Rect.Clip(FIntRect(0, 0, Extent.X, Extent.Y));
	if (S.bScissor) Rect.Clip(S.Scissor);
	if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
	C.RenderRect = Rect;

	FRHIVertexShader* VS = S.PSO.BoundShaderState.VertexShaderRHI;
	FRHIPixelShader* PS = S.PSO.BoundShaderState.PixelShaderRHI;
	// Stands in for a shader that was given nothing; static, because C keeps a pointer to it.
	static const FRHIShaderBindings NoBindings;
	auto Found = S.Shaders.find(VS);
	const FRHIShaderBindings& VSBindings = Found != S.Shaders.end() ? Found->second.Bindings : NoBindings;
	// Without a pixel shader the fields of C set here keep their defaults.
	if (PS)
	{
		auto FoundPS = S.Shaders.find(PS);
		C.PS = PS->Function;
		C.QuadPS = RHIShader::FindQuadFunction(PS->Function);
		C.QuadRunPS = C.QuadPS ? RHIShader::FindQuadRunFunction(C.QuadPS) : nullptr;
		C.bQuadRunKeptOutputs = RHIShader::HasQuadRunKeptOutputs(C.QuadRunPS);
		// Not with depth, where the pixels of a draw can still differ.
		C.bConstantPS = !C.Depth && RHIShader::HasConstantOutput(PS->Function);
		C.PSBindings = FoundPS != S.Shaders.end() ? &FoundPS->second.Bindings : &NoBindings;
	}
	const FVertexDeclarationElementList* Elements =
		S.PSO.BoundShaderState.VertexDeclarationRHI ? &S.PSO.BoundShaderState.VertexDeclarationRHI->GetElements() : nullptr;

	// Corner indices of the primitives, before the base vertex is added.
	const bool bStrip = S.PSO.PrimitiveType == PT_TriangleStrip;
	// A strip shares edges: 3 triangles take 5 corners, where a list takes 9.
	const uint32 NumIndices = bStrip ? NumPrimitives + 2 : NumPrimitives * 3;
	std::vector<uint32>& Indices = S.Indices;
	Indices.resize(NumIndices);
	if (IndexBuffer)
	{
		// Any stride other than 4 is read as 16-bit indices.
		const uint32 Stride = IndexBuffer->GetStride() == 4 ? 4 : 2;
		if (uint64(StartIndex + NumIndices) * Stride > IndexBuffer->GetSize())
		{
			UE_LOG(LogRHI, Error, TEXT("Draw refused: indices beyond index buffer \"%s\""), *IndexBuffer->GetName());
			return;
		}
		const uint8* Data = IndexBuffer->GetData() + uint64(StartIndex) * Stride;
		for (uint32 I = 0; I < NumIndices; ++I)
		{
			if (Stride == 4) std::memcpy(&Indices[I], Data + I * 4, 4);
			else
			{
				uint16 V;
				std::memcpy(&V, Data + I * 2, 2);
				Indices[I] = V;
			}
		}
	}
	else
		for (uint32 I = 0; I < NumIndices; ++I) Indices[I] = I;
	// Without indices the last corner is the largest.
	uint32 MaxIndex = IndexBuffer ? 0u : NumIndices - 1;
	if (IndexBuffer)
		for (uint32 V : Indices) MaxIndex = FMath::Max(MaxIndex, V);
	(void)NumVertices;

	// A large draw's set-up is split among the workers in runs of primitives. A list drawn without
	// indices gives each primitive three vertices of its own, so there each run shades the vertices
	// of its primitives before it sets them up, without a join between the two.
	const bool bParallelSetUp = NumPrimitives >= 2 * PrimitivesPerRun;
	const bool bRunsShadeVertices = bParallelSetUp && !IndexBuffer && !bStrip;

	// Instances go one after another through all stages: they share the scratch lists, and a later
	// one must blend over an earlier one.
	for (uint32 Instance = 0; Instance < NumInstances; ++Instance)
	{
		// Vertex shading, once per vertex the primitives use.
		S.VertexOutputs.resize(MaxIndex + 1);
		if (!bRunsShadeVertices)
		{
			// Cleared for each instance, as the marks of the one before would skip vertices that
			// need shading again. Indices 0 1 2 2 1 3 leave the list 0 1 2 3, in order of first
			// use.
			S.VertexDone.assign(MaxIndex + 1, 0);
			S.VerticesToShade.clear();
			for (uint32 Idx : Indices)
			{
				if (S.VertexDone[Idx]) continue;
				S.VertexDone[Idx] = 1;
				S.VerticesToShade.push_back(Idx);
			}
		}
		// Outputs are stored under the index without the base vertex, which the shading gets
		// separately. The pointer is taken after the resize, which may move the outputs.
		const FVertexShading Shading{S.Streams, Elements, VS, &VSBindings, BaseVertexIndex, FirstInstance, Instance, S.VertexOutputs.data()};
		// The first vertex tells the draw's count of interpolants before the runs start: shaded
		// here, the others by the runs.
		if (bRunsShadeVertices) ShadeVertex(Shading, 0);
		else ShadeVertexList(Shading, S.VerticesToShade.data(), int32(S.VerticesToShade.size()), DrawId);
		// The first corner's count stands for the whole draw. For shading runs this is vertex 0,
		// just shaded above.
		C.NumInterpolants = S.VertexOutputs[Indices[0]].NumInterpolants;
		const int32 N = C.NumInterpolants;
		{
			// A bit for each interpolant the quad shader reads up front; without a quad shader all
			// count as read. With 3 interpolants and bits 101, numbers 0 and 2 are eager and 1 is
			// late.
			const uint32 Reads = C.QuadPS ? RHIShader::FindQuadInterpolantReads(C.QuadPS) : ~0u;
			C.bLatePlaces = C.QuadPS && RHIShader::HasQuadValueReads(C.QuadPS);
			C.NumEager = C.NumLate = 0;
			for (int32 I = 0; I < N; ++I)
			{
				if (Reads & (1u << I)) C.EagerInterpolants[C.NumEager++] = I;
				else C.LateInterpolants[C.NumLate++] = I;
			}
		}
		if (C.bConstantPS)
		{
			// Shaded once: the shader reads no input, so any pixel's does.
			FVector4f NoInterpolants[MaxShaderInterpolants];
			for (FVector4f& Z : NoInterpolants) Z = FVector4f(0, 0, 0, 0);
			FPixelShaderInput In;
			In.Interpolants = In.DDX = In.DDY = NoInterpolants;
			In.NumInterpolants = N;
			// The centre of the rectangle's first pixel, like any real pixel's position.
			In.SvPosition = FVector4f(float(Rect.Min.X) + 0.5f, float(Rect.Min.Y) + 0.5f, 0.f, 1.f);
			ResetOutput(C, C.ConstantOut[0]);
			// The return value tells whether the pixel is kept; the other three entries get the
			// same output, so a whole quad can be served.
			C.bConstantKept = C.PS(In, C.ConstantOut[0], *C.PSBindings);
			for (int32 P = 1; P < 4; ++P) C.ConstantOut[P] = C.ConstantOut[0];
		}

		// Assembly, clipping against near, far and a guard band, and set-up. A large draw's set-up
		// reads vertex outputs the workers made (or make, run by run), and is itself split among
		// them in runs; the runs' triangles then follow one another in the primitives' order.
		const FPrimitiveSetUp SetUp{S.VertexOutputs.data(), Indices.data(), bStrip, N, VP, Rect, Raster.CullMode};
		if (bParallelSetUp)
		{
			const int32 NumRuns = int32((NumPrimitives + PrimitivesPerRun - 1) / PrimitivesPerRun);
			// Only grows, so the runs keep their lists' memory. It may hold more runs than this
			// draw uses, so loops must go by the draw's own count.
			if (S.SetupRuns.size() < size_t(NumRuns)) S.SetupRuns.resize(size_t(NumRuns));
			SetUpInRuns(SetUp, bRunsShadeVertices ? &Shading : nullptr, S.SetupRuns.data(), NumPrimitives, DrawId);
		}
		else
		{
			S.Triangles.clear();
			S.Interpolants.clear();
			SetUpPrimitives(SetUp, 0, NumPrimitives, S.Triangles, S.Interpolants);
		}
		// The draw's bounds and area; a large draw's runs found theirs, and their lists are put
		// together further on, on the workers, with the binning.
		const int32 NumSetupRuns = bParallelSetUp ? int32((NumPrimitives + PrimitivesPerRun - 1) / PrimitivesPerRun) : 0;
		FSetupRun* const SetupRuns = S.SetupRuns.data();
		size_t NumTris = 0, NumInterps = 0;
		FIntRect Bounds;
		int64 Work = 0;
		if (bParallelSetUp)
		{
			for (int32 Run = 0; Run < NumSetupRuns; ++Run)
			{
				FSetupRun& R = SetupRuns[Run];
				// Running totals give each run its place in the joined lists: runs of 5, 0 and 3
				// triangles start at 0, 5 and 5. Set before the empty check, so empty runs have a
				// valid place too.
				R.FirstTriangle = NumTris;
				R.FirstInterpolant = NumInterps;
				if (R.Triangles.empty()) continue;
				// The first run with triangles sets the bounds, so the empty starting rectangle
				// does not take part in the union.
				if (NumTris == 0) Bounds = R.Bounds;
				else Bounds.Union(R.Bounds);
				Work += R.Work;
				NumTris += R.Triangles.size();
				NumInterps += R.Interpolants.size();
			}
			// Nothing of this instance is visible, but the next may be.
			if (NumTris == 0) continue;
			// Sized only when the count changes: a draw drawn again fills the lists it had.
			if (S.Triangles.size() != NumTris) S.Triangles.resize(NumTris);
			if (S.Interpolants.size() != NumInterps) S.Interpolants.resize(NumInterps);
		}
		else
		{
			if (S.Triangles.empty()) continue;
			BoundsAndWorkOf(S.Triangles, Bounds, Work);
		}
		// Taken after the resizing above, which may move the lists. For a large draw the lists
		// have their size but are not filled yet.
		C.Triangles = S.Triangles.data();
		C.NumTriangles = int32(S.Triangles.size());
		C.Interpolants = S.Interpolants.data();

		// Gets the number of runs to join their lists before it reads them, and the draw's id for
		// the workers it uses.
		RasterizeTiles(C, S, Bounds, Work, NumSetupRuns, DrawId);
	}
}
