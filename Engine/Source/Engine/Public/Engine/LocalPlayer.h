#pragma once
// A player on this machine: a controller id, a platform user, and a part of the viewport.
#include "CoreMinimal.h"
#include "SceneView.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "UObject/Object.h"

class APlayerController;
class FSlateUser;
class UGameViewportClient;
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

	// The game instance added the player (its subsystems start) or removed it (they end).
	ENGINE_API void PlayerAdded(UGameViewportClient* InViewportClient, int32 InControllerId);
	ENGINE_API void PlayerRemoved();
	template <typename T>
	T* GetSubsystem() const { return SubsystemCollection ? SubsystemCollection->GetSubsystem<T>() : nullptr; }
	template <typename T>
	static T* GetSubsystem(const ULocalPlayer* LocalPlayer) { return LocalPlayer ? LocalPlayer->GetSubsystem<T>() : nullptr; }
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);
	// The viewport this player sees the game in (null on a server); the engine owns it.
	TWeakObjectPtr<UGameViewportClient> ViewportClient;
	// This player's user of the application: the user of its controller id; null while no
	// application runs.
	ENGINE_API TSharedPtr<FSlateUser> GetSlateUser() const;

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
	// Made when the player is added: class defaults of players need none.
	TUniquePtr<FSubsystemCollection<ULocalPlayerSubsystem>> SubsystemCollection;
};

#include "GameFramework/PlayerController.h"
