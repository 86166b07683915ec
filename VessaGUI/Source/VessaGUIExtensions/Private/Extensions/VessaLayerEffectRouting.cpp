#include "Extensions/VessaLayerEffectRouting.h"

#include "Core/VessaWidget.h"
#include "Visuals/VessaVisualPostProcess.h"
#include "VessaUIEffect.h"

namespace VessaLayerEffectRouting
{
float PackingAlpha(const UVessaVisualPostProcess* Visual)
{
	return Visual->GetWidget() ? Visual->GetFinalAlpha01() : 1.0f;
}

void Route(UVessaVisualPostProcess* Visual, EVessaEffectTarget Target, const TSharedPtr<IVessaUIEffect>& Effect, bool& bInOutChildrenFlag)
{
	const bool bChildren = Target == EVessaEffectTarget::Children;
	const FVessaPostProcessProxyHandle& Proxy = Visual->GetRenderProxyHandle();
	if (Proxy.IsValid())
	{
		// The children's layer is drawn by the canvas: a backdrop pass of the same pack would
		// apply it twice.
		Proxy.SetEffect(bChildren ? nullptr : Effect);
	}
	const bool bFlag = bChildren && Effect.IsValid() && Visual->IsEnabled();
	if (bFlag != bInOutChildrenFlag)
	{
		bInOutChildrenFlag = bFlag;
		if (UVessaWidget* Widget = Visual->GetWidget())
		{
			Widget->MarkWidgetDirty(true);
		}
	}
}
} // namespace VessaLayerEffectRouting
