// A match played as a series of rounds: best-of (round wins of two teams) or a points race.
#include "TarnRoomSubsystem.h"

#include "Engine/World.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"

namespace
{
// Plays a match as a series of rounds and ends it when one team has won the series. SetupSeries
// checks the settings against the team count and arms SeriesState; EndRound then records each
// accepted result, lets ApplyRoundResult do the scoring, and calls FinishGame once bFinished is
// set. FTarnSeriesState knows nothing of the room, which lets TarnSeriesSelfTest run the scoring
// by itself. The test switch feeds fixed winners through the same EndRound.
const TCHAR* const RoomCategoryRoomSeries = TEXT("Room");

void LogRoomRoomSeries(const FString& Line) { TarnLogEvent(RoomCategoryRoomSeries, Line); }

// Reads 0 for a missing team, so the score lines can ask for teams 0 and 1 whatever the array
// sizes.
int32 At(const TArray<int32>& Values, int32 Index) { return Values.IsValidIndex(Index) ? Values[Index] : 0; }
}

// Starts from a fresh state, so nothing of an earlier series carries over. Fewer than three teams
// make Auto a best-of; otherwise it becomes a points race.
void FTarnSeriesState::Init(int32 TeamCount, ETarnSeriesFormat InFormat, int32 InBestOf, int32 InPointsTarget)
{
	*this = FTarnSeriesState();
	Format = InFormat == ETarnSeriesFormat::Auto ? (TeamCount < 3 ? ETarnSeriesFormat::BestOf : ETarnSeriesFormat::PointsRace) : InFormat;
	const int32 Teams = FMath::Max(TeamCount, 0);
	TeamWins.Init(0, Teams);
	TeamScores.Init(0, Teams);
	CurrentRound = 1;
	bFinished = false;
	WinnerTeam = -1;
	BuildRoundPairings(TeamCount);
	if (Format == ETarnSeriesFormat::BestOf)
	{
		// The length ends up odd and between 1 and 9, so that two teams cannot finish level. A
		// setting of 4 becomes 5 and needs 3 wins; 12 is cut to 9 and needs 5; 0 becomes 1. Since
		// the cap is odd, raising an even value cannot exceed it.
		int32 B = FMath::Min(InBestOf, 9);
		if (B < 2) B = 1;
		if (B % 2 == 0) B += 1;
		BestOf = B;
		WinsNeeded = B / 2 + 1;
	}
	else
	{
		BestOf = 0;
		WinsNeeded = 0;
		// A target of 0 leaves the race open-ended: ApplyRoundResult then never sets bFinished.
		PointsTarget = FMath::Max(InPointsTarget, 0);
	}
}

// Builds a round robin by keeping the first place fixed and rotating the others. Four teams give
// 0-3 and 1-2, then 0-2 and 3-1, then 0-1 and 2-3. Two teams or fewer get no pairings.
void FTarnSeriesState::BuildRoundPairings(int32 TeamCount)
{
	RoundPairings.Reset();
	if (TeamCount < 3) return;
	TArray<int32> P;
	for (int32 I = 0; I < TeamCount; ++I) P.Add(I);
	// An odd count keeps N - 1 rounds: the team left over sits out without a bye round of its own.
	for (int32 Round = 1; Round <= TeamCount - 1; ++Round)
	{
		for (int32 M = 0; M < TeamCount / 2; ++M)
		{
			FTarnRoundPairing Pairing;
			Pairing.RoundIndex = Round;
			Pairing.TeamA = P[M];
			Pairing.TeamB = P[TeamCount - 1 - M];
			RoundPairings.Add(Pairing);
		}
		// Saved first because the shift overwrites the last place. The shift stops at index 2,
		// which leaves index 0 where it is.
		const int32 Last = P[TeamCount - 1];
		for (int32 I = TeamCount - 1; I >= 2; --I) P[I] = P[I - 1];
		P[1] = Last;
	}
}

