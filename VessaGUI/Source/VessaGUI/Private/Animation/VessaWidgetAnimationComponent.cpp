/*
 * Plays movie scene sequences on a widget and keeps the list of plays under way. Every new play
 * runs through PlayInternal, which takes a parked player or makes one, raises its PlaySerial,
 * lists it in ActiveSequencePlayers and starts it. Callers hold a handle of player plus serial,
 * and a handle acts just while both still match. A stopped or finished play leaves the list, is
 * parked for reuse or torn down, and then its listeners are told. SequencePlayer stands apart: it
 * is not in that list, so handles and notices do not cover it.
 */
#include "Animation/VessaWidgetAnimationComponent.h"
#include "Animation/VessaUIAnimationTicker.h"
#include "Animation/VessaUISequence.h"
#include "Animation/VessaWidgetAnimation.h"

#include "Core/VessaAnimatedPropertyAccessors.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "MovieScene.h"
#include "MovieSceneSequenceTickManager.h"
#include "UObject/StrongObjectPtr.h"
#include "UserWidget/VessaUserWidget.h"

#include <cmath>

namespace
{
// Negative and NaN times count as 0.
float NonNegative(float Seconds)
{
	// NaN fails the comparison and so falls to 0 with the negatives: -2 gives 0, 1.5 stays 1.5.
	return Seconds > 0.0f ? Seconds : 0.0f;
}

// The direction comes from the play mode alone; a speed of 0 (or NaN) still moves.
float PlayRateFrom(float PlaybackSpeed)
{
	// The sign is dropped, so -2 plays at rate 2. NaN fails the comparison below and ends at 1e-8,
	// which keeps the rate above zero.
	const float Speed = std::fabs(PlaybackSpeed);
	return Speed > 1e-8f ? Speed : 1e-8f;
}
}

UVessaWidgetAnimationComponent::UVessaWidgetAnimationComponent()
{
	SkipNativeTick(UVessaWidgetAnimationComponent::StaticClass());
	SkipNativeTransformNotify(UVessaWidgetAnimationComponent::StaticClass());
}

// Tells whether a player may still be used. IsValid turns down objects marked as garbage, and
// HasBegunDestroy those the collector is already taking apart. Null gives false, so callers can
// pass an unchecked pointer.
bool UVessaWidgetAnimationComponent::IsPlayerLive(const UVessaWidgetAnimationPlayer* Player) const
{
	return Player && IsValid(Player) && !Player->HasBegunDestroy();
}

// A handle is active while its player lives, is still listed here and carries the same serial. The
// serial matters because players are reused: if a player parked after play 3 starts play 4, a
// handle holding 3 no longer matches and cannot touch the new play.
bool UVessaWidgetAnimationComponent::IsHandleActive(const FVessaUIAnimationHandle& Handle) const
{
	const UVessaWidgetAnimationPlayer* Player = Handle.GetPlayer();
	return IsPlayerLive(Player) && ActiveSequencePlayers.Contains(Player) && Handle.GetSerial() == Player->PlaySerial;
}

// Turns the arguments and the component's own flags into engine settings. RearmSparePlayer
// compares the result with a parked player's settings, so a change to the tick interval or
// weighting here also decides which spares can be reused.
FMovieSceneSequencePlaybackSettings UVessaWidgetAnimationComponent::MakePlaybackSettings(int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode,
	float PlaybackSpeed, float StartAtTime, bool bRestoreState) const
{
	FMovieSceneSequencePlaybackSettings Settings;
	Settings.bAutoPlay = false;
	// The engine counts repeats after the first pass, callers count passes: 1 becomes 0, 3 becomes
	// 2, and 0 or less becomes -1, which loops without end.
	Settings.LoopCount.Value = NumLoopsToPlay > 0 ? NumLoopsToPlay - 1 : -1;
	Settings.TickInterval.TickIntervalSeconds = NonNegative(TickIntervalSeconds);
	Settings.TickInterval.EvaluationBudgetMicroseconds = 0.0f;
	// The two flags have opposite senses: a play that the game's pause affects must not tick while
	// paused.
	Settings.TickInterval.bTickWhenPaused = !bAffectedByGamePause;
	Settings.TickInterval.bAllowRounding = true;
	Settings.PlayRate = PlayRateFrom(PlaybackSpeed);
	// A reverse start is set by a jump once the range is known.
	Settings.StartTime = PlayMode == EVessaUIAnimationPlayMode::Forward ? NonNegative(StartAtTime) : 0.0f;
	// One of the two forced modes is set on each play, never None. The player needs this, as
	// TryDirectEvaluation builds its evaluator just for plays with a forced completion mode.
	Settings.FinishCompletionStateOverride = bRestoreState ? EMovieSceneCompletionModeOverride::ForceRestoreState : EMovieSceneCompletionModeOverride::ForceKeepState;
	Settings.bPauseAtEnd = bPauseAtEnd;
	Settings.bInheritTickIntervalFromOwner = false;
	Settings.bDynamicWeighting = bDynamicWeighting;
	return Settings;
}

// Picks the clock for a play. It must run after Initialize, since it reads the player's sequence
// and replaces the controller that Initialize set up.
void UVessaWidgetAnimationComponent::SetUpTimeController(UVessaWidgetAnimationPlayer& Player) const
{
	if (bAffectedByTimeDilation)
	{
		const UMovieSceneSequence* Sequence = Player.GetSequence();
		const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
		// A sequence with a clock source other than Tick keeps the controller it has, as ours
		// advances by tick deltas and would put that clock out of use.
		if (Scene && Scene->GetClockSource() != EUpdateClockSource::Tick)
		{
			return;
		}
		Player.SetOwnTimeController(MakeShared<FVessaAnimationTimeController_Dilated>());
		return;
	}
	UVessaWidget* Widget = GetWidget();
	// Without a widget the controller gets a null world and then counts the tick's delta
	// unchanged.
	Player.SetOwnTimeController(MakeShared<FVessaAnimationTimeController_Undilated>(Widget ? Widget->GetWorld() : nullptr));
}

