/*
 * Carries a player through a session: the game mode logs it in, its controller handles possession,
 * input, view and force feedback, and its player state is listed in the game state. Login spawns
 * the controller together with its player state, ties it to the player object and then gives it an
 * id and a name. From then on TickActor feeds the input stack to the player input object each
 * frame. AController::Destroyed undoes this, and it needs the player state alive until logout has
 * been announced.
 */
#include "GameFramework/Controller.h"
#include "GameFramework/ForceFeedbackEffect.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/InputSettings.h"
#include "Components/InputComponent.h"
#include "Engine/Level.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Logging/LogMacros.h"
#include "Math/InverseRotationMatrix.h"
#include "Math/TranslationMatrix.h"
#include "SceneView.h"

DEFINE_LOG_CATEGORY_STATIC(LogGameMode, Log, All);

// Pawn and controller --------------------------------------------------------------------------

void APawn::PossessedBy(AController* NewController) { Controller = NewController; }
// These two change only the pawn's half of the link. Go through the controller's Possess and
// UnPossess so that both halves agree.
void APawn::UnPossessed() { Controller = nullptr; }
bool APawn::IsPlayerControlled() const { return Controller && Controller->IsPlayerController(); }

// Old links are cut on both sides before the new one is made. If A holds P1 and takes P2 from B,
// P1 loses A, B loses P2, and then A and P2 are joined. A null pawn or the one already held
// changes nothing.
void AController::Possess(APawn* InPawn)
{
	if (!InPawn || InPawn == Pawn) return;
	if (Pawn) UnPossess();
	if (AController* Previous = InPawn->GetController()) Previous->UnPossess();
	Pawn = InPawn;
	InPawn->PossessedBy(this);
}

// Does nothing without a pawn, so Destroyed can call it unconditionally.
void AController::UnPossess()
{
	if (!Pawn) return;
	Pawn->UnPossessed();
	Pawn = nullptr;
}

void AController::InitPlayerState()
{
	UWorld* World = GetWorld();
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	// Where the world has no authoritative game mode, or that mode names no class, the plain
	// APlayerState is used.
	UClass* Class = GameMode && GameMode->PlayerStateClass ? GameMode->PlayerStateClass.Get() : APlayerState::StaticClass();
	FActorSpawnParameters Params;
	// Ownership is the way back from state to controller: GetOwningController and
	// GetPlayerController read the owner.
	Params.Owner = this;
	Params.ObjectFlags = RF_Transient;
	PlayerState = World ? Cast<APlayerState>(World->SpawnActor(Class, nullptr, Params)) : nullptr;
	// The state's own BeginPlay adds it as well; AddUnique keeps the list to one entry.
	if (PlayerState && World->GetGameState()) World->GetGameState()->AddPlayerState(PlayerState);
}

// The general rule for controllers; APlayerController replaces it, since a server also holds
// controllers of remote players.
bool AController::IsLocalController() const { return GetNetMode() != NM_Client; }
bool AController::IsPlayerController() const { return IsA(APlayerController::StaticClass()); }

// The order matters: logout is announced while the player state is still set, so listeners can
// read the name and id of whoever leaves. Only then is the state taken off the list and destroyed.
void AController::Destroyed()
{
	UnPossess();
	if (PlayerState)
	{
		// A controller with a player state was logged in: leaving it logs it out.
		UWorld* World = GetWorld();
		if (World && HasAuthority())
			if (AGameModeBase* GameMode = World->GetAuthGameMode()) GameMode->Logout(this);
		if (World)
			if (AGameStateBase* GS = World->GetGameState()) GS->RemovePlayerState(PlayerState);
		PlayerState->Destroy();
		PlayerState = nullptr;
	}
	Super::Destroyed();
}

// Player state ---------------------------------------------------------------------------------

APlayerState::APlayerState() { bReplicates = true; }

void APlayerState::SetPlayerName(const FString& S)
{
	// An unchanged name sends no notification. The comparison heeds case, so "ann" to "Ann" counts
	// as a change.
	if (PlayerNamePrivate.Equals(S)) return;
	PlayerNamePrivate = S;
	// The server's own copy changed: it runs the notification as the clients will.
	OnRep_PlayerName();
}

