/*
 * Small text drawn from coverage images instead of distance fields is tested here through the life
 * of its atlas cells. A request rasterises at once, waits for the worker or for room, or is
 * refused and remembered. When too many cells are in use, the tick retires them all under their
 * generation number, and they return to the free list once a later frame has begun and no text
 * references that generation. Texts learn of such changes through OnFontEffectsChanged and then
 * ask again. Tests call InitFont first, since glyph lookups read the loaded face and generations
 * start there.
 */
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaGlyphRasterQueue.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "Fonts/VessaUIFontData_DistanceField.h"

#include "CoreGlobals.h"
#include "RHI.h"
#include "VessaUIStats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
const TCHAR* NotoEmojiPathUIFontCoverageGlyphs = TEXT("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");

// A distance-field font over DejaVu Sans drawing small text from coverage, in an atlas of 256-texel
// cells; the renderer's layer limit stands in for a started one.
struct FCoverageTest : public ::testing::Test
{
	// The layer limit and the settings object are shared by the whole process, so their values are
	// kept here and put back in TearDown. Otherwise one test's budget would leak into the next.
	int32 SavedLayers = 0;
	UVessaUISettings* Settings = nullptr;
	int32 SavedMaxCells = 0;
	int32 SavedBudget = 0;
	bool bSavedAsync = false;
	UVessaUIFontData_DistanceField* Font = nullptr;

	void SetUp() override
	{
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		Settings = GetMutableDefault<UVessaUISettings>();
		SavedMaxCells = Settings->MaxCoverageCells;
		SavedBudget = Settings->CoverageGlyphSyncBudgetPerFrame;
		bSavedAsync = Settings->bAsyncGlyphRasterization;
		Font = NewObject<UVessaUIFontData_DistanceField>();
		Font->SetFontFilePath(DejaVuSansPath, false);
		Font->SmallTextCoverage = EVessaUISmallTextCoverage::On;
		Font->RectPackCellSizeType = EVessaUIAtlasTextureSizeType::SIZE_256x256;
		// A new frame gives the test a fresh synchronous budget, whatever earlier tests used up.
		++GFrameCounter;
	}
	void TearDown() override
	{
		GMaxTextureArrayLayers = SavedLayers;
		Settings->MaxCoverageCells = SavedMaxCells;
		Settings->CoverageGlyphSyncBudgetPerFrame = SavedBudget;
		Settings->bAsyncGlyphRasterization = bSavedAsync;
		// The font outlives the test: listeners that count into the test's locals must go before the
		// closing tick, which may still announce a change.
		Font->OnFontEffectsChanged.Clear();
		UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	}

	// Gives 0 when the face has no such character. It reads the loaded face, so the tests call
	// InitFont before it.
	uint32 GlyphOf(TCHAR Char) { return FT_Get_Char_Index(Font->GetFace(0), Char); }

	// Whole pixels in 26.6 units.
	static int32 Px(int32 Pixels) { return Pixels * 64; }

	// Slices follow one another in a single array of four-byte texels. With S = 256, slice 1 and
	// texel (3, 2), the index is 65536 + 512 + 3 = 66051, at byte 264204. The 64-bit arithmetic
	// keeps large atlases from overflowing, and memcpy reads the bytes without an aligned pointer.
	uint32 TexelAt(int32 Slice, int32 X, int32 Y) const
	{
		const int32 S = Font->GetAtlasSliceSize();
		uint32 V = 0;
		std::memcpy(&V, Font->GetAtlasCpuTexels().GetData() + (int64(Slice) * S * S + int64(Y) * S + X) * 4, 4);
		return V;
	}
	// Any texel of a placed glyph's image that holds coverage.
	bool HasInk(const FVessaCoverageGlyph& Glyph) const
	{
		const int32 S = Font->GetAtlasSliceSize();
		// Adding a half rounds to the nearest texel. A product that comes out as 16.9999 would
		// otherwise be cut to 16 and shift the whole comparison by one.
		const int32 X0 = int32(Glyph.U0 * S + 0.5f), Y0 = int32(Glyph.V0 * S + 0.5f);
		for (int32 Y = Y0; Y < Y0 + Glyph.Height; ++Y)
			for (int32 X = X0; X < X0 + Glyph.Width; ++X)
				if (TexelAt(Glyph.AtlasSlice, X, Y) != 0) return true;
		return false;
	}
};

