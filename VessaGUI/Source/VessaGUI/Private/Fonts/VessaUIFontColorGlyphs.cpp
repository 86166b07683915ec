// Colour glyphs and the background raster queue of the FreeType font: colour rasters at
// quantised sizes scaled to the size asked for, the per-frame budget of synchronous rasters, and
// the placing of finished background results.
#include "Fonts/VessaUIFontData_FreeTypeRender.h"

#include "Core/VessaUISettings.h"
#include "CoreGlobals.h"
#include "Fonts/VessaGlyphRasterQueue.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace
{
// Unscaled, unhinted, no bitmaps, transforms ignored.
constexpr FT_Int32 OutlineProbeLoadFlagsUIFontColorGlyphs = 0x80B;

// Fonts with queued glyphs, shared by the functions that tick, count and wait for them. The
// pointers are weak, so waiting work does not keep a font alive.
TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>>& RasterRequestFonts()
{
	static TSet<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Set;
	return Set;
}

// A drawn glyph takes its raster size and advance; a blank one (a space) takes no atlas room, and
// one the atlas has no room for leaves Placed as it was.
template <typename InsertType>
void PlaceDrawnColorGlyph(const FVessaColorGlyph& Glyph, FVessaUICharData Drawn, FVessaUICharData& Placed, InsertType&& Insert)
{
	// Drawn is passed by value, so it can be filled in freely even when the caller passes the same
	// variable for Drawn and Placed, as the strike path does.
	Drawn.ColorRasterSize = Glyph.Size;
	Drawn.Advance = Glyph.Advance;
	if (Glyph.Width < 1 || Glyph.Height < 1)
	{
		Drawn.BearingX = Glyph.Left;
		Drawn.BearingY = Glyph.Top;
		Placed = Drawn;
	}
	else if (Insert(Drawn))
	{
		Placed = Drawn;
	}
}

// Cached glyphs keep their raster size; an answer is scaled to the size asked for.
FVessaUICharData ScaleColorGlyphToSize(FVessaUICharData Answer, float Size)
{
	// A glyph rastered at 32 and asked for at 24 scales by 0.75, so a width of 40 becomes 30. The
	// atlas coordinates stay, as the image is the same. A raster size of 0 gives zero metrics
	// instead of a division by zero.
	const float Scale = Answer.ColorRasterSize > 0.f ? Size / Answer.ColorRasterSize : 0.f;
	Answer.Width *= Scale;
	Answer.Height *= Scale;
	Answer.BearingX *= Scale;
	Answer.BearingY *= Scale;
	Answer.Advance *= Scale;
	return Answer;
}
}

