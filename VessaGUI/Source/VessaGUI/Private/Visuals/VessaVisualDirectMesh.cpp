#include "Visuals/VessaVisualDirectMesh.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaWidget.h"
#include "VessaVisualDataRow.h"

UVessaVisualDirectMesh::UVessaVisualDirectMesh()
{
	VisualType = EVessaVisualType::DirectMesh;
}

void UVessaVisualDirectMesh::SetSection(UVessaUIMeshComponent* InMeshComponent, const TSharedPtr<FVessaUIMeshSection>& InSection)
{
	MeshComponent = InMeshComponent;
	Section = InSection;
}

void UVessaVisualDirectMesh::SetSectionAt(UVessaUIMeshComponent* InMeshComponent, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index)
{
	if (Index < 0)
	{
		MeshComponent = InMeshComponent;
		return;
	}
	if (Index == 0)
	{
		ExtraSections.Reset();
	}
	if (ExtraSections.Num() < Index + 1)
	{
		ExtraSections.SetNum(Index + 1);
	}
	ExtraSections[Index] = InSection;
	if (Index == 0)
	{
		SetSection(InMeshComponent, InSection);
	}
	else
	{
		MeshComponent = InMeshComponent;
	}
}

void UVessaVisualDirectMesh::RequestRebuild()
{
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(true);
	}
}

bool UVessaVisualDirectMesh::GetSectionDrawInfo(int32 Index, FVessaDirectMeshSectionInfo& OutInfo) const
{
	(void)Index;
	OutInfo = FVessaDirectMeshSectionInfo();
	OutInfo.Material = GetMaterial();
	return true;
}

void UVessaVisualDirectMesh::FillSection(const TWeakObjectPtr<UVessaCanvas>& InCanvas, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index)
{
	UVessaCanvas* Canvas = InCanvas.Get();
	SetSectionAt(IsValid(Canvas) ? Canvas->GetUIMesh() : nullptr, InSection, Index);
	bSectionDirty = true;
}

TSharedPtr<FVessaUIMeshSection> UVessaVisualDirectMesh::GetSectionAt(int32 Index) const
{
	UVessaUIMeshComponent* Mesh = MeshComponent.Get();
	if (!IsValid(Mesh) || !ExtraSections.IsValidIndex(Index))
	{
		return nullptr;
	}
	TSharedPtr<FVessaUIMeshSection> Pinned = ExtraSections[Index].Pin();
	// The mesh component pools and hands out its records again: only a record it still keeps
	// for this visual at this index is ours.
	if (!Pinned || Pinned->Visual.Get() != this || Pinned->VisualSectionIndex != Index)
	{
		return nullptr;
	}
	return Pinned;
}

void UVessaVisualDirectMesh::UpdateSectionRowData()
{
	TSharedPtr<FVessaUIMeshSection> Pinned = Section.Pin();
	if (!Pinned)
	{
		return;
	}
	if (RenderDirtyFlags & RenderDirtyDataRow)
	{
		RenderDirtyFlags &= ~RenderDirtyDataRow;
		const float Row = static_cast<float>(DataRow);
		const int32 Count = FMath::Min(Pinned->VertexCount, Pinned->Vertices.Num());
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Pinned->Vertices[Index].UV1.X = Row;
		}
	}
	UpdatePropertyData();
}

void UVessaVisualDirectMesh::UpdatePropertyData()
{
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	if (!IsValid(Canvas))
	{
		return;
	}
	UVessaUIDataAsTexture* DataTexture = Canvas->GetWidgetPropertyDataAsTexture();
	if (RenderDirtyFlags & RenderDirtyPropertyData)
	{
		RenderDirtyFlags &= ~RenderDirtyPropertyData;
		const uint32 Column0 = static_cast<uint32>(GetPaintRowReference()) | ((0x3F00u + GetShaderKind()) << 16);
		VessaVisualDataRow::WriteColumns(DataTexture, DataRow, 0, &Column0, 1);
		VessaVisualDataRow::WriteLayerColumn(DataTexture, DataRow, CachedLayerValue, 0);
	}
	if (RenderDirtyFlags & RenderDirtyClipIndex)
	{
		RenderDirtyFlags &= ~RenderDirtyClipIndex;
		const float ClipIndex = static_cast<float>(ClipDataIndex);
		VessaVisualDataRow::WriteFloatColumns(DataTexture, DataRow, 1, &ClipIndex, 1);
	}
	if (bSectionDirty || (RenderDirtyFlags & RenderDirtyTransform))
	{
		// Written once per change: the subclass clears bSectionDirty when its section is fresh.
		RenderDirtyFlags &= ~RenderDirtyTransform;
		VessaVisualDataRow::WriteSizeAndCentreColumns(DataTexture, DataRow, *Widget, Canvas, PropertiesForMaterial);
	}
}

void UVessaVisualDirectMesh::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	bSectionDirty = true;
}

void UVessaVisualDirectMesh::MarkAllDirty()
{
	bSectionDirty = true;
	Super::MarkAllDirty();
}

void UVessaVisualDirectMesh::OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget)
{
	(void)OldCanvas;
	(void)NewCanvas;
	(void)Widget;
	ExtraSections.Reset();
	MarkAllDirty();
}
