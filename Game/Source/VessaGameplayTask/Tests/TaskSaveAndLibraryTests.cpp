/*
 * Checks the library calls that work on whole tasks and handles: turning tasks into save data and
 * back, filtering and finding handles in a container, and listening to a task. Saving stores a
 * GUID per class and a count per condition; restoring looks the class up again, applies the counts
 * and works out the state from them. The class-to-GUID table is shared by the whole process, so
 * tests that need it swap it through a scoped guard. The last two tests run on a fixture with a
 * world and a component.
 */
#include "TaskTestFixture.h"
#include "VessaGameplayTaskSetting.h"
#include "VessaTaskAsyncListener.h"
#include "VessaTaskData.h"

namespace
{
using LibTaskSaveAndLibrary = UVessaGameplayTaskBlueprintLibrary;
const FName KillTaskSaveAndLibrary(TEXT("Kill"));
// The same four numbers are spelled out as text in the configuration test, so the two must change
// together.
const FGuid G1(1, 2, 3, 4);
const FGuid G2(5, 6, 7, 8);

// The mapping lives in the settings' default object; each test puts back what it found.
struct FScopedTaskMapping
{
	explicit FScopedTaskMapping(std::initializer_list<TPair<UClass*, FGuid>> Entries)
		: Saved(GetMutableDefault<UVessaGameplayTaskSetting>()->TaskMapping)
	{
		// The member initialiser has copied the old map by now, so the live one can be emptied
		// through this reference.
		auto& Mapping = GetMutableDefault<UVessaGameplayTaskSetting>()->TaskMapping;
		Mapping.Reset();
		for (const auto& Entry : Entries) Mapping.Add(Entry.Key, Entry.Value);
	}
	// Runs after a failed ASSERT as well, because that only returns from the test, so no mapping
	// leaks into later tests.
	~FScopedTaskMapping() { GetMutableDefault<UVessaGameplayTaskSetting>()->TaskMapping = Saved; }
	TMap<TSubclassOf<UVessaTask>, FGuid> Saved;
};

// Builds a task outside any component. Class must come with a condition named Kill, since the
// lookup result is used unchecked.
UVessaTask* MakeTask(UClass* Class, int32 Kills)
{
	UVessaTask* Task = NewObject<UVessaTask>(GetTransientPackage(), Class);
	// Writing the field skips clamping, events and the completion check, so a task made with 5 of
	// 5 kills still stands at Accept.
	Task->GetTaskCondition(KillTaskSaveAndLibrary)->Count = Kills;
	return Task;
}
}

