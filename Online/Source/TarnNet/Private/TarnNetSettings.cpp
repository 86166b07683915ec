/*
 * Gives access to the settings objects, checks the network settings and picks the map for a new
 * room. The getters return class default objects, which are shared and read-only here. Validation
 * only warns and logs, so code that reads a setting has to cope with bad values itself. Map choice
 * keeps its round-robin position in a table owned by the caller.
 */
#include "TarnNetSettings.h"
#include "TarnAccountSettings.h"
#include "TarnEditorAccountSettings.h"

#include "Math/UnrealMathUtility.h"
#include "TarnEventLog.h"
#include "TarnNetLog.h"

#include <cmath>

const UTarnNetSettings* UTarnNetSettings::Get() { return GetDefault<UTarnNetSettings>(); }
const UTarnAccountSettings* UTarnAccountSettings::Get() { return GetDefault<UTarnAccountSettings>(); }
const UTarnEditorAccountSettings* UTarnEditorAccountSettings::Get() { return GetDefault<UTarnEditorAccountSettings>(); }

// The first entry whose mode matches, ignoring case, wins. A configured size of 0 is raised to 1,
// and an unknown mode also gives 1, so callers can divide by the result.
int32 UTarnNetSettings::GetTeamSizeForMode(const FString& Mode) const
{
	for (const FTarnModeConfig& Config : ModeConfigs)
		if (Config.Mode.Equals(Mode, ESearchCase::IgnoreCase)) return FMath::Max(Config.TeamSize, 1);
	return 1;
}

void TarnValidateSettings() { TarnValidateSettings(UTarnNetSettings::Get()); }

// Each check stands alone, so one bad setup can give several warnings. No setting is changed.
void TarnValidateSettings(const UTarnNetSettings* S)
{
	if (!S) return;
	auto Warn = [](const TCHAR* Message) { UE_LOG(LogTarnNet, Warning, TEXT("%s"), Message); };

	// "Not greater than zero" on purpose: a NaN passes these four, as it passes the settings UI.
	if (S->bEnableMatchTimeLimit && S->MatchTimeLimitSeconds <= 0.f) Warn(TEXT("enabled but seconds<=0"));
	if (S->bEnableRemake && S->RemakeWindowSeconds <= 0.f) Warn(TEXT("enabled but window<=0"));
	if (S->bEnableSeries && S->SeriesBestOf < 1) Warn(TEXT("enabled but BestOf<1"));
	// Tests the low bit: 4 warns and 3 does not. A value of 0 warns here and in the check above.
	if (S->bEnableSeries && (S->SeriesBestOf & 1) == 0) Warn(TEXT("even BestOf will be clamped up"));
	// Written as a negated range test so that a NaN, which fails both comparisons, does warn.
	if (!(S->SurrenderVoteYesRatio >= 0.f && S->SurrenderVoteYesRatio <= 1.f)) Warn(TEXT("ratio outside [0,1]"));
	if (S->bEnableSeasonReset && S->CurrentSeasonId <= 0) Warn(TEXT("season reset enabled but CurrentSeasonId<=0"));
	if (S->bLateJoinRated && !S->bAllowLateJoin) Warn(TEXT("bLateJoinRated has no effect while bAllowLateJoin=False"));
	if (S->bEnableAfkDetection && S->AfkTimeoutSeconds <= 0.f) Warn(TEXT("AFK enabled but timeout<=0"));
	if (S->bEnableDodgePenalty && S->DodgeCooldownSeconds <= 0.f) Warn(TEXT("dodge enabled but cooldown<=0"));
	if (S->bAllowSpectators && S->MaxSpectators <= 0) Warn(TEXT("spectators enabled but MaxSpectators<=0"));
	if (S->bEnableRating && S->RatingRuleName.IsEmpty()) Warn(TEXT("rating enabled but RatingRuleName empty"));
	// Ignores case, so the development value still warns when only its letter case was changed.
	if (S->bRequireJoinToken && S->JoinTokenSecret.Equals(TarnDevelopmentJoinTokenSecret, ESearchCase::IgnoreCase))
	{
		Warn(TEXT("production must replace JoinTokenSecret"));
	}
	if (S->bRequireJoinToken && S->JoinTokenSecret.Len() < 32) Warn(TEXT("JoinTokenSecret should be 32+ chars (256-bit)"));

	// Only the key id and whether a previous secret is set reach the log, not the secrets
	// themselves.
	const FString KeyId = S->JoinTokenKeyId.IsEmpty() ? FString(TEXT("default")) : S->JoinTokenKeyId;
	TarnLogEvent(TEXT("Module"), FString::Printf(TEXT("[%s] event=%s id=%s rotation=%d hmac=sha256"), TEXT("Module"), TEXT("JoinTokenKey"), *KeyId,
		S->JoinTokenPreviousSecret.IsEmpty() ? 0 : 1));
}

FString TarnResolveRoomMap(TMap<FString, int32>& RoundRobinCounters, const FString& Mode, const FString& MapOverride)
{
	return TarnResolveRoomMap(UTarnNetSettings::Get(), RoundRobinCounters, Mode, MapOverride);
}

// An explicit override wins, then the pool of the matching mode, then RoomMapPackage. Without
// settings or an override the result is empty.
FString TarnResolveRoomMap(const UTarnNetSettings* S, TMap<FString, int32>& RoundRobinCounters, const FString& Mode, const FString& MapOverride)
{
	if (!MapOverride.IsEmpty()) return MapOverride;
	if (!S) return FString();

	const FTarnModeConfig* Entry = nullptr;
	for (const FTarnModeConfig& Config : S->ModeConfigs)
	{
		if (Config.Mode.Equals(Mode, ESearchCase::IgnoreCase))
		{
			Entry = &Config;
			break;
		}
	}
	if (!Entry) return S->RoomMapPackage;

	// Filtered on each call, so the indices below count usable maps only.
	TArray<FString> Maps;
	for (const FSoftObjectPath& Path : Entry->MapPool)
	{
		// A null path has no package (its name would read "None").
		if (Path.IsNull()) continue;
		FString Package = Path.GetLongPackageName();
		if (!Package.IsEmpty()) Maps.Add(std::move(Package));
	}
	// Also keeps the modulo and the random pick below from running on an empty list.
	if (Maps.Num() == 0) return S->RoomMapPackage;

	switch (S->RoomMapSelection)
	{
	case ETarnRoomMapSelection::Random:
		return Maps[FMath::RandHelper(Maps.Num())];
	case ETarnRoomMapSelection::RoundRobin:
	{
		// A reference into the caller's table, so the advance below persists. With three maps,
		// successive calls for a mode give 0, 1, 2, 0. A negative stored value is read as 0.
		int32& Counter = RoundRobinCounters.FindOrAdd(Mode);
		const int32 Index = (Counter >= 0 ? Counter : 0) % Maps.Num();
		// A lobby that runs long enough must not overflow the counter.
		Counter = Counter < INT32_MAX ? Counter + 1 : 0;
		return Maps[Index];
	}
	case ETarnRoomMapSelection::First:
	// A selection value outside the known ones acts like First.
	default:
		return Maps[0];
	}
}
