#include "Core/VessaCanvas.h"

#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"

#include <algorithm>

UVessaCanvas::UVessaCanvas() = default;

void UVessaCanvas::OnRegister()
{
	Super::OnRegister();
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
	{
		Manager->AddCanvas(this);
	}
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->OnCanvasComponentRegistered(this);
	}
	BindViewportResized();
}

void UVessaCanvas::OnUnregister()
{
	UVessaWidget* Widget = GetWidget();
	Super::OnUnregister();
	UVessaUIManagerWorldSubsystem* Manager = OwningManager ? OwningManager : UVessaUIManagerWorldSubsystem::GetForObject(this);
	if (Manager)
	{
		Manager->RemoveCanvas(this);
	}
	if (IsValid(Widget))
	{
		Widget->OnCanvasComponentUnregistered();
	}
	UnbindViewportResized();
}

UVessaCanvas* UVessaCanvas::GetRootCanvas()
{
	// A canvas that renders into its own target is a root, and the root of those below it.
	UVessaCanvas* Root = this;
	TSet<const UVessaCanvas*> Visited;
	Visited.Add(this);
	if (!bForceRenderToTarget)
	{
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
	if (CachedRootCanvas.Get() != Root)
	{
		CachedRootCanvas = Root;
		VessaBumpCanvasRevision();
	}
	return Root;
}

void UVessaCanvas::SetParentCanvas(UVessaCanvas* InParent)
{
	UVessaCanvas* Old = ParentCanvas.Get();
	if (Old == InParent)
	{
		return;
	}
	if (Old)
	{
		Old->ChildCanvases.Remove(TWeakObjectPtr<UVessaCanvas>(this));
	}
	ParentCanvas = InParent;
	if (InParent)
	{
		InParent->ChildCanvases.AddUnique(TWeakObjectPtr<UVessaCanvas>(this));
	}
}

void UVessaCanvas::SetRenderMode(EVessaRenderMode Value)
{
	if (Value == RenderMode)
	{
		return;
	}
	RenderMode = Value;
	VessaBumpCanvasRevision();
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update | EVessaCanvasDirtyFlags::RebuildDrawCalls);
	UnbindViewportResized();
	BindViewportResized();
	bUpdateDirty = true;
	bRebuildDirty = true;
	bFullUpdate = true;
	QueuedWidgets.Reset();
}

