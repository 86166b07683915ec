/*
 * Glyph requests are pushed past the per-frame synchronous budget so that a background queue
 * rasterises them, and the tests check what callers see before and after delivery. A request
 * beyond the budget is answered at once as pending, with a usable advance. The worker then fills
 * the font's queue, and a static tick moves the results into the atlas and announces them. The
 * order is therefore a new frame, requests, a wait for the worker, a tick and a second request.
 * The frame counter and the budget are shared by the whole process, so tests start a frame of
 * their own before counting on them.
 */
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaGlyphRasterQueue.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Fonts/VessaUIFontData_DistanceField.h"

#include "CoreGlobals.h"
#include "Tasks/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
const TCHAR* NotoEmojiPathUIFontAsyncGlyphs = TEXT("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");

template <typename T>
T* MakeFont(const TCHAR* Path)
{
	T* Font = NewObject<T>();
	Font->FontFilePath = Path;
	Font->bUseRelativeFilePath = false;
	Font->bUseExternalFileOrEmbedInToUAsset = true;
	return Font;
}

// A new frame: the synchronous budget starts again.
void NextFrame()
{
	++GFrameCounter;
}

// Takes from the budget until it refuses. The next glyph that is not cached yet then has to go to
// the worker, whatever the budget is set to.
void SpendSyncBudget()
{
	while (UVessaUIFontData_FreeTypeRender::TryConsumeSyncGlyphBudget())
	{
	}
}

// Polls up to 2000 times at 5 ms, about ten seconds, and returns without failing if the worker is
// still busy. A font without a queue returns at once. Finished rasters stay uncollected until a
// tick runs, so callers tick afterwards.
void WaitForWorker(UVessaUIFontData_FreeTypeRender* Font)
{
	// The shared pointer keeps the queue alive for the whole wait, even if the font lets go of it.
	TSharedPtr<FVessaGlyphRasterQueue> Queue = Font->GetRasterQueue();
	for (int32 Spin = 0; Queue.IsValid() && Queue->IsWorkerRunning() && Spin < 2000; ++Spin)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
}
}

