// The particle stand-in as its users see it: systems loaded from packages, components that
// simulate them by advances and by the world's tick, and the particle data they leave.
#include "Engine/World.h"
#include "Misc/PackageName.h"
#include "NiagaraComponent.h"
#include "NiagaraMeshRendererProperties.h"
#include "NiagaraRibbonRendererProperties.h"
#include "NiagaraSpriteRendererProperties.h"
#include "NiagaraSystem.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// Owns a scratch folder mounted as /Game/ for as long as it lives. Tests declare it before
// FNiagaraWorld, so reverse destruction ends the world first and removes the mount and files last.
struct FNiagaraContent
{
	FNiagaraContent()
	{
		// The process id keeps test processes that run side by side out of each other's files.
		Root = std::filesystem::temp_directory_path() / ("niagara-content-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Root / "FX");
		FPackageName::RegisterMountPoint(TEXT("/Game/"), FString(Root.string().c_str()));
	}
	~FNiagaraContent()
	{
		// Takes the same pair that was registered, and runs before the delete so that the mount
		// never points to a folder that is gone.
		FPackageName::UnRegisterMountPoint(TEXT("/Game/"), FString(Root.string().c_str()));
		std::filesystem::remove_all(Root);
	}
	// Writes /Game/FX/<Name> with one emitter whose properties are EmitterJson and whose
	// renderers are RenderersJson (sub-objects named R0, R1 ...).
	UNiagaraSystem* Load(const std::string& Name, const std::string& EmitterJson, const std::string& Renderers = "[]", const std::string& UserParams = "[]",
		const std::string& HandleExtra = "")
	{
		// Object path in package.object form: "Loaded" becomes /Game/FX/Loaded.Loaded.
		const std::string Path = "/Game/FX/" + Name + "." + Name;
		std::string RendererRefs;
		std::string RendererObjects;
		int Count = 0;
		// Drops the outer brackets, so the text must start with '[' and end with ']' with no space
		// around them. "[]" leaves an empty string and the loop finds nothing.
		std::string Rest = Renderers.substr(1, Renderers.size() - 2);
		// Renderers: a JSON array of {"Class": ..., "Properties": {...}} written as sub-objects.
		size_t Pos = 0;
		// Nesting level of braces. Only the step from 0 to 1 marks a start and only the step back
		// to 0 ends an object, so an inner "Properties" object stays part of its renderer. Braces
		// within string values count too and must balance.
		int Depth = 0;
		size_t Start = 0;
		for (; Pos < Rest.size(); ++Pos)
		{
			if (Rest[Pos] == '{') { if (Depth++ == 0) Start = Pos; }
			else if (Rest[Pos] == '}' && --Depth == 0)
			{
				// Cuts off the object's own braces so that a name can go in front: {"Class":X} is
				// written back as {"Name":"R0","Class":X}.
				const std::string Obj = Rest.substr(Start + 1, Pos - Start - 1);
				const std::string RName = std::string("R").append(std::to_string(Count++));
				// Appended piece by piece: g++ -O3 warns (-Wrestrict) on a literal prepended to a temporary.
				if (!RendererRefs.empty()) RendererRefs += ',';
				// Count has already moved on when RName was made, hence Count - 1. The first
				// reference ends in ":E0.R0", which is renderer R0 inside emitter E0 and must
				// match the sub-object's name.
				RendererRefs.append("\"").append(Path).append(":E0.R").append(std::to_string(Count - 1)).append("\"");
				if (!RendererObjects.empty()) RendererObjects += ',';
				RendererObjects.append("{\"Name\":\"").append(RName).append("\",").append(Obj).append("}");
			}
		}
		// The emitter is written once, as sub-object E0, and referred to twice: by the handle and
		// by "Emitters". HandleExtra is pasted right after a value, so it has to bring its own
		// leading comma. EmitterJson brings none; the comma is added only when it isn't empty, as
		// "{," would not be valid JSON.
		const std::string Json = std::string("{\"Objects\":[{\"Class\":\"/Script/Niagara.NiagaraSystem\",\"Name\":\"") + Name + "\",\"Properties\":{" +
			"\"EmitterHandles\":[{\"Name\":\"Sparks\",\"Instance\":\"" + Path + ":E0\"" + HandleExtra + "}]," +
			"\"Emitters\":[\"" + Path + ":E0\"],\"UserParameters\":" + UserParams + "}," +
			"\"SubObjects\":[{\"Class\":\"/Script/Niagara.NiagaraEmitter\",\"Name\":\"E0\",\"Properties\":{" + EmitterJson +
			(EmitterJson.empty() ? "" : ",") + "\"Renderers\":[" + RendererRefs + "]},\"SubObjects\":[" + RendererObjects + "]}]}]}";
		// The stream is a temporary that closes at the end of this statement, so the text is
		// complete on disk before LoadObject reads it.
		std::ofstream(Root / "FX" / (Name + ".json"), std::ios::binary) << Json;
		// LoadObject hands back an object already in memory under that path, so each package needs
		// a name that no other test uses.
		return LoadObject<UNiagaraSystem>(nullptr, *FString(Path.c_str()));
	}
	std::filesystem::path Root;
};

struct FNiagaraWorld
{
	FNiagaraWorld()
	{
		// Numbers the worlds so that two in one process never share a name.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("NiagaraWorld%d"), ++Serial)));
		World->BeginPlay();
	}
	~FNiagaraWorld() { World->DestroyWorld(false); }
	UNiagaraComponent* Spawn(UNiagaraSystem* System, int32 Seed = 0)
	{
		UNiagaraComponent* C = NewObject<UNiagaraComponent>(World);
		// Switched off before registration, so that registering starts nothing and the test
		// decides when to call Activate.
		C->SetAutoActivate(false);
		C->SetAsset(System);
		C->SetRandomSeedOffset(Seed);
		C->RegisterComponentWithWorld(World);
		return C;
	}
	UWorld* World = nullptr;
};

// Gives null both without a system instance and when the emitter has no current data. Tests call
// it again after an advance instead of keeping the earlier pointer. Emitter is not range-checked.
const FNiagaraDataBuffer* DataOf(UNiagaraComponent* C, int32 Emitter = 0)
{
	FNiagaraSystemInstance* I = C->GetSystemInstance();
	return I ? I->GetEmitters()[Emitter]->GetParticleData().GetCurrentData() : nullptr;
}

// Minimum and maximum are equal, so random draws have no effect: ten particles at time 0, each
// living 1 s and moving 10 units per second along X.
const char* const Burst10 = R"("LoopCount":1,"LoopDuration":0.5,"Bursts":[{"Time":0,"Count":10}],"LifetimeMin":1,"LifetimeMax":1,"VelocityMin":{"X":10,"Y":0,"Z":0},"VelocityMax":{"X":10,"Y":0,"Z":0})";
}

