#include "VessaUISectionDrawing.h"

#include "CoreGlobals.h"
#include "HAL/IConsoleManager.h"
#include "Materials/MaterialInterface.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/StringOutputDevice.h"
#include "RHI.h"
#include "RHIQuadShading.h"
#include "RHIResources.h"
#include "RenderTargetPool.h"
#include "RenderingThread.h"
#include "SceneView.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIRenderResources.h"
#include "VessaUIStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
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

// The bytes the items draw into a square 8-bit target, which the quad loop shades by runs.
TArray<uint8> DrawInto8BitTarget(int32 Extent, TArray<FVessaUIDrawItem> Items)
{
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FVessaUIDrawPassSetup Setup;
	Setup.Items = MakeShared<const TArray<FVessaUIDrawItem>>(std::move(Items));
	Setup.EndItem = Setup.Items->Num();
	const FLinearColor Clear(0, 0, 1, 1);
	Setup.Target = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(FIntPoint(Extent, Extent), PF_B8G8R8A8, FClearValueBinding(Clear),
		TexCreate_RenderTargetable | TexCreate_ShaderResource), TEXT("VessaUI_TestTarget"));
	AddClearRenderTargetPass(GraphBuilder, Setup.Target, Clear);
	Setup.PassRect = FIntRect(0, 0, Extent, Extent);
	AddScreenDrawPass(GraphBuilder, Setup);
	GraphBuilder.Execute();
	const FRHITexture* Texture = Setup.Target->GetRHI();
	return TArray<uint8>(Texture->GetMipData(0), int32(Texture->GetMipBytes(0)));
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

// A scene depth of 32-bit floats: the far plane (0) left of column Split, the near plane (1)
// from it on, as a cleared depth with something drawn over part of it holds them.
FRDGTextureRef FarAndNearDepth(FRDGBuilder& GraphBuilder, EPixelFormat Format, int32 Split)
{
	FTextureRHIRef Depth = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUI_TestFlatDepth"), Size, Size, Format)
												.SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource));
	Depth->Fill(FLinearColor(0.f, 0.f, 0.f, 1.f), 0, 0);
	const FIntRect Near(Split, 0, Size, Size);
	Depth->Fill(FLinearColor(1.f, 0.f, 0.f, 1.f), 0, 0, &Near);
	return GraphBuilder.RegisterExternalTexture(CreateRenderTarget(Depth, TEXT("VessaUI_TestFlatDepth")), TEXT("VessaUI_TestFlatDepth"));
}

