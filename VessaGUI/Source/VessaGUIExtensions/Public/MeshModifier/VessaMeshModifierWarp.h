#pragma once
// Bends the widget's mesh in its plane, by one of the named warp styles (a bend and two
// distortions in percent) or through a Bezier lattice of up to 5 x 5 control points. The mesh is
// cut finer first so that straight glyph and image edges can curve. It runs after colour, layout
// and path modifiers and before the copies of outlines and shadows, which then copy the bent
// shape.
#include "CoreMinimal.h"
#include "Core/VessaMeshModifierBase.h"

UENUM(EVessaWarpMode, uint8, VessaGUIExtensions, Style = 0, Lattice = 1)
UENUM(EVessaWarpStyle, uint8, VessaGUIExtensions, None = 0, Arc = 1, ArcLower = 2, ArcUpper = 3, Arch = 4, Bulge = 5, ShellLower = 6, ShellUpper = 7,
	Flag = 8, Wave = 9, Fish = 10, Rise = 11, Fisheye = 12, Inflate = 13, Squeeze = 14, Twist = 15)
UENUM(EVessaWarpOrientation, uint8, VessaGUIExtensions, Horizontal = 0, Vertical = 1)
// The rectangle a warp or lattice spans: the box of the vertices or the widget's own rectangle.
UENUM(EVessaWarpBounds, uint8, VessaGUIExtensions, Geometry = 0, Widget = 1)

class UVessaMeshModifierWarp : public UVessaMeshModifierBase
{
	UCLASS_BODY(UVessaMeshModifierWarp, UVessaMeshModifierBase, VessaGUIExtensions)

public:
	UVessaMeshModifierWarp();

	UFUNCTION(GetMode, FUNC_BlueprintCallable)
	EVessaWarpMode GetMode() const { return Mode; }
	UFUNCTION(SetMode, FUNC_BlueprintCallable, "Value")
	void SetMode(EVessaWarpMode Value);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable)
	EVessaWarpStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "Value")
	void SetStyle(EVessaWarpStyle Value);
	UFUNCTION(GetOrientation, FUNC_BlueprintCallable)
	EVessaWarpOrientation GetOrientation() const { return Orientation; }
	UFUNCTION(SetOrientation, FUNC_BlueprintCallable, "Value")
	void SetOrientation(EVessaWarpOrientation Value);
	// Percent, -100..100.
	UFUNCTION(GetBend, FUNC_BlueprintCallable)
	float GetBend() const { return Bend; }
	UFUNCTION(SetBend, FUNC_BlueprintCallable, "Value")
	void SetBend(float Value);
	UFUNCTION(GetHorizontalDistortion, FUNC_BlueprintCallable)
	float GetHorizontalDistortion() const { return HorizontalDistortion; }
	UFUNCTION(SetHorizontalDistortion, FUNC_BlueprintCallable, "Value")
	void SetHorizontalDistortion(float Value);
	UFUNCTION(GetVerticalDistortion, FUNC_BlueprintCallable)
	float GetVerticalDistortion() const { return VerticalDistortion; }
	UFUNCTION(SetVerticalDistortion, FUNC_BlueprintCallable, "Value")
	void SetVerticalDistortion(float Value);
	// Cycles; the flag and wave styles move with it.
	UFUNCTION(GetPhase, FUNC_BlueprintCallable)
	float GetPhase() const { return Phase; }
	UFUNCTION(SetPhase, FUNC_BlueprintCallable, "Value")
	void SetPhase(float Value);
	UFUNCTION(GetPhaseSpeed, FUNC_BlueprintCallable)
	float GetPhaseSpeed() const { return PhaseSpeed; }
	// Cycles per second; the component ticks only while it is not 0.
	UFUNCTION(SetPhaseSpeed, FUNC_BlueprintCallable, "Value")
	void SetPhaseSpeed(float Value);
	UFUNCTION(GetLatticeColumns, FUNC_BlueprintCallable)
	int32 GetLatticeColumns() const { return LatticeColumns; }
	UFUNCTION(GetLatticeRows, FUNC_BlueprintCallable)
	int32 GetLatticeRows() const { return LatticeRows; }
	UFUNCTION(GetLatticePoints, FUNC_BlueprintCallable)
	TArray<FVector2D> GetLatticePoints() const { return LatticePoints; }
	// Each side 2..5; the points start again from the uniform grid.
	UFUNCTION(SetLatticeSize, FUNC_BlueprintCallable, "InColumns", "InRows")
	void SetLatticeSize(int32 InColumns, int32 InRows);
	// Normalised to the bounds: (0, 0) top-left, (1, 1) bottom-right. Outside the lattice: ignored.
	UFUNCTION(SetLatticePoint, FUNC_BlueprintCallable, "InColumn", "InRow", "InPoint")
	void SetLatticePoint(int32 InColumn, int32 InRow, const FVector2D& InPoint);
	// Taken only with exactly columns x rows points, row by row from the top.
	UFUNCTION(SetLatticePoints, FUNC_BlueprintCallable, "Value")
	void SetLatticePoints(const TArray<FVector2D>& Value);
	UFUNCTION(ResetLattice, FUNC_BlueprintCallable)
	void ResetLattice();
	UFUNCTION(GetBounds, FUNC_BlueprintCallable)
	EVessaWarpBounds GetBounds() const { return Bounds; }
	UFUNCTION(SetBounds, FUNC_BlueprintCallable, "Value")
	void SetBounds(EVessaWarpBounds Value);
	UFUNCTION(GetCellLength, FUNC_BlueprintCallable)
	float GetCellLength() const { return CellLength; }
	// At least 1.
	UFUNCTION(SetCellLength, FUNC_BlueprintCallable, "Value")
	void SetCellLength(float Value);
	UFUNCTION(GetMaxVertices, FUNC_BlueprintCallable)
	int32 GetMaxVertices() const { return MaxVertices; }
	// 64..65535.
	UFUNCTION(SetMaxVertices, FUNC_BlueprintCallable, "Value")
	void SetMaxVertices(int32 Value);
	// Nothing would move: the mesh is drawn as built, without extra vertices.
	UFUNCTION(IsAtRest, FUNC_BlueprintCallable)
	bool IsAtRest() const;

	void ModifyUIGeometry(FVessaUIGeometry& Geometry, bool bTrianglesChanged, bool bUVsChanged, bool bColorsChanged, bool bPositionsChanged) override;
	void GetModifiedChannels(bool& OutTriangles, bool& OutPositions, bool& OutUVs, bool& OutColors) const override;
	// The lattice deformers run between the layout modifiers and the copies.
	uint8 GetModifierOrderGroup() const override { return 2; }

	// The uniform Columns x Rows grid, which maps every point to itself.
	static void MakeUniformLattice(int32 Columns, int32 Rows, TArray<FVector2D>& OutPoints);
	// A point of the plane through the Bezier lattice spanning (Y0, Z0)..(Y1, Z1); unchanged
	// unless the lattice is 2..5 a side with a point for every node.
	static FVector2f MapThroughLattice(
		const FVector2f& Point, int32 Columns, int32 Rows, const TArray<FVector2D>& Points, float Y0, float Z0, float Y1, float Z1);
	// A point through the current style over the bounds' centre and half extents.
	FVector2f MapThroughStyle(const FVector2f& Point, const FVector2f& Centre, const FVector2f& HalfExtent) const;

