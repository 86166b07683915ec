/*
 * Pins down the plain data side of the task model: the conversion of seconds to ticks, the
 * defaults of new objects, and the counting rules that decide when a task is complete. Conditions
 * are built by hand or taken from a task, then checked by their fields and by the shared event
 * log. Log checks compare the whole list, so those tests empty it first, and one extra, lost or
 * reordered event fails them. No component is attached to a task here.
 */
#include "TaskTestFixture.h"
#include "VessaGameplayTaskSetting.h"

#include <limits>

namespace
{
using LibTaskModel = UVessaGameplayTaskBlueprintLibrary;
const FName KillTaskModel(TEXT("Kill"));
}

TEST(TaskModelTests, SecondsBecomeTicksInSinglePrecisionRoundedDown)
{
	struct FCase
	{
		float Seconds;
		int64 Ticks;
	};
	// 0.01f lies slightly below 0.01, so its exact product with 10,000,000 is about 99,999.998.
	// Single precision rounds that to 100,000 before any rounding down; a product in double would
	// end at 99,999.
	const FCase Cases[] = {{1.5f, 15000000}, {0.0f, 0}, {0.01f, 100000}, {2.0f, 20000000}, {-0.01f, -100000}};
	for (const FCase& Case : Cases) EXPECT_EQ(VessaTask::SecondsToTicks(Case.Seconds), Case.Ticks) << Case.Seconds;
	// Values no tick count can hold give a defined answer instead of an undefined conversion.
	EXPECT_EQ(VessaTask::SecondsToTicks(std::numeric_limits<float>::quiet_NaN()), 0);
	EXPECT_EQ(VessaTask::SecondsToTicks(std::numeric_limits<float>::infinity()), std::numeric_limits<int64>::max());
	// 1e30f times ten million still fits a float, at about 1e37, but is far above the int64 range,
	// so it saturates just as infinity does.
	EXPECT_EQ(VessaTask::SecondsToTicks(1e30f), std::numeric_limits<int64>::max());
}

TEST(TaskModelTests, DefaultsOfTasksHandlesAndSettings)
{
	UTestTask* Task = NewObject<UTestTask>();
	// A new task already counts as accepted, whereas the handle without a task further down
	// reports Initialized.
	EXPECT_EQ(Task->TaskState, EVessaTaskState::EQTS_Accept);
	EXPECT_EQ(Task->TaskPriority, EVessaTaskPriority::EQTP_Normal);
	EXPECT_EQ(Task->TaskName, FName(TEXT("Task")));
	EXPECT_EQ(Task->TaskCompletedCondition.CompletionMode, EVessaTaskConditionalCompletionMode::EQTCCM_All);
	EXPECT_EQ(Task->TaskCompletedCondition.CustomConditionCount, 1);
	EXPECT_EQ(Task->GetWorld(), nullptr);

	FVessaTaskSpecHandle Empty;
	EXPECT_EQ(LibTaskModel::GetHandleState(Empty), EVessaTaskState::EQTS_Initialized);
	EXPECT_FALSE(LibTaskModel::IsHandleCompleted(Empty));
	EXPECT_FALSE(LibTaskModel::IsHandleFailed(Empty));
	FVessaTaskSpecHandle WithTask;
	WithTask.Task = Task;
	EXPECT_FALSE(LibTaskModel::IsHandleValid(WithTask)) << "validity is the GUID's alone";
	EXPECT_EQ(FVessaTaskSpecHandleContainer().ContainerState, EVessaTaskSpecHandleContainerState::Empty);

	const UVessaGameplayTaskSetting* Settings = GetDefault<UVessaGameplayTaskSetting>();
	EXPECT_EQ(Settings->GetContainerName(), FName(TEXT("Project")));
	EXPECT_EQ(Settings->GetCategoryName(), FName(TEXT("VessaPlugin")));
	EXPECT_EQ(Settings->GetSectionName(), FName(TEXT("TaskPluginSetting")));
	EXPECT_EQ(UVessaGameplayTaskSetting::StaticClass()->GetConfigName(), FName(TEXT("VessaGameplayTask")));
	EXPECT_EQ(UVessaTask::StaticClass()->GetPathName(), FString(TEXT("/Script/VessaGameplayTask.VessaTask")));
}

TEST(TaskConditionTests, CountsAreClampedAndEveryStoreIsAnnounced)
{
	UTestKillCondition* Condition = NewObject<UTestKillCondition>();
	UTestTaskRecorder* Rec = NewObject<UTestTaskRecorder>();
	Condition->OnConditionUpdate.AddDynamic(Rec, &UTestTaskRecorder::OnNum);
	TaskTest::Log().Reset();
	Condition->CompletedCount = 3;
	Condition->SetCount(5);
	EXPECT_EQ(Condition->Count, 3);
	Condition->SetCount(-2);
	EXPECT_EQ(Condition->Count, 0);
	Condition->SetCompletedCount(-4); // the upper bound comes first, then 0
	EXPECT_EQ(Condition->Count, 0);
	EXPECT_TRUE(Condition->IsCompleted());
	Condition->Update(); // already complete: nothing at all
	// SetCount(5) stores 3, SetCount(-2) stores 0, and the negative target stores 0 again. The
	// third entry shows that a store is announced even when the count does not change.
	EXPECT_EQ(TaskTest::Log(), TArray<FString>({TEXT("OnConditionUpdate 3"), TEXT("OnConditionUpdate 0"), TEXT("OnConditionUpdate 0")}));
	EXPECT_TRUE(Condition->BP_CompletedCondition());
}

