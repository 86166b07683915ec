#pragma once
// A sequence player: plays one sequence over its playback range with a status, a direction,
// loops, a rate and a time controller, ticked by a tick manager; evaluates through the entity
// linker of that manager's runner, and raises its finished notice when the last loop ends.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Evaluation/MovieSceneEvaluationState.h"
#include "Evaluation/MovieScenePlayback.h"
#include "EntitySystem/MovieSceneEntitySystemRunner.h"
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
#include "MovieSceneSequencePlaybackSettings.h"
#include "MovieSceneSequenceTickManager.h"
#include "MovieSceneTimeController.h"
#include "UObject/Object.h"

class UMovieSceneSequence;
class UMovieSceneEntitySystemLinker;

UENUM(EMovieScenePositionType, uint8, MovieScene, Frame, Time, MarkedFrame, Timecode)
UENUM(EUpdatePositionMethod, uint8, MovieScene, Play, Jump, Scrub)

struct FMovieSceneSequencePlaybackParams
{
	FMovieSceneSequencePlaybackParams() = default;
	FMovieSceneSequencePlaybackParams(FFrameTime InFrame, EUpdatePositionMethod InMethod)
		: Frame(InFrame), PositionType(EMovieScenePositionType::Frame), UpdateMethod(InMethod) {}
	FMovieSceneSequencePlaybackParams(float InTime, EUpdatePositionMethod InMethod)
		: Time(InTime), PositionType(EMovieScenePositionType::Time), UpdateMethod(InMethod) {}

	FFrameTime Frame;
	float Time = 0.0f;
	EMovieScenePositionType PositionType = EMovieScenePositionType::Frame;
	EUpdatePositionMethod UpdateMethod = EUpdatePositionMethod::Play;
	bool bHasJumped = false;
};

// What the player last told the network about its playback.
struct FMovieSceneSequenceReplProperties
{
	FFrameTime LastKnownPosition;
	EMovieScenePlayerStatus LastKnownStatus = EMovieScenePlayerStatus::Stopped;
	int32 LastKnownNumLoops = 0;
	int32 LastKnownSerialNumber = 0;
};

DECLARE_DELEGATE(FOnMovieSceneSequencePlayerNativeEvent);
DECLARE_MULTICAST_DELEGATE(FOnMovieSceneSequencePlayerEvaluation);

class UMovieSceneSequencePlayer : public UObject, public IMovieSceneSequenceTickManagerClient
{
	UCLASS_BODY(UMovieSceneSequencePlayer, UObject, MovieScene)

public:
	UMovieSceneSequencePlayer();

	// Set-up --------------------------------------------------------------------------------------
	// Takes the sequence and settings: the range converted to the display rate, the start
	// offset, the engine controller of the movie scene's clock, the evaluation instance.
	void Initialize(UMovieSceneSequence* InSequence, const FMovieSceneSequencePlaybackSettings& InSettings);
	// Registers with the tick manager of the context's world.
	void InitializeForTick(UObject* Context);
	// Uses a tick manager without registering as its client: whoever set it ticks the player.
	void SetTickManager(UMovieSceneSequenceTickManager* InTickManager) { TickManager = InTickManager; }
	UMovieSceneSequenceTickManager* GetTickManager() const { return TickManager; }
	// Evaluation instance torn down, unregistered from the tick manager, status Stopped.
	void TearDown();
	void SetReplicatePlayback(bool bInReplicate) { bReplicatePlayback = bInReplicate; }
	// The frame range from the movie scene's playback range, converted from its tick resolution
	// to its display rate (rates below 1 read as 60000/1 and 30/1).
	void RefreshPlaybackRange();
	// The play position back at the range start plus the settings' start time, without an
	// evaluation.
	void ResetPlayPositionToStartOffset();
	bool IsReplicatingPlayback() const { return bReplicatePlayback; }

	// Playback ------------------------------------------------------------------------------------
	void Play();
	// From the range start, reverse playback begins at the end.
	void PlayReverse();
	void Pause();
	void Stop();
	void ChangePlaybackDirection();
	void SetPlaybackPosition(const FMovieSceneSequencePlaybackParams& Params);
	void SetPlayRate(float PlayRate);
	float GetPlayRate() const { return PlaybackSettings.PlayRate; }
	void SetFrameRange(int32 StartFrame, int32 Duration, float SubFrames = 0.0f);
	void SetWeight(double InWeight, FMovieSceneSequenceID SequenceID = MovieSceneSequenceID::Root);
	void RemoveWeight(FMovieSceneSequenceID SequenceID = MovieSceneSequenceID::Root);
	TOptional<double> GetWeight(FMovieSceneSequenceID SequenceID = MovieSceneSequenceID::Root) const;
	bool HasSequenceWeights() const { return SequenceWeights.Num() > 0; }
	// Playback stops at this frame when it reaches it.
	void SetStopPoint(TOptional<FFrameNumber> Frame) { StopPoint = Frame; }
	bool FindStopPoint(FFrameTime From, FFrameTime To, FFrameTime& OutStop) const;

