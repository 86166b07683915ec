// Render layers: widgets whose own render transform keeps changing get a row of the world's
// render-layer table. The canvas keeps the geometry under such a widget relative to it, and a
// move only rewrites the row (and the bounds of the draw calls holding its elements).
#include "Core/VessaCanvas.h"
#include "Core/VessaChangeStamps.h"

#include "Async/ParallelFor.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIDrawCall.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUIRenderLayerTable.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Visuals/VessaText.h"
#include "CoreGlobals.h"
#include "Misc/App.h"
#include "VessaUIStats.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// Console variables are read through their game-thread accessor here and in PromoteFrames, so
// neither may be called from the parallel loops below.
bool LayersSwitchedOn()
{
	return CVarVessaUIRenderLayers.GetValueOnGameThread() != 0;
}

int32 PromoteFrames()
{
	return CVarVessaUIRenderLayerPromoteFrames.GetValueOnGameThread();
}

// False only when all three axes are practically zero. GetLayerCanvasSpace then avoids inverting
// the matrix.
bool HasMeaningfulScale(const FVector& Scale)
{
	return std::abs(Scale.X) > 1e-8 || std::abs(Scale.Y) > 1e-8 || std::abs(Scale.Z) > 1e-8;
}

// The layer widget's world transform relative to the canvas's widget.
FMatrix44f LayerMatrix(const UVessaWidget* Layer, const FMatrix& CanvasSpace)
{
	// With row vectors the left matrix applies first: layer to world, then world to canvas.
	return FMatrix44f(Layer->GetWorldTransform().ToMatrixWithScale() * CanvasSpace);
}

// A NaN on either side never counts as a move: it would upload every frame.
bool MatrixMoved(const FMatrix44f& A, const FMatrix44f& B)
{
	for (int32 Row = 0; Row < 4; ++Row)
	{
		for (int32 Column = 0; Column < 4; ++Column)
		{
			if (A.M[Row][Column] < B.M[Row][Column] || A.M[Row][Column] > B.M[Row][Column])
			{
				return true;
			}
		}
	}
	return false;
}

// Brings a widget's transform and size up to date. The two sizes are thrown away, so those calls
// matter only for what they refresh inside the widget.
void RefreshCachedTransform(const UVessaWidget* Widget)
{
	if (Widget)
	{
		Widget->UpdateWorldTransform();
		(void)Widget->GetWidth();
		(void)Widget->GetHeight();
	}
}
}

bool UVessaCanvas::IsDrawnByUIRendererForLayers() const
{
	return IsValid(UIMesh) && UIMesh->IsDrawnByUIRenderer();
}

// World space to the space of the canvas's widget. Identity stands in when there is no widget or
// its scale is zero, so layer matrices are then plain world matrices.
FMatrix UVessaCanvas::GetLayerCanvasSpace() const
{
	const UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return FMatrix::Identity;
	}
	const FTransform World = Widget->GetWorldTransform();
	return HasMeaningfulScale(World.GetScale3D()) ? World.ToMatrixWithScale().Inverse() : FMatrix::Identity;
}

