/*
 * Checks how the items of a custom rich text style change a character style, attribute by
 * attribute, with a priority for each call. For bold, ApplyTo takes effect when its priority is
 * above the one recorded, so the order of calls does not matter unless priorities are equal.
 * Further tests cover the metric overrides collected from an item, and the data object that maps
 * tags to items and converts old switches in SetDataMap and PostLoad.
 */
#include "Core/VessaUIRichTextCustomStyleData.h"

#include "Core/VessaTextCharStyle.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
using EBool = EVessaUIRichTextCustomStyleData_BoolType;
using ESize = EVessaUIRichTextCustomStyleData_SizeType;
using EColor = EVessaUIRichTextCustomStyleData_ColorType;
using EScript = EVessaUIRichTextCustomStyleData_SupOrSubType;
using EPaint = EVessaUIRichTextCustomStyleData_PaintType;

// The other attributes stay at their defaults, so the priority cases differ in bold alone.
FVessaUIRichTextCustomStyleItemData Bold(EBool Type)
{
	FVessaUIRichTextCustomStyleItemData Item;
	Item.boldType = Type;
	return Item;
}
} // namespace

TEST(VessaRichTextCustomStyle, HigherPriorityWinsInEitherOrderAndTiesKeepTheFirst)
{
	const FName Tag(TEXT("b"));
	FVessaTextCharStyle HighFirst;
	Bold(EBool::On).ApplyTo(HighFirst, 2, Tag);
	Bold(EBool::Off).ApplyTo(HighFirst, 1, Tag);
	EXPECT_TRUE(HighFirst.bBold);
	EXPECT_EQ(HighFirst.BoldPriority, 2);

	FVessaTextCharStyle LowFirst;
	Bold(EBool::Off).ApplyTo(LowFirst, 1, Tag);
	Bold(EBool::On).ApplyTo(LowFirst, 2, Tag);
	EXPECT_TRUE(LowFirst.bBold);

	FVessaTextCharStyle Tie;
	Bold(EBool::On).ApplyTo(Tie, 3, Tag);
	// 3 is not above 3, so the earlier call stands.
	Bold(EBool::Off).ApplyTo(Tie, 3, Tag);
	EXPECT_TRUE(Tie.bBold);

	FVessaTextCharStyle Keep;
	// If this call recorded its 5, a later tag with a lower priority could no longer set bold.
	Bold(EBool::KeepOrigin).ApplyTo(Keep, 5, Tag);
	EXPECT_EQ(Keep.BoldPriority, 0) << "an attribute the tag keeps is not claimed";
}

TEST(VessaRichTextCustomStyle, SizeScriptAndColour)
{
	FVessaUIRichTextCustomStyleItemData Smaller;
	Smaller.sizeType = ESize::SizeValueAsAdditional;
	Smaller.size = -4;
	FVessaUIRichTextCustomStyleItemData Sup;
	Sup.supOrSub = EScript::Superscript;
	FVessaUIRichTextCustomStyleItemData Sub;
	Sub.supOrSub = EScript::Subscript;

	FVessaTextCharStyle Style;
	Style.FontSize = 20.f;
	Smaller.ApplyTo(Style, 1, NAME_None);
	// The size is an addition here: 20 - 4 = 16.
	EXPECT_EQ(Style.FontSize, 16.f);
	// Size and script have separate priorities, so this second call at 1 is no tie. It works on
	// the reduced size: 16 * 2 / 3 = 13.33.
	Sup.ApplyTo(Style, 1, NAME_None);
	EXPECT_FLOAT_EQ(Style.FontSize, 13.333333f);
	EXPECT_FLOAT_EQ(Style.BaselineOffset, 6.333333f);
	EXPECT_EQ(Style.ScriptShift, 1);

	FVessaTextCharStyle Low;
	Low.FontSize = 10.f;
	Sub.ApplyTo(Low, 1, NAME_None);
	// ScriptShift is 1 for superscript and 2 for subscript; the baseline offset is positive for
	// the first and negative for the second.
	EXPECT_EQ(Low.ScriptShift, 2);
	EXPECT_FLOAT_EQ(Low.BaselineOffset, -3.f);

	FVessaUIRichTextCustomStyleItemData Multiply;
	Multiply.colorType = EColor::Multiply;
	Multiply.color = FColor(128, 128, 128, 255);
	FVessaTextCharStyle Tinted;
	Tinted.Color = FColor(10, 20, 30, 255);
	// No tag has set a colour yet, so the factor is kept as a tint and the colour stays untouched.
	Multiply.ApplyTo(Tinted, 1, NAME_None);
	EXPECT_EQ(Tinted.Color, FColor(10, 20, 30, 255));
	EXPECT_TRUE(Tinted.bHasTint);
	EXPECT_FALSE(Tinted.bHasColor);
	EXPECT_EQ(Tinted.Tint, FColor(128, 128, 128, 255));

	FVessaUIRichTextCustomStyleItemData Replace;
	Replace.colorType = EColor::Replace;
	Replace.color = FColor(200, 100, 51, 255);
	FVessaTextCharStyle Coloured = Tinted;
	// Replacing the colour drops the tint gathered so far and resets it to white. From then on a
	// multiply goes straight into the colour.
	Replace.ApplyTo(Coloured, 2, NAME_None);
	EXPECT_EQ(Coloured.Color, FColor(200, 100, 51, 255));
	EXPECT_FALSE(Coloured.bHasTint);
	EXPECT_EQ(Coloured.Tint, FColor(255, 255, 255, 255));
	Multiply.ApplyTo(Coloured, 3, NAME_None);
	// 200 * 128 / 255 = 100.39, 100 * 128 / 255 = 50.19, 51 * 128 / 255 = 25.6: truncated.
	EXPECT_EQ(Coloured.Color, FColor(100, 50, 25, 255));
}

