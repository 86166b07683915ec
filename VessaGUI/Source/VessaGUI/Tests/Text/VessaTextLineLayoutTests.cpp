#include "Text/VessaTextTestFixture.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float Tolerance = 0.01f;

struct FLineLayoutTest : public FTextLayoutTest
{
	UVessaUIFontData_Bitmap* Font = nullptr;
	void SetUp() override
	{
		FTextLayoutTest::SetUp();
		Font = MakeFont(DejaVuSansPath);
	}
	void Lay(const FVessaTextLayoutParams& P) { VessaUI::LayoutText(P, Result, nullptr); }

	// The left and right ends of a line's visible glyph boxes.
	static TPair<float, float> InkSpan(const FVessaTextLayoutResult& R, int32 Line)
	{
		float Left = std::numeric_limits<float>::max();
		float Right = -std::numeric_limits<float>::max();
		for (const FVessaTextDisplayGlyph& G : R.Glyphs)
		{
			if (G.Line == Line && (G.bVisible || G.CodePoint == 0x2026))
			{
				Left = FMath::Min(Left, G.X + G.Adjust);
				Right = FMath::Max(Right, G.X + G.Adjust + G.Advance);
			}
		}
		return {Left, Right};
	}
	static int32 CountEllipses(const FVessaTextLayoutResult& R, int32 Line = -1)
	{
		int32 N = 0;
		for (const FVessaTextDisplayGlyph& G : R.Glyphs)
		{
			N += (G.CodePoint == 0x2026 && (Line < 0 || G.Line == Line)) ? 1 : 0;
		}
		return N;
	}
};
} // namespace

TEST_F(FLineLayoutTest, AllSpaceLineHasNoExtentButKeepsItsCarets)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("   "));
	P.ContentWidth = 200.f;
	P.HAlign = 1;
	Lay(P);
	ASSERT_EQ(Result.Lines.Num(), 1);
	ASSERT_EQ(Result.Lines[0].Num(), 4);
	// Centred on a line whose bounds are 0..0, so the first caret sits at the box's middle.
	EXPECT_NEAR(Result.Lines[0][0].X, 100.f, Tolerance);
	EXPECT_GT(Result.Lines[0][3].X, Result.Lines[0][0].X);
	EXPECT_EQ(Result.Lines[0][3].SourceIndex, 3);
	EXPECT_EQ(Result.VisibleCharCount, 0);
	EXPECT_EQ(Result.LineSerials.Num(), 1);
}

TEST_F(FLineLayoutTest, JustifiedLinesFillTheWidthAndTheLastLineTakesItsOwnAlignment)
{
	struct FCase
	{
		const char* Name;
		FString Text;
		bool bRtl;
	};
	const FCase Cases[] = {
		{"left to right", TEXT("aaa bbb ccc ddd eee fff ggg"), false},
		{"right to left", Utf16({0x5D0, 0x5D1, 0x5D2, ' ', 0x5D3, 0x5D4, 0x5D5, ' ', 0x5D0, 0x5D1, 0x5D2, ' ', 0x5D3, 0x5D4, 0x5D5, ' ',
							 0x5D0, 0x5D1, 0x5D2, ' ', 0x5D3, 0x5D4, 0x5D5}),
			true},
	};
	for (const FCase& Case : Cases)
	{
		FVessaTextLayoutParams P = Params(Font, Case.Text);
		P.ContentWidth = 100.f;
		P.bAutoWrapText = true;
		P.HAlign = 3;
		P.TextJustify = 0;
		P.LastLineAlign = 3;
		Lay(P);
		const int32 Lines = Result.Lines.Num();
		ASSERT_GE(Lines, 2) << Case.Name;
		for (int32 L = 0; L + 1 < Lines; ++L)
		{
			const TPair<float, float> Span = InkSpan(Result, L);
			EXPECT_NEAR(Span.Key, 0.f, Tolerance) << Case.Name << " line " << L;
			EXPECT_NEAR(Span.Value, 100.f, Tolerance) << Case.Name << " line " << L;
		}
		// End alignment means the right edge, or the left edge in a right-to-left paragraph.
		const TPair<float, float> Last = InkSpan(Result, Lines - 1);
		if (Case.bRtl)
		{
			EXPECT_NEAR(Last.Key, 0.f, Tolerance) << Case.Name;
			EXPECT_LT(Last.Value, 100.f - 1.f) << Case.Name;
		}
		else
		{
			EXPECT_NEAR(Last.Value, 100.f, Tolerance) << Case.Name;
			EXPECT_GT(Last.Key, 1.f) << Case.Name;
		}
	}
}

TEST_F(FLineLayoutTest, InterWordLeavesCjkUnjustifiedWhileAutoSpreadsIt)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	FVessaTextLayoutParams P = Params(Full, Utf16({0x6F22, 0x5B57, 0x6F22, 0x5B57, 0x6F22, 0x5B57, 0x6F22, 0x5B57, 0x6F22, 0x5B57}));
	P.ContentWidth = 90.f;
	P.bAutoWrapText = true;
	auto Positions = [this, &P](uint8 HAlign, uint8 Justify)
	{
		P.HAlign = HAlign;
		P.TextJustify = Justify;
		Lay(P);
		TArray<float> X;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			X.Add(G.X);
		}
		return X;
	};
	const TArray<float> Left = Positions(0, 0);
	EXPECT_EQ(Positions(3, 1), Left);
	EXPECT_NE(Positions(3, 0), Left);
	EXPECT_NEAR(InkSpan(Result, 0).Value, 90.f, Tolerance);
}

