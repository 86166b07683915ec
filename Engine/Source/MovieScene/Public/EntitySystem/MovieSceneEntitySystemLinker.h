#pragma once
// The entity linker: it turns the sections of playing sequences into entities, one per section
// in range and, below it, one child per bound object, and runs the entity systems over them
// by phase. Entities that come into range are tagged Needs Link for one run of the systems,
// those that leave it Needs Unlink, and are then destroyed.
#include "CoreMinimal.h"
#include "EntitySystem/MovieSceneEntitySystemTypes.h"
#include "Templates/TypeHash.h"
#include "UObject/Object.h"

class FMovieSceneEntitySystemRunner;
class UMovieSceneEntitySystem;

class UMovieSceneEntitySystemLinker : public UObject
{
	UCLASS_BODY(UMovieSceneEntitySystemLinker, UObject, MovieScene)

public:
	using FEntity = UE::MovieScene::FEntity;
	using FInstanceHandle = UE::MovieScene::FInstanceHandle;
	using FSequenceInstance = UE::MovieScene::FSequenceInstance;

	// Instances ---------------------------------------------------------------------------------
	FInstanceHandle AllocateRootInstance(const TSharedRef<UE::MovieScene::FSharedPlaybackState>& State);
	FInstanceHandle AllocateSubInstance(FInstanceHandle Root, FMovieSceneSequenceID SequenceID, UMovieSceneSequence* Sequence);
	// Unlinks every entity of the instance (and of its sub-instances) and forgets it.
	void DestroyInstance(FInstanceHandle Handle);
	bool IsHandleValid(FInstanceHandle Handle) const { return FindInstance(Handle) != nullptr; }
	FSequenceInstance* FindInstance(FInstanceHandle Handle);
	const FSequenceInstance* FindInstance(FInstanceHandle Handle) const { return const_cast<UMovieSceneEntitySystemLinker*>(this)->FindInstance(Handle); }
	// The live instance of a sequence of the root's hierarchy; none when it is not playing.
	FInstanceHandle FindInstance(FInstanceHandle Root, FMovieSceneSequenceID SequenceID) const;
	// The binding's objects are found again: its sections of the instance are linked anew at
	// the next evaluation, what was bound before let go.
	void InvalidateObjectBinding(const FGuid& ObjectBindingID, FInstanceHandle InstanceHandle);

	// Evaluation --------------------------------------------------------------------------------
	// Brings the hierarchy of a root instance to the context's time: imports what came into
	// range, unlinks what left it, and runs the systems.
	void Evaluate(FInstanceHandle Root, const FMovieSceneContext& Context);
	struct FRootEvaluation
	{
		FInstanceHandle Root;
		FMovieSceneContext Context;
	};
	// Brings every listed hierarchy to its context's time, in list order, and then runs the
	// systems once for all of them; a hierarchy listed twice ends at its last context.
	void EvaluateAll(const TArray<FRootEvaluation>& Evaluations);
	// Whether the run under way (or the last one) brought the hierarchy of this root to a new time.
	bool WasEvaluatedInThisRun(FInstanceHandle Root) const { return RunRoots.Contains(Root); }
	// Runners whose queued evaluations are still to run: every change made at once (an
	// evaluation, a finish, a destruction, a binding invalidated) runs them first, so what was
	// queued before it happens before it.
	void AddQueuedRunner(FMovieSceneEntitySystemRunner* Runner) { QueuedRunners.AddUnique(Runner); }
	void RemoveQueuedRunner(FMovieSceneEntitySystemRunner* Runner) { QueuedRunners.Remove(Runner); }
	// Unlinks every entity of the hierarchy; their state is restored or kept as the instance
	// and the sections say.
	void FinishInstance(FInstanceHandle Root);
	bool IsEvaluating() const { return EvaluationDepth > 0; }
	// The weight the player gave the instance's sequence (times the root's for a nested one); 1 without one.
	double GetSequenceWeight(FInstanceHandle Handle) const;

	// Entities ----------------------------------------------------------------------------------
	bool HasAnyEntityWith(UE::MovieScene::FComponentTypeID Type) const;
	// Every live entity holding all of the types, in creation order.
	void ForEachEntity(const TArray<UE::MovieScene::FComponentTypeID>& Types, const TFunction<void(FEntity&)>& Callback);
	FEntity* FindEntity(UE::MovieScene::FMovieSceneEntityID ID);
	int32 NumEntities() const { return Entities.Num(); }

	// Systems -----------------------------------------------------------------------------------
	// Systems known to every linker; ordered by phase, then by the prerequisites below, then by
	// registration.
	static void RegisterSystemClass(UClass* SystemClass);
	// Upstream runs before Downstream within a phase.
	static void DefineImplicitPrerequisite(UClass* Upstream, UClass* Downstream);
	template <typename SystemType>
	SystemType* FindSystem() const { return static_cast<SystemType*>(FindSystem(SystemType::StaticClass())); }
	UMovieSceneEntitySystem* FindSystem(UClass* SystemClass) const;