// Spares ------------------------------------------------------------------------------------------

bool UVessaWidgetAnimationComponent::RearmSparePlayer(UVessaWidgetAnimationPlayer& Player, const FMovieSceneSequencePlaybackSettings& Settings) const
{
	// Brings a parked player back to the state of a fresh one without a new Initialize. It returns
	// false before changing anything if the player is busy, has lost its sequence, controller or
	// evaluation instance, or was set up in a way that cannot be changed here. TakeSparePlayer
	// then tears it down.
	const UMovieSceneSequence* Sequence = Player.GetSequence();
	if (!Sequence || !Sequence->GetMovieScene() || !Player.GetTimeController() || Player.IsPlaying() || Player.IsPaused() || Player.IsEvaluating()
		|| !Player.HasValidEvaluationInstance())
	{
		return false;
	}
	const FMovieSceneSequencePlaybackSettings& Current = Player.GetPlaybackSettings();
	// The ticker is chosen from the tick interval when the player is created and is not chosen
	// again, so a spare with another interval would tick at the wrong pace. Dynamic weighting on
	// either side also rules out reuse.
	if (Current.TickInterval != Settings.TickInterval || Current.bInheritTickIntervalFromOwner != Settings.bInheritTickIntervalFromOwner
		|| Current.bDynamicWeighting || Settings.bDynamicWeighting || Settings.bRandomStartTime)
	{
		return false;
	}
	// The order counts: the range is worked out again under the new settings, and the position is
	// then reset to the start offset within that range.
	Player.SetPlaybackSettings(Settings);
	Player.RefreshPlaybackRange();
	if (UMovieSceneSequenceTickManager* Manager = Player.GetTickManager())
	{
		// Actions still queued for the earlier play must not run against the new one.
		Manager->ClearLatentActions(&Player);
	}
	Player.ResetPlayPositionToStartOffset();
	// A clock already running still counts from the old play. Stopping and starting it at the
	// reset position gives it a new starting point.
	if (const TSharedPtr<FMovieSceneTimeController> Controller = Player.GetTimeController(); Controller && Controller->HasPlaybackStarted())
	{
		Controller->StopPlaying(Player.GetCurrentTime());
		Controller->StartPlaying(Player.GetCurrentTime());
	}
	return true;
}

// Looks for a parked player of the same sequence, newest first, and returns null if none can be
// used. A match that cannot be rearmed is torn down, and the search goes on. The walk runs
// backwards so that RemoveAt does not shift entries still to be visited.
UVessaWidgetAnimationPlayer* UVessaWidgetAnimationComponent::TakeSparePlayer(UMovieSceneSequence* Animation, const FMovieSceneSequencePlaybackSettings& Settings)
{
	for (int32 Index = SparePlayers.Num() - 1; Index >= 0; --Index)
	{
		UVessaWidgetAnimationPlayer* Player = SparePlayers[Index];
		if (!IsPlayerLive(Player))
		{
			// SparePlayers and SparePlayerFrames are parallel arrays, so each removal must hit
			// both at the same index.
			SparePlayers.RemoveAt(Index);
			SparePlayerFrames.RemoveAt(Index);
			continue;
		}
		// A player parked in this frame waits for the next: its end may still be in flight.
		if (Player->GetSequence() != Animation || SparePlayerFrames[Index] >= GFrameCounter)
		{
			continue;
		}
		// The player leaves the spare list before it is rearmed, so it is never both parked and in
		// use.
		SparePlayers.RemoveAt(Index);
		SparePlayerFrames.RemoveAt(Index);
		if (RearmSparePlayer(*Player, Settings))
		{
			return Player;
		}
		Player->TearDown();
	}
	return nullptr;
}

// Takes over a player that has left the active list. It is parked if reuse is switched on, it is
// neither playing nor paused, it still has a sequence and the spare list has room; otherwise it is
// torn down. With a limit of 4 and 4 spares parked, the next one is torn down.
void UVessaWidgetAnimationComponent::ParkOrTearDown(UVessaWidgetAnimationPlayer* Player)
{
	if (!Player)
	{
		return;
	}
	if (CVarVessaUIAnimationReusePlayers.GetValueOnGameThread() != 0 && IsPlayerLive(Player) && Player->GetSequence() && !Player->IsPlaying()
		&& !Player->IsPaused() && SparePlayers.Num() < CVarVessaUIAnimationMaxSparePlayers.GetValueOnGameThread())
	{
		SparePlayers.Add(Player);
		// The frame number lets TakeSparePlayer hold the player back: parked in frame 100, it can
		// be taken from frame 101 on.
		SparePlayerFrames.Add(GFrameCounter);
		return;
	}
	Player->TearDown();
}

// Playing -----------------------------------------------------------------------------------------

