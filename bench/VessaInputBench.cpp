// The cost of finding what lies under a pointer: one pointer moved a pixel each frame over a
// screen of N raycast-target rectangles, timing the input user's raycast and its processing of
// the pointer (hover walk included), beside the floor: a plain loop over the same rectangles
// keeping the top-most one that contains the pointer.
#include "BenchGameWorld.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/UObjectGlobals.h"
#include "VessaScreenSpaceRaycaster.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "Visuals/VessaVisualEmpty.h"

#include <benchmark/benchmark.h>

namespace
{
struct FBenchRect
{
	float Left, Top, Right, Bottom;
};

// Rectangles in a grid that covers 1920x1080; later ones lie on top.
TArray<FBenchRect> MakeRects(int32 Count)
{
	TArray<FBenchRect> Rects;
	const int32 Columns = FMath::Max(1, static_cast<int32>(FMath::Sqrt(static_cast<float>(Count) * 16.f / 9.f)));
	const int32 Rows = (Count + Columns - 1) / Columns;
	const float W = 1920.f / Columns;
	const float H = 1080.f / Rows;
	for (int32 I = 0; I < Count; ++I)
	{
		const float X = (I % Columns) * W;
		const float Y = (I / Columns) * H;
		// Each rectangle overlaps its right neighbour a little, so several contain a point.
		Rects.Add({X, Y, X + W * 1.5f, Y + H * 1.5f});
	}
	return Rects;
}

struct FBenchWorld : FBenchGameWorld
{
	explicit FBenchWorld(int32 Count)
	{
		User = UVessaUIInputSubsystem::Get(World)->FindOrCreateInputUser(0);
		// A 1920x1080 overlay canvas whose children are the rectangles, each with a visual
		// the ray is tested against.
		UVessaWidget* Root = NewObject<UVessaWidget>(World);
		UVessaCanvas* Canvas = Root->AddCanvasComponent();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		Canvas->SetOverrideViewportSize(true, FIntPoint(1920, 1080));
		for (const FBenchRect& R : MakeRects(Count))
		{
			UVessaWidget* W = NewObject<UVessaWidget>(World);
			W->SetParent(Root);
			// Canvas units from the centre, Y up.
			W->SetAnchoredPosition(FVector2D((R.Left + R.Right) * 0.5 - 960.0, 540.0 - (R.Top + R.Bottom) * 0.5));
			W->SetWidth(R.Right - R.Left);
			W->SetHeight(R.Bottom - R.Top);
			W->CreateNewVisual(UVessaVisualEmpty::StaticClass());
		}
		UVessaWidget::RegisterHierarchy(Root);
		Canvas->UpdateCanvasSize();
		AActor* Host = World->SpawnActor<AActor>();
		Raycaster = NewObject<UVessaScreenSpaceRaycaster>(Host);
		Host->AddInstanceComponent(Raycaster);
		Raycaster->RegisterComponent();
		Raycaster->SetRootCanvas(Canvas);
		Data = User->FindOrCreatePointerEventData(0);
	}
	~FBenchWorld()
	{
		TearDown();
		CollectGarbage();
	}
	void Step(int64 Frame)
	{
		// One pixel further each frame, wrapping inside the screen.
		Data->PointerPosition = FVector(static_cast<double>(Frame % 1900) + 0.5, 540.5, 0);
	}
	UVessaUIInputUser* User = nullptr;
	UVessaScreenSpaceRaycaster* Raycaster = nullptr;
	UVessaPointerEventData* Data = nullptr;
};

void RaycastPointer(benchmark::State& State)
{
	FBenchWorld B(static_cast<int32>(State.range(0)));
	int64 Frame = 0;
	for (auto _ : State)
	{
		B.Step(Frame++);
		FVessaPointerRaycastResult Result;
		benchmark::DoNotOptimize(B.User->RaycastPointer(B.Data, Result));
	}
}
BENCHMARK(RaycastPointer)->Arg(1000)->Arg(10000);

void RaycastAndProcessPointer(benchmark::State& State)
{
	FBenchWorld B(static_cast<int32>(State.range(0)));
	int64 Frame = 0;
	for (auto _ : State)
	{
		B.Step(Frame++);
		FVessaPointerRaycastResult Result;
		const bool bHit = B.User->RaycastPointer(B.Data, Result);
		bool bHandled = false;
		FVessaUIHitResult Hit;
		B.User->ProcessPointer(B.Data, bHit, Result, bHandled, Hit);
		benchmark::DoNotOptimize(bHandled);
	}
}
BENCHMARK(RaycastAndProcessPointer)->Arg(1000)->Arg(10000);

// The floor: the same containment test over the same rectangles, nothing else.
void PlainTopMostRect(benchmark::State& State)
{
	const TArray<FBenchRect> Rects = MakeRects(static_cast<int32>(State.range(0)));
	int64 Frame = 0;
	for (auto _ : State)
	{
		const double X = static_cast<double>(Frame++ % 1900) + 0.5;
		const double Y = 540.5;
		int32 Top = -1;
		for (int32 I = 0; I < Rects.Num(); ++I)
		{
			const FBenchRect& R = Rects[I];
			if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom)
			{
				Top = I;
			}
		}
		benchmark::DoNotOptimize(Top);
	}
}
BENCHMARK(PlainTopMostRect)->Arg(1000)->Arg(10000);
}

BENCHMARK_MAIN();
