/*
 * Keeps the running game's list of local players and carries each one from creation through login
 * to removal. CreateLocalPlayer makes the object, AddLocalPlayer lists it and gives it a viewport
 * client and controller id, and SpawnPlayActor logs it in through the game mode to obtain a
 * controller. RemoveLocalPlayer undoes this, and Shutdown applies it to whoever is left. Further
 * down, a player's controller and screen share become the matrices a scene view needs, and async
 * actions enter or leave a game instance's ReferencedObjects list.
 */
#include "Engine/GameInstance.h"

#include "Framework/Application/SlateApplication.h"
#include "Engine/Engine.h"
#include "Logging/LogMacros.h"
#include "Misc/App.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "Math/InverseRotationMatrix.h"
#include "Math/TranslationMatrix.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/GCObject.h"

DEFINE_LOG_CATEGORY_STATIC(LogPlayerManagement, Log, All);

void UGameInstance::Init()
{
	SubsystemCollection.Initialize(this);
	ReceiveInit();
}

void UGameInstance::Shutdown()
{
	if (bShutDown) return;
	// Set before ReceiveShutdown runs, so a repeated or nested call returns at once.
	bShutDown = true;
	ReceiveShutdown();
	// Walks backwards because RemoveLocalPlayer shrinks the array. The subsystems are still up at
	// this point, so removal listeners can use them.
	for (int32 I = LocalPlayers.Num() - 1; I >= 0; --I) RemoveLocalPlayer(LocalPlayers[I]);
	SubsystemCollection.Deinitialize();
	ReferencedObjects.Reset();
}

UEngine* UGameInstance::GetEngine() const { return GEngine; }

// Returns null with OutError filled if the controller id is taken or the login fails. A returned
// player may still lack a controller, since spawning is skipped when not requested, before play
// has begun and on network clients.
ULocalPlayer* UGameInstance::CreateLocalPlayer(int32 ControllerId, FString& OutError, bool bSpawnPlayerController)
{
	for (ULocalPlayer* Existing : LocalPlayers)
	{
		if (Existing && Existing->GetControllerId() == ControllerId)
		{
			OutError = FString::Printf(TEXT("A local player already exists for controller %d"), ControllerId);
			return nullptr;
		}
	}
	ULocalPlayer* NewPlayer = NewObject<ULocalPlayer>(this, ULocalPlayer::StaticClass());
	AddLocalPlayer(NewPlayer, ControllerId);
	if (bSpawnPlayerController && World && World->HasBegunPlay() && World->GetNetMode() != NM_Client)
	{
		if (!NewPlayer->SpawnPlayActor(FString(), OutError, World))
		{
			// The player was listed before the login attempt, so a failed login has to take it off
			// again.
			RemoveLocalPlayer(NewPlayer);
			return nullptr;
		}
	}
	return NewPlayer;
}

// Adding a listed player keeps its single entry and returns the existing index, but PlayerAdded
// and the event still run again. The index holds only until an earlier player is removed and later
// entries move down.
int32 UGameInstance::AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId)
{
	if (!NewPlayer) return INDEX_NONE;
	const int32 Index = LocalPlayers.AddUnique(NewPlayer);
	NewPlayer->PlayerAdded(GEngine ? GEngine->GetGameViewport() : nullptr, ControllerId);
	UE_LOG(LogPlayerManagement, Log, TEXT("Local player %d added for controller %d"), Index, ControllerId);
	OnLocalPlayerAddedEvent.Broadcast(NewPlayer);
	return Index;
}

bool UGameInstance::RemoveLocalPlayer(ULocalPlayer* ExistingPlayer)
{
	if (!ExistingPlayer || !LocalPlayers.Contains(ExistingPlayer)) return false;
	if (APlayerController* PC = ExistingPlayer->PlayerController)
	{
		PC->SetPlayer(nullptr);
		PC->Destroy();
		ExistingPlayer->PlayerController = nullptr;
	}
	LocalPlayers.Remove(ExistingPlayer);
	// Listeners see a list without the player, yet its subsystems and viewport client stay usable
	// until PlayerRemoved runs on the next line.
	OnLocalPlayerRemovedEvent.Broadcast(ExistingPlayer);
	ExistingPlayer->PlayerRemoved();
	return true;
}

ULocalPlayer* UGameInstance::GetLocalPlayerByIndex(int32 Index) const
{
	return LocalPlayers.IsValidIndex(Index) ? LocalPlayers[Index].Get() : nullptr;
}

