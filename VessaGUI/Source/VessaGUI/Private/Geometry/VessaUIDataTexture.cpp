/*
 * Keeps a table of raw texels in a point-sampled texture that grows by rows and is updated
 * piecemeal. The game-thread object records the size and queues resizes and row batches as render
 * commands; the render-thread resource applies them to a CPU copy and uploads the rows that
 * changed. That copy is also the initial data whenever the texture is created again. Used batches
 * travel back through a small pool under a mutex.
 */
#include "Geometry/VessaUIDataTexture.h"
#include "Geometry/VessaUIDataTextureResource.h"
#include "RHI.h"
#include "RenderingThread.h"

#include <cstring>
#include <mutex>
#include <utility>

// Batches the render thread has applied, kept for the game thread's next queue. A couple are
// enough: no more frames than that are in flight.
struct FVessaUIDataRowBatchPool
{
	static constexpr int32 MaxSpare = 2;
	// Guards Spare, which the render command fills and the game thread empties.
	std::mutex Mutex;
	TArray<FVessaUIDataRowBatch> Spare;
};

namespace
{
// Dirty flags per texture row; the UI's tables are small, so the first 128 rows need no
// allocation.
class FDirtyRows
{
public:
	explicit FDirtyRows(int32 NumRows)
	{
		if (NumRows > InlineRows)
		{
			// Rounded up to whole 64-bit words: 130 rows need 3.
			Heap.SetNumZeroed((NumRows + 63) / 64);
		}
	}
	void Set(int32 Row)
	{
		uint64* Words = Heap.Num() > 0 ? Heap.GetData() : Inline;
		// The upper bits of the row pick the word and the low six the bit: row 70 is bit 6 of word
		// 1.
		Words[Row >> 6] |= uint64(1) << (Row & 63);
	}
	bool Get(int32 Row) const
	{
		const uint64* Words = Heap.Num() > 0 ? Heap.GetData() : Inline;
		return (Words[Row >> 6] >> (Row & 63)) & 1;
	}

private:
	static constexpr int32 InlineRows = 128;
	uint64 Inline[InlineRows / 64] = {0, 0};
	TArray<uint64> Heap;
};
}

// Texture --------------------------------------------------------------------------------------

void UVessaUIDataTexture::InitializeTexture(int32 InWidth, int32 InHeight, EPixelFormat InPixelFormat, int32 InBytesPerTexel)
{
	// Works once: a positive Width marks the texture as set up, so later calls change nothing. Bad
	// arguments leave it unset and open to another try.
	if (Width >= 1 || InWidth <= 0 || InHeight <= 0 || InBytesPerTexel <= 0 || InPixelFormat == PF_Unknown)
	{
		return;
	}
	SRGB = false;
	Width = InWidth;
	Height = InHeight;
	BytesPerTexel = InBytesPerTexel;
	PixelFormat = uint8(InPixelFormat);
	// Must come after the fields are assigned, because CreateResource reads them.
	UpdateResource();
}

FTextureResource* UVessaUIDataTexture::CreateResource()
{
	if (Width < 1 || Height < 1 || BytesPerTexel < 1 || PixelFormat == PF_Unknown)
	{
		return nullptr;
	}
	return new FVessaUIDataTextureResource(GetFName(), Width, Height, EPixelFormat(PixelFormat), BytesPerTexel);
}

// Grows only. Height is recorded even without a resource, so one created later starts at the right
// size.
void UVessaUIDataTexture::EnsureHeight(int32 RowCount)
{
	if (Height >= RowCount)
	{
		return;
	}
	Height = RowCount;
	if (FVessaUIDataTextureResource* Resource = static_cast<FVessaUIDataTextureResource*>(GetResource()))
	{
		// Render commands run in the order they were queued, so rows sent after this call find the
		// taller texture.
		ENQUEUE_RENDER_COMMAND(VessaUIDataTextureResize)([Resource, RowCount] { Resource->Resize(RowCount); });
	}
}

// Takes over the batch. Without a resource its updates are dropped, not kept for later.
void UVessaUIDataTexture::UpdateRows(FVessaUIDataRowBatch&& Batch)
{
	FVessaUIDataTextureResource* Resource = static_cast<FVessaUIDataTextureResource*>(GetResource());
	if (Batch.IsEmpty() || !Resource)
	{
		return;
	}
	if (!SpareBatches)
	{
		SpareBatches = std::make_shared<FVessaUIDataRowBatchPool>();
	}
	// The pool is captured as a shared pointer, so it outlives this object if the command runs
	// later. The lambda is mutable because it resets its batch and moves it away.
	ENQUEUE_RENDER_COMMAND(VessaUIDataTextureUpdateRows)([Resource, Pool = SpareBatches, Batch = std::move(Batch)]() mutable {
		Resource->ApplyRowUpdates(Batch);
		Batch.Reset();
		std::lock_guard Lock(Pool->Mutex);
		if (Pool->Spare.Num() < FVessaUIDataRowBatchPool::MaxSpare)
		{
			Pool->Spare.Add(std::move(Batch));
		}
	});
}

