/*
 * Keeps the drawable sections of one UI canvas as game-thread records and mirrors them into a
 * render root whose section proxies are changed through render commands. A rebuild pools the
 * current sections, matches draw calls against the pooled records by geometry snapshot, then
 * acquires one section per draw call, reusing GPU buffers where they fit. Edits to vertices,
 * priorities, materials, textures and backdrop bounds wait in pending lists until a flush sends
 * them, while transforms, layer data and direct material changes are sent at once. Records hold
 * raw proxy pointers that belong to the current root, so releasing the root must clear those
 * pointers, the idle pools and the pending lists together. Nested canvases are linked through an
 * owner pointer and a delegate that tells the parent when the child gets a new root.
 */
#include "Core/VessaUIMeshComponent.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaUIDrawCall.h"
#include "Engine/World.h"
#include "LocalVertexFactory.h"
#include "RenderingThread.h"
#include "SceneInterface.h"
#include "VessaUIMaterialProxy.h"
#include "VessaUIMeshSceneProxy.h"
#include "VessaUIRendererViewExtension.h"
#include "VessaUIStats.h"
#include "Visuals/VessaVisualPostProcess.h"
#include "Visuals/VessaUIGeometry.h"
#include "Visuals/VessaVisualDirectMesh.h"
#include "Core/VessaWidget.h"

#include <cstring>

namespace
{
// CopyVertices copies raw bytes between the two types and UploadBytes counts 64 bytes per vertex,
// so a change to either struct must be made in both.
static_assert(sizeof(FVessaUIVertex) == sizeof(FVessaUIVertexAttribute), "geometry and GPU vertices share one 64-byte layout");

// An empty array may have no storage, so a zero count returns before the copy is reached.
void CopyVertices(FVessaUIVertex* To, const FVessaUIVertexAttribute* From, int32 Count)
{
	if (Count > 0)
	{
		std::memcpy(static_cast<void*>(To), From, size_t(Count) * sizeof(FVessaUIVertex));
	}
}

// Indices are 16-bit, hence two bytes each: 100 vertices and 150 indices give 6400 + 300 = 6700
// bytes. Widening to 64 bits before multiplying keeps large counts from overflowing.
uint64 UploadBytes(int32 Vertices, int32 Indices)
{
	return uint64(Vertices) * 64 + uint64(Indices) * 2;
}

// Compares identity only, element by element and in order, so equal geometry held in two different
// objects does not match here. Two empty lists do match; MatchPooledSections skips draw calls
// without elements before it gets this far.
bool SameSnapshotPointers(const TArray<TSharedPtr<FVessaUIGeometry>>& A, const TArray<TSharedPtr<FVessaUIGeometry>>& B)
{
	if (A.Num() != B.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < A.Num(); ++Index)
	{
		if (A[Index] != B[Index])
		{
			return false;
		}
	}
	return true;
}

// The lengths are compared first, so memcmp reads the same number of bytes from both lists and is
// not called for empty ones.
bool SameIndexList(const FVessaUIGeometry& A, const FVessaUIGeometry& B)
{
	return A.Indices.Num() == B.Indices.Num() && (A.Indices.Num() == 0 || std::memcmp(A.Indices.GetData(), B.Indices.GetData(), A.Indices.Num() * sizeof(uint16)) == 0);
}

// Equal by content: same vertices and indices, element by element.
bool SameSnapshotContent(const TArray<TSharedPtr<FVessaUIGeometry>>& A, const TArray<TSharedPtr<FVessaUIGeometry>>& B)
{
	// Unlike the pointer comparison, two empty lists count as different, because there is no
	// content to recognise a section by.
	if (A.Num() != B.Num() || A.Num() == 0)
	{
		return false;
	}
	for (int32 Index = 0; Index < A.Num(); ++Index)
	{
		const FVessaUIGeometry* X = A[Index].Get();
		const FVessaUIGeometry* Y = B[Index].Get();
		// The same object on both sides needs no byte comparison, and this also accepts two null
		// entries. A null on one side only is rejected below.
		if (X == Y)
		{
			continue;
		}
		// The vertex counts are checked before memcmp so that it stays inside both arrays. The
		// comparison is bitwise: 0.0 and -0.0 in a vertex count as a difference.
		if (!X || !Y || X->VertexAttributes.Num() != Y->VertexAttributes.Num() || !SameIndexList(*X, *Y)
			|| std::memcmp(X->VertexAttributes.GetData(), Y->VertexAttributes.GetData(), X->VertexAttributes.Num() * sizeof(FVessaUIVertexAttribute)) != 0)
		{
			return false;
		}
	}
	return true;
}

// In a list of several elements, one without indices takes no room in the merged vertex array,
// while a single element counts even without indices. TryPatchMeshSection works out vertex offsets
// from this rule, so it has to agree with the way the merged array is laid out.
bool ContributesVertices(const FVessaUIGeometry& Geometry, int32 ElementCount)
{
	return ElementCount == 1 || Geometry.Indices.Num() > 0;
}
}

