#pragma once
// Named style overrides for rich-text tags: a tag covering a character changes bold, italic,
// underline, strikethrough, size, colour, script position or paint, the higher tag priority
// winning per attribute.
#include "CoreMinimal.h"
#include "Core/VessaTextPaint.h"
#include "Engine/DataAsset.h"
#include "Math/Color.h"

struct FVessaTextCharStyle;

UENUM(EVessaUIRichTextCustomStyleData_BoolType, uint8, VessaGUI, KeepOrigin, On, Off)
UENUM(EVessaUIRichTextCustomStyleData_SizeType, uint8, VessaGUI, KeepOrigin, SizeValue, SizeValueAsAdditional)
UENUM(EVessaUIRichTextCustomStyleData_ColorType, uint8, VessaGUI, KeepOrigin, Replace, Multiply)
UENUM(EVessaUIRichTextCustomStyleData_SupOrSubType, uint8, VessaGUI, KeepOrigin, None, Superscript, Subscript)
UENUM(EVessaUIRichTextCustomStyleData_PaintType, uint8, VessaGUI, KeepOrigin, Set, None)

// An override of the glyph metrics: a size (set or added) or a script position.
struct FVessaRichTextSizeModifier
{
	int32 Priority = 0;
	bool bIsSize = false;
	bool bRelative = false;
	float Size = 0.f;
	// 0 none, 1 superscript, 2 subscript.
	int32 Script = 0;
};

struct VESSAGUI_API FVessaUIRichTextCustomStyleItemData
{
	USTRUCT_BODY(FVessaUIRichTextCustomStyleItemData, VessaGUI)

	UPROPERTY(boldType, CPF_Edit)
	EVessaUIRichTextCustomStyleData_BoolType boldType = EVessaUIRichTextCustomStyleData_BoolType::KeepOrigin;
	UPROPERTY(italicType, CPF_Edit)
	EVessaUIRichTextCustomStyleData_BoolType italicType = EVessaUIRichTextCustomStyleData_BoolType::KeepOrigin;
	UPROPERTY(underlineType, CPF_Edit)
	EVessaUIRichTextCustomStyleData_BoolType underlineType = EVessaUIRichTextCustomStyleData_BoolType::KeepOrigin;
	UPROPERTY(strikethroughType, CPF_Edit)
	EVessaUIRichTextCustomStyleData_BoolType strikethroughType = EVessaUIRichTextCustomStyleData_BoolType::KeepOrigin;
	// Switches of older assets, turned into the types above on load.
	UPROPERTY(bold)
	bool bold = false;
	UPROPERTY(italic)
	bool italic = false;
	UPROPERTY(underline)
	bool underline = false;
	UPROPERTY(strikethrough)
	bool strikethrough = false;
	UPROPERTY(sizeType, CPF_Edit)
	EVessaUIRichTextCustomStyleData_SizeType sizeType = EVessaUIRichTextCustomStyleData_SizeType::KeepOrigin;
	UPROPERTY(size, CPF_Edit)
	int32 size = 0;
	UPROPERTY(colorType, CPF_Edit)
	EVessaUIRichTextCustomStyleData_ColorType colorType = EVessaUIRichTextCustomStyleData_ColorType::KeepOrigin;
	UPROPERTY(color, CPF_Edit)
	FColor color = FColor(255, 255, 255, 255);
	UPROPERTY(supOrSub, CPF_Edit)
	EVessaUIRichTextCustomStyleData_SupOrSubType supOrSub = EVessaUIRichTextCustomStyleData_SupOrSubType::KeepOrigin;
	UPROPERTY(paintType, CPF_Edit)
	EVessaUIRichTextCustomStyleData_PaintType paintType = EVessaUIRichTextCustomStyleData_PaintType::KeepOrigin;
	UPROPERTY(paint, CPF_Edit)
	FVessaTextPaint paint;

	// Changes each attribute whose priority in the style is below this one, and raises it.
	void ApplyTo(FVessaTextCharStyle& Style, int32 Priority, FName TagName) const;
	// Appends the size and script overrides, which change glyph metrics.
	void CollectMetricOverrides(int32 Priority, TArray<FVessaRichTextSizeModifier>& OutOverrides) const;
	// Moves the legacy switches into their types; a type already chosen stays.
	void ConvertLegacySwitches();
};

class VESSAGUI_API UVessaUIRichTextCustomStyleData : public UDataAsset
{
	UCLASS_BODY(UVessaUIRichTextCustomStyleData, UDataAsset, VessaGUI)

public:
	DECLARE_MULTICAST_DELEGATE(FOnDataChange);
	// Texts using the asset lay out again when they hear it.
	FOnDataChange OnDataChange;

	UPROPERTY(DataMap, CPF_Edit)
	TMap<FName, FVessaUIRichTextCustomStyleItemData> DataMap;

	UFUNCTION(GetDataMap, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TMap<FName, FVessaUIRichTextCustomStyleItemData> GetDataMap() const { return DataMap; }
	UFUNCTION(SetDataMap, FUNC_BlueprintCallable, "InDataMap")
	void SetDataMap(const TMap<FName, FVessaUIRichTextCustomStyleItemData>& InDataMap);

	void PostLoad() override;
};