	// State ---------------------------------------------------------------------------------------
	EMovieScenePlayerStatus GetPlaybackStatus() const { return Status; }
	bool IsPlaying() const { return Status == EMovieScenePlayerStatus::Playing; }
	bool IsPaused() const { return Status == EMovieScenePlayerStatus::Paused; }
	bool IsReversed() const { return bReversePlayback; }
	UMovieSceneSequence* GetSequence() const { return Sequence; }
	FFrameRate GetFrameRate() const { return DisplayRate; }
	FQualifiedFrameTime GetCurrentTime() const { return FQualifiedFrameTime(CurrentPosition, DisplayRate); }
	FQualifiedFrameTime GetStartTime() const { return FQualifiedFrameTime(FFrameTime(StartTime), DisplayRate); }
	FQualifiedFrameTime GetEndTime() const;
	// The last time still inside the range.
	FFrameTime GetLastValidTime() const;
	const FMovieSceneSequencePlaybackSettings& GetPlaybackSettings() const { return PlaybackSettings; }
	void SetPlaybackSettings(const FMovieSceneSequencePlaybackSettings& InSettings) { PlaybackSettings = InSettings; }
	int32 GetCurrentNumLoops() const { return CurrentNumLoops; }
	FFrameNumber GetStartFrame() const { return StartTime; }
	int32 GetDurationFrames() const { return DurationFrames; }
	float GetDurationSubFrames() const { return DurationSubFrames; }
	void SetLoopCount(int32 Value) { PlaybackSettings.LoopCount.Value = Value; }
	bool IsEvaluating() const { return bIsEvaluating; }
	// Internal update states: an update or start notice waiting for the next tick.
	bool HasPendingStart() const { return bPendingOnStartedPlaying; }
	bool HasDeferredUpdate() const { return bDeferredUpdatePending; }
	bool IsInUpdate() const { return bIsInUpdate; }
	void SetIsInUpdate(bool bInUpdate) { bIsInUpdate = bInUpdate; }
	bool IsUpdateRequested() const { return bUpdateRequested; }
	void ClearUpdateRequested() { bUpdateRequested = false; }
	bool HasObserver() const { return Observer.IsValid(); }
	void SetObserver(UObject* InObserver) { Observer = InObserver; }
	bool HasPlaybackClient() const { return PlaybackClient.IsValid(); }
	void SetPlaybackClient(UObject* InClient) { PlaybackClient = InClient; }

	// Time control --------------------------------------------------------------------------------
	void SetTimeController(TSharedPtr<FMovieSceneTimeController> InTimeController);
	TSharedPtr<FMovieSceneTimeController> GetTimeController() const { return TimeController; }

	// Evaluation ----------------------------------------------------------------------------------
	bool HasValidEvaluationInstance() const;
	UE::MovieScene::FInstanceHandle GetRootInstanceHandle() const { return RootInstance; }
	TSharedPtr<UE::MovieScene::FSharedPlaybackState> GetSharedPlaybackState() const { return SharedPlaybackState; }
	UMovieSceneEntitySystemLinker* GetLinker() const;
	// The runner of the player's tick interval on its tick manager.
	FMovieSceneEntitySystemRunner* GetRunner() const;
	void SetCurrentRunner(FMovieSceneEntitySystemRunner* InRunner) { CurrentRunner = InRunner; }
	FMovieSceneEntitySystemRunner* GetCurrentRunner() const { return CurrentRunner; }
	// The objects a binding stands for, through the sequence's location and any overrides.
	void LocateBoundObjects(const FGuid& ObjectBindingID, FMovieSceneSequenceID SequenceID, TArray<UObject*>& OutObjects) const;
	// Moves the play position, giving the range evaluated from the previous to the new time.
	FMovieSceneEvaluationRange MovePlayPosition(FFrameTime NewPosition);
	// The engine's time-cursor update: loops, pauses or finishes when the new time says so,
	// else evaluates the range up to it.
	void UpdateTimeCursorPosition(FFrameTime NewPosition, EUpdatePositionMethod Method, bool bHasJumpedOverride = false);
	// Updates the evaluation instance with a range (queued on the current runner, flushed at
	// once outside a tick).
	virtual void UpdateMovieSceneInstance(FMovieSceneEvaluationRange InRange, EMovieScenePlayerStatus PlayerStatus, bool bHasJumped = false);
	// The engine's evaluation of a range through the linker.
	void UpdateMovieSceneInstanceThroughLinker(FMovieSceneEvaluationRange InRange, EMovieScenePlayerStatus PlayerStatus, bool bHasJumped);
	// Runs this player's queued evaluation, and those queued before it, now.
	void FlushQueuedUpdate();
	void RunPreEvaluationCallbacks() { OnPreEvaluation.Broadcast(); }
	void RunPostEvaluationCallbacks() { OnPostEvaluation.Broadcast(); }
	bool HasEvaluationCallbacks() const { return OnPreEvaluation.IsBound() || OnPostEvaluation.IsBound(); }
	void RecordNetSync();
	FMovieSceneSequenceReplProperties NetSyncProps;
	int32 GetSerialNumber() const { return SerialNumber; }

