#pragma once
// AVessaEventSystemActor: an actor that carries one user's event system. Levels may place it;
// the input subsystem spawns one of the configured class per user.
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "VessaEventSystem.h"

class UVessaEventSystem;

class AVessaEventSystemActor : public AActor
{
	UCLASS_BODY(AVessaEventSystemActor, AActor, VessaGUIInput, TEXT("Engine"))

public:
	AVessaEventSystemActor();

	UFUNCTION(GetEventSystem, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaEventSystem* GetEventSystem() const { return EventSystem; }

protected:
	UPROPERTY(EventSystem, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaEventSystem> EventSystem;
};
