// The profile side of rated matches: the rating and its counters, the match history, the
// behaviour standing and the rank and season queries.
#include "TarnProfileSubsystem.h"

#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "HAL/PlatformTime.h"
#include "TarnEventLog.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnRating.h"
#include "TarnRoomSubsystem.h"
#include "TarnUnixTime.h"

#include <cmath>
#include <limits>

namespace
{
const TCHAR* const ProfileCategoryProfileHistory = TEXT("Profile");
// Both names must match the ids registered in Initialize, because ReadStructBlock refuses an id
// that has no definition.
const FName BasicBlockProfileHistory(TEXT("Basic"));
const FName HistoryBlock(TEXT("MatchHistory"));
// Bounds the serialized history as well as the list: ApplyBlock refuses a payload larger than
// GetMaxBlockBytes.
constexpr int32 MaxHistoryRecords = 50;

void LogProfileProfileHistory(const FString& Line) { TarnLogEvent(ProfileCategoryProfileHistory, Line); }

// Returns a temporary, so a pointer taken with * is good only inside the expression that makes the
// call, as in the Printf calls below.
FString IdTextProfileHistory(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Counters only ever grow; one that would overflow starts again from 0 instead of going negative.
int32 CountUp(int32 Value) { return Value == std::numeric_limits<int32>::max() ? 0 : Value + 1; }

// The amounts come from settings and the stored score from a file: summed in 64 bits, neither
// can wrap past the score's range.
int32 ClampedScore(int64 Score) { return static_cast<int32>(FMath::Clamp<int64>(Score, 0, 100)); }
}

bool UTarnProfileSubsystem::WriteMatchHistoryBlock(const FGuid& PlayerId, FName BlockId, const FTarnMatchHistoryProfile& History)
{
	// Version 0 makes ApplyBlock derive the version from the payload's checksum; schema 1 is the
	// one Initialize registers for this block.
	return ApplyBlock(PlayerId, BlockId, 0, 1, SerializeStruct(FTarnMatchHistoryProfile::StaticStruct(), &History));
}

// Reads the whole Basic block, changes it and writes it back, so fields not touched here survive.
// Matches and SeasonMatches rise whatever the result, and a forfeit is counted on top of it: a
// lost forfeit adds one to Forfeits, Losses and SeasonLosses too.
bool UTarnProfileSubsystem::ApplyRating(const FGuid& PlayerId, int32 NewElo, bool bWin, bool bDraw, bool bForfeit)
{
	FTarnBasicProfile Basic;
	if (!ReadBasicBlock(PlayerId, BasicBlockProfileHistory, &Basic)) return false;
	Basic.Matches += 1;
	Basic.SeasonMatches += 1;
	Basic.Elo = NewElo;
	// The peak never falls here: with a peak of 1200, a new rating of 1150 leaves it at 1200.
	Basic.SeasonPeakElo = FMath::Max(Basic.SeasonPeakElo, NewElo);
	Basic.LastRatedAtUnix = TarnNowUnixSeconds();
	// Season ids start at 1, so a setting of 0 is stored as 1; without settings the stored id
	// stays.
	if (const UTarnNetSettings* Settings = UTarnNetSettings::Get()) Basic.SeasonId = FMath::Max(1, Settings->CurrentSeasonId);
	if (bForfeit) Basic.Forfeits += 1;
	// Tested before bWin, so a draw counts as a draw even when bWin is set. There is no season
	// counter for draws.
	if (bDraw)
	{
		Basic.Draws += 1;
	}
	else if (bWin)
	{
		Basic.Wins += 1;
		Basic.SeasonWins += 1;
	}
	else
	{
		// Forfeits and concessions count as losses.
		Basic.Losses += 1;
		Basic.SeasonLosses += 1;
	}
	if (!WriteBasicBlock(PlayerId, BasicBlockProfileHistory, Basic)) return false;
	LogProfileProfileHistory(FString::Printf(TEXT("[%s] event=%s player=%s elo=%d matches=%d wins=%d losses=%d draws=%d"), ProfileCategoryProfileHistory, TEXT("RatingApplied"), *IdTextProfileHistory(PlayerId), Basic.Elo,
		Basic.Matches, Basic.Wins, Basic.Losses, Basic.Draws));
	return true;
}

// Adds one match to the player's history and then adjusts the behaviour standing. The two steps
// write different blocks, each with its own read and save, so neither overwrites the other's
// change. The rating itself is not touched; EloDelta is just recorded.
void UTarnProfileSubsystem::RecordMatchForPlayer(const UTarnRoomSubsystem* Room, const ATarnPlayerState* PlayerState, const FTarnSettlement& Settlement,
	ETarnMatchResult Result, ETarnPlayerOutcome Outcome, int32 EloDelta)
{
	if (!Room || !PlayerState || !PlayerState->TarnPlayerId.IsValid()) return;
	const FGuid Id = PlayerState->TarnPlayerId;
	FTarnMatchRecord Record;
	Record.MatchId = Settlement.MatchId;
	Record.Mode = Room->RoomMode;
	Record.Result = Result;
	Record.Outcome = Outcome;
	Record.EloDelta = EloDelta;
	// GameStartTime has to come from the FPlatformTime::Seconds clock for the difference to mean
	// anything, and 0 leaves the duration at its default. Adding 0.5 before the floor rounds to
	// the nearest second: 90.4 gives 90 and 90.5 gives 91.
	if (Room->GameStartTime > 0.0)
		Record.DurationSeconds = FMath::Max(0, static_cast<int32>(std::floor(FPlatformTime::Seconds() - Room->GameStartTime + 0.5)));
	Record.PlayedAtUnix = TarnNowUnixSeconds();
	const UWorld* World = Room->GetWorld();
	// Teammates are taken from the players in the game state at this moment. The player's own
	// state and entries without a valid id are skipped, and without a world or game state the list
	// stays empty.
	if (const AGameStateBase* GameState = World ? World->GetGameState() : nullptr)
		for (const APlayerState* Entry : GameState->PlayerArray)
		{
			const ATarnPlayerState* Other = Cast<ATarnPlayerState>(Entry);
			if (Other && Other != PlayerState && Other->TeamId == PlayerState->TeamId && Other->TarnPlayerId.IsValid()) Record.Teammates.Add(Other->TarnPlayerId);
		}
	AppendMatchHistory(Id, Record);
	if (const UTarnNetSettings* Settings = UTarnNetSettings::Get())
	{
		// Only a forfeit costs score and counts as leaving; any other outcome, a loss included,
		// earns the recovery.
		if (Outcome == ETarnPlayerOutcome::Forfeit)
			ApplyBehaviorPenalty(Id, Settings->BehaviorPenaltyForfeit, true, TEXT("forfeit"));
		else
			ApplyBehaviorRecovery(Id, Settings->BehaviorRecoveryPerMatch);
	}
}

bool UTarnProfileSubsystem::AppendMatchHistory(FGuid PlayerId, const FTarnMatchRecord& Record)
{
	FTarnMatchHistoryProfile History;
	if (!ReadMatchHistoryBlock(PlayerId, HistoryBlock, &History)) History = FTarnMatchHistoryProfile();
	History.Matches.Add(Record);
	// Records are appended, so the oldest sit at the front and are dropped from there: with 51
	// held, the one at index 0 goes.
	if (History.Matches.Num() > MaxHistoryRecords) History.Matches.RemoveAt(0, History.Matches.Num() - MaxHistoryRecords);
	if (!WriteMatchHistoryBlock(PlayerId, HistoryBlock, History)) return false;
	LogProfileProfileHistory(FString::Printf(TEXT("[%s] event=%s player=%s match=%s count=%d"), ProfileCategoryProfileHistory, TEXT("MatchHistoryUpdated"), *IdTextProfileHistory(PlayerId), *IdTextProfileHistory(Record.MatchId),
		History.Matches.Num()));
	// Sent after the write, so a listener that calls GetMatchHistory already finds the new record.
	OnMatchHistoryUpdated.Broadcast(PlayerId, Record);
	return true;
}

// Returns the newest records first. A MaxCount of 0 or less, or above the number held, means all
// of them; with 12 held and a MaxCount of 5, indexes 11 down to 7 are copied. A valid player
// without a history gets an empty block created by the read, so the answer is true with no
// records.
bool UTarnProfileSubsystem::GetMatchHistory(FGuid PlayerId, int32 MaxCount, TArray<FTarnMatchRecord>& OutRecords)
{
	OutRecords.Reset();
	FTarnMatchHistoryProfile History;
	if (!ReadMatchHistoryBlock(PlayerId, HistoryBlock, &History)) return false;
	const int32 Held = History.Matches.Num();
	const int32 Limit = MaxCount > 0 && MaxCount < Held ? MaxCount : Held;
	for (int32 I = Held - 1; I >= 0 && OutRecords.Num() < Limit; --I) OutRecords.Add(History.Matches[I]);
	return true;
}

bool UTarnProfileSubsystem::ApplyBehaviorPenalty(FGuid PlayerId, int32 Amount, bool bLeaver, const FString& Reason)
{
	FTarnBasicProfile Basic;
	if (!ReadBasicBlock(PlayerId, BasicBlockProfileHistory, &Basic)) return false;
	// A negative amount counts as 0, so a penalty can never raise the score. A score of 10 with a
	// penalty of 25 gives -15, which is clamped to 0.
	Basic.BehaviorScore = ClampedScore(static_cast<int64>(Basic.BehaviorScore) - FMath::Max(Amount, 0));
	// The outer Max lifts a negative stored count back into range: -3 is counted up to -2 and
	// stored as 0. The count rises even when Amount is 0.
	Basic.NegativeReputation = FMath::Max(0, CountUp(Basic.NegativeReputation));
	if (bLeaver) Basic.LeaverCount = FMath::Max(0, CountUp(Basic.LeaverCount));
	if (!WriteBasicBlock(PlayerId, BasicBlockProfileHistory, Basic)) return false;
	LogProfileProfileHistory(FString::Printf(TEXT("[%s] event=%s player=%s score=%d negative=%d leaver=%d penalty=%d reason=%s"), ProfileCategoryProfileHistory, TEXT("BehaviorChanged"), *IdTextProfileHistory(PlayerId),
		Basic.BehaviorScore, Basic.NegativeReputation, Basic.LeaverCount, Amount, *Reason));
	OnBehaviorChanged.Broadcast(PlayerId, Basic.BehaviorScore, Basic.NegativeReputation);
	return true;
}

bool UTarnProfileSubsystem::ApplyBehaviorRecovery(FGuid PlayerId, int32 Amount)
{
	FTarnBasicProfile Basic;
	if (!ReadBasicBlock(PlayerId, BasicBlockProfileHistory, &Basic)) return false;
	Basic.BehaviorScore = ClampedScore(static_cast<int64>(Basic.BehaviorScore) + FMath::Max(Amount, 0));
	// Tests the score after the recovery was added: 78 plus 5 gives 83, so a negative reputation
	// of 2 drops to 1. At most one point is removed per call, and LeaverCount is never lowered
	// here.
	if (Basic.BehaviorScore >= 80 && Basic.NegativeReputation > 0) Basic.NegativeReputation -= 1;
	if (!WriteBasicBlock(PlayerId, BasicBlockProfileHistory, Basic)) return false;
	LogProfileProfileHistory(FString::Printf(TEXT("[%s] event=%s player=%s score=%d negative=%d recovery=%d"), ProfileCategoryProfileHistory, TEXT("BehaviorChanged"), *IdTextProfileHistory(PlayerId),
		Basic.BehaviorScore, Basic.NegativeReputation, Amount));
	OnBehaviorChanged.Broadcast(PlayerId, Basic.BehaviorScore, Basic.NegativeReputation);
	return true;
}

// An unreadable profile gives 100, the top of the score range, just as GetNegativeReputation gives
// 0, so the result alone does not tell a failed read from a good standing.
int32 UTarnProfileSubsystem::GetBehaviorScore(FGuid PlayerId)
{
	FTarnBasicProfile Basic;
	return ReadBasicBlock(PlayerId, BasicBlockProfileHistory, &Basic) ? Basic.BehaviorScore : 100;
}

int32 UTarnProfileSubsystem::GetNegativeReputation(FGuid PlayerId)
{
	FTarnBasicProfile Basic;
	return ReadBasicBlock(PlayerId, BasicBlockProfileHistory, &Basic) ? Basic.NegativeReputation : 0;
}

// Before Initialize has set a store the answer is "None".
FString UTarnProfileSubsystem::GetStoreName() const { return Store.IsValid() ? Store->GetName() : FString(TEXT("None")); }

bool UTarnProfileSubsystem::GetRankInfo(FGuid PlayerId, FTarnRankInfo& OutInfo)
{
	FTarnBasicProfile Basic;
	if (!ReadBasicBlock(PlayerId, BasicBlockProfileHistory, &Basic)) return false;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// A missing settings object and an empty name both select "Default".
	const FName MapperName(Settings && !Settings->RankMapperName.IsEmpty() ? *Settings->RankMapperName : TEXT("Default"));
	const FTarnFactoryRegistry<ITarnRankMapper>& Registry = TarnRankMapperRegistry();
	// A name nobody registered falls back to the default mapper. The mapper is created anew for
	// each query, so it cannot carry state from one to the next.
	const TSharedPtr<ITarnRankMapper> Mapper = Registry.Contains(MapperName) ? Registry.Create(MapperName) : TSharedPtr<ITarnRankMapper>(MakeShared<FTarnDefaultRankMapper>());
	// If a registered factory yields no mapper, the caller gets an empty rank info and the call
	// still succeeds.
	OutInfo = Mapper.IsValid() ? Mapper->MapElo(Basic.Elo) : FTarnRankInfo();
	return true;
}

bool UTarnProfileSubsystem::GetSeasonHistory(FGuid PlayerId, TArray<FTarnSeasonRecord>& OutHistory)
{
	// Cleared before the read, so a failure never leaves the caller with another player's seasons.
	OutHistory.Reset();
	FTarnBasicProfile Basic;
	if (!ReadBasicBlock(PlayerId, BasicBlockProfileHistory, &Basic)) return false;
	OutHistory = Basic.SeasonHistory;
	return true;
}

// Describes the running season from the live counters, so EndElo is simply the current rating.
// ApplyRating counts draws in SeasonMatches but in neither season result, so Matches can exceed
// Wins plus Losses.
bool UTarnProfileSubsystem::GetSeasonSummary(FGuid PlayerId, FTarnSeasonRecord& OutSummary)
{
	OutSummary = FTarnSeasonRecord();
	FTarnBasicProfile Basic;
	if (!ReadBasicBlock(PlayerId, BasicBlockProfileHistory, &Basic)) return false;
	OutSummary.SeasonId = Basic.SeasonId;
	OutSummary.StartElo = Basic.SeasonStartElo;
	OutSummary.EndElo = Basic.Elo;
	// Keeps the reported peak from lying below the current rating: 1000 against a stored peak of
	// 900 gives 1000.
	OutSummary.PeakElo = FMath::Max(Basic.Elo, Basic.SeasonPeakElo);
	OutSummary.Matches = Basic.SeasonMatches;
	OutSummary.Wins = Basic.SeasonWins;
	OutSummary.Losses = Basic.SeasonLosses;
	return true;
}

int32 UTarnProfileSubsystem::GetCurrentSeasonId() const
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// Uses the same floor of 1 as ApplyRating, so both agree on the season id while settings
	// exist.
	return Settings ? FMath::Max(1, Settings->CurrentSeasonId) : 1;
}

void ATarnPlayerController::LogMatchHistoryQuery()
{
	const ATarnPlayerState* State = GetTarnPlayerState();
	// Without a player state the id is invalid; LoadProfile refuses it, so the query logs ok=0 and
	// no profile is created.
	const FGuid Id = State ? State->TarnPlayerId : FGuid();
	TArray<FTarnMatchRecord> Records;
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::Get(this);
	const bool bOk = Profiles && Profiles->GetMatchHistory(Id, 5, Records);
	// Guards each use of Records[0], the newest match, since indexing an empty array would assert.
	const bool bAny = Records.Num() > 0;
	LogProfileProfileHistory(FString::Printf(TEXT("[%s] event=%s player=%s ok=%d count=%d firstMatch=%s firstMode=%s firstOutcome=%d"), ProfileCategoryProfileHistory, TEXT("HistoryQuery"), *IdTextProfileHistory(Id),
		bOk ? 1 : 0, Records.Num(), bAny ? *IdTextProfileHistory(Records[0].MatchId) : TEXT("none"), bAny ? *Records[0].Mode : TEXT("none"),
		bAny ? static_cast<int32>(Records[0].Outcome) : 0));
}
