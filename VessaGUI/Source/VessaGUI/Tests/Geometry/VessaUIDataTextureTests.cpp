#include "Core/VessaUIDataAsTexture.h"
#include "Geometry/VessaUIDataTexture.h"
#include "Geometry/VessaUIDataTextureResource.h"
#include "Misc/StringOutputDevice.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "VessaUIStats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
UVessaUIDataAsTexture* MakeRows(int32 RowSize, EVessaUIDataAsTexturePixelFormat Format, int32 Rows)
{
	UVessaUIDataAsTexture* Data = NewObject<UVessaUIDataAsTexture>(GetTransientPackage());
	Data->InitializeLayout(RowSize, Format, Rows);
	FlushRenderingCommands();
	return Data;
}

FVessaUIDataTextureResource* ResourceOf(UVessaUIDataAsTexture* Data)
{
	return static_cast<FVessaUIDataTextureResource*>(Data->GetDataTexture()->GetResource());
}

// The bytes of one row as the RHI texture holds them.
TArray<uint8> TextureRow(UVessaUIDataAsTexture* Data, int32 Row)
{
	FlushRenderingCommands();
	FVessaUIDataTextureResource* R = ResourceOf(Data);
	const int32 Pitch = Data->GetTextureWidth() * Data->GetBytesPerElement();
	TArray<uint8> Bytes;
	Bytes.Append(R->TextureRHI->GetMipData(0) + Row * Pitch, Pitch);
	return Bytes;
}

TArray<uint8> Filled(int32 Count, uint8 Value)
{
	TArray<uint8> Bytes;
	Bytes.Init(Value, Count);
	return Bytes;
}

uint64 CounterFromReport(const std::string& Report, const char* Name)
{
	const size_t At = Report.find(Name);
	if (At == std::string::npos) return 0;
	const size_t Open = Report.find('(', At);
	return std::stoull(Report.substr(Open + 1));
}

// Restores the renderer's largest texture dimension after a test lowers it.
struct FMaxDimensionScope
{
	explicit FMaxDimensionScope(int32 Value) : Saved(GMaxTextureDimensions) { GMaxTextureDimensions = Value; }
	~FMaxDimensionScope() { GMaxTextureDimensions = Saved; }
	int32 Saved;
};
}

TEST(VessaUIDataAsTexture, LayoutFollowsTheFormatTable)
{
	struct FCase
	{
		int32 RowSize;
		EVessaUIDataAsTexturePixelFormat Format;
		int32 Elements;
		int32 Width;
		EPixelFormat PixelFormat;
		TextureCompressionSettings Compression;
	};
	const FCase Cases[] = {
		{2876, EVessaUIDataAsTexturePixelFormat::R32G32B32A32, 180, 256, PF_A32B32G32R32F, TC_HDR_F32},
		{512, EVessaUIDataAsTexturePixelFormat::R32G32B32A32, 32, 32, PF_A32B32G32R32F, TC_HDR_F32},
		{4, EVessaUIDataAsTexturePixelFormat::R8, 4, 4, PF_R8, TC_Grayscale},
		{6, EVessaUIDataAsTexturePixelFormat::R16, 3, 4, PF_R16F, TC_HalfFloat},
		{4, EVessaUIDataAsTexturePixelFormat::R32, 1, 1, PF_R32_FLOAT, TC_SingleFloat},
		{12, EVessaUIDataAsTexturePixelFormat::R8G8B8A8, 3, 4, PF_R8G8B8A8, TC_VectorDisplacementmap},
		{24, EVessaUIDataAsTexturePixelFormat::R16G16B16A16, 3, 4, PF_A16B16G16R16, TC_HDR},
	};
	for (const FCase& C : Cases)
	{
		UVessaUIDataAsTexture* Data = MakeRows(C.RowSize, C.Format, 32);
		EXPECT_EQ(Data->GetElementsPerRow(), C.Elements) << C.RowSize;
		EXPECT_EQ(Data->GetTextureWidth(), C.Width) << C.RowSize;
		UVessaUIDataTexture* T = Data->GetDataTexture();
		ASSERT_NE(T, nullptr);
		EXPECT_EQ(T->GetWidth(), C.Width);
		EXPECT_EQ(T->GetHeight(), 32);
		EXPECT_EQ(T->GetPixelFormat(), C.PixelFormat);
		EXPECT_EQ(T->CompressionSettings, C.Compression);
		EXPECT_EQ(T->LODGroup, TEXTUREGROUP_UI);
		EXPECT_FALSE(T->SRGB);
		EXPECT_TRUE(T->GetName().StartsWith(TEXT("VessaUIDataTexture")));
		ASSERT_NE(T->GetResource(), nullptr);
		EXPECT_EQ(ResourceOf(Data)->GetCpuTexels().Num(), C.Width * 32 * UVessaUIDataAsTexture::GetBytesPerElement(C.Format));
	}

	// The layout is set once.
	UVessaUIDataAsTexture* Data = MakeRows(512, EVessaUIDataAsTexturePixelFormat::R32G32B32A32, 32);
	UVessaUIDataTexture* First = Data->GetDataTexture();
	Data->InitializeLayout(4, EVessaUIDataAsTexturePixelFormat::R8, 2);
	EXPECT_EQ(Data->GetTextureWidth(), 32);
	EXPECT_EQ(Data->GetRowCapacity(), 32);
	EXPECT_EQ(Data->GetDataTexture(), First);

	// A texture that is never laid out has no resource.
	UVessaUIDataTexture* Bare = NewObject<UVessaUIDataTexture>(GetTransientPackage());
	Bare->InitializeTexture(4, 0, PF_R8, 1);
	Bare->InitializeTexture(4, 4, PF_Unknown, 1);
	EXPECT_EQ(Bare->GetWidth(), 0);
	EXPECT_EQ(Bare->GetResource(), nullptr);
}