TEST_F(FLineLayoutTest, BottomAlignedBlockTallerThanTheBoxMeetsTheBoxBottom)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("a\nb\nc\nd\ne"));
	P.ContentHeight = 30.f;
	P.VAlign = 2;
	P.PivotOffset = FVector2f(0.5f, 0.5f);
	Lay(P);
	ASSERT_EQ(Result.LineRects.Num(), 5);
	EXPECT_NEAR(Result.BoxRect.Bottom, -15.f, Tolerance);
	EXPECT_NEAR(Result.TextRect.Bottom, Result.BoxRect.Bottom, Tolerance);
	EXPECT_NEAR(Result.LineRects[4].Bottom, Result.BoxRect.Bottom, Tolerance);
	EXPECT_GT(Result.TextRect.Top, Result.BoxRect.Top);
	EXPECT_NEAR(Result.TextRect.Top - Result.TextRect.Bottom, Result.TextSize.Y, Tolerance);
	// Lines stack downwards, each in its own rectangle.
	for (int32 L = 1; L < 5; ++L)
	{
		EXPECT_NEAR(Result.LineRects[L].Top, Result.LineRects[L - 1].Bottom, Tolerance);
	}
	EXPECT_NEAR(Result.BoxRect.Left, -500.f, Tolerance);
}

TEST_F(FLineLayoutTest, TagSpansMapToVisibleCharacters)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* Tag;
		int32 Start;
		int32 End;
		bool bHyperlink;
	};
	const FCase Cases[] = {
		// The space is not a visible character.
		{TEXT("<a=l>a b</a>"), TEXT("l"), 0, 1, true},
		// Nothing visible inside: an empty range at the next visible character.
		{TEXT("x<t><img=icon/></t>y"), TEXT("t"), 1, 0, false},
		{TEXT("x<t>  </t>"), TEXT("t"), 1, 0, false},
		// Left open: it runs to the last element.
		{TEXT("ab<t>cd"), TEXT("t"), 2, 3, false},
	};
	for (const FCase& Case : Cases)
	{
		FVessaTextLayoutParams P = Params(Font, Case.Text);
		P.bRichText = true;
		Lay(P);
		ASSERT_EQ(Result.CustomTags.Num(), 1) << TCHAR_TO_UTF8(Case.Text);
		const FVessaUIText_RichTextCustomTag& Tag = Result.CustomTags[0];
		EXPECT_EQ(Tag.TagName, FName(Case.Tag)) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Tag.CharIndexStart, Case.Start) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Tag.CharIndexEnd, Case.End) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Tag.bHyperlink, Case.bHyperlink) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(Result.CustomTagElementRanges.Num(), 2) << TCHAR_TO_UTF8(Case.Text);
	}
}

TEST_F(FLineLayoutTest, InlineImageIsPlacedAsAnImageRecord)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("a<img=icon,30,10,middle/>b"));
	P.bRichText = true;
	Lay(P);
	ASSERT_EQ(Result.ImageTags.Num(), 1);
	const FVessaUIText_RichTextImageTag& Image = Result.ImageTags[0];
	EXPECT_EQ(Image.TagName, FName(TEXT("icon")));
	EXPECT_NEAR(Image.Size.X, 30.0, Tolerance);
	EXPECT_NEAR(Image.Size.Y, 10.0, Tolerance);
	int32 Kinds[4] = {0, 0, 0, 0};
	for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
	{
		++Kinds[G.Kind];
	}
	EXPECT_EQ(Kinds[0], 2);
	EXPECT_EQ(Kinds[2], 1);
	// Its centre lies between the two letters, on the line's centre.
	EXPECT_GT(Image.Position.X, Result.Glyphs[0].X);
	EXPECT_LT(Image.Position.X, Result.Glyphs[2].X);
	EXPECT_NEAR(Image.Position.Y, Result.Lines[0][0].Y, Tolerance);
	EXPECT_EQ(Result.VisibleCharCount, 2);
}

TEST_F(FLineLayoutTest, PaintRunsFollowTagsAndContinueAcrossLines)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("<gradient=g>ab</gradient><gradient=g>cd</gradient>"));
	P.bRichText = true;
	Lay(P);
	ASSERT_EQ(Result.PaintKeys.Num(), 1);
	ASSERT_EQ(Result.PaintRunBoxes.Num(), 2);
	EXPECT_EQ(Result.PaintRunBoxes[0].PaintIndex, 0);
	EXPECT_EQ(Result.PaintRunBoxes[1].PaintIndex, 0);
	EXPECT_EQ(Result.Glyphs[0].PaintRunBox, 0);
	EXPECT_EQ(Result.Glyphs[3].PaintRunBox, 1);

	// A colour opened inside the gradient wins for its glyph, which stays inside the run's box.
	P.Text = TEXT("<gradient=g>a<color=red>b</color>c</gradient>");
	Lay(P);
	ASSERT_EQ(Result.PaintRunBoxes.Num(), 1);
	EXPECT_EQ(Result.StyleOf(Result.Glyphs[1]).PaintIndex, -1);
	EXPECT_EQ(Result.Glyphs[1].PaintRunBox, 0);
	EXPECT_EQ(Result.StyleOf(Result.Glyphs[0]).PaintIndex, 0);
	// A gradient opened inside a colour wins over it.
	P.Text = TEXT("<color=red>a<gradient=g>b</gradient></color>");
	Lay(P);
	EXPECT_EQ(Result.StyleOf(Result.Glyphs[0]).PaintIndex, -1);
	EXPECT_EQ(Result.StyleOf(Result.Glyphs[1]).PaintIndex, 0);

	P.Text = TEXT("<gradient=g>aaaa bbbb</gradient>");
	P.ContentWidth = 60.f;
	P.bAutoWrapText = true;
	Lay(P);
	ASSERT_EQ(Result.Lines.Num(), 2);
	ASSERT_EQ(Result.PaintRunBoxes.Num(), 2);
	const FVessaTextPaintRunBox& First = Result.PaintRunBoxes[0];
	const FVessaTextPaintRunBox& Second = Result.PaintRunBoxes[1];
	EXPECT_EQ(First.Line, 0);
	EXPECT_EQ(Second.Line, 1);
	EXPECT_FLOAT_EQ(First.Offset, 0.f);
	EXPECT_NEAR(Second.Offset, First.X1 - First.X0, Tolerance);
	EXPECT_NEAR(Second.Total, (First.X1 - First.X0) + (Second.X1 - Second.X0), Tolerance);
	// The trailing space of the first line is left out of the run.
	EXPECT_EQ(Result.Glyphs[4].PaintRunBox, -1);
}

