/*
 * Exercises the table that hands out rows of a data texture to gradients, using the table and the
 * texture that a world's manager provides. Shared rows are found by the gradient's content and
 * counted per holder, while exclusive rows have a single owner who may write parts of them. Writes
 * wait in a batch on the texture; TakeUpdates copies them out, flushes, and opens a new batch, so
 * a check sees just what was written since the previous call. Later tests cover a full texture,
 * the row number limit of exclusive rows, the end-of-frame upload and calls after shutdown.
 */
#include "Core/VessaPaintRows.h"
#include "CoreGlobals.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/World.h"
#include "Library/VessaGradient.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "VessaUIStats.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Gives the same hash for any gradient, so that rows can be told apart by content alone.
uint64 CollidingHash(const char*, uint32) { return 42; }

FVessaGradient TwoStops(FColor From, FColor To)
{
	FVessaGradient Gradient;
	Gradient.Stops = {FVessaGradientStop(0.f, From), FVessaGradientStop(1.f, To)};
	return Gradient;
}

// A queued write with a copy of its bytes, kept past the flush that recycles the queue.
struct FPaintRowsTakenUpdate
{
	int32 X = 0;
	int32 Row = 0;
	int32 Count = 0;
	TArray<uint8> Data;
};

TArray<FVector4f> TexelsOf(const FPaintRowsTakenUpdate& Update)
{
	TArray<FVector4f> Texels;
	// A texel is four 32-bit floats, 16 bytes, so a full row of 512 bytes gives 32 texels.
	Texels.SetNum(Update.Data.Num() / 16);
	std::memcpy(Texels.GetData(), Update.Data.GetData(), Update.Data.Num());
	return Texels;
}

class VessaPaintRows : public testing::Test
{
protected:
	// A failed ASSERT here skips the test body, but TearDown still runs and uses World.
	void SetUp() override
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("PaintRowWorld")));
		Manager = UVessaUIManagerWorldSubsystem::Get(World);
		ASSERT_NE(Manager, nullptr);
		Rows = Manager->GetPaintRows();
		Table = Manager->GetPaintRowTable();
		ASSERT_NE(Rows, nullptr);
		ASSERT_TRUE(Table.IsValid());
	}
	void TearDown() override
	{
		// The limit is a process-wide global that some tests lower or raise; left changed, it
		// would reach into the tests that follow.
		GMaxTextureDimensions = SavedMaxTexture;
		World->DestroyWorld(false);
		// Waits until the render thread has worked through what the world queued, so that nothing
		// runs on into the next test.
		FlushRenderingCommands();
	}
	// The updates queued since the last look, taken out.
	TArray<FPaintRowsTakenUpdate> TakeUpdates()
	{
		TArray<FPaintRowsTakenUpdate> Out;
		const FVessaUIDataRowBatch& Pending = Rows->GetPendingBatch();
		for (const FVessaUIDataRowUpdate& U : Pending.GetUpdates())
		{
			FPaintRowsTakenUpdate& Taken = Out.AddDefaulted_GetRef();
			Taken.X = U.X;
			Taken.Row = U.Row;
			Taken.Count = U.Count;
			Taken.Data = TArray<uint8>(Pending.GetData(U), U.DataSize);
		}
		Rows->FlushPendingRowUpdates();
		// Opens the next batch right after the flush, so that later writes are queued again for
		// the next call to find.
		Rows->BeginBatch();
		return Out;
	}

	UWorld* World = nullptr;
	UVessaUIManagerWorldSubsystem* Manager = nullptr;
	UVessaUIDataAsTexture* Rows = nullptr;
	TSharedPtr<FVessaPaintRows> Table;
	// Read when the fixture is constructed, before a test body can change the global.
	int32 SavedMaxTexture = GMaxTextureDimensions;
};
}

TEST_F(VessaPaintRows, TheWorldsTextureIsLaidOutForGradientRows)
{
	EXPECT_EQ(Rows->GetRowSizeInBytes(), 512);
	EXPECT_EQ(Rows->GetFormat(), EVessaUIDataAsTexturePixelFormat::R32G32B32A32);
	EXPECT_EQ(Rows->GetRowCapacity(), 32);
	EXPECT_TRUE(Rows->IsBatching()) << "writes wait for the end-of-frame pass";
	EXPECT_EQ(Manager->GetPaintRowsTexture(), Rows->GetTexture());
	// A second call keeps the live texture.
	Manager->CreatePaintRows();
	EXPECT_EQ(Manager->GetPaintRows(), Rows);
}