// Picks by list order, skipping players without a controller. A null InWorld accepts a controller
// in whichever world it lives.
APlayerController* UGameInstance::GetFirstLocalPlayerController(const UWorld* InWorld) const
{
	for (ULocalPlayer* LP : LocalPlayers)
	{
		if (!LP || !LP->PlayerController) continue;
		if (!InWorld || LP->PlayerController->GetWorld() == InWorld) return LP->PlayerController;
	}
	return nullptr;
}

// Registrations are not counted: AddUnique keeps one entry, so a single unregister drops the
// object however often it was registered.
void UGameInstance::RegisterReferencedObject(UObject* ObjectToReference)
{
	if (ObjectToReference) ReferencedObjects.AddUnique(ObjectToReference);
}

void UGameInstance::UnregisterReferencedObject(UObject* ObjectToReference) { ReferencedObjects.Remove(ObjectToReference); }

void UGameInstance::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UGameInstance* This = static_cast<UGameInstance*>(InThis);
	// The collection is reported to the garbage collector by hand, through the instance passed in.
	This->SubsystemCollection.AddReferencedObjects(Collector, This);
	Super::AddReferencedObjects(InThis, Collector);
}

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const { return GetTypedOuter<UGameInstance>(); }

UWorld* UGameInstanceSubsystem::GetWorld() const
{
	UGameInstance* GI = GetGameInstance();
	return GI ? GI->GetWorld() : nullptr;
}

// Local player ---------------------------------------------------------------------------------

void ULocalPlayer::PlayerAdded(UGameViewportClient* InViewportClient, int32 InControllerId)
{
	ViewportClient = InViewportClient;
	SetControllerId(InControllerId);
	if (!SubsystemCollection) SubsystemCollection = MakeUnique<FSubsystemCollection<ULocalPlayerSubsystem>>();
	// The check lets PlayerAdded run twice without initializing the subsystems a second time.
	if (!SubsystemCollection->IsInitialized()) SubsystemCollection->Initialize(this);
}

void ULocalPlayer::PlayerRemoved()
{
	if (SubsystemCollection) SubsystemCollection->Deinitialize();
	ViewportClient = nullptr;
}

void ULocalPlayer::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	ULocalPlayer* This = static_cast<ULocalPlayer*>(InThis);
	if (This->SubsystemCollection) This->SubsystemCollection->AddReferencedObjects(Collector, This);
	Super::AddReferencedObjects(InThis, Collector);
}

TSharedPtr<FSlateUser> ULocalPlayer::GetSlateUser() const
{
	if (!FSlateApplication::IsInitialized()) return TSharedPtr<FSlateUser>();
	return FSlateApplication::Get().GetOrCreateUser(ControllerId).ToSharedPtr();
}

ULocalPlayer* ULocalPlayerSubsystem::GetLocalPlayer() const { return GetTypedOuter<ULocalPlayer>(); }

UWorld* ULocalPlayerSubsystem::GetWorld() const
{
	const ULocalPlayer* LP = GetLocalPlayer();
	return LP ? LP->GetWorld() : nullptr;
}

UGameInstance* ULocalPlayer::GetGameInstance() const { return GetTypedOuter<UGameInstance>(); }

UWorld* ULocalPlayer::GetWorld() const
{
	// The controller's world wins; the game instance's world is the fallback while the player has
	// no controller.
	if (PlayerController) return PlayerController->GetWorld();
	UGameInstance* GI = GetGameInstance();
	return GI ? GI->GetWorld() : nullptr;
}

bool ULocalPlayer::SpawnPlayActor(const FString& URL, FString& OutError, UWorld* InWorld)
{
	if (!InWorld)
	{
		OutError = TEXT("No world to spawn the player in");
		return false;
	}
	AGameModeBase* GameMode = InWorld->GetAuthGameMode();
	if (!GameMode)
	{
		OutError = TEXT("The world has no game mode to log in with");
		return false;
	}
	FString Options = InWorld->URL.GetOptionsString();
	// Extra options are joined with a leading question mark when they lack one, so "Name=A" is
	// appended as "?Name=A".
	if (!URL.IsEmpty()) Options += URL.StartsWith(TEXT("?")) ? URL : TEXT("?") + URL;
	const FString UniqueId = FString::Printf(TEXT("local-%d"), ControllerId);
	// PreLogin reports refusal only through OutError, so text left from earlier would read as a
	// refusal.
	OutError.Reset();
	GameMode->PreLogin(Options, TEXT("127.0.0.1"), UniqueId, OutError);
	if (!OutError.IsEmpty()) return false;
	APlayerController* PC = GameMode->Login(this, FString(), Options, UniqueId, OutError);
	if (!PC)
	{
		if (OutError.IsEmpty()) OutError = TEXT("Login failed");
		return false;
	}
	// Player and controller are linked both ways before PostLogin, so code run from there can go
	// from either to the other.
	PC->SetPlayer(this);
	PlayerController = PC;
	GameMode->PostLogin(PC);
	return true;
}

