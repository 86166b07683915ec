// UI particles: one simulated step of 10,000 live CPU sprites read and built into UI geometry,
// beside the plain floor of integrating the same arrays and writing the same vertices; the
// sprite builder alone at three sizes and the ribbon builder on 100 ribbons of 50 particles.
#include "Engine/World.h"
#include "NiagaraComponent.h"
#include "NiagaraEmitter.h"
#include "NiagaraSpriteRendererProperties.h"
#include "NiagaraSystem.h"
#include "UObject/UObjectGlobals.h"
#include "VessaNiagaraAnalysis.h"
#include "VessaNiagaraGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// These benchmarks time the path from live particles to UI vertices and 16-bit indices, whole and
// in parts. The full step advances a shared scene, reads its sprites into an array and builds
// quads from that array through PlaneXZ. The builder benchmarks skip the simulation and feed fixed
// particles made before timing, while the floor does comparable arithmetic on plain vectors.
// Output arrays live outside the timed loops and are reused from one iteration to the next.
FVessaNiagaraBuildSpace PlaneXZ()
{
	FVessaNiagaraBuildSpace S;
	S.M = FMatrix44f(ForceInit);
	// With row vectors, as FMatrix44f transforms them, (x, y, z) becomes (-y, x, z). Particles in
	// the Y = 0 plane therefore land at X = 0 with their x in Y, the layout the floor writes
	// directly. ForceInit zeroes the matrix, so the 1 in the last corner is needed to keep w.
	S.M.M[0][1] = 1.0f;
	S.M.M[1][0] = -1.0f;
	S.M.M[2][2] = 1.0f;
	S.M.M[3][3] = 1.0f;
	return S;
}

// Target holds pointers to this object's own Vertices and Indices, so a copied or moved scene
// would still write into the old one's arrays.
struct FSpriteScene
{
	FSpriteScene()
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("UIParticlesBench")));
		System = NewObject<UNiagaraSystem>();
		UNiagaraEmitter* Emitter = NewObject<UNiagaraEmitter>(System);
		// A rate of 10,000 per second with a lifetime of exactly one second settles at about
		// 10,000 live particles.
		Emitter->SpawnRate = 10000.0f;
		Emitter->LifetimeMin = Emitter->LifetimeMax = 1.0f;
		Emitter->SpawnShape = ENiagaraSpawnShape::Box;
		// The zero Y extent here and the zero Y velocities below keep spawning and motion in the
		// XZ plane that PlaneXZ maps.
		Emitter->ShapeSize = FVector(100.0, 0.0, 100.0);
		Emitter->VelocityMin = FVector(-20.0, 0.0, -20.0);
		Emitter->VelocityMax = FVector(20.0, 0.0, 20.0);
		Emitter->Renderers.Add(NewObject<UNiagaraSpriteRendererProperties>(Emitter));
		FNiagaraEmitterHandle Handle;
		Handle.Name = FName(TEXT("Bench"));
		Handle.Instance = Emitter;
		System->EmitterHandles.Add(Handle);
		System->Emitters.Add(Emitter);
		System->AddToRoot();
		Component = NewObject<UNiagaraComponent>(World);
		// Automatic activation is turned off before registration, so the simulation starts at the
		// explicit Activate below, once the asset is set.
		Component->SetAutoActivate(false);
		Component->SetAsset(System);
		Component->RegisterComponentWithWorld(World);
		Component->Activate(true);
		// Sixty steps of 1/60 s run one full lifetime, so timing starts with the population built
		// up rather than from an empty emitter.
		Component->AdvanceSimulation(60, 1.0f / 60.0f);
		VessaNiagara::AnalyseSystem(System, Entries);
		Target.Vertices = &Vertices;
		Target.Indices = &Indices;
	}
	UWorld* World = nullptr;
	UNiagaraSystem* System = nullptr;
	UNiagaraComponent* Component = nullptr;
	TArray<FVessaNiagaraRendererEntry> Entries;
	TArray<FVessaNiagaraSpriteParticle> Particles;
	TArray<FVessaUIVertex> Vertices;
	TArray<uint16> Indices;
	FVessaNiagaraBuildTarget Target;
};

// The scene is built on first use and kept for the life of the process. The library may call a
// benchmark function several times to settle its iteration count; those calls then share one
// warmed-up simulation, which carries on from where it stood.
FSpriteScene& Scene()
{
	static FSpriteScene* S = new FSpriteScene();
	return *S;
}

void BM_SimulateReadAndBuildSprites(benchmark::State& State)
{
	FSpriteScene& S = Scene();
	for (auto _ : State)
	{
		S.Component->AdvanceSimulation(1, 1.0f / 60.0f);
		// Reset empties the array but keeps its memory, so refilling it on each step need not
		// allocate again.
		S.Particles.Reset();
		// Entries[0] is the entry for the single sprite renderer added in the constructor. The
		// read must follow the advance and precede the build, which sees only the copied
		// particles.
		VessaNiagara::ReadSpriteParticles(S.Component, S.Entries[0], S.Particles);
		VessaNiagara::BuildSprites(S.Particles, S.Entries[0].Sprite, PlaneXZ(), FVessaNiagaraPaintTint(), S.Target);
		benchmark::DoNotOptimize(S.Vertices.GetData());
	}
	State.counters["particles"] = double(S.Particles.Num());
}
BENCHMARK(BM_SimulateReadAndBuildSprites)->Unit(benchmark::kMicrosecond);

