// Cold bitmap glyphs rasterised and packed per second, beside FreeType's own size, load and
// render loop over the same glyphs; a cached lookup; packer inserts per rule; the background
// raster queue's own cost per request beside a plain locked queue.
#include "Fonts/VessaGlyphRasterQueue.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Misc/ScopeLock.h"
#include "Library/VessaRectPacker.h"
#include "RHI.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <deque>
#include <thread>
#include <vector>

namespace
{
// Measures glyph caching, rectangle packing and queue handling, each in items per second so that
// paired runs compare directly. A flag from the first benchmark argument picks the font file and
// the matching character set, which gives the cold run and the FreeType loop the same glyphs. The
// cold run empties the atlas before each pass, while the cached run fills it once beforehand. The
// queue pair sends the same requests through the worker's queue and through a deque on the calling
// thread.
const TCHAR* DejaVu = TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const TCHAR* MicroHei = TEXT("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");

std::vector<uint32> Characters(bool bCjk)
{
	std::vector<uint32> Out;
	if (bCjk)
	{
		// The first 200 code points of the CJK Unified Ideographs block.
		for (uint32 C = 0x4E00; C < 0x4E00 + 200; ++C) Out.push_back(C);
	}
	else
	{
		// The 94 printable ASCII characters from 0x21 to 0x7E; the space is left out because it
		// has no ink.
		for (uint32 C = 0x21; C < 0x7F; ++C) Out.push_back(C);
	}
	return Out;
}

UVessaUIFontData_Bitmap* MakeFont(bool bCjk)
{
	// Raises the global limit to at least 256 before the font is initialised and leaves a larger
	// value alone.
	GMaxTextureArrayLayers = FMath::Max(GMaxTextureArrayLayers, 256);
	UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>();
	Font->SetFontFilePath(bCjk ? MicroHei : DejaVu, false);
	// Callers hold only a raw pointer, so each one must end with RemoveFromRoot.
	Font->AddToRoot();
	Font->InitFont();
	return Font;
}

void BM_ColdBitmapGlyphs(benchmark::State& State)
{
	const bool bCjk = State.range(0) != 0;
	const float Size = float(State.range(1));
	UVessaUIFontData_Bitmap* Font = MakeFont(bCjk);
	const std::vector<uint32> Chars = Characters(bCjk);
	for (auto _ : State)
	{
		State.PauseTiming();
		// Without the reset only the first iteration would rasterise; it runs with the clock
		// paused so that just the lookups count.
		Font->ResetAtlas();
		State.ResumeTiming();
		for (const uint32 C : Chars)
		{
			benchmark::DoNotOptimize(Font->GetCharData(C, Size, false));
		}
	}
	State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(Chars.size()));
	Font->RemoveFromRoot();
}

void BM_FreeTypeRenderLoop(benchmark::State& State)
{
	const bool bCjk = State.range(0) != 0;
	const int Size = int(State.range(1));
	FT_Library Library = nullptr;
	FT_Init_FreeType(&Library);
	FT_Face Face = nullptr;
	FT_New_Face(Library, TCHAR_TO_UTF8(bCjk ? MicroHei : DejaVu), 0, &Face);
	std::vector<FT_UInt> Glyphs;
	// Character mapping is done ahead, which leaves size, load and render in the timed loop.
	for (const uint32 C : Characters(bCjk)) Glyphs.push_back(FT_Get_Char_Index(Face, C));
	for (auto _ : State)
	{
		for (const FT_UInt G : Glyphs)
		{
			// Sizes are in 1/64 point, and at 72 dpi a point is one pixel: 16 * 64 = 1024 asks for
			// 16 px.
			FT_Set_Char_Size(Face, 0, Size * 64, 72, 72);
			FT_Load_Glyph(Face, G, FT_LOAD_DEFAULT);
			FT_Render_Glyph(Face->glyph, FT_RENDER_MODE_NORMAL);
			benchmark::DoNotOptimize(Face->glyph->bitmap.buffer);
		}
	}
	State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(Glyphs.size()));
	// Also frees the face, which belongs to the library.
	FT_Done_FreeType(Library);
}

