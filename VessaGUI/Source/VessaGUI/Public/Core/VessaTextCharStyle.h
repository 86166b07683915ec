#pragma once
// The style snapshot every laid-out element of a text carries: what the markup and the custom
// styles in force make of the text's base style at that character.
#include "CoreMinimal.h"
#include "Math/Color.h"

struct FVessaTextCharStyle
{
	bool bBold = false;
	bool bItalic = false;
	bool bUnderline = false;
	bool bStrikethrough = false;
	// At least 0.
	float FontSize = 0.f;
	// The base colour while no colour tag is open.
	FColor Color = FColor(255, 255, 255, 255);
	// A colour tag, or a custom style colour, is in force.
	bool bHasColor = false;
	// A custom style multiplied a colour while no colour was in force; Tint holds the product.
	bool bHasTint = false;
	FColor Tint = FColor(255, 255, 255, 255);
	// 0 none, 1 superscript, 2 subscript: the last one applied.
	int32 ScriptShift = 0;
	// Positive upwards.
	float BaselineOffset = 0.f;
	// Priority of the tag that set each attribute; 0 is the base value.
	int32 BoldPriority = 0;
	int32 ItalicPriority = 0;
	int32 UnderlinePriority = 0;
	int32 StrikethroughPriority = 0;
	int32 SizePriority = 0;
	int32 ColorPriority = 0;
	int32 ScriptPriority = 0;
	// 0 none, 1 a hyperlink or custom tag opened just before, 2 one closed.
	int32 TagEvent = 0;
	FName TagName;
	bool bTagIsHyperlink = false;
	int32 TagPriority = 0;
	// Set only on an image placeholder; a size of 0 is not given.
	FName ImageName;
	float ImageWidth = 0.f;
	float ImageHeight = 0.f;
	uint8 ImageAlign = 0;
	FName Language;
	// The innermost open gradient name, or the custom tag whose style sets a paint.
	FName PaintKey;
	int32 PaintPriority = 0;
	// A custom style switched the paint off.
	int32 bPaintOff = 0;
	int32 SourceIndex = 0;
};
