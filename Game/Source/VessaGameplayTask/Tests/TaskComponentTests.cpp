#include "TaskTestFixture.h"
#include "UObject/ScriptClass.h"

namespace
{
using Lib = UVessaGameplayTaskBlueprintLibrary;
const FName Kill(TEXT("Kill"));
}

TEST_F(TaskWorldTest, GivingRaisesTheEventsInOrderAndATimedTaskTimesOutOnTheLocalClock)
{
	ATestQuestGiver* Giver = World->SpawnActor<ATestQuestGiver>();
	ASSERT_NE(Giver, nullptr);

	UTestTaskRecorder* TaskRec = Recorder(TEXT("OnTaskUpdate"));
	UTestTaskRecorder* CompRec = Recorder(TEXT("OnTaskUpdate"));
	UTestTaskRecorder* ListRec = Recorder(TEXT("List"));
	Component->OnTaskUpdate.AddDynamic(CompRec, &UTestTaskRecorder::OnHandle);
	Component->OnTaskListChanged.AddDynamic(ListRec, &UTestTaskRecorder::OnList);
	Component->OnTaskListChangedNative.AddLambda([](const FVessaTaskSpecHandleContainer& Data) {
		TaskTest::Add(FString::Printf(TEXT("OnTaskListChangedNative %d %d"), Data.Handles.Num(), static_cast<int32>(Data.ContainerState)));
	});
	// The task's own delegate can be bound only once it exists: a handler on the class default
	// would be copied into it, so bind through the first BP_TaskInitialize instead.
	UClass* Script = UE::CoreUObject::CreateScriptClass(UTestTimedTask::StaticClass(), TEXT("BP_OrderTask"));
	ASSERT_NE(Script, nullptr);
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Script, FName(TEXT("RelatedActorsClasses")),
		*(TEXT("(") + ATestQuestGiver::StaticClass()->GetPathName() + TEXT(")"))));
	UE::CoreUObject::OverrideEvent(Script, FName(TEXT("BP_TaskInitialize")), [TaskRec](UObject* Object, UFunction* Function, void* Parms) {
		Cast<UVessaTask>(Object)->OnTaskUpdate.AddDynamic(TaskRec, &UTestTaskRecorder::OnTask);
		Function->GetSuperFunction()->Invoke(Object, Parms);
	});

	const FDateTime GivenAt = FDateTime::Now();
	const FVessaTaskSpecHandle Handle = Component->GiveTaskByClass(Script, nullptr);
	ASSERT_TRUE(Handle.IsValid());
	EXPECT_EQ(TaskTest::Log(), TArray<FString>({
								   TEXT("TaskInitialize Timed"),
								   TEXT("BP_TaskInitialize"),
								   TEXT("BP_TaskAccept"),
								   TEXT("BP_TaskUpdate timer"),
								   TEXT("Task.OnTaskUpdate Timed"),
								   TEXT("Component.OnTaskUpdate empty"),
								   TEXT("OnTaskListChanged 1 1"),
								   TEXT("OnTaskListChangedNative 1 2"),
							   }));
	EXPECT_EQ(Handle.StartTime, GivenAt) << "local time";
	EXPECT_EQ(Handle.EndTime, GivenAt);
	EXPECT_EQ(Handle.StartTime, FDateTime::UtcNow() + FTimespan::FromHours(2));
	EXPECT_TRUE(Component->bUpdateTimerActive);

	// Start + 2 s is reached at the 200th step of 10 ms.
	Step(199);
	EXPECT_EQ(Handle.Task->TaskState, EVessaTaskState::EQTS_Accept);
	EXPECT_EQ(Component->TaskData.Handles[0].RunningTime.GetTicks(), 199 * 100000);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskTimeout")), 0);
	Step();
	EXPECT_EQ(static_cast<int32>(Handle.Task->TaskState), 16);
	EXPECT_EQ(Component->TaskData.Handles[0].RunningTime.GetTicks(), 200 * 100000);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskTimeout")), 1);
	// The time-out happens once; with no time limit left to watch the timer stops.
	EXPECT_FALSE(Component->bUpdateTimerActive);
	EXPECT_EQ(Component->TaskData.ContainerState, EVessaTaskSpecHandleContainerState::AllUseMaximumTimeCompleted);
	Step(3);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskTimeout")), 1);
	EXPECT_EQ(Component->TaskData.Handles[0].RunningTime.GetTicks(), 200 * 100000);

	// A failed time-limited task whose time is up moves to time-out while the timer runs.
	Handle.Task->SetTaskState(EVessaTaskState::EQTS_Failed);
	EXPECT_EQ(Handle.Task->TaskState, EVessaTaskState::EQTS_Failed);
	Component->StartUpdateTimer();
	Step(3);
	EXPECT_EQ(Handle.Task->TaskState, EVessaTaskState::EQTS_Timeout);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskTimeout")), 2);
	EXPECT_FALSE(Component->bUpdateTimerActive);
}

