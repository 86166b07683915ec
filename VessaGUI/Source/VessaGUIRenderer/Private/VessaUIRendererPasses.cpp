// The render-thread side of the view extension: preparing the target, the world-space walk,
// the screen-space walk with its split-screen passes, render scale and depth, and the resolve.
#include "VessaUIRendererViewExtension.h"

#include "GlobalShader.h"
#include "HAL/PlatformTime.h"
#include "Materials/MaterialInterface.h"
#include "MaterialShared.h"
#include "RenderGraphBuilder.h"
#include "SceneView.h"
#include "SystemTextures.h"
#include "UnrealClient.h"
#include "VessaUICopyTargetPass.h"
#include "VessaUIRenderItemWalk.h"
#include "VessaUIRenderRootInterface.h"
#include "VessaUIStats.h"

#include <algorithm>

namespace
{
// Gamma for views that go to a display. Linear outputs use exactly 1, and the walks test for that
// value with ==.
constexpr float DefaultDisplayGamma = 2.2f;

// Looks for an existing graph registration before making one, so passes that touch the same
// texture share a handle and the graph can order them. A null texture gives a null result.
FRDGTextureRef RegisterTexture(FRDGBuilder& GraphBuilder, FRHITexture* Texture, const TCHAR* Name)
{
	if (!Texture) return nullptr;
	if (FRDGTextureRef Existing = GraphBuilder.FindExternalTexture(Texture)) return Existing;
	return GraphBuilder.RegisterExternalTexture(CreateRenderTarget(Texture, Name), Name);
}

// Whether every draw of the entries still looks right drawn small and scaled up.
bool SurvivesRenderScale(const FVessaUIDrawItem& Item, ERHIFeatureLevel::Type FeatureLevel)
{
	if (Item.bBuiltIn)
	{
		// A built-in item without a bundle counts as plain alpha blending.
		const EVessaUIBlendMode Mode = Item.Bundle ? Item.Bundle->TextureSet.BlendMode : EVessaUIBlendMode::Alpha;
		// In a scaled pass the target is a freshly cleared intermediate, so a backdrop read would
		// not find the scene behind the UI.
		if (Item.Bundle && Item.Bundle->TextureSet.bReadsBackdrop) return false;
		return Mode == EVessaUIBlendMode::Alpha || Mode == EVessaUIBlendMode::Additive || Mode == EVessaUIBlendMode::Dissolve;
	}
	// Items with no material to inspect do not block scaling.
	const FMaterial* Material = Item.MaterialRenderProxy ? Item.MaterialRenderProxy->GetIncompleteMaterialWithFallback(FeatureLevel) : nullptr;
	if (!Material) return true;
	switch (Material->GetBlendMode())
	{
	case BLEND_Opaque:
	case BLEND_Masked:
	case BLEND_Translucent:
	case BLEND_AlphaComposite: return true;
	// Additive and modulating materials end up here: their result depends on the real destination
	// colour, which the intermediate does not hold.
	default: return false;
	}
}

// One side of the scaled size: round-half-even of 2·s·d + 0.5, halved, at least 1.
int32 ScaledExtent(float Scale, int32 Extent)
{
	const double D = double(FMath::Max(Extent, 1));
	// For scale 0.5 and extent 101 the sum is 101.5, which rounds to the even 102 and halves to
	// 51. Extent 1920 gives 1920.5, then 1920, then 960.
	const int64 N = int64(std::nearbyint(2.0 * double(Scale) * D + 0.5));
	return N > 3 ? int32(N / 2) : 1;
}
}

