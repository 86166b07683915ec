#include "Core/VessaGUIConsoleVariables.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "Text/VessaTextShaper.h"
#include "Text/VessaTextTestFixture.h"

#include <hb.h>

#include <thread>

namespace
{
struct FShaperTest : public FTextLayoutTest
{
	FVessaShapeParams ShapeParams;
	TArray<int32> Extra;

	void SetUp() override
	{
		FTextLayoutTest::SetUp();
		ShapeParams.Font = MakeFullFont();
	}

	// One character per code point; a break opportunity before every space and after it.
	static TArray<FVessaShapeChar> CharsOf(std::initializer_list<uint32> CodePoints, float Size = 20.f)
	{
		TArray<FVessaShapeChar> Chars;
		uint32 Previous = 0;
		for (const uint32 C : CodePoints)
		{
			FVessaShapeChar& Char = Chars.AddDefaulted_GetRef();
			Char.CodePoint = C;
			Char.Size = Size;
			Char.bSegmentStart = (Chars.Num() == 1 || C == ' ' || Previous == ' ') ? 1 : 0;
			Previous = C;
		}
		return Chars;
	}

	TArray<FVessaShapedRun> Shape(const TArray<FVessaShapeChar>& Chars, uint8* OutRtl = nullptr, TArray<uint8>* Levels = nullptr,
		FVessaShapeCharInfo* Info = nullptr)
	{
		TArray<FVessaShapedRun> Runs;
		uint8 bRtl = 0;
		EXPECT_TRUE(VessaUI::ShapeTextRun(Chars, ShapeParams, Runs, bRtl, Levels, Info));
		if (OutRtl)
		{
			*OutRtl = bRtl;
		}
		return Runs;
	}

	static TArray<const FVessaShapedGlyph*> GlyphsOf(const TArray<FVessaShapedRun>& Runs)
	{
		TArray<const FVessaShapedGlyph*> Out;
		for (const FVessaShapedRun& Run : Runs)
		{
			for (const FVessaShapedGlyph& G : Run.Glyphs)
			{
				Out.Add(&G);
			}
		}
		return Out;
	}
};
} // namespace

TEST_F(FShaperTest, RefusesWithoutCharactersOrFontAndClearsEveryOutput)
{
	TArray<FVessaShapedRun> Runs;
	Runs.AddDefaulted();
	uint8 bRtl = 1;
	TArray<uint8> Levels = {1, 2};
	FVessaShapeCharInfo Info;
	Info.Scripts.Add(7);
	Info.LastScript = 3;
	EXPECT_FALSE(VessaUI::ShapeTextRun({}, ShapeParams, Runs, bRtl, &Levels, &Info));
	EXPECT_TRUE(Runs.IsEmpty());
	EXPECT_EQ(bRtl, 0);
	EXPECT_TRUE(Levels.IsEmpty());
	EXPECT_TRUE(Info.Scripts.IsEmpty());
	EXPECT_EQ(Info.LastScript, 0);

	FVessaShapeParams NoFont;
	EXPECT_FALSE(VessaUI::ShapeTextRun(CharsOf({'a'}), NoFont, Runs, bRtl, nullptr, nullptr));
}

TEST_F(FShaperTest, LatinThenArabicGetsLevelsAndVisualOrder)
{
	uint8 bRtl = 1;
	TArray<uint8> Levels;
	const TArray<FVessaShapedRun> Runs = Shape(CharsOf({'a', 'b', 'c', ' ', 0x0645, 0x0631, 0x062D, 0x0628, 0x0627}), &bRtl, &Levels);
	EXPECT_EQ(bRtl, 0);
	ASSERT_EQ(Levels.Num(), 9);
	EXPECT_EQ(Levels[0], 0);
	EXPECT_EQ(Levels[8], 1);
	const FVessaShapedRun* Arabic = nullptr;
	for (const FVessaShapedRun& Run : Runs)
	{
		if (Run.FirstChar >= 4)
		{
			Arabic = &Run;
		}
		else
		{
			EXPECT_EQ(Run.Level, 0);
		}
	}
	ASSERT_NE(Arabic, nullptr);
	EXPECT_EQ(Arabic->Level, 1);
	EXPECT_EQ(Arabic->bRtl, 1);
	ASSERT_GT(Arabic->Glyphs.Num(), 1);
	for (int32 G = 1; G < Arabic->Glyphs.Num(); ++G)
	{
		EXPECT_LE(Arabic->Glyphs[G].CharIndex, Arabic->Glyphs[G - 1].CharIndex);
	}
	EXPECT_EQ(Arabic->Glyphs[0].CharIndex, 8);
	EXPECT_EQ(Arabic->Glyphs.Last().CharIndex, 4);
}

