/*
 * Paints known pixel patterns into a viewport and into canvas render targets, runs the capture
 * functions or the console command, and decodes the PNG files to compare them pixel by pixel. Each
 * test first redirects the project folder to a temporary one, so the pictures land there and
 * vanish with it. The fixture then swaps the global engine for its own and puts the old one back
 * on destruction. The last test uses a shapes world instead and checks when a capture asked for
 * during a tick is written.
 */
#include "Library/VessaUICaptureLibrary.h"

#include "../Shapes/VessaShapesTestWorld.h"
#include "../VessaWidgetTestTypes.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "ImageUtils.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/StringOutputDevice.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "UObject/UObjectGlobals.h"
#include "VessaPictureTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
// Points the project at a fresh temporary folder for the test's lifetime.
struct FTempProject
{
	std::filesystem::path Dir;
	std::string OldEnv;
	bool bHadEnv = false;
	FTempProject()
	{
		// The process id separates test runs going on at once; the random number separates the
		// tests within one process.
		Dir = std::filesystem::temp_directory_path() / ("vessa-capture-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
		std::filesystem::create_directories(Dir);
		if (const char* Old = std::getenv(FPaths::ProjectDirEnvironmentVariable))
		{
			bHadEnv = true;
			OldEnv = Old;
		}
		// The variable must be set before any capture path is resolved, which is why the tests
		// declare this object ahead of their fixture.
		setenv(FPaths::ProjectDirEnvironmentVariable, (Dir.string() + "/").c_str(), 1);
	}
	~FTempProject()
	{
		// A variable that was absent is removed again, because an empty value is not the same as
		// no value.
		if (bHadEnv) setenv(FPaths::ProjectDirEnvironmentVariable, OldEnv.c_str(), 1);
		else unsetenv(FPaths::ProjectDirEnvironmentVariable);
		// The overload with an error code reports a failed delete instead of throwing, which would
		// end the process from inside a destructor.
		std::error_code Ignored;
		std::filesystem::remove_all(Dir, Ignored);
	}
};

// The seed enters red, blue and alpha, so a picture taken from the wrong source does not match.
// For X 3, Y 2 and seed 2 the pixel is (62, 80, 6, 102). Larger coordinates wrap at 256: X 13 with
// seed 1 gives red 261, stored as 5. That does no harm, since painting and checking both call this
// function.
FColor PatternPixel(int32 X, int32 Y, int32 Seed) { return FColor(uint8(X * 20 + Seed), uint8(Y * 40), uint8(Seed * 3), uint8(100 + Seed)); }

// Fills one pixel at a time through a rectangle whose far edge is exclusive. Dividing by 255 turns
// the byte pattern into the 0 to 1 range that the fill colour takes.
void FillTexture(FRHITexture* Texture, int32 Seed)
{
	const FIntPoint Size = Texture->GetSizeXY();
	for (int32 Y = 0; Y < Size.Y; ++Y)
		for (int32 X = 0; X < Size.X; ++X)
		{
			const FIntRect Pixel(X, Y, X + 1, Y + 1);
			const FColor C = PatternPixel(X, Y, Seed);
			Texture->Fill(FLinearColor(C.R / 255.f, C.G / 255.f, C.B / 255.f, C.A / 255.f), 0, 0, &Pixel);
		}
}

// A file that cannot be loaded leaves both sizes zero and the array empty, so callers check the
// size before they index a pixel.
TArray<FColor> DecodePng(const FString& Path, int32& OutWidth, int32& OutHeight)
{
	TArray<uint8> Bytes;
	TArray<FColor> Pixels;
	OutWidth = OutHeight = 0;
	if (FFileHelper::LoadFileToArray(Bytes, *Path)) FImageUtils::PNGDecompressImage(Bytes, OutWidth, OutHeight, Pixels);
	return Pixels;
}

// A game world with a 64 × 32 viewport, an engine that knows it, and its UI manager.
struct FCaptureFixture
{
	// With bWithViewport false the engine has no game viewport and Viewport stays null, which is
	// the setup for the test that expects no pictures.
	FCaptureFixture(bool bWithViewport = true)
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("CaptureWorld%d"), ++Serial)));
		Engine = NewObject<UGameEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		// Rooting keeps the garbage collector from taking the engine while only plain pointers
		// refer to it.
		Engine->AddToRoot();
		OldEngine = GEngine;
		GEngine = Engine;
		if (bWithViewport)
		{
			UGameViewportClient* Client = NewObject<UGameViewportClient>(Engine);
			Client->Init(nullptr, World);
			Engine->GameViewport = Client;
			Viewport = new FViewport();
			Viewport->SetClient(Client);
			Client->Viewport = Viewport;
			FViewport* Target = Viewport;
			// The resize runs on the render thread, so the flush below must finish before the
			// texture is fetched and painted. Seed 1 marks the viewport; the tests give their
			// canvases 2 and up.
			ENQUEUE_RENDER_COMMAND(CaptureTestViewport)([Target] { Target->Resize(FIntPoint(64, 32)); });
			FlushRenderingCommands();
			FillTexture(Viewport->GetRenderTargetTexture(), 1);
		}
		Manager = UVessaUIManagerWorldSubsystem::Get(World);
	}
	~FCaptureFixture()
	{
		// Queued render commands hold the raw viewport pointer, so they have to run out before it
		// is deleted. The client's pointer is cleared first for the same reason: it would
		// otherwise dangle.
		FlushRenderingCommands();
		if (Engine->GameViewport) Engine->GameViewport->Viewport = nullptr;
		delete Viewport;
		GEngine = OldEngine;
		Engine->RemoveFromRoot();
		World->DestroyWorld(false);
	}
	// A root canvas on a widget of that name, drawing into an 8 × 4 target of its own.
	UVessaCanvas* AddTargetCanvas(const TCHAR* Name, int32 Seed, EVessaRenderMode Mode = EVessaRenderMode::RenderTarget)
	{
		UVessaWidget* Widget = VessaWidgetTests::MakeWidget(World, Name);
		UVessaCanvas* Canvas = Widget->AddCanvasComponent();
		// With another mode than RenderTarget the canvas still gets a painted target, so a test
		// can show that the mode, not a lacking texture, keeps it out of the capture.
		Canvas->SetRenderMode(Mode);
		UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(Canvas);
		Target->InitCustomFormat(8, 4, PF_B8G8R8A8, true);
		Target->UpdateResourceImmediate(true);
		// The target's resource has to exist on the render side before its texture can be painted.
		FlushRenderingCommands();
		FillTexture(Target->GameThread_GetRenderTargetResource()->GetRenderTargetTexture(), Seed);
		// The property is written through reflection, by name, so renaming it breaks this line at
		// run time and not at compile time. The call takes the address of the pointer because the
		// property's value is itself a pointer.
		Canvas->GetClass()->FindPropertyByName(TEXT("RenderTarget"))->SetValue_InContainer(Canvas, &Target);
		// Starting the tree registers the canvas, which puts it on the manager's list: that list is
		// what is captured.
		VessaWidgetTests::StartTree(Widget);
		return Canvas;
	}
	UWorld* World = nullptr;
	UGameEngine* Engine = nullptr;
	UEngine* OldEngine = nullptr;
	FViewport* Viewport = nullptr;
	UVessaUIManagerWorldSubsystem* Manager = nullptr;
};

