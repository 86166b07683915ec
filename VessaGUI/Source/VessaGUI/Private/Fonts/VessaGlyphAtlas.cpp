// The glyph atlas of the FreeType font: cells, packing, the CPU copy and its upload.
#include "Fonts/VessaUIFontData_FreeTypeRender.h"

#include "Core/VessaUISettings.h"
#include "Engine/Texture2D.h"
#include "CoreGlobals.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "Visuals/VessaText.h"
#include "VessaUIStats.h"

#include <climits>
#include <cstring>

namespace
{
// Fonts with texels still to upload, added by MarkAtlasDirty and worked off by TickFontAtlases.
// The pointers are weak, so being listed does not keep a font alive.
TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>>& DirtyFonts()
{
	static TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Set;
	return Set;
}

// Fonts whose bResetRecently is set and which TickFontAtlases has yet to let go.
TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>>& ResetRecentlyFonts()
{
	static TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Set;
	return Set;
}

// Bounds the loop in AllocateAtlasRect, where a turn may only take a cell, add a slice or reset
// the atlas before trying to pack again.
constexpr int32 MaxAllocateAttempts = 64;
}

int32 VessaUI::GetAtlasTextureSize(uint8 SizeType)
{
	// Type 0 gives 256, type 3 gives 2048, and 5 or more gives 8192.
	return 256 << FMath::Min<int32>(SizeType, 5);
}

int32 UVessaUIFontData_FreeTypeRender::GetAtlasCellSize() const
{
	// A cell setting larger than the slice yields one cell per slice.
	return FMath::Min(VessaUI::GetAtlasTextureSize(uint8(RectPackCellSizeType)), GetAtlasSliceSize());
}

int32 UVessaUIFontData_FreeTypeRender::GetAtlasSliceCount() const
{
	return Texture ? Texture->GetArraySize() : 0;
}

void UVessaUIFontData_FreeTypeRender::FillEmptyTexels(uint8* Destination, int64 ByteCount)
{
	if (Destination && ByteCount > 0)
	{
		std::memset(Destination, 0, size_t(ByteCount));
	}
}

void UVessaUIFontData_FreeTypeRender::FillFontTextureMip(UTexture2DArray* NewTexture, int64 Bytes)
{
	// A new texture starts from the CPU copy when it has one of the same size, so a grown or
	// recreated atlas keeps its glyphs; otherwise from the kind's empty texels.
	FTexturePlatformData* Data = NewTexture->GetPlatformData();
	if (Data->Mips.IsEmpty())
	{
		return;
	}
	FByteBulkData& Bulk = Data->Mips[0].BulkData;
	uint8* Mip = static_cast<uint8*>(Bulk.Realloc(Bytes));
	// The sizes must match exactly, so the CPU copy has to cover all slices of the new texture
	// before that texture is filled.
	if (GetAtlasCpuTexels().Num() == Bytes)
	{
		std::memcpy(Mip, GetAtlasCpuTexels().GetData(), size_t(Bytes));
	}
	else
	{
		FillEmptyTexels(Mip, Bytes);
	}
	Bulk.Unlock();
}

void UVessaUIFontData_FreeTypeRender::PushSliceCells(int32 Slice)
{
	const int32 S = GetAtlasSliceSize();
	const int32 C = GetAtlasCellSize();
	if (C < 1)
	{
		return;
	}
	// Popped from the end, so a slice fills column by column from its top-left cell.
	for (int32 X = (S / C - 1) * C; X >= 0; X -= C)
	{
		for (int32 Y = (S / C - 1) * C; Y >= 0; Y -= C)
		{
			// With slices of 1024 and cells of 512, pops return (0, 0), (0, 512), (512, 0) and
			// (512, 512). Only whole cells are pushed; a remainder at the right or bottom stays
			// unused.
			FreeCells.Add(FVessaGlyphAtlasCell{Slice, X, Y});
		}
	}
}