TEST_F(FShaperTest, FlowDirectionDecidesTheBidiStep)
{
	struct FCase
	{
		uint8 Flow;
		uint8 ExpectedRtl;
		uint8 ExpectedLatinLevel;
	};
	// Latin alone never runs the bidi step unless the flow is right to left; then it is level 2.
	const FCase Cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 2}};
	for (const FCase& Case : Cases)
	{
		ShapeParams.FlowDirection = Case.Flow;
		uint8 bRtl = 9;
		TArray<uint8> Levels;
		const TArray<FVessaShapedRun> Runs = Shape(CharsOf({'h', 'i'}), &bRtl, &Levels);
		EXPECT_EQ(bRtl, Case.ExpectedRtl) << int(Case.Flow);
		ASSERT_EQ(Levels.Num(), 2);
		EXPECT_EQ(Levels[1], Case.ExpectedLatinLevel) << int(Case.Flow);
		ASSERT_EQ(Runs.Num(), 1);
		EXPECT_EQ(Runs[0].bRtl, 0);
	}
	// Auto with a right-to-left first strong character makes the paragraph right to left.
	ShapeParams.FlowDirection = 0;
	uint8 bRtl = 0;
	Shape(CharsOf({'1', 0x05D0, 'a'}), &bRtl);
	EXPECT_EQ(bRtl, 1);
}

TEST_F(FShaperTest, TabShapesAsTheSpaceGlyph)
{
	const TArray<FVessaShapedRun> Tab = Shape(CharsOf({'a', 0x09, 'b'}));
	const TArray<FVessaShapedRun> Space = Shape(CharsOf({'a', ' ', 'b'}));
	const TArray<const FVessaShapedGlyph*> T = GlyphsOf(Tab);
	const TArray<const FVessaShapedGlyph*> S = GlyphsOf(Space);
	ASSERT_EQ(T.Num(), 3);
	ASSERT_EQ(S.Num(), 3);
	EXPECT_EQ(T[1]->GlyphId, S[1]->GlyphId);
	EXPECT_NE(T[1]->GlyphId, 0);
	EXPECT_FLOAT_EQ(T[1]->XAdvance, S[1]->XAdvance);
}

TEST_F(FShaperTest, FoldedEmojiSequencesLeaveNoBlankGlyph)
{
	// Man, ZWJ, woman, ZWJ, girl, and a heart with its emoji selector, each folded into one character.
	Extra = {0x200D, 0x1F469, 0x200D, 0x1F467, 0xFE0F};
	ShapeParams.ExtraCodePoints = &Extra;
	TArray<FVessaShapeChar> Chars = CharsOf({0x1F468, ' ', 0x2764});
	Chars[0].ExtraCodePointStart = 0;
	Chars[0].ExtraCodePointCount = 4;
	Chars[2].ExtraCodePointStart = 4;
	Chars[2].ExtraCodePointCount = 1;
	const TArray<FVessaShapedRun> Runs = Shape(Chars);
	int32 EmojiGlyphs = 0;
	for (const FVessaShapedRun& Run : Runs)
	{
		hb_font_t* Hb = ShapeParams.Font->GetHarfBuzzFont(Run.FaceIndex, Run.Size * Run.FaceScale);
		hb_codepoint_t SpaceGlyph = 0;
		const bool bHasSpace = Hb && hb_font_get_nominal_glyph(Hb, 0x20, &SpaceGlyph);
		for (const FVessaShapedGlyph& G : Run.Glyphs)
		{
			if (G.CharIndex == 1)
			{
				continue;
			}
			++EmojiGlyphs;
			EXPECT_FALSE(bHasSpace && uint32(G.GlyphId) == SpaceGlyph && G.XAdvance == 0.f) << G.CharIndex;
			EXPECT_NE(G.GlyphId, 0) << G.CharIndex;
		}
	}
	EXPECT_GE(EmojiGlyphs, 2);

	// A slice outside the extra array is ignored rather than read.
	Chars[2].ExtraCodePointStart = 4;
	Chars[2].ExtraCodePointCount = 9;
	Chars[0].ExtraCodePointCount = 0;
	const TArray<FVessaShapedRun> Plain = Shape(Chars);
	EXPECT_FALSE(GlyphsOf(Plain).IsEmpty());
}

TEST_F(FShaperTest, SyntheticBoldOnlyWithoutARealBoldFace)
{
	TArray<FVessaShapeChar> Chars = CharsOf({'a', 'b'});
	for (FVessaShapeChar& C : Chars)
	{
		C.bBold = 1;
	}
	// The full font has DejaVu Sans Bold as its bold face: the run is on it, with no extra advance.
	const TArray<FVessaShapedRun> Real = Shape(Chars);
	ASSERT_EQ(Real.Num(), 1);
	EXPECT_NE(Real[0].FaceIndex, 0);
	EXPECT_EQ(Real[0].bBold, 1);
	EXPECT_EQ(Real[0].bSyntheticBold, 0);

	UVessaUIFontData_Bitmap* BoldFont = MakeFont(DejaVuSansBoldPath);
	FVessaShapeParams BoldParams = ShapeParams;
	BoldParams.Font = BoldFont;
	TArray<FVessaShapedRun> Unstyled;
	uint8 bRtl = 0;
	TArray<FVessaShapeChar> PlainChars = CharsOf({'a', 'b'});
	ASSERT_TRUE(VessaUI::ShapeTextRun(PlainChars, BoldParams, Unstyled, bRtl));
	ASSERT_EQ(Unstyled[0].Glyphs.Num(), 2);
	EXPECT_FLOAT_EQ(Real[0].Glyphs[1].XAdvance, Unstyled[0].Glyphs[1].XAdvance);

	// DejaVu Sans alone has no bold face: each cluster's last glyph gains size times the bold ratio.
	UVessaUIFontData_Bitmap* Regular = MakeFont(DejaVuSansPath);
	FVessaShapeParams RegularParams = ShapeParams;
	RegularParams.Font = Regular;
	TArray<FVessaShapedRun> Synthetic, Normal;
	ASSERT_TRUE(VessaUI::ShapeTextRun(Chars, RegularParams, Synthetic, bRtl));
	ASSERT_TRUE(VessaUI::ShapeTextRun(PlainChars, RegularParams, Normal, bRtl));
	EXPECT_EQ(Synthetic[0].bSyntheticBold, 1);
	ASSERT_EQ(Synthetic[0].Glyphs.Num(), 2);
	for (int32 G = 0; G < 2; ++G)
	{
		EXPECT_NEAR(Synthetic[0].Glyphs[G].XAdvance, Normal[0].Glyphs[G].XAdvance + 20.f * Regular->GetBoldRatio(), 1e-4f);
	}
}

