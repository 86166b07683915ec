/*
 * Checks the text type from outside: the identity a literal carries, how numbered arguments and
 * numbers are rendered, and how two texts compare. The table-driven tests set a finished text or a
 * pair of strings beside the expected result and loop over the rows. LOCTEXT takes its namespace
 * from LOCTEXT_NAMESPACE, so the macro must be defined above the first test that uses it. Number
 * expectations hold for a default culture that groups digits by comma and writes a decimal point.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#define LOCTEXT_NAMESPACE "TextTests"

namespace
{
// Compares with case, so a wrong capital fails, and prints the text that was really produced.
#define EXPECT_TEXT(Text, Expected) EXPECT_TRUE((Text).ToString().Equals(FString(Expected), ESearchCase::CaseSensitive)) \
	<< "got \"" << (Text).ToString().ToUTF8() << "\""
}

TEST(FTextTest, LiteralsKeepNamespaceKeyAndShowTheirSource)
{
	const FText Cancel = NSLOCTEXT("VessaDialog", "DefaultCancel", "Cancel");
	EXPECT_TEXT(Cancel, TEXT("Cancel"));
	// An assertion that stops the test, because the next line dereferences the optional.
	ASSERT_TRUE(FTextInspector::GetNamespace(Cancel).IsSet());
	EXPECT_TRUE(FTextInspector::GetNamespace(Cancel)->Equals(TEXT("VessaDialog"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FTextInspector::GetKey(Cancel)->Equals(TEXT("DefaultCancel"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FTextInspector::GetSourceString(Cancel)->Equals(TEXT("Cancel"), ESearchCase::CaseSensitive));

	const FText Local = LOCTEXT("Greeting", "Hello");
	EXPECT_TRUE(FTextInspector::GetNamespace(Local)->Equals(TEXT("TextTests"), ESearchCase::CaseSensitive));
	EXPECT_TEXT(Local, TEXT("Hello"));

	// An invariant text has no key to find a translation by, and its printf-like characters are
	// plain content.
	const FText Invariant = INVTEXT("[%s].%d");
	EXPECT_TRUE(Invariant.IsCultureInvariant());
	EXPECT_FALSE(FTextInspector::GetKey(Invariant).IsSet());
	EXPECT_FALSE(FTextInspector::GetKey(FText::FromString(TEXT("x"))).IsSet());
	EXPECT_FALSE(FTextInspector::GetNamespace(FText()).IsSet());
}

TEST(FTextTest, EmptinessAndConversions)
{
	EXPECT_TRUE(FText().IsEmpty());
	EXPECT_TRUE(FText::GetEmpty().IsEmpty());
	EXPECT_TRUE(FText::FromString(FString()).IsEmpty());
	// A blank counts as content: nothing is trimmed before the test for emptiness.
	EXPECT_FALSE(FText::FromString(TEXT(" ")).IsEmpty());
	EXPECT_TEXT(FText::FromName(FName(TEXT("TextTestName_3"))), TEXT("TextTestName_3"));
	EXPECT_TEXT(FText::FromName(NAME_None), TEXT("None"));
	const FText Copy = FText::FromString(TEXT("shared"));
	// Assigning to the copy must rebind that copy alone and leave the text it was made from
	// unchanged.
	FText Other = Copy;
	Other = FText::FromString(TEXT("changed"));
	EXPECT_TEXT(Copy, TEXT("shared"));
}

TEST(FTextTest, FormatReplacesNumberedArguments)
{
	const FText Where = FText::FromString(FString::Printf(TEXT("[%s].%d"), TEXT("UVessaCanvas::SetSortOrder"), 120));
	struct FCase { FText Result; const TCHAR* Expected; };
	// Placeholders without a matching argument stay as written, so {2} survives when one argument
	// is given. A backtick makes the next brace literal: "`{0} is {0}" with 7 gives "{0} is 7".
	// Numeric arguments are grouped like AsNumber, so 65535 shows as 65,535.
	const FCase Cases[] = {
		{FText::Format(NSLOCTEXT("VessaCanvas", "SortOrderOutOfRange", "{0} sortOrder out of range!"), Where),
			TEXT("[UVessaCanvas::SetSortOrder].120 sortOrder out of range!")},
		{FText::Format(INVTEXT("{1} before {0}, {0} again"), FText::FromString(TEXT("a")), FText::FromString(TEXT("b"))),
			TEXT("b before a, a again")},
		{FText::Format(INVTEXT("{0} and {2}"), FText::FromString(TEXT("only"))), TEXT("only and {2}")},
		{FText::Format(INVTEXT("`{0} is {0}"), 7), TEXT("{0} is 7")},
		{FText::Format(INVTEXT("{x} {} {0"), 1), TEXT("{x} {} {0")},
		{FText::Format(INVTEXT("Too many vertex ({0})"), 65535), TEXT("Too many vertex (65,535)")},
		{FText::Format(INVTEXT("{0}|{1}|{2}"), -1234567, uint64(1000), 2.5), TEXT("-1,234,567|1,000|2.5")},
	};
	for (const FCase& Case : Cases) EXPECT_TEXT(Case.Result, Case.Expected);

	FFormatOrderedArguments Args;
	Args.Add(FText::FromString(TEXT("x")));
	Args.Add(3);
	EXPECT_TEXT(FText::Format(INVTEXT("{0}{1}"), Args), TEXT("x3"));
}

TEST(FTextTest, NumbersInTheDefaultCulture)
{
	struct FCase { FText Result; const TCHAR* Expected; };
	// Fractions keep at most three digits, so 1234.5678 becomes 1,234.568, and a negative that
	// rounds to zero loses its sign. The smallest int64 is written as a subtraction because its
	// magnitude does not fit a signed literal.
	const FCase Cases[] = {
		{FText::AsNumber(0), TEXT("0")},
		{FText::AsNumber(999), TEXT("999")},
		{FText::AsNumber(1000), TEXT("1,000")},
		{FText::AsNumber(int64(-9223372036854775807LL - 1)), TEXT("-9,223,372,036,854,775,808")},
		{FText::AsNumber(1234.5678), TEXT("1,234.568")},
		{FText::AsNumber(0.0005), TEXT("0")},          // the tie rounds to even
		{FText::AsNumber(0.0015), TEXT("0.002")},
		{FText::AsNumber(-0.0001), TEXT("0")},
		{FText::AsNumber(-2.25f), TEXT("-2.25")},
		{FText::AsNumber(1e15), TEXT("1,000,000,000,000,000")},
	};
	for (const FCase& Case : Cases) EXPECT_TEXT(Case.Result, Case.Expected);
}

TEST(FTextTest, EqualToComparesByCollation)
{
	struct FCase { const TCHAR* A; const TCHAR* B; bool bEqual; };
	const FCase Cases[] = {
		{TEXT("Cancel"), TEXT("Cancel"), true},
		{TEXT("Cancel"), TEXT("cancel"), false},     // case counts at the default level
		{TEXT("caf\u00E9"), TEXT("cafe\u0301"), true}, // canonically equivalent spellings
		{TEXT("caf\u00E9"), TEXT("cafe"), false},
		{TEXT(""), TEXT(""), true},
	};
	for (const FCase& Case : Cases)
		EXPECT_EQ(FText::FromString(Case.A).EqualTo(FText::FromString(Case.B)), Case.bEqual) << FString(Case.A).ToUTF8();
	// The primary level looks at base letters only, so the pair that differed by case above is
	// equal here.
	EXPECT_TRUE(FText::FromString(TEXT("Cancel")).EqualTo(FText::FromString(TEXT("cancel")), ETextComparisonLevel::Primary));
	EXPECT_TRUE(FText().EqualTo(FText::GetEmpty()));
}

TEST(FTextTest, IdenticalToMeansTheSameText)
{
	// Identity rests on namespace and key, not on the characters shown. Two separate FromString
	// texts are therefore not identical, even with the same characters, while two uses of one
	// literal are.
	const FText A = NSLOCTEXT("Ns", "Key", "Same");
	EXPECT_TRUE(A.IdenticalTo(A));
	EXPECT_TRUE(A.IdenticalTo(NSLOCTEXT("Ns", "Key", "Same")));
	EXPECT_FALSE(A.IdenticalTo(NSLOCTEXT("Ns", "Other", "Same")));
	EXPECT_FALSE(A.IdenticalTo(FText::FromString(TEXT("Same"))));
	EXPECT_FALSE(FText::FromString(TEXT("Same")).IdenticalTo(FText::FromString(TEXT("Same"))));
	EXPECT_TRUE(FText().IdenticalTo(FText::GetEmpty()));
}

#undef LOCTEXT_NAMESPACE

#undef EXPECT_TEXT