TEST(TaskConditionTests, CompletionModesAndTheVetoOfRequiredConditions)
{
	// Fields are written directly, so nothing is clamped and no event fires while the table is
	// built.
	auto Make = [](int32 Count, int32 Target, bool bRequired) {
		UTestKillCondition* C = NewObject<UTestKillCondition>();
		C->CompletedCount = Target;
		C->Count = Count;
		C->bTaskMustBeCompleted = bRequired;
		return C;
	};
	struct FCase
	{
		const char* Name;
		EVessaTaskConditionalCompletionMode Mode;
		int32 Custom;
		TArray<UTestKillCondition*> Conditions;
		// The number of complete conditions, or -1 when a required one is incomplete.
		int32 ExpectedCount;
		bool bExpected;
	};
	using M = EVessaTaskConditionalCompletionMode;
	// With no conditions, All holds because 0 of 0 are complete, Any fails because it needs at
	// least one, and Custom compares 0 with its own number. The "all, one short" row also shows
	// that All ignores the custom number, which is 1 there.
	const FCase Cases[] = {
		{"empty all", M::EQTCCM_All, 1, {}, 0, true},
		{"empty any", M::EQTCCM_Any, 1, {}, 0, false},
		{"empty custom 0", M::EQTCCM_Custom, 0, {}, 0, true},
		{"empty custom 1", M::EQTCCM_Custom, 1, {}, 0, false},
		{"all, one short", M::EQTCCM_All, 1, {Make(1, 1, false), Make(0, 1, false)}, 1, false},
		{"any, one done", M::EQTCCM_Any, 1, {Make(1, 1, false), Make(0, 1, false)}, 1, true},
		{"custom 2 of 3", M::EQTCCM_Custom, 2, {Make(1, 1, false), Make(2, 2, false), Make(0, 1, false)}, 2, true},
		{"required incomplete vetoes any", M::EQTCCM_Any, 1, {Make(1, 1, false), Make(0, 1, true)}, -1, false},
		{"required complete", M::EQTCCM_All, 1, {Make(1, 1, true)}, 1, true},
	};
	for (const FCase& Case : Cases)
	{
		FVessaTaskConditionContainer Container;
		Container.CompletionMode = Case.Mode;
		Container.CustomConditionCount = Case.Custom;
		// Keys C0, C1 and so on keep the entries apart; a repeated key would replace the earlier
		// condition in the map.
		for (int32 I = 0; I < Case.Conditions.Num(); ++I) Container.Conditions.Add(FName(*FString::Printf(TEXT("C%d"), I)), Case.Conditions[I]);
		EXPECT_EQ(LibTaskModel::ConditionCompletedCount(Container), Case.ExpectedCount) << Case.Name;
		EXPECT_EQ(LibTaskModel::IsConditionsCompleted(Container), Case.bExpected) << Case.Name;
	}
	// A missing condition object counts as incomplete and never vetoes.
	FVessaTaskConditionContainer Holes;
	Holes.CompletionMode = M::EQTCCM_Any;
	Holes.Conditions.Add(FName(TEXT("Gone")), nullptr);
	Holes.Conditions.Add(FName(TEXT("Done")), Make(1, 1, false));
	EXPECT_EQ(LibTaskModel::ConditionCompletedCount(Holes), 1);
	EXPECT_TRUE(LibTaskModel::IsConditionsCompleted(Holes));
	EXPECT_EQ(LibTaskModel::GetConditionByName(Holes, FName(TEXT("Done"))), Holes.Conditions.FindRef(FName(TEXT("Done"))));
	EXPECT_FALSE(LibTaskModel::UpdateConditionByName(Holes, FName(TEXT("Nope"))));
}

TEST(TaskConditionTests, AnOwnedConditionCompletesItsTaskInsideTheNotification)
{
	UTestTask* Task = NewObject<UTestTask>();
	UVessaTaskConditionTemplate* Condition = Task->GetTaskCondition(KillTaskModel);
	Condition->InitializeCondition(Task);
	UTestTaskRecorder* Rec = NewObject<UTestTaskRecorder>();
	// If OnTaskCompleted fired, the log would gain "Task.Completed Task"; the exact comparison
	// below proves that it does not.
	Rec->Label = TEXT("Completed");
	Condition->OnConditionUpdate.AddDynamic(Rec, &UTestTaskRecorder::OnNum);
	Task->OnTaskCompleted.AddDynamic(Rec, &UTestTaskRecorder::OnTask);
	TaskTest::Log().Reset();
	// A target of 0 is already met by a count of 0, so this one call completes the condition and,
	// through it, the task.
	Condition->SetCompletedCount(0);
	// Without a component the state's own events are skipped; the update notification follows.
	EXPECT_EQ(TaskTest::Log(), TArray<FString>({TEXT("OnConditionUpdate 0"), TEXT("BP_TaskUpdate"), TEXT("BP_TaskConditionUpdate"), TEXT("BP_TaskUpdate")}));
	EXPECT_EQ(Task->TaskState, EVessaTaskState::EQTS_Completed);
}
