/*
 * Holds the render thread's side of a UI canvas: a root that owns section proxies, their GPU
 * buffers and the links to nested roots. CreateSectionProxy builds a proxy on the game thread and
 * queues the commands that fill its GPU resources; AddSectionProxy and the Replace methods give
 * proxies to the root, which deletes them later. Changes to the list set bDirty, and the next
 * gathering sorts it by priority. GatherSectionRuns then groups neighbours of one kind into runs,
 * and CollectDrawRecords turns mesh proxies into draw items. Release cuts the child links, deletes
 * the proxies and leaves the renderer.
 */
#include "Core/VessaUIRenderRoot.h"

#include "Engine/Texture.h"
#include "LocalVertexFactory.h"
#include "Materials/MaterialInterface.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "VessaPostProcessRenderElementProxy.h"
#include "VessaUIMaterialProxy.h"
#include "VessaUIRendererViewExtension.h"
#include "Core/VessaUIMeshComponent.h"
#include "Visuals/VessaVisualPostProcess.h"
#include "VessaUIEffect.h"
#include "VessaUILayerStyleRenderData.h"

#include <algorithm>
#include <cstring>

// Buffers ---------------------------------------------------------------------------------------

void FVessaUIIndexBuffer::InitRHI(FRHICommandListBase&)
{
	// With no capacity no RHI buffer is made, and Write then returns early because the reference
	// is null.
	if (CapacityIndices == 0)
	{
		return;
	}
	FRHIResourceCreateInfo Info(TEXT("FVessaUIIndexBuffer"));
	IndexBufferRHI = RHICreateIndexBuffer(sizeof(uint16), CapacityIndices * sizeof(uint16), BUF_Dynamic, Info);
	if (InitialIndices.Num() > 0)
	{
		// The start data was gathered before the buffer existed. Once it has been copied, Empty
		// gives the CPU memory back.
		Write(InitialIndices.GetData(), InitialIndices.Num());
		InitialIndices.Empty();
	}
}

// Writes from the start of the buffer and cuts input that is longer than the capacity: with room
// for 6 indices, a Count of 9 writes 6 of them, 12 bytes.
void FVessaUIIndexBuffer::Write(const uint16* Indices, int32 Count)
{
	if (!IndexBufferRHI || Count <= 0)
	{
		return;
	}
	const uint32 Bytes = uint32(FMath::Min<uint32>(uint32(Count), CapacityIndices)) * sizeof(uint16);
	void* Data = RHILockBuffer(IndexBufferRHI, 0, Bytes, RLM_WriteOnly);
	std::memcpy(Data, Indices, Bytes);
	RHIUnlockBuffer(IndexBufferRHI);
}

void FVessaUIRawVertexBuffer::InitRHI(FRHICommandListBase&)
{
	if (CapacityVertices == 0)
	{
		return;
	}
	FRHIResourceCreateInfo Info(TEXT("FVessaUIVertexBuffer"));
	// Unlike the index buffer, this one is created without contents; the caller has to follow
	// InitResource with a Write.
	VertexBufferRHI = RHICreateVertexBuffer(CapacityVertices * sizeof(FVessaUIVertex), BUF_Dynamic, Info);
}

void FVessaUIRawVertexBuffer::Write(const FVessaUIVertex* Vertices, int32 Count)
{
	if (!VertexBufferRHI || Count <= 0)
	{
		return;
	}
	const uint32 Bytes = uint32(FMath::Min<uint32>(uint32(Count), CapacityVertices)) * sizeof(FVessaUIVertex);
	void* Data = RHILockBuffer(VertexBufferRHI, 0, Bytes, RLM_WriteOnly);
	std::memcpy(Data, Vertices, Bytes);
	RHIUnlockBuffer(VertexBufferRHI);
}

// Render resources have to be released on the render thread before their memory goes. The vertex
// factory and the engine buffers exist just for sections made in engine scene mode, hence the null
// checks.
FVessaUISectionProxy_Mesh::~FVessaUISectionProxy_Mesh()
{
	RawVertexBuffer.ReleaseResource();
	IndexBuffer.ReleaseResource();
	if (VertexFactory)
	{
		VertexFactory->ReleaseResource();
	}
	if (EngineVertexBuffers)
	{
		EngineVertexBuffers->ReleaseResources();
	}
}

void FVessaUISectionProxy_ChildCanvas::ResetToPooled()
{
	FVessaUIRenderSectionProxy::ResetToPooled();
}

// Engine-buffer conversion --------------------------------------------------------------------

namespace
{
// Each byte is a signed fraction of 127, with X in the lowest byte and the highest one going to
// OutW. 0x7F gives 1, 0x81 gives -1, and 0x80 goes slightly past that, to about -1.008.
FVector3f UnpackSigned(uint32 Packed, float& OutW)
{
	auto Component = [Packed](int32 Byte) { return float(int8(uint8(Packed >> (8 * Byte)))) / 127.f; };
	OutW = Component(3);
	return FVector3f(Component(0), Component(1), Component(2));
}

// Copies the bytes instead of casting the pointer, so the read breaks no aliasing or alignment
// rule.
FVector2f UVAt(const FVessaUIVertex& Vertex, int32 Offset)
{
	FVector2f UV;
	std::memcpy(&UV, reinterpret_cast<const uint8*>(&Vertex) + Offset, sizeof(UV));
	return UV;
}

// Byte offsets of the five UV pairs inside FVessaUIVertex. The gap from 48 to 55 holds the packed
// tangent and normal read below, so these numbers and the vertex layout must change together.
constexpr int32 UVOffsets[5] = {16, 24, 32, 40, 56};
}

