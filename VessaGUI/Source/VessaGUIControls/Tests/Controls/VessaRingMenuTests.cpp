/*
 * Checks a ring menu from its angle arithmetic to its events and its opening and closing. Items
 * share a sweep by weight, and each gets a wedge whose drawn arc and hit sector are compared with
 * the menu's own angle lookup. Highlight, selection and activation are followed through an event
 * list that the fixture's listeners fill and that Take() hands over and empties. Because of that,
 * a test calls Take() before the step it wants to observe. Fades are played by advancing frames in
 * small steps.
 */
#include "Controls/VessaRingMenu.h"

#include "Core/VessaWidgetTypeRegistry.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaRingSectorRaycast.h"
#include "Visuals/VessaText.h"

namespace
{
// Builds one item per weight. The number in the label and tag is the count before the item is
// added, so it equals the item's index and expected events can be written out directly.
TArray<FVessaRingMenuItem> VessaRingMenuTests_Items(std::initializer_list<float> Weights)
{
	TArray<FVessaRingMenuItem> Items;
	for (const float Weight : Weights)
	{
		FVessaRingMenuItem Item;
		Item.Weight = Weight;
		Item.Label = FText::FromString(FString::Printf(TEXT("Item%d"), Items.Num()));
		Item.Tag = FName(*FString::Printf(TEXT("Tag%d"), Items.Num()));
		Items.Add(Item);
	}
	return Items;
}

class FVessaRingMenuTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		UClass* Class = nullptr;
		// The class is found by its registered type name, so a missing registration stops every
		// test here at the assertion below.
		for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
		{
			if (Entry.TypeName == FName(TEXT("RingMenu")))
			{
				Class = Entry.Factory();
			}
		}
		ASSERT_NE(Class, nullptr);
		Menu = MakeControl<UVessaRingMenu>(Class);
		ASSERT_NE(Menu, nullptr);
		Menu->SetStyleSource(EVessaUIStyleSource::Inline);
		// All listeners write to the one list, which lets the tests check the order between
		// different events and not only that each was sent.
		Menu->OnHighlightChangedNative.AddLambda([this](int32 Index) { Events.Add(FString::Printf(TEXT("highlight:%d"), Index)); });
		Menu->OnSelectionChangedNative.AddLambda([this](int32 Index) { Events.Add(FString::Printf(TEXT("selection:%d"), Index)); });
		Listen(Menu->OnValueChangedBP, TEXT("value"), TEXT("OnInt"));
		Menu->OnItemActivatedNative.AddLambda([this](int32 Index, FName Tag) { Events.Add(FString::Printf(TEXT("activated:%d:%s"), Index, *Tag.ToString())); });
	}

	// Gives the sector used for hits, which is separate from the block that draws the wedge. The
	// two differ in angle by the gap.
	UVessaRingSectorRaycast* HitOf(int32 Index) const
	{
		return Cast<UVessaRingSectorRaycast>(Menu->GetWedgeWidget(Index)->GetVisual()->GetCustomRaycastObject());
	}

	UVessaRectBlock* BlockOf(int32 Index) const { return Cast<UVessaRectBlock>(Menu->GetWedgeWidget(Index)->GetVisual()); }

	UVessaRingMenu* Menu = nullptr;
};
}

