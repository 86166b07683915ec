/*
 * Builds the geometry of one visual, transforms it to canvas space and writes the visual's values
 * into its row of the canvas data texture. The Mark methods and setters only record what is out of
 * date, and UpdateGeometry later works through those flags in a fixed order: texture and material,
 * vertex streams, mesh modifiers, data row, canvas transform. The transform may run in a queued
 * job, and the geometry's bInUse stays 1 until it is done. GetGeometrySnapshot and GetClipShape
 * read the finished result, and the VessaVisualDataRow functions at the end carry out the column
 * writes.
 */
#include "Visuals/VessaVisualBatchMesh.h"
#include "Core/VessaChangeStamps.h"
#include "VessaVisualDataRow.h"
#include "VessaVisualSpace.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaMeshModifierBase.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaWidget.h"
#include "Engine/Texture.h"
#include "Materials/MaterialInterface.h"
#include "Visuals/VessaUIGeometryHelper.h"
#include "VessaUIStats.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace
{
// Materials given as overrides that lack the UI shade marker, recorded once each.
std::mutex GMaterialsWithoutShadeMarkerLock;
std::set<const UMaterialInterface*> GMaterialsWithoutShadeMarker;

void RecordMaterialWithoutShadeMarker(const UMaterialInterface* Material)
{
	std::lock_guard<std::mutex> Lock(GMaterialsWithoutShadeMarkerLock);
	GMaterialsWithoutShadeMarker.insert(Material);
}

// A class made by a script (or not compiled in) builds through its events.
bool IsScriptClass(const UClass* Class) { return Class && (Cast<UBlueprintGeneratedClass>(Class) != nullptr || !Class->IsNative()); }
}

// Geometry -----------------------------------------------------------------------------------

void FVessaUIGeometry::CopyForSnapshot(const FVessaUIGeometry& Other)
{
	// LocalVertices is left out: the snapshot carries the attributes, the indices and the draw
	// state. A new field that affects drawing belongs in IsSameAs as well.
	VertexAttributes = Other.VertexAttributes;
	Indices = Other.Indices;
	Texture = Other.Texture;
	Font = Other.Font;
	Material = Other.Material;
	bIsTextGeometry = Other.bIsTextGeometry;
	bRenderFlag = Other.bRenderFlag;
	BlendMode = Other.BlendMode;
	bReadsBackdrop = Other.bReadsBackdrop;
	ClipMaskTexture0 = Other.ClipMaskTexture0;
	ClipMaskTexture1 = Other.ClipMaskTexture1;
	LocalToCanvas = Other.LocalToCanvas;
	CanvasBounds = Other.CanvasBounds;
	RenderLayerOwner = Other.RenderLayerOwner;
	RenderLayerValue = Other.RenderLayerValue;
	QuadLayout = Other.QuadLayout;
}

// Cheap comparisons come first and the byte comparison of the arrays last. Bytes can differ where
// values are equal, as with 0.0 and -0.0, which merely reports a difference too many.
// LocalVertices and QuadLayout are not compared.
bool FVessaUIGeometry::IsSameAs(const FVessaUIGeometry& Other) const
{
	if (VertexAttributes.Num() != Other.VertexAttributes.Num() || Indices.Num() != Other.Indices.Num())
	{
		return false;
	}
	if (Texture != Other.Texture || Font != Other.Font || Material != Other.Material || bIsTextGeometry != Other.bIsTextGeometry
		|| bRenderFlag != Other.bRenderFlag || BlendMode != Other.BlendMode || bReadsBackdrop != Other.bReadsBackdrop
		|| ClipMaskTexture0 != Other.ClipMaskTexture0
		|| ClipMaskTexture1 != Other.ClipMaskTexture1 || RenderLayerOwner != Other.RenderLayerOwner || RenderLayerValue != Other.RenderLayerValue)
	{
		return false;
	}
	if (!(CanvasBounds == Other.CanvasBounds) || LocalToCanvas.GetTranslation() != Other.LocalToCanvas.GetTranslation()
		|| LocalToCanvas.GetScale3D() != Other.LocalToCanvas.GetScale3D())
	{
		return false;
	}
	const FQuat& A = LocalToCanvas.GetRotation();
	const FQuat& B = Other.LocalToCanvas.GetRotation();
	// A quaternion and its negation describe the same rotation, so a flipped sign does not count
	// as a change.
	if (!(A == B) && !(A.X == -B.X && A.Y == -B.Y && A.Z == -B.Z && A.W == -B.W))
	{
		return false;
	}
	// Empty arrays may hold no buffer at all, and memcmp takes no null even for no bytes.
	return (VertexAttributes.Num() == 0
			   || std::memcmp(VertexAttributes.GetData(), Other.VertexAttributes.GetData(), VertexAttributes.Num() * sizeof(FVessaUIVertexAttribute)) == 0)
		&& (Indices.Num() == 0 || std::memcmp(Indices.GetData(), Other.Indices.GetData(), Indices.Num() * sizeof(uint16)) == 0);
}

