// The matcher's passes that turn queued players into pending matches: up to eight two-team
// matches a tick from the chosen plans, and one match of three or more teams from a packing.
// Either way the players leave the queue first and the match then needs a room: a ready room
// with enough free places, a claimed warm room, or a room spawned for it.
#include "TarnMatcherSubsystem.h"

#include "Engine/GameInstance.h"
#include "HAL/PlatformTime.h"
#include "TarnEventLog.h"
#include "TarnEventsSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnSessionSubsystem.h"

#include <utility>

namespace
{
const TCHAR* const MatchCategoryMatchForming = TEXT("Match");

void LogMatchMatchForming(const FString& Line) { TarnLogEvent(MatchCategoryMatchForming, Line); }

FString IdTextMatchForming(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

FString NameOf(const FTarnQueueEntry& Entry)
{
	// The queue holds its controllers weakly, so a player may be gone by the time the line is
	// written.
	const ATarnPlayerController* Controller = Entry.Controller.Get();
	return Controller ? Controller->GetName() : FString(TEXT("None"));
}

// Where a formed match went.
struct FRoomChoice
{
	enum EKind
	{
		ReadyRoom,
		WarmRoom,
		Spawned,
		SpawnFailed,
		NoServer
	};
	// Starting from NoServer lets ChooseRoom return early at any point and still report that there
	// is no room.
	EKind Kind = NoServer;
	FGuid InstanceId;
	int32 Port = 0;
	// Passed to SpawnInstance for its error text, and read by the callers only for SpawnFailed.
	FString Error;
};

// A match with bots always needs a room started with its bot count, so it takes neither a
// running room nor a warm one. A ready room takes a match only of its own mode and size (a room
// of other seats would never start it) and only while it holds no other match.
FRoomChoice ChooseRoom(UTarnSessionSubsystem* Session, const FString& Mode, int32 Required, int32 Bots, int32 TeamCount, const FGuid& MatchId)
{
	FRoomChoice Choice;
	if (!Session) return Choice;
	if (Bots == 0)
		for (const TPair<FGuid, FTarnRoomInstance>& Pair : Session->RoomInstances)
		{
			const FTarnInstanceRecord& Record = Pair.Value.Record;
			// As the size must equal Required, the free places suffice only if nobody is present
			// or reserved. A room of 4 with one reservation has 3 free and is passed over.
			if (Record.State != ETarnInstanceState::Ready || Pair.Value.HeldMatchId.IsValid() || !Record.Mode.Equals(Mode, ESearchCase::IgnoreCase) || Record.MaxPlayers != Required
				|| FMath::Max(0, Record.MaxPlayers - Record.ReservedPlayers - Record.CurrentPlayers) < Required)
				continue;
			// The assignment can still refuse a room, in which case the search goes on. On success
			// the room holds the match and SETMATCH is queued, so the caller must record a pending
			// match that waits for the answer.
			if (!Session->AssignMatchToInstance(Record.InstanceId, MatchId)) continue;
			Choice.Kind = FRoomChoice::ReadyRoom;
			Choice.InstanceId = Record.InstanceId;
			Choice.Port = Record.GamePort;
			return Choice;
		}
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// With automatic spawning off, warm rooms are not used either; only a running ready room can
	// then take a match.
	if (!Settings || !Settings->bAutoSpawnForMatch) return Choice;
	// The claim writes the instance and port into Choice and sends SETMATCH itself, since it is
	// given a valid match id.
	if (Bots == 0 && Session->ClaimWarmInstance(Mode, Required, MatchId, Choice.InstanceId, Choice.Port))
	{
		Choice.Kind = FRoomChoice::WarmRoom;
		return Choice;
	}
	Choice.Kind = Session->SpawnInstance(Mode, Choice.InstanceId, Choice.Port, Choice.Error, Required, Bots, MatchId, TeamCount, false, FString())
		? FRoomChoice::Spawned
		: FRoomChoice::SpawnFailed;
	return Choice;
}

void RaiseMatchFailed(UGameInstance* GameInstance, int32 Code, const FString& Reason)
{
	if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::GetForGameInstance(GameInstance)) Events->OnMatchFailed.Broadcast(Code, Reason);
}

// Takes the entries out of the queue, keeping the order of the rest.
void RemoveFromQueue(TArray<FTarnQueueEntry>& Queue, TArray<int32> Indices)
{
	// Sorting and then removing from the back keeps the smaller indices valid. To take 1 and 3
	// out, 3 goes first; the other way round, the entry at 3 would already have moved to 2. The
	// indices must be distinct. The list is passed by value, so the caller's own order is
	// untouched.
	Indices.Sort();
	for (int32 K = Indices.Num() - 1; K >= 0; --K) Queue.RemoveAt(Indices[K]);
}

// Empties the caller's Entries, so anything needed from them must be read beforehand. The bot and
// human counts are not set here; FormTwoTeamMatch adds them afterwards.
FTarnPendingMatch MakePending(const FGuid& MatchId, const FRoomChoice& Room, const FString& Mode, int32 TeamSize, int32 TeamCount, TArray<FTarnQueueEntry>&& Entries,
	double Now)
{
	FTarnPendingMatch Pending;
	Pending.MatchId = MatchId;
	Pending.InstanceId = Room.InstanceId;
	Pending.Mode = Mode;
	Pending.TeamSize = TeamSize;
	Pending.TeamCount = TeamCount;
	// A spawned room knows its match from its command line; the others were sent SETMATCH.
	Pending.bAwaitingSetMatchAck = Room.Kind != FRoomChoice::Spawned;
	Pending.SetMatchAttempts = 0;
	// Zero means no retry yet: ProcessPendingMatches then measures the first wait from CreatedAt.
	Pending.LastSetMatchSentAt = 0.0;
	Pending.Entries = std::move(Entries);
	Pending.CreatedAt = Now;
	return Pending;
}

// The distinct modes of the queue, ignoring case, in order of first occurrence.
TArray<FString> QueuedModes(const TArray<FTarnQueueEntry>& Queue)
{
	TArray<FString> Modes;
	for (const FTarnQueueEntry& Entry : Queue)
		if (!Modes.ContainsByPredicate([&Entry](const FString& Mode) { return Mode.Equals(Entry.Mode, ESearchCase::IgnoreCase); })) Modes.Add(Entry.Mode);
	return Modes;
}

const FTarnModeConfig* FirstModeConfig(const UTarnNetSettings& Settings, const FString& Mode)
{
	// Null if no configuration has this mode. Otherwise the pointer leads into the settings' own
	// array, and of several entries for one mode the first wins.
	return Settings.ModeConfigs.FindByPredicate([&Mode](const FTarnModeConfig& Config) { return Config.Mode.Equals(Mode, ESearchCase::IgnoreCase); });
}
}

