#include "MeshModifier/VessaMeshModifierJelly.h"
#include "VessaExtensionsTestWorld.h"
#include "Visuals/VessaTexture.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaJellyModifier : public FExtensionsWorld
{
protected:
	UVessaMeshModifierJelly* JellyQuad(float Width, float Height)
	{
		Visual = MakeVisual<UVessaTexture>(Width, Height, &JellyWidget, TEXT("Jelly"));
		Visual->SetTexture(WhiteTexture);
		UVessaMeshModifierJelly* Jelly = JellyWidget->AddComponent<UVessaMeshModifierJelly>();
		Visual->AddMeshModifier(Jelly);
		Frame(1.0f / 60.0f);
		return Jelly;
	}
	static float Length(const FVector2f& V) { return std::sqrt(V.X * V.X + V.Y * V.Y); }

	UVessaWidget* JellyWidget = nullptr;
	UVessaTexture* Visual = nullptr;
};
}

TEST(VessaJellyLattice, StepsAtTwoHundredFortyHertzWithACap)
{
	struct FCase
	{
		float DeltaTime;
		int32 Steps;
	};
	// A 60 Hz frame takes exactly four steps and leaves nothing over; a long stall takes 32
	// and drops the rest.
	const FCase Cases[] = {{1.0f / 60.0f, 4}, {1.0f / 30.0f, 8}, {1.0f / 240.0f, 1}, {1.0f, 32}, {-1.0f, 0}, {0.0f, 0}};
	for (const FCase& C : Cases)
	{
		FVessaJellyLattice L;
		L.Reset(3, 3);
		EXPECT_EQ(L.Step(C.DeltaTime, FVector2f(0.0f, 0.0f)), C.Steps) << C.DeltaTime;
		EXPECT_NEAR(L.Accumulator, 0.0f, 1e-7f) << C.DeltaTime;
	}
	FVessaJellyLattice Sixty;
	Sixty.Reset(3, 3);
	int32 Total = 0;
	for (int32 i = 0; i < 60; ++i)
	{
		Total += Sixty.Step(1.0f / 60.0f, FVector2f(0.0f, 0.0f));
	}
	EXPECT_EQ(Total, 240) << "nothing is lost or gained over a second";
	// Arrays of the wrong size make a step do nothing.
	Sixty.Offset.Pop();
	EXPECT_EQ(Sixty.Step(1.0f / 60.0f, FVector2f(1.0f, 0.0f)), 0);
}

TEST_F(VessaJellyModifier, SettersClampAndTheLatticeFollowsItsSize)
{
	UVessaMeshModifierJelly* Jelly = JellyQuad(100.0f, 60.0f);
	Jelly->SetFrequency(0.0f);
	EXPECT_FLOAT_EQ(Jelly->GetFrequency(), 0.1f);
	EXPECT_FLOAT_EQ(Jelly->GetLattice().Frequency, 0.1f) << "copied at once";
	Jelly->SetDampingRatio(5.0f);
	EXPECT_FLOAT_EQ(Jelly->GetDampingRatio(), 2.0f);
	Jelly->SetPressSquash(1.0f);
	EXPECT_FLOAT_EQ(Jelly->GetPressSquash(), 0.5f);
	Jelly->SetMaxStretch(3.0f);
	EXPECT_FLOAT_EQ(Jelly->GetMaxStretch(), 1.0f);
	Jelly->SetInertia(-2.0f);
	EXPECT_FLOAT_EQ(Jelly->GetInertia(), 0.0f);
	Jelly->SetDragStretch(-1.0f);
	EXPECT_FLOAT_EQ(Jelly->GetDragStretch(), 0.0f);

	Jelly->SetLatticeSize(1, 9);
	EXPECT_EQ(Jelly->GetColumns(), 2);
	EXPECT_EQ(Jelly->GetRows(), 5);
	EXPECT_EQ(Jelly->GetLattice().Offset.Num(), 10);
	EXPECT_TRUE(Jelly->GetLattice().HasConsistentArrays());
}

TEST_F(VessaJellyModifier, AnchorsDecideWhoFeelsInertiaAndPokes)
{
	UVessaMeshModifierJelly* Jelly = JellyQuad(100.0f, 100.0f);
	// A centre anchor keeps the middle node of 3 x 3 still under a poke; corners move fully.
	Jelly->Poke(FVector2D(100.0, 0.0));
	const FVessaJellyLattice& L = Jelly->GetLattice();
	EXPECT_EQ(L.Velocity[4], FVector2f(0.0f, 0.0f));
	EXPECT_NEAR(L.Velocity[0].X, 100.0f, 1e-3f);
	EXPECT_NEAR(L.Velocity[1].X, 100.0f * 0.70710677f, 1e-3f) << "edge middle: half the diagonal";
	Jelly->Settle();
	EXPECT_TRUE(Jelly->IsAtRest());

	// Bottom anchor: the widget starts moving sideways; the bottom row stays, the top lags.
	Jelly->SetAnchor(EVessaJellyAnchor::Bottom);
	FVector Location = JellyWidget->GetRelativeLocation();
	for (int32 i = 0; i < 8; ++i)
	{
		Frame(1.0f / 60.0f);
		Location.Y += 2.0 * i;
		JellyWidget->SetRelativeLocation(Location);
	}
	for (int32 c = 0; c < 3; ++c)
	{
		EXPECT_EQ(L.Offset[6 + c], FVector2f(0.0f, 0.0f)) << "bottom column " << c;
		EXPECT_LT(L.Offset[c].X, -0.01f) << "top column " << c;
	}
	EXPECT_FALSE(Jelly->IsAtRest());
	const FVessaUIGeometry& G = Built(Visual);
	EXPECT_GT(G.LocalVertices.Num(), 4) << "a displaced lattice bends a finer mesh";
}

