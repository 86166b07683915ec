/*
 * Stores rows of data in a texture and hands the rows out to owners. InitializeLayout fixes the
 * row size and format once and creates the texture; AllocateRow and FreeRow then manage row
 * numbers, doubling the height when the unused rows run out. Row contents go through
 * QueueRowUpdate, which uploads at once or, while batching, collects updates until
 * FlushPendingRowUpdates sends them together. Freed rows are reused before new ones are taken.
 */
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaGUILog.h"
#include "RHI.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIStats.h"

#include <utility>

// Has to agree with GetTexturePixelFormat: this size sets the row width and is passed to the
// texture along with the pixel format.
int32 UVessaUIDataAsTexture::GetBytesPerElement(EVessaUIDataAsTexturePixelFormat InFormat)
{
	switch (InFormat)
	{
	case EVessaUIDataAsTexturePixelFormat::R8: return 1;
	case EVessaUIDataAsTexturePixelFormat::R16: return 2;
	case EVessaUIDataAsTexturePixelFormat::R32: return 4;
	case EVessaUIDataAsTexturePixelFormat::R8G8B8A8: return 4;
	case EVessaUIDataAsTexturePixelFormat::R16G16B16A16: return 8;
	case EVessaUIDataAsTexturePixelFormat::R32G32B32A32: return 16;
	}
	return 4;
}

EPixelFormat UVessaUIDataAsTexture::GetTexturePixelFormat(EVessaUIDataAsTexturePixelFormat InFormat)
{
	switch (InFormat)
	{
	case EVessaUIDataAsTexturePixelFormat::R8: return PF_R8;
	case EVessaUIDataAsTexturePixelFormat::R16: return PF_R16F;
	case EVessaUIDataAsTexturePixelFormat::R32: return PF_R32_FLOAT;
	case EVessaUIDataAsTexturePixelFormat::R8G8B8A8: return PF_R8G8B8A8;
	case EVessaUIDataAsTexturePixelFormat::R16G16B16A16: return PF_A16B16G16R16;
	case EVessaUIDataAsTexturePixelFormat::R32G32B32A32: return PF_A32B32G32R32F;
	}
	return PF_Unknown;
}

TextureCompressionSettings UVessaUIDataAsTexture::GetCompressionSettings(EVessaUIDataAsTexturePixelFormat InFormat)
{
	switch (InFormat)
	{
	case EVessaUIDataAsTexturePixelFormat::R8: return TC_Grayscale;
	case EVessaUIDataAsTexturePixelFormat::R16: return TC_HalfFloat;
	case EVessaUIDataAsTexturePixelFormat::R32: return TC_SingleFloat;
	case EVessaUIDataAsTexturePixelFormat::R8G8B8A8: return TC_VectorDisplacementmap;
	case EVessaUIDataAsTexturePixelFormat::R16G16B16A16: return TC_HDR;
	case EVessaUIDataAsTexturePixelFormat::R32G32B32A32: return TC_HDR_F32;
	}
	return TC_Default;
}

UVessaUIDataTexture* UVessaUIDataAsTexture::GetDataTexture() const
{
	// The texture property can hold any texture, so the type is checked before the cast. Null
	// means there is nothing to write into.
	UTexture* T = Texture;
	return IsValid(T) && T->IsA(UVessaUIDataTexture::StaticClass()) ? static_cast<UVessaUIDataTexture*>(T) : nullptr;
}

void UVessaUIDataAsTexture::InitializeLayout(int32 InRowSizeInBytes, EVessaUIDataAsTexturePixelFormat InFormat, int32 InitialRowCount)
{
	// Later calls are ignored, even with other sizes, because rows already handed out depend on
	// the first layout.
	if (bLayoutInitialized)
	{
		return;
	}
	bLayoutInitialized = true;
	RowSizeInBytes = InRowSizeInBytes;
	Format = InFormat;
	BytesPerElement = GetBytesPerElement(InFormat);
	// Rounds up to whole elements, then to a power of two. A row of 40 bytes at 16 bytes per
	// element needs (40 + 15) / 16 = 3 elements and gets a width of 4.
	ElementsPerRow = (RowSizeInBytes + BytesPerElement - 1) / BytesPerElement;
	TextureWidth = 1;
	while (TextureWidth < ElementsPerRow)
	{
		TextureWidth <<= 1;
	}
	RowCapacity = InitialRowCount;
	CreateTexture();
}

