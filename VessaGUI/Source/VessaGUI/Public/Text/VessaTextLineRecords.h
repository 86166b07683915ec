#pragma once
// The records between shaping and the layout result: shaped glyphs, the element ranges that
// become lines, and what line layout keeps of each laid-out line. Both a layout and the state a
// text keeps of its last layout hold them.
#include "CoreMinimal.h"
#include "Math/Vector2D.h"
#include "Text/VessaTextElement.h"
#include "Text/VessaTextGlyphMetricsPool.h"

// One shaped glyph.
struct FVessaTextGlyph
{
	// Its metrics in the glyph metrics pool of the layout that holds it.
	int32 MetricsIndex = FVessaTextGlyphMetricsPool::NoMetrics;
	// In pixels: the shaper's advance, or the metrics' advance on the element path.
	float Advance = 0.f;
	float OffsetX = 0.f;
	float OffsetY = 0.f;
	int32 Element = 0;
	// The size the glyph is measured at: font size times face scale.
	float Scale = 0.f;
	// -1: drawn from its element's code point and face.
	int32 Face = -1;
	int32 GlyphId = 0;
	uint8 bSyntheticBold = 0;
	uint8 bColorFace = 0;
};

// An element range that line layout turns into one line.
struct FVessaTextLineSegment
{
	int32 First = 0;
	int32 End = 0;
	// The last segment of a paragraph ending in a line break: that element; else -1.
	int32 HardBreak = -1;
	// Where measuring this segment stopped.
	int32 ScanEnd = 0;

	bool operator==(const FVessaTextLineSegment&) const = default;
};

// A font's vertical metrics at one size. Descent is a distance below the baseline.
struct FVessaTextVerticalMetrics
{
	float Ascent = 0.f;
	float Descent = 0.f;
	float LineHeight = 0.f;
};

// One laid-out line: its ranges in the result's arrays and where it stands.
struct FVessaTextLineLayout
{
	int32 FirstGlyph = 0;
	int32 EndGlyph = 0;
	int32 FirstImage = 0;
	int32 EndImage = 0;
	int32 FirstEmoji = 0;
	int32 EndEmoji = 0;
	int32 FirstSegment = 0;
	int32 EndSegment = 0;
	// Its caret positions among the unplaced ones; 0 until the in-place hand-off sets them.
	int32 FirstUnplacedCaret = 0;
	int32 EndUnplacedCaret = 0;
	// Top of the line relative to the first line's top: 0 for the first, negative below.
	float Y = 0.f;
	float Height = 0.f;
	// The part of the height above the baseline.
	float Top = 0.f;
	// Every pen on the line is exact (left to right on one level, no tabs, inline objects or
	// paired line ends, advances and offsets on a 1/64 grid): an edit inside the line may move
	// what follows it by the change in pen instead of placing it again.
	bool bMovable = false;
	bool bGlyphsPending = false;
	bool bLastLine = false;
	// Distinct elements among the line's visible glyphs.
	int32 VisibleCharCount = 0;
	// What placement moved the line by.
	FVector2f PlacedOffset = FVector2f(0.f, 0.f);
};

// One placed unit of the line being laid out, in visual order.
struct FVessaTextLinePiece
{
	int32 FirstElement = 0;
	int32 EndElement = 0;
	int32 FirstGlyph = 0;
	int32 EndGlyph = 0;
	float X = 0.f;
	// The unit's shaped advances.
	float Width = 0.f;
	// Letter spacing and justification space that belong to the unit.
	float Extra = 0.f;
	uint8 Level = 0;
	bool bRtl = false;
	bool bWhitespace = false;
	bool bImage = false;
	bool bTrailingWhitespace = false;
	bool bHidden = false;
	int32 ImageIndex = -1;
	int32 EmojiIndex = -1;
};

// U+2026 as a cut line draws it, in the style of the element it stands for.
struct FVessaTextEllipsisGlyph
{
	// In the glyph metrics pool of the layout that made it.
	int32 MetricsIndex = FVessaTextGlyphMetricsPool::NoMetrics;
	float Advance = 0.f;
	int32 Face = 0;
	float FontSize = 0.f;
	bool bProvisional = false;
	bool bSyntheticBold = false;
	bool bSyntheticItalic = false;
};
