#pragma once
// What a script subclass of a batch-mesh visual builds its geometry through: vertices,
// triangles, a whole mesh, or the mesh read back as a triangle list. The helper edits the
// geometry of the visual that handed it out and owns nothing itself.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Visuals/VessaUIGeometry.h"

struct FVessaUIGeometryVertex
{
	USTRUCT_BODY(FVessaUIGeometryVertex, VessaGUI)

	UPROPERTY(position, CPF_Edit)
	FVector position = FVector(0.0, 0.0, 0.0);
	UPROPERTY(color, CPF_Edit)
	FColor color = FColor(255, 255, 255, 255);
	UPROPERTY(uv0, CPF_Edit)
	FVector2D uv0 = FVector2D(0.0, 0.0);
	UPROPERTY(uv1, CPF_Edit | CPF_AdvancedDisplay)
	FVector2D uv1 = FVector2D(0.0, 0.0);
	UPROPERTY(uv2, CPF_Edit | CPF_AdvancedDisplay)
	FVector2D uv2 = FVector2D(0.0, 0.0);
	UPROPERTY(uv3, CPF_Edit | CPF_AdvancedDisplay)
	FVector2D uv3 = FVector2D(0.0, 0.0);
	UPROPERTY(normal, CPF_Edit | CPF_AdvancedDisplay)
	FVector normal = FVector(-1.0, 0.0, 0.0);
	UPROPERTY(tangent, CPF_Edit | CPF_AdvancedDisplay)
	FVector tangent = FVector(0.0, 1.0, 0.0);
};

class UVessaUIGeometryHelper : public UObject
{
	UCLASS_BODY(UVessaUIGeometryHelper, UObject, VessaGUI)

public:
	// The batch-mesh visual binds its geometry before every script call.
	void BindGeometry(FVessaUIGeometry* InGeometry)
	{
		RawGeometry = InGeometry;
		SharedGeometry.Reset();
		bSharedBinding = false;
	}
	// Binds a geometry owned elsewhere, weakly: once its owner lets it go the helper sees none.
	void BindSharedGeometry(const TSharedPtr<FVessaUIGeometry>& InGeometry)
	{
		RawGeometry = nullptr;
		SharedGeometry = InGeometry;
		bSharedBinding = true;
	}
	FVessaUIGeometry* GetBoundGeometry() const { return bSharedBinding ? SharedGeometry.Pin().Get() : RawGeometry; }

	UFUNCTION(AddTriangle, FUNC_BlueprintCallable, "index0", "index1", "index2")
	void AddTriangle(int32 index0, int32 index1, int32 index2);
	UFUNCTION(AddVertexSimple, FUNC_BlueprintCallable, "position", "color", "uv0")
	void AddVertexSimple(FVector position, FColor color, FVector2D uv0);
	UFUNCTION(AddVertexFull, FUNC_BlueprintCallable, "position", "color", "uv0", "uv1", "uv2", "uv3", "normal", "tangent")
	void AddVertexFull(FVector position, FColor color, FVector2D uv0, FVector2D uv1, FVector2D uv2, FVector2D uv3, FVector normal, FVector tangent);
	UFUNCTION(AddVertexStruct, FUNC_BlueprintCallable, "vertex")
	void AddVertexStruct(FVessaUIGeometryVertex vertex);
	// Appends the stream as a triangle list: every three stream vertices are one triangle.
	UFUNCTION(AddVertexTriangleStream, FUNC_BlueprintCallable, "InVertexTriangleStream")
	void AddVertexTriangleStream(const TArray<FVessaUIGeometryVertex>& InVertexTriangleStream);
	// Replaces the whole mesh; the canvas transform writes the positions later.
	UFUNCTION(SetMesh, FUNC_BlueprintCallable, "InVertices", "InIndices")
	void SetMesh(const TArray<FVessaUIGeometryVertex>& InVertices, const TArray<int32>& InIndices);
	UFUNCTION(Clear, FUNC_BlueprintCallable)
	void Clear();
	// Appends the mesh, following its indices, as an unindexed triangle list.
	UFUNCTION(GetVertexTriangleStream, FUNC_BlueprintCallable, "OutVertexTriangleStream")
	void GetVertexTriangleStream(TArray<FVessaUIGeometryVertex>& OutVertexTriangleStream) const;
	UFUNCTION(CalculatePivotOffset, FUNC_Static | FUNC_BlueprintCallable, "InWidth", "InHeight", "InPivot")
	static FVector2D CalculatePivotOffset(float InWidth, float InHeight, const FVector2D& InPivot);

private:
	void AppendVertex(const FVector& Position, FColor Color, const FVector2D& UV0, const FVector2D& UV1, const FVector2D& UV2, const FVector2D& UV3,
		const FVector& Normal, const FVector& Tangent);

	FVessaUIGeometry* RawGeometry = nullptr;
	TWeakPtr<FVessaUIGeometry> SharedGeometry;
	bool bSharedBinding = false;
};
