/*
 * Checks the .qloc reader against exact outcomes: small texts go through the helper Read, and the
 * tests compare the list of diagnostics, the returned success and the document that was built.
 * Describe renders a diagnostic as 'code line:column message', so a changed wording, position or
 * order fails a test just as a missing error does. Two of the table tests put a header in front of
 * each snippet and shift the expected line numbers to match. Apart from a temporary folder in the
 * last test the tests share no state, so they can run in any order.
 */
#include "VessaLocReader.h"
#include "VessaLocTestUtil.h"

#include "Misc/FileHelper.h"

#include <gtest/gtest.h>

#include <filesystem>

using Lines = std::vector<std::string>;

namespace
{
struct FRead
{
	FVessaLocDocument Doc;
	TArray<FVessaLocDiagnostic> Diags;
	bool bOk = false;
};

// Parses into a new FRead, so the diagnostics hold only what this text caused and can be compared
// as a whole list. A failed parse still returns the document, which several tests go on to
// inspect.
FRead Read(const char* Utf8)
{
	FRead R;
	R.bOk = VessaLoc::Parse(U8(Utf8), R.Doc, R.Diags);
	return R;
}

std::string S(const FString& Text) { return Text.ToUTF8(); }
}

TEST(VessaLocReaderTest, ReportsEveryProblemOfAFileInOnePass)
{
	const FRead R = Read("qloc 2\nnamespace UI\nA { src \"x\" src \"y\" }\na { text \"t\" }\nB { max \"5\" }\n");
	EXPECT_FALSE(R.bOk);
	EXPECT_EQ(Describe(R.Diags), (Lines{
		"1004 1:6 this file is format version 2, and this VessaLoc reads version 1",
		"1007 3:13 'src' is already given at line 3; only the first is used",
		"1009 4:1 'a' is already in namespace 'UI' at line 3; only the first is used",
		"1008 5:9 'max' takes a whole number, not '5'",
	}));
	EXPECT_EQ(R.Doc.Version, 2);
	// The namespace line is an item too, so index 0 is 'namespace UI' and A, a and B follow at 1,
	// 2 and 3. The other tests index Items in the same way.
	ASSERT_EQ(R.Doc.Items.Num(), 4);
	EXPECT_EQ(S(*R.Doc.Items[1].Entry.Value(EVessaLocFieldId::Src)), "x");
	// Refused values are still kept as written, and a duplicate entry is still in the document.
	EXPECT_EQ(S(*R.Doc.Items[3].Entry.Value(EVessaLocFieldId::Max)), "5");
	EXPECT_EQ(S(R.Doc.Items[2].Entry.Key), "a");
}

TEST(VessaLocReaderTest, HeaderCases)
{
	struct FCase
	{
		const char* Text;
		Lines Expected;
		int32 Version;
		const char* Culture;
		bool bTerms;
	};
	// Version is 1 even when no version could be read. 4294967297 is 2^32 + 1 and would wrap to a
	// valid 1 in 32 bits; the reader limits it to INT32_MAX, so it is refused. In 'QLOC 1' the
	// word is not taken as the header because of its case, so both tokens are then read as keys. A
	// 'culture' line in the body is skipped to its end, which is why 'x y' adds no errors and
	// Culture stays fr.
	const FCase Cases[] = {
		{"", {"1003 1:1 a .qloc file starts with 'qloc 1'"}, 1, "", false},
		{"qloc 1\n", {}, 1, "", false},
		{"qloc 01", {}, 1, "", false},
		{"qloc 4294967297\n", {"1004 1:6 this file is format version 2147483647, and this VessaLoc reads version 1"}, INT32_MAX, "", false},
		// What is not header is read as body, and reported there too.
		{"qloc 1x\n", {"1003 1:1 'qloc' is followed by the format version, as in 'qloc 1'",
			"1010 1:6 '1x' comes before any 'namespace' line; for the empty namespace write namespace \"\"",
			"1005 2:1 expected '{' after the key '1x'"}, 1, "", false},
		{"QLOC 1", {"1003 1:1 a .qloc file starts with 'qloc 1'",
			"1010 1:1 'QLOC' comes before any 'namespace' line; for the empty namespace write namespace \"\"",
			"1005 1:6 expected '{' after the key 'QLOC'", "1005 1:7 expected '{' after the key '1'"}, 1, "", false},
		{"qloc 1\nculture fr\n", {}, 1, "fr", false},
		{"qloc 1\nculture \"fr\"\n", {}, 1, "fr", false},
		{"qloc 1\nterms\nculture zh-Hans\n", {}, 1, "zh-Hans", true},
		{"qloc 1\nculture\nterms\n", {"1008 2:1 'culture' needs a value on the same line"}, 1, "", true},
		{"qloc 1\nculture fr\nnamespace A\nculture de x y\nK { }\n",
			{"1005 4:1 'culture' belongs to the header at the top of the file, or (for a key spelt that way) is written quoted"}, 1, "fr", false},
	};
	for (const FCase& C : Cases)
	{
		const FRead R = Read(C.Text);
		EXPECT_EQ(Describe(R.Diags), C.Expected) << C.Text;
		// Success can be derived from an empty list because the diagnostics in this table are
		// errors. A case that expects only a warning would parse successfully and fail here.
		EXPECT_EQ(R.bOk, C.Expected.empty()) << C.Text;
		EXPECT_EQ(R.Doc.Version, C.Version) << C.Text;
		EXPECT_EQ(S(R.Doc.Culture), C.Culture) << C.Text;
		// An empty Culture in the table means that no culture was read, so the flag is expected to
		// be false for it, also when the word 'culture' stands there without a value.
		EXPECT_EQ(R.Doc.HasCulture, C.Culture[0] != 0) << C.Text;
		EXPECT_EQ(R.Doc.IsTerms, C.bTerms) << C.Text;
	}
	// A version on the next line: the error is at the qloc word.
	const FRead Split = Read("qloc\n1\n");
	ASSERT_FALSE(Split.Diags.IsEmpty());
	EXPECT_EQ(Describe(Split.Diags)[0], "1003 1:1 'qloc' is followed by the format version, as in 'qloc 1'");
	const FRead Only = Read("qloc 1");
	EXPECT_TRUE(Only.bOk);
	EXPECT_TRUE(Only.Doc.Items.IsEmpty());
}

