// Which canvas draws a widget, the render-layer lookups the canvas relies on, dirty marking
// and the layout steps a widget runs for the UI manager.
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaGeometryStamp.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Engine/World.h"

#include <cmath>

// Returns the kept raw pointer only while its epoch equals the current object-deletion epoch, and
// otherwise resolves RenderCanvas. Being const, it never refreshes the kept pair;
// GetRenderCanvasKept does that.
UVessaCanvas* UVessaWidget::GetRenderCanvas() const
{
	const int64 Epoch = VessaGUI::GetObjectDeletionEpoch();
	// Epoch zero never counts as a match, even if KeptRenderCanvasEpoch is also zero, so the
	// lookup then goes through RenderCanvas.
	if (Epoch != 0 && Epoch == KeptRenderCanvasEpoch)
	{
		if (VessaGUI::IsVerifyingKeptPointers())
		{
			VessaGUI::VerifyKeptPointer(KeptRenderCanvas, RenderCanvas.Get(), TEXT("a widget's render canvas"));
		}
		return KeptRenderCanvas;
	}
	return RenderCanvas.Get();
}

UVessaCanvas* UVessaWidget::GetRenderCanvasKept()
{
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	// A match proves only that the epoch has not moved, not that RenderCanvas still holds the same
	// canvas. Code that assigns RenderCanvas has to keep the kept pair in step. A null canvas is
	// kept like any other result.
	if (Epoch == KeptRenderCanvasEpoch)
	{
		if (VessaGUI::IsVerifyingKeptPointers())
		{
			VessaGUI::VerifyKeptPointer(KeptRenderCanvas, RenderCanvas.Get(), TEXT("a widget's render canvas, kept"));
		}
		return KeptRenderCanvas;
	}
	KeptRenderCanvas = RenderCanvas.Get();
	KeptRenderCanvasEpoch = Epoch;
	return KeptRenderCanvas;
}

UVessaCanvas* UVessaWidget::GetRootCanvas() const
{
	UVessaCanvas* Canvas = RenderCanvas.Get();
	return Canvas ? Canvas->GetRootCanvas() : nullptr;
}

USceneComponent* UVessaWidget::GetAttachedRootSceneComponent() const
{
	UVessaCanvas* Root = GetRootCanvas();
	return Root ? Root->GetAttachedRootSceneComponent() : nullptr;
}

bool UVessaWidget::IsScreenSpaceOverlayUI() const
{
	UVessaCanvas* Canvas = RenderCanvas.Get();
	return Canvas && Canvas->IsScreenSpaceOverlay();
}

bool UVessaWidget::IsWorldSpaceUI() const
{
	UVessaCanvas* Canvas = RenderCanvas.Get();
	return Canvas && Canvas->IsWorldSpace();
}

bool UVessaWidget::IsRenderTargetUI() const
{
	UVessaCanvas* Canvas = RenderCanvas.Get();
	return Canvas && Canvas->IsRenderTarget();
}

bool UVessaWidget::IsInViewport() const
{
	// A widget is in the viewport when it or an ancestor is a page of the world's screen UI.
	const UVessaScreenUISubsystem* Screen = UVessaScreenUISubsystem::GetForWorld(GetWorld());
	if (!Screen)
	{
		return false;
	}
	// The walk starts at this widget, so a page itself counts as in the viewport, not only its
	// descendants.
	for (UVessaWidget* It = const_cast<UVessaWidget*>(this); It; It = It->GetLiveParent())
	{
		if (Screen->IsInViewport(It))
		{
			return true;
		}
	}
	return false;
}

void UVessaWidget::SetRenderLayerMode(EVessaWidgetRenderLayer Value)
{
	// Noted before the equality test, so setting the current value again still records an
	// inherited change, though the canvas is not told.
	VessaGUI::NoteInheritedChange(this);
	if (Value == RenderLayer)
	{
		return;
	}
	RenderLayer = Value;
	if (UVessaCanvas* Canvas = RenderCanvas.Get())
	{
		Canvas->MarkWidgetRenderLayerModeChanged(this);
	}
}

void UVessaWidget::InvalidateLayoutAndVolatility()
{
	MarkLayoutDirty(this, false);
}

