#pragma once
// An object that hands its triangles to the physics engine as complex collision: traces that
// ask for complex collision meet these triangles instead of the simple shapes.
#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Object.h"

struct FTriIndices
{
	int32 v0 = 0;
	int32 v1 = 0;
	int32 v2 = 0;
};

struct FTriMeshCollisionData
{
	TArray<FVector3f> Vertices;
	TArray<FTriIndices> Indices;
	TArray<uint16> MaterialIndices;
	// Per UV channel, one coordinate per vertex.
	TArray<TArray<FVector2D>> UVs;
	bool bFlipNormals = false;
	bool bDeformableMesh = false;
	bool bFastCook = false;
	bool bDisableActiveEdgePrecompute = false;
};

struct FTriMeshCollisionDataEstimates
{
	int64 VerticeCount = 0;
};

class UInterface_CollisionDataProvider : public UInterface
{
	UINTERFACE_BODY(UInterface_CollisionDataProvider, Engine)
};

class IInterface_CollisionDataProvider
{
	IINTERFACE_BODY(IInterface_CollisionDataProvider, UInterface_CollisionDataProvider)

public:
	virtual bool GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool bInUseAllTriData)
	{
		(void)CollisionData;
		(void)bInUseAllTriData;
		return false;
	}
	virtual bool GetTriMeshSizeEstimates(FTriMeshCollisionDataEstimates& OutTriMeshEstimates, bool bInUseAllTriData) const
	{
		(void)OutTriMeshEstimates;
		(void)bInUseAllTriData;
		return false;
	}
	virtual bool ContainsPhysicsTriMeshData(bool bInUseAllTriData) const
	{
		(void)bInUseAllTriData;
		return false;
	}
	virtual bool WantsNegXTriMesh() { return false; }
};
