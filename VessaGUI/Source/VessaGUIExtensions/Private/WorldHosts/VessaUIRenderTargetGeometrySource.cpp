/*
 * Shows the render target of a canvas in the world, as a plane, a cylinder arc or on a parent
 * static mesh, and turns line hits back into canvas positions. GetCanvas finds the canvas and
 * subscribes to its target changes; a changed target or setting leads to RefreshGeometry, which
 * rebuilds vertices, bounds and collision together. Vertices and Indices are the shared state:
 * scene proxy, collision mesh and hit tests all read them, so their layout must stay in step.
 * Since a canvas may get its target late, a tweener repeats the first build until it succeeds.
 */
#include "WorldHosts/VessaUIRenderTargetGeometrySource.h"

#include "Components/StaticMeshComponent.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/MaterialInterface.h"
#include "PhysicsEngine/BodySetup.h"
#include "PhysicsEngine/PhysicsSettings.h"
#include "RenderingThread.h"
#include "VessaTweenBPLibrary.h"
#include "VessaCallTweeners.h"
#include "VessaUIRenderTargetGeometrySourceSceneProxy.h"

#include <algorithm>
#include <cmath>

namespace VessaGeometrySourceLocal
{
// Must match the name of the texture parameter in the material, or the canvas image does not reach
// the surface.
const FName MainTextureName(TEXT("MainTexture"));
constexpr float DegreesToRadians = 0.017453292f;
// 28 / pi: eleven segments at 45 degrees, thirty-two at 180.
constexpr float SegmentsPerRadian = 8.912677f;

bool IsUsableTarget(const UTextureRenderTarget2D* Target)
{
	return IsValid(Target) && !Target->HasBegunDestroy();
}

// The radius and chord of an arc of length Width over Theta radians.
float ArcTheta(float ArcAngle)
{
	// The sign is dropped here and handled by the callers. The floor of 0.01 radians keeps Width /
	// Theta finite: a width of 1000 gives at most a radius of 100000.
	return FMath::Max(FMath::Abs(ArcAngle) * DegreesToRadians, 0.01f);
}

UMaterialInterface* DefaultMaterial()
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	if (!Settings || Settings->RenderTargetMaterial.IsNull())
	{
		return nullptr;
	}
	UObject* Loaded = Settings->RenderTargetMaterial.Get();
	if (!Loaded)
	{
		// Blocks until the asset is loaded, which happens only if it is not in memory yet.
		Loaded = Settings->RenderTargetMaterial.LoadSynchronous();
	}
	return Cast<UMaterialInterface>(Loaded);
}

int32 SignOf(double Value)
{
	// Zero is a sign of its own, so a line starting exactly on a plane and ending off it counts as
	// crossing, while a line lying within the plane does not.
	return Value > 0.0 ? 1 : (Value < 0.0 ? -1 : 0);
}

FDynamicMeshVertex MakeVertex(const FVector3f& Position, const FVector2f& UV, const FVector3f& TangentX, const FVector3f& TangentZ)
{
	FDynamicMeshVertex Vertex;
	Vertex.Position = Position;
	Vertex.TextureCoordinate[0] = UV;
	Vertex.TangentX = FPackedNormal(TangentX);
	// A positive basis sign in the fourth byte.
	Vertex.TangentZ = FPackedNormal(FVector4f(TangentZ.X, TangentZ.Y, TangentZ.Z, 1.0f));
	Vertex.Color = FColor(255, 255, 255, 255);
	return Vertex;
}
}

using namespace VessaGeometrySourceLocal;

UVessaUIRenderTargetGeometrySource::UVessaUIRenderTargetGeometrySource()
	: TargetWidgetPresenter(UVessaWidgetPresenterComponentBase::StaticClass())
{
}

// Canvas --------------------------------------------------------------------------------------------

UVessaCanvas* UVessaUIRenderTargetGeometrySource::GetCanvas() const
{
	// A cached canvas is returned without checking its mode or target again, so callers that need
	// a target must test for it, as DeferredRebuild does.
	if (UVessaCanvas* Cached = CachedCanvas.Get(); IsValid(Cached))
	{
		return Cached;
	}
	if (!TargetWidgetPresenter.IsValid())
	{
		return nullptr;
	}
	const UVessaWidgetPresenterComponentBase* Presenter = Cast<UVessaWidgetPresenterComponentBase>(TargetWidgetPresenter.TargetComp.Get());
	UVessaCanvas* Canvas = Presenter ? Presenter->GetLoadedCanvas() : nullptr;
	// Only a root canvas that renders to a usable target is adopted. A failure is not remembered,
	// so the next call looks again.
	if (!IsValid(Canvas) || !Canvas->IsRootCanvas() || Canvas->GetRenderMode() != EVessaRenderMode::RenderTarget
		|| !IsUsableTarget(Canvas->GetActualRenderTarget()))
	{
		return nullptr;
	}
	CachedCanvas = Canvas;
	// Binding the delegate changes this object although the getter is const. Subscribing together
	// with caching keeps later target changes from being missed.
	const_cast<UVessaUIRenderTargetGeometrySource*>(this)->SubscribeToCanvas(Canvas);
	return Canvas;
}

