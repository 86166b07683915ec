/*
 * Loads a task's icon and image synchronously on request, and takes the world from the engine's
 * current play world.
 */
#include "VessaTaskData.h"

#include "Engine/Engine.h"

UTexture2D* UVessaTaskData::GetTaskIcon() const
{
	return TaskIcon.IsNull() ? nullptr : TaskIcon.LoadSynchronous();
}

UTexture2D* UVessaTaskData::GetTaskImage() const
{
	return TaskImage.IsNull() ? nullptr : TaskImage.LoadSynchronous();
}

UWorld* UVessaTaskData::GetWorld() const
{
	return GEngine ? GEngine->GetCurrentPlayWorld() : nullptr;
}
