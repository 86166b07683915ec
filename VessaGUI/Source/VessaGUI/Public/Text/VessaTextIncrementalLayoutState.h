#pragma once
// What a text's last layout found, kept by its holder so that the next layout of an edited text
// can take over the parts the edit did not touch.
#include "CoreMinimal.h"
#include "Containers/BitArray.h"
#include "Core/VessaTextCharStyle.h"
#include "Core/VessaTextLayoutParams.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Templates/UniquePtr.h"
#include "Text/VessaRichTextReader.h"
#include "Text/VessaTextBits.h"
#include "Text/VessaTextCultureEntry.h"
#include "Text/VessaTextElement.h"
#include "Text/VessaTextLayoutResult.h"
#include "Text/VessaTextLineRecords.h"
#include "UObject/WeakObjectPtr.h"

class UTexture;
class UVessaUIFontEmojiData;
class UVessaUIRichTextImageData_BaseObject;

// The font setup a kept state was made under; a layout under another setup does not use it.
struct FVessaTextFontEnvironment
{
	TWeakObjectPtr<UVessaUIFontData_BaseObject> Font;
	TWeakObjectPtr<UTexture> FontTexture;
	TWeakObjectPtr<UVessaUIFontEmojiData> EmojiData;
	TWeakObjectPtr<UVessaUIRichTextImageData_BaseObject> RichTextImageData;
	// The font's combined revision of itself and its fallbacks, and its face count.
	uint32 FontRevision = 0;
	int32 FaceCount = 0;
	uint64 FaceListHash = 0;
	float EffectiveFontSize = 0.f;
	float FontSizeLimit = 0.f;
	float LetterSpacing = 0.f;
	float TabSize = 0.f;
	float ExpandMeshSize = 0.f;
	float CanvasScale = 0.f;
	float DynamicPixelsPerUnit = 0.f;
	float ItalicShear = 0.f;
	uint8 bPixelSnap = 0;
	uint8 bWorldSpace = 0;
	uint8 bScaledRaster = 0;
	uint8 bKerning = 0;
	uint8 bLigatures = 0;
	uint8 bComplexShaping = 0;
	uint8 bRichText = 0;
	uint8 bColorFaces = 0;
	int32 RichTextTagFilterFlags = 0;
	uint8 FlowDirection = 0;
	uint8 PhraseWrap = 0;
	uint8 HAlign = 0;
	uint8 TextJustify = 0;
	uint8 LastLineAlign = 0;
	FString Language;
	FString CurrentCulture;

	VESSAGUI_API bool operator==(const FVessaTextFontEnvironment& Other) const;
	bool operator!=(const FVessaTextFontEnvironment& Other) const { return !(*this == Other); }
};

// One entry of the kept glyph-metrics cache: a glyph's final metrics at one size, in the kept
// glyph metrics pool.
struct FVessaTextGlyphMetricsEntry
{
	int32 Face = 0;
	int32 GlyphId = 0;
	float Scale = 0.f;
	uint8 bSyntheticBold = 0;
	uint8 bColorFace = 0;
	int32 MetricsIndex = FVessaTextGlyphMetricsPool::NoMetrics;
};

