/*
 * Checks complex line traces against the triangles of static mesh quads, and the UV lookup that
 * starts from such a hit. The fixture starts an engine, builds one quad and places it twice along
 * X. Both tests share that mesh, so a change to its vertices, index order or UVs shifts the faces
 * and coordinates they expect.
 */
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Kismet/GameplayStatics.h"
#include "PhysicsEngine/PhysicsSettings.h"
#include "StartedGameEngine.h"

#include <gtest/gtest.h>

namespace
{
// Two static meshes on one actor's line of sight: a quad facing -X at X = 100 (its triangles
// 0 and 1), and the same quad at X = 300.
class FComplexCollisionTest : public testing::Test
{
protected:
	void SetUp() override
	{
		FString Error;
		ASSERT_TRUE(Game.Start(Error)) << TCHAR_TO_UTF8(*Error);
		Game.World->BeginPlay();
		Mesh = NewObject<UStaticMesh>(Game.World);
		Mesh->Positions = {FVector3f(0, -50, -50), FVector3f(0, 50, -50), FVector3f(0, -50, 50), FVector3f(0, 50, 50)};
		// The index order fixes the face numbers: both triangles share the diagonal from vertex 0
		// to vertex 3, where Y equals Z.
		Mesh->Indices = {0, 3, 2, 0, 1, 3};
		// U grows with Y and V falls as Z rises: U = (Y + 50) / 100 and V = (50 - Z) / 100.
		Mesh->UVChannels = {{FVector2D(0, 1), FVector2D(1, 1), FVector2D(0, 0), FVector2D(1, 0)}};
		Near = Place(FVector(100, 0, 0));
		Far = Place(FVector(300, 0, 0));
	}
	void TearDown() override
	{
		// This flag is reached through a static accessor, not the fixture, so it is put back here
		// lest a later test start with it on.
		UPhysicsSettings::Get()->bSupportUVFromHitResults = false;
		Game.Stop();
	}

	UStaticMeshComponent* Place(const FVector& Location)
	{
		AActor* Actor = Game.World->SpawnActor<AActor>();
		UStaticMeshComponent* Component = Actor->CreateComponent<UStaticMeshComponent>();
		Actor->SetRootComponent(Component);
		Component->SetStaticMesh(Mesh);
		Component->RegisterComponent();
		Component->SetWorldLocation(Location);
		Component->SetCollisionEnabled(true);
		return Component;
	}

	FStartedGameEngine Game;
	UStaticMesh* Mesh = nullptr;
	UStaticMeshComponent* Near = nullptr;
	UStaticMeshComponent* Far = nullptr;
};
}

TEST_F(FComplexCollisionTest, AComplexTraceMeetsTheTrianglesAndNamesTheFace)
{
	FCollisionQueryParams Params(FName(TEXT("Test")), true);
	Params.bReturnFaceIndex = true;
	struct FCase
	{
		FVector Start;
		FVector End;
		bool bHit;
		int32 Face;
	};
	// Triangle 0 is (0, 3, 2): the upper-left half; triangle 1 the lower-right one.
	const FCase Cases[] = {
		{FVector(0, -20, 20), FVector(200, -20, 20), true, 0},
		{FVector(0, 20, -20), FVector(200, 20, -20), true, 1},
		{FVector(0, 60, 0), FVector(200, 60, 0), false, INDEX_NONE},
		{FVector(0, 0, 0), FVector(50, 0, 0), false, INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh result for each case, so the INDEX_NONE expected on a miss cannot be confused
		// with a face left by the case before.
		FHitResult Hit;
		EXPECT_EQ(Near->LineTraceComponent(Hit, Case.Start, Case.End, Params), Case.bHit) << TCHAR_TO_UTF8(*Case.Start.ToString());
		EXPECT_EQ(Hit.FaceIndex, Case.Face) << TCHAR_TO_UTF8(*Case.Start.ToString());
		if (Case.bHit)
		{
			EXPECT_NEAR(Hit.Location.X, 100.0, 1e-9);
			EXPECT_EQ(Hit.GetComponent(), Near);
		}
	}

	// The world's complex trace takes the nearer mesh's triangle and misses beside both quads.
	FHitResult Hit;
	ASSERT_TRUE(Game.World->LineTraceSingleByChannel(Hit, FVector(0, 20, -20), FVector(1000, 20, -20), ECC_Visibility, Params));
	EXPECT_EQ(Hit.GetComponent(), Near);
	EXPECT_EQ(Hit.FaceIndex, 1);
	EXPECT_FALSE(Game.World->LineTraceSingleByChannel(Hit, FVector(0, 60, 0), FVector(1000, 60, 0), ECC_Visibility, Params));
}

TEST_F(FComplexCollisionTest, TheUVOfAHitNeedsTheProjectsPhysicsSetting)
{
	FCollisionQueryParams Params(FName(TEXT("Test")), true);
	Params.bReturnFaceIndex = true;
	FHitResult Hit;
	// Tracing the component itself keeps Near, on the same line, from taking the hit. Y = Z = 25
	// lies on the shared diagonal, where both triangles give the same UV: 75 / 100 and 25 / 100.
	ASSERT_TRUE(Far->LineTraceComponent(Hit, FVector(0, 25, 25), FVector(1000, 25, 25), Params));
	FVector2D UV(-1, -1);
	EXPECT_FALSE(UGameplayStatics::FindCollisionUV(Hit, 0, UV));
	UPhysicsSettings::Get()->bSupportUVFromHitResults = true;
	ASSERT_TRUE(UGameplayStatics::FindCollisionUV(Hit, 0, UV));
	EXPECT_NEAR(UV.X, 0.75, 1e-9);
	EXPECT_NEAR(UV.Y, 0.25, 1e-9);
	// Only channel 0 exists, and a hit without a face has no UV.
	EXPECT_FALSE(UGameplayStatics::FindCollisionUV(Hit, 1, UV));
	// The setting is still on and the rest of the hit is unchanged, so the refusal comes from the
	// missing face alone.
	Hit.FaceIndex = INDEX_NONE;
	EXPECT_FALSE(UGameplayStatics::FindCollisionUV(Hit, 0, UV));
}
