#pragma once
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

class AController;
class APlayerController;

// What everyone may know of a player: name, id, ping.
class APlayerState : public AActor
{
	UCLASS_BODY(APlayerState, AActor, Engine)

public:
	APlayerState();

	const FString& GetPlayerName() const { return PlayerNamePrivate; }
	virtual void SetPlayerName(const FString& S);
	int32 GetPlayerId() const { return PlayerId; }
	void SetPlayerId(int32 NewId) { PlayerId = NewId; }
	// The round-trip time as the net driver measured it, in milliseconds; the compressed form is
	// a quarter of it, capped at 255.
	float GetPingInMilliseconds() const { return ExactPing; }
	uint8 GetCompressedPing() const { return CompressedPing; }
	void UpdatePing(float InPingMilliseconds);
	bool IsSpectator() const { return bIsSpectator; }
	void SetIsSpectator(bool bValue) { bIsSpectator = bValue; }
	bool IsABot() const { return bIsABot; }
	void SetIsABot(bool bValue) { bIsABot = bValue; }
	AController* GetOwningController() const;
	APlayerController* GetPlayerController() const;

	void BeginPlay() override;
	void EndPlay(EEndPlayReason::Type Reason) override;

	UEVENT(OnRep_PlayerName)
	virtual void OnRep_PlayerName_Implementation() {}

protected:
	UPROPERTY(PlayerNamePrivate, CPF_Net | CPF_RepNotify)
	FString PlayerNamePrivate;
	UPROPERTY(PlayerId, CPF_Net)
	int32 PlayerId = 0;
	UPROPERTY(CompressedPing, CPF_Net)
	uint8 CompressedPing = 0;
	UPROPERTY(bIsSpectator, CPF_Net)
	bool bIsSpectator = false;
	UPROPERTY(bIsABot, CPF_Net)
	bool bIsABot = false;
	float ExactPing = 0.0f;
};

#include "GameFramework/Controller.h"
#include "GameFramework/PlayerController.h"
