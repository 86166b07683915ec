/*
 * Runs render passes in the order they were added and backs graph textures with pooled or
 * caller-supplied render targets. A texture gets its target when it is created, not at execution,
 * and adding a pass walks its parameter metadata to sort the textures it names into reads and
 * writes. Execute runs the passes once, opens a render pass around raster ones, and then hands out
 * the extracted targets. The builder owns its passes and textures and deletes them in its
 * destructor, so texture pointers must not be used after it is gone.
 */
#include "RenderGraphBuilder.h"
#include "RenderResource.h"
#include "RenderTargetPool.h"
#include "RenderingThread.h"

#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogRDG, Log, All);

const FLinearColor GRDGPoisonColor(1.f, 0.f, 1.f, 1.f);

namespace
{
// The constructor installs the callback during static initialisation, so code that holds a graph
// texture only as an opaque pointer can reach its RHI texture. The cast is unchecked: the pointer
// passed in must really be an FRDGTexture.
struct FResolveGraphTextureHook
{
	FResolveGraphTextureHook()
	{
		GResolveGraphTexture = [](const void* T) { return static_cast<const FRDGTexture*>(T)->GetRHI(); };
	}
} GResolveGraphTextureHook;

// Wraps one RHI texture. bPooled separates targets made by the pool from wrapped outside textures,
// which never report themselves free, however few references remain.
class FPooledRenderTarget final : public IPooledRenderTarget
{
public:
	explicit FPooledRenderTarget(FTextureRHIRef InTexture, bool bInPooled) : Texture(std::move(InTexture)), bPooled(bInPooled) {}
	FRHITexture* GetRHI() const override { return Texture; }
	const FRHITextureDesc& GetDesc() const override { return Texture->GetDesc(); }
	// Only the pool holds it.
	bool IsFree() const override { return bPooled && GetRefCount() == 1; }

private:
	FTextureRHIRef Texture;
	bool bPooled;
};
}

FRenderTargetPool GRenderTargetPool;

TRefCountPtr<IPooledRenderTarget> CreateRenderTarget(FRHITexture* Texture, const TCHAR*)
{
	if (!Texture) return nullptr;
	return TRefCountPtr<IPooledRenderTarget>(new FPooledRenderTarget(Texture, false));
}

bool FRenderTargetPool::FindFreeElement(FRHICommandListBase&, const FRDGTextureDesc& Desc, TRefCountPtr<IPooledRenderTarget>& Out,
	const TCHAR* Name)
{
	return FindFreeElement(Desc, Out, Name);
}

bool FRenderTargetPool::FindFreeElement(const FRDGTextureDesc& Desc, TRefCountPtr<IPooledRenderTarget>& Out, const TCHAR* Name)
{
	std::lock_guard Lock(Mutex);
	// The predicate runs with the pool locked and before the search, so it can refuse a desc that
	// an idle element would have satisfied.
	if (FailurePredicate && FailurePredicate(Desc, Name))
	{
		UE_LOG(LogRDG, Warning, TEXT("Render target \"%s\" not available (the pool was made to fail)"), Name ? Name : TEXT(""));
		Out = nullptr;
		return false;
	}
	// A free element has a count of 1, the reference in Elements. Copying it into Out raises that
	// to 2, which keeps it from being handed out again until the caller lets go. Nothing is
	// cleared on reuse, so the texture still holds what was last drawn into it.
	for (const TRefCountPtr<IPooledRenderTarget>& E : Elements)
		if (E->IsFree() && FRDGTextureDesc(E->GetDesc()) == Desc)
		{
			Out = E;
			// A reused texture takes the name of its latest user.
			Out->GetRHI()->SetName(Name ? Name : TEXT(""));
			return true;
		}
	FTextureRHIRef Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(Name ? Name : TEXT(""))
												  .SetExtent(Desc.Extent)
												  .SetFormat(Desc.Format)
												  .SetFlags(Desc.Flags)
												  .SetClearValue(Desc.ClearValue)
												  .SetNumMips(Desc.NumMips)
												  .SetNumSamples(Desc.NumSamples)
												  .SetArraySize(Desc.ArraySize));
	if (Desc.IsTextureArray() && Texture)
	{
		FRHITextureCreateDesc A = FRHITextureCreateDesc::Create2DArray(Name ? Name : TEXT(""), Desc.Extent.X, Desc.Extent.Y, Desc.ArraySize, Desc.Format);
		A.SetFlags(Desc.Flags).SetClearValue(Desc.ClearValue).SetNumMips(Desc.NumMips).SetNumSamples(Desc.NumSamples);
		Texture = RHICreateTexture(A);
	}
	if (!Texture)
	{
		Out = nullptr;
		return false;
	}
	Out = new FPooledRenderTarget(Texture, true);
	// The list's own reference is what keeps the texture alive for reuse once Out is dropped.
	Elements.Add(Out);
	return true;
}

