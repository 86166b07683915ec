// LRC lyric texts and the time expressions of both lyric formats. Whatever the text, the lines
// read have finite times and come sorted by start time.
#include "FuzzSupport.h"
#include "Lyrics/VessaLyricsLibrary.h"

#include <cmath>

namespace
{
void LrcFuzzCheckLyrics(const FVessaLyrics& Lyrics)
{
	for (int32 Index = 0; Index < Lyrics.Lines.Num(); ++Index)
	{
		const FVessaLyricLine& Line = Lyrics.Lines[Index];
		MV_FUZZ_CHECK(std::isfinite(Line.StartTime) && std::isfinite(Line.EndTime), "a lyric line's times are finite");
		MV_FUZZ_CHECK(Index == 0 || Lyrics.Lines[Index - 1].StartTime <= Line.StartTime, "lyric lines come sorted by start time");
		for (const FVessaLyricWord& Word : Line.Words)
		{
			MV_FUZZ_CHECK(std::isfinite(Word.StartTime) && std::isfinite(Word.EndTime), "a lyric word's times are finite");
		}
	}
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const FString Text = MvFuzzFileText(Data, Size);
	FVessaLyrics Lyrics;
	UVessaLyricsLibrary::ParseLRC(Text, Lyrics);
	LrcFuzzCheckLyrics(Lyrics);
	if (Size <= 64)
	{
		float Seconds = 0.f;
		if (ParseLyricTime(Text, Seconds))
		{
			MV_FUZZ_CHECK(std::isfinite(Seconds), "a lyric time is finite");
		}
	}
	return 0;
}
