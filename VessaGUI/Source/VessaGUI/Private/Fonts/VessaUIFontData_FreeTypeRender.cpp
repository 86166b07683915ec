/*
 * Opens a font's bytes with FreeType, sets up HarfBuzz shaping on the same face, and keeps caches
 * and registered texts in step when the face or a font it leans on changes. A face is opened on
 * first need and stays until ReleaseFace. Opening or releasing one raises FaceSerial; a font that
 * used another through GetFace has recorded that serial, and CheckDependencies compares it, drops
 * the glyph caches and tells the texts when it differs. StateSerial covers the font's own changes
 * and feeds GetFontStateHash. A per-thread pass list spares repeated checks while a pass object
 * lives.
 */
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "Fonts/VessaFontDependencyPass.h"

#include "Core/VessaGUILog.h"
#include "Engine/FontFace.h"
#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "Internationalization/Internationalization.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/Archive.h"
#include "UObject/UObjectGlobals.h"
#include "VessaGUICustomVersion.h"
#include "Visuals/VessaText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
// The fallback's font pointer names the font class, which its structure comes before.
void DescribeFallbackFont(::UE::CoreUObject::Private::FMemberBuilder& Builder)
{
	UE_OFFSETOF_BEGIN
	Builder.AddProperty<FVessaUIFontFallback, UVessaUIFontData_FreeTypeRender*>(TEXT("Font"), offsetof(FVessaUIFontFallback, Font), CPF_Edit);
	UE_OFFSETOF_END
}
const ::UE::CoreUObject::Private::FMemberAutoRegister GRegisterFallbackFont{&FVessaUIFontFallback::StaticReflectionOwner, &DescribeFallbackFont};

// Every font that holds dependency records, so that a released face is noticed at once by
// the fonts that use it as a fallback or style font.
TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>>& DependencySet()
{
	// Built on first use, so the order in which static objects of different modules are set up
	// does not matter. Entries are weak: membership does not keep a font alive, and ReleaseFace
	// drops the stale ones as it meets them.
	static TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Set;
	return Set;
}

// Half up, as FreeType's 26.6 sizes and HarfBuzz's scales are both taken. A size beyond what
// 26.6 holds in 32 bits (markup can ask for any number of pixels) takes the largest one: a
// wrapped or undefined conversion would hand HarfBuzz a negative scale.
int32 ToHalfUp26Dot6(float Size)
{
	// 12.3 pixels give 787.2 + 0.5, floored to 787; an exact half such as 0.5 units goes up to 1.
	// The sum is done in double so that large sizes do not lose the fraction first.
	const double Scaled = std::floor(static_cast<double>(Size) * 64.0 + 0.5);
	// Clamp cannot be relied on to order a NaN, and casting one to an integer is undefined, so it
	// becomes size 0 here. Infinities pass on and are clamped.
	if (std::isnan(Scaled))
	{
		return 0;
	}
	return static_cast<int32>(FMath::Clamp(Scaled, double(std::numeric_limits<int32>::min()), double(std::numeric_limits<int32>::max())));
}
}

UVessaUIFontData_FreeTypeRender::UVessaUIFontData_FreeTypeRender() = default;

int64 UVessaUIFontData_FreeTypeRender::ToCharSize26Dot6(float Size)
{
	// Never below 64 units, which is one pixel: a size of 0.25 would be 16 units and is raised to
	// 64, and zero or negative sizes end up there too. GetHarfBuzzFont does not apply this floor.
	return FMath::Max<int64>(ToHalfUp26Dot6(Size), 64);
}

void UVessaUIFontData_FreeTypeRender::SetFallbackFonts(const TArray<UVessaUIFontData_FreeTypeRender*>& InFallbacks)
{
	TArray<FVessaUIFontFallback> Entries;
	for (UVessaUIFontData_FreeTypeRender* Font : InFallbacks)
	{
		FVessaUIFontFallback Entry;
		Entry.Font = Font;
		Entries.Add(Entry);
	}
	// SetFallbacks drops null fonts and this font itself, so a font's index follows its place
	// among the entries that remain, not its place in the list handed in.
	SetFallbacks(Entries);
}

void UVessaUIFontData_FreeTypeRender::SetFallbacks(const TArray<FVessaUIFontFallback>& InFallbacks)
{
	// The list handed in may be Fallbacks itself.
	const TArray<FVessaUIFontFallback> Given = InFallbacks;
	Fallbacks.Empty();
	for (const FVessaUIFontFallback& Entry : Given)
	{
		if (Entry.Font && Entry.Font != this)
		{
			Fallbacks.Add(Entry);
		}
	}
	// A changed list shifts the style fonts' indices too, since they are counted from the end of
	// the fallbacks. Whatever was cached by font index is therefore stale, not just the entries of
	// the fonts that moved.
	++StateSerial;
	bChainDirty = true;
	ResetGlyphCaches();
	NotifyTextsFontChanged();
}

void UVessaUIFontData_FreeTypeRender::SetFontFilePath(const FString& InPath, bool bInRelativeToProjectDir)
{
	FontType = EVessaUIDynamicFontDataType::CustomFontFile;
	FontFilePath = InPath;
	bUseRelativeFilePath = bInRelativeToProjectDir;
	bUseExternalFileOrEmbedInToUAsset = true;
	// Before the first load attempt there is nothing to drop. A failed attempt counts as well,
	// because only ReleaseFace clears bFaceLoadFailed and lets LoadFace try the new path.
	if (bFaceLoaded || bFaceLoadFailed)
	{
		ReleaseFace();
	}
}