TEST_F(FLineLayoutTest, UnderlineStripIsAtLeastOneCanvasPixel)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("ab "), 8.f);
	P.bUnderline = true;
	P.CanvasScale = 0.25f;
	Lay(P);
	ASSERT_EQ(Result.Glyphs.Num(), 3);
	const FVessaTextDisplayGlyph& A = Result.Glyphs[0];
	EXPECT_TRUE(Result.StyleOf(A).bUnderline);
	EXPECT_GE(Result.UnderlineOf(A).Height, 4.f);
	EXPECT_FLOAT_EQ(Result.UnderlineOf(A).V0, Result.UnderlineOf(A).V1);
	// Trailing white space draws no underline.
	EXPECT_EQ(Result.Glyphs[2].Kind, 1);
	EXPECT_FALSE(Result.StyleOf(Result.Glyphs[2]).bUnderline);
}

// Glyphs share their looks by value; a shared entry must give each glyph back exactly the style
// and strips it was placed with, down to the sign of a zero.
TEST(FVessaTextLayoutResultLooks, LooksAreSharedOnlyWhenAlikeBitForBit)
{
	FVessaTextLayoutResult Laid;
	FVessaTextGlyphLook AtZero;
	AtZero.Style.FontSize = 12.f;
	AtZero.Style.bUnderline = true;
	AtZero.Underline.Height = 1.f;
	FVessaTextGlyphLook AtMinusZero = AtZero;
	AtMinusZero.Underline.BearingY = -0.f;
	FVessaTextGlyphLook Thicker = AtZero;
	Thicker.Underline.Height = 2.f;
	FVessaTextGlyphLook Struck = AtZero;
	Struck.Strikethrough.V1 = -0.f;
	FVessaTextGlyphLook Tinted = AtZero;
	Tinted.Style.Tint = FColor(1, 2, 3, 4);
	FVessaTextGlyphLook Painted = AtZero;
	Painted.Style.PaintIndex = 0;
	FVessaTextGlyphLook Lifted = AtZero;
	Lifted.Style.Script = 1;
	const FVessaTextGlyphLook* Distinct[] = {&AtZero, &AtMinusZero, &Thicker, &Struck, &Tinted, &Painted, &Lifted};
	TArray<int32> Named;
	for (const FVessaTextGlyphLook* Look : Distinct)
	{
		const int32 Index = Laid.AddLook(*Look);
		EXPECT_FALSE(Named.Contains(Index)) << "look " << Named.Num() << " shared an entry with an unlike one";
		Named.Add(Index);
	}
	for (int32 I = 0; I < Named.Num(); ++I)
	{
		EXPECT_EQ(Laid.AddLook(*Distinct[I]), Named[I]) << "look " << I << " was not found again";
	}
	EXPECT_EQ(Laid.Looks.Num(), Named.Num());
	FVessaTextDisplayGlyph Glyph;
	Glyph.Look = Named[1];
	EXPECT_TRUE(std::signbit(Laid.UnderlineOf(Glyph).BearingY));
	Glyph.Look = Named[0];
	EXPECT_FALSE(std::signbit(Laid.UnderlineOf(Glyph).BearingY));
	// A glyph given a new style keeps its strips; one whose marks are taken off keeps its style.
	Laid.SetStyle(Glyph, Tinted.Style);
	EXPECT_EQ(Laid.StyleOf(Glyph).Tint, Tinted.Style.Tint);
	EXPECT_EQ(Laid.UnderlineOf(Glyph), AtZero.Underline);
	Laid.ClearMarks(Glyph);
	EXPECT_FALSE(Laid.StyleOf(Glyph).bUnderline);
	EXPECT_EQ(Laid.StyleOf(Glyph).Tint, Tinted.Style.Tint);
	EXPECT_EQ(Laid.StyleOf(Glyph).FontSize, 12.f);
}

