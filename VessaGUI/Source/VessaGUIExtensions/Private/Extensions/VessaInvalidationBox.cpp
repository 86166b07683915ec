/*
 * Suspends the canvas's draw-call rebuilds while caching is allowed and nothing has been
 * invalidated. An invalidation resumes them at once, and the next Tick leaves them running and
 * clears the flag, so the Tick after that suspends them again.
 */
#include "Extensions/VessaInvalidationBox.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"

UVessaCanvas* UVessaInvalidationBox::GetCachedCanvas() const
{
	UVessaWidget* Widget = GetWidget();
	return Widget ? Widget->GetCanvasComponent() : nullptr;
}

void UVessaInvalidationBox::ResumeRebuilds()
{
	if (UVessaCanvas* Cached = GetCachedCanvas())
	{
		Cached->SetDrawCallRebuildSuspended(false);
	}
}

void UVessaInvalidationBox::SetCanCache(bool value)
{
	if (bCanCache != value)
	{
		bCanCache = value;
		bInvalidated = true;
		ResumeRebuilds();
	}
}

void UVessaInvalidationBox::InvalidateCache()
{
	bInvalidated = true;
	ResumeRebuilds();
}

void UVessaInvalidationBox::OnRegister()
{
	Super::OnRegister();
	bInvalidated = true;
	ResumeRebuilds();
}

void UVessaInvalidationBox::OnUnregister()
{
	// Without this the canvas could stay suspended, with no further Tick here to release it.
	ResumeRebuilds();
	Super::OnUnregister();
}

void UVessaInvalidationBox::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	UVessaCanvas* Cached = GetCachedCanvas();
	if (!Cached)
	{
		return;
	}
	if (bCanCache && !bInvalidated)
	{
		Cached->SetDrawCallRebuildSuspended(true);
	}
	else
	{
		Cached->SetDrawCallRebuildSuspended(false);
		bInvalidated = false;
	}
}
