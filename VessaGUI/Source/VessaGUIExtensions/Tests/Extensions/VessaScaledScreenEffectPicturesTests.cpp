// A stylize effect on a player's screen overlay whose canvas scales its units to two pixels each:
// drawn through the renderer into the game viewport and compared with the reference picture in
// Pictures/ beside these tests.
#include "Core/VessaCanvas.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Extensions/VessaStylizeEffect.h"
#include "RenderingThread.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaPictureTest.h"

#include <gtest/gtest.h>

namespace VessaScaledScreenEffectPictures
{
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUIExtensions/Tests/Pictures");

// The mean distance in rows between the starts of the dark scanline bands down the picture's
// column X between rows Top and Bottom; 0 with fewer than two bands.
double BandPeriod(const VessaPictureTest::FPicture& Picture, int32 X, int32 Top, int32 Bottom)
{
	TArray<int32> Starts;
	bool bDark = false;
	for (int32 Y = Top; Y < Bottom; ++Y)
	{
		const bool bNow = Picture.At(X, Y).G < 128;
		if (bNow && !bDark)
		{
			Starts.Add(Y);
		}
		bDark = bNow;
	}
	return Starts.Num() < 2 ? 0.0 : double(Starts.Last() - Starts[0]) / double(Starts.Num() - 1);
}
} // namespace VessaScaledScreenEffectPictures

namespace VSSEP = VessaScaledScreenEffectPictures;

class FVessaScaledScreenEffectPictures : public testing::Test
{
protected:
	void SetUp() override
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		FString Error;
		ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena")), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance() ? Engine->GetGameInstance()->GetWorld() : nullptr;
		ASSERT_NE(World, nullptr);
		ASSERT_NE(Engine->GetGameViewport(), nullptr);
		Engine->GetGameViewport()->SetViewportSize(FIntPoint(320, 200));
		Step();
		UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(World);
		ASSERT_NE(Screens, nullptr);
		Root = Screens->GetOrCreateScreenRootForUserIndex(0);
		ASSERT_NE(Root, nullptr);
		ASSERT_TRUE(Root->IsScreenSpaceOverlayUI());
	}
	void TearDown() override
	{
		FlushRenderingCommands();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
	}
	void Step(int32 Frames = 1)
	{
		for (int32 Index = 0; Index < Frames; ++Index) Engine->Tick(1.f / 60.f);
	}
	UVessaWidget* Add(UVessaWidget* Parent, FVector2D Centre, FVector2D Size)
	{
		UVessaWidget* Widget = NewObject<UVessaWidget>(World);
		Widget->SetDisplayName(TEXT("Part"));
		Widget->SetParent(Parent, false, -1);
		Widget->SetAnchorMin(FVector2D(0.5, 0.5));
		Widget->SetAnchorMax(FVector2D(0.5, 0.5));
		Widget->SetWidth(float(Size.X));
		Widget->SetHeight(float(Size.Y));
		Widget->SetAnchoredPosition(Centre);
		return Widget;
	}
	UVessaWidget* Block(UVessaWidget* Parent, FVector2D Centre, FVector2D Size, FColor Color)
	{
		UVessaWidget* Widget = Add(Parent, Centre, Size);
		Cast<UVessaRectBlock>(Widget->CreateNewVisual(UVessaRectBlock::StaticClass()))->SetBodyColor(Color);
		return Widget;
	}
	static void Run(UVessaWidget* Widget)
	{
		UVessaWidget::RegisterHierarchy(Widget);
		Widget->Start();
	}

	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
};

// One scanline stylize, once on a pane's backdrop and once on a pane's children, over the same
// light grey: its spacing is in the canvas's units both ways, so both show lines of one size.
TEST_F(FVessaScaledScreenEffectPictures, AStylizeUnderACanvasScaleHasOneSizeOnTheBackdropAndOnChildren)
{
	// 320 x 200 pixels over a 160 x 100 reference: two pixels per unit.
	UVessaCanvas* Canvas = Root->GetRenderCanvas();
	ASSERT_NE(Canvas, nullptr);
	Canvas->SetScaleMode(EVessaCanvasScaleMode::ScaleWithScreenSize);
	Canvas->SetReferenceResolution(FVector2D(160, 100));
	Canvas->SetMatchFromWidthToHeight(0.f);

	FVessaStylizeLayer Lines;
	Lines.Type = EVessaStylizeType::CRT;
	Lines.ScanlineStrength = 1.f;
	Lines.ScanlineSpacing = 4.f;
	Lines.Curvature = 0.f;
	Lines.PhosphorStrength = 0.f;
	Lines.FlickerStrength = 0.f;
	auto Stylize = [&Lines](UVessaWidget* Pane, EVessaEffectTarget Target)
	{
		UVessaStylizeEffect* Effect = Cast<UVessaStylizeEffect>(Pane->CreateNewVisual(UVessaStylizeEffect::StaticClass()));
		Effect->SetTarget(Target);
		Effect->SetLayers({Lines});
	};
	const FColor Light(230, 230, 230);
	UVessaWidget* Stage = Block(Root, FVector2D(0, 0), FVector2D(160, 100), FColor(27, 30, 38));
	Block(Stage, FVector2D(-35, 0), FVector2D(60, 40), Light);
	Stylize(Add(Stage, FVector2D(-35, 0), FVector2D(60, 40)), EVessaEffectTarget::Backdrop);
	UVessaWidget* Group = Add(Stage, FVector2D(35, 0), FVector2D(60, 40));
	Block(Group, FVector2D(0, 0), FVector2D(60, 40), Light);
	Stylize(Group, EVessaEffectTarget::Children);
	Run(Stage);
	Step(2);

	const VessaPictureTest::FPicture Drawn = VessaPictureTest::CaptureViewport(World);
	ASSERT_FALSE(Drawn.IsEmpty());
	// Each pane is 120 x 80 pixels, centred 70 pixels left and right of the middle; 4 units are
	// 8 pixels (an edge row may shorten one band).
	EXPECT_NEAR(VSSEP::BandPeriod(Drawn, 90, 62, 138), 8.0, 1.0) << "on the backdrop";
	EXPECT_NEAR(VSSEP::BandPeriod(Drawn, 230, 62, 138), 8.0, 1.0) << "on the children";
	EXPECT_PICTURE(Drawn, VessaPictureTest::ReferencePath(VSSEP::ReferenceFolder, TEXT("Stylize.CanvasScaleBackdropAndChildren")));
}
