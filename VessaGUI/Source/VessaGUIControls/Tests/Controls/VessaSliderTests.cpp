/*
 * Checks a slider control against the slider component inside it: range and step settings, the
 * layout of the parts in four directions, and tinting. The control keeps the settings and passes
 * them on, so some checks read the same number from both sides. SetValue reports a change, while
 * moving a limit corrects the value without an event. Settings build on one another within a test,
 * so the order of the calls matters.
 */
#include "Controls/VessaSlider.h"

#include "Interaction/VessaInteractionTestTypes.h"
#include "VessaControlTypeLookup.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// A 100 x 20 slider made by its type name; its value events land in Events in the order raised.
class FVessaSliderTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		UClass* SliderClass = VessaControlTypeLookup_ClassOf(TEXT("Slider"));
		ASSERT_EQ(SliderClass, UVessaSlider::StaticClass());
		Slider = MakeControl<UVessaSlider>(SliderClass);
		ASSERT_NE(Slider, nullptr);
		Slider->SetWidth(100.0f);
		Slider->SetHeight(20.0f);
		Slider->OnValueChangedNative.AddLambda([this](float Value) { Events.Add(FString::Printf(TEXT("native:%g"), Value)); });
		Listen(Slider->OnValueChanged, TEXT("script"), TEXT("OnFloat"));
		Listen(Slider->OnValueChangedBP, TEXT("value"), TEXT("OnFloat"));
	}

	static std::string Placement(const UVessaWidget* Widget)
	{
		return TCHAR_TO_UTF8(*FString::Printf(TEXT("anchors (%g, %g)-(%g, %g) position (%g, %g) size delta (%g, %g)"), Widget->GetAnchorMin().X,
			Widget->GetAnchorMin().Y, Widget->GetAnchorMax().X, Widget->GetAnchorMax().Y, Widget->GetAnchoredPosition().X,
			Widget->GetAnchoredPosition().Y, Widget->GetSizeDelta().X, Widget->GetSizeDelta().Y));
	}

	UVessaSlider* Slider = nullptr;
};
}

TEST_F(FVessaSliderTest, RangeChangesMoveTheValueSilentlyWhileSetValueReports)
{
	EXPECT_TRUE(Slider->GetUnboundRequiredParts().IsEmpty());
	UUISlider* Component = Slider->GetSliderBehaviour();
	ASSERT_NE(Component, nullptr);
	EXPECT_EQ(Component->GetWidget(), Slider->GetContentRoot());
	EXPECT_EQ(Component->GetFill(), Slider->GetFillNode());
	EXPECT_EQ(Component->GetHandle(), Slider->GetHandleNode());
	EXPECT_EQ(Component->GetAcceptedMouseButtons(), 1);

	Slider->SetValue(0.5f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:0.5"), TEXT("script:0.5"), TEXT("value:0.5")}));
	Slider->SetValue(0.5f);
	EXPECT_TRUE(Take().IsEmpty()) << "an unchanged value raises nothing";

	// 0.5 lies below the new minimum and is lifted to 0.7; both the getter and the property must
	// show it, with no event.
	Slider->SetMinValue(0.7f);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 0.7f);
	EXPECT_FLOAT_EQ(Slider->Value, 0.7f);
	Slider->SetMinValue(2.0f);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 2.0f) << "a minimum above the maximum wins";
	EXPECT_TRUE(Take().IsEmpty());

	// Minimum and maximum are both 2 now, so a plain (value - min) / (max - min) would divide by
	// zero; the expected answer is 0.
	Slider->SetMaxValue(2.0f);
	EXPECT_FLOAT_EQ(Slider->GetNormalizedValue(), 0.0f) << "an empty range";
	Slider->SetMinValue(0.0f);
	Slider->SetMaxValue(4.0f);
	Slider->SetValue(1.0f);
	EXPECT_FLOAT_EQ(Slider->GetNormalizedValue(), 0.25f);
	Slider->SetValue(1.4f);
	// Turning whole numbers on rounds the value already held, 1.4 to 1, without waiting for the
	// next SetValue.
	Slider->SetWholeNumbers(true);
	EXPECT_FLOAT_EQ(Slider->Value, 1.0f);
	// Drops the events of the SetValue calls above, so the check after the new style sees only
	// later ones.
	Take();

	Slider->SetStepSize(-1.0f);
	EXPECT_FLOAT_EQ(Slider->GetStepSize(), 0.0f);
	EXPECT_FLOAT_EQ(Component->GetStepSize(), 0.0f);
	// A new style re-applies every stored setting without a value event.
	Slider->SetStyle(FVessaSliderStyle());
	EXPECT_TRUE(Take().IsEmpty());
	// The maximum of 4 was set by hand above, so finding it here shows that the setting outlived
	// the new style.
	EXPECT_FLOAT_EQ(Component->GetMaxValue(), 4.0f);
}

