// The samples' maps as a player opens them: each map's level puts its screen (the shipped widget
// tree over its native panel) in front of the player's view, with the controls bound to the
// panel's handlers.
#include "Components/UIButton.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/UIToggle.h"
#include "Modules/ModuleManager.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"
#include "VessaGUISamplesModule.h"
#include "VessaUIControlsGalleryPanel.h"
#include "VessaUIModalSubsystem.h"
#include "VessaUIShowcaseDialog.h"
#include "VessaUIShowcasePanel.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

namespace
{
class FVessaSampleMap : public testing::Test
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
	// Opens the map and answers the screen its level shows.
	UVessaUserWidget* Open(const TCHAR* Map)
	{
		FString Error;
		EXPECT_TRUE(Engine->Start(FURL(Map), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance() ? Engine->GetGameInstance()->GetWorld() : nullptr;
		if (!World)
		{
			return nullptr;
		}
		Step();
		for (TActorIterator<AVessaWorldWidgetActor> It(World); It; ++It)
		{
			Screen = *It;
			return Cast<UVessaUserWidget>(It->GetWidgetComponent()->GetLoadedWidget());
		}
		return nullptr;
	}
	void Step() { Engine->Tick(1.f / 60.f); }
	FString TextOf(UVessaUserWidget* Panel, const TCHAR* Name)
	{
		UVessaWidget* Widget = Panel->GetWidgetFromName(Name);
		UVessaText* Text = Widget ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
		return Text ? Text->GetText().ToString() : FString(TEXT("(no text)"));
	}

	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	AVessaWorldWidgetActor* Screen = nullptr;
};
} // namespace

TEST_F(FVessaSampleMap, TheGalleryMapShowsTheGalleryFacingThePlayerAndLogsItsControls)
{
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	ASSERT_NE(Panel, nullptr);
	auto* Gallery = Cast<UVessaUIControlsGalleryPanel>(Panel);
	ASSERT_NE(Gallery, nullptr);
	const UVessaWidgetGeneratedClass* Class = Cast<UVessaWidgetGeneratedClass>(Panel->GetClass());
	ASSERT_NE(Class, nullptr);
	EXPECT_EQ(Class->GetName(), TEXT("WBP_ControlsGallery_C"));
	EXPECT_EQ(Class->DesignSize, FIntPoint(1280, 720));
	EXPECT_TRUE(Screen->GetWidgetComponent()->GetUseDesignSize());
	EXPECT_EQ(Screen->GetWidgetComponent()->GetBackend(), EVessaWorldWidgetBackend::VessaUIRenderer);

	// Half the design width ahead of the player's 90-degree view: the screen fills it.
	FVector ViewLocation;
	FRotator ViewRotation;
	World->GetFirstPlayerController()->GetPlayerViewPoint(ViewLocation, ViewRotation);
	const FVector Ahead = Screen->GetActorLocation() - ViewLocation;
	EXPECT_NEAR(Ahead.X, 640.0, 1e-6);
	EXPECT_NEAR(Ahead.Y, 0.0, 1e-6);
	EXPECT_NEAR(Ahead.Z, 0.0, 1e-6);
	EXPECT_FLOAT_EQ(World->GetFirstPlayerController()->FOV, 90.f);

	EXPECT_EQ(TextOf(Panel, TEXT("EventLog")), TEXT("interact with anything below…"));
	EXPECT_EQ(TextOf(Panel, TEXT("ClickTotal")), TEXT("events: 0"));
	UVessaWidget* ButtonA = Panel->GetWidgetFromName(TEXT("GalleryButtonA"));
	UVessaWidget* ButtonB = Panel->GetWidgetFromName(TEXT("GalleryButtonB"));
	UVessaWidget* Toggle = Panel->GetWidgetFromName(TEXT("GalleryToggle"));
	ASSERT_TRUE(ButtonA && ButtonB && Toggle);
	ButtonA->GetComponent<UUIButton>()->OnClickBP.Broadcast();
	ButtonB->GetComponent<UUIButton>()->OnClickBP.Broadcast();
	UUIToggle* Switch = Toggle->GetComponent<UUIToggle>();
	Switch->SetIsOnWithoutNotify(false);
	Switch->SetIsOn(true);
	EXPECT_EQ(Gallery->EventLines, (TArray<FString>{TEXT("03 · Toggle -> on"), TEXT("02 · Button B clicked"), TEXT("01 · Button A clicked")}));
	Step();
	EXPECT_EQ(TextOf(Panel, TEXT("EventLog")), TEXT("03 · Toggle -> on\n02 · Button B clicked\n01 · Button A clicked"));
	EXPECT_EQ(TextOf(Panel, TEXT("ClickTotal")), TEXT("events: 3"));
}

TEST_F(FVessaSampleMap, TheShowcaseMapShowsWhatPlaysAndOpensTheShippedDialog)
{
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/Showcase"));
	ASSERT_NE(Panel, nullptr);
	auto* Showcase = Cast<UVessaUIShowcasePanel>(Panel);
	ASSERT_NE(Showcase, nullptr);
	EXPECT_EQ(Panel->GetClass()->GetName(), TEXT("WBP_Showcase_C"));
	EXPECT_EQ(TextOf(Panel, TEXT("NowPlaying")), TEXT("Now playing · Lanterns on the Weir — The Marrow Choir"));

	ASSERT_NE(Showcase->ModalDialogClass.Get(), nullptr);
	EXPECT_TRUE(Showcase->ModalDialogClass->IsChildOf(UVessaUIShowcaseDialog::StaticClass()));
	EXPECT_EQ(Showcase->ModalDialogClass->GetName(), TEXT("WBP_ShowcaseDialog_C"));
	UVessaWidget* Open = Panel->GetWidgetFromName(TEXT("OpenModalButton"));
	ASSERT_NE(Open, nullptr);
	Open->GetComponent<UUIButton>()->OnClickBP.Broadcast();
	UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(World);
	ASSERT_NE(Modals, nullptr);
	UVessaUIShowcaseDialog* Dialog = Cast<UVessaUIShowcaseDialog>(Modals->GetActiveModalWidget(0));
	ASSERT_NE(Dialog, nullptr);
	EXPECT_EQ(Dialog->GetClass(), Showcase->ModalDialogClass.Get());
	Dialog->Close(FName(TEXT("Confirm")));
	EXPECT_EQ(Showcase->LastModalResult, FName(TEXT("Confirm")));
}
