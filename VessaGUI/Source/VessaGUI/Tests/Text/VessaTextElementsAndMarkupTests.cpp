/*
 * Runs layouts of plain and marked-up texts and inspects what parsing leaves in the context:
 * elements with their source ranges, paragraphs, a style per element, tag spans and the reader's
 * final state. Parse does the set-up for most tests, while those that need custom styles or
 * wrapping fill in the parameters themselves. Markup that is refused stays in the text as
 * characters, so many cases tell acceptance from refusal by the element count alone.
 */
#include "Text/VessaTextTestFixture.h"

namespace
{
struct FElementsTest : public FTextLayoutTest
{
	UVessaUIFontData_Bitmap* Font = nullptr;
	void SetUp() override
	{
		FTextLayoutTest::SetUp();
		Font = MakeFont(DejaVuSansPath);
	}
	// Filter is a bit mask of the markup kinds to read, and the default -1 has every bit set. With
	// bRich false, tags and entities both stay characters.
	TUniquePtr<FVessaTextLayoutContext> Parse(const FString& Text, bool bRich = true, int32 Filter = -1, float Size = 30.f)
	{
		FVessaTextLayoutParams P = Params(Font, Text, Size);
		P.bRichText = bRich;
		P.RichTextTagFilterFlags = Filter;
		return Run(P);
	}
};

} // namespace

TEST_F(FElementsTest, EmojiSequencesAndSurrogatesCutIntoElements)
{
	struct FCase
	{
		const char* Name;
		FString Text;
		TArray<int32> Lengths;
		TArray<int32> Clusters;
	};
	// Lengths count UTF-16 units, and a code point above 0xFFFF takes two. Three regional
	// indicators thus give a flag of 4 and a single one of 2, and the joined pair is 2 + 1 + 2 =
	// 5. A joiner that a letter follows joins nothing and becomes an element of its own.
	const FCase Cases[] = {
		{"emoji keycap", Utf16({'1', 0xFE0F, 0x20E3}), {3}, {1}},
		{"text keycap", Utf16({'1', 0xFE0E, 0x20E3}), {3}, {0}},
		{"flag and a third indicator", Utf16({0x1F1E9, 0x1F1EA, 0x1F1EB}), {4, 2}, {1, 1}},
		{"joined", Utf16({0x1F468, 0x200D, 0x1F4BB}), {5}, {1}},
		{"joiner before a letter", Utf16({0x1F468, 0x200D, 'a'}), {2, 1, 1}, {1, 0, 0}},
		{"skin tone", Utf16({0x1F44B, 0x1F3FD}), {4}, {1}},
		{"unpaired surrogates", Utf16({0xD800, 'a', 0xDC00}), {1, 1, 1}, {0, 0, 0}},
	};
	for (const FCase& Case : Cases)
	{
		const TUniquePtr<FVessaTextLayoutContext> C = Parse(Case.Text, false);
		TArray<int32> Lengths;
		TArray<int32> Clusters;
		for (const FVessaTextElement& E : C->Elements)
		{
			Lengths.Add(E.SourceLength);
			Clusters.Add(E.bEmojiCluster);
		}
		EXPECT_EQ(Lengths, Case.Lengths) << Case.Name;
		EXPECT_EQ(Clusters, Case.Clusters) << Case.Name;
		// The elements put together give back the source text, unpaired surrogates included.
		EXPECT_EQ(C->ElementText, Case.Text) << Case.Name;
	}
	const TUniquePtr<FVessaTextLayoutContext> Lone = Parse(Utf16({0xD800, 'a'}), false);
	// An unpaired surrogate keeps its own value instead of turning into a replacement character.
	EXPECT_EQ(Lone->Elements[0].CodePoint, 0xD800u);
}