// World sections finish their quads' pixels with the depth test and fade side by side; each
// pixel must come out as the pixel entry makes it: overlapping see-through quads in front of the
// scene by less and more than the blend depth, one behind it, edges between pixels, with and
// without fading; over a scene depth between the planes, and over a depth of far and near planes
// side by side (read in place where a quad's reads lie on one plane, sampled where they reach
// across the border or past the texture's edge), as depth-stencil texels and as plain floats.
TEST(VessaUISectionDrawing, WorldSectionsShadeTheSameBytesByQuadsAsPixelByPixel)
{
	struct FDepthCase
	{
		const char* Name;
		EPixelFormat Format;
		int32 Split;
	};
	const FDepthCase DepthCases[] = {
		{"between the planes", PF_A32B32G32R32F, 0},
		{"far, near from column 9", PF_DepthStencil, 9},
		{"far, near from column 6", PF_R32_FLOAT, 6},
		{"near everywhere", PF_DepthStencil, 0},
	};
	for (int32 Case = 0; Case < 2 * int32(std::size(DepthCases)); ++Case)
	{
		const FDepthCase& DepthCase = DepthCases[Case / 2];
		const int32 DepthFade = Case % 2 ? 3 : 0;
		SCOPED_TRACE(DepthCase.Name);
		SCOPED_TRACE(DepthFade);
		TArray<FLinearColor> Drawn[2];
		for (int32 Way = 0; Way < 2; ++Way)
		{
			RHIShader::SetQuadShadingEnabled(Way == 0);
			FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
			FVessaUIWorldDrawPassSetup Setup;
			TArray<FVessaUIDrawItem> Items;
			Items.Add(BuiltInItem(MakeQuad(-0.93f, -0.81f, 0.37f, 0.66f, FColor(255, 40, 0, 200), EVessaUIBlendMode::Alpha, 0.47f)));
			Items.Add(BuiltInItem(MakeQuad(-0.41f, -0.97f, 0.88f, 0.29f, FColor(20, 230, 90, 140), EVessaUIBlendMode::Alpha, 0.415f)));
			Items.Add(BuiltInItem(MakeQuad(-0.6f, 0.1f, 0.95f, 0.91f, FColor(60, 60, 250, 255), EVessaUIBlendMode::Alpha, 0.39f)));
			Items.Add(BuiltInItem(MakeQuad(0.05f, -0.55f, 0.71f, 0.83f, FColor(250, 250, 250, 90), EVessaUIBlendMode::Alpha, 0.9f)));
			Setup.Items = MakeShared<const TArray<FVessaUIDrawItem>>(std::move(Items));
			Setup.Target = Target(GraphBuilder, TEXT("VessaUI_TestTarget"), FLinearColor(0, 0, 1, 1));
			Setup.SceneDepth = DepthCase.Format == PF_A32B32G32R32F ? Target(GraphBuilder, TEXT("VessaUI_TestDepth"), FLinearColor(0.4f, 0, 0, 1))
																   : FarAndNearDepth(GraphBuilder, DepthCase.Format, DepthCase.Split);
			Setup.PassRect = FIntRect(0, 0, Size, Size);
			Setup.CanvasRanges.Add({0, 4, 0.2f, DepthFade});
			AddWorldDrawPass(GraphBuilder, Setup);
			GraphBuilder.Execute();
			for (int32 Y = 0; Y < Size; ++Y)
				for (int32 X = 0; X < Size; ++X) Drawn[Way].Add(Setup.Target->GetRHI()->ReadTexel(X, Y));
		}
		RHIShader::SetQuadShadingEnabled(true);
		int32 Differing = 0;
		TSet<FLinearColor> Colours;
		for (int32 I = 0; I < Drawn[0].Num(); ++I)
		{
			Differing += !(Drawn[0][I] == Drawn[1][I]);
			Colours.Add(Drawn[0][I]);
		}
		EXPECT_EQ(Differing, 0);
		if (DepthCase.Split > 0 || DepthCase.Format == PF_A32B32G32R32F)
			EXPECT_GT(Colours.Num(), 4) << "the quads show over the background and each other";
		else
			EXPECT_EQ(Colours.Num(), 1) << "the near plane hides every quad";
	}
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

// Built-in and material items keep separate pipeline caches; each must notice that the other
// set a pipeline in between, or an item is drawn through the other's shaders and blend.
TEST(VessaUISectionDrawing, BuiltInAndMaterialItemsInTurnEachDrawThroughTheirOwnPipeline)
{
	UMaterial* Translucent = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass());
	Translucent->AddToRoot();
	Translucent->MaterialDomain = MD_UI;
	Translucent->BlendMode = BLEND_Translucent;
	Translucent->TwoSided = true;
	Translucent->MaterialFunction = FName(TEXT("VessaUITest_HalfGreen"));
	auto Solid = [](FColor Color) { return BuiltInItem(MakeQuad(-1, -1, 1, 1, Color, EVessaUIBlendMode::Alpha)); };
	FVessaUIDrawItem HalfGreenItem = Solid(FColor(255, 255, 255, 255));
	HalfGreenItem.bBuiltIn = false;
	HalfGreenItem.MaterialRenderProxy = Translucent->GetRenderProxy();
	FlushRenderingCommands();
	FSceneViewInitOptions Options;
	Options.SetViewRectangle(FIntRect(0, 0, Size, Size));
	const FSceneView View(Options);

	struct FCase
	{
		const char* Name;
		TArray<FVessaUIDrawItem> Items;
		FLinearColor Expected;
	};
	const FColor Yellow(255, 255, 0, 255), Red(255, 0, 0, 255);
	const FCase Cases[] = {
		// Same built-in key before and after the material item: yellow, not half green over green.
		{"built-in, material, built-in", {Solid(Red), HalfGreenItem, Solid(Yellow)}, FLinearColor(1, 1, 0, 1)},
		// Same material before and after the built-in item: half green over red, not the white vertices.
		{"material, built-in, material", {HalfGreenItem, Solid(Red), HalfGreenItem}, FLinearColor(0.5f, 0.5f, 0, 1)},
	};
	for (const FCase& Case : Cases)
	{
		const FDrawResult Result = DrawScreen(Case.Items, [&View](FVessaUIDrawPassSetup& Setup, FRDGBuilder&) { Setup.View = &View; });
		EXPECT_EQ(Result.Stats.ItemsDrawn, 3) << Case.Name;
		EXPECT_EQ(Result.Stats.PipelineStateSets, 3) << Case.Name;
		ExpectColor(Result.Centre, Case.Expected, Case.Name);
		ExpectColor(Result.Corner, Case.Expected, Case.Name);
	}
	Translucent->RemoveFromRoot();
}

