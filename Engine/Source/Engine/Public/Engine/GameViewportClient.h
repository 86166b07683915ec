#pragma once
// The game's viewport: headless here, with a size and a DPI scale.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UGameInstance;
class UWorld;

class UGameViewportClient : public UObject
{
	UCLASS_BODY(UGameViewportClient, UObject, Engine)

public:
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = FVector2D(ViewportSize.X, ViewportSize.Y); }
	FIntPoint GetViewportSizeInt() const { return ViewportSize; }
	void SetViewportSize(FIntPoint InSize) { ViewportSize = InSize; }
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

private:
	FIntPoint ViewportSize = FIntPoint(1920, 1080);
	float DPIScale = 1.0f;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};
