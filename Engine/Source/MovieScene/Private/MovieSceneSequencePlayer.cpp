/*
 * Plays a movie scene sequence on its display-rate frame grid and evaluates it through an entity
 * system linker. A tick asks the time controller for a new time, the time cursor code turns that
 * into one or more evaluation ranges, handling stop points, loops and the end, and each range goes
 * to a runner. With a tick manager, linker and runner are shared and updates made during a tick
 * are queued; without one the player makes its own. The evaluation instance is built on demand and
 * rebuilt when its linker changes. Status, CurrentPosition and the clock have to move together, so
 * code that moves the position while playing also restarts the controller.
 */
#include "MovieSceneSequencePlayer.h"
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
#include "MovieScene.h"
#include "MovieSceneSequence.h"

#include <cmath>

using namespace UE::MovieScene;

namespace
{
// A rate with a zero or negative part, such as 0/1, can't be used for conversion and gives way to
// the fallback.
FFrameRate ValidOr(FFrameRate Rate, FFrameRate Fallback)
{
	return Rate.Numerator < 1 || Rate.Denominator < 1 ? Fallback : Rate;
}
}

UMovieSceneSequencePlayer::UMovieSceneSequencePlayer()
{
	// The callback maps a sequence ID to its instance: Root is RootInstance itself, other IDs are
	// looked up beneath it. With no live instance there is nothing to invalidate, so it returns
	// early.
	State.OnBindingInvalidated = [this](const FGuid& Binding, FMovieSceneSequenceID SequenceID) {
		UMovieSceneEntitySystemLinker* Linker = InstanceLinker.Get();
		if (!Linker || !Linker->IsHandleValid(RootInstance))
		{
			return;
		}
		const FInstanceHandle Instance = SequenceID == MovieSceneSequenceID::Root ? RootInstance : Linker->FindInstance(RootInstance, SequenceID);
		if (Instance.IsValid())
		{
			Linker->InvalidateObjectBinding(Binding, Instance);
		}
	};
}

// Set-up ------------------------------------------------------------------------------------------

void UMovieSceneSequencePlayer::Initialize(UMovieSceneSequence* InSequence, const FMovieSceneSequencePlaybackSettings& InSettings)
{
	// Stopping comes before Sequence and PlaybackSettings are replaced, so the old instance
	// finishes with its own completion setting.
	if (IsPlaying() || IsPaused())
	{
		Stop();
	}
	// Bound objects are cached per sequence ID, and those IDs mean something else in another
	// sequence. Initializing again with the same sequence keeps the caches.
	if (Sequence != InSequence)
	{
		State.ClearObjectCaches();
	}
	Sequence = InSequence;
	PlaybackSettings = InSettings;
	Status = EMovieScenePlayerStatus::Stopped;
	bReversePlayback = false;
	CurrentNumLoops = 0;
	StopPoint.Reset();
	UMovieScene* Scene = InSequence ? InSequence->GetMovieScene() : nullptr;
	if (!Scene)
	{
		DestroyEvaluationInstance();
		return;
	}
	// The range has to be refreshed before the position is reset, because the reset uses
	// DisplayRate, StartTime and DurationFrames.
	RefreshPlaybackRange();
	TimeController = FMovieSceneTimeController::MakeForClockSource(Scene->GetClockSource());
	ResetPlayPositionToStartOffset();
	// The new settings may carry another tick interval. Registering again moves this player to the
	// matching group.
	if (bRegisteredWithTickManager && TickManager)
	{
		TickManager->RegisterTickClient(PlaybackSettings.TickInterval, this);
	}
	// EnsureEvaluationInstance keeps an instance whose handle is still valid, so without this
	// explicit destroy the old sequence would go on being evaluated.
	DestroyEvaluationInstance();
	EnsureEvaluationInstance();
}

