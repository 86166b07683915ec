#pragma once
// The lobby's settlement journal: Saved/TarnNet/Settlements.log, one line per settled match,
//   <match key>|<instance id>|<winner team>|<rated>|<rating changes>|<unix seconds>
// so that a restarted lobby still knows which results it has already recorded. The session
// service owns one; its sets compare ignoring case. Lines are only ever appended; the file and
// the sets keep the newest MaxKeptLines once they hold twice as many.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

struct FTarnSettlementJournal
{
	// Results older than this many later ones are past any room's retries.
	static constexpr int32 MaxKeptLines = 10000;

	FString JournalPath;
	// The journal's lines in file order.
	TArray<FString> JournalLines;
	// Match keys whose result has been recorded (filled from the journal at start).
	TSet<FString> RecordedMatchIds;
	// Keys written to the journal; the recorder checks it for duplicates.
	TSet<FString> JournaledMatchKeys;
	// Instance ids of journaled results.
	TSet<FString> JournaledInstanceIds;

	// Sets the path, empties everything and reads the file back. A missing or unreadable file
	// counts as empty; lines without '|' are dropped (and so left out of the next rewrite).
	// Logs SettlementJournalLoaded under "Session" with the number of distinct keys.
	// A journal of more than twice MaxKeptLines lines is cut to its newest MaxKeptLines
	// (rewritten whole once, here).
	TARNNET_API void Load();
	// Cuts the lines and the sets to the newest MaxKeptLines when they hold more than twice as
	// many; true when it did, and the file is then to be rewritten with JournalLines.
	// RecordedMatchIds belongs to the game thread: the receiver's thread leaves it out.
	TARNNET_API bool AgeOut(bool bRecordedToo = true);
	// Writes JournalLines as the whole file (through a temporary file and a rename).
	TARNNET_API bool Rewrite() const;
};
