#pragma once
// A task (quest): display texts, type, priority, sub-tasks, completion conditions with a
// completion mode, an optional time limit and a state. Script classes extend it and react to
// its states through the BP_ events.
#include "VessaTaskTypes.h"
#include "GameFramework/Actor.h"
#include "Templates/SubclassOf.h"

class UVessaTaskData;
class UVessaTaskType;

class VESSAGAMEPLAYTASK_API UVessaTask : public UObject
{
	UCLASS_BODY(UVessaTask, UObject, VessaGameplayTask, CLASS_Abstract)

public:
	UPROPERTY(OwnerComponent, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaTaskComponent> OwnerComponent;
	UPROPERTY(TaskName, CPF_Edit)
	FName TaskName = FName(TEXT("Task"));
	UPROPERTY(TaskDisplayName, CPF_Edit)
	FText TaskDisplayName = FText::FromString(TEXT("NewTask"));
	UPROPERTY(TaskDesc, CPF_Edit)
	FText TaskDesc = FText::FromString(TEXT("This is a new task."));
	UPROPERTY(TaskType, CPF_Edit)
	TObjectPtr<UVessaTaskType> TaskType;
	UPROPERTY(SubTasks, CPF_Edit)
	TArray<TSubclassOf<UVessaTask>> SubTasks;
	UPROPERTY(bCompletedAutoGiveSubTask, CPF_Edit)
	bool bCompletedAutoGiveSubTask = false;
	UPROPERTY(RelatedActorsClasses, CPF_Edit)
	TArray<TSubclassOf<AActor>> RelatedActorsClasses;
	UPROPERTY(TaskPriority, CPF_Edit)
	EVessaTaskPriority TaskPriority = EVessaTaskPriority::EQTP_Normal;
	UPROPERTY(TaskData, CPF_Edit | CPF_Instanced)
	TObjectPtr<UVessaTaskData> TaskData;
	UPROPERTY(bUseMaximumCompletionTime, CPF_Edit)
	bool bUseMaximumCompletionTime = false;
	UPROPERTY(MaximumCompletionTimeSeconds, CPF_Edit)
	float MaximumCompletionTimeSeconds = 0.0f;
	UPROPERTY(TaskCompletedCondition, CPF_Edit)
	FVessaTaskConditionContainer TaskCompletedCondition;
	// The value an asset holds is the state the task enters when it is given.
	UPROPERTY(TaskState, CPF_Edit)
	EVessaTaskState TaskState = EVessaTaskState::EQTS_Accept;
	UPROPERTY(Payload)
	TObjectPtr<UObject> Payload;
	UPROPERTY(CachedRelatedActors, CPF_Transient)
	TArray<TObjectPtr<AActor>> CachedRelatedActors;
	UPROPERTY(OnTaskUpdate)
	FTaskDelegate OnTaskUpdate;
	UPROPERTY(OnTaskConditionUpdate)
	FTaskDelegate OnTaskConditionUpdate;
	UPROPERTY(OnTaskCompleted)
	FTaskDelegate OnTaskCompleted;
	UPROPERTY(OnTaskRemoved)
	FTaskDelegate OnTaskRemoved;
	UPROPERTY(OnTaskReset)
	FTaskDelegate OnTaskReset;

	// The world of the component that made the task; the default object has none.
	UWorld* GetWorld() const override;

	// Script events: a script class's override runs when it has one, else these defaults.
	UEVENT(BP_TaskReset)
	virtual void BP_TaskReset_Implementation() {}
	UEVENT(BP_TaskRemove)
	virtual void BP_TaskRemove_Implementation() {}
	UEVENT(BP_TaskAccept)
	virtual void BP_TaskAccept_Implementation() {}
	UEVENT(BP_TaskTimeout)
	virtual void BP_TaskTimeout_Implementation() {}
	UEVENT(BP_TaskGoing)
	virtual void BP_TaskGoing_Implementation() {}
	UEVENT(BP_TaskFailed)
	virtual void BP_TaskFailed_Implementation() {}
	UEVENT(BP_TaskCompleted)
	virtual void BP_TaskCompleted_Implementation() {}
	UEVENT(BP_TaskConditionUpdate)
	virtual void BP_TaskConditionUpdate_Implementation() {}
	UEVENT(BP_TaskUpdate)
	virtual void BP_TaskUpdate_Implementation() {}
	UEVENT(BP_TaskInitialize)
	virtual void BP_TaskInitialize_Implementation() {}

	// Called by the component right after it made the task.
	virtual void InitializeTask(UVessaTaskComponent* InOwnerComponent, UObject* InPayload);

	virtual void NotifyTaskCompleted();
	virtual void NotifyTaskAccept();
	virtual void NotifyTaskGoing();
	virtual void NotifyTaskTimeout();
	virtual void NotifyTaskFailed();

	// Assigns the state and runs its effects every time, also when the task already holds it.
	UFUNCTION(SetTaskState, FUNC_BlueprintCallable, "NewState")
	virtual void SetTaskState(EVessaTaskState NewState);

	void NotifyTaskUpdate(bool bConditionUpdate);
	void NotifyTaskRemoved();
	void NotifyTaskReset();

	// Accepted only while the task is accepted or going.
	UFUNCTION(UpdateTaskByName, FUNC_BlueprintCallable, "ConditionNames")
	void UpdateTaskByName(const TArray<FName>& ConditionNames);
	UFUNCTION(CheckTaskCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool CheckTaskCompleted();
	UFUNCTION(SetTaskConditionProgress, FUNC_BlueprintCallable, "InValue")
	void SetTaskConditionProgress(const TMap<FName, int32>& InValue);
	UFUNCTION(ResetTask, FUNC_BlueprintCallable)
	void ResetTask();
	UFUNCTION(RefreshTask, FUNC_BlueprintCallable)
	void RefreshTask();
	UFUNCTION(GetRelatedActors, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<AActor*> GetRelatedActors() const;
	UFUNCTION(GetTaskCondition, FUNC_BlueprintCallable | FUNC_BlueprintPure, "ConditionName")
	UVessaTaskConditionTemplate* GetTaskCondition(FName ConditionName) const;
	UFUNCTION(GetTaskConditions, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<UVessaTaskConditionTemplate*> GetTaskConditions() const;
	UFUNCTION(GetTaskConditionContainer, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaTaskConditionContainer GetTaskConditionContainer() const { return TaskCompletedCondition; }
	UFUNCTION(GetTaskConditionProgress, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TMap<FName, int32> GetTaskConditionProgress() const;
	UFUNCTION(GetSubTasks, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<TSubclassOf<UVessaTask>> GetSubTasks() const { return SubTasks; }
	UFUNCTION(IsCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsCompleted() const { return VessaTask::HasStateBit(TaskState, EVessaTaskState::EQTS_Completed); }
	UFUNCTION(IsFailed, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsFailed() const { return VessaTask::HasStateBit(TaskState, EVessaTaskState::EQTS_Failed); }

	UFUNCTION(GetOwnerComponent, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaTaskComponent* GetOwnerComponent() const { return OwnerComponent; }
	UFUNCTION(GetPayload, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UObject* GetPayload() const { return Payload; }
	UFUNCTION(GetTaskData, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaTaskData* GetTaskData() const { return TaskData; }
	UFUNCTION(GetTaskDesc, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetTaskDesc() const { return TaskDesc; }
	UFUNCTION(GetTaskDisplayName, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetTaskDisplayName() const { return TaskDisplayName; }
	UFUNCTION(GetTaskName, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FName GetTaskName() const { return TaskName; }
	UFUNCTION(GetTaskPriority, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTaskPriority GetTaskPriority() const { return TaskPriority; }
	UFUNCTION(GetTaskState, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTaskState GetTaskState() const { return TaskState; }
	UFUNCTION(GetTaskType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaTaskType* GetTaskType() const { return TaskType; }

private:
	// The first handle of the owner component that holds this task, else the empty handle.
	FVessaTaskSpecHandle FindOwnHandle() const;
	FVessaTaskSpecHandle* FindOwnHandlePtr() const;
};

#include "VessaTaskData.h"
#include "VessaTaskType.h"
