#include "Fonts/VessaUIFontData_Bitmap.h"

#include "Engine/Texture2D.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

namespace
{
int32 GBitmapTextureCounter = 0;
// Transparent white: bilinear sampling at a glyph's edge blends towards white, not black.
constexpr uint32 EmptyTexel = 0x00FFFFFFu;
}

void UVessaUIFontData_Bitmap::GetRenderParams(FVessaFontRenderParams& OutParams, float /*Expansion*/)
{
	OutParams = FVessaFontRenderParams();
	OutParams.ItalicShear = std::tan(FMath::DegreesToRadians(ItalicAngle));
}

void UVessaUIFontData_Bitmap::FillEmptyTexels(uint8* Destination, int64 ByteCount)
{
	const int64 Total = ByteCount / 4 * 4;
	if (!Destination || Total <= 0)
	{
		return;
	}
	// One texel, then what is filled copied onto what follows it, doubling: a slice is a few
	// large copies rather than millions of four-byte ones.
	std::memcpy(Destination, &EmptyTexel, 4);
	for (int64 Filled = 4; Filled < Total;)
	{
		const int64 Chunk = FMath::Min(Filled, Total - Filled);
		std::memcpy(Destination + Filled, Destination, size_t(Chunk));
		Filled += Chunk;
	}
}

UTexture2DArray* UVessaUIFontData_Bitmap::CreateFontTexture(int32 Size, int32 SliceCount)
{
	const FString Name = FString::Printf(TEXT("VessaUIFontData_Bitmap_Texture_%d"), GBitmapTextureCounter++);
	UTexture2DArray* NewTexture = UTexture2DArray::CreateTransient(Size, Size, SliceCount, PF_B8G8R8A8, FName(*Name));
	if (!NewTexture)
	{
		return nullptr;
	}
	FillFontTextureMip(NewTexture, int64(Size) * Size * 4 * SliceCount);
	NewTexture->SRGB = false;
	NewTexture->CompressionSettings = TC_EditorIcon;
	NewTexture->Filter = TF_Trilinear;
	NewTexture->LODGroup = TEXTUREGROUP_UI;
	NewTexture->UpdateResource();
	return NewTexture;
}

bool UVessaUIFontData_Bitmap::FindCachedCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaUICharData& OutCharData)
{
	if (const FVessaUICharData* Found = CharDataCache.Find(FKey{uint32(FontIndex), GlyphIndex, GetSizeKey(Size), uint8(bBold)}))
	{
		OutCharData = *Found;
		return true;
	}
	return false;
}

void UVessaUIFontData_Bitmap::AddCachedCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, const FVessaUICharData& CharData)
{
	CharDataCache.Add(FKey{uint32(FontIndex), GlyphIndex, GetSizeKey(Size), uint8(bBold)}, CharData);
}

bool UVessaUIFontData_Bitmap::RasterizeGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaGlyphImage& OutImage)
{
	const float Strength = bBold ? Size * BoldRatio : 0.f;
	// A bitmap larger than an atlas cell is refused by the atlas anyway; refusing it before it is
	// rendered and its texels made keeps a huge size from markup from allocating gigabytes (or
	// overflowing). The outline's box catches nearly all of them before FreeType renders.
	const int64 Pad = 2 * int64(GetGlyphPadding() + GetGlyphSpacing());
	const int32 Fits = int32(FMath::Max<int64>(int64(GetAtlasCellSize()) - Pad, 1));
	FT_GlyphSlot Slot = LoadAndRenderGlyph(GetFace(FontIndex), GlyphIndex, Size, Strength, Fits);
	if (!Slot)
	{
		return false;
	}
	const FT_Bitmap& Bitmap = Slot->bitmap;
	const int32 W = int32(Bitmap.width);
	const int32 H = int32(Bitmap.rows);
	if (W > 0 && H > 0 && (W + Pad > GetAtlasCellSize() || H + Pad > GetAtlasCellSize()))
	{
		return false;
	}
	OutImage.Width = float(W);
	OutImage.Height = float(H);
	OutImage.BearingX = float(Slot->bitmap_left);
	OutImage.BearingY = float(Slot->bitmap_top);
	OutImage.Advance = float(Slot->metrics.horiAdvance) / 64.f;
	OutImage.BytesPerTexel = 4;
	OutImage.Texels.SetNumUninitialized(W * H * 4);
	TArray<uint8> Row;
	Row.SetNumUninitialized(FMath::Max(W, 1));
	for (int32 Y = 0; Y < H; ++Y)
	{
		CopyGlyphBitmapRowAsCoverage(Bitmap, Y, Row.GetData(), W);
		uint8* Out = OutImage.Texels.GetData() + int64(Y) * W * 4;
		for (int32 X = 0; X < W; ++X)
		{
			Out[X * 4 + 0] = 255;
			Out[X * 4 + 1] = 255;
			Out[X * 4 + 2] = 255;
			Out[X * 4 + 3] = Row[X];
		}
	}
	return true;
}