// Counts the consecutive frames in which a widget's render transform changed and queues it for a
// layer once the count reaches the promote setting. Changes in frames 10, 11 and 12 give a streak
// of 3; the next one in frame 14 starts again at 1.
void UVessaCanvas::TrackWidgetForRenderLayerPromotion(UVessaWidget* Widget)
{
	if (!Widget)
	{
		return;
	}
	const uint64 Frame = GFrameCounter;
	// Several changes within one frame count once.
	if (Widget->LastRenderTransformChangeFrame == Frame)
	{
		return;
	}
	if (Widget->LastRenderTransformChangeFrame + 1 == Frame)
	{
		++Widget->RenderTransformChangeStreak;
	}
	else
	{
		// A refusal lasts as long as the unbroken streak. A pause lifts it, so the widget gets
		// another try after moving long enough again.
		Widget->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionRefused);
		Widget->RenderTransformChangeStreak = 1;
	}
	Widget->LastRenderTransformChangeFrame = Frame;
	if (Widget->OwnsRenderLayer() || Widget->HasRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionRefused)
		|| Widget->GetRenderLayerMode() != EVessaWidgetRenderLayer::Auto)
	{
		return;
	}
	if (Widget->RenderTransformChangeStreak < PromoteFrames() || !LayersSwitchedOn() || !IsDrawnByUIRendererForLayers())
	{
		return;
	}
	// The flag mirrors membership in RenderLayerCandidates and prevents duplicates, so whoever
	// takes a widget off the list has to clear it.
	if (!Widget->HasRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionQueued))
	{
		Widget->AddRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionQueued);
		RenderLayerCandidates.Add(Widget);
	}
	// Set even for a widget already queued: one held back by the per-canvas limit is looked at
	// again this way.
	bRenderLayerPromotionPending = true;
	MarkWidgetDirty(Widget, false);
}

void UVessaCanvas::RequestRenderLayerPlacement(UVessaWidget* Widget)
{
	if (Widget)
	{
		Widget->LastLayerPlacementFrame = GFrameCounter;
		if (Widget->IsTransformNoticePending())
		{
			Widget->FlushTransformNotices();
		}
		// Small texts under the layer were placed for its old position on the pixel grid.
		UVessaText::OnLayerRootMoved(Widget);
	}
	// The work above is per widget and runs on each call. What follows concerns the whole canvas
	// and is done once until the request is served.
	if (bRenderLayerPlacementRequested)
	{
		return;
	}
	bRenderLayerPlacementRequested = true;
	if (UVessaCanvas* Root = UpdateRootCanvas(false) ? GetRootCanvas() : nullptr)
	{
		Root->AddDirtyFlags(EVessaCanvasDirtyFlags::RenderTargetContentChanged);
	}
	UVessaUIManagerWorldSubsystem::BumpRevision(this);
}

// Tells whether everything this canvas draws under the widget can move by a single matrix row. One
// unsuitable descendant refuses the whole subtree.
bool UVessaCanvas::IsSubtreeLayerable(UVessaWidget* Widget) const
{
	// Widgets drawn by another canvas do not hold geometry of this one, so they and their children
	// are passed over.
	if (Widget->GetRenderCanvas() != this)
	{
		return true;
	}
	if (Widget->bPerspectiveInHierarchy || Widget->bShearInHierarchy)
	{
		return false;
	}
	if (const UVessaVisual* Visual = Widget->GetVisual(); IsValid(Visual))
	{
		const EVessaVisualType Type = Visual->GetVisualType();
		if (Type == EVessaVisualType::PostProcess || Type == EVessaVisualType::DirectMesh)
		{
			return false;
		}
		if (Visual->IsA(UVessaVisualBatchMesh::StaticClass())
			&& (static_cast<const UVessaVisualBatchMesh*>(Visual)->GetPropertiesForMaterial() & (1u << uint8(EVessaVisualPropertiesForMaterial::CenterPosition))) != 0)
		{
			return false;
		}
	}
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		if (IsValid(Child) && !IsSubtreeLayerable(Child))
		{
			return false;
		}
	}
	return true;
}

// The tests run left to right, with the recursive walk of the subtree last so that it is reached
// only when the rest has passed. IsValid has to stay first, as the following tests dereference the
// widget.
bool UVessaCanvas::CanBeRenderLayer(UVessaWidget* Widget)
{
	return IsValid(Widget) && Widget->GetRenderCanvas() == this && Widget->GetRenderLayerMode() != EVessaWidgetRenderLayer::Never
		&& LayersSwitchedOn() && !Widget->CarriesCanvas() && IsDrawnByUIRendererForLayers() && GetWidget() != nullptr
		&& UVessaUIManagerWorldSubsystem::GetForObject(this) != nullptr && IsSubtreeLayerable(Widget);
}

