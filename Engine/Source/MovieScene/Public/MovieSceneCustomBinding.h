/*
 * Defines the base class for such rules, together with the request it receives and the result it
 * hands back. The defaults find nothing and decline to create bindings, so a subclass overrides
 * the parts it supports.
 */
#pragma once
// A binding that finds its object by a rule of its own instead of a stored locator.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "EntitySystem/MovieScenePlaybackCapabilities.h"

class UMovieScene;

struct FMovieSceneBindingResolveParams
{
	// Naming the class inside the member declares it without an include; MovieSceneSequence.h
	// itself reaches this header through the binding references, so including it here would form a
	// cycle.
	class UMovieSceneSequence* Sequence = nullptr;
	FGuid ObjectBindingID;
	FMovieSceneSequenceID SequenceID;
	UObject* Context = nullptr;
};

struct FMovieSceneBindingResolveResult
{
	UObject* Object = nullptr;
};

class UMovieSceneCustomBinding : public UObject
{
	UCLASS_BODY(UMovieSceneCustomBinding, UObject, MovieScene, CLASS_Abstract)

public:
	// In the order of the engine's slots.
	virtual FMovieSceneBindingResolveResult ResolveBinding(const FMovieSceneBindingResolveParams& ResolveParams, int32 BindingIndex,
		const TSharedRef<UE::MovieScene::FSharedPlaybackState>& SharedPlaybackState) const
	{
		(void)ResolveParams;
		(void)BindingIndex;
		(void)SharedPlaybackState;
		// Object is null in this result, which is how a binding reports that nothing was found.
		return FMovieSceneBindingResolveResult();
	}
	virtual int32 GetCustomBindingPriority() const { return 0; }
	// Goes together with CreateNewCustomBinding: a subclass that answers true here should override
	// that one too, as its default returns null.
	virtual bool SupportsBindingCreationFromObject(const UObject* SourceObject) const { (void)SourceObject; return false; }
	virtual UMovieSceneCustomBinding* CreateNewCustomBinding(UObject* SourceObject, UMovieScene& OwnerMovieScene)
	{
		(void)SourceObject;
		(void)OwnerMovieScene;
		return nullptr;
	}
	virtual FString GetDesiredBindingName() const { return FString(); }
	virtual const UClass* GetBoundObjectClass() const { return UObject::StaticClass(); }
};
