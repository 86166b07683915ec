#include "Components/UIButton.h"
#include "Event/VessaPointerEventData.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Interaction/UITextHyperlink.h"
#include "VessaInteractionTestTypes.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

namespace
{
// Two links of the same width side by side in a 400 x 40 rich text, "AAAA   BBBB", drawn with
// DejaVu Sans; the links' own stops exist since the world is a game world. The gap is wide
// enough that the text's padded link boxes do not meet in it.
class FUITextHyperlinkTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Font = NewObject<UVessaUIFontData_Bitmap>();
		Font->AddToRoot();
		Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
		Para = AddWidget(TEXT("Para"));
		Para->SetWidth(400.f);
		Para->SetHeight(40.f);
		Visual = static_cast<UVessaText*>(Para->CreateNewVisual(UVessaText::StaticClass()));
		Visual->SetFont(Font);
		Visual->SetFontSize(20.f);
		Visual->SetRichText(true);
		SetText(TEXT("<a=a>AAAA</a>   <a=b>BBBB</a>"));
		Link = Para->AddComponent<UUITextHyperlink>();
		Visual->OnHyperlinkClicked.AddLambda([this](FName Id) { Events.Add(TEXT("link:") + Id.ToString()); });
		StartTree();
		Settle();
	}
	void TearDown() override
	{
		Font->RemoveFromRoot();
		FInteractionWorld::TearDown();
	}

	void SetText(const TCHAR* Text) { Visual->SetText(FText::FromString(Text)); }
	// Stops are placed from the geometry the canvas built in the frame before, so a change
	// reaches them one frame after it is drawn.
	void Settle()
	{
		Frame();
		Frame();
	}
	// The world point at the middle of a link tag, or of the gap before tag index 1.
	FVector MiddleOf(int32 TagIndex)
	{
		FVessaTextLocalBox Box;
		EXPECT_TRUE(Visual->GetHyperlinkBounds(TagIndex, Box));
		return Para->GetWorldTransform().TransformPosition(FVector(0.0, (Box.Min.X + Box.Max.X) * 0.5, (Box.Min.Y + Box.Max.Y) * 0.5));
	}
	FVector Gap()
	{
		FVessaTextLocalBox A, B;
		EXPECT_TRUE(Visual->GetHyperlinkBounds(0, A));
		EXPECT_TRUE(Visual->GetHyperlinkBounds(1, B));
		return Para->GetWorldTransform().TransformPosition(FVector(0.0, (A.Max.X + B.Min.X) * 0.5, (A.Min.Y + A.Max.Y) * 0.5));
	}
	UVessaPointerEventData* At(const FVector& Point)
	{
		UVessaPointerEventData* Event = Pointer();
		Event->WorldPoint = Point;
		return Event;
	}
	// The colour a tag carries, or "none".
	FString ColourOf(int32 TagIndex)
	{
		FColor Colour;
		return Visual->GetTagColorOverride(TagIndex, Colour) ? Colour.ToString() : FString(TEXT("none"));
	}

	UVessaUIFontData_Bitmap* Font = nullptr;
	UVessaWidget* Para = nullptr;
	UVessaText* Visual = nullptr;
	UUITextHyperlink* Link = nullptr;
};
}

TEST_F(FUITextHyperlinkTest, AClickOnALinkIsTakenAndBetweenLinksBubblesOnlyByTheFlag)
{
	EXPECT_FALSE(Link->OnPointerClick_Implementation(At(MiddleOf(1)))) << "a clicked link is consumed";
	EXPECT_EQ(Take(), TArray<FString>({TEXT("link:b")}));

	EXPECT_TRUE(Link->OnPointerClick_Implementation(At(Gap())));
	Link->bAllowEventBubbleUpWhenNoLinkHit = false;
	EXPECT_FALSE(Link->OnPointerClick_Implementation(At(Gap())));
	EXPECT_TRUE(Take().IsEmpty()) << "no link between the links";
	EXPECT_TRUE(Link->OnPointerClick_Implementation(nullptr)) << "no event, nothing taken";
}

TEST_F(FUITextHyperlinkTest, ThePressedColourWinsOverHoverAndOneLinkIsColouredAtATime)
{
	Link->SetUseHoverColor(true);
	Link->SetUsePressedColor(true);
	const FString Hover = Link->GetHoverColor().ToString();
	const FString Pressed = Link->GetPressedColor().ToString();

	UVessaPointerEventData* Mouse = At(MiddleOf(0));
	Link->OnPointerEnter_Implementation(Mouse);
	EXPECT_EQ(ColourOf(0), Hover);
	Link->OnPointerDown_Implementation(Mouse);
	EXPECT_EQ(ColourOf(0), Pressed);
	Link->OnPointerUp_Implementation(Mouse);
	EXPECT_EQ(ColourOf(0), Hover);

	// The pointer moves on to the other link: it takes the colour on the next tick, alone.
	Mouse->WorldPoint = MiddleOf(1);
	Frame();
	EXPECT_EQ(ColourOf(1), Hover);
	EXPECT_EQ(ColourOf(0), TEXT("none"));

	// Another pointer leaving changes nothing; this one leaving clears the colour.
	Link->OnPointerExit_Implementation(Pointer(101));
	EXPECT_EQ(ColourOf(1), Hover);
	Link->OnPointerExit_Implementation(Mouse);
	EXPECT_EQ(ColourOf(1), TEXT("none"));
	EXPECT_EQ(Link->GetHoveredLinkIndex(), -1);
}

