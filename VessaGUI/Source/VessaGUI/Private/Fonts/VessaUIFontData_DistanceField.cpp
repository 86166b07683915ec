/*
 * Rasters glyphs at SampleFontSize as distance fields and scales the cached measures to the size a
 * text asks for, so one atlas entry serves many sizes. RasterizeGlyph builds the field from a
 * FreeType bitmap (one channel) or from the outline (four channels), and AddCachedCharData files
 * its measures without a size. FindCachedCharData trims the padding to what the mesh expansion
 * needs, then scales. SetGlyphMeshExpansion stores that expansion, so it has to run before the
 * lookups that rely on it. ClearCharDataCache drops the cached measures, kerning and offsets
 * together.
 */
#include "Fonts/VessaUIFontData_DistanceField.h"

#include "Core/VessaGUISettings.h"
#include "Fonts/VessaCoverageDistanceField.h"
#include "Fonts/VessaSdfGlyph.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Engine/Texture2D.h"
#include "Serialization/Archive.h"
#include "VessaGUICustomVersion.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

namespace
{
int32 GDistanceFieldTextureCounter = 0;
}

UVessaUIFontData_DistanceField::UVessaUIFontData_DistanceField()
{
	RectPackCellSizeType = EVessaUIAtlasTextureSizeType::SIZE_512x512;
	// Offered to the texts that use the font; the font never draws with them itself.
	if (const UVessaGUISettings* Settings = UVessaGUISettings::Get())
	{
		for (const TSoftObjectPtr<UMaterialInterface>& Reference : Settings->TextEffectPresetMaterials)
		{
			if (Reference.IsNull())
			{
				continue;
			}
			// Loads at once; a reference that fails to load or is not a material is skipped.
			UObject* Loaded = Reference.ToSoftObjectPath().TryLoad();
			if (Loaded && Loaded->IsA(UMaterialInterface::StaticClass()))
			{
				PresetMaterials.Add(static_cast<UMaterialInterface*>(Loaded));
			}
		}
	}
}

float UVessaUIFontData_DistanceField::GetSmallTextCorrectionSize()
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const bool bCorrection = !Settings || Settings->bSmallTextCorrection;
	// The sign carries the switch: a sample size of 32 gives 32 with correction and -32 without.
	// Missing settings count as on.
	return bCorrection ? float(SampleFontSize) : -float(SampleFontSize);
}

float UVessaUIFontData_DistanceField::SetGlyphMeshExpansion(float Expansion)
{
	MeshExpansion = Expansion;
	SampleScale = GetMeasureScale();
	return float(SampleFontSize);
}

// Padding kept around a glyph, in texels at the sample size: a floor of 2% of that size plus the
// expansion, capped at the radius. With size 32 and radius 8 the floor is 0.64, so an expansion of
// 3 keeps 3.64 and one of 20 keeps 8.
float UVessaUIFontData_DistanceField::GetKeptPadding(float Expansion) const
{
	const float R = float(SDFRadius);
	const float K = 0.02f * float(SampleFontSize);
	return K + FMath::Max(FMath::Min(FMath::Max(R - K, 0.f), Expansion), 0.f);
}

void UVessaUIFontData_DistanceField::GetRenderParams(FVessaFontRenderParams& OutParams, float Expansion)
{
	OutParams = FVessaFontRenderParams();
	OutParams.ItalicShear = std::tan(FMath::DegreesToRadians(ItalicAngle));
	OutParams.bDistanceField = true;
	OutParams.SampleFontSize = SampleFontSize;
	OutParams.DistanceFieldRadius = float(SDFRadius);
	// Must come from the same function as the trim in FindCachedCharData, or the spread would not
	// match the quad's real padding.
	OutParams.DistanceFieldSpread = GetKeptPadding(Expansion);
	OutParams.AtlasTexelSize = AtlasTexelSize;
	OutParams.BoldOffset = BoldRatio * 0.5f;
}

bool UVessaUIFontData_DistanceField::UsesSmallTextCoverage()
{
	// Coverage bitmaps need four bytes per texel, and only this source gives the atlas four
	// channels.
	if (SdfSource != EVessaUISdfSource::OutlineMultiChannel)
	{
		return false;
	}
	const int32 Variable = CVarVessaGUITextSmallTextCoverage.GetValueOnGameThread();
	switch (SmallTextCoverage)
	{
	case EVessaUISmallTextCoverage::Off:
		return false;
	case EVessaUISmallTextCoverage::On:
		// The console variable at 0 overrules a font that is set to On.
		return Variable != 0;
	default:
		return VessaUI::IsSmallTextCoverageOn();
	}
}

