/*
 * Turns the enum values of the net records into fixed English names, with one LexToString overload
 * for each enum, so the argument's type picks the table. Each overload is a plain switch that
 * returns a string literal; the caller gets a pointer that stays valid for the whole run and must
 * not be freed. A value that matches no case falls out of the switch and gives empty text, never a
 * null pointer, so the result can go directly into a %s. No state is shared and the calls may come
 * in any order.
 */
#include "TarnRecords.h"
#include "TarnAccountRecords.h"

// There is no default case, which lets a compiler warn when a new enumerator is left out. Without
// its own case, the new value would come out as empty text.
const TCHAR* LexToString(ETarnPartyState Value)
{
	switch (Value)
	{
	case ETarnPartyState::Idle: return TEXT("Idle");
	case ETarnPartyState::Queued: return TEXT("Queued");
	case ETarnPartyState::Matched: return TEXT("Matched");
	case ETarnPartyState::InMatch: return TEXT("InMatch");
	case ETarnPartyState::Closed: return TEXT("Closed");
	}
	return TEXT("");
}

const TCHAR* LexToString(ETarnPartyJoinPolicy Value)
{
	switch (Value)
	{
	case ETarnPartyJoinPolicy::InviteOnly: return TEXT("InviteOnly");
	case ETarnPartyJoinPolicy::Friends: return TEXT("Friends");
	case ETarnPartyJoinPolicy::Open: return TEXT("Open");
	}
	return TEXT("");
}

const TCHAR* LexToString(ETarnPartyEloMode Value)
{
	switch (Value)
	{
	case ETarnPartyEloMode::Max: return TEXT("Max");
	case ETarnPartyEloMode::Average: return TEXT("Average");
	case ETarnPartyEloMode::Weighted: return TEXT("Weighted");
	}
	return TEXT("");
}

// BuildStatusReply in the room writes the words Playing and Ready itself, so changing a name here
// does not change the status line.
const TCHAR* LexToString(ETarnInstanceState Value)
{
	switch (Value)
	{
	case ETarnInstanceState::Spawning: return TEXT("Spawning");
	case ETarnInstanceState::Ready: return TEXT("Ready");
	case ETarnInstanceState::Playing: return TEXT("Playing");
	case ETarnInstanceState::Closed: return TEXT("Closed");
	}
	return TEXT("");
}

// None is a name of its own here, as it is for match results and player outcomes. "None" therefore
// means that no reason is set, while empty text means a value outside the enum.
const TCHAR* LexToString(ETarnCloseReason Value)
{
	switch (Value)
	{
	case ETarnCloseReason::None: return TEXT("None");
	case ETarnCloseReason::StartupTimeout: return TEXT("StartupTimeout");
	case ETarnCloseReason::SpawnFailed: return TEXT("SpawnFailed");
	case ETarnCloseReason::Unresponsive: return TEXT("Unresponsive");
	case ETarnCloseReason::EmptyRoom: return TEXT("EmptyRoom");
	case ETarnCloseReason::OwnerGone: return TEXT("OwnerGone");
	case ETarnCloseReason::Lifetime: return TEXT("Lifetime");
	case ETarnCloseReason::ClosedByOwner: return TEXT("ClosedByOwner");
	case ETarnCloseReason::StopAll: return TEXT("StopAll");
	case ETarnCloseReason::LobbyShutdown: return TEXT("LobbyShutdown");
	case ETarnCloseReason::GameFinished: return TEXT("GameFinished");
	}
	return TEXT("");
}

// TeamAWin and TeamBWin name the side, TeamWin does not; text that is compared later has to match
// the whole word.
const TCHAR* LexToString(ETarnMatchResult Value)
{
	switch (Value)
	{
	case ETarnMatchResult::None: return TEXT("None");
	case ETarnMatchResult::TeamAWin: return TEXT("TeamAWin");
	case ETarnMatchResult::TeamBWin: return TEXT("TeamBWin");
	case ETarnMatchResult::TeamWin: return TEXT("TeamWin");
	case ETarnMatchResult::Draw: return TEXT("Draw");
	case ETarnMatchResult::Remake: return TEXT("Remake");
	case ETarnMatchResult::Aborted: return TEXT("Aborted");
	}
	return TEXT("");
}