void APlayerState::UpdatePing(float InPingMilliseconds)
{
	ExactPing = InPingMilliseconds;
	// Stored in units of 4 ms to fit one byte: 100 ms becomes 25, and anything from 1020 ms up
	// stays at 255. ExactPing keeps the full value.
	CompressedPing = static_cast<uint8>(FMath::Clamp(FMath::RoundToInt(InPingMilliseconds * 0.25f), 0, 255));
}

AController* APlayerState::GetOwningController() const { return Cast<AController>(GetOwner()); }
APlayerController* APlayerState::GetPlayerController() const { return Cast<APlayerController>(GetOwner()); }

// Covers a player state that reached the world without InitPlayerState, or before there was a game
// state to add it to.
void APlayerState::BeginPlay()
{
	Super::BeginPlay();
	if (UWorld* World = GetWorld())
		if (AGameStateBase* GS = World->GetGameState()) GS->AddPlayerState(this);
}

void APlayerState::EndPlay(EEndPlayReason::Type Reason)
{
	if (UWorld* World = GetWorld())
		if (AGameStateBase* GS = World->GetGameState()) GS->RemovePlayerState(this);
	Super::EndPlay(Reason);
}

// Player controller ----------------------------------------------------------------------------

APlayerController::APlayerController()
{
	PrimaryActorTick.bCanEverTick = true;
	// Input must still be processed during a pause, or a key could not end it.
	PrimaryActorTick.bTickEvenWhenPaused = true;
}

ULocalPlayer* APlayerController::GetLocalPlayer() const { return Cast<ULocalPlayer>(Player); }

// Accepts any player object, but only a local player gets the link back and an input system. For
// others GetLocalPlayer returns null, which is how IsLocalController tells them apart on a server.
void APlayerController::SetPlayer(UObject* InPlayer)
{
	Player = InPlayer;
	if (ULocalPlayer* LP = Cast<ULocalPlayer>(InPlayer))
	{
		LP->PlayerController = this;
		InitInputSystem();
		if (UWorld* World = GetWorld())
		{
			if (World->PersistentLevel) World->PersistentLevel->PushPendingAutoReceiveInput(this);
		}
	}
}

bool APlayerController::IsLocalController() const
{
	// On a client the controller it owns is local; on a server a controller without a local
	// player belongs to a remote player.
	if (GetNetMode() == NM_Client) return true;
	return GetLocalPlayer() != nullptr;
}

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
	InputModeKind = InData.GetKind();
	MouseLockMode = InData.MouseLockMode;
}

// Keeps an existing input object and its key state, so the input methods can call it each time in
// case SetPlayer has not run.
void APlayerController::InitInputSystem()
{
	if (PlayerInput)
	{
		return;
	}
	UClass* InputClass = UInputSettings::GetDefaultPlayerInputClass();
	PlayerInput = NewObject<UPlayerInput>(this, InputClass);
}

bool APlayerController::InputKey(const FInputKeyParams& Params)
{
	if (!Params.Key.IsValid()) return false;
	InitInputSystem();
	if (Params.Event == IE_Pressed || Params.Event == IE_DoubleClick)
	{
		// Only the first press sets the time; a double click on a key already recorded keeps the
		// earlier one, so GetInputKeyTimeDown measures the whole hold.
		if (!KeyDownSince.Contains(Params.Key))
		{
			const UWorld* World = GetWorld();
			KeyDownSince.Add(Params.Key, World ? World->GetRealTimeSeconds() : 0.0);
		}
	}
	else if (Params.Event == IE_Released)
	{
		KeyDownSince.Remove(Params.Key);
	}
	return PlayerInput->InputKey(Params);
}

bool APlayerController::InputTouch(uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation, float Force, uint32 TouchpadIndex)
{
	InitInputSystem();
	return PlayerInput->InputTouch(Handle, Type, TouchLocation, Force, TouchpadIndex);
}

bool APlayerController::IsInputKeyDown(const FKey& Key) const
{
	return PlayerInput && PlayerInput->IsPressed(Key);
}

// A key pressed at 12.0 s and asked about at 12.5 s gives 0.5; a key that is not down gives 0.
float APlayerController::GetInputKeyTimeDown(const FKey& Key) const
{
	const double* Since = KeyDownSince.Find(Key);
	const UWorld* World = GetWorld();
	return (Since && World) ? static_cast<float>(World->GetRealTimeSeconds() - *Since) : 0.0f;
}