namespace
{
// A quad as MakeQuad makes it, each vertex then adjusted.
TSharedPtr<FVessaUIDrawBundle> MakeQuadWith(float X0, float Y0, float X1, float Y1, FColor Color, TFunctionRef<void(FVessaUIVertex&)> Adjust)
{
	FVessaUIVertexBuffer Vertices;
	const FVector2f UVs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
	const FVector3f Corners[4] = {{X0, Y0, 0.5f}, {X0, Y1, 0.5f}, {X1, Y1, 0.5f}, {X1, Y0, 0.5f}};
	for (int32 Corner = 0; Corner < 4; ++Corner)
	{
		FVessaUIVertex Vertex;
		Vertex.Position = Corners[Corner];
		Vertex.Color = Color;
		Vertex.UV0 = UVs[Corner];
		Adjust(Vertex);
		Vertices.Vertices.Add(Vertex);
	}
	Vertices.InitResource();
	const uint16 Indices[6] = {0, 1, 2, 0, 2, 3};
	FRHIResourceCreateInfo CreateInfo(TEXT("TestIndices"), Indices, sizeof(Indices));
	auto Bundle = MakeShared<FVessaUIDrawBundle>();
	Bundle->VertexBuffer = Vertices.VertexBufferRHI;
	Bundle->IndexBuffer = RHICreateIndexBuffer(2, sizeof(Indices), BUF_Static | BUF_IndexBuffer, CreateInfo);
	Bundle->TextureSet.bHasDrawTextures = 1;
	Vertices.ReleaseResource();
	return Bundle;
}

// Rows of four-float texels, as the canvas's data textures hold them.
FTextureRHIRef SectionDrawing_FloatRows(const TCHAR* Name, int32 Width, int32 Height, EPixelFormat Format)
{
	FTextureRHIRef Rows = RHICreateTexture(
		FRHITextureCreateDesc::Create2D(Name, Width, Height, Format).SetFlags(TexCreate_ShaderResource).SetClearValue(FClearValueBinding::Transparent));
	for (int32 Y = 0; Y < Height; ++Y)
		for (int32 X = 0; X < Width; ++X) Rows->WriteTexel(X, Y, FLinearColor(0, 0, 0, 0));
	return Rows;
}

float SectionDrawing_Bits(uint32 Word)
{
	float F;
	std::memcpy(&F, &Word, 4);
	return F;
}
} // namespace

// Vertices name their widget-data row in UV1.x; column 1 of that row names the clip row and
// column 15 the render layer's row. The clip cuts the quad at the level's edge, and the layer's
// matrix moves the vertices before the view places them.
TEST(VessaUISectionDrawing, WidgetRowsNameTheClipRowAndTheRenderLayerTheirVerticesFollow)
{
	FTextureRHIRef WidgetData = SectionDrawing_FloatRows(TEXT("VessaUITestWidgetData"), 16, 4, PF_R32_FLOAT);
	// Row 2: clipped by clip row 1, under no layer. Row 3: no clip, under layer row 1.
	WidgetData->WriteTexel(1, 2, FLinearColor(1, 0, 0, 0));
	WidgetData->WriteTexel(15, 3, FLinearColor(1, 0, 0, 0));
	FTextureRHIRef ClipRows = SectionDrawing_FloatRows(TEXT("VessaUITestClipData"), 144, 2, PF_A32B32G32R32F);
	// One level: the left half of the view (x from -1 to 0), as tall as it.
	const FLinearColor Level[5] = {FLinearColor(0, 0, 1, 0), FLinearColor(1, 0, 0, 0.5f), FLinearColor(0, 1, 0, 0), FLinearColor(0.5f, 2, 0, 1),
		FLinearColor(0, 0, 0, 0)};
	for (int32 K = 0; K < 5; ++K) ClipRows->WriteTexel(K, 1, Level[K]);
	FTextureRHIRef LayerTable = SectionDrawing_FloatRows(TEXT("VessaUITestLayerTable"), 4, 2, PF_A32B32G32R32F);
	// Row 0 the identity; row 1 moves one unit to the right.
	for (int32 Row = 0; Row < 2; ++Row)
	{
		LayerTable->WriteTexel(0, Row, FLinearColor(1, 0, 0, Row == 1 ? 1.f : 0.f));
		LayerTable->WriteTexel(1, Row, FLinearColor(0, 1, 0, 0));
		LayerTable->WriteTexel(2, Row, FLinearColor(0, 0, 1, 0));
	}
	auto Item = [&](float X0, float X1, float WidgetRow) {
		TSharedPtr<FVessaUIDrawBundle> Bundle = MakeQuadWith(X0, -1, X1, 1, FColor(255, 0, 0, 255), [WidgetRow](FVessaUIVertex& V) { V.UV1 = FVector2f(WidgetRow, 0); });
		Bundle->TextureSet.WidgetPropertyDataRHI = WidgetData;
		Bundle->TextureSet.ClipDataRHI = ClipRows;
		Bundle->TextureSet.RenderLayerTableRHI = LayerTable;
		return BuiltInItem(Bundle);
	};
	auto Draw = [](FVessaUIDrawItem DrawItem) {
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FVessaUIDrawPassSetup Setup;
		Setup.Items = MakeShared<const TArray<FVessaUIDrawItem>>(TArray<FVessaUIDrawItem>{std::move(DrawItem)});
		Setup.EndItem = 1;
		Setup.Target = Target(GraphBuilder, TEXT("VessaUI_TestTarget"), FLinearColor(0, 0, 1, 1));
		Setup.PassRect = FIntRect(0, 0, Size, Size);
		AddScreenDrawPass(GraphBuilder, Setup);
		GraphBuilder.Execute();
		TArray<FLinearColor> Row;
		for (int32 X = 0; X < Size; ++X) Row.Add(Setup.Target->GetRHI()->ReadTexel(X, Size / 2));
		return Row;
	};

	const TArray<FLinearColor> Clipped = Draw(Item(-1, 1, 2));
	ExpectColor(Clipped[3], RedUISectionDrawing, "inside the clip");
	ExpectColor(Clipped[7], RedUISectionDrawing, "the last pixel inside the clip");
	ExpectColor(Clipped[8], Blue, "the first pixel past it");
	ExpectColor(Clipped[13], Blue, "past the clip");

	const TArray<FLinearColor> Moved = Draw(Item(-1, 0, 3));
	ExpectColor(Moved[4], Blue, "the quad's own place");
	ExpectColor(Moved[12], RedUISectionDrawing, "where its layer moved it");
	ExpectColor(Moved[8], RedUISectionDrawing, "its moved left edge");

	// A row the vertices do not name leaves them where they are and clips nothing.
	const TArray<FLinearColor> Unnamed = Draw(Item(-1, 0, -1));
	ExpectColor(Unnamed[4], RedUISectionDrawing, "in place");
	ExpectColor(Unnamed[12], Blue, "not moved");
}