// Fills only the CPU side of the engine buffers; they still need an upload afterwards. Vertices
// past the end are dropped: in buffers of 8, a FirstVertex of 6 and a Count of 4 write vertices 6
// and 7.
void VessaConvertUIVerticesToEngineBuffers(const FVessaUIVertex* Vertices, int32 Count, int32 FirstVertex, FStaticMeshVertexBuffers& Buffers,
	bool bTangents)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FVessaUIVertex& Vertex = Vertices[Index];
		const uint32 Target = uint32(FirstVertex + Index);
		if (Target >= Buffers.StaticMeshVertexBuffer.GetNumVertices())
		{
			break;
		}
		Buffers.PositionVertexBuffer.VertexPosition(Target) = Vertex.Position;
		Buffers.ColorVertexBuffer.VertexColor(Target) = Vertex.Color;
		for (int32 Channel = 0; Channel < 5; ++Channel)
		{
			Buffers.StaticMeshVertexBuffer.SetVertexUV(Target, uint32(Channel), UVAt(Vertex, UVOffsets[Channel]));
		}
		if (bTangents)
		{
			uint32 PackedTangent = 0;
			uint32 PackedNormal = 0;
			std::memcpy(&PackedTangent, reinterpret_cast<const uint8*>(&Vertex) + 48, 4);
			std::memcpy(&PackedNormal, reinterpret_cast<const uint8*>(&Vertex) + 52, 4);
			float Unused = 0.f;
			float Sign = 0.f;
			const FVector3f TangentX = UnpackSigned(PackedTangent, Unused);
			const FVector3f TangentZ = UnpackSigned(PackedNormal, Sign);
			// The third axis is not stored but rebuilt from the other two. The normal's fourth
			// byte gives its direction: 127 keeps the cross product as it is, and -127 turns it
			// round for mirrored texture coordinates.
			const FVector3f TangentY = FVector3f::CrossProduct(TangentZ, TangentX) * Sign;
			Buffers.StaticMeshVertexBuffer.SetVertexTangents(Target, TangentX, TangentY, TangentZ);
		}
	}
}

void VessaInitEngineBuffersFromUIVertices(const TArray<FVessaUIVertex>& Vertices, int32 Count, int32 Capacity, FStaticMeshVertexBuffers& Buffers,
	bool bTangents)
{
	// Spare capacity leaves room for later uploads into the same buffers: 4 vertices with a
	// capacity of 10 give buffers of 10. The lower bound of 1 makes room for the placeholder
	// vertex below.
	const int32 Size = FMath::Max(1, FMath::Max(Count, Capacity));
	Buffers.PositionVertexBuffer.Init(uint32(Size));
	Buffers.ColorVertexBuffer.Init(uint32(Size));
	Buffers.StaticMeshVertexBuffer.Init(uint32(Size), 5, true);
	if (Count <= 0)
	{
		// Something to bind: one vertex at the origin along the axes.
		Buffers.PositionVertexBuffer.VertexPosition(0) = FVector3f(0, 0, 0);
		Buffers.ColorVertexBuffer.VertexColor(0) = FColor(1, 1, 1, 1);
		Buffers.StaticMeshVertexBuffer.SetVertexTangents(0, FVector3f(1, 0, 0), FVector3f(0, 1, 0), FVector3f(0, 0, 1));
		for (uint32 Channel = 0; Channel < 5; ++Channel)
		{
			Buffers.StaticMeshVertexBuffer.SetVertexUV(0, Channel, FVector2f(0, 0));
		}
		return;
	}
	VessaConvertUIVerticesToEngineBuffers(Vertices.GetData(), FMath::Min(Count, Vertices.Num()), 0, Buffers, bTangents);
}

// The root ---------------------------------------------------------------------------------------

FVessaUIRenderRootRef FVessaUIRenderRoot::Create(const FVessaUIRenderRootInit& Init)
{
	FVessaUIRenderRoot* Root = new FVessaUIRenderRoot();
	Root->FeatureLevel = Init.FeatureLevel;
	Root->Renderer = Init.Renderer;
	// Records that a renderer was given at creation. The flag stays true after the weak pointer
	// has expired or Release has reset it.
	Root->bHasRenderer = Init.Renderer.IsValid();
	Root->bWorldSpace = Init.bWorldSpace;
	Root->bNoOwnerMesh = Init.bNoOwnerMesh;
	Root->bEngineSceneMode = Init.bEngineSceneMode;
	Root->TranslucentSortPriority = Init.TranslucentSortPriority;
	Root->Canvas = Init.Canvas;
	Root->RootCanvas = Init.RootCanvas;
	Root->BlendDepth = Init.BlendDepth;
	Root->DepthFade = Init.DepthFade;
	Root->ComponentId = Init.ComponentId;
	Root->LocalToWorld = Init.LocalToWorld;
	Root->WorldBounds = Init.WorldBounds;
	Root->LocalBounds = Init.LocalBounds;
	// A negative determinant means a mirrored transform with flipped winding. Written as a negated
	// comparison, the test also counts a NaN determinant as mirrored; SetTransform follows the
	// same rule.
	Root->bReverseCulling = !(Init.LocalToWorld.Determinant() >= 0.0);
	Root->bDirty = true;
	Root->bReleased = false;
	// The last reference may go on any thread; the root dies on the render thread.
	return FVessaUIRenderRootRef(std::shared_ptr<FVessaUIRenderRoot>(Root, [](FVessaUIRenderRoot* Dying) {
		if (IsInRenderingThread())
		{
			delete Dying;
			return;
		}
		// Commands run in the order they were queued, so earlier ones that captured the plain
		// pointer still find the root alive.
		ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_Delete)([Dying]() { delete Dying; });
	}));
}