TEST_F(VessaJellyModifier, PressSquashesTowardsThePointAndReleaseSettles)
{
	UVessaMeshModifierJelly* Jelly = JellyQuad(100.0f, 100.0f);
	Jelly->SetPressed(true, FVector2D(0.0, 0.0));
	for (int32 i = 0; i < 240; ++i)
	{
		Frame(1.0f / 60.0f);
	}
	// Every node has moved 8 % of the way from its rest place towards the centre.
	const FVessaJellyLattice& L = Jelly->GetLattice();
	for (int32 r = 0; r < 3; ++r)
	{
		for (int32 c = 0; c < 3; ++c)
		{
			const FVector2f Rest(-50.0f + 50.0f * c, 50.0f - 50.0f * r);
			const FVector2f Offset = L.Offset[r * 3 + c];
			EXPECT_NEAR(Offset.X, -Rest.X * 0.08f, 0.02f) << r << "," << c;
			EXPECT_NEAR(Offset.Y, -Rest.Y * 0.08f, 0.02f) << r << "," << c;
		}
	}
	EXPECT_TRUE(L.IsNearTargets(UVessaMeshModifierJelly::RestThreshold));
	EXPECT_FALSE(Jelly->IsAtRest()) << "held down, never at rest";

	Jelly->SetPressed(false, FVector2D(0.0, 0.0));
	int32 Frames = 0;
	while (!Jelly->IsAtRest() && Frames < 600)
	{
		Frame(1.0f / 60.0f);
		++Frames;
	}
	EXPECT_TRUE(Jelly->IsAtRest());
	EXPECT_GT(Frames, 1);
	// Back at rest the mesh is drawn as built again.
	EXPECT_EQ(Built(Visual).LocalVertices.Num(), 4);
}

TEST_F(VessaJellyModifier, NoNodeGoesBeyondTheStretchLimit)
{
	UVessaMeshModifierJelly* Jelly = JellyQuad(100.0f, 40.0f);
	Jelly->SetAnchor(EVessaJellyAnchor::None);
	Jelly->Poke(FVector2D(1e5, -1e5));
	float Largest = 0.0f;
	for (int32 i = 0; i < 30; ++i)
	{
		Frame(1.0f / 60.0f);
		for (const FVector2f& Offset : Jelly->GetLattice().Offset)
		{
			Largest = FMath::Max(Largest, Length(Offset));
		}
	}
	EXPECT_LE(Largest, 30.0f + 1e-3f) << "0.3 of the larger side";
	// Sampled after each frame's steps, when the springs have already pulled back a little.
	EXPECT_GT(Largest, 25.0f) << "the poke reaches the limit";
}

TEST_F(VessaJellyModifier, PointerPressAndDragUseThePressPlane)
{
	UVessaMeshModifierJelly* Jelly = JellyQuad(100.0f, 100.0f);
	UVessaPointerEventData* Event = NewObject<UVessaPointerEventData>(World);
	// Without a raycaster the pointer's last hit is its place in the press plane.
	const FTransform WorldTransform = JellyWidget->GetWorldTransform();
	Event->WorldPoint = Event->PressWorldPoint = WorldTransform.TransformPosition(FVector(0.0, 20.0, -10.0));
	EXPECT_TRUE(IVessaPointerDownUpInterface::Execute_OnPointerDown(Jelly, Event));
	EXPECT_TRUE(IVessaPointerDragInterface::Execute_OnPointerDrag(Jelly, Event));
	EXPECT_FALSE(Jelly->IsAtRest());
	for (int32 i = 0; i < 240; ++i)
	{
		Frame(1.0f / 60.0f);
	}
	// Pressed at (20, -10): the centre node goes 8 % of the way there; the drag adds nothing
	// while the pointer stays on the press point.
	const FVector2f Centre = Jelly->GetLattice().Offset[4];
	EXPECT_NEAR(Centre.X, 20.0f * 0.08f, 0.02f);
	EXPECT_NEAR(Centre.Y, -10.0f * 0.08f, 0.02f);
	EXPECT_TRUE(IVessaPointerDragInterface::Execute_OnPointerEndDrag(Jelly, Event));
	EXPECT_TRUE(IVessaPointerDownUpInterface::Execute_OnPointerUp(Jelly, Event));
	for (int32 i = 0; i < 600 && !Jelly->IsAtRest(); ++i)
	{
		Frame(1.0f / 60.0f);
	}
	EXPECT_TRUE(Jelly->IsAtRest());
}
