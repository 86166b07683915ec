/*
 * Keeps a component's place in a tree of attached components and derives its world transform from
 * that place. RelativeLocation, RelativeRotation and RelativeScale3D are the stored values;
 * ComponentToWorld is computed from them and the parent. World-space setters convert their input
 * to relative values and hand over to the relative setters, which store them and call
 * UpdateComponentToWorld. That call goes on to the children, so a change at one node runs down its
 * subtree. AttachParent and AttachChildren hold the same link from both ends and change together,
 * except that SetupAttachment leaves the child list to OnRegister.
 */
#include "Components/SceneComponent.h"

#include "GameFramework/Actor.h"

USceneComponent::USceneComponent() {}

FTransform USceneComponent::GetRelativeTransform() const
{
	return FTransform(RelativeRotationCache.RotatorToQuat(RelativeRotation), RelativeLocation, RelativeScale3D);
}

FTransform USceneComponent::GetParentTransform() const { return AttachParent ? AttachParent->GetComponentTransform() : FTransform::Identity; }

// The inverse of what UpdateComponentToWorld does: it finds the relative values that would give
// World under the current AttachParent. Parts flagged absolute skip the parent and keep their
// world value, because UpdateComponentToWorld will read them as world values too.
FTransform USceneComponent::WorldToRelative(const FTransform& World) const
{
	if (!AttachParent) return World;
	FTransform Relative = World.GetRelativeTransform(GetParentTransform());
	if (bAbsoluteLocation) Relative.SetLocation(World.GetLocation());
	if (bAbsoluteRotation) Relative.SetRotation(World.GetRotation());
	if (bAbsoluteScale) Relative.SetScale3D(World.GetScale3D());
	return Relative;
}

void USceneComponent::SetAbsolute(bool bNewAbsoluteLocation, bool bNewAbsoluteRotation, bool bNewAbsoluteScale)
{
	bAbsoluteLocation = bNewAbsoluteLocation;
	bAbsoluteRotation = bNewAbsoluteRotation;
	bAbsoluteScale = bNewAbsoluteScale;
	// The stored relative numbers stay as they are and only their meaning changes. A relative X of
	// 50 under a parent at X 100 gives world X 150, and 50 once the location is absolute.
	UpdateComponentToWorld();
}

void USceneComponent::UpdateComponentToWorld(EUpdateTransformFlags Flags, ETeleportType Teleport)
{
	const FTransform Relative = GetRelativeTransform();
	// With FTransform the left operand applies first: the component's own transform, then the
	// parent's. The parent's ComponentToWorld must therefore be current, which the top-down
	// propagation sees to.
	ComponentToWorld = Relative * GetParentTransform();
	// Without a parent the relative values already are world values, so the absolute flags make no
	// difference.
	if (AttachParent)
	{
		if (bAbsoluteLocation) ComponentToWorld.SetLocation(Relative.GetLocation());
		if (bAbsoluteRotation) ComponentToWorld.SetRotation(Relative.GetRotation());
		if (bAbsoluteScale) ComponentToWorld.SetScale3D(Relative.GetScale3D());
	}
	// ComponentToWorld is final by now, so the virtual hook and the delegate's listeners read the
	// new value. The children are still at their old transforms until the propagation below.
	OnUpdateTransform(Flags, Teleport);
	TransformUpdated.Broadcast(this, Flags, Teleport);
	PropagateTransformUpdate(Flags, Teleport);
}

void USceneComponent::PropagateTransformUpdate(EUpdateTransformFlags, ETeleportType Teleport)
{
	// Iterates over a copy, since an update hook or listener may attach or detach children and so
	// change AttachChildren during the loop.
	const TArray<TObjectPtr<USceneComponent>> Children = AttachChildren;
	for (USceneComponent* Child : Children)
		if (IsValid(Child)) Child->UpdateComponentToWorld(EUpdateTransformFlags::PropagateFromParent, Teleport);
}

void USceneComponent::OnUpdateTransform(EUpdateTransformFlags, ETeleportType) {}

void USceneComponent::SetRelativeInternal(const FVector& Location, const FRotator& Rotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	// Recorded before the early return, so Count also rises for a request that moves nothing.
	LastMove = FLastMove{bSweep, OutHit, Teleport, LastMove.Count + 1};
	// Nothing here collides, so a sweep always reaches its goal without a hit.
	if (OutHit) OutHit->Reset(1.0f);
	// The comparison is exact. An unchanged request stops here and triggers no hook, broadcast or
	// child update.
	if (Location == RelativeLocation && Rotation == RelativeRotation) return;
	RelativeLocation = Location;
	RelativeRotation = Rotation;
	UpdateComponentToWorld(EUpdateTransformFlags::None, Teleport);
}

