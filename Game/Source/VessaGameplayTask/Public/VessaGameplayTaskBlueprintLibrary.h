/*
 * Offers the task system's operations as static functions that C++ and script graphs share, with
 * no state of their own. Handles are plain values, so getters and finders return copies, and a
 * change reaches a container just when that container, or the handle inside it, is passed by
 * reference. UVessaTaskComponent runs its own list through the same container functions: it adds,
 * removes and clears handles here, and its timer passes the list to UpdateContainerHandles.
 * Functions flagged as pure take no execution pin in a graph; those that change their argument are
 * callable without that flag.
 */
#pragma once
// What scripts reach of the task system: handles, handle containers, condition containers,
// task arrays, components, GUIDs and save data. Containers and handles given to the mutating
// functions change in place.
#include "VessaTaskTypes.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Templates/SubclassOf.h"

class AActor;
class UVessaTaskData;

class VESSAGAMEPLAYTASK_API UVessaGameplayTaskBlueprintLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaGameplayTaskBlueprintLibrary, UBlueprintFunctionLibrary, VessaGameplayTask)

public:
	// Handles.
	UFUNCTION(GetHandleGuid, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static FGuid GetHandleGuid(const FVessaTaskSpecHandle& Handle) { return Handle.Guid; }
	// Null when the handle holds no task, so test the result before use.
	UFUNCTION(GetHandleTask, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static UVessaTask* GetHandleTask(const FVessaTaskSpecHandle& Handle) { return Handle.Task; }
	// The owner as recorded in the handle; GiveTaskByClass copies it from the task after
	// initialising it.
	UFUNCTION(GetHandleTaskOwnerComponent, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static UVessaTaskComponent* GetHandleTaskOwnerComponent(const FVessaTaskSpecHandle& Handle) { return Handle.OwnerComponent; }
	// For a task with a time limit, a reset through the component sets this to the current local
	// time.
	UFUNCTION(GetHandleStartTime, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static FDateTime GetHandleStartTime(const FVessaTaskSpecHandle& Handle) { return Handle.StartTime; }
	UFUNCTION(GetHandleRunningTime, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static FTimespan GetHandleRunningTime(const FVessaTaskSpecHandle& Handle) { return Handle.RunningTime; }
	// A component reset puts this back to tick 0 for a task with a time limit.
	UFUNCTION(GetHandleEndTime, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static FDateTime GetHandleEndTime(const FVessaTaskSpecHandle& Handle) { return Handle.EndTime; }
	// Writes to the handle passed in. A handle fetched with GetTaskByClass or a container finder
	// is a copy, so setting its time leaves the listed one as it was.
	UFUNCTION(SetHandleStartTime, FUNC_BlueprintCallable, "Handle", "InTime")
	static void SetHandleStartTime(FVessaTaskSpecHandle& Handle, FDateTime InTime) { Handle.StartTime = InTime; }
	// A plain assignment: StartTime and RunningTime are not adjusted, and a time before StartTime
	// is taken as it is.
	UFUNCTION(SetHandleEndTime, FUNC_BlueprintCallable, "Handle", "InTime")
	static void SetHandleEndTime(FVessaTaskSpecHandle& Handle, FDateTime InTime) { Handle.EndTime = InTime; }
	// Replaces the time, where AddHandleTime adds to it: from 30 seconds, setting 10 gives 10 and
	// adding 10 gives 40.
	UFUNCTION(SetHandleRunningTime, FUNC_BlueprintCallable, "Handle", "InTime")
	static void SetHandleRunningTime(FVessaTaskSpecHandle& Handle, FTimespan InTime) { Handle.RunningTime = InTime; }
	// A negative span takes time away and nothing stops it at zero: 5 seconds plus -8 leaves -3.
	UFUNCTION(AddHandleTime, FUNC_BlueprintCallable, "Handle", "InTime")
	static void AddHandleTime(FVessaTaskSpecHandle& Handle, FTimespan InTime) { Handle.RunningTime += InTime; }
	UFUNCTION(AddHandleTimeWithSeconds, FUNC_BlueprintCallable, "Handle", "InSeconds")
	static void AddHandleTimeWithSeconds(FVessaTaskSpecHandle& Handle, float InSeconds);
	// A handle without a task reads as Initialized, just like a task in that state; use
	// GetHandleTask to tell the two apart.
	UFUNCTION(GetHandleState, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static EVessaTaskState GetHandleState(const FVessaTaskSpecHandle& Handle) { return Handle.GetState(); }
	// The map is returned by value, so adding or removing entries does not change the task. Its
	// values are pointers, though, so a call on a condition acts on the object itself and not on a
	// copy.
	UFUNCTION(GetHandleConditions, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static TMap<FName, UVessaTaskConditionTemplate*> GetHandleConditions(const FVessaTaskSpecHandle& Handle);
	UFUNCTION(GetHandleTaskCondition, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle", "ConditionName")
	static UVessaTaskConditionTemplate* GetHandleTaskCondition(const FVessaTaskSpecHandle& Handle, FName ConditionName);
	// RemoveTaskByClass uses the same IsValid test to tell a found handle from the empty one a
	// failed lookup returns.
	UFUNCTION(IsHandleValid, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static bool IsHandleValid(const FVessaTaskSpecHandle& Handle) { return Handle.IsValid(); }
	UFUNCTION(IsHandleCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static bool IsHandleCompleted(const FVessaTaskSpecHandle& Handle);
	UFUNCTION(IsHandleFailed, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static bool IsHandleFailed(const FVessaTaskSpecHandle& Handle);
	// The local clock has reached StartTime plus the task's maximum time.
	UFUNCTION(IsHandleTimeout, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static bool IsHandleTimeout(const FVessaTaskSpecHandle& Handle);
	UFUNCTION(IsHandleUseMaximumTime, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Handle")
	static bool IsHandleUseMaximumTime(const FVessaTaskSpecHandle& Handle);
	// Works on the handle passed in, so on a copy the listed handle's times do not advance, while
	// the task behind both is the same object.
	UFUNCTION(UpdateHandle, FUNC_BlueprintCallable, "Handle", "DeltaTime")
	static void UpdateHandle(FVessaTaskSpecHandle& Handle, float DeltaTime);

	// Comparisons.
	UFUNCTION(EqualEqual_TaskHandleTask, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool EqualEqual_TaskHandleTask(const FVessaTaskSpecHandle& A, UVessaTask* B);
	// Defined as the negation of its counterpart, so the two cannot disagree, whatever the handle
	// or B holds.
	UFUNCTION(NotEqual_TaskHandleTask, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool NotEqual_TaskHandleTask(const FVessaTaskSpecHandle& A, UVessaTask* B) { return !EqualEqual_TaskHandleTask(A, B); }
	UFUNCTION(EqualEqual_TaskHandleTaskClass, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool EqualEqual_TaskHandleTaskClass(const FVessaTaskSpecHandle& A, TSubclassOf<UVessaTask> B);
	UFUNCTION(NotEqual_TaskHandleTaskClass, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool NotEqual_TaskHandleTaskClass(const FVessaTaskSpecHandle& A, TSubclassOf<UVessaTask> B) { return !EqualEqual_TaskHandleTaskClass(A, B); }
	// Compares GUIDs and nothing else. A copy taken before a reset still equals the listed handle
	// afterwards, although their times differ.
	UFUNCTION(EqualEqual_TaskHandleTaskHandle, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool EqualEqual_TaskHandleTaskHandle(const FVessaTaskSpecHandle& A, const FVessaTaskSpecHandle& B) { return A.Guid == B.Guid; }
	// Repeats the GUID test instead of calling its counterpart, so a change to what makes handles
	// equal has to be made in both.
	UFUNCTION(NotEqual_TaskHandleTaskHandle, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool NotEqual_TaskHandleTaskHandle(const FVessaTaskSpecHandle& A, const FVessaTaskSpecHandle& B) { return !(A.Guid == B.Guid); }
	UFUNCTION(EqualEqual_TaskHandleTaskName, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool EqualEqual_TaskHandleTaskName(const FVessaTaskSpecHandle& A, FName B);
	UFUNCTION(NotEqual_TaskHandleTaskName, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	static bool NotEqual_TaskHandleTaskName(const FVessaTaskSpecHandle& A, FName B) { return !EqualEqual_TaskHandleTaskName(A, B); }

	// Filters: new arrays in the input order; states compare as whole values.
	UFUNCTION(FilterContainerHandlesByTaskPriority, FUNC_BlueprintCallable, "Container", "InPriority")
	static TArray<FVessaTaskSpecHandle> FilterContainerHandlesByTaskPriority(const FVessaTaskSpecHandleContainer& Container, EVessaTaskPriority InPriority);
	// States are bit flags, and UVessaTask::IsCompleted tests one bit. A task that has the
	// completed bit together with another one counts as completed there, but does not match a
	// filter for EQTS_Completed alone.
	UFUNCTION(FilterContainerHandlesByTaskState, FUNC_BlueprintCallable, "Container", "InState")
	static TArray<FVessaTaskSpecHandle> FilterContainerHandlesByTaskState(const FVessaTaskSpecHandleContainer& Container, EVessaTaskState InState);
	UFUNCTION(FilterContainerHandlesByTaskType, FUNC_BlueprintCallable, "Container", "InTaskType")
	static TArray<FVessaTaskSpecHandle> FilterContainerHandlesByTaskType(const FVessaTaskSpecHandleContainer& Container, UVessaTaskType* InTaskType);
	// Takes and returns a plain array, so filters can be chained: the handles of one priority can
	// go on to FilterHandlesByState and then to FilterHandlesByType.
	UFUNCTION(FilterHandlesByPriority, FUNC_BlueprintCallable, "Handles", "Priority")
	static TArray<FVessaTaskSpecHandle> FilterHandlesByPriority(const TArray<FVessaTaskSpecHandle>& Handles, EVessaTaskPriority Priority);
	UFUNCTION(FilterHandlesByState, FUNC_BlueprintCallable, "Handles", "State")
	static TArray<FVessaTaskSpecHandle> FilterHandlesByState(const TArray<FVessaTaskSpecHandle>& Handles, EVessaTaskState State);
	UFUNCTION(FilterHandlesByType, FUNC_BlueprintCallable, "Handles", "TaskType")
	static TArray<FVessaTaskSpecHandle> FilterHandlesByType(const TArray<FVessaTaskSpecHandle>& Handles, UVessaTaskType* TaskType);
	// Works on task pointers such as GetTaskArray returns, for callers that have no need of the
	// handles and their times.
	UFUNCTION(FilterTasksByPriority, FUNC_BlueprintCallable, "Tasks", "Priority")
	static TArray<UVessaTask*> FilterTasksByPriority(const TArray<UVessaTask*>& Tasks, EVessaTaskPriority Priority);
	UFUNCTION(FilterTasksByState, FUNC_BlueprintCallable, "Tasks", "State")
	static TArray<UVessaTask*> FilterTasksByState(const TArray<UVessaTask*>& Tasks, EVessaTaskState State);
	UFUNCTION(FilterTasksByType, FUNC_BlueprintCallable, "Tasks", "TaskType")
	static TArray<UVessaTask*> FilterTasksByType(const TArray<UVessaTask*>& Tasks, UVessaTaskType* TaskType);

	// Handle containers.
	UFUNCTION(AddContainerHandle, FUNC_BlueprintCallable, "Container", "InHandle")
	static FVessaTaskSpecHandle AddContainerHandle(FVessaTaskSpecHandleContainer& Container, const FVessaTaskSpecHandle& InHandle);
	// The component calls NotifyTaskRemoved on the task before this and broadcasts the changed
	// list after it. Code that removes from a component's list should go through the component to
	// keep that order.
	UFUNCTION(RemoveContainerHandle, FUNC_BlueprintCallable, "Container", "InHandle")
	static bool RemoveContainerHandle(FVessaTaskSpecHandleContainer& Container, const FVessaTaskSpecHandle& InHandle);
	// InitializeTaskList copies its input before calling this, because the input may be the very
	// container being cleared.
	UFUNCTION(ClearContainerHandles, FUNC_BlueprintCallable, "Container")
	static void ClearContainerHandles(FVessaTaskSpecHandleContainer& Container);
	// The component calls this with its timer period and reads ContainerState straight afterwards
	// to decide whether the timer stops, so the state has to be current on return.
	UFUNCTION(UpdateContainerHandles, FUNC_BlueprintCallable, "Container", "DeltaTime")
	static void UpdateContainerHandles(FVessaTaskSpecHandleContainer& Container, float DeltaTime);
	UFUNCTION(BuildContainerTaskArray, FUNC_BlueprintCallable, "Container")
	static TArray<UVessaTask*> BuildContainerTaskArray(const FVessaTaskSpecHandleContainer& Container);
	UFUNCTION(SetContainerHandles, FUNC_BlueprintCallable, "Container", "InHandles")
	static int32 SetContainerHandles(FVessaTaskSpecHandleContainer& Container, const TArray<FVessaTaskSpecHandle>& InHandles);
	// Editing the returned array leaves the container unchanged; hand it to SetContainerHandles to
	// put the edit in place.
	UFUNCTION(GetContainerHandles, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static TArray<FVessaTaskSpecHandle> GetContainerHandles(const FVessaTaskSpecHandleContainer& Container) { return Container.Handles; }
	// Takes a task object despite its name; FindContainerHandleByTaskClass is the one that takes a
	// class.
	UFUNCTION(FindContainerHandleByClass, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container", "InTask")
	static FVessaTaskSpecHandle FindContainerHandleByClass(const FVessaTaskSpecHandleContainer& Container, UVessaTask* InTask);
	UFUNCTION(FindContainerHandleByTaskClass, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container", "InClass")
	static FVessaTaskSpecHandle FindContainerHandleByTaskClass(const FVessaTaskSpecHandleContainer& Container, TSubclassOf<UVessaTask> InClass);
	UFUNCTION(FindContainerHandleByTaskName, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container", "InName")
	static FVessaTaskSpecHandle FindContainerHandleByTaskName(const FVessaTaskSpecHandleContainer& Container, FName InName);
	UFUNCTION(FindContainerHandleIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container", "InHandle")
	static int32 FindContainerHandleIndex(const FVessaTaskSpecHandleContainer& Container, const FVessaTaskSpecHandle& InHandle);
	UFUNCTION(IsContainerEmpty, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static bool IsContainerEmpty(const FVessaTaskSpecHandleContainer& Container);
	UFUNCTION(IsContainerNoCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static bool IsContainerNoCompleted(const FVessaTaskSpecHandleContainer& Container);
	UFUNCTION(IsContainerSomeCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static bool IsContainerSomeCompleted(const FVessaTaskSpecHandleContainer& Container);
	UFUNCTION(IsContainerAllCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static bool IsContainerAllCompleted(const FVessaTaskSpecHandleContainer& Container);

	// Condition containers.
	UFUNCTION(ConditionCompletedCount, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static int32 ConditionCompletedCount(const FVessaTaskConditionContainer& Container);
	UFUNCTION(IsConditionsCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static bool IsConditionsCompleted(const FVessaTaskConditionContainer& Container);
	UFUNCTION(GetConditionByName, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container", "InConditionName")
	static UVessaTaskConditionTemplate* GetConditionByName(const FVessaTaskConditionContainer& Container, FName InConditionName);
	// Takes the container by non-const reference and is not pure, so a graph runs it when
	// execution reaches the node and not whenever a result is read.
	UFUNCTION(UpdateConditionByName, FUNC_BlueprintCallable, "Container", "InConditionName")
	static bool UpdateConditionByName(FVessaTaskConditionContainer& Container, FName InConditionName);
	UFUNCTION(ResetConditionContainer, FUNC_BlueprintCallable, "Container")
	static void ResetConditionContainer(FVessaTaskConditionContainer& Container);
	UFUNCTION(GetConditions, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static TArray<UVessaTaskConditionTemplate*> GetConditions(const FVessaTaskConditionContainer& Container);
	// Keeps the names that GetConditions drops. The map is a copy, the conditions in it are not.
	UFUNCTION(GetConditionMapping, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Container")
	static TMap<FName, UVessaTaskConditionTemplate*> GetConditionMapping(const FVessaTaskConditionContainer& Container);

	// Components and task data.
	UFUNCTION(GetVessaTaskComponent, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Actor")
	static UVessaTaskComponent* GetVessaTaskComponent(AActor* Actor);
	UFUNCTION(GetVessaTaskComponents, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Actor")
	static TArray<UVessaTaskComponent*> GetVessaTaskComponents(AActor* Actor);
	// Takes an object and a class separately; the result has the base type UVessaTaskData, so
	// callers cast it for members of a derived one.
	UFUNCTION(GetTaskData, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InTask", "InTaskClass")
	static UVessaTaskData* GetTaskData(UVessaTask* InTask, UClass* InTaskClass);

	// GUIDs and save data.
	UFUNCTION(GetVessaTaskGuid, FUNC_BlueprintCallable, "InTaskClass")
	static FGuid GetVessaTaskGuid(TSubclassOf<UVessaTask> InTaskClass);
	// The reverse of GetVessaTaskGuid, going from a GUID to a class.
	// UVessaGameplayTaskSetting::TaskMapping is keyed the other way, by class.
	UFUNCTION(GetVessaTaskClassByGUID, FUNC_BlueprintCallable | FUNC_BlueprintPure, "Guid")
	static TSubclassOf<UVessaTask> GetVessaTaskClassByGUID(const FGuid& Guid);
	UFUNCTION(ConstructVessaGameplayTaskSaveData, FUNC_BlueprintCallable, "Tasks")
	static FVessaTaskSaveData ConstructVessaGameplayTaskSaveData(const TArray<UVessaTask*>& Tasks);
	// The counterpart of ConstructVessaGameplayTaskSaveData: it takes save data and returns tasks.
	// Data is const here, so "Destruct" does not mean that it is used up.
	UFUNCTION(DestructVessaGameplayTaskSaveData, FUNC_BlueprintCallable, "Data")
	static TArray<UVessaTask*> DestructVessaGameplayTaskSaveData(const FVessaTaskSaveData& Data);

	// The handle's task has its completed bit: re-apply completion; else a time that is up
	// times it out again. Shared by the container update and UpdateHandle.
	static void ApplyHandleStep(FVessaTaskSpecHandle& Handle, int64 DeltaTicks);
};