void APlayerController::GetInputAnalogStickState(EControllerAnalogStick::Type WhichStick, float& StickX, float& StickY) const
{
	// Zeroed first, so a missing input object or a value that is neither stick reads as a centred
	// stick.
	StickX = 0.0f;
	StickY = 0.0f;
	if (!PlayerInput) return;
	const bool bLeft = WhichStick == EControllerAnalogStick::CAS_LeftStick;
	if (!bLeft && WhichStick != EControllerAnalogStick::CAS_RightStick) return;
	StickX = PlayerInput->GetKeyValue(bLeft ? EKeys::Gamepad_LeftX : EKeys::Gamepad_RightX);
	StickY = PlayerInput->GetKeyValue(bLeft ? EKeys::Gamepad_LeftY : EKeys::Gamepad_RightY);
}

void APlayerController::FlushPressedKeys()
{
	++FlushPressedKeysCount;
	KeyDownSince.Reset();
	if (!PlayerInput) return;
	PlayerInput->FlushPressedKeys();
	const UWorld* World = GetWorld();
	// A pass of zero length lets the bound components see the flushed keys now instead of at the
	// next tick.
	ProcessPlayerInput(0.0f, World && World->IsPaused());
}

// The stack is kept sorted by priority, lowest first, with the newest on top among equals. Pushing
// a component again moves it instead of listing it twice.
void APlayerController::PushInputComponent(UInputComponent* Input)
{
	if (!Input) return;
	// Dead entries go here too, which is why the loop below can dereference each one without a
	// test.
	CurrentInputStack.RemoveAll([Input](const TWeakObjectPtr<UInputComponent>& C) { return !C.IsValid() || C.Get() == Input; });
	// Above the topmost component of the same or a lower priority.
	for (int32 Index = CurrentInputStack.Num() - 1; Index >= 0; --Index)
	{
		if (CurrentInputStack[Index].Get()->Priority <= Input->Priority)
		{
			// With priorities 0, 0, 5, a new 0 is compared with the 5, then with the second 0, and
			// goes in at index 2, under the 5.
			CurrentInputStack.Insert(TWeakObjectPtr<UInputComponent>(Input), Index + 1);
			return;
		}
	}
	// Reached when the stack is empty or everything in it has a higher priority.
	CurrentInputStack.Insert(TWeakObjectPtr<UInputComponent>(Input), 0);
}

bool APlayerController::PopInputComponent(UInputComponent* Input)
{
	const int32 Removed = CurrentInputStack.RemoveAll([Input](const TWeakObjectPtr<UInputComponent>& C) { return !C.IsValid() || C.Get() == Input; });
	return Input && Removed > 0;
}

// Appends in a fixed order: the pawn's component, the pushed ones from lowest to highest, then the
// controller's own. Changing it changes the order that ProcessInputStack receives.
void APlayerController::BuildInputStack(TArray<UInputComponent*>& InputStack)
{
	if (APawn* ControlledPawn = GetPawn())
	{
		if (IsValid(ControlledPawn->InputComponent.Get())) InputStack.Add(ControlledPawn->InputComponent.Get());
	}
	for (const TWeakObjectPtr<UInputComponent>& Weak : CurrentInputStack)
	{
		if (UInputComponent* IC = Weak.Get())
		{
			if (IsValid(IC)) InputStack.Add(IC);
		}
	}
	if (IsValid(InputComponent.Get())) InputStack.Add(InputComponent.Get());
}

// The stack is rebuilt on each call, so a push, a pop or a new pawn counts from the next pass on.
void APlayerController::ProcessPlayerInput(const float DeltaTime, const bool bGamePaused)
{
	if (!PlayerInput) return;
	TArray<UInputComponent*> InputStack;
	BuildInputStack(InputStack);
	PlayerInput->ProcessInputStack(InputStack, DeltaTime, bGamePaused);
}

void APlayerController::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	// Controllers of remote players skip input and force feedback on a server; the parent's tick
	// below runs for them all the same.
	if (TickType != LEVELTICK_ViewportsOnly && IsLocalController())
	{
		const UWorld* World = GetWorld();
		const bool bPaused = (World && World->IsPaused()) || TickType == LEVELTICK_PauseTick;
		ProcessPlayerInput(DeltaTime, bPaused);
		AdvanceForceFeedback(DeltaTime, bPaused);
	}
	Super::TickActor(DeltaTime, TickType, ThisTickFunction);
}