void USceneComponent::SetRelativeInternalQuat(const FVector& Location, const FQuat& Rotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	LastMove = FLastMove{bSweep, OutHit, Teleport, LastMove.Count + 1};
	if (OutHit) OutHit->Reset(1.0f);
	// The cached pair counts only while its rotator still equals RelativeRotation.
	// SetRelativeInternal and the attachment code write RelativeRotation directly, and after such
	// a write the cached quaternion may describe an older rotation.
	const bool bSameRotation = RelativeRotationCache.GetCachedQuat() == Rotation && RelativeRotationCache.GetCachedRotator() == RelativeRotation;
	if (Location == RelativeLocation && bSameRotation) return;
	RelativeLocation = Location;
	RelativeRotation = RelativeRotationCache.QuatToRotator(Rotation);
	UpdateComponentToWorld(EUpdateTransformFlags::None, Teleport);
}

void USceneComponent::SetRelativeRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	SetRelativeInternalQuat(RelativeLocation, NewRotation, bSweep, OutHit, Teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	SetRelativeInternalQuat(NewLocation, NewRotation, bSweep, OutHit, Teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	// Taking the parent's rotation off from the left leaves the part the component adds itself.
	// With yaw only, a parent at 90 and a wanted world yaw of 120 give a relative yaw of 30.
	const FQuat Relative = AttachParent && !bAbsoluteRotation ? GetParentTransform().GetRotation().Inverse() * NewRotation : NewRotation;
	SetRelativeRotation(Relative, bSweep, OutHit, Teleport);
}

void USceneComponent::SetRelativeLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	SetRelativeInternal(NewLocation, RelativeRotation, bSweep, OutHit, Teleport);
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	SetRelativeInternal(RelativeLocation, NewRotation, bSweep, OutHit, Teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	SetRelativeInternal(NewLocation, NewRotation, bSweep, OutHit, Teleport);
}

void USceneComponent::SetRelativeScale3D(const FVector& NewScale3D)
{
	if (NewScale3D == RelativeScale3D) return;
	RelativeScale3D = NewScale3D;
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	const bool bScaleChanged = NewTransform.GetScale3D() != RelativeScale3D;
	RelativeScale3D = NewTransform.GetScale3D();
	SetRelativeInternal(NewTransform.GetLocation(), NewTransform.Rotator(), bSweep, OutHit, Teleport);
	// SetRelativeInternal returns early when location and rotation are unchanged, and it does not
	// look at the scale. Without this call a change of scale alone would never reach
	// ComponentToWorld.
	if (bScaleChanged) UpdateComponentToWorld(EUpdateTransformFlags::None, Teleport);
}

void USceneComponent::AddRelativeLocation(const FVector& DeltaLocation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	SetRelativeLocation(RelativeLocation + DeltaLocation, bSweep, OutHit, Teleport);
}

void USceneComponent::AddRelativeRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	// Adds pitch, yaw and roll component by component; this is not the same as composing two
	// rotations.
	SetRelativeRotation(RelativeRotation + DeltaRotation, bSweep, OutHit, Teleport);
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	SetRelativeTransform(WorldToRelative(NewTransform), bSweep, OutHit, Teleport);
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	// For an unrotated parent at X 100 with scale 2, world X 300 becomes (300 - 100) / 2 = 100.
	const FVector Relative = AttachParent && !bAbsoluteLocation ? GetParentTransform().InverseTransformPosition(NewLocation) : NewLocation;
	SetRelativeLocation(Relative, bSweep, OutHit, Teleport);
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	const FRotator Relative = AttachParent && !bAbsoluteRotation ? (GetParentTransform().GetRotation().Inverse() * NewRotation.Quaternion()).Rotator() : NewRotation;
	SetRelativeRotation(Relative, bSweep, OutHit, Teleport);
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale)
{
	FVector Relative = NewScale;
	if (AttachParent && !bAbsoluteScale)
	{
		const FVector ParentScale = GetParentTransform().GetScale3D();
		// Divides per axis, and an axis on which the parent's scale is zero gets 0 instead of a
		// division by zero. A new scale of (4, 4, 4) under a parent scale of (2, 1, 0) gives (2,
		// 4, 0).
		Relative = FVector(ParentScale.X != 0 ? NewScale.X / ParentScale.X : 0, ParentScale.Y != 0 ? NewScale.Y / ParentScale.Y : 0,
			ParentScale.Z != 0 ? NewScale.Z / ParentScale.Z : 0);
	}
	SetRelativeScale3D(Relative);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	// Starts from the current world transform so that the world scale is carried through the
	// conversion unchanged.
	FTransform World = ComponentToWorld;
	World.SetLocation(NewLocation);
	World.SetRotation(NewRotation.Quaternion());
	SetWorldTransform(World, bSweep, OutHit, Teleport);
}

