/*
 * Carries a task through its states, counts its conditions and tells listeners about each change.
 * Every state change goes through SetTaskState, which does the work of the new state and ends with
 * a general update notice. The task's times are kept in a handle inside the owner component's
 * TaskData, found again by search whenever they are needed. Handlers run in the middle of most
 * methods and may detach the task or change lists, which is why lists are copied first and the
 * owner is tested again after calls.
 */
#include "VessaTask.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/Actor.h"
#include "VessaGameplayTaskSetting.h"
#include "VessaTaskInterface.h"

// The class default object belongs to no world, so it is answered before its outer is asked.
UWorld* UVessaTask::GetWorld() const
{
	if (HasAnyFlags(RF_ClassDefaultObject)) return nullptr;
	const UObject* Outer = GetOuter();
	return Outer ? Outer->GetWorld() : nullptr;
}

void UVessaTask::InitializeTask(UVessaTaskComponent* InOwnerComponent, UObject* InPayload)
{
	(void)GetDefault<UVessaGameplayTaskSetting>()->bEnableDebug;
	OwnerComponent = InOwnerComponent;
	Payload = InPayload;
	CachedRelatedActors.Reset();
	for (AActor* Actor : GetRelatedActors()) CachedRelatedActors.Add(Actor);
	for (UVessaTaskConditionTemplate* Condition : GetTaskConditions())
		if (Condition) Condition->InitializeCondition(this);
	// A copy: a handler may change the cache while the actors are told.
	const TArray<TObjectPtr<AActor>> Related = CachedRelatedActors;
	for (AActor* Actor : Related)
		if (Actor) IVessaTaskInterface::Execute_TaskInitialize(Actor, this);
	BP_TaskInitialize();
	// Enters the current state again now that owner, actors and conditions are ready, so that its
	// notices go out. For Accept or Going this also starts the owner's update timer.
	SetTaskState(TaskState);
}

void UVessaTask::NotifyTaskCompleted() { BP_TaskCompleted(); }
void UVessaTask::NotifyTaskAccept() { BP_TaskAccept(); }
void UVessaTask::NotifyTaskGoing() { BP_TaskGoing(); }
void UVessaTask::NotifyTaskTimeout() { BP_TaskTimeout(); }
void UVessaTask::NotifyTaskFailed() { BP_TaskFailed(); }

// The state is stored first, so handlers already see the new value. Setting the same state again
// repeats all its effects, so callers that run on every step must check first, as ApplyHandleStep
// does. Without an owner only the update notice follows.
void UVessaTask::SetTaskState(EVessaTaskState NewState)
{
	TaskState = NewState;
	if (OwnerComponent)
	{
		switch (NewState)
		{
		case EVessaTaskState::EQTS_Accept:
			// The class-qualified call runs this class's version even where a subclass declares
			// its own.
			UVessaTask::NotifyTaskAccept();
			if (OwnerComponent) OwnerComponent->StartUpdateTimer();
			break;
		case EVessaTaskState::EQTS_Going:
			UVessaTask::NotifyTaskGoing();
			if (OwnerComponent) OwnerComponent->StartUpdateTimer();
			break;
		case EVessaTaskState::EQTS_Completed:
			if (bCompletedAutoGiveSubTask)
			{
				// A copy, since giving a task can run handlers that change SubTasks.
				const TArray<TSubclassOf<UVessaTask>> Classes = SubTasks;
				for (const TSubclassOf<UVessaTask>& SubTask : Classes)
					if (OwnerComponent) OwnerComponent->GiveTaskByClass(SubTask, nullptr);
			}
			if (OwnerComponent && bUseMaximumCompletionTime)
			{
				// Looked up after the sub-tasks are given, because new handles can move the array
				// and leave an earlier pointer dangling.
				if (FVessaTaskSpecHandle* Handle = FindOwnHandlePtr()) Handle->EndTime = FDateTime::Now();
			}
			UVessaTask::NotifyTaskCompleted();
			OnTaskCompleted.Broadcast(this);
			if (OwnerComponent) OwnerComponent->StopUpdateTimerIfDone();
			break;
		case EVessaTaskState::EQTS_Failed:
			UVessaTask::NotifyTaskFailed();
			if (OwnerComponent) OwnerComponent->StopUpdateTimerIfDone();
			break;
		case EVessaTaskState::EQTS_Timeout:
			// Without a time limit the state still becomes Timeout, but only the general update
			// notice is raised.
			if (bUseMaximumCompletionTime)
			{
				UVessaTask::NotifyTaskTimeout();
				if (OwnerComponent) OwnerComponent->StopUpdateTimerIfDone();
			}
			break;
		default: break;
		}
	}
	NotifyTaskUpdate(false);
}

void UVessaTask::NotifyTaskUpdate(bool bConditionUpdate)
{
	if (bConditionUpdate)
	{
		OnTaskConditionUpdate.Broadcast(this);
		BP_TaskConditionUpdate();
	}
	BP_TaskUpdate();
	OnTaskUpdate.Broadcast(this);
	// Listeners get a copy of the handle, or a default one if the owner holds none for this task.
	if (UVessaTaskComponent* Owner = OwnerComponent) Owner->OnTaskUpdate.Broadcast(FindOwnHandle());
}

void UVessaTask::NotifyTaskRemoved()
{
	OnTaskRemoved.Broadcast(this);
	BP_TaskRemove();
	if (UVessaTaskComponent* Owner = OwnerComponent) Owner->OnTaskRemoved.Broadcast(FindOwnHandle());
}