TEST_F(TaskWorldTest, ATimeLimitStillRunningKeepsTheTimerThroughOtherCompletions)
{
	const FVessaTaskSpecHandle Plain = Component->GiveTaskByClass(UTestTask::StaticClass(), nullptr);
	const FVessaTaskSpecHandle Timed = Component->GiveTaskByClass(UTestTimedTask::StaticClass(), nullptr);
	Step();
	EXPECT_EQ(Component->TaskData.ContainerState, EVessaTaskSpecHandleContainerState::NoCompleted);
	Plain.Task->GetTaskCondition(Kill)->SetCount(3);
	ASSERT_TRUE(Plain.Task->IsCompleted());
	Step();
	EXPECT_TRUE(Component->bUpdateTimerActive) << "the timed task has not run out yet";
	EXPECT_EQ(Component->TaskData.ContainerState, EVessaTaskSpecHandleContainerState::SomeCompleted);
	Step(198);
	EXPECT_EQ(Timed.Task->TaskState, EVessaTaskState::EQTS_Timeout);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskTimeout")), 1);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskCompleted")), 1);
	EXPECT_FALSE(Component->bUpdateTimerActive);
}

TEST_F(TaskWorldTest, ATaskThatStartsCompletedCannotGiveItselfAsASubTask)
{
	const FVessaTaskSpecHandle Handle = Component->GiveTaskByClass(UTestSelfChainTask::StaticClass(), nullptr);
	ASSERT_TRUE(Handle.IsValid());
	EXPECT_TRUE(Handle.Task->IsCompleted());
	EXPECT_EQ(Component->TaskData.Handles.Num(), 1);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskCompleted")), 1);
}

TEST_F(TaskWorldTest, AnUpdatePeriodNotAboveZeroStartsNoTimer)
{
	for (const float Period : {0.0f, -0.01f})
	{
		Component->TimerDeltaTime = Period;
		Component->StartUpdateTimer();
		EXPECT_FALSE(Component->bUpdateTimerActive) << Period;
	}
	ASSERT_TRUE(Component->GiveTaskByClass(UTestTask::StaticClass(), nullptr).IsValid());
	EXPECT_FALSE(Component->bUpdateTimerActive);
	Component->TimerDeltaTime = 0.01f;
	Component->StartUpdateTimer();
	EXPECT_TRUE(Component->bUpdateTimerActive);
	Step();
	EXPECT_EQ(Component->TaskData.Handles[0].RunningTime.GetTicks(), 100000);
}

TEST_F(TaskWorldTest, KillConditionCompletesTheTaskAndGivesTheSubTaskOnce)
{
	UTestTaskRecorder* Rec = Recorder(TEXT("Kill"));
	const FVessaTaskSpecHandle Handle = Component->GiveTaskByClass(UTestChainTask::StaticClass(), nullptr);
	UVessaTaskConditionTemplate* Condition = Handle.Task->GetTaskCondition(Kill);
	ASSERT_NE(Condition, nullptr);
	EXPECT_EQ(Condition->OwnerTask, Handle.Task);
	Condition->OnConditionUpdate.AddDynamic(Rec, &UTestTaskRecorder::OnNum);
	TaskTest::Log().Reset();

	for (int32 I = 0; I < 3; ++I) Component->UpdateTask(FName(TEXT("Chain")), {Kill});
	TArray<FString> Counts;
	for (const FString& E : TaskTest::Log())
		if (E.StartsWith(TEXT("OnConditionUpdate"))) Counts.Add(E);
	EXPECT_EQ(Counts, TArray<FString>({TEXT("OnConditionUpdate 1"), TEXT("OnConditionUpdate 2"), TEXT("OnConditionUpdate 3")}));
	EXPECT_TRUE(Handle.Task->IsCompleted());
	EXPECT_EQ(Component->TaskData.Handles.Num(), 2);
	EXPECT_TRUE(Component->HasTaskByClass(UTestSubTask::StaticClass()));

	// The completion happens once: steps neither repeat it nor give back a removed sub-task.
	const int32 CompletedBefore = CountInLog(TEXT("BP_TaskCompleted"));
	ASSERT_TRUE(Component->RemoveTaskByClass(UTestSubTask::StaticClass()));
	Step(3);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskCompleted")), CompletedBefore);
	EXPECT_EQ(Component->TaskData.Handles.Num(), 1);
	ASSERT_TRUE(Component->GiveTaskByClass(UTestSubTask::StaticClass(), nullptr).IsValid());
	// A completed task in a done container does not advance named conditions.
	Component->UpdateTask(FName(TEXT("Chain")), {Kill});
	EXPECT_EQ(Condition->Count, 3);

	// A reset announces 0 twice and tells the task once.
	UTestTaskRecorder* TaskRec = Recorder(TEXT("Condition"));
	Handle.Task->OnTaskConditionUpdate.AddDynamic(TaskRec, &UTestTaskRecorder::OnTask);
	TaskTest::Log().Reset();
	Condition->Reset();
	EXPECT_EQ(TaskTest::Log(), TArray<FString>({TEXT("OnConditionUpdate 0"), TEXT("Task.Condition Chain"), TEXT("BP_TaskConditionUpdate"),
								   TEXT("BP_TaskUpdate timer"), TEXT("OnConditionUpdate 0")}));
}

