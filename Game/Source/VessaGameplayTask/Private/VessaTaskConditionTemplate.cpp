/*
 * Counts progress towards a target and decides when a task's named conditions are met. New counts
 * pass through StoreCount, which clamps them, and NotifyProgress, which tells listeners, completes
 * the owner task if its whole container now passes, and sends the task an update. The static
 * functions evaluate, search and change such a container.
 */
#include "VessaTaskConditionTemplate.h"

#include "VessaGameplayTaskSetting.h"

// With CompletedCount 5, 7 is stored as 5 and -2 as 0. Listeners are told even if the count stays
// the same.
void UVessaTaskConditionTemplate::StoreCount(int32 InValue)
{
	// Upper bound first: with a negative target the count still ends at 0.
	int32 Value = InValue < CompletedCount ? InValue : CompletedCount;
	Count = Value < 0 ? 0 : Value;
	NotifyProgress();
}

void UVessaTaskConditionTemplate::NotifyProgress()
{
	OnConditionUpdate.Broadcast(Count);
	// Held across the calls: a handler may drop the owner.
	UVessaTask* Task = OwnerTask;
	if (!Task) return;
	if (IsConditionsCompleted(Task->TaskCompletedCondition)) Task->SetTaskState(EVessaTaskState::EQTS_Completed);
	// Comes after the state change, so update handlers already see a completed task.
	Task->NotifyTaskUpdate(true);
}

// At the target this is silent, whereas SetCount notifies again.
void UVessaTaskConditionTemplate::Update()
{
	if (Count >= CompletedCount) return;
	StoreCount(Count + 1);
}

void UVessaTaskConditionTemplate::SetCount(int32 InValue)
{
	StoreCount(InValue);
}

// Stores the old count again to fit the new target: count 3 with a target lowered to 2 becomes 2.
void UVessaTaskConditionTemplate::SetCompletedCount(int32 InValue)
{
	CompletedCount = InValue;
	StoreCount(Count);
}

void UVessaTaskConditionTemplate::Reset()
{
	SetCount(0);
	OnConditionUpdate.Broadcast(Count);
}

// Gives -1 as soon as a mandatory condition is open, whatever the others have reached.
int32 UVessaTaskConditionTemplate::ConditionCompletedCount(const FVessaTaskConditionContainer& Container)
{
	(void)GetDefault<UVessaGameplayTaskSetting>()->bEnableDebug;
	int32 Completed = 0;
	for (const auto& Pair : Container.Conditions)
	{
		const UVessaTaskConditionTemplate* Condition = Pair.Value;
		if (!Condition) continue;
		if (Condition->IsCompleted())
			++Completed;
		else if (Condition->bTaskMustBeCompleted)
			return -1;
	}
	return Completed;
}

// An empty container passes under All (0 == 0), fails under Any, and passes under Custom if the
// required count is 0 or less.
bool UVessaTaskConditionTemplate::IsConditionsCompleted(const FVessaTaskConditionContainer& Container)
{
	const int32 Completed = ConditionCompletedCount(Container);
	if (Completed == -1) return false;
	switch (Container.CompletionMode)
	{
	case EVessaTaskConditionalCompletionMode::EQTCCM_All: return Completed == Container.Conditions.Num();
	case EVessaTaskConditionalCompletionMode::EQTCCM_Any: return Completed > 0;
	case EVessaTaskConditionalCompletionMode::EQTCCM_Custom: return Completed >= Container.CustomConditionCount;
	default: return false;
	}
}

UVessaTaskConditionTemplate* UVessaTaskConditionTemplate::GetConditionByName(const FVessaTaskConditionContainer& Container, FName InConditionName)
{
	for (const auto& Pair : Container.Conditions)
		if (Pair.Key == InConditionName) return Pair.Value;
	return nullptr;
}

// True means the name was found, not that the count moved.
bool UVessaTaskConditionTemplate::UpdateConditionByName(FVessaTaskConditionContainer& Container, FName InConditionName)
{
	UVessaTaskConditionTemplate* Condition = GetConditionByName(Container, InConditionName);
	if (!Condition) return false;
	Condition->Update();
	return true;
}

void UVessaTaskConditionTemplate::ResetConditionContainer(FVessaTaskConditionContainer& Container)
{
	// A snapshot: handlers run inside Reset and may change the map.
	for (UVessaTaskConditionTemplate* Condition : GetConditions(Container))
		if (Condition) Condition->Reset();
}

// Null entries are kept, so callers must test each pointer.
TArray<UVessaTaskConditionTemplate*> UVessaTaskConditionTemplate::GetConditions(const FVessaTaskConditionContainer& Container)
{
	TArray<UVessaTaskConditionTemplate*> Result;
	for (const auto& Pair : Container.Conditions) Result.Add(Pair.Value);
	return Result;
}
