/*
 * Folds the styling each rich text tag asks for into a character style, and lists its size and
 * script choices as records. An asset maps tag names to item data, and ApplyTo writes one item
 * into a style. Bold, size, colour, script and the other groups each carry their own priority
 * there, so a later tag changes a group only when its priority is higher. Old on/off flags are
 * turned into typed switches when the map is set or loaded.
 */
#include "Core/VessaUIRichTextCustomStyleData.h"

#include "Core/VessaTextCharStyle.h"

namespace
{
using EBoolType = EVessaUIRichTextCustomStyleData_BoolType;

// The float nearest 1/255, as the renderer's colour products use it.
constexpr float ByteToUnitUIRichTextCustomStyleData = 0.003921569f;

// The product is cut, not rounded: 128 times 128 gives 64.25 and returns 64. The constant lies
// just above 1/255, so multiplying by 255 returns the other channel unchanged.
uint8 MultiplyChannel(uint8 A, uint8 B)
{
	return uint8(float(uint32(A) * uint32(B)) * ByteToUnitUIRichTextCustomStyleData);
}

FColor Multiply(const FColor& A, const FColor& B)
{
	return FColor(MultiplyChannel(A.R, B.R), MultiplyChannel(A.G, B.G), MultiplyChannel(A.B, B.B),
		MultiplyChannel(A.A, B.A));
}

// KeepOrigin neither writes nor claims the priority, so a weaker tag can still decide later. An
// equal priority loses: with 2 recorded, another 2 is ignored and a 3 gets through.
void ApplySwitch(EBoolType Type, bool& Value, int32& CurrentPriority, int32 Priority)
{
	if (Type == EBoolType::KeepOrigin || CurrentPriority >= Priority)
	{
		return;
	}
	Value = Type == EBoolType::On;
	CurrentPriority = Priority;
}

// Clearing the old flag makes a second run a no-op. An explicit type beats the flag; only
// KeepOrigin becomes On.
void ConvertSwitch(bool& Legacy, EBoolType& Type)
{
	if (!Legacy)
	{
		return;
	}
	Legacy = false;
	if (Type == EBoolType::KeepOrigin)
	{
		Type = EBoolType::On;
	}
}
} // namespace

