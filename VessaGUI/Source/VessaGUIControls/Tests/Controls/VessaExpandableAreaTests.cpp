/*
 * Drives one expandable area through opening, closing, animation, height cap, arrow marks, slots
 * and focus, and checks its height, alpha, clipping and events after each step. The fixture
 * removes the content padding, so the expected height is always 32 for the header plus the visible
 * part of the content. Three listeners write into one event list, which Take() hands over and
 * empties, so a case calls it first to drop the events of its own setup. Animated cases move time
 * forward by hand with Frame().
 */
#include "Controls/VessaExpandableArea.h"

#include "Core/VessaControlNames.h"
#include "Core/VessaUIInputServices.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaPanelSlot.h"
#include "Visuals/VessaText.h"

class FVessaExpandableAreaTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Area = MakeControl<UVessaExpandableArea>();
		ASSERT_NE(Area, nullptr);
		// Without padding the visible height is the content's own, which keeps the numbers plain.
		FVessaExpandableAreaStyle Plain;
		Plain.ContentPadding = FMargin(0.0f, 0.0f, 0.0f, 0.0f);
		Area->SetStyle(Plain);
		// The prefixes tell the three listeners apart in the shared list, so a case can check the
		// order in which they fire as well as the values.
		Area->OnExpansionChangedNative.AddLambda([this](bool bExpanded) { Events.Add(bExpanded ? TEXT("native:open") : TEXT("native:closed")); });
		Listen(Area->OnExpansionChanged, TEXT("script"), TEXT("OnBool"));
		Listen(Area->OnValueChangedBP, TEXT("value"), TEXT("OnBool"));
	}

	// A content item whose size box reports Height, so that it measures like real content.
	UVessaWidget* AddItem(const TCHAR* Name, float Height)
	{
		// The height is set both on the size box and on the widget, and the item joins the content
		// node last, when it already has its final size.
		UVessaWidget* Item = NewObject<UVessaWidget>(World);
		Item->SetDisplayName(Name);
		auto* Box = Cast<UVessaLayoutContainerSizeBox>(Item->CreateNewLayoutContainer(UVessaLayoutContainerSizeBox::StaticClass()));
		Box->SetOverrideHeight(true);
		Box->SetHeightOverride(Height);
		Item->SetHeight(Height);
		Item->SetParent(Area->GetContentNode());
		return Item;
	}

	// A missing text visual gives a readable word instead of a null access, so the comparison
	// fails with a clear message.
	FString ArrowText() const
	{
		const UVessaText* Text = Cast<UVessaText>(Area->GetArrowNode()->GetVisual());
		return Text ? Text->GetText().ToString() : FString(TEXT("no text"));
	}

	UVessaExpandableArea* Area = nullptr;
};

TEST_F(FVessaExpandableAreaTest, TheHeaderTogglesAtOnceWithoutDurationAndEveryEventFiresInOrder)
{
	EXPECT_TRUE(Area->GetUnboundRequiredParts().IsEmpty());
	EXPECT_EQ(Area->GetNativeSlotNames(), TArray<FName>({FName(TEXT("Content")), FName(TEXT("Header"))}));
	AddItem(TEXT("Item"), 100.0f);
	// A maximum of 0 means no cap, so the whole 100 of content shows.
	Area->SetMaxHeight(0.0f);
	Area->SetLabel(FText::FromString(TEXT("Deck")));
	EXPECT_TRUE(Area->GetIsExpanded());
	EXPECT_EQ(ArrowText(), TEXT("-"));
	EXPECT_FALSE(Area->GetArrowMarkNode()->GetWidgetActive()) << "no mark image: the text arrow shows";
	EXPECT_EQ(Cast<UVessaText>(Area->GetLabelNode()->GetVisual())->GetText().ToString(), TEXT("Deck"));
	EXPECT_FLOAT_EQ(Area->GetHeight(), 32.0f + 100.0f);

	// Raising the header's click delegate directly stands in for a pointer click and needs no
	// input setup.
	Area->GetHeaderBehaviour()->OnClickNative.Broadcast();
	EXPECT_FALSE(Area->GetIsExpanded());
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:closed"), TEXT("script:false"), TEXT("value:false")}));
	EXPECT_FLOAT_EQ(Area->GetExpansionAlpha(), 0.0f);
	EXPECT_FALSE(Area->IsExpansionAnimating());
	EXPECT_FALSE(Area->GetWantsTick()) << "no duration, no tick";
	EXPECT_FALSE(Area->GetContentNode()->GetWidgetActive());
	EXPECT_EQ(ArrowText(), TEXT("+"));
	EXPECT_FLOAT_EQ(Area->GetHeight(), 32.0f);

	Area->SetIsExpanded(false);
	EXPECT_TRUE(Take().IsEmpty()) << "the current state raises nothing";
	Area->ToggleExpansion();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:open"), TEXT("script:true"), TEXT("value:true")}));
	EXPECT_FLOAT_EQ(Area->GetHeight(), 132.0f);
}

