#include "Text/VessaTextTestFixture.h"

#include "Assets/VessaUISpriteData.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Fonts/VessaUIFontEmojiData.h"

#include <bit>
#include <cmath>
#include <thread>

namespace
{

struct FShapingTest : public FTextLayoutTest
{
	void SetUp() override
	{
		FTextLayoutTest::SetUp();
		ASSERT_TRUE(FixtureHas(NotoColorEmojiPath, '1')) << "fonts-noto-color-emoji: no keycap digit";
		ASSERT_TRUE(FixtureHas(NotoColorEmojiPath, 0x1F600)) << "fonts-noto-color-emoji";
		ASSERT_TRUE(FixtureHas(DejaVuSansPath, 0x263A)) << "fonts-dejavu-core: no U+263A";
		ASSERT_FALSE(FixtureHas(DejaVuSansPath, 0x0E01)) << "fonts-dejavu-core: has Thai";
		ASSERT_TRUE(FixtureHas(NotoSansThaiPath, 0x0E01)) << "fonts-noto-core: no Thai";
		ASSERT_TRUE(FixtureHas(DejaVuSansBoldPath, 'A')) << "fonts-dejavu-core: no DejaVu Sans Bold";
	}
};
} // namespace

TEST_F(FShapingTest, BoldTakesTheBoldFaceElseASyntheticBold)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	FVessaTextLayoutParams P = Params(Font, TEXT("A"));
	P.FontStyle = 1;
	const TUniquePtr<FVessaTextLayoutContext> WithBold = Run(P);
	EXPECT_EQ(WithBold->ElementRecords[0].Face, Font->GetStyleFontBaseIndex());
	EXPECT_EQ(WithBold->ElementRecords[0].bSyntheticBold, 0);

	UVessaUIFontData_Bitmap* Plain = MakeFont(DejaVuSansPath);
	P.Font = Plain;
	const TUniquePtr<FVessaTextLayoutContext> Without = Run(P);
	EXPECT_EQ(Without->ElementRecords[0].Face, 0);
	EXPECT_EQ(Without->ElementRecords[0].bSyntheticBold, 1);
	EXPECT_EQ(Without->Glyphs[0].bSyntheticBold, 1);

	// A colour face is never emboldened.
	P.Font = Font;
	P.Text = Utf16({0x1F600});
	const TUniquePtr<FVessaTextLayoutContext> Emoji = Run(P);
	EXPECT_EQ(Emoji->ElementRecords[0].Face, 1);
	EXPECT_EQ(Emoji->ElementRecords[0].bSyntheticBold, 0);
}

