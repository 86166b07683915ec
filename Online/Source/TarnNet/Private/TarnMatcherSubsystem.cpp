/*
 * Runs the matchmaking queue and the state around it: who enters and leaves, who is barred for
 * dodging, who recently met whom, and which ready checks are open. AutoPartyJoin collects waiting
 * players by mode and passes a completed group to Enqueue, whose entries wait in Queue, where the
 * planning code reads them and where they can be cancelled or expire. The opponent memory is
 * written by RememberMatchPlayers and read back through CountRecentOpponentHits when pairs are
 * scored. Entry times, dodge deadlines and memory ages all come from FPlatformTime::Seconds, so
 * they can be compared with each other but are not calendar times.
 */
#include "TarnMatcherSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "TarnErrorCodes.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnProfileSubsystem.h"
#include "TarnAccountRecords.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnSessionSubsystem.h"

#include <cmath>

// Each player remembers all the others in the list, team-mates included: for a 2v2 that is three
// ids each. Invalid ids and duplicates are dropped first, so no empty id gets a memory.
void UTarnMatcherSubsystem::RememberMatchPlayers(const TArray<FGuid>& PlayerIds)
{
	TArray<FGuid> Players;
	for (const FGuid& Id : PlayerIds)
		if (Id.IsValid()) Players.AddUnique(Id);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const int32 Capacity = FMath::Max(Settings ? Settings->RecentOpponentMemory : 8, 1);
	const double Now = FPlatformTime::Seconds();
	for (const FGuid& Player : Players)
	{
		TArray<FGuid>& Met = RecentOpponents.FindOrAdd(Player);
		for (const FGuid& Other : Players)
			if (Other != Player) Met.AddUnique(Other);
		if (Met.Num() > Capacity) Met.RemoveAt(0, Met.Num() - Capacity);
		RecentOpponentsSeenAt.Add(Player, Now);
	}
	PruneRecentOpponents(Now);
}