FVessaUIAnimationHandle UVessaWidgetAnimationComponent::PlayInternal(UMovieSceneSequence* Animation, float StartAtTime, TOptional<float> EndAtTime,
	int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	// The shared path of all new plays. An invalid animation or widget, or a widget without a
	// world, gives an empty handle and raises no notice.
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Animation) || !IsValid(Widget) || !Widget->GetWorld())
	{
		return FVessaUIAnimationHandle();
	}
	// The widget property accessors have to be registered before a player starts to evaluate
	// tracks that write through them.
	FVessaAnimatedPropertyAccessors::EnsureRegistered();
	const FMovieSceneSequencePlaybackSettings Settings = MakePlaybackSettings(NumLoopsToPlay, PlayMode, PlaybackSpeed, StartAtTime, bRestoreState);
	UVessaWidgetAnimationPlayer* Player = TakeSparePlayer(Animation, Settings);
	if (!Player)
	{
		Player = NewObject<UVessaWidgetAnimationPlayer>(this, NAME_None, RF_Transient);
		if (!Player)
		{
			return FVessaUIAnimationHandle();
		}
		// The ticker is an option set by console variable. Without one, because it is switched off
		// or GetTickerFor returned null, the player is set up for ticking by the engine in the
		// usual way.
		UVessaUIAnimationTicker* Ticker = CVarVessaUIAnimationTicker.GetValueOnGameThread() != 0
			? UVessaUIAnimationTicker::GetTickerFor(Widget->GetWorld(), Settings.TickInterval)
			: nullptr;
		if (Ticker)
		{
			Player->Ticker = Ticker;
			// The ticker's own registry stands in for the world's tick manager, so the player's
			// runner is found there. This has to come before Initialize, which sets up evaluation.
			Player->SetTickManager(Ticker->Registry);
		}
		else
		{
			Player->InitializeForTick(this);
		}
		// Reused players skip this whole branch, as their spare was already rearmed with the same
		// settings.
		Player->Initialize(Animation, Settings);
		Player->ResetDirectEvaluationKey();
		Player->SetReplicatePlayback(false);
	}
	// Raised for fresh and reused players alike, before any handle is made, so handles from an
	// earlier play of this object stop matching.
	++Player->PlaySerial;
	SetUpTimeController(*Player);
	const int32 Start = Player->GetStartFrame().Value;
	const int32 Duration = Player->GetDurationFrames();
	// At 30 frames per second, 0.51 seconds is frame 15.3 and rounds up to 16. With a start of 0
	// and 60 frames the length is 16. If the range starts at frame 30 instead, 16 lies before it
	// and the length becomes 1. The sums use 64 bits so that start plus duration cannot overflow.
	if (EndAtTime.IsSet() && EndAtTime.GetValue() > 0.0f)
	{
		// The end lies on the sequence's own time line; at least one frame, never past the end.
		const FFrameTime End = Player->GetFrameRate().AsFrameTime(EndAtTime.GetValue());
		const int64 EndFrame = FMath::Min<int64>(static_cast<int64>(End.CeilToFrame().Value), static_cast<int64>(Start) + Duration);
		const int64 Length = FMath::Max<int64>(EndFrame, static_cast<int64>(Start) + 1) - Start;
		Player->SetFrameRange(Start, static_cast<int32>(Length), 0.0f);
	}
	TWeakObjectPtr<UVessaWidgetAnimationPlayer> WeakPlayer(Player);
	// Both ends are weak: the lambda does not run once the component is gone, and the player is
	// looked up again through its weak pointer.
	Player->OnNativeFinished.BindWeakLambda(this, [this, WeakPlayer]() { HandlePlayerFinished(WeakPlayer); });
	// Listed before it starts, because a play that ends inside Play must already be found by
	// RemovePlayer.
	ActiveSequencePlayers.Add(Player);
	if (PlayMode == EVessaUIAnimationPlayMode::Reverse)
	{
		// For a reverse play StartAtTime is measured back from the end of the range. Frames 0 to
		// 60 at 30 per second end at 2.0 seconds, so a value of 0.5 jumps to 1.5. A value beyond
		// the range's end is held at 0.
		if (StartAtTime > 0.0f)
		{
			const FFrameRate Rate = Player->GetFrameRate();
			const double RangeEnd = static_cast<double>(Player->GetStartFrame().Value + Player->GetDurationFrames()) * Rate.Denominator / Rate.Numerator;
			const double Target = RangeEnd - StartAtTime;
			Player->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(static_cast<float>(Target > 0.0 ? Target : 0.0), EUpdatePositionMethod::Jump));
		}
		Player->PlayReverse();
	}
	else
	{
		Player->Play();
	}
	if (Player->Ticker)
	{
		// The ticker drops players that are not playing at the end of its walk, so each start
		// lists the player again. A player already listed is left as it is.
		Player->Ticker->RegisterPlayer(Player);
	}
	// The handle is built before the notice goes out, since a listener may stop this play or start
	// others.
	const FVessaUIAnimationHandle Result(Player, Player->PlaySerial);
	RaiseStarted(Result, Player->GetSequence());
	return Result;
}

FVessaUIAnimationHandle UVessaWidgetAnimationComponent::PlayAnimation(UMovieSceneSequence* Animation, float StartAtTime, int32 NumLoopsToPlay,
	EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	return PlayInternal(Animation, StartAtTime, TOptional<float>(), NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState);
}

FVessaUIAnimationHandle UVessaWidgetAnimationComponent::PlayAnimationTimeRange(UMovieSceneSequence* Animation, float StartAtTime, float EndAtTime,
	int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	// An end of 0, a negative one or NaN means no end at all, so the sequence plays to its own
	// end.
	return PlayInternal(Animation, StartAtTime, EndAtTime > 0.0f ? TOptional<float>(EndAtTime) : TOptional<float>(), NumLoopsToPlay, PlayMode,
		PlaybackSpeed, bRestoreState);
}

FVessaUIAnimationHandle UVessaWidgetAnimationComponent::PlayAnimationByDisplayName(const FString& Name, float StartAtTime, int32 NumLoopsToPlay,
	EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	// The search covers the widget's own animations first and then the sequence assets. An unknown
	// name gives an empty handle.
	UMovieSceneSequence* Animation = FindAnimationByName(Name, true);
	return Animation ? PlayInternal(Animation, StartAtTime, TOptional<float>(), NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState)
					 : FVessaUIAnimationHandle();
}

// Steers a play that is already active instead of starting a second one: it takes the new speed
// and turns forward from where it stands. That branch raises no started notice and does not apply
// bRestoreState, which takes effect just when a new play is started below.
FVessaUIAnimationHandle UVessaWidgetAnimationComponent::PlayAnimationForward(UMovieSceneSequence* Animation, float PlaybackSpeed, bool bRestoreState)
{
	const FVessaUIAnimationHandle Found = FindAnimationInstance(Animation);
	if (IsHandleActive(Found))
	{
		UVessaWidgetAnimationPlayer* Player = Found.GetPlayer();
		Player->SetPlayRate(PlayRateFrom(PlaybackSpeed));
		// A paused play is not playing, so it is started again with Play, which also sets the
		// direction. ChangePlaybackDirection is kept for one that is running the other way.
		if (!Player->IsPlaying())
		{
			Player->Play();
		}
		else if (Player->IsReversed())
		{
			Player->ChangePlaybackDirection();
		}
		if (Player->Ticker)
		{
			Player->Ticker->RegisterPlayer(Player);
		}
		return Found;
	}
	return PlayInternal(Animation, 0.0f, TOptional<float>(), 1, EVessaUIAnimationPlayMode::Forward, PlaybackSpeed, bRestoreState);
}

