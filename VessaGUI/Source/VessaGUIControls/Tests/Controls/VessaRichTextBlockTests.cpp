/*
 * Checks that a rich text block keeps its settings and passes them to the text visual on its text
 * part. Tests set values on the block and read them from the visual, and sometimes write to the
 * visual directly to find out whether a setter pushes the text again. The tag filter, custom
 * styles and images affect how markup is read, so those setters do push it. A material made on
 * demand replaces the style's own until the style is next applied.
 */
#include "Controls/VessaRichTextBlock.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Core/VessaUIRichTextImageData.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Materials/MaterialInterface.h"

namespace
{
class VessaRichTextBlockTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Block = MakeControl<UVessaRichTextBlock>();
		ASSERT_NE(Block, nullptr);
		ASSERT_NE(Block->GetTextNode(), nullptr);
		// The visual is held directly so that tests can tell what the block stores from what has
		// really reached the text.
		Text = Cast<UVessaText>(Block->GetTextNode()->GetVisual());
		ASSERT_NE(Text, nullptr);
	}
	UVessaRichTextBlock* Block = nullptr;
	UVessaText* Text = nullptr;
};
}

TEST_F(VessaRichTextBlockTest, TheTextPartStartsInRichModeWithTheBlocksSettings)
{
	EXPECT_TRUE(Text->GetRichText());
	// As a signed integer -1 has every bit set, so no tag is filtered out at the start.
	EXPECT_EQ(Block->GetTagFilterFlags(), -1);
	EXPECT_EQ(Text->GetRichTextTagFilterFlags(), -1);
	EXPECT_FLOAT_EQ(Block->GetTabSize(), 8.0f);
	EXPECT_FLOAT_EQ(Text->GetTabSize(), 8.0f);
	EXPECT_EQ(Block->GetOverflowType(), EVessaUITextOverflowType::VerticalOverflow);
	EXPECT_EQ(Block->GetHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Left);
	EXPECT_EQ(Block->GetVerticalAlignment(), EVessaUITextParagraphVerticalAlign::Top);
	EXPECT_EQ(Block->GetTextTransformPolicy(), EVessaUITextTransformPolicy::None);
	EXPECT_EQ(Block->GetCustomStyleData(), nullptr);
	EXPECT_EQ(Block->GetImageData(), nullptr);
	EXPECT_TRUE(Block->GetText().IsEmpty());
	EXPECT_EQ(Text->GetColor(), FVessaRichTextStyle().TextColor);
}

TEST_F(VessaRichTextBlockTest, SettersStoreClampAndReachTheText)
{
	// Negative widths and tab sizes are stored as 0, and the text receives the clamped tab size.
	Block->SetMinDesiredWidth(-3.0f);
	Block->SetTabSize(-1.0f);
	EXPECT_FLOAT_EQ(Block->GetMinDesiredWidth(), 0.0f);
	EXPECT_FLOAT_EQ(Block->GetTabSize(), 0.0f);
	EXPECT_FLOAT_EQ(Text->GetTabSize(), 0.0f);
	Block->SetText(FText::FromString(TEXT("<b>bold</b>")));
	EXPECT_EQ(Text->GetText().ToString(), TEXT("<b>bold</b>"));
	// The justification setter and the horizontal alignment getter work on the same value, as do
	// the overflow policy setter and overflow type getter below.
	Block->SetJustification(EVessaUITextParagraphHorizontalAlign::Right);
	EXPECT_EQ(Block->GetHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Right);
	EXPECT_EQ(Text->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Right);
	Block->SetTextOverflowPolicy(EVessaUITextOverflowType::Ellipsis);
	EXPECT_EQ(Block->GetOverflowType(), EVessaUITextOverflowType::Ellipsis);
	EXPECT_EQ(Text->GetOverflowType(), EVessaUITextOverflowType::Ellipsis);
}