TEST_F(VessaPaintRows, EqualGradientsShareOneCountedRow)
{
	const FVessaGradient Gradient = TwoStops(FColor::Red, FColor::Blue);
	const int32 First = Table->AcquireRow(Gradient);
	// Built a second time on purpose: the row is shared because the contents are equal, not
	// because it is the same object.
	const int32 Second = Table->AcquireRow(TwoStops(FColor::Red, FColor::Blue));
	ASSERT_GE(First, 0);
	EXPECT_EQ(Second, First);
	EXPECT_EQ(Table->GetRowRecords().Num(), 1);
	EXPECT_EQ(Table->GetRowRecords().FindChecked(First).RefCount, 2);

	// One upload for both holders, the gradient's own encoding at texel 0.
	TArray<FPaintRowsTakenUpdate> Updates = TakeUpdates();
	ASSERT_EQ(Updates.Num(), 1);
	EXPECT_EQ(Updates[0].Row, First);
	EXPECT_EQ(Updates[0].X, 0);
	EXPECT_EQ(Updates[0].Count, 32);
	TArray<FVector4f> Expected;
	Gradient.WritePaintRow(Expected);
	EXPECT_EQ(TexelsOf(Updates[0]), Expected);

	const int32 Other = Table->AcquireRow(TwoStops(FColor::Red, FColor::Green));
	EXPECT_NE(Other, First);

	// Two acquires need two releases. The count goes from 2 to 1 and the row stays; at 0 the
	// record, its hash entry and the texture row are given up.
	Table->ReleaseRow(First);
	EXPECT_TRUE(Table->GetRowRecords().Contains(First)) << "one holder is left";
	Table->ReleaseRow(First);
	EXPECT_FALSE(Table->GetRowRecords().Contains(First));
	EXPECT_TRUE(Rows->GetFreeRows().Contains(First));
	EXPECT_EQ(Table->GetHashIndex().Num(), 1) << "only the other gradient's hash is left";
	// Throws away the write of the other gradient, so that the single update counted at the end
	// belongs to the new acquire.
	TakeUpdates();
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Other).RefCount, 1);

	// Gone means gone: the same gradient again is a new record, written again.
	const int32 Again = Table->AcquireRow(Gradient);
	// Any valid row will do here; whether the freed number comes back is left open.
	ASSERT_GE(Again, 0);
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Again).RefCount, 1);
	EXPECT_EQ(TakeUpdates().Num(), 1);
}

TEST_F(VessaPaintRows, CollidingHashesStillTellContentsApart)
{
	// Has to be set before the first acquire, so that both gradients are filed under 42.
	Table->HashFunction = &CollidingHash;
	const FVessaGradient A = TwoStops(FColor::Red, FColor::Blue);
	const FVessaGradient B = TwoStops(FColor::White, FColor::Black);
	const int32 RowA = Table->AcquireRow(A);
	const int32 RowB = Table->AcquireRow(B);
	ASSERT_GE(RowA, 0);
	ASSERT_GE(RowB, 0);
	EXPECT_NE(RowA, RowB);
	ASSERT_EQ(Table->GetHashIndex().Num(), 1);
	EXPECT_EQ(Table->GetHashIndex().FindChecked(42), (TArray<int32>{RowA, RowB}));
	// Each is found again by its content, not by its place under the hash.
	EXPECT_EQ(Table->AcquireRow(B), RowB);
	EXPECT_EQ(Table->AcquireRow(A), RowA);

	// A was acquired twice, so it takes two releases to remove it. B must stay under the shared
	// hash.
	Table->ReleaseRow(RowA);
	Table->ReleaseRow(RowA);
	EXPECT_EQ(Table->GetHashIndex().FindChecked(42), (TArray<int32>{RowB}));
	EXPECT_EQ(Table->AcquireRow(B), RowB);
	// B was acquired three times: at the start, after A, and once more after A was gone.
	EXPECT_EQ(Table->GetRowRecords().FindChecked(RowB).RefCount, 3);
}

