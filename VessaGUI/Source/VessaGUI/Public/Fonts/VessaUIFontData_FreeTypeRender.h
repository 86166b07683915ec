#pragma once
// A font rendered from a TrueType/OpenType file through FreeType and shaped through HarfBuzz.
// Its fallback and style fonts form a chain addressed by font index: 0 is the font itself,
// 1 … N its fallbacks, N + 1 … N + 3 bold, italic and bold italic.
#include "CoreMinimal.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Templates/SharedPointer.h"
#include "UObject/SoftObjectPtr.h"
#include "Visuals/VessaText.h"

#include "Engine/FontFace.h"
#include "Engine/Texture2D.h"

class UVessaUIFontData_FreeTypeRender;
struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_GlyphSlotRec_;
struct FT_Bitmap_;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_GlyphSlotRec_* FT_GlyphSlot;
typedef struct FT_Bitmap_ FT_Bitmap;

UENUM(EVessaUIDynamicFontDataType, uint8, VessaGUI, CustomFontFile, EngineFont)
UENUM(EVessaUIDynamicFontLineHeightType, uint8, VessaGUI, FromFontFace, FontSizeAsLineHeight)
UENUM(EVessaUIFontVerticalMetrics, uint8, VessaGUI, FreeType, Hhea, Typo, Win, Platform)
UENUM(EVessaUIAtlasTextureSizeType, uint8, VessaGUI, SIZE_256x256, SIZE_512x512, SIZE_1024x1024, SIZE_2048x2048, SIZE_4096x4096,
	SIZE_8192x8192)

struct FVessaUIFontFallback
{
	USTRUCT_BODY(FVessaUIFontFallback, VessaGUI)

	// Reflected in the font's source, where the font class is complete.
	UVessaUIFontData_FreeTypeRender* Font = nullptr;
	// Both ends inclusive; an interval with Max below Min counts for nothing.
	UPROPERTY(Ranges, CPF_Edit)
	TArray<FInt32Interval> Ranges;
	// Culture names separated by ";".
	UPROPERTY(Cultures, CPF_Edit)
	FString Cultures;
	UPROPERTY(Scale, CPF_Edit)
	float Scale = 1.f;
	UPROPERTY(bPreferOverPrimary, CPF_Edit)
	bool bPreferOverPrimary = false;
};

class UVessaUIFontData_FreeTypeRender : public UVessaUIFontData_BaseObject
{
	UCLASS_BODY(UVessaUIFontData_FreeTypeRender, UVessaUIFontData_BaseObject, VessaGUI, CLASS_Abstract)

public:
	UVessaUIFontData_FreeTypeRender();

