/*
 * Checks that the two editable text controls draw no field box, even when the shared style sheet
 * gives text inputs a colour and an image. A plain text input is made under the same sheet as a
 * counterpart: it must show the box, which proves that the sheet reached the controls at all. The
 * two frameless controls then go through one loop, since both are text inputs underneath.
 */
#include "Controls/VessaEditableText.h"

#include "Shapes/VessaRectBlock.h"
#include "VessaControlsTestWorld.h"

using FVessaEditableTextTest = FControlsWorld;

TEST_F(FVessaEditableTextTest, ShowsNoFieldBoxWhateverTheSheetSays)
{
	UVessaUIStyleSheet* Sheet = NewObject<UVessaUIStyleSheet>();
	Sheet->AddToRoot();
	Sheet->TextInput.Background = FColor(10, 20, 30, 255);
	Sheet->TextInput.BackgroundHovered = FColor(40, 50, 60, 255);
	UTexture2D* FieldImage = VessaControlsTests::MakeTexture(8, 8);
	Sheet->TextInput.BackgroundBrush.Image = FieldImage;
	// The sheet goes in before the controls are made, so that they take their style from it.
	const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->DefaultStyleSheet = Sheet;

	UVessaTextInput* Field = MakeControl<UVessaTextInput>();
	UVessaEditableText* Editable = MakeControl<UVessaEditableText>();
	UVessaMultiLineEditableText* MultiLine = MakeControl<UVessaMultiLineEditableText>();
	ASSERT_NE(Field, nullptr);
	ASSERT_NE(Editable, nullptr);
	ASSERT_NE(MultiLine, nullptr);
	EXPECT_FALSE(Field->IsMultiLine());
	EXPECT_FALSE(Editable->IsMultiLine());
	EXPECT_TRUE(MultiLine->IsMultiLine());

	// The plain field shows the sheet's box.
	UVessaRectBlock* FieldBox = Cast<UVessaRectBlock>(Field->GetBackgroundNode()->GetVisual());
	ASSERT_NE(FieldBox, nullptr);
	EXPECT_EQ(FieldBox->GetColor(), FColor(10, 20, 30, 255));
	EXPECT_EQ(FieldBox->GetBodyTexture(), FieldImage);

	for (UVessaTextInput* Frameless : {static_cast<UVessaTextInput*>(Editable), static_cast<UVessaTextInput*>(MultiLine)})
	{
		UVessaRectBlock* Box = Cast<UVessaRectBlock>(Frameless->GetBackgroundNode()->GetVisual());
		ASSERT_NE(Box, nullptr);
		EXPECT_EQ(Box->GetColor(), FColor(0, 0, 0, 0));
		EXPECT_NE(Box->GetBodyTexture(), FieldImage);
		EXPECT_EQ(Box->GetBodyColor(), FColor(255, 255, 255, 255));
		UUITextInput* Input = Frameless->GetInputBehaviour();
		ASSERT_NE(Input, nullptr);
		for (FColor State : {Input->GetNormalColor(), Input->GetHoveredColor(), Input->GetPressedColor(), Input->GetDisabledColor(),
				 Input->GetFocusedColor()})
		{
			// The state colours must be clear too: a visible hover or focus colour would bring the
			// box back on a state change.
			EXPECT_EQ(State, FColor(0, 0, 0, 0));
		}
		EXPECT_EQ(Input->GetAnimDuration(), 0.0f);
	}
	Sheet->RemoveFromRoot();
}
