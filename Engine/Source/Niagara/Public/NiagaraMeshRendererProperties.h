#pragma once
// A renderer that draws a static mesh per particle. Only its presence matters here: nothing
// in this layer draws meshes.
#include "NiagaraRendererProperties.h"

class NIAGARA_API UNiagaraMeshRendererProperties : public UNiagaraRendererProperties
{
	UCLASS_BODY(UNiagaraMeshRendererProperties, UNiagaraRendererProperties, Niagara)
};