TEST_F(FElementsTest, LineBreaksEndParagraphsAndAPairCountsOnce)
{
	struct FParagraph
	{
		int32 First, ContentEnd, End;
	};
	struct FCase
	{
		FString Text;
		TArray<FParagraph> Paragraphs;
	};
	// ContentEnd stops before the line break and End after it, so "a\r\nb" starts with {0, 1, 3}.
	// Two equal breaks do not pair up: "a\n\nb" has the empty paragraph {2, 2, 3} in the middle. A
	// break at the end opens an empty last paragraph, and an empty text still has one.
	const FCase Cases[] = {
		{TEXT("a\r\nb"), {{0, 1, 3}, {3, 4, 4}}},
		{TEXT("a\n\rb"), {{0, 1, 3}, {3, 4, 4}}},
		{TEXT("a\n"), {{0, 1, 2}, {2, 2, 2}}},
		{TEXT("a\n\nb"), {{0, 1, 2}, {2, 2, 3}, {3, 4, 4}}},
		{TEXT(""), {{0, 0, 0}}},
	};
	for (const FCase& Case : Cases)
	{
		const TUniquePtr<FVessaTextLayoutContext> C = Parse(Case.Text, false);
		ASSERT_EQ(C->Paragraphs.Num(), Case.Paragraphs.Num()) << TCHAR_TO_UTF8(*Case.Text);
		for (int32 P = 0; P < Case.Paragraphs.Num(); ++P)
		{
			EXPECT_EQ(C->Paragraphs[P].FirstElement, Case.Paragraphs[P].First) << P;
			EXPECT_EQ(C->Paragraphs[P].ContentEnd, Case.Paragraphs[P].ContentEnd) << P;
			EXPECT_EQ(C->Paragraphs[P].End, Case.Paragraphs[P].End) << P;
		}
	}
	// The elements are a, \r, \n, b, tab, c, space and d, at 0 to 7. Both halves of the pair are
	// newlines, but only the second carries the pair flag.
	const TUniquePtr<FVessaTextLayoutContext> C = Parse(TEXT("a\r\nb\tc d"), false);
	EXPECT_TRUE(C->ElementRecords[1].bNewline);
	EXPECT_FALSE(C->ElementRecords[1].bNewlinePairSecond);
	EXPECT_TRUE(C->ElementRecords[2].bNewline);
	EXPECT_TRUE(C->ElementRecords[2].bNewlinePairSecond);
	EXPECT_TRUE(C->ElementRecords[4].bTab && C->ElementRecords[4].bWhitespace);
	EXPECT_TRUE(C->ElementRecords[6].bWhitespace && !C->ElementRecords[6].bTab);
	EXPECT_TRUE(C->ElementRecords[5].bShapedText);
	EXPECT_EQ(C->Paragraphs[1].TabCount, 1);
	EXPECT_TRUE(C->Paragraphs[1].bHasTabs);
	// Hebrew counts for bidi, a bidi isolate too, Devanagari not.
	const TUniquePtr<FVessaTextLayoutContext> Mixed = Parse(Utf16({0x05D0, 0x2066, 0x0900, 'a'}), false);
	EXPECT_EQ(Mixed->Paragraphs[0].BidiCount, 2);
}

