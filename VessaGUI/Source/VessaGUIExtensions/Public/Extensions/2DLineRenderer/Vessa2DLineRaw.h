#pragma once
// A line through points the user gives.
#include "CoreMinimal.h"
#include "Extensions/2DLineRenderer/Vessa2DLineRendererBase.h"

class UVessa2DLineRaw : public UVessa2DLineRendererBase
{
	UCLASS_BODY(UVessa2DLineRaw, UVessa2DLineRendererBase, VessaGUIExtensions)

public:
	UFUNCTION(GetPoints, FUNC_BlueprintCallable)
	TArray<FVector2D> GetPoints() const { return PointArray; }
	// As many points as before only move the vertices; another count rebuilds the mesh.
	UFUNCTION(SetPoints, FUNC_BlueprintCallable, "InPoints")
	void SetPoints(const TArray<FVector2D>& InPoints);

	const TArray<FVector2D>& GetCalcaultedPointArray() override { return PointArray; }
	void CalculatePoints() override {}
	// The points' extent plus the line width, -1 where that is not positive.
	float GetPreferredWidth() const override;
	float GetPreferredHeight() const override;

protected:
	UPROPERTY(PointArray, CPF_Edit)
	TArray<FVector2D> PointArray = {FVector2D(-100.0, 0.0), FVector2D(100.0, 0.0)};
};