void FRenderTargetPool::SetFailureInjection(std::function<bool(const FRDGTextureDesc&, const TCHAR*)> Predicate)
{
	std::lock_guard Lock(Mutex);
	FailurePredicate = std::move(Predicate);
}

int32 FRenderTargetPool::GetNumElements() const
{
	std::lock_guard Lock(Mutex);
	return Elements.Num();
}

int32 FRenderTargetPool::GetNumFreeElements() const
{
	std::lock_guard Lock(Mutex);
	int32 N = 0;
	for (const auto& E : Elements) N += E->IsFree() ? 1 : 0;
	return N;
}

void FRenderTargetPool::FreeUnusedResources()
{
	std::lock_guard Lock(Mutex);
	// Runs backwards because RemoveAt shifts later elements down; those have been checked already,
	// so none is skipped.
	for (int32 I = Elements.Num() - 1; I >= 0; --I)
		if (Elements[I]->IsFree()) Elements.RemoveAt(I);
}

// ---- builder

FRDGBuilder::FRDGBuilder(FRHICommandListImmediate& InRHICmdList, FRDGEventName InName) : RHICmdList(InRHICmdList), Name(std::move(InName)) {}

// Only frees memory: passes that were added but never executed are dropped without running.
FRDGBuilder::~FRDGBuilder()
{
	for (FRDGPass* P : Passes) delete P;
	for (FRDGTexture* T : Textures) delete T;
}

FRDGTextureRef FRDGBuilder::CreateTexture(const FRDGTextureDesc& Desc, const TCHAR* InName, ERDGTextureFlags)
{
	TRefCountPtr<IPooledRenderTarget> Pooled;
	// Failure shows up here, while the graph is being built, and the caller gets null. The pass
	// helpers below accept a null texture for this reason or skip the pass.
	if (!GRenderTargetPool.FindFreeElement(RHICmdList, Desc, Pooled, InName))
	{
		UE_LOG(LogRDG, Error, TEXT("Graph texture \"%s\" could not be made"), InName ? InName : TEXT(""));
		return nullptr;
	}
	FRDGTexture* T = new FRDGTexture(InName ? InName : TEXT(""), Desc, Pooled, false);
	Textures.Add(T);
	return T;
}

FRDGTextureRef FRDGBuilder::RegisterExternalTexture(const TRefCountPtr<IPooledRenderTarget>& External, ERDGTextureFlags Flags)
{
	return RegisterExternalTexture(External, External ? *External->GetRHI()->GetName() : TEXT(""), Flags);
}

FRDGTextureRef FRDGBuilder::RegisterExternalTexture(const TRefCountPtr<IPooledRenderTarget>& External, const TCHAR* InName, ERDGTextureFlags)
{
	if (!External || !External->GetRHI()) return nullptr;
	// An RHI texture registered before gives back its existing graph texture, even when it comes
	// in a different wrapper. The first name is kept and the new one ignored.
	if (FRDGTextureRef Existing = FindExternalTexture(External->GetRHI())) return Existing;
	FRDGTexture* T = new FRDGTexture(InName, FRDGTextureDesc(External->GetDesc()), External, true);
	Textures.Add(T);
	return T;
}

