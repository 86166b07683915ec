#pragma once
// UStaticMesh: a mesh asset. Here it holds what collision needs of its first level of detail:
// positions, triangles and the UV channels.
#include "CoreMinimal.h"
#include "Interfaces/Interface_CollisionDataProvider.h"
#include "UObject/Object.h"

class UStaticMesh : public UObject, public IInterface_CollisionDataProvider
{
	UCLASS_BODY(UStaticMesh, UObject, Engine)
	IMPLEMENTS_INTERFACE(IInterface_CollisionDataProvider)

public:
	ENGINE_API bool GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool bInUseAllTriData) override;
	ENGINE_API bool GetTriMeshSizeEstimates(FTriMeshCollisionDataEstimates& OutTriMeshEstimates, bool bInUseAllTriData) const override;
	ENGINE_API bool ContainsPhysicsTriMeshData(bool bInUseAllTriData) const override;

	// The geometry of the first level of detail: three indices per triangle, and per UV channel
	// one coordinate per position.
	TArray<FVector3f> Positions;
	TArray<uint32> Indices;
	TArray<TArray<FVector2D>> UVChannels;
};
