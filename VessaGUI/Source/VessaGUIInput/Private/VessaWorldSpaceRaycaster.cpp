/*
 * Casts a ray from a player's view at world-space UI and merges the UI hits with world hits,
 * nearest first. Raycast picks the root canvases on its trace channel, takes the ray from
 * GenerateRay, gathers candidates canvas by canvas, on worker threads when there are enough, and
 * then builds, occludes and sorts the hits. The drag tests follow the same PointerSource as the
 * ray, measuring world distance for the screen centre and pointer travel otherwise. They rely on
 * the squared threshold that BeginPlay stores.
 */
#include "VessaWorldSpaceRaycaster.h"
#include "Async/ParallelFor.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Event/VessaPointerEventData.h"
#include "Misc/App.h"
#include "SceneView.h"
#include "VessaEventSystem.h"
#include "VessaGUIInputModule.h"

#include <utility>

namespace
{
// A canvas the ray is held against, and how its geometry is primed: 1 for a canvas on a root
// widget (a worker may prime it, nothing is shared), 2 for one under a parent (primed on the
// game thread, since the parent's cache is shared).
struct FTracedCanvas
{
	UVessaCanvas* Canvas = nullptr;
	uint8 Mark = 0;
};

// Stable, and a NaN distance never moves a hit ahead of another.
void MergeSortByDistance(TArray<FVessaUIHitResult>& Hits)
{
	const int32 Count = Hits.Num();
	TArray<FVessaUIHitResult> Scratch;
	Scratch.SetNum(Count);
	for (int32 Width = 1; Width < Count; Width *= 2)
	{
		for (int32 Left = 0; Left < Count; Left += 2 * Width)
		{
			const int32 Middle = FMath::Min(Left + Width, Count);
			const int32 Right = FMath::Min(Left + 2 * Width, Count);
			int32 A = Left;
			int32 B = Middle;
			int32 Out = Left;
			while (A < Middle && B < Right)
			{
				// Only a strictly nearer right-hand hit goes first. The test is false for ties and
				// for NaN, so the left hit then keeps its place.
				Scratch[Out++] = Hits[B].Distance < Hits[A].Distance ? Hits[B++] : Hits[A++];
			}
			while (A < Middle)
			{
				Scratch[Out++] = Hits[A++];
			}
			while (B < Right)
			{
				Scratch[Out++] = Hits[B++];
			}
		}
		std::swap(Hits, Scratch);
	}
}
} // namespace

// OutRayLength is set even on failure; the other outputs are written only on success. Null event
// data is accepted for the screen centre, where UserIndex picks the player.
bool UVessaWorldSpaceRaycaster::GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, float& OutRayLength)
{
	OutRayLength = RayLength;
	UWorld* World = GetWorld();
	if (!World)
	{
		return false;
	}
	const int32 User = EventData ? EventData->UserIndex : UserIndex;
	UGameInstance* GameInstance = World->GetGameInstance();
	ULocalPlayer* Player = GameInstance && User >= 0 ? GameInstance->GetLocalPlayerByIndex(User) : nullptr;
	UGameViewportClient* Viewport = Player ? Player->ViewportClient.Get() : nullptr;
	if (!Player || !Player->PlayerController || !Viewport)
	{
		return false;
	}
	FSceneViewProjectionData Projection;
	if (!Player->GetProjectionData(Viewport->GetViewportSizeInt(), Projection))
	{
		return false;
	}
	const FIntRect& View = Projection.GetConstrainedViewRect();
	FVector2D Screen;
	if (PointerSource == EVessaWorldPointerSource::ScreenCenter)
	{
		// The constrained rect is the player's own part of the viewport: from (960, 0) to (1920,
		// 1080) the centre is (1440, 540).
		Screen = FVector2D((View.Min.X + View.Max.X) / 2.0, (View.Min.Y + View.Max.Y) / 2.0);
	}
	else
	{
		if (!EventData)
		{
			return false;
		}
		Screen = FVector2D(EventData->PointerPosition.X, EventData->PointerPosition.Y);
	}
	const FMatrix InverseViewProjection = (Projection.ViewRotationMatrix * Projection.ProjectionMatrix).Inverse();
	FVector Origin, Direction;
	FSceneView::DeprojectScreenToWorld(Screen, View, InverseViewProjection, Origin, Direction);
	// The matrix holds only the view's rotation, so the deprojected origin is relative to the
	// viewpoint and must be moved back into the world.
	OutRayOrigin = Origin + Projection.ViewOrigin;
	OutRayDirection = Direction;
	OutRayEnd = OutRayOrigin + OutRayDirection * RayLength;
	return true;
}

