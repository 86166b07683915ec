#include "Visuals/VessaCustomMesh.h"
#include "Library/VessaUIUtils.h"

namespace
{
bool IsLiveCustomMesh(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }
}

void UVessaCustomMesh::SetCustomMesh(UVessaUICustomMeshSource* Value)
{
	if (Value != CustomMesh)
	{
		CustomMesh = Value;
		MarkAllDirty();
	}
}

bool UVessaCustomMesh::SupportsDrawCallBatching() const { return !IsLiveCustomMesh(CustomMesh) || CustomMesh->SupportDrawcallBatching(); }

bool UVessaCustomMesh::HitTestPoint(int32 FaceIndex, const FVector& HitPoint, const FVector& Start, const FVector& End, FVector2D& OutUV)
{
	return !IsLiveCustomMesh(CustomMesh) || CustomMesh->GetHitUV(this, FaceIndex, HitPoint, Start, End, OutUV);
}

UTexture* UVessaCustomMesh::GetTextureToCreateGeometry()
{
	if (UTexture* Script = Super::GetTextureToCreateGeometry())
	{
		return Script;
	}
	return FVessaUIUtils::GetDefaultWhiteTexture();
}

void UVessaCustomMesh::OnUpdateGeometry(FVessaUIGeometry& G, bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	G.bRenderFlag = SupportsDrawCallBatching();
	if (IsScriptVisual())
	{
		Super::OnUpdateGeometry(G, bTriangles, bPositions, bUVs, bColors);
		return;
	}
	if (!IsLiveCustomMesh(CustomMesh))
	{
		return;
	}
	CustomMesh->BindGeometry(&G);
	CustomMesh->OnFillMesh(this, bTriangles, bPositions, bUVs, bColors);
}
