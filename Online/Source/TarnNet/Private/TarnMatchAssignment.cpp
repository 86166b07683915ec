// Carrying a formed match to its room: the SETMATCH assignment and its acknowledgement, the wait
// for a freshly spawned room, the hand-off to the players' ready checks and the rejections.
// Also the matcher's start.
#include "TarnCoreTicker.h"
#include "TarnErrorCodes.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPartySubsystem.h"
#include "TarnPlayerController.h"
#include "TarnSessionSubsystem.h"
#include "TarnWorldReady.h"

#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"

#include <cmath>

namespace
{
const TCHAR* const MatchCategory = TEXT("Match");
const TCHAR* const SessionCategoryMatchAssignment = TEXT("Session");

void LogMatch(const FString& Line) { TarnLogEvent(MatchCategory, Line); }
void LogSessionMatchAssignment(const FString& Line) { TarnLogEvent(SessionCategoryMatchAssignment, Line); }

FString DigitsMatchAssignment(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Queues the room's SETMATCH; its answer comes back to the service while the service lives.
void QueueSetMatch(UTarnSessionSubsystem& Session, const FGuid& InstanceId, int32 HealthPort, const FGuid& MatchId)
{
	const TWeakObjectPtr<UTarnSessionSubsystem> WeakSession(&Session);
	Session.QueueControlCommand(HealthPort, FString::Printf(TEXT("SETMATCH;match=%s"), *DigitsMatchAssignment(MatchId)), [WeakSession, InstanceId, MatchId](bool bOk) {
		if (UTarnSessionSubsystem* Self = WeakSession.Get())
		{
			Self->HandleMatchAck(InstanceId, MatchId, bOk);
		}
	});
}
}

// True means that the command was queued, not that the room has answered; the answer arrives later
// through HandleMatchAck. ChooseRoom calls this for the first send and ProcessPendingMatches calls
// it again for each retry. A retry passes the check on the held match because the room already
// holds the same id.
bool UTarnSessionSubsystem::AssignMatchToInstance(const FGuid& InstanceId, const FGuid& MatchId)
{
	FTarnRoomInstance* Entry = RoomInstances.Find(InstanceId);
	if (!Entry || Entry->Record.State == ETarnInstanceState::Closed || !MatchId.IsValid())
	{
		return false;
	}
	// A second SETMATCH would replace the first match in the room and strand its players.
	if (Entry->HeldMatchId.IsValid() && Entry->HeldMatchId != MatchId)
	{
		LogSessionMatchAssignment(FString::Printf(TEXT("[%s] event=%s instance=%s match=%s held=%s"), SessionCategoryMatchAssignment, TEXT("MatchAssignRefused"),
			*DigitsMatchAssignment(InstanceId), *DigitsMatchAssignment(MatchId), *DigitsMatchAssignment(Entry->HeldMatchId)));
		return false;
	}
	// Holding the id reserves the room: ChooseRoom and ClaimWarmInstance both pass over an entry
	// whose HeldMatchId is valid.
	Entry->HeldMatchId = MatchId;
	QueueSetMatch(*this, InstanceId, Entry->Record.HealthPort, MatchId);
	Entry->LastResultKey = DigitsMatchAssignment(MatchId);
	Entry->bMatchAcked = false;
	Entry->MatchAckTime = 0.0;
	// The id is written when the command is sent, so it names the match whose answer is expected.
	// Only bMatchAcked tells that the answer has come, which is why ProcessPendingMatches tests
	// both.
	Entry->AckedMatchId = MatchId;
	// A warm room can also be picked as an ordinary ready room. Marking it claimed here keeps
	// ClaimWarmInstance from handing it out a second time.
	if (Entry->bWarm)
	{
		Entry->bClaimed = true;
	}
	LogSessionMatchAssignment(FString::Printf(TEXT("[%s] event=%s instance=%s match=%s warm=%d"), SessionCategoryMatchAssignment, TEXT("MatchAssignedToInstance"), *DigitsMatchAssignment(InstanceId),
		*DigitsMatchAssignment(MatchId), Entry->bWarm ? 1 : 0));
	return true;
}

// An invalid InstanceId searches all rooms for the match. In either case a room is released only
// if it still holds exactly this match, so a late release cannot free a room that has since taken
// another one.
void UTarnSessionSubsystem::ReleaseInstanceMatch(const FGuid& InstanceId, const FGuid& MatchId)
{
	// A room without a match holds an invalid id, so an invalid MatchId would compare equal to
	// every idle room and log a release for each.
	if (!MatchId.IsValid()) return;
	for (TPair<FGuid, FTarnRoomInstance>& Pair : RoomInstances)
	{
		if ((InstanceId.IsValid() && Pair.Key != InstanceId) || Pair.Value.HeldMatchId != MatchId) continue;
		Pair.Value.HeldMatchId = FGuid();
		LogSessionMatchAssignment(FString::Printf(TEXT("[%s] event=%s instance=%s match=%s"), SessionCategoryMatchAssignment, TEXT("MatchReleased"), *DigitsMatchAssignment(Pair.Key),
			*DigitsMatchAssignment(MatchId)));
	}
}

// Takes the first warm room that fits and marks it claimed before returning, so the next call
// cannot choose it again. On failure the outputs stay at an invalid id and port 0.
bool UTarnSessionSubsystem::ClaimWarmInstance(const FString& Mode, int32 Capacity, const FGuid& MatchId, FGuid& OutInstanceId, int32& OutGamePort)
{
	OutInstanceId = FGuid();
	OutGamePort = 0;
	for (auto& Pair : RoomInstances)
	{
		FTarnRoomInstance& Entry = Pair.Value;
		const FTarnInstanceRecord& Record = Entry.Record;
		// The room must be ready, unclaimed, without a match and empty of both present and
		// reserved players. A Capacity below 1 accepts a room of any size; otherwise the size must
		// be equal, so a request for 4 seats does not take a room of 6.
		if (!Entry.bWarm || Entry.bClaimed || Entry.HeldMatchId.IsValid() || Record.State != ETarnInstanceState::Ready || Record.CurrentPlayers != 0 || Record.ReservedPlayers != 0
			|| !Record.Mode.Equals(Mode, ESearchCase::IgnoreCase) || (Capacity >= 1 && Record.MaxPlayers != Capacity))
		{
			continue;
		}
		Entry.bClaimed = true;
		OutInstanceId = Record.InstanceId;
		OutGamePort = Record.GamePort;
		// Without a valid match id the room is only claimed and no SETMATCH is sent. With one, the
		// same acknowledgement fields are reset as in AssignMatchToInstance, because the pending
		// match will wait on them.
		if (MatchId.IsValid())
		{
			Entry.HeldMatchId = MatchId;
			Entry.bMatchAcked = false;
			Entry.MatchAckTime = 0.0;
			Entry.AckedMatchId = MatchId;
			QueueSetMatch(*this, Record.InstanceId, Record.HealthPort, MatchId);
		}
		LogSessionMatchAssignment(FString::Printf(TEXT("[%s] event=%s instance=%s port=%d mode=%s capacity=%d match=%s"), SessionCategoryMatchAssignment, TEXT("WarmClaimed"),
			*DigitsMatchAssignment(Record.InstanceId), Record.GamePort, *Mode, Record.MaxPlayers, *DigitsMatchAssignment(MatchId)));
		return true;
	}
	return false;
}

// --- The matcher's side.

void UTarnMatcherSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// Listen and standalone servers match their players too; the start itself turns a network
	// client away, and the tick does so for a world that becomes one later.
	StartWhenWorldReady(*this, &UTarnMatcherSubsystem::StartMatcher);
}

