/*
 * Reacts to replicated match stats and faction changes by logging the new value and then
 * broadcasting it on a delegate of the owning player controller, where other client code can
 * listen.
 */
#include "TarnPlayerState.h"

#include "TarnEventLog.h"
#include "TarnPlayerController.h"
#include "Templates/Casts.h"

void ATarnPlayerState::OnRep_MatchStats()
{
	TarnLogEvent(TEXT("Stats"), FString::Printf(TEXT("[%s] event=%s player=%s placement=%d kills=%d deaths=%d assists=%d score=%d"), TEXT("Stats"),
		TEXT("StatsReplicatedClient"), *TarnPlayerId.ToString(EGuidFormats::Digits), MatchStats.Placement, MatchStats.Kills, MatchStats.Deaths,
		MatchStats.Assists, MatchStats.Score));
	// The cast gives null when there is no owner or it is another type; the stats are then logged
	// but not broadcast.
	if (ATarnPlayerController* Controller = Cast<ATarnPlayerController>(GetOwner())) Controller->OnMatchStatsUpdated.Broadcast(TarnPlayerId, MatchStats);
}

void ATarnPlayerState::OnRep_FactionId()
{
	TarnLogEvent(TEXT("Faction"), FString::Printf(TEXT("[%s] event=%s player=%s faction=%d"), TEXT("Faction"), TEXT("FactionAssignedClient"),
		*TarnPlayerId.ToString(EGuidFormats::Digits), FactionId));
	if (ATarnPlayerController* Controller = Cast<ATarnPlayerController>(GetOwner())) Controller->OnFactionAssigned.Broadcast(TarnPlayerId, FactionId);
}