void FVessaUIRichTextCustomStyleItemData::ApplyTo(FVessaTextCharStyle& Style, int32 Priority, FName TagName) const
{
	ApplySwitch(boldType, Style.bBold, Style.BoldPriority, Priority);
	ApplySwitch(italicType, Style.bItalic, Style.ItalicPriority, Priority);
	ApplySwitch(underlineType, Style.bUnderline, Style.UnderlinePriority, Priority);
	ApplySwitch(strikethroughType, Style.bStrikethrough, Style.StrikethroughPriority, Priority);

	// Size must be settled before the script block, which scales whatever FontSize holds by then.
	// The additional form adds to it: 24 with a size of 4 becomes 28.
	if (sizeType != EVessaUIRichTextCustomStyleData_SizeType::KeepOrigin && Style.SizePriority < Priority)
	{
		Style.FontSize = sizeType == EVessaUIRichTextCustomStyleData_SizeType::SizeValue ? float(size)
																						  : Style.FontSize + float(size);
		Style.SizePriority = Priority;
	}

	if (colorType != EVessaUIRichTextCustomStyleData_ColorType::KeepOrigin && Style.ColorPriority < Priority)
	{
		// Replacing drops the tint gathered so far. A multiply goes into the colour if the style
		// has one, otherwise it collects in Tint.
		if (colorType == EVessaUIRichTextCustomStyleData_ColorType::Replace)
		{
			Style.Color = color;
			Style.bHasColor = true;
			Style.bHasTint = false;
			Style.Tint = FColor(255, 255, 255, 255);
		}
		else if (Style.bHasColor)
		{
			Style.Color = Multiply(Style.Color, color);
		}
		else
		{
			Style.Tint = Multiply(Style.Tint, color);
			Style.bHasTint = true;
		}
		Style.ColorPriority = Priority;
	}

	if (supOrSub != EVessaUIRichTextCustomStyleData_SupOrSubType::KeepOrigin && Style.ScriptPriority < Priority)
	{
		const float Size = Style.FontSize;
		// At size 24 a superscript becomes 20 high with offset 9, a subscript 20 with offset -5.8.
		// The default case leaves FontSize alone.
		switch (supOrSub)
		{
		case EVessaUIRichTextCustomStyleData_SupOrSubType::Superscript:
			Style.ScriptShift = 1;
			Style.FontSize = Size * 0.8333333f;
			Style.BaselineOffset = Size * 0.33333334f + 1.f;
			break;
		case EVessaUIRichTextCustomStyleData_SupOrSubType::Subscript:
			Style.ScriptShift = 2;
			Style.FontSize = Size * 0.8333333f;
			Style.BaselineOffset = -1.f - Size * 0.2f;
			break;
		default:
			Style.ScriptShift = 0;
			Style.BaselineOffset = 0.f;
			break;
		}
		Style.ScriptPriority = Priority;
	}

	// Keep this block last: the return for a nameless tag skips whatever follows, and it leaves
	// PaintPriority unclaimed.
	if (paintType != EVessaUIRichTextCustomStyleData_PaintType::KeepOrigin && Style.PaintPriority < Priority)
	{
		if (paintType == EVessaUIRichTextCustomStyleData_PaintType::Set)
		{
			// A tag without a name has nothing to look its paint up by.
			if (TagName.IsNone())
			{
				return;
			}
			Style.PaintKey = TagName;
			Style.bPaintOff = 0;
		}
		else
		{
			Style.PaintKey = NAME_None;
			Style.bPaintOff = 1;
		}
		Style.PaintPriority = Priority;
	}
}

// No priority test happens here; each record carries its priority instead, and KeepOrigin adds no
// record.
void FVessaUIRichTextCustomStyleItemData::CollectMetricOverrides(
	int32 Priority, TArray<FVessaRichTextSizeModifier>& OutOverrides) const
{
	if (sizeType != EVessaUIRichTextCustomStyleData_SizeType::KeepOrigin)
	{
		FVessaRichTextSizeModifier& Size = OutOverrides.AddDefaulted_GetRef();
		Size.Priority = Priority;
		Size.bIsSize = true;
		Size.bRelative = sizeType == EVessaUIRichTextCustomStyleData_SizeType::SizeValueAsAdditional;
		Size.Size = float(size);
	}
	if (supOrSub != EVessaUIRichTextCustomStyleData_SupOrSubType::KeepOrigin)
	{
		FVessaRichTextSizeModifier& Script = OutOverrides.AddDefaulted_GetRef();
		Script.Priority = Priority;
		Script.Script = supOrSub == EVessaUIRichTextCustomStyleData_SupOrSubType::Superscript ? 1
			: supOrSub == EVessaUIRichTextCustomStyleData_SupOrSubType::Subscript			? 2
																							: 0;
	}
}

void FVessaUIRichTextCustomStyleItemData::ConvertLegacySwitches()
{
	ConvertSwitch(bold, boldType);
	ConvertSwitch(italic, italicType);
	ConvertSwitch(underline, underlineType);
	ConvertSwitch(strikethrough, strikethroughType);
}

void UVessaUIRichTextCustomStyleData::SetDataMap(const TMap<FName, FVessaUIRichTextCustomStyleItemData>& InDataMap)
{
	if (&InDataMap == &DataMap)
	{
		return;
	}
	DataMap = InDataMap;
	for (auto& Pair : DataMap)
	{
		// Converted before the broadcast, so listeners find only typed switches.
		Pair.Value.ConvertLegacySwitches();
	}
	OnDataChange.Broadcast();
}

void UVessaUIRichTextCustomStyleData::PostLoad()
{
	Super::PostLoad();
	for (auto& Pair : DataMap)
	{
		Pair.Value.ConvertLegacySwitches();
	}
}
