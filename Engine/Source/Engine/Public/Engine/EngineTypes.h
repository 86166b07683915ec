/*
 * Declares plain data that callers fill in and hand over, or get back: attachment and detachment
 * rules, spawn options and hit results, with the enumerations that select among their choices.
 * Member initialisers give each struct a complete starting state, so a caller sets just the fields
 * that differ. Behaviour is limited to construction, resetting, weak-pointer access and naming
 * enum values. Actors, levels and components are only referred to here, never owned.
 */
#pragma once
// Value types and enumerations shared by worlds, actors and components.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "UObject/NoExportTypes.h"

class AActor;
class ULevel;
class UPrimitiveComponent;
class APawn;

namespace EWorldType
{
enum Type : uint8
{
	None,
	Game,
	Editor,
	PIE,
	EditorPreview,
	GamePreview,
	GameRPC,
	Inactive,
};
// "None", "Game", … as the names read; "Unknown" for anything else.
ENGINE_API const TCHAR* ToString(Type Value);
}

// Order matters to code that compares values: the three modes before NM_Client number 0 to 2, so
// Mode < NM_Client holds for standalone and both server kinds. NM_MAX is 4, the count of real
// modes, not a mode itself.
enum ENetMode : uint8
{
	NM_Standalone,
	NM_DedicatedServer,
	NM_ListenServer,
	NM_Client,
	NM_MAX,
};
// "Standalone", "Dedicated Server", "Listen Server", "Client"; "Invalid" for anything else.
ENGINE_API const TCHAR* ToString(ENetMode Mode);

namespace EEndPlayReason
{
enum Type : uint8
{
	Destroyed,
	LevelTransition,
	EndPlayInEditor,
	RemovedFromWorld,
	Quit,
};
}

enum class ETeleportType : uint8
{
	None,
	TeleportPhysics,
	ResetPhysics,
};

enum class EAttachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
	SnapToTarget,
};

struct FAttachmentTransformRules
{
	EAttachmentRule LocationRule = EAttachmentRule::KeepRelative;
	EAttachmentRule RotationRule = EAttachmentRule::KeepRelative;
	EAttachmentRule ScaleRule = EAttachmentRule::KeepRelative;
	bool bWeldSimulatedBodies = false;

	FAttachmentTransformRules() = default;
	// Applies one rule to location, rotation and scale alike; for a mix, such as snapping location
	// but keeping world scale, set the fields separately afterwards.
	FAttachmentTransformRules(EAttachmentRule Rule, bool bWeld) : LocationRule(Rule), RotationRule(Rule), ScaleRule(Rule), bWeldSimulatedBodies(bWeld) {}
	ENGINE_API static const FAttachmentTransformRules KeepRelativeTransform;
	ENGINE_API static const FAttachmentTransformRules KeepWorldTransform;
	ENGINE_API static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
	ENGINE_API static const FAttachmentTransformRules SnapToTargetIncludingScale;
};

enum class EDetachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
};

struct FDetachmentTransformRules
{
	EDetachmentRule LocationRule = EDetachmentRule::KeepRelative;
	EDetachmentRule RotationRule = EDetachmentRule::KeepRelative;
	EDetachmentRule ScaleRule = EDetachmentRule::KeepRelative;
	bool bCallModify = true;

	FDetachmentTransformRules() = default;
	FDetachmentTransformRules(EDetachmentRule Rule, bool bInCallModify) : LocationRule(Rule), RotationRule(Rule), ScaleRule(Rule), bCallModify(bInCallModify) {}
	ENGINE_API static const FDetachmentTransformRules KeepRelativeTransform;
	ENGINE_API static const FDetachmentTransformRules KeepWorldTransform;
};

// The result of a trace or a sweep. A sweep that meets nothing leaves it without a blocking hit
// and with Time 1.
struct FHitResult
{
	USTRUCT_BODY(FHitResult, Engine)

	UPROPERTY(bBlockingHit)
	bool bBlockingHit = false;
	UPROPERTY(bStartPenetrating)
	bool bStartPenetrating = false;
	UPROPERTY(Time)
	float Time = 1.0f;
	UPROPERTY(Distance)
	float Distance = 0.0f;
	UPROPERTY(Location)
	FVector Location = FVector::ZeroVector;
	UPROPERTY(ImpactPoint)
	FVector ImpactPoint = FVector::ZeroVector;
	UPROPERTY(Normal)
	FVector Normal = FVector::ZeroVector;
	UPROPERTY(ImpactNormal)
	FVector ImpactNormal = FVector::ZeroVector;
	UPROPERTY(TraceStart)
	FVector TraceStart = FVector::ZeroVector;
	UPROPERTY(TraceEnd)
	FVector TraceEnd = FVector::ZeroVector;
	UPROPERTY(FaceIndex)
	int32 FaceIndex = INDEX_NONE;
	UPROPERTY(Item)
	int32 Item = INDEX_NONE;
	UPROPERTY(BoneName)
	FName BoneName;
	// Not reflected: the hit result is made and read by native code only.
	TWeakObjectPtr<AActor> HitActor;
	// Weak, like HitActor: a stored hit does not keep its component alive, so a result kept across
	// frames can outlast it and the pointer must be checked for null before use.
	TWeakObjectPtr<UPrimitiveComponent> Component;

	FHitResult() = default;
	ENGINE_API AActor* GetActor() const;
	ENGINE_API UPrimitiveComponent* GetComponent() const;
	// Time is set last because the assignment puts every field back to its default, Time included.
	// InTime is a copy, so Hit.Reset(Hit.Time) with Time 0.25 clears the hit yet still ends with
	// 0.25.
	void Reset(float InTime = 1.0f)
	{
		*this = FHitResult();
		Time = InTime;
	}
};

enum class ESpawnActorCollisionHandlingMethod : uint8
{
	Undefined,
	AlwaysSpawn,
	AdjustIfPossibleButAlwaysSpawn,
	AdjustIfPossibleButDontSpawnIfColliding,
	DontSpawnIfColliding,
};

struct FActorSpawnParameters
{
	FName Name;
	AActor* Template = nullptr;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	ULevel* OverrideLevel = nullptr;
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
	// Leaves the actor half made: FinishSpawning completes construction and starts it.
	bool bDeferConstruction = false;
	bool bNoFail = false;
	EObjectFlags ObjectFlags = RF_Transactional;
};

namespace EAutoReceiveInput
{
// Disabled takes 0, so each player's value is one above its index: Player0 is 1 and Player3 is 4.
// Subtract 1 to get an index, after ruling out Disabled, which would give -1.
enum Type : uint8
{
	Disabled,
	Player0,
	Player1,
	Player2,
	Player3,
	Player4,
	Player5,
	Player6,
	Player7,
};
}

