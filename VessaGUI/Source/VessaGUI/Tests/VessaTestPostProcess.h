#pragma once
// A screen effect for the tests: its proxy is made on first demand and is always active, as the
// effect kinds make theirs, so a test sees the quad and the rectangle the effect would draw.
#include "Templates/SharedPointer.h"
#include "Visuals/VessaVisualPostProcess.h"

class UTextureRenderTarget2D;

struct FTestEffectProxy : FVessaPostProcessRenderElementProxy
{
	bool IsActive() const override { return true; }
};

class UTestPostProcess : public UVessaVisualPostProcess
{
	UCLASS_BODY(UTestPostProcess, UVessaVisualPostProcess, VessaGUITests)

public:
	TSharedPtr<FVessaPostProcessRenderElementProxy> GetRenderProxy() override
	{
		if (!RenderProxy.IsValid())
		{
			AdoptRenderProxy(MakeShared<FTestEffectProxy>());
		}
		return RenderProxy.Get();
	}
	void SetOutputRenderTargetForTest(UTextureRenderTarget2D* Target) { OutputRenderTarget = Target; }
};
