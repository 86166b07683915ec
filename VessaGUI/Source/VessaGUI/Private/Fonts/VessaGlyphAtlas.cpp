// The glyph atlas of the FreeType font: cells, packing, the CPU copy and its upload.
#include "Fonts/VessaUIFontData_FreeTypeRender.h"

#include "Core/VessaUISettings.h"
#include "Engine/Texture2D.h"
#include "CoreGlobals.h"
#include "RHI.h"
#include "Visuals/VessaText.h"
#include "VessaUIStats.h"

#include <climits>
#include <cstring>

namespace
{
TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>>& DirtyFonts()
{
	static TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Set;
	return Set;
}

TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>>& ResetRecentlyFonts()
{
	static TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Set;
	return Set;
}

constexpr int32 MaxAllocateAttempts = 64;
}

int32 VessaUI::GetAtlasTextureSize(uint8 SizeType)
{
	return 256 << FMath::Min<int32>(SizeType, 5);
}

int32 UVessaUIFontData_FreeTypeRender::GetAtlasCellSize() const
{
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
			FreeCells.Add(FVessaGlyphAtlasCell{Slice, X, Y});
		}
	}
}

void UVessaUIFontData_FreeTypeRender::TakeCell(FVessaGlyphPackerSlot& Slot)
{
	const int32 C = GetAtlasCellSize();
	Slot.Cell = FreeCells.Pop();
	Slot.Packer.Init(C, C, false);
	Slot.Packer.ResetWithFreeRect(FVessaPackerRect{Slot.Cell.X, Slot.Cell.Y, C, C});
	Slot.bActive = true;
}

bool UVessaUIFontData_FreeTypeRender::AllocateAtlasRect(int32 Slot, int32 Width, int32 Height, int32& OutSlice, int32& OutX, int32& OutY)
{
	const int32 C = GetAtlasCellSize();
	if (Width <= 0 || Height <= 0 || Width > C || Height > C)
	{
		return false;
	}
	FVessaGlyphPackerSlot& PackerSlot = Slot == 0 ? FieldPacker : CoveragePacker;
	bool bResetThisCall = false;
	for (int32 Attempt = 0; Attempt < MaxAllocateAttempts; ++Attempt)
	{
		if (PackerSlot.bActive)
		{
			const FVessaPackerRect Placed = PackerSlot.Packer.Insert(Width, Height, int32(EVessaRectPackRule::BestAreaFit));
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
			if (Slot != 0 || bResetThisCall)
			{
				return false;
			}
			ResetAtlas();
			bResetThisCall = true;
			continue;
		}
		if (Slot == 0)
		{
			const int32 Setting = VessaUISettings::GetMaxFontAtlasSlices(HardLimit);
			const int32 SoftLimit = SliceLimitOverride > 0 ? SliceLimitOverride : Setting;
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
		if (GetAtlasSliceCount() == Slices)
		{
			return false;
		}
		PushSliceCells(GetAtlasSliceCount() - 1);
		AtlasTexelSize = 1.f / float(GetAtlasSliceSize());
	}
	return false;
}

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
	AtlasCpuTexels.SetNumUninitialized(int32(int64(Slices) * SliceBytes));
	for (int64 Slice = Have; Slice < Slices; ++Slice)
	{
		FillEmptyTexels(AtlasCpuTexels.GetData() + Slice * SliceBytes, SliceBytes);
	}
	return true;
}

