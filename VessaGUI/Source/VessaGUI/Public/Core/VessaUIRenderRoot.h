#pragma once
// FVessaUIRenderRoot: the render-thread side of one UI mesh component. It holds the transform
// and bounds, one section proxy per section of the mesh, and its link to the renderer that
// draws it. After creation only named render commands change it, in the order the game thread
// issued them; the renderer reads it on the render thread through IVessaUIRenderRoot.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "LocalVertexFactory.h"
#include "Math/Box.h"
#include "Math/BoxSphereBounds.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaDrawTextureSet.h"
#include "VessaUIRenderResources.h"
#include "VessaUIRenderRootInterface.h"
#include "VessaUISectionData.h"

class FPrimitiveSceneProxy;
class FVessaUIMaterialProxy;
class FVessaUIRendererViewExtension;
class FVessaPostProcessRenderElementProxy;
class UMaterialInterface;
class UObject;
class UTexture;

// The kind of one section of a UI mesh; the draw-call kinds map onto it.
enum class EVessaUISectionKind : uint8
{
	Mesh = 0,
	DirectMesh = 1,
	PostProcess = 2,
	ChildCanvas = 3,
	Layer = 4,
};

class FVessaUIRenderRoot;

class VESSAGUI_API FVessaUIRenderSectionProxy
{
public:
	enum EKind : uint8
	{
		KindMesh = 0,
		KindPostProcess = 1,
		KindChildCanvas = 2,
		KindLayer = 3,
	};
	FVessaUIRenderSectionProxy(uint8 InKind, int32 InPriority) : ProxyKind(InKind), RenderPriority(InPriority) {}
	virtual ~FVessaUIRenderSectionProxy() = default;
	// Back to the pooled, disabled state.
	virtual void ResetToPooled() { bEnabled = 0; }

	uint8 ProxyKind = KindMesh;
	int32 RenderPriority = 0;
	uint8 bEnabled = 1;
};

// A 16-bit index buffer sized once; uploads write into it through a lock.
class FVessaUIIndexBuffer : public FIndexBuffer
{
public:
	uint32 CapacityIndices = 0;
	TArray<uint16> InitialIndices;
	void InitRHI(FRHICommandListBase& RHICmdList) override;
	void Write(const uint16* Indices, int32 Count);
};

// Raw 64-byte UI vertices on the GPU, sized by the section's array capacity so that a reused
// section's full upload always fits.
class FVessaUIRawVertexBuffer : public FVertexBuffer
{
public:
	uint32 CapacityVertices = 0;
	void InitRHI(FRHICommandListBase& RHICmdList) override;
	void Write(const FVessaUIVertex* Vertices, int32 Count);
};

class VESSAGUI_API FVessaUISectionProxy_Mesh : public FVessaUIRenderSectionProxy
{
public:
	explicit FVessaUISectionProxy_Mesh(int32 InPriority) : FVessaUIRenderSectionProxy(KindMesh, InPriority) {}
	~FVessaUISectionProxy_Mesh() override;

	UMaterialInterface* Material = nullptr;
	TSharedPtr<FVessaUIMaterialProxy> ExplicitMaterialProxy;
	FVessaDrawTextureSet Textures;
	// Engine scene mode: the engine's vertex streams, converted from the UI vertices.
	TUniquePtr<FStaticMeshVertexBuffers> EngineVertexBuffers;
	TUniquePtr<FLocalVertexFactory> VertexFactory;
	bool bEngineScene = false;
	// Renderer mode: the raw vertices and their CPU copy.
	FVessaUIRawVertexBuffer RawVertexBuffer;
	TArray<FVessaUIVertex> CpuVertices;
	bool bHasRenderer = false;
	FVessaUIIndexBuffer IndexBuffer;
	int32 VertexCount = 0;
	int32 TriangleCount = 0;
	FBox Bounds = FBox(ForceInit);
	FBox BackdropBounds = FBox(ForceInit);
	TSharedPtr<const FVessaUIDrawBundle> DrawBundle;
	FRHIBuffer* BundleVertexBuffer = nullptr;
	FRHIBuffer* BundleIndexBuffer = nullptr;
	uint8 bDataChanged = 1;
};

