#pragma once
// A surface in the world that shows a canvas's render target: it names the canvas and turns a
// hit on itself into a canvas position, u from the left edge, v from the bottom edge, both 0..1.
#include "CoreMinimal.h"
#include "Event/VessaEventDispatch.h"
#include "UObject/Object.h"

class UVessaCanvas;

class UVessaUIRenderTargetInteractionSourceInterface : public UInterface
{
	UINTERFACE_BODY(UVessaUIRenderTargetInteractionSourceInterface, VessaGUIExtensions)
};

class IVessaUIRenderTargetInteractionSourceInterface
{
	IINTERFACE_BODY(IVessaUIRenderTargetInteractionSourceInterface, UVessaUIRenderTargetInteractionSourceInterface)

public:
	VESSA_INTERFACE_OPERATION(GetTargetCanvas)
	virtual UVessaCanvas* GetTargetCanvas_Implementation() const { return nullptr; }
	// A face index below 0: no face is known, the line is used instead.
	VESSA_INTERFACE_OPERATION(PerformLineTrace, "InHitFaceIndex", "InHitPoint", "InLineStart", "InLineEnd", "OutHitUV")
	virtual bool PerformLineTrace_Implementation(int32 InHitFaceIndex, const FVector& InHitPoint, const FVector& InLineStart, const FVector& InLineEnd,
		FVector2D& OutHitUV)
	{
		(void)InHitFaceIndex;
		(void)InHitPoint;
		(void)InLineStart;
		(void)InLineEnd;
		(void)OutHitUV;
		return false;
	}

	// The script implementation when the object's class has one, else the native one.
	static UVessaCanvas* Execute_GetTargetCanvas(const UObject* Object);
	static bool Execute_PerformLineTrace(const UObject* Object, int32 InHitFaceIndex, const FVector& InHitPoint, const FVector& InLineStart,
		const FVector& InLineEnd, FVector2D& OutHitUV);
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaCanvas.h"