TEST(TaskSaveTests, SavingAndRestoringThroughTheClassGuidMapping)
{
	FScopedTaskMapping Mapping({{UTestSaveTaskA::StaticClass(), G1}, {UTestSaveTaskB::StaticClass(), G2}});
	EXPECT_EQ(LibTaskSaveAndLibrary::GetVessaTaskGuid(UTestSaveTaskA::StaticClass()), G1);
	EXPECT_EQ(LibTaskSaveAndLibrary::GetVessaTaskGuid(UTestTask::StaticClass()), FGuid());
	EXPECT_EQ(LibTaskSaveAndLibrary::GetVessaTaskClassByGUID(G2).Get(), UTestSaveTaskB::StaticClass());

	const FVessaTaskSaveData Saved = LibTaskSaveAndLibrary::ConstructVessaGameplayTaskSaveData(
		{MakeTask(UTestSaveTaskA::StaticClass(), 2), nullptr, MakeTask(UTestSaveTaskB::StaticClass(), 5)});
	// The null entry leaves no gap: three inputs give two records, with B at index 1.
	ASSERT_EQ(Saved.SaveData.Num(), 2);
	EXPECT_EQ(Saved.SaveData[0].TaskGuid, G1);
	EXPECT_EQ(Saved.SaveData[0].TaskProgress.Num(), 1);
	EXPECT_EQ(Saved.SaveData[0].TaskProgress.FindRef(KillTaskSaveAndLibrary), 2);
	EXPECT_EQ(Saved.SaveData[1].TaskGuid, G2);
	EXPECT_EQ(Saved.SaveData[1].TaskProgress.FindRef(KillTaskSaveAndLibrary), 5);

	// Round trip: same classes, same counts; B is complete at 5 of 5.
	const TArray<UVessaTask*> Restored = LibTaskSaveAndLibrary::DestructVessaGameplayTaskSaveData(Saved);
	ASSERT_EQ(Restored.Num(), 2);
	EXPECT_EQ(Restored[0]->GetClass(), UTestSaveTaskA::StaticClass());
	EXPECT_EQ(Restored[0]->GetTaskCondition(KillTaskSaveAndLibrary)->Count, 2);
	EXPECT_EQ(Restored[0]->TaskState, EVessaTaskState::EQTS_Accept);
	// B was still at Accept when saved; it comes back completed because 5 of 5 is judged anew on
	// restoring.
	EXPECT_EQ(Restored[1]->TaskState, EVessaTaskState::EQTS_Completed);

	// A count above the target is clamped; the task completes; an unknown GUID is skipped.
	FVessaTaskSaveData Data;
	FVessaTaskSaveSingle Over;
	Over.TaskGuid = G1;
	Over.TaskProgress.Add(KillTaskSaveAndLibrary, 7);
	Over.TaskProgress.Add(FName(TEXT("NotACondition")), 1);
	FVessaTaskSaveSingle Unknown;
	Unknown.TaskGuid = FGuid(9, 9, 9, 9);
	// Unknown goes first, so the surviving task at index 0 proves that a skipped record neither
	// ends the loop nor leaves a null.
	Data.SaveData = {Unknown, Over};
	TaskTest::Log().Reset();
	const TArray<UVessaTask*> Again = LibTaskSaveAndLibrary::DestructVessaGameplayTaskSaveData(Data);
	ASSERT_EQ(Again.Num(), 1);
	EXPECT_EQ(Again[0]->GetClass(), UTestSaveTaskA::StaticClass());
	// 7 is cut to the target of 5, and the progress entry that matches no condition is ignored.
	EXPECT_EQ(Again[0]->GetTaskCondition(KillTaskSaveAndLibrary)->Count, 5);
	EXPECT_EQ(Again[0]->TaskState, EVessaTaskState::EQTS_Completed);
	EXPECT_EQ(Again[0]->OwnerComponent, nullptr);
	// Without a component completion raises only the update events (once per remaining entry).
	EXPECT_FALSE(TaskTest::Log().Contains(FString(TEXT("BP_TaskCompleted"))));

	EXPECT_TRUE(LibTaskSaveAndLibrary::DestructVessaGameplayTaskSaveData(FVessaTaskSaveData()).IsEmpty());
	EXPECT_TRUE(LibTaskSaveAndLibrary::ConstructVessaGameplayTaskSaveData({}).SaveData.IsEmpty());
}

TEST(TaskSaveTests, TheMappingIsReadFromTheConfigurationText)
{
	FScopedTaskMapping Mapping({});
	FProperty* Property = UVessaGameplayTaskSetting::StaticClass()->FindPropertyByName(TEXT("TaskMapping"));
	ASSERT_NE(Property, nullptr);
	// The outer brackets hold the map, the next pair one entry, and the innermost the GUID by its
	// fields.
	const FString Text = FString::Printf(TEXT("((%s, (A=1,B=2,C=3,D=4)))"), *UTestSaveTaskA::StaticClass()->GetPathName());
	ASSERT_NE(Property->ImportText_InContainer(*Text, GetMutableDefault<UVessaGameplayTaskSetting>(), nullptr, 0), nullptr);
	EXPECT_EQ(LibTaskSaveAndLibrary::GetVessaTaskClassByGUID(G1).Get(), UTestSaveTaskA::StaticClass());
}