// The table is looked up once and then kept by a weak pointer. Without bCreate, only a table
// already kept is returned, otherwise null.
UVessaUIRenderLayerTable* UVessaCanvas::GetRenderLayerTable(bool bCreate)
{
	if (UVessaUIRenderLayerTable* Kept = RenderLayerTable.Get(); IsValid(Kept))
	{
		return Kept;
	}
	if (!bCreate || !GetWidget())
	{
		return nullptr;
	}
	UVessaUIManagerWorldSubsystem* Manager = OwningManager ? OwningManager : UVessaUIManagerWorldSubsystem::GetForObject(GetWidget());
	if (!Manager)
	{
		return nullptr;
	}
	UVessaUIRenderLayerTable* Table = Manager->GetRenderLayerTable();
	RenderLayerTable = Table;
	return Table;
}

// The queued flag is cleared along with the list. A widget that kept it would be taken for queued
// and not be added again.
void UVessaCanvas::ClearRenderLayerCandidates()
{
	for (const TWeakObjectPtr<UVessaWidget>& Weak : RenderLayerCandidates)
	{
		if (UVessaWidget* Widget = Weak.Get())
		{
			Widget->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionQueued);
		}
	}
	RenderLayerCandidates.Reset();
}

bool UVessaCanvas::HasRenderLayersBelow() const
{
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : ChildrenCanvasArray)
	{
		const UVessaCanvas* Child = Weak.Get();
		if (IsValid(Child) && (Child->RenderLayers.Num() > 0 || Child->HasRenderLayersBelow()))
		{
			return true;
		}
	}
	return false;
}

// Vertices are stored relative to the layer while there is one and relative to the canvas
// otherwise, so gaining or losing a layer makes them all stale. The walk stops at widgets drawn by
// another canvas.
void UVessaCanvas::RebuildLayerSubtreeGeometry(UVessaWidget* Widget)
{
	if (!IsValid(Widget) || Widget->GetRenderCanvas() != this)
	{
		return;
	}
	if (UVessaVisual* Visual = Widget->GetVisual(); IsValid(Visual))
	{
		Visual->MarkAllDirty();
		Visual->RequestRedraw();
	}
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		RebuildLayerSubtreeGeometry(Child);
	}
}

// Turns a widget's layer on or off and does nothing when it is already in that state. Turning it
// on takes a table row, records the layer and has the subtree's geometry rebuilt relative to it.
void UVessaCanvas::SetWidgetRenderLayer(UVessaWidget* Widget, bool bOn)
{
	VessaGUI::NoteCanvasChange(this);
	if (!Widget || Widget->OwnsRenderLayer() == bOn)
	{
		return;
	}
	if (!bOn)
	{
		for (int32 Index = 0; Index < RenderLayers.Num(); ++Index)
		{
			if (RenderLayers[Index].Widget.Get() == Widget)
			{
				RemoveRenderLayer(Index);
				return;
			}
		}
		return;
	}
	UVessaUIRenderLayerTable* Table = GetRenderLayerTable(true);
	const int32 Row = Table ? Table->AllocateRow() : 0;
	// Row 0 means no layer. When no row can be had, the widget is marked refused, which keeps it
	// from being queued again while its streak goes on.
	if (Row == 0)
	{
		Widget->AddRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionRefused);
		return;
	}
	FVessaCanvasRenderLayer& Layer = RenderLayers.AddDefaulted_GetRef();
	Layer.Widget = Widget;
	Layer.KeptWidget = Widget;
	Layer.Row = Row;
	Layer.Matrix = GetWidget() ? LayerMatrix(Widget, GetLayerCanvasSpace()) : FMatrix44f::Identity;
	// The row is written at once, so it holds the right matrix even if the widget does not move
	// again.
	Table->WriteRow(Row, Layer.Matrix);
	Widget->AddRenderLayerFlags(EVessaWidgetRenderLayerFlags::IsRenderLayer);
	Widget->SetRenderLayerRow(Row);
	Widget->LastLayerPlacementFrame = GFrameCounter;
	VessaBumpChangeCounter();
	RebuildLayerSubtreeGeometry(Widget);
	FVessaUIStats::AddCounter(EVessaUIStatCounter::RenderLayerPromotions, 1);
}