void UVessaUIRenderTargetGeometrySource::SubscribeToCanvas(UVessaCanvas* Canvas)
{
	// A canvas met again after its teardown notice still holds the earlier binding.
	Canvas->OnRenderTargetChanged.RemoveAll(this);
	Canvas->OnRenderTargetChanged.AddUObject(this, &UVessaUIRenderTargetGeometrySource::OnCanvasRenderTargetChanged);
}

void UVessaUIRenderTargetGeometrySource::SetCanvas(UVessaCanvas* Value)
{
	if (Value == CachedCanvas.Get())
	{
		return;
	}
	if (UVessaCanvas* Old = CachedCanvas.Get())
	{
		// Unsubscribe before the pointer is replaced, or the old canvas would go on driving this
		// surface.
		Old->OnRenderTargetChanged.RemoveAll(this);
	}
	CachedCanvas = Value;
	if (Value)
	{
		SubscribeToCanvas(Value);
	}
	// The new canvas may not have a target yet: the deferred rebuild keeps trying, while the
	// direct refresh updates the mesh, or empties it, right away.
	RequestDeferredRebuild();
	RefreshGeometry();
}

UTextureRenderTarget2D* UVessaUIRenderTargetGeometrySource::GetRenderTarget() const
{
	UVessaCanvas* Canvas = GetCanvas();
	return Canvas ? Canvas->GetActualRenderTarget() : nullptr;
}

FIntPoint UVessaUIRenderTargetGeometrySource::GetIntegerSize() const
{
	const UTextureRenderTarget2D* Target = GetRenderTarget();
	if (!Target)
	{
		return FIntPoint(2, 2);
	}
	return FIntPoint(int32(Target->GetSurfaceWidth()), int32(Target->GetSurfaceHeight()));
}

FIntPoint UVessaUIRenderTargetGeometrySource::GetRenderTargetSize() const
{
	return GetIntegerSize();
}

void UVessaUIRenderTargetGeometrySource::OnCanvasRenderTargetChanged(UTextureRenderTarget2D* NewTarget)
{
	if (NewTarget)
	{
		// The existing instance just gets the new texture. If there is none yet,
		// UpdateMaterialInstance sets the texture when it creates one.
		if (MaterialInstance)
		{
			MaterialInstance->SetTextureParameterValue(MainTextureName, NewTarget);
		}
		RefreshGeometry();
		MarkRenderStateDirty();
		return;
	}
	// While the collector runs, the target goes with the canvas anyway.
	if (IsGarbageCollecting())
	{
		return;
	}
	// A canvas given directly is let go for good: its later targets must not reach a surface that
	// no longer shows it. One the presenter finds stays heard, as its next target finds it again.
	UVessaCanvas* Old = CachedCanvas.Get();
	const UVessaWidgetPresenterComponentBase* Presenter =
		TargetWidgetPresenter.IsValid() ? Cast<UVessaWidgetPresenterComponentBase>(TargetWidgetPresenter.TargetComp.Get()) : nullptr;
	if (Old && (!Presenter || Presenter->GetLoadedCanvas() != Old))
	{
		Old->OnRenderTargetChanged.RemoveAll(this);
	}
	CachedCanvas = nullptr;
	// Clearing the parameters drops the instance's reference to the old target.
	if (MaterialInstance)
	{
		MaterialInstance->ClearParameterValues();
	}
	if (IsRegistered())
	{
		RecreateRenderState();
	}
}

// Settings ------------------------------------------------------------------------------------------

void UVessaUIRenderTargetGeometrySource::SetGeometryMode(EVessaUIRenderTargetGeometryMode Value)
{
	if (Value == GeometryMode)
	{
		return;
	}
	// In StaticMesh mode the refresh leaves both arrays empty, because the parent component draws
	// the surface.
	GeometryMode = Value;
	RefreshGeometry();
}

void UVessaUIRenderTargetGeometrySource::SetPivot(FVector2D Value)
{
	if (Value.X == Pivot.X && Value.Y == Pivot.Y)
	{
		return;
	}
	Pivot = Value;
	RefreshGeometry();
}

void UVessaUIRenderTargetGeometrySource::SetCylinderArcAngle(float Value)
{
	if (Value == CylinderArcAngle)
	{
		return;
	}
	// The magnitude is kept within 1 to 180 degrees and the sign selects the side of the bulge:
	// 250 becomes 180, -0.3 becomes -1, and 0 becomes 1.
	const float Magnitude = FMath::Min(FMath::Max(FMath::Abs(Value), 1.0f), 180.0f);
	CylinderArcAngle = Value < 0.0f ? -Magnitude : Magnitude;
	RefreshGeometry();
}

// Mesh ----------------------------------------------------------------------------------------------

int32 UVessaUIRenderTargetGeometrySource::GetCylinderSegmentCount(float ArcAngleDegrees)
{
	// The count grows with the arc so that the facets stay similarly fine: 60 degrees is 1.047
	// radians, giving 9.33 + 4 and so 13. TraceCylinderSegments calls this too, so that it agrees
	// with the mesh.
	return int32(ArcTheta(ArcAngleDegrees) * SegmentsPerRadian + 4.0f);
}