TEST_F(FUITextHyperlinkTest, AfterAnEditTheHoverFollowsTheLinkUnderTheStillPointer)
{
	Link->SetUseHoverColor(true);
	Link->OnPointerEnter_Implementation(At(MiddleOf(1)));
	ASSERT_EQ(Link->GetHoveredLinkIndex(), 1);

	// The first word stops being a link: the same place now shows tag 0.
	SetText(TEXT("AAAA   <a=b>BBBB</a>"));
	Frame();
	EXPECT_EQ(Link->GetHoveredLinkIndex(), 0);
	EXPECT_EQ(ColourOf(0), Link->GetHoverColor().ToString());
	EXPECT_EQ(ColourOf(1), TEXT("none"));
}

TEST_F(FUITextHyperlinkTest, EachLinkHasAStopPlacedOnItThatFollowsTheTags)
{
	ASSERT_EQ(Link->LinkStops.Num(), 2);
	UVessaWidget* First = Link->GetLinkStop(0);
	UVessaWidget* Second = Link->GetLinkStop(1);
	ASSERT_TRUE(First && Second);
	EXPECT_EQ(First->GetDisplayName(), TEXT("Link_a"));
	EXPECT_EQ(Second->GetDisplayName(), TEXT("Link_b"));
	EXPECT_EQ(Second->GetParent(), Para);
	EXPECT_TRUE(Second->GetWidgetActive());
	FVessaTextLocalBox Box;
	ASSERT_TRUE(Visual->GetHyperlinkBounds(1, Box));
	const FVector2D Centre = Para->GetLocalSpaceCenter();
	EXPECT_NEAR(Second->GetAnchoredPosition().X, (Box.Min.X + Box.Max.X) * 0.5 - Centre.X, 0.01);
	EXPECT_NEAR(Second->GetAnchoredPosition().Y, (Box.Min.Y + Box.Max.Y) * 0.5 - Centre.Y, 0.01);
	EXPECT_NEAR(Second->GetWidth(), Box.Max.X - Box.Min.X, 0.01);
	EXPECT_NEAR(Second->GetHeight(), Box.Max.Y - Box.Min.Y, 0.01);

	// A stop's button clicks its link, as a key or gamepad press on it would.
	Second->GetComponent<UUIButton>()->OnClickNative.Broadcast();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("link:b")}));

	// The first link goes: one stop is destroyed, the one left takes the remaining link's name
	// and place.
	SetText(TEXT("AAAA   <a=b>BBBB</a>"));
	Settle();
	ASSERT_EQ(Link->LinkStops.Num(), 1);
	EXPECT_EQ(Link->LinkStops[0].Get(), First);
	EXPECT_EQ(First->GetDisplayName(), TEXT("Link_b"));
	EXPECT_EQ(Second->GetParent(), nullptr) << "the extra stop was destroyed";
	EXPECT_EQ(Link->GetLinkStop(0), First);
	EXPECT_NEAR(First->GetAnchoredPosition().X, (Box.Min.X + Box.Max.X) * 0.5 - Centre.X, 0.01);
	First->GetComponent<UUIButton>()->OnClickNative.Broadcast();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("link:b")}));

	// Without focus stops there are none.
	Link->SetLinksAreFocusStops(false);
	EXPECT_TRUE(Link->LinkStops.IsEmpty());
	EXPECT_EQ(First->GetParent(), nullptr);
	EXPECT_EQ(Link->GetLinkStop(0), nullptr);
}

TEST_F(FUITextHyperlinkTest, ALinkCutOffByTheOverflowHasAnInactiveStop)
{
	// Narrow enough that the second link wraps onto a line the height cuts away.
	Para->SetWidth(70.f);
	Para->SetHeight(26.f);
	Visual->SetOverflowType(EVessaUITextOverflowType::Truncate);
	Settle();
	FVessaTextLocalBox Box;
	ASSERT_TRUE(Visual->GetHyperlinkBounds(0, Box));
	ASSERT_FALSE(Visual->GetHyperlinkBounds(1, Box)) << "the fixture must cut the second link away";
	ASSERT_EQ(Link->LinkStops.Num(), 2);
	EXPECT_TRUE(Link->GetLinkStop(0)->GetWidgetActive());
	EXPECT_FALSE(Link->GetLinkStop(1)->GetWidgetActive());

	Para->SetWidth(400.f);
	Settle();
	EXPECT_TRUE(Link->GetLinkStop(1)->GetWidgetActive()) << "back in view, the stop is back";
}

TEST_F(FUITextHyperlinkTest, RemovingTheComponentTakesItsStopsAndColourAlong)
{
	Link->SetUseHoverColor(true);
	Link->OnPointerEnter_Implementation(At(MiddleOf(0)));
	ASSERT_EQ(ColourOf(0), Link->GetHoverColor().ToString());
	UVessaWidget* First = Link->GetLinkStop(0);
	ASSERT_NE(First, nullptr);

	Para->RemoveComponent(Link);
	Frame();
	EXPECT_EQ(First->GetParent(), nullptr) << "a stop left behind would still take focus";
	EXPECT_EQ(Para->GetChildren().Num(), 0);
	EXPECT_EQ(ColourOf(0), TEXT("none"));
}