TEST_F(FVessaExpandableAreaTest, ALinearAnimationReversesFromWhereItIs)
{
	AddItem(TEXT("Item"), 100.0f);
	// The area is closed before it gets a duration, so this change completes at once and leaves a
	// settled closed state to animate from.
	Area->SetIsExpanded(false);
	Area->SetExpansionDuration(0.5f);
	// Drops the events of that closing; the list checked at the end then holds the three animated
	// changes alone.
	Take();

	Area->SetIsExpanded(true);
	EXPECT_TRUE(Area->IsExpansionAnimating());
	EXPECT_TRUE(Area->GetWantsTick());
	EXPECT_FLOAT_EQ(Area->GetExpansionAlpha(), 0.0f) << "starts from the closed end";
	EXPECT_TRUE(Area->GetContentNode()->GetWidgetActive()) << "shown while it opens";
	EXPECT_EQ(Area->GetContentNode()->GetClipping(), EVessaWidgetClipping::ClipToBounds);
	// Two frames of 0.1 s are 0.2 of 0.5 s, so alpha is 0.4 and 40 of the 100 content units show.
	Frame(0.1f);
	Frame(0.1f);
	EXPECT_NEAR(Area->GetExpansionAlpha(), 0.4f, 1e-5f);
	EXPECT_NEAR(Area->GetHeight(), 32.0f + 40.0f, 1e-3f);

	// Closing at 0.2 s runs back from 0.4 and is over after 0.2 s more.
	Area->SetIsExpanded(false);
	// Turning round must not jump: alpha keeps its value until the next frame moves it.
	EXPECT_NEAR(Area->GetExpansionAlpha(), 0.4f, 1e-5f);
	Frame(0.1f);
	EXPECT_NEAR(Area->GetExpansionAlpha(), 0.2f, 1e-5f);
	EXPECT_TRUE(Area->IsExpansionAnimating());
	Frame(0.1f);
	EXPECT_FLOAT_EQ(Area->GetExpansionAlpha(), 0.0f);
	EXPECT_FALSE(Area->IsExpansionAnimating());
	EXPECT_FALSE(Area->GetWantsTick());
	EXPECT_FALSE(Area->GetContentNode()->GetWidgetActive());
	// Clipping is needed only while part of the content is hidden; with no cap and no animation it
	// goes back to inheriting.
	EXPECT_EQ(Area->GetContentNode()->GetClipping(), EVessaWidgetClipping::Inherit);
	EXPECT_FLOAT_EQ(Area->GetHeight(), 32.0f);

	// A full open takes the whole duration and ends at the full height.
	Area->SetIsExpanded(true);
	for (int32 Step = 0; Step < 4; ++Step)
	{
		Frame(0.1f);
	}
	EXPECT_TRUE(Area->IsExpansionAnimating()) << "0.4 s of 0.5";
	Frame(0.1f);
	// Five steps of 0.1 s may add up to slightly less than 0.5, so a sixth makes sure the end is
	// passed; alpha must still stop at exactly 1.
	Frame(0.1f);
	EXPECT_FALSE(Area->IsExpansionAnimating());
	EXPECT_FLOAT_EQ(Area->GetExpansionAlpha(), 1.0f);
	EXPECT_FLOAT_EQ(Area->GetHeight(), 132.0f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:open"), TEXT("script:true"), TEXT("value:true"), TEXT("native:closed"), TEXT("script:false"),
						  TEXT("value:false"), TEXT("native:open"), TEXT("script:true"), TEXT("value:true")}))
		<< "one change, one set of events; the ticks add none";
}

