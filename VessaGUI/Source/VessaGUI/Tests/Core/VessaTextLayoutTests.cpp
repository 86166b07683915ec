/*
 * Tests the holder that keeps the layout of one text and decides when it is due again, and the
 * LayoutText function that does the work. A test sets parameters, calls UpdateIfDirty, and then
 * reads the result, the generation and the incremental state, which the holder keeps under certain
 * conditions. The last tests call LayoutText directly to follow its serial and the working memory
 * that stays allocated between calls. The console variable for incremental layout is shared by the
 * process, so a scoped helper sets and restores it.
 */
#include "Core/VessaTextLayout.h"
#include "Text/VessaTextLayoutContext.h"

#include "Core/VessaGUIConsoleVariables.h"
#include "Fonts/VessaFontTestTypes.h"
#include "HAL/IConsoleManager.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
FVessaTextLayoutParams ParamsWith(UVessaUIFontData_BaseObject* Font, const FString& Text)
{
	FVessaTextLayoutParams P;
	P.Font = Font;
	P.Text = Text;
	return P;
}

// A text of the given length whose content differs with the seed.
FString LongText(int32 Length, int32 Seed)
{
	FString Text;
	for (int32 I = 0; I < Length; ++I)
	{
		// Seed 0 gives "abc..." and seed 1 gives "bcd...". The letters repeat after 26, so seeds
		// 26 apart would give the same text.
		Text.AppendChar(TCHAR('a' + (I + Seed) % 26));
	}
	return Text;
}

struct FIncrementalVariable
{
	IConsoleVariable* Var = IConsoleManager::Get().FindConsoleVariable(TEXT("VessaGUI.Text.IncrementalLayout"));
	FString Saved;
	EConsoleVariableFlags SavedFlags = ECVF_Default;
	explicit FIncrementalVariable(const TCHAR* Value)
	{
		Saved = Var->GetString();
		// Saved before Set is called, since Set replaces the record of who set the variable last.
		SavedFlags = Var->GetFlags();
		Var->Set(Value);
	}
	// Who set it last goes back too, so the variable reads as never changed.
	~FIncrementalVariable()
	{
		// The value goes back first and the flags after it, because Set writes the flags as well.
		Var->Set(*Saved);
		Var->SetFlags(SavedFlags);
	}
};
}

TEST(VessaTextLayout, ANewHolderIsDirtyWithTheDefaultParameters)
{
	FVessaTextLayout Holder;
	EXPECT_TRUE(Holder.IsDirty());
	EXPECT_EQ(Holder.GetGeneration(), 0);
	EXPECT_EQ(Holder.GetTextSize(), FVector2f(0.f, 0.f));
	EXPECT_EQ(Holder.GetLines().Num(), 0);
	EXPECT_EQ(Holder.GetIncrementalState(), nullptr);
	EXPECT_TRUE(Holder.GetParams() == FVessaTextLayoutParams());
	// Checked on its own, since the equality above ignores the colour.
	EXPECT_EQ(Holder.GetParams().Color, FVessaTextLayoutParams().Color);
}

TEST(VessaTextLayout, OnlyChangesBeyondTheColourMakeALayoutDue)
{
	UTestFreeTypeFont* Font = NewObject<UTestFreeTypeFont>();
	FVessaTextLayout Holder;
	FVessaTextLayoutParams P = ParamsWith(Font, TEXT("Hello"));
	EXPECT_TRUE(Holder.SetParams(P));
	ASSERT_TRUE(Holder.UpdateIfDirty());
	EXPECT_EQ(Holder.GetGeneration(), 1);
	EXPECT_FALSE(Holder.IsDirty());

	P.Color = FColor(10, 20, 30, 40);
	EXPECT_FALSE(Holder.SetParams(P)) << "answers the dirty flag it had";
	EXPECT_FALSE(Holder.IsDirty());
	EXPECT_EQ(Holder.GetParams().Color, P.Color) << "the colour is taken over";
	EXPECT_FALSE(Holder.UpdateIfDirty());

	P.FontSize = 20.f;
	EXPECT_TRUE(Holder.SetParams(P));
	P.Color = FColor::Red;
	EXPECT_TRUE(Holder.SetParams(P)) << "a layout is still due";
	EXPECT_TRUE(Holder.UpdateIfDirty());
	// The size and the colour were changed in two calls but cost one layout: the generation goes
	// from 1 to 2.
	EXPECT_EQ(Holder.GetGeneration(), 2);
}

