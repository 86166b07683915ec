/*
 * Advances the players of widget animations and gives them a shorter way through a frame than the
 * engine's. A ticker, one for each world, interval and pause setting, is called by the world's
 * tick manager and walks its list of players. Each player moves its own clock and, where
 * conditions allow, writes values through a direct evaluator; otherwise, and for loops, pauses and
 * ends, it hands over to the engine. The clock's state lives inside the player while a controller
 * is attached, so it must be taken back before the player goes away.
 */
#include "Animation/VessaWidgetAnimationPlayer.h"
#include "Animation/VessaUIAnimationTicker.h"
#include "Animation/VessaWidgetAnimationComponent.h"

#include "Core/VessaGUIConsoleVariables.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "MovieScene.h"
#include "MovieSceneSequence.h"
#include "UObject/GCObject.h"

// Time controllers ----------------------------------------------------------------------------------

void FVessaAnimationTimeController::HostStateIn(FVessaAnimationTimeState& Host)
{
	// Copied before the pointer moves, so the clock goes on from its present values. From here the
	// controller and the host's owner share one state, which must outlive the link or be given up
	// through TakeStateBack.
	Host = *State;
	State = &Host;
}

// Ends the sharing: the values come back into the controller's own state. Does nothing if the
// state is not hosted.
void FVessaAnimationTimeController::TakeStateBack()
{
	if (State != &OwnState)
	{
		OwnState = *State;
		State = &OwnState;
	}
}

// Start time plus the seconds played, in frames of the caller's rate. From frame 10 at 30 per
// second, 0.5 accumulated seconds give 10 + 15 = 25. Until a start is known, the time passed in
// comes back unchanged.
FFrameTime FVessaAnimationTimeController::CurrentTimeFrom(const FVessaAnimationTimeState& InState, const FQualifiedFrameTime& InCurrentTime)
{
	if (!InState.bStartKnown)
	{
		return InCurrentTime.Time;
	}
	const FFrameRate Rate = InCurrentTime.Rate;
	const FFrameTime Start = FFrameRate::TransformTime(InState.StartTime, InState.StartRate, Rate);
	return FFrameTime::FromDecimal(Start.AsDecimal() + InState.AccumulatedSeconds * Rate.Numerator / Rate.Denominator);
}

void FVessaAnimationTimeController::OnStartPlaying(const FQualifiedFrameTime& InStartTime)
{
	State->AccumulatedSeconds = 0.0;
	State->StartTime = InStartTime.Time;
	State->StartRate = InStartTime.Rate;
	State->bStartKnown = true;
}

void FVessaAnimationTimeController::OnStopPlaying(const FQualifiedFrameTime& InStopTime)
{
	(void)InStopTime;
	// The seconds stay as they are, but without a known start the clock no longer moves the
	// position.
	State->bStartKnown = false;
}

FFrameTime FVessaAnimationTimeController::OnRequestCurrentTime(const FQualifiedFrameTime& InCurrentTime, float InPlayRate, FFrameRate InDisplayRate)
{
	(void)InPlayRate;
	(void)InDisplayRate;
	// The play rate is not applied here, as it is already part of the accumulated seconds.
	return CurrentTimeFrom(*State, InCurrentTime);
}

FVessaAnimationTimeController_Undilated::FVessaAnimationTimeController_Undilated(UWorld* InWorld)
	: FVessaAnimationTimeController(false), World(InWorld)
{
}

void FVessaAnimationTimeController_Undilated::OnTick(float DeltaSeconds, float InPlayRate)
{
	// The world's delta comes dilated; dividing by the dilation gives back real time.
	const UWorld* Live = World.Get();
	// At a dilation of 0.5, a delta of 0.008 stands for 0.016 real seconds. With no world, or a
	// dilation near 0, the delta is taken as it comes, which avoids dividing by zero.
	const double Dilation = IsValid(Live) ? static_cast<double>(Live->GetTimeDilation()) : 0.0;
	const double Seconds = Dilation > 1e-8 ? static_cast<double>(DeltaSeconds) / Dilation : static_cast<double>(DeltaSeconds);
	// The rate is negative for reverse play, so the sum can fall below 0.
	State->AccumulatedSeconds += Seconds * InPlayRate;
}

