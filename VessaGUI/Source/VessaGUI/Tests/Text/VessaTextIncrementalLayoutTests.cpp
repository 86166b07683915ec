#include "Assets/VessaUISpriteData.h"
#include "CoreGlobals.h"
#include "Fonts/VessaGlyphRasterQueue.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "HAL/IConsoleManager.h"
#include "Text/VessaTextBits.h"
#include "Text/VessaTextTestFixture.h"

#include <chrono>
#include <thread>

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
		for (int32 Index = 0; Index < 3; ++Index) SavedFlags[Index] = IConsoleManager::Get().FindConsoleVariable(Switches[Index])->GetFlags();
		Font = MakeFont(DejaVuSansPath);
		VessaUI::CreateIncrementalLayoutState(State);
	}
	void TearDown() override
	{
		for (int32 Index = 0; Index < 3; ++Index)
		{
			SetVariable(Switches[Index], 1);
			// Who set it last goes back too, so the variable reads as never changed.
			IConsoleManager::Get().FindConsoleVariable(Switches[Index])->SetFlags(SavedFlags[Index]);
		}
		FTextLayoutTest::TearDown();
	}
	static constexpr const TCHAR* Switches[3] = {TEXT("VessaGUI.Text.InPlaceDisplayList"), TEXT("VessaGUI.Text.IncrementalParse"),
		TEXT("VessaGUI.Text.IncrementalMeasure")};
	EConsoleVariableFlags SavedFlags[3] = {};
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
			// An index past the copy would read as zero metrics on both sides.
			ASSERT_TRUE(A.GlyphMetrics.IsValidIndex(X.MetricsIndex) && B.GlyphMetrics.IsValidIndex(Y.MetricsIndex)) << "glyph " << G;
			const bool bSame = X.Kind == Y.Kind && X.CodePoint == Y.CodePoint && X.Element == Y.Element && X.SourceIndex == Y.SourceIndex &&
				X.Line == Y.Line && X.X == Y.X && X.Y == Y.Y && A.MetricsOf(X) == B.MetricsOf(Y) && A.FontSizeOf(X) == B.FontSizeOf(Y) && X.Advance == Y.Advance &&
				X.Adjust == Y.Adjust && A.LookOf(X).Ascent == B.LookOf(Y).Ascent && A.LookOf(X).Descent == B.LookOf(Y).Descent && X.bVisible == Y.bVisible &&
				X.bMetricsFinal == Y.bMetricsFinal && A.StyleOf(X).Color == B.StyleOf(Y).Color &&
				A.StyleOf(X).bUnderline == B.StyleOf(Y).bUnderline && A.StyleOf(X).bStrikethrough == B.StyleOf(Y).bStrikethrough &&
				A.UnderlineOf(X) == B.UnderlineOf(Y) && A.StrikethroughOf(X) == B.StrikethroughOf(Y) && X.PaintRunBox == Y.PaintRunBox;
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
		ASSERT_EQ(A.CustomTags.Num(), B.CustomTags.Num());
		for (int32 T = 0; T < A.CustomTags.Num(); ++T)
		{
			EXPECT_TRUE(A.CustomTags[T].TagName == B.CustomTags[T].TagName && A.CustomTags[T].CharIndexStart == B.CustomTags[T].CharIndexStart &&
				A.CustomTags[T].CharIndexEnd == B.CustomTags[T].CharIndexEnd)
				<< "tag " << T;
		}
		EXPECT_EQ(A.CustomTagElementRanges, B.CustomTagElementRanges);
		ASSERT_EQ(A.ImageTags.Num(), B.ImageTags.Num());
		for (int32 I = 0; I < A.ImageTags.Num(); ++I)
		{
			const FVessaUIText_RichTextImageTag& X = A.ImageTags[I];
			const FVessaUIText_RichTextImageTag& Y = B.ImageTags[I];
			EXPECT_TRUE(X.TagName == Y.TagName && X.Position == Y.Position && X.Size == Y.Size && X.TintColor == Y.TintColor) << "image " << I;
		}
		ASSERT_EQ(A.Emojis.Num(), B.Emojis.Num());
		for (int32 I = 0; I < A.Emojis.Num(); ++I)
		{
			const FVessaUIText_Emoji& X = A.Emojis[I];
			const FVessaUIText_Emoji& Y = B.Emojis[I];
			EXPECT_TRUE(X.EmojiCode == Y.EmojiCode && X.Sequence == Y.Sequence && X.Position == Y.Position && X.Size == Y.Size) << "emoji " << I;
		}
	}

	// What the incremental parse decided for one edit.
	struct FEditOutcome
	{
		bool bSpliced = false;
		int32 First = -1;
		int32 NewCount = -1;
		int32 CountDelta = 0;
		int32 SourceDelta = 0;
		int32 Paragraph = -1;
		bool bWindow = false;
		int32 ReshapedFirst = -1;
		int32 ReshapedEnd = -1;
		bool bInPlace = false;
		int32 BreakElements = 0;
		// Edited in place with no line laid out again.
		bool bLineMoved = false;
		int32 OldEnd = -1;
		// The window the edit replaced.
		TArray<FVessaTextElement> OldWindowElements;
		TArray<int32> OldWindowSourceIndex;
		TArray<int32> OldWindowShaperValues;
		TBitArray<> OldWindowShaperBits;
	};

	// Lays the edited text out with the kept state, then from nothing, and compares the two.
	FEditOutcome EditAndCompare(FVessaTextLayoutParams& P, const FString& NewText, const char* What)
	{
		P.Text = NewText;
		FEditOutcome Outcome;
		{
			FVessaTextLayoutContext Context(P, Result, State.get());
			Context.Run();
			Outcome = {Context.bParseReused, Context.EditFirst, Context.EditNewCount, Context.EditCountDelta, Context.EditSourceDelta,
				Context.EditParagraph, Context.bReshapedWindow, Context.ReshapedFirst, Context.ReshapedEnd, Context.bEditedInPlace,
				Context.BreakElementsComputed, Context.bEditedInPlace && !Context.RelaidLineBits.Contains(true), Context.EditOldEnd,
				Context.OldWindowElements, Context.OldWindowSourceIndex, Context.OldWindowShaperValues, Context.OldWindowShaperBits};
		}
		VessaUI::LayoutText(P, Fresh, nullptr);
		ExpectSameLayout(Result, Fresh, What);
		return Outcome;
	}

	// The state a layout of P from nothing keeps, its result in Fresh.
	TUniquePtr<FVessaTextIncrementalLayoutState> LayOutWhole(const FVessaTextLayoutParams& P)
	{
		TUniquePtr<FVessaTextIncrementalLayoutState> Whole;
		VessaUI::CreateIncrementalLayoutState(Whole);
		VessaUI::LayoutText(P, Fresh, &Whole);
		return Whole;
	}

	// What the kept state holds after an edit, compared with the state a layout from nothing
	// keeps: the next keystroke starts from it.
	void ExpectKeptStateAsWhole(const FVessaTextLayoutParams& P)
	{
		const TUniquePtr<FVessaTextIncrementalLayoutState> Whole = LayOutWhole(P);
		ASSERT_TRUE(Whole->bValid);
		ASSERT_EQ(State->Glyphs.Num(), Whole->Glyphs.Num());
		for (int32 G = 0; G < Whole->Glyphs.Num(); ++G)
		{
			const FVessaTextGlyph& X = State->Glyphs[G];
			const FVessaTextGlyph& Y = Whole->Glyphs[G];
			ASSERT_TRUE(X.GlyphId == Y.GlyphId && X.Face == Y.Face && X.Element == Y.Element && X.Advance == Y.Advance &&
				X.OffsetX == Y.OffsetX && X.OffsetY == Y.OffsetY && State->MetricsOf(X) == Whole->MetricsOf(Y))
				<< "kept glyph " << G;
		}
		ASSERT_EQ(State->ElementRecords.Num(), Whole->ElementRecords.Num());
		for (const FVessaTextParagraph& Paragraph : Whole->Paragraphs)
		{
			for (int32 E = Paragraph.FirstElement; E < Paragraph.ContentEnd; ++E)
			{
				const char* const Differs = DifferingRecordField(*State, *Whole, E);
				ASSERT_TRUE(Differs == nullptr) << "kept record " << E << ": " << Differs;
			}
		}
		ASSERT_EQ(State->Paragraphs.Num(), Whole->Paragraphs.Num());
		for (int32 I = 0; I < Whole->Paragraphs.Num(); ++I)
		{
			EXPECT_EQ(State->Paragraphs[I].FirstGlyph, Whole->Paragraphs[I].FirstGlyph) << I;
			EXPECT_EQ(State->Paragraphs[I].EndGlyph, Whole->Paragraphs[I].EndGlyph) << I;
			EXPECT_EQ(State->Paragraphs[I].NaturalWidth, Whole->Paragraphs[I].NaturalWidth) << I;
		}
		EXPECT_EQ(State->UnitStartBits, Whole->UnitStartBits);
		// What the next keystroke starts from: the kept lines and their unplaced positions.
		ASSERT_EQ(State->LineLayouts.Num(), Whole->LineLayouts.Num());
		for (int32 L = 0; L < Whole->LineLayouts.Num(); ++L)
		{
			const FVessaTextLineLayout& X = State->LineLayouts[L];
			const FVessaTextLineLayout& Y = Whole->LineLayouts[L];
			EXPECT_TRUE(X.FirstGlyph == Y.FirstGlyph && X.EndGlyph == Y.EndGlyph && X.FirstSegment == Y.FirstSegment &&
				X.EndSegment == Y.EndSegment && X.FirstUnplacedCaret == Y.FirstUnplacedCaret && X.EndUnplacedCaret == Y.EndUnplacedCaret &&
				X.Y == Y.Y && X.Height == Y.Height && X.Top == Y.Top && X.VisibleCharCount == Y.VisibleCharCount &&
				X.bMovable == Y.bMovable && X.bLastLine == Y.bLastLine && X.PlacedOffset == Y.PlacedOffset)
				<< "kept line " << L;
		}
		EXPECT_TRUE(State->UnplacedGlyphPositions == Whole->UnplacedGlyphPositions);
		EXPECT_TRUE(State->UnplacedCaretPositions == Whole->UnplacedCaretPositions);
		EXPECT_TRUE(State->UnplacedSegmentX == Whole->UnplacedSegmentX);
	}

	// The first field in which element E's kept record differs from a whole layout's, or null.
	// The style entries are compared rather than their indices: an edit may add entries. The word
	// starts are the shaper's answers for the buffer a record was shaped in, an edit's window or
	// the whole text, and are not compared.
	static const char* DifferingRecordField(const FVessaTextIncrementalLayoutState& A, const FVessaTextIncrementalLayoutState& B, int32 E)
	{
		const FVessaTextElementRecord& X = A.ElementRecords[E];
		const FVessaTextElementRecord& Y = B.ElementRecords[E];
		const FVessaTextCharStyle& XS = A.StyleOf(X);
		const FVessaTextCharStyle& YS = B.StyleOf(Y);
		const struct
		{
			const char* Name;
			bool bSame;
		} Fields[] = {
			{"style", XS.FontSize == YS.FontSize && XS.bBold == YS.bBold && XS.bItalic == YS.bItalic && XS.Color == YS.Color &&
					XS.Language == YS.Language && XS.PaintPriority == YS.PaintPriority && XS.bPaintOff == YS.bPaintOff},
			{"CaretSourceIndex", A.CaretSourceIndex(E) == B.CaretSourceIndex(E)},
			{"special box", (A.SpecialBoxOf(E) == nullptr) == (B.SpecialBoxOf(E) == nullptr) &&
					(!A.SpecialBoxOf(E) || *A.SpecialBoxOf(E) == *B.SpecialBoxOf(E))},
			{"Face", X.Face == Y.Face},
			{"FirstGlyph", X.FirstGlyph == Y.FirstGlyph},
			{"GlyphCount", X.GlyphCount == Y.GlyphCount},
			{"RunId", X.RunId == Y.RunId},
			{"GlyphAdvance", X.GlyphAdvance == Y.GlyphAdvance},
			{"LetterSpacing", X.LetterSpacing == Y.LetterSpacing},
			{"AdvanceWithSpacing", X.AdvanceWithSpacing == Y.AdvanceWithSpacing},
			{"UnitAdvance", X.UnitAdvance == Y.UnitAdvance},
			{"PenX", X.PenX == Y.PenX},
			{"Script", X.Script == Y.Script},
			{"CultureIndex", X.CultureIndex == Y.CultureIndex},
			{"BidiLevel", X.BidiLevel == Y.BidiLevel},
			{"bNewline", X.bNewline == Y.bNewline},
			{"bNewlinePairSecond", X.bNewlinePairSecond == Y.bNewlinePairSecond},
			{"bInlineImage", X.bInlineImage == Y.bInlineImage},
			{"bEmoji", X.bEmoji == Y.bEmoji},
			{"bWhitespace", X.bWhitespace == Y.bWhitespace},
			{"bTab", X.bTab == Y.bTab},
			{"bShapedText", X.bShapedText == Y.bShapedText},
			{"bParagraphRtl", X.bParagraphRtl == Y.bParagraphRtl},
			{"bUnitStartAllowed", X.bUnitStartAllowed == Y.bUnitStartAllowed},
			{"bUnitStart", X.bUnitStart == Y.bUnitStart},
			{"bCaretStop", X.bCaretStop == Y.bCaretStop},
			{"bSyntheticBold", X.bSyntheticBold == Y.bSyntheticBold},
			{"bSyntheticItalic", X.bSyntheticItalic == Y.bSyntheticItalic},
			{"bOwnScript", X.bOwnScript == Y.bOwnScript},
			// A window's first record keeps the safe break and word start it had, and a record
			// typed there has neither: the kept record may restart shaping less often, never where
			// the whole text says it is unsafe to.
			{"bSafeBreak", !X.bSafeBreak || Y.bSafeBreak},
			{"bWordStart", !X.bWordStart || Y.bWordStart},
		};
		for (const auto& Field : Fields)
		{
			if (!Field.bSame)
			{
				return Field.Name;
			}
		}
		return nullptr;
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
// Piece written again and again, cut to Units units.
FString Repeat(const TCHAR* Piece, int32 Units)
{
	FString Out;
	while (Out.Len() < Units)
	{
		Out += Piece;
	}
	return Out.Left(Units);
}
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

// Paragraphs copied from the kept layout carry their unit starts with them: the letters of an
// accented cluster start no unit, and a per-character cut may fall only where one starts.
TEST_F(FIncrementalLayoutTest, KeptParagraphsKeepTheUnitStartsAndPendingCountsOfAWholeLayout)
{
	SetVariable(TEXT("VessaGUI.Text.IncrementalParse"), 0);
	auto Text = [](int32 Changed)
	{
		FString Out;
		for (int32 I = 0; I < 12; ++I)
		{
			Out += FString::Printf(TEXT("%sCafe\u0301 %d, re\u0301sume\u0301 of na\u0308ive words%s"), I > 0 ? TEXT("\n") : TEXT(""), I,
				I == Changed ? TEXT(" and more") : TEXT(""));
		}
		return Out;
	};
	FVessaTextLayoutParams P = Params(Font, Text(-1));
	P.ContentWidth = 90.f;
	P.bAutoWrapText = true;
	P.WrappingPolicy = 1;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	for (const int32 Changed : {5, 0, 11, -1})
	{
		SCOPED_TRACE(Changed);
		P.Text = Text(Changed);
		LayBothAndCompare(P, "one paragraph changed");
		ASSERT_TRUE(State->bValid);
		int32 Kept = 0;
		for (const FVessaTextParagraph& Paragraph : State->Paragraphs)
		{
			Kept += Paragraph.KeptIndex >= 0 ? 1 : 0;
		}
		EXPECT_GE(Kept, 10);
		const TUniquePtr<FVessaTextIncrementalLayoutState> Whole = LayOutWhole(P);
		EXPECT_EQ(State->UnitStartBits, Whole->UnitStartBits);
		EXPECT_TRUE(State->UnitStartBits.Contains(false));
		ASSERT_EQ(State->Paragraphs.Num(), Whole->Paragraphs.Num());
		for (int32 I = 0; I < Whole->Paragraphs.Num(); ++I)
		{
			EXPECT_EQ(State->Paragraphs[I].ProvisionalGlyphCount, Whole->Paragraphs[I].ProvisionalGlyphCount) << I;
		}
		EXPECT_EQ(State->ProvisionalParagraphCount, Whole->ProvisionalParagraphCount);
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
	EXPECT_EQ(Result.StyleOf(Result.Glyphs[11]).Color, FColor(0, 0, 255, 255));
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

TEST_F(FIncrementalLayoutTest, EditsOfALongLineEqualAFullLayout)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	FString Text;
	while (Text.Len() < 10000)
	{
		Text += TEXT("Sphinx of black quartz, judge my vow. ");
	}
	Text.LeftInline(10000);
	FVessaTextLayoutParams P = Params(Full, Text);
	P.ContentWidth = 400.f;
	P.bAutoWrapText = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	ASSERT_TRUE(State->bValid);
	const TArray<FVessaTextElement> Before = State->Elements;

	// One letter typed in the middle: only the letter is new, everything after it moved by one.
	FString Typed = Text;
	Typed.InsertAt(5003, TEXT('x'));
	FEditOutcome Edit = EditAndCompare(P, Typed, "letter typed");
	EXPECT_TRUE(Edit.bSpliced);
	EXPECT_EQ(Edit.NewCount, 1);
	EXPECT_EQ(Edit.CountDelta, 1);
	EXPECT_EQ(Edit.SourceDelta, 1);
	EXPECT_EQ(Edit.Paragraph, 0);
	ASSERT_EQ(State->Elements.Num(), Before.Num() + 1);
	EXPECT_EQ(State->Elements[Edit.First].SourceIndex, 5003);
	for (const int32 E : {Edit.First + 1, Edit.First + 500, Before.Num()})
	{
		EXPECT_EQ(State->Elements[E].SourceIndex, Before[E - 1].SourceIndex + 1) << E;
	}

	// An emoji, then its presentation selector typed right after it: the emoji is read again.
	FString WithEmoji = Typed;
	WithEmoji.InsertAt(7000, TEXT("\u2764 "));
	Edit = EditAndCompare(P, WithEmoji, "emoji typed");
	EXPECT_TRUE(Edit.bSpliced);
	FString Selector = WithEmoji;
	Selector.InsertAt(7001, TEXT("\uFE0F"));
	Edit = EditAndCompare(P, Selector, "selector typed");
	EXPECT_TRUE(Edit.bSpliced);
	EXPECT_EQ(State->Elements[Edit.First].SourceIndex, 7000);
	EXPECT_EQ(State->Elements[Edit.First].SourceLength, 2);
	EXPECT_EQ(Edit.CountDelta, 0);

	// A deletion, a paste of several words, and a word replaced by a shorter one. Drawing the
	// colour emoji moved its face's revision (or left its glyph provisional), so the next layout
	// may start from nothing; the edits after that are spliced.
	FString Deleted = Selector;
	Deleted.RemoveAt(2000, 1);
	EditAndCompare(P, Deleted, "deletion");
	FString Again = Deleted;
	Again.RemoveAt(2100, 1);
	Edit = EditAndCompare(P, Again, "second deletion");
	EXPECT_TRUE(Edit.bSpliced);
	EXPECT_EQ(Edit.NewCount, 0);
	EXPECT_EQ(Edit.CountDelta, -1);
	Deleted = Again;
	FString Pasted = Deleted;
	Pasted.InsertAt(3000, TEXT("pasted words of some length "));
	Edit = EditAndCompare(P, Pasted, "paste");
	EXPECT_TRUE(Edit.bSpliced);
	EXPECT_EQ(Edit.CountDelta, 28);
	FString Replaced = Pasted.Left(100) + TEXT("ox") + Pasted.Mid(106);
	EXPECT_TRUE(EditAndCompare(P, Replaced, "replaced").bSpliced);
	FString AtEnd = Replaced + TEXT("!");
	EXPECT_TRUE(EditAndCompare(P, AtEnd, "typed at the end").bSpliced);
	FString AtStart = TEXT("A") + AtEnd;
	EXPECT_TRUE(EditAndCompare(P, AtStart, "typed at the start").bSpliced);

	// Enter makes a paragraph: the full path runs.
	FString Entered = AtStart;
	Entered.InsertAt(4000, TEXT('\n'));
	EXPECT_FALSE(EditAndCompare(P, Entered, "enter").bSpliced);
	// The same text again, aligned otherwise in the box: an empty window, every paragraph taken over.
	P.VAlign = P.VAlign == 1 ? 2 : 1;
	Edit = EditAndCompare(P, Entered, "same text, other vertical alignment");
	EXPECT_TRUE(Edit.bSpliced);
	EXPECT_EQ(Edit.Paragraph, -1);
	for (int32 I = 0; I < State->Paragraphs.Num(); ++I)
	{
		EXPECT_EQ(State->Paragraphs[I].KeptIndex, I);
	}
}

// The window an edit replaced stays as the kept layout had it: its elements, where each of them
// stood in the old text, and the script its record carried. A long line is edited in the middle,
// plain and with markup, and the window is compared with the kept state taken before the edit.
TEST_F(FIncrementalLayoutTest, AnEditKeepsTheWindowItReplacedAsTheKeptLayoutHadIt)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	struct FCase
	{
		const char* What;
		bool bRich;
		const TCHAR* Word;
		// Units cut at the word and what is typed in their place.
		int32 Cut;
		const TCHAR* Typed;
		int32 OldCount;
		int32 NewCount;
	};
	const FCase Cases[] = {
		{"a word replaced by a shorter one", false, TEXT("quartz"), 6, TEXT("oak"), 6, 3},
		{"words deleted", false, TEXT("black"), 14, TEXT(""), 14, 0},
		{"a letter typed", false, TEXT("judge"), 0, TEXT("x"), 0, 1},
		{"a word replaced after markup", true, TEXT("quartz"), 6, TEXT("oak"), 6, 3},
		{"letters deleted inside a tag's span", true, TEXT("black"), 3, TEXT(""), 3, 0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Full, *Repeat(Case.bRich ? TEXT("Sphinx of <b>black</b> quartz, judge <color=red>my</color> vow. ") :
																TEXT("Sphinx of black quartz, judge my vow. "),
			10000));
		P.bRichText = Case.bRich;
		P.ContentWidth = 400.f;
		P.bAutoWrapText = true;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		ASSERT_TRUE(State->bValid);
		const TArray<FVessaTextElement> KeptElements = State->Elements;
		TArray<int32> KeptSources;
		for (int32 E = 0; E < KeptElements.Num(); ++E)
		{
			KeptSources.Add(State->CaretSourceIndex(E));
		}
		const TArray<FVessaTextElementRecord> KeptRecords = State->ElementRecords;

		FString Edited = P.Text;
		const int32 At = Edited.Find(Case.Word, ESearchCase::CaseSensitive, ESearchDir::FromStart, Edited.Len() / 2);
		ASSERT_GT(At, 0);
		Edited.RemoveAt(At, Case.Cut);
		Edited.InsertAt(At, FString(Case.Typed));
		const FEditOutcome Edit = EditAndCompare(P, Edited, Case.What);
		ASSERT_TRUE(Edit.bSpliced);
		EXPECT_EQ(Edit.NewCount, Case.NewCount);
		ASSERT_EQ(Edit.OldEnd - Edit.First, Case.OldCount);
		ASSERT_EQ(Edit.OldWindowElements.Num(), Case.OldCount);
		ASSERT_EQ(Edit.OldWindowSourceIndex.Num(), Case.OldCount);
		ASSERT_EQ(Edit.OldWindowShaperValues.Num(), Case.OldCount);
		ASSERT_EQ(Edit.OldWindowShaperBits.Num(), Case.OldCount);
		for (int32 W = 0; W < Case.OldCount; ++W)
		{
			const int32 E = Edit.First + W;
			EXPECT_TRUE(Edit.OldWindowElements[W] == KeptElements[E]) << "window element " << W;
			EXPECT_EQ(Edit.OldWindowSourceIndex[W], KeptSources[E]) << "window element " << W;
			EXPECT_EQ(Edit.OldWindowShaperValues[W], KeptRecords[E].Script) << "window element " << W;
			EXPECT_EQ(bool(Edit.OldWindowShaperBits[W]), bool(KeptRecords[E].bOwnScript)) << "window element " << W;
		}
	}
}

TEST_F(FIncrementalLayoutTest, EditsAcrossParagraphsEqualAFullLayout)
{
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

		FString Text = P.Text;
		const int32 At = Text.Find(TEXT("Paragraph 100 ")) + 12;
		Text.InsertAt(At, TEXT('7'));
		FEditOutcome Edit = EditAndCompare(P, Text, "letter in paragraph 100");
		ASSERT_TRUE(Edit.bSpliced);
		EXPECT_EQ(Edit.Paragraph, 100);
		for (int32 I = 0; I < 200; ++I)
		{
			EXPECT_EQ(State->Paragraphs[I].KeptIndex, I == 100 ? -1 : I) << I;
		}
		EXPECT_EQ(State->Paragraphs[101].FirstElement, State->Paragraphs[100].End);

		// A letter replaced by another: with the display list edited in place only the lines of
		// that paragraph are new; every other line keeps its serial.
		const TArray<uint64> Serials = Result.LineSerials;
		const int32 FirstLine = State->Paragraphs[100].FirstSegment;
		const int32 EndLine = State->Paragraphs[100].EndSegment;
		Text[At + 1] = TEXT('5');
		Edit = EditAndCompare(P, Text, "letter replaced");
		ASSERT_TRUE(Edit.bSpliced);
		EXPECT_EQ(Edit.bInPlace, InPlace == 1);
		ASSERT_EQ(Result.LineSerials.Num(), Serials.Num());
		if (InPlace == 1)
		{
			for (int32 L = 0; L < Serials.Num(); ++L)
			{
				EXPECT_EQ(Result.LineSerials[L] != Serials[L], L >= FirstLine && L < EndLine) << L;
			}
		}

		// A tab typed into a paragraph, then an edit of the first and of the last paragraph.
		Text.InsertAt(Text.Find(TEXT("Paragraph 150 ")) + 14, TEXT('\t'));
		EXPECT_TRUE(EditAndCompare(P, Text, "tab typed").bSpliced);
		Text.InsertAt(0, TEXT("Intro "));
		EXPECT_TRUE(EditAndCompare(P, Text, "first paragraph").bSpliced);
		Text.RemoveAt(Text.Len() - 4, 4);
		EXPECT_TRUE(EditAndCompare(P, Text, "last paragraph").bSpliced);

		// A paste that replaces text across a line break, and a deleted line break.
		const int32 From = Text.Find(TEXT("Paragraph 60 ")) + 20;
		const int32 To = Text.Find(TEXT("Paragraph 61 ")) + 5;
		Text = Text.Left(From) + TEXT("replacement") + Text.Mid(To);
		EXPECT_FALSE(EditAndCompare(P, Text, "paste across paragraphs").bSpliced);
		Text.RemoveAt(Text.Find(TEXT("\nParagraph 30 ")), 1);
		EXPECT_FALSE(EditAndCompare(P, Text, "line break deleted").bSpliced);
		// Deleting the only character of a line between two line breaks changes the paragraphs.
		Text.InsertAt(Text.Find(TEXT("\nParagraph 40 ")), TEXT("\nz"));
		EditAndCompare(P, Text, "one-letter line added");
		Text.RemoveAt(Text.Find(TEXT("\nz\n")) + 1, 1);
		EXPECT_FALSE(EditAndCompare(P, Text, "one-letter line emptied").bSpliced);
	}
}