bool UVessaUIFontData_FreeTypeRender::WriteAtlasPixels(
	int32 X, int32 Y, int32 Slice, int32 Width, int32 Height, int32 SourceStride, int32 BytesPerTexel, const uint8* Source)
{
	const int32 S = GetAtlasSliceSize();
	if (!Source || Width <= 0 || Height <= 0 || X + Width > S || Y + Height > S || SourceStride < BytesPerTexel * Width)
	{
		return false;
	}
	if (!GrowAtlasCpuCopy(Slice + 1, BytesPerTexel))
	{
		return false;
	}
	const int64 SliceBase = int64(Slice) * S * S * BytesPerTexel;
	for (int32 Row = 0; Row < Height; ++Row)
	{
		std::memcpy(AtlasCpuTexels.GetData() + SliceBase + (int64(Y + Row) * S + X) * BytesPerTexel, Source + int64(Row) * SourceStride,
			size_t(Width) * BytesPerTexel);
	}
	FDirtyRect& Dirty = DirtyRegions.FindOrAdd(Slice, FDirtyRect{X, Y, X + Width, Y + Height});
	Dirty.MinX = FMath::Min(Dirty.MinX, X);
	Dirty.MinY = FMath::Min(Dirty.MinY, Y);
	Dirty.MaxX = FMath::Max(Dirty.MaxX, X + Width);
	Dirty.MaxY = FMath::Max(Dirty.MaxY, Y + Height);
	DirtyFonts().Add(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	return true;
}

bool UVessaUIFontData_FreeTypeRender::InsertPaddedGlyph(const FVessaGlyphImage& Image, FVessaUICharData& OutCharData)
{
	if (!Texture)
	{
		ResetAtlas();
	}
	OutCharData.Advance = Image.Advance;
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
	if (!AllocateAtlasRect(0, W + 2 * P + 2 * G, H + 2 * P + 2 * G, Slice, X, Y))
	{
		return false;
	}
	if (!WriteAtlasPixels(X + P + G, Y + P + G, Slice, W, H, W * Image.BytesPerTexel, Image.BytesPerTexel, Image.Texels.GetData()))
	{
		return false;
	}
	const float S = float(GetAtlasSliceSize());
	OutCharData.Width = float(W + 2 * P);
	OutCharData.Height = float(H + 2 * P);
	OutCharData.BearingX = Image.BearingX - float(P);
	OutCharData.BearingY = Image.BearingY + float(P);
	OutCharData.U0 = float(X + G) / S;
	OutCharData.V0 = float(Y + G) / S;
	OutCharData.U1 = float(X + G + W + 2 * P) / S;
	OutCharData.V1 = float(Y + G + H + 2 * P) / S;
	OutCharData.AtlasSlice = Slice;
	return true;
}

void UVessaUIFontData_FreeTypeRender::AddAtlasSlice()
{
	const int32 Slices = GetAtlasSliceCount() + 1;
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
	Texture->AddToRoot();
	if (Old && !Old->HasBegunDestroy())
	{
		Old->RemoveFromRoot();
	}
	if (Texture->GetResource())
	{
		FVessaUIStats::AddCounter(EVessaUIStatCounter::FontAtlasUploadBytes, uint64(Texture->GetSizeX()) * Texture->GetSizeY() * 4 * Slices);
	}
	NotifyTextsFontTextureChanged();
}

void UVessaUIFontData_FreeTypeRender::ClearAtlasState()
{
	DirtyFonts().Remove(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	DirtyRegions.Empty();
	AtlasCpuTexels.Reset();
	AtlasBytesPerTexel = 0;
	FreeCells.Reset();
	FieldPacker = FVessaGlyphPackerSlot();
	CoveragePacker = FVessaGlyphPackerSlot();
	if (Texture && !Texture->HasBegunDestroy())
	{
		Texture->RemoveFromRoot();
	}
	Texture = nullptr;
}

void UVessaUIFontData_FreeTypeRender::ResetAtlas()
{
	bRebuildPending = false;
	SliceLimitOverride = 0;
	bResetRecently = true;
	ResetFrame = GFrameCounter;
	ResetRecentlyFonts().Add(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	ClearAtlasState();
	AddAtlasSlice();
	PushSliceCells(0);
	AtlasTexelSize = 1.f / float(GetAtlasSliceSize());
	ClearCharDataCache();
}

bool UVessaUIFontData_FreeTypeRender::UploadDirtyAtlasRegions()
{
	if (DirtyRegions.Num() == 0)
	{
		return true;
	}
	if (!Texture || Texture->HasBegunDestroy() || Texture->IsUnreachable())
	{
		return false;
	}
	if (AtlasBytesPerTexel == 0)
	{
		DirtyRegions.Empty();
		return true;
	}
	FTexturePlatformData* Data = Texture->GetPlatformData();
	if (!Data || Data->Mips.IsEmpty())
	{
		return false;
	}
	const int32 S = GetAtlasSliceSize();
	const int64 SliceBytes = int64(S) * S * AtlasBytesPerTexel;
	FByteBulkData& Bulk = Data->Mips[0].BulkData;
	if (Bulk.GetBulkDataSize() != SliceBytes * Texture->GetArraySize())
	{
		DirtyRegions.Empty();
		return true;
	}
	uint8* Mip = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
	uint64 Uploaded = 0;
	for (const TPair<int32, FDirtyRect>& Region : DirtyRegions)
	{
		const int32 Slice = Region.Key;
		if (Slice < 0 || Slice >= Texture->GetArraySize() || (Slice + 1) * SliceBytes > AtlasCpuTexels.Num())
		{
			continue;
		}
		const int32 MinX = FMath::Clamp(Region.Value.MinX, 0, S), MaxX = FMath::Clamp(Region.Value.MaxX, 0, S);
		const int32 MinY = FMath::Clamp(Region.Value.MinY, 0, S), MaxY = FMath::Clamp(Region.Value.MaxY, 0, S);
		for (int32 Y = MinY; Y < MaxY; ++Y)
		{
			const int64 Offset = Slice * SliceBytes + (int64(Y) * S + MinX) * AtlasBytesPerTexel;
			std::memcpy(Mip + Offset, AtlasCpuTexels.GetData() + Offset, size_t(MaxX - MinX) * AtlasBytesPerTexel);
		}
		Uploaded += uint64(MaxX - MinX) * uint64(MaxY - MinY) * uint64(AtlasBytesPerTexel);
	}
	Bulk.Unlock();
	DirtyRegions.Empty();
	FVessaUIStats::AddCounter(EVessaUIStatCounter::FontAtlasUploadBytes, Uploaded);
	Texture->UpdateResource();
	return true;
}

void UVessaUIFontData_FreeTypeRender::TickFontAtlases()
{
	TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Dirty = std::move(DirtyFonts());
	DirtyFonts().Empty();
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Dirty)
	{
		if (UVessaUIFontData_FreeTypeRender* Font = Weak.Get(); Font && !Font->UploadDirtyAtlasRegions())
		{
			DirtyFonts().Add(Weak);
		}
	}
	const TArray<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Recent = ResetRecentlyFonts().Array();
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Recent)
	{
		UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		if (!Font)
		{
			ResetRecentlyFonts().Remove(Weak);
		}
		else if (Font->ResetFrame + 1 < GFrameCounter)
		{
			Font->bResetRecently = false;
			ResetRecentlyFonts().Remove(Weak);
		}
	}
}

void UVessaUIFontData_FreeTypeRender::GetAtlasMemoryStats(FVessaUIFontAtlasMemoryStats& OutStats)
{
	OutStats = FVessaUIFontAtlasMemoryStats();
	OutStats.CpuBytes = AtlasCpuTexels.GetAllocatedSize();
	OutStats.CellsFree = FreeCells.Num();
	OutStats.CachedGlyphs = GetCachedCharDataCount();
	if (!Texture)
	{
		return;
	}
	const int32 S = Texture->GetSizeX();
	const int32 C = GetAtlasCellSize();
	OutStats.Slices = Texture->GetArraySize();
	OutStats.SliceSize = S;
	OutStats.GpuBytes = int64(S) * Texture->GetSizeY() * 4 * OutStats.Slices;
	OutStats.CellsTotal = C < 1 ? 0 : (S / C) * (S / C) * OutStats.Slices;
}