// Tests use the value as the count since the previous call. They call it once and drop the result
// to start from zero, then call it again after the work being measured.
uint64 CounterSince(EVessaUIStatCounter Counter)
{
	return FVessaUIStats::TakeSnapshot().Counters[int32(Counter)];
}
}

// 'M' at 190 px and up fills more than half a 256-texel cell each way, so every such glyph takes a
// cell of its own: the cell bookkeeping can be counted glyph by glyph.
TEST_F(FCoverageTest, TooManyCellsRetireUnderAGenerationAndReturnOnceNoTextDrawsIt)
{
	// The counts below rest on this limit: the fifth cell is one too many, and twice the limit is
	// eight.
	ASSERT_EQ(Settings->MaxCoverageCells, 4);
	ASSERT_TRUE(Font->UsesSmallTextCoverage());
	ASSERT_TRUE(Font->InitFont());
	const uint32 M = GlyphOf('M');
	ASSERT_NE(M, 0u) << "fonts-dejavu-core";
	{
		FFixtureFace Fixture(DejaVuSansPath, 0);
		VessaUI::FVessaCoverageGlyph Raster;
		ASSERT_TRUE(VessaUI::RenderCoverageGlyph(Fixture.Face, M, FVessaCoverageRasterRequest{Px(190), 0, 0.f, 0.f}, Raster));
		// The 2 is the one-texel border on both sides. An image wider and higher than 128 with its
		// border leaves no room for a second one beside or below it in a 256-texel cell.
		ASSERT_GT(Raster.Width + 2, 128) << "fonts-dejavu-core: 'M' at 190 px";
		ASSERT_GT(Raster.Height + 2, 128) << "fonts-dejavu-core: 'M' at 190 px";
	}
	int32 Notices = 0;
	Font->OnFontEffectsChanged.AddLambda([&Notices] { ++Notices; });
	EXPECT_EQ(Font->GetCoverageGeneration(), 1);

	FVessaCoverageGlyph Glyph;
	FVessaCoverageGlyph First;
	for (int32 I = 0; I < 5; ++I)
	{
		ASSERT_TRUE(Font->GetCoverageCharData(0, M, Px(190 + I), 0, Glyph)) << I;
		EXPECT_FALSE(Glyph.bPending);
		EXPECT_EQ(Font->GetCoverageCellsInUseCount(), I + 1);
		// Going over the limit only requests a retirement. The fifth glyph is still placed and
		// usable, and the cells stay as they are until the tick.
		EXPECT_EQ(Font->IsCoverageRetireRequested(), I == 4) << "only the fifth cell is one too many";
		if (I == 0) First = Glyph;
	}
	EXPECT_TRUE(HasInk(First));
	// Asked again: the same answer, from the map.
	ASSERT_TRUE(Font->GetCoverageCharData(0, M, Px(190), 0, Glyph));
	EXPECT_EQ(Glyph.U0, First.U0);
	// Five sizes made five entries, and the repeated request added none.
	EXPECT_EQ(Font->GetCoverageGlyphCount(), 5);

	// A text still draws generation 1.
	Font->UpdateCoverageGenerationReference(0, 1);
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	// The tick empties the glyph map, moves the five cells from in use to retired and goes on to
	// generation 2. The texels stay, because a text laid out with generation 1 may still be
	// drawing them.
	EXPECT_EQ(Notices, 1);
	EXPECT_EQ(Font->GetCoverageGlyphCount(), 0);
	EXPECT_EQ(Font->GetCoverageGeneration(), 2);
	EXPECT_EQ(Font->GetCoverageCellsInUseCount(), 0);
	EXPECT_EQ(Font->GetRetiredCoverageCellCount(), 5);
	EXPECT_FALSE(Font->IsCoverageRetireRequested());
	FVessaFontAtlasStats Stats;
	Font->GetAtlasMemoryStats(Stats);
	EXPECT_EQ(Stats.RetiredCoverageCells, 5);
	EXPECT_EQ(Stats.FieldCells, 0);

	// Remembered so that the return of the cells can be checked as a difference, whatever else the
	// atlas holds.
	const int32 Free = Font->GetFreeCells().Num();
	EXPECT_FALSE(Font->RecycleRetiredCoverageCells()) << "not in the frame they were retired";
	++GFrameCounter;
	EXPECT_FALSE(Font->RecycleRetiredCoverageCells()) << "not while a text draws their generation";
	// The call releases the first generation and takes the second, with 0 standing for none. Here
	// the one text moves from generation 1 to 2, which leaves nothing drawing the retired cells.
	Font->UpdateCoverageGenerationReference(1, 2);
	EXPECT_EQ(Font->GetCoverageGenerationReferences(1), 0);
	EXPECT_EQ(Font->GetCoverageGenerationReferences(2), 1);
	EXPECT_TRUE(Font->RecycleRetiredCoverageCells());
	EXPECT_EQ(Font->GetRetiredCoverageCellCount(), 0);
	EXPECT_EQ(Font->GetFreeCells().Num(), Free + 5);
	EXPECT_FALSE(HasInk(First)) << "a recycled cell is emptied";

	// Right after a retirement the cells may grow to twice the limit before the next one.
	for (int32 I = 0; I < 9; ++I)
	{
		ASSERT_TRUE(Font->GetCoverageCharData(0, M, Px(200 + I), 0, Glyph)) << I;
		// Eight cells are twice the limit of four, so only the ninth, at I = 8, asks for the next
		// retirement. The sizes from 200 up are new, so none is answered from earlier entries.
		EXPECT_EQ(Font->IsCoverageRetireRequested(), I == 8) << I;
	}
	EXPECT_EQ(Font->GetCoverageCellsInUseCount(), 9);

	// An atlas reset drops every coverage cell and moves the generation on.
	Font->ResetAtlas();
	EXPECT_EQ(Font->GetCoverageGeneration(), 3);
	EXPECT_EQ(Font->GetCoverageCellsInUseCount(), 0);
	EXPECT_EQ(Font->GetCoverageGlyphCount(), 0);
	// A text that still holds generation 2 must be able to let go of it after the reset has moved
	// on to 3.
	Font->UpdateCoverageGenerationReference(2, 0);
	EXPECT_EQ(Font->GetCoverageGenerationReferences(2), 0);
}