TEST(VessaRichTextCustomStyle, PaintAndMetricOverrides)
{
	FVessaUIRichTextCustomStyleItemData Paint;
	Paint.paintType = EPaint::Set;
	FVessaTextCharStyle Style;
	Style.bPaintOff = 1;
	// The item names no paint of its own; the tag becomes the key. Setting a paint also clears the
	// off flag set above.
	Paint.ApplyTo(Style, 1, FName(TEXT("gold")));
	EXPECT_EQ(Style.PaintKey, FName(TEXT("gold")));
	EXPECT_EQ(Style.bPaintOff, 0);
	FVessaUIRichTextCustomStyleItemData Off;
	Off.paintType = EPaint::None;
	Off.ApplyTo(Style, 2, FName(TEXT("plain")));
	EXPECT_TRUE(Style.PaintKey.IsNone());
	EXPECT_EQ(Style.bPaintOff, 1);

	TArray<FVessaRichTextSizeModifier> Overrides;
	FVessaUIRichTextCustomStyleItemData Neither;
	// Bold alone yields no metric override, though the item does change the style.
	Neither.boldType = EBool::On;
	Neither.CollectMetricOverrides(4, Overrides);
	EXPECT_TRUE(Overrides.IsEmpty());
	FVessaUIRichTextCustomStyleItemData Both;
	Both.sizeType = ESize::SizeValueAsAdditional;
	Both.size = 3;
	// None is a choice and not the same as leaving the script alone: it yields an override with
	// script 0, after the one for the size.
	Both.supOrSub = EScript::None;
	Both.CollectMetricOverrides(4, Overrides);
	ASSERT_EQ(Overrides.Num(), 2);
	EXPECT_TRUE(Overrides[0].bIsSize);
	EXPECT_TRUE(Overrides[0].bRelative);
	EXPECT_EQ(Overrides[0].Size, 3.f);
	EXPECT_EQ(Overrides[0].Priority, 4);
	EXPECT_FALSE(Overrides[1].bIsSize);
	EXPECT_EQ(Overrides[1].Script, 0);
}

TEST(VessaRichTextCustomStyle, LegacySwitchesMoveIntoTheirTypes)
{
	UVessaUIRichTextCustomStyleData* Data = NewObject<UVessaUIRichTextCustomStyleData>(GetTransientPackage());
	int32 Changes = 0;
	Data->OnDataChange.AddLambda([&Changes] { ++Changes; });

	FVessaUIRichTextCustomStyleItemData Old;
	Old.italic = true;
	// Both the old switch and the newer type are set. The type wins and the switch is cleared,
	// whereas bold, with no type chosen, turns into On.
	Old.italicType = EBool::Off;
	Old.bold = true;
	TMap<FName, FVessaUIRichTextCustomStyleItemData> Map;
	Map.Add(FName(TEXT("old")), Old);
	Data->SetDataMap(Map);
	EXPECT_EQ(Changes, 1);
	const FVessaUIRichTextCustomStyleItemData& Converted = Data->DataMap[FName(TEXT("old"))];
	EXPECT_FALSE(Converted.italic);
	EXPECT_EQ(Converted.italicType, EBool::Off) << "a type already chosen stays";
	EXPECT_FALSE(Converted.bold);
	EXPECT_EQ(Converted.boldType, EBool::On);

	Data->SetDataMap(Data->DataMap);
	EXPECT_EQ(Changes, 1) << "given its own map it does nothing";

	// Written straight into the map, past the conversion in SetDataMap, so it is left to PostLoad
	// to convert it.
	Data->DataMap[FName(TEXT("old"))].underline = true;
	Data->PostLoad();
	EXPECT_EQ(Data->DataMap[FName(TEXT("old"))].underlineType, EBool::On);
}