// Force feedback -------------------------------------------------------------------------------

void APlayerController::ClientPlayForceFeedback(UForceFeedbackEffect* ForceFeedbackEffect, FForceFeedbackParameters Params)
{
	if (!IsValid(ForceFeedbackEffect) || !IsLocalController())
	{
		return;
	}
	// A tag holds one effect at a time, so a new one replaces the old. Untagged effects play side
	// by side, even when they are the same effect.
	if (Params.Tag != NAME_None)
	{
		ActiveForceFeedbackEffects.RemoveAll([&](const FActiveForceFeedbackEffect& Active) { return Active.Parameters.Tag == Params.Tag; });
	}
	FActiveForceFeedbackEffect& Added = ActiveForceFeedbackEffects.AddDefaulted_GetRef();
	Added.ForceFeedbackEffect = ForceFeedbackEffect;
	Added.Parameters = Params;
	++ForceFeedbackPlayCount;
}

// A null effect and an empty tag each match everything, so passing both stops all playback. With
// both given, an entry must match both.
void APlayerController::ClientStopForceFeedback(UForceFeedbackEffect* ForceFeedbackEffect, FName Tag)
{
	ActiveForceFeedbackEffects.RemoveAll([&](const FActiveForceFeedbackEffect& Active) {
		const bool bEffectMatches = !ForceFeedbackEffect || Active.ForceFeedbackEffect.Get() == ForceFeedbackEffect;
		const bool bTagMatches = Tag == NAME_None || Active.Parameters.Tag == Tag;
		return bEffectMatches && bTagMatches;
	});
}

void APlayerController::AdvanceForceFeedback(float DeltaTime, bool bGamePaused)
{
	const UWorld* World = GetWorld();
	// At a dilation of 0.5, a real frame of 0.02 s arrives as 0.01; an effect that ignores
	// dilation adds 0.01 / 0.5 = 0.02.
	const float Dilation = World ? World->GetTimeDilation() : 1.f;
	// Runs backwards, so removing an entry does not shift those still to be visited.
	for (int32 Index = ActiveForceFeedbackEffects.Num() - 1; Index >= 0; --Index)
	{
		FActiveForceFeedbackEffect& Active = ActiveForceFeedbackEffects[Index];
		const UForceFeedbackEffect* Effect = Active.ForceFeedbackEffect.Get();
		if (!Effect)
		{
			ActiveForceFeedbackEffects.RemoveAt(Index);
			continue;
		}
		if (bGamePaused && !Active.Parameters.bPlayWhilePaused)
		{
			continue;
		}
		// The frame's time arrives dilated; an effect that ignores dilation runs on real time.
		Active.PlayTime += Active.Parameters.bIgnoreTimeDilation && Dilation > 0.f ? DeltaTime / Dilation : DeltaTime;
		if (Active.PlayTime < Effect->Duration)
		{
			continue;
		}
		if (!Active.Parameters.bLooping)
		{
			ActiveForceFeedbackEffects.RemoveAt(Index);
		}
		else if (Effect->Duration > 0.f)
		{
			// Keeps the overshoot so that loops do not drift: 0.53 s into a 0.5 s effect continues
			// at 0.03. The test above keeps a zero duration out of the division.
			Active.PlayTime = FMath::Fmod(Active.PlayTime, Effect->Duration);
		}
	}
}

// Requests are counted, not switched: two calls with true need two with false before movement
// works again. Surplus false calls stop at zero.
void APlayerController::SetIgnoreMoveInput(bool bNewMoveInput)
{
	IgnoreMoveInput = static_cast<uint8>(FMath::Max(IgnoreMoveInput + (bNewMoveInput ? 1 : -1), 0));
}

void APlayerController::SetIgnoreLookInput(bool bNewLookInput)
{
	IgnoreLookInput = static_cast<uint8>(FMath::Max(IgnoreLookInput + (bNewLookInput ? 1 : -1), 0));
}