void UMovieSceneSequencePlayer::RefreshPlaybackRange()
{
	const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
	if (!Scene)
	{
		return;
	}
	const FFrameRate TickResolution = ValidOr(Scene->GetTickResolution(), FFrameRate(60000, 1));
	DisplayRate = ValidOr(Scene->GetDisplayRate(), FFrameRate(30, 1));
	const TRange<FFrameNumber> Range = Scene->GetPlaybackRange();
	// Tick frames become display frames. At 60000 ticks and 30 frames per second, tick 3000 is
	// frame 1.5 and tick 9000 is frame 4.5.
	const FFrameTime Lower = FFrameRate::TransformTime(FFrameTime(DiscreteInclusiveLower(Range)), TickResolution, DisplayRate);
	const FFrameTime Upper = FFrameRate::TransformTime(FFrameTime(DiscreteExclusiveUpper(Range)), TickResolution, DisplayRate);
	// The start is floored to a whole frame and the length is measured from there, so the end
	// stays in place: 1.5 to 4.5 becomes start 1 and length 3.5. An inverted range gives length
	// zero.
	const FFrameTime Length = FFrameTime::FromDecimal(std::fmax(Upper.AsDecimal() - Lower.FloorToFrame().Value, 0.0));
	SetFrameRange(Lower.FloorToFrame().Value, Length.GetFrame().Value, Length.GetSubFrame());
}

void UMovieSceneSequencePlayer::ResetPlayPositionToStartOffset()
{
	// StartTime in the settings is in seconds from the start of the range: 2 seconds at 30 frames
	// per second is offset 60, which a duration of 50 frames cuts to 49.
	FFrameTime Offset = DisplayRate.AsFrameTime(PlaybackSettings.StartTime);
	if (Offset.AsDecimal() > DurationFrames - 1)
	{
		Offset = FFrameTime(FFrameNumber(DurationFrames - 1));
	}
	// This has to follow the upper limit, since a duration of zero has just pushed the offset to
	// -1.
	if (Offset.AsDecimal() < 0.0)
	{
		Offset = FFrameTime();
	}
	CurrentPosition = PreviousPosition = FFrameTime::FromDecimal(static_cast<double>(StartTime.Value) + Offset.AsDecimal());
}

void UMovieSceneSequencePlayer::InitializeForTick(UObject* Context)
{
	UMovieSceneSequenceTickManager* Manager = UMovieSceneSequenceTickManager::Get(Context);
	if (!Manager)
	{
		return;
	}
	// A player ticks from one manager at a time, so it leaves the old one first. The instance
	// still belongs to the old linker until EnsureEvaluationInstance notices the change.
	if (TickManager && TickManager != Manager && bRegisteredWithTickManager)
	{
		TickManager->UnregisterTickClient(this);
	}
	TickManager = Manager;
	TickManager->RegisterTickClient(PlaybackSettings.TickInterval, this);
	bRegisteredWithTickManager = true;
}

// Sets the status directly rather than through StopInternal, so OnStopped isn't called.
// TickManager is kept, and a later evaluation would still use its linker.
void UMovieSceneSequencePlayer::TearDown()
{
	DestroyEvaluationInstance();
	if (TickManager && bRegisteredWithTickManager)
	{
		TickManager->UnregisterTickClient(this);
	}
	bRegisteredWithTickManager = false;
	Status = EMovieScenePlayerStatus::Stopped;
}

// Players with a tick manager share its linker, which is what lets their updates run in one pass.
// Others get a private linker on first use, hence the const_cast.
UMovieSceneEntitySystemLinker* UMovieSceneSequencePlayer::GetLinker() const
{
	if (TickManager)
	{
		return TickManager->GetLinker();
	}
	UMovieSceneSequencePlayer* Mutable = const_cast<UMovieSceneSequencePlayer*>(this);
	if (!Mutable->OwnLinker)
	{
		Mutable->OwnLinker = NewObject<UMovieSceneEntitySystemLinker>(Mutable, NAME_None, RF_Transient);
	}
	return OwnLinker;
}

FMovieSceneEntitySystemRunner* UMovieSceneSequencePlayer::GetRunner() const
{
	UMovieSceneSequencePlayer* Mutable = const_cast<UMovieSceneSequencePlayer*>(this);
	if (TickManager)
	{
		return Mutable->TickManager->FindOrCreateRunner(PlaybackSettings.TickInterval).Get();
	}
	// A runner is tied to the linker it was made with, so a private runner is replaced when the
	// linker differs.
	if (!Mutable->OwnRunner || Mutable->OwnRunner->GetLinker() != GetLinker())
	{
		Mutable->OwnRunner = MakeShared<FMovieSceneEntitySystemRunner>(GetLinker());
	}
	return Mutable->OwnRunner.Get();
}

