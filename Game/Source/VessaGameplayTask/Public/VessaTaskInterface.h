#pragma once
// Implemented by actors that want to hear about tasks related to them.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UVessaTask;

class VESSAGAMEPLAYTASK_API UVessaTaskInterface : public UInterface
{
	UINTERFACE_BODY(UVessaTaskInterface, VessaGameplayTask)
};

class VESSAGAMEPLAYTASK_API IVessaTaskInterface
{
	IINTERFACE_BODY(IVessaTaskInterface, UVessaTaskInterface)

public:
	UINTERFACE_EVENT(TaskInitialize, "Task")
	virtual void TaskInitialize_Implementation(UVessaTask* Task) { (void)Task; }
	UINTERFACE_EVENT(TaskUpdate, "Task")
	virtual void TaskUpdate_Implementation(UVessaTask* Task) { (void)Task; }
	// Offered to scripts; the system itself never raises it.
	UINTERFACE_EVENT(TaskCompleted, "Task")
	virtual void TaskCompleted_Implementation(UVessaTask* Task) { (void)Task; }
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "VessaTask.h"
