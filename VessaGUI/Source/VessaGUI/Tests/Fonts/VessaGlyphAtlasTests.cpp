/*
 * Exercises the glyph atlas behind bitmap fonts, from rasterising a character to its arrival in
 * the renderer's texture. GetCharData draws a glyph into the CPU texels and marks the region
 * dirty; TickFontAtlases carries dirty regions to the texture array, and the slice comparison
 * flushes the render thread before it reads. Expected glyph measures come straight from FreeType,
 * through a separate face on the same file. The tests share process globals: the fixture sets the
 * layer limit and restores it, while frame-dependent cases advance GFrameCounter by hand, because
 * a scheduled rebuild waits for a later frame.
 */
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaUIFontData_Bitmap.h"

#include "CoreGlobals.h"
#include "Engine/Texture2D.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
// The renderer sets the layer limit when it starts; these tests stand in for a started one.
struct FAtlasTest : public ::testing::Test
{
	int32 SavedLayers = 0;
	void SetUp() override
	{
		// The limit is a process global, so the old value is kept for TearDown; without that,
		// later tests in the same binary would run with 256.
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
	}
	void TearDown() override { GMaxTextureArrayLayers = SavedLayers; }

	static UVessaUIFontData_Bitmap* MakeBitmapFont(const TCHAR* Path = DejaVuSansPath)
	{
		UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>();
		Font->SetFontFilePath(Path, false);
		return Font;
	}
};

// Reads one texel of the CPU copy, which stores slices back to back, each as S rows of S four-byte
// texels. With S = 2048, slice 1 starts at byte 16777216. The offset is computed in 64 bits
// because many slices would overflow 32, and memcpy avoids reading the byte array through a uint32
// pointer. Alpha lands in the top byte, so 0x00FFFFFF is transparent white.
uint32 TexelAt(const UVessaUIFontData_FreeTypeRender* Font, int32 Slice, int32 X, int32 Y)
{
	const int32 S = Font->GetAtlasSliceSize();
	uint32 V = 0;
	std::memcpy(&V, Font->GetAtlasCpuTexels().GetData() + (int64(Slice) * S * S + int64(Y) * S + X) * 4, 4);
	return V;
}
}

