/*
 * Lays out short texts through the shared fixture and compares the bit arrays and line segments
 * that the layout leaves behind: cluster starts, break opportunities, line cuts and tab widths.
 * Wrap widths that must fall at an exact letter are summed from advances that a first, unwrapped
 * layout measured. Break results also depend on state outside the text, namely the current culture
 * and a console variable, so the tests about those set them before the layout runs.
 */
#include "HAL/IConsoleManager.h"
#include "Text/VessaTextBits.h"
#include "Text/VessaTextBreakIterators.h"
#include "Text/VessaTextTestFixture.h"

#include <thread>

namespace
{

// Gives the set indices in ascending order, so a failed comparison shows positions; bits 0 and 2
// give {0, 2}, and no set bits give an empty list.
TArray<int32> SetBits(const FVessaTextBits& Bits)
{
	TArray<int32> Out;
	for (int32 I = 0; I < Bits.Num(); ++I)
	{
		if (Bits[I])
		{
			Out.Add(I);
		}
	}
	return Out;
}

// Keeps the value found at construction and puts it back on destruction, so a failed ASSERT, which
// returns early, still leaves later tests the old wrapping method.
struct FHangulVariable
{
	// Null when no such variable is registered. Set needs it non-null, so the test asserts it
	// before the first call.
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("Localization.HangulTextWrappingMethod"));
	// The initialiser reads Variable, so this member has to stay declared after it.
	FString Saved = Variable ? Variable->GetString() : FString();
	void Set(const TCHAR* Value) { Variable->Set(Value); }
	~FHangulVariable()
	{
		if (Variable)
		{
			Variable->Set(*Saved);
		}
	}
};

struct FBreaksTest : public FTextLayoutTest
{
	UVessaUIFontData_Bitmap* Font = nullptr;
	void SetUp() override
	{
		FTextLayoutTest::SetUp();
		Font = MakeFont(DejaVuSansPath);
	}
	TUniquePtr<FVessaTextLayoutContext> Wrapped(const FString& Text, uint8 PhraseWrap = 0)
	{
		FVessaTextLayoutParams P = Params(Font, Text);
		P.bAutoWrapText = true;
		P.PhraseWrap = PhraseWrap;
		return Run(P);
	}
};
} // namespace

TEST_F(FBreaksTest, ClusterStartsFollowTheIndicConjunctRule)
{
	struct FCase
	{
		const char* Name;
		FString Text;
		TArray<int32> Starts;
	};
	// A virama (0x094D) keeps two consonants in one cluster, also after a nukta, while a joiner
	// alone does not: ka, joiner, ssa starts clusters at 0 and 2.
	const FCase Cases[] = {
		{"ascii", TEXT("ab c"), {0, 1, 2, 3}},
		{"ka virama ssa", Utf16({0x0915, 0x094D, 0x0937}), {0}},
		{"ka nukta virama ssa", Utf16({0x0915, 0x093C, 0x094D, 0x0937}), {0}},
		{"ka zwj ssa: as ICU says", Utf16({0x0915, 0x200D, 0x0937}), {0, 2}},
		{"e and a combining acute", Utf16({'e', 0x0301, 'x'}), {0, 2}},
		{"each paragraph starts a cluster", Utf16({0x0301, '\n', 0x0301}), {0, 1, 2}},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(SetBits(Run(Params(Font, Case.Text))->ClusterStartBits), Case.Starts) << Case.Name;
	}
}

TEST_F(FBreaksTest, KoreanWrapsPerWordUnlessTheEngineAsksPerSyllable)
{
	// Two words of three syllables.
	const FString Korean = Utf16({0xD55C, 0xAD6D, 0xC5B4, ' ', 0xD14C, 0xC2A4, 0xD2B8});
	FHangulVariable Variable;
	ASSERT_NE(Variable.Variable, nullptr);
	Variable.Set(TEXT("1"));
	// Index 3 is the space, so the single opportunity, 4, is the first syllable of the second
	// word.
	EXPECT_EQ(SetBits(Wrapped(Korean)->BreakOpportunityBits), TArray<int32>({4}));
	Variable.Set(TEXT("0"));
	const TArray<int32> PerSyllable = SetBits(Wrapped(Korean)->BreakOpportunityBits);
	// Positions 1, 2 and 5 lie inside the two words. Only these are required; other opportunities
	// may be present.
	EXPECT_TRUE(PerSyllable.Contains(1) && PerSyllable.Contains(2) && PerSyllable.Contains(5)) << PerSyllable.Num();
}

