/*
 * Steps the particles of one component on the CPU and publishes them as attribute arrays. For a
 * concurrent step the calling thread first waits for the previous task and copies the inputs; the
 * worker then ages, moves and spawns particles and writes the data buffers. The worker reads the
 * copies in Placement and AttractionTargets, not the component. An emitter goes from Active to
 * Inactive when it stops spawning, and to Complete once nothing is left. The emitters have no
 * lock, so the pending task must be waited for before they are touched.
 */
#include "NiagaraSystemInstance.h"
#include "NiagaraComponent.h"

#include <algorithm>
#include <cmath>

FNiagaraSystemInstance::FNiagaraSystemInstance(UNiagaraComponent& InComponent, UNiagaraSystem& InSystem, int32 InSeedOffset)
	: Component(InComponent), System(InSystem), SeedOffset(InSeedOffset)
{
	const TArray<FNiagaraEmitterHandle>& Handles = System.GetEmitterHandles();
	// Disabled handles get an instance too, which keeps the index here equal to the handle's
	// index. The seeds depend on that index, so switching one emitter off does not change the
	// random numbers of the others.
	for (int32 I = 0; I < Handles.Num(); ++I)
	{
		TSharedRef<FNiagaraEmitterInstance> Instance = MakeShared<FNiagaraEmitterInstance>();
		Instance->Emitter = Handles[I].GetEmitterData();
		// A stateless handle is run by a path that keeps no particles here.
		Instance->bDisabled = !Handles[I].GetIsEnabled() || !Instance->Emitter || Handles[I].GetEmitterMode() != ENiagaraEmitterMode::Standard;
		Instance->ExecutionState = Instance->bDisabled ? ENiagaraExecutionState::Disabled : ENiagaraExecutionState::Inactive;
		Emitters.Add(Instance);
	}
}

// The task captures this, so the object must outlive it. The wait stops there and does not call
// FinalizeStep, because the component may itself be going away.
FNiagaraSystemInstance::~FNiagaraSystemInstance()
{
	if (Pending.IsValid()) Pending.Wait();
}

void FNiagaraSystemInstance::WaitForConcurrentTickAndFinalize(bool)
{
	if (!Pending.IsValid()) return;
	Pending.Wait();
	// Pending is cleared before FinalizeStep. That call can deactivate or destroy the component,
	// whose handlers wait again; they then find nothing pending and return instead of finalizing a
	// second time.
	Pending = UE::Tasks::FTask();
	++WaitCount;
	Component.FinalizeStep();
}

// With a reset the emitters start from nothing. Without one, those already Active are left alone,
// and a stopped one starts its loop again while its live particles, spawn count and random stream
// carry on.
void FNiagaraSystemInstance::Activate(bool bReset)
{
	for (int32 I = 0; I < Emitters.Num(); ++I)
	{
		FNiagaraEmitterInstance& E = *Emitters[I];
		if (E.bDisabled) continue;
		if (bReset || E.ExecutionState != ENiagaraExecutionState::Active)
		{
			if (bReset)
			{
				E.Particles.clear();
				E.FreeSlots.Reset();
				// Slots are numbered from 0 again but NextTag is not reset, so a new particle in
				// slot 0 gets a different ID from the one that held the slot before.
				E.NextSlot = 0;
				E.SpawnedCount = 0;
				E.bSimulated = false;
				E.Data.ResetBuffers();
				// Runs repeat: each activation with reset draws the same numbers again.
				const uint32 Seed = GetTypeHash(System.GetPathName()) ^ (uint32(I + 1) * 2654435761u);
				// The emitter's position in the list goes into the seed, so emitters of one system
				// draw different numbers. SeedOffset shifts them all, which lets two components
				// with the same system differ.
				E.Random.Initialize(int32(Seed) + SeedOffset);
			}
			E.LoopTime = 0.0f;
			E.LoopIndex = 0;
			E.SpawnCarry = 0.0f;
			E.ExecutionState = ENiagaraExecutionState::Active;
		}
	}
}