// Player ----------------------------------------------------------------------------------------

UVessaWidgetAnimationComponent* UVessaWidgetAnimationPlayer::GetOwningComponent() const
{
	return GetTypedOuter<UVessaWidgetAnimationComponent>();
}

UObject* UVessaWidgetAnimationPlayer::GetPlaybackContext() const
{
	const UVessaWidgetAnimationComponent* Component = GetOwningComponent();
	return Component ? Component->GetWidget() : nullptr;
}

TArray<UObject*> UVessaWidgetAnimationPlayer::GetEventContexts() const
{
	TArray<UObject*> Contexts;
	if (UObject* Context = GetPlaybackContext())
	{
		Contexts.Add(Context);
	}
	return Contexts;
}

// Looks up the actor once per start, so that SelfAdvance need not do so each frame. Without an
// actor there is no authority.
void UVessaWidgetAnimationPlayer::OnStartedPlaying()
{
	const AActor* Actor = GetTypedOuter<AActor>();
	bOwnerHasAuthority = Actor && Actor->HasAuthority();
}

bool UVessaWidgetAnimationPlayer::ForcesCompletionState() const
{
	return PlaybackSettings.FinishCompletionStateOverride != EMovieSceneCompletionModeOverride::None;
}

bool UVessaWidgetAnimationPlayer::ForcesRestoreState() const
{
	return PlaybackSettings.FinishCompletionStateOverride == EMovieSceneCompletionModeOverride::ForceRestoreState;
}

void UVessaWidgetAnimationPlayer::OnStopped()
{
	ReleaseDirectEvaluator(ForcesRestoreState());
}

// Gives up direct control of the values. The evaluator is kept in PreviousEvaluator, so playing
// the same sequence again need not build it anew, and clearing the key makes the next evaluation
// decide afresh.
void UVessaWidgetAnimationPlayer::ReleaseDirectEvaluator(bool bRestore)
{
	if (CurrentEvaluator)
	{
		CurrentEvaluator->Release(bRestore);
		PreviousEvaluator = CurrentEvaluator;
		CurrentEvaluator.Reset();
	}
	DirectSequenceKey.Reset();
}

void UVessaWidgetAnimationPlayer::SetOwnTimeController(TSharedPtr<FVessaAnimationTimeController> Controller)
{
	// The old controller must let go first, or it would go on writing to HostedTimeState alongside
	// the new one.
	if (HostedController)
	{
		HostedController->TakeStateBack();
		HostedController = nullptr;
	}
	OwnTimeController = Controller;
	SetTimeController(Controller);
	if (Controller)
	{
		Controller->HostStateIn(HostedTimeState);
		HostedController = Controller.Get();
		bTimeControllerDilated = Controller->IsDilated();
	}
}