namespace
{
// Keeps existing elements and zeroes only new ones: growing from 4 to 6 clears elements 4 and 5.
// No constructor runs, so T must be valid with all its bytes zero. A negative count empties the
// array.
template <typename T>
void ResizeZeroFilled(TArray<T>& Array, int32 Count, bool bShrinkAllocation)
{
	Count = FMath::Max(Count, 0);
	const int32 Old = Array.Num();
	if (Count > Old)
	{
		Array.Reserve(Count);
		Array.AddUninitialized(Count - Old);
		std::memset(static_cast<void*>(Array.GetData() + Old), 0, size_t(Count - Old) * sizeof(T));
	}
	else if (Count < Old)
	{
		// The false keeps the allocation; memory is given back only by the Shrink below, when the
		// caller asks for it.
		Array.RemoveAt(Count, Old - Count, false);
	}
	if (bShrinkAllocation)
	{
		Array.Shrink();
	}
}
} // namespace

// The three streams are resized independently, so a caller who changes the vertex count has to
// resize positions and attributes alike.
void FVessaUIGeometry::ResizeUIVertexPositions(int32 Count, bool bShrinkAllocation)
{
	ResizeZeroFilled(LocalVertices, Count, bShrinkAllocation);
}

void FVessaUIGeometry::ResizeUIVertexAttributes(int32 Count, bool bShrinkAllocation)
{
	ResizeZeroFilled(VertexAttributes, Count, bShrinkAllocation);
}

void FVessaUIGeometry::ResizeUIIndices(int32 Count, bool bShrinkAllocation)
{
	ResizeZeroFilled(Indices, Count, bShrinkAllocation);
}

// Canvas-space transform ----------------------------------------------------------------------

void UVessaVisualBatchMesh::TransformVerticesToCanvas(const FVessaUIVertexTransformContext& Context, FVessaUIGeometry& InGeometry)
{
	// Works from its arguments alone, so the queued job in UpdateGeometry can call it without
	// touching the visual.
	ApplyVertexTransformContext(Context, InGeometry);
}

// Batch mesh ----------------------------------------------------------------------------------

UVessaVisualBatchMesh::UVessaVisualBatchMesh()
{
	VisualType = EVessaVisualType::BatchMesh;
	// UpdateGeometry and GetClipShape dereference the geometry without a check, so it has to exist
	// from construction on.
	Geometry = MakeShared<FVessaUIGeometry>();
}

bool UVessaVisualBatchMesh::IsScriptVisual() const { return IsScriptClass(GetClass()); }

// A script class answers through its event; for a native class this version gives no texture.
UTexture* UVessaVisualBatchMesh::GetTextureToCreateGeometry()
{
	return IsScriptClass(GetClass()) ? ReceiveGetTextureToCreateGeometry() : nullptr;
}

UMaterialInterface* UVessaVisualBatchMesh::GetMaterialToCreateGeometry()
{
	return IsScriptClass(GetClass()) ? ReceiveGetMaterialToCreateGeometry() : nullptr;
}

void UVessaVisualBatchMesh::OnBeforeCreateOrUpdateGeometry()
{
	if (IsScriptClass(GetClass()))
	{
		ReceiveOnBeforeCreateOrUpdateGeometry();
	}
}

// Runs the script's build event on InGeometry through the helper object; for native classes this
// version does nothing. The flags tell the script which streams are out of date.
void UVessaVisualBatchMesh::OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
	bool bVertexColorChanged)
{
	if (!IsScriptClass(GetClass()))
	{
		return;
	}
	// The helper is reused between builds and replaced once it is no longer valid or the garbage
	// collector has found it unreachable.
	if (!IsValid(GeometryHelper.Get()) || GeometryHelper->IsUnreachable())
	{
		GeometryHelper = NewObject<UVessaUIGeometryHelper>(this);
	}
	// Must come before the event, since the helper's methods act on the geometry bound here.
	GeometryHelper->BindGeometry(&InGeometry);
	ReceiveOnUpdateGeometry(GeometryHelper.Get(), bTriangleChanged, bVertexPositionChanged, bVertexUVChanged, bVertexColorChanged);
}