FVessaUIRenderRoot::~FVessaUIRenderRoot()
{
	Release();
}

// Null and disabled entries count as sections here, so true does not promise that something will
// be drawn.
bool FVessaUIRenderRoot::IsReadyToDraw() const
{
	return OwnerSceneProxy != nullptr && bNoOwnerMesh && SectionProxies.Num() > 0;
}

// Does its work once: the destructor calls it as well and finds bReleased set after an explicit
// release. The flag is set before the broadcast, so HookChildCanvas refuses this root if a
// listener tries to link it again.
void FVessaUIRenderRoot::Release()
{
	if (bReleased)
	{
		return;
	}
	bReleased = true;
	if (ReplacedTexturesHandle.IsValid())
	{
		// The delegate holds a plain pointer to this root and would call into freed memory if it
		// stayed registered.
		UTexture::OnResourceReplacedRenderThread().Remove(ReplacedTexturesHandle);
		ReplacedTexturesHandle.Reset();
	}
	// Parents hold plain pointers to this root. They must hear of the release while it still
	// exists, so that OnChildReleased can clear them.
	OnReleased.Broadcast(this);
	for (FVessaUIRenderSectionProxy* Proxy : SectionProxies)
	{
		if (Proxy && Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas)
		{
			// Takes this root's listener off the child, which may well live on and would otherwise
			// call a deleted parent later.
			UnhookChild(static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy));
		}
		delete Proxy;
	}
	SectionProxies.Empty();
	// If the renderer has already gone, there is no list left to leave.
	if (TSharedPtr<FVessaUIRendererViewExtension> Live = Renderer.Pin())
	{
		if (bWorldSpace)
		{
			Live->RemoveWorldItem(this);
		}
		else
		{
			Live->RemoveScreenItem(this);
		}
	}
	Renderer.Reset();
}

// Also works on a proxy that was not hooked yet: CreateSectionProxy sets ChildRoot while the
// handle is still invalid, and then there is no listener to remove. A second call finds both
// fields cleared and changes nothing.
void FVessaUIRenderRoot::UnhookChild(FVessaUISectionProxy_ChildCanvas* Proxy)
{
	if (Proxy->ChildRoot && Proxy->ReleasedHandle.IsValid())
	{
		Proxy->ChildRoot->OnReleased.Remove(Proxy->ReleasedHandle);
	}
	Proxy->ReleasedHandle.Reset();
	Proxy->ChildRoot = nullptr;
}

// Runs inside the child's own broadcast. The handle is dropped without a Remove, because the
// delegate belongs to the child that is going away. The loop carries on after a match, as several
// proxies may name the same child.
void FVessaUIRenderRoot::OnChildReleased(FVessaUIRenderRoot* Child)
{
	for (FVessaUIRenderSectionProxy* Proxy : SectionProxies)
	{
		if (Proxy && Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas)
		{
			FVessaUISectionProxy_ChildCanvas* ChildProxy = static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy);
			if (ChildProxy->ChildRoot == Child)
			{
				ChildProxy->ChildRoot = nullptr;
				ChildProxy->ReleasedHandle.Reset();
			}
		}
	}
}

// Child may be the proxy's current ChildRoot: it arrives by value, so it survives UnhookChild
// clearing the field. A null or released child leaves the proxy unlinked, and drawing then passes
// over it.
void FVessaUIRenderRoot::HookChildCanvas(FVessaUISectionProxy_ChildCanvas* Proxy, FVessaUIRenderRoot* Child)
{
	UnhookChild(Proxy);
	if (!Child || Child->bReleased)
	{
		return;
	}
	Proxy->ChildRoot = Child;
	Proxy->ReleasedHandle = Child->OnReleased.AddRaw(this, &FVessaUIRenderRoot::OnChildReleased);
}

// Sets up the links for a whole list, which ReplaceSectionProxies stores without hooking. Calling
// it again leaves one listener per proxy, since HookChildCanvas takes the old one off first.
void FVessaUIRenderRoot::HookChildCanvasSections()
{
	for (FVessaUIRenderSectionProxy* Proxy : SectionProxies)
	{
		if (Proxy && Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas)
		{
			FVessaUISectionProxy_ChildCanvas* ChildProxy = static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy);
			HookChildCanvas(ChildProxy, ChildProxy->ChildRoot);
		}
	}
}

// Matches by component id and not by root, so a link can move to a new root of the same component.
// Passing null just cuts it.
void FVessaUIRenderRoot::ReassignChildCanvas(int32 ChildComponentId, FVessaUIRenderRoot* Child)
{
	for (FVessaUIRenderSectionProxy* Proxy : SectionProxies)
	{
		if (Proxy && Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas
			&& static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy)->ChildComponentId == ChildComponentId)
		{
			HookChildCanvas(static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy), Child);
		}
	}
}

// Takes ownership in either case: after a release the proxy is deleted on the spot. Null is a
// legal entry and stands for a section without geometry.
void FVessaUIRenderRoot::AddSectionProxy(FVessaUIRenderSectionProxy* Proxy)
{
	if (bReleased)
	{
		delete Proxy;
		return;
	}
	SectionProxies.Add(Proxy);
	bDirty = true;
	if (Proxy && Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas)
	{
		FVessaUISectionProxy_ChildCanvas* ChildProxy = static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy);
		HookChildCanvas(ChildProxy, ChildProxy->ChildRoot);
	}
}