// Draw is also the name of a match result, so the text alone does not tell which of the two enums
// it came from.
const TCHAR* LexToString(ETarnPlayerOutcome Value)
{
	switch (Value)
	{
	case ETarnPlayerOutcome::None: return TEXT("None");
	case ETarnPlayerOutcome::Win: return TEXT("Win");
	case ETarnPlayerOutcome::Loss: return TEXT("Loss");
	case ETarnPlayerOutcome::Draw: return TEXT("Draw");
	case ETarnPlayerOutcome::Forfeit: return TEXT("Forfeit");
	case ETarnPlayerOutcome::Conceded: return TEXT("Conceded");
	case ETarnPlayerOutcome::NoContest: return TEXT("NoContest");
	}
	return TEXT("");
}

// Three of the four names contain "Player", so a search in the logs for that word also finds late
// joiners and reconnects.
const TCHAR* LexToString(ETarnJoinRole Value)
{
	switch (Value)
	{
	case ETarnJoinRole::Player: return TEXT("Player");
	case ETarnJoinRole::LateJoinPlayer: return TEXT("LateJoinPlayer");
	case ETarnJoinRole::Spectator: return TEXT("Spectator");
	case ETarnJoinRole::ReconnectPlayer: return TEXT("ReconnectPlayer");
	}
	return TEXT("");
}

const TCHAR* LexToString(ETarnSeriesFormat Value)
{
	switch (Value)
	{
	case ETarnSeriesFormat::Auto: return TEXT("Auto");
	case ETarnSeriesFormat::BestOf: return TEXT("BestOf");
	case ETarnSeriesFormat::PointsRace: return TEXT("PointsRace");
	case ETarnSeriesFormat::RoundRobin: return TEXT("RoundRobin");
	case ETarnSeriesFormat::SingleElim: return TEXT("SingleElim");
	}
	return TEXT("");
}

// RoundRobin is a series format too. The overloads keep the two apart in code, but their texts are
// equal.
const TCHAR* LexToString(ETarnRoomMapSelection Value)
{
	switch (Value)
	{
	case ETarnRoomMapSelection::First: return TEXT("First");
	case ETarnRoomMapSelection::Random: return TEXT("Random");
	case ETarnRoomMapSelection::RoundRobin: return TEXT("RoundRobin");
	}
	return TEXT("");
}

const TCHAR* LexToString(ETarnMetricsFormat Value)
{
	switch (Value)
	{
	case ETarnMetricsFormat::Json: return TEXT("Json");
	case ETarnMetricsFormat::Prometheus: return TEXT("Prometheus");
	case ETarnMetricsFormat::Both: return TEXT("Both");
	}
	return TEXT("");
}

// Success is the one name here that is not a refusal or failure, so a reader of the text can test
// for that single word.
const TCHAR* LexToString(ETarnAccountResult Value)
{
	switch (Value)
	{
	case ETarnAccountResult::Success: return TEXT("Success");
	case ETarnAccountResult::ServerOnly: return TEXT("ServerOnly");
	case ETarnAccountResult::InvalidInput: return TEXT("InvalidInput");
	case ETarnAccountResult::UnknownUser: return TEXT("UnknownUser");
	case ETarnAccountResult::WrongPassword: return TEXT("WrongPassword");
	case ETarnAccountResult::UserExists: return TEXT("UserExists");
	case ETarnAccountResult::Banned: return TEXT("Banned");
	case ETarnAccountResult::StorageError: return TEXT("StorageError");
	case ETarnAccountResult::TokenInvalid: return TEXT("TokenInvalid");
	}
	return TEXT("");
}
