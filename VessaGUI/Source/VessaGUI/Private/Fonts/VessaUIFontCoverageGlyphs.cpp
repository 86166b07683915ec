// Coverage glyphs for small text: hinted rasters at the exact pixel size, four quarter-pixel phases
// per texel, in cells of their own in the font's atlas. Cells are never freed one glyph at a time:
// when too many are in use every coverage glyph is forgotten, the cells are retired under the
// current generation, and they return to the free cells once no text draws with that generation.
#include "Fonts/VessaUIFontData_FreeTypeRender.h"

#include "Core/VessaUISettings.h"
#include "CoreGlobals.h"
#include "Fonts/VessaGlyphRasterQueue.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "VessaUIStats.h"
#include "Visuals/VessaText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
using FFontSet = TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>>;

// Built on first use, so start-up order between files does not matter. The weak pointers do not
// keep a font alive, so readers must test Get(). A font leaves the set in TickCoverageMaintenance
// or ForgetCoverageState.
FFontSet& RetiredRecentlyFonts()
{
	static FFontSet Set;
	return Set;
}

// Fonts the next TickCoverageMaintenance has to visit. Adding one twice changes nothing, and a
// font still over budget after its tick is put back.
FFontSet& CoverageMaintenanceFonts()
{
	static FFontSet Set;
	return Set;
}

// This frame's synchronous coverage rasters, for every font together.
bool TryConsumeCoverageSyncBudget()
{
	static uint64 Frame = 0;
	static int32 Count = 0;
	// A new frame starts the count again. With a budget of 3, the first three calls in a frame
	// return true and the fourth returns false.
	if (Frame != GFrameCounter)
	{
		Frame = GFrameCounter;
		Count = 0;
	}
	if (Count < VessaUISettings::GetCoverageGlyphSyncBudgetPerFrame())
	{
		++Count;
		return true;
	}
	return false;
}
}

