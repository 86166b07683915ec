#pragma once
// The engine's own systems: animated properties and hook sections.
#include "CoreMinimal.h"
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
#include "Math/Color.h"
#include "MovieSceneTracksComponentTypes.h"
#include "TrackInstancePropertyBindings.h"

class UMovieScenePropertyTrack;
class UMovieSceneSection;

namespace UE::MovieScene
{
struct FEvaluatedChannels
{
	FIntermediateValue Value;
	bool bComponents[4] = {false, false, false, false};
	bool bBool = false;
};
// The channels of a property section at a time: floats and doubles into the components in
// channel order, a bool channel into the bool. False when no channel gave anything.
MOVIESCENE_API bool EvaluatePropertySection(const UMovieSceneSection& Section, const FFrameTime& Time, FEvaluatedChannels& Out);
}

// Evaluates the property sections of every bound object, blends the sections that animate
// one property by their ease weights, and writes the result through the custom accessor
// table, else through the property bindings. The value before animation is saved for restore.
class UMovieScenePropertySystem : public UMovieSceneEntitySystem
{
	UCLASS_BODY(UMovieScenePropertySystem, UMovieSceneEntitySystem, MovieScene)

public:
	UMovieScenePropertySystem() { Phase = UE::MovieScene::ESystemPhase::Evaluation; }
	void OnRun() override;

private:
	struct FSavedValue
	{
		// The root that owns the property; none for the value that dynamically weighted roots share.
		UE::MovieScene::FInstanceHandle Root;
		TWeakObjectPtr<UObject> Object;
		FName Key;
		UE::MovieScene::FIntermediateValue Value;
		// The roots that keep this value to restore.
		TArray<UE::MovieScene::FInstanceHandle> Roots;
	};
	// A saved value's root, object and key: every animated value looks its saved value up on
	// every run.
	struct FSavedValueKey
	{
		UE::MovieScene::FInstanceHandle Root;
		TWeakObjectPtr<UObject> Object;
		FName Key;
		friend bool operator==(const FSavedValueKey& A, const FSavedValueKey& B) { return A.Root == B.Root && A.Object == B.Object && A.Key == B.Key; }
		friend uint32 GetTypeHash(const FSavedValueKey& K) { return HashCombineFast(HashCombineFast(GetTypeHash(K.Root), GetTypeHash(K.Object)), GetTypeHash(K.Key)); }
	};
	TArray<FSavedValue> SavedValues;
	// Where each saved value stands in SavedValues.
	TMap<FSavedValueKey, int32> SavedValueSlots;

	// How a class's property is read and written: looked up once, not for every value of every
	// run. Accessors registered later make the routes be looked up again.
	struct FRouteKey
	{
		const UClass* Class = nullptr;
		FName PropertyName;
		FName PropertyPath;
		bool bVector = false;
		friend bool operator==(const FRouteKey& A, const FRouteKey& B)
		{
			return A.Class == B.Class && A.PropertyName == B.PropertyName && A.PropertyPath == B.PropertyPath && A.bVector == B.bVector;
		}
		friend uint32 GetTypeHash(const FRouteKey& K)
		{
			return HashCombineFast(HashCombineFast(GetTypeHash(static_cast<const void*>(K.Class)), GetTypeHash(K.PropertyName)),
				HashCombineFast(GetTypeHash(K.PropertyPath), K.bVector ? 1u : 0u));
		}
	};
	struct FRoute
	{
		const UE::MovieScene::TCustomPropertyAccessor<UE::MovieScene::FDoubleIntermediateVector>* Accessor = nullptr;
		TSharedPtr<FTrackInstancePropertyBindings> Bindings;
	};
	TMap<FRouteKey, FRoute> Routes;
	int32 RoutesAccessorCount = -1;

	// The values of one run, kept from run to run so that a steady frame allocates nothing for them.
	struct FContribution
	{
		UE::MovieScene::FEvaluatedChannels Channels;
		double Weight = 1.0;
	};
	struct FTarget
	{
		UObject* Object = nullptr;
		UMovieScenePropertyTrack* Track = nullptr;
		UE::MovieScene::FInstanceHandle Root;
		FName Key;
		TArray<FContribution> Contributions;
		TArray<UE::MovieScene::FInstanceHandle> Roots;
	};
	struct FTargetKey
	{
		const UObject* Object = nullptr;
		FName Key;
		UE::MovieScene::FInstanceHandle Root;
		friend bool operator==(const FTargetKey& A, const FTargetKey& B) { return A.Object == B.Object && A.Key == B.Key && A.Root == B.Root; }
		friend uint32 GetTypeHash(const FTargetKey& K)
		{
			return HashCombineFast(GetTypeHash(static_cast<const void*>(K.Object)), HashCombineFast(GetTypeHash(K.Key), GetTypeHash(K.Root)));
		}
	};
	TArray<FTarget> Targets;
	int32 NumTargets = 0;
	TMap<FTargetKey, int32> TargetSlots;
};

// Calls the hooks of hook sections: begin and end with their range, and the trigger of every
// trigger point the evaluated range passed.
class UMovieSceneHookSystem : public UMovieSceneEntitySystem
{
	UCLASS_BODY(UMovieSceneHookSystem, UMovieSceneEntitySystem, MovieScene)

public:
	UMovieSceneHookSystem() { Phase = UE::MovieScene::ESystemPhase::Evaluation; }
	void OnRun() override;
};

// Writes the curves of material parameter sections into the dynamic material instance bound to
// each of their objects (the bound material component), blending the sections that animate one
// parameter of one material by their ease weights: absolute sections towards the value before
// animation, the others added on top. Values before animation are saved for restore.
class UMovieSceneMaterialParameterSystem : public UMovieSceneEntitySystem
{
	UCLASS_BODY(UMovieSceneMaterialParameterSystem, UMovieSceneEntitySystem, MovieScene)

public:
	UMovieSceneMaterialParameterSystem();
	void OnRun() override;

private:
	struct FSavedParameter
	{
		UE::MovieScene::FInstanceHandle Root;
		TWeakObjectPtr<UObject> Material;
		FName Key;
		FLinearColor Value;
	};
	TArray<FSavedParameter> SavedParameters;
};

// Evaluates the object path channel of every entity that has one (children included) at its
// instance's time into the entity's object result, before the instantiation systems that act
// on the chosen object. Systems that need the result first order themselves after this one.
class UMovieSceneObjectPathChannelEvaluatorSystem : public UMovieSceneEntitySystem
{
	UCLASS_BODY(UMovieSceneObjectPathChannelEvaluatorSystem, UMovieSceneEntitySystem, MovieScene)

public:
	UMovieSceneObjectPathChannelEvaluatorSystem();
	void OnRun() override;
};