TEST(VessaUIDataAsTexture, RowsAreHandedOutFreedAndGrown)
{
	UVessaUIDataAsTexture* Data = MakeRows(16, EVessaUIDataAsTexturePixelFormat::R32G32B32A32, 32);
	for (int32 i = 0; i < 31; ++i)
	{
		ASSERT_EQ(Data->AllocateRow(), i);
	}
	EXPECT_EQ(Data->GetRowCapacity(), 32);
	EXPECT_EQ(Data->AllocateRow(), 31);
	EXPECT_EQ(Data->GetRowCapacity(), 64) << "the allocation of the last row grows the texture";
	EXPECT_EQ(Data->GetDataTexture()->GetHeight(), 64);
	EXPECT_EQ(Data->AllocateRow(), 32);

	Data->FreeRow(5);
	Data->FreeRow(7);
	Data->FreeRow(9);
	Data->FreeRow(7);
	Data->FreeRow(-1);
	// Row 40 was never handed out.
	Data->FreeRow(40);
	EXPECT_EQ(Data->GetFreeRows(), (TArray<int32>{5, 7, 9}));
	EXPECT_EQ(Data->AllocateRow(), 5);
	EXPECT_EQ(Data->AllocateRow(), 9);
	EXPECT_EQ(Data->AllocateRow(), 7);
	EXPECT_EQ(Data->AllocateRow(), 33);
	// A row handed out again can be freed again.
	Data->FreeRow(5);
	EXPECT_EQ(Data->GetFreeRows(), (TArray<int32>{5}));
}

