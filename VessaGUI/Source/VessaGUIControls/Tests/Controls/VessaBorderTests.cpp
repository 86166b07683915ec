/*
 * Drives a border control through its setters and reads the outcome from the parts behind it: the
 * rect block that draws the face, the event trigger on the face node and the slot that pads the
 * content. The fixture builds a new border for each test and puts it on its inline style, because
 * what the inline setters store shows only while that source is in force. The last test switches
 * to the project style sheet and back to check both sides of that rule.
 */
#include "Controls/VessaBorder.h"

#include "Core/VessaControlUtilities.h"
#include "Event/VessaPointerEventData.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"
#include "UIEventTrigger.h"
#include "VessaControlsTestWorld.h"

class FVessaBorderTest : public FControlsWorld
{
protected:
	void SetUp() override
	{
		FControlsWorld::SetUp();
		Border = MakeControl<UVessaBorder>();
		ASSERT_NE(Border, nullptr);
		ASSERT_NE(Border->GetFaceNode(), nullptr);
		Face = Cast<UVessaRectBlock>(Border->GetFaceNode()->GetVisual());
		ASSERT_NE(Face, nullptr);
		Border->SetStyleSource(EVessaUIStyleSource::Inline);
	}
	UVessaBorder* Border = nullptr;
	UVessaRectBlock* Face = nullptr;
};

TEST_F(FVessaBorderTest, FaceColourIsBackgroundTimesBrushColourTruncated)
{
	FVessaBorderStyle Style;
	Style.Background = FColor(200, 100, 50, 255);
	Border->SetStyle(Style);
	Border->SetBrushColor(FColor(128, 128, 128, 255));
	// A channel is the style's background times the brush colour over 255, without the fraction:
	// 200 * 128 / 255 is 100.4 and gives 100, 50 * 128 / 255 is 25.1 and gives 25.
	EXPECT_EQ(Face->GetColor(), FColor(100, 50, 25, 255));
	EXPECT_EQ(Face->GetCornerRadius(), FVector4f(5.0f, 5.0f, 5.0f, 5.0f));
	// The default parts: the content sits in the face, its slot padded by the style.
	ASSERT_NE(Border->GetContentNode(), nullptr);
	EXPECT_EQ(Border->GetContentNode()->GetParent(), Border->GetFaceNode());
	EXPECT_TRUE(Border->GetUnboundRequiredParts().IsEmpty());
}

TEST_F(FVessaBorderTest, OutlineNeedsAThicknessAboveOneTenThousandth)
{
	struct FCase
	{
		float Thickness;
		bool bEnabled;
	};
	// The limit itself still counts as no outline, so 0.0001 is off and 0.00011 is on; a negative
	// thickness is off too. One border runs through the cases in order, so -2 also has to switch
	// off the outline that 3 left on.
	for (const FCase& Case : {FCase{0.0f, false}, FCase{0.0001f, false}, FCase{0.00011f, true}, FCase{3.0f, true}, FCase{-2.0f, false}})
	{
		FVessaBorderStyle Style;
		Style.BorderThickness = Case.Thickness;
		Style.BorderColor = FColor(1, 2, 3, 4);
		Border->SetStyle(Style);
		EXPECT_EQ(Face->GetEnableBorder(), Case.bEnabled) << Case.Thickness;
		if (Case.bEnabled)
		{
			EXPECT_EQ(Face->GetBorderWidth(), Case.Thickness);
			EXPECT_EQ(Face->GetBorderColor(), FColor(1, 2, 3, 4));
		}
	}
}