void FVessaUIRenderRoot::ReplaceSectionProxy(FVessaUIRenderSectionProxy* Old, FVessaUIRenderSectionProxy* New)
{
	if (bReleased)
	{
		delete New;
		return;
	}
	// A null Old must not be looked up. The list may hold null entries, and Find would return the
	// first of them and overwrite an unrelated slot.
	const int32 Index = Old ? SectionProxies.Find(Old) : INDEX_NONE;
	if (Index == INDEX_NONE)
	{
		SectionProxies.Add(New);
	}
	else
	{
		SectionProxies[Index] = New;
		// The link has to be cut before the delete, while ChildRoot and the handle can still be
		// read from the old proxy.
		if (Old->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas)
		{
			UnhookChild(static_cast<FVessaUISectionProxy_ChildCanvas*>(Old));
		}
		delete Old;
	}
	bDirty = true;
}

void FVessaUIRenderRoot::ReplaceSectionProxies(TArray<FVessaUIRenderSectionProxy*>&& Proxies)
{
	for (FVessaUIRenderSectionProxy* Proxy : SectionProxies)
	{
		if (Proxy && Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas)
		{
			UnhookChild(static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy));
		}
		delete Proxy;
	}
	SectionProxies = std::move(Proxies);
	bDirty = true;
}

// Keeps the proxies in the list instead of deleting them, so the order stays valid and bDirty is
// left alone. UnhookChild comes before the reset because it needs ChildRoot to find the delegate.
void FVessaUIRenderRoot::PoolAllSections()
{
	for (FVessaUIRenderSectionProxy* Proxy : SectionProxies)
	{
		if (!Proxy)
		{
			continue;
		}
		if (Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindChildCanvas)
		{
			UnhookChild(static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy));
		}
		Proxy->ResetToPooled();
	}
}

void FVessaUIRenderRoot::SetTransform(const FMatrix& InLocalToWorld, const FBoxSphereBounds& InWorld, const FBoxSphereBounds& InLocal)
{
	LocalToWorld = InLocalToWorld;
	WorldBounds = InWorld;
	LocalBounds = InLocal;
	bReverseCulling = !(InLocalToWorld.Determinant() >= 0.0);
}

// Called from the command that the scene proxy's constructor queues. While the owner is null,
// IsReadyToDraw is false and a parent canvas leaves this root out.
void FVessaUIRenderRoot::AttachOwner(FPrimitiveSceneProxy* Owner, bool bInNoOwnerMesh)
{
	OwnerSceneProxy = Owner;
	bNoOwnerMesh = bInNoOwnerMesh;
}

void FVessaUIRenderRoot::SortSectionProxies()
{
	// Empty entries (sections without geometry) sort last.
	std::sort(SectionProxies.GetData(), SectionProxies.GetData() + SectionProxies.Num(),
		[](const FVessaUIRenderSectionProxy* A, const FVessaUIRenderSectionProxy* B) {
			// With two nulls this yields false both ways round, as std::sort requires of equal
			// elements. The sort is not stable: sections that share a RenderPriority may come out
			// in either order, so overlapping ones need different values.
			if (!A || !B)
			{
				return A != nullptr && B == nullptr;
			}
			return A->RenderPriority < B->RenderPriority;
		});
}

namespace
{
// Meshes and child canvases both give 0, which is why the gathering compares ProxyKind and not
// this number when it splits runs. The proxy must not be null.
int32 RunKindOf(const FVessaUIRenderSectionProxy* Proxy)
{
	switch (Proxy->ProxyKind)
	{
	case FVessaUIRenderSectionProxy::KindPostProcess: return 1;
	case FVessaUIRenderSectionProxy::KindLayer: return 2;
	default: return 0;
	}
}
}

void FVessaUIRenderRoot::GatherSectionRuns(TArray<FVessaUISectionRun>& OutRuns)
{
	GatherSectionRunsAtDepth(OutRuns, 0);
}

// Walks the sorted list and starts a new run whenever the kind changes. Enabled sections in the
// order mesh, mesh, layer, child canvas, mesh give a run of two meshes, a run with the layer, the
// child's own runs and a run with the last mesh.
void FVessaUIRenderRoot::GatherSectionRunsAtDepth(TArray<FVessaUISectionRun>& OutRuns, int32 Depth)
{
	if (SectionProxies.Num() == 0 || Depth > MaxNestedRootDepth)
	{
		return;
	}
	if (bDirty)
	{
		bDirty = false;
		SortSectionProxies();
	}
	// Nulls sort last, so a null in front means that the list holds nothing else.
	if (!SectionProxies[0])
	{
		return;
	}
	FVessaUISectionRun Open;
	Open.Owner = this;
	uint8 OpenKind = SectionProxies[0]->ProxyKind;
	Open.RunKind = RunKindOf(SectionProxies[0]);
	// Drops empty runs, such as one whose post process sections were all inactive. The reset wipes
	// the owner and the kind too, so whoever goes on filling the run has to set them again.
	auto Close = [&OutRuns](FVessaUISectionRun& Run) {
		if (Run.SectionProxies.Num() > 0)
		{
			OutRuns.Add(std::move(Run));
		}
		Run = FVessaUISectionRun();
	};
	for (FVessaUIRenderSectionProxy* Proxy : SectionProxies)
	{
		if (!Proxy || !Proxy->bEnabled)
		{
			continue;
		}
		if (Proxy->ProxyKind != OpenKind)
		{
			Close(Open);
			Open.Owner = this;
			OpenKind = Proxy->ProxyKind;
			Open.RunKind = RunKindOf(Proxy);
		}
		switch (Proxy->ProxyKind)
		{
		case FVessaUIRenderSectionProxy::KindMesh:
		case FVessaUIRenderSectionProxy::KindLayer:
			Open.SectionProxies.Add(Proxy);
			break;
		case FVessaUIRenderSectionProxy::KindPostProcess:
			if (const FVessaPostProcessRenderElementProxy* RenderProxy = static_cast<FVessaUISectionProxy_PostProcess*>(Proxy)->RenderProxy.Get();
				RenderProxy && RenderProxy->IsActive())
			{
				Open.SectionProxies.Add(Proxy);
			}
			break;
		case FVessaUIRenderSectionProxy::KindChildCanvas:
			if (FVessaUIRenderRoot* Child = static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy)->ChildRoot; Child && Child->OwnerSceneProxy)
			{
				// The child's runs go in at the child's place, after what this root gathered so far.
				Close(Open);
				// OpenKind still says child canvas, so the next mesh or layer counts as a change
				// of kind and gets its own RunKind.
				Open.Owner = this;
				Child->GatherSectionRunsAtDepth(OutRuns, Depth + 1);
			}
			break;
		default:
			break;
		}
	}
	Close(Open);
}