TEST_F(FVessaRingMenuTest, ItemsShareTheSweepByWeightClockwiseFromTheTop)
{
	EXPECT_TRUE(Menu->IsOpen()) << "a new menu counts as open";
	EXPECT_FLOAT_EQ(Menu->GetRingNode()->GetRenderOpacity(), 1.0f) << "without playing the opening";
	EXPECT_FLOAT_EQ(Menu->GetWidth(), 400.0f);

	Menu->SetItems(VessaRingMenuTests_Items({1, 1, 1, 1}));
	ASSERT_EQ(Menu->GetWedgeNodes().Num(), 4);
	for (int32 Index = 0; Index < 4; ++Index)
	{
		// Equal weights over the full circle give 360 / 4 = 90 degrees each.
		EXPECT_FLOAT_EQ(Menu->GetItemStartAngle(Index), 90.0f * Index);
		EXPECT_FLOAT_EQ(Menu->GetItemSweepAngle(Index), 90.0f);
		EXPECT_EQ(Menu->GetWedgeWidget(Index)->GetDisplayName(), FString::Printf(TEXT("Wedge_%d"), Index));
		EXPECT_EQ(Menu->GetWedgeWidget(Index)->GetVisual()->GetRaycastType(), EVessaVisualRaycastType::Custom);
	}
	// The gap comes off the drawn arc only: 1 to 89 on the block, 0 to 90 for the hits.
	EXPECT_FLOAT_EQ(BlockOf(0)->GetRadialFillRotation(), 1.0f - 90.0f);
	EXPECT_FLOAT_EQ(BlockOf(0)->GetRadialFillAngle(), 88.0f);
	EXPECT_TRUE(BlockOf(0)->GetEnableRadialFill());
	EXPECT_FLOAT_EQ(HitOf(0)->StartAngle, 0.0f);
	EXPECT_FLOAT_EQ(HitOf(0)->SweepAngle, 90.0f);
	EXPECT_FLOAT_EQ(HitOf(0)->InnerRadius, 80.0f);
	// The ring is drawn as a border whose width is a share of the outer radius: 120 / 200 = 0.6.
	EXPECT_FLOAT_EQ(BlockOf(0)->GetBorderWidth(), (200.0f - 80.0f) / 200.0f);

	struct FAngle
	{
		float Angle;
		int32 Index;
	};
	// Angles wrap around the circle: -90 becomes 270 and 719 becomes 359, both in wedge 3. A start
	// angle belongs to its wedge and an end angle to the next, so 90 is in wedge 1.
	for (const FAngle Case : {FAngle{0.0f, 0}, FAngle{89.9f, 0}, FAngle{90.0f, 1}, FAngle{-90.0f, 3}, FAngle{270.0f, 3}, FAngle{719.0f, 3}})
	{
		EXPECT_EQ(Menu->IndexAtAngle(Case.Angle), Case.Index) << Case.Angle;
	}

	Menu->HighlightByDirection(FVector2D(1.0, 0.0));
	EXPECT_EQ(Menu->GetHighlightedIndex(), 1) << "right is 90 degrees";
	// The length is about 0.14. Such a short direction clears the highlight instead of keeping the
	// last one, as the second event shows.
	Menu->HighlightByDirection(FVector2D(0.1, 0.1));
	EXPECT_EQ(Menu->GetHighlightedIndex(), -1) << "shorter than the stick dead zone";
	EXPECT_EQ(Take(), TArray<FString>({TEXT("highlight:1"), TEXT("highlight:-1")}));

	// Weights 1 and 3 over half a circle; weights not above 0 count as 1.
	FVessaRingMenuStyle Half;
	// The weights add up to 4, so one unit is 180 / 4 = 45 degrees and the second item gets 3 * 45
	// = 135.
	Half.SweepAngle = 180.0f;
	Menu->SetStyle(Half);
	Menu->SetItems(VessaRingMenuTests_Items({1, 3}));
	EXPECT_FLOAT_EQ(Menu->GetItemSweepAngle(0), 45.0f);
	EXPECT_FLOAT_EQ(Menu->GetItemSweepAngle(1), 135.0f);
	EXPECT_FLOAT_EQ(Menu->GetItemStartAngle(1), 45.0f);
	EXPECT_EQ(Menu->IndexAtAngle(200.0f), -1) << "outside the sweep";
	// Both weights count as 1 and split the 180 degrees evenly, which also avoids a total of zero
	// or less.
	Menu->SetItems(VessaRingMenuTests_Items({0, -2}));
	EXPECT_FLOAT_EQ(Menu->GetItemSweepAngle(0), 90.0f);
	EXPECT_EQ(Menu->GetWedgeNodes().Num(), 2) << "surplus wedges go";
}