TEST_F(FCoverageTest, PastTheCellBudgetGlyphsWaitUntilRetiredCellsCanReturn)
{
	ASSERT_TRUE(Font->InitFont());
	const uint32 M = GlyphOf('M');
	FVessaCoverageGlyph Glyph;
	// Five cells against a limit of four, so the next tick retires them.
	for (int32 I = 0; I < 5; ++I) ASSERT_TRUE(Font->GetCoverageCharData(0, M, Px(190 + I), 0, Glyph));
	// This reference stands for a text and keeps the five cells from returning.
	Font->UpdateCoverageGenerationReference(0, 1);
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	++GFrameCounter;
	// Five retired, still drawn; four more in use reach twice the limit.
	for (int32 I = 0; I < 4; ++I) ASSERT_TRUE(Font->GetCoverageCharData(0, M, Px(210 + I), 0, Glyph));
	// Five retired and four in use already make nine, past twice the limit, so no new cell is
	// taken. The call still returns true: the glyph can be had as coverage, only not yet, and
	// callers must check bPending as well.
	ASSERT_TRUE(Font->GetCoverageCharData(0, M, Px(220), 0, Glyph));
	EXPECT_TRUE(Glyph.bPending) << "nine cells are past the budget of eight";
	EXPECT_EQ(Font->GetCoverageCellsInUseCount(), 4);

	int32 Notices = 0;
	Font->OnFontEffectsChanged.AddLambda([&Notices] { ++Notices; });
	// The frame has already moved on since the retirement, so the remaining reference is what
	// stops the recycling here.
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_EQ(Notices, 0) << "still over budget: nothing changed";
	// Releasing the last reference and starting another frame lets the tick recycle all five. Four
	// cells stay in use, below eight, so size 220 finds room when it is asked for again.
	Font->UpdateCoverageGenerationReference(1, 0);
	++GFrameCounter;
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_EQ(Notices, 1) << "the texts are told to ask again";
	EXPECT_EQ(Font->GetRetiredCoverageCellCount(), 0);
	ASSERT_TRUE(Font->GetCoverageCharData(0, M, Px(220), 0, Glyph));
	EXPECT_FALSE(Glyph.bPending);
}