// Italic Latin takes the oblique face and is not slanted again; Thai and CJK fall back to faces
// without an italic and are slanted, character after character of one run and across styles.
TEST_F(FShapingTest, ItalicIsSlantedOnlyInFacesWithoutAnItalic)
{
	UVessaUIFontData_Bitmap* Font = MakeFont(DejaVuSansPath);
	Font->SetFallbackFonts({MakeFont(NotoSansThaiPath), MakeFont(DroidFallbackPath)});
	Font->SetStyleFonts(nullptr, MakeFont(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf")), nullptr);
	struct FCase
	{
		const char* What;
		const char16_t* Text;
		bool bRich;
	};
	const FCase Cases[] = {
		{"one italic style", u"Ab \u0e01\u0e32\u0e02 Cd \u6211\u4eec e\u0e01f", false},
		{"italic spans", u"<i>Ab</i> \u0e01 <i>\u0e01\u0e32 Cd \u6211</i> x <b><i>y\u0e02</i></b>", true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FVessaTextLayoutParams P = Params(Font, FString(Case.Text));
		P.bRichText = Case.bRich;
		P.FontStyle = Case.bRich ? 0 : 2;
		const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
		int32 Slanted = 0;
		int32 Upright = 0;
		for (int32 E = 0; E < C->NumElements(); ++E)
		{
			const FVessaTextElementRecord& R = C->ElementRecords[E];
			if (!R.bShapedText)
			{
				continue;
			}
			const bool bFaceItalic = (uint8(Font->GetStyleOfFontIndex(R.Face)) & 2u) != 0;
			EXPECT_EQ(R.bSyntheticItalic != 0, C->StyleOf(R).bItalic && !bFaceItalic) << "element " << E;
			Slanted += R.bSyntheticItalic ? 1 : 0;
			Upright += C->StyleOf(R).bItalic && bFaceItalic ? 1 : 0;
		}
		EXPECT_GE(Slanted, 3);
		EXPECT_GE(Upright, 3);
	}
}

TEST_F(FShapingTest, PresentationSelectorsPickTheClassOfFace)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	struct FCase
	{
		const char* Name;
		FString Text;
		int32 Face;
	};
	const FCase Cases[] = {
		{"digit as emoji", Utf16({'1', 0xFE0F}), 1},
		{"plain digit", TEXT("1"), 0},
		{"smiley as text", Utf16({0x263A, 0xFE0E}), 0},
		{"smiley as emoji", Utf16({0x263A, 0xFE0F}), 1},
		{"Thai from its fallback", Utf16({0x0E01}), 3},
	};
	for (const FCase& Case : Cases)
	{
		const TUniquePtr<FVessaTextLayoutContext> C = Run(Params(Font, Case.Text));
		ASSERT_EQ(C->Elements.Num(), 1) << Case.Name;
		EXPECT_EQ(C->ElementRecords[0].Face, Case.Face) << Case.Name;
	}
	// Colour faces are never chosen for a text that may not draw them.
	FVessaTextLayoutParams P = Params(Font, Utf16({'1', 0xFE0F}));
	P.bColorFaces = false;
	EXPECT_EQ(Run(P)->ElementRecords[0].Face, 0);
}

TEST_F(FShapingTest, TabsStopAtMultiplesOfTheirWidth)
{
	UVessaUIFontData_Bitmap* Font = MakeFont(DejaVuSansPath);
	FVessaTextLayoutParams P = Params(Font, TEXT("\t"));
	P.TabSize = 4.f;
	const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
	const float S = C->SpaceAdvance;
	ASSERT_GT(S, 0.f);
	EXPECT_NEAR(C->TabStopWidth, 4.f * S, 1e-4f);
	struct FCase
	{
		float X, Advance;
	};
	for (const FCase& Case : {FCase{0.f, 4.f}, FCase{3.5f, 0.5f}, FCase{3.7f, 4.3f}, FCase{-2.f, 4.f}})
	{
		EXPECT_NEAR(C->TabAdvanceAt(0, Case.X * S), Case.Advance * S, 1e-3f) << Case.X;
		EXPECT_NEAR(C->ElementRecords[0].UnitAdvance, Case.Advance * S, 1e-3f) << Case.X;
	}
	EXPECT_NEAR(C->ElementRecords[0].AdvanceWithSpacing, C->TabAdvanceAt(0, 0.f), 1e-4f);
}

TEST_F(FShapingTest, JoiningScriptsTakeNoLetterSpacing)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	FVessaTextLayoutParams P = Params(Font, Utf16({'a', 'b', ' ', 0x0633, 0x0644, 0x0627, 0x0645, ' ', 0x0661}));
	P.FontSpace.X = 5.f;
	const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
	const TArray<float> Spacing = {5.f, 5.f, 5.f, 0.f, 0.f, 0.f, 0.f, 5.f, 5.f};
	for (int32 E = 0; E < Spacing.Num(); ++E)
	{
		const FVessaTextElementRecord& R = C->ElementRecords[E];
		EXPECT_EQ(R.LetterSpacing, Spacing[E]) << E;
		EXPECT_FLOAT_EQ(R.AdvanceWithSpacing, R.GlyphAdvance + Spacing[E]) << E;
	}
	EXPECT_FLOAT_EQ(C->Paragraphs[0].NaturalWidth, C->ElementRecords.Last().PenX);
	EXPECT_FALSE(C->bLigatures) << "letter spacing turns ligatures off";
}

TEST_F(FShapingTest, RasterSizesFollowTheFontLimitAndWorldSpaceColour)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	FVessaTextLayoutParams P = Params(Font, TEXT("A"), 300.f);
	const TUniquePtr<FVessaTextLayoutContext> Big = Run(P);
	EXPECT_EQ(Big->EffectiveFontSize, 200.f);
	EXPECT_EQ(Big->StyleOf(Big->ElementRecords[0]).FontSize, 200.f);
	P.FontSize = -5.f;
	EXPECT_EQ(Run(P)->EffectiveFontSize, 0.f);

	// A colour emoji at 20 in world space is asked at 64 and scaled down.
	P = Params(Font, Utf16({0x1F600}), 20.f);
	P.bWorldSpace = true;
	P.bPixelSnap = true;
	const TUniquePtr<FVessaTextLayoutContext> World = Run(P);
	EXPECT_FALSE(World->bPixelSnap);
	EXPECT_FALSE(World->bScaledRaster);
	ASSERT_EQ(World->ElementRecords[0].Face, 1);
	const FVessaUICharData At64 = Font->GetCharDataForCharInFont(1, 0x1F600, 64.f, false);
	ASSERT_GT(At64.Advance, 0.f) << "fonts-noto-color-emoji: no advance at 64";
	// The raster rules shape the glyph's metrics; its advance is the shaper's own.
	EXPECT_NEAR(World->MetricsOf(World->Glyphs[World->ElementRecords[0].FirstGlyph]).Advance, At64.Advance * 20.f / 64.f, 1e-3f);
	P.bWorldSpace = false;
	const FVessaUICharData At20 = Font->GetCharDataForCharInFont(1, 0x1F600, 20.f, false);
	const TUniquePtr<FVessaTextLayoutContext> Screen = Run(P);
	EXPECT_NEAR(Screen->MetricsOf(Screen->Glyphs[Screen->ElementRecords[0].FirstGlyph]).Advance, At20.Advance, 1e-3f);

	// A canvas scale of 2 asks at twice the size, up to the limit, and scales back.
	P = Params(Font, TEXT("A"), 150.f);
	P.CanvasScale = 2.f;
	const TUniquePtr<FVessaTextLayoutContext> Scaled = Run(P);
	EXPECT_TRUE(Scaled->bScaledRaster);
	const FVessaUICharData AtLimit = Font->GetCharDataForCharInFont(0, 'A', 200.f, false);
	EXPECT_NEAR(Scaled->MetricsOf(Scaled->Glyphs[Scaled->ElementRecords[0].FirstGlyph]).Advance, AtLimit.Advance * 0.5f * 300.f / 200.f, 1e-3f);
}