// What a draw read of its data rows holds only while it runs: a clip row rewritten between two
// draws clips the second by what it holds then, and elements of one pass clipped by different
// rows each keep their own.
TEST(VessaUISectionDrawing, ClipRowsAreReadAsTheyStandWhenEachDrawRuns)
{
	FTextureRHIRef WidgetData = SectionDrawing_FloatRows(TEXT("VessaUITestWidgetData"), 16, 4, PF_R32_FLOAT);
	WidgetData->WriteTexel(1, 2, FLinearColor(1, 0, 0, 0));
	WidgetData->WriteTexel(1, 3, FLinearColor(2, 0, 0, 0));
	FTextureRHIRef ClipRows = SectionDrawing_FloatRows(TEXT("VessaUITestClipData"), 144, 3, PF_A32B32G32R32F);
	// One level over half of the view, as tall as it: the left half (x from -1 to 0) or the right.
	auto WriteHalf = [&ClipRows](int32 Row, bool bLeft) {
		const FLinearColor Level[5] = {FLinearColor(0, 0, 1, 0), FLinearColor(1, 0, 0, bLeft ? 0.5f : -0.5f), FLinearColor(0, 1, 0, 0),
			FLinearColor(0.5f, 2, 0, 1), FLinearColor(0, 0, 0, 0)};
		for (int32 K = 0; K < 5; ++K) ClipRows->WriteTexel(K, Row, Level[K]);
	};
	auto Item = [&](float WidgetRow, FColor Color) {
		TSharedPtr<FVessaUIDrawBundle> Bundle = MakeQuadWith(-1, -1, 1, 1, Color, [WidgetRow](FVessaUIVertex& V) { V.UV1 = FVector2f(WidgetRow, 0); });
		Bundle->TextureSet.WidgetPropertyDataRHI = WidgetData;
		Bundle->TextureSet.ClipDataRHI = ClipRows;
		return BuiltInItem(Bundle);
	};
	auto Draw = [](TArray<FVessaUIDrawItem> Items) {
		FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
		FVessaUIDrawPassSetup Setup;
		Setup.Items = MakeShared<const TArray<FVessaUIDrawItem>>(std::move(Items));
		Setup.EndItem = Setup.Items->Num();
		Setup.Target = Target(GraphBuilder, TEXT("VessaUI_TestTarget"), FLinearColor(0, 0, 1, 1));
		Setup.PassRect = FIntRect(0, 0, Size, Size);
		AddScreenDrawPass(GraphBuilder, Setup);
		GraphBuilder.Execute();
		TArray<FLinearColor> Row;
		for (int32 X = 0; X < Size; ++X) Row.Add(Setup.Target->GetRHI()->ReadTexel(X, Size / 2));
		return Row;
	};
	const FLinearColor Green(0, 1, 0, 1);

	WriteHalf(1, true);
	const TArray<FLinearColor> Left = Draw({Item(2, FColor(255, 0, 0, 255))});
	ExpectColor(Left[3], RedUISectionDrawing, "inside the left half");
	ExpectColor(Left[12], Blue, "outside it");

	WriteHalf(1, false);
	const TArray<FLinearColor> Right = Draw({Item(2, FColor(255, 0, 0, 255))});
	ExpectColor(Right[3], Blue, "the left half, after the row moved its clip away");
	ExpectColor(Right[12], RedUISectionDrawing, "the right half it moved to");

	WriteHalf(2, true);
	const TArray<FLinearColor> Both = Draw({Item(2, FColor(255, 0, 0, 255)), Item(3, FColor(0, 255, 0, 255))});
	ExpectColor(Both[3], Green, "the element clipped to the left half");
	ExpectColor(Both[12], RedUISectionDrawing, "the element clipped to the right half");
}

