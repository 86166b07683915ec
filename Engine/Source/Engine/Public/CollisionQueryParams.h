#pragma once
// What a trace asks: channels, responses and the parameters of one query.
#include "CoreMinimal.h"

class AActor;

enum ECollisionChannel : uint8
{
	ECC_WorldStatic,
	ECC_WorldDynamic,
	ECC_Pawn,
	ECC_Visibility,
	ECC_Camera,
	ECC_PhysicsBody,
	ECC_Vehicle,
	ECC_Destructible,
	ECC_EngineTraceChannel1,
	ECC_EngineTraceChannel2,
	ECC_EngineTraceChannel3,
	ECC_EngineTraceChannel4,
	ECC_EngineTraceChannel5,
	ECC_EngineTraceChannel6,
	ECC_GameTraceChannel1,
	ECC_GameTraceChannel2,
	ECC_GameTraceChannel3,
	ECC_GameTraceChannel4,
	ECC_GameTraceChannel5,
	ECC_GameTraceChannel6,
	ECC_GameTraceChannel7,
	ECC_GameTraceChannel8,
	ECC_GameTraceChannel9,
	ECC_GameTraceChannel10,
	ECC_GameTraceChannel11,
	ECC_GameTraceChannel12,
	ECC_GameTraceChannel13,
	ECC_GameTraceChannel14,
	ECC_GameTraceChannel15,
	ECC_GameTraceChannel16,
	ECC_GameTraceChannel17,
	ECC_GameTraceChannel18,
	ECC_MAX,
};

enum ECollisionResponse : uint8
{
	ECR_Ignore,
	ECR_Overlap,
	ECR_Block,
	ECR_MAX,
};

// The trace types scripts choose from; the project maps them to channels.
enum ETraceTypeQuery : uint8
{
	TraceTypeQuery1,
	TraceTypeQuery2,
	TraceTypeQuery3,
	TraceTypeQuery4,
	TraceTypeQuery5,
	TraceTypeQuery6,
	TraceTypeQuery7,
	TraceTypeQuery8,
	TraceTypeQuery_MAX = 32,
};

struct UEngineTypes
{
	// The default project's mapping: Visibility, Camera, then the game channels in order.
	static ECollisionChannel ConvertToCollisionChannel(ETraceTypeQuery TraceType)
	{
		if (TraceType == TraceTypeQuery1) return ECC_Visibility;
		if (TraceType == TraceTypeQuery2) return ECC_Camera;
		const int32 Game = static_cast<int32>(ECC_GameTraceChannel1) + static_cast<int32>(TraceType) - 2;
		return Game < static_cast<int32>(ECC_MAX) ? static_cast<ECollisionChannel>(Game) : ECC_Visibility;
	}
};

struct FCollisionQueryParams
{
	FCollisionQueryParams() = default;
	explicit FCollisionQueryParams(FName InTraceTag, bool bInTraceComplex = false, const AActor* InIgnoreActor = nullptr)
		: TraceTag(InTraceTag), bTraceComplex(bInTraceComplex)
	{
		if (InIgnoreActor) AddIgnoredActor(InIgnoreActor);
	}
	void AddIgnoredActor(const AActor* Actor)
	{
		if (Actor) IgnoredActors.AddUnique(Actor);
	}
	const TArray<const AActor*>& GetIgnoredActors() const { return IgnoredActors; }

	// Names the query for diagnostics.
	FName TraceTag;
	bool bTraceComplex = false;
	// Asks for the index of the face hit; otherwise hits carry INDEX_NONE.
	bool bReturnFaceIndex = false;

	ENGINE_API static const FCollisionQueryParams DefaultQueryParam;

private:
	TArray<const AActor*> IgnoredActors;
};
