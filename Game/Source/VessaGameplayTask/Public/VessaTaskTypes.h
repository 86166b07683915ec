#pragma once
// The task system's shared values: states, priorities, completion modes, the handle of a
// given task, the handle and condition containers and the save records.
#include "CoreMinimal.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/Timespan.h"
#include "UObject/NoExportTypes.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"

class UVessaTask;
class UVessaTaskComponent;
class UVessaTaskConditionTemplate;

// Single bits: SetTaskState assigns one value, but every reader tests bits.
UENUM(EVessaTaskState, uint8, VessaGameplayTask, EQTS_None = 0, EQTS_Accept = 1, EQTS_Going = 2, EQTS_Completed = 4, EQTS_Failed = 8,
	EQTS_Timeout = 16, EQTS_Initialized = 32)

UENUM(EVessaTaskPriority, uint8, VessaGameplayTask, EQTP_Low = 0, EQTP_Normal = 1, EQTP_High = 2, EQTP_Urgent = 3)

UENUM(EVessaTaskConditionalCompletionMode, uint8, VessaGameplayTask, EQTCCM_All = 0, EQTCCM_Any = 1, EQTCCM_Custom = 2)

UENUM(EVessaTaskSpecHandleContainerState, uint8, VessaGameplayTask, None = 0, Empty = 1, NoCompleted = 2, SomeCompleted = 4,
	AllCompleted = 8, AllUseMaximumTimeCompleted = 16)

namespace VessaTask
{
inline bool HasStateBit(EVessaTaskState State, EVessaTaskState Bit) { return (static_cast<uint8>(State) & static_cast<uint8>(Bit)) != 0; }
inline bool HasContainerBit(EVessaTaskSpecHandleContainerState State, EVessaTaskSpecHandleContainerState Bit)
{
	return (static_cast<uint8>(State) & static_cast<uint8>(Bit)) != 0;
}
// Seconds to 100-nanosecond ticks the way every task time is computed: in single precision,
// plus a half, rounded down. A non-finite input gives 0 and huge ones saturate, so a bad
// asset value cannot turn into an undefined conversion.
VESSAGAMEPLAYTASK_API int64 SecondsToTicks(float Seconds);
}

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTaskDelegate, UVessaTask*, Task);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTaskSimpleDelegate);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTaskConditionNumDelegate, int32, Num);

// The handle of one given task; the empty handle (every field zero) is what lookups return
// when they find nothing.
struct VESSAGAMEPLAYTASK_API FVessaTaskSpecHandle
{
	USTRUCT_BODY(FVessaTaskSpecHandle, VessaGameplayTask)

	UPROPERTY(Guid)
	FGuid Guid;
	UPROPERTY(Task)
	TObjectPtr<UVessaTask> Task;
	UPROPERTY(OwnerComponent)
	TObjectPtr<UVessaTaskComponent> OwnerComponent;
	UPROPERTY(StartTime)
	FDateTime StartTime;
	UPROPERTY(RunningTime)
	FTimespan RunningTime;
	UPROPERTY(EndTime)
	FDateTime EndTime;

	bool IsValid() const { return Guid.IsValid(); }
	// The task's state, or EQTS_Initialized for a handle without a task.
	EVessaTaskState GetState() const;
};

struct VESSAGAMEPLAYTASK_API FVessaTaskSpecHandleContainer
{
	USTRUCT_BODY(FVessaTaskSpecHandleContainer, VessaGameplayTask)

	UPROPERTY(Handles)
	TArray<FVessaTaskSpecHandle> Handles;

	// Not reflected: scripts and saved data see the handles only.
	EVessaTaskSpecHandleContainerState ContainerState = EVessaTaskSpecHandleContainerState::Empty;
};

struct VESSAGAMEPLAYTASK_API FVessaTaskConditionContainer
{
	USTRUCT_BODY(FVessaTaskConditionContainer, VessaGameplayTask)

	UPROPERTY(Conditions, CPF_Instanced)
	TMap<FName, TObjectPtr<UVessaTaskConditionTemplate>> Conditions;
	UPROPERTY(CompletionMode)
	EVessaTaskConditionalCompletionMode CompletionMode = EVessaTaskConditionalCompletionMode::EQTCCM_All;
	UPROPERTY(CustomConditionCount)
	int32 CustomConditionCount = 1;
};

struct VESSAGAMEPLAYTASK_API FVessaTaskSaveSingle
{
	USTRUCT_BODY(FVessaTaskSaveSingle, VessaGameplayTask)

	UPROPERTY(TaskGuid)
	FGuid TaskGuid;
	UPROPERTY(TaskProgress)
	TMap<FName, int32> TaskProgress;
};

struct VESSAGAMEPLAYTASK_API FVessaTaskSaveData
{
	USTRUCT_BODY(FVessaTaskSaveData, VessaGameplayTask)

	UPROPERTY(SaveData)
	TArray<FVessaTaskSaveSingle> SaveData;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTaskListDynamicMulticastDelegate, const FVessaTaskSpecHandleContainer&, TaskData);
DECLARE_MULTICAST_DELEGATE_OneParam(FTaskListNativeMulticastDelegate, const FVessaTaskSpecHandleContainer&);

#include "VessaTask.h"
#include "VessaTaskComponent.h"
#include "VessaTaskConditionTemplate.h"