void UTarnMatcherSubsystem::MatchTwoTeamModes()
{
	if (Queue.Num() < 2) return;
	const double Now = FPlatformTime::Seconds();
	// The modes stay as they were at the start while matches leave the queue.
	const TArray<FString> Modes = QueuedModes(Queue);
	for (int32 Made = 0; Made < 8;)
	{
		FTarnMatchProposal Plan;
		if (!PlanTwoTeamMatch(Modes, Now, Plan))
		{
			// The line appears at most once in ten seconds, and not when the matches just made
			// have emptied the queue.
			if (Queue.Num() > 0 && Now - LastWaitingLogTime > 10.0)
			{
				LastWaitingLogTime = Now;
				LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s queue=%d modes=%d"), MatchCategoryMatchForming, TEXT("Waiting"), Queue.Num(), Modes.Num()));
			}
			return;
		}
		// A match that finds no room ends the pass; the next tick starts afresh.
		if (!FormTwoTeamMatch(Plan, Now)) return;
		++Made;
	}
}

// The plan's indices refer to the queue as it is now, so a plan must be used before anything else
// changes the queue, and only once. Returns false if no room was found, by which time the players
// have already left the queue.
bool UTarnMatcherSubsystem::FormTwoTeamMatch(const FTarnMatchProposal& Plan, double Now)
{
	TArray<FTarnQueueEntry> Entries;
	FString TeamText[2];
	double Sum[2] = {0.0, 0.0};
	const FTarnMatchSide* Sides[2] = {&Plan.SideA, &Plan.SideB};
	// The entries are copied before the queue is cut, side A first and then side B.
	// ProcessPendingMatches relies on that order to tell the teams apart.
	for (int32 Team = 0; Team < 2; ++Team)
		for (int32 Index : Sides[Team]->QueueIndices)
		{
			FTarnQueueEntry& Copy = Entries.Add_GetRef(Queue[Index]);
			// The team is set on the copy, which travels with the pending match and supplies the
			// number given to StartReadyCheck.
			Copy.Team = Team;
			Sum[Team] += Copy.Elo;
			TeamText[Team] += FString::Printf(TEXT("%s(%d) "), *NameOf(Copy), Copy.Elo);
		}
	TArray<int32> Taken = Plan.SideA.QueueIndices;
	Taken.Append(Plan.SideB.QueueIndices);
	RemoveFromQueue(Queue, Taken);

	const int32 HumansA = Plan.SideA.QueueIndices.Num();
	const int32 HumansB = Plan.SideB.QueueIndices.Num();
	LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s teamSize=%d humansA=%d humansB=%d bots=%d teamA=[%s] teamB=[%s] avgA=%.0f avgB=%.0f"), MatchCategoryMatchForming, TEXT("MatchTeams"),
		Plan.TeamSize, HumansA, HumansB, Plan.Bots, *TeamText[0], *TeamText[1], Sum[0] / FMath::Max(HumansA, 1), Sum[1] / FMath::Max(HumansB, 1)));

	// Counts seats, not humans: teams of two need 4 places even if one of them is filled by a bot.
	const int32 Required = 2 * Plan.TeamSize;
	// The id must exist before the room is chosen, because ChooseRoom already passes it to the
	// room.
	const FGuid MatchId = FGuid::NewGuid();
	const FGuid TraceId = FGuid::NewGuid();
	const FRoomChoice Room = ChooseRoom(UTarnSessionSubsystem::GetForGameInstance(GetGameInstance()), Plan.Mode, Required, Plan.Bots, 2, MatchId);
	// Read now, because Entries is moved into the pending match below.
	const int32 Players = Entries.Num();
	switch (Room.Kind)
	{
	case FRoomChoice::ReadyRoom:
	case FRoomChoice::WarmRoom:
	case FRoomChoice::Spawned:
	{
		// The reference is valid only until PendingMatches next changes, so the remaining fields
		// are filled in at once.
		FTarnPendingMatch& Pending = PendingMatches.Add_GetRef(MakePending(MatchId, Room, Plan.Mode, Plan.TeamSize, 2, std::move(Entries), Now));
		Pending.BotCount = Plan.Bots;
		Pending.HumansA = HumansA;
		Pending.HumansB = HumansB;
		if (Room.Kind == FRoomChoice::ReadyRoom)
			LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s trace=%s match=%s instance=%s teamSize=%d bots=%d players=%d waiting=setmatch_ack"), MatchCategoryMatchForming,
				TEXT("MatchPendingAck"), *IdTextMatchForming(TraceId), *IdTextMatchForming(MatchId), *IdTextMatchForming(Room.InstanceId), Plan.TeamSize, Plan.Bots, Players));
		else
			LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s match=%s instance=%s port=%d teamSize=%d bots=%d players=%d waiting=ready"), MatchCategoryMatchForming,
				TEXT("MatchPendingInstance"), *IdTextMatchForming(MatchId), *IdTextMatchForming(Room.InstanceId), Room.Port, Plan.TeamSize, Plan.Bots, Players));
		return true;
	}
	case FRoomChoice::SpawnFailed:
		LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s reason=spawnFailed error=%s"), MatchCategoryMatchForming, TEXT("MatchRejected"), *Room.Error));
		RaiseMatchFailed(GetGameInstance(), 6003, Room.Error);
		return false;
	case FRoomChoice::NoServer:
	default:
		LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s reason=noServer queue=%d required=%d"), MatchCategoryMatchForming, TEXT("MatchRejected"), Queue.Num(), Required));
		RaiseMatchFailed(GetGameInstance(), 6003, TEXT("noServer"));
		return false;
	}
}