void USceneComponent::AddWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport)
{
	SetWorldLocation(GetComponentLocation() + DeltaLocation, bSweep, OutHit, Teleport);
}

void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
	// Ignored once the component is registered, and for a parent that is the component itself or
	// lies below it, which would close a loop. A null parent is accepted and clears the earlier
	// choice.
	if (IsRegistered() || InParent == this || (InParent && InParent->IsAttachedTo(this))) return;
	AttachParent = InParent;
	AttachSocketName = InSocketName;
}

bool USceneComponent::IsAttachedTo(const USceneComponent* TestComp) const
{
	// Starts at the parent, so a component does not count as attached to itself. The walk ends
	// only because the attach methods refuse loops.
	for (const USceneComponent* P = AttachParent; P; P = P->AttachParent)
		if (P == TestComp) return true;
	return false;
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& Rules, FName InSocketName)
{
	if (!Parent || Parent == this || Parent->IsAttachedTo(this)) return false;
	// The rules are not applied again for an attachment that already stands. The child-list test
	// lets a parent set by SetupAttachment, but not yet registered with, go through the full
	// attachment.
	if (AttachParent == Parent && AttachSocketName == InSocketName && AttachParent->AttachChildren.Contains(this)) return true;
	// Taken before the links change, because the KeepWorld rules need the place the component had
	// under its old parent.
	const FTransform OldWorld = ComponentToWorld;
	if (AttachParent) AttachParent->AttachChildren.RemoveSingle(this);
	AttachParent = Parent;
	AttachSocketName = InSocketName;
	Parent->AttachChildren.AddUnique(this);
	// Must come after AttachParent is set, as WorldToRelative measures against the current parent.
	// From world X 150 to a parent at X 100, KeepWorld stores 50 and SnapToTarget 0; any other
	// rule leaves the old number.
	const FTransform Relative = WorldToRelative(OldWorld);
	if (Rules.LocationRule == EAttachmentRule::KeepWorld) RelativeLocation = Relative.GetLocation();
	else if (Rules.LocationRule == EAttachmentRule::SnapToTarget) RelativeLocation = FVector::ZeroVector;
	if (Rules.RotationRule == EAttachmentRule::KeepWorld) RelativeRotation = Relative.Rotator();
	else if (Rules.RotationRule == EAttachmentRule::SnapToTarget) RelativeRotation = FRotator::ZeroRotator;
	if (Rules.ScaleRule == EAttachmentRule::KeepWorld) RelativeScale3D = Relative.GetScale3D();
	else if (Rules.ScaleRule == EAttachmentRule::SnapToTarget) RelativeScale3D = FVector::OneVector;
	UpdateComponentToWorld();
	return true;
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& Rules)
{
	if (!AttachParent) return;
	const FTransform OldWorld = ComponentToWorld;
	AttachParent->AttachChildren.RemoveSingle(this);
	AttachParent = nullptr;
	AttachSocketName = NAME_None;
	// With no parent left, relative values are world values, so KeepWorld copies them straight
	// over. Under another rule the old relative number stays and is now read as a world value.
	if (Rules.LocationRule == EDetachmentRule::KeepWorld) RelativeLocation = OldWorld.GetLocation();
	if (Rules.RotationRule == EDetachmentRule::KeepWorld) RelativeRotation = OldWorld.Rotator();
	if (Rules.ScaleRule == EDetachmentRule::KeepWorld) RelativeScale3D = OldWorld.GetScale3D();
	UpdateComponentToWorld();
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	if (bNewVisibility != bVisible)
	{
		bVisible = bNewVisibility;
		OnVisibilityChanged();
	}
	// Runs even if this component's own flag did not change, since a child may still differ. Each
	// child passes the value on to its own children.
	if (bPropagateToChildren)
		for (USceneComponent* Child : AttachChildren)
			if (IsValid(Child)) Child->SetVisibility(bNewVisibility, true);
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
	if (bNewHidden != bHiddenInGame)
	{
		bHiddenInGame = bNewHidden;
		OnHiddenInGameChanged();
	}
	if (bPropagateToChildren)
		for (USceneComponent* Child : AttachChildren)
			if (IsValid(Child)) Child->SetHiddenInGame(bNewHidden, true);
}

void USceneComponent::OnRegister()
{
	Super::OnRegister();
	// A parent chosen with SetupAttachment takes the component now.
	if (AttachParent && !AttachParent->AttachChildren.Contains(this)) AttachParent->AttachChildren.Add(this);
	// SetupAttachment does not compute a transform, so the parent's influence first shows here.
	UpdateComponentToWorld();
}

void USceneComponent::OnUnregister()
{
	Super::OnUnregister();
}