TEST_F(FIncrementalLayoutTest, RichTextEditsTakeTheStyleTheyWereTypedInto)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("plain <b>bold</b>after and <color=red>red</color> words\nsecond <u>line</u>"));
	P.bRichText = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");

	// Right after a closing tag: the letter takes the style of what follows the tag.
	FString Text = P.Text;
	Text.InsertAt(Text.Find(TEXT("</b>")) + 4, TEXT('X'));
	FEditOutcome Edit = EditAndCompare(P, Text, "after a closing tag");
	EXPECT_TRUE(Edit.bSpliced);
	EXPECT_FALSE(State->StyleOf(State->ElementRecords[Edit.First]).bBold);
	EXPECT_TRUE(State->ElementBits[Edit.First]);
	EXPECT_FALSE(State->ElementBits[Edit.First + 1]);
	// Inside a styled run, and inside the second paragraph's tag span.
	Text.InsertAt(Text.Find(TEXT("red</color>")) + 1, TEXT("ee"));
	Edit = EditAndCompare(P, Text, "inside red");
	EXPECT_TRUE(Edit.bSpliced);
	EXPECT_EQ(State->StyleOf(State->ElementRecords[Edit.First]).Color, FColor(255, 0, 0, 255));
	Text.InsertAt(Text.Find(TEXT("line</u>")) + 2, TEXT('n'));
	EXPECT_TRUE(EditAndCompare(P, Text, "inside the underline").bSpliced);
	// Right after an opening tag the letter joins the tag's span.
	Text.InsertAt(Text.Find(TEXT("<u>")) + 3, TEXT('N'));
	Edit = EditAndCompare(P, Text, "after an opening tag");
	EXPECT_TRUE(Edit.bSpliced);
	EXPECT_TRUE(State->StyleOf(State->ElementRecords[Edit.First]).bUnderline);
	Text.InsertAt(Text.Find(TEXT("plain")), TEXT("Very "));
	EXPECT_TRUE(EditAndCompare(P, Text, "at the start").bSpliced);

	// Markup typed, or an edit inside a tag: the full path.
	FString Tagged = Text;
	Tagged.InsertAt(Tagged.Find(TEXT("words")), TEXT('<'));
	EXPECT_FALSE(EditAndCompare(P, Tagged, "a '<' typed").bSpliced);
	Tagged = Text.Replace(TEXT("color=red"), TEXT("color=blue"));
	EXPECT_FALSE(EditAndCompare(P, Tagged, "inside a tag").bSpliced);
	Tagged += TEXT("&amp;");
	EXPECT_FALSE(EditAndCompare(P, Tagged, "an entity").bSpliced);
}