TEST(NiagaraTests, SystemPackageLoadsEmittersRenderersAndUserParameters)
{
	FNiagaraContent Content;
	UNiagaraSystem* S = Content.Load("Loaded", R"("SimTarget":"GPUComputeSim","bLocalSpace":true)",
		R"([{"Class":"/Script/Niagara.NiagaraSpriteRendererProperties","Properties":{"SortMode":"CustomDecending","SubImageSize":{"X":4,"Y":2}}},
			{"Class":"/Script/Niagara.NiagaraMeshRendererProperties"},
			{"Class":"/Script/Niagara.NiagaraRibbonRendererProperties","Properties":{"bIsEnabled":false,"RibbonLinkOrderBinding":{"DataSetName":"None"}}}])",
		R"([{"Name":"User.VessaUI_WidgetSize","TypeDef":{"Kind":"Vec2"}}])", R"(,"EmitterMode":"Stateless")");
	ASSERT_NE(S, nullptr);
	ASSERT_EQ(S->GetEmitterHandles().Num(), 1);
	const FNiagaraEmitterHandle& H = S->GetEmitterHandles()[0];
	EXPECT_EQ(H.GetName(), FName(TEXT("Sparks")));
	EXPECT_EQ(H.GetEmitterMode(), ENiagaraEmitterMode::Stateless);
	UNiagaraEmitter* E = H.GetEmitterData();
	ASSERT_NE(E, nullptr);
	EXPECT_EQ(E->SimTarget, ENiagaraSimTarget::GPUComputeSim);
	EXPECT_TRUE(E->bLocalSpace);
	// Renderers keep the order in which the package refers to them, which the indices below rely
	// on.
	ASSERT_EQ(E->GetRenderers().Num(), 3);
	auto* Sprite = Cast<UNiagaraSpriteRendererProperties>(E->GetRenderers()[0]);
	ASSERT_NE(Sprite, nullptr);
	EXPECT_EQ(Sprite->SortMode, ENiagaraSortMode::CustomDecending);
	EXPECT_EQ(Sprite->SubImageSize, FVector2D(4.0, 2.0));
	// The package says nothing about this binding, so it shows that class defaults survive
	// loading.
	EXPECT_EQ(Sprite->PositionBinding.GetDataSetBindableVariable().GetName(), FName(TEXT("Position")));
	EXPECT_TRUE(Sprite->ColorBinding.IsParticleBinding());
	EXPECT_EQ(E->GetRenderers()[1]->GetClass()->GetName(), FString(TEXT("NiagaraMeshRendererProperties")));
	auto* Ribbon = Cast<UNiagaraRibbonRendererProperties>(E->GetRenderers()[2]);
	ASSERT_NE(Ribbon, nullptr);
	EXPECT_FALSE(Ribbon->GetIsActive());
	// A DataSetName of "None" unbinds a binding, while RibbonIdBinding, which the package leaves
	// out, stays bound by default.
	EXPECT_FALSE(Ribbon->RibbonLinkOrderBinding.IsBound());
	EXPECT_TRUE(Ribbon->RibbonIdBinding.IsBound());
	TArray<FNiagaraVariableBase> Params;
	S->GetUserParameters(Params);
	ASSERT_EQ(Params.Num(), 1);
	// The "User." prefix is part of the stored name and is not stripped.
	EXPECT_EQ(Params[0].GetName(), FName(TEXT("User.VessaUI_WidgetSize")));
	EXPECT_EQ(Params[0].GetType(), FNiagaraTypeDefinition::GetVec2Def());
}

