#include "Core/VessaUIMeshComponent.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaUIDrawCall.h"
#include "VessaUIRendererViewExtension.h"

UVessaUIMeshComponent::UVessaUIMeshComponent() = default;

void UVessaUIMeshComponent::SetCanvas(UVessaCanvas* InCanvas)
{
	Canvas = InCanvas;
}

void UVessaUIMeshComponent::SetRenderer(bool bUse, const TSharedPtr<FVessaUIRendererViewExtension>& InRenderer, bool bWorldSpace)
{
	if (bUse)
	{
		Renderer = InRenderer;
		bWorldSpaceRenderer = bWorldSpace;
	}
	else
	{
		Renderer.Reset();
	}
}

void UVessaUIMeshComponent::ClearSections()
{
	MarkRenderStateDirty();
	Renderer.Reset();
}

void UVessaUIMeshComponent::SetUITranslucentSortPriority(int32 Priority)
{
	TranslucencySortPriority = Priority;
}

void UVessaUIMeshComponent::SetSectionRenderPriority(const TSharedPtr<FVessaUIMeshSection>& Section, int32 Priority)
{
	(void)Section;
	(void)Priority;
}

void UVessaUIMeshComponent::ResetOwnerIfMatches(const UObject* Object)
{
	if (Object && OwnerMesh.Get() == Object)
	{
		OwnerMesh.Reset();
	}
}

void UVessaUIMeshComponent::UpdateSectionFromDrawCall(FVessaUIDrawCall& DrawCall)
{
	// A kept draw call owes its merge until its section's data is needed.
	DrawCall.RebuildGeometryIfPending();
	++SectionUpdateCount;
}

void UVessaUIMeshComponent::FlushPendingSectionUpdates()
{
	++FlushCount;
}

void UVessaUIMeshComponent::RefreshRenderState()
{
	MarkRenderTransformDirty();
}

void UVessaUIMeshComponent::RefreshUsedMaterials()
{
}

TArray<FVessaSectionElementList> UVessaUIMeshComponent::SnapshotSectionsForBatching() const
{
	return {};
}