void UVessaVisualBatchMesh::MarkAllVerticesDirty()
{
	VertexDirtyFlags |= VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles;
	RenderDirtyFlags |= RenderDirtyColor;
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(true);
	}
}

// Flags add up over several calls until UpdateGeometry clears them. Colour is kept with the render
// flags, the other three with the vertex flags.
void UVessaVisualBatchMesh::MarkVerticesDirty(bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged, bool bVertexColorChanged)
{
	VessaGUI::NoteChange(this);
	if (bTriangleChanged) VertexDirtyFlags |= VertexDirtyTriangles;
	if (bVertexPositionChanged) VertexDirtyFlags |= VertexDirtyPosition;
	if (bVertexUVChanged) VertexDirtyFlags |= VertexDirtyUV;
	if (bVertexColorChanged) RenderDirtyFlags |= RenderDirtyColor;
	if (UVessaWidget* Widget = GetWidget())
	{
		// Reads the collected flag, not the argument, so a position change still pending from an
		// earlier call is reported too.
		Widget->MarkWidgetDirty((VertexDirtyFlags & VertexDirtyPosition) != 0);
	}
}

// The new texture is not fetched here; UpdateGeometry asks for it when it finds the flag.
void UVessaVisualBatchMesh::MarkTextureDirty()
{
	VessaGUI::NoteChange(this);
	VertexDirtyFlags |= VertexDirtyTexture;
	if (UVessaWidget* Widget = GetWidget()) Widget->MarkWidgetDirty(true);
}

void UVessaVisualBatchMesh::MarkMaterialDirty()
{
	VessaGUI::NoteChange(this);
	VertexDirtyFlags |= VertexDirtyMaterial;
	if (UVessaWidget* Widget = GetWidget()) Widget->MarkWidgetDirty(true);
}

void UVessaVisualBatchMesh::SetMaterialOverride(UMaterialInterface* Material)
{
	if (MaterialOverride != Material)
	{
		MaterialOverride = Material;
		MarkMaterialDirty();
	}
}

// True when a vertex stream has to be rebuilt. Texture, material and transform changes do not
// count, as UpdateGeometry handles them in steps of their own.
bool UVessaVisualBatchMesh::NeedsGeometryUpdate() const
{
	return (VertexDirtyFlags & (VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles)) != 0 || (RenderDirtyFlags & RenderDirtyColor) != 0;
}

void UVessaVisualBatchMesh::SetBlendMode(EVessaUIBlendMode Value)
{
	if (Value != BlendMode)
	{
		BlendMode = Value;
		MarkMaterialDirty();
	}
}

// Unlike a plain MarkVerticesDirty, this also has the modifiers sorted again before they next run.
void UVessaVisualBatchMesh::RebuildAllVertices()
{
	VessaGUI::NoteChange(this);
	VertexDirtyFlags |= VertexDirtyModifierOrder;
	MarkVerticesDirty(true, true, true, true);
}

// Held weakly, so being listed does not keep a modifier alive, and adding it twice lists it once.
// All streams are rebuilt because a modifier may change any of them.
void UVessaVisualBatchMesh::AddMeshModifier(UVessaMeshModifierBase* Modifier)
{
	VessaGUI::NoteChange(this);
	const TWeakObjectPtr<UVessaMeshModifierBase> Weak(Modifier);
	if (!MeshModifiers.Contains(Weak))
	{
		MeshModifiers.Add(Weak);
	}
	VertexDirtyFlags |= VertexDirtyModifierOrder;
	MarkVerticesDirty(true, true, true, true);
}

void UVessaVisualBatchMesh::RemoveMeshModifier(UVessaMeshModifierBase* Modifier)
{
	VessaGUI::NoteChange(this);
	// An entry whose object is gone yields null, so passing null clears out the dead entries.
	// Those left keep their order, and no new sort is requested.
	MeshModifiers.RemoveAll([Modifier](const TWeakObjectPtr<UVessaMeshModifierBase>& Entry) { return Entry.Get() == Modifier; });
	MarkVerticesDirty(true, true, true, true);
}