// With bOpaque the file must hold alpha 255 whatever the pattern says: the viewport's own alpha
// with seed 1 would be 101. The size assertions come first because they leave this function before
// a short array could be indexed.
void ExpectPicture(const FString& Path, int32 Width, int32 Height, int32 Seed, bool bOpaque)
{
	SCOPED_TRACE(Path.ToUTF8());
	int32 W = 0, H = 0;
	const TArray<FColor> Pixels = DecodePng(Path, W, H);
	ASSERT_EQ(W, Width);
	ASSERT_EQ(H, Height);
	for (int32 Y = 0; Y < Height; ++Y)
		for (int32 X = 0; X < Width; ++X)
		{
			FColor Expected = PatternPixel(X, Y, Seed);
			if (bOpaque) Expected.A = 255;
			ASSERT_EQ(Pixels[Y * Width + X], Expected) << X << "," << Y;
		}
}

TArray<FString> Lines(const FStringOutputDevice& Out)
{
	TArray<FString> Result;
	// Empty lines are dropped, so the line break after the last message does not count as another
	// entry.
	FString(Out).ParseIntoArrayLines(Result, true);
	return Result;
}
}

TEST(VessaUICaptureLibrary, CaptureWritesTheViewportThenEachRenderTargetCanvasUnderAFreeName)
{
	FTempProject Project;
	FCaptureFixture F;
	ASSERT_NE(F.Manager, nullptr);
	F.AddTargetCanvas(TEXT("Menu"), 2);
	F.AddTargetCanvas(TEXT("MENU"), 3);
	// An overlay canvas has no file in the expected list, although it is on the manager's list
	// with a painted target.
	F.AddTargetCanvas(TEXT("Screen"), 4, EVessaRenderMode::ScreenSpaceOverlay);

	FStringOutputDevice Out;
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("VessaUI.Capture Shots"), Out, F.World));
	const FString Directory = FPaths::Combine(UVessaUICaptureLibrary::GetCaptureDirectory(), TEXT("Shots"));
	// The viewport comes first, then the canvases in the order they were added. "MENU" collides
	// with "Menu" because names are compared without regard to case, so it gets the suffix _2.
	const TArray<FString> Expected = {FPaths::Combine(Directory, TEXT("Viewport.png")), FPaths::Combine(Directory, TEXT("Menu.png")),
		FPaths::Combine(Directory, TEXT("MENU_2.png"))};
	const TArray<FString> Printed = Lines(Out);
	ASSERT_EQ(Printed.Num(), 3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Printed[Index], FString(TEXT("VessaUI.Capture wrote ")) + Expected[Index]);
	}
	EXPECT_TRUE(Expected[0].StartsWith(FPaths::ConvertRelativePathToFull(FString(Project.Dir.c_str()))));
	ExpectPicture(Expected[0], 64, 32, 1, true);
	ExpectPicture(Expected[1], 8, 4, 2, false);
	ExpectPicture(Expected[2], 8, 4, 3, false);
}

