/*
 * Checks event records directly, without an event system: their defaults, stored enum numbers, and
 * the geometry of drags. A drag query takes its ray from the override when that is switched on,
 * otherwise from the press raycaster, and meets it with the plane or distance remembered at the
 * press. When there is no press raycaster or the ray misses the plane, the last hit point is the
 * answer. The last tests cover the entered widget stack and the navigation highlight.
 */
#include "Event/VessaGestureEventData.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaPointerEventData.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// A raycaster whose last ray a test sets by hand, as a subclass's GenerateRay would.
class UFixedRayRaycaster : public UVessaBaseRaycaster
{
	UCLASS_BODY(UFixedRayRaycaster, UVessaBaseRaycaster, VessaGUITests)

public:
	// Stores the direction as given, without normalising it, so a test that measures distance
	// along the ray must pass a unit vector.
	void SetRay(const FVector& Origin, const FVector& Direction)
	{
		RayOrigin = Origin;
		RayDirection = Direction;
	}
};

// Compares each component within 1e-9 to allow for rounding. A failure is reported at these lines,
// not at the caller's.
void ExpectVector(const FVector& Actual, const FVector& Expected)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-9);
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-9);
	EXPECT_NEAR(Actual.Z, Expected.Z, 1e-9);
}
}

TEST(VessaEventData, FreshRecordsStartFromTheirDocumentedDefaults)
{
	const UVessaPointerEventData* Pointer = NewObject<UVessaPointerEventData>();
	EXPECT_EQ(Pointer->FaceIndex, -1);
	ExpectVector(Pointer->WorldNormal, FVector(0, 0, 1));
	ExpectVector(Pointer->PressWorldNormal, FVector(0, 0, 1));
	EXPECT_TRUE(Pointer->PressWorldToLocalTransform.Equals(FTransform::Identity));
	EXPECT_EQ(Pointer->EventType, EVessaUIPointerEventType::Click);
	ExpectVector(Pointer->DragRayDirection, FVector(1, 0, 0));

	const UVessaGestureEventData* Gesture = NewObject<UVessaGestureEventData>();
	EXPECT_EQ(Gesture->PinchScale, 1.f);

	UVessaKeyEventData* Key = NewObject<UVessaKeyEventData>();
	Key->Character = TEXT("a");
	Key->Key = FKey(TEXT("A"));
	// The text stays empty even though a character and a key have been set.
	EXPECT_TRUE(Key->ToString().IsEmpty());
	EXPECT_TRUE(NewObject<UVessaBaseEventData>()->ToString().IsEmpty());
	Key->SetHandled();
	EXPECT_TRUE(Key->bHandled);
}

TEST(VessaEventData, PointerEventKindsKeepTheirStoredNumbersAcrossTheGaps)
{
	const UEnum* Kinds = StaticEnum<EVessaUIPointerEventType>();
	// The numbers are checked as literals, so inserting or reordering a kind, which would shift
	// stored values, fails here.
	EXPECT_EQ(Kinds->GetValueByNameString(TEXT("DragDrop")), 11);
	EXPECT_EQ(Kinds->GetValueByNameString(TEXT("DoubleClick")), 15);
	EXPECT_EQ(Kinds->GetValueByNameString(TEXT("Swipe")), 18);
	for (int64 Unused : {9, 10, 14})
	{
		EXPECT_FALSE(Kinds->IsValidEnumValue(Unused)) << Unused;
	}
	EXPECT_EQ(StaticEnum<EVessaUIMouseButtonType>()->GetValueByNameString(TEXT("UserDefined8")), 10);
}

TEST(VessaEventData, WithoutAPressRaycasterTheDragQueriesFallBackToTheLastHit)
{
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	Data->WorldPoint = FVector(5, 6, 7);
	Data->PressWorldPoint = FVector(1, 1, 1);
	// With neither a raycaster nor an override, the origin is zero and the direction is the
	// default along X.
	ExpectVector(Data->GetDragRayOrigin(), FVector(0, 0, 0));
	ExpectVector(Data->GetDragRayDirection(), FVector(1, 0, 0));
	ExpectVector(Data->GetWorldPointSpherical(), FVector(5, 6, 7));
	ExpectVector(Data->GetWorldPointInPlane(), FVector(5, 6, 7));
	// The last hit minus the press point: (5,6,7) - (1,1,1) = (4,5,6).
	ExpectVector(Data->GetCumulativeMoveDelta(), FVector(4, 5, 6));

	// The event system's own ray is reported, but positions still need the press raycaster.
	Data->bUseDragRayOverride = true;
	Data->DragRayOrigin = FVector(-10, 0, 0);
	Data->DragRayDirection = FVector(0, 1, 0);
	ExpectVector(Data->GetDragRayOrigin(), FVector(-10, 0, 0));
	ExpectVector(Data->GetDragRayDirection(), FVector(0, 1, 0));
	ExpectVector(Data->GetWorldPointInPlane(), FVector(5, 6, 7));
}

