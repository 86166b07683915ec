#pragma once
// Which emitters and renderers of a system the UI can draw (and why not the others), the
// texture a renderer's material shows, and the readers that copy a drawable renderer's
// particles into plain records.
#include "VessaNiagaraTypes.h"

class UNiagaraComponent;
class UNiagaraSystem;

namespace VessaNiagara
{
// Empties Entries and fills it with one entry per enabled emitter handle that is refused, or
// per present and active renderer of the others.
VESSAGUINIAGARA_API void AnalyseSystem(const UNiagaraSystem* System, TArray<FVessaNiagaraRendererEntry>& Entries);
// The material's texture and the blend mode it implies; none and Alpha without a material.
VESSAGUINIAGARA_API void FindMaterialTexture(const UMaterialInterface* Material, UTexture*& OutTexture, EVessaUIBlendMode& OutBlendMode);
// Append one record per particle of the entry's emitter; the number appended (0 when the
// simulation cannot be read).
VESSAGUINIAGARA_API int32 ReadSpriteParticles(UNiagaraComponent* Component, const FVessaNiagaraRendererEntry& Entry, TArray<FVessaNiagaraSpriteParticle>& Out);
VESSAGUINIAGARA_API int32 ReadRibbonParticles(UNiagaraComponent* Component, const FVessaNiagaraRendererEntry& Entry, int32 ComponentIndex,
	TArray<FVessaNiagaraRibbonParticle>& Out);
// The key that keeps ribbons of different simulation components apart.
inline uint64 RibbonKey(int32 ComponentIndex, uint64 Id) { return (uint64(uint32(ComponentIndex)) << 48) ^ Id; }
}
