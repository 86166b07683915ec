/*
 * Static helpers that reach game state from an object that knows its world. WorldOf resolves the
 * context object to a UWorld, and the world-based calls then read or change that world; when there
 * is none they do nothing or return null, false or a neutral value. OpenLevel defers its work to
 * the core ticker, and PlaySound2D writes to a record shared by the whole process. Option parsing
 * and screen projection are handed on to AGameModeBase and the PlayerController.
 */
#include "Kismet/GameplayStatics.h"

#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformMisc.h"
#include "Sound/SoundBase.h"
#include "Containers/Ticker.h"

DEFINE_LOG_CATEGORY_STATIC(LogGameplayStatics, Log, All);

namespace
{
UWorld* WorldOf(const UObject* WorldContextObject)
{
	// LogAndReturnNull makes a context without a world a logged null rather than an assertion, so
	// callers must test the result. Before GEngine exists the object's own GetWorld is asked.
	if (GEngine) return GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull);
	return WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
}

TArray<FPlayedSound>& PlayedSounds()
{
	// Allocated once and never deleted, so no static destructor can take the list away while other
	// code still uses it at exit.
	static TArray<FPlayedSound>* Sounds = new TArray<FPlayedSound>;
	return *Sounds;
}
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameInstance() : nullptr;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World) return nullptr;
	const TArray<APlayerController*> Controllers = World->GetPlayerControllers();
	int32 Index = 0;
	for (APlayerController* PC : Controllers)
	{
		if (!PC->IsLocalController()) continue;
		// Only local controllers are counted, so PlayerIndex is not a position in the world's
		// list. With a remote controller, local A and local B in that order, index 1 gives B. A
		// negative index matches nothing.
		if (Index++ == PlayerIndex) return PC;
	}
	return nullptr;
}

APlayerState* UGameplayStatics::GetPlayerState(const UObject* WorldContextObject, int32 PlayerStateIndex)
{
	AGameStateBase* GS = GetGameState(WorldContextObject);
	// This index runs over PlayerArray without a test for local players, and so need not match the
	// index used by GetPlayerController.
	return GS && GS->PlayerArray.IsValidIndex(PlayerStateIndex) ? GS->PlayerArray[PlayerStateIndex].Get() : nullptr;
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetAuthGameMode() : nullptr;
}

AGameStateBase* UGameplayStatics::GetGameState(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameState() : nullptr;
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, UClass* ActorClass, TArray<AActor*>& OutActors)
{
	// Emptied before the checks, so a failed call leaves no actors from an earlier one.
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass) return;
	// Subclasses match too; actors already being destroyed are left out even if the world still
	// lists them.
	for (AActor* Actor : World->GetAllActors())
		if (Actor->IsA(ActorClass) && !Actor->IsActorBeingDestroyed()) OutActors.Add(Actor);
}

AActor* UGameplayStatics::GetActorOfClass(const UObject* WorldContextObject, UClass* ActorClass)
{
	TArray<AActor*> Actors;
	GetAllActorsOfClass(WorldContextObject, ActorClass, Actors);
	return Actors.IsEmpty() ? nullptr : Actors[0];
}

void UGameplayStatics::OpenLevel(const UObject* WorldContextObject, FName LevelName, bool, const FString& Options)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !GEngine) return;
	FString Text = LevelName.ToString();
	// Adds the separator only when it is missing: both listen and ?listen turn Arena into
	// Arena?listen.
	if (!Options.IsEmpty()) Text += Options.StartsWith(TEXT("?")) ? Options : TEXT("?") + Options;
	const FURL URL(*Text);
	// The world may be destroyed before the ticker fires; the weak pointer then yields null and no
	// travel takes place. The URL is captured by value because the locals are gone by then.
	TWeakObjectPtr<UWorld> WeakWorld(World);
	// The world that asked must finish its frame first: travel at the next one.
	FTSTicker::GetCoreTicker().AddTicker(TEXT("OpenLevel"), 0.0f, [WeakWorld, URL](float) {
		UWorld* From = WeakWorld.Get();
		FWorldContext* Context = From && GEngine ? GEngine->GetWorldContextFromWorld(From) : nullptr;
		FString Error;
		if (Context && !GEngine->LoadMap(*Context, URL, Error)) UE_LOG(LogGameplayStatics, Warning, TEXT("OpenLevel failed: %s"), *Error);
		// False removes the ticker, so the travel is tried once.
		return false;
	});
}