void UVessaUIRenderTargetGeometrySource::BuildPlane(double Width, double Height)
{
	const double Px = Pivot.X;
	const double Py = Pivot.Y;
	const FVector3f TangentX(0, -1, 0);
	const FVector3f TangentZ(1, 0, 0);
	// One local unit is one pixel, with width along Y and height along Z. The pivot is the
	// fraction of the size lying before the origin: a width of 200 with Pivot.X 0.25 spans -50 to
	// 150.
	const double Left = -Width * Px;
	const double Right = (1.0 - Px) * Width;
	const double Bottom = -Height * Py;
	const double Top = (1.0 - Py) * Height;
	// Texture V runs downward, so the bottom vertices get 1 and the top ones 0.
	// PerformLineTrace_Implementation reverses this for its result.
	Vertices.Add(MakeVertex(FVector3f(0.f, float(Left), float(Bottom)), FVector2f(0, 1), TangentX, TangentZ));
	Vertices.Add(MakeVertex(FVector3f(0.f, float(Right), float(Bottom)), FVector2f(1, 1), TangentX, TangentZ));
	Vertices.Add(MakeVertex(FVector3f(0.f, float(Left), float(Top)), FVector2f(0, 0), TangentX, TangentZ));
	Vertices.Add(MakeVertex(FVector3f(0.f, float(Right), float(Top)), FVector2f(1, 0), TangentX, TangentZ));
	Indices.Append({0, 3, 2, 0, 1, 3});
}

void UVessaUIRenderTargetGeometrySource::BuildCylinder(float Width, float Height)
{
	const float Sign = CylinderArcAngle > 0.0f ? 1.0f : (CylinderArcAngle < 0.0f ? -1.0f : 0.0f);
	const float Theta = ArcTheta(CylinderArcAngle);
	// The width is kept as arc length, so the image is bent rather than stretched. A width of 1000
	// over 180 degrees gives a radius of 318.3 and a chord of 636.6.
	const float Radius = Width / Theta;
	const float Chord = 2.0f * Radius * std::sin(Theta * 0.5f);
	const int32 Segments = GetCylinderSegmentCount(CylinderArcAngle);
	// One more column than segments, with two vertices each: 11 segments need 24 vertices and 66
	// indices.
	Vertices.Reserve(2 * Segments + 2);
	Indices.Reserve(6 * Segments);
	const float Px = float(Pivot.X);
	const float Py = float(Pivot.Y);
	const float Bottom = -Height * Py;
	const float Top = (1.0f - Py) * Height;
	// Subtracted from X below so that both vertical edges lie at X = 0 and the middle bulges out
	// by the surface depth.
	const float EdgeX = Radius * std::cos(Theta * 0.5f);
	const float AngleStep = Theta / float(Segments);
	const float UStep = 1.0f / float(Segments);
	float Angle = -Theta * 0.5f;
	float U = 0.0f;
	for (int32 Column = 0; Column <= Segments; ++Column)
	{
		const float X = Column == 0 ? 0.0f : Sign * (Radius * std::cos(Angle) - EdgeX);
		// The arc is symmetric around Y = 0; the pivot shifts it by a share of the chord, not of
		// the arc length.
		const float Y = Radius * std::sin(Angle) + (0.5f - Px) * Chord;
		// The plane's frame turned with the arc: tangent along -Y, normal toward +X at the middle.
		const FVector3f TangentX = Sign == 0.0f ? FVector3f(0, -1, 0) : FVector3f(Sign * std::sin(Angle), -std::cos(Angle), 0);
		const FVector3f TangentZ = Sign == 0.0f ? FVector3f(1, 0, 0) : FVector3f(std::cos(Angle), Sign * std::sin(Angle), 0);
		// Bottom first, then top: even indices are the lower edge. The triangles below and
		// TraceCylinderSegments rely on this interleaving.
		Vertices.Add(MakeVertex(FVector3f(X, Y, Bottom), FVector2f(U, 1), TangentX, TangentZ));
		Vertices.Add(MakeVertex(FVector3f(X, Y, Top), FVector2f(U, 0), TangentX, TangentZ));
		Angle += AngleStep;
		U += UStep;
	}
	for (int32 Segment = 0; Segment < Segments; ++Segment)
	{
		// B and B + 1 are the left edge of the segment, B + 2 and B + 3 the right one. The winding
		// matches that of the plane.
		const uint16 B = uint16(Segment * 2);
		Indices.Append({B, uint16(B + 3), uint16(B + 1), B, uint16(B + 2), uint16(B + 3)});
	}
}

void UVessaUIRenderTargetGeometrySource::BuildMeshData()
{
	// Kept from before the reset, to decide below whether the render buffers still fit.
	const int32 OldVertexCount = Vertices.Num();
	const int32 OldIndexCount = Indices.Num();
	Vertices.Reset();
	Indices.Reset();
	const UTextureRenderTarget2D* Target = GetRenderTarget();
	if (!Target)
	{
		if (OldVertexCount > 0 || OldIndexCount > 0)
		{
			// Without a target the mesh is emptied. The proxy is recreated only if there was
			// something to remove, so repeated calls cost nothing on the render side.
			MarkRenderStateDirty();
		}
		return;
	}
	const int32 W = Target->SizeX;
	const int32 H = Target->SizeY;
	switch (GeometryMode)
	{
	case EVessaUIRenderTargetGeometryMode::Plane: BuildPlane(double(W), double(H)); break;
	case EVessaUIRenderTargetGeometryMode::Cylinder: BuildCylinder(float(W), float(H)); break;
	default: break;
	}
	// Buffers of another size need a new proxy. Resizing a plane keeps 4 vertices and 6 indices
	// and so takes the cheaper path below.
	if (Vertices.Num() != OldVertexCount || Indices.Num() != OldIndexCount)
	{
		MarkRenderStateDirty();
		return;
	}
	if (SceneProxy)
	{
		// Same counts: the proxy keeps its buffers and takes the new data in place.
		FVessaUIRenderTargetGeometrySourceSceneProxy* Proxy = static_cast<FVessaUIRenderTargetGeometrySourceSceneProxy*>(SceneProxy);
		// The arrays are captured by value because the command runs later on the render thread,
		// when the game thread may already be rebuilding them.
		ENQUEUE_RENDER_COMMAND(FVessaUIRenderTargetGeometrySource_UpdateSection)
		([Proxy, NewVertices = Vertices, NewIndices = Indices](FRHICommandListImmediate& RHICmdList) {
			Proxy->UpdateSection(RHICmdList, NewVertices, NewIndices);
		});
	}
}

