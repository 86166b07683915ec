/*
 * Draws a cached static mesh as part of a UI canvas by writing its vertices, moved into canvas
 * space, into the visual's section 0. FillSection and UpdateGeometry both lead to
 * UpdateMeshSection once HaveValidData accepts the cache and NeedsSectionUpdate finds a reason to
 * write; SetMesh tries the same write at once and otherwise asks for a rebuild. UpdateMeshSection
 * reads the cache without checking it, so HaveValidData must have passed first. WrittenSection
 * remembers which section record holds this mesh, and bMeshDataChanged and the dirty flags stay
 * set until a write succeeds.
 */
#include "Extensions/VessaStaticMesh.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaWidget.h"
#include "VessaUIRenderResources.h"

#include <cmath>

namespace VessaStaticMeshDetail
{
// The colour and transform bits: a change of either rewrites the section's vertices.
constexpr uint8 VertexRenderDirty = 0x03;

int8 PackComponent(double C)
{
	const double Rounded = std::round(C * 127.0);
	return static_cast<int8>(FMath::Clamp(Rounded == Rounded ? Rounded : 0.0, -128.0, 127.0));
}

// Copying the bytes keeps them in X, Y, Z, W order in memory on any platform, which shifting them
// into an integer would not.
uint32 PackTangent(const FVector& V, int8 W)
{
	const int8 Bytes[4] = {PackComponent(V.X), PackComponent(V.Y), PackComponent(V.Z), W};
	uint32 Packed = 0;
	std::memcpy(&Packed, Bytes, 4);
	return Packed;
}

FColor VertexColor(EVessaStaticMeshVertexColorType Type, FColor Cached, FColor Final)
{
	switch (Type)
	{
	case EVessaStaticMeshVertexColorType::MultiplyWithUIColor:
		// Widened to 32 bits for the product, then divided with truncation: 200 times 128 over 255
		// gives 100, and a factor of 255 leaves the other value unchanged.
		return FColor(uint8(uint32(Cached.R) * Final.R / 255), uint8(uint32(Cached.G) * Final.G / 255), uint8(uint32(Cached.B) * Final.B / 255),
			uint8(uint32(Cached.A) * Final.A / 255));
	case EVessaStaticMeshVertexColorType::ReplaceByUIColor:
		return Final;
	case EVessaStaticMeshVertexColorType::NotAffectByUIColor:
		return Cached;
	default:
		return FColor(255, 255, 255, 255);
	}
}
}

void UVessaStaticMesh::SetMesh(UVessaUIStaticMeshCacheData* value)
{
	if (MeshCache == value)
	{
		return;
	}
	MeshCache = value;
	bMeshDataChanged = true;
	// The order of the tests matters: HaveValidData guards the cache that UpdateMeshSection reads.
	// A null mesh fails it and so ends in a rebuild.
	if (!(HaveValidData() && IsValid(GetMeshComponent()) && GetSectionAt(0) && UpdateMeshSection()))
	{
		// The canvas hands over a section on its next rebuild; the mesh is written then.
		RequestRebuild();
	}
}

void UVessaStaticMesh::SetVertexColorType(EVessaStaticMeshVertexColorType value)
{
	if (VertexColorType != value)
	{
		VertexColorType = value;
		MarkColorDirty();
	}
}

void UVessaStaticMesh::SetReplaceMaterial(UMaterialInterface* value)
{
	if (ReplaceMaterial == value)
	{
		return;
	}
	ReplaceMaterial = value;
	UVessaUIMeshComponent* Mesh = GetMeshComponent();
	const TSharedPtr<FVessaUIMeshSection> Assigned = GetSectionAt(0);
	if (IsValid(Mesh) && Assigned)
	{
		// Without a replacement the mesh's own material draws, not the component's default.
		Mesh->SetSectionMaterial(Assigned, GetMaterial());
	}
	else
	{
		RequestRedraw();
	}
}

// The new instance is installed as the replacement material, so the next call finds it through
// GetMaterial and returns it instead of making another.
UMaterialInstanceDynamic* UVessaStaticMesh::GetOrCreateDynamicMaterialInstance()
{
	UMaterialInterface* Material = GetMaterial();
	if (!Material)
	{
		return nullptr;
	}
	if (UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Material))
	{
		return Existing;
	}
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Material, this);
	if (Instance)
	{
		Instance->SetFlags(RF_Transient);
		SetReplaceMaterial(Instance);
	}
	return Instance;
}

