// TTML lyric documents, through the XML reader. Whatever the document, a refusal leaves no lines
// and the lines read have finite times and come sorted by start time.
#include "FuzzSupport.h"
#include "Lyrics/VessaLyricsLibrary.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FVessaLyrics Lyrics;
	FString Error;
	if (!UVessaLyricsLibrary::ParseTTML(MvFuzzFileText(Data, Size), Lyrics, Error) && !Error.IsEmpty())
	{
		MV_FUZZ_CHECK(Lyrics.Lines.Num() == 0, "a refused document leaves no lines");
	}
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
	return 0;
}