TEST(NiagaraTests, BurstSimulatesMovesAndCompletesAfterItsLoopsAndLives)
{
	FNiagaraContent Content;
	FNiagaraWorld W;
	UNiagaraComponent* C = W.Spawn(Content.Load("Burst", Burst10));
	// A component that was never activated already counts as complete.
	EXPECT_TRUE(C->IsComplete());
	C->Activate(true);
	ASSERT_TRUE(C->IsActive());
	C->AdvanceSimulation(1, 0.1f);
	const FNiagaraDataBuffer* D = DataOf(C);
	ASSERT_NE(D, nullptr);
	EXPECT_EQ(D->GetNumInstances(), 10);
	// Spawned this step at age 0: not moved yet. One more step moves them 1 unit.
	C->AdvanceSimulation(1, 0.1f);
	D = DataOf(C);
	const FNiagaraDataAttribute* Pos = D->FindAttribute(FName(TEXT("Position")), FNiagaraTypeDefinition::GetPositionDef(), ENiagaraDataStorage::Float);
	ASSERT_NE(Pos, nullptr);
	EXPECT_NEAR(D->ReadPosition(*Pos, 3).X, 1.0, 1e-5);
	const FNiagaraDataAttribute* Age = D->FindAttribute(FName(TEXT("NormalizedAge")), FNiagaraTypeDefinition::GetFloatDef(), ENiagaraDataStorage::Float);
	ASSERT_NE(Age, nullptr);
	// Normalized age is age over lifetime: one 0.1 s step of a 1 s life gives 0.1.
	EXPECT_NEAR(Age->Floats[0], 0.1f, 1e-6);
	// The one loop ends at 0.5 s, the particles at 1.1 s.
	C->AdvanceSimulation(5, 0.1f);
	// Seven steps make 0.7 s, past the loop's end, so the emitter is inactive. The particles are
	// only 0.6 s old, and they keep the component active.
	EXPECT_EQ(C->GetSystemInstance()->GetEmitters()[0]->GetExecutionState(), ENiagaraExecutionState::Inactive);
	EXPECT_TRUE(C->IsActive());
	EXPECT_FALSE(C->IsComplete());
	// Step twelve brings the particles, born at age 0 in step one, to 1.1 s, beyond their life of
	// 1 s.
	C->AdvanceSimulation(5, 0.1f);
	EXPECT_EQ(DataOf(C)->GetNumInstances(), 0);
	EXPECT_TRUE(C->IsComplete());
	EXPECT_FALSE(C->IsActive());
}