TEST(VessaUICaptureLibrary, CanvasNamesBecomeValidFileNamesAndViewportIsTaken)
{
	FTempProject Project;
	FCaptureFixture F;
	F.AddTargetCanvas(TEXT("Viewport"), 2);
	F.AddTargetCanvas(TEXT("?:*"), 3);
	F.AddTargetCanvas(TEXT(""), 4);
	const TArray<FString> Written = UVessaUICaptureLibrary::CaptureAll(F.World, TEXT("Names"));
	TArray<FString> Names;
	for (const FString& Path : Written) Names.Add(FPaths::GetCleanFilename(Path));
	// The viewport picture takes its name first, which pushes the canvas of that name to
	// Viewport_2. Each of the three characters unfit for a file name becomes an underscore, and an
	// empty name falls back to Canvas.
	EXPECT_EQ(Names, (TArray<FString>{TEXT("Viewport.png"), TEXT("Viewport_2.png"), TEXT("___.png"), TEXT("Canvas.png")}));
}

TEST(VessaUICaptureLibrary, SingleSavesCheckTheirSubjectAndResolveTheirPath)
{
	FTempProject Project;
	FCaptureFixture F;
	UVessaCanvas* Screen = F.AddTargetCanvas(TEXT("Screen"), 4, EVessaRenderMode::ScreenSpaceOverlay);
	UVessaCanvas* Target = F.AddTargetCanvas(TEXT("Target"), 5);
	const FString CaptureDirectory = UVessaUICaptureLibrary::GetCaptureDirectory();
	EXPECT_EQ(CaptureDirectory, FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("VessaUI"), TEXT("Captures"))));

	EXPECT_FALSE(UVessaUICaptureLibrary::SaveCanvasToPng(Screen, TEXT("screen")));
	EXPECT_FALSE(FPaths::FileExists(FPaths::Combine(CaptureDirectory, TEXT("screen.png"))));
	EXPECT_FALSE(UVessaUICaptureLibrary::SaveCanvasToPng(nullptr, TEXT("none")));

	// A name without an extension gets .png, while one that already ends in it is kept even with
	// another dot inside. The missing folder "sub" is created on the way.
	EXPECT_TRUE(UVessaUICaptureLibrary::SaveCanvasToPng(Target, TEXT("shot")));
	ExpectPicture(FPaths::Combine(CaptureDirectory, TEXT("shot.png")), 8, 4, 5, false);
	EXPECT_TRUE(UVessaUICaptureLibrary::SaveViewportToPng(F.World, TEXT("sub/view.bmp.png")));
	EXPECT_TRUE(FPaths::FileExists(FPaths::Combine(CaptureDirectory, TEXT("sub/view.bmp.png"))));

	// An empty name resolves to a default file, and an absolute path comes back untouched, .jpg
	// extension included.
	EXPECT_EQ(UVessaUICaptureLibrary::ResolveCapturePath(TEXT("")), FPaths::Combine(CaptureDirectory, TEXT("Capture.png")));
	const FString Absolute = FPaths::ConvertRelativePathToFull(FString(Project.Dir.c_str()) + TEXT("/elsewhere/pic.jpg"));
	EXPECT_EQ(UVessaUICaptureLibrary::ResolveCapturePath(Absolute), Absolute);
}