void FVessaUIRenderRoot::CollectDrawRecords(const FSceneView& View, const FVessaUISectionProxyList& MeshProxies, TArray<FVessaUIDrawItem>& OutItems)
{
	(void)View;
	// Without a renderer CreateSectionProxy gives sections no raw vertex buffer, so there would be
	// nothing to bind.
	if (!bHasRenderer)
	{
		return;
	}
	for (FVessaUIRenderSectionProxy* Base : MeshProxies)
	{
		if (!Base || Base->ProxyKind != FVessaUIRenderSectionProxy::KindMesh)
		{
			continue;
		}
		FVessaUISectionProxy_Mesh* Proxy = static_cast<FVessaUISectionProxy_Mesh*>(Base);
		const bool bTextures = Proxy->Textures.bHasDrawTextures != 0;
		const FMaterialRenderProxy* MaterialProxy = nullptr;
		if (Proxy->ExplicitMaterialProxy)
		{
			Proxy->ExplicitMaterialProxy->SyncWithMaterial(ERHIFeatureLevel::Type(FeatureLevel));
			MaterialProxy = Proxy->ExplicitMaterialProxy.Get();
		}
		else if (Proxy->Material)
		{
			MaterialProxy = Proxy->Material->GetRenderProxy();
		}
		if (!MaterialProxy && !bTextures)
		{
			continue;
		}
		FRHIBuffer* VB = Proxy->RawVertexBuffer.VertexBufferRHI.GetReference();
		FRHIBuffer* IB = Proxy->IndexBuffer.IndexBufferRHI.GetReference();
		// The bundle is shared by draw items from frame to frame and is replaced when a buffer was
		// re-made or the data was marked as changed. A new object is made instead of altering the
		// old one, because items handed out earlier may still hold that.
		if (!Proxy->DrawBundle || Proxy->bDataChanged || Proxy->BundleVertexBuffer != VB || Proxy->BundleIndexBuffer != IB)
		{
			TSharedPtr<FVessaUIDrawBundle> Bundle = MakeShared<FVessaUIDrawBundle>();
			Bundle->VertexBuffer = Proxy->RawVertexBuffer.VertexBufferRHI;
			Bundle->IndexBuffer = Proxy->IndexBuffer.IndexBufferRHI;
			Bundle->TextureSet = Proxy->Textures;
			Proxy->DrawBundle = Bundle;
			Proxy->BundleVertexBuffer = VB;
			Proxy->BundleIndexBuffer = IB;
			Proxy->bDataChanged = 0;
		}
		FVessaUIDrawItem& Item = OutItems.AddDefaulted_GetRef();
		// A material wins over draw textures: the built-in path is taken just when textures are
		// there and no material proxy was found.
		Item.bBuiltIn = bTextures && !MaterialProxy;
		Item.LocalToWorld = LocalToWorld;
		Item.Bundle = Proxy->DrawBundle;
		Item.MaterialRenderProxy = MaterialProxy;
		Item.SectionFlags = bReverseCulling ? 1 : 0;
		Item.VertexCount = uint32(Proxy->VertexCount);
		Item.FirstIndex = 0;
		Item.NumPrimitives = uint32(Proxy->TriangleCount);
		Item.BackdropBounds = Proxy->BackdropBounds;
	}
}

TSharedPtr<FVessaPostProcessRenderElementProxy> FVessaUIRenderRoot::GetPostProcessRenderProxy(FVessaUIRenderSectionProxy* Proxy) const
{
	return Proxy && Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindPostProcess ? static_cast<FVessaUISectionProxy_PostProcess*>(Proxy)->RenderProxy
																					   : nullptr;
}

// The flag is written only when a layer is found, so callers should set it beforehand. The result
// points into the proxy and is valid as long as the proxy is.
const FVessaUISectionData* FVessaUIRenderRoot::GetLayerSectionData(FVessaUIRenderSectionProxy* Proxy, bool& bOutLayerBegin) const
{
	if (!Proxy || Proxy->ProxyKind != FVessaUIRenderSectionProxy::KindLayer)
	{
		return nullptr;
	}
	const FVessaUISectionProxy_Layer* Layer = static_cast<const FVessaUISectionProxy_Layer*>(Proxy);
	bOutLayerBegin = Layer->bLayerBegin != 0;
	return &Layer->SectionData;
}

// Game-thread proxy making ---------------------------------------------------------------------

