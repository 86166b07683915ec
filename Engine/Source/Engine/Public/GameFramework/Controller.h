/*
 * Links a controlling actor to its pawn and player state through transient pointers, and keeps a
 * control rotation separate from the actor's own transform.
 */
#pragma once
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

class APawn;
class APlayerState;

// An actor that decides for a pawn: it possesses one and has a player state.
class AController : public AActor
{
	UCLASS_BODY(AController, AActor, Engine)

public:
	virtual void Possess(APawn* InPawn);
	virtual void UnPossess();
	APawn* GetPawn() const { return Pawn; }
	// Null when there is no pawn and also when the pawn is not a T.
	template <typename T>
	T* GetPawn() const { return Cast<T>(GetPawn()); }
	const FRotator& GetControlRotation() const { return ControlRotation; }
	// Only stores the value: neither this actor nor the pawn is turned here.
	virtual void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }
	virtual void InitPlayerState();
	template <typename T>
	T* GetPlayerState() const { return Cast<T>(PlayerState); }
	virtual bool IsLocalController() const;
	bool IsPlayerController() const;
	void Destroyed() override;

	UPROPERTY(PlayerState, CPF_Transient)
	TObjectPtr<APlayerState> PlayerState;
	UPROPERTY(Pawn, CPF_Transient)
	TObjectPtr<APawn> Pawn;

protected:
	FRotator ControlRotation = FRotator::ZeroRotator;
};

#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
