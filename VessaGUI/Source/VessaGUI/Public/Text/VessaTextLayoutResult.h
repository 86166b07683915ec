#pragma once
// What one layout of a text produces and the text visual reads: lines of caret stops, rich-text
// tag spans, inline images and emoji, and the text's size. Kept by the text's layout holder
// between layouts; a layout resets it without freeing its storage.
#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

#include <atomic>

struct FVessaTextCaretStop
{
	float X = 0.f;
	float Y = 0.f;
	// −1 for the end stop of a wrapped line.
	int32 SourceIndex = -1;
};

struct FVessaUIText_RichTextCustomTag
{
	FName TagName;
	// In visible characters.
	int32 CharIndexStart = 0;
	int32 CharIndexEnd = 0;
	bool bHyperlink = false;
};

struct FVessaUIText_RichTextImageTag
{
	FName TagName;
	// The image's centre.
	FVector2D Position = FVector2D(0.0, 0.0);
	FVector2D Size = FVector2D(0.0, 0.0);
	FColor TintColor = FColor(255, 255, 255, 255);
};

struct FVessaUIText_Emoji
{
	uint32 EmojiCode = 0;
	FString Sequence;
	// The emoji's centre.
	FVector2D Position = FVector2D(0.0, 0.0);
	FVector2D Size = FVector2D(0.0, 0.0);
};

struct FVessaTextLayoutResult
{
	TArray<TArray<FVessaTextCaretStop>> Lines;
	TArray<FVessaUIText_RichTextCustomTag> CustomTags;
	TArray<FVessaUIText_RichTextImageTag> ImageTags;
	TArray<FVessaUIText_Emoji> Emojis;
	FVector2f TextSize = FVector2f(0.f, 0.f);
	bool bTruncated = false;
	bool bGlyphsPending = false;
	int32 VisibleCharCount = 0;
	// The number of elements of the last layout.
	int32 ElementCount = 0;
	// Changes whenever the result changes; never the same for two layouts.
	uint64 Serial = 0;

	// Empties everything but keeps the storage and the serial.
	VESSAGUI_API void Reset();
};

// Source of every result's Serial: incremented atomically, so no two layouts share a value.
VESSAGUI_API extern std::atomic<uint64> GTextLayoutSerial;
