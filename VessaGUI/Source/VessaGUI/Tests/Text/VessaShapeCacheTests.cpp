#include "HAL/IConsoleManager.h"
#include "Misc/CoreDelegates.h"
#include "Misc/StringOutputDevice.h"
#include "Text/VessaShapeCache.h"
#include "Text/VessaTextShaper.h"
#include "Text/VessaTextTestFixture.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace
{
struct FShapeCacheTest : public FTextLayoutTest
{
	UVessaUIFontData_Bitmap* Font = nullptr;
	void SetUp() override
	{
		FTextLayoutTest::SetUp();
		for (int32 Index = 0; Index < 2; ++Index) SavedFlags[Index] = IConsoleManager::Get().FindConsoleVariable(Switches[Index])->GetFlags();
		Font = MakeFont(DejaVuSansPath);
		SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 1);
		SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 4096);
		VessaUI::FlushShapeCache();
	}
	void TearDown() override
	{
		SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 4096);
		VessaUI::FlushShapeCache();
		// Who set them last goes back too, so the variables read as never changed.
		for (int32 Index = 0; Index < 2; ++Index) IConsoleManager::Get().FindConsoleVariable(Switches[Index])->SetFlags(SavedFlags[Index]);
		FTextLayoutTest::TearDown();
	}
	static constexpr const TCHAR* Switches[2] = {TEXT("VessaGUI.Text.ShapeCache"), TEXT("VessaGUI.Text.ShapeCacheKB")};
	EConsoleVariableFlags SavedFlags[2] = {};
	static void SetVariable(const TCHAR* Name, int32 Value)
	{
		IConsoleManager::Get().FindConsoleVariable(Name)->Set(*FString::FromInt(Value));
	}
	// Every character may start a segment, as every cluster start does in a layout.
	static TArray<FVessaShapeChar> Chars(const FString& Text)
	{
		TArray<FVessaShapeChar> Out;
		for (int32 I = 0; I < Text.Len(); ++I)
		{
			uint32 C = Text[I];
			if (C >= 0xD800 && C < 0xDC00 && I + 1 < Text.Len())
			{
				C = 0x10000 + ((C - 0xD800) << 10) + (uint32(Text[I + 1]) - 0xDC00);
				++I;
			}
			FVessaShapeChar& Char = Out.AddDefaulted_GetRef();
			Char.CodePoint = C;
			Char.Size = 20.f;
			Char.bSegmentStart = 1;
		}
		return Out;
	}
	struct FShaped
	{
		TArray<FVessaShapedRun> Runs;
		FVessaShapeCharInfo Info;
		uint64 Calls = 0;
	};
	static FShaped Shape(UVessaUIFontData_BaseObject* InFont, const FString& Text)
	{
		FShaped Out;
		FVessaShapeParams Params;
		Params.Font = InFont;
		const uint64 Before = VessaUI::GetShapeStatistics().ShapeCalls.load();
		uint8 bRtl = 0;
		EXPECT_TRUE(VessaUI::ShapeTextRun(Chars(Text), Params, Out.Runs, bRtl, nullptr, &Out.Info));
		Out.Calls = VessaUI::GetShapeStatistics().ShapeCalls.load() - Before;
		return Out;
	}
	static int32 WordStarts(const FShaped& Shaped)
	{
		int32 N = 0;
		for (int32 I = 0; I < Shaped.Info.WordStartBits.Num(); ++I)
		{
			N += Shaped.Info.WordStartBits[I] ? 1 : 0;
		}
		return N;
	}
	static bool SameGlyphs(const FShaped& A, const FShaped& B)
	{
		if (A.Runs.Num() != B.Runs.Num())
		{
			return false;
		}
		for (int32 R = 0; R < A.Runs.Num(); ++R)
		{
			const TArray<FVessaShapedGlyph>& X = A.Runs[R].Glyphs;
			const TArray<FVessaShapedGlyph>& Y = B.Runs[R].Glyphs;
			if (X.Num() != Y.Num())
			{
				return false;
			}
			for (int32 G = 0; G < X.Num(); ++G)
			{
				if (X[G].GlyphId != Y[G].GlyphId || X[G].CharIndex != Y[G].CharIndex || X[G].XAdvance != Y[G].XAdvance ||
					X[G].XOffset != Y[G].XOffset || X[G].YOffset != Y[G].YOffset)
				{
					return false;
				}
			}
		}
		return true;
	}
};

