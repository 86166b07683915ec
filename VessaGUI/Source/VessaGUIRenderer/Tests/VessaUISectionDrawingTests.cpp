#include "VessaUISectionDrawing.h"

#include "CoreGlobals.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInterface.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/StringOutputDevice.h"
#include "RenderingThread.h"
#include "SceneView.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIRenderResources.h"
#include "VessaUIStats.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32 Size = 16;

// A quad in clip space (the items carry identity transforms and the tests draw without a
// camera or with an identity one), vertex colour as given, UV0 over the whole main texture.
TSharedPtr<const FVessaUIDrawBundle> MakeQuad(float X0, float Y0, float X1, float Y1, FColor Color, EVessaUIBlendMode Mode,
	float Z = 0.5f)
{
	FVessaUIVertexBuffer Vertices;
	const FVector2f UVs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
	const FVector3f Corners[4] = {{X0, Y0, Z}, {X0, Y1, Z}, {X1, Y1, Z}, {X1, Y0, Z}};
	for (int32 Corner = 0; Corner < 4; ++Corner)
	{
		FVessaUIVertex Vertex;
		Vertex.Position = Corners[Corner];
		Vertex.Color = Color;
		Vertex.UV0 = UVs[Corner];
		Vertices.Vertices.Add(Vertex);
	}
	Vertices.InitResource();
	const uint16 Indices[6] = {0, 1, 2, 0, 2, 3};
	FRHIResourceCreateInfo CreateInfo(TEXT("TestIndices"), Indices, sizeof(Indices));
	auto Bundle = MakeShared<FVessaUIDrawBundle>();
	Bundle->VertexBuffer = Vertices.VertexBufferRHI;
	Bundle->IndexBuffer = RHICreateIndexBuffer(2, sizeof(Indices), BUF_Static | BUF_IndexBuffer, CreateInfo);
	Bundle->TextureSet.bHasDrawTextures = 1;
	Bundle->TextureSet.BlendMode = Mode;
	Vertices.ReleaseResource();
	return Bundle;
}

FVessaUIDrawItem BuiltInItem(TSharedPtr<const FVessaUIDrawBundle> Bundle)
{
	FVessaUIDrawItem Item;
	Item.Bundle = std::move(Bundle);
	Item.VertexCount = 4;
	Item.NumPrimitives = 2;
	return Item;
}

FRDGTextureRef Target(FRDGBuilder& GraphBuilder, const TCHAR* Name, const FLinearColor& Clear)
{
	FRDGTextureRef Texture = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(FIntPoint(Size, Size), PF_A32B32G32R32F,
		FClearValueBinding(Clear), TexCreate_RenderTargetable | TexCreate_ShaderResource), Name);
	AddClearRenderTargetPass(GraphBuilder, Texture, Clear);
	return Texture;
}

void ExpectColor(const FLinearColor& Actual, const FLinearColor& Expected, const char* Where)
{
	SCOPED_TRACE(Where);
	EXPECT_NEAR(Actual.R, Expected.R, 1e-3f);
	EXPECT_NEAR(Actual.G, Expected.G, 1e-3f);
	EXPECT_NEAR(Actual.B, Expected.B, 1e-3f);
	EXPECT_NEAR(Actual.A, Expected.A, 1e-3f);
}

struct FDrawResult
{
	FVessaUIDrawPassStats Stats;
	FLinearColor Centre, Corner, Inner;
};

FDrawResult DrawScreen(TArray<FVessaUIDrawItem> Items, TFunction<void(FVessaUIDrawPassSetup&, FRDGBuilder&)> Adjust = nullptr)
{
	FDrawResult Result;
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FVessaUIDrawPassSetup Setup;
	Setup.Items = MakeShared<const TArray<FVessaUIDrawItem>>(std::move(Items));
	Setup.EndItem = Setup.Items->Num();
	Setup.Target = Target(GraphBuilder, TEXT("VessaUI_TestTarget"), FLinearColor(0, 0, 1, 1));
	Setup.PassRect = FIntRect(0, 0, Size, Size);
	Setup.Stats = &Result.Stats;
	if (Adjust) Adjust(Setup, GraphBuilder);
	AddScreenDrawPass(GraphBuilder, Setup);
	GraphBuilder.Execute();
	Result.Centre = Setup.Target->GetRHI()->ReadTexel(Size / 2, Size / 2);
	Result.Corner = Setup.Target->GetRHI()->ReadTexel(0, 0);
	// Inside both test quads, off their edges and off the diagonal that splits them.
	Result.Inner = Setup.Target->GetRHI()->ReadTexel(6, 6);
	return Result;
}