TEST_F(FShaperTest, LigatureSwitchControlsLigaAndCalt)
{
	TArray<FVessaShapeChar> Chars = CharsOf({'f', 'i'});
	ShapeParams.bLigatures = 0;
	EXPECT_EQ(GlyphsOf(Shape(Chars)).Num(), 2);
	ShapeParams.bLigatures = 1;
	const TArray<FVessaShapedRun> Runs = Shape(Chars);
	const TArray<const FVessaShapedGlyph*> Ligated = GlyphsOf(Runs);
	ASSERT_EQ(Ligated.Num(), 1);
	EXPECT_EQ(Ligated[0]->CharIndex, 0);
}

TEST_F(FShaperTest, RunsSeeTheirNeighboursAsContext)
{
	// Beh beh beh: a split run must still take the joined forms of the whole word.
	TArray<FVessaShapeChar> Whole = CharsOf({0x0628, 0x0628, 0x0628});
	TArray<FVessaShapeChar> Split = Whole;
	Split[1].bRunSplit = 1;
	Split[2].bRunSplit = 1;
	const TArray<FVessaShapedRun> A = Shape(Whole);
	const TArray<FVessaShapedRun> B = Shape(Split);
	ASSERT_EQ(A.Num(), 1);
	ASSERT_EQ(B.Num(), 3);
	TMap<int32, int32> GlyphOfChar;
	for (const FVessaShapedGlyph& G : A[0].Glyphs)
	{
		GlyphOfChar.Add(G.CharIndex, G.GlyphId);
	}
	ASSERT_EQ(GlyphOfChar.Num(), 3);
	for (const FVessaShapedRun& Run : B)
	{
		ASSERT_EQ(Run.Glyphs.Num(), 1);
		EXPECT_EQ(Run.Glyphs[0].CharIndex, Run.FirstChar);
		EXPECT_EQ(Run.Glyphs[0].GlyphId, GlyphOfChar[Run.FirstChar]) << Run.FirstChar;
	}
	// The medial form differs from the final one: context did reach HarfBuzz.
	EXPECT_NE(GlyphOfChar[1], GlyphOfChar[2]);
}

TEST_F(FShaperTest, CharInfoMarksScriptsWordsAndNoShapeCharacters)
{
	TArray<FVessaShapeChar> Chars = CharsOf({'1', 'a', 'b', 0xFFFC, ' ', 0x0628});
	Chars[1].bSegmentStart = 1;
	Chars[3].bNoShape = 1;
	FVessaShapeCharInfo Info;
	const TArray<FVessaShapedRun> Runs = Shape(Chars, nullptr, nullptr, &Info);
	ASSERT_EQ(Info.Scripts.Num(), 6);
	// The leading digit takes the first real script.
	EXPECT_EQ(uint32(Info.Scripts[0]), HB_TAG('L', 'a', 't', 'n'));
	EXPECT_EQ(Info.Scripts[3], 0);
	EXPECT_EQ(uint32(Info.Scripts[4]), HB_TAG('L', 'a', 't', 'n'));
	EXPECT_EQ(uint32(Info.Scripts[5]), HB_TAG('A', 'r', 'a', 'b'));
	EXPECT_FALSE(Info.OwnScriptBits[0]);
	EXPECT_TRUE(Info.OwnScriptBits[1]);
	EXPECT_FALSE(Info.OwnScriptBits[4]);
	EXPECT_TRUE(Info.OwnScriptBits[5]);
	EXPECT_TRUE(Info.WordStartBits[0]);
	EXPECT_TRUE(Info.WordStartBits[3]);
	EXPECT_TRUE(Info.WordStartBits[4]);
	for (const FVessaShapedRun& Run : Runs)
	{
		EXPECT_FALSE(Run.FirstChar <= 3 && 3 < Run.EndChar) << "no run holds the no-shape character";
	}
	EXPECT_EQ(Info.LastScript, 0);
}