// Marks the shaper lifts or lowers sit off the baseline, but the lines drawn under and through
// them, and the line's reach above and below that paint boxes read, must stay those of their base
// letters', with or without the lines.
TEST_F(FLineLayoutTest, DecorationStripsStayOnTheBaselineUnderShiftedMarks)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	for (const bool bDecorated : {true, false})
	{
		// Beh with fatha above, lam with kasra below.
		FVessaTextLayoutParams P = Params(Full, Utf16({0x628, 0x64E, 0x644, 0x650}));
		P.bUnderline = bDecorated;
		P.bStrikethrough = bDecorated;
		Lay(P);
		ASSERT_GE(Result.Glyphs.Num(), 4);
		float MinY = std::numeric_limits<float>::max();
		float MaxY = -std::numeric_limits<float>::max();
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			MinY = FMath::Min(MinY, G.Y);
			MaxY = FMath::Max(MaxY, G.Y);
		}
		ASSERT_GT(MaxY - MinY, 0.5f) << "the fixture needs marks placed off the baseline";
		const FVessaTextDisplayGlyph& Base = Result.Glyphs[0];
		ASSERT_EQ(Result.StyleOf(Base).bUnderline && Result.StyleOf(Base).bStrikethrough, bDecorated);
		const FVessaTextGlyphLook& BaseLook = Result.LookOf(Base);
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			const FVessaTextGlyphLook& Look = Result.LookOf(G);
			EXPECT_NEAR(G.Y + Look.Ascent, Base.Y + BaseLook.Ascent, 1e-3f) << "glyph at y " << G.Y << (bDecorated ? ", decorated" : "");
			EXPECT_NEAR(G.Y - Look.Descent, Base.Y - BaseLook.Descent, 1e-3f) << "glyph at y " << G.Y << (bDecorated ? ", decorated" : "");
			if (bDecorated)
			{
				EXPECT_NEAR(G.Y + Look.Underline.BearingY, Base.Y + BaseLook.Underline.BearingY, 1e-3f) << "glyph at y " << G.Y;
				EXPECT_NEAR(G.Y + Look.Strikethrough.BearingY, Base.Y + BaseLook.Strikethrough.BearingY, 1e-3f) << "glyph at y " << G.Y;
				EXPECT_FLOAT_EQ(Look.Underline.Height, BaseLook.Underline.Height);
			}
		}
	}
}

TEST_F(FLineLayoutTest, ArabicAfterLatinRunsRightToLeftInsideItsRun)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	FVessaTextLayoutParams P = Params(Full, Utf16({'a', 'b', 'c', ' ', 0x627, 0x644, 0x633, 0x644, 0x627, 0x645}));
	Lay(P);
	float LatinRight = -1.f;
	float PreviousArabicX = std::numeric_limits<float>::max();
	int32 PreviousElement = -1;
	for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
	{
		if (G.Kind != 0)
		{
			continue;
		}
		if (G.CodePoint < 0x600)
		{
			LatinRight = FMath::Max(LatinRight, G.X + G.Adjust + G.Advance);
			continue;
		}
		// Arabic glyphs left of the later Latin-run end, and the logical order reads leftwards.
		EXPECT_GE(G.X + G.Adjust, LatinRight - Tolerance);
		if (G.Element > PreviousElement && PreviousElement >= 0)
		{
			EXPECT_LT(G.X, PreviousArabicX + Tolerance);
		}
		PreviousArabicX = G.X;
		PreviousElement = G.Element;
	}
	ASSERT_EQ(Result.Segments.Num(), 2);
	EXPECT_FALSE(Result.Segments[0].bRtl);
	EXPECT_TRUE(Result.Segments[1].bRtl);
}

// A placed glyph's box (X + Adjust, Advance) is its share of the pen, letter spacing included:
// the boxes of a line tile it with no gap or overlap, on whichever side of its unit the spacing
// falls, a left-to-right unit's right or a right-to-left unit's left.
TEST_F(FLineLayoutTest, GlyphBoxesTileTheLineWithTheirLetterSpacing)
{
	struct FCase
	{
		const char* Name;
		FString Text;
		float Spacing;
	};
	const FCase Cases[] = {
		{"latin", TEXT("abc def"), 0.f},
		{"latin spaced", TEXT("abc def"), 3.f},
		{"hebrew", Utf16({0x5E9, 0x5DC, 0x5D5, 0x5DD, ' ', 0x5E2, 0x5D5, 0x5DC, 0x5DD}), 0.f},
		{"hebrew spaced", Utf16({0x5E9, 0x5DC, 0x5D5, 0x5DD, ' ', 0x5E2, 0x5D5, 0x5DC, 0x5DD}), 3.f},
	};
	for (const FCase& Case : Cases)
	{
		FVessaTextLayoutParams P = Params(Font, Case.Text);
		P.FontSpace.X = Case.Spacing;
		Lay(P);
		TArray<TPair<float, float>> Boxes;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			Boxes.Add({G.X + G.Adjust, G.X + G.Adjust + G.Advance});
		}
		ASSERT_EQ(Boxes.Num(), Case.Text.Len()) << Case.Name;
		Boxes.Sort([](const TPair<float, float>& A, const TPair<float, float>& B) { return A.Key < B.Key; });
		for (int32 I = 1; I < Boxes.Num(); ++I)
		{
			EXPECT_NEAR(Boxes[I].Key, Boxes[I - 1].Value, Tolerance) << Case.Name << " box " << I;
		}
	}
}