protected:
	void OnRegister() override;
	void Tick(float DeltaTime) override;

	void MakeLatticeConsistent();
	void ApplyTicking();
	void MarkDeformationDirty() { MarkMeshDirty(true, true, true, true); }
	void SetPercent(float& Field, float Value);

	UPROPERTY(Mode, CPF_Edit)
	EVessaWarpMode Mode = EVessaWarpMode::Style;
	UPROPERTY(Style, CPF_Edit)
	EVessaWarpStyle Style = EVessaWarpStyle::Arc;
	UPROPERTY(Orientation, CPF_Edit)
	EVessaWarpOrientation Orientation = EVessaWarpOrientation::Horizontal;
	UPROPERTY(Bend, CPF_Edit | CPF_Interp | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float Bend = 50.0f;
	UPROPERTY(HorizontalDistortion, CPF_Edit | CPF_Interp | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float HorizontalDistortion = 0.0f;
	UPROPERTY(VerticalDistortion, CPF_Edit | CPF_Interp | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float VerticalDistortion = 0.0f;
	UPROPERTY(Phase, CPF_Edit | CPF_Interp | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float Phase = 0.0f;
	UPROPERTY(PhaseSpeed, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float PhaseSpeed = 0.0f;
	UPROPERTY(LatticeColumns, CPF_Edit)
	int32 LatticeColumns = 4;
	UPROPERTY(LatticeRows, CPF_Edit)
	int32 LatticeRows = 4;
	UPROPERTY(LatticePoints, CPF_Edit)
	TArray<FVector2D> LatticePoints;
	UPROPERTY(Bounds, CPF_Edit)
	EVessaWarpBounds Bounds = EVessaWarpBounds::Geometry;
	UPROPERTY(CellLength, CPF_Edit)
	float CellLength = 8.0f;
	UPROPERTY(MaxVertices, CPF_Edit)
	int32 MaxVertices = 8192;
};
