/*
 * Turns single glyphs of an opened FreeType face into pixels: grayscale coverage at four subpixel
 * shifts for outlines, and BGRA pictures for bitmap strikes and colour layers. The picture routes
 * share one path: a strike or layer glyph is loaded, its slot is copied into a packed bitmap, and
 * that copy is reduced and given a margin. The working state is the face itself, whose active size
 * and single glyph slot most of these functions overwrite. Slot values must therefore be read
 * before the next load, and two threads must not use one face at once. The render functions reset
 * their output first and leave it empty when they return false.
 */
#include "Fonts/VessaGlyphRasterServices.h"

#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUISettings.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "Tasks/Task.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_COLOR_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Keeps byte counts within int32: 4096 * 4096 * 4 is 67108864.
constexpr int32 MaxColorBitmapSize = 4096;
// One less than the height limit, because RenderCoverageGlyph adds a column for its shifted
// passes.
constexpr int32 MaxCoverageWidth = 1023;
constexpr int32 MaxCoverageHeight = 1024;
#ifdef FT_LOAD_NO_SVG
constexpr FT_Int32 NoSvg = FT_LOAD_NO_SVG;
#else
// This FreeType has no such flag; an SVG slot is refused after the load instead.
constexpr FT_Int32 NoSvg = 0;
#endif

// Converts 26.6 units to whole pixels, rounding down. Integer division truncates toward zero, so
// negatives are handled apart: -65 gives -((65 + 63) / 64) = -2, where a plain division would give
// -1.
FT_Long FloorDiv64(FT_Pos V)
{
	return V >= 0 ? V / 64 : -((-V + 63) / 64);
}

// Rounds up instead: 65 gives 128 / 64 = 2, and -65 gives -(65 / 64) = -1.
FT_Long CeilDiv64(FT_Pos V)
{
	return V >= 0 ? (V + 63) / 64 : -((-V) / 64);
}

// With a null buffer and a zero length, FreeType reports the table's size instead of copying it. A
// missing table and an empty one both come back as 0; HasSfntTable tells them apart.
FT_ULong SfntTableLength(FT_Face Face, FT_ULong Tag)
{
	FT_ULong Length = 0;
	return FT_Load_Sfnt_Table(Face, Tag, 0, nullptr, &Length) == 0 ? Length : 0;
}

bool HasSfntTable(FT_Face Face, FT_ULong Tag)
{
	FT_ULong Length = 0;
	return FT_Load_Sfnt_Table(Face, Tag, 0, nullptr, &Length) == 0;
}

// Returns an empty array for a table that is missing, empty, unreadable or too long for an int32
// count, so callers need no separate error check.
TArray<uint8> LoadSfntTable(FT_Face Face, FT_ULong Tag)
{
	TArray<uint8> Bytes;
	const FT_ULong Length = SfntTableLength(Face, Tag);
	if (Length > 0 && Length < FT_ULong(INT32_MAX))
	{
		Bytes.SetNumUninitialized(int32(Length));
		FT_ULong Read = Length;
		if (FT_Load_Sfnt_Table(Face, Tag, 0, Bytes.GetData(), &Read) != 0)
		{
			Bytes.Reset();
		}
	}
	return Bytes;
}

// Whether the face's own hinter is better left to the auto-hinter: TrueType programs known to
// hint badly at the sizes small text uses.
bool PrefersAutohinter(FT_Face Face, int32 Size26Dot6)
{
	// Only outlines from a glyf table carry TrueType programs; other faces keep their own hinter.
	if (!FT_IS_SFNT(Face) || SfntTableLength(Face, TTAG_glyf) == 0)
	{
		return false;
	}
	const TT_Header* Head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(Face, FT_SFNT_HEAD));
	// Bit 3 of the head flags asks for whole pixel sizes, so the face's own hinting would not
	// match a fractional one. 13.5 pixels is 864 units, and 864 % 64 = 32 takes this branch.
	if ((Size26Dot6 % 64) != 0 && Head && (Head->Flags & (1 << 3)))
	{
		return true;
	}
	const bool bHasFpgm = HasSfntTable(Face, TTAG_fpgm);
	const FT_ULong FpgmLength = SfntTableLength(Face, TTAG_fpgm);
	// Presence is tested here, not length: a face with an empty fpgm table does not count as
	// lacking one.
	if (!bHasFpgm && SfntTableLength(Face, TTAG_prep) < 8)
	{
		return true;
	}
	const TT_MaxProfile* Maxp = static_cast<const TT_MaxProfile*>(FT_Get_Sfnt_Table(Face, FT_SFNT_MAXP));
	// The version check comes first because the shorter 0.5 form of maxp has no
	// maxSizeOfInstructions field. Zero there means that no glyph has instructions of its own.
	if (Maxp && Maxp->version >= 0x00010000 && Maxp->maxSizeOfInstructions == 0 && FpgmLength < 17)
	{
		return true;
	}
	for (const FT_ULong Tag : {FT_ULong(TTAG_prep), FT_ULong(TTAG_fpgm)})
	{
		const TArray<uint8> Program = LoadSfntTable(Face, Tag);
		if (VessaUI::ProgramHasInstctrl(Program.GetData(), Program.Num()))
		{
			return true;
		}
	}
	return false;
}

// A copy of a glyph slot that outlives the next load. Rows run from the top down with no padding,
// four bytes per pixel. Left and Top are whole pixels from the pen origin, Top counting upward.
// Zero width and height stand for a glyph without ink.
struct FSlotBitmap
{
	int32 Width = 0;
	int32 Height = 0;
	int32 Left = 0;
	int32 Top = 0;
	TArray<uint8> Pixels;
};