// Evaluates one frame without the sequencer, or returns false so that the caller uses the engine's
// path. Whether an evaluator exists is decided once per sequence key and not each frame.
bool UVessaWidgetAnimationPlayer::TryDirectEvaluation(const FMovieSceneEvaluationRange& Range, EMovieScenePlayerStatus PlayerStatus, bool bOnlyRunCallbacksWhenNeeded)
{
	(void)PlayerStatus;
	// The validity check also lets a null or dead key through to a new decision, where comparing
	// pointers alone would find null equal to null.
	if (DirectSequenceKey.Get() != Sequence.Get() || !DirectSequenceKey.IsValid())
	{
		CurrentEvaluator.Reset();
		TSharedPtr<FVessaDirectAnimationEvaluator> Spare = PreviousEvaluator;
		PreviousEvaluator.Reset();
		DirectSequenceKey = Sequence.Get();
		if (CVarVessaUIAnimationDirectEvaluation.GetValueOnGameThread() != 0 && Sequence && !PlaybackSettings.bDynamicWeighting && !HasPlaybackClient()
			&& ForcesCompletionState() && !HasSequenceWeights())
		{
			CurrentEvaluator = Spare && Spare->IsBuiltFor(Sequence) ? Spare : FVessaDirectAnimationEvaluator::Build(Sequence);
			if (CurrentEvaluator)
			{
				EvaluatorFrameRate = CurrentEvaluator->GetTickResolution();
			}
		}
	}
	// Direct evaluation writes whole values: a weighted play is blended by the engine.
	if (CurrentEvaluator && (CVarVessaUIAnimationDirectEvaluation.GetValueOnGameThread() == 0 || HasSequenceWeights()))
	{
		// Handed to the sequencer: the next update goes the engine's way.
		CurrentEvaluator->Release(ForcesRestoreState());
		// The key stays set, so the rest of this play remains with the sequencer even if the
		// weight goes away.
		CurrentEvaluator.Reset();
	}
	if (!CurrentEvaluator)
	{
		return false;
	}
	ClearUpdateRequested();
	const bool bCallbacks = !bOnlyRunCallbacksWhenNeeded || HasEvaluationCallbacks();
	if (bCallbacks)
	{
		RunPreEvaluationCallbacks();
	}
	// The evaluator works in the tick resolution of its sequence, which may differ from the rate
	// of the range.
	const FFrameTime Time = FFrameRate::TransformTime(Range.GetTime(), Range.GetFrameRate(), EvaluatorFrameRate);
	// Evaluation may stop this player and clear CurrentEvaluator. The local pointer keeps the
	// object alive until the call returns.
	const TSharedPtr<FVessaDirectAnimationEvaluator> Evaluator = CurrentEvaluator;
	if (Evaluator->Evaluate(*this, Time))
	{
		if (bCallbacks)
		{
			RunPostEvaluationCallbacks();
		}
		return true;
	}
	// Dropped if it is still the current one. An evaluator set during the call must not be lost.
	if (CurrentEvaluator == Evaluator)
	{
		CurrentEvaluator.Reset();
	}
	return false;
}

void UVessaWidgetAnimationPlayer::UpdateMovieSceneInstance(FMovieSceneEvaluationRange InRange, EMovieScenePlayerStatus PlayerStatus, bool bHasJumped)
{
	// Catches a player that was started without going through the component, and so was not put on
	// the ticker's list.
	if (IsPlaying() && Ticker && TickerIndex == INDEX_NONE)
	{
		Ticker->RegisterPlayer(this);
	}
	// The earlier value is put back, not false, because an evaluation can be nested in another.
	const bool bWasEvaluating = bIsEvaluating;
	bIsEvaluating = true;
	const bool bDirect = TryDirectEvaluation(InRange, PlayerStatus, false);
	bIsEvaluating = bWasEvaluating;
	if (!bDirect)
	{
		Super::UpdateMovieSceneInstance(InRange, PlayerStatus, bHasJumped);
	}
}