FRDGTextureRef FRDGBuilder::FindExternalTexture(FRHITexture* Texture) const
{
	if (!Texture) return nullptr;
	// Matches registered textures only; one made by CreateTexture is not found, even if its RHI
	// texture is the same.
	for (FRDGTexture* T : Textures)
		if (T->IsExternal() && T->GetRHI() == Texture) return T;
	return nullptr;
}

FRDGTextureRef FRDGBuilder::FindExternalTexture(IPooledRenderTarget* External) const
{
	return External ? FindExternalTexture(External->GetRHI()) : nullptr;
}

void FRDGBuilder::QueueTextureExtraction(FRDGTextureRef Texture, TRefCountPtr<IPooledRenderTarget>* OutTexture)
{
	// OutTexture is written at the end of Execute, so the pointer must still be valid then. A null
	// on either side is ignored.
	if (Texture && OutTexture) Extractions.Add({Texture, OutTexture});
}

FRDGPassRef FRDGBuilder::AddPassInternal(FRDGEventName&& InName, const FShaderParametersMetadata* Metadata, const void* Parameters,
	ERDGPassFlags Flags, std::function<void(FRHICommandListImmediate&)>&& Lambda)
{
	FRDGPass* Pass = new FRDGPass;
	Pass->Name = std::move(InName.Name);
	Pass->Flags = Flags;
	Pass->Metadata = Metadata;
	// Stored as a pointer, not copied. ExecutePass reads the render targets through it again, so
	// the parameters must stay alive until the graph has run.
	Pass->Parameters = Parameters;
	Pass->Lambda = std::move(Lambda);
	if (Metadata && Parameters)
	{
		// Metadata lists each member's type and byte offset, so a member at offset 16 is read from
		// Base + 16 without knowing the struct's real type.
		const uint8* Base = static_cast<const uint8*>(Parameters);
		for (const FShaderParametersMetadata::FMember& M : Metadata->GetMembers())
		{
			const uint8* P = Base + M.Offset;
			if (M.BaseType == UBMT_RDG_TEXTURE)
			{
				FRDGTexture* T = *reinterpret_cast<FRDGTexture* const*>(P);
				if (T) Pass->Reads.AddUnique(T);
			}
			else if (M.BaseType == UBMT_RDG_TEXTURE_ACCESS)
			{
				const FRDGTextureAccess& A = *reinterpret_cast<const FRDGTextureAccess*>(P);
				if (!A.Texture) continue;
				// One write bit is enough: an access that mixes read and write bits is listed
				// under Writes alone.
				if (EnumHasAnyFlags(A.Access, ERHIAccess::RTV | ERHIAccess::CopyDest | ERHIAccess::UAVMask | ERHIAccess::DSVWrite))
					Pass->Writes.AddUnique(A.Texture);
				else Pass->Reads.AddUnique(A.Texture);
			}
			else if (M.BaseType == UBMT_RENDER_TARGET_BINDING_SLOTS)
			{
				const FRenderTargetBindingSlots& Slots = *reinterpret_cast<const FRenderTargetBindingSlots*>(P);
				for (const FRenderTargetBinding& B : Slots.Output)
					if (B.Texture)
					{
						// A colour target counts as a write whatever its load action, even when
						// its old contents are loaded first.
						Pass->Writes.AddUnique(B.Texture);
						Pass->Targets.Add({B.Texture, B.LoadAction, false});
					}
				if (Slots.DepthStencil.Texture)
				{
					// Depth is listed as a target in both cases, but read-only depth goes under
					// Reads, not Writes.
					Pass->Targets.Add({Slots.DepthStencil.Texture, Slots.DepthStencil.DepthLoadAction, true});
					if (IsDepthWrite(Slots.DepthStencil.DepthStencilAccess)) Pass->Writes.AddUnique(Slots.DepthStencil.Texture);
					else Pass->Reads.AddUnique(Slots.DepthStencil.Texture);
				}
			}
		}
	}
	Passes.Add(Pass);
	return Pass;
}

