#pragma once
// UVessaBaseRaycaster: the actor component every raycaster derives from. It serves one user
// and one pointer, remembers the last ray it made (the drag queries of pointer event data
// follow that ray while a press lasts) and the last thing its world trace hit, and registers
// with the world's UI manager while it is active. How a ray is made and which canvases it is
// held against is the subclasses'.
#include "CoreMinimal.h"
#include "CollisionQueryParams.h"
#include "Components/ActorComponent.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;
class UVessaPointerEventData;
class UVessaCanvas;
class UVessaVisual;
class UVessaUIBehaviour;

// One thing a ray met: UI (with its widget) or world geometry (without).
struct FVessaUIHitResult
{
	USTRUCT_BODY(FVessaUIHitResult, VessaGUI)

	UPROPERTY(FaceIndex)
	int32 FaceIndex = 0;
	UPROPERTY(Time)
	float Time = 0.f;
	UPROPERTY(Distance)
	float Distance = 0.f;
	UPROPERTY(Location)
	FVector Location = FVector(0, 0, 0);
	UPROPERTY(ImpactPoint)
	FVector ImpactPoint = FVector(0, 0, 0);
	UPROPERTY(Normal)
	FVector Normal = FVector(1, 0, 0);
	UPROPERTY(TraceStart)
	FVector TraceStart = FVector(0, 0, 0);
	UPROPERTY(TraceEnd)
	FVector TraceEnd = FVector(0, 0, 0);

	// Empty for a hit on world geometry.
	TWeakObjectPtr<UVessaWidget> HitWidget;

	// A record a raycaster is about to fill: no face until the test names one.
	static FVessaUIHitResult MakeForHit()
	{
		FVessaUIHitResult Hit;
		Hit.FaceIndex = -1;
		return Hit;
	}
	UVessaWidget* GetWidget() const { return HitWidget.Get(); }
};

class UVessaBaseRaycaster : public UActorComponent
{
	UCLASS_BODY(UVessaBaseRaycaster, UActorComponent, VessaGUI, CLASS_Abstract, TEXT("Engine"))

public:
	UVessaBaseRaycaster();

	// Makes the ray of a pointer; false when the raycaster lacks what it needs.
	virtual bool GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
		FVector& OutRayEnd, float& OutRayLength);
	// The hits of a pointer's ray, in the order the pointer should see them.
	virtual void Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
		FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits);
	// Whether a held press has become a drag.
	virtual bool ShouldStartDrag(UVessaPointerEventData* EventData);
	// Whether a second press lies close enough to the first to count towards a double click.
	virtual bool IsPointerWithinDragThreshold(UVessaPointerEventData* EventData);
	UFUNCTION(ActivateRaycaster, FUNC_BlueprintCallable)
	virtual void ActivateRaycaster();
	UFUNCTION(DeactivateRaycaster, FUNC_BlueprintCallable)
	virtual void DeactivateRaycaster();
	UFUNCTION(GetAffectByGamePause, FUNC_BlueprintCallable)
	virtual bool GetAffectByGamePause() const { return true; }
	UFUNCTION(GetRayLength, FUNC_BlueprintCallable)
	virtual float GetRayLength() const { return RayLength; }

	UFUNCTION(GetPointerID, FUNC_BlueprintCallable)
	int32 GetPointerID() const { return PointerID; }
	UFUNCTION(SetPointerID, FUNC_BlueprintCallable, "Value")
	void SetPointerID(int32 Value) { PointerID = Value; }
	UFUNCTION(GetUserIndex, FUNC_BlueprintCallable)
	int32 GetUserIndex() const { return UserIndex; }
	UFUNCTION(SetUserIndex, FUNC_BlueprintCallable, "InUserIndex")
	void SetUserIndex(int32 InUserIndex) { UserIndex = InUserIndex; }
	UFUNCTION(GetRayOrigin, FUNC_BlueprintCallable)
	FVector GetRayOrigin() const { return RayOrigin; }
	UFUNCTION(GetRayDirection, FUNC_BlueprintCallable)
	FVector GetRayDirection() const { return RayDirection; }

	void Activate(bool bReset = false) override;
	void Deactivate() override;
	void OnUnregister() override;

	// The hits of one canvas tree along the pointer's ray, drawn-on-top first. When no ray can
	// be made nothing is touched: neither the remembered ray nor the hit list.
	void RaycastCanvas(UVessaPointerEventData* EventData, UVessaCanvas* Canvas, FVector& OutRayOrigin, FVector& OutRayDirection,
		FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits);
	// The visuals of a canvas and of the canvases below it (depth first, parents first) that the
	// segment can touch: the cheap tests only. Safe on a worker once the canvas's widget geometry
	// is primed; a canvas with many visuals spreads its own tests over the workers.
	static void GatherRaycastCandidates(UVessaCanvas* Canvas, const FVector& RayStart, const FVector& RayEnd, TArray<UVessaVisual*>& OutVisuals);
	// The exact tests of the candidates, kept where the hit point is not clipped away, sorted
	// by CompareHits. Game thread only.
	static void BuildSortedHits(const TArray<UVessaVisual*>& Visuals, const FVector& RayStart, const FVector& RayEnd, TArray<FVessaUIHitResult>& OutHits);
	// Computes the cached world transform, width and height of the component's widget, so that
	// workers only ever read them.
	static void PrimeWidgetGeometry(UVessaUIBehaviour* Component);

	// A before B: the hit drawn on top first. The higher canvas sort order wins between
	// canvases; within one order, the widget drawn later. Distance takes no part.
	static bool CompareHits(const FVessaUIHitResult& A, const FVessaUIHitResult& B);
	// The component the last world trace hit, when the hit is that one: no widget, and its
	// distance and location bit-for-bit the remembered ones.
	UObject* FindWorldHitComponent(const FVessaUIHitResult& Hit) const;
	// The world geometry along the pointer's ray: at most one hit (no widget), remembered for
	// FindWorldHitComponent. The owner actor is never hit.
	void TraceWorld(UVessaPointerEventData* EventData, bool bReturnFaceIndex, ETraceTypeQuery TraceChannel, FVector& OutRayOrigin,
		FVector& OutRayDirection, FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits);

	// For the subclasses: the ray this raycaster last made, and what its world trace hit.
	void SetRememberedRay(const FVector& Origin, const FVector& Direction)
	{
		RayOrigin = Origin;
		RayDirection = Direction;
	}
	void RememberWorldHit(UObject* HitObject, float Distance, const FVector& Location)
	{
		WorldHitObject = HitObject;
		WorldHitDistance = Distance;
		WorldHitLocation = Location;
	}

protected:
	UPROPERTY(UserIndex)
	int32 UserIndex = 0;
	UPROPERTY(PointerID)
	int32 PointerID = -1;

	// The last generated ray.
	FVector RayOrigin = FVector(0, 0, 0);
	FVector RayDirection = FVector(1, 0, 0);
	float RayLength = 0.f;

	// The last world trace's hit.
	TWeakObjectPtr<UObject> WorldHitObject;
	float WorldHitDistance = 0.f;
	FVector WorldHitLocation = FVector(0, 0, 0);
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