	// Pre-animated state ------------------------------------------------------------------------
	// Remembers how to put an object's animated aspect back, once per key and root instance.
	void SavePreAnimatedState(FInstanceHandle Root, UObject* Object, FName Key, TFunction<void(UObject*)> Restore);
	bool HasPreAnimatedState(FInstanceHandle Root, UObject* Object, FName Key) const;
	// Puts the saved state back (or forgets it) for one key, or for every key of the object with None.
	void ReleasePreAnimated(FInstanceHandle Root, UObject* Object, FName Key, bool bRestore);
	bool ShouldRestore(const FEntity& Entity) const;

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

private:
	struct FActiveSection
	{
		FInstanceHandle Instance;
		UMovieSceneSection* Section = nullptr;
		UMovieSceneTrack* Track = nullptr;
		FGuid Binding;
		friend bool operator==(const FActiveSection& A, const FActiveSection& B)
		{
			return A.Instance == B.Instance && A.Section == B.Section && A.Binding == B.Binding;
		}
	};
	struct FPreAnimated
	{
		FInstanceHandle Root;
		TWeakObjectPtr<UObject> Object;
		FName Key;
		TFunction<void(UObject*)> Restore;
	};
	// Which (root, object, key) has a saved state: the property systems ask for every animated
	// value of every run, so the answer is a look-up, not a walk over all saved states.
	struct FPreAnimatedKey
	{
		FInstanceHandle Root;
		TWeakObjectPtr<UObject> Object;
		FName Key;
		friend bool operator==(const FPreAnimatedKey& A, const FPreAnimatedKey& B) { return A.Root == B.Root && A.Object == B.Object && A.Key == B.Key; }
		friend uint32 GetTypeHash(const FPreAnimatedKey& K) { return HashCombineFast(HashCombineFast(GetTypeHash(K.Root), GetTypeHash(K.Object)), GetTypeHash(K.Key)); }
	};
	// Saved states per key; a key leaves when its last state does.
	TMap<FPreAnimatedKey, int32> PreAnimatedCounts;
	void CountPreAnimated(const FPreAnimated& Entry, int32 Delta);

	void EnsureSystems();
	void FlushQueuedRunners();
	bool PrepareEvaluation(FInstanceHandle Root, const FMovieSceneContext& Context, TArray<int32>& Own, TSet<uint32>& Unlinked);
	void GatherActiveSections(FInstanceHandle Handle, TArray<FActiveSection>& Out);
	void ImportSection(const FActiveSection& Active);
	void MakeChildren(FEntity& Parent);
	void RunPhase(UE::MovieScene::ESystemPhase Phase);
	void RemoveUnlinked();
	void RunAllPhases();
	void DestroySubInstances(FInstanceHandle Root, bool bKeepRoot);
	FEntity& AllocateEntity();

	TMap<uint32, FEntity> Entities;
	TArray<uint32> EntityOrder;
	uint32 NextEntityID = 1;
	TArray<FActiveSection> ActiveSections;
	TArray<UE::MovieScene::FMovieSceneEntityID> ActiveEntities;
	TArray<FSequenceInstance> Instances;
	TArray<uint16> InstanceSerials;
	TArray<FPreAnimated> PreAnimated;
	UPROPERTY(Systems, CPF_Transient)
	TArray<TObjectPtr<UMovieSceneEntitySystem>> Systems;
	int32 EvaluationDepth = 0;
	TArray<FMovieSceneEntitySystemRunner*> QueuedRunners;
	// The roots brought to a new time by the current run of the systems.
	TSet<FInstanceHandle> RunRoots;
};

// A system: code that runs over the linker's entities in one phase each run.
class UMovieSceneEntitySystem : public UObject
{
	UCLASS_BODY(UMovieSceneEntitySystem, UObject, MovieScene, CLASS_Abstract)

public:
	UE::MovieScene::ESystemPhase GetPhase() const { return Phase; }
	// Systems whose relevant component no entity holds are not run.
	UE::MovieScene::FComponentTypeID GetRelevantComponent() const { return RelevantComponent; }
	UMovieSceneEntitySystemLinker* GetLinker() const { return Linker; }
	virtual void OnRun() {}

protected:
	UE::MovieScene::ESystemPhase Phase = UE::MovieScene::ESystemPhase::Evaluation;
	UE::MovieScene::FComponentTypeID RelevantComponent;

private:
	UMovieSceneEntitySystemLinker* Linker = nullptr;
	friend class UMovieSceneEntitySystemLinker;
};