TEST(VessaTextLayout, WithoutALiveFontTheLayoutStaysDue)
{
	FVessaTextLayout Holder;
	Holder.SetParams(ParamsWith(nullptr, TEXT("x")));
	EXPECT_FALSE(Holder.UpdateIfDirty());
	UTestFreeTypeFont* Font = NewObject<UTestFreeTypeFont>();
	Holder.SetParams(ParamsWith(Font, TEXT("x")));
	// The holder's pointer is not null here, so the font has to be checked for being alive and not
	// just for being set.
	Font->MarkAsGarbage();
	EXPECT_FALSE(Holder.UpdateIfDirty());
	EXPECT_EQ(Holder.GetGeneration(), 0);
	EXPECT_TRUE(Holder.IsDirty());
}

TEST(VessaTextLayout, ALongTextThatKeepsChangingKeepsTheIncrementalState)
{
	// Switched on explicitly, so that the result does not depend on the setting the tests are run
	// with.
	FIncrementalVariable On(TEXT("1"));
	UTestFreeTypeFont* Font = NewObject<UTestFreeTypeFont>();
	FVessaTextLayout Holder;
	// The first layout has no earlier text to differ from and the second is the first change. The
	// state appears with the third layout, after two changes in a row, and then stays.
	const bool Expected[] = {false, false, true, true};
	for (int32 Layout = 0; Layout < 4; ++Layout)
	{
		Holder.SetParams(ParamsWith(Font, LongText(300, Layout)));
		ASSERT_TRUE(Holder.UpdateIfDirty());
		EXPECT_EQ(Holder.GetResult().ElementCount, 300);
		EXPECT_EQ(Holder.GetIncrementalState() != nullptr, Expected[Layout]) << "layout " << Layout + 1;
	}
	// Invalidating empties the state but keeps it.
	const FVessaTextIncrementalLayoutState* State = Holder.GetIncrementalState();
	Holder.Invalidate();
	EXPECT_EQ(Holder.GetIncrementalState(), State);
	EXPECT_EQ(State->ResultSerial, 0u);
	EXPECT_TRUE(Holder.IsDirty());

	// Below 256 units it goes at the next layout.
	Holder.SetParams(ParamsWith(Font, LongText(255, 9)));
	// 255 is one unit short of the limit, so the state goes even though this text has changed too.
	ASSERT_TRUE(Holder.UpdateIfDirty());
	EXPECT_EQ(Holder.GetIncrementalState(), nullptr);

	// A long text laid out again unchanged does not start a streak.
	FVessaTextLayout Steady;
	Steady.SetParams(ParamsWith(Font, LongText(300, 0)));
	for (int32 Layout = 0; Layout < 4; ++Layout)
	{
		// Forces a layout in each round while the text stays the same, which shows that changes of
		// the text count and not the number of layouts.
		Steady.Invalidate();
		ASSERT_TRUE(Steady.UpdateIfDirty());
		EXPECT_EQ(Steady.GetIncrementalState(), nullptr) << "layout " << Layout + 1;
	}
}

TEST(VessaTextLayout, ATextThatAsksForTheStateKeepsItUnlessTheVariableIsOff)
{
	UTestFreeTypeFont* Font = NewObject<UTestFreeTypeFont>();
	FVessaTextLayout Holder;
	// The text has 5 units, far below 256, so the request alone has to keep the state.
	Holder.SetIncrementalWanted(true);
	Holder.SetParams(ParamsWith(Font, TEXT("short")));
	ASSERT_TRUE(Holder.UpdateIfDirty());
	ASSERT_NE(Holder.GetIncrementalState(), nullptr);
	EXPECT_EQ(Holder.GetIncrementalState()->ResultSerial, Holder.GetResult().Serial);

	FIncrementalVariable Off(TEXT("0"));
	// Makes a layout due; the switched-off variable takes effect there and wins over the request.
	Holder.Invalidate();
	ASSERT_TRUE(Holder.UpdateIfDirty());
	EXPECT_EQ(Holder.GetIncrementalState(), nullptr);
}