TEST_F(TaskWorldTest, ContainerStateAndTimerWithTasksWithoutATimeLimit)
{
	const FVessaTaskSpecHandle Handle = Component->GiveTaskByClass(UTestTask::StaticClass(), nullptr);
	EXPECT_EQ(Component->TaskData.ContainerState, EVessaTaskSpecHandleContainerState::NoCompleted);
	// The same class again is refused silently; a subclass of it is accepted.
	TaskTest::Log().Reset();
	EXPECT_FALSE(Component->GiveTaskByClass(UTestTask::StaticClass(), nullptr).IsValid());
	EXPECT_TRUE(TaskTest::Log().IsEmpty());
	EXPECT_FALSE(Component->GiveTaskByClass(UVessaTask::StaticClass(), nullptr).IsValid());
	EXPECT_FALSE(Component->GiveTaskByClass(TSubclassOf<UVessaTask>(AActor::StaticClass()), nullptr).IsValid());

	Step();
	EXPECT_EQ(Component->TaskData.ContainerState, EVessaTaskSpecHandleContainerState::AllUseMaximumTimeCompleted);
	EXPECT_FALSE(Lib::IsContainerAllCompleted(Component->TaskData));
	// The first completion now stops the timer, and the running time stands still.
	Handle.Task->SetTaskState(EVessaTaskState::EQTS_Completed);
	EXPECT_FALSE(Component->bUpdateTimerActive);
	const int64 Running = Component->TaskData.Handles[0].RunningTime.GetTicks();
	Step(5);
	EXPECT_EQ(Component->TaskData.Handles[0].RunningTime.GetTicks(), Running);
	// Entering accept starts it again.
	Handle.Task->SetTaskState(EVessaTaskState::EQTS_Accept);
	EXPECT_TRUE(Component->bUpdateTimerActive);
	Step();
	EXPECT_EQ(Component->TaskData.Handles[0].RunningTime.GetTicks(), Running + 100000);
}