FMatrix FSceneViewProjectionData::ComputeViewProjectionMatrix() const
{
	// With row vectors the leftmost matrix applies first: move the camera to the origin, turn into
	// view axes, then project.
	return FTranslationMatrix(-ViewOrigin) * ViewRotationMatrix * ProjectionMatrix;
}

bool ULocalPlayer::GetProjectionData(const FIntPoint& ViewportSize, FSceneViewProjectionData& Out) const
{
	if (!PlayerController || ViewportSize.X <= 0 || ViewportSize.Y <= 0) return false;
	// Origin and Size are fractions of the viewport. In 1280x720, Origin (0.5, 0) and Size (0.5,
	// 1) give X 640, Y 0, W 640, H 720, so the rectangle runs from (640, 0) to (1280, 720).
	const int32 X = FMath::TruncToInt(Origin.X * ViewportSize.X);
	const int32 Y = FMath::TruncToInt(Origin.Y * ViewportSize.Y);
	const int32 W = FMath::TruncToInt(Size.X * ViewportSize.X);
	const int32 H = FMath::TruncToInt(Size.Y * ViewportSize.Y);
	// A share that truncates to zero pixels is rejected here, which also keeps H from being a zero
	// divisor below.
	if (W <= 0 || H <= 0) return false;
	Out.ViewRect = FIntRect(X, Y, X + W, Y + H);
	Out.ConstrainedViewRect = Out.ViewRect;
	FVector Location;
	FRotator Rotation;
	PlayerController->GetPlayerViewPoint(Location, Rotation);
	Out.ViewOrigin = Location;
	// World axes (X forward, Y right, Z up) to view axes (X right, Y up, Z forward).
	Out.ViewRotationMatrix = FInverseRotationMatrix(Rotation) *
		FMatrix(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
	// A reversed-depth perspective with the near plane at 10 units and no far plane.
	const double HalfFOV = FMath::DegreesToRadians(FMath::Clamp(static_cast<double>(PlayerController->FOV), 0.001, 179.0) * 0.5);
	const double T = FMath::Tan(HalfFOV);
	const double NearClip = 10.0;
	// FOV is horizontal, so the vertical scale is the horizontal one times W / H: at 90 degrees T
	// is 1, and a 1280x720 view scales by 1 and about 1.78. Depth comes out as 10 / z, which is 1
	// at the near plane, 0.01 at 1000 units and nears 0 with distance.
	Out.ProjectionMatrix = FMatrix(FPlane(1.0 / T, 0, 0, 0), FPlane(0, static_cast<double>(W) / T / static_cast<double>(H), 0, 0), FPlane(0, 0, 0, 1),
		FPlane(0, 0, NearClip, 0));
	return true;
}

// Async actions --------------------------------------------------------------------------------

void UBlueprintAsyncActionBase::RegisterWithGameInstance(const UObject* WorldContextObject)
{
	UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject) : (WorldContextObject ? WorldContextObject->GetWorld() : nullptr);
	// The argument's type selects the UGameInstance overload, which ignores null, so an action
	// without a world stays unregistered.
	RegisterWithGameInstance(World ? World->GetGameInstance() : nullptr);
}

void UBlueprintAsyncActionBase::RegisterWithGameInstance(UGameInstance* GameInstance)
{
	if (!GameInstance) return;
	// An action is listed with one game instance at a time, so moving to another first leaves the
	// old list.
	if (RegisteredWith && RegisteredWith != GameInstance) RegisteredWith->UnregisterReferencedObject(this);
	RegisteredWith = GameInstance;
	GameInstance->RegisterReferencedObject(this);
}

// Later calls do nothing, because the first one clears RegisteredWith.
void UBlueprintAsyncActionBase::SetReadyToDestroy()
{
	if (!RegisteredWith) return;
	RegisteredWith->UnregisterReferencedObject(this);
	RegisteredWith = nullptr;
}
