#pragma once
// The word collection of the TTML reader, open to the lyrics view's tests and tools.
#include "CoreMinimal.h"
#include "Lyrics/VessaLyricsTypes.h"
#include "Lyrics/VessaXmlReader.h"

// Reads the words of a paragraph or background span. Spans with both times are timed words;
// white space after a timed word joins it; untimed spans take the line's times. Translation,
// romanisation and background spans go to the optional outputs (ignored when null).
VESSAGUIEXTENSIONS_API void CollectTtmlWords(const FVessaXmlNode& Element, float LineStart, float LineEnd, TArray<FVessaLyricWord>& OutWords,
	FString* OutTranslation = nullptr, FString* OutRoman = nullptr, TArray<FVessaXmlNodePtr>* OutBackgroundSpans = nullptr);