const FLinearColor RedUISectionDrawing(1, 0, 0, 1), Blue(0, 0, 1, 1);

// Half-transparent green, whatever the vertices say.
void HalfGreen(const FMaterialPixelParameters&, FMaterialPixelOutputs& Out)
{
	Out.EmissiveColor = FLinearColor(0, 1, 0, 1);
	Out.Opacity = 0.5f;
}
IMPLEMENT_MATERIAL_FUNCTION("VessaUITest_HalfGreen", &HalfGreen)
}

TEST(VessaUISectionDrawing, AWhiteQuadInVertexColourCoversItsPixelsOnly)
{
	const FDrawResult Result = DrawScreen({BuiltInItem(MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, FColor(255, 0, 0, 255), EVessaUIBlendMode::Alpha))});
	ExpectColor(Result.Centre, RedUISectionDrawing, "inside");
	ExpectColor(Result.Corner, Blue, "outside");
	EXPECT_EQ(Result.Stats.ItemsDrawn, 1);

	// Half alpha blends premultiplied; a gamma-1 target gets the colour linearised.
	const FDrawResult Half = DrawScreen({BuiltInItem(MakeQuad(-1, -1, 1, 1, FColor(255, 0, 0, 128), EVessaUIBlendMode::Alpha))},
		[](FVessaUIDrawPassSetup& Setup, FRDGBuilder&) { Setup.Gamma = 1.f; });
	const float A = 128.f / 255.f;
	ExpectColor(Half.Centre, FLinearColor(A, 0, 1 - A, 1), "half alpha");
	const FDrawResult Grey = DrawScreen({BuiltInItem(MakeQuad(-1, -1, 1, 1, FColor(128, 128, 128, 255), EVessaUIBlendMode::Alpha))},
		[](FVessaUIDrawPassSetup& Setup, FRDGBuilder&) { Setup.Gamma = 1.f; });
	EXPECT_NEAR(Grey.Centre.R, std::pow(128.f / 255.f, 2.2f), 1e-3f);
}

TEST(VessaUISectionDrawing, BackdropModesNeedABackdropAndBlendAgainstIt)
{
	auto DarkenQuad = [] { return BuiltInItem(MakeQuad(-1, -1, 1, 1, FColor(255, 128, 0, 255), EVessaUIBlendMode::Darken)); };
	// Without a backdrop, Darken is drawn as Alpha.
	ExpectColor(DrawScreen({DarkenQuad()}).Centre, FLinearColor(1, 128.f / 255.f, 0, 1), "no backdrop");
	// With one, it takes the darker of each channel: min((1, .5, 0), (0, 0, 1)).
	const FDrawResult Darkened = DrawScreen({DarkenQuad()}, [](FVessaUIDrawPassSetup& Setup, FRDGBuilder& GraphBuilder) {
		Setup.Backdrop = Target(GraphBuilder, TEXT("VessaUI_TestBackdrop"), FLinearColor(0, 0, 1, 1));
		Setup.bBackdropValid = true;
	});
	ExpectColor(Darkened.Centre, FLinearColor(0, 0, 0, 1), "darkened against the backdrop");
}

