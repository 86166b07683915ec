/*
 * Checks how a canvas sizes its root widget, converts positions, builds its view and projection,
 * and follows a scene component, using numbers that can be worked out by hand. Most tests build a
 * throwaway world with one root widget and a canvas on it, change settings through the setters,
 * then read back the size, scale, matrix or transform. The sizing calculation takes the viewport
 * size as an argument, so only the overlay and player tests put a viewport into the engine. Those
 * tests and the DPI one change state that outlives a test (GEngine, its viewport, the interface
 * settings) and set it again at their end. The custom scale test reports through a file-level
 * pointer, which it clears first.
 */
#include "../VessaWidgetTestTypes.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/Actor.h"
#include "UObject/ScriptClass.h"

#include <gtest/gtest.h>

#include <cmath>

using VessaWidgetTests::MakeWidget;

namespace
{
// One world per test, with a root widget that carries a canvas. The widget has no parent, so the
// canvas on it is a root canvas, which the sizing and attachment tests rely on. The destructor
// destroys the world, so the three pointers must not be used after the fixture goes out of scope.
struct FCanvasWorld
{
	FCanvasWorld()
	{
		// The counter gives each fixture's world a name of its own, since many are created in one
		// process.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("CanvasViewWorld%d"), ++Serial)));
		// Play begins and the widget is registered before the canvas is added, so the canvas joins
		// a hierarchy that is already live. The resort test at the end depends on this: it expects
		// the canvas to have a manager and to be listed without any further call.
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
		// Viewport pixels per canvas unit: 1920 pixels over a canvas 1280 wide is 1.5.
		float Scale;
	};
	// The expected values rest on a reference resolution of 1280 x 720, which the test leaves at
	// its default. For 1920 x 800 the two ratios are 1920 / 1280 = 1.5 and 800 / 720 = 1.111.
	// Expand takes 1.5 here, giving 1280 x 533.33; Shrink takes 1.111, giving 1728 x 720. In the
	// square case, matching the width gives 1280 at 0.84375 and matching the height 720 at 1.5;
	// halfway between them lie 1000 and 1.171875.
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
		// All cases share one canvas, so each sets all three values; otherwise a mode or match
		// left by the case before would decide the result.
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

// A reference resolution that is zero or negative gives no scale to divide by: the canvas keeps
// the viewport's pixel size at scale 1 instead of an infinite or NaN one.
TEST(VessaCanvasView, AReferenceResolutionWithoutSizeKeepsThePixelSize)
{
	struct FCase
	{
		FVector2D Reference;
		EVessaCanvasScreenMatchMode Match;
	};
	// One bad axis is enough, even when the other could give a ratio: with {0, 1080} the height
	// alone would yield 720 / 1080, yet the scale must still be 1. The last two rows take the same
	// fallback through the other match modes.
	const FCase Cases[] = {
		{{0, 1080}, EVessaCanvasScreenMatchMode::MatchWidthOrHeight},
		{{1920, 0}, EVessaCanvasScreenMatchMode::MatchWidthOrHeight},
		{{-1920, 1080}, EVessaCanvasScreenMatchMode::MatchWidthOrHeight},
		{{0, 0}, EVessaCanvasScreenMatchMode::Expand},
		{{1920, -1080}, EVessaCanvasScreenMatchMode::Shrink},
	};
	FCanvasWorld W;
	W.Canvas->SetScaleMode(EVessaCanvasScaleMode::ScaleWithScreenSize);
	for (const FCase& Case : Cases)
	{
		W.Canvas->SetScreenMatchMode(Case.Match);
		W.Canvas->SetMatchFromWidthToHeight(0.5f);
		W.Canvas->SetReferenceResolution(Case.Reference);
		FVector2D Size;
		float Scale = 0.f;
		W.Canvas->CalculateCanvasSizeAndScale(FIntPoint(1280, 720), Size, Scale);
		// Exact comparison is possible because the fallback hands the viewport size through
		// without dividing it.
		EXPECT_EQ(Scale, 1.0f) << Case.Reference.X << "x" << Case.Reference.Y;
		EXPECT_EQ(Size, FVector2D(1280, 720)) << Case.Reference.X << "x" << Case.Reference.Y;
	}
}

TEST(VessaCanvasView, EngineDPIScalingFollowsTheCurveAndCountsATinyScaleAsOne)
{
	FCanvasWorld W;
	// This is the class default object, shared by the whole process, so a curve set here stays in
	// force for whatever runs later until it is set again.
	UUserInterfaceSettings* Settings = GetMutableDefault<UUserInterfaceSettings>();
	W.Canvas->SetScaleMode(EVessaCanvasScaleMode::ScaleWithEngineDPI);
	Settings->SetDPICurve({{720.f, 0.5f}, {1440.f, 2.0f}});
	FVector2D Size;
	float Scale = 0.f;
	W.Canvas->CalculateCanvasSizeAndScale(FIntPoint(1920, 1080), Size, Scale);
	// The curve is read at 1080, halfway between its keys at 720 and 1440, so the scale is halfway
	// between 0.5 and 2.0, which is 1.25. The canvas is then 1920 / 1.25 = 1536 wide.
	EXPECT_NEAR(Scale, 1.25f, 1e-6);
	EXPECT_NEAR(Size.X, 1536.0, 0.01);
	// A single key makes the curve 0 everywhere. Dividing the viewport by that would give an
	// infinite size, so the scale has to count as 1.
	Settings->SetDPICurve({{0.f, 0.f}});
	W.Canvas->CalculateCanvasSizeAndScale(FIntPoint(1920, 1080), Size, Scale);
	EXPECT_EQ(Scale, 1.0f);
	EXPECT_EQ(Size, FVector2D(1920, 1080));
	// Viewport positions have no canvas position under engine DPI scaling.
	FVector2D Result(7, 7);
	EXPECT_FALSE(W.Canvas->ConvertPositionFromViewportToCanvas(FVector2D(10, 10), Result));
	EXPECT_EQ(Result, FVector2D(7, 7));
	// Replaces the zero curve, which would otherwise stay in the shared settings.
	Settings->SetDPICurve({{480.f, 0.444f}, {720.f, 0.666f}, {1080.f, 1.0f}, {8640.f, 8.0f}});
}

TEST(VessaCanvasView, AnOverlayRootSizesItsWidgetFromTheViewportAndFollowsItsResizes)
{
	FCanvasWorld W;
	UGameViewportClient* Viewport = NewObject<UGameViewportClient>();
	UEngine* SavedEngine = GEngine;
	// GEngine may be null in a test run, and the viewport hangs on it, so an engine object is made
	// when needed. The old pointer is kept even when it is null.
	if (!GEngine)
	{
		GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	}
	UGameViewportClient* Saved = GEngine->GetGameViewport();
	GEngine->GameViewport = Viewport;
	// The size is set before the canvas switches to overlay mode, so the first expectations show
	// that the switch itself reads the viewport. The later resize is followed by no call on the
	// canvas, so there the change has to reach it from the viewport.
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
	// Y 0 is the top edge of the viewport, so it lands at the top in canvas units: 1080 / 1.171875
	// = 921.6. That is less than the canvas height of 1000 because size and scale are blended
	// separately.
	EXPECT_NEAR(CanvasPosition.Y, 1080.0 / 1.171875, 1e-6);
	FVector2D Back;
	ASSERT_TRUE(W.Canvas->ConvertPositionFromCanvasToViewport(CanvasPosition, Back));
	EXPECT_NEAR(Back.X, 117.1875, 1e-6);
	EXPECT_NEAR(Back.Y, 0.0, 1e-6);

	// A world-space canvas stops following the viewport.
	W.Canvas->SetRenderMode(EVessaRenderMode::WorldSpace);
	Viewport->SetViewportSize(FIntPoint(1920, 1080));
	// Had the canvas still followed the viewport, 1920 x 1080 would have brought the width back to
	// 1280.
	EXPECT_FLOAT_EQ(W.Root->GetWidth(), 1000.f);
	// The viewport goes back before the engine pointer: SavedEngine may be null, and then GEngine
	// could no longer be dereferenced.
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
	// The resolution scale divides the target's size: 1024 / 2 by 512 / 2 is 512 x 256.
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
	// The render scale is held between 0.1 and 1, so 5 becomes 1 and 0 becomes 0.1. NaN does not
	// keep the 0.1 stored just before; it ends at the upper bound.
	EXPECT_EQ(W.Canvas->GetScreenSpaceRenderScale(), 1.0f);
	W.Canvas->SetScreenSpaceRenderScale(0.f);
	EXPECT_EQ(W.Canvas->GetScreenSpaceRenderScale(), 0.1f);
	W.Canvas->SetScreenSpaceRenderScale(std::nanf(""));
	EXPECT_EQ(W.Canvas->GetScreenSpaceRenderScale(), 1.0f);
	W.Canvas->SetViewportPlayerIndex(-7);
	// Any index below -1 is raised to -1, as -7 shows here.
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
	// The cotangent of 30 degrees. The angle passed in below is half the field of view, so the
	// horizontal scale is 1 / tan(angle), and the vertical one is that times width / height: twice
	// as much for 200 x 100.
	const double F = 1.0 / std::tan(3.14159265358979323846 / 6.0);
	// Depth runs from 1 at the near plane to 0 at the far one. In the first row, depth is (M22 * z
	// + M32) / z: at z = 1 it is (-1 + 10000) / 9999 = 1, and at z = 10000 it is (-10000 + 10000)
	// / 9999 = 0. With the far plane at infinity it becomes 5 / z, which is 1 at the near distance
	// 5. The orthographic row has no divide: 1 - 0.01 * z.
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
		// The far distance is passed before the near one, the reverse of the order in the case
		// table. Swapping them would turn the depth range round.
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
	// Half the width of 200 over the tangent of half of 60 degrees, about 173.2. At that distance
	// the widget just spans the field of view from side to side.
	const double Distance = 100.0 / std::tan(3.14159265358979323846 / 6.0);
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-Distance, 0, 0), 1e-6));
	// The override angle changes the projection, never the camera distance.
	W.Canvas->SetOverrideFovAngle(true, 90.f);
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-Distance, 0, 0), 1e-6));
	// Half of 90 degrees has a tangent of 1, so the horizontal scale becomes exactly 1.
	EXPECT_NEAR(W.Canvas->GetProjectionMatrix().M[0][0], 1.0, 1e-9);
	W.Canvas->SetProjectionType(ECameraProjectionMode::Orthographic);
	// An orthographic view has no angle to derive a distance from, so the camera stands a fixed
	// 1000 units back.
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-1000, 0, 0), 1e-6));

	// Stored while off, used once switched on.
	W.Canvas->SetOverrideViewLocation(false, FVector(1, 2, 3));
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-1000, 0, 0), 1e-6));
	// Switching the override on with the location just read must not move the view, so an override
	// can start from the computed place without a jump.
	W.Canvas->SetOverrideViewLocation(true, W.Canvas->GetViewLocation());
	EXPECT_TRUE(W.Canvas->GetViewLocation().Equals(FVector(-1000, 0, 0), 1e-6));
	W.Canvas->SetOverrideViewLocation(false, FVector(1, 2, 3));
	// The vector is the same as in the call before, so the switch alone has to count as a change.
	W.Canvas->SetOverrideViewLocation(true, FVector(1, 2, 3));
	EXPECT_EQ(W.Canvas->GetViewLocation(), FVector(1, 2, 3));
}