// Images and emoji keep what only they have beside the list of them. Edits before them move
// that list with the text: each must still hold its own box and entry, and an image's caret must
// still report where its tags begin, as a whole layout of the edited text has them.
TEST_F(FIncrementalLayoutTest, ImagesAndEmojiAfterAnEditKeepTheirBoxesEntriesAndCaretSources)
{
	Font->EmojiData = EmojiDataWith({{Utf16({0x1F600}), FIntPoint(32, 16)}, {Utf16({0x1F44B}), FIntPoint(10, 20)}});
	const FString Grin = Utf16({0x1F600});
	const FString Wave = Utf16({0x1F44B});
	FVessaTextLayoutParams P = Params(Font,
		*(TEXT("Typed into here, then <b>an image</b><img=a/> and ") + Grin + TEXT(" and <img=b,24,12/> wide, ") + Wave +
			TEXT(" end\nthe next line has <size=30><img=c/></size> and ") + Grin + TEXT(" too")));
	P.bRichText = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	LayBothAndCompare(P, "kept layout");

	auto ExpectKeptAsWhole = [&](const char* What)
	{
		SCOPED_TRACE(What);
		const TUniquePtr<FVessaTextIncrementalLayoutState> Whole = LayOutWhole(P);
		ASSERT_TRUE(Whole->bValid);
		ASSERT_EQ(State->ElementRecords.Num(), Whole->ElementRecords.Num());
		for (int32 E = 0; E < Whole->ElementRecords.Num(); ++E)
		{
			const char* const Differs = DifferingRecordField(*State, *Whole, E);
			ASSERT_TRUE(Differs == nullptr) << "kept record " << E << ": " << Differs;
		}
		EXPECT_EQ(State->SpecialElements, Whole->SpecialElements);
		EXPECT_TRUE(State->SpecialBoxes == Whole->SpecialBoxes);
	};
	// The image's tags begin with the closing tag before it.
	const int32 ImageTags = P.Text.Find(TEXT("</b><img=a/>"));
	const FString Original = P.Text;
	struct FEdit
	{
		const char* What;
		int32 At;
		int32 Deleted;
		FString Typed;
	};
	const FEdit Edits[] = {
		{"a letter before every image and emoji", 5, 0, TEXT("x")},
		{"a word typed", 5, 0, TEXT("longer ")},
		{"a letter deleted", 5, 1, TEXT("")},
		{"an emoji typed before the others", 5, 0, Wave},
		{"an emoji and a letter typed", 5, 0, Grin + TEXT("q")},
		{"a letter between the images of the first line", Original.Find(TEXT(" wide")) + 3, 0, TEXT("y")},
		{"a letter on the last line, after its image", Original.Find(TEXT(" too")), 0, TEXT("z")},
	};
	for (const FEdit& Edit : Edits)
	{
		SCOPED_TRACE(Edit.What);
		FString Edited = Original;
		Edited.RemoveAt(Edit.At, Edit.Deleted);
		Edited.InsertAt(Edit.At, Edit.Typed);
		// From the text as it was: the last case's edit and this one lie on both sides of images.
		EditAndCompare(P, Original, "the original text");
		// Typed, undone and typed again: the kept state goes both ways over the same boxes.
		for (const FString& Text : {Edited, Original, Edited})
		{
			const FEditOutcome Outcome = EditAndCompare(P, Text, Text == Original ? "undone" : "typed");
			EXPECT_TRUE(Outcome.bSpliced);
			ExpectKeptAsWhole(Text == Original ? "undone" : "typed");
		}
	}
	// The first image's caret reports where its tags begin, wherever the edits moved it.
	P.Text = Original;
	P.Text.InsertAt(2, TEXT("abc"));
	EditAndCompare(P, P.Text, "three letters typed");
	bool bFound = false;
	for (const FVessaTextCaretStop& Stop : Result.Lines[0])
	{
		bFound |= Stop.SourceIndex == ImageTags + 3;
	}
	EXPECT_TRUE(bFound);
	EXPECT_EQ(Result.ImageTags.Num(), 3);
	EXPECT_EQ(Result.Emojis.Num(), 3);
}