TEST_F(FAtlasTest, ABitmapGlyphIsRenderedPaddedAndCached)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	FFixtureFace Fixture(DejaVuSansPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-dejavu-core";
	const uint32 Glyph = FT_Get_Char_Index(Fixture.Face, 'A');
	ASSERT_NE(Glyph, 0u) << "fonts-dejavu-core: no 'A'";
	// At 72 dpi a point is one pixel, and the height is in 26.6 units, so 16 * 64 asks for 16
	// pixels.
	FT_Set_Char_Size(Fixture.Face, 0, 16 * 64, 72, 72);
	FT_Load_Glyph(Fixture.Face, Glyph, FT_LOAD_DEFAULT);
	FT_Render_Glyph(Fixture.Face->glyph, FT_RENDER_MODE_NORMAL);
	// This refers to the fixture face's glyph slot, so another load on that face would replace the
	// numbers and pixels compared below.
	const FT_Bitmap& Bitmap = Fixture.Face->glyph->bitmap;

	const FVessaUICharData A = Font->GetCharData('A', 16.f, false);
	EXPECT_EQ(A.FontIndex, 0);
	EXPECT_EQ(A.GlyphIndex, Glyph);
	// One padding texel on each side adds 2 to both dimensions and moves the origin one texel left
	// and one up, so the ink stays where FreeType puts it.
	EXPECT_EQ(A.Width, float(Bitmap.width + 2));
	EXPECT_EQ(A.Height, float(Bitmap.rows + 2));
	EXPECT_EQ(A.BearingX, float(Fixture.Face->glyph->bitmap_left - 1));
	EXPECT_EQ(A.BearingY, float(Fixture.Face->glyph->bitmap_top + 1));
	EXPECT_EQ(A.Advance, float(Fixture.Face->glyph->metrics.horiAdvance) / 64.f);
	// The quad starts after one spacing texel and includes the padding: a bitmap 10 texels wide
	// would run from 1/2048 to 13/2048.
	EXPECT_FLOAT_EQ(A.U0, 1.f / 2048.f);
	EXPECT_FLOAT_EQ(A.V0, 1.f / 2048.f);
	EXPECT_FLOAT_EQ(A.U1, float(1 + Bitmap.width + 2) / 2048.f);
	EXPECT_EQ(A.AtlasSlice, 0);

	ASSERT_NE(Font->Texture, nullptr);
	EXPECT_TRUE(Font->Texture->GetName().StartsWith(TEXT("VessaUIFontData_Bitmap_Texture_")));
	// The image sits one spacing and one padding texel in: white with its coverage in alpha.
	bool bAnyCovered = false;
	for (unsigned Y = 0; Y < Bitmap.rows; ++Y)
	{
		for (unsigned X = 0; X < Bitmap.width; ++X)
		{
			const uint32 Texel = TexelAt(Font, 0, 2 + int32(X), 2 + int32(Y));
			const uint8 Coverage = Bitmap.buffer[Y * Bitmap.pitch + X];
			ASSERT_EQ(Texel, 0x00FFFFFFu | (uint32(Coverage) << 24)) << X << "," << Y;
			bAnyCovered |= Coverage > 0;
		}
	}
	EXPECT_TRUE(bAnyCovered);
	EXPECT_EQ(TexelAt(Font, 0, 1, 1), 0x00FFFFFFu) << "padding reads transparent white";
	EXPECT_EQ(TexelAt(Font, 0, 2000, 2000), 0x00FFFFFFu);

	// 16.004 rounds to the same 26.6 height and shares the entry; 0.5 renders as size 1.
	EXPECT_EQ(Font->GetCharData('A', 16.004f, false), A);
	EXPECT_EQ(Font->GetCachedCharDataCount(), 1);
	// The key is the size in 1/64 pixel, with one pixel as the floor: 0.5 * 64 = 32 is raised to
	// 64. By the same scale 16.004 gives 1024.256, which rounds to the 1024 of size 16.
	EXPECT_EQ(UVessaUIFontData_Bitmap::GetSizeKey(0.5f), 64);
	EXPECT_EQ(Font->GetCharData('A', 0.5f, false), Font->GetCharData('A', 1.f, false));

	// Size 0 draws nothing but keeps the indices.
	const FVessaUICharData Zero = Font->GetCharData('A', 0.f, false);
	EXPECT_EQ(Zero.FontIndex, 0);
	EXPECT_EQ(Zero.GlyphIndex, Glyph);
	EXPECT_EQ(Zero.Width, 0.f);

	FVessaFontAtlasStats Stats;
	Font->GetAtlasMemoryStats(Stats);
	EXPECT_EQ(Stats.AtlasSlices, 1);
	EXPECT_EQ(Stats.AtlasSliceSize, 2048);
	EXPECT_EQ(Stats.AtlasBytesPerTexel, 4);
	// One slice is 2048 * 2048 * 4 bytes, and its cells of 256 texels make an 8 x 8 grid, hence
	// the 64 below.
	EXPECT_EQ(Stats.AtlasGpuBytes, 16777216);
	EXPECT_EQ(Stats.AtlasCpuBytes, int64(Font->GetAtlasCpuTexels().GetAllocatedSize()));
	EXPECT_EQ(Stats.CellsTotal, 64);
	EXPECT_EQ(Stats.FreeCells, 63);
	EXPECT_EQ(Stats.FieldCells, 1) << "one cell holds the glyphs";
	// The request at size 0 adds no glyph to this count, and neither do the two repeated requests.
	EXPECT_EQ(Stats.FieldGlyphs, 2) << "A at 16 and at 1";
	EXPECT_GE(Stats.FaceBytes, int64(std::filesystem::file_size(TCHAR_TO_UTF8(DejaVuSansPath))));

	FVessaFontRenderParams Params;
	Font->GetRenderParams(Params, 0.f);
	// The shear is the tangent of 15 degrees.
	EXPECT_NEAR(Params.ItalicShear, 0.267949f, 1e-5f);
	EXPECT_EQ(Font->GetRenderKind(), 1);
	EXPECT_TRUE(Font->IsPixelImageFont());
	EXPECT_FLOAT_EQ(Font->GetBoldRatio(), 0.06f);
}

TEST_F(FAtlasTest, AMissingCharacterComesFromTheFallbackThatHasIt)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	UVessaUIFontData_Bitmap* Cjk = MakeBitmapFont(MicroHeiPath);
	Font->SetFallbackFonts({Cjk});
	FFixtureFace Fixture(MicroHeiPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-wqy-microhei";
	ASSERT_NE(FT_Get_Char_Index(Fixture.Face, 0x4E2D), 0u) << "fonts-wqy-microhei: no U+4E2D";
	FFixtureFace Primary(DejaVuSansPath, 0);
	// The fallback is consulted only when the primary lacks the character, so this absence is a
	// precondition of the test.
	ASSERT_EQ(FT_Get_Char_Index(Primary.Face, 0x4E2D), 0u) << "fonts-dejavu-core now carries U+4E2D";

	const FVessaUICharData Zhong = Font->GetCharData(0x4E2D, 20.f, false);
	// Index 0 is the font itself, and fallbacks count from 1 in the order they were set.
	EXPECT_EQ(Zhong.FontIndex, 1);
	EXPECT_EQ(Zhong.GlyphIndex, FT_Get_Char_Index(Fixture.Face, 0x4E2D));
	// Padding alone makes a width of 2, so more than that proves there is an image.
	EXPECT_GT(Zhong.Width, 2.f);
	// A code point no font has draws the primary's missing glyph.
	const FVessaUICharData Missing = Font->GetCharData(0x10FFFD, 20.f, false);
	EXPECT_EQ(Missing.FontIndex, 0);
	EXPECT_EQ(Missing.GlyphIndex, 0u);
}

