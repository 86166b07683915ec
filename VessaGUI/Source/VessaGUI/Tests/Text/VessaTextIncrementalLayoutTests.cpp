#include "HAL/IConsoleManager.h"
#include "Text/VessaTextTestFixture.h"

namespace
{
struct FIncrementalLayoutTest : public FTextLayoutTest
{
	UVessaUIFontData_Bitmap* Font = nullptr;
	TUniquePtr<FVessaTextIncrementalLayoutState> State;
	FVessaTextLayoutResult Fresh;

	void SetUp() override
	{
		FTextLayoutTest::SetUp();
		Font = MakeFont(DejaVuSansPath);
		VessaUI::CreateIncrementalLayoutState(State);
	}
	void TearDown() override
	{
		SetVariable(TEXT("VessaGUI.Text.InPlaceDisplayList"), 1);
		SetVariable(TEXT("VessaGUI.Text.IncrementalParse"), 1);
		FTextLayoutTest::TearDown();
	}
	static void SetVariable(const TCHAR* Name, int32 Value) { IConsoleManager::Get().FindConsoleVariable(Name)->Set(*FString::FromInt(Value)); }

	// A layout during which the font's atlas texture is made keeps no state: the first layout
	// of a font makes it.
	void WarmAtlas(const FVessaTextLayoutParams& P) { VessaUI::LayoutText(P, Fresh, nullptr); }

	// Lays the text out with the kept state and again from nothing, and compares the two.
	void LayBothAndCompare(const FVessaTextLayoutParams& P, const char* What)
	{
		VessaUI::LayoutText(P, Result, &State);
		VessaUI::LayoutText(P, Fresh, nullptr);
		ExpectSameLayout(Result, Fresh, What);
	}

	static void ExpectSameLayout(const FVessaTextLayoutResult& A, const FVessaTextLayoutResult& B, const char* What)
	{
		SCOPED_TRACE(What);
		ASSERT_EQ(A.Glyphs.Num(), B.Glyphs.Num());
		for (int32 G = 0; G < A.Glyphs.Num(); ++G)
		{
			const FVessaTextDisplayGlyph& X = A.Glyphs[G];
			const FVessaTextDisplayGlyph& Y = B.Glyphs[G];
			const bool bSame = X.Kind == Y.Kind && X.CodePoint == Y.CodePoint && X.Element == Y.Element && X.SourceIndex == Y.SourceIndex &&
				X.Line == Y.Line && X.X == Y.X && X.Y == Y.Y && X.Metrics == Y.Metrics && X.FontSize == Y.FontSize && X.Advance == Y.Advance &&
				X.Adjust == Y.Adjust && X.Ascent == Y.Ascent && X.Descent == Y.Descent && X.bVisible == Y.bVisible &&
				X.bMetricsFinal == Y.bMetricsFinal && X.Style.Color == Y.Style.Color && X.Style.bUnderline == Y.Style.bUnderline;
			ASSERT_TRUE(bSame) << "glyph " << G;
		}
		ASSERT_EQ(A.Lines.Num(), B.Lines.Num());
		for (int32 L = 0; L < A.Lines.Num(); ++L)
		{
			ASSERT_EQ(A.Lines[L].Num(), B.Lines[L].Num()) << "line " << L;
			for (int32 S = 0; S < A.Lines[L].Num(); ++S)
			{
				EXPECT_EQ(A.Lines[L][S].X, B.Lines[L][S].X);
				EXPECT_EQ(A.Lines[L][S].Y, B.Lines[L][S].Y);
				EXPECT_EQ(A.Lines[L][S].SourceIndex, B.Lines[L][S].SourceIndex);
			}
		}
		ASSERT_EQ(A.Segments.Num(), B.Segments.Num());
		for (int32 S = 0; S < A.Segments.Num(); ++S)
		{
			const FVessaTextSegment& X = A.Segments[S];
			const FVessaTextSegment& Y = B.Segments[S];
			EXPECT_TRUE(X.Line == Y.Line && X.SourceStart == Y.SourceStart && X.SourceEnd == Y.SourceEnd && X.X0 == Y.X0 && X.X1 == Y.X1 &&
				X.bRtl == Y.bRtl)
				<< "segment " << S;
		}
		EXPECT_EQ(A.LineRects, B.LineRects);
		EXPECT_EQ(A.TextRect, B.TextRect);
		EXPECT_EQ(A.BoxRect, B.BoxRect);
		EXPECT_EQ(A.TextSize, B.TextSize);
		EXPECT_EQ(A.VisibleCharCount, B.VisibleCharCount);
		EXPECT_EQ(A.ElementCount, B.ElementCount);
		EXPECT_EQ(A.LineSerials.Num(), B.LineSerials.Num());
	}