// Drops the record, frees its row and returns the geometry to canvas space. The last record is
// swapped into the gap, so loops that call this run from the end: the record moved in has been
// visited already.
void UVessaCanvas::RemoveRenderLayer(int32 Index)
{
	if (!RenderLayers.IsValidIndex(Index))
	{
		return;
	}
	// A copy, because RemoveAtSwap overwrites or destroys the element while its row and widget are
	// still needed.
	const FVessaCanvasRenderLayer Layer = RenderLayers[Index];
	RenderLayers.RemoveAtSwap(Index);
	if (UVessaUIRenderLayerTable* Table = RenderLayerTable.Get(); IsValid(Table))
	{
		Table->FreeRow(Layer.Row);
	}
	UVessaWidget* Widget = Layer.Widget.Get();
	if (IsValid(Widget) && Widget->OwnsRenderLayer())
	{
		Widget->SetRenderLayerRow(0);
		Widget->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::IsRenderLayer | EVessaWidgetRenderLayerFlags::TransformNoticePending);
		VessaBumpChangeCounter();
		RebuildLayerSubtreeGeometry(Widget);
		FVessaUIStats::AddCounter(EVessaUIStatCounter::RenderLayerDemotions, 1);
	}
	bRenderLayerPlacementRequested = true;
}

void UVessaCanvas::ReleaseWidgetRenderLayers(UVessaWidget* Widget)
{
	for (int32 Index = RenderLayers.Num() - 1; Index >= 0; --Index)
	{
		if (RenderLayers[Index].Widget.Get() == Widget)
		{
			RemoveRenderLayer(Index);
		}
	}
	if (Widget && Widget->OwnsRenderLayer())
	{
		// A layer of another canvas (its row is that canvas's): drop the mark all the same.
		Widget->SetRenderLayerRow(0);
		Widget->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::IsRenderLayer | EVessaWidgetRenderLayerFlags::TransformNoticePending);
		VessaBumpChangeCounter();
	}
}

