/*
 * Casts pointer rays for a screen space overlay canvas and decides when a press turns into a drag.
 * BeginPlay settles which canvas is served, and the ray methods give up while there is none.
 * Raycast hands pointers inside the canvas view to RaycastCanvas; for those outside it only builds
 * and remembers the ray. Drag and click distances are compared as squares, scaled with the canvas.
 */
#include "VessaScreenSpaceRaycaster.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "GameFramework/Actor.h"
#include "Engine/World.h"
#include "VessaEventSystem.h"

float UVessaScreenSpaceRaycaster::GetScaledDragThresholdSquare() const
{
	const UVessaCanvas* Canvas = RootCanvas.Get();
	const float Factor = Canvas ? Canvas->GetCanvasScale() : 1.f;
	// A zero or negative canvas scale would make the threshold useless, so it counts as 1.
	const float Scale = Factor > 1e-8f ? Factor : 1.f;
	// The scale is applied twice because the threshold is squared. A DragThreshold of 5 is stored
	// as 25, and at canvas scale 2 it becomes 100, which is 10 pixels.
	return Scale * DragThresholdSquare * Scale;
}

bool UVessaScreenSpaceRaycaster::GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, float& OutRayLength)
{
	UVessaCanvas* Canvas = RootCanvas.Get();
	if (!IsValid(Canvas))
	{
		return false;
	}
	const FMatrix ViewProjection = Canvas->GetViewProjectionMatrix();
	const FIntRect View = Canvas->GetViewRect();
	// An empty region maps no pixel into the view: a ray from it would be made of NaNs.
	if (View.Width() <= 0 || View.Height() <= 0)
	{
		return false;
	}
	const FVector Position = EventData ? EventData->PointerPosition : FVector(0, 0, 0);
	// Maps the pixel to -1..1 across the view, with V flipped because pixel Y grows downwards. In
	// a 1920x1080 view at the origin, (480, 270) gives U 0.25 and V 0.75, so X is -0.5 and Y is
	// 0.5.
	const float U = (static_cast<float>(Position.X) - static_cast<float>(View.Min.X)) / static_cast<float>(View.Max.X - View.Min.X);
	const float V = 1.0f - (static_cast<float>(Position.Y) - static_cast<float>(View.Min.Y)) / static_cast<float>(View.Max.Y - View.Min.Y);
	const float X = 2.0f * U - 1.0f;
	const float Y = 2.0f * V - 1.0f;
	const FMatrix Inverse = ViewProjection.Inverse();
	auto Unproject = [&](double Depth) {
		const FVector4 P = Inverse.TransformFVector4(FVector4(X, Y, Depth, 1.0));
		// Dividing by W undoes the perspective; a zero W is left undivided.
		return P.W != 0.0 ? FVector(P.X / P.W, P.Y / P.W, P.Z / P.W) : FVector(P.X, P.Y, P.Z);
	};
	// Reversed depth: 1 is the near plane.
	const FVector Near = Unproject(1.0);
	// A second depth on the same pixel is enough for the direction. Depth 0 could lie at infinity,
	// while 0.5 stays finite.
	const FVector Far = Unproject(0.5);
	OutRayOrigin = Near;
	OutRayDirection = (Far - Near).GetSafeNormal(1e-8);
	OutRayEnd = OutRayOrigin + OutRayDirection * RayLength;
	OutRayLength = RayLength;
	return true;
}

void UVessaScreenSpaceRaycaster::Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits)
{
	UVessaCanvas* Canvas = RootCanvas.Get();
	if (!IsValid(Canvas))
	{
		return;
	}
	if (EventData && !Canvas->IsInsideViewRect(FVector2D(EventData->PointerPosition.X, EventData->PointerPosition.Y)))
	{
		// Outside the canvas the ray still follows the pointer, for the drag queries.
		float Length = RayLength;
		if (GenerateRay(EventData, OutRayOrigin, OutRayDirection, OutRayEnd, Length))
		{
			SetRememberedRay(OutRayOrigin, OutRayDirection);
		}
		return;
	}
	RaycastCanvas(EventData, Canvas, OutRayOrigin, OutRayDirection, OutRayEnd, OutHits);
}

bool UVessaScreenSpaceRaycaster::ShouldStartDrag(UVessaPointerEventData* EventData)
{
	if (!EventData)
	{
		return false;
	}
	// Holding long enough starts a drag without movement. PressTime must come from the same
	// pointer clock for the difference to mean anything.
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
		// Without event data the press counts as near, just as ShouldStartDrag reports no drag.
		return true;
	}
	const double Dx = EventData->PressPointerPosition.X - EventData->LastClickPressPointerPosition.X;
	const double Dy = EventData->PressPointerPosition.Y - EventData->LastClickPressPointerPosition.Y;
	// Compares this press with the press of the last click. A distance exactly at the threshold is
	// still within it, matching the strict test in ShouldStartDrag.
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
	// Squared once here, so the distance tests need no square root.
	DragThresholdSquare = DragThreshold * DragThreshold;
	UVessaCanvas* Canvas = RootCanvas.Get();
	// A preset canvas is kept only if it is a root canvas in overlay mode; otherwise it is dropped
	// and the presenter lookup below gets its turn.
	if (Canvas && !(Canvas->IsRootCanvas() && Canvas->GetActualRenderMode() == EVessaRenderMode::ScreenSpaceOverlay))
	{
		RootCanvas.Reset();
	}
	// A raycaster placed beside a presenter serves the presenter's canvas.
	AActor* Owner = GetOwner();
	if (!RootCanvas.IsValid() && Owner)
	{
		if (UVessaWidgetPresenterComponentBase* Presenter = Owner->FindComponentByClass<UVessaWidgetPresenterComponentBase>())
		{
			UVessaCanvas* Presented = Presenter->GetLoadedCanvas();
			// If the presenter's canvas does not qualify either, RootCanvas stays empty.
			if (IsValid(Presented) && !Presented->IsUnreachable() && Presented->GetActualRenderMode() == EVessaRenderMode::ScreenSpaceOverlay)
			{
				RootCanvas = Presented;
			}
		}
	}
}