TEST_F(FVessaBorderTest, ReportingPointerEventsAddsAndRemovesTheFacesTrigger)
{
	UVessaWidget* FaceWidget = Border->GetFaceNode();
	EXPECT_EQ(VessaControls::FindEventTriggerComponent(FaceWidget), nullptr);
	Border->SetReportMouseEvents(true);
	UUIEventTrigger* First = Border->GetEventTrigger();
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(VessaControls::FindEventTriggerComponent(FaceWidget), First);
	EXPECT_FALSE(First->GetAllowEventBubbleUp());
	Border->SetConsumeMouseEvents(false);
	// Consuming is the opposite of bubbling, and a change of the setting reaches a trigger that
	// already exists.
	EXPECT_TRUE(First->GetAllowEventBubbleUp());

	TArray<FString> Events;
	Border->OnMouseButtonDownEventNative.AddLambda([&Events](UVessaPointerEventData*) { Events.Add(TEXT("down")); });
	Border->OnMouseMoveEventNative.AddLambda([&Events](UVessaPointerEventData*) { Events.Add(TEXT("move")); });
	Border->OnMouseDoubleClickEventNative.AddLambda([&Events](UVessaPointerEventData*) { Events.Add(TEXT("double")); });
	UVessaPointerEventData* Pointer = NewObject<UVessaPointerEventData>(World);
	// Enter has no listener here and adds no entry. The drag is what produces "move": it is
	// reported through the border's move event.
	First->OnPointerEnter_Implementation(Pointer);
	First->OnPointerDown_Implementation(Pointer);
	First->OnPointerDrag_Implementation(Pointer);
	First->OnPointerDoubleClick_Implementation(Pointer);
	EXPECT_EQ(Events, TArray<FString>({TEXT("down"), TEXT("move"), TEXT("double")}));

	// Switching on what is already on must keep the same trigger; only off and on again makes a
	// new one.
	Border->SetReportMouseEvents(true);
	EXPECT_EQ(Border->GetEventTrigger(), First);
	Border->SetReportMouseEvents(false);
	EXPECT_EQ(Border->GetEventTrigger(), nullptr);
	EXPECT_EQ(VessaControls::FindEventTriggerComponent(FaceWidget), nullptr);
	Border->SetReportMouseEvents(true);
	ASSERT_NE(Border->GetEventTrigger(), nullptr);
	EXPECT_NE(Border->GetEventTrigger(), First);
	// A fresh trigger takes the consume setting made while there was none.
	EXPECT_TRUE(Border->GetEventTrigger()->GetAllowEventBubbleUp());
}

TEST_F(FVessaBorderTest, InlineSettersShowNothingWhileTheSheetRules)
{
	UVessaUIStyleSheet* Sheet = NewObject<UVessaUIStyleSheet>(GetTransientPackage());
	Sheet->AddToRoot();
	Sheet->Border.Padding = FMargin(3.0f, 3.0f, 3.0f, 3.0f);
	const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->DefaultStyleSheet = Sheet;
	Border->SetStyleSource(EVessaUIStyleSource::ProjectStyleSheet);
	Border->SetPadding(FMargin(20.0f, 20.0f, 20.0f, 20.0f));
	// GetPadding gives the padding in force, here the sheet's 3, while GetStyle gives the stored
	// inline style, which took the 20. The content's slot follows the one in force.
	EXPECT_EQ(Border->GetPadding(), FMargin(3.0f, 3.0f, 3.0f, 3.0f));
	EXPECT_EQ(Border->GetStyle().Padding, FMargin(20.0f, 20.0f, 20.0f, 20.0f));
	ASSERT_NE(Border->GetContentNode()->GetPanelSlot(), nullptr);
	EXPECT_EQ(Border->GetContentNode()->GetPanelSlot()->GetPadding(), FMargin(3.0f, 3.0f, 3.0f, 3.0f));
	Border->SetStyleSource(EVessaUIStyleSource::Inline);
	// No padding setter runs again: the change of source alone brings the stored 20 to the slot.
	EXPECT_EQ(Border->GetContentNode()->GetPanelSlot()->GetPadding(), FMargin(20.0f, 20.0f, 20.0f, 20.0f));
	Sheet->RemoveFromRoot();
}