UVessaUIMeshComponent::UVessaUIMeshComponent()
{
	SetFlags(RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
}

// Each bound is an exclusive upper limit: a count equal to bound 0 already falls into bucket 1.
// Counts at or above the fifth bound share bucket 5, so IdleMeshSections needs six buckets.
int32 UVessaUIMeshComponent::GetIdleBucket(int32 VertexCount)
{
	for (int32 Bucket = 0; Bucket < 5; ++Bucket)
	{
		if (VertexCount < IdleBucketBounds[Bucket])
		{
			return Bucket;
		}
	}
	return 5;
}

// Pooled mesh records were filled for the former canvas, so they are dropped. The active sections,
// the other idle records and the render root stay as they are.
void UVessaUIMeshComponent::SetCanvas(UVessaCanvas* InCanvas)
{
	Canvas = InCanvas;
	for (TArray<FVessaUIMeshSectionRef>& Bucket : IdleMeshSections)
	{
		Bucket.Reset();
	}
}

// The new values reach a render root only when the next one is created; an existing root keeps
// what it was made with. Clearing the renderer leaves the world-space flag unchanged.
void UVessaUIMeshComponent::SetRenderer(bool bUse, const TSharedPtr<FVessaUIRendererViewExtension>& InRenderer, bool bWorldSpace)
{
	if (bUse)
	{
		Renderer = InRenderer;
		bWorldSpaceRenderer = bWorldSpace;
	}
	else
	{
		Renderer.Reset();
	}
}

void UVessaUIMeshComponent::OnRegister()
{
	SetFlags(RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
	OverrideMaterials.Empty();
	Super::OnRegister();
}

void UVessaUIMeshComponent::OnUnregister()
{
	Super::OnUnregister();
	// The section records survive unregistering, but without proxies. GetOrCreateRenderRoot gives
	// them new ones when the component is registered again.
	ReleaseRenderRoot();
}

void UVessaUIMeshComponent::BeginDestroy()
{
	// Covers a component destroyed while it still has a root. If the root is already gone, this
	// only clears pointers and lists that are empty by then.
	ReleaseRenderRoot();
	Super::BeginDestroy();
}

void UVessaUIMeshComponent::OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags, ETeleportType Teleport)
{
	Super::OnUpdateTransform(UpdateTransformFlags, Teleport);
	// Whatever moved the component (its canvas, or the scene component it hangs from), the root
	// draws from its own copy of the transform.
	SendRenderTransform();
}

// A canvas that is gone or being destroyed counts as not needing normals and tangents. Sections
// store this answer, and a later mismatch rules out patching or matching them.
bool UVessaUIMeshComponent::GetActualRequireNormalAndTangent() const
{
	UVessaCanvas* Live = Canvas.Get();
	return IsValid(Live) && Live->GetActualRequireNormalAndTangent();
}

// An invalid box comes back invalid, which CalcBounds takes as the sign to leave the section out.
FBox UVessaUIMeshComponent::ToWorld(const FBox& CanvasBox) const
{
	return CanvasBox.IsValid ? CanvasBox.TransformBy(GetComponentTransform()) : FBox(ForceInit);
}

// Root --------------------------------------------------------------------------------------------

FVessaUIRenderRoot* UVessaUIMeshComponent::GetOrCreateRenderRoot()
{
	// An existing root is returned as it is, even if the renderer, canvas or mode has changed
	// since; it has to be released for the new values to count.
	if (RenderRoot)
	{
		return RenderRoot.Get();
	}
	UWorld* World = GetWorld();
	UVessaCanvas* Live = Canvas.Get();
	// Without a registered component, a world with a scene and a live canvas there is no root.
	// Callers then keep only the game-thread records, which get their proxies when a root is
	// finally made.
	if (!IsRegistered() || !World || !World->Scene || !IsValid(Live))
	{
		return nullptr;
	}
	FVessaUIRenderRootInit Init;
	Init.FeatureLevel = int32(ERHIFeatureLevel::SM5);
	// In engine scene mode the root gets no renderer, so the block near the end that adds it to
	// the renderer's items is skipped and drawing goes through the scene proxy.
	Init.Renderer = bEngineSceneMode ? nullptr : Renderer.Pin();
	Init.bWorldSpace = bWorldSpaceRenderer;
	Init.bNoOwnerMesh = !OwnerMesh.IsValid();
	Init.bEngineSceneMode = bEngineSceneMode;
	Init.TranslucentSortPriority = TranslucencySortPriority;
	Init.Canvas = Live;
	Init.RootCanvas = Live->GetRootCanvas();
	Init.BlendDepth = Live->GetActualBlendDepth();
	Init.DepthFade = Live->GetActualDepthFade();
	Init.ComponentId = ComponentId.PrimIDValue;
	Init.LocalToWorld = GetComponentTransform().ToMatrixWithScale();
	Init.WorldBounds = CalcBounds(GetComponentTransform());
	Init.LocalBounds = CalcBounds(FTransform::Identity);
	RenderRoot = FVessaUIRenderRoot::Create(Init);
	// This extra reference is captured by the commands below and keeps the root alive until they
	// have run, even if the component lets go of it first.
	FVessaUIRenderRootRef Root = RenderRoot;
	// Idle records cannot carry over, since their proxies do not belong to the new root.
	// AcquireSection therefore asks for the root before it searches the pools.
	for (TArray<FVessaUIMeshSectionRef>& Bucket : IdleMeshSections)
	{
		Bucket.Reset();
	}
	IdleSections.Reset();
	TArray<FVessaUIRenderSectionProxy*> Proxies;
	TArray<FVessaUIRenderRootRef> ChildRoots;
	// Sections recorded before the root existed get their proxies here, in list order.
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		Root->CreateSectionProxy(*Section);
		Proxies.Add(Section->Proxy);
		// The child roots are collected only to keep them alive until the render thread has hooked
		// the child sections to them.
		if (UVessaUIMeshComponent* Child = Section->ChildMesh.Get(); IsValid(Child) && Child->RenderRoot)
		{
			ChildRoots.Add(Child->RenderRoot);
		}
	}
	// The whole proxy list is handed over before hooking, because hooking works on the sections
	// the root already has. The child roots are let go last, on the render thread.
	ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_HookChildCanvasSections)([Root, Proxies = std::move(Proxies), ChildRoots = std::move(ChildRoots)]() mutable {
		Root->ReplaceSectionProxies(std::move(Proxies));
		Root->HookChildCanvasSections();
		Root->ListenForReplacedTextures();
		ChildRoots.Reset();
	});
	if (Init.Renderer)
	{
		TSharedPtr<FVessaUIRendererViewExtension> WithRenderer = Init.Renderer;
		// A screen root is drawn in the viewport of its root canvas's player: a nested canvas with
		// a root of its own (its own sorting) must be known by that root canvas, not by itself.
		UObject* RootCanvas = Init.RootCanvas.Get();
		const UObject* Keyed = Init.bWorldSpace || !IsValid(RootCanvas) ? static_cast<UObject*>(Live) : RootCanvas;
		const FVessaUICanvasWeakId CanvasId = FVessaUICanvasWeakId::FromObject(Keyed);
		const float BlendDepth = Init.BlendDepth;
		const int32 DepthFade = Init.DepthFade;
		const bool bWorld = Init.bWorldSpace;
		ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_AddPrimitive)([WithRenderer, Root, CanvasId, BlendDepth, DepthFade, bWorld]() {
			// A root that has been released must not enter the renderer's items.
			if (Root->bReleased)
			{
				return;
			}
			if (bWorld)
			{
				WithRenderer->AddWorldItem(CanvasId, BlendDepth, DepthFade, Root.Get());
			}
			else
			{
				WithRenderer->AddScreenItem(Root.Get(), CanvasId);
			}
		});
	}
	// Broadcast only after RenderRoot is set and its commands are queued: a listening parent reads
	// the new root in ReassignChildCanvasSectionData and queues its own command behind these.
	OnRenderRootCreated.Broadcast(this);
	return RenderRoot.Get();
}

// May be called at any time and repeatedly. The section records stay, while everything that points
// into the root is cleared.
void UVessaUIMeshComponent::ReleaseRenderRoot()
{
	if (RenderRoot)
	{
		FVessaUIRenderRootRef Root = std::move(RenderRoot);
		RenderRoot.Reset();
		// Commands queued earlier may still use raw proxy pointers of this root. Releasing it
		// through the same queue lets them finish first, and the captured reference keeps the root
		// alive until then.
		ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_Release)([Root]() { Root->Release(); });
		// The scene proxy draws the released root: the next one takes the new root.
		if (SceneProxy)
		{
			MarkRenderStateDirty();
		}
	}
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		// Draw calls share these records, so a pointer left here would be followed by a later
		// update. A null proxy makes those paths create a new one or do nothing.
		Section->Proxy = nullptr;
	}
	// Idle records are worth keeping only for their proxies' buffers, which go with the root.
	IdleSections.Reset();
	for (TArray<FVessaUIMeshSectionRef>& Bucket : IdleMeshSections)
	{
		Bucket.Reset();
	}
	// Pending entries hold raw proxy pointers too, and applying them after the release would write
	// to proxies that no longer exist.
	EmptyPending();
}

void UVessaUIMeshComponent::ClearSections()
{
	// Must come before the list is emptied: it walks Sections to null the proxy pointers, and draw
	// calls may still hold those records afterwards.
	ReleaseRenderRoot();
	MarkRenderStateDirty();
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		// Children would otherwise keep naming this component as their owner. The pointer is
		// tested for null only, because a child that is being destroyed can still be detached.
		if (UVessaUIMeshComponent* Child = Section->ChildMesh.Get())
		{
			Child->ResetOwnerIfMatches(this);
		}
	}
	Sections.Reset();
	// This drops the listener of a parent canvas as well, so the parent hears of a later root only
	// after it has acquired a section for this component again.
	OnRenderRootCreated.Clear();
	OwnerMesh.Reset();
	Renderer.Reset();
}

// Only the present owner can detach itself. If a child has moved from parent A to parent B, a late
// call from A changes nothing and B stays the owner.
void UVessaUIMeshComponent::ResetOwnerIfMatches(const UObject* Object)
{
	if (Object && OwnerMesh.Get() == Object)
	{
		OnRenderRootCreated.RemoveAll(Object);
		OwnerMesh.Reset();
	}
}