// A letter typed right after a link's opening tag takes a style no kept entry has (no tag opens
// before it). Typed and deleted again and again after two links, the kept style table must
// neither grow without end nor give any element another style when it drops entries.
TEST_F(FIncrementalLayoutTest, RepeatedEditsAtLinksKeepEveryElementsStyle)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("a <b>b</b> <a=x>link</a> <a=y>more</a> <color=red>r</color> w"));
	P.bRichText = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	LayBothAndCompare(P, "state filled");
	const FString Plain = P.Text;
	const int32 AtX = Plain.Find(TEXT("<a=x>")) + 5;
	const int32 AtY = Plain.Find(TEXT("<a=y>")) + 5;
	// Typed after the first link, then the second; deleted after the first, then the second.
	FString Steps[4] = {Plain, Plain, Plain, Plain};
	Steps[0].InsertAt(AtX, TEXT('Q'));
	Steps[1] = Steps[0];
	Steps[1].InsertAt(AtY + 1, TEXT('Q'));
	Steps[2].InsertAt(AtY, TEXT('Q'));
	int32 Spliced = 0;
	for (int32 Round = 0; Round < 300; ++Round)
	{
		TArray<FVessaTextCharStyle> Before;
		for (const FVessaTextElementRecord& Record : State->ElementRecords)
		{
			Before.Add(State->StyleOf(Record));
		}
		const int32 Step = Round & 3;
		const FEditOutcome Edit = EditAndCompare(P, Steps[Step], Step < 2 ? "typed after a link's tag" : "deleted again");
		Spliced += Edit.bSpliced ? 1 : 0;
		ASSERT_EQ(State->ElementRecords.Num(), Before.Num() + (Step < 2 ? 1 : -1));
		for (int32 E = 0; Edit.bSpliced && E < State->ElementRecords.Num(); ++E)
		{
			const FVessaTextCharStyle& Style = State->StyleOf(State->ElementRecords[E]);
			if (E >= Edit.First && E < Edit.First + Edit.NewCount)
			{
				EXPECT_EQ(Style.TagEvent, 0) << "round " << Round;
				EXPECT_FALSE(Style.bBold) << "round " << Round;
				continue;
			}
			ASSERT_TRUE(SameCharStyle(Style, Before[E < Edit.First ? E : E - Edit.CountDelta])) << "round " << Round << " element " << E;
		}
		EXPECT_LE(State->ElementStyles.Num(), State->ElementRecords.Num() + 65) << "round " << Round;
	}
	EXPECT_GT(Spliced, 290) << "the edits are taken by the incremental parse";
}

TEST_F(FIncrementalLayoutTest, ALongParagraphIsSplicedOnlyWhenMeasuredInPart)
{
	FString Text;
	for (int32 I = 0; I < 10; ++I)
	{
		Text += TEXT("words to be measured ");
	}
	FVessaTextLayoutParams P = Params(Font, Text);
	P.ContentWidth = 300.f;
	P.bAutoWrapText = true;
	WarmAtlas(P);
	for (const int32 Measure : {0, 1})
	{
		SetVariable(TEXT("VessaGUI.Text.IncrementalMeasure"), Measure);
		LayBothAndCompare(P, "layout");
		FString Edited = P.Text;
		Edited.InsertAt(50, TEXT('q'));
		EXPECT_EQ(EditAndCompare(P, Edited, "letter typed").bSpliced, Measure == 1);
	}
	SetVariable(TEXT("VessaGUI.Text.IncrementalMeasure"), 1);
}

TEST_F(FIncrementalLayoutTest, ALongParagraphIsReshapedInAWindow)
{
	// Droid Sans Fallback's runs are cut into words, so a window of a few words can be shaped alone.
	UVessaUIFontData_Bitmap* Cut = MakeFont(DroidFallbackPath);
	auto Sentence = [](int32 Elements)
	{
		FString Text;
		while (Text.Len() < Elements)
		{
			Text += TEXT("quick brown foxes jump over lazy dogs ");
		}
		return Text.Left(Elements);
	};
	struct FCase
	{
		int32 Elements;
		bool bWindow;
	};
	// 500 and 63 elements once the letter is typed.
	for (const FCase& Case : {FCase{499, true}, FCase{62, false}})
	{
		SCOPED_TRACE(Case.Elements);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Cut, TEXT("Heading\n") + Sentence(Case.Elements) + TEXT("\nAfter the long one"));
		P.ContentWidth = 250.f;
		P.bAutoWrapText = true;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		const TArray<FVessaTextGlyph> KeptGlyphs = State->Glyphs;
		const int32 KeptEnd = State->Paragraphs[1].EndGlyph;

		FString Text = P.Text;
		Text.InsertAt(8 + Case.Elements / 2, TEXT('k'));
		const FEditOutcome Edit = EditAndCompare(P, Text, "letter typed");
		ASSERT_TRUE(Edit.bSpliced);
		EXPECT_EQ(Edit.Paragraph, 1);
		EXPECT_EQ(Edit.bWindow, Case.bWindow);
		const FVessaTextParagraph& Edited = State->Paragraphs[1];
		if (Case.bWindow)
		{
			EXPECT_LT(Edit.ReshapedEnd - Edit.ReshapedFirst, 40);
			EXPECT_GT(Edited.ReusedPrefix + Edited.ReusedSuffix, 400);
		}
		else
		{
			EXPECT_EQ(Edit.ReshapedFirst, Edited.FirstElement);
			EXPECT_EQ(Edit.ReshapedEnd, Edited.ContentEnd);
		}
		// The last paragraph's glyphs are the kept ones, only moved.
		const int32 Moved = State->Paragraphs[2].FirstGlyph - KeptEnd;
		for (int32 G = State->Paragraphs[2].FirstGlyph; G < State->Paragraphs[2].EndGlyph; ++G)
		{
			EXPECT_EQ(State->Glyphs[G].GlyphId, KeptGlyphs[G - Moved].GlyphId);
			EXPECT_EQ(State->Glyphs[G].Element, KeptGlyphs[G - Moved].Element + 1);
		}

		// Deleting a word, then typing at the paragraph's very start and end.
		Text.RemoveAt(8 + Case.Elements / 3, 6);
		EXPECT_TRUE(EditAndCompare(P, Text, "word deleted").bSpliced);
		Text.InsertAt(8, TEXT("Now "));
		EXPECT_TRUE(EditAndCompare(P, Text, "typed at the start").bSpliced);
		Text.InsertAt(Text.Find(TEXT("\nAfter")), TEXT(" end"));
		EXPECT_TRUE(EditAndCompare(P, Text, "typed at the end").bSpliced);
	}
}

// DejaVu Sans kerns against the space, so its runs are never cut into words; a keystroke into a
// long line of it still shapes only a few clusters around the edit, restarting where the kept
// shaping had no glyph that is unsafe to break, and lays out as a full layout does.
TEST_F(FIncrementalLayoutTest, ALongLineOfAFaceThatKernsAcrossSpacesIsReshapedInAWindow)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	FString Text;
	while (Text.Len() < 600)
	{
		Text += TEXT("To AVATAR fine office Wave ");
	}
	FVessaTextLayoutParams P = Params(Full, Text);
	P.ContentWidth = 420.f;
	P.bAutoWrapText = false;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	struct FEdit
	{
		const char* What;
		int32 At;
		int32 Deleted;
		const TCHAR* Typed;
	};
	const FEdit Edits[] = {
		{"letter between a kerning pair", 304, 0, TEXT("x")},
		{"letter inside a ligature", 316, 0, TEXT("x")},
		{"deleted space", 302, 1, TEXT("")},
		{"word typed", 330, 0, TEXT("Vast ")},
	};
	for (const FEdit& Edit : Edits)
	{
		SCOPED_TRACE(Edit.What);
		Text.RemoveAt(Edit.At, Edit.Deleted);
		Text.InsertAt(Edit.At, FString(Edit.Typed));
		const FEditOutcome Outcome = EditAndCompare(P, Text, Edit.What);
		ASSERT_TRUE(Outcome.bSpliced);
		EXPECT_TRUE(Outcome.bWindow);
		EXPECT_LT(Outcome.ReshapedEnd - Outcome.ReshapedFirst, 40);
		EXPECT_LE(Outcome.ReshapedFirst, Edit.At);
		EXPECT_GE(Outcome.ReshapedEnd, Edit.At + FCString::Strlen(Edit.Typed));
	}
}

// A conjoining jamo vowel after its leading consonant is shaped as a glyph of its own that
// advances, yet belongs to the consonant's unit. A keystroke reshaped in a window marks the
// units only from the window's start to just past its end, and the unit at either end may
// reach beyond it: every element's unit start, unit advance and spacing must still be what a
// layout from nothing gives, with and without letter spacing. Syllables after a space, alone,
// or next to Devanagari conjuncts put the window's ends in other places of such units; on
// narrow lines a wrong unit advance also breaks a line in another place.
TEST_F(FIncrementalLayoutTest, KeystrokesBeforeUnitsOfSeveralElementsKeepTheUnitAdvancesOfAWholeLayout)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	struct FCase
	{
		const char* What;
		const char16_t* Repeated;
		float Width = 300.f;
	};
	const FCase Cases[] = {
		{"letters then syllables", u"abc\u1100\u1161\u1102\u1165 "},
		{"syllables between words", u"word \u1100\u1161\u1102\u1165 more "},
		{"syllables between words on narrow lines", u"word \u1100\u1161\u1102\u1165 more ", 128.f},
		{"syllables alone", u"\u1100\u1161\u1102\u1165\u1103\u1169"},
		{"syllables after a conjunct", u"\u0915\u094D\u0937\u093F \u1100\u1161\u1102\u1165\u0928\u092E "},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FString Base;
		while (Base.Len() < 400)
		{
			Base += FString(Case.Repeated);
		}
		for (const float Spacing : {0.f, 1.5f})
		{
			SCOPED_TRACE(Spacing);
			VessaUI::ResetIncrementalLayoutState(*State);
			FString Text = Base;
			FVessaTextLayoutParams P = Params(Full, Text);
			P.ContentWidth = Case.Width;
			P.bAutoWrapText = true;
			P.FontSpace.X = Spacing;
			WarmAtlas(P);
			LayBothAndCompare(P, "first layout");
			int32 Windows = 0;
			// Before a syllable, between its consonant and vowel, and between letters.
			for (const int32 At : {200, 201, 203, 118, 121, 122, 300, 305})
			{
				SCOPED_TRACE(At);
				Text.InsertAt(At, TEXT("\u1100"));
				const FEditOutcome Outcome = EditAndCompare(P, Text, "consonant typed");
				ASSERT_TRUE(State->bValid);
				Windows += Outcome.bWindow && Outcome.ReshapedEnd < State->Paragraphs[0].ContentEnd ? 1 : 0;
				const TUniquePtr<FVessaTextIncrementalLayoutState> Whole = LayOutWhole(P);
				ASSERT_EQ(State->ElementRecords.Num(), Whole->ElementRecords.Num());
				for (int32 E = 0; E < Whole->ElementRecords.Num(); ++E)
				{
					const FVessaTextElementRecord& A = State->ElementRecords[E];
					const FVessaTextElementRecord& B = Whole->ElementRecords[E];
					ASSERT_TRUE(A.bUnitStart == B.bUnitStart && A.UnitAdvance == B.UnitAdvance && A.LetterSpacing == B.LetterSpacing &&
						A.AdvanceWithSpacing == B.AdvanceWithSpacing && A.bCaretStop == B.bCaretStop)
						<< "element " << E << ": unit start " << int32(A.bUnitStart) << "/" << int32(B.bUnitStart) << ", unit advance "
						<< A.UnitAdvance << "/" << B.UnitAdvance << ", window " << Outcome.ReshapedFirst << "-" << Outcome.ReshapedEnd;
				}
			}
			EXPECT_GT(Windows, 0);
		}
	}
}