float UVessaUIFontData_DistanceField::GetSmallTextMaxPixelSize()
{
	if (SmallTextMaxPixelSize > 0.f)
	{
		return SmallTextMaxPixelSize;
	}
	return VessaUI::GetSmallTextMaxPixelSize();
}

bool UVessaUIFontData_DistanceField::GetVerticalMetrics(
	int32 FontIndex, float Size, float& OutAscender, float& OutDescender, float& OutLineHeight)
{
	float A = 0.f, D = 0.f, L = 0.f;
	if (!Super::GetVerticalMetrics(FontIndex, float(SampleFontSize), A, D, L))
	{
		return false;
	}
	// Measured at the sample size, then scaled. The offset is taken from the ascender and added to
	// the descender, so their sum stays the same: 30 and 8 with an offset of 2 become 28 and 10.
	const float S = Size * GetMeasureScale();
	OutAscender = (A - AdditionalVerticalOffset) * S;
	OutDescender = (D + AdditionalVerticalOffset) * S;
	OutLineHeight = L * S;
	return true;
}

float UVessaUIFontData_DistanceField::GetLineHeight(float Size)
{
	float A = 0.f, D = 0.f, L = 0.f;
	if (!GetVerticalMetrics(0, Size, A, D, L))
	{
		// Without metrics the font size itself serves as the line height, and LineHeight is not
		// updated.
		return Size;
	}
	LineHeight = L;
	return L;
}

float UVessaUIFontData_DistanceField::GetVerticalCenterOffset(float Size)
{
	// -1 marks the offset as not measured yet; ClearCharDataCache sets it back. The stored value
	// is for the sample size and leaves out AdditionalVerticalOffset, which is added on each call.
	if (VerticalOffset == -1.f)
	{
		VerticalOffset = Super::GetVerticalCenterOffset(float(SampleFontSize));
	}
	return (VerticalOffset + AdditionalVerticalOffset) * Size * GetMeasureScale();
}

float UVessaUIFontData_DistanceField::GetAscender(float Size)
{
	float A = 0.f, D = 0.f, L = 0.f;
	// If measuring at the sample size fails, the parent is asked at the requested size before the
	// base class value is used.
	if (GetVerticalMetrics(0, Size, A, D, L) || Super::GetVerticalMetrics(0, Size, A, D, L))
	{
		return A;
	}
	return UVessaUIFontData_BaseObject::GetAscender(Size);
}

float UVessaUIFontData_DistanceField::GetDescender(float Size)
{
	float A = 0.f, D = 0.f, L = 0.f;
	if (GetVerticalMetrics(0, Size, A, D, L) || Super::GetVerticalMetrics(0, Size, A, D, L))
	{
		return D;
	}
	return UVessaUIFontData_BaseObject::GetDescender(Size);
}

float UVessaUIFontData_DistanceField::GetKerning(uint32 CharA, uint32 CharB, float Size)
{
	// The first character fills the high 32 bits, so A followed by V and V followed by A are
	// separate pairs.
	const uint64 Pair = (uint64(CharA) << 32) | CharB;
	float Value = 0.f;
	if (const float* Found = KerningCache.Find(Pair))
	{
		Value = *Found;
	}
	else
	{
		Value = Super::GetKerning(CharA, CharB, float(SampleFontSize));
		// A kerning of 0 is cached too, which spares pairs without kerning another query.
		KerningCache.Add(Pair, Value);
	}
	return Value * Size * GetMeasureScale();
}

