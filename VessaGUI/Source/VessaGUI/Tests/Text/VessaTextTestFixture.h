#pragma once
// Layouts of real fonts for the text engine's tests: the Debian fixture fonts as bitmap fonts,
// and a context built and run by the test so that every phase's output can be read.
#include "Assets/VessaUISpriteData.h"
#include "CoreMinimal.h"
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaUIFontEmojiData.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Internationalization/Internationalization.h"
#include "RHI.h"
#include "Text/VessaTextLayoutContext.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

inline const TCHAR* DejaVuSansBoldPath = TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
inline const TCHAR* NotoColorEmojiPath = TEXT("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
inline const TCHAR* NotoNaskhArabicPath = TEXT("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf");
inline const TCHAR* NotoSansThaiPath = TEXT("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf");
inline const TCHAR* NotoSansDevanagariPath = TEXT("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf");
inline const TCHAR* DroidFallbackPath = TEXT("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf");

// UTF-16 text of code points, supplementary ones as surrogate pairs.
inline FString Utf16(std::initializer_list<uint32> CodePoints)
{
	FString Out;
	for (const uint32 C : CodePoints)
	{
		if (C >= 0x10000)
		{
			Out.AppendChar(TCHAR(0xD800 + ((C - 0x10000) >> 10)));
			Out.AppendChar(TCHAR(0xDC00 + ((C - 0x10000) & 0x3FF)));
		}
		else
		{
			Out.AppendChar(TCHAR(C));
		}
	}
	return Out;
}

// Emoji data whose entries are sprites of the given sizes, keyed by their texts.
inline UVessaUIFontEmojiData* EmojiDataWith(std::initializer_list<TPair<FString, FIntPoint>> Items)
{
	UVessaUIFontEmojiData* Data = NewObject<UVessaUIFontEmojiData>();
	for (const TPair<FString, FIntPoint>& Item : Items)
	{
		UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>();
		Sprite->SpriteInfo.Width = uint16(Item.Value.X);
		Sprite->SpriteInfo.Height = uint16(Item.Value.Y);
		Sprite->SetInitialized(true);
		FVessaUIFontEmojiDataItem Entry;
		Entry.Frames.Add(Sprite);
		Data->DataMap.Add(UVessaUIFontEmojiData::MakeKeyFromText(Item.Key), Entry);
	}
	return Data;
}

// Two element styles alike in every field but the source index, which a record keeps apart.
inline bool SameCharStyle(const FVessaTextCharStyle& A, const FVessaTextCharStyle& B)
{
	return A.bBold == B.bBold && A.bItalic == B.bItalic && A.bUnderline == B.bUnderline && A.bStrikethrough == B.bStrikethrough &&
		A.FontSize == B.FontSize && A.Color == B.Color && A.bHasColor == B.bHasColor && A.bHasTint == B.bHasTint && A.Tint == B.Tint &&
		A.ScriptShift == B.ScriptShift && A.BaselineOffset == B.BaselineOffset && A.BoldPriority == B.BoldPriority &&
		A.ItalicPriority == B.ItalicPriority && A.UnderlinePriority == B.UnderlinePriority && A.StrikethroughPriority == B.StrikethroughPriority &&
		A.SizePriority == B.SizePriority && A.ColorPriority == B.ColorPriority && A.ScriptPriority == B.ScriptPriority &&
		A.TagEvent == B.TagEvent && A.TagName == B.TagName && A.bTagIsHyperlink == B.bTagIsHyperlink && A.TagPriority == B.TagPriority &&
		A.ImageName == B.ImageName && A.ImageWidth == B.ImageWidth && A.ImageHeight == B.ImageHeight && A.ImageAlign == B.ImageAlign &&
		A.Language == B.Language && A.PaintKey == B.PaintKey && A.PaintPriority == B.PaintPriority && A.bPaintOff == B.bPaintOff;
}

// Whether a fixture face has a glyph for a character, read straight through FreeType.
inline bool FixtureHas(const TCHAR* Path, uint32 CodePoint)
{
	FFixtureFace Face(Path, 0);
	return Face.Face && FT_Get_Char_Index(Face.Face, CodePoint) != 0;
}

struct FTextLayoutTest : public ::testing::Test
{
	int32 SavedLayers = 0;
	FString SavedCulture;
	FVessaTextLayoutResult Result;

	void SetUp() override
	{
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		SavedCulture = FInternationalization::Get().GetCurrentCulture()->GetName();
	}
	void TearDown() override
	{
		GMaxTextureArrayLayers = SavedLayers;
		FInternationalization::Get().SetCurrentCulture(SavedCulture);
	}

	static UVessaUIFontData_Bitmap* MakeFont(const TCHAR* Path)
	{
		UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>();
		Font->SetFontFilePath(Path, false);
		return Font;
	}
	// DejaVu Sans with the colour emoji, Arabic, Thai, Devanagari and CJK faces behind it, in
	// that order, and DejaVu Sans Bold as its bold face.
	static UVessaUIFontData_Bitmap* MakeFullFont()
	{
		UVessaUIFontData_Bitmap* Font = MakeFont(DejaVuSansPath);
		Font->SetFallbackFonts({MakeFont(NotoColorEmojiPath), MakeFont(NotoNaskhArabicPath), MakeFont(NotoSansThaiPath),
			MakeFont(NotoSansDevanagariPath), MakeFont(DroidFallbackPath)});
		Font->SetStyleFonts(MakeFont(DejaVuSansBoldPath), nullptr, nullptr);
		return Font;
	}

	static FVessaTextLayoutParams Params(UVessaUIFontData_BaseObject* Font, const FString& Text, float Size = 20.f)
	{
		FVessaTextLayoutParams P;
		P.Font = Font;
		P.Text = Text;
		P.FontSize = Size;
		P.ContentWidth = 1000.f;
		P.ContentHeight = 1000.f;
		return P;
	}

	TUniquePtr<FVessaTextLayoutContext> Run(const FVessaTextLayoutParams& P)
	{
		TUniquePtr<FVessaTextLayoutContext> Context = MakeUnique<FVessaTextLayoutContext>(P, Result, nullptr);
		Context->Run();
		return Context;
	}
};
