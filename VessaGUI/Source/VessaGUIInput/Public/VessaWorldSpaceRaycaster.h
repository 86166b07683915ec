#pragma once
// UVessaWorldSpaceRaycaster: the raycaster of the UI placed in the world. Its ray leaves the
// player's camera through the mouse or the screen centre and is held against every root canvas
// that renders in the world on its trace channel; world geometry on that channel can hide the
// UI behind it. Many canvases are culled on the task graph's workers.
#include "CoreMinimal.h"
#include "Event/VessaBaseRaycaster.h"
#include "VessaUIInputTypes.h"

class UVessaCanvas;

class UVessaWorldSpaceRaycaster : public UVessaBaseRaycaster
{
	UCLASS_BODY(UVessaWorldSpaceRaycaster, UVessaBaseRaycaster, VessaGUIInput, TEXT("Engine"))

public:
	bool GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
		float& OutRayLength) override;
	// Hits nearest first; at equal distance in canvas order, a world hit last.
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
	UFUNCTION(GetOccludeByWorld, FUNC_BlueprintCallable)
	bool GetOccludeByWorld() const { return bOccludeByWorld; }
	UFUNCTION(SetOccludeByWorld, FUNC_BlueprintCallable, "Value")
	void SetOccludeByWorld(bool Value) { bOccludeByWorld = Value; }
	UFUNCTION(GetPointerSource, FUNC_BlueprintCallable)
	EVessaWorldPointerSource GetPointerSource() const { return PointerSource; }
	UFUNCTION(SetPointerSource, FUNC_BlueprintCallable, "Value")
	void SetPointerSource(EVessaWorldPointerSource Value) { PointerSource = Value; }
	UFUNCTION(GetTraceChannel, FUNC_BlueprintCallable)
	uint8 GetTraceChannel() const { return TraceChannel; }
	UFUNCTION(SetTraceChannel, FUNC_BlueprintCallable, "Value")
	void SetTraceChannel(uint8 Value) { TraceChannel = Value; }
	UFUNCTION(SetRayLength, FUNC_BlueprintCallable, "Value")
	void SetRayLength(float Value) { RayLength = Value; }

	// Where the candidates of the last raycast were gathered, for tests and the benchmark.
	bool LastRaycastWasParallel() const { return bLastGatherParallel; }

protected:
	UPROPERTY(PointerSource, CPF_Edit)
	EVessaWorldPointerSource PointerSource = EVessaWorldPointerSource::Mouse;
	UPROPERTY(bOccludeByWorld, CPF_Edit)
	bool bOccludeByWorld = true;
	UPROPERTY(TraceChannel, CPF_Edit)
	uint8 TraceChannel = 0;
	UPROPERTY(RayLength, CPF_Edit)
	float RayLength = 100000.f;
	UPROPERTY(DragThreshold, CPF_Edit)
	float DragThreshold = 5.f;
	UPROPERTY(bHoldToDrag, CPF_Edit)
	bool bHoldToDrag = false;
	UPROPERTY(HoldToDragTime, CPF_Edit)
	float HoldToDragTime = 0.5f;
	float DragThresholdSquare = 25.f;

private:
	bool bLastGatherParallel = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
