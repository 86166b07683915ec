#include "Core/VessaEmojiProperties.h"

#include <unicode/uchar.h>

#include <gtest/gtest.h>

namespace
{
bool KnownToPlatform(uint32 CodePoint)
{
	return CodePoint <= 0x10FFFF && u_charType(UChar32(CodePoint)) != U_UNASSIGNED;
}
} // namespace

TEST(VessaEmojiProperties, KnownCharactersFollowThePlatformData)
{
	struct FCase
	{
		uint32 CodePoint;
		bool bEmoji;
		bool bPictographic;
	};
	const FCase Cases[] = {
		{0x0023, false, false},  // '#' is only an emoji in a keycap sequence
		{0x00A8, false, false},
		{0x00A9, false, true},   // (c) is a pictograph drawn as text by default
		{0x2319, false, false},
		{0x231A, true, true},    // watch
		{0x2600, false, true},   // sun: text by default
		{0x1F600, true, true},   // grinning face
		{0x1F1E6, true, false},  // regional indicator
		{0x0041, false, false},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(KnownToPlatform(Case.CodePoint)) << std::hex << Case.CodePoint;
		EXPECT_EQ(VessaUI::IsEmojiPresentation(Case.CodePoint), Case.bEmoji) << std::hex << Case.CodePoint;
		EXPECT_EQ(VessaUI::IsExtendedPictographic(Case.CodePoint), Case.bPictographic) << std::hex << Case.CodePoint;
	}
}

TEST(VessaEmojiProperties, CharactersNewerThanThePlatformDataUseTheTables)
{
	struct FCase
	{
		uint32 CodePoint;
		bool bEmoji;
		bool bPictographic;
	};
	const FCase Cases[] = {
		{0x1FAF9, false, true},
		{0x1FC00, false, true},
		{0x1FBFF, false, false},
		{0x1FFFD, false, true},
		{0x110000, false, false},
		{0xFFFFFFFF, false, false},
	};
	for (const FCase& Case : Cases)
	{
		if (KnownToPlatform(Case.CodePoint))
		{
			continue; // a newer platform answers from its own data
		}
		EXPECT_EQ(VessaUI::IsEmojiPresentation(Case.CodePoint), Case.bEmoji) << std::hex << Case.CodePoint;
		EXPECT_EQ(VessaUI::IsExtendedPictographic(Case.CodePoint), Case.bPictographic) << std::hex << Case.CodePoint;
	}
}
