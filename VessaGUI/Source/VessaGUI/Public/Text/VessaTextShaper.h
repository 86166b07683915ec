#pragma once
// Turns one run of prepared characters into positioned glyphs: bidi levels, items of one
// script, face, size and style, HarfBuzz shaping with the whole run as context, and pixel glyph
// records in visual order.
#include "CoreMinimal.h"
#include "Containers/BitArray.h"
#include "Templates/SharedPointer.h"
#include "Text/VessaTextCultureEntry.h"
#include "UObject/Object.h"

#include <atomic>

class UVessaUIFontData_BaseObject;

UENUM(EVessaTextFlowDirection, uint8, VessaGUI, Auto, LeftToRight, RightToLeft)

struct FVessaShapeChar
{
	// A tab is shaped as a space.
	uint32 CodePoint = 0;
	float Size = 0.f;
	uint8 bBold = 0;
	uint8 bItalic = 0;
	// Takes no part in shaping: no glyphs, no script.
	uint8 bNoShape = 0;
	// A break opportunity lies before the character; segments start only here.
	uint8 bSegmentStart = 0;
	// A shaping run ends before the character.
	uint8 bRunSplit = 0;
	// Code points of the parameters' extra array that follow the character (selectors, joiners);
	// a slice outside the array is ignored.
	int32 ExtraCodePointStart = 0;
	int32 ExtraCodePointCount = 0;
	// Outside the culture list means entry 0.
	uint8 CultureIndex = 0;
};

struct FVessaShapeParams
{
	UVessaUIFontData_BaseObject* Font = nullptr;
	uint8 bKerning = 1;
	uint8 bLigatures = 1;
	uint8 FlowDirection = uint8(EVessaTextFlowDirection::Auto);
	// Null or empty: the engine's current culture. Each entry keeps its resolved language.
	TArray<FVessaTextCultureEntry>* Cultures = nullptr;
	const TArray<int32>* ExtraCodePoints = nullptr;
	uint8 bAllowColorFaces = 1;
};

struct FVessaShapedGlyph
{
	int32 FaceIndex = 0;
	int32 GlyphId = 0;
	int32 CharIndex = 0;
	// Pixels; YOffset positive upwards.
	float XAdvance = 0.f;
	float XOffset = 0.f;
	float YOffset = 0.f;
};

struct FVessaShapedRun
{
	int32 FirstChar = 0;
	int32 EndChar = 0;
	uint8 bRtl = 0;
	uint8 Level = 0;
	int32 FaceIndex = 0;
	float Size = 0.f;
	// HarfBuzz shapes at Size times FaceScale.
	float FaceScale = 1.f;
	uint8 bColorFace = 0;
	uint8 bBold = 0;
	uint8 bSyntheticBold = 0;
	// Visual order, left to right, within the run.
	TArray<FVessaShapedGlyph> Glyphs;
};

struct FVessaShapeCharInfo
{
	// Indices and bits count from the first shaped character.
	TArray<int32> Scripts;
	TBitArray<> OwnScriptBits;
	TBitArray<> WordStartBits;
	// Characters whose cluster shaping may restart at: HarfBuzz marks none of its glyphs unsafe
	// to break.
	TBitArray<> SafeBreakBits;
	// Only ShapeTextRange fills these.
	int32 LastScript = 0;
	uint8 bAnyOwnScript = 0;
	uint8 bContinuesPastRange = 0;

	void Reset()
	{
		Scripts.Reset();
		OwnScriptBits.Reset();
		WordStartBits.Reset();
		SafeBreakBits.Reset();
		LastScript = 0;
		bAnyOwnScript = 0;
		bContinuesPastRange = 0;
	}
};

// A paragraph as ShapeTextRun shapes it, with its bidi levels and per-character answers.
struct FVessaShapedParagraph
{
	TArray<FVessaShapedRun> Runs;
	TArray<uint8> Levels;
	FVessaShapeCharInfo CharInfo;
	uint8 bParagraphRtl = 0;
};
using FVessaShapedParagraphRef = TSharedPtr<const FVessaShapedParagraph, ESPMode::Type::NotThreadSafe>;

struct FVessaShapeRange
{
	int32 First = 0;
	int32 End = 0;
	// Script tag carried into the range; 0 for none.
	int32 CarriedScript = 0;
	uint8 bResolveLeading = 0;
};

// Process-wide; nothing in the system reads them, and flushing the shape cache keeps them.
struct FVessaShapeStatistics
{
	std::atomic<uint64> ShapeCalls{0};
	std::atomic<uint64> CodePointsShaped{0};
	std::atomic<uint64> WordLookups{0};
	std::atomic<uint64> WordHits{0};
	std::atomic<uint64> WordsEvicted{0};
};

namespace VessaUI
{
// False, with every output cleared, without a font, without a HarfBuzz font for face 0 at 16
// pixels, or without characters.
VESSAGUI_API bool ShapeTextRun(const TArray<FVessaShapeChar>& Chars, const FVessaShapeParams& Params, TArray<FVessaShapedRun>& Runs,
	uint8& bParagraphRtl, TArray<uint8>* Levels = nullptr, FVessaShapeCharInfo* CharInfo = nullptr);
// ShapeTextRun with levels and character answers, which the outputs always hold once it answers
// true. The runs are in Runs, or, when OutKept is set, in OutKept's, Runs left empty. On the game
// thread with the word cache on and given room, the same characters shaped again with the same
// parameters, cultures and font state are answered from a memo of the last paragraphs, which is
// emptied whenever the word cache's words or context sets are; a paragraph shaped afresh may be
// kept there, its runs moved into OutKept. A kept paragraph stays valid for as long as it is held.
VESSAGUI_API bool ShapeParagraph(const TArray<FVessaShapeChar>& Chars, const FVessaShapeParams& Params, TArray<FVessaShapedRun>& Runs,
	uint8& bParagraphRtl, TArray<uint8>& Levels, FVessaShapeCharInfo& CharInfo, FVessaShapedParagraphRef& OutKept);
// Empties the memo of shaped paragraphs; on the game thread only.
VESSAGUI_API void ForgetShapedParagraphs();
VESSAGUI_API int32 NumShapedParagraphs();
// Shapes [First, End) with the whole array as context, every level 0. Only on the game thread
// and with the shape cache switched on; false (outputs cleared) otherwise or for a bad range.
VESSAGUI_API bool ShapeTextRange(const TArray<FVessaShapeChar>& Chars, const FVessaShapeParams& Params, const FVessaShapeRange& Range,
	TArray<FVessaShapedRun>& Runs, FVessaShapeCharInfo& CharInfo);
// Empties the runs and keeps their glyph arrays for the thread's next shaping: a caller done
// with its runs gives them back here rather than freeing them.
VESSAGUI_API void ReleaseShapedRuns(TArray<FVessaShapedRun>& Runs);
// Whether cached words of the script carry their neighbouring code points.
VESSAGUI_API bool IsWordCacheScript(uint32 ScriptTag);
VESSAGUI_API FVessaShapeStatistics& GetShapeStatistics();
} // namespace VessaUI
