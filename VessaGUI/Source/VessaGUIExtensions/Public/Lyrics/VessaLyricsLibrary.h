#pragma once
// Readers that turn LRC texts and TTML documents into lyric records. They keep no state, touch
// only their out-parameters and run on the calling thread.
#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Lyrics/VessaLyricsTypes.h"

#ifndef VESSAGUIEXTENSIONS_API
#define VESSAGUIEXTENSIONS_API
#endif

// A time expression of either format: "mm:ss.xx", "h:mm:ss.xx" or a bare number of seconds,
// "12.5s", "500ms". Letters other than "s" and "ms" are not units: "1.5h" reads as 1.5 s.
VESSAGUIEXTENSIONS_API bool ParseLyricTime(const FString& Text, float& OutSeconds);

class UVessaLyricsLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaLyricsLibrary, UBlueprintFunctionLibrary, VessaGUIExtensions)

public:
	// True when at least one timed line was read. Metadata tags are dropped and malformed word
	// tags stay text; a line with several time tags is repeated at each of them.
	UFUNCTION(ParseLRC, FUNC_BlueprintCallable, "Text", "OutLyrics")
	static bool ParseLRC(const FString& Text, FVessaLyrics& OutLyrics);
	// True when at least one line was read. An XML or structure failure leaves OutLyrics empty
	// and its message in OutError; a well-formed document without usable paragraphs answers
	// false with OutError empty.
	UFUNCTION(ParseTTML, FUNC_BlueprintCallable, "Xml", "OutLyrics", "OutError")
	static bool ParseTTML(const FString& Xml, FVessaLyrics& OutLyrics, FString& OutError);
};
