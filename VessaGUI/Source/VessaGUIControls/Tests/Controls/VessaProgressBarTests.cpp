/*
 * Checks the geometry and timing of a progress bar and a throbber by advancing frames by chosen
 * lengths and reading back the widgets they lay out. The bar's fill is compared as one line of
 * text holding anchor, position and size, so a mismatch shows the whole placement. The throbber is
 * judged by where its pieces sit and which one is brightest. Both controls are made through the
 * type name lookup and use an inline style, so the numbers depend on the style defaults and on
 * what each test sets.
 */
#include "Controls/VessaProgressBar.h"
#include "Controls/VessaThrobber.h"

#include "Interaction/VessaInteractionTestTypes.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaControlTypeLookup.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Prints with %g, which drops trailing zeros and keeps six significant digits, so small float
// noise does not upset the string comparisons.
std::string VessaProgressBarTests_Placement(const UVessaWidget* Widget)
{
	return TCHAR_TO_UTF8(*FString::Printf(TEXT("anchor (%g, %g) position (%g, %g) size (%g, %g)"), Widget->GetAnchorMin().X, Widget->GetAnchorMin().Y,
		Widget->GetAnchoredPosition().X, Widget->GetAnchoredPosition().Y, Widget->GetSizeDelta().X, Widget->GetSizeDelta().Y));
}

// A progress bar made by its type name, 100 wide; its inline style makes the track 10 high.
class FVessaProgressBarTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		// Asking by name also proves that the name is registered to this exact class, before any
		// layout is tested.
		UClass* BarClass = VessaControlTypeLookup_ClassOf(TEXT("ProgressBar"));
		ASSERT_EQ(BarClass, UVessaProgressBar::StaticClass());
		Bar = MakeControl<UVessaProgressBar>(BarClass);
		ASSERT_NE(Bar, nullptr);
		Bar->SetWidth(100.0f);
		// The inline source has to be chosen for the style set below to be the one the bar draws
		// from.
		Bar->SetStyleSource(EVessaUIStyleSource::Inline);
		FVessaProgressBarStyle Tall;
		Tall.Height = 10.0f;
		Bar->SetStyle(Tall);
	}

	std::string Fill() const { return VessaProgressBarTests_Placement(Bar->GetFillNode()); }

	UVessaProgressBar* Bar = nullptr;
};

// A throbber made by its type name, drawn from its inline style.
class FVessaThrobberTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		UClass* ThrobberClass = VessaControlTypeLookup_ClassOf(TEXT("Throbber"));
		ASSERT_EQ(ThrobberClass, UVessaThrobber::StaticClass());
		Throbber = MakeControl<UVessaThrobber>(ThrobberClass);
		ASSERT_NE(Throbber, nullptr);
		Throbber->SetStyleSource(EVessaUIStyleSource::Inline);
	}

	// Rounds to six decimals so that sine and cosine leftovers, such as 1e-15 in place of 0, do
	// not break the exact array comparison.
	TArray<FVector2D> Positions() const
	{
		TArray<FVector2D> Out;
		for (const UVessaWidget* Piece : Throbber->GetPieceNodes())
		{
			const FVector2D At = Piece->GetAnchoredPosition();
			Out.Add(FVector2D(FMath::RoundToDouble(At.X * 1e6) / 1e6, FMath::RoundToDouble(At.Y * 1e6) / 1e6));
		}
		return Out;
	}

	// Returns the index of the most opaque piece, or -1 when there are none. The strict comparison
	// gives a tie to the lowest index. On the way it also expects each opacity to lie between 0.15
	// and 1, with a little room for rounding.
	int32 Brightest() const
	{
		int32 Best = -1;
		float BestOpacity = -1.0f;
		for (int32 Index = 0; Index < Throbber->GetPieceNodes().Num(); ++Index)
		{
			const float Opacity = Throbber->GetPieceNodes()[Index]->GetRenderOpacity();
			EXPECT_GE(Opacity, 0.15f - 1e-6f);
			EXPECT_LE(Opacity, 1.0f + 1e-6f);
			if (Opacity > BestOpacity)
			{
				BestOpacity = Opacity;
				Best = Index;
			}
		}
		return Best;
	}

	UVessaThrobber* Throbber = nullptr;
};
}