TEST_F(VessaPaintRows, ExclusiveRowsStartWithTheDefaultAndClipTheirWrites)
{
	const int32 Row = Table->AcquireExclusiveRow();
	ASSERT_GE(Row, 0);
	TArray<FPaintRowsTakenUpdate> Updates = TakeUpdates();
	ASSERT_EQ(Updates.Num(), 1);
	const TArray<FVector4f> Default = TexelsOf(Updates[0]);
	// The texels checked sit where the content changes: 0 against 1, 9 against 10, and 27 against
	// 28, plus the last one.
	ASSERT_EQ(Default.Num(), 32);
	EXPECT_EQ(Default[0], FVector4f(0, 0, 0, 0));
	EXPECT_EQ(Default[1], FVector4f(-1, -1, -1, 0));
	EXPECT_EQ(Default[9], FVector4f(-1, -1, -1, 0));
	EXPECT_EQ(Default[10], FVector4f(0, 0, 0, 1));
	EXPECT_EQ(Default[27], FVector4f(0, 0, 0, 1));
	EXPECT_EQ(Default[28], FVector4f(0, 0, 0, 0));
	EXPECT_EQ(Default[31], FVector4f(0, 0, 0, 0));

	const TArray<FVector4f> Five = {FVector4f(1, 0, 0, 0), FVector4f(2, 0, 0, 0), FVector4f(3, 0, 0, 0), FVector4f(4, 0, 0, 0), FVector4f(5, 0, 0, 0)};
	// Of five texels written from 30 on, two fit into the 32 of the row. The other three are
	// dropped and do not spill into the next row.
	Table->WriteExclusiveRowTexels(Row, 30, Five);
	Updates = TakeUpdates();
	ASSERT_EQ(Updates.Num(), 1);
	EXPECT_EQ(Updates[0].X, 30);
	EXPECT_EQ(Updates[0].Count, 2);
	EXPECT_EQ(TexelsOf(Updates[0]), (TArray<FVector4f>{Five[0], Five[1]}));

	// Writes that land nowhere, and releases of what is no shared row, change nothing.
	const int32 Shared = Table->AcquireRow(TwoStops(FColor::Red, FColor::Blue));
	// Empties the queue, so that the zero updates expected below speak for the refused calls
	// alone.
	TakeUpdates();
	Table->WriteExclusiveRowTexels(Row, 32, Five);
	Table->WriteExclusiveRowTexels(Row, -1, Five);
	Table->WriteExclusiveRowTexels(Row, 0, {});
	// A shared row takes no partial writes, since they would change the gradient for its other
	// holders.
	Table->WriteExclusiveRowTexels(Shared, 0, Five);
	Table->WriteExclusiveRowTexels(-1, 0, Five);
	Table->ReleaseRow(-1);
	Table->ReleaseRow(Row);
	Table->ReleaseExclusiveRow(Shared);
	EXPECT_EQ(TakeUpdates().Num(), 0);
	EXPECT_TRUE(Table->GetExclusiveRows().Contains(Row));
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Shared).RefCount, 1);
	EXPECT_EQ(Rows->GetFreeRows().Num(), 0);

	Table->ReleaseExclusiveRow(Row);
	EXPECT_FALSE(Table->GetExclusiveRows().Contains(Row));
	EXPECT_TRUE(Rows->GetFreeRows().Contains(Row));
	// The default is written on release already: one update is queued although nobody has acquired
	// the row again.
	Updates = TakeUpdates();
	ASSERT_EQ(Updates.Num(), 1);
	EXPECT_EQ(TexelsOf(Updates[0]), Default) << "the next owner starts from the default";
}