// A long paragraph's cluster starts and line breaks are found again only around an edit, until
// they agree with the kept ones: the bits equal those of a layout from nothing, and so do the
// lines, for edits that move breaks (a space typed or deleted), change clusters (a combining
// mark) or need dictionary context (Thai).
TEST_F(FIncrementalLayoutTest, ALongParagraphFindsItsBreaksAgainOnlyAroundTheEdit)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	FString Text;
	while (Text.Len() < 10000)
	{
		// The combining acute keeps the cluster pass off its fast path.
		Text += TEXT("Sphinx of black quartz, judge my vow at the cafe\u0301. ");
	}
	Text.LeftInline(10000);
	FVessaTextLayoutParams P = Params(Full, Text);
	P.ContentWidth = 400.f;
	P.bAutoWrapText = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	ASSERT_TRUE(State->bValid);

	TUniquePtr<FVessaTextIncrementalLayoutState> FreshState;
	VessaUI::CreateIncrementalLayoutState(FreshState);
	FVessaTextLayoutResult FromNothing;
	auto ExpectSameBits = [&](const char* What)
	{
		SCOPED_TRACE(What);
		VessaUI::ResetIncrementalLayoutState(*FreshState);
		VessaUI::LayoutText(P, FromNothing, &FreshState);
		ASSERT_EQ(State->Paragraphs.Num(), FreshState->Paragraphs.Num());
		for (const FVessaTextParagraph& Paragraph : State->Paragraphs)
		{
			for (int32 E = Paragraph.FirstElement; E < Paragraph.ContentEnd; ++E)
			{
				ASSERT_EQ(State->ClusterStartBits[E], FreshState->ClusterStartBits[E]) << "cluster start " << E;
				ASSERT_EQ(State->LineBreakBits[E], FreshState->LineBreakBits[E]) << "line break " << E;
				ASSERT_EQ(State->BreakOpportunityBits[E], FreshState->BreakOpportunityBits[E]) << "break opportunity " << E;
			}
		}
	};

	struct FEdit
	{
		const char* What;
		int32 At;
		int32 Remove;
		const TCHAR* Insert;
		// Plain edits are always spliced; the others may be declined by the parse, which then
		// lays the text out as a whole.
		bool bPlain = true;
	};
	const int32 Word = Text.Find(TEXT("quartz"), ESearchCase::CaseSensitive, ESearchDir::FromStart, 5000);
	ASSERT_GT(Word, 0);
	const FEdit Edits[] = {
		{"letter typed in a word", Word + 3, 0, TEXT("x")},
		{"space typed into a word", Word + 3, 0, TEXT(" ")},
		{"that space deleted", Word + 3, 1, TEXT("")},
		{"space between words deleted", Word + 8, 1, TEXT("")},
		{"next to the paragraph's start", 1, 0, TEXT("o")},
		{"combining mark typed", Word + 2, 0, TEXT("\u0308"), false},
		{"at its end", -1, 0, TEXT(" end"), false},
		// Last: once the paragraph holds Thai, which is shaped whole, its edits are declined.
		{"Thai typed", Word + 1, 0, TEXT("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"), false},
	};
	for (const FEdit& Edit : Edits)
	{
		SCOPED_TRACE(Edit.What);
		FString Edited = P.Text;
		const int32 At = Edit.At < 0 ? Edited.Len() : Edit.At;
		Edited.RemoveAt(At, Edit.Remove);
		Edited.InsertAt(At, Edit.Insert);
		const FEditOutcome Outcome = EditAndCompare(P, Edited, Edit.What);
		if (Edit.bPlain)
		{
			ASSERT_TRUE(Outcome.bSpliced);
		}
		ExpectSameBits(Edit.What);
		if (Outcome.bSpliced)
		{
			// Whole, the paragraph's two passes would take 20,000 elements.
			EXPECT_LT(Outcome.BreakElements, 600);
		}
	}
}

// A short paragraph is measured again whole after an edit, over the bits the kept layout had for
// it. An edit that takes the last mark out leaves only code points that start a cluster each, and
// every bit must then be set again, up to the paragraph's last element.
TEST_F(FIncrementalLayoutTest, AShortParagraphLeftWithoutMarksStartsAClusterAtEveryElement)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	struct FEdit
	{
		const char* What;
		const TCHAR* Before;
		const TCHAR* After;
	};
	const FEdit Edits[] = {
		{"its last element, a mark, becomes a letter", TEXT("cafe\u0301"), TEXT("cafes")},
		{"two elements, the mark replaced", TEXT("x\u0301"), TEXT("xy")},
		{"the mark before a line break", TEXT("cafe\u0301\nnext line"), TEXT("cafes\nnext line")},
		{"the mark of the last paragraph", TEXT("first line\ncafe\u0301"), TEXT("first line\ncafes")},
		{"a mark in the middle", TEXT("ne\u0301e"), TEXT("neee")},
	};
	for (const FEdit& Edit : Edits)
	{
		SCOPED_TRACE(Edit.What);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Full, Edit.Before);
		P.ContentWidth = 400.f;
		P.bAutoWrapText = true;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		LayBothAndCompare(P, "kept layout");
		const FEditOutcome Outcome = EditAndCompare(P, Edit.After, "edited");
		EXPECT_TRUE(Outcome.bSpliced);
		const TUniquePtr<FVessaTextIncrementalLayoutState> Whole = LayOutWhole(P);
		EXPECT_EQ(State->ClusterStartBits, Whole->ClusterStartBits);
		EXPECT_EQ(State->UnitStartBits, Whole->UnitStartBits);
		EXPECT_EQ(State->BreakOpportunityBits, Whole->BreakOpportunityBits);
	}
}

TEST_F(FIncrementalLayoutTest, ChangedLongParagraphComputesOnlyTheBreaksBetweenItsDonors)
{
	// Without the incremental parse every edit takes the full path; the changed paragraph then
	// shares a prefix and a suffix with its kept self.
	SetVariable(TEXT("VessaGUI.Text.IncrementalParse"), 0);
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	const FString Thai = Utf16({0x0E20, 0x0E32, 0x0E29, 0x0E32, 0x0E44, 0x0E17, 0x0E22, 0x0E40, 0x0E1B, 0x0E47, 0x0E19, 0x0E20, 0x0E32, 0x0E29, 0x0E32});
	const FString Chinese = Utf16({0x6211, 0x4EEC, 0x4ECA, 0x5929, 0x53BB, 0x516C, 0x56ED, 0x6563, 0x6B65});
	const FString Devanagari = Utf16({0x0915, 0x094D, 0x0937, 0x0924, 0x094D, 0x0930, 0x093F, 0x092F});
	FString Long;
	for (int32 I = 0; I < 24; ++I)
	{
		Long += FString::Printf(TEXT("Sphinx %d of black quartz "), I) + Thai + TEXT(" ") + Chinese + TEXT(" ") + Devanagari + TEXT(" ");
	}
	FVessaTextLayoutParams P = Params(Full, TEXT("short first line\n") + Long + TEXT("\nshort last line"));
	P.ContentWidth = 400.f;
	P.bAutoWrapText = true;
	P.PhraseWrap = 1;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	ASSERT_EQ(State->Paragraphs.Num(), 3);

	// Each edit is placed by a piece of text searched from the paragraph's middle word.
	struct FEdit
	{
		const char* What;
		FString Anchor;
		int32 Offset;
		int32 Removed;
		FString Inserted;
		bool bFromStart;
	};
	const FEdit Edits[] = {
		{"word replaced", TEXT("black"), 0, 5, TEXT("white"), false},
		{"letter inside a Thai run", Thai, 6, 0, Utf16({0x0E01}), false},
		{"ideograph inside a Chinese run", Chinese, 4, 0, Utf16({0x5B66}), false},
		{"virama joins two consonants", Devanagari, 3, 0, Utf16({0x094D}), false},
		{"space removed between words", TEXT(" of "), 0, 1, TEXT(""), false},
		{"start of the paragraph", TEXT("Sphinx 0 "), 0, 0, TEXT("Now "), true},
		{"end of the paragraph", TEXT("\nshort last"), 0, 0, TEXT("!"), true},
	};
	FString Text = P.Text;
	for (const FEdit& Edit : Edits)
	{
		SCOPED_TRACE(Edit.What);
		const int32 From = Edit.bFromStart ? 0 : Text.Find(TEXT("Sphinx 12 "));
		const int32 At = Text.Find(Edit.Anchor, ESearchCase::CaseSensitive, ESearchDir::FromStart, From) + Edit.Offset;
		ASSERT_GE(At, Edit.Offset);
		Text = Text.Left(At) + Edit.Inserted + Text.Mid(At + Edit.Removed);
		P.Text = Text;
		TArray<FVessaTextBits> Kept;
		TArray<FVessaTextParagraph> KeptParagraphs;
		int32 KeptComputed = 0;
		{
			FVessaTextLayoutContext Context(P, Result, State.get());
			Context.Run();
			ASSERT_FALSE(Context.bParseReused);
			// The commit hands the paragraphs and bits over to the kept state.
			ASSERT_EQ(State->Paragraphs.Num(), 3);
			EXPECT_EQ(State->Paragraphs[1].KeptIndex, -1);
			EXPECT_TRUE(State->Paragraphs[1].PrefixDonor == 1 || State->Paragraphs[1].SuffixDonor == 1);
			Kept = {State->ClusterStartBits, State->LineBreakBits, State->WordBreakBits, State->BreakOpportunityBits};
			KeptParagraphs = State->Paragraphs;
			KeptComputed = Context.BreakElementsComputed;
		}
		FVessaTextLayoutContext Whole(P, Fresh, nullptr);
		Whole.Run();
		ExpectSameLayout(Result, Fresh, Edit.What);
		const FVessaTextBits* WholeBits[4] = {&Whole.ClusterStartBits, &Whole.LineBreakBits, &Whole.WordBreakBits, &Whole.BreakOpportunityBits};
		for (int32 K = 0; K < 4; ++K)
		{
			ASSERT_EQ(Kept[K].Num(), WholeBits[K]->Num()) << K;
			// A copied paragraph leaves the bits past its content (its line end) as they start.
			for (const FVessaTextParagraph& Paragraph : KeptParagraphs)
			{
				for (int32 E = Paragraph.FirstElement; E < Paragraph.ContentEnd; ++E)
				{
					ASSERT_EQ(Kept[K][E], (*WholeBits[K])[E]) << "bits " << K << " element " << E;
				}
			}
		}
		// Three kinds over the whole text from nothing; the window around the edit is a small part.
		EXPECT_LT(KeptComputed * 4, Whole.BreakElementsComputed) << KeptComputed << " of " << Whole.BreakElementsComputed;
	}
}

