#include "VessaScreenTestWorld.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"

#include <gtest/gtest.h>

TEST(VessaScreenRoots, ARootIsMadeOncePerPlayerAsAScreenOverlayOfTheDesignSize)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldRoots"));
	ASSERT_NE(Setup.Screen, nullptr);
	// A viewport of the design size, so that the canvas keeps the root at that size.
	UEngine* SavedEngine = GEngine;
	if (!GEngine)
	{
		GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	}
	UGameViewportClient* SavedViewport = GEngine->GetGameViewport();
	GEngine->GameViewport = NewObject<UGameViewportClient>();
	GEngine->GameViewport->SetViewportSize(FIntPoint(1920, 1080));
	UVessaWidget* Root = Setup.Screen->GetOrCreateScreenRootForUserIndex(0);
	GEngine->GameViewport = SavedViewport;
	GEngine = SavedEngine;
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(Root->GetDisplayName(), FString(TEXT("[VessaScreenRoot P0]")));
	EXPECT_TRUE(Root->GetName().StartsWith(TEXT("VessaScreenRoot_P0")));
	EXPECT_TRUE(Root->HasAnyFlags(RF_Transient));
	EXPECT_EQ(Root->GetSizeDelta(), FVector2D(1920, 1080));
	UVessaCanvas* Canvas = Root->GetComponent<UVessaCanvas>();
	ASSERT_NE(Canvas, nullptr);
	EXPECT_TRUE(Canvas->IsRootCanvas());
	EXPECT_EQ(Canvas->GetRenderMode(), EVessaRenderMode::ScreenSpaceOverlay);
	EXPECT_EQ(Canvas->GetViewportPlayerIndex(), 0);
	// The world has begun play, so the root is started at once.
	EXPECT_EQ(Root->GetLifecycleState(), EVessaWidgetLifecycleState::Started);

	EXPECT_EQ(Setup.Screen->GetOrCreateScreenRootForUserIndex(-3), Root);
	EXPECT_EQ(Setup.Screen->GetOrCreateScreenRoot(Setup.Controllers[0]), Root);
	UVessaWidget* Second = Setup.Screen->GetOrCreateScreenRoot(Setup.Controllers[1]);
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(Second, Root);
	EXPECT_EQ(Second->GetDisplayName(), FString(TEXT("[VessaScreenRoot P1]")));
	EXPECT_EQ(Setup.Screen->GetOrCreateScreenRootForUserIndex(1), Second);
	EXPECT_EQ(Setup.Screen->GetScreenCanvas(Setup.Controllers[1]), Second->GetComponent<UVessaCanvas>());
	EXPECT_EQ(Setup.Screen->GetScreenPlayerIndices(), TArray<int32>({0, 1}));

	// Every request hands the root's canvas to the input services as that player's screen.
	UScreenTestInputServices* Input = Cast<UScreenTestInputServices>(UVessaUIInputServices::Get(Setup.World));
	ASSERT_NE(Input, nullptr);
	ASSERT_FALSE(Input->ScreenCanvases.IsEmpty());
	EXPECT_EQ(Input->ScreenCanvases.Last().Key.Get(), Second->GetComponent<UVessaCanvas>());
	EXPECT_EQ(Input->ScreenCanvases.Last().Value, 1);

	// A destroyed root is made again; the plain getter checks nothing and makes nothing.
	Second->DestroyWidget();
	EXPECT_EQ(Setup.Screen->GetScreenCanvas(Setup.Controllers[1]), nullptr);
	EXPECT_EQ(Setup.Screen->GetScreenRoot(Setup.Controllers[1]), Second);
	UVessaWidget* Again = Setup.Screen->GetOrCreateScreenRootForUserIndex(1);
	ASSERT_NE(Again, nullptr);
	EXPECT_NE(Again, Second);
	EXPECT_TRUE(Again->GetName().StartsWith(TEXT("VessaScreenRoot_P1")));
	EXPECT_EQ(Setup.Screen->GetScreenRoot(Setup.Controllers[1]), Again);
}

TEST(VessaScreenRoots, ARootWhoseCanvasStoppedCoveringTheScreenIsReplacedButNotDestroyed)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldReplace"));
	UVessaWidget* Root = Setup.Screen->GetOrCreateScreenRootForUserIndex(1);
	ASSERT_NE(Root, nullptr);
	Root->GetComponent<UVessaCanvas>()->SetRenderMode(EVessaRenderMode::WorldSpace);
	UVessaWidget* Replacement = Setup.Screen->GetOrCreateScreenRootForUserIndex(1);
	ASSERT_NE(Replacement, nullptr);
	EXPECT_NE(Replacement, Root);
	EXPECT_TRUE(Setup.Screen->IsLiveWidgetOfWorld(Root));
	// The teardown destroys only the roots it made and still lists.
	Setup.Screen->OnUIManagerTeardown(Setup.World);
	EXPECT_TRUE(Setup.Screen->IsTornDown());
	EXPECT_TRUE(Setup.Screen->IsLiveWidgetOfWorld(Root));
	EXPECT_FALSE(IsValid(Replacement) && Replacement->IsAwakeOrStarted());
	EXPECT_TRUE(Setup.Screen->GetScreenPlayerIndices().IsEmpty());
}