TEST_F(VessaPaintRows, AFullTextureRefusesRowsItDoesNotHave)
{
	// The texture may not grow past its 32 rows: the allocator then hands its last row out again,
	// which belongs to a holder already and must neither be shared out nor freed.
	GMaxTextureDimensions = 32;
	TArray<int32> Held;
	for (int32 i = 0; i < 32; ++i)
	{
		// The red channel differs in each round, so no two gradients share a row and the table has
		// to use up all 32.
		Held.Add(Table->AcquireRow(TwoStops(FColor(uint8(i), 0, 0, 255), FColor::White)));
		ASSERT_EQ(Held.Last(), i);
	}
	EXPECT_EQ(Table->AcquireRow(TwoStops(FColor(200, 0, 0, 255), FColor::White)), -1);
	EXPECT_EQ(Table->AcquireExclusiveRow(), -1);
	EXPECT_FALSE(Rows->GetFreeRows().Contains(31));
	EXPECT_EQ(Table->GetRowRecords().FindChecked(31).RefCount, 1);

	// With row 5 freed it is the one row available, so the exclusive request that was refused
	// before now gets it.
	Table->ReleaseRow(Held[5]);
	EXPECT_EQ(Table->AcquireExclusiveRow(), 5);
}

TEST_F(VessaPaintRows, ExclusiveRowsStayWithinSixteenBits)
{
	GMaxTextureDimensions = 1 << 16;
	// Takes rows 0 to 65534 straight from the texture, past the table, so that the table's next
	// request meets row 65535.
	for (int32 i = 0; i < 65535; ++i)
	{
		Rows->AllocateRow();
	}
	// 65535 is refused although the texture has room for 65536 rows, so an exclusive row number
	// stays below it.
	EXPECT_EQ(Table->AcquireExclusiveRow(), -1);
	EXPECT_TRUE(Rows->GetFreeRows().Contains(65535)) << "the row goes back at once";
	EXPECT_EQ(Table->GetExclusiveRows().Num(), 0);
	// A shared row has no such limit.
	EXPECT_EQ(Table->AcquireRow(TwoStops(FColor::Red, FColor::Blue)), 65535);
}

TEST_F(VessaPaintRows, QueuedWritesGoUpTogetherAtTheEndOfTheFrame)
{
	Table->AcquireRow(TwoStops(FColor::Red, FColor::Blue));
	Table->AcquireExclusiveRow();
	ASSERT_EQ(Rows->GetPendingUpdates().Num(), 2);
	// Taken and dropped, so that the later snapshot counts the upload pass alone.
	FVessaUIStats::TakeSnapshot();
	// The pass runs once an engine frame: this frame may have had its pass already.
	++GFrameCounter;
	World->SendAllEndOfFrameUpdates();
	EXPECT_EQ(Rows->GetPendingUpdates().Num(), 0);
	const FVessaUIStats::FSnapshot Stats = FVessaUIStats::TakeSnapshot();
	EXPECT_EQ(Stats.Counters[int32(EVessaUIStatCounter::DataTextureUpdates)], 2u);
	// Two rows of 512 bytes each.
	EXPECT_EQ(Stats.Counters[int32(EVessaUIStatCounter::UploadedBytes)], 1024u);
	EXPECT_TRUE(Rows->IsBatching()) << "the next frame's writes are queued again";
}

TEST_F(VessaPaintRows, NothingAfterShutdown)
{
	const int32 Shared = Table->AcquireRow(TwoStops(FColor::Red, FColor::Blue));
	const int32 Exclusive = Table->AcquireExclusiveRow();
	TakeUpdates();
	// The test still holds the table, so calls can arrive after this point. Acquires then answer
	// -1, even for a gradient that has a row, and releases and writes leave the records as they
	// were.
	Manager->Shutdown();
	EXPECT_EQ(Table->AcquireRow(TwoStops(FColor::Red, FColor::Blue)), -1);
	EXPECT_EQ(Table->AcquireRow(TwoStops(FColor::Red, FColor::Green)), -1);
	EXPECT_EQ(Table->AcquireExclusiveRow(), -1);
	Table->ReleaseRow(Shared);
	Table->ReleaseExclusiveRow(Exclusive);
	Table->WriteExclusiveRowTexels(Exclusive, 0, {FVector4f(1, 1, 1, 1)});
	EXPECT_EQ(Rows->GetPendingUpdates().Num(), 0);
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Shared).RefCount, 1);
	EXPECT_TRUE(Table->GetExclusiveRows().Contains(Exclusive));
	// Nor is a new texture made.
	Manager->CreatePaintRows();
	EXPECT_EQ(Manager->GetPaintRows(), Rows);
}
