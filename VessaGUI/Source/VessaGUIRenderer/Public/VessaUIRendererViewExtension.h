#pragma once
// FVessaUIRendererViewExtension: where a world's UI meets the engine's scene rendering. In its
// world mode the engine asks it, for every view of its world, to draw the world-space and the
// screen-space canvases into the view's target; in its render-target mode it redraws one
// render-target canvas into that canvas's texture and is never active in engine views.
//
// The game thread owns the canvas registrations and the cameras; the render thread owns the
// draw lists. The two sides meet only through named render commands, which hold the
// extension alive and run in the order they were sent.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "RenderGraphResources.h"
#include "RenderTargetPool.h"
#include "SceneViewExtension.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class FRHITexture;
class FSceneView;
class FSceneViewFamily;
class IVessaCanvasViewProvider;
class IVessaUIRenderRoot;
class UTextureRenderTarget2D;
class UWorld;
class FMaterialRenderProxy;

// A canvas as the render thread names it: its object slot and serial number. A null canvas is
// all zeros.
struct FVessaUICanvasWeakId
{
	int32 ObjectIndex = 0;
	int32 ObjectSerialNumber = 0;

	VESSAGUIRENDERER_API static FVessaUICanvasWeakId FromObject(const UObject* Canvas);
	bool IsZero() const { return ObjectIndex == 0 && ObjectSerialNumber == 0; }
	friend bool operator==(const FVessaUICanvasWeakId& A, const FVessaUICanvasWeakId& B)
	{
		return A.ObjectIndex == B.ObjectIndex && A.ObjectSerialNumber == B.ObjectSerialNumber;
	}
	friend uint32 GetTypeHash(const FVessaUICanvasWeakId& Id)
	{
		return HashCombineFast(GetTypeHash(Id.ObjectIndex), GetTypeHash(Id.ObjectSerialNumber));
	}
};

// The camera of a screen-space canvas pass.
struct FVessaUIScreenPassState
{
	FVector ViewOrigin = FVector::ZeroVector;
	FMatrix ViewRotationMatrix = FMatrix::Identity;
	FMatrix ProjectionMatrix = FMatrix::Identity;
	FMatrix44f ViewProjection = FMatrix44f::Identity;
	bool bDepthTest = false;
	float RenderScale = 1.f;
};

// What the target preparation hands to both walks, one per RenderUI call.
struct FVessaUIRenderTargetInfo
{
	bool bScreenSpaceAllowed = true;
	bool bWireframe = false;
	const FMaterialRenderProxy* WireframeMaterialProxy = nullptr;
	FRHITexture* TargetTexture = nullptr;
	FRHITexture* ResolveTarget = nullptr;
	TRefCountPtr<IPooledRenderTarget> MSAAPooledTarget;
	uint8 SampleCount = 1;
	FIntRect ViewRect;
	FRDGTextureRef SceneDepthTexture = nullptr;
	FRDGTextureRef TargetGraphTexture = nullptr;
	float Gamma = 2.2f;
	FVector4f SceneDepthScaleOffset = FVector4f(1, 1, 0, 0);
	FVector4f StereoScaleOffset = FVector4f(1, 1, 0, 0);
};

struct FVessaUIWorldCanvasItem
{
	FVessaUICanvasWeakId CanvasId;
	float BlendDepth = 0.f;
	int32 DepthFade = 0;
	IVessaUIRenderRoot* RenderRoot = nullptr;
};

// A canvas drawn into one local player's part of a split-screen viewport.
struct FVessaUISplitScreenEntry
{
	TWeakObjectPtr<UObject> Canvas;
	int32 PlayerIndex = INDEX_NONE;
	FVessaUIScreenPassState PassState;
};

struct FVessaUISplitScreenRenderEntry
{
	FVessaUICanvasWeakId CanvasId;
	int32 PlayerIndex = INDEX_NONE;
	FVessaUIScreenPassState PassState;
};

class VESSAGUIRENDERER_API FVessaUIRendererViewExtension : public FSceneViewExtensionBase
{
public:
	static constexpr int32 ModeWorld = 0;
	static constexpr int32 ModeRenderTarget = 1;

	FVessaUIRendererViewExtension(const FAutoRegister& AutoRegister, UWorld* InWorld, int32 InMode);
	~FVessaUIRendererViewExtension() override;

	// Engine callbacks.
	void SetupView(FSceneViewFamily& ViewFamily, FSceneView& View) override;
	void PostRenderView_RenderThread(FRDGBuilder& GraphBuilder, FSceneView& View) override;
	int32 GetPriority() const override;

	// Game thread.
	void RegisterCanvas(UObject* Canvas, IVessaCanvasViewProvider* ViewProvider);
	void UnregisterCanvas(UObject* Canvas);
	void SetScreenSpaceViewParameter();
	void UpdateCanvasDepthParams(UObject* Canvas, float BlendDepth, int32 DepthFade);
	void RequestScreenSort();
	void DrawRenderTargetCanvas(UTextureRenderTarget2D* RenderTarget, FColor ClearColor);

