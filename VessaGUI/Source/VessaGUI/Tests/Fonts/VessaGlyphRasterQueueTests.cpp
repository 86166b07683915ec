/*
 * Drives the glyph raster queue from outside: faces are registered under slots, requests are
 * posted, and finished results are taken by polling until the expected number has arrived. The
 * tests cover which slots count as served, the order and success of results, posts that meet a
 * worker about to stop, and how long the queue lives. The shared helpers build a plain coverage
 * request and bound the wait, so a result that never comes fails the test instead of hanging it.
 */
#include "Fonts/VessaFontTestTypes.h"
#include "Fonts/VessaGlyphRasterQueue.h"

#include "Misc/FileHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
TSharedPtr<const TArray<uint8>> ReadFixture(const TCHAR* Path)
{
	TArray<uint8> Bytes;
	FFileHelper::LoadFileToArray(Bytes, Path);
	return MakeShared<const TArray<uint8>>(std::move(Bytes));
}

// Waits until the worker has finished Count results.
bool CollectResults(FVessaGlyphRasterQueue& Queue, TArray<FVessaGlyphRasterResult>& Out, int32 Count)
{
	// Gives up after 2000 waits of 5 ms, about ten seconds. TakeFinished has to add to Out rather
	// than replace it, since the count builds up over several calls.
	for (int32 Spin = 0; Spin < 2000 && Out.Num() < Count; ++Spin)
	{
		Queue.TakeFinished(Out);
		if (Out.Num() < Count)
		{
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		}
	}
	return Out.Num() == Count;
}

FVessaGlyphRasterRequest CoverageRequest(uint32 Slot, uint32 Glyph)
{
	FVessaGlyphRasterRequest Request;
	Request.Kind = 1;
	Request.FaceSlot = Slot;
	Request.GlyphIndex = Glyph;
	// Sizes are in 64ths of a pixel, so this is 16 px.
	Request.Coverage.Size = 16 * 64;
	Request.Coverage.Hinting = 2;
	return Request;
}
}

TEST(VessaGlyphRasterQueue, RegisteredSlotsOnly)
{
	TSharedRef<FVessaGlyphRasterQueue> Queue = MakeShared<FVessaGlyphRasterQueue>();
	EXPECT_FALSE(Queue->HasEntriesFor(0));
	Queue->RegisterFace(1, MakeShared<const TArray<uint8>>(), 0);
	EXPECT_FALSE(Queue->HasEntriesFor(1)) << "empty bytes";
	Queue->RegisterFace(2, ReadFixture(DejaVuSansPath), 0);
	EXPECT_TRUE(Queue->HasEntriesFor(2)) << "fonts-dejavu-core";
}

TEST(VessaGlyphRasterQueue, OneWorkerFinishesRequestsInPostingOrder)
{
	TSharedRef<FVessaGlyphRasterQueue> Queue = MakeShared<FVessaGlyphRasterQueue>();
	Queue->RegisterFace(0, ReadFixture(DejaVuSansPath), 0);
	FFixtureFace Fixture(DejaVuSansPath, 0);
	ASSERT_NE(Fixture.Face, nullptr) << "fonts-dejavu-core";
	TArray<uint32> Glyphs;
	// Ten letters with 'a' and 'r' repeated: a repeated glyph must still get a result of its own.
	for (const TCHAR C : FString(TEXT("Marrowvale")))
	{
		Glyphs.Add(FT_Get_Char_Index(Fixture.Face, C));
	}
	for (const uint32 G : Glyphs)
	{
		Queue->Enqueue(CoverageRequest(0, G));
	}
	// Kinds the worker cannot serve and slots without bytes still finish, unsuccessful.
	FVessaGlyphRasterRequest Odd = CoverageRequest(0, Glyphs[0]);
	Odd.Kind = 7;
	Queue->Enqueue(Odd);
	Queue->Enqueue(CoverageRequest(5, Glyphs[0]));
	FVessaGlyphRasterRequest Field = CoverageRequest(0, Glyphs[0]);
	Field.Kind = 0;
	Field.EmSize = 32.f;
	Field.Spread = 4.f;
	Queue->Enqueue(Field);

	TArray<FVessaGlyphRasterResult> Results;
	// The three extras are the odd kind, the empty slot and the distance field, so they land at
	// indices 10, 11 and 12 of 13.
	ASSERT_TRUE(CollectResults(*Queue, Results, Glyphs.Num() + 3));
	for (int32 I = 0; I < Glyphs.Num(); ++I)
	{
		EXPECT_EQ(Results[I].Request.GlyphIndex, Glyphs[I]);
		EXPECT_TRUE(Results[I].bSuccess);
		EXPECT_GT(Results[I].Coverage.Width, 0);
		EXPECT_EQ(Results[I].Sdf.Width, 0) << "only the request's own record is filled";
	}
	EXPECT_FALSE(Results[Glyphs.Num()].bSuccess);
	EXPECT_FALSE(Results[Glyphs.Num() + 1].bSuccess);
	EXPECT_EQ(Results[Glyphs.Num() + 1].Coverage.Width, 0);
	EXPECT_TRUE(Results[Glyphs.Num() + 2].bSuccess);
	EXPECT_GT(Results[Glyphs.Num() + 2].Sdf.Width, 0);
}

TEST(VessaGlyphRasterQueue, PostsRacingTheWorkersEndAreNeverStranded)
{
	TSharedRef<FVessaGlyphRasterQueue> Queue = MakeShared<FVessaGlyphRasterQueue>();
	Queue->RegisterFace(0, ReadFixture(DejaVuSansPath), 0);
	// Requests posted one at a time as the previous one finishes, so that many posts meet a
	// worker that is just about to end.
	TArray<FVessaGlyphRasterResult> Results;
	constexpr int32 Count = 200;
	for (int32 I = 0; I < Count; ++I)
	{
		Queue->Enqueue(CoverageRequest(0, 36 + uint32(I % 20)));
		// Taking after every third post mixes taking with posting; the results pile up in one
		// array, so the order check below spans all 200.
		if (I % 3 == 0)
		{
			Queue->TakeFinished(Results);
		}
	}
	ASSERT_TRUE(CollectResults(*Queue, Results, Count));
	// The last result can be visible before the worker has ended, so its end gets up to a second
	// more.
	for (int32 Spin = 0; Spin < 200 && Queue->IsWorkerRunning(); ++Spin)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	EXPECT_FALSE(Queue->IsWorkerRunning());
	for (int32 I = 0; I < Count; ++I)
	{
		EXPECT_EQ(Results[I].Request.GlyphIndex, 36 + uint32(I % 20));
	}
}

TEST(VessaGlyphRasterQueue, TheWorkerKeepsTheQueueAliveAfterItsFontLetsGo)
{
	TWeakPtr<FVessaGlyphRasterQueue> Weak;
	{
		TSharedRef<FVessaGlyphRasterQueue> Queue = MakeShared<FVessaGlyphRasterQueue>();
		Queue->RegisterFace(0, ReadFixture(DejaVuSansPath), 0);
		for (int32 I = 0; I < 20; ++I)
		{
			Queue->Enqueue(CoverageRequest(0, 40));
		}
		// Leaving this scope drops the test's only strong reference, probably with requests still
		// waiting; the weak one then shows when the queue is really gone.
		Weak = Queue;
	}
	for (int32 Spin = 0; Spin < 2000 && Weak.IsValid(); ++Spin)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	EXPECT_FALSE(Weak.IsValid());
}