void UVessaUIFontData_FreeTypeRender::AddToRasterRequests()
{
	RasterRequestFonts().Add(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
}

// With the queue gone, results for the pending keys cannot arrive. Leaving the keys would make
// later lookups answer pending without requesting anything.
void UVessaUIFontData_FreeTypeRender::ForgetRasterWork()
{
	DropRasterQueue();
	PendingFieldGlyphs.Empty();
	PendingColorGlyphs.Empty();
	PendingCoverageGlyphs.Empty();
	RasterRequestFonts().Remove(TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>(this));
}

// The count is static, so all fonts draw on one budget per frame. A true answer spends a unit,
// which is why callers check their cache and pending set first. With a budget of 4, the fifth call
// in a frame returns false.
bool UVessaUIFontData_FreeTypeRender::TryConsumeSyncGlyphBudget()
{
	static uint64 Frame = 0;
	static int32 Count = 0;
	if (Frame != GFrameCounter)
	{
		Frame = GFrameCounter;
		Count = 0;
	}
	if (Count < VessaUISettings::GetAsyncGlyphSyncBudgetPerFrame())
	{
		++Count;
		return true;
	}
	return false;
}

// Creates the queue on first need. The result can be null when no face could be registered, and
// the next call then tries again.
TSharedPtr<FVessaGlyphRasterQueue> UVessaUIFontData_FreeTypeRender::GetRasterQueue()
{
	CheckDependencies();
	if (RasterQueue.IsValid())
	{
		return RasterQueue;
	}
	// Every slot is registered once, now: the worker reads the bytes in place for the queue's life.
	TSharedPtr<FVessaGlyphRasterQueue> Queue = MakeShared<FVessaGlyphRasterQueue>();
	bool bAny = false;
	// Covers the chain and the style fonts after it. Indices without a font or face are skipped,
	// so callers ask HasEntriesFor before queueing.
	for (int32 Index = 0; Index <= GetStyleFontBaseIndex() + 2; ++Index)
	{
		UVessaUIFontData_FreeTypeRender* Font = ResolveFontIndex(Index);
		if (!Font || !GetFace(Index))
		{
			continue;
		}
		TSharedPtr<const TArray<uint8>> Bytes = Font->GetSharedFontBytes();
		if (Bytes.IsValid())
		{
			// The slot number is the font index, which lets ProcessRasterResults turn FaceSlot
			// back into a font.
			Queue->RegisterFace(uint32(Index), Bytes, Font->FontFace);
			bAny = true;
		}
	}
	if (bAny)
	{
		RasterQueue = Queue;
	}
	return RasterQueue;
}

// Classifies a glyph once and remembers it until ClearHasGlyphCache, which HasGlyph calls when a
// face of the chain changes.
int32 UVessaUIFontData_FreeTypeRender::GetGlyphColorKind(int32 FontIndex, uint32 GlyphIndex)
{
	// The font fills the upper 32 bits and the glyph the lower: font 2 with glyph 5 is
	// 0x0000000200000005, so no two pairs collide.
	const uint64 Key = (uint64(uint32(FontIndex)) << 32) | GlyphIndex;
	if (const int32* Known = ColorKinds.Find(Key))
	{
		return *Known;
	}
	const int32 Kind = VessaUI::ClassifyColorGlyph(GetFace(FontIndex), GlyphIndex);
	ColorKinds.Add(Key, Kind);
	return Kind;
}

// Stands in for a glyph the worker has yet to finish: no image, but an advance, so that text can
// be laid out meanwhile.
FVessaUICharData UVessaUIFontData_FreeTypeRender::MakePendingCharData(int32 FontIndex, uint32 GlyphIndex, float Size, bool bBold)
{
	FVessaUICharData Data;
	Data.FontIndex = FontIndex;
	Data.GlyphIndex = GlyphIndex;
	Data.bPending = 1;
	FT_Face IndexFace = GetFace(FontIndex);
	if (!IndexFace)
	{
		return Data;
	}
	if (IsColorFontIndex(FontIndex))
	{
		const int32 Kind = GetGlyphColorKind(FontIndex, GlyphIndex);
		if (Kind == 1 || Kind == 2)
		{
			Data.bColor = 1;
			Data.Advance = GetLinearAdvance(FontIndex, GlyphIndex, Size);
			return Data;
		}
	}
	if (FT_Load_Glyph(IndexFace, GlyphIndex, OutlineProbeLoadFlagsUIFontColorGlyphs) == 0 && IndexFace->units_per_EM != 0)
	{
		// 600 units of 1000 at size 20 give 12; with a bold ratio of 0.05, bold text then gets 13.
		Data.Advance = float(double(Size) / IndexFace->units_per_EM * double(IndexFace->glyph->advance.x));
		if (bBold)
		{
			Data.Advance += GetBoldRatio() * Size;
		}
	}
	return Data;
}

// The entry cached for a colour glyph that has no image. Its advance is taken at the raster size,
// because ScaleColorGlyphToSize later multiplies it by Size / ColorRasterSize; the minimum of 1
// keeps that divisor positive.
FVessaUICharData UVessaUIFontData_FreeTypeRender::MakeAdvanceOnlyColorCharData(int32 FontIndex, uint32 GlyphIndex, int32 RasterSize)
{
	FVessaUICharData Data;
	Data.FontIndex = FontIndex;
	Data.GlyphIndex = GlyphIndex;
	Data.bColor = 1;
	Data.ColorRasterSize = float(FMath::Max(RasterSize, 1));
	Data.Advance = GetLinearAdvance(FontIndex, GlyphIndex, Data.ColorRasterSize);
	return Data;
}

// Places a bitmap in the atlas and fills in its metrics and coordinates. Advance and raster size
// are written even when it returns false, so callers must use OutCharData only on true.
bool UVessaUIFontData_FreeTypeRender::InsertBorderedBitmap(const FVessaColorGlyph& Bitmap, FVessaUICharData& OutCharData)
{
	if (!Texture)
	{
		ResetAtlas();
	}
	OutCharData.Advance = Bitmap.Advance;
	OutCharData.bColor = 1;
	OutCharData.ColorRasterSize = Bitmap.Size;
	if (Bitmap.Size <= 0.f)
	{
		return false;
	}
	const int32 Width = Bitmap.Width;
	const int32 Height = Bitmap.Height;
	// A blank glyph (a space of a colour face) is drawn by its advance alone.
	if (Width <= 0 || Height <= 0)
	{
		return true;
	}
	const uint8* Texels = Bitmap.Pixels.GetData();
	// Compared in 64 bits so that large dimensions cannot wrap, and checked because the row copies
	// below read Width * Height * 4 bytes.
	if (!Texels || int64(Bitmap.Pixels.Num()) < int64(Width) * Height * 4)
	{
		return false;
	}
	const int32 C = FMath::Min(GetAtlasCellSize(), GetAtlasSliceSize());
	// The border takes one texel on each side: in a cell of 256, the largest image is 254 wide.
	if (Width + 2 > C || Height + 2 > C)
	{
		return false;
	}
	int32 Slice = 0, X = 0, Y = 0;
	if (!AllocateAtlasRect(0, Width + 2, Height + 2, Slice, X, Y))
	{
		return false;
	}
	if (!WriteBorderedBitmap(Slice, X, Y, Width, Height, Texels))
	{
		return false;
	}
	const float S = float(GetAtlasSliceSize());
	OutCharData.Width = float(Width);
	OutCharData.Height = float(Height);
	OutCharData.BearingX = Bitmap.Left;
	OutCharData.BearingY = Bitmap.Top;
	// Coordinates cover the image without its border. With X = 10, Width = 30 and a slice of 1024,
	// U runs from 11/1024 to 41/1024, while the reserved cell spans 10 to 42.
	OutCharData.U0 = float(X + 1) / S;
	OutCharData.V0 = float(Y + 1) / S;
	OutCharData.U1 = float(X + 1 + Width) / S;
	OutCharData.V1 = float(Y + 1 + Height) / S;
	OutCharData.AtlasSlice = Slice;
	return true;
}

bool UVessaUIFontData_FreeTypeRender::WriteBorderedBitmap(int32 Slice, int32 X, int32 Y, int32 Width, int32 Height, const uint8* Texels)
{
	// The border stays empty so that bilinear sampling at the edge reads nothing of a neighbour.
	TArray<uint8> Bordered;
	Bordered.SetNumZeroed((Width + 2) * (Height + 2) * 4);
	for (int32 Row = 0; Row < Height; ++Row)
	{
		// Skips the top border row and one texel on the left. For Width 3 a bordered row has 5
		// texels, so the first source row lands at byte (5 + 1) * 4 = 24.
		std::memcpy(Bordered.GetData() + (int64(Row + 1) * (Width + 2) + 1) * 4, Texels + int64(Row) * Width * 4, size_t(Width) * 4);
	}
	return WriteAtlasPixels(X, Y, Slice, Width + 2, Height + 2, (Width + 2) * 4, 4, Bordered);
}

// Nearby sizes share one raster at the quantised size R. The map stores metrics at that size, and
// each answer is a scaled copy, so a new Size with the same R needs no new raster.
FVessaUICharData UVessaUIFontData_FreeTypeRender::GetColorGlyphCharData(int32 FontIndex, uint32 GlyphIndex, float Size)
{
	const int32 R = VessaUI::QuantizeColorGlyphSize(Size);
	const FColorKey Key{uint32(FontIndex), GlyphIndex, R};
	const FVessaUICharData* Entry = ColorGlyphs.Find(Key);
	if (!Entry)
	{
		// Tested before the budget, so asking again for a waiting glyph neither spends budget nor
		// queues it twice.
		if (PendingColorGlyphs.Contains(Key))
		{
			return MakePendingCharData(FontIndex, GlyphIndex, Size, false);
		}
		if (VessaUISettings::IsAsyncGlyphRasterization() && !TryConsumeSyncGlyphBudget())
		{
			TSharedPtr<FVessaGlyphRasterQueue> Queue = GetRasterQueue();
			if (Queue.IsValid() && Queue->HasEntriesFor(uint32(FontIndex)))
			{
				FVessaGlyphRasterRequest Request;
				Request.Kind = 2;
				Request.FaceSlot = uint32(FontIndex);
				Request.GlyphIndex = GlyphIndex;
				Request.FileSize = Size;
				// PixelSize must be the R of the key: ProcessRasterResults rebuilds the key from
				// it, and FileSize plays no part there.
				Request.Color.PixelSize = R;
				Request.Color.MarginRatio = GetFieldPaddingRatio();
				Queue->Enqueue(Request);
				PendingColorGlyphs.Add(Key);
				AddToRasterRequests();
				return MakePendingCharData(FontIndex, GlyphIndex, Size, false);
			}
		}
		FVessaColorGlyph Glyph;
		// Starts as the advance-only entry, so a failed render or a full atlas leaves a usable
		// answer to cache.
		FVessaUICharData Placed = MakeAdvanceOnlyColorCharData(FontIndex, GlyphIndex, R);
		if (VessaUI::RenderColorGlyph(GetFace(FontIndex), GlyphIndex, FVessaColorRasterRequest{R, GetFieldPaddingRatio()}, Glyph) && Glyph.Size > 0.f)
		{
			FVessaUICharData Drawn;
			Drawn.FontIndex = FontIndex;
			Drawn.GlyphIndex = GlyphIndex;
			Drawn.bColor = 1;
			PlaceDrawnColorGlyph(Glyph, Drawn, Placed, [this, &Glyph](FVessaUICharData& Cell)
				{ return InsertBorderedBitmap(Glyph, Cell); });
		}
		// Failures stay advance-only until the next atlas reset.
		Entry = &ColorGlyphs.Add(Key, Placed);
	}
	FVessaUICharData Answer = ScaleColorGlyphToSize(*Entry, Size);
	Answer.bColor = 1;
	return Answer;
}

// Bitmap glyphs of faces without colour. They share the ColorGlyphs map with colour glyphs;
// LookupGlyph sends a face down one path or the other, so the keys do not clash.
FVessaUICharData UVessaUIFontData_FreeTypeRender::GetStrikeGlyphCharData(int32 FontIndex, uint32 GlyphIndex, float Size)
{
	const int32 R = VessaUI::QuantizeColorGlyphSize(Size);
	const FColorKey Key{uint32(FontIndex), GlyphIndex, R};
	const FVessaUICharData* Entry = ColorGlyphs.Find(Key);
	if (!Entry)
	{
		// Copying a strike costs less than handing it to the worker: always done here.
		FVessaUICharData Placed;
		Placed.FontIndex = FontIndex;
		Placed.GlyphIndex = GlyphIndex;
		Placed.bColor = 1;
		// Marks the image as one to be drawn in the text's colour, unlike a colour glyph.
		Placed.bTextColored = 1;
		// Set before rendering so that a cached failure also has a raster size to scale by.
		Placed.ColorRasterSize = float(R);
		FVessaColorGlyph Glyph;
		if (VessaUI::RenderStrikeGlyph(GetFace(FontIndex), GlyphIndex, FVessaColorRasterRequest{R, GetFieldPaddingRatio()}, Glyph) && Glyph.Size > 0.f)
		{
			PlaceDrawnColorGlyph(Glyph, Placed, Placed, [this, &Glyph](FVessaUICharData& Cell)
				{ return InsertBorderedBitmap(Glyph, Cell); });
		}
		// Failures stay advance-less until the next atlas reset, as colour glyphs do.
		Entry = &ColorGlyphs.Add(Key, Placed);
	}
	return ScaleColorGlyphToSize(*Entry, Size);
}

// Collects what the worker has finished: each result leaves its pending set and is filed in the
// cache of its kind. Field and colour glyphs are announced together at the end; coverage glyphs
// are handed to coverage maintenance instead.
void UVessaUIFontData_FreeTypeRender::ProcessRasterResults()
{
	CheckDependencies();
	if (!RasterQueue.IsValid())
	{
		// Without a queue nothing will answer these keys, so they are dropped and the next lookup
		// can request the glyphs again.
		PendingFieldGlyphs.Empty();
		PendingColorGlyphs.Empty();
		PendingCoverageGlyphs.Empty();
		return;
	}
	TArray<FVessaGlyphRasterResult> Results;
	RasterQueue->TakeFinished(Results);
	bool bAnnounce = false;
	for (FVessaGlyphRasterResult& Result : Results)
	{
		const FVessaGlyphRasterRequest& R = Result.Request;
		if (R.Kind == 2)
		{
			const FColorKey Key{R.FaceSlot, R.GlyphIndex, R.Color.PixelSize};
			PendingColorGlyphs.Remove(Key);
			// An entry already present is kept, as text may be using its atlas cell.
			if (ColorGlyphs.Contains(Key))
			{
				continue;
			}
			const FVessaColorGlyph& Glyph = Result.Color;
			FVessaUICharData Placed;
			Placed.FontIndex = int32(R.FaceSlot);
			Placed.GlyphIndex = R.GlyphIndex;
			Placed.bColor = 1;
			Placed.ColorRasterSize = Glyph.Size;
			// A blank glyph has no pixels and so takes the advance-only entry, just as a failure
			// does.
			const bool bPlaced = Result.bSuccess && Glyph.Pixels.Num() > 0
				&& InsertBorderedBitmap(Glyph, Placed);
			ColorGlyphs.Add(Key, bPlaced ? Placed : MakeAdvanceOnlyColorCharData(int32(R.FaceSlot), R.GlyphIndex, R.Color.PixelSize));
			bAnnounce = true;
		}
		else if (R.Kind == 1)
		{
			// Built from the request alone, so it matches the key the glyph was queued under.
			const FCoverageKey Key{R.FaceSlot, R.GlyphIndex, R.Coverage.Size, uint8(R.FileValue), R.Coverage.Hinting};
			PendingCoverageGlyphs.Remove(Key);
			if (!CoverageGlyphs.Contains(Key))
			{
				StoreCoverageResult(Key, Result.bSuccess && Result.Coverage.Pixels.Num() > 0, Result.Coverage);
			}
			bCoverageChanged = true;
			AddToCoverageMaintenance();
		}
		else if (R.Kind == 0)
		{
			const bool bBold = R.FileValue != 0.f;
			// Has to equal the key made in LookupGlyph, including size 0 for size-independent
			// kinds; otherwise the glyph would stay pending.
			PendingFieldGlyphs.Remove(FFieldKey{R.FaceSlot, R.GlyphIndex, IsSizeIndependent() ? 0.f : R.FileSize, uint8(bBold)});
			if (!Result.bSuccess)
			{
				bAnnounce = true;
				continue;
			}
			FVessaUICharData Cached;
			if (FindCachedCharData(int32(R.FaceSlot), R.GlyphIndex, R.FileSize, bBold, Cached))
			{
				continue;
			}
			// The area is in square texels, so overlaps of less than one texel are not reported.
			if (Result.Sdf.OverlapArea >= 1.f)
			{
				ReportOverlappingContours(int32(R.FaceSlot), R.GlyphIndex, Result.Sdf.OverlapArea);
			}
			FVessaGlyphImage Image;
			Image.Width = float(Result.Sdf.Width);
			Image.Height = float(Result.Sdf.Height);
			Image.BearingX = Result.Sdf.Left;
			Image.BearingY = Result.Sdf.Top;
			Image.Advance = Result.Sdf.Advance;
			Image.BytesPerTexel = 4;
			// The pixels are moved out, not copied; the result is not used after this.
			Image.Texels = std::move(Result.Sdf.Pixels);
			// An empty field (a space) is a finished glyph too: it places its advance.
			FVessaUICharData Placed;
			Placed.FontIndex = int32(R.FaceSlot);
			Placed.GlyphIndex = R.GlyphIndex;
			if (InsertPaddedGlyph(Image, Placed))
			{
				AddCachedCharData(int32(R.FaceSlot), R.GlyphIndex, R.FileSize, bBold, Placed);
				bAnnounce = true;
			}
		}
	}
	// One broadcast after the loop, so listeners find the whole batch placed when they look their
	// glyphs up again.
	if (bAnnounce)
	{
		OnGlyphsRasterized.Broadcast();
	}
}

// Collects results for all waiting fonts and lets go of those that are done.
void UVessaUIFontData_FreeTypeRender::TickRasterRequests()
{
	// Iterates over a copy: the loop removes entries, and listeners to a font's broadcast may look
	// up glyphs and add fonts to the set.
	const TArray<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Fonts = RasterRequestFonts().Array();
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Fonts)
	{
		UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		if (Font)
		{
			Font->ProcessRasterResults();
		}
		// Tested after processing, so a font that queued new glyphs during its broadcast stays
		// listed. Fonts that no longer exist are removed here too.
		if (!Font || (Font->PendingFieldGlyphs.Num() == 0 && Font->PendingColorGlyphs.Num() == 0 && Font->PendingCoverageGlyphs.Num() == 0))
		{
			RasterRequestFonts().Remove(Weak);
		}
	}
}

