#pragma once
// The rich-text markup of text visuals: tags that switch styles, mark hyperlinks and custom
// spans and place inline images, and the character entities the markup reserves.
#include "CoreMinimal.h"
#include "Core/VessaTextCharStyle.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Math/Color.h"
#include "UObject/Object.h"

// The markup kinds a text can honour, by bit number: kind n is bit n of a text's int32 filter
// (`Flags & (1 << Kind)`), and switch n of the reader's permissions.
UENUM(EVessaUIText_RichTextTagFilterFlags, uint8, VessaGUI, Bold = 0, Italic = 1, Underline = 2, Strikethrough = 3, Size = 4, Color = 5,
	Superscript = 6, Subscript = 7, CustomTag = 8, Image = 9, Hyperlink = 10, Language = 11, Gradient = 12)

enum class EVessaRichTextImageAlign : uint8
{
	Middle = 0,
	Baseline = 1,
	Top = 2,
	Bottom = 3,
};

// One opened custom tag or hyperlink, in opening order.
struct FVessaRichTextTagSpan
{
	FName TagName;
	bool bHyperlink = false;
	int32 FirstElement = 0;
	// -1 while open.
	int32 LastElement = -1;
	bool bClosed = false;
	int32 Priority = 0;
	// Where the tag's '<' stands in the source.
	int32 OpenSourceIndex = 0;
	int32 CloseSourceIndex = -1;
};

// The state of one reading pass over a text.
struct VESSAGUI_API FVessaRichTextReader
{
	static constexpr int32 PermissionCount = 13;

	int32 BoldDepth = 0;
	int32 ItalicDepth = 0;
	int32 UnderlineDepth = 0;
	int32 StrikethroughDepth = 0;
	TArray<float> SizeStack;
	TArray<FColor> ColorStack;
	// 1 superscript, 2 subscript: one stack for both tags.
	TArray<int32> ScriptStack;
	TArray<FName> OpenTagNames;
	TArray<FName> HyperlinkStack;
	TArray<FName> LanguageStack;
	TArray<FName> PaintStack;
	int32 PriorityCounter = 0;
	TArray<int32> BoldPriorities;
	TArray<int32> ItalicPriorities;
	TArray<int32> UnderlinePriorities;
	TArray<int32> StrikethroughPriorities;
	TArray<int32> SizePriorities;
	TArray<int32> ColorPriorities;
	TArray<int32> ScriptPriorities;
	TArray<int32> PaintPriorities;
	// The image of the tag just read.
	FName ImageName;
	float ImageWidth = 0.f;
	float ImageHeight = 0.f;
	uint8 ImageAlign = 0;

	float BaseSize = 0.f;
	FColor BaseColor = FColor(255, 255, 255, 255);
	bool bBaseBold = false;
	bool bBaseItalic = false;
	bool bBaseUnderline = false;
	bool bBaseStrikethrough = false;
	// In the order of EVessaUIText_RichTextTagFilterFlags.
	bool Permissions[PermissionCount] = {true, true, true, true, true, true, true, true, true, true, true, true, true};

	// Reads one tag at Position, where the text holds '<'. On success the position is past the
	// tag, the reader is updated and Style rewritten; on failure nothing changes.
	bool ReadTag(const TCHAR* Text, int32 End, int32& InOutPosition, FVessaTextCharStyle& InOutStyle);
	// What the last tag read opened (1) or closed (2); 0 for a tag of neither kind.
	int32 LastTagEvent = 0;
	FName LastTagName;
	bool bLastTagHyperlink = false;
	int32 LastTagPriority = 0;
	bool IsAllowed(EVessaUIText_RichTextTagFilterFlags Flag) const;
	void ClearImage();

private:
	bool ReadTagForm(const TCHAR* Text, int32 End, int32 Position, int32& OutEnd, FVessaTextCharStyle& InOutStyle);
	void RewriteStyle(FVessaTextCharStyle& InOutStyle) const;
	void SetTagEvent(int32 Event, FName Name, bool bHyperlink, int32 Priority);
	int32 NextPriority() { return ++PriorityCounter; }
};

namespace VessaUI
{
// Empties the reader for a new pass: depths 0, stacks empty (storage kept), no image.
VESSAGUI_API void ResetRichTextState(FVessaRichTextReader& State);
// A character entity at Position ('&'): a decimal or hexadecimal code point or one of six names.
VESSAGUI_API bool DecodeEntity(const TCHAR* Text, int32 End, int32 Position, uint32& OutCodePoint, int32& OutLength);
// A tag value from Start up to the next '>': OutEnd is the index of that '>'.
VESSAGUI_API bool ReadTagName(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd, FName& OutName);
VESSAGUI_API bool ParseMarkupNumber(const TCHAR* Characters, int32 Count, float& OutValue);
VESSAGUI_API bool ReadRgbColor(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd, FColor& OutColor);
VESSAGUI_API bool ReadColorValue(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd, FColor& OutColor);
// OutEnd is the index of the '/' before the closing '>'.
VESSAGUI_API bool ReadImageTag(const TCHAR* Text, int32 End, int32 Start, int32& OutEnd, FName& OutName, float& OutWidth,
	float& OutHeight, uint8& OutAlign);
VESSAGUI_API void CollectSizeModifiers(const FVessaRichTextReader& Reader, TArray<FVessaRichTextSizeModifier>& InOutModifiers);
VESSAGUI_API void ResolveSizeModifiers(float BaseSize, TArray<FVessaRichTextSizeModifier>& InOutModifiers, FVessaTextCharStyle& InOutStyle);
// The colour names the colour tag accepts; false for any other.
VESSAGUI_API bool FindRichTextNamedColor(const FString& Name, FColor& OutColor);
} // namespace VessaUI
