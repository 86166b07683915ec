#pragma once
// The lobby's settlement journal: Saved/TarnNet/Settlements.log, one line per settled match,
//   <match key>|<instance id>|<winner team>|<rated>|<rating changes>|<unix seconds>
// so that a restarted lobby still knows which results it has already recorded. The session
// service owns one; its sets compare ignoring case.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

struct FTarnSettlementJournal
{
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
	TARNNET_API void Load();
};