// Points the parent's child-canvas section at the child's current root, found by component id. It
// runs when the child announces a new root, and does nothing while the parent has no root of its
// own.
void UVessaUIMeshComponent::ReassignChildCanvasSectionData(UVessaUIMeshComponent* Parent, UVessaUIMeshComponent* Child)
{
	if (!IsValid(Parent) || !IsValid(Child) || !Parent->RenderRoot)
	{
		return;
	}
	FVessaUIRenderRootRef Root = Parent->RenderRoot;
	FVessaUIRenderRootRef ChildRoot = Child->RenderRoot;
	const int32 ChildId = int32(Child->ComponentId.PrimIDValue);
	// Holding both roots by reference keeps them valid until the command runs, whatever the two
	// components do meanwhile. The child root may be null.
	ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_ReassignChildCanvasSectionData)([Root, ChildRoot, ChildId]() {
		Root->ReassignChildCanvas(ChildId, ChildRoot.Get());
	});
}

void UVessaUIMeshComponent::AddSectionToRoot(FVessaUIMeshSection& Section)
{
	// Nothing is lost without a root: GetOrCreateRenderRoot makes proxies for whatever is in
	// Sections at that time.
	if (!RenderRoot)
	{
		return;
	}
	RenderRoot->CreateSectionProxy(Section);
	FVessaUIRenderRootRef Root = RenderRoot;
	FVessaUIRenderSectionProxy* Proxy = Section.Proxy;
	// A child root named by the new proxy stays alive until the proxy is hooked to it; from then on
	// its release unhooks the proxy.
	UVessaUIMeshComponent* Child = Section.Kind == EVessaUISectionKind::ChildCanvas ? Section.ChildMesh.Get() : nullptr;
	FVessaUIRenderRootRef ChildRoot = IsValid(Child) ? Child->RenderRoot : nullptr;
	ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_AddSectionData)([Root, Proxy, ChildRoot]() {
		(void)ChildRoot;
		Root->AddSectionProxy(Proxy);
	});
}

// Used when new geometry does not fit the present buffers. The new proxy is built from the record,
// so the record must be complete before this is called.
void UVessaUIMeshComponent::RemakeSectionProxy(FVessaUIMeshSection& Section)
{
	if (!RenderRoot)
	{
		return;
	}
	FVessaUIRenderSectionProxy* Old = Section.Proxy;
	RenderRoot->CreateSectionProxy(Section);
	FVessaUIRenderSectionProxy* New = Section.Proxy;
	FVessaUIRenderRootRef Root = RenderRoot;
	ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_ReplaceSectionData)([Root, Old, New]() { Root->ReplaceSectionProxy(Old, New); });
	// Updates queued for the old proxy but not yet flushed move to the new one; otherwise the next
	// flush would write to a proxy that has been replaced.
	RedirectPending(Old, New);
}

void UVessaUIMeshComponent::RedirectPending(FVessaUIRenderSectionProxy* Old, FVessaUIRenderSectionProxy* New)
{
	if (!Old)
	{
		return;
	}
	auto Redirect = [Old, New](auto& Pending) {
		// Walking backwards lets RemoveAt shift later entries down without any being skipped.
		for (int32 Index = Pending.Num() - 1; Index >= 0; --Index)
		{
			if (Pending[Index].Proxy != Old)
			{
				continue;
			}
			if (New)
			{
				Pending[Index].Proxy = New;
			}
			else
			{
				// A proxy replaced by none takes its entries along: nothing may name a deleted proxy.
				Pending.RemoveAt(Index);
			}
		}
	};
	Redirect(PendingMeshUploads);
	Redirect(PendingRenderPriorities);
	Redirect(PendingMaterials);
	Redirect(PendingTextureSets);
	Redirect(PendingBackdropBounds);
}

void UVessaUIMeshComponent::EmptyPending()
{
	PendingMeshUploads.Reset();
	PendingRenderPriorities.Reset();
	PendingMaterials.Reset();
	PendingTextureSets.Reset();
	PendingBackdropBounds.Reset();
}

// Sections ----------------------------------------------------------------------------------------

void UVessaUIMeshComponent::ResetSectionRecord(FVessaUIMeshSection& Section)
{
	// Clears what belongs to one use of the record. Vertex and index storage, the proxy, the kind
	// and the visual stay, since they are what makes the record worth reusing.
	Section.Material.Reset();
	Section.Textures = FVessaDrawTextureSet();
	Section.MaterialProxy.Reset();
	// The snapshot list stays: the next rebuild matches idle records by it, and batching reads it
	// to recognise unchanged geometry.
	Section.bMatchedByContent = false;
	Section.BackdropBounds = FBox(ForceInit);
	Section.ChildMesh.Reset();
	if (Section.Kind == EVessaUISectionKind::Layer)
	{
		Section.SectionData = FVessaUISectionData();
	}
}

// Moves the active sections into the idle pools with their proxies still attached.
// MatchPooledSections and AcquireSection take them out again during the rebuild.
void UVessaUIMeshComponent::PoolAllSections()
{
	if (RenderRoot)
	{
		FVessaUIRenderRootRef Root = RenderRoot;
		ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_PoolAllSectionData)([Root]() { Root->PoolAllSections(); });
	}
	// Has to run before the next loop, because ResetSectionRecord clears ChildMesh and the
	// children could then no longer be reached.
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		if (Section->Kind == EVessaUISectionKind::ChildCanvas)
		{
			if (UVessaUIMeshComponent* Child = Section->ChildMesh.Get())
			{
				Child->ResetOwnerIfMatches(this);
				Child->OnRenderRootCreated.RemoveAll(this);
			}
		}
	}
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		ResetSectionRecord(*Section);
		if (Section->Kind == EVessaUISectionKind::Mesh)
		{
			// Filed by capacity, not by the count in use, because capacity decides whether later
			// geometry fits without a new proxy.
			IdleMeshSections[GetIdleBucket(Section->Vertices.Max())].Add(Section);
		}
		else
		{
			IdleSections.Add(Section);
		}
	}
	Sections.Reset();
}

// Finds an idle mesh section for each batch whose geometry is already on the GPU. It must run
// after PoolAllSections and before AcquireSection, which consumes the candidates it leaves in the
// draw calls.
void UVessaUIMeshComponent::MatchPooledSections(TArray<FVessaUIDrawCall>& DrawCalls)
{
	const uint8 bFlag = GetActualRequireNormalAndTangent() ? 1 : 0;
	// Pass 0 matches by pointer for the whole list before pass 1 compares content. In a single
	// pass, a draw call with merely equal content could take the record that another one matches
	// exactly.
	for (int32 Pass = 0; Pass < 2; ++Pass)
	{
		for (FVessaUIDrawCall& Call : DrawCalls)
		{
			// The test for an existing candidate makes pass 1 skip draw calls already served by
			// pass 0.
			if (Call.GetKind() != EVessaUIDrawCallKind::Batch || Call.Elements.Num() == 0 || Call.ReuseCandidate)
			{
				continue;
			}
			bool bFound = false;
			for (TArray<FVessaUIMeshSectionRef>& Bucket : IdleMeshSections)
			{
				for (int32 Index = 0; Index < Bucket.Num() && !bFound; ++Index)
				{
					FVessaUIMeshSection& Candidate = *Bucket[Index];
					// Without a proxy there are no buffers to reuse, and a differing normal and
					// tangent setting means the uploaded vertices do not suit this canvas.
					if (!Candidate.Proxy || Candidate.bRequireNormalAndTangent != bFlag)
					{
						continue;
					}
					// The snapshot list survives pooling in the candidate's record of the draw call.
					const bool bSame = Pass == 0 ? SameSnapshotPointers(Candidate.Snapshots, Call.Elements)
												 : SameSnapshotContent(Candidate.Snapshots, Call.Elements);
					if (bSame)
					{
						// Tells AcquireSection that the bytes agree but the snapshot objects
						// differ, so the record still has to take over the new pointers.
						Candidate.bMatchedByContent = Pass == 1;
						Call.ReuseCandidate = Bucket[Index];
						// Taking the record out of the pool keeps two draw calls from claiming it.
						// The indices shift, but bFound ends the search before another is read.
						Bucket.RemoveAt(Index);
						bFound = true;
					}
				}
				if (bFound)
				{
					break;
				}
			}
		}
	}
}

