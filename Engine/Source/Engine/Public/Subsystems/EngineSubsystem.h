/*
 * An abstract base that gives engine subsystems a type of their own.
 */
#pragma once
#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"

class UEngineSubsystem : public USubsystem
{
	UCLASS_BODY(UEngineSubsystem, USubsystem, Engine, CLASS_Abstract)
};