void UVessaUIFontData_FreeTypeRender::SetStyleFonts(
	UVessaUIFontData_FreeTypeRender* InBold, UVessaUIFontData_FreeTypeRender* InItalic, UVessaUIFontData_FreeTypeRender* InBoldItalic)
{
	BoldFont = InBold;
	ItalicFont = InItalic;
	BoldItalicFont = InBoldItalic;
	++StateSerial;
	ResetGlyphCaches();
}

void UVessaUIFontData_FreeTypeRender::SetVerticalMetrics(EVessaUIFontVerticalMetrics InVerticalMetrics)
{
	if (VerticalMetrics == InVerticalMetrics)
	{
		return;
	}
	// The glyph images do not depend on this choice, so the atlas and the glyph caches stay; only
	// the metric caches go, and the texts are told to lay out again.
	++StateSerial;
	VerticalMetrics = InVerticalMetrics;
	ClearMetricCaches();
	NotifyTextsFontChanged();
}

bool UVessaUIFontData_FreeTypeRender::InitFont()
{
	CheckDependencies();
	LoadFace();
	// LoadFace resets the atlas by itself only when it opens a face while texts are registered.
	// This covers a loaded face that still has no texture.
	if (bFaceLoaded && !Texture)
	{
		ResetAtlas();
	}
	return bFaceLoaded;
}

UTexture* UVessaUIFontData_FreeTypeRender::GetFontTexture()
{
	CheckDependencies();
	return Texture;
}

bool UVessaUIFontData_FreeTypeRender::SupportsKerning()
{
	CheckDependencies();
	// Does not load the face, so the answer is false until something else has.
	return HarfBuzzFont != nullptr || bHasKerning;
}

void UVessaUIFontData_FreeTypeRender::LoadFace()
{
	// Both outcomes are remembered. A missing or broken file is not read again on each call, and
	// stays failed until ReleaseFace clears the flags.
	if (bFaceLoaded || bFaceLoadFailed)
	{
		return;
	}
	if (FT_Init_FreeType(&Library) != 0)
	{
		Library = nullptr;
		bFaceLoadFailed = true;
		return;
	}
	// The bytes of a file read for an earlier face must not stand in for the array this face
	// opens from: the background rasteriser draws from whatever GetSharedFontBytes hands out.
	ExternalFileBytes.Empty();
	const TArray<uint8>* Bytes = &FontBinaryArray;
	if (FontType != EVessaUIDynamicFontDataType::EngineFont && bUseExternalFileOrEmbedInToUAsset)
	{
		const FString Path = bUseRelativeFilePath ? FPaths::Combine(FPaths::ProjectDir(), FontFilePath) : FontFilePath;
		TArray<uint8> Read;
		if (!FPaths::FileExists(Path) || !FFileHelper::LoadFileToArray(Read, *Path))
		{
			FT_Done_FreeType(Library);
			Library = nullptr;
			bFaceLoadFailed = true;
			return;
		}
		// The face will read from ExternalFileBytes, so the embedded bytes are given up once the
		// file has been read. A failed read returns before this and leaves them in place.
		FontBinaryArray.Empty();
		ExternalFileBytes = std::move(Read);
		// FT_New_Memory_Face does not copy the data it is given. The array chosen here must
		// therefore stay unchanged for as long as the face is open.
		Bytes = &ExternalFileBytes;
	}

	FT_Face Opened = nullptr;
	if (Bytes->Num() > 0)
	{
		int32 FaceCount = 1;
		FT_Face Probe = nullptr;
		// Index -1 opens no real face but reports how many the data holds, as a font collection
		// can have several. If the probe fails the count stays 1 and the open below decides.
		if (FT_New_Memory_Face(Library, Bytes->GetData(), Bytes->Num(), -1, &Probe) == 0 && Probe)
		{
			FaceCount = FMath::Max(1, static_cast<int32>(Probe->num_faces));
			FT_Done_Face(Probe);
		}
		// The clamped value is written back to the property: index 5 in a collection of three
		// faces becomes 2 and stays 2.
		FontFace = FMath::Clamp(FontFace, 0, FaceCount - 1);
		if (FT_New_Memory_Face(Library, Bytes->GetData(), Bytes->Num(), FontFace, &Opened) != 0)
		{
			Opened = nullptr;
		}
	}
	if (!Opened)
	{
		FT_Done_FreeType(Library);
		Library = nullptr;
		bFaceLoadFailed = true;
		return;
	}

	Face = Opened;
	bFaceLoaded = true;
	// Dependents compare this number with the one they recorded. The pass list is cleared with it,
	// or a font already marked as checked would not look again before the pass ends.
	++FaceSerial;
	VessaUI::ForgetFontChecksInPass();
	++StateSerial;
	bHasKerning = FT_HAS_KERNING(Face);
	StrikeAdvanceCache.Empty();
	DestroyHarfBuzzFonts();
	// HarfBuzz takes its own reference on the FreeType face, which is why ReleaseFace destroys the
	// HarfBuzz fonts before it closes the library.
	hb_face_t* HbFace = hb_ft_face_create_referenced(Face);
	HarfBuzzFont = hb_font_create(HbFace);
	// Metrics come from the OpenType tables and the font's own scale, so the sizes set on the
	// FreeType face for drawing do not disturb shaping.
	hb_ot_font_set_funcs(HarfBuzzFont);
	// The font holds its own reference on the face; this gives up only the local one.
	hb_face_destroy(HbFace);
	if (FT_HAS_COLOR(Face) && FT_HAS_FIXED_SIZES(Face) && Face->num_fixed_sizes > 0)
	{
		// The OpenType advances of a strike face are its design units; the strikes draw at their
		// own widths, so shaping must space by those.
		ColorStrikeFont = hb_font_create_sub_font(HarfBuzzFont);
		// Only the horizontal advance is replaced, and other queries fall through to the parent
		// font. The raw this pointer is passed without a destroy callback, so the sub font must be
		// gone before this object is.
		hb_font_set_funcs(ColorStrikeFont, ColorStrikeFontFuncs(), this, nullptr);
	}

	if (RenderTextArray.Num() > 0)
	{
		ResetAtlas();
	}
}