// The mirror of PlayAnimationForward: an active play turns back from its present position, and
// without one a new reverse play starts from the end of the range.
FVessaUIAnimationHandle UVessaWidgetAnimationComponent::PlayAnimationReverse(UMovieSceneSequence* Animation, float PlaybackSpeed, bool bRestoreState)
{
	const FVessaUIAnimationHandle Found = FindAnimationInstance(Animation);
	if (IsHandleActive(Found))
	{
		UVessaWidgetAnimationPlayer* Player = Found.GetPlayer();
		Player->SetPlayRate(PlayRateFrom(PlaybackSpeed));
		if (!Player->IsPlaying())
		{
			Player->PlayReverse();
		}
		else if (!Player->IsReversed())
		{
			Player->ChangePlaybackDirection();
		}
		if (Player->Ticker)
		{
			Player->Ticker->RegisterPlayer(Player);
		}
		return Found;
	}
	return PlayInternal(Animation, 0.0f, TOptional<float>(), 1, EVessaUIAnimationPlayMode::Reverse, PlaybackSpeed, bRestoreState);
}

// Queued ------------------------------------------------------------------------------------------

void UVessaWidgetAnimationComponent::QueueCommand(TFunction<void(UVessaWidgetAnimationComponent&)> Command)
{
	// Hands the command to the world's tick manager as a latent action, to run after the current
	// evaluation. With no widget, world or manager it runs at once, so a caller cannot count on
	// the delay. The weak lambda drops the command if the component dies first.
	UVessaWidget* Widget = GetWidget();
	UMovieSceneSequenceTickManager* Manager = IsValid(Widget) && Widget->GetWorld() ? UMovieSceneSequenceTickManager::Get(Widget->GetWorld()) : nullptr;
	if (!Manager)
	{
		Command(*this);
		return;
	}
	Manager->AddLatentAction(FMovieSceneSequenceLatentActionDelegate::CreateWeakLambda(this, [this, Command]() { Command(*this); }));
}

void UVessaWidgetAnimationComponent::QueuePlayAnimation(UMovieSceneSequence* Animation, float StartAtTime, int32 NumLoopsToPlay,
	EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	// The command holds the sequence weakly. If it is collected before the command runs, nothing
	// is played. No handle comes back, so a caller who needs one must take it from
	// OnPlayerStarted.
	TWeakObjectPtr<UMovieSceneSequence> Weak(Animation);
	QueueCommand([Weak, StartAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState](UVessaWidgetAnimationComponent& Component) {
		if (UMovieSceneSequence* Live = Weak.Get())
		{
			Component.PlayInternal(Live, StartAtTime, TOptional<float>(), NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState);
		}
	});
}

void UVessaWidgetAnimationComponent::QueuePlayAnimationTimeRange(UMovieSceneSequence* Animation, float StartAtTime, float EndAtTime,
	int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState)
{
	TWeakObjectPtr<UMovieSceneSequence> Weak(Animation);
	// The end is settled now, by the same rule as in PlayAnimationTimeRange, and travels with the
	// command.
	const TOptional<float> End = EndAtTime > 0.0f ? TOptional<float>(EndAtTime) : TOptional<float>();
	QueueCommand([Weak, StartAtTime, End, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState](UVessaWidgetAnimationComponent& Component) {
		if (UMovieSceneSequence* Live = Weak.Get())
		{
			Component.PlayInternal(Live, StartAtTime, End, NumLoopsToPlay, PlayMode, PlaybackSpeed, bRestoreState);
		}
	});
}

void UVessaWidgetAnimationComponent::QueuePauseAnimation(const FVessaUIAnimationHandle& Handle)
{
	TWeakObjectPtr<UVessaWidgetAnimationPlayer> Weak(Handle.GetPlayer());
	// The serial is kept from the time of the call. If the player has been reused for another play
	// when the command runs, the rebuilt handle does not match and that play goes on.
	const int32 Serial = Handle.GetSerial();
	QueueCommand([Weak, Serial](UVessaWidgetAnimationComponent& Component) {
		Component.PauseAnimation(FVessaUIAnimationHandle(Weak.Get(), Serial));
	});
}

void UVessaWidgetAnimationComponent::QueueStopAnimation(const FVessaUIAnimationHandle& Handle)
{
	TWeakObjectPtr<UVessaWidgetAnimationPlayer> Weak(Handle.GetPlayer());
	const int32 Serial = Handle.GetSerial();
	QueueCommand([Weak, Serial](UVessaWidgetAnimationComponent& Component) {
		UVessaWidgetAnimationPlayer* Player = Weak.Get();
		// Checks the serial by hand, for the same reason as in the queued pause. RemovePlayer
		// itself checks that the player is alive.
		if (Player && Component.ActiveSequencePlayers.Contains(Player) && Player->PlaySerial == Serial)
		{
			Component.RemovePlayer(Player, true);
		}
	});
}

void UVessaWidgetAnimationComponent::QueueStopAllAnimations()
{
	QueueCommand([](UVessaWidgetAnimationComponent& Component) { Component.StopAllAnimations(); });
}

// One instance ------------------------------------------------------------------------------------

float UVessaWidgetAnimationComponent::PauseAnimation(const FVessaUIAnimationHandle& Handle)
{
	// Returns the position in seconds where the play stands. It is 0 for a dead handle too, so 0
	// alone does not tell whether anything was paused.
	if (!IsHandleActive(Handle))
	{
		return 0.0f;
	}
	if (Handle.GetPlayer()->IsPlaying())
	{
		Handle.GetPlayer()->Pause();
	}
	return GetAnimationCurrentTime(Handle);
}

