#pragma once
// A particle component that simulates but never draws in the 3D scene: the UI element reads
// its particles and draws them itself.
#include "NiagaraComponent.h"
#include "VessaNiagaraTypes.h"

class VESSAGUINIAGARA_API UVessaNiagaraSimulationComponent : public UNiagaraComponent
{
	UCLASS_BODY(UVessaNiagaraSimulationComponent, UNiagaraComponent, VessaGUINiagara, CLASS_Transient | CLASS_HideDropDown)

public:
	FPrimitiveSceneProxy* CreateSceneProxy() override { return nullptr; }
};