TEST_F(FVessaSliderTest, PartsLieAcrossTheTrackAndAnIndentedHandleStaysInsideItsEnds)
{
	struct FCase
	{
		EUISliderDirectionType Direction;
		bool bIndent;
		const char* Track;
		const char* HandleArea;
	};
	// The handle is 18 across. Indented, its area is 18 shorter, 9 at each end, so a handle
	// centred on the end of the area stops at the end of the track; a length of 100 leaves 100 -
	// 18 = 82 of travel. Without the indent the area keeps the full length.
	const FCase Cases[] = {
		{EUISliderDirectionType::LeftToRight, true, "anchors (0, 0.5)-(1, 0.5) position (0, 0) size delta (0, 6)",
			"anchors (0, 0.5)-(1, 0.5) position (0, 0) size delta (-18, 18)"},
		{EUISliderDirectionType::RightToLeft, false, "anchors (0, 0.5)-(1, 0.5) position (0, 0) size delta (0, 6)",
			"anchors (0, 0.5)-(1, 0.5) position (0, 0) size delta (0, 18)"},
		{EUISliderDirectionType::BottomToTop, true, "anchors (0.5, 0)-(0.5, 1) position (0, 0) size delta (6, 0)",
			"anchors (0.5, 0)-(0.5, 1) position (0, 0) size delta (18, -18)"},
		{EUISliderDirectionType::TopToBottom, false, "anchors (0.5, 0)-(0.5, 1) position (0, 0) size delta (6, 0)",
			"anchors (0.5, 0)-(0.5, 1) position (0, 0) size delta (18, 0)"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.HandleArea);
		Slider->SetDirection(Case.Direction);
		Slider->SetIndentHandle(Case.bIndent);
		EXPECT_EQ(Placement(Slider->GetTrackNode()), Case.Track);
		EXPECT_EQ(Placement(Slider->GetFillAreaNode()), Case.Track);
		EXPECT_EQ(Placement(Slider->GetHandleAreaNode()), Case.HandleArea);
		EXPECT_EQ(Slider->GetHandleNode()->GetSize(), FVector2D(18.0, 18.0));
	}
	// Each radius is half the shorter side: 6 / 2 = 3 for the track, 18 / 2 = 9 for the handle,
	// and 12 / 2 = 6 for the 12 x 30 handle further down.
	EXPECT_EQ(Cast<UVessaRectBlock>(Slider->GetTrackNode()->GetVisual())->GetCornerRadius(), FVector4f(3.0f, 3.0f, 3.0f, 3.0f));
	EXPECT_EQ(Cast<UVessaRectBlock>(Slider->GetHandleNode()->GetVisual())->GetCornerRadius(), FVector4f(9.0f, 9.0f, 9.0f, 9.0f));

	// A handle brush with an image size gives the handle that size.
	FVessaSliderStyle Sized;
	Sized.HandleBrush.ImageSize = FVector2D(12.0, 30.0);
	Slider->SetStyleSource(EVessaUIStyleSource::Inline);
	Slider->SetStyle(Sized);
	EXPECT_EQ(Slider->GetHandleNode()->GetSize(), FVector2D(12.0, 30.0));
	EXPECT_EQ(Cast<UVessaRectBlock>(Slider->GetHandleNode()->GetVisual())->GetCornerRadius(), FVector4f(6.0f, 6.0f, 6.0f, 6.0f));

	// The current direction again re-applies nothing: a hand-made change survives it.
	Slider->GetHandleNode()->SetWidth(5.0f);
	// The width of 5 differs from the styled 12, so a re-applied layout would show.
	Slider->SetDirection(Slider->GetDirection());
	EXPECT_FLOAT_EQ(Slider->GetHandleNode()->GetWidth(), 5.0f);
}

TEST_F(FVessaSliderTest, TintsMultiplyTheStyleColoursChannelByChannelRoundingDown)
{
	Slider->SetSliderBarColor(FColor(128, 128, 128, 128));
	Slider->SetSliderHandleColor(FColor(128, 64, 255, 255));
	// 52 x 128 / 255 = 26.1, 57 x 128 / 255 = 28.6, 70 x 128 / 255 = 35.1.
	EXPECT_EQ(Slider->GetTrackNode()->GetVisual()->GetColor(), FColor(26, 28, 35, 128));
	EXPECT_EQ(Slider->GetFillNode()->GetVisual()->GetColor(), FColor(0, 119, 255, 255)) << "the fill is not tinted";
	UUISlider* Component = Slider->GetSliderBehaviour();
	// The handle's normal colour is white before tinting, so the tint itself comes through
	// unchanged.
	EXPECT_EQ(Component->GetNormalColor(), FColor(128, 64, 255, 255));
	// 200 x 128 / 255 = 100.4, 212 x 64 / 255 = 53.2.
	EXPECT_EQ(Component->GetHoveredColor(), FColor(100, 53, 236, 255));
	// The blue tint is 255 and leaves that channel alone, so 236 and 72 are the style's own
	// hovered and disabled blues.
	EXPECT_EQ(Component->GetDisabledColor(), FColor(30, 15, 72, 255));
}
