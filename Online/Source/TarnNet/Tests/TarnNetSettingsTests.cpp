/*
 * Checks the settings classes from several sides: their defaults, the warnings of the validation,
 * the choice of a room map, the creation of join tokens, loading from an ini file and the names an
 * editor shows. Tests that change values do so on an object of their own made with NewObject,
 * while the shared default objects behind Get() are only read. The clock, the command line and
 * GConfig belong to the whole process, so a test that replaces one has to put it back.
 */
#include "TarnAccountSettings.h"
#include "TarnEditorAccountSettings.h"
#include "TarnJoinToken.h"
#include "TarnNetSettings.h"
#include "TarnTestProject.h"
#include "TarnUnixTime.h"

#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/OutputDeviceCapture.h"
#include "Misc/TestClock.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{
std::string U8NetSettings(const FString& S) { return S.ToUTF8(); }

// Keeps the order of the messages and drops other categories and verbosities, so a comparison with
// a whole list checks wording, number and order of the warnings.
std::vector<std::string> Warnings(const FOutputDeviceCapture& Capture)
{
	std::vector<std::string> Out;
	for (const FOutputDeviceCapture::FLine& Line : Capture.GetEntries())
		if (Line.Verbosity == ELogVerbosity::Warning && Line.Category == FName(TEXT("LogTarnNet"))) Out.push_back(Line.Message.ToUTF8());
	return Out;
}

// An empty string in Maps becomes an empty path in the pool, which the room map test uses on
// purpose.
FTarnModeConfig Mode(const TCHAR* Name, std::initializer_list<const TCHAR*> Maps)
{
	FTarnModeConfig Config;
	Config.Mode = Name;
	for (const TCHAR* Map : Maps) Config.MapPool.Add(FSoftObjectPath(Map));
	return Config;
}
}

TEST(TarnNetSettings, DefaultsOfTheSettingsClasses)
{
	const UTarnNetSettings* S = UTarnNetSettings::Get();
	ASSERT_NE(S, nullptr);
	EXPECT_EQ(S->ModeConfigs.Num(), 0);
	EXPECT_EQ(S->GamePortRange, FIntPoint(57000, 57100));
	EXPECT_EQ(S->HealthPortRange, FIntPoint(58100, 58150));
	EXPECT_EQ(S->LANGamePortRange, FIntPoint(57100, 57150));
	EXPECT_EQ(S->RoomMapSelection, ETarnRoomMapSelection::First);
	EXPECT_EQ(U8NetSettings(S->PublicAddress), "127.0.0.1");
	// The port is part of this address and also a setting of its own below, so the two defaults
	// have to change together.
	EXPECT_EQ(U8NetSettings(S->LobbyControlAddress), "127.0.0.1:57300");
	EXPECT_EQ(S->LobbyControlPort, 57300);
	EXPECT_EQ(S->LANDiscoveryPort, 57350);
	EXPECT_EQ(U8NetSettings(S->LANMulticastAddress), "239.255.42.99");
	EXPECT_FLOAT_EQ(S->LANMinPacketInterval, 0.05f);
	EXPECT_EQ(U8NetSettings(S->MatchPolicyName), "GreedyWindow");
	EXPECT_EQ(S->PartyMatchEloMode, ETarnPartyEloMode::Max);
	EXPECT_EQ(S->PartyCasualEloMode, ETarnPartyEloMode::Average);
	EXPECT_EQ(S->MatchTimeoutResult, ETarnMatchResult::Draw);
	EXPECT_EQ(S->SeriesFormat, ETarnSeriesFormat::Auto);
	EXPECT_FLOAT_EQ(S->SurrenderVoteYesRatio, 0.7f);
	EXPECT_FLOAT_EQ(S->MatchTimeLimitSeconds, 600.f);
	EXPECT_EQ(S->BehaviorPenaltyDodge, 10);
	EXPECT_EQ(S->BehaviorPenaltyAfk, 15);
	EXPECT_EQ(U8NetSettings(S->JoinTokenSecret), U8NetSettings(FString(TarnDevelopmentJoinTokenSecret)));
	// With 19 characters the default key is shorter than the 32 that validation asks for, which is
	// why the next test expects a warning about its length.
	EXPECT_EQ(S->JoinTokenSecret.Len(), 19);
	EXPECT_EQ(U8NetSettings(S->JoinTokenKeyId), "dev");
	EXPECT_EQ(S->JoinTokenTtlSeconds, 300);
	EXPECT_TRUE(S->bRequireJoinToken);
	EXPECT_EQ(S->MetricsFormat, ETarnMetricsFormat::Json);
	EXPECT_EQ(U8NetSettings(S->MetricsExportDir), "TarnNet/Metrics");
	EXPECT_EQ(U8NetSettings(S->ProfileStoreName), "File");
	EXPECT_EQ(U8NetSettings(S->AuthProviderName), "Guest");
	EXPECT_EQ(S->ProfileMaxBlockBytes, 262144);
	EXPECT_EQ(S->GetCategoryName(), FName(TEXT("TarnNet")));
	// This name ties the class to the Game ini, so the loading test writes a DefaultGame.ini.
	EXPECT_EQ(S->GetClass()->GetConfigName(), FName(TEXT("Game")));

	const UTarnAccountSettings* A = UTarnAccountSettings::Get();
	ASSERT_NE(A, nullptr);
	EXPECT_TRUE(A->bAutoLoginInPIE);
	EXPECT_EQ(A->TokenLifetimeDays, 0);
	EXPECT_TRUE(A->bSeedDebugAccounts);
	EXPECT_EQ(A->MaxLocalAccounts, 8);
	EXPECT_TRUE(A->bAccountsReadOnly);
	EXPECT_EQ(UTarnEditorAccountSettings::Get()->Slots.Num(), 0);
	EXPECT_EQ(UTarnEditorAccountSettings::Get()->GetClass()->GetConfigName(), FName(TEXT("EditorPerProjectUserSettings")));
}