// Called before playing, updating or locating objects. It does nothing if the current instance is
// valid in the current linker; otherwise it builds a new state and root instance.
void UMovieSceneSequencePlayer::EnsureEvaluationInstance()
{
	UMovieSceneEntitySystemLinker* Linker = GetLinker();
	if (!Sequence || !Linker)
	{
		return;
	}
	if (InstanceLinker.Get() == Linker && Linker->IsHandleValid(RootInstance))
	{
		return;
	}
	// Whatever is left may belong to another linker, and the handle means nothing in the new one.
	DestroyEvaluationInstance();
	SharedPlaybackState = MakeShared<FSharedPlaybackState>(Sequence.Get(), GetPlaybackContext());
	SharedPlaybackState->SetPlayer(this);
	SharedPlaybackState->SetStaticBindingOverrides(MakeShared<FStaticBindingOverrides>());
	// The resolver is stored inside the shared state. It holds the player weakly because the state
	// may outlive it, and the state by raw pointer because a shared one would make the state keep
	// itself alive.
	TWeakObjectPtr<UMovieSceneSequencePlayer> WeakThis(this);
	FSharedPlaybackState* RawState = SharedPlaybackState.Get();
	SharedPlaybackState->SetResolver([WeakThis, RawState](const FGuid& Binding, FMovieSceneSequenceID SequenceID, TArray<UObject*>& Out) {
		UMovieSceneSequencePlayer* Player = WeakThis.Get();
		UMovieSceneSequence* Target = RawState->FindSequence(SequenceID);
		if (!Player || !Target)
		{
			return;
		}
		if (!Player->CachesBoundObjects())
		{
			Player->ResolveBoundObjects(Binding, SequenceID, *Target, RawState->GetPlaybackContext(), Out);
			return;
		}
		Player->State.GetObjectCache(SequenceID).FindBoundObjects(Binding,
			[&](TArray<UObject*>& Found) { Player->ResolveBoundObjects(Binding, SequenceID, *Target, RawState->GetPlaybackContext(), Found); }, Out);
	});
	RootInstance = Linker->AllocateRootInstance(SharedPlaybackState.ToSharedRef());
	// The handle is only meaningful with the linker that issued it, so the two are set and cleared
	// together.
	InstanceLinker = Linker;
}

void UMovieSceneSequencePlayer::DestroyEvaluationInstance()
{
	// InstanceLinker is weak. If the linker is already gone, its instances went with it and only
	// the local handles need clearing.
	if (UMovieSceneEntitySystemLinker* Linker = InstanceLinker.Get())
	{
		if (Linker->IsHandleValid(RootInstance))
		{
			Linker->DestroyInstance(RootInstance);
		}
	}
	RootInstance = FInstanceHandle();
	InstanceLinker.Reset();
	SharedPlaybackState.Reset();
}

bool UMovieSceneSequencePlayer::HasValidEvaluationInstance() const
{
	const UMovieSceneEntitySystemLinker* Linker = InstanceLinker.Get();
	return Linker && Linker->IsHandleValid(RootInstance);
}

// Playback ----------------------------------------------------------------------------------------

void UMovieSceneSequencePlayer::StartTimeController()
{
	if (!TimeController)
	{
		return;
	}
	// Stopping and starting again makes the current position the clock's new base, which is why
	// changes of rate, direction or position during playback end up here.
	if (TimeController->HasPlaybackStarted())
	{
		TimeController->StopPlaying(GetCurrentTime());
	}
	TimeController->StartPlaying(GetCurrentTime());
}

void UMovieSceneSequencePlayer::SetTimeController(TSharedPtr<FMovieSceneTimeController> InTimeController)
{
	TimeController = InTimeController;
	// A controller swapped in during playback has to be started at once, or the next tick would
	// ask an idle clock for the time.
	if (TimeController && IsPlaying())
	{
		TimeController->StartPlaying(GetCurrentTime());
	}
}

void UMovieSceneSequencePlayer::Play()
{
	bReversePlayback = false;
	PlayInternal();
}

void UMovieSceneSequencePlayer::PlayReverse()
{
	bReversePlayback = true;
	PlayInternal();
}