TEST_F(FAtlasTest, AFaceWithoutOutlinesDrawsItsGlyphsFromTheStrikeInTheTextsColour)
{
	FFixtureFace Fixture(TerminusPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-terminus-otb";
	// Without outlines the face cannot be rasterised at an arbitrary size, and without colour its
	// bitmaps are plain coverage. Both facts are needed for the strike path tested here.
	ASSERT_FALSE(FT_IS_SCALABLE(Fixture.Face)) << "fonts-terminus-otb: the face is scalable";
	ASSERT_FALSE(FT_HAS_COLOR(Fixture.Face));
	const uint32 Glyph = FT_Get_Char_Index(Fixture.Face, 'A');
	ASSERT_NE(Glyph, 0u) << "fonts-terminus-otb: no 'A'";
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont(TerminusPath);
	ASSERT_TRUE(Font->InitFont());

	struct FCase
	{
		float Size;
		// The strike the size draws from, and how much it is scaled down.
		int32 StrikePixels;
	};
	const FCase Cases[] = {
		{16.f, 16},
		{32.f, 32},
		// Between strikes the next larger one is taken and filtered down.
		{15.f, 16},
		// Past the largest strike it is drawn at its own size and the quad is scaled up.
		{48.f, 32},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Size);
		int32 Strike = -1;
		for (int32 I = 0; I < Fixture.Face->num_fixed_sizes; ++I)
		{
			// y_ppem is in 26.6 units, so the 16-pixel strike is listed as 1024.
			if (Fixture.Face->available_sizes[I].y_ppem == Case.StrikePixels * 64) Strike = I;
		}
		ASSERT_GE(Strike, 0) << "fonts-terminus-otb: no strike of " << Case.StrikePixels;
		ASSERT_EQ(FT_Select_Size(Fixture.Face, Strike), 0);
		ASSERT_EQ(FT_Load_Glyph(Fixture.Face, Glyph, FT_LOAD_DEFAULT), 0);
		const FT_Bitmap& Bitmap = Fixture.Face->glyph->bitmap;
		ASSERT_EQ(Bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
		const float StrikeAdvance = float(Fixture.Face->glyph->advance.x) / 64.f;
		int32 Ink = 0;
		// A mono bitmap packs eight pixels to a byte, leftmost in the high bit: X = 10 is byte 1
		// shifted right by 5. The pitch is taken as an absolute value because FreeType uses its
		// sign for the row direction, which does not matter when counting bits.
		for (unsigned Y = 0; Y < Bitmap.rows; ++Y)
			for (unsigned X = 0; X < Bitmap.width; ++X)
				Ink += (Bitmap.buffer[Y * unsigned(std::abs(Bitmap.pitch)) + X / 8] >> (7 - X % 8)) & 1;
		ASSERT_GT(Ink, 0);

		const int32 CellsBefore = Font->GetColorGlyphCount();
		const FVessaUICharData A = Font->GetCharData('A', Case.Size, false);
		EXPECT_EQ(A.GlyphIndex, Glyph);
		EXPECT_EQ(A.bColor, 1);
		EXPECT_EQ(A.bTextColored, 1) << "the text's colour tints it";
		EXPECT_GT(A.Width, 0.f);
		// Raster is the pixel size actually drawn, never above the strike. At 15 the strike's
		// advance is scaled by 15/16; at 48 the raster stays 32 and the quad's scale of 48/32
		// makes the advance 1.5 times the strike's.
		const float Raster = FMath::Min(Case.Size, float(Case.StrikePixels));
		EXPECT_FLOAT_EQ(A.Advance, StrikeAdvance * Raster / float(Case.StrikePixels) * Case.Size / Raster);
		EXPECT_EQ(Font->GetColorGlyphCount(), CellsBefore + 1);
		EXPECT_EQ(Font->GetCharData('A', Case.Size, false), A) << "kept, not drawn again";
		EXPECT_EQ(Font->GetColorGlyphCount(), CellsBefore + 1);

		// The image in the atlas: white texels whose alpha is the strike's coverage, so every
		// set bit of an unscaled strike is one opaque texel.
		const int32 S = Font->GetAtlasSliceSize();
		// Adding 0.5 before truncating rounds to the nearest texel, so a float error in the
		// coordinates cannot shift the scanned rectangle by one.
		const int32 X0 = int32(A.U0 * S + 0.5f), Y0 = int32(A.V0 * S + 0.5f);
		const int32 X1 = int32(A.U1 * S + 0.5f), Y1 = int32(A.V1 * S + 0.5f);
		int32 Opaque = 0, Inked = 0;
		double Coverage = 0.0;
		bool bWhite = true;
		for (int32 Y = Y0; Y < Y1; ++Y)
			for (int32 X = X0; X < X1; ++X)
			{
				// The bit cast gives the four bytes their channel names without changing them.
				// Colour is checked only where alpha is above 0, since the border around the glyph
				// need not be white.
				const FColor Texel = std::bit_cast<FColor>(TexelAt(Font, A.AtlasSlice, X, Y));
				Opaque += Texel.A == 255 ? 1 : 0;
				Inked += Texel.A > 0 ? 1 : 0;
				Coverage += Texel.A / 255.0;
				bWhite = bWhite && (Texel.A == 0 || (Texel.R == 255 && Texel.G == 255 && Texel.B == 255));
			}
		EXPECT_TRUE(bWhite);
		// Sizes 16, 32 and 48 all draw the strike unscaled and take this branch; only 15 is
		// filtered.
		if (Raster == float(Case.StrikePixels))
		{
			EXPECT_EQ(Opaque, Ink);
			EXPECT_EQ(Inked, Ink);
		}
		else
		{
			// Filtered down from the larger strike: the ink shrinks by the square of the scale.
			const double Shrink = Raster / float(Case.StrikePixels);
			// From 16 down to 15 the area factor is (15/16)² = 0.879, so 40 set bits would leave
			// about 35.2 texels of summed alpha. Filtering spreads edges over partial texels, so
			// the sum is compared instead of a count of opaque ones.
			EXPECT_NEAR(Coverage, Ink * Shrink * Shrink, 1.0);
			EXPECT_LT(Opaque, Ink);
		}
	}

	// A space's blank cell draws nothing and takes no room; it advances by its strike.
	const int32 Cells = Font->GetFreeCells().Num();
	const FVessaUICharData Space = Font->GetCharData(' ', 16.f, false);
	EXPECT_EQ(Space.Width, 0.f);
	EXPECT_FLOAT_EQ(Space.Advance, 8.f);
	EXPECT_EQ(Font->GetFreeCells().Num(), Cells);
}

TEST_F(FAtlasTest, CellsAreHandedOutColumnByColumnAndOversizeImagesNever)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	Font->ResetAtlas();
	// This is a reference to the live free list, so the later count would show a cell taken by a
	// refused request.
	const TArray<FVessaGlyphAtlasCell>& Cells = Font->GetFreeCells();
	ASSERT_EQ(Cells.Num(), 64);
	for (int32 I = 0; I < 8; ++I)
	{
		// Cells are taken from the end of the list, so the last entry is the next one handed out.
		// Y advances first: the eighth cell is at (0, 1792) and the ninth starts the column at X =
		// 256.
		EXPECT_EQ(Cells[Cells.Num() - 1 - I], (FVessaGlyphAtlasCell{0, 0, 256 * I})) << I;
	}
	EXPECT_EQ(Cells[Cells.Num() - 9], (FVessaGlyphAtlasCell{0, 256, 0}));

	int32 Slice = 0, X = 0, Y = 0;
	// A width of 300 cannot fit a 256-texel cell and a width of 0 has nothing to place. Neither
	// may open a new slice, as no slice could ever satisfy them.
	EXPECT_FALSE(Font->AllocateAtlasRect(0, 300, 10, Slice, X, Y));
	EXPECT_FALSE(Font->AllocateAtlasRect(0, 0, 10, Slice, X, Y));
	EXPECT_EQ(Font->GetAtlasSliceCount(), 1);
	EXPECT_EQ(Cells.Num(), 64);
}

