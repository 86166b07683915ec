#pragma once
// Custom mesh sources: instanced sub-objects of a custom-mesh visual that fill its geometry and
// answer which texture coordinate a ray hit on one of its triangles. The geometry they fill is
// the visual's, held weakly: once the visual is gone a hit test answers false.
#include "CoreMinimal.h"
#include "Curves/CurveFloat.h"
#include "Visuals/VessaUIGeometryHelper.h"

class UVessaVisualBatchMesh;

class UVessaUICustomMeshSource : public UVessaUIGeometryHelper
{
	UCLASS_BODY(UVessaUICustomMeshSource, UVessaUIGeometryHelper, VessaGUI, CLASS_Abstract | CLASS_DefaultToInstanced | CLASS_EditInlineNew)

public:
	// Fills the target geometry; the native sources rebuild everything on every call.
	virtual void OnFillMesh(UVessaVisualBatchMesh* InVessaMesh, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
		bool InVertexColorChanged);
	virtual bool GetHitUV(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, const FVector& InHitPoint, const FVector& InLineStart,
		const FVector& InLineEnd, FVector2D& OutHitUV);
	virtual bool SupportDrawcallBatching();

	// The UV0 of a world-space point on face InHitFaceIndex of the last filled geometry.
	UFUNCTION(GetHitUVbyFaceIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InVessaMesh", "InHitFaceIndex", "InHitPoint", "OutHitUV")
	bool GetHitUVbyFaceIndex(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, FVector InHitPoint, FVector2D& OutHitUV);

	UFUNCTION(ReceiveOnFillMesh, FUNC_BlueprintEvent, "InVessaMesh", "InTriangleChanged", "InVertexPositionChanged", "InVertexUVChanged",
		"InVertexColorChanged")
	void ReceiveOnFillMesh(UVessaVisualBatchMesh* InVessaMesh, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
		bool InVertexColorChanged) { (void)InVessaMesh; (void)InTriangleChanged; (void)InVertexPositionChanged; (void)InVertexUVChanged; (void)InVertexColorChanged; }
	UFUNCTION(ReceiveGetHitUV, FUNC_BlueprintEvent, "InVessaMesh", "InHitFaceIndex", "InHitPoint", "InLineStart", "InLineEnd", "OutHitUV")
	bool ReceiveGetHitUV(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, FVector InHitPoint, FVector InLineStart, FVector InLineEnd,
		FVector2D& OutHitUV) { (void)InVessaMesh; (void)InHitFaceIndex; (void)InHitPoint; (void)InLineStart; (void)InLineEnd; (void)OutHitUV; return false; }
	UFUNCTION(ReceiveSupportDrawcallBatching, FUNC_BlueprintEvent)
	bool ReceiveSupportDrawcallBatching() { return false; }
};

class UVessaCustomMeshSource_Cylinder : public UVessaUICustomMeshSource
{
	UCLASS_BODY(UVessaCustomMeshSource_Cylinder, UVessaUICustomMeshSource, VessaGUI)

public:
	void OnFillMesh(UVessaVisualBatchMesh* InVessaMesh, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
		bool InVertexColorChanged) override;
	bool GetHitUV(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, const FVector& InHitPoint, const FVector& InLineStart,
		const FVector& InLineEnd, FVector2D& OutHitUV) override;

	// Degrees the width is bent over; the sign picks the side the middle moves to.
	UPROPERTY(CylinderArcAngle, CPF_Edit)
	float CylinderArcAngle = 45.0f;
};

class UVessaCustomMeshSource_CurvyPlane : public UVessaUICustomMeshSource
{
	UCLASS_BODY(UVessaCustomMeshSource_CurvyPlane, UVessaUICustomMeshSource, VessaGUI)

public:
	UVessaCustomMeshSource_CurvyPlane();
	void OnFillMesh(UVessaVisualBatchMesh* InVessaMesh, bool InTriangleChanged, bool InVertexPositionChanged, bool InVertexUVChanged,
		bool InVertexColorChanged) override;
	bool GetHitUV(UVessaVisualBatchMesh* InVessaMesh, int32 InHitFaceIndex, const FVector& InHitPoint, const FVector& InLineStart,
		const FVector& InLineEnd, FVector2D& OutHitUV) override;

	// Column segments; every fill clamps it to 1 .. 200 and keeps the clamped value.
	UPROPERTY(Segment, CPF_Edit)
	int32 Segment = 10;
	// The vertical offset along the width, sampled from 0 to 1.
	UPROPERTY(ShapeCurve, CPF_Edit)
	FRuntimeFloatCurve ShapeCurve;
	UPROPERTY(CurveScale, CPF_Edit)
	float CurveScale = 100.0f;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Visuals/VessaVisualBatchMesh.h"
