// The lyrics readers: time expressions, LRC texts, the XML reader and TTML documents.
#include "Lyrics/VessaLyricsLibrary.h"
#include "Lyrics/VessaTtmlReader.h"
#include "Lyrics/VessaXmlReader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace VessaLyricsReaderTests
{
FString Words(const FVessaLyricLine& Line)
{
	FString Out;
	for (const FVessaLyricWord& Word : Line.Words)
	{
		Out += Word.Text;
	}
	return Out;
}

// A TTML document whose body holds the given paragraphs, with two voices in its head.
FString TtmlDocument(const TCHAR* Paragraphs)
{
	return FString(TEXT("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
						"<tt xmlns=\"http://www.w3.org/ns/ttml\" xmlns:ttm=\"http://www.w3.org/ns/ttml#metadata\">\n"
						"  <head><metadata><ttm:agent type=\"person\" xml:id=\"v1\"/><ttm:agent type=\"person\" xml:id=\"v2\"/></metadata></head>\n"
						"  <body><div>"))
		+ Paragraphs + TEXT("</div></body>\n</tt>\n");
}

FString Nested(int32 Depth)
{
	// tt, body, then divs, with the paragraph as the deepest element.
	FString Open = TEXT("<tt><body>");
	FString Close = TEXT("</body></tt>");
	for (int32 I = 0; I < Depth - 3; ++I)
	{
		Open += TEXT("<div>");
		Close = TEXT("</div>") + Close;
	}
	return Open + TEXT("<p begin=\"1\" end=\"2\">deep</p>") + Close;
}
}

TEST(VessaLyricTime, ReadsClockSecondsAndMillisecondFormsAndRefusesMalformedOnes)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bOk;
		float Seconds;
	};
	const FCase Cases[] = {
		{TEXT("1:02:03.5"), true, 3723.5f},
		{TEXT("00:01:02.500"), true, 62.5f},
		{TEXT("01:02.5"), true, 62.5f},
		{TEXT("12.5"), true, 12.5f},
		{TEXT("62.5s"), true, 62.5f},
		{TEXT("5S"), true, 5.0f},
		{TEXT("500ms"), true, 0.5f},
		{TEXT("62500MS"), true, 62.5f},
		{TEXT("250Ms"), true, 0.25f},
		{TEXT("250mS"), true, 0.25f},
		// A unit alone reads as no number, as any text without digits does.
		{TEXT("s"), true, 0.0f},
		{TEXT("ms"), true, 0.0f},
		{TEXT("  00:07  "), true, 7.0f},
		// Past what a float holds: the largest finite time, never infinity.
		{TEXT("1e39"), true, FLT_MAX},
		{TEXT("1e400s"), true, FLT_MAX},
		{TEXT("1e45ms"), true, FLT_MAX},
		{TEXT("99999999999999999999999999999999999999:00"), true, FLT_MAX},
		{TEXT("1:1e308:00"), true, FLT_MAX},
		// Number forms at the edges of what a double holds or a short buffer takes.
		{TEXT("+1.5s"), true, 1.5f},
		{TEXT("+1500ms"), true, 1.5f},
		{TEXT("2.e1s"), true, 20.0f},
		{TEXT(".25s"), true, 0.25f},
		{TEXT("1.5e3ms"), true, 1.5f},
		{TEXT("1e-400s"), true, 0.0f},
		{TEXT("4.9e-324s"), true, 0.0f},
		{TEXT("0000000000000000000000000000000000000000000000000000000000000000000000000012.5s"), true, 12.5f},
		{TEXT("00:0000000000000000000000000000000000000000000000000000000000000000000000000007.25"), true, 7.25f},
		// Unit letters other than s and ms are not units: the leading number counts as seconds.
		{TEXT("1.5h"), true, 1.5f},
		{TEXT("abcms"), true, 0.0f},
		{TEXT("nanms"), true, 0.0f},
		{TEXT("00:00:01:10"), false, 0.0f},
		{TEXT("-2"), false, 0.0f},
		{TEXT("1::2"), false, 0.0f},
		{TEXT("01: 02"), false, 0.0f},
		{TEXT(":30"), false, 0.0f},
		{TEXT("ti:Song"), false, 0.0f},
		{TEXT(""), false, 0.0f},
		{TEXT("   "), false, 0.0f},
	};
	for (const FCase& Case : Cases)
	{
		float Seconds = -99.0f;
		EXPECT_EQ(ParseLyricTime(Case.Text, Seconds), Case.bOk) << FString(Case.Text).ToUTF8();
		if (Case.bOk)
		{
			EXPECT_FLOAT_EQ(Seconds, Case.Seconds) << FString(Case.Text).ToUTF8();
			// A float comparison within a few steps takes infinity for the largest float.
			EXPECT_TRUE(std::isfinite(Seconds)) << FString(Case.Text).ToUTF8();
		}
	}

	// Through both readers, whose lines and words take their times from it.
	FVessaLyrics Lrc;
	ASSERT_TRUE(UVessaLyricsLibrary::ParseLRC(TEXT("[00:01.00]a\n[99999999999999999999999999999999999999:00]<1e39>b"), Lrc));
	FVessaLyrics Ttml;
	FString Error;
	ASSERT_TRUE(UVessaLyricsLibrary::ParseTTML(
		TEXT("<tt><body><div><p begin=\"1e39\" end=\"1e400s\"><span begin=\"1e45ms\" end=\"1e39\">w</span></p></div></body></tt>"), Ttml, Error))
		<< Error.ToUTF8();
	for (const FVessaLyrics* Lyrics : {&Lrc, &Ttml})
	{
		ASSERT_FALSE(Lyrics->Lines.IsEmpty());
		for (const FVessaLyricLine& Line : Lyrics->Lines)
		{
			EXPECT_TRUE(std::isfinite(Line.StartTime) && std::isfinite(Line.EndTime)) << Line.StartTime << " " << Line.EndTime;
			for (const auto& Word : Line.Words) EXPECT_TRUE(std::isfinite(Word.StartTime) && std::isfinite(Word.EndTime)) << Word.StartTime << " " << Word.EndTime;
		}
	}
}

