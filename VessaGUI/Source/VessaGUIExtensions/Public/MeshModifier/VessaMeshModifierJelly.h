#pragma once
// Makes a widget wobble like jelly: a small lattice of damped springs over the widget reacts to
// the widget's own acceleration, to presses (the surface squashes towards the pressed point), to
// drags (the surface near the press stretches after the pointer) and to pokes. While displaced,
// the mesh is cut finer and bent through the lattice as a Bezier lattice.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "MeshModifier/VessaMeshModifierWarp.h"

// Which nodes resist the inertial force: the weight is 0 there, growing to 1 away from it.
UENUM(EVessaJellyAnchor, uint8, VessaGUIExtensions, Centre = 0, Bottom = 1, Top = 2, Left = 3, Right = 4, None = 5)

// Nodes run row by row from the top, left to right; each holds its displacement from its rest
// place in the widget plane.
struct VESSAGUIEXTENSIONS_API FVessaJellyLattice
{
	// The spring step: fixed, so that the wobble looks alike at any frame rate.
	static constexpr float StepSeconds = 1.0f / 240.0f;
	static constexpr int32 MaxStepsPerFrame = 32;

	int32 Columns = 3;
	int32 Rows = 3;
	TArray<FVector2f> Offset;
	TArray<FVector2f> Velocity;
	TArray<FVector2f> Target;
	TArray<float> Weight;
	float Frequency = 4.0f;
	float DampingRatio = 0.3f;
	float StretchLimit = 0.0f;
	// Time not yet stepped.
	float Accumulator = 0.0f;

	// Sides clamped to 2..5, every node still and at rest, every weight 1.
	void Reset(int32 InColumns, int32 InRows);
	int32 NodeCount() const { return Columns * Rows; }
	bool HasConsistentArrays() const;
	// Steps the springs by the fixed step as often as the frame allows, pushed by Force;
	// returns the steps taken.
	int32 Step(float DeltaTime, const FVector2f& Force);
	bool IsNearTargets(float Threshold) const;
	bool IsAtRest(float Threshold) const;
};

class UVessaMeshModifierJelly : public UVessaMeshModifierBase, public IVessaPointerDownUpInterface, public IVessaPointerDragInterface
{
	UCLASS_BODY(UVessaMeshModifierJelly, UVessaMeshModifierBase, VessaGUIExtensions)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)

public:
	static constexpr float RestThreshold = 0.01f;

	UVessaMeshModifierJelly();

	// Adds to every node's velocity, in proportion to its weight.
	UFUNCTION(Poke, FUNC_BlueprintCallable, "InVelocity")
	void Poke(FVector2D InVelocity);
	// Stops everything at once: no displacement, no press, no drag.
	UFUNCTION(Settle, FUNC_BlueprintCallable)
	void Settle();
	UFUNCTION(SetPressed, FUNC_BlueprintCallable, "bInPressed", "InLocalPoint")
	void SetPressed(bool bInPressed, FVector2D InLocalPoint);
	UFUNCTION(DragTo, FUNC_BlueprintCallable, "InLocalPoint")
	void DragTo(FVector2D InLocalPoint);
	UFUNCTION(EndDrag, FUNC_BlueprintCallable)
	void EndDrag();
	// Never while pressed or dragged.
	UFUNCTION(IsAtRest, FUNC_BlueprintCallable)
	bool IsAtRest() const;
	UFUNCTION(GetAnchor, FUNC_BlueprintCallable)
	EVessaJellyAnchor GetAnchor() const { return Anchor; }
	UFUNCTION(SetAnchor, FUNC_BlueprintCallable, "Value")
	void SetAnchor(EVessaJellyAnchor Value);
	UFUNCTION(SetLatticeSize, FUNC_BlueprintCallable, "InColumns", "InRows")
	void SetLatticeSize(int32 InColumns, int32 InRows);
	UFUNCTION(GetFrequency, FUNC_BlueprintCallable)
	float GetFrequency() const { return Frequency; }
	UFUNCTION(SetFrequency, FUNC_BlueprintCallable, "Value")
	void SetFrequency(float Value);
	UFUNCTION(GetDampingRatio, FUNC_BlueprintCallable)
	float GetDampingRatio() const { return DampingRatio; }
	UFUNCTION(SetDampingRatio, FUNC_BlueprintCallable, "Value")
	void SetDampingRatio(float Value);
	UFUNCTION(GetInertia, FUNC_BlueprintCallable)
	float GetInertia() const { return Inertia; }
	UFUNCTION(SetInertia, FUNC_BlueprintCallable, "Value")
	void SetInertia(float Value);
	UFUNCTION(SetMaxStretch, FUNC_BlueprintCallable, "Value")
	void SetMaxStretch(float Value);
	UFUNCTION(SetPressSquash, FUNC_BlueprintCallable, "Value")
	void SetPressSquash(float Value);
	UFUNCTION(SetDragStretch, FUNC_BlueprintCallable, "Value")
	void SetDragStretch(float Value);

	int32 GetColumns() const { return Columns; }
	int32 GetRows() const { return Rows; }
	float GetMaxStretch() const { return MaxStretch; }
	float GetPressSquash() const { return PressSquash; }
	float GetDragStretch() const { return DragStretch; }
	const FVessaJellyLattice& GetLattice() const { return Lattice; }

	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;

	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override;
	uint8 GetModifierOrderGroup() const override { return 2; }

protected:
	void OnRegister() override;
	void OnEnable() override;
	void Tick(float DeltaTime) override;

	void SynchroniseLattice();
	void ComputeWeights();
	void ComputeTargets();
	// The pointer's point in the press plane, in the widget's Y-Z plane.
	bool PointerToLocal(UVessaPointerEventData* EventData, FVector2f& OutPoint) const;
	void MarkJellyDirty() { MarkMeshDirty(true, true, true, true); }

	UPROPERTY(Columns, CPF_Edit)
	int32 Columns = 3;
	UPROPERTY(Rows, CPF_Edit)
	int32 Rows = 3;
	UPROPERTY(Frequency, CPF_Edit)
	float Frequency = 4.0f;
	UPROPERTY(DampingRatio, CPF_Edit)
	float DampingRatio = 0.3f;
	UPROPERTY(Inertia, CPF_Edit)
	float Inertia = 1.0f;
	UPROPERTY(Anchor, CPF_Edit)
	EVessaJellyAnchor Anchor = EVessaJellyAnchor::Centre;
	UPROPERTY(MaxStretch, CPF_Edit)
	float MaxStretch = 0.3f;
	UPROPERTY(PressSquash, CPF_Edit)
	float PressSquash = 0.08f;
	UPROPERTY(DragStretch, CPF_Edit)
	float DragStretch = 0.4f;
	UPROPERTY(Bounds, CPF_Edit)
	EVessaWarpBounds Bounds = EVessaWarpBounds::Widget;
	UPROPERTY(CellLength, CPF_Edit)
	float CellLength = 10.0f;
	UPROPERTY(MaxVertices, CPF_Edit)
	int32 MaxVertices = 8192;

	bool bPressed = false;
	bool bDragging = false;
	FVector2f PressPoint = FVector2f(0.0f, 0.0f);
	FVector2f CurrentPoint = FVector2f(0.0f, 0.0f);
	FVector LastWorldPosition = FVector(0, 0, 0);
	FVector LastWorldVelocity = FVector(0, 0, 0);
	int32 FramesSeen = 0;
	bool bLastDeformed = false;
	FVessaJellyLattice Lattice;
};