TEST(VessaCanvasView, ViewProjectionScreenPositionsCountYUpFromTheBottom)
{
	// An identity matrix maps clip (x, y) straight to the viewport.
	FVector2D Out;
	ASSERT_TRUE(UVessaCanvas::ProjectWorldToScreenWithViewProjectionMatrix(FMatrix::Identity, FVector2D(200, 100), FVector(0.5, 0.5, 0), Out));
	// Clip coordinates from -1 to 1 are spread over the viewport: (0.5 + 1) / 2 * 200 = 150 and
	// (0.5 + 1) / 2 * 100 = 75. Counted down from the top, Y would have been 25.
	EXPECT_NEAR(Out.X, 150.0, 1e-4);
	EXPECT_NEAR(Out.Y, 75.0, 1e-4);
	// Behind the camera: no result, the output untouched.
	FMatrix Behind = FMatrix::Identity;
	// The point (0, 0, 0) takes its w from this element alone, so w is -1, which is what a point
	// behind the camera has.
	Behind.M[3][3] = -1.0;
	Out = FVector2D(9, 9);
	EXPECT_FALSE(UVessaCanvas::ProjectWorldToScreenWithViewProjectionMatrix(Behind, FVector2D(200, 100), FVector(0, 0, 0), Out));
	EXPECT_EQ(Out, FVector2D(9, 9));
}