void FRDGBuilder::ExecutePass(FRDGPass& Pass)
{
	// Non-raster passes, those flagged SkipRenderPass and those without metadata run their lambda
	// with no render pass opened around it.
	const bool bRaster = EnumHasAnyFlags(Pass.Flags, ERDGPassFlags::Raster) && !EnumHasAnyFlags(Pass.Flags, ERDGPassFlags::SkipRenderPass);
	if (!bRaster || !Pass.Metadata)
	{
		Pass.Lambda(RHICmdList);
		return;
	}
	FRHIRenderPassInfo Info;
	const FRenderTargetBindingSlots* Slots = nullptr;
	for (const FShaderParametersMetadata::FMember& M : Pass.Metadata->GetMembers())
		if (M.BaseType == UBMT_RENDER_TARGET_BINDING_SLOTS)
			Slots = reinterpret_cast<const FRenderTargetBindingSlots*>(static_cast<const uint8*>(Pass.Parameters) + M.Offset);
	if (Slots)
	{
		for (int32 I = 0; I < MaxSimultaneousRenderTargets; ++I)
		{
			const FRenderTargetBinding& B = Slots->Output[I];
			// An empty slot is skipped but keeps its index, so with slots 0 and 2 bound, slot 2
			// stays slot 2 and matches the pixel shader's output number.
			if (!B.Texture || !B.Texture->GetRHI()) continue;
			auto& E = Info.ColorRenderTargets[I];
			E.RenderTarget = B.Texture->GetRHI();
			E.MipIndex = B.MipIndex;
			E.ArraySlice = B.ArraySlice;
			E.Action = B.LoadAction == ERenderTargetLoadAction::EClear ? ERenderTargetActions::Clear_Store
				: B.LoadAction == ERenderTargetLoadAction::ELoad ? ERenderTargetActions::Load_Store
																   : ERenderTargetActions::DontLoad_Store;
			// ENoAction promises nothing about the old contents. Filling with opaque magenta makes
			// every pixel the pass fails to cover stand out instead of showing plausible
			// leftovers. A negative slice is raised to 0 for the fill.
			if (B.LoadAction == ERenderTargetLoadAction::ENoAction)
				E.RenderTarget->GetReferencedTexture()->Fill(GRDGPoisonColor, B.MipIndex, FMath::Max<int32>(B.ArraySlice, 0));
		}
		const FDepthStencilBinding& D = Slots->DepthStencil;
		if (D.Texture && D.Texture->GetRHI())
		{
			Info.DepthStencilRenderTarget.DepthStencilTarget = D.Texture->GetRHI();
			Info.DepthStencilRenderTarget.ExclusiveDepthStencil = D.DepthStencilAccess;
			// Only EClear clears; ENoAction is treated as a load here, with no poison fill.
			// Stencil follows the depth load action.
			Info.DepthStencilRenderTarget.Action = D.DepthLoadAction == ERenderTargetLoadAction::EClear
				? EDepthStencilTargetActions::ClearDepthStencil_StoreDepthStencil
				: EDepthStencilTargetActions::LoadDepthStencil_StoreDepthStencil;
		}
	}
	RHICmdList.BeginRenderPass(Info, *Pass.Name);
	Pass.Lambda(RHICmdList);
	// The lambda may have ended the render pass itself, so it is closed only if still open.
	if (RHICmdList.IsInsideRenderPass()) RHICmdList.EndRenderPass();
}