TEST_F(FElementsTest, ColourValuesAndEntities)
{
	struct FCase
	{
		const char* Text;
		int32 Elements;
		FColor Color;
	};
	const FColor White(255, 255, 255, 255);
	// Short hex digits are doubled, so the a in #f00a becomes 0xAA = 170. An alpha of 0.5 is
	// scaled to 255 and rounded to 128, while 128 is taken as it is, and an empty fourth value
	// means opaque. Colour names ignore case but allow no space after them. A refused tag leaves
	// its whole literal as elements, 15 for "<color=#ff000>x", and the colour white.
	const FCase Cases[] = {
		{"<color=#f00>x", 1, FColor(255, 0, 0, 255)},
		{"<color=#f00a>x", 1, FColor(255, 0, 0, 170)},
		{"<color=#ff000>x", 15, White},
		{"<color=#11223344>x", 1, FColor(0x11, 0x22, 0x33, 0x44)},
		{"<color=rgba(255, 0, 0, 0.5)>x", 1, FColor(255, 0, 0, 128)},
		{"<color=rgba(255,0,0,128)>x", 1, FColor(255, 0, 0, 128)},
		{"<color=rgb(1,2,3,)>x", 1, FColor(1, 2, 3, 255)},
		{"<color=rgb(1,2)>x", 17, White},
		{"<color=RED>x", 1, FColor(255, 0, 0, 255)},
		{"<color=green>x", 1, FColor(0, 255, 0, 255)},
		{"<color=Transparent>x", 1, FColor(0, 0, 0, 0)},
		{"<color=red >x", 13, White},
	};
	for (const FCase& Case : Cases)
	{
		const TUniquePtr<FVessaTextLayoutContext> C = Parse(FString(Case.Text));
		ASSERT_EQ(C->Elements.Num(), Case.Elements) << Case.Text;
		EXPECT_EQ(C->StyleRecords.Last().Color, Case.Color) << Case.Text;
		EXPECT_EQ(C->StyleRecords.Last().bHasColor, Case.Elements == 1) << Case.Text;
	}

	const TUniquePtr<FVessaTextLayoutContext> Grin = Parse(TEXT("&#x1F600;"));
	ASSERT_EQ(Grin->Elements.Num(), 1);
	EXPECT_EQ(Grin->Elements[0].CodePoint, 0x1F600u);
	// The source range covers the whole entity, nine units, while ElementText holds just the two
	// units of the decoded character.
	EXPECT_EQ(Grin->Elements[0].SourceLength, 9);
	EXPECT_EQ(Grin->Elements[0].bFromEntity, 1);
	EXPECT_EQ(Grin->ElementText, Utf16({0x1F600}));
	const TUniquePtr<FVessaTextLayoutContext> Amp = Parse(TEXT("a&amp;&lt;&#65;"));
	EXPECT_EQ(Amp->ElementText, FString(TEXT("a&<A")));
	// These stay text, one element per character: entity names are case-sensitive, and zero,
	// surrogates and values above 0x10FFFF are refused. The long run of digits is refused too,
	// although its value is 65.
	for (const char* Literal : {"&AMP;", "&#0;", "&#xD800;", "&#x110000;", "&#00000000065;", "&;", "&a b;"})
	{
		EXPECT_EQ(Parse(FString(Literal))->Elements.Num(), FString(Literal).Len()) << Literal;
	}
}