TEST(VessaUIDataAsTexture, GrowthBeyondTheRendererLimitWarnsAndRefusesRowsThatHaveOwners)
{
	FMaxDimensionScope Limit(16384);
	UVessaUIDataAsTexture* Data = MakeRows(1, EVessaUIDataAsTexturePixelFormat::R8, 16384);
	for (int32 i = 0; i < 16383; ++i)
	{
		ASSERT_EQ(Data->AllocateRow(), i);
	}
	EXPECT_TRUE(Data->GetLastGrowthWarning().IsEmpty());
	EXPECT_EQ(Data->AllocateRow(), 16383) << "the last row still has no owner";
	const FString Warning = Data->GetLastGrowthWarning().ToString();
	EXPECT_TRUE(Warning.StartsWith(TEXT("[UVessaUIDataAsTexture::ExpandTexture].")));
	EXPECT_TRUE(Warning.EndsWith(TEXT(" Trying to expand buffer texture, result too large size that not supported! Maximum texture size is:16,384.")))
		<< TCHAR_TO_UTF8(*Warning);
	EXPECT_EQ(Data->GetRowCapacity(), 16384);
	EXPECT_EQ(Data->GetDataTexture()->GetHeight(), 16384);

	// Every row has an owner now: later allocations are refused instead of sharing one.
	EXPECT_EQ(Data->AllocateRow(), INDEX_NONE);
	EXPECT_EQ(Data->AllocateRow(), INDEX_NONE);
	// A refused row freed by a careless caller frees nothing of anyone else's.
	Data->FreeRow(INDEX_NONE);
	EXPECT_TRUE(Data->GetFreeRows().IsEmpty());
	Data->FreeRow(12);
	EXPECT_EQ(Data->AllocateRow(), 12);
	EXPECT_EQ(Data->AllocateRow(), INDEX_NONE);

	// Once the renderer allows it, the next allocation grows after all.
	GMaxTextureDimensions = 32768;
	EXPECT_EQ(Data->AllocateRow(), 16384);
	EXPECT_EQ(Data->GetRowCapacity(), 32768);
	EXPECT_EQ(Data->AllocateRow(), 16385);
}

TEST(VessaUIDataAsTexture, UpdatesReachTheTextureCutToTheRowAndOneUploadPerRun)
{
	// 8 elements of four bytes per row.
	UVessaUIDataAsTexture* Data = MakeRows(32, EVessaUIDataAsTexturePixelFormat::R8G8B8A8, 16);
	FVessaUIDataTextureResource* R = ResourceOf(Data);
	{
		FStringOutputDevice Discard;
		FVessaUIStats::PrintAndReset(Discard);
	}

	Data->BeginBatch();
	for (int32 Row : {3, 4, 5, 9})
	{
		Data->QueueRowUpdate(0, Row, Filled(32, uint8(Row)), 8);
	}
	EXPECT_EQ(Data->GetPendingUpdates().Num(), 4);
	const uint64 Uploads = R->GetRegionUploadCount();
	Data->FlushPendingRowUpdates();
	EXPECT_FALSE(Data->IsBatching());
	EXPECT_EQ(Data->GetPendingUpdates().Num(), 0);
	EXPECT_EQ(TextureRow(Data, 4), Filled(32, 4));
	EXPECT_EQ(TextureRow(Data, 9), Filled(32, 9));
	EXPECT_EQ(TextureRow(Data, 6), Filled(32, 0));
	EXPECT_EQ(R->GetRegionUploadCount() - Uploads, 2u) << "rows 3 to 5 and row 9";

	FStringOutputDevice Out;
	FVessaUIStats::PrintAndReset(Out);
	const std::string Report = TCHAR_TO_UTF8(*Out);
	EXPECT_EQ(CounterFromReport(Report, "DataTextureUpdates"), 4u);
	EXPECT_EQ(CounterFromReport(Report, "UploadedBytes"), 128u);

	// Outside a batch an update goes at once; past the row's end it is cut off.
	Data->QueueRowUpdate(6, 2, Filled(16, 7), 4);
	TArray<uint8> Expected = Filled(32, 0);
	for (int32 i = 24; i < 32; ++i) Expected[i] = 7;
	EXPECT_EQ(TextureRow(Data, 2), Expected);
	EXPECT_EQ(TextureRow(Data, 3), Filled(32, 3)) << "the cut data does not spill into the next row";

	// Rows, X and counts outside the texture are skipped.
	const TArray<uint8> Before = R->GetCpuTexels();
	Data->QueueRowUpdate(0, 16, Filled(32, 1), 8);
	Data->QueueRowUpdate(8, 0, Filled(32, 1), 8);
	Data->QueueRowUpdate(0, 0, Filled(32, 1), 0);
	Data->QueueRowUpdate(-1, 0, Filled(32, 1), 8);
	FlushRenderingCommands();
	EXPECT_EQ(R->GetCpuTexels(), Before);

	// A multi-row update stops at the last row and when its data runs out.
	FVessaUIDataRowBatch Multi;
	const TArray<uint8> Fives = Filled(96, 5);
	Multi.Add(0, 14, 8, 4, Fives.GetData(), Fives.Num());
	Data->GetDataTexture()->UpdateRows(std::move(Multi));
	EXPECT_EQ(TextureRow(Data, 14), Filled(32, 5));
	EXPECT_EQ(TextureRow(Data, 15), Filled(32, 5));
}

