// What the lobby does with its rooms' push lines: the instance entry's health and state, the
// recorded results, and the registry of disconnected players with the reconnect request it serves.
#include "TarnSessionSubsystem.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Misc/CString.h"
#include "Misc/ScopeLock.h"
#include "TarnControlFrame.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPartySubsystem.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnUnixTime.h"

namespace
{
// Both categories go to TarnLogEvent as its first argument and again as the bracketed prefix of
// the line text.
const TCHAR* const SessionCategoryPushHandling = TEXT("Session");
const TCHAR* const AssignCategoryPushHandling = TEXT("Assign");

// Digits form is 32 hex digits with no dashes or braces. Log lines and result keys here use it, so
// one id gives one text however the push line wrote it.
FString IdTextPushHandling(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Unreadable or missing text gives the zero Guid, so callers need just one test, IsValid.
FGuid ParseId(const FString& Text)
{
	FGuid Id;
	return FGuid::Parse(Text, Id) ? Id : FGuid();
}
}

// Returns the value of the first field whose key matches, ignoring case, or an empty string, so a
// missing field and an empty one look alike. The search starts at index 1 because part 0 is the
// verb. Split cuts at the first "=", so "reason=a=b" gives "a=b".
FString TarnFindPushField(const TArray<FString>& Parts, const FString& Key)
{
	for (int32 I = 1; I < Parts.Num(); ++I)
	{
		FString FieldKey, Value;
		if (Parts[I].Split(TEXT("="), &FieldKey, &Value) && FieldKey.Equals(Key, ESearchCase::IgnoreCase)) return Value;
	}
	return FString();
}

FString TarnFindLineField(const FString& Line, const FString& Key)
{
	FString Value;
	TarnFindControlField(Line, Key, Value);
	return Value;
}

// Applies one line to the lobby's state. HandlePushMessage posts it to the game thread after the
// token check, and a RESULT only once the journal holds it. DISCONNECT and RECONNECTED come before
// the room lookup because they touch just the reconnect registry and must work for a room that has
// no entry; the other verbs need one.
void UTarnSessionSubsystem::HandlePushLine(const FString& Line)
{
	TArray<FString> Parts;
	// Empty parts are culled, so a doubled or trailing ";" does no harm. Fewer than two parts
	// means there is no field to name an instance.
	Line.ParseIntoArray(Parts, TEXT(";"), true);
	if (Parts.Num() < 2) return;
	const FString Verb = Parts[0].TrimStartAndEnd();
	const FGuid Instance = ParseId(TarnFindPushField(Parts, TEXT("instance")));
	if (!Instance.IsValid()) return;

	if (Verb.Equals(TEXT("DISCONNECT"), ESearchCase::IgnoreCase))
	{
		const FGuid Player = ParseId(TarnFindPushField(Parts, TEXT("player")));
		// A missing field reads as 0, which FindReconnectEntry takes as an entry without expiry.
		const double Expires = FCString::Atod(*TarnFindPushField(Parts, TEXT("expires")));
		if (!Player.IsValid()) return;
		// Both fields are written each time, so a second DISCONNECT for a player replaces the
		// earlier room and expiry. ReconnectCount still grows: it counts registrations, not
		// waiting players.
		FTarnReconnectEntry& Entry = ReconnectEntries.Add(Player);
		Entry.InstanceId = Instance;
		Entry.ExpiresAt = Expires;
		++ReconnectCount;
		TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s player=%s instance=%s expires=%.0f"), SessionCategoryPushHandling, TEXT("ReconnectRegistered"), *IdTextPushHandling(Player),
			*IdTextPushHandling(Instance), Expires));
		return;
	}
	if (Verb.Equals(TEXT("RECONNECTED"), ESearchCase::IgnoreCase))
	{
		const FGuid Player = ParseId(TarnFindPushField(Parts, TEXT("player")));
		// DISCONNECT stores nothing under an invalid id, so a line without a readable player has
		// no entry of its making to remove. The event is logged either way.
		ReconnectEntries.Remove(Player);
		TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s player=%s"), SessionCategoryPushHandling, TEXT("Reconnected"), *IdTextPushHandling(Player)));
		return;
	}
	FTarnRoomInstance* Entry = RoomInstances.Find(Instance);
	if (!Entry) return;
	// This is the platform's running clock, not Unix time. Compare LastPushClock and ReadyClock
	// with it, and never with a reconnect entry's ExpiresAt.
	const double Now = FPlatformTime::Seconds();
	// Missing text reads as 0. For HEALTH and EVENT an equal version still passes: after version
	// 7, another 7 is applied again, while a 6 is dropped without refreshing LastPushClock.
	const int32 Version = FCString::Atoi(*TarnFindPushField(Parts, TEXT("version")));
	FTarnInstanceRecord& Record = Entry->Record;

	if (Verb.Equals(TEXT("HELLO"), ESearchCase::IgnoreCase))
	{
		// A greeting proves that the channel works and no more: the room's state and PushVersion
		// stay as they were.
		Entry->LastPushClock = Now;
		Entry->bPushHealth = true;
		TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s instance=%s mode=%s gamePort=%s healthPort=%s"), SessionCategoryPushHandling, TEXT("PushHello"), *IdTextPushHandling(Instance),
			*TarnFindPushField(Parts, TEXT("mode")), *TarnFindPushField(Parts, TEXT("gamePort")), *TarnFindPushField(Parts, TEXT("healthPort"))));
		return;
	}
	if (Verb.Equals(TEXT("BYE"), ESearchCase::IgnoreCase))
	{
		// Only the push flag drops. The state and LastPushClock are kept, and a later HELLO,
		// HEALTH or EVENT raises the flag again.
		Entry->bPushHealth = false;
		TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s instance=%s reason=%s"), SessionCategoryPushHandling, TEXT("PushBye"), *IdTextPushHandling(Instance),
			*TarnFindPushField(Parts, TEXT("reason"))));
		return;
	}
	if (Verb.Equals(TEXT("RESULT"), ESearchCase::IgnoreCase))
	{
		const int32 Winner = FCString::Atoi(*TarnFindPushField(Parts, TEXT("winner")));
		const int32 Rated = FCString::Atoi(*TarnFindPushField(Parts, TEXT("rated")));
		FGuid Match = ParseId(TarnFindPushField(Parts, TEXT("match")));
		// A line without a match id is the result of the match this room was given, so that
		// match's parties come back; the instance id stands in only when the room was given none.
		if (!Match.IsValid()) Match = Entry->HeldMatchId.IsValid() ? Entry->HeldMatchId : Entry->AckedMatchId;
		if (!Match.IsValid()) Match = Instance;
		// The match is over: the room may take the next one.
		if (Entry->HeldMatchId == Match) Entry->HeldMatchId = FGuid();
		Record.LastWinnerTeam = Winner;
		Record.bLastRated = Rated != 0;
		Entry->LastPushClock = Now;
		Entry->bResultReceived = true;
		// This key decides below whether the result is new, so it must be built after the
		// fallbacks have settled Match.
		Entry->LastResultKey = IdTextPushHandling(Match);
		// This stands before the duplicate check, so it runs for a repeated RESULT too.
		if (UTarnPartySubsystem* Parties = UTarnPartySubsystem::GetForGameInstance(GetGameInstance())) Parties->ReturnPartiesFromMatch(Match);
		FTarnSettlementJournal& Journal = SettlementJournal;
		// A resent RESULT gets here again, because RecordSettlementInJournal also answers true for
		// a key it already holds. This set keeps such a line from being counted twice.
		if (!Journal.RecordedMatchIds.Contains(Entry->LastResultKey))
		{
			Journal.RecordedMatchIds.Add(Entry->LastResultKey);
			// Bounded like the journal: well past its kept lines, the keys it still keeps.
			if (Journal.RecordedMatchIds.Num() > 3 * FTarnSettlementJournal::MaxKeptLines)
			{
				// RecordSettlementInJournal adds to JournaledMatchKeys under this lock, outside
				// the game thread's task, so the copy must hold it.
				FScopeLock Lock(&SettlementLock);
				Journal.RecordedMatchIds = Journal.JournaledMatchKeys;
				// The copied set may lack this key: a line without a match id is journaled under
				// its instance id but recorded here under the room's match.
				Journal.RecordedMatchIds.Add(Entry->LastResultKey);
			}
			++SettlementCount;
			TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s match=%s instance=%s winner=%d rated=%d changes=%s"), SessionCategoryPushHandling, TEXT("SettlementRecorded"),
				*Entry->LastResultKey, *IdTextPushHandling(Instance), Winner, Rated != 0 ? 1 : 0, *TarnFindPushField(Parts, TEXT("changes"))));
		}
		else
		{
			++DuplicateSettlementCount;
			TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s match=%s instance=%s"), SessionCategoryPushHandling, TEXT("SettlementDuplicate"), *Entry->LastResultKey,
				*IdTextPushHandling(Instance)));
		}
		return;
	}
	const bool bEvent = Verb.Equals(TEXT("EVENT"), ESearchCase::IgnoreCase);
	// HEALTH and EVENT share the code below and differ only in the final log line. Unknown verbs
	// end here silently.
	if (!bEvent && !Verb.Equals(TEXT("HEALTH"), ESearchCase::IgnoreCase)) return;
	// An older state report than one already seen says nothing new.
	if (Version < Entry->PushVersion) return;
	Entry->PushVersion = Version;
	Entry->LastPushClock = Now;
	Entry->bPushHealth = true;
	// An absent count leaves the last one standing, whereas "players=0" sets it to zero.
	const FString PlayersText = TarnFindPushField(Parts, TEXT("players"));
	if (!PlayersText.IsEmpty())
	{
		const int32 N = FCString::Atoi(*PlayersText);
		// The old count must still be in the record here. Going from 0 to 2 sets the flag, going
		// from 2 to 1 does not, and nothing in this method clears it.
		if (N > Record.CurrentPlayers && N > 0) Entry->bHadPlayers = true;
		Record.CurrentPlayers = N;
	}
	const FString State = TarnFindPushField(Parts, TEXT("state"));
	bool bChanged = false;
	// PLAYING is taken from any other state, so a room whose READY was never seen can go straight
	// from Spawning to Playing. READY counts only from Spawning or Playing; any other text changes
	// nothing.
	if (State.Equals(TEXT("PLAYING"), ESearchCase::IgnoreCase) && Record.State != ETarnInstanceState::Playing)
	{
		Record.State = ETarnInstanceState::Playing;
		Entry->bPlayed = true;
		bChanged = true;
	}
	else if (State.Equals(TEXT("READY"), ESearchCase::IgnoreCase) && Record.State == ETarnInstanceState::Spawning)
	{
		Record.State = ETarnInstanceState::Ready;
		Entry->ReadyClock = Now;
		bChanged = true;
		TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s instance=%s players=%d version=%d"), SessionCategoryPushHandling, TEXT("PushReady"), *IdTextPushHandling(Instance),
			Record.CurrentPlayers, Version));
	}
	else if (State.Equals(TEXT("READY"), ESearchCase::IgnoreCase) && Record.State == ETarnInstanceState::Playing)
	{
		// The room is back from a match. ReadyClock keeps the time it first became ready, and
		// EmptySince returns to -1.0.
		Record.State = ETarnInstanceState::Ready;
		Entry->EmptySince = -1.0;
		bChanged = true;
	}
	// Listeners hear of real transitions only, not of each repeated report, and the record already
	// holds the new state when they do.
	if (bChanged)
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GetGameInstance()))
			Events->OnInstanceStateChanged.Broadcast(Instance, Record.State, ETarnCloseReason::None);
	if (bEvent)
		TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s instance=%s to=%s reason=%s version=%d"), SessionCategoryPushHandling, TEXT("PushEvent"), *IdTextPushHandling(Instance), *State,
			*TarnFindPushField(Parts, TEXT("reason")), Version));
}

