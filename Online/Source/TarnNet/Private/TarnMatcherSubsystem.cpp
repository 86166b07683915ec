#include "TarnMatcherSubsystem.h"

#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

#include <cmath>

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

void UTarnMatcherSubsystem::RecordRecentOpponents(const TArray<ATarnPlayerController*>& Controllers)
{
	TArray<FGuid> PlayerIds;
	for (const ATarnPlayerController* Controller : Controllers)
		if (const ATarnPlayerState* State = Controller ? Controller->GetTarnPlayerState() : nullptr) PlayerIds.Add(State->TarnPlayerId);
	RememberMatchPlayers(PlayerIds);
}

namespace
{
int32 CountHits(const TMap<FGuid, TArray<FGuid>>& Memory, const TArray<FGuid>& TeamA, const TArray<FGuid>& TeamB)
{
	int32 Hits = 0;
	for (const FGuid& A : TeamA)
		if (const TArray<FGuid>* Met = Memory.Find(A))
			for (const FGuid& B : TeamB)
				if (Met->Contains(B)) ++Hits;
	return Hits;
}
}

int32 UTarnMatcherSubsystem::CountRecentOpponentHits(const TArray<FGuid>& TeamA, const TArray<FGuid>& TeamB) const
{
	return CountHits(RecentOpponents, TeamA, TeamB);
}

int32 AggregatePartyElo(const TArray<int32>& Ratings, ETarnPartyEloMode Mode)
{
	if (Ratings.Num() == 0) return 0;
	int64 Sum = 0;
	int32 Max = Ratings[0];
	for (int32 Rating : Ratings)
	{
		Sum += Rating;
		Max = FMath::Max(Max, Rating);
	}
	const int32 Average = static_cast<int32>(Sum / Ratings.Num());
	switch (Mode)
	{
	case ETarnPartyEloMode::Average: return Average;
	case ETarnPartyEloMode::Weighted: return static_cast<int32>(std::floor(0.7 * Max + 0.3 * Average + 0.5));
	default: return Max;
	}
}

bool TarnPartyEloSelfCheck(FString& OutError)
{
	OutError.Reset();
	const TArray<int32> Ratings = {980, 1020};
	if (AggregatePartyElo(Ratings, ETarnPartyEloMode::Max) != 1020) OutError = TEXT("max");
	else if (AggregatePartyElo(Ratings, ETarnPartyEloMode::Average) != 1000) OutError = TEXT("average");
	else if (AggregatePartyElo(Ratings, ETarnPartyEloMode::Weighted) != 1014) OutError = TEXT("weighted");
	return OutError.IsEmpty();
}

bool TarnRecentOpponentSelfCheck(FString& OutError)
{
	OutError.Reset();
	const FGuid A(1, 0, 0, 0), B(2, 0, 0, 0), C(3, 0, 0, 0);
	// A memory of its own: the check needs no game instance.
	TMap<FGuid, TArray<FGuid>> Memory;
	Memory.Add(A, {B});
	Memory.Add(B, {A});
	if (CountHits(Memory, {A}, {B}) != 1) OutError = TEXT("recent_hit");
	else if (CountHits(Memory, {A}, {C}) != 0) OutError = TEXT("recent_miss");
	return OutError.IsEmpty();
}
