/*
 * Offers scripts static helpers for task handles, handle containers, conditions and saved
 * progress. A handle is a value that points to a shared task, so copying one copies its times but
 * not the task. Time enters through UpdateHandle or UpdateContainerHandles and reaches
 * ApplyHandleStep, which may time the task out and so run handlers that change the container.
 * ContainerState is stored, not worked out on demand: adding, clearing and updating write it, and
 * the IsContainer checks only read it. Saving turns task classes into Guids through the settings'
 * TaskMapping, and loading looks them up the other way.
 */
#include "VessaGameplayTaskBlueprintLibrary.h"

#include "GameFramework/Actor.h"
#include "VessaGameplayTaskSetting.h"
#include "VessaTaskData.h"

// FTimespan's integer constructor takes ticks of 100 nanoseconds, so seconds are converted first;
// half a second is 5,000,000 ticks. Only the handle passed in changes: on a copy taken from a
// container, the container's entry keeps its old time.
void UVessaGameplayTaskBlueprintLibrary::AddHandleTimeWithSeconds(FVessaTaskSpecHandle& Handle, float InSeconds)
{
	Handle.RunningTime += FTimespan(VessaTask::SecondsToTicks(InSeconds));
}

// The map is a new one, so adding or removing entries leaves the task alone, but the conditions in
// it are the task's own objects. A handle without a task gives an empty map.
TMap<FName, UVessaTaskConditionTemplate*> UVessaGameplayTaskBlueprintLibrary::GetHandleConditions(const FVessaTaskSpecHandle& Handle)
{
	return Handle.Task ? GetConditionMapping(Handle.Task->TaskCompletedCondition) : TMap<FName, UVessaTaskConditionTemplate*>();
}

UVessaTaskConditionTemplate* UVessaGameplayTaskBlueprintLibrary::GetHandleTaskCondition(const FVessaTaskSpecHandle& Handle, FName ConditionName)
{
	return Handle.Task ? Handle.Task->GetTaskCondition(ConditionName) : nullptr;
}

bool UVessaGameplayTaskBlueprintLibrary::IsHandleCompleted(const FVessaTaskSpecHandle& Handle)
{
	return Handle.Task && Handle.Task->IsCompleted();
}

// Tests for the Failed bit, whereas FilterHandlesByState compares the whole state value.
bool UVessaGameplayTaskBlueprintLibrary::IsHandleFailed(const FVessaTaskSpecHandle& Handle)
{
	return Handle.Task && VessaTask::HasStateBit(Handle.GetState(), EVessaTaskState::EQTS_Failed);
}

// Measures the wall clock from StartTime and ignores RunningTime, so time in which no update ran
// counts too. With a start at 12:00:00 and a limit of 90 seconds it turns true at exactly
// 12:01:30. It does not ask whether the task has already completed; ApplyHandleStep checks that
// first.
bool UVessaGameplayTaskBlueprintLibrary::IsHandleTimeout(const FVessaTaskSpecHandle& Handle)
{
	const UVessaTask* Task = Handle.Task;
	if (!Task || !Task->bUseMaximumCompletionTime) return false;
	return FDateTime::Now() >= Handle.StartTime + FTimespan(VessaTask::SecondsToTicks(Task->MaximumCompletionTimeSeconds));
}

bool UVessaGameplayTaskBlueprintLibrary::IsHandleUseMaximumTime(const FVessaTaskSpecHandle& Handle)
{
	return Handle.Task && Handle.Task->bUseMaximumCompletionTime;
}

// Adds the step to the handle's running time, then times the task out if its limit has passed. The
// time is added even when the handle has no task or the task has ended.
void UVessaGameplayTaskBlueprintLibrary::ApplyHandleStep(FVessaTaskSpecHandle& Handle, int64 DeltaTicks)
{
	Handle.RunningTime += FTimespan(DeltaTicks);
	// Held: the state change below may move or drop the handle.
	UVessaTask* Task = Handle.Task;
	if (!Task) return;
	// Completion and time-out happen once: entering them again on every step would give the
	// sub-tasks again, move the end time and repeat every event.
	if (Task->IsCompleted() || VessaTask::HasStateBit(Task->TaskState, EVessaTaskState::EQTS_Timeout)) return;
	// This is the last use of Handle. SetTaskState runs handlers that may change the array it
	// lives in, so nothing after that call may read it.
	if (IsHandleTimeout(Handle))
		Task->SetTaskState(EVessaTaskState::EQTS_Timeout);
}