void BM_CachedLookup(benchmark::State& State)
{
	UVessaUIFontData_Bitmap* Font = MakeFont(false);
	const std::vector<uint32> Chars = Characters(false);
	// Uses the same size and flag as the timed lookups, so those find their glyphs already made.
	for (const uint32 C : Chars) Font->GetCharData(C, 16.f, false);
	for (auto _ : State)
	{
		for (const uint32 C : Chars)
		{
			benchmark::DoNotOptimize(Font->GetCharData(C, 16.f, false));
		}
	}
	State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(Chars.size()));
	Font->RemoveFromRoot();
}

void BM_PackerInserts(benchmark::State& State)
{
	const int32 Rule = int32(State.range(0));
	for (auto _ : State)
	{
		FVessaRectPacker Packer;
		Packer.Init(2048, 2048, false);
		for (int32 I = 0; I < 10000; ++I)
		{
			// Widths run from 4 to 32 and heights from 4 to 26; I = 5 gives 10 by 6. The pairs
			// repeat after 29 * 23 = 667 inserts and average 18 by 15, so 10,000 of them cover
			// about 2.7 of the page's 4.2 million texels.
			benchmark::DoNotOptimize(Packer.Insert(4 + (I * 7) % 29, 4 + (I * 5) % 23, Rule));
		}
	}
	State.SetItemsProcessed(int64_t(State.iterations()) * 10000);
}
}

// Requests for a slot without a face: the worker only takes and files them, so what is left is
// the queue's own handling, which must stay per request however long the backlog grows.
void BM_GlyphRasterQueueBacklog(benchmark::State& State)
{
	const int32 Count = int32(State.range(0));
	FVessaGlyphRasterRequest Request;
	Request.Kind = 1;
	TArray<FVessaGlyphRasterResult> Results;
	for (auto _ : State)
	{
		TSharedRef<FVessaGlyphRasterQueue> Queue = MakeShared<FVessaGlyphRasterQueue>();
		for (int32 I = 0; I < Count; ++I)
		{
			Request.GlyphIndex = uint32(I);
			Queue->Enqueue(Request);
		}
		// Results are taken only once the worker has stopped, so the timing covers the whole
		// backlog and not just the enqueuing.
		while (Queue->IsWorkerRunning())
		{
			std::this_thread::yield();
		}
		Results.Reset();
		Queue->TakeFinished(Results);
		benchmark::DoNotOptimize(Results.Num());
	}
	State.SetItemsProcessed(int64_t(State.iterations()) * Count);
}

// The floor: the same requests through a locked first-in first-out queue on one thread.
void BM_PlainLockedQueueFloor(benchmark::State& State)
{
	const int32 Count = int32(State.range(0));
	FVessaGlyphRasterRequest Request;
	Request.Kind = 1;
	FCriticalSection Lock;
	std::deque<FVessaGlyphRasterRequest> Queue;
	TArray<FVessaGlyphRasterResult> Finished;
	for (auto _ : State)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			Request.GlyphIndex = uint32(I);
			FScopeLock Guard(&Lock);
			Queue.push_back(Request);
		}
		Finished.Reset();
		for (int32 I = 0; I < Count; ++I)
		{
			FVessaGlyphRasterResult Result;
			{
				// The inner block releases this guard before the next one is taken, so a request
				// locks three times in all: push, pop and filing the result.
				FScopeLock Guard(&Lock);
				Result.Request = Queue.front();
				Queue.pop_front();
			}
			FScopeLock Guard(&Lock);
			Finished.Add(std::move(Result));
		}
		benchmark::DoNotOptimize(Finished.Num());
	}
	State.SetItemsProcessed(int64_t(State.iterations()) * Count);
}

// Wall time is used because the default CPU time covers only the calling thread. With a steady
// cost per request, 16,000 requests take 16 times as long as 1,000 and items per second stay
// level.
BENCHMARK(BM_GlyphRasterQueueBacklog)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLockedQueueFloor)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdBitmapGlyphs)->ArgsProduct({{0, 1}, {16, 32, 64}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeTypeRenderLoop)->ArgsProduct({{0, 1}, {16, 32, 64}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackerInserts)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