void UMovieSceneSequencePlayer::PlayInternal()
{
	if (!Sequence)
	{
		return;
	}
	// Already playing: only the clock is restarted, for instance after a change of direction. The
	// serial number stays and OnStartedPlaying isn't called again.
	if (IsPlaying())
	{
		StartTimeController();
		return;
	}
	// Playing on from an end starts from the other one.
	if (bReversePlayback && CurrentPosition <= FFrameTime(StartTime))
	{
		CurrentPosition = PreviousPosition = GetLastValidTime();
	}
	else if (!bReversePlayback && CurrentPosition >= GetEndTime().Time)
	{
		CurrentPosition = PreviousPosition = FFrameTime(StartTime);
	}
	EnsureEvaluationInstance();
	// Counts real starts, so two plays from the same position can still be told apart in
	// NetSyncProps.
	++SerialNumber;
	Status = EMovieScenePlayerStatus::Playing;
	StartTimeController();
	bPendingOnStartedPlaying = true;
	OnStartedPlaying();
	bPendingOnStartedPlaying = false;
	bUpdateRequested = true;
	// Evaluates the starting position at once, as a range with no extent, instead of waiting for
	// the first tick.
	UpdateMovieSceneInstance(FMovieSceneEvaluationRange(CurrentPosition, DisplayRate), Status);
	if (bReplicatePlayback)
	{
		RecordNetSync();
	}
}

void UMovieSceneSequencePlayer::Pause()
{
	if (!IsPlaying())
	{
		return;
	}
	// Set before the update below so that the evaluation carries the paused status. Only a playing
	// sequence gets this far.
	Status = EMovieScenePlayerStatus::Paused;
	if (TimeController)
	{
		TimeController->StopPlaying(GetCurrentTime());
	}
	PreviousPosition = CurrentPosition;
	UpdateMovieSceneInstance(FMovieSceneEvaluationRange(CurrentPosition, DisplayRate), Status);
}

void UMovieSceneSequencePlayer::Stop()
{
	// Playback rewinds to where its direction begins: the last valid time in reverse, StartTime
	// otherwise.
	StopInternal(bReversePlayback ? GetLastValidTime() : FFrameTime(StartTime));
}

void UMovieSceneSequencePlayer::StopInternal(FFrameTime TimeToResetTo)
{
	// Remembered because Status is overwritten next. Stopping an already stopped player still
	// resets the position and finishes the instance, but doesn't call OnStopped again.
	const bool bWasActive = Status != EMovieScenePlayerStatus::Stopped;
	Status = EMovieScenePlayerStatus::Stopped;
	// The clock is stopped while the position is still the one that was reached, before the reset
	// below.
	if (TimeController && TimeController->HasPlaybackStarted())
	{
		TimeController->StopPlaying(GetCurrentTime());
	}
	CurrentPosition = PreviousPosition = TimeToResetTo;
	CurrentNumLoops = 0;
	StopPoint.Reset();
	// The restore override has to be on the instance before FinishInstance is called. With neither
	// forced mode set, an override from an earlier stop is cleared.
	if (UMovieSceneEntitySystemLinker* Linker = InstanceLinker.Get(); Linker && Linker->IsHandleValid(RootInstance))
	{
		if (FSequenceInstance* Instance = Linker->FindInstance(RootInstance))
		{
			switch (PlaybackSettings.FinishCompletionStateOverride)
			{
			case EMovieSceneCompletionModeOverride::ForceRestoreState: Instance->RestoreStateOverride = true; break;
			case EMovieSceneCompletionModeOverride::ForceKeepState: Instance->RestoreStateOverride = false; break;
			default: Instance->RestoreStateOverride.Reset(); break;
			}
		}
		Linker->FinishInstance(RootInstance);
	}
	if (bWasActive)
	{
		OnStopped();
	}
}

void UMovieSceneSequencePlayer::FinishPlaybackInternal(FFrameTime TimeToFinishAt)
{
	// The position is set first because Pause evaluates at CurrentPosition. The other branch
	// passes the finishing time on, so the player stays at the end instead of rewinding as Stop
	// does.
	if (PlaybackSettings.bPauseAtEnd)
	{
		CurrentPosition = PreviousPosition = TimeToFinishAt;
		Pause();
	}
	else
	{
		StopInternal(TimeToFinishAt);
	}
	// Who hears of the end sees the values of its last evaluation.
	FlushQueuedUpdate();
	OnNativeFinished.ExecuteIfBound();
}

void UMovieSceneSequencePlayer::ChangePlaybackDirection()
{
	bReversePlayback = !bReversePlayback;
	if (IsPlaying())
	{
		StartTimeController();
	}
}