TEST_F(TaskWorldTest, ResetRemoveAndListReplacement)
{
	Component->GiveTaskByClass(UTestTimedTask::StaticClass(), nullptr);
	const FVessaTaskSpecHandle Plain = Component->GiveTaskByClass(UTestTask::StaticClass(), nullptr);
	Step(10);

	// Resetting a time-limited task restarts its clock.
	Clock.Advance(FTimespan::FromSeconds(1));
	Component->ResetTaskByName(FName(TEXT("Timed")));
	const FVessaTaskSpecHandle& Timed = Component->TaskData.Handles[0];
	EXPECT_EQ(Timed.RunningTime.GetTicks(), 0);
	EXPECT_EQ(Timed.StartTime, FDateTime::Now());
	EXPECT_EQ(Timed.EndTime.GetTicks(), 0);

	// The plain reset of a completed task, in order.
	UTestTaskRecorder* ResetRec = Recorder(TEXT("Reset"));
	Component->OnTaskReset.AddDynamic(ResetRec, &UTestTaskRecorder::OnHandle);
	Plain.Task->GetTaskCondition(Kill)->SetCount(3);
	ASSERT_TRUE(Plain.Task->IsCompleted());
	TaskTest::Log().Reset();
	Plain.Task->ResetTask();
	EXPECT_EQ(Plain.Task->TaskState, EVessaTaskState::EQTS_Accept);
	EXPECT_EQ(TaskTest::Log().Last(), FString(TEXT("Component.Reset valid")));
	EXPECT_EQ(TaskTest::Log()[TaskTest::Log().Num() - 2], FString(TEXT("BP_TaskReset")));
	EXPECT_EQ(CountInLog(TEXT("BP_TaskAccept")), 1);

	// Removal announces the task while its handle is still held.
	UTestTaskRecorder* RemoveRec = Recorder(TEXT("Removed"));
	Component->OnTaskRemoved.AddDynamic(RemoveRec, &UTestTaskRecorder::OnHandle);
	TaskTest::Log().Reset();
	EXPECT_TRUE(Component->RemoveTaskByName(FName(TEXT("Task"))));
	EXPECT_FALSE(Component->RemoveTaskByName(FName(TEXT("Task"))));
	EXPECT_EQ(TaskTest::Log(), TArray<FString>({TEXT("BP_TaskRemove"), TEXT("Component.Removed valid")}));
	EXPECT_EQ(Component->TaskData.Handles.Num(), 1);

	// A replaced list reports Empty until the next step recomputes it.
	FVessaTaskSpecHandleContainer NewList;
	NewList.Handles.Add(Plain);
	Component->InitializeTaskList(NewList);
	EXPECT_EQ(Component->TaskData.Handles.Num(), 1);
	EXPECT_EQ(Component->TaskData.ContainerState, EVessaTaskSpecHandleContainerState::Empty);
	Step();
	EXPECT_EQ(Component->TaskData.ContainerState, EVessaTaskSpecHandleContainerState::AllUseMaximumTimeCompleted);

	// End of play removes every task and unbinds the events after telling them.
	TaskTest::Log().Reset();
	Component->EndPlay(EEndPlayReason::Destroyed);
	EXPECT_EQ(TaskTest::Log(), TArray<FString>({TEXT("BP_TaskRemove"), TEXT("Component.Removed valid")}));
	EXPECT_TRUE(Component->TaskData.Handles.IsEmpty());
	EXPECT_FALSE(Component->OnTaskRemoved.IsBound());
	EXPECT_FALSE(Component->bUpdateTimerActive);
}

TEST_F(TaskWorldTest, ScriptClassesReceiveTheirOverridesAndNativeClassesTheDefaults)
{
	UClass* Script = UE::CoreUObject::CreateScriptClass(UTestTask::StaticClass(), TEXT("BP_ScriptTask"));
	ASSERT_NE(Script, nullptr);
	UE::CoreUObject::OverrideEvent(Script, FName(TEXT("BP_TaskAccept")), [](UObject*, UFunction*, void*) { TaskTest::Add(TEXT("script accept")); });
	UE::CoreUObject::OverrideEvent(Script, FName(TEXT("BP_TaskCompleted")), [](UObject*, UFunction*, void*) { TaskTest::Add(TEXT("script completed")); });

	// An actor class implementing the interface in script only.
	UClass* ScriptActor = UE::CoreUObject::CreateScriptClass(AActor::StaticClass(), TEXT("BP_Watcher"));
	ASSERT_NE(ScriptActor, nullptr);
	UE::CoreUObject::ImplementInterfaceInScript(ScriptActor, UVessaTaskInterface::StaticClass());
	UE::CoreUObject::OverrideEvent(ScriptActor, FName(TEXT("TaskInitialize")), [](UObject*, UFunction* Function, void* Parms) {
		TaskTest::Add(TEXT("script TaskInitialize ") + (*Function->GetParam<UVessaTask*>(Parms, FName(TEXT("Task"))))->TaskName.ToString());
	});
	World->SpawnActor(ScriptActor);
	World->SpawnActor<AActor>(); // an actor without the interface is never told
	// Plain actors are not listed: the class does not implement the interface.
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Script, FName(TEXT("RelatedActorsClasses")),
		*(TEXT("(") + ScriptActor->GetPathName() + TEXT(",") + AActor::StaticClass()->GetPathName() + TEXT(")"))));

	const FVessaTaskSpecHandle ScriptHandle = Component->GiveTaskByClass(Script, nullptr);
	ASSERT_TRUE(ScriptHandle.IsValid());
	EXPECT_EQ(CountInLog(TEXT("script accept")), 1);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskAccept")), 0);
	EXPECT_EQ(CountInLog(TEXT("script TaskInitialize Task")), 1);
	EXPECT_EQ(ScriptHandle.Task->CachedRelatedActors.Num(), 1);
	ScriptHandle.Task->GetTaskCondition(Kill)->SetCount(3);
	EXPECT_EQ(CountInLog(TEXT("script completed")), 1);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskCompleted")), 0);

	// A native class keeps the native defaults.
	TaskTest::Log().Reset();
	Component->GiveTaskByClass(UTestSubTask::StaticClass(), nullptr);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskAccept")), 1);
	EXPECT_EQ(CountInLog(TEXT("script accept")), 0);

	// A fresh search finds actors spawned since; the cache keeps the list found at giving.
	World->SpawnActor(ScriptActor);
	EXPECT_EQ(ScriptHandle.Task->GetRelatedActors().Num(), 2);
	EXPECT_EQ(ScriptHandle.Task->CachedRelatedActors.Num(), 1);
}