// Any start angle turns the ring: each compass angle belongs to one wedge, whatever the start.
TEST_F(FVessaRingMenuTest, EveryStartAngleLeavesEachAngleToOneWedge)
{
	Menu->SetItems(VessaRingMenuTests_Items({1, 1, 1, 1}));
	struct FCase
	{
		float Start;
		float Angle;
		int32 Index;
	};
	// The cases sit on and just before the borders, where a start angle that is not brought into
	// one turn would give no wedge or two.
	const FCase Cases[] = {
		{500.0f, 0.0f, 2},    // 500 is 140: wedge 2 runs from 320 to 50
		{500.0f, 49.0f, 2},
		{500.0f, 50.0f, 3},   // wedge 3 starts at 770, that is 50
		{500.0f, 140.0f, 0},
		{500.0f, 230.0f, 1},
		{1000.0f, 280.0f, 0}, // 1000 is 280
		{1000.0f, 279.0f, 3},
		{-450.0f, 270.0f, 0}, // -450 is 270
		{-450.0f, 269.0f, 3},
		{-450.0f, 0.0f, 1},
	};
	FVessaRingMenuStyle Style;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "start " << Case.Start << ", angle " << Case.Angle);
		Style.StartAngle = Case.Start;
		// The items stay the same, so applying the style must work out all angles and hit sectors
		// again by itself.
		Menu->SetStyle(Style);
		EXPECT_EQ(Menu->IndexAtAngle(Case.Angle), Case.Index);
		// The wedges' own hit test agrees with the menu.
		for (int32 Index = 0; Index < 4; ++Index)
		{
			const UVessaRingSectorRaycast* Hit = HitOf(Index);
			// Comparing with equality checks both ways: the expected wedge accepts the angle and
			// the other three refuse it.
			EXPECT_EQ(UVessaRingSectorRaycast::IsAngleInSweep(Case.Angle, Hit->StartAngle, Hit->SweepAngle), Index == Case.Index) << "wedge " << Index;
		}
	}
}

// A wedge's own "WedgeContent" replaces its built-in content, whatever kind of widget it is.
TEST_F(FVessaRingMenuTest, AnyWedgeContentTakesThePlaceOfTheBuiltInContent)
{
	Menu->SetItems(VessaRingMenuTests_Items({1, 1}));
	UVessaWidget* Wedge = Menu->GetWedgeWidget(0);
	ASSERT_NE(Wedge, nullptr);
	ASSERT_TRUE(Wedge->FindChildByDisplayName(TEXT("Content"))->GetWidgetActive());
	UVessaWidget* Plain = NewObject<UVessaWidget>(World);
	// The wedge finds its replacement content by this display name, so the widget's type does not
	// matter.
	Plain->SetDisplayName(TEXT("WedgeContent"));
	Plain->SetParent(Wedge);
	// The same style is set again only to make the menu look at its wedges anew and notice the
	// added child.
	Menu->SetStyle(Menu->GetStyle());
	EXPECT_FALSE(Wedge->FindChildByDisplayName(TEXT("Content"))->GetWidgetActive());
	EXPECT_TRUE(Menu->GetWedgeWidget(1)->FindChildByDisplayName(TEXT("Content"))->GetWidgetActive()) << "the other wedge keeps its own";
}

// A listener that rebuilds the wedges ends the rebuild it was told from: every wedge is heard of
// once per rebuild, by the newer one.
TEST_F(FVessaRingMenuTest, AListenerThatRebuildsStopsTheOuterNotices)
{
	Menu->SetItems(VessaRingMenuTests_Items({1, 1, 1}));
	bool bRebuilt = false;
	Menu->OnWedgeGeneratedNative.AddLambda([this, &bRebuilt](int32 Index, UVessaWidget*) {
		Events.Add(FString::Printf(TEXT("wedge:%d"), Index));
		// The flag lets the listener rebuild once. Without it each rebuild would report wedge 0
		// and start another without end.
		if (Index == 0 && !bRebuilt)
		{
			bRebuilt = true;
			Menu->SetItems(VessaRingMenuTests_Items({1, 1}));
		}
	});
	// Empties the list, so that only events from the next rebuild are compared.
	Take();
	Menu->SetItems(VessaRingMenuTests_Items({1, 1, 1}));
	// The first entry comes from the outer rebuild, the other two from the inner one with two
	// items. The outer rebuild must then stop, or its wedges 1 and 2 would follow.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("wedge:0"), TEXT("wedge:0"), TEXT("wedge:1")}));
}

