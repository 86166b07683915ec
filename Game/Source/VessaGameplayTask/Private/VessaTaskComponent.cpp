/*
 * Keeps a list of task handles in TaskData, creates the task objects behind them and drives their
 * time with a repeating timer. A given task is initialised first, then its handle is added,
 * listeners are told and the timer is started if none runs. Lookups by object, class or name yield
 * an index into TaskData.Handles, or -1 for no match, and the reset, update and fetch calls build
 * on that. The timer advances the handles by its fixed period and stops once the container reports
 * itself empty or its time-limited tasks done.
 */
#include "VessaTaskComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Logging/LogMacros.h"
#include "VessaGameplayTaskBlueprintLibrary.h"
#include "VessaGameplayTaskSetting.h"

DEFINE_LOG_CATEGORY_STATIC(LogVessaTaskComponent, Log, All);

namespace
{
// Also true for UVessaTask itself, which is abstract; GiveTaskByClass turns that one away with its
// own flag test.
bool IsTaskClass(UClass* Class)
{
	return Class && Class->IsChildOf(UVessaTask::StaticClass());
}
}

UVessaTaskComponent::UVessaTaskComponent()
{
	// All periodic work comes from the update timer.
	PrimaryComponentTick.bCanEverTick = false;
}

// Returns an empty handle for a null, foreign or abstract class, and for one whose task is already
// listed, so giving the same class twice adds nothing.
FVessaTaskSpecHandle UVessaTaskComponent::GiveTaskByClass(TSubclassOf<UVessaTask> InClass, UObject* InPayload)
{
	UClass* Class = InClass.Get();
	if (!IsTaskClass(Class) || HasTaskByClass(Class) || Class->HasAnyClassFlags(CLASS_Abstract)) return FVessaTaskSpecHandle();
	// The handle is added only after the task has initialised, and a task that starts completed
	// gives its sub-tasks from there: one naming its own class (directly or round a cycle) would
	// otherwise be given again and again until the stack runs out.
	if (ClassesBeingGiven.Contains(Class))
	{
		UE_LOG(LogVessaTaskComponent, Warning, TEXT("%s: the task class %s is already being given; it cannot be its own sub-task."), *GetName(),
			*Class->GetName());
		return FVessaTaskSpecHandle();
	}
	UVessaTask* Task = NewObject<UVessaTask>(this, Class);
	if (!Task) return FVessaTaskSpecHandle();
	ClassesBeingGiven.Add(Class);
	Task->InitializeTask(this, InPayload);
	ClassesBeingGiven.Remove(Class);

	FVessaTaskSpecHandle Prototype;
	Prototype.Task = Task;
	Prototype.OwnerComponent = Task->OwnerComponent;
	Prototype.EndTime = FDateTime::Now();
	// Held by value from before the broadcast, so a listener that changes the list does not alter
	// the handle the caller gets.
	const FVessaTaskSpecHandle Added = UVessaGameplayTaskBlueprintLibrary::AddContainerHandle(TaskData, Prototype);
	BroadcastTaskListChanged();
	StartUpdateTimer();
	return Added;
}

bool UVessaTaskComponent::HasTaskByClass(TSubclassOf<UVessaTask> InCheckTaskClass) const
{
	return FindHandleIndexByClass(InCheckTaskClass.Get()) >= 0;
}

bool UVessaTaskComponent::HasTaskByName(FName InCheckTaskName) const
{
	return FindHandleIndexByName(InCheckTaskName) >= 0;
}

// The result is a copy: changing its times does not touch the entry in TaskData.
FVessaTaskSpecHandle UVessaTaskComponent::GetTaskByClass(TSubclassOf<UVessaTask> InTaskClass) const
{
	const int32 Index = FindHandleIndexByClass(InTaskClass.Get());
	return Index >= 0 ? TaskData.Handles[Index] : FVessaTaskSpecHandle();
}

FVessaTaskSpecHandle UVessaTaskComponent::GetTaskByName(FName InTaskName) const
{
	const int32 Index = FindHandleIndexByName(InTaskName);
	return Index >= 0 ? TaskData.Handles[Index] : FVessaTaskSpecHandle();
}

TArray<UVessaTask*> UVessaTaskComponent::GetTaskArray() const
{
	return UVessaGameplayTaskBlueprintLibrary::BuildContainerTaskArray(TaskData);
}

// The task is notified while its handle is still listed, so its removal handlers can still look it
// up. The timer is left alone here; OnUpdateTimer stops it once the container's state is Empty.
bool UVessaTaskComponent::RemoveTaskByClass(TSubclassOf<UVessaTask> InRemoveTaskClass)
{
	const FVessaTaskSpecHandle Handle = GetTaskByClass(InRemoveTaskClass);
	if (!Handle.IsValid()) return false;
	if (Handle.Task) Handle.Task->NotifyTaskRemoved();
	UVessaGameplayTaskBlueprintLibrary::RemoveContainerHandle(TaskData, Handle);
	BroadcastTaskListChanged();
	return true;
}

