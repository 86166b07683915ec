/*
 * Checks how a GUID is written as text, read back, compared and generated. One fixed value and a
 * table pairing each text form with its format drive both the writing and the reading tests, so
 * the two directions are held to the same strings. Other tests cover refused text, ordering, and
 * random and path-derived GUIDs.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The sixteen bytes all differ, so a swapped word, byte or half shows up in the text.
const FGuid Sample(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210);

struct FGuidTextCase
{
	EGuidFormats Format;
	const TCHAR* Text;
};

// Other tests pick rows by index: row 0 must stay the plain digits, which is also the default
// form, and rows 2 and 4 the hyphenated and braced ones. Add new rows after these.
const FGuidTextCase TextCases[] = {
	{EGuidFormats::Digits, TEXT("0123456789ABCDEFFEDCBA9876543210")},
	{EGuidFormats::DigitsLower, TEXT("0123456789abcdeffedcba9876543210")},
	{EGuidFormats::DigitsWithHyphens, TEXT("01234567-89AB-CDEF-FEDC-BA9876543210")},
	{EGuidFormats::DigitsWithHyphensLower, TEXT("01234567-89ab-cdef-fedc-ba9876543210")},
	{EGuidFormats::DigitsWithHyphensInBraces, TEXT("{01234567-89AB-CDEF-FEDC-BA9876543210}")},
	{EGuidFormats::DigitsWithHyphensInParentheses, TEXT("(01234567-89AB-CDEF-FEDC-BA9876543210)")},
	{EGuidFormats::HexValuesInBraces, TEXT("{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}}")},
	{EGuidFormats::UniqueObjectGuid, TEXT("01234567-89ABCDEF-FEDCBA98-76543210")},
	// Base64url of 01 23 45 67 89 AB CD EF FE DC BA 98 76 54 32 10 without the two '='.
	{EGuidFormats::Short, TEXT("ASNFZ4mrze_-3LqYdlQyEA")},
};
}

TEST(FGuidTest, ToStringWritesEveryForm)
{
	for (const FGuidTextCase& Case : TextCases)
	{
		EXPECT_EQ(Sample.ToString(Case.Format), FString(Case.Text)) << static_cast<int>(Case.Format);
	}
	EXPECT_EQ(Sample.ToString(), FString(TextCases[0].Text));
	EXPECT_EQ(LexToString(Sample), FString(TextCases[0].Text));
	EXPECT_EQ(FGuid().ToString(EGuidFormats::DigitsWithHyphens), FString(TEXT("00000000-0000-0000-0000-000000000000")));
	// 128 bits at 6 bits a character need 22 characters, and zero bits encode as 'A'.
	EXPECT_EQ(FGuid().ToString(EGuidFormats::Short), FString(TEXT("AAAAAAAAAAAAAAAAAAAAAA")));
}

TEST(FGuidTest, ParseAndParseExactReadEveryForm)
{
	for (const FGuidTextCase& Case : TextCases)
	{
		// Each parse gets its own output, so one that reports success without writing cannot pass
		// on the value left by the call before.
		FGuid Parsed;
		EXPECT_TRUE(FGuid::Parse(FString(Case.Text), Parsed)) << static_cast<int>(Case.Format);
		EXPECT_EQ(Parsed, Sample) << static_cast<int>(Case.Format);
		FGuid Exact;
		EXPECT_TRUE(FGuid::ParseExact(FString(Case.Text), Case.Format, Exact)) << static_cast<int>(Case.Format);
		EXPECT_EQ(Exact, Sample) << static_cast<int>(Case.Format);
	}
	// Hexadecimal digits read in either case whichever form asked for.
	FGuid Mixed;
	EXPECT_TRUE(FGuid::ParseExact(FString(TEXT("0123456789abcdefFEDCBA9876543210")), EGuidFormats::Digits, Mixed));
	EXPECT_EQ(Mixed, Sample);
	// A form other than the one asked for is refused by ParseExact.
	FGuid Other;
	EXPECT_FALSE(FGuid::ParseExact(FString(TextCases[2].Text), EGuidFormats::Digits, Other));
	// Both texts have the same length and hyphens and differ in the brackets alone, so the check
	// has to look at the bracket characters.
	EXPECT_FALSE(FGuid::ParseExact(FString(TextCases[4].Text), EGuidFormats::DigitsWithHyphensInParentheses, Other));
}

TEST(FGuidTest, ParseRefusesMalformedTextAndKeepsTheOutput)
{
	// Several entries keep the length of a valid form, so that length alone cannot reject them. In
	// the short form 22 characters carry 132 bits for 128 bits of data; the last four must be
	// zero, and ending in 'B' instead of 'A' sets one of them.
	const TCHAR* const Bad[] = {
		TEXT(""),
		TEXT("0123456789ABCDEFFEDCBA987654321"),    // 31 digits
		TEXT("0123456789ABCDEFFEDCBA98765432100"),  // 33 digits
		TEXT("0123456789ABCDEFFEDCBA987654321G"),   // not a hex digit
		TEXT(" 0123456789ABCDEFFEDCBA987654321"),   // blank inside the length
		TEXT("01234567-89AB-CDEF-FEDCB-A987654321"), // hyphen misplaced
		TEXT("01234567_89AB_CDEF_FEDC_BA9876543210"),
		TEXT("{01234567-89AB-CDEF-FEDC-BA9876543210)"), // brackets do not pair
		TEXT("[01234567-89AB-CDEF-FEDC-BA9876543210]"),
		TEXT("01234567-89ABCDEF-FEDCBA98+76543210"),
		TEXT("{0X01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}}"),
		TEXT("ASNFZ4mrze/+3LqYdlQyEA"), // standard alphabet in the short form
		TEXT("ASNFZ4mrze_-3LqYdlQyEB"), // stray bits in the last character
		TEXT("ASNFZ4mrze_-3LqYdlQy=="),
		TEXT("-1"),
	};
	for (const TCHAR* Text : Bad)
	{
		// The output starts at a known value, so a partial write before the failure would be seen.
		FGuid Out = Sample;
		EXPECT_FALSE(FGuid::Parse(FString(Text), Out)) << FString(Text).ToUTF8();
		EXPECT_EQ(Out, Sample) << FString(Text).ToUTF8();
	}
}

TEST(FGuidTest, ValidityComparisonAndOrder)
{
	FGuid G = Sample;
	EXPECT_TRUE(G.IsValid());
	// One nonzero word is enough to be valid; only all four at zero mean invalid.
	EXPECT_TRUE(FGuid(0, 0, 0, 1).IsValid());
	G.Invalidate();
	EXPECT_FALSE(G.IsValid());
	EXPECT_EQ(G, FGuid());
	EXPECT_NE(Sample, FGuid(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543211));
	// Words compare in order A, B, C, D.
	EXPECT_LT(FGuid(1, 0xFFFFFFFF, 0, 0), FGuid(2, 0, 0, 0));
	// The first three words tie, so the last one decides.
	EXPECT_LT(FGuid(1, 2, 3, 4), FGuid(1, 2, 3, 5));
	// A value must not be less than itself, or ordered containers keyed by GUID would break.
	EXPECT_FALSE(FGuid(1, 2, 3, 4) < FGuid(1, 2, 3, 4));
	EXPECT_EQ(GetTypeHash(FGuid(Sample)), GetTypeHash(Sample));
}

TEST(FGuidTest, NewGuidIsValidAndUnique)
{
	std::set<FString> Seen;
	for (int32 I = 0; I < 2000; ++I)
	{
		const FGuid G = FGuid::NewGuid();
		ASSERT_TRUE(G.IsValid());
		// insert() reports false in second when the text is already in the set, so the first
		// repeat ends the test.
		ASSERT_TRUE(Seen.insert(G.ToString()).second);
	}
}

TEST(FGuidTest, DeterministicGuidDependsOnPathAndSeedOnly)
{
	const FString Path(TEXT("/Game/UI/Main.Main:Canvas.Button_1"));
	const FGuid First = FGuid::NewDeterministicGuid(Path);
	EXPECT_TRUE(First.IsValid());
	// Leaving the seed out is the same as passing 0, so both calls must give one GUID.
	EXPECT_EQ(First, FGuid::NewDeterministicGuid(Path, 0));
	EXPECT_NE(First, FGuid::NewDeterministicGuid(Path, 1));
	EXPECT_NE(First, FGuid::NewDeterministicGuid(FString(TEXT("/Game/UI/Main.Main:Canvas.Button_2"))));
	EXPECT_TRUE(FGuid::NewDeterministicGuid(FString()).IsValid());
}
