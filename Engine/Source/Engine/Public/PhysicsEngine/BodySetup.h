#pragma once
// UBodySetup: the simple collision of a component, as shapes in its local space. Only boxes
// exist here; complex collision comes from the component's collision data provider.
#include "CoreMinimal.h"
#include "UObject/Object.h"

UENUM(ECollisionTraceFlag, uint8, Engine, CTF_UseDefault = 0, CTF_UseSimpleAndComplex = 1, CTF_UseSimpleAsComplex = 2, CTF_UseComplexAsSimple = 3)

// A box: full sizes along its own axes, about its centre.
struct FKBoxElem
{
	USTRUCT_BODY(FKBoxElem, Engine)

	FKBoxElem() = default;
	FKBoxElem(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}

	UPROPERTY(Center)
	FVector Center = FVector::ZeroVector;
	UPROPERTY(Rotation)
	FRotator Rotation = FRotator::ZeroRotator;
	UPROPERTY(X)
	float X = 1.0f;
	UPROPERTY(Y)
	float Y = 1.0f;
	UPROPERTY(Z)
	float Z = 1.0f;
};

struct FKAggregateGeom
{
	USTRUCT_BODY(FKAggregateGeom, Engine)

	UPROPERTY(BoxElems)
	TArray<FKBoxElem> BoxElems;

	int32 GetElementCount() const { return BoxElems.Num(); }
};

class UBodySetup : public UObject
{
	UCLASS_BODY(UBodySetup, UObject, Engine)

public:
	UPROPERTY(AggGeom)
	FKAggregateGeom AggGeom;
	UPROPERTY(CollisionTraceFlag)
	ECollisionTraceFlag CollisionTraceFlag = ECollisionTraceFlag::CTF_UseDefault;
};
