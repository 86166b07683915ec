#pragma once
// UVessaUIRenderTargetGeometrySource: shows what a canvas renders into its render target on a
// surface in the world: a flat rectangle, a vertical cylinder arc, or the static mesh it is
// attached to. The rectangle and the arc are built here, one world unit per render-target
// pixel, and serve as complex collision too, so that traces can be mapped back to canvas
// positions for pointer input.
#include "CoreMinimal.h"
#include "Components/MeshComponent.h"
#include "Interfaces/Interface_CollisionDataProvider.h"
#include "Library/VessaUIBPLibrary.h"
#include "LocalVertexFactory.h"
#include "UObject/WeakObjectPtr.h"
#include "WorldHosts/VessaUIRenderTargetInteractionSourceInterface.h"

class UBodySetup;
class UMaterialInstanceDynamic;
class UStaticMeshComponent;
class UTextureRenderTarget2D;
class UVessaCanvas;
class UVessaTweener;

UENUM(EVessaUIRenderTargetGeometryMode, uint8, VessaGUIExtensions, Plane = 0, Cylinder = 1, StaticMesh = 100)

class UVessaUIRenderTargetGeometrySource : public UMeshComponent,
										   public IInterface_CollisionDataProvider,
										   public IVessaUIRenderTargetInteractionSourceInterface
{
	UCLASS_BODY(UVessaUIRenderTargetGeometrySource, UMeshComponent, VessaGUIExtensions)
	IMPLEMENTS_INTERFACE(IInterface_CollisionDataProvider)
	IMPLEMENTS_INTERFACE(IVessaUIRenderTargetInteractionSourceInterface)

public:
	UVessaUIRenderTargetGeometrySource();

	UFUNCTION(GetCanvas, FUNC_BlueprintCallable)
	UVessaCanvas* GetCanvas() const;
	UFUNCTION(SetCanvas, FUNC_BlueprintCallable, "Value")
	void SetCanvas(UVessaCanvas* Value);
	UFUNCTION(GetRenderTarget, FUNC_BlueprintCallable)
	UTextureRenderTarget2D* GetRenderTarget() const;
	// (2, 2) without a canvas or a render target.
	UFUNCTION(GetRenderTargetSize, FUNC_BlueprintCallable)
	FIntPoint GetRenderTargetSize() const;
	UFUNCTION(GetGeometryMode, FUNC_BlueprintCallable)
	EVessaUIRenderTargetGeometryMode GetGeometryMode() const { return GeometryMode; }
	UFUNCTION(SetGeometryMode, FUNC_BlueprintCallable, "Value")
	void SetGeometryMode(EVessaUIRenderTargetGeometryMode Value);
	UFUNCTION(GetPivot, FUNC_BlueprintCallable)
	FVector2D GetPivot() const { return Pivot; }
	UFUNCTION(SetPivot, FUNC_BlueprintCallable, "Value")
	void SetPivot(FVector2D Value);
	UFUNCTION(GetCylinderArcAngle, FUNC_BlueprintCallable)
	float GetCylinderArcAngle() const { return CylinderArcAngle; }
	// Stores 1..180 degrees by magnitude, keeping the sign.
	UFUNCTION(SetCylinderArcAngle, FUNC_BlueprintCallable, "Value")
	void SetCylinderArcAngle(float Value);
	UFUNCTION(GetEnableInteractOnBackside, FUNC_BlueprintCallable)
	bool GetEnableInteractOnBackside() const { return bEnableInteractOnBackside; }
	UFUNCTION(SetEnableInteractOnBackside, FUNC_BlueprintCallable, "Value")
	void SetEnableInteractOnBackside(bool Value) { bEnableInteractOnBackside = Value; }
	UFUNCTION(GetFlipVerticalOnGLES, FUNC_BlueprintCallable)
	bool GetFlipVerticalOnGLES() const { return bFlipVerticalOnGLES; }
	UFUNCTION(SetFlipVerticalOnGLES, FUNC_BlueprintCallable, "Value")
	void SetFlipVerticalOnGLES(bool Value) { bFlipVerticalOnGLES = Value; }
	UFUNCTION(GetOverrideStaticMeshMaterial, FUNC_BlueprintCallable)
	bool GetOverrideStaticMeshMaterial() const { return bOverrideStaticMeshMaterial; }
	UFUNCTION(GetMaterialInstance, FUNC_BlueprintCallable)
	UMaterialInstanceDynamic* GetMaterialInstance() const { return MaterialInstance; }

	// The source interface.
	UVessaCanvas* GetTargetCanvas_Implementation() const override { return GetCanvas(); }
	bool PerformLineTrace_Implementation(int32 InHitFaceIndex, const FVector& InHitPoint, const FVector& InLineStart, const FVector& InLineEnd,
		FVector2D& OutHitUV) override;

	// Complex collision: the built triangles.
	bool GetPhysicsTriMeshData(FTriMeshCollisionData* CollisionData, bool bInUseAllTriData) override;
	bool GetTriMeshSizeEstimates(FTriMeshCollisionDataEstimates& OutTriMeshEstimates, bool bInUseAllTriData) const override;
	bool ContainsPhysicsTriMeshData(bool bInUseAllTriData) const override;

	void OnRegister() override;
	void BeginPlay() override;
	void EndPlay(EEndPlayReason::Type Reason) override;
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;
	void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) override;
	void GetUsedMaterials(TArray<UMaterialInterface*>& OutMaterials, bool bGetDebugMaterials = false) const override;
	UBodySetup* GetBodySetup() override;
	FPrimitiveSceneProxy* CreateSceneProxy() override;
	FCollisionShape GetCollisionShape(float Inflation = 0.0f) const override;

	// The surface in the component's space: width, height and how far the arc bulges.
	float GetSurfaceWidth() const;
	float GetSurfaceHeight() const;
	float GetSurfaceDepth() const;
	// The cylinder's segment count for an arc angle in degrees.
	static int32 GetCylinderSegmentCount(float ArcAngleDegrees);

	// The shown canvas's render target was replaced (texture rebound, geometry rebuilt) or
	// removed (canvas forgotten; the next GetCanvas looks again).
	void OnCanvasRenderTargetChanged(UTextureRenderTarget2D* NewTarget);

	const TArray<FDynamicMeshVertex>& GetVertices() const { return Vertices; }
	const TArray<uint16>& GetIndices() const { return Indices; }
	UVessaTweener* GetPendingRebuild() const { return PendingRebuild.Get(); }

	UPROPERTY(TargetWidgetPresenter, CPF_Edit)
	FVessaUIComponentReference TargetWidgetPresenter;