TEST_F(FVessaProgressBarTest, TheFillGrowsFromItsEdgeInsideTheBorderPadding)
{
	EXPECT_TRUE(Bar->GetUnboundRequiredParts().IsEmpty());
	EXPECT_FLOAT_EQ(Bar->GetHeight(), 10.0f);
	FVessaProgressBarStyle Padded = Bar->GetStyle();
	// The order is left, top, right, bottom. Four different values make a mixed-up side show in
	// the results.
	Padded.BorderPadding = FMargin(2.0f, 1.0f, 4.0f, 3.0f);
	Bar->SetStyle(Padded);
	Bar->SetPercent(0.5f);

	// Y points up here. Across the fill direction the fill is centred in the padded area, so a
	// horizontal one moves by (3 - 1) / 2 = 1 upwards and a vertical one by (2 - 4) / 2 = -1.
	// Along the direction the offset is the padding of the starting edge: 2, -4, 3 or -1.
	struct FCase
	{
		EVessaProgressFillType Type;
		const char* Expected;
	};
	// Horizontal: 94 of the 100 are left, 47 of them filled, 6 of the 10 across. Vertical: 6 of
	// the 10 are left, 3 filled, 94 across, centred 1 to the left.
	const FCase Cases[] = {
		{EVessaProgressFillType::LeftToRight, "anchor (0, 0.5) position (2, 1) size (47, 6)"},
		{EVessaProgressFillType::RightToLeft, "anchor (1, 0.5) position (-4, 1) size (47, 6)"},
		{EVessaProgressFillType::BottomToTop, "anchor (0.5, 0) position (-1, 3) size (94, 3)"},
		{EVessaProgressFillType::TopToBottom, "anchor (0.5, 1) position (-1, -1) size (94, 3)"},
	};
	for (const FCase& Case : Cases)
	{
		Bar->SetFillType(Case.Type);
		EXPECT_EQ(Fill(), Case.Expected);
		// With the pivot on the anchor the starting edge stays put when the size changes, so the
		// fill grows away from it only.
		EXPECT_EQ(Bar->GetFillNode()->GetPivot(), Bar->GetFillNode()->GetAnchorMin()) << Case.Expected;
	}

	Bar->SetFillType(EVessaProgressFillType::LeftToRight);
	// The percent is limited to 0 to 1 when the fill is laid out, not when it is stored: 1.5 fills
	// all 94 and -1 fills nothing.
	Bar->SetPercent(1.5f);
	EXPECT_FLOAT_EQ(Bar->GetPercent(), 1.5f) << "stored as given";
	EXPECT_EQ(Fill(), "anchor (0, 0.5) position (2, 1) size (94, 6)");
	Bar->SetPercent(-1.0f);
	EXPECT_EQ(Fill(), "anchor (0, 0.5) position (2, 1) size (0, 6)");

	// The track's own size changes lay the fill out again.
	Bar->SetPercent(0.5f);
	// No setter for the percent follows, so the new width alone must cause the layout: (200 - 6) *
	// 0.5 = 97.
	Bar->SetWidth(200.0f);
	EXPECT_EQ(Fill(), "anchor (0, 0.5) position (2, 1) size (97, 6)");
}

TEST_F(FVessaProgressBarTest, AMarqueeSegmentCrossesTheTrackOncePerDurationWhileItTicks)
{
	EXPECT_FALSE(Bar->GetWantsTick());
	Bar->SetIsMarquee(true);
	EXPECT_TRUE(Bar->GetWantsTick());
	// The segment is a quarter of the 100 wide track and starts fully outside it, at -25. One
	// crossing therefore covers 125, from -25 to 100.
	EXPECT_EQ(Fill(), "anchor (0, 0.5) position (-25, 0) size (25, 10)") << "enters from before the start";
	// Half of the duration, so half of the way: -25 + 62.5 = 37.5. The second half brings the time
	// back to its start.
	Frame(0.75f);
	EXPECT_EQ(Fill(), "anchor (0, 0.5) position (37.5, 0) size (25, 10)");
	Frame(0.75f);
	EXPECT_EQ(Fill(), "anchor (0, 0.5) position (-25, 0) size (25, 10)") << "starts over";

	// Moves the time off zero first, so that the check below proves that switching the marquee off
	// resets it.
	Frame(0.3f);
	Bar->SetIsMarquee(false);
	EXPECT_FALSE(Bar->GetWantsTick());
	EXPECT_FLOAT_EQ(Bar->GetMarqueeTime(), 0.0f);
	// The fraction is held between 0.01 and 1, so the segment never vanishes or outgrows the
	// track. The duration below only has a floor of 0.
	Bar->SetMarqueeFraction(0.0f);
	EXPECT_FLOAT_EQ(Bar->GetMarqueeFraction(), 0.01f);
	Bar->SetMarqueeFraction(3.0f);
	EXPECT_FLOAT_EQ(Bar->GetMarqueeFraction(), 1.0f);
	Bar->SetMarqueeDuration(-2.0f);
	EXPECT_FLOAT_EQ(Bar->GetMarqueeDuration(), 0.0f);
}

