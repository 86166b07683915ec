/*
 * Pins down how FString, FCString, FChar and FName treat text: formatting, searching, cutting,
 * parsing, conversion between UTF-8 and UTF-16, character classes and name identity. Several tests
 * hold a local table of inputs and wanted results and walk it in a loop, so a new case is usually
 * a new row. PrintfCases formats its rows anew on each call, which lets one table serve both the
 * plain run and the run under a German locale. The FName tests share the names of the whole
 * process, so their texts must not be added elsewhere in another spelling.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace
{
// Checks spelling exactly; FString's own == ignores ASCII case.
#define EXPECT_SAME_TEXT(Actual, Expected) EXPECT_TRUE((Actual).Equals(FString(Expected), ESearchCase::CaseSensitive)) \
	<< "got \"" << (Actual).ToUTF8() << "\", want \"" << FString(Expected).ToUTF8() << "\""

struct FPrintfCase
{
	FString Actual;
	const TCHAR* Expected;
};

// The formatting is done while the table is built. A test for another locale has to set it before
// calling this; a later change would not reach Actual.
TArray<FPrintfCase> PrintfCases()
{
	// Passed once as *Name and once as the object, so %s has to accept both a pointer and an
	// FString.
	const FString Name(TEXT("name"));
	// Some rows hide a rule. -1 under %x is a 32-bit value and prints eight f digits. In %04d the
	// sign counts towards the width, so -5 becomes -005. Exact halves go to the even digit: 2.5
	// gives 2, 3.5 gives 4 and 0.25 gives 0.2. 1.005 is stored slightly below that value and gives
	// 1.00. %.*f takes its precision 3 from the arguments.
	return {
		{FString::Printf(TEXT("%s=%d"), FString(TEXT("a")), 5), TEXT("a=5")},
		{FString::Printf(TEXT("[%s]"), TEXT("wide \u00FC")), TEXT("[wide \u00FC]")},
		{FString::Printf(TEXT("%d %d"), -42, int8(-3)), TEXT("-42 -3")},
		{FString::Printf(TEXT("%u"), 4294967295u), TEXT("4294967295")},
		{FString::Printf(TEXT("%lld"), std::numeric_limits<int64>::min()), TEXT("-9223372036854775808")},
		{FString::Printf(TEXT("%llu"), std::numeric_limits<uint64>::max()), TEXT("18446744073709551615")},
		{FString::Printf(TEXT("%x %x"), 255, -1), TEXT("ff ffffffff")},
		{FString::Printf(TEXT("%02x%02x"), uint8(5), uint8(0xAB)), TEXT("05ab")},
		{FString::Printf(TEXT("%04x|%04X"), 0xABu, 0xABu), TEXT("00ab|00AB")},
		{FString::Printf(TEXT("%08X"), 0xDEADBEEFu), TEXT("DEADBEEF")},
		{FString::Printf(TEXT("%08X"), 0xBEEFu), TEXT("0000BEEF")},
		{FString::Printf(TEXT("%02d:%04d"), 7, -5), TEXT("07:-005")},
		{FString::Printf(TEXT("%f"), 1.5), TEXT("1.500000")},
		{FString::Printf(TEXT("%f"), 0.1f), TEXT("0.100000")},
		{FString::Printf(TEXT("%g|%g|%g"), 0.0001, 1e20, 100.0), TEXT("0.0001|1e+20|100")},
		{FString::Printf(TEXT("%.0f|%.0f"), 2.5, 3.5), TEXT("2|4")},
		{FString::Printf(TEXT("%.1f"), 0.25), TEXT("0.2")},
		{FString::Printf(TEXT("%.2f"), 3.14159), TEXT("3.14")},
		{FString::Printf(TEXT("%.2f"), 1.005), TEXT("1.00")},
		{FString::Printf(TEXT("%.*f"), 3, 2.0), TEXT("2.000")},
		{FString::Printf(TEXT("%3.3f"), 1.0), TEXT("1.000")},
		{FString::Printf(TEXT("%-16s|"), *Name), TEXT("name            |")},
		{FString::Printf(TEXT("%-21s|"), Name), TEXT("name                 |")},
		{FString::Printf(TEXT("%8.3f"), 3.14159), TEXT("   3.142")},
		{FString::Printf(TEXT("%12.1f"), -1234.56), TEXT("     -1234.6")},
		{FString::Printf(TEXT("%5s|%-4s|"), TEXT("ab"), TEXT("ab")), TEXT("   ab|ab  |")},
		{FString::Printf(TEXT("100%% %c"), TCHAR('A')), TEXT("100% A")},
		// Longer than any fixed buffer a formatter might use.
		{FString::Printf(TEXT("%600d"), 1).Right(3), TEXT("  1")},
		{FString::Printf(TEXT("%.400f"), 1.0).Left(4), TEXT("1.00")},
	};
}

// Sets a process locale for one test and puts "C" back afterwards.
struct FScopedProcessLocale
{
	// setlocale returns null and changes nothing when the locale is not installed, which bSet
	// records. The setting covers the whole process, not just this thread.
	explicit FScopedProcessLocale(const char* Name) : bSet(std::setlocale(LC_ALL, Name) != nullptr) {}
	~FScopedProcessLocale() { std::setlocale(LC_ALL, "C"); }
	bool bSet;
};
}

TEST(FStringTest, PrintfFollowsCSemantics)
{
	for (const FPrintfCase& Case : PrintfCases()) EXPECT_SAME_TEXT(Case.Actual, Case.Expected);
	// The table looks at the last three characters of this result; the length shows that all 599
	// spaces before the digit are there.
	EXPECT_EQ(FString::Printf(TEXT("%600d"), 1).Len(), 600);
}

// Every flag, width and precision against the C library itself (run in the C locale).
TEST(FStringTest, PrintfMatchesTheCLibraryForEveryFlagWidthAndPrecision)
{
	// Pairs such as -0 check which flag wins: in C a '-' cancels '0', and an integer conversion
	// ignores '0' once a precision is given.
	const char* const Flags[] = {"", "-", "+", " ", "0", "-0", "+0", " 0", "#"};
	const char* const Widths[] = {"", "1", "7", "12"};
	const char* const Precisions[] = {"", ".0", ".1", ".3", ".9", ".17"};
	const long long Ints[] = {0, 1, -1, 42, -42, 255, 1234567, -987654321, std::numeric_limits<int64>::min(), std::numeric_limits<int64>::max()};
	// Chosen for edges: -0.0 keeps its sign, 0.5, 1.5 and 2.5 are ties under .0, 5e-324 is the
	// smallest positive double, and infinity and NaN must not be padded with zeros.
	const double Doubles[] = {0.0, -0.0, 0.5, 1.5, 2.5, -3.14159, 1e-7, 123456.789, 1e20, -1e300, 5e-324,
		std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::quiet_NaN()};
	int32 Checked = 0;
	for (const char* Flag : Flags)
		for (const char* Width : Widths)
			for (const char* Precision : Precisions)
			{
				// The common front of a format: flag +0, width 7 and precision .3 give %+07.3, to
				// which lld or f is then added.
				const std::string Head = std::string("%") + Flag + Width + Precision;
				for (const char* Conv : {"d", "x", "X", "o", "u"})
					for (long long V : Ints)
					{
						// The unsigned forms are given unsigned values: C has no rule for a negative one.
						const bool bSigned = *Conv == 'd';
						if (!bSigned && V < 0) continue;
						char Want[512];
						const std::string Spec = Head + "ll" + Conv;
						std::snprintf(Want, sizeof Want, Spec.c_str(), V);
						const FString Format = FString(Spec.c_str());
						const FString Got = bSigned ? FString::Printf(*Format, static_cast<int64>(V)) : FString::Printf(*Format, static_cast<uint64>(V));
						EXPECT_SAME_TEXT(Got, Want) << " for " << Spec << " of " << V;
						++Checked;
					}
				for (const char* Conv : {"f", "F", "e", "E", "g", "G"})
					for (double V : Doubles)
					{
						// The longest result is -1e300 under %f with .17: a sign, 301 digits, a
						// point and 17 decimals make 320 characters, so 512 holds it with the
						// terminator.
						char Want[512];
						const std::string Spec = Head + Conv;
						std::snprintf(Want, sizeof Want, Spec.c_str(), V);
						EXPECT_SAME_TEXT(FString::Printf(*FString(Spec.c_str()), V), Want) << " for " << Spec << " of " << V;
						++Checked;
					}
			}
	// 9 flags, 4 widths and 6 precisions make 216 heads. Each gets 34 integer checks (10 for d, 6
	// for each of the four unsigned forms) and 78 floating ones, 24192 together. The bound catches
	// a table that was emptied by mistake.
	EXPECT_GT(Checked, 10000);
}

TEST(FStringTest, NumbersKeepTheDecimalPointUnderAGermanLocale)
{
	FScopedProcessLocale Locale("de_DE.UTF-8");
	ASSERT_TRUE(Locale.bSet) << "scripts/setup generates de_DE.UTF-8";
	char Probe[16];
	std::snprintf(Probe, sizeof Probe, "%.1f", 1.5);
	ASSERT_STREQ(Probe, "1,5") << "the locale must really be in force for this test to mean anything";

	for (const FPrintfCase& Case : PrintfCases()) EXPECT_SAME_TEXT(Case.Actual, Case.Expected);
	EXPECT_SAME_TEXT(FString::SanitizeFloat(2.75), TEXT("2.75"));
	EXPECT_SAME_TEXT(LexToString(0.5f), TEXT("0.5"));
	// Reading has the opposite risk: a parser bound to the locale would stop at the point and
	// return 1 for 1.25.
	EXPECT_DOUBLE_EQ(FCString::Atod(TEXT("1.25")), 1.25);
	EXPECT_FLOAT_EQ(FCString::Atof(TEXT("-0.5")), -0.5f);
}

// The digits must be the fewest that identify the value in its own type. The float overloads
// matter here, because 0.1f widened to double would need many more digits than 0.1.
TEST(FStringTest, SanitizeFloatIsTheShortestRoundTripInFixedNotation)
{
	struct FCase { FString Actual; const TCHAR* Expected; };
	// The optional second argument is the least number of decimals: the default turns 1 into 1.0,
	// 0 turns 2.0 into 2, and 3 turns 1.5 into 1.500. The sign of -0.0 is dropped.
	const FCase Cases[] = {
		{FString::SanitizeFloat(0.1f), TEXT("0.1")},
		{LexToString(0.1f), TEXT("0.1")},
		{FString::SanitizeFloat(0.1), TEXT("0.1")},
		{LexToString(0.1), TEXT("0.1")},
		{FString::SanitizeFloat(3.14159274f), TEXT("3.1415927")},
		{FString::SanitizeFloat(1.0f), TEXT("1.0")},
		{FString::SanitizeFloat(100.0), TEXT("100.0")},
		{FString::SanitizeFloat(1234567.0f), TEXT("1234567.0")},
		{FString::SanitizeFloat(1e20), TEXT("100000000000000000000.0")},
		{FString::SanitizeFloat(1e-7f), TEXT("0.0000001")},
		{FString::SanitizeFloat(-0.0), TEXT("0.0")},
		{FString::SanitizeFloat(-2.5f), TEXT("-2.5")},
		{FString::SanitizeFloat(2.0, 0), TEXT("2")},
		{FString::SanitizeFloat(1.5, 3), TEXT("1.500")},
		{FString::SanitizeFloat(7), TEXT("7.0")},
		{FString::SanitizeFloat(std::numeric_limits<double>::infinity()), TEXT("inf")},
		{FString::SanitizeFloat(-std::numeric_limits<float>::infinity()), TEXT("-inf")},
	};
	for (const FCase& Case : Cases) EXPECT_SAME_TEXT(Case.Actual, Case.Expected);
	EXPECT_TRUE(FString::SanitizeFloat(std::nan("")).Contains(TEXT("nan")));
	// Every float reads back as itself.
	for (float V : {0.3f, 1.0f / 3.0f, 16777217.0f, 1e-30f, 3.4e38f})
		EXPECT_EQ(FCString::Atof(*LexToString(V)), V) << LexToString(V).ToUTF8();
}

TEST(FStringTest, SearchInBothDirectionsAndCases)
{
	const FString S(TEXT("abcABCabc"));
	struct FCase { FString Sub; ESearchCase::Type Case; ESearchDir::Type Dir; int32 Start; int32 Expected; };
	// INDEX_NONE as Start searches the whole string. Backwards, a match has to end at or before
	// Start: from 8 the abc at 6 would reach 9, so the answer is 3; from 6 the ABC at 3 fits but
	// differs in case, so the case-sensitive answer is 0.
	const FCase Cases[] = {
		{TEXT("ABC"), ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, 0},
		{TEXT("ABC"), ESearchCase::CaseSensitive, ESearchDir::FromStart, INDEX_NONE, 3},
		{TEXT("abc"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, 6},
		{TEXT("abc"), ESearchCase::CaseSensitive, ESearchDir::FromEnd, 6, 0},
		{TEXT("abc"), ESearchCase::IgnoreCase, ESearchDir::FromStart, 1, 3},
		{TEXT("abc"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, 8, 3},
		{TEXT("xyz"), ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
		{TEXT("abcABCabcX"), ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
	};
	for (const FCase& Case : Cases)
		EXPECT_EQ(S.Find(Case.Sub, Case.Case, Case.Dir, Case.Start), Case.Expected) << Case.Sub.ToUTF8() << " from " << Case.Start;

	EXPECT_TRUE(S.Contains(TEXT("CAb")));
	EXPECT_FALSE(S.Contains(TEXT("CAb"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(S.StartsWith(TEXT("ABC")));
	EXPECT_FALSE(S.StartsWith(TEXT("ABC"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(S.EndsWith(TEXT("BC")));
	EXPECT_FALSE(S.StartsWith(TEXT("")));
	// Only ASCII letters fold; others compare exactly.
	EXPECT_FALSE(FString(TEXT("\u00C4rger")).Contains(TEXT("\u00E4rger")));
	EXPECT_TRUE(FString(TEXT("\u00C4RGER")).Equals(TEXT("\u00C4rger"), ESearchCase::IgnoreCase));
	EXPECT_FALSE(FString(TEXT("\u00C4rger")).Equals(TEXT("\u00E4rger"), ESearchCase::IgnoreCase));
	// Equals is case-sensitive by default while == is not, so swapping one for the other changes
	// results.
	EXPECT_FALSE(FString(TEXT("abc")).Equals(TEXT("ABC")));
	EXPECT_TRUE(FString(TEXT("abc")) == FString(TEXT("ABC")));
}

TEST(FStringTest, SubstringsClampToTheString)
{
	const FString S(TEXT("Hello"));
	EXPECT_SAME_TEXT(S.Mid(1, 3), TEXT("ell"));
	EXPECT_SAME_TEXT(S.Mid(3), TEXT("lo"));
	// The range is laid out first and then clipped: -2 plus 4 ends at 2, so two characters remain
	// rather than four.
	EXPECT_SAME_TEXT(S.Mid(-2, 4), TEXT("He"));
	EXPECT_SAME_TEXT(S.Mid(9), TEXT(""));
	EXPECT_SAME_TEXT(S.Left(10), TEXT("Hello"));
	EXPECT_SAME_TEXT(S.Left(-1), TEXT(""));
	EXPECT_SAME_TEXT(S.Right(2), TEXT("lo"));
	EXPECT_SAME_TEXT(S.Right(9), TEXT("Hello"));
	EXPECT_SAME_TEXT(S.LeftChop(2), TEXT("Hel"));
	EXPECT_SAME_TEXT(S.RightChop(2), TEXT("llo"));
	// Lengths are code units: a character outside the BMP counts two.
	EXPECT_EQ(FString(TEXT("a\U0001F600")).Len(), 3);
}

TEST(FStringTest, SplitFirstOrLastAndIntoItself)
{
	FString L, R;
	EXPECT_TRUE(FString(TEXT("a=b=c")).Split(TEXT("="), &L, &R));
	EXPECT_SAME_TEXT(L, TEXT("a"));
	EXPECT_SAME_TEXT(R, TEXT("b=c"));
	EXPECT_TRUE(FString(TEXT("a=b=c")).Split(TEXT("="), &L, &R, ESearchCase::IgnoreCase, ESearchDir::FromEnd));
	EXPECT_SAME_TEXT(L, TEXT("a=b"));
	EXPECT_SAME_TEXT(R, TEXT("c"));
	EXPECT_FALSE(FString(TEXT("abc")).Split(TEXT("="), &L, &R));

	FString Line(TEXT("Key: Value"));
	// The left output is the string being split. Both parts have to be taken before either output
	// is written, or R would be cut from the shortened Key.
	EXPECT_TRUE(Line.Split(TEXT(": "), &Line, &R));
	EXPECT_SAME_TEXT(Line, TEXT("Key"));
	EXPECT_SAME_TEXT(R, TEXT("Value"));
	Line = TEXT("Key: Value");
	EXPECT_TRUE(Line.Split(TEXT(": "), &L, &Line));
	EXPECT_SAME_TEXT(L, TEXT("Key"));
	EXPECT_SAME_TEXT(Line, TEXT("Value"));
}

TEST(FStringTest, ParseIntoArrayDropsOrKeepsEmptyParts)
{
	struct FCase { const TCHAR* Source; const TCHAR* Delim; bool bCull; TArray<FString> Expected; };
	// When empty parts are kept, n separators give n + 1 parts: a;b;;c; has four and yields five,
	// the last one empty. An empty source or an empty separator yields no parts, even without
	// culling.
	const FCase Cases[] = {
		{TEXT("a;b;;c;"), TEXT(";"), true, {TEXT("a"), TEXT("b"), TEXT("c")}},
		{TEXT("a;b;;c;"), TEXT(";"), false, {TEXT("a"), TEXT("b"), TEXT(""), TEXT("c"), TEXT("")}},
		{TEXT(";"), TEXT(";"), false, {TEXT(""), TEXT("")}},
		{TEXT("a::b"), TEXT("::"), true, {TEXT("a"), TEXT("b")}},
		{TEXT("abc"), TEXT(","), true, {TEXT("abc")}},
		{TEXT(""), TEXT(","), false, {}},
		{TEXT("abc"), TEXT(""), false, {}},
	};
	for (const FCase& Case : Cases)
	{
		// The old element must be gone afterwards: results replace the array's contents and are
		// not appended.
		TArray<FString> Out{TEXT("stale")};
		EXPECT_EQ(FString(Case.Source).ParseIntoArray(Out, Case.Delim, Case.bCull), Case.Expected.Num());
		EXPECT_EQ(Out, Case.Expected) << FString(Case.Source).ToUTF8() << " cull " << Case.bCull;
	}
}

TEST(FStringTest, TrimCaseAndReplace)
{
	EXPECT_SAME_TEXT(FString(TEXT(" \t\r\n x y \u3000\n")).TrimStartAndEnd(), TEXT("x y"));
	EXPECT_SAME_TEXT(FString(TEXT("  ")).TrimStartAndEnd(), TEXT(""));
	EXPECT_SAME_TEXT(FString(TEXT(" a ")).TrimStart(), TEXT("a "));
	EXPECT_SAME_TEXT(FString(TEXT(" a ")).TrimEnd(), TEXT(" a"));
	// Case conversion goes beyond ASCII, unlike comparison, but keeps one code unit for one: the
	// sharp s stays as it is and does not become SS.
	EXPECT_SAME_TEXT(FString(TEXT("Stra\u00DFe \u00E4b")).ToUpper(), TEXT("STRA\u00DFE \u00C4B"));
	EXPECT_SAME_TEXT(FString(TEXT("\u00C4B\u0414")).ToLower(), TEXT("\u00E4b\u0434"));
	EXPECT_SAME_TEXT(FString(TEXT("aXbxc")).Replace(TEXT("x"), TEXT("--")), TEXT("a--b--c"));
	EXPECT_SAME_TEXT(FString(TEXT("aXbxc")).Replace(TEXT("x"), TEXT(""), ESearchCase::CaseSensitive), TEXT("aXbc"));
	// Replaced text is not scanned again: the match at 0 becomes a, the remaining a is copied, and
	// the result aa is left alone.
	EXPECT_SAME_TEXT(FString(TEXT("aaa")).Replace(TEXT("aa"), TEXT("a")), TEXT("aa"));
	FString S(TEXT("one two one"));
	EXPECT_EQ(S.ReplaceInline(TEXT("one"), TEXT("1")), 2);
	EXPECT_SAME_TEXT(S, TEXT("1 two 1"));
}

TEST(FStringTest, NumericTextAndConversions)
{
	struct FNumeric { const TCHAR* Text; bool bNumeric; };
	// Accepted are one optional sign and digits with at most one point, which may stand first or
	// last. Blanks, exponents and hex prefixes are refused, although Atod below reads past a blank
	// and takes an exponent.
	const FNumeric Numeric[] = {
		{TEXT("12"), true}, {TEXT("-12"), true}, {TEXT("+1.5"), true}, {TEXT(".5"), true}, {TEXT("5."), true},
		{TEXT("1.2.3"), false}, {TEXT(""), false}, {TEXT("-"), false}, {TEXT(" 1"), false}, {TEXT("1e5"), false},
		{TEXT("--1"), false}, {TEXT("0x10"), false},
	};
	for (const FNumeric& Case : Numeric) EXPECT_EQ(FString(Case.Text).IsNumeric(), Case.bNumeric) << FString(Case.Text).ToUTF8();

	struct FAtoi { const TCHAR* Text; int32 Expected; };
	// Atoi skips leading blanks, takes one sign, then reads digits up to the first other
	// character, so 0x1A stops at x and gives 0. Values outside int32 are held at its limits. The
	// lower limit is written as -2147483647 - 1 because 2147483648 does not fit an int.
	const FAtoi Atoi[] = {
		{TEXT("42"), 42}, {TEXT("  -17xyz"), -17}, {TEXT("\t+8"), 8}, {TEXT("abc"), 0}, {TEXT(""), 0},
		{TEXT("--5"), 0}, {TEXT("+-5"), 0}, {TEXT("- 5"), 0}, {TEXT("12.9"), 12}, {TEXT("0x1A"), 0},
		{TEXT("99999999999"), 2147483647}, {TEXT("-99999999999"), -2147483647 - 1},
	};
	for (const FAtoi& Case : Atoi) EXPECT_EQ(FCString::Atoi(Case.Text), Case.Expected) << FString(Case.Text).ToUTF8();
	EXPECT_EQ(FCString::Atoi64(TEXT("-9223372036854775808")), std::numeric_limits<int64>::min());
	EXPECT_EQ(FCString::Strtoi(TEXT("ff"), nullptr, 16), 255);
	EXPECT_EQ(FCString::Strtoi(TEXT("0x1A"), nullptr, 16), 26);
	EXPECT_EQ(FCString::Strtoui64(TEXT("18446744073709551615"), nullptr, 10), std::numeric_limits<uint64>::max());
	const TCHAR* End = nullptr;
	const TCHAR* Text = TEXT("  x");
	EXPECT_EQ(FCString::Strtoi64(Text, &End, 10), 0);
	EXPECT_EQ(End, Text) << "no digits: the end is the start";

	EXPECT_DOUBLE_EQ(FCString::Atod(TEXT(" 2.5e3 rest")), 2500.0);
	EXPECT_DOUBLE_EQ(FCString::Atod(TEXT("x")), 0.0);
	EXPECT_DOUBLE_EQ(FCString::Atod(TEXT("-0.125")), -0.125);
}

TEST(FStringTest, Utf16SurrogatePairsRoundTripThroughUtf8)
{
	// U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D and lower ten 0x200 are added to
	// 0xD800 and 0xDC00, giving the units checked below.
	const FString Smile(TEXT("a\U0001F600b"));
	ASSERT_EQ(Smile.Len(), 4);
	EXPECT_EQ(Smile[1], 0xD83D);
	EXPECT_EQ(Smile[2], 0xDE00);
	const std::string Utf8 = Smile.ToUTF8();
	// The literal is split before b, since b is a hex digit and would be read into the escape in
	// front of it.
	EXPECT_EQ(Utf8, std::string("a\xF0\x9F\x98\x80" "b"));
	EXPECT_SAME_TEXT(FString::FromUTF8(Utf8), *Smile);
	EXPECT_STREQ(TCHAR_TO_UTF8(*Smile), Utf8.c_str());
	EXPECT_TRUE(FString(UTF8_TO_TCHAR(Utf8.c_str())).Equals(Smile, ESearchCase::CaseSensitive));
	EXPECT_SAME_TEXT(FString("\xE4\xB8\xAD\xC3\xA9"), TEXT("\u4E2D\u00E9"));

	// Embedded NULs survive when the length is known.
	const FString WithNul(std::u16string(u"x\0y", 3));
	EXPECT_EQ(WithNul.ToUTF8(), std::string("x\0y", 3));
	EXPECT_EQ(FString::FromUTF8(std::string_view("x\0y", 3)).Len(), 3);
}

TEST(FStringTest, MalformedTextBecomesReplacementCharacters)
{
	struct FCase { std::string Utf8; std::u16string Expected; };
	// Each broken sequence here becomes a single U+FFFD however many bytes it has, so the four
	// bytes F4 90 80 80 give one, and decoding goes on with the next intact character.
	const FCase Decode[] = {
		{"\xC0\xAF", u"\uFFFD"},              // overlong '/'
		{"\xED\xA0\x80", u"\uFFFD"},          // an encoded surrogate half
		{"a\xF0\x9F", u"a\uFFFD"},            // cut short at the end
		{"\xF0\x9F" "b", u"\uFFFDb"},         // cut short before a plain character, which is kept
		{"\xFF" "c", u"\uFFFDc"},
		{"\xF4\x90\x80\x80", u"\uFFFD"},      // above U+10FFFF
	};
	for (const FCase& Case : Decode)
		EXPECT_EQ(FString::FromUTF8(Case.Utf8).GetStdString(), Case.Expected) << Case.Utf8;
	EXPECT_EQ(FString(std::u16string(u"\xD800x")).ToUTF8(), std::string("\xEF\xBF\xBDx"));
	EXPECT_EQ(FString(std::u16string(u"x\xDC00")).ToUTF8(), std::string("x\xEF\xBF\xBD"));
	EXPECT_EQ(FString(std::u16string(u"\xDE00\xD83D")).ToUTF8(), std::string("\xEF\xBF\xBD\xEF\xBF\xBD")) << "pair in the wrong order";
}

TEST(FCharTest, ClassesAnswerForEveryScript)
{
	struct FCase { TCHAR C; bool bAlpha, bDigit, bSpace, bUpper, bLower; };
	// Scripts without case are alphabetic but neither upper nor lower, and the surrogate half
	// 0xD83D belongs to none of the classes.
	const FCase Cases[] = {
		{u'a', true, false, false, false, true},
		{u'Q', true, false, false, true, false},
		{u'7', false, true, false, false, false},
		{u'_', false, false, false, false, false},
		{u' ', false, false, true, false, false},
		{u'\t', false, false, true, false, false},
		{0x4E2D, true, false, false, false, false}, // CJK ideograph
		{0x3042, true, false, false, false, false}, // Hiragana
		{0xAC00, true, false, false, false, false}, // Hangul syllable
		{0x0414, true, false, false, true, false},  // Cyrillic capital
		{0x00E9, true, false, false, false, true},
		{0x0663, false, true, false, false, false}, // Arabic-Indic digit three
		{0x3000, false, false, true, false, false}, // ideographic space
		{0xD83D, false, false, false, false, false},
	};
	for (const FCase& Case : Cases)
	{
		// The checks share their lines across all rows, so the trace names the code point in a
		// failure.
		SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<int>(Case.C));
		EXPECT_EQ(FChar::IsAlpha(Case.C), Case.bAlpha);
		EXPECT_EQ(FChar::IsDigit(Case.C), Case.bDigit);
		EXPECT_EQ(FChar::IsAlnum(Case.C), Case.bAlpha || Case.bDigit);
		EXPECT_EQ(FChar::IsWhitespace(Case.C), Case.bSpace);
		EXPECT_EQ(FChar::IsUpper(Case.C), Case.bUpper);
		EXPECT_EQ(FChar::IsLower(Case.C), Case.bLower);
	}
	EXPECT_EQ(FChar::ToUpper(0x00E4), 0x00C4);
	EXPECT_EQ(FChar::ToLower(u'Z'), u'z');
	EXPECT_EQ(FChar::ToUpper(0x4E2D), 0x4E2D);
}

TEST(FNameTest, CaseFirstSpellingAndNumberIdentity)
{
	// Must be the first use of this text in the process, in whatever case, or ToString would show
	// the earlier spelling.
	const FName First(TEXT("NameTestFirstSpelling"));
	const FName Later(TEXT("nametestfirstSPELLING"));
	EXPECT_EQ(First, Later);
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Later));
	EXPECT_SAME_TEXT(Later.ToString(), TEXT("NameTestFirstSpelling"));

	struct FCase { const TCHAR* Text; const TCHAR* Plain; int32 InternalNumber; const TCHAR* Printed; };
	// A trailing underscore and number are split off, and the number is stored plus one, leaving 0
	// for no number: _1 is held as 2 and _0 as 1. The split is at the last underscore, so
	// NameTest_B_12 keeps NameTest_B and 13.
	const FCase Cases[] = {
		{TEXT("NameTestA_1"), TEXT("NameTestA"), 2, TEXT("NameTestA_1")},
		{TEXT("NameTestA_0"), TEXT("NameTestA"), 1, TEXT("NameTestA_0")},
		{TEXT("NameTestA_01"), TEXT("NameTestA_01"), 0, TEXT("NameTestA_01")}, // a leading zero is part of the text
		{TEXT("NameTestA_"), TEXT("NameTestA_"), 0, TEXT("NameTestA_")},
		{TEXT("NameTestA_x1"), TEXT("NameTestA_x1"), 0, TEXT("NameTestA_x1")},
		{TEXT("NameTest_B_12"), TEXT("NameTest_B"), 13, TEXT("NameTest_B_12")},
	};
	for (const FCase& Case : Cases)
	{
		const FName N(Case.Text);
		EXPECT_SAME_TEXT(N.GetPlainNameString(), Case.Plain);
		EXPECT_EQ(N.GetNumber(), Case.InternalNumber) << FString(Case.Text).ToUTF8();
		EXPECT_SAME_TEXT(N.ToString(), Case.Printed);
	}
	EXPECT_EQ(FName(TEXT("NameTestA_1")), FName(TEXT("nametesta_1")));
	EXPECT_NE(FName(TEXT("NameTestA_1")), FName(TEXT("NameTestA_2")));
	EXPECT_NE(FName(TEXT("NameTestA_1")), FName(TEXT("NameTestA")));
	EXPECT_NE(FName(TEXT("NameTestA_0")), FName(TEXT("NameTestA")));
	EXPECT_TRUE(FName(TEXT("NameTestA_1")) == TEXT("NAMETESTA_1"));
	EXPECT_FALSE(FName(TEXT("NameTestA_1")) == TEXT("NameTestA"));
}

TEST(FNameTest, NoneAndLookupWithoutAdding)
{
	EXPECT_SAME_TEXT(FName().ToString(), TEXT("None"));
	EXPECT_SAME_TEXT(FName(NAME_None).ToString(), TEXT("None"));
	EXPECT_TRUE(FName(TEXT("")).IsNone());
	EXPECT_TRUE(FName(TEXT("none")).IsNone());
	EXPECT_TRUE(FName() == NAME_None);
	EXPECT_TRUE(FName() == TEXT(""));
	EXPECT_TRUE(FName() == TEXT("None"));
	EXPECT_FALSE(FName(TEXT("NameTestSomething")) == TEXT(""));
	// The text must not be added by other code in the process, or the lookup would find it.
	EXPECT_TRUE(FName(TEXT("NameTestNeverAdded"), FNAME_Find).IsNone());
	const FName Added(TEXT("NameTestAddedOnce"));
	EXPECT_EQ(FName(TEXT("nametestaddedonce"), FNAME_Find), Added);
	EXPECT_TRUE(FName(TEXT("B")) < FName(TEXT("c")));
	// Suffixes are ordered as numbers; as text, 10 would come before 2.
	EXPECT_TRUE(FName(TEXT("NameTestA_2")) < FName(TEXT("NameTestA_10")));
}

TEST(FNameTest, ThreadsInterningTheSameTextAgree)
{
	constexpr int32 NumThreads = 8, NumNames = 200;
	TArray<TArray<FName>> Seen;
	// Sized before the threads start: each thread then adds to its own inner array and the outer
	// one is not resized, so no lock is needed.
	Seen.SetNum(NumThreads);
	TArray<std::thread> Threads;
	for (int32 T = 0; T < NumThreads; ++T)
	{
		// T is captured by value because the loop goes on changing it; Seen outlives the threads
		// since they are joined below.
		Threads.Emplace([T, &Seen] {
			for (int32 I = 0; I < NumNames; ++I)
				// Half the threads spell the names in upper case; they must still meet on one entry.
				Seen[T].Add(FName(*FString::Printf(T % 2 ? TEXT("NAMETESTCONCURRENT%d_%d") : TEXT("NameTestConcurrent%d_%d"), I, T)));
		});
	}
	for (std::thread& Thread : Threads) Thread.join();
	for (int32 T = 1; T < NumThreads; ++T)
		for (int32 I = 0; I < NumNames; ++I)
		{
			EXPECT_EQ(Seen[T][I].GetComparisonIndex(), Seen[0][I].GetComparisonIndex());
			EXPECT_EQ(Seen[T][I].GetNumber(), NAME_EXTERNAL_TO_INTERNAL(T));
		}
}

#undef EXPECT_SAME_TEXT