// A clipped element's soft edge is as wide as a pixel of its canvas point, whose steps the quad
// entry asks for only on the quads that read them. Drawn after a textured element and a pass of
// many plain ones into a target of another size, whose quads leave their own steps behind and
// leave the shader asking for little, the clipped element draws the bytes it draws pixel by pixel.
TEST(VessaUISectionDrawing, AClippedElementAfterPassesOfAnotherScaleShadesTheSameBytesByQuadsAsPixelByPixel)
{
	FTextureRHIRef WidgetData = SectionDrawing_FloatRows(TEXT("VessaUITestWidgetData"), 16, 4, PF_R32_FLOAT);
	WidgetData->WriteTexel(1, 2, FLinearColor(1, 0, 0, 0));
	FTextureRHIRef ClipRows = SectionDrawing_FloatRows(TEXT("VessaUITestClipData"), 144, 2, PF_A32B32G32R32F);
	// One level: the left half of the view, as tall as it.
	const FLinearColor Level[5] = {FLinearColor(0, 0, 1, 0), FLinearColor(1, 0, 0, 0.5f), FLinearColor(0, 1, 0, 0), FLinearColor(0.5f, 2, 0, 1),
		FLinearColor(0, 0, 0, 0)};
	for (int32 K = 0; K < 5; ++K) ClipRows->WriteTexel(K, 1, Level[K]);
	FTextureRHIRef Checker = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUITestChecker"), 4, 4, PF_B8G8R8A8));
	for (int32 Y = 0; Y < 4; ++Y)
		for (int32 X = 0; X < 4; ++X) Checker->WriteTexel(X, Y, (X + Y) % 2 ? FLinearColor(1, 1, 1, 1) : FLinearColor(0.2f, 0.6f, 0.4f, 0.8f));
	TArray<uint8> Drawn[2];
	for (int32 Way = 0; Way < 2; ++Way)
	{
		RHIShader::SetQuadShadingEnabled(Way == 0);
		TSharedPtr<FVessaUIDrawBundle> Textured = MakeQuadWith(-1, -1, 1, 1, FColor(255, 255, 255, 255), [](FVessaUIVertex&) {});
		Textured->TextureSet.MainTextureRHI = Checker;
		DrawInto8BitTarget(32, {BuiltInItem(Textured)});
		TArray<FVessaUIDrawItem> Plain;
		const TSharedPtr<const FVessaUIDrawBundle> PlainBundle = MakeQuad(-1, -1, 1, 1, FColor(10, 250, 40, 20), EVessaUIBlendMode::Alpha);
		for (int32 K = 0; K < 400; ++K) Plain.Add(BuiltInItem(PlainBundle));
		DrawInto8BitTarget(32, std::move(Plain));
		TSharedPtr<FVessaUIDrawBundle> Clipped =
			MakeQuadWith(-1, -1, 1, 1, FColor(255, 0, 0, 255), [](FVessaUIVertex& V) { V.UV1 = FVector2f(2, 0); });
		Clipped->TextureSet.WidgetPropertyDataRHI = WidgetData;
		Clipped->TextureSet.ClipDataRHI = ClipRows;
		Drawn[Way] = DrawInto8BitTarget(45, {BuiltInItem(Clipped)});
	}
	RHIShader::SetQuadShadingEnabled(true);
	// A picture of the clip: the element on the left, the cleared target on the right, a soft edge between.
	ASSERT_EQ(Drawn[1].Num(), 45 * 45 * 4);
	EXPECT_EQ(Drawn[1][(20 * 45 + 5) * 4 + 2], 255);
	EXPECT_EQ(Drawn[1][(20 * 45 + 40) * 4 + 0], 255);
	EXPECT_TRUE(Drawn[0] == Drawn[1]);
}

