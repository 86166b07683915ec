#pragma once
// The controller of a player: a local player on this machine or a remote one through its
// connection. It holds the player's input mode and the view it sees.
#include "CoreMinimal.h"
#include "GameFramework/Controller.h"
#include "InputCoreTypes.h"
#include "GameFramework/PlayerInput.h"
#include "Engine/URL.h"

class ULocalPlayer;
class UPlayer;

enum class EMouseLockMode : uint8
{
	DoNotLock,
	LockOnCapture,
	LockAlways,
	LockInFullscreen,
};

// The three input modes: game only, UI only, game and UI.
struct FInputModeDataBase
{
	virtual ~FInputModeDataBase() = default;
	enum class EKind : uint8 { GameOnly, UIOnly, GameAndUI };
	virtual EKind GetKind() const = 0;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	bool bHideCursorDuringCapture = true;
};
struct FInputModeGameOnly : FInputModeDataBase
{
	EKind GetKind() const override { return EKind::GameOnly; }
	FInputModeGameOnly& SetConsumeCaptureMouseDown(bool) { return *this; }
};
struct FInputModeUIOnly : FInputModeDataBase
{
	EKind GetKind() const override { return EKind::UIOnly; }
	FInputModeUIOnly& SetLockMouseToViewportBehavior(EMouseLockMode Mode) { MouseLockMode = Mode; return *this; }
};
struct FInputModeGameAndUI : FInputModeDataBase
{
	EKind GetKind() const override { return EKind::GameAndUI; }
	FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode Mode) { MouseLockMode = Mode; return *this; }
	FInputModeGameAndUI& SetHideCursorDuringCapture(bool bHide) { bHideCursorDuringCapture = bHide; return *this; }
};

class UPrimitiveComponent;
class UForceFeedbackEffect;

// How a force feedback effect plays: a tag replaces an effect playing under the same tag.
struct FForceFeedbackParameters
{
	FName Tag;
	bool bLooping = false;
	bool bIgnoreTimeDilation = false;
	bool bPlayWhilePaused = false;
};

// An effect playing on the controller's pad, with how long it has run.
struct FActiveForceFeedbackEffect
{
	TWeakObjectPtr<UForceFeedbackEffect> ForceFeedbackEffect;
	FForceFeedbackParameters Parameters;
	float PlayTime = 0.f;
};

class APlayerController : public AController
{
	UCLASS_BODY(APlayerController, AController, Engine)

public:
	// Primitives this player's view leaves out.
	TArray<TWeakObjectPtr<UPrimitiveComponent>> HiddenPrimitiveComponents;
	APlayerController();

	// The local player this controller belongs to (null for a remote player on a server).
	ULocalPlayer* GetLocalPlayer() const;
	void SetPlayer(UObject* InPlayer);
	UObject* GetPlayer() const { return Player; }
	bool IsLocalController() const override;
	bool IsLocalPlayerController() const { return IsLocalController(); }

