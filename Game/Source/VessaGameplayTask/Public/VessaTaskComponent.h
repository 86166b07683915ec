#pragma once
// The actor component through which an actor holds tasks: one handle per given task, a
// summary state, and a looping world timer (never a tick) that advances the handles' clocks,
// re-applies completion and applies time-outs.
#include "VessaTaskTypes.h"
#include "Components/ActorComponent.h"
#include "Templates/SubclassOf.h"
#include "TimerManager.h"
#include "UObject/WeakObjectPtr.h"

class VESSAGAMEPLAYTASK_API UVessaTaskComponent : public UActorComponent
{
	UCLASS_BODY(UVessaTaskComponent, UActorComponent, VessaGameplayTask)

public:
	DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTaskDelegate, const FVessaTaskSpecHandle&, Handle);

	UVessaTaskComponent();

	UPROPERTY(OnTaskListChanged, CPF_BlueprintAssignable)
	FTaskListDynamicMulticastDelegate OnTaskListChanged;
	// Raised right after OnTaskListChanged, with the component's own container and state.
	FTaskListNativeMulticastDelegate OnTaskListChangedNative;
	UPROPERTY(OnTaskUpdate)
	FTaskDelegate OnTaskUpdate;
	UPROPERTY(OnTaskRemoved)
	FTaskDelegate OnTaskRemoved;
	UPROPERTY(OnTaskReset)
	FTaskDelegate OnTaskReset;
	UPROPERTY(TaskData, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVessaTaskSpecHandleContainer TaskData;
	// Period of the update timer and the time added to every handle per step.
	UPROPERTY(TimerDeltaTime, CPF_Edit)
	float TimerDeltaTime = 0.01f;
	FTimerHandle UpdateTimerHandle;
	UPROPERTY(bUpdateTimerActive, CPF_Transient)
	bool bUpdateTimerActive = false;

	// The empty handle when the class is none, not a task class or already held.
	UFUNCTION(GiveTaskByClass, FUNC_BlueprintCallable, "InClass", "InPayload")
	FVessaTaskSpecHandle GiveTaskByClass(TSubclassOf<UVessaTask> InClass, UObject* InPayload);
	UFUNCTION(HasTaskByClass, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InCheckTaskClass")
	bool HasTaskByClass(TSubclassOf<UVessaTask> InCheckTaskClass) const;
	UFUNCTION(HasTaskByName, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InCheckTaskName")
	bool HasTaskByName(FName InCheckTaskName) const;
	UFUNCTION(GetTaskByClass, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InTaskClass")
	FVessaTaskSpecHandle GetTaskByClass(TSubclassOf<UVessaTask> InTaskClass) const;
	UFUNCTION(GetTaskByName, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InTaskName")
	FVessaTaskSpecHandle GetTaskByName(FName InTaskName) const;
	UFUNCTION(GetTaskArray, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<UVessaTask*> GetTaskArray() const;
	UFUNCTION(GetTaskList, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<FVessaTaskSpecHandle> GetTaskList() const { return TaskData.Handles; }
	UFUNCTION(GetTaskData, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaTaskSpecHandleContainer GetTaskData() const { return TaskData; }
	UFUNCTION(RemoveTaskByClass, FUNC_BlueprintCallable, "InRemoveTaskClass")
	bool RemoveTaskByClass(TSubclassOf<UVessaTask> InRemoveTaskClass);
	UFUNCTION(RemoveTaskByName, FUNC_BlueprintCallable, "InRemoveTaskName")
	bool RemoveTaskByName(FName InRemoveTaskName);
	UFUNCTION(ResetTask, FUNC_BlueprintCallable, "InTask")
	void ResetTask(UVessaTask* InTask);
	UFUNCTION(ResetTaskByClass, FUNC_BlueprintCallable, "InClass")
	void ResetTaskByClass(TSubclassOf<UVessaTask> InClass);
	UFUNCTION(ResetTaskByName, FUNC_BlueprintCallable, "InName")
	void ResetTaskByName(FName InName);
	UFUNCTION(UpdateTask, FUNC_BlueprintCallable, "TaskName", "InConditionNames")
	void UpdateTask(FName TaskName, const TArray<FName>& InConditionNames);
	UFUNCTION(UpdateTaskByClass, FUNC_BlueprintCallable, "InClass", "InConditionNames")
	void UpdateTaskByClass(TSubclassOf<UVessaTask> InClass, const TArray<FName>& InConditionNames);
	UFUNCTION(InitializeTaskList, FUNC_BlueprintCallable, "NewList")
	void InitializeTaskList(const FVessaTaskSpecHandleContainer& NewList);
	UFUNCTION(ClearTasks, FUNC_BlueprintCallable)
	void ClearTasks();

	void StartUpdateTimer();
	void StopUpdateTimerIfDone();
	void BroadcastTaskListChanged();

	// Index of the first handle holding the task, or -1.
	int32 FindHandleIndexOfTask(const UVessaTask* InTask) const;

	void EndPlay(EEndPlayReason::Type Reason) override;
	void BeginDestroy() override;

private:
	int32 FindHandleIndexByClass(UClass* InClass) const;
	int32 FindHandleIndexByName(FName InName) const;
	void ResetHandleAt(int32 Index);
	void OnUpdateTimer();
	void StopUpdateTimer();

	TWeakObjectPtr<UWorld> TimerWorld;
	// The classes whose tasks are initialising inside GiveTaskByClass.
	TArray<UClass*> ClassesBeingGiven;
};
