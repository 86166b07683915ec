#pragma once
// Small routines that other parts of the UI share with the UI manager's unit.
#include "CoreMinimal.h"
#include "Extensions/VessaStylizeLayer.h"
#include "VessaUIStylizeData.h"

class UObject;

namespace VessaGUI
{
// Fills the whole block from the stack: enabled layers in order, at most eight, each adding its
// sampling extent (a negative one counts as none). The burst values are those TriggerBurst stored.
void PackStylizeLayers(const TArray<FVessaStylizeLayer>& Layers, float Opacity, uint8 BlendMode, float BurstTime,
	float BurstDuration, float BurstIntensity, FVessaUIStylizeData& OutData);

// Whether objects made inside this outer may be transactional: it is itself, and is not transient.
bool IsTransactionalNotTransient(const UObject* Object);
} // namespace VessaGUI