EVessaRenderMode UVessaCanvas::GetActualRenderMode()
{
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

bool UVessaCanvas::IsRenderedByVessaUIRenderer()
{
	const EVessaRenderMode Mode = GetActualRenderMode();
	return Mode == EVessaRenderMode::ScreenSpaceOverlay || Mode == EVessaRenderMode::RenderTarget || Mode == EVessaRenderMode::WorldSpace_VessaUI;
}

void UVessaCanvas::MarkCanvasHierarchyChanged()
{
	bUpdateDirty = true;
	bRebuildDirty = true;
	bStructureDirty = true;
	bFullUpdate = true;
	QueuedWidgets.Reset();
}

void UVessaCanvas::QueueWidget(UVessaWidget* Widget)
{
	bUpdateDirty = true;
	if (!Widget)
	{
		bFullUpdate = true;
		QueuedWidgets.Reset();
		return;
	}
	if (bFullUpdate)
	{
		return;
	}
	QueuedWidgets.Add(Widget);
	if (QueuedWidgets.Num() >= std::max(32, WidgetCount / 2))
	{
		// Past this many a partial update costs more than rebuilding everything.
		bFullUpdate = true;
		QueuedWidgets.Reset();
	}
}

void UVessaCanvas::MarkVisualDirty(UVessaVisual* Visual)
{
	UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
	if (!Widget)
	{
		bUpdateDirty = true;
		bFullUpdate = true;
		QueuedWidgets.Reset();
		return;
	}
	QueueWidget(Widget);
}

void UVessaCanvas::MarkWidgetDirty(UVessaWidget* Widget, bool bRebuildDrawCalls)
{
	if (bRebuildDrawCalls)
	{
		bRebuildDirty = true;
	}
	QueueWidget(Widget);
}

void UVessaCanvas::MarkWidgetMoved(UVessaWidget* Widget)
{
	QueueWidget(Widget);
	if (!Widget || !Widget->GetRenderLayerRoot())
	{
		bUnlayeredWidgetMoved = true;
	}
}

void UVessaCanvas::MarkWidgetRenderLayerDirty(UVessaWidget* Widget)
{
	QueueWidget(Widget);
	bLayerPlacementRequested = true;
}

void UVessaCanvas::MarkWidgetStructureDirty(UVessaWidget* Widget)
{
	bStructureDirty = true;
	VessaBumpChangeCounter();
	if (Widget && Widget->GetRenderCanvas() == this)
	{
		QueueWidget(Widget);
	}
	else
	{
		QueueWidget(nullptr);
	}
}

void UVessaCanvas::RegisterWidgetDataRow(UVessaVisual* Visual)
{
	if (!IsValid(Visual))
	{
		return;
	}
	const TWeakObjectPtr<UVessaVisual> Weak(Visual);
	if (!DataRowVisuals.Contains(Weak))
	{
		DataRowVisuals.Add(Weak);
	}
	if (!WidgetPropertyDataAsTexture)
	{
		WidgetPropertyDataAsTexture = NewObject<UVessaUIDataAsTexture>(this);
	}
	UVessaWidget* Widget = Visual->GetWidget();
	if (Widget && Widget->GetRenderCanvas() == this)
	{
		MarkWidgetDirty(Widget, true);
	}
	int32 Row = NextDataRow;
	if (FreeDataRows.Num() > 0)
	{
		Row = FreeDataRows.Pop();
	}
	else
	{
		++NextDataRow;
	}
	Visual->SetDataRow(Row);
}

void UVessaCanvas::UnregisterWidgetDataRow(UVessaVisual* Visual)
{
	if (!Visual)
	{
		return;
	}
	DataRowVisuals.Remove(TWeakObjectPtr<UVessaVisual>(Visual));
	if (Visual->GetDataRow() >= 0)
	{
		FreeDataRows.Add(Visual->GetDataRow());
	}
	Visual->SetDataRow(-1);
}

void UVessaCanvas::ReleaseWidgetRenderLayers(UVessaWidget* Widget)
{
	if (Widget && Widget->OwnsRenderLayer())
	{
		Widget->SetOwnsRenderLayer(false);
		VessaBumpChangeCounter();
		bLayerPlacementRequested = true;
	}
}

void UVessaCanvas::RequestRenderLayerPlacement(UVessaWidget* Widget)
{
	(void)Widget;
	if (UVessaCanvas* Root = GetRootCanvas())
	{
		Root->bLayerPlacementRequested = true;
		Root->bUpdateDirty = true;
	}
}

void UVessaCanvas::TrackWidgetForRenderLayerPromotion(UVessaWidget* Widget)
{
	(void)Widget;
}

void UVessaCanvas::ClearUpdateMarks()
{
	bUpdateDirty = false;
	bRebuildDirty = false;
	bFullUpdate = false;
	bStructureDirty = false;
	bViewProjectionDirty = false;
	bLayerPlacementRequested = false;
	bUnlayeredWidgetMoved = false;
	QueuedWidgets.Reset();
}

FVessaCanvasAsyncFunctionQueue* UVessaCanvas::GetAsyncFunctionQueue()
{
	if (!AsyncFunctionQueue)
	{
		AsyncFunctionQueue = MakeShared<FVessaCanvasAsyncFunctionQueue>();
	}
	return AsyncFunctionQueue.Get();
}

int32 UVessaCanvas::GetActualSortOrder()
{
	UVessaCanvas* Root = GetRootCanvas();
	UVessaCanvas* Current = this;
	TSet<const UVessaCanvas*> Visited;
	while (Current != Root && !Visited.Contains(Current))
	{
		Visited.Add(Current);
		UVessaCanvas* Parent = Current->ParentCanvas.Get();
		if (Current->bOverrideSorting || !IsValid(Parent))
		{
			return Current->SortOrder;
		}
		Current = Parent;
	}
	return Root->bOverrideSorting ? Root->SortOrder : 0;
}

void UVessaCanvas::SetSortOrder(int32 Value)
{
	const int32 Clamped = FMath::Clamp(Value, -32768, 32767);
	if (Clamped == SortOrder)
	{
		return;
	}
	SortOrder = static_cast<int16>(Clamped);
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
	{
		// What lies on top changed for every pointer over the UI.
		Manager->BumpRevision();
	}
}

void UVessaCanvas::RefreshClipData()
{
}

void UVessaCanvas::PrepareRootCanvasUpdate(UWorld* World)
{
	(void)World;
}

void UVessaCanvas::FinishRootCanvasUpdate()
{
}

bool UVessaCanvas::DrawRenderTargetIfPending()
{
	bRenderTargetDrawPending = false;
	return true;
}

void UVessaCanvas::ApplyPendingResort()
{
	ClearDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort);
}
