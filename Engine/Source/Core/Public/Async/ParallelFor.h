/*
 * Runs a body for each index of a range, split into batches that the caller and helper tasks claim
 * from one shared counter, and returns after the helpers finish. The shorter overloads forward to
 * the named one with a minimum batch of 1. Index order across batches is not fixed, so the body
 * must be fit for concurrent calls.
 */
#pragma once
// ParallelFor: the calling thread takes part; batches of at least MinBatchSize indices.
#include "CoreTypes.h"
#include "Tasks/Task.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

enum class EParallelForFlags : uint32
{
	None = 0,
	ForceSingleThread = 1,
	Unbalanced = 2,
	PumpRenderingThread = 4,
	BackgroundPriority = 8,
};
inline EParallelForFlags operator|(EParallelForFlags A, EParallelForFlags B)
{
	return static_cast<EParallelForFlags>(static_cast<uint32>(A) | static_cast<uint32>(B));
}
inline bool EnumHasAnyFlags(EParallelForFlags A, EParallelForFlags B) { return (static_cast<uint32>(A) & static_cast<uint32>(B)) != 0; }

// Every named parallel loop leaves its name here, so a caller can tell which loops ran.
CORE_API void RecordParallelForName(const TCHAR* DebugName);
// How many loops of that name ran since the last reset.
CORE_API int32 GetParallelForNameCount(const TCHAR* DebugName);
CORE_API void ResetParallelForNames();

template <typename BodyType>
void ParallelFor(const TCHAR* DebugName, int32 Num, int32 MinBatchSize, BodyType Body, EParallelForFlags Flags = EParallelForFlags::None)
{
	RecordParallelForName(DebugName);
	if (Num <= 0) return;
	MinBatchSize = std::max(MinBatchSize, 1);
	const int32 Workers = UE::Tasks::GetNumWorkerThreads();
	if (Workers == 0 || Num <= MinBatchSize || EnumHasAnyFlags(Flags, EParallelForFlags::ForceSingleThread))
	{
		for (int32 I = 0; I < Num; ++I) Body(I);
		return;
	}
	// At most four batches per thread, the caller included. With Num 1000, MinBatchSize 10 and 3
	// workers, 100 is capped to 16 batches of 63, the last holding 55.
	const int32 NumBatches = std::min((Num + MinBatchSize - 1) / MinBatchSize, (Workers + 1) * 4);
	const int32 BatchSize = (Num + NumBatches - 1) / NumBatches;
	auto Next = std::make_shared<std::atomic<int32>>(0);
	auto Work = [Next, Num, BatchSize, &Body]() {
		for (;;)
		{
			// Each claim gets a distinct start; relaxed order is enough for that.
			const int32 Start = Next->fetch_add(BatchSize, std::memory_order_relaxed);
			if (Start >= Num) return;
			const int32 End = std::min(Start + BatchSize, Num);
			for (int32 I = Start; I < End; ++I) Body(I);
		}
	};
	const int32 Helpers = std::min(Workers, NumBatches - 1);
	std::vector<UE::Tasks::FTask> Tasks;
	Tasks.reserve(Helpers);
	for (int32 H = 0; H < Helpers; ++H) Tasks.push_back(UE::Tasks::Launch(DebugName, Work));
	Work();
	// Work refers to Body on this stack frame, so returning before the helpers end would leave
	// them a dangling reference.
	for (const UE::Tasks::FTask& T : Tasks) T.Wait();
}

template <typename BodyType>
void ParallelFor(int32 Num, BodyType Body, bool bForceSingleThread = false)
{
	ParallelFor(u"ParallelFor", Num, 1, Body, bForceSingleThread ? EParallelForFlags::ForceSingleThread : EParallelForFlags::None);
}

template <typename BodyType>
void ParallelFor(int32 Num, BodyType Body, EParallelForFlags Flags)
{
	ParallelFor(u"ParallelFor", Num, 1, Body, Flags);
}