// Bounds the memory by age and by number of players. The ids met and the time seen sit in two maps
// and must be removed together, or a leftover time would stay behind for a forgotten player.
void UTarnMatcherSubsystem::PruneRecentOpponents(double Now)
{
	const bool bOverfull = RecentOpponents.Num() > RecentOpponentsMaxPlayers;
	// A walk of the whole table once a minute at most, unless it is over its bound.
	if (!bOverfull && RecentOpponentsPrunedAt > 0.0 && Now - RecentOpponentsPrunedAt < 60.0) return;
	RecentOpponentsPrunedAt = Now;
	TArray<TPair<double, FGuid>> Kept;
	for (auto It = RecentOpponents.CreateIterator(); It; ++It)
	{
		const double* SeenAt = RecentOpponentsSeenAt.Find(It->Key);
		// An entry made elsewhere without a time counts from now.
		const double At = SeenAt ? *SeenAt : RecentOpponentsSeenAt.Add(It->Key, Now);
		if (Now - At >= RecentOpponentsMaxAgeSeconds)
		{
			// The time goes first because its key is read through the iterator, which has no
			// element to read after RemoveCurrent.
			RecentOpponentsSeenAt.Remove(It->Key);
			It.RemoveCurrent();
			continue;
		}
		Kept.Add(TPair<double, FGuid>(At, It->Key));
	}
	if (Kept.Num() <= RecentOpponentsMaxPlayers) return;
	// Oldest first, so the loop below drops those seen longest ago; 5 kept against a bound of 3
	// loses indices 0 and 1.
	Kept.Sort([](const TPair<double, FGuid>& A, const TPair<double, FGuid>& B) { return A.Key < B.Key; });
	for (int32 Index = 0; Index < Kept.Num() - RecentOpponentsMaxPlayers; ++Index)
	{
		RecentOpponents.Remove(Kept[Index].Value);
		RecentOpponentsSeenAt.Remove(Kept[Index].Value);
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
// Counts the pairs in which a TeamA player remembers a TeamB player; the memories of TeamB are not
// asked. Two players who each remember both opponents make 4 hits, and the scoring charges its
// penalty for each hit.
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

// Reduces a party's ratings to one number, 0 for an empty party. For 980 and 1020, Max gives 1020,
// Average 1000, and Weighted floors 714 + 300 + 0.5 to 1014; any other mode value counts as Max.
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

namespace
{
const TCHAR* const MatchCategoryMatcherSubsystem = TEXT("Match");

void LogMatchMatcherSubsystem(const FString& Line) { TarnLogEvent(MatchCategoryMatcherSubsystem, Line); }

FString PlayerText(const ATarnPlayerController* Controller) { return Controller ? Controller->GetName() : FString(TEXT("None")); }

bool IsServerWorldMatcherSubsystem(const UWorld* World) { return World && World->GetNetMode() != NM_Client; }

// A missing state, a missing subsystem or an unreadable profile reads as 0, the same as no
// negative reputation.
int32 NegativeReputationOf(UGameInstance* GameInstance, const ATarnPlayerState* State)
{
	UTarnProfileSubsystem* Profiles = State ? UTarnProfileSubsystem::GetForGameInstance(GameInstance) : nullptr;
	FTarnBasicProfile Basic;
	if (!Profiles || !Profiles->ReadBasicBlock(State->TarnPlayerId, FName(TEXT("Basic")), &Basic)) return 0;
	return Basic.NegativeReputation;
}
}

// Adds one entry for one player. It returns false and leaves the queue as it was on a client, for
// a null controller, during a dodge cooldown or when the player is already queued. The rating, bot
// choice and reputation are copied in at this moment, so later changes to the player do not reach
// the entry.
bool UTarnMatcherSubsystem::Enqueue(ATarnPlayerController* Controller, const FString& Mode, const FGuid& PartyId, int32 Elo, bool bFullPartyTeam)
{
	if (!IsServerWorldMatcherSubsystem(GetWorld()) || !Controller) return false;
	const double Now = FPlatformTime::Seconds();
	const ATarnPlayerState* State = Controller->GetTarnPlayerState();
	const FGuid PlayerId = State ? State->TarnPlayerId : FGuid();
	if (PlayerId.IsValid())
		if (const double* Deadline = DodgeDeadlines.Find(PlayerId); Deadline && Now < *Deadline)
		{
			LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s reason=dodge_cooldown remain=%.0fs"), MatchCategoryMatcherSubsystem, TEXT("QueueBlocked"), *PlayerText(Controller),
				FMath::Max(*Deadline - Now, 0.0)));
			return false;
		}
	for (const FTarnQueueEntry& Entry : Queue)
		if (Entry.Controller.Get() == Controller)
		{
			LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s reason=alreadyQueued"), MatchCategoryMatcherSubsystem, TEXT("MatchRejected"), *PlayerText(Controller)));
			return false;
		}

	// The reference points into Queue's storage, so nothing may add or remove entries until its
	// last use in the log line.
	FTarnQueueEntry& Entry = Queue.AddDefaulted_GetRef();
	Entry.PlayerId = PlayerId;
	Entry.Controller = Controller;
	Entry.Mode = Mode;
	// Zero or less asks for the player's own rating, as AutoPartyJoin does by passing 0; 1000
	// stands in without a player state.
	Entry.Elo = Elo > 0 ? Elo : (State ? State->Elo : 1000);
	Entry.PartySize = 1;
	Entry.EnqueuedAt = Now;
	Entry.TraceId = FGuid::NewGuid();
	// Solo players need a party id of their own, or GroupByParty would lump all of them into a
	// single party.
	Entry.PartyId = PartyId.IsValid() ? PartyId : FGuid::NewGuid();
	Entry.Team = -1;
	Entry.bAllowBots = State ? State->bAllowBots : true;
	Entry.bFullPartyTeam = bFullPartyTeam;
	Entry.NegativeReputation = NegativeReputationOf(GetGameInstance(), State);

	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s trace=%s player=%s mode=%s teamSize=%d party=%s allowBots=%d elo=%d queue=%d"), MatchCategoryMatcherSubsystem, TEXT("QueueJoin"),
		*Entry.TraceId.ToString(EGuidFormats::Digits), *PlayerText(Controller), *Mode, Settings ? Settings->GetTeamSizeForMode(Mode) : 1,
		*Entry.PartyId.ToString(EGuidFormats::Short), Entry.bAllowBots ? 1 : 0, Entry.Elo, Queue.Num()));
	return true;
}