TEST_F(FAtlasTest, PastTheSoftLimitTheAtlasGrowsThenStartsOverNextFrame)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	// One 256-texel cell per slice: every full-cell request takes a slice of its own.
	Font->TextureSizeType = EVessaUIAtlasTextureSizeType::SIZE_256x256;
	UCountingText* Text = NewObject<UCountingText>();
	Font->RegisterRenderText(Text);
	ASSERT_TRUE(Font->InitFont());
	// Creating the atlas counts as a reset, and a recent reset raises the limit. Moving the frame
	// counter on and ticking lets that period pass, so the normal limit of 8 slices applies below.
	GFrameCounter += 5;
	for (int32 I = 0; I < 3; ++I)
	{
		++GFrameCounter;
		UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	}
	ASSERT_FALSE(Font->WasResetRecently());

	int32 Slice = 0, X = 0, Y = 0;
	// The requests fill slices 0 to 7 exactly, which is still within the limit. The ninth succeeds
	// too, but schedules a rebuild.
	for (int32 I = 0; I < 8; ++I)
	{
		ASSERT_TRUE(Font->AllocateAtlasRect(0, 256, 256, Slice, X, Y));
		EXPECT_EQ(Slice, I);
	}
	EXPECT_FALSE(Font->IsRebuildPending());
	ASSERT_TRUE(Font->AllocateAtlasRect(0, 256, 256, Slice, X, Y));
	EXPECT_EQ(Font->GetAtlasSliceCount(), 9);
	EXPECT_TRUE(Font->IsRebuildPending());
	// The rest of the frame keeps growing.
	ASSERT_TRUE(Font->AllocateAtlasRect(0, 256, 256, Slice, X, Y));
	EXPECT_EQ(Font->GetAtlasSliceCount(), 10);

	// The name is kept instead of the pointer, so a new texture is recognised even if it were to
	// reuse the old address.
	const FString OldName = Font->Texture->GetName();
	const int32 TextureChanges = Text->TextureChanged;
	Font->GetCharData('A', 16.f, false);
	// Within the frame that asked for the rebuild the glyph still finds room: an eleventh slice.
	EXPECT_EQ(Font->GetAtlasSliceCount(), 11);
	EXPECT_TRUE(Font->IsRebuildPending());
	// The rebuild happens on the first glyph request of a later frame, so coordinates already
	// handed out in the current frame stay usable until it ends.
	++GFrameCounter;
	Font->GetCharData('A', 16.f, false);
	EXPECT_EQ(Font->GetAtlasSliceCount(), 1);
	EXPECT_FALSE(Font->IsRebuildPending());
	// An atlas that had grown past one slice gets a new texture, and registered texts are told so
	// they can fetch their glyphs again.
	EXPECT_NE(Font->Texture->GetName(), OldName);
	EXPECT_GT(Text->TextureChanged, TextureChanges);

	// Right after the reset the atlas may reach twice the setting before a rebuild is scheduled.
	while (Font->GetAtlasSliceCount() < 16)
	{
		ASSERT_TRUE(Font->AllocateAtlasRect(0, 256, 256, Slice, X, Y));
		ASSERT_FALSE(Font->IsRebuildPending()) << Font->GetAtlasSliceCount();
	}
	// The 'A' drawn after the rebuild holds the first slice, and the loop filled the others up to
	// 16, twice the setting of 8. This request opens the seventeenth and crosses the raised limit.
	ASSERT_TRUE(Font->AllocateAtlasRect(0, 256, 256, Slice, X, Y));
	EXPECT_TRUE(Font->IsRebuildPending());
}