void UMovieSceneSequencePlayer::SetPlaybackPosition(const FMovieSceneSequencePlaybackParams& Params)
{
	// Time is in seconds and converted at the display rate; a frame position is used as given.
	// Range limits are applied later by UpdateTimeCursorPosition.
	const FFrameTime Target = Params.PositionType == EMovieScenePositionType::Time ? DisplayRate.AsFrameTime(Params.Time) : Params.Frame;
	UpdateTimeCursorPosition(Target, Params.UpdateMethod, Params.bHasJumped);
}

void UMovieSceneSequencePlayer::SetPlayRate(float PlayRate)
{
	PlaybackSettings.PlayRate = PlayRate;
	if (IsPlaying())
	{
		// Restarts the clock here so that the new rate applies from the current position onwards.
		StartTimeController();
	}
}

// Negative durations and subframes become zero. The current position is then pulled into the new
// range, which keeps it between StartTime and GetLastValidTime.
void UMovieSceneSequencePlayer::SetFrameRange(int32 StartFrame, int32 Duration, float SubFrames)
{
	StartTime = FFrameNumber(StartFrame);
	DurationFrames = Duration < 0 ? 0 : Duration;
	DurationSubFrames = DurationFrames == 0 && SubFrames <= 0.0f ? 0.0f : (SubFrames < 0.0f ? 0.0f : SubFrames);
	if (CurrentPosition < FFrameTime(StartTime))
	{
		CurrentPosition = FFrameTime(StartTime);
	}
	else if (CurrentPosition > GetLastValidTime())
	{
		CurrentPosition = GetLastValidTime();
	}
}

void UMovieSceneSequencePlayer::SetWeight(double InWeight, FMovieSceneSequenceID SequenceID)
{
	// Only stored here. The weights reach the instance with the next update, which copies the
	// whole map.
	SequenceWeights.Add(SequenceID, InWeight);
}

void UMovieSceneSequencePlayer::RemoveWeight(FMovieSceneSequenceID SequenceID)
{
	SequenceWeights.Remove(SequenceID);
}

TOptional<double> UMovieSceneSequencePlayer::GetWeight(FMovieSceneSequenceID SequenceID) const
{
	const double* Found = SequenceWeights.Find(SequenceID);
	return Found ? TOptional<double>(*Found) : TOptional<double>();
}

bool UMovieSceneSequencePlayer::FindStopPoint(FFrameTime From, FFrameTime To, FFrameTime& OutStop) const
{
	if (!StopPoint.IsSet())
	{
		return false;
	}
	const FFrameTime Stop(StopPoint.GetValue());
	// The interval leaves out From and includes To. Moving from 10 to 12 hits a stop point at 12
	// but not at 10, so playback resumed on a stop point isn't caught by it again. A move of no
	// length hits nothing.
	const bool bBetween = From < To ? (Stop > From && Stop <= To) : (Stop < From && Stop >= To);
	if (bBetween)
	{
		OutStop = Stop;
	}
	return bBetween;
}

FQualifiedFrameTime UMovieSceneSequencePlayer::GetEndTime() const
{
	// The end is exclusive: start 10 with 3 frames and subframe 0.5 ends at 13.5.
	return FQualifiedFrameTime(FFrameTime(FFrameNumber(StartTime.Value + DurationFrames), DurationSubFrames), DisplayRate);
}

// Gives the last position still inside the range. An end of 13.5 gives 13.0, while a whole end of
// 13 gives frame 12 with the largest subframe. An empty range gives its start.
FFrameTime UMovieSceneSequencePlayer::GetLastValidTime() const
{
	if (DurationFrames == 0 && DurationSubFrames == 0.0f)
	{
		return FFrameTime(StartTime);
	}
	const FFrameTime End = GetEndTime().Time;
	if (End.GetSubFrame() > 0.0f)
	{
		return FFrameTime(End.GetFrame());
	}
	return FFrameTime(End.GetFrame() - 1, FFrameTime::MaxSubframe);
}

// Time cursor -------------------------------------------------------------------------------------

FMovieSceneEvaluationRange UMovieSceneSequencePlayer::MovePlayPosition(FFrameTime NewPosition)
{
	// The old position becomes the start of the returned range, so successive calls produce ranges
	// that join up without gaps.
	PreviousPosition = CurrentPosition;
	CurrentPosition = NewPosition;
	return FMovieSceneEvaluationRange(CurrentPosition, PreviousPosition, DisplayRate);
}