// The component and section belong to the old canvas and must not be written again. With
// WrittenSection empty, NeedsSectionUpdate treats whatever section the new canvas assigns as
// unwritten.
void UVessaStaticMesh::OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget)
{
	MeshComponent.Reset();
	Section.Reset();
	WrittenSection.Reset();
	Super::OnRenderCanvasChanged(OldCanvas, NewCanvas, Widget);
}

// The mesh's Y axis is its width and Z its height. Bounds from -50 to 150 in Y give 200; missing
// bounds or a mesh flat along the axis give -1.
float UVessaStaticMesh::GetPreferredWidth() const
{
	if (!IsValid(MeshCache) || !MeshCache->MeshBounds.IsValid)
	{
		return -1.0f;
	}
	const double Extent = MeshCache->MeshBounds.Max.Y - MeshCache->MeshBounds.Min.Y;
	return Extent > 0.0 ? float(Extent) : -1.0f;
}

float UVessaStaticMesh::GetPreferredHeight() const
{
	if (!IsValid(MeshCache) || !MeshCache->MeshBounds.IsValid)
	{
		return -1.0f;
	}
	const double Extent = MeshCache->MeshBounds.Max.Z - MeshCache->MeshBounds.Min.Z;
	return Extent > 0.0 ? float(Extent) : -1.0f;
}

bool UVessaStaticMesh::HaveValidData() const
{
	if (!IsValid(MeshCache))
	{
		return false;
	}
	const int32 VertexCount = MeshCache->VertexData.Num();
	if (VertexCount > MaxVertexCount)
	{
		// Remembering the refused mesh limits the log to one warning while the same cache is
		// checked over and over.
		if (LastRefusedMesh.Get() != MeshCache)
		{
			LastRefusedMesh = MeshCache.Get();
			UE_LOG(LogVessaGUI, Warning, TEXT("Static mesh cache %s has %d vertices, more than the %d a UI section can draw; it is not drawn."),
				*MeshCache->GetPathName(), VertexCount, MaxVertexCount);
		}
		return false;
	}
	if (VertexCount == 0 || MeshCache->IndexData.IsEmpty())
	{
		return false;
	}
	// The renderer draws the section's indices against its vertex count: an index past the last
	// vertex (after the cut to 16 bits) would read beyond them.
	for (const uint32 Index : MeshCache->IndexData)
	{
		if (int32(Index & 0xFFFFu) >= VertexCount)
		{
			if (LastRefusedMesh.Get() != MeshCache)
			{
				LastRefusedMesh = MeshCache.Get();
				UE_LOG(LogVessaGUI, Warning, TEXT("Static mesh cache %s has index %u for only %d vertices; it is not drawn."), *MeshCache->GetPathName(),
					Index, VertexCount);
			}
			return false;
		}
	}
	return true;
}

UMaterialInterface* UVessaStaticMesh::GetMaterial() const
{
	if (IsValid(ReplaceMaterial))
	{
		return ReplaceMaterial;
	}
	return IsValid(MeshCache) ? MeshCache->Material.Get() : nullptr;
}

void UVessaStaticMesh::GetMeshBounds(FVector& OutMin, FVector& OutMax) const
{
	if (IsValid(MeshCache) && MeshCache->MeshBounds.IsValid)
	{
		OutMin = MeshCache->MeshBounds.Min;
		OutMax = MeshCache->MeshBounds.Max;
		return;
	}
	Super::GetMeshBounds(OutMin, OutMax);
}

// WrittenSection is weak, so once its record is freed Pin gives null and cannot match a new
// record, even one at the same address.
bool UVessaStaticMesh::NeedsSectionUpdate() const
{
	const TSharedPtr<FVessaUIMeshSection> Assigned = GetSectionAt(0);
	// A record the canvas handed over anew holds someone else's vertices or none.
	const bool bOtherRecord = Assigned && WrittenSection.Pin() != Assigned;
	return bMeshDataChanged || (RenderDirtyFlags & VessaStaticMeshDetail::VertexRenderDirty) != 0 || bOtherRecord;
}

void UVessaStaticMesh::FillSection(const TWeakObjectPtr<UVessaCanvas>& InCanvas, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index)
{
	Super::FillSection(InCanvas, InSection, Index);
	if (Index == 0 && HaveValidData() && NeedsSectionUpdate())
	{
		UpdateMeshSection();
	}
}

void UVessaStaticMesh::UpdateGeometry()
{
	if (HaveValidData() && NeedsSectionUpdate())
	{
		UpdateMeshSection();
	}
}