// A font with one more table, 'morx', written into its table directory.
std::string WriteFontWithMorx(const char* Source)
{
	std::ifstream In(Source, std::ios::binary);
	std::vector<uint8_t> Font((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	auto U16 = [&Font](size_t At) { return uint32_t(Font[At] << 8 | Font[At + 1]); };
	auto U32 = [&Font](size_t At) { return uint32_t(Font[At]) << 24 | uint32_t(Font[At + 1]) << 16 | uint32_t(Font[At + 2]) << 8 | Font[At + 3]; };
	const uint32_t Count = U16(4);
	struct FRecord
	{
		uint32_t Tag, Sum, Offset, Length;
	};
	std::vector<FRecord> Records;
	for (uint32_t T = 0; T < Count; ++T)
	{
		const size_t At = 12 + 16 * T;
		Records.push_back({U32(At), U32(At + 4), U32(At + 8) + 16, U32(At + 12)});
	}
	const uint32_t MorxTag = 'm' << 24 | 'o' << 16 | 'r' << 8 | 'x';
	const uint32_t MorxOffset = uint32_t(Font.size() + 16 + 3) & ~3u;
	Records.push_back({MorxTag, 0, MorxOffset, 16});
	std::sort(Records.begin(), Records.end(), [](const FRecord& A, const FRecord& B) { return A.Tag < B.Tag; });
	std::vector<uint8_t> Out(Font.begin(), Font.begin() + 12);
	Out[4] = uint8_t((Count + 1) >> 8);
	Out[5] = uint8_t(Count + 1);
	auto Put32 = [&Out](uint32_t V)
	{
		for (int S = 24; S >= 0; S -= 8)
		{
			Out.push_back(uint8_t(V >> S));
		}
	};
	for (const FRecord& R : Records)
	{
		Put32(R.Tag);
		Put32(R.Sum);
		Put32(R.Offset);
		Put32(R.Length);
	}
	Out.insert(Out.end(), Font.begin() + 12 + 16 * Count, Font.end());
	Out.resize(MorxOffset, 0);
	const uint8_t Morx[16] = {0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
	Out.insert(Out.end(), Morx, Morx + 16);
	const std::string Path = (std::filesystem::temp_directory_path() / ("vessa-morx-" + std::to_string(::getpid()) + ".ttf")).string();
	std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Out.data()), std::streamsize(Out.size()));
	return Path;
}
} // namespace

TEST_F(FShapeCacheTest, SentenceShapedTwiceComesFromTheCacheWithTheSameGlyphs)
{
	// DejaVu kerns nearly every pair, space included, so its runs are cached whole; the fallback
	// face has no contextual lookups, so its runs are cut at every space.
	UVessaUIFontData_Bitmap* Cut = MakeFont(DroidFallbackPath);
	const FString Sentence = TEXT("The quick brown fox jumps over the lazy dog");
	for (UVessaUIFontData_Bitmap* Face : {Font, Cut})
	{
		const FShaped First = Shape(Face, Sentence);
		EXPECT_GT(First.Calls, 0u);
		const uint64 HitsBefore = VessaUI::GetShapeStatistics().WordHits.load();
		const FShaped Second = Shape(Face, Sentence);
		EXPECT_EQ(Second.Calls, 0u);
		EXPECT_GT(VessaUI::GetShapeStatistics().WordHits.load(), HitsBefore);
		EXPECT_TRUE(SameGlyphs(First, Second));

		// A cache switched off shapes the run whole, with the same result.
		SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 0);
		const FShaped Whole = Shape(Face, Sentence);
		SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 1);
		EXPECT_EQ(Whole.Calls, 1u);
		EXPECT_EQ(WordStarts(Whole), 1);
		EXPECT_TRUE(SameGlyphs(First, Whole));
	}
	EXPECT_EQ(WordStarts(Shape(Font, Sentence)), 1);
	// Words and the spaces between them.
	EXPECT_EQ(WordStarts(Shape(Cut, Sentence)), 17);
	// Words met in another sentence are not shaped again.
	EXPECT_EQ(Shape(Cut, TEXT("the lazy fox")).Calls, 0u);
	EXPECT_EQ(Shape(Cut, TEXT("the lazy cat")).Calls, 1u);
}