// Copies the slot's bitmap as BGRA; coverage modes become black with the coverage in alpha.
bool CopySlotBitmap(FT_GlyphSlot Slot, FSlotBitmap& Out)
{
	Out = FSlotBitmap();
	const FT_Bitmap& Bitmap = Slot->bitmap;
	Out.Left = Slot->bitmap_left;
	Out.Top = Slot->bitmap_top;
	// A blank glyph is a success, not an error: the offsets are already set, and the caller still
	// needs its advance.
	if (Bitmap.width == 0 || Bitmap.rows == 0 || !Bitmap.buffer)
	{
		return true;
	}
	if (Bitmap.width > unsigned(MaxColorBitmapSize) || Bitmap.rows > unsigned(MaxColorBitmapSize))
	{
		return false;
	}
	Out.Width = int32(Bitmap.width);
	Out.Height = int32(Bitmap.rows);
	// Zeroing matters for the coverage path below, which writes alpha alone and relies on the
	// colour bytes being 0.
	Out.Pixels.SetNumZeroed(Out.Width * Out.Height * 4);
	if (Bitmap.pixel_mode == FT_PIXEL_MODE_BGRA)
	{
		const int32 Pitch = std::abs(Bitmap.pitch);
		for (int32 Row = 0; Row < Out.Height; ++Row)
		{
			// A negative pitch means that rows are stored from the bottom up: with 10 rows, output
			// row 0 is read from stored row 9.
			const int32 Stored = Bitmap.pitch < 0 ? Out.Height - 1 - Row : Row;
			std::memcpy(Out.Pixels.GetData() + int64(Row) * Out.Width * 4, Bitmap.buffer + int64(Stored) * Pitch, size_t(Out.Width) * 4);
		}
		return true;
	}
	TArray<uint8> Coverage;
	Coverage.SetNumUninitialized(Out.Width);
	for (int32 Row = 0; Row < Out.Height; ++Row)
	{
		UVessaUIFontData_FreeTypeRender::CopyGlyphBitmapRowAsCoverage(Bitmap, Row, Coverage.GetData(), Out.Width);
		uint8* Destination = Out.Pixels.GetData() + int64(Row) * Out.Width * 4;
		for (int32 X = 0; X < Out.Width; ++X)
		{
			Destination[X * 4 + 3] = Coverage[X];
		}
	}
	return true;
}

// One axis of the area filter: Count source samples of Stride floats reduced by Scale into
// OutCount samples.
void BoxFilter(const float* Source, int32 Count, int32 Channels, int32 SourceStep, float* Destination, int32 OutCount, int32 DestinationStep,
	double Scale)
{
	for (int32 J = 0; J < OutCount; ++J)
	{
		for (int32 C = 0; C < Channels; ++C)
		{
			// The samples below are added to the destination, and FinishColorGlyph passes the same
			// uninitialised row buffer again for each source row.
			Destination[int64(J) * DestinationStep + C] = 0.f;
		}
	}
	for (int32 I = 0; I < Count; ++I)
	{
		const double Start = I * Scale;
		const double End = (I + 1) * Scale;
		for (int32 J = int32(std::floor(Start)); J < OutCount && J < End; ++J)
		{
			const double Overlap = std::min(End, double(J + 1)) - std::max(Start, double(J));
			if (J < 0 || Overlap <= 0.0)
			{
				continue;
			}
			for (int32 C = 0; C < Channels; ++C)
			{
				Destination[int64(J) * DestinationStep + C] += float(Overlap * Source[int64(I) * SourceStep + C]);
			}
		}
	}
}