void UVessaWidget::MarkLayoutForRebuild(UVessaWidget* InWidget)
{
	MarkLayoutDirty(InWidget, false);
}

// Queues a layout root with the UI manager rather than running the layout here. Nothing happens
// when neither this widget nor its live parent has a valid layout container, or when there is no
// manager.
void UVessaWidget::ForceLayoutPrepass()
{
	UVessaWidget* P = GetLiveParent();
	if (!IsValid(LayoutContainer) && !(P && IsValid(P->LayoutContainer)))
	{
		return;
	}
	UVessaWidget* Top = this;
	TSet<const UVessaWidget*> Visited;
	Visited.Add(this);
	// Climbs while each ancestor has a valid container, and the last one reached becomes the root.
	// With containers on A and B in the chain A > B > C, a call on C queues A; if B had the only
	// container, B would be queued. Visited ends the climb if the parent links form a loop.
	for (UVessaWidget* A = P; A && IsValid(A->LayoutContainer) && !Visited.Contains(A); A = A->GetLiveParent())
	{
		Visited.Add(A);
		Top = A;
	}
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->QueueLayoutRoot(Top);
	}
}

void UVessaWidget::RebuildLayoutImmediately(UVessaWidget* InWidget)
{
	if (IsValid(InWidget))
	{
		InWidget->ForceLayoutPrepass();
	}
}

void UVessaWidget::MarkAllDirty()
{
	VessaGUI::BumpGeometryStamp();
	// Sets the low six bits of the mask, so all six flags are raised at once.
	RectDirtyMask = 0x3f;
	bBoundsStale = true;
	bFlattenHierarchyDirty = true;
	SetState(EVessaHierarchyState::ClipDirty, true);
	if (IsValid(Visual))
	{
		Visual->MarkAllDirty();
	}
}

void UVessaWidget::MarkAllDirtyForCanvas(UVessaCanvas* Canvas)
{
	// A widget drawn by another canvas ends the descent, so its whole subtree is left untouched,
	// even descendants that might use Canvas.
	if (RenderCanvas.Get() != Canvas)
	{
		return;
	}
	MarkAllDirty();
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			Child->MarkAllDirtyForCanvas(Canvas);
		}
	}
}

void UVessaWidget::MarkAllDirtyRecursive()
{
	MarkAllDirty();
	for (UVessaWidget* Child : Children)
	{
		if (IsValid(Child))
		{
			Child->MarkAllDirtyRecursive();
		}
	}
}

void UVessaWidget::MarkWidgetDirty(bool bRebuildDrawCalls)
{
	if (UVessaCanvas* Canvas = GetRenderCanvas())
	{
		Canvas->MarkWidgetDirty(this, bRebuildDrawCalls);
	}
}

void UVessaWidget::OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas)
{
	VessaGUI::NoteInheritedChange(this);
	if (IsValid(Visual))
	{
		Visual->OnRenderCanvasChanged(OldCanvas, NewCanvas, this);
	}
}

UVessaWidget* UVessaWidget::GetTabNavigationEntry(bool bForward)
{
	(void)bForward;
	return nullptr;
}

UVessaWidget* UVessaWidget::GetScrollableRedirect()
{
	return nullptr;
}

UVessaWidget* UVessaWidget::GetRenderLayerRoot()
{
	const int64 Counter = GetVessaChangeCounter();
	if (RenderLayerRootStamp == Counter)
	{
		return RenderLayerRoot.Get();
	}
	// Stamped before the search, so a null answer is remembered too and is not searched for again
	// until the change counter moves.
	RenderLayerRootStamp = Counter;
	RenderLayerRoot.Reset();
	UVessaCanvas* Canvas = GetRenderCanvas();
	if (!Canvas)
	{
		return nullptr;
	}
	TSet<const UVessaWidget*> Visited;
	// Looks for the nearest widget, starting with this one, that owns a render layer. It gives up
	// where the render canvas differs, so a layer root is never taken from across a canvas border.
	for (UVessaWidget* W = this; W && W->RenderCanvas.Get() == Canvas && !Visited.Contains(W); W = W->GetLiveParent())
	{
		Visited.Add(W);
		if (W->OwnsRenderLayer())
		{
			RenderLayerRoot = W;
			break;
		}
	}
	return RenderLayerRoot.Get();
}