// Counts glyphs still waiting, for one world or, with a null World, for all fonts. A font with any
// text in the world counts in full, including glyphs that text elsewhere asked for.
int32 UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount(const UWorld* World)
{
	int32 Count = 0;
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : RasterRequestFonts())
	{
		const UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		if (!Font)
		{
			continue;
		}
		const bool bDrawnThere = !World || Font->RenderTextArray.ContainsByPredicate([World](const TWeakObjectPtr<UVessaText>& Text) {
			return Text.IsValid() && Text->GetWorld() == World;
		});
		if (bDrawnThere)
		{
			Count += Font->PendingFieldGlyphs.Num() + Font->PendingColorGlyphs.Num() + Font->PendingCoverageGlyphs.Num();
		}
	}
	return Count;
}

// Blocks until the workers stop or Deadline passes, and returns false in the latter case. Deadline
// is a point in FPlatformTime::Seconds, not a duration, so all fonts share it. Nothing is placed
// here; finished results still wait for ProcessRasterResults.
bool UVessaUIFontData_FreeTypeRender::WaitForRasterWorkers(double Deadline)
{
	const TArray<TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>> Fonts = RasterRequestFonts().Array();
	for (const TWeakObjectPtr<UVessaUIFontData_FreeTypeRender>& Weak : Fonts)
	{
		UVessaUIFontData_FreeTypeRender* Font = Weak.Get();
		// Held here: a font dropping its queue meanwhile must not free it under the test below.
		const TSharedPtr<FVessaGlyphRasterQueue> Queue = Font ? Font->RasterQueue : nullptr;
		while (Queue.IsValid() && Queue->IsWorkerRunning())
		{
			// Tested before sleeping, so a deadline already past returns at once if a worker is
			// still running.
			if (FPlatformTime::Seconds() >= Deadline)
			{
				return false;
			}
			FPlatformProcess::Sleep(0.001f);
		}
	}
	return true;
}
