/*
 * Supplies mesh components with materials, a box collision shape and access to triangle data, and
 * uses that data to find the UV at a hit point. A static mesh component hands out its mesh as the
 * data provider, and the mesh copies its triangles on request. The UV lookup goes from the hit
 * component to that provider and depends on triangle order matching the hit's face index.
 */
#include "Components/MeshComponent.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Interfaces/Interface_CollisionDataProvider.h"
#include "Kismet/GameplayStatics.h"
#include "PhysicsEngine/BodySetup.h"
#include "PhysicsEngine/PhysicsSettings.h"

// Appends without clearing, so a caller can gather several components into one array; empty slots
// are skipped.
void UMeshComponent::GetUsedMaterials(TArray<UMaterialInterface*>& OutMaterials, bool bGetDebugMaterials) const
{
	(void)bGetDebugMaterials;
	for (int32 Index = 0; Index < GetNumMaterials(); ++Index)
	{
		if (UMaterialInterface* Material = GetMaterial(Index))
		{
			OutMaterials.AddUnique(Material);
		}
	}
}

FCollisionShape UMeshComponent::GetCollisionShape(float Inflation) const
{
	const FVector Scale = GetComponentTransform().GetScale3D();
	// The absolute scale keeps a mirrored mesh positive: extent 50, scale -2 and inflation 5 give
	// 105. A negative inflation may shrink the box, but the clamp below stops it at 0.
	const FVector Extent = CalcBounds(FTransform::Identity).BoxExtent * Scale.GetAbs() + FVector(Inflation, Inflation, Inflation);
	return FCollisionShape::MakeBox(FVector(FMath::Max(Extent.X, 0.0), FMath::Max(Extent.Y, 0.0), FMath::Max(Extent.Z, 0.0)));
}

IInterface_CollisionDataProvider* UMeshComponent::GetComplexCollisionDataProvider() const
{
	// Null unless the component's own class implements the interface.
	return Cast<IInterface_CollisionDataProvider>(const_cast<UMeshComponent*>(this));
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	if (NewMesh == StaticMesh)
	{
		return false;
	}
	StaticMesh = NewMesh;
	MarkRenderStateDirty();
	return true;
}

IInterface_CollisionDataProvider* UStaticMeshComponent::GetComplexCollisionDataProvider() const
{
	return StaticMesh.Get();
}

bool UStaticMesh::GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool bInUseAllTriData)
{
	(void)bInUseAllTriData;
	if (!CollisionData || !ContainsPhysicsTriMeshData(true))
	{
		return false;
	}
	CollisionData->Vertices = Positions;
	CollisionData->Indices.Reset();
	// Triangle i comes from indices 3i to 3i+2, so its position equals the face number. Left-over
	// indices are dropped: 8 indices give 2 triangles.
	for (int32 Index = 0; Index + 2 < Indices.Num(); Index += 3)
	{
		CollisionData->Indices.Add({int32(Indices[Index]), int32(Indices[Index + 1]), int32(Indices[Index + 2])});
	}
	// UVs cost memory; they are kept only when the project asks for UVs of hits.
	CollisionData->UVs.Reset();
	if (UPhysicsSettings::Get()->bSupportUVFromHitResults)
	{
		CollisionData->UVs = UVChannels;
	}
	return true;
}

bool UStaticMesh::GetTriMeshSizeEstimates(FTriMeshCollisionDataEstimates& OutTriMeshEstimates, bool bInUseAllTriData) const
{
	(void)bInUseAllTriData;
	OutTriMeshEstimates.VerticeCount = Positions.Num();
	return true;
}

bool UStaticMesh::ContainsPhysicsTriMeshData(bool bInUseAllTriData) const
{
	(void)bInUseAllTriData;
	return Positions.Num() > 0 && Indices.Num() >= 3;
}

// UV is written only on success. Each call copies the mesh's whole triangle data, so it is costly
// on large meshes.
bool UGameplayStatics::FindCollisionUV(const FHitResult& Hit, int32 UVChannel, FVector2D& UV)
{
	if (!UPhysicsSettings::Get()->bSupportUVFromHitResults)
	{
		return false;
	}
	UMeshComponent* Mesh = Cast<UMeshComponent>(Hit.GetComponent());
	IInterface_CollisionDataProvider* Provider = Mesh ? Mesh->GetComplexCollisionDataProvider() : nullptr;
	FTriMeshCollisionData Data;
	if (!Provider || !Provider->ContainsPhysicsTriMeshData(true) || !Provider->GetPhysicsTriMeshData(&Data, true))
	{
		return false;
	}
	if (!Data.Indices.IsValidIndex(Hit.FaceIndex) || !Data.UVs.IsValidIndex(UVChannel))
	{
		return false;
	}
	const FTriIndices& Tri = Data.Indices[Hit.FaceIndex];
	const TArray<FVector2D>& Channel = Data.UVs[UVChannel];
	const int32 Corners[3] = {Tri.v0, Tri.v1, Tri.v2};
	for (int32 Corner : Corners)
	{
		if (!Data.Vertices.IsValidIndex(Corner) || !Channel.IsValidIndex(Corner))
		{
			return false;
		}
	}
	// The vertices are in mesh space, so the hit must be brought there first.
	const FVector Local = Mesh->GetComponentTransform().InverseTransformPosition(Hit.Location);
	const FVector Bary = FMath::ComputeBaryCentric2D(Local, FVector(Data.Vertices[Tri.v0]), FVector(Data.Vertices[Tri.v1]), FVector(Data.Vertices[Tri.v2]));
	// Weights (0.5, 0.25, 0.25) over corner UVs (0,0), (1,0) and (0,1) give (0.25, 0.25).
	UV = Channel[Tri.v0] * Bary.X + Channel[Tri.v1] * Bary.Y + Channel[Tri.v2] * Bary.Z;
	return true;
}