struct FVessaTextIncrementalLayoutState
{
	// The rest describes a finished layout.
	bool bValid = false;
	FVessaTextFontEnvironment FontEnvironment;
	// The faces that layout used (complex shaping only) and each one's identity then.
	TArray<int32> FaceIds;
	TArray<FVessaFontIdentity> FaceIdentities;
	// That layout's parameters; Text is the previous text.
	FVessaTextLayoutParams Params;
	// The length of the previous text in UTF-16 units.
	int32 TextLength = 0;
	TArray<FVessaTextElement> Elements;
	FVessaTextBits ElementBits;
	FString ElementText;
	TArray<int32> ElementTextOffsets;
	TArray<int32> ElementCodePoints;
	TArray<FVessaTextElementRecord> ElementRecords;
	// The style table the records index.
	TArray<FVessaTextCharStyle> ElementStyles;
	TArray<FVessaTextGlyph> Glyphs;
	// What the glyphs' metrics indices name. A layout takes it over and gives it back with the
	// glyphs; it only grows while the state lives, so a kept index stays good.
	FVessaTextGlyphMetricsPool GlyphMetrics;
	FVessaTextBits ClusterStartBits;
	FVessaTextBits UnitStartBits;
	bool bHasLineBreakBits = false;
	bool bHasWordBreakBits = false;
	FVessaTextBits LineBreakBits;
	FVessaTextBits WordBreakBits;
	FVessaTextBits BreakOpportunityBits;
	TArray<FVessaTextParagraph> Paragraphs;
	TArray<FVessaTextLineSegment> LineSegments;
	// Kept paragraphs with provisional glyphs: the incremental parse is refused while any.
	int32 ProvisionalParagraphCount = 0;
	TArray<FVessaRichTextTagSpan> TagSpans;
	FVessaTextCharStyle FinalStyle;
	bool bEndsWithTag = false;
	bool bHasMarkupPaint = false;
	TArray<FVessaTextCultureEntry> Cultures;
	TMap<FName, uint8> CultureIndexCache;
	TArray<int32> SpecialElements;
	// One per entry of SpecialElements.
	TArray<FVessaTextSpecialBox> SpecialBoxes;
	TArray<FVessaTextGlyphMetricsEntry> GlyphMetricsCache;

	// A copy of the display list, kept by the full hand-off for reusing kept lines.
	bool bDisplayListCopyValid = false;
	TArray<FVessaTextLineLayout> LineLayouts;
	TArray<FVessaTextDisplayGlyph> DisplayGlyphs;
	// The looks the copied glyphs name.
	TArray<FVessaTextGlyphLook> DisplayLooks;
	TArray<TArray<FVessaTextCaretStop>> Lines;
	TArray<FVessaUIText_RichTextImageTag> ImageTags;
	TArray<FVessaUIText_Emoji> Emojis;
	TArray<FVessaTextSegment> Segments;
	// The result itself is the display list: kept by the in-place hand-off.
	bool bDisplayListInPlaceValid = false;
	const FVessaTextLayoutResult* ResultOwner = nullptr;
	uint64 ResultSerial = 0;
	// Positions before placement, one per item of the matching result array (caret stops of all
	// lines together).
	TArray<FVector2f> UnplacedGlyphPositions;
	TArray<FVector2f> UnplacedCaretPositions;
	TArray<FVector2D> UnplacedImagePositions;
	TArray<FVector2D> UnplacedEmojiPositions;
	TArray<FVector2f> UnplacedSegmentX;

	const FVessaTextCharStyle& StyleOf(const FVessaTextElementRecord& Record) const { return ElementStyles[Record.StyleIndex]; }
	// The source index a caret stop of a rich text's element reported.
	int32 CaretSourceIndex(int32 Element) const
	{
		return VessaUI::CaretSourceIndexOf(Elements, ElementRecords, SpecialElements, SpecialBoxes, Element);
	}
	// Null for an element that is neither an image nor an emoji.
	const FVessaTextSpecialBox* SpecialBoxOf(int32 Element) const { return VessaUI::FindSpecialBox(SpecialElements, SpecialBoxes, Element); }
	const FVessaUIFontEmojiDataItem* EmojiEntryOf(int32 Element) const { return VessaUI::FindEmojiEntry(SpecialElements, SpecialBoxes, Element); }
	// Between layouts only: while a layout runs the pool is the layout's.
	const FVessaGlyphMetrics& MetricsOf(const FVessaTextGlyph& Glyph) const { return GlyphMetrics[Glyph.MetricsIndex]; }
};

namespace VessaUI
{
// The console variable "VessaGUI.Text.IncrementalLayout": 0 turns every kept state off.
VESSAGUI_API bool IsIncrementalLayoutEnabled();
VESSAGUI_API void CreateIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box);
VESSAGUI_API void DestroyIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box);
// Empties the state in place: the next layout starts from nothing but the state stays allocated.
VESSAGUI_API void ResetIncrementalLayoutState(FVessaTextIncrementalLayoutState& State);
VESSAGUI_API void DiscardIncrementalLayoutState(TUniquePtr<FVessaTextIncrementalLayoutState>& Box);
} // namespace VessaUI