void FVessaUIRendererViewExtension::RenderUI(FRDGBuilder& GraphBuilder, const FSceneView& View, FRHITexture* ExplicitTarget)
{
	// Returning before PrepareTarget means no target is allocated, copied or cleared when there
	// are no items.
	if (WorldItems.IsEmpty() && ScreenItems.IsEmpty()) return;
	const uint64 Start = FPlatformTime::Cycles64();
	FVessaUIRenderTargetInfo Info;
	// Info has to be filled before either walk. World space is recorded first so that screen-space
	// UI lands on top of it. If preparation fails, drawing is skipped but the release and the
	// timing below still happen.
	if (PrepareTarget(GraphBuilder, View, Info, ExplicitTarget))
	{
		RenderWorldSpace(GraphBuilder, View, Info);
		RenderScreenSpace(GraphBuilder, View, Info);
		// With multisampling the draws went to the pooled target, so they reach the real one only
		// through this resolve. It covers Info.ViewRect, which RenderScreenSpace may have widened
		// by now.
		if (Info.SampleCount > 1)
		{
			FRDGTextureRef Source = GraphBuilder.FindExternalTexture(Info.TargetTexture);
			if (!Source) Source = GraphBuilder.RegisterExternalTexture(Info.MSAAPooledTarget, TEXT("VessaUIResolveSrc"));
			FRDGTextureRef Destination = RegisterTexture(GraphBuilder, Info.ResolveTarget, TEXT("VessaUIResolveDst"));
			AddMSAAResolvePass(GraphBuilder, Source, Destination, Info.ViewRect, Info.SampleCount, View.GetShaderPlatform());
		}
	}
	// Drops only this function's reference; the graph holds its own on a registered target until
	// its passes have run.
	Info.MSAAPooledTarget.SafeRelease();
	// This is the CPU time spent recording; the graph executes the passes later.
	FVessaUIStats::AddStageTime(EVessaUIStatStage::RenderRecord, FPlatformTime::Cycles64() - Start);
}

