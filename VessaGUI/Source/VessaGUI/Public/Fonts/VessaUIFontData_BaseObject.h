#pragma once
// The font asset a text visual names: the virtual interface every font kind offers, its change
// events and the project's default font.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "Delegates/Delegate.h"
#include "Math/Interval.h"
#include "Fonts/VessaUICharData.h"
#include "Misc/AssertionMacros.h"

#include <limits>

#include "Fonts/VessaUIFontEmojiData.h"
#include "Materials/MaterialInterface.h"

class UTexture;
class UVessaText;
struct hb_font_t;

UENUM(EVessaUITextFontStyle, uint8, VessaGUI, None, Bold, Italic, BoldAndItalic)

// One entry of the chain the fallback resolver walks: entry 0 is the font itself.
struct FVessaFontFallbackChainEntry
{
	TArray<FInt32Interval> Ranges;
	TArray<FString> Cultures;
	float Scale = 1.f;
	bool bPreferOverPrimary = false;
};

struct FVessaFontFallbackChain
{
	TArray<FVessaFontFallbackChainEntry> Entries;
	bool bPreferColorEmoji = true;
};

// What a font answers for identity: the face's owner and the serial of that face.
struct FVessaFontIdentity
{
	TWeakObjectPtr<UObject> Font;
	int32 Serial = 0;
	bool operator==(const FVessaFontIdentity&) const = default;
};

// What a font's glyph atlas holds, for the memory report.
struct FVessaFontAtlasStats
{
	int32 AtlasSlices = 0;
	// The texture's width.
	int32 AtlasSliceSize = 0;
	int32 AtlasBytesPerTexel = 0;
	int64 AtlasGpuBytes = 0;
	// The CPU copy's allocated capacity.
	int64 AtlasCpuBytes = 0;
	int32 CellsTotal = 0;
	int32 FieldCells = 0;
	int32 CoverageCells = 0;
	int32 RetiredCoverageCells = 0;
	int32 FreeCells = 0;
	int32 FieldGlyphs = 0;
	int32 ColorGlyphs = 0;
	int64 ColorGlyphTexels = 0;
	int32 CoverageGlyphs = 0;
	// The font file's bytes as the font holds them: embedded, read at run time and shared.
	int64 FaceBytes = 0;
};

class UVessaUIFontData_BaseObject : public UObject
{
	UCLASS_BODY(UVessaUIFontData_BaseObject, UObject, VessaGUI, CLASS_Abstract)

public:
	DECLARE_MULTICAST_DELEGATE(FOnFontEvent);
	FOnFontEvent OnFontDataChanged;
	FOnFontEvent OnGlyphsRasterized;
	FOnFontEvent OnFontEffectsChanged;

	UPROPERTY(EmojiData, CPF_Edit)
	UVessaUIFontEmojiData* EmojiData = nullptr;
	UPROPERTY(PresetMaterials, CPF_Edit)
	TArray<UMaterialInterface*> PresetMaterials;

	// The project's default font, kept alive for the rest of the run once found. A failed
	// call reports and caches nothing, so the next call tries again.
	static UVessaUIFontData_BaseObject* GetDefaultFont();