TEST_F(FShapeCacheTest, ArabicWordsCarryTheirNeighboursIntoTheKey)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	const FString Word = Utf16({0x643, 0x62A, 0x627, 0x628});
	const FShaped A = Shape(Full, TEXT("a") + Word);
	ASSERT_EQ(A.Runs.Num(), 2);
	EXPECT_EQ(Shape(Full, TEXT("a") + Word).Calls, 0u);
	// The Latin letter before it is part of the Arabic word's key.
	EXPECT_EQ(Shape(Full, TEXT("b") + Word).Calls, 2u);
	// Latin words carry no context: the same word after another letter run is found.
	EXPECT_EQ(Shape(Full, Word + TEXT("xy")).Calls, 2u);
	EXPECT_EQ(Shape(Full, TEXT("a") + Word + TEXT("xy")).Calls, 1u);
}

TEST_F(FShapeCacheTest, NoBreakSpacesSeparateWords)
{
	const FString Text(u"aa\u00A0bb\u00A0cc\u00A0dd");
	const FShaped First = Shape(Font, Text);
	EXPECT_GE(WordStarts(First), 4);
	const FShaped Again = Shape(Font, Text);
	EXPECT_EQ(Again.Calls, 0u);
	EXPECT_TRUE(SameGlyphs(First, Again));
}

TEST_F(FShapeCacheTest, JoinedSequencesStayOneWord)
{
	UVessaUIFontData_Bitmap* Cut = MakeFont(DroidFallbackPath);
	struct FCase
	{
		const char* Name;
		FString Text;
		int32 Cuts;
	};
	const FCase Cases[] = {
		{"ideographs", Utf16({0x6F22, 0x5B57}), 1},
		{"zero width joiner", Utf16({0x6F22, 0x200D, 0x5B57}), 0},
		{"fraction slash", Utf16({0x6F22, 0x2044, 0x5B57}), 0},
		{"full-width signs", Utf16({0xFF01, 0xFF1F}), 1},
		// Latin script, whatever their width: letters join.
		{"full-width letters", Utf16({0xFF21, 0xFF22}), 0},
		{"full-width digits", Utf16({0xFF11, 0xFF12}), 0},
		{"regional indicators", Utf16({0x1F1E9, 0x1F1EA}), 0},
	};
	for (const FCase& Case : Cases)
	{
		const FShaped Shaped = Shape(Cut, Case.Text);
		// Every run starts a word of its own; the rest are cuts inside runs.
		EXPECT_EQ(WordStarts(Shaped) - Shaped.Runs.Num(), Case.Cuts) << Case.Name;
	}
}

TEST_F(FShapeCacheTest, FaceWithAppleLayoutTablesIsNeverCut)
{
	const std::string Path = WriteFontWithMorx("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");
	UVessaUIFontData_Bitmap* Morx = MakeFont(*FString(UTF8_TO_TCHAR(Path.c_str())));
	const FString Sentence = TEXT("The quick brown fox");
	const FShaped Plain = Shape(MakeFont(DroidFallbackPath), Sentence);
	const FShaped Shaped = Shape(Morx, Sentence);
	EXPECT_GT(WordStarts(Plain), 1);
	EXPECT_EQ(WordStarts(Shaped), 1);
	EXPECT_TRUE(SameGlyphs(Plain, Shaped));
	// Whole, the run is still cached.
	EXPECT_EQ(Shape(Morx, Sentence).Calls, 0u);
	std::remove(Path.c_str());
}

TEST_F(FShapeCacheTest, BudgetBoundsWhatIsKept)
{
	FVessaShapeCache& Cache = FVessaShapeCache::Get();
	SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 0);
	const uint64 Calls = Shape(Font, TEXT("nothing is kept")).Calls;
	EXPECT_EQ(Cache.NumWords(), 0);
	EXPECT_EQ(Shape(Font, TEXT("nothing is kept")).Calls, Calls);

	// One kilobyte: a long word is stored and at once evicted with everything else.
	SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 1);
	Shape(Font, TEXT("b"));
	EXPECT_EQ(Cache.NumWords(), 1);
	EXPECT_EQ(Cache.GetBytesUsed(), 136 + 4 + 20);
	const uint64 Evicted = VessaUI::GetShapeStatistics().WordsEvicted.load();
	Shape(Font, FString::ChrN(100, 'a'));
	EXPECT_EQ(Cache.NumWords(), 0);
	EXPECT_EQ(Cache.GetBytesUsed(), 0);
	EXPECT_EQ(VessaUI::GetShapeStatistics().WordsEvicted.load(), Evicted + 2);

	// A change of budget empties the cache at the next store.
	Shape(Font, TEXT("c"));
	SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 2);
	Shape(Font, TEXT("d"));
	EXPECT_EQ(Cache.NumWords(), 1);
}