void UVessaUIFontData_FreeTypeRender::AddToCoverageMaintenance()
{
	CoverageMaintenanceFonts().Add(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
}

int32 UVessaUIFontData_FreeTypeRender::GetCoverageGeneration()
{
	// UpdateCoverageGenerationReference ignores 0, so a text that reports it holds no cells back.
	return UsesSmallTextCoverage() ? CoverageGeneration : 0;
}

void UVessaUIFontData_FreeTypeRender::AdvanceCoverageGeneration()
{
	// 0 means "draws no coverage" to the texts: the count skips it when it wraps.
	CoverageGeneration = int32(uint32(CoverageGeneration) + 1u);
	if (CoverageGeneration == 0)
	{
		CoverageGeneration = 1;
	}
}

int32 UVessaUIFontData_FreeTypeRender::GetRetiredCoverageCellCount() const
{
	int32 Count = 0;
	for (const FVessaRetiredCoverageCells& Batch : RetiredCoverageCells)
	{
		Count += Batch.Cells.Num();
	}
	return Count;
}

int32 UVessaUIFontData_FreeTypeRender::GetCoverageGenerationReferences(int32 Generation) const
{
	const int32* Count = CoverageGenerationRefs.Find(Generation);
	return Count ? *Count : 0;
}

// Moves one reference between generations: from 5 to 6, the count of 6 rises, then that of 5
// falls. An entry that reaches zero must be removed, because RecycleRetiredCoverageCells tests
// with Contains and would otherwise hold those cells for good.
void UVessaUIFontData_FreeTypeRender::UpdateCoverageGenerationReference(int32 OldGeneration, int32 NewGeneration)
{
	if (OldGeneration == NewGeneration)
	{
		return;
	}
	if (NewGeneration != 0)
	{
		++CoverageGenerationRefs.FindOrAdd(NewGeneration, 0);
	}
	if (OldGeneration != 0)
	{
		if (int32* Count = CoverageGenerationRefs.Find(OldGeneration); Count && --*Count < 1)
		{
			CoverageGenerationRefs.Remove(OldGeneration);
		}
	}
}

bool UVessaUIFontData_FreeTypeRender::IsCoverageOverBudget() const
{
	// Retired cells count too, since they still occupy the atlas. With a maximum of 100, 200 cells
	// are within budget and 201 are over.
	return GetRetiredCoverageCellCount() + CoverageCellsInUse.Num() > 2 * VessaUISettings::GetMaxCoverageCells();
}

void UVessaUIFontData_FreeTypeRender::RequestCoverageRetirement()
{
	// The flush waits for TickCoverageMaintenance, so cached glyphs stay valid for the texts being
	// built now. Several requests before that tick end in one retirement.
	if (!bCoverageRetireRequested)
	{
		bCoverageRetireRequested = true;
		AddToCoverageMaintenance();
	}
}

void UVessaUIFontData_FreeTypeRender::RetireCoverageCells()
{
	FVessaUIStats::AddCounter(EVessaUIStatCounter::CoverageFlushes, 1);
	bCoverageRetireRequested = false;
	// Failed entries go as well, so a glyph refused for lack of room gets another try.
	CoverageGlyphs.Empty();
	if (CoverageCellsInUse.Num() > 0)
	{
		// The batch must be tagged before AdvanceCoverageGeneration runs: texts hold references to
		// this number, and under the next one their cells would be freed while still drawn.
		RetiredCoverageCells.Add(FVessaRetiredCoverageCells{CoverageGeneration, GFrameCounter, std::move(CoverageCellsInUse)});
		CoverageCellsInUse.Reset();
	}
	AdvanceCoverageGeneration();
	// A fresh slot forgets the cell being packed, which now belongs to the retired batch.
	CoveragePacker = FVessaGlyphPackerSlot();
	CoverageCellLimitOverride = 0;
	bCoverageRetiredRecently = true;
	CoverageRetireFrame = GFrameCounter;
	RetiredRecentlyFonts().Add(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
	bCoverageChanged = true;
}

bool UVessaUIFontData_FreeTypeRender::RecycleRetiredCoverageCells(bool bFrameDrawn)
{
	const int32 S = GetAtlasSliceSize();
	const int32 C = FMath::Min(GetAtlasCellSize(), S);
	const int32 Slices = GetAtlasSliceCount();
	const int64 SliceBytes = int64(S) * S * AtlasBytesPerTexel;
	bool bRecycled = false;
	// Index moves on only when a batch is kept; RemoveAt brings the next one to the same index.
	for (int32 Index = 0; Index < RetiredCoverageCells.Num();)
	{
		const FVessaRetiredCoverageCells& Batch = RetiredCoverageCells[Index];
		// Texts drew these texels this frame, or still draw them: they stay as they are.
		if ((Batch.Frame == GFrameCounter && !bFrameDrawn) || CoverageGenerationRefs.Contains(Batch.Generation))
		{
			++Index;
			continue;
		}
		for (const FVessaGlyphAtlasCell& Cell : Batch.Cells)
		{
			// A cell whose slice is outside the present atlas is dropped rather than freed.
			if (Cell.Slice < 0 || Cell.Slice >= Slices)
			{
				continue;
			}
			// The whole cell is emptied so that no old glyph shows around the next one. With S =
			// 1024, 4 bytes per texel and a cell at X = 512, Y = 0, its row 1 starts (1024 + 512)
			// * 4 = 6144 bytes into the slice.
			if (AtlasBytesPerTexel > 0 && int64(Cell.Slice + 1) * SliceBytes <= AtlasCpuTexels.Num() && C > 0)
			{
				uint8* SliceTexels = AtlasCpuTexels.GetData() + int64(Cell.Slice) * SliceBytes;
				for (int32 Row = 0; Row < C; ++Row)
				{
					FillEmptyTexels(SliceTexels + (int64(Cell.Y + Row) * S + Cell.X) * AtlasBytesPerTexel, int64(C) * AtlasBytesPerTexel);
				}
				MarkAtlasDirty(Cell.Slice, Cell.X, Cell.Y, C, C);
			}
			FreeCells.Push(Cell);
		}
		// Batch refers into this array and must not be read after this call.
		RetiredCoverageCells.RemoveAt(Index);
		bRecycled = true;
	}
	return bRecycled;
}

bool UVessaUIFontData_FreeTypeRender::InsertCoverageBitmap(const VessaUI::FVessaCoverageGlyph& Bitmap, FVessaCoverageGlyph& Out)
{
	if (!Texture)
	{
		ResetAtlas();
	}
	Out = FVessaCoverageGlyph();
	Out.BearingX = Bitmap.Left;
	Out.BearingY = Bitmap.Top;
	Out.Width = FMath::Max(Bitmap.Width, 0);
	Out.Height = FMath::Max(Bitmap.Height, 0);
	// An empty bitmap, such as a space, is a success that takes no atlas room.
	if (Bitmap.Width < 1 || Bitmap.Height < 1)
	{
		return true;
	}
	const int32 W = Bitmap.Width;
	const int32 H = Bitmap.Height;
	// Four bytes per texel, one for each phase: a 10 by 12 bitmap needs 480.
	if (Bitmap.Pixels.Num() < int64(W) * H * 4)
	{
		return false;
	}
	int32 Slice = 0, X = 0, Y = 0;
	// The slot recycles due cells first, and past a full atlas asks for a retirement.
	if (!AllocateAtlasRect(1, W + 2, H + 2, Slice, X, Y) || !WriteBorderedBitmap(Slice, X, Y, W, H, Bitmap.Pixels.GetData()))
	{
		return false;
	}
	const float S = float(GetAtlasSliceSize());
	// The rect has a border of one texel, so the glyph itself starts at X + 1. With X = 9, W = 6
	// and S = 1024, U runs from 10/1024 to 16/1024.
	Out.U0 = float(X + 1) / S;
	Out.V0 = float(Y + 1) / S;
	Out.U1 = float(X + 1 + W) / S;
	Out.V1 = float(Y + 1 + H) / S;
	Out.AtlasSlice = Slice;
	return true;
}

void UVessaUIFontData_FreeTypeRender::StoreCoverageResult(const FCoverageKey& Key, bool bRastered, const VessaUI::FVessaCoverageGlyph& Bitmap)
{
	FCoverageEntry Entry;
	// Failures are stored too, so a glyph that cannot be rastered or placed is not tried again at
	// each lookup.
	Entry.bFailed = !bRastered || !InsertCoverageBitmap(Bitmap, Entry.Glyph);
	CoverageGlyphs.Add(Key, Entry);
}

// False means this glyph has no coverage raster to draw. True with bPending set means ask again
// later, as Out holds no measures yet; true without it means Out is complete.
bool UVessaUIFontData_FreeTypeRender::GetCoverageCharData(int32 FontIndex, uint32 GlyphIndex, int32 PixelSize, uint8 Flags, FVessaCoverageGlyph& Out)
{
	FVessaUIStats::AddCounter(EVessaUIStatCounter::CoverageGlyphLookups, 1);
	Out = FVessaCoverageGlyph();
	if (PixelSize <= 0 || FontIndex < 0 || !UsesSmallTextCoverage())
	{
		return false;
	}
	uint8 Hinting = 0;
	float BoldRatio = 0.f, ItalicShear = 0.f;
	GetCoverageStyle(Hinting, BoldRatio, ItalicShear);
	if (Flags & 4)
	{
		Hinting = 2; // None, as the raster request counts the hinting modes
	}
	// The key takes the hinting after the flag has overridden it. Bold ratio and shear are not in
	// the key, so entries made with old values have to be forgotten when those change.
	const FCoverageKey Key{uint32(FontIndex), GlyphIndex, PixelSize, Flags, Hinting};
	if (const FCoverageEntry* Entry = CoverageGlyphs.Find(Key))
	{
		if (Entry->bFailed)
		{
			return false;
		}
		Out = Entry->Glyph;
		return true;
	}
	if (PendingCoverageGlyphs.Contains(Key))
	{
		Out.bPending = 1;
		return true;
	}
	FT_Face IndexFace = GetFace(FontIndex);
	if (!IndexFace || !FT_IS_SCALABLE(IndexFace) || FT_HAS_COLOR(IndexFace))
	{
		// Remembered: this face is not asked again until coverage glyphs are next forgotten.
		CoverageGlyphs.Add(Key, FCoverageEntry{FVessaCoverageGlyph(), true});
		return false;
	}
	if (IsCoverageOverBudget())
	{
		RecycleRetiredCoverageCells();
		if (IsCoverageOverBudget())
		{
			// Nothing is stored under Key, so a later lookup starts afresh once cells have come
			// back.
			bCoverageOverBudget = true;
			AddToCoverageMaintenance();
			Out.bPending = 1;
			return true;
		}
	}
	FVessaCoverageRasterRequest Raster;
	Raster.Size = PixelSize;
	Raster.Hinting = Hinting;
	// PixelSize counts 64ths of a pixel: 832 is 13 pixels, and a BoldRatio of 0.04 then gives a
	// strength of 0.52.
	Raster.Bold = (Flags & 1) ? float(PixelSize) / 64.f * BoldRatio : 0.f;
	Raster.Slant = (Flags & 2) ? ItalicShear : 0.f;
	// The test order matters: the budget is spent only when rasters may be queued. With queueing
	// off, glyphs are rastered here without a limit.
	if (VessaUISettings::IsAsyncGlyphRasterization() && !TryConsumeCoverageSyncBudget())
	{
		TSharedPtr<FVessaGlyphRasterQueue> Queue = GetRasterQueue();
		// Without a queue that has entries for this face, the glyph is rastered below even though
		// the budget is spent.
		if (Queue.IsValid() && Queue->HasEntriesFor(uint32(FontIndex)))
		{
			FVessaGlyphRasterRequest Request;
			Request.Kind = 1;
			Request.FaceSlot = uint32(FontIndex);
			Request.GlyphIndex = GlyphIndex;
			Request.FileSize = float(PixelSize) / 64.f;
			Request.FileValue = float(Flags);
			Request.Coverage = Raster;
			Queue->Enqueue(Request);
			// Keeps later lookups from queueing the same glyph twice.
			PendingCoverageGlyphs.Add(Key);
			AddToRasterRequests();
			FVessaUIStats::AddCounter(EVessaUIStatCounter::CoverageJobs, 1);
			Out.bPending = 1;
			return true;
		}
	}
	FVessaUIStats::AddCounter(EVessaUIStatCounter::CoverageRastersSync, 1);
	VessaUI::FVessaCoverageGlyph Bitmap;
	const bool bRastered = VessaUI::RenderCoverageGlyph(IndexFace, GlyphIndex, Raster, Bitmap);
	StoreCoverageResult(Key, bRastered, Bitmap);
	// Read back because a good raster may still have failed to find room in the atlas.
	const FCoverageEntry& Stored = CoverageGlyphs[Key];
	if (Stored.bFailed)
	{
		return false;
	}
	Out = Stored.Glyph;
	return true;
}

void UVessaUIFontData_FreeTypeRender::ForgetCoverageState()
{
	// Cells in use, retired batches and the generation are left as they are here; only glyph
	// records and flags are cleared.
	CoverageGlyphs.Empty();
	PendingCoverageGlyphs.Empty();
	bCoverageRetiredRecently = false;
	CoverageCellLimitOverride = 0;
	bCoverageChanged = false;
	RetiredRecentlyFonts().Remove(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
}

bool UVessaUIFontData_FreeTypeRender::HasCoverageChangesToAnnounce(const UWorld* World)
{
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : CoverageMaintenanceFonts())
	{
		const UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		// A requested retirement counts as a change already, because the tick that carries it out
		// also broadcasts it.
		if (!Font || !(Font->bCoverageChanged || Font->bCoverageRetireRequested)) continue;
		if (!World || Font->RenderTextArray.ContainsByPredicate([World](const TWeakObjectPtr<UVessaText>& Text) {
				return Text.IsValid() && Text->GetWorld() == World;
			}))
		{
			return true;
		}
	}
	return false;
}

namespace
{
// Whether a font with these texts draws in the world (any world without one).
bool CoverageGlyphsDrawnInWorld(const TArray<TWeakObjectPtr<UVessaText>>& Texts, const UWorld* World)
{
	return !World || Texts.ContainsByPredicate([World](const TWeakObjectPtr<UVessaText>& Text) {
		return Text.IsValid() && Text->GetWorld() == World;
	});
}
}

bool UVessaUIFontData_FreeTypeRender::HasCoverageWaitingForCells(const UWorld* World)
{
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : CoverageMaintenanceFonts())
	{
		const UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		if (Font && Font->bCoverageOverBudget && CoverageGlyphsDrawnInWorld(Font->RenderTextArray, World)) return true;
	}
	return false;
}

// For use after the frame is drawn: passing true also frees batches retired in this frame, though
// generations that texts still reference stay held. The result can be true while a font remains
// over budget.
bool UVessaUIFontData_FreeTypeRender::ReleaseCoverageCellsOfDrawnFrame(const UWorld* World)
{
	bool bReleased = false;
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : CoverageMaintenanceFonts().Array())
	{
		UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		if (!Font || !Font->bCoverageOverBudget || !CoverageGlyphsDrawnInWorld(Font->RenderTextArray, World)) continue;
		bReleased |= Font->RecycleRetiredCoverageCells(true);
		if (!Font->IsCoverageOverBudget())
		{
			// The texts waiting for cells ask again once the tick announces the change.
			Font->bCoverageOverBudget = false;
			Font->bCoverageChanged = true;
		}
	}
	return bReleased;
}