// A widget row of a rounded block's kind is a block only where its vertices name a block row: a
// plain element drawn first leaves its quads' short path set up, and the block's quads after it in
// the same draw must still be shaded as the block, whether the plain element is of the block's very
// widget row (naming no block row) or of a plain row (naming the block's block row). In a target
// of one tile, so that one thread meets both in that order; each pixel as the pixel entry makes it.
TEST(VessaUISectionDrawing, ABlockAfterAPlainElementOfItsWidgetRowShadesTheSameBytesByQuadsAsPixelByPixel)
{
	FTextureRHIRef WidgetData = SectionDrawing_FloatRows(TEXT("VessaUITestWidgetData"), 16, 4, PF_R32_FLOAT);
	WidgetData->WriteTexel(0, 2, FLinearColor(SectionDrawing_Bits(0x3F040000u), 0, 0, 0));
	FTextureRHIRef BlockRows = SectionDrawing_FloatRows(TEXT("VessaUITestBlockData"), 32, 1, PF_A32B32G32R32F);
	// A 10 x 10 block with square corners and a body of opaque green.
	BlockRows->WriteTexel(0, 0, FLinearColor(SectionDrawing_Bits(1u << 23), 0, 10, 10));
	BlockRows->WriteTexel(2, 0, FLinearColor(SectionDrawing_Bits(0xFF00FF00u), 0.5f, 0.5f, -1.f));
	auto Item = [&](float X0, float X1, int32 WidgetRow, uint32 BlockRowBits, FColor Color) {
		TSharedPtr<FVessaUIDrawBundle> Bundle = MakeQuadWith(X0, -1, X1, 1, Color, [WidgetRow, BlockRowBits](FVessaUIVertex& V) {
			V.UV1 = FVector2f(float(WidgetRow), 0);
			V.UV3 = FVector2f(SectionDrawing_Bits(BlockRowBits), 0);
		});
		Bundle->TextureSet.WidgetPropertyDataRHI = WidgetData;
		Bundle->TextureSet.RectBlockDataRHI = BlockRows;
		return BuiltInItem(Bundle);
	};
	// The plain element on the left, then the block (widget row 2, block row 0) on the right.
	struct FCase
	{
		const char* Name;
		int32 PlainWidgetRow;
		uint32 PlainBlockRowBits;
	} const Cases[] = {
		{"the block's widget row, no block row", 2, 0xFFFFFFFFu},
		{"a plain widget row, the block's block row", 1, 0u},
	};
	for (const FCase& Case : Cases)
	{
		TArray<uint8> Drawn[2];
		for (int32 Way = 0; Way < 2; ++Way)
		{
			RHIShader::SetQuadShadingEnabled(Way == 0);
			Drawn[Way] = DrawInto8BitTarget(Size,
				{Item(-1.f, 0.f, Case.PlainWidgetRow, Case.PlainBlockRowBits, FColor(255, 0, 0, 255)), Item(0.f, 1.f, 2, 0u, FColor(255, 255, 255, 255))});
		}
		RHIShader::SetQuadShadingEnabled(true);
		ASSERT_FALSE(Drawn[1].IsEmpty()) << Case.Name;
		const int32 Bpp = Drawn[1].Num() / (Size * Size);
		// Pixel by pixel: the plain element red on the left, the block's green body on the right.
		const uint8* Left = &Drawn[1][((Size / 2) * Size + 2) * Bpp];
		const uint8* Right = &Drawn[1][((Size / 2) * Size + Size - 3) * Bpp];
		EXPECT_FALSE(std::equal(Left, Left + Bpp, Right)) << Case.Name << ": the two halves differ";
		EXPECT_TRUE(Drawn[0] == Drawn[1]) << Case.Name;
	}
}