// An immediate stop drops the particles and the published data at once. A gentle one only ends
// spawning; later steps let the particles live out their time and then mark the emitter Complete.
void FNiagaraSystemInstance::Deactivate(bool bImmediate)
{
	for (const TSharedRef<FNiagaraEmitterInstance>& E : Emitters)
	{
		if (E->bDisabled) continue;
		if (bImmediate)
		{
			E->Particles.clear();
			E->Data.ResetBuffers();
			E->ExecutionState = ENiagaraExecutionState::Complete;
		}
		else if (E->ExecutionState == ENiagaraExecutionState::Active)
		{
			E->ExecutionState = ENiagaraExecutionState::Inactive;
		}
	}
}

void FNiagaraSystemInstance::Reset()
{
	Deactivate(true);
	Activate(true);
}

bool FNiagaraSystemInstance::HasActiveEmitter() const
{
	for (const TSharedRef<FNiagaraEmitterInstance>& E : Emitters)
		if (!E->bDisabled && E->ExecutionState == ENiagaraExecutionState::Active) return true;
	return false;
}

bool FNiagaraSystemInstance::IsComplete() const
{
	for (const TSharedRef<FNiagaraEmitterInstance>& E : Emitters)
	{
		if (E->bDisabled) continue;
		if (E->ExecutionState == ENiagaraExecutionState::Active) return false;
		// The published count matters as well as the particle list: an emitter with fixed rows
		// keeps no particles, so after it stops its old rows hold completion back until another
		// step publishes none.
		const FNiagaraDataBuffer* Data = E->Data.GetCurrentData();
		if (!E->Particles.empty() || (Data && Data->GetNumInstances() > 0)) return false;
	}
	return true;
}

void FNiagaraSystemInstance::LaunchConcurrentTick(float DeltaSeconds)
{
	// One step at a time: the previous one must end before its inputs are overwritten by the
	// capture below.
	WaitForConcurrentTickAndFinalize();
	CaptureInputs();
	Pending = UE::Tasks::Launch(TEXT("NiagaraSystemTick"), [this, DeltaSeconds] { Simulate(DeltaSeconds); });
}

// Must run while no step is pending, since Simulate reads these members without a lock. Vector and
// position values alone are kept, as they are the kinds that can serve as attraction targets.
void FNiagaraSystemInstance::CaptureInputs()
{
	Placement = Component.GetComponentTransform();
	AttractionTargets.Reset();
	for (const auto& Pair : Component.UserValues)
	{
		if (Pair.Value.Kind == ENiagaraUserValueKind::Vec3 || Pair.Value.Kind == ENiagaraUserValueKind::Position)
			AttractionTargets.Add(Pair.Key, FVector(Pair.Value.Value.X, Pair.Value.Value.Y, Pair.Value.Value.Z));
	}
}

void FNiagaraSystemInstance::Simulate(float DeltaSeconds)
{
	// Turns away NaN as well as zero and negative steps.
	if (!(DeltaSeconds > 0.0f)) return;
	++TotalSteps;
	for (int32 I = 0; I < Emitters.Num(); ++I) StepEmitter(*Emitters[I], I, DeltaSeconds);
}

