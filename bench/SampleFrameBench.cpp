// One frame of a sample map as a player sees it: the controls gallery opened through the engine,
// its world ticked and its viewport drawn through the renderer, at 1280x720 and 320x200; beside a
// memcpy of the viewport's bytes, the least a frame of that size can cost.
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "HAL/PlatformTime.h"
#include "Modules/ModuleManager.h"
#include "RenderingThread.h"
#include "UObject/UObjectGlobals.h"
#include "VessaGUISamplesModule.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{
// The gallery's map, started as the engine starts a client's map, torn down when the run ends.
class FGalleryFrame
{
public:
	explicit FGalleryFrame(FIntPoint Size)
	{
		FModuleManager& Modules = FModuleManager::Get();
		Modules.LoadModule(VessaGUISamples::ModuleName);
		for (const FName& Name : Modules.GetRegisteredModuleNames())
			if (!Modules.IsModuleLoaded(Name)) Modules.LoadModule(Name);
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		FString Error;
		bStarted = Engine->Start(FURL(TEXT("/VessaGUISamples/Maps/ControlsGallery")), false, Error);
		if (!bStarted)
		{
			std::fprintf(stderr, "SampleFrameBench: the gallery did not start: %s\n", TCHAR_TO_UTF8(*Error));
			return;
		}
		if (UGameViewportClient* Viewport = Engine->GetGameViewport()) Viewport->SetViewportSize(Size);
		// The first frames rasterise the glyphs the screen's texts need; measured frames show them all.
		for (int32 Frame = 0; Frame < 600 && (Frame < 5 || UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount() > 0); ++Frame)
		{
			Step();
			UVessaUIFontData_FreeTypeRender::WaitForRasterWorkers(FPlatformTime::Seconds() + 1.0);
		}
		Step();
	}

	~FGalleryFrame()
	{
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
	}

	FGalleryFrame(const FGalleryFrame&) = delete;
	FGalleryFrame& operator=(const FGalleryFrame&) = delete;

	// One frame: the world's tick and the viewport's picture, finished.
	void Step()
	{
		Engine->Tick(1.f / 60.f);
		FlushRenderingCommands();
	}

	UEngine* Engine = nullptr;
	bool bStarted = false;
};

void BM_ControlsGalleryFrame(benchmark::State& State)
{
	const FIntPoint Size(int32(State.range(0)), int32(State.range(1)));
	FGalleryFrame Gallery(Size);
	if (!Gallery.bStarted)
	{
		State.SkipWithError("the controls gallery did not start");
		return;
	}
	// The frame's CPU time over every thread of the process, the workers' included.
	auto ProcessSeconds = [] {
		timespec T{};
		clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &T);
		return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
	};
	const double CpuStart = ProcessSeconds();
	for (auto _ : State) Gallery.Step();
	State.counters["process_cpu_ms"] = benchmark::Counter((ProcessSeconds() - CpuStart) * 1e3 / double(FMath::Max<int64>(State.iterations(), 1)));
	State.SetBytesProcessed(State.iterations() * int64(Size.X) * Size.Y * 4);
}
BENCHMARK(BM_ControlsGalleryFrame)->Args({1280, 720})->Args({320, 200})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Memcpy_ViewportBytes(benchmark::State& State)
{
	const size_t Bytes = size_t(State.range(0)) * size_t(State.range(1)) * 4;
	std::vector<uint8> Source(Bytes, 0x5a), Destination(Bytes);
	for (auto _ : State)
	{
		std::memcpy(Destination.data(), Source.data(), Bytes);
		benchmark::DoNotOptimize(Destination.data());
	}
	State.SetBytesProcessed(State.iterations() * int64(Bytes));
}
BENCHMARK(BM_Memcpy_ViewportBytes)->Args({1280, 720})->Args({320, 200})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
