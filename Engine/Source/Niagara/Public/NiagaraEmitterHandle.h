#pragma once
// A system's slot for one emitter: its name, whether it runs, and how.
#include "NiagaraEmitter.h"

UENUM(ENiagaraEmitterMode, uint8, Niagara, Standard, Stateless)

struct NIAGARA_API FNiagaraEmitterHandle
{
	USTRUCT_BODY(FNiagaraEmitterHandle, Niagara)

	UPROPERTY(Name)
	FName Name;
	UPROPERTY(bIsEnabled)
	bool bIsEnabled = true;
	UPROPERTY(EmitterMode)
	ENiagaraEmitterMode EmitterMode = ENiagaraEmitterMode::Standard;
	UPROPERTY(Instance)
	TObjectPtr<UNiagaraEmitter> Instance;

	FName GetName() const { return Name; }
	bool GetIsEnabled() const { return bIsEnabled; }
	ENiagaraEmitterMode GetEmitterMode() const { return EmitterMode; }
	// None for a handle without emitter data.
	UNiagaraEmitter* GetEmitterData() const { return Instance.Get(); }
};