namespace
{
// A native scale object: it answers nothing, as a class without script does.
class UNativeCanvasScale : public UVessaCanvasCustomScale
{
	UCLASS_BODY(UNativeCanvasScale, UVessaCanvasCustomScale, VessaGUITests)
};

UVessaCanvas* GInitSeenCanvas = nullptr;

// A script scale that halves the viewport at scale 2 and converts by halving and doubling.
UClass* MakeHalvingScaleClass()
{
	// The class is built once and then reused, so later calls get the same class with the events
	// already overridden.
	static UClass* Script = nullptr;
	if (Script)
	{
		return Script;
	}
	Script = UE::CoreUObject::CreateScriptClass(UVessaCanvasCustomScale::StaticClass(), TEXT("HalvingCanvasScale"));
	// The lambdas find their parameters by name at run time, so the compiler will not notice if an
	// event's parameter is renamed; the strings here must be changed with it.
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveInit"), [](UObject*, UFunction* F, void* Parms) {
		GInitSeenCanvas = *F->GetParam<UVessaCanvas*>(Parms, TEXT("InCanvas"));
	});
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveCalculateSizeAndScale"), [](UObject*, UFunction* F, void* Parms) {
		const FIntPoint Viewport = *F->GetParam<FIntPoint>(Parms, TEXT("InViewportSize"));
		// The outputs are filled in before the script runs, so a script that leaves them alone
		// yields the viewport's pixel size at scale 1.
		EXPECT_EQ(*F->GetParam<FIntPoint>(Parms, TEXT("OutVessaCanvasSize")), Viewport) << "the size starts as the viewport's";
		EXPECT_EQ(*F->GetParam<float>(Parms, TEXT("OutScale")), 1.0f);
		*F->GetParam<FIntPoint>(Parms, TEXT("OutVessaCanvasSize")) = FIntPoint(Viewport.X / 2, Viewport.Y / 2);
		*F->GetParam<float>(Parms, TEXT("OutScale")) = 2.0f;
	});
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveConvertPositionFromViewportToCanvas"), [](UObject*, UFunction* F, void* Parms) {
		*F->GetParam<FVector2D>(Parms, TEXT("Result")) = *F->GetParam<FVector2D>(Parms, TEXT("InPosition")) * 0.5;
		*F->GetParam<bool>(Parms, TEXT("ReturnValue")) = true;
	});
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveConvertPositionFromCanvasToViewport"), [](UObject*, UFunction* F, void* Parms) {
		*F->GetParam<FVector2D>(Parms, TEXT("Result")) = *F->GetParam<FVector2D>(Parms, TEXT("InPosition")) * 2.0;
		*F->GetParam<bool>(Parms, TEXT("ReturnValue")) = true;
	});
	return Script;
}
}