TEST_F(FElementsTest, SizesScriptsAndImages)
{
	// Superscripts nest: each shrinks and lifts from the size before it.
	const TUniquePtr<FVessaTextLayoutContext> Sup = Parse(TEXT("<sup><sup>x"), true, -1, 30.f);
	// Each level takes its lift from the size it starts with and shrinks afterwards: 30 lifts by
	// 11 and becomes 25, which lifts by about 9.33 and becomes about 20.83. The total lift is
	// about 20.33.
	float X = 30.f;
	float Offset = X / 3.f + 1.f;
	X *= 0.8333333f;
	Offset += X / 3.f + 1.f;
	X *= 0.8333333f;
	EXPECT_FLOAT_EQ(Sup->StyleRecords[0].BaselineOffset, Offset);
	EXPECT_FLOAT_EQ(Sup->StyleRecords[0].FontSize, X);
	EXPECT_EQ(Sup->StyleRecords[0].ScriptShift, 1);

	// A relative size counts from the text's size, not the enclosing one.
	EXPECT_FLOAT_EQ(Parse(TEXT("<size=20><size=+4>x"), true, -1, 30.f)->StyleRecords[0].FontSize, 34.f);
	EXPECT_FLOAT_EQ(Parse(TEXT("<size=20>x</size>y"), true, -1, 30.f)->StyleRecords[1].FontSize, 30.f);
	// «</sup>» closes a subscript too.
	const TUniquePtr<FVessaTextLayoutContext> Sub = Parse(TEXT("<sub>a</sup>b"));
	// ScriptShift is 1 in a superscript, 2 in a subscript and 0 outside both.
	EXPECT_EQ(Sub->StyleRecords[0].ScriptShift, 2);
	EXPECT_EQ(Sub->StyleRecords[1].ScriptShift, 0);
	EXPECT_EQ(Sub->Elements.Num(), 2);

	// An image tag becomes a single element whose code point is a space, so the text reads "a b"
	// while the source keeps the full tag.
	const TUniquePtr<FVessaTextLayoutContext> Img = Parse(TEXT("a<img=icon,24,16,top/>b"));
	ASSERT_EQ(Img->Elements.Num(), 3);
	EXPECT_EQ(Img->Elements[1].CodePoint, 0x20u);
	// The placeholder's source is its tag.
	EXPECT_EQ(Img->Elements[1].SourceIndex, 1);
	EXPECT_EQ(Img->Elements[1].SourceLength, 21);
	// 1 + 21 = 22: source positions count the whole tag, though b is only element 2.
	EXPECT_EQ(Img->Elements[2].SourceIndex, 22);
	EXPECT_EQ(Img->StyleRecords[1].ImageName, FName(TEXT("icon")));
	EXPECT_EQ(Img->StyleRecords[1].ImageWidth, 24.f);
	EXPECT_EQ(Img->StyleRecords[1].ImageHeight, 16.f);
	EXPECT_EQ(Img->StyleRecords[1].ImageAlign, uint8(EVessaRichTextImageAlign::Top));
	EXPECT_TRUE(Img->ElementRecords[1].bInlineImage);
	// The code point is a space, yet the record must not say whitespace, or line breaking could
	// treat the image as a gap.
	EXPECT_FALSE(Img->ElementRecords[1].bWhitespace);
	EXPECT_TRUE(Img->ElementBits[1]);
	EXPECT_TRUE(Img->StyleRecords[2].ImageName.IsNone()) << "the image stays with its placeholder";
	EXPECT_EQ(Img->SpecialElements, TArray<int32>({1}));
	EXPECT_EQ(Img->ElementText, FString(TEXT("a b")));
	const TUniquePtr<FVessaTextLayoutContext> Plain = Parse(TEXT("<img=icon/>"));
	ASSERT_EQ(Plain->Elements.Num(), 1);
	// Without sizes or an alignment in the tag, the height stays 0 and the alignment is Middle.
	EXPECT_EQ(Plain->StyleRecords[0].ImageHeight, 0.f);
	EXPECT_EQ(Plain->StyleRecords[0].ImageAlign, uint8(EVessaRichTextImageAlign::Middle));
	// No element's source runs past the text or into another's, wherever the images stand.
	for (const TCHAR* Text : {TEXT("<img=icon/>"), TEXT("a<img=icon/>b"), TEXT("<b><img=icon/></b>"), TEXT("x<img=a/><img=b/>"), TEXT("<img=a/>&amp;")})
	{
		const TUniquePtr<FVessaTextLayoutContext> Laid = Parse(Text);
		const int32 Len = FString(Text).Len();
		// Holds the end of the previous element's source. An element may start later, which leaves
		// room for tags between them, but not earlier.
		int32 Reached = 0;
		for (const FVessaTextElement& Element : Laid->Elements)
		{
			EXPECT_GE(Element.SourceIndex, Reached) << FString(Text).ToUTF8();
			EXPECT_GE(Element.SourceLength, 1) << FString(Text).ToUTF8();
			EXPECT_LE(Element.SourceIndex + Element.SourceLength, Len) << FString(Text).ToUTF8();
			Reached = Element.SourceIndex + Element.SourceLength;
		}
	}
	// Refused forms: an alignment before the number, a third number, an empty argument, no closing
	// slash, and no name.
	for (const char* Literal : {"<img=icon,top,24/>", "<img=icon,1,2,3/>", "<img=icon,/>", "<img=icon>", "<img=/>"})
	{
		EXPECT_EQ(Parse(FString(Literal))->Elements.Num(), FString(Literal).Len()) << Literal;
	}
}

