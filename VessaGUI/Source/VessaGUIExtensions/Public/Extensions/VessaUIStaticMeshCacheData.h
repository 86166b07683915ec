#pragma once
// A triangle mesh made ready for the UI by a tool: its vertices, indices, material and bounds.
// The run time only reads it.
#include "CoreMinimal.h"
#include "Materials/MaterialInterface.h"
#include "UObject/Object.h"

struct FVessaUIStaticMeshVertex
{
	USTRUCT_BODY(FVessaUIStaticMeshVertex, VessaGUIExtensions)

	UPROPERTY(Position, CPF_Edit)
	FVector Position = FVector::ZeroVector;
	UPROPERTY(TangentX, CPF_Edit)
	FVector TangentX = FVector(1.0, 0.0, 0.0);
	UPROPERTY(TangentZ, CPF_Edit)
	FVector TangentZ = FVector(0.0, 0.0, 1.0);
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(255, 255, 255, 255);
	UPROPERTY(UV0, CPF_Edit)
	FVector2D UV0 = FVector2D::ZeroVector;
	UPROPERTY(UV1, CPF_Edit)
	FVector2D UV1 = FVector2D::ZeroVector;
	UPROPERTY(UV2, CPF_Edit)
	FVector2D UV2 = FVector2D::ZeroVector;
	UPROPERTY(UV3, CPF_Edit)
	FVector2D UV3 = FVector2D::ZeroVector;
};

class UVessaUIStaticMeshCacheData : public UObject
{
	UCLASS_BODY(UVessaUIStaticMeshCacheData, UObject, VessaGUIExtensions)

public:
	// In the mesh's own space, which the visual treats as its widget's local space.
	UPROPERTY(VertexData, CPF_Edit)
	TArray<FVessaUIStaticMeshVertex> VertexData;
	// A triangle list.
	UPROPERTY(IndexData, CPF_Edit)
	TArray<uint32> IndexData;
	UPROPERTY(Material, CPF_Edit)
	TObjectPtr<UMaterialInterface> Material;
	UPROPERTY(MeshBounds, CPF_Edit)
	FBox MeshBounds = FBox(ForceInit);
};