TEST(NiagaraTests, PauseDeactivateAndImmediateClear)
{
	FNiagaraContent Content;
	FNiagaraWorld W;
	UNiagaraComponent* C = W.Spawn(Content.Load("Rate", R"("SpawnRate":100,"LifetimeMin":10,"LifetimeMax":10)"));
	C->Activate(true);
	C->SetPaused(true);
	C->AdvanceSimulation(3, 0.1f);
	// Advancing a paused component simulates nothing, so there is not even an empty buffer yet.
	EXPECT_EQ(DataOf(C), nullptr);
	C->SetPaused(false);
	C->AdvanceSimulation(1, 0.1f);
	// A rate of 100 per second over 0.1 s gives 10.
	EXPECT_EQ(DataOf(C)->GetNumInstances(), 10);
	// Ends spawning only; with a life of 10 s the ten particles remain, and so the component stays
	// active.
	C->Deactivate();
	C->AdvanceSimulation(1, 0.1f);
	EXPECT_EQ(DataOf(C)->GetNumInstances(), 10) << "no new spawns, the live ones stay";
	EXPECT_TRUE(C->IsActive());
	// Unlike Deactivate, this drops the particles and their data at once.
	C->DeactivateImmediate();
	EXPECT_EQ(DataOf(C), nullptr);
	EXPECT_FALSE(C->IsActive());
	EXPECT_TRUE(C->IsComplete());
}

TEST(NiagaraTests, SeedsRepeatRunsAndOffsetsChangeThem)
{
	FNiagaraContent Content;
	FNiagaraWorld W;
	UNiagaraSystem* S = Content.Load("Random", R"("Bursts":[{"Time":0,"Count":4}],"SpawnShape":"Sphere","ShapeSize":{"X":50,"Y":0,"Z":0})");
	auto FirstX = [&](int32 Seed) {
		UNiagaraComponent* C = W.Spawn(S, Seed);
		C->Activate(true);
		C->AdvanceSimulation(1, 0.01f);
		const FNiagaraDataBuffer* D = DataOf(C);
		const FNiagaraDataAttribute* P = D->FindAttribute(FName(TEXT("Position")), FNiagaraTypeDefinition::GetPositionDef(), ENiagaraDataStorage::Float);
		return D->ReadPosition(*P, 0);
	};
	const FVector A = FirstX(0);
	// Two separate components with equal seeds must agree exactly, so no tolerance is used.
	EXPECT_EQ(A, FirstX(0));
	EXPECT_NE(A, FirstX(1));
	// The sphere has a radius of 50 and a particle does not move in the step that spawns it, so
	// the position is still inside the shape.
	EXPECT_LE(A.Size(), 50.0);
}