namespace
{
// The atlas as the renderer holds it, once every queued upload has run.
FRHITexture* RenderedAtlas(UVessaUIFontData_FreeTypeRender* Font)
{
	FlushRenderingCommands();
	FTextureResource* Resource = Font->Texture ? Font->Texture->GetResource() : nullptr;
	return Resource && Resource->TextureReferenceRHI ? Resource->TextureReferenceRHI->GetReferencedTexture() : nullptr;
}

// Compares a whole slice with a single memcmp, which is valid only when rows carry no padding. The
// row pitch is therefore required to be S * 4 bytes, and a missing array texture or another pitch
// counts as unequal.
bool SliceEqualsCpuCopy(UVessaUIFontData_FreeTypeRender* Font, int32 Slice)
{
	FRHITexture* Atlas = RenderedAtlas(Font);
	const int32 S = Font->GetAtlasSliceSize();
	const int64 SliceBytes = int64(S) * S * 4;
	if (!Atlas || !Atlas->GetTexture2DArray() || Atlas->GetMipPitch(0) != uint32(S * 4))
	{
		return false;
	}
	return std::memcmp(Atlas->GetMipData(0, Slice), Font->GetAtlasCpuTexels().GetData() + Slice * SliceBytes, size_t(SliceBytes)) == 0;
}
}

TEST_F(FAtlasTest, TheTickUploadsWrittenTexelsThroughStagingTextures)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	for (const uint32 C : {uint32('A'), uint32('g'), uint32('@')})
	{
		Font->GetCharData(C, 24.f, true);
	}
	ASSERT_TRUE(Font->HasDirtyAtlasRegions());
	EXPECT_FALSE(SliceEqualsCpuCopy(Font, 0)) << "glyphs reach the texture only through the tick";

	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_FALSE(Font->HasDirtyAtlasRegions());
	EXPECT_TRUE(SliceEqualsCpuCopy(Font, 0));
	// The small region went through one staging texture, now back in the pool in the atlas format.
	ASSERT_TRUE(Font->GetStagingPool().IsValid());
	EXPECT_EQ(Font->GetStagingPool()->GetFormat(), PF_B8G8R8A8);
	// The comparison above has already flushed the render thread, so the staging texture's return
	// to the pool is finished before its bytes are read.
	EXPECT_GT(Font->GetStagingPool()->GetPooledBytes(), 0);

	// More glyphs reuse the pooled texture when their region has the same rounded extent.
	Font->GetCharData('h', 24.f, false);
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_TRUE(SliceEqualsCpuCopy(Font, 0));
}