// Each markup kind is read exactly when the filter holds the bit its flag numbers: with only that
// bit the tags are markup, with every other bit they stay characters.
TEST_F(FElementsTest, EachFilterFlagNumbersTheBitOfItsOwnMarkup)
{
	using EFlag = EVessaUIText_RichTextTagFilterFlags;
	static_assert(sizeof(EFlag) == 1);
	const struct
	{
		EFlag Flag;
		const TCHAR* Markup;
	} Rows[] = {
		{EFlag::Bold, TEXT("<b>x</b>")},
		{EFlag::Italic, TEXT("<i>x</i>")},
		{EFlag::Underline, TEXT("<u>x</u>")},
		{EFlag::Strikethrough, TEXT("<s>x</s>")},
		{EFlag::Size, TEXT("<size=20>x</size>")},
		{EFlag::Color, TEXT("<color=#ff0000>x</color>")},
		{EFlag::Superscript, TEXT("<sup>x</sup>")},
		{EFlag::Subscript, TEXT("<sub>x</sub>")},
		{EFlag::CustomTag, TEXT("<mark>x</mark>")},
		{EFlag::Hyperlink, TEXT("<a=l>x</a>")},
		{EFlag::Language, TEXT("<lang=de>x</lang>")},
		{EFlag::Gradient, TEXT("<gradient=g>x</gradient>")},
	};
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Row.Markup));
		// The flag holds a bit number, not a mask, so it is shifted first; bit 12 becomes 0x1000.
		const int32 Bit = 1 << int32(Row.Flag);
		EXPECT_EQ(Parse(Row.Markup, true, Bit)->Elements.Num(), 1) << "only its own bit";
		// For the built-in kinds the custom tag bit is on here, so this also requires that a
		// refused <b> is not taken for a custom tag named b.
		EXPECT_EQ(Parse(Row.Markup, true, ~Bit)->Elements.Num(), FString(Row.Markup).Len()) << "every bit but its own";
	}
}

TEST_F(FElementsTest, SpansPermissionsAndClosers)
{
	// «<x>» is text while x is open as a link; «</x>» closes the link's span before «three».
	const TUniquePtr<FVessaTextLayoutContext> Link = Parse(TEXT("<a=x>one<x>two</x>three</a>"));
	// The elements are "one", "<x>", "two" and "three": 3 + 3 + 3 + 5 = 14. The last </a> adds
	// none, so it is still read as a tag although </x> has closed the span.
	EXPECT_EQ(Link->Elements.Num(), 14);
	ASSERT_EQ(Link->TagSpans.Num(), 1);
	EXPECT_TRUE(Link->TagSpans[0].bHyperlink);
	EXPECT_EQ(Link->TagSpans[0].FirstElement, 0);
	// The span covers the first nine elements, 0 to 8. Its close position, 14, is where </x>
	// begins: five units of <a=x> and nine of text.
	EXPECT_EQ(Link->TagSpans[0].LastElement, 8);
	EXPECT_TRUE(Link->TagSpans[0].bClosed);
	EXPECT_EQ(Link->TagSpans[0].OpenSourceIndex, 0);
	EXPECT_EQ(Link->TagSpans[0].CloseSourceIndex, 14);
	EXPECT_TRUE(Link->RichTextState.HyperlinkStack.IsEmpty());
	EXPECT_TRUE(Link->RichTextState.OpenTagNames.IsEmpty());
	EXPECT_TRUE(Link->bEndsWithTag);

	// «<size>» is a custom tag that «</size>» closes when no size is open.
	const TUniquePtr<FVessaTextLayoutContext> Custom = Parse(TEXT("<size>x</size>y"));
	ASSERT_EQ(Custom->TagSpans.Num(), 1);
	EXPECT_EQ(Custom->TagSpans[0].TagName, FName(TEXT("size")));
	EXPECT_TRUE(Custom->TagSpans[0].bClosed);
	EXPECT_EQ(Custom->Elements.Num(), 2);
	// A close of a kind that is not open is text.
	EXPECT_EQ(Parse(TEXT("</b>x"))->Elements.Num(), 5);
	// A language name with a space in it is refused, which leaves all 15 characters.
	EXPECT_EQ(Parse(TEXT("<lang=zh Hans>x"))->Elements.Num(), 15);
	EXPECT_EQ(Parse(TEXT("<lang=zh-Hans>x"))->StyleRecords[0].Language, FName(TEXT("zh-Hans")));

	// Only bold (bit 0) and gradients (bit 12) are read.
	const TUniquePtr<FVessaTextLayoutContext> Filtered = Parse(TEXT("<b>x</b><i>y</i><gradient=g>z</gradient>"), true, 0x1001);
	for (int32 Bit = 0; Bit < FVessaRichTextReader::PermissionCount; ++Bit)
	{
		EXPECT_EQ(Filtered->RichTextState.Permissions[Bit], Bit == 0 || Bit == 12) << Bit;
	}
	// In order: x, the three characters of <i>, y, the four of </i>, and z.
	EXPECT_EQ(Filtered->Elements.Num(), 1 + 3 + 1 + 4 + 1);
	EXPECT_TRUE(Filtered->StyleRecords[0].bBold);
	EXPECT_EQ(Filtered->StyleRecords.Last().PaintKey, FName(TEXT("g")));
	EXPECT_GT(Filtered->StyleRecords.Last().PaintPriority, 0);
	EXPECT_TRUE(Filtered->bHasMarkupPaint);

	// ~1 clears bit 0 alone, so both bold tags stay text: 3 + 4 + 4 + 6 = 17.
	const TUniquePtr<FVessaTextLayoutContext> Bold = Parse(TEXT("<b>bold</b> plain"), true, ~1);
	EXPECT_EQ(Bold->Elements.Num(), 17);
	EXPECT_EQ(Parse(TEXT("<b>&amp;"), false)->Elements.Num(), 8);
	// No element follows the tag to carry its style, so the bold shows in FinalStyle and not in
	// x's record.
	const TUniquePtr<FVessaTextLayoutContext> Ends = Parse(TEXT("x<b>"));
	EXPECT_TRUE(Ends->bEndsWithTag);
	EXPECT_TRUE(Ends->FinalStyle.bBold);
	EXPECT_FALSE(Ends->StyleRecords[0].bBold);
}

