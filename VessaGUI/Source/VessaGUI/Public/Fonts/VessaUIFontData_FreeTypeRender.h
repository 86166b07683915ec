#pragma once
// A font rendered from a TrueType/OpenType file through FreeType and shaped through HarfBuzz.
// Its fallback and style fonts form a chain addressed by font index: 0 is the font itself,
// 1 … N its fallbacks, N + 1 … N + 3 bold, italic and bold italic.
#include "CoreMinimal.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Fonts/VessaAtlasStagingPool.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "Core/VessaUISettings.h"
#include "Library/VessaRectPacker.h"
#include "Templates/SharedPointer.h"
#include "UObject/SoftObjectPtr.h"
#include "Visuals/VessaText.h"

#include <bit>

#include "Engine/FontFace.h"
#include "Engine/Texture2D.h"

class UVessaUIFontData_FreeTypeRender;
class UWorld;
class FVessaGlyphRasterQueue;
struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_GlyphSlotRec_;
struct FT_Bitmap_;
struct hb_font_funcs_t;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_GlyphSlotRec_* FT_GlyphSlot;
typedef struct FT_Bitmap_ FT_Bitmap;

struct FVessaGlyphAtlasCell
{
	int32 Slice = 0;
	int32 X = 0;
	int32 Y = 0;
	bool operator==(const FVessaGlyphAtlasCell&) const = default;
};

// Coverage cells thrown away together under one generation; reused once no text draws with it.
struct FVessaRetiredCoverageCells
{
	int32 Generation = 0;
	// The engine frame they were retired in.
	uint64 Frame = 0;
	TArray<FVessaGlyphAtlasCell> Cells;
};

struct FVessaGlyphPackerSlot
{
	FVessaRectPacker Packer;
	FVessaGlyphAtlasCell Cell;
	bool bActive = false;
};

// A finished glyph image: Height rows of Width texels, top row first, no row padding.
struct FVessaGlyphImage
{
	float Width = 0.f;
	float Height = 0.f;
	float BearingX = 0.f;
	float BearingY = 0.f;
	float Advance = 0.f;
	TArray<uint8> Texels;
	int32 BytesPerTexel = 1;
};

namespace VessaUI
{
// The edge of an atlas slice: 256 shifted left by the size type.
VESSAGUI_API int32 GetAtlasTextureSize(uint8 SizeType);
}

UENUM(EVessaUIDynamicFontDataType, uint8, VessaGUI, CustomFontFile, EngineFont)
UENUM(EVessaUIDynamicFontLineHeightType, uint8, VessaGUI, FromFontFace, FontSizeAsLineHeight)
UENUM(EVessaUIFontVerticalMetrics, uint8, VessaGUI, FreeType, Hhea, Typo, Win, Platform)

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
	UPROPERTY(bHasKerning, CPF_Transient | CPF_Edit | CPF_EditConst)
	bool bHasKerning = false;
	UPROPERTY(TextureSizeType, CPF_Edit)
	EVessaUIAtlasTextureSizeType TextureSizeType = EVessaUIAtlasTextureSizeType::SIZE_2048x2048;
	UPROPERTY(RectPackCellSizeType, CPF_Edit | CPF_EditConst)
	EVessaUIAtlasTextureSizeType RectPackCellSizeType = EVessaUIAtlasTextureSizeType::SIZE_256x256;
	UPROPERTY(Texture, CPF_Edit | CPF_EditConst)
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
	virtual FVessaUICharData GetCharData(uint32 CharCode, float Size, bool bBold) override;
	virtual FVessaUICharData GetCharDataForGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold) override;
	virtual FVessaUICharData GetCharDataForCharInFont(int32 FontIndex, uint32 CharCode, float Size, bool bBold) override;
	virtual bool HasGlyph(int32 FontIndex, uint32 CharCode) override;
	virtual bool IsColorFontIndex(int32 FontIndex) override;
	virtual void GetAtlasMemoryStats(FVessaFontAtlasStats& OutStats) override;
	virtual void UnregisterRenderText(UVessaText* Text) override;
	virtual int32 GetCoverageGeneration() override;
	virtual bool GetCoverageCharData(int32 FontIndex, uint32 GlyphIndex, int32 PixelSize, uint8 Flags, FVessaCoverageGlyph& Out) override;
	virtual void UpdateCoverageGenerationReference(int32 OldGeneration, int32 NewGeneration) override;

	// Added by the FreeType font, in slot order; the kinds and the atlas define them.
	virtual int32 GetGlyphPadding() const { return 1; }
	virtual int32 GetGlyphSpacing() const { return 1; }
	virtual void FillEmptyTexels(uint8* Destination, int64 ByteCount);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
	virtual UTexture2DArray* CreateFontTexture(int32 Size, int32 SliceCount)
		PURE_VIRTUAL(UVessaUIFontData_FreeTypeRender::CreateFontTexture, return nullptr;);
	virtual bool FindCachedCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaUICharData& OutCharData)
	{
		return false;
	}
	virtual void AddCachedCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, const FVessaUICharData& CharData) {}
	virtual bool RasterizeGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaGlyphImage& OutImage) { return false; }
