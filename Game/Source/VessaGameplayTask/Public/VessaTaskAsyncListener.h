/*
 * Relays a task's events to script. One of the static factories returns a listener, and script
 * binds the output pins before the node calls Activate. Each Handle function takes the task passed
 * by one event and broadcasts it through the matching pin delegate, without filtering or storing
 * it.
 */
#pragma once
// A script node whose output pins fire whenever its task raises its events. It stays
// registered with its game instance, and alive, until the game instance ends.
#include "VessaTaskTypes.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "Templates/SubclassOf.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FPinResult, UVessaTask*, Task);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FPinUpdateResult, UVessaTask*, Task, EVessaTaskState, State);

class VESSAGAMEPLAYTASK_API UVessaTaskAsyncListener : public UBlueprintAsyncActionBase
{
	UCLASS_BODY(UVessaTaskAsyncListener, UBlueprintAsyncActionBase, VessaGameplayTask)

public:
	UPROPERTY(OnTaskInitialize)
	FPinResult OnTaskInitialize;
	UPROPERTY(OnTaskUpdate)
	FPinResult OnTaskUpdate;
	UPROPERTY(OnTaskConditionUpdate)
	FPinResult OnTaskConditionUpdate;
	UPROPERTY(OnTaskCompleted)
	FPinResult OnTaskCompleted;
	// A reflected strong reference: while it is set and the listener is reachable, the garbage
	// collector keeps the task alive, even if nothing else holds it.
	UPROPERTY(Task)
	TObjectPtr<UVessaTask> Task;
	UPROPERTY(WorldContext)
	TObjectPtr<UObject> WorldContext;

	UFUNCTION(CreateListener, FUNC_BlueprintCallable, "WorldContextObject", "InTask")
	static UVessaTaskAsyncListener* CreateListener(UObject* WorldContextObject, UVessaTask* InTask);
	UFUNCTION(CreateListenerAndGiveTask, FUNC_BlueprintCallable, "WorldContextObject", "InTaskComponent", "InTaskClass")
	static UVessaTaskAsyncListener* CreateListenerAndGiveTask(UObject* WorldContextObject, UVessaTaskComponent* InTaskComponent,
		TSubclassOf<UVessaTask> InTaskClass);
	UFUNCTION(CreateListenerWithHandle, FUNC_BlueprintCallable, "WorldContextObject", "SpecHandle")
	static UVessaTaskAsyncListener* CreateListenerWithHandle(UObject* WorldContextObject, const FVessaTaskSpecHandle& SpecHandle);

	// The script node calls this after binding its pins; C++ code that uses a factory has to call
	// it itself.
	void Activate() override;

	// The handlers are reflected because a dynamic delegate stores its target as an object and a
	// function name; renaming one means updating whatever binds it.
	UFUNCTION(HandleInitialize, FUNC_None, "InTask")
	void HandleInitialize(UVessaTask* InTask) { OnTaskInitialize.Broadcast(InTask); }
	UFUNCTION(HandleUpdate, FUNC_None, "InTask")
	void HandleUpdate(UVessaTask* InTask) { OnTaskUpdate.Broadcast(InTask); }
	UFUNCTION(HandleConditionUpdate, FUNC_None, "InTask")
	void HandleConditionUpdate(UVessaTask* InTask) { OnTaskConditionUpdate.Broadcast(InTask); }
	UFUNCTION(HandleCompleted, FUNC_None, "InTask")
	void HandleCompleted(UVessaTask* InTask) { OnTaskCompleted.Broadcast(InTask); }

private:
	static UVessaTaskAsyncListener* MakeListener(UObject* WorldContextObject);
};
