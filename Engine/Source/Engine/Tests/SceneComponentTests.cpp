/*
 * Checks how a scene component combines its own location, rotation and scale with those of its
 * parent, and what changes when some of these are marked absolute. The tests start from the same
 * attached pair, built by FParentAndChild with the wanted flags. One reads world values before and
 * after the parent moves; the other goes through the world setters and a change of parent, and
 * reads the stored relative values too.
 */
#include "Components/SceneComponent.h"
#include "Engine/EngineTypes.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace SceneComponentTests
{
// A parent a hundred units along X, turned a quarter about Z and scaled by two, with a child
// ten units along its X.
struct FParentAndChild
{
	USceneComponent* Parent = NewObject<USceneComponent>();
	USceneComponent* Child = NewObject<USceneComponent>();

	FParentAndChild(bool bLocation, bool bRotation, bool bScale)
	{
		// FRotator takes pitch, yaw, roll, so 90 is the yaw. The child's offset of 10 is doubled
		// to 20, turned onto Y and added to the parent's place: (100, 20, 0).
		Parent->SetWorldTransform(FTransform(FRotator(0, 90, 0).Quaternion(), FVector(100, 0, 0), FVector(2, 2, 2)));
		Child->SetAbsolute(bLocation, bRotation, bScale);
		// The flags are set first and the attachment keeps relative values, so the 10 stays as
		// stored and is read as an offset or a world place by the flag.
		Child->SetRelativeLocation(FVector(10, 0, 0));
		Child->AttachToComponent(Parent, FAttachmentTransformRules::KeepRelativeTransform);
	}
};

void ExpectNear(const FVector& Actual, const FVector& Expected, const char* What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-3) << What;
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3) << What;
	EXPECT_NEAR(Actual.Z, Expected.Z, 1e-3) << What;
}
}

TEST(SceneComponent, AbsolutePartsOfTheTransformAreWorldValuesThatTheParentDoesNotCarry)
{
	using namespace SceneComponentTests;
	struct FCase
	{
		bool bLocation, bRotation, bScale;
		FVector Location;     // with the parent where it starts
		FVector MovedLocation; // after the parent moved 200 units along X
		float Yaw;
		float Scale;
	};
	// A flag frees its own part and no other. With absolute scale the child's scale is 1, yet its
	// offset is still doubled by the parent, so the location stays (100, 20, 0).
	const FCase Cases[] = {
		{false, false, false, FVector(100, 20, 0), FVector(300, 20, 0), 90, 2},
		{true, false, false, FVector(10, 0, 0), FVector(10, 0, 0), 90, 2},
		{false, true, false, FVector(100, 20, 0), FVector(300, 20, 0), 0, 2},
		{false, false, true, FVector(100, 20, 0), FVector(300, 20, 0), 90, 1},
		{true, true, true, FVector(10, 0, 0), FVector(10, 0, 0), 0, 1},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "absolute " << Case.bLocation << Case.bRotation << Case.bScale);
		FParentAndChild T(Case.bLocation, Case.bRotation, Case.bScale);
		EXPECT_EQ(T.Child->IsUsingAbsoluteLocation(), Case.bLocation);
		EXPECT_EQ(T.Child->IsUsingAbsoluteRotation(), Case.bRotation);
		EXPECT_EQ(T.Child->IsUsingAbsoluteScale(), Case.bScale);
		ExpectNear(T.Child->GetComponentLocation(), Case.Location, "location");
		EXPECT_NEAR(T.Child->GetComponentRotation().Yaw, Case.Yaw, 1e-3);
		ExpectNear(T.Child->GetComponentScale(), FVector(Case.Scale), "scale");
		// Only the parent is touched, so a changed child location shows that the move was carried
		// down.
		T.Parent->SetWorldLocation(FVector(300, 0, 0));
		ExpectNear(T.Child->GetComponentLocation(), Case.MovedLocation, "after the parent moved");
	}
}

TEST(SceneComponent, WorldSettersAndKeepWorldAttachmentStoreAbsolutePartsAsGiven)
{
	using namespace SceneComponentTests;
	// With the three flags set, the relative fields hold world values. Without them, world (5, 6,
	// 7) would be stored as (3, 47.5, 3.5) under this parent.
	FParentAndChild T(true, true, true);
	T.Child->SetWorldLocation(FVector(5, 6, 7));
	ExpectNear(T.Child->GetRelativeLocation(), FVector(5, 6, 7), "relative location");
	ExpectNear(T.Child->GetComponentLocation(), FVector(5, 6, 7), "world location");
	T.Child->SetWorldRotation(FRotator(0, 30, 0));
	EXPECT_NEAR(T.Child->GetRelativeRotation().Yaw, 30, 1e-3);
	T.Child->SetWorldScale3D(FVector(3, 3, 3));
	ExpectNear(T.Child->GetRelativeScale3D(), FVector(3, 3, 3), "relative scale");
	T.Child->SetWorldTransform(FTransform(FRotator(0, 45, 0).Quaternion(), FVector(1, 2, 3), FVector(4, 4, 4)));
	ExpectNear(T.Child->GetRelativeLocation(), FVector(1, 2, 3), "transform's location");
	EXPECT_NEAR(T.Child->GetRelativeRotation().Yaw, 45, 1e-3);
	ExpectNear(T.Child->GetRelativeScale3D(), FVector(4, 4, 4), "transform's scale");

	// Attached keeping its world place, an absolute component keeps that place as its own.
	USceneComponent* Other = NewObject<USceneComponent>();
	// Differs from the first parent in place, turn and scale, so a conversion into its space would
	// show in the checks below.
	Other->SetWorldTransform(FTransform(FRotator(0, -90, 0).Quaternion(), FVector(-50, 0, 0), FVector(0.5, 0.5, 0.5)));
	T.Child->AttachToComponent(Other, FAttachmentTransformRules::KeepWorldTransform);
	ExpectNear(T.Child->GetRelativeLocation(), FVector(1, 2, 3), "kept location");
	ExpectNear(T.Child->GetComponentLocation(), FVector(1, 2, 3), "kept world location");
	EXPECT_NEAR(T.Child->GetComponentRotation().Yaw, 45, 1e-3);
	ExpectNear(T.Child->GetComponentScale(), FVector(4, 4, 4), "kept world scale");
}