TEST(VessaCanvasView, ACustomScaleSizesAndConvertsThroughItsScript)
{
	FCanvasWorld W;
	GInitSeenCanvas = nullptr;
	UVessaCanvasCustomScale* Scale = NewObject<UVessaCanvasCustomScale>(W.Canvas, MakeHalvingScaleClass());
	W.Canvas->SetScaleMode(EVessaCanvasScaleMode::Custom);
	W.Canvas->SetCustomScale(Scale);
	EXPECT_EQ(GInitSeenCanvas, W.Canvas) << "a new scale object is told its canvas";
	EXPECT_EQ(W.Canvas->GetCustomScale(), Scale);

	FVector2D Size;
	float Factor = 0.f;
	W.Canvas->CalculateCanvasSizeAndScale(FIntPoint(1280, 720), Size, Factor);
	EXPECT_EQ(Size, FVector2D(640, 360));
	EXPECT_EQ(Factor, 2.0f);

	// Positions go to the script relative to the canvas's region; back, the origin is added.
	FVector2D Canvas;
	ASSERT_TRUE(W.Canvas->ConvertPositionFromViewportToCanvas(FVector2D(100, 40), Canvas));
	// The script's answer is taken as it is: Y 40 becomes 20 with no flip, unlike the built-in
	// screen size scaling, where Y turns round.
	EXPECT_EQ(Canvas, FVector2D(50, 20));
	FVector2D Viewport;
	ASSERT_TRUE(W.Canvas->ConvertPositionFromCanvasToViewport(FVector2D(50, 20), Viewport));
	EXPECT_EQ(Viewport, FVector2D(100, 40));

	// A native scale object answers nothing: pixel size, and conversions fail.
	W.Canvas->SetCustomScale(NewObject<UNativeCanvasScale>(W.Canvas));
	W.Canvas->CalculateCanvasSizeAndScale(FIntPoint(1280, 720), Size, Factor);
	EXPECT_EQ(Size, FVector2D(1280, 720));
	EXPECT_EQ(Factor, 1.0f);
	Canvas = FVector2D(7, 7);
	EXPECT_FALSE(W.Canvas->ConvertPositionFromViewportToCanvas(FVector2D(100, 40), Canvas));
	EXPECT_FALSE(W.Canvas->ConvertPositionFromCanvasToViewport(FVector2D(100, 40), Canvas));
	EXPECT_EQ(Canvas, FVector2D(7, 7));
	W.Canvas->SetCustomScale(nullptr);
	EXPECT_FALSE(W.Canvas->ConvertPositionFromViewportToCanvas(FVector2D(100, 40), Canvas));
}