namespace
{
hb_position_t StrikeAdvanceCallback(hb_font_t* Font, void* FontData, hb_codepoint_t Glyph, void* /*UserData*/)
{
	return static_cast<UVessaUIFontData_FreeTypeRender*>(FontData)->GetStrikeAdvance(Font, Glyph);
}
} // namespace

hb_font_funcs_t* UVessaUIFontData_FreeTypeRender::ColorStrikeFontFuncs()
{
	// Made once and immutable: every strike font of the process shares them.
	static hb_font_funcs_t* Funcs = [] {
		hb_font_funcs_t* Made = hb_font_funcs_create();
		hb_font_funcs_set_glyph_h_advance_func(Made, &StrikeAdvanceCallback, nullptr, nullptr);
		hb_font_funcs_make_immutable(Made);
		return Made;
	}();
	return Funcs;
}

// Turns a font index into a font: 0 is this font, 1 to N the fallbacks in order, then bold, italic
// and bold italic. With two fallbacks, index 2 is the second fallback, 3 bold, 4 italic and 5 bold
// italic. An index outside that range, or an empty slot, gives null.
UVessaUIFontData_FreeTypeRender* UVessaUIFontData_FreeTypeRender::ResolveFontIndex(int32 FontIndex) const
{
	const int32 N = Fallbacks.Num();
	UVessaUIFontData_FreeTypeRender* Font = nullptr;
	if (FontIndex == 0)
	{
		Font = const_cast<UVessaUIFontData_FreeTypeRender*>(this);
		return Font;
	}
	if (FontIndex >= 1 && FontIndex <= N)
	{
		Font = Fallbacks[FontIndex - 1].Font;
	}
	else if (FontIndex == N + 1)
	{
		Font = BoldFont;
	}
	else if (FontIndex == N + 2)
	{
		Font = ItalicFont;
	}
	else if (FontIndex == N + 3)
	{
		Font = BoldItalicFont;
	}
	// A font never depends on itself.
	return Font == this ? nullptr : Font;
}

// The pair that GetFace records and CheckDependencies compares. A missing or invalid font leaves
// the default pair, so an empty slot matches itself until a font appears in it.
UVessaUIFontData_FreeTypeRender::FDependency UVessaUIFontData_FreeTypeRender::CurrentDependency(int32 FontIndex) const
{
	FDependency Dependency;
	if (UVessaUIFontData_FreeTypeRender* Font = ResolveFontIndex(FontIndex); IsValid(Font))
	{
		Dependency.Font = Font;
		Dependency.Serial = Font->FaceSerial;
	}
	return Dependency;
}