// The bitmap with its margin, reduced by Scale when below 1.
bool FinishColorGlyph(const FSlotBitmap& Bitmap, double Scale, float Size, float MarginRatio, FVessaColorGlyph& Out)
{
	if (Bitmap.Width < 1 || Bitmap.Height < 1)
	{
		// Nothing drawn: only the advance counts.
		Out.Left = float(Bitmap.Left * Scale);
		Out.Top = float(Bitmap.Top * Scale);
		Out.Size = Size;
		return true;
	}
	// At least one pixel, plus the ratio's share: size 32 with ratio 0.1 gives 1 + 4 = 5. The cap
	// is applied before the conversion to int32, so a huge ratio cannot overflow it and is refused
	// by the size check below.
	const int32 Margin = 1 + int32(std::ceil(std::min(double(Size) * std::max(MarginRatio, 0.f), double(MaxColorBitmapSize))));
	int32 W = Bitmap.Width;
	int32 H = Bitmap.Height;
	if (Scale < 1.0)
	{
		// The small subtraction absorbs floating-point error: a product meant to be 20 that lands
		// a hair above it stays 20 instead of growing to 21. A tiny glyph still keeps one pixel.
		W = std::max(1, int32(std::ceil(W * Scale - 0.000001)));
		H = std::max(1, int32(std::ceil(H * Scale - 0.000001)));
	}
	if (W + 2 * Margin > MaxColorBitmapSize || H + 2 * Margin > MaxColorBitmapSize)
	{
		return false;
	}
	Out.Width = W + 2 * Margin;
	Out.Height = H + 2 * Margin;
	// The margin moves the top-left corner outward. At scale 1 with a margin of 5, Left 2 becomes
	// -3 and Top 20 becomes 25, since Top counts upward.
	Out.Left = float(Bitmap.Left * Scale - Margin);
	Out.Top = float(Bitmap.Top * Scale + Margin);
	Out.Size = Size;
	Out.Pixels.SetNumZeroed(Out.Width * Out.Height * 4);
	// Nothing is enlarged here. For a strike smaller than the request, callers pass a scale of 1
	// and the strike's own size, which ends up in Out.Size.
	if (Scale >= 1.0)
	{
		for (int32 Row = 0; Row < Bitmap.Height; ++Row)
		{
			std::memcpy(Out.Pixels.GetData() + (int64(Row + Margin) * Out.Width + Margin) * 4, Bitmap.Pixels.GetData() + int64(Row) * Bitmap.Width * 4,
				size_t(Bitmap.Width) * 4);
		}
		return true;
	}
	// Rows first, then columns; each source pixel adds its channels by its overlap. The source is
	// taken one row at a time and added into the reduced picture at once, so a strike as large as
	// a font may hold costs floats for the result and one row, not for the whole strike.
	TArray<float> SourceRow;
	SourceRow.SetNumUninitialized(Bitmap.Width * 4);
	TArray<float> ReducedRow;
	ReducedRow.SetNumUninitialized(W * 4);
	TArray<float> Columns;
	Columns.SetNumZeroed(W * H * 4);
	for (int32 Row = 0; Row < Bitmap.Height; ++Row)
	{
		const uint8* Pixels = Bitmap.Pixels.GetData() + int64(Row) * Bitmap.Width * 4;
		for (int32 I = 0; I < SourceRow.Num(); ++I)
		{
			SourceRow[I] = float(Pixels[I]);
		}
		// FreeType's BGRA is premultiplied by alpha, so the four channels can be averaged
		// independently without colour bleeding from transparent pixels.
		BoxFilter(SourceRow.GetData(), Bitmap.Width, 4, 4, ReducedRow.GetData(), W, 4, Scale);
		const double Start = Row * Scale;
		const double End = (Row + 1) * Scale;
		for (int32 J = int32(std::floor(Start)); J < H && J < End; ++J)
		{
			const double Overlap = std::min(End, double(J + 1)) - std::max(Start, double(J));
			if (J < 0 || Overlap <= 0.0)
			{
				continue;
			}
			float* Target = Columns.GetData() + int64(J) * W * 4;
			for (int32 I = 0; I < W * 4; ++I)
			{
				Target[I] += float(Overlap * ReducedRow[I]);
			}
		}
	}
	for (int32 Row = 0; Row < H; ++Row)
	{
		for (int32 X = 0; X < W; ++X)
		{
			for (int32 C = 0; C < 4; ++C)
			{
				const float V = Columns[(int64(Row) * W + X) * 4 + C];
				// Rounding happens once, after both axes, so errors do not build up between them.
				// The clamp catches sums that drift slightly past 255.
				Out.Pixels[(int64(Row + Margin) * Out.Width + X + Margin) * 4 + C] = uint8(std::clamp(std::lround(V), 0l, 255l));
			}
		}
	}
	return true;
}