void UVessaWidgetAnimationComponent::ResumeAnimation(const FVessaUIAnimationHandle& Handle)
{
	// Acts on paused plays alone, so calling it for a running play does not restart it.
	if (!IsHandleActive(Handle) || !Handle.GetPlayer()->IsPaused())
	{
		return;
	}
	UVessaWidgetAnimationPlayer* Player = Handle.GetPlayer();
	// Play would turn a reversed play forward, so the direction it had before the pause decides
	// which call is made.
	if (Player->IsReversed())
	{
		Player->PlayReverse();
	}
	else
	{
		Player->Play();
	}
	if (Player->Ticker)
	{
		Player->Ticker->RegisterPlayer(Player);
	}
}

void UVessaWidgetAnimationComponent::ReverseAnimation(const FVessaUIAnimationHandle& Handle)
{
	if (IsHandleActive(Handle))
	{
		Handle.GetPlayer()->ChangePlaybackDirection();
	}
}

void UVessaWidgetAnimationComponent::StopAnimation(const FVessaUIAnimationHandle& Handle)
{
	if (IsHandleActive(Handle))
	{
		RemovePlayer(Handle.GetPlayer(), true);
	}
}

void UVessaWidgetAnimationComponent::SetAnimationCurrentTime(const FVessaUIAnimationHandle& Handle, float InTime)
{
	if (IsHandleActive(Handle))
	{
		// A jump goes straight to the new time instead of playing through what lies between.
		// Negative times count as 0.
		Handle.GetPlayer()->SetPlaybackPosition(FMovieSceneSequencePlaybackParams(NonNegative(InTime), EUpdatePositionMethod::Jump));
	}
}

void UVessaWidgetAnimationComponent::SetNumLoopsToPlay(const FVessaUIAnimationHandle& Handle, int32 NumLoopsToPlay)
{
	if (IsHandleActive(Handle))
	{
		// The same conversion as in MakePlaybackSettings: 4 passes become 3 repeats, and anything
		// below 1 loops without end.
		Handle.GetPlayer()->SetLoopCount(NumLoopsToPlay < 1 ? -1 : NumLoopsToPlay - 1);
	}
}

void UVessaWidgetAnimationComponent::SetPlaybackSpeed(const FVessaUIAnimationHandle& Handle, float PlaybackSpeed)
{
	if (IsHandleActive(Handle))
	{
		Handle.GetPlayer()->SetPlayRate(PlayRateFrom(PlaybackSpeed));
	}
}

// A weighted play cannot use direct evaluation, so its next update gives up the evaluator and the
// sequencer does the blending.
void UVessaWidgetAnimationComponent::SetAnimationWeight(const FVessaUIAnimationHandle& Handle, float Weight)
{
	if (IsHandleActive(Handle))
	{
		Handle.GetPlayer()->SetWeight(Weight, MovieSceneSequenceID::Root);
	}
}

// Removing the weight does not bring direct evaluation back in the middle of a play. The player
// decides again after its sequence key has been reset, as happens when it stops.
void UVessaWidgetAnimationComponent::ClearAnimationWeight(const FVessaUIAnimationHandle& Handle)
{
	if (IsHandleActive(Handle))
	{
		Handle.GetPlayer()->RemoveWeight();
	}
}

// Ends and stops ------------------------------------------------------------------------------------

void UVessaWidgetAnimationComponent::HandlePlayerFinished(TWeakObjectPtr<UVessaWidgetAnimationPlayer> WeakPlayer)
{
	// Called by the player when it reaches its end. It passes bStop as false because the play has
	// already ended by itself.
	UVessaWidgetAnimationPlayer* Player = WeakPlayer.Get();
	// A player paused on its last frame stays active until it is stopped.
	if (IsPlayerLive(Player) && !Player->IsPaused())
	{
		RemovePlayer(Player, false);
	}
}

// The way out for a single play. Calls for a player that is dead or no longer listed do nothing,
// so a play is not reported as finished twice.
void UVessaWidgetAnimationComponent::RemovePlayer(UVessaWidgetAnimationPlayer* Player, bool bStop)
{
	if (!IsPlayerLive(Player))
	{
		return;
	}
	const int32 Index = ActiveSequencePlayers.IndexOfByKey(Player);
	if (Index == INDEX_NONE)
	{
		return;
	}
	// The list may be what kept the player alive. The strong pointer holds it through Stop and the
	// notices, whatever listeners do.
	TStrongObjectPtr<UVessaWidgetAnimationPlayer> Hold(Player);
	// The entry and the callback go before Stop. Otherwise a finish raised by Stop would come back
	// here while the removal is half done. RemoveAtSwap puts the last player into the gap, so the
	// list is not strictly in order of starting.
	ActiveSequencePlayers.RemoveAtSwap(Index);
	Player->OnNativeFinished.Unbind();
	if (bStop)
	{
		Player->Stop();
	}
	// Stop can run outside code, so the component and the player are both checked again.
	if (IsValid(this) && IsPlayerLive(Player))
	{
		// Handle and sequence are read before parking, because a torn down player may no longer
		// give them. Parking comes before the notice, and as a spare is held back for the frame, a
		// listener that replays the animation gets a different player.
		const FVessaUIAnimationHandle Handle(Player, Player->PlaySerial);
		UMovieSceneSequence* Animation = Player->GetSequence();
		ParkOrTearDown(Player);
		RaiseFinished(Handle, Animation);
	}
}

void UVessaWidgetAnimationComponent::StopAnimationsOf(UMovieSceneSequence* Animation)
{
	// Stopping runs listeners that can change the active list, so the handles are gathered first.
	// Each is checked again on its turn, since an earlier listener may have ended it or destroyed
	// the component.
	TArray<FVessaUIAnimationHandle> Handles;
	for (UVessaWidgetAnimationPlayer* Player : ActiveSequencePlayers)
	{
		if (IsPlayerLive(Player) && Player->GetSequence() == Animation)
		{
			Handles.Add(FVessaUIAnimationHandle(Player, Player->PlaySerial));
		}
	}
	for (const FVessaUIAnimationHandle& Handle : Handles)
	{
		if (!IsValid(this))
		{
			break;
		}
		if (IsHandleActive(Handle))
		{
			RemovePlayer(Handle.GetPlayer(), true);
		}
	}
}