	UPROPERTY(FontType, CPF_Edit)
	EVessaUIDynamicFontDataType FontType = EVessaUIDynamicFontDataType::CustomFontFile;
	UPROPERTY(FontFilePath, CPF_Edit)
	FString FontFilePath;
	UPROPERTY(bUseRelativeFilePath, CPF_Edit)
	bool bUseRelativeFilePath = true;
	UPROPERTY(bUseExternalFileOrEmbedInToUAsset, CPF_Edit)
	bool bUseExternalFileOrEmbedInToUAsset = false;
	UPROPERTY(EngineFont, CPF_Edit)
	UFontFace* EngineFont = nullptr;
	UPROPERTY(bCultureFont, CPF_Edit)
	bool bCultureFont = false;
	UPROPERTY(CultureFontMap, CPF_Edit)
	TMap<FString, TSoftObjectPtr<UFontFace>> CultureFontMap;
	UPROPERTY(FontFace, CPF_Edit)
	int32 FontFace = 0;
	UPROPERTY(LineHeightType, CPF_Edit)
	EVessaUIDynamicFontLineHeightType LineHeightType = EVessaUIDynamicFontLineHeightType::FromFontFace;
	UPROPERTY(VerticalMetrics, CPF_Edit)
	EVessaUIFontVerticalMetrics VerticalMetrics = EVessaUIFontVerticalMetrics::FreeType;
	UPROPERTY(bHasKerning, CPF_Transient)
	bool bHasKerning = false;
	UPROPERTY(TextureSizeType, CPF_Edit)
	EVessaUIAtlasTextureSizeType TextureSizeType = EVessaUIAtlasTextureSizeType::SIZE_2048x2048;
	UPROPERTY(RectPackCellSizeType)
	EVessaUIAtlasTextureSizeType RectPackCellSizeType = EVessaUIAtlasTextureSizeType::SIZE_256x256;
	UPROPERTY(Texture)
	UTexture2DArray* Texture = nullptr;
	UPROPERTY(Fallbacks, CPF_Edit)
	TArray<FVessaUIFontFallback> Fallbacks;
	// The older form of the fallbacks, moved into Fallbacks when an old asset loads.
	UPROPERTY(FallbackFontArray)
	TArray<UVessaUIFontData_FreeTypeRender*> FallbackFontArray;
	UPROPERTY(bPreferColorEmoji, CPF_Edit)
	bool bPreferColorEmoji = true;
	UPROPERTY(BoldFont, CPF_Edit)
	UVessaUIFontData_FreeTypeRender* BoldFont = nullptr;
	UPROPERTY(ItalicFont, CPF_Edit)
	UVessaUIFontData_FreeTypeRender* ItalicFont = nullptr;
	UPROPERTY(BoldItalicFont, CPF_Edit)
	UVessaUIFontData_FreeTypeRender* BoldItalicFont = nullptr;
	UPROPERTY(RenderTextArray, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaText>> RenderTextArray;
	UPROPERTY(FontBinaryArray)
	TArray<uint8> FontBinaryArray;

	// Incremented whenever the face loads or is released; other fonts record it.
	int32 FaceSerial = 0;
	// Incremented whenever the face, a layout setting or a font this one depends on changes.
	int32 StateSerial = 0;

	UFUNCTION(GetFallbacks, FUNC_BlueprintCallable)
	TArray<FVessaUIFontFallback> GetFallbacks() const { return Fallbacks; }
	UFUNCTION(SetFallbackFonts, FUNC_BlueprintCallable, "InFallbacks")
	void SetFallbackFonts(const TArray<UVessaUIFontData_FreeTypeRender*>& InFallbacks);
	UFUNCTION(SetFallbacks, FUNC_BlueprintCallable, "InFallbacks")
	void SetFallbacks(const TArray<FVessaUIFontFallback>& InFallbacks);
	// Opens whatever path it is given on the next use: opening the file is the job.
	UFUNCTION(SetFontFilePath, FUNC_BlueprintCallable, "InPath", "bInRelativeToProjectDir")
	void SetFontFilePath(const FString& InPath, bool bInRelativeToProjectDir);
	UFUNCTION(SetStyleFonts, FUNC_BlueprintCallable, "InBold", "InItalic", "InBoldItalic")
	void SetStyleFonts(UVessaUIFontData_FreeTypeRender* InBold, UVessaUIFontData_FreeTypeRender* InItalic,
		UVessaUIFontData_FreeTypeRender* InBoldItalic);
	UFUNCTION(SetVerticalMetrics, FUNC_BlueprintCallable, "InVerticalMetrics")
	void SetVerticalMetrics(EVessaUIFontVerticalMetrics InVerticalMetrics);

	// The base's interface.
	virtual bool InitFont() override;
	virtual UMaterialInterface* GetFontMaterial() override { return nullptr; }
	virtual UTexture* GetFontTexture() override;
	virtual bool SupportsKerning() override;
	virtual int32 GetStyleFontBaseIndex() override { return Fallbacks.Num() + 1; }
	virtual hb_font_t* GetHarfBuzzFont(int32 FontIndex, float Size) override;
	virtual float GetMaxRasterSize() override { return 200.f; }
	virtual float GetKerning(uint32 CharA, uint32 CharB, float Size) override;
	virtual float GetLineHeight(float Size) override;
	virtual float GetVerticalCenterOffset(float Size) override;
	virtual float GetAscender(float Size) override;
	virtual float GetDescender(float Size) override;
	virtual bool GetVerticalMetrics(int32 FontIndex, float Size, float& OutAscender, float& OutDescender, float& OutLineHeight) override;
	virtual bool GetDecorationMetrics(int32 FontIndex, float Size, float& OutUnderlinePosition, float& OutUnderlineThickness,
		float& OutStrikePosition, float& OutStrikeThickness) override;
	virtual int32 SelectStyleFontIndex(bool bBold, bool bItalic) override;
	virtual EVessaUITextFontStyle GetStyleOfFontIndex(int32 FontIndex) override;
	virtual const FVessaFontFallbackChain& GetFallbackChain() override;
	virtual FVessaFontIdentity GetFontIdentity(int32 FontIndex) override;
	virtual uint32 GetFontStateHash() override;
	virtual void RegisterRenderText(UVessaText* Text) override;
	virtual void UnregisterRenderText(UVessaText* Text) override;

	// Added by the FreeType font, in slot order; the kinds and the atlas define them.
	virtual int32 GetGlyphPadding() const { return 1; }
	virtual int32 GetGlyphSpacing() const { return 1; }
	virtual void FillEmptyTexels() {}
	virtual void CreateFontTexture() PURE_VIRTUAL(UVessaUIFontData_FreeTypeRender::CreateFontTexture, );
	virtual void ClearCharDataCache() {}
	virtual int32 GetCachedCharDataCount() const { return 0; }
	virtual bool IsSizeIndependent() const { return false; }
	virtual bool SynthesizesBold() const { return false; }
	virtual bool SupportsColorGlyphs() const { return true; }

	// Face and chain.
	void LoadFace();
	FT_Face GetFace(int32 FontIndex);
	UVessaUIFontData_FreeTypeRender* ResolveFontIndex(int32 FontIndex) const;
	void CheckDependencies();
	void ResetGlyphCaches();
	void ReleaseFace();
	bool IsFaceLoaded() const { return bFaceLoaded; }
	int32 GetVerticalMetricsCacheCount() const { return VerticalMetricsCache.Num(); }
	bool HasFaceLoadFailed() const { return bFaceLoadFailed; }
	// Shared with a background rasteriser, which opens its own faces from the copy.
	TSharedPtr<const TArray<uint8>> GetSharedFontBytes();

	// Ascender and descender (both positive) and line height of a face at a size, from the
	// table the metric source names.
	static bool ComputeVerticalMetrics(FT_Face Face, EVessaUIFontVerticalMetrics Source, float Size, float& OutAscender,
		float& OutDescender, float& OutLineHeight);

	// Glyph-level helpers of every kind.
	static int32 SetCharSize(FT_Face Face, float Size);
	static FT_GlyphSlot LoadAndRenderGlyph(FT_Face Face, uint32 GlyphIndex, float Size, float BoldStrength);
	static void CopyGlyphBitmapRowAsCoverage(const FT_Bitmap& Bitmap, int32 Row, uint8* Destination, int32 Length);
	// FreeType's 26.6 character height for a pixel size: at least 1 px, rounded half up.
	static int64 ToCharSize26Dot6(float Size);
	void ReportOverlappingContours(int32 FontIndex, uint32 GlyphIndex, float Area);
	int32 OverlapReportCount = 0;

	// Moves the old fallback list of an asset saved before fallback entries into Fallbacks.
	void MigrateLoadedFallbacks(int32 SavedVersion);
	virtual void Serialize(FArchive& Ar) override;
	virtual void PostInitProperties() override;
	virtual void PostLoad() override;
	virtual void BeginDestroy() override;
	virtual void FinishDestroy() override;

protected:
	void NotifyTextsFontChanged();
	void NotifyTextsFontTextureChanged();
	// The atlas's own state; the atlas keeps what it needs beside it.
	virtual void ResetAtlas() {}
	virtual void ClearAtlasState() {}
	void ApplyCultureFont();
	void OnCultureChanged();
	void ClearMetricCaches();

	struct FMetricsKey
	{
		int32 FontIndex = 0;
		uint32 SizeBits = 0;
		bool operator==(const FMetricsKey&) const = default;
		friend uint32 GetTypeHash(const FMetricsKey& Key) { return HashCombineFast(uint32(Key.FontIndex), Key.SizeBits); }
	};
	struct FVerticalMetricsEntry
	{
		float Ascender = 0.f;
		float Descender = 0.f;
		float LineHeight = 0.f;
	};
	struct FDecorationEntry
	{
		bool bValid = false;
		float UnderlinePosition = 0.f;
		float UnderlineThickness = 0.f;
		float StrikePosition = 0.f;
		float StrikeThickness = 0.f;
	};
	TMap<FMetricsKey, FVerticalMetricsEntry> VerticalMetricsCache;
	TMap<int32, FDecorationEntry> DecorationCache;

	FT_Library Library = nullptr;
	FT_Face Face = nullptr;
	hb_font_t* HarfBuzzFont = nullptr;

private:
	struct FDependency
	{
		TWeakObjectPtr<UVessaUIFontData_FreeTypeRender> Font;
		int32 Serial = 0;
	};
	FDependency CurrentDependency(int32 FontIndex) const;

	bool bFaceLoaded = false;
	bool bFaceLoadFailed = false;
	bool bCheckGuard = false;
	bool bChainDirty = true;
	bool bOverlapReported = false;
	TArray<uint8> ExternalFileBytes;
	TSharedPtr<const TArray<uint8>> SharedFontBytes;
	TMap<int32, FDependency> Dependencies;
	FVessaFontFallbackChain ChainSnapshot;
	FDelegateHandle CultureChangedHandle;
};
