/*
 * Gives enum values their display names, reads the actor and component out of a hit result, and
 * defines the shared attachment and detachment rules.
 */
#include "Engine/EngineTypes.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

AActor* FHitResult::GetActor() const { return HitActor.Get(); }
UPrimitiveComponent* FHitResult::GetComponent() const { return Component.Get(); }

// The result is a string literal, so callers may keep the pointer and must not free it. A value
// outside the list gives "Unknown".
const TCHAR* EWorldType::ToString(Type Value)
{
	switch (Value)
	{
	case None: return TEXT("None");
	case Game: return TEXT("Game");
	case Editor: return TEXT("Editor");
	case PIE: return TEXT("PIE");
	case EditorPreview: return TEXT("EditorPreview");
	case GamePreview: return TEXT("GamePreview");
	case GameRPC: return TEXT("GameRPC");
	case Inactive: return TEXT("Inactive");
	default: return TEXT("Unknown");
	}
}

// LoadMap prints this text in its log line.
const TCHAR* ToString(ENetMode Mode)
{
	switch (Mode)
	{
	case NM_Standalone: return TEXT("Standalone");
	case NM_DedicatedServer: return TEXT("Dedicated Server");
	case NM_ListenServer: return TEXT("Listen Server");
	case NM_Client: return TEXT("Client");
	default: return TEXT("Invalid");
	}
}

const FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform(EAttachmentRule::KeepRelative, false);
const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform(EAttachmentRule::KeepWorld, false);
// The constructor applies one rule to location, rotation and scale alike, so a lambda sets scale
// back afterwards: the attached object snaps into place and keeps its world size.
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale = [] {
	FAttachmentTransformRules R(EAttachmentRule::SnapToTarget, false);
	R.ScaleRule = EAttachmentRule::KeepWorld;
	return R;
}();
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale(EAttachmentRule::SnapToTarget, false);
const FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform(EDetachmentRule::KeepRelative, true);
const FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform(EDetachmentRule::KeepWorld, true);
