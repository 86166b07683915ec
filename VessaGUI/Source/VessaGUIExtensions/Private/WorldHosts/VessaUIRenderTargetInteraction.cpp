/*
 * Carries a pointer ray that struck a surface in the world on into the UI canvas shown on that
 * surface. RaycastNested asks a line-trace source on the owning actor for the hit's UV, deprojects
 * that UV through the canvas's view-projection matrix and raycasts the canvas with the new ray.
 * The source is cached between calls, while the canvas is fetched again on each resolve. The
 * pointer event handlers do no work of their own and only report whether events may bubble up.
 */
#include "WorldHosts/VessaUIRenderTargetInteraction.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "GameFramework/Actor.h"
#include "WorldHosts/VessaUIRenderTargetInteractionSourceInterface.h"

namespace VessaRenderTargetInteractionLocal
{
// Stricter than a null check: it also rejects objects marked as garbage or already found
// unreachable by the collector.
bool IsLive(const UObject* Object)
{
	return IsValid(Object) && !Object->IsUnreachable();
}

// The hit widget itself or its nearest ancestor that takes pointer events.
UVessaWidget* FindInteractableTarget(UVessaWidget* Widget)
{
	for (UVessaWidget* Current = Widget; Current && IsLive(Current); Current = Current->GetParent())
	{
		if (Current->GetInteractableInHierarchy())
		{
			return Current;
		}
	}
	return nullptr;
}
}

using namespace VessaRenderTargetInteractionLocal;

// Finds the source lazily and keeps it while it is live. The first owner component that implements
// the interface wins, so with several of them the component order decides.
bool UVessaUIRenderTargetInteraction::ResolveTargetCanvas()
{
	if (!IsLive(LineTraceSource))
	{
		LineTraceSource = nullptr;
		if (AActor* Owner = GetOwner())
		{
			for (UActorComponent* Component : Owner->GetComponents())
			{
				if (IsLive(Component) && Component->GetClass()->ImplementsInterface(UVessaUIRenderTargetInteractionSourceInterface::StaticClass()))
				{
					LineTraceSource = Component;
					break;
				}
			}
		}
	}
	if (!LineTraceSource)
	{
		TargetCanvas = nullptr;
		return false;
	}
	// Queried every time, so a source that switches canvas is followed at once.
	TargetCanvas = IVessaUIRenderTargetInteractionSourceInterface::Execute_GetTargetCanvas(LineTraceSource);
	return IsLive(TargetCanvas.Get());
}

void UVessaUIRenderTargetInteraction::DeprojectNormalizedToWorldRay(const FMatrix& ViewProjection, const FVector2D& UV, FVector& OutOrigin,
	FVector& OutDirection)
{
	const FMatrix Inverse = ViewProjection.Inverse();
	// Maps UV from 0..1 to clip space -1..1 without flipping V: UV (1, 0.25) becomes (1, -0.5).
	const double X = UV.X * 2.0 - 1.0;
	const double Y = UV.Y * 2.0 - 1.0;
	auto Unproject = [&Inverse, X, Y](double Depth) {
		const FVector4 P = Inverse.TransformFVector4(FVector4(X, Y, Depth, 1.0));
		// Perspective divide, skipped when W is zero to avoid dividing by it.
		return P.W != 0.0 ? FVector(P.X / P.W, P.Y / P.W, P.Z / P.W) : FVector(P.X, P.Y, P.Z);
	};
	// Reversed depth: 1 is the near plane.
	const FVector Near = Unproject(1.0);
	// Any second depth in front of the far plane fixes the direction; 0.5 avoids depth 0, which
	// lies at infinity in an infinite reversed projection.
	const FVector Far = Unproject(0.5);
	OutOrigin = Near;
	FVector Direction = Far - Near;
	const double LengthSquared = Direction.SizeSquared();
	// Points closer than 0.0001 units give no reliable direction, so callers must expect a zero
	// vector here.
	if (LengthSquared < 1e-8)
	{
		Direction = FVector::ZeroVector;
	}
	else if (LengthSquared != 1.0)
	{
		Direction /= std::sqrt(LengthSquared);
	}
	OutDirection = Direction;
}

