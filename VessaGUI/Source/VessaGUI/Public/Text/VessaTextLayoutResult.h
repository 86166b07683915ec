#pragma once
// What one layout of a text produces and the text visual reads: lines of caret stops, rich-text
// tag spans, inline images and emoji, and the text's size. Kept by the text's layout holder
// between layouts; a layout resets it without freeing its storage.
#include "CoreMinimal.h"
#include "Fonts/VessaUICharData.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "UObject/NoExportTypes.h"

#include <atomic>

// How one placed glyph is drawn: the element's style as the geometry reads it.
struct FVessaTextDisplayStyle
{
	float FontSize = 0.f;
	FColor Color = FColor(255, 255, 255, 255);
	bool bHasColor = false;
	bool bHasTint = false;
	FColor Tint = FColor(255, 255, 255, 255);
	bool bBold = false;
	bool bItalic = false;
	bool bSyntheticBold = false;
	bool bSyntheticItalic = false;
	bool bUnderline = false;
	bool bStrikethrough = false;
	// 1 superscript, 2 subscript, else 0.
	uint8 Script = 0;
	// Into the result's PaintKeys; -1 none.
	int32 PaintIndex = -1;
	int32 bPaintOff = 0;
};

// An underline or strikethrough drawn as a solid strip from a glyph of the font: only what the
// strip's quad reads is kept, since every placed glyph carries two of these.
struct FVessaTextDecorationStrip
{
	// The strip's top above the baseline.
	float BearingY = 0.f;
	float Height = 0.f;
	// The strip samples one column of the glyph's texels, so any width draws the same colour.
	float U = 0.f;
	float V0 = 0.f;
	float V1 = 0.f;
	int32 AtlasSlice = 0;

	bool operator==(const FVessaTextDecorationStrip&) const = default;
};

// How a placed glyph looks beyond its shape: its element's style and the strips drawn under and
// through it. A text has few distinct looks, so the result keeps each once and a glyph names
// it: the glyphs stay small, and an edit moves far fewer bytes for every glyph after it.
struct FVessaTextGlyphLook
{
	FVessaTextDisplayStyle Style;
	// The size the glyph was measured at, 0 for white space, images and emoji. Like the style, the
	// same for a run's glyphs.
	float FontSize = 0.f;
	// The glyph's reach above and below its own baseline: its font's at its size, less its shift.
	float Ascent = 0.f;
	float Descent = 0.f;
	FVessaTextDecorationStrip Underline;
	FVessaTextDecorationStrip Strikethrough;
};

struct FVessaTextDisplayGlyph
{
	// 0 glyph, 1 white space, 2 inline image, 3 emoji.
	uint8 Kind = 0;
	// The flags sit in the padding after the kind.
	bool bMetricsFinal = false;
	bool bVisible = false;
	int32 CodePoint = 0;
	int32 Element = 0;
	int32 SourceIndex = 0;
	int32 Line = 0;
	float X = 0.f;
	float Y = 0.f;
	// Into the result's GlyphMetrics: a text has far fewer distinct metrics than glyphs.
	int32 MetricsIndex = 0;
	float Advance = 0.f;
	float Adjust = 0.f;
	int32 PaintRunBox = -1;
	// Into the result's Looks; -1 for the default style without strips.
	int32 Look = -1;
};

// A run of logically adjacent pieces of one line at one level: selection and range bounds.
struct FVessaTextSegment
{
	int32 Line = 0;
	int32 SourceStart = 0;
	int32 SourceEnd = 0;
	float X0 = 0.f;
	float X1 = 0.f;
	bool bRtl = false;
};

// One line's box of a paint run; Offset and Total let a gradient go on from line to line.
struct FVessaTextPaintRunBox
{
	int32 PaintIndex = 0;
	int32 Line = 0;
	float X0 = 0.f;
	float X1 = 0.f;
	float Y0 = 0.f;
	float Y1 = 0.f;
	float Offset = 0.f;
	float Total = 0.f;
};

// Left, right, bottom, top.
struct FVessaTextRect
{
	float Left = 0.f;
	float Right = 0.f;
	float Bottom = 0.f;
	float Top = 0.f;
	bool operator==(const FVessaTextRect&) const = default;
};

struct FVessaTextCaretStop
{
	float X = 0.f;
	float Y = 0.f;
	// −1 for the end stop of a wrapped line.
	int32 SourceIndex = -1;
};

struct FVessaUIText_RichTextCustomTag
{
	USTRUCT_BODY(FVessaUIText_RichTextCustomTag, VessaGUI)