TEST(VessaCanvasView, PlayerProjectionsUseTheCameraAndTheViewportRegion)
{
	UEngine* SavedEngine = GEngine;
	if (!GEngine)
	{
		GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	}
	UGameViewportClient* SavedViewport = GEngine->GetGameViewport();
	UGameViewportClient* Viewport = NewObject<UGameViewportClient>();
	GEngine->GameViewport = Viewport;
	Viewport->SetViewportSize(FIntPoint(800, 600));
	{
		UGameInstance* GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		// Rooting keeps the garbage collector from taking the game instance, which only a local
		// variable holds at this point. It is removed from the root again once it has shut down.
		GameInstance->AddToRoot();
		GameInstance->Init();
		UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("CanvasPlayerWorld")), GameInstance);
		GameInstance->SetWorld(World);
		FString Error;
		// The last argument asks for no player controller, so one is spawned by hand and then
		// linked to the player in both directions.
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
		ASSERT_NE(Player, nullptr) << TCHAR_TO_UTF8(*Error);
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);
		World->BeginPlay();
		UVessaWidget* Root = MakeWidget(World, TEXT("Root"));
		UVessaWidget::RegisterHierarchy(Root);
		UVessaCanvas* Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);

		// The camera's place and turn, not the controller's, with the player's 90 degrees.
		AActor* Holder = World->SpawnActor<AActor>();
		UCameraComponent* Camera = NewObject<UCameraComponent>(Holder);
		Camera->SetWorldLocation(FVector(0, 0, 100));
		struct FCase
		{
			FVector Point;
			bool bOk;
			FVector2D Pixels;
		};
		// The viewport is 800 x 600 and the half angle is 45 degrees. A point 500 ahead and 500 to
		// the right lies at the right edge: 400 + 400 * 1 = 800. One 500 below lies at 300 + 300 *
		// 4 / 3 = 700, past the bottom edge, and still succeeds, so success means in front of the
		// camera, not on the screen. Y counts down here, unlike in the projection by a bare
		// matrix.
		const FCase Cases[] = {
			{FVector(500, 0, 100), true, FVector2D(400, 300)},
			{FVector(500, 500, 100), true, FVector2D(800, 300)},
			{FVector(500, 0, -400), true, FVector2D(400, 300 + 300 * 500.0 / 500.0 * 4.0 / 3.0)},
			{FVector(-500, 0, 100), false, FVector2D(0, 0)},
		};
		for (const FCase& Case : Cases)
		{
			FVector2D Out(0, 0);
			EXPECT_EQ(UVessaCanvas::ProjectWorldToScreenWithPlayerCamera(Controller, Camera, Case.Point, Out), Case.bOk) << Case.Point.Z;
			EXPECT_NEAR(Out.X, Case.Pixels.X, 1e-6) << Case.Point.Y;
			EXPECT_NEAR(Out.Y, Case.Pixels.Y, 1e-6) << Case.Point.Z;
		}
		FMatrix Matrix;
		EXPECT_TRUE(UVessaCanvas::BuildViewProjectionMatrixForPlayerCamera(Controller, Camera, Matrix));
		FVector2D Out;
		EXPECT_FALSE(UVessaCanvas::ProjectWorldToScreenWithPlayerCamera(Controller, nullptr, FVector(500, 0, 0), Out));
		EXPECT_FALSE(UVessaCanvas::ProjectWorldToScreenWithPlayerCamera(World->SpawnActor<APlayerController>(), Camera, FVector(500, 0, 0), Out))
			<< "a controller without a local player";

		// Through the controller's own view onto the canvas, relative to its centre.
		FVector2D Anchored(9, 9);
		ASSERT_TRUE(Canvas->ProjectWorldToAnchoredPosition(Controller, FVector(500, 0, 0), Anchored));
		EXPECT_NEAR(Anchored.X, 0.0, 1e-6);
		EXPECT_NEAR(Anchored.Y, 0.0, 1e-6);
		ASSERT_TRUE(Canvas->ProjectWorldToAnchoredPosition(Controller, FVector(500, 500, 0), Anchored));
		// The point falls on pixel 800, which is 400 to the right of the centre at 400.
		EXPECT_NEAR(Anchored.X, 400.0, 1e-6);
		EXPECT_FALSE(Canvas->ProjectWorldToAnchoredPosition(Controller, FVector(-500, 0, 0), Anchored));
		// The value was 400 before the call, so the zero is written by the failure. The viewport
		// conversions differ: they leave their output as it was.
		EXPECT_EQ(Anchored, FVector2D(0, 0)) << "a failure leaves zero";
		Canvas->SetScaleMode(EVessaCanvasScaleMode::ScaleWithEngineDPI);
		// The projection needs a canvas position for the viewport point, and engine DPI scaling
		// gives none.
		EXPECT_FALSE(Canvas->ProjectWorldToAnchoredPosition(Controller, FVector(500, 0, 0), Anchored));

		// The world goes first, while the game instance it was created with is still alive.
		World->DestroyWorld(false);
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
	}
	GEngine->GameViewport = SavedViewport;
	GEngine = SavedEngine;
}