TEST_F(FAtlasTest, HalfASliceOrMoreIsWrittenByLockingTheSlice)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	ASSERT_TRUE(Font->InitFont());
	Font->GetCharData('A', 16.f, false);
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	FlushRenderingCommands();
	// The pool may not exist yet, which counts as zero bytes. The flush before this line lets
	// textures still in use return first, so the later equality is not disturbed by the upload of
	// 'A'.
	const int64 PooledBefore = Font->GetStagingPool() ? Font->GetStagingPool()->GetPooledBytes() : 0;

	const int32 S = Font->GetAtlasSliceSize();
	ASSERT_EQ(S, 2048);
	TArray<uint8> Block;
	// 2048 * 1024 * 4 bytes is exactly half a slice, the smallest region that takes the locking
	// path.
	Block.SetNumUninitialized(S * (S / 2) * 4);
	for (int32 I = 0; I < Block.Num(); ++I)
	{
		// Because 7 is odd, the pattern runs through all 256 byte values before repeating, so
		// swapped channels or slightly shifted texels show up in the comparison.
		Block[I] = uint8(I * 7);
	}
	// The block goes into the lower half, leaving the 'A' in the upper half as it was; locking the
	// slice must preserve that glyph too.
	ASSERT_TRUE(Font->WriteAtlasPixels(0, S / 2, 0, S, S / 2, S * 4, 4, Block));
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_TRUE(SliceEqualsCpuCopy(Font, 0));
	EXPECT_EQ(Font->GetStagingPool()->GetPooledBytes(), PooledBefore) << "no staging texture for a whole slice";
}

TEST_F(FAtlasTest, WithoutARenderResourceTheRegionsWaitForTheNextTick)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	Font->GetCharData('A', 16.f, false);
	// With no resource there is nothing to upload into, so the tick has to keep the regions.
	// Dropping them would leave the glyph out of the texture for good.
	Font->Texture->ReleaseResource();
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_TRUE(Font->HasDirtyAtlasRegions());
	Font->Texture->UpdateResource();
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_FALSE(Font->HasDirtyAtlasRegions());
	EXPECT_TRUE(SliceEqualsCpuCopy(Font, 0));
}

TEST(VessaAtlasStagingPool, ExtentsRoundToSixtyFourWithinTheSlice)
{
	struct FCase
	{
		int32 W, H, S;
		FIntPoint Expected;
	};
	// Each side is rounded up to a multiple of 64, at least 64 and at most the slice size: 65
	// becomes 128, 300 in a 256 slice is cut to 256, and 0 becomes 64.
	const FCase Cases[] = {
		{1, 1, 2048, {64, 64}}, {65, 3, 2048, {128, 64}}, {64, 128, 2048, {64, 128}}, {300, 10, 256, {256, 64}}, {0, 0, 2048, {64, 64}},
	};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(FVessaAtlasStagingPool::GetStagingExtent(C.W, C.H, C.S), C.Expected) << C.W << "x" << C.H;
	}
}

TEST(VessaAtlasStagingPool, TexturesAreReusedByExtentInOneFormatUpToFourMebibytes)
{
	FVessaAtlasStagingPool Pool;
	EXPECT_EQ(Pool.GetFormat(), PF_Unknown);
	FTextureRHIRef First = Pool.Acquire(FIntPoint(64, 64), PF_B8G8R8A8);
	ASSERT_TRUE(First.IsValid());
	EXPECT_EQ(Pool.GetFormat(), PF_B8G8R8A8);
	EXPECT_EQ(First->GetName(), TEXT("VessaUIFontAtlasStaging"));
	// The raw pointer serves only to compare identity, since the reference itself is moved into
	// the pool on the next line.
	FRHITexture* Raw = First.GetReference();
	Pool.GiveBack(std::move(First));
	EXPECT_EQ(Pool.GetPooledBytes(), 64 * 64 * 4);
	// Acquiring takes the texture out of the pool, so its 16384 bytes leave the total at once and
	// it cannot be handed out twice.
	EXPECT_EQ(Pool.Acquire(FIntPoint(64, 64), PF_B8G8R8A8).GetReference(), Raw);
	EXPECT_EQ(Pool.GetPooledBytes(), 0);

	Pool.GiveBack(Pool.Acquire(FIntPoint(128, 64), PF_B8G8R8A8));
	EXPECT_EQ(Pool.GetPooledCount(FIntPoint(128, 64)), 1);
	// Another format empties the pool before it is adopted.
	FTextureRHIRef Gray = Pool.Acquire(FIntPoint(128, 64), PF_R8);
	EXPECT_EQ(Pool.GetFormat(), PF_R8);
	EXPECT_EQ(Pool.GetPooledCount(FIntPoint(128, 64)), 0);
	EXPECT_EQ(Pool.GetPooledBytes(), 0);
	EXPECT_EQ(Gray->GetFormat(), PF_R8);

	// 4 MiB is kept; one more texture is dropped.
	FVessaAtlasStagingPool Big;
	// 1024 * 1024 * 4 bytes is 4194304, the full allowance by itself. The 16384 bytes of the
	// second texture would exceed it, and the pool drops the newcomer instead of evicting what it
	// holds.
	FTextureRHIRef A = Big.Acquire(FIntPoint(1024, 1024), PF_B8G8R8A8);
	FTextureRHIRef B = Big.Acquire(FIntPoint(64, 64), PF_B8G8R8A8);
	Big.GiveBack(std::move(A));
	EXPECT_EQ(Big.GetPooledBytes(), FVessaAtlasStagingPool::MaxPooledBytes);
	Big.GiveBack(std::move(B));
	EXPECT_EQ(Big.GetPooledBytes(), FVessaAtlasStagingPool::MaxPooledBytes);
	EXPECT_EQ(Big.GetPooledCount(FIntPoint(64, 64)), 0);
}

