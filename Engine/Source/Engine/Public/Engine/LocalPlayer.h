#pragma once
// A player on this machine: a controller id, a platform user, and a part of the viewport.
#include "CoreMinimal.h"
#include "SceneView.h"
#include "UObject/Object.h"

class APlayerController;
class UGameInstance;
class UWorld;
struct FURL;

class ULocalPlayer : public UObject
{
	UCLASS_BODY(ULocalPlayer, UObject, Engine)

public:
	int32 GetControllerId() const { return ControllerId; }
	void SetControllerId(int32 NewControllerId) { ControllerId = NewControllerId; }
	// The platform's user for this player: one per controller id here.
	int32 GetPlatformUserId() const { return ControllerId; }
	UGameInstance* GetGameInstance() const;
	UWorld* GetWorld() const override;

	// Spawns this player's controller in the world through its game mode's login.
	bool SpawnPlayActor(const FString& URL, FString& OutError, UWorld* InWorld);

	// The projection of this player's view over its part of a viewport of the given size.
	bool GetProjectionData(const FIntPoint& ViewportSize, FSceneViewProjectionData& OutProjectionData) const;

	UPROPERTY(PlayerController, CPF_Transient)
	TObjectPtr<APlayerController> PlayerController;
	// Part of the viewport, as fractions.
	UPROPERTY(Origin)
	FVector2D Origin = FVector2D(0, 0);
	UPROPERTY(Size)
	FVector2D Size = FVector2D(1, 1);
	UPROPERTY(AspectRatioAxisConstraint)
	uint8 AspectRatioAxisConstraint = 0;

private:
	int32 ControllerId = 0;
};

#include "GameFramework/PlayerController.h"