void UVessaUIFontData_FreeTypeRender::TickCoverageMaintenance()
{
	const TArray<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Recent = RetiredRecentlyFonts().Array();
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Recent)
	{
		UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		if (!Font)
		{
			RetiredRecentlyFonts().Remove(Weak);
		}
		else if (Font->PendingCoverageGlyphs.Num() == 0 && Font->CoverageRetireFrame + 1 < GFrameCounter)
		{
			// Retired in frame 10, a font gets here in frame 12 at the earliest, and later if
			// glyphs are still pending.
			Font->bCoverageRetiredRecently = false;
			RetiredRecentlyFonts().Remove(Weak);
		}
	}
	// The set is taken out first because listeners of the broadcast below may add fonts to the
	// shared one during this loop.
	const FFontSet Maintained = std::move(CoverageMaintenanceFonts());
	CoverageMaintenanceFonts().Empty();
	FFontSet Kept;
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Maintained)
	{
		UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		if (!Font)
		{
			continue;
		}
		if (Font->bCoverageRetireRequested)
		{
			Font->RetireCoverageCells();
		}
		if (Font->bCoverageOverBudget)
		{
			// A batch retired just above carries this frame's number, so it is not recycled until
			// a later call.
			Font->RecycleRetiredCoverageCells();
			if (Font->IsCoverageOverBudget())
			{
				Kept.Add(Weak);
			}
			else
			{
				Font->bCoverageOverBudget = false;
				Font->bCoverageChanged = true;
			}
		}
		if (Font->bCoverageChanged)
		{
			// Cleared before the broadcast, so a change raised by a listener is not lost.
			Font->bCoverageChanged = false;
			Font->OnFontEffectsChanged.Broadcast();
		}
	}
	// A broadcast may have asked for more maintenance already: both stay.
	CoverageMaintenanceFonts().Append(Kept);
}