// Steps a single handle and leaves any container's state as it was; only UpdateContainerHandles
// counts the handles again.
void UVessaGameplayTaskBlueprintLibrary::UpdateHandle(FVessaTaskSpecHandle& Handle, float DeltaTime)
{
	ApplyHandleStep(Handle, VessaTask::SecondsToTicks(DeltaTime));
}

// A null B never matches, not even a handle whose own task is null.
bool UVessaGameplayTaskBlueprintLibrary::EqualEqual_TaskHandleTask(const FVessaTaskSpecHandle& A, UVessaTask* B)
{
	return B && A.Task && A.Task == B;
}

// Compares the exact class, so a task of a derived class does not match its parent.
bool UVessaGameplayTaskBlueprintLibrary::EqualEqual_TaskHandleTaskClass(const FVessaTaskSpecHandle& A, TSubclassOf<UVessaTask> B)
{
	UClass* Class = B.Get();
	return Class && A.Task && A.Task->GetClass() == Class;
}

// FName comparison ignores case. A None name matches a task whose TaskName is None, but never a
// handle without a task.
bool UVessaGameplayTaskBlueprintLibrary::EqualEqual_TaskHandleTaskName(const FVessaTaskSpecHandle& A, FName B)
{
	return A.Task && A.Task->TaskName == B;
}

// The three container filters pass the handle array to the matching array filter, and
// ContainerState plays no part in the result.
TArray<FVessaTaskSpecHandle> UVessaGameplayTaskBlueprintLibrary::FilterContainerHandlesByTaskPriority(
	const FVessaTaskSpecHandleContainer& Container, EVessaTaskPriority InPriority)
{
	return FilterHandlesByPriority(Container.Handles, InPriority);
}

TArray<FVessaTaskSpecHandle> UVessaGameplayTaskBlueprintLibrary::FilterContainerHandlesByTaskState(
	const FVessaTaskSpecHandleContainer& Container, EVessaTaskState InState)
{
	return FilterHandlesByState(Container.Handles, InState);
}

TArray<FVessaTaskSpecHandle> UVessaGameplayTaskBlueprintLibrary::FilterContainerHandlesByTaskType(
	const FVessaTaskSpecHandleContainer& Container, UVessaTaskType* InTaskType)
{
	return FilterHandlesByType(Container.Handles, InTaskType);
}

// Returns copies in their original order. Changing a returned handle's times does not reach the
// source array, though its task is the same object.
TArray<FVessaTaskSpecHandle> UVessaGameplayTaskBlueprintLibrary::FilterHandlesByPriority(const TArray<FVessaTaskSpecHandle>& Handles, EVessaTaskPriority Priority)
{
	TArray<FVessaTaskSpecHandle> Result;
	for (const FVessaTaskSpecHandle& Handle : Handles)
		if (Handle.Task && Handle.Task->TaskPriority == Priority) Result.Add(Handle);
	return Result;
}

// Compares for equality, so a state with several bits set matches only that same combination. A
// handle without a task is not skipped here; it is judged by what GetState returns for it.
TArray<FVessaTaskSpecHandle> UVessaGameplayTaskBlueprintLibrary::FilterHandlesByState(const TArray<FVessaTaskSpecHandle>& Handles, EVessaTaskState State)
{
	TArray<FVessaTaskSpecHandle> Result;
	for (const FVessaTaskSpecHandle& Handle : Handles)
		if (Handle.GetState() == State) Result.Add(Handle);
	return Result;
}

// Types are compared by pointer. A null TaskType therefore selects the tasks that have no type,
// while handles without a task are still left out.
TArray<FVessaTaskSpecHandle> UVessaGameplayTaskBlueprintLibrary::FilterHandlesByType(const TArray<FVessaTaskSpecHandle>& Handles, UVessaTaskType* TaskType)
{
	TArray<FVessaTaskSpecHandle> Result;
	for (const FVessaTaskSpecHandle& Handle : Handles)
		if (Handle.Task && Handle.Task->TaskType == TaskType) Result.Add(Handle);
	return Result;
}