TEST_F(FShapingTest, InlineImagesKeepTheirSizeWithoutAnImageHeight)
{
	UVessaUIFontData_Bitmap* Font = MakeFont(DejaVuSansPath);
	FVessaTextLayoutParams P = Params(Font, TEXT("<img=icon,24,16/><img=pic/>"), 20.f);
	P.bRichText = true;
	const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
	ASSERT_EQ(C->Elements.Num(), 2);
	EXPECT_EQ(C->ElementRecords[0].GlyphAdvance, 24.f);
	EXPECT_EQ(C->ElementMetrics(0).Height, 16.f);
	// Without image data the image is as wide as it is high, the font size.
	EXPECT_EQ(C->ElementRecords[1].GlyphAdvance, 20.f);
	EXPECT_TRUE(C->ElementRecords[1].bUnitStart);
	EXPECT_EQ(C->Paragraphs[0].NaturalWidth, 44.f);
}

TEST_F(FTextLayoutTest, LayoutsMoveTheSerialAndADeadFontRunsNoPhase)
{
	UVessaUIFontData_Bitmap* Font = MakeFont(DejaVuSansPath);
	FVessaTextLayoutParams P = Params(Font, TEXT("ab\n"));
	VessaUI::LayoutText(P, Result, nullptr);
	const uint64 First = Result.Serial;
	EXPECT_EQ(Result.ElementCount, 3);
	VessaUI::LayoutText(P, Result, nullptr);
	EXPECT_GT(Result.Serial, First);

	// A state handed in while incremental layout is off is emptied and not used.
	TUniquePtr<FVessaTextIncrementalLayoutState> State = MakeUnique<FVessaTextIncrementalLayoutState>();
	State->TextLength = 99;
	const int32 Saved = GVessaGUITextIncrementalLayout.Get();
	IConsoleVariable* Incremental = IConsoleManager::Get().FindConsoleVariable(TEXT("VessaGUI.Text.IncrementalLayout"));
	const EConsoleVariableFlags SavedFlags = Incremental->GetFlags();
	Incremental->Set(TEXT("0"));
	VessaUI::LayoutText(P, Result, &State);
	Incremental->Set(*FString::Printf(TEXT("%d"), Saved));
	Incremental->SetFlags(SavedFlags);
	EXPECT_EQ(State->TextLength, 0);
	EXPECT_EQ(State->ResultSerial, 0u);

	const uint64 Before = Result.Serial;
	Font->MarkAsGarbage();
	VessaUI::LayoutText(P, Result, nullptr);
	EXPECT_EQ(Result.ElementCount, 0);
	EXPECT_NE(Result.Serial, Before);
}

