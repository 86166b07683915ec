// The .qloc reader's throughput on a generated file of 10,000 entries (namespaces, comments,
// non-ASCII texts), through ReadFile (loading the file too) and through Parse alone, beside the
// floor: splitting the same UTF-16 text into lines at CR LF, CR and LF.
#include "CoreMinimal.h"
#include "Misc/FileHelper.h"
#include "VessaLocReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// Builds the same text on each call: a three-line header, then 10,000 entries, with a new
// namespace before every 250th, so entries 0 to 249 fall under Screen0 and the last namespace is
// Screen39.
std::string Generate()
{
	std::string Out = "// Generated for the reader benchmark.\nqloc 1\nculture fr\n";
	char Buf[512];
	for (int I = 0; I < 10000; ++I)
	{
		if (I % 250 == 0)
		{
			std::snprintf(Buf, sizeof Buf, "\n// Screen %d\nnamespace Screen%d\n", I / 250, I / 250);
			Out += Buf;
		}
		if (I % 7 == 0) Out += "// Shown in the card's tooltip\n";
		// The doubled escapes leave \" and \n as two characters each in the generated text, so the
		// reader has escapes to decode and no quoted string spans a line.
		std::snprintf(Buf, sizeof Buf,
			"Key_%05d { // row %d\n  src \"Play the card \\\"%d\\\" now\"\n  text \"Jouez la carte « %d » maintenant — 义体 %d\\n\"\n  state done\n  max 64\n}\n",
			I, I, I, I, I);
		Out += Buf;
	}
	return Out;
}

const std::string& Utf8() { static const std::string S = Generate(); return S; }
const FString& Text() { static const FString S = FString::FromUTF8(Utf8()); return S; }

// The first call writes the file and later calls return the same path; the process id in the name
// keeps simultaneous runs apart.
const FString& FilePath()
{
	static const FString Path = [] {
		const std::filesystem::path P = std::filesystem::temp_directory_path() / ("vessaloc-bench-" + std::to_string(::getpid()) + ".qloc");
		FFileHelper::SaveStringToFile(Text(), *FString(P.string()), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
		return FString(P.string());
	}();
	return Path;
}

void BM_ReadFile(benchmark::State& State)
{
	// Fetched before the loop so that generating and saving the file stay out of the timing.
	const FString& Path = FilePath();
	for (auto _ : State)
	{
		FVessaLocDocument Doc;
		TArray<FVessaLocDiagnostic> Diags;
		const bool bOk = VessaLoc::ReadFile(Path, Doc, Diags);
		// 10,000 entries plus 40 namespaces make 10,040 items.
		if (!bOk || Doc.Items.Num() != 10040) State.SkipWithError("the generated file did not read cleanly");
		benchmark::DoNotOptimize(Doc.Items.Num());
	}
	State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Utf8().size()));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

void BM_Parse(benchmark::State& State)
{
	const FString& T = Text();
	for (auto _ : State)
	{
		FVessaLocDocument Doc;
		TArray<FVessaLocDiagnostic> Diags;
		benchmark::DoNotOptimize(VessaLoc::Parse(T, Doc, Diags));
	}
	// All three benchmarks count UTF-8 bytes, even where the loop walks UTF-16, so their rates
	// compare directly.
	State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Utf8().size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

// The floor: every line of the same text as its own string.
void BM_SplitLines(benchmark::State& State)
{
	const std::u16string& S = Text().GetStdString();
	for (auto _ : State)
	{
		TArray<FString> Lines;
		size_t Start = 0;
		for (size_t I = 0; I < S.size(); ++I)
		{
			if (S[I] != u'\r' && S[I] != u'\n') continue;
			Lines.Add(FString(S.substr(Start, I - Start)));
			// Steps over the LF of a CR LF pair, so "a\r\nb" gives "a" and "b" with no empty line
			// between.
			if (S[I] == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') ++I;
			Start = I + 1;
		}
		// The text ends in a line break, so this last piece is an empty string.
		Lines.Add(FString(S.substr(Start)));
		benchmark::DoNotOptimize(Lines.Num());
	}
	State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Utf8().size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	std::error_code Ignored;
	// The error_code overload reports a failed removal without throwing.
	std::filesystem::remove(FilePath().ToUTF8(), Ignored);
	return 0;
}
