#pragma once
// A texture whose rows carry shader data. Its render resource keeps a CPU copy of every texel so
// that rows can be patched, and the texture grown, without reading anything back.
#include "CoreMinimal.h"
#include "Engine/Texture.h"

#include <memory>

// One write of rows: Count elements from element X of NumRows rows from Row. Its DataSize bytes
// sit at DataOffset in the byte buffer of the batch that holds it; row k's bytes start at
// k * Count * bytes per element.
struct FVessaUIDataRowUpdate
{
	int32 X = 0;
	int32 Row = 0;
	int32 Count = 0;
	int32 NumRows = 1;
	int32 DataOffset = 0;
	int32 DataSize = 0;
};

// A frame's row writes: their records in order and all their bytes in one buffer, so that a
// queued write owns no allocation of its own and a reset batch keeps its storage for the next.
class FVessaUIDataRowBatch
{
public:
	// Appends one write, copying its bytes into the batch.
	void Add(int32 X, int32 Row, int32 Count, int32 NumRows, const void* Data, int32 NumBytes)
	{
		FVessaUIDataRowUpdate& U = Updates.AddDefaulted_GetRef();
		U.X = X;
		U.Row = Row;
		U.Count = Count;
		U.NumRows = NumRows;
		U.DataOffset = Bytes.Num();
		U.DataSize = NumBytes > 0 ? NumBytes : 0;
		if (U.DataSize > 0)
		{
			Bytes.Append(static_cast<const uint8*>(Data), U.DataSize);
		}
	}
	// Drops the writes and keeps the storage.
	void Reset()
	{
		Updates.Reset();
		Bytes.Reset();
	}
	void Reserve(int32 NumUpdates, int32 NumBytes)
	{
		Updates.Reserve(NumUpdates);
		Bytes.Reserve(NumBytes);
	}

	int32 Num() const { return Updates.Num(); }
	bool IsEmpty() const { return Updates.Num() == 0; }
	int32 GetNumBytes() const { return Bytes.Num(); }
	const TArray<FVessaUIDataRowUpdate>& GetUpdates() const { return Updates; }
	// The bytes of one of this batch's writes (DataSize of them).
	const uint8* GetData(const FVessaUIDataRowUpdate& Update) const { return Bytes.GetData() + Update.DataOffset; }
	// The storage held, for tests of its reuse.
	int32 GetByteCapacity() const { return Bytes.Max(); }

private:
	TArray<FVessaUIDataRowUpdate> Updates;
	TArray<uint8> Bytes;
};

struct FVessaUIDataRowBatchPool;

class UVessaUIDataTexture : public UTexture
{
	UCLASS_BODY(UVessaUIDataTexture, UTexture, VessaGUI)

public:
	// Sets the size and format once; bad sizes and PF_Unknown leave the texture unset.
	void InitializeTexture(int32 InWidth, int32 InHeight, EPixelFormat InPixelFormat, int32 InBytesPerTexel);
	// Grows the texture to at least RowCount rows, keeping every row written before.
	void EnsureHeight(int32 RowCount);
	// Hands the writes to the render thread; without a resource they are dropped. Once applied,
	// the batch's storage comes back through TakeSpareBatch.
	void UpdateRows(FVessaUIDataRowBatch&& Batch);
	// An empty batch whose storage an earlier, applied UpdateRows left (else an empty one).
	FVessaUIDataRowBatch TakeSpareBatch();

	int32 GetWidth() const { return Width; }
	int32 GetHeight() const { return Height; }
	int32 GetBytesPerTexel() const { return BytesPerTexel; }
	EPixelFormat GetPixelFormat() const { return EPixelFormat(PixelFormat); }
	float GetSurfaceWidth() const override { return float(Width); }
	float GetSurfaceHeight() const override { return float(Height); }

protected:
	FTextureResource* CreateResource() override;

	UPROPERTY(Width)
	int32 Width = 0;
	UPROPERTY(Height)
	int32 Height = 0;
	UPROPERTY(BytesPerTexel)
	int32 BytesPerTexel = 0;
	UPROPERTY(PixelFormat)
	uint8 PixelFormat = PF_Unknown;
	// Shared with the render commands, which may outlive the texture.
	std::shared_ptr<FVessaUIDataRowBatchPool> SpareBatches;
};
