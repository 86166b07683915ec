// Players arriving in and leaving the room, and the room rules its start arms for tests.
#include "TarnRoomSubsystem.h"

void UTarnRoomSubsystem::HandlePlayerArrived(AGameModeBase* GameMode, APlayerController* NewPlayer)
{
	(void)GameMode;
	(void)NewPlayer;
	// Admission (join tokens, seats) is not built yet: an arriving player is left as the game mode made it.
}

void UTarnRoomSubsystem::HandlePlayerLogout(AGameModeBase* GameMode, AController* Exiting)
{
	(void)GameMode;
	(void)Exiting;
	// Seats and reconnection are not built yet: nothing is held for a leaving player.
}

void UTarnRoomSubsystem::StartTurnTimer(float Seconds, int32 TurnIndex)
{
	(void)Seconds;
	(void)TurnIndex;
	// The turn timer is not built yet.
}

void UTarnRoomSubsystem::StartSpectatorDelay(const FGuid& PlayerId)
{
	(void)PlayerId;
	// The spectator delay is not built yet.
}
