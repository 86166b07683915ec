/*
 * Binds a listener object to two of the event delegates and broadcasts once on each. Each handler
 * formats what it received into one string, so a lost, swapped or altered parameter shows up in a
 * single comparison.
 */
#include "TarnEventDelegates.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
class UTarnEventListenerForTest : public UObject
{
	UCLASS_BODY(UTarnEventListenerForTest, UObject, TarnNet)

public:
	// The names listed here follow the order of the handler's parameters and must be changed along
	// with them.
	UFUNCTION(HandleSeason, FUNC_None, "PlayerId", "SeasonId", "OldElo", "NewElo", "Reason")
	void HandleSeason(FGuid PlayerId, int32 SeasonId, int32 OldElo, int32 NewElo, const FString& Reason)
	{
		Last = FString::Printf(TEXT("%s %d %d %d %s"), *PlayerId.ToString(), SeasonId, OldElo, NewElo, *Reason);
	}
	UFUNCTION(HandleParty, FUNC_None, "PartyId", "Snapshot")
	void HandleParty(FGuid PartyId, const FTarnPartySnapshot& Snapshot)
	{
		Last = FString::Printf(TEXT("%s %d %s"), *PartyId.ToString(), Snapshot.bValid ? 1 : 0, *Snapshot.Party.Mode);
	}

	// Overwritten by either handler, so it has to be checked after each broadcast.
	FString Last;
};
}

TEST(TarnEventDelegates, ScriptHandlersReceiveEveryParameter)
{
	UTarnEventListenerForTest* Listener = NewObject<UTarnEventListenerForTest>();
	FTarnOnSeasonChanged OnSeasonChanged;
	OnSeasonChanged.AddDynamic(Listener, &UTarnEventListenerForTest::HandleSeason);
	OnSeasonChanged.Broadcast(FGuid(1, 2, 3, 4), 5, 1200, 1100, TEXT("soft_reset"));
	// Each of the guid's four numbers prints as eight hex digits, so 1, 2, 3, 4 shows their order.
	EXPECT_EQ(Listener->Last.ToUTF8(), "00000001000000020000000300000004 5 1200 1100 soft_reset");

	FTarnPartyUpdated OnPartyUpdated;
	OnPartyUpdated.AddDynamic(Listener, &UTarnEventListenerForTest::HandleParty);
	FTarnPartySnapshot Snapshot;
	Snapshot.bValid = true;
	Snapshot.Party.Mode = TEXT("2v2");
	OnPartyUpdated.Broadcast(FGuid(9, 0, 0, 0), Snapshot);
	EXPECT_EQ(Listener->Last.ToUTF8(), "00000009000000000000000000000000 1 2v2");
}
