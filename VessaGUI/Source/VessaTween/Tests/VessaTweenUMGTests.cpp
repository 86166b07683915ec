/*
 * Runs widget property tweens through frames of a test world and compares what the widget holds
 * afterwards with a fixed number or text. The fixture makes a border with an image inside it for
 * each test, and the tests of padding, opacity, angle and colour tween those two. The table test
 * at the end builds a fresh target for each row instead, and checks nothing but the end value.
 * Time moves on through Frame(seconds), so the expected values follow from the sum of the frames,
 * the duration and the linear ease.
 */
#include "Widgets/Layout/SBorder.h"
#include "VessaTweenTestFixture.h"

#include <functional>

namespace
{
class VessaTweenUMG : public FTweenWorldTest
{
protected:
	// The base set-up has to come first, because the widgets below are created with World as their
	// outer.
	void SetUp() override
	{
		FTweenWorldTest::SetUp();
		Border = NewObject<UBorder>(World);
		Inner = NewObject<UImage>(World);
		// AddChild returns the general panel slot; for a border it is a UBorderSlot, and the cast
		// would give null for another kind.
		Slot = Cast<UBorderSlot>(Border->AddChild(Inner));
	}
	UBorder* Border = nullptr;
	UImage* Inner = nullptr;
	UBorderSlot* Slot = nullptr;
};

// One row of the table test. Start must fill Read before it returns, because the loop calls Read
// after the tween's time is over and compares the text with Expected.
struct FVessaTweenUMG_Case
{
	const char* Name;
	// Starts the tween on a fresh target of its own and returns a reader of the end state.
	std::function<UVessaTweener*(UObject* Context, UWorld* World, std::function<FString()>& Read)> Start;
	const TCHAR* Expected;
};

// %g drops trailing zeros and keeps six significant digits, so 10.0 prints as "10" and a tiny
// float error such as 0.49999999 still prints as "0.5". One text comparison then covers all parts
// of the value.
FString VessaTweenUMG_Str(const FMargin& M) { return FString::Printf(TEXT("%g %g %g %g"), M.Left, M.Top, M.Right, M.Bottom); }
FString VessaTweenUMG_Str(const FLinearColor& C) { return FString::Printf(TEXT("%g %g %g %g"), C.R, C.G, C.B, C.A); }
FString VessaTweenUMG_Str(const FVector2D& V) { return FString::Printf(TEXT("%g %g"), V.X, V.Y); }
FString VessaTweenUMG_Str(float F) { return FString::Printf(TEXT("%g"), F); }

// Links a slot to its panel and content by setting the fields directly. The panel is the slot's
// outer, but it is not told about the slot, as AddChild would do.
template <typename PanelType, typename SlotType>
SlotType* VessaTweenUMG_SlotIn(UWorld* World)
{
	PanelType* Panel = NewObject<PanelType>(World);
	SlotType* Made = NewObject<SlotType>(Panel);
	Made->Parent = Panel;
	Made->Content = NewObject<UImage>(World);
	return Made;
}
}

