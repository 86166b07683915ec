// Distance-field glyphs per second: the multi-channel field from the outline and the
// single-channel transform from coverage, beside a plain brute-force distance transform of the
// same padded bitmap; coverage glyphs at four phases beside one FT_Render_Glyph.
#include "Fonts/VessaCoverageDistanceField.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "Fonts/VessaSdfGlyph.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <vector>

namespace
{
// Compares ways of turning a glyph into a distance field or a coverage bitmap, handling one glyph
// per iteration so that items per second are glyphs per second. All benchmarks cycle through the
// same five characters of one face, which is loaded on first use and then shared. The two
// coverage-based transforms get padded bitmaps prepared before timing, while the other benchmarks
// go to the face inside the loop. The face holds one current size and one glyph slot, so code
// using it must set its own size and run on a single thread.
constexpr int32 SampleSize = 64;
// Serves both as padding and as the largest distance told apart, so the field has room to fall to
// its minimum around the glyph.
constexpr int32 Radius = 16;
const char* DejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FFace
{
	FT_Library Library = nullptr;
	FT_Face Face = nullptr;
	FFace()
	{
		FT_Init_FreeType(&Library);
		FT_New_Face(Library, DejaVu, 0, &Face);
	}
	// Releasing the library releases its face as well.
	~FFace() { FT_Done_FreeType(Library); }
};

FFace& Fixture()
{
	static FFace Face;
	return Face;
}

std::vector<uint32> Glyphs()
{
	std::vector<uint32> Out;
	// Going through a string leaves out the literal's terminating null, which would otherwise be
	// looked up as a sixth glyph.
	for (const char C : std::string("agW&Q"))
	{
		Out.push_back(FT_Get_Char_Index(Fixture().Face, FT_ULong(C)));
	}
	return Out;
}

// The glyph's 64-px coverage padded by the radius on every side, as the single-channel kind makes it.
struct FPadded
{
	int32 Width = 0;
	int32 Height = 0;
	std::vector<uint8> Coverage;
};

FPadded Padded(uint32 Glyph)
{
	FPadded Out;
	FT_Face Face = Fixture().Face;
	FT_Set_Char_Size(Face, 0, SampleSize * 64, 72, 72);
	FT_Load_Glyph(Face, Glyph, FT_LOAD_RENDER);
	// Refers to the face's own slot, which the next load overwrites, so the pixels are copied out.
	const FT_Bitmap& B = Face->glyph->bitmap;
	Out.Width = int32(B.width) + 2 * Radius;
	Out.Height = int32(B.rows) + 2 * Radius;
	Out.Coverage.assign(size_t(Out.Width * Out.Height), 0);
	for (unsigned Y = 0; Y < B.rows; ++Y)
	{
		for (unsigned X = 0; X < B.width; ++X)
		{
			// Source rows step by pitch, which can exceed the width, and target rows by the padded
			// width. For a bitmap 40 wide the padded width is 72, and the first pixel lands at 16
			// * 72 + 16 = 1168.
			Out.Coverage[size_t((Y + Radius) * Out.Width + X + Radius)] = B.buffer[Y * B.pitch + X];
		}
	}
	return Out;
}

void MultiChannelField(benchmark::State& State)
{
	const std::vector<uint32> List = Glyphs();
	FVessaSdfGlyph Field;
	size_t I = 0;
	for (auto _ : State)
	{
		VessaUI::GenerateSdfGlyph(Fixture().Face, List[I++ % List.size()], float(SampleSize), float(Radius), 0.f, Field);
		benchmark::DoNotOptimize(Field.Pixels.GetData());
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(MultiChannelField);

void SingleChannelTransform(benchmark::State& State)
{
	std::vector<FPadded> Images;
	for (uint32 G : Glyphs())
	{
		Images.push_back(Padded(G));
	}
	std::vector<uint8> Out;
	std::vector<float> Work;
	size_t I = 0;
	for (auto _ : State)
	{
		const FPadded& P = Images[I++ % Images.size()];
		Out.resize(size_t(P.Width * P.Height));
		// The size comes in bytes and the buffer holds 4-byte floats. Once the largest glyph has
		// been seen, neither resize allocates.
		Work.resize(size_t(GetCoverageDistanceFieldWorkBytes(P.Width, P.Height) / 4));
		ComputeCoverageDistanceField(Out.data(), P.Width, float(Radius), P.Coverage.data(), P.Width, P.Height, P.Width, Work.data());
		benchmark::DoNotOptimize(Out.data());
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(SingleChannelTransform);

// The floor: for every texel, the nearest texel of the other side within the radius, searched
// exhaustively.
void BruteForceTransform(benchmark::State& State)
{
	std::vector<FPadded> Images;
	for (uint32 G : Glyphs())
	{
		Images.push_back(Padded(G));
	}
	std::vector<uint8> Out;
	size_t I = 0;
	for (auto _ : State)
	{
		const FPadded& P = Images[I++ % Images.size()];
		Out.resize(size_t(P.Width * P.Height));
		for (int32 Y = 0; Y < P.Height; ++Y)
		{
			for (int32 X = 0; X < P.Width; ++X)
			{
				// Coverage is cut to inside or outside at 128, so partly covered edge texels add
				// no sub-pixel distance.
				const bool bInside = P.Coverage[size_t(Y * P.Width + X)] >= 128;
				// Starts at the squared radius, 256, so a texel with no opposite neighbour within
				// reach keeps the full distance.
				int32 Best = Radius * Radius;
				for (int32 DY = -Radius; DY <= Radius; ++DY)
				{
					for (int32 DX = -Radius; DX <= Radius; ++DX)
					{
						const int32 NX = X + DX, NY = Y + DY;
						// Besides neighbours off the bitmap, this skips those no nearer than the
						// best so far, so Best only shrinks.
						if (NX < 0 || NY < 0 || NX >= P.Width || NY >= P.Height || DX * DX + DY * DY >= Best)
						{
							continue;
						}
						if ((P.Coverage[size_t(NY * P.Width + NX)] >= 128) != bInside)
						{
							Best = DX * DX + DY * DY;
						}
					}
				}
				const float D = std::sqrt(float(Best)) / Radius;
				// Maps the signed distance to 0..255 around 127.5. At 4 texels D is 0.25, which
				// gives 159 inside and 95 outside; at the full radius the values are 255 and 0.
				Out[size_t(Y * P.Width + X)] = uint8(127.5f + (bInside ? D : -D) * 127.5f);
			}
		}
		benchmark::DoNotOptimize(Out.data());
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BruteForceTransform);

void CoverageGlyph(benchmark::State& State)
{
	const std::vector<uint32> List = Glyphs();
	VessaUI::FVessaCoverageGlyph Glyph;
	FVessaCoverageRasterRequest Request;
	// 13 px in 1/64 units, the same size the FreeType peer sets.
	Request.Size = 13 * 64;
	size_t I = 0;
	for (auto _ : State)
	{
		VessaUI::RenderCoverageGlyph(Fixture().Face, List[I++ % List.size()], Request, Glyph);
		benchmark::DoNotOptimize(Glyph.Pixels.GetData());
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(CoverageGlyph);

// The peer: one light-hinted FreeType rendering of the same glyph at the same size.
void FreeTypeRenderGlyph(benchmark::State& State)
{
	const std::vector<uint32> List = Glyphs();
	FT_Face Face = Fixture().Face;
	size_t I = 0;
	for (auto _ : State)
	{
		// Set on every pass because the other benchmarks leave the shared face at sizes of their
		// own.
		FT_Set_Char_Size(Face, 0, 13 * 64, 72, 72);
		// Ignoring embedded bitmaps makes the load return an outline, so the render call has real
		// work to do.
		FT_Load_Glyph(Face, List[I++ % List.size()], FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT);
		FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL);
		benchmark::DoNotOptimize(Face->glyph->bitmap.buffer);
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(FreeTypeRenderGlyph);
}

BENCHMARK_MAIN();