// Tells whether no descendant carries a canvas, owns a render layer or has a bound transform
// listener. This widget itself is not tested. The answer is kept until the change counter moves.
bool UVessaWidget::IsSubtreeMovableInPlace()
{
	const int64 Counter = GetVessaChangeCounter();
	if (SubtreeMovableStamp == Counter)
	{
		return bSubtreeMovableInPlace;
	}
	SubtreeMovableStamp = Counter;
	TArray<UVessaWidget*> Stack;
	Stack.Reserve(32);
	for (UVessaWidget* Child : Children)
	{
		Stack.Add(Child);
	}
	bool bMovable = true;
	while (bMovable && Stack.Num() > 0)
	{
		UVessaWidget* W = Stack.Pop();
		if (!IsValid(W))
		{
			continue;
		}
		if (W->CarriesCanvas() || W->OwnsRenderLayer() || (W->bHasTransformListeners && W->OnTransformChangedEvent.IsBound()))
		{
			bMovable = false;
			break;
		}
		for (UVessaWidget* Child : W->Children)
		{
			Stack.Add(Child);
		}
	}
	bSubtreeMovableInPlace = bMovable;
	return bMovable;
}

void UVessaWidget::OnCanvasComponentRegistered(UVessaCanvas* Canvas)
{
	VessaGUI::NoteInheritedChange(this);
	SetState(EVessaHierarchyState::CarriesCanvas, true);
	UVessaWidget* P = GetLiveParent();
	// The search begins at the parent because starting here would find this widget's own canvas
	// and make it its own parent.
	UVessaCanvas* ParentCanvas = P ? FindCanvasInParents(P, true) : nullptr;
	if (RenderCanvas.Get() != Canvas)
	{
		SetRenderCanvas(Canvas);
	}
	if (Canvas)
	{
		Canvas->SetParentCanvas(ParentCanvas);
	}
	// Iterates over a copy, so changes to Children during the recursion cannot disturb the loop.
	for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(Children))
	{
		if (IsValid(Child))
		{
			Child->AssignRenderCanvasRecursive(Canvas);
		}
	}
}

void UVessaWidget::OnCanvasComponentUnregistered()
{
	VessaGUI::NoteInheritedChange(this);
	SetState(EVessaHierarchyState::CarriesCanvas, false);
	UVessaWidget* P = GetLiveParent();
	UVessaCanvas* ParentCanvas = P ? FindCanvasInParents(P, true) : nullptr;
	// The canvas must be detached before SetRenderCanvas below, since it is found through
	// RenderCanvas, which is about to change.
	if (UVessaCanvas* Current = RenderCanvas.Get())
	{
		Current->SetParentCanvas(nullptr);
	}
	if (RenderCanvas.Get() != ParentCanvas)
	{
		SetRenderCanvas(ParentCanvas);
	}
	for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(Children))
	{
		if (IsValid(Child))
		{
			Child->AssignRenderCanvasRecursive(ParentCanvas);
		}
	}
}

// Hands Canvas down the subtree, null included. A widget carrying its own canvas only has that
// canvas re-parented, and the descent stops there because its descendants draw through the nested
// canvas.
void UVessaWidget::AssignRenderCanvasRecursive(UVessaCanvas* Canvas)
{
	VessaGUI::NoteInheritedChange(this);
	if (CarriesCanvas())
	{
		UVessaCanvas* Own = GetCanvasComponent();
		if (Own && Own != Canvas)
		{
			Own->SetParentCanvas(Canvas);
		}
		return;
	}
	// Only the assignment is skipped when the canvas already matches; the children are still
	// visited, as they may differ.
	if (RenderCanvas.Get() != Canvas)
	{
		SetRenderCanvas(Canvas);
	}
	for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(Children))
	{
		if (IsValid(Child))
		{
			Child->AssignRenderCanvasRecursive(Canvas);
		}
	}
}

UVessaCanvas* UVessaWidget::GetCanvasComponent() const
{
	return static_cast<UVessaCanvas*>(GetComponent(UVessaCanvas::StaticClass()));
}