void UTarnMatcherSubsystem::PackMultiTeamModes()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// Without settings no mode can ask for three teams, so there is nothing to pack.
	if (!Settings) return;
	const double Now = FPlatformTime::Seconds();
	UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(GetGameInstance());

	// Only modes whose first configuration asks for three teams or more are served here.
	TArray<FString> Modes;
	for (const FString& Mode : QueuedModes(Queue))
		if (const FTarnModeConfig* Config = FirstModeConfig(*Settings, Mode); Config && FMath::Max(Config->TeamCount, 2) > 2) Modes.Add(Mode);

	for (const FString& Mode : Modes)
	{
		const FTarnModeConfig* Config = FirstModeConfig(*Settings, Mode);
		const int32 TeamCount = Config ? FMath::Max(Config->TeamCount, 2) : 2;
		const int32 TeamSize = Config ? FMath::Max(Config->TeamSize, 1) : 1;
		const int32 Required = TeamSize * TeamCount;

		// The groups are built afresh for each mode, because an earlier mode that found no room
		// has already taken its players out of the queue and shifted the indices.
		TArray<FTarnPartyGroup> Parties;
		TMap<FGuid, int32> PartyIndex;
		for (int32 Index = 0; Index < Queue.Num(); ++Index)
		{
			const FTarnQueueEntry& Entry = Queue[Index];
			if (!Entry.Mode.Equals(Mode, ESearchCase::IgnoreCase)) continue;
			// A new party is given the next free slot, which equals Parties.Num(); a known one
			// returns a smaller number. With two parties listed, a third gets slot 2, and that
			// equality is what triggers the add below.
			int32& Slot = PartyIndex.FindOrAdd(Entry.PartyId, Parties.Num());
			if (Slot == Parties.Num())
			{
				FTarnPartyGroup& Party = Parties.AddDefaulted_GetRef();
				Party.PartyId = Entry.PartyId;
				Party.OldestEnqueuedAt = Entry.EnqueuedAt;
			}
			FTarnPartyGroup& Party = Parties[Slot];
			Party.QueueIndices.Add(Index);
			Party.Size = Party.QueueIndices.Num();
			Party.OldestEnqueuedAt = FMath::Min(Party.OldestEnqueuedAt, Entry.EnqueuedAt);
			// Holds the sum until the loop below divides it by the size: 1400 and 1600 add up to
			// 3000 and become 1500.
			Party.AverageElo += Entry.Elo;
		}
		for (FTarnPartyGroup& Party : Parties) Party.AverageElo /= FMath::Max(Party.Size, 1);
		// A party too large for a team waits without a line until it leaves the queue.
		Parties.RemoveAll([TeamSize](const FTarnPartyGroup& Party) { return Party.Size > TeamSize; });
		// Each team needs at least one party, so fewer parties than teams cannot fill the match.
		if (Parties.Num() < TeamCount) continue;
		// The sort has to come before the packing, since Teams refers to parties by their position
		// in this array. The array must keep its order from here on.
		TarnSortPartyGroups(Parties);

		TArray<TArray<int32>> Teams;
		// A failed packing leaves the queue as it is, so the same players are tried again on a
		// later tick.
		if (!TarnPackParties(Parties, TeamCount, TeamSize, Teams))
		{
			LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s reason=multi_no_pack mode=%s parties=%d teamSize=%d"), MatchCategoryMatchForming, TEXT("MatchRejected"), *Mode, Parties.Num(),
				TeamSize));
			continue;
		}

		// The copies team by team in search order; each team's members index into them.
		TArray<FTarnQueueEntry> Entries;
		TArray<TArray<int32>> Members;
		TArray<int32> Taken;
		for (const TArray<int32>& Team : Teams)
		{
			TArray<int32>& Of = Members.AddDefaulted_GetRef();
			for (int32 Party : Team)
				for (int32 Index : Parties[Party].QueueIndices)
				{
					// The count before the add is the index that the copy is about to receive.
					Of.Add(Entries.Num());
					Entries.Add(Queue[Index]);
					Taken.Add(Index);
				}
		}
		const TArray<int32> Order = TarnNumberTeamsByAverageElo(Members, Entries, TeamSize);
		TArray<int32> Numbers;
		Numbers.SetNum(Order.Num());
		// Turns the order round: Order lists the team at each place, Numbers gives the place of
		// each team. An order of 2, 0, 1 makes team 2 number 0, team 0 number 1 and team 1 number
		// 2.
		for (int32 Place = 0; Place < Order.Num(); ++Place) Numbers[Order[Place]] = Place;
		// The text is built while the parties' indices still match the queue, hence before the
		// removal below.
		const FString TeamsText = TarnPackedTeamsText(Teams, Numbers, Parties, Queue);
		// Nothing has left the queue yet, so a match short of players is dropped here without any
		// effect on them.
		if (Entries.Num() != Required) continue;

		RemoveFromQueue(Queue, Taken);
		const FGuid MatchId = FGuid::NewGuid();
		const FGuid TraceId = FGuid::NewGuid();
		const int32 Players = Entries.Num();
		LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s mode=%s teamSize=%d teamCount=%d players=%d teams=%s"), MatchCategoryMatchForming, TEXT("MatchTeams"), *Mode, TeamSize, TeamCount,
			Players, *TeamsText));

		const FRoomChoice Room = ChooseRoom(Session, Mode, Required, 0, TeamCount, MatchId);
		switch (Room.Kind)
		{
		case FRoomChoice::ReadyRoom:
			PendingMatches.Add(MakePending(MatchId, Room, Mode, TeamSize, TeamCount, std::move(Entries), Now));
			LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s trace=%s match=%s instance=%s teamSize=%d teamCount=%d players=%d waiting=setmatch_ack"), MatchCategoryMatchForming,
				TEXT("MatchPendingAck"), *IdTextMatchForming(TraceId), *IdTextMatchForming(MatchId), *IdTextMatchForming(Room.InstanceId), TeamSize, TeamCount, Players));
			// A match that found its room ends the whole pass, so the remaining modes wait for a
			// later tick.
			return;
		// Both kinds log the same line, but MakePending still makes a warm room wait for its
		// acknowledgement, while a spawned one only has to become ready.
		case FRoomChoice::WarmRoom:
		case FRoomChoice::Spawned:
			PendingMatches.Add(MakePending(MatchId, Room, Mode, TeamSize, TeamCount, std::move(Entries), Now));
			LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s match=%s instance=%s port=%d teamSize=%d teamCount=%d players=%d"), MatchCategoryMatchForming, TEXT("MatchPendingInstance"),
				*IdTextMatchForming(MatchId), *IdTextMatchForming(Room.InstanceId), Room.Port, TeamSize, TeamCount, Players));
			return;
		case FRoomChoice::SpawnFailed:
			LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s reason=spawnFailed error=%s"), MatchCategoryMatchForming, TEXT("MatchRejected"), *Room.Error));
			RaiseMatchFailed(GetGameInstance(), 6003, Room.Error);
			// This leaves only the switch, so the loop goes on to the next mode, unlike the
			// two-team pass, which stops at the first match without a room.
			break;
		case FRoomChoice::NoServer:
		default:
			LogMatchMatchForming(FString::Printf(TEXT("[%s] event=%s reason=noServer mode=%s required=%d"), MatchCategoryMatchForming, TEXT("MatchRejected"), *Mode, Required));
			RaiseMatchFailed(GetGameInstance(), 6003, TEXT("noServer"));
			break;
		}
	}
}