	// The base answers are neutral; their parameters are the kinds' to read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
	virtual bool InitFont() PURE_VIRTUAL(UVessaGUISpriteData_BaseObject::InitFont, return false;);
	virtual UMaterialInterface* GetFontMaterial() PURE_VIRTUAL(UVessaUIFontData_BaseObject::GetFontMaterial, return nullptr;);
	virtual UTexture* GetFontTexture() PURE_VIRTUAL(UVessaUIFontData_BaseObject::GetFontTexture, return nullptr;);
	virtual FVessaUICharData GetCharData(uint32 CharCode, float Size, bool bBold)
		PURE_VIRTUAL(UVessaUIFontData::GetCharData, return FVessaUICharData();)
	virtual bool SupportsKerning() { return false; }
	virtual float GetDistanceFieldRange() { return 0.f; }
	virtual float GetSmallTextCorrectionSize() { return 0.f; }
	virtual int32 GetStyleFontBaseIndex() { return 1; }
	virtual bool HasGlyph(int32 FontIndex, uint32 CharCode) { return true; }
	virtual hb_font_t* GetHarfBuzzFont(int32 FontIndex, float Size) { return nullptr; }
	virtual FVessaUICharData GetCharDataForGlyph(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold) { return FVessaUICharData(); }
	virtual float GetKerning(uint32 CharA, uint32 CharB, float Size) { return 0.f; }
	virtual float GetLineHeight(float Size) { return Size; }
	virtual float GetVerticalCenterOffset(float Size) { return 0.f; }
	virtual float GetAscender(float Size) { return GetLineHeight(Size) * 0.5f - GetVerticalCenterOffset(Size); }
	virtual float GetDescender(float Size) { return GetVerticalCenterOffset(Size) + GetLineHeight(Size) * 0.5f; }
	virtual float GetMaxRasterSize() { return std::numeric_limits<float>::max(); }
	virtual bool GetVerticalMetrics(int32 FontIndex, float Size, float& OutAscender, float& OutDescender, float& OutLineHeight);
	virtual int32 SelectStyleFontIndex(bool bBold, bool bItalic) { return 0; }
	virtual EVessaUITextFontStyle GetStyleOfFontIndex(int32 FontIndex) { return EVessaUITextFontStyle::None; }
	virtual const FVessaFontFallbackChain& GetFallbackChain();
	virtual bool IsColorFontIndex(int32 FontIndex) { return false; }
	virtual FVessaUICharData GetCharDataForCharInFont(int32 FontIndex, uint32 CharCode, float Size, bool bBold)
	{
		return GetCharData(CharCode, Size, bBold);
	}
	virtual FVessaFontIdentity GetFontIdentity(int32 FontIndex) { return FVessaFontIdentity(); }
	virtual uint32 GetFontStateHash() { return 0; }
	virtual bool GetDecorationMetrics(int32 FontIndex, float Size, float& OutUnderlinePosition, float& OutUnderlineThickness,
		float& OutStrikePosition, float& OutStrikeThickness)
	{
		return false;
	}
	// Whether quads take the text's colour as they are (false only for distance fields, whose
	// material does its own), whether glyphs are pixel images that a render scale other than 1
	// should re-rasterise, and the render kind: bit 0 four-channel texels, bit 1 distance field.
	virtual bool UsesVertexColorDirectly() const { return true; }
	virtual bool IsPixelImageFont() const { return false; }
	virtual uint8 GetRenderKind() const { return 0; }
	virtual float GetBoldRatio() { return 0.f; }
	virtual float SetGlyphMeshExpansion(float Expansion) { return 0.f; }
	virtual void GetRenderParams(FVessaFontRenderParams& OutParams, float Expansion) { OutParams = FVessaFontRenderParams(); }
	virtual bool UsesSmallTextCoverage() { return false; }
	virtual float GetSmallTextMaxPixelSize() { return 0.f; }
	virtual int32 GetCoverageGeneration() { return 0; }
	// A text drawing coverage glyphs holds one reference on the atlas generation it drew from
	// (0: none): New gains one, Old loses one. The base keeps no atlas.
	virtual void UpdateCoverageGenerationReference(int32 OldGeneration, int32 NewGeneration) {}
	// The small-text glyph of a face at a pixel size in 26.6 units; flags: 1 bold, 2 italic, 4 force
	// unhinted. True with bPending set when it is not ready yet; false when the font has none.
	virtual bool GetCoverageCharData(int32 FontIndex, uint32 GlyphIndex, int32 PixelSize, uint8 Flags, FVessaCoverageGlyph& Out)
	{
		Out = FVessaCoverageGlyph();
		return false;
	}
	virtual void GetAtlasMemoryStats(FVessaFontAtlasStats& OutStats) {}
	virtual void RegisterRenderText(UVessaText* Text) {}
	virtual void UnregisterRenderText(UVessaText* Text) {}
#pragma GCC diagnostic pop

	virtual void PostInitProperties() override;
	virtual void BeginDestroy() override;

protected:
	// Subscribes to the emoji data's change event once, through a weak reference.
	void BindEmojiData();
	void UnbindEmojiData();

private:
	TWeakObjectPtr<UVessaUIFontEmojiData> BoundEmojiData;
	FDelegateHandle EmojiDataHandle;
	FVessaFontFallbackChain EmptyChain;
};