#pragma GCC diagnostic pop
	virtual void ClearCharDataCache() {}
	virtual int32 GetCachedCharDataCount() const { return 0; }
	// The sample size, reach and bold strength of fields the background worker can make; false
	// when this kind's glyphs are made on the game thread only.
	virtual bool GetAsyncRasterParams(bool bBold, float& OutSampleSize, float& OutRadius, float& OutBoldStrength) const
	{
		(void)bBold;
		OutSampleSize = OutRadius = OutBoldStrength = 0.f;
		return false;
	}
	virtual bool IsSizeIndependent() const { return false; }
	virtual bool SynthesizesBold() const { return false; }
	virtual bool SupportsColorGlyphs() const { return true; }
	// The margin of colour glyphs as a fraction of their size.
	virtual float GetFieldPaddingRatio() const { return 0.f; }
	// Hinting (EVessaUICoverageHinting), bold ratio and italic shear of coverage rasters.
	virtual void GetCoverageStyle(uint8& OutHinting, float& OutBoldRatio, float& OutItalicShear) const
	{
		OutHinting = 0;
		OutBoldRatio = 0.f;
		OutItalicShear = 0.f;
	}

	// Which font of the chain draws a character, and its glyph there; false when the font has
	// no face at all.
	bool ResolveCharacter(uint32 CharCode, int32& OutFontIndex, uint32& OutGlyphIndex);
	// The unhinted advance of a glyph at a size; 0 when the face cannot tell.
	float GetLinearAdvance(int32 FontIndex, uint32 GlyphIndex, float Size);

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
	// MaxExtent > 0: an outline glyph whose box is larger than that many pixels either way is refused
	// before it is rendered, so a caller that would refuse its bitmap never pays for making it.
	static FT_GlyphSlot LoadAndRenderGlyph(FT_Face Face, uint32 GlyphIndex, float Size, float BoldStrength, int32 MaxExtent = 0);
	static void CopyGlyphBitmapRowAsCoverage(const FT_Bitmap& Bitmap, int32 Row, uint8* Destination, int32 Length);
	// FreeType's 26.6 character height for a pixel size: at least 1 px, rounded half up.
	static int64 ToCharSize26Dot6(float Size);
	// The atlas: cells of C x C texels per slice, packed one cell at a time.
	bool AllocateAtlasRect(int32 Slot, int32 Width, int32 Height, int32& OutSlice, int32& OutX, int32& OutY);
	bool WriteAtlasPixels(int32 X, int32 Y, int32 Slice, int32 Width, int32 Height, int32 SourceStride, int32 BytesPerTexel, const TArray<uint8>& Source);
	bool InsertPaddedGlyph(const FVessaGlyphImage& Image, FVessaUICharData& OutCharData);
	void AddAtlasSlice();
	// Fills mip 0 of a texture CreateFontTexture just made, of Bytes bytes.
	void FillFontTextureMip(UTexture2DArray* NewTexture, int64 Bytes);
	int32 GetAtlasSliceSize() const { return VessaUI::GetAtlasTextureSize(uint8(TextureSizeType)); }
	int32 GetAtlasCellSize() const;
	// The atlas texture's size on the GPU: whole blocks of its format per slice.
	static int64 GetAtlasGpuBytes(const UTexture2DArray* AtlasTexture);
	int32 GetAtlasSliceCount() const;
	const TArray<uint8>& GetAtlasCpuTexels() const { return AtlasCpuTexels; }
	const TArray<FVessaGlyphAtlasCell>& GetFreeCells() const { return FreeCells; }
	bool IsRebuildPending() const { return bRebuildPending; }
	bool HasDirtyAtlasRegions() const { return DirtyRegions.Num() > 0; }
	// Render-thread data; the game thread only hands it to the upload commands.
	const TSharedPtr<FVessaAtlasStagingPool>& GetStagingPool() const { return StagingPool; }
	bool WasResetRecently() const { return bResetRecently; }
	// Pushes the texels written since the last upload into the texture; false keeps them for later.
	bool UploadDirtyAtlasRegions();
	// Per-frame maintenance of every font's atlas: uploads, then the end of the recent-reset window.
	static void TickFontAtlases();

	// Background rasterisation and colour glyphs. The queue is made on first need and holds the
	// bytes of every font of the chain; results are placed by the per-frame tick.
	TSharedPtr<FVessaGlyphRasterQueue> GetRasterQueue();
	bool HasRasterQueue() const { return RasterQueue.IsValid(); }
	// Forgets the queue; pending keys are dropped at the next tick.
	void DropRasterQueue() { RasterQueue.Reset(); }
	// Forgets the queue with every glyph still on its way: a key left pending would answer
	// "pending" for a glyph no queue will deliver.
	void ForgetRasterWork();
	// Forgets the atlas's growth and reset bookkeeping with the atlas.
	void ForgetAtlasGrowthState();
	// True, counting one, while this frame's synchronous glyph rasters are below the budget.
	static bool TryConsumeSyncGlyphBudget();
	// What a glyph still on its way answers: no image, bPending, the advance already right.
	FVessaUICharData MakePendingCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold);
	FVessaUICharData MakeAdvanceOnlyColorCharData(int32 FontIndex, uint32 GlyphIndex, int32 RasterSize);
	FVessaUICharData GetColorGlyphCharData(int32 FontIndex, uint32 GlyphIndex, float Size);
	// A glyph of a face of plain bitmap strikes, kept with the colour glyphs at the same sizes.
	FVessaUICharData GetStrikeGlyphCharData(int32 FontIndex, uint32 GlyphIndex, float Size);
	// 0 none, 1 strike bitmap, 2 colour layers, 3 a colour form that is not drawn; cached.
	int32 GetGlyphColorKind(int32 FontIndex, uint32 GlyphIndex);
	// Places a W x H four-byte bitmap with a one-texel border in the field cells.
	bool InsertBorderedBitmap(const FVessaColorGlyph& Bitmap, FVessaUICharData& OutCharData);
	// Collects the queue's finished rasters and places them.
	void ProcessRasterResults();
	// The tick's first step: every font with requests out collects its results.
	static void TickRasterRequests();
	// Glyphs still on their way from the background rasteriser, of every font or, given a world,
	// of the fonts a text of that world draws with.
	static int32 GetPendingRasterGlyphCount(const UWorld* World = nullptr);
	// Whether a font (of any world, or drawn with in the given one) has coverage glyphs placed, or
	// a retirement asked for, that its texts hear of only at the next atlas tick.
	static bool HasCoverageChangesToAnnounce(const UWorld* World = nullptr);
	// Whether a font (of any world, or drawn with in the given one) has coverage glyphs waiting
	// for cells that retired cells still hold.
	static bool HasCoverageWaitingForCells(const UWorld* World = nullptr);
	// For a picture of a frame that was drawn in full (render commands flushed): cells retired in
	// this frame that no text draws any more are freed at once instead of in the next frame, so
	// that coverage glyphs waiting for cells get them; the fonts announce it at the next atlas
	// tick. True when any font freed cells.
	static bool ReleaseCoverageCellsOfDrawnFrame(const UWorld* World = nullptr);
	// Waits until no font's background worker runs, or until the deadline (FPlatformTime::Seconds);
	// false when a worker was still running at the deadline.
	static bool WaitForRasterWorkers(double Deadline);
	int32 GetPendingFieldGlyphCount() const { return PendingFieldGlyphs.Num(); }
	int32 GetPendingColorGlyphCount() const { return PendingColorGlyphs.Num(); }
	int32 GetColorGlyphCount() const { return ColorGlyphs.Num(); }

	// Small-text coverage glyphs: cells of their own in the atlas, retired all at once under a
	// generation when too many are in use, and reused once no text draws with that generation.
	bool InsertCoverageBitmap(const VessaUI::FVessaCoverageGlyph& Bitmap, FVessaCoverageGlyph& Out);
	void RetireCoverageCells();
	// Cells retired in this frame stay unless the frame was drawn in full (bFrameDrawn).
	bool RecycleRetiredCoverageCells(bool bFrameDrawn = false);
	void RequestCoverageRetirement();
	// The tick's last step: retirements, budgets, and the effects notice of changed fonts.
	static void TickCoverageMaintenance();
	int32 GetCoverageGlyphCount() const { return CoverageGlyphs.Num(); }
	int32 GetPendingCoverageGlyphCount() const { return PendingCoverageGlyphs.Num(); }
	int32 GetCoverageCellsInUseCount() const { return CoverageCellsInUse.Num(); }
	int32 GetRetiredCoverageCellCount() const;
	int32 GetCoverageGenerationReferences(int32 Generation) const;
	bool IsCoverageRetireRequested() const { return bCoverageRetireRequested; }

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
public:
	void ResetAtlas();
	void ClearAtlasState();

