/*
 * Keeps a component's presence in the world's scene in step with its own state. Registering adds
 * it to the scene and unregistering takes it out; in between, setters raise dirty flags and ask
 * the world for an end-of-frame update. SendRenderUpdates then turns the flags into a full re-add
 * or a transform update, and clears them.
 */
#include "Components/PrimitiveComponent.h"

#include "Engine/World.h"
#include "Materials/MaterialInterface.h"

#include "SceneInterface.h"

#include <atomic>

namespace
{
FPrimitiveComponentId NextComponentId()
{
	// The counter is atomic so that components created on different threads get different ids.
	// Counting starts at 1, so 0 is not handed out unless the counter wraps.
	static std::atomic<uint32> Next{1};
	FPrimitiveComponentId Id;
	Id.PrimIDValue = Next++;
	return Id;
}
}

UPrimitiveComponent::UPrimitiveComponent() : ComponentId(NextComponentId()) {}

// The base bounds are a single point at the component's location, with no extent or radius.
FBoxSphereBounds UPrimitiveComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
}

void UPrimitiveComponent::OnRegister()
{
	Super::OnRegister();
	if (UWorld* World = GetWorld())
		if (World->Scene) World->Scene->AddPrimitive(this);
}

void UPrimitiveComponent::OnUnregister()
{
	if (UWorld* World = GetWorld())
		if (World->Scene && SceneProxy) World->Scene->RemovePrimitive(this);
	Super::OnUnregister();
}

void UPrimitiveComponent::RecreateRenderState()
{
	UWorld* World = GetWorld();
	if (!World || !World->Scene || !IsRegistered()) return;
	if (SceneProxy) World->Scene->RemovePrimitive(this);
	World->Scene->AddPrimitive(this);
}

void UPrimitiveComponent::SendRenderUpdates()
{
	UWorld* World = GetWorld();
	if (World && World->Scene && IsRegistered())
	{
		// Re-adding wins over the transform update, since a newly built proxy reads the current
		// transform anyway.
		if (bRenderStateDirty || !SceneProxy) RecreateRenderState();
		else if (bRenderTransformDirty) World->Scene->UpdatePrimitiveTransform(this);
	}
	ClearRenderDirtyFlags();
}

UMaterialInterface* UPrimitiveComponent::GetMaterial(int32 ElementIndex) const
{
	return OverrideMaterials.IsValidIndex(ElementIndex) ? OverrideMaterials[ElementIndex].Get() : nullptr;
}

void UPrimitiveComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
	if (ElementIndex < 0) return;
	// Setting element 3 of an empty array grows it to four entries; the ones skipped stay null,
	// and GetMaterial returns null for them.
	if (ElementIndex >= OverrideMaterials.Num()) OverrideMaterials.SetNum(ElementIndex + 1);
	if (OverrideMaterials[ElementIndex] == Material) return;
	OverrideMaterials[ElementIndex] = Material;
	MarkRenderStateDirty();
}

UMaterialInstanceDynamic* UPrimitiveComponent::CreateAndSetMaterialInstanceDynamic(int32 ElementIndex)
{
	UMaterialInterface* Current = GetMaterial(ElementIndex);
	if (!Current) return nullptr;
	// An element that is already dynamic is returned as it is, so repeated calls share one
	// instance and keep its parameters.
	if (UMaterialInstanceDynamic* Existing = Cast<UMaterialInstanceDynamic>(Current)) return Existing;
	UMaterialInstanceDynamic* Dynamic = UMaterialInstanceDynamic::Create(Current, this);
	SetMaterial(ElementIndex, Dynamic);
	return Dynamic;
}

void UPrimitiveComponent::MarkRenderStateDirty()
{
	bRenderStateDirty = true;
	if (UWorld* World = GetWorld()) World->MarkComponentForEndOfFrameUpdate(this);
}

void UPrimitiveComponent::MarkRenderTransformDirty()
{
	bRenderTransformDirty = true;
	if (UWorld* World = GetWorld()) World->MarkComponentForEndOfFrameUpdate(this);
}

void UPrimitiveComponent::MarkRenderDynamicDataDirty()
{
	bRenderDynamicDataDirty = true;
	if (UWorld* World = GetWorld()) World->MarkComponentForEndOfFrameUpdate(this);
}

void UPrimitiveComponent::ClearRenderDirtyFlags()
{
	bRenderStateDirty = bRenderTransformDirty = bRenderDynamicDataDirty = false;
}

void UPrimitiveComponent::OnUpdateTransform(EUpdateTransformFlags Flags, ETeleportType Teleport)
{
	Super::OnUpdateTransform(Flags, Teleport);
	if (IsRegistered()) MarkRenderTransformDirty();
}
