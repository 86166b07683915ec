/*
 * Checks how text gets a base direction and how it is cut into runs of one direction. Base wraps
 * the pointer and length call for the first test; start indices and lengths count UTF-16 units.
 */
#include "Internationalization/TextBiDi.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
ETextDirection Base(const std::u16string& Text)
{
	return TextBiDi::ComputeBaseDirection(Text.data(), int32(Text.size()));
}
} // namespace

TEST(TextBiDiTest, BaseDirectionFollowsTheFirstStrongCharacter)
{
	EXPECT_EQ(Base(u"abc \u05D0"), ETextDirection::LeftToRight);
	EXPECT_EQ(Base(u"123 \u05D0bc"), ETextDirection::RightToLeft);
	// Digits and punctuation are not strong, so with no strong character the answer is left to
	// right.
	EXPECT_EQ(Base(u"123 !"), ETextDirection::LeftToRight);
	EXPECT_EQ(Base(u""), ETextDirection::LeftToRight);
	EXPECT_EQ(Base(u"\u0627\u0644 abc"), ETextDirection::RightToLeft);
}

TEST(TextBiDiTest, RunsCoverTheTextInLogicalOrder)
{
	const std::u16string Text = u"abc \u05D0\u05D1 def";
	TArray<FTextDirectionInfo> Runs;
	EXPECT_EQ(TextBiDi::ComputeTextDirection(Text.data(), int32(Text.size()), ETextDirection::LeftToRight, Runs), ETextDirection::Mixed);
	ASSERT_EQ(Runs.Num(), 3);
	EXPECT_EQ(Runs[0].StartIndex, 0);
	EXPECT_EQ(Runs[0].TextDirection, ETextDirection::LeftToRight);
	EXPECT_EQ(Runs[1].StartIndex, 4);
	EXPECT_EQ(Runs[1].Length, 2);
	EXPECT_EQ(Runs[1].TextDirection, ETextDirection::RightToLeft);
	// Units 0-3, 4-5 and 6-9 make up all ten, without a gap at the end.
	EXPECT_EQ(Runs[2].StartIndex + Runs[2].Length, int32(Text.size()));

	const std::u16string Latin = u"plain";
	EXPECT_EQ(TextBiDi::ComputeTextDirection(Latin.data(), int32(Latin.size()), ETextDirection::RightToLeft, Runs),
		ETextDirection::LeftToRight);
	// Runs still held three entries, so the call has to replace them.
	ASSERT_EQ(Runs.Num(), 1);
	EXPECT_EQ(Runs[0].Length, 5);
}