// Measures and bounds -------------------------------------------------------------------------------

float UVessaUIRenderTargetGeometrySource::GetSurfaceWidth() const
{
	const FIntPoint Size = GetIntegerSize();
	switch (GeometryMode)
	{
	case EVessaUIRenderTargetGeometryMode::Plane: return float(Size.X);
	case EVessaUIRenderTargetGeometryMode::Cylinder:
	{
		const float Theta = ArcTheta(CylinderArcAngle);
		// The straight distance between the two edges, not the arc length: 1000 pixels over 180
		// degrees measure 636.6.
		return 2.0f * (float(Size.X) / Theta) * std::sin(Theta * 0.5f);
	}
	default: return 0.0f;
	}
}

float UVessaUIRenderTargetGeometrySource::GetSurfaceHeight() const
{
	const bool bSurface = GeometryMode == EVessaUIRenderTargetGeometryMode::Plane || GeometryMode == EVessaUIRenderTargetGeometryMode::Cylinder;
	return bSurface ? float(GetIntegerSize().Y) : 0.0f;
}

float UVessaUIRenderTargetGeometrySource::GetSurfaceDepth() const
{
	if (GeometryMode != EVessaUIRenderTargetGeometryMode::Cylinder)
	{
		return 0.0f;
	}
	const float Theta = ArcTheta(CylinderArcAngle);
	// How far the middle stands out from the line between the edges: a width of 1000 over 180
	// degrees gives the full radius of 318.3.
	return (float(GetIntegerSize().X) / Theta) * (1.0f - std::cos(Theta * 0.5f));
}

FBoxSphereBounds UVessaUIRenderTargetGeometrySource::CalcBounds(const FTransform& LocalToWorld) const
{
	const double Width = GetSurfaceWidth();
	const double Height = GetSurfaceHeight();
	const double Depth = GetSurfaceDepth();
	// The mesh starts at X = 0 and bulges to one side, so the box centre lies half the depth that
	// way, backwards for a negative arc.
	const double Toward = GeometryMode == EVessaUIRenderTargetGeometryMode::Cylinder && CylinderArcAngle < 0.0f ? -0.5 : 0.5;
	const FIntPoint Size = GetIntegerSize();
	// The sphere is sized from the flat target: 1920 by 1080 has a diagonal of 2202.9, cut to
	// 2202, for a radius of 1101.
	const double Diagonal = std::trunc(std::sqrt(double(Size.X) * Size.X + double(Size.Y) * Size.Y));
	const FBoxSphereBounds Local(FVector(Toward * Depth, (0.5 - Pivot.X) * Width, (0.5 - Pivot.Y) * Height),
		FVector(Depth * 0.5, Width * 0.5, Height * 0.5), 0.5 * Diagonal);
	return Local.TransformBy(LocalToWorld);
}

// Collision -----------------------------------------------------------------------------------------

void UVessaUIRenderTargetGeometrySource::UpdateBodySetup(bool bForce)
{
	if (!GetRenderTarget())
	{
		BodySetup = nullptr;
		return;
	}
	// An existing setup is kept unless forced; RefreshGeometry forces it, because its box no
	// longer fits after a change of size, pivot or shape.
	if (BodySetup && !bForce)
	{
		return;
	}
	const double Width = GetSurfaceWidth();
	const double Height = GetSurfaceHeight();
	const double Depth = GetSurfaceDepth();
	UBodySetup* Setup = NewObject<UBodySetup>(this, NAME_None, RF_Transient);
	// The box element takes full side lengths, where the bounds above take half extents.
	FKBoxElem Box{static_cast<float>(Depth), static_cast<float>(Width), static_cast<float>(Height)};
	// Half the depth toward the bulge, as the bounds put it.
	const double Toward = GeometryMode == EVessaUIRenderTargetGeometryMode::Cylinder && CylinderArcAngle < 0.0f ? -0.5 : 0.5;
	Box.Center = FVector(Toward * Depth, (0.5 - Pivot.X) * Width, (0.5 - Pivot.Y) * Height);
	Setup->AggGeom.BoxElems.Add(Box);
	BodySetup = Setup;
}

UBodySetup* UVessaUIRenderTargetGeometrySource::GetBodySetup()
{
	// Builds the setup on first request and drops it if the target has gone.
	UpdateBodySetup(false);
	return BodySetup;
}

