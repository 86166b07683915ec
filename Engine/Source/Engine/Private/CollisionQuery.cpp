#include "CollisionQueryParams.h"

#include "Components/MeshComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Interfaces/Interface_CollisionDataProvider.h"
#include "PhysicsEngine/BodySetup.h"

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

// The first triangle the local segment Start + t * Delta meets: its index, the time and the
// triangle's normal (flipped with the data). Edges and corners belong to the triangles on both
// sides, so that a ray through a shared edge of a strip is not lost between them.
bool IntersectTriangles(const FTriMeshCollisionData& Data, const FVector& Start, const FVector& Delta, double& OutTime, int32& OutFace, FVector& OutNormal)
{
	bool bHit = false;
	for (int32 Face = 0; Face < Data.Indices.Num(); ++Face)
	{
		const FTriIndices& Tri = Data.Indices[Face];
		if (!Data.Vertices.IsValidIndex(Tri.v0) || !Data.Vertices.IsValidIndex(Tri.v1) || !Data.Vertices.IsValidIndex(Tri.v2))
		{
			continue;
		}
		const FVector A(Data.Vertices[Tri.v0]);
		const FVector B(Data.Vertices[Tri.v1]);
		const FVector C(Data.Vertices[Tri.v2]);
		const FVector Normal = (B - A) ^ (C - A);
		const double Denom = Delta | Normal;
		if (Denom == 0.0)
		{
			continue;
		}
		const double Time = ((A - Start) | Normal) / Denom;
		if (!(Time >= 0.0 && Time <= 1.0) || (bHit && Time >= OutTime))
		{
			continue;
		}
		const FVector Bary = FMath::ComputeBaryCentric2D(Start + Delta * Time, A, B, C);
		constexpr double Tolerance = -1e-9;
		if (Bary.X < Tolerance || Bary.Y < Tolerance || Bary.Z < Tolerance)
		{
			continue;
		}
		bHit = true;
		OutTime = Time;
		OutFace = Face;
		OutNormal = Normal.GetSafeNormal() * (Data.bFlipNormals ? -1.0 : 1.0);
	}
	return bHit;
}

// The component's complex collision in its local space, when it has any.
bool GetComplexCollision(const UMeshComponent* Component, FTriMeshCollisionData& OutData)
{
	IInterface_CollisionDataProvider* Provider = Component->GetComplexCollisionDataProvider();
	return Provider && Provider->ContainsPhysicsTriMeshData(true) && Provider->GetPhysicsTriMeshData(&OutData, true) && OutData.Indices.Num() > 0;
}

// Fills the hit of a trace that met the component at Time of its world segment.
void FillComponentHit(FHitResult& OutHit, UPrimitiveComponent* Component, const FVector& Start, const FVector& End, double Time,
	const FVector& WorldNormal, int32 Face, bool bReturnFaceIndex)
{
	const FVector Delta = End - Start;
	OutHit.bBlockingHit = true;
	OutHit.bStartPenetrating = false;
	OutHit.Time = static_cast<float>(Time);
	OutHit.Distance = static_cast<float>(Time * Delta.Size());
	OutHit.Location = Start + Delta * Time;
	OutHit.ImpactPoint = OutHit.Location;
	OutHit.ImpactNormal = WorldNormal;
	OutHit.Normal = WorldNormal;
	OutHit.FaceIndex = bReturnFaceIndex ? Face : INDEX_NONE;
	OutHit.HitActor = Component->GetOwner();
	OutHit.Component = Component;
}

// The trace against the component's complex collision, in world space.
bool TraceComplex(FHitResult& OutHit, UMeshComponent* Component, const FTriMeshCollisionData& Data, const FVector& Start, const FVector& End, bool bReturnFaceIndex)
{
	const FTransform& ToWorld = Component->GetComponentTransform();
	const FVector LocalStart = ToWorld.InverseTransformPosition(Start);
	const FVector LocalEnd = ToWorld.InverseTransformPosition(End);
	double Time = 0.0;
	int32 Face = INDEX_NONE;
	FVector LocalNormal;
	if (!IntersectTriangles(Data, LocalStart, LocalEnd - LocalStart, Time, Face, LocalNormal))
	{
		return false;
	}
	// A transform keeps the ratio along the segment, so the local time is the world one.
	FillComponentHit(OutHit, Component, Start, End, Time, ToWorld.TransformVectorNoScale(LocalNormal).GetSafeNormal(), Face, bReturnFaceIndex);
	return true;
}
}

bool UMeshComponent::LineTraceComponent(FHitResult& OutHit, const FVector Start, const FVector End, const FCollisionQueryParams& Params)
{
	OutHit = FHitResult();
	OutHit.TraceStart = Start;
	OutHit.TraceEnd = End;
	if (Params.bTraceComplex)
	{
		FTriMeshCollisionData Data;
		return GetComplexCollision(this, Data) && TraceComplex(OutHit, this, Data, Start, End, Params.bReturnFaceIndex);
	}
	const UBodySetup* Setup = GetBodySetup();
	if (!Setup)
	{
		return false;
	}
	const FTransform& ToWorld = GetComponentTransform();
	bool bHit = false;
	double BestTime = 2.0;
	for (int32 Index = 0; Index < Setup->AggGeom.BoxElems.Num(); ++Index)
	{
		const FKBoxElem& Elem = Setup->AggGeom.BoxElems[Index];
		// Into the box's own frame: the component's local space, then the box's centre and rotation.
		const FQuat BoxRotation = Elem.Rotation.Quaternion();
		const FVector LocalStart = BoxRotation.UnrotateVector(ToWorld.InverseTransformPosition(Start) - Elem.Center);
		const FVector LocalEnd = BoxRotation.UnrotateVector(ToWorld.InverseTransformPosition(End) - Elem.Center);
		const FVector Half(Elem.X * 0.5, Elem.Y * 0.5, Elem.Z * 0.5);
		double Time = 0.0;
		int32 Face = -1;
		if (!IntersectBox(FBox(-Half, Half), LocalStart, LocalEnd - LocalStart, Time, Face) || Time >= BestTime)
		{
			continue;
		}
		BestTime = Time;
		bHit = true;
		const FVector Delta = End - Start;
		const double Length = Delta.Size();
		const FVector WorldNormal = Face >= 0 ? ToWorld.TransformVectorNoScale(BoxRotation.RotateVector(FaceNormal(Face))).GetSafeNormal()
											  : (Length > 0.0 ? -Delta / Length : FVector(0, 0, 1));
		FillComponentHit(OutHit, this, Start, End, Time, WorldNormal, Index, Params.bReturnFaceIndex);
		OutHit.bStartPenetrating = Face < 0;
	}
	return bHit;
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
				// A complex query meets a mesh's own triangles where it has them.
				UMeshComponent* Mesh = Params.bTraceComplex ? Cast<UMeshComponent>(Primitive) : nullptr;
				FTriMeshCollisionData Complex;
				if (Mesh && GetComplexCollision(Mesh, Complex))
				{
					FHitResult MeshHit;
					MeshHit.TraceStart = Start;
					MeshHit.TraceEnd = End;
					if (TraceComplex(MeshHit, Mesh, Complex, Start, End, Params.bReturnFaceIndex) && MeshHit.Time < BestTime)
					{
						BestTime = MeshHit.Time;
						OutHit = MeshHit;
					}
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