	// Input mode and cursor.
	void SetInputMode(const FInputModeDataBase& InData);
	FInputModeDataBase::EKind GetInputModeKind() const { return InputModeKind; }
	EMouseLockMode GetMouseLockMode() const { return MouseLockMode; }
	UPROPERTY(bShowMouseCursor)
	bool bShowMouseCursor = false;
	// The cursor shown over this player's viewport, as the engine's cursor-shape number
	// (1: the default arrow).
	UPROPERTY(CurrentMouseCursor)
	uint8 CurrentMouseCursor = 1;
	UPROPERTY(bEnableClickEvents)
	bool bEnableClickEvents = false;
	UPROPERTY(bEnableMouseOverEvents)
	bool bEnableMouseOverEvents = false;
	// Keys as input reaches the controller (from the viewport client, or injected by tests).
	// They are kept by the player input and fire the input stack's bindings in the
	// controller's next tick.
	virtual bool InputKey(const FInputKeyParams& Params);
	bool InputKey(const FKey& Key, EInputEvent Event) { return InputKey(FInputKeyParams(Key, Event)); }
	virtual bool InputTouch(uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation, float Force, uint32 TouchpadIndex = 0);
	bool IsInputKeyDown(const FKey& Key) const;
	float GetInputKeyTimeDown(const FKey& Key) const;
	// The stick's two axes as the player input last saw them.
	void GetInputAnalogStickState(EControllerAnalogStick::Type WhichStick, float& StickX, float& StickY) const;
	// Forgets every key held; the release bindings run once.
	virtual void FlushPressedKeys();
	int32 GetFlushPressedKeysCount() const { return FlushPressedKeysCount; }
	// The input stack: a pushed component goes above every component of its priority or
	// lower, so it gets input before them.
	void PushInputComponent(UInputComponent* Input);
	bool PopInputComponent(UInputComponent* Input);
	const TArray<TWeakObjectPtr<UInputComponent>>& GetInputStack() const { return CurrentInputStack; }
	// Makes the player input (of [/Script/Engine.InputSettings] DefaultPlayerInputClass) once.
	virtual void InitInputSystem();
	UPlayerInput* GetPlayerInput() const { return PlayerInput; }
	// Bottom to top: the possessed pawn's component, the pushed stack, the controller's own.
	virtual void BuildInputStack(TArray<UInputComponent*>& InputStack);
	// Runs this frame's input through the stack; the controller's tick calls it.
	virtual void ProcessPlayerInput(const float DeltaTime, const bool bGamePaused);
	void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction) override;
	UPROPERTY(PlayerInput, CPF_Transient)
	TObjectPtr<UPlayerInput> PlayerInput;
	// Ignoring move and look input counts: each true adds one, each false takes one away.
	virtual void SetIgnoreMoveInput(bool bNewMoveInput);
	virtual void SetIgnoreLookInput(bool bNewLookInput);
	virtual void ResetIgnoreMoveInput() { IgnoreMoveInput = 0; }
	virtual void ResetIgnoreLookInput() { IgnoreLookInput = 0; }
	virtual void ResetIgnoreInputFlags();
	virtual bool IsMoveInputIgnored() const { return IgnoreMoveInput > 0; }
	virtual bool IsLookInputIgnored() const { return IgnoreLookInput > 0; }

	// The view the player sees: from the view target (the possessed pawn, else this
	// controller), turned by the control rotation, with this field of view in degrees.
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
	void SetViewTarget(AActor* NewViewTarget) { ViewTarget = NewViewTarget; }
	AActor* GetViewTarget() const;
	UPROPERTY(FOV)
	float FOV = 90.0f;
	// Screen positions in pixels of the player's part of the viewport.
	bool ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& ScreenLocation, bool bPlayerViewportRelative = false) const;
	bool DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation, FVector& WorldDirection) const;
	void GetViewportSize(int32& SizeX, int32& SizeY) const;
	// The mouse in viewport pixels, through this player's viewport client; false for a player
	// without one or while the cursor is outside the viewport (the outs are then not written).
	bool GetMousePosition(float& LocationX, float& LocationY) const;
	// Puts the cursor at those viewport pixels of this player's viewport client.
	void SetMouseLocation(const int X, const int Y);

	// Travel: on a server, tells the owning client to travel; on the client, travels between
	// frames (to a map here, or to a server by "host:port?options").
	void ClientTravel(const FString& URL, ETravelType TravelType, bool bSeamless = false);
	// Ends the owning client's game: it returns to the default map with the reason kept.
	void ClientReturnToMainMenuWithTextReason(const FText& ReturnReason);

	// Plays the effect on this player's pad (a local controller only: no pad is driven for a
	// remote player). A non-looping effect ends once its duration has run.
	void ClientPlayForceFeedback(UForceFeedbackEffect* ForceFeedbackEffect, FForceFeedbackParameters Params = FForceFeedbackParameters());
	// Stops the effect under the tag (or every playing copy of the effect, or everything when
	// both are empty).
	void ClientStopForceFeedback(UForceFeedbackEffect* ForceFeedbackEffect, FName Tag);
	const TArray<FActiveForceFeedbackEffect>& GetActiveForceFeedbackEffects() const { return ActiveForceFeedbackEffects; }
	// How many effects were started on this controller.
	int32 GetForceFeedbackPlayCount() const { return ForceFeedbackPlayCount; }

	void BeginPlay() override;
	void EndPlay(EEndPlayReason::Type Reason) override;
	void Destroyed() override;

protected:
	UPROPERTY(Player, CPF_Transient)
	TObjectPtr<UObject> Player;
	UPROPERTY(ViewTarget, CPF_Transient)
	TObjectPtr<AActor> ViewTarget;

private:
	FInputModeDataBase::EKind InputModeKind = FInputModeDataBase::EKind::GameOnly;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	int32 FlushPressedKeysCount = 0;
	TMap<FKey, double> KeyDownSince;
	TArray<TWeakObjectPtr<UInputComponent>> CurrentInputStack;
	TArray<FActiveForceFeedbackEffect> ActiveForceFeedbackEffects;
	int32 ForceFeedbackPlayCount = 0;
	void AdvanceForceFeedback(float DeltaTime, bool bGamePaused);
	uint8 IgnoreMoveInput = 0;
	uint8 IgnoreLookInput = 0;
};

#include "Engine/LocalPlayer.h"