// Settles which widgets own a layer: it removes those no longer fit, promotes queued ones, then
// adds those set to Always. Removal comes first so that the layers it frees count towards the
// limit.
void UVessaCanvas::UpdateRenderLayerMembership()
{
	bRenderLayerPlacementRequested = true;
	// While rebuilding is suspended the pending flags stay set, so the work is taken up by a later
	// call.
	if (HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildSuspended))
	{
		return;
	}
	const bool bAllowed = LayersSwitchedOn() && IsDrawnByUIRendererForLayers();
	if (RenderLayers.Num() > 0 && (!bAllowed || HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildDrawCalls) || bRenderLayerMembershipDirty))
	{
		for (int32 Index = RenderLayers.Num() - 1; Index >= 0; --Index)
		{
			UVessaWidget* Widget = RenderLayers[Index].Widget.Get();
			if (!Widget || !bAllowed || !CanBeRenderLayer(Widget))
			{
				RemoveRenderLayer(Index);
			}
		}
	}
	if (!bAllowed)
	{
		ClearRenderLayerCandidates();
		return;
	}
	const uint64 Frame = GFrameCounter;
	if (bRenderLayerPromotionPending)
	{
		bRenderLayerPromotionPending = false;
		const int32 P = PromoteFrames();
		const int32 Limit = CVarVessaUIRenderLayerMaxPerCanvas.GetValueOnGameThread();
		TArray<TWeakObjectPtr<UVessaWidget>> Waiting;
		for (const TWeakObjectPtr<UVessaWidget>& Weak : RenderLayerCandidates)
		{
			UVessaWidget* Widget = Weak.Get();
			if (!Widget)
			{
				continue;
			}
			// Conditions are checked again, as time may have passed since queueing. With a promote
			// setting of 3, a widget whose last change is more than 3 frames old is dropped.
			if (Widget->OwnsRenderLayer() || Widget->HasRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionRefused)
				|| Widget->RenderTransformChangeStreak < P || Frame - Widget->LastRenderTransformChangeFrame > uint64(FMath::Max(P, 1))
				|| Widget->GetRenderLayerMode() != EVessaWidgetRenderLayer::Auto)
			{
				Widget->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionQueued);
				continue;
			}
			// Over the limit a widget keeps its flag and its place on the list. It is considered
			// again once TrackWidgetForRenderLayerPromotion sets the pending flag.
			if (RenderLayers.Num() >= Limit)
			{
				Waiting.Add(Widget);
				continue;
			}
			Widget->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionQueued);
			if (CanBeRenderLayer(Widget))
			{
				SetWidgetRenderLayer(Widget, true);
			}
			else
			{
				Widget->AddRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionRefused);
			}
		}
		RenderLayerCandidates = std::move(Waiting);
	}
	if (bRenderLayerMembershipDirty)
	{
		bRenderLayerMembershipDirty = false;
		// Runs over a copy of the list, so a change to WidgetList during a promotion cannot upset
		// the loop. The limit per canvas is not applied to widgets set to Always.
		for (UVessaWidget* Widget : TArray<TObjectPtr<UVessaWidget>>(WidgetList))
		{
			if (IsValid(Widget) && !Widget->OwnsRenderLayer() && Widget->GetRenderLayerMode() == EVessaWidgetRenderLayer::Always && CanBeRenderLayer(Widget))
			{
				SetWidgetRenderLayer(Widget, true);
			}
		}
	}
}

// Resolves the weak pointers again only when the deletion epoch has moved on. Between deletions
// the raw pointers in KeptWidget stay good and save a lookup per layer.
void UVessaCanvas::RefreshKeptLayerWidgets()
{
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	if (uint64(Epoch) == RenderLayerEpoch)
	{
		return;
	}
	RenderLayerEpoch = uint64(Epoch);
	for (FVessaCanvasRenderLayer& Layer : RenderLayers)
	{
		Layer.KeptWidget = Layer.Widget.Get();
	}
}

UVessaWidget* UVessaCanvas::GetLayerWidget(const FVessaCanvasRenderLayer& Layer, const TCHAR* Label) const
{
	// The kept pointer counts only if it was resolved in the current epoch; 0 means it never was.
	// In other cases the weak pointer is asked.
	if (RenderLayerEpoch != 0 && uint64(VessaGUI::GetObjectDeletionEpoch()) == RenderLayerEpoch)
	{
		if (VessaGUI::IsVerifyingKeptPointers())
		{
			// Looked up anyway: the fresh answer is the one to trust.
			UVessaWidget* Live = Layer.Widget.Get();
			VessaGUI::VerifyKeptPointer(Layer.KeptWidget, Live, Label);
			return Live;
		}
		return Layer.KeptWidget;
	}
	return Layer.Widget.Get();
}

void UVessaCanvas::RefreshLayerParents()
{
	const UVessaWidget* Previous = nullptr;
	for (const FVessaCanvasRenderLayer& Layer : RenderLayers)
	{
		const UVessaWidget* Widget = GetLayerWidget(Layer, TEXT("a canvas's render layer, tended"));
		const UVessaWidget* Parent = Widget ? Widget->GetLiveParent() : nullptr;
		// Saves repeated work for neighbouring layers with the same parent: parents A, A, B, A
		// cause three refreshes, not four.
		if (Parent && Parent != Previous)
		{
			RefreshCachedTransform(Parent);
		}
		Previous = Parent;
	}
}