void UVessaWidgetAnimationComponent::StopAllAnimations()
{
	// SequencePlayer is stopped without a notice, as it is not one of the listed plays.
	if (SequencePlayer && SequencePlayer->IsPlaying())
	{
		SequencePlayer->Stop();
	}
	// The list is emptied before the first stop. A play that a listener starts meanwhile goes into
	// the new list and is not stopped by this loop, and handles to the players taken here are
	// inactive from now on.
	TArray<TObjectPtr<UVessaWidgetAnimationPlayer>> Taken = std::move(ActiveSequencePlayers);
	ActiveSequencePlayers.Reset();
	for (const TObjectPtr<UVessaWidgetAnimationPlayer>& Entry : Taken)
	{
		UVessaWidgetAnimationPlayer* Player = Entry.Get();
		if (!IsPlayerLive(Player))
		{
			continue;
		}
		// Unbound first, so Stop does not lead into HandlePlayerFinished; the finish is raised
		// here once for each player.
		Player->OnNativeFinished.Unbind();
		Player->Stop();
		const FVessaUIAnimationHandle Handle(Player, Player->PlaySerial);
		UMovieSceneSequence* Animation = Player->GetSequence();
		ParkOrTearDown(Player);
		RaiseFinished(Handle, Animation);
	}
}

void UVessaWidgetAnimationComponent::FlushAnimations()
{
	// Works on a copy, as a flush runs evaluation and so may start or end plays.
	TArray<UVessaWidgetAnimationPlayer*> Players;
	if (SequencePlayer)
	{
		Players.Add(SequencePlayer);
	}
	for (UVessaWidgetAnimationPlayer* Player : ActiveSequencePlayers)
	{
		if (IsPlayerLive(Player))
		{
			Players.Add(Player);
		}
	}
	for (UVessaWidgetAnimationPlayer* Player : Players)
	{
		// The runner is asked for just when the player has an evaluation instance. Players may
		// share a runner; once one flush has emptied it, it is skipped for the others.
		FMovieSceneEntitySystemRunner* Runner = Player->HasValidEvaluationInstance() ? Player->GetRunner() : nullptr;
		if (Runner && Runner->HasQueuedUpdates())
		{
			Runner->Flush();
		}
	}
}

// By animation and queries ----------------------------------------------------------------------------

FVessaUIAnimationHandle UVessaWidgetAnimationComponent::FindAnimationInstance(UMovieSceneSequence* Animation) const
{
	// Returns the match nearest the end of the list. With several plays of one sequence that is
	// usually the latest, but removals move entries, so do not rely on it.
	for (int32 Index = ActiveSequencePlayers.Num() - 1; Index >= 0; --Index)
	{
		UVessaWidgetAnimationPlayer* Player = ActiveSequencePlayers[Index];
		if (IsPlayerLive(Player) && Player->GetSequence() == Animation)
		{
			return FVessaUIAnimationHandle(Player, Player->PlaySerial);
		}
	}
	return FVessaUIAnimationHandle();
}

// Paused plays do not count here, though they are still active and FindAnimationInstance returns
// them.
bool UVessaWidgetAnimationComponent::HasPlayingAnimation(UMovieSceneSequence* Animation) const
{
	for (UVessaWidgetAnimationPlayer* Player : ActiveSequencePlayers)
	{
		if (IsPlayerLive(Player) && Player->GetSequence() == Animation && Player->IsPlaying())
		{
			return true;
		}
	}
	return false;
}

float UVessaWidgetAnimationComponent::PauseAnimationsOf(UMovieSceneSequence* Animation)
{
	float Last = 0.0f;
	// A copy is walked, so changes to the list made while pausing do not disturb the loop. The
	// result is the time of the last play paused, or 0 if there was none.
	const TArray<TObjectPtr<UVessaWidgetAnimationPlayer>> Players = ActiveSequencePlayers;
	for (UVessaWidgetAnimationPlayer* Player : Players)
	{
		if (IsPlayerLive(Player) && Player->GetSequence() == Animation)
		{
			Last = PauseAnimation(FVessaUIAnimationHandle(Player, Player->PlaySerial));
		}
	}
	return Last;
}

float UVessaWidgetAnimationComponent::GetAnimationCurrentTime(const FVessaUIAnimationHandle& Handle) const
{
	if (!IsHandleActive(Handle))
	{
		return 0.0f;
	}
	const FQualifiedFrameTime Time = Handle.GetPlayer()->GetCurrentTime();
	// Frames turn into seconds by the rate's fraction: frame 45 at 30/1 gives 45 * 1 / 30 = 1.5.
	return static_cast<float>(Time.Time.AsDecimal() * Time.Rate.Denominator / Time.Rate.Numerator);
}

bool UVessaWidgetAnimationComponent::IsAnimationPlaying(const FVessaUIAnimationHandle& Handle) const
{
	return IsHandleActive(Handle) && Handle.GetPlayer()->IsPlaying();
}

bool UVessaWidgetAnimationComponent::IsAnimationPaused(const FVessaUIAnimationHandle& Handle) const
{
	return IsHandleActive(Handle) && Handle.GetPlayer()->IsPaused();
}

// Looks at the direction alone, so a paused forward play also gives true.
bool UVessaWidgetAnimationComponent::IsAnimationPlayingForward(const FVessaUIAnimationHandle& Handle) const
{
	return IsHandleActive(Handle) && !Handle.GetPlayer()->IsReversed();
}

bool UVessaWidgetAnimationComponent::IsAnyAnimationPlaying() const
{
	// Unlike HasPlayingAnimation, this counts SequencePlayer as well.
	if (SequencePlayer && SequencePlayer->IsPlaying())
	{
		return true;
	}
	for (UVessaWidgetAnimationPlayer* Player : ActiveSequencePlayers)
	{
		if (IsPlayerLive(Player) && Player->IsPlaying())
		{
			return true;
		}
	}
	return false;
}