bool UVessaTaskComponent::RemoveTaskByName(FName InRemoveTaskName)
{
	// Names can repeat, so all matches go, with one broadcast at the end. They are gathered first
	// because removing a handle, or a handler that does so, would change the array under the loop.
	TArray<FVessaTaskSpecHandle> Matches;
	for (const FVessaTaskSpecHandle& Handle : TaskData.Handles)
		if (Handle.Task && Handle.Task->TaskName == InRemoveTaskName) Matches.Add(Handle);
	if (Matches.Num() == 0) return false;
	for (const FVessaTaskSpecHandle& Handle : Matches)
	{
		if (Handle.Task) Handle.Task->NotifyTaskRemoved();
		UVessaGameplayTaskBlueprintLibrary::RemoveContainerHandle(TaskData, Handle);
	}
	BroadcastTaskListChanged();
	return true;
}

void UVessaTaskComponent::ResetTask(UVessaTask* InTask)
{
	if (!InTask) return;
	ResetHandleAt(FindHandleIndexOfTask(InTask));
}

void UVessaTaskComponent::ResetTaskByClass(TSubclassOf<UVessaTask> InClass)
{
	ResetHandleAt(FindHandleIndexByClass(InClass.Get()));
}

void UVessaTaskComponent::ResetTaskByName(FName InName)
{
	ResetHandleAt(FindHandleIndexByName(InName));
}

// Shared end of the three reset calls; -1 from a failed lookup is ignored. The clock restarts just
// for tasks with a time limit. The times are written before NotifyTaskReset because its handlers
// should see the fresh values, and because they may change the array, after which the Handle
// reference could dangle.
void UVessaTaskComponent::ResetHandleAt(int32 Index)
{
	if (Index < 0) return;
	FVessaTaskSpecHandle& Handle = TaskData.Handles[Index];
	UVessaTask* Task = Handle.Task;
	if (!Task) return;
	if (Task->bUseMaximumCompletionTime)
	{
		Handle.RunningTime = FTimespan::Zero();
		Handle.StartTime = FDateTime::Now();
		Handle.EndTime = FDateTime(0);
	}
	Task->NotifyTaskReset();
}

void UVessaTaskComponent::UpdateTask(FName TaskName, const TArray<FName>& InConditionNames)
{
	const int32 Index = FindHandleIndexByName(TaskName);
	// Task needs no null test: the lookups skip handles without one.
	if (Index >= 0) TaskData.Handles[Index].Task->UpdateTaskByName(InConditionNames);
}

void UVessaTaskComponent::UpdateTaskByClass(TSubclassOf<UVessaTask> InClass, const TArray<FName>& InConditionNames)
{
	const int32 Index = FindHandleIndexByClass(InClass.Get());
	if (Index >= 0) TaskData.Handles[Index].Task->UpdateTaskByName(InConditionNames);
}

void UVessaTaskComponent::InitializeTaskList(const FVessaTaskSpecHandleContainer& NewList)
{
	// Copied before the clear, since NewList may be this component's own container and would be
	// emptied with it.
	const TArray<FVessaTaskSpecHandle> Copy = NewList.Handles;
	UVessaGameplayTaskBlueprintLibrary::ClearContainerHandles(TaskData);
	TaskData.Handles = Copy;
	BroadcastTaskListChanged();
}

void UVessaTaskComponent::ClearTasks()
{
	UVessaGameplayTaskBlueprintLibrary::ClearContainerHandles(TaskData);
	BroadcastTaskListChanged();
}

// Can be called after each give: a running timer makes it return at once. The period test is a
// negated "greater than" so that NaN is refused along with 0 and negative values.
void UVessaTaskComponent::StartUpdateTimer()
{
	if (bUpdateTimerActive) return;
	AActor* Owner = GetOwner();
	// An owner outside any world has no timer manager; the timer starts once one can run it.
	UWorld* World = Owner ? Owner->GetWorld() : nullptr;
	if (!World) return;
	// The timer manager sets no timer for such a period: the component would believe one runs.
	if (!(TimerDeltaTime > 0.0f))
	{
		UE_LOG(LogVessaTaskComponent, Warning, TEXT("%s: TimerDeltaTime %g is not above 0; the update timer does not start."), *GetName(),
			double(TimerDeltaTime));
		return;
	}
	(void)GetDefault<UVessaGameplayTaskSetting>()->bEnableUpdaterDebug;
	// The timer may outlive the component, so the callback holds it weakly and does nothing once
	// it is gone.
	TWeakObjectPtr<UVessaTaskComponent> WeakThis(this);
	World->GetTimerManager().SetTimer(UpdateTimerHandle, [WeakThis]() {
		if (UVessaTaskComponent* Component = WeakThis.Get()) Component->OnUpdateTimer();
	}, TimerDeltaTime, true);
	TimerWorld = World;
	bUpdateTimerActive = true;
}