// Scores one round and decides whether it ends the series; once finished, further results are
// ignored.
void FTarnSeriesState::ApplyRoundResult(int32 Winner, int32 WinPoints, int32 DrawPoints, int32 LossPoints)
{
	if (bFinished) return;
	if (Format == ETarnSeriesFormat::BestOf)
	{
		// A best-of has no draws: a winner of -1 changes nothing and the same round is played
		// again.
		if (!TeamWins.IsValidIndex(Winner)) return;
		TeamWins[Winner] += 1;
		if (TeamWins[Winner] < WinsNeeded)
		{
			CurrentRound += 1;
			return;
		}
		bFinished = true;
		WinnerTeam = Winner;
		return;
	}
	// In a points race -1 is a draw and gives every team the draw points.
	if (Winner == -1)
	{
		for (int32& Score : TeamScores) Score += DrawPoints;
	}
	else if (TeamScores.IsValidIndex(Winner))
	{
		for (int32 I = 0; I < TeamScores.Num(); ++I) TeamScores[I] += I == Winner ? WinPoints : LossPoints;
	}
	// Advances even when this round decides the race, unlike the best-of, where CurrentRound stays
	// on the deciding round.
	CurrentRound += 1;
	if (PointsTarget < 1 || TeamScores.Num() == 0) return;
	int32 Best = 0;
	bool bTied = false;
	for (int32 I = 1; I < TeamScores.Num(); ++I)
	{
		// A new leader clears the tie, because a tie among lower scores does not matter: 3, 3, 6
		// has a sole leader.
		if (TeamScores[I] > TeamScores[Best])
		{
			Best = I;
			bTied = false;
		}
		else if (TeamScores[I] == TeamScores[Best])
		{
			bTied = true;
		}
	}
	// Reaching the target is not enough while the lead is shared: with a target of 6, scores of 6,
	// 6, 3 play on.
	if (TeamScores[Best] >= PointsTarget && !bTied)
	{
		bFinished = true;
		WinnerTeam = Best;
	}
}

// On failure Error names the check that did not hold; on success it is left untouched.
bool TarnSeriesSelfTest(FString& Error)
{
	const auto Fail = [&Error](const TCHAR* Check) {
		Error = Check;
		return false;
	};
	FTarnSeriesState Points;
	Points.Init(4, ETarnSeriesFormat::PointsRace, 0, 6);
	if (Points.Format != ETarnSeriesFormat::PointsRace || Points.TeamScores.Num() != 4) return Fail(TEXT("points_init"));
	// Four teams play three rounds of two pairings.
	if (Points.RoundPairings.Num() != 6) return Fail(TEXT("round_pairings"));
	// At 3 points a win, teams 0 and 1 go 3-0, 3-3, 6-3, so the third round reaches the target
	// without a tie.
	for (const int32 Winner : {0, 1, 0}) Points.ApplyRoundResult(Winner, 3, 0, 0);
	if (!Points.bFinished || Points.WinnerTeam != 0 || Points.TeamScores[0] != 6) return Fail(TEXT("points_champion"));
	FTarnSeriesState BestOf;
	BestOf.Init(2, ETarnSeriesFormat::Auto, 3, 0);
	if (BestOf.Format != ETarnSeriesFormat::BestOf || BestOf.WinsNeeded != 2) return Fail(TEXT("bo_init"));
	BestOf.ApplyRoundResult(0, 3, 1, 0);
	if (BestOf.bFinished) return Fail(TEXT("bo_early_finish"));
	BestOf.ApplyRoundResult(1, 3, 1, 0);
	BestOf.ApplyRoundResult(0, 3, 1, 0);
	if (!BestOf.bFinished || BestOf.WinnerTeam != 0 || BestOf.TeamWins[0] != 2) return Fail(TEXT("bo_champion"));
	return true;
}

void UTarnRoomSubsystem::SetupSeries()
{
	// Cleared before the settings are read, so a room with series turned off keeps no old rounds.
	SeriesState = FTarnSeriesState();
	RoundResults.Reset();
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bEnableSeries) return;
	if (RoomTeamCount <= 1)
	{
		LogRoomRoomSeries(FString::Printf(TEXT("[%s] event=%s reason=teamCount teamCount=%d"), RoomCategoryRoomSeries, TEXT("SeriesDisabled"), RoomTeamCount));
		return;
	}
	ETarnSeriesFormat Format = Settings->SeriesFormat;
	// Resolved here already, because the team check below needs the real format.
	if (Format == ETarnSeriesFormat::Auto) Format = RoomTeamCount == 2 ? ETarnSeriesFormat::BestOf : ETarnSeriesFormat::PointsRace;
	if (Format == ETarnSeriesFormat::BestOf && RoomTeamCount != 2)
	{
		LogRoomRoomSeries(FString::Printf(TEXT("[%s] event=%s reason=bestof_requires_two_teams teamCount=%d"), RoomCategoryRoomSeries, TEXT("SeriesDisabled"), RoomTeamCount));
		return;
	}
	SeriesState.Init(RoomTeamCount, Format, Settings->SeriesBestOf, Settings->SeriesPointsTarget);
	LogRoomRoomSeries(FString::Printf(TEXT("[%s] event=%s format=%d bestOf=%d winsNeeded=%d pointsTarget=%d teams=%d"), RoomCategoryRoomSeries, TEXT("SeriesArmed"),
		static_cast<int32>(SeriesState.Format), SeriesState.BestOf, SeriesState.WinsNeeded, SeriesState.PointsTarget, RoomTeamCount));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this)) Events->OnSeriesStarted.Broadcast(SeriesState.BestOf, SeriesState.WinsNeeded);
}