// A time written plainly (digits, a fraction, an "s") reads to the very float the same time
// gives with white space around it, and forms beside the plain one keep their own readings.
TEST(VessaLyricTime, PlainTimesReadAsTheirPaddedForms)
{
	const TCHAR* const Texts[] = {
		TEXT("0"), TEXT("7"), TEXT("1.5"), TEXT("1.500s"), TEXT("0.300"), TEXT("2.675"), TEXT("0.1"), TEXT("9.999S"), TEXT("00001.25"),
		TEXT("12."), TEXT("12.s"), TEXT("123456789012345"), TEXT("1234567890123.45s"), TEXT("1234567890123456"), TEXT("0.0000000000000001s"),
		TEXT(".5s"), TEXT("1.5ms"), TEXT("1.5ss"), TEXT("1:30.25"), TEXT("1.5x"), TEXT("4294967296.5"),
	};
	for (const TCHAR* Text : Texts)
	{
		float Plain = -1.0f;
		float Padded = -2.0f;
		const bool bPlain = ParseLyricTime(Text, Plain);
		const bool bPadded = ParseLyricTime(FString(TEXT(" ")) + Text + TEXT("\t"), Padded);
		EXPECT_EQ(bPlain, bPadded) << FString(Text).ToUTF8();
		if (bPlain && bPadded)
		{
			EXPECT_EQ(Plain, Padded) << FString(Text).ToUTF8();
		}
	}
	float Seconds = 0.0f;
	ASSERT_TRUE(ParseLyricTime(TEXT("2.675"), Seconds));
	EXPECT_EQ(Seconds, static_cast<float>(2675.0 / 1000.0));
}