UVessaCanvas* UVessaWidget::FindCanvasInParents(const UVessaWidget* Widget, bool bIncludeSelf)
{
	if (!Widget)
	{
		return nullptr;
	}
	const UVessaWidget* W = bIncludeSelf ? Widget : Widget->Parent.Get();
	TSet<const UVessaWidget*> Visited;
	for (; W; W = W->Parent.Get())
	{
		// An invalid ancestor ends the search with null instead of being skipped, and so does a
		// loop in the parent links.
		if (!IsValid(W) || Visited.Contains(W))
		{
			return nullptr;
		}
		Visited.Add(W);
		UVessaCanvas* Canvas = W->GetCanvasComponent();
		if (IsValid(Canvas))
		{
			return Canvas;
		}
	}
	return nullptr;
}

// Uses the manager's queue when there is one, otherwise a queue created on demand and owned by the
// topmost live ancestor, so widgets of one tree share it. That fallback reference lives no longer
// than the owning widget.
FVessaLayoutQueue& UVessaWidget::GetLayoutQueue()
{
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		return Manager->GetLayoutQueue();
	}
	UVessaWidget* Top = this;
	TSet<const UVessaWidget*> Visited;
	Visited.Add(this);
	for (UVessaWidget* P = GetLiveParent(); P && !Visited.Contains(P); P = P->GetLiveParent())
	{
		Visited.Add(P);
		Top = P;
	}
	if (!Top->OwnLayoutQueue)
	{
		Top->OwnLayoutQueue = MakeUnique<FVessaLayoutQueue>();
	}
	return *Top->OwnLayoutQueue;
}

void UVessaWidget::UpdateVisualGeometry()
{
	if (IsValid(Visual))
	{
		Visual->UpdateGeometry();
	}
}

void UVessaWidget::ApplyLayout()
{
	FVessaLayoutQueue& Queue = GetLayoutQueue();
	// RaiseDepth and LowerDepth must stay paired around both layout steps; an early return between
	// them would leave the depth raised.
	Queue.RaiseDepth();
	// The widget's own rule runs first, and only if its dirty flag was set, whereas the
	// container's layout runs on every call.
	if (IsValid(LayoutSelf) && LayoutSelf->ConsumeLayoutDirty())
	{
		LayoutSelf->ApplyLayoutRule();
	}
	if (IsValid(LayoutContainer))
	{
		LayoutContainer->PerformLayout();
	}
	Queue.LowerDepth();
}

// Returns false, leaving the outputs unset, under perspective. It also returns false when the
// radius is zero, as for a widget without size.
bool UVessaWidget::GetWorldBoundingSphere(FVector& OutCentre, double& OutRadius)
{
	if (bPerspectiveInHierarchy)
	{
		return false;
	}
	if (bBoundsStale)
	{
		const double W = GetWidth();
		const double H = GetHeight();
		// The rectangle lies in the local Y/Z plane around the pivot, so its centre is offset by
		// the pivot's distance from 0.5. A width of 200 with pivot X 0.25 gives a Y offset of 50.
		const FVector Local(0, (0.5 - AnchorData.Pivot.X) * W, (0.5 - AnchorData.Pivot.Y) * H);
		const bool bComposeOnTheFly = bWorldTransformStale;
		const FTransform World = bComposeOnTheFly ? ComputeWorldTransform() : CachedWorldTransform;
		const FVector Scale = World.GetScale3D();
		// Half the diagonal times the larger absolute scale, so mirrored widgets work too. A 30 by
		// 40 widget at scale 2 gives 25 * 2 = 50, which the margin below turns into 50.0501. Zero
		// gets no margin, so it still reads as empty.
		double Radius = std::sqrt(W * W + H * H) / 2.0 * std::max(std::abs(Scale.Y), std::abs(Scale.Z));
		Radius = Radius > 0.0 ? Radius * 1.001 + 0.0001 : 0.0;
		const FVector Centre = World.TransformPosition(Local);
		// Bounds from a transform composed on the fly are returned but not stored, and
		// bBoundsStale stays set, so the next call computes them again.
		if (bComposeOnTheFly)
		{
			OutCentre = Centre;
			OutRadius = Radius;
			return Radius > 0.0;
		}
		CachedBoundsCentre = Centre;
		CachedBoundsRadius = Radius;
		bBoundsStale = false;
	}
	OutCentre = CachedBoundsCentre;
	OutRadius = CachedBoundsRadius;
	return CachedBoundsRadius > 0.0;
}
