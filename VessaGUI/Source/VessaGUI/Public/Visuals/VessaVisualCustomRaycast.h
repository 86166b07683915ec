#pragma once
// A pluggable hit test for visuals whose RaycastType is Custom: it receives the trace in the
// widget's local space and answers with a local hit point and normal.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UVessaVisual;
class UVessaVisualBatchMesh;

class UVessaVisualCustomRaycast : public UObject
{
	UCLASS_BODY(UVessaVisualCustomRaycast, UObject, VessaGUI, CLASS_Abstract)

public:
	virtual bool Raycast(UVessaVisual* Visual, const FVector& LocalStart, const FVector& LocalEnd, FVector& OutLocalHitPoint, FVector& OutLocalHitNormal);

	UEVENT(ReceiveRaycast, "InVisual", "InLocalSpaceRayStart", "InLocalSpaceRayEnd", "OutHitPoint", "OutHitNormal")
	virtual bool ReceiveRaycast_Implementation(UVessaVisual* InVisual, const FVector& InLocalSpaceRayStart, const FVector& InLocalSpaceRayEnd,
		FVector& OutHitPoint, FVector& OutHitNormal)
	{
		(void)InVisual;
		(void)InLocalSpaceRayStart;
		(void)InLocalSpaceRayEnd;
		(void)OutHitPoint;
		(void)OutHitNormal;
		return false;
	}

	// The first triangle of the visual's geometry the local segment crosses whose texel can be
	// read: its interpolated UV0 and that texel.
	UFUNCTION(GetRaycastPixelFromUIBatchMeshVisual, FUNC_BlueprintCallable | FUNC_Static, "InVisual", "InLocalSpaceRayStart", "InLocalSpaceRayEnd",
		"OutUV", "OutPixel", "OutHitPoint", "OutHitNormal")
	static bool GetRaycastPixelFromUIBatchMeshVisual(UVessaVisualBatchMesh* InVisual, const FVector& InLocalSpaceRayStart, const FVector& InLocalSpaceRayEnd,
		FVector2D& OutUV, FColor& OutPixel, FVector& OutHitPoint, FVector& OutHitNormal);
};

#include "Visuals/VessaVisualBatchMesh.h"