// Play during playback follows the path with stop points, loops and finishing. Every other case,
// including Play while paused or stopped, is a plain move limited to the range.
void UMovieSceneSequencePlayer::UpdateTimeCursorPosition(FFrameTime NewPosition, EUpdatePositionMethod Method, bool bHasJumpedOverride)
{
	if (!Sequence)
	{
		return;
	}
	const FFrameTime Start(StartTime);
	const FFrameTime End = GetEndTime().Time;
	const FFrameTime LastValid = GetLastValidTime();
	if (Method == EUpdatePositionMethod::Play && IsPlaying())
	{
		FFrameTime Stop;
		// Checked before the end test, so a stop point wins over a loop or finish in the same
		// step. The range is played up to the stop, and Pause then evaluates that position once
		// more as paused.
		if (FindStopPoint(CurrentPosition, NewPosition, Stop))
		{
			UpdateMovieSceneInstance(MovePlayPosition(Stop), EMovieScenePlayerStatus::Playing);
			StopPoint.Reset();
			Pause();
			return;
		}
		// The ends differ because the range includes its start but not its end: landing exactly on
		// Start in reverse is still inside, landing on End going forward is not.
		const bool bPastEnd = bReversePlayback ? NewPosition < Start : NewPosition >= End;
		if (!bPastEnd)
		{
			UpdateMovieSceneInstance(MovePlayPosition(NewPosition), EMovieScenePlayerStatus::Playing);
			return;
		}
		const double Duration = End.AsDecimal() - Start.AsDecimal();
		// A negative LoopCount loops forever. With 2, the end is passed at counts 0 and 1 and
		// playback finishes at the third, so the range plays three times.
		const bool bLoopsLeft = PlaybackSettings.LoopCount.Value < 0 || CurrentNumLoops < PlaybackSettings.LoopCount.Value;
		// Whatever follows, the part of the range up to the end is played first.
		UpdateMovieSceneInstance(MovePlayPosition(bReversePlayback ? Start : LastValid), EMovieScenePlayerStatus::Playing);
		// The duration test also protects the fmod below from a divisor of zero.
		if (!bLoopsLeft || Duration <= 0.0)
		{
			FinishPlaybackInternal(bReversePlayback ? Start : LastValid);
			return;
		}
		++CurrentNumLoops;
		const double Overflow = bReversePlayback ? Start.AsDecimal() - NewPosition.AsDecimal() : NewPosition.AsDecimal() - End.AsDecimal();
		// Folds the overshoot into one length of the range. With start 0 and end 10, a new
		// position of 23 overshoots by 13 and wraps to 3. In reverse the remainder is taken back
		// from the last valid time.
		const double Into = std::fmod(Overflow < 0.0 ? 0.0 : Overflow, Duration);
		const FFrameTime Wrapped = bReversePlayback ? FFrameTime::FromDecimal(LastValid.AsDecimal() - Into) : FFrameTime::FromDecimal(Start.AsDecimal() + Into);
		CurrentPosition = bReversePlayback ? LastValid : Start;
		StartTimeController();
		if (TimeController)
		{
			// The controller starts from the loop's start; the time already spent in the new
			// loop is where it is now.
			TimeController->StopPlaying(GetCurrentTime());
			CurrentPosition = Wrapped;
			TimeController->StartPlaying(GetCurrentTime());
			// Back to the loop's edge, because MovePlayPosition below takes CurrentPosition as the
			// start of its range. The evaluation then covers the edge up to Wrapped.
			CurrentPosition = bReversePlayback ? LastValid : Start;
		}
		// Flagged as a jump because time doesn't run on from the previous range.
		UpdateMovieSceneInstance(MovePlayPosition(Wrapped), EMovieScenePlayerStatus::Playing, true);
		return;
	}
	FFrameTime Target = NewPosition;
	if (Target < Start)
	{
		Target = Start;
	}
	if (Target > LastValid)
	{
		Target = LastValid;
	}
	// Both positions move to the target, so the range holds only that point and nothing in between
	// is played.
	if (Method == EUpdatePositionMethod::Jump)
	{
		PreviousPosition = CurrentPosition = Target;
		UpdateMovieSceneInstance(FMovieSceneEvaluationRange(Target, DisplayRate), EMovieScenePlayerStatus::Jumping, true);
		if (IsPlaying())
		{
			StartTimeController();
		}
		return;
	}
	// Scrub evaluates as scrubbing without changing Status; any other method reports the player's
	// own status.
	const EMovieScenePlayerStatus EvalStatus = Method == EUpdatePositionMethod::Scrub ? EMovieScenePlayerStatus::Scrubbing : Status;
	UpdateMovieSceneInstance(MovePlayPosition(Target), EvalStatus, bHasJumpedOverride);
	// The clock has to follow the moved cursor, or the next tick would continue from the old time.
	if (IsPlaying())
	{
		StartTimeController();
	}
}