TEST_F(FVessaProgressBarTest, ARadialBarIsARingFilledByAnAngleAndNeverTicks)
{
	Bar->SetPercent(0.25f);
	Bar->SetShape(EVessaProgressShape::Radial);
	// The radial shape takes its own square size in place of the 100 by 10 set up for the straight
	// bar.
	EXPECT_EQ(Bar->GetSize(), FVector2D(64.0, 64.0));
	const UVessaRectBlock* Track = Cast<UVessaRectBlock>(Bar->GetTrackNode()->GetVisual());
	// With the body off and only a border a quarter wide, fully rounded corners turn the rectangle
	// into a ring.
	EXPECT_FALSE(Track->GetEnableBody());
	EXPECT_TRUE(Track->GetEnableBorder());
	EXPECT_EQ(Track->GetBorderWidthUnitMode(), EVessaRectBlockUnitMode::Percentage);
	EXPECT_FLOAT_EQ(Track->GetBorderWidth(), 0.25f);
	EXPECT_EQ(Track->GetCornerRadius(), FVector4f(1.0f, 1.0f, 1.0f, 1.0f));
	EXPECT_FALSE(Track->GetEnableRadialFill());
	const UVessaRectBlock* Ring = Cast<UVessaRectBlock>(Bar->GetFillNode()->GetVisual());
	EXPECT_TRUE(Ring->GetEnableRadialFill());
	// A rotation of -90 puts the start of the arc at the top, and a percent of 0.25 gives 0.25 *
	// 360 = 90 degrees.
	EXPECT_FLOAT_EQ(Ring->GetRadialFillRotation(), -90.0f);
	EXPECT_FLOAT_EQ(Ring->GetRadialFillAngle(), 90.0f);
	EXPECT_EQ(Fill(), "anchor (0.5, 0.5) position (0, 0) size (64, 64)");

	// The marquee flag is kept while the shape is radial but asks for no ticks. Going back to the
	// straight shape must take the flag up without setting it again.
	Bar->SetIsMarquee(true);
	EXPECT_FALSE(Bar->GetWantsTick());
	Bar->SetShape(EVessaProgressShape::Bar);
	EXPECT_TRUE(Bar->GetWantsTick()) << "the marquee runs once the bar is a bar again";
	EXPECT_TRUE(Cast<UVessaRectBlock>(Bar->GetTrackNode()->GetVisual())->GetEnableBody());
}

TEST_F(FVessaThrobberTest, ADefaultRowPulsesFromTheFirstPieceToTheLastOncePerPeriod)
{
	ASSERT_EQ(Throbber->GetPieceNodes().Num(), 3);
	EXPECT_EQ(Throbber->GetPieceNodes()[2]->GetDisplayName(), TEXT("Piece_2"));
	// Pieces stand 16 apart around the centre. The size below is two gaps plus one piece of 10: 2
	// * 16 + 10 = 42.
	EXPECT_EQ(Positions(), TArray<FVector2D>({FVector2D(-16.0, 0.0), FVector2D(0.0, 0.0), FVector2D(16.0, 0.0)}));
	EXPECT_EQ(Throbber->GetSize(), FVector2D(42.0, 10.0));
	EXPECT_TRUE(Throbber->GetWantsTick());
	EXPECT_EQ(Brightest(), 0);
	EXPECT_FLOAT_EQ(Throbber->GetPieceNodes()[0]->GetRenderOpacity(), 1.0f);
	// A third of the period moves the crest on by exactly one of the three pieces. After three
	// such frames the phase has wrapped to its start.
	Frame(1.0f / 3.0f);
	EXPECT_EQ(Brightest(), 1);
	Frame(1.0f / 3.0f);
	EXPECT_EQ(Brightest(), 2);
	Frame(1.0f / 3.0f);
	EXPECT_EQ(Brightest(), 0);
	EXPECT_NEAR(Throbber->GetPhase(), 0.0f, 1e-5f);

	Throbber->SetAnimateOpacity(false);
	EXPECT_FALSE(Throbber->GetAnimateOpacity());
	// The wave moves on during this frame, yet the pieces must all be back at full opacity and not
	// stuck at their last faded value.
	Frame(0.2f);
	for (const UVessaWidget* Piece : Throbber->GetPieceNodes())
	{
		EXPECT_FLOAT_EQ(Piece->GetRenderOpacity(), 1.0f);
	}
	Throbber->SetAnimate(false);
	EXPECT_FALSE(Throbber->GetWantsTick());
}