// Null entries are dropped, so the result can be walked without null checks.
TArray<UVessaTask*> UVessaGameplayTaskBlueprintLibrary::FilterTasksByPriority(const TArray<UVessaTask*>& Tasks, EVessaTaskPriority Priority)
{
	TArray<UVessaTask*> Result;
	for (UVessaTask* Task : Tasks)
		if (Task && Task->TaskPriority == Priority) Result.Add(Task);
	return Result;
}

TArray<UVessaTask*> UVessaGameplayTaskBlueprintLibrary::FilterTasksByState(const TArray<UVessaTask*>& Tasks, EVessaTaskState State)
{
	TArray<UVessaTask*> Result;
	for (UVessaTask* Task : Tasks)
		if (Task && Task->TaskState == State) Result.Add(Task);
	return Result;
}

// As with handles, a null TaskType picks the tasks that have no type.
TArray<UVessaTask*> UVessaGameplayTaskBlueprintLibrary::FilterTasksByType(const TArray<UVessaTask*>& Tasks, UVessaTaskType* TaskType)
{
	TArray<UVessaTask*> Result;
	for (UVessaTask* Task : Tasks)
		if (Task && Task->TaskType == TaskType) Result.Add(Task);
	return Result;
}

// Stores a new handle built from InHandle and returns a copy of it. The Guid and StartTime are
// new, so a time limit counts from this call, while the running and end times are carried over.
// Use the returned handle for later lookups, since InHandle's Guid is not the one stored. Adding
// the same task twice makes two entries with different Guids.
FVessaTaskSpecHandle UVessaGameplayTaskBlueprintLibrary::AddContainerHandle(FVessaTaskSpecHandleContainer& Container, const FVessaTaskSpecHandle& InHandle)
{
	FVessaTaskSpecHandle Handle;
	Handle.Guid = FGuid::NewGuid();
	Handle.Task = InHandle.Task;
	Handle.OwnerComponent = InHandle.OwnerComponent;
	Handle.StartTime = FDateTime::Now();
	Handle.RunningTime = InHandle.RunningTime;
	Handle.EndTime = InHandle.EndTime;
	Container.Handles.Add(Handle);

	// Counted after the add, so there is at least one handle and "none" and "all" cannot both
	// hold. With two of three tasks completed the state is SomeCompleted. A handle without a task
	// counts towards the total but never as completed, so it rules out AllCompleted.
	int32 Completed = 0;
	for (const FVessaTaskSpecHandle& Each : Container.Handles)
		if (Each.Task && Each.Task->IsCompleted()) ++Completed;
	Container.ContainerState = Completed == 0 ? EVessaTaskSpecHandleContainerState::NoCompleted
		: Completed == Container.Handles.Num() ? EVessaTaskSpecHandleContainerState::AllCompleted
											   : EVessaTaskSpecHandleContainerState::SomeCompleted;
	return Handle;
}

// Matches by Guid alone, so another handle to the same task stays. It raises no removal notice,
// unlike ClearContainerHandles.
bool UVessaGameplayTaskBlueprintLibrary::RemoveContainerHandle(FVessaTaskSpecHandleContainer& Container, const FVessaTaskSpecHandle& InHandle)
{
	const FGuid Guid = InHandle.Guid;
	TArray<FVessaTaskSpecHandle> Kept;
	for (const FVessaTaskSpecHandle& Handle : Container.Handles)
		if (!(Handle.Guid == Guid)) Kept.Add(Handle);
	// Compared before the move below, which leaves Kept without its elements.
	const bool bRemoved = Kept.Num() != Container.Handles.Num();
	Container.Handles = std::move(Kept);
	return bRemoved;
}

void UVessaGameplayTaskBlueprintLibrary::ClearContainerHandles(FVessaTaskSpecHandleContainer& Container)
{
	// Taken before the first notice: handlers may give or remove tasks meanwhile.
	const TArray<UVessaTask*> Tasks = BuildContainerTaskArray(Container);
	// The notices go out while the handles are still in place, because NotifyTaskRemoved looks up
	// the task's handle in its owner's TaskData. After the reset, that lookup in the same
	// container would find nothing and listeners would get a default handle.
	for (UVessaTask* Task : Tasks)
		if (Task) Task->NotifyTaskRemoved();
	Container.Handles.Reset();
	Container.ContainerState = EVessaTaskSpecHandleContainerState::Empty;
}

