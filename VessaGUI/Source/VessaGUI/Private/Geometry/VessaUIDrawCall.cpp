/*
 * Merges the geometry of several UI elements into one draw call and keeps its bounds. CanAppend
 * decides whether an element fits, RebuildGeometry copies all elements into shared vertex and
 * index arrays, and RefreshInPlace swaps in new snapshots without a full merge when the layout
 * still matches. While bGeometryKept is set the merge is still owed, and the element snapshots,
 * not the merged arrays, are the current data. Elements under a render layer have separate boxes,
 * which UpdateSectionBounds transforms and folds into the section's bounds.
 */
#include "Core/VessaUIDrawCall.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int32 MaxMergedVertices = 0xFFFF;

// Only a reference that was never set counts as none. One whose object has since been destroyed is
// not explicitly null and must still match.
bool SameOrEitherNone(const TWeakObjectPtr<UObject>& A, const TWeakObjectPtr<UObject>& B)
{
	return A.IsExplicitlyNull() || B.IsExplicitlyNull() || A == B;
}

void ExtendBox(FBox& Box, const FVector& P)
{
	// The first point sets both corners; merging it with the initial values would stretch the box
	// to cover them.
	if (!Box.IsValid)
	{
		Box.Min = P;
		Box.Max = P;
		Box.IsValid = 1;
		return;
	}
	Box.Min = FVector(FMath::Min(Box.Min.X, P.X), FMath::Min(Box.Min.Y, P.Y), FMath::Min(Box.Min.Z, P.Z));
	Box.Max = FVector(FMath::Max(Box.Max.X, P.X), FMath::Max(Box.Max.Y, P.Y), FMath::Max(Box.Max.Z, P.Z));
}

bool SameIndices(const FVessaUIGeometry& A, const FVessaUIGeometry& B)
{
	// The counts are compared first, so memcmp reads no further than either array.
	return A.Indices.Num() == B.Indices.Num() && std::memcmp(A.Indices.GetData(), B.Indices.GetData(), A.Indices.Num() * sizeof(uint16)) == 0;
}

// An element contributes vertices when it has triangles, or when it is the draw call's only one.
bool Contributes(const FVessaUIGeometry& G, int32 NumElements) { return NumElements == 1 || G.Indices.Num() > 0; }
}

bool FVessaUIDrawCall::CanAppend(const FVessaUIGeometry& Geometry) const
{
	if (Kind != uint8(EVessaUIDrawCallKind::Batch))
	{
		return false;
	}
	if (Geometry.Material != Material || uint8(Geometry.BlendMode) != BlendMode || Geometry.bReadsBackdrop != bReadsBackdrop)
	{
		return false;
	}
	if (!SameOrEitherNone(Geometry.ClipMaskTexture0, ClipMaskTexture0) || !SameOrEitherNone(Geometry.ClipMaskTexture1, ClipMaskTexture1))
	{
		return false;
	}
	// Text and other elements use separate texture slots, so both kinds can share a draw call. A
	// slot not yet set accepts any texture.
	const TWeakObjectPtr<UObject>& Slot = Geometry.bIsTextGeometry ? FontTexture : MainTexture;
	if (!Slot.IsExplicitlyNull() && Slot != Geometry.Texture)
	{
		return false;
	}
	// The sum must stay below 65535: 65000 vertices accept 534 more but not 535. It is widened so
	// that the addition cannot overflow.
	return int64(VertexCount) + Geometry.VertexAttributes.Num() < MaxMergedVertices;
}

void FVessaUIDrawCall::AddElementBounds(const FVessaUIGeometry& Geometry, FBox& InOutBox, TArray<FVessaUIDrawCallLayerBox>& InOutLayerBoxes)
{
	// The single-precision depth the renderer gives UI content, widened as it always was.
	const double Depth = double(0.1f);
	const FVector A(Depth, Geometry.CanvasBounds.Min.X, Geometry.CanvasBounds.Min.Y);
	const FVector B(Depth, Geometry.CanvasBounds.Max.X, Geometry.CanvasBounds.Max.Y);
	if (Geometry.RenderLayerOwner.IsExplicitlyNull())
	{
		ExtendBox(InOutBox, A);
		ExtendBox(InOutBox, B);
		return;
	}
	// Only the last box is compared, so a box covers a run of elements on one layer. Layer rows 1,
	// 1, 2, 1 give three boxes.
	if (InOutLayerBoxes.Num() == 0 || InOutLayerBoxes.Last().LayerRow != Geometry.RenderLayerValue)
	{
		FVessaUIDrawCallLayerBox& Entry = InOutLayerBoxes.AddDefaulted_GetRef();
		Entry.LayerRow = Geometry.RenderLayerValue;
	}
	ExtendBox(InOutLayerBoxes.Last().Box, A);
	ExtendBox(InOutLayerBoxes.Last().Box, B);
}

