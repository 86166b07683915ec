#pragma once
// Draws a Slate window into a render target: lays the window out, fills its hit-test grid
// with every widget it paints and fills each painted widget's rectangle with its paint colour,
// on the render thread, over the target's clear colour.
#include "CoreMinimal.h"
#include "Input/HittestGrid.h"
#include "Math/Vector2D.h"
#include "Widgets/SWidget.h"

class UTextureRenderTarget2D;

class FWidgetRenderer
{
public:
	explicit FWidgetRenderer(bool bUseGammaCorrection = false, bool bInClearTarget = true)
		: bUseGammaSpace(bUseGammaCorrection), bClearTarget(bInClearTarget)
	{
	}

	bool GetUseGammaCorrection() const { return bUseGammaSpace; }
	bool GetClearTarget() const { return bClearTarget; }
	void SetIsPrepassNeeded(bool bInPrepassNeeded) { bPrepassNeeded = bInPrepassNeeded; }
	bool GetIsPrepassNeeded() const { return bPrepassNeeded; }
	int32 GetDrawCount() const { return DrawCount; }

	void DrawWindow(UTextureRenderTarget2D* RenderTarget, FHittestGrid& HitTestGrid, TSharedRef<SWindow> Window, float Scale, FVector2D DrawSize,
		float DeltaTime);

private:
	bool bUseGammaSpace = false;
	bool bClearTarget = true;
	bool bPrepassNeeded = true;
	int32 DrawCount = 0;
};