// Advances every handle by the same step, times out the tasks whose limit has passed, and then
// works out the container's state from what it counted on the way.
void UVessaGameplayTaskBlueprintLibrary::UpdateContainerHandles(FVessaTaskSpecHandleContainer& Container, float DeltaTime)
{
	if (Container.Handles.Num() == 0)
	{
		Container.ContainerState = EVessaTaskSpecHandleContainerState::Empty;
		return;
	}
	const int64 DeltaTicks = VessaTask::SecondsToTicks(DeltaTime);
	int32 Completed = 0;
	// Time-limited tasks that have neither completed nor timed out: while one is left, its clock
	// still has to be watched.
	int32 TimeLimitedRunning = 0;
	// By index, looked up afresh each time: a handler inside a step may add or remove handles.
	// Handles added during the walk are visited in the same step.
	for (int32 Index = 0; Index < Container.Handles.Num(); ++Index)
	{
		// A copy, because a reference into the array would dangle if a handler made the array
		// grow.
		FVessaTaskSpecHandle Step = Container.Handles[Index];
		// Written to the stored entry before any handler can run, since the index may mean another
		// handle afterwards.
		Container.Handles[Index].RunningTime += FTimespan(DeltaTicks);
		Step.RunningTime = Container.Handles[Index].RunningTime;
		UVessaTask* Task = Step.Task;
		// A handle without a task gains running time but takes no part in the counts.
		if (!Task) continue;
		// The time has already been added, so a step of zero leaves only the time-out check to
		// run.
		ApplyHandleStep(Step, 0);
		// Asked of the task after the step, through the local pointer, because a handler may have
		// removed its handle by now.
		if (Task->IsCompleted())
			++Completed;
		else if (Task->bUseMaximumCompletionTime && !VessaTask::HasStateBit(Task->TaskState, EVessaTaskState::EQTS_Timeout))
			++TimeLimitedRunning;
	}
	// The first test wins whenever no limited task is still running, including when no task has a
	// limit at all. One completed task beside one running limited task gives SomeCompleted; the
	// running limited task alone gives NoCompleted.
	Container.ContainerState = TimeLimitedRunning == 0 ? EVessaTaskSpecHandleContainerState::AllUseMaximumTimeCompleted
		: Completed > 0 ? EVessaTaskSpecHandleContainerState::SomeCompleted
						: EVessaTaskSpecHandleContainerState::NoCompleted;
}

// Null tasks are kept, so each position matches the one in Container.Handles; callers have to
// check the entries.
TArray<UVessaTask*> UVessaGameplayTaskBlueprintLibrary::BuildContainerTaskArray(const FVessaTaskSpecHandleContainer& Container)
{
	TArray<UVessaTask*> Result;
	for (const FVessaTaskSpecHandle& Handle : Container.Handles) Result.Add(Handle.Task);
	return Result;
}

// Replaces the whole list and keeps each handle's Guid and times as given, unlike
// AddContainerHandle. ContainerState is not worked out here; the next UpdateContainerHandles does
// that.
int32 UVessaGameplayTaskBlueprintLibrary::SetContainerHandles(FVessaTaskSpecHandleContainer& Container, const TArray<FVessaTaskSpecHandle>& InHandles)
{
	Container.Handles = InHandles;
	return Container.Handles.Num();
}

// Looks for this very task object, not for its class, and returns a copy of the first match. A
// miss gives a default handle.
FVessaTaskSpecHandle UVessaGameplayTaskBlueprintLibrary::FindContainerHandleByClass(const FVessaTaskSpecHandleContainer& Container, UVessaTask* InTask)
{
	if (!InTask) return FVessaTaskSpecHandle();
	for (const FVessaTaskSpecHandle& Handle : Container.Handles)
		if (Handle.Task == InTask) return Handle;
	return FVessaTaskSpecHandle();
}

// The class must match exactly, so a handle to a derived task is passed over.
FVessaTaskSpecHandle UVessaGameplayTaskBlueprintLibrary::FindContainerHandleByTaskClass(const FVessaTaskSpecHandleContainer& Container,
	TSubclassOf<UVessaTask> InClass)
{
	UClass* Class = InClass.Get();
	if (!Class) return FVessaTaskSpecHandle();
	for (const FVessaTaskSpecHandle& Handle : Container.Handles)
		if (Handle.Task && Handle.Task->GetClass() == Class) return Handle;
	return FVessaTaskSpecHandle();
}