class VESSAGUI_API FVessaUISectionProxy_PostProcess : public FVessaUIRenderSectionProxy
{
public:
	explicit FVessaUISectionProxy_PostProcess(int32 InPriority) : FVessaUIRenderSectionProxy(KindPostProcess, InPriority) {}
	TSharedPtr<FVessaPostProcessRenderElementProxy> RenderProxy;
};

class VESSAGUI_API FVessaUISectionProxy_ChildCanvas : public FVessaUIRenderSectionProxy
{
public:
	explicit FVessaUISectionProxy_ChildCanvas(int32 InPriority) : FVessaUIRenderSectionProxy(KindChildCanvas, InPriority) {}
	void ResetToPooled() override;
	int32 ChildComponentId = 0;
	FVessaUIRenderRoot* ChildRoot = nullptr;
	FDelegateHandle ReleasedHandle;
};

class VESSAGUI_API FVessaUISectionProxy_Layer : public FVessaUIRenderSectionProxy
{
public:
	explicit FVessaUISectionProxy_Layer(int32 InPriority) : FVessaUIRenderSectionProxy(KindLayer, InPriority) {}
	uint8 bLayerBegin = 0;
	FVessaUISectionData SectionData;
};

// What a root is made with, collected on the game thread.
struct FVessaUIRenderRootInit
{
	int32 FeatureLevel = 0;
	TSharedPtr<FVessaUIRendererViewExtension> Renderer;
	bool bWorldSpace = false;
	bool bNoOwnerMesh = true;
	bool bEngineSceneMode = true;
	int32 TranslucentSortPriority = 0;
	TWeakObjectPtr<UObject> Canvas;
	TWeakObjectPtr<UObject> RootCanvas;
	float BlendDepth = 0.f;
	int32 DepthFade = 0;
	uint32 ComponentId = 0;
	FMatrix LocalToWorld = FMatrix::Identity;
	FBoxSphereBounds WorldBounds = FBoxSphereBounds(ForceInit);
	FBoxSphereBounds LocalBounds = FBoxSphereBounds(ForceInit);
};

class VESSAGUI_API FVessaUIRenderRoot : public IVessaUIRenderRoot, public TSharedFromThis<FVessaUIRenderRoot>
{
public:
	// Made shared; the last reference sends FVessaUIRenderRoot_Delete (or deletes at once on
	// the render thread).
	static TSharedPtr<FVessaUIRenderRoot> Create(const FVessaUIRenderRootInit& Init);
	~FVessaUIRenderRoot() override;

	// The renderer's view.
	bool IsReadyToDraw() const override;
	int32 GetTranslucentSortPriority() const override { return TranslucentSortPriority; }
	uint32 GetComponentId() const override { return ComponentId; }
	FVector GetOrigin() const override { return LocalToWorld.GetOrigin(); }
	FBoxSphereBounds GetBounds() const override { return WorldBounds; }
	void GatherSectionRuns(TArray<FVessaUISectionRun>& OutRuns) override;
	// Nested canvases are a tree, but a broken link must not recurse without end: the walk stops
	// this many child roots down, as the scene proxy's does.
	static constexpr int32 MaxNestedRootDepth = 64;
	void GatherSectionRunsAtDepth(TArray<FVessaUISectionRun>& OutRuns, int32 Depth);
	void CollectDrawRecords(const FSceneView& View, const FVessaUISectionProxyList& MeshProxies, TArray<FVessaUIDrawItem>& OutItems) override;
	TSharedPtr<FVessaPostProcessRenderElementProxy> GetPostProcessRenderProxy(FVessaUIRenderSectionProxy* Proxy) const override;
	const FVessaUISectionData* GetLayerSectionData(FVessaUIRenderSectionProxy* Proxy, bool& bOutLayerBegin) const override;