// The glyph's colour layers blended in order into one premultiplied BGRA bitmap, as FreeType
// itself renders a colour-layer glyph: the palette selected on the face, black for the text
// colour entry, and layers naming a colour the palette lacks left out.
bool ComposeColorLayers(FT_Face Face, uint32 GlyphIndex, FT_Int32 LayerFlags, FSlotBitmap& Out)
{
	Out = FSlotBitmap();
	FT_Palette_Data PaletteData;
	FT_Color* Palette = nullptr;
	if (FT_Palette_Data_Get(Face, &PaletteData) != 0 || FT_Palette_Select(Face, 0, &Palette) != 0)
	{
		// Without a palette, layers in the text colour can still be drawn; those with any other
		// index are skipped below.
		Palette = nullptr;
		PaletteData.num_palette_entries = 0;
	}
	FT_Bitmap Composed;
	FT_Bitmap_Init(&Composed);
	FT_Vector ComposedOffset{0, 0};
	bool bOk = true;
	FT_LayerIterator Iterator{};
	// A null pointer makes FreeType start at the glyph's first layer; the iterator then carries
	// the position from call to call.
	Iterator.p = nullptr;
	FT_UInt LayerGlyph = 0, ColorIndex = 0;
	while (bOk && FT_Get_Color_Glyph_Layer(Face, GlyphIndex, &LayerGlyph, &ColorIndex, &Iterator))
	{
		FT_Color Color{0, 0, 0, 255};
		if (ColorIndex != 0xFFFF)
		{
			if (!Palette || ColorIndex >= PaletteData.num_palette_entries)
			{
				continue;
			}
			Color = Palette[ColorIndex];
		}
		// Each layer is loaded into the face's only slot and replaces the base glyph there, so
		// RenderColorGlyph has to load the base glyph again to read its advance.
		if (FT_Load_Glyph(Face, LayerGlyph, LayerFlags | FT_LOAD_RENDER) != 0 || Face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
		{
			bOk = false;
			break;
		}
		const FT_Bitmap& Layer = Face->glyph->bitmap;
		if (Layer.width > unsigned(MaxColorBitmapSize) || Layer.rows > unsigned(MaxColorBitmapSize))
		{
			bOk = false;
			break;
		}
		if (Layer.width == 0 || Layer.rows == 0)
		{
			continue;
		}
		// The slot gives whole pixels, while the blend expects 26.6 units. The blend enlarges the
		// composed bitmap and updates its offset as layers extend past it.
		const FT_Vector LayerOffset{FT_Pos(Face->glyph->bitmap_left) * 64, FT_Pos(Face->glyph->bitmap_top) * 64};
		bOk = FT_Bitmap_Blend(Face->glyph->library, &Layer, LayerOffset, &Composed, &ComposedOffset, Color) == 0;
	}
	// If no layer left any pixels, the buffer is still null: neither branch runs, and the result
	// is an empty picture with success.
	if (bOk && Composed.buffer && Composed.pixel_mode == FT_PIXEL_MODE_BGRA && Composed.width <= unsigned(MaxColorBitmapSize)
		&& Composed.rows <= unsigned(MaxColorBitmapSize))
	{
		Out.Width = int32(Composed.width);
		Out.Height = int32(Composed.rows);
		Out.Left = int32(ComposedOffset.x / 64);
		Out.Top = int32(ComposedOffset.y / 64);
		Out.Pixels.SetNumUninitialized(Out.Width * Out.Height * 4);
		const int32 Pitch = std::abs(Composed.pitch);
		for (int32 Row = 0; Row < Out.Height; ++Row)
		{
			const int32 Stored = Composed.pitch < 0 ? Out.Height - 1 - Row : Row;
			std::memcpy(Out.Pixels.GetData() + int64(Row) * Out.Width * 4, Composed.buffer + int64(Stored) * Pitch, size_t(Out.Width) * 4);
		}
	}
	else if (bOk && Composed.buffer)
	{
		bOk = false;
	}
	// Failures inside the loop use break instead of return so that they reach this release of the
	// composed buffer.
	FT_Bitmap_Done(Face->glyph->library, &Composed);
	return bOk;
}

// The result is in 26.6 units: a 109-pixel strike gives 6976. The index is not checked here, so
// callers must pass a valid one.
int32 StrikePpem(FT_Face Face, int32 Strike)
{
	return int32(Face->available_sizes[Strike].y_ppem);
}

// Reads metrics without the pixels, which keeps probing many strikes cheap. On success the strike
// stays selected and the glyph's metrics stay in the slot; GetScaledStrikeAdvance depends on that,
// while the renderers load the glyph again to get its pixels.
bool StrikeHoldsGlyph(FT_Face Face, uint32 GlyphIndex, int32 Strike)
{
	return FT_Select_Size(Face, Strike) == 0 && FT_Load_Glyph(Face, GlyphIndex, FT_LOAD_COLOR | FT_LOAD_SBITS_ONLY | FT_LOAD_BITMAP_METRICS_ONLY) == 0
		&& Face->glyph->bitmap.width > 0 && Face->glyph->bitmap.rows > 0;
}
}

// Steps from instruction to instruction instead of searching for the byte, because 0x8E may also
// be pushed data. In B0 8E the first byte pushes one byte, so the 8E is skipped and not taken for
// INSTCTRL. A push that runs past the end just ends the loop, and a null program gives false.
bool VessaUI::ProgramHasInstctrl(const uint8* Program, int64 Length)
{
	for (int64 I = 0; Program && I < Length;)
	{
		const uint8 Op = Program[I++];
		if (Op == 0x8E)
		{
			return true;
		}
		if (Op == 0x40 || Op == 0x41)
		{
			// NPUSHB and NPUSHW: a count byte, then that many bytes or words.
			if (I >= Length)
			{
				break;
			}
			const int64 Count = Program[I++];
			I += Op == 0x40 ? Count : 2 * Count;
		}
		else if (Op >= 0xB0 && Op <= 0xB7)
		{
			// The opcode holds the count: 0xB2 pushes 3 bytes.
			I += Op - 0xB0 + 1;
		}
		else if (Op >= 0xB8 && Op <= 0xBF)
		{
			// The same for two-byte words: 0xB9 pushes 2 words, so 4 bytes are skipped.
			I += 2 * (Op - 0xB8 + 1);
		}
	}
	return false;
}