TEST_F(FVessaThrobberTest, ACircleStartsAtTheTopAndRunsClockwise)
{
	Throbber->SetNumberOfPieces(4);
	Throbber->SetShape(EVessaThrobberShape::Circular);
	// Four pieces are a quarter turn apart at radius 16: top, right, bottom, left. Both sides of
	// the size are 2 * 16 + 10 = 42.
	EXPECT_EQ(Positions(), TArray<FVector2D>({FVector2D(0.0, 16.0), FVector2D(16.0, 0.0), FVector2D(0.0, -16.0), FVector2D(-16.0, 0.0)}));
	EXPECT_EQ(Throbber->GetSize(), FVector2D(42.0, 42.0));
}

TEST_F(FVessaThrobberTest, ThePieceCountStaysWithinOneToThirtyTwoAndExtraPiecesAreDestroyed)
{
	Throbber->SetNumberOfPieces(0);
	EXPECT_EQ(Throbber->GetPieceNodes().Num(), 1);
	EXPECT_EQ(Throbber->GetNumberOfPieces(), 1);
	Throbber->SetNumberOfPieces(100);
	ASSERT_EQ(Throbber->GetPieceNodes().Num(), 32);
	// Counts the real children as well as the list, so that pieces left over from an earlier count
	// would show.
	EXPECT_EQ(Throbber->GetPieceRootNode()->GetChildrenCount(), 32);
	EXPECT_TRUE(Throbber->GetPieceNodes()[31]->IsAwakeOrStarted()) << "pieces added to a running control join it";
	// Taken before the count shrinks, because index 5 is gone from the list afterwards. Its
	// lifecycle state shows that the piece was ended, not just forgotten.
	UVessaWidget* Extra = Throbber->GetPieceNodes()[5];
	Throbber->SetNumberOfPieces(2);
	EXPECT_EQ(Throbber->GetPieceNodes().Num(), 2);
	EXPECT_NE(Extra->GetLifecycleState(), EVessaWidgetLifecycleState::Started);
	// A period of 0 is raised to 0.01, which keeps a division by the period finite, and a radius
	// below 1 is raised to 1.
	Throbber->SetPeriod(0.0f);
	EXPECT_FLOAT_EQ(Throbber->GetPeriod(), 0.01f);
	Throbber->SetRadius(0.5f);
	EXPECT_FLOAT_EQ(Throbber->GetRadius(), 1.0f);
}

TEST_F(FVessaThrobberTest, PiecesFollowTheWaveInSizeWhenAsked)
{
	// No frame runs in this test, so the setters themselves must apply the wave. Each axis is
	// separate: the height stays at 10 until the vertical flag is set too.
	Throbber->SetAnimateHorizontally(true);
	// At the start piece 0 is at the crest and piece 1 a third of the way round: (cos(-120°) + 1) / 2 = 0.25.
	EXPECT_NEAR(Throbber->GetPieceNodes()[0]->GetWidth(), 10.0, 1e-5);
	EXPECT_NEAR(Throbber->GetPieceNodes()[1]->GetWidth(), 2.5, 1e-5);
	EXPECT_NEAR(Throbber->GetPieceNodes()[1]->GetHeight(), 10.0, 1e-5);
	Throbber->SetAnimateVertically(true);
	EXPECT_NEAR(Throbber->GetPieceNodes()[1]->GetHeight(), 2.5, 1e-5);
}