void UMovieSceneSequencePlayer::UpdateMovieSceneInstance(FMovieSceneEvaluationRange InRange, EMovieScenePlayerStatus PlayerStatus, bool bHasJumped)
{
	UpdateMovieSceneInstanceThroughLinker(InRange, PlayerStatus, bHasJumped);
}

// Sends one range to the linker by one of three ways: queued on the ticking manager's runner, run
// at once on a matching runner, or evaluated directly by the linker if the runner belongs to
// another one.
void UMovieSceneSequencePlayer::UpdateMovieSceneInstanceThroughLinker(FMovieSceneEvaluationRange InRange, EMovieScenePlayerStatus PlayerStatus, bool bHasJumped)
{
	EnsureEvaluationInstance();
	if (!HasValidEvaluationInstance())
	{
		return;
	}
	FMovieSceneContext Context(InRange, PlayerStatus);
	Context.SetHasJumped(bHasJumped);
	FMovieSceneEntitySystemRunner* Runner = CurrentRunner ? CurrentRunner : GetRunner();
	// Ticked by a tick manager, which flushes its runner once all its players have ticked: the
	// update waits in the queue, and the systems run once for every player of the frame. Each
	// update of one instance stays its own evaluation.
	const bool bQueue = CurrentRunner && Runner->GetLinker() == InstanceLinker.Get() && !Runner->IsCurrentlyEvaluating();
	// Queuing twice would merge both ranges into one update. A looping tick sends the rest of the
	// old loop and then the start of the new one, so the first is flushed before the second is
	// queued.
	if (bQueue && Runner->HasQueuedUpdates(RootInstance))
	{
		Runner->Flush();
		// The flush runs callbacks, and these may have destroyed the instance.
		if (!HasValidEvaluationInstance())
		{
			return;
		}
	}
	if (UMovieSceneEntitySystemLinker* Linker = InstanceLinker.Get())
	{
		if (FSequenceInstance* Instance = Linker->FindInstance(RootInstance))
		{
			// Copied at each update, so changes made through SetWeight or RemoveWeight take effect
			// here.
			Instance->SequenceWeights = SequenceWeights;
			Instance->bDynamicWeighting = PlaybackSettings.bDynamicWeighting;
		}
	}
	// Saved and restored rather than cleared, since an update may be made from within another one.
	const bool bWasEvaluating = bIsEvaluating;
	bIsEvaluating = true;
	RunPreEvaluationCallbacks();
	if (bQueue)
	{
		bDeferredUpdatePending = false;
		TWeakObjectPtr<UMovieSceneSequencePlayer> WeakThis(this);
		// The post-evaluation callbacks have to wait until the runner has evaluated the queue. The
		// player may be gone by then, hence the weak pointer.
		Runner->QueueUpdate(Context, RootInstance, [WeakThis]() {
			if (UMovieSceneSequencePlayer* Player = WeakThis.Get())
			{
				Player->RunPostEvaluationCallbacks();
			}
		});
		bIsEvaluating = bWasEvaluating;
		return;
	}
	if (Runner && Runner->GetLinker() == InstanceLinker.Get())
	{
		// A runner in the middle of evaluating only queues what EvaluateNow gets, so the flag
		// records that the result is still to come.
		bDeferredUpdatePending = Runner->IsCurrentlyEvaluating();
		Runner->EvaluateNow(Context, RootInstance);
	}
	else if (UMovieSceneEntitySystemLinker* Linker = InstanceLinker.Get())
	{
		Linker->Evaluate(RootInstance, Context);
	}
	RunPostEvaluationCallbacks();
	bIsEvaluating = bWasEvaluating;
}