// Renders the outline four times, a quarter pixel further right each time, and stores each pass in
// one byte of every output pixel. The outline is changed in place in the slot, so the order is
// fixed: load, embolden, slant, measure, then rasterise.
bool VessaUI::RenderCoverageGlyph(FT_Face Face, uint32 GlyphIndex, const FVessaCoverageRasterRequest& Request, FVessaCoverageGlyph& Out)
{
	Out = FVessaCoverageGlyph();
	// At 72 dpi a point equals a pixel, so Request.Size is a pixel size in 26.6 units.
	if (!Face || !FT_IS_SCALABLE(Face) || Request.Size <= 0 || FT_Set_Char_Size(Face, 0, Request.Size, 72, 72) != 0)
	{
		return false;
	}
	constexpr FT_Int32 Common = FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;
	FT_Int32 Flags = 0;
	bool bAutohint = false;
	if (Request.Hinting == 2)
	{
		Flags = FT_LOAD_NO_HINTING | Common | FT_LOAD_NO_AUTOHINT;
	}
	else if (FT_IS_TRICKY(Face))
	{
		// Tricky faces build their shapes with their own programs and come out distorted without
		// them, so this test precedes the request for the auto-hinter and overrides it.
		Flags = Common | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_LIGHT;
	}
	else if (Request.Hinting == 1 || !(Face->face_flags & FT_FACE_FLAG_HINTER) || PrefersAutohinter(Face, Request.Size))
	{
		Flags = FT_LOAD_FORCE_AUTOHINT | Common | FT_LOAD_TARGET_LIGHT;
		bAutohint = true;
	}
	else
	{
		Flags = Common | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_LIGHT;
	}
	if (FT_Load_Glyph(Face, GlyphIndex, Flags) != 0 || Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
	{
		return false;
	}
	FT_Outline& Outline = Face->glyph->outline;
	// A glyph without contours, such as a space, also ends here, so false does not always mean a
	// broken face.
	if (Outline.n_points < 1 || Outline.n_contours < 1)
	{
		return false;
	}
	if (Request.Bold > 0.f)
	{
		// Pixels to 26.6 units: 0.5 becomes 32. Anything that rounds to 0 leaves the outline
		// alone.
		const FT_Pos Strength = FT_Pos(std::lround(double(Request.Bold) * 64.0));
		if (Strength >= 1)
		{
			FT_Outline_EmboldenXY(&Outline, Strength, Strength);
		}
	}
	if (Request.Slant != 0.f)
	{
		// A 16.16 matrix that moves x by Slant * y and keeps the baseline in place. A slant of
		// 0.25 is stored as 16384 and shifts a point 10 pixels up by 2.5 pixels to the right.
		FT_Matrix Shear{0x10000, FT_Fixed(std::lround(double(Request.Slant) * 65536.0)), 0, 0x10000};
		FT_Outline_Transform(&Outline, &Shear);
	}
	FT_BBox Box{};
	// The control box also encloses off-curve points, so it may be larger than the ink but does
	// not cut it. It has to be taken after emboldening and slanting, since both move the edges.
	FT_Outline_Get_CBox(&Outline, &Box);
	const FT_Long Left = FloorDiv64(Box.xMin);
	const FT_Long Right = CeilDiv64(Box.xMax);
	const FT_Long Bottom = FloorDiv64(Box.yMin);
	const FT_Long Top = CeilDiv64(Box.yMax);
	const FT_Long W = Right - Left;
	const FT_Long H = Top - Bottom;
	if (W < 0 || H < 1 || W > MaxCoverageWidth || H > MaxCoverageHeight)
	{
		return false;
	}
	// The last pass sits 48/64 of a pixel to the right, so ink that touches the right edge spills
	// into one more column.
	const int32 Width = int32(W) + 1;
	const int32 Height = int32(H);
	// Brings the box's lower left corner to the bitmap's origin. Shifting by whole pixels keeps
	// the outline's position on the pixel grid, and with it the effect of hinting.
	FT_Outline_Translate(&Outline, -Left * 64, -Bottom * 64);
	TArray<uint8> Gray;
	Gray.SetNumUninitialized(Width * Height);
	TArray<uint8> Row;
	Row.SetNumUninitialized(Width);
	Out.Pixels.SetNumZeroed(Width * Height * 4);
	for (int32 Pass = 0; Pass < 4; ++Pass)
	{
		if (Pass > 0)
		{
			// The shifts add up: passes 1, 2 and 3 are drawn at 16, 32 and 48 units.
			FT_Outline_Translate(&Outline, 16, 0);
		}
		FT_Bitmap Target;
		FT_Bitmap_Init(&Target);
		Target.rows = unsigned(Height);
		Target.width = unsigned(Width);
		Target.pitch = Width;
		Target.buffer = Gray.GetData();
		Target.num_grays = 256;
		Target.pixel_mode = FT_PIXEL_MODE_GRAY;
		// The buffer is shared by the passes and rasterising does not clear it, so coverage from
		// the previous shift would remain.
		std::memset(Gray.GetData(), 0, size_t(Gray.Num()));
		if (FT_Outline_Get_Bitmap(Face->glyph->library, &Outline, &Target) != 0)
		{
			Out = FVessaCoverageGlyph();
			return false;
		}
		for (int32 Y = 0; Y < Height; ++Y)
		{
			UVessaUIFontData_FreeTypeRender::CopyGlyphBitmapRowAsCoverage(Target, Y, Row.GetData(), Width);
			// Pass selects the byte within each four-byte pixel, so the four shifts are
			// interleaved rather than stored as separate pictures.
			uint8* Destination = Out.Pixels.GetData() + int64(Y) * Width * 4 + Pass;
			for (int32 X = 0; X < Width; ++X)
			{
				Destination[X * 4] = Row[X];
			}
		}
	}
	Out.Width = Width;
	Out.Height = Height;
	Out.Left = int32(Left);
	Out.Top = int32(Top);
	Out.bAutohinted = bAutohint ? 1 : 0;
	return true;
}

// Looks for the CBLC or sbix table besides the size count, so a face with only plain grayscale
// strikes is not taken for a colour one.
bool VessaUI::HasColorStrikes(FT_Face Face)
{
	return Face && Face->num_fixed_sizes >= 1 && (SfntTableLength(Face, FT_MAKE_TAG('C', 'B', 'L', 'C')) > 0 || SfntTableLength(Face, FT_MAKE_TAG('s', 'b', 'i', 'x')) > 0);
}

// Asking for the first layer is enough, and it loads no glyph, so the slot is left as it was.
bool VessaUI::HasColorLayers(FT_Face Face, uint32 GlyphIndex)
{
	if (!Face)
	{
		return false;
	}
	FT_LayerIterator Iterator{};
	Iterator.p = nullptr;
	FT_UInt LayerGlyph = 0, Color = 0;
	return FT_Get_Color_Glyph_Layer(Face, GlyphIndex, &LayerGlyph, &Color, &Iterator) != 0;
}

// Prefers an exact match, then the smallest larger strike, then the largest of all, since a
// picture can be reduced here but not enlarged. With strikes of 20, 32 and 64, a size of 24 picks
// 32 and a size of 100 picks 64. Among strikes of equal size the lowest index wins. The result is
// -1 when no strike has a positive size.
int32 VessaUI::SelectStrike(FT_Face Face, float PixelSize)
{
	if (!Face || Face->num_fixed_sizes <= 0 || !Face->available_sizes)
	{
		return -1;
	}
	const int64 Target = std::llround(double(std::clamp(PixelSize, 0.f, 65536.f)) * 64.0);
	int32 Exact = -1, Larger = -1, Largest = -1;
	for (int32 I = 0; I < Face->num_fixed_sizes; ++I)
	{
		const int64 Ppem = StrikePpem(Face, I);
		// Callers divide by the chosen strike's size, so one without a positive size must not be
		// picked.
		if (Ppem <= 0)
		{
			continue;
		}
		if (Ppem == Target && Exact < 0)
		{
			Exact = I;
		}
		if (Ppem > Target && (Larger < 0 || Ppem < StrikePpem(Face, Larger)))
		{
			Larger = I;
		}
		if (Largest < 0 || Ppem > StrikePpem(Face, Largest))
		{
			Largest = I;
		}
	}
	return Exact >= 0 ? Exact : (Larger >= 0 ? Larger : Largest);
}

// A strike need not hold every glyph, so the others are tried from the smallest up when the
// preferred one lacks it. On success the returned strike is left selected with the glyph's metrics
// in the slot. On -1 the face may be left at whichever strike was tried last.
int32 VessaUI::FindUsableStrike(FT_Face Face, uint32 GlyphIndex, int32 PreferredStrike)
{
	if (!Face || PreferredStrike < 0 || PreferredStrike >= Face->num_fixed_sizes)
	{
		return -1;
	}
	if (StrikeHoldsGlyph(Face, GlyphIndex, PreferredStrike))
	{
		return PreferredStrike;
	}
	TArray<int32> Others;
	for (int32 I = 0; I < Face->num_fixed_sizes; ++I)
	{
		if (I != PreferredStrike && StrikePpem(Face, I) > 0)
		{
			Others.Add(I);
		}
	}
	Others.StableSort([Face](int32 A, int32 B) { return StrikePpem(Face, A) < StrikePpem(Face, B); });
	for (const int32 Strike : Others)
	{
		if (StrikeHoldsGlyph(Face, GlyphIndex, Strike))
		{
			return Strike;
		}
	}
	return -1;
}

bool VessaUI::GetScaledStrikeAdvance(FT_Face Face, uint32 GlyphIndex, float PixelSize, float& OutAdvance)
{
	OutAdvance = 0.f;
	// Written as a negation so that NaN is refused along with zero and negative sizes.
	if (!(PixelSize > 0.f) || !HasColorStrikes(Face))
	{
		return false;
	}
	const int32 Strike = FindUsableStrike(Face, GlyphIndex, SelectStrike(Face, PixelSize));
	if (Strike < 0)
	{
		return false;
	}
	const double StrikeSize = double(StrikePpem(Face, Strike)) / 64.0;
	// Reads the slot that FindUsableStrike just filled; no load may come in between. An advance of
	// 136 on a 128-pixel strike gives 34 at size 32. Unlike the renderers, this also scales up
	// from a smaller strike.
	OutAdvance = float(double(Face->glyph->advance.x) / 64.0 * PixelSize / StrikeSize);
	return true;
}

// Strikes come first, and colour layers are tried only if no strike holds the glyph. Once a usable
// strike is found, a later failure returns false without falling back to the layers. Out.Kind is 1
// for a strike and 2 for layers.
bool VessaUI::RenderColorGlyph(FT_Face Face, uint32 GlyphIndex, const FVessaColorRasterRequest& Request, FVessaColorGlyph& Out)
{
	Out = FVessaColorGlyph();
	const int32 P = Request.PixelSize;
	if (!Face || P <= 0 || !FT_HAS_COLOR(Face))
	{
		return false;
	}
	FSlotBitmap Bitmap;
	if (HasColorStrikes(Face))
	{
		const int32 Strike = FindUsableStrike(Face, GlyphIndex, SelectStrike(Face, float(P)));
		if (Strike >= 0)
		{
			if (FT_Select_Size(Face, Strike) != 0 || FT_Load_Glyph(Face, GlyphIndex, FT_LOAD_COLOR | FT_LOAD_SBITS_ONLY | NoSvg) != 0
				|| Face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
			{
				return false;
			}
			const double S = double(StrikePpem(Face, Strike)) / 64.0;
			if (!(S > 0.0) || !CopySlotBitmap(Face->glyph, Bitmap))
			{
				return false;
			}
			// For a request of 32, a 128-pixel strike is reduced by 0.25 and reported as size 32,
			// while a 20-pixel strike stays unscaled and is reported as size 20. The advance uses
			// the same scale, so it matches Out.Size and not always the requested size.
			const double Scale = S > P ? double(P) / S : 1.0;
			const float Size = S > P ? float(P) : float(S);
			if (!FinishColorGlyph(Bitmap, Scale, Size, Request.MarginRatio, Out))
			{
				Out = FVessaColorGlyph();
				return false;
			}
			Out.Kind = 1;
			Out.Advance = float(double(Face->glyph->advance.x) / 64.0 * Scale);
			return true;
		}
	}
	if (!HasColorLayers(Face, GlyphIndex) || !FT_IS_SCALABLE(Face) || FT_Set_Char_Size(Face, 0, FT_F26Dot6(P) * 64, 72, 72) != 0)
	{
		return false;
	}
	constexpr FT_Int32 Flags = FT_LOAD_COLOR | NoSvg | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT | FT_LOAD_IGNORE_TRANSFORM;
	if (FT_Load_Glyph(Face, GlyphIndex, Flags) != 0)
	{
		return false;
	}
	if (Face->glyph->format == FT_GLYPH_FORMAT_SVG)
	{
		// A FreeType that cannot be told to skip SVG documents hands one over for a glyph that
		// also has colour layers; no SVG renderer is installed, so the layers are drawn here.
		constexpr FT_Int32 LayerFlags = Flags & ~FT_LOAD_COLOR;
		// The order counts: composing leaves the last layer in the slot, and the final load puts
		// the base glyph back for the advance read below.
		if (!ComposeColorLayers(Face, GlyphIndex, LayerFlags, Bitmap) || !FinishColorGlyph(Bitmap, 1.0, float(P), Request.MarginRatio, Out)
			|| FT_Load_Glyph(Face, GlyphIndex, LayerFlags) != 0)
		{
			Out = FVessaColorGlyph();
			return false;
		}
		// The advance is the base glyph's, as for a glyph whose layers FreeType drew.
		Out.Kind = 2;
		// linearHoriAdvance is a 16.16 value, unlike the 26.6 advance used for strikes.
		Out.Advance = float(double(Face->glyph->linearHoriAdvance) / 65536.0);
		return true;
	}
	if (Face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
	{
		if (Face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL) != 0
			|| Face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
		{
			return false;
		}
	}
	const FT_Bitmap& Rendered = Face->glyph->bitmap;
	const bool bEmpty = Rendered.width == 0 || Rendered.rows == 0 || !Rendered.buffer;
	// Blended layers arrive as BGRA. Another pixel mode means that only a plain shape was drawn,
	// which must not pass for a colour glyph; an empty bitmap is let through for its advance.
	if (!bEmpty && Rendered.pixel_mode != FT_PIXEL_MODE_BGRA)
	{
		return false;
	}
	if (!CopySlotBitmap(Face->glyph, Bitmap) || !FinishColorGlyph(Bitmap, 1.0, float(P), Request.MarginRatio, Out))
	{
		Out = FVessaColorGlyph();
		return false;
	}
	Out.Kind = 2;
	Out.Advance = float(double(Face->glyph->linearHoriAdvance) / 65536.0);
	return true;
}

// Handles faces that have neither outlines nor colour, only bitmap strikes. The result is white
// with the coverage in alpha, ready to be tinted.
bool VessaUI::RenderStrikeGlyph(FT_Face Face, uint32 GlyphIndex, const FVessaColorRasterRequest& Request, FVessaColorGlyph& Out)
{
	Out = FVessaColorGlyph();
	const int32 P = Request.PixelSize;
	if (!Face || P <= 0 || FT_IS_SCALABLE(Face) || FT_HAS_COLOR(Face))
	{
		return false;
	}
	const int32 Preferred = SelectStrike(Face, float(P));
	// A glyph no strike draws (a space) still advances by the chosen strike.
	int32 Strike = FindUsableStrike(Face, GlyphIndex, Preferred);
	Strike = Strike >= 0 ? Strike : Preferred;
	// Selects the strike again because the search may have ended on another one, notably when it
	// found none and the preferred strike is used.
	if (Strike < 0 || FT_Select_Size(Face, Strike) != 0 || FT_Load_Glyph(Face, GlyphIndex, FT_LOAD_DEFAULT) != 0
		|| Face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
	{
		return false;
	}
	const double S = double(StrikePpem(Face, Strike)) / 64.0;
	FSlotBitmap Bitmap;
	if (!(S > 0.0) || !CopySlotBitmap(Face->glyph, Bitmap))
	{
		return false;
	}
	// A blank cell (a space is often one) is no image: it takes no room in the atlas.
	bool bInk = false;
	for (int32 I = 3; I < Bitmap.Pixels.Num() && !bInk; I += 4)
	{
		bInk = Bitmap.Pixels[I] != 0;
	}
	if (!bInk)
	{
		// Zero dimensions send FinishColorGlyph down its path for glyphs without ink, which keeps
		// the offsets and size but allocates no pixels.
		Bitmap.Width = Bitmap.Height = 0;
		Bitmap.Pixels.Reset();
	}
	const double Scale = S > P ? double(P) / S : 1.0;
	const float Size = S > P ? float(P) : float(S);
	if (!FinishColorGlyph(Bitmap, Scale, Size, Request.MarginRatio, Out))
	{
		Out = FVessaColorGlyph();
		return false;
	}
	// White everywhere, the margin too, so that filtering at the edges does not darken the tint.
	for (int32 I = 0; I + 3 < Out.Pixels.Num(); I += 4)
	{
		Out.Pixels[I] = Out.Pixels[I + 1] = Out.Pixels[I + 2] = 255;
	}
	Out.Kind = 1;
	Out.Advance = float(double(Face->glyph->advance.x) / 64.0 * Scale);
	return true;
}

// Returns 0 for no colour, 1 for a strike, 2 for layers, and 3 for a paint graph or an SVG
// document. The first two are tested in the order RenderColorGlyph uses and match its Out.Kind; it
// has no route for 3. Probing strikes changes the face's selected size and its slot.
int32 VessaUI::ClassifyColorGlyph(FT_Face Face, uint32 GlyphIndex)
{
	if (!Face || !FT_HAS_COLOR(Face))
	{
		return 0;
	}
	if (HasColorStrikes(Face))
	{
		// The starting strike only affects how soon the search ends: any strike that holds the
		// glyph gives the same answer.
		int32 Largest = -1;
		for (int32 I = 0; I < Face->num_fixed_sizes; ++I)
		{
			if (Largest < 0 || StrikePpem(Face, I) > StrikePpem(Face, Largest))
			{
				Largest = I;
			}
		}
		if (FindUsableStrike(Face, GlyphIndex, Largest) >= 0)
		{
			return 1;
		}
	}
	if (HasColorLayers(Face, GlyphIndex))
	{
		return 2;
	}
	FT_OpaquePaint Paint{nullptr, 0};
	if (FT_Get_Color_Glyph_Paint(Face, GlyphIndex, FT_COLOR_NO_ROOT_TRANSFORM, &Paint))
	{
		return 3;
	}
	// The SVG table's document index: 12-byte entries of start glyph, end glyph, offset, length,
	// sorted by glyph. Only the header and the entries the search visits are read, never the
	// documents (a table may hold megabytes of them), and every read stays inside the table.
	const FT_ULong SvgTag = FT_MAKE_TAG('S', 'V', 'G', ' ');
	const int64 SvgLength = int64(SfntTableLength(Face, SvgTag));
	auto Read = [Face, SvgLength](int64 At, uint8* Bytes, int64 Count)
	{
		FT_ULong Length = FT_ULong(Count);
		return At >= 0 && At + Count <= SvgLength && FT_Load_Sfnt_Table(Face, FT_MAKE_TAG('S', 'V', 'G', ' '), FT_Long(At), Bytes, &Length) == 0;
	};
	uint8 Header[6] = {};
	if (SvgLength >= 10 && Read(0, Header, 6))
	{
		// Bytes 2 to 5 of the header hold the big-endian offset of the document index, counted
		// from the table's start.
		const int64 ListOffset = int64(uint32(Header[2]) << 24 | uint32(Header[3]) << 16 | uint32(Header[4]) << 8 | Header[5]);
		uint8 CountBytes[2] = {};
		if (Read(ListOffset, CountBytes, 2))
		{
			const int64 Count = int64(uint32(CountBytes[0]) << 8 | CountBytes[1]);
			int64 Low = 0, High = Count - 1;
			while (Low <= High)
			{
				const int64 Mid = (Low + High) / 2;
				// Entries follow the two-byte count, so entry 3 starts 2 + 36 = 38 bytes into the
				// index. With a count of 0, High starts at -1 and the loop does not run.
				const int64 At = ListOffset + 2 + Mid * 12;
				uint8 Entry[4] = {};
				if (At + 12 > SvgLength || !Read(At, Entry, 4))
				{
					// Entries past the table's end cannot be read: look lower.
					High = Mid - 1;
					continue;
				}
				const uint32 Start = uint32(Entry[0]) << 8 | Entry[1];
				const uint32 End = uint32(Entry[2]) << 8 | Entry[3];
				if (GlyphIndex < Start)
				{
					High = Mid - 1;
				}
				else if (GlyphIndex > End)
				{
					Low = Mid + 1;
				}
				else
				{
					return 3;
				}
			}
		}
	}
	return 0;
}

// Rounds a size up to a bucket so that nearby sizes share one picture. Steps are 1 up to 32, 2 up
// to 64, 4 up to 128 and 8 up to 256: 33 gives 34, 70 gives 72, 150 gives 152, and anything larger
// stays at 256. Sizes up to about 1, and NaN, give 1.
int32 VessaUI::QuantizeColorGlyphSize(float PixelSize)
{
	const double X = PixelSize;
	if (!(X > 1.015625))
	{
		return 1;
	}
	// A tolerance of 1/64 pixel keeps a size barely above a bucket inside it: 20.01 becomes about
	// 19.99 and rounds up to 20, not 21.
	const double A = X - 0.015625;
	int32 Bucket = 0;
	if (X <= 32.015625)
	{
		Bucket = int32(std::ceil(A));
	}
	else if (A <= 64.0)
	{
		Bucket = 32 + 2 * int32(std::ceil((A - 32.0) / 2.0));
	}
	else if (A <= 128.0)
	{
		Bucket = 64 + 4 * int32(std::ceil((A - 64.0) / 4.0));
	}
	else
	{
		Bucket = 128 + 8 * int32(std::ceil((std::min(A, 256.0) - 128.0) / 8.0));
	}
	return std::min(Bucket, 256);
}

// A positive console variable overrides the project setting; zero or less defers to it. Without a
// settings object the result is 0.
float VessaUI::GetSmallTextMaxPixelSize()
{
	const float Variable = IsInGameThread() ? CVarVessaGUITextSmallTextMaxPixelSize.GetValueOnGameThread()
											: CVarVessaGUITextSmallTextMaxPixelSize.GetValueOnRenderThread();
	if (Variable > 0.f)
	{
		return Variable;
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	return Settings ? Settings->SmallTextMaxPixelSize : 0.f;
}

bool VessaUI::IsSmallTextCoverageOn()
{
	const int32 Variable =
		IsInGameThread() ? CVarVessaGUITextSmallTextCoverage.GetValueOnGameThread() : CVarVessaGUITextSmallTextCoverage.GetValueOnRenderThread();
	// Here zero is a real choice, off, so only a negative value defers to the project setting.
	if (Variable < 0)
	{
		const UVessaGUISettings* Settings = UVessaGUISettings::Get();
		return Settings && Settings->bSmallTextCoverage;
	}
	return Variable != 0;
}
