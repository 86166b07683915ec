/*
 * Checks where the character, word and line iterators cut a text, how the console variable for
 * Hangul wrapping is registered, and that the current culture can be emptied and put back. The
 * first test loads an iterator and steps it to the end; the other two work on process-wide state.
 */
#include "Internationalization/BreakIterator.h"

#include "HAL/IConsoleManager.h"
#include "Internationalization/Internationalization.h"

#include <gtest/gtest.h>

namespace
{
TArray<int32> Boundaries(IBreakIterator& Iterator, const FString& Text)
{
	// Offset 0 is not reported: "ab cd" gives 2 as its first word boundary.
	Iterator.SetStringRef(*Text, Text.Len());
	TArray<int32> Out;
	for (int32 B = Iterator.MoveToNext(); B != INDEX_NONE; B = Iterator.MoveToNext())
	{
		Out.Add(B);
	}
	return Out;
}
}

TEST(BreakIteratorTest, RootRulesCutCharactersWordsAndLines)
{
	// "e" + combining acute is one character; the emoji pair is one.
	const FString Text = FString(u"ae\u0301 b\U0001F600");
	// Offsets count UTF-16 units, so e with its accent spans 1 to 3 and the emoji's surrogate pair
	// 5 to 7.
	EXPECT_EQ(Boundaries(*FBreakIterator::CreateCharacterBoundaryIterator(), Text), TArray<int32>({1, 3, 4, 5, 7}));
	EXPECT_EQ(Boundaries(*FBreakIterator::CreateWordBreakIterator(), FString(u"ab cd")), TArray<int32>({2, 3, 5}));
	// A line may break after the space, before the next word.
	TSharedRef<IBreakIterator> Line = FBreakIterator::CreateLineBreakIterator();
	EXPECT_EQ(Boundaries(*Line, FString(u"ab cd")), TArray<int32>({3, 5}));
	EXPECT_EQ(Line->MoveToFollowing(0), 3);
	EXPECT_EQ(Line->MoveToFollowing(5), INDEX_NONE);
	Line->ClearString();
	EXPECT_EQ(Line->MoveToNext(), INDEX_NONE);
}

TEST(BreakIteratorTest, HangulWrappingVariableIsRegisteredPerWord)
{
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(TEXT("Localization.HangulTextWrappingMethod"));
	ASSERT_NE(Variable, nullptr);
	EXPECT_EQ(Variable->GetInt(), 1);
	EXPECT_EQ(Variable->GetHelp(), FString(u"0: PerSyllable, 1: PerWord (default)."));
}

TEST(BreakIteratorTest, TestsMayEmptyTheCurrentCultureName)
{
	FInternationalization& I18N = FInternationalization::Get();
	const FString Before = I18N.GetCurrentCulture()->GetName();
	I18N.SetEmptyCurrentCultureForTests();
	EXPECT_TRUE(I18N.GetCurrentCulture()->GetName().IsEmpty());
	// The culture is shared by the process, so the saved name must go back before later tests run.
	ASSERT_TRUE(I18N.SetCurrentCulture(Before));
	EXPECT_EQ(I18N.GetCurrentCulture()->GetName(), Before);
}