TEST(TarnNetSettings, ValidationWarnsWordForWordAndWritesTheKeyLineWithoutTheKey)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 7, 0, 0));
	// The file name contains the date of the test clock, so the clock has to be set before
	// anything is logged.
	const std::string ModuleLog = Project / "Saved/Logs/TarnNet/Module/Marrowvale-Module-2026.12.18.log";

	{
		FOutputDeviceCapture Capture;
		// Called without an argument, it meets the default key, which equals the development key
		// and is too short: two warnings, in this order.
		TarnValidateSettings();
		EXPECT_EQ(Warnings(Capture),
			(std::vector<std::string>{"production must replace JoinTokenSecret", "JoinTokenSecret should be 32+ chars (256-bit)"}));
	}
	// The rotation is 0 because no previous key is set. The bytes are compared unchanged,
	// including the CRLF at the end of the line.
	EXPECT_NE(FTarnTestProject::ReadBytes(ModuleLog).find("| [Module] event=JoinTokenKey id=dev rotation=0 hmac=sha256\r\n"), std::string::npos);

	UTarnNetSettings* S = NewObject<UTarnNetSettings>();
	// From here each feature is switched on together with a value that makes no sense for it, so
	// that each check has something to report.
	S->bEnableMatchTimeLimit = true;
	S->MatchTimeLimitSeconds = 0.f;
	S->bEnableRemake = true;
	S->RemakeWindowSeconds = -1.f;
	S->bEnableSeries = true;
	// Zero sets off two checks, since it is below 1 and also even.
	S->SeriesBestOf = 0;
	S->SurrenderVoteYesRatio = 1.0001f;
	// The vote is off and the ratio is still reported, so that check does not depend on the
	// switch.
	S->bEnableSurrenderVote = false;
	S->bEnableSeasonReset = true;
	S->CurrentSeasonId = 0;
	S->bLateJoinRated = true;
	S->bEnableAfkDetection = true;
	S->AfkTimeoutSeconds = std::numeric_limits<float>::quiet_NaN();
	S->DodgeCooldownSeconds = 0.f;
	S->bAllowSpectators = true;
	S->MaxSpectators = 0;
	S->RatingRuleName.Empty();
	// Adds 17 characters to the 19 of the development key, 36 in all, which is above the limit of
	// 32. The digits at the end also serve as a mark to search for in the log.
	S->JoinTokenSecret = FString(TarnDevelopmentJoinTokenSecret).ToUpper() + TEXT("-0123456789abcdef");
	// An empty key id appears in the log as "default", and the previous key set next turns
	// rotation to 1.
	S->JoinTokenKeyId.Empty();
	S->JoinTokenPreviousSecret = TEXT("old");
	{
		FOutputDeviceCapture Capture;
		TarnValidateSettings(S);
		// A NaN timeout passes the "<= 0" test of the AFK check; the key, compared ignoring case,
		// no longer equals the development key and is long enough.
		EXPECT_EQ(Warnings(Capture), (std::vector<std::string>{"enabled but seconds<=0", "enabled but window<=0", "enabled but BestOf<1",
										 "even BestOf will be clamped up", "ratio outside [0,1]", "season reset enabled but CurrentSeasonId<=0",
										 "bLateJoinRated has no effect while bAllowLateJoin=False", "dodge enabled but cooldown<=0",
										 "spectators enabled but MaxSpectators<=0", "rating enabled but RatingRuleName empty"}));
	}
	const std::string Log = FTarnTestProject::ReadBytes(ModuleLog);
	EXPECT_NE(Log.find("| [Module] event=JoinTokenKey id=default rotation=1 hmac=sha256\r\n"), std::string::npos);
	// Here npos is the wanted result: no part of the log may contain the end of the key.
	EXPECT_EQ(Log.find("0123456789abcdef"), std::string::npos);

	// The development key in capitals is still the development key; a ratio of exactly 1 passes, NaN does not.
	S->JoinTokenSecret = FString(TarnDevelopmentJoinTokenSecret).ToUpper();
	S->SurrenderVoteYesRatio = 1.0f;
	{
		FOutputDeviceCapture Capture;
		TarnValidateSettings(S);
		// S still holds the bad values from above and their warnings come again, so single
		// messages are looked up instead of comparing the whole list.
		const std::vector<std::string> Got = Warnings(Capture);
		EXPECT_NE(std::find(Got.begin(), Got.end(), "production must replace JoinTokenSecret"), Got.end());
		EXPECT_EQ(std::find(Got.begin(), Got.end(), "ratio outside [0,1]"), Got.end());
	}
	// Every comparison with NaN is false. The check therefore has to ask whether the ratio lies
	// inside the range; asking whether it is below 0 or above 1 would let NaN through.
	S->SurrenderVoteYesRatio = std::numeric_limits<float>::quiet_NaN();
	{
		FOutputDeviceCapture Capture;
		TarnValidateSettings(S);
		const std::vector<std::string> Got = Warnings(Capture);
		EXPECT_NE(std::find(Got.begin(), Got.end(), "ratio outside [0,1]"), Got.end());
	}
	{
		// Without settings: nothing at all.
		FOutputDeviceCapture Capture;
		TarnValidateSettings(nullptr);
		EXPECT_EQ(Capture.GetEntries().Num(), 0);
	}
}

