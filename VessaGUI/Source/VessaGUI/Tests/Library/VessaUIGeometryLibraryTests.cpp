/*
 * Checks the conversions between a widget's local units, absolute pixels and DPI-scaled viewport
 * units against boxes that can be worked out by hand. FGeometryScene builds the engine, viewport,
 * player and canvas that these need, and restores the engine state it replaced. Tests then read a
 * geometry from a laid-out widget, or fill one in by hand to reach edge cases, and pass it to the
 * static conversion functions. A conversion that fails returns false, and the tests also look at
 * what it leaves in its output.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Library/VessaUILayoutLibrary.h"
#include "Library/VessaUIWidgetGeometryLibrary.h"

#include <gtest/gtest.h>

namespace VessaUIGeometryLibraryTests
{
// A game world shown in a 1000 x 500 game viewport, with one local player looking down +X from
// the origin and a screen-space canvas in constant pixel size (one unit, one pixel).
struct FGeometryScene
{
	FGeometryScene()
	{
		SavedEngine = GEngine;
		// An engine that already exists is borrowed and only its viewport is replaced; a new one
		// is made only when there is none.
		if (!GEngine)
		{
			GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		}
		SavedViewport = GEngine->GetGameViewport();
		Viewport = NewObject<UGameViewportClient>();
		GEngine->GameViewport = Viewport;
		Viewport->SetViewportSize(FIntPoint(1000, 500));
		// The curve sits on the shared default object, so the setting reaches beyond this scene. A
		// test that needs a DPI scale sets its own curve after building the scene.
		GetMutableDefault<UUserInterfaceSettings>()->SetDPICurve({});
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("GeometryLibraryWorld%d"), ++Serial)), GameInstance);
		// The instance has to know its world before the player is created and the controller is
		// spawned.
		GameInstance->SetWorld(World);
		FString Error;
		// The last argument asks for no controller, so one is spawned here and the link is made by
		// hand in both directions.
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
		Controller = World->SpawnActor<APlayerController>();
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);
		World->BeginPlay();
		Root = MakeWidget(TEXT("Root"), nullptr);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetScaleMode(EVessaCanvasScaleMode::ConstantPixelSize);
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	}
	~FGeometryScene()
	{
		World->DestroyWorld(false);
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		// This writes through the current GEngine, so it must come before the pointer itself is
		// put back.
		GEngine->GameViewport = SavedViewport;
		GetMutableDefault<UUserInterfaceSettings>()->SetDPICurve({{480.f, 0.444f}, {720.f, 0.666f}, {1080.f, 1.0f}, {8640.f, 8.0f}});
		GEngine = SavedEngine;
	}
	// The parent is attached before the hierarchy is registered, so registration already sees the
	// widget in its place. The default size is 100 x 100, and without further settings a child
	// sits in the middle of its parent.
	UVessaWidget* MakeWidget(const TCHAR* Name, UVessaWidget* Parent, double Width = 100, double Height = 100)
	{
		UVessaWidget* Widget = NewObject<UVessaWidget>(World);
		Widget->SetDisplayName(Name);
		Widget->SetSizeDelta(FVector2D(Width, Height));
		if (Parent)
		{
			Parent->AddChild(Widget);
		}
		UVessaWidget::RegisterHierarchy(Widget);
		return Widget;
	}

	UEngine* SavedEngine = nullptr;
	UGameViewportClient* SavedViewport = nullptr;
	UGameViewportClient* Viewport = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	APlayerController* Controller = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
} // namespace VessaUIGeometryLibraryTests

using VessaUIGeometryLibraryTests::FGeometryScene;
using Geo = UVessaUIWidgetGeometryLibrary;

TEST(VessaUIGeometryLibrary, AStretchedWidgetGetsItsPixelBoxAndScalesByTheLargerRatio)
{
	FGeometryScene S;
	// The canvas has resized its root from the 100 units of MakeWidget to the full width of the
	// viewport.
	ASSERT_DOUBLE_EQ(S.Root->GetWidth(), 1000.0);
	// 100 x 100 units drawn twice as wide: a 200 x 100 pixel box around the viewport's centre.
	UVessaWidget* Wide = S.MakeWidget(TEXT("Wide"), S.Root);
	// In the widget plane Y runs across and Z runs up, so this doubles the width alone. Around the
	// centre (500, 250) the box spans 400 to 600 across and 200 to 300 down.
	Wide->SetRelativeScale(FVector(1, 2, 1));
	const FVessaUIWidgetGeometry G = Geo::GetWidgetGeometry(Wide);
	ASSERT_TRUE(G.bHasAbsolute);
	EXPECT_EQ(G.Widget.Get(), Wide);
	EXPECT_EQ(G.LocalSize, FVector2D(100, 100));
	EXPECT_NEAR(G.AbsolutePosition.X, 400.0, 1e-3);
	EXPECT_NEAR(G.AbsolutePosition.Y, 200.0, 1e-3);
	EXPECT_NEAR(G.AbsoluteSize.X, 200.0, 1e-3);
	EXPECT_NEAR(G.AbsoluteSize.Y, 100.0, 1e-3);

	// A scalar has no axis of its own, so it uses the larger of the two ratios, here 2 and not 1:
	// 10 pixels become 5 units, and 10 units become 20 pixels.
	float Scalar = -1.f;
	ASSERT_TRUE(Geo::TransformScalarAbsoluteToLocal(G, 10.f, Scalar));
	EXPECT_NEAR(Scalar, 5.f, 1e-3f);
	ASSERT_TRUE(Geo::TransformScalarLocalToAbsolute(G, 10.f, Scalar));
	EXPECT_NEAR(Scalar, 20.f, 1e-3f);
	FVector2D Vector;
	// A vector is scaled on each axis by itself: 10 / 2 = 5 across and 10 / 1 = 10 down.
	ASSERT_TRUE(Geo::TransformVectorAbsoluteToLocal(G, FVector2D(10, 10), Vector));
	EXPECT_NEAR(Vector.X, 5.0, 1e-3);
	EXPECT_NEAR(Vector.Y, 10.0, 1e-3);
	ASSERT_TRUE(Geo::TransformVectorLocalToAbsolute(G, FVector2D(10, 10), Vector));
	EXPECT_NEAR(Vector.X, 20.0, 1e-3);

	// Local (0, 0) is the bottom-left corner; pixels count from the top-left.
	FVector2D Pixel;
	ASSERT_TRUE(Geo::LocalToAbsolute(G, FVector2D(0, 0), Pixel));
	EXPECT_NEAR(Pixel.X, 400.0, 1e-3);
	EXPECT_NEAR(Pixel.Y, 300.0, 1e-3);
	FVector2D Local;
	// The centre pixel maps to the middle of the 100 x 100 local box, and the pixel (400, 300)
	// goes back to the local origin.
	ASSERT_TRUE(Geo::AbsoluteToLocal(G, FVector2D(500, 250), Local));
	EXPECT_NEAR(Local.X, 50.0, 1e-3);
	EXPECT_NEAR(Local.Y, 50.0, 1e-3);
	ASSERT_TRUE(Geo::ScreenToWidgetLocal(G, FVector2D(400, 300), Local));
	EXPECT_NEAR(Local.X, 0.0, 1e-3);
	EXPECT_NEAR(Local.Y, 0.0, 1e-3);
}

TEST(VessaUIGeometryLibrary, TheBoxIncludesItsBordersAndAFlipStaysPositive)
{
	FGeometryScene S;
	UVessaWidget* Flipped = S.MakeWidget(TEXT("Flipped"), S.Root);
	// A negative Z scale turns the widget upside down. The box is still reported from its top-left
	// corner, 450 and 200, with a positive size.
	Flipped->SetRelativeScale(FVector(1, 1, -1));
	const FVessaUIWidgetGeometry G = Geo::GetWidgetGeometry(Flipped);
	ASSERT_TRUE(G.bHasAbsolute);
	EXPECT_NEAR(G.AbsolutePosition.X, 450.0, 1e-3);
	EXPECT_NEAR(G.AbsolutePosition.Y, 200.0, 1e-3);
	EXPECT_NEAR(G.AbsoluteSize.X, 100.0, 1e-3);
	EXPECT_NEAR(G.AbsoluteSize.Y, 100.0, 1e-3);

	// This box is filled in by hand and spans 10 to 40 across and 20 to 60 down. The cases put
	// points exactly on the edges, which count as inside, and a thousandth beyond them, which do
	// not.
	FVessaUIWidgetGeometry Box;
	Box.bHasAbsolute = true;
	Box.AbsolutePosition = FVector2D(10, 20);
	Box.AbsoluteSize = FVector2D(30, 40);
	const struct
	{
		FVector2D Point;
		bool bUnder;
	} Cases[] = {
		{{10, 20}, true}, {{40, 60}, true}, {{40, 30}, true}, {{25, 60}, true}, {{40.001, 30}, false}, {{25, 60.001}, false}, {{9.999, 30}, false},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(Geo::IsUnderLocation(Box, Case.Point), Case.bUnder) << Case.Point.X << ", " << Case.Point.Y;
	}
	// The point lies well inside the box, so it is the flag alone that makes the answer false.
	Box.bHasAbsolute = false;
	EXPECT_FALSE(Geo::IsUnderLocation(Box, FVector2D(20, 30)));
}

TEST(VessaUIGeometryLibrary, CanvasesThatDoNotOverlayTheScreenGiveNoPixels)
{
	FGeometryScene S;
	UVessaWidget* Child = S.MakeWidget(TEXT("Child"), S.Root, 60, 40);

	// A render target: the size is known, the pixels are not.
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(S.World);
	Target->InitAutoFormat(256, 256);
	S.Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
	S.Canvas->SetRenderTarget(Target);
	FVessaUIWidgetGeometry G = Geo::GetWidgetGeometry(Child);
	EXPECT_FALSE(G.bHasAbsolute);
	EXPECT_EQ(G.LocalSize, FVector2D(60, 40));
	EXPECT_EQ(G.AbsolutePosition, FVector2D(0, 0));
	EXPECT_EQ(G.AbsoluteSize, FVector2D(0, 0));
	// Starting from 9 shows that a failed conversion writes zero and does not leave the old value
	// standing. The vectors below start from non-zero values for the same reason.
	float Scalar = 9.f;
	EXPECT_FALSE(Geo::TransformScalarLocalToAbsolute(G, 1.f, Scalar));
	EXPECT_EQ(Scalar, 0.f);

	// World space projects through the player, but a pixel cannot be taken back to the plane.
	S.Canvas->SetRenderMode(EVessaRenderMode::WorldSpace);
	G = Geo::GetWidgetGeometry(Child);
	FVector2D Local(7, 7);
	EXPECT_FALSE(Geo::AbsoluteToLocal(G, FVector2D(500, 250), Local));
	EXPECT_EQ(Local, FVector2D(0, 0));

	// A geometry whose widget died converts nothing.
	FVessaUIWidgetGeometry Empty = Geo::GetWidgetGeometry(nullptr);
	EXPECT_FALSE(Empty.Widget.IsValid());
	EXPECT_FALSE(Geo::LocalToAbsolute(Empty, FVector2D(1, 1), Local));
}

TEST(VessaUIGeometryLibrary, TheScaleThresholdsRefuseDegenerateBoxes)
{
	FVessaUIWidgetGeometry G;
	G.bHasAbsolute = true;
	// The local height is almost zero while the width is usable: one bad axis is enough to refuse
	// the scalar and the whole vector.
	G.LocalSize = FVector2D(100, 0.00005);
	G.AbsoluteSize = FVector2D(200, 100);
	float Scalar = 3.f;
	FVector2D Vector(3, 3);
	EXPECT_FALSE(Geo::TransformScalarAbsoluteToLocal(G, 10.f, Scalar));
	EXPECT_FALSE(Geo::TransformVectorLocalToAbsolute(G, FVector2D(1, 1), Vector));
	EXPECT_EQ(Vector, FVector2D(0, 0));
	// Absolute to local asks only of the absolute box.
	EXPECT_TRUE(Geo::TransformVectorAbsoluteToLocal(G, FVector2D(200, 100), Vector));
	// Now the local box is sound and the absolute one is empty, which gives a factor of 0 / 100 =
	// 0.
	G.LocalSize = FVector2D(100, 100);
	G.AbsoluteSize = FVector2D(0, 0);
	EXPECT_FALSE(Geo::TransformVectorAbsoluteToLocal(G, FVector2D(1, 1), Vector));
	EXPECT_FALSE(Geo::TransformScalarLocalToAbsolute(G, 1.f, Scalar)) << "a zero factor is refused";
	EXPECT_EQ(Scalar, 0.f);
}

TEST(VessaUIGeometryLibrary, ViewportUnitsDivideByTheDPIScaleAndWithoutAViewportStayPixels)
{
	{
		FGeometryScene S;
		// Both points carry the value 2, so the scale is 2 whichever side of the viewport is
		// looked up. It has to follow the scene's constructor, which empties the curve.
		GetMutableDefault<UUserInterfaceSettings>()->SetDPICurve({{100.f, 2.0f}, {1000.f, 2.0f}});
		EXPECT_FLOAT_EQ(UVessaUILayoutLibrary::GetViewportScale(S.Root), 2.f);
		EXPECT_EQ(UVessaUILayoutLibrary::GetViewportSize(S.Root), FVector2D(1000, 500));
		FVector2D Pixel;
		FVector2D Viewport;
		// The pixel output repeats the input, and the viewport output divides it by the scale: 100
		// / 2 = 50 and 50 / 2 = 25.
		EXPECT_TRUE(Geo::AbsoluteToViewport(S.Root, FVector2D(100, 50), Pixel, Viewport));
		EXPECT_EQ(Pixel, FVector2D(100, 50));
		EXPECT_EQ(Viewport, FVector2D(50, 25));
		const FVessaUIWidgetGeometry G = Geo::GetWidgetGeometry(S.MakeWidget(TEXT("Child"), S.Root));
		ASSERT_TRUE(Geo::LocalToViewport(S.Root, G, FVector2D(0, 0), Pixel, Viewport));
		EXPECT_NEAR(Viewport.X, Pixel.X / 2.0, 1e-6);
		// No viewport at all.
		GEngine->GameViewport = nullptr;
		EXPECT_FLOAT_EQ(UVessaUILayoutLibrary::GetViewportScale(S.Root), 1.f);
		EXPECT_EQ(UVessaUILayoutLibrary::GetViewportSize(S.Root), FVector2D(0, 0));
		EXPECT_TRUE(Geo::ScreenToViewport(S.Root, FVector2D(100, 50), Viewport));
		EXPECT_EQ(Viewport, FVector2D(100, 50));
	}
	// A null context gets the same neutral scale and does not fail.
	EXPECT_FLOAT_EQ(UVessaUILayoutLibrary::GetViewportScale(nullptr), 1.f);
}

TEST(VessaUIGeometryLibrary, ProjectionsGiveTheDepthAlongTheViewEvenBehindTheCamera)
{
	FGeometryScene S;
	FVector2D Screen;
	float Distance = 0.f;
	// The point lies straight ahead on the view axis, so it lands in the middle of the 1000 x 500
	// viewport.
	EXPECT_TRUE(UVessaUILayoutLibrary::ProjectWorldLocationToWidgetPositionWithDistance(S.Controller, FVector(300, 0, 0), Screen, Distance, false));
	EXPECT_FLOAT_EQ(Distance, 300.f);
	EXPECT_NEAR(Screen.X, 500.0, 1e-6);
	EXPECT_NEAR(Screen.Y, 250.0, 1e-6);
	// A point behind the camera has no screen position, yet its distance is still written. It is
	// the depth along the view, -200, and not the straight-line length, which the sideways 50
	// would raise to about 206.
	EXPECT_FALSE(UVessaUILayoutLibrary::ProjectWorldLocationToWidgetPositionWithDistance(S.Controller, FVector(-200, 50, 0), Screen, Distance, false));
	EXPECT_FLOAT_EQ(Distance, -200.f);
	EXPECT_FALSE(UVessaUILayoutLibrary::ProjectWorldLocationToWidgetPosition(nullptr, FVector(300, 0, 0), Screen, false));

	EXPECT_EQ(UVessaUILayoutLibrary::SlotAsPanelSlot(nullptr), nullptr);
	EXPECT_FALSE(UVessaUILayoutLibrary::GetPlayerScreenWidgetGeometry(S.Root, S.Controller).bHasAbsolute) << "no screen root yet";
}