void FNiagaraSystemInstance::Spawn(FNiagaraEmitterInstance& E, int32 Count)
{
	const UNiagaraEmitter& Em = *E.Emitter;
	for (int32 K = 0; K < Count; ++K)
	{
		FNiagaraEmitterInstance::FParticle P;
		// The draws come from the emitter's own stream, so changing their number or order changes
		// the particles that follow for a given seed.
		const FRandomStream& R = E.Random;
		FVector Offset = FVector::ZeroVector;
		switch (Em.SpawnShape)
		{
		case ENiagaraSpawnShape::Point: break;
		case ENiagaraSpawnShape::Box:
			Offset = FVector(R.FRandRange(-1.f, 1.f) * Em.ShapeSize.X, R.FRandRange(-1.f, 1.f) * Em.ShapeSize.Y, R.FRandRange(-1.f, 1.f) * Em.ShapeSize.Z);
			break;
		case ENiagaraSpawnShape::Sphere:
		{
			// Rejection keeps the points uniform inside the ball.
			FVector D;
			do D = FVector(R.FRandRange(-1.f, 1.f), R.FRandRange(-1.f, 1.f), R.FRandRange(-1.f, 1.f));
			while (D.SizeSquared() > 1.0);
			Offset = D * Em.ShapeSize.X;
			break;
		}
		}
		FVector Velocity(R.FRandRange(float(Em.VelocityMin.X), float(Em.VelocityMax.X)), R.FRandRange(float(Em.VelocityMin.Y), float(Em.VelocityMax.Y)),
			R.FRandRange(float(Em.VelocityMin.Z), float(Em.VelocityMax.Z)));
		// Local particles stay in the component's space and follow it when it moves. The others
		// are placed in the world once, here, and later movement of the component leaves them
		// where they are.
		if (Em.bLocalSpace)
		{
			P.Position = Offset;
			P.Velocity = Velocity;
		}
		else
		{
			P.Position = Placement.TransformPosition(Offset);
			P.Velocity = Placement.TransformVector(Velocity);
		}
		// The lower bound keeps the age divided by the lifetime in Publish from dividing by zero.
		P.Lifetime = std::max(R.FRandRange(Em.LifetimeMin, Em.LifetimeMax), 1e-4f);
		P.Rotation = R.FRandRange(Em.RotationMin, Em.RotationMax);
		P.SpawnIndex = E.SpawnedCount++;
		// A dead particle's slot is used again before a new one is opened, which keeps indices
		// small. The fresh tag tells the new owner from the old: slot 3 may return, but with
		// another AcquireTag.
		if (E.FreeSlots.Num() > 0) P.ID.Index = E.FreeSlots.Pop();
		else P.ID.Index = E.NextSlot++;
		P.ID.AcquireTag = E.NextTag++;
		E.Particles.push_back(P);
	}
}

