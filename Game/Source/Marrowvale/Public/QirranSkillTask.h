#pragma once
// The task class that skill assets derive from and that trigger requests point to. Everything
// it does is the task's: skills differ only in their script classes.
#include "VessaTask.h"

class MARROWVALE_API UQirranSkillTask : public UVessaTask
{
	UCLASS_BODY(UQirranSkillTask, UVessaTask, Marrowvale)
};
