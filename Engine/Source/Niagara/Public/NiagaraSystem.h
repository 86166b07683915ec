#pragma once
// A particle system asset: its emitters and the user parameters it exposes.
#include "NiagaraEmitterHandle.h"

class NIAGARA_API UNiagaraSystem : public UObject
{
	UCLASS_BODY(UNiagaraSystem, UObject, Niagara)

public:
	UPROPERTY(EmitterHandles)
	TArray<FNiagaraEmitterHandle> EmitterHandles;
	// Full names ("User.Size").
	UPROPERTY(UserParameters)
	TArray<FNiagaraVariableBase> UserParameters;
	UPROPERTY(Emitters, CPF_Instanced)
	TArray<TObjectPtr<UNiagaraEmitter>> Emitters;

	const TArray<FNiagaraEmitterHandle>& GetEmitterHandles() const { return EmitterHandles; }
	void GetUserParameters(TArray<FNiagaraVariableBase>& OutParameters) const { OutParameters = UserParameters; }
};