void UVessaUIFontData_FreeTypeRender::TakeCell(FVessaGlyphPackerSlot& Slot)
{
	const int32 C = GetAtlasCellSize();
	// The caller must have checked that a cell is free. The slot forgets its previous cell, so
	// whatever room was left in that one is not packed any further.
	Slot.Cell = FreeCells.Pop();
	Slot.Packer.Init(C, C, false);
	// The free rectangle is given in slice coordinates, so the positions Insert returns need no
	// cell offset added.
	Slot.Packer.ResetWithFreeRect(FVessaPackerRect{Slot.Cell.X, Slot.Cell.Y, C, C});
	Slot.bActive = true;
	// Only coverage cells are tracked and limited here; field cells stay taken until the atlas is
	// cleared.
	if (&Slot != &CoveragePacker)
	{
		return;
	}
	CoverageCellsInUse.Add(Slot.Cell);
	const int32 Limit = VessaUISettings::GetMaxCoverageCells();
	const int32 SoftLimit = CoverageCellLimitOverride >= 1 ? CoverageCellLimitOverride : Limit;
	if (CoverageCellsInUse.Num() <= SoftLimit)
	{
		return;
	}
	// Right after a retirement the texts still ask for what they draw: the cells may grow to twice
	// the limit before the next retirement, rather than retiring every frame.
	if (bCoverageRetiredRecently && CoverageCellsInUse.Num() <= 2 * Limit)
	{
		// With a limit of 4 just after a retirement, the fifth to eighth cells each raise the
		// override by one, and the ninth requests another retirement.
		CoverageCellLimitOverride = CoverageCellsInUse.Num();
	}
	else
	{
		RequestCoverageRetirement();
	}
}

// Slot 0 packs field glyphs, any other slot coverage glyphs, and the two never share a cell. Each
// turn tries the slot's current cell, then a free cell, then a new slice, and goes round again to
// pack into what it gained. The outputs are written only on success.
bool UVessaUIFontData_FreeTypeRender::AllocateAtlasRect(int32 Slot, int32 Width, int32 Height, int32& OutSlice, int32& OutX, int32& OutY)
{
	const int32 C = GetAtlasCellSize();
	// A rectangle larger than a cell could never be placed, and without this test the loop would
	// use up cells and slices looking for room.
	if (Width <= 0 || Height <= 0 || Width > C || Height > C)
	{
		return false;
	}
	FVessaGlyphPackerSlot& PackerSlot = Slot == 0 ? FieldPacker : CoveragePacker;
	RecycleRetiredCoverageCells();
	bool bResetThisCall = false;
	for (int32 Attempt = 0; Attempt < MaxAllocateAttempts; ++Attempt)
	{
		if (PackerSlot.bActive)
		{
			const FVessaPackerRect Placed = PackerSlot.Packer.Insert(Width, Height, int32(EVessaRectPackRule::BestAreaFit));
			// A height of zero is the packer's sign that nothing fitted.
			if (Placed.Height > 0)
			{
				OutSlice = PackerSlot.Cell.Slice;
				OutX = Placed.X;
				OutY = Placed.Y;
				return true;
			}
		}
		if (FreeCells.Num() > 0)
		{
			TakeCell(PackerSlot);
			continue;
		}
		const int32 Slices = GetAtlasSliceCount();
		const int32 HardLimit = FMath::Max(GMaxTextureArrayLayers, 1);
		if (Slices >= HardLimit)
		{
			if (Slot != 0)
			{
				// Coverage glyphs never grow a full atlas: they are thrown away and asked for again.
				RequestCoverageRetirement();
				return false;
			}
			// The atlas is emptied at most once per call.
			if (bResetThisCall)
			{
				return false;
			}
			// This throws away every cached glyph, not just this slot's, so atlas coordinates
			// handed out earlier no longer hold. PackerSlot stays a valid reference, because the
			// reset clears the slot where it stands, and the next turn finds it inactive.
			ResetAtlas();
			bResetThisCall = true;
			continue;
		}
		if (Slot == 0)
		{
			const int32 Setting = VessaUISettings::GetMaxFontAtlasSlices(HardLimit);
			const int32 SoftLimit = SliceLimitOverride > 0 ? SliceLimitOverride : Setting;
			// The soft limit does not stop growth: the slice is still added below, and passing the
			// limit only asks for a rebuild. With a setting of 2 just after a reset, the override
			// goes to 3 and then 4 as slices are added, and the rebuild is requested once 4 slices
			// are full.
			if (Slices >= SoftLimit)
			{
				if (bResetRecently && Slices < 2 * Setting)
				{
					SliceLimitOverride = Slices + 1;
				}
				else if (!bRebuildPending)
				{
					bRebuildPending = true;
					RebuildRequestFrame = GFrameCounter;
				}
			}
		}
		AddAtlasSlice();
		// AddAtlasSlice returns nothing; an unchanged count is how its failure shows.
		if (GetAtlasSliceCount() == Slices)
		{
			return false;
		}
		PushSliceCells(GetAtlasSliceCount() - 1);
		AtlasTexelSize = 1.f / float(GetAtlasSliceSize());
	}
	return false;
}