FT_Face UVessaUIFontData_FreeTypeRender::GetFace(int32 FontIndex)
{
	CheckDependencies();
	if (FontIndex == 0)
	{
		LoadFace();
		return bFaceLoaded ? Face : nullptr;
	}
	UVessaUIFontData_FreeTypeRender* Font = ResolveFontIndex(FontIndex);
	FT_Face Result = Font ? Font->GetFace(0) : nullptr;
	// Taken after the other font has had its chance to load, because that load raises FaceSerial;
	// an earlier record would look outdated at the next check. It is made for a null result too,
	// so that a face turning up later is noticed.
	Dependencies.Add(FontIndex, CurrentDependency(FontIndex));
	DependencySet().Add(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	return Result;
}

void UVessaUIFontData_FreeTypeRender::CheckDependencies()
{
	// The guard stops re-entry: the texts notified below may ask this font for faces again while
	// the reset is still running.
	if (bCheckGuard || Dependencies.Num() == 0 || VessaUI::WasFontCheckedInPass(this))
	{
		return;
	}
	bool bChanged = false;
	for (const TPair<int32, FDependency>& Record : Dependencies)
	{
		const FDependency Now = CurrentDependency(Record.Key);
		if (Now.Font != Record.Value.Font || Now.Serial != Record.Value.Serial)
		{
			// Only a flag is set inside the loop, since ResetGlyphCaches empties the map being
			// walked.
			bChanged = true;
			break;
		}
	}
	if (!bChanged)
	{
		VessaUI::MarkFontCheckedInPass(this);
		return;
	}
	bCheckGuard = true;
	++StateSerial;
	// This also empties Dependencies. The records come back with current serials as GetFace is
	// asked for the other fonts again.
	ResetGlyphCaches();
	NotifyTextsFontChanged();
	bCheckGuard = false;
}

void UVessaUIFontData_FreeTypeRender::ClearMetricCaches()
{
	VerticalMetricsCache.Empty();
	DecorationCache.Empty();
}

void UVessaUIFontData_FreeTypeRender::ResetGlyphCaches()
{
	ForgetRasterWork();
	Dependencies.Empty();
	VessaUI::ForgetFontChecksInPass();
	DependencySet().Remove(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	ClearMetricCaches();
	ClearHasGlyphCache();
	bChainDirty = true;
	// With a texture in place the work ends with ResetAtlas. Without one there is no atlas to
	// rebuild, so the glyph records are cleared here and the texts told directly.
	if (Texture)
	{
		ResetAtlas();
		return;
	}
	ClearCharDataCache();
	ColorGlyphs.Empty();
	CoverageGlyphs.Empty();
	NotifyTextsFontTextureChanged();
}

void UVessaUIFontData_FreeTypeRender::ReleaseFace()
{
	// Raised before the users are called at the end, as it is the changed serial that makes their
	// CheckDependencies see the release.
	++FaceSerial;
	VessaUI::ForgetFontChecksInPass();
	++StateSerial;
	bFaceLoaded = false;
	bFaceLoadFailed = false;
	// Drops only this font's hold on the copy. Code that still has the shared pointer keeps valid
	// bytes, and the next GetSharedFontBytes copies those of the new face.
	SharedFontBytes.Reset();
	ForgetRasterWork();
	ForgetAtlasGrowthState();
	ForgetCoverageState();
	Dependencies.Empty();
	DependencySet().Remove(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	ClearMetricCaches();
	ClearHasGlyphCache();
	StrikeAdvanceCache.Empty();
	// Has to precede FT_Done_FreeType. The HarfBuzz face holds a reference on the FreeType face
	// and gives it back when destroyed, which would touch freed memory once the library is closed.
	DestroyHarfBuzzFonts();
	ClearAtlasState();
	if (Library)
	{
		// Frees the face with the library.
		FT_Done_FreeType(Library);
	}
	Library = nullptr;
	Face = nullptr;
	bHasKerning = false;
	ClearCharDataCache();
	ColorGlyphs.Empty();

	// While objects are being collected or this one is being destroyed, other fonts are not
	// called; they find the new serial or the missing font at their own next check.
	if (!IsGarbageCollecting() && !HasBegunDestroy())
	{
		// Walks a copy, because a user that finds the change removes itself from the set in
		// ResetGlyphCaches.
		TArray<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Users = DependencySet().Array();
		for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Users)
		{
			UVessaUIFontData_FreeTypeRender* User = Weak.Get();
			if (!User || User->HasBegunDestroy())
			{
				DependencySet().Remove(Weak);
				continue;
			}
			User->CheckDependencies();
		}
	}
}

TSharedPtr<const TArray<uint8>> UVessaUIFontData_FreeTypeRender::GetSharedFontBytes()
{
	if (SharedFontBytes.IsValid())
	{
		return SharedFontBytes;
	}
	// Bytes read from a file win over the embedded array, matching what LoadFace opened. They are
	// copied once, so that another thread can read them while this font releases or replaces its
	// own arrays.
	const TArray<uint8>* Source = ExternalFileBytes.Num() > 0 ? &ExternalFileBytes : (FontBinaryArray.Num() > 0 ? &FontBinaryArray : nullptr);
	if (!Source)
	{
		return nullptr;
	}
	SharedFontBytes = MakeShared<const TArray<uint8>>(*Source);
	return SharedFontBytes;
}

// Picks the best style font whose face really opens; 0 means the main font has to serve. For bold
// italic the order is the combined font, then bold, then italic: with two fallbacks and only an
// italic font set, the answer is 4. Each slot tried goes through GetFace and is recorded as a
// dependency, so a style font set or loaded later is noticed.
int32 UVessaUIFontData_FreeTypeRender::SelectStyleFontIndex(bool bBold, bool bItalic)
{
	const int32 N = Fallbacks.Num();
	auto Has = [this](int32 Index) { return GetFace(Index) != nullptr; };
	if (bBold && bItalic)
	{
		if (Has(N + 3)) return N + 3;
		if (Has(N + 1)) return N + 1;
		if (Has(N + 2)) return N + 2;
		return 0;
	}
	if (bBold)
	{
		return Has(N + 1) ? N + 1 : 0;
	}
	if (bItalic)
	{
		return Has(N + 2) ? N + 2 : 0;
	}
	return 0;
}

EVessaUITextFontStyle UVessaUIFontData_FreeTypeRender::GetStyleOfFontIndex(int32 FontIndex)
{
	CheckDependencies();
	const int32 N = Fallbacks.Num();
	// An empty style slot reports no style, as does an index that belongs to the main font or a
	// fallback.
	if (FontIndex < N + 1 || FontIndex > N + 3 || !ResolveFontIndex(FontIndex))
	{
		return EVessaUITextFontStyle::None;
	}
	return FontIndex == N + 1 ? EVessaUITextFontStyle::Bold
		: FontIndex == N + 2  ? EVessaUITextFontStyle::Italic
							  : EVessaUITextFontStyle::BoldAndItalic;
}

hb_font_t* UVessaUIFontData_FreeTypeRender::GetHarfBuzzFont(int32 FontIndex, float Size)
{
	CheckDependencies();
	if (FontIndex != 0)
	{
		UVessaUIFontData_FreeTypeRender* Font = ResolveFontIndex(FontIndex);
		return Font ? Font->GetHarfBuzzFont(0, Size) : nullptr;
	}
	LoadFace();
	if (!HarfBuzzFont)
	{
		return nullptr;
	}
	hb_font_t* Font = ColorStrikeFont ? ColorStrikeFont : HarfBuzzFont;
	const int32 Scale = ToHalfUp26Dot6(Size);
	// One HarfBuzz font serves every size, so the scale is set on each call and holds only until
	// the next one. Shape with the result before asking for another size. Size 16 gives a scale of
	// 1024, and positions come back in 1/64 pixel.
	hb_font_set_scale(Font, Scale, Scale);
	return Font;
}

void UVessaUIFontData_FreeTypeRender::DestroyHarfBuzzFonts()
{
	if (ColorStrikeFont)
	{
		hb_font_destroy(ColorStrikeFont);
		ColorStrikeFont = nullptr;
	}
	if (HarfBuzzFont)
	{
		hb_font_destroy(HarfBuzzFont);
		HarfBuzzFont = nullptr;
	}
}

int32 UVessaUIFontData_FreeTypeRender::GetStrikeAdvance(hb_font_t* Font, uint32 Glyph)
{
	int32 XScale = 0;
	int32 YScale = 0;
	// The scale is the size GetHarfBuzzFont set, in 1/64 pixel. As part of the key it lets one
	// cache hold several sizes of the same glyph.
	hb_font_get_scale(Font, &XScale, &YScale);
	const TPair<int32, uint32> Key(XScale, Glyph);
	if (const int32* Known = StrikeAdvanceCache.Find(Key))
	{
		return *Known;
	}
	int32 Advance = 0;
	float StrikeAdvance = 0.f;
	if (Face && VessaUI::GetScaledStrikeAdvance(Face, Glyph, float(XScale) / 64.f, StrikeAdvance))
	{
		Advance = ToHalfUp26Dot6(StrikeAdvance);
	}
	else if (hb_font_t* Parent = hb_font_get_parent(Font))
	{
		int32 ParentX = 0;
		int32 ParentY = 0;
		hb_font_get_scale(Parent, &ParentX, &ParentY);
		const int64 ParentAdvance = hb_font_get_glyph_h_advance(Parent, Glyph);
		// The parent has its own scale, so its advance is converted: 1024 at a parent scale of
		// 2048 becomes 640 at 1280, which is 10 pixels. The product is formed in 64 bits because
		// two 32-bit values can overflow, and a zero parent scale yields 0 rather than a division
		// by zero.
		Advance = ParentX != 0 ? int32(ParentAdvance * int64(XScale) / int64(ParentX)) : 0;
	}
	// Keeps the cache to 4096 entries by dropping it whole; the advances are simply worked out
	// again.
	if (StrikeAdvanceCache.Num() > 4095)
	{
		StrikeAdvanceCache.Empty();
	}
	StrikeAdvanceCache.Add(Key, Advance);
	return Advance;
}

FVessaFontIdentity UVessaUIFontData_FreeTypeRender::GetFontIdentity(int32 FontIndex)
{
	FVessaFontIdentity Identity;
	// Loads the face first, so the serial taken below belongs to the open face. A font that cannot
	// be opened gives the default identity.
	if (!GetFace(FontIndex))
	{
		return Identity;
	}
	if (UVessaUIFontData_FreeTypeRender* Font = ResolveFontIndex(FontIndex))
	{
		Identity.Font = Font;
		Identity.Serial = Font->FaceSerial;
	}
	return Identity;
}

uint32 UVessaUIFontData_FreeTypeRender::GetFontStateHash()
{
	CheckDependencies();
	uint32 H = static_cast<uint32>(StateSerial);
	auto Mix = [this, &H](const UVessaUIFontData_FreeTypeRender* Font)
	{
		if (Font && Font != this)
		{
			// Mixing in the running hash makes the order of the fonts count, so swapping two
			// fallbacks with different serials changes the result. Serials are read without
			// loading, hence the hash also changes when one of these fonts first opens its face.
			H ^= (H >> 2) + 0x9E3779B9u + static_cast<uint32>(Font->FaceSerial) + (H << 6);
		}
	};
	for (const FVessaUIFontFallback& Entry : Fallbacks)
	{
		Mix(Entry.Font);
	}
	Mix(BoldFont);
	Mix(ItalicFont);
	Mix(BoldItalicFont);
	return H;
}

const FVessaFontFallbackChain& UVessaUIFontData_FreeTypeRender::GetFallbackChain()
{
	// The count is compared as well as the flag, which catches a Fallbacks array that grew or
	// shrank without going through SetFallbacks.
	if (!bChainDirty && ChainSnapshot.Entries.Num() == Fallbacks.Num() + 1)
	{
		return ChainSnapshot;
	}
	ChainSnapshot.Entries.Reset();
	// Entry 0 stands for this font, so positions in the chain equal font indices. Entries with a
	// null font are kept below for the same reason.
	ChainSnapshot.Entries.Add(FVessaFontFallbackChainEntry());
	for (const FVessaUIFontFallback& Fallback : Fallbacks)
	{
		FVessaFontFallbackChainEntry& Entry = ChainSnapshot.Entries.AddDefaulted_GetRef();
		Entry.Ranges = Fallback.Ranges;
		TArray<FString> Names;
		// Names are split at semicolons and trimmed, and blanks are dropped: "ja; ;ko " yields
		// "ja" and "ko".
		Fallback.Cultures.ParseIntoArray(Names, TEXT(";"), false);
		for (const FString& Name : Names)
		{
			FString Trimmed = Name.TrimStartAndEnd();
			if (!Trimmed.IsEmpty())
			{
				Entry.Cultures.Add(std::move(Trimmed));
			}
		}
		// The floor keeps a zero or negative scale from making the fallback's glyphs vanish or
		// flip.
		Entry.Scale = FMath::Max(Fallback.Scale, 0.1f);
		Entry.bPreferOverPrimary = Fallback.bPreferOverPrimary;
	}
	ChainSnapshot.bPreferColorEmoji = bPreferColorEmoji;
	bChainDirty = false;
	return ChainSnapshot;
}

void UVessaUIFontData_FreeTypeRender::RegisterRenderText(UVessaText* Text)
{
	if (Text)
	{
		RenderTextArray.AddUnique(TWeakObjectPtr<UVessaText>(Text));
	}
}

void UVessaUIFontData_FreeTypeRender::UnregisterRenderText(UVessaText* Text)
{
	RenderTextArray.Remove(TWeakObjectPtr<UVessaText>(Text));
}

void UVessaUIFontData_FreeTypeRender::NotifyTextsFontChanged()
{
	// Iterates over a copy, since a text may register or unregister itself while it handles the
	// call.
	const TArray<TWeakObjectPtr<UVessaText>> Texts = RenderTextArray;
	for (const TWeakObjectPtr<UVessaText>& Weak : Texts)
	{
		if (UVessaText* Text = Weak.Get())
		{
			Text->OnFontChanged();
		}
	}
}

void UVessaUIFontData_FreeTypeRender::NotifyTextsFontTextureChanged()
{
	const TArray<TWeakObjectPtr<UVessaText>> Texts = RenderTextArray;
	for (const TWeakObjectPtr<UVessaText>& Weak : Texts)
	{
		if (UVessaText* Text = Weak.Get())
		{
			Text->OnFontTextureChanged();
		}
	}
}

int32 UVessaUIFontData_FreeTypeRender::SetCharSize(FT_Face InFace, float Size)
{
	// At 72 dpi a point is a pixel, so the size is in pixels; a width of 0 means the same as the
	// height. Returns FreeType's error code, 0 for success.
	return FT_Set_Char_Size(InFace, 0, static_cast<FT_F26Dot6>(ToCharSize26Dot6(Size)), 72, 72);
}

// Returns the face's own glyph slot, so the bitmap is valid only until the next glyph is loaded on
// that face. Null means the size, load or render failed, or the glyph is larger than MaxExtent; a
// MaxExtent of 0 or less sets no limit.
FT_GlyphSlot UVessaUIFontData_FreeTypeRender::LoadAndRenderGlyph(FT_Face InFace, uint32 GlyphIndex, float Size, float BoldStrength, int32 MaxExtent)
{
	if (!InFace || SetCharSize(InFace, Size) != 0)
	{
		return nullptr;
	}
	if (FT_Load_Glyph(InFace, GlyphIndex, FT_LOAD_DEFAULT) != 0)
	{
		return nullptr;
	}
	FT_GlyphSlot Slot = InFace->glyph;
	if (BoldStrength > 0.f && Slot->format == FT_GLYPH_FORMAT_OUTLINE)
	{
		// Done before the box is measured, so that the extent test sees the thickened shape. A
		// strength of 1.5 pixels is 96 units.
		FT_Outline_Embolden(&Slot->outline, static_cast<FT_Pos>(BoldStrength * 64.f));
	}
	if (MaxExtent > 0 && Slot->format == FT_GLYPH_FORMAT_OUTLINE)
	{
		// The rendered bitmap spans the box's whole pixels; the two-pixel slack keeps any rounding of
		// FreeType's own from refusing a glyph whose bitmap would still have fitted.
		FT_BBox Box;
		FT_Outline_Get_CBox(&Slot->outline, &Box);
		// Right edge rounded up, left edge rounded down: xMin -10 and xMax 650 give 11 - (-1) = 12
		// pixels. Testing the outline here avoids rendering a huge bitmap only to reject it.
		const int64 Width = ((int64(Box.xMax) + 63) >> 6) - (int64(Box.xMin) >> 6);
		const int64 Height = ((int64(Box.yMax) + 63) >> 6) - (int64(Box.yMin) >> 6);
		if (Width > int64(MaxExtent) + 2 || Height > int64(MaxExtent) + 2)
		{
			return nullptr;
		}
	}
	if (FT_Render_Glyph(Slot, FT_RENDER_MODE_NORMAL) != 0)
	{
		return nullptr;
	}
	if (BoldStrength > 0.f)
	{
		// Emboldening the outline leaves the advance as it was, so it is widened by the same
		// strength or bold letters would crowd each other.
		Slot->metrics.horiAdvance = static_cast<FT_Pos>(static_cast<float>(Slot->metrics.horiAdvance) + BoldStrength * 64.f);
	}
	return Slot;
}

void UVessaUIFontData_FreeTypeRender::CopyGlyphBitmapRowAsCoverage(const FT_Bitmap& Bitmap, int32 Row, uint8* Destination, int32 Length)
{
	if (!Destination || Length <= 0)
	{
		return;
	}
	// Zeroed up front, so columns beyond the bitmap's width, rows outside it and pixel modes not
	// handled below read as no coverage.
	std::memset(Destination, 0, size_t(Length));
	const int32 Rows = static_cast<int32>(Bitmap.rows);
	if (!Bitmap.buffer || Row < 0 || Row >= Rows)
	{
		return;
	}
	const int32 Pitch = Bitmap.pitch;
	// Row 0 is the top row. With a negative pitch the rows are stored bottom first: for 4 rows and
	// a pitch of -8, row 0 starts at byte 24.
	const uint8* Line = Pitch >= 0 ? Bitmap.buffer + int64(Row) * Pitch : Bitmap.buffer + int64(Rows - 1 - Row) * (-int64(Pitch));
	const int32 Count = FMath::Min(Length, static_cast<int32>(Bitmap.width));
	switch (Bitmap.pixel_mode)
	{
	case FT_PIXEL_MODE_MONO:
		for (int32 I = 0; I < Count; ++I)
		{
			// Eight pixels to a byte, the leftmost in the highest bit.
			Destination[I] = (Line[I / 8] >> (7 - (I % 8))) & 1 ? 255 : 0;
		}
		break;
	case FT_PIXEL_MODE_GRAY:
		std::memcpy(Destination, Line, size_t(Count));
		break;
	case FT_PIXEL_MODE_GRAY2:
	case FT_PIXEL_MODE_GRAY4:
	{
		const int32 Bits = Bitmap.pixel_mode == FT_PIXEL_MODE_GRAY2 ? 2 : 4;
		const int32 PerByte = 8 / Bits;
		const int32 Max = (1 << Bits) - 1;
		for (int32 I = 0; I < Count; ++I)
		{
			// The leftmost pixel sits in the highest bits: with 2 bits each, pixel 1 needs a shift
			// of 4. The value is then stretched to the full range, so 2 of 3 becomes 170 and 8 of
			// 15 becomes 136.
			const int32 Shift = 8 - Bits * (I % PerByte + 1);
			const int32 Value = (Line[I / PerByte] >> Shift) & Max;
			Destination[I] = static_cast<uint8>(Value * 255 / Max);
		}
		break;
	}
	case FT_PIXEL_MODE_BGRA:
		for (int32 I = 0; I < Count; ++I)
		{
			// Coverage of a colour pixel is its alpha, the fourth byte.
			Destination[I] = Line[I * 4 + 3];
		}
		break;
	default:
		break;
	}
}

void UVessaUIFontData_FreeTypeRender::ReportOverlappingContours(int32 FontIndex, uint32 GlyphIndex, float Area)
{
	UVessaUIFontData_FreeTypeRender* Font = ResolveFontIndex(FontIndex);
	if (!Font)
	{
		// An index that leads to no font is reported against this one, so the warning is not lost.
		Font = this;
	}
	// Counts every report, while the flag below limits the log to one warning per font.
	++Font->OverlapReportCount;
	if (Font->bOverlapReported)
	{
		return;
	}
	Font->bOverlapReported = true;
	FString FileName = TEXT("None");
	if (Font->FontType == EVessaUIDynamicFontDataType::EngineFont)
	{
		FileName = Font->EngineFont ? Font->EngineFont->GetName() : FString(TEXT("None"));
	}
	else
	{
		FileName = FPaths::GetCleanFilename(Font->FontFilePath);
	}
	FString GlyphName;
	FT_Face GlyphFace = Font->GetFace(0);
	if (GlyphFace && FT_HAS_GLYPH_NAMES(GlyphFace))
	{
		char Buffer[64] = {};
		if (FT_Get_Glyph_Name(GlyphFace, GlyphIndex, Buffer, sizeof(Buffer)) == 0)
		{
			GlyphName = FString::Printf(TEXT(" '%s'"), *FString(UTF8_TO_TCHAR(Buffer)));
		}
	}
	UE_LOG(LogVessaGUI, Warning,
		TEXT("Font:%s (%s): glyph %u%s has overlapping contours (%.0f px2 at the sample size) -- strokes drawn as separate contours that run "
			 "into each other, as a static instance cut from a variable font keeps them. Its distance field can show a gap or a seam where "
			 "they cross. Take the overlaps out of the font file and use that file instead: pip install fonttools skia-pathops, then run "
			 "fontTools.ttLib.removeOverlaps.removeOverlaps on the font and save it (or cut the instance with fonttools varLib.instancer "
			 "--remove-overlaps). (reported once per font)"),
		*Font->GetName(), *FileName, GlyphIndex, *GlyphName, Area);
}

void UVessaUIFontData_FreeTypeRender::Serialize(FArchive& Ar)
{
	// Must come before Super::Serialize, so that the version is on record in a saved archive and
	// can be asked for after loading.
	Ar.UsingCustomVersion(FVessaGUICustomVersion::GUID);
	Super::Serialize(Ar);
	if (Ar.IsLoading())
	{
		MigrateLoadedFallbacks(Ar.CustomVer(FVessaGUICustomVersion::GUID));
	}
}

void UVessaUIFontData_FreeTypeRender::MigrateLoadedFallbacks(int32 SavedVersion)
{
	if (SavedVersion < FVessaGUICustomVersion::FontFallbackEntries)
	{
		// Appended to what is there, null entries too: the old list kept its slots, and font
		// indices count them. Once moved the old list is empty, so running this again (a load
		// through both the archive and the package, or without a version record) changes nothing.
		for (UVessaUIFontData_FreeTypeRender* Font : FallbackFontArray)
		{
			FVessaUIFontFallback Entry;
			Entry.Font = Font;
			Fallbacks.Add(Entry);
		}
		FallbackFontArray.Empty();
	}
	// Set whatever the version: loading writes the Fallbacks property directly, without
	// SetFallbacks to mark the chain.
	bChainDirty = true;
}

void UVessaUIFontData_FreeTypeRender::PostInitProperties()
{
	Super::PostInitProperties();
}

void UVessaUIFontData_FreeTypeRender::PostLoad()
{
	Super::PostLoad();
	MigrateLoadedFallbacks(GetLinkerCustomVersion(FVessaGUICustomVersion::GUID));
	BindEmojiData();
	if (bCultureFont)
	{
		// The delegate list can outlive this font, so the lambda holds it weakly and does nothing
		// once it is gone.
		TWeakObjectPtr<UVessaUIFontData_FreeTypeRender> WeakThis(this);
		CultureChangedHandle = FInternationalization::Get().OnCultureChanged().AddLambda(
			[WeakThis]()
			{
				if (UVessaUIFontData_FreeTypeRender* Font = WeakThis.Get())
				{
					Font->OnCultureChanged();
				}
			});
		ApplyCultureFont();
	}
}

// Points EngineFont at the entry for the current culture. The whole name must match, ignoring
// case: "ja" does not serve "ja-JP". Without a match EngineFont stays as it is. The face itself is
// not touched here; OnCultureChanged reopens it.
void UVessaUIFontData_FreeTypeRender::ApplyCultureFont()
{
	const FString Culture = FInternationalization::Get().GetCurrentCulture()->GetName();
	for (const TPair<FString, TSoftObjectPtr<UFontFace>>& Entry : CultureFontMap)
	{
		if (Entry.Key.Equals(Culture, ESearchCase::IgnoreCase))
		{
			EngineFont = Entry.Value.LoadSynchronous();
			return;
		}
	}
}

void UVessaUIFontData_FreeTypeRender::OnCultureChanged()
{
	ApplyCultureFont();
	// The open face reads straight from the byte array, so it has to be closed before
	// FontBinaryArray is replaced below.
	ReleaseFace();
	if (FontType == EVessaUIDynamicFontDataType::EngineFont && IsValid(EngineFont) && EngineFont->HasFontFaceData())
	{
		FontBinaryArray = EngineFont->GetFontFaceData();
	}
	LoadFace();
}

void UVessaUIFontData_FreeTypeRender::BeginDestroy()
{
	if (CultureChangedHandle.IsValid())
	{
		FInternationalization::Get().OnCultureChanged().Remove(CultureChangedHandle);
		CultureChangedHandle.Reset();
	}
	ClearAtlasState();
	Super::BeginDestroy();
}

void UVessaUIFontData_FreeTypeRender::FinishDestroy()
{
	// HasBegunDestroy is true by now, so ReleaseFace frees the face and library without calling
	// other fonts.
	ReleaseFace();
	Super::FinishDestroy();
}

namespace
{
// The fonts found current in this thread's pass. Layouts meet a handful of fonts; past the
// inline room a font simply checks every time.
struct FVessaFontPassChecks
{
	static constexpr int32 Room = 16;
	int32 Depth = 0;
	int32 Count = 0;
	// Compared by address only and never dereferenced, so a font destroyed during the pass does no
	// harm by being read.
	const UVessaUIFontData_FreeTypeRender* Fonts[Room];
};
thread_local FVessaFontPassChecks GVessaFontPassChecks;
} // namespace

VessaUI::FFontDependencyPass::FFontDependencyPass()
{
	// Passes nest: only the outermost one starts and ends the list, so an inner layout profits
	// from checks already made.
	if (GVessaFontPassChecks.Depth++ == 0)
	{
		GVessaFontPassChecks.Count = 0;
	}
}

VessaUI::FFontDependencyPass::~FFontDependencyPass()
{
	if (--GVessaFontPassChecks.Depth == 0)
	{
		GVessaFontPassChecks.Count = 0;
	}
}

bool VessaUI::WasFontCheckedInPass(const UVessaUIFontData_FreeTypeRender* Font)
{
	const FVessaFontPassChecks& Checks = GVessaFontPassChecks;
	for (int32 Index = 0; Index < Checks.Count; ++Index)
	{
		if (Checks.Fonts[Index] == Font)
		{
			return true;
		}
	}
	return false;
}

void VessaUI::MarkFontCheckedInPass(const UVessaUIFontData_FreeTypeRender* Font)
{
	FVessaFontPassChecks& Checks = GVessaFontPassChecks;
	// Outside a pass nothing is recorded, and CheckDependencies then compares serials on each
	// call.
	if (Checks.Depth > 0 && Checks.Count < FVessaFontPassChecks::Room)
	{
		Checks.Fonts[Checks.Count++] = Font;
	}
}

void VessaUI::ForgetFontChecksInPass()
{
	// Depth is left alone: the pass goes on, and fonts are checked and marked anew. Only the
	// calling thread's list is affected.
	GVessaFontPassChecks.Count = 0;
}