// Words stored straight into the cache, each under its own key with one glyph that names it.
TEST_F(FShapeCacheTest, TheLeastRecentWordsGoFirstAndEveryKeptWordIsFound)
{
	FVessaShapeCache& Cache = FVessaShapeCache::Get();
	auto KeyOf = [](int32 Word)
	{
		FVessaShapeWordKey Key;
		Key.FaceKey.ObjectIndex = 7;
		Key.PixelSize = 20.f;
		Key.WordLength = 1;
		Key.CodePoints.Add(Word);
		return Key;
	};
	auto Store = [&](int32 Word)
	{
		const FVessaShapeRawGlyph Glyph{uint32(Word), 0, 64, 0, 0, 0};
		Cache.AddWord(KeyOf(Word), &Glyph, 1);
	};
	auto Found = [&](int32 Word)
	{
		TArray<FVessaShapeRawGlyph> Out;
		return Cache.FindWord(KeyOf(Word), Out) && Out.Num() == 1 && Out[0].GlyphId == uint32(Word);
	};

	// One kilobyte holds six words of 160 bytes; the seventh pushes out the least recently used.
	SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 1);
	for (int32 W = 0; W < 6; ++W)
	{
		Store(W);
	}
	EXPECT_EQ(Cache.NumWords(), 6);
	EXPECT_TRUE(Found(0));
	Store(6);
	EXPECT_EQ(Cache.NumWords(), 6);
	EXPECT_FALSE(Found(1));
	for (const int32 W : {0, 2, 3, 4, 5, 6})
	{
		EXPECT_TRUE(Found(W)) << W;
	}

	// 64 KB keeps 256 words: of many stored one after another, the last 256 are found, every
	// one, among the places evicted words have left.
	SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 64);
	constexpr int32 Many = 5000;
	for (int32 W = 0; W < Many; ++W)
	{
		Store(1000 + W);
	}
	EXPECT_EQ(Cache.NumWords(), 256);
	int32 Kept = 0;
	for (int32 W = 0; W < Many; ++W)
	{
		const bool bFound = Found(1000 + W);
		EXPECT_EQ(bFound, W >= Many - 256) << W;
		Kept += bFound ? 1 : 0;
	}
	EXPECT_EQ(Kept, 256);
}

TEST_F(FShapeCacheTest, FlushesEmptyTheWordsNowOrAtTheNextUse)
{
	FVessaShapeCache& Cache = FVessaShapeCache::Get();
	Shape(Font, TEXT("some words here"));
	ASSERT_GT(Cache.NumWords(), 0);
	EXPECT_GT(Cache.NumContextSets(), 0);
	const uint64 Lookups = VessaUI::GetShapeStatistics().WordLookups.load();

	// From another thread the flush waits for the game thread's next lookup.
	std::thread([] { VessaUI::FlushShapeCache(); }).join();
	EXPECT_GT(Cache.NumWords(), 0);
	Shape(Font, TEXT("x"));
	EXPECT_EQ(Cache.NumWords(), 1);
	EXPECT_GT(VessaUI::GetShapeStatistics().WordLookups.load(), Lookups);

	// While the cache is busy even the game thread only marks it.
	Cache.Busy = 1;
	VessaUI::FlushShapeCache();
	Cache.Busy = 0;
	EXPECT_EQ(Cache.NumWords(), 1);
	Shape(Font, TEXT("y"));
	EXPECT_EQ(Cache.NumWords(), 1);

	// The engine's memory trim empties the words and keeps the context sets.
	FCoreDelegates::GetMemoryTrimDelegate().Broadcast();
	EXPECT_EQ(Cache.NumWords(), 0);
	EXPECT_GT(Cache.NumContextSets(), 0);

	Shape(Font, TEXT("z"));
	FStringOutputDevice Out;
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("VessaGUI.Text.ShapeCacheFlush"), Out, nullptr));
	EXPECT_EQ(Cache.NumWords(), 0);
	EXPECT_EQ(Cache.NumContextSets(), 0);
	// The counters stay.
	EXPECT_GT(VessaUI::GetShapeStatistics().WordLookups.load(), Lookups);
}