	static FString Paragraphs(int32 Count, int32 Changed = -1)
	{
		FString Text;
		for (int32 I = 0; I < Count; ++I)
		{
			if (I > 0)
			{
				Text += TEXT("\n");
			}
			Text += FString::Printf(TEXT("Paragraph %d of the text, with\ta tab and some words to wrap"), I);
			if (I == Changed)
			{
				Text += TEXT(" and more");
			}
		}
		return Text;
	}
};
} // namespace

TEST_F(FIncrementalLayoutTest, ChangedMiddleParagraphReusesEveryOtherOne)
{
	SetVariable(TEXT("VessaGUI.Text.IncrementalParse"), 0);
	for (const int32 InPlace : {0, 1})
	{
		SetVariable(TEXT("VessaGUI.Text.InPlaceDisplayList"), InPlace);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Font, Paragraphs(200));
		P.ContentWidth = 300.f;
		P.bAutoWrapText = true;
		P.TabSize = 4.f;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		ASSERT_TRUE(State->bValid);
		ASSERT_EQ(State->Paragraphs.Num(), 200);

		P.Text = Paragraphs(200, 100);
		LayBothAndCompare(P, "middle paragraph changed");
		for (int32 I = 0; I < 200; ++I)
		{
			const FVessaTextParagraph& Paragraph = State->Paragraphs[I];
			if (I == 100)
			{
				EXPECT_EQ(Paragraph.KeptIndex, -1);
				EXPECT_EQ(Paragraph.PrefixDonor, 100);
				EXPECT_EQ(Paragraph.SuffixDonor, 100);
				EXPECT_GT(Paragraph.CommonPrefix, 40);
				EXPECT_GT(Paragraph.ReusedPrefix, 0);
				EXPECT_LE(Paragraph.CommonPrefix + Paragraph.CommonSuffix, Paragraph.ContentEnd - Paragraph.FirstElement);
			}
			else
			{
				ASSERT_EQ(Paragraph.KeptIndex, I) << I;
				EXPECT_TRUE(Paragraph.bStylesIdentical) << I;
			}
		}

		// Back again, and one paragraph fewer.
		P.Text = Paragraphs(200);
		LayBothAndCompare(P, "changed back");
		P.Text = Paragraphs(199);
		LayBothAndCompare(P, "last paragraph gone");
	}
}

TEST_F(FIncrementalLayoutTest, ColourChangePairsWithoutIdenticalStyles)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("first line\n<color=red>second</color> line\nthird line"));
	P.bRichText = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "red");
	P.Text = TEXT("first line\n<color=blue>second</color> line\nthird line");
	LayBothAndCompare(P, "blue");
	ASSERT_EQ(State->Paragraphs.Num(), 3);
	EXPECT_EQ(State->Paragraphs[1].KeptIndex, 1);
	EXPECT_FALSE(State->Paragraphs[1].bStylesIdentical);
	EXPECT_TRUE(State->Paragraphs[0].bStylesIdentical);
	EXPECT_EQ(Result.Glyphs[11].Style.Color, FColor(0, 0, 255, 255));
}

TEST_F(FIncrementalLayoutTest, FontSetupChangeResetsTheKeptState)
{
	FVessaTextLayoutParams P = Params(Font, Paragraphs(3));
	WarmAtlas(P);
	VessaUI::LayoutText(P, Result, &State);
	ASSERT_TRUE(State->bValid);
	const uint64 Hash = State->FontEnvironment.FaceListHash;
	// A new fallback changes the face list the state was made under.
	Font->SetFallbackFonts({MakeFont(NotoNaskhArabicPath)});
	P.Text = Paragraphs(3, 1);
	FVessaTextLayoutContext Context(P, Result, State.get());
	Context.Prepare();
	EXPECT_FALSE(Context.bUseIncrementalState);
	EXPECT_FALSE(State->bValid);
	EXPECT_TRUE(State->Paragraphs.IsEmpty());
	EXPECT_NE(Context.FontEnvironment.FaceListHash, Hash);

	// Colour alone leaves the parameters equal; alignment and line spacing only move lines.
	FVessaTextLayoutParams Q = P;
	Q.Color = FColor(1, 2, 3, 255);
	EXPECT_TRUE(Q == P);
	Q.VAlign = 0;
	Q.FontSpace.Y = 4.f;
	EXPECT_FALSE(Q == P);
	EXPECT_TRUE(VessaUI::LayoutParamsEqual(P, Q));
	Q.ContentWidth += 1.f;
	EXPECT_FALSE(VessaUI::LayoutParamsEqual(P, Q));
	// Text compares by code unit: a change of case is a change.
	Q = P;
	Q.Text = P.Text.ToUpper();
	EXPECT_FALSE(Q == P);
}