// Sequences ---------------------------------------------------------------------------------------

TArray<UVessaWidgetAnimation*> UVessaWidgetAnimationComponent::GetSequenceArray() const
{
	// Null entries are copied too, so the positions match those used by GetSequenceByIndex.
	TArray<UVessaWidgetAnimation*> Result;
	for (const TObjectPtr<UVessaWidgetAnimation>& Animation : SequenceArray)
	{
		Result.Add(Animation.Get());
	}
	return Result;
}

UVessaWidgetAnimation* UVessaWidgetAnimationComponent::GetSequenceByIndex(int32 InIndex) const
{
	return SequenceArray.IsValidIndex(InIndex) ? SequenceArray[InIndex].Get() : nullptr;
}

// Returns the first match. The widget's animations compare by display name and go first; assets
// compare by object name and are searched if bAssets is set. An animation therefore hides an asset
// of the same name.
UMovieSceneSequence* UVessaWidgetAnimationComponent::FindAnimationByName(const FString& Name, bool bAssets) const
{
	for (const TObjectPtr<UVessaWidgetAnimation>& Animation : SequenceArray)
	{
		if (IsValid(Animation) && VessaUI::NamesEqual(Animation->DisplayNameString, Name))
		{
			return Animation;
		}
	}
	if (bAssets)
	{
		for (const TObjectPtr<UVessaUISequence>& Asset : SequenceAssets)
		{
			if (IsValid(Asset) && VessaUI::NamesEqual(Asset->GetName(), Name))
			{
				return Asset;
			}
		}
	}
	return nullptr;
}

UVessaWidgetAnimation* UVessaWidgetAnimationComponent::GetSequenceByDisplayName(const FString& InName) const
{
	// The cast holds because bAssets is false: every non-null result then comes from
	// SequenceArray. Passing true here would break it.
	return static_cast<UVessaWidgetAnimation*>(FindAnimationByName(InName, false));
}

void UVessaWidgetAnimationComponent::SetSequenceByIndex(int32 InIndex)
{
	// The index is stored unchecked. If it is out of range, InitSequencePlayer returns early and
	// the player keeps the sequence it had.
	CurrentSequenceIndex = InIndex;
	InitSequencePlayer();
}

void UVessaWidgetAnimationComponent::SetSequenceByDisplayName(const FString& InName)
{
	// The first match wins. With no match, the index and the player stay as they are.
	for (int32 Index = 0; Index < SequenceArray.Num(); ++Index)
	{
		if (IsValid(SequenceArray[Index]) && VessaUI::NamesEqual(SequenceArray[Index]->DisplayNameString, InName))
		{
			CurrentSequenceIndex = Index;
			InitSequencePlayer();
			return;
		}
	}
}

void UVessaWidgetAnimationComponent::InitSequencePlayer()
{
	// Made once and used again for each sequence chosen later, so InitializeForTick runs a single
	// time while Initialize runs at each change.
	if (!SequencePlayer)
	{
		SequencePlayer = NewObject<UVessaWidgetAnimationPlayer>(this, FName(TEXT("SequencePlayer")), RF_Transient);
		if (!SequencePlayer)
		{
			return;
		}
		SequencePlayer->InitializeForTick(this);
	}
	if (!SequenceArray.IsValidIndex(CurrentSequenceIndex))
	{
		return;
	}
	FVessaAnimatedPropertyAccessors::EnsureRegistered();
	FMovieSceneSequencePlaybackSettings Settings = MakePlaybackSettings(1, EVessaUIAnimationPlayMode::Forward, 1.0f, 0.0f, false);
	// None leaves the end state to the sections themselves. It also keeps this player off direct
	// evaluation, which needs a forced mode.
	Settings.FinishCompletionStateOverride = EMovieSceneCompletionModeOverride::None;
	SequencePlayer->Initialize(SequenceArray[CurrentSequenceIndex], Settings);
	SequencePlayer->ResetDirectEvaluationKey();
	SequencePlayer->SetReplicatePlayback(false);
	SetUpTimeController(*SequencePlayer);
}

// Bindings and notices --------------------------------------------------------------------------------

void UVessaWidgetAnimationComponent::BindToAnimationStarted(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate)
{
	BindToAnimationEvent(Animation, Delegate, EVessaUIAnimationEvent::Started);
}

void UVessaWidgetAnimationComponent::BindToAnimationFinished(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate)
{
	BindToAnimationEvent(Animation, Delegate, EVessaUIAnimationEvent::Finished);
}

// Adds a binding without looking for an equal one, so a delegate bound twice is called twice. An
// invalid animation is ignored.
void UVessaWidgetAnimationComponent::BindToAnimationEvent(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate, EVessaUIAnimationEvent AnimationEvent)
{
	if (!IsValid(Animation))
	{
		return;
	}
	FVessaUIAnimationEventBinding& Binding = AnimationCallbacks.AddDefaulted_GetRef();
	Binding.Animation = Animation;
	Binding.Delegate = Delegate;
	Binding.Event = AnimationEvent;
}

// Removes every binding that matches, duplicates included. A null Delegate stands for any
// delegate, which is how the UnbindAll calls work.
void UVessaWidgetAnimationComponent::RemoveBindings(UMovieSceneSequence* Animation, EVessaUIAnimationEvent Event, const FVessaUIAnimationDynamicEvent* Delegate)
{
	for (int32 Index = AnimationCallbacks.Num() - 1; Index >= 0; --Index)
	{
		const FVessaUIAnimationEventBinding& Binding = AnimationCallbacks[Index];
		if (Binding.Animation == Animation && Binding.Event == Event && (!Delegate || Binding.Delegate == *Delegate))
		{
			AnimationCallbacks.RemoveAt(Index);
		}
	}
}

void UVessaWidgetAnimationComponent::UnbindFromAnimationStarted(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate)
{
	RemoveBindings(Animation, EVessaUIAnimationEvent::Started, &Delegate);
}

