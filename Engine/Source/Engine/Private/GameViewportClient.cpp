/*
 * Draws the game world once per call for the local players that have a usable view, and manages
 * the viewport object this needs. Draw runs on the game thread: it builds a view family, lets view
 * extensions adjust it and passes it to the renderer, while changes to the viewport itself are
 * queued as render commands. SetViewportSize only records a size, which the next Draw applies, and
 * BeginDestroy takes down the viewport and the Slate widgets.
 */
#include "Engine/GameViewportClient.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Engine/WorldRenderTime.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "Logging/LogMacros.h"
#include "RenderingThread.h"
#include "SceneInterface.h"
#include "SceneViewExtension.h"

DEFINE_LOG_CATEGORY_STATIC(LogGameViewport, Log, All);

namespace
{
TAutoConsoleVariable<float> CVarScreenPercentage(TEXT("r.ScreenPercentage"), 100.0f,
	TEXT("Percent of the output resolution the scene renders at (1 to 100)."));
}

void UGameViewportClient::Draw()
{
	UWorld* MyWorld = GetWorld();
	IRendererModule* Renderer = GetRendererModule();
	if (!MyWorld || !Renderer || GUsingNullRHI) return;
	if (!Viewport)
	{
		Viewport = new FViewport;
		Viewport->SetClient(this);
		UE_LOG(LogGameViewport, Log, TEXT("The game viewport (%dx%d) is drawn each frame"), ViewportSize.X, ViewportSize.Y);
	}
	// Render commands capture this copy rather than the member, which BeginDestroy clears while
	// commands may still be queued.
	FViewport* V = Viewport;
	// Clamped to at least 1x1, so a size of zero never reaches Resize or the projection code.
	const FIntPoint Size(FMath::Max(ViewportSize.X, 1), FMath::Max(ViewportSize.Y, 1));
	ENQUEUE_RENDER_COMMAND(ResizeViewport)([V, Size] { V->Resize(Size); });

	FSceneViewFamilyContext ViewFamily(FSceneViewFamily::ConstructionValues(Viewport, MyWorld->Scene, EngineShowFlags)
			.SetTime(FGameTime{MyWorld->GetRealTimeSeconds(), MyWorld->GetTimeSeconds(), 0.0, 0.0})
			.SetViewModeParam(ViewModeIndex));
	ViewFamily.ScreenPercentage = CVarScreenPercentage.GetValueOnGameThread();
	ViewFamily.ViewExtensions = FSceneViewExtensions::GatherActiveExtensions(FSceneViewExtensionContext(Viewport));
	for (const TSharedRef<ISceneViewExtension>& E : ViewFamily.ViewExtensions) E->SetupViewFamily(ViewFamily);

	if (GameInstance)
		for (ULocalPlayer* LP : GameInstance->GetLocalPlayers())
		{
			FSceneViewInitOptions Options;
			// Players without a controller or with an empty screen share get no view.
			if (!LP || !LP->GetProjectionData(Size, Options)) continue;
			Options.ViewFamily = &ViewFamily;
			Options.PlayerIndex = LP->GetControllerId();
			if (APlayerController* PC = LP->PlayerController)
			{
				PC->GetPlayerViewPoint(Options.ViewLocation, Options.ViewRotation);
				Options.FOV = PC->FOV;
				for (const TWeakObjectPtr<UPrimitiveComponent>& Hidden : PC->HiddenPrimitiveComponents)
					if (UPrimitiveComponent* C = Hidden.Get()) Options.HiddenPrimitives.Add(C->ComponentId);
			}
			FSceneView* View = new FSceneView(Options);
			ViewFamily.Views.Add(View);
		}
	// Runs once all views are in the family and before extensions receive them in SetupView.
	ViewFamily.ApplyScreenPercentage();
	for (const FSceneView* View : ViewFamily.Views)
		for (const TSharedRef<ISceneViewExtension>& E : ViewFamily.ViewExtensions) E->SetupView(ViewFamily, *const_cast<FSceneView*>(View));
	for (const TSharedRef<ISceneViewExtension>& E : ViewFamily.ViewExtensions) E->BeginRenderViewFamily(ViewFamily);
	Renderer->BeginRenderingViewFamily(&ViewFamily);
	NoteWorldRendered(MyWorld);
	ENQUEUE_RENDER_COMMAND(ViewportHasPicture)([V] { V->SetHasPicture(true); });
}

void UGameViewportClient::BeginDestroy()
{
	if (Viewport)
	{
		FViewport* V = Viewport;
		Viewport = nullptr;
		// Deletion is queued behind earlier commands that still use the pointer, and the flush
		// then waits for it to finish.
		ENQUEUE_RENDER_COMMAND(DeleteViewport)([V] { delete V; });
		FlushRenderingCommands();
	}
	// Ends only because each removal is expected to shrink ViewportContent.
	while (ViewportContent.Num() > 0)
	{
		RemoveViewportWidgetContent(ViewportContent.Last().Widget);
	}
	// Slate may hold another viewport by now, so it is unregistered only if it is this one.
	if (GameViewportWidget && FSlateApplication::IsInitialized() && FSlateApplication::Get().GetGameViewport() == GameViewportWidget)
	{
		FSlateApplication::Get().UnregisterGameViewport();
	}
	GameViewportWidget.Reset();
	GameViewportInput.Reset();
	Super::BeginDestroy();
}

void UGameViewportClient::SetViewportSize(FIntPoint InSize)
{
	if (InSize == ViewportSize)
	{
		return;
	}
	ViewportSize = InSize;
	UpdateGameViewportWidgetGeometry();
	// Sent after the widget geometry is updated. Viewport is still null here if Draw has not yet
	// created it, so listeners must allow for that.
	FViewport::ViewportResizedEvent.Broadcast(Viewport, 0);
}