// Drops all nested requests at once, whoever made them.
void APlayerController::ResetIgnoreInputFlags()
{
	IgnoreMoveInput = 0;
	IgnoreLookInput = 0;
}

// Falls back from the explicit target to the pawn and then to the controller itself, so the result
// is not null and GetPlayerViewPoint uses it untested.
AActor* APlayerController::GetViewTarget() const
{
	if (IsValid(ViewTarget)) return ViewTarget;
	if (IsValid(Pawn)) return Pawn;
	return const_cast<APlayerController*>(this);
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	const AActor* Target = GetViewTarget();
	OutLocation = Target->GetActorLocation();
	// Seen through itself or its own pawn, the view follows the control rotation; another target
	// lends its own facing.
	OutRotation = (Target == this || Target == Pawn) ? GetControlRotation() : Target->GetActorRotation();
}

void APlayerController::GetViewportSize(int32& SizeX, int32& SizeY) const
{
	SizeX = SizeY = 0;
	const ULocalPlayer* LP = GetLocalPlayer();
	const UGameViewportClient* Viewport = GEngine ? GEngine->GetGameViewport() : nullptr;
	if (!LP || !Viewport) return;
	const FIntPoint Size = Viewport->GetViewportSizeInt();
	// The player's size is a fraction of the whole viewport: 0.5 of a width of 1920 gives 960.
	// Without a local player or viewport both sizes stay 0.
	SizeX = FMath::TruncToInt(LP->Size.X * Size.X);
	SizeY = FMath::TruncToInt(LP->Size.Y * Size.Y);
}

// On false the two outputs are left untouched.
bool APlayerController::GetMousePosition(float& LocationX, float& LocationY) const
{
	const ULocalPlayer* LP = GetLocalPlayer();
	const UGameViewportClient* Client = LP ? LP->ViewportClient.Get() : nullptr;
	FVector2D Mouse;
	if (!Client || !Client->GetMousePosition(Mouse))
	{
		return false;
	}
	LocationX = static_cast<float>(Mouse.X);
	LocationY = static_cast<float>(Mouse.Y);
	return true;
}

void APlayerController::SetMouseLocation(const int X, const int Y)
{
	const ULocalPlayer* LP = GetLocalPlayer();
	if (UGameViewportClient* Client = LP ? LP->ViewportClient.Get() : nullptr)
	{
		Client->SetViewportMousePosition(FIntPoint(X, Y));
	}
}

bool APlayerController::ProjectWorldLocationToScreen(const FVector& WorldLocation, FVector2D& ScreenLocation, bool bPlayerViewportRelative) const
{
	const ULocalPlayer* LP = GetLocalPlayer();
	const UGameViewportClient* Viewport = GEngine ? GEngine->GetGameViewport() : nullptr;
	FSceneViewProjectionData Data;
	if (!LP || !Viewport || !LP->GetProjectionData(Viewport->GetViewportSizeInt(), Data)) return false;
	const FMatrix ViewProjection = Data.ComputeViewProjectionMatrix();
	const FVector4 Result = ViewProjection.TransformFVector4(FVector4(WorldLocation, 1.0));
	// A point level with or behind the viewer has no place on the screen, and dividing by its W
	// would fail or mirror it to the front.
	if (Result.W <= 0.0) return false;
	const double NormalizedX = Result.X / Result.W;
	const double NormalizedY = Result.Y / Result.W;
	const FIntRect& Rect = Data.GetConstrainedViewRect();
	// Maps -1..1 to pixels, with Y turned over because screen rows count downwards. In a 1920 by
	// 1080 view, (0.5, 0.5) lands at 1440, 270.
	ScreenLocation.X = (0.5 + NormalizedX * 0.5) * Rect.Width();
	ScreenLocation.Y = (0.5 - NormalizedY * 0.5) * Rect.Height();
	// So far the position counts from the corner of this player's own view; the offset makes it
	// count from the whole viewport, which differs in split screen.
	if (!bPlayerViewportRelative)
	{
		ScreenLocation.X += Rect.Min.X;
		ScreenLocation.Y += Rect.Min.Y;
	}
	return true;
}

