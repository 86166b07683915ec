/*
 * Supplies ready-made objects whose reactions can be read back as text. UTestTask carries one
 * condition named Kill, and the classes derived from it change at most constructor values such as
 * name, target, time limit or sub-tasks. The recorder turns dynamic events into log lines, and the
 * remover alters a component's list while an event is being sent. The log keeps growing until it
 * is reset, so a test empties it before the steps it wants to check.
 */
#pragma once
// Small task, condition and actor classes for the task tests; every native event they see is
// written to one shared log so tests can read the order.
#include "GameFramework/Actor.h"
#include "VessaGameplayTaskBlueprintLibrary.h"
#include "VessaTaskInterface.h"
#include "VessaTaskTypes.h"

namespace TaskTest
{
inline TArray<FString>& Log()
{
	// Being static in an inline function, the list is one and the same for every source file that
	// includes this header.
	static TArray<FString> Entries;
	return Entries;
}
inline void Add(const FString& Entry) { Log().Add(Entry); }
}

class UTestKillCondition : public UVessaTaskConditionTemplate
{
	UCLASS_BODY(UTestKillCondition, UVessaTaskConditionTemplate, VessaGameplayTaskTests)
};

// A native task that logs its native event defaults.
class UTestTask : public UVessaTask
{
	UCLASS_BODY(UTestTask, UVessaTask, VessaGameplayTaskTests)

public:
	UTestTask()
	{
		UTestKillCondition* Kill = CreateDefaultSubobject<UTestKillCondition>(TEXT("Kill"));
		// Base constructors run first, so a derived class can still replace this target, as
		// UTestSaveTaskA does with 5.
		Kill->CompletedCount = 3;
		TaskCompletedCondition.Conditions.Add(FName(TEXT("Kill")), Kill);
	}
	// None of these overrides calls its base version; a line in the log is all they leave.
	void BP_TaskInitialize_Implementation() override { TaskTest::Add(TEXT("BP_TaskInitialize")); }
	void BP_TaskAccept_Implementation() override { TaskTest::Add(TEXT("BP_TaskAccept")); }
	void BP_TaskCompleted_Implementation() override { TaskTest::Add(TEXT("BP_TaskCompleted")); }
	void BP_TaskTimeout_Implementation() override { TaskTest::Add(TEXT("BP_TaskTimeout")); }
	void BP_TaskFailed_Implementation() override { TaskTest::Add(TEXT("BP_TaskFailed")); }
	void BP_TaskReset_Implementation() override { TaskTest::Add(TEXT("BP_TaskReset")); }
	void BP_TaskRemove_Implementation() override { TaskTest::Add(TEXT("BP_TaskRemove")); }
	void BP_TaskConditionUpdate_Implementation() override { TaskTest::Add(TEXT("BP_TaskConditionUpdate")); }
	void BP_TaskUpdate_Implementation() override
	{
		// The owner is tested first because a task may run without a component. The suffix lets a
		// test tell updates made while the component's timer flag is set from the rest.
		TaskTest::Add(OwnerComponent && OwnerComponent->bUpdateTimerActive ? TEXT("BP_TaskUpdate timer") : TEXT("BP_TaskUpdate"));
	}
};

class UTestSubTask : public UTestTask
{
	UCLASS_BODY(UTestSubTask, UTestTask, VessaGameplayTaskTests)
public:
	UTestSubTask() { TaskName = FName(TEXT("Sub")); }
};

class UTestChainTask : public UTestTask
{
	UCLASS_BODY(UTestChainTask, UTestTask, VessaGameplayTaskTests)
public:
	UTestChainTask()
	{
		TaskName = FName(TEXT("Chain"));
		bCompletedAutoGiveSubTask = true;
		SubTasks.Add(UTestSubTask::StaticClass());
	}
};

// Starts completed and names itself among its sub-tasks.
class UTestSelfChainTask : public UTestTask
{
	UCLASS_BODY(UTestSelfChainTask, UTestTask, VessaGameplayTaskTests)
public:
	UTestSelfChainTask()
	{
		TaskName = FName(TEXT("SelfChain"));
		TaskState = EVessaTaskState::EQTS_Completed;
		bCompletedAutoGiveSubTask = true;
		// Naming its own class while already complete, it sets up the case of a finished task that
		// asks for itself again.
		SubTasks.Add(UTestSelfChainTask::StaticClass());
	}
};

