#include "Text/VessaTextElement.h"

#include <gtest/gtest.h>

TEST(VessaTextElement, EmojiSequencesAreToldByTheirModifiersAndTheFirstCodePoint)
{
	struct FCase
	{
		TArray<int32> CodePoints;
		bool bEmoji;
	};
	const FCase Cases[] = {
		{{}, false},
		{{'A'}, false},
		{{0x1F600}, true},                  // emoji presentation by default
		{{0x263A}, false},                  // a text-default smiley
		{{0x263A, 0xFE0F}, true},           // asks for the emoji form
		{{0x1F600, 0xFE0E}, false},         // asks for the text form
		{{'A', 0xFE0F}, true},
		{{'1', 0x20E3}, true},              // keycap
		{{0x1F468, 0x200D, 0x1F4BB}, true}, // joined
		{{0x1F44B, 0x1F3FD}, true},         // skin tone
		{{0x1F3F4, 0xE0067, 0xE007F}, true},// tag sequence
		{{0x1F1E9, 0x1F1EA}, true},         // a flag: two regional indicators
		{{0x1F1E9}, true},                  // one alone has emoji presentation in Unicode's data
		{{'a', 0x1F1E9}, false},
		{{'a', 0x1F1E9, 0x1F1EA}, true},
		{{0x1F600, 0xFE0E, 0x200D}, false}, // the second code point decides first
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VessaUI::IsEmojiSequence(Case.CodePoints), Case.bEmoji) << "first " << (Case.CodePoints.Num() ? Case.CodePoints[0] : -1)
																		  << ", " << Case.CodePoints.Num() << " code points";
	}
}