TEST(VessaCanvasView, MeshTypeNormalsAndTheAttachedComponent)
{
	FCanvasWorld W;
	EXPECT_EQ(W.Canvas->GetDefaultMeshType(), UVessaUIMeshComponent::StaticClass());
	// A class that is no UI mesh is kept as given but counts as none: a second such class is no
	// change and leaves the first stored.
	W.Canvas->SetDefaultMeshType(AActor::StaticClass());
	EXPECT_EQ(W.Canvas->GetDefaultMeshType(), AActor::StaticClass());
	EXPECT_TRUE(W.Canvas->NeedsFullUpdate());
	W.Canvas->SetDefaultMeshType(APlayerController::StaticClass());
	EXPECT_EQ(W.Canvas->GetDefaultMeshType(), AActor::StaticClass());
	EXPECT_EQ(UVessaCanvas::GetValidMeshType(AActor::StaticClass()), nullptr);

	W.Canvas->SetRequireNormalAndTangent(true);
	EXPECT_TRUE(W.Canvas->GetRequireNormalAndTangent());
	EXPECT_TRUE(W.Canvas->NeedsFullUpdate());

	AActor* Holder = W.World->SpawnActor<AActor>();
	USceneComponent* Component = NewObject<USceneComponent>(Holder);
	W.Canvas->SetAttachedRootSceneComponent(Component);
	EXPECT_EQ(W.Canvas->GetAttachedRootSceneComponent(), Component);
	EXPECT_EQ(W.Root->GetAttachedRootSceneComponent(), Component) << "the widgets ask their root canvas";
	// Moving the component refreshes the canvas widget's transform.
	W.Root->GetWorldTransform();
	Component->SetWorldLocation(FVector(0, 0, 50));
	// The read just before the move brought the cached transform up to date, so the stale mark can
	// only come from the move.
	EXPECT_TRUE(W.Root->IsWorldTransformStale());
	W.Canvas->SetAttachedRootSceneComponent(nullptr);
	// Releasing the component marks the transform stale as well. Without this read the check below
	// would find that mark and say nothing about the second move.
	W.Root->GetWorldTransform();
	Component->SetWorldLocation(FVector(0, 0, 80));
	EXPECT_FALSE(W.Root->IsWorldTransformStale()) << "a released component is no longer followed";
	EXPECT_EQ(W.Canvas->GetAttachedRootSceneComponent(), nullptr);
}