TEST_F(FCoverageTest, WhatCannotBeCoverageIsRefusedOnceAndRemembered)
{
	ASSERT_TRUE(Font->InitFont());
	const uint32 A = GlyphOf('A');
	ASSERT_NE(A, 0u) << "fonts-dejavu-core";
	FVessaCoverageGlyph Glyph;
	EXPECT_FALSE(Font->GetCoverageCharData(0, A, 0, 0, Glyph)) << "size 0";
	EXPECT_FALSE(Font->GetCoverageCharData(0, A, Px(-3), 0, Glyph)) << "a negative size";
	// Larger than a cell: refused, and not rasterised again when asked again.
	CounterSince(EVessaUIStatCounter::CoverageRastersSync);
	EXPECT_FALSE(Font->GetCoverageCharData(0, GlyphOf('M'), Px(400), 0, Glyph));
	EXPECT_FALSE(Font->GetCoverageCharData(0, GlyphOf('M'), Px(400), 0, Glyph));
	// The size of the image is known only after rasterising it, so the first request costs one
	// raster. The second is answered from the remembered refusal.
	EXPECT_EQ(CounterSince(EVessaUIStatCounter::CoverageRastersSync), 1u);

	// The switch takes effect at once, without a new InitFont, and generation 0 then says that
	// there is no coverage.
	Font->SmallTextCoverage = EVessaUISmallTextCoverage::Off;
	EXPECT_FALSE(Font->GetCoverageCharData(0, A, Px(12), 0, Glyph)) << "coverage off";
	EXPECT_EQ(Font->GetCoverageGeneration(), 0);

	// A colour face and a face of fixed sizes have no coverage glyphs.
	for (const TCHAR* Path : {NotoEmojiPathUIFontCoverageGlyphs, TerminusPath})
	{
		FFixtureFace Fixture(Path, 0);
		ASSERT_NE(Fixture.Face, nullptr) << TCHAR_TO_UTF8(Path);
		// Makes sure the file really is of the kind that should be refused, so that a different
		// font file fails here and not further down.
		ASSERT_TRUE(FT_HAS_COLOR(Fixture.Face) || !FT_IS_SCALABLE(Fixture.Face)) << TCHAR_TO_UTF8(Path);
		UVessaUIFontData_DistanceField* Other = NewObject<UVessaUIFontData_DistanceField>();
		Other->SetFontFilePath(Path, false);
		Other->SmallTextCoverage = EVessaUISmallTextCoverage::On;
		ASSERT_TRUE(Other->InitFont()) << TCHAR_TO_UTF8(Path);
		CounterSince(EVessaUIStatCounter::CoverageRastersSync);
		EXPECT_FALSE(Other->GetCoverageCharData(0, 1, Px(12), 0, Glyph)) << TCHAR_TO_UTF8(Path);
		EXPECT_FALSE(Other->GetCoverageCharData(0, 1, Px(12), 0, Glyph)) << TCHAR_TO_UTF8(Path);
		// The refusal itself is kept as one entry for both requests. The raster counter below
		// stays at zero, because such a face is turned down before any rasterising.
		EXPECT_EQ(Other->GetCoverageGlyphCount(), 1);
		EXPECT_EQ(CounterSince(EVessaUIStatCounter::CoverageRastersSync), 0u);
	}
}

