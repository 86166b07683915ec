/*
 * Plays a widget's sequences and lets callers steer each running instance. The play calls go
 * through PlayInternal, which builds playback settings, obtains a player and returns a handle; the
 * per-instance calls take that handle back. The Queue calls return nothing, because their work
 * runs later through QueueCommand. Players are held in ActiveSequencePlayers while in use and in
 * SparePlayers while parked. SequencePlayer is a separate single player that belongs with the
 * current-sequence calls. Starts and ends leave through RaiseStarted and RaiseFinished, towards
 * listeners that want a handle, a sequence or a plain callback.
 */
#pragma once
// UVessaWidgetAnimationComponent: the behaviour component that owns a widget's animations and
// plays them. Every play is one instance on a player of its own (a parked spare of the same
// animation when one is free), named by the handle it returns; ended players are parked for
// reuse or torn down, and the component announces starts and ends to its events, to the
// bindings of each animation and to the owning user widget.
#include "CoreMinimal.h"
#include "Animation/VessaUIAnimationTypes.h"
#include "Animation/VessaWidgetAnimationPlayer.h"
#include "Core/VessaUIBehaviour.h"
#include "Delegates/Delegate.h"
#include "MovieSceneSequencePlaybackSettings.h"

// Declaring these ahead is enough for the class body, which names them through pointers and object
// pointers. The full headers of the two sequence classes come after the class.
class UVessaWidgetAnimation;
class UVessaUISequence;
class UVessaUserWidget;

// A native delegate, so it is for C++ listeners only. It passes the handle, which tells two
// simultaneous plays of the same animation apart; the dynamic events pass just the sequence and
// cannot.
DECLARE_MULTICAST_DELEGATE_OneParam(FVessaUIAnimationHandleEvent, FVessaUIAnimationHandle);

class UVessaWidgetAnimationComponent : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaWidgetAnimationComponent, UVessaUIBehaviour, VessaGUI)