TEST(VessaLocReaderTest, StringsAndEscapes)
{
	struct FCase
	{
		const char* Text;
		const char* Value;
		Lines Expected;
	};
	// The literals are escaped twice: \\n here is a backslash and an n in the .qloc text, while \n
	// is a real line break. An unknown escape keeps both of its characters in the value. A
	// backslash at the end of a line does not join the next line to the string; it is kept, and
	// only the missing quote is reported.
	const FCase Cases[] = {
		{"K { src \"a\\\"b\\\\c\\nd\\te\\rf\" }", "a\"b\\c\nd\te\rf", {}},
		{"K { src \"\" }", "", {}},
		{"K { src \"a\\qb\" }", "a\\qb", {"1002 1:11 '\\q' is not an escape; the escapes are \\\" \\\\ \\n \\t \\r, and both characters are kept"}},
		{"K { src \"open\n}", "open", {"1001 1:9 this string has no closing quote on its line; a line break inside a string is written \\n"}},
		{"K { src \"ends\\\n}", "ends\\", {"1001 1:9 this string has no closing quote on its line; a line break inside a string is written \\n"}},
		// Columns count UTF-16 code units: the supplementary character before takes two.
		{"K { note \"𝒳\" src \"é\\x\" }", "é\\x", {"1002 1:21 '\\x' is not an escape; the escapes are \\\" \\\\ \\n \\t \\r, and both characters are kept"}},
		{"K { src \"\\😀\" }", "\\😀", {"1002 1:10 '\\😀' is not an escape; the escapes are \\\" \\\\ \\n \\t \\r, and both characters are kept"}},
	};
	for (const FCase& C : Cases)
	{
		const std::string Text = std::string("qloc 1\nnamespace N\n") + C.Text;
		const FRead R = Read(Text.c_str());
		Lines Expected;
		for (const std::string& E : C.Expected)
		{
			// The cases above count lines from their own text; the header adds two.
			const size_t Colon = E.find(':');
			// The code and a space take the first five characters, and the line number runs from
			// there to the first colon. '1002 1:11 ...' has its colon at 6, so 1 + 2 gives '1002
			// 3:11 ...'. The column stays, since the header ends with a line break.
			Expected.push_back(E.substr(0, 5) + std::to_string(std::stoi(E.substr(5, Colon - 5)) + 2) + E.substr(Colon));
		}
		EXPECT_EQ(Describe(R.Diags), Expected) << C.Text;
		ASSERT_EQ(R.Doc.Items.Num(), 2) << C.Text;
		// Value returns a pointer that may be null when the field is absent, so this has to pass
		// before the next line dereferences it.
		ASSERT_NE(R.Doc.Items[1].Entry.Value(EVessaLocFieldId::Src), nullptr) << C.Text;
		EXPECT_EQ(S(*R.Doc.Items[1].Entry.Value(EVessaLocFieldId::Src)), C.Value) << C.Text;
	}
	// After an unclosed string the next line is read normally.
	const FRead R = Read("qloc 1\nnamespace N\nA { src \"open\n}\nB { src \"b\" }\n");
	ASSERT_EQ(R.Doc.Items.Num(), 3);
	EXPECT_EQ(S(R.Doc.Items[2].Entry.Key), "B");
	EXPECT_EQ(R.Diags.Num(), 1);
}

