#include "../VessaWidgetTestTypes.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"

#include <gtest/gtest.h>

#include <cmath>

using VessaWidgetTests::MakeWidget;

namespace
{
struct FCanvasWorld
{
	FCanvasWorld()
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("CanvasViewWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
	}
	~FCanvasWorld() { World->DestroyWorld(false); }
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
}

TEST(VessaCanvasView, ScaleModesSizeTheCanvasAgainstTheReferenceResolution)
{
	struct FCase
	{
		EVessaCanvasScaleMode Mode;
		EVessaCanvasScreenMatchMode Match;
		float M;
		FIntPoint Viewport;
		double Width, Height;
		float Scale;
	};
	const FCase Cases[] = {
		{EVessaCanvasScaleMode::ScaleWithScreenSize, EVessaCanvasScreenMatchMode::MatchWidthOrHeight, 0.5f, {1920, 1080}, 1280, 720, 1.5f},
		// Size and scale blend apart, so the square viewport overflows: 1000 at 1.171875.
		{EVessaCanvasScaleMode::ScaleWithScreenSize, EVessaCanvasScreenMatchMode::MatchWidthOrHeight, 0.5f, {1080, 1080}, 1000, 1000, 1.171875f},
		{EVessaCanvasScaleMode::ScaleWithScreenSize, EVessaCanvasScreenMatchMode::MatchWidthOrHeight, 0.0f, {1080, 1080}, 1280, 1280, 0.84375f},
		{EVessaCanvasScaleMode::ScaleWithScreenSize, EVessaCanvasScreenMatchMode::Expand, 0.5f, {1920, 800}, 1280, 1280.0 / 2.4, 1.5f},
		{EVessaCanvasScaleMode::ScaleWithScreenSize, EVessaCanvasScreenMatchMode::Shrink, 0.5f, {1920, 800}, 1728, 720, 800.0f / 720.0f},
		{EVessaCanvasScaleMode::ConstantPixelSize, EVessaCanvasScreenMatchMode::MatchWidthOrHeight, 0.5f, {1920, 800}, 1920, 800, 1.0f},
		// Without a script object a custom scale keeps the pixel size.
		{EVessaCanvasScaleMode::Custom, EVessaCanvasScreenMatchMode::MatchWidthOrHeight, 0.5f, {640, 480}, 640, 480, 1.0f},
	};
	FCanvasWorld W;
	for (const FCase& Case : Cases)
	{
		W.Canvas->SetScaleMode(Case.Mode);
		W.Canvas->SetScreenMatchMode(Case.Match);
		W.Canvas->SetMatchFromWidthToHeight(Case.M);
		FVector2D Size;
		float Scale = 0.f;
		W.Canvas->CalculateCanvasSizeAndScale(Case.Viewport, Size, Scale);
		EXPECT_NEAR(Size.X, Case.Width, 0.01) << Case.Viewport.X << "x" << Case.Viewport.Y;
		EXPECT_NEAR(Size.Y, Case.Height, 0.01) << Case.Viewport.X << "x" << Case.Viewport.Y;
		EXPECT_NEAR(Scale, Case.Scale, 1e-5) << Case.Viewport.X << "x" << Case.Viewport.Y;
	}
}

TEST(VessaCanvasView, EngineDPIScalingFollowsTheCurveAndCountsATinyScaleAsOne)
{
	FCanvasWorld W;
	UUserInterfaceSettings* Settings = GetMutableDefault<UUserInterfaceSettings>();
	W.Canvas->SetScaleMode(EVessaCanvasScaleMode::ScaleWithEngineDPI);
	Settings->SetDPICurve({{720.f, 0.5f}, {1440.f, 2.0f}});
	FVector2D Size;
	float Scale = 0.f;
	W.Canvas->CalculateCanvasSizeAndScale(FIntPoint(1920, 1080), Size, Scale);
	EXPECT_NEAR(Scale, 1.25f, 1e-6);
	EXPECT_NEAR(Size.X, 1536.0, 0.01);
	Settings->SetDPICurve({{0.f, 0.f}});
	W.Canvas->CalculateCanvasSizeAndScale(FIntPoint(1920, 1080), Size, Scale);
	EXPECT_EQ(Scale, 1.0f);
	EXPECT_EQ(Size, FVector2D(1920, 1080));
	// Viewport positions have no canvas position under engine DPI scaling.
	FVector2D Result(7, 7);
	EXPECT_FALSE(W.Canvas->ConvertPositionFromViewportToCanvas(FVector2D(10, 10), Result));
	EXPECT_EQ(Result, FVector2D(7, 7));
	Settings->SetDPICurve({{480.f, 0.444f}, {720.f, 0.666f}, {1080.f, 1.0f}, {8640.f, 8.0f}});
}

TEST(VessaCanvasView, AnOverlayRootSizesItsWidgetFromTheViewportAndFollowsItsResizes)
{
	FCanvasWorld W;
	UGameViewportClient* Viewport = NewObject<UGameViewportClient>();
	UEngine* SavedEngine = GEngine;
	if (!GEngine)
	{
		GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	}
	UGameViewportClient* Saved = GEngine->GetGameViewport();
	GEngine->GameViewport = Viewport;
	Viewport->SetViewportSize(FIntPoint(1920, 1080));
	W.Canvas->SetScaleMode(EVessaCanvasScaleMode::ScaleWithScreenSize);
	W.Canvas->SetMatchFromWidthToHeight(0.5f);
	W.Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	EXPECT_FLOAT_EQ(W.Root->GetWidth(), 1280.f);
	EXPECT_FLOAT_EQ(W.Root->GetHeight(), 720.f);
	EXPECT_FLOAT_EQ(W.Canvas->GetCanvasScale(), 1.5f);

	Viewport->SetViewportSize(FIntPoint(1080, 1080));
	EXPECT_FLOAT_EQ(W.Root->GetWidth(), 1000.f);
	EXPECT_FLOAT_EQ(W.Canvas->GetCanvasScale(), 1.171875f);

	// Viewport pixels (Y down) to canvas units (Y up) and back.
	FVector2D CanvasPosition;
	ASSERT_TRUE(W.Canvas->ConvertPositionFromViewportToCanvas(FVector2D(117.1875, 0), CanvasPosition));
	EXPECT_NEAR(CanvasPosition.X, 100.0, 1e-6);
	EXPECT_NEAR(CanvasPosition.Y, 1080.0 / 1.171875, 1e-6);
	FVector2D Back;
	ASSERT_TRUE(W.Canvas->ConvertPositionFromCanvasToViewport(CanvasPosition, Back));
	EXPECT_NEAR(Back.X, 117.1875, 1e-6);
	EXPECT_NEAR(Back.Y, 0.0, 1e-6);

	// A world-space canvas stops following the viewport.
	W.Canvas->SetRenderMode(EVessaRenderMode::WorldSpace);
	Viewport->SetViewportSize(FIntPoint(1920, 1080));
	EXPECT_FLOAT_EQ(W.Root->GetWidth(), 1000.f);
	GEngine->GameViewport = Saved;
	GEngine = SavedEngine;
}

TEST(VessaCanvasView, ARenderTargetRootTakesItsSizeFromTheTargetAndRefusesNonFiniteScales)
{
	FCanvasWorld W;
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->SizeX = 1024;
	Target->SizeY = 512;
	W.Canvas->SetRenderTargetSizeMode(EVessaCanvasRenderTargetSizeMode::CanvasFitToRenderTarget);
	W.Canvas->SetRenderTargetResolutionScale(2.0f);
	W.Canvas->SetRenderTarget(Target);
	W.Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
	EXPECT_EQ(W.Canvas->GetCanvasPixelSize(), FIntPoint(512, 256));
	EXPECT_FLOAT_EQ(W.Root->GetWidth(), 512.f);

	// A scale of 0 makes an infinite size, counted as none: the widget keeps the one it has.
	W.Canvas->SetRenderTargetResolutionScale(0.0f);
	EXPECT_EQ(W.Canvas->GetCanvasPixelSize(), FIntPoint(0, 0));
	EXPECT_FLOAT_EQ(W.Root->GetWidth(), 512.f);
	// NaN is never a change.
	W.Canvas->SetRenderTargetResolutionScale(2.0f);
	W.Canvas->SetRenderTargetResolutionScale(std::nanf(""));
	EXPECT_EQ(W.Canvas->GetRenderTargetResolutionScale(), 2.0f);
	EXPECT_EQ(W.Canvas->GetCanvasPixelSize(), FIntPoint(512, 256));
}

TEST(VessaCanvasView, SettersClampAndIgnoreUnchangedOrNaNValues)
{
	FCanvasWorld W;
	W.Canvas->SetScreenSpaceRenderScale(5.f);
	EXPECT_EQ(W.Canvas->GetScreenSpaceRenderScale(), 1.0f);
	W.Canvas->SetScreenSpaceRenderScale(0.f);
	EXPECT_EQ(W.Canvas->GetScreenSpaceRenderScale(), 0.1f);
	W.Canvas->SetScreenSpaceRenderScale(std::nanf(""));
	EXPECT_EQ(W.Canvas->GetScreenSpaceRenderScale(), 1.0f);
	W.Canvas->SetViewportPlayerIndex(-7);
	EXPECT_EQ(W.Canvas->GetViewportPlayerIndex(), -1);
	W.Canvas->SetFieldOfView(std::nanf(""));
	EXPECT_EQ(W.Canvas->GetFieldOfView(), 60.f);
	W.Canvas->SetMatchFromWidthToHeight(std::nanf(""));
	EXPECT_EQ(W.Canvas->GetMatchFromWidthToHeight(), 1.f);

	// A new canvas renders in the world by default and is its own root.
	EXPECT_EQ(W.Canvas->GetRenderMode(), EVessaRenderMode::WorldSpace);
	EXPECT_EQ(W.Canvas->GetActualRenderMode(), EVessaRenderMode::WorldSpace);
	EXPECT_TRUE(W.Canvas->IsRootCanvas());
}

TEST(VessaCanvasView, ProjectionMatricesUseReversedDepth)
{
	struct FCase
	{
		int32 Width, Height;
		ECameraProjectionMode Type;
		double Near, Far;
		double M00, M11, M22, M23, M32, M33;
	};
	const double F = 1.0 / std::tan(3.14159265358979323846 / 6.0);
	const FCase Cases[] = {
		{200, 100, ECameraProjectionMode::Perspective, 1.0, 10000.0, F, 2.0 * F, 1.0 / (1.0 - 10000.0), 1.0, 10000.0 / 9999.0, 0.0},
		// Near equal to far: an infinite far plane.
		{200, 100, ECameraProjectionMode::Perspective, 5.0, 5.0, F, 2.0 * F, 0.0, 1.0, 5.0, 0.0},
		// A widget of width 0 builds as 1 x 1.
		{0, 100, ECameraProjectionMode::Perspective, 1.0, 2.0, F, F, -1.0, 1.0, 2.0, 0.0},
		{200, 100, ECameraProjectionMode::Orthographic, 0.0, 100.0, 0.01, 0.02, -0.01, 0.0, 1.0, 1.0},
	};
	for (const FCase& Case : Cases)
	{
		const FMatrix M = UVessaCanvas::BuildProjectionMatrix(Case.Width, Case.Height, Case.Type, 3.14159265358979323846 / 6.0, Case.Far, Case.Near);
		EXPECT_NEAR(M.M[0][0], Case.M00, 1e-9);
		EXPECT_NEAR(M.M[1][1], Case.M11, 1e-9);
		EXPECT_NEAR(M.M[2][2], Case.M22, 1e-9);
		EXPECT_NEAR(M.M[2][3], Case.M23, 1e-9);
		EXPECT_NEAR(M.M[3][2], Case.M32, 1e-9);
		EXPECT_NEAR(M.M[3][3], Case.M33, 1e-9);
	}
}

TEST(VessaCanvasView, TheViewSitsWhereTheWidthFillsTheFieldOfViewAndOverridesKeepTheirValues)
{
	FCanvasWorld W;
	W.Root->SetWidth(200.f);
	W.Root->SetHeight(100.f);
	const double Distance = 100.0 / std::tan(3.14159265358979323846 / 6.0);
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-Distance, 0, 0), 1e-6));
	// The override angle changes the projection, never the camera distance.
	W.Canvas->SetOverrideFovAngle(true, 90.f);
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-Distance, 0, 0), 1e-6));
	EXPECT_NEAR(W.Canvas->GetProjectionMatrix().M[0][0], 1.0, 1e-9);
	W.Canvas->SetProjectionType(ECameraProjectionMode::Orthographic);
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-1000, 0, 0), 1e-6));

	// Stored while off, used once switched on.
	W.Canvas->SetOverrideViewLocation(false, FVector(1, 2, 3));
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-1000, 0, 0), 1e-6));
	W.Canvas->SetOverrideViewLocation(true, W.Canvas->GetViewLocation());
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-1000, 0, 0), 1e-6));
	W.Canvas->SetOverrideViewLocation(false, FVector(1, 2, 3));
	W.Canvas->SetOverrideViewLocation(true, FVector(1, 2, 3));
	EXPECT_EQ(W.Canvas->GetViewLocation(), FVector(1, 2, 3));
}

TEST(VessaCanvasView, ViewProjectionScreenPositionsCountYUpFromTheBottom)
{
	// An identity matrix maps clip (x, y) straight to the viewport.
	FVector2D Out;
	ASSERT_TRUE(UVessaCanvas::ProjectWorldToScreenWithViewProjectionMatrix(FMatrix::Identity, FVector2D(200, 100), FVector(0.5, 0.5, 0), Out));
	EXPECT_NEAR(Out.X, 150.0, 1e-4);
	EXPECT_NEAR(Out.Y, 75.0, 1e-4);
	// Behind the camera: no result, the output untouched.
	FMatrix Behind = FMatrix::Identity;
	Behind.M[3][3] = -1.0;
	Out = FVector2D(9, 9);
	EXPECT_FALSE(UVessaCanvas::ProjectWorldToScreenWithViewProjectionMatrix(Behind, FVector2D(200, 100), FVector(0, 0, 0), Out));
	EXPECT_EQ(Out, FVector2D(9, 9));
}