// Rewrites section 0 whole from the cache. Returns false, with all flags untouched, while the
// canvas, the component or the section is missing, so a later call tries again.
bool UVessaStaticMesh::UpdateMeshSection()
{
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	UVessaWidget* CanvasWidget = IsValid(Canvas) ? Canvas->GetWidget() : nullptr;
	UVessaUIMeshComponent* Mesh = GetMeshComponent();
	const TSharedPtr<FVessaUIMeshSection> Target = GetSectionAt(0);
	if (!CanvasWidget || !IsValid(Mesh) || !Target)
	{
		return false;
	}
	const FTransform CanvasWorld = CanvasWidget->GetWorldTransform();
	// The left transform applies first: mesh to world, then world to canvas. A canvas scaled to
	// zero on all axes has no usable inverse, so the identity takes its place and positions stay
	// in world space.
	const FTransform ToCanvas = Widget->GetWorldTransform() * (CanvasWorld.GetScale3D().IsNearlyZero(0.0) ? FTransform::Identity : CanvasWorld.Inverse());
	const bool bTangents = Canvas->GetActualRequireNormalAndTangent();
	const FColor Final = GetFinalColor();
	const TArray<FVessaUIStaticMeshVertex>& Source = MeshCache->VertexData;
	FVessaUIMeshSection& S = *Target;

	bool bGrew = false;
	// Compared before SetNum changes the count. Going from 80 to 120 vertices counts as growth,
	// from 120 to 80 does not; the indices are tested the same way below.
	if (S.Vertices.Num() < Source.Num())
	{
		bGrew = true;
	}
	S.Vertices.SetNum(Source.Num());
	S.VertexCount = Source.Num();
	FBox Bounds(ForceInit);
	const uint32 DefaultTangentX = VessaStaticMeshDetail::PackTangent(FVector(1.0, 0.0, 0.0), 127);
	const uint32 DefaultTangentZ = VessaStaticMeshDetail::PackTangent(FVector(0.0, 0.0, 1.0), 127);
	for (int32 I = 0; I < Source.Num(); ++I)
	{
		const FVessaUIStaticMeshVertex& From = Source[I];
		FVessaUIVertex& To = S.Vertices[I];
		const FVector Position = ToCanvas.TransformPosition(From.Position);
		To.Position = FVector3f(float(Position.X), float(Position.Y), float(Position.Z));
		// Taken from the written float position, so the box encloses exactly the vertices that are
		// drawn.
		Bounds += FVector(To.Position.X, To.Position.Y, To.Position.Z);
		To.UV0 = FVector2f(float(From.UV0.X), float(From.UV0.Y));
		To.UV1 = FVector2f(float(From.UV1.X), float(From.UV1.Y));
		To.UV2 = FVector2f(float(From.UV2.X), float(From.UV2.Y));
		To.UV3 = FVector2f(float(From.UV3.X), float(From.UV3.Y));
		if (bTangents)
		{
			// Rotation only, since scale would change the vector's length and so the packed
			// values.
			To.PackedNormal = VessaStaticMeshDetail::PackTangent(ToCanvas.TransformVectorNoScale(From.TangentX), 127);
			To.PackedTangent = VessaStaticMeshDetail::PackTangent(ToCanvas.TransformVectorNoScale(From.TangentZ), -127);
		}
		else
		{
			To.PackedNormal = DefaultTangentX;
			To.PackedTangent = DefaultTangentZ;
		}
		To.Color = VessaStaticMeshDetail::VertexColor(VertexColorType, From.Color, Final);
	}

	const TArray<uint32>& Indices = MeshCache->IndexData;
	if (S.Indices.Num() < Indices.Num())
	{
		bGrew = true;
	}
	S.Indices.SetNum(Indices.Num());
	S.IndexCount = Indices.Num();
	for (int32 I = 0; I < Indices.Num(); ++I)
	{
		// The same cut HaveValidData made before its range check, so each index written here is
		// one that was checked.
		S.Indices[I] = uint16(Indices[I] & 0xFFFFu);
	}
	S.Bounds = Bounds;

	// The vertices were rewritten whole, the data-row coordinate with them.
	RenderDirtyFlags |= RenderDirtyDataRow;
	UpdateSectionRowData();
	RenderDirtyFlags &= ~VessaStaticMeshDetail::VertexRenderDirty;
	bMeshDataChanged = false;
	ClearSectionDirty();
	// Recorded only after the write, so NeedsSectionUpdate stays false for this record until
	// something changes.
	WrittenSection = Target;
	Mesh->UpdateSection(Target, bGrew, GetMaterial());
	return true;
}