// A flush asked for from another thread while a run is being looked up waits for the run: the
// words found before it must not be read from emptied entries.
TEST_F(FShapeCacheTest, AFlushFromAnotherThreadMidRunLeavesTheRunWhole)
{
	FString Text;
	for (int32 W = 0; W < 300; ++W)
	{
		Text += FString::Printf(TEXT("w%dq "), W);
	}
	// Droid Sans Fallback's runs are cut into words.
	UVessaUIFontData_Bitmap* Cut = MakeFont(DroidFallbackPath);
	const FShaped Reference = Shape(Cut, Text);
	ASSERT_GT(FVessaShapeCache::Get().NumWords(), 200);
	std::atomic<bool> bStop{false};
	std::thread Flusher([&bStop]
		{
			while (!bStop.load())
			{
				VessaUI::FlushShapeCache();
			}
		});
	int32 Wrong = 0;
	for (int32 Round = 0; Round < 200; ++Round)
	{
		Wrong += SameGlyphs(Shape(Cut, Text), Reference) ? 0 : 1;
	}
	bStop = true;
	Flusher.join();
	EXPECT_EQ(Wrong, 0);
}

TEST_F(FShapeCacheTest, LayoutOfATextMatchesWithAndWithoutTheCache)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	FVessaTextLayoutParams P = Params(Full, Utf16({'H', 'e', 'l', 'l', 'o', ' ', 0x645, 0x631, 0x62D, 0x628, 0x627, ' ', 'w', 'o', 'r', 'l', 'd', ' ',
										   0x6F22, 0x5B57, ' ', 0x5D0, 0x5D1, 0x5D2}));
	auto Positions = [&]()
	{
		VessaUI::LayoutText(P, Result, nullptr);
		TArray<float> Out;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			Out.Add(G.X);
			Out.Add(float(Result.MetricsOf(G).GlyphIndex));
		}
		return Out;
	};
	const TArray<float> Cached = Positions();
	const TArray<float> Again = Positions();
	SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 0);
	const TArray<float> Whole = Positions();
	SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 1);
	EXPECT_EQ(Cached, Whole);
	EXPECT_EQ(Again, Whole);
}

namespace
{
// A paragraph as the layout hands it over: every character a segment start, and a culture list.
struct FParagraphMemoTest : public FShapeCacheTest
{
	TArray<FVessaTextCultureEntry> Cultures;
	FVessaShapeParams Base;
	TArray<FVessaShapeChar> Text;

	void SetUp() override
	{
		FShapeCacheTest::SetUp();
		Cultures.Add(VessaUI::GetPrioritizedCultureNames(TEXT("en")));
		Base.Font = MakeFullFont();
		Base.Cultures = &Cultures;
		Text = Chars(TEXT("Office fi ") + Utf16({0x645, 0x631, 0x62D, 0x628, 0x627, ' ', 0x6F22, 0x5B57, ' ', 0x5D0, 0x5D1, ' ', 0x1F600}));
	}
	// The memo's answer: the outputs, and the kept paragraph that holds the runs when it is set.
	struct FAsked
	{
		FVessaShapedParagraph Out;
		FVessaShapedParagraphRef Kept;

