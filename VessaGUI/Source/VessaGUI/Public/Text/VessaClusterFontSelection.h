#pragma once
// Which face of a font draws a grapheme cluster: the font itself, one of its fallbacks or a
// style face, chosen by the fallbacks' ranges and cultures and by emoji presentation. The text
// shaper and the fonts' own character lookup both choose through here.
#include "CoreMinimal.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Templates/Function.h"

struct FVessaClusterFontRequest
{
	// The cluster's code points; the first one decides which faces are candidates.
	const int32* CodePoints = nullptr;
	int32 CodePointCount = 0;
	// The styled face (bold, italic) to try first; 0 for none.
	int32 PreferredFace = 0;
	// The culture names of the cluster's language, most specific first.
	const FString* CultureNames = nullptr;
	int32 CultureNameCount = 0;
	bool bWantEmoji = false;
	bool bAllowColorFaces = true;
};

struct FVessaClusterFontChoice
{
	int32 Face = 0;
	// Every code point of the cluster has a glyph in Face.
	bool bCoversCluster = false;
	// A face with a glyph for the first code point was found.
	bool bFound = false;
	bool bColorFace = false;
	bool operator==(const FVessaClusterFontChoice&) const = default;
};

namespace VessaUI
{
// Face count is the number of faces the table describes (the font and its fallbacks); the
// preferred face may lie beyond it.
VESSAGUI_API FVessaClusterFontChoice SelectClusterFace(const FVessaFontFallbackChain& FaceTable, int32 FaceCount,
	const FVessaClusterFontRequest& Request, TFunctionRef<bool(int32 Face, int32 CodePoint)> HasGlyph,
	TFunctionRef<bool(int32 Face)> IsColorFace);
// The selection over a font's own face table with its own glyph tests; a cluster that no face
// has is recorded as missing.
VESSAGUI_API FVessaClusterFontChoice ChooseFaceForCodePoints(UVessaUIFontData_BaseObject* Font, const FVessaClusterFontRequest& Request);
// Records that a font lacks a character. Controls, white space, joiners, variation selectors
// and tags are never recorded; only a font's first recorded character is reported in the log.
VESSAGUI_API void NoteMissingCharacter(const UVessaUIFontData_BaseObject* Font, int32 CodePoint);
VESSAGUI_API bool HasNotedMissingCharacter(const UVessaUIFontData_BaseObject* Font);
} // namespace VessaUI