TEST_F(FBreaksTest, ChineseDictionaryWrappingBreaksOnlyBetweenWords)
{
	// 我们 是 学生: "we are students".
	const FString Chinese = Utf16({0x6211, 0x4EEC, 0x662F, 0x5B66, 0x751F});
	// With phrase wrap 0 a line may break before each character but the first. With 1 the
	// two-character words stay whole, which leaves 2 and 3, the starts of the second and third
	// words.
	EXPECT_EQ(SetBits(Wrapped(Chinese, 0)->BreakOpportunityBits), TArray<int32>({1, 2, 3, 4}));
	const TUniquePtr<FVessaTextLayoutContext> Phrase = Wrapped(Chinese, 1);
	EXPECT_EQ(SetBits(Phrase->BreakOpportunityBits), TArray<int32>({2, 3}));
	EXPECT_EQ(Phrase->WordBreakBits.Num(), 5);
	// Without wrapping no line breaks are computed.
	EXPECT_EQ(Run(Params(Font, Chinese))->LineBreakBits.Num(), 0);
}

TEST_F(FBreaksTest, ACultureChangeRebuildsTheSharedIteratorsOnce)
{
	FInternationalization& I18N = FInternationalization::Get();
	// Starting from en makes the later switch to th a real change, whatever culture was current
	// before.
	ASSERT_TRUE(I18N.SetCurrentCulture(TEXT("en")));
	const int32 Before = VessaUI::GetSharedBreakIterators().Generation;
	ASSERT_TRUE(I18N.SetCurrentCulture(TEXT("th")));
	// Two layouts run under the new culture, so a rebuild per layout would raise the generation by
	// two.
	Wrapped(TEXT("one two"));
	Wrapped(TEXT("three four"));
	EXPECT_EQ(VessaUI::GetSharedBreakIterators().Generation, Before + 1);
	EXPECT_EQ(VessaUI::GetSharedBreakIterators().CultureName, FString(TEXT("th")));
	EXPECT_TRUE(VessaUI::GetSharedBreakIterators().bIcuReady);
}

namespace
{
struct FSegmentsTest : public FBreaksTest
{
	// The advances of the text's elements laid out without wrapping.
	TArray<float> Advances(const FString& Text)
	{
		const TUniquePtr<FVessaTextLayoutContext> C = Run(Params(Font, Text));
		TArray<float> Out;
		for (const FVessaTextElementRecord& R : C->ElementRecords)
		{
			Out.Add(R.AdvanceWithSpacing);
		}
		return Out;
	}
	// Returns each line as a half-open range of elements: {0, 3} covers elements 0 to 2.
	TArray<FIntPoint> Segments(const FString& Text, float Width, uint8 Policy)
	{
		FVessaTextLayoutParams P = Params(Font, Text);
		P.bAutoWrapText = true;
		P.WrapTextAt = Width;
		P.WrappingPolicy = Policy;
		const TUniquePtr<FVessaTextLayoutContext> C = Run(P);
		TArray<FIntPoint> Out;
		for (const FVessaTextLineSegment& S : C->LineSegments)
		{
			Out.Add(FIntPoint(S.First, S.End));
		}
		return Out;
	}
};
} // namespace

TEST_F(FSegmentsTest, WordsWrapAtOpportunitiesAndLongWordsByPolicy)
{
	// The 0.01 added to the summed widths below keeps float rounding from pushing a glyph that
	// just fits over the edge.
	const TArray<float> A = Advances(TEXT("ab cd"));
	// The first word and its space fit; the space stays on the first line.
	EXPECT_EQ(Segments(TEXT("ab cd"), A[0] + A[1] + A[2] + 0.01f, 1), TArray<FIntPoint>({{0, 3}, {3, 5}}));
	EXPECT_EQ(Segments(TEXT("ab cd"), A[0] + A[1] + 0.01f, 1), TArray<FIntPoint>({{0, 3}, {3, 5}})) << "trailing spaces hang";
	EXPECT_EQ(Segments(TEXT("ab cd"), 1000.f, 1), TArray<FIntPoint>({{0, 5}}));

	const TArray<float> W = Advances(TEXT("abcdefgh"));
	// Measured for a, b and c only. The cut {3, 6} also needs d, e and f to fit and g not to, so
	// other letters or another font can move the expected cuts.
	const float Three = W[0] + W[1] + W[2] + 0.01f;
	EXPECT_EQ(Segments(TEXT("abcdefgh"), Three, 0), TArray<FIntPoint>({{0, 8}})) << "a long word overflows";
	EXPECT_EQ(Segments(TEXT("abcdefgh"), Three, 1), TArray<FIntPoint>({{0, 3}, {3, 6}, {6, 8}}));
	// A unit wider than the line keeps a line of its own.
	EXPECT_EQ(Segments(TEXT("abc"), 1.f, 1), TArray<FIntPoint>({{0, 1}, {1, 2}, {2, 3}}));

	// The cut moves back rather than start a line with "," or "。" or end one with "(" or "「".
	for (const uint32 Mark : {uint32(','), 0x3002u})
	{
		// The width holds a, b and c. A cut at 3 would start the next line with the mark, so c
		// moves down with it.
		const FString Text = Utf16({'a', 'b', 'c', Mark, 'd', 'e', 'f', 'g', 'h', 'i'});
		const TArray<float> M = Advances(Text);
		const TArray<FIntPoint> Cut = Segments(Text, M[0] + M[1] + M[2] + 0.01f, 1);
		ASSERT_GE(Cut.Num(), 2) << Mark;
		EXPECT_EQ(Cut[0], FIntPoint(0, 2)) << Mark;
	}
	for (const uint32 Mark : {uint32('('), 0x300Cu})
	{
		// Here the width holds a, b and the mark. A cut at 3 would leave the opening mark at the
		// line's end, so it falls at 2.
		const FString Text = Utf16({'a', 'b', Mark, 'c', 'd', 'e', 'f', 'g'});
		const TArray<float> M = Advances(Text);
		const TArray<FIntPoint> Cut = Segments(Text, M[0] + M[1] + M[2] + 0.01f, 1);
		ASSERT_GE(Cut.Num(), 2) << Mark;
		EXPECT_EQ(Cut[0], FIntPoint(0, 2)) << Mark;
	}
}