TEST_F(FElementsTest, CustomStylesApplyToTheirSpansByPriority)
{
	UVessaUIRichTextCustomStyleData* Styles = NewObject<UVessaUIRichTextCustomStyleData>();
	FVessaUIRichTextCustomStyleItemData Big;
	Big.sizeType = EVessaUIRichTextCustomStyleData_SizeType::SizeValue;
	Big.size = 40;
	Big.boldType = EVessaUIRichTextCustomStyleData_BoolType::On;
	Styles->DataMap.Add(FName(TEXT("big")), Big);
	// The elements are a, b, c and d. Closing big brings c back to the text's 30 and to regular
	// weight, and the second big stays open to the end.
	FVessaTextLayoutParams P = Params(Font, TEXT("<big>a<size=10>b</size></big>c<b><big>d"), 30.f);
	P.bRichText = true;
	P.RichTextCustomStyleData = Styles;
	const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
	ASSERT_EQ(C->Elements.Num(), 4);
	EXPECT_FLOAT_EQ(C->StyleRecords[0].FontSize, 40.f);
	EXPECT_TRUE(C->StyleRecords[0].bBold);
	// A size tag opened inside the custom span wins over it.
	EXPECT_FLOAT_EQ(C->StyleRecords[1].FontSize, 10.f);
	EXPECT_FLOAT_EQ(C->StyleRecords[2].FontSize, 30.f);
	EXPECT_FALSE(C->StyleRecords[2].bBold);
	EXPECT_FLOAT_EQ(C->FinalStyle.FontSize, 40.f) << "the open span styles what follows the text";
	EXPECT_EQ(C->TagSpans.Num(), 2);
	// A span that the text never closes is listed all the same, with bClosed false.
	EXPECT_FALSE(C->TagSpans[1].bClosed);
}