TEST(TarnNetSettings, RoomMapChoice)
{
	UTarnNetSettings* S = NewObject<UTarnNetSettings>();
	S->RoomMapPackage = TEXT("/Game/Maps/Global");
	// The empty path in the middle is skipped, which leaves A, B and C to choose from.
	S->ModeConfigs.Add(Mode(TEXT("1v1"), {TEXT("/Game/Maps/A.A"), TEXT(""), TEXT("/Game/Maps/B.B"), TEXT("/Game/Maps/C.C")}));
	S->ModeConfigs.Add(Mode(TEXT("2v2"), {TEXT("/Game/Maps/D.D"), TEXT("/Game/Maps/E.E")}));
	S->ModeConfigs.Add(Mode(TEXT("Empty"), {TEXT(""), TEXT("")}));
	// Names are compared ignoring case and the first match wins, so this entry is hidden behind
	// "1v1" and its map must never come up.
	S->ModeConfigs.Add(Mode(TEXT("1V1"), {TEXT("/Game/Maps/Shadowed.Shadowed")}));
	// The caller owns the counters, one per mode, and passes the same map to every call, as the
	// position of the rotation lives only here.
	TMap<FString, int32> Counters;

	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("1v1"), TEXT("/Game/Maps/Override"))), "/Game/Maps/Override");
	// The pool holds object paths and the result is the package: "/Game/Maps/A.A" gives
	// "/Game/Maps/A".
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("1V1"), TEXT(""))), "/Game/Maps/A");
	// An unknown mode and a mode with nothing but empty paths both end at the global
	// RoomMapPackage.
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("3v3"), TEXT(""))), "/Game/Maps/Global");
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("Empty"), TEXT(""))), "/Game/Maps/Global");

	S->RoomMapSelection = ETarnRoomMapSelection::RoundRobin;
	std::vector<std::string> Order;
	for (int I = 0; I < 4; ++I) Order.push_back(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("1v1"), TEXT(""))));
	// With three usable maps the fourth call starts again at A.
	EXPECT_EQ(Order, (std::vector<std::string>{"/Game/Maps/A", "/Game/Maps/B", "/Game/Maps/C", "/Game/Maps/A"}));
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("2v2"), TEXT(""))), "/Game/Maps/D");
	// The call for 2v2 in between has not moved the counter of 1v1: its fifth call has index 4,
	// and 4 % 3 = 1 gives B.
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("1v1"), TEXT(""))), "/Game/Maps/B");
	// A counter that reached the top wraps instead of overflowing.
	Counters.FindOrAdd(TEXT("2v2")) = INT32_MAX;
	// INT32_MAX is odd, so with two maps it selects index 1, which is E. The call after it has to
	// come back to D without a negative index.
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("2v2"), TEXT(""))), "/Game/Maps/E");
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("2v2"), TEXT(""))), "/Game/Maps/D");

	S->RoomMapSelection = ETarnRoomMapSelection::Random;
	for (int I = 0; I < 50; ++I)
	{
		// Only membership in the pool is checked, not how the draws are spread, so the test cannot
		// fail by chance.
		const std::string Map = U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("2v2"), TEXT("")));
		EXPECT_TRUE(Map == "/Game/Maps/D" || Map == "/Game/Maps/E") << Map;
	}

	// Without settings only an override gives a map.
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(nullptr, Counters, TEXT("1v1"), TEXT(""))), "");
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(nullptr, Counters, TEXT("1v1"), TEXT("/Game/X"))), "/Game/X");
}