TEST(NiagaraTests, LocalSpaceKeepsComponentFrameWorldSpaceUsesWorldPlaces)
{
	FNiagaraContent Content;
	FNiagaraWorld W;
	// Both passes differ only in the flag and in the package name, which keeps the second load
	// from returning the first system.
	for (const bool bLocal : {true, false})
	{
		UNiagaraSystem* S = Content.Load(bLocal ? "Local" : "WorldSpace",
			std::string(R"("Bursts":[{"Time":0,"Count":1}],"bLocalSpace":)") + (bLocal ? "true" : "false"));
		UNiagaraComponent* C = W.Spawn(S);
		// Placed before the first step, because the spawn position in world space comes from the
		// component's transform.
		C->SetWorldTransform(FTransform(FVector(100.0, 5.0, -3.0)));
		C->Activate(true);
		C->AdvanceSimulation(1, 0.01f);
		const FNiagaraDataBuffer* D = DataOf(C);
		const FNiagaraDataAttribute* P = D->FindAttribute(FName(TEXT("Position")), FNiagaraTypeDefinition::GetPositionDef(), ENiagaraDataStorage::Float);
		// In local space the component's offset is left out of the data and the particle sits at
		// zero; in world space the offset is part of the position.
		EXPECT_EQ(D->ReadPosition(*P, 0), bLocal ? FVector::ZeroVector : FVector(100.0, 5.0, -3.0));
	}
}

TEST(NiagaraTests, HalfPrecisionOmittedAttributesAndRibbonIdKinds)
{
	FNiagaraContent Content;
	FNiagaraWorld W;
	UNiagaraComponent* C = W.Spawn(Content.Load("Half",
		R"("bHalfPrecision":true,"OmitAttributes":["SpriteSize"],"RibbonIdMode":"ParticleID","RibbonGroups":2,"Bursts":[{"Time":0,"Count":3}],"ColorAtSpawn":{"R":0.1,"G":2,"B":70000,"A":1})"));
	C->Activate(true);
	C->AdvanceSimulation(1, 0.01f);
	const FNiagaraDataBuffer* D = DataOf(C);
	const FName Color(TEXT("Color"));
	// Storage is part of the lookup: a colour kept as halves is not found when floats are asked
	// for.
	EXPECT_EQ(D->FindAttribute(Color, FNiagaraTypeDefinition::GetColorDef(), ENiagaraDataStorage::Float), nullptr);
	const FNiagaraDataAttribute* H = D->FindAttribute(Color, FNiagaraTypeDefinition::GetColorDef(), ENiagaraDataStorage::Half);
	ASSERT_NE(H, nullptr);
	// 0.1 has no exact half value, so the expected number is rounded the same way.
	EXPECT_EQ(H->Halves[0].GetFloat(), FFloat16(0.1f).GetFloat());
	// Index 2 is blue of the first particle. 70000 lies above 65504, the largest finite half, and
	// turns into infinity.
	EXPECT_TRUE(std::isinf(H->Halves[2].GetFloat())) << "beyond the half range";
	EXPECT_EQ(D->FindAttribute(FName(TEXT("SpriteSize")), FNiagaraTypeDefinition::GetVec2Def(), ENiagaraDataStorage::Half), nullptr);
	const FNiagaraDataAttribute* Id = D->FindAttribute(FName(TEXT("RibbonID")), FNiagaraTypeDefinition::GetIDDef(), ENiagaraDataStorage::ID);
	ASSERT_NE(Id, nullptr);
	// Three particles shared out over two ribbon groups in turn give 0, 1, 0.
	EXPECT_EQ(Id->IDs[0].Index, 0);
	EXPECT_EQ(Id->IDs[1].Index, 1);
	EXPECT_EQ(Id->IDs[2].Index, 0);
}