TEST_F(FIncrementalLayoutTest, SpanLanguagesTakeTheShaperLanguageTheKeptLayoutResolved)
{
	FVessaTextLayoutParams P = Params(Font, TEXT("plain <lang=ja>kana</lang> and <lang=fr-CA>mots</lang>"));
	P.bRichText = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	ASSERT_EQ(State->Cultures.Num(), 3);

	P.Text = TEXT("<lang=fr-CA>autres</lang> plain, <lang=ja>kana</lang> and <lang=de>neu</lang>");
	FVessaTextLayoutContext Context(P, Result, State.get());
	Context.Prepare();
	Context.ParseMarkup();
	Context.BuildElementText();
	Context.BuildElementRecords();
	// Before any shaping: the kept layout's languages are already resolved, a new one is not.
	ASSERT_EQ(Context.Cultures.Num(), 4);
	for (int32 I = 1; I < 4; ++I)
	{
		const FVessaTextCultureEntry& Entry = Context.Cultures[I];
		const FVessaTextCultureEntry* Kept =
			State->Cultures.FindByPredicate([&Entry](const FVessaTextCultureEntry& K) { return K.Language == Entry.Language; });
		SCOPED_TRACE(TCHAR_TO_UTF8(*Entry.Language));
		if (Kept)
		{
			EXPECT_NE(Kept->ShaperLanguage, 0u);
			EXPECT_EQ(Entry.ShaperLanguage, Kept->ShaperLanguage);
		}
		else
		{
			EXPECT_EQ(Entry.Language, TEXT("de"));
			EXPECT_EQ(Entry.ShaperLanguage, 0u);
		}
	}
}

// Every kind of keystroke, typed into a text laid out before and then undone: the layout equals
// one from nothing (glyphs, positions, lines, carets, selection rectangles), and so do the
// shaped glyphs and element records the state keeps for the next keystroke, which a splice that
// moved something to the wrong place would leave behind even when this layout still looks right.
TEST_F(FIncrementalLayoutTest, EveryKindOfKeystrokeLaysOutAsAFullLayoutAndKeepsWhatAFullLayoutKeeps)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	UVessaUIFontData_Bitmap* Cut = MakeFont(DroidFallbackPath);
	const FString Latin = Repeat(TEXT("draw a card then discard two of your choice at the end of turn "), 600);
	const FString Mixed = Repeat(TEXT("play \u0645\u0631\u062d\u0628\u0627 then draw \u05e9\u05dc\u05d5\u05dd again "), 300);
	const FString Arabic = Repeat(TEXT("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "), 300);
	// Kerning pairs (To, AV, VA, AT, Wa) and ligatures (fi): a piece of 25 units, so that the one
	// starting at 300 has its f of "fne" at 310, its "fi" at 315 and its "AV" at 303.
	const FString Kerned = Repeat(TEXT("To AVATAR fne ofice Wave "), 600);
	const FString Tabbed = Repeat(TEXT("draw\ta card then\tdiscard two "), 600);
	FString Lines;
	for (int32 L = 0; L < 40; ++L)
	{
		Lines += FString::Printf(TEXT("line %d of the deck list, two words\n"), L);
	}
	struct FKeystroke
	{
		const char* What;
		UVessaUIFontData_Bitmap* Font;
		const FString* Text;
		// Where the keystroke lands from the start; -1: at the end.
		int32 At;
		int32 Deleted;
		const TCHAR* Typed;
		bool bWraps;
		uint8 HAlign = 0;
		bool bDecorated = false;
		float LetterSpacing = 0.f;
	};
	const FKeystroke Cases[] = {
		{"letter at the start", Full, &Latin, 0, 0, TEXT("x"), true},
		{"letter in the middle", Full, &Latin, 300, 0, TEXT("x"), true},
		{"letter at the end", Full, &Latin, -1, 0, TEXT("x"), true},
		{"deletion at the start", Full, &Latin, 0, 1, TEXT(""), true},
		{"deletion in the middle", Full, &Latin, 300, 1, TEXT(""), true},
		{"deletion at the end", Full, &Latin, -1, 1, TEXT(""), true},
		{"single line, letter in the middle", Full, &Latin, 300, 0, TEXT("q"), false},
		{"single line, deletion in the middle", Full, &Latin, 300, 2, TEXT(""), false},
		{"words cut, letter in the middle", Cut, &Latin, 301, 0, TEXT("k"), true},
		{"words cut, deletion in the middle", Cut, &Latin, 301, 1, TEXT(""), true},
		{"Latin typed before Arabic", Full, &Mixed, 5, 0, TEXT("z"), true},
		{"Arabic typed into Latin", Full, &Mixed, 2, 0, TEXT("\u0628"), true},
		{"right to left, letter", Full, &Arabic, 200, 0, TEXT("\u0645"), true},
		{"right to left, deletion", Full, &Arabic, 200, 1, TEXT(""), true},
		{"a space splits a word", Full, &Latin, 302, 0, TEXT(" "), true},
		{"a deleted space joins two words", Full, &Latin, 310, 1, TEXT(""), true},
		{"a long word wraps the line forward", Full, &Latin, 40, 0, TEXT("unquestionably "), true},
		{"a ligature formed by a letter", Full, &Kerned, 311, 0, TEXT("i"), false},
		{"a ligature broken by a letter", Full, &Kerned, 316, 0, TEXT("x"), false},
		{"a ligature's letter deleted", Full, &Kerned, 316, 1, TEXT(""), false},
		{"a kerning pair broken by a letter", Full, &Kerned, 304, 0, TEXT("x"), false},
		{"a kerning pair formed by a letter", Full, &Kerned, 314, 0, TEXT("T"), false},
		{"a letter deleted between two kerning pairs", Full, &Kerned, 305, 1, TEXT(""), false},
		{"a kerning pair formed at the very start", Full, &Kerned, 0, 0, TEXT("A"), false},
		{"a kerning pair deleted at the very start", Full, &Kerned, 0, 1, TEXT(""), false},
		{"a kerning pair formed at the very end", Full, &Kerned, -1, 0, TEXT("V"), false},
		{"wide letters make the line wrap again", Full, &Kerned, 305, 0, TEXT("WWWWWWWW"), true},
		{"single line, right to left", Full, &Arabic, 200, 0, TEXT("\u0645"), false},
		{"single line, Latin typed before Arabic", Full, &Mixed, 5, 0, TEXT("z"), false},
		{"single line, Arabic deleted", Full, &Mixed, 6, 1, TEXT(""), false},
		{"multi-line, letter in a middle line", Full, &Lines, 600, 0, TEXT("y"), false},
		{"multi-line, deletion in a middle line", Full, &Lines, 600, 1, TEXT(""), true},
		{"single line, letter at the very start", Full, &Latin, 0, 0, TEXT("x"), false},
		{"single line, deletion at the very start", Full, &Latin, 0, 1, TEXT(""), false},
		{"single line, letter at the very end", Full, &Latin, -1, 0, TEXT("x"), false},
		{"single line, letter before the trailing space", Full, &Latin, Latin.Len() - 1, 0, TEXT("x"), false},
		{"single line, a space typed before the trailing one", Full, &Latin, Latin.Len() - 1, 0, TEXT(" "), false},
		{"single line, a word typed in the middle", Full, &Latin, 300, 0, TEXT("unquestionably "), false},
		{"single line, a taller fallback letter", Full, &Latin, 300, 0, TEXT("\u4e2d"), false},
		{"single line, centred", Full, &Latin, 300, 0, TEXT("x"), false, 1},
		{"single line, aligned right", Full, &Latin, 300, 0, TEXT("x"), false, 2},
		{"single line, justified", Full, &Latin, 300, 0, TEXT("x"), false, 3},
		{"single line centred, letter at the very start", Full, &Latin, 0, 0, TEXT("x"), false, 1},
		{"single line centred, a word typed", Full, &Latin, 300, 0, TEXT("unquestionably "), false, 1},
		{"single line aligned right, deletion", Full, &Latin, 300, 1, TEXT(""), false, 2},
		{"single line centred, underline through the edit", Full, &Latin, 300, 0, TEXT("x"), false, 1, true},
		{"justified lines, letter in the middle", Full, &Latin, 300, 0, TEXT("x"), true, 3},
		{"centred lines, deletion in the middle", Full, &Latin, 300, 1, TEXT(""), true, 1},
		{"single line with tabs, letter before a tab", Full, &Tabbed, 300, 0, TEXT("x"), false},
		{"single line with tabs, deletion before a tab", Full, &Tabbed, 300, 1, TEXT(""), false},
		{"single line, underline and strike through the edit", Full, &Latin, 300, 0, TEXT("x"), false, 0, true},
		{"wrapped lines, underline and strike through a deletion", Full, &Latin, 300, 1, TEXT(""), true, 0, true},
		{"single line, kerning pair formed under an underline", Full, &Kerned, 314, 0, TEXT("T"), false, 0, true},
		{"single line, letters spaced apart, letter in the middle", Full, &Latin, 300, 0, TEXT("x"), false, 0, false, 2.f},
		{"single line, letters spaced apart, deletion in the middle", Full, &Latin, 300, 1, TEXT(""), false, 0, false, 2.f},
		{"single line, letters drawn together, letter in the middle", Full, &Latin, 300, 0, TEXT("x"), false, 0, false, -1.f},
		{"wrapped lines, letters spaced apart, a word typed", Full, &Latin, 300, 0, TEXT("unquestionably "), true, 0, false, 0.75f},
	};
	for (const FKeystroke& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Case.Font, *Case.Text);
		P.ContentWidth = 420.f;
		P.ContentHeight = 100000.f;
		P.bAutoWrapText = Case.bWraps;
		P.HAlign = Case.HAlign;
		P.bUnderline = Case.bDecorated;
		P.bStrikethrough = Case.bDecorated;
		P.FontSpace.X = Case.LetterSpacing;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		LayBothAndCompare(P, "kept layout");
		const int32 At = Case.At < 0 ? P.Text.Len() - Case.Deleted : Case.At;
		FString Edited = P.Text;
		Edited.RemoveAt(At, Case.Deleted);
		Edited.InsertAt(At, FString(Case.Typed));
		const FString Original = P.Text;
		for (const FString& Text : {Edited, Original, Edited})
		{
			EditAndCompare(P, Text, Text == Original ? "undone" : "typed");
			ExpectKeptStateAsWhole(P);
			if (HasFatalFailure())
			{
				return;
			}
		}
	}
}

