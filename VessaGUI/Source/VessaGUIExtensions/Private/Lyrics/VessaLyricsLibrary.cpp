#include "Lyrics/VessaLyricsLibrary.h"

#include "Lyrics/VessaLyricsText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>
#include <utility>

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

namespace VessaLyricsLibraryTime
{
// The readers hand in slices of their text, so no time costs a string of its own.
bool ParseTimeView(std::u16string_view Text, float& OutSeconds)
{
	// The form nearly every time of a document takes, digits with an optional fraction and an
	// optional "s", read in one pass. The reading below gives exactly this value for it (the
	// same division of the same digits); every other form is left to that reading.
	{
		const size_t Len = Text.size();
		size_t I = 0;
		uint64 Mantissa = 0;
		size_t Digits = 0;
		size_t FractionDigits = 0;
		while (I < Len && Text[I] >= u'0' && Text[I] <= u'9')
		{
			Mantissa = Mantissa * 10 + static_cast<uint64>(Text[I++] - u'0');
			++Digits;
		}
		if (Digits > 0 && I < Len && Text[I] == u'.')
		{
			++I;
			while (I < Len && Text[I] >= u'0' && Text[I] <= u'9')
			{
				Mantissa = Mantissa * 10 + static_cast<uint64>(Text[I++] - u'0');
				++Digits;
				++FractionDigits;
			}
		}
		if (I < Len && (Text[I] == u's' || Text[I] == u'S'))
		{
			++I;
		}
		if (Digits > 0 && Digits <= 15 && I == Len)
		{
			static constexpr double PowersOfTen[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
			const double Whole = static_cast<double>(Mantissa);
			OutSeconds = ToFiniteSeconds(FractionDigits == 0 ? Whole : Whole / PowersOfTen[FractionDigits]);
			return true;
		}
	}
	const std::u16string_view Trimmed = VessaLyricsText::TrimView(Text);
	if (Trimmed.empty())
	{
		return false;
	}
	// The unit suffixes read straight from the last units (ASCII case folded as EqualsIgnoreCase
	// folds): every time of a text passes here.
	const auto IsUnit = [](TCHAR C, TCHAR Lower) { return C == Lower || C == TCHAR(Lower - 32); };
	const bool bEndsWithS = IsUnit(Trimmed.back(), u's');
	if (bEndsWithS && Trimmed.size() >= 2 && IsUnit(Trimmed[Trimmed.size() - 2], u'm'))
	{
		OutSeconds = ToFiniteSeconds(VessaLyricsText::ReadLeadingNumber(Trimmed.substr(0, Trimmed.size() - 2)) * 0.001);
		return true;
	}
	const size_t FirstColon = Trimmed.find(u':');
	const bool bHasColon = FirstColon != std::u16string_view::npos;
	if (!bEndsWithS || bHasColon)
	{
		// Clock form: one to three colon-separated parts, each starting with a digit, so that a
		// sign, a space or a missing field is refused rather than read as zero.
		double Value = 0.0;
		int32 Parts = 0;
		size_t PartStart = 0;
		while (true)
		{
			// The first part ends where the colon found above is.
			const size_t Colon = Parts == 0 ? FirstColon : Trimmed.find(u':', PartStart);
			const std::u16string_view Part = Trimmed.substr(PartStart, Colon == std::u16string_view::npos ? std::u16string_view::npos : Colon - PartStart);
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
	OutSeconds = ToFiniteSeconds(VessaLyricsText::ReadLeadingNumber(Trimmed.substr(0, Trimmed.size() - 1)));
	return true;
}
}

bool ParseLyricTime(const FString& Text, float& OutSeconds)
{
	return VessaLyricsLibraryTime::ParseTimeView(Text.View(), OutSeconds);
}

namespace VessaLyricsLibraryLrc
{
// Calls Visit for every line, split at CR LF, CR or LF; empty lines are visited too and dropped
// later like any untimed line.
template <typename FVisit>
void ForEachLine(std::u16string_view All, FVisit&& Visit)
{
	size_t Start = 0;
	for (size_t I = 0; I < All.size(); ++I)
	{
		if (All[I] == u'\r' || All[I] == u'\n')
		{
			Visit(All.substr(Start, I - Start));
			if (All[I] == u'\r' && I + 1 < All.size() && All[I + 1] == u'\n')
			{
				++I;
			}
			Start = I + 1;
		}
	}
	if (Start < All.size())
	{
		Visit(All.substr(Start));
	}
}

// The words of one line after its leading tags: text before the first word tag is dropped, the
// last word ends at -1 (filled in once the line's end is known). Untagged text is one word.
// A word's text is the run of units between two time tags, malformed tags included as text.
void ReadWords(std::u16string_view Rest, TArray<FVessaLyricWord>& OutWords)
{
	bool bHasWordStart = false;
	float WordStart = 0.0f;
	size_t TextStart = 0;
	size_t I = 0;
	while (I < Rest.size())
	{
		const size_t Open = Rest.find(u'<', I);
		if (Open == std::u16string_view::npos)
		{
			break;
		}
		const size_t Close = Rest.find(u'>', Open + 1);
		float Time = 0.0f;
		if (Close != std::u16string_view::npos && VessaLyricsLibraryTime::ParseTimeView(Rest.substr(Open + 1, Close - Open - 1), Time))
		{
			if (bHasWordStart)
			{
				FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
				Word.Text = FString(Rest.substr(TextStart, Open - TextStart));
				Word.StartTime = WordStart;
				Word.EndTime = Time;
			}
			bHasWordStart = true;
			WordStart = Time;
			I = Close + 1;
			TextStart = I;
			continue;
		}
		I = Open + 1;
	}
	const std::u16string_view Buffer = Rest.substr(TextStart);
	if (bHasWordStart)
	{
		FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
		Word.Text = FString(Buffer);
		Word.StartTime = WordStart;
		Word.EndTime = -1.0f;
		return;
	}
	const std::u16string_view Plain = VessaLyricsText::TrimView(Buffer);
	if (!Plain.empty())
	{
		FVessaLyricWord& Word = OutWords.AddDefaulted_GetRef();
		Word.Text = FString(Plain);
	}
}
}

bool UVessaLyricsLibrary::ParseLRC(const FString& Text, FVessaLyrics& OutLyrics)
{
	OutLyrics.Lines.Reset();
	TArray<float> Times;
	TArray<FVessaLyricWord> Words;
	VessaLyricsLibraryLrc::ForEachLine(Text.View(), [&](std::u16string_view SourceLine)
	{
		const std::u16string_view All = VessaLyricsText::TrimView(SourceLine);
		Times.Reset();
		size_t Pos = 0;
		while (Pos < All.size() && All[Pos] == u'[')
		{
			const size_t Close = All.find(u']', Pos + 1);
			if (Close == std::u16string_view::npos)
			{
				break;
			}
			float Time = 0.0f;
			if (VessaLyricsLibraryTime::ParseTimeView(All.substr(Pos + 1, Close - Pos - 1), Time))
			{
				Times.Add(Time);
			}
			Pos = Close + 1;
		}
		if (Times.IsEmpty())
		{
			return;
		}
		Words.Reset();
		VessaLyricsLibraryLrc::ReadWords(All.substr(Pos), Words);
		if (Words.IsEmpty())
		{
			return;
		}
		const bool bUntimedSingleWord = Words.Num() == 1 && Words[0].StartTime == 0.0f && Words[0].EndTime == 0.0f;
		for (int32 T = 0; T < Times.Num(); ++T)
		{
			FVessaLyricLine& Out = OutLyrics.Lines.AddDefaulted_GetRef();
			// The last repeat takes the words themselves; earlier ones take copies.
			if (T + 1 < Times.Num())
			{
				Out.Words = Words;
			}
			else
			{
				Out.Words = std::move(Words);
			}
			Out.StartTime = Times[T];
			if (bUntimedSingleWord)
			{
				Out.Words[0].StartTime = Times[T];
			}
		}
	});
	TArray<FVessaLyricLine>& Lines = OutLyrics.Lines;
	const auto ByStart = [](const FVessaLyricLine& A, const FVessaLyricLine& B) { return A.StartTime < B.StartTime; };
	// Most texts are written in order; a stable sort would only move every line to its place.
	if (!std::is_sorted(Lines.GetData(), Lines.GetData() + Lines.Num(), ByStart))
	{
		Lines.StableSort(ByStart);
	}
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