// Upkeep before placing: it removes layers that have come to rest, drops stale candidates and
// refreshes the transforms that placing builds on. Returns true when PlaceRenderLayers has rows to
// look at.
bool UVessaCanvas::TendRenderLayers()
{
	const bool bSwitchedOn = LayersSwitchedOn();
	if (bSwitchedOn != bRenderLayersEnabled)
	{
		bRenderLayersEnabled = bSwitchedOn;
		// Switching layers back on has to look through the widgets again, since those set to
		// Always lost their layers while the feature was off.
		if (bSwitchedOn)
		{
			AddDirtyFlags(EVessaCanvasDirtyFlags::Update);
			bRenderLayerMembershipDirty = true;
		}
	}
	if (RenderLayers.Num() == 0 && RenderLayerCandidates.Num() == 0)
	{
		bRenderLayerPlacementRequested = false;
		return false;
	}
	RefreshKeptLayerWidgets();
	UVessaWidget* CanvasWidget = GetWidget();
	// For a root canvas with no parent widget and no layers in child canvases, refreshing the
	// layer parents is left to PlaceRenderLayers, which can spread it over threads.
	bPlaceLayerParents = IsRootCanvas() && CanvasWidget && !CanvasWidget->GetLiveParent() && !HasRenderLayersBelow();
	const bool bTableLive = IsValid(RenderLayerTable.Get());
	const bool bRefreshParents = bRenderLayerPlacementRequested && IsValid(UIMesh) && bTableLive && !bPlaceLayerParents;
	if (bRefreshParents)
	{
		RefreshCachedTransform(CanvasWidget);
	}

	const bool bLayersOn = bSwitchedOn && IsDrawnByUIRendererForLayers();
	const uint64 Frame = GFrameCounter;
	const int32 E = FMath::Max(CVarVessaUIRenderLayerDemoteFrames.GetValueOnGameThread(), 1);
	// The sweep runs about eight times per demote period: 60 frames give S = 7, a sweep every
	// seventh frame. Below 16 frames S is 0 or 1 and the sweep runs each frame, which also keeps
	// the modulo away from zero.
	const int32 S = E / 8;
	const bool bSweep = !HasDirtyFlags(EVessaCanvasDirtyFlags::RebuildSuspended) && (!bLayersOn || S <= 1 || (Frame + RenderLayerSweepPhase()) % uint64(S) == 0);
	bool bParentsRefreshed = false;
	if (bSweep)
	{
		for (int32 Index = RenderLayers.Num() - 1; Index >= 0; --Index)
		{
			UVessaWidget* Widget = GetLayerWidget(RenderLayers[Index], TEXT("a canvas's render layer, tended"));
			const EVessaWidgetRenderLayer Mode = Widget ? Widget->GetRenderLayerMode() : EVessaWidgetRenderLayer::Never;
			// A layer in Auto mode is given up after E frames without a change; one set to Always
			// stays for as long as the other conditions hold.
			if (!IsValid(Widget) || !bLayersOn || Widget->GetRenderCanvas() != this || Mode == EVessaWidgetRenderLayer::Never
				|| (Mode == EVessaWidgetRenderLayer::Auto && Frame - Widget->LastRenderTransformChangeFrame >= uint64(E)))
			{
				RemoveRenderLayer(Index);
				// The swapped-in record may hold a stale kept pointer no longer: it was resolved
				// at the same epoch.
			}
		}
		if (bRefreshParents)
		{
			// Done after the sweep, so that parents of layers just removed are not refreshed for
			// nothing.
			RefreshLayerParents();
			bParentsRefreshed = true;
		}
	}
	const int32 P = PromoteFrames();
	for (int32 Index = RenderLayerCandidates.Num() - 1; Index >= 0; --Index)
	{
		UVessaWidget* Widget = RenderLayerCandidates[Index].Get();
		if (!Widget || Widget->OwnsRenderLayer() || Frame - Widget->LastRenderTransformChangeFrame > uint64(FMath::Max(P, 1)))
		{
			if (Widget)
			{
				Widget->ClearRenderLayerFlags(EVessaWidgetRenderLayerFlags::PromotionQueued);
			}
			RenderLayerCandidates.RemoveAt(Index);
		}
	}
	if (bRenderLayerPlacementRequested && RenderLayers.Num() > 0 && IsValid(UIMesh) && IsValid(RenderLayerTable.Get()))
	{
		if (!bParentsRefreshed && !bPlaceLayerParents)
		{
			RefreshCachedTransform(CanvasWidget);
			RefreshLayerParents();
		}
		return true;
	}
	bRenderLayerPlacementRequested = false;
	return false;
}

