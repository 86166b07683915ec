// What an asset editor and a script see of the task model: which classes are made inline in
// the owning task, which fields scripts may only read, and the presentation getters found and
// called by name.
#include "ScriptSurfaceTest.h"
#include "TaskTestClasses.h"
#include "VessaTask.h"
#include "VessaTaskComponent.h"
#include "VessaTaskConditionTemplate.h"
#include "VessaTaskData.h"
#include "VessaTaskType.h"
#include "VessaTaskTypes.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

// Checks one class flag against a table, in both directions: tasks and task types must lack it
// just as conditions and task data must have it.
TEST(TaskScriptSurface, ConditionsAndTaskDataAreMadeInlineInTheirTask)
{
	struct FCase
	{
		UClass* Class;
		bool bInline;
	};
	const FCase Cases[] = {
		{UVessaTaskConditionTemplate::StaticClass(), true},
		{UTestKillCondition::StaticClass(), true}, // a condition kind written on top keeps it
		{UVessaTaskData::StaticClass(), true},
		{UVessaTask::StaticClass(), false},
		{UVessaTaskType::StaticClass(), false},
	};
	for (const FCase& Case : Cases)
	{
		// Names the class in a failure, as all rows share one expectation.
		SCOPED_TRACE(Case.Class->GetName().ToUTF8());
		EXPECT_EQ(Case.Class->HasAnyClassFlags(CLASS_EditInlineNew), Case.bInline);
	}
}

TEST(TaskScriptSurface, FieldsCarryTheirScriptAndInstancingFlags)
{
	using ScriptSurface::ScriptReadOnly;
	// Each row names the flags a field must have, then those it must not. Count, for example, has
	// to be editable and must not be read-only for scripts.
	const ScriptSurface::FFieldCase Cases[] = {
		{UVessaTask::StaticClass(), TEXT("OwnerComponent"), ScriptReadOnly, CPF_Edit},
		{UVessaTaskConditionTemplate::StaticClass(), TEXT("OwnerTask"), ScriptReadOnly, CPF_Edit},
		{UVessaTaskConditionTemplate::StaticClass(), TEXT("Count"), CPF_Edit, CPF_BlueprintReadOnly},
		{UVessaTask::StaticClass(), TEXT("TaskData"), CPF_Edit | CPF_Instanced, CPF_None},
		{UVessaTask::StaticClass(), TEXT("CachedRelatedActors"), CPF_Transient, CPF_Edit},
		{FVessaTaskConditionContainer::StaticStruct(), TEXT("Conditions"), CPF_Instanced, CPF_None},
		{UVessaTaskComponent::StaticClass(), TEXT("TaskData"), ScriptReadOnly, CPF_Edit},
		{UVessaTaskComponent::StaticClass(), TEXT("OnTaskListChanged"), CPF_BlueprintAssignable, CPF_None},
	};
	ScriptSurface::ExpectFields(Cases);
	// The container's state is worked out again after every change; it is never reflected.
	EXPECT_EQ(FVessaTaskSpecHandleContainer::StaticStruct()->FindPropertyByName(FName(TEXT("ContainerState"))), nullptr);
	// Finding Handles shows that the lookup works on this struct, so the null above really means
	// an unreflected ContainerState.
	EXPECT_NE(FVessaTaskSpecHandleContainer::StaticStruct()->FindPropertyByName(FName(TEXT("Handles"))), nullptr);
}

TEST(TaskScriptSurface, GettersAreScriptCallableAndCalledByName)
{
	struct FCase
	{
		UClass* Class;
		const TCHAR* Name;
		// Checked with HasAllFunctionFlags, so these are the least a function must carry and extra
		// flags do not matter. ClearTasks is no getter and is held only to being callable.
		EFunctionFlags Flags;
	};
	const EFunctionFlags Getter = ScriptSurface::PureQuery;
	const FCase Cases[] = {
		{UVessaTaskData::StaticClass(), TEXT("GetTaskIcon"), Getter},
		{UVessaTaskData::StaticClass(), TEXT("GetTaskImage"), Getter},
		{UVessaTaskData::StaticClass(), TEXT("GetTaskType"), Getter},
		{UVessaTaskConditionTemplate::StaticClass(), TEXT("IsCompleted"), Getter},
		{UVessaTask::StaticClass(), TEXT("GetTaskConditionProgress"), Getter},
		{UVessaTaskComponent::StaticClass(), TEXT("GetTaskList"), Getter},
		{UVessaTaskComponent::StaticClass(), TEXT("ClearTasks"), FUNC_BlueprintCallable},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name).ToUTF8());
		const UFunction* Function = Case.Class->FindFunctionByName(FName(Case.Name));
		// Stops here on a missing name, because the next line uses the pointer.
		ASSERT_NE(Function, nullptr);
		EXPECT_TRUE(Function->HasAllFunctionFlags(Case.Flags));
	}

	UVessaTaskType* Type = NewObject<UVessaTaskType>();
	UVessaTaskData* Data = NewObject<UVessaTaskData>();
	Data->TaskType = Type;
	// ProcessEvent reads and writes its arguments as raw memory, so this struct has to match the
	// function's parameters; with none to pass, only the return value remains.
	struct FTypeParms
	{
		UVessaTaskType* ReturnValue = nullptr;
	} TypeParms;
	Data->ProcessEvent(Data->FindFunction(FName(TEXT("GetTaskType"))), &TypeParms);
	EXPECT_EQ(TypeParms.ReturnValue, Type);
	// An empty icon reference gives none rather than a stale pointer.
	struct FIconParms
	{
		// A non-null marker that is never dereferenced. If it started as null, a call that wrote
		// nothing would pass as well.
		UTexture2D* ReturnValue = reinterpret_cast<UTexture2D*>(1);
	} IconParms;
	Data->ProcessEvent(Data->FindFunction(FName(TEXT("GetTaskIcon"))), &IconParms);
	EXPECT_EQ(IconParms.ReturnValue, nullptr);
}