TEST(TarnNetSettings, JoinTokenCreationFallsBackWithoutSettings)
{
	// With the clock under the test's control, the expiry inside a token can be compared to the
	// second.
	UE::Test::FTestClock Clock(FDateTime(2026, 12, 18, 12, 0, 0));
	const FGuid Instance(1, 2, 3, 4), Player(5, 6, 7, 8);
	FGuid I, P;
	uint8 Role = 0;
	int32 Team = 0;
	FString Error;

	// No settings: the development key and 300 seconds.
	const FString Fallback = TarnCreateJoinToken(nullptr, Instance, Player, ETarnJoinRole::Spectator, 3);
	EXPECT_TRUE(TarnValidateJoinToken(TarnDevelopmentJoinTokenSecret, Fallback, Instance, I, P, Role, Team, Error)) << U8NetSettings(Error);
	// The searched part is role, team and expiry between dots: 2 for a spectator, team 3, then now
	// + 300.
	EXPECT_TRUE(Fallback.Contains(FString::Printf(TEXT(".2.3.%lld."), static_cast<long long>(TarnNowUnixSeconds() + 300))));

	UTarnNetSettings* S = NewObject<UTarnNetSettings>();
	S->JoinTokenSecret = TEXT("0123456789abcdef0123456789abcdef");
	S->JoinTokenPreviousSecret = TEXT("previous-previous-previous-previous");
	S->JoinTokenTtlSeconds = 5;
	const FString Token = TarnCreateJoinToken(S, Instance, Player, ETarnJoinRole::Player, 0);
	// A previous key is set as well, but without the command line switch below the current key
	// signs.
	EXPECT_TRUE(TarnValidateJoinToken(S->JoinTokenSecret, Token, Instance, I, P, Role, Team, Error));
	// The lifetime is at least 30 seconds.
	EXPECT_TRUE(Token.Contains(FString::Printf(TEXT(".0.0.%lld."), static_cast<long long>(TarnNowUnixSeconds() + 30))));

	const FString OldCommandLine = FCommandLine::Get();
	FCommandLine::Set(*(OldCommandLine + TEXT(" -TarnNetTestUsePreviousSecret")));
	EXPECT_EQ(U8NetSettings(TarnJoinTokenSigningKey(S)), "previous-previous-previous-previous");
	S->JoinTokenPreviousSecret.Empty();
	// With the switch still on but no previous key to use, signing goes back to the current key.
	EXPECT_EQ(U8NetSettings(TarnJoinTokenSigningKey(S)), "0123456789abcdef0123456789abcdef");
	EXPECT_EQ(U8NetSettings(TarnJoinTokenSigningKey(nullptr)), U8NetSettings(FString(TarnDevelopmentJoinTokenSecret)));
	// Restored by hand, which works because only EXPECT checks stand in between. An ASSERT there
	// could return early and leave the switch on for later tests.
	FCommandLine::Set(*OldCommandLine);
	// An empty key in the settings is used as it is.
	S->JoinTokenSecret.Empty();
	EXPECT_EQ(U8NetSettings(TarnJoinTokenSigningKey(S)), "");
}

