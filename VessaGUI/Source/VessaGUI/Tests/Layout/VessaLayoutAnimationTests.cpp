// Layout animations on a real world whose game instance runs the tween manager: the container
// snapshots its children before the manager's layout flush and animates them after it.
#include "VessaLayoutTestTypes.h"
#include "VessaLayoutTestWorld.h"
#include "Layout/VessaLayoutAnimation_CommonTween.h"
#include "Layout/VessaLayoutAnimation_SlideIn.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "CoreGlobals.h"
#include "VessaTweenManager.h"

#include <cmath>

using namespace VessaLayoutTests;

namespace VessaLayoutAnimationTests
{
// A frame as the engine runs one: the tween manager steps once per frame number.
void Tick(FLayoutWorld& W, float DeltaSeconds = 1.f / 60.f)
{
	++GFrameCounter;
	GFrameNumber = static_cast<uint32>(GFrameCounter);
	W.Frame(DeltaSeconds);
}

// A 100 x 300 vertical box of three children, each 50 high.
struct FAnimatedStack
{
	FLayoutWorld W{true};
	UVessaWidget* Root = nullptr;
	UVessaLayoutContainerVerticalBox* Box = nullptr;
	TArray<UVessaWidget*> Children;

	FAnimatedStack()
	{
		Root = W.Make(TEXT("Root"), nullptr, 100, 300);
		Box = W.Container<UVessaLayoutContainerVerticalBox>(Root);
		for (int32 I = 0; I < 3; ++I)
		{
			UVessaWidget* Child = W.Make(*FString::Printf(TEXT("Child%d"), I), Root, 10, 10);
			W.Rule<UFixedSizeRule>(Child)->Wanted = FVector2D(30, 50);
			Children.Add(Child);
		}
	}
	// Frames of a sixtieth of a second until Seconds have passed.
	void Run(float Seconds)
	{
		for (int32 Frame = 0; Frame < int32(std::lround(Seconds * 60.f)); ++Frame)
		{
			Tick(W);
		}
	}
	double Y(int32 Child) const { return Children[Child]->GetAnchoredPosition().Y; }
};

// Where child 2 of a box with that spacing stands once laid out.
double SettledY(float Spacing)
{
	FAnimatedStack Plain;
	Plain.Box->SetSpacing(Spacing);
	Tick(Plain.W);
	return Plain.Y(2);
}
}

TEST(VessaLayoutAnimation, WithoutTheFlagOrAHandlerLayoutChangesApplyAtOnce)
{
	using namespace VessaLayoutAnimationTests;
	const double Target = SettledY(40);
	for (const bool bFlag : {false, true})
	{
		SCOPED_TRACE(bFlag ? "flag without a handler" : "handler without the flag");
		FAnimatedStack S;
		S.Box->SetUseAnimation(bFlag);
		if (!bFlag) S.Box->CreateNewLayoutAnimation(UVessaLayoutAnimation_CommonTween::StaticClass());
		Tick(S.W);
		S.Box->SetSpacing(40);
		Tick(S.W);
		EXPECT_DOUBLE_EQ(S.Y(2), Target);
		EXPECT_TRUE(S.Box->GetPendingSnapshots().IsEmpty());
		EXPECT_TRUE(S.Box->GetRunningTweeners().IsEmpty());
	}
}

