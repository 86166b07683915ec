#pragma once
// A sequence asset: its movie scene and its answers to the questions of binding objects to
// its bindings (bind, can-possess, locate, parent, unbind).
#include "CoreMinimal.h"
#include "MovieSceneBindingReferences.h"
#include "EntitySystem/MovieScenePlaybackCapabilities.h"
#include "UObject/Object.h"

class UMovieScene;

struct FMovieSceneBindingResolveContext
{
	UObject* Context = nullptr;
	FMovieSceneSequenceID SequenceID;
};

class UMovieSceneSequence : public UObject
{
	UCLASS_BODY(UMovieSceneSequence, UObject, MovieScene, CLASS_Abstract)

public:
	virtual UMovieScene* GetMovieScene() const { return nullptr; }
	virtual void BindPossessableObject(const FGuid& ObjectId, UObject& PossessedObject, UObject* Context)
	{
		(void)ObjectId;
		(void)PossessedObject;
		(void)Context;
	}
	virtual bool CanPossessObject(UObject& Object, UObject* InPlaybackContext) const
	{
		(void)Object;
		(void)InPlaybackContext;
		return false;
	}
	// The engine's own location asks the binding references, and through them custom bindings.
	virtual void LocateBoundObjects(const FGuid& ObjectId, const FMovieSceneBindingResolveContext& ResolveContext,
		const TSharedPtr<UE::MovieScene::FSharedPlaybackState>& SharedPlaybackState, TArray<UObject*>& OutObjects) const;
	virtual UObject* GetParentObject(UObject* Object) const { (void)Object; return nullptr; }
	virtual void UnbindPossessableObjects(const FGuid& ObjectId) { (void)ObjectId; }
	virtual void UnbindObjects(const FGuid& ObjectId, const TArray<UObject*>& InObjects, UObject* Context)
	{
		(void)ObjectId;
		(void)InObjects;
		(void)Context;
	}
	virtual void UnbindInvalidObjects(const FGuid& ObjectId, UObject* Context)
	{
		(void)ObjectId;
		(void)Context;
	}
	virtual const FMovieSceneBindingReferences* GetBindingReferences() const { return nullptr; }
	virtual FMovieSceneBindingReferences* GetBindingReferences() { return nullptr; }

	UPROPERTY(bParentContextsAreSignificant)
	bool bParentContextsAreSignificant = false;
};
