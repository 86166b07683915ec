/*
 * Keeps a table of matrices, one per row, in CPU memory and mirrors changed rows into a float
 * texture for shaders. AllocateRow hands out rows, StoreRow fills them and marks them dirty, and
 * Flush uploads neighbouring dirty rows together. Row 0 starts as the identity and is also what
 * AllocateRow returns when the texture cannot grow. A freed row waits a number of frames before
 * Flush offers it again, so rows are recycled only if Flush keeps being called.
 */
#include "Core/VessaUIRenderLayerTable.h"

#include "CoreGlobals.h"
#include "RHI.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIStats.h"


void UVessaUIRenderLayerTable::EnsureTexture()
{
	if (Texture)
	{
		return;
	}
	const FName Name = MakeUniqueObjectName(GetTransientPackage(), UVessaUIDataTexture::StaticClass(), FName(TEXT("VessaUIRenderLayerTable")));
	UVessaUIDataTexture* Made = NewObject<UVessaUIDataTexture>(GetTransientPackage(), UVessaUIDataTexture::StaticClass(), Name,
		RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
	Made->InitializeTexture(TexelsPerRow, InitialRows, PF_A32B32G32R32F, BytesPerTexel);
	Texture = Made;
	RowTexels.Init(FVector4f(0.f, 0.f, 0.f, 0.f), InitialRows * TexelsPerRow);
	RowDirty.Init(0, InitialRows);
	// Counting from 1 keeps row 0 out of AllocateRow's reach as a fresh row.
	RowCount = 1;
	StoreRow(0, FMatrix44f::Identity);
}

// The fourth column is not stored, so the matrix must be affine; ReadRow puts 0, 0, 0, 1 back. A
// translation of (5, 6, 7) ends up in the W of the three texels.
void UVessaUIRenderLayerTable::StoreRow(int32 Row, const FMatrix44f& M)
{
	// Each texel is a column of the matrix, so the shader dots a position with three texels.
	FVector4f* Texels = &RowTexels[Row * TexelsPerRow];
	for (int32 Column = 0; Column < 3; ++Column)
	{
		Texels[Column] = FVector4f(M.M[0][Column], M.M[1][Column], M.M[2][Column], M.M[3][Column]);
	}
	Texels[3] = FVector4f(0.f, 0.f, 0.f, 0.f);
	RowDirty[Row] = 1;
	bDirty.store(1);
}

int32 UVessaUIRenderLayerTable::AllocateRow()
{
	EnsureTexture();
	int32 Row = 0;
	if (ReadyRows.Num() > 0)
	{
		Row = ReadyRows.Pop();
	}
	else
	{
		const int32 Capacity = RowDirty.Num();
		if (RowCount >= Capacity)
		{
			// The height doubles, say from 64 rows to 128, until that would exceed the largest
			// texture side. The 64-bit product cannot overflow.
			if (int64(Capacity) * 2 > int64(GMaxTextureDimensions))
			{
				return 0;
			}
			Texture->EnsureHeight(Capacity * 2);
			RowTexels.SetNumZeroed(Capacity * 2 * TexelsPerRow);
			RowDirty.SetNumZeroed(Capacity * 2);
		}
		Row = RowCount++;
	}
	++UsedRows;
	// A reused row still holds its last owner's matrix, so it is reset before it is handed out.
	StoreRow(Row, FMatrix44f::Identity);
	return Row;
}

void UVessaUIRenderLayerTable::FreeRow(int32 Row)
{
	if (!IsValidRow(Row))
	{
		return;
	}
	// The frame is noted so that Flush can hold the row back: with a delay of 3, a row freed in
	// frame 100 is ready from frame 103.
	FreedRows.Add({Row, GFrameCounter});
	--UsedRows;
}

void UVessaUIRenderLayerTable::WriteRow(int32 Row, const FMatrix44f& Matrix)
{
	if (IsValidRow(Row))
	{
		StoreRow(Row, Matrix);
	}
}

FMatrix44f UVessaUIRenderLayerTable::ReadRow(int32 Row) const
{
	if (!IsValidRow(Row))
	{
		return FMatrix44f::Identity;
	}
	FMatrix44f M = FMatrix44f::Identity;
	const FVector4f* Texels = &RowTexels[Row * TexelsPerRow];
	for (int32 Column = 0; Column < 3; ++Column)
	{
		M.M[0][Column] = Texels[Column].X;
		M.M[1][Column] = Texels[Column].Y;
		M.M[2][Column] = Texels[Column].Z;
		M.M[3][Column] = Texels[Column].W;
	}
	M.M[0][3] = 0.f;
	M.M[1][3] = 0.f;
	M.M[2][3] = 0.f;
	M.M[3][3] = 1.f;
	return M;
}

bool UVessaUIRenderLayerTable::IsRowDirty(int32 Row) const
{
	return IsValidRow(Row) && RowDirty[Row] != 0;
}

void UVessaUIRenderLayerTable::Flush()
{
	// Runs before the early return below, so rows are recycled even when nothing is dirty. It goes
	// backwards because RemoveAtSwap fills the gap with the last entry, which has then been
	// checked already.
	for (int32 Index = FreedRows.Num() - 1; Index >= 0; --Index)
	{
		if (GFrameCounter >= FreedRows[Index].FreedAtFrame + RowReuseDelayFrames)
		{
			ReadyRows.Add(FreedRows[Index].Row);
			FreedRows.RemoveAtSwap(Index);
		}
	}
	LastFlushRegions.Reset();
	if (bDirty.exchange(0) == 0 || !Texture)
	{
		return;
	}
	FVessaUIDataRowBatch Updates = Texture->TakeSpareBatch();
	Updates.Reset();
	// Neighbouring dirty rows share one update: dirty rows 2, 3 and 7 give the regions (2, 2) and
	// (7, 1).
	for (int32 Row = 0; Row < RowCount;)
	{
		if (RowDirty[Row] == 0)
		{
			++Row;
			continue;
		}
		const int32 First = Row;
		while (Row < RowCount && RowDirty[Row] != 0)
		{
			RowDirty[Row++] = 0;
		}
		const int32 NumRows = Row - First;
		Updates.Add(0, First, TexelsPerRow, NumRows, &RowTexels[First * TexelsPerRow], NumRows * BytesPerRow);
		LastFlushRegions.Add(FIntPoint(First, NumRows));
	}
	FVessaUIStats::AddCounter(EVessaUIStatCounter::DataTextureUpdates, Updates.Num());
	FVessaUIStats::AddCounter(EVessaUIStatCounter::UploadedBytes, uint64(Updates.GetNumBytes()));
	Texture->UpdateRows(std::move(Updates));
}