TEST_F(FLineLayoutTest, EllipsisEndsTheCutLineWithinTheWidthAndHidesLaterLines)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("abcdefghijklmnopqrstuvwxyz\nsecond line"));
	P.ContentWidth = 100.f;
	P.OverflowType = 3;
	Lay(P);
	EXPECT_TRUE(Result.bTruncated);
	ASSERT_EQ(CountEllipses(Result, 0), 1);
	int32 Visible = 0;
	for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
	{
		if (G.CodePoint == 0x2026)
		{
			EXPECT_FALSE(G.bVisible);
			EXPECT_LE(G.X + G.Adjust + G.Advance, 100.f + Tolerance);
			EXPECT_TRUE(G.bMetricsFinal);
		}
		if (G.Line == 1)
		{
			EXPECT_FALSE(G.bVisible);
		}
		Visible += G.bVisible ? 1 : 0;
	}
	EXPECT_GT(Visible, 3);
	EXPECT_EQ(Result.VisibleCharCount, Visible);
	EXPECT_LE(InkSpan(Result, 0).Value, 100.f + Tolerance);
	// The block is sized by the kept line; every line still has its rectangle.
	ASSERT_EQ(Result.LineRects.Num(), 2);
	EXPECT_NEAR(Result.TextRect.Bottom, Result.LineRects[0].Bottom, Tolerance);

	// An ellipsis wider than the box is left out, and the whole line with it.
	P.ContentWidth = 5.f;
	Lay(P);
	EXPECT_EQ(CountEllipses(Result), 0);
	EXPECT_EQ(Result.VisibleCharCount, 0);
	EXPECT_TRUE(Result.Segments.IsEmpty());

	// Truncate with a box two lines high: the second line is the last and keeps all it fits.
	P.Text = TEXT("aaa bbb ccc ddd");
	P.ContentWidth = 60.f;
	P.OverflowType = 2;
	P.bAutoWrapText = true;
	P.ContentHeight = 50.f;
	Lay(P);
	EXPECT_TRUE(Result.bTruncated);
	EXPECT_EQ(Result.Lines.Num(), 2);
	EXPECT_EQ(CountEllipses(Result), 0);
	// «aaa» and «bbb».
	EXPECT_EQ(Result.VisibleCharCount, 6);
}

// Plain text counts its visible characters line by line; the count must be what numbering the
// visible glyphs of the whole text gives, across wraps, cuts, bidi runs, clusters and ligatures.
TEST_F(FLineLayoutTest, PlainTextCountsTheVisibleCharactersOfItsGlyphs)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	struct FCase
	{
		const char* Name;
		FString Text;
		float Width;
		float Height;
		uint8 Overflow;
		bool bWrap;
	};
	const FString Arabic = Utf16({'a', 'b', ' ', 0x627, 0x644, 0x633, 0x644, 0x627, 0x645, ' ', 0x5e9, 0x5dc, 0x5d5, 0x5dd, ' ', 'c', 'd'});
	const FString Emoji = Utf16({'G', ' ', 0x1F600, 0x1F44D, 0x1F3FD, ' ', '1', 0xFE0F, 0x20E3, ' ', 0x1F1E9, 0x1F1EA, ' ', 'x'});
	const FString Thai = Utf16({0xE2A, 0xE27, 0xE31, 0xE2A, 0xE14, 0xE35, ' ', 0xE04, 0xE23, 0xE31, 0xE1A});
	const FString Cjk = Utf16({0x6211, 0x4EEC, 0x662F, 0x5B66, 0x751F, 0xFF0C, 0x4ECA, 0x5929, 0x5929, 0x6C14, 0x5F88, 0x597D, 0x3002});
	const FCase Cases[] = {
		{"one line", TEXT("office affine"), 0.f, 0.f, 0, false},
		{"wrapped", TEXT("the marrow vale opens at dusk; every player draws seven"), 90.f, 0.f, 1, true},
		{"hard breaks", TEXT("ab\r\ncd\n\nef\rgh\t\tij"), 0.f, 0.f, 0, false},
		{"spaces only", TEXT("   \n  "), 0.f, 0.f, 0, false},
		{"bidi wrapped", Arabic, 60.f, 0.f, 1, true},
		{"bidi cut", Arabic, 60.f, 0.f, 3, false},
		{"emoji wrapped", Emoji, 40.f, 0.f, 1, true},
		{"thai wrapped", Thai, 50.f, 0.f, 1, true},
		{"cjk wrapped", Cjk, 50.f, 0.f, 1, true},
		{"ellipsis", TEXT("abcdefghijklmnopqrstuvwxyz\nsecond line"), 100.f, 0.f, 3, false},
		{"middle ellipsis", TEXT("abcdefghijklmnopqrstuvwxyz\nabcdefghijklmnopqrstuvwxyz"), 100.f, 0.f, 4, false},
		{"truncated rows", TEXT("aaa bbb ccc ddd eee fff"), 60.f, 50.f, 2, true},
		{"ellipsis rows", TEXT("aaa bbb ccc ddd eee fff"), 60.f, 50.f, 3, true},
	};
	for (const FCase& Case : Cases)
	{
		FVessaTextLayoutParams P = Params(Full, Case.Text);
		P.ContentWidth = Case.Width;
		P.ContentHeight = Case.Height;
		P.OverflowType = Case.Overflow;
		P.bAutoWrapText = Case.bWrap;
		Lay(P);
		int32 Expected = 0;
		int32 LastElement = -1;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			if (G.bVisible && G.Element != LastElement)
			{
				++Expected;
				LastElement = G.Element;
			}
		}
		EXPECT_EQ(Result.VisibleCharCount, Expected) << Case.Name;
		if (FCString::Strcmp(*Case.Text, TEXT("   \n  ")) != 0)
		{
			EXPECT_GT(Expected, 0) << Case.Name;
		}
	}
}

TEST_F(FLineLayoutTest, MiddleEllipsisCutsEachHardBrokenLineOnItsOwn)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("abcdefghijklmnopqrstuvwxyz\nabcdefghijklmnopqrstuvwxyz"));
	P.ContentWidth = 120.f;
	P.OverflowType = 4;
	Lay(P);
	EXPECT_TRUE(Result.bTruncated);
	ASSERT_EQ(Result.Lines.Num(), 2);
	for (int32 L = 0; L < 2; ++L)
	{
		EXPECT_EQ(CountEllipses(Result, L), 1) << L;
		bool bA = false;
		bool bZ = false;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			bA |= G.Line == L && G.bVisible && G.CodePoint == 'a';
			bZ |= G.Line == L && G.bVisible && G.CodePoint == 'z';
		}
		EXPECT_TRUE(bA && bZ) << L;
		const TPair<float, float> Span = InkSpan(Result, L);
		EXPECT_LE(Span.Value - Span.Key, 120.f + Tolerance) << L;
	}
}