TEST_F(FVessaExpandableAreaTest, TheCapLimitsAndClipsTheContent)
{
	AddItem(TEXT("Tall"), 300.0f);
	struct FCase
	{
		float MaxHeight;
		float Height;
		EVessaWidgetClipping Clipping;
	};
	// With 300 of content, a cap of 200 gives 32 + 200 = 232, while 0 and -5 both mean no cap and
	// give 332. A cap of 500 does not shorten anything, yet the content is still clipped, because
	// clipping follows the presence of a cap and not whether it is reached.
	for (const FCase& Case : {FCase{200.0f, 232.0f, EVessaWidgetClipping::ClipToBounds}, FCase{0.0f, 332.0f, EVessaWidgetClipping::Inherit},
			 FCase{500.0f, 332.0f, EVessaWidgetClipping::ClipToBounds}, FCase{-5.0f, 332.0f, EVessaWidgetClipping::Inherit}})
	{
		Area->SetMaxHeight(Case.MaxHeight);
		EXPECT_FLOAT_EQ(Area->GetMaxHeight(), FMath::Max(Case.MaxHeight, 0.0f));
		EXPECT_FLOAT_EQ(Area->GetHeight(), Case.Height) << "max " << Case.MaxHeight;
		EXPECT_EQ(Area->GetContentNode()->GetClipping(), Case.Clipping) << "max " << Case.MaxHeight;
	}

	// A capped area still animates over its capped height, though the measurement is cut short.
	Area->SetMaxHeight(200.0f);
	Area->SetExpansionDuration(0.5f);
	Area->SetIsExpanded(false);
	// Half the duration leaves half of the capped 200, so 100 shows; measured against the full 300
	// it would be 150.
	Frame(0.25f);
	EXPECT_NEAR(Area->GetHeight(), 32.0f + 100.0f, 1e-3f);
	Area->SetIsExpanded(true);
	// Opening again goes on from alpha 0.5 and adds 0.1 / 0.5 = 0.2, and 0.7 of 200 is 140.
	Frame(0.1f);
	EXPECT_NEAR(Area->GetHeight(), 32.0f + 140.0f, 1e-3f);
}

TEST_F(FVessaExpandableAreaTest, AGrowingChildResizesAnOpenAreaOnly)
{
	UVessaWidget* Item = AddItem(TEXT("Item"), 100.0f);
	ASSERT_FLOAT_EQ(Area->GetHeight(), 132.0f);
	// Changes the same two heights that AddItem sets, so the size box and the widget stay in
	// agreement.
	auto Grow = [Item](float Height) {
		Cast<UVessaLayoutContainerSizeBox>(Item->GetLayoutContainer())->SetHeightOverride(Height);
		Item->SetHeight(Height);
	};
	Grow(150.0f);
	EXPECT_FLOAT_EQ(Area->GetHeight(), 182.0f);

	Area->SetIsExpanded(false);
	// While closed, the growth must not show in the height; it counts only once the area opens, as
	// 32 + 250.
	Grow(250.0f);
	EXPECT_FLOAT_EQ(Area->GetHeight(), 32.0f);
	Area->SetIsExpanded(true);
	EXPECT_FLOAT_EQ(Area->GetHeight(), 282.0f) << "measured anew on opening";
}

TEST_F(FVessaExpandableAreaTest, AMarkImageReplacesTheTextArrowAndTakesItsSize)
{
	// Starts from the current style, which keeps the zero padding of the fixture.
	FVessaExpandableAreaStyle WithMark = Area->GetStyle();
	WithMark.ExpandedBrush.Image = White;
	WithMark.ExpandedBrush.ImageSize = FVector2D(20.0, 10.0);
	WithMark.CollapsedBrush.Image = White;
	// The fallback size for a brush without its own: the expanded brush has 20 x 10 and ignores
	// it, the collapsed one has none and uses it.
	WithMark.ArrowSize = FVector2D(12.0, 16.0);
	Area->SetStyle(WithMark);
	EXPECT_TRUE(Area->GetArrowMarkNode()->GetWidgetActive());
	EXPECT_FALSE(Area->GetArrowNode()->GetWidgetActive());
	EXPECT_FLOAT_EQ(Area->GetArrowMarkNode()->GetWidth(), 20.0f);
	EXPECT_FLOAT_EQ(Area->GetArrowMarkNode()->GetHeight(), 10.0f);

	Area->SetIsExpanded(false);
	EXPECT_FLOAT_EQ(Area->GetArrowMarkNode()->GetWidth(), 12.0f) << "a (0, 0) image size takes the arrow size";
	EXPECT_FLOAT_EQ(Area->GetArrowMarkNode()->GetHeight(), 16.0f);

	// The area is still collapsed, so removing just the collapsed image is enough to bring the
	// text arrow back.
	WithMark.CollapsedBrush.Image = nullptr;
	Area->SetStyle(WithMark);
	EXPECT_FALSE(Area->GetArrowMarkNode()->GetWidgetActive());
	EXPECT_TRUE(Area->GetArrowNode()->GetWidgetActive());
	EXPECT_EQ(ArrowText(), TEXT("+"));
}

