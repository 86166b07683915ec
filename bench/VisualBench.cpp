// The batch-mesh visual's geometry update after a move: the canvas-space transform of its
// vertices inline or on the canvas's queue, beside the floor of one FTransform applied to the
// same positions in a plain loop; and the clip row of an unchanged 16-level chain, written and
// found equal, beside a memcmp of its bytes.
#include "Core/VessaCanvas.h"
#include "Core/VessaCanvasAsyncFunctionQueue.h"
#include "Core/VessaClipNode.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaWidget.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <benchmark/benchmark.h>

#include <cstring>

class UBenchStripVisual : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UBenchStripVisual, UVessaVisualBatchMesh, VisualBench)

public:
	void OnUpdateGeometry(FVessaUIGeometry& G, bool, bool, bool, bool) override
	{
		G.LocalVertices.SetNum(VertexCount);
		G.VertexAttributes.SetNum(VertexCount);
		for (int32 i = 0; i < VertexCount; ++i)
		{
			G.LocalVertices[i] = FVessaUILocalVertex();
			G.LocalVertices[i].Position = FVector3f(0.0f, static_cast<float>(i % 128), static_cast<float>(i / 128));
		}
	}
	int32 VertexCount = 4;
};

namespace
{
// Moves the widget and updates its visual: a transform-only change, so no rebuild.
void UpdateAfterMove(benchmark::State& State, bool bQueued)
{
	const int32 Vertices = static_cast<int32>(State.range(0));
	const int32 Old = CVarVessaUIAsyncVertexTransformMinVertices.GetValueOnGameThread();
	CVarVessaUIAsyncVertexTransformMinVertices->Set(bQueued ? 0 : 1 << 30);
	UVessaWidget* Root = NewObject<UVessaWidget>(GetTransientPackage());
	Root->AddToRoot();
	UVessaCanvas* Canvas = Root->AddCanvasComponent();
	UVessaWidget* Child = NewObject<UVessaWidget>(Root);
	Root->AddChild(Child);
	UBenchStripVisual* Visual = static_cast<UBenchStripVisual*>(Child->CreateNewVisual(UBenchStripVisual::StaticClass()));
	Visual->VertexCount = Vertices;
	UVessaWidget::RegisterHierarchy(Root);
	Canvas->GetAsyncFunctionQueue()->Enable();
	Visual->UpdateGeometry();
	Canvas->GetAsyncFunctionQueue()->VessaWaitForAsyncJob();
	double X = 0.0;
	for (auto _ : State)
	{
		X += 1.0;
		Child->SetRelativeLocation(FVector(0.0, X, 0.0));
		Visual->OnTransformUpdated();
		Visual->UpdateGeometry();
		Canvas->GetAsyncFunctionQueue()->VessaWaitForAsyncJob();
		benchmark::DoNotOptimize(Visual->GetGeometry()->VertexAttributes.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Vertices);
	Root->RemoveFromRoot();
	CVarVessaUIAsyncVertexTransformMinVertices->Set(Old);
}

void BM_UpdateGeometryInline(benchmark::State& State)
{
	UpdateAfterMove(State, false);
}
void BM_UpdateGeometryQueued(benchmark::State& State)
{
	UpdateAfterMove(State, true);
}

// The floor: one transform applied to the same positions, nothing else.
void BM_TransformFloor(benchmark::State& State)
{
	const int32 Vertices = static_cast<int32>(State.range(0));
	TArray<FVector3f> Local, Out;
	Local.SetNum(Vertices);
	Out.SetNum(Vertices);
	for (int32 i = 0; i < Vertices; ++i) Local[i] = FVector3f(0.0f, static_cast<float>(i % 128), static_cast<float>(i / 128));
	FTransform T(FQuat::Identity, FVector(0.0, 1.0, 2.0), FVector(1.0, 1.0, 1.0));
	for (auto _ : State)
	{
		T.SetTranslation(T.GetTranslation() + FVector(0.0, 1.0, 0.0));
		for (int32 i = 0; i < Vertices; ++i)
		{
			const FVector P = T.TransformPosition(FVector(Local[i].X, Local[i].Y, Local[i].Z));
			Out[i] = FVector3f(static_cast<float>(P.X), static_cast<float>(P.Y), static_cast<float>(P.Z));
		}
		benchmark::DoNotOptimize(Out.GetData());
	}
	State.SetItemsProcessed(State.iterations() * Vertices);
}

// Sixteen nested clipping widgets, each with a mask so that the row is the wide one.
void BM_WriteClipNodeRowUnchanged(benchmark::State& State)
{
	UVessaWidget* Root = NewObject<UVessaWidget>(GetTransientPackage());
	Root->AddToRoot();
	UVessaCanvas* Canvas = Root->AddCanvasComponent();
	TArray<UVessaWidget*> Chain;
	UVessaWidget* Parent = Root;
	FVessaClipMask Mask;
	Mask.Shape = EVessaClipMaskShape::Ellipse;
	for (int32 Level = 0; Level < 16; ++Level)
	{
		UVessaWidget* W = NewObject<UVessaWidget>(Root);
		Parent->AddChild(W);
		W->SetWidth(1000.0f - 50.0f * Level);
		W->SetHeight(800.0f - 40.0f * Level);
		W->SetClipping(EVessaWidgetClipping::ClipToBounds);
		W->SetClipMask(Mask);
		Chain.Add(W);
		Parent = W;
	}
	UVessaWidget::RegisterHierarchy(Root);
	for (UVessaWidget* W : Chain)
	{
		W->RefreshClipNode(Canvas);
	}
	if (!Chain.Last()->GetClipNode())
	{
		State.SkipWithError("the canvas gave no clip rows");
		Root->RemoveFromRoot();
		return;
	}
	FVessaClipNode& Node = *Chain.Last()->GetClipNode();
	UVessaWidget::WriteClipNodeRow(Node);
	for (auto _ : State)
	{
		UVessaWidget::WriteClipNodeRow(Node);
		benchmark::DoNotOptimize(Node.LastRowBytes.GetData());
	}
	State.SetBytesProcessed(State.iterations() * Node.LastRowBytes.Num());
	Root->RemoveFromRoot();
}

// The floor: comparing the 2,304 bytes of the row and nothing else.
void BM_ClipRowMemcmpFloor(benchmark::State& State)
{
	TArray<uint8> A, B;
	A.SetNumZeroed(2304);
	B.SetNumZeroed(2304);
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(std::memcmp(A.GetData(), B.GetData(), 2304));
		benchmark::ClobberMemory();
	}
	State.SetBytesProcessed(State.iterations() * 2304);
}
}

BENCHMARK(BM_WriteClipNodeRowUnchanged);
BENCHMARK(BM_ClipRowMemcmpFloor);
BENCHMARK(BM_UpdateGeometryInline)->Arg(4)->Arg(255)->Arg(256)->Arg(10000);
BENCHMARK(BM_UpdateGeometryQueued)->Arg(4)->Arg(255)->Arg(256)->Arg(10000);
BENCHMARK(BM_TransformFloor)->Arg(10000);
BENCHMARK_MAIN();