TSharedPtr<FVessaPostProcessRenderElementProxy> FVessaUIRenderRoot::GetVisualRenderProxy(UObject* Visual)
{
	// IsValid also turns away objects that are about to be destroyed, and the class test is what
	// justifies the static cast below.
	if (!IsValid(Visual) || !Visual->IsA(UVessaVisualPostProcess::StaticClass()))
	{
		return nullptr;
	}
	return static_cast<UVessaVisualPostProcess*>(Visual)->GetRenderProxy();
}

void FVessaUIRenderRoot::PrepareLayerData(FVessaUISectionData& Data)
{
	// The style's record texture is made by the renderer on first use: only the effect prepares.
	if (Data.LayerData)
	{
		Data.LayerData->EnsurePrepared();
	}
}

// The game thread's half of a pair: it looks up the pattern textures, and UpdateEffectData takes
// the plain pointers to the render thread.
FVessaUIRenderRoot::FEffectTextures FVessaUIRenderRoot::ResolveEffectTextures(const FVessaUISectionData& Data)
{
	if (!Data.EffectData)
	{
		return {};
	}
	return {Data.EffectData->PatternSource0.Get(), Data.EffectData->PatternSource1.Get()};
}

void FVessaUIRenderRoot::UpdateEffectData(const FVessaUISectionData& Data, const FEffectTextures& Textures)
{
	if (Data.EffectData)
	{
		Data.EffectData->UpdateRenderResources(Textures.Pattern0, Textures.Pattern1);
	}
}

namespace
{
// Lets the game thread skip a render command for sets with nothing to look up. A set without draw
// textures may still carry a data texture or a layer table.
bool HasTextureToResolve(const FVessaDrawTextureSet& Set)
{
	return Set.bHasDrawTextures != 0 || Set.WidgetPropertyDataTexture.IsValid() || Set.RenderLayerTableTexture.IsValid();
}

// Render thread: the same test on what the set holds there, as its weak references are the game
// thread's to resolve.
bool HasResolvedTextures(const FVessaDrawTextureSet& Set)
{
	return Set.bHasDrawTextures != 0 || Set.WidgetPropertyDataRHI.IsValid() || Set.RenderLayerTableRHI.IsValid();
}
}

// Registers once, however often it is called. After a release it must refuse, because Release
// returns early the second time and would not remove a new listener.
void FVessaUIRenderRoot::ListenForReplacedTextures()
{
	if (bReleased || ReplacedTexturesHandle.IsValid())
	{
		return;
	}
	ReplacedTexturesHandle = UTexture::OnResourceReplacedRenderThread().AddRaw(this, &FVessaUIRenderRoot::OnTextureResourceReplaced);
}

void FVessaUIRenderRoot::OnTextureResourceReplaced(UTexture* Texture)
{
	// Textures are held by their stable references, which follow a re-made resource; samplers and
	// the style's pattern textures belong to the resource of the moment and are taken again.
	for (FVessaUIRenderSectionProxy* Proxy : SectionProxies)
	{
		if (!Proxy)
		{
			continue;
		}
		if (Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindMesh)
		{
			FVessaUISectionProxy_Mesh* Mesh = static_cast<FVessaUISectionProxy_Mesh*>(Proxy);
			if (HasResolvedTextures(Mesh->Textures) && Mesh->Textures.RefreshReplacedTexture(Texture))
			{
				// The draw bundle holds its own copy of the texture set. The flag makes
				// CollectDrawRecords build a new one; otherwise drawing would go on with the old
				// sampler.
				Mesh->bDataChanged = 1;
			}
		}
		else if (Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindLayer)
		{
			FVessaUISectionData& Data = static_cast<FVessaUISectionProxy_Layer*>(Proxy)->SectionData;
			Data.Textures.RefreshReplacedTexture(Texture);
			if (Data.EffectData)
			{
				Data.EffectData->RefreshReplacedTexture(Texture);
			}
		}
	}
}