uint64 UVessaCanvas::RenderLayerSweepPhase() const
{
	// Stable per canvas, and spread: consecutive canvases land on different frames.
	return uint64(GetUniqueID()) * 2654435761ull;
}

bool UVessaCanvas::PrepareRenderLayers()
{
	bRenderLayersTended = true;
	return IsValid(UIMesh) ? TendRenderLayers() : false;
}

// Recomputes the matrix of each layer and writes the rows that changed. It relies on
// TendRenderLayers having run first, for the parent transforms and for bPlaceLayerParents.
void UVessaCanvas::PlaceRenderLayers()
{
	if (!bRenderLayerPlacementRequested)
	{
		return;
	}
	bRenderLayerPlacementRequested = false;
	UVessaUIRenderLayerTable* Table = RenderLayerTable.Get();
	if (RenderLayers.Num() == 0 || !IsValid(UIMesh) || !IsValid(Table))
	{
		return;
	}
	const int32 Count = RenderLayers.Num();
	TArray<UVessaWidget*> Widgets;
	Widgets.SetNumUninitialized(Count);
	// Widgets are resolved before any parallel loop, so the tasks work from plain pointers.
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Widgets[Index] = GetLayerWidget(RenderLayers[Index], TEXT("a canvas's render layer, placed"));
	}
	const int32 RowsMin = CVarVessaUIParallelLayerRowsMin.GetValueOnGameThread();
	// A minimum of 0 or less turns the parallel path off.
	const bool bParallel = RowsMin > 0 && Count >= RowsMin && FApp::ShouldUseThreadingForPerformance();

	if (bPlaceLayerParents)
	{
		if (bParallel)
		{
			TArray<const UVessaWidget*> Parents;
			TArray<const UVessaWidget*> Grandparents;
			Parents.SetNumZeroed(Count);
			Grandparents.SetNumZeroed(Count);
			ParallelFor(TEXT("VessaUI_LayerParentsOf"), Count, 512, [&](int32 Index) {
				const UVessaWidget* Parent = Widgets[Index] ? Widgets[Index]->GetLiveParent() : nullptr;
				Parents[Index] = Parent;
				Grandparents[Index] = Parent ? Parent->GetLiveParent() : nullptr;
			});
			// Nulls and duplicates are removed so that no two tasks refresh the same parent at
			// once. For A, null, B, A this leaves A and B, ordered by address.
			auto Distinct = [](TArray<const UVessaWidget*>& List) {
				List.RemoveAll([](const UVessaWidget* W) { return W == nullptr; });
				std::sort(List.GetData(), List.GetData() + List.Num());
				List.SetNum(int32(std::unique(List.GetData(), List.GetData() + List.Num()) - List.GetData()));
			};
			Distinct(Parents);
			Distinct(Grandparents);
			// Parents compose their transform from the grandparents', so those are made first.
			for (const UVessaWidget* Grandparent : Grandparents)
			{
				RefreshCachedTransform(Grandparent);
			}
			ParallelFor(TEXT("VessaUI_LayerParents"), Parents.Num(), 256, [&](int32 Index) { RefreshCachedTransform(Parents[Index]); });
		}
		else
		{
			const UVessaWidget* Previous = nullptr;
			for (const UVessaWidget* Widget : Widgets)
			{
				const UVessaWidget* Parent = Widget ? Widget->GetLiveParent() : nullptr;
				if (Parent && Parent != Previous)
				{
					RefreshCachedTransform(Parent);
				}
				Previous = Parent;
			}
		}
	}

	const FMatrix CanvasSpace = GetLayerCanvasSpace();
	std::atomic<int32> Moved{0};
	// May run on several threads: a call touches only the record and row of its own index, and the
	// shared count is atomic.
	auto Place = [&](int32 Index) {
		const UVessaWidget* Widget = Widgets[Index];
		if (!IsValid(Widget))
		{
			return;
		}
		const FMatrix44f M = LayerMatrix(Widget, CanvasSpace);
		FVessaCanvasRenderLayer& Layer = RenderLayers[Index];
		// An unchanged matrix is not written, so its row is not marked as moved.
		if (MatrixMoved(M, Layer.Matrix))
		{
			Layer.Matrix = M;
			Table->WriteRow(Layer.Row, M);
			Moved.fetch_add(1, std::memory_order_relaxed);
		}
	};
	if (bParallel)
	{
		ParallelFor(TEXT("VessaUI_PlaceRenderLayerRows"), Count, 256, Place);
	}
	else
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Place(Index);
		}
	}
	if (const int32 Total = Moved.load(); Total > 0)
	{
		// Has to follow the loop: the bounds are computed from the rows written there.
		RefreshRenderLayerBounds(false);
		FVessaUIStats::AddCounter(EVessaUIStatCounter::RenderLayerMoves, uint64(Total));
		bRenderLayersMoved = true;
	}
}