// Orders by group first and by component position on the widget second, which is the order in
// which UpdateGeometry applies the modifiers.
void UVessaVisualBatchMesh::SortMeshModifiers()
{
	const UVessaWidget* Widget = GetWidget();
	// Without a widget each modifier gets INDEX_NONE, and the stable sort then keeps the present
	// order within a group.
	auto ComponentIndex = [Widget](const UVessaMeshModifierBase* M) { return Widget ? Widget->GetComponentIndex(M) : INDEX_NONE; };
	std::stable_sort(MeshModifiers.GetData(), MeshModifiers.GetData() + MeshModifiers.Num(),
		[&](const TWeakObjectPtr<UVessaMeshModifierBase>& A, const TWeakObjectPtr<UVessaMeshModifierBase>& B) {
			const UVessaMeshModifierBase* MA = A.Get();
			const UVessaMeshModifierBase* MB = B.Get();
			// Dead entries go behind live ones and count as equal to each other, which keeps the
			// comparison consistent for the sort.
			if (!MA || !MB) return MA != nullptr && MB == nullptr;
			if (MA->GetModifierOrderGroup() != MB->GetModifierOrderGroup()) return MA->GetModifierOrderGroup() < MB->GetModifierOrderGroup();
			return ComponentIndex(MA) < ComponentIndex(MB);
		});
}

void UVessaVisualBatchMesh::OnWidgetStarted()
{
	VessaGUI::NoteChange(this);
	VertexDirtyFlags |= VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles;
}

// A new size or pivot moves vertices but leaves their number, UVs and colours as they are.
void UVessaVisualBatchMesh::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	if (bPivotChanged || bWidthChanged || bHeightChanged)
	{
		MarkVerticesDirty(false, true, false, false);
	}
}

void UVessaVisualBatchMesh::MarkAllDirty()
{
	VertexDirtyFlags |= VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles | VertexDirtyTexture | VertexDirtyMaterial;
	RenderDirtyFlags |= RenderDirtyAll;
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(true);
	}
}

// Drops the depth axis: the rectangle's X is local Y and its Y is local Z. The bounds are those of
// the last UpdateGeometry that measured them.
void UVessaVisualBatchMesh::GetLocalRect(FVector2D& OutMin, FVector2D& OutMax) const
{
	OutMin = FVector2D(LocalBoundsMin.Y, LocalBoundsMin.Z);
	OutMax = FVector2D(LocalBoundsMax.Y, LocalBoundsMax.Z);
}

void UVessaVisualBatchMesh::GetLocalBounds(FVector& OutMin, FVector& OutMax) const
{
	OutMin = LocalBoundsMin;
	OutMax = LocalBoundsMax;
}

UVessaCanvas* UVessaVisualBatchMesh::GetCanvasForUpdate() const
{
	UVessaWidget* Widget = GetWidget();
	return Widget ? Widget->GetRenderCanvas() : nullptr;
}

void UVessaVisualBatchMesh::WriteDataRowColumns(UVessaUIDataAsTexture* DataTexture, int32 Column, const uint32* Values, int32 Count)
{
	VessaVisualDataRow::WriteColumns(DataTexture, DataRow, Column, Values, Count);
}

void UVessaVisualBatchMesh::WriteFloatColumns(UVessaUIDataAsTexture* DataTexture, int32 Column, const float* Values, int32 Count)
{
	VessaVisualDataRow::WriteFloatColumns(DataTexture, DataRow, Column, Values, Count);
}

void UVessaVisualBatchMesh::WriteLayerColumn(UVessaUIDataAsTexture* DataTexture, int32 Value)
{
	VessaVisualDataRow::WriteLayerColumn(DataTexture, DataRow, CachedLayerValue, Value);
}