// Chooses the texture to draw into and fills Info with the rectangle, depth mapping and gamma that
// both walks read. Returns false when no final target exists, when the multisampled target cannot
// be allocated, or when a render-target canvas meets a capture view.
bool FVessaUIRendererViewExtension::PrepareTarget(FRDGBuilder& GraphBuilder, const FSceneView& View, FVessaUIRenderTargetInfo& Info,
	FRHITexture* ExplicitTarget)
{
	const bool bCaptureView = View.bIsSceneCapture || View.bIsReflectionCapture || View.bIsPlanarReflection || View.bIsVirtualTexture;
	Info.bScreenSpaceAllowed = !bCaptureView;
	if (View.Family && View.Family->IsWireframe())
	{
		Info.bWireframe = true;
		if (UMaterial* Wireframe = UMaterial::GetDefaultWireframeMaterial()) Info.WireframeMaterialProxy = Wireframe->GetRenderProxy();
	}
	const bool bRenderTargetCanvas = Mode == ModeRenderTarget;
	// The dummy keeps a valid depth texture bound when there is no scene depth. Its zero reads as
	// the far plane under the engine's reversed depth.
	Info.SceneDepthTexture = !bRenderTargetCanvas && View.SceneDepthTexture ? View.SceneDepthTexture : GSystemTextures.GetBlackDummy(GraphBuilder);

	FRHITexture* FinalTarget = nullptr;
	if (bRenderTargetCanvas)
	{
		if (!Info.bScreenSpaceAllowed || !RT_RenderTargetTexture) return false;
		FinalTarget = RT_RenderTargetTexture;
	}
	else
	{
		// An explicit target takes precedence over the one owned by the view family.
		FinalTarget = ExplicitTarget ? ExplicitTarget
									 : (View.Family && View.Family->RenderTarget ? View.Family->RenderTarget->GetRenderTargetTexture() : nullptr);
		if (!FinalTarget) return false;
	}

	Info.SampleCount = RT_SampleCount;
	Info.TargetTexture = FinalTarget;
	const FIntPoint TargetSize = FinalTarget->GetSizeXY();
	// From two samples up, drawing moves to a pooled texture of the same size and format, and the
	// final target becomes the resolve destination.
	if (Info.SampleCount >= 2)
	{
		ETextureCreateFlags Flags = TexCreate_RenderTargetable | TexCreate_ShaderResource;
		// The sRGB flag has to follow the final target so that colour writes are encoded the same
		// way in both textures.
		if (FinalTarget->IsSRGB()) Flags |= TexCreate_SRGB;
		const FRDGTextureDesc Desc =
			FRDGTextureDesc::Create2D(TargetSize, FinalTarget->GetFormat(), FClearValueBinding::Transparent, Flags, 1, Info.SampleCount);
		if (!GRenderTargetPool.FindFreeElement(GraphBuilder.RHICmdList, Desc, Info.MSAAPooledTarget, TEXT("VessaUI_MSAA_RenderTarget"))
			|| !Info.MSAAPooledTarget)
		{
			return false;
		}
		Info.TargetTexture = Info.MSAAPooledTarget->GetRHI();
		Info.ResolveTarget = FinalTarget;
		// The resolve overwrites the destination, so the scene already in it must be copied into
		// the multisampled target first. A render-target canvas needs no copy because it is
		// cleared below.
		if (!bRenderTargetCanvas)
		{
			FRDGTextureRef Destination = GraphBuilder.RegisterExternalTexture(Info.MSAAPooledTarget, TEXT("VessaUICopyRenderTarget"));
			FRDGTextureRef Source = RegisterTexture(GraphBuilder, FinalTarget, TEXT("VessaUICopyRenderTargetSource"));
			AddCopyTargetPass(GraphBuilder, GetGlobalShaderMap(View.GetShaderPlatform()), Source, Destination, nullptr, false, false, 1.f,
				RDG_EVENT_NAME("VessaUICopyRenderTarget"));
		}
	}
	if (bRenderTargetCanvas)
	{
		// The clear must hit the texture that receives the draws: the multisampled one if present,
		// otherwise the final target.
		FRDGTextureRef Clear = Info.MSAAPooledTarget ? GraphBuilder.RegisterExternalTexture(Info.MSAAPooledTarget, TEXT("VessaUIRender_ClearRenderTarget"))
													 : RegisterTexture(GraphBuilder, Info.TargetTexture, TEXT("VessaUIRender_ClearRenderTarget"));
		// Colour channels are converted from sRGB to linear, while alpha is only rescaled. A byte
		// of 128 becomes about 0.216 as colour but 0.502 as alpha.
		const FLinearColor ClearColor(FLinearColor::sRGBToLinearTable[RT_ClearColor.R], FLinearColor::sRGBToLinearTable[RT_ClearColor.G],
			FLinearColor::sRGBToLinearTable[RT_ClearColor.B], float(RT_ClearColor.A) / 255.f);
		AddClearRenderTargetPass(GraphBuilder, Clear, ClearColor);
	}

	// A canvas or explicit target is filled from its origin; a normal view keeps its own rectangle
	// inside the shared family target.
	Info.ViewRect = (bRenderTargetCanvas || ExplicitTarget) ? FIntRect(FIntPoint(0, 0), TargetSize) : View.UnscaledViewRect;

	const FIntPoint DepthSize = Info.SceneDepthTexture ? Info.SceneDepthTexture->Desc.Extent : FIntPoint(1, 1);
	const float DW = float(FMath::Max(1, DepthSize.X)), DH = float(FMath::Max(1, DepthSize.Y));
	// Scene depth is rendered at the view's internal resolution, so it is addressed with ViewRect
	// and not with the unscaled output rectangle.
	const FIntRect DepthRect = View.HasSceneTextures() && !bRenderTargetCanvas ? View.ViewRect : Info.ViewRect;
	// Scale in xy and offset in zw turn 0..1 view coordinates into depth texture coordinates. A
	// 960x540 rectangle at (960, 0) in a 1920x1080 texture gives scale (0.5, 0.5) and offset (0.5,
	// 0).
	Info.SceneDepthScaleOffset = FVector4f(float(DepthRect.Width()) / DW, float(DepthRect.Height()) / DH, float(DepthRect.Min.X) / DW,
		float(DepthRect.Min.Y) / DH);
	if (View.IsStereoEyeView())
	{
		// Ratio of rendered to output width, applied to both axes below. A zero width falls back
		// to 1 to avoid dividing by zero.
		const float Ratio = View.UnscaledViewRect.Width() > 0 ? float(View.ViewRect.Width()) / float(View.UnscaledViewRect.Width()) : 1.f;
		const bool bRight = View.StereoPass == EStereoscopicPass::eSSP_SECONDARY;
		// Replaces the mapping computed above. An output of 1000x1000 rendered at width 800 into
		// 1600x800 depth gives 0.625 * 0.8 = 0.5 across and 1.25 * 0.8 = 1 down, with the second
		// eye starting halfway.
		Info.SceneDepthScaleOffset = FVector4f(float(View.UnscaledViewRect.Width()) / DW * Ratio, float(View.UnscaledViewRect.Height()) / DH * Ratio,
			bRight ? 0.5f : 0.f, 0.f);
		Info.StereoScaleOffset = bRight ? FVector4f(0.5f, 1.f, 0.5f, 0.f) : FVector4f(0.5f, 1.f, 0.f, 0.f);
	}

	Info.TargetGraphTexture = Info.MSAAPooledTarget ? GraphBuilder.RegisterExternalTexture(Info.MSAAPooledTarget, TEXT("VessaUIRendererTargetTexture"))
													: RegisterTexture(GraphBuilder, Info.TargetTexture, TEXT("VessaUIRendererTargetTexture"));
	// Captures and reflections are read back as linear colour, as a render-target canvas is.
	Info.Gamma = (bRenderTargetCanvas || View.bIsSceneCapture || View.bIsReflectionCapture || View.bIsPlanarReflection) ? 1.f : DefaultDisplayGamma;
	return Info.TargetGraphTexture != nullptr;
}