// Names need not be unique; the first handle in container order wins.
FVessaTaskSpecHandle UVessaGameplayTaskBlueprintLibrary::FindContainerHandleByTaskName(const FVessaTaskSpecHandleContainer& Container, FName InName)
{
	for (const FVessaTaskSpecHandle& Handle : Container.Handles)
		if (Handle.Task && Handle.Task->TaskName == InName) return Handle;
	return FVessaTaskSpecHandle();
}

// Compares Guids and returns -1 on a miss. The index holds only until handles are added or
// removed.
int32 UVessaGameplayTaskBlueprintLibrary::FindContainerHandleIndex(const FVessaTaskSpecHandleContainer& Container, const FVessaTaskSpecHandle& InHandle)
{
	for (int32 Index = 0; Index < Container.Handles.Num(); ++Index)
		if (Container.Handles[Index].Guid == InHandle.Guid) return Index;
	return -1;
}

// Reads the stored state, not the number of handles. After RemoveContainerHandle takes the last
// handle, the state becomes Empty at the next UpdateContainerHandles or ClearContainerHandles.
bool UVessaGameplayTaskBlueprintLibrary::IsContainerEmpty(const FVessaTaskSpecHandleContainer& Container)
{
	return VessaTask::HasContainerBit(Container.ContainerState, EVessaTaskSpecHandleContainerState::Empty);
}

bool UVessaGameplayTaskBlueprintLibrary::IsContainerNoCompleted(const FVessaTaskSpecHandleContainer& Container)
{
	return VessaTask::HasContainerBit(Container.ContainerState, EVessaTaskSpecHandleContainerState::NoCompleted);
}

bool UVessaGameplayTaskBlueprintLibrary::IsContainerSomeCompleted(const FVessaTaskSpecHandleContainer& Container)
{
	return VessaTask::HasContainerBit(Container.ContainerState, EVessaTaskSpecHandleContainerState::SomeCompleted);
}

bool UVessaGameplayTaskBlueprintLibrary::IsContainerAllCompleted(const FVessaTaskSpecHandleContainer& Container)
{
	return VessaTask::HasContainerBit(Container.ContainerState, EVessaTaskSpecHandleContainerState::AllCompleted);
}

// The condition helpers from here to GetConditions hand over to UVessaTaskConditionTemplate.
// UVessaTask uses the same class for its own checks, so a rule changed there changes for both.
int32 UVessaGameplayTaskBlueprintLibrary::ConditionCompletedCount(const FVessaTaskConditionContainer& Container)
{
	return UVessaTaskConditionTemplate::ConditionCompletedCount(Container);
}

bool UVessaGameplayTaskBlueprintLibrary::IsConditionsCompleted(const FVessaTaskConditionContainer& Container)
{
	return UVessaTaskConditionTemplate::IsConditionsCompleted(Container);
}

UVessaTaskConditionTemplate* UVessaGameplayTaskBlueprintLibrary::GetConditionByName(const FVessaTaskConditionContainer& Container, FName InConditionName)
{
	return UVessaTaskConditionTemplate::GetConditionByName(Container, InConditionName);
}

bool UVessaGameplayTaskBlueprintLibrary::UpdateConditionByName(FVessaTaskConditionContainer& Container, FName InConditionName)
{
	return UVessaTaskConditionTemplate::UpdateConditionByName(Container, InConditionName);
}

void UVessaGameplayTaskBlueprintLibrary::ResetConditionContainer(FVessaTaskConditionContainer& Container)
{
	UVessaTaskConditionTemplate::ResetConditionContainer(Container);
}

TArray<UVessaTaskConditionTemplate*> UVessaGameplayTaskBlueprintLibrary::GetConditions(const FVessaTaskConditionContainer& Container)
{
	return UVessaTaskConditionTemplate::GetConditions(Container);
}

// Null conditions stay in the map under their names, whereas GetTaskConditionProgress leaves them
// out.
TMap<FName, UVessaTaskConditionTemplate*> UVessaGameplayTaskBlueprintLibrary::GetConditionMapping(const FVessaTaskConditionContainer& Container)
{
	TMap<FName, UVessaTaskConditionTemplate*> Result;
	for (const auto& Pair : Container.Conditions) Result.Add(Pair.Key, Pair.Value);
	return Result;
}