// Makes the CPU copy hold at least this many slices and never shrinks it. The first successful
// call fixes the bytes per texel; a different size is refused until ClearAtlasState sets it back
// to 0.
bool UVessaUIFontData_FreeTypeRender::GrowAtlasCpuCopy(int32 Slices, int32 BytesPerTexel)
{
	if (Slices <= 0 || BytesPerTexel <= 0 || (AtlasBytesPerTexel != 0 && AtlasBytesPerTexel != BytesPerTexel))
	{
		return false;
	}
	const int64 S = GetAtlasSliceSize();
	const int64 SliceBytes = S * S * BytesPerTexel;
	// In 64 bits: 8 slices of 8192² at 4 bytes already pass the 32-bit range.
	if (int64(Slices) * SliceBytes > int64(INT_MAX))
	{
		return false;
	}
	AtlasBytesPerTexel = BytesPerTexel;
	const int64 Have = AtlasCpuTexels.Num() / SliceBytes;
	if (Have >= Slices)
	{
		return true;
	}
	// Slices lie one after another, so growing at the end keeps the existing ones in place. The
	// new bytes are uninitialised and must be filled before anything uploads them.
	AtlasCpuTexels.SetNumUninitialized(int32(int64(Slices) * SliceBytes));
	for (int64 Slice = Have; Slice < Slices; ++Slice)
	{
		FillEmptyTexels(AtlasCpuTexels.GetData() + Slice * SliceBytes, SliceBytes);
	}
	return true;
}

bool UVessaUIFontData_FreeTypeRender::WriteAtlasPixels(
	int32 X, int32 Y, int32 Slice, int32 Width, int32 Height, int32 SourceStride, int32 BytesPerTexel, const TArray<uint8>& Source)
{
	const int32 S = GetAtlasSliceSize();
	if (Width <= 0 || Height <= 0 || X < 0 || Y < 0 || X + Width > S || Y + Height > S || SourceStride < BytesPerTexel * Width)
	{
		return false;
	}
	// A glyph image shorter than its size says (a worker's result, a kind's raster) is refused
	// rather than read past its end.
	if (int64(Source.Num()) < int64(Height - 1) * SourceStride + int64(BytesPerTexel) * Width)
	{
		// The last row needs only its own texels, not a full stride: 3 rows of 10 bytes with a
		// stride of 16 need 2 * 16 + 10 = 42 bytes.
		return false;
	}
	// Slices are counted from zero, so writing to slice 2 needs a copy of 3.
	if (!GrowAtlasCpuCopy(Slice + 1, BytesPerTexel))
	{
		return false;
	}
	const int64 SliceBase = int64(Slice) * S * S * BytesPerTexel;
	for (int32 Row = 0; Row < Height; ++Row)
	{
		std::memcpy(AtlasCpuTexels.GetData() + SliceBase + (int64(Y + Row) * S + X) * BytesPerTexel, Source.GetData() + int64(Row) * SourceStride,
			size_t(Width) * BytesPerTexel);
	}
	MarkAtlasDirty(Slice, X, Y, Width, Height);
	return true;
}

