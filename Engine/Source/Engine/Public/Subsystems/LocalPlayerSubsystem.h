#pragma once
#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"

class ULocalPlayer;

// Lives as long as its local player is in the game instance's list.
class ULocalPlayerSubsystem : public USubsystem
{
	UCLASS_BODY(ULocalPlayerSubsystem, USubsystem, Engine, CLASS_Abstract)

public:
	ENGINE_API ULocalPlayer* GetLocalPlayer() const;
	template <typename T>
	T* GetLocalPlayer() const { return Cast<T>(GetLocalPlayer()); }
	UWorld* GetWorld() const override;
};