		FVessaShapedParagraph Whole() const
		{
			FVessaShapedParagraph Copy = Out;
			if (Kept)
			{
				Copy.Runs = Kept->Runs;
			}
			return Copy;
		}
	};
	static FAsked Ask(const TArray<FVessaShapeChar>& InChars, const FVessaShapeParams& Params)
	{
		FAsked Asked;
		EXPECT_TRUE(VessaUI::ShapeParagraph(InChars, Params, Asked.Out.Runs, Asked.Out.bParagraphRtl, Asked.Out.Levels, Asked.Out.CharInfo, Asked.Kept));
		EXPECT_TRUE(!Asked.Kept || Asked.Out.Runs.IsEmpty());
		return Asked;
	}
	// The paragraph shaped afresh, straight through the shaper.
	static FVessaShapedParagraph Fresh(const TArray<FVessaShapeChar>& InChars, const FVessaShapeParams& Params)
	{
		FVessaShapedParagraph Out;
		EXPECT_TRUE(VessaUI::ShapeTextRun(InChars, Params, Out.Runs, Out.bParagraphRtl, &Out.Levels, &Out.CharInfo));
		return Out;
	}
	static bool SameBits(const TBitArray<>& A, const TBitArray<>& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (int32 I = 0; I < A.Num(); ++I)
		{
			if (A[I] != B[I])
			{
				return false;
			}
		}
		return true;
	}
	// Every field of every run and glyph, the levels and the character answers.
	static bool SameParagraph(const FVessaShapedParagraph& A, const FVessaShapedParagraph& B)
	{
		if (A.bParagraphRtl != B.bParagraphRtl || A.Levels != B.Levels || A.CharInfo.Scripts != B.CharInfo.Scripts
			|| !SameBits(A.CharInfo.OwnScriptBits, B.CharInfo.OwnScriptBits) || !SameBits(A.CharInfo.WordStartBits, B.CharInfo.WordStartBits)
			|| !SameBits(A.CharInfo.SafeBreakBits, B.CharInfo.SafeBreakBits) || A.Runs.Num() != B.Runs.Num())
		{
			return false;
		}
		for (int32 R = 0; R < A.Runs.Num(); ++R)
		{
			const FVessaShapedRun& X = A.Runs[R];
			const FVessaShapedRun& Y = B.Runs[R];
			if (X.FirstChar != Y.FirstChar || X.EndChar != Y.EndChar || X.bRtl != Y.bRtl || X.Level != Y.Level || X.FaceIndex != Y.FaceIndex
				|| X.Size != Y.Size || X.FaceScale != Y.FaceScale || X.bColorFace != Y.bColorFace || X.bBold != Y.bBold
				|| X.bSyntheticBold != Y.bSyntheticBold || X.Glyphs.Num() != Y.Glyphs.Num())
			{
				return false;
			}
			for (int32 G = 0; G < X.Glyphs.Num(); ++G)
			{
				const FVessaShapedGlyph& P = X.Glyphs[G];
				const FVessaShapedGlyph& Q = Y.Glyphs[G];
				if (P.FaceIndex != Q.FaceIndex || P.GlyphId != Q.GlyphId || P.CharIndex != Q.CharIndex || P.XAdvance != Q.XAdvance
					|| P.XOffset != Q.XOffset || P.YOffset != Q.YOffset)
				{
					return false;
				}
			}
		}
		return true;
	}
};
} // namespace

// Each row changes one thing the shaping reads: the memo must shape it afresh, never hand back
// the paragraph it kept for the unchanged request.
TEST_F(FParagraphMemoTest, AParagraphIsFoundAgainOnlyForTheSameCharactersAndParameters)
{
	const FAsked First = Ask(Text, Base);
	ASSERT_TRUE(First.Kept.IsValid());
	EXPECT_TRUE(SameParagraph(First.Whole(), Fresh(Text, Base)));
	const FAsked Again = Ask(Text, Base);
	EXPECT_EQ(Again.Kept.Get(), First.Kept.Get());
	EXPECT_TRUE(SameParagraph(Again.Whole(), Fresh(Text, Base)));

	TArray<FVessaTextCultureEntry> Arabic;
	Arabic.Add(VessaUI::GetPrioritizedCultureNames(TEXT("ar")));
	TArray<FVessaTextCultureEntry> TwoCultures = Cultures;
	TwoCultures.Add(VessaUI::GetPrioritizedCultureNames(TEXT("zh-Hans")));
	const TArray<int32> Extra = {0xFE0F};
	UVessaUIFontData_Bitmap* SameFileOtherObject = MakeFullFont();
	struct FRow
	{
		const char* Name;
		TFunction<void(TArray<FVessaShapeChar>&, FVessaShapeParams&)> Change;
	};
	const FRow Rows[] = {
		{"size", [](TArray<FVessaShapeChar>& C, FVessaShapeParams&) { C[2].Size = 24.f; }},
		{"bold", [](TArray<FVessaShapeChar>& C, FVessaShapeParams&) { C[0].bBold = 1; }},
		{"code point", [](TArray<FVessaShapeChar>& C, FVessaShapeParams&) { C[1].CodePoint = 'F'; }},
		{"run split", [](TArray<FVessaShapeChar>& C, FVessaShapeParams&) { C[8].bRunSplit = 1; }},
		{"no shape", [](TArray<FVessaShapeChar>& C, FVessaShapeParams&) { C[3].bNoShape = 1; }},
		{"culture index", [](TArray<FVessaShapeChar>& C, FVessaShapeParams&) { C[0].CultureIndex = 1; }},
		{"shorter", [](TArray<FVessaShapeChar>& C, FVessaShapeParams&) { C.Pop(); }},
		{"extra code points", [&Extra](TArray<FVessaShapeChar>& C, FVessaShapeParams& P)
			{
				C.Last().ExtraCodePointCount = 1;
				P.ExtraCodePoints = &Extra;
			}},
		{"kerning", [](TArray<FVessaShapeChar>&, FVessaShapeParams& P) { P.bKerning = 0; }},
		{"ligatures", [](TArray<FVessaShapeChar>&, FVessaShapeParams& P) { P.bLigatures = 0; }},
		{"direction", [](TArray<FVessaShapeChar>&, FVessaShapeParams& P) { P.FlowDirection = uint8(EVessaTextFlowDirection::RightToLeft); }},
		{"colour faces", [](TArray<FVessaShapeChar>&, FVessaShapeParams& P) { P.bAllowColorFaces = 0; }},
		{"language", [&Arabic](TArray<FVessaShapeChar>&, FVessaShapeParams& P) { P.Cultures = &Arabic; }},
		{"culture list", [&TwoCultures](TArray<FVessaShapeChar>& C, FVessaShapeParams& P)
			{
				C[0].CultureIndex = 1;
				P.Cultures = &TwoCultures;
			}},
		{"font object", [SameFileOtherObject](TArray<FVessaShapeChar>&, FVessaShapeParams& P) { P.Font = SameFileOtherObject; }},
	};
	for (const FRow& Row : Rows)
	{
		TArray<FVessaShapeChar> C = Text;
		FVessaShapeParams P = Base;
		Row.Change(C, P);
		const FAsked Changed = Ask(C, P);
		ASSERT_TRUE(Changed.Kept.IsValid()) << Row.Name;
		EXPECT_NE(Changed.Kept.Get(), First.Kept.Get()) << Row.Name;
		EXPECT_TRUE(SameParagraph(Changed.Whole(), Fresh(C, P))) << Row.Name;
		// Found again as itself.
		EXPECT_EQ(Ask(C, P).Kept.Get(), Changed.Kept.Get()) << Row.Name;
	}
	// The rows may have loaded faces the first shaping never asked, which the font counts as a
	// change of state: the paragraph may be shaped again, to the same glyphs.
	EXPECT_TRUE(SameParagraph(Ask(Text, Base).Whole(), First.Whole()));
}