TEST_F(FLineLayoutTest, RightToLeftEllipsisStandsLeftOfTheKeptText)
{
	TArray<uint32> Letters;
	for (int32 I = 0; I < 30; ++I)
	{
		Letters.Add(0x5D0 + (I % 20));
	}
	FString Text;
	for (const uint32 C : Letters)
	{
		Text.AppendChar(TCHAR(C));
	}
	FVessaTextLayoutParams P = Params(Font, Text);
	P.ContentWidth = 100.f;
	P.OverflowType = 3;
	Lay(P);
	ASSERT_EQ(CountEllipses(Result), 1);
	const FVessaTextDisplayGlyph* Ellipsis = Result.Glyphs.FindByPredicate([](const FVessaTextDisplayGlyph& G) { return G.CodePoint == 0x2026; });
	bool bFirstKept = false;
	for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
	{
		if (G.bVisible)
		{
			EXPECT_GT(G.X, Ellipsis->X);
			bFirstKept |= G.Element == 0;
		}
	}
	// The logical start stays, at the right.
	EXPECT_TRUE(bFirstKept);
	const TPair<float, float> Span = InkSpan(Result, 0);
	EXPECT_NEAR(Span.Value, 100.f, 0.5f);
	EXPECT_GE(Span.Key, -Tolerance);
}

// A unit of several elements with glyphs (an Indic conjunct, a mark the shaper keeps apart) has
// each of its glyphs placed once, in the shaper's glyph order, each at the pen the glyphs before
// it in the unit moved on.
TEST_F(FLineLayoutTest, EveryGlyphOfAUnitIsPlacedOnceInGlyphOrder)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	const TPair<const char*, FString> Cases[] = {
		{"conjunct", Utf16({0x915, 0x94D, 0x937, ' ', 0x915, 0x93F})},
		{"two viramas", Utf16({0x938, 0x94D, 0x924, 0x94D, 0x930, 0x940})},
		{"joiner", Utf16({0x915, 0x94D, 0x200D, 0x937, ' ', 0x915, 0x94D, 0x200C, 0x937})},
		{"latin marks", Utf16({'a', 0x301, 0x323, 'b', ' ', 'o', 0x308})},
		{"thai", Utf16({0xE2A, 0xE27, 0xE31, 0xE2A, 0xE14, 0xE35})},
		{"arabic marks", Utf16({0x628, 0x650, 0x633, 0x652, 0x645, ' ', 0x627, 0x644})},
		{"hebrew points", Utf16({0x5E9, 0x5C1, 0x5B8, 0x5DC, 0x5D5, 0x5B9, 0x5DD})},
		{"mixed", Utf16({'x', ' ', 0x915, 0x94D, 0x937, ' ', 0x627, 0x644, ' ', 0x938, 0x94D, 0x924})},
	};
	for (const auto& [Name, Text] : Cases)
	{
		const TUniquePtr<FVessaTextLayoutContext> C = Run(Params(Full, Text));
		const TArray<FVessaTextElementRecord>& Records = C->ElementRecords;
		TArray<int32> Placed;
		Placed.Init(0, Records.Num());
		int32 PreviousUnit = -1;
		int32 PreviousShaped = -1;
		float PreviousPenEnd = 0.f;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			if (G.Kind != 0)
			{
				continue;
			}
			const FVessaTextElementRecord& Record = Records[G.Element];
			const int32 Shaped = Record.FirstGlyph + Placed[G.Element]++;
			int32 Unit = G.Element;
			while (Unit > 0 && !Records[Unit].bUnitStart)
			{
				--Unit;
			}
			if (Unit == PreviousUnit)
			{
				EXPECT_EQ(Shaped, PreviousShaped + 1) << Name << " element " << G.Element;
				EXPECT_NEAR(G.X + G.Adjust, PreviousPenEnd, Tolerance) << Name << " element " << G.Element;
			}
			PreviousUnit = Unit;
			PreviousShaped = Shaped;
			PreviousPenEnd = G.X + G.Adjust + C->Glyphs[Shaped].Advance;
		}
		for (int32 E = 0; E < Records.Num(); ++E)
		{
			if (!Records[E].bWhitespace)
			{
				EXPECT_EQ(Placed[E], Records[E].GlyphCount) << Name << " element " << E;
			}
		}
	}
}

