#pragma once
// The font kind that draws glyphs as anti-aliased coverage rendered at the exact size asked
// for: white texels with the coverage in alpha, cached per size.
#include "CoreMinimal.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"

class UVessaUIFontData_Bitmap : public UVessaUIFontData_FreeTypeRender
{
	UCLASS_BODY(UVessaUIFontData_Bitmap, UVessaUIFontData_FreeTypeRender, VessaGUI)

public:
	// Slant of synthetic italics, in degrees.
	UPROPERTY(ItalicAngle, CPF_Edit)
	float ItalicAngle = 15.f;
	// Synthetic bold strength as a fraction of the font size.
	UPROPERTY(BoldRatio, CPF_Edit)
	float BoldRatio = 0.06f;

	virtual bool IsPixelImageFont() const override { return true; }
	virtual uint8 GetRenderKind() const override { return 1; }
	virtual float GetBoldRatio() override { return BoldRatio; }
	virtual void GetRenderParams(FVessaFontRenderParams& OutParams, float Expansion) override;

	virtual void FillEmptyTexels(uint8* Destination, int64 ByteCount) override;
	virtual UTexture2DArray* CreateFontTexture(int32 Size, int32 SliceCount) override;
	virtual bool FindCachedCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaUICharData& OutCharData) override;
	virtual void AddCachedCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, const FVessaUICharData& CharData) override;
	virtual bool RasterizeGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaGlyphImage& OutImage) override;
	virtual void ClearCharDataCache() override { CharDataCache.Empty(); }
	virtual int32 GetCachedCharDataCount() const override { return CharDataCache.Num(); }

	// The 26.6 height a size is cached and rendered at.
	static int32 GetSizeKey(float Size) { return int32(ToCharSize26Dot6(Size)); }

private:
	struct FKey
	{
		uint32 FontIndex = 0;
		uint32 GlyphIndex = 0;
		int32 SizeKey = 0;
		uint8 bBold = 0;
		bool operator==(const FKey&) const = default;
		friend uint32 GetTypeHash(const FKey& K)
		{
			return HashCombineFast(HashCombineFast(K.FontIndex, K.GlyphIndex), HashCombineFast(uint32(K.SizeKey), K.bBold));
		}
	};
	TMap<FKey, FVessaUICharData> CharDataCache;
};
