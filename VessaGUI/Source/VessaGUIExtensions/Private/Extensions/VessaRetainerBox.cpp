/*
 * Has a widget's canvas draw into a render target on request and shows the result through a
 * previewer visual with its own opacity, blend mode and material. OnRegister saves the canvas's
 * render settings in a game world and forces these, Tick asks for the updates, and OnUnregister
 * puts the saved settings back. Changes of look go through UpdateDisplayVisual, while
 * bRenderRequested makes the next Tick ask for an update whatever the phase.
 */
#include "Extensions/VessaRetainerBox.h"

#include "CoreGlobals.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Extensions/VessaCanvasRenderTargetPreviewer.h"

UVessaCanvas* UVessaRetainerBox::GetRetainedCanvas() const
{
	UVessaWidget* Widget = GetWidget();
	return Widget ? Widget->GetCanvasComponent() : nullptr;
}

void UVessaRetainerBox::SetRetainRendering(bool value)
{
	if (bRetainRendering != value)
	{
		bRetainRendering = value;
		bRenderRequested = true;
	}
}

// A count below 2 becomes 1, which turns phasing off, and the phase is held inside the count:
// phase 5 with count 3 is stored as 2.
void UVessaRetainerBox::SetRenderingPhase(int32 InPhase, int32 InPhaseCount)
{
	PhaseCount = InPhaseCount < 2 ? 1 : InPhaseCount;
	Phase = FMath::Clamp(InPhase, 0, PhaseCount - 1);
}

void UVessaRetainerBox::SetGroupRenderOpacity(float value)
{
	value = FMath::Clamp(value, 0.0f, 1.0f);
	if (GroupRenderOpacity != value)
	{
		GroupRenderOpacity = value;
		UpdateDisplayVisual();
	}
}

void UVessaRetainerBox::SetGroupBlendMode(EVessaUIBlendMode value)
{
	if (GroupBlendMode != value)
	{
		GroupBlendMode = value;
		UpdateDisplayVisual();
	}
}

void UVessaRetainerBox::SetEffectMaterial(UMaterialInterface* value)
{
	if (EffectMaterial != value)
	{
		EffectMaterial = value;
		UpdateDisplayVisual();
	}
}

void UVessaRetainerBox::SetDisplayVisual(UVessaCanvasRenderTargetPreviewer* Visual)
{
	DisplayVisual = Visual;
	UpdateDisplayVisual();
}

void UVessaRetainerBox::UpdateDisplayVisual()
{
	UVessaCanvasRenderTargetPreviewer* Display = DisplayVisual.Get();
	if (!IsValid(Display))
	{
		return;
	}
	if (UVessaCanvas* Retained = GetRetainedCanvas())
	{
		Display->SetPreviewCanvas(Retained);
	}
	if (Display->GetPreviewMaterial() != EffectMaterial)
	{
		Display->SetPreviewMaterial(EffectMaterial);
	}
	Display->SetGroupBlend(true, GroupBlendMode, FMath::Clamp(GroupRenderOpacity, 0.0f, 1.0f));
	if (EffectMaterial)
	{
		Display->SetAlpha(GroupRenderOpacity);
	}
}

void UVessaRetainerBox::OnRegister()
{
	Super::OnRegister();
	UWorld* World = GetWorld();
	UVessaCanvas* Retained = GetRetainedCanvas();
	if (World && World->IsGameWorld() && Retained)
	{
		// Saved once until OnUnregister clears bSaved: a second registration in between would
		// otherwise store the forced settings below as the canvas's own.
		if (!bSaved)
		{
			bSavedForceRenderToTarget = Retained->GetForceRenderToTarget();
			SavedRenderMode = Retained->GetRenderMode();
			SavedUpdateMode = Retained->GetRenderTargetUpdateMode();
			bSaved = true;
		}
		Retained->SetForceRenderToTarget(true);
		Retained->SetRenderMode(EVessaRenderMode::RenderTarget);
		Retained->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::WhenRequest);
		bRenderRequested = true;
	}
	UpdateDisplayVisual();
}

void UVessaRetainerBox::OnUnregister()
{
	// Outside a game world nothing was saved, so the canvas is left alone.
	if (bSaved)
	{
		bSaved = false;
		if (UVessaCanvas* Retained = GetRetainedCanvas())
		{
			Retained->SetForceRenderToTarget(bSavedForceRenderToTarget);
			Retained->SetRenderMode(SavedRenderMode);
			Retained->SetRenderTargetUpdateMode(SavedUpdateMode);
			Retained->RequestUpdateForRenderTarget();
		}
	}
	if (UVessaCanvasRenderTargetPreviewer* Display = DisplayVisual.Get(); IsValid(Display))
	{
		Display->SetGroupBlend(false, EVessaUIBlendMode::Alpha, 1.0f);
	}
	Super::OnUnregister();
}

void UVessaRetainerBox::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	UVessaCanvas* Retained = GetRetainedCanvas();
	if (!Retained)
	{
		return;
	}
	if (bRetainRendering && !bRenderRequested)
	{
		const int32 Count = FMath::Max(PhaseCount, 1);
		// With a count of 3 and a phase of 1, requests go out on frames 1, 4 and 7 of the global
		// counter. The double remainder keeps Wanted from 0 to Count - 1 even for a negative
		// phase: -1 with 3 gives 2.
		const int32 Wanted = ((Phase % Count) + Count) % Count;
		if (Count > 1 && int32(GFrameCounter % uint64(Count)) != Wanted)
		{
			return;
		}
	}
	bRenderRequested = false;
	Retained->RequestUpdateForRenderTarget();
}