bool UVessaUIRenderTargetGeometrySource::ContainsPhysicsTriMeshData(bool bInUseAllTriData) const
{
	(void)bInUseAllTriData;
	return GetRenderTarget() && GeometryMode != EVessaUIRenderTargetGeometryMode::StaticMesh && Vertices.Num() > 0 && Indices.Num() > 0;
}

bool UVessaUIRenderTargetGeometrySource::GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool bInUseAllTriData)
{
	(void)bInUseAllTriData;
	const bool bSurface = GeometryMode == EVessaUIRenderTargetGeometryMode::Plane || GeometryMode == EVessaUIRenderTargetGeometryMode::Cylinder;
	if (!CollisionData || !bSurface || !GetRenderTarget())
	{
		return false;
	}
	// UVs are copied only if the project settings support UVs from hit results; otherwise the
	// channel list stays empty.
	const bool bKeepUVs = UPhysicsSettings::Get()->bSupportUVFromHitResults;
	CollisionData->Vertices.Reset(Vertices.Num());
	CollisionData->UVs.Reset();
	TArray<FVector2D>* UVs = bKeepUVs ? &CollisionData->UVs.AddDefaulted_GetRef() : nullptr;
	for (const FDynamicMeshVertex& Vertex : Vertices)
	{
		CollisionData->Vertices.Add(Vertex.Position);
		if (UVs)
		{
			UVs->Add(FVector2D(Vertex.TextureCoordinate[0]));
		}
	}
	CollisionData->Indices.Reset(Indices.Num() / 3);
	// Triangles keep their order, so that triangle n matches Indices from 3 * n on, which is how
	// the hit test looks up a face index.
	for (int32 Index = 0; Index + 2 < Indices.Num(); Index += 3)
	{
		CollisionData->Indices.Add({int32(Indices[Index]), int32(Indices[Index + 1]), int32(Indices[Index + 2])});
	}
	CollisionData->bFlipNormals = true;
	CollisionData->bDeformableMesh = true;
	CollisionData->bFastCook = true;
	return true;
}

bool UVessaUIRenderTargetGeometrySource::GetTriMeshSizeEstimates(FTriMeshCollisionDataEstimates& OutTriMeshEstimates, bool bInUseAllTriData) const
{
	(void)bInUseAllTriData;
	OutTriMeshEstimates.VerticeCount = Vertices.Num();
	return true;
}

FCollisionShape UVessaUIRenderTargetGeometrySource::GetCollisionShape(float Inflation) const
{
	const FVector Scale = GetComponentTransform().GetScale3D();
	const FIntPoint Size = GetIntegerSize();
	// Half extents with a thin slab along X. Inflation is added after scaling: a width of 200 at
	// scale 2 and inflation 1 gives 201. The clamp below turns negative extents, as from a
	// strongly negative inflation, into 0.
	const FVector Half(0.01 * Scale.X + Inflation, Size.X * 0.5 * Scale.Y + Inflation, Size.Y * 0.5 * Scale.Z + Inflation);
	return FCollisionShape::MakeBox(FVector(FMath::Max(Half.X, 0.0), FMath::Max(Half.Y, 0.0), FMath::Max(Half.Z, 0.0)));
}

// Material ------------------------------------------------------------------------------------------

void UVessaUIRenderTargetGeometrySource::UpdateMaterialInstance()
{
	if (!MaterialInstance)
	{
		UMaterialInterface* Base = GetMaterial(0);
		// The component's own material comes first, then the one from the settings. With neither,
		// MaterialInstance stays null and CreateSceneProxy creates nothing.
		if (!Base)
		{
			Base = DefaultMaterial();
		}
		if (!Base)
		{
			return;
		}
		MaterialInstance = UMaterialInstanceDynamic::Create(Base, this);
		MaterialInstance->SetFlags(RF_Transient);
		// Read before AcquireStaticMeshComponent, which may itself set the pointer. Without this
		// snapshot a fresh acquisition would queue the override twice.
		const bool bWasAcquired = StaticMeshComponent.IsValid();
		const UWorld* World = GetWorld();
		if (GeometryMode == EVessaUIRenderTargetGeometryMode::StaticMesh && bOverrideStaticMeshMaterial && World && World->IsGameWorld()
			&& AcquireStaticMeshComponent() && bWasAcquired)
		{
			// A fresh acquisition queued the override itself.
			QueueStaticMeshMaterialOverride();
		}
	}
	// Done on every call, not just on creation, since the target may have changed since the
	// instance was made.
	if (UTextureRenderTarget2D* Target = GetRenderTarget())
	{
		MaterialInstance->SetTextureParameterValue(MainTextureName, Target);
	}
	else
	{
		MaterialInstance->ClearParameterValues();
	}
}

void UVessaUIRenderTargetGeometrySource::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
	Super::SetMaterial(ElementIndex, Material);
	// The instance was derived from the previous material. Dropping it after the base call lets
	// UpdateMaterialInstance build on the new one.
	MaterialInstance = nullptr;
	UpdateMaterialInstance();
}

void UVessaUIRenderTargetGeometrySource::GetUsedMaterials(TArray<UMaterialInterface*>& OutMaterials, bool bGetDebugMaterials) const
{
	(void)bGetDebugMaterials;
	if (MaterialInstance)
	{
		// Reports the dynamic instance rather than its base, as the instance carries the canvas
		// texture.
		OutMaterials.AddUnique(MaterialInstance.Get());
	}
}