TEST_F(FVessaRingMenuTest, SteppingWrapsOnlyAroundAFullCircleAndSkipsDisabledItems)
{
	TArray<FVessaRingMenuItem> Items = VessaRingMenuTests_Items({1, 1, 1, 1});
	Items[1].bEnabled = false;
	Menu->SetItems(Items);
	// Nothing is highlighted yet, so a step forward counts from before the first item.
	Menu->StepHighlight(1);
	EXPECT_EQ(Menu->GetHighlightedIndex(), 0) << "the first step lands on the first item";
	Menu->StepHighlight(1);
	EXPECT_EQ(Menu->GetHighlightedIndex(), 2) << "the disabled item is skipped";
	// Steps are counted over enabled items: from 2 the first goes to 3 and the second wraps to 0.
	Menu->StepHighlight(2);
	EXPECT_EQ(Menu->GetHighlightedIndex(), 0) << "a full circle wraps";

	FVessaRingMenuStyle Open;
	Open.SweepAngle = 270.0f;
	// A sweep below 360 has two ends, so from here on stepping no longer wraps.
	Menu->SetStyle(Open);
	Menu->SetHighlightedIndex(3);
	Menu->StepHighlight(1);
	EXPECT_EQ(Menu->GetHighlightedIndex(), 3) << "an open arc stops at its end";
	Menu->SetHighlightedIndex(-1);
	Menu->StepHighlight(-1);
	EXPECT_EQ(Menu->GetHighlightedIndex(), 3) << "backwards from none lands on the last";

	Take();
	// Item 1 is disabled, so asking for it acts like asking for -1, and listeners hear -1 and not
	// 1.
	Menu->SetHighlightedIndex(1);
	EXPECT_EQ(Menu->GetHighlightedIndex(), -1);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("highlight:-1")})) << "a disabled item clears the highlight";
	for (FVessaRingMenuItem& Item : Items)
	{
		Item.bEnabled = false;
	}
	Menu->SetItems(Items);
	// With no enabled item the search for the next one must end and leave nothing highlighted.
	Menu->StepHighlight(1);
	EXPECT_EQ(Menu->GetHighlightedIndex(), -1);
}

TEST_F(FVessaRingMenuTest, ActivationSelectsAndCanDeselectWhileHighlightGrowsTheHitArea)
{
	Menu->SetItems(VessaRingMenuTests_Items({1, 1, 1, 1}));
	Menu->SetHighlightedIndex(2);
	// The highlighted wedge reaches 212 instead of 200, and its widget grows with it to 2 * 212 =
	// 424, so hits match what is drawn.
	EXPECT_FLOAT_EQ(HitOf(2)->OuterRadius, 212.0f);
	EXPECT_FLOAT_EQ(HitOf(1)->OuterRadius, 200.0f);
	EXPECT_EQ(Menu->GetWedgeWidget(2)->GetSizeDelta(), FVector2D(424.0, 424.0));
	Take();
	Menu->ActivateHighlighted();
	// The selection is reported before the activation, so a listener to the activation already
	// finds the new selection in place.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("selection:2"), TEXT("value:2"), TEXT("activated:2:Tag2")}));
	Menu->SetAllowDeselect(true);
	// The second activation of the same item clears the selection, but the activation event still
	// names item 2 and its tag.
	Menu->ActivateHighlighted();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("selection:-1"), TEXT("value:-1"), TEXT("activated:2:Tag2")}));

	// A slice reaches by its scale, highlighted or not.
	Menu->SetHitArea(EVessaRingHitArea::Slice);
	Menu->RebuildItems();
	// Twice the ring's radius of 200. The highlight's 212 plays no part, or this would be 424.
	EXPECT_FLOAT_EQ(HitOf(2)->OuterRadius, 400.0f);
	Menu->SetDeadZoneRadius(30.0f);
	Menu->RebuildItems();
	// In this mode the inner limit of the hits is the dead zone radius, not the ring's inner
	// radius of 80.
	EXPECT_FLOAT_EQ(HitOf(0)->InnerRadius, 30.0f);
}

TEST_F(FVessaRingMenuTest, LabelsStackUnderIconsAndHideWhenEmpty)
{
	TArray<FVessaRingMenuItem> Items = VessaRingMenuTests_Items({1, 1});
	// An empty label and no icon leave the second wedge with nothing to show, which the end of the
	// test checks.
	Items[1].Label = FText();
	Menu->SetItems(Items);
	UVessaWidget* Content = Menu->GetWedgeWidget(0)->FindChildByDisplayName(TEXT("Content"));
	ASSERT_NE(Content, nullptr);
	UVessaWidget* Label = Content->FindChildByDisplayName(TEXT("Label"));
	UVessaWidget* Icon = Content->FindChildByDisplayName(TEXT("Icon"));
	EXPECT_TRUE(Label->GetWidgetActive());
	EXPECT_FALSE(Icon->GetWidgetActive());
	EXPECT_DOUBLE_EQ(Label->GetSizeDelta().Y, 39.0) << "2.6 times the font size";
	// Halfway between the radii, at the item's middle angle (90 degrees: to the right).
	EXPECT_NEAR(Content->GetAnchoredPosition().X, 140.0, 1e-3);
	EXPECT_NEAR(Content->GetAnchoredPosition().Y, 0.0, 1e-3);

	UVessaWidget* Empty = Menu->GetWedgeWidget(1)->FindChildByDisplayName(TEXT("Content"));
	EXPECT_FALSE(Empty->FindChildByDisplayName(TEXT("Label"))->GetWidgetActive());
	EXPECT_FALSE(Empty->FindChildByDisplayName(TEXT("Icon"))->GetWidgetActive());
	// Hidden children take no room, so the stack shrinks to a height of 0.
	EXPECT_DOUBLE_EQ(Empty->GetSizeDelta().Y, 0.0);
}