TEST(VessaLocReaderTest, ByteOrderMarkAndLineBreaks)
{
	const FString Text = FString(std::u16string(1, 0xFEFF)) + U8("qloc 1\r\nnamespace N\rA { src x }\nB {\r\n}");
	FVessaLocDocument Doc;
	TArray<FVessaLocDiagnostic> Diags;
	EXPECT_FALSE(VessaLoc::Parse(Text, Doc, Diags));
	EXPECT_EQ(Describe(Diags), (Lines{"1008 3:9 'src' takes a quoted string"}));
	const TArray<FVessaLocToken> Tokens = VessaLoc::Lex(Text, Diags);
	// The byte order mark takes no column: the word after it still starts at 1.
	EXPECT_EQ(Tokens[0].Column, 1);
	EXPECT_EQ(Tokens.Last().Kind, EVessaLocTokenKind::End);
	EXPECT_EQ(Tokens.Last().Line, 5);
	// The end token stands just behind the last character, here the '}' in column 1. Errors about
	// something missing at the end of a text are reported at this place.
	EXPECT_EQ(Tokens.Last().Column, 2);
	// Line breaks make no tokens of their own, so the list begins qloc, 1, namespace, N.
	// FirstOnLine is what tells index 2 from index 3 here.
	EXPECT_TRUE(Tokens[2].FirstOnLine);
	EXPECT_FALSE(Tokens[3].FirstOnLine);
}

TEST(VessaLocReaderTest, BodyCases)
{
	struct FCase
	{
		const char* Body;
		Lines Expected;
	};
	// After an error the reader skips just enough to go on. A nested '{ src "x" }' is passed over
	// whole, or the src after it would be reported as a duplicate; a '{' without a key is paired
	// with its own '}', so only the one on the next line is left over. Duplicates are matched
	// without regard to case, but within one namespace. A quoted key may be spelt like a reserved
	// word.
	const FCase Cases[] = {
		// Entries before any namespace: reported once per file.
		{"A { }\nB { }\nnamespace N\nC { }", {"1010 1:1 'A' comes before any 'namespace' line; for the empty namespace write namespace \"\""}},
		{"namespace \"\"\nA { }", {}},
		{"namespace N\nKey { }\nkey { }\nnamespace M\nkey { }",
			{"1009 3:1 'key' is already in namespace 'N' at line 3; only the first is used"}},
		{"namespace N\nA { max \"5\" state Done }", {"1008 2:9 'max' takes a whole number, not '5'"}},
		{"namespace N\nA { max 12 state \"done\" }", {"1008 2:18 'state' is machine, draft or done, not 'done'"}},
		{"namespace N\nA { state final }", {"1008 2:11 'state' is machine, draft or done, not 'final'"}},
		{"namespace N\nA { text word }", {"1008 2:10 'text' takes a quoted string"}},
		{"namespace N\nA { src\n\"x\" }", {"1008 2:5 'src' has no value on its line", "1005 3:1 expected a field name: at, note, max, prev, src, text or state"}},
		{"namespace N\nA { colour \"red\" src \"x\" }", {"1006 2:5 'colour' is not a field; an entry has at, note, max, prev, src, text and state"}},
		{"namespace N\nA { { src \"x\" } src \"y\" }", {"1005 2:5 expected a field name: at, note, max, prev, src, text or state"}},
		{"namespace N\nA\nB { }", {"1005 3:1 expected '{' after the key 'A'"}},
		{"namespace N\n{ A { } }\n}", {"1005 2:1 a '{' with no key before it", "1005 3:1 a '}' with no '{' to close"}},
		{"namespace N\nA { src \"x\"", {"1011 2:3 the '{' of 'A' has no '}'"}},
		{"namespace N\nremoved { A { }", {"1011 2:9 this 'removed {' has no '}'"}},
		{"namespace N\nremoved A", {"1005 2:9 expected '{' after 'removed'", "1005 2:10 expected '{' after the key 'A'"}},
		{"namespace N\nremoved {\nremoved { }\n}", {"1005 3:1 'removed' belongs to the header at the top of the file, or (for a key spelt that way) is written quoted"}},
		{"namespace N\nkeep Ferncliff more words\nkeep \"Ferncliff\"", {"1008 2:1 'keep' is followed by the quoted word, as in keep \"Ferncliff\""}},
		{"namespace N\nterm \"义体\" text", {"1005 2:11 expected '{' after the term, as in term \"义体\" { text \"Cyberware\" }", "1005 2:15 expected '{' after the key 'text'"}},
		{"namespace\nA { }", {"1008 1:1 'namespace' needs a value on the same line", "1010 2:1 'A' comes before any 'namespace' line; for the empty namespace write namespace \"\""}},
		{"namespace N\n\"quoted key\" { } \"qloc\" { }", {}},
	};
	for (const FCase& C : Cases)
	{
		const std::string Text = std::string("qloc 1\n") + C.Body;
		const FRead R = Read(Text.c_str());
		Lines Expected;
		for (const std::string& E : C.Expected)
		{
			const size_t Colon = E.find(':');
			// As in the escape test, but the header put in front is a single line: '1005 3:1 ...'
			// in the table becomes '1005 4:1 ...'.
			Expected.push_back(E.substr(0, 5) + std::to_string(std::stoi(E.substr(5, Colon - 5)) + 1) + E.substr(Colon));
		}
		EXPECT_EQ(Describe(R.Diags), Expected) << C.Body;
		EXPECT_EQ(R.bOk, C.Expected.empty()) << C.Body;
	}
}