bool UVessaUIRenderTargetGeometrySource::AcquireStaticMeshComponent()
{
	if (StaticMeshComponent.IsValid())
	{
		return true;
	}
	if (GeometryMode != EVessaUIRenderTargetGeometryMode::StaticMesh)
	{
		return false;
	}
	// The mesh to draw on must be the direct attach parent. A failure is not stored, so attaching
	// one later works on the next call.
	UStaticMeshComponent* Parent = Cast<UStaticMeshComponent>(GetAttachParent());
	if (!Parent)
	{
		// Not shown or logged: a designer sees the missing surface.
		(void)NSLOCTEXT("VessaGUIRenderTargetGeometrySource", "StaticMeshComponentNotValid", "StaticMesh component not valid!");
		return false;
	}
	StaticMeshComponent = Parent;
	const UWorld* World = GetWorld();
	// Without an instance there is nothing to assign yet; UpdateMaterialInstance queues the
	// override once it has created one. Editor worlds are left out, so the parent's material is
	// not replaced there.
	if (MaterialInstance && bOverrideStaticMeshMaterial && World && World->IsGameWorld())
	{
		QueueStaticMeshMaterialOverride();
	}
	return true;
}

void UVessaUIRenderTargetGeometrySource::QueueStaticMeshMaterialOverride()
{
	UVessaTweener* Delay = UVessaTweenBPLibrary::DelayFrameCall(this, 1, FVessaTweenSimpleDynamicDelegate(), false);
	if (!Delay)
	{
		return;
	}
	TWeakObjectPtr<UVessaUIRenderTargetGeometrySource> WeakThis(this);
	// Everything is looked up when the delay ends, not when it is queued: either component may be
	// gone by then, and an instance replaced meanwhile is applied in its newest form.
	Delay->onCompleteDelegate.AddLambda([WeakThis]() {
		UVessaUIRenderTargetGeometrySource* Self = WeakThis.Get();
		UStaticMeshComponent* Mesh = Self ? Self->StaticMeshComponent.Get() : nullptr;
		if (IsValid(Self) && IsValid(Mesh))
		{
			Mesh->SetMaterial(0, Self->MaterialInstance);
		}
	});
}

// Rebuilds ------------------------------------------------------------------------------------------

void UVessaUIRenderTargetGeometrySource::RefreshGeometry()
{
	// The mesh comes first. The transform update then carries the new bounds to the renderer, and
	// the forced body setup replaces the collision box of the old shape.
	BuildMeshData();
	MarkRenderTransformDirty();
	UpdateBodySetup(true);
}

void UVessaUIRenderTargetGeometrySource::RequestDeferredRebuild()
{
	// One pending attempt is enough, as it repeats until it succeeds; a second tweener would only
	// double the work.
	if (PendingRebuild.IsValid())
	{
		return;
	}
	UVessaTweenerUpdate* Update = UVessaTweenBPLibrary::CreateUpdateTweener(this);
	if (!Update)
	{
		// With no tweener to repeat it, the rebuild is tried just once, immediately.
		DeferredRebuild();
		return;
	}
	TWeakObjectPtr<UVessaUIRenderTargetGeometrySource> WeakThis(this);
	Update->onUpdateDelegate.AddLambda([WeakThis](float) {
		if (UVessaUIRenderTargetGeometrySource* Self = WeakThis.Get(); IsValid(Self))
		{
			Self->DeferredRebuild();
		}
	});
	PendingRebuild = Update;
	// A surface must also appear while the game is paused or slowed down, so the retries ignore
	// both.
	Update->SetAffectByGamePause(false);
	Update->SetAffectByTimeDilation(false);
}

void UVessaUIRenderTargetGeometrySource::DeferredRebuild()
{
	// Until the canvas has a target the attempt repeats on every tween update.
	if (!GetCanvas() || !IsUsableTarget(GetRenderTarget()))
	{
		return;
	}
	RefreshGeometry();
	MarkRenderStateDirty();
	// Reached only after a successful build. This ends the repetition and lets
	// RequestDeferredRebuild start a new one later.
	UVessaTweenBPLibrary::KillIfIsTweening(this, PendingRebuild.Get(), false);
	PendingRebuild = nullptr;
}

// Life cycle ----------------------------------------------------------------------------------------

void UVessaUIRenderTargetGeometrySource::OnRegister()
{
	Super::OnRegister();
	// A material that is already assigned is left alone, and without a world no default is
	// applied.
	if (!GetWorld() || GetMaterial(0))
	{
		return;
	}
	if (UMaterialInterface* Default = DefaultMaterial())
	{
		SetMaterial(0, Default);
		if (UPackage* Package = GetOutermost())
		{
			// The default now belongs to the component's stored settings, so the package is marked
			// as needing a save.
			Package->MarkPackageDirty();
		}
	}
}

void UVessaUIRenderTargetGeometrySource::BeginPlay()
{
	Super::BeginPlay();
	RequestDeferredRebuild();
}

void UVessaUIRenderTargetGeometrySource::EndPlay(EEndPlayReason::Type Reason)
{
	Super::EndPlay(Reason);
	// A canvas that never got a target would otherwise keep the retries running after play has
	// ended.
	UVessaTweenBPLibrary::KillIfIsTweening(this, PendingRebuild.Get(), false);
	PendingRebuild = nullptr;
}