// Copies the merged geometry of a draw call into the record and reports whether it exceeded the
// capacity the record had before.
void UVessaUIMeshComponent::FillMeshSectionFromDrawCall(FVessaUIMeshSection& Section, FVessaUIDrawCall& DrawCall, bool& bOutGrew)
{
	DrawCall.RebuildGeometryIfPending();
	Section.Snapshots = DrawCall.Elements;
	Section.bRequireNormalAndTangent = GetActualRequireNormalAndTangent() ? 1 : 0;
	const int32 VertexCount = DrawCall.Vertices.Num();
	const int32 IndexCount = DrawCall.Indices.Num();
	bOutGrew = false;
	// Must be tested before the arrays are resized, since resizing raises Max. With room for 64
	// vertices, 80 set bOutGrew and 40 do not.
	if (Section.Vertices.Max() < VertexCount || Section.Indices.Max() < IndexCount)
	{
		bOutGrew = true;
	}
	// Passing false forbids shrinking, so the record keeps its capacity for larger geometry later
	// and stays in step with the bucket it is pooled in.
	Section.Vertices.SetNumUninitialized(VertexCount, false);
	Section.Indices.SetNumUninitialized(IndexCount, false);
	CopyVertices(Section.Vertices.GetData(), DrawCall.Vertices.GetData(), VertexCount);
	if (IndexCount > 0)
	{
		std::memcpy(Section.Indices.GetData(), DrawCall.Indices.GetData(), IndexCount * sizeof(uint16));
	}
	Section.VertexCount = VertexCount;
	Section.IndexCount = IndexCount;
	Section.Bounds = ToWorld(DrawCall.SectionBounds);
}