// Redoes the boxes from the element snapshots and leaves the merged arrays alone. SectionBounds
// covers only the elements outside layers until UpdateSectionBounds runs.
void FVessaUIDrawCall::RecalculateBounds()
{
	ElementBounds = FBox(ForceInit);
	LayerBoxes.Reset();
	for (const TSharedPtr<FVessaUIGeometry>& Element : Elements)
	{
		if (Element && Contributes(*Element, Elements.Num()))
		{
			AddElementBounds(*Element, ElementBounds, LayerBoxes);
		}
	}
	SectionBounds = ElementBounds;
}

void FVessaUIDrawCall::RebuildGeometry()
{
	Vertices.Reset();
	Indices.Reset();
	ElementBounds = FBox(ForceInit);
	LayerBoxes.Reset();
	// A lone element is copied as it is, even without triangles, and its indices need no shift.
	if (Elements.Num() == 1)
	{
		if (const TSharedPtr<FVessaUIGeometry>& Only = Elements[0])
		{
			Vertices = Only->VertexAttributes;
			Indices = Only->Indices;
			AddElementBounds(*Only, ElementBounds, LayerBoxes);
		}
	}
	else
	{
		Vertices.Reserve(VertexCount);
		Indices.SetNumUninitialized(IndexCount);
		int32 WrittenIndices = 0;
		for (const TSharedPtr<FVessaUIGeometry>& Element : Elements)
		{
			if (!Element || Element->Indices.Num() == 0)
			{
				continue;
			}
			// Taken before the append, since it is the position of this element's first vertex.
			// After an element of 4 vertices, the indices 0, 1, 2 become 4, 5, 6.
			const uint16 Base = uint16(Vertices.Num());
			Vertices.Append(Element->VertexAttributes);
			if (Indices.Num() < WrittenIndices + Element->Indices.Num())
			{
				// The merged counts are kept by the caller; a stale count must not cost an index.
				Indices.SetNumUninitialized(WrittenIndices + Element->Indices.Num());
			}
			uint16* Out = Indices.GetData() + WrittenIndices;
			for (uint16 Index : Element->Indices)
			{
				*Out++ = uint16(Base + Index);
			}
			WrittenIndices += Element->Indices.Num();
			AddElementBounds(*Element, ElementBounds, LayerBoxes);
		}
		// Cuts off slots the loop did not write, which happens when IndexCount was too high; they
		// were never initialised.
		Indices.SetNum(WrittenIndices);
	}
	SectionBounds = ElementBounds;
}

void FVessaUIDrawCall::RebuildGeometryIfPending()
{
	if (bGeometryKept)
	{
		bGeometryKept = false;
		RebuildGeometry();
	}
}

// True means that at least one snapshot was replaced. False means either that nothing changed or
// that the new snapshots do not fit, and in both cases the draw call is left as it was.
bool FVessaUIDrawCall::RefreshInPlace()
{
	const int32 Num = Elements.Num();
	if (Visuals.Num() != Num)
	{
		return false;
	}
	// New snapshots are gathered and checked in full before any is stored, so a mismatch at a late
	// element cannot leave a half-updated call.
	TArray<TSharedPtr<FVessaUIGeometry>> Fresh;
	Fresh.Reserve(Num);
	int64 ContributingVertices = 0;
	bool bAnyChanged = false;
	for (int32 i = 0; i < Num; ++i)
	{
		UVessaVisual* Visual = Visuals[i].Get();
		UVessaVisualBatchMesh* Mesh = IsValid(Visual) && Visual->IsA(UVessaVisualBatchMesh::StaticClass()) ? static_cast<UVessaVisualBatchMesh*>(Visual) : nullptr;
		TSharedPtr<FVessaUIGeometry> Snapshot = Mesh ? Mesh->GetGeometrySnapshot() : nullptr;
		const TSharedPtr<FVessaUIGeometry>& Kept = Elements[i];
		// Equal vertex counts keep the elements' places in the merged array, and equal layers keep
		// them in the same boxes.
		if (!Snapshot || !Kept || Snapshot->RenderLayerOwner != Kept->RenderLayerOwner || Snapshot->RenderLayerValue != Kept->RenderLayerValue
			|| Snapshot->VertexAttributes.Num() != Kept->VertexAttributes.Num())
		{
			return false;
		}
		if (Contributes(*Snapshot, Num))
		{
			ContributingVertices += Snapshot->VertexAttributes.Num();
		}
		// When the merge is already done, its array must have room for all contributing vertices;
		// with a merge still owed its size says nothing.
		if (!bGeometryKept && ContributingVertices > Vertices.Num())
		{
			return false;
		}
		bAnyChanged |= Snapshot != Kept;
		Fresh.Add(std::move(Snapshot));
	}
	if (!bAnyChanged)
	{
		return false;
	}
	if (bGeometryKept)
	{
		for (int32 i = 0; i < Num; ++i)
		{
			// Changed indices end the wait: the owed merge runs now, while Elements still holds
			// the old snapshots. If all indices match, the flag stays and the later merge reads
			// the new ones.
			if (Fresh[i] != Elements[i] && !SameIndices(*Fresh[i], *Elements[i]))
			{
				bGeometryKept = false;
				RebuildGeometry();
				break;
			}
		}
	}
	bool bAllIndicesSame = true;
	int32 Offset = 0;
	for (int32 i = 0; i < Num; ++i)
	{
		const FVessaUIGeometry& New = *Fresh[i];
		const bool bChanged = Fresh[i] != Elements[i];
		const bool bContributes = Contributes(New, Num);
		// After a merge from the kept snapshots an element that gained indices has no room in
		// the merged array; the changed index list sends the canvas to a rebuild anyway.
		if (bChanged && !bGeometryKept && bContributes && New.VertexAttributes.Num() > 0
			&& Offset + New.VertexAttributes.Num() <= Vertices.Num())
		{
			std::memcpy(Vertices.GetData() + Offset, New.VertexAttributes.GetData(), New.VertexAttributes.Num() * sizeof(FVessaUIVertexAttribute));
		}
		bAllIndicesSame &= !bChanged || SameIndices(New, *Elements[i]);
		// The offset advances for unchanged elements too, by the same rule the merge uses to skip
		// elements; otherwise later copies would land on a neighbour's vertices.
		if (bContributes)
		{
			Offset += New.VertexAttributes.Num();
		}
		Elements[i] = Fresh[i];
	}
	bIndicesUnchanged = bAllIndicesSame;
	return true;
}