	// Hooks -------------------------------------------------------------------------------------
	virtual void OnStartedPlaying() {}
	virtual void OnStopped() {}
	void TickFromSequenceTickManager(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner) override;
	// The tick's own path: advance the controller and move the time cursor.
	void TickEngine(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner);
	virtual UObject* GetPlaybackContext() const { return nullptr; }
	virtual TArray<UObject*> GetEventContexts() const { return TArray<UObject*>(); }
	// Whether what the bindings found is kept in State between evaluations; this player finds
	// them anew each time.
	virtual bool CachesBoundObjects() const { return false; }
	// Resolution of a binding when no override applies: the sequence's own location.
	virtual void ResolveBoundObjects(const FGuid& InBindingId, FMovieSceneSequenceID SequenceID, UMovieSceneSequence& InSequence,
		UObject* ResolutionContext, TArray<UObject*>& OutObjects) const;
	void BeginDestroy() override;

	// The objects the bindings found, for players that keep them.
	FMovieSceneEvaluationState State;

	FOnMovieSceneSequencePlayerNativeEvent OnNativeFinished;
	FOnMovieSceneSequencePlayerEvaluation OnPreEvaluation;
	FOnMovieSceneSequencePlayerEvaluation OnPostEvaluation;

	UPROPERTY(Sequence, CPF_Transient)
	TObjectPtr<UMovieSceneSequence> Sequence;
	UPROPERTY(PlaybackSettings)
	FMovieSceneSequencePlaybackSettings PlaybackSettings;

protected:
	void PlayInternal();
	void StopInternal(FFrameTime TimeToResetTo);
	void FinishPlaybackInternal(FFrameTime TimeToFinishAt);
	void StartTimeController();
	void EnsureEvaluationInstance();
	void DestroyEvaluationInstance();

	EMovieScenePlayerStatus Status = EMovieScenePlayerStatus::Stopped;
	bool bReversePlayback = false;
	FFrameNumber StartTime;
	int32 DurationFrames = 0;
	float DurationSubFrames = 0.0f;
	FFrameRate DisplayRate{30, 1};
	FFrameTime CurrentPosition;
	FFrameTime PreviousPosition;
	int32 CurrentNumLoops = 0;
	int32 SerialNumber = 0;
	TOptional<FFrameNumber> StopPoint;
	TMap<FMovieSceneSequenceID, double> SequenceWeights;
	UPROPERTY(TickManager, CPF_Transient)
	TObjectPtr<UMovieSceneSequenceTickManager> TickManager;
	bool bRegisteredWithTickManager = false;
	UPROPERTY(OwnLinker, CPF_Transient)
	TObjectPtr<UMovieSceneEntitySystemLinker> OwnLinker;
	TSharedPtr<FMovieSceneTimeController> TimeController;
	TSharedPtr<UE::MovieScene::FSharedPlaybackState> SharedPlaybackState;
	UE::MovieScene::FInstanceHandle RootInstance;
	TWeakObjectPtr<UMovieSceneEntitySystemLinker> InstanceLinker;
	FMovieSceneEntitySystemRunner* CurrentRunner = nullptr;
	TSharedPtr<FMovieSceneEntitySystemRunner> OwnRunner;
	TWeakObjectPtr<UObject> Observer;
	TWeakObjectPtr<UObject> PlaybackClient;
	bool bReplicatePlayback = true;
	bool bPendingOnStartedPlaying = false;
	bool bDeferredUpdatePending = false;
	bool bIsEvaluating = false;
	bool bIsInUpdate = false;
	bool bUpdateRequested = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "MovieSceneSequence.h"
