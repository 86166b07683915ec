#pragma once
// UVessaUIRenderTargetInteraction: pointer input for a canvas shown on a surface in the world.
// When the event system's world raycast hits a component of this actor, the hit is turned into
// a canvas position by the actor's source (the surface), then into a ray through the canvas's
// own camera, and the canvas's widgets are raycast with it; presses, clicks, drags and hovering
// then work inside the canvas as they do on screen. It is never an active raycaster of its own.
#include "CoreMinimal.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaScreenSpaceRaycaster.h"
#include "VessaUINestedSurface.h"

class UVessaCanvas;

class UVessaUIRenderTargetInteraction : public UVessaScreenSpaceRaycaster,
										public IVessaUINestedSurface,
										public IVessaPointerEnterExitInterface,
										public IVessaPointerDownUpInterface,
										public IVessaPointerDoubleClickInterface,
										public IVessaPointerScrollInterface
{
	UCLASS_BODY(UVessaUIRenderTargetInteraction, UVessaScreenSpaceRaycaster, VessaGUIExtensions)
	IMPLEMENTS_INTERFACE(IVessaUINestedSurface)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerScrollInterface)

public:
	bool RaycastNested(const FVessaPointerRaycastResult& OuterResult, UVessaPointerEventData* EventData, FVessaPointerRaycastResult& OutNestedResult) override;

	// The ray is made by RaycastNested; the one handed in stays as it is.
	bool GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd, float& OutRayLength) override;
	// The canvas's hits along the given ray; none when the source has no live canvas.
	void Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
		TArray<FVessaUIHitResult>& OutHits) override;
	void ActivateRaycaster() override {}
	void DeactivateRaycaster() override {}

	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerScroll_Implementation(UVessaPointerEventData* EventData) override;

	UVessaCanvas* GetTargetCanvas() const { return TargetCanvas.Get(); }
	UActorComponent* GetLineTraceSource() const { return LineTraceSource; }

	// The answer of every pointer handler.
	UPROPERTY(bAllowEventBubbleUp, CPF_Edit)
	bool bAllowEventBubbleUp = false;

	// A normalized canvas position (u from the left, v from the bottom) as a ray through the
	// view-projection matrix: from the near plane toward depth 0.5.
	static void DeprojectNormalizedToWorldRay(const FMatrix& ViewProjection, const FVector2D& UV, FVector& OutOrigin, FVector& OutDirection);

protected:
	UPROPERTY(TargetCanvas, CPF_Transient | CPF_Edit | CPF_EditConst)
	TWeakObjectPtr<UVessaCanvas> TargetCanvas;
	UPROPERTY(LineTraceSource, CPF_Transient | CPF_Edit | CPF_EditConst)
	TObjectPtr<UActorComponent> LineTraceSource;

private:
	bool ResolveTargetCanvas();
};
