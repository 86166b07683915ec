#pragma once
// UVessaScreenSpaceRaycaster: the raycaster of one root canvas drawn as a screen overlay. It
// decides when a press becomes a drag and whether a second press counts towards a double
// click, both in canvas units scaled to the viewport.
#include "CoreMinimal.h"
#include "Event/VessaBaseRaycaster.h"

class UVessaCanvas;

class UVessaScreenSpaceRaycaster : public UVessaBaseRaycaster
{
	UCLASS_BODY(UVessaScreenSpaceRaycaster, UVessaBaseRaycaster, VessaGUIInput, TEXT("Engine"))

public:
	bool GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
		float& OutRayLength) override;
	void Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
		TArray<FVessaUIHitResult>& OutHits) override;
	bool ShouldStartDrag(UVessaPointerEventData* EventData) override;
	bool IsPointerWithinDragThreshold(UVessaPointerEventData* EventData) override;
	bool GetAffectByGamePause() const override;
	float GetRayLength() const override { return RayLength; }
	void BeginPlay() override;

	UFUNCTION(GetDragThreshold, FUNC_BlueprintCallable)
	float GetDragThreshold() const { return DragThreshold; }
	UFUNCTION(SetDragThreshold, FUNC_BlueprintCallable, "Value")
	void SetDragThreshold(float Value)
	{
		DragThreshold = Value;
		DragThresholdSquare = Value * Value;
	}
	UFUNCTION(GetHoldToDrag, FUNC_BlueprintCallable)
	bool GetHoldToDrag() const { return bHoldToDrag; }
	UFUNCTION(SetHoldToDrag, FUNC_BlueprintCallable, "Value")
	void SetHoldToDrag(bool Value) { bHoldToDrag = Value; }
	UFUNCTION(GetHoldToDragTime, FUNC_BlueprintCallable)
	float GetHoldToDragTime() const { return HoldToDragTime; }
	UFUNCTION(SetHoldToDragTime, FUNC_BlueprintCallable, "Value")
	void SetHoldToDragTime(float Value) { HoldToDragTime = Value; }
	UFUNCTION(SetRayLength, FUNC_BlueprintCallable, "Value")
	void SetRayLength(float Value) { RayLength = Value; }
	UFUNCTION(GetRootCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetRootCanvas() const { return RootCanvas.Get(); }
	UFUNCTION(SetRootCanvas, FUNC_BlueprintCallable, "InRootCanvas")
	void SetRootCanvas(UVessaCanvas* InRootCanvas) { RootCanvas = InRootCanvas; }
	UFUNCTION(GetScaledDragThresholdSquare, FUNC_BlueprintCallable)
	float GetScaledDragThresholdSquare() const;

protected:
	UPROPERTY(RayLength, CPF_Edit)
	float RayLength = 100000.f;
	UPROPERTY(DragThreshold, CPF_Edit)
	float DragThreshold = 5.f;
	UPROPERTY(bHoldToDrag, CPF_Edit)
	bool bHoldToDrag = false;
	UPROPERTY(HoldToDragTime, CPF_Edit)
	float HoldToDragTime = 0.5f;
	float DragThresholdSquare = 25.f;
	TWeakObjectPtr<UVessaCanvas> RootCanvas;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