void UTarnMatcherSubsystem::StartMatcher(UWorld* InWorld)
{
	const UWorld* World = InWorld ? InWorld : GetWorld();
	if (!World || World->GetNetMode() == NM_Client)
	{
		return;
	}
	Dimensions = TarnMakeDefaultMatchDimensions();
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// The interval never drops below 0.2 seconds, whatever the settings say; without settings the
	// matcher ticks once a second.
	const float Interval = Settings ? FMath::Max(Settings->MatchTickSeconds, 0.2f) : 1.f;
	// The old ticker goes first, so that a repeated start does not leave two of them running the
	// queue.
	TarnRemoveCoreTicker(MatcherTickerHandle);
	MatcherTickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UTarnMatcherSubsystem::TickMatcher), Interval);
}

// Every path returns true, since a core ticker that returns false is removed. A tick that finds no
// world therefore just waits for the next one.
bool UTarnMatcherSubsystem::TickMatcher(float /*DeltaTime*/)
{
	const UWorld* World = GetWorld();
	if (!World || World->GetNetMode() == NM_Client)
	{
		return true;
	}
	if (!bReadyLogged)
	{
		bReadyLogged = true;
		const UTarnNetSettings* Settings = UTarnNetSettings::Get();
		LogMatch(FString::Printf(TEXT("[%s] event=%s dimensions=%d modeConfigs=%d teamSize2v2=%d teamSize5v5=%d"), MatchCategory, TEXT("MatcherReady"), Dimensions.Num(),
			Settings ? Settings->ModeConfigs.Num() : 0, Settings ? Settings->GetTeamSizeForMode(TEXT("2v2")) : 1, Settings ? Settings->GetTeamSizeForMode(TEXT("5v5")) : 1));
	}
	// Expired entries leave before any matching. Pending matches are handled before new ones are
	// formed, so a match formed in this tick gets its first look in a later one.
	ExpireQueue();
	ProcessPendingMatches();
	MatchTwoTeamModes();
	PackMultiTeamModes();
	// Announced at most once a tick, with the length after both passes.
	if (Queue.Num() != LastQueueCount)
	{
		LastQueueCount = Queue.Num();
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance())) Events->OnQueueChanged.Broadcast(LastQueueCount);
	}
	return true;
}