// Glyph after glyph takes its style from its element's style entry and synthetic flags: where
// elements of one entry differ in those flags (faces without a bold or italic of their own) or
// neighbouring entries differ, each glyph still carries what its own element makes.
TEST_F(FLineLayoutTest, EveryGlyphCarriesItsOwnElementsDisplayStyle)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	struct FCase
	{
		const char* Name;
		FString Text;
		bool bRich;
		uint8 FontStyle;
	};
	const FCase Cases[] = {
		{"bold over faces with and without bold", TEXT("<b>a") + Utf16({0x6F22, 'b', 0x627, 0x644, 'c', 0x1F600, 'd'}) + TEXT("</b>e"), true, 0},
		{"italic", TEXT("<i>a") + Utf16({0x6F22, 'b', 0x1F600}) + TEXT("</i>c"), true, 0},
		{"bold italic", TEXT("<b><i>a") + Utf16({0x6F22}) + TEXT("</i>b") + Utf16({0x6F22}) + TEXT("</b>"), true, 0},
		{"bold base style", Utf16({'a', 0x6F22, 'b', 0xE2A, 0xE27, 'c', 0x915, 0x94D, 0x937}), false, 1},
		{"paint and colour", TEXT("<gradient=g>a<color=red>b</color>c</gradient><gradient=h>d</gradient>e"), true, 0},
		{"sizes and scripts", TEXT("a<size=30>b</size><sup>c</sup><sub>d</sub>e"), true, 0},
	};
	for (const FCase& Case : Cases)
	{
		FVessaTextLayoutParams P = Params(Full, Case.Text);
		P.bRichText = Case.bRich;
		P.FontStyle = Case.FontStyle;
		const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
		ASSERT_FALSE(Result.Glyphs.IsEmpty()) << Case.Name;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			const FVessaTextDisplayStyle Own = C->MakeDisplayStyle(C->ElementRecords[G.Element]);
			const FVessaTextDisplayStyle& S = Result.StyleOf(G);
			const bool bSame = S.FontSize == Own.FontSize && S.Color == Own.Color && S.bHasColor == Own.bHasColor && S.bHasTint == Own.bHasTint &&
				S.Tint == Own.Tint && S.bBold == Own.bBold && S.bItalic == Own.bItalic && S.bSyntheticBold == Own.bSyntheticBold &&
				S.bSyntheticItalic == Own.bSyntheticItalic && S.Script == Own.Script && S.PaintIndex == Own.PaintIndex &&
				S.bPaintOff == Own.bPaintOff;
			EXPECT_TRUE(bSame) << Case.Name << " element " << G.Element;
		}
	}
}

// Plain text reads a line's height off the faces its elements use, without their styles; markup
// with no tags in it looks each element's style up. Both must give every line the same box and
// every glyph the same baseline, also where a fallback face makes the line taller.
TEST_F(FLineLayoutTest, PlainLinesGrowForTheirFallbackFacesAsMarkupLinesDo)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	struct FCase
	{
		const char* Name;
		FString Text;
	};
	const FCase Cases[] = {
		{"Latin only", TEXT("the marrow vale opens at dusk")},
		{"a CJK letter among Latin", Utf16({'d', 'e', 'c', 'k', ' ', 0x4E2D, ' ', 'o', 'f', ' ', 't', 'w', 'o'})},
		{"Arabic among Latin", Utf16({'a', 'b', ' ', 0x627, 0x644, 0x633, 0x644, 0x627, 0x645, ' ', 'c', 'd'})},
		{"Thai among Latin", Utf16({'x', ' ', 0xE2A, 0xE27, 0xE31, 0xE2A, 0xE14, 0xE35, ' ', 'y'})},
		{"Devanagari among Latin", Utf16({'d', 'e', 'c', 'k', ' ', 0x915, 0x94D, 0x937, ' ', 'z'})},
		{"emoji among Latin", Utf16({'G', ' ', 0x1F600, ' ', 'G'})},
		{"the fallback on a later line only", Utf16({'o', 'n', 'e', ' ', 't', 'w', 'o', ' ', 't', 'h', 'r', 'e', 'e', ' ', 0x4E2D, 0x6587})},
	};
	float LatinHeight = 0.f;
	bool bSomeLineGrew = false;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVessaTextLayoutParams P = Params(Full, Case.Text);
		P.ContentWidth = 90.f;
		P.bAutoWrapText = true;
		Lay(P);
		const FVessaTextLayoutResult Plain = Result;
		P.bRichText = true;
		Lay(P);
		ASSERT_EQ(Plain.LineRects.Num(), Result.LineRects.Num());
		for (int32 L = 0; L < Plain.LineRects.Num(); ++L)
		{
			EXPECT_EQ(Plain.LineRects[L], Result.LineRects[L]) << "line " << L;
			const float Height = Plain.LineRects[L].Top - Plain.LineRects[L].Bottom;
			if (L == 0 && LatinHeight == 0.f)
			{
				LatinHeight = Height;
			}
			bSomeLineGrew = bSomeLineGrew || Height > LatinHeight + Tolerance;
		}
		ASSERT_EQ(Plain.Glyphs.Num(), Result.Glyphs.Num());
		for (int32 G = 0; G < Plain.Glyphs.Num(); ++G)
		{
			EXPECT_EQ(Plain.Glyphs[G].Y, Result.Glyphs[G].Y) << "glyph " << G;
		}
		EXPECT_EQ(Plain.TextSize, Result.TextSize);
	}
	EXPECT_TRUE(bSomeLineGrew);
}

