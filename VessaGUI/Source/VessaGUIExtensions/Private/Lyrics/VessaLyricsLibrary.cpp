#include "Lyrics/VessaLyricsLibrary.h"

#include "Lyrics/VessaLyricsText.h"

#include <cfloat>
#include <cmath>

namespace VessaLyricsLibraryTime
{
// A time too large for a float is the largest finite one: an infinite start or end would make
// every comparison and subtraction downstream meaningless.
float ToFiniteSeconds(double Seconds)
{
	if (std::isnan(Seconds)) return 0.0f;
	return static_cast<float>(std::fmin(std::fmax(Seconds, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX)));
}
}

bool ParseLyricTime(const FString& Text, float& OutSeconds)
{
	using VessaLyricsLibraryTime::ToFiniteSeconds;
	const FString Trimmed = Text.TrimStartAndEnd();
	if (Trimmed.IsEmpty())
	{
		return false;
	}
	if (Trimmed.EndsWith(TEXT("ms"), ESearchCase::IgnoreCase))
	{
		OutSeconds = ToFiniteSeconds(VessaLyricsText::ReadLeadingNumber(Trimmed.View().substr(0, Trimmed.Len() - 2)) * 0.001);
		return true;
	}
	int32 ColonIndex = INDEX_NONE;
	const bool bHasColon = Trimmed.FindChar(TEXT(':'), ColonIndex);
	if (!Trimmed.EndsWith(TEXT("s"), ESearchCase::IgnoreCase) || bHasColon)
	{
		// Clock form: one to three colon-separated parts, each starting with a digit, so that a
		// sign, a space or a missing field is refused rather than read as zero.
		const std::u16string_view All = Trimmed.View();
		double Value = 0.0;
		int32 Parts = 0;
		size_t PartStart = 0;
		while (true)
		{
			const size_t Colon = All.find(u':', PartStart);
			const std::u16string_view Part = All.substr(PartStart, Colon == std::u16string_view::npos ? std::u16string_view::npos : Colon - PartStart);
			if (++Parts > 3 || Part.empty() || Part[0] < u'0' || Part[0] > u'9')
			{
				return false;
			}
			Value = Value * 60.0 + VessaLyricsText::ReadLeadingNumber(Part);
			if (Colon == std::u16string_view::npos)
			{
				break;
			}
			PartStart = Colon + 1;
		}
		OutSeconds = ToFiniteSeconds(Value);
		return true;
	}
	OutSeconds = ToFiniteSeconds(VessaLyricsText::ReadLeadingNumber(Trimmed.View().substr(0, Trimmed.Len() - 1)));
	return true;
}

namespace VessaLyricsLibraryLrc
{
// Splits at CR LF, CR or LF; empty lines are kept here and dropped later like any untimed line.
void SplitLines(const FString& Text, TArray<FString>& OutLines)
{
	const std::u16string_view All = Text.View();
	size_t Start = 0;
	for (size_t I = 0; I < All.size(); ++I)
	{
		if (All[I] == u'\r' || All[I] == u'\n')
		{
			OutLines.Add(FString(All.substr(Start, I - Start)));
			if (All[I] == u'\r' && I + 1 < All.size() && All[I + 1] == u'\n')
			{
				++I;
			}
			Start = I + 1;
		}
	}
	if (Start < All.size())
	{
		OutLines.Add(FString(All.substr(Start)));
	}
}

// The words of one line after its leading tags: text before the first word tag is dropped, the
// last word ends at -1 (filled in once the line's end is known). Untagged text is one word.
void ReadWords(std::u16string_view Rest, TArray<FVessaLyricWord>& OutWords)
{
	FString Buffer;
	bool bHasWordStart = false;
	float WordStart = 0.0f;
	size_t I = 0;
	while (I < Rest.size())
	{
		if (Rest[I] == u'<')
		{
			const size_t Close = Rest.find(u'>', I + 1);
			float Time = 0.0f;
			if (Close != std::u16string_view::npos && ParseLyricTime(FString(Rest.substr(I + 1, Close - I - 1)), Time))
			{
				if (bHasWordStart)
				{
					FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
					Word.Text = Buffer;
					Word.StartTime = WordStart;
					Word.EndTime = Time;
				}
				Buffer.Reset();
				bHasWordStart = true;
				WordStart = Time;
				I = Close + 1;
				continue;
			}
		}
		Buffer.AppendChar(Rest[I]);
		++I;
	}
	if (bHasWordStart)
	{
		FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
		Word.Text = Buffer;
		Word.StartTime = WordStart;
		Word.EndTime = -1.0f;
		return;
	}
	const FString Plain = Buffer.TrimStartAndEnd();
	if (!Plain.IsEmpty())
	{
		FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
		Word.Text = Plain;
	}
}
}

bool UVessaLyricsLibrary::ParseLRC(const FString& Text, FVessaLyrics& OutLyrics)
{
	OutLyrics.Lines.Reset();
	TArray<FString> SourceLines;
	VessaLyricsLibraryLrc::SplitLines(Text, SourceLines);
	for (const FString& SourceLine : SourceLines)
	{
		const FString Line = SourceLine.TrimStartAndEnd();
		const std::u16string_view All = Line.View();
		TArray<float> Times;
		size_t Pos = 0;
		while (Pos < All.size() && All[Pos] == u'[')
		{
			const size_t Close = All.find(u']', Pos + 1);
			if (Close == std::u16string_view::npos)
			{
				break;
			}
			float Time = 0.0f;
			if (ParseLyricTime(FString(All.substr(Pos + 1, Close - Pos - 1)), Time))
			{
				Times.Add(Time);
			}
			Pos = Close + 1;
		}
		if (Times.IsEmpty())
		{
			continue;
		}
		TArray<FVessaLyricWord> Words;
		VessaLyricsLibraryLrc::ReadWords(All.substr(Pos), Words);
		if (Words.IsEmpty())
		{
			continue;
		}
		const bool bUntimedSingleWord = Words.Num() == 1 && Words[0].StartTime == 0.0f && Words[0].EndTime == 0.0f;
		for (const float Time : Times)
		{
			FVessaLyricLine& Out = OutLyrics.Lines.AddDefaulted_GetRef();
			Out.Words = Words;
			Out.StartTime = Time;
			if (bUntimedSingleWord)
			{
				Out.Words[0].StartTime = Time;
			}
		}
	}
	TArray<FVessaLyricLine>& Lines = OutLyrics.Lines;
	Lines.StableSort([](const FVessaLyricLine& A, const FVessaLyricLine& B) { return A.StartTime < B.StartTime; });
	for (int32 L = 0; L < Lines.Num(); ++L)
	{
		FVessaLyricLine& Line = Lines[L];
		Line.EndTime = L + 1 < Lines.Num() ? Lines[L + 1].StartTime : Line.StartTime + 5.0f;
		for (int32 W = 0; W < Line.Words.Num(); ++W)
		{
			FVessaLyricWord& Word = Line.Words[W];
			if (!(Word.StartTime < Word.EndTime))
			{
				Word.EndTime = W + 1 < Line.Words.Num() ? Line.Words[W + 1].StartTime : Line.EndTime;
			}
		}
	}
	return Lines.Num() > 0;
}