protected:
	bool GrowAtlasCpuCopy(int32 Slices, int32 BytesPerTexel);
	void TakeCell(FVessaGlyphPackerSlot& Slot);
	void PushSliceCells(int32 Slice);
	void MarkAtlasDirty(int32 Slice, int32 X, int32 Y, int32 Width, int32 Height);
	// Writes a W x H four-byte bitmap inside a zero border of one texel at (X, Y).
	bool WriteBorderedBitmap(int32 Slice, int32 X, int32 Y, int32 Width, int32 Height, const uint8* Texels);
	void AdvanceCoverageGeneration();
	bool IsCoverageOverBudget() const;
	void ForgetCoverageState();
	FVessaUICharData LookupGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold);
	void ClearHasGlyphCache();

	// Per character: bit i of Tested says font index i was asked, bit i of Present its answer.
	struct FHasGlyphBits
	{
		uint64 Tested = 0;
		uint64 Present = 0;
	};
	TMap<uint32, FHasGlyphBits> HasGlyphBits;
	// The identity each font index had when its answers were cached.
	TArray<FVessaFontIdentity> HasGlyphIdentities;

	struct FColorKey
	{
		uint32 FontIndex = 0;
		uint32 GlyphIndex = 0;
		int32 RasterSize = 0;
		bool operator==(const FColorKey&) const = default;
		friend uint32 GetTypeHash(const FColorKey& K) { return HashCombineFast(HashCombineFast(K.FontIndex, K.GlyphIndex), uint32(K.RasterSize)); }
	};
	struct FFieldKey
	{
		uint32 FontIndex = 0;
		uint32 GlyphIndex = 0;
		float Size = 0.f;
		uint8 bBold = 0;
		bool operator==(const FFieldKey&) const = default;
		friend uint32 GetTypeHash(const FFieldKey& K)
		{
			return HashCombineFast(HashCombineFast(K.FontIndex, K.GlyphIndex), HashCombineFast(std::bit_cast<uint32>(K.Size), K.bBold));
		}
	};
	TSharedPtr<FVessaGlyphRasterQueue> RasterQueue;
	TMap<FColorKey, FVessaUICharData> ColorGlyphs;
	TSet<FColorKey> PendingColorGlyphs;
	TSet<FFieldKey> PendingFieldGlyphs;
	TMap<uint64, int32> ColorKinds;
	void AddToRasterRequests();

	struct FCoverageKey
	{
		uint32 FontIndex = 0;
		uint32 GlyphIndex = 0;
		// 26.6 units.
		int32 PixelSize = 0;
		uint8 Flags = 0;
		uint8 Hinting = 0;
		bool operator==(const FCoverageKey&) const = default;
		friend uint32 GetTypeHash(const FCoverageKey& K)
		{
			return HashCombineFast(HashCombineFast(K.FontIndex, K.GlyphIndex), HashCombineFast(uint32(K.PixelSize), uint32(K.Flags) << 8 | K.Hinting));
		}
	};
	struct FCoverageEntry
	{
		FVessaCoverageGlyph Glyph;
		bool bFailed = false;
	};
	TMap<FCoverageKey, FCoverageEntry> CoverageGlyphs;
	TSet<FCoverageKey> PendingCoverageGlyphs;
	TArray<FVessaGlyphAtlasCell> CoverageCellsInUse;
	TArray<FVessaRetiredCoverageCells> RetiredCoverageCells;
	int32 CoverageGeneration = 1;
	TMap<int32, int32> CoverageGenerationRefs;
	bool bCoverageRetireRequested = false;
	bool bCoverageOverBudget = false;
	// The font's OnFontEffectsChanged is due.
	bool bCoverageChanged = false;
	bool bCoverageRetiredRecently = false;
	uint64 CoverageRetireFrame = 0;
	int32 CoverageCellLimitOverride = 0;
	void StoreCoverageResult(const FCoverageKey& Key, bool bRastered, const VessaUI::FVessaCoverageGlyph& Bitmap);
	void AddToCoverageMaintenance();

	TArray<uint8> AtlasCpuTexels;
	int32 AtlasBytesPerTexel = 0;
	float AtlasTexelSize = 0.f;
	TArray<FVessaGlyphAtlasCell> FreeCells;
	FVessaGlyphPackerSlot FieldPacker;
	FVessaGlyphPackerSlot CoveragePacker;
	struct FDirtyRect
	{
		int32 MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
	};
	TMap<int32, FDirtyRect> DirtyRegions;
	TSharedPtr<FVessaAtlasStagingPool> StagingPool;
	bool bRebuildPending = false;
	uint64 RebuildRequestFrame = 0;
	bool bResetRecently = false;
	uint64 ResetFrame = 0;
	int32 SliceLimitOverride = 0;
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
	// For colour faces of bitmap strikes: a sub-font of HarfBuzzFont whose advances are the
	// strikes' own, scaled to the size shaped at.
	hb_font_t* ColorStrikeFont = nullptr;
	// (horizontal scale, glyph) to advance in 26.6.
	TMap<TPair<int32, uint32>, int32> StrikeAdvanceCache;

public:
	// The colour strike font's horizontal advance (its HarfBuzz callback).
	int32 GetStrikeAdvance(hb_font_t* Font, uint32 Glyph);

protected:
	static hb_font_funcs_t* ColorStrikeFontFuncs();
	void DestroyHarfBuzzFonts();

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