TEST(VessaUIDataAsTexture, GrowthKeepsRowsAndFreedRowsKeepTheirTexels)
{
	UVessaUIDataAsTexture* Data = MakeRows(8, EVessaUIDataAsTexturePixelFormat::R8, 2);
	const int32 A = Data->AllocateRow();
	Data->QueueRowUpdate(0, A, Filled(8, 0xAB), 8);
	FlushRenderingCommands();
	for (int32 i = 0; i < 5; ++i)
	{
		Data->AllocateRow();
	}
	EXPECT_EQ(Data->GetRowCapacity(), 8);
	FlushRenderingCommands();
	EXPECT_EQ(ResourceOf(Data)->GetSizeY(), 8u);
	EXPECT_EQ(TextureRow(Data, A), Filled(8, 0xAB)) << "the re-created texture starts from the CPU copy";
	EXPECT_EQ(ResourceOf(Data)->TextureRHI->GetSizeXY(), FIntPoint(8, 8));
	Data->QueueRowUpdate(0, 7, Filled(8, 1), 8);
	EXPECT_EQ(TextureRow(Data, 7), Filled(8, 1));

	Data->FreeRow(A);
	EXPECT_EQ(TextureRow(Data, A), Filled(8, 0xAB));
}

TEST(VessaUIDataAsTexture, UpdatesWithoutALayoutAreDropped)
{
	UVessaUIDataAsTexture* Data = NewObject<UVessaUIDataAsTexture>(GetTransientPackage());
	EXPECT_EQ(Data->GetFormat(), EVessaUIDataAsTexturePixelFormat::R8);
	EXPECT_EQ(Data->GetBytesPerElement(), 4);
	EXPECT_EQ(Data->GetRowCapacity(), 1);
	Data->QueueRowUpdate(0, 0, Filled(4, 1), 1);
	Data->BeginBatch();
	Data->QueueRowUpdate(0, 0, Filled(4, 1), 1);
	Data->FlushPendingRowUpdates();
	EXPECT_EQ(Data->GetPendingUpdates().Num(), 0);
	EXPECT_EQ(Data->GetTexture(), nullptr);
}

namespace
{
// Runs the real render thread for as long as it lives, so queues are applied while the next
// frame is being queued.
struct FDataTextureRenderThreadScope
{
	FDataTextureRenderThreadScope() { StartRenderingThread(); }
	~FDataTextureRenderThreadScope()
	{
		FlushRenderingCommands();
		StopRenderingThread();
	}
};
}

TEST(VessaUIDataAsTexture, QueuedRowsKeepTheirBytesAndOrderAcrossFlushes)
{
	// 8 elements of one byte per row.
	UVessaUIDataAsTexture* Data = MakeRows(8, EVessaUIDataAsTexturePixelFormat::R8, 8);
	TArray<uint8> Mixed = Filled(8, 2);
	for (int32 i = 4; i < 8; ++i) Mixed[i] = 3;

	// A row written twice in one frame ends as the later write, whole or in part.
	Data->BeginBatch();
	Data->QueueRowUpdate(0, 1, Filled(8, 1), 8);
	Data->QueueRowUpdate(0, 1, Filled(8, 2), 8);
	Data->QueueRowUpdate(0, 2, Filled(8, 2), 8);
	Data->QueueRowUpdate(4, 2, Filled(4, 3), 4);
	Data->QueueRowUpdate(0, 3, Filled(8, 9), 8);
	Data->FlushPendingRowUpdates();
	// A second flush with nothing queued writes nothing again.
	Data->FlushPendingRowUpdates();
	EXPECT_EQ(TextureRow(Data, 1), Filled(8, 2));
	EXPECT_EQ(TextureRow(Data, 2), Mixed);
	EXPECT_EQ(TextureRow(Data, 3), Filled(8, 9));

	// The next frame reuses the applied queue's storage: only its own writes land, at their rows.
	Data->BeginBatch();
	Data->QueueRowUpdate(0, 3, Filled(8, 4), 8);
	Data->QueueRowUpdate(0, 0, Filled(8, 5), 8);
	ASSERT_EQ(Data->GetPendingUpdates().Num(), 2);
	EXPECT_EQ(Data->GetPendingBatch().GetNumBytes(), 16);
	Data->FlushPendingRowUpdates();
	EXPECT_EQ(TextureRow(Data, 0), Filled(8, 5));
	EXPECT_EQ(TextureRow(Data, 1), Filled(8, 2));
	EXPECT_EQ(TextureRow(Data, 2), Mixed);
	EXPECT_EQ(TextureRow(Data, 3), Filled(8, 4));

	// Two frames queued before the render thread runs either: both apply, in frame order.
	Data->BeginBatch();
	Data->QueueRowUpdate(0, 5, Filled(8, 6), 8);
	Data->FlushPendingRowUpdates();
	Data->BeginBatch();
	Data->QueueRowUpdate(0, 5, Filled(8, 7), 8);
	Data->QueueRowUpdate(0, 6, Filled(8, 7), 8);
	Data->FlushPendingRowUpdates();
	EXPECT_EQ(TextureRow(Data, 5), Filled(8, 7));
	EXPECT_EQ(TextureRow(Data, 6), Filled(8, 7));
}