UTexture2DArray* UVessaUIFontData_DistanceField::CreateFontTexture(int32 Size, int32 SliceCount)
{
	const FString Name = FString::Printf(TEXT("VessaUIFontData_DistanceField_Texture_%d"), GDistanceFieldTextureCounter++);
	// The pixel format and the byte count below both follow this flag and must agree: four bytes
	// per texel or one.
	const bool bFourChannels = SdfSource == EVessaUISdfSource::OutlineMultiChannel;
	UTexture2DArray* NewTexture =
		UTexture2DArray::CreateTransient(Size, Size, SliceCount, bFourChannels ? PF_B8G8R8A8 : PF_R8, FName(*Name));
	if (!NewTexture)
	{
		return nullptr;
	}
	FillFontTextureMip(NewTexture, int64(Size) * Size * (bFourChannels ? 4 : 1) * SliceCount);
	// The texels are distances, not colours, so no sRGB conversion may touch them. These settings
	// come before UpdateResource, which builds the resource from them.
	NewTexture->SRGB = false;
	NewTexture->CompressionSettings = TC_DistanceFieldFont;
	NewTexture->Filter = TF_Bilinear;
	NewTexture->LODGroup = TEXTUREGROUP_UI;
	NewTexture->UpdateResource();
	return NewTexture;
}

bool UVessaUIFontData_DistanceField::FindCachedCharData(
	int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold, FVessaUICharData& OutCharData)
{
	const FVessaUICharData* Found = CharDataCache.Find(FKey{uint32(FontIndex), GlyphIndex, uint8(bBold)});
	if (!Found)
	{
		return false;
	}
	OutCharData = *Found;
	// Keep only the padding the text's mesh expansion can reach; the rest is trimmed on every side.
	// An empty glyph has nothing to trim.
	if (OutCharData.Width > 0.f && OutCharData.Height > 0.f)
	{
		// Works on the copy, so the cached entry keeps its full padding. With radius 8 and 3.64
		// kept, T is 4.36: a width of 40 becomes 31.28, the left bearing grows by 4.36 and the top
		// one shrinks by it. The UVs move by the same distance, so the glyph is not stretched.
		const float T = float(SDFRadius) - GetKeptPadding(MeshExpansion);
		OutCharData.BearingX += T;
		OutCharData.BearingY -= T;
		OutCharData.Width -= 2.f * T;
		OutCharData.Height -= 2.f * T;
		const float UV = T * AtlasTexelSize;
		OutCharData.U0 += UV;
		OutCharData.V0 += UV;
		OutCharData.U1 -= UV;
		OutCharData.V1 -= UV;
	}
	// Scaling comes after the trim because T is measured in texels at the sample size.
	const float S = Size * GetMeasureScale();
	OutCharData.Width *= S;
	OutCharData.Height *= S;
	OutCharData.Advance *= S;
	OutCharData.BearingX *= S;
	OutCharData.BearingY *= S;
	return true;
}

void UVessaUIFontData_DistanceField::AddCachedCharData(
	int32 FontIndex, uint32 GlyphIndex, float /*Size*/, bool bBold, const FVessaUICharData& CharData)
{
	CharDataCache.Add(FKey{uint32(FontIndex), GlyphIndex, uint8(bBold)}, CharData);
}

