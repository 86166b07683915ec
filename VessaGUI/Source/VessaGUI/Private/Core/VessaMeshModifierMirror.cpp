#include "Core/VessaMeshModifierMirror.h"
#include "Core/VessaWidget.h"
#include "Visuals/VessaVisualBatchMesh.h"

void UVessaMeshModifierBase::MarkMeshDirty(bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return;
	}
	if (UVessaVisualBatchMesh* Mesh = Cast<UVessaVisualBatchMesh>(Widget->GetVisual()); IsValid(Mesh))
	{
		Mesh->MarkVerticesDirty(bTriangles, bPositions, bUVs, bColors);
	}
}

void UVessaMeshModifierBase::SetEnable(bool Value)
{
	if (Value == bEnable)
	{
		return;
	}
	bEnable = Value;
	MarkMeshDirty(true, true, true, true);
}

void UVessaMeshModifierMirror::SetMirrorHorizontally(bool Value)
{
	if (Value != bMirrorHorizontally)
	{
		bMirrorHorizontally = Value;
		MarkMeshDirty(true, true, false, false);
	}
}

void UVessaMeshModifierMirror::SetMirrorVertically(bool Value)
{
	if (Value != bMirrorVertically)
	{
		bMirrorVertically = Value;
		MarkMeshDirty(true, true, false, false);
	}
}