// The floor: the same step over plain arrays, four 64-byte vertices and six indices each.
void BM_PlainIntegrateAndWriteQuads(benchmark::State& State)
{
	const int32 N = 10000;
	std::vector<FVector3f> Position(N), Velocity(N, FVector3f(1.0f, 0.0f, 1.0f));
	std::vector<FVector4f> Color(N, FVector4f(1.0f, 0.5f, 0.25f, 1.0f));
	std::vector<FVessaUIVertex> Vertices(4 * N);
	std::vector<uint16> Indices(6 * N);
	const float Dt = 1.0f / 60.0f;
	for (auto _ : State)
	{
		for (int32 I = 0; I < N; ++I)
		{
			Position[I] += Velocity[I] * Dt;
			const FColor C = FLinearColor(Color[I].X, Color[I].Y, Color[I].Z, Color[I].W).ToFColor(true);
			for (int32 K = 0; K < 4; ++K)
			{
				FVessaUIVertex& V = Vertices[4 * I + K];
				// The low bit of K picks the horizontal side and the high bit the vertical one, so
				// corners 0 to 3 are (0, 0), (1, 0), (0, 1) and (1, 1).
				V.Position = FVector3f(0.0f, Position[I].X + float(K & 1), Position[I].Z + float(K >> 1));
				V.Color = C;
				V.UV0 = FVector2f(float(K & 1), float(K >> 1));
			}
			// The last sprite starts at vertex 39,996, so with this N the mask changes nothing and
			// the indices do not wrap.
			const uint16 B = uint16((4 * I) & 0xffff);
			uint16* Out = &Indices[6 * I];
			// The two triangles, 0-3-2 and 0-1-3, share the diagonal from corner 0 to corner 3.
			Out[0] = B;
			Out[1] = uint16(B + 3);
			Out[2] = uint16(B + 2);
			Out[3] = B;
			Out[4] = uint16(B + 1);
			Out[5] = uint16(B + 3);
		}
		benchmark::DoNotOptimize(Vertices.data());
		benchmark::DoNotOptimize(Indices.data());
	}
}
BENCHMARK(BM_PlainIntegrateAndWriteQuads)->Unit(benchmark::kMicrosecond);

void BM_BuildSprites(benchmark::State& State)
{
	const int32 N = int32(State.range(0));
	TArray<FVessaNiagaraSpriteParticle> Particles;
	Particles.SetNum(N);
	// Particles fill a grid of 100 per row: number 250 lies at X = 50, Z = 2.
	for (int32 I = 0; I < N; ++I) Particles[I].Position = FVector3f(float(I % 100), 0.0f, float(I / 100));
	TArray<FVessaUIVertex> Vertices;
	TArray<uint16> Indices;
	FVessaNiagaraBuildTarget Target;
	Target.Vertices = &Vertices;
	Target.Indices = &Indices;
	for (auto _ : State)
	{
		VessaNiagara::BuildSprites(Particles, FVessaNiagaraSpriteSettings(), PlaneXZ(), FVessaNiagaraPaintTint(), Target);
		benchmark::DoNotOptimize(Vertices.GetData());
	}
}
// The largest size stays just inside 16-bit indices: 16,383 sprites of four vertices make 65,532,
// the last numbered 65,531.
BENCHMARK(BM_BuildSprites)->Arg(1000)->Arg(10000)->Arg(16383)->Unit(benchmark::kMicrosecond);

void BM_BuildRibbons(benchmark::State& State)
{
	TArray<FVessaNiagaraRibbonParticle> Particles;
	for (int32 R = 0; R < 100; ++R)
		for (int32 I = 0; I < 50; ++I)
		{
			FVessaNiagaraRibbonParticle P;
			// Each ribbon is a sine wave 196 units long, set 10 above the one before. Ribbon 2 has
			// its particle 10 at X = 40, Z = 20 + 5 sin(3), about 20.7.
			P.Position = FVector3f(float(I) * 4.0f, 0.0f, float(R) * 10.0f + 5.0f * std::sin(float(I) * 0.3f));
			// The key tells the ribbons apart and LinkOrder places a particle along its own. Both
			// loops run upwards, so the input is already sorted by ribbon and then by link.
			P.RibbonKey = uint64(R);
			P.LinkOrder = float(I);
			P.Width = 3.0f;
			Particles.Add(P);
		}
	FVessaNiagaraRibbonSettings Settings;
	Settings.TessellationFactor = 16;
	TArray<FVessaUIVertex> Vertices;
	TArray<uint16> Indices;
	FVessaNiagaraBuildTarget Target;
	Target.Vertices = &Vertices;
	Target.Indices = &Indices;
	for (auto _ : State)
	{
		VessaNiagara::BuildRibbons(Particles, Settings, PlaneXZ(), FVessaNiagaraPaintTint(), Target);
		benchmark::DoNotOptimize(Vertices.GetData());
	}
	// The count comes from the build target after the last pass, not from the size of the array.
	State.counters["vertices"] = double(Target.VertexCount);
}
BENCHMARK(BM_BuildRibbons)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