// Brings geometry and data row up to date with what the flags report. The order of the steps
// matters, as earlier ones raise flags that later ones act on.
void UVessaVisualBatchMesh::UpdateGeometry()
{
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = GetCanvasForUpdate();
	// Leaves with the flags untouched, so the pending work is still done once there is a canvas.
	if (!Widget || !IsValid(Canvas))
	{
		return;
	}
	UVessaUIDataAsTexture* DataTexture = Canvas->GetWidgetPropertyDataAsTexture();
	FVessaUIGeometry& G = *Geometry;

	// Runs before any flag is tested, so whatever this hook marks dirty is handled in the same
	// pass.
	OnBeforeCreateOrUpdateGeometry();
	if (VertexDirtyFlags & VertexDirtyTexture)
	{
		// Cleared before the call, so a request raised while the texture is being fetched survives
		// to the next update.
		VertexDirtyFlags &= ~VertexDirtyTexture;
		G.Texture = GetTextureToCreateGeometry();
	}
	if (VertexDirtyFlags & VertexDirtyMaterial)
	{
		VertexDirtyFlags &= ~VertexDirtyMaterial;
		if (MaterialOverride)
		{
			G.Material = MaterialOverride.Get();
			float Marker = 0.0f;
			// The marker has to exist and be above 0.5. A material without it is only recorded; it
			// is used all the same.
			if (!MaterialOverride->GetScalarParameterValue(FName(TEXT("VessaUI_ShadeMarker")), Marker) || !(Marker > 0.5f))
			{
				RecordMaterialWithoutShadeMarker(MaterialOverride.Get());
			}
		}
		else
		{
			G.Material = GetMaterialToCreateGeometry();
		}
	}
	G.BlendMode = BlendMode;
	UTexture* ClipTexture0 = nullptr;
	UTexture* ClipTexture1 = nullptr;
	if (const FVessaClipNode* ClipNode = Widget->GetClipNode().Get())
	{
		UVessaWidget::GatherClipRegions(ClipNode, ClipTexture0, ClipTexture1);
	}
	// Assigned on each pass, so masks from an earlier clip do not linger once the widget has no
	// clip node.
	G.ClipMaskTexture0 = ClipTexture0;
	G.ClipMaskTexture1 = ClipTexture1;

	const bool bTransformDirty = (RenderDirtyFlags & RenderDirtyTransform) != 0;
	// A transform change normally leaves local vertices valid. Pixel-snapped vertices and visuals
	// that ask for a refresh depend on the transform, so they are rebuilt.
	const bool bRetransform = bTransformDirty && ((UsesPixelSnappedVertices() && Widget->GetPixelSnappingInHierarchy()) || NeedsRefreshOnTransformChange());

	if (NeedsGeometryUpdate() || bRetransform)
	{
		// A channel that a modifier changes must be rebuilt before the modifier runs again, or it
		// would work on its own earlier output: a shift by 5 would become 10 on the second pass.
		for (const TWeakObjectPtr<UVessaMeshModifierBase>& Entry : MeshModifiers)
		{
			const UVessaMeshModifierBase* Modifier = Entry.Get();
			if (!Modifier || !Modifier->GetEnable()) continue;
			bool bTri = false, bPos = false, bUV = false, bCol = false;
			Modifier->GetModifiedChannels(bTri, bPos, bUV, bCol);
			if (bTri) VertexDirtyFlags |= VertexDirtyTriangles;
			if (bPos) VertexDirtyFlags |= VertexDirtyPosition;
			if (bUV) VertexDirtyFlags |= VertexDirtyUV;
			if (bCol) RenderDirtyFlags |= RenderDirtyColor;
		}
		// Builders write only the streams that are dirty; the others must survive in place, so
		// the vertices are emptied only when the triangles (and with them the counts) change.
		// A script builds through the helper, which appends: it always starts from nothing.
		if ((VertexDirtyFlags & VertexDirtyTriangles) || IsScriptClass(GetClass()))
		{
			G.LocalVertices.Reset();
			G.VertexAttributes.Reset();
			G.Indices.Reset();
		}
		// Cleared first, so a quad layout remains only if this build sets one.
		G.QuadLayout = EVessaUIQuadLayout::None;
		const bool bTriangles = (VertexDirtyFlags & VertexDirtyTriangles) != 0;
		const bool bPositions = (VertexDirtyFlags & VertexDirtyPosition) != 0;
		const bool bUVs = (VertexDirtyFlags & VertexDirtyUV) != 0;
		const bool bColors = (RenderDirtyFlags & RenderDirtyColor) != 0;
		// A rebuild caused by the transform alone still asks for positions, although their flag is
		// not set.
		OnUpdateGeometry(G, bTriangles, bPositions || bRetransform, bUVs, bColors);
		// Sorting has to come before the loop below, since each modifier works on the result of
		// the one before it.
		if (VertexDirtyFlags & VertexDirtyModifierOrder)
		{
			VertexDirtyFlags &= ~VertexDirtyModifierOrder;
			SortMeshModifiers();
		}
		for (const TWeakObjectPtr<UVessaMeshModifierBase>& Entry : MeshModifiers)
		{
			UVessaMeshModifierBase* Modifier = Entry.Get();
			if (!Modifier || !Modifier->GetEnable()) continue;
			// The flags are read afresh here, so anything marked dirty during the build reaches
			// the modifiers as well.
			Modifier->ModifyUIGeometry(G, (VertexDirtyFlags & VertexDirtyTriangles) != 0, (VertexDirtyFlags & VertexDirtyUV) != 0,
				(RenderDirtyFlags & RenderDirtyColor) != 0, (VertexDirtyFlags & VertexDirtyPosition) != 0);
		}
		// New vertices do not carry the row number yet, so the next step has to stamp it on them.
		if (VertexDirtyFlags & VertexDirtyTriangles)
		{
			RenderDirtyFlags |= RenderDirtyDataRow;
		}
	}

	if (RenderDirtyFlags & RenderDirtyDataRow)
	{
		RenderDirtyFlags &= ~RenderDirtyDataRow;
		const float Row = static_cast<float>(DataRow);
		for (FVessaUIVertexAttribute& A : G.VertexAttributes)
		{
			// Each vertex names its data row in UV1.X; a value that the builder put there is
			// overwritten.
			A.UV1.X = Row;
		}
	}
	if (RenderDirtyFlags & RenderDirtyPropertyData)
	{
		RenderDirtyFlags &= ~RenderDirtyPropertyData;
		// Two values share the word: the paint row reference in the low 16 bits, the font property
		// data plus a fixed base in the high ones. Reference 5 and font data 2 give 0x3F020005.
		// The reference must fit in 16 bits so as not to spill into the upper half.
		const uint32 Column0 = static_cast<uint32>(GetPaintRowReference()) | ((0x3F00u + GetFontPropertyData()) << 16);
		WriteDataRowColumns(DataTexture, 0, &Column0, 1);
		WritePropertyData(DataTexture);
		WriteLayerColumn(DataTexture, G.RenderLayerValue);
	}
	if (RenderDirtyFlags & RenderDirtyClipIndex)
	{
		RenderDirtyFlags &= ~RenderDirtyClipIndex;
		WriteFloatColumn(DataTexture, 1, static_cast<float>(ClipDataIndex));
	}

	// Skipped when only colours or UVs changed, since local bounds and canvas positions are then
	// still right.
	if ((VertexDirtyFlags & VertexDirtyPosition) || bTransformDirty || bRetransform)
	{
		// Raised before the work starts and lowered as its last step, both here and in the queued
		// job, so a reader can tell when the vertices are still being transformed.
		G.bInUse.store(1);
		if (G.LocalVertices.Num() > 0)
		{
			// Starting from a real vertex keeps the origin out of the bounds of a mesh that lies
			// away from it.
			FVector3f Min = G.LocalVertices[0].Position, Max = Min;
			for (const FVessaUILocalVertex& V : G.LocalVertices)
			{
				Min = FVector3f(FMath::Min(Min.X, V.Position.X), FMath::Min(Min.Y, V.Position.Y), FMath::Min(Min.Z, V.Position.Z));
				Max = FVector3f(FMath::Max(Max.X, V.Position.X), FMath::Max(Max.Y, V.Position.Y), FMath::Max(Max.Z, V.Position.Z));
			}
			LocalBoundsMin = FVector(Min.X, Min.Y, Min.Z);
			LocalBoundsMax = FVector(Max.X, Max.Y, Max.Z);
		}
		else
		{
			LocalBoundsMin = LocalBoundsMax = FVector(0.0, 0.0, 0.0);
		}
		// Built here and captured by value, so the job needs neither the visual nor a call to
		// Build.
		FVessaUIVertexTransformContext Context = FVessaUIVertexTransformContext::Build(Canvas, this);
		WriteLayerColumn(DataTexture, Context.LayerId);
		// Meshes below the console variable's limit are finished before this method returns; at or
		// above it they go to the canvas queue.
		if (G.VertexAttributes.Num() < CVarVessaUIAsyncVertexTransformMinVertices.GetValueOnGameThread())
		{
			TransformVerticesToCanvas(Context, G);
			G.bInUse.store(0);
		}
		else
		{
			// The job holds its own reference: the geometry outlives a visual destroyed meanwhile.
			FVessaCanvasAsyncFunctionQueue::Submit(Canvas->GetAsyncFunctionQueue(), [Context, Shared = Geometry]() {
				TransformVerticesToCanvas(Context, *Shared);
				Shared->bInUse.store(0);
			});
		}
		VessaVisualDataRow::WriteSizeAndCentreColumns(DataTexture, DataRow, *Widget, Canvas, PropertiesForMaterial);
	}

	// Only stores a message; the oversized geometry is kept as built.
	if (G.LocalVertices.Num() >= MaxVertices)
	{
		const FText Location = FText::FromString(FString::Printf(TEXT("[%s].%d"), TEXT("UVessaVisualBatchMesh::UpdateGeometry"), __LINE__));
		LastVertexCountWarning = FText::Format(NSLOCTEXT("VessaVisualBatchMesh", "TooManyTrianglesInSingleUIElement", "{0} Too many vertex ({1}) in single UI element: {2}"),
			Location, G.LocalVertices.Num(), FText::FromString(Widget->GetDisplayName()));
	}

	// These flags are cleared last because the steps above keep testing them, the transform step
	// included. Flags with a step of their own were cleared there.
	VertexDirtyFlags &= ~(VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles);
	RenderDirtyFlags &= ~(RenderDirtyColor | RenderDirtyTransform);
}