TEST_F(FShapingTest, FontEmojiDataDrawsItsSequencesAndTheirFirstCodesUnlessAColourFaceCovers)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	const FString Wave = Utf16({0x1F44B});
	Font->EmojiData = EmojiDataWith({{Utf16({0x1F600}), FIntPoint(32, 16)}, {Wave, FIntPoint(10, 10)}, {Utf16({0x1F9E9}), FIntPoint(0, 0)}});

	FVessaTextLayoutParams P = Params(Font, Utf16({'a', 0x1F600, 0x1F44B, 0x1F3FD, 0x1F9E9}), 20.f);
	const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
	ASSERT_EQ(C->Elements.Num(), 4);
	// Found by its text: drawn as the item, as wide as its sprite's proportion.
	EXPECT_TRUE(C->ElementRecords[1].bEmoji);
	EXPECT_NE(C->EmojiEntryOf(1), nullptr);
	EXPECT_FLOAT_EQ(C->ElementRecords[1].GlyphAdvance, 40.f);
	// The skin-toned wave is not in the data; the colour face draws the whole sequence.
	EXPECT_FALSE(C->ElementRecords[2].bEmoji);
	EXPECT_EQ(C->ElementRecords[2].Face, 1);
	// A sprite without a height keeps the square size.
	EXPECT_TRUE(C->ElementRecords[3].bEmoji);
	EXPECT_FLOAT_EQ(C->ElementRecords[3].GlyphAdvance, 20.f);
	EXPECT_EQ(C->SpecialElements, TArray<int32>({1, 3}));

	// Without colour faces the wave falls back to the data's item for its first code.
	P.bColorFaces = false;
	const TUniquePtr<FVessaTextLayoutContext> NoColour = Run(P);
	EXPECT_TRUE(NoColour->ElementRecords[2].bEmoji);
	EXPECT_FLOAT_EQ(NoColour->ElementRecords[2].GlyphAdvance, 20.f);

	// Dead emoji data places nothing.
	Font->EmojiData->MarkAsGarbage();
	EXPECT_FALSE(Run(P)->ElementRecords[1].bEmoji);
}

TEST_F(FShapingTest, ShaperPathGivesRunsLevelsAndContiguousGlyphRanges)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	ASSERT_TRUE(VessaUI::HasComplexShaping(Font));
	// Latin with a ligature, then an Arabic word.
	FVessaTextLayoutParams Text = Params(Font, Utf16({'f', 'i', ' ', 0x0645, 0x0631, 0x062D, 0x0628, 0x0627}));
	Text.bAllowLigatures = true;
	const TUniquePtr<FVessaTextLayoutContext> C = Run(Text);
	ASSERT_EQ(C->ElementRecords.Num(), 8);
	const FVessaTextElementRecord& F = C->ElementRecords[0];
	const FVessaTextElementRecord& I = C->ElementRecords[1];
	EXPECT_EQ(F.GlyphCount, 1) << "fi is one ligature glyph";
	EXPECT_EQ(I.GlyphCount, 0);
	EXPECT_EQ(I.FirstGlyph, F.FirstGlyph + 1) << "an element without glyphs starts where the previous ones end";
	EXPECT_EQ(I.RunId, F.RunId);
	EXPECT_EQ(I.bUnitStartAllowed, 0);
	EXPECT_EQ(F.BidiLevel, 0);
	EXPECT_EQ(uint32(F.Script), (uint32('L') << 24) | (uint32('a') << 16) | (uint32('t') << 8) | uint32('n'));
	for (int32 E = 3; E < 8; ++E)
	{
		const FVessaTextElementRecord& A = C->ElementRecords[E];
		EXPECT_EQ(A.BidiLevel, 1) << E;
		EXPECT_NE(A.RunId, F.RunId) << E;
		EXPECT_GT(A.GlyphCount, 0) << E;
		EXPECT_GT(A.GlyphAdvance, 0.f) << E;
		EXPECT_EQ(C->Glyphs[A.FirstGlyph].Element, E);
		EXPECT_FALSE(C->MetricsOf(C->Glyphs[A.FirstGlyph]).bPending && C->MetricsOf(C->Glyphs[A.FirstGlyph]).Width == 0.f && A.GlyphAdvance == 0.f);
	}
	EXPECT_EQ(C->NextRunId, C->ElementRecords[7].RunId + 1);

	// A markup tag between the two letters keeps them apart.
	FVessaTextLayoutParams P = Params(Font, TEXT("f<b></b>i"));
	P.bRichText = true;
	P.bAllowLigatures = true;
	const TUniquePtr<FVessaTextLayoutContext> Tagged = Run(P);
	ASSERT_EQ(Tagged->ElementRecords.Num(), 2);
	EXPECT_EQ(Tagged->ElementRecords[0].GlyphCount, 1);
	EXPECT_EQ(Tagged->ElementRecords[1].GlyphCount, 1);
}

