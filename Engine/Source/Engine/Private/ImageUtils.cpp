/*
 * Converts between FColor arrays and PNG data in memory through libpng. Each direction gives
 * libpng a small state struct and callbacks in place of a file, and sets a jump point before the
 * encoding or decoding calls; Error jumps there, where the libpng structs are destroyed, the
 * output is emptied and false is returned.
 */
#include "ImageUtils.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace
{
struct FWriteState
{
	TArray<uint8>* Out;
};
void WriteBytes(png_structp Png, png_bytep Data, png_size_t Length)
{
	static_cast<FWriteState*>(png_get_io_ptr(Png))->Out->Append(Data, int32(Length));
}
// A flush function must still be given: libpng would otherwise install its default, which treats
// the io pointer as a FILE.
void Flush(png_structp) {}

struct FReadState
{
	const uint8* Data;
	size_t Size;
	size_t Offset;
};
void ReadBytes(png_structp Png, png_bytep Out, png_size_t Length)
{
	FReadState* S = static_cast<FReadState*>(png_get_io_ptr(Png));
	if (S->Offset + Length > S->Size) png_error(Png, "truncated");
	std::memcpy(Out, S->Data + S->Offset, Length);
	S->Offset += Length;
}
// libpng reports errors by longjmp; the callers turn them into a false result.
void Warning(png_structp, png_const_charp) {}
[[noreturn]] void Error(png_structp Png, png_const_charp) { png_longjmp(Png, 1); }
}

bool FImageUtils::PNGCompressImageArray(int32 Width, int32 Height, const TArray<FColor>& Src, TArray<uint8>& Dst)
{
	Dst.Reset();
	// The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and match an
	// empty Src.
	if (Width <= 0 || Height <= 0 || int64(Width) * Height != Src.Num()) return false;
	png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
	png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
	if (!Info)
	{
		png_destroy_write_struct(&Png, nullptr);
		return false;
	}
	std::vector<uint8> Rows(size_t(Width) * 4 * size_t(Height));
	if (setjmp(png_jmpbuf(Png)))
	{
		png_destroy_write_struct(&Png, &Info);
		Dst.Reset();
		return false;
	}
	FWriteState State{&Dst};
	png_set_write_fn(Png, &State, WriteBytes, Flush);
	png_set_IHDR(Png, Info, uint32(Width), uint32(Height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		PNG_FILTER_TYPE_DEFAULT);
	png_write_info(Png, Info);
	for (int32 Y = 0; Y < Height; ++Y)
	{
		uint8* Row = Rows.data() + size_t(Y) * Width * 4;
		for (int32 X = 0; X < Width; ++X)
		{
			// FColor keeps its bytes in another order than PNG's RGBA, so the channels are copied
			// one by one.
			const FColor& C = Src[Y * Width + X];
			Row[X * 4 + 0] = C.R;
			Row[X * 4 + 1] = C.G;
			Row[X * 4 + 2] = C.B;
			Row[X * 4 + 3] = C.A;
		}
		png_write_row(Png, Row);
	}
	png_write_end(Png, nullptr);
	png_destroy_write_struct(&Png, &Info);
	return true;
}

bool FImageUtils::PNGDecompressImage(const TArray<uint8>& Data, int32& OutWidth, int32& OutHeight, TArray<FColor>& OutPixels)
{
	OutPixels.Reset();
	OutWidth = OutHeight = 0;
	// This only peeks at the signature; State starts at offset 0 because png_read_info reads those
	// 8 bytes again.
	if (Data.Num() < 8 || png_sig_cmp(Data.GetData(), 0, 8) != 0) return false;
	png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
	png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
	if (!Info)
	{
		png_destroy_read_struct(&Png, nullptr, nullptr);
		return false;
	}
	// Constructed before setjmp, so that a longjmp back does not leave the scope of an object with
	// a destructor.
	std::vector<uint8> Pixels;
	std::vector<png_bytep> Rows;
	if (setjmp(png_jmpbuf(Png)))
	{
		png_destroy_read_struct(&Png, &Info, nullptr);
		OutPixels.Reset();
		return false;
	}
	FReadState State{Data.GetData(), size_t(Data.Num()), 0};
	png_set_read_fn(Png, &State, ReadBytes);
	png_read_info(Png, Info);
	const uint32 W = png_get_image_width(Png, Info), H = png_get_image_height(Png, Info);
	// Pictures larger than any texture are refused before memory is taken for them.
	if (W == 0 || H == 0 || W > 16384 || H > 16384) png_error(Png, "size");
	// These transformations bring the picture to 8-bit RGBA, with alpha 255 where it has none.
	// They must be set before png_read_update_info, which makes png_get_rowbytes report the
	// converted layout.
	png_set_expand(Png);
	png_set_strip_16(Png);
	png_set_gray_to_rgb(Png);
	png_set_add_alpha(Png, 0xff, PNG_FILLER_AFTER);
	png_set_interlace_handling(Png);
	png_read_update_info(Png, Info);
	if (png_get_rowbytes(Png, Info) != W * 4) png_error(Png, "layout");
	Pixels.resize(size_t(W) * H * 4);
	Rows.resize(H);
	for (uint32 Y = 0; Y < H; ++Y) Rows[Y] = Pixels.data() + size_t(Y) * W * 4;
	png_read_image(Png, Rows.data());
	png_read_end(Png, nullptr);
	png_destroy_read_struct(&Png, &Info, nullptr);
	// At the 16384 limit W * H is 268435456, which still fits int32.
	OutPixels.SetNum(int32(W * H));
	for (uint32 I = 0; I < W * H; ++I) OutPixels[int32(I)] = FColor(Pixels[I * 4], Pixels[I * 4 + 1], Pixels[I * 4 + 2], Pixels[I * 4 + 3]);
	OutWidth = int32(W);
	OutHeight = int32(H);
	return true;
}