// Hands out the same snapshot as long as the geometry compares equal. After a change it makes a
// new object instead of overwriting the old one, so whoever holds the earlier snapshot keeps
// consistent data.
TSharedPtr<FVessaUIGeometry> UVessaVisualBatchMesh::GetGeometrySnapshot()
{
	if (!Geometry.IsValid())
	{
		return nullptr;
	}
	if (!GeometrySnapshot.IsValid() || !GeometrySnapshot->IsSameAs(*Geometry))
	{
		GeometrySnapshot = MakeShared<FVessaUIGeometry>(*Geometry);
		FVessaUIStats::AddCounter(EVessaUIStatCounter::GeometryCopies, 1);
	}
	return GeometrySnapshot;
}

// Describes the drawn quad as a clip shape, or returns false with a reason. bNotDrawnYet marks the
// refusals that are due to vertices not being there yet.
bool UVessaVisualBatchMesh::GetClipShape(FVessaClipShape& OutShape) const
{
	OutShape = FVessaClipShape();
	const FVessaUIGeometry& G = *Geometry;
	auto NotDrawnYet = [&OutShape]() {
		OutShape.Reason = TEXT("the element under it has not drawn yet");
		OutShape.bNotDrawnYet = true;
		return false;
	};
	if (G.VertexAttributes.Num() == 0)
	{
		return NotDrawnYet();
	}
	if (G.QuadLayout == EVessaUIQuadLayout::None)
	{
		OutShape.Reason = FString::Printf(TEXT("a %s that draws no simple or nine-sliced quad is under it"), *GetClass()->GetName());
		return false;
	}
	// The grid positions read below describe the plain quad, which an enabled modifier may have
	// reshaped.
	for (const TWeakObjectPtr<UVessaMeshModifierBase>& Entry : MeshModifiers)
	{
		const UVessaMeshModifierBase* Modifier = Entry.Get();
		if (Modifier && Modifier->GetEnable())
		{
			OutShape.Reason = TEXT("the mesh modifiers of the element under it reshape what it draws");
			return false;
		}
	}
	// A simple quad has 2 by 2 vertices and the sliced layouts 4 by 4, stored row by row, so
	// vertex (Row, Col) sits at Row * Side + Col.
	const int32 Side = G.QuadLayout == EVessaUIQuadLayout::SimpleQuad ? 2 : 4;
	if (G.LocalVertices.Num() < Side * Side || G.VertexAttributes.Num() < Side * Side)
	{
		return NotDrawnYet();
	}
	auto Pos = [&G, Side](int32 Row, int32 Col) { return G.LocalVertices[Row * Side + Col].Position; };
	const FVector3f First = Pos(0, 0);
	const FVector3f Last = Pos(Side - 1, Side - 1);
	OutShape.Centre = FVector2f((First.Y + Last.Y) * 0.5f, (First.Z + Last.Z) * 0.5f);
	// The absolute value makes the half size independent of the direction in which rows and
	// columns run.
	OutShape.HalfSize = FVector2f(FMath::Abs(Last.Y - First.Y) * 0.5f, FMath::Abs(Last.Z - First.Z) * 0.5f);
	if (Side == 4)
	{
		// Widths of the first and last column, then heights of the first and last row. Columns at
		// -50, -40, 30 and 50 give insets of 10 and 20.
		OutShape.Insets[0] = Pos(0, 1).Y - Pos(0, 0).Y;
		OutShape.Insets[1] = Pos(0, 3).Y - Pos(0, 2).Y;
		OutShape.Insets[2] = Pos(1, 0).Z - Pos(0, 0).Z;
		OutShape.Insets[3] = Pos(3, 0).Z - Pos(2, 0).Z;
		for (int32 k = 0; k < 4; ++k)
		{
			// The first row supplies the four U values, the first column the four V values, from
			// vertices 0, 4, 8 and 12.
			OutShape.SliceU[k] = G.VertexAttributes[k].UV0.X;
			OutShape.SliceV[k] = G.VertexAttributes[k * 4].UV0.Y;
		}
	}
	else
	{
		const float U0 = G.VertexAttributes[0].UV0.X, U1 = G.VertexAttributes[1].UV0.X;
		const float V0 = G.VertexAttributes[0].UV0.Y, V1 = G.VertexAttributes[2].UV0.Y;
		// Puts a simple quad into the same four-value form: with the ends doubled, as in 0, 0, 1,
		// 1, the outer slices are empty and the middle one spans the whole texture range.
		const float U[4] = {U0, U0, U1, U1};
		const float V[4] = {V0, V0, V1, V1};
		for (int32 k = 0; k < 4; ++k)
		{
			OutShape.SliceU[k] = U[k];
			OutShape.SliceV[k] = V[k];
		}
	}
	OutShape.Texture = Cast<UTexture>(G.Texture.Get());
	OutShape.bFillCenter = G.QuadLayout != EVessaUIQuadLayout::SlicedWithoutCenter;
	OutShape.Form = 1;
	return true;
}