TEST_F(VessaRichTextBlockTest, OnlyTheMarkupSourcesSetTheTextAgain)
{
	UVessaUIRichTextCustomStyleData* Styles = NewObject<UVessaUIRichTextCustomStyleData>(World);
	UVessaUIRichTextImageData* Images = NewObject<UVessaUIRichTextImageData>(World);
	Block->SetText(FText::FromString(TEXT("<b>bold</b>")));
	const struct
	{
		const char* Setter;
		// Holds the setter as a call, so one loop can run them all against the same overwritten
		// text.
		TFunction<void()> Call;
		bool bSetsText;
	} Cases[] = {
		{"SetLanguage", [&] { Block->SetLanguage(TEXT("fr")); }, false},
		{"SetTabSize", [&] { Block->SetTabSize(4.0f); }, false},
		{"SetAutoWrapText", [&] { Block->SetAutoWrapText(true); }, false},
		{"SetVerticalAlignment", [&] { Block->SetVerticalAlignment(EVessaUITextParagraphVerticalAlign::Bottom); }, false},
		{"SetTagFilterFlags", [&] { Block->SetTagFilterFlags(1); }, true},
		{"SetCustomStyleData", [&] { Block->SetCustomStyleData(Styles); }, true},
		{"SetImageData", [&] { Block->SetImageData(Images); }, true},
	};
	for (const auto& Case : Cases)
	{
		// Something wrote to the part behind the block's back.
		Text->SetText(FText::FromString(TEXT("elsewhere")));
		// If the setter pushes the block's text, the markup comes back. Otherwise "elsewhere"
		// stays, which shows that the setter left the text alone.
		Case.Call();
		EXPECT_EQ(Text->GetText().ToString(), Case.bSetsText ? TEXT("<b>bold</b>") : TEXT("elsewhere")) << Case.Setter;
	}
	EXPECT_EQ(Text->GetRichTextTagFilterFlags(), 1);
	EXPECT_EQ(Text->GetRichTextCustomStyleData(), Styles);
	EXPECT_EQ(Text->GetRichTextImageData(), Images);
}

TEST_F(VessaRichTextBlockTest, TheTagFilterDecidesWhichMarkupIsRead)
{
	UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>(World);
	Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
	// The font goes straight onto the visual, past the block's style. The character counts are
	// read after a frame, once the text has had its layout.
	Text->SetFont(Font);
	Block->SetWidth(200.0f);
	Block->SetHeight(50.0f);
	Block->SetText(FText::FromString(TEXT("<b>ab</b>")));
	Frame();
	ASSERT_FLOAT_EQ(Block->GetTextNode()->GetWidth(), 200.0f);
	// Only "ab" is visible while the bold tags are read as markup. As plain text the same string
	// counts 3 + 2 + 4 = 9.
	EXPECT_EQ(Text->GetVisibleCharCount(), 2);
	// Without the bold bit the tags are plain characters.
	Block->SetTagFilterFlags(1 << int32(EVessaUIText_RichTextTagFilterFlags::Italic));
	Frame();
	EXPECT_EQ(Text->GetVisibleCharCount(), 9);
	// Restoring all bits must turn the tags back into markup, so the filter may not alter the
	// stored text.
	Block->SetTagFilterFlags(-1);
	Frame();
	EXPECT_EQ(Text->GetVisibleCharCount(), 2);
}

TEST_F(VessaRichTextBlockTest, TheDefaultDynamicMaterialIsMadeOnceAndGivesWayToTheStyles)
{
	// Without an override material in the style there is nothing to base an instance on, so the
	// getter returns null.
	EXPECT_EQ(Block->GetDefaultDynamicMaterial(), nullptr);
	UMaterial* Base = NewObject<UMaterial>(World);
	FVessaRichTextStyle Style;
	Style.OverrideMaterial = Base;
	Block->SetStyleSource(EVessaUIStyleSource::Inline);
	Block->SetStyle(Style);
	EXPECT_EQ(Text->GetOverrideMaterial(), Base);
	// The getter has a side effect: its first call makes the instance over the style's material
	// and puts it on the text. Later calls return the same object.
	UMaterialInstanceDynamic* Made = Block->GetDefaultDynamicMaterial();
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->Parent, Base);
	// The block is the outer, and the flags keep the instance from being saved or copied along
	// with a duplicate of the block.
	EXPECT_EQ(Made->GetOuter(), Block);
	EXPECT_TRUE(Made->HasAnyFlags(RF_Transient));
	EXPECT_TRUE(Made->HasAnyFlags(RF_DuplicateTransient));
	EXPECT_EQ(Text->GetOverrideMaterial(), Made);
	EXPECT_EQ(Block->GetDefaultDynamicMaterial(), Made);
	// Applying even an unchanged style writes the override material again, so the text goes back
	// from the instance to the base.
	Block->SetStyle(Style);
	EXPECT_EQ(Text->GetOverrideMaterial(), Base);
}