	UPROPERTY(TagName)
	FName TagName;
	// In visible characters.
	UPROPERTY(CharIndexStart)
	int32 CharIndexStart = 0;
	UPROPERTY(CharIndexEnd)
	int32 CharIndexEnd = 0;
	UPROPERTY(bHyperlink)
	bool bHyperlink = false;
};

struct FVessaUIText_RichTextImageTag
{
	USTRUCT_BODY(FVessaUIText_RichTextImageTag, VessaGUI)

	UPROPERTY(TagName)
	FName TagName;
	// The image's centre.
	UPROPERTY(Position)
	FVector2D Position = FVector2D(0.0, 0.0);
	UPROPERTY(Size)
	FVector2D Size = FVector2D(0.0, 0.0);
	UPROPERTY(TintColor)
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
	TArray<FVessaTextDisplayGlyph> Glyphs;
	TArray<TArray<FVessaTextCaretStop>> Lines;
	TArray<FVessaUIText_RichTextCustomTag> CustomTags;
	// First and last element of each custom tag.
	TArray<int32> CustomTagElementRanges;
	TArray<FVessaUIText_RichTextImageTag> ImageTags;
	TArray<FVessaUIText_Emoji> Emojis;
	TArray<FVessaTextSegment> Segments;
	FVector2f TextSize = FVector2f(0.f, 0.f);
	bool bTruncated = false;
	bool bGlyphsPending = false;
	int32 VisibleCharCount = 0;
	// The number of elements of the last layout.
	int32 ElementCount = 0;
	FVessaTextRect BoxRect;
	FVessaTextRect TextRect;
	TArray<FVessaTextRect> LineRects;
	TArray<FName> PaintKeys;
	TArray<FVessaTextPaintRunBox> PaintRunBoxes;
	// Changes whenever the result changes; never the same for two layouts.
	uint64 Serial = 0;
	// When each line was last placed, from GTextLineSerial.
	TArray<uint64> LineSerials;
	// The distinct looks the glyphs name. An edit in place adds to them and keeps the rest, so
	// some may be named by no glyph.
	TArray<FVessaTextGlyphLook> Looks;
	// The metrics the glyphs name, a copy of the entries of the pool the layout measured into.
	// Entries are never changed, so while the pool's serial is the same a later layout only adds
	// the entries made since; 0 when they were not copied from a pool.
	TArray<FVessaUICharData> GlyphMetrics;
	uint64 GlyphMetricsSerial = 0;

	// Empties everything but keeps the storage and the serial.
	VESSAGUI_API void Reset();
	// The index of Look in Looks, added if it is not there yet.
	VESSAGUI_API int32 AddLook(const FVessaTextGlyphLook& Look);
	const FVessaTextGlyphLook& LookOf(const FVessaTextDisplayGlyph& Glyph) const
	{
		static const FVessaTextGlyphLook Default;
		return Looks.IsValidIndex(Glyph.Look) ? Looks[Glyph.Look] : Default;
	}
	const FVessaUICharData& MetricsOf(const FVessaTextDisplayGlyph& Glyph) const
	{
		static const FVessaUICharData None;
		return GlyphMetrics.IsValidIndex(Glyph.MetricsIndex) ? GlyphMetrics.GetData()[Glyph.MetricsIndex] : None;
	}
	const FVessaTextDisplayStyle& StyleOf(const FVessaTextDisplayGlyph& Glyph) const { return LookOf(Glyph).Style; }
	float FontSizeOf(const FVessaTextDisplayGlyph& Glyph) const { return LookOf(Glyph).FontSize; }
	const FVessaTextDecorationStrip& UnderlineOf(const FVessaTextDisplayGlyph& Glyph) const { return LookOf(Glyph).Underline; }
	const FVessaTextDecorationStrip& StrikethroughOf(const FVessaTextDisplayGlyph& Glyph) const { return LookOf(Glyph).Strikethrough; }
	// Gives the glyph Style in place of its own, its strips kept.
	VESSAGUI_API void SetStyle(FVessaTextDisplayGlyph& Glyph, const FVessaTextDisplayStyle& Style);
	// Takes the glyph's underline and strikethrough off, as for trailing or hidden white space.
	VESSAGUI_API void ClearMarks(FVessaTextDisplayGlyph& Glyph);
};

// Source of every result's Serial: incremented atomically, so no two layouts share a value.
VESSAGUI_API extern std::atomic<uint64> GTextLayoutSerial;
// Source of the results' LineSerials.
VESSAGUI_API extern std::atomic<uint64> GTextLineSerial;
