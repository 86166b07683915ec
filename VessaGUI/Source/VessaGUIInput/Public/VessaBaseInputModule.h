#pragma once
// Input modules: actor components an event system knows as its current input module. The UI
// input tick asks the current module to process its user's frame; the standalone module is
// where mouse, touch, scroll and navigation input enter.
#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "Event/VessaUIEventTypes.h"

class UVessaEventSystem;
class UVessaUIInputUser;

class UVessaBaseInputModule : public UActorComponent
{
	UCLASS_BODY(UVessaBaseInputModule, UActorComponent, VessaGUIInput, TEXT("Engine"))

public:
	UVessaBaseInputModule();

	UFUNCTION(RegisterInputModuleToEventSystem, FUNC_BlueprintCallable, "TargetEventSystem")
	void RegisterInputModuleToEventSystem(UVessaEventSystem* TargetEventSystem);
	UFUNCTION(UnregisterInputModuleFromEventSystem, FUNC_BlueprintCallable)
	void UnregisterInputModuleFromEventSystem();
	virtual void ProcessInput();
	virtual void ReleaseAllPointers();

	UVessaEventSystem* GetEventSystem() const { return EventSystem.Get(); }

protected:
	UVessaUIInputUser* GetInputUser() const;

	TWeakObjectPtr<UVessaEventSystem> EventSystem;
};

class UVessaPointerInputModule : public UVessaBaseInputModule
{
	UCLASS_BODY(UVessaPointerInputModule, UVessaBaseInputModule, VessaGUIInput, TEXT("Engine"))
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "VessaEventSystem.h"
