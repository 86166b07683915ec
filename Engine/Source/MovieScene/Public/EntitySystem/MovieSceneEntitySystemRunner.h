#pragma once
// Runs queued evaluations of playing instances through a linker. A flush brings every queued
// instance to its time and then runs the linker's systems once for all of them, as one frame
// of the engine's entity system does. Updates requested while the runner is evaluating wait in
// its queue for the next round of the flush.
#include "CoreMinimal.h"
#include "Evaluation/MovieScenePlayback.h"
#include "EntitySystem/MovieSceneEntitySystemTypes.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"

class UMovieSceneEntitySystemLinker;

class MOVIESCENE_API FMovieSceneEntitySystemRunner
{
public:
	explicit FMovieSceneEntitySystemRunner(UMovieSceneEntitySystemLinker* InLinker) : Linker(InLinker) {}
	~FMovieSceneEntitySystemRunner();
	FMovieSceneEntitySystemRunner(const FMovieSceneEntitySystemRunner&) = delete;
	FMovieSceneEntitySystemRunner& operator=(const FMovieSceneEntitySystemRunner&) = delete;

	UMovieSceneEntitySystemLinker* GetLinker() const { return Linker.Get(); }
	bool IsCurrentlyEvaluating() const { return bEvaluating; }
	bool HasQueuedUpdates() const { return Queue.Num() > 0; }
	bool HasQueuedUpdates(UE::MovieScene::FInstanceHandle Instance) const;
	// Done after the evaluation, inside the flush: after the systems' run that evaluated it, in
	// the order the updates were queued.
	using FPostEvaluation = TFunction<void()>;
	void QueueUpdate(const FMovieSceneContext& Context, UE::MovieScene::FInstanceHandle Instance, FPostEvaluation PostEvaluation = nullptr);
	// Evaluates every queued update in order, also those queued meanwhile. The budget is
	// accepted for the engine's signature; every update runs.
	void Flush(double BudgetMs = 0.0);
	// Evaluates one update at once, unless the runner is evaluating already: then it is queued
	// for the flush under way.
	void EvaluateNow(const FMovieSceneContext& Context, UE::MovieScene::FInstanceHandle Instance);
	// Drops the queued updates of an instance that goes away.
	void DiscardQueuedUpdates(UE::MovieScene::FInstanceHandle Instance);

private:
	struct FUpdate
	{
		FMovieSceneContext Context;
		UE::MovieScene::FInstanceHandle Instance;
		FPostEvaluation PostEvaluation;
	};
	TWeakObjectPtr<UMovieSceneEntitySystemLinker> Linker;
	TArray<FUpdate> Queue;
	// Where each queued instance's update stands in Queue.
	TMap<UE::MovieScene::FInstanceHandle, int32> QueuedSlots;
	bool bEvaluating = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
