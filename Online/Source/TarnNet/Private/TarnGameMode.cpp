#include "TarnGameMode.h"

#include "Kismet/GameplayStatics.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

ATarnGameMode::ATarnGameMode()
{
	PlayerControllerClass = ATarnPlayerController::StaticClass();
	PlayerStateClass = ATarnPlayerState::StaticClass();
}

AGM_TarnTest::AGM_TarnTest()
{
	PlayerControllerClass = ATarnPlayerController::StaticClass();
	PlayerStateClass = ATarnPlayerState::StaticClass();
}

void AGM_TarnTest::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
	Super::InitGame(MapName, Options, ErrorMessage);
	Mode = UGameplayStatics::ParseOption(Options, TEXT("TarnMode"));
}