// Quads whose reads all fall on texels of one value a blend keeps take that value without sampling,
// and a thread keeps the boxes of texels it found so for the rest of the draw: every pixel must come
// out as the pixel entry makes it. A small texture of black and white texels (one grey) drawn large,
// so quads cross from one texel's box into the next; a larger white one with black and grey specks
// drawn near one to one and smaller; through bilinear, point and wrapping samplers, the wrapping
// one reading past the texture's edges; on screen and in the world, over a scene depth at the far
// plane with specks of the near plane in each of its 64-texel blocks, which hide the quads there.
TEST(VessaUISectionDrawing, TexturesWithFlatPartsShadeTheSameBytesByQuadsAsPixelByPixel)
{
	auto Texture = [](const TCHAR* Name, int32 Extent, TFunctionRef<FLinearColor(int32, int32)> At) {
		FTextureRHIRef T = RHICreateTexture(FRHITextureCreateDesc::Create2D(Name, Extent, Extent, PF_B8G8R8A8));
		for (int32 Y = 0; Y < Extent; ++Y)
			for (int32 X = 0; X < Extent; ++X) T->WriteTexel(X, Y, At(X, Y));
		return T;
	};
	const FTextureRHIRef Small = Texture(TEXT("VessaUITestKeptChecker"), 4, [](int32 X, int32 Y) {
		if (X == 2 && Y == 1) return FLinearColor(0.5f, 0.5f, 0.5f, 1.f);
		return (X / 2 + Y) % 2 ? FLinearColor(1, 1, 1, 1) : FLinearColor(0, 0, 0, 1);
	});
	const FTextureRHIRef Specked = Texture(TEXT("VessaUITestSpeckedWhite"), 80, [](int32 X, int32 Y) {
		if (X >= 40 && X < 43 && Y >= 40 && Y < 43) return FLinearColor(0, 0, 0, 1);
		if ((X == 7 && Y == 66) || (X == 71 && Y == 12)) return FLinearColor(0.25f, 0.75f, 0.5f, 1.f);
		return FLinearColor(1, 1, 1, 1);
	});
	struct FTextureCase
	{
		const char* Name;
		const FTextureRHIRef* Texture;
		int32 Extent;
	};
	const FTextureCase TextureCases[] = {
		{"small texture drawn large", &Small, 37},
		{"specked texture drawn near one to one", &Specked, 96},
		{"specked texture drawn smaller", &Specked, 45},
	};
	struct FSamplerCase
	{
		const char* Name;
		FRHISamplerState* Sampler;
		float UVScale;
	};
	const FSamplerCase SamplerCases[] = {
		{"bilinear", nullptr, 1.f},
		{"point", TStaticSamplerState<SF_Point, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI(), 1.f},
		{"wrapping past the edges", TStaticSamplerState<SF_Bilinear, AM_Wrap, AM_Wrap, AM_Wrap>::GetRHI(), 1.3f},
	};
	for (const FTextureCase& TextureCase : TextureCases)
		for (const FSamplerCase& SamplerCase : SamplerCases)
			for (const bool bWorld : {false, true})
			{
				SCOPED_TRACE(TextureCase.Name);
				SCOPED_TRACE(SamplerCase.Name);
				SCOPED_TRACE(bWorld ? "world" : "screen");
				const int32 Extent = TextureCase.Extent;
				TArray<uint8> Drawn[2];
				for (int32 Way = 0; Way < 2; ++Way)
				{
					RHIShader::SetQuadShadingEnabled(Way == 0);
					const float Scale = SamplerCase.UVScale;
					TSharedPtr<FVessaUIDrawBundle> Textured = MakeQuadWith(-1, -1, 1, 1, FColor(255, 230, 200, 255),
						[Scale](FVessaUIVertex& V) { V.UV0 = (V.UV0 - FVector2f(0.5f, 0.5f)) * Scale + FVector2f(0.5f, 0.5f); });
					Textured->TextureSet.MainTextureRHI = *TextureCase.Texture;
					Textured->TextureSet.MainSamplerRHI = SamplerCase.Sampler;
					FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
					FVessaUIWorldDrawPassSetup Setup;
					Setup.Items = MakeShared<const TArray<FVessaUIDrawItem>>(TArray<FVessaUIDrawItem>{BuiltInItem(Textured)});
					Setup.EndItem = 1;
					const FLinearColor Clear(0, 0, 1, 1);
					Setup.Target = GraphBuilder.CreateTexture(FRDGTextureDesc::Create2D(FIntPoint(Extent, Extent), PF_B8G8R8A8, FClearValueBinding(Clear),
															  TexCreate_RenderTargetable | TexCreate_ShaderResource),
						TEXT("VessaUI_TestTarget"));
					AddClearRenderTargetPass(GraphBuilder, Setup.Target, Clear);
					Setup.PassRect = FIntRect(0, 0, Extent, Extent);
					if (bWorld)
					{
						FTextureRHIRef Depth = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUI_TestSpeckedDepth"), Extent, Extent, PF_DepthStencil)
																	.SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource));
						Depth->Fill(FLinearColor(0.f, 0.f, 0.f, 1.f), 0, 0);
						for (const FIntPoint Speck : {FIntPoint(5, 9), FIntPoint(70, 20), FIntPoint(20, 77), FIntPoint(66, 66), FIntPoint(30, 30)})
						{
							const FIntRect Near(Speck.X, Speck.Y, Speck.X + 3, Speck.Y + 2);
							Depth->Fill(FLinearColor(1.f, 0.f, 0.f, 1.f), 0, 0, &Near);
						}
						Setup.SceneDepth = GraphBuilder.RegisterExternalTexture(CreateRenderTarget(Depth, TEXT("VessaUI_TestSpeckedDepth")), TEXT("VessaUI_TestSpeckedDepth"));
						Setup.CanvasRanges.Add({0, 1, 0.2f, 0});
						AddWorldDrawPass(GraphBuilder, Setup);
					}
					else
					{
						AddScreenDrawPass(GraphBuilder, Setup);
					}
					GraphBuilder.Execute();
					const FRHITexture* Target = Setup.Target->GetRHI();
					Drawn[Way] = TArray<uint8>(Target->GetMipData(0), int32(Target->GetMipBytes(0)));
				}
				RHIShader::SetQuadShadingEnabled(true);
				ASSERT_EQ(Drawn[1].Num(), Extent * Extent * 4);
				TSet<uint32> Colours;
				for (int32 I = 0; I + 4 <= Drawn[1].Num(); I += 4)
					Colours.Add(uint32(Drawn[1][I]) | uint32(Drawn[1][I + 1]) << 8 | uint32(Drawn[1][I + 2]) << 16 | uint32(Drawn[1][I + 3]) << 24);
				EXPECT_GT(Colours.Num(), 1) << "the texture's values show";
				int32 Differing = 0;
				for (int32 I = 0; I < Drawn[0].Num(); ++I) Differing += Drawn[0][I] != Drawn[1][I];
				EXPECT_EQ(Differing, 0);
			}
}