// Drops a pending match for good: its room is released for other matches, listeners are told, and
// each player still connected receives the error. The entries are not put back into the queue.
void UTarnMatcherSubsystem::RejectPendingMatch(int32 Index, int32 Code, const FString& Reason)
{
	if (!PendingMatches.IsValidIndex(Index))
	{
		return;
	}
	// A copy is needed because RemoveAt destroys the element. Removing it before the broadcast
	// also means that a listener reaching back into the matcher no longer finds the rejected
	// match.
	const FTarnPendingMatch Match = PendingMatches[Index];
	PendingMatches.RemoveAt(Index);
	if (UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(GetGameInstance())) Session->ReleaseInstanceMatch(Match.InstanceId, Match.MatchId);
	LogMatch(FString::Printf(TEXT("[%s] event=%s match=%s reason=%s code=%s"), MatchCategory, TEXT("MatchRejected"), *DigitsMatchAssignment(Match.MatchId), *Reason,
		*TarnErrorCodeName(Code)));
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance()))
	{
		Events->OnMatchFailed.Broadcast(Code, Reason);
	}
	for (const FTarnQueueEntry& Entry : Match.Entries)
	{
		if (ATarnPlayerController* Controller = Entry.Controller.Get())
		{
			Controller->SendClientError(Code, Reason);
		}
	}
}

namespace
{
// Keeps the match's players together under its id, starts the parties' match and remembers
// who met whom.
void RegisterFoundMatch(UTarnMatcherSubsystem& Matcher, const FGuid& MatchId, const TArray<ATarnPlayerController*>& Live)
{
	// An invalid id would gather the players of unrelated matches under one shared key.
	if (!MatchId.IsValid())
	{
		return;
	}
	// This reference points into the map and would dangle if the map grew, so the list is filled
	// before the calls into other code below.
	TArray<TWeakObjectPtr<ATarnPlayerController>>& Players = Matcher.ReadyCheckPlayers.FindOrAdd(MatchId);
	TArray<APlayerController*> Controllers;
	for (ATarnPlayerController* Controller : Live)
	{
		Players.Add(Controller);
		Controllers.Add(Controller);
	}
	if (UTarnPartySubsystem* Parties = UTarnPartySubsystem::GetForGameInstance(Matcher.GetGameInstance()))
	{
		Parties->BeginPartyMatches(MatchId, Controllers);
	}
	Matcher.RecordRecentOpponents(Live);
}
}

