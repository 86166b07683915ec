#pragma once
// UMeshComponent: a primitive component made of triangles. Beyond what every primitive does it
// answers for its simple collision (a body setup), its complex collision (the triangles of its
// collision data provider) and the materials it draws with.
#include "CoreMinimal.h"
#include "CollisionShape.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/EngineTypes.h"

class IInterface_CollisionDataProvider;
class UBodySetup;

class UMeshComponent : public UPrimitiveComponent
{
	UCLASS_BODY(UMeshComponent, UPrimitiveComponent, Engine, CLASS_Abstract)

public:
	// The materials the component draws with, each once.
	ENGINE_API virtual void GetUsedMaterials(TArray<UMaterialInterface*>& OutMaterials, bool bGetDebugMaterials = false) const;
	// The simple collision; none by default.
	virtual UBodySetup* GetBodySetup() { return nullptr; }
	// The shape queries use for the component: its local bounds' half extents by default.
	ENGINE_API virtual FCollisionShape GetCollisionShape(float Inflation = 0.0f) const;
	// Where the complex collision's triangles come from: the component itself when it provides
	// them. Null when the component has no complex collision.
	ENGINE_API virtual IInterface_CollisionDataProvider* GetComplexCollisionDataProvider() const;

	// One trace against this component alone, ignoring channels and responses: its complex
	// collision when Params.bTraceComplex is set, else the boxes of its body setup. The face
	// index is the triangle's (complex) or the box's (simple) when Params.bReturnFaceIndex.
	ENGINE_API bool LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FCollisionQueryParams& Params);
};
