#include "TarnMatcherSubsystem.h"

#include "TarnNetSettings.h"

void UTarnMatcherSubsystem::RememberMatchPlayers(const TArray<FGuid>& PlayerIds)
{
	TArray<FGuid> Players;
	for (const FGuid& Id : PlayerIds)
		if (Id.IsValid()) Players.AddUnique(Id);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const int32 Capacity = FMath::Max(Settings ? Settings->RecentOpponentMemory : 8, 1);
	for (const FGuid& Player : Players)
	{
		TArray<FGuid>& Met = RecentOpponents.FindOrAdd(Player);
		for (const FGuid& Other : Players)
			if (Other != Player) Met.AddUnique(Other);
		if (Met.Num() > Capacity) Met.RemoveAt(0, Met.Num() - Capacity);
	}
}