TEST(VessaLocReaderTest, FieldsRemovedBlocksTermsAndKeepWords)
{
	const FRead R = Read(
		"qloc 1\nnamespace UI\n"
		"A { at \"menu\" src \"x\" src \"y\" prev \"w\" text \"t\" state done max 40 note \"n\" }\n"
		"removed {\n  namespace Old\n  Gone { src \"g\" }\n  A { src \"dup is fine here\" }\n}\n"
		"B { }\n"
		"term \"义体\" { text \"Cyberware\" }\nkeep \"Ferncliff\"\n");
	// The A inside the removed block is no duplicate of the live A in UI; the repeated src is the
	// only thing reported.
	EXPECT_EQ(Describe(R.Diags), (Lines{"1007 3:23 'src' is already given at line 3; only the first is used"}));
	ASSERT_EQ(R.Doc.Items.Num(), 6);
	const FVessaLocEntry& A = R.Doc.Items[1].Entry;
	EXPECT_EQ(S(*A.Value(EVessaLocFieldId::Src)), "x");
	// The position is that of the field's name in its first use, not of its value and not of the
	// repeated src at column 23.
	EXPECT_EQ(A.Field(EVessaLocFieldId::Src).Column, 15);
	EXPECT_EQ(S(*A.Value(EVessaLocFieldId::At)), "menu");
	EXPECT_EQ(S(*A.Value(EVessaLocFieldId::Prev)), "w");
	EXPECT_EQ(S(*A.Value(EVessaLocFieldId::State)), "done");
	// Values are kept as the text that was written, numbers and state words included.
	EXPECT_EQ(S(*A.Value(EVessaLocFieldId::Max)), "40");
	const FVessaLocItem& Removed = R.Doc.Items[2];
	EXPECT_EQ(Removed.Kind, EVessaLocItemKind::Removed);
	ASSERT_EQ(Removed.Children.Num(), 3);
	EXPECT_EQ(S(Removed.Children[0].Namespace), "Old");
	EXPECT_EQ(S(Removed.Children[1].Entry.Key), "Gone");
	// The block's namespace line does not reach the entries after it.
	const FRead After = Read("qloc 1\nnamespace UI\nremoved { namespace Old }\nb { }\nB { }\n");
	// The message names UI and not Old, which shows that the namespace in force before the block
	// is restored behind it.
	EXPECT_EQ(Describe(After.Diags), (Lines{"1009 5:1 'B' is already in namespace 'UI' at line 4; only the first is used"}));
	EXPECT_EQ(R.Doc.Items[4].Kind, EVessaLocItemKind::Term);
	EXPECT_EQ(S(R.Doc.Items[4].Entry.Key), "义体");
	EXPECT_EQ(S(*R.Doc.Items[4].Entry.Value(EVessaLocFieldId::Text)), "Cyberware");
	EXPECT_EQ(R.Doc.Items[5].Kind, EVessaLocItemKind::Keep);
	EXPECT_EQ(S(R.Doc.Items[5].Entry.Key), "Ferncliff");
}