// Takes a matching idle record or makes a new one, fills it from the draw call, brings its proxy
// up to date and appends it to Sections. Call order therefore sets section order. Returns null for
// a kind beyond Layer.
FVessaUIMeshSectionRef UVessaUIMeshComponent::AcquireSection(EVessaUISectionKind Kind, FVessaUIDrawCall& DrawCall)
{
	if (uint8(Kind) > uint8(EVessaUISectionKind::Layer))
	{
		return nullptr;
	}
	// Comes first because making a root empties the idle pools. The new section is not in Sections
	// yet, so it does not get a second proxy there.
	GetOrCreateRenderRoot();
	FVessaUIMeshSectionRef Section;
	bool bHandedOver = false;
	if (Kind == EVessaUISectionKind::Mesh)
	{
		if (DrawCall.ReuseCandidate)
		{
			// MatchPooledSections has already taken this record out of its bucket, so ownership
			// simply moves from the draw call to the section list.
			Section = std::move(DrawCall.ReuseCandidate);
			DrawCall.ReuseCandidate.Reset();
			bHandedOver = true;
		}
		else
		{
			// Before the geometry is built the vertex array is empty, and the expected VertexCount
			// chooses the bucket. A record from the right bucket can still be too small, as a
			// bucket spans a range of sizes; bGrew catches that below.
			TArray<FVessaUIMeshSectionRef>& Bucket = IdleMeshSections[GetIdleBucket(DrawCall.Vertices.Num() > 0 ? DrawCall.Vertices.Num() : DrawCall.VertexCount)];
			if (Bucket.Num() > 0)
			{
				Section = Bucket[0];
				Bucket.RemoveAt(0);
			}
		}
	}
	else
	{
		int32 Found = INDEX_NONE;
		for (int32 Index = 0; Index < IdleSections.Num() && Found == INDEX_NONE; ++Index)
		{
			const FVessaUIMeshSection& Idle = *IdleSections[Index];
			if (Idle.Kind != Kind)
			{
				continue;
			}
			// A direct mesh record belongs to one section of one visual, so both must agree. For
			// the other kinds the first idle record of the same kind will do.
			if (Kind == EVessaUISectionKind::DirectMesh
				&& !(Idle.Visual.Get() == DrawCall.DirectMeshVisual.Get() && Idle.VisualSectionIndex == int32(DrawCall.SectionIndex)))
			{
				continue;
			}
			Found = Index;
		}
		// With no exact match, a record whose visual no longer exists can be taken over. Records
		// of living visuals are left alone so that those visuals can find them again.
		if (Found == INDEX_NONE && Kind == EVessaUISectionKind::DirectMesh)
		{
			for (int32 Index = 0; Index < IdleSections.Num() && Found == INDEX_NONE; ++Index)
			{
				Found = IdleSections[Index]->Kind == Kind && !IdleSections[Index]->Visual.IsValid() ? Index : INDEX_NONE;
			}
		}
		if (Found != INDEX_NONE)
		{
			Section = IdleSections[Found];
			IdleSections.RemoveAt(Found);
		}
	}
	if (!Section)
	{
		Section = MakeShared<FVessaUIMeshSection>();
		Section->Kind = Kind;
	}

	FVessaUIMeshSection& S = *Section;
	switch (Kind)
	{
	case EVessaUISectionKind::Mesh:
		if (bHandedOver)
		{
			// The vertices can be reused, but the bounds are computed again because the component
			// may have moved since they were stored.
			S.Bounds = ToWorld(DrawCall.SectionBounds);
			if (RenderRoot && S.Proxy)
			{
				FVessaUIRenderSectionProxy* Proxy = S.Proxy;
				UMaterialInterface* Material = S.Material.Get();
				// Pooling cleared the material of the record, so the proxy's old one is replaced
				// as well when it is enabled again. The final material is set later through the
				// material setters.
				ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_EnableMeshSection)([Proxy, Material]() {
					static_cast<FVessaUISectionProxy_Mesh*>(Proxy)->Material = Material;
					Proxy->bEnabled = 1;
				});
			}
			if (S.bMatchedByContent)
			{
				S.bMatchedByContent = false;
				// Swaps in the new snapshot pointers, so the next rebuild can match this section
				// by pointer in pass 0. Because the patch compares pointers, it also sends the
				// vertices of each element whose object changed.
				TryPatchMeshSection(Section, DrawCall.Elements);
			}
			else
			{
				FVessaUIStats::AddCounter(EVessaUIStatCounter::SectionReuses, 1);
			}
		}
		else
		{
			bool bGrew = false;
			FillMeshSectionFromDrawCall(S, DrawCall, bGrew);
			if (S.Proxy)
			{
				// Buffers that are too small call for a new proxy; otherwise the existing ones are
				// refilled at the next flush.
				if (bGrew)
				{
					RemakeSectionProxy(S);
				}
				else
				{
					QueueMeshUpload(S, S.bRequireNormalAndTangent != 0);
				}
			}
			else
			{
				AddSectionToRoot(S);
			}
		}
		break;
	case EVessaUISectionKind::DirectMesh:
	{
		S.Visual = DrawCall.DirectMeshVisual;
		S.VisualSectionIndex = int32(DrawCall.SectionIndex);
		// Stays invalid if the visual is gone, so the section adds nothing to the component
		// bounds.
		S.Bounds = FBox(ForceInit);
		if (UVessaVisualDirectMesh* DirectMesh = Cast<UVessaVisualDirectMesh>(S.Visual.Get()); IsValid(DirectMesh))
		{
			FVector Min;
			FVector Max;
			DirectMesh->GetMeshBounds(Min, Max);
			// From the visual's widget into the canvas widget's space, then into the world.
			FTransform ToCanvas = FTransform::Identity;
			UVessaCanvas* Live = Canvas.Get();
			const UVessaWidget* VisualWidget = DirectMesh->GetWidget();
			const UVessaWidget* CanvasWidget = IsValid(Live) ? Live->GetWidget() : nullptr;
			if (VisualWidget && CanvasWidget)
			{
				const FTransform CanvasWorld = CanvasWidget->GetWorldTransform();
				const FVector Scale = CanvasWorld.GetScale3D();
				const bool bInvertible = FMath::Abs(Scale.X) > 1e-8 || FMath::Abs(Scale.Y) > 1e-8 || FMath::Abs(Scale.Z) > 1e-8;
				// The left factor applies first: from the visual's space to the world, then from
				// the world into canvas space. A canvas scaled to about zero on all three axes
				// uses identity instead of an inverse.
				ToCanvas = VisualWidget->GetWorldTransform() * (bInvertible ? CanvasWorld.Inverse() : FTransform::Identity);
			}
			// Sorting the corners per axis gives a proper box even if they arrive swapped: (5, 0,
			// 0) and (-5, 2, 0) become (-5, 0, 0) to (5, 2, 0).
			const FBox Local = FBox(Min.ComponentMin(Max), Min.ComponentMax(Max));
			S.Bounds = ToWorld(Local.TransformBy(ToCanvas));
			DirectMesh->FillSection(TWeakObjectPtr<UVessaCanvas>(Live), Section, S.VisualSectionIndex);
		}
		// Read after FillSection, so a proxy or material it put into the record is the one this
		// command uses.
		if (RenderRoot && S.Proxy)
		{
			FVessaUIRenderSectionProxy* Proxy = S.Proxy;
			UMaterialInterface* Material = S.Material.Get();
			ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_EnableDirectMeshSection)([Proxy, Material]() {
				static_cast<FVessaUISectionProxy_Mesh*>(Proxy)->Material = Material;
				Proxy->bEnabled = 1;
			});
		}
		break;
	}
	case EVessaUISectionKind::PostProcess:
		S.Visual = DrawCall.PostProcessVisual;
		S.Bounds = FBox(ForceInit);
		if (const UVessaVisualPostProcess* PostProcess = Cast<UVessaVisualPostProcess>(S.Visual.Get()); IsValid(PostProcess))
		{
			FVector Min;
			FVector Max;
			PostProcess->GetLocalBounds(Min, Max);
			S.Bounds = FBox(Min.ComponentMin(Max), Min.ComponentMax(Max));
		}
		if (!S.Proxy)
		{
			AddSectionToRoot(S);
		}
		else if (RenderRoot)
		{
			FVessaUIRenderSectionProxy* Proxy = S.Proxy;
			// The render proxy is fetched on the game thread and captured as a shared pointer, so
			// the command does not have to touch the visual.
			TSharedPtr<FVessaPostProcessRenderElementProxy> RenderProxy = FVessaUIRenderRoot::GetVisualRenderProxy(S.Visual.Get());
			ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_ReplaceSectionData)([Proxy, RenderProxy]() {
				static_cast<FVessaUISectionProxy_PostProcess*>(Proxy)->RenderProxy = RenderProxy;
				Proxy->bEnabled = 1;
			});
		}
		break;
	case EVessaUISectionKind::ChildCanvas:
	{
		UVessaCanvas* ChildCanvas = DrawCall.ChildCanvas.Get();
		UVessaUIMeshComponent* ChildMesh = IsValid(ChildCanvas) ? ChildCanvas->GetUIMesh() : nullptr;
		S.ChildMesh = ChildMesh;
		// A child mesh has one owner at a time. The former owner stops listening before this
		// component takes over, so that only one parent reacts to a new child root.
		if (IsValid(ChildMesh) && ChildMesh->OwnerMesh.Get() != this)
		{
			if (UVessaUIMeshComponent* Former = ChildMesh->OwnerMesh.Get())
			{
				ChildMesh->OnRenderRootCreated.RemoveAll(Former);
			}
			ChildMesh->OwnerMesh = this;
			// The weak binding to this component stops the callback once the component is gone,
			// and lets RemoveAll find the binding by object.
			ChildMesh->OnRenderRootCreated.AddWeakLambda(this, [this](UVessaUIMeshComponent* Child) { ReassignChildCanvasSectionData(this, Child); });
		}
		if (IsValid(ChildMesh))
		{
			// The child's scene proxy remembers whether it was made without an owner, so a change
			// of owner may require a new one.
			ChildMesh->SyncSceneProxyState();
		}
		if (!S.Proxy)
		{
			AddSectionToRoot(S);
		}
		else if (RenderRoot)
		{
			FVessaUIRenderRootRef Root = RenderRoot;
			FVessaUIRenderSectionProxy* Proxy = S.Proxy;
			// With no child mesh the proxy gets id 0 and a null root, which removes the link its
			// previous use may have left.
			const int32 ChildId = IsValid(ChildMesh) ? int32(ChildMesh->ComponentId.PrimIDValue) : 0;
			FVessaUIRenderRootRef ChildRoot = IsValid(ChildMesh) ? ChildMesh->RenderRoot : nullptr;
			ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_ReplaceSectionData)([Root, Proxy, ChildId, ChildRoot]() {
				FVessaUISectionProxy_ChildCanvas* ChildProxy = static_cast<FVessaUISectionProxy_ChildCanvas*>(Proxy);
				ChildProxy->ChildComponentId = ChildId;
				Root->HookChildCanvas(ChildProxy, ChildRoot.Get());
				Proxy->bEnabled = 1;
			});
		}
		break;
	}
	case EVessaUISectionKind::Layer:
		S.bLayerBegin = DrawCall.bLayerBegin ? 1 : 0;
		// A draw call without layer data gets default values rather than those of the record's
		// previous use.
		S.SectionData = DrawCall.LayerSectionData ? *DrawCall.LayerSectionData : FVessaUISectionData();
		if (S.Proxy)
		{
			// Also enables the pooled proxy again, so no separate command is needed.
			UpdateLayerSection(S.Proxy, S.bLayerBegin != 0, S.SectionData);
		}
		else
		{
			AddSectionToRoot(S);
		}
		break;
	}
	Sections.Add(Section);
	return Section;
}

// Refreshes the section a draw call already has, without changing its vertex or index count. The
// counter counts calls, including those that return early.
void UVessaUIMeshComponent::UpdateSectionFromDrawCall(FVessaUIDrawCall& DrawCall)
{
	++SectionUpdateCount;
	DrawCall.RebuildGeometryIfPending();
	const FVessaUIMeshSectionRef& Section = DrawCall.Section;
	if (!Section || Section->Kind != EVessaUISectionKind::Mesh)
	{
		return;
	}
	// The cheaper way first: send only the elements whose snapshot object changed. If that is
	// refused, the whole section is copied and queued below.
	if (TryPatchMeshSection(Section, DrawCall.Elements))
	{
		Section->Bounds = ToWorld(DrawCall.SectionBounds);
		return;
	}
	FVessaUIMeshSection& S = *Section;
	// With bGeometryKept the elements do not describe the copied vertices, so the list is left
	// empty. An empty list is refused by patching, pool matching and batching alike.
	S.Snapshots = DrawCall.bGeometryKept ? TArray<TSharedPtr<FVessaUIGeometry>>() : DrawCall.Elements;
	S.bRequireNormalAndTangent = GetActualRequireNormalAndTangent() ? 1 : 0;
	S.Bounds = ToWorld(DrawCall.SectionBounds);
	// In place: the counts stay, so only what fits is copied.
	CopyVertices(S.Vertices.GetData(), DrawCall.Vertices.GetData(), FMath::Min(S.VertexCount, DrawCall.Vertices.Num()));
	if (const int32 Indices = FMath::Min(S.IndexCount, DrawCall.Indices.Num()); Indices > 0)
	{
		std::memcpy(S.Indices.GetData(), DrawCall.Indices.GetData(), Indices * sizeof(uint16));
	}
	if (S.Proxy)
	{
		QueueMeshUpload(S, S.bRequireNormalAndTangent != 0);
	}
	else
	{
		AddSectionToRoot(S);
	}
}

