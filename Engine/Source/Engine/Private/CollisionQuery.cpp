#include "CollisionQueryParams.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

#include <utility>

const FCollisionQueryParams FCollisionQueryParams::DefaultQueryParam;

namespace
{
// Slab test of the segment Start + t * Delta (t in [0, 1]) against the box: the entry time and
// the face it enters through (0/1: -X/+X, 2/3: -Y/+Y, 4/5: -Z/+Z), or -1 when it starts inside.
bool IntersectBox(const FBox& Box, const FVector& Start, const FVector& Delta, double& OutTime, int32& OutFace)
{
	double Enter = 0.0;
	double Exit = 1.0;
	int32 Face = -1;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		const double S = Start[Axis];
		const double D = Delta[Axis];
		const double Lo = Box.Min[Axis];
		const double Hi = Box.Max[Axis];
		if (FMath::Abs(D) < 1e-12)
		{
			if (S < Lo || S > Hi)
			{
				return false;
			}
			continue;
		}
		double T0 = (Lo - S) / D;
		double T1 = (Hi - S) / D;
		int32 EnterFace = Axis * 2;
		if (T0 > T1)
		{
			std::swap(T0, T1);
			EnterFace = Axis * 2 + 1;
		}
		if (T0 > Enter)
		{
			Enter = T0;
			Face = EnterFace;
		}
		Exit = FMath::Min(Exit, T1);
		if (Enter > Exit)
		{
			return false;
		}
	}
	OutTime = Enter;
	OutFace = Face;
	return true;
}

FVector FaceNormal(int32 Face)
{
	FVector Normal(0, 0, 0);
	Normal[Face / 2] = (Face % 2 == 0) ? -1.0 : 1.0;
	return Normal;
}
}

bool UWorld::LineTraceSingleByChannel(FHitResult& OutHit, const FVector& Start, const FVector& End, ECollisionChannel TraceChannel,
	const FCollisionQueryParams& Params) const
{
	OutHit = FHitResult();
	OutHit.TraceStart = Start;
	OutHit.TraceEnd = End;
	const FVector Delta = End - Start;
	const double Length = Delta.Size();
	double BestTime = 2.0;
	for (const ULevel* Level : GetLevels())
	{
		if (!Level)
		{
			continue;
		}
		for (const AActor* Actor : Level->Actors)
		{
			if (!IsValid(Actor) || Actor->IsActorBeingDestroyed() || Params.GetIgnoredActors().Contains(Actor))
			{
				continue;
			}
			for (UActorComponent* Component : Actor->GetComponents())
			{
				UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
				if (!IsValid(Primitive) || !Primitive->IsRegistered() || !Primitive->IsCollisionEnabled()
					|| Primitive->GetCollisionResponseToChannel(TraceChannel) != ECR_Block)
				{
					continue;
				}
				const FBox Box = Primitive->CalcBounds(Primitive->GetComponentTransform()).GetBox();
				double Time = 0.0;
				int32 Face = -1;
				if (!IntersectBox(Box, Start, Delta, Time, Face) || Time >= BestTime)
				{
					continue;
				}
				BestTime = Time;
				OutHit.bBlockingHit = true;
				OutHit.bStartPenetrating = Face < 0;
				OutHit.Time = static_cast<float>(Time);
				OutHit.Distance = static_cast<float>(Time * Length);
				OutHit.Location = Start + Delta * Time;
				OutHit.ImpactPoint = OutHit.Location;
				// Starting inside, the trace is pushed back out along itself.
				OutHit.ImpactNormal = Face >= 0 ? FaceNormal(Face) : (Length > 0.0 ? -Delta / Length : FVector(0, 0, 1));
				OutHit.Normal = OutHit.ImpactNormal;
				OutHit.FaceIndex = Params.bReturnFaceIndex ? FMath::Max(Face, 0) : INDEX_NONE;
				OutHit.HitActor = const_cast<AActor*>(Actor);
				OutHit.Component = Primitive;
			}
		}
	}
	return OutHit.bBlockingHit;
}