// Takes the short way if possible. An idle player with nothing deferred returns at once; a plain
// running one goes to SelfAdvance; the rest take the engine's full tick.
void UVessaWidgetAnimationPlayer::TickFromSequenceTickManager(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner)
{
	if (CVarVessaUIAnimationLitePlayer.GetValueOnGameThread() != 0 && !HasDeferredUpdate())
	{
		if (!IsPlaying())
		{
			bTickedLite = true;
			return;
		}
		const bool bHasDuration = DurationFrames != 0 || DurationSubFrames != 0.0f;
		// Each condition rules out something SelfAdvance does not handle, such as a pending start,
		// an observer, weights or a foreign time controller. Add any new feature of that kind here
		// too.
		if (!HasPendingStart() && !IsInUpdate() && bHasDuration && PlaybackSettings.PlayRate > 0.0f && GetTimeController() == OwnTimeController
			&& OwnTimeController && CurrentEvaluator && CVarVessaUIAnimationDirectEvaluation.GetValueOnGameThread() != 0 && !PlaybackSettings.bDynamicWeighting
			&& !HasSequenceWeights() && !HasObserver() && !HasPlaybackClient() && !IsEvaluating())
		{
			bTickedLite = true;
			// The engine's update state is set by hand around the call, and the earlier runner is
			// put back afterwards.
			FMovieSceneEntitySystemRunner* PreviousRunner = GetCurrentRunner();
			SetCurrentRunner(Runner);
			SetIsInUpdate(true);
			SelfAdvance(DeltaSeconds);
			SetIsInUpdate(false);
			SetCurrentRunner(PreviousRunner);
			return;
		}
	}
	bTickedLite = false;
	Super::TickFromSequenceTickManager(DeltaSeconds, Runner);
}

void UVessaWidgetAnimationPlayer::SelfAdvance(float DeltaSeconds)
{
	const float SignedRate = IsReversed() ? -PlaybackSettings.PlayRate : PlaybackSettings.PlayRate;
	FFrameTime NewTime;
	if (HostedController && bTimeControllerDilated)
	{
		// Adds straight to the shared state, without a virtual call. At rate 2 in reverse, a delta
		// of 0.016 adds -0.032.
		HostedTimeState.AccumulatedSeconds += static_cast<double>(SignedRate) * DeltaSeconds;
		NewTime = FVessaAnimationTimeController::CurrentTimeFrom(HostedTimeState, GetCurrentTime());
	}
	else
	{
		GetTimeController()->Tick(DeltaSeconds, SignedRate);
		NewTime = HostedController ? FVessaAnimationTimeController::CurrentTimeFrom(HostedTimeState, GetCurrentTime())
									: GetTimeController()->RequestCurrentTime(GetCurrentTime(), SignedRate, GetFrameRate());
	}
	FFrameTime Stop;
	// The end frame itself already counts as past the end when playing forward, while the start
	// frame still belongs to a reverse play.
	const bool bEnds = IsReversed() ? NewTime < FFrameTime(StartTime) : NewTime >= GetEndTime().Time;
	if (FindStopPoint(CurrentPosition, NewTime, Stop) || bEnds)
	{
		// Loops, pauses and ends are the engine's to carry out.
		UpdateTimeCursorPosition(NewTime, EUpdatePositionMethod::Play);
		return;
	}
	const FMovieSceneEvaluationRange Range = MovePlayPosition(NewTime);
	if (!TryDirectEvaluation(Range, EMovieScenePlayerStatus::Playing, true))
	{
		// Direct evaluation was turned down, so the same range goes through the linker. The
		// position has already moved and must not be moved again.
		UpdateMovieSceneInstanceThroughLinker(Range, EMovieScenePlayerStatus::Playing, false);
	}
	if (bOwnerHasAuthority)
	{
		RecordNetSync();
	}
	ClearUpdateRequested();
}

void UVessaWidgetAnimationPlayer::BeginDestroy()
{
	if (Ticker)
	{
		Ticker->UnregisterPlayer(this);
	}
	// HostedTimeState is part of this object, so a controller still held elsewhere would be left
	// pointing into freed memory.
	if (HostedController)
	{
		HostedController->TakeStateBack();
		HostedController = nullptr;
	}
	Super::BeginDestroy();
}

// Ticker ----------------------------------------------------------------------------------------

