#include "Lyrics/VessaTtmlReader.h"

#include "Lyrics/VessaLyricsLibrary.h"
#include "Lyrics/VessaLyricsText.h"
#include "Lyrics/VessaXmlFlat.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace VessaTtmlReaderAccess
{
struct FTreeAccess
{
	template <typename FVisit>
	void ForEachChild(const FVessaXmlNode& Element, FVisit&& Visit) const
	{
		for (const FVessaXmlNodePtr& Child : Element.Children)
		{
			Visit(Child);
		}
	}
	template <typename FVisit>
	void ForEachChild(const FVessaXmlNodePtr& Element, FVisit&& Visit) const { ForEachChild(*Element, Visit); }
	bool IsText(const FVessaXmlNodePtr& Node) const { return Node->IsText(); }
	void AppendText(const FVessaXmlNodePtr& Node, FString& Out) const { Out += Node->GetTextContent(); }
	bool HasLocalName(const FVessaXmlNodePtr& Node, const TCHAR* Name) const { return Node->HasLocalName(Name); }
	std::u16string_view GetAttributeView(const FVessaXmlNodePtr& Node, const TCHAR* Name, FString& Scratch) const
	{
		Scratch = Node->GetAttribute(Name);
		return Scratch.View();
	}
	FString GetTextContent(const FVessaXmlNodePtr& Node) const { return Node->GetTextContent(); }
	template <int32 N>
	void GetAttributeViews(const FVessaXmlNodePtr& Node, const std::u16string_view (&Names)[N], std::u16string_view (&Out)[N], FString (&Scratch)[N]) const
	{
		for (int32 K = 0; K < N; ++K)
		{
			Out[K] = GetAttributeView(Node, Names[K].data(), Scratch[K]);
		}
	}
};

struct FFlatAccess
{
	const FVessaXmlFlatDocument& Doc;
	template <typename FVisit>
	void ForEachChild(int32 Element, FVisit&& Visit) const
	{
		for (int32 Child = Element + 1; Child < Doc.Nodes[Element].End; Child = Doc.Nodes[Child].End)
		{
			Visit(Child);
		}
	}
	bool IsText(int32 Node) const { return Doc.Nodes[Node].IsText(); }
	void AppendText(int32 Node, FString& Out) const { Doc.AppendTextContent(Node, Out); }
	bool HasLocalName(int32 Node, const TCHAR* Name) const { return Doc.HasLocalName(Node, Name); }
	// The value in place unless it holds a reference, which is resolved into Scratch.
	std::u16string_view GetAttributeView(int32 Node, const TCHAR* Name, FString& Scratch) const
	{
		const std::u16string_view* Raw = Doc.FindRawAttribute(Node, Name);
		if (!Raw)
		{
			return {};
		}
		if (Raw->find(u'&') == std::u16string_view::npos)
		{
			return *Raw;
		}
		Scratch = Doc.GetAttribute(Node, Name);
		return Scratch.View();
	}
	FString GetTextContent(int32 Node) const { return Doc.GetTextContent(Node); }
	// GetAttributeView for each name, from one walk over the element's attributes: a timed word
	// asks for three of them. The last attribute of a name counts, as it does for one look-up.
	template <int32 N>
	void GetAttributeViews(int32 Node, const std::u16string_view (&Names)[N], std::u16string_view (&Out)[N], FString (&Scratch)[N]) const
	{
		const std::u16string_view* Raw[N] = {};
		int32 Missing = N;
		const FVessaXmlFlatNode& Element = Doc.Nodes[Node];
		const FVessaXmlFlatAttribute* const First = Doc.Attributes.GetData() + Element.FirstAttribute;
		for (const FVessaXmlFlatAttribute* A = First + Element.NumAttributes - 1; A >= First && Missing > 0; --A)
		{
			for (int32 K = 0; K < N; ++K)
			{
				if (!Raw[K] && VessaLyricsText::EqualsIgnoreCase(A->Name, Names[K]))
				{
					Raw[K] = &A->RawValue;
					--Missing;
					break;
				}
			}
		}
		for (int32 K = 0; K < N; ++K)
		{
			if (!Raw[K])
			{
				Out[K] = {};
			}
			else if (Raw[K]->find(u'&') == std::u16string_view::npos)
			{
				Out[K] = *Raw[K];
			}
			else
			{
				Scratch[K] = Doc.GetAttribute(Node, Names[K].data());
				Out[K] = Scratch[K].View();
			}
		}
	}
};

// The word rules once, over either form of a document: Access answers for a node handle.
template <typename FAccess, typename FHandle, typename FSpanList>
void CollectWordsWith(const FAccess& Access, const FHandle& Element, float LineStart, float LineEnd, TArray<FVessaLyricWord>& OutWords,
	FString* OutTranslation, FString* OutRoman, FSpanList* OutBackgroundSpans)
{
	FString Loose;
	bool bTimedWordSeen = false;
	Access.ForEachChild(Element, [&](const auto& Child)
	{
		if (Access.IsText(Child))
		{
			if (bTimedWordSeen && !OutWords.IsEmpty())
			{
				Access.AppendText(Child, OutWords.Last().Text);
			}
			else
			{
				Access.AppendText(Child, Loose);
			}
			return;
		}
		if (!Access.HasLocalName(Child, TEXT("span")))
		{
			Access.AppendText(Child, Loose);
			return;
		}
		// Names as literals, so each keeps its closing NUL for the look-ups that need one.
		static constexpr std::u16string_view SpanAttributes[3] = {u"ttm:role", u"begin", u"end"};
		std::u16string_view Values[3];
		FString Scratch[3];
		Access.GetAttributeViews(Child, SpanAttributes, Values, Scratch);
		const std::u16string_view Role = Values[0];
		if (VessaLyricsText::EqualsIgnoreCase(Role, u"x-translation"))
		{
			if (OutTranslation)
			{
				*OutTranslation = Access.GetTextContent(Child);
			}
			return;
		}
		if (VessaLyricsText::EqualsIgnoreCase(Role, u"x-roman"))
		{
			if (OutRoman)
			{
				*OutRoman = Access.GetTextContent(Child);
			}
			return;
		}
		if (VessaLyricsText::EqualsIgnoreCase(Role, u"x-bg"))
		{
			if (OutBackgroundSpans)
			{
				OutBackgroundSpans->Add(Child);
			}
			return;
		}
		FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
		Word.Text = Access.GetTextContent(Child);
		float Begin = 0.0f;
		float End = 0.0f;
		if (VessaLyricsLibraryTime::ParseTimeView(Values[1], Begin) && VessaLyricsLibraryTime::ParseTimeView(Values[2], End))
		{
			Word.StartTime = Begin;
			Word.EndTime = End;
			bTimedWordSeen = true;
		}
		else
		{
			Word.StartTime = LineStart;
			Word.EndTime = LineEnd;
		}
	});
	if (!bTimedWordSeen && OutWords.IsEmpty())
	{
		const FString Text = Loose.TrimStartAndEnd();
		if (!Text.IsEmpty())
		{
			FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
			Word.Text = Text;
			Word.StartTime = LineStart;
			Word.EndTime = LineEnd;
		}
	}
	if (!OutWords.IsEmpty())
	{
		OutWords.Last().Text.TrimEndInline();
	}
}

}