TEST(VessaUISectionDrawing, ThePipelineIsSetOnlyWhenItsKeyChanges)
{
	auto Quad = [](EVessaUIBlendMode Mode) { return BuiltInItem(MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, FColor(255, 255, 255, 255), Mode)); };
	const FDrawResult Result = DrawScreen({Quad(EVessaUIBlendMode::Alpha), Quad(EVessaUIBlendMode::Alpha), Quad(EVessaUIBlendMode::Alpha),
		Quad(EVessaUIBlendMode::Multiply), Quad(EVessaUIBlendMode::Multiply)});
	EXPECT_EQ(Result.Stats.ItemsDrawn, 5);
	EXPECT_EQ(Result.Stats.PipelineStateSets, 2);
	ExpectColor(Result.Centre, FLinearColor(1, 1, 1, 1), "white multiplied over white");
}

TEST(VessaUISectionDrawing, SkippedMaterialItemsLeaveTheRestDrawnAndTheWireframeSwitchDrawsEveryItem)
{
	UMaterial* Lit = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass());
	Lit->AddToRoot();
	Lit->ShadingModel = MSM_DefaultLit;
	FlushRenderingCommands();
	FVessaUIDrawItem Material = BuiltInItem(MakeQuad(-1, -1, 1, 1, FColor(0, 255, 0, 255), EVessaUIBlendMode::Alpha));
	Material.bBuiltIn = false;
	Material.MaterialRenderProxy = Lit->GetRenderProxy();
	FlushRenderingCommands();

	FSceneViewInitOptions Options;
	Options.SetViewRectangle(FIntRect(0, 0, Size, Size));
	const FSceneView View(Options);
	const FDrawResult Result = DrawScreen({Material, BuiltInItem(MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, FColor(255, 0, 0, 255), EVessaUIBlendMode::Alpha))},
		[&View](FVessaUIDrawPassSetup& Setup, FRDGBuilder&) { Setup.View = &View; });
	EXPECT_EQ(Result.Stats.ItemsSkipped, 1) << "a lit surface material has no UI shaders";
	EXPECT_EQ(Result.Stats.ItemsDrawn, 1);
	ExpectColor(Result.Centre, RedUISectionDrawing, "the built-in item after it");
	ExpectColor(Result.Corner, Blue, "nothing of the skipped item");

	const UMaterial* Wireframe = UMaterial::GetDefaultWireframeMaterial();
	ASSERT_NE(Wireframe, nullptr);
	const FMaterialRenderProxy* WireframeProxy = Wireframe->GetRenderProxy();
	FlushRenderingCommands();
	const FDrawResult Wire = DrawScreen({Material, BuiltInItem(MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, FColor(255, 0, 0, 255), EVessaUIBlendMode::Alpha))},
		[&View, WireframeProxy](FVessaUIDrawPassSetup& Setup, FRDGBuilder&) {
			Setup.View = &View;
			Setup.WireframeMaterialProxy = WireframeProxy;
			Setup.bDrawNormal = false;
			Setup.bDrawWireframe = true;
		});
	EXPECT_EQ(Wire.Stats.ItemsDrawn, 2) << "both sections, built-in and material, with the wireframe material";
	EXPECT_EQ(Wire.Stats.ItemsSkipped, 0);
	ExpectColor(Wire.Inner, Blue, "a wireframe leaves the inside");
	EXPECT_NE(Wire.Centre, Blue) << "and draws the edges: the split of both quads runs by the centre";
	Lit->RemoveFromRoot();
}

TEST(VessaUISectionDrawing, BatchesCountTheirItemsAndVertices)
{
	FStringOutputDevice Reset;
	FVessaUIStats::PrintAndReset(Reset);
	auto Quad = [] { return BuiltInItem(MakeQuad(-0.5f, -0.5f, 0.5f, 0.5f, FColor(255, 0, 0, 255), EVessaUIBlendMode::Alpha)); };
	DrawScreen({Quad(), Quad(), Quad()});
	FStringOutputDevice Report;
	FVessaUIStats::PrintAndReset(Report);
	const std::string Text = TCHAR_TO_UTF8(*Report);
	EXPECT_NE(Text.find("  BatchesRecorded                0.0 /frame  (3 in all)"), std::string::npos) << Text;
	EXPECT_NE(Text.find("  VerticesRecorded               0.0 /frame  (12 in all)"), std::string::npos) << Text;
}

