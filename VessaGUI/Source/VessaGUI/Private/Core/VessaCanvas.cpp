/*
 * Keeps a canvas's place in the canvas tree and collects what its next update must redo.
 * Registration joins the world's manager, sets up the batching worker and the deferred work queue,
 * and listens for widget attachment changes, from which the parent, the root and the actual render
 * mode are derived. The Mark functions feed dirty flags and a queue of widgets that gives way to a
 * full update when it grows too long; ClearUpdateMarks empties both. Clip rows are held by the
 * root canvas, while widget property rows belong to the canvas that registers the visual. Setters
 * return early on an unchanged value, since a real change can reach the renderer, the parent and
 * the visuals.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaParentWalkGuard.h"
#include "Core/VessaHierarchyStamp.h"

#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaClipNode.h"
#include "Core/VessaGeometryStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaVisual.h"
#include "Core/VessaGUISettings.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Components/SceneComponent.h"
#include "Core/VessaWidget.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUIRenderLayerTable.h"
#include "VessaUIClipShading.h"
#include "VessaUIRendererViewExtension.h"

#include <algorithm>

UVessaCanvas::UVessaCanvas()
{
	DefaultMeshType = UVessaUIMeshComponent::StaticClass();
	// The manager drives the canvas and its widget's moves reach it as dirty marks: a plain
	// canvas needs neither the behaviour tick nor transform notices.
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

namespace
{
// Despite its name this takes objects of various kinds, such as widgets, visuals, meshes and
// textures. Null and objects marked for destruction both fail.
bool IsLiveCanvas(const UObject* Object)
{
	return IsValid(Object);
}

// Clip rows live in the root canvas's texture only, and that texture is half a megabyte: a
// canvas makes it when it is a root that needs it, never merely because it exists (a stack of
// pages, each with a nested canvas, would otherwise hold one per page).
UVessaUIDataAsTexture* VessaCanvasEnsureClipData(UVessaCanvas* Owner, TObjectPtr<UVessaUIDataAsTexture>& Slot)
{
	if (!IsLiveCanvas(Slot))
	{
		// Slot refers to the owner's member, so the new texture is stored there and later calls
		// return the same one.
		Slot = NewObject<UVessaUIDataAsTexture>(Owner);
		Slot->InitializeLayout(VessaUIClip::MaskRowTexels * 16, EVessaUIDataAsTexturePixelFormat::R32G32B32A32, 128);
		// Row 0 reads as "no clip" in the material; no widget may own it.
		Slot->AllocateRow();
	}
	return Slot;
}
}

void UVessaCanvas::OnRegister()
{
	VessaGUI::NoteCanvasChange(this);
	Super::OnRegister();
	CachedWidget = GetWidget();
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
	{
		Manager->AddCanvas(this);
	}
	// OnUnregister drops the worker, so a canvas registered again gets a new one.
	if (!BatchJob)
	{
		BatchJob = MakeUnique<FVessaCanvasBatchingWorker>([](FVessaUIBatchRequest& Request) { return VessaBatchRequest(Request); });
		BatchJob->EnableBatchingWorker();
	}
	if (!DeferredWorkQueue)
	{
		DeferredWorkQueue = MakeShared<FVessaCanvasAsyncFunctionQueue>();
	}
	// The queue may already exist, made by GetAsyncFunctionQueue, which does not enable it.
	DeferredWorkQueue->Enable();
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->OnCanvasComponentRegistered(this);
		// Old bindings go first, so registering twice does not run the handlers twice.
		Widget->OnAttachmentChangedEvent.RemoveAll(this);
		Widget->OnActiveInHierarchyChangedEvent.RemoveAll(this);
		Widget->OnAttachmentChangedEvent.AddWeakLambda(this, [this]() { OnWidgetAttachmentChanged(); });
		Widget->OnActiveInHierarchyChangedEvent.AddWeakLambda(this, [this](bool) { OnWidgetActiveChanged(); });
		// Run by hand once, because an attachment made before the binding sent this canvas no
		// event. It also finds the parent, which the root test below depends on.
		OnWidgetAttachmentChanged();
	}
	if (GetRootCanvas() == this)
	{
		VessaCanvasEnsureClipData(this, ClipDataAsTexture);
	}
	BindViewportResized();
}

void UVessaCanvas::Awake()
{
	Super::Awake();
	SetCanExecuteTick(false);
	UpdateRootCanvas(false);
	// The starting value against which UpdateActualRenderMode later detects a change.
	CachedActualRenderMode = GetActualRenderMode();
	UVessaWidget* Widget = GetWidget();
	if (Widget && Widget->GetRenderVisibleInHierarchy())
	{
		AddDirtyFlags(EVessaCanvasDirtyFlags::WidgetVisible);
	}
	else
	{
		ClearDirtyFlags(EVessaCanvasDirtyFlags::WidgetVisible);
	}
	RequestFullUpdate();
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update | EVessaCanvasDirtyFlags::RebuildDrawCalls | EVessaCanvasDirtyFlags::NeedsResort);
	// The InResortList flag doubles as a guard against listing the canvas twice.
	if (OwningManager && !HasDirtyFlags(EVessaCanvasDirtyFlags::InResortList))
	{
		// The manager's resort pass takes only canvases marked as listed.
		AddDirtyFlags(EVessaCanvasDirtyFlags::InResortList);
		OwningManager->AddCanvasToResort(this);
	}
	// Nested canvases and world-space roots skip this.
	if (IsRootCanvas() && (RenderMode == EVessaRenderMode::ScreenSpaceOverlay || RenderMode == EVessaRenderMode::RenderTarget))
	{
		UpdateCanvasSize();
	}
	if (CustomScale && IsValid(CustomScale) && !CustomScale->IsUnreachable())
	{
		CustomScale->Init(this);
	}
}

// Takes down what OnRegister and later updates built. The widget is fetched before the cached
// pointer is cleared, because the layer, event and notification steps further down still need it.
void UVessaCanvas::OnUnregister()
{
	VessaGUI::NoteCanvasChange(this);
	if (RenderTarget || AutoRenderTarget)
	{
		OnRenderTargetChanged.Broadcast(nullptr);
	}
	UVessaWidget* Widget = GetWidget();
	CachedWidget = nullptr;
	Super::OnUnregister();
	// Falls back to a lookup by world for a canvas that has no owning manager set.
	UVessaUIManagerWorldSubsystem* Manager = OwningManager ? OwningManager : UVessaUIManagerWorldSubsystem::GetForObject(this);
	if (Manager)
	{
		Manager->RemoveCanvas(this);
	}
	ClearDrawCalls();
	// The layers' rows go back to the world's table and their widgets draw as plain widgets
	// again, so that a canvas registered later starts without stale layers.
	const bool bHadLayers = RenderLayers.Num() > 0;
	UVessaUIRenderLayerTable* LayerTable = RenderLayerTable.Get();
	for (const FVessaCanvasRenderLayer& Layer : RenderLayers)
	{
		// Row 0 stands for no row, so it is not returned to the table.
		if (IsValid(LayerTable) && Layer.Row != 0)
		{
			LayerTable->FreeRow(Layer.Row);
		}
		if (UVessaWidget* LayerWidget = Layer.Widget.Get(); IsValid(LayerWidget))
		{
			LayerWidget->SetRenderLayerRow(0);
			LayerWidget->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::IsRenderLayer | EVessaWidgetRenderLayerFlags::TransformNoticePending);
		}
	}
	RenderLayers.Reset();
	ClearRenderLayerCandidates();
	if (bHadLayers)
	{
		VessaBumpChangeCounter();
	}
	if (IsLiveCanvas(UIMesh))
	{
		UIMesh->DestroyComponent();
	}
	UIMesh = nullptr;
	if (BatchJob)
	{
		// Outstanding batch work is discarded before the worker that runs it goes away.
		BatchJob->VessaDiscardAsyncJob();
		BatchJob.reset();
	}
	ShutdownDeferredWorkQueue();
	ClipDataEntries.Reset();
	UnregisterFromRenderer(true);
	// Recurses, so the nested canvases work out their mode again too.
	UpdateActualRenderMode(true);
	if (IsValid(Widget))
	{
		Widget->OnCanvasComponentUnregistered();
		Widget->OnAttachmentChangedEvent.RemoveAll(this);
		Widget->OnActiveInHierarchyChangedEvent.RemoveAll(this);
	}
	UnbindViewportResized();
}

// The attached scene component can outlive the canvas, so the handler is taken off it here.
void UVessaCanvas::BeginDestroy()
{
	if (USceneComponent* Attached = AttachedRootSceneComponent.Get())
	{
		Attached->TransformUpdated.Remove(AttachedTransformHandle);
	}
	AttachedTransformHandle.Reset();
	AttachedRootSceneComponent.Reset();
	Super::BeginDestroy();
}

USceneComponent* UVessaCanvas::GetAttachedRootSceneComponent() const
{
	USceneComponent* Attached = AttachedRootSceneComponent.Get();
	return IsLiveCanvas(Attached) ? Attached : nullptr;
}

void UVessaCanvas::SetAttachedRootSceneComponent(USceneComponent* Component)
{
	VessaGUI::NoteCanvasChange(this);
	if (AttachedRootSceneComponent.Get() == Component)
	{
		return;
	}
	if (USceneComponent* Old = AttachedRootSceneComponent.Get())
	{
		// The handle belongs to the old component's event, so it must be removed before the
		// pointer and the handle are replaced.
		Old->TransformUpdated.Remove(AttachedTransformHandle);
	}
	AttachedTransformHandle.Reset();
	AttachedRootSceneComponent = Component;
	if (Component)
	{
		AttachedTransformHandle = Component->TransformUpdated.AddWeakLambda(this, [this](USceneComponent*, EUpdateTransformFlags, ETeleportType) {
			if (UVessaWidget* Widget = GetWidget())
			{
				Widget->MarkTransformDirty();
			}
		});
	}
	// Released or taken up, the frame the widgets stand in changed either way.
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkTransformDirty();
	}
}

void UVessaCanvas::SetRequireNormalAndTangent(bool Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == bRequireNormalAndTangent)
	{
		return;
	}
	bRequireNormalAndTangent = Value;
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update);
	RequestFullUpdate();
	// Every geometry under the canvas is made again with or without the two vectors.
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkAllDirtyRecursive();
	}
	NotifyVisualsOfSettingsChange();
}

// Walks down from the canvas's widget with an explicit stack and tells each visual found. The Seen
// set makes the walk end even if the child links form a loop.
void UVessaCanvas::NotifyVisualsOfSettingsChange()
{
	// The visuals are gathered before any hears of it: what one does in answer may reach
	// listeners that change the tree.
	TArray<TWeakObjectPtr<UVessaVisual>> Visuals;
	TSet<const UVessaWidget*> Seen;
	TArray<UVessaWidget*> Pending;
	if (UVessaWidget* Widget = GetWidget())
	{
		Pending.Add(Widget);
	}
	while (Pending.Num() > 0)
	{
		UVessaWidget* Widget = Pending.Pop();
		// A widget that roots a nested canvas is that canvas's, with all below it.
		if (!IsLiveCanvas(Widget) || Widget->GetRenderCanvas() != this || Seen.Contains(Widget))
		{
			continue;
		}
		Seen.Add(Widget);
		if (UVessaVisual* Visual = Widget->GetVisual(); IsLiveCanvas(Visual))
		{
			Visuals.Add(Visual);
		}
		Pending.Append(Widget->GetChildren());
	}
	for (const TWeakObjectPtr<UVessaVisual>& Weak : Visuals)
	{
		// Checked again at the time of the call, since an earlier visual's answer may have
		// destroyed this one.
		if (UVessaVisual* Visual = Weak.Get(); IsLiveCanvas(Visual))
		{
			Visual->OnCanvasSettingsChanged();
		}
	}
}

// Null stands for any class that is not a VessaUIMeshComponent or derived from it.
UClass* UVessaCanvas::GetValidMeshType(UClass* InClass)
{
	return InClass && InClass->IsChildOf(UVessaUIMeshComponent::StaticClass()) ? InClass : nullptr;
}

void UVessaCanvas::SetDefaultMeshType(UClass* InValue)
{
	VessaGUI::NoteCanvasChange(this);
	// Compares usable classes, not raw ones: going from null to an unrelated class counts as no
	// change, and the stored value stays null.
	if (GetValidMeshType(InValue) == GetValidMeshType(DefaultMeshType))
	{
		return;
	}
	DefaultMeshType = InValue;
	// The next update makes a mesh of the new class.
	if (IsLiveCanvas(UIMesh))
	{
		UIMesh->DestroyComponent();
	}
	UIMesh = nullptr;
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update | EVessaCanvasDirtyFlags::RebuildDrawCalls);
	RequestFullUpdate();
	NotifyVisualsOfSettingsChange();
}

// With bForce the cache is emptied first, so GetRootCanvas sees a difference, stores the root
// again and bumps the canvas revision even if the root is the same.
bool UVessaCanvas::UpdateRootCanvas(bool bForce)
{
	if (bForce)
	{
		CachedRootCanvas.Reset();
	}
	return GetRootCanvas() != nullptr;
}

// Does nothing for this canvas unless it is flagged as registered, so repeated calls are harmless,
// but it still descends to the children when asked.
void UVessaCanvas::UnregisterFromRenderer(bool bRecursive)
{
	if (HasDirtyFlags(EVessaCanvasDirtyFlags::RegisteredWithRenderer))
	{
		ClearDirtyFlags(EVessaCanvasDirtyFlags::RegisteredWithRenderer);
		if (RenderTargetRenderer)
		{
			RenderTargetRenderer->UnregisterCanvas(this);
		}
		else if (TSharedPtr<FVessaUIRendererViewExtension> Extension = UVessaUIManagerWorldSubsystem::GetRendererViewExtension(GetWorld(), false))
		{
			Extension->UnregisterCanvas(this);
		}
	}
	ClearDirtyFlags(EVessaCanvasDirtyFlags::WorldRendererFound);
	if (bRecursive)
	{
		// Iterates over a copy, so the list may change while the children are handled.
		for (const TWeakObjectPtr<UVessaCanvas>& Child : TArray<TWeakObjectPtr<UVessaCanvas>>(ChildrenCanvasArray))
		{
			UVessaCanvas* C = Child.Get();
			// A child that renders into its own target is its own root, so the chain above it does
			// not decide how it is drawn.
			if (IsLiveCanvas(C) && !C->bForceRenderToTarget)
			{
				C->UnregisterFromRenderer(true);
			}
		}
	}
}

// Finds the root again and adopts its render mode. On a change, the widgets are marked and the
// draw calls dropped before listeners hear of it, so a listener finds the new mode already in
// place.
void UVessaCanvas::UpdateActualRenderMode(bool bRecursive)
{
	const EVessaRenderMode Old = CachedActualRenderMode;
	CachedActualRenderMode = UpdateRootCanvas(true) ? GetRootCanvas()->RenderMode : EVessaRenderMode::None;
	if (CachedActualRenderMode != Old)
	{
		if (UVessaWidget* Widget = GetWidget())
		{
			Widget->MarkAllDirtyForCanvas(this);
		}
		ClearDrawCalls();
		OnActualRenderModeChanged.Broadcast(this, Old, CachedActualRenderMode);
	}
	if (bRecursive)
	{
		for (const TWeakObjectPtr<UVessaCanvas>& Child : TArray<TWeakObjectPtr<UVessaCanvas>>(ChildrenCanvasArray))
		{
			UVessaCanvas* C = Child.Get();
			if (IsLiveCanvas(C) && !C->bForceRenderToTarget)
			{
				C->UpdateActualRenderMode(true);
			}
		}
	}
}

namespace VessaCanvasRootWalk
{
// The canvases a walk up the parents has passed: nesting is shallow, so the first ones are kept
// inline and the walk every text and image refresh asks for allocates nothing; a chain that
// loops still ends.
using FPassedCanvases = TVessaParentWalkGuard<UVessaCanvas, 16>;
}

void UVessaCanvas::SetCanvasScale(float Value)
{
	VessaGUI::NoteCanvasChange(this);
	// Texts lay out at their root canvas's scale; whoever sets it sends no other notice.
	CanvasScale = Value;
	VessaGUI::BumpHierarchyStamp();
}

UVessaCanvas* UVessaCanvas::GetRootCanvas()
{
	// A canvas that renders into its own target is a root, and the root of those below it.
	UVessaCanvas* Root = this;
	VessaCanvasRootWalk::FPassedCanvases Visited;
	Visited.Add(this);
	if (!bForceRenderToTarget)
	{
		// Climbs to the topmost canvas, or stops at the first one that renders into its own
		// target. With A above B above C and B rendering to a target, C and B both get B, while A
		// gets A.
		for (UVessaCanvas* P = ParentCanvas.Get(); IsValid(P) && !Visited.Contains(P); P = P->ParentCanvas.Get())
		{
			Visited.Add(P);
			Root = P;
			if (P->bForceRenderToTarget)
			{
				break;
			}
		}
	}
	// The walk is made on each call; the cache serves to notice a change, so the revision is
	// bumped only when the root differs.
	if (CachedRootCanvas.Get() != Root)
	{
		CachedRootCanvas = Root;
		RootCanvas = Root;
		VessaBumpCanvasRevision();
	}
	return Root;
}

// Moves the canvas between parents, keeping the parent pointer and both child lists in step. The
// old and the new parent are marked as changed, since each one's set of nested canvases is
// different now. Null detaches the canvas.
void UVessaCanvas::SetParentCanvas(UVessaCanvas* InParent)
{
	VessaGUI::NoteCanvasChange(this);
	UVessaCanvas* Old = ParentCanvas.Get();
	if (Old == InParent)
	{
		return;
	}
	ClearDrawCalls();
	MarkAllDirty(true);
	if (IsLiveCanvas(Old))
	{
		Old->ChildrenCanvasArray.Remove(TWeakObjectPtr<UVessaCanvas>(this));
		VessaGUI::BumpHitTestStamp();
		Old->MarkHierarchyChanged();
	}
	ParentCanvas = InParent;
	VessaGUI::BumpHierarchyStamp();
	if (IsLiveCanvas(InParent))
	{
		// AddUnique keeps the child from being listed twice, which would make the recursive walks
		// visit it twice.
		InParent->ChildrenCanvasArray.AddUnique(TWeakObjectPtr<UVessaCanvas>(this));
		VessaGUI::BumpHitTestStamp();
		InParent->MarkHierarchyChanged();
	}
}

// Brings the canvas's tree position in line with the widget tree. It leaves the renderer first,
// then looks for the nearest ancestor widget that has a live canvas and makes that canvas the
// parent.
void UVessaCanvas::OnWidgetAttachmentChanged()
{
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update);
	RequestFullUpdate();
	UnregisterFromRenderer(true);
	UpdateActualRenderMode(true);
	UVessaWidget* Widget = GetWidget();
	UVessaWidget* Parent = IsLiveCanvas(Widget) ? Widget->GetLiveParent() : nullptr;
	UVessaCanvas* NewParent = nullptr;
	// The search starts at the parent widget, otherwise the canvas would find itself.
	for (UVessaWidget* Ancestor = Parent; Ancestor; Ancestor = Ancestor->GetLiveParent())
	{
		if (UVessaCanvas* Candidate = Ancestor->GetCanvasComponent(); IsLiveCanvas(Candidate))
		{
			NewParent = Candidate;
			break;
		}
	}
	if (ParentCanvas.Get() != NewParent)
	{
		SetParentCanvas(NewParent);
		// The root may have changed with the parent.
		UpdateActualRenderMode(true);
	}
	// Means that the widget has no live parent at all, which is stricter than having no parent
	// canvas.
	bTopLevelWidget = Parent == nullptr;
}

void UVessaCanvas::OnWidgetActiveChanged()
{
	if (UVessaCanvas* Parent = ParentCanvas.Get(); IsLiveCanvas(Parent))
	{
		Parent->MarkHierarchyChanged();
	}
}

// Adds a clip node to the root's list, whichever canvas is asked, because the node's data goes
// into the root's texture. The caller keeps the returned node and hands it to UnregisterClipData;
// null means that nothing was registered.
TSharedPtr<FVessaClipNode> UVessaCanvas::RegisterClipData(UVessaWidget* Widget)
{
	if (!Widget || !UpdateRootCanvas(false))
	{
		return nullptr;
	}
	UVessaCanvas* Root = GetRootCanvas();
	if (!IsLiveCanvas(Root) || !VessaCanvasEnsureClipData(Root, Root->ClipDataAsTexture))
	{
		return nullptr;
	}
	TSharedPtr<FVessaClipNode> Node = MakeShared<FVessaClipNode>(FVessaClipNode::KindRect, Widget, Root->ClipDataAsTexture, nullptr);
	Root->ClipDataEntries.Add(Node);
	return Node;
}

void UVessaCanvas::UnregisterClipData(UVessaWidget* Widget, const TSharedPtr<FVessaClipNode>& Handle)
{
	UVessaCanvas* Root = GetRootCanvas();
	if (!Handle || !IsLiveCanvas(Root))
	{
		return;
	}
	TArray<TSharedPtr<FVessaClipNode>>& Entries = Root->ClipDataEntries;
	// Without a live widget the owners along the chain cannot be matched, so only the handle
	// itself is removed.
	if (!IsLiveCanvas(Widget))
	{
		Entries.RemoveAll([&Handle](const TSharedPtr<FVessaClipNode>& Entry) { return Entry == Handle; });
		return;
	}
	// A widget may own several linked nodes. The walk follows the parents while the owner is still
	// this widget: if the handle and its parent are this widget's and the next node is another's,
	// two entries go and the third stays.
	for (FVessaClipNode* Node = Handle.Get(); Node && Node->Owner.Get() == Widget; Node = Node->Parent.Get())
	{
		Entries.RemoveAll([Node](const TSharedPtr<FVessaClipNode>& Entry) { return Entry.Get() == Node; });
	}
}

void UVessaCanvas::SetRenderMode(EVessaRenderMode Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == RenderMode)
	{
		return;
	}
	RenderMode = Value;
	VessaGUI::BumpHierarchyStamp();
	VessaBumpCanvasRevision();
	MarkAllDirty(true);
	UpdateActualRenderMode(true);
	UnbindViewportResized();
	BindViewportResized();
	NotifyVisualsOfSettingsChange();
}

EVessaRenderMode UVessaCanvas::GetActualRenderMode()
{
	// Such a canvas is its own root, so its own mode counts.
	if (bForceRenderToTarget)
	{
		return RenderMode;
	}
	UVessaCanvas* Root = GetRootCanvas();
	return IsValid(Root) ? Root->RenderMode : EVessaRenderMode::WorldSpace;
}

bool UVessaCanvas::IsScreenSpaceOverlay()
{
	return GetActualRenderMode() == EVessaRenderMode::ScreenSpaceOverlay;
}

bool UVessaCanvas::IsWorldSpace()
{
	const EVessaRenderMode Mode = GetActualRenderMode();
	return Mode == EVessaRenderMode::WorldSpace || Mode == EVessaRenderMode::WorldSpace_VessaUI;
}

// Both targets are read from the root, and an explicitly set one wins over the automatic one. The
// result may be null.
UTextureRenderTarget2D* UVessaCanvas::GetActualRenderTarget()
{
	UVessaCanvas* Root = GetRootCanvas();
	if (!Root) return nullptr;
	return Root->RenderTarget ? Root->RenderTarget.Get() : Root->AutoRenderTarget.Get();
}

bool UVessaCanvas::IsRenderTarget()
{
	return GetActualRenderMode() == EVessaRenderMode::RenderTarget;
}

// WorldSpace_VessaUI counts here as well as in IsWorldSpace; plain WorldSpace does not count here.
bool UVessaCanvas::IsRenderedByVessaUIRenderer()
{
	const EVessaRenderMode Mode = GetActualRenderMode();
	return Mode == EVessaRenderMode::ScreenSpaceOverlay || Mode == EVessaRenderMode::RenderTarget || Mode == EVessaRenderMode::WorldSpace_VessaUI;
}

// Half the widget count but at least 32: 40 widgets allow 32 entries, 200 allow 100.
int32 UVessaCanvas::GetQueueLimit() const
{
	return std::max(32, WidgetList.Num() / 2);
}

// A full update visits everything, so the queued widgets are no longer needed.
void UVessaCanvas::RequestFullUpdate()
{
	bFullUpdate = true;
	PartialUpdateQueue.Reset();
}

void UVessaCanvas::QueueWidget(UVessaWidget* Widget)
{
	// Without a widget there is nothing to single out, so everything is updated.
	if (!Widget)
	{
		RequestFullUpdate();
		return;
	}
	if (bFullUpdate)
	{
		return;
	}
	if (PartialUpdateQueue.Num() < GetQueueLimit())
	{
		PartialUpdateQueue.Add(Widget);
		return;
	}
	// Past this many a partial update costs more than visiting everything.
	RequestFullUpdate();
}

void UVessaCanvas::MarkWidgetDirty(UVessaWidget* Widget, bool bRebuildDrawCalls)
{
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update | (bRebuildDrawCalls ? EVessaCanvasDirtyFlags::RebuildDrawCalls : 0u));
	QueueWidget(Widget);
}

// A move alone does not ask for new draw calls. The pending flag is set only for widgets outside a
// render layer, or when the widget is null.
void UVessaCanvas::MarkWidgetMoved(UVessaWidget* Widget)
{
	MarkWidgetDirty(Widget, false);
	if (!Widget || !Widget->GetRenderLayerRoot())
	{
		bMovedWidgetsPending = true;
	}
}

void UVessaCanvas::MarkWidgetRenderLayerModeChanged(UVessaWidget* Widget)
{
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update);
	bRenderLayerMembershipDirty = true;
	QueueWidget(Widget);
}

// Tests which canvas the widget renders into. Only such a widget is worth queueing here, so the
// Mark functions fall back to a full update for others.
bool UVessaCanvas::DrawsWidget(const UVessaWidget* Widget) const
{
	return IsLiveCanvas(Widget) && Widget->GetRenderCanvas() == this;
}

// Sets StructureChanged in either case; the test below decides only between a partial and a full
// update.
void UVessaCanvas::MarkWidgetStructureDirty(UVessaWidget* Widget)
{
	VessaBumpChangeCounter();
	AddDirtyFlags(EVessaCanvasDirtyFlags::StructureChanged);
	if (DrawsWidget(Widget))
	{
		MarkWidgetDirty(Widget, true);
	}
	else
	{
		MarkAllDirty(true);
	}
}

// A visual whose widget is drawn here is queued alone. One whose widget is drawn elsewhere ends in
// a full update with StructureChanged set, and one without a live widget in a full update without
// that flag.
void UVessaCanvas::MarkVisualDirty(UVessaVisual* Visual)
{
	UVessaWidget* Widget = IsLiveCanvas(Visual) ? Visual->GetWidget() : nullptr;
	if (DrawsWidget(Widget))
	{
		MarkWidgetDirty(Widget, true);
	}
	else if (Widget)
	{
		MarkWidgetStructureDirty(Widget);
	}
	else
	{
		MarkAllDirty(true);
	}
}

void UVessaCanvas::MarkAllDirty(bool bRebuildDrawCalls)
{
	// Whatever asked for a full update changed something the kept builds cannot see.
	VessaGUI::NoteCanvasChange(this);
	RequestFullUpdate();
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update | (bRebuildDrawCalls ? EVessaCanvasDirtyFlags::RebuildDrawCalls : 0u));
}

void UVessaCanvas::MarkHierarchyChanged()
{
	AddDirtyFlags(EVessaCanvasDirtyFlags::StructureChanged);
	MarkAllDirty(true);
}

void UVessaCanvas::EnsureWidgetPropertyDataAsTexture()
{
	if (!IsLiveCanvas(WidgetPropertyDataAsTexture))
	{
		WidgetPropertyDataAsTexture = NewObject<UVessaUIDataAsTexture>(this);
		WidgetPropertyDataAsTexture->InitializeLayout(64, EVessaUIDataAsTexturePixelFormat::R32, 128);
	}
}

// Lists the visual and gives it a row in this canvas's property texture. Calling it again for a
// visual that is listed and has a row changes nothing.
void UVessaCanvas::RegisterWidgetDataRow(UVessaVisual* Visual)
{
	if (!IsLiveCanvas(Visual))
	{
		return;
	}
	const TWeakObjectPtr<UVessaVisual> Weak(Visual);
	const bool bWasListed = VisualList.Contains(Weak);
	if (!bWasListed)
	{
		VisualList.Add(Weak);
		VessaGUI::BumpHitTestStamp();
	}
	EnsureWidgetPropertyDataAsTexture();
	// A row number by itself is not enough: it indexes this canvas's texture only if the visual is
	// listed here.
	if (bWasListed && Visual->GetDataRow() >= 0)
	{
		return;
	}
	UVessaWidget* Widget = Visual->GetWidget();
	if (DrawsWidget(Widget))
	{
		MarkWidgetDirty(Widget, true);
	}
	else
	{
		MarkAllDirty(false);
	}
	Visual->SetDataRow(WidgetPropertyDataAsTexture->AllocateRow());
}

void UVessaCanvas::UnregisterWidgetDataRow(UVessaVisual* Visual)
{
	if (!Visual)
	{
		return;
	}
	if (VisualList.Remove(TWeakObjectPtr<UVessaVisual>(Visual)) > 0)
	{
		VessaGUI::BumpHitTestStamp();
	}
	// Minus one means no row. The visual's number is reset even if the texture is gone, so it
	// cannot point into one made later.
	if (Visual->GetDataRow() >= 0)
	{
		if (IsLiveCanvas(WidgetPropertyDataAsTexture))
		{
			WidgetPropertyDataAsTexture->FreeRow(Visual->GetDataRow());
		}
		Visual->SetDataRow(-1);
	}
}

// Ends an update by clearing what asked for it. StructureChanged and bRenderLayerMembershipDirty
// are not touched here, so they stay set past this call.
void UVessaCanvas::ClearUpdateMarks()
{
	ClearDirtyFlags(EVessaCanvasDirtyFlags::Update | EVessaCanvasDirtyFlags::RebuildDrawCalls);
	bFullUpdate = false;
	bViewProjectionDirty = false;
	bMovedWidgetsPending = false;
	bRenderLayerPlacementRequested = false;
	PartialUpdateQueue.Reset();
}

// Makes the queue on demand, for callers that arrive before OnRegister has run.
FVessaCanvasAsyncFunctionQueue* UVessaCanvas::GetAsyncFunctionQueue()
{
	if (!DeferredWorkQueue)
	{
		DeferredWorkQueue = MakeShared<FVessaCanvasAsyncFunctionQueue>();
	}
	return DeferredWorkQueue.Get();
}

void UVessaCanvas::EnqueueDeferredWork(TUniqueFunction<void()>&& Work)
{
	FVessaCanvasAsyncFunctionQueue::Submit(DeferredWorkQueue.Get(), std::move(Work));
}

void UVessaCanvas::ShutdownDeferredWorkQueue()
{
	if (DeferredWorkQueue)
	{
		// The queue's destructor runs what is still queued, here, once.
		DeferredWorkQueue->VessaWaitForAsyncJob();
		DeferredWorkQueue.Reset();
	}
}

// Settings --------------------------------------------------------------------------------------

UVessaCanvas* UVessaCanvas::FindCanvasSetting(uint8 OverrideBit)
{
	// The search begins at this canvas, so its own override wins. If a leaf does not override the
	// setting, its parent does with 0.5 and the root holds 1, the parent is returned and the leaf
	// uses 0.5.
	UVessaCanvas* Current = this;
	TSet<const UVessaCanvas*> Visited;
	// Ends the climb if the parent links form a loop.
	while (!Visited.Contains(Current))
	{
		Visited.Add(Current);
		UVessaCanvas* Parent = Current->ParentCanvas.Get();
		if (Current->IsRootCanvas() || (Current->OverrideParameters & OverrideBit) != 0 || !IsLiveCanvas(Parent))
		{
			break;
		}
		Current = Parent;
	}
	return Current;
}

float UVessaCanvas::GetActualBlendDepth()
{
	return FindCanvasSetting(static_cast<uint8>(EVessaCanvasOverrideParameters::BlendDepth))->BlendDepth;
}

int32 UVessaCanvas::GetActualDepthFade()
{
	return FindCanvasSetting(static_cast<uint8>(EVessaCanvasOverrideParameters::DepthFade))->DepthFade;
}

// Sends this canvas's resolved depth values, inherited ones included, to the world's renderer
// extension.
void UVessaCanvas::PushDepthParams()
{
	UVessaCanvas* Root = UpdateRootCanvas(false) ? GetRootCanvas() : nullptr;
	// Goes on only when the root's mode is one of the two world-space ones. Plain WorldSpace is
	// further turned away unless the root renders into its own target, while WorldSpace_VessaUI
	// passes.
	if (!Root || !(Root->bForceRenderToTarget || CachedActualRenderMode != EVessaRenderMode::WorldSpace)
		|| !(Root->RenderMode == EVessaRenderMode::WorldSpace || Root->RenderMode == EVessaRenderMode::WorldSpace_VessaUI))
	{
		return;
	}
	// Only an extension that exists hears of it: none is made for this.
	if (TSharedPtr<FVessaUIRendererViewExtension> Extension = UVessaUIManagerWorldSubsystem::GetRendererViewExtension(GetWorld(), false))
	{
		Extension->UpdateCanvasDepthParams(this, GetActualBlendDepth(), GetActualDepthFade());
	}
}

void UVessaCanvas::SetBlendDepth(float Value)
{
	VessaGUI::NoteCanvasChange(this);
	// Written with two comparisons so that NaN is turned away as well as an equal value: both
	// tests are false for it.
	if (!(Value < BlendDepth || Value > BlendDepth))
	{
		return;
	}
	BlendDepth = Value;
	PushDepthParams();
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::SetDepthFade(int32 Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == DepthFade)
	{
		return;
	}
	DepthFade = Value;
	PushDepthParams();
	NotifyVisualsOfSettingsChange();
}

namespace VessaCanvasDefaultMaterial
{
// The frame in which the settings' material was last looked for and not found, and its path.
// Every text and image asks for the default material as it refreshes; a project without that
// asset would otherwise search the object table and the content folder for each of them. A
// later frame looks again, so an asset loaded or a setting changed since is found.
struct FMiss
{
	// The largest possible value, so the first lookup does not match the frame counter by
	// accident.
	uint64 Frame = ~uint64(0);
	FSoftObjectPath Path;
};
// One record is shared by all canvases, so a miss found by one spares the others the search in
// that frame.
FMiss& LastMiss()
{
	static FMiss Miss;
	return Miss;
}
}

// Returns the material already set, or else loads the one named in the settings and keeps it, so a
// successful load happens once per canvas. The result can be null.
UMaterialInterface* UVessaCanvas::GetDefaultMaterial()
{
	if (!IsLiveCanvas(DefaultMaterial))
	{
		const UVessaGUISettings* Settings = UVessaGUISettings::Get();
		if (!Settings)
		{
			return DefaultMaterial;
		}
		VessaCanvasDefaultMaterial::FMiss& Miss = VessaCanvasDefaultMaterial::LastMiss();
		const FSoftObjectPath& Path = Settings->DefaultUIMaterial.ToSoftObjectPath();
		// The path is compared too, so a setting changed within the same frame is tried at once.
		if (Miss.Frame == GFrameCounter && Miss.Path == Path)
		{
			return DefaultMaterial;
		}
		UObject* Listed = Settings->DefaultUIMaterial.LoadSynchronous();
		// The cast fails for a missing asset and for one of the wrong type, and both are recorded
		// as a miss.
		if (UMaterialInterface* Material = Cast<UMaterialInterface>(Listed))
		{
			DefaultMaterial = Material;
			VessaGUI::BumpHierarchyStamp();
		}
		else
		{
			Miss.Frame = GFrameCounter;
			Miss.Path = Path;
		}
	}
	return DefaultMaterial;
}

// Null is accepted; the next GetDefaultMaterial then goes back to the settings' material.
void UVessaCanvas::SetDefaultMaterial(UMaterialInterface* InMaterial)
{
	VessaGUI::NoteCanvasChange(this);
	if (InMaterial == DefaultMaterial)
	{
		return;
	}
	DefaultMaterial = InMaterial;
	VessaGUI::BumpHierarchyStamp();
	ClearDrawCalls();
	MarkAllDirty(true);
	NotifyVisualsOfSettingsChange();
}

// Turns the canvas into a root of its own or back into a nested one, so its draw calls are dropped
// and its root is found again.
void UVessaCanvas::SetForceRenderToTarget(bool Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == bForceRenderToTarget)
	{
		return;
	}
	bForceRenderToTarget = Value;
	VessaGUI::BumpHierarchyStamp();
	ClearDrawCalls();
	UpdateRootCanvas(true);
	if (Value)
	{
		MarkAllDirty(true);
		if (UVessaWidget* Widget = GetWidget())
		{
			Widget->MarkAllDirtyForCanvas(this);
		}
	}
	// The parent is marked whichever way the switch goes, since this canvas leaves its tree or
	// returns to it.
	if (UVessaCanvas* Parent = ParentCanvas.Get(); IsLiveCanvas(Parent))
	{
		Parent->MarkWidgetDirty(GetWidget(), true);
	}
	NotifyVisualsOfSettingsChange();
}

// A nested canvas returns its root's texture, which is created here if the root has none yet.
UTexture* UVessaCanvas::GetClipDataTexture()
{
	UVessaCanvas* Root = UpdateRootCanvas(false) ? GetRootCanvas() : nullptr;
	if (!IsLiveCanvas(Root))
	{
		return nullptr;
	}
	UVessaUIDataAsTexture* ClipData = VessaCanvasEnsureClipData(Root, Root->ClipDataAsTexture);
	return ClipData ? ClipData->GetTexture() : nullptr;
}

bool UVessaCanvas::IsInGameWorld()
{
	// The manager's world is preferred; the canvas's own serves when no manager is set. No world
	// at all counts as not in a game.
	UWorld* World = OwningManager ? OwningManager->GetWorld() : GetWorld();
	return World && World->IsGameWorld();
}