// Gathers the visible canvases, sorts them back to front and hands them to DrawRenderItems in one
// walk. Canvases that are not ready, are hidden from this view, lie outside the frustum or have no
// section runs drop out before the sort.
void FVessaUIRendererViewExtension::RenderWorldSpace(FRDGBuilder& GraphBuilder, const FSceneView& View, FVessaUIRenderTargetInfo& Info)
{
	if (WorldItems.IsEmpty()) return;
	struct FCollected
	{
		FVessaUIWalkCanvas Canvas;
		int32 SortPriority = 0;
		float DistanceSquared = 0.f;
		int32 Order = 0;
	};
	TArray<FCollected> Collected;
	for (const FVessaUIWorldCanvasItem& Item : WorldItems)
	{
		IVessaUIRenderRoot* Root = Item.RenderRoot;
		if (!Root || !Root->IsReadyToDraw()) continue;
		if (!View.IsPrimitiveVisibleInView(FPrimitiveComponentId{Root->GetComponentId()})) continue;
		const FBoxSphereBounds Bounds = Root->GetBounds();
		if (RT_bFrustumCulling && !View.ViewFrustum.IntersectBox(Bounds.Origin, Bounds.BoxExtent)) continue;
		FCollected Entry;
		Root->GatherSectionRuns(Entry.Canvas.Runs);
		if (Entry.Canvas.Runs.IsEmpty()) continue;
		Entry.Canvas.Root = Root;
		Entry.Canvas.BlendDepth = Item.BlendDepth;
		Entry.Canvas.DepthFade = Item.DepthFade;
		Entry.SortPriority = Root->GetTranslucentSortPriority();
		const FVector3f Origin(View.ViewMatrices.GetViewOrigin());
		Entry.DistanceSquared = FVector3f::DistSquared(Origin, FVector3f(Root->GetOrigin()));
		Entry.Order = Collected.Num();
		Collected.Add(std::move(Entry));
	}
	if (Collected.IsEmpty()) return;
	// Lower priority draws first, and within a priority the farther canvas does, so nearer ones
	// blend over it. Priorities 0, 0, 1 with squared distances 100, 400, 900 draw as 400, 100,
	// 900. Full ties keep the order of WorldItems.
	std::stable_sort(Collected.begin(), Collected.end(), [](const FCollected& A, const FCollected& B) {
		if (A.SortPriority != B.SortPriority) return A.SortPriority < B.SortPriority;
		return A.DistanceSquared > B.DistanceSquared;
	});
	TArray<FVessaUIWalkCanvas> Canvases;
	// The canvases are moved out, so the entries in Collected must not be used afterwards.
	for (FCollected& Entry : Collected) Canvases.Add(std::move(Entry.Canvas));

	// Graph passes run after this function returns, so the view copy is allocated from the graph
	// to live as long as they do.
	FSceneView* WalkView = GraphBuilder.AllocObject<FSceneView>(View);
	FVessaUIWalkContext Walk(GraphBuilder, this, Info.TargetGraphTexture, Info.MSAAPooledTarget, Info.ViewRect, Info.SampleCount,
		View.ViewMatrices.GetViewProjectionMatrix(), true, Info.Gamma == 1.f, int32(View.GetShaderPlatform()));
	Walk.SceneTime = View.Family ? float(View.Family->Time.GetWorldTimeSeconds()) : 0.f;
	FVessaUIWalkDrawSettings Settings;
	Settings.View = WalkView;
	Settings.Info = &Info;
	Settings.bWorldSpace = true;
	// World items receive the scene's depth here; the screen-space path sets its own DepthTarget
	// instead.
	Settings.SceneDepth = Info.SceneDepthTexture;
	DrawRenderItems(Walk, Settings, Canvases);
}

