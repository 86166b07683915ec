#pragma once
// A scene component that draws: it holds materials and tells the renderer when what it draws
// changed.
#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "CollisionQueryParams.h"
#include "Materials/MaterialInterface.h"
#include "Math/BoxSphereBounds.h"
#include "SceneView.h"

class FPrimitiveSceneProxy;

class UMaterialInterface;
class UMaterialInstanceDynamic;

class UPrimitiveComponent : public USceneComponent
{
	UCLASS_BODY(UPrimitiveComponent, USceneComponent, Engine)

public:
	UPrimitiveComponent();

	virtual int32 GetNumMaterials() const { return OverrideMaterials.Num(); }
	virtual UMaterialInterface* GetMaterial(int32 ElementIndex) const;
	virtual void SetMaterial(int32 ElementIndex, UMaterialInterface* Material);
	// A dynamic instance of the element's material set on the element (one already there is
	// reused); null when the element has no material.
	UMaterialInstanceDynamic* CreateAndSetMaterialInstanceDynamic(int32 ElementIndex);

	// The renderer re-reads what the component draws at the end of the frame.
	void MarkRenderStateDirty();
	void MarkRenderTransformDirty();
	void MarkRenderDynamicDataDirty();
	bool IsRenderStateDirty() const { return bRenderStateDirty; }
	bool IsRenderTransformDirty() const { return bRenderTransformDirty; }
	bool IsRenderDynamicDataDirty() const { return bRenderDynamicDataDirty; }
	// The end-of-frame pass has sent the changes.
	void ClearRenderDirtyFlags();

	UPROPERTY(TranslucencySortPriority)
	int32 TranslucencySortPriority = 0;

	// What the renderer draws: made when the component registers with a world that has a
	// scene, and made again at the end of a frame in which the render state was marked dirty.
	virtual FPrimitiveSceneProxy* CreateSceneProxy() { return nullptr; }
	// Bounds in world space for a transform; a point at its location by default.
	virtual FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const;
	// The proxy the scene holds now (game thread bookkeeping; the proxy is the render thread's).
	FPrimitiveSceneProxy* SceneProxy = nullptr;
	const FPrimitiveComponentId ComponentId;
	// Sends the render state again: the proxy is made anew.
	void RecreateRenderState();
	// Applies the dirty marks of this frame to the scene; the world calls it at the end of a frame.
	void SendRenderUpdates();

	void SetCollisionEnabled(bool bEnabled) { bCollisionEnabled = bEnabled; }
	bool IsCollisionEnabled() const { return bCollisionEnabled; }
	// Traces meet the component's bounding box on the channels it blocks (all, by default).
	void SetCollisionResponseToChannel(ECollisionChannel Channel, ECollisionResponse NewResponse)
	{
		if (Channel < ECC_MAX) Responses[Channel] = NewResponse;
	}
	void SetCollisionResponseToAllChannels(ECollisionResponse NewResponse)
	{
		for (ECollisionResponse& Response : Responses) Response = NewResponse;
	}
	ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel Channel) const { return Channel < ECC_MAX ? Responses[Channel] : ECR_Ignore; }

protected:
	void OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags, ETeleportType Teleport) override;
	void OnVisibilityChanged() override { MarkRenderStateDirty(); }
	void OnHiddenInGameChanged() override { MarkRenderStateDirty(); }
	void OnRegister() override;
	void OnUnregister() override;

	UPROPERTY(OverrideMaterials)
	TArray<TObjectPtr<UMaterialInterface>> OverrideMaterials;

private:
	bool bRenderStateDirty = false;
	bool bRenderTransformDirty = false;
	bool bRenderDynamicDataDirty = false;
	bool bCollisionEnabled = false;
	ECollisionResponse Responses[ECC_MAX] = {
		ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block,
		ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block,
		ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block, ECR_Block};
};