void CollectTtmlWords(const FVessaXmlNode& Element, float LineStart, float LineEnd, TArray<FVessaLyricWord>& OutWords,
	FString* OutTranslation, FString* OutRoman, TArray<FVessaXmlNodePtr>* OutBackgroundSpans)
{
	// The element itself has no shared pointer here, so the walk starts at its children.
	const VessaTtmlReaderAccess::FTreeAccess Access;
	VessaTtmlReaderAccess::CollectWordsWith(Access, Element, LineStart, LineEnd, OutWords, OutTranslation, OutRoman, OutBackgroundSpans);
}

namespace VessaTtmlReaderDetail
{
float ReadTimeOr(const VessaTtmlReaderAccess::FFlatAccess& Access, int32 Node, const TCHAR* Attribute, float Fallback)
{
	FString Scratch;
	float Time = 0.0f;
	return VessaLyricsLibraryTime::ParseTimeView(Access.GetAttributeView(Node, Attribute, Scratch), Time) ? Time : Fallback;
}
}

bool UVessaLyricsLibrary::ParseTTML(const FString& Xml, FVessaLyrics& OutLyrics, FString& OutError)
{
	using VessaTtmlReaderDetail::ReadTimeOr;
	OutLyrics.Lines.Reset();
	OutError.Reset();
	// The document is read in the reader's own flat form: a tree of shared nodes would cost more
	// to build and free than everything else the reading does.
	FVessaXmlReader Reader(Xml, !Xml.IsEmpty() && Xml[0] == TCHAR(0xFEFF) ? 1 : 0);
	FVessaXmlFlatDocument Doc;
	// Room for every node and attribute up front: growing arrays of a hundred thousand nodes
	// would move them again and again, which costs more than the reading. Every element and
	// every text node but the last ends at a '<', and nearly every attribute has its '=', so
	// one counting pass bounds both; room never touched is never paged in.
	int64 Brackets = 0;
	int64 Equals = 0;
	{
		const TCHAR* const Units = Xml.GetStdString().data();
		for (int32 I = 0, Len = Xml.Len(); I < Len; ++I)
		{
			Brackets += Units[I] == u'<';
			Equals += Units[I] == u'=';
		}
	}
	// The count bounds what a document can hold, not what it does: a text of nothing but '<' would
	// claim tens of bytes for each of its own. Past the cap the arrays grow as they fill.
	constexpr int64 MaxReserved = int64(1) << 18;
	Doc.Nodes.Reserve(int32(FMath::Min(2 * Brackets + 1, MaxReserved)));
	Doc.Attributes.Reserve(int32(FMath::Min(Equals + 16, MaxReserved)));
	int32 Root = INDEX_NONE;
	if (Reader.SkipMisc())
	{
		if (Reader.IsAtEnd())
		{
			OutError = TEXT("empty document");
			return false;
		}
		Root = Reader.ParseElement(Doc);
	}
	if (Root == INDEX_NONE)
	{
		OutError = Reader.GetError();
		return false;
	}
	const int32 Body = Doc.FindDescendant(Root, TEXT("body"));
	if (Body == INDEX_NONE)
	{
		OutError = TEXT("no <body>");
		return false;
	}
	const VessaTtmlReaderAccess::FFlatAccess Access{Doc};
	FString MainVoice;
	const int32 Head = Doc.FindDescendant(Root, TEXT("head"));
	if (Head != INDEX_NONE)
	{
		const int32 Agent = Doc.FindDescendant(Head, TEXT("agent"));
		if (Agent != INDEX_NONE)
		{
			MainVoice = Doc.GetAttribute(Agent, TEXT("xml:id"));
		}
	}
	TArray<int32> Paragraphs;
	Doc.CollectDescendants(Body, TEXT("p"), Paragraphs);
	TArray<FVessaLyricLine>& Lines = OutLyrics.Lines;
	Lines.Reserve(Paragraphs.Num());
	TArray<int32> BackgroundSpans;
	for (const int32 Paragraph : Paragraphs)
	{
		static constexpr std::u16string_view ParagraphAttributes[3] = {u"begin", u"end", u"ttm:agent"};
		std::u16string_view Values[3];
		FString Scratch[3];
		Access.GetAttributeViews(Paragraph, ParagraphAttributes, Values, Scratch);
		float Start = 0.0f;
		float End = 0.0f;
		if (!VessaLyricsLibraryTime::ParseTimeView(Values[0], Start))
		{
			Start = 0.0f;
		}
		if (!VessaLyricsLibraryTime::ParseTimeView(Values[1], End))
		{
			End = 0.0f;
		}
		const std::u16string_view Agent = Values[2];
		const bool bSecondary = !Agent.empty() && !MainVoice.IsEmpty() && !VessaLyricsText::EqualsIgnoreCase(Agent, MainVoice.View());
		FVessaLyricLine Line;
		BackgroundSpans.Reset();
		VessaTtmlReaderAccess::CollectWordsWith(Access, Paragraph, Start, End, Line.Words, &Line.Translation, &Line.Roman, &BackgroundSpans);
		if (!Line.Words.IsEmpty())
		{
			Line.StartTime = Start;
			Line.EndTime = End;
			Line.bSecondary = bSecondary;
			Lines.Add(std::move(Line));
		}
		for (const int32 Span : BackgroundSpans)
		{
			FVessaLyricLine Background;
			Background.bBackground = true;
			Background.bSecondary = bSecondary;
			Background.StartTime = ReadTimeOr(Access, Span, TEXT("begin"), Start);
			Background.EndTime = ReadTimeOr(Access, Span, TEXT("end"), End);
			VessaTtmlReaderAccess::CollectWordsWith(Access, Span, Background.StartTime, Background.EndTime, Background.Words, &Background.Translation,
				&Background.Roman, static_cast<TArray<int32>*>(nullptr));
			if (Background.Words.IsEmpty())
			{
				continue;
			}
			if (Doc.GetAttribute(Span, TEXT("begin")).IsEmpty())
			{
				Background.StartTime = Background.Words[0].StartTime;
			}
			if (Doc.GetAttribute(Span, TEXT("end")).IsEmpty())
			{
				Background.EndTime = Background.Words.Last().EndTime;
			}
			Lines.Add(std::move(Background));
		}
	}
	const auto ByStart = [](const FVessaLyricLine& A, const FVessaLyricLine& B) { return A.StartTime < B.StartTime; };
	// Documents are mostly written in order; a stable sort would only move every line in place.
	if (!std::is_sorted(Lines.GetData(), Lines.GetData() + Lines.Num(), ByStart))
	{
		Lines.StableSort(ByStart);
	}
	return !Lines.IsEmpty();
}