// A reset of a one-slice atlas keeps its texture and CPU copy: both read empty again (the
// renderer's copy once the tick has run), the texts hear of it, and the next glyph takes the
// first cell again.
TEST_F(FAtlasTest, AOneSliceAtlasStartsOverInPlaceWithNoOldTexelLeft)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	UCountingText* Text = NewObject<UCountingText>();
	Font->RegisterRenderText(Text);
	ASSERT_TRUE(Font->InitFont());
	const FVessaUICharData First = Font->GetCharData('A', 24.f, false);
	// Extra glyphs at a larger size put ink beyond the place 'A' will take again, so leftovers
	// elsewhere in the slice would be noticed.
	for (const uint32 C : {uint32('g'), uint32('@'), uint32('W')})
	{
		Font->GetCharData(C, 40.f, false);
	}
	// The old glyphs must reach the renderer before the reset; otherwise its copy would hold
	// nothing stale for the later checks to find.
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	ASSERT_TRUE(SliceEqualsCpuCopy(Font, 0));
	UTexture2DArray* const Before = Font->Texture;
	const int32 TextureChanges = Text->TextureChanged;

	Font->ResetAtlas();
	EXPECT_EQ(Font->Texture, Before) << "the same texture";
	EXPECT_EQ(Font->GetAtlasSliceCount(), 1);
	EXPECT_GT(Text->TextureChanged, TextureChanges);
	const int32 S = Font->GetAtlasSliceSize();
	ASSERT_EQ(Font->GetAtlasCpuTexels().Num(), S * S * 4);
	// Stale texels are summed and checked once, as an expectation per texel would run over four
	// million times and could flood the log.
	int64 Stale = 0;
	for (int32 Y = 0; Y < S; ++Y)
	{
		for (int32 X = 0; X < S; ++X)
		{
			Stale += TexelAt(Font, 0, X, Y) != 0x00FFFFFFu ? 1 : 0;
		}
	}
	EXPECT_EQ(Stale, 0) << "every texel transparent white";
	EXPECT_FALSE(SliceEqualsCpuCopy(Font, 0)) << "the renderer's copy is emptied by the tick";
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_TRUE(SliceEqualsCpuCopy(Font, 0));

	const FVessaUICharData Again = Font->GetCharData('A', 24.f, false);
	// Equality covers the atlas coordinates as well as the metrics, so the free list must be back
	// in its initial order.
	EXPECT_EQ(Again, First) << "placed where it was before the reset";
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_TRUE(SliceEqualsCpuCopy(Font, 0));
	Font->UnregisterRenderText(Text);
}

// Empty texels fill whole texels only: the bytes of a partial texel at the end stay as they were.
TEST_F(FAtlasTest, EmptyTexelsFillWholeTexelsOfAnyLength)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	// The lengths cover nothing, less than a texel, an exact fit and a remainder. The last is
	// 16390 bytes: 4097 whole texels and 2 bytes over.
	for (const int64 Bytes : {int64(0), int64(3), int64(4), int64(5), int64(12), int64(4 * 4097 + 2)})
	{
		SCOPED_TRACE(Bytes);
		TArray<uint8> Buffer;
		// Eight extra bytes of the marker value follow the requested length, so a fill that runs
		// past its end is caught.
		Buffer.Init(0xAB, int32(Bytes) + 8);
		Font->FillEmptyTexels(Buffer.GetData(), Bytes);
		for (int64 Offset = 0; Offset < int64(Buffer.Num()); ++Offset)
		{
			// Integer division drops the partial texel: 5 / 4 * 4 = 4, so byte 4 keeps its marker.
			// Within a texel the fourth byte is alpha, hence 0x00 after three of 0xFF.
			const bool bInTexel = Offset < Bytes / 4 * 4;
			const uint8 Expected = bInTexel ? (Offset % 4 == 3 ? 0x00 : 0xFF) : 0xAB;
			ASSERT_EQ(Buffer[int32(Offset)], Expected) << Offset;
		}
	}
}

