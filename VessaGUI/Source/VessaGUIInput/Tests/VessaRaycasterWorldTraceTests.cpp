/*
 * Sends a fixed ray down a line of two boxes and checks what a raycaster's world trace returns and
 * what it remembers afterwards. The box class supplies only bounds for the trace to meet, and the
 * raycaster class supplies the ray, which a flag can withhold. The traces share one raycaster and
 * one hit array, so the second and third also show that earlier results are replaced rather than
 * added to.
 */
#include "Components/PrimitiveComponent.h"
#include "Event/VessaPointerEventData.h"
#include "VessaInputTestWorld.h"

#include <gtest/gtest.h>

// A solid box of half size 50 around its location.
class UTraceBoxComponent : public UPrimitiveComponent
{
	UCLASS_BODY(UTraceBoxComponent, UPrimitiveComponent, VessaGUIInputTests)

public:
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		// The sphere has to enclose the corners of the box: half its diagonal is 50 * sqrt(3),
		// about 86.6, rounded up to 87.
		return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector(50, 50, 50), 87.0);
	}
};

// Shoots its ray along +X from its owner's place, 1000 long.
class UForwardRaycaster : public UVessaBaseRaycaster
{
	UCLASS_BODY(UForwardRaycaster, UVessaBaseRaycaster, VessaGUIInputTests)

public:
	bool GenerateRay(UVessaPointerEventData*, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd, float& OutRayLength) override
	{
		OutRayOrigin = FVector(0, 0, 0);
		OutRayDirection = FVector(1, 0, 0);
		OutRayLength = 1000.f;
		OutRayEnd = OutRayOrigin + OutRayDirection * OutRayLength;
		return bCanMakeRay;
	}
	bool bCanMakeRay = true;
};

TEST(VessaRaycasterWorldTrace, TheWorldTraceGivesOneWidgetlessHitAndRemembersItButNeverHitsItsOwner)
{
	FVessaInputTestWorld W;
	AActor* Host = W.World->SpawnActor<AActor>();
	UForwardRaycaster* Raycaster = NewObject<UForwardRaycaster>(Host);
	Host->AddInstanceComponent(Raycaster);
	Raycaster->RegisterComponent();
	const auto Box = [](AActor* Owner, double X) {
		UTraceBoxComponent* C = NewObject<UTraceBoxComponent>(Owner);
		Owner->AddInstanceComponent(C);
		Owner->SetRootComponent(C);
		C->RegisterComponent();
		C->SetWorldLocation(FVector(X, 0, 0));
		C->SetCollisionEnabled(true);
		return C;
	};
	Box(Host, 100);
	UTraceBoxComponent* Wall = Box(W.World->SpawnActor<AActor>(), 400);

	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(W.World);
	FVector Origin, Direction, End;
	TArray<FVessaUIHitResult> Hits;
	// The host's own box covers X 50 to 150 and would be met first, at distance 50. The wall's
	// near face lies at 400 - 50 = 350, so that distance shows the owner was passed over.
	Raycaster->TraceWorld(Data, false, TraceTypeQuery1, Origin, Direction, End, Hits);
	ASSERT_EQ(Hits.Num(), 1);
	EXPECT_EQ(Hits[0].GetWidget(), nullptr);
	EXPECT_EQ(Hits[0].FaceIndex, -1);
	EXPECT_FLOAT_EQ(Hits[0].Distance, 350.f);
	EXPECT_EQ(Hits[0].Normal, FVector(-1, 0, 0));
	EXPECT_EQ(Raycaster->FindWorldHitComponent(Hits[0]), Wall);
	EXPECT_EQ(Raycaster->GetRayDirection(), FVector(1, 0, 0));

	Raycaster->TraceWorld(Data, true, TraceTypeQuery1, Origin, Direction, End, Hits);
	ASSERT_EQ(Hits.Num(), 1);
	EXPECT_EQ(Hits[0].FaceIndex, 0);

	// No ray: the earlier hit is gone and not remembered.
	const FVessaUIHitResult Earlier = Hits[0];
	Raycaster->bCanMakeRay = false;
	Raycaster->TraceWorld(Data, false, TraceTypeQuery1, Origin, Direction, End, Hits);
	EXPECT_TRUE(Hits.IsEmpty());
	EXPECT_EQ(Raycaster->FindWorldHitComponent(Earlier), nullptr);
}