TEST(VessaLyricsLrc, RepeatsWordTagsSortsAndEndsEachLineAtTheNext)
{
	const FString Text = TEXT("[ti:Song]\r\n[00:10.00][01:00.00]Chorus\r[00:01.00]<00:01.00>Hel<00:01.50>lo\n[00:05.00]\n\n[00:03.00]Third");
	FVessaLyrics Lyrics;
	Lyrics.Lines.AddDefaulted();
	ASSERT_TRUE(UVessaLyricsLibrary::ParseLRC(Text, Lyrics));
	ASSERT_EQ(Lyrics.Lines.Num(), 4);

	const FVessaLyricLine& Hello = Lyrics.Lines[0];
	ASSERT_EQ(Hello.Words.Num(), 2);
	EXPECT_EQ(Hello.Words[0].Text, TEXT("Hel"));
	EXPECT_FLOAT_EQ(Hello.Words[0].StartTime, 1.0f);
	EXPECT_FLOAT_EQ(Hello.Words[0].EndTime, 1.5f);
	EXPECT_EQ(Hello.Words[1].Text, TEXT("lo"));
	EXPECT_FLOAT_EQ(Hello.Words[1].StartTime, 1.5f);
	// The bare [00:05.00] is a pause and gives no line, so "Hello" runs on to "Third".
	EXPECT_FLOAT_EQ(Hello.Words[1].EndTime, 3.0f);
	EXPECT_FLOAT_EQ(Hello.EndTime, 3.0f);

	const float Expected[3][2] = {{3.0f, 10.0f}, {10.0f, 60.0f}, {60.0f, 65.0f}};
	const TCHAR* ExpectedText[3] = {TEXT("Third"), TEXT("Chorus"), TEXT("Chorus")};
	for (int32 I = 0; I < 3; ++I)
	{
		const FVessaLyricLine& Line = Lyrics.Lines[I + 1];
		ASSERT_EQ(Line.Words.Num(), 1);
		EXPECT_EQ(Line.Words[0].Text, ExpectedText[I]);
		EXPECT_FLOAT_EQ(Line.StartTime, Expected[I][0]);
		EXPECT_FLOAT_EQ(Line.EndTime, Expected[I][1]);
		EXPECT_FLOAT_EQ(Line.Words[0].StartTime, Expected[I][0]);
		EXPECT_FLOAT_EQ(Line.Words[0].EndTime, Expected[I][1]);
		EXPECT_TRUE(Line.Translation.IsEmpty());
		EXPECT_FALSE(Line.bSecondary || Line.bBackground);
	}
}

TEST(VessaLyricsLrc, KeepsAbsoluteWordTimesInRepeatsAndTextAroundTags)
{
	FVessaLyrics Lyrics;
	ASSERT_TRUE(UVessaLyricsLibrary::ParseLRC(TEXT("[00:01.00][00:20.00]intro<00:02.00> word\n[00:04.00]a<b>c\n[00:04.00]  same time, later  "), Lyrics));
	ASSERT_EQ(Lyrics.Lines.Num(), 4);
	// Text before the first word tag is dropped, word texts keep their spaces.
	ASSERT_EQ(Lyrics.Lines[0].Words.Num(), 1);
	EXPECT_EQ(Lyrics.Lines[0].Words[0].Text, TEXT(" word"));
	EXPECT_FLOAT_EQ(Lyrics.Lines[0].Words[0].StartTime, 2.0f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[0].Words[0].EndTime, 4.0f);
	// A "<" that opens no time tag is text; equal start times keep their reading order.
	EXPECT_EQ(VessaLyricsReaderTests::Words(Lyrics.Lines[1]), TEXT("a<b>c"));
	EXPECT_EQ(VessaLyricsReaderTests::Words(Lyrics.Lines[2]), TEXT("same time, later"));
	// The repetition at 20 s keeps the word's absolute time of 2 s.
	EXPECT_FLOAT_EQ(Lyrics.Lines[3].StartTime, 20.0f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[3].Words[0].StartTime, 2.0f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[3].EndTime, 25.0f);
}

TEST(VessaLyricsLrc, TextWithoutTimedLinesGivesNothing)
{
	FVessaLyrics Lyrics;
	Lyrics.Lines.AddDefaulted();
	EXPECT_FALSE(UVessaLyricsLibrary::ParseLRC(TEXT("[ar:Someone]\n[offset:+200]\nplain words\n[00:01.00]\n[00:02.00 unclosed"), Lyrics));
	EXPECT_TRUE(Lyrics.Lines.IsEmpty());
	EXPECT_FALSE(UVessaLyricsLibrary::ParseLRC(FString(), Lyrics));
}