void FRDGBuilder::Execute()
{
	if (bExecuted) return;
	// Set before the passes run, so a call to Execute from inside a pass returns at once.
	bExecuted = true;
	for (FRDGPass* Pass : Passes) ExecutePass(*Pass);
	// Done after the last pass, so the targets hold their final contents. The reference stored in
	// Out keeps a pooled target from being reused after the builder is gone.
	for (auto& [Texture, Out] : Extractions) *Out = Texture->GetPooledRenderTarget();
	Extractions.Empty();
}

void AddCopyTexturePass(FRDGBuilder& GraphBuilder, FRDGTextureRef Source, FRDGTextureRef Destination, const FRHICopyTextureInfo& CopyInfo)
{
	auto* Params = GraphBuilder.AllocParameters<FRDGCopyTextureParameters>();
	Params->Input = FRDGTextureAccess(Source, ERHIAccess::CopySrc);
	Params->Output = FRDGTextureAccess(Destination, ERHIAccess::CopyDest);
	GraphBuilder.AddPass(RDG_EVENT_NAME("CopyTexture(%s -> %s)", Source ? Source->GetName() : TEXT("null"),
							 Destination ? Destination->GetName() : TEXT("null")),
		Params, ERDGPassFlags::Copy, [Source, Destination, CopyInfo](FRHICommandListImmediate& RHICmdList) {
			// With a null source or destination the pass is still added and named, but copies
			// nothing. The RHI textures are looked up when the pass runs.
			if (Source && Destination) RHICmdList.CopyTexture(Source->GetRHI(), Destination->GetRHI(), CopyInfo);
		});
}

void AddClearRenderTargetPass(FRDGBuilder& GraphBuilder, FRDGTextureRef Texture)
{
	if (!Texture) return;
	auto* Params = GraphBuilder.AllocParameters<FRenderTargetParameters>();
	Params->RenderTargets[0] = FRenderTargetBinding(Texture, ERenderTargetLoadAction::EClear);
	// The EClear load action does the work as the render pass begins, so the lambda is empty.
	GraphBuilder.AddPass(RDG_EVENT_NAME("ClearRenderTarget(%s)", Texture->GetName()), Params, ERDGPassFlags::Raster, [] {});
}

void AddClearRenderTargetPass(FRDGBuilder& GraphBuilder, FRDGTextureRef Texture, const FLinearColor& ClearColor)
{
	if (!Texture) return;
	auto* Params = GraphBuilder.AllocParameters<FRenderTargetParameters>();
	// A load action carries no colour, so the lambda fills the texture by hand. ELoad avoids a
	// clear or poison fill that would be overwritten at once.
	Params->RenderTargets[0] = FRenderTargetBinding(Texture, ERenderTargetLoadAction::ELoad);
	GraphBuilder.AddPass(RDG_EVENT_NAME("ClearRenderTarget(%s)", Texture->GetName()), Params, ERDGPassFlags::Raster,
		[Texture, ClearColor] { Texture->GetRHI()->GetReferencedTexture()->Fill(ClearColor); });
}

void AddClearDepthStencilPass(FRDGBuilder& GraphBuilder, FRDGTextureRef Texture, float Depth)
{
	if (!Texture) return;
	auto* Params = GraphBuilder.AllocParameters<FRenderTargetParameters>();
	// Write access makes AddPassInternal list the texture under Writes, although the load action
	// is ELoad.
	Params->RenderTargets.DepthStencil = FDepthStencilBinding(Texture, ERenderTargetLoadAction::ELoad, EExclusiveDepthStencil::DepthWrite_StencilWrite);
	// The depth value travels in the red channel of the fill colour.
	GraphBuilder.AddPass(RDG_EVENT_NAME("ClearDepthStencil(%s)", Texture->GetName()), Params, ERDGPassFlags::Raster,
		[Texture, Depth] { Texture->GetRHI()->GetReferencedTexture()->Fill(FLinearColor(Depth, 0, 0, 0)); });
}