TEST_F(VessaTweenUMG, APaddingTweenMovesEveryEdgeAndReachesTheSlateBorder)
{
	// The Slate widget is built before the tween starts, so the last padding check shows that
	// writes to the slot reach a live SBorder and not just the slot's own field.
	const TSharedRef<SWidget> Slate = Border->TakeWidget();
	UVessaTweener* T = UVessaTweenBPLibrary::UMG_BorderSlot_PaddingTo(Target, Slot, FMargin(10, 20, 30, 40), 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	// The test sets neither flag: the UMG functions hand out tweens that already ignore pause and
	// time dilation.
	EXPECT_FALSE(T->GetAffectByGamePause());
	EXPECT_FALSE(T->GetAffectByTimeDilation());
	EXPECT_EQ(T->GetOuter(), Target);
	// Half of the duration with a linear ease, from a padding of 0: left is 10 * 0.5 = 5, bottom
	// is 40 * 0.5 = 20.
	Frame(0.5f);
	EXPECT_EQ(VessaTweenUMG_Str(Slot->Padding), TEXT("5 10 15 20"));
	Frame(0.5f);
	EXPECT_EQ(VessaTweenUMG_Str(Slot->Padding), TEXT("10 20 30 40"));
	EXPECT_EQ(StaticCastSharedRef<SBorder>(Slate)->GetPadding(), FMargin(10, 20, 30, 40));
	// A null slot gives no tween at all, so callers have to expect a null result.
	EXPECT_EQ(UVessaTweenBPLibrary::UMG_BorderSlot_PaddingTo(Target, nullptr, FMargin(1, 1, 1, 1), 1.0f), nullptr);
}

TEST_F(VessaTweenUMG, TweensGoOnWhilePausedAndInUndilatedTime)
{
	UVessaTweener* T = UVessaTweenBPLibrary::UMG_RenderOpacityTo(Target, Inner, 0.0f, 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	// The opacity goes from 1 to 0 in one second, so 0.25 s under pause must still bring it to
	// 0.75.
	World->SetPaused(true);
	Frame(0.25f);
	EXPECT_FLOAT_EQ(Inner->GetRenderOpacity(), 0.75f);
	World->SetPaused(false);
	// With dilated time this frame would count as 0.125 s and leave 0.625; the expected 0.5 shows
	// that the full 0.25 s was counted.
	World->SetTimeDilation(0.5f);
	Frame(0.25f);
	EXPECT_FLOAT_EQ(Inner->GetRenderOpacity(), 0.5f);
}

TEST_F(VessaTweenUMG, TheStartValueIsReadWhenTheDelayEnds)
{
	UVessaTweener* T = UVessaTweenBPLibrary::UMG_RenderTransform_AngleTo(Target, Inner, 100.0f, 1.0f, 0.5f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	Frame(0.25f);
	// Changed in the middle of the delay. The tween starts at 0.5 s from this 50, and half of its
	// duration later stands at 50 + (100 - 50) * 0.5 = 75. A start value of 0 read at the call
	// would give 50.
	Inner->SetRenderTransformAngle(50.0f);
	Frame(0.25f);
	Frame(0.5f);
	EXPECT_FLOAT_EQ(Inner->GetRenderTransformAngle(), 75.0f);
}

TEST_F(VessaTweenUMG, TwoTweensOnOneSlotBothWrite)
{
	TArray<FString> Writes;
	UVessaTweener* A = UVessaTweenBPLibrary::UMG_BorderSlot_PaddingTo(Target, Slot, FMargin(10, 10, 10, 10), 1.0f, 0.0f, EVessaTweenEase::Linear);
	UVessaTweener* B = UVessaTweenBPLibrary::UMG_BorderSlot_PaddingTo(Target, Slot, FMargin(-10, -10, -10, -10), 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(A, nullptr);
	ASSERT_NE(B, nullptr);
	// The update callbacks read the slot during the tween's own step, so the log shows what each
	// tween wrote before the other could write over it.
	A->onUpdateDelegate.AddLambda([&](float) { Writes.Add(TEXT("a ") + VessaTweenUMG_Str(Slot->Padding)); });
	B->onUpdateDelegate.AddLambda([&](float) { Writes.Add(TEXT("b ") + VessaTweenUMG_Str(Slot->Padding)); });
	// The first tween goes from 0 to 5. The second reads that 5 as its start and writes 5 + (-10 -
	// 5) * 0.5 = -2.5.
	Frame(0.5f);
	// Neither replaces the other: each writes in its own step (the second one started from
	// what the first had written in the same frame).
	EXPECT_EQ(Writes, TArray<FString>({TEXT("a 5 5 5 5"), TEXT("b -2.5 -2.5 -2.5 -2.5")})) << Str(Writes);
	EXPECT_TRUE(UVessaTweenBPLibrary::IsTweening(Target, A));
	EXPECT_TRUE(UVessaTweenBPLibrary::IsTweening(Target, B));
}

TEST_F(VessaTweenUMG, ADestroyedTargetIsNoLongerWrittenButTheTweenCompletes)
{
	UVessaTweener* T = UVessaTweenBPLibrary::UMG_Image_ColorAndOpacityTo(Target, Inner, FLinearColor(0, 0, 0, 0), 1.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(T, nullptr);
	FTweenEventLog Log;
	Log.Watch(T);
	Frame(0.5f);
	// Marking the image as garbage makes it invalid without freeing it at once, which is why its
	// colour can still be read below. The context object, Target, stays alive, so the tween itself
	// runs on.
	Inner->MarkAsGarbage();
	Frame(0.25f);
	Frame(0.5f);
	EXPECT_TRUE(Log.Milestones().Contains(TEXT("complete"))) << Str(Log.Events);
	// The value from the half-way frame. Had the writes gone on to completion, it would be 0 in
	// all channels.
	EXPECT_EQ(VessaTweenUMG_Str(Inner->ColorAndOpacity), TEXT("0.5 0.5 0.5 0.5"));
}

TEST_F(VessaTweenUMG, EachFunctionDrivesItsOwnPropertyToTheEndValue)
{
	// The rows leave delay and ease at their defaults, so just the end value is compared, not a
	// value on the way.
	const FVessaTweenUMG_Case Cases[] = {
		{"ButtonSlot padding", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 // This row gives its slot a parent and content; the other slot rows use a bare slot
			 // without a panel.
			 UButtonSlot* S = VessaTweenUMG_SlotIn<UButton, UButtonSlot>(W);
			 Read = [S] { return VessaTweenUMG_Str(S->Padding); };
			 return UVessaTweenBPLibrary::UMG_ButtonSlot_PaddingTo(C, S, FMargin(1, 2, 3, 4), 1.0f);
		 }, TEXT("1 2 3 4")},
		{"HorizontalBoxSlot padding", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UHorizontalBoxSlot* S = NewObject<UHorizontalBoxSlot>(W);
			 Read = [S] { return VessaTweenUMG_Str(S->Padding); };
			 return UVessaTweenBPLibrary::UMG_HorizontalBoxSlot_PaddingTo(C, S, FMargin(1, 2, 3, 4), 1.0f);
		 }, TEXT("1 2 3 4")},
		{"OverlaySlot padding", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UOverlaySlot* S = NewObject<UOverlaySlot>(W);
			 Read = [S] { return VessaTweenUMG_Str(S->Padding); };
			 return UVessaTweenBPLibrary::UMG_OverlaySlot_PaddingTo(C, S, FMargin(1, 2, 3, 4), 1.0f);
		 }, TEXT("1 2 3 4")},
		{"VerticalBoxSlot padding", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UVerticalBoxSlot* S = NewObject<UVerticalBoxSlot>(W);
			 Read = [S] { return VessaTweenUMG_Str(S->Padding); };
			 return UVessaTweenBPLibrary::UMG_VerticalBoxSlot_PaddingTo(C, S, FMargin(1, 2, 3, 4), 1.0f);
		 }, TEXT("1 2 3 4")},
		{"Border content colour", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UBorder* B = NewObject<UBorder>(W);
			 Read = [B] { return VessaTweenUMG_Str(B->GetContentColorAndOpacity()); };
			 return UVessaTweenBPLibrary::UMG_Border_ContentColorAndOpacityTo(C, B, FLinearColor(0.5f, 0.25f, 0, 1), 1.0f);
		 }, TEXT("0.5 0.25 0 1")},
		{"Button colour", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UButton* B = NewObject<UButton>(W);
			 Read = [B] { return VessaTweenUMG_Str(B->ColorAndOpacity); };
			 return UVessaTweenBPLibrary::UMG_Button_ColorAndOpacityTo(C, B, FLinearColor(0.5f, 0.25f, 0, 1), 1.0f);
		 }, TEXT("0.5 0.25 0 1")},
		{"User widget colour", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UUserWidget* U = CreateWidget<UUserWidget>(W, UUserWidget::StaticClass());
			 Read = [U] { return VessaTweenUMG_Str(U->ColorAndOpacity); };
			 return UVessaTweenBPLibrary::UMG_UserWidget_ColorAndOpacityTo(C, U, FLinearColor(0.5f, 0.25f, 0, 1), 1.0f);
		 }, TEXT("0.5 0.25 0 1")},
		{"Canvas slot position", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UCanvasPanelSlot* S = NewObject<UCanvasPanelSlot>(W);
			 Read = [S] { return VessaTweenUMG_Str(S->GetPosition()); };
			 return UVessaTweenBPLibrary::UMG_CanvasPanelSlot_PositionTo(C, S, FVector2D(30, -40), 1.0f);
		 }, TEXT("30 -40")},
		{"Canvas slot size", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UCanvasPanelSlot* S = NewObject<UCanvasPanelSlot>(W);
			 Read = [S] { return VessaTweenUMG_Str(S->GetSize()); };
			 return UVessaTweenBPLibrary::UMG_CanvasPanelSlot_SizeTo(C, S, FVector2D(30, 40), 1.0f);
		 }, TEXT("30 40")},
		{"Render scale", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UImage* I = NewObject<UImage>(W);
			 // Scale, shear, translation and angle share one render transform. The part after the
			 // bar shows that writing one of them left a neighbour at its default.
			 Read = [I] { return VessaTweenUMG_Str(I->GetRenderTransform().Scale) + TEXT(" | ") + VessaTweenUMG_Str(I->GetRenderTransform().Shear); };
			 return UVessaTweenBPLibrary::UMG_RenderTransform_ScaleTo(C, I, FVector2D(2, 3), 1.0f);
		 }, TEXT("2 3 | 0 0")},
		{"Render shear", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UImage* I = NewObject<UImage>(W);
			 Read = [I] { return VessaTweenUMG_Str(I->GetRenderTransform().Shear) + TEXT(" | ") + VessaTweenUMG_Str(I->GetRenderTransform().Scale); };
			 return UVessaTweenBPLibrary::UMG_RenderTransform_ShearTo(C, I, FVector2D(0.5, -0.5), 1.0f);
		 }, TEXT("0.5 -0.5 | 1 1")},
		{"Render translation", [](UObject* C, UWorld* W, std::function<FString()>& Read) {
			 UImage* I = NewObject<UImage>(W);
			 Read = [I] { return VessaTweenUMG_Str(I->GetRenderTransform().Translation) + TEXT(" | ") + VessaTweenUMG_Str(I->GetRenderTransformAngle()); };
			 return UVessaTweenBPLibrary::UMG_RenderTransform_TranslationTo(C, I, FVector2D(7, 8), 1.0f);
		 }, TEXT("7 8 | 0")},
	};
	for (const FVessaTweenUMG_Case& Case : Cases)
	{
		std::function<FString()> Read;
		UVessaTweener* T = Case.Start(Target, World, Read);
		ASSERT_NE(T, nullptr) << Case.Name;
		// Two frames of 0.6 s pass the one second duration, so the tween must stop at the end
		// value and not run 20% beyond it.
		Frame(0.6f);
		Frame(0.6f);
		EXPECT_EQ(Read(), Case.Expected) << Case.Name;
	}
}