bool APlayerController::DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation, FVector& WorldDirection) const
{
	const ULocalPlayer* LP = GetLocalPlayer();
	const UGameViewportClient* Viewport = GEngine ? GEngine->GetGameViewport() : nullptr;
	FSceneViewProjectionData Data;
	if (!LP || !Viewport || !LP->GetProjectionData(Viewport->GetViewportSizeInt(), Data)) return false;
	const FIntRect& Rect = Data.GetConstrainedViewRect();
	// An empty view has no pixel to map back into the world.
	if (Rect.Width() <= 0 || Rect.Height() <= 0) return false;
	FSceneView::DeprojectScreenToWorld(FVector2D(ScreenX, ScreenY), Rect, Data.ComputeViewProjectionMatrix().Inverse(), WorldLocation, WorldDirection);
	return true;
}

void APlayerController::BeginPlay()
{
	if (UWorld* World = GetWorld()) World->AddController(this);
	Super::BeginPlay();
}

void APlayerController::EndPlay(EEndPlayReason::Type Reason)
{
	if (UWorld* World = GetWorld()) World->RemoveController(this);
	Super::EndPlay(Reason);
}

void APlayerController::Destroyed()
{
	if (UWorld* World = GetWorld()) World->RemoveController(this);
	// The link is cleared only while it still names this controller, as the player may already
	// have been given another.
	if (ULocalPlayer* LP = GetLocalPlayer())
		if (LP->PlayerController == this) LP->PlayerController = nullptr;
	Super::Destroyed();
}

// Game state -----------------------------------------------------------------------------------

void AGameStateBase::AddPlayerState(APlayerState* PlayerState)
{
	// A state being destroyed is turned away, so it cannot get back on the list after its removal.
	if (PlayerState && !PlayerState->IsActorBeingDestroyed()) PlayerArray.AddUnique(PlayerState);
}

void AGameStateBase::RemovePlayerState(APlayerState* PlayerState) { PlayerArray.Remove(PlayerState); }

void AGameStateBase::HandleBeginPlay()
{
	// Set before the world is notified, so code run by the notification already finds it true.
	bReplicatedHasBegunPlay = true;
	if (UWorld* World = GetWorld()) World->NotifyBeginPlay();
}

double AGameStateBase::GetServerWorldTimeSeconds() const
{
	UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.0;
}

// Game mode ------------------------------------------------------------------------------------

namespace
{
template <typename T>
T& MakeGameModeEvent()
{
	// Left allocated until the process ends, so code that unbinds during static destruction still
	// finds the event.
	static T* Event = new T;
	return *Event;
}
}

FGameModeEvents::FGameModePostLoginEvent& FGameModeEvents::GameModePostLoginEvent = MakeGameModeEvent<FGameModeEvents::FGameModePostLoginEvent>();
FGameModeEvents::FGameModeLogoutEvent& FGameModeEvents::GameModeLogoutEvent = MakeGameModeEvent<FGameModeEvents::FGameModeLogoutEvent>();

AGameModeBase::AGameModeBase()
{
	GameStateClass = AGameStateBase::StaticClass();
	PlayerControllerClass = APlayerController::StaticClass();
	PlayerStateClass = APlayerState::StaticClass();
	DefaultPawnClass = nullptr;
}

void AGameModeBase::InitGame(const FString&, const FString& Options, FString&) { OptionsString = Options; }

void AGameModeBase::InitGameState()
{
	UWorld* World = GetWorld();
	if (!World) return;
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.ObjectFlags = RF_Transient;
	UClass* Class = GameStateClass ? GameStateClass.Get() : AGameStateBase::StaticClass();
	GameState = Cast<AGameStateBase>(World->SpawnActor(Class, nullptr, Params));
	World->SetGameState(GameState);
	if (GameState) GameState->GameModeClass = GetClass();
}

// The game state normally starts play; without one the world is told directly, so play begins
// either way.
void AGameModeBase::StartPlay()
{
	if (GameState) GameState->HandleBeginPlay();
	else if (UWorld* World = GetWorld()) World->NotifyBeginPlay();
}

bool AGameModeBase::HasMatchStarted() const { return GameState && GameState->HasBegunPlay(); }

void AGameModeBase::PreLogin(const FString&, const FString&, const FString&, FString&) {}