TEST(VessaTextLayout, TheBestFitSizeIsKeptForEqualParameters)
{
	FVessaTextLayout Holder;
	// No font is needed, because the stored size is found by comparing parameters and nothing is
	// laid out.
	FVessaTextLayoutParams P = ParamsWith(nullptr, TEXT("fit me"));
	EXPECT_FALSE(Holder.FindBestFitSize(P).IsSet());
	Holder.StoreBestFitSize(P, 12.5f);
	P.Color = FColor::Blue;
	ASSERT_TRUE(Holder.FindBestFitSize(P).IsSet());
	EXPECT_EQ(Holder.FindBestFitSize(P).GetValue(), 12.5f);
	P.ContentWidth = 10.f;
	EXPECT_FALSE(Holder.FindBestFitSize(P).IsSet());
	P.ContentWidth = 0.f;
	Holder.Invalidate();
	EXPECT_FALSE(Holder.FindBestFitSize(P).IsSet());
}

TEST(VessaTextLayout, LayoutsWithoutAFontStillMoveTheSerial)
{
	FVessaTextLayoutResult Result;
	// A stale count, to show that the result is reset even when there is no font to lay out with.
	Result.ElementCount = 3;
	const FVessaTextLayoutParams P = ParamsWith(nullptr, TEXT("abc"));
	VessaUI::LayoutText(P, Result, nullptr);
	const uint64 First = Result.Serial;
	EXPECT_EQ(Result.ElementCount, 0);
	VessaUI::LayoutText(P, Result, nullptr);
	// The serial moves although both results are empty, so code that compares serials notices the
	// second layout.
	EXPECT_NE(Result.Serial, First);
}

// The working arrays stay grown while texts of their size keep coming, and go back to the
// allocator once a few short layouts have followed a huge one.
TEST(VessaTextLayout, AHugeLayoutDoesNotPinItsWorkingMemory)
{
	UTestFreeTypeFont* Font = NewObject<UTestFreeTypeFont>();
	FString Huge;
	for (int32 Word = 0; Huge.Len() < 200000; ++Word)
	{
		// Words of 1 to 9 letters with a space after each: word 0 has one letter, word 8 has nine,
		// and word 9 has one again.
		Huge += LongText(1 + Word % 9, Word) + TEXT(" ");
	}
	FVessaTextLayoutResult Result;
	VessaUI::LayoutText(ParamsWith(Font, Huge), Result, nullptr);
	const int64 AfterHuge = VessaUI::GetTextLayoutScratchBytes();
	// With at least 200000 units this asks for more than 3.2 million bytes, so the later drop
	// below 256 KB is a real release of memory.
	EXPECT_GT(AfterHuge, int64(Huge.Len()) * 16);

	// The same text again, as every keystroke in it lays it out: the storage is reused.
	Huge[100] = TCHAR('z');
	VessaUI::LayoutText(ParamsWith(Font, Huge), Result, nullptr);
	EXPECT_GE(VessaUI::GetTextLayoutScratchBytes(), AfterHuge);

	FVessaTextLayoutResult Small;
	int64 AfterSmall = 0;
	for (int32 Layout = 0; Layout < 4; ++Layout)
	{
		VessaUI::LayoutText(ParamsWith(Font, LongText(40, Layout)), Small, nullptr);
		// Overwritten in each round, so only the size after the fourth short layout is checked and
		// the release may come at any of them.
		AfterSmall = VessaUI::GetTextLayoutScratchBytes();
	}
	EXPECT_LT(AfterSmall, 256 * 1024) << "held after the huge layout: " << AfterHuge;

	// A huge text laid out after that grows the arrays again and lays out as before.
	FVessaTextLayoutResult Again;
	VessaUI::LayoutText(ParamsWith(Font, Huge), Again, nullptr);
	EXPECT_EQ(Again.ElementCount, Result.ElementCount);
	EXPECT_EQ(Again.Glyphs.Num(), Result.Glyphs.Num());
	// Half is accepted, since arrays that grow anew need not end at the same capacity as before.
	EXPECT_GE(VessaUI::GetTextLayoutScratchBytes(), AfterHuge / 2);
}
