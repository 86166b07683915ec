#pragma once
// What the stylize effect and the adjustment layer share once their stack is packed: where the
// pack goes (the backdrop proxy or the canvas's layer of the children) and when the canvas must
// rebuild its draw calls because that changed.
#include "CoreMinimal.h"
#include "Extensions/VessaEffectTarget.h"
#include "Templates/SharedPointer.h"

class IVessaUIEffect;
class UVessaVisualPostProcess;

namespace VessaLayerEffectRouting
{
// The widget's final alpha, or 1 for a visual without a widget.
float PackingAlpha(const UVessaVisualPostProcess* Visual);

// Hands the proxy (when there is one) the effect or, for the children, none; recomputes the
// children-effect flag and asks for a draw-call rebuild when it changed.
void Route(UVessaVisualPostProcess* Visual, EVessaEffectTarget Target, const TSharedPtr<IVessaUIEffect>& Effect, bool& bInOutChildrenFlag);
} // namespace VessaLayerEffectRouting
