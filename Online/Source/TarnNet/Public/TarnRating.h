#pragma once
// Exchangeable rating pieces: the rules that turn a match into a rating change, the mappers
// that turn a rating into a tier for display, and the named registries both are chosen from.
#include "CoreMinimal.h"
#include "TarnAccountRecords.h"
#include "TarnRecords.h"
#include "TarnTables.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UTarnNetSettings;

// What a rule may know about the match besides the player's own numbers.
struct FTarnRatingContext
{
	// May be null: the rules then use their fallbacks.
	const UTarnNetSettings* Settings = nullptr;
	int32 TeamSize = 1;
	// 2 for two teams, else the room's team count.
	int32 PlaceCount = 2;
	// The room's stats by player; may be null.
	const TMap<FGuid, FTarnMatchStats>* MatchStats = nullptr;
};

class ITarnRatingRule
{
public:
	virtual ~ITarnRatingRule() = default;
	virtual FString GetName() const = 0;
	virtual int32 GetVersion() const = 0;
	// The change before multipliers and floor. Expected and Actual are the first side's scores;
	// bFirstSide says whether the player is on it. Matches counts the player's rated matches
	// before this one.
	virtual int32 ComputeDelta(const FTarnRatingContext& Context, const FGuid& PlayerId, int32 OldElo, int32 Matches, bool bFirstSide, double Expected,
		double Actual, ETarnPlayerOutcome Outcome, bool bWin, bool bDraw) const = 0;
};

// The expected-score rule.
class FTarnEloRatingRule : public ITarnRatingRule
{
public:
	FString GetName() const override { return TEXT("Elo"); }
	int32 GetVersion() const override { return 1; }
	TARNNET_API int32 ComputeDelta(const FTarnRatingContext& Context, const FGuid& PlayerId, int32 OldElo, int32 Matches, bool bFirstSide, double Expected,
		double Actual, ETarnPlayerOutcome Outcome, bool bWin, bool bDraw) const override;
};

// Rates by placement and kills from the reported match stats.
class FTarnPlacementRatingRule : public ITarnRatingRule
{
public:
	FString GetName() const override { return TEXT("Placement"); }
	int32 GetVersion() const override { return 1; }
	TARNNET_API int32 ComputeDelta(const FTarnRatingContext& Context, const FGuid& PlayerId, int32 OldElo, int32 Matches, bool bFirstSide, double Expected,
		double Actual, ETarnPlayerOutcome Outcome, bool bWin, bool bDraw) const override;
};

class ITarnRankMapper
{
public:
	virtual ~ITarnRankMapper() = default;
	virtual FString GetName() const = 0;
	virtual FTarnRankInfo MapElo(int32 Elo) const = 0;
};

// Seven tiers from Bronze to Grandmaster, three divisions each.
class FTarnDefaultRankMapper : public ITarnRankMapper
{
public:
	FString GetName() const override { return TEXT("Default"); }
	TARNNET_API FTarnRankInfo MapElo(int32 Elo) const override;
};

// floor(D + 0.5): 2.5 gives 3, -2.5 gives -2.
TARNNET_API int32 TarnRoundHalfUp(double D);

// Process-wide, created on first use; names ignore case.
TARNNET_API FTarnFactoryRegistry<ITarnRatingRule>& TarnRatingRuleRegistry();
TARNNET_API FTarnFactoryRegistry<ITarnRankMapper>& TarnRankMapperRegistry();
// The empty name or no factory is ignored; a present name is replaced.
TARNNET_API void RegisterRatingRule(FName Name, FTarnFactoryRegistry<ITarnRatingRule>::FFactory Factory);
TARNNET_API void RegisterRankMapper(FName Name, FTarnFactoryRegistry<ITarnRankMapper>::FFactory Factory);
// A new instance of the named rule, or null. A lookup that finds the registry empty first
// registers the built-in "Elo" and "Placement"; a registry holding any rule gets no built-ins.
TARNNET_API TSharedPtr<ITarnRatingRule> FindRatingRule(FName Name);

// The start-up checks of the built-in mapper; Error names the first that failed.
TARNNET_API bool TarnRankMapperSelfTest(FString& Error);