protected:
	UPROPERTY(GeometryMode, CPF_Edit)
	EVessaUIRenderTargetGeometryMode GeometryMode = EVessaUIRenderTargetGeometryMode::Plane;
	UPROPERTY(Pivot, CPF_Edit)
	FVector2D Pivot = FVector2D(0.5, 0.5);
	UPROPERTY(CylinderArcAngle, CPF_Edit)
	float CylinderArcAngle = 45.0f;
	UPROPERTY(bOverrideStaticMeshMaterial, CPF_Edit)
	bool bOverrideStaticMeshMaterial = true;
	UPROPERTY(bEnableInteractOnBackside, CPF_Edit)
	bool bEnableInteractOnBackside = false;
	// Kept for projects that read it; nothing here flips.
	UPROPERTY(bFlipVerticalOnGLES, CPF_Edit)
	bool bFlipVerticalOnGLES = true;
	UPROPERTY(BodySetup, CPF_Transient)
	TObjectPtr<UBodySetup> BodySetup;
	UPROPERTY(MaterialInstance, CPF_Transient)
	TObjectPtr<UMaterialInstanceDynamic> MaterialInstance;

private:
	void BuildMeshData();
	void BuildPlane(double Width, double Height);
	void BuildCylinder(float Width, float Height);
	void SubscribeToCanvas(UVessaCanvas* Canvas);
	void RefreshGeometry();
	void RequestDeferredRebuild();
	void DeferredRebuild();
	void UpdateBodySetup(bool bForce);
	void UpdateMaterialInstance();
	bool AcquireStaticMeshComponent();
	void QueueStaticMeshMaterialOverride();
	// W and H of the render target as integers; (2, 2) without one.
	FIntPoint GetIntegerSize() const;
	bool TraceCylinderSegments(const FVector& LocalStart, const FVector& LocalEnd, FVector2D& OutHitUV) const;

	mutable TWeakObjectPtr<UVessaCanvas> CachedCanvas;
	TWeakObjectPtr<UStaticMeshComponent> StaticMeshComponent;
	TWeakObjectPtr<UVessaTweener> PendingRebuild;
	TArray<FDynamicMeshVertex> Vertices;
	TArray<uint16> Indices;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "PhysicsEngine/BodySetup.h"