TEST(TarnNetSettings, LoadedFromGameIniWithCommandLineOverrides)
{
	FTarnTestProject& Project = TarnSharedTestProject();
	std::filesystem::create_directories(Project / "Config");
	{
		// The stream lives in a block of its own so that the file is closed, and thereby written
		// out, before the configuration reads it.
		std::ofstream Ini(Project / "Config/DefaultGame.ini", std::ios::binary);
		Ini << "[/Script/TarnNet.TarnNetSettings]\n"
			   "MaxInstances=12\n"
			   "RoomMapSelection=RoundRobin\n"
			   "GamePortRange=(X=60000,Y=60010)\n"
			   "+ModeConfigs=(Mode=\"2v2\",TeamSize=2,TeamCount=2,MapPool=(\"/Game/Maps/Duo.Duo\",/Game/Maps/Trio.Trio))\n"
			   "[/Script/TarnNet.TarnAccountSettings]\n"
			   "bAccountsReadOnly=False\n";
	}
	const FString ConfigDir = FString::FromUTF8(Project / "Config/");
	const FString SavedDir = FString::FromUTF8(Project / "Saved/Config/");
	// GConfig will point to objects on this function's stack, so the old pointer has to be back
	// before each of them is destroyed.
	FConfigCacheIni* const OldConfig = GConfig;
	// The default objects are made (and loaded) under the process's own configuration, not the
	// test's: other tests read them.
	UTarnNetSettings::Get();
	UTarnAccountSettings::Get();

	{
		// An empty file leaves every default.
		std::filesystem::create_directories(Project / "Config/Empty");
		std::ofstream Empty(Project / "Config/Empty/DefaultGame.ini");
		FConfigCacheIni EmptyConfig(FString::FromUTF8(Project / "Config/Empty/"), SavedDir, TEXT(""));
		GConfig = &EmptyConfig;
		UTarnNetSettings* S = NewObject<UTarnNetSettings>();
		// LoadConfig reads through GConfig at the moment of the call, so the exchange has to
		// surround it.
		S->LoadConfig();
		EXPECT_EQ(S->MaxInstances, 8);
		EXPECT_EQ(S->GamePortRange, FIntPoint(57000, 57100));
		EXPECT_EQ(U8NetSettings(S->JoinTokenSecret), U8NetSettings(FString(TarnDevelopmentJoinTokenSecret)));
		GConfig = OldConfig;
	}

	// The third argument plays the part of the command line. One -ini switch can carry several
	// settings separated by commas, and a second switch for the same file adds to the first.
	FConfigCacheIni Config(ConfigDir, SavedDir,
		TEXT("-ini:Game:[/Script/TarnNet.TarnNetSettings]:MaxInstances=3,[/Script/TarnNet.TarnNetSettings]:JoinTokenKeyId=k2 "
			 "-ini:Game:[/Script/TarnNet.TarnNetSettings]:bRequireJoinToken=False"));
	GConfig = &Config;
	UTarnNetSettings* S = NewObject<UTarnNetSettings>();
	S->LoadConfig();
	UTarnAccountSettings* A = NewObject<UTarnAccountSettings>();
	A->LoadConfig();
	GConfig = OldConfig;

	// The layers in order: the default is 8, the file says 12 and the command line says 3, which
	// wins.
	EXPECT_EQ(S->MaxInstances, 3);
	EXPECT_EQ(U8NetSettings(S->JoinTokenKeyId), "k2");
	EXPECT_FALSE(S->bRequireJoinToken);
	EXPECT_EQ(S->RoomMapSelection, ETarnRoomMapSelection::RoundRobin);
	EXPECT_EQ(S->GamePortRange, FIntPoint(60000, 60010));
	ASSERT_EQ(S->ModeConfigs.Num(), 1);
	EXPECT_EQ(U8NetSettings(S->ModeConfigs[0].Mode), "2v2");
	EXPECT_EQ(S->ModeConfigs[0].TeamSize, 2);
	// The configured pool feeds the room map choice.
	TMap<FString, int32> Counters;
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("2v2"), TEXT(""))), "/Game/Maps/Duo");
	// The other spelling of the mode goes on from the same counter and gets the second map. In the
	// file one path stands in quotes and the other does not, and both are read.
	EXPECT_EQ(U8NetSettings(TarnResolveRoomMap(S, Counters, TEXT("2V2"), TEXT(""))), "/Game/Maps/Trio");
	// Keys the files do not mention keep their defaults.
	EXPECT_EQ(S->LobbyControlPort, 57300);
	// This value comes from the second section of the same file, so each class reads its own
	// section.
	EXPECT_FALSE(A->bAccountsReadOnly);
}

TEST(TarnNetSettings, WhereAnEditorListsTheSettings)
{
	struct FCase
	{
		// The base class pointer lets one loop ask all three classes for their names.
		const UDeveloperSettings* Settings;
		const char* Container;
		const char* Category;
		const char* Section;
	};
	const FCase Cases[] = {
		{UTarnNetSettings::Get(), "Project", "TarnNet", "TarnNetSettings"},
		{UTarnAccountSettings::Get(), "Project", "Game", "TarnNet 账号"},
		{UTarnEditorAccountSettings::Get(), "Editor", "Plugins", "TarnNet 登录"},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_NE(Case.Settings, nullptr);
		EXPECT_EQ(Case.Settings->GetContainerName().ToString().ToUTF8(), Case.Container) << Case.Section;
		EXPECT_EQ(Case.Settings->GetCategoryName().ToString().ToUTF8(), Case.Category) << Case.Section;
		// Some of the section names are not ASCII, so both sides are compared as UTF-8 bytes and
		// the source file has to stay in that encoding.
		EXPECT_EQ(Case.Settings->GetSectionName().ToString().ToUTF8(), Case.Section);
	}
}