void UVessaWorldSpaceRaycaster::Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits)
{
	UWorld* World = GetWorld();
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	if (!Manager)
	{
		return;
	}
	const TArray<UVessaCanvas*> Canvases = Manager->GetRegisteredCanvases();
	const int32 Count = Canvases.Num();
	const int32 MinCanvases = CVarVessaUIParallelRaycastMinCanvases.GetValueOnGameThread();
	const bool bParallel = MinCanvases > 0 && Count >= MinCanvases && FApp::ShouldUseThreadingForPerformance();
	const uint8 Channel = TraceChannel;
	auto Accepts = [Channel](UVessaCanvas* Canvas) {
		return Canvas && Canvas->IsRootCanvas() && Canvas->IsWorldSpace() && Canvas->GetTraceChannel() == Channel;
	};

	TArray<FTracedCanvas> Traced;
	if (bParallel)
	{
		TArray<FTracedCanvas> Slots;
		Slots.SetNum(Count);
		// Each worker writes only its own slot, so no lock is needed, and collecting the slots in
		// index order below keeps the order of the serial branch.
		ParallelFor(TEXT("VessaUI_TracedCanvases"), Count, 64, [&](int32 Index) {
			UVessaCanvas* Canvas = Canvases[Index];
			if (Accepts(Canvas))
			{
				UVessaWidget* Widget = Canvas->GetWidget();
				Slots[Index] = {Canvas, static_cast<uint8>(Widget && !Widget->GetParent() ? 1 : 2)};
			}
		});
		for (const FTracedCanvas& Slot : Slots)
		{
			if (Slot.Canvas)
			{
				Traced.Add(Slot);
			}
		}
	}
	else
	{
		for (UVessaCanvas* Canvas : Canvases)
		{
			if (Accepts(Canvas))
			{
				Traced.Add({Canvas, 2});
			}
		}
	}

	bLastGatherParallel = false;
	float Length = RayLength;
	if (Traced.Num() > 0 && GenerateRay(EventData, OutRayOrigin, OutRayDirection, OutRayEnd, Length))
	{
		SetRememberedRay(OutRayOrigin, OutRayDirection);
		const FVector Start = OutRayOrigin;
		const FVector End = OutRayEnd;
		TArray<TArray<UVessaVisual*>> Candidates;
		Candidates.SetNum(Traced.Num());
		// The threshold is tested again on the accepted canvases: with a minimum of 32, 200
		// registered and 10 accepted are filtered on workers but gathered serially.
		if (bParallel && Traced.Num() >= MinCanvases)
		{
			bLastGatherParallel = true;
			for (const FTracedCanvas& Entry : Traced)
			{
				// Finished before the gathering workers start, so that none of them has to fill a
				// parent's shared cache.
				if (Entry.Mark == 2)
				{
					PrimeWidgetGeometry(Entry.Canvas);
				}
			}
			ParallelFor(TEXT("VessaUI_GatherRaycastCandidates"), Traced.Num(), 16, [&](int32 Index) {
				if (Traced[Index].Mark == 1)
				{
					PrimeWidgetGeometry(Traced[Index].Canvas);
				}
				GatherRaycastCandidates(Traced[Index].Canvas, Start, End, Candidates[Index]);
			});
		}
		else
		{
			for (int32 Index = 0; Index < Traced.Num(); ++Index)
			{
				GatherRaycastCandidates(Traced[Index].Canvas, Start, End, Candidates[Index]);
			}
		}
		// Hits are built here in canvas order, so worker timing cannot change how equal distances
		// are ranked.
		for (const TArray<UVessaVisual*>& CanvasCandidates : Candidates)
		{
			if (CanvasCandidates.Num() > 0)
			{
				BuildSortedHits(CanvasCandidates, Start, End, OutHits);
			}
		}
	}

	if (bOccludeByWorld)
	{
		// Its own list: the trace empties what it is given.
		TArray<FVessaUIHitResult> WorldHits;
		TraceWorld(EventData, false, static_cast<ETraceTypeQuery>(TraceChannel), OutRayOrigin, OutRayDirection, OutRayEnd, WorldHits);
		if (WorldHits.Num() > 0)
		{
			// UI behind a wall cannot be seen, so it must not be hovered either.
			const float WallDistance = WorldHits[0].Distance;
			// With a wall at 300, widget hits at 250 and 300 stay and one at 301 goes.
			OutHits.RemoveAll([WallDistance](const FVessaUIHitResult& Hit) { return Hit.GetWidget() && Hit.Distance > WallDistance; });
		}
		// Added after the UI hits, so the stable sort keeps UI ahead of a world hit at the same
		// distance.
		OutHits.Append(WorldHits);
	}
	if (OutHits.Num() > 1)
	{
		MergeSortByDistance(OutHits);
	}
}

