#pragma once
// The timed records the lyrics readers produce and the lyrics view shows. All times are seconds.
#include "CoreMinimal.h"
#include "UObject/Object.h"

// One timed piece of a line, white space included as read.
struct FVessaLyricWord
{
	USTRUCT_BODY(FVessaLyricWord, VessaGUIExtensions)

	UPROPERTY(Text, CPF_Edit | CPF_BlueprintVisible)
	FString Text;
	UPROPERTY(StartTime, CPF_Edit | CPF_BlueprintVisible)
	float StartTime = 0.0f;
	UPROPERTY(EndTime, CPF_Edit | CPF_BlueprintVisible)
	float EndTime = 0.0f;
};

// One display line: its text is the concatenation of its words.
struct FVessaLyricLine
{
	USTRUCT_BODY(FVessaLyricLine, VessaGUIExtensions)

	UPROPERTY(Words, CPF_Edit | CPF_BlueprintVisible)
	TArray<FVessaLyricWord> Words;
	UPROPERTY(StartTime, CPF_Edit | CPF_BlueprintVisible)
	float StartTime = 0.0f;
	UPROPERTY(EndTime, CPF_Edit | CPF_BlueprintVisible)
	float EndTime = 0.0f;
	// Translation and romanisation come from TTML documents only.
	UPROPERTY(Translation, CPF_Edit | CPF_BlueprintVisible)
	FString Translation;
	UPROPERTY(Roman, CPF_Edit | CPF_BlueprintVisible)
	FString Roman;
	// Sung by another voice than the document's main one.
	UPROPERTY(bSecondary, CPF_Edit | CPF_BlueprintVisible)
	bool bSecondary = false;
	UPROPERTY(bBackground, CPF_Edit | CPF_BlueprintVisible)
	bool bBackground = false;
};

struct FVessaLyrics
{
	USTRUCT_BODY(FVessaLyrics, VessaGUIExtensions)

	// Sorted by start time.
	UPROPERTY(Lines, CPF_Edit | CPF_BlueprintVisible)
	TArray<FVessaLyricLine> Lines;
};