TEST_F(FCoverageTest, FlagFourDrawsTheUnhintedOutlineWhateverTheFontsHinting)
{
	ASSERT_TRUE(Font->InitFont());
	ASSERT_EQ(Font->CoverageHinting, EVessaUICoverageHinting::Auto);
	const uint32 A = GlyphOf('a');
	FFixtureFace Fixture(DejaVuSansPath, 0);
	VessaUI::FVessaCoverageGlyph Unhinted, Hinted;
	// Px(11) + 19 is 723 units, about 11.3 pixels, so fractional sizes are covered too. The 2 in
	// the request asks the rasteriser for the unhinted outline. This is a different numbering from
	// the font's flags, where 4 means the same.
	ASSERT_TRUE(VessaUI::RenderCoverageGlyph(Fixture.Face, A, FVessaCoverageRasterRequest{Px(11) + 19, 2, 0.f, 0.f}, Unhinted));
	ASSERT_TRUE(VessaUI::RenderCoverageGlyph(Fixture.Face, A, FVessaCoverageRasterRequest{Px(11) + 19, 0, 0.f, 0.f}, Hinted));
	ASSERT_NE(Unhinted.Pixels, Hinted.Pixels) << "fonts-dejavu-core: hinting changes nothing at this size";

	for (const uint8 Flags : {uint8(0), uint8(4)})
	{
		const VessaUI::FVessaCoverageGlyph& Expected = Flags ? Unhinted : Hinted;
		FVessaCoverageGlyph Glyph;
		ASSERT_TRUE(Font->GetCoverageCharData(0, A, Px(11) + 19, Flags, Glyph)) << int32(Flags);
		EXPECT_EQ(Glyph.Width, Expected.Width);
		EXPECT_EQ(Glyph.Height, Expected.Height);
		EXPECT_EQ(Glyph.BearingX, Expected.Left);
		EXPECT_EQ(Glyph.BearingY, Expected.Top);
		// The texels inside the border are the raster's, row by row; the border is empty.
		const int32 S = Font->GetAtlasSliceSize();
		const int32 X0 = int32(Glyph.U0 * S + 0.5f), Y0 = int32(Glyph.V0 * S + 0.5f);
		EXPECT_EQ(Glyph.U1 * S - Glyph.U0 * S, float(Glyph.Width));
		bool bSame = true;
		for (int32 Y = 0; Y < Glyph.Height; ++Y)
			for (int32 X = 0; X < Glyph.Width; ++X)
			{
				uint32 Want = 0;
				std::memcpy(&Want, Expected.Pixels.GetData() + (int64(Y) * Expected.Width + X) * 4, 4);
				// The loop carries on after a difference and reports once, instead of with a
				// failure per texel.
				bSame &= TexelAt(Glyph.AtlasSlice, X0 + X, Y0 + Y) == Want;
			}
		EXPECT_TRUE(bSame) << int32(Flags);
		// Runs from -1 to Width, so the row above the image is checked with both of its corners.
		// Ink there would bleed into the glyph when it is sampled at its edge.
		for (int32 X = -1; X <= Glyph.Width; ++X) EXPECT_EQ(TexelAt(Glyph.AtlasSlice, X0 + X, Y0 - 1), 0u);
	}
	// The flags belong to the key: the same glyph at the same size has one entry for each of the
	// two flag values.
	EXPECT_EQ(Font->GetCoverageGlyphCount(), 2);
}

TEST_F(FCoverageTest, PastTheSyncBudgetTheWorkerRastersAndTheTickPlacesIt)
{
	ASSERT_TRUE(Font->InitFont());
	Settings->bAsyncGlyphRasterization = true;
	// With a budget of zero even the first glyph goes to the worker, so there is no need to use
	// the budget up.
	Settings->CoverageGlyphSyncBudgetPerFrame = 0;
	const uint32 G = GlyphOf('g');
	int32 Notices = 0;
	Font->OnFontEffectsChanged.AddLambda([&Notices] { ++Notices; });
	CounterSince(EVessaUIStatCounter::CoverageJobs);
	FVessaCoverageGlyph Glyph;
	ASSERT_TRUE(Font->GetCoverageCharData(0, G, Px(13), 1, Glyph));
	EXPECT_TRUE(Glyph.bPending);
	ASSERT_TRUE(Font->GetCoverageCharData(0, G, Px(13), 1, Glyph));
	EXPECT_TRUE(Glyph.bPending) << "asked again on its way: pending, not queued twice";
	// Two requests, one job: the second found the glyph already on its way.
	EXPECT_EQ(CounterSince(EVessaUIStatCounter::CoverageJobs), 1u);
	EXPECT_EQ(Font->GetPendingCoverageGlyphCount(), 1);

	TSharedPtr<FVessaGlyphRasterQueue> Queue = Font->GetRasterQueue();
	// Waits at most about ten seconds. The tick must follow, since the worker's result reaches the
	// atlas only there.
	for (int32 Spin = 0; Queue->IsWorkerRunning() && Spin < 2000; ++Spin) std::this_thread::sleep_for(std::chrono::milliseconds(5));
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_EQ(Notices, 1);
	EXPECT_EQ(Font->GetPendingCoverageGlyphCount(), 0);
	ASSERT_TRUE(Font->GetCoverageCharData(0, G, Px(13), 1, Glyph));
	EXPECT_FALSE(Glyph.bPending);
	// Bold widens the raster by its strength: 13 px × the bold ratio, on each side.
	FFixtureFace Fixture(DejaVuSansPath, 0);
	VessaUI::FVessaCoverageGlyph Bold;
	// Flag 1 asked the font for bold. The rasteriser takes bold as a strength in pixels instead:
	// at a ratio of 0.04 it is 13 × 0.04 = 0.52.
	ASSERT_TRUE(VessaUI::RenderCoverageGlyph(Fixture.Face, G, FVessaCoverageRasterRequest{Px(13), 0, 13.f * Font->BoldRatio, 0.f}, Bold));
	EXPECT_EQ(Glyph.Width, Bold.Width);
	EXPECT_TRUE(HasInk(Glyph));
}