TEST_F(FParagraphMemoTest, AFontChangedOrReloadedIsShapedAgain)
{
	UVessaUIFontData_Bitmap* Face = MakeFont(DejaVuSansPath);
	FVessaShapeParams P = Base;
	P.Font = Face;
	const TArray<FVessaShapeChar> Latin = Chars(TEXT("Office waffle"));
	const FAsked Before = Ask(Latin, P);
	ASSERT_TRUE(Before.Kept.IsValid());
	ASSERT_EQ(Ask(Latin, P).Kept.Get(), Before.Kept.Get());

	// Another file on the same object: other glyphs, other advances.
	Face->SetFontFilePath(DroidFallbackPath, false);
	const FAsked Reloaded = Ask(Latin, P);
	EXPECT_NE(Reloaded.Kept.Get(), Before.Kept.Get());
	EXPECT_FALSE(SameParagraph(Reloaded.Whole(), Before.Whole()));
	EXPECT_TRUE(SameParagraph(Reloaded.Whole(), Fresh(Latin, P)));

	// A fallback chain changed under the same primary face moves the CJK onto another face.
	const FAsked Full = Ask(Text, Base);
	ASSERT_TRUE(Full.Kept.IsValid());
	static_cast<UVessaUIFontData_Bitmap*>(Base.Font)->SetFallbackFonts({MakeFont(DroidFallbackPath), MakeFont(NotoNaskhArabicPath)});
	const FAsked Rechained = Ask(Text, Base);
	EXPECT_NE(Rechained.Kept.Get(), Full.Kept.Get());
	EXPECT_FALSE(SameParagraph(Rechained.Whole(), Full.Whole()));
	EXPECT_TRUE(SameParagraph(Rechained.Whole(), Fresh(Text, Base)));
}

