#pragma once
// UVessaBaseRaycaster: the actor component every raycaster derives from. It serves one user
// and one pointer and remembers the last ray it made; the drag queries of pointer event data
// follow that ray while a press lasts. How a ray is made and what it hits is the subclasses'.
#include "CoreMinimal.h"
#include "Components/ActorComponent.h"

class UVessaBaseRaycaster : public UActorComponent
{
	UCLASS_BODY(UVessaBaseRaycaster, UActorComponent, VessaGUI, CLASS_Abstract, TEXT("Engine"))

public:
	UVessaBaseRaycaster();

	UFUNCTION(GetPointerID, FUNC_BlueprintCallable)
	int32 GetPointerID() const { return PointerID; }
	UFUNCTION(SetPointerID, FUNC_BlueprintCallable, "Value")
	void SetPointerID(int32 Value) { PointerID = Value; }
	UFUNCTION(GetUserIndex, FUNC_BlueprintCallable)
	int32 GetUserIndex() const { return UserIndex; }
	UFUNCTION(SetUserIndex, FUNC_BlueprintCallable, "InUserIndex")
	void SetUserIndex(int32 InUserIndex) { UserIndex = InUserIndex; }
	UFUNCTION(GetRayOrigin, FUNC_BlueprintCallable)
	FVector GetRayOrigin() const { return RayOrigin; }
	UFUNCTION(GetRayDirection, FUNC_BlueprintCallable)
	FVector GetRayDirection() const { return RayDirection; }
	UFUNCTION(GetRayLength, FUNC_BlueprintCallable)
	virtual float GetRayLength() const { return RayLength; }

protected:
	UPROPERTY(UserIndex)
	int32 UserIndex = 0;
	UPROPERTY(PointerID)
	int32 PointerID = -1;

	// The last generated ray.
	FVector RayOrigin = FVector(0, 0, 0);
	FVector RayDirection = FVector(1, 0, 0);
	float RayLength = 0.f;
};
