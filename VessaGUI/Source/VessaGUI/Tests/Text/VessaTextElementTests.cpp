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

// Plain ASCII is read one unit at a time, while an ASCII character that a selector, keycap mark
// or other non-ASCII unit follows is read with what belongs to it.
TEST(VessaTextElement, AsciiElementsStandAloneUnlessWhatFollowsJoinsThem)
{
	struct FCase
	{
		const TCHAR* Text;
		TArray<FVessaTextElement> Expected;
	};
	auto E = [](uint32 CodePoint, int32 SourceIndex, int32 SourceLength, int32 bEmojiCluster)
	{
		FVessaTextElement Element;
		Element.CodePoint = CodePoint;
		Element.SourceIndex = SourceIndex;
		Element.SourceLength = SourceLength;
		Element.bEmojiCluster = bEmojiCluster;
		return Element;
	};
	const FCase Cases[] = {
		{TEXT("ab"), {E('a', 0, 1, 0), E('b', 1, 1, 0)}},
		{TEXT("a"), {E('a', 0, 1, 0)}},
		{TEXT("1a"), {E('1', 0, 1, 0), E('a', 1, 1, 0)}},
		{TEXT("A\uFE0F!"), {E('A', 0, 2, 0), E('!', 2, 1, 0)}},
		{TEXT("1\uFE0F\u20E3x"), {E('1', 0, 3, 1), E('x', 3, 1, 0)}},
		{TEXT("#\u20E3"), {E('#', 0, 2, 1)}},
		{TEXT("*\uFE0E\u20E3"), {E('*', 0, 3, 0)}},
		{TEXT("a\u0301b"), {E('a', 0, 1, 0), E(0x301, 1, 1, 0), E('b', 2, 1, 0)}},
		{TEXT("a\U0001F600b"), {E('a', 0, 1, 0), E(0x1F600, 1, 2, 1), E('b', 3, 1, 0)}},
		{TEXT("\r\n "), {E('\r', 0, 1, 0), E('\n', 1, 1, 0), E(' ', 2, 1, 0)}},
	};
	for (const FCase& Case : Cases)
	{
		const FString Text(Case.Text);
		TArray<FVessaTextElement> Read;
		for (int32 Position = 0; Position < Text.Len(); ++Position)
		{
			Read.Add(VessaUI::ReadTextElement(*Text, Text.Len(), Position));
		}
		ASSERT_EQ(Read.Num(), Case.Expected.Num()) << "text of " << Text.Len() << " units, first " << int32(Text[0]);
		for (int32 I = 0; I < Read.Num(); ++I)
		{
			EXPECT_EQ(Read[I], Case.Expected[I]) << "element " << I << " of a text of " << Text.Len() << " units, first " << int32(Text[0])
												<< ": code point " << Read[I].CodePoint << ", source " << Read[I].SourceIndex << "+"
												<< Read[I].SourceLength << ", emoji " << int32(Read[I].bEmojiCluster);
		}
	}
}
