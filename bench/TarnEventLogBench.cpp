// Event lines per second into one category from 1 and 8 threads, beside the floor of the same
// appends made directly (open, one O_APPEND write, close, under one lock) and of one O_APPEND
// write to a descriptor kept open, so the cost of the writer's own work (state lookup, day check,
// time stamp, escaping, the check that the kept file is still the one named) shows against the
// file work.
#include "TarnBenchProject.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "TarnEventLog.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>

namespace
{
FTarnBenchProject& Project()
{
	static FTarnBenchProject Instance;
	return Instance;
}

void BM_TarnLogEvent(benchmark::State& State)
{
	Project();
	const FString Line = FString::Printf(TEXT("[%s] event=%s match=%s instance=%s winner=%d"), TEXT("Bench"), TEXT("SettlementRecorded"),
		TEXT("0123456789ABCDEF0123456789ABCDEF"), TEXT("FEDCBA9876543210FEDCBA9876543210"), State.thread_index());
	for (auto _ : State) TarnLogEvent(TEXT("Bench"), Line);
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_TarnLogEvent)->Threads(1)->Threads(8)->UseRealTime();

void BM_RawLockedAppend(benchmark::State& State)
{
	static std::mutex Lock;
	const std::string File = Project().Path + "/raw.log";
	const std::string Bytes =
		"2026-12-18T09:15:02.481Z | [Bench] event=SettlementRecorded match=0123456789ABCDEF0123456789ABCDEF "
		"instance=FEDCBA9876543210FEDCBA9876543210 winner=0\r\n";
	for (auto _ : State)
	{
		std::lock_guard<std::mutex> Guard(Lock);
		const int Fd = open(File.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
		benchmark::DoNotOptimize(write(Fd, Bytes.data(), Bytes.size()));
		close(Fd);
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RawLockedAppend)->Threads(1)->Threads(8)->UseRealTime();

// The least a line can cost here: one O_APPEND write to a descriptor kept open, under one lock.
void BM_RawLockedAppendKeptFile(benchmark::State& State)
{
	static std::mutex Lock;
	static const int Fd = open((Project().Path + "/raw-kept.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
	const std::string Bytes =
		"2026-12-18T09:15:02.481Z | [Bench] event=SettlementRecorded match=0123456789ABCDEF0123456789ABCDEF "
		"instance=FEDCBA9876543210FEDCBA9876543210 winner=0\r\n";
	for (auto _ : State)
	{
		std::lock_guard<std::mutex> Guard(Lock);
		benchmark::DoNotOptimize(write(Fd, Bytes.data(), Bytes.size()));
	}
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RawLockedAppendKeptFile)->Threads(1)->Threads(8)->UseRealTime();
}

BENCHMARK_MAIN();