// Data row columns --------------------------------------------------------------------------------

namespace VessaVisualDataRow
{
// The other writers here end in this call. A negative row means that the visual has none, and then
// nothing is queued. Each value is one 4-byte column.
void WriteColumns(UVessaUIDataAsTexture* DataTexture, int32 Row, int32 Column, const uint32* Values, int32 Count)
{
	if (Row < 0 || !DataTexture)
	{
		return;
	}
	DataTexture->QueueRowUpdate(Column, Row, Values, Count * 4, Count);
}

void WriteFloatColumns(UVessaUIDataAsTexture* DataTexture, int32 Row, int32 Column, const float* Values, int32 Count)
{
	uint32 Words[16];
	check(Count <= 16);
	// Copies the bits unchanged, so the texture receives the float's own pattern and not a number
	// converted to an integer.
	std::memcpy(Words, Values, Count * 4);
	WriteColumns(DataTexture, Row, Column, Words, Count);
}

void WriteLayerColumn(UVessaUIDataAsTexture* DataTexture, int32 Row, int32& InOutCachedValue, int32 Value)
{
	// Returning before the cache is updated matters: a value that could not be written for lack of
	// a row is still seen as new on the next call.
	if (Row < 0 || !DataTexture || Value == InOutCachedValue)
	{
		return;
	}
	InOutCachedValue = Value;
	const float AsFloat = static_cast<float>(Value);
	WriteFloatColumns(DataTexture, Row, 15, &AsFloat, 1);
}

void WriteSizeAndCentreColumns(UVessaUIDataAsTexture* DataTexture, int32 Row, const UVessaWidget& Widget, const UVessaCanvas* Canvas,
	uint8 PropertiesForMaterial)
{
	// The enum value is a bit position in the mask, so a property with value 3 would be tested
	// with 8. Size fills columns 2 and 3.
	if (PropertiesForMaterial & (1u << static_cast<uint8>(EVessaVisualPropertiesForMaterial::Size)))
	{
		const float Size[2] = {Widget.GetWidth(), Widget.GetHeight()};
		WriteFloatColumns(DataTexture, Row, 2, Size, 2);
	}
	if (PropertiesForMaterial & (1u << static_cast<uint8>(EVessaVisualPropertiesForMaterial::CenterPosition)))
	{
		const FVector2D LocalCentre = Widget.GetLocalSpaceCenter();
		// The local centre is a Y-Z pair, hence the zero for X. It goes to world space and then
		// into the canvas widget's space; without a canvas widget it stays in world space. The
		// result fills columns 13 and 14.
		FVector Centre = Widget.GetWorldTransform().TransformPosition(FVector(0.0, LocalCentre.X, LocalCentre.Y));
		if (const UVessaWidget* CanvasWidget = Canvas ? Canvas->GetWidget() : nullptr)
		{
			Centre = InverseTransformPositionSafe(CanvasWidget->GetWorldTransform(), Centre);
		}
		const float Values[2] = {static_cast<float>(Centre.Y), static_cast<float>(Centre.Z)};
		WriteFloatColumns(DataTexture, Row, 13, Values, 2);
	}
}
}