void UVessaTask::NotifyTaskReset()
{
	// Conditions are reset before the state changes, so listeners to the Accept notices already
	// see the cleared progress.
	UVessaTaskConditionTemplate::ResetConditionContainer(TaskCompletedCondition);
	SetTaskState(EVessaTaskState::EQTS_Accept);
	OnTaskReset.Broadcast(this);
	BP_TaskReset();
	if (UVessaTaskComponent* Owner = OwnerComponent) Owner->OnTaskReset.Broadcast(FindOwnHandle());
}

// Only a task in Accept or Going takes progress. Each name counts once per appearance, so passing
// the same name twice updates that condition twice. Unknown names are skipped, and completion is
// checked once, after the last name.
void UVessaTask::UpdateTaskByName(const TArray<FName>& ConditionNames)
{
	if (!VessaTask::HasStateBit(TaskState, EVessaTaskState::EQTS_Accept) && !VessaTask::HasStateBit(TaskState, EVessaTaskState::EQTS_Going)) return;
	const TArray<FName> Names = ConditionNames;
	for (const FName& Name : Names)
	{
		UVessaTaskConditionTemplate* Condition = GetTaskCondition(Name);
		if (!Condition) continue;
		Condition->Update();
		NotifyTaskUpdate(true);
		const TArray<TObjectPtr<AActor>> Related = CachedRelatedActors;
		for (AActor* Actor : Related)
			if (Actor) IVessaTaskInterface::Execute_TaskUpdate(Actor, this);
	}
	if (UVessaTaskConditionTemplate::IsConditionsCompleted(TaskCompletedCondition)) SetTaskState(EVessaTaskState::EQTS_Completed);
}

// Does not look at the current state: each call that finds the conditions met enters Completed
// with all its notices.
bool UVessaTask::CheckTaskCompleted()
{
	if (!UVessaTaskConditionTemplate::IsConditionsCompleted(TaskCompletedCondition)) return false;
	SetTaskState(EVessaTaskState::EQTS_Completed);
	return true;
}

// Hands the given counts to StoreCount whatever the task's state, unlike UpdateTaskByName. Names
// without a condition are ignored.
void UVessaTask::SetTaskConditionProgress(const TMap<FName, int32>& InValue)
{
	const TMap<FName, int32> Values = InValue;
	for (const auto& Pair : Values)
	{
		if (UVessaTaskConditionTemplate* Condition = GetTaskCondition(Pair.Key)) Condition->StoreCount(Pair.Value);
		if (UVessaTaskConditionTemplate::IsConditionsCompleted(TaskCompletedCondition)) SetTaskState(EVessaTaskState::EQTS_Completed);
	}
}

// A limited task's clock lies in the owner's handle, so its reset goes through the component;
// other tasks reset themselves.
void UVessaTask::ResetTask()
{
	if (bUseMaximumCompletionTime && OwnerComponent)
		OwnerComponent->ResetTask(this);
	else
		NotifyTaskReset();
}

void UVessaTask::RefreshTask()
{
	NotifyTaskUpdate(true);
	if (UVessaTaskComponent* Owner = OwnerComponent) Owner->OnTaskUpdate.Broadcast(FindOwnHandle());
}

// Searches the first world of type Game that the engine lists, not the task's own GetWorld.
// Without such a world the result is empty.
TArray<AActor*> UVessaTask::GetRelatedActors() const
{
	TArray<AActor*> Result;
	UWorld* GameWorld = nullptr;
	if (GEngine)
	{
		for (const FWorldContext* Context : GEngine->GetWorldContexts())
		{
			if (Context && Context->WorldType == EWorldType::Game && Context->World())
			{
				GameWorld = Context->World();
				break;
			}
		}
	}
	if (!GameWorld) return Result;
	for (const TSubclassOf<AActor>& ActorClass : RelatedActorsClasses)
	{
		UClass* Class = ActorClass.Get();
		// The Execute_ calls made on these actors require the interface, so classes without it are
		// left out here.
		if (!Class || !Class->ImplementsInterface(UVessaTaskInterface::StaticClass())) continue;
		for (TActorIterator<AActor> It(GameWorld, Class); It; ++It) Result.Add(*It);
	}
	return Result;
}

UVessaTaskConditionTemplate* UVessaTask::GetTaskCondition(FName ConditionName) const
{
	return UVessaTaskConditionTemplate::GetConditionByName(TaskCompletedCondition, ConditionName);
}

TArray<UVessaTaskConditionTemplate*> UVessaTask::GetTaskConditions() const
{
	return UVessaTaskConditionTemplate::GetConditions(TaskCompletedCondition);
}

TMap<FName, int32> UVessaTask::GetTaskConditionProgress() const
{
	TMap<FName, int32> Result;
	for (const auto& Pair : TaskCompletedCondition.Conditions)
		if (Pair.Value) Result.Add(Pair.Key, Pair.Value->Count);
	return Result;
}

// The pointer leads into the owner's handle array and holds only until handles are added or
// removed, so use it at once. FindOwnHandle returns a copy for anything that outlives that.
FVessaTaskSpecHandle* UVessaTask::FindOwnHandlePtr() const
{
	if (!OwnerComponent) return nullptr;
	const int32 Index = OwnerComponent->FindHandleIndexOfTask(this);
	return Index >= 0 ? &OwnerComponent->TaskData.Handles[Index] : nullptr;
}

FVessaTaskSpecHandle UVessaTask::FindOwnHandle() const
{
	const FVessaTaskSpecHandle* Handle = FindOwnHandlePtr();
	return Handle ? *Handle : FVessaTaskSpecHandle();
}
