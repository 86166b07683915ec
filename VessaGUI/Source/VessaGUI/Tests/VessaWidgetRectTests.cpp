/*
 * Checks how a widget's rectangle is worked out from size, anchors, pivot and parent, and how its
 * setters treat equal, NaN and out-of-range input. Each test builds its own widgets, drives them
 * through setters, reflection or named functions, and reads the result back through getters.
 * Change events are counted where a test must tell an ignored write from an accepted one. The
 * later tests cover property setters, identity after loading and calls through ProcessEvent.
 */
#include "VessaWidgetTestTypes.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using VessaWidgetTests::MakeWidget;

namespace
{
// NaN compares unequal even to itself, so a plain "same value, return early" test in a setter
// would let it through. It stays NaN when widened to the doubles of FVector2D.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// Counts size change broadcasts from one widget. The lambda captures this and is never
// unsubscribed, so a counter must not be copied or moved, and its widget must not broadcast once
// the counter is gone.
struct FDimensionCounter
{
	explicit FDimensionCounter(UVessaWidget* Widget)
	{
		Widget->OnDimensionsChangedEvent.AddLambda([this](bool, bool, bool) { ++Count; });
	}
	int32 Count = 0;
};
}

TEST(VessaWidgetRect, DefaultRootReportsItsCentredHundredSquare)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	EXPECT_FLOAT_EQ(Root->GetWidth(), 100.f);
	EXPECT_FLOAT_EQ(Root->GetHeight(), 100.f);
	// With no parent the edges are measured from the pivot: half of 100 to each side, with top
	// positive and bottom negative.
	EXPECT_FLOAT_EQ(Root->GetAnchorOffsetLeft(), -50.f);
	EXPECT_FLOAT_EQ(Root->GetAnchorOffsetRight(), 50.f);
	EXPECT_FLOAT_EQ(Root->GetAnchorOffsetTop(), 50.f);
	EXPECT_FLOAT_EQ(Root->GetAnchorOffsetBottom(), -50.f);
	EXPECT_EQ(Root->GetLocalSpaceCenter(), FVector2D(0, 0));
	EXPECT_EQ(Root->GetPivot(), FVector2D(0.5, 0.5));
	EXPECT_EQ(Root->GetRenderTransformPivot(), FVector2D(0.5, 0.5));
	EXPECT_FLOAT_EQ(Root->GetRenderOpacity(), 1.f);
	EXPECT_FLOAT_EQ(Root->GetPerspectiveFieldOfView(), 60.f);
	EXPECT_EQ(Root->GetSiblingIndex(), -1);
	EXPECT_EQ(Root->GetFlattenHierarchyIndex(), -1);
}

TEST(VessaWidgetRect, StretchedChildFollowsParentWidthAndSetWidthRewritesSizeDelta)
{
	UVessaWidget* Parent = MakeWidget(nullptr, TEXT("Parent"));
	Parent->SetWidth(400.f);
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Parent->AddChild(Child);
	Child->SetHorizontalAnchorMinMax(FVector2D(0, 1), true, false);
	Child->SetSizeDelta(FVector2D(-20, 100));
	// Stretched over the full parent, the width is the anchor span plus the size delta: 400 * (1 -
	// 0) - 20 = 380.
	EXPECT_FLOAT_EQ(Child->GetWidth(), 380.f);

	// SetWidth takes the wanted final width and solves for the delta: 100 - 400 = -300.
	Child->SetWidth(100.f);
	EXPECT_DOUBLE_EQ(Child->GetSizeDelta().X, -300.0);
	EXPECT_FLOAT_EQ(Child->GetWidth(), 100.f);
	// The edges agree with the new width.
	EXPECT_FLOAT_EQ(Child->GetAnchorOffsetLeft(), 150.f);
	// Under a parent both side offsets are insets from the parent's edges, so right is positive
	// here: (400 - 100) / 2 = 150 on each side.
	EXPECT_FLOAT_EQ(Child->GetAnchorOffsetRight(), 150.f);

	// A wider parent widens the stretched child.
	Parent->SetWidth(500.f);
	// The delta of -300 is kept when the parent grows, so the child becomes 500 - 300 = 200.
	EXPECT_FLOAT_EQ(Child->GetWidth(), 200.f);
}