// Expects Bounds in canvas space and replaces them with world bounds, so the caller has to write
// fresh canvas-space bounds before each call.
void UVessaUIMeshComponent::UpdateSectionGeometry(const FVessaUIMeshSectionRef& Section, bool bTopologyChanged)
{
	if (!Section)
	{
		return;
	}
	FVessaUIMeshSection& S = *Section;
	S.Bounds = ToWorld(S.Bounds);
	if (S.Proxy)
	{
		// Changed topology needs buffers built anew from the record; otherwise new contents for
		// the present buffers are enough.
		if (bTopologyChanged)
		{
			RemakeSectionProxy(S);
		}
		else
		{
			QueueMeshUpload(S, GetActualRequireNormalAndTangent());
		}
	}
	else if (RenderRoot)
	{
		AddSectionToRoot(S);
	}
}

void UVessaUIMeshComponent::UpdateSection(const FVessaUIMeshSectionRef& Section, bool bTopologyChanged, UMaterialInterface* InMaterial)
{
	// The geometry comes first because it may create or replace the proxy, and the material must
	// reach the new one.
	UpdateSectionGeometry(Section, bTopologyChanged);
	if (Section)
	{
		SetSectionMaterial(Section, InMaterial);
	}
}

// Uploads only the vertices of elements whose snapshot object was replaced. Returns true when the
// section is up to date, even if nothing had to be sent, and false without any change when a full
// update is needed. Indices are neither compared nor sent, so the new snapshots must keep the
// index layout.
bool UVessaUIMeshComponent::TryPatchMeshSection(const FVessaUIMeshSectionRef& Section, const TArray<TSharedPtr<FVessaUIGeometry>>& Snapshots)
{
	if (!RenderRoot || !Section || !Section->Proxy || Section->Kind != EVessaUISectionKind::Mesh)
	{
		return false;
	}
	FVessaUIMeshSection& S = *Section;
	if (S.bRequireNormalAndTangent != (GetActualRequireNormalAndTangent() ? 1 : 0) || S.Snapshots.Num() != Snapshots.Num() || Snapshots.Num() == 0)
	{
		return false;
	}
	// Summed in 64 bits, so many large elements cannot wrap round to a matching count.
	int64 Total = 0;
	for (const TSharedPtr<FVessaUIGeometry>& Snapshot : Snapshots)
	{
		if (!Snapshot)
		{
			return false;
		}
		if (ContributesVertices(*Snapshot, Snapshots.Num()))
		{
			Total += Snapshot->VertexAttributes.Num();
		}
	}
	// Equal totals are required because the uploaded vertex count stays the same and the ranges
	// below must lie within the existing array.
	if (Total != S.VertexCount || Total > S.Vertices.Num())
	{
		return false;
	}
	TArray<FIntPoint> Ranges;
	int32 Offset = 0;
	for (int32 Index = 0; Index < Snapshots.Num(); ++Index)
	{
		const FVessaUIGeometry& Snapshot = *Snapshots[Index];
		const int32 Count = ContributesVertices(Snapshot, Snapshots.Num()) ? Snapshot.VertexAttributes.Num() : 0;
		// Change is detected by pointer alone. Geometry edited inside the same object goes
		// unnoticed here, so an edit has to arrive as a new snapshot object.
		if (Count > 0 && Snapshots[Index] != S.Snapshots[Index])
		{
			CopyVertices(S.Vertices.GetData() + Offset, Snapshot.VertexAttributes.GetData(), Count);
			// Neighbouring changes merge into one range. With elements of 4, 4, 8 and 4 vertices
			// and the second and third changed, (4, 4) grows to (4, 12), and 12 × 64 = 768 bytes
			// are sent.
			if (Ranges.Num() > 0 && Ranges.Last().X + Ranges.Last().Y == Offset)
			{
				Ranges.Last().Y += Count;
			}
			else
			{
				Ranges.Add(FIntPoint(Offset, Count));
			}
		}
		// Advances past unchanged elements too, since offsets count from the start of the merged
		// array.
		Offset += Count;
	}
	// Stored only after the loop, which still needs the old pointers to compare with.
	S.Snapshots = Snapshots;
	if (Ranges.Num() > 0)
	{
		FPendingMeshUpload& Upload = PendingMeshUploads.AddDefaulted_GetRef();
		int32 Changed = 0;
		for (const FIntPoint& Range : Ranges)
		{
			Changed += Range.Y;
		}
		Upload.Vertices.Reserve(Changed);
		for (const FIntPoint& Range : Ranges)
		{
			// The changed vertices are packed back to back in range order, so ChangedRanges is
			// needed to put them in their places. Indices stay empty.
			Upload.Vertices.Append(S.Vertices.GetData() + Range.X, Range.Y);
		}
		Upload.VertexCount = S.VertexCount;
		Upload.TriangleCount = S.IndexCount / 3;
		Upload.bRequireNormalAndTangent = S.bRequireNormalAndTangent;
		Upload.Proxy = S.Proxy;
		Upload.ChangedRanges = std::move(Ranges);
		FVessaUIStats::AddCounter(EVessaUIStatCounter::SectionPatches, 1);
		FVessaUIStats::AddCounter(EVessaUIStatCounter::UploadedBytes, UploadBytes(Changed, 0));
	}
	return true;
}

// Copies the record's geometry, so the record may change again before the flush. Without changed
// ranges the entry stands for the whole section. The statistics count it when queued, even if it
// is discarded later.
void UVessaUIMeshComponent::QueueMeshUpload(FVessaUIMeshSection& Section, bool bRequireNormalAndTangent)
{
	FVessaUIStats::AddCounter(EVessaUIStatCounter::SectionUploads, 1);
	FVessaUIStats::AddCounter(EVessaUIStatCounter::UploadedBytes, UploadBytes(Section.VertexCount, Section.IndexCount));
	FPendingMeshUpload& Upload = PendingMeshUploads.AddDefaulted_GetRef();
	Upload.Vertices.Append(Section.Vertices.GetData(), FMath::Min(Section.VertexCount, Section.Vertices.Num()));
	Upload.VertexCount = Section.VertexCount;
	Upload.TriangleCount = Section.IndexCount / 3;
	Upload.Indices.Append(Section.Indices.GetData(), FMath::Min(Section.IndexCount, Section.Indices.Num()));
	Upload.bRequireNormalAndTangent = bRequireNormalAndTangent ? 1 : 0;
	Upload.Proxy = Section.Proxy;
}

// Sent at once, not through the pending lists. Textures are resolved here on the game thread, and
// the render thread works only on its own copy of the data.
void UVessaUIMeshComponent::UpdateLayerSection(FVessaUIRenderSectionProxy* Proxy, bool bLayerBegin, const FVessaUISectionData& Data)
{
	if (!RenderRoot || !Proxy)
	{
		return;
	}
	FVessaDrawTextureSet::FResolvedTextures Resolved = Data.Textures.ResolveTextures();
	const FVessaUIRenderRoot::FEffectTextures Effect = FVessaUIRenderRoot::ResolveEffectTextures(Data);
	FVessaUISectionData Copy = Data;
	ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_UpdateGroupSection)([Proxy, bLayerBegin, Copy = std::move(Copy), Resolved, Effect]() mutable {
		Copy.Textures.UpdateRenderResources(Resolved);
		FVessaUIRenderRoot::PrepareLayerData(Copy);
		FVessaUIRenderRoot::UpdateEffectData(Copy, Effect);
		FVessaUISectionProxy_Layer* Layer = static_cast<FVessaUISectionProxy_Layer*>(Proxy);
		Layer->bLayerBegin = bLayerBegin ? 1 : 0;
		// Assigned after textures and effect data have been prepared, so the proxy receives the
		// finished copy in one step.
		Layer->SectionData = std::move(Copy);
		Layer->bEnabled = 1;
	});
}