bool UTarnMatcherSubsystem::CancelQueue(ATarnPlayerController* Controller)
{
	// A null controller matches the entries whose controller is gone: their weak pointers read null.
	const int32 Removed = Queue.RemoveAll([Controller](const FTarnQueueEntry& Entry) { return Entry.Controller.Get() == Controller; });
	if (Removed == 0) return false;
	LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s queue=%d"), MatchCategoryMatcherSubsystem, TEXT("QueueCancel"), *PlayerText(Controller), Queue.Num()));
	return true;
}

// Entries are moved out before anyone is told, so a listener that queues or cancels does not
// disturb the walk over Queue. A wait must exceed the limit, which is at least 5 seconds, or 60
// without settings.
void UTarnMatcherSubsystem::ExpireQueue()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const double MaxWait = Settings ? FMath::Max<double>(Settings->MatchMaxWaitSeconds, 5.0) : 60.0;
	const double Now = FPlatformTime::Seconds();
	TArray<FTarnQueueEntry> Expired;
	for (int32 Index = Queue.Num() - 1; Index >= 0; --Index)
		if (Now - Queue[Index].EnqueuedAt > MaxWait)
		{
			Expired.Add(std::move(Queue[Index]));
			Queue.RemoveAt(Index);
		}
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance());
	for (const FTarnQueueEntry& Entry : Expired)
	{
		ATarnPlayerController* Controller = Entry.Controller.Get();
		LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s waited=%.1fs"), MatchCategoryMatcherSubsystem, TEXT("QueueTimeout"), *PlayerText(Controller), Now - Entry.EnqueuedAt));
		if (Events) Events->OnMatchFailed.Broadcast(6001, FString(TEXT("queue timeout")));
		if (Controller) Controller->SendClientError(6001, TEXT("match timeout"));
	}
}

void UTarnMatcherSubsystem::ApplyDodgePenalty(const FGuid& PlayerId)
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!PlayerId.IsValid() || !Settings || !Settings->bEnableDodgePenalty) return;
	const double Cooldown = FMath::Max<double>(Settings->DodgeCooldownSeconds, 1.0);
	DodgeDeadlines.Add(PlayerId, FPlatformTime::Seconds() + Cooldown);
	LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s player=%s cooldown=%.0fs"), MatchCategoryMatcherSubsystem, TEXT("DodgePenalty"), *PlayerId.ToString(EGuidFormats::Digits), Cooldown));
}

void UTarnMatcherSubsystem::FailReadyCheck(const FGuid& MatchId, int32 Code, const FString& Message)
{
	if (!MatchId.IsValid()) return;
	TArray<TWeakObjectPtr<ATarnPlayerController>> Players;
	// Taking the entry out first makes this run once per match: a second call, or one made from
	// within AbortReadyCheck, finds nothing and returns.
	if (!ReadyCheckPlayers.RemoveAndCopyValue(MatchId, Players)) return;
	if (UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(GetGameInstance())) Session->ReleaseInstanceMatch(FGuid(), MatchId);
	for (const TWeakObjectPtr<ATarnPlayerController>& Player : Players)
		if (ATarnPlayerController* Controller = Player.Get()) Controller->AbortReadyCheck(Code, Message);
	LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s match=%s reason=readyCheckFailed code=%s"), MatchCategoryMatcherSubsystem, TEXT("MatchRejected"), *MatchId.ToString(EGuidFormats::Digits),
		*TarnErrorCodeName(Code)));
}

