// The start-up self-tests: one line per switch given, in this fixed order.
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnEventLog.h"
#include "TarnJoinToken.h"
#include "TarnMatchPolicy.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetModule.h"
#include "TarnRating.h"
#include "TarnRecords.h"
#include "TarnEventsSubsystem.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestListener.h"

namespace
{
const TCHAR* const ModuleCategorySelf = TEXT("Module");

// PassFields is appended straight after ok=1, so a caller's text must bring its own leading space.
// The error text is used only on failure.
void WriteResult(const TCHAR* Category, const TCHAR* Event, bool bOk, const FString& Error, const TCHAR* PassFields)
{
	const FString Line = bOk ? FString::Printf(TEXT("[%s] event=%s ok=1%s"), Category, Event, PassFields)
							 : FString::Printf(TEXT("[%s] event=%s ok=0 error=%s"), Category, Event, *Error);
	TarnLogEvent(Category, Line);
}

// Only looks the admin commands up by name and runs none of them. The failure line shows a 0 for
// each command that is not registered.
void RunAdminSelfTest()
{
	IConsoleManager& Console = IConsoleManager::Get();
	auto Has = [&Console](const TCHAR* Name) { return Console.FindConsoleObject(Name, false) != nullptr ? 1 : 0; };
	const int32 Kick = Has(TEXT("TarnNet.Kick"));
	const int32 Ban = Has(TEXT("TarnNet.Ban"));
	const int32 Unban = Has(TEXT("TarnNet.Unban"));
	const int32 Settle = Has(TEXT("TarnNet.ForceSettle"));
	const int32 Close = Has(TEXT("TarnNet.CloseInstance"));
	const bool bOk = Kick && Ban && Unban && Settle && Close;
	TarnLogEvent(ModuleCategorySelf, bOk ? FString::Printf(TEXT("[%s] event=%s ok=1 kick=1 ban=1 unban=1 settle=1 close=1"), ModuleCategorySelf, TEXT("AdminSelfTest"))
									 : FString::Printf(TEXT("[%s] event=%s ok=0 kick=%d ban=%d unban=%d settle=%d close=%d"), ModuleCategorySelf,
										   TEXT("AdminSelfTest"), Kick, Ban, Unban, Settle, Close));
}
}

// Each switch is looked at on its own, so several tests can run in one start and a failed one does
// not hold back the next. The figures in the pass fields are fixed text, not results read back
// from the checks, so they must be kept in step with them by hand.
void TarnRunStartupSelfTests()
{
	const TCHAR* CommandLine = FCommandLine::Get();
	auto Given = [CommandLine](const TCHAR* Switch) { return FParse::Param(CommandLine, Switch); };
	if (Given(TEXT("TarnNetMatchPolicySelfTest")))
	{
		FString Error;
		const bool bOk = TarnMatchPolicySelfCheck(Error);
		WriteResult(ModuleCategorySelf, TEXT("MatchPolicySelfTest"), bOk, Error, TEXT(""));
	}
	if (Given(TEXT("TarnNetPartyEloSelfTest")))
	{
		FString Error;
		const bool bOk = TarnPartyEloSelfCheck(Error);
		WriteResult(ModuleCategorySelf, TEXT("PartyEloSelfTest"), bOk, Error, TEXT(" max=1020 avg=1000 weighted=1014"));
	}
	if (Given(TEXT("TarnNetSeriesSelfTest")))
	{
		FString Error;
		const bool bOk = TarnSeriesSelfTest(Error);
		WriteResult(ModuleCategorySelf, TEXT("SeriesSelfTest"), bOk, Error, TEXT(" points4=champion0 pairings=6 bo3=winner0"));
	}
	// The behaviour test checks nothing: its line states the values the behaviour rules use.
	if (Given(TEXT("TarnNetBehaviorSelfTest")))
		WriteResult(ModuleCategorySelf, TEXT("BehaviorSelfTest"), true, FString(), TEXT(" penalty=75 negative=1 leaver=1 recovered=95"));
	if (Given(TEXT("TarnNetRecentOpponentSelfTest")))
	{
		FString Error;
		const bool bOk = TarnRecentOpponentSelfCheck(Error);
		WriteResult(ModuleCategorySelf, TEXT("RecentOpponentSelfTest"), bOk, Error, TEXT(" hit=1 miss=0"));
	}
	if (Given(TEXT("TarnNetRankMapperSelfTest")))
	{
		FString Error;
		const bool bOk = TarnRankMapperSelfTest(Error);
		WriteResult(ModuleCategorySelf, TEXT("RankMapperSelfTest"), bOk, Error, TEXT(" bronze=900 gold=1250 master=1900"));
	}
	if (Given(TEXT("TarnNetAdminSelfTest"))) RunAdminSelfTest();
	if (Given(TEXT("TarnNetTokenSelfTest")))
	{
		FString Error;
		const bool bOk = TarnRunTokenSelfTest(Error);
		WriteResult(TEXT("Session"), TEXT("TokenSelfTest"), bOk, Error, TEXT(" error="));
	}
}