// Draws per-player canvases into their own view rectangles and everything else in one pass over
// the full target. Capture views get no screen-space UI.
void FVessaUIRendererViewExtension::RenderScreenSpace(FRDGBuilder& GraphBuilder, const FSceneView& View, FVessaUIRenderTargetInfo& Info)
{
	if (ScreenItems.IsEmpty() || !Info.bScreenSpaceAllowed) return;
	if (bScreenNeedsSort)
	{
		// The sorted order stays in ScreenItems, so later views reuse it until the flag is set
		// again. Equal priorities keep their existing order.
		bScreenNeedsSort = false;
		std::stable_sort(ScreenItems.begin(), ScreenItems.end(),
			[](IVessaUIRenderRoot* A, IVessaUIRenderRoot* B) { return A->GetTranslucentSortPriority() < B->GetTranslucentSortPriority(); });
	}

	bool bSplit = false;
	bool bFullPassDue = true;
	const FSceneViewFamily* Family = View.Family;
	if (Mode != ModeRenderTarget && Family && Family->Views.Num() >= 2)
	{
		bool bStereo = false;
		// Stereo eyes also appear as several views of one family, but they are not split-screen
		// players.
		for (const FSceneView* Each : Family->Views) bStereo |= Each->IsStereoEyeView();
		if (!bStereo)
		{
			bSplit = true;
			// Waiting for the family's last view makes the shared pass run once, after the other
			// players' views, instead of once per player.
			bFullPassDue = Family->Views.Last() == &View;
		}
	}

	if (bSplit)
	{
		for (const FVessaUISplitScreenRenderEntry& Entry : RT_SplitScreenEntries)
		{
			if (Entry.PlayerIndex != View.PlayerIndex) continue;
			const FVessaUICanvasWeakId CanvasId = Entry.CanvasId;
			// Working on a copy keeps the player's rectangle out of Info, which the full pass and
			// the resolve still use.
			FVessaUIRenderTargetInfo PlayerInfo = Info;
			PlayerInfo.ViewRect = View.UnscaledViewRect;
			RenderScreenSpaceView(GraphBuilder, View, PlayerInfo, Entry.PassState,
				[this, CanvasId](IVessaUIRenderRoot* Root) {
					// A root with no canvas entry matches no player and is left to the full pass.
					const FVessaUICanvasWeakId* Found = RootToCanvas.Find(Root);
					return Found && *Found == CanvasId;
				},
				false);
		}
	}
	if (!bFullPassDue) return;

	FVessaUIRenderTargetInfo FullInfo = Info;
	// The view's own rectangle covers only one player's part, so the full pass takes the whole
	// target extent.
	if (bSplit && Info.TargetGraphTexture) FullInfo.ViewRect = FIntRect(FIntPoint(0, 0), Info.TargetGraphTexture->Desc.Extent);
	// Canvases that have a split-screen entry are kept out of the full pass so that they are not
	// drawn a second time over the whole target.
	TSet<FVessaUICanvasWeakId> SplitCanvases;
	for (const FVessaUISplitScreenRenderEntry& Entry : RT_SplitScreenEntries) SplitCanvases.Add(Entry.CanvasId);
	RenderScreenSpaceView(GraphBuilder, View, FullInfo, RT_FullViewPassState,
		[this, &SplitCanvases](IVessaUIRenderRoot* Root) {
			if (SplitCanvases.IsEmpty()) return true;
			const FVessaUICanvasWeakId* Found = RootToCanvas.Find(Root);
			return !Found || !SplitCanvases.Contains(*Found);
		},
		true);
	// Passes the widened rectangle back so that the resolve in RenderUI covers all that the full
	// pass drew.
	Info.ViewRect = FullInfo.ViewRect;
}

