#include "Lyrics/VessaTtmlReader.h"

#include "Lyrics/VessaLyricsLibrary.h"

void CollectTtmlWords(const FVessaXmlNode& Element, float LineStart, float LineEnd, TArray<FVessaLyricWord>& OutWords,
	FString* OutTranslation, FString* OutRoman, TArray<FVessaXmlNodePtr>* OutBackgroundSpans)
{
	FString Loose;
	bool bTimedWordSeen = false;
	for (const FVessaXmlNodePtr& Child : Element.Children)
	{
		if (Child->IsText())
		{
			if (bTimedWordSeen && !OutWords.IsEmpty())
			{
				OutWords.Last().Text += Child->Text;
			}
			else
			{
				Loose += Child->Text;
			}
			continue;
		}
		if (!Child->HasLocalName(TEXT("span")))
		{
			Loose += Child->GetTextContent();
			continue;
		}
		const FString Role = Child->GetAttribute(TEXT("ttm:role"));
		if (Role.Equals(TEXT("x-translation"), ESearchCase::IgnoreCase))
		{
			if (OutTranslation)
			{
				*OutTranslation = Child->GetTextContent();
			}
			continue;
		}
		if (Role.Equals(TEXT("x-roman"), ESearchCase::IgnoreCase))
		{
			if (OutRoman)
			{
				*OutRoman = Child->GetTextContent();
			}
			continue;
		}
		if (Role.Equals(TEXT("x-bg"), ESearchCase::IgnoreCase))
		{
			if (OutBackgroundSpans)
			{
				OutBackgroundSpans->Add(Child);
			}
			continue;
		}
		FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
		Word.Text = Child->GetTextContent();
		float Begin = 0.0f;
		float End = 0.0f;
		if (ParseLyricTime(Child->GetAttribute(TEXT("begin")), Begin) && ParseLyricTime(Child->GetAttribute(TEXT("end")), End))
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
	}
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

namespace VessaTtmlReaderDetail
{
float ReadTimeOr(const FVessaXmlNode& Node, const TCHAR* Attribute, float Fallback)
{
	float Time = 0.0f;
	return ParseLyricTime(Node.GetAttribute(Attribute), Time) ? Time : Fallback;
}
}

bool UVessaLyricsLibrary::ParseTTML(const FString& Xml, FVessaLyrics& OutLyrics, FString& OutError)
{
	OutLyrics.Lines.Reset();
	OutError.Reset();
	FVessaXmlReader Reader(Xml, !Xml.IsEmpty() && Xml[0] == TCHAR(0xFEFF) ? 1 : 0);
	FVessaXmlNodePtr Root;
	if (Reader.SkipMisc())
	{
		if (Reader.IsAtEnd())
		{
			OutError = TEXT("empty document");
			return false;
		}
		Root = Reader.ParseElement();
	}
	if (!Root)
	{
		OutError = Reader.GetError();
		return false;
	}
	const FVessaXmlNodePtr Body = Root->FindDescendant(TEXT("body"));
	if (!Body)
	{
		OutError = TEXT("no <body>");
		return false;
	}
	FString MainVoice;
	if (const FVessaXmlNodePtr Head = Root->FindDescendant(TEXT("head")))
	{
		TArray<FVessaXmlNodePtr> Agents;
		Head->CollectDescendants(TEXT("agent"), Agents);
		if (!Agents.IsEmpty())
		{
			MainVoice = Agents[0]->GetAttribute(TEXT("xml:id"));
		}
	}
	TArray<FVessaXmlNodePtr> Paragraphs;
	Body->CollectDescendants(TEXT("p"), Paragraphs);
	TArray<FVessaLyricLine>& Lines = OutLyrics.Lines;
	for (const FVessaXmlNodePtr& Paragraph : Paragraphs)
	{
		const float Start = VessaTtmlReaderDetail::ReadTimeOr(*Paragraph, TEXT("begin"), 0.0f);
		const float End = VessaTtmlReaderDetail::ReadTimeOr(*Paragraph, TEXT("end"), 0.0f);
		const FString Agent = Paragraph->GetAttribute(TEXT("ttm:agent"));
		const bool bSecondary = !Agent.IsEmpty() && !MainVoice.IsEmpty() && !Agent.Equals(MainVoice, ESearchCase::IgnoreCase);
		FVessaLyricLine Line;
		TArray<FVessaXmlNodePtr> BackgroundSpans;
		CollectTtmlWords(*Paragraph, Start, End, Line.Words, &Line.Translation, &Line.Roman, &BackgroundSpans);
		if (!Line.Words.IsEmpty())
		{
			Line.StartTime = Start;
			Line.EndTime = End;
			Line.bSecondary = bSecondary;
			Lines.Add(std::move(Line));
		}
		for (const FVessaXmlNodePtr& Span : BackgroundSpans)
		{
			FVessaLyricLine Background;
			Background.bBackground = true;
			Background.bSecondary = bSecondary;
			Background.StartTime = VessaTtmlReaderDetail::ReadTimeOr(*Span, TEXT("begin"), Start);
			Background.EndTime = VessaTtmlReaderDetail::ReadTimeOr(*Span, TEXT("end"), End);
			CollectTtmlWords(*Span, Background.StartTime, Background.EndTime, Background.Words, &Background.Translation, &Background.Roman);
			if (Background.Words.IsEmpty())
			{
				continue;
			}
			if (Span->GetAttribute(TEXT("begin")).IsEmpty())
			{
				Background.StartTime = Background.Words[0].StartTime;
			}
			if (Span->GetAttribute(TEXT("end")).IsEmpty())
			{
				Background.EndTime = Background.Words.Last().EndTime;
			}
			Lines.Add(std::move(Background));
		}
	}
	Lines.StableSort([](const FVessaLyricLine& A, const FVessaLyricLine& B) { return A.StartTime < B.StartTime; });
	return !Lines.IsEmpty();
}
