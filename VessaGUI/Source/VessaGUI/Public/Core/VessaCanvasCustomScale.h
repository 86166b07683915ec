#pragma once
// The scale object of a canvas in the Custom scale mode. The canvas asks it for its size and
// scale against the viewport and for the conversions between viewport and canvas positions; the
// answers come from script subclasses. A native class answers nothing: its conversions fail and
// the canvas keeps the viewport's size at scale 1.
#include "CoreMinimal.h"
#include "Math/IntPoint.h"
#include "UObject/Object.h"

class UVessaCanvas;

class UVessaCanvasCustomScale : public UObject
{
	UCLASS_BODY(UVessaCanvasCustomScale, UObject, VessaGUI, CLASS_Abstract | CLASS_DefaultToInstanced | CLASS_EditInlineNew)

public:
	virtual void Init(UVessaCanvas* InCanvas);
	// OutCanvasSize and OutScale come in as the viewport size and 1.
	virtual void CalculateSizeAndScale(UVessaCanvas* InCanvas, const FIntPoint& InViewportSize, FIntPoint& OutCanvasSize, float& OutScale);
	virtual bool ConvertPositionFromViewportToCanvas(const FVector2D& InPosition, FVector2D& OutResult);
	virtual bool ConvertPositionFromCanvasToViewport(const FVector2D& InPosition, FVector2D& OutResult);

	UFUNCTION(ReceiveInit, FUNC_BlueprintEvent, "InCanvas")
	void ReceiveInit(UVessaCanvas* InCanvas) { (void)InCanvas; }
	UFUNCTION(ReceiveCalculateSizeAndScale, FUNC_BlueprintEvent, "InCanvas", "InViewportSize", "OutVessaCanvasSize", "OutScale")
	void ReceiveCalculateSizeAndScale(UVessaCanvas* InCanvas, FIntPoint InViewportSize, FIntPoint& OutVessaCanvasSize, float& OutScale)
	{
		(void)InCanvas;
		(void)InViewportSize;
		(void)OutVessaCanvasSize;
		(void)OutScale;
	}
	UFUNCTION(ReceiveConvertPositionFromViewportToCanvas, FUNC_BlueprintEvent, "InPosition", "Result")
	bool ReceiveConvertPositionFromViewportToCanvas(FVector2D InPosition, FVector2D& Result)
	{
		(void)InPosition;
		(void)Result;
		return false;
	}
	UFUNCTION(ReceiveConvertPositionFromCanvasToViewport, FUNC_BlueprintEvent, "InPosition", "Result")
	bool ReceiveConvertPositionFromCanvasToViewport(FVector2D InPosition, FVector2D& Result)
	{
		(void)InPosition;
		(void)Result;
		return false;
	}
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaCanvas.h"
