#pragma once
// Game-wide helpers scripts call with a world context object.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UGameInstance;
class APlayerController;
class APlayerState;
class AGameModeBase;
class AGameStateBase;
class AActor;
class USoundBase;
struct FHitResult;

// A played sound, as the recorder keeps it (there is no audio device here).
struct FPlayedSound
{
	FString SoundPath;
	float VolumeMultiplier = 1.0f;
	float PitchMultiplier = 1.0f;
	float StartTime = 0.0f;
	uint64 Frame = 0;
};

class UGameplayStatics : public UObject
{
	UCLASS_BODY(UGameplayStatics, UObject, Engine)

public:
	static UGameInstance* GetGameInstance(const UObject* WorldContextObject);
	static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
	static APlayerState* GetPlayerState(const UObject* WorldContextObject, int32 PlayerStateIndex);
	static AGameModeBase* GetGameMode(const UObject* WorldContextObject);
	static AGameStateBase* GetGameState(const UObject* WorldContextObject);
	// Every live actor of the class in the world, in level then placement order.
	static void GetAllActorsOfClass(const UObject* WorldContextObject, UClass* ActorClass, TArray<AActor*>& OutActors);
	static AActor* GetActorOfClass(const UObject* WorldContextObject, UClass* ActorClass);
	// Travels the world's context to the level (with the options) at the next frame.
	static void OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute = true, const FString& Options = FString());

	static void PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier = 1.0f, float PitchMultiplier = 1.0f,
		float StartTime = 0.0f);
	// The latest sounds played, oldest first: at most MaxPlayedSoundRecords, and never fewer than
	// half of that once that many were played.
	static constexpr int32 MaxPlayedSoundRecords = 512;
	static const TArray<FPlayedSound>& GetPlayedSounds();
	static void ClearPlayedSounds();

	static bool SetGamePaused(const UObject* WorldContextObject, bool bPaused);
	static bool IsGamePaused(const UObject* WorldContextObject);
	static void SetGlobalTimeDilation(const UObject* WorldContextObject, float TimeDilation);
	static float GetGlobalTimeDilation(const UObject* WorldContextObject);
	static double GetTimeSeconds(const UObject* WorldContextObject);
	static double GetRealTimeSeconds(const UObject* WorldContextObject);
	static float GetWorldDeltaSeconds(const UObject* WorldContextObject);
	static FString GetPlatformName();

	static FString ParseOption(const FString& Options, const FString& Key);
	static bool HasOption(const FString& Options, const FString& InKey);
	static int32 GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue);

	static bool ProjectWorldToScreen(APlayerController* Player, const FVector& WorldPosition, FVector2D& ScreenPosition, bool bPlayerViewportRelative = false);
	// The texture position of a hit on complex collision, from the hit triangle's UVs of the
	// channel. Needs the physics setting bSupportUVFromHitResults; false without it.
	static bool FindCollisionUV(const FHitResult& Hit, int32 UVChannel, FVector2D& UV);
	static bool DeprojectScreenToWorld(APlayerController* Player, const FVector2D& ScreenPosition, FVector& WorldPosition, FVector& WorldDirection);
};
