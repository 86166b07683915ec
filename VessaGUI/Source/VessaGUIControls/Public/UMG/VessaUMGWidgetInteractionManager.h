#pragma once
// Which UMG interaction components of a world use each virtual Slate user, and which of them
// drives that user's mouse cursor now. It has no behaviour of its own.
#include "CoreMinimal.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/WeakObjectPtr.h"

class UVessaUMGWidgetInteraction;

struct FVessaUMGVirtualUserEntry
{
	TArray<TWeakObjectPtr<UVessaUMGWidgetInteraction>> Components;
	TWeakObjectPtr<UVessaUMGWidgetInteraction> Owner;
};

class UVessaUMGWidgetInteractionManager : public UWorldSubsystem
{
	UCLASS_BODY(UVessaUMGWidgetInteractionManager, UWorldSubsystem, VessaGUIControls)

public:
	// Keyed by virtual user index.
	TMap<int32, FVessaUMGVirtualUserEntry> Users;
};