FPrimitiveSceneProxy* UVessaUIRenderTargetGeometrySource::CreateSceneProxy()
{
	// A null proxy means that nothing is drawn. This cheap test comes before the lookup in
	// GetCanvas.
	if (!CachedCanvas.IsValid() && !TargetWidgetPresenter.IsValid())
	{
		return nullptr;
	}
	if (!GetCanvas())
	{
		return nullptr;
	}
	// Runs before the test for empty arrays on purpose: in StaticMesh mode there are no vertices,
	// yet the instance must be created for the parent mesh.
	UpdateMaterialInstance();
	if (!MaterialInstance || Vertices.Num() == 0 || Indices.Num() == 0)
	{
		return nullptr;
	}
	return new FVessaUIRenderTargetGeometrySourceSceneProxy(this);
}

// Hits to canvas positions --------------------------------------------------------------------------

bool UVessaUIRenderTargetGeometrySource::TraceCylinderSegments(const FVector& LocalStart, const FVector& LocalEnd, FVector2D& OutHitUV) const
{
	const int32 Segments = GetCylinderSegmentCount(CylinderArcAngle);
	// The arrays may be empty or hold a different shape, and the loop below reads two vertices for
	// each column.
	if (Vertices.Num() < 2 * Segments + 2)
	{
		return false;
	}
	const double Height = double(GetIntegerSize().Y);
	const float SegmentU = 1.0f / float(Segments);
	struct FCandidate
	{
		float DistanceSquared;
		FVector2D UV;
	};
	TArray<FCandidate> Candidates;
	for (int32 Segment = 0; Segment < Segments; ++Segment)
	{
		// The even vertices are the bottom corners, so P0 and P1 span the lower edge of one flat
		// facet.
		const FVector P0(Vertices[2 * Segment].Position);
		const FVector P1(Vertices[2 * Segment + 2].Position);
		FVector AxisY = P1 - P0;
		const double Length = AxisY.Size();
		if (AxisY.SizeSquared() > 1e-8)
		{
			AxisY /= Length;
		}
		// Perpendicular to the edge in the horizontal plane. For an edge along +Y this is +X, so X
		// in this frame is the distance from the facet.
		FVector AxisX(AxisY.Y, -AxisY.X, 0.0);
		if (AxisX.SizeSquared() > 1e-8)
		{
			AxisX.Normalize();
		}
		const FVector AxisZ(0, 0, 1);
		auto ToFrame = [&](const FVector& P) {
			const FVector D = P - P0;
			return FVector(D | AxisX, D | AxisY, D | AxisZ);
		};
		const FVector S = ToFrame(LocalStart);
		const FVector E = ToFrame(LocalEnd);
		// Equal signs mean that the line does not cross the facet's plane. Past this test S.X and
		// E.X differ, so the intersection has no zero divisor.
		if (SignOf(S.X) == SignOf(E.X))
		{
			continue;
		}
		// From the front only, unless the back answers too.
		if (!bEnableInteractOnBackside && S.X > 0.0)
		{
			continue;
		}
		const FVector Hit = FMath::LinePlaneIntersection(S, E, FVector::ZeroVector, FVector(1, 0, 0));
		// The plane is endless, so the hit must fall inside the facet: along the edge within its
		// length, and upward from the bottom within the target height.
		if (!(Hit.Y > 0.0 && Hit.Y < double(float(Length)) && Hit.Z > 0.0 && Hit.Z < Height))
		{
			continue;
		}
		// The facet's own share plus the facets before it: half way along segment 3 of 10 gives
		// 0.05 + 0.3 = 0.35. V is 0 at the bottom here, unlike in the vertex data.
		const float U = SegmentU * float(Hit.Y / Length) + float(Segment) * SegmentU;
		Candidates.Add({float((Hit - S).SizeSquared()), FVector2D(U, Hit.Z / Height)});
	}
	if (Candidates.Num() == 0)
	{
		return false;
	}
	// A line can cross the arc twice, and the crossing nearest to its start wins. The distances
	// are comparable because each facet frame only rotates and shifts, and ties keep segment
	// order.
	std::stable_sort(Candidates.begin(), Candidates.end(), [](const FCandidate& A, const FCandidate& B) { return A.DistanceSquared < B.DistanceSquared; });
	OutHitUV = Candidates[0].UV;
	return true;
}