TEST(VessaUICaptureLibrary, AWorldWithoutViewportOrCanvasesWritesNothing)
{
	FTempProject Project;
	FCaptureFixture F(false);
	FStringOutputDevice Out;
	// The command counts as handled even when there is nothing to write; the message alone tells
	// the user.
	EXPECT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("VessaUI.Capture"), Out, F.World));
	EXPECT_EQ(Lines(Out), (TArray<FString>{TEXT("VessaUI.Capture wrote nothing: see the log for why.")}));
	EXPECT_TRUE(UVessaUICaptureLibrary::CaptureAll(F.World, FString()).IsEmpty());
	// Without a directory a new time-stamped folder would have been used: nothing was made there.
	EXPECT_FALSE(FPaths::DirectoryExists(UVessaUICaptureLibrary::GetCaptureDirectory()));
}

namespace
{
// An empty subclass gives these tests a suite name of their own.
class FDrawnCapture : public VessaShapeTests::FShapesWorld
{
};
}

// A behaviour that asks for pictures in its tick stands in the middle of the frame: the capture
// waits for the frame to be drawn and then shows what this frame changed.
TEST_F(FDrawnCapture, ACaptureAskedForFromABehavioursTickIsTakenOnceTheFrameIsDrawn)
{
	FTempProject Project;
	ASSERT_NE(VessaPictureTest::DrawRootIntoTarget(Root, FIntPoint(16, 16)), nullptr);
	UVessaRectBlock* Face = MakeVisual<UVessaRectBlock>(16.f, 16.f);
	Face->SetColor(FColor(220, 30, 30));
	UTestBehaviour* Asker = Root->AddComponent<UTestBehaviour>();
	// Two complete frames draw the red face first, so a picture taken too early would show red and
	// not green.
	for (int32 Index = 0; Index < 2; ++Index)
	{
		Frame();
		World->SendAllEndOfFrameUpdates();
	}
	// The placeholder entry proves that the hook ran: without the call the array would not be
	// empty below.
	TArray<FString> Answered = {TEXT("not asked")};
	bool bAsked = false;
	Asker->OnTickHook = [&](UTestBehaviour*)
	{
		if (bAsked)
		{
			return;
		}
		bAsked = true;
		Face->SetColor(FColor(30, 200, 60));
		Answered = UVessaUICaptureLibrary::CaptureAll(World, TEXT("FromTick"));
	};
	const FString Picture = FPaths::Combine(UVessaUICaptureLibrary::GetCaptureDirectory(), TEXT("FromTick"), TEXT("Root.png"));
	Frame();
	EXPECT_TRUE(Answered.IsEmpty()) << "nothing is written inside the walk";
	EXPECT_FALSE(FPaths::FileExists(Picture));
	// Ending the frame draws it and then lets the waiting capture write its file.
	World->SendAllEndOfFrameUpdates();
	int32 Width = 0, Height = 0;
	const TArray<FColor> Pixels = DecodePng(Picture, Width, Height);
	// 16 × 16 pixels make 256, and the check guards the index of the centre pixel, 8 * 16 + 8 =
	// 136.
	ASSERT_EQ(Width * Height, 256) << "written once the frame was drawn";
	// The renderer blends in linear light: the colour comes back within a few steps.
	const FColor Centre = Pixels[8 * 16 + 8];
	EXPECT_TRUE(FMath::Abs(Centre.R - 30) < 12 && FMath::Abs(Centre.G - 200) < 12 && FMath::Abs(Centre.B - 60) < 12)
		<< "the colour this frame gave, not the one drawn before: " << int(Centre.R) << "," << int(Centre.G) << "," << int(Centre.B);
}