TEST_F(FShaperTest, RangeShapesAWindowWithTheWholeArrayAsContext)
{
	const TArray<FVessaShapeChar> Chars = CharsOf({'a', 'b', ' ', 'c', 'd', ' ', 'e'});
	TArray<FVessaShapedRun> Runs;
	FVessaShapeCharInfo Info;
	ASSERT_TRUE(VessaUI::ShapeTextRange(Chars, ShapeParams, FVessaShapeRange{3, 5, 0, 1}, Runs, Info));
	ASSERT_EQ(Runs.Num(), 1);
	EXPECT_EQ(Runs[0].FirstChar, 3);
	EXPECT_EQ(Runs[0].EndChar, 5);
	EXPECT_EQ(Runs[0].Glyphs[0].CharIndex, 3);
	ASSERT_EQ(Info.Scripts.Num(), 2);
	EXPECT_TRUE(Info.WordStartBits[0]);
	EXPECT_EQ(Info.bAnyOwnScript, 1);
	EXPECT_EQ(uint32(Info.LastScript), HB_TAG('L', 'a', 't', 'n'));
	EXPECT_EQ(Info.bContinuesPastRange, 1);

	ASSERT_TRUE(VessaUI::ShapeTextRange(Chars, ShapeParams, FVessaShapeRange{5, 7, 0, 0}, Runs, Info));
	EXPECT_EQ(Info.bContinuesPastRange, 0);

	// Bad ranges, the cache switched off and other threads are refused.
	const FVessaShapeRange Bad[] = {{-1, 2, 0, 0}, {2, 8, 0, 0}, {3, 3, 0, 0}};
	for (const FVessaShapeRange& Range : Bad)
	{
		EXPECT_FALSE(VessaUI::ShapeTextRange(Chars, ShapeParams, Range, Runs, Info));
		EXPECT_TRUE(Runs.IsEmpty());
	}
	IConsoleVariable* Cache = IConsoleManager::Get().FindConsoleVariable(TEXT("VessaGUI.Text.ShapeCache"));
	ASSERT_NE(Cache, nullptr);
	const EConsoleVariableFlags SavedFlags = Cache->GetFlags();
	Cache->Set(TEXT("0"));
	EXPECT_FALSE(VessaUI::ShapeTextRange(Chars, ShapeParams, FVessaShapeRange{0, 2, 0, 0}, Runs, Info));
	Cache->Set(TEXT("1"));
	Cache->SetFlags(SavedFlags);
	bool bOffThread = true;
	std::thread Worker([&] { bOffThread = VessaUI::ShapeTextRange(Chars, ShapeParams, FVessaShapeRange{0, 2, 0, 0}, Runs, Info); });
	Worker.join();
	EXPECT_FALSE(bOffThread);
}

TEST_F(FShaperTest, ShapesOffTheGameThreadWithItsOwnBuffer)
{
	const TArray<FVessaShapeChar> Chars = CharsOf({'x', 'y', 'z'});
	const TArray<FVessaShapedRun> OnGame = Shape(Chars);
	TArray<FVessaShapedRun> OffGame;
	bool bOk = false;
	std::thread Worker([&]
	{
		uint8 bRtl = 0;
		bOk = VessaUI::ShapeTextRun(Chars, ShapeParams, OffGame, bRtl);
	});
	Worker.join();
	ASSERT_TRUE(bOk);
	ASSERT_EQ(OffGame.Num(), 1);
	ASSERT_EQ(OffGame[0].Glyphs.Num(), OnGame[0].Glyphs.Num());
	for (int32 G = 0; G < OnGame[0].Glyphs.Num(); ++G)
	{
		EXPECT_EQ(OffGame[0].Glyphs[G].GlyphId, OnGame[0].Glyphs[G].GlyphId);
	}
}

TEST(ShaperScriptsTest, WordCacheScripts)
{
	EXPECT_TRUE(VessaUI::IsWordCacheScript(HB_TAG('A', 'r', 'a', 'b')));
	EXPECT_TRUE(VessaUI::IsWordCacheScript(HB_TAG('S', 'y', 'r', 'c')));
	EXPECT_FALSE(VessaUI::IsWordCacheScript(HB_TAG('L', 'a', 't', 'n')));
	EXPECT_FALSE(VessaUI::IsWordCacheScript(HB_TAG('H', 'e', 'b', 'r')));
	EXPECT_FALSE(VessaUI::IsWordCacheScript(HB_TAG('Z', 'z', 'z', 'z')));
}

// Words of two to four code points in scripts that different faces draw, many enough that the
// shaper's answers for them share its remembered slots: each word takes the face it takes alone.
TEST_F(FShaperTest, EveryShortWordTakesTheFaceItTakesAlone)
{
	auto FaceOf = [](const TArray<FVessaShapedRun>& Runs, int32 Char)
	{
		for (const FVessaShapedRun& Run : Runs)
		{
			if (Char >= Run.FirstChar && Char < Run.EndChar)
			{
				return Run.FaceIndex;
			}
		}
		return -1;
	};
	TArray<TArray<uint32>> Words;
	for (uint32 I = 0; I < 40; ++I)
	{
		Words.Add({'a' + I % 26, 'b' + I / 26});
		Words.Add({0x0E01 + I, 0x0E32});
		Words.Add({0x4E00 + I, 0x4E8C, 0x4E09});
		Words.Add({0x05D0 + I % 27, 0x05D1, 0x05D2, 0x05D3});
		Words.Add({0x0627, 0x0628 + I % 20});
	}
	TArray<FVessaShapeChar> Chars;
	TArray<int32> Starts;
	for (const TArray<uint32>& Word : Words)
	{
		Starts.Add(Chars.Num());
		for (int32 K = 0; K < Word.Num(); ++K)
		{
			FVessaShapeChar& Char = Chars.AddDefaulted_GetRef();
			Char.CodePoint = Word[K];
			Char.Size = 20.f;
			Char.bSegmentStart = K == 0 ? 1 : 0;
		}
		FVessaShapeChar& Space = Chars.AddDefaulted_GetRef();
		Space.CodePoint = ' ';
		Space.Size = 20.f;
		Space.bSegmentStart = 1;
	}
	const TArray<FVessaShapedRun> Runs = Shape(Chars);
	TSet<int32> Faces;
	for (int32 W = 0; W < Words.Num(); ++W)
	{
		TArray<FVessaShapeChar> Alone(Chars.GetData() + Starts[W], Words[W].Num());
		const TArray<FVessaShapedRun> AloneRuns = Shape(Alone);
		Faces.Add(FaceOf(AloneRuns, 0));
		for (int32 K = 0; K < Words[W].Num(); ++K)
		{
			EXPECT_EQ(FaceOf(Runs, Starts[W] + K), FaceOf(AloneRuns, K)) << "word " << W << " character " << K;
		}
	}
	EXPECT_GE(Faces.Num(), 3);
}

