#pragma once
// A component with a place: a transform relative to its attach parent and the resulting world
// transform, kept current when it or a parent moves.
#include "CoreMinimal.h"
#include "Components/ActorComponent.h"

class USceneComponent;

enum class EUpdateTransformFlags : int32
{
	None = 0x0,
	SkipPhysicsUpdate = 0x1,
	PropagateFromParent = 0x2,
	OnlyUpdateIfUsingSocket = 0x4,
};

// The quaternion of the last rotator converted, or the quaternion last set: a rotation given as
// a quaternion is kept exactly, not rebuilt from its rotator form.
struct FRotationConversionCache
{
	FQuat RotatorToQuat(const FRotator& InRotator) const
	{
		if (CachedRotator != InRotator)
		{
			CachedRotator = InRotator;
			CachedQuat = InRotator.Quaternion();
		}
		return CachedQuat;
	}
	FRotator QuatToRotator(const FQuat& InQuat) const
	{
		if (!(CachedQuat == InQuat))
		{
			CachedQuat = InQuat;
			CachedRotator = InQuat.Rotator();
		}
		return CachedRotator;
	}
	const FQuat& GetCachedQuat() const { return CachedQuat; }
	const FRotator& GetCachedRotator() const { return CachedRotator; }

private:
	mutable FQuat CachedQuat = FQuat::Identity;
	mutable FRotator CachedRotator = FRotator::ZeroRotator;
};

DECLARE_MULTICAST_DELEGATE_ThreeParams(FTransformUpdated, USceneComponent*, EUpdateTransformFlags, ETeleportType);

class USceneComponent : public UActorComponent
{
	UCLASS_BODY(USceneComponent, UActorComponent, Engine)

public:
	USceneComponent();

	// Relative placement. Setters take the engine's sweep arguments: there is no collision
	// here, so a sweep never hits and the hit result always reads "no blocking hit".
	const FVector& GetRelativeLocation() const { return RelativeLocation; }
	const FRotator& GetRelativeRotation() const { return RelativeRotation; }
	const FVector& GetRelativeScale3D() const { return RelativeScale3D; }
	FTransform GetRelativeTransform() const;
	void SetRelativeLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeScale3D(const FVector& NewScale3D);
	void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(const FVector& NewLocation, const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	const FRotationConversionCache& GetRelativeRotationCache() const { return RelativeRotationCache; }
	void AddRelativeLocation(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddRelativeRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// World placement.
	const FTransform& GetComponentTransform() const { return ComponentToWorld; }
	FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
	FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
	FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
	FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
	void SetWorldLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldScale3D(const FVector& NewScale);
	void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// Attachment.
	USceneComponent* GetAttachParent() const { return AttachParent; }
	const TArray<TObjectPtr<USceneComponent>>& GetAttachChildren() const { return AttachChildren; }
	// Before registration: where the component will attach.
	void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName InSocketName = NAME_None);
	void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
	bool IsAttachedTo(const USceneComponent* TestComp) const;
	FName GetAttachSocketName() const { return AttachSocketName; }

	// An absolute part of the relative transform is taken as the world value itself: the
	// parent's movement no longer carries it.
	void SetAbsolute(bool bNewAbsoluteLocation = false, bool bNewAbsoluteRotation = false, bool bNewAbsoluteScale = false);
	bool IsUsingAbsoluteLocation() const { return bAbsoluteLocation; }
	bool IsUsingAbsoluteRotation() const { return bAbsoluteRotation; }
	bool IsUsingAbsoluteScale() const { return bAbsoluteScale; }
	void SetUsingAbsoluteLocation(bool bInAbsoluteLocation) { bAbsoluteLocation = bInAbsoluteLocation; }
	void SetUsingAbsoluteRotation(bool bInAbsoluteRotation) { bAbsoluteRotation = bInAbsoluteRotation; }
	void SetUsingAbsoluteScale(bool bInAbsoluteScale) { bAbsoluteScale = bInAbsoluteScale; }

	// Visibility.
	bool IsVisible() const { return bVisible && !bHiddenInGame; }
	void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
	void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
	bool GetVisibleFlag() const { return bVisible; }

	// What the last move was given (every location and rotation setter is a move), so that
	// callers' sweep and teleport choices can be checked.
	struct FLastMove
	{
		bool bSweep = false;
		FHitResult* HitResult = nullptr;
		ETeleportType Teleport = ETeleportType::None;
		int32 Count = 0;
	};
	const FLastMove& GetLastMove() const { return LastMove; }

	void UpdateComponentToWorld(EUpdateTransformFlags UpdateTransformFlags = EUpdateTransformFlags::None, ETeleportType Teleport = ETeleportType::None);
	FTransformUpdated TransformUpdated;

	void OnRegister() override;
	void OnUnregister() override;

protected:
	// Called after the world transform changed (this component's or a parent's).
	virtual void OnUpdateTransform(EUpdateTransformFlags UpdateTransformFlags, ETeleportType Teleport);
	virtual void OnVisibilityChanged() {}
	virtual void OnHiddenInGameChanged() {}
	void PropagateTransformUpdate(EUpdateTransformFlags Flags, ETeleportType Teleport);

	UPROPERTY(RelativeLocation)
	FVector RelativeLocation = FVector::ZeroVector;
	UPROPERTY(RelativeRotation)
	FRotator RelativeRotation = FRotator::ZeroRotator;
	UPROPERTY(RelativeScale3D)
	FVector RelativeScale3D = FVector::OneVector;
	UPROPERTY(AttachParent)
	TObjectPtr<USceneComponent> AttachParent;
	UPROPERTY(AttachSocketName)
	FName AttachSocketName;
	UPROPERTY(AttachChildren, CPF_Transient)
	TArray<TObjectPtr<USceneComponent>> AttachChildren;
	UPROPERTY(bVisible)
	bool bVisible = true;
	UPROPERTY(bHiddenInGame)
	bool bHiddenInGame = false;
	UPROPERTY(bAbsoluteLocation)
	bool bAbsoluteLocation = false;
	UPROPERTY(bAbsoluteRotation)
	bool bAbsoluteRotation = false;
	UPROPERTY(bAbsoluteScale)
	bool bAbsoluteScale = false;
	FTransform ComponentToWorld = FTransform::Identity;
	FRotationConversionCache RelativeRotationCache;

private:
	void SetRelativeInternal(const FVector& Location, const FRotator& Rotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport);
	void SetRelativeInternalQuat(const FVector& Location, const FQuat& Rotation, bool bSweep, FHitResult* OutHit, ETeleportType Teleport);
	FLastMove LastMove;
	FTransform GetParentTransform() const;
	// The relative transform a world transform needs under the current parent, absolute parts
	// kept as given.
	FTransform WorldToRelative(const FTransform& World) const;
};