TEST(VessaLocReaderTest, CommentsStayInTheirPlaces)
{
	const FRead R = Read(
		"// first\n\n// second\nqloc 1 // version\nculture fr // culture\nterms // terms\n"
		"// ns\nnamespace UI // ns line\n"
		"// before A\n// right before\n\n// after a gap\nA { // key\n  // field\n  src \"x\" // src\n  // closing\n} // after brace\n"
		"// own line before B\nB { }\n"
		"removed { // block\n  // inside\n}\n"
		"// trailing\n\n// end\n");
	EXPECT_TRUE(R.bOk) << Describe(R.Diags).size();
	auto L = [](const TArray<FString>& A) {
		Lines Out;
		for (const FString& S : A) Out.push_back(S.ToUTF8());
		return Out;
	};
	// An empty string in a comment list stands for a blank line between two comments, so the
	// spacing is not lost.
	EXPECT_EQ(L(R.Doc.HeaderComments), (Lines{"// first", "", "// second"}));
	EXPECT_EQ(S(R.Doc.VersionComment), "// version");
	EXPECT_EQ(S(R.Doc.CultureComment), "// culture");
	EXPECT_EQ(S(R.Doc.TermsComment), "// terms");
	ASSERT_EQ(R.Doc.Items.Num(), 4);
	EXPECT_EQ(L(R.Doc.Items[0].Comments), (Lines{"// ns"}));
	EXPECT_EQ(S(R.Doc.Items[0].Comment), "// ns line");
	const FVessaLocEntry& A = R.Doc.Items[1].Entry;
	// An entry's comments are in its Entry, while those of a namespace line or a removed block are
	// in the item itself.
	EXPECT_EQ(L(A.Comments), (Lines{"// before A", "// right before", "", "// after a gap"}));
	EXPECT_EQ(S(A.KeyComment), "// key");
	EXPECT_EQ(L(A.Field(EVessaLocFieldId::Src).Comments), (Lines{"// field"}));
	EXPECT_EQ(S(A.Field(EVessaLocFieldId::Src).Comment), "// src");
	EXPECT_EQ(L(A.ClosingComments), (Lines{"// closing"}));
	EXPECT_EQ(S(A.ClosingComment), "// after brace");
	// The line decides the owner: a comment on the line of A's closing brace belongs to A, and one
	// on the next line belongs to B.
	EXPECT_EQ(L(R.Doc.Items[2].Entry.Comments), (Lines{"// own line before B"}));
	EXPECT_EQ(S(R.Doc.Items[3].Comment), "// block");
	EXPECT_EQ(L(R.Doc.Items[3].ClosingComments), (Lines{"// inside"}));
	EXPECT_EQ(L(R.Doc.TrailingComments), (Lines{"// trailing", "", "// end"}));
}

TEST(VessaLocReaderTest, ParseCountsOnlyItsOwnErrorsAndReadFileReportsUnreadableFiles)
{
	TArray<FVessaLocDiagnostic> Diags;
	// One diagnostic is in the list before the parse. Parse appends to it, giving two below, and
	// its result must depend only on what it added itself.
	Diags.AddDefaulted();
	FVessaLocDocument Doc;
	EXPECT_TRUE(VessaLoc::Parse(U8("qloc 1\nnamespace N\nA { src \"a\\q\" }"), Doc, Diags));
	EXPECT_EQ(Diags.Num(), 2);
	EXPECT_EQ(Diags[1].Severity, EVessaLocSeverity::Warning);

	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vessaloc-reader-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Dir);
	const FString Good = FString((Dir / "ui.qloc").string());
	// Written as UTF-16, so ReadFile has to recognise the encoding by itself.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(U8("qloc 1\nnamespace UI\nPlay { src \"Play\" text \"Jouer\" }\n"), *Good, FFileHelper::EEncodingOptions::ForceUnicode));
	Diags.Reset();
	EXPECT_TRUE(VessaLoc::ReadFile(Good, Doc, Diags));
	EXPECT_EQ(Doc.Items.Num(), 2);
	// Doc still holds the two items of the file read before. The check for an empty Items below
	// shows that a failed read clears them instead of leaving old content behind.
	EXPECT_FALSE(VessaLoc::ReadFile(FString((Dir / "missing.qloc").string()), Doc, Diags));
	EXPECT_EQ(Describe(Diags), (Lines{"1003 0:0 the file cannot be read"}));
	EXPECT_TRUE(Doc.Items.IsEmpty());
	std::filesystem::remove_all(Dir);
}