TEST_F(FShaperTest, ALongTextsCharInfoRepeatsAsAShortOnesDoes)
{
	// A kerning pair, a word and a digit, each followed by a space: the flags of every inner
	// repetition must equal those of a short text's inner repetition.
	const TArray<uint32> Piece = {'A', 'V', ' ', 'a', 'b', ' ', '7', ' '};
	auto Repeated = [&](int32 Times)
	{
		TArray<uint32> CodePoints;
		for (int32 T = 0; T < Times; ++T)
		{
			CodePoints.Append(Piece);
		}
		TArray<FVessaShapeChar> Chars;
		uint32 Previous = 0;
		for (const uint32 C : CodePoints)
		{
			FVessaShapeChar& Char = Chars.AddDefaulted_GetRef();
			Char.CodePoint = C;
			Char.Size = 20.f;
			Char.bSegmentStart = (Chars.Num() == 1 || C == ' ' || Previous == ' ') ? 1 : 0;
			Previous = C;
		}
		return Chars;
	};
	FVessaShapeCharInfo Short;
	Shape(Repeated(3), nullptr, nullptr, &Short);
	const int32 P = Piece.Num();
	for (const int32 Times : {17, 32, 33, 150})
	{
		FVessaShapeCharInfo Long;
		Shape(Repeated(Times), nullptr, nullptr, &Long);
		const int32 Count = Times * P;
		ASSERT_EQ(Long.OwnScriptBits.Num(), Count);
		ASSERT_EQ(Long.WordStartBits.Num(), Count);
		ASSERT_EQ(Long.SafeBreakBits.Num(), Count);
		ASSERT_EQ(Long.Scripts.Num(), Count);
		for (int32 C = P; C < Count - P; ++C)
		{
			const int32 S = P + C % P;
			EXPECT_EQ(Long.OwnScriptBits[C], Short.OwnScriptBits[S]) << Times << " times, character " << C;
			EXPECT_EQ(Long.WordStartBits[C], Short.WordStartBits[S]) << Times << " times, character " << C;
			EXPECT_EQ(Long.SafeBreakBits[C], Short.SafeBreakBits[S]) << Times << " times, character " << C;
			EXPECT_EQ(Long.Scripts[C], Short.Scripts[S]) << Times << " times, character " << C;
		}
	}
}

TEST_F(FShaperTest, EveryLetterTakesItsOwnScriptAmongManyOthers)
{
	// More distinct letters of more scripts than any memo has slots, each a cluster of its own,
	// in an order that mixes the scripts.
	TArray<uint32> Letters;
	for (uint32 I = 0; I < 26; ++I)
	{
		Letters.Append({'a' + I, 0x03B1 + I % 24, 0x0430 + I, 0x05D0 + I % 27, 0x0628 + I % 20, 0x0E01 + I, 0x4E00 + 7 * I, 0x0905 + I % 10});
	}
	TArray<FVessaShapeChar> Chars;
	for (const uint32 C : Letters)
	{
		FVessaShapeChar& Char = Chars.AddDefaulted_GetRef();
		Char.CodePoint = C;
		Char.Size = 20.f;
		Char.bSegmentStart = 1;
	}
	FVessaShapeCharInfo Info;
	Shape(Chars, nullptr, nullptr, &Info);
	ASSERT_EQ(Info.Scripts.Num(), Letters.Num());
	hb_unicode_funcs_t* Unicode = hb_unicode_funcs_get_default();
	for (int32 I = 0; I < Letters.Num(); ++I)
	{
		EXPECT_EQ(uint32(Info.Scripts[I]), uint32(hb_unicode_script(Unicode, Letters[I]))) << "letter " << I << " U+" << std::hex << Letters[I];
		EXPECT_TRUE(Info.OwnScriptBits[I]) << "letter " << I;
	}
}