bool UVessaUIRenderTargetGeometrySource::PerformLineTrace_Implementation(int32 InHitFaceIndex, const FVector& InHitPoint, const FVector& InLineStart,
	const FVector& InLineEnd, FVector2D& OutHitUV)
{
	const FTransform& ToWorld = GetComponentTransform();
	// A zero scale has no inverse: such a surface is read in world units as it stands.
	const bool bZeroScale = ToWorld.GetScale3D().IsZero();
	auto ToLocalOrIdentity = [&](const FVector& P) { return bZeroScale ? P : ToWorld.InverseTransformPosition(P); };
	switch (GeometryMode)
	{
	case EVessaUIRenderTargetGeometryMode::Cylinder:
	{
		if (InHitFaceIndex < 0)
		{
			// Without a face index there is no triangle to look up, so the line itself is tested
			// against the facets.
			return TraceCylinderSegments(ToWorld.InverseTransformPosition(InLineStart), ToWorld.InverseTransformPosition(InLineEnd), OutHitUV);
		}
		// Widened to 64 bits so that a large face index cannot overflow when multiplied.
		const int64 First = int64(InHitFaceIndex) * 3;
		if (First + 2 >= Indices.Num())
		{
			return false;
		}
		const int32 Corners[3] = {Indices[First], Indices[First + 1], Indices[First + 2]};
		for (int32 Corner : Corners)
		{
			if (!Vertices.IsValidIndex(Corner))
			{
				return false;
			}
		}
		const FDynamicMeshVertex& A = Vertices[Corners[0]];
		const FDynamicMeshVertex& B = Vertices[Corners[1]];
		const FDynamicMeshVertex& C = Vertices[Corners[2]];
		// The weights of the three corners at the hit point; applied to the corner UVs they give
		// the UV of the point itself.
		const FVector Bary = FMath::ComputeBaryCentric2D(ToLocalOrIdentity(InHitPoint), FVector(A.Position), FVector(B.Position), FVector(C.Position));
		const double U = Bary.X * A.TextureCoordinate[0].X + Bary.Y * B.TextureCoordinate[0].X + Bary.Z * C.TextureCoordinate[0].X;
		const double V = Bary.X * A.TextureCoordinate[0].Y + Bary.Y * B.TextureCoordinate[0].Y + Bary.Z * C.TextureCoordinate[0].Y;
		// Turns V over so that 0 is the bottom, the same direction as in the other modes.
		OutHitUV = FVector2D(U, 1.0 - V);
		return true;
	}
	case EVessaUIRenderTargetGeometryMode::StaticMesh:
	{
		if (!AcquireStaticMeshComponent())
		{
			return false;
		}
		UStaticMeshComponent* Mesh = StaticMeshComponent.Get();
		FHitResult Hit;
		if (InHitFaceIndex >= 0)
		{
			// With a known face, a hit result is filled in by hand with what the UV lookup needs,
			// which saves a second trace.
			Hit.FaceIndex = InHitFaceIndex;
			Hit.Location = InHitPoint;
			Hit.ImpactPoint = InHitPoint;
			Hit.Component = Mesh;
		}
		else
		{
			// The trace runs against the complex geometry and asks for the face index, since the
			// UV lookup needs a triangle. A miss shows up as a failed lookup below.
			FCollisionQueryParams Params(FName(TEXT("VessaUIRenderTargetGeometrySource")), true);
			Params.bReturnFaceIndex = true;
			Mesh->LineTraceComponent(Hit, InLineStart, InLineEnd, Params);
		}
		FVector2D UV;
		if (!UGameplayStatics::FindCollisionUV(Hit, 0, UV))
		{
			return false;
		}
		OutHitUV = FVector2D(UV.X, 1.0 - UV.Y);
		return true;
	}
	default:
	{
		const FIntPoint Size = GetIntegerSize();
		const FVector Local = ToLocalOrIdentity(InHitPoint);
		// Inverts the placement in BuildPlane: with a width of 200 and Pivot.X 0.25, a local Y of
		// 50 gives 0.25 + 0.25 = 0.5, the middle. This branch uses the hit point alone, not the
		// line or the face.
		OutHitUV = FVector2D(Local.Y / Size.X + Pivot.X, Local.Z / Size.Y + Pivot.Y);
		return true;
	}
	}
}

// The source interface's dispatch ------------------------------------------------------------------

UVessaCanvas* IVessaUIRenderTargetInteractionSourceInterface::Execute_GetTargetCanvas(const UObject* Object)
{
	// Static, so the name is looked up once and reused by later calls.
	static const FName Name(TEXT("GetTargetCanvas"));
	return VessaEventDispatch::Dispatch<IVessaUIRenderTargetInteractionSourceInterface, UVessaCanvas*>(Object, Name,
		&IVessaUIRenderTargetInteractionSourceInterface::GetTargetCanvas_Implementation);
}

bool IVessaUIRenderTargetInteractionSourceInterface::Execute_PerformLineTrace(const UObject* ConstObject, int32 InHitFaceIndex, const FVector& InHitPoint,
	const FVector& InLineStart, const FVector& InLineEnd, FVector2D& OutHitUV)
{
	using namespace UE::CoreUObject::Private;
	static const FName Name(TEXT("PerformLineTrace"));
	UObject* Object = const_cast<UObject*>(ConstObject);
	if (!Object)
	{
		return false;
	}
	// A callable function found under this name takes precedence; the native implementation is the
	// fallback.
	if (UFunction* Function = VessaEventDispatch::FindCallable(Object, Name, UVessaUIRenderTargetInteractionSourceInterface::StaticClass()))
	{
		// The block lists the parameters in the order of the function's signature, with the return
		// value last. The output UV travels in and is copied back from slot 4 after the call, the
		// result from slot 5.
		TParamBlock<int32, FVector, FVector, FVector, FVector2D, bool> Block(InHitFaceIndex, InHitPoint, InLineStart, InLineEnd, OutHitUV, false);
		Object->ProcessEvent(Function, Block.GetData());
		OutHitUV = Block.Get<4>();
		return Block.Get<5>();
	}
	if (IVessaUIRenderTargetInteractionSourceInterface* Native = VessaEventDispatch::NativeOf<IVessaUIRenderTargetInteractionSourceInterface>(Object))
	{
		return Native->PerformLineTrace_Implementation(InHitFaceIndex, InHitPoint, InLineStart, InLineEnd, OutHitUV);
	}
	return false;
}