class UTestTimedTask : public UTestTask
{
	UCLASS_BODY(UTestTimedTask, UTestTask, VessaGameplayTaskTests)
public:
	UTestTimedTask()
	{
		TaskName = FName(TEXT("Timed"));
		bUseMaximumCompletionTime = true;
		MaximumCompletionTimeSeconds = 2.0f;
	}
};

// Save-data classes: one condition "Kill" with a target of 5.
class UTestSaveTaskA : public UTestTask
{
	UCLASS_BODY(UTestSaveTaskA, UTestTask, VessaGameplayTaskTests)
public:
	// The base constructor has already added Kill, so the lookup succeeds here.
	UTestSaveTaskA() { GetTaskCondition(FName(TEXT("Kill")))->CompletedCount = 5; }
};

// Differs from its parent in class alone, so saved records of the two are told apart by GUID, and
// a lookup must not stop at the parent's mapping.
class UTestSaveTaskB : public UTestSaveTaskA
{
	UCLASS_BODY(UTestSaveTaskB, UTestSaveTaskA, VessaGameplayTaskTests)
};

class ATestQuestGiver : public AActor, public IVessaTaskInterface
{
	UCLASS_BODY(ATestQuestGiver, AActor, VessaGameplayTaskTests)
	IMPLEMENTS_INTERFACE(IVessaTaskInterface)

public:
	void TaskInitialize_Implementation(UVessaTask* Task) override { TaskTest::Add(TEXT("TaskInitialize ") + Task->TaskName.ToString()); }
	void TaskUpdate_Implementation(UVessaTask* Task) override { TaskTest::Add(TEXT("TaskUpdate ") + Task->TaskName.ToString()); }
};

// Receives the dynamic events of tasks, conditions and components.
class UTestTaskRecorder : public UObject
{
	UCLASS_BODY(UTestTaskRecorder, UObject, VessaGameplayTaskTests)

public:
	// Registered by name because AddDynamic binds only reflected functions.
	UFUNCTION(OnTask, FUNC_None, "Task")
	void OnTask(UVessaTask* Task) { TaskTest::Add(FString(TEXT("Task.")) + Label + TEXT(" ") + (Task ? Task->TaskName.ToString() : FString(TEXT("none")))); }
	UFUNCTION(OnHandle, FUNC_None, "Handle")
	void OnHandle(const FVessaTaskSpecHandle& Handle)
	{
		TaskTest::Add(FString(TEXT("Component.")) + Label + (Handle.IsValid() ? TEXT(" valid") : TEXT(" empty")));
	}
	UFUNCTION(OnList, FUNC_None, "TaskData")
	void OnList(const FVessaTaskSpecHandleContainer& TaskData)
	{
		TaskTest::Add(FString::Printf(TEXT("OnTaskListChanged %d %d"), TaskData.Handles.Num(), static_cast<int32>(TaskData.ContainerState)));
	}
	UFUNCTION(OnNum, FUNC_None, "Num")
	void OnNum(int32 Num) { TaskTest::Add(FString::Printf(TEXT("OnConditionUpdate %d"), Num)); }

	// Tells several recorders apart in the one log; OnList and OnNum do not write it.
	FString Label;
};

// Removes every task named "Task" from the component whose event it hears.
class UTestTaskRemover : public UObject
{
	UCLASS_BODY(UTestTaskRemover, UObject, VessaGameplayTaskTests)

public:
	UFUNCTION(OnHandle, FUNC_None, "Handle")
	void OnHandle(const FVessaTaskSpecHandle& Handle)
	{
		// Runs in the middle of the event, so the list can shrink while the component is still
		// sending it. Tasks with other names, such as "Sub", stay.
		if (Handle.OwnerComponent) Handle.OwnerComponent->RemoveTaskByName(FName(TEXT("Task")));
	}
};