// Leaves the new proxy in Section.Proxy and does not add it to the root; that is a separate step.
// A mesh section without vertices or indices keeps a null proxy. The queued commands capture the
// proxy as a plain pointer, so it must not be deleted before they have run.
void FVessaUIRenderRoot::CreateSectionProxy(FVessaUIMeshSection& Section)
{
	Section.Proxy = nullptr;
	switch (Section.Kind)
	{
	case EVessaUISectionKind::PostProcess:
	{
		FVessaUISectionProxy_PostProcess* Proxy = new FVessaUISectionProxy_PostProcess(Section.RenderPriority);
		Proxy->RenderProxy = GetVisualRenderProxy(Section.Visual.Get());
		Section.Proxy = Proxy;
		return;
	}
	case EVessaUISectionKind::ChildCanvas:
	{
		FVessaUISectionProxy_ChildCanvas* Proxy = new FVessaUISectionProxy_ChildCanvas(Section.RenderPriority);
		if (UVessaUIMeshComponent* Child = Section.ChildMesh.Get(); IsValid(Child))
		{
			Proxy->ChildComponentId = int32(Child->ComponentId.PrimIDValue);
			Proxy->ChildRoot = Child->GetRenderRoot().Get();
			// The child root stays alive while the parent's proxy names it: the command that
			// hooks it runs before any command that could release it.
		}
		Section.Proxy = Proxy;
		return;
	}
	case EVessaUISectionKind::Layer:
	{
		FVessaUISectionProxy_Layer* Proxy = new FVessaUISectionProxy_Layer(Section.RenderPriority);
		Proxy->bLayerBegin = Section.bLayerBegin;
		Proxy->SectionData = Section.SectionData;
		Section.Proxy = Proxy;
		// Looked up here because weak references are resolved on the game thread; the command
		// carries just the results.
		FVessaDrawTextureSet::FResolvedTextures Resolved = Proxy->SectionData.Textures.ResolveTextures();
		const FEffectTextures Effect = ResolveEffectTextures(Proxy->SectionData);
		ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_ResolveBuiltIn)([Proxy, Resolved, Effect]() {
			Proxy->SectionData.Textures.UpdateRenderResources(Resolved);
			UpdateEffectData(Proxy->SectionData, Effect);
		});
		return;
	}
	case EVessaUISectionKind::Mesh:
	case EVessaUISectionKind::DirectMesh:
		break;
	}
	if (Section.VertexCount <= 0 || Section.IndexCount <= 0)
	{
		return;
	}
	FVessaUISectionProxy_Mesh* Proxy = new FVessaUISectionProxy_Mesh(Section.RenderPriority);
	// Max is the room an array has allocated, not its length. A section with 4 vertices and room
	// for 16 gets buffers of 16 and can grow that far without new ones.
	const int32 VertexCapacity = FMath::Max(Section.Vertices.Max(), Section.VertexCount);
	const int32 IndexCapacity = FMath::Max(Section.Indices.Max(), Section.IndexCount);
	Proxy->IndexBuffer.CapacityIndices = uint32(IndexCapacity);
	// Clamped to what the array holds, so a count that runs ahead of the data does not read past
	// its end.
	Proxy->IndexBuffer.InitialIndices.Append(Section.Indices.GetData(), FMath::Min(Section.IndexCount, Section.Indices.Num()));
	Proxy->VertexCount = Section.VertexCount;
	// Integer division drops an unfinished triangle: 7 indices give 2 triangles.
	Proxy->TriangleCount = Section.IndexCount / 3;
	Proxy->Bounds = Section.Bounds;
	Proxy->bHasRenderer = bHasRenderer;
	Proxy->bEngineScene = bEngineSceneMode;
	// The raw buffer feeds the UI renderer and the engine buffers feed the engine's mesh passes.
	// The two flags are independent, so a section may have both.
	if (bHasRenderer)
	{
		Proxy->CpuVertices.Append(Section.Vertices.GetData(), FMath::Min(Section.VertexCount, Section.Vertices.Num()));
		Proxy->RawVertexBuffer.CapacityVertices = uint32(VertexCapacity);
	}
	if (bEngineSceneMode)
	{
		Proxy->EngineVertexBuffers = MakeUnique<FStaticMeshVertexBuffers>();
		Proxy->VertexFactory = MakeUnique<FLocalVertexFactory>(ERHIFeatureLevel::Type(FeatureLevel), "FVessaUISectionProxy_Mesh");
		TArray<FVessaUIVertex> Initial(Section.Vertices.GetData(), FMath::Min(Section.VertexCount, Section.Vertices.Num()));
		VessaInitEngineBuffersFromUIVertices(Initial, Section.VertexCount, VertexCapacity, *Proxy->EngineVertexBuffers, Section.bRequireNormalAndTangent != 0);
	}
	UMaterialInterface* Material = Section.Material.Get();
	Proxy->Material = Material ? Material : UMaterial::GetDefaultMaterial(MD_Surface);
	Proxy->ExplicitMaterialProxy = Section.MaterialProxy;
	Proxy->Textures = Section.Textures;
	Section.Proxy = Proxy;
	ENQUEUE_RENDER_COMMAND(FVessaUIRenderSceneProxy_InitFromVessaUIVertexData)([Proxy]() {
		Proxy->IndexBuffer.InitResource();
		if (Proxy->bHasRenderer)
		{
			Proxy->RawVertexBuffer.InitResource();
			Proxy->RawVertexBuffer.Write(Proxy->CpuVertices.GetData(), Proxy->CpuVertices.Num());
		}
		if (Proxy->EngineVertexBuffers)
		{
			// The order matters: the buffers need their RHI resources before they are bound into
			// Data, and the factory needs Data before it is initialised.
			Proxy->EngineVertexBuffers->InitResources();
			FLocalVertexFactory::FDataType Data;
			Proxy->EngineVertexBuffers->PositionVertexBuffer.BindPositionVertexBuffer(Proxy->VertexFactory.get(), Data);
			Proxy->EngineVertexBuffers->StaticMeshVertexBuffer.BindTangentVertexBuffer(Proxy->VertexFactory.get(), Data);
			Proxy->EngineVertexBuffers->StaticMeshVertexBuffer.BindTexCoordVertexBuffer(Proxy->VertexFactory.get(), Data);
			Proxy->EngineVertexBuffers->ColorVertexBuffer.BindColorVertexBuffer(Proxy->VertexFactory.get(), Data);
			Proxy->VertexFactory->SetData(Data);
			Proxy->VertexFactory->InitResource();
		}
	});
	if (HasTextureToResolve(Proxy->Textures))
	{
		FVessaDrawTextureSet::FResolvedTextures Resolved = Proxy->Textures.ResolveTextures();
		ENQUEUE_RENDER_COMMAND(FVessaUIRenderSectionProxy_ResolveGroup)([Proxy, Resolved]() {
			Proxy->Textures.UpdateRenderResources(Resolved);
			// A bundle may have been built before the textures arrived; the flag has it replaced
			// at the next collection.
			Proxy->bDataChanged = 1;
		});
	}
}

// Render-thread mesh upload --------------------------------------------------------------------

namespace
{
// The conversion writes to the CPU copies, and this step carries them to the GPU. Whole buffers go
// up, even if few vertices changed.
void UploadEngineBuffers(FStaticMeshVertexBuffers& Buffers)
{
	FRHICommandListImmediate& RHICmdList = FRHICommandListImmediate::Get();
	Buffers.PositionVertexBuffer.UpdateRHI(RHICmdList);
	Buffers.ColorVertexBuffer.UpdateRHI(RHICmdList);
	Buffers.StaticMeshVertexBuffer.UpdateRHI(RHICmdList);
}
}