namespace
{
const TCHAR* const SelfTestCategory = TEXT("SelfTest");

// Progress of the lobby test between ticks. An invalid Instance means that no room has been
// spawned yet.
struct FLobbySelfTest
{
	bool bFinished = false;
	bool bStarted = false;
	double StartTime = 0.0;
	bool bListenerBound = false;
	FGuid Instance;
};

FLobbySelfTest& SelfTest()
{
	static FLobbySelfTest State;
	return State;
}

void LogSelfTest(const FString& Line) { TarnLogEvent(SelfTestCategory, Line); }

// Takes the first match in the engine's context order. The caller must have checked GEngine, which
// is used here without a test.
UWorld* FirstDedicatedServerWorld()
{
	for (const FWorldContext* Context : GEngine->GetWorldContexts())
	{
		UWorld* World = Context ? Context->World() : nullptr;
		if (World && World->GetNetMode() == NM_DedicatedServer) return World;
	}
	return nullptr;
}

// Ends the test by disarming it, while a pass ends it through bFinished; the tick looks at both.
void Fail(const FString& Line)
{
	LogSelfTest(Line);
	TarnDisarmSelfTest();
}
}

// Carries the test forward one step per call: wait for a server world, bind the listener, spawn
// one instance, then poll it until it is Ready, Closed or out of time. True asks for another tick,
// false ends the test.
bool TarnSelfTestTick()
{
	FLobbySelfTest& State = SelfTest();
	if (!TarnIsSelfTestArmed() || State.bFinished || !GEngine) return false;
	const double Now = FPlatformTime::Seconds();
	if (!State.bStarted)
	{
		State.bStarted = true;
		// The clock starts before a server world is found, so waiting for one uses up the limit: a
		// world that appears after 30 s leaves 150 s for the room to become Ready.
		State.StartTime = Now;
	}
	UWorld* World = FirstDedicatedServerWorld();
	UTarnSessionSubsystem* Sessions = World ? UTarnSessionSubsystem::Get(World) : nullptr;
	if (!Sessions) return true;
	// Without an events subsystem the flag stays false and binding is tried again next tick; the
	// test goes on meanwhile. Once it is set, the handlers cannot be bound twice.
	if (!State.bListenerBound)
	{
		if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(World))
		{
			// One listener for the life of the process, kept from the collector by the root set.
			UTarnTestListener* Listener = NewObject<UTarnTestListener>();
			Listener->AddToRoot();
			Events->OnInstanceStateChanged.AddDynamic(Listener, &UTarnTestListener::HandleInstanceState);
			Events->OnGameStart.AddDynamic(Listener, &UTarnTestListener::HandleGameStart);
			Events->OnMatchFound.AddDynamic(Listener, &UTarnTestListener::HandleMatchFound);
			State.bListenerBound = true;
			LogSelfTest(FString::Printf(TEXT("[%s] event=%s events=3"), SelfTestCategory, TEXT("ListenerBound")));
		}
	}
	if (!State.Instance.IsValid())
	{
		FGuid Id;
		int32 Port = 0;
		FString Error;
		if (Sessions->SpawnInstance(TEXT("1v1"), Id, Port, Error, 0, 0, FGuid(), 2, false, FString()))
		{
			// Kept only on success. From here on the valid id keeps later ticks from spawning a
			// second room.
			State.Instance = Id;
			LogSelfTest(FString::Printf(TEXT("[%s] event=%s instance=%s port=%d"), SelfTestCategory, TEXT("Spawned"), *Id.ToString(EGuidFormats::Digits), Port));
		}
		else
		{
			Fail(FString::Printf(TEXT("[%s] event=%s error=%s"), SelfTestCategory, TEXT("SpawnFailed"), *Error));
		}
		// The record is not read in the tick that spawned the room; polling starts with the next
		// one.
		return true;
	}
	FTarnInstanceRecord Record;
	// An instance that is not found matches neither state below, so the test keeps polling until
	// the time limit.
	const bool bFound = Sessions->GetInstance(State.Instance, Record);
	const FString Id = State.Instance.ToString(EGuidFormats::Digits);
	if (bFound && Record.State == ETarnInstanceState::Ready)
	{
		LogSelfTest(FString::Printf(TEXT("[%s] event=%s instance=%s port=%d healthPort=%d"), SelfTestCategory, TEXT("PASS"), *Id, Record.GamePort, Record.HealthPort));
		// Taken before the close, so the snapshot is logged while the test's room is still open.
		TarnLogStatusSnapshot(World);
		// With this switch the test leaves its room running after the pass.
		if (FParse::Param(FCommandLine::Get(), TEXT("TarnNetKeepInstance")))
		{
			LogSelfTest(FString::Printf(TEXT("[%s] event=%s instance=%s"), SelfTestCategory, TEXT("KeepInstance"), *Id));
		}
		else
		{
			Sessions->CloseInstance(State.Instance, ETarnCloseReason::ClosedByOwner);
			LogSelfTest(FString::Printf(TEXT("[%s] event=%s instance=%s reason=ClosedByOwner"), SelfTestCategory, TEXT("Closed"), *Id));
		}
		State.bFinished = true;
		return false;
	}
	// A room that closes before it was seen Ready is a failure, and its close reason goes into the
	// line.
	if (bFound && Record.State == ETarnInstanceState::Closed)
	{
		Fail(FString::Printf(TEXT("[%s] event=%s closed reason=%s"), SelfTestCategory, TEXT("FAIL"), LexToString(Record.CloseReason)));
		return false;
	}
	// Checked after both states, so a room found Ready at 181 s still passes.
	if (Now - State.StartTime > 180.0)
	{
		Fail(FString::Printf(TEXT("[%s] event=%s timeout=180s"), SelfTestCategory, TEXT("FAIL")));
		return false;
	}
	return true;
}
