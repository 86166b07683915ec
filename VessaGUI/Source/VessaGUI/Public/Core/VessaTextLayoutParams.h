#pragma once
// Everything a text is laid out from. The text visual fills a fresh set from its properties; the
// layout holder compares it with the set of the last layout to decide whether to lay out again.
#include "CoreMinimal.h"
#include "Math/Color.h"
#include "UObject/WeakObjectPtr.h"

class UVessaUIFontData_BaseObject;
class UVessaUIRichTextImageData_BaseObject;
class UVessaUIRichTextCustomStyleData;

struct FVessaTextLayoutParams
{
	// After the text transform.
	FString Text;
	// The widget's rectangle less its margins, never below 0.
	float ContentWidth = 0.f;
	float ContentHeight = 0.f;
	// The widget pivot inside the content box, as fractions of it.
	FVector2f PivotOffset = FVector2f(0.f, 0.f);
	// The only member equality ignores: a colour change needs no new layout.
	FColor Color = FColor(255, 255, 255, 255);
	// Letter spacing, line spacing.
	FVector2f FontSpace = FVector2f(0.f, 0.f);
	float FontSize = 16.f;
	// Left.
	uint8 HAlign = 0;
	// Bottom.
	uint8 VAlign = 2;
	// Horizontal overflow.
	uint8 OverflowType = 0;
	// Per-character wrapping allowed.
	uint8 WrappingPolicy = 1;
	uint8 PhraseWrap = 0;
	bool bUseKerning = false;
	uint8 FontStyle = 0;
	bool bUnderline = false;
	bool bStrikethrough = false;
	uint8 TextTransform = 0;
	uint8 FlowDirection = 0;
	// The text's language, else the current culture's name.
	FString Language;
	float TabSize = 8.f;
	uint8 TextJustify = 0;
	uint8 LastLineAlign = 0;
	bool bAutoWrapText = false;
	bool bRichText = false;
	// One bit per tag kind; every tag by default.
	int32 RichTextTagFilterFlags = -1;
	float LineHeightPercentage = 1.0f;
	float WrapTextAt = 0.f;
	float ExpandMeshSize = 0.f;
	float DynamicPixelsPerUnit = 1.0f;
	// 1 without a canvas.
	float CanvasScale = 1.0f;
	// Derived by the text visual from its canvas, its ligature setting and its material.
	bool bWorldSpace = false;
	bool bPixelSnap = false;
	bool bAllowLigatures = false;
	bool bColorFaces = true;
	TWeakObjectPtr<UVessaUIFontData_BaseObject> Font;
	TWeakObjectPtr<UVessaUIRichTextImageData_BaseObject> RichTextImageData;
	TWeakObjectPtr<UVessaUIRichTextCustomStyleData> RichTextCustomStyleData;

	// Every member but the colour.
	VESSAGUI_API bool operator==(const FVessaTextLayoutParams& Other) const;
	bool operator!=(const FVessaTextLayoutParams& Other) const { return !(*this == Other); }
};