// Elements without glyphs of their own (merged into a ligature or a cluster, emoji from the
// font's data, inline images) sit inside runs, between them and at a paragraph's ends, in both
// directions. Each one's range starts where the last element before it with glyphs ends, and an
// element with glyphs keeps its first glyph's metrics with its whole advance.
TEST_F(FShapingTest, EveryElementWithoutGlyphsStartsWhereTheLastOneWithGlyphsEnds)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	ASSERT_TRUE(VessaUI::HasComplexShaping(Font));
	Font->EmojiData = EmojiDataWith({{Utf16({0x1F600}), FIntPoint(32, 16)}});
	struct FCase
	{
		const char* What;
		FString Text;
		bool bRich;
	};
	const FCase Cases[] = {
		{"ligatures", TEXT("fi fl office fi"), false},
		{"right to left between left to right", FString(u"ab \u0645\u0631\u062d\u0628\u0627 cd \u05e9\u05dc\u05d5\u05dd e"), false},
		{"data emoji inside and at both ends", Utf16({0x1F600, 'a', 'b', 0x1F600, 'c', ' ', 0x0645, 0x0631, 0x1F600, 0x0628, 0x1F600}), false},
		{"images between runs", FString(u"<img=icon,24,16/>ab<img=pic/>fi\u0645\u0631<img=x/>\u062d<b>cd</b><img=y/>"), true},
		{"marks and clusters", FString(u"e\u0301 a\u0308\u0323 \u0915\u094D\u0937\u093F \u0e01\u0e49\u0e33 \u0645\u064e\u0631"), false},
		{"several paragraphs", FString(u"fi\U0001F600\n\u0645\u0631\U0001F600fi\r\n\U0001F600\nab"), false},
	};
	int32 WithoutGlyphsAfterGlyphs = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FVessaTextLayoutParams P = Params(Font, Case.Text);
		P.bRichText = Case.bRich;
		P.bAllowLigatures = true;
		const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
		for (const FVessaTextParagraph& Paragraph : C->Paragraphs)
		{
			int32 RunningEnd = Paragraph.FirstGlyph;
			for (int32 E = Paragraph.FirstElement; E < Paragraph.ContentEnd; ++E)
			{
				const FVessaTextElementRecord& R = C->ElementRecords[E];
				if (R.RunId >= 0 && R.GlyphCount > 0)
				{
					FVessaGlyphMetrics Expected = C->MetricsOf(C->Glyphs[R.FirstGlyph]);
					Expected.Advance = R.GlyphAdvance;
					EXPECT_TRUE(C->ElementMetrics(E) == Expected) << E;
					RunningEnd = R.FirstGlyph + R.GlyphCount;
				}
				else
				{
					EXPECT_EQ(R.FirstGlyph, RunningEnd) << E;
					WithoutGlyphsAfterGlyphs += RunningEnd > Paragraph.FirstGlyph ? 1 : 0;
				}
			}
			EXPECT_LE(RunningEnd, Paragraph.EndGlyph);
		}
	}
	EXPECT_GT(WithoutGlyphsAfterGlyphs, 0) << "no case has an element without glyphs after one with them";
}