void UMovieSceneSequencePlayer::FlushQueuedUpdate()
{
	// Used when playback finishes within a tick, where the last evaluation may still be queued. A
	// runner that is evaluating is left alone, as its Flush would return without doing anything.
	FMovieSceneEntitySystemRunner* Runner = CurrentRunner ? CurrentRunner : GetRunner();
	if (Runner && !Runner->IsCurrentlyEvaluating() && Runner->HasQueuedUpdates(RootInstance))
	{
		Runner->Flush();
	}
}

void UMovieSceneSequencePlayer::RecordNetSync()
{
	NetSyncProps.LastKnownPosition = CurrentPosition;
	NetSyncProps.LastKnownStatus = Status;
	NetSyncProps.LastKnownNumLoops = CurrentNumLoops;
	NetSyncProps.LastKnownSerialNumber = SerialNumber;
}

// Ticks and hooks ---------------------------------------------------------------------------------

void UMovieSceneSequencePlayer::TickFromSequenceTickManager(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner)
{
	TickEngine(DeltaSeconds, Runner);
}

void UMovieSceneSequencePlayer::TickEngine(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner)
{
	// Saved for nested ticks. CurrentRunner is set only while ticking, and that is what selects
	// queuing; updates made outside a tick run at once.
	FMovieSceneEntitySystemRunner* Previous = CurrentRunner;
	CurrentRunner = Runner;
	bDeferredUpdatePending = false;
	if (IsPlaying() && TimeController)
	{
		// Direction is expressed by the sign: a play rate of 2 in reverse is passed as -2.
		const float SignedRate = bReversePlayback ? -PlaybackSettings.PlayRate : PlaybackSettings.PlayRate;
		TimeController->Tick(DeltaSeconds, SignedRate);
		const FFrameTime NewTime = TimeController->RequestCurrentTime(GetCurrentTime(), SignedRate, DisplayRate);
		bIsInUpdate = true;
		UpdateTimeCursorPosition(NewTime, EUpdatePositionMethod::Play);
		bIsInUpdate = false;
		if (bReplicatePlayback)
		{
			RecordNetSync();
		}
	}
	bUpdateRequested = false;
	CurrentRunner = Previous;
}

void UMovieSceneSequencePlayer::LocateBoundObjects(const FGuid& ObjectBindingID, FMovieSceneSequenceID SequenceID, TArray<UObject*>& OutObjects) const
{
	const_cast<UMovieSceneSequencePlayer*>(this)->EnsureEvaluationInstance();
	if (SharedPlaybackState)
	{
		// The resolver reads its context from the shared state, so it is refreshed before each
		// lookup.
		SharedPlaybackState->SetPlaybackContext(GetPlaybackContext());
		SharedPlaybackState->FindBoundObjects(ObjectBindingID, SequenceID, OutObjects);
	}
}

// Asks the sequence directly, without the cache. InSequence is the one found for SequenceID, which
// need not be the root sequence.
void UMovieSceneSequencePlayer::ResolveBoundObjects(const FGuid& InBindingId, FMovieSceneSequenceID SequenceID, UMovieSceneSequence& InSequence,
	UObject* ResolutionContext, TArray<UObject*>& OutObjects) const
{
	FMovieSceneBindingResolveContext Context;
	Context.Context = ResolutionContext;
	Context.SequenceID = SequenceID;
	InSequence.LocateBoundObjects(InBindingId, Context, SharedPlaybackState, OutObjects);
}

void UMovieSceneSequencePlayer::BeginDestroy()
{
	// Garbage collection destroys objects in no fixed order, so the linker may already be going
	// down. That is why DestroyEvaluationInstance, which lacks this check, isn't used.
	if (UMovieSceneEntitySystemLinker* Linker = InstanceLinker.Get(); Linker && !Linker->HasBegunDestroy() && Linker->IsHandleValid(RootInstance))
	{
		Linker->DestroyInstance(RootInstance);
	}
	RootInstance = UE::MovieScene::FInstanceHandle();
	// The same care applies to the manager, which may be collected in the same pass.
	if (TickManager && bRegisteredWithTickManager && !TickManager->HasBegunDestroy())
	{
		TickManager->UnregisterTickClient(this);
	}
	Super::BeginDestroy();
}