bool UVessaWorldSpaceRaycaster::ShouldStartDrag(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return false;
	}
	if (bHoldToDrag && GetWorld() && UVessaEventSystem::GetPointerClockSeconds(this) - EventData->PressTime > HoldToDragTime)
	{
		return true;
	}
	if (PointerSource == EVessaWorldPointerSource::ScreenCenter)
	{
		// A centre pointer stays put on screen while the view turns, so its travel is measured in
		// the world, against the same squared threshold.
		return FVector::DistSquared(EventData->PressWorldPoint, EventData->GetWorldPointInPlane()) > DragThresholdSquare;
	}
	const double Dx = EventData->PointerPosition.X - EventData->PressPointerPosition.X;
	const double Dy = EventData->PointerPosition.Y - EventData->PressPointerPosition.Y;
	// With a threshold of 5, a move of (3, 4) gives 25 against 25 and is no drag yet; (4, 4) gives
	// 32 and is.
	return Dx * Dx + Dy * Dy > DragThresholdSquare;
}

// Compares the current press with the press of the last click, not with the pointer's present
// position. A distance equal to the threshold counts as within, and so does null event data.
bool UVessaWorldSpaceRaycaster::IsPointerWithinDragThreshold(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return true;
	}
	if (PointerSource == EVessaWorldPointerSource::ScreenCenter)
	{
		return FVector::DistSquared(EventData->LastClickPressWorldPoint, EventData->PressWorldPoint) <= DragThresholdSquare;
	}
	const double Dx = EventData->PressPointerPosition.X - EventData->LastClickPressPointerPosition.X;
	const double Dy = EventData->PressPointerPosition.Y - EventData->LastClickPressPointerPosition.Y;
	return Dx * Dx + Dy * Dy <= DragThresholdSquare;
}

bool UVessaWorldSpaceRaycaster::GetAffectByGamePause() const
{
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	return Settings && Settings->bWorldSpaceUIAffectByGamePause;
}

void UVessaWorldSpaceRaycaster::BeginPlay()
{
	Super::BeginPlay();
	// The drag tests read only this square, so code that changes DragThreshold later must refresh
	// it too.
	DragThresholdSquare = DragThreshold * DragThreshold;
}