void UGameplayStatics::PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float StartTime)
{
	if (!Sound || !WorldOf(WorldContextObject)) return;
	// Only the latest sounds are kept: every UI click plays one, and a record that grew with each
	// for the life of the process would be a leak. Dropping the older half at once keeps the
	// cost of the trim spread over the sounds that filled it.
	TArray<FPlayedSound>& Sounds = PlayedSounds();
	if (Sounds.Num() >= MaxPlayedSoundRecords)
	{
		// Leaves half the limit in place: for a limit of 100, the call that finds 100 records
		// removes 50 and then adds its own, giving 51.
		Sounds.RemoveAt(0, Sounds.Num() - MaxPlayedSoundRecords / 2);
	}
	Sounds.Add({Sound->GetPathName(), VolumeMultiplier, PitchMultiplier, StartTime, GFrameCounter});
	UE_LOG(LogGameplayStatics, Verbose, TEXT("PlaySound2D %s"), *Sound->GetPathName());
}

// Returns the live list: a later PlaySound2D or ClearPlayedSounds changes it under the holder.
const TArray<FPlayedSound>& UGameplayStatics::GetPlayedSounds() { return PlayedSounds(); }
void UGameplayStatics::ClearPlayedSounds() { PlayedSounds().Reset(); }

bool UGameplayStatics::SetGamePaused(const UObject* WorldContextObject, bool bPaused)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World) return false;
	World->SetPaused(bPaused);
	// True means that a world was found, not that the pause state changed.
	return true;
}

bool UGameplayStatics::IsGamePaused(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World && World->IsPaused();
}

void UGameplayStatics::SetGlobalTimeDilation(const UObject* WorldContextObject, float TimeDilation)
{
	if (UWorld* World = WorldOf(WorldContextObject)) World->SetTimeDilation(TimeDilation);
}

float UGameplayStatics::GetGlobalTimeDilation(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	// 1 is normal speed, so callers may multiply by the result even without a world.
	return World ? World->GetTimeDilation() : 1.0f;
}

double UGameplayStatics::GetTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetTimeSeconds() : 0.0;
}

double UGameplayStatics::GetRealTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetRealTimeSeconds() : 0.0;
}

float UGameplayStatics::GetWorldDeltaSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetDeltaSeconds() : 0.0f;
}

FString UGameplayStatics::GetPlatformName() { return FPlatformMisc::GetPlatformName(); }

FString UGameplayStatics::ParseOption(const FString& Options, const FString& Key) { return AGameModeBase::ParseOption(Options, Key); }
bool UGameplayStatics::HasOption(const FString& Options, const FString& InKey) { return AGameModeBase::HasOption(Options, InKey); }
int32 UGameplayStatics::GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue)
{
	return AGameModeBase::GetIntOption(Options, Key, DefaultValue);
}

bool UGameplayStatics::ProjectWorldToScreen(APlayerController* Player, const FVector& WorldPosition, FVector2D& ScreenPosition, bool bPlayerViewportRelative)
{
	return Player && Player->ProjectWorldLocationToScreen(WorldPosition, ScreenPosition, bPlayerViewportRelative);
}

bool UGameplayStatics::DeprojectScreenToWorld(APlayerController* Player, const FVector2D& ScreenPosition, FVector& WorldPosition, FVector& WorldDirection)
{
	return Player &&
		Player->DeprojectScreenPositionToWorld(static_cast<float>(ScreenPosition.X), static_cast<float>(ScreenPosition.Y), WorldPosition, WorldDirection);
}