TEST_F(FShaperTest, EveryLetterTakesTheFaceOfItsOwnStyle)
{
	// Styles change from letter to letter, and back, as rich text may: each letter's face must be
	// the one it takes shaped alone in its style.
	struct FStyle
	{
		uint8 bBold;
		uint8 bItalic;
	};
	const FStyle Styles[] = {{0, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 1}, {0, 0}};
	TArray<FVessaShapeChar> Chars;
	for (int32 I = 0; I < 48; ++I)
	{
		FVessaShapeChar& Char = Chars.AddDefaulted_GetRef();
		Char.CodePoint = 'a' + I % 5;
		Char.Size = 20.f;
		Char.bSegmentStart = 1;
		Char.bBold = Styles[(I / 3) % 8].bBold;
		Char.bItalic = Styles[(I / 3) % 8].bItalic;
	}
	const TArray<FVessaShapedRun> Runs = Shape(Chars);
	TSet<int32> Faces;
	for (int32 I = 0; I < Chars.Num(); ++I)
	{
		const TArray<FVessaShapedRun> Alone = Shape(TArray<FVessaShapeChar>(Chars.GetData() + I, 1));
		ASSERT_EQ(Alone.Num(), 1);
		int32 Face = -1;
		for (const FVessaShapedRun& Run : Runs)
		{
			Face = I >= Run.FirstChar && I < Run.EndChar ? Run.FaceIndex : Face;
		}
		EXPECT_EQ(Face, Alone[0].FaceIndex) << "letter " << I;
		Faces.Add(Face);
	}
	EXPECT_GE(Faces.Num(), 2);
}

namespace
{
// DejaVu Sans with one fallback, built step by step alike whatever the fallback's file, so that
// two such fonts differ in nothing but their objects and faces.
UVessaUIFontData_Bitmap* MakeFontWithFallback(const TCHAR* FallbackPath, int32 FallbackFace = 0)
{
	UVessaUIFontData_Bitmap* Fallback = FTextLayoutTest::MakeFont(FallbackPath);
	Fallback->FontFace = FallbackFace;
	UVessaUIFontData_Bitmap* Font = FTextLayoutTest::MakeFont(DejaVuSansPath);
	Font->SetFallbackFonts({Fallback});
	return Font;
}
} // namespace