TEST(VessaCanvasView, ADetachedWidgetWhoseOwnCanvasFollowsAComponentKeepsItsWorldPlace)
{
	FCanvasWorld W;
	AActor* Holder = W.World->SpawnActor<AActor>();
	USceneComponent* Screen = NewObject<USceneComponent>(Holder);
	Screen->SetWorldLocationAndRotation(FVector(640, 0, 0), FRotator(0, 90, 0));
	W.Canvas->SetAttachedRootSceneComponent(Screen);
	UVessaWidget* Panel = MakeWidget(W.World, TEXT("Panel"));
	Panel->SetParent(W.Root);
	Panel->SetRelativeLocation(FVector(0, 100, 50));
	// The panel's own canvas follows a second component, turned the other way.
	USceneComponent* Stand = NewObject<USceneComponent>(Holder);
	Stand->SetWorldLocationAndRotation(FVector(0, 300, 0), FRotator(0, -90, 0));
	UVessaCanvas* PanelCanvas = Panel->AddComponent<UVessaCanvas>();
	PanelCanvas->SetAttachedRootSceneComponent(Stand);
	const FVector Before = Panel->GetWorldLocation();
	const FVector Forward = Panel->GetForwardVector();

	// Detaching makes the panel a root, so its own canvas becomes the root canvas and Stand the
	// frame its relative transform is measured in. Keeping the world place means working the
	// relative one out anew in that frame. A world point (540, 0, 50), for example, is (540, -300,
	// 50) from Stand, and with the turn of -90 degrees undone it reads (300, 540, 50).
	ASSERT_TRUE(Panel->TrySetParent(nullptr, true));
	EXPECT_TRUE(Panel->GetWorldLocation().Equals(Before, 1e-6)) << "the place is kept in the new component's frame";
	EXPECT_TRUE(Panel->GetForwardVector().Equals(Forward, 1e-9));
	PanelCanvas->SetAttachedRootSceneComponent(nullptr);
	W.Canvas->SetAttachedRootSceneComponent(nullptr);
}

