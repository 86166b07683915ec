#pragma once
// The font kind that stores each glyph once, as a distance field rendered at a fixed sample size,
// and draws it at any size by scaling the quad. The edge's look is the text material's; the font
// offers the project's text-effect materials as presets.
#include "CoreMinimal.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"

UENUM(EVessaUISdfSource, uint8, VessaGUI, OutlineMultiChannel, BitmapSingleChannel)
UENUM(EVessaUISmallTextCoverage, uint8, VessaGUI, Inherit, On, Off)
UENUM(EVessaUICoverageHinting, uint8, VessaGUI, Auto, Autohint, None)

class VESSAGUI_API UVessaUIFontData_DistanceField : public UVessaUIFontData_FreeTypeRender
{
	UCLASS_BODY(UVessaUIFontData_DistanceField, UVessaUIFontData_FreeTypeRender, VessaGUI)

public:
	UVessaUIFontData_DistanceField();

	UPROPERTY(SdfSource, CPF_Edit)
	EVessaUISdfSource SdfSource = EVessaUISdfSource::OutlineMultiChannel;
	// Every glyph is rasterised and measured at this pixel size.
	UPROPERTY(SampleFontSize, CPF_Edit)
	int32 SampleFontSize = 64;
	// The field's reach in sample pixels; every glyph image is padded by as much on each side.
	UPROPERTY(SDFRadius, CPF_Edit)
	int32 SDFRadius = 16;
	UPROPERTY(ItalicAngle, CPF_Edit)
	float ItalicAngle = 15.f;
	UPROPERTY(BoldRatio, CPF_Edit)
	float BoldRatio = 0.04f;
	// Measured values, -1 until first asked and again after every atlas reset.
	UPROPERTY(LineHeight, CPF_Transient | CPF_Edit | CPF_EditConst)
	float LineHeight = -1.f;
	UPROPERTY(VerticalOffset, CPF_Transient | CPF_Edit | CPF_EditConst)
	float VerticalOffset = -1.f;
	// Sample pixels added to the descender and the centre offset and taken from the ascender.
	UPROPERTY(AdditionalVerticalOffset, CPF_Transient | CPF_Edit)
	float AdditionalVerticalOffset = 0.f;
	UPROPERTY(SmallTextCoverage, CPF_Edit)
	EVessaUISmallTextCoverage SmallTextCoverage = EVessaUISmallTextCoverage::Inherit;
	// 0: the project-wide maximum.
	UPROPERTY(SmallTextMaxPixelSize, CPF_Edit)
	float SmallTextMaxPixelSize = 0.f;
	UPROPERTY(CoverageHinting, CPF_Edit)
	EVessaUICoverageHinting CoverageHinting = EVessaUICoverageHinting::Auto;

	float SampleScale = 1.f;
	// What turns sample pixels into the asked size. Taken from the sample size itself rather than
	// from SampleScale, so that metrics asked before the first layout are not SampleFontSize
	// times too large.
	float GetMeasureScale() const { return SampleFontSize != 0 ? 1.f / float(SampleFontSize) : 1.f; }
	// The last mesh expansion a text gave; it decides how much field padding quads keep.
	float MeshExpansion = 0.f;

	virtual float GetDistanceFieldRange() override { return float(SDFRadius * 2); }
	virtual float GetSmallTextCorrectionSize() override;
	virtual float GetKerning(uint32 CharA, uint32 CharB, float Size) override;
	virtual float GetLineHeight(float Size) override;
	virtual float GetVerticalCenterOffset(float Size) override;
	virtual float GetAscender(float Size) override;
	virtual float GetDescender(float Size) override;
	virtual float GetMaxRasterSize() override { return std::numeric_limits<float>::max(); }
	virtual bool GetVerticalMetrics(int32 FontIndex, float Size, float& OutAscender, float& OutDescender, float& OutLineHeight) override;
	virtual bool UsesVertexColorDirectly() const override { return false; }
	virtual uint8 GetRenderKind() const override { return SdfSource == EVessaUISdfSource::OutlineMultiChannel ? 3 : 2; }
	virtual float GetBoldRatio() override { return BoldRatio; }
	virtual float SetGlyphMeshExpansion(float Expansion) override;
	virtual void GetRenderParams(FVessaFontRenderParams& OutParams, float Expansion) override;
	virtual bool UsesSmallTextCoverage() override;
	virtual float GetSmallTextMaxPixelSize() override;

	virtual int32 GetGlyphPadding() const override { return 0; }
	virtual int32 GetGlyphSpacing() const override { return 0; }
	virtual UTexture2DArray* CreateFontTexture(int32 Size, int32 SliceCount) override;
	virtual bool FindCachedCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaUICharData& OutCharData) override;
	virtual void AddCachedCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, const FVessaUICharData& CharData) override;
	virtual bool RasterizeGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaGlyphImage& OutImage) override;
	virtual void ClearCharDataCache() override;
	virtual int32 GetCachedCharDataCount() const override { return CharDataCache.Num(); }
	virtual bool GetAsyncRasterParams(bool bBold, float& OutSampleSize, float& OutRadius, float& OutBoldStrength) const override;
	virtual bool IsSizeIndependent() const override { return true; }
	virtual bool SynthesizesBold() const override { return true; }
	virtual bool SupportsColorGlyphs() const override { return SdfSource == EVessaUISdfSource::OutlineMultiChannel; }
	virtual float GetFieldPaddingRatio() const override { return SampleFontSize < 1 ? 0.f : float(SDFRadius) / float(SampleFontSize); }
	virtual void GetCoverageStyle(uint8& OutHinting, float& OutBoldRatio, float& OutItalicShear) const override;

	// The field padding a quad keeps on each side for a mesh expansion, in sample pixels.
	float GetKeptPadding(float Expansion) const;

	// Old assets saved the doubled bold ratio of an earlier field generator.
	void MigrateLoadedBoldRatio(int32 SavedVersion);
	virtual void Serialize(FArchive& Ar) override;
	virtual void PostLoad() override;

private:
	struct FKey
	{
		uint32 FontIndex = 0;
		uint32 GlyphIndex = 0;
		uint8 bBold = 0;
		bool operator==(const FKey&) const = default;
		friend uint32 GetTypeHash(const FKey& K) { return HashCombineFast(HashCombineFast(K.FontIndex, K.GlyphIndex), K.bBold); }
	};
	TMap<FKey, FVessaUICharData> CharDataCache;
	TMap<uint64, float> KerningCache;
};