// The shaper answers for every element of a paragraph up to its last, which here starts a run
// (and so a word) of its own; its script, own-script, word-start and safe-break answers reach
// each record.
TEST_F(FShapingTest, EveryElementTakesTheShapersAnswersUpToTheParagraphsLast)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	ASSERT_TRUE(VessaUI::HasComplexShaping(Font));
	Font->EmojiData = EmojiDataWith({{Utf16({0x1F600}), FIntPoint(32, 16)}});
	const FString Cases[] = {
		FString(u"ab \u0645"),
		FString(u"\u0645\u0631 \u0628\u0627 b"),
		FString(u"first line\n\u0e01\u0e32\u6211"),
		FString(u"ab \U0001F44D"),
		FString(u"ab\U0001F600"),
	};
	for (const FString& Text : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Text));
		const TUniquePtr<FVessaTextLayoutContext> C = Run(Params(Font, Text));
		// The context keeps the answers for the paragraph it shaped last.
		const FVessaTextParagraph& Last = C->Paragraphs.Last();
		const FVessaShapeCharInfo& Info = C->ShapeCharInfo;
		const int32 Count = Last.ContentEnd - Last.FirstElement;
		ASSERT_EQ(Info.Scripts.Num(), Count);
		ASSERT_EQ(Info.WordStartBits.Num(), Count);
		ASSERT_TRUE(Info.WordStartBits[Count - 1]) << "the last element starts a word";
		for (int32 I = 0; I < Count; ++I)
		{
			const FVessaTextElementRecord& R = C->ElementRecords[Last.FirstElement + I];
			EXPECT_EQ(R.Script, Info.Scripts[I]) << I;
			EXPECT_EQ(R.bOwnScript != 0, I < Info.OwnScriptBits.Num() && Info.OwnScriptBits[I]) << I;
			EXPECT_EQ(R.bWordStart != 0, bool(Info.WordStartBits[I])) << I;
			EXPECT_EQ(R.bSafeBreak != 0, I < Info.SafeBreakBits.Num() && Info.SafeBreakBits[I]) << I;
		}
	}
}

// Spans of one paragraph are shaped at their own size and in their own face, however the spans
// follow one another, back to a style met before included.
TEST_F(FShapingTest, SpansOfOneParagraphShapeAtTheirOwnSizeAndWeight)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	ASSERT_TRUE(VessaUI::HasComplexShaping(Font));
	FVessaTextLayoutParams P = Params(Font, TEXT("ab<size=30>cd</size>ef<b>gh</b>ij<b><size=12>kl</size></b>m<size=30>n</size>"));
	P.bRichText = true;
	const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
	ASSERT_EQ(C->Paragraphs.Num(), 1);
	int32 Bold = 0;
	int32 Sized = 0;
	for (int32 E = 0; E < C->NumElements(); ++E)
	{
		const FVessaTextElementRecord& R = C->ElementRecords[E];
		const FVessaTextCharStyle& Style = C->StyleOf(R);
		ASSERT_GT(R.GlyphCount, 0) << E;
		const float FaceScale = C->FaceScales.IsValidIndex(R.Face) ? C->FaceScales[R.Face] : 1.f;
		EXPECT_FLOAT_EQ(C->Glyphs[R.FirstGlyph].Scale, Style.FontSize * FaceScale) << E;
		EXPECT_EQ(R.Face == Font->GetStyleFontBaseIndex(), Style.bBold) << E;
		Bold += Style.bBold ? 1 : 0;
		Sized += Style.FontSize != 20.f ? 1 : 0;
	}
	EXPECT_EQ(Bold, 4);
	EXPECT_EQ(Sized, 5);
}