TEST(VessaXmlEntities, DecodesNamedAndNumericReferencesAndLeavesOthersAsWritten)
{
	const TCHAR Smile[] = {0xD83D, 0xDE00, 0};
	const TCHAR Replacement[] = {0xFFFD, 0};
	struct FCase
	{
		const TCHAR* In;
		const TCHAR* Out;
	};
	const FCase Cases[] = {
		{TEXT("&AMP;"), TEXT("&")},
		{TEXT("&#x41;"), TEXT("A")},
		{TEXT("&#X41;"), TEXT("A")},
		{TEXT("&#65;"), TEXT("A")},
		{TEXT("&#x1F600;"), Smile},
		{TEXT("&#128512;"), Smile},
		{TEXT("&#x110000;"), Replacement},
		{TEXT("&lt;&Gt;&quot;&apos;"), TEXT("<>\"'")},
		{TEXT("a&#0;b"), TEXT("ab")},
		{TEXT("&bogus; & b; a & b"), TEXT("&bogus; & b; a & b")},
		{TEXT("&amp"), TEXT("&amp")},
		// The name of a reference is at most nine units long.
		{TEXT("&abcdefghij;"), TEXT("&abcdefghij;")},
		{TEXT("&&amp;"), TEXT("&&")},
		{TEXT("no references"), TEXT("no references")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(DecodeXmlEntities(Case.In).GetStdString(), std::u16string(Case.Out)) << FString(Case.In).ToUTF8();
	}
}

TEST(VessaXmlReader, ReadsAttributesTextAndCdataIntoATree)
{
	const FString Xml = TEXT("<!-- lead --><?pi x?><!DOCTYPE tt>\n<Root a='1' B=\"x &amp; y\" a=\"2\" flag bare=v>"
							 "one<![CDATA[<raw> &amp;]]><!-- c --> <child/>two &lt;</root >");
	FVessaXmlReader Reader(Xml);
	ASSERT_TRUE(Reader.SkipMisc());
	const FVessaXmlNodePtr Root = Reader.ParseElement();
	ASSERT_TRUE(Root.IsValid()) << Reader.GetError().ToUTF8();
	EXPECT_EQ(Root->Name, TEXT("Root"));
	// Attribute names ignore case: the later a replaces the earlier one.
	EXPECT_EQ(Root->Attributes.Num(), 4);
	EXPECT_EQ(Root->GetAttribute(TEXT("A")), TEXT("2"));
	EXPECT_EQ(Root->GetAttribute(TEXT("b")), TEXT("x & y"));
	EXPECT_TRUE(Root->Attributes.Contains(TEXT("flag")));
	EXPECT_EQ(Root->GetAttribute(TEXT("bare")), TEXT("v"));
	EXPECT_EQ(Root->GetAttribute(TEXT("missing")), TEXT(""));
	EXPECT_EQ(Root->GetTextContent().GetStdString(), std::u16string(u"one<raw> &amp;two <"));
	ASSERT_TRUE(Root->FindDescendant(TEXT("child")).IsValid());
	EXPECT_FALSE(Root->FindDescendant(TEXT("root")).IsValid());
}

TEST(VessaXmlReader, ReportsTheFirstProblemOfAMalformedDocument)
{
	struct FCase
	{
		const TCHAR* Xml;
		const TCHAR* Error;
	};
	const FCase Cases[] = {
		{TEXT(""), TEXT("empty document")},
		{TEXT("  <!-- only --> <?x?> "), TEXT("empty document")},
		{TEXT("hello"), TEXT("expected '<'")},
		{TEXT("< tt/>"), TEXT("missing tag name")},
		{TEXT("<tt a='1'"), TEXT("unterminated start tag")},
		{TEXT("<tt $>"), TEXT("bad attribute in <tt>")},
		{TEXT("<tt a= "), TEXT("unterminated attribute")},
		{TEXT("<tt a=\"1>"), TEXT("unterminated attribute value")},
		{TEXT("<tt>text"), TEXT("missing </tt>")},
		{TEXT("<tt></tt x"), TEXT("bad end tag")},
		{TEXT("<a></b>"), TEXT("</b> closes <a>")},
		{TEXT("<tt><b></c></tt>"), TEXT("</c> closes <b>")},
		{TEXT("<tt><![CDATA[x</tt>"), TEXT("unterminated CDATA")},
		{TEXT("<!-- x"), TEXT("unterminated comment")},
		{TEXT("<tt><!-- x</tt>"), TEXT("unterminated comment")},
		{TEXT("<?xml"), TEXT("unterminated processing instruction")},
		{TEXT("<!DOCTYPE"), TEXT("unterminated declaration")},
		{TEXT("<body><p begin=\"1\" end=\"2\">x</p></body>"), TEXT("no <body>")},
		{TEXT("<tt><head/></tt>"), TEXT("no <body>")},
	};
	for (const FCase& Case : Cases)
	{
		FVessaLyrics Lyrics;
		FString Error = TEXT("stale");
		EXPECT_FALSE(UVessaLyricsLibrary::ParseTTML(Case.Xml, Lyrics, Error)) << FString(Case.Xml).ToUTF8();
		EXPECT_EQ(Error.GetStdString(), std::u16string(Case.Error)) << FString(Case.Xml).ToUTF8();
		EXPECT_TRUE(Lyrics.Lines.IsEmpty());
	}
}

TEST(VessaXmlReader, NestsAtMost256Elements)
{
	FVessaLyrics Lyrics;
	FString Error;
	ASSERT_TRUE(UVessaLyricsLibrary::ParseTTML(VessaLyricsReaderTests::Nested(256), Lyrics, Error)) << Error.ToUTF8();
	ASSERT_EQ(Lyrics.Lines.Num(), 1);
	EXPECT_EQ(VessaLyricsReaderTests::Words(Lyrics.Lines[0]), TEXT("deep"));

	EXPECT_FALSE(UVessaLyricsLibrary::ParseTTML(VessaLyricsReaderTests::Nested(257), Lyrics, Error));
	EXPECT_EQ(Error, TEXT("elements nested deeper than 256"));
	EXPECT_TRUE(Lyrics.Lines.IsEmpty());
}

TEST(VessaLyricsTtml, ReadsVoicesWordsTranslationsAndBackgroundLines)
{
	const FString Xml = FString::Chr(TCHAR(0xFEFF)) + VessaLyricsReaderTests::TtmlDocument(
		TEXT("<p begin=\"00:05.000\" end=\"00:08.000\" ttm:agent=\"V2\">lead <span begin=\"5\" end=\"6\">Sec</span> <span begin=\"6\" end=\"7\">ond</span>  "
			 "<span ttm:role=\"x-translation\">Zweite</span><span ttm:role=\"X-ROMAN\">ni</span>"
			 "<span ttm:role=\"x-bg\"><span begin=\"7.5\" end=\"7.8\">(ooh</span> <span begin=\"7.8\" end=\"8.2\">ah)</span></span></p>"
			 "<p begin=\"1.5h\" end=\"2\" ttm:agent=\"v1\">  Only &amp; text <br/>here </p>"
			 "<p begin=\"3\">No end</p>"
			 "<p begin=\"4\" end=\"5\"><span>untimed</span> after</p>"
			 "<p begin=\"9\" end=\"10\"><span ttm:role=\"x-bg\" begin=\"9.5\"><span>bg only</span></span></p>"
			 "<p begin=\"11\" end=\"12\">   </p>"));
	FVessaLyrics Lyrics;
	FString Error;
	ASSERT_TRUE(UVessaLyricsLibrary::ParseTTML(Xml, Lyrics, Error)) << Error.ToUTF8();
	EXPECT_TRUE(Error.IsEmpty());
	ASSERT_EQ(Lyrics.Lines.Num(), 6);

	// Sorted by start: 1.5, 3, 4, 5, 7.5, 9.5.
	const FVessaLyricLine& Only = Lyrics.Lines[0];
	EXPECT_FLOAT_EQ(Only.StartTime, 1.5f);
	EXPECT_FLOAT_EQ(Only.EndTime, 2.0f);
	ASSERT_EQ(Only.Words.Num(), 1);
	EXPECT_EQ(Only.Words[0].Text, TEXT("Only & text here"));
	EXPECT_FALSE(Only.bSecondary);

	// Without "end" the line keeps 0: nothing fills it in.
	EXPECT_FLOAT_EQ(Lyrics.Lines[1].StartTime, 3.0f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[1].EndTime, 0.0f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[1].Words[0].EndTime, 0.0f);

	// An untimed span takes the paragraph's times; text after it is loose and dropped.
	ASSERT_EQ(Lyrics.Lines[2].Words.Num(), 1);
	EXPECT_EQ(Lyrics.Lines[2].Words[0].Text, TEXT("untimed"));
	EXPECT_FLOAT_EQ(Lyrics.Lines[2].Words[0].StartTime, 4.0f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[2].Words[0].EndTime, 5.0f);

	// The second voice: text before the first span dropped, spaces after a timed span join it,
	// the last word's trailing space removed.
	const FVessaLyricLine& Second = Lyrics.Lines[3];
	EXPECT_TRUE(Second.bSecondary);
	EXPECT_FALSE(Second.bBackground);
	ASSERT_EQ(Second.Words.Num(), 2);
	EXPECT_EQ(Second.Words[0].Text, TEXT("Sec "));
	EXPECT_EQ(Second.Words[1].Text, TEXT("ond"));
	EXPECT_FLOAT_EQ(Second.Words[1].StartTime, 6.0f);
	EXPECT_EQ(Second.Translation, TEXT("Zweite"));
	EXPECT_EQ(Second.Roman, TEXT("ni"));

	// Its background span: no begin or end of its own, so its words' times bound it.
	const FVessaLyricLine& Ooh = Lyrics.Lines[4];
	EXPECT_TRUE(Ooh.bBackground);
	EXPECT_TRUE(Ooh.bSecondary);
	EXPECT_EQ(VessaLyricsReaderTests::Words(Ooh), TEXT("(ooh ah)"));
	EXPECT_FLOAT_EQ(Ooh.StartTime, 7.5f);
	EXPECT_FLOAT_EQ(Ooh.EndTime, 8.2f);

	// A background span in a paragraph that has no line of its own still gives one.
	const FVessaLyricLine& BgOnly = Lyrics.Lines[5];
	EXPECT_TRUE(BgOnly.bBackground);
	EXPECT_FLOAT_EQ(BgOnly.StartTime, 9.5f);
	EXPECT_FLOAT_EQ(BgOnly.EndTime, 10.0f);
	EXPECT_EQ(VessaLyricsReaderTests::Words(BgOnly), TEXT("bg only"));
}

TEST(VessaLyricsTtml, FindsPrefixedElementsAndClosesNamesOfAnyCase)
{
	const FString Xml = TEXT("<tt:tt xmlns:tt=\"http://www.w3.org/ns/ttml\"><tt:Body><tt:div><tt:P begin=\"62500ms\" end=\"63s\">Hi</tt:p></tt:div></TT:BODY></tt:tt>");
	FVessaLyrics Lyrics;
	FString Error;
	ASSERT_TRUE(UVessaLyricsLibrary::ParseTTML(Xml, Lyrics, Error)) << Error.ToUTF8();
	ASSERT_EQ(Lyrics.Lines.Num(), 1);
	EXPECT_FLOAT_EQ(Lyrics.Lines[0].StartTime, 62.5f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[0].EndTime, 63.0f);
	// Without agents in the document no paragraph is secondary.
	EXPECT_FALSE(Lyrics.Lines[0].bSecondary);
}

// A paragraph or a word is known by its whole local name (what follows the last colon), and of
// an attribute written twice, in any letter case, the last one counts, references resolved.
TEST(VessaLyricsTtml, MatchesWholeLocalNamesAndTakesTheLastOfARepeatedAttribute)
{
	const FString Xml = VessaLyricsReaderTests::TtmlDocument(
		TEXT("<p begin=\"1s\" BEGIN=\"2s\" end=\"3s\"><span begin=\"2\" end=\"2.5\" Begin=\"2.25\">a</span><xspan begin=\"9\" end=\"9\">b</xspan></p>"
			 "<xp begin=\"5\" end=\"6\">not a paragraph</xp>"
			 "<a:b:p begin=\"7\" end=\"8\"><x:span begin=\"7&#46;5\" end=\"8\">c</x:span></a:b:p>"));
	FVessaLyrics Lyrics;
	FString Error;
	ASSERT_TRUE(UVessaLyricsLibrary::ParseTTML(Xml, Lyrics, Error)) << Error.ToUTF8();
	ASSERT_EQ(Lyrics.Lines.Num(), 2);
	EXPECT_FLOAT_EQ(Lyrics.Lines[0].StartTime, 2.0f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[0].EndTime, 3.0f);
	ASSERT_EQ(Lyrics.Lines[0].Words.Num(), 1);
	EXPECT_EQ(Lyrics.Lines[0].Words[0].Text, TEXT("a"));
	EXPECT_FLOAT_EQ(Lyrics.Lines[0].Words[0].StartTime, 2.25f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[0].Words[0].EndTime, 2.5f);
	EXPECT_FLOAT_EQ(Lyrics.Lines[1].StartTime, 7.0f);
	ASSERT_EQ(Lyrics.Lines[1].Words.Num(), 1);
	EXPECT_EQ(Lyrics.Lines[1].Words[0].Text, TEXT("c"));
	EXPECT_FLOAT_EQ(Lyrics.Lines[1].Words[0].StartTime, 7.5f);
}

TEST(VessaLyricsTtml, WellFormedDocumentWithoutParagraphsAnswersFalseWithoutError)
{
	FVessaLyrics Lyrics;
	FString Error = TEXT("stale");
	EXPECT_FALSE(UVessaLyricsLibrary::ParseTTML(VessaLyricsReaderTests::TtmlDocument(TEXT("<p begin=\"1\" end=\"2\"> </p>")), Lyrics, Error));
	EXPECT_TRUE(Error.IsEmpty());
	EXPECT_TRUE(Lyrics.Lines.IsEmpty());
}