// A caret stop before a character stands where the character starts in reading order: at its
// box's left edge in a left-to-right run and at its right edge in a right-to-left one, letter
// spacing and mixed runs included.
TEST_F(FLineLayoutTest, EachCaretStopStandsWhereItsCharacterStartsInReadingOrder)
{
	struct FCase
	{
		const char* Name;
		FString Text;
		float Spacing;
	};
	const FString Hebrew = Utf16({0x5E9, 0x5DC, 0x5D5, 0x5DD, ' ', 0x5E2, 0x5D5, 0x5DC, 0x5DD});
	const FCase Cases[] = {
		{"latin", TEXT("abc def"), 0.f},
		{"latin spaced", TEXT("abc def"), 3.f},
		{"hebrew", Hebrew, 0.f},
		{"hebrew spaced", Hebrew, 3.f},
		{"hebrew inside latin", TEXT("ab ") + Hebrew + TEXT(" cd"), 0.f},
		{"latin inside hebrew", Hebrew + TEXT(" ab cd ") + Hebrew, 2.f},
	};
	for (const FCase& Case : Cases)
	{
		FVessaTextLayoutParams P = Params(Font, Case.Text);
		P.FontSpace.X = Case.Spacing;
		Lay(P);
		ASSERT_EQ(Result.Lines.Num(), 1) << Case.Name;
		const TArray<FVessaTextCaretStop>& Stops = Result.Lines[0];
		ASSERT_EQ(Stops.Num(), Case.Text.Len() + 1) << Case.Name;
		// The line's end stop stands for no character.
		for (int32 S = 0; S + 1 < Stops.Num(); ++S)
		{
			const FVessaTextCaretStop& Stop = Stops[S];
			const FVessaTextSegment* Segment = Result.Segments.FindByPredicate(
				[&Stop](const FVessaTextSegment& X) { return Stop.SourceIndex >= X.SourceStart && Stop.SourceIndex < X.SourceEnd; });
			const FVessaTextDisplayGlyph* Glyph =
				Result.Glyphs.FindByPredicate([&Stop](const FVessaTextDisplayGlyph& G) { return G.SourceIndex == Stop.SourceIndex; });
			ASSERT_TRUE(Segment && Glyph) << Case.Name << " stop " << S;
			const float Start = Segment->bRtl ? Glyph->X + Glyph->Adjust + Glyph->Advance : Glyph->X + Glyph->Adjust;
			EXPECT_NEAR(Stop.X, Start, Tolerance) << Case.Name << " stop " << S << (Segment->bRtl ? " (right to left)" : "");
		}
	}
}

// Neighbouring glyphs of one face at different sizes each take the vertical metrics of their own
// size: what a glyph alone at that size is given.
TEST_F(FLineLayoutTest, EachGlyphIsMeasuredAtItsOwnSize)
{
	const TCHAR* const Sizes[] = {TEXT("12"), TEXT("30"), TEXT("18"), TEXT("30")};
	FString Mixed;
	for (const TCHAR* Size : Sizes)
	{
		Mixed += FString::Printf(TEXT("<size=%s>A</size>"), Size);
	}
	FVessaTextLayoutParams P = Params(Font, Mixed);
	P.bRichText = true;
	Lay(P);
	TArray<FVessaTextGlyphLook> Together;
	for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
	{
		if (G.Kind == 0)
		{
			Together.Add(Result.LookOf(G));
		}
	}
	ASSERT_EQ(Together.Num(), int32(UE_ARRAY_COUNT(Sizes)));
	for (int32 I = 0; I < Together.Num(); ++I)
	{
		FVessaTextLayoutParams Alone = Params(Font, FString::Printf(TEXT("<size=%s>A</size>"), Sizes[I]));
		Alone.bRichText = true;
		Lay(Alone);
		ASSERT_EQ(Result.Glyphs.Num(), 1);
		const FVessaTextGlyphLook& Own = Result.LookOf(Result.Glyphs[0]);
		EXPECT_EQ(Together[I].FontSize, Own.FontSize) << "glyph " << I;
		EXPECT_EQ(Together[I].Ascent, Own.Ascent) << "glyph " << I;
		EXPECT_EQ(Together[I].Descent, Own.Descent) << "glyph " << I;
	}
}

// A middle ellipsis over a line whose middle piece is wider than half of it: the cut starts at
// that piece and grows, one letter at a time, on the side that keeps the two kept halves closer
// in width. With equal letters two on the left and six on the right, the right side gives up
// letters until the line fits.
TEST_F(FLineLayoutTest, MiddleEllipsisStartsAtAPieceWiderThanHalfTheLine)
{
	UVessaUIFontData_Bitmap* Mono = MakeFont(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
	FVessaTextLayoutParams P = Params(Mono, TEXT("ab<img=icon,150,10/>cdefgh"));
	P.bRichText = true;
	Lay(P);
	ASSERT_EQ(Result.ImageTags.Num(), 1);
	const FVessaTextDisplayGlyph* A = Result.Glyphs.FindByPredicate([](const FVessaTextDisplayGlyph& G) { return G.CodePoint == 'a'; });
	ASSERT_NE(A, nullptr);
	const float W = A->Advance;
	ASSERT_GT(W, 1.f);
	P.OverflowType = 4;

	struct FCase
	{
		const char* What;
		int32 RightLettersRoom;
		const char* Kept;
	};
	// The room is for the ellipsis, both left letters and that many right letters.
	const FCase Cases[] = {{"only the wide piece goes", 6, "abcdefgh"}, {"the right side gives up three", 3, "abfgh"}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		P.ContentWidth = 200.f;
		Lay(P);
		const FVessaTextDisplayGlyph* Probe = Result.Glyphs.FindByPredicate([](const FVessaTextDisplayGlyph& G) { return G.CodePoint == 0x2026; });
		ASSERT_NE(Probe, nullptr);
		const float Ellipsis = Probe->Advance;
		P.ContentWidth = Ellipsis + W * float(2 + Case.RightLettersRoom) + 0.5f;
		Lay(P);
		EXPECT_EQ(Result.ImageTags.Num(), 0) << "the wide piece is cut";
		ASSERT_EQ(CountEllipses(Result, 0), 1);
		FString Kept;
		float EllipsisX = 0.f;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			if (G.bVisible)
			{
				Kept.AppendChar(TCHAR(G.CodePoint));
			}
			else if (G.CodePoint == 0x2026)
			{
				EllipsisX = G.X;
			}
		}
		EXPECT_EQ(Kept, FString(UTF8_TO_TCHAR(Case.Kept)));
		EXPECT_NEAR(EllipsisX, 2.f * W, 0.01f) << "right after the left letters";
		const TPair<float, float> Span = InkSpan(Result, 0);
		EXPECT_LE(Span.Value - Span.Key, P.ContentWidth + Tolerance);
	}
}