// Takes each pending match as far as its room allows: first the acknowledgement if one is awaited,
// then the room's Ready state, then a count of the players still there, and at last the ready
// checks. A match that must wait stays in the list for the next tick; the others leave it by
// rejection or hand-off.
void UTarnMatcherSubsystem::ProcessPendingMatches()
{
	if (PendingMatches.Num() == 0)
	{
		return;
	}
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const double Now = FPlatformTime::Seconds();
	const double InstanceWait = Settings ? FMath::Max<double>(Settings->MatchInstanceWaitSeconds, 10.0) : 90.0;
	// With the fallback values of 5 seconds and 2 retries, SETMATCH goes out at the start and
	// again after about 5 and 10 seconds. The match is rejected after about 15, each step falling
	// on the first tick past its limit.
	const double AckTimeout = Settings ? FMath::Max<double>(Settings->SetMatchAckTimeoutSeconds, 0.5) : 5.0;
	const int32 Retries = Settings ? FMath::Clamp(Settings->SetMatchAckRetryCount, 0, 10) : 2;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(GetGameInstance());
	UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance());

	// Running from the back keeps the indices still to be visited valid when the current match is
	// removed.
	for (int32 Index = PendingMatches.Num() - 1; Index >= 0; --Index)
	{
		// The reference dies as soon as RejectPendingMatch removes the element, so each rejection
		// below must be followed by leaving this pass of the loop.
		FTarnPendingMatch& Match = PendingMatches[Index];
		const FTarnRoomInstance* Entry = Session ? Session->RoomInstances.Find(Match.InstanceId) : nullptr;
		// A missing session service ends here too, which is why Session can be used without a
		// check further down.
		if (!Entry)
		{
			RejectPendingMatch(Index, 6003, TEXT("instance lost"));
			continue;
		}
		// A copy, because Entry points into the room map and the calls below may change that map;
		// the ready checks at the end still need the record.
		const FTarnInstanceRecord Record = Entry->Record;
		if (Match.bAwaitingSetMatchAck)
		{
			// Once acknowledged, the match goes on to the state checks in the same tick.
			if (Entry->bMatchAcked && Entry->AckedMatchId == Match.MatchId)
			{
				Match.bAwaitingSetMatchAck = false;
				LogMatch(FString::Printf(TEXT("[%s] event=%s match=%s instance=%s"), MatchCategory, TEXT("MatchAckReady"), *DigitsMatchAssignment(Match.MatchId),
					*DigitsMatchAssignment(Match.InstanceId)));
			}
			else
			{
				// LastSetMatchSentAt stays 0 until the first retry, so the first wait counts from
				// the creation of the match.
				const double Last = Match.LastSetMatchSentAt > 0.0 ? Match.LastSetMatchSentAt : Match.CreatedAt;
				if (Now - Last > AckTimeout)
				{
					// The attempts are tested first, so no further command is sent once they are
					// used up. The assignment itself fails if the room has closed or holds another
					// match, and that ends the match as well.
					if (Match.SetMatchAttempts >= Retries || !Session->AssignMatchToInstance(Match.InstanceId, Match.MatchId))
					{
						RejectPendingMatch(Index, 6001, TEXT("setmatch ack timeout"));
					}
					else
					{
						Match.LastSetMatchSentAt = Now;
						++Match.SetMatchAttempts;
						LogMatch(FString::Printf(TEXT("[%s] event=%s match=%s instance=%s attempt=%d/%d"), MatchCategory, TEXT("MatchAckRetry"),
							*DigitsMatchAssignment(Match.MatchId), *DigitsMatchAssignment(Match.InstanceId), Match.SetMatchAttempts, Retries));
					}
				}
				continue;
			}
		}
		if (Record.State == ETarnInstanceState::Closed)
		{
			RejectPendingMatch(Index, 6003, TEXT("instance closed before ready"));
			continue;
		}
		if (Record.State != ETarnInstanceState::Ready)
		{
			// The limit counts from the creation of the match, so time spent waiting for an
			// acknowledgement is part of it.
			if (Now - Match.CreatedAt > InstanceWait)
			{
				Session->CloseInstance(Match.InstanceId, ETarnCloseReason::StartupTimeout);
				RejectPendingMatch(Index, 6003, TEXT("instance startup timeout"));
			}
			continue;
		}

		// The room is ready: hand the match to its players.
		const bool bTwoTeams = Match.TeamCount < 3;
		if (bTwoTeams)
		{
			LogMatch(FString::Printf(TEXT("[%s] event=%s match=%s instance=%s players=%d teamSize=%d bots=%d waited=%.1fs"), MatchCategory,
				TEXT("MatchPendingReady"), *DigitsMatchAssignment(Match.MatchId), *DigitsMatchAssignment(Match.InstanceId), Match.Entries.Num(), Match.TeamSize, Match.BotCount,
				Now - Match.CreatedAt));
		}
		TArray<ATarnPlayerController*> Live;
		double SumA = 0.0;
		double SumB = 0.0;
		// The sums depend on the order in which FormTwoTeamMatch stores the entries: the first
		// HumansA belong to team A, the rest to team B. They are used for two-team matches only.
		for (int32 EntryIndex = 0; EntryIndex < Match.Entries.Num(); ++EntryIndex)
		{
			const FTarnQueueEntry& Queued = Match.Entries[EntryIndex];
			if (ATarnPlayerController* Controller = Queued.Controller.Get())
			{
				Live.Add(Controller);
			}
			(EntryIndex < Match.HumansA ? SumA : SumB) += Queued.Elo;
		}
		// Bots are not waited for: a match of two against two with three humans and one bot needs
		// 3 live players. Three teams of two need all 6.
		const int32 Needed = bTwoTeams ? Match.HumansA + Match.HumansB : Match.TeamCount * Match.TeamSize;
		if (Live.Num() < Needed)
		{
			RejectPendingMatch(Index, 6009, TEXT("player left before ready"));
			continue;
		}
		// The players are registered before the broadcast and the ready checks, so that code
		// reached from either finds them under the match id.
		RegisterFoundMatch(*this, Match.MatchId, Live);
		if (Events)
		{
			Events->OnMatchFound.Broadcast(Match.MatchId, Match.Mode);
		}
		const FGuid TraceId = FGuid::NewGuid();
		if (bTwoTeams)
		{
			// The floor of 1 avoids a division by zero when a side has no humans; its average is
			// then 0.
			const double AverageA = SumA / FMath::Max(Match.HumansA, 1);
			const double AverageB = SumB / FMath::Max(Match.HumansB, 1);
			// Team A's Elo expectation: 400 points make a factor of ten.
			const double Expected = 1.0 / (1.0 + std::pow(10.0, (AverageB - AverageA) * 0.0025));
			// For averages of 1500 and 1600 the exponent is 0.25 and the expectation about 0.36,
			// so the match counts as low quality. The band from 0.4 to 0.6 allows a gap of about
			// 70 points. The flag only goes into the log line.
			const bool bLowQuality = Expected < 0.4 || Expected > 0.6;
			double Oldest = Now;
			for (const FTarnQueueEntry& Queued : Match.Entries)
			{
				Oldest = FMath::Min(Oldest, Queued.EnqueuedAt);
			}
			LogMatch(FString::Printf(
				TEXT("[%s] event=%s trace=%s match=%s teamSize=%d bots=%d players=%d avgA=%.0f avgB=%.0f mode=%s winrate=%.2f waitMs=%.0f lowQuality=%d instance=%s"),
				MatchCategory, TEXT("MatchFound"), *DigitsMatchAssignment(TraceId), *DigitsMatchAssignment(Match.MatchId), Match.TeamSize, Match.BotCount, Live.Num(), AverageA, AverageB,
				*Match.Mode, Expected, (Now - Oldest) * 1000.0, bLowQuality ? 1 : 0, *DigitsMatchAssignment(Match.InstanceId)));
		}
		else
		{
			LogMatch(FString::Printf(TEXT("[%s] event=%s trace=%s match=%s teamSize=%d teamCount=%d players=%d mode=%s instance=%s"), MatchCategory,
				TEXT("MatchFound"), *DigitsMatchAssignment(TraceId), *DigitsMatchAssignment(Match.MatchId), Match.TeamSize, Match.TeamCount, Live.Num(), *Match.Mode,
				*DigitsMatchAssignment(Match.InstanceId)));
		}
		// The ready checks may reach back into the matcher: work from a copy.
		const FTarnPendingMatch HandedOff = Match;
		// From here on Match no longer refers to this match; only HandedOff and Record may be
		// used.
		PendingMatches.RemoveAt(Index);
		for (const FTarnQueueEntry& Queued : HandedOff.Entries)
		{
			// The controllers are looked up again through their weak pointers, since one may have
			// gone during the calls above or during an earlier player's ready check.
			if (ATarnPlayerController* Controller = Queued.Controller.Get())
			{
				Controller->StartReadyCheck(Record, HandedOff.MatchId, TraceId, Queued.Team);
			}
		}
	}
}