TEST_F(TaskWorldTest, StateEffectsRepeatAndNotificationsCountAsStated)
{
	UTestTaskRecorder* CompRec = Recorder(TEXT("Update"));
	Component->OnTaskUpdate.AddDynamic(CompRec, &UTestTaskRecorder::OnHandle);
	const FVessaTaskSpecHandle Handle = Component->GiveTaskByClass(UTestTask::StaticClass(), nullptr);
	UVessaTask* Task = Handle.Task;

	// Refreshing tells the component twice.
	TaskTest::Log().Reset();
	Task->RefreshTask();
	EXPECT_EQ(CountInLog(TEXT("Component.Update valid")), 2);

	// A time-out without a time limit stores the state and raises only the update events.
	TaskTest::Log().Reset();
	Task->SetTaskState(EVessaTaskState::EQTS_Timeout);
	EXPECT_EQ(TaskTest::Log(), TArray<FString>({TEXT("BP_TaskUpdate timer"), TEXT("Component.Update valid")}));
	// Named progress is refused outside accept and going.
	Component->UpdateTask(FName(TEXT("Task")), {Kill});
	EXPECT_EQ(Task->GetTaskCondition(Kill)->Count, 0);
	// Direct changes work in any state and complete the task.
	Task->GetTaskCondition(Kill)->SetCount(3);
	EXPECT_EQ(Task->TaskState, EVessaTaskState::EQTS_Completed);
	// Accepting again repeats its effects; an empty name list only checks completion.
	Task->SetTaskState(EVessaTaskState::EQTS_Going);
	TaskTest::Log().Reset();
	Task->UpdateTaskByName({});
	EXPECT_EQ(Task->TaskState, EVessaTaskState::EQTS_Completed);
	EXPECT_EQ(CountInLog(TEXT("BP_TaskCompleted")), 1);

	// Only the first task of the exact class is removed by class.
	Component->GiveTaskByClass(UTestSubTask::StaticClass(), nullptr);
	EXPECT_TRUE(Component->RemoveTaskByClass(UTestTask::StaticClass()));
	EXPECT_FALSE(Component->HasTaskByClass(UTestTask::StaticClass()));
	EXPECT_TRUE(Component->HasTaskByClass(UTestSubTask::StaticClass()));
	EXPECT_FALSE(Component->RemoveTaskByClass(UTestTask::StaticClass()));
}

TEST_F(TaskWorldTest, HandlersMayRemoveTasksWhileATimerStepVisitsThem)
{
	UTestTaskRemover* Remover = NewObject<UTestTaskRemover>(Holder);
	Remover->AddToRoot();
	Component->GiveTaskByClass(UTestTask::StaticClass(), nullptr);
	Component->GiveTaskByClass(UTestTimedTask::StaticClass(), nullptr);
	Component->GiveTaskByClass(UTestSubTask::StaticClass(), nullptr);
	// The timed task's time is already up: the first step times it out, and the update notice
	// of that removes the task before it mid-walk.
	Component->TaskData.Handles[1].StartTime = FDateTime::Now() - FTimespan::FromSeconds(3);
	Component->OnTaskUpdate.AddDynamic(Remover, &UTestTaskRemover::OnHandle);
	Step(3);
	EXPECT_FALSE(Component->HasTaskByName(FName(TEXT("Task"))));
	ASSERT_EQ(Component->TaskData.Handles.Num(), 2);
	EXPECT_EQ(Component->TaskData.Handles[0].Task->TaskState, EVessaTaskState::EQTS_Timeout);
	EXPECT_EQ(Component->TaskData.Handles[0].RunningTime.GetTicks(), 100000);
	Remover->RemoveFromRoot();
}