TEST(TaskLibraryTests, HandleComparisonsFiltersAndContainerLookups)
{
	UVessaTask* Done = MakeTask(UTestTask::StaticClass(), 0);
	Done->TaskState = EVessaTaskState::EQTS_Completed;
	Done->TaskPriority = EVessaTaskPriority::EQTP_High;
	UVessaTask* Open = MakeTask(UTestSubTask::StaticClass(), 0);
	UVessaTask* Mixed = MakeTask(UTestChainTask::StaticClass(), 0);
	// Two state bits at once. The Completed filter compares the whole value and leaves this task
	// out, while IsHandleFailed still answers true for it.
	Mixed->TaskState = static_cast<EVessaTaskState>(4 | 8);

	// Filled in this order: Done, Open, no task, Mixed. The checks by index further down rely on
	// it.
	FVessaTaskSpecHandleContainer Container;
	FVessaTaskSpecHandle Proto;
	Proto.Task = Done;
	const FVessaTaskSpecHandle HDone = LibTaskSaveAndLibrary::AddContainerHandle(Container, Proto);
	EXPECT_EQ(Container.ContainerState, EVessaTaskSpecHandleContainerState::AllCompleted);
	Proto.Task = Open;
	LibTaskSaveAndLibrary::AddContainerHandle(Container, Proto);
	EXPECT_TRUE(LibTaskSaveAndLibrary::IsContainerSomeCompleted(Container));
	Proto.Task = nullptr;
	const FVessaTaskSpecHandle HNone = LibTaskSaveAndLibrary::AddContainerHandle(Container, Proto);
	Proto.Task = Mixed;
	LibTaskSaveAndLibrary::AddContainerHandle(Container, Proto);
	EXPECT_TRUE(HDone.IsValid());
	EXPECT_FALSE(HDone.Guid == HNone.Guid);

	// A handle without a task equals nothing, not even null, and NotEqual gives the opposite
	// answer.
	EXPECT_FALSE(LibTaskSaveAndLibrary::EqualEqual_TaskHandleTask(HNone, nullptr));
	EXPECT_TRUE(LibTaskSaveAndLibrary::NotEqual_TaskHandleTask(HNone, nullptr));
	EXPECT_TRUE(LibTaskSaveAndLibrary::EqualEqual_TaskHandleTask(HDone, Done));
	EXPECT_TRUE(LibTaskSaveAndLibrary::EqualEqual_TaskHandleTaskClass(HDone, UTestTask::StaticClass()));
	EXPECT_FALSE(LibTaskSaveAndLibrary::EqualEqual_TaskHandleTaskClass(HDone, UVessaTask::StaticClass())) << "exact class only";
	EXPECT_TRUE(LibTaskSaveAndLibrary::EqualEqual_TaskHandleTaskName(HDone, FName(TEXT("Task"))));
	EXPECT_TRUE(LibTaskSaveAndLibrary::NotEqual_TaskHandleTaskName(HNone, FName(TEXT("Task"))));

	// States compare whole: the mixed task is not "completed" for the filter, the empty handle is "initialised".
	const TArray<FVessaTaskSpecHandle> Initialized = LibTaskSaveAndLibrary::FilterContainerHandlesByTaskState(Container, EVessaTaskState::EQTS_Initialized);
	ASSERT_EQ(Initialized.Num(), 1);
	EXPECT_EQ(Initialized[0].Guid, HNone.Guid);
	EXPECT_EQ(LibTaskSaveAndLibrary::FilterContainerHandlesByTaskState(Container, EVessaTaskState::EQTS_Completed).Num(), 1);
	// Open and Mixed keep the default Normal and Done is High. The handle without a task is not
	// counted here, though the state filter above does count it as Initialized.
	EXPECT_EQ(LibTaskSaveAndLibrary::FilterContainerHandlesByTaskPriority(Container, EVessaTaskPriority::EQTP_Normal).Num(), 2);
	EXPECT_EQ(LibTaskSaveAndLibrary::FilterTasksByState({Done, nullptr, Open}, EVessaTaskState::EQTS_Accept), TArray<UVessaTask*>({Open}));
	EXPECT_EQ(LibTaskSaveAndLibrary::FilterTasksByPriority({Done, nullptr, Open}, EVessaTaskPriority::EQTP_High), TArray<UVessaTask*>({Done}));
	// A null class means no type filter; null tasks are still dropped.
	EXPECT_EQ(LibTaskSaveAndLibrary::FilterTasksByType({Done, nullptr}, nullptr), TArray<UVessaTask*>({Done}));
	EXPECT_TRUE(LibTaskSaveAndLibrary::IsHandleFailed(Container.Handles[3]));

	EXPECT_EQ(LibTaskSaveAndLibrary::FindContainerHandleIndex(FVessaTaskSpecHandleContainer(), HDone), -1);
	FVessaTaskSpecHandleContainer Twice;
	LibTaskSaveAndLibrary::SetContainerHandles(Twice, {HNone, HDone, HDone});
	// With a duplicate the first match wins, here index 1; the removal further down takes out both
	// copies and leaves one handle of three.
	EXPECT_EQ(LibTaskSaveAndLibrary::FindContainerHandleIndex(Twice, HDone), 1);
	EXPECT_EQ(LibTaskSaveAndLibrary::FindContainerHandleByClass(Container, Open).Guid, Container.Handles[1].Guid);
	// Null finds nothing, even though the container has a handle whose task is null.
	EXPECT_FALSE(LibTaskSaveAndLibrary::FindContainerHandleByClass(Container, nullptr).IsValid());
	EXPECT_EQ(LibTaskSaveAndLibrary::FindContainerHandleByTaskClass(Container, UTestChainTask::StaticClass()).Task, Mixed);
	EXPECT_EQ(LibTaskSaveAndLibrary::FindContainerHandleByTaskName(Container, FName(TEXT("Sub"))).Task, Open);
	EXPECT_TRUE(LibTaskSaveAndLibrary::RemoveContainerHandle(Twice, HDone));
	EXPECT_EQ(Twice.Handles.Num(), 1);

	// Time arithmetic on handles.
	FVessaTaskSpecHandle H;
	LibTaskSaveAndLibrary::AddHandleTimeWithSeconds(H, 1.5f);
	LibTaskSaveAndLibrary::AddHandleTime(H, FTimespan(5));
	// 1.5 seconds are 15,000,000 ticks, and FTimespan(5) adds 5 single ticks. The handle needs
	// neither a task nor a GUID for this.
	EXPECT_EQ(LibTaskSaveAndLibrary::GetHandleRunningTime(H).GetTicks(), 15000005);

	// Task data is returned only for a task-data class.
	Done->TaskData = NewObject<UVessaTaskData>(Done);
	EXPECT_EQ(LibTaskSaveAndLibrary::GetTaskData(Done, UVessaTaskData::StaticClass()), Done->TaskData);
	EXPECT_EQ(LibTaskSaveAndLibrary::GetTaskData(Done, UVessaTask::StaticClass()), nullptr);
	EXPECT_EQ(Done->TaskData->GetTaskIcon(), nullptr);
}