void FNiagaraSystemInstance::StepEmitter(FNiagaraEmitterInstance& E, int32, float Dt)
{
	if (E.bDisabled || !E.Emitter) return;
	const UNiagaraEmitter& Em = *E.Emitter;
	if (Em.SimTarget != ENiagaraSimTarget::CPUSim)
	{
		// The GPU's particles never come back to the CPU: nothing to read, and nothing left
		// once spawning ends.
		if (E.ExecutionState == ENiagaraExecutionState::Inactive) E.ExecutionState = ENiagaraExecutionState::Complete;
		return;
	}
	if (Em.bFixedRows)
	{
		if (E.ExecutionState != ENiagaraExecutionState::Active)
		{
			// Once the emitter is no longer active, Publish takes its count from the particle
			// list, so the cleared list makes the rows disappear from the buffer.
			E.Particles.clear();
			if (E.ExecutionState == ENiagaraExecutionState::Inactive) E.ExecutionState = ENiagaraExecutionState::Complete;
		}
		Publish(E);
		return;
	}

	// Age and move what lives, then spawn, so new particles start this step at age 0.
	const FVector* Attractor = Em.AttractionTarget.IsNone() ? nullptr : AttractionTargets.Find(Em.AttractionTarget);
	FVector AttractorLocal = FVector::ZeroVector;
	// Targets are captured in world space, so a local emitter brings them into its own space
	// first. A name with no captured value gives no pull at all.
	if (Attractor) AttractorLocal = Em.bLocalSpace ? Placement.InverseTransformPosition(*Attractor) : *Attractor;
	// Survivors are packed towards the front in their old order. Kept never passes I, so nothing
	// is overwritten before it has been read.
	size_t Kept = 0;
	for (size_t I = 0; I < E.Particles.size(); ++I)
	{
		FNiagaraEmitterInstance::FParticle P = E.Particles[I];
		P.Age += Dt;
		if (P.Age >= P.Lifetime)
		{
			E.FreeSlots.Add(P.ID.Index);
			continue;
		}
		FVector Accel = Em.Acceleration;
		// The pull grows with distance: 100 units away with a strength of 2 adds 200 along that
		// axis.
		if (Attractor) Accel += (AttractorLocal - P.Position) * double(Em.AttractionStrength);
		P.Velocity += Accel * double(Dt);
		// The factor stops at zero, so strong drag halts a particle instead of reversing it: drag
		// 5 with a step of 0.5 would give 1 - 2.5 = -1.5.
		if (Em.Drag > 0.0f) P.Velocity *= double(std::max(0.0f, 1.0f - Em.Drag * Dt));
		// Uses the velocity just updated, so acceleration and drag already affect this step's
		// movement.
		P.Position += P.Velocity * double(Dt);
		P.Rotation += Em.RotationRate * Dt;
		E.Particles[Kept++] = P;
	}
	E.Particles.resize(Kept);

	if (E.ExecutionState == ENiagaraExecutionState::Active)
	{
		// The fraction is carried over so that low rates still spawn: at 10 per second and steps
		// of 0.25, the first gives 2.5, spawning 2 and keeping 0.5, and the next gives 3.
		E.SpawnCarry += Em.SpawnRate * Dt;
		int32 Count = int32(std::floor(E.SpawnCarry));
		E.SpawnCarry -= float(Count);
		const float Start = E.LoopTime;
		const float End = E.LoopTime + Dt;
		// The start of the step is included and its end is not, so a burst at 0.5 fires in the
		// step that begins there and not also in the one that ends there.
		for (const FNiagaraEmitterBurst& B : Em.Bursts)
			if (B.Time >= Start && B.Time < End) Count += std::max(B.Count, 0);
		Spawn(E, Count);
		E.LoopTime = End;
		// A LoopDuration of zero or less keeps the emitter spawning until it is deactivated, and a
		// LoopCount of zero or less repeats the loop without limit.
		if (Em.LoopDuration > 0.0f && E.LoopTime >= Em.LoopDuration)
		{
			E.LoopTime = std::fmod(E.LoopTime, Em.LoopDuration);
			++E.LoopIndex;
			if (Em.LoopCount > 0 && E.LoopIndex >= Em.LoopCount) E.ExecutionState = ENiagaraExecutionState::Inactive;
		}
	}
	// Tested after spawning, so particles born in the final step of the last loop still live out
	// their time.
	if (E.ExecutionState == ENiagaraExecutionState::Inactive && E.Particles.empty()) E.ExecutionState = ENiagaraExecutionState::Complete;
	Publish(E);
}

