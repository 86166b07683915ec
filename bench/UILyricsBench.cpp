// The lyrics readers on generated 10,000-line texts, beside the floor: one plain pass over the
// same text that splits it into lines and finds every tag bracket. All report bytes of UTF-16
// text per second. Beside them, the order fields the lyrics screens' mask transitions generate,
// per texture, with the floor of one plain distance pass over a field of the same size.
#include "Lyrics/VessaLyricsLibrary.h"
#include "MaskTransition/VessaMaskTransitionOrder.h"

#include <cmath>

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 LineCount = 10000;

FString TwoDigits(int32 Value)
{
	return FString::Printf(TEXT("%02d"), Value);
}

// Word-timed lines: [mm:ss.cc]<mm:ss.cc>word <mm:ss.cc>word ...
FString MakeLrc()
{
	FString Text = TEXT("[ti:Bench]\n[ar:Generator]\n");
	for (int32 Line = 0; Line < LineCount; ++Line)
	{
		const int32 Centis = Line * 150;
		const auto Stamp = [](int32 C) { return TwoDigits(C / 6000) + TEXT(":") + TwoDigits(C / 100 % 60) + TEXT(".") + TwoDigits(C % 100); };
		Text += TEXT("[") + Stamp(Centis) + TEXT("]");
		for (int32 Word = 0; Word < 4; ++Word)
		{
			Text += TEXT("<") + Stamp(Centis + Word * 30) + TEXT(">word") + FString::FromInt(Word) + TEXT(" ");
		}
		Text += TEXT("\n");
	}
	return Text;
}

// Paragraphs of four timed spans each, alternating between two voices.
FString MakeTtml()
{
	FString Text = TEXT("<?xml version=\"1.0\"?><tt xmlns=\"http://www.w3.org/ns/ttml\" xmlns:ttm=\"http://www.w3.org/ns/ttml#metadata\">"
						"<head><metadata><ttm:agent xml:id=\"v1\"/><ttm:agent xml:id=\"v2\"/></metadata></head><body><div>\n");
	for (int32 Line = 0; Line < LineCount; ++Line)
	{
		const double Start = Line * 1.5;
		Text += FString::Printf(TEXT("<p begin=\"%.3fs\" end=\"%.3fs\" ttm:agent=\"v%d\">"), Start, Start + 1.5, 1 + Line % 2);
		for (int32 Word = 0; Word < 4; ++Word)
		{
			Text += FString::Printf(TEXT("<span begin=\"%.3f\" end=\"%.3f\">word%d</span> "), Start + Word * 0.3, Start + Word * 0.3 + 0.3, Word);
		}
		Text += TEXT("</p>\n");
	}
	return Text + TEXT("</div></body></tt>\n");
}

void SetBytes(benchmark::State& State, const FString& Text)
{
	State.SetBytesProcessed(int64(State.iterations()) * int64(Text.Len()) * int64(sizeof(TCHAR)));
}

void BM_ParseLRC(benchmark::State& State)
{
	const FString Text = MakeLrc();
	FVessaLyrics Lyrics;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(UVessaLyricsLibrary::ParseLRC(Text, Lyrics));
	}
	SetBytes(State, Text);
	State.counters["lines"] = double(Lyrics.Lines.Num());
}
BENCHMARK(BM_ParseLRC)->Unit(benchmark::kMillisecond);

void BM_ParseTTML(benchmark::State& State)
{
	const FString Text = MakeTtml();
	FVessaLyrics Lyrics;
	FString Error;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(UVessaLyricsLibrary::ParseTTML(Text, Lyrics, Error));
	}
	SetBytes(State, Text);
	State.counters["lines"] = double(Lyrics.Lines.Num());
}
BENCHMARK(BM_ParseTTML)->Unit(benchmark::kMillisecond);

// The floor: lines cut out as strings and every "<", ">", "[" and "]" found, nothing read.
void ScanFloor(benchmark::State& State, const FString& Text)
{
	for (auto _ : State)
	{
		TArray<FString> Lines;
		int64 Brackets = 0;
		const std::u16string_view All = Text.View();
		size_t Start = 0;
		for (size_t I = 0; I <= All.size(); ++I)
		{
			if (I == All.size() || All[I] == u'\n')
			{
				Lines.Add(FString(All.substr(Start, I - Start)));
				Start = I + 1;
			}
			else if (All[I] == u'<' || All[I] == u'>' || All[I] == u'[' || All[I] == u']')
			{
				++Brackets;
			}
		}
		benchmark::DoNotOptimize(Brackets);
		benchmark::DoNotOptimize(Lines.GetData());
	}
	SetBytes(State, Text);
}

void BM_ScanFloorLRC(benchmark::State& State)
{
	ScanFloor(State, MakeLrc());
}
BENCHMARK(BM_ScanFloorLRC)->Unit(benchmark::kMillisecond);

void BM_ScanFloorTTML(benchmark::State& State)
{
	ScanFloor(State, MakeTtml());
}
BENCHMARK(BM_ScanFloorTTML)->Unit(benchmark::kMillisecond);

void BM_BuildInkOrder(benchmark::State& State)
{
	TArray<float> Field;
	for (auto _ : State)
	{
		VessaMaskTransitionOrder::BuildInkOrder(FVector2D(0.4, 0.6), 16.0f / 9.0f, 3, Field);
		benchmark::DoNotOptimize(Field.GetData());
	}
	State.counters["texels"] = double(Field.Num());
}
BENCHMARK(BM_BuildInkOrder)->Unit(benchmark::kMillisecond);

void BM_BuildShatterOrder(benchmark::State& State)
{
	TArray<float> Field;
	for (auto _ : State)
	{
		VessaMaskTransitionOrder::BuildShatterOrder(FVector2D(0.5, 0.5), 16.0f / 9.0f, 3, 24, Field);
		benchmark::DoNotOptimize(Field.GetData());
	}
	State.counters["texels"] = double(Field.Num());
}
BENCHMARK(BM_BuildShatterOrder)->Unit(benchmark::kMillisecond);

// The floor: the distance of every texel from the centre, written into a field of the same size.
void BM_OrderFloor(benchmark::State& State)
{
	const int32 N = int32(State.range(0));
	TArray<float> Field;
	Field.SetNumUninitialized(N * N);
	for (auto _ : State)
	{
		for (int32 Y = 0; Y < N; ++Y)
		{
			const float Dy = (float(Y) + 0.5f) / float(N) - 0.5f;
			for (int32 X = 0; X < N; ++X)
			{
				const float Dx = (float(X) + 0.5f) / float(N) - 0.5f;
				Field[Y * N + X] = std::sqrt(Dx * Dx + Dy * Dy);
			}
		}
		benchmark::DoNotOptimize(Field.GetData());
	}
	State.counters["texels"] = double(Field.Num());
}
BENCHMARK(BM_OrderFloor)->Arg(VessaMaskTransitionOrder::InkSize)->Arg(VessaMaskTransitionOrder::ShatterSize)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
