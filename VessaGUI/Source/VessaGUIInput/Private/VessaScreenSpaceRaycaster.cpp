#include "VessaScreenSpaceRaycaster.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUISettings.h"
#include "Engine/World.h"
#include "VessaEventSystem.h"

float UVessaScreenSpaceRaycaster::GetScaledDragThresholdSquare() const
{
	const UVessaCanvas* Canvas = RootCanvas.Get();
	const float Factor = Canvas ? Canvas->GetCanvasScale() : 1.f;
	const float Scale = Factor > 1e-8f ? Factor : 1.f;
	return Scale * DragThresholdSquare * Scale;
}

void UVessaScreenSpaceRaycaster::Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits)
{
	if (!IsValid(RootCanvas.Get()))
	{
		return;
	}
	// The ray comes from the canvas's view rectangle and view-projection; until canvases
	// have them no ray is made and the canvas gives no hits.
	float Length = 0.f;
	if (GenerateRay(EventData, OutRayOrigin, OutRayDirection, OutRayEnd, Length))
	{
		SetRememberedRay(OutRayOrigin, OutRayDirection);
	}
	(void)OutHits;
}

bool UVessaScreenSpaceRaycaster::ShouldStartDrag(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return false;
	}
	if (bHoldToDrag && GetWorld() && UVessaEventSystem::GetPointerClockSeconds(this) - EventData->PressTime > HoldToDragTime)
	{
		return true;
	}
	const double Dx = EventData->PointerPosition.X - EventData->PressPointerPosition.X;
	const double Dy = EventData->PointerPosition.Y - EventData->PressPointerPosition.Y;
	return Dx * Dx + Dy * Dy > GetScaledDragThresholdSquare();
}

bool UVessaScreenSpaceRaycaster::IsPointerWithinDragThreshold(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return true;
	}
	const double Dx = EventData->PressPointerPosition.X - EventData->LastClickPressPointerPosition.X;
	const double Dy = EventData->PressPointerPosition.Y - EventData->LastClickPressPointerPosition.Y;
	return Dx * Dx + Dy * Dy <= GetScaledDragThresholdSquare();
}

bool UVessaScreenSpaceRaycaster::GetAffectByGamePause() const
{
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	return Settings && Settings->bScreenSpaceUIAffectByGamePause;
}

void UVessaScreenSpaceRaycaster::BeginPlay()
{
	Super::BeginPlay();
	DragThresholdSquare = DragThreshold * DragThreshold;
	UVessaCanvas* Canvas = RootCanvas.Get();
	if (Canvas && !(Canvas->IsRootCanvas() && Canvas->GetActualRenderMode() == EVessaRenderMode::ScreenSpaceOverlay))
	{
		RootCanvas.Reset();
	}
}