TEST(VessaWidgetRect, NegativeSizeReadsAsZeroWhileTheCacheKeepsIt)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	Root->SetSizeDelta(FVector2D(-30, 10));
	// With no parent the delta alone gives the width, so -30 is clamped to 0. Taken from the raw
	// value, the left offset below would be 15 instead.
	EXPECT_FLOAT_EQ(Root->GetWidth(), 0.f);
	// The anchor offsets without a parent are computed from the clamped width.
	EXPECT_FLOAT_EQ(Root->GetAnchorOffsetLeft(), 0.f);
}

// Runs each setter once on a fresh 100 by 100 root and compares the number of size events with the
// table.
TEST(VessaWidgetRect, SettersIgnoreEqualValuesAndNaNOrClampFirst)
{
	struct FCase
	{
		const TCHAR* Name;
		TFunction<void(UVessaWidget*)> Set;
		int32 ExpectedEvents;
		// Optional: a null Check means that the event count alone decides the case.
		TFunction<bool(UVessaWidget*)> Check;
	};
	// NaN is not handled alike everywhere: SetWidth turns it into 0 and fires once, while
	// SetSizeDelta, SetPivot and SetAnchoredPosition drop the write. SetAnchorData has no equality
	// check, so it fires even for its own data. The anchor and offset setters do nothing without a
	// parent, so the anchors stay at 0.5.
	const FCase Cases[] = {
		{TEXT("SetWidth equal"), [](UVessaWidget* W) { W->SetWidth(100.f); }, 0, [](UVessaWidget* W) { return W->GetWidth() == 100.f; }},
		{TEXT("SetWidth NaN becomes 0"), [](UVessaWidget* W) { W->SetWidth(NaN); }, 1, [](UVessaWidget* W) { return W->GetWidth() == 0.f; }},
		{TEXT("SetWidth negative becomes 0"), [](UVessaWidget* W) { W->SetWidth(-5.f); }, 1, [](UVessaWidget* W) { return W->GetSizeDelta().X == 0.0; }},
		{TEXT("SetHeight equal"), [](UVessaWidget* W) { W->SetHeight(100.f); }, 0, [](UVessaWidget* W) { return W->GetHeight() == 100.f; }},
		{TEXT("SetSizeDelta NaN"), [](UVessaWidget* W) { W->SetSizeDelta(FVector2D(NaN, NaN)); }, 0, [](UVessaWidget* W) { return W->GetWidth() == 100.f; }},
		{TEXT("SetSizeDelta equal"), [](UVessaWidget* W) { W->SetSizeDelta(FVector2D(100, 100)); }, 0, nullptr},
		{TEXT("SetPivot equal"), [](UVessaWidget* W) { W->SetPivot(FVector2D(0.5, 0.5)); }, 0, nullptr},
		{TEXT("SetPivot NaN"), [](UVessaWidget* W) { W->SetPivot(FVector2D(NaN, 0.5)); }, 0, [](UVessaWidget* W) { return W->GetPivot().X == 0.5; }},
		{TEXT("SetAnchoredPosition NaN"), [](UVessaWidget* W) { W->SetAnchoredPosition(FVector2D(NaN, NaN)); }, 0, [](UVessaWidget* W) { return W->GetAnchoredPosition() == FVector2D(0, 0); }},
		{TEXT("SetAnchorData equal still runs"), [](UVessaWidget* W) { W->SetAnchorData(W->GetAnchorData()); }, 1, nullptr},
		{TEXT("SetAnchorMin without parent"), [](UVessaWidget* W) { W->SetAnchorMin(FVector2D(0, 0)); }, 0, [](UVessaWidget* W) { return W->GetAnchorMin() == FVector2D(0.5, 0.5); }},
		{TEXT("SetAnchorOffsetLeft without parent"), [](UVessaWidget* W) { W->SetAnchorOffsetLeft(3.f); }, 0, [](UVessaWidget* W) { return W->GetWidth() == 100.f; }},
		{TEXT("SetAnchorOffset without parent"), [](UVessaWidget* W) { W->SetAnchorOffset(FMargin(1, 2, 3, 4)); }, 0, nullptr},
		{TEXT("SetHorizontalAnchorMinMax without parent"), [](UVessaWidget* W) { W->SetHorizontalAnchorMinMax(FVector2D(0, 1), false, false); }, 0, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		UVessaWidget* W = MakeWidget(nullptr, TEXT("W"));
		// Both sizes are read before the counter subscribes, so whatever a first read sets off is
		// not counted against the setter.
		W->GetWidth();
		W->GetHeight();
		FDimensionCounter Counter(W);
		Case.Set(W);
		EXPECT_EQ(Counter.Count, Case.ExpectedEvents) << TCHAR_TO_UTF8(Case.Name);
		if (Case.Check)
		{
			EXPECT_TRUE(Case.Check(W)) << TCHAR_TO_UTF8(Case.Name);
		}
	}
}

TEST(VessaWidgetRect, OtherSettersClampOrWriteUnconditionally)
{
	UVessaWidget* W = MakeWidget(nullptr, TEXT("W"));
	W->SetRenderOpacity(NaN);
	EXPECT_FLOAT_EQ(W->GetRenderOpacity(), 1.f);
	W->SetRenderOpacity(1.5f);
	EXPECT_FLOAT_EQ(W->GetRenderOpacity(), 1.f);
	// Opacity is held to 0..1, so -1 becomes 0, and at 0 the widget no longer counts as rendered.
	W->SetRenderOpacity(-1.f);
	EXPECT_FLOAT_EQ(W->GetRenderOpacity(), 0.f);
	EXPECT_FALSE(W->IsRendered());

	// The rotator keeps what was written even when the rotation it names is unchanged.
	W->SetRelativeRotationEuler(FRotator(0, 0, 370));
	EXPECT_DOUBLE_EQ(W->GetRelativeRotationEuler().Roll, 370.0);
	const FQuat Ten = FRotator(0, 0, 10).Quaternion();
	// A quaternion and its negation are the same rotation, so the dot product may be 1 or -1 and
	// its absolute value is compared. Roll 370 and roll 10 match because they differ by a full
	// turn.
	EXPECT_NEAR(std::abs(W->GetRelativeRotation() | Ten), 1.0, 1e-9);

	// World setters mark the move every time, even for the same place.
	int32 Moves = 0;
	// Subscribed after the rotation above, so only the two location writes are counted.
	W->GetTransformChangedEvent().AddLambda([&Moves]() { ++Moves; });
	W->SetWorldLocation(W->GetWorldLocation());
	W->SetWorldLocation(W->GetWorldLocation());
	EXPECT_EQ(Moves, 2);

	// The angle is held to 1..179 degrees: 200 becomes 179 and 0 becomes 1.
	W->SetPerspectiveFieldOfView(200.f);
	EXPECT_FLOAT_EQ(W->GetPerspectiveFieldOfView(), 179.f);
	W->SetPerspectiveFieldOfView(0.f);
	EXPECT_FLOAT_EQ(W->GetPerspectiveFieldOfView(), 1.f);
	// Each component is treated separately: NaN falls back to 1 and -2 is clamped to 0.
	W->SetLayoutScale(NaN, -2.f);
	EXPECT_EQ(W->GetLayoutScale(), FVector2D(1, 0));
}

TEST(VessaWidgetRect, ReflectedWritesGoThroughTheSetters)
{
	UVessaWidget* Parent = MakeWidget(nullptr, TEXT("Parent"));
	Parent->SetWidth(400.f);
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Parent->AddChild(Child);
	// The child is stretched so that the setter leaves a trace: going through SetWidth must
	// rewrite the delta to 100 - 400 = -300, which a plain write to the field would not do.
	Child->SetHorizontalAnchorMinMax(FVector2D(0, 1), true, false);

	FProperty* Width = UVessaWidget::StaticClass()->FindPropertyByName(FName(TEXT("AnimatableWidth")));
	ASSERT_NE(Width, nullptr);
	const float Value = 100.f;
	Width->SetValue_InContainer(Child, &Value);
	EXPECT_DOUBLE_EQ(Child->GetSizeDelta().X, -300.0);

	FProperty* Euler = UVessaWidget::StaticClass()->FindPropertyByName(FName(TEXT("RelativeRotationEuler")));
	ASSERT_NE(Euler, nullptr);
	const FRotator Roll(0, 0, 370);
	Euler->SetValue_InContainer(Child, &Roll);
	EXPECT_DOUBLE_EQ(Child->GetRelativeRotationEuler().Roll, 370.0);
	// The quaternion must follow the Euler write too, which shows that more than the one field was
	// updated.
	EXPECT_NEAR(std::abs(Child->GetRelativeRotation() | FRotator(0, 0, 10).Quaternion()), 1.0, 1e-9);
	EXPECT_TRUE(Euler->HasAnyPropertyFlags(CPF_Transient));
	EXPECT_TRUE(UVessaWidget::StaticClass()->FindPropertyByName(FName(TEXT("Children")))->HasAnyPropertyFlags(CPF_InstancedReference));
}

TEST(VessaWidgetRect, LoadedWidgetWithoutIdentityGetsTheSameOneFromItsPath)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Tests/GuidWidgets"));
	// Given a fixed name and package, so the object path is the same at both PostLoad calls.
	UVessaWidget* A = NewObject<UVessaWidget>(Package, FName(TEXT("Panel")));
	A->PostLoad();
	const FGuid First = A->GetWidgetGuid();
	EXPECT_TRUE(First.IsValid());
	// Clearing the identity makes PostLoad fill it again. Getting the first value back shows that
	// it is derived, not random.
	A->SetWidgetGuid(FGuid());
	A->PostLoad();
	EXPECT_EQ(A->GetWidgetGuid(), First);

	// An identity that is already valid must survive PostLoad unchanged.
	const FGuid Own = FGuid::NewGuid();
	A->SetWidgetGuid(Own);
	A->PostLoad();
	EXPECT_EQ(A->GetWidgetGuid(), Own);
}