namespace
{
// Players share a ticker if their intervals round to the same number of milliseconds and they
// treat pause alike.
struct FTickerKey
{
	int32 Ms = 0;
	bool bTickWhenPaused = false;
	bool operator==(const FTickerKey& Other) const = default;
};

// Tickers and Keys are parallel: the key at an index describes the ticker at that index.
struct FTickerDirectoryEntry
{
	TWeakObjectPtr<UWorld> World;
	TArray<TWeakObjectPtr<UVessaUIAnimationTicker>> Tickers;
	TArray<FTickerKey> Keys;
};

// Entries are never removed: a world's entry is small, and pruning happens as it is searched.
TArray<FTickerDirectoryEntry>& TickerDirectory()
{
	static TArray<FTickerDirectoryEntry> Directory;
	return Directory;
}
}

// Finds the ticker for this world and interval or makes one, dropping dead tickers on the way.
// Null means there is no world or tick manager, or creation failed.
UVessaUIAnimationTicker* UVessaUIAnimationTicker::GetTickerFor(UWorld* World, const FMovieSceneSequenceTickInterval& Interval)
{
	if (!World)
	{
		return nullptr;
	}
	const FTickerKey Key{Interval.RoundTickIntervalMs(), Interval.bTickWhenPaused};
	TArray<FTickerDirectoryEntry>& Directory = TickerDirectory();
	FTickerDirectoryEntry* Entry = Directory.FindByPredicate([World](const FTickerDirectoryEntry& E) { return E.World.Get() == World; });
	if (!Entry)
	{
		Entry = &Directory.AddDefaulted_GetRef();
		Entry->World = World;
	}
	// Walking backwards suits RemoveAtSwap: the entry moved into the gap has already been looked
	// at.
	for (int32 Index = Entry->Tickers.Num() - 1; Index >= 0; --Index)
	{
		UVessaUIAnimationTicker* Ticker = Entry->Tickers[Index].Get();
		if (IsValid(Ticker) && Ticker->Registry)
		{
			if (Entry->Keys[Index] == Key)
			{
				return Ticker;
			}
			continue;
		}
		Entry->Tickers.RemoveAtSwap(Index);
		Entry->Keys.RemoveAtSwap(Index);
	}
	UMovieSceneSequenceTickManager* WorldManager = UMovieSceneSequenceTickManager::Get(World);
	if (!WorldManager)
	{
		return nullptr;
	}
	UVessaUIAnimationTicker* Ticker = NewObject<UVessaUIAnimationTicker>(World,
		MakeUniqueObjectName(World, UVessaUIAnimationTicker::StaticClass(), FName(TEXT("VessaUIAnimationTicker"))), RF_Transient);
	if (!Ticker)
	{
		return nullptr;
	}
	Ticker->TickInterval = Interval;
	// A tick manager of the ticker's own. It holds the players' runner and latent actions, while
	// the world's manager sees the ticker as one client.
	Ticker->Registry = NewObject<UMovieSceneSequenceTickManager>(World,
		MakeUniqueObjectName(World, UMovieSceneSequenceTickManager::StaticClass(), FName(TEXT("VessaUIAnimationTickerRegistry"))), RF_Transient);
	Ticker->WorldTickManager = WorldManager;
	WorldManager->RegisterTickClient(Interval, Ticker);
	// Looked up again, because the directory may have grown since and moved its entries.
	Entry = Directory.FindByPredicate([World](const FTickerDirectoryEntry& E) { return E.World.Get() == World; });
	Entry->Tickers.Add(Ticker);
	Entry->Keys.Add(Key);
	return Ticker;
}

void UVessaUIAnimationTicker::RegisterPlayer(UVessaWidgetAnimationPlayer* Player)
{
	// A set index means the player is already listed, so repeated calls are harmless.
	if (!Player || Player->TickerIndex != INDEX_NONE)
	{
		return;
	}
	Player->TickerIndex = Players.Add(Player);
	if (bTicking)
	{
		// The walk under way leaves it for the next one.
		Player->LastTickSerial = TickSerial;
	}
}