TEST(VessaCanvasView, ARootCanvasAttachedToASceneComponentStandsInThatComponentsFrame)
{
	FCanvasWorld W;
	UVessaWidget* Child = MakeWidget(W.World, TEXT("Child"));
	Child->SetParent(W.Root);
	W.Root->SetRelativeLocation(FVector(0, 10, 0));
	Child->SetRelativeLocation(FVector(0, 100, 50));

	AActor* Holder = W.World->SpawnActor<AActor>();
	USceneComponent* Component = NewObject<USceneComponent>(Holder);
	// A screen placed in a level: ahead of the origin and turned a quarter to the left.
	Component->SetWorldLocationAndRotation(FVector(640, 0, 0), FRotator(0, 90, 0));
	W.Canvas->SetAttachedRootSceneComponent(Component);

	const FVector RootAt = W.Root->GetWorldLocation();
	// A yaw of 90 degrees turns local +Y into world -X, so the root's offset of 10 gives 640 - 10
	// = 630. The child's 100 adds to it along the same axis: 640 - 110 = 530.
	EXPECT_NEAR(RootAt.X, 630.0, 1e-6) << "the root's own offset turns with the component";
	EXPECT_NEAR(RootAt.Y, 0.0, 1e-6);
	const FVector ChildAt = Child->GetWorldLocation();
	EXPECT_NEAR(ChildAt.X, 530.0, 1e-6);
	EXPECT_NEAR(ChildAt.Y, 0.0, 1e-6);
	EXPECT_NEAR(ChildAt.Z, 50.0, 1e-6);
	EXPECT_NEAR(W.Root->GetForwardVector().Y, 1.0, 1e-9) << "the front faces where the component faces";
	EXPECT_TRUE(Child->GetTransformToRootCanvas().GetTranslation().Equals(ChildAt, 1e-6))
		<< "the chain of relative transforms ends in the component as well";

	// World setters invert the same chain, for the root and below it.
	W.Root->SetWorldLocation(FVector(640, 20, 30));
	EXPECT_TRUE(W.Root->GetRelativeLocation().Equals(FVector(20, 0, 30), 1e-6)) << "20 along the world's Y is 20 ahead of the turned component";
	Child->SetWorldLocation(FVector(600, 0, 0));
	EXPECT_TRUE(Child->GetWorldLocation().Equals(FVector(600, 0, 0), 1e-6));

	// The root follows the component when it moves.
	Component->SetWorldLocation(FVector(800, 0, 0));
	// The relative location (20, 0, 30) stays as it is; turned by the component it is (0, 20, 30),
	// added to the new place at 800.
	EXPECT_TRUE(W.Root->GetWorldLocation().Equals(FVector(800, 20, 30), 1e-6));

	// Released, the root stands in the world's frame again at once, its child with it.
	W.Canvas->SetAttachedRootSceneComponent(nullptr);
	EXPECT_TRUE(W.Root->IsWorldTransformStale());
	// Release keeps the relative location, not the world place: the root jumps from (800, 20, 30)
	// to (20, 0, 30). The child's relative location was set to (-20, 40, -30) by the world setter
	// above, so it ends at (0, 40, 0). Plain addition is enough because the root has no turn of
	// its own.
	EXPECT_TRUE(W.Root->GetWorldLocation().Equals(W.Root->GetRelativeLocation(), 1e-6));
	EXPECT_TRUE(Child->GetWorldLocation().Equals(W.Root->GetRelativeLocation() + Child->GetRelativeLocation(), 1e-6));
}

TEST(VessaCanvasView, AnAwakenedCanvasIsResortedByItsManagerOnTheNextFrame)
{
	FCanvasWorld W;
	ASSERT_NE(W.Canvas->OwningManager, nullptr);
	EXPECT_TRUE(W.Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::InResortList)) << "listed, so the resort pass takes it";
	// One tick is enough for the manager's pass to sort the canvas and take it off the list.
	W.World->Tick(LEVELTICK_All, 0.016f);
	EXPECT_FALSE(W.Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::InResortList));
	EXPECT_FALSE(W.Canvas->HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort)) << "the sort the canvas asked for on waking ran";
}