TEST_F(FParagraphMemoTest, NothingIsKeptWhileTheWordCacheKeepsNothing)
{
	// The fallback face is cut into words: with the cache on, its word starts differ from the
	// whole run's single one, so a kept paragraph would show through a cache switched off.
	FVessaShapeParams P = Base;
	P.Font = MakeFont(DroidFallbackPath);
	const TArray<FVessaShapeChar> Sentence = Chars(TEXT("The quick brown fox"));
	const FAsked Cached = Ask(Sentence, P);
	ASSERT_TRUE(Cached.Kept.IsValid());
	EXPECT_EQ(VessaUI::NumShapedParagraphs(), 1);

	SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 0);
	const FAsked Whole = Ask(Sentence, P);
	EXPECT_EQ(VessaUI::NumShapedParagraphs(), 0);
	EXPECT_FALSE(Whole.Kept.IsValid());
	EXPECT_TRUE(SameParagraph(Whole.Whole(), Fresh(Sentence, P)));
	EXPECT_FALSE(SameBits(Whole.Out.CharInfo.WordStartBits, Cached.Out.CharInfo.WordStartBits));
	SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 1);

	// No budget, no paragraphs.
	SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 0);
	EXPECT_FALSE(Ask(Sentence, P).Kept.IsValid());
	EXPECT_EQ(VessaUI::NumShapedParagraphs(), 0);
	SetVariable(TEXT("VessaGUI.Text.ShapeCacheKB"), 4096);

	// A flush empties the memo with the words; the paragraph held meanwhile stays readable.
	const FAsked Held = Ask(Sentence, P);
	EXPECT_EQ(VessaUI::NumShapedParagraphs(), 1);
	VessaUI::FlushShapeCache();
	EXPECT_EQ(VessaUI::NumShapedParagraphs(), 0);
	EXPECT_TRUE(SameParagraph(Held.Whole(), Fresh(Sentence, P)));
	EXPECT_NE(Ask(Sentence, P).Kept.Get(), Held.Kept.Get());

	// One asked for from another thread is taken before the memo is looked in.
	const FAsked Kept = Ask(Sentence, P);
	std::thread([] { VessaUI::FlushShapeCache(); }).join();
	EXPECT_NE(Ask(Sentence, P).Kept.Get(), Kept.Kept.Get());
}

// A text laid out once, then again with one setting changed, lays out as it does shaped afresh
// with the cache off: the paragraph kept from the first layout serves only the first.
TEST_F(FShapeCacheTest, ALayoutWithOneSettingChangedMatchesOneShapedAfresh)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	const FString Text = TEXT("Office waffle AV ") + Utf16({0x645, 0x631, 0x62D, 0x628, 0x627, ' ', 0x9AA8, 0x76F4, ' ', 0x1F600});
	auto Glyphs = [this](const FVessaTextLayoutParams& P)
	{
		VessaUI::LayoutText(P, Result, nullptr);
		TArray<float> Out;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs)
		{
			Out.Append({G.X, G.Y, Result.FontSizeOf(G), float(Result.MetricsOf(G).GlyphIndex)});
		}
		return Out;
	};
	UVessaUIFontData_Bitmap* Other = MakeFont(DroidFallbackPath);
	struct FRow
	{
		const char* Name;
		TFunction<void(FVessaTextLayoutParams&)> Change;
	};
	const FRow Rows[] = {
		{"size", [](FVessaTextLayoutParams& P) { P.FontSize = 27.f; }},
		{"kerning", [](FVessaTextLayoutParams& P) { P.bUseKerning = !P.bUseKerning; }},
		{"ligatures", [](FVessaTextLayoutParams& P) { P.bAllowLigatures = !P.bAllowLigatures; }},
		{"direction", [](FVessaTextLayoutParams& P) { P.FlowDirection = uint8(EVessaTextFlowDirection::RightToLeft); }},
		{"language", [](FVessaTextLayoutParams& P) { P.Language = TEXT("ja"); }},
		{"colour faces", [](FVessaTextLayoutParams& P) { P.bColorFaces = false; }},
		{"font", [Other](FVessaTextLayoutParams& P) { P.Font = Other; }},
	};
	for (const FRow& Row : Rows)
	{
		const FVessaTextLayoutParams First = Params(Full, Text);
		Glyphs(First);
		FVessaTextLayoutParams P = First;
		Row.Change(P);
		const TArray<float> Memo = Glyphs(P);
		const TArray<float> Again = Glyphs(P);
		SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 0);
		const TArray<float> Afresh = Glyphs(P);
		const TArray<float> FirstAfresh = Glyphs(First);
		SetVariable(TEXT("VessaGUI.Text.ShapeCache"), 1);
		EXPECT_EQ(Memo, Afresh) << Row.Name;
		EXPECT_EQ(Again, Afresh) << Row.Name;
		EXPECT_EQ(Glyphs(First), FirstAfresh) << Row.Name;
	}
}
