#pragma once
// The base of an emitter's renderers: what they draw is left to each kind.
#include "NiagaraCommon.h"
#include "UObject/NoExportTypes.h"

class UMaterialInterface;

UENUM(ENiagaraRendererSourceDataMode, uint8, Niagara, Particles, Emitter)

class NIAGARA_API UNiagaraRendererProperties : public UObject
{
	UCLASS_BODY(UNiagaraRendererProperties, UObject, Niagara, CLASS_Abstract)

public:
	UPROPERTY(bIsEnabled)
	bool bIsEnabled = true;
	// Lower hints draw first among an emitter's renderers.
	UPROPERTY(SortOrderHint)
	int32 SortOrderHint = 0;

	virtual bool GetIsActive() const { return bIsEnabled; }
};

// The types renderer properties reflect references to.
#include "Materials/MaterialInterface.h"
