#pragma once
// The game's viewport: headless here, with a size and a DPI scale.
#include "CoreMinimal.h"
#include "SceneView.h"
#include "UnrealClient.h"
#include "UObject/Object.h"

class UGameInstance;
class UWorld;

// Each client frame draws the world into the viewport, one view per local player in its part
// of it; a dedicated server and a client started with -nullrhi draw nothing.
class UGameViewportClient : public UObject, public FViewportClient
{
	UCLASS_BODY(UGameViewportClient, UObject, Engine)

public:
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = FVector2D(ViewportSize.X, ViewportSize.Y); }
	FIntPoint GetViewportSizeInt() const { return ViewportSize; }
	// A new size raises the engine's viewport-resized event.
	ENGINE_API void SetViewportSize(FIntPoint InSize);
	float GetDPIScale() const { return DPIScale; }
	void SetDPIScale(float InScale) { DPIScale = InScale; }
	UWorld* GetWorld() const override { return World; }
	UGameInstance* GetGameInstance() const { return GameInstance; }
	void Init(UGameInstance* InGameInstance, UWorld* InWorld)
	{
		GameInstance = InGameInstance;
		World = InWorld;
	}
	void SetWorld(UWorld* InWorld) { World = InWorld; }

	// Builds this frame's view family and hands it to the renderer.
	void Draw();
	// The picture; null until the first frame drew.
	FViewport* Viewport = nullptr;
	FEngineShowFlags EngineShowFlags = FEngineShowFlags(ESFIM_Game);
	EViewModeIndex ViewModeIndex = VMI_Lit;

protected:
	void BeginDestroy() override;

private:
	FIntPoint ViewportSize = FIntPoint(1920, 1080);
	float DPIScale = 1.0f;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};