// Draws the roots accepted by Predicate with the camera stored in PassState. It optionally adds a
// private depth buffer, and may draw at reduced size into an intermediate that is composited at
// the end. Only the full pass allows that reduction.
void FVessaUIRendererViewExtension::RenderScreenSpaceView(FRDGBuilder& GraphBuilder, const FSceneView& View, FVessaUIRenderTargetInfo& Info,
	const FVessaUIScreenPassState& PassState, const FRootPredicate& Predicate, bool bAllowRenderScale)
{
	FRDGTextureRef DepthTexture = nullptr;
	if (PassState.bDepthTest && Info.TargetGraphTexture)
	{
		const FIntPoint FamilySize = View.Family && View.Family->RenderTarget ? View.Family->RenderTarget->GetSizeXY() : Info.TargetGraphTexture->Desc.Extent;
		// The sample count follows the colour target because the two are bound together; a count
		// of zero is raised to 1. If the allocation fails, DepthTexture stays null and the walk
		// gets no depth target.
		const FRDGTextureDesc Desc = FRDGTextureDesc::Create2D(FamilySize, PF_DepthStencil, FClearValueBinding::DepthFar,
			TexCreate_DepthStencilTargetable | TexCreate_ShaderResource, 1, FMath::Max<uint8>(1, Info.SampleCount));
		TRefCountPtr<IPooledRenderTarget> Pooled;
		if (GRenderTargetPool.FindFreeElement(GraphBuilder.RHICmdList, Desc, Pooled, TEXT("VessaUIScreenSpaceDepthTexture")) && Pooled)
		{
			DepthTexture = GraphBuilder.RegisterExternalTexture(Pooled, TEXT("VessaUIScreenSpaceDepthTexture"));
		}
	}

	FSceneView* CameraView = GraphBuilder.AllocObject<FSceneView>(View);
	// The matrices change on a graph-owned copy, so the scene's view is untouched. This also has
	// to precede the frustum test below, which must use the UI camera.
	CameraView->UpdateViewMatrices(PassState.ViewOrigin, PassState.ViewRotationMatrix, PassState.ProjectionMatrix);
	// The copied uniform buffer was built from the scene camera's matrices and would contradict
	// the new ones.
	CameraView->ViewUniformBuffer.SafeRelease();

	TArray<FVessaUIWalkCanvas> Canvases;
	for (IVessaUIRenderRoot* Root : ScreenItems)
	{
		if (!Root || !Root->IsReadyToDraw() || !Predicate(Root)) continue;
		const FBoxSphereBounds Bounds = Root->GetBounds();
		if (RT_bFrustumCulling && !CameraView->ViewFrustum.IntersectBox(Bounds.Origin, Bounds.BoxExtent)) continue;
		// Canvases are appended in ScreenItems order, so the priority sort carries through to the
		// draw order.
		FVessaUIWalkCanvas& Canvas = Canvases.AddDefaulted_GetRef();
		Canvas.Root = Root;
		Root->GatherSectionRuns(Canvas.Runs);
	}

	FIntRect PassRect = Info.ViewRect;
	FRDGTextureRef Target = Info.TargetGraphTexture;
	TRefCountPtr<IPooledRenderTarget> PooledTarget = Info.MSAAPooledTarget;
	FRDGTextureRef ScaleIntermediate = nullptr;
	// Scaling needs a single-sampled target and no depth buffer, since the depth texture is sized
	// for the full target and would not match a smaller colour target.
	if (bAllowRenderScale && PassState.RenderScale < 1.f && Info.SampleCount < 2 && !DepthTexture && Target)
	{
		bool bScalable = true;
		for (FVessaUIWalkCanvas& Canvas : Canvases)
		{
			for (const FVessaUISectionRun& Run : Canvas.Runs)
			{
				// One list is added per run, even for a run that is not a mesh, so RunItems and
				// Runs keep matching indices.
				TArray<FVessaUIDrawItem>& Items = Canvas.RunItems.AddDefaulted_GetRef();
				if (Run.RunKind != int32(EVessaUISectionRunKind::Mesh))
				{
					bScalable = false;
					continue;
				}
				Canvas.Root->CollectDrawRecords(*CameraView, Run.SectionProxies, Items);
				// One refusal rules out scaling for the whole pass, yet the loops carry on so that
				// the remaining mesh runs still get their draw records.
				for (const FVessaUIDrawItem& Item : Items) bScalable &= SurvivesRenderScale(Item, View.GetFeatureLevel());
			}
		}
		if (bScalable)
		{
			// The lower bound of 0.1 keeps a tiny or zero scale from shrinking the pass to almost
			// nothing.
			const float Scale = FMath::Clamp(PassState.RenderScale, 0.1f, 1.f);
			const FIntPoint Scaled(ScaledExtent(Scale, PassRect.Width()), ScaledExtent(Scale, PassRect.Height()));
			// On very small rectangles rounding can return the original size, and then the extra
			// target would gain nothing.
			if (Scaled != PassRect.Size())
			{
				const FRDGTextureDesc Desc = FRDGTextureDesc::Create2D(Scaled, Target->Desc.Format, FClearValueBinding::Transparent,
					TexCreate_RenderTargetable | TexCreate_ShaderResource | (Target->Desc.Flags & TexCreate_SRGB));
				TRefCountPtr<IPooledRenderTarget> Pooled;
				if (GRenderTargetPool.FindFreeElement(GraphBuilder.RHICmdList, Desc, Pooled, TEXT("VessaUI_ScreenSpaceRenderScale")) && Pooled)
				{
					ScaleIntermediate = GraphBuilder.RegisterExternalTexture(Pooled, TEXT("VessaUI_ScreenSpaceRenderScale"));
					// Pooled textures can hold old contents, so the intermediate starts fully
					// transparent and untouched pixels carry no coverage.
					AddClearRenderTargetPass(GraphBuilder, ScaleIntermediate, FLinearColor(0, 0, 0, 0));
					// Target, pooled texture and rectangle switch together, and only after
					// allocation succeeds; otherwise the pass draws at full size. The new
					// rectangle starts at the origin because the intermediate holds nothing but
					// this pass.
					Target = ScaleIntermediate;
					PooledTarget = Pooled;
					PassRect = FIntRect(0, 0, Scaled.X, Scaled.Y);
				}
			}
		}
	}

	// False for the intermediate as well as for a render-target canvas, since neither is the
	// view's own target.
	const bool bDrawsIntoViewTarget = Mode != ModeRenderTarget && !ScaleIntermediate;
	FVessaUIWalkContext Walk(GraphBuilder, this, Target, PooledTarget, PassRect, ScaleIntermediate ? 1 : Info.SampleCount,
		CameraView->ViewMatrices.GetViewProjectionMatrix(), bDrawsIntoViewTarget, Info.Gamma == 1.f, int32(View.GetShaderPlatform()));
	Walk.SceneTime = View.Family ? float(View.Family->Time.GetWorldTimeSeconds()) : 0.f;
	FVessaUIWalkDrawSettings Settings;
	Settings.View = CameraView;
	Settings.Info = &Info;
	Settings.DepthTarget = DepthTexture;
	DrawRenderItems(Walk, Settings, Canvases);

	if (ScaleIntermediate)
	{
		// Must be recorded after the walk, because it brings the finished small image back to the
		// full-size target.
		AddCopyTargetPass(GraphBuilder, GetGlobalShaderMap(View.GetShaderPlatform()), ScaleIntermediate, Info.TargetGraphTexture, nullptr, false, true,
			1.f, RDG_EVENT_NAME("VessaUIRenderScaleComposite"));
	}
}