void UVessaUIMeshComponent::SetLayerSectionData(const FVessaUIMeshSectionRef& Section, const FVessaUISectionData& Data)
{
	if (!Section || Section->Kind != EVessaUISectionKind::Layer)
	{
		return;
	}
	// Equal data returns early and saves a texture resolve and a render command.
	if (VessaSectionDataEquals(Section->SectionData, Data))
	{
		return;
	}
	// Stored even without a proxy, so a proxy created later starts from the current data.
	Section->SectionData = Data;
	if (RenderRoot && Section->Proxy)
	{
		UpdateLayerSection(Section->Proxy, Section->bLayerBegin != 0, Section->SectionData);
	}
}

// Priorities, materials, textures, bounds -------------------------------------------------------

void UVessaUIMeshComponent::SetUITranslucentSortPriority(int32 Priority)
{
	// Kept on the component for the next root and sent to the present one, if there is one.
	TranslucencySortPriority = Priority;
	if (RenderRoot)
	{
		FVessaUIRenderRootRef Root = RenderRoot;
		ENQUEUE_RENDER_COMMAND(FVessaUIMesh_SetUITranslucentSortPriority)([Root, Priority]() { Root->TranslucentSortPriority = Priority; });
	}
}

void UVessaUIMeshComponent::SetSectionRenderPriority(const FVessaUIMeshSectionRef& Section, int32 Priority)
{
	if (!Section)
	{
		return;
	}
	Section->RenderPriority = Priority;
	if (RenderRoot && Section->Proxy)
	{
		// Only queued: the proxy keeps its old priority until FlushPendingSectionUpdates runs.
		PendingRenderPriorities.Add({Section->Proxy, Priority});
	}
}

// Takes effect without a flush and removes any explicit material proxy from record and proxy. The
// section must not be null here, unlike in the queued setters; UpdateSection checks it first.
void UVessaUIMeshComponent::SetSectionMaterial(const FVessaUIMeshSectionRef& Section, UMaterialInterface* InMaterial)
{
	Section->Material = InMaterial;
	Section->MaterialProxy.Reset();
	// The cast inside the command is valid only for mesh proxies, hence the check of the proxy
	// kind.
	if (RenderRoot && Section->Proxy && Section->Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindMesh)
	{
		FVessaUIRenderSectionProxy* Proxy = Section->Proxy;
		ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_SetMeshSectionMaterial)([Proxy, InMaterial]() {
			FVessaUISectionProxy_Mesh* Mesh = static_cast<FVessaUISectionProxy_Mesh*>(Proxy);
			Mesh->Material = InMaterial;
			Mesh->ExplicitMaterialProxy.Reset();
		});
	}
}

// The deferred counterpart of SetSectionMaterial, which can also carry an explicit material proxy.
// The record changes now, the render side at the next flush.
void UVessaUIMeshComponent::QueueSectionMaterial(const FVessaUIMeshSectionRef& Section, UMaterialInterface* InMaterial, const TSharedPtr<FVessaUIMaterialProxy>& Proxy)
{
	if (!Section)
	{
		return;
	}
	Section->Material = InMaterial;
	Section->MaterialProxy = Proxy;
	if (RenderRoot && Section->Proxy && Section->Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindMesh)
	{
		PendingMaterials.Add({Section->Proxy, InMaterial, Proxy});
	}
}

void UVessaUIMeshComponent::SetSectionBackdropBounds(const FVessaUIMeshSectionRef& Section, const FBox& InBounds)
{
	if (!Section)
	{
		return;
	}
	Section->BackdropBounds = InBounds;
	if (RenderRoot && Section->Proxy && Section->Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindMesh)
	{
		PendingBackdropBounds.Add({Section->Proxy, InBounds});
	}
}

void UVessaUIMeshComponent::SetSectionTextures(const FVessaUIMeshSectionRef& Section, const FVessaDrawTextureSet& InTextures)
{
	if (!Section)
	{
		return;
	}
	Section->Textures = InTextures;
	if (RenderRoot && Section->Proxy && Section->Proxy->ProxyKind == FVessaUIRenderSectionProxy::KindMesh)
	{
		FPendingTextures& Pending = PendingTextureSets.AddDefaulted_GetRef();
		Pending.Proxy = Section->Proxy;
		// Only the set is stored here. Its textures are resolved during the flush, so the entry
		// picks up their state at that moment.
		Pending.Textures = InTextures;
	}
}

void UVessaUIMeshComponent::UpdateSectionBounds(const FVessaUIMeshSectionRef& Section, const FVessaUIDrawCall& DrawCall)
{
	if (Section)
	{
		Section->Bounds = ToWorld(DrawCall.SectionBounds);
	}
}

// Sends each non-empty pending list as one render command. Within a list the entries run in the
// order they were queued, so the last one for a proxy wins.
void UVessaUIMeshComponent::FlushPendingSectionUpdates()
{
	++FlushCount;
	if (!RenderRoot)
	{
		// With no root there are no proxies to update. The records already hold the values, and a
		// later root reads from them.
		EmptyPending();
		return;
	}
	// Runs at each flush with a root, so a scene proxy made for an older root or owner state is
	// noticed here.
	SyncSceneProxyState();
	if (PendingBackdropBounds.Num() > 0)
	{
		ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_SetBackdropBounds)([List = std::move(PendingBackdropBounds)]() {
			for (const FPendingBackdrop& Entry : List)
			{
				static_cast<FVessaUISectionProxy_Mesh*>(Entry.Proxy)->BackdropBounds = Entry.Bounds;
			}
		});
		// The list has been moved into the command; Reset brings the member back to a known empty
		// state for new entries.
		PendingBackdropBounds.Reset();
	}
	if (PendingMeshUploads.Num() > 0)
	{
		ENQUEUE_RENDER_COMMAND(FVessaUIMeshUpdate)([List = std::move(PendingMeshUploads)]() mutable {
			for (FPendingMeshUpload& Entry : List)
			{
				FVessaUIRenderRoot::ApplyMeshUpload(*static_cast<FVessaUISectionProxy_Mesh*>(Entry.Proxy), Entry.Vertices, Entry.VertexCount,
					Entry.TriangleCount, Entry.Indices, Entry.bRequireNormalAndTangent != 0, Entry.ChangedRanges);
			}
		});
		PendingMeshUploads.Reset();
	}
	if (PendingRenderPriorities.Num() > 0)
	{
		FVessaUIRenderRootRef Root = RenderRoot;
		ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_SetMeshSectionRenderPriority)([Root, List = std::move(PendingRenderPriorities)]() {
			for (const FPendingPriority& Entry : List)
			{
				Entry.Proxy->RenderPriority = Entry.Priority;
			}
			// Set once, after all priorities of the list have been written, so the root does not
			// see a half-updated set.
			Root->bDirty = true;
		});
		PendingRenderPriorities.Reset();
	}
	if (PendingMaterials.Num() > 0)
	{
		ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_SetMeshSectionMaterial)([List = std::move(PendingMaterials)]() {
			for (const FPendingMaterial& Entry : List)
			{
				FVessaUISectionProxy_Mesh* Mesh = static_cast<FVessaUISectionProxy_Mesh*>(Entry.Proxy);
				Mesh->Material = Entry.Material;
				Mesh->ExplicitMaterialProxy = Entry.RenderData;
			}
		});
		PendingMaterials.Reset();
	}
	if (PendingTextureSets.Num() > 0)
	{
		for (FPendingTextures& Entry : PendingTextureSets)
		{
			// Resolving happens on the game thread, before the list moves into the command, which
			// only applies the result.
			Entry.Resolved = Entry.Textures.ResolveTextures();
		}
		ENQUEUE_RENDER_COMMAND(FVessaUIMeshSectionProxy_SetMeshSectionBuiltIn)([List = std::move(PendingTextureSets)]() mutable {
			for (FPendingTextures& Entry : List)
			{
				FVessaUISectionProxy_Mesh* Mesh = static_cast<FVessaUISectionProxy_Mesh*>(Entry.Proxy);
				Entry.Textures.UpdateRenderResources(Entry.Resolved);
				Mesh->Textures = std::move(Entry.Textures);
				Mesh->bDataChanged = 1;
			}
		});
		PendingTextureSets.Reset();
	}
}