// A special blend mode reads the backdrop's alpha as the coverage of what lies below it, except in
// the view's own target, whose alpha says nothing of that: there the backdrop counts as opaque.
TEST(VessaUISectionDrawing, TheViewsOwnTargetIsAnOpaqueBackdrop)
{
	auto Darkened = [](bool bIntoViewTarget) {
		return DrawScreen({BuiltInItem(MakeQuad(-1, -1, 1, 1, FColor(255, 128, 0, 255), EVessaUIBlendMode::Darken))},
			[bIntoViewTarget](FVessaUIDrawPassSetup& Setup, FRDGBuilder& GraphBuilder) {
				Setup.Backdrop = Target(GraphBuilder, TEXT("VessaUI_TestBackdrop"), FLinearColor(0, 0, 1, 0));
				Setup.bBackdropValid = true;
				Setup.bDrawsIntoViewTarget = bIntoViewTarget;
			})
			.Centre;
	};
	ExpectColor(Darkened(false), FLinearColor(1, 128.f / 255.f, 0, 1), "a transparent layer below: the source alone");
	ExpectColor(Darkened(true), FLinearColor(0, 0, 0, 1), "the view's target below: the darker of each channel");
}

// The built-in particle material: shader kind 5 in the widget row, the intensity in sixteenths in
// UV3.x's whole part and the blend towards the next sub-image (read at UV2) in its fraction.
TEST(VessaUISectionDrawing, ParticleVerticesTakeTheirIntensityAndSubImageBlendFromUV3)
{
	FTextureRHIRef WidgetData = SectionDrawing_FloatRows(TEXT("VessaUITestParticleRow"), 16, 1, PF_R32_FLOAT);
	WidgetData->WriteTexel(0, 0, FLinearColor(SectionDrawing_Bits(0x3F05u << 16), 0, 0, 0));
	// Two sub-images side by side: black, then white.
	const FColor Texels[2] = {FColor(0, 0, 0, 255), FColor(255, 255, 255, 255)};
	FTextureRHIRef Sheet = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUITestSheet"), 2, 1, PF_B8G8R8A8)
												.SetFlags(TexCreate_ShaderResource)
												.SetInitialData(Texels, sizeof(Texels)));
	auto Drawn = [&](float Packed, bool bParticle) {
		TSharedPtr<FVessaUIDrawBundle> Bundle = MakeQuadWith(-1, -1, 1, 1, FColor(255, 128, 0, 255), [Packed](FVessaUIVertex& V) {
			V.UV0 = FVector2f(0.25f, 0.5f);
			V.UV2 = FVector2f(0.75f, 0.5f);
			V.UV3 = FVector2f(Packed, 0.f);
		});
		Bundle->TextureSet.MainTextureRHI = Sheet;
		if (bParticle) Bundle->TextureSet.WidgetPropertyDataRHI = WidgetData;
		return DrawScreen({BuiltInItem(Bundle)}).Centre;
	};
	// Intensity 1, no blend: the first sub-image (black) under the vertex colour.
	ExpectColor(Drawn(16.f, true), FLinearColor(0, 0, 0, 1), "the first sub-image");
	// Half way to the second: mid grey times the vertex colour.
	const FLinearColor Half = Drawn(16.f + 0.5f * 0.99609375f, true);
	EXPECT_NEAR(Half.R, 0.5f, 0.02f);
	EXPECT_NEAR(Half.G, 0.5f * 128.f / 255.f, 0.02f);
	// The second sub-image at intensity 2: each channel twice as bright in linear light.
	const FLinearColor Bright = Drawn(32.f + 0.99609375f, true);
	EXPECT_NEAR(Bright.R, 1.f, 1e-3f) << "saturates";
	const float G = 128.f / 255.f;
	const float Linear = G <= 0.04045f ? G / 12.92f : std::pow((G + 0.055f) / 1.055f, 2.4f);
	const float Doubled = 2.f * Linear;
	EXPECT_NEAR(Bright.G, Doubled <= 0.0031308f ? Doubled * 12.92f : 1.055f * std::pow(Doubled, 1.f / 2.4f) - 0.055f, 0.01f);
	// Without the particle row the same vertices draw as a plain textured quad at UV0.
	ExpectColor(Drawn(32.f + 0.99609375f, false), FLinearColor(0, 0, 0, 1), "a plain mesh section");
}
