// What reading and writing a store file costs through the engine's JSON values, beside the
// parser library alone on the same text.
#include "CoreMinimal.h"
#include "Serialization/JsonSerializer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace
{
// A device registry of Count entries, as the online layer writes it.
FString MakeDevicesText(int32 Count)
{
	TArray<TSharedPtr<FJsonValue>> Devices;
	for (int32 I = 0; I < Count; ++I)
	{
		TSharedPtr<FJsonObject> Device = MakeShared<FJsonObject>();
		// Zero-padding to 64 digits keeps the keys distinct and equally long: entry 7 is 63 zeros
		// and a 7.
		Device->SetStringField(TEXT("key"), FString::Printf(TEXT("%064d"), I));
		Device->SetStringField(TEXT("platform"), TEXT("Linux"));
		Device->SetBoolField(TEXT("weak"), I % 3 == 0);
		Device->SetNumberField(TEXT("version"), 1);
		Device->SetNumberField(TEXT("firstSeen"), 1766325600 + I);
		Device->SetNumberField(TEXT("lastSeen"), 1766329200 + I);
		// Every tenth entry holds seven characters of three UTF-8 bytes each, so the text is not
		// pure ASCII: one such entry in 10, 100 in 1000.
		Device->SetStringField(TEXT("reason"), I % 10 == 0 ? TEXT("该账号已被封禁") : TEXT(""));
		TArray<TSharedPtr<FJsonValue>> Ips;
		// The remainder keeps the third part within 0 to 255: entry 300 gets 44, and so the same
		// four strings as entry 44.
		for (int32 J = 0; J < 4; ++J) Ips.Add(MakeShared<FJsonValueString>(FString::Printf(TEXT("10.0.%d.%d"), I % 256, J)));
		Device->SetArrayField(TEXT("ips"), Ips);
		Devices.Add(MakeShared<FJsonValueObject>(Device));
	}
	TSharedPtr<FJsonObject> Root = MakeShared<FJsonObject>();
	Root->SetNumberField(TEXT("version"), 1);
	Root->SetArrayField(TEXT("devices"), Devices);
	FString Text;
	FJsonSerializer::Serialize(Root.ToSharedRef(), TJsonWriterFactory<>::Create(&Text));
	return Text;
}

void BM_EngineJsonRead(benchmark::State& State)
{
	const FString Text = MakeDevicesText(static_cast<int32>(State.range(0)));
	for (auto _ : State)
	{
		// Root is local to the pass, so freeing the parsed tree is timed along with building it.
		TSharedPtr<FJsonObject> Root;
		benchmark::DoNotOptimize(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Root));
	}
	State.SetBytesProcessed(State.iterations() * Text.Len());
}

void BM_LibraryParseOnly(benchmark::State& State)
{
	const std::string Text = MakeDevicesText(static_cast<int32>(State.range(0))).ToUTF8();
	for (auto _ : State)
	{
		// There is no callback, and false turns exceptions off: malformed text would give a
		// discarded value instead of a throw.
		nlohmann::json Parsed = nlohmann::json::parse(Text, nullptr, false);
		benchmark::DoNotOptimize(Parsed);
	}
	State.SetBytesProcessed(State.iterations() * static_cast<int64>(Text.size()));
}

void BM_EngineJsonWritePretty(benchmark::State& State)
{
	TSharedPtr<FJsonObject> Root;
	// Parsed once, before timing starts; ToSharedRef in the loop needs the valid Root this fills
	// in.
	FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(MakeDevicesText(static_cast<int32>(State.range(0)))), Root);
	for (auto _ : State)
	{
		FString Out;
		FJsonSerializer::Serialize(Root.ToSharedRef(), TJsonWriterFactory<>::Create(&Out));
		benchmark::DoNotOptimize(Out);
	}
}

void BM_LibraryDumpIndented(benchmark::State& State)
{
	const nlohmann::json Parsed = nlohmann::json::parse(MakeDevicesText(static_cast<int32>(State.range(0))).ToUTF8());
	for (auto _ : State)
	{
		// An indent of one tab per nesting level, matching the tabs of the engine's default pretty
		// writer.
		std::string Out = Parsed.dump(1, '\t');
		benchmark::DoNotOptimize(Out);
	}
}
}

// The argument reaches MakeDevicesText through range(0) as the device count, so 1000 also means
// 4000 strings under "ips".
BENCHMARK(BM_EngineJsonRead)->Arg(10)->Arg(1000);
BENCHMARK(BM_LibraryParseOnly)->Arg(10)->Arg(1000);
BENCHMARK(BM_EngineJsonWritePretty)->Arg(10)->Arg(1000);
BENCHMARK(BM_LibraryDumpIndented)->Arg(10)->Arg(1000);

BENCHMARK_MAIN();
