// The view extension's registrations, its engine callbacks and the render commands through
// which the game thread reaches the render thread's lists.
#include "VessaUIRendererViewExtension.h"

#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "Math/InverseRotationMatrix.h"
#include "Math/TranslationMatrix.h"
#include "RenderingThread.h"
#include "SceneInterface.h"
#include "SceneView.h"
#include "Shader.h"
#include "TextureResource.h"
#include "VessaCanvasViewProvider.h"
#include "VessaGUIRendererModule.h"
#include "VessaUIRenderRootInterface.h"

#include <atomic>

namespace
{
// Raised by SetScreenSpaceViewParameter and not lowered again while the process runs, so it tells
// that the fallback happened at least once. Relaxed ordering is enough because no other data is
// published through it.
std::atomic<bool> GVessaUIMSAAFallbackApplied{false};

// The engine's view space looks down +z with x right and y up; its world has x forward.
const FMatrix& AxisSwapMatrix()
{
	// With row vectors each row is the image of one world axis: forward (1,0,0) becomes (0,0,1),
	// right (0,1,0) becomes (1,0,0) and up (0,0,1) becomes (0,1,0).
	static const FMatrix M(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
	return M;
}
}

// Keeps the object's slot index and serial number as plain values, which the render thread can
// compare without touching the UObject. A new object that reuses the slot has another serial
// number and does not match. A null canvas leaves the id as constructed.
FVessaUICanvasWeakId FVessaUICanvasWeakId::FromObject(const UObject* Canvas)
{
	FVessaUICanvasWeakId Id;
	if (Canvas)
	{
		const FWeakObjectPtr Weak(Canvas);
		Id.ObjectIndex = Weak.ObjectIndex;
		Id.ObjectSerialNumber = Weak.ObjectSerialNumber;
	}
	return Id;
}

// A mode other than ModeRenderTarget is taken as ModeWorld, so the later checks have just two
// cases.
FVessaUIRendererViewExtension::FVessaUIRendererViewExtension(const FAutoRegister& AutoRegister, UWorld* InWorld, int32 InMode)
	: FSceneViewExtensionBase(AutoRegister), World(InWorld), Mode(InMode == ModeRenderTarget ? ModeRenderTarget : ModeWorld)
{
}

FVessaUIRendererViewExtension::~FVessaUIRendererViewExtension() = default;

bool FVessaUIRendererViewExtension::WasMSAAFallbackApplied()
{
	return GVessaUIMSAAFallbackApplied.load(std::memory_order_relaxed);
}

int32 FVessaUIRendererViewExtension::GetPriority() const
{
	// The static is filled on the first call and shared by all instances: a setting changed
	// afterwards has no effect on the priority.
	static const int32 Priority = FVessaGUIRendererModule::GetRendererSettings().PriorityInSceneViewExtension;
	return Priority;
}

bool FVessaUIRendererViewExtension::IsActiveThisFrame_Internal(const FSceneViewExtensionContext& Context) const
{
	// A render target extension stays out of the engine's views, because DrawRenderTargetCanvas
	// draws it on request. In world mode a destroyed world yields null and the extension stays
	// inactive.
	if (Mode == ModeRenderTarget) return false;
	UWorld* MyWorld = World.Get();
	return MyWorld && MyWorld == Context.GetWorld();
}

void FVessaUIRendererViewExtension::SetupView(FSceneViewFamily& ViewFamily, FSceneView&)
{
	UWorld* MyWorld = World.Get();
	// The view state belongs to one world, so a family with no scene or with another world's scene
	// must not trigger an update.
	if (!MyWorld || !ViewFamily.Scene || ViewFamily.Scene->GetWorld() != MyWorld) return;
	SetScreenSpaceViewParameter();
}

void FVessaUIRendererViewExtension::PostRenderView_RenderThread(FRDGBuilder& GraphBuilder, FSceneView& View)
{
	RenderUI(GraphBuilder, View, nullptr);
}

void FVessaUIRendererViewExtension::RegisterCanvas(UObject* Canvas, IVessaCanvasViewProvider* ViewProvider)
{
	// The provider is kept as a raw pointer and is read only while the canvas's weak pointer is
	// valid, so it has to live as long as the canvas.
	if (!Canvas || !ViewProvider) return;
	Canvases.RemoveAll([](const FRegisteredCanvas& Entry) { return !Entry.Canvas.IsValid(); });
	for (const FRegisteredCanvas& Entry : Canvases)
	{
		// A canvas that is already registered keeps its first provider. Changing the provider
		// takes an UnregisterCanvas first.
		if (Entry.Canvas.Get() == Canvas) return;
	}
	Canvases.Add(FRegisteredCanvas{TWeakObjectPtr<UObject>(Canvas), ViewProvider});
}

void FVessaUIRendererViewExtension::UnregisterCanvas(UObject* Canvas)
{
	// Entries whose canvas has died go as well, so a call with null just prunes the list.
	Canvases.RemoveAll([Canvas](const FRegisteredCanvas& Entry)
	{
		UObject* Live = Entry.Canvas.Get();
		return !Live || Live == Canvas;
	});
}

FVessaUIScreenPassState FVessaUIRendererViewExtension::MakePassState(IVessaCanvasViewProvider& Provider)
{
	FVessaUIScreenPassState State;
	State.ViewOrigin = Provider.GetViewLocation();
	// The inverse rotation takes world directions into the camera's x-forward axes; the swap then
	// turns those into the z-forward view space. The order matters, since row vectors apply the
	// left matrix first.
	State.ViewRotationMatrix = FInverseRotationMatrix(Provider.GetViewRotation()) * AxisSwapMatrix();
	State.ProjectionMatrix = Provider.GetProjectionMatrix();
	// The whole product is formed before it is narrowed to float, so rounding happens once and not
	// at each factor.
	State.ViewProjection = FMatrix44f(FTranslationMatrix(-State.ViewOrigin) * State.ViewRotationMatrix * State.ProjectionMatrix);
	State.bDepthTest = Provider.IsViewDepthTestEnabled();
	State.RenderScale = Provider.GetViewRenderScale();
	return State;
}

void FVessaUIRendererViewExtension::SetScreenSpaceViewParameter()
{
	// The full view comes from the first live canvas without a controller, or else from the first
	// live canvas. With controllers 0, 1 and none the third canvas is taken; with 0 and 1 the
	// first is, and it still gets its own split-screen entry below.
	const FRegisteredCanvas* FullView = nullptr;
	for (const FRegisteredCanvas& Entry : Canvases)
	{
		if (Entry.Canvas.IsValid() && Entry.ViewProvider->GetViewportControllerId() == INDEX_NONE)
		{
			FullView = &Entry;
			break;
		}
	}
	if (!FullView)
	{
		for (const FRegisteredCanvas& Entry : Canvases)
		{
			if (Entry.Canvas.IsValid())
			{
				FullView = &Entry;
				break;
			}
		}
	}
	// With no live canvas the previous state stays and is sent again.
	if (FullView) FullViewPassState = MakePassState(*FullView->ViewProvider);

	// The list is rebuilt on each call, so canvases that were unregistered or destroyed drop out
	// without further bookkeeping.
	SplitScreenEntries.Reset();
	for (const FRegisteredCanvas& Entry : Canvases)
	{
		if (!Entry.Canvas.IsValid()) continue;
		const int32 PlayerIndex = Entry.ViewProvider->GetViewportControllerId();
		if (PlayerIndex == INDEX_NONE) continue;
		SplitScreenEntries.Add(FVessaUISplitScreenEntry{Entry.Canvas, PlayerIndex, MakePassState(*Entry.ViewProvider)});
	}

	const FVessaUIRendererSettings Settings = FVessaGUIRendererModule::GetRendererSettings();
	bFrustumCulling = Settings.bFrustumCulling;
	SampleCount = Settings.MSAASampleCount;
	// The setting was read afresh just above, so this check has to run on each update and not
	// once.
	if (SampleCount > 1 && !FDataDrivenShaderPlatformInfo::GetSupportsMSAA(GMaxRHIShaderPlatform))
	{
		SampleCount = 1;
		GVessaUIMSAAFallbackApplied.store(true, std::memory_order_relaxed);
	}

	TArray<FVessaUISplitScreenRenderEntry> RenderEntries;
	for (const FVessaUISplitScreenEntry& Entry : SplitScreenEntries)
	{
		RenderEntries.Add(FVessaUISplitScreenRenderEntry{FVessaUICanvasWeakId::FromObject(Entry.Canvas.Get()), Entry.PlayerIndex, Entry.PassState});
	}
	// The strong reference keeps the extension alive until the queued command has run.
	TSharedRef<FVessaUIRendererViewExtension> Self = StaticCastSharedRef<FVessaUIRendererViewExtension>(AsShared());
	// The command carries copies of the game-thread state and writes them to the RT_ members, so
	// the render thread does not read fields the game thread may be changing. It is mutable so
	// that the entries can be moved out instead of copied again.
	ENQUEUE_RENDER_COMMAND(VessaUIRender_SetScreenSpaceViewParameter)(
		[Self, State = FullViewPassState, bCull = bFrustumCulling, Samples = SampleCount, Entries = std::move(RenderEntries)]() mutable
		{
			Self->RT_FullViewPassState = State;
			Self->RT_bDepthTest = State.bDepthTest;
			Self->RT_bFrustumCulling = bCull;
			Self->RT_SampleCount = Samples;
			Self->RT_RenderScale = State.RenderScale;
			Self->RT_SplitScreenEntries = std::move(Entries);
		});
}

void FVessaUIRendererViewExtension::UpdateCanvasDepthParams(UObject* Canvas, float BlendDepth, int32 DepthFade)
{
	TSharedRef<FVessaUIRendererViewExtension> Self = StaticCastSharedRef<FVessaUIRendererViewExtension>(AsShared());
	const FVessaUICanvasWeakId Id = FVessaUICanvasWeakId::FromObject(Canvas);
	ENQUEUE_RENDER_COMMAND(VessaUIRender_SortRenderPriority)([Self, Id, BlendDepth, DepthFade]()
	{
		// Several items may belong to one canvas, so the loop goes on after a match. An item added
		// by a later command is not touched and keeps the values given to AddWorldItem.
		for (FVessaUIWorldCanvasItem& Item : Self->WorldItems)
		{
			if (Item.CanvasId == Id)
			{
				Item.BlendDepth = BlendDepth;
				Item.DepthFade = DepthFade;
			}
		}
	});
}

void FVessaUIRendererViewExtension::RequestScreenSort()
{
	TSharedRef<FVessaUIRendererViewExtension> Self = StaticCastSharedRef<FVessaUIRendererViewExtension>(AsShared());
	ENQUEUE_RENDER_COMMAND(VessaUIRender_SortRenderPriority)([Self]() { Self->bScreenNeedsSort = true; });
}

void FVessaUIRendererViewExtension::AddScreenItem(IVessaUIRenderRoot* RenderRoot, FVessaUICanvasWeakId CanvasId)
{
	if (!RenderRoot) return;
	// Adding a known root again makes no second entry, but it still asks for a sort and refreshes
	// the canvas mapping.
	ScreenItems.AddUnique(RenderRoot);
	bScreenNeedsSort = true;
	// A zero id means no canvas, so a mapping left by an earlier call must go.
	if (CanvasId.IsZero()) RootToCanvas.Remove(RenderRoot);
	else RootToCanvas.Add(RenderRoot, CanvasId);
}

void FVessaUIRendererViewExtension::AddWorldItem(FVessaUICanvasWeakId CanvasId, float BlendDepth, int32 DepthFade, IVessaUIRenderRoot* RenderRoot)
{
	if (!RenderRoot) return;
	// Unlike screen items, world items are not checked for duplicates: a root added twice is
	// listed twice and needs two calls of RemoveWorldItem.
	WorldItems.Add(FVessaUIWorldCanvasItem{CanvasId, BlendDepth, DepthFade, RenderRoot});
}

void FVessaUIRendererViewExtension::RemoveScreenItem(IVessaUIRenderRoot* RenderRoot)
{
	// Removal keeps the order of the remaining items, so no sort is requested. The map entry has
	// to go too, or it would keep the root's pointer as a key.
	ScreenItems.Remove(RenderRoot);
	RootToCanvas.Remove(RenderRoot);
}

void FVessaUIRendererViewExtension::RemoveWorldItem(IVessaUIRenderRoot* RenderRoot)
{
	const int32 Index = WorldItems.IndexOfByPredicate([RenderRoot](const FVessaUIWorldCanvasItem& Item) { return Item.RenderRoot == RenderRoot; });
	if (Index != INDEX_NONE) WorldItems.RemoveAt(Index);
}

void FVessaUIRendererViewExtension::DrawRenderTargetCanvas(UTextureRenderTarget2D* RenderTarget, FColor ClearColor)
{
	if (Mode != ModeRenderTarget || !World.IsValid() || !RenderTarget) return;
	FTextureRenderTargetResource* Resource = RenderTarget->GameThread_GetRenderTargetResource();
	if (!Resource) return;
	// Queued ahead of the two commands below, which run in this order: view state, then target and
	// clear colour, then the draw that reads them all.
	SetScreenSpaceViewParameter();
	TSharedRef<FVessaUIRendererViewExtension> Self = StaticCastSharedRef<FVessaUIRendererViewExtension>(AsShared());
	ENQUEUE_RENDER_COMMAND(VessaUIRender_UpdateRenderTargetRenderer)([Self, Resource, ClearColor]()
	{
		Self->RT_RenderTargetTexture = Resource->GetRenderTargetTexture();
		Self->RT_ClearColor = ClearColor;
	});
	UWorld* MyWorld = World.Get();
	// The clock is read here because the world belongs to the game thread; the draw command
	// receives plain numbers.
	const FGameTime Time{MyWorld->GetRealTimeSeconds(), MyWorld->GetTimeSeconds(), double(MyWorld->GetDeltaSeconds()), double(MyWorld->GetDeltaSeconds())};
	ENQUEUE_RENDER_COMMAND(VessaUIRender_DrawRenderTarget)([Self, Resource, Time](FRHICommandListImmediate& RHICmdList)
	{
		FRHITexture* Texture = Resource->GetRenderTargetTexture();
		if (!Texture || !Self->RT_RenderTargetTexture) return;
		const FIntPoint Size = Texture->GetSizeXY();
		// An empty target would give an empty view rectangle, so nothing is drawn.
		if (Size.X <= 0 || Size.Y <= 0) return;
		// A redraw of a texture has no scene, no post-processing and no screen percentage.
		FEngineShowFlags ShowFlags(ESFIM_Game);
		ShowFlags.SetPostProcessing(false);
		ShowFlags.ScreenPercentage = false;
		FSceneViewFamilyContext Family(FSceneViewFamily::ConstructionValues(Resource, nullptr, ShowFlags).SetTime(Time));
		FSceneViewInitOptions Options;
		Options.ViewFamily = &Family;
		Options.ViewOrigin = Self->RT_FullViewPassState.ViewOrigin;
		Options.ViewRotationMatrix = Self->RT_FullViewPassState.ViewRotationMatrix;
		Options.ProjectionMatrix = Self->RT_FullViewPassState.ProjectionMatrix;
		Options.SetViewRectangle(FIntRect(0, 0, Size.X, Size.Y));
		// The family context owns the views added to it and deletes them in its destructor.
		FSceneView* View = new FSceneView(Options);
		Family.Views.Add(View);
		FRDGBuilder GraphBuilder(RHICmdList, RDG_EVENT_NAME("VessaUIRenderTargetCanvas"));
		Self->RenderUI(GraphBuilder, *View, nullptr);
		// The graph must run inside this command, while the family and the view its passes refer
		// to still exist.
		GraphBuilder.Execute();
	});
}