FVessaUIDataRowBatch UVessaUIDataTexture::TakeSpareBatch()
{
	if (SpareBatches)
	{
		std::lock_guard Lock(SpareBatches->Mutex);
		if (SpareBatches->Spare.Num() > 0)
		{
			return SpareBatches->Spare.Pop();
		}
	}
	return FVessaUIDataRowBatch();
}

// Resource -------------------------------------------------------------------------------------

FVessaUIDataTextureResource::FVessaUIDataTextureResource(FName InTextureName, int32 InWidth, int32 InHeight, EPixelFormat InPixelFormat, int32 InBytesPerTexel)
	: TextureFName(InTextureName), Width(InWidth), Height(InHeight), PixelFormat(InPixelFormat), BytesPerTexel(InBytesPerTexel)
{
}

void FVessaUIDataTextureResource::CreateTexture()
{
	// Point sampling with clamping returns single texels, so neighbouring table entries do not
	// blend.
	SamplerStateRHI = TStaticSamplerState<SF_Point, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI();
	// SetNumZeroed clears only elements it adds. A first creation therefore starts from zeros,
	// while one made from Resize uploads the rows already held.
	CpuTexels.SetNumZeroed(Width * Height * BytesPerTexel);
	TextureRHI = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUIDataTexture"), Width, Height, PixelFormat)
									  .SetNumMips(1)
									  .SetNumSamples(1)
									  .SetFlags(TexCreate_ShaderResource)
									  .SetInitialState(ERHIAccess::SRVMask)
									  .SetInitialData(CpuTexels.GetData(), uint64(CpuTexels.Num())));
}

void FVessaUIDataTextureResource::ReleaseRHI()
{
	if (TextureReferenceRHI)
	{
		RHIUpdateTextureReference(TextureReferenceRHI, nullptr);
	}
	FTextureResource::ReleaseRHI();
	// With the copy gone, a texture created after this starts from zeros again.
	CpuTexels.Empty();
}

// Copies every update into the CPU texels first and uploads afterwards, so rows touched by several
// updates are sent once, in their final state.
void FVessaUIDataTextureResource::ApplyRowUpdates(const FVessaUIDataRowBatch& Batch)
{
	if (!TextureRHI || Height < 1)
	{
		return;
	}
	FDirtyRows Dirty(Height);
	const int32 Pitch = Width * BytesPerTexel;
	for (const FVessaUIDataRowUpdate& U : Batch.GetUpdates())
	{
		const uint8* Data = Batch.GetData(U);
		if (U.Row < 0 || U.Row >= Height || U.X < 0 || U.X >= Width || U.Count < 1)
		{
			continue;
		}
		// Texels past the right edge are cut off, but the stride below still counts them so that
		// the next source row lines up. With width 64, X 60, Count 8 and 16 bytes per texel, 64
		// bytes are copied and 128 stepped over.
		const int32 BytesPerRow = BytesPerTexel * FMath::Min(U.Count, Width - U.X);
		const int64 Stride = int64(BytesPerTexel) * U.Count;
		// A row count of zero or less means a single row.
		const int32 MaxRows = FMath::Max(U.NumRows, 1);
		int64 Offset = 0;
		for (int32 K = 0; K < MaxRows && U.Row + K < Height && Offset < U.DataSize; ++K, Offset += Stride)
		{
			// Data that ends inside a row fills only the part it covers; the rest of the row keeps
			// its old texels.
			const int64 Bytes = FMath::Min(int64(BytesPerRow), int64(U.DataSize) - Offset);
			std::memcpy(CpuTexels.GetData() + int64(U.Row + K) * Pitch + int64(U.X) * BytesPerTexel, Data + Offset, size_t(Bytes));
			Dirty.Set(U.Row + K);
		}
	}
	for (int32 Row = 0; Row < Height;)
	{
		if (!Dirty.Get(Row))
		{
			++Row;
			continue;
		}
		// Neighbouring dirty rows go up as one full-width region: rows 3, 4, 5 and 9 make two
		// uploads.
		int32 End = Row + 1;
		while (End < Height && Dirty.Get(End))
		{
			++End;
		}
		const FUpdateTextureRegion2D Region(0, uint32(Row), 0, 0, uint32(Width), uint32(End - Row));
		RHIUpdateTexture2D(TextureRHI, 0, Region, uint32(Pitch), CpuTexels.GetData() + int64(Row) * Pitch);
		RegionUploads.fetch_add(1, std::memory_order_relaxed);
		Row = End;
	}
}

void FVessaUIDataTextureResource::Resize(int32 NewHeight)
{
	if (Height >= NewHeight)
	{
		return;
	}
	Height = NewHeight;
	// The row pitch depends on the width alone, so the existing rows stay where they are and the
	// new ones are zeroed at the end.
	CpuTexels.SetNumZeroed(Width * Height * BytesPerTexel);
	if (TextureRHI)
	{
		CreateTexture();
		if (TextureReferenceRHI)
		{
			// CreateTexture made a new RHI texture, so the reference has to be pointed at it or
			// its users would keep the old one.
			RHIUpdateTextureReference(TextureReferenceRHI, TextureRHI);
		}
	}
}
