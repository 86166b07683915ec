#pragma once
// UVessaWidgetAnimationPlayer: the sequence player of one played widget animation instance. It
// keeps its own time controller's state, may evaluate its animation directly and advance itself
// without the engine's per-frame update, and is ticked by the UI's animation ticker when it has
// one.
#include "CoreMinimal.h"
#include "Animation/VessaAnimationTimeController.h"
#include "Animation/VessaDirectAnimationEvaluator.h"
#include "Animation/VessaUIAnimationTicker.h"
#include "MovieSceneSequencePlayer.h"

class UVessaUIAnimationTicker;
class UVessaWidgetAnimationComponent;

class UVessaWidgetAnimationPlayer : public UMovieSceneSequencePlayer
{
	UCLASS_BODY(UVessaWidgetAnimationPlayer, UMovieSceneSequencePlayer, VessaGUI)

public:
	// Engine hooks.
	void OnStartedPlaying() override;
	void OnStopped() override;
	void UpdateMovieSceneInstance(FMovieSceneEvaluationRange InRange, EMovieScenePlayerStatus PlayerStatus, bool bHasJumped = false) override;
	void TickFromSequenceTickManager(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner) override;
	UObject* GetPlaybackContext() const override;
	TArray<UObject*> GetEventContexts() const override;
	void BeginDestroy() override;

	// Time control.
	void SetOwnTimeController(TSharedPtr<FVessaAnimationTimeController> Controller);
	const TSharedPtr<FVessaAnimationTimeController>& GetOwnTimeController() const { return OwnTimeController; }
	bool IsTimeControllerDilated() const { return bTimeControllerDilated; }
	const FVessaAnimationTimeState& GetHostedTimeState() const { return HostedTimeState; }
	bool TickedLite() const { return bTickedLite; }
	bool OwnerHasAuthority() const { return bOwnerHasAuthority; }

	// Direct evaluation.
	bool TryDirectEvaluation(const FMovieSceneEvaluationRange& Range, EMovieScenePlayerStatus PlayerStatus, bool bOnlyRunCallbacksWhenNeeded);
	// Ends the current evaluator (restoring or keeping) and keeps it as the spare.
	void ReleaseDirectEvaluator(bool bRestore);
	void ResetDirectEvaluationKey() { DirectSequenceKey.Reset(); }
	bool HasDirectEvaluator() const { return CurrentEvaluator.IsValid(); }
	const TSharedPtr<FVessaDirectAnimationEvaluator>& GetDirectEvaluator() const { return CurrentEvaluator; }

	UVessaWidgetAnimationComponent* GetOwningComponent() const;

	int32 PlaySerial = 0;
	UPROPERTY(Ticker, CPF_Transient)
	TObjectPtr<UVessaUIAnimationTicker> Ticker;
	int32 TickerIndex = INDEX_NONE;
	uint64 LastTickSerial = 0;

private:
	void SelfAdvance(float DeltaSeconds);
	bool ForcesCompletionState() const;
	bool ForcesRestoreState() const;

	TSharedPtr<FVessaDirectAnimationEvaluator> CurrentEvaluator;
	TSharedPtr<FVessaDirectAnimationEvaluator> PreviousEvaluator;
	TWeakObjectPtr<UMovieSceneSequence> DirectSequenceKey;
	FFrameRate EvaluatorFrameRate{60000, 1};
	TSharedPtr<FVessaAnimationTimeController> OwnTimeController;
	FVessaAnimationTimeController* HostedController = nullptr;
	FVessaAnimationTimeState HostedTimeState;
	bool bTimeControllerDilated = false;
	bool bOwnerHasAuthority = false;
	bool bTickedLite = false;
};

// One played instance: its player and that player's play serial when it started. It names
// that instance only: a later play of the same player has a higher serial.
struct FVessaUIAnimationHandle
{
	USTRUCT_BODY(FVessaUIAnimationHandle, VessaGUI)

	FVessaUIAnimationHandle() = default;
	FVessaUIAnimationHandle(UVessaWidgetAnimationPlayer* InPlayer, int32 InSerial) : Player(InPlayer), Serial(InSerial) {}

	UVessaWidgetAnimationPlayer* GetPlayer() const { return Player; }
	int32 GetSerial() const { return Serial; }
	friend bool operator==(const FVessaUIAnimationHandle& A, const FVessaUIAnimationHandle& B)
	{
		return A.Player == B.Player && A.Serial == B.Serial;
	}

	UPROPERTY(Player, CPF_BlueprintReadOnly)
	TObjectPtr<UVessaWidgetAnimationPlayer> Player;

private:
	int32 Serial = 0;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "MovieSceneSequence.h"