// Returns null with ErrorMessage filled in on refusal. An error already present on entry refuses
// the player before anything is spawned, and a controller refused later is destroyed here.
APlayerController* AGameModeBase::Login(UObject* NewPlayer, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage)
{
	if (!ErrorMessage.IsEmpty()) return nullptr;
	APlayerController* PC = SpawnPlayerController(Options);
	if (!PC)
	{
		ErrorMessage = TEXT("Failed to spawn player controller");
		return nullptr;
	}
	PC->SetPlayer(NewPlayer);
	ErrorMessage = InitNewPlayer(PC, UniqueId, Options, Portal);
	if (!ErrorMessage.IsEmpty())
	{
		UE_LOG(LogGameMode, Log, TEXT("Login refused: %s"), *ErrorMessage);
		PC->Destroy();
		return nullptr;
	}
	return PC;
}

APlayerController* AGameModeBase::SpawnPlayerController(const FString&)
{
	UWorld* World = GetWorld();
	if (!World) return nullptr;
	FActorSpawnParameters Params;
	Params.ObjectFlags = RF_Transient;
	UClass* Class = PlayerControllerClass ? PlayerControllerClass.Get() : APlayerController::StaticClass();
	APlayerController* PC = Cast<APlayerController>(World->SpawnActor(Class, nullptr, Params));
	// The player state has to exist before Login goes on, because InitNewPlayer refuses a
	// controller without one.
	if (PC) PC->InitPlayerState();
	return PC;
}

FString AGameModeBase::InitNewPlayer(APlayerController* NewPlayerController, const FString&, const FString& Options, const FString&)
{
	if (!NewPlayerController || !NewPlayerController->PlayerState) return TEXT("The new player has no player state");
	APlayerState* PS = NewPlayerController->PlayerState;
	// Ids only count up and are not handed out again after a logout. They also supply the default
	// name: a nameless player with id 7 becomes Player7.
	PS->SetPlayerId(NextPlayerId++);
	FString Name = ParseOption(Options, TEXT("Name"));
	if (Name.IsEmpty()) Name = FString::Printf(TEXT("Player%d"), PS->GetPlayerId());
	// Names longer than 20 characters are cut.
	PS->SetPlayerName(Name.Left(20));
	PS->SetIsSpectator(bStartPlayersAsSpectators);
	return FString();
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	if (!NewPlayer) return;
	if (UWorld* World = GetWorld()) World->AddController(NewPlayer);
	// The controller is registered with the world first, so the hook and the listeners already
	// find it there.
	K2_PostLogin(NewPlayer);
	FGameModeEvents::GameModePostLoginEvent.Broadcast(this, NewPlayer);
}

void AGameModeBase::Logout(AController* Exiting)
{
	K2_OnLogout(Exiting);
	FGameModeEvents::GameModeLogoutEvent.Broadcast(this, Exiting);
}

int32 AGameModeBase::GetNumPlayers() const
{
	UWorld* World = GetWorld();
	return World ? World->GetNumPlayerControllers() : 0;
}

// From "?Name=Ann?listen" the key "name" gives "Ann". The first match wins. A bare word such as
// "listen" gives an empty string, just like a missing key; HasOption tells the two apart.
FString AGameModeBase::ParseOption(const FString& Options, const FString& Key)
{
	TArray<FString> Parts;
	Options.ParseIntoArray(Parts, TEXT("?"), true);
	for (const FString& Part : Parts)
	{
		FString K = Part, V;
		if (Part.Split(TEXT("="), &K, &V))
		{
			if (K.Equals(Key, ESearchCase::IgnoreCase)) return V;
		}
	}
	return FString();
}

bool AGameModeBase::HasOption(const FString& Options, const FString& Key)
{
	TArray<FString> Parts;
	Options.ParseIntoArray(Parts, TEXT("?"), true);
	for (const FString& Part : Parts)
	{
		// Starts as the whole part, because Split leaves it alone when there is no "="; that is
		// how a bare word matches.
		FString K = Part;
		Part.Split(TEXT("="), &K, nullptr);
		if (K.Equals(Key, ESearchCase::IgnoreCase)) return true;
	}
	return false;
}

int32 AGameModeBase::GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue)
{
	const FString Value = ParseOption(Options, Key);
	// The default stands in only for a missing or empty value: "Bots=4" gives 4, while text that
	// is no number gives 0.
	return Value.IsEmpty() ? DefaultValue : FCString::Atoi(*Value);
}