// Rewrites the buffer for the emitter's current state, also when nothing is left, so that readers
// see zero instances. The rows come from the asset for an active fixed-row emitter and from the
// particles otherwise.
void FNiagaraSystemInstance::Publish(FNiagaraEmitterInstance& E)
{
	const UNiagaraEmitter& Em = *E.Emitter;
	const bool bFixed = Em.bFixedRows && E.ExecutionState == ENiagaraExecutionState::Active;
	const int32 N = bFixed ? Em.FixedRows.Num() : int32(E.Particles.size());
	const FVector Origin = Em.bLocalSpace ? FVector::ZeroVector : Placement.GetLocation();
	// Picks the tile nearest to the origin: at 1.6 tiles, floor(1.6 + 0.5) gives 2, and a particle
	// at the origin is stored as -0.4 tiles. Small stored numbers keep float precision far from
	// the world's centre, and ReadPosition adds the tile back. Local emitters use tile 0.
	const FVector3f Tile(float(std::floor(Origin.X / FNiagaraDataSet::LWCTileSize + 0.5)), float(std::floor(Origin.Y / FNiagaraDataSet::LWCTileSize + 0.5)),
		float(std::floor(Origin.Z / FNiagaraDataSet::LWCTileSize + 0.5)));
	const FVector TileOffset = FVector(Tile.X, Tile.Y, Tile.Z) * FNiagaraDataSet::LWCTileSize;
	FNiagaraDataBuffer& Buffer = E.Data.BeginWrite();
	// Sets the row count first, since the attributes added below take their size from it.
	Buffer.Reset(N, Tile);

	auto Omitted = [&](const TCHAR* Name) { return Em.OmitAttributes.Contains(FName(Name)); };
	const ENiagaraDataStorage FloatStorage = Em.bHalfPrecision ? ENiagaraDataStorage::Half : ENiagaraDataStorage::Float;
	// Writes a float-kind attribute whose components come from Get(particle, component).
	auto WriteFloats = [&](const TCHAR* Name, const FNiagaraTypeDefinition& Type, ENiagaraDataStorage Storage, auto&& Get) {
		if (Omitted(Name)) return;
		const int32 C = Type.GetNumFloats();
		FNiagaraDataAttribute& A = Buffer.AddAttribute(FName(Name), Type, Storage, C);
		for (int32 I = 0; I < N; ++I)
			for (int32 K = 0; K < C; ++K)
			{
				const float V = float(Get(I, K));
				// Components are interleaved per particle, the layout that ReadPosition expects.
				if (Storage == ENiagaraDataStorage::Half) A.Halves[I * C + K] = FFloat16(V);
				else A.Floats[I * C + K] = V;
			}
	};
	auto NormAge = [&](int32 I) -> float {
		if (bFixed) return Em.FixedRows[I].NormalizedAge;
		const auto& P = E.Particles[I];
		// Age over lifetime, held at 1 so that the blends below never run past their end values.
		return std::min(P.Age / P.Lifetime, 1.0f);
	};
	auto LerpColor = [&](int32 I, int32 K) -> double {
		if (bFixed) return Em.FixedRows[I].Color.Component(K);
		const float T = NormAge(I);
		return Em.ColorAtSpawn.Component(K) + (Em.ColorAtDeath.Component(K) - Em.ColorAtSpawn.Component(K)) * T;
	};
	auto Vec = [](const FVector& V, int32 K) { return K == 0 ? V.X : K == 1 ? V.Y : V.Z; };

	// Stays in full floats even with bHalfPrecision set, because a half has about 11 significant
	// bits, too few for positions across a tile.
	WriteFloats(TEXT("Position"), FNiagaraTypeDefinition::GetPositionDef(), ENiagaraDataStorage::Float,
		[&](int32 I, int32 K) { return Vec((bFixed ? Em.FixedRows[I].Position : E.Particles[I].Position) - TileOffset, K); });
	WriteFloats(TEXT("Velocity"), FNiagaraTypeDefinition::GetVec3Def(), FloatStorage,
		[&](int32 I, int32 K) { return Vec(bFixed ? Em.FixedRows[I].Velocity : E.Particles[I].Velocity, K); });
	WriteFloats(TEXT("Color"), FNiagaraTypeDefinition::GetColorDef(), FloatStorage, LerpColor);
	WriteFloats(TEXT("SpriteSize"), FNiagaraTypeDefinition::GetVec2Def(), FloatStorage, [&](int32 I, int32 K) {
		if (bFixed) return K == 0 ? Em.FixedRows[I].Size.X : Em.FixedRows[I].Size.Y;
		const double T = NormAge(I);
		// Blends linearly over the normalized age: a size going from 10 to 2 is 6 halfway through
		// the particle's life.
		return K == 0 ? Em.SizeAtSpawn.X + (Em.SizeAtDeath.X - Em.SizeAtSpawn.X) * T : Em.SizeAtSpawn.Y + (Em.SizeAtDeath.Y - Em.SizeAtSpawn.Y) * T;
	});
	WriteFloats(TEXT("SpriteRotation"), FNiagaraTypeDefinition::GetFloatDef(), FloatStorage,
		[&](int32 I, int32) { return bFixed ? Em.FixedRows[I].Rotation : E.Particles[I].Rotation; });
	WriteFloats(TEXT("SubImageIndex"), FNiagaraTypeDefinition::GetFloatDef(), FloatStorage, [&](int32 I, int32) {
		return bFixed ? Em.FixedRows[I].SubImageIndex : Em.SubImageAtSpawn + (Em.SubImageAtDeath - Em.SubImageAtSpawn) * NormAge(I);
	});
	WriteFloats(TEXT("NormalizedAge"), FNiagaraTypeDefinition::GetFloatDef(), FloatStorage, [&](int32 I, int32) { return NormAge(I); });
	WriteFloats(TEXT("RibbonWidth"), FNiagaraTypeDefinition::GetFloatDef(), FloatStorage,
		[&](int32 I, int32) { return bFixed ? Em.FixedRows[I].RibbonWidth : Em.RibbonWidth; });
	// Simulated particles link in the order of their birth, which does not change when others die
	// and the list is packed.
	WriteFloats(TEXT("RibbonLinkOrder"), FNiagaraTypeDefinition::GetFloatDef(), FloatStorage,
		[&](int32 I, int32) { return bFixed ? Em.FixedRows[I].RibbonLinkOrder : float(E.Particles[I].SpawnIndex); });
	WriteFloats(TEXT("DynamicMaterialParameter"), FNiagaraTypeDefinition::GetVec4Def(), FloatStorage, [&](int32 I, int32 K) {
		// The simulation has no source for this attribute, so its particles carry zeros and only
		// fixed rows supply values.
		if (!bFixed) return 0.0;
		const FVector4& D = Em.FixedRows[I].DynamicMaterialParameter;
		return K == 0 ? D.X : K == 1 ? D.Y : K == 2 ? D.Z : D.W;
	});
	if (bFixed)
	{
		WriteFloats(TEXT("SortKey"), FNiagaraTypeDefinition::GetFloatDef(), FloatStorage, [&](int32 I, int32) { return Em.FixedRows[I].SortKey; });
	}
	if (!Omitted(TEXT("UniqueID")))
	{
		FNiagaraDataAttribute& A = Buffer.AddAttribute(FName(TEXT("UniqueID")), FNiagaraTypeDefinition::GetIntDef(), ENiagaraDataStorage::Int32, 1);
		// Spawn indices are not reused until the emitter is reset, unlike slots; fixed rows use
		// their row number, which stays the same from step to step.
		for (int32 I = 0; I < N; ++I) A.Ints[I] = bFixed ? I : E.Particles[I].SpawnIndex;
	}
	if (Em.RibbonIdMode != ENiagaraRibbonIdMode::None && !Omitted(TEXT("RibbonID")))
	{
		// At least one group, because the count is a divisor below. With 3 groups, spawn indices 0
		// to 4 fall into ribbons 0, 1, 2, 0, 1.
		const int32 Groups = std::max(Em.RibbonGroups, 1);
		auto Group = [&](int32 I) { return bFixed ? Em.FixedRows[I].RibbonId : E.Particles[I].SpawnIndex % Groups; };
		if (Em.RibbonIdMode == ENiagaraRibbonIdMode::Int32)
		{
			FNiagaraDataAttribute& A = Buffer.AddAttribute(FName(TEXT("RibbonID")), FNiagaraTypeDefinition::GetIntDef(), ENiagaraDataStorage::Int32, 1);
			for (int32 I = 0; I < N; ++I) A.Ints[I] = Group(I);
		}
		else
		{
			FNiagaraDataAttribute& A = Buffer.AddAttribute(FName(TEXT("RibbonID")), FNiagaraTypeDefinition::GetIDDef(), ENiagaraDataStorage::ID, 1);
			// The group number takes the place of a particle index, and the constant tag makes
			// particles of one group compare equal.
			for (int32 I = 0; I < N; ++I) A.IDs[I] = FNiagaraID{Group(I), 0};
		}
	}
	E.bSimulated = true;
}