// Glyphs name their metrics in a pool: metrics alike bit for bit share one entry, and metrics
// that differ in any bit (a bearing at -0, the pending flag, a NaN) read back as themselves,
// however often the pool has grown since. Emptied, it starts again under a new serial.
TEST(FGlyphMetricsPoolTest, AlikeMetricsShareAnEntryAndEveryOtherBitReadsBackAsItself)
{
	auto SameBits = [](const FVessaGlyphMetrics& A, const FVessaGlyphMetrics& B)
	{
		auto F = [](float V) { return std::bit_cast<uint32>(V); };
		return F(A.Width) == F(B.Width) && F(A.Height) == F(B.Height) && F(A.BearingX) == F(B.BearingX) && F(A.BearingY) == F(B.BearingY) &&
			F(A.Advance) == F(B.Advance) && F(A.U0) == F(B.U0) && F(A.V0) == F(B.V0) && F(A.U1) == F(B.U1) && F(A.V1) == F(B.V1) &&
			A.AtlasSlice == B.AtlasSlice && A.FontIndex == B.FontIndex && A.GlyphIndex == B.GlyphIndex && A.bPending == B.bPending &&
			A.bColor == B.bColor && A.bTextColored == B.bTextColored && F(A.ColorRasterSize) == F(B.ColorRasterSize);
	};
	FVessaGlyphMetrics Base;
	Base.Width = 7.f;
	Base.Height = 9.f;
	Base.BearingY = 8.f;
	Base.Advance = 8.5f;
	Base.U1 = 0.25f;
	Base.V1 = 0.5f;
	Base.GlyphIndex = 3;
	using FChange = void (*)(FVessaGlyphMetrics&);
	const FChange Changes[] = {
		[](FVessaGlyphMetrics&) {},
		[](FVessaGlyphMetrics& M) { M.BearingX = -0.f; },
		[](FVessaGlyphMetrics& M) { M.Advance = -M.Advance; },
		[](FVessaGlyphMetrics& M) { M.bPending = 1; },
		[](FVessaGlyphMetrics& M) { M.bPending = 1; M.Width = 0.f; M.Height = 0.f; },
		[](FVessaGlyphMetrics& M) { M.bColor = 1; },
		[](FVessaGlyphMetrics& M) { M.bColor = 1; M.bTextColored = 1; },
		[](FVessaGlyphMetrics& M) { M.ColorRasterSize = 64.f; },
		[](FVessaGlyphMetrics& M) { M.AtlasSlice = 1; },
		[](FVessaGlyphMetrics& M) { M.FontIndex = 2; },
		[](FVessaGlyphMetrics& M) { M.U0 = 0.125f; },
		[](FVessaGlyphMetrics& M) { M.V0 = 0.125f; },
		[](FVessaGlyphMetrics& M) { M.Advance = std::nanf(""); },
	};
	TArray<FVessaGlyphMetrics> Made;
	for (const FChange Change : Changes)
	{
		FVessaGlyphMetrics M = Base;
		Change(M);
		Made.Add(M);
	}
	// Enough more to make the pool grow its table several times over.
	for (int32 I = 0; I < 3000; ++I)
	{
		FVessaGlyphMetrics M = Base;
		M.GlyphIndex = uint32(100 + I);
		M.Advance = float(I % 7);
		Made.Add(M);
	}

	FVessaTextGlyphMetricsPool Pool;
	Pool.Reset();
	ASSERT_EQ(Pool.Num(), 1);
	EXPECT_TRUE(SameBits(Pool[FVessaTextGlyphMetricsPool::NoMetrics], FVessaGlyphMetrics()));
	TArray<int32> Indices;
	for (const FVessaGlyphMetrics& M : Made)
	{
		Indices.Add(Pool.Add(M));
	}
	EXPECT_EQ(Pool.Num(), 1 + Made.Num()) << "every value differs from every other in some bit";
	for (int32 I = 0; I < Made.Num(); ++I)
	{
		EXPECT_TRUE(SameBits(Pool[Indices[I]], Made[I])) << I;
		EXPECT_EQ(Pool.Add(Made[I]), Indices[I]) << I;
	}
	EXPECT_TRUE(std::signbit(Pool[Indices[1]].BearingX));
	EXPECT_EQ(Pool.Num(), 1 + Made.Num()) << "adding a value again makes no entry";

	const uint64 Serial = Pool.GetSerial();
	Pool.Reset();
	EXPECT_NE(Pool.GetSerial(), Serial);
	EXPECT_EQ(Pool.Num(), 1);
	EXPECT_EQ(Pool.Add(Made[5]), 1) << "an emptied pool hands out its entries from the start again";
}

