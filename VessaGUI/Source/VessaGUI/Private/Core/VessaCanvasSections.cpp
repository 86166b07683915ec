// How a canvas's draw calls become the sections of its UI mesh, with their materials, texture
// sets and drawing order.
#include "Core/VessaCanvas.h"

#include "Core/VessaUIDrawCall.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIMeshComponent.h"
#include "VessaUIRendererViewExtension.h"

void UVessaCanvas::ApplySectionOrder()
{
	if (!IsValid(UIMesh))
	{
		return;
	}
	UIMesh->SetUITranslucentSortPriority(GetActualSortOrder());
	int32 Order = 0;
	for (const FVessaUIDrawCall& Call : BatchResult.DrawCalls)
	{
		if (Call.Section)
		{
			UIMesh->SetSectionRenderPriority(Call.Section, Order++);
		}
		if (Call.GetKind() != EVessaUIDrawCallKind::ChildCanvas)
		{
			continue;
		}
		// A nested canvas numbers its own sections from 0: its mesh is a section of ours.
		UVessaCanvas* Child = Call.ChildCanvas.Get();
		if (IsValid(Child) && Child != this)
		{
			Child->ApplySectionOrder();
		}
	}
	if (!IsRootCanvas())
	{
		return;
	}
	TSharedPtr<FVessaUIRendererViewExtension> Renderer;
	if (RenderMode == EVessaRenderMode::ScreenSpaceOverlay)
	{
		Renderer = UVessaUIManagerWorldSubsystem::GetRendererViewExtension(GetWorld(), true);
	}
	else if (RenderMode == EVessaRenderMode::RenderTarget)
	{
		Renderer = GetOrCreateRenderTargetRenderer();
	}
	if (Renderer)
	{
		Renderer->RequestScreenSort();
	}
}