TEST(VessaUISectionDrawing, WorldSectionsTestAgainstSceneDepthAndFadeWithTheirRange)
{
	// Scene depth 0.4 everywhere (reversed: larger is nearer); the quad lies at 0.5, in front.
	auto Draw = [](float Z, int32 DepthFade) {
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FVessaUIWorldDrawPassSetup Setup;
		TArray<FVessaUIDrawItem> Items;
		Items.Add(BuiltInItem(MakeQuad(-1, -1, 1, 1, FColor(255, 0, 0, 255), EVessaUIBlendMode::Alpha, Z)));
		Setup.Items = MakeShared<const TArray<FVessaUIDrawItem>>(std::move(Items));
		Setup.Target = Target(GraphBuilder, TEXT("VessaUI_TestTarget"), FLinearColor(0, 0, 1, 1));
		Setup.SceneDepth = Target(GraphBuilder, TEXT("VessaUI_TestDepth"), FLinearColor(0.4f, 0, 0, 1));
		Setup.PassRect = FIntRect(0, 0, Size, Size);
		Setup.CanvasRanges.Add({0, 1, 0.2f, DepthFade});
		AddWorldDrawPass(GraphBuilder, Setup);
		GraphBuilder.Execute();
		return Setup.Target->GetRHI()->ReadTexel(Size / 2, Size / 2);
	};
	ExpectColor(Draw(0.5f, 0), RedUISectionDrawing, "in front, no fade");
	ExpectColor(Draw(0.5f, 3), FLinearColor(0.5f, 0, 0.5f, 1), "in front by half the blend depth, faded");
	ExpectColor(Draw(0.3f, 0), Blue, "behind the scene");
}

TEST(VessaUISectionDrawing, AUIMaterialDrawsThroughItsMaterialShadersAndTracesEachAttempt)
{
	UMaterial* Translucent = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass());
	Translucent->AddToRoot();
	Translucent->MaterialDomain = MD_UI;
	Translucent->BlendMode = BLEND_Translucent;
	Translucent->TwoSided = true;
	Translucent->MaterialFunction = FName(TEXT("VessaUITest_HalfGreen"));
	FVessaUIDrawItem Item = BuiltInItem(MakeQuad(-1, -1, 1, 1, FColor(255, 255, 255, 255), EVessaUIBlendMode::Alpha));
	Item.bBuiltIn = false;
	Item.MaterialRenderProxy = Translucent->GetRenderProxy();
	FVessaUIDrawItem Bare = Item;
	Bare.MaterialRenderProxy = nullptr;
	FlushRenderingCommands();

	FSceneViewInitOptions Options;
	Options.SetViewRectangle(FIntRect(0, 0, Size, Size));
	const FSceneView View(Options);
	FStringOutputDevice Captured;
	GLog->AddOutputDevice(&Captured);
	IConsoleManager::Get().FindConsoleVariable(TEXT("vessagui.DumpMaterialDraws"))->Set(TEXT("1"));
	const FDrawResult Result = DrawScreen({Item, Bare}, [&View](FVessaUIDrawPassSetup& Setup, FRDGBuilder&) { Setup.View = &View; });
	IConsoleManager::Get().FindConsoleVariable(TEXT("vessagui.DumpMaterialDraws"))->Set(TEXT("0"));
	GLog->RemoveOutputDevice(&Captured);

	EXPECT_EQ(Result.Stats.ItemsDrawn, 1);
	EXPECT_EQ(Result.Stats.ItemsSkipped, 1);
	ExpectColor(Result.Centre, FLinearColor(0, 0.5f, 0.5f, 1), "translucent green over blue, alpha kept");
	const std::string Log = TCHAR_TO_UTF8(*Captured);
	EXPECT_NE(Log.find("VessaUI material draw: item 0 drawn"), std::string::npos) << Log;
	EXPECT_NE(Log.find("VessaUI material draw: item 1 skipped: no material proxy"), std::string::npos) << Log;
	Translucent->RemoveFromRoot();
}