// Takes a round's result from the game. A result the format cannot score is dropped before it is
// recorded, so RoundResults holds only accepted rounds.
void UTarnRoomSubsystem::EndRound(int32 WinnerTeam, const FString& Reason)
{
	if (!bMatchStarted || SeriesState.bFinished) return;
	const bool bBestOf = SeriesState.Format == ETarnSeriesFormat::BestOf;
	// A best-of shorter than 2 is a single game, not a series, so it takes no rounds.
	if (bBestOf && (SeriesState.BestOf < 2 || !SeriesState.TeamWins.IsValidIndex(WinnerTeam))) return;
	if (!bBestOf && WinnerTeam != -1 && !SeriesState.TeamScores.IsValidIndex(WinnerTeam)) return;

	// Copied before scoring, which may move CurrentRound on; the result, log line and event need
	// the round just played.
	const int32 Round = SeriesState.CurrentRound;
	FTarnRoundResult Result;
	Result.RoundIndex = Round;
	Result.WinnerTeam = WinnerTeam;
	Result.Reason = Reason;
	RoundResults.Add(Result);
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// Without settings a win counts 3, a draw 1 and a loss 0.
	SeriesState.ApplyRoundResult(WinnerTeam, Settings ? Settings->SeriesPointsWin : 3, Settings ? Settings->SeriesPointsDraw : 1, Settings ? Settings->SeriesPointsLoss : 0);

	const int32 WinsA = At(SeriesState.TeamWins, 0), WinsB = At(SeriesState.TeamWins, 1);
	const int32 PointsA = At(SeriesState.TeamScores, 0), PointsB = At(SeriesState.TeamScores, 1);
	const int32 Format = static_cast<int32>(SeriesState.Format);
	LogRoomRoomSeries(FString::Printf(TEXT("[%s] event=%s round=%d format=%d winner=%d wins=%d-%d points=%d-%d reason=%s"), RoomCategoryRoomSeries, TEXT("RoundEnded"), Round, Format, WinnerTeam,
		WinsA, WinsB, PointsA, PointsB, *Reason));
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(this);
	if (Events) Events->OnRoundEnded.Broadcast(Round, WinnerTeam, bBestOf ? WinsA : PointsA, bBestOf ? WinsB : PointsB);
	if (!SeriesState.bFinished)
	{
		LogRoomRoomSeries(FString::Printf(TEXT("[%s] event=%s nextRound=%d"), RoomCategoryRoomSeries, TEXT("RoundAdvanced"), SeriesState.CurrentRound));
		return;
	}
	LogRoomRoomSeries(FString::Printf(TEXT("[%s] event=%s format=%d winner=%d wins=%d-%d points=%d-%d rounds=%d"), RoomCategoryRoomSeries, TEXT("SeriesFinished"), Format, SeriesState.WinnerTeam,
		WinsA, WinsB, PointsA, PointsB, RoundResults.Num()));
	if (Events) Events->OnSeriesFinished.Broadcast(SeriesState.WinnerTeam, WinsA, WinsB);
	FinishGame(TEXT("Series"), ETarnMatchResult::TeamWin, SeriesState.WinnerTeam);
}

// Works only with the command-line switch and after SetupSeries has armed a series, since it reads
// the format and length.
void UTarnRoomSubsystem::ArmSeriesTestSwitch()
{
	UWorld* World = GetWorld();
	if (!World || !FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestSeries"))) return;
	if (!(SeriesState.BestOf > 1 || SeriesState.Format == ETarnSeriesFormat::PointsRace)) return;
	TestSeriesStep = 0;
	World->GetTimerManager().SetTimer(TestSeriesTimer, FTimerDelegate::CreateUObject(this, &UTarnRoomSubsystem::TestSeriesTick), 3.f, false);
}

void UTarnRoomSubsystem::TestSeriesTick()
{
	// The step check also keeps the index within the fixed list of winners.
	if (!bMatchStarted || SeriesState.bFinished || TestSeriesStep > 2) return;
	static constexpr int32 Winners[] = {0, 1, 0};
	EndRound(Winners[TestSeriesStep], TEXT("TestSeries"));
	++TestSeriesStep;
	UWorld* World = GetWorld();
	// Checked again because EndRound may have ended the match. The timer is a one-shot that
	// re-arms itself, so at most three rounds are played; in a best of 3 the third one decides it
	// 2-1.
	if (TestSeriesStep < 3 && bMatchStarted && World)
		World->GetTimerManager().SetTimer(TestSeriesTimer, FTimerDelegate::CreateUObject(this, &UTarnRoomSubsystem::TestSeriesTick), 3.f, false);
}