// Returns the first matching component; use GetVessaTaskComponents for an actor that may have
// several.
UVessaTaskComponent* UVessaGameplayTaskBlueprintLibrary::GetVessaTaskComponent(AActor* Actor)
{
	return Actor ? Cast<UVessaTaskComponent>(Actor->FindComponentByClass(UVessaTaskComponent::StaticClass())) : nullptr;
}

TArray<UVessaTaskComponent*> UVessaGameplayTaskBlueprintLibrary::GetVessaTaskComponents(AActor* Actor)
{
	TArray<UVessaTaskComponent*> Result;
	if (Actor) Actor->GetComponents(Result);
	return Result;
}

// InTaskClass only has to be UVessaTaskData or a class derived from it. It is not compared with
// the class of the data returned, so a caller that needs a certain type still has to cast.
UVessaTaskData* UVessaGameplayTaskBlueprintLibrary::GetTaskData(UVessaTask* InTask, UClass* InTaskClass)
{
	if (!InTask || !InTaskClass || !InTaskClass->IsChildOf(UVessaTaskData::StaticClass())) return nullptr;
	return InTask->TaskData;
}

// Looks up the exact class in the settings' default object, so a derived class needs an entry of
// its own. A class without one gives a default Guid.
FGuid UVessaGameplayTaskBlueprintLibrary::GetVessaTaskGuid(TSubclassOf<UVessaTask> InTaskClass)
{
	const UVessaGameplayTaskSetting* Settings = GetDefault<UVessaGameplayTaskSetting>();
	const FGuid* Found = Settings ? Settings->TaskMapping.Find(InTaskClass) : nullptr;
	return Found ? *Found : FGuid();
}

// The map is keyed by class, so this walks its values. If two classes share a Guid, the first one
// met is returned, so the Guids in TaskMapping have to be unique for saved tasks to come back as
// the right class.
TSubclassOf<UVessaTask> UVessaGameplayTaskBlueprintLibrary::GetVessaTaskClassByGUID(const FGuid& Guid)
{
	const UVessaGameplayTaskSetting* Settings = GetDefault<UVessaGameplayTaskSetting>();
	if (!Settings) return nullptr;
	for (const auto& Pair : Settings->TaskMapping)
		if (Pair.Value == Guid) return Pair.Key;
	return nullptr;
}

// Keeps a Guid and the condition counts for each task; state, times and owner are not saved. Null
// tasks are skipped, but a task whose class has no mapping is still written, with a default Guid.
FVessaTaskSaveData UVessaGameplayTaskBlueprintLibrary::ConstructVessaGameplayTaskSaveData(const TArray<UVessaTask*>& Tasks)
{
	FVessaTaskSaveData Data;
	for (UVessaTask* Task : Tasks)
	{
		if (!Task) continue;
		FVessaTaskSaveSingle Single;
		Single.TaskGuid = GetVessaTaskGuid(Task->GetClass());
		Single.TaskProgress = Task->GetTaskConditionProgress();
		Data.SaveData.Add(Single);
	}
	return Data;
}

// Makes a new task for each entry whose Guid leads to a usable class. Other entries are skipped,
// so the result can be shorter than SaveData and its positions need not match.
TArray<UVessaTask*> UVessaGameplayTaskBlueprintLibrary::DestructVessaGameplayTaskSaveData(const FVessaTaskSaveData& Data)
{
	TArray<UVessaTask*> Result;
	for (const FVessaTaskSaveSingle& Single : Data.SaveData)
	{
		UClass* Class = GetVessaTaskClassByGUID(Single.TaskGuid).Get();
		// Abstract classes are passed over because NewObject cannot make an instance of one.
		if (!Class || !Class->IsChildOf(UVessaTask::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract)) continue;
		// Restored tasks belong to no component yet; the transient package holds them until the
		// game hands them on.
		UVessaTask* Task = NewObject<UVessaTask>(GetTransientPackage(), Class);
		if (!Task) continue;
		// Counts that meet all conditions put the task into Completed at once. With no owner
		// component set, that gives no sub-tasks and raises only the general update notice.
		Task->SetTaskConditionProgress(Single.TaskProgress);
		Result.Add(Task);
	}
	return Result;
}
