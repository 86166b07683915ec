#pragma once
// UStaticMeshComponent: a mesh component that shows a static mesh asset; its complex collision
// is the mesh's triangles.
#include "CoreMinimal.h"
#include "Components/MeshComponent.h"

#include "Engine/StaticMesh.h"

class UStaticMeshComponent : public UMeshComponent
{
	UCLASS_BODY(UStaticMeshComponent, UMeshComponent, Engine)

public:
	ENGINE_API virtual bool SetStaticMesh(UStaticMesh* NewMesh);
	UStaticMesh* GetStaticMesh() const { return StaticMesh; }
	ENGINE_API IInterface_CollisionDataProvider* GetComplexCollisionDataProvider() const override;

protected:
	UPROPERTY(StaticMesh, CPF_Edit)
	TObjectPtr<UStaticMesh> StaticMesh;
};