TEST(VessaUIFontAsyncGlyphs, FieldsPastTheBudgetArePendingWithTheirAdvanceUntilTheTick)
{
	NextFrame();
	UVessaUIFontData_DistanceField* Font = MakeFont<UVessaUIFontData_DistanceField>(DejaVuSansPath);
	FFixtureFace Fixture(DejaVuSansPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-dejavu-core";
	const int32 Budget = GetDefault<UVessaUISettings>()->AsyncGlyphSyncBudgetPerFrame;
	// The text has 32 characters. A budget of 24 covers indexes 0 to 23, which leaves 'Y' at 24
	// and 'Z' at 25 to go past it.
	ASSERT_EQ(Budget, 24);
	const FString Text = TEXT("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
	for (int32 I = 0; I < Budget; ++I)
	{
		EXPECT_FALSE(Font->GetCharData(Text[I], 32.f, false).bPending) << I;
	}
	const TCHAR Late = Text[Budget];
	const FVessaUICharData Pending = Font->GetCharData(Late, 32.f, false);
	ASSERT_TRUE(Pending.bPending);
	// A width of zero means there is nothing to draw yet, while the advance below already lets the
	// text be laid out.
	EXPECT_EQ(Pending.Width, 0.f);
	// Unscaled loading gives the advance in font units, so the expected value is 32 / units per EM
	// × advance. With 2048 units per EM, an advance of 1024 would be 16 pixels.
	ASSERT_EQ(FT_Load_Glyph(Fixture.Face, FT_Get_Char_Index(Fixture.Face, Late), FT_LOAD_NO_SCALE), 0);
	EXPECT_FLOAT_EQ(Pending.Advance, float(32.0 / Fixture.Face->units_per_EM * Fixture.Face->glyph->advance.x));
	// Asked again before it arrives: still pending, not queued twice; bold widens the advance.
	const FVessaUICharData Bold = Font->GetCharData(Late, 32.f, true);
	EXPECT_TRUE(Bold.bPending);
	// Bold adds the size times the ratio: at a ratio of 0.04 that is 32 × 0.04 = 1.28 pixels.
	EXPECT_NEAR(Bold.Advance - Pending.Advance, 32.f * Font->BoldRatio, 1e-4f);
	// The regular and the bold request share one pending field, so the count stays at one until a
	// different character is asked for.
	EXPECT_EQ(Font->GetPendingFieldGlyphCount(), 1);
	EXPECT_TRUE(Font->GetCharData(Text[Budget + 1], 32.f, false).bPending);
	EXPECT_EQ(Font->GetPendingFieldGlyphCount(), 2);

	int32 Announced = 0;
	Font->OnGlyphsRasterized.AddLambda([&Announced]() { ++Announced; });
	WaitForWorker(Font);
	UVessaUIFontData_FreeTypeRender::TickRasterRequests();
	// Two glyphs arrived, yet listeners hear of them once, because the announcement is made per
	// tick and not per glyph.
	EXPECT_EQ(Announced, 1);
	EXPECT_EQ(Font->GetPendingFieldGlyphCount(), 0);
	const FVessaUICharData Arrived = Font->GetCharData(Late, 32.f, false);
	EXPECT_FALSE(Arrived.bPending);
	EXPECT_GT(Arrived.Width, 0.f);
	// 24 glyphs drawn synchronously plus the two from the worker make 26 entries. The bold request
	// added none.
	EXPECT_EQ(Font->GetCachedCharDataCount(), Budget + 2);
	// Nothing more to collect: the next tick announces nothing.
	UVessaUIFontData_FreeTypeRender::TickRasterRequests();
	EXPECT_EQ(Announced, 1);
	Font->OnGlyphsRasterized.Clear();
}

TEST(VessaUIFontAsyncGlyphs, AFontWhoseQueueIsGoneDropsItsPendingGlyphs)
{
	NextFrame();
	UVessaUIFontData_DistanceField* Font = MakeFont<UVessaUIFontData_DistanceField>(DejaVuSansPath);
	Font->GetCharData('x', 32.f, false);
	// 'x' was asked for while budget remained. From here to the end of the test no new frame
	// starts, so both requests for 'y' find the budget empty.
	SpendSyncBudget();
	EXPECT_TRUE(Font->GetCharData('y', 32.f, false).bPending);
	EXPECT_EQ(Font->GetPendingFieldGlyphCount(), 1);
	// With the queue gone, no result for 'y' can arrive. The tick has to clear the pending mark,
	// or later requests would go on waiting for it instead of queueing the glyph again.
	Font->DropRasterQueue();
	UVessaUIFontData_FreeTypeRender::TickRasterRequests();
	EXPECT_EQ(Font->GetPendingFieldGlyphCount(), 0);
	// Asked again, it is queued afresh on a new queue.
	EXPECT_TRUE(Font->GetCharData('y', 32.f, false).bPending);
	EXPECT_TRUE(Font->HasRasterQueue());
	WaitForWorker(Font);
	UVessaUIFontData_FreeTypeRender::TickRasterRequests();
	EXPECT_FALSE(Font->GetCharData('y', 32.f, false).bPending);
}

// A glyph that was on its way when the font let its file go is asked for anew, on the new face's
// queue, instead of waiting for a result the dropped queue will never hand over.
TEST(VessaUIFontAsyncGlyphs, AGlyphPendingWhenTheFaceIsReleasedIsQueuedAgain)
{
	NextFrame();
	UVessaUIFontData_DistanceField* Font = MakeFont<UVessaUIFontData_DistanceField>(DejaVuSansPath);
	Font->GetCharData('x', 32.f, false);
	SpendSyncBudget();
	ASSERT_TRUE(Font->GetCharData('y', 32.f, false).bPending);
	// The path is the same as before, but setting it still releases the face. The pending count is
	// zero straight away, without a tick in between.
	Font->SetFontFilePath(DejaVuSansPath, false);
	EXPECT_EQ(Font->GetPendingFieldGlyphCount(), 0);
	EXPECT_TRUE(Font->GetCharData('y', 32.f, false).bPending);
	EXPECT_TRUE(Font->HasRasterQueue());
	int32 Announced = 0;
	Font->OnGlyphsRasterized.AddLambda([&Announced]() { ++Announced; });
	WaitForWorker(Font);
	UVessaUIFontData_FreeTypeRender::TickRasterRequests();
	// One announcement, for the glyph queued after the release. The request made before it adds
	// none.
	EXPECT_EQ(Announced, 1);
	const FVessaUICharData Arrived = Font->GetCharData('y', 32.f, false);
	EXPECT_FALSE(Arrived.bPending);
	EXPECT_GT(Arrived.Width, 0.f);
	Font->OnGlyphsRasterized.Clear();
}

// Nearby sizes share one colour raster and scale its quad, which keeps the number of large colour
// images in the atlas down.
TEST(VessaUIFontAsyncGlyphs, ColourGlyphsRasterAtQuantisedSizes)
{
	NextFrame();
	FFixtureFace Fixture(NotoEmojiPathUIFontAsyncGlyphs, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-noto-color-emoji";
	ASSERT_NE(FT_Get_Char_Index(Fixture.Face, 0x1F600), 0u) << "fonts-noto-color-emoji: no U+1F600";
	UVessaUIFontData_Bitmap* Font = MakeFont<UVessaUIFontData_Bitmap>(NotoEmojiPathUIFontAsyncGlyphs);
	const FVessaUICharData At33 = Font->GetCharData(0x1F600, 33.f, false);
	const FVessaUICharData At34 = Font->GetCharData(0x1F600, 34.f, false);
	ASSERT_TRUE(At33.bColor);
	// 33 is rounded up to the 34 raster. The quad is then drawn at 33/34 of that raster's width
	// and advance, so both sizes read the same texels through one entry.
	EXPECT_FLOAT_EQ(At33.ColorRasterSize, 34.f);
	EXPECT_FLOAT_EQ(At34.ColorRasterSize, 34.f);
	EXPECT_EQ(Font->GetColorGlyphCount(), 1);
	EXPECT_GT(At34.Width, 0.f);
	EXPECT_NEAR(At33.Width, At34.Width * 33.f / 34.f, 1e-4f);
	EXPECT_NEAR(At33.Advance, At34.Advance * 33.f / 34.f, 1e-4f);
	EXPECT_EQ(At33.U0, At34.U0);
	// Above 256 the 256 raster is scaled up.
	const FVessaUICharData Huge = Font->GetCharData(0x1F600, 400.f, false);
	// The strike stored in the font file limits the raster as well. Its y_ppem is in 26.6 units,
	// so a value of 6976 would mean 109 pixels, and the smaller of that and 256 is used.
	EXPECT_FLOAT_EQ(Huge.ColorRasterSize, float(FMath::Min(256.0, Fixture.Face->available_sizes[0].y_ppem / 64.0)));

	// Past the budget a new colour size is queued and answered pending with its advance.
	SpendSyncBudget();
	// Size 20 matches neither raster made so far, so it cannot be served from the cache and needs
	// a new one.
	const FVessaUICharData Pending = Font->GetCharData(0x1F600, 20.f, false);
	EXPECT_TRUE(Pending.bPending);
	EXPECT_TRUE(Pending.bColor);
	EXPECT_GT(Pending.Advance, 0.f);
	EXPECT_EQ(Font->GetPendingColorGlyphCount(), 1);
	int32 Announced = 0;
	Font->OnGlyphsRasterized.AddLambda([&Announced]() { ++Announced; });
	WaitForWorker(Font);
	UVessaUIFontData_FreeTypeRender::TickRasterRequests();
	EXPECT_EQ(Announced, 1);
	EXPECT_EQ(Font->GetPendingColorGlyphCount(), 0);
	const FVessaUICharData Arrived = Font->GetCharData(0x1F600, 20.f, false);
	EXPECT_FALSE(Arrived.bPending);
	EXPECT_FLOAT_EQ(Arrived.ColorRasterSize, 20.f);
	EXPECT_GT(Arrived.Width, 0.f);

	// An atlas reset forgets them.
	Font->ResetAtlas();
	// Arrived colour glyphs live in the atlas, so their entries must go with it. Entries that were
	// kept would point at texels that no longer hold them.
	EXPECT_EQ(Font->GetColorGlyphCount(), 0);
	// The font outlives the test; its listener counts into this test's locals.
	Font->OnGlyphsRasterized.Clear();
}

// Held workers keep a glyph on its way for as long as the test needs: the reset's doubled slice
// allowance must outlast the frames it takes to arrive.
TEST(VessaUIFontAsyncGlyphs, TheAllowanceAfterAResetLastsUntilItsGlyphsArrive)
{
	// The test has to occupy every worker thread, so it needs their number. With none, a launched
	// task runs in place and nothing could be held back.
	const int32 Workers = UE::Tasks::GetNumWorkerThreads();
	if (Workers == 0)
	{
		GTEST_SKIP() << "without threads the worker runs at once";
	}
	NextFrame();
	UVessaUIFontData_DistanceField* Font = MakeFont<UVessaUIFontData_DistanceField>(DejaVuSansPath);
	ASSERT_FALSE(Font->GetCharData('x', 32.f, false).bPending);
	// The font's first glyph sets up its atlas, and that counts as a reset. The allowance under
	// test is therefore already running.
	ASSERT_TRUE(Font->WasResetRecently());

	// The held tasks use these two locals by reference. Until the tasks have been waited for, the
	// checks are EXPECTs, because a failing ASSERT would return while the tasks still read them.
	std::atomic<bool> bRelease{false};
	std::atomic<int32> Held{0};
	TArray<UE::Tasks::FTask> Holds;
	for (int32 I = 0; I < Workers; ++I)
	{
		Holds.Add(UE::Tasks::Launch(TEXT("HoldWorker"),
			[&bRelease, &Held]()
			{
				++Held;
				while (!bRelease)
				{
					std::this_thread::sleep_for(std::chrono::milliseconds(1));
				}
			}));
	}
	// Launching is not enough. A worker that had not picked up its hold yet could rasterise 'y'
	// first, so the test waits until every hold is running.
	while (Held < Workers)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	SpendSyncBudget();
	EXPECT_TRUE(Font->GetCharData('y', 32.f, false).bPending);
	// Three frames pass at once. Only the glyph still on its way can now keep the allowance open.
	GFrameCounter += 3;
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_TRUE(Font->WasResetRecently()) << "a glyph of the reset is still on its way";

	bRelease = true;
	for (const UE::Tasks::FTask& Hold : Holds)
	{
		Hold.Wait();
	}
	WaitForWorker(Font);
	// This tick also collects finished rasters. The frame counter has not moved since the last
	// check, so the arrival of 'y' alone ends the allowance.
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	EXPECT_EQ(Font->GetPendingFieldGlyphCount(), 0);
	EXPECT_FALSE(Font->WasResetRecently());
	EXPECT_FALSE(Font->GetCharData('y', 32.f, false).bPending);
}