TEST(VessaLayoutAnimation, CommonTweenMovesFromTheOldPlaceAndASecondChangeStartsWhereTheFirstStands)
{
	using namespace VessaLayoutAnimationTests;
	const double Start = SettledY(0), Spaced = SettledY(40), Wide = SettledY(100);
	ASSERT_NE(Start, Spaced);
	FAnimatedStack S;
	S.Box->SetUseAnimation(true);
	auto* Animation = Cast<UVessaLayoutAnimation_CommonTween>(S.Box->CreateNewLayoutAnimation(UVessaLayoutAnimation_CommonTween::StaticClass()));
	ASSERT_NE(Animation, nullptr);
	Animation->Duration = 1.f;
	Animation->Ease = EVessaTweenEase::Linear;
	S.Run(1.5f);
	ASSERT_DOUBLE_EQ(S.Y(2), Start);
	ASSERT_NE(UVessaTweenManager::FindForObject(S.Root), nullptr);

	// The change shows at once as the old place, then moves over the duration.
	S.Box->SetSpacing(40);
	Tick(S.W);
	const double Span = Spaced - Start;
	EXPECT_NEAR(S.Y(2), Start, std::abs(Span) * 0.05);
	EXPECT_EQ(S.Box->GetRunningTweeners().Num(), 3);
	S.Run(0.5f);
	const double Halfway = S.Y(2);
	EXPECT_NEAR(Halfway, Start + Span * 0.5, std::abs(Span) * 0.05);

	// A second change mid-flight stops the first where it stands, not at its end, and animates
	// from there.
	S.Box->SetSpacing(100);
	Tick(S.W);
	EXPECT_NEAR(S.Y(2), Halfway, std::abs(Span) * 0.05);
	S.Run(0.5f);
	const double Between = S.Y(2);
	EXPECT_NEAR(Between, Halfway + (Wide - Halfway) * 0.5, std::abs(Wide - Halfway) * 0.06);
	S.Run(1.f);
	EXPECT_DOUBLE_EQ(S.Y(2), Wide);
	// The sizes come back to what the layout gave.
	EXPECT_FLOAT_EQ(S.Children[2]->GetHeight(), 50.f);
}

TEST(VessaLayoutAnimation, SlideInFadesChildrenInFromTheRightAndLeavesTheContainersOwnWidget)
{
	using namespace VessaLayoutAnimationTests;
	FLayoutWorld W(true);
	// The box's widget sizes itself under a parent without a container, so it is recorded too.
	UVessaWidget* Outer = W.Make(TEXT("Outer"), nullptr, 400, 400);
	UVessaWidget* Owner = W.Make(TEXT("Owner"), Outer, 10, 10);
	W.Rule<UFixedSizeRule>(Owner)->Wanted = FVector2D(100, 300);
	auto* Box = W.Container<UVessaLayoutContainerVerticalBox>(Owner);
	Box->SetUseAnimation(true);
	auto* Animation = Cast<UVessaLayoutAnimation_SlideIn>(Box->CreateNewLayoutAnimation(UVessaLayoutAnimation_SlideIn::StaticClass()));
	ASSERT_NE(Animation, nullptr);
	Animation->Duration = 1.f;
	Animation->Ease = EVessaTweenEase::Linear;
	Animation->OpacityOffset = -1.f;
	UVessaWidget* Child = W.Make(TEXT("Child"), Owner, 10, 10);
	W.Rule<UFixedSizeRule>(Child)->Wanted = FVector2D(30, 50);

	Tick(W);
	const FVector2D OwnerPlace = Owner->GetAnchoredPosition();
	const FVector2D First = Child->GetAnchoredPosition();
	const float FirstOpacity = Child->GetRenderOpacity();
	for (int32 Frame = 0; Frame < 30; ++Frame) Tick(W);
	const FVector2D Middle = Child->GetAnchoredPosition();
	const float MiddleOpacity = Child->GetRenderOpacity();
	for (int32 Frame = 0; Frame < 60; ++Frame) Tick(W);
	const FVector2D Place = Child->GetAnchoredPosition();
	EXPECT_NEAR(First.X - Place.X, 100, 3);
	EXPECT_EQ(First.Y, Place.Y);
	EXPECT_NEAR(FirstOpacity, 0.f, 0.03f);
	EXPECT_NEAR(Middle.X - Place.X, 50, 3);
	EXPECT_NEAR(MiddleOpacity, 0.5f, 0.03f);
	EXPECT_FLOAT_EQ(Child->GetRenderOpacity(), 1.f);
	EXPECT_EQ(Owner->GetAnchoredPosition(), OwnerPlace);
	EXPECT_FLOAT_EQ(Owner->GetRenderOpacity(), 1.f);
}