bool UVessaUIRenderTargetInteraction::GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
	float& OutRayLength)
{
	(void)EventData;
	(void)OutRayOrigin;
	(void)OutRayDirection;
	(void)OutRayEnd;
	(void)OutRayLength;
	return true;
}

void UVessaUIRenderTargetInteraction::Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
	TArray<FVessaUIHitResult>& OutHits)
{
	// On failure OutHits is left as the caller passed it.
	if (!ResolveTargetCanvas())
	{
		return;
	}
	RaycastCanvas(EventData, TargetCanvas.Get(), OutRayOrigin, OutRayDirection, OutRayEnd, OutHits);
}

// False means there was no event data, canvas or surface hit. True means only that the ray entered
// the canvas; the nested result can still have no widget.
bool UVessaUIRenderTargetInteraction::RaycastNested(const FVessaPointerRaycastResult& OuterResult, UVessaPointerEventData* EventData,
	FVessaPointerRaycastResult& OutNestedResult)
{
	if (!EventData || !ResolveTargetCanvas())
	{
		return false;
	}
	// The trace end is rebuilt from this component's RayLength, not taken from the outer result's
	// RayEnd.
	const FVector LineEnd = OuterResult.RayOrigin + OuterResult.RayDirection * double(RayLength);
	FVector2D HitUV(0, 0);
	if (!IVessaUIRenderTargetInteractionSourceInterface::Execute_PerformLineTrace(LineTraceSource, OuterResult.Hit.FaceIndex, OuterResult.Hit.Location,
			OuterResult.RayOrigin, LineEnd, HitUV))
	{
		return false;
	}
	FVector Origin;
	FVector Direction;
	DeprojectNormalizedToWorldRay(TargetCanvas->GetViewProjectionMatrix(), HitUV, Origin, Direction);
	FVector End = Origin + Direction * double(RayLength);
	TArray<FVessaUIHitResult> Hits;
	Raycast(EventData, Origin, Direction, End, Hits);

	// Reset first so nothing from an earlier call survives when the canvas ray hits no widget.
	OutNestedResult = FVessaPointerRaycastResult();
	OutNestedResult.Raycaster = this;
	OutNestedResult.RayOrigin = Origin;
	OutNestedResult.RayDirection = Direction;
	OutNestedResult.RayEnd = End;
	if (Hits.Num() > 0)
	{
		UVessaWidget* Raw = Hits[0].GetWidget();
		if (UVessaWidget* Target = FindInteractableTarget(Raw))
		{
			OutNestedResult.Hit = Hits[0];
			// The hit keeps its geometric data but names the widget that takes the event;
			// RawWidget preserves the one actually struck, for example a label inside a button.
			OutNestedResult.Hit.HitWidget = Target;
			OutNestedResult.RawWidget = Raw;
			// If the front widget is interactable itself, every live hit is listed. If an ancestor
			// had to stand in, only hits that are interactable in the hierarchy are.
			const bool bRawIsTarget = Raw == Target;
			for (const FVessaUIHitResult& Hit : Hits)
			{
				UVessaWidget* Widget = Hit.GetWidget();
				if (IsLive(Widget) && (bRawIsTarget || Widget->GetInteractableInHierarchy()))
				{
					OutNestedResult.HitWidgets.Add(Widget);
				}
			}
		}
	}
	return true;
}

// This and the handlers below ignore the event data and return the same flag, so one setting
// governs bubbling for all of them.
bool UVessaUIRenderTargetInteraction::OnPointerExit_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	return bAllowEventBubbleUp;
}

bool UVessaUIRenderTargetInteraction::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	return bAllowEventBubbleUp;
}

bool UVessaUIRenderTargetInteraction::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	return bAllowEventBubbleUp;
}

bool UVessaUIRenderTargetInteraction::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	return bAllowEventBubbleUp;
}

bool UVessaUIRenderTargetInteraction::OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	return bAllowEventBubbleUp;
}

bool UVessaUIRenderTargetInteraction::OnPointerScroll_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	return bAllowEventBubbleUp;
}