// Two invalid boxes count as equal, whatever their corners hold. Gaining or losing validity counts
// as a change.
bool VessaSectionBoundsChanged(const FBox& Before, const FBox& After)
{
	if (!After.IsValid)
	{
		return Before.IsValid != 0;
	}
	return !Before.IsValid || Before.Min != After.Min || Before.Max != After.Max;
}

// Recomputes the bounds of batches that hold elements of moved layers, or of all batches with
// layer boxes when bAll is set. The mesh is told only where the box really differs.
void UVessaCanvas::RefreshRenderLayerBounds(bool bAll)
{
	const UVessaUIRenderLayerTable* Table = RenderLayerTable.Get();
	if (!IsValid(Table))
	{
		Table = nullptr;
	}
	// Without a live table the rows read as identity, so bounds can still be computed.
	auto Lookup = [Table](int32 Row) { return Table ? Table->ReadRow(Row) : FMatrix44f::Identity; };
	for (FVessaUIDrawCall& Call : BatchResult.DrawCalls)
	{
		if (Call.GetKind() != EVessaUIDrawCallKind::Batch || Call.LayerBoxes.Num() == 0)
		{
			continue;
		}
		bool bMoved = bAll;
		for (int32 Index = 0; !bMoved && Index < Call.LayerBoxes.Num(); ++Index)
		{
			// One changed row is enough, so the search ends at the first. The rows must still
			// carry their dirty mark when this runs.
			bMoved = Table && Table->IsRowDirty(Call.LayerBoxes[Index].LayerRow);
		}
		if (!bMoved)
		{
			continue;
		}
		const FBox Before = Call.SectionBounds;
		Call.UpdateSectionBounds(Lookup);
		if (VessaSectionBoundsChanged(Before, Call.SectionBounds))
		{
			if (IsValid(UIMesh) && Call.Section)
			{
				UIMesh->UpdateSectionBounds(Call.Section, Call);
			}
			bBoundsChanged = true;
		}
	}
}