public:
	UVessaWidgetAnimationComponent();

	// Playing.
	UFUNCTION(PlayAnimation, FUNC_BlueprintCallable, "Animation", "StartAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimation(UMovieSceneSequence* Animation, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	// The strings repeat the C++ defaults for reflected callers, so a changed default has to be
	// changed in both places. With EndAtTime left at 0 there is no end limit: a start of 0.5 and
	// an end of 0 plays from 0.5 on, while an end of 2.0 cuts the range there.
	UFUNCTION(PlayAnimationTimeRange, FUNC_BlueprintCallable, "Animation", "StartAtTime=0.000000", "EndAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimationTimeRange(UMovieSceneSequence* Animation, float StartAtTime = 0.0f, float EndAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(PlayAnimationByDisplayName, FUNC_BlueprintCallable, "Name", "StartAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimationByDisplayName(const FString& Name, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	// Takes neither a start time nor a loop count; a caller that needs either uses PlayAnimation
	// with its play mode.
	UFUNCTION(PlayAnimationForward, FUNC_BlueprintCallable, "Animation", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimationForward(UMovieSceneSequence* Animation, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	UFUNCTION(PlayAnimationReverse, FUNC_BlueprintCallable, "Animation", "PlaybackSpeed=1.000000", "bRestoreState=false")
	FVessaUIAnimationHandle PlayAnimationReverse(UMovieSceneSequence* Animation, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	// The routine behind every play; EndAtTime only counts when positive.
	FVessaUIAnimationHandle PlayInternal(UMovieSceneSequence* Animation, float StartAtTime, TOptional<float> EndAtTime, int32 NumLoopsToPlay,
		EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed, bool bRestoreState);

	// Queued: run by the world's sequence tick manager's latent actions.
	UFUNCTION(QueuePlayAnimation, FUNC_BlueprintCallable, "Animation", "StartAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	void QueuePlayAnimation(UMovieSceneSequence* Animation, float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	// No handle can be returned here, since the instance does not exist until the queued command
	// runs. A caller that needs one can listen to OnPlayerStarted or ask FindAnimationInstance
	// afterwards.
	UFUNCTION(QueuePlayAnimationTimeRange, FUNC_BlueprintCallable, "Animation", "StartAtTime=0.000000", "EndAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000", "bRestoreState=false")
	void QueuePlayAnimationTimeRange(UMovieSceneSequence* Animation, float StartAtTime = 0.0f, float EndAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f, bool bRestoreState = false);
	// PauseAnimation returns a float at once; this call cannot, as nothing has been paused yet
	// when it returns.
	UFUNCTION(QueuePauseAnimation, FUNC_BlueprintCallable, "Handle")
	void QueuePauseAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(QueueStopAnimation, FUNC_BlueprintCallable, "Handle")
	void QueueStopAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(QueueStopAllAnimations, FUNC_BlueprintCallable)
	void QueueStopAllAnimations();

	// One instance.
	UFUNCTION(PauseAnimation, FUNC_BlueprintCallable, "Handle")
	float PauseAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(ResumeAnimation, FUNC_BlueprintCallable, "Handle")
	void ResumeAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(ReverseAnimation, FUNC_BlueprintCallable, "Handle")
	void ReverseAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(StopAnimation, FUNC_BlueprintCallable, "Handle")
	void StopAnimation(const FVessaUIAnimationHandle& Handle);
	UFUNCTION(SetAnimationCurrentTime, FUNC_BlueprintCallable, "Handle", "InTime")
	void SetAnimationCurrentTime(const FVessaUIAnimationHandle& Handle, float InTime);
	UFUNCTION(SetNumLoopsToPlay, FUNC_BlueprintCallable, "Handle", "NumLoopsToPlay")
	void SetNumLoopsToPlay(const FVessaUIAnimationHandle& Handle, int32 NumLoopsToPlay);
	UFUNCTION(SetPlaybackSpeed, FUNC_BlueprintCallable, "Handle", "PlaybackSpeed")
	void SetPlaybackSpeed(const FVessaUIAnimationHandle& Handle, float PlaybackSpeed);
	UFUNCTION(SetAnimationWeight, FUNC_BlueprintCallable, "Handle", "Weight")
	void SetAnimationWeight(const FVessaUIAnimationHandle& Handle, float Weight);
	UFUNCTION(ClearAnimationWeight, FUNC_BlueprintCallable, "Handle")
	void ClearAnimationWeight(const FVessaUIAnimationHandle& Handle);

	// By animation and for all.
	UFUNCTION(FindAnimationInstance, FUNC_BlueprintCallable, "Animation")
	FVessaUIAnimationHandle FindAnimationInstance(UMovieSceneSequence* Animation) const;
	// Asks about the sequence, not one instance. The same animation can be running several times,
	// each with its own handle, so use IsAnimationPlaying when one particular play matters.
	UFUNCTION(HasPlayingAnimation, FUNC_BlueprintCallable, "Animation")
	bool HasPlayingAnimation(UMovieSceneSequence* Animation) const;
	// Returns a single float even when several instances of the animation are running. Where their
	// positions may differ, read each one with GetAnimationCurrentTime and its handle.
	UFUNCTION(PauseAnimationsOf, FUNC_BlueprintCallable, "Animation")
	float PauseAnimationsOf(UMovieSceneSequence* Animation);
	UFUNCTION(StopAnimationsOf, FUNC_BlueprintCallable, "Animation")
	void StopAnimationsOf(UMovieSceneSequence* Animation);
	UFUNCTION(StopAllAnimations, FUNC_BlueprintCallable)
	void StopAllAnimations();
	UFUNCTION(FlushAnimations, FUNC_BlueprintCallable)
	void FlushAnimations();

	// Queries.
	UFUNCTION(GetAnimationCurrentTime, FUNC_BlueprintCallable, "Handle")
	float GetAnimationCurrentTime(const FVessaUIAnimationHandle& Handle) const;
	UFUNCTION(IsAnimationPlaying, FUNC_BlueprintCallable, "Handle")
	bool IsAnimationPlaying(const FVessaUIAnimationHandle& Handle) const;
	// A false result from IsAnimationPlaying does not by itself mean paused, because the instance
	// may have ended; this query separates the two cases.
	UFUNCTION(IsAnimationPaused, FUNC_BlueprintCallable, "Handle")
	bool IsAnimationPaused(const FVessaUIAnimationHandle& Handle) const;
	UFUNCTION(IsAnimationPlayingForward, FUNC_BlueprintCallable, "Handle")
	bool IsAnimationPlayingForward(const FVessaUIAnimationHandle& Handle) const;
	UFUNCTION(IsAnyAnimationPlaying, FUNC_BlueprintCallable)
	bool IsAnyAnimationPlaying() const;
	// The handle names a running instance of this component.
	bool IsHandleActive(const FVessaUIAnimationHandle& Handle) const;

	// Sequences and the current-sequence player.
	UFUNCTION(GetSequenceArray, FUNC_BlueprintCallable)
	TArray<UVessaWidgetAnimation*> GetSequenceArray() const;
	UFUNCTION(GetSequenceByIndex, FUNC_BlueprintCallable, "InIndex")
	UVessaWidgetAnimation* GetSequenceByIndex(int32 InIndex) const;
	// Display names are plain strings that SetDisplayName stores without checking for duplicates,
	// so two animations can share one. Use the index or the pointer when the choice must be exact.
	UFUNCTION(GetSequenceByDisplayName, FUNC_BlueprintCallable, "InName")
	UVessaWidgetAnimation* GetSequenceByDisplayName(const FString& InName) const;
	// Looked up anew on each call, so it follows changes to the array as well as to the index.
	// With index 1 and animations A, B, C it gives B; after A is removed the same index gives C.
	UFUNCTION(GetCurrentSequence, FUNC_BlueprintCallable)
	UVessaWidgetAnimation* GetCurrentSequence() const { return GetSequenceByIndex(CurrentSequenceIndex); }
	// Returns the stored number without a range check: an index of 5 is reported as 5 even if the
	// array holds two animations.
	UFUNCTION(GetCurrentSequenceIndex, FUNC_BlueprintCallable)
	int32 GetCurrentSequenceIndex() const { return CurrentSequenceIndex; }
	UFUNCTION(SetSequenceByIndex, FUNC_BlueprintCallable, "InIndex")
	void SetSequenceByIndex(int32 InIndex);
	UFUNCTION(SetSequenceByDisplayName, FUNC_BlueprintCallable, "InName")
	void SetSequenceByDisplayName(const FString& InName);
	UFUNCTION(InitSequencePlayer, FUNC_BlueprintCallable)
	void InitSequencePlayer();
	// Does not create a player. The field is transient and starts out null, so callers must be
	// ready for null.
	UFUNCTION(GetSequencePlayer, FUNC_BlueprintCallable)
	UVessaWidgetAnimationPlayer* GetSequencePlayer() const { return SequencePlayer; }
	// Rule 1 (display names of SequenceArray), then with bAssets rule 2 (object names of
	// SequenceAssets).
	UMovieSceneSequence* FindAnimationByName(const FString& Name, bool bAssets) const;
	// Returns the component's own array by reference, not a copy as GetSequenceArray does. Do not
	// keep the reference while the array may change, and expect null entries, since the list can
	// be edited by hand.
	const TArray<TObjectPtr<UVessaUISequence>>& GetSequenceAssets() const { return SequenceAssets; }

	// Flags; a change applies to instances started afterwards.
	UFUNCTION(IsAffectedByGamePause, FUNC_BlueprintCallable)
	bool IsAffectedByGamePause() const { return bAffectedByGamePause; }
	// Writes the field alone and visits no player, which is why instances already running keep the
	// behaviour they started with.
	UFUNCTION(SetAffectedByGamePause, FUNC_BlueprintCallable, "bValue")
	void SetAffectedByGamePause(bool bValue) { bAffectedByGamePause = bValue; }
	UFUNCTION(IsAffectedByTimeDilation, FUNC_BlueprintCallable)
	bool IsAffectedByTimeDilation() const { return bAffectedByTimeDilation; }
	UFUNCTION(SetAffectedByTimeDilation, FUNC_BlueprintCallable, "bValue")
	void SetAffectedByTimeDilation(bool bValue) { bAffectedByTimeDilation = bValue; }
	UFUNCTION(IsDynamicWeighting, FUNC_BlueprintCallable)
	bool IsDynamicWeighting() const { return bDynamicWeighting; }
	UFUNCTION(SetDynamicWeighting, FUNC_BlueprintCallable, "bValue")
	void SetDynamicWeighting(bool bValue) { bDynamicWeighting = bValue; }

	// Bindings.
	UFUNCTION(BindToAnimationStarted, FUNC_BlueprintCallable, "Animation", "Delegate")
	void BindToAnimationStarted(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate);
	UFUNCTION(BindToAnimationFinished, FUNC_BlueprintCallable, "Animation", "Delegate")
	void BindToAnimationFinished(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate);
	// The delegate carries no parameters, so a function bound to several animations cannot tell
	// which one called it. Bind separate functions, or use OnAnimationStarted and
	// OnAnimationFinished, which pass the sequence.
	UFUNCTION(BindToAnimationEvent, FUNC_BlueprintCallable, "Animation", "Delegate", "AnimationEvent")
	void BindToAnimationEvent(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate, EVessaUIAnimationEvent AnimationEvent);
	// Dynamic delegates compare by object and function name, so a newly made delegate for the same
	// function matches the one that was bound.
	UFUNCTION(UnbindFromAnimationStarted, FUNC_BlueprintCallable, "Animation", "Delegate")
	void UnbindFromAnimationStarted(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate);
	UFUNCTION(UnbindFromAnimationFinished, FUNC_BlueprintCallable, "Animation", "Delegate")
	void UnbindFromAnimationFinished(UMovieSceneSequence* Animation, FVessaUIAnimationDynamicEvent Delegate);
	UFUNCTION(UnbindAllFromAnimationStarted, FUNC_BlueprintCallable, "Animation")
	void UnbindAllFromAnimationStarted(UMovieSceneSequence* Animation);
	UFUNCTION(UnbindAllFromAnimationFinished, FUNC_BlueprintCallable, "Animation")
	void UnbindAllFromAnimationFinished(UMovieSceneSequence* Animation);

	// Raises OnAnimationEvent, then the owning user widget's.
	UFUNCTION(BroadcastAnimationEvent, FUNC_BlueprintCallable, "EventName")
	void BroadcastAnimationEvent(FName EventName);

	// The component's widget when it is a user widget, else its nearest outer user widget.
	UVessaUserWidget* GetOwningUserWidget() const;

	// Behaviour and object hooks.
	void Awake() override;
	void OnDestroy() override;
	void PostLoad() override;

	UPROPERTY(OnAnimationStarted, CPF_BlueprintAssignable)
	FVessaUIAnimationObjectEvent OnAnimationStarted;
	UPROPERTY(OnAnimationFinished, CPF_BlueprintAssignable)
	FVessaUIAnimationObjectEvent OnAnimationFinished;
	// Not a reflected property, because native delegates cannot be one; it is neither saved nor
	// visible to Blueprint.
	FVessaUIAnimationHandleEvent OnPlayerStarted;
	FVessaUIAnimationHandleEvent OnPlayerFinished;
	UPROPERTY(OnAnimationEvent, CPF_BlueprintAssignable)
	FVessaUIAnimEventDelegate OnAnimationEvent;

	// Auto-play has its own settings below in place of call arguments. Their defaults equal those
	// of PlayAnimation: start at 0, one loop, speed 1, no restore. There is no field for play mode
	// or end time.
	UPROPERTY(bAutoPlay, CPF_Edit)
	bool bAutoPlay = false;
	UPROPERTY(CurrentSequenceIndex, CPF_Edit)
	int32 CurrentSequenceIndex = 0;
	UPROPERTY(AutoPlayStartTime, CPF_Edit)
	float AutoPlayStartTime = 0.0f;
	UPROPERTY(AutoPlayNumLoopsToPlay, CPF_Edit)
	int32 AutoPlayNumLoopsToPlay = 1;
	UPROPERTY(AutoPlayPlaybackSpeed, CPF_Edit)
	float AutoPlayPlaybackSpeed = 1.0f;
	UPROPERTY(bAutoPlayRestoreState, CPF_Edit)
	bool bAutoPlayRestoreState = false;
	// No play method takes this as an argument, so it is a choice for the whole component and not
	// for a single play.
	UPROPERTY(bPauseAtEnd, CPF_Edit)
	bool bPauseAtEnd = false;
	UPROPERTY(bAffectedByGamePause, CPF_Edit)
	bool bAffectedByGamePause = true;
	UPROPERTY(bAffectedByTimeDilation, CPF_Edit)
	bool bAffectedByTimeDilation = true;
	UPROPERTY(bDynamicWeighting, CPF_Edit)
	bool bDynamicWeighting = false;
	UPROPERTY(TickIntervalSeconds, CPF_Edit | CPF_AdvancedDisplay)
	float TickIntervalSeconds = 0.0f;
	UPROPERTY(PlaybackSettings)
	FMovieSceneSequencePlaybackSettings PlaybackSettings;
	// Saved but not offered for editing. Data stored without this property loads with the default,
	// so the default must stay false for such components to count as not migrated.
	UPROPERTY(bPlaybackSettingsMigrated)
	bool bPlaybackSettingsMigrated = false;
	// Instanced, so the component holds animation objects of its own, which suits bindings that
	// refer to the widgets of one tree. SequenceAssets lacks the flag and refers to sequences that
	// other components may use too.
	UPROPERTY(SequenceArray, CPF_Edit | CPF_Instanced)
	TArray<TObjectPtr<UVessaWidgetAnimation>> SequenceArray;
	UPROPERTY(SequenceAssets, CPF_Edit)
	TArray<TObjectPtr<UVessaUISequence>> SequenceAssets;
	UPROPERTY(SequencePlayer, CPF_Transient)
	TObjectPtr<UVessaWidgetAnimationPlayer> SequencePlayer;
	// Being reflected keeps these players from garbage collection while they are listed; being
	// transient keeps them out of saved data. The same holds for SparePlayers, so a parked player
	// stays in memory until it is removed from there.
	UPROPERTY(ActiveSequencePlayers, CPF_Transient)
	TArray<TObjectPtr<UVessaWidgetAnimationPlayer>> ActiveSequencePlayers;
	UPROPERTY(SparePlayers, CPF_Transient)
	TArray<TObjectPtr<UVessaWidgetAnimationPlayer>> SparePlayers;
	// Plain integers hold no object references, so the array needs no reflection to keep anything
	// alive.
	TArray<uint64> SparePlayerFrames;
	// Transient, so bindings made at run time must be made again after a load. Each entry holds
	// its sequence strongly but its delegate's object only weakly: a binding keeps the animation
	// alive, not the listener.
	UPROPERTY(AnimationCallbacks, CPF_Transient)
	TArray<FVessaUIAnimationEventBinding> AnimationCallbacks;

	// The time controller set-up of every play and of InitSequencePlayer.
	void SetUpTimeController(UVessaWidgetAnimationPlayer& Player) const;

private:
	// Builds a new value for each play and, being const, leaves the saved PlaybackSettings
	// untouched. There is no end time among the parameters, so a play's range end has to be
	// applied apart from these settings.
	FMovieSceneSequencePlaybackSettings MakePlaybackSettings(int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed,
		float StartAtTime, bool bRestoreState) const;
	UVessaWidgetAnimationPlayer* TakeSparePlayer(UMovieSceneSequence* Animation, const FMovieSceneSequencePlaybackSettings& Settings);
	// Reports by its result whether the player could be made ready again, so a spare that was
	// found may still be unusable. As a const method it cannot take the player out of SparePlayers
	// itself.
	bool RearmSparePlayer(UVessaWidgetAnimationPlayer& Player, const FMovieSceneSequencePlaybackSettings& Settings) const;
	// Parks the player, or tears it down when it may not be kept.
	void ParkOrTearDown(UVessaWidgetAnimationPlayer* Player);
	// The weak pointer lets a finish notice arrive after its player was destroyed: it then
	// resolves to null and does not keep the player alive. Resolve it before any use.
	void HandlePlayerFinished(TWeakObjectPtr<UVessaWidgetAnimationPlayer> WeakPlayer);
	void RemovePlayer(UVessaWidgetAnimationPlayer* Player, bool bStop);
	// Takes both handle and sequence because the listeners differ: OnPlayerStarted needs the
	// handle, while OnAnimationStarted and the bindings go by the sequence.
	void RaiseStarted(const FVessaUIAnimationHandle& Handle, UMovieSceneSequence* Animation);
	void RaiseFinished(const FVessaUIAnimationHandle& Handle, UMovieSceneSequence* Animation);
	// A called function may itself bind or unbind and so change AnimationCallbacks during the
	// call; any change to this walk has to allow for that.
	void CallBindings(UMovieSceneSequence* Animation, EVessaUIAnimationEvent Event);
	// The delegate is a pointer so that it can be left out: the UnbindAll calls have none to
	// match, the single Unbind calls do.
	void RemoveBindings(UMovieSceneSequence* Animation, EVessaUIAnimationEvent Event, const FVessaUIAnimationDynamicEvent* Delegate);
	// The command receives the component as an argument when it runs, so it need not capture it.
	// Handles reach the Queue calls by reference and must be captured by value, as the caller's
	// handle may be gone by then.
	void QueueCommand(TFunction<void(UVessaWidgetAnimationComponent&)> Command);
	bool IsPlayerLive(const UVessaWidgetAnimationPlayer* Player) const;
};

// The classes the reflected members name, complete for every includer.
#include "Animation/VessaWidgetAnimation.h"
#include "Animation/VessaUISequence.h"