// Expiry is checked on lookup, so this call may delete the entry. With ExpiresAt 1000 the entry
// still serves at second 1000 and is dropped at 1001; zero or less does not expire. On false
// OutInstanceId is left untouched. A hit keeps the entry, which RECONNECTED removes later.
bool UTarnSessionSubsystem::FindReconnectEntry(const FGuid& PlayerId, FGuid& OutInstanceId)
{
	const FTarnReconnectEntry* Entry = ReconnectEntries.Find(PlayerId);
	if (!Entry) return false;
	if (Entry->ExpiresAt > 0.0 && Entry->ExpiresAt < static_cast<double>(TarnNowUnixSeconds()))
	{
		// Entry points into the map and must not be read after this.
		ReconnectEntries.Remove(PlayerId);
		TarnLogEvent(SessionCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s player=%s"), SessionCategoryPushHandling, TEXT("ReconnectExpired"), *IdTextPushHandling(PlayerId)));
		return false;
	}
	OutInstanceId = Entry->InstanceId;
	return true;
}

void ATarnPlayerController::ServerReconnect()
{
	// The throttle is asked first, so it also sees requests made after an assignment. The flag is
	// set only on success, so a refused player can ask again.
	if (!CheckRpcThrottle(TEXT("reconnect"), 2.0f) || bReconnectAssigned) return;
	if (GetNetMode() == NM_Client) return;
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this);
	if (!Session) return;
	const ATarnPlayerState* State = GetTarnPlayerState();
	if (!State || !State->TarnPlayerId.IsValid())
	{
		TarnLogEvent(AssignCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s reason=no_player_id"), AssignCategoryPushHandling, TEXT("ReconnectRejected")));
		return;
	}
	// The id comes from the server's own player state, not from the request, so a caller can only
	// reclaim its own place.
	const FGuid Player = State->TarnPlayerId;
	FGuid Instance;
	if (!Session->FindReconnectEntry(Player, Instance))
	{
		TarnLogEvent(AssignCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s player=%s reason=no_entry"), AssignCategoryPushHandling, TEXT("ReconnectRejected"), *IdTextPushHandling(Player)));
		return;
	}
	FTarnInstanceRecord Record;
	// A reconnect entry can outlast its match, so the room must still be known and Playing; one
	// that has gone back to Ready is refused.
	if (!Session->GetInstance(Instance, Record) || Record.State != ETarnInstanceState::Playing)
	{
		TarnLogEvent(AssignCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s instance=%s reason=not_playing"), AssignCategoryPushHandling, TEXT("ReconnectRejected"), *IdTextPushHandling(Instance)));
		return;
	}
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// Loopback stands in when the settings are missing or leave the field empty, which suits only
	// a client on the same machine.
	const FString Address = Settings && !Settings->PublicAddress.IsEmpty() ? Settings->PublicAddress : FString(TEXT("127.0.0.1"));
	const FString Lobby = Settings && !Settings->LobbyAddress.IsEmpty() ? Settings->LobbyAddress : FString(TEXT("127.0.0.1:57200"));
	const FGuid TraceId = FGuid::NewGuid();
	// The token is made for the same room, player and role that the client is sent below. It is
	// kept out of the log line.
	const FString Token = Session->CreateJoinToken(Instance, Player, ETarnJoinRole::ReconnectPlayer, -1);
	TarnLogEvent(AssignCategoryPushHandling, FString::Printf(TEXT("[%s] event=%s player=%s instance=%s port=%d"), AssignCategoryPushHandling, TEXT("ReconnectAssigned"), *IdTextPushHandling(Player), *IdTextPushHandling(Instance),
		Record.GamePort));
	bReconnectAssigned = true;
	UE::Net::CallRemote<&ATarnPlayerController::ClientReceiveAssignment>(this, TEXT("ClientReceiveAssignment"), Address, Record.GamePort, Instance, Lobby, TraceId, -1,
		ETarnJoinRole::ReconnectPlayer, Token);
}
