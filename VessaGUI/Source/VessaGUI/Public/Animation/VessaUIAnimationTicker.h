#pragma once
// UVessaUIAnimationTicker: ticks the widget animation players of one world and tick-interval
// key that have something to do, instead of every player every frame. It is a client of the
// world's sequence tick manager and owns a private tick manager (its Registry) that its players
// use for evaluation but that never ticks them.
#include "CoreMinimal.h"
#include "MovieSceneSequenceTickInterval.h"
#include "MovieSceneSequenceTickManager.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidgetAnimationPlayer;
class UWorld;

class UVessaUIAnimationTicker : public UObject, public IMovieSceneSequenceTickManagerClient
{
	UCLASS_BODY(UVessaUIAnimationTicker, UObject, VessaGUI, CLASS_Transient)

public:
	// The world's ticker for the interval's key, made on first use; none without a world or a
	// world tick manager.
	static UVessaUIAnimationTicker* GetTickerFor(UWorld* World, const FMovieSceneSequenceTickInterval& Interval);

	void RegisterPlayer(UVessaWidgetAnimationPlayer* Player);
	void UnregisterPlayer(UVessaWidgetAnimationPlayer* Player);
	void TickFromSequenceTickManager(float DeltaSeconds, FMovieSceneEntitySystemRunner* Runner) override;
	void BeginDestroy() override;
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

	int32 NumPlayers() const { return Players.Num(); }
	UVessaWidgetAnimationPlayer* GetPlayer(int32 Index) const { return Players.IsValidIndex(Index) ? Players[Index] : nullptr; }
	uint64 GetTickSerial() const { return TickSerial; }
	const FMovieSceneSequenceTickInterval& GetTickInterval() const { return TickInterval; }

	UPROPERTY(Registry, CPF_Transient)
	TObjectPtr<UMovieSceneSequenceTickManager> Registry;

private:
	TWeakObjectPtr<UMovieSceneSequenceTickManager> WorldTickManager;
	FMovieSceneSequenceTickInterval TickInterval;
	TArray<UVessaWidgetAnimationPlayer*> Players;
	uint64 TickSerial = 0;
	bool bTicking = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