	// Render thread.
	void Release();
	void AddSectionProxy(FVessaUIRenderSectionProxy* Proxy);
	void ReplaceSectionProxy(FVessaUIRenderSectionProxy* Old, FVessaUIRenderSectionProxy* New);
	void ReplaceSectionProxies(TArray<FVessaUIRenderSectionProxy*>&& Proxies);
	void HookChildCanvas(FVessaUISectionProxy_ChildCanvas* Proxy, FVessaUIRenderRoot* Child);
	void HookChildCanvasSections();
	void ReassignChildCanvas(int32 ChildComponentId, FVessaUIRenderRoot* Child);
	void PoolAllSections();
	void SetTransform(const FMatrix& InLocalToWorld, const FBoxSphereBounds& InWorld, const FBoxSphereBounds& InLocal);
	void SortSectionProxies();
	void AttachOwner(FPrimitiveSceneProxy* Owner, bool bInNoOwnerMesh);
	static void ApplyMeshUpload(FVessaUISectionProxy_Mesh& Proxy, TArray<FVessaUIVertex>& Vertices, int32 VertexCount, int32 TriangleCount,
		const TArray<uint16>& Indices, bool bTangents, const TArray<FIntPoint>& ChangedRanges);
	// The layer data's render-thread update: the effect prepares its resources.
	static void PrepareLayerData(FVessaUISectionData& Data);
	// The effect data's pattern textures, resolved on the game thread for its render-thread update.
	struct FEffectTextures
	{
		UTexture* Pattern0 = nullptr;
		UTexture* Pattern1 = nullptr;
	};
	static FEffectTextures ResolveEffectTextures(const FVessaUISectionData& Data);
	static void UpdateEffectData(const FVessaUISectionData& Data, const FEffectTextures& Textures);
	// Render thread: from now until release, proxies take again what a re-made texture resource
	// replaced.
	void ListenForReplacedTextures();
	void OnTextureResourceReplaced(UTexture* Texture);

	// Game thread, before the command that hands the proxy over: the section's proxy by its kind;
	// none for a mesh section without vertices or indices.
	void CreateSectionProxy(struct FVessaUIMeshSection& Section);
	static TSharedPtr<FVessaPostProcessRenderElementProxy> GetVisualRenderProxy(UObject* Visual);

	TMulticastDelegate<void(FVessaUIRenderRoot*)> OnReleased;
	FPrimitiveSceneProxy* OwnerSceneProxy = nullptr;
	FMatrix LocalToWorld = FMatrix::Identity;
	FBoxSphereBounds WorldBounds = FBoxSphereBounds(ForceInit);
	FBoxSphereBounds LocalBounds = FBoxSphereBounds(ForceInit);
	bool bReverseCulling = false;
	uint32 ComponentId = 0;
	TWeakObjectPtr<UObject> Canvas;
	TWeakObjectPtr<UObject> RootCanvas;
	float BlendDepth = 0.f;
	int32 DepthFade = 0;
	bool bReleased = false;
	int32 FeatureLevel = 0;
	TArray<FVessaUIRenderSectionProxy*> SectionProxies;
	int32 TranslucentSortPriority = 0;
	TWeakPtr<FVessaUIRendererViewExtension> Renderer;
	bool bHasRenderer = false;
	bool bWorldSpace = false;
	bool bDirty = true;
	bool bNoOwnerMesh = true;
	bool bEngineSceneMode = true;
	FDelegateHandle ReplacedTexturesHandle;

private:
	FVessaUIRenderRoot() = default;
	void OnChildReleased(FVessaUIRenderRoot* Child);
	void UnhookChild(FVessaUISectionProxy_ChildCanvas* Proxy);
};

using FVessaUIRenderRootRef = TSharedPtr<FVessaUIRenderRoot>;

// Same kind, index, blend, opacity, bounds, transforms, mask, the textures of slots 0, 3, 7 and
// 8, the custom-content flag, the shared data by identity and the style rectangle.
VESSAGUI_API bool VessaSectionDataEquals(const FVessaUISectionData& A, const FVessaUISectionData& B);

// One 64-byte UI vertex into the engine's streams (position, colour, five UV channels and, when
// asked, the tangent basis).
VESSAGUI_API void VessaConvertUIVerticesToEngineBuffers(const FVessaUIVertex* Vertices, int32 Count, int32 FirstVertex,
	struct FStaticMeshVertexBuffers& Buffers, bool bTangents);
// The engine buffers of a proxy: one dummy vertex of colour (1, 1, 1, 1) for an empty list.
VESSAGUI_API void VessaInitEngineBuffersFromUIVertices(const TArray<FVessaUIVertex>& Vertices, int32 Count, int32 Capacity,
	struct FStaticMeshVertexBuffers& Buffers, bool bTangents);
