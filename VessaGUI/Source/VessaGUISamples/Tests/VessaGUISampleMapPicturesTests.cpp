// The samples' maps as a player sees them: each map's screen after its first frame, drawn through
// the renderer and compared, at a quarter of its size, with the reference pictures in Pictures/
// beside this file.
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Modules/ModuleManager.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaGUISamplesModule.h"
#include "VessaPictureTest.h"
#include "Core/VessaWidgetPresenterComponentBase.h"

#include <gtest/gtest.h>

namespace VessaSampleMapPictures
{
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUISamples/Tests/Pictures");

} // namespace VessaSampleMapPictures

namespace VSMP = VessaSampleMapPictures;

class FVessaSampleMapPictures : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(FModuleManager::Get().LoadModule(VessaGUISamples::ModuleName), nullptr);
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
	}
	void TearDown() override
	{
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
	}
	UVessaUserWidget* Open(const TCHAR* Map)
	{
		FString Error;
		EXPECT_TRUE(Engine->Start(FURL(Map), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance() ? Engine->GetGameInstance()->GetWorld() : nullptr;
		if (!World || !Engine->GetGameViewport()) return nullptr;
		// The size the samples are made for, one screen unit to a pixel.
		Engine->GetGameViewport()->SetViewportSize(FIntPoint(1280, 720));
		Step();
		for (TActorIterator<AVessaWorldWidgetActor> It(World); It; ++It)
		{
			return Cast<UVessaUserWidget>(It->GetWidgetComponent()->GetLoadedWidget());
		}
		return nullptr;
	}
	void Step(int32 Frames = 1)
	{
		for (int32 Index = 0; Index < Frames; ++Index) Engine->Tick(1.f / 60.f);
	}
	VessaPictureTest::FPicture Screen() const { return VessaPictureTest::CaptureViewport(World); }
	FString Reference(const TCHAR* Name) const { return VessaPictureTest::ReferencePath(VSMP::ReferenceFolder, Name); }

	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
};

TEST_F(FVessaSampleMapPictures, EachMapsScreenDrawsAsItsReferenceAfterItsFirstFrames)
{
	for (const TCHAR* Map : {TEXT("ControlsGallery"), TEXT("Showcase")})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Map));
		if (World)
		{
			TearDown();
			SetUp();
			World = nullptr;
		}
		ASSERT_NE(Open(*FString::Printf(TEXT("/VessaGUISamples/Maps/%s"), Map)), nullptr);
		Step(2);
		const VessaPictureTest::FPicture First = Screen();
		ASSERT_EQ(First.Size, FIntPoint(1280, 720));
		EXPECT_PICTURE(First.Shrink(4), Reference(*FString::Printf(TEXT("%s.FirstFrame"), Map)));
	}
}