void UVessaUIDataAsTexture::CreateTexture()
{
	// An empty size creates no texture; row updates are then dropped.
	if (TextureWidth < 1 || RowCapacity < 1)
	{
		return;
	}
	const FName Name = MakeUniqueObjectName(GetTransientPackage(), UVessaUIDataTexture::StaticClass(), FName(TEXT("VessaUIDataTexture")));
	UVessaUIDataTexture* NewTexture = NewObject<UVessaUIDataTexture>(GetTransientPackage(), UVessaUIDataTexture::StaticClass(), Name,
		RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
	// The settings are assigned before InitializeTexture, which takes the size and format.
	NewTexture->CompressionSettings = GetCompressionSettings(Format);
	NewTexture->LODGroup = TEXTUREGROUP_UI;
	NewTexture->InitializeTexture(TextureWidth, RowCapacity, GetTexturePixelFormat(Format), BytesPerElement);
	Texture = NewTexture;
}

int32 UVessaUIDataAsTexture::AllocateRow()
{
	if (FreeRows.Num() > 0)
	{
		const int32 Row = FreeRows[0];
		// The last entry fills the gap, so removal shifts nothing: [3, 7, 5] hands out 3 and
		// leaves [5, 7].
		FreeRows[0] = FreeRows.Last();
		FreeRows.Pop();
		bRowIsFree[Row] = false;
		return Row;
	}
	// Handing out a row that already has an owner would let two owners overwrite each other's
	// data, so a texture that cannot grow refuses: the caller draws without a row.
	if (NextUnusedRow >= RowCapacity && !ExpandTexture())
	{
		UE_LOG(LogVessaGUI, Error, TEXT("%s: all %d data rows are in use and the texture cannot grow; the row is refused."), *GetName(), RowCapacity);
		return INDEX_NONE;
	}
	const int32 Row = NextUnusedRow++;
	// Grows as soon as the last row is taken, so the next call usually finds room. A failure here
	// does not matter to this caller, who already has a row; the next call that needs a new row
	// tries again.
	if (NextUnusedRow >= RowCapacity)
	{
		ExpandTexture();
	}
	return Row;
}

void UVessaUIDataAsTexture::FreeRow(int32 Row)
{
	// Only a row that was handed out can come back, and only once: the flags keep that check
	// constant-time however many rows are free.
	if (Row < 0 || Row >= NextUnusedRow)
	{
		return;
	}
	// The flags are sized on demand and fall behind when the texture grows. The added entries
	// start as not free.
	if (bRowIsFree.Num() < NextUnusedRow)
	{
		bRowIsFree.SetNumZeroed(RowCapacity);
	}
	if (!bRowIsFree[Row])
	{
		bRowIsFree[Row] = true;
		FreeRows.Add(Row);
	}
}

bool UVessaUIDataAsTexture::ExpandTexture()
{
	// Compared in 64 bits so that the doubling cannot overflow. With a limit of 16384, a capacity
	// of 8192 may still double, while 16384 is refused.
	const int64 Limit = GMaxTextureDimensions;
	if (Limit < int64(RowCapacity) * 2)
	{
		const FString Where = FString::Printf(TEXT("[%s].%d"), TEXT("UVessaUIDataAsTexture::ExpandTexture"), __LINE__);
		LastGrowthWarning = FText::Format(NSLOCTEXT("LWidgetDataAsTexture", "BufferTexture_Size_Error",
											  "{0} Trying to expand buffer texture, result too large size that not supported! Maximum texture size is:{1}."),
			FText::FromString(Where), FText::AsNumber(Limit));
		UE_LOG(LogVessaGUI, Warning, TEXT("%s"), *LastGrowthWarning.ToString());
		return false;
	}
	const int32 OldCapacity = RowCapacity;
	RowCapacity *= 2;
	if (UVessaUIDataTexture* DataTexture = GetDataTexture())
	{
		DataTexture->EnsureHeight(RowCapacity);
	}
	// The new rows begin where the old capacity ended; lower rows keep their numbers and owners.
	NextUnusedRow = OldCapacity;
	return true;
}

void UVessaUIDataAsTexture::QueueRowUpdate(int32 X, int32 Row, const void* Data, int32 NumBytes, int32 Count)
{
	// While batching, no texture is needed yet; the flush decides whether the updates can be
	// written.
	if (bBatching)
	{
		PendingUpdates.Add(X, Row, Count, 1, Data, NumBytes);
		return;
	}
	// Before the layout, or once the texture is gone, there is nothing to write into.
	if (UVessaUIDataTexture* DataTexture = GetDataTexture())
	{
		FVessaUIStats::AddCounter(EVessaUIStatCounter::DataTextureUpdates, 1);
		FVessaUIStats::AddCounter(EVessaUIStatCounter::UploadedBytes, uint64(FMath::Max(NumBytes, 0)));
		FVessaUIDataRowBatch One = DataTexture->TakeSpareBatch();
		One.Add(X, Row, Count, 1, Data, NumBytes);
		DataTexture->UpdateRows(std::move(One));
	}
}

void UVessaUIDataAsTexture::FlushPendingRowUpdates()
{
	// Cleared before the empty check, so batching ends even when nothing was queued.
	bBatching = false;
	if (PendingUpdates.IsEmpty())
	{
		return;
	}
	if (UVessaUIDataTexture* DataTexture = GetDataTexture())
	{
		FVessaUIStats::AddCounter(EVessaUIStatCounter::DataTextureUpdates, uint64(PendingUpdates.Num()));
		FVessaUIStats::AddCounter(EVessaUIStatCounter::UploadedBytes, uint64(PendingUpdates.GetNumBytes()));
		// Read before the move below, which takes the contents away.
		const int32 FlushedUpdates = PendingUpdates.Num();
		const int32 FlushedBytes = PendingUpdates.GetNumBytes();
		DataTexture->UpdateRows(std::move(PendingUpdates));
		// The queue goes to the render thread whole. The next one takes the storage of a batch
		// already applied; a frame like this one queues about as much again, so it starts with
		// room for that instead of growing.
		PendingUpdates = DataTexture->TakeSpareBatch();
		PendingUpdates.Reset();
		PendingUpdates.Reserve(FlushedUpdates, FlushedBytes);
		return;
	}
	// Without a texture the queued updates are discarded, so they cannot reach a texture created
	// later.
	PendingUpdates.Reset();
}
