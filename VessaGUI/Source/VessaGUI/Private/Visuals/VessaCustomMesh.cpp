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
	// A script subclass that builds nothing of its own still draws its source, as the native
	// class does; only one that implements the geometry event takes the geometry over.
	if (IsScriptVisual() && ScriptBuildsGeometry())
	{
		Super::OnUpdateGeometry(G, bTriangles, bPositions, bUVs, bColors);
		return;
	}
	// The sources append a whole mesh on every call, while the batch mesh keeps the arrays when
	// only positions or colours changed: without emptying them here a resize or a colour tween
	// would stack a new strip onto the old one on every fill.
	G.LocalVertices.Reset();
	G.VertexAttributes.Reset();
	G.Indices.Reset();
	// Everything is new, so the steps after the fill (modifiers, data row, canvas transform) must
	// treat every stream as changed.
	VertexDirtyFlags |= VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles;
	if (!IsLiveCustomMesh(CustomMesh))
	{
		return;
	}
	CustomMesh->BindSharedGeometry(Geometry);
	CustomMesh->OnFillMesh(this, bTriangles, bPositions, bUVs, bColors);
}

bool UVessaCustomMesh::ScriptBuildsGeometry() const
{
	const UFunction* Event = GetClass()->FindFunctionByName(FName(TEXT("ReceiveOnUpdateGeometry")));
	const UClass* Owner = Event ? Cast<UClass>(Event->GetOuter()) : nullptr;
	return Owner && !Owner->IsNative();
}