// A letter typed while the font's glyph budget is spent comes back provisional. The kept
// paragraph counts it, as a full layout does, so that the next keystroke lays the text out whole
// (a count over the wrong glyphs would let it splice onto the provisional metrics); once the
// glyph has arrived the text is edited in place again.
TEST_F(FIncrementalLayoutTest, AProvisionalGlyphTypedIsCountedAndTheNextKeystrokeLaysTheTextOutWhole)
{
	UVessaUIFontData_DistanceField* Field = NewObject<UVessaUIFontData_DistanceField>();
	Field->SetFontFilePath(DejaVuSansPath, false);
	FString Text;
	while (Text.Len() < 4000)
	{
		Text += TEXT("a dead bee ");
	}
	FVessaTextLayoutParams P = Params(Field, Text);
	P.ContentWidth = 420.f;
	P.bAutoWrapText = false;
	++GFrameCounter;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	ASSERT_TRUE(State->bValid);
	ASSERT_EQ(State->ProvisionalParagraphCount, 0);

	auto PendingGlyphs = [](const FVessaTextIncrementalLayoutState& S)
	{
		int32 Count = 0;
		for (const FVessaTextGlyph& Glyph : S.Glyphs)
		{
			Count += S.MetricsOf(Glyph).bPending ? 1 : 0;
		}
		return Count;
	};
	auto KeptMatchesWhole = [&](const char* What)
	{
		SCOPED_TRACE(What);
		const TUniquePtr<FVessaTextIncrementalLayoutState> Whole = LayOutWhole(P);
		ASSERT_EQ(State->Paragraphs.Num(), 1);
		ASSERT_EQ(Whole->Paragraphs.Num(), 1);
		EXPECT_EQ(State->Paragraphs[0].ProvisionalGlyphCount, Whole->Paragraphs[0].ProvisionalGlyphCount);
		EXPECT_EQ(State->Paragraphs[0].bHasProvisionalGlyphs, Whole->Paragraphs[0].bHasProvisionalGlyphs);
		EXPECT_EQ(State->ProvisionalParagraphCount, Whole->ProvisionalParagraphCount);
		EXPECT_EQ(State->UnitStartBits, Whole->UnitStartBits);
	};

	while (UVessaUIFontData_FreeTypeRender::TryConsumeSyncGlyphBudget())
	{
	}
	FString Typed = P.Text;
	Typed.InsertAt(2000, TEXT('Q'));
	EXPECT_TRUE(EditAndCompare(P, Typed, "provisional letter typed").bSpliced);
	EXPECT_EQ(PendingGlyphs(*State), 1);
	EXPECT_EQ(State->Paragraphs[0].ProvisionalGlyphCount, 1);
	EXPECT_EQ(State->ProvisionalParagraphCount, 1);
	KeptMatchesWhole("provisional letter typed");

	Typed.InsertAt(2001, TEXT('d'));
	EXPECT_FALSE(EditAndCompare(P, Typed, "typed after it").bSpliced);
	KeptMatchesWhole("typed after it");

	TSharedPtr<FVessaGlyphRasterQueue> Queue = Field->GetRasterQueue();
	for (int32 Spin = 0; Queue.IsValid() && Queue->IsWorkerRunning() && Spin < 2000; ++Spin)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	UVessaUIFontData_FreeTypeRender::TickRasterRequests();
	++GFrameCounter;
	// The arrived glyph changes the text's look: laid out whole once more, then edited in place.
	LayBothAndCompare(P, "glyph arrived");
	ASSERT_EQ(State->ProvisionalParagraphCount, 0);
	Typed.InsertAt(2002, TEXT('e'));
	EXPECT_TRUE(EditAndCompare(P, Typed, "typed once it arrived").bSpliced);
	EXPECT_EQ(PendingGlyphs(*State), 0);
	KeptMatchesWhole("typed once it arrived");
}

// A kept state holds the metrics its glyphs name in a pool that lives as long as it does. Texts
// laid out in turn, each shaped again (the parse of an edit off) or edited into the other, find
// the metrics they measured before: the pool stops growing once both have been laid out, and
// every layout is the one made from nothing.
TEST_F(FIncrementalLayoutTest, TextsLaidOutInTurnNameTheMetricsTheyMeasuredBefore)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	const FString Fallbacks = Utf16({'d', 'r', 'a', 'w', ' ', 0x4E2D, 0x6587, ' ', 0x1F600, ' ', 0x0645, 0x0631, 0x062D, 0x0628, 0x0627, ' ', 0x0E01, 0x0E32, ' '});
	struct FCase
	{
		const char* What;
		FString First;
		FString Second;
		bool bParse;
	};
	const FCase Cases[] = {
		{"Latin, shaped again", TEXT("draw a card then discard two "), TEXT("of your choice at the end of turn "), false},
		{"Latin, edited", TEXT("draw a card then discard two "), TEXT("draw a card at the end of turn "), true},
		{"fallback faces, shaped again", Fallbacks, TEXT("To AVATAR fne ofice Wave "), false},
		{"fallback faces, edited", Fallbacks, Fallbacks + TEXT("To AVATAR "), true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		SetVariable(TEXT("VessaGUI.Text.IncrementalParse"), Case.bParse ? 1 : 0);
		VessaUI::ResetIncrementalLayoutState(*State);
		FString First;
		FString Second;
		for (int32 Copy = 0; Copy < 20; ++Copy)
		{
			First += Case.First;
			Second += Case.Second;
		}
		FVessaTextLayoutParams P = Params(Full, First);
		P.ContentWidth = 420.f;
		P.bAutoWrapText = true;
		WarmAtlas(P);
		P.Text = Second;
		WarmAtlas(P);
		int32 Measured = 0;
		for (int32 Round = 0; Round < 4; ++Round)
		{
			P.Text = First;
			LayBothAndCompare(P, "first text");
			P.Text = Second;
			LayBothAndCompare(P, "second text");
			ASSERT_TRUE(State->bValid);
			if (Round == 0)
			{
				Measured = State->GlyphMetrics.Num();
			}
			EXPECT_EQ(State->GlyphMetrics.Num(), Measured) << "round " << Round;
			EXPECT_EQ(Result.GlyphMetrics.Num(), Measured) << "the result's copy gains only the entries made since";
		}
		EXPECT_LT(Measured, 200) << "one entry per distinct glyph, not per glyph";
		for (const FVessaTextGlyph& Glyph : State->Glyphs)
		{
			ASSERT_LT(Glyph.MetricsIndex, State->GlyphMetrics.Num());
		}
	}
}

// A kept pool far larger than what its glyphs name (most of a long text of distinct glyphs
// deleted) is not carried on: the next layout starts from nothing, and edits after it are edits
// again, each the layout made from nothing.
TEST_F(FIncrementalLayoutTest, APoolFarLargerThanItsTextStartsAgain)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	FString Text;
	for (uint32 CodePoint = 0x4E00; Text.Len() < 1600; ++CodePoint)
	{
		Text += Utf16({CodePoint});
	}
	FVessaTextLayoutParams P = Params(Full, Text, 12.f);
	P.ContentWidth = 420.f;
	P.bAutoWrapText = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "distinct glyphs");
	ASSERT_TRUE(State->bValid);
	ASSERT_GT(State->GlyphMetrics.Num(), 1500);

	EditAndCompare(P, Text.Left(3), "most deleted");
	ASSERT_TRUE(State->bValid);
	const FEditOutcome Shrunk = EditAndCompare(P, Text.Left(3) + TEXT("a"), "typed after it");
	EXPECT_FALSE(Shrunk.bSpliced) << "laid out from nothing";
	ASSERT_TRUE(State->bValid);
	EXPECT_LT(State->GlyphMetrics.Num(), 16);
	EXPECT_TRUE(EditAndCompare(P, Text.Left(3) + TEXT("ab"), "typed again").bSpliced);
	EXPECT_LT(State->GlyphMetrics.Num(), 16);
}

// A keystroke inside a plain line places only the units it reached and moves the rest of the
// line (and, when the line is centred or aligned right, what comes before the edit as well); a
// line whose spacing depends on its width or on where the edit falls (justified, with tabs) is
// laid out again whole. Either way the result is the full layout's.
TEST_F(FIncrementalLayoutTest, AKeystrokeInsideAPlainLineMovesTheRestOfTheLineInPlace)
{
	FString Text;
	while (Text.Len() < 4000)
	{
		Text += TEXT("draw a card then discard two of your choice at the end of turn ");
	}
	struct FLine
	{
		const char* What;
		uint8 HAlign;
		const TCHAR* Piece;
		bool bMoved;
	};
	const FLine Cases[] = {
		{"plain", 0, TEXT(""), true},
		{"centred", 1, TEXT(""), true},
		{"aligned right", 2, TEXT(""), true},
		{"justified", 3, TEXT(""), false},
		{"with a tab after the edit", 0, TEXT("\tend"), false},
	};
	for (const FLine& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Font, Text + Case.Piece);
		P.ContentWidth = 420.f;
		P.bAutoWrapText = false;
		P.HAlign = Case.HAlign;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		FString Typed = P.Text;
		for (int32 Key = 0; Key < 3; ++Key)
		{
			Typed.InsertAt(2000 + Key, TEXT('k'));
			const FEditOutcome Outcome = EditAndCompare(P, Typed, "typed");
			EXPECT_TRUE(Outcome.bInPlace);
			EXPECT_EQ(Outcome.bLineMoved, Case.bMoved) << "keystroke " << Key;
		}
		Typed.RemoveAt(2001, 1);
		EXPECT_EQ(EditAndCompare(P, Typed, "deleted").bLineMoved, Case.bMoved);
	}
}

