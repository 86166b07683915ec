#pragma once
// UVessaUIRenderLayerTable: the world's table of render-layer matrices, one row of four texels
// per layer. A vertex under a render layer names its row, and the shader moves it by the row's
// matrix, so a moving layer costs one 64-byte row instead of its subtree's vertices.
//
// Row 0 is the identity and stands for "no layer". A row freed by a demotion is handed out again
// only once no frame in flight can still draw with its old matrix (eight frames later).
#include "CoreMinimal.h"
#include "Math/Matrix.h"
#include "UObject/Object.h"
#include "Geometry/VessaUIDataTexture.h"

#include <atomic>

class UVessaUIRenderLayerTable : public UObject
{
	UCLASS_BODY(UVessaUIRenderLayerTable, UObject, VessaGUI)

public:
	static constexpr int32 TexelsPerRow = 4;
	static constexpr int32 BytesPerTexel = 16;
	static constexpr int32 BytesPerRow = TexelsPerRow * BytesPerTexel;
	static constexpr int32 InitialRows = 64;
	// A freed row matures once the frame counter is this many frames past its freeing.
	static constexpr uint64 RowReuseDelayFrames = 8;

	// Makes the texture and row 0 on first use.
	void EnsureTexture();
	// A row holding the identity; 0 when the table cannot grow within the largest texture size.
	int32 AllocateRow();
	void FreeRow(int32 Row);
	// Rows outside 1 .. RowCount - 1 are ignored.
	void WriteRow(int32 Row, const FMatrix44f& Matrix);
	// The identity for row 0 and for any row not handed out.
	FMatrix44f ReadRow(int32 Row) const;
	bool IsRowDirty(int32 Row) const;
	// Matures freed rows, then uploads every run of dirty rows as one region.
	void Flush();

	UVessaUIDataTexture* GetTexture() const { return Texture; }
	int32 GetRowCount() const { return RowCount; }
	int32 GetUsedRows() const { return UsedRows; }
	int32 GetRowCapacity() const { return RowDirty.Num(); }
	// The regions of the last Flush as {first row, row count}, for diagnostics.
	const TArray<FIntPoint>& GetLastFlushRegions() const { return LastFlushRegions; }

private:
	bool IsValidRow(int32 Row) const { return Row >= 1 && Row < RowCount; }
	void StoreRow(int32 Row, const FMatrix44f& Matrix);

	UPROPERTY(Texture, CPF_Transient)
	TObjectPtr<UVessaUIDataTexture> Texture;

	TArray<FVector4f> RowTexels;
	TArray<uint8> RowDirty;
	std::atomic<uint8> bDirty{0};
	TArray<int32> ReadyRows;
	struct FFreedRow
	{
		int32 Row = 0;
		uint64 FreedAtFrame = 0;
	};
	TArray<FFreedRow> FreedRows;
	int32 RowCount = 0;
	int32 UsedRows = 0;
	TArray<FIntPoint> LastFlushRegions;
};