bool UVessaUIFontData_DistanceField::RasterizeGlyph(int32 FontIndex, uint32 GlyphIndex, float /*Size*/, bool bBold, FVessaGlyphImage& OutImage)
{
	const float Bold = bBold ? float(SampleFontSize) * BoldRatio : 0.f;
	FT_Face IndexFace = GetFace(FontIndex);
	if (!IndexFace)
	{
		return false;
	}
	if (SdfSource == EVessaUISdfSource::BitmapSingleChannel)
	{
		FT_GlyphSlot Slot = LoadAndRenderGlyph(IndexFace, GlyphIndex, float(SampleFontSize), Bold);
		if (!Slot)
		{
			return false;
		}
		const FT_Bitmap& Bitmap = Slot->bitmap;
		const int32 W = int32(Bitmap.width);
		const int32 H = int32(Bitmap.rows);
		const int32 R = FMath::Max(SDFRadius, 0);
		// The field reaches R texels past the bitmap on each side: W = 20 with R = 8 gives 36. The
		// bearings below shift by R to keep the glyph in place.
		const int32 FW = W + 2 * R;
		const int32 FH = H + 2 * R;
		OutImage.Width = float(FW);
		OutImage.Height = float(FH);
		OutImage.BearingX = float(Slot->bitmap_left - R);
		OutImage.BearingY = float(Slot->bitmap_top + R);
		// The slot's metrics carry the emboldened advance; its hinted advance vector does not.
		OutImage.Advance = float(Slot->metrics.horiAdvance) / 64.f;
		OutImage.BytesPerTexel = 1;
		if (W <= 0 || H <= 0)
		{
			// Nothing drawn (a space): no field, only the advance.
			OutImage.Width = OutImage.Height = 0.f;
			OutImage.Texels.Reset();
			return true;
		}
		TArray<uint8> Coverage;
		// Zeroed so that the margin around the copied rows counts as outside the glyph.
		Coverage.SetNumZeroed(FW * FH);
		for (int32 Y = 0; Y < H; ++Y)
		{
			CopyGlyphBitmapRowAsCoverage(Bitmap, Y, Coverage.GetData() + int64(Y + R) * FW + R, W);
		}
		TArray<float> Work;
		// The helper gives its scratch size in bytes, while this array counts floats.
		Work.SetNumUninitialized(int32(GetCoverageDistanceFieldWorkBytes(FW, FH) / int64(sizeof(float))));
		OutImage.Texels.SetNumUninitialized(FW * FH);
		ComputeCoverageDistanceField(OutImage.Texels.GetData(), FW, float(R), Coverage.GetData(), FW, FH, FW, Work.GetData());
		return true;
	}
	FVessaSdfGlyph Field;
	if (!VessaUI::GenerateSdfGlyph(IndexFace, GlyphIndex, float(SampleFontSize), float(SDFRadius), Bold, Field))
	{
		return false;
	}
	// The overlap is reported, but the field is still used.
	if (Field.OverlapArea >= 1.f)
	{
		ReportOverlappingContours(FontIndex, GlyphIndex, Field.OverlapArea);
	}
	OutImage.Width = float(Field.Width);
	OutImage.Height = float(Field.Height);
	OutImage.BearingX = Field.Left;
	OutImage.BearingY = Field.Top;
	OutImage.Advance = Field.Advance;
	OutImage.BytesPerTexel = 4;
	OutImage.Texels = std::move(Field.Pixels);
	return true;
}

void UVessaUIFontData_DistanceField::ClearCharDataCache()
{
	CharDataCache.Empty();
	KerningCache.Empty();
	// Both sentinels mean not measured.
	LineHeight = -1.f;
	VerticalOffset = -1.f;
}

bool UVessaUIFontData_DistanceField::GetAsyncRasterParams(bool bBold, float& OutSampleSize, float& OutRadius, float& OutBoldStrength) const
{
	// Zeroed first, so a caller that gets false reads no stale values.
	OutSampleSize = OutRadius = OutBoldStrength = 0.f;
	if (SdfSource != EVessaUISdfSource::OutlineMultiChannel)
	{
		return false;
	}
	OutSampleSize = float(SampleFontSize);
	OutRadius = float(SDFRadius);
	OutBoldStrength = bBold ? float(SampleFontSize) * BoldRatio : 0.f;
	return true;
}

void UVessaUIFontData_DistanceField::GetCoverageStyle(uint8& OutHinting, float& OutBoldRatio, float& OutItalicShear) const
{
	OutHinting = uint8(CoverageHinting);
	OutBoldRatio = BoldRatio;
	// The angle becomes a sideways shift per unit of height: 45 degrees gives 1.
	OutItalicShear = std::tan(FMath::DegreesToRadians(ItalicAngle));
}

void UVessaUIFontData_DistanceField::MigrateLoadedBoldRatio(int32 SavedVersion)
{
	// Within 1e-4 of 0.08 as the decimal values go: 0.0801 as a float lies a rounding step past
	// 1e-4 from 0.08, so the comparison is in double with room for that step.
	if (SavedVersion < FVessaGUICustomVersion::DistanceFieldBoldRatioHalved && std::abs(double(BoldRatio) - 0.08) <= 1e-4 + 1e-7)
	{
		// 0.04 lies outside the tolerance, so the second call from PostLoad does not halve it
		// again.
		BoldRatio = 0.04f;
	}
}

void UVessaUIFontData_DistanceField::Serialize(FArchive& Ar)
{
	Super::Serialize(Ar);
	if (Ar.IsLoading())
	{
		MigrateLoadedBoldRatio(Ar.CustomVer(FVessaGUICustomVersion::GUID));
	}
}

void UVessaUIFontData_DistanceField::PostLoad()
{
	Super::PostLoad();
	MigrateLoadedBoldRatio(GetLinkerCustomVersion(FVessaGUICustomVersion::GUID));
}
