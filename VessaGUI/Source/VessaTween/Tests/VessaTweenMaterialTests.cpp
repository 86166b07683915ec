/*
 * Runs scalar and vector parameter tweens on dynamic material instances and checks the values
 * after simulated frames. The fixture gives a base material known defaults and makes an instance
 * of it, so each tween starts from an inherited value. Frame then advances the world before a test
 * reads the parameters back.
 */
#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInterface.h"
#include "VessaTweenTestFixture.h"

namespace
{
class VessaTweenMaterials : public FTweenWorldTest
{
protected:
	void SetUp() override
	{
		FTweenWorldTest::SetUp();
		Base = NewObject<UMaterial>(World);
		Base->ScalarParameterDefaults.Add(FName(TEXT("Glow")), 2.0f);
		Base->VectorParameterDefaults.Add(FName(TEXT("Tint")), FLinearColor(0, 0, 0, 1));
		Instance = UMaterialInstanceDynamic::Create(Base, World);
	}
	float Scalar(UMaterialInterface* M, const TCHAR* Name) const
	{
		// None of the tests expects -1, so a lookup that leaves V unwritten fails the comparison.
		float V = -1.0f;
		M->GetScalarParameterValue(FName(Name), V);
		return V;
	}
	UMaterial* Base = nullptr;
	UMaterialInstanceDynamic* Instance = nullptr;
};
}

TEST_F(VessaTweenMaterials, AScalarTweenOverridesTheParameterWithItsValueThenMovesIt)
{
	EXPECT_EQ(UVessaTweenBPLibrary::MaterialScalarParameterTo(Target, Instance, FName(TEXT("Missing")), 1.0f, 1.0f), nullptr);
	// A refused tween must not leave an override behind.
	EXPECT_EQ(Instance->ScalarParameterValues.Num(), 0);
	EXPECT_EQ(UVessaTweenBPLibrary::MaterialScalarParameterTo(nullptr, Instance, FName(TEXT("Glow")), 1.0f, 1.0f), nullptr);

	UVessaTweener* T = UVessaTweenBPLibrary::MaterialScalarParameterTo(Target, Instance, FName(TEXT("Glow")), 4.0f, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	EXPECT_EQ(Instance->ScalarParameterValues.Num(), 1);
	// The override exists before the first frame but holds the inherited 2, so the look does not
	// jump when the tween is made.
	EXPECT_FLOAT_EQ(Scalar(Instance, TEXT("Glow")), 2.0f);
	Frame(0.5f);
	EXPECT_FLOAT_EQ(Scalar(Instance, TEXT("Glow")), 3.0f);
	EXPECT_FLOAT_EQ(Scalar(Base, TEXT("Glow")), 2.0f);
	// Material tweens follow the pause and the dilation.
	World->SetPaused(true);
	Frame(0.2f);
	EXPECT_FLOAT_EQ(Scalar(Instance, TEXT("Glow")), 3.0f);
	World->SetPaused(false);
	World->SetTimeDilation(0.5f);
	Frame(0.2f);
	// The paused frame added nothing and this one counts half: 0.5 + 0.2 * 0.5 = 0.6 s elapsed, so
	// 2 + (4 - 2) * 0.6 = 3.2.
	EXPECT_FLOAT_EQ(Scalar(Instance, TEXT("Glow")), 3.2f);
}

TEST_F(VessaTweenMaterials, AVectorTweenMovesEveryChannel)
{
	UVessaTweener* T = UVessaTweenBPLibrary::MaterialVectorParameterTo(Target, Instance, FName(TEXT("Tint")), FLinearColor(1, 0.5f, 0.25f, 1), 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	Frame(0.5f);
	FLinearColor Tint;
	ASSERT_TRUE(Instance->GetVectorParameterValue(FName(TEXT("Tint")), Tint));
	EXPECT_FLOAT_EQ(Tint.R, 0.5f);
	EXPECT_FLOAT_EQ(Tint.G, 0.25f);
	EXPECT_FLOAT_EQ(Tint.B, 0.125f);
	// Alpha starts and ends at 1, so it holds while the other channels reach half their targets.
	EXPECT_FLOAT_EQ(Tint.A, 1.0f);
}

TEST_F(VessaTweenMaterials, AMeshElementGetsADynamicInstanceOfItsMaterialThatTheTweenAnimates)
{
	AActor* Actor = World->SpawnActor<AActor>();
	UPrimitiveComponent* Mesh = Actor->CreateComponent<UPrimitiveComponent>(FName(TEXT("Mesh")));
	Mesh->RegisterComponent();
	Mesh->SetMaterial(0, Base);
	// Only element 0 was given a material, so element 3 yields no tween.
	EXPECT_EQ(UVessaTweenBPLibrary::MeshMaterialScalarParameterTo(Mesh, 3, FName(TEXT("Glow")), 1.0f, 1.0f), nullptr);
	UVessaTweener* T = UVessaTweenBPLibrary::MeshMaterialScalarParameterTo(Mesh, 0, FName(TEXT("Glow")), 0.0f, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	UMaterialInstanceDynamic* Made = Cast<UMaterialInstanceDynamic>(Mesh->GetMaterial(0));
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->Parent, Base);
	// The tween's outer is the new instance, not the mesh, which is why the kill below targets
	// Made.
	EXPECT_EQ(T->GetOuter(), Made);
	Frame(0.5f);
	EXPECT_FLOAT_EQ(Scalar(Made, TEXT("Glow")), 1.0f);
	UVessaTweenBPLibrary::KillAllTweensOnTarget(Made, Made);
	EXPECT_TRUE(T->killed);
}
