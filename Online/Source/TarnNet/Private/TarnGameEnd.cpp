// The end of a match on the room: player outcomes, the settlement of ratings, and the result
// line the lobby must acknowledge.
#include "TarnRoomSubsystem.h"

#include "Async/Async.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnRating.h"

#include <cmath>

namespace
{
const TCHAR* const RoomCategory = TEXT("Room");
const TCHAR* const ProfileCategory = TEXT("Profile");
const FName BasicBlock(TEXT("Basic"));

void LogRoom(const FString& Line) { TarnLogEvent(RoomCategory, Line); }
void LogProfile(const FString& Line) { TarnLogEvent(ProfileCategory, Line); }

FString IdTextGameEnd(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Used on the early exits of settlement. The caller returns right after it, so bRated stays false
// and no rating has been touched.
void LogSkipped(const FString& Reason) { LogRoom(FString::Printf(TEXT("[%s] event=%s reason=%s"), RoomCategory, TEXT("SettlementSkipped"), *Reason)); }

// Narrows by stopping at the ends of the range instead of wrapping: 3000000000 becomes 2147483647.
int32 ClampToInt32(int64 Value) { return static_cast<int32>(FMath::Clamp<int64>(Value, INT32_MIN, INT32_MAX)); }

int32 FloorToInt32(float Value)
{
	// NaN would pass through the clamp, and casting it to an integer is undefined, so it is turned
	// into 0 first.
	if (std::isnan(Value)) return 0;
	// The clamp works in double because float cannot hold INT32_MAX exactly: it would round up to
	// 2147483648 and the cast would overflow. Infinities end at the limits.
	return static_cast<int32>(FMath::Clamp(static_cast<double>(std::floor(Value)), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The Elo expectation, where 0.0025 is 1/400. Own 1600 against 1400 gives 1 / (1 + 10^-0.5), about
// 0.76; equal ratings give 0.5, and the two sides' values add up to 1.
double ExpectedScore(double Own, double Opponent) { return 1.0 / (1.0 + std::pow(10.0, (Opponent - Own) * 0.0025)); }

double MeanElo(const TArray<ATarnPlayerState*>& Players)
{
	// Avoids a division by zero. The 0 stands for an empty team, so callers that must not rate
	// against one check the player counts themselves.
	if (Players.Num() == 0) return 0.0;
	double Sum = 0.0;
	for (const ATarnPlayerState* P : Players) Sum += P->Elo;
	return Sum / Players.Num();
}

// The command line's test inputs of the outcome rule, read once per settlement.
struct FOutcomeInputs
{
	// Teams count from 0, so -1 matches none of them. FParse::Value leaves it alone when the
	// switch is absent.
	int32 ForfeitTeam = -1;
	bool bHasOverride[2] = {false, false};
	ETarnPlayerOutcome Override[2] = {ETarnPlayerOutcome::None, ETarnPlayerOutcome::None};

	void Read(bool bTeamOverrides)
	{
		const TCHAR* CommandLine = FCommandLine::Get();
		FParse::Value(CommandLine, TEXT("TarnNetForfeitTeam="), ForfeitTeam);
		// Only teams 0 and 1 have override switches, and MultiTeamOutcome never looks at them, so
		// the multi-team settlement stops here.
		if (!bTeamOverrides) return;
		const TCHAR* Switches[] = {TEXT("TarnNetOutcomeTeam0="), TEXT("TarnNetOutcomeTeam1=")};
		for (int32 Team = 0; Team < 2; ++Team)
		{
			FString Name;
			if (!FParse::Value(CommandLine, Switches[Team], Name) || Name.IsEmpty()) continue;
			// Tries each value from 0 to NoContest by name, so an outcome numbered after NoContest
			// could not be chosen here. A name that matches nothing leaves the flag false, and the
			// normal rule applies.
			for (uint8 Value = 0; Value <= static_cast<uint8>(ETarnPlayerOutcome::NoContest); ++Value)
				if (Name.Equals(LexToString(static_cast<ETarnPlayerOutcome>(Value)), ESearchCase::IgnoreCase))
				{
					bHasOverride[Team] = true;
					Override[Team] = static_cast<ETarnPlayerOutcome>(Value);
				}
		}
	}
};

// One settlement run: the rule, the inputs and the counters.
struct FSettleRun
{
	// Holds references to the room, settings and settlement, so a run must not outlive the call
	// that made it. The caller still has to check Rule and fill Context, and Inputs and Profiles
	// where needed, before rating anyone.
	FSettleRun(UTarnRoomSubsystem& InRoom, const UTarnNetSettings& InSettings, FTarnSettlement& InSettlement, ETarnMatchResult InResult, TSharedPtr<ITarnRatingRule> InRule)
		: Room(InRoom), Settings(InSettings), Settlement(InSettlement), Result(InResult), Rule(std::move(InRule))
	{
	}

	UTarnRoomSubsystem& Room;
	const UTarnNetSettings& Settings;
	FTarnSettlement& Settlement;
	ETarnMatchResult Result;
	TSharedPtr<ITarnRatingRule> Rule;
	FTarnRatingContext Context;
	// When null, players count as having 0 earlier matches and no profile is written, but the
	// rating still changes in the player state and the settlement.
	UTarnProfileSubsystem* Profiles = nullptr;
	FOutcomeInputs Inputs;
	// Counts calls of Apply, including those whose delta came out as 0. Above 0 it marks the
	// settlement as rated.
	int32 Rated = 0;
	int32 Forfeits = 0;
	int32 Conceded = 0;

	// A player forfeits by being in the room's set, or through the test switch that forfeits a
	// whole team.
	bool IsForfeited(const ATarnPlayerState& P, int32 Team) const { return Room.ForfeitedPlayers.Contains(P.TarnPlayerId) || Team == Inputs.ForfeitTeam; }

	ETarnPlayerOutcome TwoTeamOutcome(const ATarnPlayerState& P, int32 Team) const
	{
		const FGuid& Id = P.TarnPlayerId;
		// The order of the checks is the rule: conceding outranks a forfeit, a forfeit outranks a
		// reported outcome, and a report outranks the test override. A player in both sets is
		// therefore Conceded, not Forfeit.
		if (Room.ConcededPlayers.Contains(Id)) return ETarnPlayerOutcome::Conceded;
		if (IsForfeited(P, Team)) return ETarnPlayerOutcome::Forfeit;
		if (const ETarnPlayerOutcome* Reported = Room.PlayerOutcomes.Find(Id)) return *Reported;
		if (Team >= 0 && Team < 2 && Inputs.bHasOverride[Team]) return Inputs.Override[Team];
		if (Result == ETarnMatchResult::Draw) return ETarnPlayerOutcome::Draw;
		// With winner 1, team 1 gets Win and team 0 Loss. With no winner (-1) nobody matches, so
		// everyone who reaches this line gets Loss.
		return Team == Settlement.WinnerTeam ? ETarnPlayerOutcome::Win : ETarnPlayerOutcome::Loss;
	}

	// Takes the winner as an argument because SettleMultiTeam may have worked it out from the
	// result. Conceded, forfeited and reported outcomes rank as in TwoTeamOutcome.
	ETarnPlayerOutcome MultiTeamOutcome(const ATarnPlayerState& P, int32 Team, int32 Winner) const
	{
		const FGuid& Id = P.TarnPlayerId;
		if (Room.ConcededPlayers.Contains(Id)) return ETarnPlayerOutcome::Conceded;
		if (IsForfeited(P, Team)) return ETarnPlayerOutcome::Forfeit;
		if (const ETarnPlayerOutcome* Reported = Room.PlayerOutcomes.Find(Id)) return *Reported;
		// A named winner wins even in a draw.
		if (Team == Winner) return ETarnPlayerOutcome::Win;
		if (Result == ETarnMatchResult::Draw) return ETarnPlayerOutcome::Draw;
		return ETarnPlayerOutcome::Loss;
	}

	// The rated matches before this one; 0 when the profile cannot be read.
	int32 ProfileMatches(const FGuid& Id) const
	{
		FTarnBasicProfile Basic;
		if (Profiles && Profiles->ReadBasicBlock(Id, BasicBlock, &Basic)) return Basic.Matches;
		return 0;
	}

	// The no-contest rules; true when the player is left out of the rating.
	bool IsNoContest(const ATarnPlayerState& P, ETarnPlayerOutcome Outcome, bool bForfeited, bool bLogForfeit) const
	{
		const FString Id = IdTextGameEnd(P.TarnPlayerId);
		// Comes first, so a late joiner is left out whatever the outcome, unless the settings rate
		// late joiners.
		if (P.JoinRole == ETarnJoinRole::LateJoinPlayer && !Settings.bLateJoinRated)
		{
			LogRoom(FString::Printf(TEXT("[%s] event=%s player=%s outcome=NoContest reason=late_join_not_rated"), RoomCategory, TEXT("PlayerOutcome"), *Id));
			return true;
		}
		if (Outcome == ETarnPlayerOutcome::NoContest)
		{
			LogRoom(FString::Printf(TEXT("[%s] event=%s player=%s outcome=NoContest reason=safe_or_invalid"), RoomCategory, TEXT("PlayerOutcome"), *Id));
			return true;
		}
		// Tests the forfeit flag and not the outcome: someone who both conceded and forfeited has
		// outcome Conceded, yet is still left out when forfeits are not rated.
		if (bForfeited && !Settings.bForfeitAffectsRating)
		{
			if (bLogForfeit)
				LogRoom(FString::Printf(TEXT("[%s] event=%s player=%s outcome=NoContest reason=forfeit_not_rated"), RoomCategory, TEXT("PlayerOutcome"), *Id));
			return true;
		}
		// Only now may the caller go on to Apply. A player stopped above keeps the old Elo, gets
		// no change record and is not counted.
		return false;
	}

	// Multipliers, floor, the change record, the player state and the profile; returns the
	// recorded delta.
	int32 Apply(ATarnPlayerState& P, int32 Raw, ETarnPlayerOutcome Outcome, ETarnMatchResult RecordResult)
	{
		const int32 OldElo = P.Elo;
		// Adding 0.5 before the floor rounds to the nearest whole number, with halves going up.
		// Raw 15 at 1.5 is 22.5 and gives 23, while raw -15 gives -22. A raw 0 keeps this 0.
		int32 Delta = 0;
		// Single precision, as the stored ratings have always been computed. The multipliers are
		// settings, so the product may be NaN or beyond int32: NaN changes nothing, the rest stops
		// at the ends of the range, and the sum below cannot wrap.
		if (Raw > 0) Delta = FloorToInt32(static_cast<float>(Raw) * Settings.WinMultiplier + 0.5f);
		else if (Raw < 0) Delta = FloorToInt32(static_cast<float>(Raw) * Settings.LossMultiplier + 0.5f);
		// The floor applies to the new rating, not to the delta. Old 1010 with delta -25 and
		// MinElo 1000 ends at 1000.
		const int32 NewElo = ClampToInt32(FMath::Max<int64>(static_cast<int64>(OldElo) + Delta, Settings.MinElo));
		// Records how far the rating really moved, -10 in that example and not -25. A player who
		// starts below MinElo is lifted to it, so a loss can record a gain.
		const int32 Recorded = ClampToInt32(static_cast<int64>(NewElo) - OldElo);
		FTarnEloChange Change;
		Change.PlayerId = P.TarnPlayerId;
		Change.OldElo = OldElo;
		Change.NewElo = NewElo;
		Change.Delta = Recorded;
		Change.Outcome = Outcome;
		Settlement.Changes.Add(Change);
		// In a departed player's case this is the room's copy, which is dropped after settlement;
		// the change record and the profile are what remain.
		P.Elo = NewElo;
		if (Profiles)
		{
			// A profile that cannot be written keeps the change here and in the settlement.
			Profiles->ApplyRating(P.TarnPlayerId, NewElo, Outcome == ETarnPlayerOutcome::Win, Outcome == ETarnPlayerOutcome::Draw, Outcome == ETarnPlayerOutcome::Forfeit);
			// Runs while the settlement is still being filled: Changes holds this player and those
			// rated before, and the settling function sets bRated only after its last player.
			Profiles->RecordMatchForPlayer(&Room, &P, Settlement, RecordResult, Outcome, Recorded);
		}
		++Rated;
		if (Outcome == ETarnPlayerOutcome::Forfeit) ++Forfeits;
		if (Outcome == ETarnPlayerOutcome::Conceded) ++Conceded;
		return Recorded;
	}

	void LogEloChanged(const ATarnPlayerState& P, int32 Team, ETarnPlayerOutcome Outcome, int32 Delta, const TCHAR* Suffix)
	{
		// Must run after Apply, because the old rating is worked back from the new one: Elo 1024
		// with delta 24 prints old=1000. The subtraction is done in 64 bits so it cannot overflow.
		LogProfile(FString::Printf(TEXT("[%s] event=%s player=%s team=%d outcome=%s old=%lld new=%d delta=%d rule=%s%s"), ProfileCategory, TEXT("EloChanged"),
			*IdTextGameEnd(P.TarnPlayerId), Team, LexToString(Outcome), static_cast<long long>(P.Elo) - Delta, P.Elo, Delta, *Rule->GetName(), Suffix));
	}

	// Expected and Actual are seen from team 0 in both calls. Nothing here turns them round for
	// team 1; bFirstSide tells the rule which side the player is on.
	void ApplyTeamRatings(const TArray<ATarnPlayerState*>& Players, bool bFirstSide, double Expected, double Actual)
	{
		const int32 Team = bFirstSide ? 0 : 1;
		for (ATarnPlayerState* P : Players)
		{
			const ETarnPlayerOutcome Outcome = TwoTeamOutcome(*P, Team);
			// Read before Apply, which hands this match to the profile, so the rule gets the count
			// from before it.
			const int32 Matches = ProfileMatches(P->TarnPlayerId);
			if (IsNoContest(*P, Outcome, IsForfeited(*P, Team), true)) continue;
			const int32 Raw = Rule->ComputeDelta(Context, P->TarnPlayerId, P->Elo, Matches, bFirstSide, Expected, Actual, Outcome, Outcome == ETarnPlayerOutcome::Win,
				Outcome == ETarnPlayerOutcome::Draw);
			const int32 Delta = Apply(*P, Raw, Outcome, Result);
			LogEloChanged(*P, Team, Outcome, Delta, TEXT(""));
		}
	}

	void ApplyMultiTeamRating(ATarnPlayerState& P, int32 Team, int32 Winner, double Expected, double Actual)
	{
		const ETarnPlayerOutcome Outcome = MultiTeamOutcome(P, Team, Winner);
		const int32 Matches = ProfileMatches(P.TarnPlayerId);
		if (IsNoContest(P, Outcome, IsForfeited(P, Team), false)) return;
		// Passes true for the first side even for team 3, because the caller has already worked
		// out Expected and Actual from this player's own team.
		const int32 Raw =
			Rule->ComputeDelta(Context, P.TarnPlayerId, P.Elo, Matches, true, Expected, Actual, Outcome, Outcome == ETarnPlayerOutcome::Win, Outcome == ETarnPlayerOutcome::Draw);
		const int32 Delta = Apply(P, Raw, Outcome, Result);
		LogEloChanged(P, Team, Outcome, Delta, TEXT(""));
	}
};

TSharedPtr<ITarnRatingRule> ChooseRule(const UTarnNetSettings& Settings)
{
	TSharedPtr<ITarnRatingRule> Rule = FindRatingRule(FName(*Settings.RatingRuleName));
	// An unknown name in the settings falls back to the rule named Elo. The result is still null
	// if that is not found either, so every caller checks it.
	if (!Rule.IsValid()) Rule = FindRatingRule(FName(TEXT("Elo")));
	return Rule;
}


void SettleMultiTeam(UTarnRoomSubsystem& Room, const UTarnNetSettings& Settings, ETarnMatchResult Result, FTarnSettlement& Settlement)
{
	const UWorld* World = Room.GetWorld();
	if (!World || !World->GetGameState())
	{
		LogSkipped(TEXT("multi_no_gamestate"));
		return;
	}
	const int32 TeamCount = Room.RoomTeamCount;
	TArray<TArray<ATarnPlayerState*>> Teams;
	// Makes one list per team up front, so a team without players keeps its index and the team
	// number can be used directly below.
	Teams.SetNum(TeamCount);
	for (ATarnPlayerState* P : Room.MatchRoster())
		if (P->TeamId >= 0 && P->TeamId < TeamCount) Teams[P->TeamId].Add(P);
	TArray<double> Avg;
	int32 WithPlayers = 0;
	for (const TArray<ATarnPlayerState*>& Team : Teams)
	{
		// All means are taken before anyone is rated. Taken inside the rating loop, they would
		// shift as Apply changes Elo, and the result would depend on team order.
		Avg.Add(MeanElo(Team));
		if (Team.Num() > 0) ++WithPlayers;
	}
	// Empty teams are allowed as long as two others have players; with fewer there is no opponent
	// to rate against.
	if (WithPlayers < 2)
	{
		LogSkipped(TEXT("multi_missing_teams"));
		return;
	}
	FSettleRun Run(Room, Settings, Settlement, Result, ChooseRule(Settings));
	if (!Run.Rule.IsValid())
	{
		LogSkipped(TEXT("no_rating_rule"));
		return;
	}
	Run.Context = {&Settings, Room.RoomTeamSize, TeamCount, &Room.MatchStatsByPlayer};
	int32 Winner = Settlement.WinnerTeam;
	// A winner named by the caller stands. Otherwise only TeamAWin and TeamBWin give one, and a
	// draw stays at -1.
	if (Winner == -1) Winner = Result == ETarnMatchResult::TeamAWin ? 0 : Result == ETarnMatchResult::TeamBWin ? 1 : -1;
	Run.Inputs.Read(false);
	Run.Profiles = UTarnProfileSubsystem::GetForGameInstance(Room.GetGameInstance());
	for (int32 K = 0; K < TeamCount; ++K)
	{
		if (Teams[K].Num() == 0) continue;
		double OppSum = 0.0;
		int32 Opponents = 0;
		for (int32 J = 0; J < TeamCount; ++J)
			if (J != K && Teams[J].Num() > 0)
			{
				OppSum += Avg[J];
				++Opponents;
			}
		// A mean of team means, so each opposing team weighs the same whatever its size. Teams at
		// 1500, 1600 and 1300 give the first an opponent of 1450.
		const double Opp = Opponents > 0 ? OppSum / Opponents : Avg[K];
		const double E = ExpectedScore(Avg[K], Opp);
		// The named winner scores 1 even in a draw, in step with MultiTeamOutcome. Without a
		// winner, a draw gives each team 0.5.
		const double A = K == Winner ? 1.0 : Result == ETarnMatchResult::Draw ? 0.5 : 0.0;
		for (ATarnPlayerState* P : Teams[K]) Run.ApplyMultiTeamRating(*P, K, Winner, E, A);
	}
	Settlement.bRated = Run.Rated > 0;
	FString AvgText;
	for (const double Value : Avg) AvgText += FString::Printf(TEXT("%.0f "), Value);
	LogRoom(FString::Printf(TEXT("[%s] event=%s match=%s result=%s winner=%d teams=%d teamAvgs=[%s] rated=%d forfeits=%d conceded=%d changes=%d"), RoomCategory,
		TEXT("Settlement"), *IdTextGameEnd(Settlement.MatchId), LexToString(Result), Winner, TeamCount, *AvgText, Settlement.bRated ? 1 : 0, Run.Forfeits, Run.Conceded,
		Settlement.Changes.Num()));
}

void SettleRemake(UTarnRoomSubsystem& Room, const UTarnNetSettings& Settings, FTarnSettlement& Settlement)
{
	const UWorld* World = Room.GetWorld();
	// SettleMatch has checked bEnableRating already; the test here keeps the function correct if
	// called from elsewhere.
	if (!Settings.bEnableRating || !World || !World->GetGameState())
	{
		LogSkipped(TEXT("remake_disabled"));
		return;
	}
	FSettleRun Run(Room, Settings, Settlement, ETarnMatchResult::Remake, ChooseRule(Settings));
	Run.Context = {&Settings, Room.RoomTeamSize, Room.RoomTeamCount, &Room.MatchStatsByPlayer};
	// Without a rule the remake stays unrated and says nothing.
	if (!Run.Rule.IsValid()) return;
	const TArray<ATarnPlayerState*> Roster = Room.MatchRoster();
	TArray<ATarnPlayerState*> Sides[2];
	for (ATarnPlayerState* P : Roster)
		if (P->TeamId == 0 || P->TeamId == 1) Sides[P->TeamId].Add(P);
	const double Avg[2] = {MeanElo(Sides[0]), MeanElo(Sides[1])};
	Run.Profiles = UTarnProfileSubsystem::GetForGameInstance(Room.GetGameInstance());
	// Only those who abandoned the match pay for it, late joiners too, whatever the forfeit rule.
	for (ATarnPlayerState* P : Roster)
	{
		// Reads the room's set directly and not IsForfeited, since the command line inputs are
		// never read for a remake.
		if (!Room.ForfeitedPlayers.Contains(P->TarnPlayerId)) continue;
		// A TeamId outside 0 and 1 is taken to the nearer side, so that Avg and the line below
		// cannot be indexed out of range: -1 becomes 0, 3 becomes 1.
		const int32 T = FMath::Clamp(P->TeamId, 0, 1);
		const double E = ExpectedScore(Avg[T], Avg[1 - T]);
		const int32 Matches = Run.ProfileMatches(P->TarnPlayerId);
		// E is already from the player's own side, hence true for the first side. The actual score
		// is a fixed 0, a loss at full weight.
		const int32 Raw = Run.Rule->ComputeDelta(Run.Context, P->TarnPlayerId, P->Elo, Matches, true, E, 0.0, ETarnPlayerOutcome::Forfeit, false, false);
		const int32 Delta = Run.Apply(*P, Raw, ETarnPlayerOutcome::Forfeit, ETarnMatchResult::Remake);
		Run.LogEloChanged(*P, T, ETarnPlayerOutcome::Forfeit, Delta, TEXT(" reason=remake"));
	}
	Settlement.bRated = Run.Rated > 0;
	// Everyone rated in a remake is a forfeit, so Rated serves as the forfeit count.
	LogRoom(FString::Printf(TEXT("[%s] event=%s match=%s result=Remake rated=%d forfeits=%d changes=%d (others NoContest)"), RoomCategory, TEXT("Settlement"),
		*IdTextGameEnd(Settlement.MatchId), Settlement.bRated ? 1 : 0, Run.Rated, Settlement.Changes.Num()));
}
}

// Joins the players present with the kept copies of those who left, so settlement also reaches
// people who are gone. Without a world, only the copies are returned.
TArray<ATarnPlayerState*> UTarnRoomSubsystem::MatchRoster() const
{
	TArray<ATarnPlayerState*> Out;
	const UWorld* World = GetWorld();
	if (const AGameStateBase* GameState = World ? World->GetGameState() : nullptr)
		for (APlayerState* Entry : GameState->PlayerArray)
			if (ATarnPlayerState* P = Cast<ATarnPlayerState>(Entry)) Out.Add(P);
	// One who left and came back is rated once, as the state that is here now.
	for (ATarnPlayerState* Departed : DepartedPlayers)
		if (!Out.ContainsByPredicate([Departed](const ATarnPlayerState* P) { return P->TarnPlayerId == Departed->TarnPlayerId; })) Out.Add(Departed);
	return Out;
}

void UTarnRoomSubsystem::KeepDepartedPlayer(const ATarnPlayerState& Leaver)
{
	// Copies are kept only during a match and only for seated players with a valid id. FinishGame
	// clears bMatchStarted first, so leaving after the end adds none.
	if (!bMatchStarted || Leaver.Seat < 0 || !Leaver.TarnPlayerId.IsValid()) return;
	ATarnPlayerState* Copy = nullptr;
	// A player who leaves twice updates the same copy, which keeps one entry per id in
	// DepartedPlayers.
	for (ATarnPlayerState* Kept : DepartedPlayers)
		if (Kept->TarnPlayerId == Leaver.TarnPlayerId) Copy = Kept;
	if (!Copy)
	{
		Copy = NewObject<ATarnPlayerState>(this);
		// The root set keeps the copy from being garbage collected. Each AddToRoot here is undone
		// in ReleaseDepartedPlayers.
		Copy->AddToRoot();
		DepartedPlayers.Add(Copy);
	}
	// A copy is needed because the leaver's own state does not outlast the departure. Settlement
	// sees only the fields listed here, so one it newly reads must be added.
	Copy->TarnPlayerId = Leaver.TarnPlayerId;
	Copy->TarnDisplayName = Leaver.TarnDisplayName;
	Copy->Elo = Leaver.Elo;
	Copy->Seat = Leaver.Seat;
	Copy->TeamId = Leaver.TeamId;
	Copy->FactionId = Leaver.FactionId;
	Copy->JoinRole = Leaver.JoinRole;
	Copy->MatchStats = Leaver.MatchStats;
}

void UTarnRoomSubsystem::ReleaseDepartedPlayers()
{
	// Unrooting has to come before the Reset: once the pointers are gone, nothing could unroot the
	// copies and they would never be collected.
	for (ATarnPlayerState* Kept : DepartedPlayers) Kept->RemoveFromRoot();
	DepartedPlayers.Reset();
}

void UTarnRoomSubsystem::ResetMatchState()
{
	SurrenderVoteTeams.Reset();
	SurrenderYesVotes.Reset();
	bSafeToLeave = false;
	ForfeitedPlayers.Reset();
	ConcededPlayers.Reset();
	PlayerOutcomes.Reset();
	MatchStatsByPlayer.Reset();
	PauseCounts.Reset();
	// A game that ended during a pause leaves none behind for the next.
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(PauseResumeTimer);
	bPaused = false;
	PausedTeam = -1;
	SavedTurnRemaining = -1.f;
	SavedTimeLimitRemaining = -1.f;
	PauseEndTime = 0.0;
	ReleaseDepartedPlayers();
}

void UTarnRoomSubsystem::ReportPlayerOutcome(FGuid PlayerId, ETarnPlayerOutcome Outcome)
{
	if (!PlayerId.IsValid()) return;
	// A later report for the same player replaces the earlier one. Reporting NoContest keeps the
	// player out of the rating, unless the player conceded or forfeited.
	PlayerOutcomes.Add(PlayerId, Outcome);
	LogRoom(FString::Printf(TEXT("[%s] event=%s player=%s outcome=%s"), RoomCategory, TEXT("PlayerOutcomeReported"), *IdTextGameEnd(PlayerId), LexToString(Outcome)));
}

// An aborted match is never rated, but FinishGame still sends the lobby a result line for it, with
// rated=0.
void UTarnRoomSubsystem::EndGame(const FString& Reason) { FinishGame(Reason, ETarnMatchResult::Aborted, -1); }

void UTarnRoomSubsystem::EndGameWithResult(const FString& Reason, ETarnMatchResult Result) { FinishGame(Reason, Result, -1); }

void UTarnRoomSubsystem::EndGameWithWinner(const FString& Reason, int32 WinnerTeam) { FinishGame(Reason, ETarnMatchResult::TeamWin, WinnerTeam); }

void UTarnRoomSubsystem::SettleMatch(ETarnMatchResult Result, FTarnSettlement& Settlement)
{
	Settlement.bRated = false;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bEnableRating)
	{
		LogSkipped(TEXT("rating_disabled"));
		return;
	}
	// Placed before the bot and draw checks, so those who abandon a remake pay even when bots were
	// in the room.
	if (Result == ETarnMatchResult::Remake)
	{
		SettleRemake(*this, *Settings, Settlement);
		return;
	}
	if (Result == ETarnMatchResult::None || Result == ETarnMatchResult::Aborted)
	{
		LogSkipped(TEXT("aborted"));
		return;
	}
	// Bots are counted here, which is why FinishGame empties the list only after settlement.
	if (Bots.Num() > 0 && !Settings->bBotsAffectElo)
	{
		LogSkipped(FString::Printf(TEXT("bots bots=%d"), Bots.Num()));
		return;
	}
	if (Result == ETarnMatchResult::Draw && !Settings->bDrawAffectsRating)
	{
		LogSkipped(TEXT("draw_disabled"));
		return;
	}
	if (RoomTeamCount > 2)
	{
		SettleMultiTeam(*this, *Settings, Result, Settlement);
		return;
	}
	const UWorld* World = GetWorld();
	if (!World || !World->GetGameState())
	{
		LogSkipped(TEXT("no_gamestate"));
		return;
	}
	TArray<ATarnPlayerState*> TeamA, TeamB;
	for (ATarnPlayerState* P : MatchRoster())
	{
		if (P->TeamId == 0) TeamA.Add(P);
		else if (P->TeamId == 1) TeamB.Add(P);
	}
	if (TeamA.Num() == 0 || TeamB.Num() == 0)
	{
		LogSkipped(FString::Printf(TEXT("missing_team team0=%d team1=%d"), TeamA.Num(), TeamB.Num()));
		return;
	}
	const double Avg0 = MeanElo(TeamA);
	const double Avg1 = MeanElo(TeamB);
	// Team 0's expectation, fixed before either team is rated, so rating team 0 first does not
	// change the numbers used for team 1.
	const double E = ExpectedScore(Avg0, Avg1);
	const double A = Result == ETarnMatchResult::TeamAWin ? 1.0 : Result == ETarnMatchResult::TeamBWin ? 0.0 : 0.5;
	FSettleRun Run(*this, *Settings, Settlement, Result, ChooseRule(*Settings));
	if (!Run.Rule.IsValid())
	{
		LogSkipped(TEXT("no_rating_rule"));
		return;
	}
	LogRoom(FString::Printf(TEXT("[%s] event=%s rule=%s version=%d"), RoomCategory, TEXT("RatingRuleReady"), *Run.Rule->GetName(), Run.Rule->GetVersion()));
	Run.Context = {Settings, RoomTeamSize, 2, &MatchStatsByPlayer};
	Run.Inputs.Read(true);
	Run.Profiles = UTarnProfileSubsystem::GetForGameInstance(GetGameInstance());
	Run.ApplyTeamRatings(TeamA, true, E, A);
	Run.ApplyTeamRatings(TeamB, false, E, A);
	Settlement.bRated = Run.Rated > 0;
	LogRoom(FString::Printf(TEXT("[%s] event=%s match=%s result=%s winner=%d avg0=%.0f avg1=%.0f rated=%d forfeits=%d conceded=%d changes=%d"), RoomCategory, TEXT("Settlement"),
		*IdTextGameEnd(Settlement.MatchId), LexToString(Result), Settlement.WinnerTeam, Avg0, Avg1, Settlement.bRated ? 1 : 0, Run.Forfeits, Run.Conceded, Settlement.Changes.Num()));
}

void UTarnRoomSubsystem::FinishGame(const FString& Reason, ETarnMatchResult Result, int32 WinnerTeam)
{
	if (!bMatchStarted) return;
	// Cleared at once, so a second end call, even one made from within this function, returns
	// above and the match is settled only once.
	bMatchStarted = false;
	ReplicateMatchStats();
	UWorld* World = GetWorld();
	if (World)
	{
		FTimerManager& Timers = World->GetTimerManager();
		for (FTimerHandle* Handle : {&MatchTimeLimitTimer, &AutoConcedeTimer, &TestReconnectDropTimer, &TestReconnectClaimTimer, &AfkTimer, &TestSurrenderRequestTimer,
				 &TestSurrenderVoteTimer, &TestSeriesTimer})
			Timers.ClearTimer(*Handle);
	}
	// Players still disconnected become forfeits before SettleMatch runs, since the outcome rule
	// reads ForfeitedPlayers.
	for (const TPair<FGuid, FTarnDisconnectedSeat>& Entry : DisconnectedSeats)
	{
		ForfeitedPlayers.Add(Entry.Key);
		LogRoom(FString::Printf(TEXT("[%s] event=%s player=%s reason=match_end"), RoomCategory, TEXT("ReconnectExpired"), *IdTextGameEnd(Entry.Key)));
	}
	DisconnectedSeats.Reset();
	// A reconnect timer left running would fire for a seat that no longer exists.
	if (World)
		for (TPair<FGuid, FTimerHandle>& Entry : ReconnectTimers) World->GetTimerManager().ClearTimer(Entry.Value);
	ReconnectTimers.Reset();
	LogRoom(FString::Printf(TEXT("[%s] event=%s reason=%s result=%s match=%s"), RoomCategory, TEXT("GameEnd"), *Reason, LexToString(Result), *IdTextGameEnd(MatchId)));

	FTarnSettlement Settlement;
	Settlement.MatchId = MatchId;
	Settlement.Result = Result;
	Settlement.bRated = false;
	// An explicit winner stands, TeamAWin gives 0, TeamBWin gives 1, and anything else, such as a
	// draw, stays at -1.
	Settlement.WinnerTeam = WinnerTeam != -1 ? WinnerTeam : Result == ETarnMatchResult::TeamAWin ? 0 : Result == ETarnMatchResult::TeamBWin ? 1 : -1;
	SettleMatch(Result, Settlement);
	// Only after settlement, whose roster holds bare pointers to these copies.
	ReleaseDepartedPlayers();
	if (Bots.Num() > 0)
	{
		LogRoom(FString::Printf(TEXT("[%s] event=%s count=%d"), RoomCategory, TEXT("BotCleared"), Bots.Num()));
		Bots.Reset();
	}
	++StateVersion;
	PushToLobby(FString::Printf(TEXT("EVENT;instance=%s;state=READY;reason=%s;version=%d"), *InstanceId, *Reason, StateVersion));
	// Unrated matches are reported too; only the result None with nothing rated sends no line.
	if (Settlement.bRated || Result != ETarnMatchResult::None)
	{
		++StateVersion;
		StartSettlementDelivery(FString::Printf(TEXT("RESULT;instance=%s;match=%s;winner=%d;rated=%d;changes=%d;version=%d"), *InstanceId, *IdTextGameEnd(Settlement.MatchId),
			Settlement.WinnerTeam, Settlement.bRated ? 1 : 0, Settlement.Changes.Num(), StateVersion));
	}
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this))
	{
		Events->OnGameEnd.Broadcast(Reason);
		Events->OnMatchSettled.Broadcast(Settlement.MatchId, Settlement.WinnerTeam, Settlement.bRated);
	}
	const FString Lobby = ReturnAddress();
	if (!World) return;
	for (APlayerController* Controller : World->GetPlayerControllers())
	{
		ATarnPlayerController* Tarn = Cast<ATarnPlayerController>(Controller);
		if (!Tarn) continue;
		if (ATarnPlayerState* State = Cast<ATarnPlayerState>(Tarn->PlayerState)) State->bReady = false;
		LogRoom(FString::Printf(TEXT("[%s] event=%s player=%s lobby=%s"), RoomCategory, TEXT("ReturnRequested"), *Tarn->GetName(), *Lobby));
		UE::Net::CallRemote<&ATarnPlayerController::ClientReturnToLobby>(Tarn, TEXT("ClientReturnToLobby"), Lobby);
	}
}

void UTarnRoomSubsystem::StartSettlementDelivery(const FString& Line)
{
	PendingResultLine = Line;
	// A new number per result line lets OnSettlementPushResult drop a late answer to an earlier
	// one.
	++SettlementDelivery;
	SettlementAttempts = 0;
	bSettlementAcked = false;
	// A retry still waiting from the previous line would otherwise use up one of this line's
	// attempts.
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(SettlementRetryTimer);
	PushSettlement();
}

void UTarnRoomSubsystem::PushSettlement()
{
	// Also the entry point of the retry timer, so it checks again that an answer is still needed.
	// Each line is sent three times at most.
	if (bSettlementAcked || SettlementAttempts >= 3 || PendingResultLine.IsEmpty()) return;
	++SettlementAttempts;
	LogRoom(FString::Printf(TEXT("[%s] event=%s attempt=%d"), RoomCategory, TEXT("SettlementPush"), SettlementAttempts));
	const TWeakObjectPtr<UTarnRoomSubsystem> WeakThis(this);
	// The worker holds its own copies of the line and of the lobby link and never touches the
	// room: a weak pointer read off the game thread could race the room's destruction. The
	// delivery state changes only on the game thread.
	Async(EAsyncExecution::ThreadPool, [WeakThis, Link = GetSettlementLink(), Line = PendingResultLine, Delivery = SettlementDelivery]() {
		FString Reply;
		// Waits for the answer, which is why it runs on a pool thread and not on the game thread.
		const bool bAcked = SendSettlementAndWaitAck(Link, Line, Reply);
		AsyncTask(ENamedThreads::GameThread, [WeakThis, bAcked, Reply, Delivery]() {
			// Resolved on the game thread, so the room cannot be destroyed between this check and
			// the call. If it is already gone, the answer is dropped.
			if (UTarnRoomSubsystem* Self = WeakThis.Get()) Self->OnSettlementPushResult(bAcked, Reply, Delivery);
		});
	});
}

void UTarnRoomSubsystem::OnSettlementPushResult(bool bAcked, const FString& Reply, uint32 Delivery)
{
	// Without this, a late yes to the previous match's line would mark the current one as
	// acknowledged and stop its retries.
	if (Delivery != SettlementDelivery)
	{
		LogRoom(FString::Printf(TEXT("[%s] event=%s delivery=%u current=%u acked=%d"), RoomCategory, TEXT("SettlementAnswerStale"), Delivery, SettlementDelivery, bAcked ? 1 : 0));
		return;
	}
	UWorld* World = GetWorld();
	if (bAcked)
	{
		bSettlementAcked = true;
		if (World) World->GetTimerManager().ClearTimer(SettlementRetryTimer);
		LogRoom(FString::Printf(TEXT("[%s] event=%s reply=%s"), RoomCategory, TEXT("SettlementAcked"), *Reply));
		return;
	}
	LogRoom(FString::Printf(TEXT("[%s] event=%s attempt=%d"), RoomCategory, TEXT("SettlementAckTimeout"), SettlementAttempts));
	// The next try comes 2 seconds after a failed answer, not after the send, so two attempts at
	// one line never overlap. After the third failure no timer is set and the line stays
	// unacknowledged.
	if (SettlementAttempts < 3 && World)
		World->GetTimerManager().SetTimer(SettlementRetryTimer, FTimerDelegate::CreateUObject(this, &UTarnRoomSubsystem::PushSettlement), 2.f, false);
}