// What a layout has measured stays on its thread for the next one: a layout in another font must
// be answered as if nothing had been measured before it.
TEST_F(FShapingTest, ALayoutInAnotherFontIsNotAnsweredWithTheGlyphsTheLastOneMeasured)
{
	UVessaUIFontData_Bitmap* Regular = MakeFont(DejaVuSansPath);
	UVessaUIFontData_Bitmap* Bold = MakeFont(DejaVuSansBoldPath);
	const FVessaTextLayoutParams InBold = Params(Bold, TEXT("Hello, world"));
	TArray<FVessaGlyphMetrics> Fresh;
	std::thread([&] {
		const TUniquePtr<FVessaTextLayoutContext> C = Run(InBold);
		for (const FVessaTextGlyph& Glyph : C->Glyphs)
		{
			Fresh.Add(C->MetricsOf(Glyph));
		}
	}).join();
	Run(Params(Regular, TEXT("Hello, world")));
	const TUniquePtr<FVessaTextLayoutContext> After = Run(InBold);
	ASSERT_EQ(After->Glyphs.Num(), Fresh.Num());
	for (int32 G = 0; G < Fresh.Num(); ++G)
	{
		EXPECT_TRUE(After->MetricsOf(After->Glyphs[G]) == Fresh[G]) << G;
	}
}

// A paragraph's units, advances and pens are made in one pass; the passes edits use, run again
// over the finished records, must find every answer the same. The cases hold tabs (whose unit
// is their stop's advance however the unit was summed), elements that are no cluster start
// right after an inline object, a ligature's second letter in a later run than the first, and
// letter spacing of both signs.
TEST_F(FShapingTest, OnePassUnitsAndPensEqualThePassesOfAnEdit)
{
	UVessaUIFontData_Bitmap* Font = MakeFullFont();
	struct FCase
	{
		const char* What;
		FString Text;
		bool bRich = false;
		float Spacing = 0.f;
	};
	const FCase Cases[] = {
		{"tabs", TEXT("a\tb cd\t\tef\tg\r\n\tx y\tz")},
		{"tabs with spacing", TEXT("ab\tc\td e"), false, 3.f},
		{"marks after images", FString(TEXT("<img=icon,24,16/>")) + Utf16({0x0301}) + TEXT("x <img=pic/>") + Utf16({0x0308, 'y'}), true},
		{"a ligature in the second run", Utf16({0x0645, 0x0631, 0x062D, 0x0628, 0x0627, ' ', 'f', 'i', 's', 'h', ' ', 'f', 'i', 'n'})},
		{"negative spacing", TEXT("Wave AV To\tfi\nnext line"), false, -2.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FVessaTextLayoutParams P = Params(Font, Case.Text);
		P.bRichText = Case.bRich;
		P.bAllowLigatures = true;
		P.TabSize = 4.f;
		P.FontSpace.X = Case.Spacing;
		const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
		const TArray<FVessaTextElementRecord> Made = C->ElementRecords;
		ASSERT_FALSE(C->Paragraphs.IsEmpty());
		for (int32 Index = 0; Index < C->Paragraphs.Num(); ++Index)
		{
			const FVessaTextParagraph Paragraph = C->Paragraphs[Index];
			if (Paragraph.FirstElement >= Paragraph.ContentEnd)
			{
				continue;
			}
			C->MarkUnits(Paragraph.FirstElement, Paragraph.ContentEnd, Paragraph.FirstElement, Paragraph.ContentEnd - 1, true);
			uint8 bHasContent = 0;
			EXPECT_EQ(C->MeasureParagraph(Paragraph.FirstElement, Paragraph.ContentEnd, bHasContent, -1), Paragraph.NaturalWidth) << "paragraph " << Index;
			EXPECT_EQ(bHasContent, Paragraph.bHasContent) << "paragraph " << Index;
		}
		for (int32 E = 0; E < Made.Num(); ++E)
		{
			const FVessaTextElementRecord& A = Made[E];
			const FVessaTextElementRecord& B = C->ElementRecords[E];
			EXPECT_TRUE(A.bUnitStart == B.bUnitStart && A.bCaretStop == B.bCaretStop && A.LetterSpacing == B.LetterSpacing
				&& A.GlyphAdvance == B.GlyphAdvance && A.AdvanceWithSpacing == B.AdvanceWithSpacing && A.UnitAdvance == B.UnitAdvance
				&& A.PenX == B.PenX && bool(C->UnitStartBits[E]) == (B.bUnitStart != 0))
				<< "element " << E << ": unit start " << int32(A.bUnitStart) << "/" << int32(B.bUnitStart) << ", unit advance " << A.UnitAdvance << "/"
				<< B.UnitAdvance << ", advance " << A.AdvanceWithSpacing << "/" << B.AdvanceWithSpacing << ", pen " << A.PenX << "/" << B.PenX;
		}
	}
}