// The values are computed here and captured by copy, so the render thread does not read the
// component while the game thread may be moving it.
void UVessaUIMeshComponent::SendRenderTransform()
{
	if (!RenderRoot)
	{
		return;
	}
	FVessaUIRenderRootRef Root = RenderRoot;
	const FMatrix Matrix = GetComponentTransform().ToMatrixWithScale();
	const FBoxSphereBounds World = CalcBounds(GetComponentTransform());
	const FBoxSphereBounds Local = CalcBounds(FTransform::Identity);
	ENQUEUE_RENDER_COMMAND(FVessaUIRenderRoot_SetTransform)([Root, Matrix, World, Local]() { Root->SetTransform(Matrix, World, Local); });
}

void UVessaUIMeshComponent::RefreshRenderState()
{
	// With the renderer and a live scene proxy, only the root is told. In engine scene mode only
	// the engine is told, and with the renderer but no scene proxy both are.
	if (bEngineSceneMode || !SceneProxy)
	{
		MarkRenderTransformDirty();
	}
	if (!bEngineSceneMode)
	{
		// The renderer draws from the root, which hears of the transform only this way.
		SendRenderTransform();
	}
}

// Collects each material once. The list of a child is taken as it stands, so children must be
// refreshed before their parents.
void UVessaUIMeshComponent::RefreshUsedMaterials()
{
	UsedMaterials.Reset();
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		if (Section->Kind == EVessaUISectionKind::Mesh || Section->Kind == EVessaUISectionKind::DirectMesh)
		{
			if (UMaterialInterface* Material = Section->Material.Get())
			{
				UsedMaterials.AddUnique(Material);
			}
		}
		else if (Section->Kind == EVessaUISectionKind::ChildCanvas)
		{
			if (UVessaUIMeshComponent* Child = Section->ChildMesh.Get(); IsValid(Child))
			{
				for (UMaterialInterface* Material : Child->UsedMaterials)
				{
					UsedMaterials.AddUnique(Material);
				}
			}
		}
	}
}

void UVessaUIMeshComponent::RefreshChildCanvasSectionBounds()
{
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		if (Section->Kind != EVessaUISectionKind::ChildCanvas)
		{
			continue;
		}
		UVessaUIMeshComponent* Child = Section->ChildMesh.Get();
		if (!IsValid(Child))
		{
			continue;
		}
		// Nested canvases are refreshed first, because the bounds read next are built from the
		// child's own sections.
		Child->RefreshChildCanvasSectionBounds();
		const FBoxSphereBounds ChildBounds = Child->CalcBounds(Child->GetComponentTransform());
		// Turns centre and half-size back into corners: origin (10, 0, 0) with extent (5, 2, 0)
		// gives (5, -2, 0) to (15, 2, 0).
		Section->Bounds = FBox(ChildBounds.Origin - ChildBounds.BoxExtent, ChildBounds.Origin + ChildBounds.BoxExtent);
		Section->Bounds.IsValid = 1;
	}
}

// Returns the element lists of mesh sections that have a proxy, both active and idle, so the
// result covers uploaded geometry before and after pooling. The lists are copies that share the
// geometry objects. Without a root the result is empty.
TArray<FVessaSectionElementList> UVessaUIMeshComponent::SnapshotSectionsForBatching() const
{
	TArray<FVessaSectionElementList> Lists;
	if (!RenderRoot)
	{
		return Lists;
	}
	auto Add = [&Lists](const FVessaUIMeshSectionRef& Section) {
		if (Section->Kind == EVessaUISectionKind::Mesh && Section->Proxy && Section->Snapshots.Num() > 0)
		{
			Lists.Add(Section->Snapshots);
		}
	};
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		Add(Section);
	}
	for (const TArray<FVessaUIMeshSectionRef>& Bucket : IdleMeshSections)
	{
		for (const FVessaUIMeshSectionRef& Section : Bucket)
		{
			Add(Section);
		}
	}
	return Lists;
}

// Section bounds go through ToWorld when they are stored, so the argument is not applied and the
// result is the same for any transform.
FBoxSphereBounds UVessaUIMeshComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	(void)LocalToWorld;
	FBox Box(ForceInit);
	const bool bRendererAlive = Renderer.IsValid();
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		// Layers add no area, and post-process sections count only while the renderer that draws
		// them is alive.
		if (!Section->Bounds.IsValid || Section->Kind == EVessaUISectionKind::Layer
			|| (Section->Kind == EVessaUISectionKind::PostProcess && !bRendererAlive))
		{
			continue;
		}
		Box += Section->Bounds;
	}
	if (!Box.IsValid)
	{
		// With no usable section the result is a zero-sized box at the origin, not an invalid one.
		return FBoxSphereBounds(FVector(0, 0, 0), FVector(0, 0, 0), 0.0);
	}
	const FVector Extent = Box.GetExtent();
	// The sphere reaches the corners of the box: a half-size of (3, 4, 0) gives a radius of 5.
	return FBoxSphereBounds(Box.GetCenter(), Extent, Extent.Size());
}

// Counts one slot per mesh or direct mesh section, children included. Two sections with the same
// material count as two here, but as one entry in UsedMaterials.
int32 UVessaUIMeshComponent::GetNumMaterials() const
{
	int32 Count = 0;
	for (const FVessaUIMeshSectionRef& Section : Sections)
	{
		if (Section->Kind == EVessaUISectionKind::Mesh || Section->Kind == EVessaUISectionKind::DirectMesh)
		{
			++Count;
		}
		else if (Section->Kind == EVessaUISectionKind::ChildCanvas)
		{
			if (const UVessaUIMeshComponent* Child = Section->ChildMesh.Get(); IsValid(Child))
			{
				Count += Child->GetNumMaterials();
			}
		}
	}
	return Count;
}

FPrimitiveSceneProxy* UVessaUIMeshComponent::CreateSceneProxy()
{
	if (Sections.Num() == 0)
	{
		return nullptr;
	}
	// The engine may ask for the scene proxy before anything else has needed the root, so it is
	// made here on demand.
	GetOrCreateRenderRoot();
	if (!RenderRoot)
	{
		return nullptr;
	}
	return new FVessaUIMeshSceneProxy(this, RenderRoot);
}

void UVessaUIMeshComponent::SyncSceneProxyState()
{
	// The proxy is made with the root and the owner state of its time; it is made again when
	// either has changed, and made first once a section exists.
	if (!SceneProxy || Sections.Num() == 0)
	{
		// The two conditions differ when sections exist without a scene proxy, or a scene proxy is
		// left without sections. Either way the render state is rebuilt; if neither exists,
		// nothing is done.
		if ((Sections.Num() > 0) != (SceneProxy != nullptr) && !IsRenderStateDirty())
		{
			MarkRenderStateDirty();
		}
		return;
	}
	const FVessaUIMeshSceneProxy* Proxy = static_cast<const FVessaUIMeshSceneProxy*>(SceneProxy);
	// The dirty check avoids marking again while a rebuild is already due, since the old proxy
	// remains in place until then.
	if ((Proxy->GetRoot() != RenderRoot || Proxy->WasMadeWithoutOwnerMesh() != !OwnerMesh.IsValid()) && !IsRenderStateDirty())
	{
		MarkRenderStateDirty();
	}
}