TEST_F(FShaperTest, FaceChoicesFollowEveryChangeFromCallToCall)
{
	// Each change must show in the next call, though the calls before it asked the same.
	auto FaceOf = [this](UVessaUIFontData_BaseObject* Font, uint32 CodePoint)
	{
		ShapeParams.Font = Font;
		const TArray<FVessaShapedRun> Runs = Shape(CharsOf({CodePoint}));
		return Runs.Num() == 1 ? Runs[0].FaceIndex : -1;
	};
	struct FCase
	{
		const char* Name;
		uint32 CodePoint;
		TFunction<void(UVessaUIFontData_Bitmap*)> Change;
		int32 Before;
		int32 After;
	};
	const FCase Cases[] = {
		{"the fallback's file changes", 0x4E2D, [](UVessaUIFontData_Bitmap* Font) { Font->GetFallbacks()[0].Font->SetFontFilePath(DejaVuSansPath, false); },
			1, 0},
		{"the fallbacks go", 0x4E2D, [](UVessaUIFontData_Bitmap* Font) { Font->SetFallbackFonts({}); }, 1, 0},
		{"the fallback comes in front", 'A',
			[](UVessaUIFontData_Bitmap* Font)
			{
				TArray<FVessaUIFontFallback> Entries = Font->GetFallbacks();
				Entries[0].bPreferOverPrimary = true;
				Font->SetFallbacks(Entries);
			},
			0, 1},
		{"the fallback keeps to a range", 0x4E2D,
			[](UVessaUIFontData_Bitmap* Font)
			{
				TArray<FVessaUIFontFallback> Entries = Font->GetFallbacks();
				Entries[0].Ranges = {FInt32Interval(0x3040, 0x30FF)};
				Font->SetFallbacks(Entries);
			},
			1, 0},
		{"colour faces are refused", 0x1F600, [this](UVessaUIFontData_Bitmap*) { ShapeParams.bAllowColorFaces = 0; }, 1, 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		ShapeParams.bAllowColorFaces = 1;
		UVessaUIFontData_Bitmap* Font = MakeFontWithFallback(Case.CodePoint == 0x1F600 ? NotoColorEmojiPath : MicroHeiPath);
		EXPECT_EQ(FaceOf(Font, Case.CodePoint), Case.Before);
		EXPECT_EQ(FaceOf(Font, Case.CodePoint), Case.Before);
		Case.Change(Font);
		EXPECT_EQ(FaceOf(Font, Case.CodePoint), Case.After);
		EXPECT_EQ(FaceOf(Font, Case.CodePoint), Case.After);
	}
	ShapeParams.bAllowColorFaces = 1;

	// The cultures of one list changed in place: an index names another culture now.
	UVessaUIFontData_Bitmap* Font = MakeFontWithFallback(MicroHeiPath, 0);
	TArray<FVessaUIFontFallback> Entries = Font->GetFallbacks();
	Entries[0].Cultures = TEXT("ja");
	FVessaUIFontFallback& Chinese = Entries.AddDefaulted_GetRef();
	Chinese.Font = MakeFont(MicroHeiPath);
	Chinese.Font->FontFace = 1;
	Chinese.Cultures = TEXT("zh-Hans; zh");
	Font->SetFallbacks(Entries);
	TArray<FVessaTextCultureEntry> Cultures = {VessaUI::GetPrioritizedCultureNames(TEXT("zh-CN"))};
	ShapeParams.Cultures = &Cultures;
	EXPECT_EQ(FaceOf(Font, 0x4E2D), 2);
	EXPECT_EQ(FaceOf(Font, 0x4E2D), 2);
	Cultures[0] = VessaUI::GetPrioritizedCultureNames(TEXT("ja-JP"));
	EXPECT_EQ(FaceOf(Font, 0x4E2D), 1);
	EXPECT_EQ(FaceOf(Font, 0x4E2D), 1);
	ShapeParams.Cultures = nullptr;

	// A field font that stops drawing colour glyphs: the face chosen before is no colour face now,
	// and a run's colour flag is its face's kind as the font tells it.
	UVessaUIFontData_DistanceField* Field = NewObject<UVessaUIFontData_DistanceField>();
	Field->SdfSource = EVessaUISdfSource::OutlineMultiChannel;
	Field->SetFontFilePath(DejaVuSansPath, false);
	Field->SetFallbackFonts({MakeFont(NotoColorEmojiPath)});
	ShapeParams.Font = Field;
	for (const EVessaUISdfSource Source : {EVessaUISdfSource::OutlineMultiChannel, EVessaUISdfSource::BitmapSingleChannel})
	{
		Field->SdfSource = Source;
		for (int32 Call = 0; Call < 2; ++Call)
		{
			for (const FVessaShapedRun& Run : Shape(CharsOf({0x1F600})))
			{
				EXPECT_EQ(Run.bColorFace != 0, Field->IsColorFontIndex(Run.FaceIndex)) << "source " << int32(Source) << ", call " << Call;
			}
		}
	}
	EXPECT_FALSE(Field->IsColorFontIndex(1));
}

TEST_F(FShaperTest, AFontsFaceChoicesServeNoOtherFont)
{
	// Fonts alike but for their fallback's file: two used in turn, then one gone and the next made
	// in the object slot it left. Each answers from its own faces.
	auto FaceOf = [this](UVessaUIFontData_BaseObject* Font)
	{
		ShapeParams.Font = Font;
		const TArray<FVessaShapedRun> Runs = Shape(CharsOf({0x4E2D}));
		return Runs.Num() == 1 ? Runs[0].FaceIndex : -1;
	};
	UVessaUIFontData_Bitmap* WithCjk = MakeFontWithFallback(MicroHeiPath);
	UVessaUIFontData_Bitmap* WithoutCjk = MakeFontWithFallback(DejaVuSansPath);
	for (int32 Round = 0; Round < 2; ++Round)
	{
		EXPECT_EQ(FaceOf(WithCjk), 1);
		EXPECT_EQ(FaceOf(WithoutCjk), 0);
	}
	for (const bool bGoneHadCjk : {true, false})
	{
		SCOPED_TRACE(bGoneHadCjk ? "the gone font had the character" : "the next font has it");
		// Slots are handed out again last freed first: with what earlier tests left collected
		// now, the collection below frees few more than the gone font's, and a new font soon
		// takes its slot.
		ShapeParams.Font = nullptr;
		CollectGarbage();
		UVessaUIFontData_Bitmap* Gone = MakeFontWithFallback(bGoneHadCjk ? MicroHeiPath : DejaVuSansPath);
		EXPECT_EQ(FaceOf(Gone), bGoneHadCjk ? 1 : 0);
		EXPECT_EQ(FaceOf(Gone), bGoneHadCjk ? 1 : 0);
		const int32 GoneSlot = Gone->GetUniqueID();
		const uint32 GoneState = Gone->GetFontStateHash();
		Gone->GetFallbacks()[0].Font->MarkAsGarbage();
		Gone->MarkAsGarbage();
		ShapeParams.Font = nullptr;
		CollectGarbage();
		UVessaUIFontData_Bitmap* Next = nullptr;
		for (int32 Try = 0; Try < 256 && !Next; ++Try)
		{
			UVessaUIFontData_Bitmap* Candidate = MakeFont(DejaVuSansPath);
			Next = Candidate->GetUniqueID() == GoneSlot ? Candidate : nullptr;
		}
		ASSERT_NE(Next, nullptr) << "no new font took the slot the gone one left";
		Next->SetFallbackFonts({MakeFont(bGoneHadCjk ? DejaVuSansPath : MicroHeiPath)});
		// Its faces loaded first, the new font's state is the one the gone font's last layout
		// began in: only the object tells them apart.
		Next->HasGlyph(0, 'a');
		Next->HasGlyph(1, 'a');
		ASSERT_EQ(Next->GetFontStateHash(), GoneState);
		EXPECT_EQ(FaceOf(Next), bGoneHadCjk ? 0 : 1);
		EXPECT_EQ(FaceOf(Next), bGoneHadCjk ? 0 : 1);
	}
}

TEST_F(FShaperTest, RunsEndWhereLevelSizeWeightOrFaceChangeAndNowhereElse)
{
	// Each run's characters share its level, size and weight, and neighbouring runs differ in
	// one of them or in face or script.
	struct FCase
	{
		const char* Name;
		TArray<FVessaShapeChar> Chars;
		int32 Runs;
	};
	auto Styled = [](std::initializer_list<uint32> CodePoints, TFunction<void(int32, FVessaShapeChar&)> Style)
	{
		TArray<FVessaShapeChar> Chars = CharsOf(CodePoints);
		for (int32 I = 0; I < Chars.Num(); ++I)
		{
			Style(I, Chars[I]);
		}
		return Chars;
	};
	const FCase Cases[] = {
		// Hebrew letters, European digits and Hebrew again: the digits' level is two, their face
		// and carried script the letters'.
		{"digits inside right-to-left text", CharsOf({0x05E9, 0x05DC, ' ', '1', '2', '3', ' ', 0x05E2, 0x05D5}), 3},
		{"a bold word", Styled({'a', 'b', ' ', 'c', 'd', ' ', 'e'}, [](int32 I, FVessaShapeChar& C) { C.bBold = I >= 3 && I < 5; }), 3},
		{"a larger word", Styled({'a', 'b', ' ', 'c', 'd', ' ', 'e'}, [](int32 I, FVessaShapeChar& C) { C.Size = I >= 3 && I < 5 ? 30.f : 20.f; }), 3},
		{"one style throughout", CharsOf({'a', 'b', ' ', 'c', 'd', ' ', 'e'}), 1},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TArray<uint8> Levels;
		const TArray<FVessaShapedRun> Runs = Shape(Case.Chars, nullptr, &Levels);
		EXPECT_EQ(Runs.Num(), Case.Runs);
		for (const FVessaShapedRun& Run : Runs)
		{
			for (int32 C = Run.FirstChar; C < Run.EndChar; ++C)
			{
				EXPECT_EQ(Levels[C], Run.Level) << "character " << C;
				EXPECT_EQ(Case.Chars[C].Size, Run.Size) << "character " << C;
				EXPECT_EQ(Case.Chars[C].bBold != 0, Run.bBold != 0) << "character " << C;
			}
		}
	}

	// A colour font's character that no face has falls to face 0 as a text face; the colour flag
	// follows the face and does not end the run.
	UVessaUIFontData_Bitmap* Colour = MakeFont(NotoColorEmojiPath);
	ASSERT_FALSE(FixtureHas(NotoColorEmojiPath, 0x0E01)) << "fonts-noto-color-emoji";
	ShapeParams.Font = Colour;
	const TArray<FVessaShapedRun> Runs = Shape(CharsOf({0x1F600, 0x0E01, 0x1F600}));
	ASSERT_EQ(Runs.Num(), 1);
	EXPECT_EQ(Runs[0].FaceIndex, 0);
}

TEST_F(FShaperTest, ASegmentTakesTheLevelSizeAndWeightOfItsFirstCharacter)
{
	// No break opportunity inside either word: whatever its later characters ask for, a word is
	// shaped as one run in the manner of its first character.
	struct FCase
	{
		const char* Name;
		TArray<FVessaShapeChar> Chars;
		uint8 Level;
	};
	auto OneSegment = [](std::initializer_list<uint32> CodePoints)
	{
		TArray<FVessaShapeChar> Chars = CharsOf(CodePoints);
		for (int32 I = 1; I < Chars.Num(); ++I)
		{
			Chars[I].bSegmentStart = 0;
		}
		Chars[2].Size = 30.f;
		Chars[2].bBold = 1;
		return Chars;
	};
	const FCase Cases[] = {
		{"a Latin word", OneSegment({'w', 'o', 'r', 'd'}), 0},
		// The Latin letter after the Hebrew one would have level 2 on its own.
		{"a Hebrew letter leading Latin ones", OneSegment({0x05D0, 'b', 'c', 'd'}), 1},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const TArray<FVessaShapedRun> Runs = Shape(Case.Chars);
		ASSERT_EQ(Runs.Num(), 1);
		EXPECT_EQ(Runs[0].FirstChar, 0);
		EXPECT_EQ(Runs[0].EndChar, 4);
		EXPECT_EQ(Runs[0].Level, Case.Level);
		EXPECT_EQ(Runs[0].Size, 20.f);
		EXPECT_EQ(Runs[0].bBold, 0);
		EXPECT_EQ(Runs[0].bSyntheticBold, 0);
	}
}

TEST_F(FShaperTest, AWordKeepsItsOwnStylesGlyphsBesideItselfInAnother)
{
	// The same word regular, bold, then regular: each run's glyphs are those of the word shaped
	// alone in its style, so no face answers for another's words or weight.
	TArray<FVessaShapeChar> Chars = CharsOf({'w', 'a', 'v', 'e', ' ', 'w', 'a', 'v', 'e', ' ', 'w', 'a', 'v', 'e'});
	for (int32 I = 5; I < 9; ++I)
	{
		Chars[I].bBold = 1;
	}
	const TArray<FVessaShapedRun> Runs = Shape(Chars);
	for (int32 W = 0; W < 3; ++W)
	{
		SCOPED_TRACE(W);
		const TArray<FVessaShapeChar> Word(Chars.GetData() + 5 * W, 4);
		const TArray<FVessaShapedRun> WordRuns = Shape(Word);
		const TArray<const FVessaShapedGlyph*> Alone = GlyphsOf(WordRuns);
		TArray<const FVessaShapedGlyph*> InText;
		for (const FVessaShapedRun& Run : Runs)
		{
			for (const FVessaShapedGlyph& G : Run.Glyphs)
			{
				if (G.CharIndex >= 5 * W && G.CharIndex < 5 * W + 4)
				{
					InText.Add(&G);
				}
			}
		}
		ASSERT_EQ(InText.Num(), Alone.Num());
		for (int32 G = 0; G < Alone.Num(); ++G)
		{
			EXPECT_EQ(InText[G]->GlyphId, Alone[G]->GlyphId) << "glyph " << G;
			EXPECT_EQ(InText[G]->FaceIndex, Alone[G]->FaceIndex) << "glyph " << G;
			EXPECT_FLOAT_EQ(InText[G]->XAdvance, Alone[G]->XAdvance) << "glyph " << G;
		}
	}
}