// Time advances by the configured period, not by a measured interval.
void UVessaTaskComponent::OnUpdateTimer()
{
	if (IsGarbage() || IsUnreachable()) return;
	UVessaGameplayTaskBlueprintLibrary::UpdateContainerHandles(TaskData, TimerDeltaTime);
	if (TaskData.ContainerState == EVessaTaskSpecHandleContainerState::Empty)
	{
		StopUpdateTimer();
		return;
	}
	// A finished task raises its events once, so its own stop request may have come while
	// another time limit was still running: the step that finds them all done stops the timer.
	for (const FVessaTaskSpecHandle& Handle : TaskData.Handles)
	{
		const UVessaTask* Task = Handle.Task;
		if (Task && (Task->IsCompleted() || VessaTask::HasStateBit(Task->TaskState, EVessaTaskState::EQTS_Timeout)))
		{
			// One finished task is enough to ask, as the check reads the state of the whole
			// container.
			StopUpdateTimerIfDone();
			return;
		}
	}
}

void UVessaTaskComponent::StopUpdateTimerIfDone()
{
	if (!VessaTask::HasContainerBit(TaskData.ContainerState, EVessaTaskSpecHandleContainerState::AllUseMaximumTimeCompleted)) return;
	if (!bUpdateTimerActive || !GetOwner()) return;
	StopUpdateTimer();
}

// Leaves the component ready for another StartUpdateTimer; were bUpdateTimerActive to stay set,
// later tasks would get no timer. If the remembered world is gone, just the local state is reset.
void UVessaTaskComponent::StopUpdateTimer()
{
	(void)GetDefault<UVessaGameplayTaskSetting>()->bEnableUpdaterDebug;
	// The world the timer was set in: the owner may have moved or gone since.
	if (UWorld* World = TimerWorld.Get())
	{
		FTimerManager& Timers = World->GetTimerManager();
		if (Timers.TimerExists(UpdateTimerHandle)) Timers.ClearTimer(UpdateTimerHandle);
	}
	TimerWorld.Reset();
	UpdateTimerHandle.Invalidate();
	bUpdateTimerActive = false;
}

// The script delegate gets a copy whose state reads Empty even when it has handles, so its
// listeners must go by Handles. The native delegate is passed TaskData with its real state.
void UVessaTaskComponent::BroadcastTaskListChanged()
{
	FVessaTaskSpecHandleContainer Copy;
	Copy.Handles = TaskData.Handles;
	Copy.ContainerState = EVessaTaskSpecHandleContainerState::Empty;
	OnTaskListChanged.Broadcast(Copy);
	OnTaskListChangedNative.Broadcast(TaskData);
}

int32 UVessaTaskComponent::FindHandleIndexOfTask(const UVessaTask* InTask) const
{
	if (!InTask) return -1;
	for (int32 Index = 0; Index < TaskData.Handles.Num(); ++Index)
		if (TaskData.Handles[Index].Task == InTask) return Index;
	return -1;
}

// Matches the exact class: with a task of a subclass in the list, asking for its parent gives -1.
int32 UVessaTaskComponent::FindHandleIndexByClass(UClass* InClass) const
{
	if (!IsTaskClass(InClass)) return -1;
	for (int32 Index = 0; Index < TaskData.Handles.Num(); ++Index)
	{
		const UVessaTask* Task = TaskData.Handles[Index].Task;
		if (Task && Task->GetClass() == InClass) return Index;
	}
	return -1;
}

// The first match wins when several tasks share a name.
int32 UVessaTaskComponent::FindHandleIndexByName(FName InName) const
{
	for (int32 Index = 0; Index < TaskData.Handles.Num(); ++Index)
	{
		const UVessaTask* Task = TaskData.Handles[Index].Task;
		if (Task && Task->TaskName == InName) return Index;
	}
	return -1;
}

// Empties the list without a list-changed broadcast, unlike ClearTasks, then drops the listeners.
void UVessaTaskComponent::EndPlay(EEndPlayReason::Type Reason)
{
	Super::EndPlay(Reason);
	UVessaGameplayTaskBlueprintLibrary::ClearContainerHandles(TaskData);
	OnTaskListChanged.Clear();
	OnTaskListChangedNative.Clear();
	OnTaskUpdate.Clear();
	OnTaskRemoved.Clear();
	OnTaskReset.Clear();
	if (bUpdateTimerActive) StopUpdateTimer();
}

void UVessaTaskComponent::BeginDestroy()
{
	if (bUpdateTimerActive) StopUpdateTimer();
	Super::BeginDestroy();
}