void FVessaUIDrawCall::UpdateSectionBounds(const TArray<FMatrix44f>* LayerTransforms)
{
	UpdateSectionBounds([LayerTransforms](int32 LayerRow) {
		// Row 0 and rows outside the array leave the box untransformed.
		return LayerTransforms && LayerRow > 0 && LayerRow < LayerTransforms->Num() ? (*LayerTransforms)[LayerRow] : FMatrix44f::Identity;
	});
}

void FVessaUIDrawCall::UpdateSectionBounds(TFunctionRef<FMatrix44f(int32 LayerRow)> LayerTransform)
{
	if (LayerBoxes.Num() == 0)
	{
		SectionBounds = ElementBounds;
		return;
	}
	FBox Running(ForceInit);
	if (ElementBounds.IsValid)
	{
		Running = ElementBounds;
	}
	for (const FVessaUIDrawCallLayerBox& Entry : LayerBoxes)
	{
		if (!Entry.Box.IsValid)
		{
			continue;
		}
		const FMatrix M(LayerTransform(Entry.LayerRow));
		const FVector Centre = FVector(M.TransformPosition(Entry.Box.GetCenter()));
		double MaxAxis = 0.0;
		for (int32 Row = 0; Row < 3; ++Row)
		{
			const FVector Axis(M.M[Row][0], M.M[Row][1], M.M[Row][2]);
			MaxAxis = FMath::Max(MaxAxis, Axis.SizeSquared());
		}
		const FVector Extent = Entry.Box.Max - Entry.Box.Min;
		// Half the box's diagonal times the largest axis scale, a sphere that holds the box
		// however it is rotated. An extent of (0, 6, 8) at scale 2 gives 5 * 2 = 10.
		const double R = std::sqrt(MaxAxis * 0.25 * Extent.SizeSquared());
		ExtendBox(Running, Centre - FVector(R, R, R));
		ExtendBox(Running, Centre + FVector(R, R, R));
	}
	const FVector Size = Running.Max - Running.Min;
	// An eighth of the longest side but at least 1: a side of 80 gives 10, a side of 4 gives 1.
	const double Margin = FMath::Max(1.0, FMath::Max(Size.X, FMath::Max(Size.Y, Size.Z)) / 8.0);
	if (SectionBounds.IsValid && Running.IsValid && SectionBounds.IsInsideOrOn(Running.Min) && SectionBounds.IsInsideOrOn(Running.Max))
	{
		const FVector Section = SectionBounds.Max - SectionBounds.Min;
		const FVector Slack = Section - Size;
		// The old bounds stay while they contain the content and are not much too large, so small
		// movements do not change them. With a longest side of 80, up to 40 units of slack on an
		// axis are accepted.
		if (FMath::Max(Slack.X, FMath::Max(Slack.Y, Slack.Z)) <= 4.0 * Margin)
		{
			return;
		}
	}
	SectionBounds = FBox(Running.Min - FVector(Margin, Margin, Margin), Running.Max + FVector(Margin, Margin, Margin));
	SectionBounds.IsValid = 1;
}

// Compares vertex counts and index lists, not vertex contents. Two empty lists or a null element
// count as different.
bool HasSameElementTopology(const TArray<TSharedPtr<FVessaUIGeometry>>& A, const TArray<TSharedPtr<FVessaUIGeometry>>& B)
{
	if (A.Num() != B.Num() || A.Num() == 0)
	{
		return false;
	}
	for (int32 i = 0; i < A.Num(); ++i)
	{
		const FVessaUIGeometry* X = A[i].Get();
		const FVessaUIGeometry* Y = B[i].Get();
		if (!X || !Y)
		{
			return false;
		}
		// One shared snapshot equals itself, which spares the index comparison for unchanged
		// elements.
		if (X != Y && (X->VertexAttributes.Num() != Y->VertexAttributes.Num() || !SameIndices(*X, *Y)))
		{
			return false;
		}
	}
	return true;
}