void UVessaWidgetAnimationComponent::UnbindFromAnimationFinished(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate)
{
	RemoveBindings(Animation, EVessaUIAnimationEvent::Finished, &Delegate);
}

void UVessaWidgetAnimationComponent::UnbindAllFromAnimationStarted(UMovieSceneSequence* Animation)
{
	RemoveBindings(Animation, EVessaUIAnimationEvent::Started, nullptr);
}

void UVessaWidgetAnimationComponent::UnbindAllFromAnimationFinished(UMovieSceneSequence* Animation)
{
	RemoveBindings(Animation, EVessaUIAnimationEvent::Finished, nullptr);
}

void UVessaWidgetAnimationComponent::CallBindings(UMovieSceneSequence* Animation, EVessaUIAnimationEvent Event)
{
	// Over a copy: delegates may bind and unbind while they run.
	const TArray<FVessaUIAnimationEventBinding> Bindings = AnimationCallbacks;
	for (const FVessaUIAnimationEventBinding& Binding : Bindings)
	{
		if (Binding.Animation == Animation && Binding.Event == Event && Binding.Delegate.IsBound())
		{
			Binding.Delegate.Execute();
		}
	}
}

// The widget itself if it is a user widget, otherwise the nearest one among its outers, or null.
UVessaUserWidget* UVessaWidgetAnimationComponent::GetOwningUserWidget() const
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	if (UVessaUserWidget* User = Cast<UVessaUserWidget>(Widget))
	{
		return User;
	}
	return Widget->GetTypedOuter<UVessaUserWidget>();
}

void UVessaWidgetAnimationComponent::RaiseStarted(const FVessaUIAnimationHandle& Handle, UMovieSceneSequence* Animation)
{
	// Listeners hear in a fixed order: by handle, by animation, by binding, and the user widget
	// last. That widget is looked up after the others have run, since one of them may have
	// destroyed it.
	OnPlayerStarted.Broadcast(Handle);
	OnAnimationStarted.Broadcast(Animation);
	CallBindings(Animation, EVessaUIAnimationEvent::Started);
	if (UVessaUserWidget* User = GetOwningUserWidget())
	{
		User->OnAnimationStarted(Animation);
	}
}

void UVessaWidgetAnimationComponent::RaiseFinished(const FVessaUIAnimationHandle& Handle, UMovieSceneSequence* Animation)
{
	OnPlayerFinished.Broadcast(Handle);
	OnAnimationFinished.Broadcast(Animation);
	CallBindings(Animation, EVessaUIAnimationEvent::Finished);
	if (UVessaUserWidget* User = GetOwningUserWidget())
	{
		User->OnAnimationFinished(Animation);
	}
}

void UVessaWidgetAnimationComponent::BroadcastAnimationEvent(FName EventName)
{
	OnAnimationEvent.Broadcast(EventName);
	UVessaUserWidget* User = GetOwningUserWidget();
	if (IsValid(User))
	{
		User->OnAnimationEvent.Broadcast(EventName);
	}
}

// Hooks -------------------------------------------------------------------------------------------

void UVessaWidgetAnimationComponent::Awake()
{
	Super::Awake();
	// Auto play does not use SequencePlayer. It goes through PlayInternal and so is listed, has a
	// handle and raises the usual notices.
	InitSequencePlayer();
	if (bAutoPlay && SequenceArray.IsValidIndex(CurrentSequenceIndex) && SequenceArray[CurrentSequenceIndex])
	{
		PlayInternal(SequenceArray[CurrentSequenceIndex], AutoPlayStartTime, TOptional<float>(), AutoPlayNumLoopsToPlay, EVessaUIAnimationPlayMode::Forward,
			AutoPlayPlaybackSpeed, bAutoPlayRestoreState);
	}
}

void UVessaWidgetAnimationComponent::OnDestroy()
{
	// This comes first because stopping may park players; the spares are torn down after it, so
	// those are included.
	StopAllAnimations();
	// The lists are emptied before any player is torn down, so nothing called from TearDown can
	// find a spare that is going away.
	const TArray<TObjectPtr<UVessaWidgetAnimationPlayer>> Spares = SparePlayers;
	SparePlayers.Reset();
	SparePlayerFrames.Reset();
	for (const TObjectPtr<UVessaWidgetAnimationPlayer>& Spare : Spares)
	{
		if (IsPlayerLive(Spare))
		{
			Spare->TearDown();
		}
	}
	if (SequencePlayer)
	{
		SequencePlayer->Stop();
		SequencePlayer->TearDown();
	}
	Super::OnDestroy();
}

// Carries the old PlaybackSettings struct over to the component's own properties, once. The flag
// keeps a later load from writing over values set since then.
void UVessaWidgetAnimationComponent::PostLoad()
{
	Super::PostLoad();
	if (bPlaybackSettingsMigrated)
	{
		return;
	}
	bAutoPlay = PlaybackSettings.bAutoPlay;
	AutoPlayStartTime = PlaybackSettings.StartTime;
	AutoPlayPlaybackSpeed = PlaybackSettings.PlayRate;
	// The reverse of the conversion in MakePlaybackSettings: a stored -1 becomes 0 (endless), 0
	// becomes 1 pass and 2 becomes 3.
	AutoPlayNumLoopsToPlay = PlaybackSettings.LoopCount.Value < 0 ? 0 : PlaybackSettings.LoopCount.Value + 1;
	bAutoPlayRestoreState = PlaybackSettings.FinishCompletionStateOverride == EMovieSceneCompletionModeOverride::ForceRestoreState;
	bPauseAtEnd = PlaybackSettings.bPauseAtEnd;
	bDynamicWeighting = PlaybackSettings.bDynamicWeighting;
	bPlaybackSettingsMigrated = true;
	// An inherited interval was not this struct's own, so the component's present tick values
	// stay.
	if (!PlaybackSettings.bInheritTickIntervalFromOwner)
	{
		TickIntervalSeconds = PlaybackSettings.TickInterval.TickIntervalSeconds;
		bAffectedByGamePause = !PlaybackSettings.TickInterval.bTickWhenPaused;
	}
}