// Works in two modes. With no ranges, Vertices is the complete mesh, and the counts and indices
// are replaced as well. With ranges, Vertices holds just the changed vertices, and the counts, the
// indices and bEnabled stay as they are. The caller must not rely on Vertices afterwards, since
// its memory may be taken over.
void FVessaUIRenderRoot::ApplyMeshUpload(FVessaUISectionProxy_Mesh& Proxy, TArray<FVessaUIVertex>& Vertices, int32 VertexCount, int32 TriangleCount,
	const TArray<uint16>& Indices, bool bTangents, const TArray<FIntPoint>& ChangedRanges)
{
	if (ChangedRanges.Num() == 0)
	{
		Proxy.VertexCount = VertexCount;
		Proxy.bEnabled = 1;
		if (Proxy.bHasRenderer)
		{
			Proxy.RawVertexBuffer.Write(Vertices.GetData(), FMath::Min(VertexCount, Vertices.Num()));
		}
		if (Proxy.EngineVertexBuffers)
		{
			VessaConvertUIVerticesToEngineBuffers(Vertices.GetData(), FMath::Min(VertexCount, Vertices.Num()), 0, *Proxy.EngineVertexBuffers, bTangents);
			UploadEngineBuffers(*Proxy.EngineVertexBuffers);
		}
		Proxy.TriangleCount = TriangleCount;
		Proxy.IndexBuffer.Write(Indices.GetData(), FMath::Min(Indices.Num(), TriangleCount * 3));
		if (Proxy.bHasRenderer)
		{
			// Comes last because the move below empties Vertices, which the uploads above still
			// read. If the old copy is large enough its memory is kept and overwritten.
			if (Proxy.CpuVertices.Num() >= Vertices.Num())
			{
				std::memcpy(static_cast<void*>(Proxy.CpuVertices.GetData()), Vertices.GetData(), Vertices.Num() * sizeof(FVessaUIVertex));
				Proxy.CpuVertices.SetNum(Vertices.Num(), false);
			}
			else
			{
				Proxy.CpuVertices = std::move(Vertices);
			}
		}
		return;
	}
	// Ranges are (first vertex, count), and their vertices lie one after another in Vertices. For
	// (2, 3) and (10, 2), packed vertices 0 to 2 go to 2 to 4, and packed 3 and 4 go to 10 and 11.
	int32 Packed = 0;
	for (const FIntPoint& Range : ChangedRanges)
	{
		if (Proxy.bHasRenderer && Range.X + Range.Y <= Proxy.CpuVertices.Num())
		{
			std::memcpy(static_cast<void*>(Proxy.CpuVertices.GetData() + Range.X), Vertices.GetData() + Packed, Range.Y * sizeof(FVessaUIVertex));
		}
		if (Proxy.EngineVertexBuffers)
		{
			VessaConvertUIVerticesToEngineBuffers(Vertices.GetData() + Packed, Range.Y, Range.X, *Proxy.EngineVertexBuffers, bTangents);
		}
		// Advances even if a range was not copied, or the ranges after it would read the wrong
		// vertices.
		Packed += Range.Y;
	}
	if (Proxy.bHasRenderer)
	{
		// Write starts at vertex 0 and a write-only lock need not keep the old contents, so the
		// patched CPU copy is sent as a whole.
		Proxy.RawVertexBuffer.Write(Proxy.CpuVertices.GetData(), FMath::Min(Proxy.VertexCount, Proxy.CpuVertices.Num()));
	}
	if (Proxy.EngineVertexBuffers)
	{
		UploadEngineBuffers(*Proxy.EngineVertexBuffers);
	}
}

// Compares exactly and without tolerance, so the smallest change in opacity or a matrix counts as
// a difference, and a NaN differs even from itself.
bool VessaSectionDataEquals(const FVessaUISectionData& A, const FVessaUISectionData& B)
{
	auto SameMatrix = [](const auto& X, const auto& Y) {
		for (int32 Row = 0; Row < 4; ++Row)
		{
			for (int32 Column = 0; Column < 4; ++Column)
			{
				if (X.M[Row][Column] != Y.M[Row][Column])
				{
					return false;
				}
			}
		}
		return true;
	};
	if (A.Kind != B.Kind || A.LayerIndex != B.LayerIndex || A.BlendMode != B.BlendMode || A.Opacity != B.Opacity)
	{
		return false;
	}
	// The corners of an invalid box mean nothing, so two invalid boxes are equal whatever they
	// hold.
	if (A.Bounds.IsValid != B.Bounds.IsValid || (A.Bounds.IsValid && (A.Bounds.Min != B.Bounds.Min || A.Bounds.Max != B.Bounds.Max)))
	{
		return false;
	}
	if (!SameMatrix(A.LayerTransform, B.LayerTransform) || A.MaskData != B.MaskData || A.bCustomContent != B.bCustomContent
		|| !SameMatrix(A.LayerMatrix, B.LayerMatrix))
	{
		return false;
	}
	if (A.Textures.MainTexture != B.Textures.MainTexture || A.Textures.ClipDataTexture != B.Textures.ClipDataTexture
		|| A.Textures.ClipMaskTexture0 != B.Textures.ClipMaskTexture0 || A.Textures.ClipMaskTexture1 != B.Textures.ClipMaskTexture1)
	{
		return false;
	}
	return A.LayerData == B.LayerData && A.EffectData == B.EffectData && A.LayerStyleRect == B.LayerStyleRect;
}