// What reaches the atlas from a worker or a raster is checked against its own size: a blank
// colour glyph is its advance alone, and an image shorter than it says is refused, never read past.
TEST_F(FAtlasTest, AtlasWritesTakeOnlyWhatTheImageHolds)
{
	UVessaUIFontData_Bitmap* Font = MakeBitmapFont();
	Font->ResetAtlas();
	const int32 S = Font->GetAtlasSliceSize();

	FVessaColorGlyph Blank;
	Blank.Size = 20.f;
	Blank.Advance = 7.5f;
	// A height without a width still means no image, so this glyph counts as blank and needs no
	// pixels.
	Blank.Height = 12;
	FVessaUICharData Data;
	EXPECT_TRUE(Font->InsertBorderedBitmap(Blank, Data));
	EXPECT_EQ(Data.Advance, 7.5f);
	EXPECT_EQ(Data.bColor, 1);
	EXPECT_EQ(Data.ColorRasterSize, 20.f);
	EXPECT_EQ(Data.Width, 0.f);
	EXPECT_EQ(Font->GetFreeCells().Num(), 64) << "no cell for a blank glyph";

	FVessaColorGlyph Unsized = Blank;
	Unsized.Size = 0.f;
	// Clearing the result first ensures that the advance checked below was written by the refused
	// call and is not left from the one before.
	Data = FVessaUICharData();
	EXPECT_FALSE(Font->InsertBorderedBitmap(Unsized, Data));
	EXPECT_EQ(Data.Advance, 7.5f) << "the advance is kept for the advance-only entry";

	FVessaColorGlyph Drawn = Blank;
	Drawn.Width = 2;
	Drawn.Height = 3;
	Drawn.Left = 1.f;
	Drawn.Top = 9.f;
	// The image needs 2 * 3 * 4 = 24 bytes and gets 23 at first.
	Drawn.Pixels.Init(0xAB, 2 * 3 * 4 - 1);
	EXPECT_FALSE(Font->InsertBorderedBitmap(Drawn, Data)) << "one byte short";
	Drawn.Pixels.Add(0xAB);
	ASSERT_TRUE(Font->InsertBorderedBitmap(Drawn, Data));
	EXPECT_EQ(Data.Width, 2.f);
	EXPECT_EQ(Data.Height, 3.f);
	EXPECT_EQ(Data.BearingY, 9.f);
	// Here the coordinates mark the image itself and leave the border out, unlike the padded
	// bitmap glyphs. Stepping back one texel gives the border's corner, so the image spans X + 1
	// to X + 2 and Y + 1 to Y + 3, with the opposite border corner at (X + 3, Y + 4).
	const int32 X = int32(Data.U0 * float(S) + 0.5f) - 1;
	const int32 Y = int32(Data.V0 * float(S) + 0.5f) - 1;
	EXPECT_EQ(TexelAt(Font, Data.AtlasSlice, X + 1, Y + 1), 0xABABABABu);
	EXPECT_EQ(TexelAt(Font, Data.AtlasSlice, X + 2, Y + 3), 0xABABABABu);
	EXPECT_EQ(TexelAt(Font, Data.AtlasSlice, X, Y), 0u) << "the border is transparent";
	EXPECT_EQ(TexelAt(Font, Data.AtlasSlice, X + 3, Y + 4), 0u);

	TArray<uint8> Short;
	// Four rows of 16 bytes need 64; this holds 63, so the last row is one byte short.
	Short.SetNumZeroed(3 * 16 + 15);
	EXPECT_FALSE(Font->WriteAtlasPixels(100, 100, 0, 4, 4, 16, 4, Short));
	Short.AddZeroed(1);
	EXPECT_TRUE(Font->WriteAtlasPixels(100, 100, 0, 4, 4, 16, 4, Short));
	// The buffer is long enough by now, so the negative X alone causes the refusal.
	EXPECT_FALSE(Font->WriteAtlasPixels(-1, 100, 0, 4, 4, 16, 4, Short));

	FVessaGlyphImage Image;
	Image.Width = 5.f;
	Image.Height = 5.f;
	Image.BytesPerTexel = 4;
	// At four bytes a texel a 5 x 5 image needs 100 bytes, and this one holds 25.
	Image.Texels.SetNumZeroed(5 * 5);
	EXPECT_FALSE(Font->InsertPaddedGlyph(Image, Data)) << "one byte a texel where the image claims four";
}
