#pragma once
// One per world, made on first use: ticks its clients (players and anything else that asks)
// in groups of equal rounded tick interval, each group with its own runner, then flushes the
// runners and runs the latent actions queued during the tick.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "EntitySystem/MovieSceneEntitySystemRunner.h"
#include "MovieSceneSequenceTickInterval.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class UMovieSceneEntitySystemLinker;
class UWorld;

class IMovieSceneSequenceTickManagerClient
{
public:
	virtual ~IMovieSceneSequenceTickManagerClient() = default;
	virtual void TickFromSequenceTickManager(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner) = 0;
};

DECLARE_DELEGATE(FMovieSceneSequenceLatentActionDelegate);

class UMovieSceneSequenceTickManager : public UObject
{
	UCLASS_BODY(UMovieSceneSequenceTickManager, UObject, MovieScene)

public:
	UMovieSceneSequenceTickManager();
	~UMovieSceneSequenceTickManager() override;

	// The world's manager, made on first use; none without a world.
	static UMovieSceneSequenceTickManager* Get(UObject* PlaybackContext);

	void RegisterTickClient(const FMovieSceneSequenceTickInterval& Interval, UObject* Client);
	void UnregisterTickClient(UObject* Client);
	int32 NumClients() const;

	// The runner of the group of that interval, none while the group has never been used.
	TSharedPtr<FMovieSceneEntitySystemRunner> GetRunner(const FMovieSceneSequenceTickInterval& Interval) const;
	TSharedPtr<FMovieSceneEntitySystemRunner> FindOrCreateRunner(const FMovieSceneSequenceTickInterval& Interval);
	UMovieSceneEntitySystemLinker* GetLinker();

	// Latent actions run after the flush of the next tick, or at once when the manager is
	// neither ticking nor has anything queued.
	void AddLatentAction(FMovieSceneSequenceLatentActionDelegate Delegate);
	void ClearLatentActions(UObject* Object);
	void RunLatentActions();
	bool HasLatentActions() const { return LatentActions.Num() > 0; }
	bool IsTicking() const { return bTicking; }

	// The world's tick; the engine calls it with the world's delta (dilated; real while paused).
	void TickSequenceActors(float DeltaSeconds);

	void BeginDestroy() override;
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

private:
	struct FTickGroup
	{
		int32 RoundedIntervalMs = 0;
		bool bTickWhenPaused = false;
		FMovieSceneSequenceTickInterval Interval;
		float Accumulated = 0.0f;
		TArray<TWeakObjectPtr<UObject>> Clients;
		TSharedPtr<FMovieSceneEntitySystemRunner> Runner;
	};
	FTickGroup* FindGroup(const FMovieSceneSequenceTickInterval& Interval);
	FTickGroup& FindOrAddGroup(const FMovieSceneSequenceTickInterval& Interval);

	TArray<FTickGroup> Groups;
	TArray<FMovieSceneSequenceLatentActionDelegate> LatentActions;
	UPROPERTY(Linker, CPF_Transient)
	TObjectPtr<UMovieSceneEntitySystemLinker> Linker;
	struct FWorldTick;
	TUniquePtr<FWorldTick> WorldTick;
	bool bTicking = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