TEST_F(TaskWorldTest, ComponentLookupsAndReflectedLibraryCalls)
{
	EXPECT_EQ(LibTaskSaveAndLibrary::GetVessaTaskComponent(Holder), Component);
	EXPECT_EQ(LibTaskSaveAndLibrary::GetVessaTaskComponents(Holder).Num(), 1);
	EXPECT_EQ(LibTaskSaveAndLibrary::GetVessaTaskComponent(nullptr), nullptr);
	// Scripts reach the library by name.
	UFunction* Function = UVessaGameplayTaskBlueprintLibrary::StaticClass()->FindFunctionByName(FName(TEXT("IsHandleValid")));
	ASSERT_NE(Function, nullptr);
	EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Static));
}

TEST_F(TaskWorldTest, AListenerFiresItsPinsForAsLongAsTheGameInstanceLives)
{
	UTestTaskRecorder* Pins = Recorder(TEXT("Pin"));
	UVessaTaskAsyncListener* Listener = UVessaTaskAsyncListener::CreateListenerAndGiveTask(World, Component, UTestTask::StaticClass());
	ASSERT_NE(Listener->Task, nullptr);
	EXPECT_EQ(Listener->GetOuter(), GetTransientPackage());
	// Both pins share one handler and so write the same text, which is why the check below counts
	// lines and does not look for particular events.
	Listener->OnTaskCompleted.AddDynamic(Pins, &UTestTaskRecorder::OnTask);
	Listener->OnTaskUpdate.AddDynamic(Pins, &UTestTaskRecorder::OnTask);
	Listener->Activate();
	// A weak pointer does not keep its object alive, so surviving the collection means something
	// else refers to the listener.
	TWeakObjectPtr<UVessaTaskAsyncListener> Weak(Listener);
	CollectGarbage();
	ASSERT_TRUE(Weak.IsValid()) << "kept alive by the game instance";

	TaskTest::Log().Reset();
	Listener->Task->GetTaskCondition(KillTaskSaveAndLibrary)->SetCount(3);
	EXPECT_GE(CountInLog(TEXT("Task.Pin Task")), 2);
	// The completion is not applied again by later timer steps, so its pin stays quiet.
	Listener->OnTaskUpdate.Clear();
	TaskTest::Log().Reset();
	Step();
	// With the update pin cleared above, a line here could only come from a repeated completion.
	EXPECT_EQ(CountInLog(TEXT("Task.Pin Task")), 0);

	// A class the component already holds gives no task; its pins never fire.
	UVessaTaskAsyncListener* Refused = UVessaTaskAsyncListener::CreateListenerAndGiveTask(World, Component, UTestTask::StaticClass());
	EXPECT_EQ(Refused->Task, nullptr);
	Refused->Activate();
	// This way in wraps an existing handle and gives no new task, so holding the class already is
	// no obstacle.
	EXPECT_EQ(UVessaTaskAsyncListener::CreateListenerWithHandle(World, Component->TaskData.Handles[0])->Task, Component->TaskData.Handles[0].Task);
}