// Drops the record once no living controller still carries this match id; players who are gone do
// not hold it open.
void UTarnMatcherSubsystem::ForgetAnsweredReadyCheck(const FGuid& MatchId)
{
	const TArray<TWeakObjectPtr<ATarnPlayerController>>* Players = ReadyCheckPlayers.Find(MatchId);
	if (!Players) return;
	for (const TWeakObjectPtr<ATarnPlayerController>& Player : *Players)
		if (const ATarnPlayerController* Controller = Player.Get(); Controller && Controller->ReadyCheckMatchId == MatchId) return;
	// Players points into the map, so it must not be used after this line.
	ReadyCheckPlayers.Remove(MatchId);
}

// Collects players per mode until PartySize of them are waiting, then queues them as one party.
// The size that counts is the one in the current call: a second arrival completes the pool if it
// asks for 2 and waits on if it asks for 3.
void UTarnMatcherSubsystem::AutoPartyJoin(APlayerController* Controller, int32 PartySize, const FString& Mode)
{
	if (!IsServerWorldMatcherSubsystem(GetWorld()) || !Controller || PartySize < 1) return;
	if (Queue.ContainsByPredicate([Controller](const FTarnQueueEntry& Entry) { return Entry.Controller.Get() == Controller; })) return;
	// A player waits in one pool at most: a call for another mode moves it, and pools left
	// empty go, so the pools never hold more than the players waiting, whatever modes are named.
	for (auto It = AutoPartyPools.CreateIterator(); It; ++It)
	{
		if (It->Key.Equals(Mode, ESearchCase::IgnoreCase)) continue;
		It->Value.RemoveAll([Controller](const TWeakObjectPtr<APlayerController>& Held) { return !Held.IsValid() || Held.Get() == Controller; });
		if (It->Value.IsEmpty()) It.RemoveCurrent();
	}
	// The map's keys compare ignoring case, so "2V2" joins the pool of "2v2".
	TArray<TWeakObjectPtr<APlayerController>>& Pool = AutoPartyPools.FindOrAdd(Mode);
	// A repeated call keeps the player's place and adds nothing; otherwise one player could fill a
	// party alone.
	if (Pool.ContainsByPredicate([Controller](const TWeakObjectPtr<APlayerController>& Held) { return Held.Get() == Controller; })) return;
	Pool.Add(Controller);
	LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s mode=%s size=%d pool=%d player=%s"), MatchCategoryMatcherSubsystem, TEXT("AutoPartyJoin"), *Mode, PartySize, Pool.Num(),
		*Controller->GetName()));
	if (Pool.Num() < PartySize) return;

	TArray<APlayerController*> Players;
	for (int32 Index = 0; Index < PartySize; ++Index)
		if (APlayerController* Held = Pool[Index].Get()) Players.Add(Held);
	// The whole front block goes, dead pointers included, and the living are put back below. With
	// a size of 3 and a front of P1, gone, P3, inserting P3 and then P1 at index 0 restores the
	// order P1, P3.
	Pool.RemoveAt(0, PartySize);
	if (Players.Num() < PartySize)
	{
		// Somebody left while waiting: those still here keep their turn at the front.
		for (int32 Index = Players.Num() - 1; Index >= 0; --Index) Pool.Insert(TWeakObjectPtr<APlayerController>(Players[Index]), 0);
		return;
	}
	// Pool refers into the map, so it must not be used past this removal.
	if (Pool.IsEmpty()) AutoPartyPools.Remove(Mode);
	const FGuid PartyId = FGuid::NewGuid();
	// The shared PartyId is what keeps these players on one team, since GroupByParty groups
	// entries by it.
	for (APlayerController* Player : Players) Enqueue(Cast<ATarnPlayerController>(Player), Mode, PartyId, 0, false);
	LogMatchMatcherSubsystem(FString::Printf(TEXT("[%s] event=%s party=%s mode=%s size=%d"), MatchCategoryMatcherSubsystem, TEXT("PartyCreated"), *PartyId.ToString(EGuidFormats::Short), *Mode, Players.Num()));
}