// Takes the player out in constant time by its stored index. The entry at that index is compared
// first, so a stale index cannot remove another player.
void UVessaUIAnimationTicker::UnregisterPlayer(UVessaWidgetAnimationPlayer* Player)
{
	if (!Player)
	{
		return;
	}
	const int32 Index = Player->TickerIndex;
	Player->TickerIndex = INDEX_NONE;
	if (!Players.IsValidIndex(Index) || Players[Index] != Player)
	{
		return;
	}
	Players.RemoveAtSwap(Index);
	if (Players.IsValidIndex(Index) && Players[Index])
	{
		// The last player was moved into the gap and has to learn its new index.
		Players[Index]->TickerIndex = Index;
	}
}

void UVessaUIAnimationTicker::TickFromSequenceTickManager(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner)
{
	(void)Runner;
	if (!Registry)
	{
		return;
	}
	const TSharedPtr<FMovieSceneEntitySystemRunner> OwnRunner = Registry->GetRunner(TickInterval);
	// Entered again during its own runner's evaluation, the ticker does nothing.
	if (OwnRunner && OwnRunner->IsCurrentlyEvaluating())
	{
		return;
	}
	++TickSerial;
	const bool bWasTicking = bTicking;
	bTicking = true;
	int32 Index = 0;
	// A tick can add and remove players, itself included. Index therefore moves on just when the
	// same player still stands there; otherwise the entry swapped in is handled next.
	while (Index < Players.Num())
	{
		UVessaWidgetAnimationPlayer* Player = Players[Index];
		if (!IsValid(Player))
		{
			Players.RemoveAtSwap(Index);
			if (Players.IsValidIndex(Index) && Players[Index])
			{
				Players[Index]->TickerIndex = Index;
			}
			continue;
		}
		// The serial keeps a player from being ticked twice in one walk if it is moved or listed
		// again.
		if (Player->LastTickSerial != TickSerial)
		{
			Player->LastTickSerial = TickSerial;
			// The runner is made on the players' first evaluation; read it again for each.
			const TSharedPtr<FMovieSceneEntitySystemRunner> PlayerRunner = Registry->GetRunner(TickInterval);
			Player->TickFromSequenceTickManager(DeltaSeconds, PlayerRunner.Get());
		}
		if (!Players.IsValidIndex(Index) || Players[Index] != Player)
		{
			continue;
		}
		// Idle players leave the list and cost nothing until a start or resume lists them again.
		if (Player->IsPlaying() || Player->HasPendingStart() || Player->HasDeferredUpdate())
		{
			++Index;
		}
		else
		{
			UnregisterPlayer(Player);
		}
	}
	// The walk is over, so players registered during the flush or the latent actions need no mark.
	// The earlier value is put back at the end for an outer walk.
	bTicking = false;
	const TSharedPtr<FMovieSceneEntitySystemRunner> After = Registry->GetRunner(TickInterval);
	if (After && After->HasQueuedUpdates())
	{
		After->Flush();
	}
	Registry->RunLatentActions();
	bTicking = bWasTicking;
}

void UVessaUIAnimationTicker::BeginDestroy()
{
	if (UMovieSceneSequenceTickManager* Manager = WorldTickManager.Get(); Manager && !Manager->HasBegunDestroy())
	{
		Manager->UnregisterTickClient(this);
	}
	WorldTickManager.Reset();
	// The list is about to be emptied, so no player may keep an index into it.
	for (UVessaWidgetAnimationPlayer* Player : Players)
	{
		if (Player)
		{
			Player->TickerIndex = INDEX_NONE;
		}
	}
	Players.Reset();
	Super::BeginDestroy();
}

void UVessaUIAnimationTicker::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UVessaUIAnimationTicker* This = static_cast<UVessaUIAnimationTicker*>(InThis);
	// Taken by reference, because the collector may set an entry to null. That is why the walk and
	// the index repairs check entries before using them.
	for (UVessaWidgetAnimationPlayer*& Player : This->Players)
	{
		Collector.AddReferencedObject(Player, This);
	}
	Super::AddReferencedObjects(InThis, Collector);
}