	// Render thread.
	void AddScreenItem(IVessaUIRenderRoot* RenderRoot, FVessaUICanvasWeakId CanvasId);
	void AddWorldItem(FVessaUICanvasWeakId CanvasId, float BlendDepth, int32 DepthFade, IVessaUIRenderRoot* RenderRoot);
	void RemoveScreenItem(IVessaUIRenderRoot* RenderRoot);
	void RemoveWorldItem(IVessaUIRenderRoot* RenderRoot);
	// Draws the world's UI into the view; ExplicitTarget, when given, replaces the family's target.
	void RenderUI(FRDGBuilder& GraphBuilder, const FSceneView& View, FRHITexture* ExplicitTarget = nullptr);
	// False when nothing can be drawn for the view.
	bool PrepareTarget(FRDGBuilder& GraphBuilder, const FSceneView& View, FVessaUIRenderTargetInfo& OutInfo, FRHITexture* ExplicitTarget);
	void RenderWorldSpace(FRDGBuilder& GraphBuilder, const FSceneView& View, FVessaUIRenderTargetInfo& Info);
	void RenderScreenSpace(FRDGBuilder& GraphBuilder, const FSceneView& View, FVessaUIRenderTargetInfo& Info);
	using FRootPredicate = TFunction<bool(IVessaUIRenderRoot*)>;
	void RenderScreenSpaceView(FRDGBuilder& GraphBuilder, const FSceneView& View, FVessaUIRenderTargetInfo& Info,
		const FVessaUIScreenPassState& PassState, const FRootPredicate& Predicate, bool bAllowRenderScale);

	int32 GetMode() const { return Mode; }
	UWorld* GetWorld() const { return World.Get(); }

	// Game-thread state, for the UI and its tests.
	int32 GetRegisteredCanvasCount() const { return Canvases.Num(); }
	const FVessaUIScreenPassState& GetFullViewPassState() const { return FullViewPassState; }
	const TArray<FVessaUISplitScreenEntry>& GetSplitScreenEntries() const { return SplitScreenEntries; }

	// Render-thread state, for tests.
	const TArray<FVessaUIWorldCanvasItem>& GetWorldItems_RenderThread() const { return WorldItems; }
	const TArray<IVessaUIRenderRoot*>& GetScreenItems_RenderThread() const { return ScreenItems; }
	const FVessaUICanvasWeakId* FindScreenItemCanvas_RenderThread(IVessaUIRenderRoot* Root) const { return RootToCanvas.Find(Root); }
	bool NeedsScreenSort_RenderThread() const { return bScreenNeedsSort; }
	const FVessaUIScreenPassState& GetFullViewPassState_RenderThread() const { return RT_FullViewPassState; }
	uint8 GetSampleCount_RenderThread() const { return RT_SampleCount; }
	FRHITexture* GetRenderTargetTexture_RenderThread() const { return RT_RenderTargetTexture.GetReference(); }
	FColor GetRenderTargetClearColor_RenderThread() const { return RT_ClearColor; }

	// Whether a sample count above 1 was turned down to 1 because the platform cannot multisample.
	static bool WasMSAAFallbackApplied();

protected:
	bool IsActiveThisFrame_Internal(const FSceneViewExtensionContext& Context) const override;

private:
	struct FRegisteredCanvas
	{
		TWeakObjectPtr<UObject> Canvas;
		IVessaCanvasViewProvider* ViewProvider = nullptr;
	};

	static FVessaUIScreenPassState MakePassState(IVessaCanvasViewProvider& Provider);

	TWeakObjectPtr<UWorld> World;
	int32 Mode = ModeWorld;

	// Game thread.
	TArray<FRegisteredCanvas> Canvases;
	FVessaUIScreenPassState FullViewPassState;
	TArray<FVessaUISplitScreenEntry> SplitScreenEntries;
	bool bFrustumCulling = true;
	uint8 SampleCount = 1;

	// Render thread.
	TArray<FVessaUIWorldCanvasItem> WorldItems;
	TArray<IVessaUIRenderRoot*> ScreenItems;
	bool bScreenNeedsSort = true;
	TMap<IVessaUIRenderRoot*, FVessaUICanvasWeakId> RootToCanvas;
	FVessaUIScreenPassState RT_FullViewPassState;
	TArray<FVessaUISplitScreenRenderEntry> RT_SplitScreenEntries;
	bool RT_bDepthTest = false;
	bool RT_bFrustumCulling = true;
	uint8 RT_SampleCount = 1;
	float RT_RenderScale = 1.f;
	FTextureRHIRef RT_RenderTargetTexture;
	FColor RT_ClearColor = FColor(0, 0, 0, 0);
};