TEST(VessaEventData, DragPositionsFollowTheRayAgainstThePressPlane)
{
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	UFixedRayRaycaster* Raycaster = NewObject<UFixedRayRaycaster>();
	Data->PressRaycaster = Raycaster;
	// A value none of the geometry below produces, so a fallback to the last hit is easy to tell
	// from a computed point.
	Data->WorldPoint = FVector(99, 99, 99);
	// Pressed on a plane x = 100 facing the camera, 100 units along the ray.
	Data->PressWorldPoint = FVector(100, 20, 30);
	Data->PressWorldNormal = FVector(-1, 0, 0);
	Data->PressDistance = 100.f;
	// The direction has length 1 (0.36 + 0.64), so a distance of 100 along the ray really is 100
	// units.
	Raycaster->SetRay(FVector(0, 0, 0), FVector(0.6, 0.8, 0));

	// The ray reaches x = 100 after 100 / 0.6 = 166.67 units, where y is 0.8 * 166.67 = 133.33,
	// which is 800 / 6.
	ExpectVector(Data->GetWorldPointInPlane(), FVector(100, 800.0 / 6.0, 0));
	// The press distance along the ray, without the plane: 100 * (0.6, 0.8, 0).
	ExpectVector(Data->GetWorldPointSpherical(), FVector(60, 80, 0));
	// The delta uses the spherical point, not the one in the plane: (60,80,0) - (100,20,30).
	ExpectVector(Data->GetCumulativeMoveDelta(), FVector(-40, 60, -30));

	// The override wins over the live raycaster's ray.
	Data->bUseDragRayOverride = true;
	Data->DragRayOrigin = FVector(0, 10, 10);
	Data->DragRayDirection = FVector(1, 0, 0);
	ExpectVector(Data->GetWorldPointInPlane(), FVector(100, 10, 10));

	// A ray along the plane never meets it: the last hit answers.
	Data->DragRayDirection = FVector(0, 0, 1);
	// The direction is perpendicular to the plane's normal, so their dot product is zero and there
	// is no distance to divide out.
	ExpectVector(Data->GetWorldPointInPlane(), FVector(99, 99, 99));

	// Into the pressed widget's space: scale, then rotation, then translation.
	Data->DragRayDirection = FVector(1, 0, 0);
	Data->PressWorldToLocalTransform = FTransform(FQuat(FVector(0, 0, 1), UE_DOUBLE_PI / 2), FVector(1, 2, 3), FVector(2, 2, 2));
	// The plane point is (100,10,10) again. Scaling by 2 gives (200,20,20), a quarter turn about Z
	// gives (-20,200,20), and the translation adds (1,2,3).
	ExpectVector(Data->GetLocalPointInPlane(), FVector(-20 + 1, 200 + 2, 20 + 3));
}

TEST(VessaEventData, PointerIsOverTheUIOnlyWhenItsFirstEnteredWidgetIsSet)
{
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	UVessaWidget* Widget = VessaWidgetTests::MakeWidget(nullptr, TEXT("Over"));
	struct FCase
	{
		TArray<TObjectPtr<UVessaWidget>> Stack;
		bool bOver;
	};
	// The middle case matters most: a null first entry means not over the UI, even with a valid
	// widget behind it.
	const FCase Cases[] = {{{}, false}, {{nullptr, Widget}, false}, {{Widget, nullptr}, true}};
	for (const FCase& Case : Cases)
	{
		Data->EnterWidgetStack = Case.Stack;
		EXPECT_EQ(Data->IsPointerOverUI(), Case.bOver) << Case.Stack.Num();
	}
}

TEST(VessaEventData, HighlightingAWidgetRepeatsAHeldDirectionAtOnceAndHoldsItWeakly)
{
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>();
	UVessaWidget* Widget = VessaWidgetTests::MakeWidget(nullptr, TEXT("Highlighted"));
	Data->NextNavigationRepeatTime = 3.5f;
	Data->SetHighlightedWidgetForNavigation(Widget);
	// Changing the highlight drops the pending wait of 3.5, so the next repeat is due immediately.
	EXPECT_EQ(Data->NextNavigationRepeatTime, 0.f);
	EXPECT_EQ(Data->GetHighlightedComponentForNavigation(), Widget);
	Widget->MarkAsGarbage();
	EXPECT_EQ(Data->GetHighlightedComponentForNavigation(), nullptr);
}