TEST(NiagaraTests, FixedRowsAttractionAndSystemsThatNeverActivate)
{
	FNiagaraContent Content;
	FNiagaraWorld W;
	UNiagaraComponent* Rows = W.Spawn(Content.Load("Rows",
		R"("bFixedRows":true,"RibbonIdMode":"Int32","FixedRows":[{"Position":{"X":1,"Y":5,"Z":2},"RibbonId":-3},{"Position":{"X":2,"Y":0,"Z":0},"RibbonId":7}])"));
	Rows->Activate(true);
	Rows->AdvanceSimulation(1, 0.01f);
	const FNiagaraDataBuffer* D = DataOf(Rows);
	ASSERT_EQ(D->GetNumInstances(), 2);
	const FNiagaraDataAttribute* Id = D->FindAttribute(FName(TEXT("RibbonID")), FNiagaraTypeDefinition::GetIntDef(), ENiagaraDataStorage::Int32);
	ASSERT_NE(Id, nullptr);
	// Ribbon ids of fixed rows are signed and come through unchanged.
	EXPECT_EQ(Id->Ints[0], -3);

	UNiagaraComponent* Pull = W.Spawn(Content.Load("Pull", R"("Bursts":[{"Time":0,"Count":1}],"LifetimeMin":5,"LifetimeMax":5,"AttractionTarget":"Goal","AttractionStrength":4)"));
	// Set by the short name that "AttractionTarget" uses, and before the first step so that the
	// pull acts from the start.
	Pull->SetVariableVec3(FName(TEXT("Goal")), FVector(0.0, 0.0, 100.0));
	EXPECT_EQ(Pull->FindUserValue(FName(TEXT("Goal")))->Kind, ENiagaraUserValueKind::Vec3);
	Pull->Activate(true);
	Pull->AdvanceSimulation(10, 0.05f);
	D = DataOf(Pull);
	const FNiagaraDataAttribute* P = D->FindAttribute(FName(TEXT("Position")), FNiagaraTypeDefinition::GetPositionDef(), ENiagaraDataStorage::Float);
	// The particle starts at the origin and is pulled towards Z 100 for ten steps of 0.05 s. A
	// lower bound is enough, so the test does not depend on the exact integration.
	EXPECT_GT(D->ReadPosition(*P, 0).Z, 10.0);

	// Its only emitter is disabled in the handle, so Activate leaves the component inactive, yet a
	// system instance exists and can be asked.
	UNiagaraComponent* Never = W.Spawn(Content.Load("Never", "", "[]", "[]", R"(,"bIsEnabled":false)"));
	Never->Activate(true);
	EXPECT_FALSE(Never->IsActive());
	EXPECT_TRUE(Never->GetSystemInstance()->GetEmitters()[0]->IsDisabled());
}

TEST(NiagaraTests, WorldTickSimulatesOnTheTaskGraphWithDilationAndPause)
{
	FNiagaraContent Content;
	FNiagaraWorld W;
	UNiagaraComponent* C = W.Spawn(Content.Load("Ticked", R"("SpawnRate":10,"LifetimeMin":10,"LifetimeMax":10)"));
	C->Activate(true);
	C->SetCustomTimeDilation(2.0f);
	W.World->Tick(LEVELTICK_All, 0.5f);
	FNiagaraSystemInstance* I = C->GetSystemInstance();
	// Taken after the tick, so the checks below compare differences and do not depend on earlier
	// waits.
	const int32 Waits = I->GetWaitCount();
	// The tick may still be running as a task, so the particle data is read only after this call.
	I->WaitForConcurrentTickAndFinalize();
	EXPECT_EQ(I->GetWaitCount(), Waits + 1);
	EXPECT_EQ(DataOf(C)->GetNumInstances(), 10) << "0.5 s at dilation 2 spawns one second's worth";
	I->WaitForConcurrentTickAndFinalize();
	EXPECT_EQ(I->GetWaitCount(), Waits + 1) << "nothing pending, nothing waited for";

	W.World->SetPaused(true);
	// The component does not tick in a paused world, so the count stays at 10.
	W.World->Tick(LEVELTICK_All, 0.5f);
	I->WaitForConcurrentTickAndFinalize();
	EXPECT_EQ(DataOf(C)->GetNumInstances(), 10);
	// Lets this component tick despite the pause. Another 0.5 s at dilation 2 adds ten, and a life
	// of 10 s means none has expired, hence 20.
	C->PrimaryComponentTick.bTickEvenWhenPaused = true;
	W.World->Tick(LEVELTICK_All, 0.5f);
	I->WaitForConcurrentTickAndFinalize();
	EXPECT_EQ(DataOf(C)->GetNumInstances(), 20);
}