TEST_F(FSegmentsTest, LineBreaksAndTabsInSegments)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("ab\n"));
	P.bAutoWrapText = true;
	const TUniquePtr<FVessaTextLayoutContext> Hard = Run(P);
	ASSERT_EQ(Hard->LineSegments.Num(), 2);
	EXPECT_EQ(Hard->LineSegments[0], (FVessaTextLineSegment{0, 2, 2, 2}));
	// A text that ends in a line break still gets a second, empty segment, which starts and ends
	// at 3, just past the break at element 2.
	EXPECT_EQ(Hard->LineSegments[1], (FVessaTextLineSegment{3, 3, -1, 3}));
	P.bAutoWrapText = false;
	EXPECT_EQ(Run(P)->LineSegments.Num(), 2) << "one segment per paragraph without wrapping";

	// A tab on the second line is measured from that line's start.
	const FString Text = TEXT("ab cd\tx");
	const TArray<float> A = Advances(Text);
	P = Params(Font, Text);
	P.bAutoWrapText = true;
	P.TabSize = 8.f;
	// Room for "ab " alone, so c, element 3, starts the second line and the tab, element 5,
	// follows on it.
	P.WrapTextAt = A[0] + A[1] + A[2] + 0.01f;
	const TUniquePtr<FVessaTextLayoutContext> Tabbed = Run(P);
	ASSERT_GE(Tabbed->LineSegments.Num(), 2);
	EXPECT_EQ(Tabbed->LineSegments[1].First, 3);
	EXPECT_GT(Tabbed->LineSegments[1].End, 5);
	const float Stop = Tabbed->TabStopWidth;
	ASSERT_GT(Stop, 0.f);
	// The tab fills up to the next stop, or to the one after if less than half a space remains.
	// With stops every 40 and a space of 10, "cd" 30 wide gives 10, while "cd" 38 wide leaves 2
	// and gives 42.
	float Expected = Stop - std::fmod(A[3] + A[4], Stop);
	if (Expected < Tabbed->SpaceAdvance * 0.5f)
	{
		Expected += Stop;
	}
	EXPECT_NEAR(Tabbed->ElementRecords[5].AdvanceWithSpacing, Expected, 1e-3f);
}

TEST_F(FBreaksTest, LayoutsOffTheGameThreadBreakWithTheirOwnIterators)
{
	const FString Korean = Utf16({0xD55C, 0xAD6D, 0xC5B4, ' ', 0xD14C, 0xC2A4, 0xD2B8});
	FVessaTextLayoutParams P = Params(Font, Korean);
	P.bAutoWrapText = true;
	const TArray<int32> Expected = SetBits(Run(P)->BreakOpportunityBits);
	const FVessaBreakIteratorSet* GameThreadSet = &VessaUI::GetSharedBreakIterators();
	TArray<int32> OffThread;
	const FVessaBreakIteratorSet* OtherSet = nullptr;
	// The lambda captures by reference, so P and the results must outlive the thread, and the
	// results are read only after join.
	std::thread Worker([&] {
		FVessaTextLayoutResult Local;
		FVessaTextLayoutContext Context(P, Local, nullptr);
		Context.Run();
		OffThread = SetBits(Context.BreakOpportunityBits);
		OtherSet = &VessaUI::GetSharedBreakIterators();
	});
	Worker.join();
	EXPECT_EQ(OffThread, Expected);
	// Only the addresses are compared; the worker's pointer is not followed once its thread has
	// ended.
	EXPECT_NE(OtherSet, GameThreadSet);
}