// Underlined and struck glyphs of several sizes and script offsets name strip pairs the result
// keeps once each. Glyphs laid out again, kept, moved or copied from the kept display list must
// name the pairs a full layout gives them, and a long run of keystrokes must not pile up pairs.
TEST_F(FIncrementalLayoutTest, DecoratedGlyphsKeepTheirStripsThroughKeystrokesAndUndo)
{
	FString Text;
	for (int32 I = 0; I < 30; ++I)
	{
		Text += FString::Printf(TEXT("%sline %d <u>under <size=20>big</size> and <sup>up</sup></u> <s>gone <sub>low</sub></s> plain words to wrap"),
			I > 0 ? TEXT("\n") : TEXT(""), I);
	}
	for (const bool bRich : {true, false})
	{
		for (const int32 InPlace : {0, 1})
		{
			SCOPED_TRACE(testing::Message() << (bRich ? "rich" : "plain, all decorated") << (InPlace ? ", in place" : ", copied"));
			SetVariable(TEXT("VessaGUI.Text.InPlaceDisplayList"), InPlace);
			VessaUI::ResetIncrementalLayoutState(*State);
			FVessaTextLayoutParams P = Params(Font, *Text);
			P.bRichText = bRich;
			P.bUnderline = !bRich;
			P.bStrikethrough = !bRich;
			P.ContentWidth = 260.f;
			P.ContentHeight = 100000.f;
			P.bAutoWrapText = true;
			WarmAtlas(P);
			LayBothAndCompare(P, "first layout");
			const int32 FullLooks = Fresh.Looks.Num();
			ASSERT_GT(FullLooks, bRich ? 3 : 1) << "the fixture needs glyphs with strips";

			FString Edited = P.Text;
			const FString Original = Edited;
			struct FEdit
			{
				const char* What;
				const TCHAR* Before;
				int32 Offset;
				const TCHAR* Typed;
				int32 Deleted;
			};
			const FEdit Edits[] = {
				{"letter at a paragraph's start", TEXT("line 12 "), 0, TEXT("x"), 0},
				{"letter at a paragraph's end", TEXT("\nline 13 "), 0, TEXT("y"), 0},
				{"letter in an underlined word", TEXT("line 14 <u>under"), 10, TEXT("q"), 0},
				{"word that wraps the line", TEXT("line 15 "), 8, TEXT("unquestionably "), 0},
				{"deletion across the wrap", TEXT("line 15 "), 8, TEXT(""), 15},
				{"letter in the last paragraph", TEXT("line 29 "), 8, TEXT("z"), 0},
			};
			for (const FEdit& Edit : Edits)
			{
				const int32 At = Edited.Find(Edit.Before) + Edit.Offset;
				ASSERT_GE(At, Edit.Offset) << Edit.What;
				Edited.RemoveAt(At, Edit.Deleted);
				Edited.InsertAt(At, FString(Edit.Typed));
				EditAndCompare(P, Edited, Edit.What);
			}
			// Many keystrokes into one underlined word, then each undone.
			TArray<FString> History;
			const int32 Typing = Edited.Find(TEXT("line 20 <u>under")) + 13;
			for (int32 Key = 0; Key < 40; ++Key)
			{
				History.Add(Edited);
				Edited.InsertAt(Typing + Key, TCHAR('a' + Key % 26));
				EditAndCompare(P, Edited, "typed");
			}
			while (!History.IsEmpty())
			{
				Edited = History.Pop();
				EditAndCompare(P, Edited, "undone");
			}
			EditAndCompare(P, Original, "back to the start");
			// No new styles, sizes or offsets came in: the looks stay as few as a full layout has.
			EXPECT_LE(Result.Looks.Num(), FullLooks * 2);
		}
	}
}

// Runs of a face that kerns across spaces are shaped whole in a full layout, and a window's
// shaping calls its own first cluster a word start: a kept record may say a word starts where the
// whole text's shaping says none does. Many keystrokes close together, each laid out from the one
// before, then start their windows wherever the earlier ones left such marks; every one must still
// lay out, and keep, what a layout from nothing does.
TEST_F(FIncrementalLayoutTest, KeystrokesCloseTogetherEachLayOutAsAFullLayout)
{
	UVessaUIFontData_Bitmap* Full = MakeFullFont();
	UVessaUIFontData_Bitmap* Cut = MakeFont(DroidFallbackPath);
	struct FSequence
	{
		const char* What;
		UVessaUIFontData_Bitmap* Font;
		FString Text;
		bool bWraps;
		// What each keystroke types, one piece picked at a time; an empty piece deletes.
		TArray<const TCHAR*> Pieces;
	};
	const TArray<const TCHAR*> LatinPieces = {TEXT("a"), TEXT("V"), TEXT("f"), TEXT("i"), TEXT(" "), TEXT(""), TEXT(""), TEXT("To "), TEXT("W")};
	const FSequence Sequences[] = {
		{"kerning and ligatures, one line", Full, Repeat(TEXT("To AVATAR fne ofice Wave "), 400), false, LatinPieces},
		{"kerning and ligatures, wrapped", Full, Repeat(TEXT("To AVATAR fne ofice Wave "), 400), true, LatinPieces},
		{"plain words, wrapped", Full, Repeat(TEXT("draw a card then discard two of your choice "), 400), true, LatinPieces},
		{"words cut apart", Cut, Repeat(TEXT("quick brown foxes jump over lazy dogs "), 400), true, LatinPieces},
	};
	for (const FSequence& Sequence : Sequences)
	{
		SCOPED_TRACE(Sequence.What);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Sequence.Font, Sequence.Text);
		P.ContentWidth = 420.f;
		P.ContentHeight = 100000.f;
		P.bAutoWrapText = Sequence.bWraps;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		FString Text = Sequence.Text;
		// A walk about the middle: each keystroke lands a few elements from the last one.
		int32 At = Text.Len() / 2;
		uint32 Seed = 12345;
		auto Next = [&Seed](uint32 Range)
		{
			Seed = Seed * 1103515245u + 12345u;
			return (Seed >> 16) % Range;
		};
		for (int32 Keystroke = 0; Keystroke < 40; ++Keystroke)
		{
			At = FMath::Clamp(At + int32(Next(9)) - 4, 1, Text.Len() - 2);
			const TCHAR* Piece = Sequence.Pieces[int32(Next(uint32(Sequence.Pieces.Num())))];
			if (*Piece == 0)
			{
				Text.RemoveAt(At, 1);
			}
			else
			{
				Text.InsertAt(At, FString(Piece));
			}
			SCOPED_TRACE(testing::Message() << "keystroke " << Keystroke << " at " << At);
			EditAndCompare(P, Text, "keystroke");
			ExpectKeptStateAsWhole(P);
			if (HasFatalFailure())
			{
				return;
			}
		}
	}
}

// A leading Arabic letter makes a paragraph read right to left, and the signs at its end with it;
// deleting that letter turns the whole paragraph around, far from the edit. Long enough to be
// reshaped in a window, it must be shaped again whole.
TEST_F(FIncrementalLayoutTest, ALongParagraphThatLosesItsLastRightToLeftLetterIsShapedAgainWhole)
{
	const FString Latin = Repeat(TEXT("draw a card then discard two "), 80) + TEXT("%%%%");
	for (const bool bWraps : {false, true})
	{
		SCOPED_TRACE(bWraps);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Font, TEXT("\u0628") + Latin, 16.f);
		P.bAutoWrapText = bWraps;
		P.ContentWidth = bWraps ? 160.f : 1000.f;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		EditAndCompare(P, Latin, "the Arabic letter deleted");
		ExpectKeptStateAsWhole(P);
		EditAndCompare(P, TEXT("\u0628") + Latin, "typed again");
		ExpectKeptStateAsWhole(P);
	}
}

// A line of figures and signs has no script of its own: HarfBuzz shapes it, marks and all, in
// the script of its first letter. The first letter typed at its end changes how the marks at its
// start are placed, however far away; the line is shaped again whole.
TEST_F(FIncrementalLayoutTest, TheFirstLetterTypedIntoALineOfFiguresShapesTheWholeLineAgain)
{
	const FString Figures = Repeat(TEXT("1\u0301 + 2\u0301 = 3\u0301; "), 120);
	for (const bool bWraps : {false, true})
	{
		SCOPED_TRACE(bWraps);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Font, Figures, 16.f);
		P.bAutoWrapText = bWraps;
		P.ContentWidth = bWraps ? 160.f : 1000.f;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		EditAndCompare(P, Figures + TEXT("x"), "a letter typed at the end");
		ExpectKeptStateAsWhole(P);
		EditAndCompare(P, Figures, "the letter deleted");
		ExpectKeptStateAsWhole(P);
	}
}

// A run of f's pairs into "ff" ligatures from its start. A window shaped again after an edit
// starts its own run at its first element; taken for a word start there, it let the next edit
// restart shaping at it, and the pairs after it kept the parity the earlier text gave them.
TEST_F(FIncrementalLayoutTest, TypingIntoARunOfLigaturesAfterAnEarlierEditPairsThemAsAWholeLayoutDoes)
{
	FString Piece = TEXT("fffff");
	Piece.AppendChar(TCHAR(2));
	Piece += TEXT("fi");
	Piece.AppendChar(TCHAR(2));
	Piece += TEXT("M");
	FVessaTextLayoutParams P = Params(Font, Repeat(*Piece, 80), 16.f);
	P.ContentWidth = 1000.f;
	P.bUseKerning = true;
	P.bAllowLigatures = true;
	WarmAtlas(P);
	LayBothAndCompare(P, "first layout");
	FString Text = P.Text;
	// Two runs of f's become one of nine, then of fourteen.
	Text.RemoveAt(24, 6);
	EXPECT_TRUE(EditAndCompare(P, Text, "a piece's end deleted").bWindow);
	ExpectKeptStateAsWhole(P);
	Text.RemoveAt(14, 6);
	Text.InsertAt(14, TEXT("f"));
	EditAndCompare(P, Text, "the piece before it cut, an f typed");
	ExpectKeptStateAsWhole(P);
}

// A text cut short at its box (truncated, or with an ellipsis at its end or middle) is never
// edited in place: the cut depends on every line, so each keystroke lays the lines out again,
// and the result is the full layout's.
TEST_F(FIncrementalLayoutTest, ATextCutShortAtItsBoxIsNeverEditedInPlace)
{
	FString Text;
	while (Text.Len() < 4000)
	{
		Text += TEXT("draw a card then discard two of your choice at the end of turn ");
	}
	struct FCase
	{
		const char* What;
		uint8 OverflowType;
		bool bInPlace;
	};
	const FCase Cases[] = {{"overflowing", 1, true}, {"truncated", 2, false}, {"ellipsis", 3, false}, {"middle ellipsis", 4, false}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		VessaUI::ResetIncrementalLayoutState(*State);
		FVessaTextLayoutParams P = Params(Font, Text);
		P.ContentWidth = 420.f;
		P.ContentHeight = 4000.f;
		P.OverflowType = Case.OverflowType;
		WarmAtlas(P);
		LayBothAndCompare(P, "first layout");
		FString Typed = P.Text;
		for (int32 Key = 0; Key < 2; ++Key)
		{
			Typed.InsertAt(2000 + Key, TEXT('k'));
			EXPECT_EQ(EditAndCompare(P, Typed, "typed").bInPlace, Case.bInPlace) << "keystroke " << Key;
		}
	}
}

// A layout during which the font's atlas texture changes (here: a font used for the first time
// makes its atlas while its glyphs are measured) keeps no state, so the next edit is laid out
// whole; the layout after that keeps one again.
TEST_F(FIncrementalLayoutTest, ALayoutDuringWhichTheAtlasChangedKeepsNoState)
{
	FString Text;
	while (Text.Len() < 1200)
	{
		Text += TEXT("draw a card then discard two of your choice at the end of turn ");
	}
	UVessaUIFontData_Bitmap* Cold = MakeFont(DejaVuSansPath);
	ASSERT_EQ(Cold->GetFontTexture(), nullptr) << "no atlas before the first layout";
	FVessaTextLayoutParams P = Params(Cold, Text);
	P.ContentWidth = 420.f;
	P.bAutoWrapText = true;
	LayBothAndCompare(P, "first layout");
	ASSERT_NE(Cold->GetFontTexture(), nullptr);
	EXPECT_FALSE(State->bValid) << "the atlas was made during the layout";

	FString Typed = P.Text;
	Typed.InsertAt(600, TEXT('k'));
	const FEditOutcome Whole = EditAndCompare(P, Typed, "first edit");
	EXPECT_FALSE(Whole.bSpliced);
	EXPECT_FALSE(Whole.bInPlace);
	EXPECT_TRUE(State->bValid);

	Typed.InsertAt(601, TEXT('k'));
	EXPECT_TRUE(EditAndCompare(P, Typed, "second edit").bSpliced);
}
