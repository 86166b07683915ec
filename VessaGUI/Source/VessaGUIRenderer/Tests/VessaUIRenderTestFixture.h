#pragma once
// A hand-made render root, a camera that maps world (x, y, z) to pixel (y, z) and helpers
// that put a world's UI through a real view of a real target.
#include "CoreMinimal.h"
#include "Engine/World.h"
#include "RHICommandList.h"
#include "RenderGraphBuilder.h"
#include "SceneView.h"
#include "SceneViewExtension.h"
#include "UnrealClient.h"
#include "VessaCanvasViewProvider.h"
#include "VessaGUIRendererModule.h"
#include "VessaPostProcessRenderElementProxy.h"
#include "VessaUIRenderResources.h"
#include "VessaUIRenderRootInterface.h"
#include "VessaUIRendererViewExtension.h"
#include "VessaUISectionData.h"
#include "VessaUISectionDrawing.h"

namespace VessaUIRenderTest
{
// A section of the test root: draw items, a post-process element or a layer marker.
struct FSection
{
	int32 Kind = 0;
	TArray<FVessaUIDrawItem> Items;
	TSharedPtr<FVessaPostProcessRenderElementProxy> Element;
	FVessaUISectionData Layer;
	bool bLayerBegin = false;
};

class FTestRoot : public IVessaUIRenderRoot
{
public:
	TArray<FSection> Sections;
	int32 Priority = 0;
	uint32 ComponentId = 1;
	FVector Origin = FVector::ZeroVector;
	bool bReady = true;
	int32 GatherCount = 0;

	bool IsReadyToDraw() const override { return bReady; }
	int32 GetTranslucentSortPriority() const override { return Priority; }
	uint32 GetComponentId() const override { return ComponentId; }
	FVector GetOrigin() const override { return Origin; }
	FBoxSphereBounds GetBounds() const override { return FBoxSphereBounds(Origin, FVector(1e6), 1e6); }
	void GatherSectionRuns(TArray<FVessaUISectionRun>& OutRuns) override
	{
		++GatherCount;
		for (FSection& Section : Sections)
		{
			if (OutRuns.IsEmpty() || OutRuns.Last().RunKind != Section.Kind || OutRuns.Last().Owner != this)
			{
				FVessaUISectionRun& Run = OutRuns.AddDefaulted_GetRef();
				Run.Owner = this;
				Run.RunKind = Section.Kind;
			}
			OutRuns.Last().SectionProxies.Add(reinterpret_cast<FVessaUIRenderSectionProxy*>(&Section));
		}
	}
	void CollectDrawRecords(const FSceneView&, const FVessaUISectionProxyList& Proxies, TArray<FVessaUIDrawItem>& OutItems) override
	{
		for (FVessaUIRenderSectionProxy* Proxy : Proxies) OutItems.Append(reinterpret_cast<FSection*>(Proxy)->Items);
	}
	TSharedPtr<FVessaPostProcessRenderElementProxy> GetPostProcessRenderProxy(FVessaUIRenderSectionProxy* Proxy) const override
	{
		return reinterpret_cast<FSection*>(Proxy)->Element;
	}
	const FVessaUISectionData* GetLayerSectionData(FVessaUIRenderSectionProxy* Proxy, bool& bOutLayerBegin) const override
	{
		FSection* Section = reinterpret_cast<FSection*>(Proxy);
		if (Section->Kind != 2) return nullptr;
		bOutLayerBegin = Section->bLayerBegin;
		return &Section->Layer;
	}
};

// World (x, y, z) → pixel (y, z) over a Width × Height target, the camera 10 units behind x = 0.
inline FVector CameraOrigin(int32 Width, int32 Height) { return FVector(-10.0, Width * 0.5, Height * 0.5); }
inline FMatrix OrthoProjection(int32 Width, int32 Height)
{
	return FMatrix(FPlane(2.0 / Width, 0, 0, 0), FPlane(0, -2.0 / Height, 0, 0), FPlane(0, 0, 0, 0), FPlane(0, 0, 0.5, 1));
}

struct FTestViewProvider : IVessaCanvasViewProvider
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	FMatrix Projection = FMatrix::Identity;
	bool bDepthTest = false;
	float RenderScale = 1.f;
	int32 ControllerId = INDEX_NONE;

	FTestViewProvider() = default;
	FTestViewProvider(int32 Width, int32 Height) : Location(CameraOrigin(Width, Height)), Projection(OrthoProjection(Width, Height)) {}
	FVector GetViewLocation() override { return Location; }
	FRotator GetViewRotation() override { return Rotation; }
	FMatrix GetProjectionMatrix() override { return Projection; }
	bool IsViewDepthTestEnabled() override { return bDepthTest; }
	float GetViewRenderScale() override { return RenderScale; }
	int32 GetViewportControllerId() override { return ControllerId; }
};

// A quad over the pixels [X0, X1) × [Y0, Y1) in the plane x = 0.
TSharedPtr<const FVessaUIDrawBundle> MakeQuadBundle(float X0, float Y0, float X1, float Y1, FColor Color, EVessaUIBlendMode Mode);
FVessaUIDrawItem QuadItem(float X0, float Y0, float X1, float Y1, FColor Color, EVessaUIBlendMode Mode = EVessaUIBlendMode::Alpha);

// A render target the tests draw into.
struct FTestTarget : FRenderTarget
{
	FTestTarget(int32 Width, int32 Height, EPixelFormat Format = PF_B8G8R8A8, FLinearColor Clear = FLinearColor(0, 0, 0, 1));
	FRHITexture* GetRenderTargetTexture() const override { return Texture; }
	FIntPoint GetSizeXY() const override { return Texture->GetSizeXY(); }
	FLinearColor Texel(int32 X, int32 Y) const { return Texture->ReadTexel(X, Y); }
	FTextureRHIRef Texture;
};

// A family over the target with views of the camera above; each view gets the rectangle and
// player index given.
struct FTestFamily
{
	FTestFamily(FTestTarget& Target, const TArray<FIntRect>& Rects, const TArray<int32>& Players = {});
	FSceneView& View(int32 Index) { return *const_cast<FSceneView*>(Family.Views[Index]); }
	FSceneViewFamilyContext Family;
};

// A world and its world-mode extension; settings through the renderer's provider slot.
struct FExtensionFixture
{
	explicit FExtensionFixture(uint8 SampleCount = 1, bool bFrustumCulling = false);
	~FExtensionFixture();
	// Runs the extension for one view in a graph of its own, inspected before it executes.
	void Render(FSceneView& View, TFunction<void(FRDGBuilder&)> Inspect = nullptr, bool bExecute = true);
	UWorld* World = nullptr;
	TSharedPtr<FVessaUIRendererViewExtension> Extension;
};

// Each channel within the tolerance.
void ExpectTexel(const FLinearColor& Actual, const FLinearColor& Expected, float Tolerance = 2e-3f);

FString PooledName(FRDGTextureRef Texture);
bool HasTextureNamed(FRDGBuilder& GraphBuilder, const TCHAR* Name);
bool HasPassNamed(FRDGBuilder& GraphBuilder, const TCHAR* Name);
}