// The records share style entries: every element must still read the style the markup gave it,
// wherever neighbours differ in one field only.
TEST_F(FElementsTest, EveryElementReadsTheStyleItsMarkupGaveIt)
{
	UVessaUIRichTextCustomStyleData* Styles = NewObject<UVessaUIRichTextCustomStyleData>();
	FVessaUIRichTextCustomStyleItemData Big;
	Big.sizeType = EVessaUIRichTextCustomStyleData_SizeType::SizeValue;
	Big.size = 40;
	Styles->DataMap.Add(FName(TEXT("big")), Big);
	for (const TCHAR* Text : {TEXT("plain text, one style"), TEXT("<img=a/><img=b/><img=b,24/><img=b,24,16/><img=b,24,16,top/>x"),
			 TEXT("a<b>b</b><i>c</i><u>d</u><s>e</s>f"), TEXT("<color=#ff0000>r</color><color=#0000ff>b</color>x"),
			 TEXT("<size=20>s</size><size=21>t</size><sup>u</sup><sub>v</sub>"), TEXT("<lang=ja>j</lang><lang=ko>k</lang>"),
			 TEXT("<a=x>one</a><a=y>two</a>&amp;&lt;"), TEXT("<big>a</big><big>b</big>\r\n<b><big>c"), TEXT("<b>ab\ncd</b>ef\r\ngh")})
	{
		FVessaTextLayoutParams P = Params(Font, Text, 30.f);
		P.bRichText = true;
		P.RichTextCustomStyleData = Styles;
		const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
		// StyleRecords holds a full style per element and is the reference here, while StyleOf
		// reaches the shared entry through the element's record. The counts must match before both
		// can be walked with one index.
		ASSERT_EQ(C->StyleRecords.Num(), C->ElementRecords.Num()) << FString(Text).ToUTF8();
		for (int32 E = 0; E < C->ElementRecords.Num(); ++E)
		{
			const FVessaTextElementRecord& Record = C->ElementRecords[E];
			EXPECT_TRUE(SameCharStyle(C->StyleOf(Record), C->StyleRecords[E])) << FString(Text).ToUTF8() << " element " << E;
			// Sharing an entry must not lose the position in the source, so the caret index has to
			// equal that of the element's own style.
			EXPECT_EQ(C->CaretSourceIndex(E), C->StyleRecords[E].SourceIndex) << FString(Text).ToUTF8() << " element " << E;
		}
	}
}

TEST_F(FElementsTest, SpanLanguagesGetCultureIndicesUpTo256)
{
	// Index 0 stands for the text's own language, so the current culture is fixed to en first.
	// <lang=EN> then maps to 0, because case is ignored.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	const TUniquePtr<FVessaTextLayoutContext> En = Parse(TEXT("<lang=ja>a</lang><lang=EN>b"));
	EXPECT_EQ(En->ElementRecords[0].CultureIndex, 1);
	EXPECT_EQ(En->ElementRecords[1].CultureIndex, 0) << "the text's own language";
	EXPECT_EQ(En->Cultures[1].Language, FString(TEXT("ja")));
	// An index is a uint8, and 0 and 1 are taken by en and ja. The names q0 to q253 get 2 to 255;
	// from q254 on the table is full and a new name falls back to 0.
	for (int32 I = 0; I < 300; ++I)
	{
		const uint8 Index = En->CultureIndexFor(FName(*FString::Printf(TEXT("q%d"), I)));
		EXPECT_EQ(Index, I < 254 ? I + 2 : 0) << I;
	}
	EXPECT_EQ(En->Cultures.Num(), 256);
}

TEST_F(FElementsTest, AnEmptyCurrentCultureGivesATextWithoutCultureNames)
{
	FInternationalization::Get().SetEmptyCurrentCultureForTests();
	const FVessaTextCultureEntry Entry = VessaUI::GetPrioritizedCultureNames(FString());
	EXPECT_TRUE(Entry.Language.IsEmpty());
	EXPECT_TRUE(Entry.CultureNames.IsEmpty());
	FVessaTextLayoutParams P = Params(Font, TEXT("ab cd"));
	P.bAutoWrapText = true;
	const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
	// The text's own entry at index 0 remains even with no names in it, and the layout must still
	// choose a face and compute breaks.
	ASSERT_EQ(C->Cultures.Num(), 1);
	EXPECT_TRUE(C->Cultures[0].CultureNames.IsEmpty());
	EXPECT_EQ(C->ElementRecords[0].Face, 0);
	EXPECT_TRUE(C->BreakOpportunityBits[3]) << "breaks still follow the root rules";
}