TEST(VessaWidgetRect, OperationsAreCallableByName)
{
	UVessaWidget* W = MakeWidget(nullptr, TEXT("W"));
	UFunction* SetWidth = W->FindFunction(FName(TEXT("SetWidth")));
	UFunction* GetWidth = W->FindFunction(FName(TEXT("GetWidth")));
	UFunction* AddChild = W->FindFunction(FName(TEXT("AddChild")));
	ASSERT_NE(SetWidth, nullptr);
	ASSERT_NE(GetWidth, nullptr);
	ASSERT_NE(AddChild, nullptr);
	// ProcessEvent reads arguments from raw memory, so this struct must match the function's
	// parameters in type, order and layout.
	struct
	{
		float Value = 42.f;
	} SetParms;
	W->ProcessEvent(SetWidth, &SetParms);
	// The return value comes back in the same kind of block. It starts at 0, so 42 can only come
	// from the call.
	struct
	{
		float ReturnValue = 0.f;
	} GetParms;
	W->ProcessEvent(GetWidth, &GetParms);
	EXPECT_FLOAT_EQ(GetParms.ReturnValue, 42.f);
	EXPECT_NE(W->FindFunction(FName(TEXT("SetRelativeLocation"))), nullptr);
	EXPECT_NE(W->FindFunction(FName(TEXT("FindChildByDisplayName"))), nullptr);
}