TEST_F(FVessaExpandableAreaTest, HeaderContentHidesTheLabel)
{
	EXPECT_TRUE(Area->GetLabelNode()->GetWidgetActive());
	EXPECT_FALSE(Area->GetHeaderSlotNode()->GetWidgetActive());
	UVessaWidget* Slot = Area->FindSlotWidget(VessaControlNames::ExpandableAreaHeaderSlot);
	ASSERT_EQ(Slot, Area->GetHeaderSlotNode());
	UVessaWidget* Custom = NewObject<UVessaWidget>(World);
	Custom->SetParent(Slot);
	ASSERT_EQ(Custom->GetParent(), Slot);
	// The label is set after the custom content is in place, to show that a new text does not
	// bring the hidden label node back.
	Area->SetLabel(FText::FromString(TEXT("Hidden")));
	EXPECT_FALSE(Area->GetLabelNode()->GetWidgetActive());
	EXPECT_TRUE(Area->GetHeaderSlotNode()->GetWidgetActive());
}

TEST_F(FVessaExpandableAreaTest, SetContentKeepsTheGivenChildAndDetachesTheRest)
{
	UVessaWidget* First = AddItem(TEXT("First"), 50.0f);
	UVessaWidget* Second = AddItem(TEXT("Second"), 70.0f);
	ASSERT_FLOAT_EQ(Area->GetHeight(), 32.0f + 120.0f);
	// With several children in the content node, the first one counts as the content.
	ASSERT_EQ(Area->GetContent(), First);

	Area->SetContent(First);
	EXPECT_EQ(First->GetParent(), Area->GetContentNode());
	EXPECT_EQ(Second->GetParent(), nullptr);
	EXPECT_TRUE(IsValid(Second)) << "detached, not destroyed";
	EXPECT_EQ(Area->GetContentNode()->GetChildrenCount(), 1);
	EXPECT_FLOAT_EQ(Area->GetHeight(), 82.0f);

	// The Content part itself, or a widget around it, cannot become its content.
	Area->SetContent(Area->GetContentNode());
	// The refused widget is not taken, but the old content is detached all the same, so the area
	// ends up empty at the header's 32.
	EXPECT_EQ(Area->GetContent(), nullptr);
	Area->SetContent(Area->GetRootNode());
	EXPECT_EQ(Area->GetContent(), nullptr);
	// Taking the root as content would put it below its own descendant, so it has to stay directly
	// under the area.
	EXPECT_EQ(Area->GetRootNode()->GetParent(), Area);
	EXPECT_FLOAT_EQ(Area->GetHeight(), 32.0f);

	Area->SetContent(Second);
	EXPECT_EQ(Area->GetContent(), Second);
	EXPECT_FLOAT_EQ(Area->GetHeight(), 102.0f);
}

TEST_F(FVessaExpandableAreaTest, CollapsingMovesFocusFromTheContentToTheHeader)
{
	FString Error;
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
	APlayerController* Controller = World->SpawnActor<APlayerController>();
	ASSERT_NE(Player, nullptr);
	// The player was created without a controller, so the two are linked by hand in both
	// directions; focus for user 0 relies on this setup.
	Player->PlayerController = Controller;
	Controller->SetPlayer(Player);
	UVessaWidget* Item = AddItem(TEXT("Item"), 40.0f);
	Item->SetIsFocusable(true);
	StartTree();
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(World);
	ASSERT_NE(Services, nullptr);
	// The focus must really be on the item first, or the check after the collapse would prove
	// nothing about moving it.
	ASSERT_TRUE(Services->SetFocusedWidget(Item, 0));

	Area->SetIsExpanded(false);
	EXPECT_EQ(Services->GetFocusedWidget(0), Area->GetHeaderNode());
}