void UVessaUIFontData_FreeTypeRender::MarkAtlasDirty(int32 Slice, int32 X, int32 Y, int32 Width, int32 Height)
{
	// Each slice keeps a single box round all its changes. Glyphs of 10 by 10 at (0, 0) and (100,
	// 100) give a box from 0 to 110 on both axes, including the untouched texels between them.
	FDirtyRect& Dirty = DirtyRegions.FindOrAdd(Slice, FDirtyRect{X, Y, X + Width, Y + Height});
	Dirty.MinX = FMath::Min(Dirty.MinX, X);
	Dirty.MinY = FMath::Min(Dirty.MinY, Y);
	Dirty.MaxX = FMath::Max(Dirty.MaxX, X + Width);
	Dirty.MaxY = FMath::Max(Dirty.MaxY, Y + Height);
	DirtyFonts().Add(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
}

bool UVessaUIFontData_FreeTypeRender::InsertPaddedGlyph(const FVessaGlyphImage& Image, FVessaUICharData& OutCharData)
{
	if (!Texture)
	{
		ResetAtlas();
	}
	OutCharData.Advance = Image.Advance;
	// A glyph without an image, such as a space, takes no atlas room but still succeeds, so its
	// advance can be used.
	if (Image.Width <= 0.f || Image.Height <= 0.f)
	{
		OutCharData.Width = Image.Width;
		OutCharData.Height = Image.Height;
		OutCharData.BearingX = Image.BearingX;
		OutCharData.BearingY = Image.BearingY;
		OutCharData.U0 = OutCharData.V0 = OutCharData.U1 = OutCharData.V1 = 0.f;
		OutCharData.AtlasSlice = 0;
		return true;
	}
	const int32 W = int32(Image.Width);
	const int32 H = int32(Image.Height);
	const int32 P = GetGlyphPadding();
	const int32 G = GetGlyphSpacing();
	int32 Slice = 0, X = 0, Y = 0;
	// Padding P belongs to the drawn quad, while spacing G lies outside it and keeps neighbours
	// apart. With W = 20, P = 4 and G = 1, the rectangle is 30 wide, the image starts at X + 5,
	// and the quad is 28 wide, from X + 1 to X + 29.
	if (!AllocateAtlasRect(0, W + 2 * P + 2 * G, H + 2 * P + 2 * G, Slice, X, Y))
	{
		return false;
	}
	if (!WriteAtlasPixels(X + P + G, Y + P + G, Slice, W, H, W * Image.BytesPerTexel, Image.BytesPerTexel, Image.Texels))
	{
		return false;
	}
	const float S = float(GetAtlasSliceSize());
	OutCharData.Width = float(W + 2 * P);
	OutCharData.Height = float(H + 2 * P);
	// The quad grew by P on every side, so its origin moves left and up by P to leave the glyph
	// itself where it was.
	OutCharData.BearingX = Image.BearingX - float(P);
	OutCharData.BearingY = Image.BearingY + float(P);
	OutCharData.U0 = float(X + G) / S;
	OutCharData.V0 = float(Y + G) / S;
	OutCharData.U1 = float(X + G + W + 2 * P) / S;
	OutCharData.V1 = float(Y + G + H + 2 * P) / S;
	OutCharData.AtlasSlice = Slice;
	return true;
}

// A texture array can't gain a slice in place, so a larger one replaces it. Every early return
// leaves the old texture in use.
void UVessaUIFontData_FreeTypeRender::AddAtlasSlice()
{
	const int32 Slices = GetAtlasSliceCount() + 1;
	// The CPU copy grows first, because FillFontTextureMip takes it over only when its size
	// matches the new texture. Before the first glyph the bytes per texel are unknown and there is
	// nothing to grow.
	if (AtlasBytesPerTexel != 0 && !GrowAtlasCpuCopy(Slices, AtlasBytesPerTexel))
	{
		return;
	}
	UTexture2DArray* NewTexture = CreateFontTexture(GetAtlasSliceSize(), Slices);
	if (!NewTexture)
	{
		return;
	}
	UTexture2DArray* Old = Texture;
	Texture = NewTexture;
	// Rooting keeps the garbage collector off the texture, so each one replaced or cleared must be
	// taken off the root again or it would never be collected.
	Texture->AddToRoot();
	if (Old && !Old->HasBegunDestroy())
	{
		Old->RemoveFromRoot();
	}
	if (Texture->GetResource())
	{
		FVessaUIStats::AddCounter(EVessaUIStatCounter::FontAtlasUploadBytes, uint64(GetAtlasGpuBytes(Texture)));
	}
	NotifyTextsFontTextureChanged();
}

// Drops the texture, the CPU copy, the cells and pending uploads, but leaves the glyph caches and
// the growth flags to the caller.
void UVessaUIFontData_FreeTypeRender::ClearAtlasState()
{
	DirtyFonts().Remove(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	DirtyRegions.Empty();
	if (StagingPool.IsValid())
	{
		// The pool belongs to the render thread: its textures are released there.
		ENQUEUE_RENDER_COMMAND(VessaUIFontAtlasReleaseStaging)([Pool = std::move(StagingPool)]() mutable { Pool.Reset(); });
		StagingPool.Reset();
	}
	AtlasCpuTexels.Reset();
	AtlasBytesPerTexel = 0;
	// Texts that drew coverage cells must not take the new atlas's texels for theirs.
	if (CoverageCellsInUse.Num() > 0 || RetiredCoverageCells.Num() > 0)
	{
		// Has to come before the two lists are emptied below, since they are what shows that
		// coverage cells were handed out.
		AdvanceCoverageGeneration();
	}
	FreeCells.Reset();
	FieldPacker = FVessaGlyphPackerSlot();
	CoveragePacker = FVessaGlyphPackerSlot();
	CoverageCellsInUse.Reset();
	RetiredCoverageCells.Reset();
	bCoverageRetireRequested = false;
	// ResetAtlas sets Texture to null beforehand when it wants to keep the texture, which then
	// stays rooted.
	if (Texture && !Texture->HasBegunDestroy())
	{
		Texture->RemoveFromRoot();
	}
	Texture = nullptr;
}

// Ends the allowance that follows a reset and withdraws any pending rebuild, without touching the
// atlas itself.
void UVessaUIFontData_FreeTypeRender::ForgetAtlasGrowthState()
{
	bRebuildPending = false;
	bResetRecently = false;
	SliceLimitOverride = 0;
	ResetRecentlyFonts().Remove(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
}

void UVessaUIFontData_FreeTypeRender::ResetAtlas()
{
	bRebuildPending = false;
	SliceLimitOverride = 0;
	bResetRecently = true;
	// TickFontAtlases compares this frame with the current one to decide when the allowance ends.
	ResetFrame = GFrameCounter;
	ResetRecentlyFonts().Add(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	// An atlas of one slice of the current size starts over in place: its CPU copy is emptied
	// where it stands and goes up as one dirty slice, rather than a new texture being made,
	// filled and uploaded whole and a new CPU copy allocated and filled at the next glyph. Draws
	// queued before keep reading the old texels: the upload runs after them.
	const int32 S = GetAtlasSliceSize();
	const int64 SliceBytes = int64(S) * S * AtlasBytesPerTexel;
	UTexture2DArray* Kept = Texture;
	const bool bInPlace = Kept && !Kept->HasBegunDestroy() && Kept->GetResource() && Kept->GetArraySize() == 1 && Kept->GetSizeX() == S
		&& Kept->GetSizeY() == S && AtlasBytesPerTexel > 0 && GPixelFormats[Kept->GetPixelFormat()].BlockBytes == AtlasBytesPerTexel
		&& AtlasCpuTexels.Num() >= SliceBytes;
	if (bInPlace)
	{
		const int32 BytesPerTexel = AtlasBytesPerTexel;
		// The texels and the texture are moved out of the members so that ClearAtlasState can't
		// release them, then put back once the rest is cleared.
		TArray<uint8> Texels = std::move(AtlasCpuTexels);
		Texture = nullptr;
		ClearAtlasState();
		Texture = Kept;
		AtlasCpuTexels = std::move(Texels);
		AtlasCpuTexels.SetNum(int32(SliceBytes));
		AtlasBytesPerTexel = BytesPerTexel;
		FillEmptyTexels(AtlasCpuTexels.GetData(), SliceBytes);
		// The box covers the full slice, so UploadDirtyAtlasRegions sends it as a whole-slice
		// region.
		MarkAtlasDirty(0, 0, 0, S, S);
		NotifyTextsFontTextureChanged();
	}
	else
	{
		ClearAtlasState();
		AddAtlasSlice();
	}
	// ClearAtlasState emptied the free cells on both paths, so slice 0 has to offer its cells
	// again.
	PushSliceCells(0);
	AtlasTexelSize = 1.f / float(GetAtlasSliceSize());
	// The cached glyphs point at texels that are now gone; kept, they would draw whatever is
	// packed there next.
	ClearCharDataCache();
	ColorGlyphs.Empty();
	CoverageGlyphs.Empty();
}

namespace
{
void CopyPackedRows(uint8* Destination, uint32 DestinationPitch, const uint8* Rows, int64 RowBytes, int32 RowCount)
{
	for (int32 Row = 0; Row < RowCount; ++Row)
	{
		// The packed rows touch each other, while a locked texture may pad its rows: with 40-byte
		// rows and a pitch of 256, row 2 goes from byte 80 to byte 512.
		std::memcpy(Destination + int64(Row) * DestinationPitch, Rows + Row * RowBytes, size_t(RowBytes));
	}
}

// Render thread: writes the packed rows of every region into the atlas, large regions by
// locking their slice, the others through staging textures copied on the GPU.
void RunAtlasUpload(FRHICommandListImmediate& RHICmdList, FRHITexture* Atlas, int32 SliceSize, int32 BytesPerTexel,
	FVessaAtlasStagingPool& Pool, const TArray<FVessaAtlasUploadRegion>& Regions, const TArray<uint8>& Buffer)
{
	// The texture is looked up when the command runs, so it may be absent; rows packed for another
	// texel size would be misread.
	if (!Atlas || !Atlas->GetTexture2DArray() || GPixelFormats[Atlas->GetFormat()].BlockBytes != BytesPerTexel)
	{
		return;
	}
	struct FStagedCopy
	{
		FTextureRHIRef Staging;
		FVessaAtlasUploadRegion Region;
	};
	TArray<FStagedCopy> Copies;
	for (const FVessaAtlasUploadRegion& Region : Regions)
	{
		const int32 Width = Region.MaxX - Region.MinX;
		const int32 Height = Region.MaxY - Region.MinY;
		const int64 RowBytes = int64(Width) * BytesPerTexel;
		const uint8* Rows = Buffer.GetData() + Region.Offset;
		uint32 Pitch = 0;
		if (Region.bWholeSlice)
		{
			if (uint8* Slice = static_cast<uint8*>(RHILockTexture2DArray(Atlas, uint32(Region.Slice), 0, RLM_WriteOnly, Pitch)))
			{
				if (Pitch >= RowBytes)
				{
					CopyPackedRows(Slice, Pitch, Rows, RowBytes, Height);
				}
				// The unlock follows even when the pitch was too small and nothing was copied,
				// since every successful lock needs its unlock.
				RHIUnlockTexture2DArray(Atlas, uint32(Region.Slice), 0);
			}
			continue;
		}
		FTextureRHIRef Staging = Pool.Acquire(FVessaAtlasStagingPool::GetStagingExtent(Width, Height, SliceSize), Atlas->GetFormat());
		bool bWritten = false;
		if (Staging)
		{
			if (uint8* Texels = static_cast<uint8*>(RHICmdList.LockTexture2D(Staging, 0, RLM_WriteOnly, Pitch)))
			{
				if (Pitch >= RowBytes)
				{
					CopyPackedRows(Texels, Pitch, Rows, RowBytes, Height);
					bWritten = true;
				}
				RHICmdList.UnlockTexture2D(Staging, 0);
			}
		}
		if (bWritten)
		{
			// Copies are gathered first so that the atlas changes state once for all of them, not
			// once per region.
			Copies.Add({Staging, Region});
		}
		else
		{
			// Staging may be null here, which GiveBack ignores.
			Pool.GiveBack(Staging);
		}
	}
	if (Copies.Num() == 0)
	{
		return;
	}
	RHICmdList.Transition(FRHITransitionInfo(Atlas, ERHIAccess::Unknown, ERHIAccess::CopyDest));
	for (const FStagedCopy& Copy : Copies)
	{
		// The state before is given as unknown because it varies: a new staging texture starts in
		// CopySrc, while a reused one was left in SRVMask.
		RHICmdList.Transition(FRHITransitionInfo(Copy.Staging, ERHIAccess::Unknown, ERHIAccess::CopySrc));
	}
	for (const FStagedCopy& Copy : Copies)
	{
		FRHICopyTextureInfo Info;
		// The staging texture is usually larger than the region, and the rest of it may hold an
		// earlier upload's texels, so only the region's own size is copied.
		Info.Size = FIntVector(Copy.Region.MaxX - Copy.Region.MinX, Copy.Region.MaxY - Copy.Region.MinY, 1);
		Info.DestPosition = FIntVector(Copy.Region.MinX, Copy.Region.MinY, 0);
		Info.DestSliceIndex = uint32(Copy.Region.Slice);
		RHICmdList.CopyTexture(Copy.Staging, Atlas, Info);
	}
	RHICmdList.Transition(FRHITransitionInfo(Atlas, ERHIAccess::CopyDest, ERHIAccess::SRVMask));
	for (FStagedCopy& Copy : Copies)
	{
		RHICmdList.Transition(FRHITransitionInfo(Copy.Staging, ERHIAccess::CopySrc, ERHIAccess::SRVMask));
		Pool.GiveBack(std::move(Copy.Staging));
	}
}
}

// Packs the dirty boxes into one buffer and queues their upload. False means that the texture has
// no usable resource for now: the regions are kept and the font should be tried again. True means
// that nothing is left to retry.
bool UVessaUIFontData_FreeTypeRender::UploadDirtyAtlasRegions()
{
	if (DirtyRegions.Num() == 0)
	{
		return true;
	}
	if (!Texture || Texture->HasBegunDestroy() || Texture->IsUnreachable() || !Texture->GetResource())
	{
		return false;
	}
	if (AtlasBytesPerTexel == 0)
	{
		DirtyRegions.Empty();
		return true;
	}
	const int32 S = GetAtlasSliceSize();
	const int64 SliceBytes = int64(S) * S * AtlasBytesPerTexel;
	TArray<int32> Slices;
	DirtyRegions.GetKeys(Slices);
	Slices.Sort();
	TArray<FVessaAtlasUploadRegion> Regions;
	int64 BufferBytes = 0;
	for (const int32 Slice : Slices)
	{
		const FDirtyRect& Dirty = DirtyRegions[Slice];
		if (Slice < 0 || Slice >= Texture->GetArraySize() || (Slice + 1) * SliceBytes > AtlasCpuTexels.Num())
		{
			continue;
		}
		FVessaAtlasUploadRegion Region;
		Region.Slice = Slice;
		Region.MinX = FMath::Clamp(Dirty.MinX, 0, S);
		Region.MaxX = FMath::Clamp(Dirty.MaxX, 0, S);
		Region.MinY = FMath::Clamp(Dirty.MinY, 0, S);
		Region.MaxY = FMath::Clamp(Dirty.MaxY, 0, S);
		const int64 Area = int64(Region.MaxX - Region.MinX) * (Region.MaxY - Region.MinY);
		if (Region.MaxX <= Region.MinX || Region.MaxY <= Region.MinY)
		{
			continue;
		}
		// From half a slice upwards the whole slice is sent. At 1024 the threshold is 524288
		// texels: a box of 800 by 700 goes whole, one of 512 by 512 through staging.
		if (Area >= int64(S) * S / 2)
		{
			Region = FVessaAtlasUploadRegion{Slice, 0, 0, S, S, 0, true};
		}
		// Set after the possible switch to a whole slice, which changes the size. At 4 bytes per
		// texel, a first region of 10 by 10 starts at 0 and the next at 400.
		Region.Offset = BufferBytes;
		BufferBytes += int64(Region.MaxX - Region.MinX) * (Region.MaxY - Region.MinY) * AtlasBytesPerTexel;
		Regions.Add(Region);
	}
	DirtyRegions.Empty();
	if (Regions.Num() == 0 || BufferBytes > INT32_MAX)
	{
		return true;
	}
	FVessaUIStats::AddCounter(EVessaUIStatCounter::FontAtlasUploadBytes, uint64(BufferBytes));
	// The command owns a copy, so the CPU copy may change while the upload is in flight.
	TArray<uint8> Buffer;
	Buffer.SetNumUninitialized(int32(BufferBytes));
	for (const FVessaAtlasUploadRegion& Region : Regions)
	{
		const int64 RowBytes = int64(Region.MaxX - Region.MinX) * AtlasBytesPerTexel;
		for (int32 Y = Region.MinY; Y < Region.MaxY; ++Y)
		{
			// The CPU copy has full-width rows, so the source steps by S texels while the buffer
			// steps by the region's width.
			const int64 Source = Region.Slice * SliceBytes + (int64(Y) * S + Region.MinX) * AtlasBytesPerTexel;
			std::memcpy(Buffer.GetData() + Region.Offset + (Y - Region.MinY) * RowBytes, AtlasCpuTexels.GetData() + Source, size_t(RowBytes));
		}
	}
	// Made at the first upload and shared with each command, so a queued upload still has its pool
	// after ClearAtlasState lets go of it.
	if (!StagingPool.IsValid())
	{
		StagingPool = MakeShared<FVessaAtlasStagingPool>();
	}
	ENQUEUE_RENDER_COMMAND(VessaUIFontAtlasUpload)
	([Reference = Texture->GetResource()->TextureReferenceRHI, S, Bpp = AtlasBytesPerTexel, Pool = StagingPool, Regions = std::move(Regions),
		 Buffer = std::move(Buffer)](FRHICommandListImmediate& RHICmdList)
		{
			// Resolved on the render thread, so the upload goes to the texture the reference
			// points at by then.
			FRHITexture* Atlas = Reference ? Reference->GetReferencedTexture() : nullptr;
			RunAtlasUpload(RHICmdList, Atlas, S, Bpp, *Pool, Regions, Buffer);
		});
	return true;
}

void UVessaUIFontData_FreeTypeRender::TickFontAtlases()
{
	TickRasterRequests();
	// The set is taken out before the loop, because a font that can't upload yet is added back and
	// a set must not change while it is walked. Fonts that no longer exist simply drop out.
	TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Dirty = std::move(DirtyFonts());
	DirtyFonts().Empty();
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Dirty)
	{
		if (UVessaUIFontData_FreeTypeRender* Font = Weak.Get(); Font && !Font->UploadDirtyAtlasRegions())
		{
			DirtyFonts().Add(Weak);
		}
	}
	// Walks a copy, since entries are removed from the set on the way.
	const TArray<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Recent = ResetRecentlyFonts().Array();
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Recent)
	{
		UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		if (!Font)
		{
			ResetRecentlyFonts().Remove(Weak);
		}
		else if (Font->PendingFieldGlyphs.Num() == 0 && Font->PendingColorGlyphs.Num() == 0 && Font->ResetFrame + 1 < GFrameCounter)
		{
			// Glyphs still rasterising in the background were asked for by the reset's texts: the
			// doubled slice allowance lasts until they are placed.
			Font->bResetRecently = false;
			// A font reset in frame 100 keeps its allowance through frame 101 and loses it in
			// frame 102 at the earliest.
			ResetRecentlyFonts().Remove(Weak);
		}
	}
	TickCoverageMaintenance();
}

int64 UVessaUIFontData_FreeTypeRender::GetAtlasGpuBytes(const UTexture2DArray* AtlasTexture)
{
	if (!AtlasTexture)
	{
		return 0;
	}
	const FPixelFormatInfo& Format = GPixelFormats[AtlasTexture->GetPixelFormat()];
	const int64 BlockX = FMath::Max(int32(Format.BlockSizeX), 1);
	const int64 BlockY = FMath::Max(int32(Format.BlockSizeY), 1);
	// Partial blocks count as whole ones: with 4 by 4 blocks of 16 bytes, a slice of 10 by 10
	// takes 3 * 3 blocks, or 144 bytes. Only the top mip is counted.
	const int64 BlocksPerSlice = ((AtlasTexture->GetSizeX() + BlockX - 1) / BlockX) * ((AtlasTexture->GetSizeY() + BlockY - 1) / BlockY);
	return BlocksPerSlice * Format.BlockBytes * AtlasTexture->GetArraySize();
}

void UVessaUIFontData_FreeTypeRender::GetAtlasMemoryStats(FVessaFontAtlasStats& OutStats)
{
	OutStats = FVessaFontAtlasStats();
	OutStats.AtlasCpuBytes = int64(AtlasCpuTexels.GetAllocatedSize());
	OutStats.FreeCells = FreeCells.Num();
	OutStats.FieldGlyphs = GetCachedCharDataCount();
	OutStats.ColorGlyphs = ColorGlyphs.Num();
	OutStats.CoverageGlyphs = CoverageGlyphs.Num();
	OutStats.CoverageCells = CoverageCellsInUse.Num();
	OutStats.RetiredCoverageCells = GetRetiredCoverageCellCount();
	OutStats.FaceBytes = int64(FontBinaryArray.GetAllocatedSize()) + int64(ExternalFileBytes.GetAllocatedSize())
		+ (SharedFontBytes.IsValid() ? int64(SharedFontBytes->GetAllocatedSize()) : 0);
	// Without a texture the atlas figures keep their defaults, while the glyph, cell and font byte
	// counts above are still reported.
	if (!Texture)
	{
		return;
	}
	const int32 S = Texture->GetSizeX();
	const int32 C = GetAtlasCellSize();
	OutStats.AtlasSlices = Texture->GetArraySize();
	OutStats.AtlasSliceSize = S;
	OutStats.AtlasBytesPerTexel = GPixelFormats[Texture->GetPixelFormat()].BlockBytes;
	OutStats.AtlasGpuBytes = GetAtlasGpuBytes(Texture);
	OutStats.CellsTotal = C < 1 ? 0 : (S / C) * (S / C) * OutStats.AtlasSlices;
	// Field cells are not tracked, so they are what remains: of 16 cells with 5 free, 3 in
	// coverage use and 1 retired, 7 are left.
	OutStats.FieldCells = FMath::Max(OutStats.CellsTotal - OutStats.FreeCells - OutStats.CoverageCells - OutStats.RetiredCoverageCells, 0);
}
