#pragma once
// The binding references of a sequence: for each binding GUID, the objects it stands for, each
// found by a locator (an object path relative to the resolution context, or absolute) or by a
// custom binding object.
#include "CoreMinimal.h"
#include "MovieSceneCustomBinding.h"

struct FMovieSceneBindingReference
{
	USTRUCT_BODY(FMovieSceneBindingReference, MovieScene)

	UPROPERTY(ID)
	FGuid ID;
	// Path of the object below the context, or a whole path; empty with a custom binding.
	UPROPERTY(Locator)
	FString Locator;
	UPROPERTY(ResolveFlags)
	uint32 ResolveFlags = 0;
	UPROPERTY(CustomBinding, CPF_Instanced)
	TObjectPtr<UMovieSceneCustomBinding> CustomBinding;
};

struct FMovieSceneBindingReferences
{
	USTRUCT_BODY(FMovieSceneBindingReferences, MovieScene)

	MOVIESCENE_API void AddBinding(const FGuid& ID, const FString& Locator, uint32 ResolveFlags = 0);
	MOVIESCENE_API void AddOrReplaceBinding(const FGuid& ID, UMovieSceneCustomBinding* CustomBinding, int32 BindingIndex);
	MOVIESCENE_API void RemoveBinding(const FGuid& ID);
	// Drops the references of the binding that resolve to one of Objects.
	MOVIESCENE_API void RemoveObjects(const FGuid& ID, const TArray<UObject*>& Objects, UObject* Context);
	// Drops the references of the binding that resolve to nothing.
	MOVIESCENE_API void RemoveInvalidObjects(const FGuid& ID, UObject* Context);
	MOVIESCENE_API void ResolveBinding(const FMovieSceneBindingResolveParams& Params,
		const TSharedRef<UE::MovieScene::FSharedPlaybackState>& State, TArray<UObject*>& OutObjects) const;
	MOVIESCENE_API TArray<const FMovieSceneBindingReference*> GetReferences(const FGuid& ID) const;
	const TArray<FMovieSceneBindingReference>& GetAllReferences() const { return SortedReferences; }

	// Sorted by ID, each binding's references in the order added.
	UPROPERTY(SortedReferences)
	TArray<FMovieSceneBindingReference> SortedReferences;

private:
	static UObject* ResolveLocator(const FMovieSceneBindingReference& Reference, UObject* Context);
};
