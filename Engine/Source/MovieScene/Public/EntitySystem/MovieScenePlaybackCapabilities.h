#pragma once
// What one playing hierarchy shares between its player and the evaluation: the root sequence,
// the playback context, the nested sequences by ID, and optional capabilities such as the
// static binding overrides that re-target a nested sequence's binding.
#include "CoreMinimal.h"
#include "MovieSceneSequenceID.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"

class UMovieSceneSequence;
class UObject;

namespace UE::MovieScene
{
// Re-targets operands: a binding of one sequence resolves as another's.
struct IStaticBindingOverridesPlaybackCapability
{
	virtual ~IStaticBindingOverridesPlaybackCapability() = default;
	virtual const FMovieSceneEvaluationOperand* GetBindingOverride(const FMovieSceneEvaluationOperand& In) const = 0;
	virtual void AddBindingOverride(const FMovieSceneEvaluationOperand& In, const FMovieSceneEvaluationOperand& Out) = 0;
	virtual void RemoveBindingOverride(const FMovieSceneEvaluationOperand& In) = 0;
};

class MOVIESCENE_API FStaticBindingOverrides : public IStaticBindingOverridesPlaybackCapability
{
public:
	const FMovieSceneEvaluationOperand* GetBindingOverride(const FMovieSceneEvaluationOperand& In) const override { return Overrides.Find(In); }
	void AddBindingOverride(const FMovieSceneEvaluationOperand& In, const FMovieSceneEvaluationOperand& Out) override { Overrides.Add(In, Out); }
	void RemoveBindingOverride(const FMovieSceneEvaluationOperand& In) override { Overrides.Remove(In); }
	int32 Num() const { return Overrides.Num(); }

private:
	TMap<FMovieSceneEvaluationOperand, FMovieSceneEvaluationOperand> Overrides;
};

class MOVIESCENE_API FSharedPlaybackState : public TSharedFromThis<FSharedPlaybackState>
{
public:
	using FResolver = TFunction<void(const FGuid&, FMovieSceneSequenceID, TArray<UObject*>&)>;

	FSharedPlaybackState(UMovieSceneSequence* InRootSequence, UObject* InPlaybackContext);

	UMovieSceneSequence* GetRootSequence() const;
	UObject* GetPlaybackContext() const { return PlaybackContext.Get(); }
	void SetPlaybackContext(UObject* InContext) { PlaybackContext = InContext; }
	// The object that plays the hierarchy (a sequence player), when there is one.
	UObject* GetPlayer() const { return Player.Get(); }
	void SetPlayer(UObject* InPlayer) { Player = InPlayer; }

	UMovieSceneSequence* FindSequence(FMovieSceneSequenceID SequenceID) const;
	void SetSubSequence(FMovieSceneSequenceID SequenceID, UMovieSceneSequence* Sequence);

	template <typename CapabilityType>
	CapabilityType* FindCapability() const;
	void SetStaticBindingOverrides(TSharedPtr<IStaticBindingOverridesPlaybackCapability> InOverrides) { BindingOverrides = InOverrides; }

	// The objects a binding of a sequence of the hierarchy stands for, overrides applied.
	void FindBoundObjects(const FGuid& Binding, FMovieSceneSequenceID SequenceID, TArray<UObject*>& OutObjects) const;
	void SetResolver(FResolver InResolver) { Resolver = std::move(InResolver); }

private:
	TWeakObjectPtr<UObject> RootSequence;
	TWeakObjectPtr<UObject> PlaybackContext;
	TWeakObjectPtr<UObject> Player;
	TMap<FMovieSceneSequenceID, TWeakObjectPtr<UObject>> SubSequences;
	TSharedPtr<IStaticBindingOverridesPlaybackCapability> BindingOverrides;
	FResolver Resolver;
};

template <>
inline IStaticBindingOverridesPlaybackCapability* FSharedPlaybackState::FindCapability<IStaticBindingOverridesPlaybackCapability>() const
{
	return BindingOverrides.Get();
}
}