TEST_F(FVessaRingMenuTest, TheHubShowsTheHighlightedThenTheSelectedLabelElseItsOwnText)
{
	Menu->SetItems(VessaRingMenuTests_Items({1, 1, 1}));
	Menu->SetHubText(FText::FromString(TEXT("Choose")));
	UVessaText* Hub = Cast<UVessaText>(Menu->GetHubLabelNode()->GetVisual());
	ASSERT_NE(Hub, nullptr);
	// Reads the visual at each call, so every check sees what the hub shows at that moment.
	auto Shown = [Hub] { return Hub->GetText().ToString(); };
	EXPECT_EQ(Shown(), TEXT("Choose")) << "nothing highlighted or selected";
	Menu->SetSelectedIndex(2);
	EXPECT_EQ(Shown(), TEXT("Item2"));
	Menu->SetHighlightedIndex(1);
	EXPECT_EQ(Shown(), TEXT("Item1")) << "the highlight goes before the selection";
	// Clearing the highlight must fall back to the selection, which is still 2, before the hub's
	// own text gets its turn.
	Menu->SetHighlightedIndex(-1);
	EXPECT_EQ(Shown(), TEXT("Item2"));
	Menu->SetSelectedIndex(-1);
	EXPECT_EQ(Shown(), TEXT("Choose"));
	Menu->SetHubFollowsHighlight(false);
	Menu->SetHighlightedIndex(0);
	EXPECT_EQ(Shown(), TEXT("Choose")) << "not following: always the hub's own text";
}

TEST_F(FVessaRingMenuTest, ClosingTakesNoHitsAndHidesTheRingWhenTheFadeEnds)
{
	Menu->SetItems(VessaRingMenuTests_Items({1, 1}));
	Menu->SetHighlightedIndex(0);
	Take();
	// Hits and highlight end at once, while the ring itself stays active until the fade is over.
	// This keeps a closing menu from being used.
	Menu->Close();
	EXPECT_FALSE(Menu->IsOpen());
	EXPECT_EQ(Menu->GetHighlightedIndex(), -1);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("highlight:-1")}));
	EXPECT_TRUE(Menu->IsRaycastSuspendedByClose());
	EXPECT_EQ(Menu->GetRingNode()->GetRaycastable(), EVessaWidgetRaycastableType::Disabled);
	EXPECT_TRUE(Menu->GetRingNode()->GetWidgetActive()) << "still fading";

	// Opening during the fade stops it and gives the hits back.
	Frame(0.05f);
	Menu->Open();
	EXPECT_EQ(Menu->GetRingNode()->GetRaycastable(), EVessaWidgetRaycastableType::Inherit);
	EXPECT_FALSE(Menu->IsRaycastSuspendedByClose());
	EXPECT_FLOAT_EQ(Menu->GetRingNode()->GetRenderOpacity(), 0.0f) << "the opening starts from nothing";
	EXPECT_NEAR(Menu->GetRingNode()->GetRelativeScale().Y, 0.86, 1e-6) << "scaled from the style's start";
	// These frames last 0.25 in all, enough for the opening to finish and for the earlier fade to
	// have hidden the ring if it were still running.
	for (int32 Step = 0; Step < 5; ++Step)
	{
		Frame(0.05f);
	}
	EXPECT_TRUE(Menu->GetRingNode()->GetWidgetActive()) << "the killed fade hides nothing";
	EXPECT_FLOAT_EQ(Menu->GetRingNode()->GetRenderOpacity(), 1.0f);

	Menu->Close();
	// This time nothing interrupts the fade, and its end makes the ring inactive.
	for (int32 Step = 0; Step < 5; ++Step)
	{
		Frame(0.05f);
	}
	EXPECT_FALSE(Menu->GetRingNode()->GetWidgetActive());
	// The toggle opens a closed menu, and the ring must be active again at once for the opening to
	// be seen.
	Menu->ToggleOpen();
	EXPECT_TRUE(Menu->GetRingNode()->GetWidgetActive());
}
