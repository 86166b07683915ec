/*
 * Gives an actor a transient link to its controller, with virtual possession hooks.
 */
#pragma once
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

// Forward declared because Controller.h and this header include each other.
class AController;

// An actor a controller can possess.
class APawn : public AActor
{
	UCLASS_BODY(APawn, AActor, Engine)

public:
	AController* GetController() const { return Controller; }
	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();
	bool IsPlayerControlled() const;

	UPROPERTY(Controller, CPF_Transient)
	TObjectPtr<AController> Controller;
};

#include "GameFramework/Controller.h"