TEST(VessaScreenRoots, TheFirstPlayerAdoptsAScreenCanvasThatIsThereAndTheTeardownLeavesIt)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldAdopt"));
	// A world-space canvas and a nested overlay are not screens of their own.
	UVessaWidget* Far = Setup.Widget(TEXT("Far"));
	Far->AddCanvasComponent()->SetRenderMode(EVessaRenderMode::WorldSpace);
	UVessaWidget* Inner = Setup.Widget(TEXT("Inner"));
	Far->AddChild(Inner);
	Inner->AddCanvasComponent()->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	UVessaWidget* Hud = Setup.Widget(TEXT("Hud"));
	Hud->AddCanvasComponent()->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);

	EXPECT_EQ(Setup.Screen->GetOrCreateScreenRootForUserIndex(0), Hud);
	EXPECT_EQ(Setup.Screen->GetOrCreateScreenRoot(nullptr), Hud);
	// Only the primary player adopts; the second gets a root of its own.
	UVessaWidget* Second = Setup.Screen->GetOrCreateScreenRootForUserIndex(1);
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(Second, Hud);

	Setup.Screen->OnUIManagerTeardown(Setup.World);
	EXPECT_TRUE(Setup.Screen->IsLiveWidgetOfWorld(Hud));
	EXPECT_FALSE(IsValid(Second) && Second->IsAwakeOrStarted());
	// The teardown runs once.
	Setup.Screen->OnUIManagerTeardown(Setup.World);
	EXPECT_TRUE(Setup.Screen->IsLiveWidgetOfWorld(Hud));
}

TEST(VessaScreenRoots, TheSubsystemExistsInPlayedWorldsOnly)
{
	struct FCase
	{
		EWorldType::Type Type;
		bool bExpected;
	};
	const FCase Cases[] = {
		{EWorldType::Game, true},
		{EWorldType::PIE, true},
		{EWorldType::GamePreview, true},
		{EWorldType::Editor, false},
		{EWorldType::EditorPreview, false},
		{EWorldType::GameRPC, false},
		{EWorldType::Inactive, false},
	};
	for (const FCase& Case : Cases)
	{
		UWorld* World = UWorld::CreateWorld(Case.Type, false, FName(*FString::Printf(TEXT("ScreenTypes%d"), static_cast<int32>(Case.Type))));
		EXPECT_EQ(UVessaScreenUISubsystem::GetForWorld(World) != nullptr, Case.bExpected) << TCHAR_TO_UTF8(EWorldType::ToString(Case.Type));
		World->DestroyWorld(false);
	}
	EXPECT_EQ(UVessaScreenUISubsystem::GetForWorld(nullptr), nullptr);
	EXPECT_EQ(UVessaScreenUISubsystem::GetVessaScreenUISubsystem(nullptr), nullptr);
}

TEST(VessaScreenRoots, TheManagersShutdownTearsTheScreensDown)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldShutdown"));
	UVessaWidget* Root = Setup.Screen->GetOrCreateScreenRootForUserIndex(0);
	UVessaWidget* Page = Setup.Widget(TEXT("Page"));
	Setup.Screen->PushUI(TEXT("Menu"), Page, EVessaUIScreenPageCachePolicy::KeepAlive, true);
	Setup.Take();
	UVessaUIManagerWorldSubsystem::Get(Setup.World)->Shutdown();
	EXPECT_TRUE(Setup.Screen->IsTornDown());
	// Every page leaves with its events, then the roots go.
	EXPECT_EQ(Setup.Take(), TArray<FString>({TEXT("Hidden:Menu"), TEXT("Removed:Menu"), TEXT("Stack:Menu>None")}));
	EXPECT_FALSE(IsValid(Root) && Root->IsAwakeOrStarted());
	EXPECT_TRUE(Setup.Screen->GetAllUINames().IsEmpty());
}

TEST(VessaScreenRoots, PagesBelongToThePlayerOfTheNearestOwnedUserWidgetOrScreenRoot)
{
	FVessaScreenTestWorld Setup(TEXT("ScreenWorldPlayers"));
	APlayerController* First = Setup.Controllers[0];
	APlayerController* Second = Setup.Controllers[1];
	EXPECT_EQ(VessaUI::GetLocalPlayerIndex(Second), 1);
	EXPECT_EQ(VessaUI::GetLocalPlayerIndex(nullptr), 0);
	// A controller without a local player counts as player 0.
	EXPECT_EQ(VessaUI::GetLocalPlayerIndex(Setup.World->SpawnActor<APlayerController>()), 0);

	UVessaUserWidget* Panel = Setup.UserWidget(TEXT("Panel"));
	UVessaWidget* Button = Setup.Widget(TEXT("Button"));
	Panel->AddChild(Button);
	// Without an owner the walk ends at the world's first controller's player.
	EXPECT_EQ(Setup.Screen->ResolvePlayerIndexForWidget(Button), 0);
	EXPECT_EQ(Button->GetOwningPlayer(), First);
	Panel->SetOwningPlayer(Second);
	EXPECT_EQ(Setup.Screen->ResolvePlayerIndexForWidget(Button), 1);
	EXPECT_EQ(Button->GetOwningPlayer(), Second);

	// Under a screen root the root's player answers before any user widget above it.
	UVessaWidget* RootOfFirst = Setup.Screen->GetOrCreateScreenRootForUserIndex(0);
	UVessaWidget* Loose = Setup.Widget(TEXT("Loose"));
	RootOfFirst->AddChild(Loose);
	EXPECT_EQ(Setup.Screen->ResolvePlayerIndexForWidget(Loose), 0);
	EXPECT_EQ(Setup.Screen->GetOrCreateScreenRootForWidget(Button), Setup.Screen->GetOrCreateScreenRootForUserIndex(1));

	// A controller on its way out resolves as no controller: the first one's player.
	Second->Destroy();
	EXPECT_EQ(Setup.Screen->ResolvePlayerIndex(Second), 0);
}