TEST(VessaUIDataAsTexture, RowsQueuedAcrossAGrowthLandInTheGrownTexture)
{
	UVessaUIDataAsTexture* Data = MakeRows(8, EVessaUIDataAsTexturePixelFormat::R8, 2);
	const int32 A = Data->AllocateRow();
	Data->BeginBatch();
	Data->QueueRowUpdate(0, A, Filled(8, 0x11), 8);
	// Rows run out mid-frame and the texture doubles twice before the queue goes up.
	int32 Last = A;
	for (int32 i = 0; i < 6; ++i)
	{
		Last = Data->AllocateRow();
	}
	ASSERT_EQ(Data->GetRowCapacity(), 8);
	ASSERT_EQ(Last, 6);
	Data->QueueRowUpdate(0, Last, Filled(8, 0x22), 8);
	Data->FlushPendingRowUpdates();
	FlushRenderingCommands();
	EXPECT_EQ(ResourceOf(Data)->GetSizeY(), 8u);
	EXPECT_EQ(TextureRow(Data, A), Filled(8, 0x11)) << "a row queued before the growth";
	EXPECT_EQ(TextureRow(Data, Last), Filled(8, 0x22)) << "a row that exists only after it";
	EXPECT_EQ(TextureRow(Data, 7), Filled(8, 0));
}

TEST(VessaUIDataAsTexture, FramesQueuedWhileTheRenderThreadAppliesEndInFrameOrder)
{
	UVessaUIDataAsTexture* Data = MakeRows(16, EVessaUIDataAsTexturePixelFormat::R8, 16);
	constexpr int32 Frames = 60;
	{
		FDataTextureRenderThreadScope RenderThread;
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			// Each frame writes one of rows 0-7, a growing run of rows 8-14 and always row 15.
			Data->BeginBatch();
			Data->QueueRowUpdate(0, Frame % 8, Filled(16, uint8(Frame)), 16);
			for (int32 Row = 8; Row < 8 + Frame % 8; ++Row)
			{
				Data->QueueRowUpdate(0, Row, Filled(16, uint8(Frame)), 16);
			}
			Data->QueueRowUpdate(0, 15, Filled(16, uint8(Frame)), 16);
			Data->FlushPendingRowUpdates();
		}
	}
	for (int32 Row = 0; Row < 8; ++Row)
	{
		// The last frame that wrote row Row, with Frame % 8 == Row.
		const int32 LastWriter = (Frames - 1) - (((Frames - 1) % 8 - Row + 8) % 8);
		EXPECT_EQ(TextureRow(Data, Row), Filled(16, uint8(LastWriter))) << Row;
	}
	for (int32 Row = 8; Row < 15; ++Row)
	{
		// Row 8 + k is written by frames with Frame % 8 > k.
		int32 LastWriter = -1;
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			if (Row < 8 + Frame % 8) LastWriter = Frame;
		}
		EXPECT_EQ(TextureRow(Data, Row), Filled(16, uint8(LastWriter))) << Row;
	}
	EXPECT_EQ(TextureRow(Data, 15), Filled(16, uint8(Frames - 1)));
}
